#pragma once

namespace tf {

/// Easing curves: map a linear progress 0–1 to an eased one (Back and Elastic overshoot).
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  OutElastic,
  OutBounce,
};

float Evaluate(Ease ease, float t);

}  // namespace tf
