#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/services/Capture.h"

namespace tf {
namespace {

constexpr int kW = 480;
constexpr int kH = 320;

float luminance(const RgbImage& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

/// Average luminance of a small square around a world point as seen by the camera.
float lumAt(const RgbImage& img, const Camera& cam, const Vec3& world) {
  Vec3 v = cam.WorldToViewportPoint(world, static_cast<float>(kW) / kH);
  int cx = static_cast<int>(v.x * kW), cy = kH - 1 - static_cast<int>(v.y * kH);
  float sum = 0;
  int n = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      sum += luminance(img, std::clamp(cx + dx, 0, kW - 1), std::clamp(cy + dy, 0, kH - 1));
      ++n;
    }
  return sum / n;
}

const std::uint8_t* pixelAt(const RgbImage& img, const Camera& cam, const Vec3& world) {
  Vec3 v = cam.WorldToViewportPoint(world, static_cast<float>(kW) / kH);
  return img.at(static_cast<int>(v.x * kW), kH - 1 - static_cast<int>(v.y * kH));
}

std::string outPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

/// A lit scene: ground, a box turned 45° so two faces face the camera, the sun from +x.
class LitScene : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderSettings::reset();
    DeviceOptions o;
    o.width = kW;
    o.height = kH;
    o.offscreen = true;
    DeviceResult r = device.create(o);
    ASSERT_TRUE(r) << r.error;

    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.tag = "MainCamera";
    camera = &camGo.AddComponent<Camera>();
    camGo.transform().setPosition(Vec3(0, 2.5f, 7));
    camGo.transform().LookAt(Vec3(0, 0.6f, 0));

    GameObject& sunGo = GameObject::Create("Sun");
    sun = &sunGo.AddComponent<Light>();
    sunGo.transform().setRotation(quat::LookRotation(Vec3(-1, -0.6f, -0.15f)));

    GameObject& ground = GameObject::Create("Ground");
    ground.AddComponent<MeshFilter>(meshes::Box(Vec3(30, 0.5f, 12)));
    ground.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::hex(0x6ab04c), "Grass"));
    ground.transform().setPosition(Vec3(0, -0.25f, 0));

    GameObject& box = GameObject::Create("Box");
    box.AddComponent<MeshFilter>(meshes::Box(Vec3(1.6f)));
    boxRenderer = &box.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::hex(0xe67e22), "Crate"));
    box.transform().setPosition(Vec3(0, 0.8f, 0));
    box.transform().setRotation(quat::Euler(0, 45, 0));
  }
  void TearDown() override { device.destroy(); }

  RgbImage drawFrame() {
    engine.frame(8333);
    std::optional<RgbImage> img = Capture::Screen();
    return img ? *img : RgbImage{};
  }

  Engine engine;
  RenderDevice device;
  Camera* camera = nullptr;
  Light* sun = nullptr;
  MeshRenderer* boxRenderer = nullptr;
  // Centres of the two faces the camera sees; the right one faces the sun.
  const Vec3 sunFace{0.4f, 0.8f, 0.4f};
  const Vec3 shadeFace{-0.4f, 0.8f, 0.4f};
};

TEST_F(LitScene, BoxIsLitOnTheSunSideAndThePictureIsNotBlank) {
  RgbImage img = drawFrame();
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  ASSERT_TRUE(Capture::WritePng(img, outPath("trailflip_lit_box.png")));

  // Not blank: many distinct colours (sky gradient, ground, two box faces).
  std::vector<bool> seen(1 << 15);
  int distinct = 0;
  for (int i = 0; i < kW * kH; ++i) {
    const std::uint8_t* p = img.pixels.data() + i * 3;
    int key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
    if (!seen[key]) {
      seen[key] = true;
      ++distinct;
    }
  }
  EXPECT_GT(distinct, 20);

  const float lit = lumAt(img, *camera, sunFace);
  const float shade = lumAt(img, *camera, shadeFace);
  EXPECT_GT(lit, shade + 30.0f) << "lit " << lit << " shade " << shade;
  // Both faces are the crate's orange, not the sky or ground: red dominates.
  const std::uint8_t* p = pixelAt(img, *camera, sunFace);
  EXPECT_GT(p[0], p[2] + 60);
  // The top of the frame is sky: bluer than it is red.
  EXPECT_GT(img.at(kW / 2, 2)[2], img.at(kW / 2, 2)[0]);

  const FrameStats& s = engine.system<Renderer>().stats();
  EXPECT_EQ(s.visible, 2);
  EXPECT_EQ(s.drawCalls, 3);  // sky + two materials
}

TEST_F(LitScene, MaterialColourLightAndAmbientChangesShowUp) {
  RgbImage before = drawFrame();
  // A checkpoint turning green: only this renderer's material changes.
  auto shared = boxRenderer->sharedMaterial();
  boxRenderer->material().color = Color::green();
  EXPECT_NE(boxRenderer->sharedMaterial(), shared);
  EXPECT_EQ(shared->color, Color::hex(0xe67e22));
  RgbImage green = drawFrame();
  const std::uint8_t* g = pixelAt(green, *camera, sunFace);
  EXPECT_GT(g[1], g[0] + 60);

  // Sun off (a thunder flash's dark phase): the sun face drops to ambient only.
  const float litOn = lumAt(green, *camera, sunFace);
  sun->gameObject().SetActive(false);
  RgbImage dark = drawFrame();
  const float litOff = lumAt(dark, *camera, sunFace);
  EXPECT_LT(litOff, litOn - 30.0f);

  // A darker ambient colour (rain) darkens the shade side further.
  const float shadeBefore = lumAt(dark, *camera, shadeFace);
  RenderSettings::setAmbientLight(Color(0.2f, 0.2f, 0.25f));
  RgbImage rain = drawFrame();
  EXPECT_LT(lumAt(rain, *camera, shadeFace), shadeBefore - 10.0f);
  (void)before;
}

TEST_F(LitScene, FogPullsFarSurfacesToTheFogColour) {
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(1, 0, 1);
  RenderSettings::fogStartDistance = 0.5f;
  RenderSettings::fogEndDistance = 2.0f;  // everything in view is past the end
  RgbImage img = drawFrame();
  const std::uint8_t* p = pixelAt(img, *camera, sunFace);
  EXPECT_GT(p[0], 240);
  EXPECT_LT(p[1], 15);
  EXPECT_GT(p[2], 240);
  RenderSettings::fog = false;
  img = drawFrame();
  p = pixelAt(img, *camera, sunFace);
  EXPECT_LT(p[2], 120);
}

TEST_F(LitScene, RainSkyIsDarkerThanTheDaySky) {
  RgbImage day = drawFrame();
  RenderSettings::skybox = SkyMaterial::Rain();
  RgbImage rain = drawFrame();
  EXPECT_LT(luminance(rain, kW / 2, 4), luminance(day, kW / 2, 4) - 40.0f);
  ASSERT_TRUE(Capture::WritePng(rain, outPath("trailflip_rain_sky.png")));
}

TEST_F(LitScene, OverlaysRunAfterTheScenePassAndReportDrawCalls) {
  Renderer& r = engine.system<Renderer>();
  int calls = 0;
  int id = r.addOverlay([&](OverlayContext& ctx) {
    ++calls;
    EXPECT_EQ(ctx.width, kW);
    EXPECT_EQ(ctx.height, kH);
    ctx.drawCalls += 7;
  });
  drawFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.stats().uiDrawCalls, 7);
  r.removeOverlay(id);
  drawFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.stats().uiDrawCalls, 0);
}

TEST_F(LitScene, ParticlesAreDrawnInTwoBlendGroups) {
  GameObject& a = GameObject::Create("Dust");
  particles::Dust(a.AddComponent<ParticleSystem>());
  GameObject& b = GameObject::Create("Fire");
  particles::Fire(b.AddComponent<ParticleSystem>());
  b.transform().setPosition(Vec3(2, 0.5f, 1));
  GameObject& c = GameObject::Create("Sparks");
  auto& sparks = c.AddComponent<ParticleSystem>();
  particles::FlipSparks(sparks);
  c.transform().setPosition(Vec3(-2, 1.5f, 1));
  for (int i = 0; i < 30; ++i) engine.frame(16667);
  sparks.Play();
  engine.frame(16667);
  RgbImage img = drawFrame();
  ASSERT_TRUE(Capture::WritePng(img, outPath("trailflip_particles.png")));
  const FrameStats& s = engine.system<Renderer>().stats();
  EXPECT_GT(s.particles, 50);
  EXPECT_EQ(s.drawCalls, 3 + 2);
}

}  // namespace
}  // namespace tf
