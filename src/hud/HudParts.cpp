/*
 * Four small behaviours driven by touches, keys and activation. The hold button passes each finger
 * on to CrossPlatformInput and remembers it until release, while the shortcut turns a key or
 * action into a press of its neighbouring Button. The other two start a coroutine in OnEnable that
 * ends by deactivating the object, so the next activation runs it afresh.
 */
#include "hud/HudParts.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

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
  // A finger turned away by pointerDown, or already let go by OnDisable, is not in the list, so
  // its release sends nothing.
  if (it == pointers_.end()) return;
  pointers_.erase(it);
  CrossPlatformInput::SetButtonUp(button, pointer);
}

void TouchHoldButton::OnDisable() {
  // Disabling may come before the fingers lift; without this the virtual button would stay held.
  for (int p : pointers_) CrossPlatformInput::SetButtonUp(button, p);
  pointers_.clear();
  Selectable::OnDisable();
}

void KeyShortcut::Update() {
  const bool down = action.empty() ? key != KeyCode::None && Input::GetKeyDown(key)
                                   : Input::GetActionDown(action);
  if (!down) return;
  if (Button* b = GetComponent<Button>(); b && b->isActiveAndEnabled()) b->Press();
}

void StartCountdownDisplay::OnEnable() { StartCoroutine("countdown", run()); }

Coroutine StartCountdownDisplay::run() {
  const char* steps[] = {"3", "2", "1"};
  for (const char* s : steps) {
    if (Text* t = label.get()) t->text = s;
    // With a lock of 2 seconds each digit stays about 0.67 s, "GO!" appears at 2 s and the panel
    // hides at 2.7 s.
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

}  // namespace tf
