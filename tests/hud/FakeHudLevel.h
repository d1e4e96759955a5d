/*
 * Stands in for the level behind the interface, so that screens can be driven without a ride.
 * Tests write the public fields and the getters hand them back unchanged, while most commands
 * leave a line in one ordered log or bump a counter. Nothing is simulated: apart from the reverse
 * clock, which its two setters change, a value the getters return moves only when a test moves it.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hud/HudLevel.h"

namespace tf::testing {

/// A level controller, bike and data stand-in that records what the interface asks of it.
class FakeHudLevel : public HudLevel {
 public:
  int mode = 0;
  int level = 1;
  float timer = 0.0f;
  float reverse = 0.0f;
  float fullTime = 60.0f;
  int coins = 0, timeCoins = 0, totalCoins = 0, starsWon = 0;
  bool newRecord = false;
  bool left = false, right = false;
  std::vector<int> tutorialLevels;  // career levels flagged as tutorials
  float best = 0.0f;
  // Levels per set, keyed by set number. A set missing here makes levelCount throw, because it
  // reads with at().
  std::map<int, int> levelCounts{{0, 50}, {1, 30}, {2, 15}};
  bool offerDue = false;
  std::map<std::string, int> prefs;
  std::string cacheDir = "/tmp";
  std::vector<std::string> calls;  // "hop:0.5", "resetToCheckpoint", ...
  // Both stunt commands count into the same slots, so a test cannot tell from these which of the
  // two was called. The index must be 0 to 3.
  int stunts[4] = {0, 0, 0, 0};

  int levelModes() const override { return mode; }
  int currentLevel() const override { return level; }
  float gameplayTimer() const override { return timer; }
  float reverseTime() const override { return reverse; }
  void setReverseTime(float s) override { reverse = s; }
  int gameplayCoinsCollected() const override { return coins; }
  int timeCompleteCoins() const override { return timeCoins; }
  int rewardedCoins() const override { return totalCoins; }
  int rewardedStars() const override { return starsWon; }
  bool showBestTimeNewRecord() const override { return newRecord; }
  void startRace(float s) override {
    // The cast drops the fraction, so 2.9 seconds is logged as "startRace:2".
    calls.push_back("startRace:" + std::to_string(static_cast<int>(s)));
  }
  void setReverseTimer() override {
    // Refills the countdown as well as logging, so reverseTime() returns fullTime straight
    // afterwards.
    reverse = fullTime;
    calls.push_back("setReverseTimer");
  }
  /// What the level controller does once its failure delay is over (tests hand it OnCrash).
  std::function<void(float)> onLevelFailed;
  void levelFailed(float d) override {
    // Logged before the callback runs, so anything the callback causes comes later in the log.
    // With no callback set, the failure is only recorded.
    calls.push_back("levelFailed:" + std::to_string(static_cast<int>(d)));
    if (onLevelFailed) onLevelFailed(d);
  }
  void hop(float d) override { calls.push_back("hop"); }
  void activateTutorialTriggers(int l) override {
    calls.push_back("triggers:" + std::to_string(l));
  }
  bool bikeLeft() const override { return left; }
  bool bikeRight() const override { return right; }
  void speedDecrease() override { calls.push_back("speedDecrease"); }
  void holdBikeForTutorial() override { calls.push_back("holdBike"); }
  void clearFinishedAndBrake() override { calls.push_back("clearFinished"); }
  void resetToCheckpoint() override { calls.emplace_back("resetToCheckpoint"); }
  void resetLevel() override { calls.push_back("resetLevel"); }
  void performStunt(int w) override { ++stunts[w]; }
  void performSceneRiderStunt(int w) override { ++stunts[w]; }
  bool careerLevelIsTutorial(int n) const override {
    // An empty list means that no level is a tutorial, which is the default.
    for (int t : tutorialLevels) {
      if (t == n) return true;
    }
    return false;
  }
  float bestTime(int, int) const override { return best; }
  int levelCount(int set) const override { return levelCounts.at(set); }
  bool firstBikeOfferDue() const override { return offerDue; }
  // Kept outside the call log: only the last value written for each key can be checked, not how
  // often or when it was written.
  void setPrefInt(const std::string& k, int v) override { prefs[k] = v; }
  std::string temporaryCachePath() const override { return cacheDir; }
  void setGlobalVolume(float) override { calls.push_back("volume"); }
  void setFog(bool on) override {}
  void showVehicleSelectionNext() override { calls.emplace_back("vehicleSelection"); }

  // Matches whole entries, argument included: "levelFailed" does not count an entry
  // "levelFailed:2".
  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
};

}  // namespace tf::testing
