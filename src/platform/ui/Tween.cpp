/*
 * Each frame Update moves a position between 0 and the duration, and the eased fraction goes to
 * the subclass's apply, which writes the property. Play only sets the direction and reloads the
 * delay; it keeps the position, so a reversal midway carries on from there. Sample jumps and stops
 * without invoking onFinished.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace tf {

namespace {
// Rounds to the nearest microsecond and turns negative times into 0, so 0.3f gives 300000.
std::int64_t toMicros(float s) {
  return std::max<std::int64_t>(0, std::llround(static_cast<double>(s) * 1e6));
}
}  // namespace

std::int64_t Tween::durationMicros() const { return toMicros(duration); }

float Tween::factor() const {
  std::int64_t d = durationMicros();
  // Avoids dividing by zero: an empty run counts as already at the end it plays toward.
  if (d <= 0) return forward_ ? 1.0f : 0.0f;
  return static_cast<float>(static_cast<double>(position_) / static_cast<double>(d));
}

void Tween::applyNow() { apply(Evaluate(ease, factor())); }

void Tween::Awake() {
  RegisterMessage("PlayForward", [this](const MessageArg&) { PlayForward(); });
  RegisterMessage("PlayReverse", [this](const MessageArg&) { PlayReverse(); });
  RegisterMessage("Toggle", [this](const MessageArg&) { Toggle(); });
}

void Tween::OnEnable() {
  if (playOnEnable) {
    ResetToBeginning();
    PlayForward();
  }
}

void Tween::PlayForward() { Play(true); }
void Tween::PlayReverse() { Play(false); }

void Tween::Play(bool forward) {
  forward_ = forward;
  playing_ = true;
  resting_ = false;
  delayLeft_ = toMicros(delay);
  // The frame that starts a play does not advance it, whatever order behaviours update in.
  startFrame_ = Engine::exists() ? Engine::current().clock().frameCount : -1;
  // With no time to spend, the end value is applied inside this call, and a Once tween invokes
  // onFinished before Play returns.
  if (durationMicros() <= 0 && delayLeft_ <= 0) {
    position_ = 0;
    playing_ = style != Style::Once;
    apply(Evaluate(ease, forward ? 1.0f : 0.0f));
    if (!playing_) onFinished.Invoke();
    return;
  }
  applyNow();
}

void Tween::ResetToBeginning() { Sample(0.0f); }

void Tween::Sample(float f) {
  playing_ = false;
  position_ =
      std::llround(static_cast<double>(mathf::Clamp01(f)) * static_cast<double>(durationMicros()));
  applyNow();
}

void Tween::Update() {
  if (!playing_) return;
  const Engine::Clock& clock = Engine::current().clock();
  if (clock.frameCount == startFrame_) return;
  const InputSystem* input = Input::system();
  const bool idle =
      restWhenIdle > 0.0f && style != Style::Once && input && input->idleSeconds() >= restWhenIdle;
  if (resting_) {
    if (idle) return;
    resting_ = false;
  }
  std::int64_t step = ignoreTimeScale ? clock.frameMicros : clock.scaledMicros;
  if (delayLeft_ > 0) {
    std::int64_t used = std::min(step, delayLeft_);
    delayLeft_ -= used;
    // What the delay leaves of the frame goes into motion: 10 ms of delay in a 16 ms frame leaves
    // 6 ms.
    step -= used;
    if (step <= 0) return;
  }
  std::int64_t d = durationMicros();
  if (d <= 0) return;
  bool finished = false;
  // Ping-pong may bounce more than once in a long frame.
  while (step > 0) {
    // Distance to the end being approached. Ping-pong with d 300000, position 290000 and step
    // 25000: room is 10000, the direction flips with 15000 left, and the position ends at 285000.
    std::int64_t room = forward_ ? d - position_ : position_;
    if (step < room) {
      position_ += forward_ ? step : -step;
      step = 0;
      break;
    }
    step -= room;
    position_ = forward_ ? d : 0;
    if (style == Style::Once) {
      finished = true;
      break;
    }
    if (style == Style::Loop) {
      position_ = forward_ ? 0 : d;
    } else {
      forward_ = !forward_;
    }
    // Back at the start with nobody about: hold there.
    if (idle && position_ == 0) {
      resting_ = true;
      forward_ = true;
      break;
    }
    if (step == 0) break;
  }
  applyNow();
  if (finished) {
    // Cleared before the listeners run, so one that calls Play again keeps the tween playing.
    playing_ = false;
    onFinished.Invoke();
  }
}

void TweenPosition::apply(float e) { transform().setLocalPosition(from + (to - from) * e); }

void TweenRotation::apply(float e) {
  transform().setLocalRotation(quat::Euler(from + (to - from) * e));
}

void TweenScale::apply(float e) { transform().setLocalScale(from + (to - from) * e); }

void TweenAlpha::apply(float e) {
  // Clamped because an overshooting ease can carry the value outside 0–1.
  float a = mathf::Clamp01(from + (to - from) * e);
  if (auto* g = gameObject().GetComponent<CanvasGroup>()) {
    g->alpha = a;
    return;
  }
  for (Graphic* g : gameObject().GetComponents<Graphic>()) g->color.a = a;
}

}  // namespace tf
