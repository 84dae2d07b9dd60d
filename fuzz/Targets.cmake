# The fuzz targets: a name, its sources and its libraries each. The fuzz preset builds them with
# libFuzzer (fuzz/CMakeLists.txt, run by scripts/fuzz.sh); the test builds replay the corpus kept
# in fuzz/corpus/NAME through the same sources (tests/CMakeLists.txt). A new target is three lines
# here, a dictionary fuzz/NAME.dict and a folder fuzz/corpus/NAME.
set(SC_FUZZ_TARGETS scene locale automation vast ads consent snapshot)

set(SC_FUZZ_scene_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/SceneFuzz.cpp)
set(SC_FUZZ_scene_LIBS sc_registration sc_headless sc_engine)

set(SC_FUZZ_locale_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/LocaleFuzz.cpp)
set(SC_FUZZ_locale_LIBS sc_lib sc_engine)

set(SC_FUZZ_automation_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/AutomationFuzz.cpp)
set(SC_FUZZ_automation_LIBS sc_app sc_registration sc_sdk_sim sc_sdk_vast sc_sdl sc_headless sc_engine)

set(SC_FUZZ_vast_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/VastFuzz.cpp)
set(SC_FUZZ_vast_LIBS sc_sdk_vast)

set(SC_FUZZ_ads_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/AdsFilesFuzz.cpp)
set(SC_FUZZ_ads_LIBS sc_sdk_sim sc_engine)

set(SC_FUZZ_consent_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ConsentFileFuzz.cpp)
set(SC_FUZZ_consent_LIBS sc_sdk_sim sc_engine)

# The page's saved snapshot: its codec is plain C++, so it is fuzzed here, away from the browser.
set(SC_FUZZ_snapshot_SOURCES ${PROJECT_SOURCE_DIR}/fuzz/PrefSnapshotFuzz.cpp ${PROJECT_SOURCE_DIR}/backends/web/PrefSnapshot.cpp)
set(SC_FUZZ_snapshot_LIBS sc_engine)
