#include "menu/MainMenuController.h"

namespace tf {

MainMenuController::MainMenuController() = default;
MainMenuController::~MainMenuController() = default;

void MainMenuController::Awake() { instance = this; }
void MainMenuController::OnEnable() { instance = this; }
void MainMenuController::Start() {}
void MainMenuController::Update() {}
void MainMenuController::FixedUpdate() {}
void MainMenuController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace tf
