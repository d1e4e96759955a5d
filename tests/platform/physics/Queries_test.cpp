/*
 * Checks what rays and overlap spheres find, how layer names and masks resolve, and how an
 * explosion's push depends on distance. Scenes are built in a fresh engine per test or per loop
 * pass, so nothing placed for one case can be hit in the next. The ray and overlap tests query
 * right after creating their objects, while the explosion test steps once first. Expected
 * distances follow from the shapes' sizes and positions.
 */
#include "PhysicsFixture.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestEngine.h"

namespace tf::test {
namespace {

struct RayCase {
  float groundY;
  bool hits;
};

// The bike's ground probe: 0.6 straight down from a wheel centre.
TEST(Queries, DownwardProbeHitsGroundWithinReachOnly) {
  for (RayCase c : {RayCase{-0.5f, true}, RayCase{-0.7f, false}, RayCase{-0.59f, true}}) {
    EngineWith<PhysicsWorld> engine;
    auto& ground = MakeMeshGround("ground", c.groundY);
    ground.gameObject().tag = "street";
    RaycastHit hit;
    // The offset start falls inside one triangle; straight down from the origin would meet a grid
    // vertex.
    bool got = Physics::Raycast(Vec3(0.3f, 0, 0.1f), Vec3(0, -1, 0), hit, 0.6f);
    ASSERT_EQ(got, c.hits) << "ground at " << c.groundY;
    // After an expected miss there is no hit data to check.
    if (!got) continue;
    EXPECT_NEAR(hit.distance, -c.groundY, 1e-4f);
    EXPECT_NEAR(hit.point.y, c.groundY, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_EQ(hit.collider, &ground);
    EXPECT_EQ(hit.collider->gameObject().tag, "street");
    EXPECT_EQ(hit.transform, &ground.transform());
  }
}

TEST(Queries, RaySkipsMaskedLayersTriggersOnRequestAndItsOwnStartShape) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", -2.0f);
  // A wheel around the ray origin, on the bike layer.
  Rigidbody& wheel = MakeBody<SphereCollider>("wheel", Vec3(0, 0, 0), 1.0f, 0.4f);
  wheel.gameObject().layer = kBikeLayer;
  wheel.setIsKinematic(true);
  // A box below on the ragdoll layer and a trigger above the ground.
  GameObject& box = GameObject::Create("box");
  box.layer = kRagdollLayer;
  box.transform().setPosition(Vec3(0, -1, 0));
  box.AddComponent<BoxCollider>(Vec3(0.5f));
  GameObject& coin = GameObject::Create("coin");
  coin.layer = kTriggerLayer;
  coin.transform().setPosition(Vec3(0, -0.5f, 0));
  coin.AddComponent<SphereCollider>(0.2f).setIsTrigger(true);

  RaycastHit hit;
  // From the origin down, the coin's top is at -0.3, the box's at -0.75 and the ground at -2, so
  // each narrower query below uncovers the next one.
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, -1, 0), hit, 5.0f));
  EXPECT_EQ(hit.collider->gameObject().name, "coin");  // triggers count by default
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, -1, 0), hit, 5.0f, LayerMask::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name, "box");
  // The box is 0.5 high and centred at -1, so its top is at -1 + 0.25.
  EXPECT_NEAR(hit.distance, 0.75f, 1e-3f);
  NameGameLayers();
  // Needs the names registered just above: an unknown name adds no bit, and the inverted mask
  // would then leave the coin and the box in.
  int notRagdoll = ~LayerMask::GetMask({"Ragdoll", "LevelTriggers"});
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, -1, 0), hit, 5.0f, notRagdoll));
  EXPECT_EQ(hit.collider->gameObject().name, "ground");
  // Only the wheel is on this layer, and a ray that starts inside a shape does not hit it.
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, -1, 0), 5.0f, 1 << kBikeLayer));
  // Upward: nothing but the wheel the ray starts in.
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 1, 0), 5.0f));
}

TEST(Queries, OverlapSphereFindsTouchingCollidersOnce) {
  EngineWith<PhysicsWorld> engine;
  auto& ground = MakeMeshGround("ground", 0.0f);
  Rigidbody& near = MakeBody<BoxCollider>("near", Vec3(1, 0.5f, 0), 1.0f, Vec3(1.0f));
  Rigidbody& far = MakeBody<BoxCollider>("far", Vec3(8, 0.5f, 0), 1.0f, Vec3(1.0f));
  auto found = Physics::OverlapSphere(Vec3(0, 0.5f, 0), 2.0f);
  // The ground counts once although the sphere touches several of its triangles. The near box
  // starts at x = 0.5, within the radius of 2; the far one starts at 7.5.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &ground);
  EXPECT_EQ(found[1], near.gameObject().GetComponent<Collider>());
  // ~1 clears bit 0, the layer all three objects are on.
  auto masked = Physics::OverlapSphere(Vec3(0, 0.5f, 0), 2.0f, ~1);
  EXPECT_TRUE(masked.empty());
  (void)far;
}

TEST(Layers, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_FALSE(LayerMask::SetLayerName(7, "Bike"));  // the engine's own stay
  NameGameLayers();
  EXPECT_EQ(LayerMask::NameToLayer("Motorcycle"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Ragdoll"), 9);
  EXPECT_EQ(LayerMask::NameToLayer("LevelTriggers"), 10);
  EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(8), "Motorcycle");
  EXPECT_EQ(LayerMask::LayerToName(31), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  // The unknown name is skipped without spoiling the rest: 256 | 512.
  EXPECT_EQ(LayerMask::GetMask({"Motorcycle", "Ragdoll", "unknown"}), (1 << 8) | (1 << 9));
  EngineWith<PhysicsWorld> engine;
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
  Physics::IgnoreLayerCollision(8, 9);
  // Set as 8-9 and read as 9-8, since the pair has no order; layer 8 against itself is unaffected.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
}

// Two equal bodies at 1 and 3 from a blast of radius 5 at their height.
TEST(Explosion, NearerBodyIsPushedHarderAndTheModifierThrowsUpward) {
  for (float modifier : {0.0f, 3.0f}) {
    EngineWith<PhysicsWorld> engine;
    Rigidbody& nearBody = MakeBody<SphereCollider>("near", Vec3(1, 0, 0), 1.0f, 0.2f);
    Rigidbody& farBody = MakeBody<SphereCollider>("far", Vec3(-3, 0, 0), 1.0f, 0.2f);
    Rigidbody& outside = MakeBody<SphereCollider>("outside", Vec3(0, 0, 6), 1.0f, 0.2f);
    // Without gravity, the blast is the only source of velocity, which lets the outside body be
    // compared with exactly zero.
    for (Rigidbody* rb : {&nearBody, &farBody, &outside}) rb->setUseGravity(false);
    Step(engine, 1);
    for (Rigidbody* rb : {&nearBody, &farBody, &outside}) {
      rb->AddExplosionForce(300.0f, Vec3(0), 5.0f, modifier, ForceMode::Impulse);
    }
    // Read with no step in between, so the impulse must show at once. With mass 1, impulse and
    // velocity are the same number.
    Vec3 vn = nearBody.velocity(), vf = farBody.velocity();
    EXPECT_GT(glm::length(vn), glm::length(vf));
    // Linear falloff: 300 × (1 − d / 5).
    EXPECT_NEAR(glm::length(vn), 300.0f * 0.8f, 0.5f);
    EXPECT_NEAR(glm::length(vf), 300.0f * 0.4f, 0.5f);
    EXPECT_GT(vn.x, 0.0f);
    EXPECT_LT(vf.x, 0.0f);
    EXPECT_EQ(outside.velocity(), Vec3(0.0f));
    if (modifier == 0.0f) {
      EXPECT_NEAR(vn.y, 0.0f, 1e-4f);
    } else {
      // Centre taken 3 lower: direction (1, 3) for the near body.
      EXPECT_NEAR(vn.y / vn.x, 3.0f, 1e-3f);
      // The far body's direction is (-3, 3); negating x makes the ratio 1.
      EXPECT_NEAR(vf.y / -vf.x, 1.0f, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// Boxes as long as a track, lying flat, tilted, and carried by a body next to other shapes:
// every ray onto the top lands on it, at the surface, with the face's normal.
TEST(Queries, RaysLandOnTheTopOfLongBoxesAlongTheirWholeLength) {
  struct LongBox {
    const char* name;
    float tiltDegrees;
    bool onBody;
  };
  for (LongBox c : {LongBox{"flat", 0.0f, false}, LongBox{"tilted", 8.0f, false},
                    LongBox{"on a body", 0.0f, true}}) {
    SCOPED_TRACE(c.name);
    EngineWith<PhysicsWorld> engine;
    GameObject& g = GameObject::Create("long ground");
    Quat tilt = glm::angleAxis(c.tiltDegrees * mathf::kDeg2Rad, Vec3(0, 0, 1));
    g.transform().setRotation(tilt);
    // The offset of -0.5 puts the top face of this box of height 1 through the object's origin, so
    // tilting turns the face about that point and the top at any x is simply tilt * (x, 0, z).
    BoxCollider& box = g.AddComponent<BoxCollider>(Vec3(2000, 1, 4), Vec3(0, -0.5f, 0));
    if (c.onBody) {
      // Sits above the box at x = -30, away from every x sampled below, so it makes the body
      // compound without blocking a ray.
      g.AddComponent<SphereCollider>(0.5f, Vec3(-30, 2, 0));
      g.AddComponent<Rigidbody>().setIsKinematic(true);
    }
    Vec3 up = tilt * Vec3(0, 1, 0);
    // All within the half-length of 1000. Far from the centre, small angular errors grow: 1e-5
    // radians at 900 is already 0.009, beyond the 0.002 allowed.
    for (float x : {0.3f, 2.0f, 4.0f, 50.0f, 333.3f, 900.0f, -750.0f}) {
      Vec3 top = tilt * Vec3(x, 0, 0.7f);
      RaycastHit hit;
      // Starts 5 along the face's normal and runs back along it, so the distance is 5 whatever the
      // tilt.
      ASSERT_TRUE(Physics::Raycast(top + up * 5.0f, -up, hit, 10.0f)) << x;
      EXPECT_EQ(hit.collider, &box) << x;
      EXPECT_NEAR(glm::length(hit.point - top), 0.0f, 2e-3f) << x;
      EXPECT_NEAR(hit.distance, 5.0f, 2e-3f) << x;
      EXPECT_NEAR(glm::dot(hit.normal, up), 1.0f, 1e-4f) << x;
    }
    // Rays beside the box, or starting inside it, do not hit it.
    EXPECT_FALSE(Physics::Raycast(tilt * Vec3(10, 5, 2.2f), -up, 10.0f));
    // Local y of -0.5 is mid-height in the box; leaving through the bottom face does not count as
    // a hit either.
    EXPECT_FALSE(Physics::Raycast(tilt * Vec3(10, -0.5f, 0), -up, 10.0f));
    // Sideways onto an end face.
    RaycastHit end;
    // The end face is at local x = 1000, so a start at 1010 leaves 10 to travel, and the normal
    // points back at the ray's start.
    Vec3 beyond = tilt * Vec3(1010, -0.5f, 0), right = tilt * Vec3(1, 0, 0);
    ASSERT_TRUE(Physics::Raycast(beyond, -right, end, 20.0f));
    EXPECT_NEAR(end.distance, 10.0f, 2e-3f);
    EXPECT_NEAR(glm::dot(end.normal, right), 1.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace tf::test
