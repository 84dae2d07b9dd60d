// The frames' rest on a still screen: a loop offered a frame 60 times a second (the page's animation
// frames, or the window's full rate) runs every one while frames present something, one in four
// once nothing was presented for a rest interval, and every one again at once after input or a
// frame that presents. While only a small part of the screen moves and nothing touches it, one in
// two.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/FramePace.h"

using Engine::FramePace;

namespace {

constexpr double kOffer = 1.0 / 60.0;

// A script of one second's offers: which present something ('P' presents, 'S' presents a small
// change, the pulse's 4 % of the screen, '.' presents nothing) and where input comes ('W': woken
// just before the offer, presenting nothing). Returns, offer by offer, '+' for a frame run and ' '
// for one skipped.
std::string Offers(const std::string& script, FramePace& pace, double& t) {
    std::string ran;
    for (char c : script) {
        if (c == 'W') pace.Wake(t - 0.001);
        if (!pace.Due(t)) {
            ran += ' ';
        } else {
            ran += '+';
            if (c == 'S')
                pace.RanShowing(t, 0.04);
            else
                pace.Ran(t, c == 'P');
        }
        t += kOffer;
    }
    return ran;
}

TEST(FramePaceTest, RestsOnlyAfterARestIntervalOfNothingAndComesBackAtOnce) {
    const struct {
        const char* what;
        std::string script;
        std::string ran;
    } cases[] = {
        {"a frame that presents keeps every frame", "PPPPPPPP", "++++++++"},
        {"the first frames, before anything was presented", "........", "+++++   "},
        {"nothing for a rest interval: one offer in four", "P...............", "+++++   +   +   "},
        {"something that changes at 15 a second keeps the full rate", "P...P...P...P...", "++++++++++++++++"},
        {"a present during the rest brings every frame back", "P.......P.......", "+++++   +++++   "},
        {"input during the rest runs the next offer, then the full rate", "P......W........",
         "+++++  +++++   +"},
        {"input at every offer keeps every frame", "PWWWWWWWWWWW", "++++++++++++"},
    };
    for (const auto& c : cases) {
        FramePace pace;
        double t = 10.0;
        EXPECT_EQ(Offers(c.script, pace, t), c.ran) << c.what;
    }
}

// The pulse alone on a screen nobody touches: the full rate for a moment after the last touch or
// large change, then every other offer; a touch or a large change brings every offer back at once,
// and once the pulse stops the frames rest as before.
TEST(FramePaceTest, ASmallChangeAloneRunsAtTheAmbientRate) {
    // The first frame and 15 more: a quarter second at 60 offers a second.
    const std::string quarter(16, '+');
    const struct {
        const char* what;
        std::string script;
        std::string ran;
    } cases[] = {
        {"small changes: the full rate for a quarter second, then one offer in two",
         "P" + std::string(23, 'S'), quarter + " + + + +"},
        {"a large change during the ambient rate: the full rate again at once",
         "P" + std::string(16, 'S') + "P" + std::string(8, 'S'), quarter + " +" + "++++++++"},
        {"a touch during the ambient rate: the next offer runs, then the full rate",
         "P" + std::string(18, 'S') + "W" + std::string(6, 'S'), quarter + " + " + "+++++++"},
        {"the pulse stops: the frames rest a rest interval after its last change",
         "P" + std::string(16, 'S') + std::string(12, '.'), quarter + " + +   +   + "},
        {"a large share of the screen keeps the full rate however long", std::string(30, 'P'),
         std::string(30, '+')},
    };
    for (const auto& c : cases) {
        FramePace pace;
        double t = 10.0;
        EXPECT_EQ(Offers(c.script, pace, t), c.ran) << c.what;
    }
    FramePace pace;
    pace.RanShowing(0, 0.5);
    pace.RanShowing(1, FramePace::kAmbientShare);
    EXPECT_TRUE(pace.Ambient()) << "up to the share is small";
    pace.RanShowing(1.01, FramePace::kAmbientShare * 1.5);
    EXPECT_FALSE(pace.Ambient()) << "beyond it, a large change";
    pace.RanShowing(2, 0);
    EXPECT_FALSE(pace.Ambient()) << "nothing shown for a second: resting, not ambient";
    EXPECT_TRUE(pace.Resting());
}

// A display faster or a little irregular: the rest still runs about 15 frames a second, never
// faster than the display offers and never waiting past an offer due.
TEST(FramePaceTest, TheRestRateHoldsOnOtherDisplayRates) {
    for (const double hz : {60.0, 90.0, 120.0, 144.0}) {
        FramePace pace;
        pace.Ran(0, true);
        int ran = 0;
        double last = 0, longest = 0;
        for (int i = 1; i <= static_cast<int>(hz * 10); ++i) {
            const double jitter = (i % 3 == 0 ? 0.002 : 0.0) - (i % 5 == 0 ? 0.001 : 0.0);
            const double t = i / hz + jitter;
            if (!pace.Due(t)) continue;
            pace.Ran(t, false);
            ++ran;
            longest = std::max(longest, t - last);
            last = t;
        }
        EXPECT_GE(ran, 130) << hz << " Hz";
        EXPECT_LE(ran, 175) << hz << " Hz";
        EXPECT_LT(longest, FramePace::kRestInterval + 1.0 / hz + 0.003) << hz << " Hz";
    }
}

}  // namespace
