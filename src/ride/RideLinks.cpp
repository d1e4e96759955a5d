#include "ride/RideLinks.h"

#include "hud/UIController.h"
#include "platform/core/GameObject.h"
#include "ride/Motorcycle_Controller.h"

namespace tf::ride::links {

namespace {
// The bike that last attached the camera, for scenes without a game manager.
Ref<Motorcycle_Controller> gLastBike;
}  // namespace

Animator* bikeVirtualCamAnimator() { return nullptr; }
void setCamFlag(const char*, bool) {}
bool camFlag(const char*) { return false; }

void setPlayerBike(Motorcycle_Controller* bike) { gLastBike = bike; }
Motorcycle_Controller* playerBike() { return gLastBike.get(); }

int currentCharacter() { return -1; }
int currentVehicle() { return -1; }
bool currentLevelIsTutorial() { return false; }
void levelFailed(float) {}
void levelComplete(float) {}
void stopRaceTimer() {}

bool missingRequiredStunts() { return false; }

void startFuneralScene() {
  if (UIController* ui = UIController::instance) ui->StartFuneralScene();
}

void failOnSuccesses() {
  if (UIController* ui = UIController::instance) ui->FailOnSuccesses();
}

bool hasLastCheckpoint() { return false; }
void resetToCheckpoint() {}

void addFlip(bool back) {
  UIController* ui = UIController::instance;
  if (!ui) return;
  (back ? ui->backflipScore : ui->frontflipScore) += 200;
  ui->FinshedStunt += 1;
  ui->StuntsTween();
}

void setAnimalTarget(GameObject&, GameObject&) {}

bool leanBackLocked() { return UIController::instance && UIController::instance->leftfalse; }
bool leanForwardLocked() { return UIController::instance && UIController::instance->rightfalse; }

}  // namespace tf::ride::links
