#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace tf::meshes {

/// Procedural meshes, centred on the origin unless stated. Faceted (flat normals) by default:
/// the game's low-poly look. Colours are vertex colours; white leaves the material colour alone.
MeshPtr Box(const Vec3& size = Vec3(1.0f), const Color& color = Color::white());
/// Along y, from -height/2 to +height/2.
MeshPtr Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12,
                 const Color& color = Color::white(), bool smooth = false);
/// In the xy plane (axis along z), major radius R, tube radius r: a wheel.
MeshPtr Torus(float majorRadius = 0.5f, float minorRadius = 0.1f, int segments = 16, int sides = 6,
              const Color& color = Color::white(), bool smooth = false);
MeshPtr Sphere(float radius = 0.5f, int segments = 12, int rings = 8,
               const Color& color = Color::white(), bool smooth = false);
/// Along y, total height including the caps.
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int capRings = 3,
                const Color& color = Color::white(), bool smooth = false);
/// A closed 2D outline in the xy plane (counter-clockwise or clockwise), extruded along z
/// from -depth/2 to +depth/2. Caps are triangulated by ear clipping, so concave outlines work
/// (track ground profiles).
MeshPtr Extrude(const std::vector<Vec2>& outline, float depth, const Color& color = Color::white(),
                bool caps = true);
/// A strip along a 2D polyline (x increasing: a track's ground line), extruded along z with
/// the top following the line and the body going down to `bottom`.
MeshPtr ExtrudeProfile(const std::vector<Vec2>& line, float bottom, float depth,
                       const Color& top = Color::white(), const Color& side = Color::white());
/// Flat square in the xz plane facing +y.
MeshPtr Plane(float width = 1.0f, float length = 1.0f, const Color& color = Color::white());

struct Part {
  MeshPtr mesh;
  Mat4 transform{1.0f};
  Color color = Color::white();  // multiplied into the part's vertex colours
};
/// One mesh made of several parts: one draw call instead of many.
MeshPtr Merge(const std::vector<Part>& parts);

}  // namespace tf::meshes
