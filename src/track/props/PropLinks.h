#pragma once

// The props' few calls into the ride and the level, each skipped when the other side is absent.

namespace tf {

class Animator;
class Collider;
class GameObject;
class Motorcycle_Controller;

namespace props {

/// Object name of the ride camera rig (the virtual-camera rig with the view flags).
inline constexpr const char* kCameraRigName = "BikeCameraRig";

/// The bike whose collider this is (its root's controller), or null.
Motorcycle_Controller* BikeOf(const Collider& c);
/// Crashes the rider of that bike through its body trigger.
void CrashRider(Motorcycle_Controller& bike);
/// The level's bike, else the last bike the ride knows.
Motorcycle_Controller* PlayerBike();
/// The animator of the level's ride camera rig, or null.
Animator* CameraRigAnimator();
/// Stops the ride cameras following anything, so the view stays put.
void DetachCameras();

}  // namespace props
}  // namespace tf
