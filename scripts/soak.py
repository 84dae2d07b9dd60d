#!/usr/bin/env python3
"""The soak: the main game for a million frames (by default) through the automation protocol, as a
player would live it day after day: the morning card put away, food bought when it runs low, a
rewarded ad watched on the donations page, a stream, a day change; every few days back to the menu
and Continue, and a trip to the background with the app-open ad that follows. Banners stay up
throughout. Prints the program's resident memory and the save's size as it goes, and fails (exit
status 1) when either keeps growing: a steady game must not.

Usage: soak.py PROGRAM [FRAMES] [DAYS BETWEEN MENU VISITS, 0 for never]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

# What a steady game may grow by from the first sample on: the allocator's and SQLite's caches
# settle in the first days, then nothing should add up. The saved keys and values may grow by a
# few digits (money, followers, the day), not by a key a day.
MEMORY_SLACK_KB = 6 * 1024
SAVED_SLACK_BYTES = 4 * 1024
# The save's files: SQLite folds its write-ahead log back into the file every 1000 pages and then
# reuses it, so together they stay under the log's size plus a few times what is saved.
FILES_LIMIT_BYTES = 1000 * 4096 + 1024 * 1024


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line)
    return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])


def save_bytes(prefs):
    """The save and its write-ahead log (which SQLite folds back in and reuses, so it stays bounded)."""
    return sum(os.path.getsize(prefs + s) for s in ("", "-wal") if os.path.exists(prefs + s))


def main():
    program = sys.argv[1]
    frames_wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    menu_every = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    work = tempfile.mkdtemp(prefix="sc-soak-")
    prefs = work + "/prefs.sqlite3"
    proc = subprocess.Popen([program, "--automation", "--seed", "7", "--prefs", prefs],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                            bufsize=1)

    def ask(request):
        proc.stdin.write(json.dumps(request) + "\n")
        line = proc.stdout.readline()
        if not line:
            raise SystemExit("soak: the program stopped (status %s) at %s" % (proc.wait(), json.dumps(request)))
        return json.loads(line)

    def tap(target):
        a = ask({"op": "tap", "target": target})
        if not a.get("ok"):
            raise SystemExit("soak: day %d: tap %s: %s" % (day, target, a.get("error")))

    def wait(seconds):
        return ask({"op": "wait", "seconds": seconds})["frame"]

    def visible(target):
        a = ask({"op": "get", "target": target})
        return a.get("ok") and a.get("visible", False)

    def until(done, limit, step=0.1):
        t = 0.0
        while not done():
            if t >= limit:
                return False
            wait(step)
            t += step
        return True

    def close_ad():
        """A full-screen ad on screen: wait for its close control and take it."""
        showing = ask({"op": "ads"}).get("showing")
        if showing is None:
            return
        # A rewarded ad is watched to its reward, as a player who wants it would.
        if showing == "rewarded" and not until(lambda: ask({"op": "ads"}).get("rewardEarned"), 40):
            raise SystemExit("soak: day %d: a rewarded ad never earned its reward" % day)
        if not until(lambda: visible("AdCloseButton"), 40):
            raise SystemExit("soak: day %d: an ad never offered its close control" % day)
        tap("AdCloseButton")
        if not until(lambda: ask({"op": "ads"}).get("showing") is None, 3):
            raise SystemExit("soak: day %d: an ad did not close" % day)

    def clear_screen():
        """What comes up over the room by itself: an ad, the morning card, the first day's hint."""
        close_ad()
        if visible("MorningOkButton"):
            tap("MorningOkButton")
            wait(0.5)
        if visible("FirstDayHint"):
            tap("FirstDayHint")
            wait(0.3)

    def statics():
        return ask({"op": "statics"})["statics"]

    day = 0
    ask({"op": "frames", "count": 120})
    if visible("ConsentAcceptButton"):
        tap("ConsentAcceptButton")
    ask({"op": "frames", "count": 2})
    close_ad()
    tap("NewGameButton")
    ask({"op": "type", "target": "ChannelNameInput", "text": "Soak"})
    tap("StartGameButton")
    wait(5)  # past the first day's loading screen
    start = time.monotonic()
    samples = []
    frame = 0
    ads_watched = 0
    while frame < frames_wanted:
        day += 1
        clear_screen()
        # A rewarded ad on the donations page, when one has loaded.
        tap("OpenDonationsButton")
        if not until(lambda: visible("CloseDonationsButton"), 3):
            raise SystemExit("soak: day %d: the donations page did not open" % day)
        if until(lambda: visible("RewardedAdButton") and
                 ask({"op": "get", "target": "RewardedAdButton"}).get("interactable"), 3):
            tap("RewardedAdButton")
            if until(lambda: ask({"op": "ads"}).get("showing") is not None, 3, 1.0 / 60):
                close_ad()
                ads_watched += 1
            wait(1)  # the reward lands half a second after the ad
        tap("CloseDonationsButton")
        wait(0.5)
        # Food before it runs out: the day's stream and night take their share.
        if statics()["Main.Food"] < 60:
            tap("OpenFoodButton")
            if not until(lambda: visible("BuyFood0"), 3):
                raise SystemExit("soak: day %d: the food page did not open" % day)
            for _ in range(6):
                if statics()["Main.Food"] >= 80:
                    break
                tap("BuyFood0")
                wait(0.2)
            tap("CloseFoodButton")
            wait(0.5)
        tap("StreamButton")
        wait(0.6)
        tap("StartStreamButton")
        wait(15.5)
        tap("CloseStreamButton")
        wait(0.6)
        tap("NextDayButton")
        frame = wait(2)
        if menu_every and day % menu_every == 0:
            clear_screen()
            tap("MainMenuButton")
            ask({"op": "frames", "count": 2})
            close_ad()
            tap("ContinueButton")
            wait(1)
            # The background and back: the app-open ad comes up over the room.
            ask({"op": "app", "state": "background"})
            wait(1)
            ask({"op": "app", "state": "foreground"})
            frame = wait(1)
        ask({"op": "log"})  # keep the log's ring drained as a driver would
        if day % 5 == 0 or frame >= frames_wanted:
            rss, peak = rss_kb(proc.pid)
            size = save_bytes(prefs)
            saved = len(json.dumps(ask({"op": "prefs"})["prefs"]))
            samples.append((day, frame, rss, size, saved))
            print("day %4d  frame %8d  resident %6d kB  peak %6d kB  saved %6d bytes in files of %7d bytes" %
                  (day, frame, rss, peak, saved, size), flush=True)
    s = statics()
    ask({"op": "quit"})
    proc.wait()
    shutil.rmtree(work, ignore_errors=True)
    base = samples[1] if len(samples) > 2 else samples[0]
    end = samples[-1]
    print("soak: %d frames, %d days, %d rewarded ads, %.0f s; money %s, followers %s; resident memory %d kB at "
          "day %d, %d kB at the end (%+d kB); saved %d bytes, then %d; files at most %d bytes" %
          (frame, day, ads_watched, time.monotonic() - start, s["Main.Money"], s["Main.Followers"], base[2], base[0],
           end[2], end[2] - base[2], base[4], end[4], max(x[3] for x in samples)))
    failed = False
    if end[2] - base[2] > MEMORY_SLACK_KB:
        print("soak: resident memory grew by %d kB (at most %d allowed)" % (end[2] - base[2], MEMORY_SLACK_KB))
        failed = True
    if end[4] - base[4] > SAVED_SLACK_BYTES:
        print("soak: what is saved grew by %d bytes (at most %d allowed)" % (end[4] - base[4], SAVED_SLACK_BYTES))
        failed = True
    if max(x[3] for x in samples) > FILES_LIMIT_BYTES + 4 * end[4]:
        print("soak: the save's files reached %d bytes" % max(x[3] for x in samples))
        failed = True
    if ads_watched == 0:
        print("soak: no rewarded ad was watched")
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
