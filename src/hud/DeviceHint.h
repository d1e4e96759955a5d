#pragma once

#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/input/InputDevice.h"

namespace tf {

/// Keeps the Text on its object naming the keys, pad buttons or on-screen buttons of the
/// device the player uses, rewritten when the player changes device.
class DeviceHint : public Behaviour {
 public:
  /// The hint's words for a device.
  std::function<std::string(InputDevice)> words;

  /// Writes the words for the current device now.
  void refresh();
  void OnEnable() override;
  void Update() override;

 private:
  InputDevice written_ = InputDevice::None;
  bool any_ = false;
};

/// Puts a DeviceHint with these words on the text's object and writes them.
DeviceHint& NameDeviceKeys(GameObject& textObject, std::function<std::string(InputDevice)> words);

/// The words of a panel's key line: "ENTER  restart    ·    ESC  menu" by keyboard,
/// "A  restart    ·    B  menu" by pad, nothing by touch. The same words on both join into
/// one: "ENTER or ESC  resume".
std::string PanelKeysLine(InputDevice device, const std::string& confirmWords,
                          const std::string& backWords);

}  // namespace tf
