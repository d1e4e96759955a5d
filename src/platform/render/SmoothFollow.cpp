#include "platform/render/SmoothFollow.h"

#include "platform/core/Time.h"

namespace tf {

void SmoothFollow::LateUpdate() { Follow(Time::deltaTime()); }

void SmoothFollow::Follow(float dt) {
  Transform* t = targetTransform();
  if (!t) return;
  Transform& self = transform();
  const Vec3 tp = t->position();
  const float wantedAngle = t->eulerAngles().y;
  const float wantedHeight = tp.y + height;
  float angle = self.eulerAngles().y;
  float y = self.position().y;
  // Ease along the shortest way round, then place the camera behind the target at that turn.
  angle += mathf::DeltaAngle(angle, wantedAngle) * mathf::Clamp01(rotationDamping * dt);
  y = mathf::Lerp(y, wantedHeight, heightDamping * dt);
  const Quat turn = quat::Euler(0, angle, 0);
  const Vec3 back = -(turn * Vec3(0, 0, -1)) * distance;
  self.setPosition(Vec3(tp.x + back.x, y, tp.z + back.z));
  self.LookAt(tp);
}

}  // namespace tf
