/*
 * Rides the test slope scene with the throttle key held, checks that the camera follows, then
 * reloads with R and checks that a new bike stands near the start. Keys go in through the input
 * system and act as the engine runs frames.
 */
#include "scenes/TestSlope.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Motorcycle_Controller.h"
#include "support/StandardEngine.h"

using namespace tf;

TEST(TestSlope, RidesHeadlessWithKeysAndReloadsOnR) {
  StandardEngine engine;
  engine.registerScene(40, "TestSlope", BuildTestSlopeScene);
  engine.loadSceneNow(40);
  // Looks the bike up by name each time, because the reload replaces the object.
  auto bike = [] { return GameObject::Find("Bike")->GetComponent<Motorcycle_Controller>(); };
  Motorcycle_Controller* mc = bike();
  ASSERT_NE(mc, nullptr);
  Input::system()->keyDown(KeyCode::UpArrow);
  for (int i = 0; i < 150; ++i) engine.frame(20000);
  EXPECT_GT(mc->body->position().x, 5.0f);
  EXPECT_TRUE(mc->accelerate);
  GameObject* cam = GameObject::Find("Main Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NEAR(cam->transform().position().x, mc->body->position().x, 1.0f);

  // A Ref tests false once its object is destroyed, which a raw pointer could not show.
  Ref<Motorcycle_Controller> before = mc;
  Input::system()->keyUp(KeyCode::UpArrow);
  Input::system()->keyDown(KeyCode::R);
  engine.frame(20000);
  Input::system()->keyUp(KeyCode::R);
  // Gives the reload a few frames to finish before the new bike is looked up.
  for (int i = 0; i < 3; ++i) engine.frame(20000);
  Motorcycle_Controller* fresh = bike();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(before);  // the old bike went with the old scene
  EXPECT_LT(fresh->body->position().x, 1.0f);
}
