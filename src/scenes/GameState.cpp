#include "scenes/GameState.h"

#include "data/EconomyManager.h"
#include "data/GameLayers.h"
#include "level/Checkpoint.h"
#include "level/CrashMarkers.h"
#include "level/GhostRun.h"
#include "menu/MainMenuController.h"
#include "platform/core/ProcessState.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/HeadlessRun.h"
#include "scenes/ReplayViewer.h"
#include "services/AdsManager.h"
#include "services/AppExitScript.h"
#include "services/LOcalNotification.h"
#include "services/ShareScreenShot.h"
#include "services/ShellConfig.h"
#include "services/loading.h"

namespace tf {

void RegisterGameResets() {
  // Called here rather than from registrar objects in each file: a static library drops
  // files nothing refers to, and the order below is the one that runs.
  using R = ProcessState::Rank;
  ProcessState::Register(R::Data, "EconomyManager", &EconomyManager::ResetClassState);
  // Not a reset: every engine (and every test) starts with the game's layers named.
  ProcessState::Register(R::Data, "GameLayers", &layers::NameGameLayers);
  ProcessState::Register(R::Services, "AdsManager", &AdsManager::ResetClassState);
  ProcessState::Register(R::Services, "AppExitScript", &AppExitScript::ResetClassState);
  ProcessState::Register(R::Services, "LOcalNotification", &LOcalNotification::ResetClassState);
  ProcessState::Register(R::Services, "ShareScreenShot", &ShareScreenShot::ResetClassState);
  ProcessState::Register(R::Services, "ShellConfig", &ShellConfig::ResetClassState);
  ProcessState::Register(R::Services, "loading", &loading::ResetClassState);
  ProcessState::Register(R::Ride, "BodyTrigger", &BodyTrigger::ResetClassState);
  ProcessState::Register(R::Ride, "IK_Snap1", &IK_Snap1::ResetClassState);
  ProcessState::Register(R::Ride, "Motorcycle_Controller", &Motorcycle_Controller::ResetClassState);
  ProcessState::Register(R::Level, "Checkpoint", &Checkpoint::ResetClassState);
  ProcessState::Register(R::Level, "GhostRun", &GhostRun::ResetClassState);
  ProcessState::Register(R::Level, "CrashMarkers", &CrashMarkers::ResetClassState);
  ProcessState::Register(R::Menu, "MainMenuController", &MainMenuController::ResetClassState);
  ProcessState::Register(R::Scenes, "HeadlessRunner", &HeadlessRunner::ResetClassState);
  ProcessState::Register(R::Scenes, "ReplayViewer", &ReplayViewer::ResetClassState);
}

}  // namespace tf
