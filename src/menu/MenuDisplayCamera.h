#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class Camera;

/// Frames the display stand on screen each frame, whatever the window's shape: the model
/// stays whole inside a screen area (the menu's panels keep the rest). The camera keeps its
/// pitch and moves back and aside until the stand's bounding sphere fits the area.
class MenuDisplayCamera : public Behaviour {
 public:
  /// A stand the camera can frame: its bounding sphere, in the stand's own space.
  struct Stand {
    Ref<GameObject> container;
    Vec3 centre{0.0f};
    float radius = 1.0f;
  };

  Ref<Camera> camera;
  /// The first active one is framed; with none shown the camera stays where it is.
  std::vector<Stand> stands;
  /// The screen area the model fills, in screen fractions with the origin top left.
  Vec2 areaCentre{0.275f, 0.56f};
  Vec2 areaSize{0.5f, 0.72f};
  float pitchDegrees = 9.0f;

  void LateUpdate() override;

  /// Places the camera for this screen aspect (width over height) now.
  void frame(float aspect);
  /// The screen aspect the camera was last framed for.
  float framedAspect() const { return aspect_; }

 private:
  float aspect_ = 0.0f;
};

}  // namespace tf
