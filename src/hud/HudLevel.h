#pragma once

#include <memory>
#include <string>

namespace tf {

/// What the interface needs of the level controller, the bike, the game data, the preference
/// store and the presentation layer. The game's own implementation reaches the real objects
/// (MakeGameHudLevel in level/); tests put a recording fake in its place.
class HudLevel {
 public:
  virtual ~HudLevel() = default;

  // Level controller (GameManager.instance).
  virtual int levelModes() const = 0;  // 0 career, 1 Challange, 2 Multiplayer
  virtual int currentLevel() const = 0;
  virtual float gameplayTimer() const = 0;
  virtual float reverseTime() const = 0;
  virtual void setReverseTime(float seconds) = 0;
  virtual int gameplayCoinsCollected() const = 0;
  virtual int timeCompleteCoins() const = 0;
  virtual int rewardedCoins() const = 0;
  virtual int rewardedStars() const = 0;
  virtual bool showBestTimeNewRecord() const = 0;
  virtual void startRace(float seconds) = 0;
  /// Restarts the challenge countdown from the level's full time.
  virtual void setReverseTimer() = 0;
  virtual void levelFailed(float delaySeconds) = 0;
  virtual void hop(float direction) = 0;
  /// Activates the tutorial trigger group of career level 1 or 2.
  virtual void activateTutorialTriggers(int level) = 0;

  // The player's bike (GameManager.instance.playerBike).
  virtual bool bikeLeft() const = 0;
  virtual bool bikeRight() const = 0;
  virtual void speedDecrease() = 0;
  virtual void holdBikeForTutorial() = 0;  // brake and intutorial set
  virtual void clearFinishedAndBrake() = 0;
  virtual void resetToCheckpoint() = 0;
  virtual void resetLevel() = 0;
  /// Stunt 1, 2 or 3 of the rider controller.
  virtual void performStunt(int which) = 0;
  /// The same on the rider controller found in the scene (the relay's way).
  virtual void performSceneRiderStunt(int which) = 0;

  // Game data.
  virtual bool careerLevelIsTutorial(int levelNo) const = 0;
  /// Best time of a level in the list of a set.
  virtual float bestTime(int levelSet, int levelNo) const = 0;
  virtual int levelCount(int levelSet) const = 0;
  /// "BuyFirstBike" at 0, a next vehicle exists, affordable and locked.
  virtual bool firstBikeOfferDue() const = 0;

  // Preference store.
  virtual void setPrefInt(const std::string& key, int value) = 0;

  /// The app's temporary cache folder (shared picture).
  virtual std::string temporaryCachePath() const = 0;

  // Presentation.
  virtual void setGlobalVolume(float volume) = 0;
  virtual void setFog(bool on) = 0;
  virtual void showVehicleSelectionNext() = 0;
};

/// Installs the game's implementation (the level's MakeGameHudLevel), which the interface
/// controllers use unless given another (tests give a fake); null puts back the absent one.
void InstallHudLevel(std::shared_ptr<HudLevel> level);
/// The installed implementation, or one that reads as an empty level when none is.
std::shared_ptr<HudLevel> InstalledHudLevel();

/// The first-bike rule: no prompt once "BuyFirstBike" is 1, none with the last vehicle
/// equipped, else when the next vehicle is locked and the coins reach its price.
bool FirstBikeOfferDue(int buyFirstBike, int currentVehicle, int vehicleCount, long long coins,
                       long long nextVehiclePrice, bool nextVehicleUnlocked);

/// Next value of "CurrentLevel": the following level, or 1 after the last of the set.
int NextLevelNumber(int currentLevel, int levelsInSet);

}  // namespace tf
