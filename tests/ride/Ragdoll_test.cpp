#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Rigidbody.h"
#include "ride/RiderTemplate.h"
#include "scenes/TestSlopeGround.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

Transform* find(Transform& t, const std::string& name) {
  if (t.gameObject().name == name) return &t;
  for (Transform* ch : t.children())
    if (Transform* f = find(*ch, name)) return f;
  return nullptr;
}

// The bone's turn about z against its parent, degrees, -180..180.
float turnAgainst(const Transform& bone, const Transform& parent) {
  const Quat q = glm::inverse(parent.rotation()) * bone.rotation();
  return mathf::DeltaAngle(0.0f, 2.0f * std::atan2(q.z, q.w) * mathf::kRad2Deg);
}

struct Watched {
  Transform* bone;
  Transform* parent;
  float low, high;  // allowed turn from the pose the ragdoll was built in
  float built;
  Vec3 anchorInParent;  // the bone's origin, where the joint holds it
};

}  // namespace

// Thrown onto the ground as fast as a crash throws it, every bone stays on its parent and
// turns only within its limits, counted from the pose the ragdoll was made in.
TEST(Ragdoll, BonesStayJointedAndWithinTheirLimits) {
  StandardEngine engine;
  BuildGroundProfile("Ground", {{-50, 0}, {200, 0}}, "street", 6.0f, -2.0f, false);
  const ride::RiderConfig& c = ride::DefaultRiderConfig();
  GameObject& rag =
      Instantiate(ride::MakeRagdollTemplate(c, nullptr), Vec3(0, 1.2f, 0), quat::Euler(0, 0, -30));
  ride::SetRagdollVelocity(rag, Vec3(9, 3, 0));

  std::vector<Watched> joints;
  for (const ride::RiderBone& b : c.bones) {
    if (b.parent.empty()) continue;
    Transform* bone = find(rag.transform(), b.name);
    Transform* parent = find(rag.transform(), b.parent);
    ASSERT_TRUE(bone && parent) << b.name;
    const bool own = b.limitLow < b.limitHigh;
    joints.push_back({bone, parent, own ? b.limitLow : -15.0f, own ? b.limitHigh : 15.0f,
                      turnAgainst(*bone, *parent),
                      parent->InverseTransformPoint(bone->position())});
  }

  float widest = 0.0f, worstGap = 0.0f, worstOver = 0.0f;
  for (int frame = 0; frame < 150; ++frame) {
    engine.frame(20000);
    for (const Watched& j : joints) {
      const float turn = mathf::DeltaAngle(j.built, turnAgainst(*j.bone, *j.parent));
      widest = std::max(widest, std::fabs(turn));
      worstOver = std::max({worstOver, j.low - turn, turn - j.high});
      worstGap = std::max(
          worstGap, glm::length(j.bone->position() - j.parent->TransformPoint(j.anchorInParent)));
    }
  }
  EXPECT_GT(widest, 20.0f) << "the throw must work the joints";
  // The impact at crash speed opens the chain a little for a few steps; it must not tear a
  // limb off or bend a knee past its stop.
  EXPECT_LT(worstOver, 12.0f);
  EXPECT_LT(worstGap, 0.2f);
  EXPECT_LT(rag.transform().Find("mixamorig:Hips")->position().y, 0.5f)
      << "it comes to lie on the ground";
}

// A rider crashing mid-twist leaves a ragdoll whose bones lean out of the side-on plane. Turned
// to face straight out of it, each bone still points where it did as seen from the side, and
// the heap thrown onto the ground turns only about the plane's normal and falls asleep soon
// after it lands: a leaning bone would be thrown about the other axes and never rest.
TEST(Ragdoll, ALeaningPoseIsSquaredToThePlaneAndTheHeapFallsAsleep) {
  StandardEngine engine;
  BuildGroundProfile("Ground", {{-50, 0}, {200, 0}}, "street", 6.0f, -2.0f, false);
  GameObject& rag = Instantiate(ride::MakeRagdollTemplate(ride::DefaultRiderConfig(), nullptr),
                                Vec3(0, 1.2f, 0), quat::Euler(14, 20, -30));
  std::vector<Rigidbody*> bodies = rag.GetComponentsInChildren<Rigidbody>(true);
  ASSERT_GT(bodies.size(), 8u);
  std::vector<Vec3> sideOn;
  float leaning = 0.0f;
  for (Rigidbody* rb : bodies) {
    const Vec3 up = rb->transform().up();
    leaning = std::max(leaning, std::fabs(up.z));
    sideOn.push_back(glm::normalize(Vec3(up.x, up.y, 0.0f)));
  }
  ASSERT_GT(leaning, 0.2f) << "the pose leans out of the plane";
  ride::AlignRagdollToPlane(rag);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const Transform& t = bodies[i]->transform();
    EXPECT_NEAR(std::fabs(t.forward().z), 1.0f, 1e-4f) << t.gameObject().name;
    EXPECT_GT(glm::dot(t.up(), sideOn[i]), 0.9999f) << t.gameObject().name;
  }
  ride::SetRagdollVelocity(rag, Vec3(9, 3, 0));

  float offAxis = 0.0f;
  int frames = 0;
  auto asleep = [&] {
    return std::all_of(bodies.begin(), bodies.end(),
                       [](Rigidbody* rb) { return rb->IsSleeping(); });
  };
  for (; frames < 500 && !asleep(); ++frames) {
    engine.frame(20000);
    for (Rigidbody* rb : bodies) {
      const Vec3 w = rb->angularVelocity();
      offAxis = std::max(offAxis, std::hypot(w.x, w.y));
    }
  }
  EXPECT_LT(offAxis, 1e-3f) << "rad/s about an axis in the plane";
  EXPECT_TRUE(asleep()) << "still awake after 10 s";
  EXPECT_LT(frames, 300) << "asleep within 6 s of the throw";
}
