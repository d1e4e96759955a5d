/*
 * Passes the ride's requests straight to the game manager, the interface and the checkpoints
 * through their global instances. Those instances are looked up again on each call, so none is
 * cached across scene changes. Where one is missing, commands do nothing and questions get a
 * neutral answer such as false or -1. The last bike is the one piece of state kept here.
 */
#include "ride/RideLinks.h"

#include "data/EconomyManager.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "level/Respawn.h"
#include "track/props/FollowLookAt.h"
#include "platform/core/GameObject.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideIo.h"

namespace tf::ride::links {

namespace {
// The bike that last attached the camera, for scenes without a game manager.
Ref<Motorcycle_Controller> gLastBike;
}  // namespace

void setCamFlag(const char* name, bool value) {
  if (GameManager::instance) io::setBool(GameManager::instance->bikeVirtualCamAnimator, name, value);
}

// The instance test comes first, so the animator is not reached without a game manager.
bool camFlag(const char* name) {
  return GameManager::instance && io::getBool(GameManager::instance->bikeVirtualCamAnimator, name);
}

// The bike is stored in both places; playerBike falls back to the local reference when the manager
// is missing or its slot is empty.
void setPlayerBike(Motorcycle_Controller* bike) {
  gLastBike = bike;
  if (GameManager::instance) GameManager::instance->playerBike = bike;
}

Motorcycle_Controller* playerBike() {
  if (GameManager::instance && GameManager::instance->playerBike) return GameManager::instance->playerBike.get();
  return gLastBike.get();
}

int currentCharacter() { return GameManager::instance ? GameManager::instance->currentCharacter : -1; }
int currentVehicle() { return GameManager::instance ? GameManager::instance->currentVehicle : -1; }

bool currentLevelIsTutorial() {
  // The career record with the running level number, whatever the running set.
  if (!GameManager::instance || !EconomyManager::instance) return false;
  const auto& levels = EconomyManager::instance->Game_Eco.level_details;
  // Level numbers start at 1 and the list at 0, so level 3 reads record 2. Level 0 gives -1, which
  // the range test turns into false, as it does a number past the end of the list.
  const int i = GameManager::instance->currentLevel - 1;
  return i >= 0 && i < static_cast<int>(levels.size()) && levels[static_cast<std::size_t>(i)].isTutorial;
}
void levelFailed(float delaySeconds) {
  if (GameManager::instance) GameManager::instance->LevelFailed(delaySeconds);
}
void levelComplete(float delaySeconds) {
  if (GameManager::instance) GameManager::instance->LevelComplete(delaySeconds);
}
void stopRaceTimer() {
  if (GameManager::instance) GameManager::instance->timerEnabled = false;
}

// Only the height matters to the caller, so x and z are passed as zero.
bool belowTrackFloor(float height) {
  return GameManager::instance && GameManager::instance->belowTrack(Vec3(0.0f, height, 0.0f));
}

// Levels of other types have no required flips and answer false at once.
bool missingRequiredStunts() {
  if (!GameManager::instance || GameManager::instance->levelModes != GameManager::LevelType::Challange) return false;
  const UIController* ui = UIController::instance;
  // Falling short in either direction is enough. With 400 required each way, 600 front and 200
  // back still counts as missing. Scores are compared here, not flip counts, and addFlip raises
  // them by 200 a flip.
  return ui && (ui->frontflipScore < ui->RequiredStuntsFront || ui->backflipScore < ui->RequiredStuntsBack);
}

void startFuneralScene() {
  if (UIController* ui = UIController::instance) ui->StartFuneralScene();
}

void failOnSuccesses() {
  if (UIController* ui = UIController::instance) ui->FailOnSuccesses();
}

bool hasLastCheckpoint() { return static_cast<bool>(Checkpoint::lastPoint); }
bool resetToCheckpoint(Motorcycle_Controller& bike) { return level::ResetToCheckpoint(bike); }

void addFlip(bool back) {
  // Without an interface the flip is dropped, not saved for later.
  UIController* ui = UIController::instance;
  if (!ui) return;
  (back ? ui->backflipScore : ui->frontflipScore) += 200;
  ui->FinshedStunt += 1;
  ui->StuntsTween();
}

// The search covers the animal's children, with true passed to include inactive ones; an animal
// without the component is left unchanged.
void setAnimalTarget(GameObject& animal, GameObject& hips) {
  if (auto* follow = animal.GetComponentInChildren<FollowLookAt>(true)) follow->Target = &hips;
}

bool panelStopsRide() { return UIController::instance && UIController::instance->panelStopsRide(); }

bool leanBackLocked() { return UIController::instance && UIController::instance->leftfalse; }
bool leanForwardLocked() { return UIController::instance && UIController::instance->rightfalse; }

}  // namespace tf::ride::links
