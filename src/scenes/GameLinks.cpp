#include "scenes/GameLinks.h"

#include "level/GameRideLevel.h"
#include "ride/RideLevel.h"

namespace tf {

void InstallGameLinks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RideLevel::install(MakeGameRideLevel());
}

}  // namespace tf
