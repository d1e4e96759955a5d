/*
 * Rides one career level frame by frame without a display and checks which sounds and particle
 * bursts a crash, a coin, a scored flip and the finish set off. The fixture swaps in a sound
 * device that records voices before it builds the scene, then rides out the countdown, so a test
 * body starts with a bike that can be driven. Tests press the throttle or change the bike
 * directly, step the engine, and then read the recorded voices and the scene's singletons.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/ClipLibrary.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameplayScene.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

// Career level 3 from the shipped content, heard through a recording sound device.
class LevelEffects : public ::testing::Test {
 protected:
  TempHome home;
  StandardEngine engine;
  // Not owned: the installed device is held by AudioDevice, so this pointer is good only until
  // TearDown replaces it.
  RecordingAudioDevice* audio = nullptr;

  void SetUp() override {
    auto rec = std::make_unique<RecordingAudioDevice>();
    audio = rec.get();
    AudioDevice::install(std::move(rec));
    // This static outlives a scene, so a checkpoint left by an earlier test would carry over. Mode
    // and level are likewise set before the scene is built.
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = 0;
    PreferenceStore::shared().setInt("CurrentLevel", 3);
    engine.registerScene(1, "Gameplay", [](Scene& s) { BuildGameplayScene(s, 1); });
    engine.loadSceneNow(1);
    run(2.6);  // countdown
  }
  void TearDown() override {
    // Released here because the tests leave the throttle held, and a failed ASSERT returns early.
    CrossPlatformInput::SetButtonUp("Accelerate");
    AudioDevice::install(nullptr);
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest frame at 120 per second: 2.6 s gives 312 frames, and 1.0 /
    // 120.0 gives exactly one.
    const auto frames = static_cast<long>(seconds * 120.0 + 0.5);
    for (long i = 0; i < frames; ++i) engine.frame(8333);
  }
  Motorcycle_Controller& bike() { return *GameManager::instance->playerBike; }
  BodyTrigger& body() { return *bike().CharacterIK->bodytrig; }
  // Voices of a clip that still sound: started and neither stopped nor finished on the device.
  int sounding(const char* clip) const {
    int n = 0;
    // Only loops count, so a one-shot adds nothing, and a loop turned down to zero volume is taken
    // as silent.
    for (const auto* v : audio->of(clip)) n += v->loop && !v->stopped && v->volume > 0.0f;
    return n;
  }
};

}  // namespace

TEST_F(LevelEffects, CrashPlaysItsSoundsAndSilencesTheRide) {
  ASSERT_TRUE(GameManager::instance && GameManager::instance->playerBike);
  CrossPlatformInput::SetButtonDown("Accelerate");
  run(2.0);
  ASSERT_FALSE(Motorcycle_Controller::crashed);
  ASSERT_GT(sounding(clips::kRollStreet), 0) << "the riding loop sounds while the bike rolls";

  // Throttle still held: the flag outlives the crash, as no input is read after it.
  body().DeadPlayer();
  run(0.1);
  ASSERT_TRUE(Motorcycle_Controller::crashed);
  for (const char* clip : {clips::kBoneCrack, clips::kCrash, clips::kCrowdOoh}) {
    SCOPED_TRACE(clip);
    // An ASSERT, since the next line indexes the first voice.
    ASSERT_EQ(audio->of(clip).size(), 1u) << "one crash, one set of sounds";
    EXPECT_FLOAT_EQ(audio->of(clip)[0]->startVolume, 1.0f);
  }
  EXPECT_NE(GameObject::Find("HitParticle"), nullptr)
      << "the hit burst is thrown where the rider hit";
  EXPECT_EQ(sounding(clips::kRollStreet), 0);

  // Through the failure screen the riderless bike stays quiet, rolling or not.
  run(4.0);
  ASSERT_TRUE(UIController::instance->LevelFailedPanel->activeSelf());
  for (const char* clip : {clips::kRollStreet, clips::kRollDirt, clips::kRollWood}) {
    SCOPED_TRACE(clip);
    // Stricter than sounding(): zero volume is not enough here. A clip that was never played
    // passes with an empty list.
    for (const auto* v : audio->of(clip)) EXPECT_TRUE(v->stopped);
  }
  EXPECT_EQ(audio->of(clips::kBoneCrack).size(), 1u)
      << "later contacts of the ragdoll are no crash";
}

TEST_F(LevelEffects, CoinOneShotPlaysAtTheSourcesVolume) {
  CrossPlatformInput::SetButtonDown("Accelerate");
  // At most 80 steps of 0.25 s, or 20 s. Coins are checked only between steps, so several may be
  // collected in the last one.
  for (int i = 0; i < 80 && GameManager::instance->gameplayCoinsCollected == 0 &&
                  !Motorcycle_Controller::crashed;
       ++i)
    run(0.25);
  ASSERT_GT(GameManager::instance->gameplayCoinsCollected, 0)
      << "level 3's coin row lies on the riding line";
  const auto coins = audio->of(clips::kCoin);
  ASSERT_EQ(static_cast<int>(coins.size()), GameManager::instance->gameplayCoinsCollected);
  // Applying the volume twice would give 0.04, well outside the tolerance.
  EXPECT_NEAR(coins[0]->startVolume, 0.2f, 1e-6f) << "0.2 once, not 0.2 of 0.2";
}

TEST_F(LevelEffects, ScoredFlipBurstsSparksAtTheBike) {
  Motorcycle_Controller& b = bike();
  ASSERT_TRUE(b.backflipParticle && b.frontflipParticle) << "the level has both flip effects";
  // Past the armed half-turn, nose round to 330 degrees: a back flip.
  b.flip = true;
  b.body->setRotation(quat::Euler(0, 0, 330));
  run(1.0 / 120.0);
  ASSERT_EQ(UIController::instance->backflipScore, 200);
  ParticleSystem& sparks = *b.backflipParticle;
  EXPECT_TRUE(sparks.isPlaying());
  // Playing is checked first; the particles get two more frames to appear.
  run(2.0 / 120.0);
  EXPECT_GT(sparks.particleCount(), 0);
  const Vec3 at = sparks.transform().position();
  EXPECT_LT(glm::length(at - b.body->transform().position()), 1.0f)
      << "the burst is where the bike is";
  EXPECT_FALSE(b.frontflipParticle->isPlaying());
}

TEST_F(LevelEffects, RollingSoundsFallSilentBehindTheResultScreen) {
  // Level 3's finish rides on at full throttle over the planks; the result screen freezes
  // the world with the dust loop sounding.
  CrossPlatformInput::SetButtonDown("Accelerate");
  for (int i = 0; i < 240 && !GameManager::instance->ended; ++i) run(0.25);
  ASSERT_TRUE(GameManager::instance->ended);
  run(6.0);
  ASSERT_TRUE(UIController::instance->levelCompletePanel->activeSelf());
  for (const char* clip : {clips::kRollStreet, clips::kRollDirt, clips::kRollWood}) {
    SCOPED_TRACE(clip);
    // Either stopping a loop or muting it satisfies this.
    EXPECT_EQ(sounding(clip), 0);
  }
}
