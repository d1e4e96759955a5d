/*
 * Builds the look of track pieces from simple coloured shapes. Most builders collect parts, each a
 * mesh with its placement, merge them into one mesh and pass it to draw, which attaches a filter
 * and a renderer with a material shared by name. Colours are baked into the parts, except that the
 * gate banner takes its colour through the renderer's material. Props, gates and pads have their
 * origin on the ground, so their parts are raised to stand on it, and +z faces the viewer.
 */
#include <cmath>
#include <memory>

#include "data/GameParticles.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "track/TrackContent.h"
#include "track/TrackParts.h"

namespace tf::track::parts {
namespace {

MaterialPtr sharedMaterial(const char* name) {
  // One white material per kind: colours live in the vertices, so pieces batch together.
  static std::vector<std::pair<std::string, MaterialPtr>> cache;
  // A linear search by name. The static cache holds a strong pointer, so a material made here
  // lives until the program ends and later calls with that name get the same one.
  for (auto& [n, m] : cache) {
    if (n == name) return m;
  }
  auto m = std::make_shared<Material>(Color::white(), name);
  cache.emplace_back(name, m);
  return m;
}

MeshRenderer& draw(GameObject& go, MeshPtr mesh, const char* material = "TrackSolid") {
  go.AddComponent<MeshFilter>(std::move(mesh));
  return go.AddComponent<MeshRenderer>(sharedMaterial(material));
}

// Alpha is kept and nothing is clamped, so a channel above 0.8 would pass 1 when scaled by 1.25.
// The brightest channel among the surface tops, wood's 185 of 255, reaches about 231.
Color scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.0f), p); }

}  // namespace

// A surface name not listed here falls back to the street colour, as it does in SurfaceSide.
Color SurfaceTop(const std::string& surface) {
  if (surface == "dirt") return Color::hex(0x9a6b3f);
  if (surface == "wood") return Color::hex(0xb98a52);
  if (surface == "grass") return Color::hex(0x6aa84f);
  return Color::hex(0x6d7178);  // street
}

Color SurfaceSide(const std::string& surface) {
  if (surface == "dirt") return Color::hex(0x6b4526);
  if (surface == "wood") return Color::hex(0x7a5530);
  if (surface == "grass") return Color::hex(0x5b4630);
  return Color::hex(0x3f4247);
}

// Precondition: line has at least one point, because front() is read at once. The body is extruded
// down to a flat level below the lowest point: with a lowest y of -1 that level is -7, or -1.4 for
// a thin wooden deck.
void GroundVisual(GameObject& go, const std::vector<Vec2>& line, const std::string& surface) {
  float low = line.front().y;
  for (const Vec2& p : line) low = std::min(low, p.y);
  const Color top = SurfaceTop(surface), side = SurfaceSide(surface);
  std::vector<meshes::Part> parts;
  parts.push_back({meshes::ExtrudeProfile(line, low - (surface == "wood" ? 0.4f : 6.0f),
                                          kTrackDepth, top, side),
                   Mat4(1.0f)});
  // A lighter kerb along the near edge so the riding line reads against the body.
  const Color kerb = surface == "street" ? Color::hex(0xe8e2d0) : scale(top, 1.25f);
  // One kerb box per pair of neighbouring points; a single point gives none.
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec2 a = line[i], b = line[i + 1];
    const Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Each box is made flat along x, turned to the slope and moved to the middle of its span. From
    // (0, 0) to (4, 3) it is 5 long, centred at (2, 1.5) and turned about 37 degrees. The extra
    // 0.02 in length overlaps the joints.
    Mat4 m = at(Vec3((a + b) * 0.5f, kTrackDepth * 0.5f + 0.02f));
    m = glm::rotate(m, std::atan2(d.y, d.x), Vec3(0, 0, 1));
    parts.push_back({meshes::Box(Vec3(len + 0.02f, 0.12f, 0.06f), kerb), m});
  }
  if (surface == "wood") {
    // Support posts under a deck.
    for (float x = line.front().x; x <= line.back().x; x += 3.0f) {
      float y = line.front().y;
      // Finds the deck height at x by linear interpolation, which relies on the points running in
      // rising x. Between (0, 0) and (6, 2) a post at x 3 gets y 1. Its box is 6 tall and centred
      // 3.2 lower, so its top ends 0.2 under the deck line.
      for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (x >= line[i].x && x <= line[i + 1].x) {
          y = line[i].y +
              (line[i + 1].y - line[i].y) * (x - line[i].x) / (line[i + 1].x - line[i].x);
        }
      }
      parts.push_back({meshes::Box(Vec3(0.25f, 6.0f, 0.25f), side), at(Vec3(x, y - 3.2f, 0.0f))});
    }
  }
  MeshRenderer& r = draw(go, meshes::Merge(parts));
  r.alwaysVisible = false;
}

// What size means depends on the kind: a tree takes its radii from x and its height from y, a rock
// is stretched by all three, and a cone or mine ignores it. For trees and rocks, white counts as
// no colour given and picks a default.
void PropVisual(GameObject& parent, const PropDef& p) {
  GameObject& go = GameObject::Create(p.kind, &parent.transform());
  go.transform().setLocalPosition(p.position);
  const Color c = p.color;
  std::vector<meshes::Part> parts;
  if (p.kind == "tree") {
    parts.push_back({meshes::Cylinder(0.15f * p.size.x, p.size.y * 0.4f, 6, Color::hex(0x6b4a2b)),
                     at(Vec3(0, p.size.y * 0.2f, 0))});
    // The crown overlaps the trunk so no gap shows: at size.y 10 the trunk runs from 0 to 4 and
    // the crown from 3.5 to 10.5.
    parts.push_back({meshes::Cylinder(0.9f * p.size.x, p.size.y * 0.7f, 7,
                                      c == Color::white() ? Color::hex(0x3f7d3a) : c),
                     at(Vec3(0, p.size.y * 0.7f, 0))});
  } else if (p.kind == "rock") {
    // The scale applies before the move, so the offset itself is not stretched. At size.y 2 the
    // centre is at 0.6 and the half height is 1, which buries the lowest 0.4.
    parts.push_back({meshes::Sphere(0.5f, 6, 4, c == Color::white() ? Color::hex(0x8a8a84) : c),
                     glm::scale(at(Vec3(0, p.size.y * 0.3f, 0)), p.size)});
  } else if (p.kind == "cone") {
    parts.push_back({meshes::Cylinder(0.25f, 0.6f, 8, Color::hex(0xf07b1d)), at(Vec3(0, 0.3f, 0))});
    parts.push_back(
        {meshes::Box(Vec3(0.55f, 0.05f, 0.55f), Color::hex(0x222222)), at(Vec3(0, 0.025f, 0))});
  } else if (p.kind == "mine") {
    parts.push_back(
        {meshes::Cylinder(0.35f, 0.12f, 10, Color::hex(0x3a3d36)), at(Vec3(0, 0.06f, 0))});
    parts.push_back({meshes::Sphere(0.08f, 6, 4, Color::hex(0xd02020)), at(Vec3(0, 0.16f, 0))});
  } else if (p.kind == "post") {
    parts.push_back(
        {meshes::Box(Vec3(0.12f, p.size.y, 0.12f), c), at(Vec3(0, p.size.y * 0.5f, 0))});
  } else if (p.kind == "sign") {
    parts.push_back(
        {meshes::Box(Vec3(0.1f, 1.2f, 0.1f), Color::hex(0x555555)), at(Vec3(0, 0.6f, 0))});
    parts.push_back({meshes::Box(Vec3(p.size.x, 0.6f, 0.06f), c), at(Vec3(0, 1.4f, 0))});
  } else if (p.kind == "flag") {
    parts.push_back(
        {meshes::Box(Vec3(0.06f, 2.4f, 0.06f), Color::hex(0xdddddd)), at(Vec3(0, 1.2f, 0))});
    parts.push_back({meshes::Box(Vec3(0.6f, 0.4f, 0.03f), c), at(Vec3(0.3f, 2.15f, 0))});
  } else if (p.kind == "arch") {
    parts.push_back({meshes::Box(Vec3(0.3f, p.size.y, 0.3f), c),
                     at(Vec3(0, p.size.y * 0.5f, -kTrackDepth * 0.5f))});
    parts.push_back({meshes::Box(Vec3(0.3f, p.size.y, 0.3f), c),
                     at(Vec3(0, p.size.y * 0.5f, kTrackDepth * 0.5f))});
    // The beam is centred on the post tops: at size.y 4 it spans 3.7 to 4.3. buildSegment reads
    // the same size.y to place the level number.
    parts.push_back({meshes::Box(Vec3(0.5f, 0.6f, kTrackDepth + 0.6f), scale(c, 0.8f)),
                     at(Vec3(0, p.size.y, 0))});
  } else {
    // An unrecognised kind still shows, as a plain box of the given size standing on the ground.
    parts.push_back({meshes::Box(p.size, c), at(Vec3(0, p.size.y * 0.5f, 0))});
  }
  draw(go, meshes::Merge(parts));
}

void PadVisual(GameObject& go, const PadDef& pad) {
  Color c = pad.kind == "speed"  ? Color::hex(0x2fb8e8)
            : pad.kind == "fire" ? Color::hex(0xf0561d)
                                 : Color::hex(0x8e44ad);
  std::vector<meshes::Part> parts;
  // The slab spans 0.005 to 0.055 above the ground, clear of its surface, and the white bars start
  // at 0.055, right on top of it.
  parts.push_back(
      {meshes::Box(Vec3(pad.width, 0.05f, kTrackDepth * 0.8f), c), at(Vec3(0, 0.03f, 0))});
  // Chevrons show which way the pad pushes.
  for (int i = 0; i < 3; ++i) {
    // Places the bars at -0.3, 0 and 0.3 of the width: for a pad 4 wide, x is -1.2, 0 and 1.2.
    float x = -pad.width * 0.3f + static_cast<float>(i) * pad.width * 0.3f;
    Mat4 m =
        glm::rotate(at(Vec3(x, 0.07f, 0)), pad.kind == "slow" ? 3.14159f : 0.0f, Vec3(0, 1, 0));
    parts.push_back({meshes::Box(Vec3(0.12f, 0.03f, kTrackDepth * 0.5f), Color::white()), m});
  }
  draw(go, meshes::Merge(parts)).castShadows = false;
}

Ref<MeshRenderer> GateVisual(GameObject& go, const Color& banner, float height) {
  std::vector<meshes::Part> parts;
  // Posts stand 0.2 outside each track edge, and the banner's length of twice h spans the gap
  // between them.
  const float h = kTrackDepth * 0.5f + 0.2f;
  parts.push_back({meshes::Box(Vec3(0.2f, height, 0.2f), Color::hex(0xeeeeee)),
                   at(Vec3(0, height * 0.5f, -h))});
  parts.push_back(
      {meshes::Box(Vec3(0.2f, height, 0.2f), Color::hex(0xeeeeee)), at(Vec3(0, height * 0.5f, h))});
  draw(go, meshes::Merge(parts));
  // The banner is a separate child because it needs a renderer and material of its own. At height
  // 2.6 it spans 1.95 to 2.55, just under the post tops.
  GameObject& flag = GameObject::Create("Banner", &go.transform());
  flag.transform().setLocalPosition(Vec3(0, height - 0.35f, 0));
  MeshRenderer& r = draw(flag, meshes::Box(Vec3(0.12f, 0.6f, 2.0f * h)), "GateBanner");
  r.material().color = banner;
  return Ref<MeshRenderer>(r);
}

void CoinVisual(GameObject& go) {
  // Every coin of a level draws the same mesh: it is built once and kept while any coin
  // holds it (a mesh holds its device's buffers, so it never outlives the level's coins).
  static std::weak_ptr<Mesh> shared;
  MeshPtr mesh = shared.lock();
  if (!mesh) {
    // A quarter turn about x lays the upright cylinder on its side, so the coin's round face
    // points along z.
    Mat4 m = glm::rotate(Mat4(1.0f), 1.5708f, Vec3(1, 0, 0));
    std::vector<meshes::Part> parts;
    parts.push_back({meshes::Cylinder(0.3f, 0.08f, 14, Color::hex(0xf5c518)), m});
    // Smaller but thicker than the rim disc (0.1 against 0.08), so it stands out 0.01 on each face
    // instead of being hidden inside.
    parts.push_back({meshes::Cylinder(0.18f, 0.1f, 10, Color::hex(0xffe27a)), m});
    mesh = meshes::Merge(parts);
    // Must come before the move into draw, which empties the local pointer. From then on the
    // coin's mesh filter holds the mesh.
    shared = mesh;
  }
  MeshRenderer& r = draw(go, std::move(mesh), "Coin");
  r.material().emission = Color(0.25f, 0.18f, 0.0f, 1.0f);
}

void SceneryVisual(GameObject& go, const SegmentDef& s) {
  std::vector<meshes::Part> parts;
  const float L = s.length;
  const Color t = s.tint;
  // Multiplies by the segment's tint, so a white tint changes nothing. Trunks and window bands use
  // plain colours and stay untinted.
  auto tinted = [&](unsigned hex) {
    Color c = Color::hex(hex);
    return Color(c.r * t.r, c.g * t.g, c.b * t.b, 1.0f);
  };
  const float z = s.depth;
  if (s.scenery == "hills") {
    for (int i = 0; i < 3; ++i) {
      // The hills stand at 0.2, 0.5 and 0.8 of the length; the middle one is larger (19 against
      // 14) and 6 further back.
      float x = L * (0.2f + 0.3f * static_cast<float>(i));
      float r = 14.0f + 5.0f * static_cast<float>(i % 2);
      parts.push_back({meshes::Sphere(1.0f, 10, 6, tinted(i % 2 ? 0x79a95a : 0x5e9147)),
                       glm::scale(at(Vec3(x, -4.0f, z - 6.0f * static_cast<float>(i % 2))),
                                  Vec3(r * 1.6f, r * 0.7f, 8.0f))});
    }
  } else if (s.scenery == "trees") {
    for (int i = 0; i < 9; ++i) {
      float x = L * (static_cast<float>(i) + 0.5f) / 9.0f;
      // Remainders of the index vary height and depth without random numbers, so the same
      // definition gives the same trees on each build. For i = 1 the height is 5 + 3 = 8 and the
      // tree stands 6 further back.
      float hgt = 5.0f + static_cast<float>((i * 7) % 4);
      float zz = z + static_cast<float>((i * 5) % 3) * -3.0f;
      parts.push_back({meshes::Cylinder(0.3f, hgt * 0.5f, 6, Color::hex(0x6b4a2b)),
                       at(Vec3(x, hgt * 0.25f - 1.0f, zz))});
      parts.push_back({meshes::Cylinder(2.0f, hgt * 0.8f, 7, tinted(i % 2 ? 0x2f6b34 : 0x3d8040)),
                       at(Vec3(x, hgt * 0.8f - 1.0f, zz))});
    }
  } else if (s.scenery == "buildings") {
    for (int i = 0; i < 6; ++i) {
      float w = 6.0f + static_cast<float>((i * 3) % 4);
      float hgt = 8.0f + static_cast<float>((i * 11) % 14);
      float x = L * (static_cast<float>(i) + 0.5f) / 6.0f;
      unsigned col = (i % 3 == 0) ? 0xc9b79c : (i % 3 == 1) ? 0xa9b4c2 : 0xd7a382;
      parts.push_back(
          {meshes::Box(Vec3(w, hgt, 6.0f), tinted(col)), at(Vec3(x, hgt * 0.5f - 2.0f, z))});
      // Window bands start 1.5 above the base and stop short of the top 1.5: a building 8 high
      // gets two, at 1.5 and 4. They share the building's drop of 2 and sit just proud of its
      // front face at z + 3.
      for (float wy = 1.5f; wy < hgt - 1.5f; wy += 2.5f) {
        parts.push_back({meshes::Box(Vec3(w * 0.7f, 0.7f, 0.05f), Color::hex(0x445566)),
                         at(Vec3(x, wy - 2.0f, z + 3.03f))});
      }
    }
  } else {  // skyline
    // Also the fallback for any scenery name not matched above.
    for (int i = 0; i < 10; ++i) {
      float w = 4.0f + static_cast<float>((i * 5) % 5);
      float hgt = 15.0f + static_cast<float>((i * 13) % 25);
      float x = L * (static_cast<float>(i) + 0.5f) / 10.0f;
      parts.push_back(
          {meshes::Box(Vec3(w, hgt, 4.0f), tinted(0x7d8aa3)), at(Vec3(x, hgt * 0.5f - 2.0f, z))});
    }
  }
  MeshRenderer& r = draw(go, meshes::Merge(parts), "Scenery");
  r.castShadows = false;
}

void FireworksEffect(GameObject& go) {
  auto& ps = go.AddComponent<ParticleSystem>();
  particles::Fireworks(ps);
}

}  // namespace tf::track::parts
