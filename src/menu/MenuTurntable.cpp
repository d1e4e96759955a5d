#include "menu/MenuTurntable.h"

#include <algorithm>
#include <cmath>

#include "data/EconomyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "ride/BikeTemplate.h"

namespace tf {

namespace {
// A flick may throw the stand round at most twice a second.
constexpr float kMaxSpin = 720.0f;
}  // namespace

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
  bool held = false;
  if (dragToSpin) {
    UiSystem* ui = Engine::current().findSystem<UiSystem>();
    for (const Touch& t : Input::touches()) {
      if (!dragging_ && t.phase == TouchPhase::Began) {
        // Only a press on empty space turns the stand: the interface keeps its own presses.
        // Touches count y up from the bottom, the interface down from the top.
        const Vec2 at(t.x, (ui ? ui->screenSize().y : 1080.0f) - t.y);
        if (!ui || !ui->raycast(at)) {
          dragging_ = true;
          finger_ = t.fingerId;
          lastX_ = t.x;
          spin_ = 0.0f;
        }
      }
      if (!dragging_ || t.fingerId != finger_) continue;
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        dragging_ = false;
        break;
      }
      held = true;
      const float width = ui ? std::max(1.0f, ui->screenSize().x) : 1920.0f;
      turn = (t.x - lastX_) / width * dragDegreesPerScreen;
      lastX_ = t.x;
      if (dt > 0.0f) spin_ = std::clamp(turn / dt, -kMaxSpin, kMaxSpin);
    }
    // A finger that went away unseen (focus lost) ends the drag too.
    if (dragging_ && !held) dragging_ = false;
  }
  if (!held) {
    turn += spin_ * dt;
    spin_ *= std::pow(spinKeptPerSecond, dt);
  }
  angle_ = std::fmod(angle_ + turn, 360.0f);
  transform().setLocalRotation(quat::Euler(0.0f, angle_, 0.0f));
}

}  // namespace tf
