#include "ride/PlayerScript.h"

#include "platform/physics/Rigidbody.h"
#include "ride/Handling.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideLevel.h"
#include "ride/RiderDress.h"
#include "ride/RiderTemplate.h"

namespace tf {

PlayerScript::PlayerScript() = default;
PlayerScript::~PlayerScript() = default;

void PlayerScript::Start() {
  activeCharacter = RideLevel::get().currentCharacter();
  activeVehicle = RideLevel::get().currentVehicle();
  SetupCharacter();
  SetupVehicle();
}

void PlayerScript::SetupCharacter() {
  if (activeCharacter < 0 || activeCharacter >= static_cast<int>(characters.size())) return;
  if (!characterBody) return;
  const Character& c = characters[static_cast<std::size_t>(activeCharacter)];
  ride::DressRider(*characterBody, c.characterMaterial, c.colors, ride::DefaultRiderConfig());
}

void PlayerScript::SetupVehicle() {
  if (activeVehicle < 0 || activeVehicle >= static_cast<int>(vehicles.size())) return;
  const Vehicle& v = vehicles[activeVehicle];
  for (const Ref<GameObject>& o : v.objects) {
    if (o) o->SetActive(true);
  }
  Motorcycle_Controller* mc = motorcycleController.get();
  if (!mc) return;
  ride::ApplyHandling(v, *mc);
  // The wheels' spin limit was taken from the template's speed when the bike woke; the
  // chosen bike's own speed must cap them, or every bike tops out alike.
  for (Rigidbody* w : {mc->rearWheel.get(), mc->frontWheel.get()})
    if (w) w->setMaxAngularVelocity(mc->speed);
  if (IK_Snap1* ik = mc->CharacterIK.get()) {
    ik->StratureLeftPoint = v.leftHandIK;
    ik->StratureRightPoint = v.rightHandIK;
  }
}

void PlayerScript::OnFinishLineReached() {
  if (RideLevel::get().missingRequiredStunts()) {
    // The ride is over either way: the race clock and the challenge limit stop here, or the
    // limit would run out behind the failure screen and fail the level a second time.
    RideLevel::get().stopRaceTimer();
    RideLevel::get().failOnSuccesses();
    return;
  }
  RideLevel::get().levelComplete(4.0f);
}

void PlayerScript::OnCrashed() {
  Motorcycle_Controller* mc = motorcycleController.get();
  if (mc && mc->CharacterIK) mc->CharacterIK->CrashedIk();
  if (!mc || !mc->isFinshed) RideLevel::get().stopRaceTimer();
}

}  // namespace tf
