#include <epoxy/gl.h>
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
#include "support/StandardEngine.h"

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
// Three looks of the kinds a game uses: alpha puffs, additive flames, additive streaks.
void puffs(ParticleSystem& ps) {
  ps.duration = 1.0f;
  ps.loop = true;
  ps.emission.rateOverTime = 25.0f;
  ps.startLifetime = {0.5f, 1.0f};
  ps.startSpeed = {1.0f, 2.5f};
  ps.startSize = {0.15f, 0.4f};
  ps.startColor = Color(0.55f, 0.45f, 0.33f, 0.8f);
  ps.startColor2 = Color(0.72f, 0.62f, 0.47f, 0.6f);
  ps.gravityModifier = 0.1f;
  ps.drag = 1.5f;
  ps.shape = ParticleSystem::Shape::Cone;
  ps.shapeAngle = 35.0f;
  ps.shapeRadius = 0.1f;
  ps.endSize = 2.5f;
  ps.endColor = Color(1, 1, 1, 0);
  ps.blend = ParticleSystem::Blend::Alpha;
  ps.renderMode = ParticleSystem::RenderMode::Billboard;
}

void flames(ParticleSystem& ps) {
  ps.duration = 1.0f;
  ps.loop = true;
  ps.emission.rateOverTime = 40.0f;
  ps.startLifetime = {0.4f, 0.8f};
  ps.startSpeed = {1.0f, 2.5f};
  ps.startSize = {0.3f, 0.6f};
  ps.startColor = Color(1.0f, 0.65f, 0.15f, 0.9f);
  ps.startColor2 = Color(1.0f, 0.3f, 0.05f, 0.8f);
  ps.gravityModifier = -0.3f;
  ps.drag = 0.5f;
  ps.shape = ParticleSystem::Shape::Cone;
  ps.shapeAngle = 15.0f;
  ps.shapeRadius = 0.2f;
  ps.endSize = 0.2f;
  ps.endColor = Color(1, 0.4f, 0.3f, 0);
  ps.blend = ParticleSystem::Blend::Additive;
  ps.renderMode = ParticleSystem::RenderMode::Billboard;
}

void streaks(ParticleSystem& ps) {
  ps.duration = 0.6f;
  ps.loop = false;
  ps.playOnAwake = false;
  ps.emission.rateOverTime = 0.0f;
  ps.emission.bursts = {{0.0f, 60}};
  ps.startLifetime = {0.4f, 0.8f};
  ps.startSpeed = {3.0f, 7.0f};
  ps.startSize = {0.06f, 0.14f};
  ps.startColor = Color(1.0f, 0.92f, 0.35f, 1.0f);
  ps.startColor2 = Color(1.0f, 0.5f, 0.1f, 1.0f);
  ps.gravityModifier = 0.8f;
  ps.drag = 1.0f;
  ps.shape = ParticleSystem::Shape::Sphere;
  ps.shapeRadius = 0.2f;
  ps.endSize = 0.3f;
  ps.endColor = Color(1, 0.6f, 0.3f, 0);
  ps.blend = ParticleSystem::Blend::Additive;
  ps.renderMode = ParticleSystem::RenderMode::Stretched;
  ps.lengthScale = 0.06f;
}

class LitScene : public ::testing::Test {
 protected:
  void SetUp() override {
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
    boxRenderer =
        &box.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::hex(0xe67e22), "Crate"));
    box.transform().setPosition(Vec3(0, 0.8f, 0));
    box.transform().setRotation(quat::Euler(0, 45, 0));
  }
  void TearDown() override { device.destroy(); }

  RgbImage drawFrame() {
    engine.frame(8333);
    std::optional<RgbImage> img = Capture::Screen();
    return img ? *img : RgbImage{};
  }

  StandardEngine engine;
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

TEST_F(LitScene, RenderersSharingAMeshKeepTheirOwnColoursInOneDraw) {
  // A second crate of the same mesh in blue: the colour travels per instance, so both are
  // one draw and still keep their colours.
  GameObject& other = GameObject::Create("Blue crate");
  other.AddComponent<MeshFilter>(boxRenderer->gameObject().GetComponent<MeshFilter>()->mesh);
  other.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::hex(0x2e86de), "Blue"));
  other.transform().setPosition(Vec3(-2.2f, 0.8f, 0));
  other.transform().setRotation(quat::Euler(0, 45, 0));
  RgbImage img = drawFrame();
  const std::uint8_t* orange = pixelAt(img, *camera, sunFace);
  const std::uint8_t* blue = pixelAt(img, *camera, Vec3(-2.2f + 0.4f, 0.8f, 0.4f));
  EXPECT_GT(orange[0], orange[2] + 60);
  EXPECT_GT(blue[2], blue[0] + 60);
  const FrameStats& s = engine.system<Renderer>().stats();
  EXPECT_EQ(s.visible, 3);
  EXPECT_EQ(s.drawCalls, 3);  // sky, ground, both crates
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

TEST_F(LitScene, ViewDrawnAtTheRenderHeightIsScaledToTheWindowUnderFullSizeOverlays) {
  const RgbImage full = drawFrame();
  Renderer& r = engine.system<Renderer>();
  int overlayWidth = 0, overlayHeight = 0;
  const int id = r.addOverlay([&](OverlayContext& ctx) {
    overlayWidth = ctx.width;
    overlayHeight = ctx.height;
  });
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Smaller than the window, and larger (drawn finer, then shrunk).
  for (const int level : {0, 1, 2}) {
    for (const int height : {160, 480}) {
      SCOPED_TRACE(::testing::Message() << "level " << level << " height " << height);
      QualitySettings::SetQualityLevel(level);
      RenderSettings::renderHeight = height;
      const RgbImage img = drawFrame();
      ASSERT_EQ(img.width, kW);
      ASSERT_EQ(img.height, kH);
      EXPECT_EQ(r.viewHeight(), height);
      EXPECT_EQ(r.viewWidth(), kW * height / kH);
      EXPECT_EQ(r.viewSamples(),
                std::min(QualitySettings::preset(level).msaaSamples, static_cast<int>(maxSamples)));
      EXPECT_EQ(overlayWidth, kW);
      EXPECT_EQ(overlayHeight, kH);
      // The same picture as at full size, the right way up: only edges may differ.
      double diff = 0;
      for (std::size_t i = 0; i < img.pixels.size(); ++i)
        diff += std::abs(static_cast<int>(img.pixels[i]) - static_cast<int>(full.pixels[i]));
      EXPECT_LT(diff / static_cast<double>(img.pixels.size()), 8.0);
      EXPECT_GT(lumAt(img, *camera, sunFace), lumAt(img, *camera, shadeFace) + 30.0f);
    }
  }
  r.removeOverlay(id);
  // Without a render height the view is window-sized; it still goes through its own target
  // when the quality asks for samples (the window has none), and straight to the window else.
  RenderSettings::renderHeight = 0;
  for (const int level : {2, 0}) {
    SCOPED_TRACE(::testing::Message() << "level " << level << " at window size");
    QualitySettings::SetQualityLevel(level);
    drawFrame();
    EXPECT_EQ(r.viewHeight(), kH);
    EXPECT_EQ(r.viewSamples(),
              std::min(QualitySettings::preset(level).msaaSamples, static_cast<int>(maxSamples)));
  }
}

TEST_F(LitScene, ParticlesAreDrawnInTwoBlendGroups) {
  GameObject& a = GameObject::Create("Dust");
  puffs(a.AddComponent<ParticleSystem>());
  GameObject& b = GameObject::Create("Fire");
  flames(b.AddComponent<ParticleSystem>());
  b.transform().setPosition(Vec3(2, 0.5f, 1));
  GameObject& c = GameObject::Create("Sparks");
  auto& sparks = c.AddComponent<ParticleSystem>();
  streaks(sparks);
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

TEST_F(LitScene, SunShadowDarkensTheGroundBehindTheBox) {
  // The sun travels toward -x and down: the box's shadow falls on the ground to its left.
  const Vec3 inShadow(-2.2f, 0.0f, -0.3f), open(2.5f, 0.0f, 0.5f);
  RgbImage plain = drawFrame();
  sun->shadows = Light::Shadows::Soft;
  RgbImage shaded = drawFrame();
  ASSERT_TRUE(Capture::WritePng(shaded, outPath("trailflip_shadow.png")));
  EXPECT_LT(lumAt(shaded, *camera, inShadow), lumAt(plain, *camera, inShadow) - 25.0f);
  // Open ground and the sunlit face keep their light (no self-shadowing).
  EXPECT_NEAR(lumAt(shaded, *camera, open), lumAt(plain, *camera, open), 3.0f);
  EXPECT_NEAR(lumAt(shaded, *camera, sunFace), lumAt(plain, *camera, sunFace), 3.0f);
  // Casting can be switched off per renderer.
  boxRenderer->castShadows = false;
  RgbImage none = drawFrame();
  EXPECT_NEAR(lumAt(none, *camera, inShadow), lumAt(plain, *camera, inShadow), 3.0f);
}

TEST_F(LitScene, ShadowQualityCapsWhatTheSunCasts) {
  const Vec3 inShadow(-2.2f, 0.0f, -0.3f), open(2.5f, 0.0f, 0.5f);
  RgbImage plain = drawFrame();
  const float lit = lumAt(plain, *camera, inShadow);
  sun->shadows = Light::Shadows::Soft;
  struct Case {
    ShadowQuality quality;
    int resolution;
    bool shadowed;
  };
  // A smaller map (resized on the fly) and hard shadows still shadow; Off draws none.
  for (const Case& c :
       {Case{ShadowQuality::Soft, 512, true}, Case{ShadowQuality::Hard, 1024, true},
        Case{ShadowQuality::Hard, 256, true}, Case{ShadowQuality::Off, 1024, false}}) {
    RenderSettings::shadowQuality = c.quality;
    RenderSettings::shadowResolution = c.resolution;
    RgbImage img = drawFrame();
    SCOPED_TRACE(static_cast<int>(c.quality) * 10000 + c.resolution);
    if (c.shadowed)
      EXPECT_LT(lumAt(img, *camera, inShadow), lit - 25.0f);
    else
      EXPECT_NEAR(lumAt(img, *camera, inShadow), lit, 3.0f);
    EXPECT_NEAR(lumAt(img, *camera, open), lumAt(plain, *camera, open), 3.0f);
  }
  // A light asking for none gets none whatever the quality allows.
  RenderSettings::shadowQuality = ShadowQuality::Soft;
  sun->shadows = Light::Shadows::None;
  EXPECT_NEAR(lumAt(drawFrame(), *camera, inShadow), lit, 3.0f);
}

TEST_F(LitScene, SkinnedPartsAreDrawnWhereTheirBonesAre) {
  boxRenderer->gameObject().SetActive(false);
  // A rider's arm: bone 0 holds a red block at the shoulder, bone 1 a blue block above it.
  GameObject& rider = GameObject::Create("Rider");
  rider.transform().setPosition(Vec3(0, 0.5f, 1));
  GameObject& shoulder = GameObject::Create("Shoulder", &rider.transform());
  GameObject& elbow = GameObject::Create("Elbow", &shoulder.transform());
  elbow.transform().setLocalPosition(Vec3(0, 0.5f, 0));
  MeshPtr lower = meshes::Box(Vec3(0.4f), Color::red());
  MeshPtr upper = meshes::Box(Vec3(0.4f), Color(0, 0, 1));
  upper->setBone(1);
  MeshPtr arm =
      meshes::Merge({{lower, Mat4(1.0f)}, {upper, glm::translate(Mat4(1.0f), Vec3(0, 1.2f, 0))}});
  rider.AddComponent<MeshFilter>(arm);
  auto& skin = rider.AddComponent<SkinnedMeshRenderer>(std::make_shared<Material>(Color::white()));
  skin.bones = {&shoulder, &elbow};
  skin.bindPose();
  RgbImage rest = drawFrame();
  const Vec3 up = Vec3(0, 0.5f + 1.2f, 1.2f), side = Vec3(-0.7f, 0.5f + 0.5f, 1.2f);
  EXPECT_GT(pixelAt(rest, *camera, up)[2], 120);
  // Swing the elbow 90° toward -x: the blue block follows, the red one stays.
  elbow.transform().setLocalRotation(quat::Euler(0, 0, 90));
  RgbImage bent = drawFrame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(Capture::WritePng(bent, outPath("trailflip_skinned.png")));
  const std::uint8_t* moved = pixelAt(bent, *camera, side);
  EXPECT_GT(moved[2], 120);
  EXPECT_LT(moved[0], 80);
  // Where the blue block stood there is now background, not blue.
  EXPECT_LT(pixelAt(rest, *camera, up)[0], 40);
  EXPECT_GT(pixelAt(bent, *camera, up)[0], 100);
  const std::uint8_t* base = pixelAt(bent, *camera, Vec3(0, 0.5f, 1.2f));
  EXPECT_GT(base[0], 120);
  EXPECT_LT(base[2], 60);
}

TEST_F(LitScene, VerticesBlendedBetweenTwoBonesLandBetweenThem) {
  boxRenderer->gameObject().SetActive(false);
  // Three blue blocks side by side in x at rest: following bone 0 only, half bone 0 and half
  // bone 1, bone 1 only. Bone 1 then moves 1.2 up: the blocks end at 0, 0.6 and 1.2.
  GameObject& rider = GameObject::Create("Rider");
  rider.transform().setPosition(Vec3(0, 0.3f, 1));
  GameObject& hip = GameObject::Create("Hip", &rider.transform());
  GameObject& knee = GameObject::Create("Knee", &hip.transform());
  knee.transform().setLocalPosition(Vec3(0, 0.5f, 0));
  std::vector<meshes::Part> parts;
  const float weights[] = {0.0f, 0.5f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    MeshPtr block = meshes::Box(Vec3(0.3f), Color(0, 0, 1));
    block->setBones(0, 1, weights[i]);
    parts.push_back({block, glm::translate(Mat4(1.0f), Vec3(-0.8f + 0.8f * i, 0, 0))});
  }
  rider.AddComponent<MeshFilter>(meshes::Merge(parts));
  auto& skin = rider.AddComponent<SkinnedMeshRenderer>(std::make_shared<Material>(Color::white()));
  skin.bones = {&hip, &knee};
  skin.bindPose();
  knee.transform().setLocalPosition(Vec3(0, 0.5f + 1.2f, 0));
  RgbImage img = drawFrame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(Capture::WritePng(img, outPath("trailflip_skin_blend.png")));
  auto blue = [&](const Vec3& p) {
    const std::uint8_t* c = pixelAt(img, *camera, p + Vec3(0, 0.3f, 1.15f));
    return c[2] > 100 && c[0] < 60;
  };
  for (int i = 0; i < 3; ++i) {
    const float x = -0.8f + 0.8f * i;
    SCOPED_TRACE(i);
    // Where this block's weight puts it, and not where either bone alone would.
    EXPECT_TRUE(blue(Vec3(x, 1.2f * weights[i], 0)));
    for (float other : weights) {
      if (other != weights[i]) {
        EXPECT_FALSE(blue(Vec3(x, 1.2f * other, 0)));
      }
    }
  }
}

/// A small ride scene in the game's look: faceted shapes, a ground profile, fog, particles.
TEST_F(LitScene, LowPolyRideScene) {
  boxRenderer->gameObject().SetActive(false);
  camera->transform().setPosition(Vec3(1, 2.2f, 7.5f));
  camera->transform().LookAt(Vec3(1, 0.8f, 0));
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 12;
  RenderSettings::fogEndDistance = 60;
  auto add = [](MeshPtr mesh, const Color& c, const Vec3& pos,
                const Vec3& euler = Vec3(0)) -> GameObject& {
    GameObject& go = GameObject::Create("Prop");
    go.AddComponent<MeshFilter>(std::move(mesh));
    go.AddComponent<MeshRenderer>(std::make_shared<Material>(c));
    go.transform().setPosition(pos);
    go.transform().setEulerAngles(euler);
    return go;
  };
  add(meshes::ExtrudeProfile(
          {{-12, 0}, {-4, 0}, {0, 0.3f}, {3, 0.1f}, {6, 1.2f}, {8, 1.4f}, {14, 0.2f}}, -3, 3,
          Color::hex(0x8bc34a), Color::hex(0x8d6e63)),
      Color::white(), Vec3(0, -0.05f, 0));
  // Bike: two wheels, a frame and a saddle.
  add(meshes::Torus(0.42f, 0.07f, 18, 6), Color::hex(0x263238), Vec3(0.2f, 0.8f, 0));
  add(meshes::Torus(0.42f, 0.07f, 18, 6), Color::hex(0x263238), Vec3(1.7f, 0.9f, 0));
  add(meshes::Cylinder(0.05f, 1.5f, 8), Color::hex(0xe53935), Vec3(0.95f, 1.15f, 0),
      Vec3(0, 0, 80));
  add(meshes::Cylinder(0.05f, 0.8f, 8), Color::hex(0xe53935), Vec3(0.55f, 1.05f, 0),
      Vec3(0, 0, 35));
  add(meshes::Capsule(0.08f, 0.4f, 8, 2), Color::hex(0x212121), Vec3(0.6f, 1.45f, 0),
      Vec3(0, 0, 90));
  // Trees and rocks behind the track.
  for (int i = 0; i < 7; ++i) {
    const float x = -8.0f + i * 3.1f, z = -3.5f - (i % 3) * 2.5f;
    add(meshes::Cylinder(0.15f, 1.2f, 6), Color::hex(0x6d4c41), Vec3(x, 0.6f, z));
    add(meshes::Sphere(0.9f, 7, 5), Color::hex(i % 2 ? 0x2e7d32 : 0x43a047), Vec3(x, 1.7f, z));
    add(meshes::Sphere(0.5f, 6, 4), Color::hex(0x90a4ae), Vec3(x + 1.3f, 0.2f, z + 1.2f),
        Vec3(20, 30, 10));
  }
  GameObject& dustGo = GameObject::Create("Dust");
  dustGo.transform().setPosition(Vec3(0.1f, 0.4f, 0.2f));
  dustGo.transform().setEulerAngles(Vec3(0, 0, 50));
  sun->shadows = Light::Shadows::Soft;
  puffs(dustGo.AddComponent<ParticleSystem>());
  while (glGetError() != GL_NO_ERROR) {
  }
  for (int i = 0; i < 40; ++i) engine.frame(16667);
  RgbImage img = drawFrame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(Capture::WritePng(img, outPath("trailflip_ride_scene.png")));
  // A faceted tree top shows several shades across its faces, lit from the sun's side (+x).
  const Vec3 tree(-4.9f, 1.7f, -6.0f + 0.6f);
  const float lit = lumAt(img, *camera, tree + Vec3(0.45f, 0.3f, 0));
  const float shaded = lumAt(img, *camera, tree + Vec3(-0.45f, -0.3f, 0));
  EXPECT_GT(lit, shaded + 10.0f);
}

}  // namespace
}  // namespace tf
