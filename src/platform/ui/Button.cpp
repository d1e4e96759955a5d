/*
 * Turns taps and "Press" messages into a click sound and an event, and keeps a switch's checkmark
 * in step with its state.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace tf {

std::function<void()>& Button::clickSoundHook() {
  static std::function<void()> hook;
  return hook;
}

void Button::Awake() {
  Selectable::Awake();
  RegisterMessage("Press", [this](const MessageArg&) { Press(); });
}

void Button::Press() {
  if (isActiveAndEnabled() && isInteractableInHierarchy()) onTap();
}

void Button::onTap() {
  if (playClickSound) {
    if (clickSound) {
      clickSound();
    } else if (auto& hook = clickSoundHook()) {
      hook();
    }
  }
  onClick.Invoke();
}

void Toggle::Awake() {
  Selectable::Awake();
  if (auto* c = checkmark.get()) c->SetActive(isOn_);
}

void Toggle::setIsOn(bool on, bool notify) {
  // Compared before isOn_ is overwritten. Setting the same state again still refreshes the
  // checkmark, but raises nothing.
  bool changed = on != isOn_;
  isOn_ = on;
  if (auto* c = checkmark.get()) c->SetActive(on);
  if (changed && notify) {
    if (onValueChanged) onValueChanged(on);
    onToggle.Invoke();
  }
}

}  // namespace tf
