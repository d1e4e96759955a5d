/*
 * Lets the ride code ask about the level and act on it through the RideLevel interface alone.
 * Every question or request is passed on to the current GameManager, UIController, EconomyManager
 * or Checkpoint state, looked up afresh on each call. The adapter therefore holds no state of its
 * own and follows whichever level is running. With no manager or interface present, questions get
 * a neutral answer: false, null, -1 or 0.
 */
#include "level/GameRideLevel.h"

#include "data/EconomyManager.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "level/Respawn.h"
#include "platform/core/GameObject.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideEngineCalls.h"
#include "ride/RideLevel.h"
#include "track/props/FollowLookAt.h"
#include "track/props/PropTemplates.h"

namespace tf {

namespace {

// Each call skips quietly when the other side is not in the scene.
class GameRideLevel final : public RideLevel {
 public:
  void setCamFlag(const char* name, bool value) override {
    if (GameManager::instance)
      ride::engine::setBool(GameManager::instance->bikeVirtualCamAnimator, name, value);
  }

  bool camFlag(const char* name) override {
    return GameManager::instance &&
           ride::engine::getBool(GameManager::instance->bikeVirtualCamAnimator, name);
  }

  // GhostRun::bind() waits for this pointer before it records or builds a ghost.
  void setLevelBike(Motorcycle_Controller* bike) override {
    if (GameManager::instance) GameManager::instance->playerBike = bike;
  }

  Motorcycle_Controller* levelBike() override {
    return GameManager::instance ? GameManager::instance->playerBike.get() : nullptr;
  }

  // -1 tells "no manager" apart from choice 0, which is a real character.
  int currentCharacter() override {
    return GameManager::instance ? GameManager::instance->currentCharacter : -1;
  }
  int currentVehicle() override {
    return GameManager::instance ? GameManager::instance->currentVehicle : -1;
  }

  bool currentLevelIsTutorial() override {
    // The career record with the running level number, whatever the running set.
    if (!GameManager::instance || !EconomyManager::instance) return false;
    const auto& levels = EconomyManager::instance->Game_Eco.level_details;
    // Levels count from 1 and records from 0, so level 1 reads record 0. The index stays signed so
    // that a level number of 0 becomes -1 and fails the range check.
    const int i = GameManager::instance->currentLevel - 1;
    return i >= 0 && i < static_cast<int>(levels.size()) &&
           levels[static_cast<std::size_t>(i)].isTutorial;
  }
  void levelFailed(float delaySeconds) override {
    if (GameManager::instance) GameManager::instance->LevelFailed(delaySeconds);
  }
  void levelComplete(float delaySeconds) override {
    if (GameManager::instance) GameManager::instance->LevelComplete(delaySeconds);
  }
  // GhostRun also stops its per-frame sampling once this flag is off.
  void stopRaceTimer() override {
    if (GameManager::instance) GameManager::instance->timerEnabled = false;
  }

  // Only the height is known here, so the point is placed at x = 0 and z = 0; the answer relies on
  // belowTrack() judging by height.
  bool belowTrackFloor(float height) override {
    return GameManager::instance && GameManager::instance->belowTrack(Vec3(0.0f, height, 0.0f));
  }

  bool missingRequiredStunts() override {
    if (!GameManager::instance ||
        GameManager::instance->levelModes != GameManager::LevelType::Challange) {
      return false;
    }
    // Falling short in either direction is enough: with 2 front and 1 back required, 3 front and 0
    // back still counts as missing.
    const UIController* ui = UIController::instance;
    return ui && (ui->frontflipScore < ui->RequiredStuntsFront ||
                  ui->backflipScore < ui->RequiredStuntsBack);
  }

  void startFuneralScene() override {
    if (UIController* ui = UIController::instance) ui->StartFuneralScene();
  }

  void failOnSuccesses() override {
    if (UIController* ui = UIController::instance) ui->FailOnSuccesses();
  }

  bool hasLastCheckpoint() override { return static_cast<bool>(Checkpoint::lastPoint); }
  bool resetToCheckpoint(Motorcycle_Controller& bike) override {
    return level::ResetToCheckpoint(bike);
  }

  int flipScore(bool back) override {
    const UIController* ui = UIController::instance;
    return ui ? (back ? ui->backflipScore : ui->frontflipScore) : 0;
  }

  // The score replaces the stored one instead of adding to it: passing 3 over a stored 2 leaves 3.
  // FinshedStunt rises by one per call, whatever the score.
  void scoreFlip(bool back, int score) override {
    UIController* ui = UIController::instance;
    if (!ui) return;
    (back ? ui->backflipScore : ui->frontflipScore) = score;
    ui->FinshedStunt += 1;
    ui->StuntsTween();
  }

  Template animalTemplate() override { return props::AnimalTemplate(); }

  void setAnimalTarget(GameObject& animal, GameObject& hips) override {
    if (auto* follow = animal.GetComponentInChildren<FollowLookAt>(true)) follow->Target = &hips;
  }

  bool panelStopsRide() override {
    return UIController::instance && UIController::instance->panelStopsRide();
  }

  // The interface names its lean locks by side: leftfalse blocks leaning back, rightfalse leaning
  // forward.
  bool leanBackLocked() override {
    return UIController::instance && UIController::instance->leftfalse;
  }
  bool leanForwardLocked() override {
    return UIController::instance && UIController::instance->rightfalse;
  }
};

}  // namespace

std::shared_ptr<RideLevel> MakeGameRideLevel() { return std::make_shared<GameRideLevel>(); }

}  // namespace tf
