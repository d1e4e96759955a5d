#include "ride/RideLevel.h"

#include "platform/core/GameObject.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideRules.h"

namespace tf {

namespace {

// No level in the scene: nothing to tell, nothing to ask.
class AbsentLevel final : public RideLevel {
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

std::shared_ptr<RideLevel>& Installed() {
  static std::shared_ptr<RideLevel> level;
  return level;
}

// The bike that last attached the camera, for scenes without a game manager.
Ref<Motorcycle_Controller> gLastBike;

}  // namespace

void RideLevel::install(std::shared_ptr<RideLevel> level) { Installed() = std::move(level); }

RideLevel& RideLevel::get() {
  static AbsentLevel absent;
  RideLevel* level = Installed().get();
  return level ? *level : absent;
}

void RideLevel::setPlayerBike(Motorcycle_Controller* bike) {
  gLastBike = bike;
  setLevelBike(bike);
}

Motorcycle_Controller* RideLevel::playerBike() {
  if (Motorcycle_Controller* bike = levelBike()) return bike;
  return gLastBike.get();
}

void RideLevel::addFlip(bool back) { scoreFlip(back, flipScore(back) + ride::kFlipPoints); }

}  // namespace tf
