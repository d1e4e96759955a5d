// The controller's operations on the 3D displays.
#include "menu/MainMenuController.h"
#include "menu/MenuRiderPose.h"

namespace tf {

void MainMenuController::registerDisplayOperations() {
  RegisterMessage("LoadCharacterAnimation",
                  [this](const MessageArg&) { LoadCharacterAnimation(); });
}

// The character number counts from 1, so character 1 is model 0. A number of 0 or one past the
// last model plays nothing instead of reading outside the list.
void MainMenuController::LoadCharacterAnimation() {
  const int shown = CharactercurrentItemId - 1;
  if (shown < 0 || shown >= static_cast<int>(characterobjects.size())) return;
  PlaySelectedAnimation(characterobjects[static_cast<std::size_t>(shown)].get());
}

}  // namespace tf
