#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class GameObject;
class MeshRenderer;

namespace track {
struct PropDef;
struct PadDef;
struct SegmentDef;
}  // namespace track

/// The look and the shapes of segment parts, kept apart so that render and physics headers
/// never meet in one file.
namespace track::parts {

/// Width of the track across the view (z), in metres.
inline constexpr float kTrackDepth = 4.0f;

/// Ground colours by surface kind: top and side.
Color SurfaceTop(const std::string& surface);
Color SurfaceSide(const std::string& surface);

// Looks (render).
void GroundVisual(GameObject& go, const std::vector<Vec2>& line, const std::string& surface);
void PropVisual(GameObject& parent, const PropDef& prop);
void PadVisual(GameObject& go, const PadDef& pad);
/// A gate of two posts and a banner; returns the banner's renderer (it changes colour).
Ref<MeshRenderer> GateVisual(GameObject& go, const Color& banner, float height);
void CoinVisual(GameObject& go);
void SceneryVisual(GameObject& go, const SegmentDef& s);
void FireworksEffect(GameObject& go);

// Shapes (physics).
/// A static triangle strip along the ground line, kTrackDepth wide.
void GroundCollider(GameObject& go, const std::vector<Vec2>& line);
void TriggerBox(GameObject& go, const Vec3& size, const Vec3& center);
void TriggerSphere(GameObject& go, float radius);

}  // namespace track::parts
}  // namespace tf
