#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Reachability.h"

namespace tf {

class PanelAnimation;
class Text;

/// The splash of the menu scene: waits, checks that a network is reachable, starts the ad
/// service and reveals the menu. It runs once per process; a later visit shows the menu at
/// once. Without a network the player may try again, quit, or play offline (no ads).
class loading : public Behaviour {
 public:
  static inline bool splashShownOnce = false;
  static void ResetClassState() { splashShownOnce = false; }

  Ref<GameObject> Mainmenu;
  Ref<PanelAnimation> fadePanel;
  Ref<GameObject> networkConnectionTestPanel;
  Ref<GameObject> networkConnectionTryAgainPanel;
  /// Raised once the menu is shown (the scene binds its start report here).
  SceneEvent onMenuShown;

  void Awake() override;
  void Start() override;

  void NetworkTestTryAgain();
  void NetworkTestExit();
  /// Goes on to the menu without ads.
  void PlayOffline();

  /// The last answer of the check (for reports and tests).
  std::optional<Reachability> lastAnswer() const { return lastAnswer_; }

 private:
  Coroutine splash();
  Coroutine networkCheck();
  Coroutine menuReveal();
  void playFade();

  ReachabilityQuery query_;
  std::optional<Reachability> lastAnswer_;
};

/// Rotates tips on a loading panel, in order or at random, every 3 seconds of game time (of
/// real time while game time stands still).
class hintLoading : public Behaviour {
 public:
  std::vector<std::string> hints;
  Ref<Text> hint_text;
  int hintsIndex = 0;
  bool isLinear = true;

  void Start() override;
  void OnEnable() override;
  Coroutine ShowHints();

 private:
  bool started_ = false;
};

}  // namespace tf
