#pragma once

#include "platform/core/Math.h"

namespace tf {

class Transform;

/// Bends a three-joint limb (upper → mid → end) so the end reaches toward target, keeping
/// the limb's current bend plane; bendHint picks the plane when the limb is straight.
/// weight 0 leaves the limb, 1 reaches the target (or as far as the limb allows).
void SolveTwoBoneIK(Transform& upper, Transform& mid, Transform& end, const Vec3& target,
                    float weight, const Vec3& bendHint);

/// Turns a bone so its local `forwardAxis` points toward target, by at most maxDegrees,
/// blended by weight.
void RotateToward(Transform& bone, const Vec3& forwardAxis, const Vec3& target, float weight,
                  float maxDegrees);

}  // namespace tf
