#pragma once

#include <memory>

namespace tf {
class GameObject;
class Material;
namespace ride {
/// Dresses every body part under root in the rider's material; false when there is none.
bool ApplyCharacterMaterial(GameObject& root, const std::shared_ptr<Material>& material);
}  // namespace ride
}  // namespace tf
