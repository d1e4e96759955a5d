#include "menu/MenuTurntable.h"

#include <cmath>

#include "data/EconomyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "ride/BikeTemplate.h"

namespace tf {

void MenuTurntable::OnEnable() {
  dragging_ = false;
  spin_ = 0.0f;
  if (wornBike && EconomyManager::instance)
    ride::WearVehicleLook(*wornBike,
                          EconomyManager::instance->Game_Eco.userstats.User_Current_Vehicle());
}

void MenuTurntable::Update() {
  const float dt = Time::deltaTime();
  float turn = degreesPerSecond * dt;
  if (dragToSpin) {
    UiSystem* ui = Engine::current().findSystem<UiSystem>();
    const Vec2 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
      // Only a press on empty space turns the stand: the interface keeps its own presses.
      dragging_ = !ui || !ui->raycast(mouse).has_value();
      last_ = mouse;
      if (dragging_) spin_ = 0.0f;
    }
    if (dragging_ && Input::GetMouseButton(0)) {
      const float width = ui ? std::max(1.0f, ui->screenSize().x) : 1920.0f;
      const float byHand = (mouse.x - last_.x) / width * dragDegreesPerScreen;
      last_ = mouse;
      turn = byHand;
      if (dt > 0.0f) spin_ = byHand / dt;
    } else {
      dragging_ = false;
      turn += spin_ * dt;
      spin_ *= std::pow(spinKeptPerSecond, dt);
    }
  }
  angle_ = std::fmod(angle_ + turn, 360.0f);
  transform().setLocalRotation(quat::Euler(0.0f, angle_, 0.0f));
}

}  // namespace tf
