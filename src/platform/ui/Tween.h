#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"
#include "platform/ui/Easing.h"

namespace tf {

/// Animates one property of its object from `from` to `to` over `duration` seconds with an
/// easing curve, forward or backward, once, looping or ping-ponging without end. Runs on game
/// time (stands still at time scale 0) unless ignoreTimeScale. Progress is counted in whole
/// microseconds so equal frame steps land exactly on the end.
class Tween : public Behaviour {
 public:
  enum class Style { Once, Loop, PingPong };

  float duration = 0.3f;
  /// Wait before each play starts.
  float delay = 0.0f;
  Ease ease = Ease::OutQuad;
  Style style = Style::Once;
  bool ignoreTimeScale = false;
  /// Start playing forward from the beginning whenever the object is enabled (pulses).
  bool playOnEnable = false;
  /// A looping or ping-ponging tween that comes back to its start once no input has come
  /// for this many seconds holds there until input comes again (0: never rests).
  float restWhenIdle = 0.0f;
  SceneEvent onFinished;

  /// Plays toward the end from where it is now.
  void PlayForward();
  /// Plays toward the beginning from where it is now.
  void PlayReverse();
  void Play(bool forward);
  /// Plays the opposite way of the last play.
  void Toggle() { Play(!forward_); }
  /// Jumps to the beginning (factor 0) and stops.
  void ResetToBeginning();
  /// Jumps to a linear progress 0–1 and stops.
  void Sample(float factor);
  void Stop() { playing_ = false; }

  bool isPlaying() const { return playing_; }
  bool isForward() const { return forward_; }
  /// Linear progress 0–1 (before easing).
  float factor() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 protected:
  /// Applies the eased progress (may leave 0–1 for overshooting curves).
  virtual void apply(float eased) = 0;

 private:
  std::int64_t durationMicros() const;
  void applyNow();

  std::int64_t position_ = 0;  // microseconds into the run, 0..duration
  std::int64_t delayLeft_ = 0;
  int startFrame_ = -1;
  bool playing_ = false;
  bool forward_ = false;
  bool resting_ = false;  // held at the start by restWhenIdle
};

/// Local position (or anchored offset of a UI element, which adds to its layout).
class TweenPosition : public Tween {
 public:
  Vec3 from{0.0f}, to{0.0f};
  void setFromCurrent() { from = transform().localPosition(); }
  void setToCurrent() { to = transform().localPosition(); }

 protected:
  void apply(float e) override;
};

/// Local rotation by Euler angles, interpolated per angle so a turn of 360° is possible.
class TweenRotation : public Tween {
 public:
  Vec3 from{0.0f}, to{0.0f};
  void setFromCurrent() { from = transform().localEulerAngles(); }
  void setToCurrent() { to = transform().localEulerAngles(); }

 protected:
  void apply(float e) override;
};

class TweenScale : public Tween {
 public:
  Vec3 from{1.0f}, to{1.0f};
  void setFromCurrent() { from = transform().localScale(); }
  void setToCurrent() { to = transform().localScale(); }

 protected:
  void apply(float e) override;
};

/// Alpha of the object's CanvasGroup when it has one, else of its graphics.
class TweenAlpha : public Tween {
 public:
  float from = 0.0f, to = 1.0f;

 protected:
  void apply(float e) override;
};

}  // namespace tf
