#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"

namespace tf {

class Tween;

/// A panel's open/close animation: plays every tween on its object forward to open it and
/// backward to close it. Each request plays the opposite of the last one; isOpen reports the
/// state last asked for (it reads open from the moment an opening starts).
class PanelAnimation : public Behaviour {
 public:
  /// The state the panel starts in (its tweens are put at their start or end on Awake).
  bool startOpen = false;
  /// Activate the object when opening and deactivate it once a close has played.
  bool deactivateWhenClosed = false;
  SceneEvent onOpened;
  SceneEvent onClosed;

  /// Opens a closed panel, closes an open one.
  void PlayOpenClose();
  void Open();
  void Close();
  bool isOpen() const { return open_; }
  /// A tween of the panel is still moving.
  bool isAnimating() const;

  void Awake() override;
  void Update() override;

 private:
  void play(bool open);

  bool open_ = false;
  bool pending_ = false;  // waiting for the tweens to finish to raise the event
};

}  // namespace tf
