#include "scenes/ScriptedInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tf {
namespace {

constexpr std::array<const char*, 7> kButtons = {"Accelerate", "Brake", "Reverse", "Left",
                                                 "Right", "ResetLevel", "ResetToCheckpoint"};
constexpr std::array<const char*, 11> kCalls = {
    "BikeBunnyHop", "StuntStart", "StuntStart_2", "StuntStart_3", "PauseButton", "ResumeButton",
    "RestartButton", "LoadMainMenu", "LoadNextLevelButton", "RewardShow", "Discleinfo"};

bool readNames(const nlohmann::json& ev, const char* field, std::vector<std::string>& out,
               std::string& why) {
  if (!ev.contains(field)) return true;
  const auto& v = ev[field];
  if (!v.is_array()) {
    why = "must be a list of button names";
    return false;
  }
  for (const auto& n : v) {
    if (!n.is_string() || !IsVirtualButtonName(n.get<std::string>())) {
      why = "names an unknown button: " + n.dump();
      return false;
    }
    out.push_back(n.get<std::string>());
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
                                                  std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = file + ": not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
    error = file + ": field \"events\" must be a list";
    return std::nullopt;
  }
  ScriptedInput in;
  int index = 0;
  for (const auto& ev : doc["events"]) {
    std::string where = file + ": events[" + std::to_string(index++) + "]";
    if (!ev.is_object()) {
      error = where + ": must be an object";
      return std::nullopt;
    }
    ScriptedEvent e;
    if (!ev.contains("t") || !ev["t"].is_number() || !std::isfinite(ev["t"].get<double>()) ||
        ev["t"].get<double>() < 0) {
      error = where + ": field \"t\" must be a number of seconds >= 0";
      return std::nullopt;
    }
    e.t = ev["t"].get<double>();
    std::string why;
    if (!readNames(ev, "hold", e.hold, why)) {
      error = where + ": field \"hold\" " + why;
      return std::nullopt;
    }
    if (!readNames(ev, "release", e.release, why)) {
      error = where + ": field \"release\" " + why;
      return std::nullopt;
    }
    if (ev.contains("call")) {
      if (!ev["call"].is_string() || !IsCallableOperation(ev["call"].get<std::string>())) {
        error = where + ": field \"call\" names no button operation: " + ev["call"].dump();
        return std::nullopt;
      }
      e.call = ev["call"].get<std::string>();
    }
    if (ev.contains("key")) {
      if (!ev["key"].is_string() || ev["key"].get<std::string>().empty()) {
        error = where + ": field \"key\" must be a key name";
        return std::nullopt;
      }
      e.key = ev["key"].get<std::string>();
    }
    for (const auto& [k, v] : ev.items()) {
      if (k != "t" && k != "hold" && k != "release" && k != "call" && k != "key") {
        error = where + ": unknown field \"" + k + "\"";
        return std::nullopt;
      }
    }
    in.events.push_back(std::move(e));
  }
  std::stable_sort(in.events.begin(), in.events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.t < b.t; });
  return in;
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), path, error);
}

}  // namespace tf
