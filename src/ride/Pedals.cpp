/*
 * Turns the crank and pedals at a rate set by the rear wheel's speed and feeds the animator its
 * pedalling and lean values. Awake looks up the controller on the same object, and each physics
 * step then reads that controller's state.
 */
#include "ride/Pedals.h"

#include "platform/physics/Rigidbody.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideEngineCalls.h"
#include "ride/RideRules.h"

namespace tf {

Pedals::Pedals() = default;
Pedals::~Pedals() = default;

void Pedals::Awake() { mc = GetComponent<Motorcycle_Controller>(); }

void Pedals::FixedUpdate() {
  if (IK_Snap1::inStunt) return;
  Motorcycle_Controller* bike = mc.get();
  if (!bike) return;
  const float wheelSpeed = bike->rearWheel ? vec::Magnitude(bike->rearWheel->velocity()) : 0.0f;
  currentvelocity = ride::PedalKmh(wheelSpeed);
  if (!bike->inAir) {
    // Degrees for this physics step, not per second: a currentvelocity of 20 with paddlesspeed 4
    // gives 5 degrees. paddlesspeed must not be zero.
    const float turn = currentvelocity / paddlesspeed;
    auto rotate = [](const Ref<GameObject>& o, float degrees) {
      if (o) o->transform().Rotate(Vec3(degrees, 0, 0));
    };
    if (bike->accelerate) {
      rotate(Paddles, turn);
      rotate(pedalRight, turn);
      rotate(pedalLeft, -turn);
    }
    if (bike->inReverse) {
      rotate(Paddles, -turn);
      rotate(pedalRight, -turn);
      rotate(pedalLeft, turn);
    }
    ride::engine::setFloat(anim, "moveforw", currentvelocity > 1.0f ? 1.0f : 0.0f);
  }
  // Set in the air too, while moveforw keeps its last grounded value there.
  ride::engine::setFloat(
      anim, "mylean",
      static_cast<float>(ride::MyLean(bike->left, bike->delay, bike->right, bike->delayfront)));
}

}  // namespace tf
