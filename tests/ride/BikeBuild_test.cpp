#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RideFixture.h"

using namespace tf;
using ridetest::BikeWorld;

namespace {

// How far the wheel's centre is from its axle's place on the frame.
float axleGap(const BikeWorld& w, const Rigidbody& wheel, const Vec2& axle) {
  const ride::BikeConfig& c = ride::DefaultBikeConfig();
  const Vec3 local = Vec3(axle.x, axle.y, 0) - Vec3(c.frame.position.x, c.frame.position.y, 0);
  return glm::length(wheel.position() - w.mc->body->transform().TransformPoint(local));
}

}  // namespace

// Side-on and free, the bike keeps the whole weight of its parts where they sit, and its
// wheels stay on their axles through a hard landing and a full-throttle ride.
TEST(BikeBuild, WeightStaysAndAxlesHold) {
  const ride::BikeConfig& c = ride::DefaultBikeConfig();
  for (bool is2D : {true, false}) {
    SCOPED_TRACE(is2D ? "side-on" : "free");
    ride::BikeOptions opt;
    opt.is2D = is2D;
    const Vec3 at(0, 1.5f, 0);
    BikeWorld w(at, opt);

    const float partMass[] = {c.frame.mass, c.rearFork.mass, c.frontFork.mass, c.wheelMass,
                              c.wheelMass,  c.hipsMass,      4.0f * c.limbMass};
    const Vec2 partAt[] = {c.frame.position, c.rearFork.position, c.frontFork.position,
                           c.rearWheel,      c.frontWheel,        c.hipsPosition,
                           c.crank};
    float wanted = 0.0f;
    Vec2 moment(0.0f);
    for (int i = 0; i < 7; ++i) {
      wanted += partMass[i];
      moment += partAt[i] * partMass[i];
    }
    float total = 0.0f;
    Vec3 centre(0.0f);
    for (Rigidbody* rb : w.bike->GetComponentsInChildren<Rigidbody>()) {
      total += rb->mass();
      centre += rb->worldCenterOfMass() * rb->mass();
    }
    EXPECT_NEAR(total, wanted, 1e-4f);
    EXPECT_LT(glm::length(centre / total - (Vec3(moment / wanted, 0.0f) + at)), 1e-3f);

    float landing = 0.0f, riding = 0.0f;
    auto watch = [&](int frames, float& worst) {
      for (int i = 0; i < frames; ++i) {
        w.step();
        worst = std::max({worst, axleGap(w, *w.mc->rearWheel, c.rearWheel),
                          axleGap(w, *w.mc->frontWheel, c.frontWheel)});
      }
    };
    watch(120, landing);
    EXPECT_TRUE(w.mc->onGround);
    w.press(KeyCode::UpArrow);
    watch(200, riding);
    EXPECT_GT(w.speed(), 8.0f);
    EXPECT_FALSE(Motorcycle_Controller::crash);
    // The impact of a 1.5 m drop may open an axle for a step; riding keeps it shut.
    EXPECT_LT(landing, 0.05f);
    EXPECT_LT(riding, 0.01f);
  }
}
