#include "platform/render/RenderSettings.h"

#include "platform/core/ProcessState.h"

namespace tf {

Color RenderSettings::ambientSkyColor = Color::hex(0x9bb7d4);
Color RenderSettings::ambientGroundColor = Color::hex(0x5a5046);
float RenderSettings::ambientIntensity = 1.0f;
bool RenderSettings::fog = false;
Color RenderSettings::fogColor = Color::hex(0xbfd6e6);
float RenderSettings::fogStartDistance = 30.0f;
float RenderSettings::fogEndDistance = 150.0f;
std::shared_ptr<SkyMaterial> RenderSettings::skybox = SkyMaterial::Day();
ShadowQuality RenderSettings::shadowQuality = ShadowQuality::Soft;
int RenderSettings::shadowResolution = 1024;

namespace {
[[maybe_unused]] const bool kRegistered =
    ProcessState::Register(ProcessState::Rank::Engine, "RenderSettings", [] {
      RenderSettings::reset();
      RenderSettings::resetQuality();
    });
}  // namespace

void RenderSettings::resetQuality() {
  shadowQuality = ShadowQuality::Soft;
  shadowResolution = 1024;
}

void RenderSettings::setAmbientLight(const Color& c) {
  ambientSkyColor = c;
  ambientGroundColor = Color(c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a);
}

void RenderSettings::reset() {
  ambientSkyColor = Color::hex(0x9bb7d4);
  ambientGroundColor = Color::hex(0x5a5046);
  ambientIntensity = 1.0f;
  fog = false;
  fogColor = Color::hex(0xbfd6e6);
  fogStartDistance = 30.0f;
  fogEndDistance = 150.0f;
  skybox = SkyMaterial::Day();
}

std::shared_ptr<SkyMaterial> SkyMaterial::Day() { return std::make_shared<SkyMaterial>(); }

std::shared_ptr<SkyMaterial> SkyMaterial::Rain() {
  auto s = std::make_shared<SkyMaterial>();
  s->name = "RainSky";
  s->top = Color::hex(0x2e3440);
  s->horizon = Color::hex(0x6b7480);
  s->bottom = Color::hex(0x3b3f45);
  s->exponent = 0.8f;
  s->sunSize = 0.0f;
  return s;
}

}  // namespace tf
