#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tf {

/// A perspective view of the scene. The object's transform places it; it looks along its
/// forward (-z). The Renderer draws every enabled camera, lowest depth first.
class Camera : public Component {
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1.0f);
  float depth = 0.0f;
  /// Normalized viewport (x, y, width, height), origin bottom-left.
  Vec4 rect{0, 0, 1, 1};

  /// The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
  static Camera* main();

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  /// World point to normalized viewport coordinates (0–1, origin bottom-left; z = distance).
  Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;

  void OnEnable() override;
  void OnDisable() override;
};

/// The one directional light (the sun). Disabling it (or its object) turns it off, which is
/// how a thunder flash is made.
class Light : public Component {
 public:
  enum class Shadows { None, Hard, Soft };

  Color color = Color(1.0f, 0.96f, 0.88f, 1.0f);
  float intensity = 1.0f;
  Shadows shadows = Shadows::None;
  /// Shadows are cast within this distance ahead of the camera.
  float shadowDistance = 25.0f;
  /// Darkness of shadowed surfaces (1 = the sun fully blocked).
  float shadowStrength = 0.85f;

  /// Direction the light travels in world space (the transform's forward).
  Vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tf
