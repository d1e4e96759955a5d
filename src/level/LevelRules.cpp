/*
 * Works out stars, coins, record changes and the next unlock from plain values. Nothing is stored
 * here: the caller applies the returned changes, and an empty optional means that the stored value
 * stays.
 */
#include "level/LevelRules.h"

#include <algorithm>

#include "data/GameEconomy.h"

namespace tf::level {

// Both limits are inclusive: a track of length 100 has an optimal time of 20, so 20 earns 3 stars
// and 25 still earns 2.
int StarsForTime(float seconds, float trackDistance) {
  float optimal = trackDistance / kOptimalSpeed;
  if (seconds <= optimal) return 3;
  if (seconds <= optimal * kTwoStarMargin) return 2;
  return 1;
}

// Length 100 with a multiplier of 3 allows 20 * 3 * 0.5 = 30 seconds.
float ReverseTimeFor(float trackDistance, float timeOffsetMultiplier) {
  return trackDistance / kOptimalSpeed * timeOffsetMultiplier * 0.5f;
}

namespace {
// Single-precision share of the star reward, truncated toward zero.
int starShare(int stars, int reward) {
  // Two stars of a 1000 reward pay 666.
  return static_cast<int>(static_cast<float>(stars) / 3.0f * static_cast<float>(reward));
}
}  // namespace

LevelReward ComputeReward(int levelSet, const RecordBefore& record, int stars, float seconds,
                          int coinsCollected, int stuntScore) {
  LevelReward r;
  // Stored records may hold anything: ratings stay within 0..3 and every amount within the
  // balance cap, so no product or difference below can overflow.
  int reward = GameEconomy::SaturatedAmount(record.rewardCoins);
  if (levelSet == 1) {
    reward = kChallengeRewardCoins;
    r.newRewardCoins = reward;
  }
  stars = std::clamp(stars, 0, 3);
  const int mostStars = std::clamp(record.mostStars, 0, 3);
  const long long coins = GameEconomy::SaturatedAmount(coinsCollected);
  const long long stunts = GameEconomy::SaturatedAmount(stuntScore);
  if (record.completed) {
    // An equal time is no record, so the stored best stays.
    if (seconds < record.bestTime) {
      r.showBestTimeNewRecord = true;
      r.newBestTime = seconds;
    }
    // A better rating pays only the part not yet earned: going from 1 to 3 stars at 1000 pays 666,
    // while timeCompleteCoins reports the full 1000.
    if (mostStars < stars) {
      float s = static_cast<float>(stars) / 3.0f * static_cast<float>(reward);
      float m = static_cast<float>(mostStars) / 3.0f * static_cast<float>(reward);
      r.timeCompleteCoins = static_cast<int>(s);
      r.rewardedCoins = GameEconomy::SaturatedAmount(coins + static_cast<int>(s - m) + stunts);
      r.newMostStars = stars;
    } else if (levelSet == 2) {
      r.rewardedCoins = GameEconomy::SaturatedAmount(
          coins + static_cast<int>(static_cast<float>(stunts) / kMultiplayerStuntDivisor));
    } else {
      r.rewardedCoins = GameEconomy::SaturatedAmount(coins + stunts);
    }
    return r;
  }
  r.markCompleted = true;
  r.newBestTime = seconds;
  r.showBestTimeNewRecord = true;
  r.newMostStars = stars;
  r.timeCompleteCoins = starShare(stars, reward);
  r.rewardedCoins = GameEconomy::SaturatedAmount(coins + r.timeCompleteCoins + stunts);
  return r;
}

// Finishing level 5 with 5 unlocked gives 6; finishing level 3 again gives nothing, so the counter
// never goes back.
std::optional<int> NextUnlockValue(int currentLevel, int unlocked, int levelCount) {
  // Never store a level past the end of the set: a later start would index no record.
  if (currentLevel >= unlocked && unlocked < levelCount)
    return std::min(currentLevel + 1, levelCount);
  return std::nullopt;
}

const char* UnlockKey(int levelSet) {
  switch (levelSet) {
    case 1:
      return "ChallangeUnlocked";
    case 2:
      return "MultiplayerUnlocked";
    default:
      return "LevelsUnlocked";
  }
}

}  // namespace tf::level
