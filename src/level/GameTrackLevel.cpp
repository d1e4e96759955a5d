/*
 * Gives track building and track props their gameplay side without tying them to the level's
 * classes. While pieces are built, it attaches the checkpoint, coin and finish components to
 * objects the track hands over; during play it passes failures, the death effect and the last
 * checkpoint between the track and the shared GameManager and Checkpoint state. It keeps nothing
 * itself.
 */
#include "level/GameTrackLevel.h"

#include "data/ClipLibrary.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/CoinsGet.h"
#include "level/FinishLine.h"
#include "level/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "track/TrackLevel.h"

namespace tf {

namespace {

class GameTrackLevel final : public TrackLevel {
 public:
  void addCheckpoint(GameObject& gate, bool startLine, const Template& bike) override {
    auto& cp = gate.AddComponent<Checkpoint>();
    cp.isStartLineCheckpoint = startLine;
    cp.motorcyclePrefab = bike;
  }

  // Has an effect only after addCheckpoint() has run on the same gate; without a Checkpoint
  // component the banner is dropped.
  void setCheckpointMark(GameObject& gate, Ref<MeshRenderer> banner) override {
    if (auto* cp = gate.GetComponent<Checkpoint>()) cp->objectToChangeColor = banner;
  }

  void addCoin(GameObject& coin) override { coin.AddComponent<CoinsGet>(); }

  void addFinishLine(GameObject& gate, GameObject& fireworks, bool brake) override {
    auto& line = gate.AddComponent<FinishLine>();
    line.finshsound = ClipLibrary::instance().get("finish_fanfare");
    line.enableFireWorks = fireworks;
    line.Ft = brake ? FinishLine::FinshType::brake : FinishLine::FinshType::accelaccelerate;
  }

  GameObject* lastCheckpoint() override { return Checkpoint::lastPoint.get(); }

  // Moves the respawn point onto the checkpoint inside a copied piece, so that it no longer refers
  // to the object it was copied from. A copy without a checkpoint leaves the respawn point as it
  // was.
  void takeLastCheckpointFrom(GameObject& copy) override {
    if (Checkpoint* fresh = copy.GetComponentInChildren<Checkpoint>(true))
      Checkpoint::lastPoint = fresh->gameObject();
  }

  void setOpenedLevelText(Ref<Text> text) override {
    if (UIController::instance) UIController::instance->currentOpenedLevel = text;
  }

  bool hasLevel() override { return GameManager::instance != nullptr; }
  bool deathEffect() override {
    return GameManager::instance && GameManager::instance->deatheffect;
  }
  void setDeathEffect(bool on) override {
    if (GameManager::instance) GameManager::instance->deatheffect = on;
  }
  void levelFailed(float delaySeconds) override {
    if (GameManager::instance) GameManager::instance->LevelFailed(delaySeconds);
  }
  Animator* cameraRigAnimator() override {
    return GameManager::instance ? GameManager::instance->bikeVirtualCamAnimator.get() : nullptr;
  }
};

}  // namespace

std::shared_ptr<TrackLevel> MakeGameTrackLevel() { return std::make_shared<GameTrackLevel>(); }

}  // namespace tf
