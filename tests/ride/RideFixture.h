/*
 * Builds the small world the ride tests share: an engine, a long strip of flat street and one bike
 * made from the given config and options. A test holds or releases keys, steps the engine so that
 * they take effect, then reads the body's state. Those readings go through the controller found on
 * the bike, so they need a template that carries one.
 */
#pragma once

#include <initializer_list>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "ride/BikeTemplate.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/TestSlopeGround.h"
#include "support/StandardEngine.h"

namespace ridetest {

/// A headless world with flat ground and one bike, stepped one physics step per frame.
struct BikeWorld {
  // The engine exists before the constructor body creates objects in it; the raw pointers below
  // delete nothing.
  tf::StandardEngine engine;
  tf::GameObject* ground = nullptr;
  tf::Motorcycle_Controller* mc = nullptr;
  tf::GameObject* bike = nullptr;

  explicit BikeWorld(tf::Vec3 at = tf::Vec3(0, 0.02f, 0), tf::ride::BikeOptions opt = {},
                     const tf::ride::BikeConfig& config = tf::ride::DefaultBikeConfig()) {
    ground = &tf::BuildGroundProfile("Ground", {{-50, 0}, {1000, 0}}, "street", 6.0f, -2.0f, false);
    tf::Template t = tf::ride::MakeBikeTemplate(config, opt);
    bike = &tf::Instantiate(t, at, tf::quat::Identity());
    mc = bike->GetComponent<tf::Motorcycle_Controller>();
  }

  tf::GameObject& box(const char* name, tf::Vec3 center, tf::Vec3 size, float rotZ = 0.0f,
                      const char* tag = "street") {
    tf::GameObject& g = tf::GameObject::Create(name);
    g.tag = tag;
    g.transform().setPosition(center);
    g.transform().setRotation(tf::quat::Euler(0, 0, rotZ));
    g.AddComponent<tf::BoxCollider>(size);
    return g;
  }

  void step(int frames = 1) {
    // 20000 microseconds is 0.02 s, so 50 steps make one second.
    for (int i = 0; i < frames; ++i) engine.frame(20000);
  }
  void press(tf::KeyCode k) { tf::Input::system()->keyDown(k); }
  void release(tf::KeyCode k) { tf::Input::system()->keyUp(k); }

  float speed() const { return mc->bodySpeed(); }
  tf::Vec3 velocity() const { return mc->body->velocity(); }
  tf::Vec3 position() const { return mc->body->position(); }
  /// Signed pitch in degrees, nose up positive.
  float pitch() const {
    float z = mc->bodyAngleZ();
    // Folds the upper half of the turn to negative: 350 becomes -10, while 180 stays 180.
    return z > 180.0f ? z - 360.0f : z;
  }
};

}  // namespace ridetest
