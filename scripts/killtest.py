#!/usr/bin/env python3
"""The kill test: plays random actions through the automation protocol on a save file, kills the
game (SIGKILL) at random moments, and checks after every kill that the file passes SQLite's
integrity check, that the game starts on it, and that it holds a committed state: never half a
frame, never older than the last save the game answered, and never money moved by a tap without
what it bought or paid out of (a car, an outfit, a promotion's followers, a withdrawn balance), nor
that without its money.

Usage: killtest.py PROGRAM ROUNDS [SEED]
"""
import json
import os
import random
import re
import select
import sqlite3
import subprocess
import sys
import tempfile
import time

# The keys Main.Save writes in one frame, and the statics it writes them from.
SAVE_KEYS = {"Money": "Main.Money", "Followers": "Main.Followers", "ChanelName": "Main.ChanelName",
             "Difficult": "Main.Difficult"}
SAVERS = {"SaveButton", "NextDayButton"}  # both end in Main.Save
FAVOURITES = ["SaveButton", "NextDayButton", "StreamButton", "OpenJobsButton", "OpenCarsButton",
              "OpenDonationsButton", "OpenBusinessButton", "OpenFoodButton", "MainMenuButton",
              "ContinueButton", "NewGameButton", "StartGameButton", "ConsentAcceptButton",
              "ConsentDeclineButton", "Work1Button", "BuyCar0", "BuyCupButton", "BuyHatButton",
              "BuyClothingButton", "BuyFood0"]
# What a purchase owns: each key turns to 1 in the same frame as the money it cost leaves "Money".
ITEM_KEYS = ["Mitsubi", "Suparu", "BNW", "Luxus", "Tesle", "RollRoyale", "Lamborginza", "CupOwned", "HatOwned",
             "ClothingOwned"]


class Game:
    def __init__(self, program, store, seed):
        self.proc = subprocess.Popen(
            [program, "--automation", "--seed", str(seed), "--prefs", store],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.buf = b""

    def send(self, request):
        self.proc.stdin.write((json.dumps(request) + "\n").encode())

    def read(self, timeout):
        """One answer line, or None when none came in time (or the game is gone)."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buf:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if not ready:
                return None
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        return json.loads(line)

    def ask(self, request, timeout=60):
        self.send(request)
        answer = self.read(timeout)
        if answer is None:
            raise RuntimeError("no answer to %s" % json.dumps(request))
        return answer

    def kill(self):
        self.proc.kill()  # SIGKILL, to this game only
        self.proc.wait()


def stored(store):
    """The store as the game would read it, after SQLite's integrity check."""
    db = sqlite3.connect(store)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchall()
        if verdict != [("ok",)]:
            raise AssertionError("integrity_check: %r" % verdict)
        values = {}
        for key, kind, ival, sval in db.execute("SELECT key, kind, ival, sval FROM prefs"):
            if isinstance(key, bytes):
                key = key.decode("utf-8", "replace")
            if kind == 0:
                values[key] = ival
            else:
                values[key] = sval.decode("utf-8", "replace") if isinstance(sval, bytes) else sval
        return values
    except sqlite3.OperationalError as e:
        if "no such table" in str(e):
            return {}
        raise
    finally:
        db.close()


def as_values(prefs_answer):
    return {k: (v["int"] if "int" in v else v["string"]) for k, v in prefs_answer["prefs"].items()}


def save_part(values):
    return {k: values.get(k) for k in list(SAVE_KEYS) + ["SaveCheck"]}


def purchases(before, after, where):
    """The items bought between two stored states; each must have taken its money with it."""
    bought = [k for k in ITEM_KEYS if after.get(k) and not before.get(k)]
    if bought and after.get("Money") == before.get("Money"):
        raise AssertionError("%s: %s saved as owned, but the money it cost is not (Money %r)"
                             % (where, ", ".join(bought), after.get("Money")))
    return len(bought)


def moved_money(after, before):
    return after.get("Money") != before.get("Money")


class MoneyTap:
    """A tap that moves money and saves it at once with its part: what it bought, or what it
    paid out of. `part(after, before, number, money_moved)` says whether the part landed (the
    number is the one in the button's name, None for any); `needs_money` says the part never
    lands without its money. Besides, only the keys in `also` of the saved game may move with
    the money; the rest stays, or is written for the first time (a career's first saving action
    writes the keys that keep it for Continue)."""

    def __init__(self, buttons, what, part, needs_money=True, also=()):
        self.buttons, self.what, self.part, self.needs_money, self.also = re.compile(buttons), what, part, \
            needs_money, set(also)

    def landed(self, after, before, number):
        money = moved_money(after, before)
        part = self.part(after, before, number, money)
        if money and not part:
            return False, "the money of %s left without its part" % self.what
        if part and not money and self.needs_money:
            return False, "%s landed without its money" % self.what
        was, now = save_part(before), save_part(after)
        return all(k == "Money" or k in self.also or now.get(k) == x or x is None for k, x in was.items()), \
            "%s changed more of the saved game than its money" % self.what


def moved(*keys):
    return lambda after, before, number, money: any(after.get(k) != before.get(k) for k in keys)


def new_item(after, before, number, money):
    return any(after.get(k) and not before.get(k) for k in ITEM_KEYS)


def outfit(after, before, number, money):
    # Wearing the outfit bought; buying the one worn again charges again and changes nothing else.
    worn = after.get("CurrentSkin")
    return (worn == number if number is not None else worn in (1, 2)) and \
        (money or worn != before.get("CurrentSkin"))


MONEY_TAPS = [
    MoneyTap(r"BuyCar\d|Buy(Cup|Hat|Clothing)Button", "a purchase", new_item),
    MoneyTap(r"BuySkin(\d)Button", "an outfit", outfit),
    # Food is eaten, not owned: a full stomach keeps its 100 and still pays.
    MoneyTap(r"BuyFood\d", "a meal", lambda after, before, number, money: money or moved("Food")(after, before, number, money)),
    MoneyTap(r"Promote\d", "a promotion", moved("Followers"), also=["Followers"]),
    # A job's pay comes with the food and energy it cost (and its rating).
    MoneyTap(r"Work\dButton", "a job's pay", moved("Energy"), needs_money=False),
    MoneyTap(r"CollectBusinessButton", "the business takings", moved("BusinessBalance")),
    MoneyTap(r"WithdrawButton", "a donation withdrawal", moved("Balance")),
    MoneyTap(r"FeedbackButton", "the feedback reward", moved("FeedbackCheck")),
    MoneyTap(r"OpenGoalsButton", "a goal's reward", moved("GoalIndex")),
    MoneyTap(r"DailyRewardButton", "the day's reward", moved("DailyLastDay"), needs_money=False),
    # A stream's pay and followers come with the energy it cost; a stream closed at once pays nothing.
    MoneyTap(r"CloseStreamButton", "a stream's pay", moved("Energy"), needs_money=False, also=["Followers"]),
]


def money_tap(reached):
    """The money-moving tap whose button the hit path names, with the number in its name."""
    for segment in reversed(reached.split("/")):
        for tap in MONEY_TAPS:
            m = tap.buttons.fullmatch(segment)
            if m:
                digits = [g for g in m.groups() if g and g.isdigit()]
                return tap, int(digits[0]) if digits else None
    return None, None


def shopping(rng, store):
    """A round that goes shopping: a rich career continued, a shop opened, and an item bought while
    the kill may land. None when there is no career to continue."""
    values = stored(store) if os.path.exists(store) else {}
    if not values.get("SaveCheck"):
        return None
    # The player has saved up (written while the game is not running, as any start may find it).
    db = sqlite3.connect(store)
    with db:
        db.execute("INSERT OR REPLACE INTO prefs(key, kind, ival, sval) VALUES ('Money', 0, ?, NULL)",
                   (rng.randint(20000, 2000000),))
    db.close()
    shop, buy = rng.choice([("OpenCarsButton", "BuyCar%d" % rng.randint(0, 6)),
                            ("OpenBusinessButton", rng.choice(["BuyCupButton", "BuyHatButton", "BuyClothingButton"]))])
    return [{"op": "tap", "target": "ContinueButton"}, {"op": "frames", "count": 30},
            {"op": "tap", "target": shop}, {"op": "frames", "count": 90}, {"op": "tap", "target": buy}]


def visible_names(tree):
    names = {}

    def walk(n):
        names[n["name"]] = names.get(n["name"], 0) + 1
        for c in n.get("children", []):
            walk(c)

    for root in tree:
        walk(root)
    return [n for n, count in names.items() if count == 1]


def hit_saver(answer):
    """Whether a tap reached a saving button (a panel on top may take it instead)."""
    hit = (answer.get("hit") or "") + "/"
    return bool(answer.get("ok")) and any("/" + s + "/" in hit for s in SAVERS)


def pick(rng, names):
    """A random action, as a tester's thumb would make it."""
    roll = rng.random()
    if roll < 0.15:
        return {"op": "frames", "count": rng.randint(1, 240)}
    if roll < 0.2:
        return {"op": "wait", "seconds": rng.choice([0.5, 1, 2, 16])}
    if roll < 0.25:
        return {"op": "type", "target": "ChannelNameInput", "text": rng.choice(["Zoe", "Kai 🎮", "x" * 40])}
    shown = [n for n in FAVOURITES if n in names]
    if shown and roll < 0.8:
        return {"op": "tap", "target": rng.choice(shown)}
    buttons = [n for n in names if "Button" in n] or names
    return {"op": "tap", "target": rng.choice(buttons)}


def expect(store_values, before, inflight, payload, profile, answer):
    """Whether the store after the kill is a state the game committed."""
    if inflight is None:
        return store_values == before, "changed with no request running"
    if inflight["op"] != "tap":
        # Frames may save on their own schedule (a day's streak, say), but never the saved game.
        def kept(v):
            return save_part(v), {k: v.get(k) for k in ITEM_KEYS}
        return kept(store_values) == kept(before), "the saved game changed while only frames ran"
    # What the tap reached, when it answered (a page on top may take a tap meant for another).
    reached = (answer.get("hit") or "") if answer else "/" + inflight.get("target", "")
    # A tap that moves money: the button it reached says what must land with the money.
    tap, number = money_tap(reached)
    if answer is not None and tap:
        return tap.landed(store_values, before, number)
    if answer is None:
        # Unanswered: the kill may have come first, or the tap reached a page on top of the one
        # aimed at; any money-moving tap whose part shows, landed whole, is a committed frame.
        if tap and tap.landed(store_values, before, number)[0]:
            return True, ""
        for other in MONEY_TAPS:
            if other.part(store_values, before, None, False) and other.landed(store_values, before, None)[0]:
                return True, ""
    # A new game: the erase and the name land together or not at all.
    fresh = {"ProfileName": profile}
    if answer is not None:
        hit = (answer.get("hit") or "") + "/"
        if "/StartGameButton/" in hit and answer.get("ok"):
            return store_values in (fresh, before), "a new game landed in part"
        if hit_saver(answer):
            return save_part(store_values) == payload, "an answered save is not in the store"
        return save_part(store_values) == save_part(before), "a tap that did not save changed the saved game"
    if store_values == fresh:
        return True, ""
    return save_part(store_values) in (save_part(before), payload), "half a save, or an older one"


def main():
    program, rounds = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 17
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="sc-killtest-")
    store = os.path.join(work, "prefs.sqlite3")
    kills_in_flight = 0
    saves_answered = 0
    bought = 0
    started = time.monotonic()
    for round_no in range(1, rounds + 1):
        plan = shopping(rng, store) if rng.random() < 0.3 else None
        before = stored(store) if os.path.exists(store) else {}
        game = Game(program, store, seed * 100000 + round_no)
        # The game starts on what the last kill left: no damage, the same values.
        first = game.ask({"op": "log"})
        for line in first.get("lines", []):
            if line["level"] == "error":
                raise AssertionError("round %d: the game started with an error: %s" % (round_no, line["text"]))
        start_values = as_values(game.ask({"op": "prefs"}))
        # The language key is written at every start; the rest must be as the kill left it.
        start_values.pop("LanguagePref", None)
        left = dict(before)
        left.pop("LanguagePref", None)
        if start_values != left:
            raise AssertionError("round %d: the game read %r, the file holds %r" % (round_no, start_values, left))
        # Full-screen ads would take most taps: no fill for them; the consent form is a button
        # among the others.
        for fmt in ("interstitial", "appOpen", "rewarded"):
            game.ask({"op": "ads", "format": fmt, "fill": False})
        before = as_values(game.ask({"op": "prefs"}))
        names = visible_names(game.ask({"op": "tree"})["tree"])
        actions = len(plan) if plan else rng.randint(1, 12)
        inflight, payload, profile, answer = None, None, None, None
        for i in range(actions):
            request = plan[i] if plan else pick(rng, names)
            payload, profile = None, None
            if request["op"] == "tap":
                # What a save in this tap would write: a scene loaded by the last tap starts in the
                # next frame, so let it load its keys first.
                game.ask({"op": "frames", "count": 1})
                statics = game.ask({"op": "statics"})["statics"]
                payload = {k: statics[s] for k, s in SAVE_KEYS.items()}
                payload["SaveCheck"] = 1
                payload["Difficult"] = int(payload["Difficult"])
                profile = statics.get("MainMenuSettings.ProfileName")
            last = i == actions - 1
            game.send(request)
            if last and rng.random() < 0.7:
                # The kill lands while this request runs (or just after it answered).
                time.sleep(rng.random() * 0.03)
                game.kill()
                answer = game.read(0.2)
                inflight = request
                kills_in_flight += 1
                break
            answer = game.read(60)
            if answer is None:
                raise AssertionError("round %d: no answer to %s" % (round_no, json.dumps(request)))
            if hit_saver(answer):
                saves_answered += 1
            now = stored(store)
            bought += purchases(before, now, "round %d, %s" % (round_no, json.dumps(request)))
            before = as_values(game.ask({"op": "prefs"}))
            names = visible_names(game.ask({"op": "tree"})["tree"])
            if last:
                game.kill()  # between requests: nothing in flight
                inflight, answer = None, None
        after = stored(store)
        after_cmp, before_cmp = dict(after), dict(before)
        after_cmp.pop("LanguagePref", None)
        before_cmp.pop("LanguagePref", None)
        bought += purchases(before_cmp, after_cmp, "round %d, after the kill" % round_no)
        ok, why = expect(after_cmp, before_cmp, inflight, payload, profile, answer)
        if not ok:
            raise AssertionError("round %d: %s\n  request: %s (answer: %s)\n  before: %r\n  after:  %r\n  save: %r"
                                 % (round_no, why, json.dumps(inflight), json.dumps(answer), before_cmp, after_cmp, payload))
    # One last start on what the last kill left.
    rc = subprocess.run([program, "--headless", "--frames", "2", "--prefs", store],
                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE).returncode
    if rc != 0:
        raise AssertionError("the game did not start on the last kill's file: status %d" % rc)
    print("kill test: %d rounds, %d kills while a request ran, %d saves answered, %d purchases, %.1f s"
          % (rounds, kills_in_flight, saves_answered, bought, time.monotonic() - started))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    try:
        main()
    except AssertionError as e:
        print("kill test failed: %s" % e, file=sys.stderr)
        sys.exit(1)
