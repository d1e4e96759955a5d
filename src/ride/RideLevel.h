#pragma once

// What the ride needs of the level, the interface and the checkpoints. The level implements it
// (MakeGameRideLevel) and the scene builders install it; with none installed every call skips
// quietly (tests, the test slope).

#include <memory>

#include "platform/core/Template.h"

namespace tf {

class GameObject;
class Motorcycle_Controller;

class RideLevel {
 public:
  virtual ~RideLevel() = default;

  /// Installs the level the ride talks to; null puts back the absent one.
  static void install(std::shared_ptr<RideLevel> level);
  static RideLevel& get();

  /// Flags of the game manager's camera rig animator.
  virtual void setCamFlag(const char* name, bool value) = 0;
  virtual bool camFlag(const char* name) = 0;
  /// The level's own bike slot (GameManager.playerBike).
  virtual void setLevelBike(Motorcycle_Controller* bike) = 0;
  virtual Motorcycle_Controller* levelBike() = 0;
  /// Index of the chosen rider and bike; -1 leaves the template as it is.
  virtual int currentCharacter() = 0;
  virtual int currentVehicle() = 0;
  /// Whether the career record with the running level number is a tutorial.
  virtual bool currentLevelIsTutorial() = 0;
  virtual void levelFailed(float delaySeconds) = 0;
  virtual void levelComplete(float delaySeconds) = 0;
  /// Stops the race clock and with it a challenge's time limit.
  virtual void stopRaceTimer() = 0;
  /// Whether a height lies below all of the level's track: nothing there can stop a fall.
  virtual bool belowTrackFloor(float height) = 0;
  /// A challenge level finished without the required flips.
  virtual bool missingRequiredStunts() = 0;
  virtual void startFuneralScene() = 0;
  virtual void failOnSuccesses() = 0;
  virtual bool hasLastCheckpoint() = 0;
  /// A fresh bike at the last checkpoint and this one gone; false when there is none yet.
  virtual bool resetToCheckpoint(Motorcycle_Controller& bike) = 0;
  /// The interface's front or back flip score.
  virtual int flipScore(bool back) = 0;
  /// Sets that score, counts one more finished stunt and shows the stunt banner.
  virtual void scoreFlip(bool back, int score) = 0;
  /// The crash aftermath's animal, which may carry the fallen rider off (empty: none).
  virtual Template animalTemplate() = 0;
  /// Points the carry-away animal at the ragdoll's hips.
  virtual void setAnimalTarget(GameObject& animal, GameObject& hips) = 0;
  /// A pause, failure, revive or result screen (or the loading cover) is up: the riding keys
  /// and the reset keys do nothing under it.
  virtual bool panelStopsRide() = 0;
  virtual bool leanBackLocked() = 0;
  virtual bool leanForwardLocked() = 0;

  /// Gives the level the bike and remembers it for scenes without a level.
  void setPlayerBike(Motorcycle_Controller* bike);
  /// The level's bike, or the last bike that attached the camera.
  Motorcycle_Controller* playerBike();
  /// Adds a scored flip to the interface's counters and shows the stunt banner.
  void addFlip(bool back);
};

/// No level in the scene: nothing to tell, nothing to ask. Fakes derive from it and override
/// only what they watch.
class AbsentRideLevel : public RideLevel {
 public:
  void setCamFlag(const char*, bool) override {}
  bool camFlag(const char*) override { return false; }
  void setLevelBike(Motorcycle_Controller*) override {}
  Motorcycle_Controller* levelBike() override { return nullptr; }
  int currentCharacter() override { return -1; }
  int currentVehicle() override { return -1; }
  bool currentLevelIsTutorial() override { return false; }
  void levelFailed(float) override {}
  void levelComplete(float) override {}
  void stopRaceTimer() override {}
  bool belowTrackFloor(float) override { return false; }
  bool missingRequiredStunts() override { return false; }
  void startFuneralScene() override {}
  void failOnSuccesses() override {}
  bool hasLastCheckpoint() override { return false; }
  bool resetToCheckpoint(Motorcycle_Controller&) override { return false; }
  int flipScore(bool) override { return 0; }
  void scoreFlip(bool, int) override {}
  Template animalTemplate() override { return {}; }
  void setAnimalTarget(GameObject&, GameObject&) override {}
  bool panelStopsRide() override { return false; }
  bool leanBackLocked() override { return false; }
  bool leanForwardLocked() override { return false; }
};

}  // namespace tf
