#include "platform/anim/TwoBoneIK.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace tf {

namespace {

float angleBetween(const Vec3& a, const Vec3& b) {
  const float d = glm::dot(vec::Normalized(a), vec::Normalized(b));
  return std::acos(std::clamp(d, -1.0f, 1.0f));
}

/// Shortest rotation taking direction a onto direction b.
Quat fromTo(const Vec3& a, const Vec3& b) {
  const Vec3 na = vec::Normalized(a), nb = vec::Normalized(b);
  if (glm::length(na) < 0.5f || glm::length(nb) < 0.5f) return quat::Identity();
  const float d = glm::dot(na, nb);
  if (d > 0.999999f) return quat::Identity();
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3(1, 0, 0), na);
    if (glm::length(axis) < 1e-4f) axis = glm::cross(Vec3(0, 1, 0), na);
    return glm::angleAxis(mathf::kPi, vec::Normalized(axis));
  }
  return glm::rotation(na, nb);
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& mid, Transform& end, const Vec3& goal,
                    float weight, const Vec3& bendHint) {
  weight = mathf::Clamp01(weight);
  if (weight <= 0.0f) return;
  const Vec3 a = upper.position(), b = mid.position(), c = end.position();
  const Vec3 target = c + (goal - c) * weight;
  const float lab = glm::length(b - a), lcb = glm::length(c - b);
  if (lab < 1e-5f || lcb < 1e-5f) return;
  const float eps = 1e-4f * (lab + lcb);
  const float lat =
      std::clamp(glm::length(target - a), std::fabs(lab - lcb) + eps, lab + lcb - eps);

  // 1. Bend the middle joint so the limb spans the distance to the target.
  Vec3 axis = glm::cross(a - b, c - b);
  // A straight limb has no plane: act as if the middle joint were already a little bent
  // toward the hint (the end then lies slightly against it).
  if (glm::length(axis) < 1e-6f * lab * lcb) axis = glm::cross(bendHint, a - b);
  if (glm::length(axis) < 1e-8f) axis = glm::cross(a - b, Vec3(0, 0, 1));
  axis = vec::Normalized(axis);
  const float cur = angleBetween(a - b, c - b);
  const float want =
      std::acos(std::clamp((lab * lab + lcb * lcb - lat * lat) / (2.0f * lab * lcb), -1.0f, 1.0f));
  // Turning c - b about cross(a - b, c - b) opens the angle at the middle joint.
  mid.setRotation(glm::angleAxis(want - cur, axis) * mid.rotation());

  // 2. Swing the whole limb about the upper joint so the end points at the target.
  const Vec3 c2 = end.position();
  upper.setRotation(fromTo(c2 - a, target - a) * upper.rotation());
}

void RotateToward(Transform& bone, const Vec3& forwardAxis, const Vec3& target, float weight,
                  float maxDegrees) {
  weight = mathf::Clamp01(weight);
  if (weight <= 0.0f) return;
  const Vec3 from = bone.rotation() * forwardAxis;
  const Vec3 to = target - bone.position();
  Quat r = fromTo(from, to);
  const float angle = glm::angle(r) * mathf::kRad2Deg;
  if (angle > maxDegrees && angle > 0.0f) r = quat::Slerp(quat::Identity(), r, maxDegrees / angle);
  bone.setRotation(quat::Slerp(quat::Identity(), r, weight) * bone.rotation());
}

}  // namespace tf
