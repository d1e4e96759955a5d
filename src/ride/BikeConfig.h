#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tf::ride {

/// One part of the bike: where it sits, its box, its mass.
struct BikePart {
  Vec2 position{0.0f};
  Vec3 size{0.1f};
  float mass = 1.0f;
  float angularDrag = 0.05f;
};

struct Surface {
  std::string tag = "street";
  Color color;
  std::string sound;
};

/// The bike template's numbers, from assets/content/bike.json.
struct BikeConfig {
  float wheelRadius = 0.33f;
  Vec2 rearWheel{-0.52f, 0.33f};
  Vec2 frontWheel{0.52f, 0.33f};
  BikePart frame{{0.0f, 0.62f}, {0.9f, 0.14f, 0.14f}, 16.0f, 10.0f};
  /// The forks are part of the frame's body: only their look and weight are their own.
  BikePart rearFork{{-0.3f, 0.45f}, {0.5f, 0.06f, 0.12f}, 1.0f};
  BikePart frontFork{{0.47f, 0.6f}, {0.06f, 0.55f, 0.12f}, 1.0f};
  float wheelMass = 2.5f;
  /// Air and rolling resistance of every bike body.
  float linearDrag = 0.23f;
  float wheelFriction = 1.0f;
  float wheelAngularDrag = 0.05f;
  Vec2 hipsPosition{-0.1f, 1.02f};
  float hipsMass = 20.0f;
  float hipsRadius = 0.14f;
  float hipsLimit = 0.3f;
  float hipsSpring = 1200.0f;
  float hipsDamper = 60.0f;
  /// Each of the rider's hands and feet; carried by the frame.
  float limbMass = 0.3f;
  Vec3 grips{0.38f, 1.0f, 0.13f};
  Vec2 crank{-0.05f, 0.33f};
  float pedalOffset = 0.16f;
  int solverIterations = 12;
  Vec3 leanBackwardTargetPosition{-0.2f, -0.06f, 0.0f};
  Vec3 leanBackwardTargetPositionInAir{-0.14f, 0.02f, 0.0f};
  Vec3 leanForwardTargetPosition{0.2f, -0.04f, 0.0f};
  Vec3 leanForwardTargetPositionInAir{0.14f, 0.0f, 0.0f};
  Vec3 bunnyHopTargetPosition{0.0f, 0.12f, 0.0f};
  float leanSpeed = 2.0f;
  float wheelieFadeAngle = 0.0f;
  float wheelieCreep = 0.0f;
  float landingCrashAngle = 0.0f;
  float rideLoopVolume = 1.0f;
  float landingMinAirSeconds = 0.3f;
  float perfectLandingWindow = 0.1f;
  // Handling of a bike built without a chosen vehicle.
  float speed = 55.0f;
  float groundedWeightFactor = 100.0f;
  float groundedWeightFactorFrontWheel = 150.0f;
  float inAirRotationSpeed = 80.0f;
  float wheelieStrength = 50.0f;
  float hopVerticalMultiplier = 70.0f;
  float hopHorizontalMultiplier = 50.0f;
  std::vector<Surface> surfaces{{"street", Color(0.55f, 0.55f, 0.55f, 0.8f), "roll_street"},
                                {"dirt", Color(0.55f, 0.38f, 0.2f, 0.85f), "roll_dirt"},
                                {"wood", Color(0.72f, 0.55f, 0.33f, 0.8f), "roll_wood"}};
  Color frameColor = Color::hex(0xd8322b);
  Color forkColor = Color::hex(0x303030);
  Color tyreColor = Color::hex(0x1c1c1c);
  Color rimColor = Color::hex(0xb8b8b8);
  Color crankColor = Color::hex(0x404040);
};

/// A bike file, or a message naming the file and the field at fault.
struct BikeConfigResult {
  std::optional<BikeConfig> config;
  std::string error;
};

/// Parses a bike file strictly: fields it lacks keep their defaults; bad JSON, a field of the
/// wrong type or an unknown field is an error. `file` only names the source in messages.
BikeConfigResult ParseBikeConfigFile(std::string_view json, std::string_view file);
/// Nothing on any fault.
std::optional<BikeConfig> ParseBikeConfig(std::string_view json);
/// bike.json of the content folder, read once. The app checks it at start-up and stops on
/// its error.
const BikeConfigResult& BikeConfigAsset();
/// The asset's bike; the defaults above when it is missing or broken (logged once).
const BikeConfig& DefaultBikeConfig();

}  // namespace tf::ride
