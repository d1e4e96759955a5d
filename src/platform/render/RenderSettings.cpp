/*
 * Holds the process-wide look and quality values and the ways back to their defaults. reset covers
 * a scene's ambient light, fog and sky, resetQuality the device's choices, and a hook registered
 * with ProcessState runs both. QualitySettings writes its presets into the same fields, and
 * renderSize turns the height and scale settings into the size of the 3D view.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ProcessState.h"
#include "platform/render/ParticleSystem.h"

namespace tf {

// These starting values are repeated in reset and resetQuality, so a changed default must be
// changed there too.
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
int RenderSettings::renderHeight = 0;
float RenderSettings::renderScale = 0.0f;
int RenderSettings::msaaSamples = 0;
int QualitySettings::current_ = QualitySettings::kLevels - 1;

namespace {
// Initialising this constant is what performs the registration, during static initialisation; its
// value is not read.
[[maybe_unused]] const bool kRegistered =
    ProcessState::Register(ProcessState::Rank::Engine, "RenderSettings", [] {
      RenderSettings::reset();
      RenderSettings::resetQuality();
      QualitySettings::resetLevel();
      ParticleSystem::density = 1.0f;
    });
}  // namespace

void RenderSettings::resetQuality() {
  shadowQuality = ShadowQuality::Soft;
  shadowResolution = 1024;
  renderHeight = 0;
  renderScale = 0.0f;
  msaaSamples = 0;
}

void RenderSettings::renderSize(int windowWidth, int windowHeight, int& width, int& height) {
  // A scale of 0.3 is raised to 0.6, so a 1920 x 1080 window gives 1152 x 648. An unset scale of 0
  // is raised too, but then either renderHeight decides or the early return applies.
  const float scale = std::clamp(renderScale, 0.6f, 1.0f);
  if ((renderHeight <= 0 && renderScale <= 0.0f) || windowWidth <= 0 || windowHeight <= 0) {
    width = windowWidth;
    height = windowHeight;
    return;
  }
  height = renderHeight > 0 ? renderHeight
                            : std::max(1, static_cast<int>(std::lround(windowHeight * scale)));
  // Multiply first: 1920 x 900 / 1080 is exactly 1600, where 1920 / 1080 x 900 is not.
  width = std::max(1, static_cast<int>(static_cast<double>(windowWidth) * height /
                                       static_cast<double>(windowHeight)));
}

QualitySettings::Level QualitySettings::preset(int level) {
  // Shadows are the costly part of a frame, so the low level drops them first.
  static constexpr Level kPresets[kLevels] = {
      {ShadowQuality::Off, 512, 0},
      {ShadowQuality::Hard, 512, 2},
      {ShadowQuality::Soft, 1024, 4},
  };
  return kPresets[std::clamp(level, 0, kLevels - 1)];
}

// Leaves renderHeight and renderScale as they are, since a level does not cover them.
void QualitySettings::SetQualityLevel(int level) {
  current_ = std::clamp(level, 0, kLevels - 1);
  const Level p = preset(current_);
  RenderSettings::shadowQuality = p.shadows;
  RenderSettings::shadowResolution = p.shadowResolution;
  RenderSettings::msaaSamples = p.msaaSamples;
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
  // A new sky object, so edits made to the previous one don't survive the reset.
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
