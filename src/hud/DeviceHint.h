#pragma once

#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/input/InputDevice.h"

namespace tf {

class Selectable;

/// Keeps the Text on its object naming the keys, pad buttons or on-screen buttons of the
/// device the player uses, rewritten when the player changes device.
class DeviceHint : public Behaviour {
 public:
  /// The hint's words for a device.
  std::function<std::string(InputDevice)> words;
  /// Also rewritten when the keys' focus moves (words that name what Enter does).
  bool followsFocus = false;

  /// Writes the words for the current device now.
  void refresh();
  void OnEnable() override;
  void Update() override;

 private:
  InputDevice written_ = InputDevice::None;
  const void* focusWritten_ = nullptr;
  bool any_ = false;
};

/// The control the keys' focus is on, or null (no UI, or no focus yet).
Selectable* FocusedControl();

/// Puts a DeviceHint with these words on the text's object and writes them.
DeviceHint& NameDeviceKeys(GameObject& textObject, std::function<std::string(InputDevice)> words);

/// The words of a panel's key line: "ENTER  restart    ·    ESC  menu" by keyboard,
/// "A  restart    ·    B  menu" by pad, nothing by touch. The same words on both join into
/// one: "ENTER or ESC  resume".
std::string PanelKeysLine(InputDevice device, const std::string& confirmWords,
                          const std::string& backWords);

/// A two-button panel's key line for where the focus is: Enter presses the focused control,
/// so with the focus on the way back it names that ("ENTER or ESC  no thanks").
std::string PanelKeysLineFor(InputDevice device, const Selectable* focused, const Selectable* back,
                             const std::string& mainWords, const std::string& backWords);

}  // namespace tf
