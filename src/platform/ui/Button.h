#pragma once

#include <functional>

#include "platform/ui/Selectable.h"

namespace tf {

/// A tappable button: a tap (down and up over it while interactable) plays the click sound
/// and raises onClick.
class Button : public Selectable {
 public:
  SceneEvent onClick;
  /// Sound for this button's taps; when empty the shared hook below plays.
  std::function<void()> clickSound;
  bool playClickSound = true;
  /// Shared click sound, set once by whoever owns audio.
  static std::function<void()>& clickSoundHook();

  /// Taps the button from code (as a tap would, if interactable).
  void Press();

  void Awake() override;

 protected:
  void onTap() override;
};

/// An on/off switch; a tap flips it. The checkmark object is shown while on.
class Toggle : public Selectable {
 public:
  Ref<GameObject> checkmark;
  SceneEvent onToggle;
  std::function<void(bool)> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Sets the state; notify raises onValueChanged and onToggle when it changes.
  void setIsOn(bool on, bool notify = true);

  void Awake() override;

 protected:
  void onTap() override { setIsOn(!isOn_); }

 private:
  bool isOn_ = false;
};

}  // namespace tf
