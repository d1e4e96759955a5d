/*
 * Offers a UI element to the input system as a named touch zone while the component is enabled.
 * The zone calls back into hits() to test a point, and zone_ holds its handle, with 0 meaning not
 * registered.
 */
#include "platform/ui/TouchButton.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace tf {

void TouchButton::setButtonName(std::string name) {
  buttonName_ = std::move(name);
  // The zone carries its own name, so a registered one is removed and added again.
  if (zone_) {
    OnDisable();
    OnEnable();
  }
}

bool TouchButton::hits(float x, float y) const {
  if (!isActiveAndEnabled()) return false;
  if (auto* sel = gameObject().GetComponent<Selectable>(); sel && !sel->isInteractableInHierarchy())
    return false;
  UiSystem& ui = Engine::current().system<UiSystem>();
  // The y axis is flipped for the UI: 100 on a screen 720 high becomes 620.
  auto hit = ui.raycast({x, ui.screenSize().y - y});
  if (!hit) return false;
  const Transform& mine = transform();
  const Transform& got = hit->graphic->transform();
  // A hit on a child, such as a label, counts; a hit on an unrelated graphic does not.
  return &got == &mine || got.IsChildOf(mine);
}

void TouchButton::OnEnable() {
  if (buttonName_.empty() || zone_) return;
  InputSystem* in = Input::system();
  if (!in) return;
  TouchZone z;
  z.button = buttonName_;
  // The callback captures this, so the zone must be removed before the component goes away.
  z.contains = [this](float x, float y) { return hits(x, y); };
  zone_ = in->addTouchZone(std::move(z));
}

void TouchButton::OnDisable() {
  if (!zone_) return;
  if (InputSystem* in = Engine::current().findSystem<InputSystem>()) in->removeTouchZone(zone_);
  zone_ = 0;
}

}  // namespace tf
