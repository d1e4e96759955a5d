#pragma once

namespace tf {
class GameObject;
namespace ride {
/// Gives the rider its animator with the riding state machine and clips from
/// assets/content/animations.json and animations_rider.json. Without them (logged once) the
/// rider keeps its built pose and no IK pass runs.
void AttachRiderAnimator(GameObject& rider);
}  // namespace ride
}  // namespace tf
