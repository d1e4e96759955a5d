/*
 * Builds meshes from shape parameters. Flat pieces go through quad() and curved ones through
 * grid(), which append vertices and indices to a mesh that may already hold some. Triangles are
 * wound counter-clockwise seen from outside, so the order of corners matters as much as the
 * normals. The curved shapes compute smooth normals and let finish() keep or zero them, while the
 * flat ones store face normals and call markChanged() directly.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace tf::meshes {

namespace {

constexpr float kTau = 2.0f * mathf::kPi;

std::uint32_t addVertex(Mesh& m, const Vec3& p, const Vec3& n, const std::uint8_t c[4]) {
  Vertex v;
  v.position = p;
  v.normal = n;
  std::copy(c, c + 4, v.color);
  m.vertices.push_back(v);
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void tri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

/// a, b, c, d counter-clockwise seen from the side the normal points to.
void quad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n,
          const std::uint8_t col[4]) {
  // Four new vertices per quad, so faces meeting at an edge keep their own normals. The quad is
  // split along the diagonal from a to c.
  auto i0 = addVertex(m, a, n, col), i1 = addVertex(m, b, n, col);
  auto i2 = addVertex(m, c, n, col), i3 = addVertex(m, d, n, col);
  tri(m, i0, i1, i2);
  tri(m, i0, i2, i3);
}

MeshPtr finish(MeshPtr m, bool smooth) {
  // Either branch ends in markChanged(), since setFaceted() calls it itself; without it the bounds
  // would stay empty.
  if (smooth) {
    m->markChanged();
  } else {
    m->setFaceted();
  }
  return m;
}

/// Grid of (cols+1) x (rows+1) vertices from a parametric surface, rows along v.
template <class F>
void grid(Mesh& m, int cols, int rows, const std::uint8_t col[4], F&& surface) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (int r = 0; r <= rows; ++r) {
    // The extra column at u = 1 repeats the positions of u = 0 on a closed surface. cols and rows
    // must be above zero because they divide here; callers clamp them.
    for (int c = 0; c <= cols; ++c) {
      Vec3 p, n;
      surface(static_cast<float>(c) / cols, static_cast<float>(r) / rows, p, n);
      addVertex(m, p, n, col);
    }
  }
  const auto stride = static_cast<std::uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // Corners of one cell: a and b on row r, d and e below them. With 12 columns the stride is
      // 13, so row 1, column 2 on an empty mesh gives a = 15, b = 16, d = 28, e = 29. The winding
      // faces outward when u runs to the right and v runs down, seen from outside.
      std::uint32_t a = base + r * stride + c, b = a + 1, d = a + stride, e = d + 1;
      // Skip triangles collapsed at a pole.
      if (glm::length(m.vertices[a].position - m.vertices[b].position) > 1e-6f) tri(m, a, e, b);
      if (glm::length(m.vertices[d].position - m.vertices[e].position) > 1e-6f) tri(m, a, d, e);
    }
  }
}

// Shoelace sum, positive for a counter-clockwise outline. The square (0,0), (1,0), (1,1), (0,1)
// adds 0 + 1 + 1 + 0, halved to 1.
float signedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  auto cross = [](const Vec2& o, const Vec2& u, const Vec2& v) {
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
  };
  // Expects a, b, c counter-clockwise. Points on an edge count as inside, so a vertex touching a
  // candidate ear blocks it.
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

/// Ear clipping of a counter-clockwise simple polygon; returns index triples.
std::vector<int> triangulate(const std::vector<Vec2>& p) {
  std::vector<int> out, idx(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
  // Upper bound on passes, 24 for four points. A pass clips one corner or ends the loop, so a
  // clean outline needs far fewer.
  int guard = static_cast<int>(p.size() * p.size()) + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      const Vec2 &a = p[ia], &b = p[ib], &c = p[ic];
      // Twice the signed area of the corner: reflex corners come out negative and straight ones
      // near zero, and neither can be an ear.
      float convex = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      if (convex <= 1e-9f) continue;
      bool ear = true;
      for (int j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        if (insideTriangle(p[j], a, b, c)) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      out.insert(out.end(), {ia, ib, ic});
      // Cutting off the tip leaves a polygon with one point fewer. The scan then restarts, since
      // the erase has shifted the positions and changed the neighbours.
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate outline: leave the rest open rather than loop
  }
  // The last three points form the final triangle, so a fully clipped outline of n points yields n
  // - 2. After an early stop more than three remain and nothing is added.
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace

MeshPtr Box(const Vec3& size, const Color& color) {
  auto m = std::make_shared<Mesh>();
  std::uint8_t c[4];
  packColor(color, c);
  const Vec3 h = size * 0.5f;
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    // The products work per axis. For size (2, 4, 6), h is (1, 2, 3) and the +x face has centre
    // (1, 0, 0), u (0, 0, -3) and v (0, 2, 0). In the table u cross v equals n, which makes the
    // corner order below counter-clockwise from outside.
    Vec3 ctr = f.n * h, u = f.u * h, v = f.v * h;
    quad(*m, ctr - u - v, ctr + u - v, ctr + u + v, ctr - u + v, f.n, c);
  }
  m->markChanged();
  return m;
}

MeshPtr Cylinder(float radius, float height, int segments, const Color& color, bool smooth) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(3, segments);
  std::uint8_t c[4];
  packColor(color, c);
  const float hy = height * 0.5f;
  grid(*m, segments, 1, c, [&](float u, float v, Vec3& p, Vec3& n) {
    float a = u * kTau;
    n = Vec3(std::cos(a), 0, -std::sin(a));
    p = Vec3(n.x * radius, hy - v * height, n.z * radius);  // top row first, like the sphere
  });
  for (int side = 0; side < 2; ++side) {
    const float y = side ? hy : -hy;
    const Vec3 n(0, side ? 1.0f : -1.0f, 0);
    // Caps get their own rim vertices, because the side's vertices at the same places carry
    // outward normals.
    auto centre = addVertex(*m, Vec3(0, y, 0), n, c);
    auto first = static_cast<std::uint32_t>(m->vertices.size());
    for (int i = 0; i <= segments; ++i) {
      float a = static_cast<float>(i) / segments * kTau;
      addVertex(*m, Vec3(std::cos(a) * radius, y, -std::sin(a) * radius), n, c);
    }
    // The bottom cap is seen from below, so its fan runs the other way round.
    for (int i = 0; i < segments; ++i) {
      if (side)
        tri(*m, centre, first + i, first + i + 1);
      else
        tri(*m, centre, first + i + 1, first + i);
    }
  }
  return finish(m, smooth);
}

MeshPtr Torus(float majorRadius, float minorRadius, int segments, int sides, const Color& color,
              bool smooth) {
  auto m = std::make_shared<Mesh>();
  std::uint8_t c[4];
  packColor(color, c);
  grid(*m, std::max(3, segments), std::max(3, sides), c, [&](float u, float v, Vec3& p, Vec3& n) {
    float a = u * kTau, b = v * kTau;
    n = Vec3(std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b));
    // A point on the ring's centre line, then out along the tube's normal, so the outer edge lies
    // at majorRadius + minorRadius: 0.6 with the defaults.
    p = Vec3(std::cos(a) * majorRadius, std::sin(a) * majorRadius, 0) + n * minorRadius;
  });
  // The grid's winding follows (u, v); for a torus it faces inward, so turn it round.
  for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3)
    std::swap(m->indices[i + 1], m->indices[i + 2]);
  return finish(m, smooth);
}

MeshPtr Sphere(float radius, int segments, int rings, const Color& color, bool smooth) {
  auto m = std::make_shared<Mesh>();
  std::uint8_t c[4];
  packColor(color, c);
  // At least two rings, so that one row lies between the poles; with fewer the surface would have
  // no width.
  grid(*m, std::max(3, segments), std::max(2, rings), c, [&](float u, float v, Vec3& p, Vec3& n) {
    float a = u * kTau, b = v * mathf::kPi;  // b from the top pole down
    // The minus on z makes u run to the right seen from outside, as the grid's winding needs.
    n = Vec3(std::sin(b) * std::cos(a), std::cos(b), -std::sin(b) * std::sin(a));
    p = n * radius;
  });
  return finish(m, smooth);
}

MeshPtr Capsule(float radius, float height, int segments, int capRings, const Color& color,
                bool smooth) {
  auto m = std::make_shared<Mesh>();
  std::uint8_t c[4];
  packColor(color, c);
  capRings = std::max(1, capRings);
  // Half the length of the straight middle. Radius 0.5 and height 2 give 0.5, putting the top at
  // 1.0. A height below twice the radius gives 0, and the result is a sphere taller than asked.
  const float half = std::max(0.0f, height * 0.5f - radius);
  // Rows: capRings down the top cap, one for the straight middle, capRings down the bottom.
  const int rows = capRings * 2 + 1;
  grid(*m, std::max(3, segments), rows, c, [&](float u, float v, Vec3& p, Vec3& n) {
    // Recovers the row number from v; rounding matters because r / rows * rows can land just below
    // the whole number.
    int r = static_cast<int>(std::lround(v * rows));
    float b;
    float offset;
    // With capRings = 3 there are rows 0 to 7: 0 to 3 go from the top pole to the equator, 4 to 7
    // from the equator to the bottom pole. Rows 3 and 4 share the same angle but differ in offset,
    // and the cells between them form the straight side.
    if (r <= capRings) {
      b = static_cast<float>(r) / capRings * mathf::kPi * 0.5f;
      offset = half;
    } else {
      b = mathf::kPi * 0.5f + static_cast<float>(r - capRings - 1) / capRings * mathf::kPi * 0.5f;
      offset = -half;
    }
    float a = u * kTau;
    n = Vec3(std::sin(b) * std::cos(a), std::cos(b), -std::sin(b) * std::sin(a));
    p = n * radius + Vec3(0, offset, 0);
  });
  return finish(m, smooth);
}

MeshPtr Extrude(const std::vector<Vec2>& outline, float depth, const Color& color, bool caps) {
  auto m = std::make_shared<Mesh>();
  // Too few points give an empty mesh, not a null pointer.
  if (outline.size() < 3) return m;
  std::uint8_t c[4];
  packColor(color, c);
  std::vector<Vec2> p = outline;
  // The wall normals, the wall winding and triangulate() all rely on counter-clockwise order.
  if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
  const float hz = depth * 0.5f;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % p.size()];
    Vec2 e = b - a;
    // A repeated point makes an edge without length, which has no direction to take a normal from.
    if (glm::length(e) < 1e-7f) continue;
    Vec3 n = vec::Normalized(Vec3(e.y, -e.x, 0));  // outward for a counter-clockwise outline
    quad(*m, Vec3(a, hz), Vec3(a, -hz), Vec3(b, -hz), Vec3(b, hz), n, c);
  }
  if (caps) {
    // One triangulation serves both caps; the back one swaps two indices to face -z.
    std::vector<int> t = triangulate(p);
    for (int side = 0; side < 2; ++side) {
      const float z = side ? hz : -hz;
      const Vec3 n(0, 0, side ? 1.0f : -1.0f);
      auto base = static_cast<std::uint32_t>(m->vertices.size());
      for (const Vec2& q : p) addVertex(*m, Vec3(q, z), n, c);
      for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        if (side)
          tri(*m, base + t[i], base + t[i + 1], base + t[i + 2]);
        else
          tri(*m, base + t[i], base + t[i + 2], base + t[i + 1]);
      }
    }
  }
  m->markChanged();
  return m;
}

MeshPtr ExtrudeProfile(const std::vector<Vec2>& line, float bottom, float depth, const Color& top,
                       const Color& side) {
  auto m = std::make_shared<Mesh>();
  if (line.size() < 2) return m;
  std::uint8_t ct[4], cs[4];
  packColor(top, ct);
  packColor(side, cs);
  const float hz = depth * 0.5f;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec2 &a = line[i], &b = line[i + 1];
    Vec2 e = b - a;
    if (glm::length(e) < 1e-7f) continue;
    // The edge turned a quarter to the left, which points up when x increases: edge (3, 4) gives
    // (-0.8, 0.6).
    Vec3 n = vec::Normalized(Vec3(-e.y, e.x, 0));
    if (e.x < 0) n = -n;
    // Top surface, then the front (+z, toward the camera) and back walls down to `bottom`.
    quad(*m, Vec3(a, hz), Vec3(b, hz), Vec3(b, -hz), Vec3(a, -hz), n, ct);
    quad(*m, Vec3(a.x, bottom, hz), Vec3(b.x, bottom, hz), Vec3(b, hz), Vec3(a, hz), Vec3(0, 0, 1),
         cs);
    quad(*m, Vec3(b.x, bottom, -hz), Vec3(a.x, bottom, -hz), Vec3(a, -hz), Vec3(b, -hz),
         Vec3(0, 0, -1), cs);
    quad(*m, Vec3(a.x, bottom, -hz), Vec3(b.x, bottom, -hz), Vec3(b.x, bottom, hz),
         Vec3(a.x, bottom, hz), Vec3(0, -1, 0), cs);
  }
  // End walls are added once, after the loop, because neighbouring segments meet without a wall
  // between them. Three distinct points give 2 x 4 + 2 = 10 quads.
  const Vec2 &f = line.front(), &l = line.back();
  quad(*m, Vec3(f.x, bottom, -hz), Vec3(f.x, bottom, hz), Vec3(f, hz), Vec3(f, -hz), Vec3(-1, 0, 0),
       cs);
  quad(*m, Vec3(l.x, bottom, hz), Vec3(l.x, bottom, -hz), Vec3(l, -hz), Vec3(l, hz), Vec3(1, 0, 0),
       cs);
  m->markChanged();
  return m;
}

MeshPtr Plane(float width, float length, const Color& color) {
  auto m = std::make_shared<Mesh>();
  std::uint8_t c[4];
  packColor(color, c);
  const float hx = width * 0.5f, hz = length * 0.5f;
  // Corners run counter-clockwise seen from above, so the front is the +y side.
  quad(*m, Vec3(-hx, 0, hz), Vec3(hx, 0, hz), Vec3(hx, 0, -hz), Vec3(-hx, 0, -hz), Vec3(0, 1, 0),
       c);
  m->markChanged();
  return m;
}

MeshPtr Merge(const std::vector<Part>& parts) {
  auto m = std::make_shared<Mesh>();
  for (const Part& p : parts) {
    if (!p.mesh) continue;
    // Marks where this part's vertices begin, so its tint leaves earlier parts alone.
    const std::size_t first = m->vertices.size();
    m->append(*p.mesh, p.transform);
    if (p.color != Color::white()) {
      for (std::size_t i = first; i < m->vertices.size(); ++i) {
        std::uint8_t* c = m->vertices[i].color;
        // The factor is clamped to 0-1, so the product fits a byte: 200 at 0.5 gives 100.
        c[0] = static_cast<std::uint8_t>(c[0] * mathf::Clamp01(p.color.r) + 0.5f);
        c[1] = static_cast<std::uint8_t>(c[1] * mathf::Clamp01(p.color.g) + 0.5f);
        c[2] = static_cast<std::uint8_t>(c[2] * mathf::Clamp01(p.color.b) + 0.5f);
        c[3] = static_cast<std::uint8_t>(c[3] * mathf::Clamp01(p.color.a) + 0.5f);
      }
    }
  }
  m->markChanged();
  return m;
}

}  // namespace tf::meshes
