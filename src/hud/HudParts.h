#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Selectable.h"

namespace tf {

class Button;
class Text;

/// An on-screen control that holds a named virtual button while a finger is on it. Every
/// finger holds it under its own source, so two fingers on one button release cleanly.
class TouchHoldButton : public Selectable {
 public:
  std::string button;  // "Accelerate", "Brake", "Reverse", "Left", "Right"

  void pointerDown(int pointer, Vec2 canvasPoint) override;
  void pointerUp(int pointer, Vec2 canvasPoint, bool inside) override;
  /// A control hidden while held (tutorial switches) lets go of its button.
  void OnDisable() override;
  bool holding() const { return !pointers_.empty(); }

 private:
  std::vector<int> pointers_;
};

/// Presses the Button on its object when a key goes down, while the button is shown: the
/// keyboard's way to the tapped controls (hop, stunts). Hidden with its button, it listens
/// to nothing, so a key never reaches a control the player cannot see.
class KeyShortcut : public Behaviour {
 public:
  KeyCode key = KeyCode::None;
  /// An action of the player's bindings; when set it stands in for key.
  std::string action;

  void Update() override;
};

/// Shows "3", "2", "1", "GO!" over the start countdown each time its panel opens, then
/// hides the panel. Runs on game time, like the countdown it illustrates.
class StartCountdownDisplay : public Behaviour {
 public:
  Ref<Text> label;
  float lockSeconds = 2.0f;  // the controls' lock after which "GO!" shows
  float goSeconds = 0.7f;

  void OnEnable() override;

 private:
  Coroutine run();
};

/// Hides its object a while after each activation (notices, hints, toasts).
class AutoHide : public Behaviour {
 public:
  float seconds = 2.0f;
  bool realTime = true;

  void OnEnable() override;

 private:
  Coroutine hideLater();
};

}  // namespace tf
