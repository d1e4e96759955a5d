#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/TestSlope.h"
#include "support/StandardEngine.h"
#include "track/props/MoveBall.h"

using namespace tf;

// The developer slope's ball sits on the run-up, rolls into the scene on the up key and is
// kept on the ground by the rail at the back.
TEST(TestSlopeBall, RestsRollsAwayFromTheCameraAndStaysOn) {
  StandardEngine engine;
  engine.registerScene(40, "TestSlope", BuildTestSlopeScene);
  engine.loadSceneNow(40);
  auto run = [&](double s) {
    for (int i = 0; i < static_cast<int>(s * 50.0); ++i) engine.frame(20000);
  };
  GameObject* ball = GameObject::Find("Test Ball");
  ASSERT_NE(ball, nullptr);
  auto* mb = ball->GetComponent<MoveBall>();
  ASSERT_NE(mb, nullptr);
  ASSERT_TRUE(mb->rb);
  run(1.0);
  const Vec3 rest = ball->transform().position();
  EXPECT_NEAR(rest.y, 0.4f, 0.05f) << "on the run-up";

  Input::system()->keyDown(KeyCode::UpArrow);
  run(0.6);
  EXPECT_LT(ball->transform().position().z, rest.z - 0.3f) << "pushed along world forward";
  run(3.0);
  Input::system()->keyUp(KeyCode::UpArrow);
  run(1.0);
  const Vec3 end = ball->transform().position();
  EXPECT_NEAR(end.y, 0.4f, 0.05f) << "still on the ground";
  EXPECT_GT(end.z, -3.0f) << "held by the rail";
}
