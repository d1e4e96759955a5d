/*
 * Registers each layer number's name with LayerMask, so it must run before lookups by name.
 */
#include "data/GameLayers.h"

#include "platform/physics/LayerMask.h"

namespace tf::layers {

void NameGameLayers() {
  LayerMask::SetLayerName(kMotorcycle, "Motorcycle");
  LayerMask::SetLayerName(kRagdoll, "Ragdoll");
  LayerMask::SetLayerName(kLevelTriggers, "LevelTriggers");
}

}  // namespace tf::layers
