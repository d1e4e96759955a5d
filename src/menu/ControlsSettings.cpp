/*
 * Loads, stores and edits the key bindings. Loading falls back to the defaults, and storing also
 * updates the running input system. The editor arms a row with capture, and a later press rebinds
 * it in the caller's Bindings; saving them is left to the caller.
 */
#include "menu/ControlsSettings.h"

#include "data/PreferenceKeys.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace tf {

Bindings LoadBindings() {
  const std::string text = PreferenceKeys::getString(PreferenceKeys::Bindings);
  if (text.empty()) return Bindings();
  std::string why;
  if (std::optional<Bindings> b = Bindings::fromJson(text, why)) return *b;
  Log::warnOnce("bindings.damaged", "Bindings: the stored key bindings cannot be read (" + why +
                                        "); the defaults ride");
  return Bindings();
}

void StoreBindings(const Bindings& b) {
  // The defaults are stored as no value, so a later game's new defaults reach the player.
  PreferenceKeys::setString(PreferenceKeys::Bindings, b == Bindings() ? "" : b.toJson());
  if (InputSystem* in = Input::system()) in->setBindings(b);
}

void ApplyStoredBindings(InputSystem& input) { input.setBindings(LoadBindings()); }

void ControlsEditor::capture(int action, int frame) {
  if (action < 0 || action >= static_cast<int>(Bindings::actions().size())) return;
  // Arming the row again would move armedFrame_ forward and drop a press made on that frame.
  if (action == capturing) return;
  capturing = action;
  armedFrame_ = frame;
  notice = std::string(Bindings::actions()[static_cast<std::size_t>(action)].label) +
           ": press a key or a pad button";
}

void ControlsEditor::cancel() {
  capturing = -1;
  armedFrame_ = -1;
}

bool ControlsEditor::press(Bindings& b, KeyCode k, int frame) {
  // A row armed at frame 100 ignores presses of frame 100 and takes them from 101 on. False leaves
  // the bindings and the notice untouched.
  if (capturing < 0 || frame <= armedFrame_ || !IsBindableKey(k)) return false;
  const Bindings::Change c =
      b.rebind(Bindings::actions()[static_cast<std::size_t>(capturing)].id, k);
  notice = c.message;
  // A refused key leaves the row waiting for another.
  if (c.done) cancel();
  return true;
}

}  // namespace tf
