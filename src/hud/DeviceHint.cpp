/*
 * Keeps a text naming the keys of the device in use, and words the key lines shown under panel
 * buttons. NameDeviceKeys attaches the component, gives it a function from device to words and
 * writes once. From then on Update compares the last device, and the focus if asked to, with what
 * was last written and rewrites on a difference.
 */
#include "hud/DeviceHint.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tf {

Selectable* FocusedControl() {
  UiSystem* ui = Engine::exists() ? Engine::current().findSystem<UiSystem>() : nullptr;
  return ui ? ui->focusHeld() : nullptr;
}

void DeviceHint::refresh() {
  const InputDevice d = Input::lastDevice();
  Text* text = GetComponent<Text>();
  if (!text || !words) return;
  if (followsFocus) focusWritten_ = FocusedControl();
  const std::string now = words(d);
  // Written only on a change, so a resting screen stays at rest.
  if (text->text != now) text->text = now;
  written_ = d;
  any_ = true;
}

void DeviceHint::OnEnable() { refresh(); }

void DeviceHint::Update() {
  // any_ stays false until a write gets through, so a hint still lacking its Text or words tries
  // again on the next frame.
  if (!any_ || Input::lastDevice() != written_ ||
      (followsFocus && FocusedControl() != focusWritten_))
    refresh();
}

DeviceHint& NameDeviceKeys(GameObject& textObject, std::function<std::string(InputDevice)> words) {
  DeviceHint* hint = textObject.GetComponent<DeviceHint>();
  if (!hint) hint = &textObject.AddComponent<DeviceHint>();
  // A second call on the same object replaces the words of the hint already there.
  hint->words = std::move(words);
  hint->refresh();
  return *hint;
}

std::string PanelKeysLineFor(InputDevice device, const Selectable* focused, const Selectable* back,
                             const std::string& mainWords, const std::string& backWords) {
  // With the focus on the way back both arguments are equal, which gives the joined form.
  return PanelKeysLine(device, focused && focused == back ? backWords : mainWords, backWords);
}

std::string PanelKeysLine(InputDevice device, const std::string& confirmWords,
                          const std::string& backWords) {
  if (device == InputDevice::Touch) return "";
  // One key each: the line sits under the buttons, read at a glance.
  auto first = [device](InputAction a) { return ActionLabel(a, device, 1); };
  const std::string ok = first(InputAction::Confirm), back = first(InputAction::Back);
  if (confirmWords == backWords) return ok + " or " + back + "  " + confirmWords;
  return ok + "  " + confirmWords + "    \u00b7    " + back + "  " + backWords;
}

}  // namespace tf
