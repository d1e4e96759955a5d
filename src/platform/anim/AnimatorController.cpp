#include "platform/anim/AnimatorController.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/ContentJson.h"

namespace tf {

AnimatorState& AnimatorLayer::addState(std::string stateName, std::shared_ptr<const AnimationClip> clip) {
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

std::optional<std::shared_ptr<AnimatorController>> AnimatorController::ParseJson(
    std::string_view text, const std::vector<std::shared_ptr<const AnimationClip>>& clips, std::string_view fileName,
    std::string& error) {
  using nlohmann::json;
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
  // An optional field that is there must have its type; a misspelt one is no field at all.
  auto wrong = [&error](const json& obj, const std::string& at, const char* key,
                        bool (json::*is)() const noexcept, const char* what) {
    if (!obj.contains(key) || (obj[key].*is)()) return false;
    error = at + ": field \"" + std::string(key) + "\": expected " + what;
    return true;
  };
  auto unknown = [&error](const json& obj, const std::string& at,
                          std::initializer_list<const char*> known) {
    const char* bad = content::UnknownField(obj, known);
    if (bad) error = at + ": unknown field \"" + bad + "\"";
    return bad != nullptr;
  };
  if (unknown(doc, file, {"parameters", "layers"})) return std::nullopt;
  auto c = std::make_shared<AnimatorController>();
  c->layers.clear();
  if (doc.contains("parameters")) {
    if (!doc["parameters"].is_array()) {
      error = file + ": \"parameters\" must be an array";
      return std::nullopt;
    }
    for (std::size_t i = 0; i < doc["parameters"].size(); ++i) {
      const json& p = doc["parameters"][i];
      const std::string at = file + ": parameter " + std::to_string(i);
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
          !p["type"].is_string()) {
        error = at + ": needs text \"name\" and \"type\"";
        return std::nullopt;
      }
      if (unknown(p, at, {"name", "type", "default"})) return std::nullopt;
      const std::string type = p["type"].get<std::string>();
      const std::string name = p["name"].get<std::string>();
      const json def = p.contains("default") ? p["default"] : json();
      if ((type == "bool" && wrong(p, at, "default", &json::is_boolean, "true or false")) ||
          (type == "float" && wrong(p, at, "default", &json::is_number, "a number")) ||
          (type == "int" && wrong(p, at, "default", &json::is_number_integer, "an integer"))) {
        return std::nullopt;
      }
      if (type == "bool") {
        c->addBool(name, def.is_boolean() && def.get<bool>());
      } else if (type == "trigger") {
        c->addTrigger(name);
      } else if (type == "float") {
        c->addFloat(name, def.is_number() ? def.get<float>() : 0.0f);
      } else if (type == "int") {
        c->addInt(name, def.is_number_integer() ? def.get<int>() : 0);
      } else {
        error = at + ": unknown type \"" + type + "\"";
        return std::nullopt;
      }
    }
  }
  if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
    error = file + ": needs a non-empty \"layers\" array";
    return std::nullopt;
  }
  for (std::size_t li = 0; li < doc["layers"].size(); ++li) {
    const json& jl = doc["layers"][li];
    const std::string at = file + ": layer " + std::to_string(li);
    if (!jl.is_object()) {
      error = at + ": must be an object";
      return std::nullopt;
    }
    if (unknown(jl, at, {"name", "weight", "ik", "default", "states", "transitions"}) ||
        wrong(jl, at, "name", &json::is_string, "a text") ||
        wrong(jl, at, "weight", &json::is_number, "a number") ||
        wrong(jl, at, "ik", &json::is_boolean, "true or false")) {
      return std::nullopt;
    }
    std::string layerName = li == 0 ? std::string("Base Layer") : "Layer " + std::to_string(li);
    if (jl.contains("name") && jl["name"].is_string()) layerName = jl["name"].get<std::string>();
    AnimatorLayer& l = c->addLayer(std::move(layerName),
                                   jl.contains("weight") && jl["weight"].is_number() ? jl["weight"].get<float>() : 1.0f);
    l.ikPass = jl.contains("ik") ? (jl["ik"].is_boolean() && jl["ik"].get<bool>()) : li == 0;
    if (jl.contains("states")) {
      if (!jl["states"].is_array()) {
        error = at + ": \"states\" must be an array";
        return std::nullopt;
      }
      for (const json& js : jl["states"]) {
        if (!js.is_object() || !js.contains("name") || !js["name"].is_string()) {
          error = at + ": every state needs a text \"name\"";
          return std::nullopt;
        }
        const std::string sat = at + ": state \"" + js["name"].get<std::string>() + "\"";
        if (unknown(js, sat, {"name", "clip", "speed", "loop"}) ||
            wrong(js, sat, "clip", &json::is_string, "a text") ||
            wrong(js, sat, "speed", &json::is_number, "a number") ||
            wrong(js, sat, "loop", &json::is_boolean, "true or false")) {
          return std::nullopt;
        }
        std::shared_ptr<const AnimationClip> clip;
        if (js.contains("clip")) {
          const std::string cn = js["clip"].is_string() ? js["clip"].get<std::string>() : "";
          for (const auto& k : clips) {
            if (k && k->name == cn) clip = k;
          }
          if (!clip) {
            error = at + ": state \"" + js["name"].get<std::string>() + "\": no clip named \"" + cn + "\"";
            return std::nullopt;
          }
        }
        AnimatorState& s = l.addState(js["name"].get<std::string>(), clip);
        if (js.contains("speed") && js["speed"].is_number()) s.speed = js["speed"].get<float>();
        if (js.contains("loop") && js["loop"].is_boolean()) s.loop = js["loop"].get<bool>();
      }
    }
    if (jl.contains("default")) {
      if (!jl["default"].is_string() || l.stateIndex(jl["default"].get<std::string>()) < 0) {
        error = at + ": \"default\" names no state of the layer";
        return std::nullopt;
      }
      l.defaultState = jl["default"].get<std::string>();
    }
    if (jl.contains("transitions")) {
      if (!jl["transitions"].is_array()) {
        error = at + ": \"transitions\" must be an array";
        return std::nullopt;
      }
      for (std::size_t ti = 0; ti < jl["transitions"].size(); ++ti) {
        const json& jt = jl["transitions"][ti];
        const std::string tat = at + ": transition " + std::to_string(ti);
        if (!jt.is_object() || !jt.contains("to") || !jt["to"].is_string()) {
          error = tat + ": needs a text \"to\"";
          return std::nullopt;
        }
        if (unknown(jt, tat, {"from", "to", "duration", "exitTime", "conditions"}) ||
            wrong(jt, tat, "from", &json::is_string, "a text") ||
            wrong(jt, tat, "duration", &json::is_number, "a number") ||
            wrong(jt, tat, "exitTime", &json::is_number, "a number") ||
            wrong(jt, tat, "conditions", &json::is_array, "a list")) {
          return std::nullopt;
        }
        std::string from = jt.contains("from") && jt["from"].is_string() ? jt["from"].get<std::string>() : "any";
        if (from == "any") from.clear();
        const std::string to = jt["to"].get<std::string>();
        if (l.stateIndex(to) < 0 || (!from.empty() && l.stateIndex(from) < 0)) {
          error = tat + ": names a state the layer does not have";
          return std::nullopt;
        }
        AnimatorTransition& t = l.addTransition(from, to,
                                                jt.contains("duration") && jt["duration"].is_number() ? jt["duration"].get<float>() : 0.25f);
        if (jt.contains("exitTime") && jt["exitTime"].is_number()) {
          t.hasExitTime = true;
          t.exitTime = jt["exitTime"].get<float>();
        }
        if (jt.contains("conditions")) {
          for (const json& jc : jt["conditions"]) {
            if (!jc.is_object() || !jc.contains("param") || !jc["param"].is_string()) {
              error = tat + ": every condition needs a text \"param\"";
              return std::nullopt;
            }
            if (unknown(jc, tat, {"param", "mode", "value"}) ||
                wrong(jc, tat, "mode", &json::is_string, "a text") ||
                wrong(jc, tat, "value", &json::is_number, "a number")) {
              return std::nullopt;
            }
            AnimatorCondition cond;
            cond.parameter = jc["param"].get<std::string>();
            if (!c->parameter(cond.parameter)) {
              error = tat + ": no parameter named \"" + cond.parameter + "\"";
              return std::nullopt;
            }
            const std::string mode = jc.contains("mode") && jc["mode"].is_string() ? jc["mode"].get<std::string>() : "if";
            if (mode == "if") cond.mode = ConditionMode::If;
            else if (mode == "ifnot") cond.mode = ConditionMode::IfNot;
            else if (mode == "greater") cond.mode = ConditionMode::Greater;
            else if (mode == "less") cond.mode = ConditionMode::Less;
            else if (mode == "equals") cond.mode = ConditionMode::Equals;
            else if (mode == "notequal") cond.mode = ConditionMode::NotEqual;
            else {
              error = tat + ": unknown condition mode \"" + mode + "\"";
              return std::nullopt;
            }
            if (jc.contains("value") && jc["value"].is_number()) cond.threshold = jc["value"].get<float>();
            t.conditions.push_back(std::move(cond));
          }
        }
        if (t.conditions.empty() && !t.hasExitTime) {
          error = tat + ": without conditions it needs an \"exitTime\"";
          return std::nullopt;
        }
      }
    }
  }
  return c;
}

std::optional<std::shared_ptr<AnimatorController>> AnimatorController::LoadJson(
    const std::string& path, const std::vector<std::shared_ptr<const AnimationClip>>& clips, std::string& error) {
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

std::optional<AnimationSet> AnimationSet::Load(const std::string& clipsPath, const std::string& controllerPath,
                                               std::string& error) {
  auto parsed = AnimationClip::LoadJson(clipsPath, error);
  if (!parsed) return std::nullopt;
  AnimationSet set;
  for (AnimationClip& c : *parsed) set.clips.push_back(std::make_shared<const AnimationClip>(std::move(c)));
  auto ctrl = AnimatorController::LoadJson(controllerPath, set.clips, error);
  if (!ctrl) return std::nullopt;
  set.controller = std::move(*ctrl);
  return set;
}

}  // namespace tf
