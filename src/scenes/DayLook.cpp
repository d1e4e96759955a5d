#include "scenes/DayLook.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"

namespace tf {

void ApplyDayLook() {
  RenderSettings::reset();
  RenderSettings::skybox = SkyMaterial::Day();
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 60.0f;
  RenderSettings::fogEndDistance = 220.0f;
}

Light& BuildSun() {
  GameObject& sun = GameObject::Create("Sun");
  // Forward is -z here, so a negative pitch points the light down onto the track.
  sun.transform().setEulerAngles(Vec3(-50.0f, -35.0f, 0.0f));
  Light& light = sun.AddComponent<Light>();
  light.shadows = Light::Shadows::Soft;
  return light;
}

}  // namespace tf
