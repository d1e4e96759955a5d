#pragma once

#include <optional>

namespace tf::level {

/// Optimal clear speed: the optimal time is the track length divided by it.
inline constexpr float kOptimalSpeed = 5.0f;
inline constexpr float kTwoStarMargin = 1.25f;
inline constexpr int kChallengeRewardCoins = 1000;
inline constexpr int kMultiplayerStuntDivisor = 10;
inline constexpr float kCompletionDelay = 4.0f;

/// 3 stars up to the optimal time, 2 up to 1.25 times it, else 1.
int StarsForTime(float seconds, float trackDistance);

/// Seconds a challenge level allows: optimal time times half the level's multiplier.
float ReverseTimeFor(float trackDistance, float timeOffsetMultiplier);

/// What a level record looks like before the result.
struct RecordBefore {
  bool completed = false;
  float bestTime = 0.0f;
  int mostStars = 0;
  int rewardCoins = 0;
};

/// What a finish does to the record and the player's coins.
struct LevelReward {
  int rewardedCoins = 0;
  int timeCompleteCoins = 0;
  bool showBestTimeNewRecord = false;
  std::optional<float> newBestTime;
  std::optional<int> newMostStars;
  bool markCompleted = false;
  /// Challenge levels always pay on the fixed scale.
  std::optional<int> newRewardCoins;
};

/// The result of one finish. levelSet: 0 career, 1 challenge, 2 third set.
LevelReward ComputeReward(int levelSet, const RecordBefore& record, int stars, float seconds,
                          int coinsCollected, int stuntScore);

/// The value to store under the set's unlock key after completing `currentLevel`, or nothing
/// when the counter stays as it is.
std::optional<int> NextUnlockValue(int currentLevel, int unlocked, int levelCount);

/// Preference key of a set's unlock counter.
const char* UnlockKey(int levelSet);

/// How far below the lowest ground of the track the bike may drop before the ride counts as
/// fallen out of the world (the bike's body rides about a metre above the ground).
inline constexpr float kFallOutDepth = 3.0f;

/// Whether a bike at height y has fallen past every piece of ground of the track.
inline bool FellOutOfWorld(float y, float trackFloor) { return y < trackFloor - kFallOutDepth; }

/// Whether the challenge clock has run out.
inline bool TimeIsUp(float reverseTime) { return reverseTime < 0.01f; }

}  // namespace tf::level
