/*
 * Passes a rewarded revive on to the live UIController, or answers false, with nothing done, when
 * there is no controller at the time.
 */
#include "hud/GameServicesHud.h"

#include "hud/UIController.h"
#include "services/ServicesHud.h"

namespace tf {

namespace {

class GameServicesHud final : public ServicesHud {
 public:
  bool reviveRewarded() override {
    if (!UIController::instance) return false;
    UIController::instance->RewardCompleted();
    return true;
  }
};

}  // namespace

std::shared_ptr<ServicesHud> MakeGameServicesHud() { return std::make_shared<GameServicesHud>(); }

}  // namespace tf
