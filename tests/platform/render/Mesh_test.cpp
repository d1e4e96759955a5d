#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

/// Signed volume by the divergence theorem: positive when every face winds outward.
double signedVolume(const Mesh& m) {
  double v = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3& a = m.vertices[m.indices[i]].position;
    const Vec3& b = m.vertices[m.indices[i + 1]].position;
    const Vec3& c = m.vertices[m.indices[i + 2]].position;
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

/// Every edge (by position) is used once in each direction: no holes, consistent winding.
bool watertight(const Mesh& m) {
  using P = std::tuple<float, float, float>;
  std::map<std::pair<P, P>, int> edges;
  auto key = [](const Vec3& v) {
    auto r = [](float f) { return std::round(f * 1e4f) / 1e4f + 0.0f; };
    return P{r(v.x), r(v.y), r(v.z)};
  };
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      P a = key(m.vertices[m.indices[i + k]].position),
        b = key(m.vertices[m.indices[i + (k + 1) % 3]].position);
      if (a == b) continue;
      edges[{a, b}] += 1;
    }
  }
  for (const auto& [e, n] : edges) {
    auto back = edges.find({e.second, e.first});
    if (n != 1 || back == edges.end() || back->second != 1) return false;
  }
  return true;
}

TEST(MeshBuilder, ClosedShapesAreWatertightOutwardAndOfTheRightVolume) {
  const float n = 12, r = 0.5f, h = 2.0f;
  const double prism = 0.5 * n * r * r * std::sin(2 * mathf::kPi / n);  // 12-gon area
  // A concave L outline, clockwise on purpose: area 3.
  std::vector<Vec2> ell = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  struct Case {
    const char* name;
    MeshPtr mesh;
    double volume;
    double tolerance;
  } cases[] = {
      {"box", meshes::Box(Vec3(2, 3, 4)), 24.0, 1e-4},
      {"cylinder", meshes::Cylinder(r, h, 12), prism * h, 1e-4},
      {"smooth cylinder", meshes::Cylinder(r, h, 12, Color::white(), true), prism * h, 1e-4},
      {"sphere", meshes::Sphere(1.0f, 24, 16), 4.0 / 3.0 * mathf::kPi, 0.15},
      {"capsule", meshes::Capsule(0.5f, 3.0f, 16, 4),
       mathf::kPi * 0.25 * 2.0 + 4.0 / 3.0 * mathf::kPi * 0.125, 0.08},
      {"torus", meshes::Torus(1.0f, 0.25f, 24, 12), 2 * mathf::kPi * mathf::kPi * 1.0 * 0.0625,
       0.07},  // 24 x 12 facets hold ~94% of the round volume
      {"extruded L", meshes::Extrude(ell, 0.5f), 1.5, 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.mesh->indices.empty());
    EXPECT_TRUE(watertight(*c.mesh));
    const double v = signedVolume(*c.mesh);
    EXPECT_NEAR(v, c.volume, c.volume * c.tolerance + 1e-6);
    // Stored normals agree with the winding (faceted ones are lit by the winding itself).
    for (std::size_t i = 0; i + 2 < c.mesh->indices.size(); i += 3) {
      const Vertex& a = c.mesh->vertices[c.mesh->indices[i]];
      const Vertex& b = c.mesh->vertices[c.mesh->indices[i + 1]];
      const Vertex& d = c.mesh->vertices[c.mesh->indices[i + 2]];
      Vec3 wn = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(wn) < 1e-8f || Mesh::facetedNormal(a.normal)) continue;
      ASSERT_GT(glm::dot(wn, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(MeshBuilder, FacetedShapesShareVertices) {
  // The faceted look must not cost three vertices per triangle.
  MeshPtr s = meshes::Sphere(1.0f, 24, 16);
  EXPECT_LT(s->vertices.size() * 4, s->indices.size());
  for (const Vertex& v : s->vertices) EXPECT_TRUE(Mesh::facetedNormal(v.normal));
  MeshPtr smooth = meshes::Sphere(1.0f, 24, 16, Color::white(), true);
  EXPECT_NEAR(glm::length(smooth->vertices[5].normal), 1.0f, 1e-5f);
}

TEST(MeshBuilder, BoundsProfilesAndMerging) {
  MeshPtr box = meshes::Box(Vec3(2, 4, 6), Color::red());
  EXPECT_EQ(box->bounds().min, Vec3(-1, -2, -3));
  EXPECT_EQ(box->bounds().max, Vec3(1, 2, 3));
  EXPECT_EQ(box->vertices[0].color[0], 255);
  EXPECT_EQ(box->vertices[0].color[1], 0);
  Bounds turned = box->bounds().transformed(glm::translate(Mat4(1), Vec3(10, 0, 0)) *
                                            glm::mat4_cast(quat::Euler(0, 90, 0)));
  EXPECT_NEAR(turned.min.x, 7, 1e-4);
  EXPECT_NEAR(turned.max.x, 13, 1e-4);
  EXPECT_NEAR(turned.max.z, 1, 1e-4);

  // A ground line: the top faces face up, the body reaches the bottom, front faces +z.
  std::vector<Vec2> line = {{0, 0}, {4, 1}, {8, 1}, {10, -0.5f}};
  MeshPtr ground = meshes::ExtrudeProfile(line, -3, 4, Color::green(), Color(0.5f, 0.3f, 0.1f));
  EXPECT_NEAR(ground->bounds().min.y, -3, 1e-5);
  EXPECT_NEAR(ground->bounds().max.x, 10, 1e-5);
  EXPECT_TRUE(watertight(*ground));
  EXPECT_GT(signedVolume(*ground), 0.0);
  int up = 0;
  for (const Vertex& v : ground->vertices)
    up += v.color[1] == 255 && v.color[0] == 0 ? (v.normal.y > 0.5f ? 1 : -100) : 0;
  EXPECT_EQ(up, 12);  // three top quads, all facing up

  // Merged parts: transforms applied, colours multiplied, a mirrored part stays outward.
  MeshPtr merged = meshes::Merge(
      {{box, glm::translate(Mat4(1), Vec3(5, 0, 0)), Color::white()},
       {meshes::Box(Vec3(1)), glm::scale(Mat4(1), Vec3(-1, 1, 1)), Color(0.5f, 1, 1)}});
  EXPECT_EQ(merged->vertices.size(), 48u);
  EXPECT_NEAR(merged->bounds().max.x, 6, 1e-5);
  EXPECT_NEAR(merged->bounds().min.x, -0.5f, 1e-5);
  EXPECT_EQ(merged->vertices[24].color[0], 128);
  EXPECT_NEAR(signedVolume(*merged), 48.0 + 1.0, 1e-4);
}

/// Culling and batching need no GL: the frame is built on the CPU.
TEST(RendererBuild, CullsOutsideTheFrustumAndBatchesByLookAndMesh) {
  StandardEngine engine;
  GameObject& camGo = GameObject::Create("Cam");
  Camera& cam = camGo.AddComponent<Camera>();
  camGo.transform().setPosition(Vec3(0, 0, 10));
  MeshPtr cube = meshes::Box();
  MeshPtr ball = meshes::Sphere();
  auto red = std::make_shared<Material>(Color::red());
  auto blue = std::make_shared<Material>(Color(0, 0, 1));
  auto glowing = std::make_shared<Material>(Color(0, 0, 1));
  glowing->emission = Color(0.2f, 0.2f, 0.0f);
  auto glass = std::make_shared<Material>(Color(1, 1, 1, 0.5f));
  glass->blend = Material::Blend::Alpha;
  auto make = [&](const MeshPtr& mesh, const MaterialPtr& mat, Vec3 pos) -> MeshRenderer& {
    GameObject& go = GameObject::Create("Thing");
    go.AddComponent<MeshFilter>(mesh);
    go.transform().setPosition(pos);
    return go.AddComponent<MeshRenderer>(mat);
  };
  GameObject* doomed = nullptr;
  for (int i = 0; i < 6; ++i)
    doomed = &make(cube, i % 2 ? red : blue, Vec3(i - 3, 0, 0)).gameObject();
  make(ball, red, Vec3(0, 2, 0));
  make(cube, glowing, Vec3(1, 2, 0));
  make(cube, glass, Vec3(0, 0, -5));
  make(cube, glass, Vec3(0, 0, 5));
  make(cube, red, Vec3(0, 0, 20));   // behind the camera
  make(cube, red, Vec3(200, 0, 0));  // far off to the side
  MeshRenderer& big = make(cube, red, Vec3(0, 0, 20));
  big.alwaysVisible = true;
  make(cube, blue, Vec3(0, 0, -2000)).gameObject().SetActive(false);

  Renderer& r = engine.system<Renderer>();
  r.buildFrame(cam, 16.0f / 9.0f);
  EXPECT_EQ(r.stats().culled, 2);
  const auto& items = r.drawItems();
  ASSERT_EQ(items.size(), 11u);
  // Red and blue cubes differ only in colour (it goes per instance): one batch with the
  // always-visible one. Then the red ball, the glowing cube, and the glass far to near.
  ASSERT_EQ(r.batches().size(), 4u);
  EXPECT_EQ(r.batches()[0].count, 7u);
  std::size_t opaque = 0;
  for (const auto& it : items) opaque += it.material->blend == Material::Blend::Opaque;
  EXPECT_EQ(opaque, 9u);
  EXPECT_EQ(items[9].material, glass.get());
  EXPECT_GT(items[9].distance, items[10].distance);
  for (const auto& b : r.batches()) {
    for (std::size_t i = b.first; i < b.first + b.count; ++i) {
      EXPECT_EQ(items[i].mesh, items[b.first].mesh);
      EXPECT_EQ(items[i].look, items[b.first].look);
      EXPECT_EQ(items[i].material->emission.r, items[b.first].material->emission.r);
    }
  }
  // Destroyed and disabled renderers leave the frame.
  big.setEnabled(false);
  Destroy(doomed);
  engine.frame(8333);
  r.buildFrame(cam, 16.0f / 9.0f);
  EXPECT_EQ(r.drawItems().size(), 9u);
  EXPECT_EQ(r.stats().visible, 9);
}

TEST(SkinnedMesh, VerticesFollowTheirBonesFromTheBindPose) {
  StandardEngine engine;
  GameObject& root = GameObject::Create("Rider");
  root.transform().setPosition(Vec3(1, 0, 0));
  GameObject& hips = GameObject::Create("mixamorig:Hips", &root.transform());
  GameObject& arm = GameObject::Create("Arm", &hips.transform());
  arm.transform().setLocalPosition(Vec3(0, 1, 0));
  auto& skin = root.AddComponent<SkinnedMeshRenderer>();
  skin.bones = {&hips, &arm};
  skin.bindPose();
  for (const Mat4& m : skin.boneMatrices()) EXPECT_EQ(m, Mat4(1.0f));
  // Turn the arm 90° about z at its joint: a vertex one unit above the joint swings to -x.
  arm.transform().setLocalRotation(quat::Euler(0, 0, 90));
  std::vector<Mat4> m = skin.boneMatrices();
  Vec3 tip = Vec3(m[1] * Vec4(0, 2, 0, 1));  // object space: the joint is at (0, 1, 0)
  EXPECT_NEAR(tip.x, -1, 1e-4);
  EXPECT_NEAR(tip.y, 1, 1e-4);
  // Moving the whole rider moves nothing relative to it.
  root.transform().setPosition(Vec3(50, 3, 0));
  EXPECT_NEAR(Vec3(skin.boneMatrices()[1] * Vec4(0, 2, 0, 1)).x, -1, 1e-4);
}

TEST(SkinBuilder, PartsFollowTheirBoneAndBlendHalfwayAtTheJoint) {
  StandardEngine engine;
  GameObject& root = GameObject::Create("Skeleton");
  root.transform().setPosition(Vec3(5, 0, 0));
  GameObject& upper = GameObject::Create("UpLeg", &root.transform());
  GameObject& lower = GameObject::Create("Leg", &upper.transform());
  lower.transform().setLocalPosition(Vec3(0, -1, 0));
  lower.transform().setLocalRotation(quat::Euler(0, 0, 90));
  SkinBuilder body(root);
  const int a = body.addBone(upper), b = body.addBone(lower);
  // A stick from the knee out to 1 along the shin's -y, blended within 0.5 of the knee.
  auto stick = std::make_shared<Mesh>();
  for (float y : {0.0f, -0.25f, -1.0f}) stick->vertices.push_back(Vertex{Vec3(0, y, 0)});
  stick->indices = {0, 1, 2};
  body.addPart(b, *stick, Mat4(1.0f), a, 0.5f);
  body.addPart(a, *stick, Mat4(1.0f));
  SkinnedMeshRenderer& skin = body.finish(std::make_shared<Material>());
  const Mesh& m = *root.GetComponent<MeshFilter>()->mesh;
  ASSERT_EQ(m.vertices.size(), 6u);
  struct Case {
    float bone, bone2, weight;
    Vec3 position;  // in the skeleton's space: the shin turned 90° at the knee
  } cases[] = {{1, 0, 0.5f, {0, -1, 0}}, {1, 0, 0.25f, {0.25f, -1, 0}}, {1, 0, 0, {1, -1, 0}},
               {0, 0, 0, {0, 0, 0}},     {0, 0, 0, {0, -0.25f, 0}},     {0, 0, 0, {0, -1, 0}}};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.vertices[i].bone, cases[i].bone);
    EXPECT_EQ(m.vertices[i].bone2, cases[i].bone2);
    EXPECT_NEAR(m.vertices[i].bone2Weight, cases[i].weight, 1e-5);
    EXPECT_NEAR(glm::length(m.vertices[i].position - cases[i].position), 0, 1e-5);
  }
  // Bound in the pose it was built in.
  for (const Mat4& bm : skin.boneMatrices()) {
    EXPECT_NEAR(glm::length(Vec3(bm * Vec4(1, 2, 3, 1)) - Vec3(1, 2, 3)), 0, 1e-5);
  }
  ASSERT_EQ(skin.bones.size(), 2u);
}

}  // namespace
}  // namespace tf
