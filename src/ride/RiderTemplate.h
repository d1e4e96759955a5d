#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace tf {
class GameObject;
namespace ride {

struct RiderBone {
  std::string name;
  std::string parent;
  Vec3 pos{0.0f};
  float rotZ = 0.0f;
  float length = 0.0f;
  float radius = 0.0f;
  bool up = true;  // the part runs along +y, else along -y
  Color color;
  float limitLow = 0.0f, limitHigh = 0.0f;  // ragdoll hinge limits, degrees
  /// Which of a character's colours the part takes ("shirt", "skin"...); empty: its own.
  std::string wear;
};

/// The rider's skeleton and looks, from assets/content/rider.json.
struct RiderConfig {
  float mass = 9.0f;
  std::vector<RiderBone> bones;
  Color helmetColor = Color::hex(0xf2c12e);
  Vec3 triggerCenter{0.2f, 0.42f, 0.0f};
  float triggerRadius = 0.15f;
  float triggerHeight = 0.95f;
  float triggerRotZ = -40.0f;
  Vec3 lookAhead{2.0f, 0.3f, 0.0f};
};

/// A rider file, or a message naming the file and the field at fault.
struct RiderConfigResult {
  std::optional<RiderConfig> config;
  std::string error;
};

/// Parses a rider file strictly: bones (each with a name, parents before children) are
/// required; other fields it lacks keep their defaults; bad JSON, a field of the wrong type
/// or an unknown field is an error. `file` only names the source in messages.
RiderConfigResult ParseRiderConfigFile(std::string_view json, std::string_view file);
/// Nothing on any fault.
std::optional<RiderConfig> ParseRiderConfig(std::string_view json);
/// rider.json of the content folder, read once. The app checks it at start-up and stops on
/// its error.
const RiderConfigResult& RiderConfigAsset();
/// The asset's rider; a built-in one when it is missing or broken (logged once).
const RiderConfig& DefaultRiderConfig();

/// Points of the bike the rider holds and looks at.
struct RiderPoints {
  GameObject* gripLeft = nullptr;
  GameObject* gripRight = nullptr;
  GameObject* footLeft = nullptr;
  GameObject* footRight = nullptr;
  GameObject* lookAt = nullptr;
};

/// Builds the animated rider under `seat`: bones with simple parts, IK_Snap1, an animator
/// when the clips load, and the body trigger. Returns the rider's object. A rider for show
/// gets no body trigger, ragdoll or crash aftermath: nothing of it touches the physics world.
GameObject& BuildRider(GameObject& seat, const RiderPoints& points, const RiderConfig& config,
                       bool forShow = false);

/// The crash ragdoll on the "Ragdoll" layer: one capsule body per bone, pinned to its parent
/// with limits; bones without length (hands, feet) ride on their parent's body.
/// Built in the pose the given rider holds at that moment, relative to the rider's object.
Template MakeRagdollTemplate(const RiderConfig& config, GameObject* poseFrom);

/// Turns each body of a placed ragdoll to face straight out of the side-on plane, its bone
/// still pointing where it pointed as seen from the side. The bodies turn only about the
/// plane's normal; a bone tilted out of the plane would be thrown about other axes as it turns
/// and never come to rest.
void AlignRagdollToPlane(GameObject& ragdoll);

/// Gives every body of a ragdoll the same velocity (the rider's at the crash).
void SetRagdollVelocity(GameObject& ragdoll, const Vec3& velocity);

}  // namespace ride
}  // namespace tf
