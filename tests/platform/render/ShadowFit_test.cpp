#include "platform/render/ShadowFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf {
namespace {

const Vec3 kSun(-0.6f, -1.0f, -0.4f);

/// A side-on camera 14 m in front of the track, looking along -z.
ShadowFit::View sideOn(float x) {
  ShadowFit::View v;
  v.eye = Vec3(x, 4, 14);
  v.forward = Vec3(0, 0, -1);
  v.right = Vec3(1, 0, 0);
  v.up = Vec3(0, 1, 0);
  return v;
}

TEST(ShadowFit, CoversWhatIsSeenTrimmedToIt) {
  const ShadowFit::View v = sideOn(20);
  // The track strip in view: 30 m long, 4 m deep, up to 3 m high.
  const Bounds track{Vec3(5, 0, -2), Vec3(35, 3, 2)};
  const ShadowFit trimmed = ShadowFit::Fit(kSun, v, track, 1024);
  const ShadowFit whole = ShadowFit::Fit(kSun, v, Bounds{}, 1024);
  const Bounds t = trimmed.lightSpace(track);
  EXPECT_LE(trimmed.min.x, t.min.x);
  EXPECT_LE(trimmed.min.y, t.min.y);
  EXPECT_GE(trimmed.max.x, t.max.x);
  EXPECT_GE(trimmed.max.y, t.max.y);
  // The open space around the track gets no texels.
  EXPECT_LT(trimmed.max.x - trimmed.min.x, 0.75f * (whole.max.x - whole.min.x));
}

TEST(ShadowFit, CastersAcrossTheBoxCountAtAnyDepthOthersDoNot) {
  const Bounds track{Vec3(5, 0, -2), Vec3(35, 3, 2)};
  const ShadowFit fit = ShadowFit::Fit(kSun, sideOn(20), track, 1024);
  auto box = [](Vec3 c) { return Bounds{c - Vec3(0.5f), c + Vec3(0.5f)}; };
  // On the track; high above it toward the sun (its shadow falls on the track); far behind.
  EXPECT_TRUE(fit.covers(fit.lightSpace(box(Vec3(20, 1, 0)))));
  EXPECT_TRUE(fit.covers(fit.lightSpace(box(Vec3(20, 1, 0) - glm::normalize(kSun) * 30.0f))));
  EXPECT_FALSE(fit.covers(fit.lightSpace(box(Vec3(120, 1, 0)))));
}

TEST(ShadowFit, TheBoxKeepsItsSizeAndTexelGridWhileTheViewSlides) {
  const int texels = 512;
  const ShadowFit a = ShadowFit::Fit(kSun, sideOn(20.0f), Bounds{}, texels);
  for (float dx : {0.013f, 0.31f, 1.7f, 9.0f}) {
    const ShadowFit b = ShadowFit::Fit(kSun, sideOn(20.0f + dx), Bounds{}, texels);
    const float side = a.max.x - a.min.x;
    EXPECT_FLOAT_EQ(b.max.x - b.min.x, side) << dx;
    // Corners move by whole texels only, so edges do not crawl.
    const float texel = side / texels;
    const float steps = (b.min.x - a.min.x) / texel;
    EXPECT_NEAR(steps, std::round(steps), 1e-2f) << dx;
  }
}

}  // namespace
}  // namespace tf
