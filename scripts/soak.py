#!/usr/bin/env python3
"""The soak: the main game for a million frames (by default) through the automation protocol, a
stream every day, a day change after it, and every few days back to the menu and Continue (which
also fills food up again). Prints the program's resident memory as it goes: a steady game must
not grow.

Usage: soak.py PROGRAM [FRAMES] [DAYS BETWEEN MENU VISITS, 0 for never]
"""
import json
import subprocess
import sys
import tempfile
import time


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line)
    return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])


def main():
    program = sys.argv[1]
    frames_wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    menu_every = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    work = tempfile.mkdtemp(prefix="sc-soak-")
    proc = subprocess.Popen([program, "--automation", "--seed", "7", "--prefs", work + "/prefs.sqlite3"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                            bufsize=1)

    def ask(request):
        proc.stdin.write(json.dumps(request) + "\n")
        answer = json.loads(proc.stdout.readline())
        return answer

    def tap(target):
        a = ask({"op": "tap", "target": target})
        if not a.get("ok"):
            raise SystemExit("soak: tap %s: %s" % (target, a.get("error")))

    # The full-screen ads would stand between the driver and the game's buttons: no fill for them.
    # Banners stay, and so does the consent form, answered once.
    for fmt in ("interstitial", "appOpen", "rewarded"):
        ask({"op": "ads", "format": fmt, "fill": False})
    ask({"op": "frames", "count": 120})
    ask({"op": "tap", "target": "ConsentAcceptButton"})
    ask({"op": "frames", "count": 2})
    tap("NewGameButton")
    ask({"op": "type", "target": "ChannelNameInput", "text": "Soak"})
    tap("StartGameButton")
    ask({"op": "frames", "count": 2})
    start = time.monotonic()
    samples = []
    day = 0
    frame = 0
    while frame < frames_wanted:
        day += 1
        tap("StreamButton")
        ask({"op": "wait", "seconds": 0.6})
        tap("StartStreamButton")
        ask({"op": "wait", "seconds": 15.5})
        tap("CloseStreamButton")
        ask({"op": "wait", "seconds": 0.6})
        tap("NextDayButton")
        frame = ask({"op": "wait", "seconds": 2})["frame"]
        if menu_every and day % menu_every == 0:  # back to the menu and on again: food is full at every start of the game
            tap("MainMenuButton")
            ask({"op": "frames", "count": 2})
            tap("ContinueButton")
            frame = ask({"op": "frames", "count": 2})["frame"]
        ask({"op": "log"})  # keep the log's ring drained as a driver would
        if day % 50 == 0 or frame >= frames_wanted:
            rss, peak = rss_kb(proc.pid)
            samples.append((day, frame, rss))
            print("day %4d  frame %8d  resident %6d kB  peak %6d kB" % (day, frame, rss, peak), flush=True)
    statics = ask({"op": "statics"})["statics"]
    ask({"op": "quit"})
    proc.wait()
    base = samples[1][2] if len(samples) > 1 else samples[0][2]
    print("soak: %d frames, %d days, %.0f s; money %s, followers %s; resident memory %d kB at day %d, "
          "%d kB at the end (%+d kB)" % (frame, day, time.monotonic() - start, statics["Main.Money"],
                                         statics["Main.Followers"], base, samples[1][0] if len(samples) > 1
                                         else samples[0][0], samples[-1][2], samples[-1][2] - base))


if __name__ == "__main__":
    main()
