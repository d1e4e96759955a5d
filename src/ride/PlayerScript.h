#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class Material;
class Motorcycle_Controller;

/// Dresses the bike and rider for the level and is the bike's entry point for the two ends
/// of a ride: the finish line and the crash.
class PlayerScript : public Behaviour {
 public:
  struct Character {
    std::shared_ptr<Material> characterMaterial;
    /// The character's colours by what wears them ("shirt", "skin"...).
    std::map<std::string, Color> colors;
  };
  struct Vehicle {
    float speed = 55.0f;
    float groundedWeightFactor = 100.0f;
    float groundedWeightFactorFrontWheel = 150.0f;
    float inAirRotationSpeed = 5.0f;
    float wheelieStrength = 50.0f;
    float hopVerticalMultiplier = 70.0f;
    float hopHorizontalMultiplier = 50.0f;
    Ref<GameObject> leftHandIK;
    Ref<GameObject> rightHandIK;
    std::vector<Ref<GameObject>> objects;
  };

  PlayerScript();
  ~PlayerScript() override;

  // The rider and bike choices, and the looks they pick from.
  Ref<Motorcycle_Controller> motorcycleController;
  Ref<GameObject> characterBody;
  int activeCharacter = -1;
  int activeVehicle = -1;
  std::vector<Character> characters;
  std::vector<Vehicle> vehicles;

  void Start() override;

  void SetupCharacter();
  void SetupVehicle();
  void OnFinishLineReached();
  void OnCrashed();
};

}  // namespace tf
