#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace tf {
class GameObject;
/// The drawn side of a ground profile, coloured by its surface tag.
void AddGroundLook(GameObject& ground, const std::vector<Vec2>& line, float bottom, float depth);
}  // namespace tf
