/*
 * Builds props from the template registry in a running engine, then checks how they are assembled
 * and how they react when a bike's wheel reaches them. The usual path is to spawn a prop, step a
 * couple of frames, and ride a kinematic wheel through it, moving the wheel and the engine
 * together. Results are read from component state, transforms or a ray cast straight down. Objects
 * are created globally rather than handed to the engine, so the engine is set up first. One test
 * renders pictures instead, and the last two cover the segment builder and the animal's pick-up.
 */
#include "track/props/PropTemplates.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "support/StandardEngine.h"
#include "track/TrackContent.h"
#include "track/TrackTemplates.h"
#include "track/props/Explosion.h"
#include "track/props/Explosionbirdge.h"
#include "track/props/FollowList.h"
#include "track/props/FollowLookAt.h"
#include "track/props/PlayAnimationByTrigger.h"
#include "track/props/TracksAnimations.h"
#include "track/props/VehileAparts.h"
#include "track/props/woodPlank.h"

using namespace tf;

namespace {

// GoogleTest builds a fresh fixture for each test, so objects, positions and elapsed time do not
// carry over from one test to the next.
class PropTemplates : public ::testing::Test {
 protected:
  StandardEngine engine;
  void frames(int n) {
    // The step is in microseconds: 10000 is 0.01 s, so frames(250) is 2.5 s. The factor 0.01f in
    // ride() must stay equal to it, or the speeds there stop being metres per second.
    for (int i = 0; i < n; ++i) engine.frame(10000);
  }
  /// A kinematic bike shape tagged "Player" on layer 8, carried along x.
  GameObject& rider(Vec3 at) {
    GameObject& g = GameObject::Create("Wheel");
    g.tag = "Player";
    g.layer = 8;
    g.transform().setPosition(at);
    g.AddComponent<SphereCollider>(0.3f);
    g.AddComponent<Rigidbody>().setIsKinematic(true);
    return g;
  }
  // Moves the wheel a small step and runs one frame, so physics sees the positions along the way
  // instead of one jump over a trigger. At the default speed a step is 0.1 m, and going from -3 to
  // 2.5 takes about 55 frames. It stops at or just past toX, does nothing if the wheel is already
  // there, and needs a positive speed to finish.
  void ride(GameObject& g, float toX, float speed = 10.0f) {
    while (g.transform().position().x < toX) {
      g.transform().setPosition(g.transform().position() + Vec3(speed * 0.01f, 0, 0));
      frames(1);
    }
  }
  // Goes through SpawnProp, as a segment would, and returns the built prop rather than its parent.
  // The segment is new and empty, so child 0 is the prop. With no position set on the definition,
  // the segment's position decides where the prop stands.
  GameObject& spawn(const char* kind, Vec3 at) {
    GameObject& seg = GameObject::Create("Segment");
    seg.transform().setPosition(at);
    track::PropDef d;
    d.kind = kind;
    EXPECT_TRUE(props::SpawnProp(seg, d)) << kind;
    return seg.transform().GetChild(0)->gameObject();
  }
};

std::string OutDir() {
  // The environment variable lets a run collect the pictures in a chosen folder, which has to
  // exist already because nothing here creates it.
  if (const char* out = std::getenv("TRAILFLIP_TEST_OUTPUT")) return out;
  return std::filesystem::temp_directory_path().string();
}

}  // namespace

TEST_F(PropTemplates, RegistryNamesEveryPropAndRefusesOthers) {
  const auto names = props::PropTemplateNames();
  for (const char* n :
       {"hazardMine", "collapseBridge", "collapseBridgeSilent", "flyingPlank", "patroller",
        "swingRamp", "slidePlatform", "thirdCamZone", "farCamZone", "animal"}) {
    EXPECT_NE(props::FindPropTemplate(n), nullptr) << n;
  }
  // Together with the ten lookups above, this pins the size of the registry: adding a template
  // means extending both the list and this count.
  EXPECT_EQ(names.size(), 10u);
  GameObject& seg = GameObject::Create("Segment");
  track::PropDef tree;
  tree.kind = "tree";
  EXPECT_FALSE(props::SpawnProp(seg, tree)) << "plain dressing stays with the track builder";
  // A refusal must also leave the segment untouched, so that a caller can build the prop another
  // way without ending up with a duplicate.
  EXPECT_EQ(seg.transform().childCount(), 0u);
  EXPECT_TRUE(props::IsOneShotProp("collapseBridge"));
  EXPECT_FALSE(props::IsOneShotProp("patroller"));
}

TEST_F(PropTemplates, TemplatesCarryTheirBehavioursAndVariants) {
  GameObject& mine = spawn("hazardMine", Vec3(0, 0, 0));
  auto* ex = mine.GetComponent<Explosion>();
  ASSERT_NE(ex, nullptr);
  EXPECT_TRUE(ex->explosionParticle);
  EXPECT_TRUE(ex->particlePosition);
  EXPECT_NE(ex->explosionSound, nullptr);

  for (const char* kind : {"collapseBridge", "collapseBridgeSilent"}) {
    GameObject& b = spawn(kind, Vec3(20, 0, 0));
    auto pieces = b.GetComponentsInChildren<Explosionbirdge>();
    ASSERT_EQ(pieces.size(), 4u) << kind;
    // The two kinds share one layout of four pieces and differ in two ways: only the loud one has
    // the bridge explosion type and a mesh collider on each piece. Comparing against this flag
    // checks presence for one kind and absence for the other.
    const bool loud = std::string(kind) == "collapseBridge";
    for (auto* p : pieces) {
      EXPECT_EQ(p->esType == Explosionbirdge::ExplosionType::bridge, loud);
      EXPECT_TRUE(p->GetComponent<BoxCollider>()->isTrigger()) << "the first box is the trigger";
      EXPECT_EQ(p->GetComponent<MeshCollider>() != nullptr, loud);
    }
  }
  GameObject& plank = spawn("flyingPlank", Vec3(40, 0, 0));
  ASSERT_NE(plank.GetComponent<woodPlank>(), nullptr);
  EXPECT_TRUE(plank.GetComponent<woodPlank>()->plankDrop);

  GameObject& animal =
      Instantiate(*props::FindPropTemplate("animal"), Vec3(0, 20, 0), quat::Identity());
  auto* fla = animal.GetComponent<FollowLookAt>();
  ASSERT_NE(fla, nullptr);
  EXPECT_TRUE(fla->ismoving);
  EXPECT_TRUE(fla->character_Animator->HasParameter("land"));
  EXPECT_TRUE(fla->character_Animator->HasParameter("catch"));
  EXPECT_NE(animal.GetComponent<AudioSource>()->clip, nullptr) << "its own call";
}

TEST_F(PropTemplates, BikeCrossingBridgeAndPlankSetsThemOff) {
  GameObject& bridge = spawn("collapseBridgeSilent", Vec3(0, 0, 0));
  GameObject& plank = spawn("flyingPlank", Vec3(10, 0, 0));
  // The plank is expected to be destroyed during the test. A Ref turns false when that happens,
  // whereas the plain reference must not be used afterwards.
  Ref<GameObject> plankRef = &plank;
  auto pieces = bridge.GetComponentsInChildren<Explosionbirdge>();
  GameObject& wheel = rider(Vec3(-3, 0.5f, 0));
  frames(2);
  ride(wheel, 2.5f);  // past the first piece
  // Another 0.2 s gives the first piece time to start falling while the wheel waits short of the
  // second, which shows that pieces are set off one by one and not as a whole bridge.
  frames(20);
  EXPECT_TRUE(pieces[0]->falling());
  EXPECT_FALSE(pieces[1]->falling());
  ride(wheel, 10.0f);
  EXPECT_TRUE(plank.GetComponent<woodPlank>()->forceActive);
  frames(250);
  EXPECT_FALSE(plankRef);
}

// Highest point of anything solid straight below (x, 10), or NaN.
float solidTopAt(float x) {
  RaycastHit hit;
  // The ray runs from y = 10 down to y = -20. Triggers are ignored because their volumes are not
  // something a bike could hit. The NaN returned for a miss fails any EXPECT_NEAR, so a missing
  // deck cannot pass as a height of zero.
  if (!Physics::Raycast(Vec3(x, 10.0f, 0.0f), Vec3(0, -1, 0), hit, 30.0f,
                        LayerMask::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore))
    return std::nanf("");
  return hit.point.y;
}

TEST_F(PropTemplates, MoversAreInPlaceBeforeAFastBikeArrivesAndNeverBlockTheLine) {
  GameObject& ramp = spawn("swingRamp", Vec3(0, 0, 0));
  GameObject& platform = spawn("slidePlatform", Vec3(60, 0, 0));
  frames(2);
  // At rest nothing of either stands above the riding line (y = 0).
  for (float x = -props::kSwingRampLead - 2.0f; x < 70.0f; x += 0.25f) {
    const float top = solidTopAt(x);
    // Gaps with nothing below are allowed here; only a surface standing above the line counts as
    // blocking.
    if (!std::isnan(top)) {
      EXPECT_LE(top, 0.01f) << "at x=" << x;
    }
  }
  auto* hinge = ramp.GetComponentInChildren<TracksAnimations>();
  auto parts = platform.GetComponentsInChildren<TracksAnimations>();
  ASSERT_EQ(parts.size(), 3u);

  // Faster than the default bike ever rides: both are in place when it gets there.
  const float fast = 20.0f;
  // The wheel starts 3 m before the ramp's lead distance, so it is outside when the ride begins.
  // At 20 m/s it covers 0.2 m a frame, and the ramp has to finish swinging before the wheel
  // reaches the hinge at x = 0.
  GameObject& wheel = rider(Vec3(-props::kSwingRampLead - 3.0f, 1.0f, 0));
  frames(2);
  ride(wheel, 0.0f, fast);
  EXPECT_NEAR(hinge->transform().localEulerAngles().z, props::kSwingRampAngle, 0.5f)
      << "swung up into a kicker";
  // The deck's shape went with it: a ray straight down 3 m past the hinge lands on the slope.
  EXPECT_NEAR(solidTopAt(3.0f), 3.0f * std::tan(glm::radians(props::kSwingRampAngle)), 0.15f);
  // Latched, because the sound may end before the wheel has passed the last piece.
  bool clunk = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Piece i has to be in place by x = 60 + 2i, that is 60, 62 and 64, so the pieces may arrive
    // one after another as long as each is ahead of the wheel.
    while (wheel.transform().position().x < 60.0f + 2.0f * static_cast<float>(i)) {
      // Asking for 0.1 m when a step is 0.2 m makes this exactly one frame, so the sound is
      // sampled every frame.
      ride(wheel, wheel.transform().position().x + 0.1f, fast);
      clunk = clunk || platform.GetComponent<AudioSource>()->isPlaying();
    }
    EXPECT_NEAR(parts[i]->transform().localPosition().y, -0.2f, 1e-3f) << "piece " << i;
  }
  // The wheel has stopped near x = 64 with a radius of 0.3, so a ray at 65 meets the platform and
  // not the wheel.
  EXPECT_NEAR(solidTopAt(65.0f), 0.0f, 1e-3f) << "the platform carries the line";
  EXPECT_TRUE(clunk) << "the assembly sounds once its pieces are sent";
}

TEST_F(PropTemplates, CameraZoneTogglesItsFlag) {
  spawn("thirdCamZone", Vec3(80, 0, 0));
  // The rig is created after the zone and never passed to it, so the zone has to find it by
  // itself. One bool and one state are all the controller needs for this check.
  GameObject& rig = GameObject::Create("BikeCameraRig");
  auto c = std::make_shared<AnimatorController>();
  c->addBool("ThirdCam");
  c->base().addState("Side");
  Animator& rigAnim = rig.AddComponent<Animator>(c);
  GameObject& wheel = rider(Vec3(70, 1.0f, 0));
  frames(2);
  ride(wheel, 80.0f);
  frames(2);
  EXPECT_TRUE(rigAnim.GetBool("ThirdCam"));
  // Six metres past the zone's centre is far enough for the wheel to have left the trigger.
  ride(wheel, 86.0f);
  frames(2);
  EXPECT_FALSE(rigAnim.GetBool("ThirdCam")) << "back to the side view on leaving";
}

TEST_F(PropTemplates, PatrollerCirclesItsWaypoints) {
  GameObject& p = spawn("patroller", Vec3(0, 0, 0));
  auto* fl = p.GetComponentInChildren<FollowList>();
  ASSERT_NE(fl, nullptr);
  std::vector<int> order{fl->currentTarget};
  for (int i = 0; i < 3000 && order.size() < 4; ++i) {
    frames(1);
    // Only changes are recorded, so a target held for many frames appears once. The loop ends at
    // four entries, enough to show the wrap from 2 back to 0, or gives up after 3000 frames (30
    // s).
    if (fl->currentTarget != order.back()) order.push_back(fl->currentTarget);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
}

/// Pictures of the props to look at; the frame must hold more than sky.
TEST(PropTemplatesRender, PropsRender) {
  StandardEngine engine;
  RenderDevice device;
  DeviceResult r = device.create(DeviceOptions::Offscreen(960, 540));
  // A machine without offscreen rendering skips the test instead of failing it.
  if (!r) GTEST_SKIP() << "no offscreen GL here: " << r.error;
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().setEulerAngles(Vec3(50.0f, -35.0f, 0.0f));
  sun.AddComponent<Light>();
  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>().fieldOfView = 40.0f;
  // Each prop stands at the origin and the camera looks towards it along negative z; a negative
  // pitch tilts the view down. For the mine, 1.3 up and 2.6 back calls for about 27 degrees, close
  // to the -25 used.
  struct Shot {
    const char* kind;
    Vec3 camAt;
    Vec3 camEuler;
  } shots[] = {
      {"hazardMine", {0, 1.3f, 2.6f}, {-25, 0, 0}},
      {"collapseBridge", {3, 0.6f, 9}, {-2, 0, 0}},
      {"collapseBridgeSilent", {3, 2.0f, 9}, {-12, 0, 0}},
      {"flyingPlank", {0, 1.2f, 5}, {-12, 0, 0}},
      {"patroller", {0, 4, 9}, {5, 0, 0}},
      {"swingRamp", {-2, 3, 12}, {-10, 0, 0}},
      {"slidePlatform", {3, 2.5f, 11}, {-10, 0, 0}},
      {"animal", {0, 2.5f, 9}, {-14, 0, 0}},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.kind);
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    GameObject& g = Instantiate(*props::FindPropTemplate(s.kind), Vec3(0.0f), quat::Identity());
    if (std::string(s.kind) == "animal") {
      g.GetComponent<FollowLookAt>()->onmouseDown = true;  // hold it still for the picture
      g.transform().setRotation(quat::Euler(0, 70, 0));
    }
    if (std::string(s.kind) == "slidePlatform") {
      for (auto* p : g.GetComponentsInChildren<TracksAnimations>()) p->SetEndValues();  // in place
    }
    cam.transform().setPosition(s.camAt);
    cam.transform().setRotation(quat::Euler(s.camEuler));
    engine.frame(16666);
    engine.frame(16666);
    RgbImage img = device.readPixels();
    ASSERT_FALSE(img.empty());
    const std::string path = OutDir() + "/prop_" + s.kind + ".png";
    EXPECT_NE(
        stbi_write_png(path.c_str(), img.width, img.height, 3, img.pixels.data(), img.width * 3),
        0);
    // Compares the centre pixel with one near the corner, summing the differences of the three
    // channels. For example, (120, 130, 140) against (110, 120, 135) gives 25 and passes, while an
    // empty view gives nearly equal pixels and fails.
    const std::uint8_t* mid = img.at(img.width / 2, img.height / 2);
    const std::uint8_t* corner = img.at(4, 4);
    int diff = 0;
    for (int k = 0; k < 3; ++k) diff += std::abs(int(mid[k]) - int(corner[k]));
    EXPECT_GT(diff, 20) << path;
    Destroy(&g);
    Destroy(&ground);
    // Runs a frame after the Destroy calls so that this prop is gone before the next picture is
    // taken.
    engine.frame(16666);
  }
}

TEST_F(PropTemplates, SegmentPropsNamingATemplateBuildIt) {
  track::SegmentDef def;
  def.name = "Mined Street";
  def.length = 20.0f;
  def.ground = {{{0, 0}, {20, 0}}};
  track::PropDef mine, tree;
  mine.kind = "hazardMine";
  mine.position = Vec3(8, 0, 0);
  tree.kind = "tree";
  tree.position = Vec3(4, 0, -3);
  def.props = {mine, tree};
  GameObject& seg =
      Instantiate(track::MakeSegmentTemplate(def, track::SegmentRole::Middle, Template()),
                  Vec3(100, 0, 0), quat::Identity());
  auto mines = seg.GetComponentsInChildren<Explosion>();
  // Exactly one: the mine must not be built twice, once from its template and once as dressing.
  ASSERT_EQ(mines.size(), 1u);
  // Prop positions are local to the segment: 100 for the segment plus 8 for the mine gives 108.
  EXPECT_NEAR(mines[0]->transform().position().x, 108.0f, 1e-4f);
  EXPECT_NE(seg.transform().Find("tree"), nullptr)
      << "dressing kinds still come from the track builder";
}

TEST_F(PropTemplates, AnimalFromTheTemplateFindsAGrabPointAndLifts) {
  GameObject& rag = GameObject::Create("Ragdoll");
  GameObject& hips = GameObject::Create("mixamorig:Hips", &rag.transform());
  hips.AddComponent<SphereCollider>(0.3f);
  auto& rb = hips.AddComponent<Rigidbody>();
  // Without gravity the hips stay at the origin instead of dropping away while the animal flies in
  // from about 18 m.
  rb.setUseGravity(false);
  GameObject& animal =
      Instantiate(*props::FindPropTemplate("animal"), Vec3(15, 10, 0), quat::Identity());
  auto* fla = animal.GetComponent<FollowLookAt>();
  fla->Target = &hips;  // set on the field, as the ride does
  // Stops as soon as the pick-up happens, with a limit of 600 frames (6 s) so that a failed
  // approach ends in the assertion below and not in an endless loop.
  for (int i = 0; i < 600 && !fla->pickedup; ++i) frames(1);
  ASSERT_TRUE(fla->pickedup);
  frames(60);
  // Picking up moves the hips from the ragdoll root to the animal, which is how they get carried
  // along.
  EXPECT_EQ(hips.transform().parent(), &animal.transform());
  EXPECT_TRUE(animal.GetComponent<AudioSource>()->isPlaying());
}
