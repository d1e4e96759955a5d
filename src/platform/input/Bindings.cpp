/*
 * Maps riding and menu actions to keys and pad buttons, and turns those bindings into JSON text
 * and back. An action's index is its row in kDefaults, and the same number picks its entry in
 * actions() and in slots_, so these must stay in one order. A new Bindings starts from the table;
 * rebind then changes it one code at a time, while fromJson builds a separate object and hands it
 * over only once the whole text has passed. Both use shareGroup to decide which actions may not
 * hold the same code. The name functions at the end depend on the order of the KeyCode enum.
 */
#include "platform/input/Bindings.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace tf {

namespace {

using K = KeyCode;

constexpr K pad(int b) { return JoystickButtonKey(0, b); }

// One row of the default bindings. K::None fills an unused place and is dropped by the
// constructor, so it never reaches a slot.
struct Default {
  BindingAction action;
  std::array<K, 2> keys;
  std::array<K, 2> pads;
};

// Pad layout: 0 A, 1 B, 2 X, 3 Y, 4/5 shoulders, 6 back, 7 start, 8/9 sticks, 10-13 d-pad.
const Default kDefaults[] = {
    {{"Accelerate", "Throttle", false, "Accelerate"}, {K::UpArrow, K::W}, {pad(2), pad(10)}},
    {{"Brake", "Brake", false, "Brake"}, {K::DownArrow, K::S}, {pad(1), pad(11)}},
    {{"LeanBack", "Lean back", false, "Left"}, {K::LeftArrow, K::A}, {pad(4), pad(12)}},
    {{"LeanForward", "Lean forward", false, "Right"}, {K::RightArrow, K::D}, {pad(5), pad(13)}},
    {{"Reverse", "Reverse", false, "Reverse"}, {K::X, K::None}, {pad(0), K::None}},
    {{"Hop", "Hop", false, nullptr}, {K::Space, K::None}, {pad(8), K::None}},
    {{"ResetLevel", "Restart", false, "ResetLevel"}, {K::R, K::None}, {pad(6), K::None}},
    {{"ResetToCheckpoint", "Back to checkpoint", false, "ResetToCheckpoint"},
     {K::C, K::None},
     {pad(3), K::None}},
    {{"MenuUp", "Menu up", true, nullptr}, {K::UpArrow, K::None}, {pad(10), K::None}},
    {{"MenuDown", "Menu down", true, nullptr}, {K::DownArrow, K::None}, {pad(11), K::None}},
    {{"MenuLeft", "Menu left", true, nullptr}, {K::LeftArrow, K::None}, {pad(12), K::None}},
    {{"MenuRight", "Menu right", true, nullptr}, {K::RightArrow, K::None}, {pad(13), K::None}},
    {{"Confirm", "Confirm", true, nullptr}, {K::Return, K::None}, {pad(0), K::None}},
    {{"Back", "Back", true, nullptr}, {K::Escape, K::None}, {pad(1), K::None}},
};
// Row of "Back" in kDefaults, counted from 0. It must change whenever a row is added, removed or
// moved ahead of Back, or shareGroup and rebind would protect another action.
constexpr int kBack = 13;

// Stored names, in the order of KeyCode up to the first pad's buttons.
const char* const kNames[] = {"",           "Backspace",   "Tab",
                              "Return",     "Escape",      "Space",
                              "Delete",     "Alpha0",      "Alpha1",
                              "Alpha2",     "Alpha3",      "Alpha4",
                              "Alpha5",     "Alpha6",      "Alpha7",
                              "Alpha8",     "Alpha9",      "A",
                              "B",          "C",           "D",
                              "E",          "F",           "G",
                              "H",          "I",           "J",
                              "K",          "L",           "M",
                              "N",          "O",           "P",
                              "Q",          "R",           "S",
                              "T",          "U",           "V",
                              "W",          "X",           "Y",
                              "Z",          "UpArrow",     "DownArrow",
                              "RightArrow", "LeftArrow",   "LeftShift",
                              "RightShift", "LeftControl", "RightControl",
                              "LeftAlt",    "RightAlt",    "F1",
                              "F2",         "F3",          "F4",
                              "F5",         "F6",          "F7",
                              "F8",         "F9",          "F10",
                              "F11",        "F12",         "Mouse0",
                              "Mouse1",     "Mouse2",      "PadA",
                              "PadB",       "PadX",        "PadY",
                              "PadLB",      "PadRB",       "PadBack",
                              "PadStart",   "PadLStick",   "PadRStick",
                              "PadUp",      "PadDown",     "PadLeft",
                              "PadRight"};
// Checks the count only. Names in the wrong order still compile, so a new key must be placed here
// exactly where it stands in the enum.
static_assert(std::size(kNames) == static_cast<std::size_t>(KeyCode::Joystick1Button0));

// Indexed by the distance from JoystickButton0, so the order must follow the button numbers.
const char* const kPadLabels[kJoystickButtonCount] = {"Pad A",
                                                      "Pad B",
                                                      "Pad X",
                                                      "Pad Y",
                                                      "Pad LB",
                                                      "Pad RB",
                                                      "Pad Back",
                                                      "Pad Start",
                                                      "Left stick press",
                                                      "Right stick press",
                                                      "D-pad up",
                                                      "D-pad down",
                                                      "D-pad left",
                                                      "D-pad right"};

// Keys and buttons do one thing per group. Back's keys also pause the ride, so they are
// kept from the riding actions too; its pad button has always been the ride's brake as well.
bool shareGroup(int a, int b, bool pad) {
  const auto& all = Bindings::actions();
  // UpArrow can serve both Accelerate and MenuUp, whose groups differ. Escape cannot also serve
  // Hop, since it is a key of Back. Pad button 1 can serve both Brake and Back, because the
  // exception for Back covers keys only.
  return (!pad && (a == kBack || b == kBack)) ||
         all[static_cast<std::size_t>(a)].menu == all[static_cast<std::size_t>(b)].menu;
}

// Lives as long as the program, so keys() and pads() can return a reference to it for an unknown
// id.
const std::vector<KeyCode> kNone;

}  // namespace

const std::vector<BindingAction>& Bindings::actions() {
  // Built on the first call and never changed after, so references to it and its entries stay
  // valid.
  static const std::vector<BindingAction> all = [] {
    std::vector<BindingAction> v;
    for (const Default& d : kDefaults) v.push_back(d.action);
    return v;
  }();
  return all;
}

int Bindings::actionIndex(std::string_view id) {
  const auto& all = actions();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (id == all[i].id) return static_cast<int>(i);
  }
  return -1;
}

// Adds one slot per table row, in table order, which is what lets actionIndex() index slots_.
Bindings::Bindings() {
  for (const Default& d : kDefaults) {
    Slot s;
    for (K k : d.keys) {
      if (k != K::None) s.keys.push_back(k);
    }
    for (K k : d.pads) {
      if (k != K::None) s.pads.push_back(k);
    }
    slots_.push_back(std::move(s));
  }
}

const std::vector<KeyCode>& Bindings::keys(std::string_view id) const {
  const int i = actionIndex(id);
  // The reference points into slots_, so a later rebind shows through it; use codes() for a copy.
  return i < 0 ? kNone : slots_[static_cast<std::size_t>(i)].keys;
}

const std::vector<KeyCode>& Bindings::pads(std::string_view id) const {
  const int i = actionIndex(id);
  return i < 0 ? kNone : slots_[static_cast<std::size_t>(i)].pads;
}

std::vector<KeyCode> Bindings::codes(std::string_view id) const {
  std::vector<KeyCode> out = keys(id);
  const auto& p = pads(id);
  out.insert(out.end(), p.begin(), p.end());
  return out;
}

int Bindings::actionOf(KeyCode k, bool menu) const {
  const auto& all = actions();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // The flag alone decides here, without the exception for Back. By default UpArrow gives 0
    // (Accelerate) for riding and 8 (MenuUp) for the menu, while Escape gives -1 for riding.
    if (all[i].menu != menu) continue;
    const Slot& s = slots_[i];
    if (std::find(s.keys.begin(), s.keys.end(), k) != s.keys.end() ||
        std::find(s.pads.begin(), s.pads.end(), k) != s.pads.end())
      return static_cast<int>(i);
  }
  return -1;
}

Bindings::Change Bindings::rebind(std::string_view id, KeyCode k) {
  Change c;
  const int a = actionIndex(id);
  if (a < 0) {
    c.message = "There is no action " + std::string(id);
    return c;
  }
  // All refusals return before any slot is touched, so a change with done false leaves the
  // bindings as they were.
  if (!IsBindableKey(k)) {
    c.message = KeyCodeLabel(k) + " cannot be bound";
    return c;
  }
  const auto& all = actions();
  const bool isPad = IsPadButton(k);
  // Picks the list of the same kind as k, so binding a key never disturbs pad buttons, and the
  // reverse.
  auto list = [&](int i) -> std::vector<KeyCode>& {
    Slot& s = slots_[static_cast<std::size_t>(i)];
    return isPad ? s.pads : s.keys;
  };
  const std::string label = all[static_cast<std::size_t>(a)].label;
  int other = -1;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (i == a || !shareGroup(a, i, isPad)) continue;
    const auto& l = list(i);
    // Codes are unique within a group, so there is normally one holder at most. A key meant for
    // Back is checked against both groups and may meet two, but that case is refused just below,
    // so it does not matter which one is kept.
    if (std::find(l.begin(), l.end(), k) != l.end()) other = i;
  }
  // Refuses a clash in both directions: taking a code from Back, and Back taking one from another
  // action. Back can still be given a free code.
  if (other >= 0 && (other == kBack || a == kBack)) {
    c.message = KeyCodeLabel(k) + " is taken by " + all[static_cast<std::size_t>(other)].label +
                ": pick another";
    return c;
  }
  std::vector<KeyCode>& mine = list(a);
  // Read before the lists change, as this is the code the other action receives.
  const KeyCode former = mine.empty() ? KeyCode::None : mine.front();
  if (other >= 0) {
    std::vector<KeyCode>& theirs = list(other);
    const bool giveFormer = former != KeyCode::None && former != k &&
                            std::find(theirs.begin(), theirs.end(), former) == theirs.end();
    for (KeyCode& x : theirs) {
      // Replaced in place, so the other action keeps its order. Binding Hop to W by default turns
      // Accelerate's UpArrow, W into UpArrow, Space, and Hop is left with W.
      if (x == k) x = giveFormer ? former : KeyCode::None;
    }
    // With nothing to give in return, k was overwritten with None; removing it here keeps slots
    // free of None.
    std::erase(theirs, KeyCode::None);
    const std::string theirLabel = all[static_cast<std::size_t>(other)].label;
    c.message =
        KeyCodeLabel(k) + " moved from " + theirLabel + " to " + label + "; " + theirLabel +
        (giveFormer ? " took " + KeyCodeLabel(former)
                    : std::string(" has no ") + (isPad ? "button" : "key") + " of that kind now");
    c.swappedWith = other;
  } else {
    c.message = label + ": " + KeyCodeLabel(k);
  }
  // Drops a second code as well: binding Accelerate to T replaces both UpArrow and W, and W
  // becomes free.
  mine.assign(1, k);
  c.done = true;
  return c;
}

std::string Bindings::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  const auto& all = actions();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    nlohmann::json keysJ = nlohmann::json::array(), padsJ = nlohmann::json::array();
    for (KeyCode k : slots_[i].keys) keysJ.push_back(KeyCodeName(k));
    for (KeyCode k : slots_[i].pads) padsJ.push_back(KeyCodeName(k));
    // Both lists are written even when empty, so an action left without keys reads back as empty
    // instead of regaining its defaults.
    j[all[i].id] = {{"keys", keysJ}, {"pads", padsJ}};
  }
  return j.dump();
}

std::optional<Bindings> Bindings::fromJson(std::string_view text, std::string& why) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested next.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "it is not a JSON object";
    return std::nullopt;
  }
  // Starts from the defaults, which is how omitted actions keep theirs.
  Bindings b;
  for (const auto& [id, v] : j.items()) {
    const int a = actionIndex(id);
    if (a < 0) {
      why = "\"" + id + "\" is no action";
      return std::nullopt;
    }
    if (!v.is_object()) {
      why = "the bindings of " + id + " are not an object";
      return std::nullopt;
    }
    Slot& s = b.slots_[static_cast<std::size_t>(a)];
    for (const char* kind : {"keys", "pads"}) {
      // A missing list also keeps its defaults, so an action may name its keys alone.
      if (!v.contains(kind)) continue;
      const auto& l = v[kind];
      if (!l.is_array() || l.size() > kMaxPerKind) {
        why = std::string("the ") + kind + " of " + id + " are not a list of at most 2 names";
        return std::nullopt;
      }
      const bool padKind = std::string_view(kind) == "pads";
      std::vector<KeyCode>& out = padKind ? s.pads : s.keys;
      // Empties the defaults first; the list then holds just the names read so far, which the
      // duplicate test below relies on.
      out.clear();
      for (const auto& n : l) {
        const std::optional<KeyCode> k =
            n.is_string() ? KeyCodeFromName(n.get<std::string>()) : std::nullopt;
        // The test for a missing value must come first, since the others read *k. "Mouse0" is a
        // known name but is refused as not bindable, and a pad name under "keys" is refused by
        // kind.
        if (!k || !IsBindableKey(*k) || IsPadButton(*k) != padKind ||
            std::find(out.begin(), out.end(), *k) != out.end()) {
          why = std::string("the ") + kind + " of " + id + " hold " + n.dump() +
                ", which is not a distinct " + (padKind ? "pad button" : "key");
          return std::nullopt;
        }
        out.push_back(*k);
      }
    }
  }
  // A hand edit may have given one key two jobs: that is refused as a whole too.
  const auto& all = actions();
  // Runs after all entries are read, so a text that swaps two keys passes whatever its order. Kept
  // defaults count too: giving Hop the key R while leaving out ResetLevel is refused, because
  // ResetLevel still holds R.
  for (std::size_t a = 0; a < b.slots_.size(); ++a) {
    for (KeyCode k : b.codes(all[a].id)) {
      // Starting after a compares each pair of actions once.
      for (std::size_t o = a + 1; o < b.slots_.size(); ++o) {
        if (!shareGroup(static_cast<int>(a), static_cast<int>(o), IsPadButton(k))) continue;
        const auto c = b.codes(all[o].id);
        if (std::find(c.begin(), c.end(), k) != c.end()) {
          why = KeyCodeName(k) + " is bound to both " + all[a].id + " and " + all[o].id;
          return std::nullopt;
        }
      }
    }
  }
  return b;
}

bool IsPadButton(KeyCode k) {
  const int i = static_cast<int>(k), base = static_cast<int>(KeyCode::JoystickButton0);
  return i >= base && i < base + kJoystickButtonCount;
}

bool IsBindableKey(KeyCode k) {
  if (IsPadButton(k)) return true;
  // Relies on the enum placing all keyboard keys between None and Mouse0; a key added after Mouse0
  // would be refused. Pad buttons also lie beyond Mouse0, which is why they are accepted first.
  return k != KeyCode::None && k < KeyCode::Mouse0;
}

std::string KeyCodeName(KeyCode k) {
  const auto i = static_cast<std::size_t>(k);
  // Codes past the end of the table have no stored name and give an empty string.
  return i < std::size(kNames) ? kNames[i] : std::string();
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Starts at 1 because entry 0 is the empty name of None. The position in the table is the enum
  // value, and case must match.
  for (std::size_t i = 1; i < std::size(kNames); ++i) {
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

std::string KeyCodeLabel(KeyCode k) {
  if (IsPadButton(k))
    return kPadLabels[static_cast<int>(k) - static_cast<int>(KeyCode::JoystickButton0)];
  switch (k) {
    case KeyCode::UpArrow:
      return "Up";
    case KeyCode::DownArrow:
      return "Down";
    case KeyCode::LeftArrow:
      return "Left";
    case KeyCode::RightArrow:
      return "Right";
    case KeyCode::Return:
      return "Enter";
    default:
      break;
  }
  std::string n = KeyCodeName(k);
  // Digit keys show the digit alone: "Alpha7" has six characters and becomes "7".
  if (n.size() == 6 && n.rfind("Alpha", 0) == 0) return n.substr(5);
  // The dash stands for None and for codes without a stored name.
  return n.empty() ? "-" : n;
}

}  // namespace tf
