#include "platform/render/AutoQuality.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

constexpr double kBudget = 1000.0 / 60.0;

/// Feeds frames of `ms` until the step changes or `frames` have gone; the frames it took.
int feedUntilChange(AutoQuality& q, double ms, int frames) {
  for (int i = 1; i <= frames; ++i) {
    if (q.frame(ms)) return i;
  }
  return -1;
}

TEST(AutoQuality, LongFramesStepDownToTheBottomAndStayThere) {
  AutoQuality q(kBudget);
  q.startAt(0);
  for (int expected = 1; expected < AutoQuality::kSteps; ++expected) {
    ASSERT_GT(feedUntilChange(q, 40.0, 1000), 0);
    EXPECT_EQ(q.current(), expected);
  }
  EXPECT_EQ(feedUntilChange(q, 40.0, 1000), -1);
  const AutoQuality::Step& bottom = AutoQuality::step(q.current());
  EXPECT_FLOAT_EQ(bottom.renderScale, 0.6f);
  EXPECT_EQ(bottom.shadows, ShadowQuality::Off);
  EXPECT_LT(bottom.particleDensity, 1.0f);
}

TEST(AutoQuality, ShortFramesRiseOnlyAfterSeveralCalmWindowsAndFramesNearBudgetHold) {
  AutoQuality q(kBudget);
  q.startAt(3);
  // Frames near the budget (no room for a dearer step) and a rare long one change nothing.
  for (int i = 0; i < 3000; ++i) EXPECT_FALSE(q.frame(i % 50 == 0 ? 30.0 : 15.0)) << i;
  // Plenty of room: one step up, and not at the first window's end.
  const int took = feedUntilChange(q, 5.0, 10000);
  EXPECT_GT(took, 2 * 120);
  EXPECT_EQ(q.current(), 2);
}

TEST(AutoQuality, ALimitStopsTheRiseButNotTheFall) {
  AutoQuality q(kBudget);
  q.startAt(4);
  q.limitTo(2);
  for (int i = 0; i < 120 * 100; ++i) q.frame(2.0);
  EXPECT_EQ(q.current(), 2) << "quick frames rose past the limit";
  ASSERT_GT(feedUntilChange(q, 40.0, 1000), 0);
  EXPECT_EQ(q.current(), 3);
  // Started above the limit, it comes down to it.
  AutoQuality high(kBudget);
  high.startAt(0);
  high.limitTo(2);
  EXPECT_EQ(high.current(), 2);
}

TEST(AutoQuality, AStepThatRunsLongRightAfterRisingIsNotRetriedAtOnce) {
  // A machine where step 1 costs 20 ms and step 2 costs 8: without a bar the controller would
  // swing between them every few windows.
  AutoQuality q(kBudget);
  q.startAt(2);
  int changes = 0;
  for (int i = 0; i < 120 * 200; ++i) {
    if (q.frame(q.current() <= 1 ? 20.0 : 8.0)) ++changes;
  }
  EXPECT_GE(q.current(), 2);
  // A few tries, each barred longer than the last, rather than one swing per few windows.
  EXPECT_LE(changes, 12);
  EXPECT_GE(changes, 2);
}

TEST(AutoQuality, SoftwareRenderersAreToldByName) {
  struct Case {
    const char* name;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits) / 4.5 (Core Profile) Mesa 22.3.6", true},
               {"softpipe / 3.3 (Core Profile) Mesa", true},
               {"Mesa X11 SWRast", true},
               {"AMD Radeon RX 6600 (radeonsi, navi23) / 4.6", false},
               {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
               {"", false}};
  for (const Case& c : cases)
    EXPECT_EQ(AutoQuality::IsSoftwareRenderer(c.name), c.software) << c.name;
}

TEST(AutoQuality, AStepSetsScaleShadowsAndParticleShare) {
  StandardEngine engine;
  const AutoQuality::Step& s = AutoQuality::step(AutoQuality::kSteps - 1);
  AutoQuality::apply(s);
  EXPECT_EQ(RenderSettings::shadowQuality, ShadowQuality::Off);
  int w = 0, h = 0;
  RenderSettings::renderSize(1280, 720, w, h);
  EXPECT_EQ(h, 432);
  EXPECT_EQ(w, 768);
  // Single emits too: the share is carried over between calls.
  GameObject& go = GameObject::Create("Fx");
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  ps.Stop(true);
  ps.startLifetime = 1e6f;
  for (int i = 0; i < 100; ++i) ps.Emit(1);
  EXPECT_EQ(static_cast<int>(ps.particles().size()), 50);
  AutoQuality::apply(AutoQuality::step(0));
  RenderSettings::renderSize(1280, 720, w, h);
  EXPECT_EQ(h, 720);
  ps.Emit(10);
  EXPECT_EQ(static_cast<int>(ps.particles().size()), 60);
  RenderSettings::resetQuality();
  ParticleSystem::density = 1.0f;
}

}  // namespace
}  // namespace tf
