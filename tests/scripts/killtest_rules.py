#!/usr/bin/env python3
"""The kill test's judge on stores it must accept and stores it must refuse: each money-moving tap
keeps its money with its part, and a tap that moved money alone is caught."""
import importlib.util
import os
import unittest

spec = importlib.util.spec_from_file_location(
    "killtest", os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "killtest.py"))
killtest = importlib.util.module_from_spec(spec)
spec.loader.exec_module(killtest)

# A saved career: rich, with a car, outfit 1 worn and some donations waiting.
SAVED = {"Money": 500000, "Followers": 1200, "ChanelName": "Zoe", "Difficult": 1, "SaveCheck": 1,
         "Food": 100, "Energy": 100, "Mitsubi": 1, "CurrentSkin": 1, "Balance": 900, "BusinessBalance": 0}


def tapped(button):
    return {"op": "tap", "target": button}


def hit(button):
    return {"ok": True, "hit": "/Canvas/Pages/Page/Card/" + button}


def after(**changes):
    store = dict(SAVED)
    store.update(changes)
    return {k: v for k, v in store.items() if v is not None}


class MoneyTaps(unittest.TestCase):
    def judge(self, store, request, answer, before=SAVED):
        return killtest.expect(store, before, request, None, "Zoe", answer)[0]

    def test_each_shop_keeps_its_money_with_its_part(self):
        cases = [
            # (button, the store after the tap, accepted)
            ("Promote2", after(Money=455000, Followers=61200), True),
            ("Promote2", after(Money=455000), False),
            ("Promote2", after(Followers=61200), False),
            ("Promote2", after(Money=455000, Followers=61200, ChanelName="Kai"), False),
            ("BuyCar1", after(Money=470000, Suparu=1), True),
            ("BuyCar1", after(Money=470000), False),
            ("BuySkin1Button", after(Money=495000), True),  # the outfit worn, bought again
            ("BuySkin2Button", after(Money=400000, CurrentSkin=2), True),
            ("BuySkin2Button", after(Money=400000), False),
            ("BuySkin2Button", after(CurrentSkin=2), False),
            ("BuyFood0", after(Money=499960), True),  # a full stomach still pays
            ("BuyFood0", after(Money=499960, Followers=9), False),
            ("WithdrawButton", after(Money=500720, Balance=0), True),
            ("WithdrawButton", after(Money=500720), False),
            ("Work1Button", after(Money=500050, Energy=80, Food=90), True),
            ("Work1Button", after(Money=500050), False),
            ("SaveButton", after(Money=1), False),  # no money tap: the save's own rule
        ]
        for button, store, accepted in cases:
            with self.subTest(button=button, store=store):
                self.assertEqual(self.judge(store, tapped(button), hit(button)), accepted)

    def test_a_careers_first_saving_action_writes_the_keys_that_keep_it(self):
        fresh = {"ProfileName": "Zoe", "Money": 1000}
        store = dict(fresh, Money=960, Food=100, Energy=100, ChanelName="Zoe", Difficult=1, SaveCheck=1)
        self.assertTrue(self.judge(store, tapped("BuyFood0"), hit("BuyFood0"), before=fresh))

    def test_an_unanswered_tap_may_have_reached_a_shop_on_top(self):
        # Aimed at the save button, killed before it answered; a promotion page lay on top.
        self.assertTrue(self.judge(after(Money=455000, Followers=61200), tapped("SaveButton"), None))
        self.assertFalse(self.judge(after(Money=455000), tapped("SaveButton"), None))
        self.assertTrue(self.judge(SAVED, tapped("Promote3"), None))  # killed before the tap ran


if __name__ == "__main__":
    unittest.main()
