#pragma once

#include <string>

#include "platform/input/Bindings.h"

namespace tf {

class InputSystem;

/// The player's bindings from the "Bindings" preference; a missing value is the defaults, a
/// damaged one too (said once in the log).
Bindings LoadBindings();
/// Stores the bindings and puts them to work in the current input system at once.
void StoreBindings(const Bindings& b);
/// Start-up: the stored bindings into the input system.
void ApplyStoredBindings(InputSystem& input);

/// The controls panel's editing: the row waiting for a key or a pad button, and what the last
/// change said. A press on the frame a row began waiting is the press that chose the row (a
/// pad's confirm button) and does not bind.
class ControlsEditor {
 public:
  int capturing = -1;  // action index, -1 when no row waits
  std::string notice;

  /// Row `action` waits; the row already waiting keeps waiting as it was.
  void capture(int action, int frame);
  void cancel();
  /// A key or button went down at frame: true when it answered the waiting row (bound, or
  /// refused with the reason in notice).
  bool press(Bindings& b, KeyCode k, int frame);

 private:
  int armedFrame_ = -1;
};

}  // namespace tf
