/*
 * Builds the description an animator runs from, namely layers of states and transitions plus the
 * parameters they test, either through calls in code or by parsing JSON. Parsing goes top down and
 * its order matters: parameters come before layers, and a layer's states before its default state
 * and transitions, so each name can be checked against what has already been read. One FieldReader
 * passes through all the readers and carries failure; the loops stop once it is no longer ok, and
 * the half-built controller is dropped. AnimationSet loads the clips first and then a controller
 * whose states share them.
 */
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "platform/core/ContentJson.h"

namespace tf {

// The returned reference points into `states`, so finish setting the state up before adding
// another, which may move them all. Duplicate names are accepted here, but stateIndex will only
// find the first.
AnimatorState& AnimatorLayer::addState(std::string stateName,
                                       std::shared_ptr<const AnimationClip> clip) {
  AnimatorState s;
  s.name = std::move(stateName);
  s.clip = std::move(clip);
  states.push_back(std::move(s));
  // The first state added becomes the default, and later ones leave it alone.
  if (defaultState.empty()) defaultState = states.back().name;
  return states.back();
}

// The names are stored unchecked, so code that builds a layer by hand must match them to states
// itself; readTransition does so before calling this. The reference is good until the next
// transition is added.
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

// A controller built in code starts with one layer that runs the IK pass, so addLayer appends from
// index 1 on.
AnimatorController::AnimatorController() {
  layers.emplace_back();
  layers.front().ikPass = true;
}

AnimatorParameter& AnimatorController::addBool(std::string n, bool def) {
  // The braces fill the fields in order: name, type, then the float, int and bool defaults. The
  // zeros only hold the places before the bool.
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

// The pointer goes into `parameters`, so adding a parameter can invalidate it. Null means there is
// no such name.
const AnimatorParameter* AnimatorController::parameter(std::string_view n) const {
  for (const auto& p : parameters) {
    if (p.name == n) return &p;
  }
  return nullptr;
}

namespace {

using json = nlohmann::json;
using content::FieldReader;
using Clips = std::vector<std::shared_ptr<const AnimationClip>>;

void readParameter(FieldReader& r, const json& p, const std::string& at, AnimatorController& c) {
  if (!r.onlyKnown(p, at, {"name", "type", "default"})) return;
  std::string name, type;
  r.text(p, at, "name", name, true);
  r.choice(p, at, "type", type, {"bool", "trigger", "float", "int"}, true);
  // The type picks which reader parses "default", so both name and type must be good before going
  // on. A bad default below still adds the parameter, which does no harm because ParseJson then
  // discards the controller.
  if (!r.ok()) return;
  if (type == "bool") {
    bool def = false;
    r.boolean(p, at, "default", def);
    c.addBool(name, def);
  } else if (type == "trigger") {
    c.addTrigger(name);
  } else if (type == "float") {
    float def = 0.0f;
    r.number(p, at, "default", def);
    c.addFloat(name, def);
  } else {
    int def = 0;
    r.integer(p, at, "default", def);
    c.addInt(name, def);
  }
}

void readState(FieldReader& r, const json& js, const std::string& at, const Clips& clips,
               AnimatorLayer& l) {
  if (!r.onlyKnown(js, at, {"name", "clip", "speed", "loop"})) return;
  std::string name, clipName;
  r.text(js, at, "name", name, true);
  r.text(js, at, "clip", clipName);
  std::shared_ptr<const AnimationClip> clip;
  // "clip" is optional: a state without it is added with a null clip, while a name that matches
  // nothing is an error.
  if (r.ok() && FieldReader::has(js, "clip")) {
    for (const auto& k : clips) {
      // The scan runs on after a match, so of several clips with one name the last is used.
      if (k && k->name == clipName) clip = k;
    }
    if (!clip) return r.fail(at, "clip", "no clip named \"" + clipName + "\"");
  }
  float speed = 1.0f;
  bool loop = false;
  r.number(js, at, "speed", speed);
  r.boolean(js, at, "loop", loop);
  if (!r.ok()) return;
  AnimatorState& s = l.addState(name, clip);
  s.speed = speed;
  // Without "loop" the state keeps the value it was created with, so leaving the key out is not
  // the same as writing false.
  if (FieldReader::has(js, "loop")) s.loop = loop;
}

void readCondition(FieldReader& r, const json& jc, const std::string& at,
                   const AnimatorController& c, AnimatorTransition& t) {
  if (!r.onlyKnown(jc, at, {"param", "mode", "value"})) return;
  AnimatorCondition cond;
  std::string mode = "if";
  r.text(jc, at, "param", cond.parameter, true);
  if (r.ok() && !c.parameter(cond.parameter))
    return r.fail(at, "param", "no parameter named \"" + cond.parameter + "\"");
  r.choice(jc, at, "mode", mode, {"if", "ifnot", "greater", "less", "equals", "notequal"});
  r.number(jc, at, "value", cond.threshold);
  if (!r.ok()) return;
  static constexpr std::pair<std::string_view, ConditionMode> kModes[] = {
      {"if", ConditionMode::If},           {"ifnot", ConditionMode::IfNot},
      {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
      {"equals", ConditionMode::Equals},   {"notequal", ConditionMode::NotEqual}};
  // This table and the words given to r.choice must stay in step: a word found only there would be
  // accepted and leave the mode at its initial value.
  for (const auto& [text, m] : kModes) {
    if (mode == text) cond.mode = m;
  }
  t.conditions.push_back(std::move(cond));
}

void readTransition(FieldReader& r, const json& jt, const std::string& at,
                    const AnimatorController& c, AnimatorLayer& l) {
  if (!r.onlyKnown(jt, at, {"from", "to", "duration", "exitTime", "conditions"})) return;
  std::string from = "any", to;
  float duration = 0.25f, exitTime = 0.0f;
  r.text(jt, at, "to", to, true);
  r.text(jt, at, "from", from);
  r.number(jt, at, "duration", duration);
  r.number(jt, at, "exitTime", exitTime);
  const json* conditions = r.list(jt, at, "conditions");
  if (!r.ok()) return;
  // An empty source stands for any state, which is also what a missing "from" gives. A state that
  // is itself named "any" therefore cannot be picked as a source.
  if (from == "any") from.clear();
  if (l.stateIndex(to) < 0) return r.fail(at, "to", "names no state of the layer");
  if (!from.empty() && l.stateIndex(from) < 0)
    return r.fail(at, "from", "names no state of the layer");
  AnimatorTransition& t = l.addTransition(from, to, duration);
  // The key's presence counts, not its value: "exitTime": 0 still gives the transition an exit
  // time.
  t.hasExitTime = FieldReader::has(jt, "exitTime");
  if (t.hasExitTime) t.exitTime = exitTime;
  // `t` refers into the layer's transitions; it stays good here because readCondition adds only to
  // the conditions of `t`.
  for (std::size_t i = 0; conditions && i < conditions->size() && r.ok(); ++i)
    readCondition(r, (*conditions)[i], FieldReader::index(FieldReader::join(at, "conditions"), i),
                  c, t);
  // Tested after the loop so that an empty "conditions" list is treated like a missing one.
  if (r.ok() && t.conditions.empty() && !t.hasExitTime)
    r.fail(at, "", "without conditions it needs an \"exitTime\"");
}

void readLayer(FieldReader& r, const json& jl, std::size_t li, const Clips& clips,
               AnimatorController& c) {
  const std::string at = FieldReader::index("layers", li);
  if (!r.onlyKnown(jl, at, {"name", "weight", "ik", "default", "states", "transitions"})) return;
  // Unnamed layers are named by position: index 0 gives "Base Layer", index 2 gives "Layer 2".
  std::string layerName = li == 0 ? std::string("Base Layer") : "Layer " + std::to_string(li);
  float weight = 1.0f;
  // The base layer runs the IK pass unless it says otherwise.
  bool ik = li == 0;
  r.text(jl, at, "name", layerName);
  r.number(jl, at, "weight", weight);
  r.boolean(jl, at, "ik", ik);
  const json* states = r.list(jl, at, "states");
  const json* transitions = r.list(jl, at, "transitions");
  if (!r.ok()) return;
  // `l` refers into the controller's layers, so nothing below may add another layer while it is in
  // use.
  AnimatorLayer& l = c.addLayer(std::move(layerName), weight);
  l.ikPass = ik;
  for (std::size_t i = 0; states && i < states->size() && r.ok(); ++i)
    readState(r, (*states)[i], FieldReader::index(FieldReader::join(at, "states"), i), clips, l);
  std::string defaultState;
  r.text(jl, at, "default", defaultState);
  // Without "default" the first state in the list stays the default, as addState set it.
  if (r.ok() && FieldReader::has(jl, "default")) {
    if (l.stateIndex(defaultState) < 0) return r.fail(at, "default", "names no state of the layer");
    l.defaultState = defaultState;
  }
  for (std::size_t i = 0; transitions && i < transitions->size() && r.ok(); ++i) {
    readTransition(r, (*transitions)[i],
                   FieldReader::index(FieldReader::join(at, "transitions"), i), c, l);
  }
}

}  // namespace

std::optional<std::shared_ptr<AnimatorController>> AnimatorController::ParseJson(
    std::string_view text, const std::vector<std::shared_ptr<const AnimationClip>>& clips,
    std::string_view fileName, std::string& error) {
  // The false turns exceptions off, so malformed text comes back as a discarded value that is
  // tested next.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = content::SyntaxError(text, fileName);
    return std::nullopt;
  }
  FieldReader r{std::string(fileName)};
  auto c = std::make_shared<AnimatorController>();
  // Drops the layer the constructor made; otherwise the file's layer 0 would end up at index 1.
  c->layers.clear();
  if (r.onlyKnown(doc, "", {"parameters", "layers"})) {
    const json* parameters = r.list(doc, "", "parameters");
    for (std::size_t i = 0; parameters && i < parameters->size() && r.ok(); ++i)
      readParameter(r, (*parameters)[i], FieldReader::index("parameters", i), *c);
    // After a bad parameter `layers` is null and the loop is skipped, so conditions are never
    // checked against an incomplete parameter list.
    const json* layers = r.ok() ? r.list(doc, "", "layers", true, 1) : nullptr;
    for (std::size_t i = 0; layers && i < layers->size() && r.ok(); ++i)
      readLayer(r, (*layers)[i], i, clips, *c);
  }
  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return c;
}

std::optional<std::shared_ptr<AnimatorController>> AnimatorController::LoadJson(
    const std::string& path, const std::vector<std::shared_ptr<const AnimationClip>>& clips,
    std::string& error) {
  const std::optional<std::string> text = content::ReadFile(path);
  if (!text) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  // The path doubles as the file name for error messages.
  return ParseJson(*text, clips, path, error);
}

std::shared_ptr<const AnimationClip> AnimationSet::clip(std::string_view name) const {
  for (const auto& c : clips) {
    if (c->name == name) return c;
  }
  return nullptr;
}

// On failure `error` holds the message from whichever load failed, and no partial set is returned.
std::optional<AnimationSet> AnimationSet::Load(const std::string& clipsPath,
                                               const std::string& controllerPath,
                                               std::string& error) {
  auto parsed = AnimationClip::LoadJson(clipsPath, error);
  if (!parsed) return std::nullopt;
  AnimationSet set;
  for (AnimationClip& c : *parsed)
    set.clips.push_back(std::make_shared<const AnimationClip>(std::move(c)));
  // The states take shared pointers to these same clips, so a clip lives on while either the set
  // or the controller holds it.
  auto ctrl = AnimatorController::LoadJson(controllerPath, set.clips, error);
  if (!ctrl) return std::nullopt;
  set.controller = std::move(*ctrl);
  return set;
}

}  // namespace tf
