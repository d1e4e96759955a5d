#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

using namespace tf;

namespace {

// The whole composition, as every world pose used to be made.
Mat4 Local(const Transform& t) {
  return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(Mat4(1.0f), t.localScale());
}
Mat4 World(const Transform& t) { return t.parent() ? World(*t.parent()) * Local(t) : Local(t); }
Quat WorldRotation(const Transform& t) {
  return t.parent() ? glm::normalize(WorldRotation(*t.parent()) * t.localRotation())
                    : t.localRotation();
}

template <class T>
bool SameBits(const T& a, const T& b) {
  // Bits are the point: -0 and +0 must not pass as the same.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Pose {
  Vec3 position;
  Vec3 euler;
  Vec3 scale;
};

// Zeros of both signs, rotations about z only (many exact zeros in the matrix), negative and
// uneven scales: the cases where a shortcut could differ from the product in a bit.
const std::vector<Pose> kPoses = {
    {{0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1, 1, 1}},
    {{-0.0f, 3.5f, -0.0f}, {0, 0, 30}, {1, 1, 1}},
    {{-2.25f, -0.0f, 0.0f}, {0, 0, 180}, {2, 2, 2}},
    {{1e-7f, -4.0f, 7.0f}, {10, 20, 30}, {1, -1, 0.5f}},
    {{123.456f, -0.0f, -9.0f}, {0, 90, 0}, {-0.0f, 3, 1}},
    {{-0.5f, 0.25f, 0.0f}, {-45, 0, 270}, {0.001f, 1000, 1}},
};

void Check(const Transform& t, const char* what) {
  const Vec3 wantPosition(World(t)[3]);
  const Quat wantRotation = WorldRotation(t);
  EXPECT_TRUE(SameBits(t.position(), wantPosition)) << what << " position";
  EXPECT_TRUE(SameBits(t.rotation(), wantRotation)) << what << " rotation";
  EXPECT_TRUE(SameBits(t.localToWorldMatrix(), World(t))) << what << " matrix";
  EXPECT_TRUE(SameBits(t.worldToLocalMatrix(), glm::inverse(World(t)))) << what << " inverse";
}

}  // namespace

// Each part of the world pose (position, rotation, matrix, inverse), read alone or in any
// order after any kind of change, carries exactly the bits of the whole composition.
TEST(TransformCache, EveryPartMatchesTheWholeProductBitForBit) {
  Engine engine;
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b", &a.transform());
  GameObject& c = GameObject::Create("c", &b.transform());
  Transform* chain[] = {&a.transform(), &b.transform(), &c.transform()};
  for (std::size_t i = 0; i < kPoses.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      const Pose& p = kPoses[(i + k) % kPoses.size()];
      chain[k]->setLocalPosition(p.position);
      chain[k]->setLocalEulerAngles(p.euler);
      chain[k]->setLocalScale(p.scale);
    }
    SCOPED_TRACE(i);
    // Position first, before anything else of the chain is read.
    EXPECT_TRUE(SameBits(c.transform().position(), Vec3(World(c.transform())[3])));
    Check(c.transform(), "leaf");
    Check(a.transform(), "root");

    // Only a rotation changes: the position stays fresh, the rest follows.
    b.transform().setLocalRotation(quat::Euler({0, 0, 17.0f * static_cast<float>(i)}));
    EXPECT_TRUE(SameBits(b.transform().position(), Vec3(World(b.transform())[3])));
    Check(c.transform(), "leaf after parent rotation");
    // Only a scale changes.
    b.transform().setLocalScale({1.5f, -0.0f + static_cast<float>(i), 2.0f});
    EXPECT_TRUE(SameBits(c.transform().rotation(), WorldRotation(c.transform())));
    Check(c.transform(), "leaf after parent scale");
    // World-space moves go through the parent's inverse.
    c.transform().setPosition({-0.0f, 1.0f + static_cast<float>(i), 0.0f});
    EXPECT_TRUE(SameBits(c.transform().position(), Vec3(World(c.transform())[3])));
    c.transform().setRotation(quat::Euler({0, 0, -33.0f}));
    Check(c.transform(), "leaf after world moves");
    Check(b.transform(), "middle");
  }
}

// After reading only one part of a child, later changes of the parent still reach it: its
// change count grows and that part reads the new pose.
TEST(TransformCache, PartialReadsStillSeeLaterChanges) {
  Engine engine;
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b", &a.transform());
  b.transform().setLocalPosition({1, 2, 0});
  std::uint64_t seen = b.transform().changeCount();
  auto grew = [&] {
    const bool g = b.transform().changeCount() > seen;
    seen = b.transform().changeCount();
    return g;
  };
  const Transform& t = b.transform();
  t.position();
  a.transform().setLocalRotation(quat::Euler({0, 0, 10}));
  EXPECT_TRUE(grew()) << "parent rotation";
  EXPECT_TRUE(SameBits(t.rotation(), WorldRotation(t)));
  a.transform().setLocalRotation(quat::Euler({0, 0, 20}));
  EXPECT_TRUE(grew()) << "parent rotation after a rotation read";
  EXPECT_TRUE(SameBits(t.rotation(), WorldRotation(t)));
  a.transform().setLocalScale({2, 2, 2});
  EXPECT_TRUE(grew()) << "parent scale after a rotation read";
  EXPECT_TRUE(SameBits(t.position(), Vec3(World(t)[3])));
  a.transform().setLocalPosition({1, 0, 0});
  EXPECT_TRUE(grew()) << "parent position after a position read";
  EXPECT_TRUE(SameBits(t.position(), Vec3(World(t)[3])));
  b.transform().setLocalRotation(quat::Euler({0, 0, 5}));
  EXPECT_TRUE(grew()) << "own rotation";
  EXPECT_TRUE(SameBits(t.localToWorldMatrix(), World(t)));
}

// A non-finite position spreads through the whole matrix, as the product does.
TEST(TransformCache, NonFinitePositionTakesTheWholeProduct) {
  Engine engine;
  GameObject& a = GameObject::Create("a");
  a.transform().setLocalPosition({std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f});
  const Vec3 want(World(a.transform())[3]);
  const Vec3 got = a.transform().position();
  EXPECT_TRUE(std::isnan(got.y) == std::isnan(want.y));
  EXPECT_TRUE(std::isnan(got.z) == std::isnan(want.z));
}
