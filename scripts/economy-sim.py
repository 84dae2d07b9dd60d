#!/usr/bin/env python3
"""A 30-day career of streaming only (no ads, no jobs, no shopping), played through the real
program's automation, and its curve printed twice: as the game paid before the played stream
(every stream left untouched, nothing collected but the donations; the cheapest food pack
bought when food runs low, in both), and as a player who plays
along is paid now (every chat line replied to, every donation thanked, each goal collected, the
daily reward taken on each day's return).

Usage: scripts/economy-sim.py [program] [--days N] [--difficulty 1|2|3]
"""
import argparse
import json
import subprocess
import sys

DAY_MS = 86400000
JAN1 = 1767225600000  # the headless clock's first moment: 2026-01-01 00:00 UTC


class Game:
    def __init__(self, program):
        self.p = subprocess.Popen([program, "--automation", "--seed", "11", "--prefs", ":memory:"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, bufsize=1)

    def ask(self, **request):
        self.p.stdin.write(json.dumps(request) + "\n")
        answer = json.loads(self.p.stdout.readline())
        return answer

    def tap(self, target):
        return self.ask(op="tap", target=target).get("ok", False)

    def visible(self, target):
        return self.ask(op="get", target=target).get("visible", False)

    def wait(self, seconds):
        self.ask(op="wait", seconds=seconds)

    def statics(self):
        return self.ask(op="statics")["statics"]

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def career(program, days, difficulty, play):
    g = Game(program)
    g.ask(op="consent", region="other")
    g.ask(op="frames", count=2)
    g.tap("NewGameButton")
    g.ask(op="type", target="ChannelNameInput", text="Simulated")
    g.tap("Difficulty%d" % difficulty)
    g.tap("StartGameButton")
    g.ask(op="frames", count=3)
    curve = []
    for day in range(1, days + 1):
        if play:
            # The player comes back the next calendar day: the daily reward waits.
            g.ask(op="clock", utcMs=JAN1 + (day - 1) * DAY_MS + 9 * 3600000, utcOffsetMinutes=0)
            g.ask(op="frames", count=2)
            if g.visible("DailyRewardCard"):
                g.tap("DailyRewardButton")
        # A stream needs food: the cheapest pack whenever the fridge runs low.
        if g.statics()["Main.Food"] < 40:
            g.tap("OpenFoodButton")
            g.wait(0.8)
            g.tap("BuyFood0")
            g.tap("CloseFoodButton")
            g.wait(0.6)
        g.tap("StreamButton")
        g.wait(0.6)
        g.tap("StartStreamButton")
        elapsed = 0.0
        while elapsed < 15.4:
            step = 0.5
            g.wait(step)
            elapsed += step
            if play:
                for line in ("ChatLine0", "ChatLine1", "ChatLine2"):
                    if g.visible(line):
                        g.tap(line)
                if g.visible("DonationAlert"):
                    g.tap("DonationAlert")
        g.tap("CloseStreamButton")
        g.wait(0.6)
        # The donations the streams gathered, whenever they can be withdrawn.
        g.tap("OpenDonationsButton")
        g.wait(0.8)
        g.tap("WithdrawButton")
        g.tap("CloseDonationsButton")
        g.wait(0.6)
        if play:
            for _ in range(3):  # a rung reached waits on the goal bar
                if g.statics().get("CareerGoals.Ready") == 1:
                    g.tap("OpenGoalsButton")
                    g.wait(0.8)
                    g.tap("CloseGoalsButton")
                    g.wait(0.6)
        s = g.statics()
        curve.append((day, s["Main.Money"], s["Main.Followers"], s.get("StreamHype.Hype", 0),
                      s.get("CareerGoals.Current", 0)))
        g.tap("NextDayButton")
        g.wait(1.6)
        g.tap("MorningOkButton")
        g.wait(0.2)
    g.close()
    return curve


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default="build/debug/app/streamer-career")
    parser.add_argument("--days", type=int, default=30)
    parser.add_argument("--difficulty", type=int, default=1, choices=(1, 2, 3))
    args = parser.parse_args()
    before = career(args.program, args.days, args.difficulty, play=False)
    after = career(args.program, args.days, args.difficulty, play=True)
    print("Streaming only, no ads, difficulty %d: money and followers at the end of each day" % args.difficulty)
    print("%4s  %12s %10s   %12s %10s %5s %5s" % ("day", "before $", "followers", "after $", "followers",
                                                  "hype", "rung"))
    for b, a in zip(before, after):
        print("%4d  %12d %10d   %12d %10d %5d %5d" % (b[0], b[1], b[2], a[1], a[2], a[3], a[4]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
