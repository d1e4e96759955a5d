#include "platform/anim/AnimatorController.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/ContentJson.h"

namespace tf {

AnimatorState& AnimatorLayer::addState(std::string stateName,
                                       std::shared_ptr<const AnimationClip> clip) {
  AnimatorState s;
  s.name = std::move(stateName);
  s.clip = std::move(clip);
  states.push_back(std::move(s));
  if (defaultState.empty()) defaultState = states.back().name;
  return states.back();
}

AnimatorTransition& AnimatorLayer::addTransition(std::string from, std::string to, float duration) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.duration = duration;
  transitions.push_back(std::move(t));
  return transitions.back();
}

int AnimatorLayer::stateIndex(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

AnimatorController::AnimatorController() {
  layers.emplace_back();
  layers.front().ikPass = true;
}

AnimatorParameter& AnimatorController::addBool(std::string n, bool def) {
  parameters.push_back({std::move(n), AnimatorParameterType::Bool, 0.0f, 0, def});
  return parameters.back();
}
AnimatorParameter& AnimatorController::addTrigger(std::string n) {
  parameters.push_back({std::move(n), AnimatorParameterType::Trigger});
  return parameters.back();
}
AnimatorParameter& AnimatorController::addFloat(std::string n, float def) {
  parameters.push_back({std::move(n), AnimatorParameterType::Float, def});
  return parameters.back();
}
AnimatorParameter& AnimatorController::addInt(std::string n, int def) {
  parameters.push_back({std::move(n), AnimatorParameterType::Int, 0.0f, def});
  return parameters.back();
}

AnimatorLayer& AnimatorController::addLayer(std::string n, float weight) {
  AnimatorLayer l;
  l.name = std::move(n);
  l.defaultWeight = weight;
  layers.push_back(std::move(l));
  return layers.back();
}

const AnimatorParameter* AnimatorController::parameter(std::string_view n) const {
  for (const auto& p : parameters) {
    if (p.name == n) return &p;
  }
  return nullptr;
}

namespace {

using json = nlohmann::json;
using Clips = std::vector<std::shared_ptr<const AnimationClip>>;

// Keeps the fault of a controller file; every read returns false once it has one.
struct ControllerReader {
  std::string& error;

  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
  // An optional field that is there must have its type; a misspelt one is no field at all.
  bool wrong(const json& obj, const std::string& at, const char* key,
             bool (json::*is)() const noexcept, const char* what) {
    if (!obj.contains(key) || (obj[key].*is)()) return false;
    error = at + ": field \"" + std::string(key) + "\": expected " + what;
    return true;
  }
  bool unknown(const json& obj, const std::string& at, std::initializer_list<const char*> known) {
    const char* bad = content::UnknownField(obj, known);
    if (bad) error = at + ": unknown field \"" + bad + "\"";
    return bad != nullptr;
  }
};

bool readParameters(ControllerReader& r, const json& doc, const std::string& file,
                    AnimatorController& c) {
  if (!doc.contains("parameters")) return true;
  if (!doc["parameters"].is_array()) return r.fail(file + ": \"parameters\" must be an array");
  for (std::size_t i = 0; i < doc["parameters"].size(); ++i) {
    const json& p = doc["parameters"][i];
    const std::string at = file + ": parameter " + std::to_string(i);
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
        !p["type"].is_string()) {
      return r.fail(at + ": needs text \"name\" and \"type\"");
    }
    if (r.unknown(p, at, {"name", "type", "default"})) return false;
    const std::string type = p["type"].get<std::string>();
    const std::string name = p["name"].get<std::string>();
    const json def = p.contains("default") ? p["default"] : json();
    if ((type == "bool" && r.wrong(p, at, "default", &json::is_boolean, "true or false")) ||
        (type == "float" && r.wrong(p, at, "default", &json::is_number, "a number")) ||
        (type == "int" && r.wrong(p, at, "default", &json::is_number_integer, "an integer"))) {
      return false;
    }
    if (type == "bool") {
      c.addBool(name, def.is_boolean() && def.get<bool>());
    } else if (type == "trigger") {
      c.addTrigger(name);
    } else if (type == "float") {
      c.addFloat(name, def.is_number() ? def.get<float>() : 0.0f);
    } else if (type == "int") {
      c.addInt(name, def.is_number_integer() ? def.get<int>() : 0);
    } else {
      return r.fail(at + ": unknown type \"" + type + "\"");
    }
  }
  return true;
}

bool readStates(ControllerReader& r, const json& jl, const std::string& at, const Clips& clips,
                AnimatorLayer& l) {
  if (!jl.contains("states")) return true;
  if (!jl["states"].is_array()) return r.fail(at + ": \"states\" must be an array");
  for (const json& js : jl["states"]) {
    if (!js.is_object() || !js.contains("name") || !js["name"].is_string()) {
      return r.fail(at + ": every state needs a text \"name\"");
    }
    const std::string sat = at + ": state \"" + js["name"].get<std::string>() + "\"";
    if (r.unknown(js, sat, {"name", "clip", "speed", "loop"}) ||
        r.wrong(js, sat, "clip", &json::is_string, "a text") ||
        r.wrong(js, sat, "speed", &json::is_number, "a number") ||
        r.wrong(js, sat, "loop", &json::is_boolean, "true or false")) {
      return false;
    }
    std::shared_ptr<const AnimationClip> clip;
    if (js.contains("clip")) {
      const std::string cn = js["clip"].is_string() ? js["clip"].get<std::string>() : "";
      for (const auto& k : clips) {
        if (k && k->name == cn) clip = k;
      }
      if (!clip)
        return r.fail(at + ": state \"" + js["name"].get<std::string>() + "\": no clip named \"" +
                      cn + "\"");
    }
    AnimatorState& s = l.addState(js["name"].get<std::string>(), clip);
    if (js.contains("speed") && js["speed"].is_number()) s.speed = js["speed"].get<float>();
    if (js.contains("loop") && js["loop"].is_boolean()) s.loop = js["loop"].get<bool>();
  }
  return true;
}

bool readConditions(ControllerReader& r, const json& jt, const std::string& tat,
                    const AnimatorController& c, AnimatorTransition& t) {
  if (!jt.contains("conditions")) return true;
  for (const json& jc : jt["conditions"]) {
    if (!jc.is_object() || !jc.contains("param") || !jc["param"].is_string()) {
      return r.fail(tat + ": every condition needs a text \"param\"");
    }
    if (r.unknown(jc, tat, {"param", "mode", "value"}) ||
        r.wrong(jc, tat, "mode", &json::is_string, "a text") ||
        r.wrong(jc, tat, "value", &json::is_number, "a number")) {
      return false;
    }
    AnimatorCondition cond;
    cond.parameter = jc["param"].get<std::string>();
    if (!c.parameter(cond.parameter))
      return r.fail(tat + ": no parameter named \"" + cond.parameter + "\"");
    const std::string mode =
        jc.contains("mode") && jc["mode"].is_string() ? jc["mode"].get<std::string>() : "if";
    if (mode == "if")
      cond.mode = ConditionMode::If;
    else if (mode == "ifnot")
      cond.mode = ConditionMode::IfNot;
    else if (mode == "greater")
      cond.mode = ConditionMode::Greater;
    else if (mode == "less")
      cond.mode = ConditionMode::Less;
    else if (mode == "equals")
      cond.mode = ConditionMode::Equals;
    else if (mode == "notequal")
      cond.mode = ConditionMode::NotEqual;
    else
      return r.fail(tat + ": unknown condition mode \"" + mode + "\"");
    if (jc.contains("value") && jc["value"].is_number()) cond.threshold = jc["value"].get<float>();
    t.conditions.push_back(std::move(cond));
  }
  return true;
}

bool readTransitions(ControllerReader& r, const json& jl, const std::string& at,
                     const AnimatorController& c, AnimatorLayer& l) {
  if (!jl.contains("transitions")) return true;
  if (!jl["transitions"].is_array()) return r.fail(at + ": \"transitions\" must be an array");
  for (std::size_t ti = 0; ti < jl["transitions"].size(); ++ti) {
    const json& jt = jl["transitions"][ti];
    const std::string tat = at + ": transition " + std::to_string(ti);
    if (!jt.is_object() || !jt.contains("to") || !jt["to"].is_string())
      return r.fail(tat + ": needs a text \"to\"");
    if (r.unknown(jt, tat, {"from", "to", "duration", "exitTime", "conditions"}) ||
        r.wrong(jt, tat, "from", &json::is_string, "a text") ||
        r.wrong(jt, tat, "duration", &json::is_number, "a number") ||
        r.wrong(jt, tat, "exitTime", &json::is_number, "a number") ||
        r.wrong(jt, tat, "conditions", &json::is_array, "a list")) {
      return false;
    }
    std::string from =
        jt.contains("from") && jt["from"].is_string() ? jt["from"].get<std::string>() : "any";
    if (from == "any") from.clear();
    const std::string to = jt["to"].get<std::string>();
    if (l.stateIndex(to) < 0 || (!from.empty() && l.stateIndex(from) < 0)) {
      return r.fail(tat + ": names a state the layer does not have");
    }
    AnimatorTransition& t = l.addTransition(from, to,
                                            jt.contains("duration") && jt["duration"].is_number()
                                                ? jt["duration"].get<float>()
                                                : 0.25f);
    if (jt.contains("exitTime") && jt["exitTime"].is_number()) {
      t.hasExitTime = true;
      t.exitTime = jt["exitTime"].get<float>();
    }
    if (!readConditions(r, jt, tat, c, t)) return false;
    if (t.conditions.empty() && !t.hasExitTime)
      return r.fail(tat + ": without conditions it needs an \"exitTime\"");
  }
  return true;
}

bool readLayer(ControllerReader& r, const json& jl, std::size_t li, const std::string& file,
               const Clips& clips, AnimatorController& c) {
  const std::string at = file + ": layer " + std::to_string(li);
  if (!jl.is_object()) return r.fail(at + ": must be an object");
  if (r.unknown(jl, at, {"name", "weight", "ik", "default", "states", "transitions"}) ||
      r.wrong(jl, at, "name", &json::is_string, "a text") ||
      r.wrong(jl, at, "weight", &json::is_number, "a number") ||
      r.wrong(jl, at, "ik", &json::is_boolean, "true or false")) {
    return false;
  }
  std::string layerName = li == 0 ? std::string("Base Layer") : "Layer " + std::to_string(li);
  if (jl.contains("name") && jl["name"].is_string()) layerName = jl["name"].get<std::string>();
  AnimatorLayer& l = c.addLayer(
      std::move(layerName),
      jl.contains("weight") && jl["weight"].is_number() ? jl["weight"].get<float>() : 1.0f);
  // The base layer runs the IK pass unless it says otherwise.
  l.ikPass = jl.contains("ik") ? (jl["ik"].is_boolean() && jl["ik"].get<bool>()) : li == 0;
  if (!readStates(r, jl, at, clips, l)) return false;
  if (jl.contains("default")) {
    if (!jl["default"].is_string() || l.stateIndex(jl["default"].get<std::string>()) < 0) {
      return r.fail(at + ": \"default\" names no state of the layer");
    }
    l.defaultState = jl["default"].get<std::string>();
  }
  return readTransitions(r, jl, at, c, l);
}

}  // namespace

std::optional<std::shared_ptr<AnimatorController>> AnimatorController::ParseJson(
    std::string_view text, const std::vector<std::shared_ptr<const AnimationClip>>& clips,
    std::string_view fileName, std::string& error) {
  const std::string file(fileName);
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = content::SyntaxError(text, file);
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = file + ": not a JSON object";
    return std::nullopt;
  }
  ControllerReader r{error};
  if (r.unknown(doc, file, {"parameters", "layers"})) return std::nullopt;
  auto c = std::make_shared<AnimatorController>();
  c->layers.clear();
  if (!readParameters(r, doc, file, *c)) return std::nullopt;
  if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
    error = file + ": needs a non-empty \"layers\" array";
    return std::nullopt;
  }
  for (std::size_t li = 0; li < doc["layers"].size(); ++li) {
    if (!readLayer(r, doc["layers"][li], li, file, clips, *c)) return std::nullopt;
  }
  return c;
}

std::optional<std::shared_ptr<AnimatorController>> AnimatorController::LoadJson(
    const std::string& path, const std::vector<std::shared_ptr<const AnimationClip>>& clips,
    std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return ParseJson(s.str(), clips, path, error);
}

std::shared_ptr<const AnimationClip> AnimationSet::clip(std::string_view name) const {
  for (const auto& c : clips) {
    if (c->name == name) return c;
  }
  return nullptr;
}

std::optional<AnimationSet> AnimationSet::Load(const std::string& clipsPath,
                                               const std::string& controllerPath,
                                               std::string& error) {
  auto parsed = AnimationClip::LoadJson(clipsPath, error);
  if (!parsed) return std::nullopt;
  AnimationSet set;
  for (AnimationClip& c : *parsed)
    set.clips.push_back(std::make_shared<const AnimationClip>(std::move(c)));
  auto ctrl = AnimatorController::LoadJson(controllerPath, set.clips, error);
  if (!ctrl) return std::nullopt;
  set.controller = std::move(*ctrl);
  return set;
}

}  // namespace tf
