#pragma once

#include <memory>

#include "data/GameEconomy.h"

namespace tf {
class GameObject;
class Material;
namespace ride {
/// Dresses every body part under root in the rider's material; false when there is none.
bool ApplyCharacterMaterial(GameObject& root, const std::shared_ptr<Material>& material);
/// The material a character record dresses its rider in: its "body" colour, else its first.
std::shared_ptr<Material> CharacterMaterial(const GameEconomy::Character& record);
}  // namespace ride
}  // namespace tf
