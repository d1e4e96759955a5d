#include "hud/Tutorialpanel.h"

#include "hud/UIController.h"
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
  switch (GetTutorialType) {
    case TutorialType::race:
      return b->accelerate;
    case TutorialType::reverse:
      return b->reverse;
    case TutorialType::brake:
      return b->brake;
    case TutorialType::leftTilt:
      return b->left;
    case TutorialType::rigtTile:
      return b->right;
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
