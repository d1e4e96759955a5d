#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace tf {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

/// A move from one state (or from any state) to another when every condition holds.
struct AnimatorTransition {
  std::string from;  // empty: any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.25f;  // cross-fade, seconds
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // none: an empty state that holds the pose
  float speed = 1.0f;
  /// From the clip when not set here.
  std::optional<bool> loop;
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  float defaultWeight = 1.0f;
  /// Behaviours get OnAnimatorIK(layer) and the IK goals are solved after this layer.
  bool ikPass = false;
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  AnimatorState& addState(std::string stateName,
                          std::shared_ptr<const AnimationClip> clip = nullptr);
  AnimatorTransition& addTransition(std::string from, std::string to, float duration = 0.25f);
  int stateIndex(std::string_view stateName) const;
};

/// The shared description of a state machine: parameters and layers. Built in code or
/// loaded from JSON; immutable once an animator uses it.
class AnimatorController {
 public:
  AnimatorController();

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;  // layer 0 is the base layer, IK pass on

  AnimatorParameter& addBool(std::string n, bool def = false);
  AnimatorParameter& addTrigger(std::string n);
  AnimatorParameter& addFloat(std::string n, float def = 0.0f);
  AnimatorParameter& addInt(std::string n, int def = 0);
  AnimatorLayer& base() { return layers.front(); }
  AnimatorLayer& addLayer(std::string n, float weight = 1.0f);
  const AnimatorParameter* parameter(std::string_view n) const;

  /// {"parameters":[{"name":"InAir","type":"bool","default":false},...],
  ///  "layers":[{"name":"Base Layer","weight":1,"ik":true,"default":"riding",
  ///    "states":[{"name":"riding","clip":"riding","speed":1,"loop":true}],
  ///    "transitions":[{"from":"riding"|"any","to":"fly","duration":0.2,"exitTime":0.9,
  ///                    "conditions":[{"param":"fly","mode":"if"|"ifnot"|"greater"|"less"|
  ///                                   "equals"|"notequal","value":0}]}]}]}
  /// Clips are looked up by name in `clips`. On failure returns nothing and sets error.
  static std::optional<std::shared_ptr<AnimatorController>> ParseJson(
      std::string_view text, const std::vector<std::shared_ptr<const AnimationClip>>& clips,
      std::string_view fileName, std::string& error);
  static std::optional<std::shared_ptr<AnimatorController>> LoadJson(
      const std::string& path, const std::vector<std::shared_ptr<const AnimationClip>>& clips,
      std::string& error);
};

/// Clips and the state machine that plays them, read from two content files.
struct AnimationSet {
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  std::shared_ptr<const AnimatorController> controller;
  std::shared_ptr<const AnimationClip> clip(std::string_view name) const;
  /// Nothing (error set) when either file is missing or malformed.
  static std::optional<AnimationSet> Load(const std::string& clipsPath,
                                          const std::string& controllerPath, std::string& error);
};

}  // namespace tf
