#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"

namespace tf {

/// One thing the player does with a key or a pad button.
struct BindingAction {
  const char* id;           // stored name; a script's `press` may name it
  const char* label;        // what the controls panel shows
  bool menu;                // a menu action (riding and menu actions may share keys)
  const char* virtualName;  // the virtual button it holds while riding, or null
};

/// Which keys and pad buttons do each riding and menu action. Every action holds up to two
/// keys and up to two pad buttons (any pad's). Within riding and within the menu a key or a
/// button does one thing; the menu's "Back" also pauses the ride, so its keys are its own in
/// both (its pad button is the ride's brake).
class Bindings {
 public:
  static constexpr std::size_t kMaxPerKind = 2;

  static const std::vector<BindingAction>& actions();
  /// -1 for a name that is no action.
  static int actionIndex(std::string_view id);

  /// The game's own bindings.
  Bindings();

  const std::vector<KeyCode>& keys(std::string_view id) const;
  const std::vector<KeyCode>& pads(std::string_view id) const;
  /// Keys and pad buttons of the action, keys first.
  std::vector<KeyCode> codes(std::string_view id) const;
  /// The action of that group that k does, or -1.
  int actionOf(KeyCode k, bool menu) const;

  /// What a rebind did: refused (and why), or done, naming the action that gave the code up.
  struct Change {
    bool done = false;
    std::string message;
    int swappedWith = -1;
  };
  /// Makes k (a key or a pad button) the only one of its kind for the action. When another
  /// action of the same group had k, the two swap: that action takes this one's former first
  /// code of the kind. Back's own keys and buttons are never swapped away nor taken over.
  Change rebind(std::string_view id, KeyCode k);

  std::string toJson() const;
  /// Reads toJson()'s text; actions it leaves out keep their defaults. Any other fault
  /// refuses the whole text and says why.
  static std::optional<Bindings> fromJson(std::string_view text, std::string& why);

  bool operator==(const Bindings&) const = default;

 private:
  struct Slot {
    std::vector<KeyCode> keys, pads;
    bool operator==(const Slot&) const = default;
  };
  std::vector<Slot> slots_;
};

/// A key or button that may be bound: a keyboard key or any pad's button, not the mouse.
bool IsBindableKey(KeyCode k);
bool IsPadButton(KeyCode k);
/// The stored name of a key ("UpArrow", "W", "PadA"...); "" for None.
std::string KeyCodeName(KeyCode k);
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
/// The name a player reads ("Up", "W", "Pad A", "D-pad up"...).
std::string KeyCodeLabel(KeyCode k);

}  // namespace tf
