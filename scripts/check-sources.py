#!/usr/bin/env python3
"""Every C++ source in git is named in a build file: the build lists its sources, so a new .cpp
that no CMakeLists.txt names would be left out silently (a test file never run, a component
undefined only where it is first used). Prints each one left out and fails."""
import pathlib
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent
files = subprocess.run(["git", "ls-files", "*.cpp"], cwd=root, check=True, capture_output=True,
                       text=True).stdout.split()
build_files = {p: p.read_text(encoding="utf-8") for p in root.rglob("*")
               if p.name == "CMakeLists.txt" or p.suffix == ".cmake"
               if "build" not in p.relative_to(root).parts[:1] and "node_modules" not in p.parts}
tokens = {build: set(text.replace("(", " ").replace(")", " ").split()) for build, text in build_files.items()}
missing = []
for f in files:
    path = root / f
    # Named relative to the folder of its build file, or from the project's root in any of them.
    named = any("${PROJECT_SOURCE_DIR}/" + f in toks for toks in tokens.values()) or any(
        path.relative_to(build.parent).as_posix() in toks
        for build, toks in tokens.items() if build.parent in path.parents)
    if not named:
        missing.append(f)
for f in missing:
    print(f"{f}: no CMakeLists.txt names it")
sys.exit(1 if missing else 0)
