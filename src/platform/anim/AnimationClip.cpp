#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/ContentJson.h"

namespace tf {

namespace {

template <class T>
std::size_t keyBefore(const std::vector<Keyframe<T>>& keys, float t) {
  // Last key at or before t (keys sorted by time; callers handle the ends).
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Keyframe<T>& k) { return v < k.time; });
  return static_cast<std::size_t>(it - keys.begin()) - 1;
}

Vec3 sampleVec(const std::vector<Keyframe<Vec3>>& k, float t) {
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  const std::size_t i = keyBefore(k, t);
  const float span = k[i + 1].time - k[i].time;
  const float f = span > 0.0f ? (t - k[i].time) / span : 0.0f;
  return k[i].value + (k[i + 1].value - k[i].value) * f;
}

Quat sampleQuat(const std::vector<Keyframe<Quat>>& k, float t) {
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  const std::size_t i = keyBefore(k, t);
  const float span = k[i + 1].time - k[i].time;
  const float f = span > 0.0f ? (t - k[i].time) / span : 0.0f;
  return quat::Slerp(k[i].value, k[i + 1].value, f);
}

using nlohmann::json;

bool readKeys(const json& arr, std::size_t width, std::vector<std::vector<float>>& out,
              std::string& why) {
  if (!arr.is_array()) {
    why = "is not an array";
    return false;
  }
  for (const auto& k : arr) {
    if (!k.is_array() || k.size() != width) {
      why = "keys must be arrays of " + std::to_string(width) + " numbers";
      return false;
    }
    std::vector<float> v;
    for (const auto& x : k) {
      if (!x.is_number()) {
        why = "keys must be numbers";
        return false;
      }
      v.push_back(x.get<float>());
    }
    out.push_back(std::move(v));
  }
  return true;
}

// One bone's keys: positions, Euler rotations and quaternions, each sorted by time.
bool readBone(const std::string& boneName, const json& jb, const std::string& at, BoneCurve& c,
              std::string& error) {
  c.bone = boneName;
  const std::string bat = at + ": bone \"" + boneName + "\"";
  if (!jb.is_object()) {
    error = bat + ": must be an object";
    return false;
  }
  if (const char* bad = content::UnknownField(jb, {"pos", "rot", "quat"})) {
    error = bat + ": unknown field \"" + bad + "\"";
    return false;
  }
  std::string why;
  std::vector<std::vector<float>> keys;
  if (jb.contains("pos")) {
    if (!readKeys(jb["pos"], 4, keys, why)) {
      error = bat + ": \"pos\" " + why;
      return false;
    }
    for (const auto& k : keys) c.position.push_back({k[0], Vec3(k[1], k[2], k[3])});
  }
  keys.clear();
  if (jb.contains("rot")) {
    if (!readKeys(jb["rot"], 4, keys, why)) {
      error = bat + ": \"rot\" " + why;
      return false;
    }
    for (const auto& k : keys) c.rotation.push_back({k[0], quat::Euler(k[1], k[2], k[3])});
  }
  keys.clear();
  if (jb.contains("quat")) {
    if (!readKeys(jb["quat"], 5, keys, why)) {
      error = bat + ": \"quat\" " + why;
      return false;
    }
    for (const auto& k : keys) {
      Quat q(k[4], k[1], k[2], k[3]);  // glm takes w first
      const float len = glm::length(q);
      if (len < 1e-6f) {
        error = bat + ": \"quat\" has a zero rotation";
        return false;
      }
      c.rotation.push_back({k[0], q / len});
    }
  }
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  std::stable_sort(c.position.begin(), c.position.end(), byTime);
  std::stable_sort(c.rotation.begin(), c.rotation.end(), byTime);
  return true;
}

// The clip's events, each inside the clip, sorted by time.
bool readEvents(const json& events, const std::string& at, AnimationClip& clip,
                std::string& error) {
  if (!events.is_array()) {
    error = at + ": \"events\" must be an array";
    return false;
  }
  for (std::size_t ei = 0; ei < events.size(); ++ei) {
    const json& je = events[ei];
    const std::string eat = at + ": event " + std::to_string(ei);
    if (!je.is_object() || !je.contains("time") || !je["time"].is_number() ||
        !je.contains("function") || !je["function"].is_string()) {
      error = eat + ": needs a numeric \"time\" and a text \"function\"";
      return false;
    }
    if (const char* bad =
            content::UnknownField(je, {"time", "function", "int", "float", "string"})) {
      error = eat + ": unknown field \"" + bad + "\"";
      return false;
    }
    if ((je.contains("int") && !je["int"].is_number_integer()) ||
        (je.contains("float") && !je["float"].is_number()) ||
        (je.contains("string") && !je["string"].is_string())) {
      error = eat + ": \"int\", \"float\" or \"string\" of the wrong type";
      return false;
    }
    AnimationEvent e;
    e.time = je["time"].get<float>();
    e.function = je["function"].get<std::string>();
    if (je.contains("int"))
      e.argument = je["int"].get<int>();
    else if (je.contains("float"))
      e.argument = je["float"].get<float>();
    else if (je.contains("string"))
      e.argument = je["string"].get<std::string>();
    if (e.time < 0.0f || e.time > clip.length) {
      error = eat + ": \"time\" lies outside the clip";
      return false;
    }
    clip.events.push_back(std::move(e));
  }
  std::stable_sort(
      clip.events.begin(), clip.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return true;
}

}  // namespace

const BoneCurve* AnimationClip::curve(std::string_view bone) const {
  for (const auto& c : curves) {
    if (c.bone == bone) return &c;
  }
  return nullptr;
}

BonePose AnimationClip::sample(const BoneCurve& c, float time) const {
  BonePose p;
  if (!c.position.empty()) p.position = sampleVec(c.position, time);
  if (!c.rotation.empty()) p.rotation = sampleQuat(c.rotation, time);
  return p;
}

std::optional<std::vector<AnimationClip>> AnimationClip::ParseJson(std::string_view text,
                                                                   std::string_view fileName,
                                                                   std::string& error) {
  const json doc = json::parse(text, nullptr, false);
  const std::string file(fileName);
  if (doc.is_discarded()) {
    error = content::SyntaxError(text, file);
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
    error = file + ": expected an object with a \"clips\" array";
    return std::nullopt;
  }
  std::vector<AnimationClip> out;
  for (std::size_t ci = 0; ci < doc["clips"].size(); ++ci) {
    const json& jc = doc["clips"][ci];
    const std::string where = file + ": clip " + std::to_string(ci);
    if (!jc.is_object() || !jc.contains("name") || !jc["name"].is_string()) {
      error = where + ": \"name\" missing or not text";
      return std::nullopt;
    }
    AnimationClip clip;
    clip.name = jc["name"].get<std::string>();
    const std::string at = file + ": clip \"" + clip.name + "\"";
    if (const char* bad =
            content::UnknownField(jc, {"name", "length", "loop", "bones", "events"})) {
      error = at + ": unknown field \"" + bad + "\"";
      return std::nullopt;
    }
    if (jc.contains("length")) {
      if (!jc["length"].is_number() || jc["length"].get<float>() <= 0.0f) {
        error = at + ": \"length\" must be a positive number";
        return std::nullopt;
      }
      clip.length = jc["length"].get<float>();
    }
    if (jc.contains("loop")) {
      if (!jc["loop"].is_boolean()) {
        error = at + ": \"loop\" must be true or false";
        return std::nullopt;
      }
      clip.loop = jc["loop"].get<bool>();
    }
    if (jc.contains("bones")) {
      if (!jc["bones"].is_object()) {
        error = at + ": \"bones\" must be an object";
        return std::nullopt;
      }
      for (const auto& [boneName, jb] : jc["bones"].items()) {
        BoneCurve c;
        if (!readBone(boneName, jb, at, c, error)) return std::nullopt;
        clip.curves.push_back(std::move(c));
      }
    }
    if (jc.contains("events") && !readEvents(jc["events"], at, clip, error)) return std::nullopt;
    out.push_back(std::move(clip));
  }
  return out;
}

std::optional<std::vector<AnimationClip>> AnimationClip::LoadJson(const std::string& path,
                                                                  std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return ParseJson(s.str(), path, error);
}

}  // namespace tf
