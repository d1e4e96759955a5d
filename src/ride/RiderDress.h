#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/GameEconomy.h"
#include "platform/core/Math.h"

namespace tf {
class GameObject;
class Material;
namespace ride {
struct RiderConfig;

/// Dresses every body part under root in the rider's material; false when there is none.
bool ApplyCharacterMaterial(GameObject& root, const std::shared_ptr<Material>& material);
/// The material a character record dresses its rider in. The parts carry their colours
/// themselves (DressRider), so it leaves them as they are.
std::shared_ptr<Material> CharacterMaterial(const GameEconomy::Character& record);
/// Dresses a rider or its ragdoll under root: the material on every part, and each bone's
/// part in the character's colour that the bone wears (its shirt, skin, trousers, helmet;
/// RiderBone::wear). Parts whose colour the character does not name keep their own.
void DressRider(GameObject& root, const std::shared_ptr<Material>& material,
                const std::map<std::string, Color>& colors, const RiderConfig& config);
}  // namespace ride
}  // namespace tf
