/*
 * Derives view and projection matrices from a camera's transform and fields, and keeps cameras and
 * lights registered with the engine's Renderer while they are enabled. Enabling asks the engine
 * for the Renderer system, while disabling and main() only look for an existing one. With no
 * engine, registration is skipped and main() returns null.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace tf {

namespace {
Renderer* registry(bool create) {
  if (!Engine::exists()) return nullptr;
  return create ? &Engine::current().system<Renderer>() : Engine::current().findSystem<Renderer>();
}
}  // namespace

Camera* Camera::main() {
  Renderer* r = registry(false);
  if (!r) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : r->cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // Keeps the depth range from collapsing: near 0.3 with far 0.1 gives far 0.3003.
  const float n = std::max(1e-3f, nearClipPlane);
  const float f = std::max(n * 1.001f, farClipPlane);
  return glm::perspective(glm::radians(mathf::Clamp(fieldOfView, 1.0f, 179.0f)),
                          std::max(1e-3f, aspect), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
  Vec4 view = viewMatrix() * Vec4(world, 1.0f);
  Vec4 clip = projectionMatrix(aspect) * view;
  // In the camera's own plane w nears 0, so the division is skipped. Points behind the camera are
  // still divided and come out mirrored, with negative z.
  if (std::fabs(clip.w) < 1e-6f) return Vec3(0.5f, 0.5f, -view.z);
  Vec3 ndc = Vec3(clip) / clip.w;
  return Vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z);
}

void Camera::OnEnable() {
  if (Renderer* r = registry(true)) r->add(*this);
}
void Camera::OnDisable() {
  if (Renderer* r = registry(false)) r->remove(*this);
}

Vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() {
  if (Renderer* r = registry(true)) r->add(*this);
}
void Light::OnDisable() {
  if (Renderer* r = registry(false)) r->remove(*this);
}

}  // namespace tf
