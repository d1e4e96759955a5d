#include <gtest/gtest.h>

#include "RideFixture.h"

using namespace tf;
using ridetest::BikeWorld;

TEST(BikeHandling, StandsStillOnFlatGround) {
  BikeWorld w;
  w.step(150);
  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_TRUE(w.mc->onGround);
  EXPECT_LT(w.speed(), 0.2f);
  EXPECT_LT(std::fabs(w.pitch()), 5.0f);
}

TEST(BikeHandling, ThrottleReachesSpeedBelowSpinLimit) {
  BikeWorld w;
  w.step(10);
  w.press(KeyCode::UpArrow);
  float at4 = 0;
  float top = 0;
  for (int i = 0; i < 500; ++i) {
    w.step();
    if (i == 199) at4 = w.speed();
    top = std::max(top, w.speed());
  }
  std::printf("speed at 4 s %.2f, top %.2f, limit %.2f\n", at4, top, w.mc->speed * 0.33f);
  EXPECT_GE(at4, 8.0f);
  EXPECT_LT(top, w.mc->speed * ride::DefaultBikeConfig().wheelRadius);
  EXPECT_FALSE(Motorcycle_Controller::crash);
}
