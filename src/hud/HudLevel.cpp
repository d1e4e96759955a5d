#include "hud/HudLevel.h"

namespace tf {

bool FirstBikeOfferDue(int buyFirstBike, int currentVehicle, int vehicleCount, long long coins,
                       long long nextVehiclePrice, bool nextVehicleUnlocked) {
  if (buyFirstBike != 0) return false;
  const int next = currentVehicle + 1;
  // Vehicle indices count from zero: with 5 vehicles, index 4 gives next = 5 and no offer.
  if (currentVehicle < 0 || next >= vehicleCount) return false;
  return coins >= nextVehiclePrice && !nextVehicleUnlocked;
}

int NextLevelNumber(int currentLevel, int levelsInSet) {
  // In a set of 10, level 9 gives 10 and level 10 gives 1; a number above the set's size also goes
  // back to 1.
  return currentLevel < levelsInSet ? currentLevel + 1 : 1;
}

namespace {

// No level: an empty career level 1 with nothing to ask and nothing to tell.
class AbsentHudLevel final : public HudLevel {
 public:
  int levelModes() const override { return 0; }
  int currentLevel() const override { return 1; }
  float gameplayTimer() const override { return 0.0f; }
  float reverseTime() const override { return 0.0f; }
  void setReverseTime(float) override {}
  int gameplayCoinsCollected() const override { return 0; }
  int timeCompleteCoins() const override { return 0; }
  int rewardedCoins() const override { return 0; }
  int rewardedStars() const override { return 0; }
  bool showBestTimeNewRecord() const override { return false; }
  void startRace(float) override {}
  void setReverseTimer() override {}
  void levelFailed(float) override {}
  void hop(float) override {}
  void activateTutorialTriggers(int) override {}
  bool bikeLeft() const override { return false; }
  bool bikeRight() const override { return false; }
  void speedDecrease() override {}
  void holdBikeForTutorial() override {}
  void clearFinishedAndBrake() override {}
  void resetToCheckpoint() override {}
  void resetLevel() override {}
  void performStunt(int) override {}
  void performSceneRiderStunt(int) override {}
  bool careerLevelIsTutorial(int) const override { return false; }
  float bestTime(int, int) const override { return 0.0f; }
  // Agrees with currentLevel: NextLevelNumber(1, 1) gives 1 again.
  int levelCount(int) const override { return 1; }
  bool firstBikeOfferDue() const override { return false; }
  void setPrefInt(const std::string&, int) override {}
  std::string temporaryCachePath() const override { return {}; }
  void setGlobalVolume(float) override {}
  void setFog(bool) override {}
  void showVehicleSelectionNext() override {}
};

std::shared_ptr<HudLevel>& Installed() {
  // Built on the first call, so installing during static initialization also finds it ready.
  static std::shared_ptr<HudLevel> level;
  return level;
}

}  // namespace

void InstallHudLevel(std::shared_ptr<HudLevel> level) { Installed() = std::move(level); }

std::shared_ptr<HudLevel> InstalledHudLevel() {
  if (!Installed()) return std::make_shared<AbsentHudLevel>();
  return Installed();
}

}  // namespace tf
