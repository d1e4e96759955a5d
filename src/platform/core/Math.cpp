/*
 * Damps values towards a target and builds or converts rotations through glm. Callers give and
 * receive angles in degrees, and glm works in radians, so each conversion happens at this
 * boundary.
 */
#include "platform/core/Math.h"

#include <glm/gtx/euler_angles.hpp>

namespace tf {

float mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                        float maxSpeed) {
  // The floor keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715, about 0.368.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed by pulling the working target closer: maxSpeed 10 and smoothTime 0.5 allow a
  // change of at most 5.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step reached or passed the real target from either side; the result then snaps
  // to it and the velocity becomes 0, which prevents oscillation.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = dt > 0.0f ? (output - originalTo) / dt : 0.0f;
  }
  return output;
}

Vec3 vec::SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                     float dt, float maxSpeed) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) {
    // Axes are damped separately, so maxSpeed limits each axis and not the length of the vector.
    out[i] = mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, dt, maxSpeed);
  }
  return out;
}

Quat quat::Euler(const Vec3& d) {
  glm::mat4 m =
      glm::eulerAngleYXZ(d.y * mathf::kDeg2Rad, d.x * mathf::kDeg2Rad, d.z * mathf::kDeg2Rad);
  return glm::normalize(glm::quat_cast(m));
}

Vec3 quat::ToEuler(const Quat& q) {
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), yaw, pitch, roll);
  Vec3 e(pitch, yaw, roll);
  e *= mathf::kRad2Deg;
  for (int i = 0; i < 3; ++i) {
    e[i] = mathf::Repeat(e[i], 360.0f);
    // Rounding can turn a tiny negative angle into exactly 360, which belongs at 0.
    if (e[i] >= 360.0f) e[i] = 0.0f;
  }
  return e;
}

Quat quat::AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * mathf::kDeg2Rad, vec::Normalized(axis));
}

Quat quat::Slerp(const Quat& a, const Quat& b, float t) {
  return glm::slerp(a, b, mathf::Clamp01(t));
}

Quat quat::LookRotation(const Vec3& dir, const Vec3& up) {
  Vec3 f = vec::Normalized(dir);
  if (glm::length(f) == 0.0f) return Identity();
  Vec3 u = up;
  // A dir parallel to up would make the cross product vanish: with the default up, (0, 1, 0) gives
  // a dot product of 1, so z replaces it.
  if (std::fabs(glm::dot(f, vec::Normalized(u))) > 0.9999f) u = Vec3(0, 0, 1);
  // Columns: right, up, back (-forward), so that the local -z axis points along dir.
  Vec3 back = -f;
  Vec3 r = vec::Normalized(glm::cross(u, back));
  Vec3 uu = glm::cross(back, r);
  glm::mat3 m(r, uu, back);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace tf
