#include "menu/MenuDisplayCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace tf {

void MenuDisplayCamera::LateUpdate() {
  // The window may be resized at any time: frame for this frame's shape.
  float aspect = 16.0f / 9.0f;
  if (UiSystem* ui = Engine::current().findSystem<UiSystem>()) {
    const Vec2 size = ui->screenSize();
    if (size.x > 0.0f && size.y > 0.0f) aspect = size.x / size.y;
  }
  frame(aspect);
}

void MenuDisplayCamera::frame(float aspect) {
  Camera* cam = camera.get();
  if (!cam) return;
  const Stand* shown = nullptr;
  for (const Stand& s : stands) {
    if (s.container && s.container->activeInHierarchy()) {
      shown = &s;
      break;
    }
  }
  if (!shown) return;
  aspect_ = aspect;
  const float t = std::tan(mathf::kDeg2Rad * cam->fieldOfView * 0.5f);
  // Objects off the view's axis look a little wider than at its centre: some room to spare.
  const float r = shown->radius * 1.06f;
  const float distance =
      std::max(r / (areaSize.y * t), r / (areaSize.x * t * std::max(aspect, 0.1f)));
  const Vec3 centre = shown->container->transform().TransformPoint(shown->centre);
  const Quat rot = quat::Euler(-pitchDegrees, 0.0f, 0.0f);
  const Vec3 forward = rot * Vec3(0, 0, -1);
  const Vec3 right = rot * Vec3(1, 0, 0);
  const Vec3 up = rot * Vec3(0, 1, 0);
  // Where the centre must sit in the camera's frame to be drawn at the area's centre.
  const float x = (2.0f * areaCentre.x - 1.0f) * distance * t * aspect;
  const float y = (1.0f - 2.0f * areaCentre.y) * distance * t;
  Transform& tr = cam->transform();
  tr.setRotation(rot);
  tr.setPosition(centre - forward * distance - right * x - up * y);
}

}  // namespace tf
