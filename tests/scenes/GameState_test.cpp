/*
 * Writes static fields of the ride, level, menu, economy, ads and render classes, makes a new
 * engine, and checks that each field reads its first value again. The values written all differ
 * from the first ones, so a field left out of the reset fails its check. The last part checks the
 * opposite for the culture and the pinned clock, which outlive an engine and go back only with
 * ProcessState::ResetAll.
 */
#include "scenes/GameState.h"

#include <gtest/gtest.h>

#include "data/EconomyManager.h"
#include "level/Checkpoint.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Culture.h"
#include "platform/storage/DateTime.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/HeadlessRun.h"
#include "services/AdsManager.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

// What one run leaves behind must not reach the next engine: every class-wide field a level,
// a ride or a test writes is back at its first value once a new engine is made.
TEST(GameState, ANewEngineForgetsWhatTheLastRunLeft) {
  // Comes before the engine below, since making that engine is what has to bring the fields back.
  RegisterGameResets();
  Motorcycle_Controller::crash = true;
  Motorcycle_Controller::crashed = true;
  Motorcycle_Controller::isControllable = false;
  Motorcycle_Controller::score = 120;
  Motorcycle_Controller::hasEnterenCheckpoint = true;
  IK_Snap1::inStunt = true;
  IK_Snap1::alternateCall = true;
  IK_Snap1::alternateCall_Funeral = true;
  BodyTrigger::finish = true;
  Checkpoint::scoreAtLastPoint = 40;
  // A template with a builder counts as true, so the check that moto is false shows that the
  // template was dropped.
  Checkpoint::moto = Template("bike", []() -> GameObject& { return GameObject::Create("bike"); });
  MainMenuController::modeType = 2;
  MainMenuController::showVehicleSelection = true;
  EconomyManager::energyBar = 3;
  EconomyManager::previousEnergyRefillTime = 12.0;
  EconomyManager::timeAfterLastRun = 4.0;
  AdsManager::userConsent = true;
  AdsManager::defaultFill = AdFill::Empty;
  AdsManager::fillOverride = AdFill::Empty;
  AdsManager::installServices = false;
  AdsManager::useContentConfig = false;
  HeadlessRunner::reportError = "disk full";
  RenderSettings::fog = true;
  RenderSettings::shadowResolution = 512;
  Culture::setCurrent(Culture::deDE());
  // A year long past, so the year alone tells the pinned clock from the running one further down.
  DateTime::setFixedNow(DateTime::fromPartsOrZero(2001, 1, 2, 3, 4, 5));

  // No frame is run and no scene is loaded: constructing the engine has to be enough.
  StandardEngine engine;

  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_FALSE(Motorcycle_Controller::crashed);
  EXPECT_TRUE(Motorcycle_Controller::isControllable);
  EXPECT_EQ(Motorcycle_Controller::score, 0);
  EXPECT_FALSE(Motorcycle_Controller::hasEnterenCheckpoint);
  EXPECT_FALSE(IK_Snap1::inStunt);
  EXPECT_FALSE(IK_Snap1::alternateCall);
  EXPECT_FALSE(IK_Snap1::alternateCall_Funeral);
  EXPECT_FALSE(BodyTrigger::finish);
  EXPECT_EQ(Checkpoint::scoreAtLastPoint, 0);
  EXPECT_FALSE(Checkpoint::moto);
  EXPECT_EQ(MainMenuController::modeType, 0);
  EXPECT_FALSE(MainMenuController::showVehicleSelection);
  EXPECT_EQ(EconomyManager::energyBar, 0);
  EXPECT_EQ(EconomyManager::previousEnergyRefillTime, 0.0);
  EXPECT_EQ(EconomyManager::timeAfterLastRun, 0.0);
  EXPECT_FALSE(AdsManager::userConsent);
  EXPECT_EQ(AdsManager::defaultFill, AdFill::Fill);
  // The first state is no override at all, which is different from an override that holds Fill.
  EXPECT_FALSE(AdsManager::fillOverride.has_value());
  EXPECT_TRUE(AdsManager::installServices);
  EXPECT_TRUE(AdsManager::useContentConfig);
  EXPECT_TRUE(HeadlessRunner::reportError.empty());
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::shadowResolution, 1024);

  // The device's culture and a pinned clock are not the engine's: they stay until the next
  // test, which starts as a fresh process does.
  const DateTime t = DateTime::fromPartsOrZero(2019, 6, 12, 18, 32, 0);
  // The cultures are told apart by the text they give for one moment, so no date format has to be
  // spelled out here.
  EXPECT_EQ(Culture::current().formatDateTime(t), Culture::deDE().formatDateTime(t));
  EXPECT_EQ(DateTime::now().parts().year, 2001);
  ProcessState::ResetAll();
  EXPECT_EQ(Culture::current().formatDateTime(t), Culture::enUS().formatDateTime(t));
  EXPECT_NE(DateTime::now().parts().year, 2001);
}

}  // namespace
}  // namespace tf
