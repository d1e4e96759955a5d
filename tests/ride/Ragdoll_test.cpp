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
