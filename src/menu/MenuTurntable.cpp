#include "menu/MenuTurntable.h"

#include <algorithm>
#include <cmath>

#include "data/EconomyManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "ride/BikeTemplate.h"

namespace tf {

namespace {
// A flick may throw the stand round at most twice a second.
constexpr float kMaxSpin = 720.0f;
// A hand spin slower than this (degrees per second) has run out.
constexpr float kSpinOut = 0.5f;
// Seconds the slow turn takes to ease to a stop or back up to speed.
constexpr float kEaseSeconds = 1.5f;
}  // namespace

void MenuTurntable::OnEnable() {
  dragging_ = false;
  spin_ = 0.0f;
  turning_ = 1.0f;
  lastTurning_ = -1.0f;  // the figures take the speed again at the next step
  if (wornBike && EconomyManager::instance)
    ride::WearVehicleLook(*wornBike,
                          EconomyManager::instance->Game_Eco.userstats.User_Current_Vehicle());
}

void MenuTurntable::Update() {
  const float dt = Time::deltaTime();
  const InputSystem* input = Input::system();
  const float idle = input ? input->idleSeconds() : 0.0f;
  const float ease = dt / kEaseSeconds;
  turning_ =
      idle < restAfterSeconds ? std::min(1.0f, turning_ + ease) : std::max(0.0f, turning_ - ease);
  float turn = degreesPerSecond * turning_ * dt;
  // The figures on the stand slow down and come to rest with it.
  if (turning_ != lastTurning_) {
    for (Animator* a : gameObject().GetComponentsInChildren<Animator>()) a->speed = turning_;
    lastTurning_ = turning_;
  }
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
    if (std::abs(spin_) < kSpinOut) spin_ = 0.0f;
  }
  // At rest the pose is left alone, so the frame stays the same.
  if (turn == 0.0f) return;
  angle_ = std::fmod(angle_ + turn, 360.0f);
  transform().setLocalRotation(quat::Euler(0.0f, angle_, 0.0f));
}

}  // namespace tf
