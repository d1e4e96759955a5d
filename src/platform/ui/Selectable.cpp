#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace tf {

void Selectable::Awake() {
  RegisterMessage("SetInteractable",
                  [this](const MessageArg& a) { setInteractable(ArgBool(a, true)); });
  refreshLook();
}

void Selectable::setInteractable(bool v) {
  interactable_ = v;
  bool wasHeld = pressCount_ > 0;
  if (!v) pressCount_ = 0;
  refreshLook();
  // Locking a held control lets go of it, as hiding it does.
  if (!v && wasHeld) onPointerUp.Invoke();
}

bool Selectable::isInteractableInHierarchy() const {
  if (!interactable_) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && !g->interactable) return false;
  }
  return true;
}

void Selectable::refreshLook() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (!interactable_) {
    g->tint = disabledColor;
  } else if (pressCount_ > 0) {
    g->tint = pressedColor;
  } else {
    g->tint = normalColor;
  }
}

void Selectable::OnDisable() {
  // A closed screen starts from its first control when it opens again.
  if (Engine::exists()) {
    if (auto* ui = Engine::current().findSystem<UiSystem>()) ui->forgetFocus(*this);
  }
  // A hidden control must not stay held (a virtual button would stick down).
  if (pressCount_ > 0) {
    pressCount_ = 0;
    refreshLook();
    onPointerUp.Invoke();
  }
}

void Selectable::pointerDown(int pointer, Vec2 canvasPoint) {
  if (!isInteractableInHierarchy()) return;
  ++pressCount_;
  refreshLook();
  onPointerDown.Invoke();
}

void Selectable::pointerUp(int pointer, Vec2 canvasPoint, bool inside) {
  if (pressCount_ <= 0) return;
  --pressCount_;
  refreshLook();
  onPointerUp.Invoke();
  if (inside && isInteractableInHierarchy()) onTap();
}

}  // namespace tf
