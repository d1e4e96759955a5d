/*
 * Checks the level rules as plain functions of their arguments: stars from a time, the reverse
 * clock, the coins paid at the end of a level, and the next unlock counter. No engine or scene is
 * needed. The tables pair an input row with the expected result, and the rows sit on both sides of
 * a limit or at the ends of the int range. Amounts are whole coins, so divisions round down.
 */
#include "level/LevelRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "data/GameEconomy.h"

using namespace tf::level;
using tf::GameEconomy;

// Both limits are inclusive: for 400, a time of 80 still earns three stars and 100 still earns
// two. However slow the run, one star remains.
TEST(LevelStars, ByTimeOnA400Track) {
  struct Case {
    float t;
    int stars;
  };
  for (const Case& c : std::vector<Case>{
           {60.0f, 3}, {80.0f, 3}, {80.01f, 2}, {100.0f, 2}, {101.0f, 1}, {500.0f, 1}}) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(StarsForTime(c.t, 400.0f), c.stars);
  }
}

// The optimal time works out as the first argument divided by 5. So 500 gives 100 s, times 15 / 2
// = 750, and 400 gives 80 s, times 2 / 2 = 80. Time is up strictly below 0.01, not at zero.
TEST(LevelReverseTime, OptimalTimeTimesHalfTheMultiplier) {
  EXPECT_FLOAT_EQ(ReverseTimeFor(500.0f, 15.0f), 750.0f);
  EXPECT_FLOAT_EQ(ReverseTimeFor(400.0f, 2.0f), 80.0f);
  EXPECT_FALSE(TimeIsUp(0.01f));
  EXPECT_TRUE(TimeIsUp(0.0099f));
  EXPECT_TRUE(TimeIsUp(-1.0f));
}

// The payout is the coins, the stunt score and a share of the reward scale for newly earned stars.
// A first completion gives 200 * 2 / 3 = 133, so 5 + 133 + 400 = 538. Going from two stars to
// three pays the one new star, 200 / 3 = 66. Without a better rating the third set pays a tenth of
// the score: 5 + 409 / 10 = 45. The first challenge completion pays 1000 for three stars, whatever
// scale is stored.
TEST(LevelReward, Table) {
  struct Case {
    const char* name;
    int set;
    RecordBefore rec;
    int stars;
    float t;
    int coins, score;
    int rewarded, timeComplete;
    bool newRecord;
    std::optional<int> mostStars;
  };
  const std::vector<Case> cases = {
      {"first completion", 0, {false, 0.0f, 0, 200}, 2, 90.0f, 5, 400, 538, 133, true, 2},
      {"better rating", 0, {true, 90.0f, 2, 200}, 3, 70.0f, 5, 400, 5 + 66 + 400, 200, true, 3},
      {"same rating", 0, {true, 90.0f, 2, 200}, 2, 95.0f, 5, 400, 405, 0, false, std::nullopt},
      {"lower rating, faster",
       0,
       {true, 90.0f, 3, 200},
       2,
       85.0f,
       7,
       33,
       40,
       0,
       true,
       std::nullopt},
      {"third set same rating",
       2,
       {true, 90.0f, 2, 200},
       2,
       95.0f,
       5,
       409,
       45,
       0,
       false,
       std::nullopt},
      {"third set better rating",
       2,
       {true, 90.0f, 1, 300},
       2,
       95.0f,
       5,
       409,
       5 + 100 + 409,
       200,
       false,
       2},
      {"challenge first, 3 stars", 1, {false, 0.0f, 0, 200}, 3, 50.0f, 0, 0, 1000, 1000, true, 3},
      {"challenge same rating",
       1,
       {true, 50.0f, 3, 1000},
       3,
       60.0f,
       2,
       10,
       12,
       0,
       false,
       std::nullopt},
      {"best time 0 never beaten",
       0,
       {true, 0.0f, 3, 200},
       3,
       1.0f,
       0,
       0,
       0,
       0,
       false,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelReward r = ComputeReward(c.set, c.rec, c.stars, c.t, c.coins, c.score);
    // The star share inside the payout and the amount reported for completion can differ. With a
    // better rating the payout holds the new stars' part, 66, while the reported amount covers the
    // full rating, 200.
    EXPECT_EQ(r.rewardedCoins, c.rewarded);
    EXPECT_EQ(r.timeCompleteCoins, c.timeComplete);
    EXPECT_EQ(r.showBestTimeNewRecord, c.newRecord);
    EXPECT_EQ(r.newMostStars, c.mostStars);
    EXPECT_EQ(r.markCompleted, !c.rec.completed);
    EXPECT_EQ(r.newRewardCoins.has_value(), c.set == 1);
    // The best time is compared only when a record is claimed. A stored best of 0 on a completed
    // level is never beaten, but on a first completion any time in the table sets the record.
    if (c.newRecord) {
      EXPECT_EQ(r.newBestTime, c.t);
    }
  }
}

// Extreme stored values must neither overflow nor charge the player. A rating of INT_MIN would
// overflow if simply subtracted from 3, and a negative scale pays nothing, leaving just the 5
// coins.
TEST(LevelReward, AmountsSaturateAtTheBalanceCap) {
  constexpr int kCap = GameEconomy::kMaxBalance;
  struct Case {
    const char* name;
    int set;
    RecordBefore rec;
    int stars, coins, score;
    int rewarded;
  };
  const Case cases[] = {
      // A stored rating far below 0 counts as 0: a better rating pays the whole star share.
      {"rating of -2^31", 0, {true, 10.0f, INT_MIN, 200}, 3, 5, 0, 5 + 200},
      {"rating above 3", 0, {true, 10.0f, 7, 200}, 3, 5, 0, 5},
      {"negative reward scale", 0, {false, 0.0f, 0, -1000000}, 3, 5, 0, 5},
      {"reward scale past the cap", 0, {false, 0.0f, 0, INT_MAX}, 3, 0, 0, kCap},
      {"stunt points past the cap", 0, {false, 0.0f, 0, 200}, 3, INT_MAX, INT_MAX, kCap},
      {"third set replay", 2, {true, 10.0f, 3, 200}, 3, INT_MAX, INT_MAX, kCap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LevelReward r = ComputeReward(c.set, c.rec, c.stars, 9.0f, c.coins, c.score);
    EXPECT_EQ(r.rewardedCoins, c.rewarded);
  }
  // A balance near the cap stays at the cap; one near 2^31 never wraps negative.
  EXPECT_EQ(GameEconomy::SaturatedAdd(kCap - 10, 205), kCap);
  // The plain int sum would overflow here, so the limit has to be applied without first forming
  // it. At the other end, 300 - 500 stops at 0.
  EXPECT_EQ(GameEconomy::SaturatedAdd(INT_MAX - 100, 205), kCap);
  EXPECT_EQ(GameEconomy::SaturatedAdd(300, -500), 0);
  EXPECT_EQ(GameEconomy::SaturatedAdd(300, 205), 505);
}

// The counter moves only when the finished level is at or beyond it, and then to the level plus
// one, held to the set's size. Finishing 3 with 6 open stores nothing, 19 of 20 stores 20, and 20
// of 20 has nothing left to open.
TEST(LevelUnlock, CounterRules) {
  struct Case {
    int level, unlocked, count;
    std::optional<int> stored;
  };
  const std::vector<Case> cases = {
      {5, 5, 20, 6},
      {3, 6, 20, std::nullopt},
      {20, 20, 20, std::nullopt},
      {19, 19, 20, 20},
      {1, 1, 1, std::nullopt},
      {6, 6, 20, 7},
      // A level beyond the counter (never offered by the menu) still cannot open a level
      // past the end of the set.
      {25, 5, 20, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << "/" << c.unlocked << "/" << c.count);
    EXPECT_EQ(NextUnlockValue(c.level, c.unlocked, c.count), c.stored);
  }
  // The keys are compared letter by letter, spelling included, because a changed key would no
  // longer find the progress saved under it.
  EXPECT_STREQ(UnlockKey(0), "LevelsUnlocked");
  EXPECT_STREQ(UnlockKey(1), "ChallangeUnlocked");
  EXPECT_STREQ(UnlockKey(2), "MultiplayerUnlocked");
}
