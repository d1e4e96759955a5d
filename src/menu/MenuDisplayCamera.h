#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class Camera;

/// Frames the display stand on screen each frame, whatever the window's shape: the model
/// stays whole inside a screen area (the menu's panels keep the rest) at every turn of the
/// stand. The camera keeps its pitch and moves back and aside just as far as that needs.
class MenuDisplayCamera : public Behaviour {
 public:
  /// A stand the camera can frame: the box around its models in the stand's own space
  /// (the stand turns about its y axis).
  struct Stand {
    Ref<GameObject> container;
    Vec3 boxMin{-1.0f, 0.0f, -1.0f};
    Vec3 boxMax{1.0f, 2.0f, 1.0f};
  };

  Ref<Camera> camera;
  /// The first active one is framed; with none shown the camera stays where it is.
  std::vector<Stand> stands;
  /// The screen area the model fills, in screen fractions with the origin top left: left of
  /// the panels, under the status bar and over the bottom banner.
  Vec2 areaCentre{0.275f, 0.52f};
  Vec2 areaSize{0.5f, 0.7f};
  float pitchDegrees = 9.0f;

  void LateUpdate() override;

  /// Places the camera for this screen aspect (width over height) now.
  void frame(float aspect);
  /// How far the camera stands back from the shown stand's axis; 0 before any framing.
  float distance() const { return distance_; }

 private:
  // The nearest distance that keeps every turned corner of the stand's box in the area;
  // worked out again only when the shape of the screen or the shown stand changes.
  float fitDistance(const Stand& s, float aspect) const;

  const GameObject* fitted_ = nullptr;
  float aspect_ = 0.0f;
  float fov_ = 0.0f;
  float distance_ = 0.0f;
};

}  // namespace tf
