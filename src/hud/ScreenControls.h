#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/input/InputDevice.h"

namespace tf {

class GameObject;

/// The on-screen riding buttons as a set: shown while the player rides by touch, faded out
/// once a key or pad is used, so nothing covers the track, and back on a touch or on a mouse
/// press where they sit. Lays them out from the player's settings: size and opacity in
/// percent, mirrored for the left hand.
class ScreenControls : public Behaviour {
 public:
  /// The buttons, each placed in a bottom corner of the screen as built for the right hand.
  std::vector<Ref<GameObject>> controls;
  /// Mirrored, control i takes the mirrored place of control mirrorSlots[i] (itself when
  /// empty or out of range): rows whose order means something, lean back left of lean
  /// forward, stunts 1-2-3, keep it.
  std::vector<std::size_t> mirrorSlots;
  float fadeSeconds = 0.3f;

  /// Reads "ButtonSize", "ButtonOpacity", "LeftHanded" (and "ReducedMotion": no fade) and
  /// lays the buttons out again. The ride reads them when it starts.
  void applySettings();
  /// Whether the buttons are wanted now (they may still be fading).
  bool shown() const { return shown_; }
  /// 0 (gone) to 1 (fully shown), before the opacity setting.
  float fade() const { return fade_; }

  void Start() override;
  void Update() override;

 private:
  struct Placement {
    Vec2 anchorMin, anchorMax, position;
    Vec3 scale;
  };
  bool mousePressOnControls() const;
  void paint();

  std::vector<Placement> built_;
  bool shown_ = true;
  float fade_ = 1.0f;
  float opacity_ = 1.0f;
  bool reducedMotion_ = false;  // no fades: they come and go at once
  InputDevice seen_ = InputDevice::None;
  bool started_ = false;
};

}  // namespace tf
