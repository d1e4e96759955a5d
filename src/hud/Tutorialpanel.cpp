#include "hud/Tutorialpanel.h"

#include "hud/UIController.h"
#include "platform/input/Input.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideLevel.h"

namespace tf {

namespace {
Motorcycle_Controller* bike() { return RideLevel::get().levelBike(); }
}  // namespace

bool Tutorialpanel::conditionHolds() const {
  if (GetTutorialType == TutorialType::hop)
    return UIController::instance && UIController::instance->hopOnce;
  const Motorcycle_Controller* b = bike();
  if (!b) return false;
  // The control held as the bike reads it, or pressed this frame: a tap let go within the
  // frame it went down in never shows as held, yet the player used the control.
  auto used = [](bool held, const char* action, const char* button) {
    return held || (!RideLevel::get().panelStopsRide() &&
                    (Input::GetActionDown(action) || CrossPlatformInput::GetButtonDown(button)));
  };
  switch (GetTutorialType) {
    case TutorialType::race:
      return used(b->accelerate, "Accelerate", "Accelerate");
    case TutorialType::reverse:
      return used(b->reverse, "Reverse", "Reverse");
    case TutorialType::brake:
      return used(b->brake, "Brake", "Brake");
    case TutorialType::leftTilt:
      return used(b->left, "LeanBack", "Left");
    case TutorialType::rigtTile:
      return used(b->right, "LeanForward", "Right");
    case TutorialType::hop:
      break;
  }
  return false;
}

void Tutorialpanel::OnEnable() { shown = false; }

void Tutorialpanel::Update() {
  if (shown) return;
  // Every frame the condition holds schedules another close; each does the same.
  if (conditionHolds()) StartCoroutine(closeLater());
}

Coroutine Tutorialpanel::closeLater() {
  co_await WaitSeconds(2.0f);
  disTutorial();
}

void Tutorialpanel::disTutorial() {
  gameObject().SetActive(false);
  for (const auto& b : ActivatebuttonOnDisable) {
    if (GameObject* g = b.get()) g->SetActive(true);
  }
  if (brakeshown) {
    if (Motorcycle_Controller* b = bike()) {
      b->brake = false;
      b->intutorial = false;
    }
  }
  shown = true;
}

}  // namespace tf
