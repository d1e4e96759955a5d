#include "hud/HudParts.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tf {

void TouchHoldButton::pointerDown(int pointer, Vec2 canvasPoint) {
  Selectable::pointerDown(pointer, canvasPoint);
  if (!isInteractableInHierarchy()) return;
  if (std::find(pointers_.begin(), pointers_.end(), pointer) == pointers_.end())
    pointers_.push_back(pointer);
  CrossPlatformInput::SetButtonDown(button, pointer);
}

void TouchHoldButton::pointerUp(int pointer, Vec2 canvasPoint, bool inside) {
  Selectable::pointerUp(pointer, canvasPoint, inside);
  auto it = std::find(pointers_.begin(), pointers_.end(), pointer);
  if (it == pointers_.end()) return;
  pointers_.erase(it);
  CrossPlatformInput::SetButtonUp(button, pointer);
}

void TouchHoldButton::OnDisable() {
  for (int p : pointers_) CrossPlatformInput::SetButtonUp(button, p);
  pointers_.clear();
  Selectable::OnDisable();
}

void KeyShortcut::Update() {
  if (key == KeyCode::None || !Input::GetKeyDown(key)) return;
  if (Button* b = GetComponent<Button>(); b && b->isActiveAndEnabled()) b->Press();
}

void StartCountdownDisplay::OnEnable() { StartCoroutine("countdown", run()); }

Coroutine StartCountdownDisplay::run() {
  const char* steps[] = {"3", "2", "1"};
  for (const char* s : steps) {
    if (Text* t = label.get()) t->text = s;
    co_await WaitSeconds(lockSeconds / 3.0f);
  }
  if (Text* t = label.get()) t->text = "GO!";
  co_await WaitSeconds(goSeconds);
  gameObject().SetActive(false);
}

void AutoHide::OnEnable() { StartCoroutine("hide", hideLater()); }

Coroutine AutoHide::hideLater() {
  if (realTime) {
    co_await WaitRealSeconds(seconds);
  } else {
    co_await WaitSeconds(seconds);
  }
  gameObject().SetActive(false);
}

namespace {

// Whether a click at the button's centre would reach it.
bool Clickable(Button& b) {
  if (!b.isActiveAndEnabled() || !b.isInteractableInHierarchy()) return false;
  auto* rect = b.GetComponent<RectTransform>();
  Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return false;
  Vec2 c[4];
  rect->canvasCorners(c);
  const Vec2 centre = canvas->canvasToScreen((c[0] + c[2]) * 0.5f);
  const auto hit = Engine::current().system<UiSystem>().raycast(centre);
  return hit && hit->selectable == &b;
}

}  // namespace

void PanelKeys::Update() {
  const bool submit =
      Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::JoystickButton0);
  const bool cancel =
      Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickButton1);
  if (!submit && !cancel) return;
  for (const Panel& p : panels) {
    if (!p.panel || !p.panel->activeInHierarchy()) continue;
    // Pressing may open the next panel of the list: it answers the next press, not this one.
    Button* b = (submit ? p.submit : p.cancel).get();
    if (cancel) Input::UseBack();  // the screen's own way back answers, not the exit question
    if (b && Clickable(*b)) b->Press();
    return;
  }
}

}  // namespace tf
