#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Message.h"

namespace tf {

template <class T>
struct Keyframe {
  float time = 0.0f;
  T value{};
};

/// The keys of one bone. A bone with no position keys keeps its position.
struct BoneCurve {
  std::string bone;
  std::vector<Keyframe<Vec3>> position;
  std::vector<Keyframe<Quat>> rotation;  // local rotations
};

/// A named operation called on the animated object when playback passes `time`.
struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  MessageArg argument;
};

/// A bone's sampled local pose; unset parts are left as they are.
struct BonePose {
  std::optional<Vec3> position;
  std::optional<Quat> rotation;
};

/// Keyframe data: bone name → position and rotation keys, plus events. Keys are linear
/// (positions) and spherical (rotations) between neighbours, held before the first and
/// after the last.
class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<BoneCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  const BoneCurve* curve(std::string_view bone) const;
  BonePose sample(const BoneCurve& c, float time) const;

  /// Builds clips from JSON:
  /// {"clips":[{"name":"riding","length":1.0,"loop":true,
  ///   "bones":{"mixamorig:Hips":{"pos":[[t,x,y,z],...],
  ///                              "rot":[[t,ex,ey,ez],...]      (Euler degrees, z, x, y order)
  ///                              "quat":[[t,x,y,z,w],...]}},
  ///   "events":[{"time":0.9,"function":"EndAnimation_Stunt","int":1 | "float":2 |
  ///   "string":"x"}]}]}
  /// On failure returns nothing and sets error (file, clip and field).
  static std::optional<std::vector<AnimationClip>> ParseJson(std::string_view text,
                                                             std::string_view fileName,
                                                             std::string& error);
  static std::optional<std::vector<AnimationClip>> LoadJson(const std::string& path,
                                                            std::string& error);
};

}  // namespace tf
