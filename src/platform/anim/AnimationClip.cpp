/*
 * Builds animation clips from JSON text and samples a bone's keys at a given time. LoadJson reads
 * a file and hands its text to ParseJson, which walks clips, bones and events through one
 * FieldReader; the first failure stops the loops and the whole result is dropped. Keys and events
 * are sorted while loading, and sampling relies on that order for its binary search.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/ContentJson.h"

namespace tf {

namespace {

template <class T>
std::size_t keyBefore(const std::vector<Keyframe<T>>& keys, float t) {
  // Last key at or before t (keys sorted by time; callers handle the ends).
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Keyframe<T>& k) { return v < k.time; });
  // Callers come here with t after the first key, so the search never returns begin() and the
  // subtraction cannot wrap. Keys at 0, 1 and 2 with t = 1.5 give index 1.
  return static_cast<std::size_t>(it - keys.begin()) - 1;
}

Vec3 sampleVec(const std::vector<Keyframe<Vec3>>& k, float t) {
  // The two end checks hold the first and last values outside the keys, and they also guarantee a
  // key on both sides of t, so i + 1 below is in range. The list must not be empty; sample()
  // checks that.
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
  // Slerp turns at an even rate between the two keys. Keys at 1 s and 3 s with t = 1.5 give f =
  // 0.25, a quarter of the turn.
  return quat::Slerp(k[i].value, k[i + 1].value, f);
}

using content::FieldReader;
using nlohmann::json;

// Keys of one kind: each a list of the time and `width - 1` values.
std::vector<std::vector<float>> readKeys(FieldReader& r, const json& jb, const std::string& at,
                                         const char* kind, std::size_t width) {
  // After a failure this holds just the keys read before it, so the result counts only while
  // r.ok() is true.
  std::vector<std::vector<float>> out;
  const json* keys = r.list(jb, at, kind);
  for (std::size_t i = 0; keys && i < keys->size() && r.ok(); ++i) {
    std::vector<float> k(width);
    if (r.numbersAt((*keys)[i], FieldReader::index(FieldReader::join(at, kind), i), k.data(), width,
                    width) == width)
      out.push_back(std::move(k));
  }
  return out;
}

// One bone's keys: positions, Euler rotations and quaternions, each sorted by time.
void readBone(FieldReader& r, const std::string& boneName, const json& jb, const std::string& at,
              BoneCurve& c) {
  c.bone = boneName;
  if (!r.onlyKnown(jb, at, {"pos", "rot", "quat"})) return;
  for (const auto& k : readKeys(r, jb, at, "pos", 4))
    c.position.push_back({k[0], Vec3(k[1], k[2], k[3])});
  // Euler and quaternion keys end up in the same rotation list, so one bone may use both kinds;
  // the sort below merges them by time.
  for (const auto& k : readKeys(r, jb, at, "rot", 4))
    c.rotation.push_back({k[0], quat::Euler(k[1], k[2], k[3])});
  const auto quats = readKeys(r, jb, at, "quat", 5);
  for (std::size_t i = 0; i < quats.size(); ++i) {
    const auto& k = quats[i];
    Quat q(k[4], k[1], k[2], k[3]);  // glm takes w first
    const float len = glm::length(q);
    // Checked before the division below, which would otherwise fill the rotation with invalid
    // numbers. Returning before the sorts does no harm, since a failed reader makes ParseJson drop
    // the clips.
    if (len < 1e-6f)
      return r.fail(FieldReader::index(FieldReader::join(at, "quat"), i), "a zero rotation");
    c.rotation.push_back({k[0], q / len});
  }
  // The sort is stable, so keys with equal times keep their reading order. Two keys at 1.0 between
  // others make a hard cut: the pose heads for the first one and goes on from the second.
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  std::stable_sort(c.position.begin(), c.position.end(), byTime);
  std::stable_sort(c.rotation.begin(), c.rotation.end(), byTime);
}

// One event, inside the clip; its argument is whichever of "int", "float" or "string" it has.
void readEvent(FieldReader& r, const json& je, const std::string& at, float clipLength,
               AnimationEvent& e) {
  if (!r.onlyKnown(je, at, {"time", "function", "int", "float", "string"})) return;
  r.number(je, at, "time", e.time, true, 0.0f, clipLength);
  r.text(je, at, "function", e.function, true);
  // The first of "int", "float" and "string" that is present wins; with none of them the argument
  // keeps its default.
  if (FieldReader::has(je, "int")) {
    int v = 0;
    r.integer(je, at, "int", v);
    e.argument = v;
  } else if (FieldReader::has(je, "float")) {
    float v = 0.0f;
    r.number(je, at, "float", v);
    e.argument = v;
  } else if (FieldReader::has(je, "string")) {
    std::string v;
    r.text(je, at, "string", v);
    e.argument = std::move(v);
  }
}

void readClip(FieldReader& r, const json& jc, const std::string& at, AnimationClip& clip) {
  if (!r.onlyKnown(jc, at, {"name", "length", "loop", "bones", "events"})) return;
  r.text(jc, at, "name", clip.name, true);
  r.number(jc, at, "length", clip.length);
  // Written as a negated comparison so that a NaN length fails too. The length must be settled
  // before the events are read, because it bounds their times.
  if (r.ok() && !(clip.length > 0.0f)) r.fail(at, "length", "must be more than 0");
  r.boolean(jc, at, "loop", clip.loop);
  if (const json* bones = r.ok() ? r.object(jc, at, "bones") : nullptr) {
    // The JSON library iterates objects by key, so the curves come out in bone name order rather
    // than in the order of the text.
    for (auto it = bones->begin(); it != bones->end() && r.ok(); ++it) {
      BoneCurve c;
      readBone(r, it.key(), *it, FieldReader::join(FieldReader::join(at, "bones"), it.key()), c);
      clip.curves.push_back(std::move(c));
    }
  }
  const json* events = r.ok() ? r.list(jc, at, "events") : nullptr;
  for (std::size_t i = 0; events && i < events->size() && r.ok(); ++i) {
    AnimationEvent e;
    readEvent(r, (*events)[i], FieldReader::index(FieldReader::join(at, "events"), i), clip.length,
              e);
    clip.events.push_back(std::move(e));
  }
  // Stable, so events at the same time are fired in the order the file lists them.
  std::stable_sort(
      clip.events.begin(), clip.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace

// A linear search by exact name; null when the clip has no keys for that bone.
const BoneCurve* AnimationClip::curve(std::string_view bone) const {
  for (const auto& c : curves) {
    if (c.bone == bone) return &c;
  }
  return nullptr;
}

BonePose AnimationClip::sample(const BoneCurve& c, float time) const {
  // A part without keys stays unset, which lets the caller tell "not animated" from a real value
  // of zero.
  BonePose p;
  if (!c.position.empty()) p.position = sampleVec(c.position, time);
  if (!c.rotation.empty()) p.rotation = sampleQuat(c.rotation, time);
  return p;
}

std::optional<std::vector<AnimationClip>> AnimationClip::ParseJson(std::string_view text,
                                                                   std::string_view fileName,
                                                                   std::string& error) {
  // The last argument turns exceptions off: bad syntax comes back as a discarded document instead.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = content::SyntaxError(text, fileName);
    return std::nullopt;
  }
  FieldReader r{std::string(fileName)};
  std::vector<AnimationClip> out;
  const json* clips = r.onlyKnown(doc, "", {"clips"}) ? r.list(doc, "", "clips", true) : nullptr;
  for (std::size_t i = 0; clips && i < clips->size() && r.ok(); ++i) {
    AnimationClip clip;
    readClip(r, (*clips)[i], FieldReader::index("clips", i), clip);
    out.push_back(std::move(clip));
  }
  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<AnimationClip>> AnimationClip::LoadJson(const std::string& path,
                                                                  std::string& error) {
  // The path doubles as the file name in the parser's error messages.
  const std::optional<std::string> text = content::ReadFile(path);
  if (!text) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  return ParseJson(*text, path, error);
}

}  // namespace tf
