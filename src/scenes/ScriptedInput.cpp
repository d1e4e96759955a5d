/*
 * Turns JSON script text into a checked, ordered list of input events. Load reads the file and
 * passes its text to Parse, which tests size and nesting before the JSON library sees it, then has
 * readEvent fill one ScriptedEvent per entry. The helpers report failure by returning false with a
 * reason in `why`; callers put the field, event and file in front of it. The first bad event
 * rejects the whole script, so a caller gets either a full list or none.
 */
#include "scenes/ScriptedInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/input/Bindings.h"
#include "platform/input/SdlInput.h"

namespace tf {
namespace {

// All three limits are inclusive: the checks use >, so a script of exactly 200000 events or 16
// levels still passes.
constexpr std::size_t kMaxScriptBytes = 8u * 1024u * 1024u;
constexpr std::size_t kMaxScriptEvents = 200000;
constexpr int kMaxScriptNesting = 16;

// How deep lists and objects nest, outside strings; a script needs three or four levels, and
// a deeper one would only cost stack further on.
int nestingOf(const std::string& text) {
  // Counts openers still unclosed and keeps the peak. {"events":[{"hold":["Left"]}]} climbs 1, 2,
  // 3, 4 and returns 4.
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string and a bracket after it is still
      // taken as text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      // Mismatched closers are not judged here; the JSON parser rejects them later.
      --depth;
    }
  }
  return deepest;
}

constexpr std::array<const char*, 7> kButtons = {
    "Accelerate", "Brake", "Reverse", "Left", "Right", "ResetLevel", "ResetToCheckpoint"};
constexpr std::array<const char*, 11> kCalls = {
    "BikeBunnyHop",        "StuntStart",   "StuntStart_2",  "StuntStart_3",
    "PauseButton",         "ResumeButton", "RestartButton", "LoadMainMenu",
    "LoadNextLevelButton", "RewardShow",   "Discleinfo"};

// An absent field counts as success and leaves `out` as it was, which makes the list optional.
// Names are appended in file order, duplicates included.
bool readNames(const nlohmann::json& ev, const char* field, std::vector<std::string>& out,
               std::string& why) {
  if (!ev.contains(field)) return true;
  const auto& v = ev[field];
  if (!v.is_array()) {
    why = "must be a list of button names";
    return false;
  }
  for (const auto& n : v) {
    // The type test has to come first, since get<std::string>() throws on a value that is not a
    // string.
    if (!n.is_string() || !IsVirtualButtonName(n.get<std::string>())) {
      why = "names an unknown button: " + n.dump();
      return false;
    }
    out.push_back(n.get<std::string>());
  }
  return true;
}

// A script's place: where to click, tap or which key; returns false with why.
bool readPlace(const nlohmann::json& v, const char* field, ScriptedEvent& e, std::string& why) {
  if (v.is_string() && !v.get<std::string>().empty()) {
    e.control = v.get<std::string>();
    return true;
  }
  // Accepts [0, 0] but not 100000 in either coordinate. The range is tested as double, before the
  // narrowing to float; a pair that fails falls through to the shared message below.
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    double x = v[0].get<double>(), y = v[1].get<double>();
    if (std::isfinite(x) && std::isfinite(y) && x >= 0 && y >= 0 && x < 1e5 && y < 1e5) {
      e.atPoint = true;
      e.x = static_cast<float>(x);
      e.y = static_cast<float>(y);
      return true;
    }
  }
  why = std::string("field \"") + field + "\" must be [x, y] window pixels or a control's name";
  return false;
}

bool readEvent(const nlohmann::json& ev, int firstStart, ScriptedEvent& e, std::string& why) {
  // Unknown fields are an error, so a misspelt "realease" is reported instead of being silently
  // dropped.
  for (const auto& [k, v] : ev.items()) {
    if (k != "t" && k != "start" && k != "hold" && k != "release" && k != "call" && k != "key" &&
        k != "click" && k != "tap" && k != "press") {
      why = "unknown field \"" + k + "\"";
      return false;
    }
  }
  // contains() guards each lookup because operator[] on a const json object must not be given a
  // missing key.
  if (!ev.contains("t") || !ev["t"].is_number() || !std::isfinite(ev["t"].get<double>()) ||
      ev["t"].get<double>() < 0) {
    why = "field \"t\" must be a number of seconds >= 0";
    return false;
  }
  e.t = ev["t"].get<double>();
  e.start = firstStart;
  if (ev.contains("start")) {
    const auto& s = ev["start"];
    // Only JSON integers pass, so 2.0 is refused. The range is checked as long long before the
    // cast to int.
    if (!s.is_number_integer() || s.get<long long>() < firstStart || s.get<long long>() > 100000) {
      why = firstStart == 0 ? "field \"start\" must be 0 (the menu) or a level start number from 1"
                            : "field \"start\" must be a level start number from 1";
      return false;
    }
    e.start = static_cast<int>(s.get<long long>());
  }
  // Each contains() adds 0 or 1. The event has a single pointer, place and holdSeconds, so two of
  // these fields would compete for them.
  int pointers = ev.contains("click") + ev.contains("tap") + ev.contains("press");
  if (pointers > 1) {
    why = "one event clicks, taps or presses, not several";
    return false;
  }
  // "hold" has two meanings, chosen by its JSON type. {"tap":[10,20],"hold":0.5} sets holdSeconds
  // to 0.5, while "hold":["Left"] fills the button list and leaves holdSeconds at 0. A number
  // beside "click" is refused.
  if (ev.contains("hold") && ev["hold"].is_number()) {
    // A number is how long the tap or press lasts; a list names virtual buttons.
    double h = ev["hold"].get<double>();
    if (!ev.contains("tap") && !ev.contains("press")) {
      why = "field \"hold\" as seconds needs \"tap\" or \"press\"";
      return false;
    }
    if (!std::isfinite(h) || h < 0 || h > 3600) {
      why = "field \"hold\" must be seconds from 0 to 3600";
      return false;
    }
    e.holdSeconds = h;
  } else if (!readNames(ev, "hold", e.hold, why)) {
    why = "field \"hold\" " + why;
    return false;
  }
  if (!readNames(ev, "release", e.release, why)) {
    why = "field \"release\" " + why;
    return false;
  }
  if (ev.contains("call")) {
    if (!ev["call"].is_string() || !IsCallableOperation(ev["call"].get<std::string>())) {
      why = "field \"call\" names no button operation: " + ev["call"].dump();
      return false;
    }
    e.call = ev["call"].get<std::string>();
  }
  for (const char* field : {"key", "press"}) {
    if (!ev.contains(field)) continue;
    const auto& v = ev[field];
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 32) {
      why = std::string("field \"") + field + "\" must be a key name";
      return false;
    }
    // An action of the bindings presses the key (or pad button) bound to it when it acts.
    const std::string& name = v.get<std::string>();
    const std::optional<KeyCode> pad = KeyCodeFromName(name);
    // Any one of the three lookups is enough: a bindings action, a pad button or a key SDL input
    // knows. A name KeyCodeFromName resolves to something other than a pad button must still pass
    // one of the other two.
    if (Bindings::actionIndex(name) < 0 && !(pad && IsPadButton(*pad)) &&
        SdlInput::keyFromName(name.c_str()) == 0) {
      why = std::string("field \"") + field +
            "\" names no key, pad button or action the game knows: \"" + name + "\"";
      return false;
    }
    (std::string_view(field) == "key" ? e.key : e.press) = v.get<std::string>();
  }
  if (ev.contains("click")) {
    e.pointer = ScriptedEvent::Pointer::Click;
    if (!readPlace(ev["click"], "click", e, why)) return false;
  }
  if (ev.contains("tap")) {
    e.pointer = ScriptedEvent::Pointer::Tap;
    if (!readPlace(ev["tap"], "tap", e, why)) return false;
  }
  return true;
}

}  // namespace

bool IsVirtualButtonName(const std::string& name) {
  return std::find(kButtons.begin(), kButtons.end(), name) != kButtons.end();
}

bool IsCallableOperation(const std::string& name) {
  return std::find(kCalls.begin(), kCalls.end(), name) != kCalls.end();
}

std::optional<ScriptedInput> ScriptedInput::Parse(const std::string& text, const std::string& file,
                                                  std::string& error, int firstStart) {
  if (text.size() > kMaxScriptBytes) {
    error = file + ": larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB";
    return std::nullopt;
  }
  if (nestingOf(text) > kMaxScriptNesting) {
    error = file + ": lists and objects nest deeper than " + std::to_string(kMaxScriptNesting) +
            " levels";
    return std::nullopt;
  }
  // The false turns exceptions off, so bad syntax comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = file + ": not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
    error = file + ": field \"events\" must be a list";
    return std::nullopt;
  }
  if (doc["events"].size() > kMaxScriptEvents) {
    error = file + ": more than " + std::to_string(kMaxScriptEvents) + " events";
    return std::nullopt;
  }
  ScriptedInput in;
  int index = 0;
  for (const auto& ev : doc["events"]) {
    std::string where = file + ": events[" + std::to_string(index) + "]";
    if (!ev.is_object()) {
      error = where + ": must be an object";
      return std::nullopt;
    }
    ScriptedEvent e;
    // Taken before the sort, so it keeps the event's place in the file even after the list is
    // reordered.
    e.index = index++;
    std::string why;
    if (!readEvent(ev, firstStart, e, why)) {
      error = where + ": " + why;
      return std::nullopt;
    }
    in.events.push_back(std::move(e));
  }
  // Times restart at each level start, so start is compared before t: (2, 0.0), (1, 5.0), (1, 1.0)
  // becomes (1, 1.0), (1, 5.0), (2, 0.0). Events equal in both keep their file order.
  std::stable_sort(in.events.begin(), in.events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) {
                     return a.start != b.start ? a.start < b.start : a.t < b.t;
                   });
  return in;
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error,
                                                 int firstStart) {
  // Binary mode keeps line endings untranslated, so Parse measures the bytes as stored.
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), path, error, firstStart);
}

}  // namespace tf
