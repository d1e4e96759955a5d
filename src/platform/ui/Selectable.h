#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"

namespace tf {

class Graphic;

/// Base of the touchable widgets: an interactable flag, a normal/pressed/disabled look on its
/// target graphic, and pointer down/up events. A held on-screen control (a virtual button)
/// listens to onPointerDown/onPointerUp; a finger sliding off the widget counts as up.
class Selectable : public Behaviour {
 public:
  /// The graphic whose tint shows the state; the Graphic on this object when unset.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
  /// Drawn scale while pressed (about the pivot; does not touch the Transform).
  float pressedScale = 0.94f;

  SceneEvent onPointerDown;
  SceneEvent onPointerUp;

  bool interactable() const { return interactable_; }
  void setInteractable(bool v);
  /// Held by at least one pointer.
  bool isPressed() const { return pressCount_ > 0; }
  /// Interactable here and in every canvas group above.
  bool isInteractableInHierarchy() const;
  /// Scale the UI draws this element at (pressed look).
  float visualScale() const { return isPressed() ? pressedScale : 1.0f; }

  void Awake() override;
  void OnDisable() override;

  // Called by the UI system; canvas points are in canvas units.
  virtual void pointerDown(int pointer, Vec2 canvasPoint);
  /// `inside`: released over this widget (a tap), else cancelled or slid off.
  virtual void pointerUp(int pointer, Vec2 canvasPoint, bool inside);
  virtual void pointerDrag(int pointer, Vec2 canvasPoint, Vec2 canvasDelta) {}
  /// Whether this widget keeps a pointer while it moves (sliders); others lose it to a
  /// scroll view once the finger travels.
  virtual bool capturesDrag() const { return false; }

 protected:
  virtual void onTap() {}
  void refreshLook();

 private:
  bool interactable_ = true;
  int pressCount_ = 0;
};

}  // namespace tf
