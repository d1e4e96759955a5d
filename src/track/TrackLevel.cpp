/*
 * Holds the one level that track pieces talk to and hands it out, with a do-nothing substitute
 * while none is installed. Callers can therefore use the result of get without a null test, though
 * lastCheckpoint and cameraRigAnimator may still return null.
 */
#include "track/TrackLevel.h"

#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace tf {

namespace {

// No level in the scene: pieces carry only the track's own parts.
class AbsentLevel final : public TrackLevel {
 public:
  void addCheckpoint(GameObject&, bool, const Template&) override {}
  void setCheckpointMark(GameObject&, Ref<MeshRenderer>) override {}
  void addCoin(GameObject&) override {}
  void addFinishLine(GameObject&, GameObject&, bool) override {}
  GameObject* lastCheckpoint() override { return nullptr; }
  void takeLastCheckpointFrom(GameObject&) override {}
  void setOpenedLevelText(Ref<Text>) override {}
  bool hasLevel() override { return false; }
  bool deathEffect() override { return false; }
  void setDeathEffect(bool) override {}
  void levelFailed(float) override {}
  Animator* cameraRigAnimator() override { return nullptr; }
};

std::shared_ptr<TrackLevel>& Installed() {
  static std::shared_ptr<TrackLevel> level;
  return level;
}

}  // namespace

void TrackLevel::install(std::shared_ptr<TrackLevel> level) { Installed() = std::move(level); }

// The reference is good only while the level is installed or owned elsewhere, so fetch it anew
// after an install.
TrackLevel& TrackLevel::get() {
  static AbsentLevel absent;
  TrackLevel* level = Installed().get();
  return level ? *level : absent;
}

}  // namespace tf
