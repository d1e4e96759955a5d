/*
 * Steps particle systems by hand and checks their counts, positions and playing state. Most tests
 * get a stopped, empty system from make, set its fields, call Play or Emit, then advance it with
 * Simulate in fixed steps, so expected counts follow from rate, lifetime and elapsed time. The
 * last test instead lets engine.frame drive the system, which brings in the time scale and object
 * activation.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

ParticleSystem& make(const char* name = "Fx") {
  GameObject& go = GameObject::Create(name);
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  // Adding the component can already have started it, before playOnAwake was cleared, so stop it
  // and clear any particles.
  ps.Stop(true);
  return ps;
}

/// A one-shot ball of 60 particles, as hits and landings use.
void burst(ParticleSystem& ps) {
  ps.duration = 0.6f;
  ps.loop = false;
  ps.playOnAwake = false;
  ps.emission.rateOverTime = 0.0f;
  ps.emission.bursts = {{0.0f, 60}};
  ps.startLifetime = {0.4f, 0.8f};
  ps.startSpeed = {2.0f, 8.0f};
  ps.shape = ParticleSystem::Shape::Sphere;
  ps.shapeRadius = 0.3f;
}

TEST(ParticleSystem, SameSeedSameParticlesOtherSeedOtherParticles) {
  StandardEngine engine;
  auto run = [](std::uint64_t seed) {
    GameObject& go = GameObject::Create("Fx");
    auto& ps = go.AddComponent<ParticleSystem>();
    burst(ps);
    ps.Stop(true);
    ps.randomSeed = seed;  // set after waking: used from the next Play
    return &ps;
  };
  ParticleSystem* a = run(7);
  ParticleSystem* b = run(7);
  ParticleSystem* c = run(8);
  for (ParticleSystem* p : {a, b, c}) {
    p->Play();
    // 20 steps of 0.02 s make 0.4 s, the shortest lifetime in the range, so particles are left to
    // compare.
    for (int i = 0; i < 20; ++i) p->Simulate(0.02f);
  }
  ASSERT_GT(a->particleCount(), 0);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  bool same = true, differ = false;
  for (int i = 0; i < a->particleCount(); ++i) {
    same = same && a->particles()[i].position == b->particles()[i].position;
    differ = differ || a->particles()[i].position != c->particles()[i].position;
  }
  EXPECT_TRUE(same);
  EXPECT_TRUE(differ);
}

TEST(ParticleSystem, RateBurstsEmitAndCap) {
  StandardEngine engine;
  ParticleSystem& ps = make();
  ps.emission.rateOverTime = 10;
  ps.startLifetime = 100;
  ps.Play();
  for (int i = 0; i < 50; ++i) ps.Simulate(0.02f);
  // 50 steps of 0.02 s at 10 per second give about 10 particles, and a lifetime of 100 s lets none
  // die. The margin of 1 allows for rounding in the summed steps.
  EXPECT_NEAR(ps.particleCount(), 10, 1);
  ps.Emit(25);
  EXPECT_NEAR(ps.particleCount(), 35, 1);
  ps.maxParticles = 40;
  ps.Emit(100);
  EXPECT_EQ(ps.particleCount(), 40);

  // Emission off: playing but not spawning.
  ParticleSystem& quiet = make("Quiet");
  quiet.emission.enabled = false;
  quiet.startLifetime = 100;
  quiet.Play();
  for (int i = 0; i < 50; ++i) quiet.Simulate(0.02f);
  EXPECT_TRUE(quiet.isPlaying());
  EXPECT_EQ(quiet.particleCount(), 0);
}

TEST(ParticleSystem, OneShotBurstPlaysOnceAndStopsWhenItsParticlesDie) {
  StandardEngine engine;
  ParticleSystem& ps = make();
  burst(ps);
  // A single lifetime replaces burst's range, so all 60 die together. After 21 steps (0.42 s) all
  // live; after 41 (0.82 s) both the 0.5 s lifetime and the 0.6 s duration have passed.
  ps.startLifetime = 0.5f;
  ps.Play();
  ps.Simulate(0.02f);
  EXPECT_EQ(ps.particleCount(), 60);
  EXPECT_TRUE(ps.isPlaying());
  for (int i = 0; i < 20; ++i) ps.Simulate(0.02f);
  EXPECT_EQ(ps.particleCount(), 60);  // no second burst within the duration
  for (int i = 0; i < 20; ++i) ps.Simulate(0.02f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  // Playing again fires the burst again.
  ps.Play();
  ps.Simulate(0.02f);
  EXPECT_EQ(ps.particleCount(), 60);
}

TEST(ParticleSystem, StopLetsParticlesPlayOutAndClearRemovesThem) {
  StandardEngine engine;
  ParticleSystem& ps = make();
  ps.emission.rateOverTime = 100;
  ps.startLifetime = 0.3f;
  ps.Play();
  for (int i = 0; i < 10; ++i) ps.Simulate(0.02f);
  const int alive = ps.particleCount();
  // 0.2 s at 100 per second spawns about 20, none older than the 0.3 s lifetime, so asking for
  // more than 10 leaves a margin.
  ASSERT_GT(alive, 10);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  ps.Simulate(0.02f);
  EXPECT_LE(ps.particleCount(), alive);
  EXPECT_GT(ps.particleCount(), 0);
  for (int i = 0; i < 20; ++i) ps.Simulate(0.02f);
  EXPECT_EQ(ps.particleCount(), 0);
  ps.Play();
  ps.Simulate(0.1f);
  ps.Stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, GravityPullsDownAndSpawnsFollowTheObject) {
  StandardEngine engine;
  ParticleSystem& ps = make();
  ps.shape = ParticleSystem::Shape::Point;
  ps.startSpeed = 0;
  ps.startLifetime = 10;
  ps.gravityModifier = 1;
  ps.transform().setPosition(Vec3(5, 10, 0));
  ps.Emit(1);
  for (int i = 0; i < 50; ++i) ps.Simulate(0.02f);
  const Vec3 p = ps.particles()[0].position;
  EXPECT_NEAR(p.x, 5, 1e-5);
  // The exact fall after 1 s is 4.905. With velocity updated before position, 50 steps sum to 9.81
  // * 0.02 * 0.02 * 1275 = 5.003, about 0.1 further and inside the 0.15 margin.
  EXPECT_NEAR(p.y, 10 - 0.5f * 9.81f * 1.0f, 0.15f);  // semi-implicit steps land close
}

TEST(ParticleSystem, FollowsGameTimeAndObjectActivation) {
  StandardEngine engine;
  GameObject& go = GameObject::Create("Rain");
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.emission.rateOverTime = 600.0f;  // plays when its object wakes
  ps.startLifetime = {1.0f, 1.2f};
  ps.shape = ParticleSystem::Shape::Box;
  engine.frame(20000);
  engine.frame(20000);
  EXPECT_TRUE(ps.isPlaying());
  const int n = ps.particleCount();
  EXPECT_GT(n, 0);
  // Frozen time freezes the effect.
  Time::setTimeScale(0);
  engine.frame(20000);
  EXPECT_EQ(ps.particleCount(), n);
  Time::setTimeScale(1);
  // Deactivating the object stops and clears it; activating plays it again.
  go.SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  go.SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
}

}  // namespace
}  // namespace tf
