/*
 * Pins down the text of the race clock, the stepping of the coin-style counter and two small
 * navigation rules, with plain values in and out and no engine running. The clock is checked three
 * ways: against a hand-written table, against inputs that are not usable times, and against printf
 * over a wide sweep. The counter is driven as its caller must drive it, asking finishedAtOnce
 * first and then stepping until done.
 */
#include "hud/ClockText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "hud/HudLevel.h"

namespace tf {
namespace {

struct ClockCase {
  float seconds;
  const char* hundredths;
  const char* thousandths;
  const char* wholeSeconds;
};

TEST(ClockText, ThreeFormsRoundAndCarry) {
  // Each form rounds the time at its own precision and then carries. 59.996 is 6000 hundredths, so
  // it reads 01:00:00, yet 59996 thousandths, which stays 00:59:996. Minutes never roll into
  // hours: 6000 seconds reads 100:00.
  const ClockCase cases[] = {
      {83.456f, "01:23:46", "01:23:456", "01:23"},    {59.996f, "01:00:00", "00:59:996", "01:00"},
      {12.5f, "00:12:50", "00:12:500", "00:13"},      {83.6f, "01:23:60", "01:23:600", "01:24"},
      {6000.0f, "100:00:00", "100:00:000", "100:00"}, {65.004f, "01:05:00", "01:05:004", "01:05"},
      {70.004f, "01:10:00", "01:10:004", "01:10"},    {59.6f, "00:59:60", "00:59:600", "01:00"},
      {0.0f, "00:00:00", "00:00:000", "00:00"},       {0.0049f, "00:00:00", "00:00:005", "00:00"},
      {3599.999f, "60:00:00", "59:59:999", "60:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(clocktext::Hundredths(c.seconds), c.hundredths);
    EXPECT_EQ(clocktext::Thousandths(c.seconds), c.thousandths);
    EXPECT_EQ(clocktext::Seconds(c.seconds), c.wholeSeconds);
  }
}

TEST(ClockText, NegativeAndNonFiniteReadAsZero) {
  // NaN is listed because every ordered comparison with it is false, so a plain "less than zero"
  // test would let it through.
  for (float t : {-0.01f, -65.0f, std::numeric_limits<float>::quiet_NaN(),
                  -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(clocktext::Hundredths(t), "00:00:00");
    EXPECT_EQ(clocktext::Thousandths(t), "00:00:000");
    EXPECT_EQ(clocktext::Seconds(t), "00:00");
  }
  // Huge values stay well-formed instead of overflowing.
  EXPECT_FALSE(clocktext::Hundredths(std::numeric_limits<float>::infinity()).empty());
  // 1e9 is exact as a float and leaves 40 seconds after 16666666 whole minutes, so the last six
  // characters are known whatever the minutes' width.
  EXPECT_EQ(clocktext::Hundredths(1e9f).substr(clocktext::Hundredths(1e9f).size() - 6), ":40:00");
}

// The clock is written without printf; it must read exactly as printf's zero-padded fields,
// from one hundredth to the capped maximum.
TEST(ClockText, MatchesPrintfFieldsAcrossMagnitudes) {
  // Growing by 1.37 gives about a hundred samples, and at least one must land between 1e12 and
  // 2e12, where the cap applies.
  for (double t = 0.01; t < 2e12; t *= 1.37) {
    const float seconds = static_cast<float>(t);
    // The float is widened before multiplying, so the product is rounded as a double. The cap
    // keeps it at 1e14 units, well inside a long long.
    const long long units = std::llround(std::min(static_cast<double>(seconds), 1e12) * 100.0);
    char want[64];
    std::snprintf(want, sizeof want, "%02lld:%02lld:%02lld", units / 100 / 60, units / 100 % 60,
                  units % 100);
    ASSERT_EQ(clocktext::Hundredths(seconds), want) << t;
  }
}

TEST(CountUp, StepsByFiveAndNeverEndsAboveTarget) {
  struct Case {
    int start, end;
    std::vector<long long> shown;  // values shown after the first frame
  };
  // 0 to 12 shows 5, 10 and then 12, the last step being cut short to land on the target. Equal or
  // falling ranges show nothing.
  const Case cases[] = {
      {0, 0, {}}, {0, 7, {5, 7}}, {0, 10, {5, 10}}, {0, 12, {5, 10, 12}}, {9, 3, {}},
  };
  for (const auto& c : cases) {
    CountUp cu{c.start, c.end};
    std::vector<long long> shown;
    if (!cu.finishedAtOnce()) {
      while (!cu.done()) shown.push_back(cu.step());
    }
    EXPECT_EQ(shown, c.shown) << c.start << "->" << c.end;
  }
  CountUp big{0, 1000};
  int steps = 0;
  while (!big.done()) {
    big.step();
    ++steps;
  }
  EXPECT_EQ(steps, 200);
}

TEST(Navigation, NextLevelWrapsAfterTheLastOfTheSet) {
  EXPECT_EQ(NextLevelNumber(1, 50), 2);
  EXPECT_EQ(NextLevelNumber(49, 50), 50);
  EXPECT_EQ(NextLevelNumber(50, 50), 1);
  EXPECT_EQ(NextLevelNumber(60, 50), 1);
}

TEST(Navigation, FirstBikeOfferCondition) {
  struct Case {
    int buyFirstBike, current, count;
    long long coins, price;
    bool unlocked, due;
  };
  // The refused rows from the third on hold 5000 coins against a price of 1000, so money cannot be
  // what refuses them.
  const Case cases[] = {
      {0, 0, 5, 1000, 1000, false, true},    // exactly affordable
      {0, 0, 5, 999, 1000, false, false},    // too poor
      {1, 0, 5, 5000, 1000, false, false},   // already answered the offer
      {0, 0, 5, 5000, 1000, true, false},    // next bike already owned
      {0, 4, 5, 5000, 1000, false, false},   // last bike equipped: no next one
      {0, -1, 5, 5000, 1000, false, false},  // no vehicle equipped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstBikeOfferDue(c.buyFirstBike, c.current, c.count, c.coins, c.price, c.unlocked),
              c.due)
        << c.buyFirstBike << " " << c.current << " " << c.coins;
  }
}

}  // namespace
}  // namespace tf
