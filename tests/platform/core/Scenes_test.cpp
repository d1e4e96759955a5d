/*
 * Tests scene switching, repeatable simulation and transform poses against a live Engine. Objects
 * are created through static calls that take no engine, so each test has its Engine constructed
 * before it makes them. LoadScene and Destroy take effect inside engine.frame, which is why the
 * tests step frames between asking and checking. The determinism test steps a fixed pattern of
 * frames and hashes the pose of each object in the active scene into one number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

using namespace tf;

namespace {

// The once-per-process pattern: the first copy survives loads, later copies remove themselves.
class Keeper : public Behaviour {
 public:
  static inline Keeper* instance = nullptr;
  void Awake() override {
    if (instance && instance != this) {
      // Destroy is deferred, so this copy lives on for a while; returning here keeps instance on
      // the survivor.
      Destroy(&gameObject());
      return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
  }
  void OnDestroy() override {
    // A duplicate is destroyed while the survivor still holds instance, so only the holder may
    // clear it.
    if (instance == this) instance = nullptr;
  }
};

class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static is shared by all tests in the process; a leftover pointer would make the next
    // Keeper take itself for a duplicate.
    Keeper::instance = nullptr;
    SceneManager::Register(0, "menu", [](Scene&) {
      GameObject::Create("keeper").AddComponent<Keeper>();
      GameObject::Create("menu-thing");
    });
    SceneManager::Register(1, "level", [](Scene&) {
      GameObject::Create("keeper").AddComponent<Keeper>();
      GameObject::Create("level-thing");
    });
  }
  Engine engine;
};

TEST_F(ScenesTest, PersistentObjectsSurviveAndDuplicatesRemoveThemselves) {
  engine.loadSceneNow(0);
  Keeper* first = Keeper::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
  // Ref turns false once its object is destroyed, so it can be tested after the switch where a raw
  // pointer would dangle.
  Ref<GameObject> menuThing(GameObject::Find("menu-thing"));
  SceneManager::LoadScene(1);
  EXPECT_TRUE(menuThing) << "the switch happens at the end of the frame";
  engine.frame(8333);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_FALSE(menuThing);
  engine.frame(8333);  // the duplicate's destruction is deferred too
  EXPECT_EQ(Keeper::instance, first);
  int keepers = 0;
  // Counts over all the engine's scenes, not just the active one, so a keeper is found wherever it
  // is held; empty slots are skipped.
  for (Scene* s : engine.scenes()) {
    for (auto& g : s->objects()) keepers += g && g->name == "keeper";
  }
  EXPECT_EQ(keepers, 1);
  EXPECT_NE(GameObject::Find("level-thing"), nullptr);
}

TEST_F(ScenesTest, BackgroundLoadReportsProgressThenSwitches) {
  engine.loadSceneNow(0);
  auto op = SceneManager::LoadSceneAsync(1);
  engine.frame(8333);
  EXPECT_FALSE(op->isDone);
  // The first frame stops at 0.9 with the old scene still active; the second one finishes the load
  // and makes the switch.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  engine.frame(8333);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

// Moves with random draws and game time, so a run's end state reflects every frame.
class Wanderer : public Behaviour {
 public:
  void FixedUpdate() override {
    // The 0.01 step is not scaled by time, so one fixed step more or less changes the end
    // position.
    transform().Translate({Random::Range(-1.0f, 1.0f) * Time::deltaTime(), 0.01f, 0});
  }
  void Update() override {
    // Up to 90 degrees per second, about 0.75 degrees in a frame of 8333 microseconds. Both
    // methods draw from the same random stream, so the order in which they run also affects the
    // hash.
    transform().Rotate({0, 0, Random::Range(0.0f, 90.0f) * Time::deltaTime()});
  }
};

std::uint64_t runAndHash(std::uint64_t seed) {
  Engine e;
  // Seeded before the first Wanderer exists, so all their draws come from this seed's stream.
  Random::InitState(seed);
  for (int i = 0; i < 50; ++i) {
    GameObject::Create("w").AddComponent<Wanderer>();
  }
  // Frames 0, 3, 6 and so on last 8334 microseconds, the others 8333: 600 * 8333 + 200 =
  // 5,000,000, exactly 5 seconds.
  for (int f = 0; f < 600; ++f) e.frame(8333 + (f % 3 == 0 ? 1 : 0));
  std::uint64_t h = 1469598103934665603ULL;
  for (auto& g : e.activeScene().objects()) {
    Vec3 p = g->transform().position();
    Vec3 r = g->transform().eulerAngles();
    float v[6] = {p.x, p.y, p.z, r.x, r.y, r.z};
    std::uint32_t bits[6];
    // Hashes the raw float bits, so even a difference in the last bit, or between -0 and +0,
    // changes the result.
    std::memcpy(bits, v, sizeof v);
    // The multiplication wraps modulo 2^64, and doing it after each word makes the order of
    // components and objects count.
    for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ULL;
  }
  return h;
}

// The end state of the seed-7 run as every build so far computed it. Agreeing with itself in
// one process is not enough: a build (optimised, sanitized, another compiler) or a process
// that lays memory out differently must land on the same bits. When an engine change is meant
// to move it, run `build/tests/test_platform_core --gtest_filter=Determinism.*` and store the
// value the failure prints.
constexpr std::uint64_t kStoredSeed7Hash = 0x9dc74d7f4772f156ULL;

TEST(Determinism, SameSeedSameStateBitForBit) {
  const std::uint64_t first = runAndHash(7);
  EXPECT_EQ(first, runAndHash(7)) << "a run leaves state behind that changes the next one";
  // A hash that ignored the random draws would pass the check above but fail here.
  EXPECT_NE(first, runAndHash(8));
  EXPECT_EQ(first, kStoredSeed7Hash)
      << std::hex << std::showbase << "this build computes " << first;
}

TEST(TransformAngles, ZGrowsAsTheFrontRisesAndWrapsAt360) {
  Engine e;
  GameObject& g = GameObject::Create("g");
  for (float z : {0.0f, 15.0f, 90.0f, 215.0f, 330.0f}) {
    g.transform().setRotation(quat::AngleAxis(z, {0, 0, 1}));
    EXPECT_NEAR(g.transform().eulerAngles().z, z, 1e-3f) << z;
  }
  g.transform().setRotation(quat::AngleAxis(30.0f, {0, 0, 1}));
  EXPECT_GT(g.transform().TransformPoint({1, 0, 0}).y, 0.0f) << "positive z lifts the +x end";
  g.transform().setRotation(quat::AngleAxis(-10.0f, {0, 0, 1}));
  // Angles are reported from 0 up to 360, so -10 comes back as 360 - 10 = 350.
  EXPECT_NEAR(g.transform().eulerAngles().z, 350.0f, 1e-3f);
}

TEST(TransformHierarchy, WorldPoseFollowsParent) {
  Engine e;
  GameObject& p = GameObject::Create("p");
  GameObject& c = GameObject::Create("c", &p.transform());
  c.transform().setLocalPosition({1, 0, 0});
  p.transform().setPosition({0, 2, 0});
  p.transform().setRotation(quat::AngleAxis(90.0f, {0, 0, 1}));
  // The quarter turn takes the child's (1, 0, 0) to (0, 1, 0), and the parent's (0, 2, 0) lifts it
  // to (0, 3, 0).
  EXPECT_NEAR(c.transform().position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(c.transform().position().y, 3.0f, 1e-5f);
  c.transform().SetParent(nullptr);
  EXPECT_NEAR(c.transform().position().y, 3.0f, 1e-5f) << "world pose kept on re-parent";
  EXPECT_NEAR(c.transform().eulerAngles().z, 90.0f, 1e-3f);
}

}  // namespace
