#pragma once

#include <memory>
#include <string>

namespace tf {
class AnimatorController;
class GameObject;
namespace ride {

/// The rider's state machine with its clips, or a message naming the file and field at fault.
struct RiderAnimationResult {
  std::shared_ptr<const AnimatorController> controller;
  std::string error;
};
/// animations.json and animations_rider.json of the content folder, read once. The app
/// checks them at start-up and stops on their error.
const RiderAnimationResult& RiderAnimationAsset();

/// Gives the rider its animator with the riding state machine and clips from
/// assets/content/animations.json and animations_rider.json. Without them (logged once) the
/// rider keeps its built pose and no IK pass runs.
void AttachRiderAnimator(GameObject& rider);
}  // namespace ride
}  // namespace tf
