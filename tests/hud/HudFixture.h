/*
 * Builds the world the interface tests share: an engine with a menu and a level scene that count
 * their loads, one UIController wired to a scriptable FakeHudLevel, and plain objects behind its
 * panel fields. A test sets values on the fake, calls the controller, steps frames, then reads
 * back active flags, recorded calls and captured report lines. Waits are measured in stepped
 * frames. A fixture that overrides SetUp has to call this one first, since ui is null until then.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "hud/FakeHudLevel.h"
#include "hud/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/services/Analytics.h"
#include "ride/Motorcycle_Controller.h"
#include "support/StandardEngine.h"

namespace tf::testing {

/// A gameplay scene with an interface controller on a fake level, bare panels for every
/// field the flows switch, and counters of scene loads.
class HudFixture : public ::testing::Test {
 protected:
  // Declared first, so it is built before the other members and destroyed after them.
  StandardEngine engine;
  std::shared_ptr<FakeHudLevel> fake = std::make_shared<FakeHudLevel>();
  UIController* ui = nullptr;
  ScopedAnalyticsCapture reportsSeen;
  int menuLoads = 0;
  int levelLoads = 0;

  void SetUp() override {
    engine.registerScene(0, "menu", [this](Scene&) { ++menuLoads; });
    engine.registerScene(1, "level", [this](Scene&) { ++levelLoads; });
    engine.loadSceneNow(1);
    // Loading the level scene above already ran its callback once; after the reset, a count of 1
    // means one load asked for by the flow under test.
    levelLoads = 0;
    ConstructionScope scope;
    GameObject& root = GameObject::Create("UI");
    ui = &root.AddComponent<UIController>();
    ui->level = fake;
    // Creates a child of root and stores it in the controller's field through the reference. The
    // starting state matters: rateUs starts active so that a test can see it close.
    auto panel = [&](const char* name, Ref<GameObject>& field, bool active) {
      GameObject& g = GameObject::Create(name, &root.transform());
      g.SetActive(active);
      field = g;
    };
    panel("hud", ui->inGameUIPanel, true);
    panel("pause", ui->pausePanel, false);
    panel("complete", ui->levelCompletePanel, false);
    panel("failed", ui->LevelFailedPanel, false);
    panel("loading", ui->LoadingPanel, false);
    panel("loadingModels", ui->LoadingModels, false);
    panel("offer", ui->goToCheckpoint_RewardedVideoPanel, false);
    panel("restart", ui->restartGameOver_Panel, false);
    panel("noVideo", ui->videoNotAvailable, false);
    panel("countdown", ui->startCountdownPanel, false);
    panel("stuntFail", ui->failedStuntPanelOnComplete, false);
    panel("timerHint", ui->TimerHint, false);
    panel("timesUp", ui->FailedTimesUp, false);
    panel("noThanks", ui->NoThanks_Object, true);
    panel("newRecord", ui->newRecordObject, false);
    panel("rateUs", ui->rateUsPanel, true);
    panel("briefing", ui->challangeInfoPanel, false);
    panel("cutScene", ui->cutSceneObject, false);
    panel("fade", ui->FadePanel, true);
    panel("hint", ui->hintActive, false);
    panel("ssPanel", ui->SSPanel, false);
    for (int i = 0; i < 3; ++i) {
      Ref<GameObject> star;
      panel("star", star, false);
      ui->stars.push_back(star);
    }
    const char* buttons[] = {"accelerate", "reverse", "brake", "left", "right", "hop"};
    Ref<GameObject>* fields[] = {&ui->accelerate, &ui->reverse, &ui->brake,
                                 &ui->left,       &ui->right,   &ui->hop};
    const char* hints[] = {"raceTutorial", "reverseTutorial", "brakeTutorial",
                           "leftTutorial", "rightTutorial",   "hopTutorial"};
    Ref<GameObject>* hintFields[] = {&ui->raceTutorial, &ui->reverseTutorial, &ui->brakeTutorial,
                                     &ui->leftTutorial, &ui->rightTutorial,   &ui->hopTutorial};
    // Index i pairs the four arrays, so their order must match: i = 3 gives the left button,
    // shown, and leftTutorial, hidden.
    for (int i = 0; i < 6; ++i) {
      panel(buttons[i], *fields[i], true);
      panel(hints[i], *hintFields[i], false);
    }
  }

  // An unset field counts as off.
  static bool on(const Ref<GameObject>& g) { return g && g->activeSelf(); }

  /// Steps frames of `frameMicros` real time until `seconds` have passed.
  void run(double seconds, std::int64_t frameMicros = 8333) {
    // Rounds to the nearest whole frame: 0.1 s at 8333 microseconds is 12.0005, so 12 frames or
    // 0.099996 s. Checks around a wait need a margin for this.
    const auto frames =
        static_cast<std::int64_t>(seconds * 1e6 / static_cast<double>(frameMicros) + 0.5);
    for (std::int64_t i = 0; i < frames; ++i) engine.frame(frameMicros);
  }
  /// Steps frames until the predicate holds; returns the real seconds it took (or -1).
  double runUntil(const std::function<bool()>& done, double limit = 20.0,
                  std::int64_t frameMicros = 8333) {
    const std::int64_t start = Time::realMicros();
    // The predicate is tested before the first frame, so one that already holds gives 0, and
    // before the limit, so one that comes true on the last frame still counts.
    while (!done()) {
      if (static_cast<double>(Time::realMicros() - start) * 1e-6 > limit) return -1.0;
      engine.frame(frameMicros);
    }
    return static_cast<double>(Time::realMicros() - start) * 1e-6;
  }

  std::vector<std::string> lines() const { return reportsSeen.jsonLines(); }
};

}  // namespace tf::testing
