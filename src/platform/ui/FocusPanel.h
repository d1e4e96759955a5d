#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"

namespace tf {

class Button;
class GameObject;
class Selectable;

/// How the keys and pads treat a panel (any object of a UI tree: a screen, a card, a
/// dialog). The arrows, a pad's d-pad or stick move a focus between the controls a click
/// could reach; Enter, Space or pad A press the focused one; Escape or pad B take the
/// topmost panel's way back.
class FocusPanel : public Component {
 public:
  /// Takes the focus when the panel comes up; else the first control in reading order.
  Ref<Selectable> first;
  /// Pressed on Escape / pad B the way a click presses it (only where a click would land).
  Ref<Button> back;
  /// Run on Escape / pad B when no back button is set.
  SceneEvent onBack;
  /// While shown, the controls drawn before it take no focus, as under a full-screen dimmer.
  bool modal = false;

  bool hasBack() const;
};

namespace ui {
/// Declares a panel's first focus and way back, one line per panel; a null one is left as it
/// was, so a screen's helpers can each declare their part.
FocusPanel& DeclareFocus(GameObject& panel, Selectable* first, Button* back = nullptr);
}  // namespace ui

}  // namespace tf
