#pragma once

// What the track and its props need of the level, the interface and the checkpoints. The level
// implements it (MakeGameTrackLevel) and the scene builders install it; with none installed
// the pieces are built without the level's triggers and every call skips quietly.

#include <memory>

#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class Animator;
class GameObject;
class MeshRenderer;
class Text;

class TrackLevel {
 public:
  virtual ~TrackLevel() = default;

  /// Installs the level the track talks to; null puts back the absent one.
  static void install(std::shared_ptr<TrackLevel> level);
  static TrackLevel& get();

  // The level's triggers on a piece.
  /// A checkpoint gate (start line or not) respawning `bike`.
  virtual void addCheckpoint(GameObject& gate, bool startLine, const Template& bike) = 0;
  /// The gate's banner the checkpoint colours once it is reached.
  virtual void setCheckpointMark(GameObject& gate, Ref<MeshRenderer> banner) = 0;
  virtual void addCoin(GameObject& coin) = 0;
  /// The finish gate; `brake` makes the bike stop there, else it rides on.
  virtual void addFinishLine(GameObject& gate, GameObject& fireworks, bool brake) = 0;

  /// The last checkpoint reached (Checkpoint.lastPoint), or null.
  virtual GameObject* lastCheckpoint() = 0;
  /// Makes the checkpoint inside `copy` the last one reached.
  virtual void takeLastCheckpointFrom(GameObject& copy) = 0;
  /// The sign of the start piece becomes the interface's level number text.
  virtual void setOpenedLevelText(Ref<Text> text) = 0;

  /// A game manager is in the scene.
  virtual bool hasLevel() = 0;
  /// The game manager's death-effect toggle.
  virtual bool deathEffect() = 0;
  virtual void setDeathEffect(bool on) = 0;
  virtual void levelFailed(float delaySeconds) = 0;
  /// The animator of the level's ride camera rig, or null.
  virtual Animator* cameraRigAnimator() = 0;
};

}  // namespace tf
