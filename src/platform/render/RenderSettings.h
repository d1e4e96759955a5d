#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace tf {

/// A gradient sky drawn behind everything by cameras that clear to the skybox.
struct SkyMaterial {
  std::string name = "Sky";
  Color top = Color::hex(0x3d7fd6);
  Color horizon = Color::hex(0xbfe3f5);
  Color bottom = Color::hex(0xe8d7b0);
  /// How sharply the top colour gives way to the horizon (higher = thinner horizon band).
  float exponent = 1.6f;
  /// Soft sun disc toward the light (0 = none).
  float sunSize = 0.035f;
  Color sunColor = Color(1.0f, 0.95f, 0.8f, 1.0f);

  /// Clear day.
  static std::shared_ptr<SkyMaterial> Day();
  /// Dark grey overcast for rain.
  static std::shared_ptr<SkyMaterial> Rain();
};

/// How much the sun's shadows may cost, chosen by the game for the device (a cap over each
/// light's own setting: a light asking for soft shadows gets hard ones under Hard).
enum class ShadowQuality { Off, Hard, Soft };

/// The engine's quality levels: presets of shadows, shadow map size and anti-aliasing.
/// Level 0 is the cheapest; levels outside 0..kLevels-1 are clamped.
class QualitySettings {
 public:
  static constexpr int kLevels = 3;
  struct Level {
    ShadowQuality shadows;
    int shadowResolution;
    int msaaSamples;
  };
  static Level preset(int level);
  static int GetQualityLevel() { return current_; }
  /// Applies the preset to RenderSettings.
  static void SetQualityLevel(int level);
  /// Back to the top level's number without applying it (tests, process reset).
  static void resetLevel() { current_ = kLevels - 1; }

 private:
  static int current_;
};

/// Scene-wide look: ambient light, fog and sky. Plain process-wide values, like the sky of a
/// scene; scenes set them when they are built.
class RenderSettings {
 public:
  /// Hemisphere ambient: normals facing up get the sky colour, facing down the ground colour.
  static Color ambientSkyColor;
  static Color ambientGroundColor;
  static float ambientIntensity;
  /// Setting the ambient light colour sets the sky colour and a darker ground colour.
  static Color ambientLight() { return ambientSkyColor; }
  static void setAmbientLight(const Color& c);

  static bool fog;
  static Color fogColor;
  static float fogStartDistance;
  static float fogEndDistance;

  static std::shared_ptr<SkyMaterial> skybox;

  /// Device-wide quality, kept across scene loads (reset() leaves them alone).
  static ShadowQuality shadowQuality;
  /// Texels along each side of the sun's shadow map (256 to 4096). Soft shadows keep the same
  /// blur in the world at any size, so a smaller map mostly costs sharpness.
  static int shadowResolution;
  /// Lines the 3D view is drawn at before it is scaled to the window, its width following
  /// the window's aspect; 0 draws it at the window's own size. The UI is always drawn at the
  /// window's size, so text stays sharp at any setting.
  static int renderHeight;
  /// Without a render height: the 3D view's share of the window's height (0.6 to 1), drawn
  /// offscreen like a render height; 0 leaves it unused.
  static float renderScale;
  /// Multisamples of the 3D view's offscreen target (0 none). Only used while renderHeight
  /// or renderScale is set; falls back to none where the driver refuses.
  static int msaaSamples;
  /// Size the 3D view is drawn at in a window of this size: width = the whole part of
  /// windowWidth / windowHeight x renderHeight.
  static void renderSize(int windowWidth, int windowHeight, int& width, int& height);
  /// Back to the default quality (tests).
  static void resetQuality();

  /// Back to the defaults (tests, scene loads).
  static void reset();
};

}  // namespace tf
