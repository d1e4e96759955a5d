#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Template.h"
#include "track/props/Explosionbirdge.h"

namespace tf {

class GameObject;

namespace track {
struct PropDef;
}

namespace props {

// Ready-made props, each built around its root at the origin, x along the track, the deck
// or ground at y = 0 and the track's depth along z.
Template BlastTemplate();
Template MineTemplate();
/// A span of planks that collapse one by one behind the bike; `pieces` planks 1.5 m long.
Template CollapsingBridgeTemplate(Explosionbirdge::ExplosionType type, int pieces = 4);
Template FlyingPlankTemplate();
/// A rolling barrel patrolling three waypoints in a ring above the track.
Template PatrollerTemplate();
/// A ramp hanging down from its hinge (into a pit, or buried in the ground) that swings up
/// into a kicker when the bike reaches its trigger, `kSwingRampLead` before the hinge.
Template SwingRampTemplate();
/// Platform pieces 6 m long in all that slide up from below one after another, then a clunk,
/// when the bike reaches the trigger `kSlidePlatformLead` before the platform.
Template SlidePlatformTemplate();

// Trigger distances ahead of the movers: a bike at 20 m/s, faster than the default bike rides
// even off a speed pad, finds them in place.
inline constexpr float kSwingRampLead = 20.0f;
inline constexpr float kSwingRampAngle = 11.0f;
inline constexpr float kSlidePlatformLead = 24.0f;
/// A volume that sets a camera-rig flag while the bike is inside ("ThirdCam", "farpos").
Template CameraViewTriggerTemplate(const std::string& flag);
/// The large bird of the crash aftermath (animator booleans "land" and "catch").
Template AnimalTemplate();

/// Names the track content may use in a segment's props list.
void RegisterPropTemplates();
const Template* FindPropTemplate(std::string_view kind);
std::vector<std::string> PropTemplateNames();
/// Builds the named prop under the segment at the definition's local position; false (and
/// nothing built) for a kind that is not a registered prop.
bool SpawnProp(GameObject& segment, const track::PropDef& def);
/// Whether the prop is used up on its run (the segment must be rebuilt after a checkpoint).
bool IsOneShotProp(std::string_view kind);

}  // namespace props
}  // namespace tf
