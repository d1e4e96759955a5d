/*
 * Carries the opening of the menu scene as a chain of coroutines: a wait, a reachability check,
 * then either the ad service and the menu or a panel asking the player what to do. The panel's
 * buttons arrive as messages and join the chain again at the check or at the reveal. The static
 * splashShownOnce makes a later visit skip the chain. The tips of hintLoading run apart from this,
 * in a loop of their own.
 */
#include "services/loading.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/services/Analytics.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "services/ConsentScript.h"

namespace tf {
namespace {

void show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}

}  // namespace

void loading::Awake() {
  Application::setTargetFrameRate(0);
  Time::setTimeScale(0.0f);
  RegisterMessage("NetworkTestTryAgain", [this](const MessageArg&) { NetworkTestTryAgain(); });
  RegisterMessage("NetworkTestExit", [this](const MessageArg&) { NetworkTestExit(); });
  RegisterMessage("PlayOffline", [this](const MessageArg&) { PlayOffline(); });
}

void loading::Start() {
  if (splashShownOnce) {
    show(Mainmenu, true);
    onMenuShown.Invoke();
    Time::setTimeScale(1.0f);
    gameObject().SetActive(false);
    return;
  }
  // Set before the chain starts, so a scene reloaded in the middle of the splash already takes the
  // short way.
  splashShownOnce = true;
  StartCoroutine("splash", splash());
  playFade();
}

void loading::playFade() {
  if (PanelAnimation* f = fadePanel.get()) f->PlayOpenClose();
}

Coroutine loading::splash() {
  co_await WaitSeconds(3.0f);
  StartCoroutine("networkCheck", networkCheck());
}

Coroutine loading::networkCheck() {
  show(networkConnectionTestPanel, true);
  co_await WaitSeconds(3.0f);
  query_.start();
  // The poll is repeated until it holds a value, so lastAnswer() is empty again while a retry is
  // pending.
  co_await WaitUntil([this] {
    lastAnswer_ = query_.poll();
    return lastAnswer_.has_value();
  });
  const Reachability r = *lastAnswer_;
  if (r != Reachability::NotReachable) {
    // Ads start only on this branch, with the stored consent; PlayOffline goes to the reveal
    // without passing here.
    if (AdsManager::Instance) AdsManager::Instance->Initialize(ConsentScript::getuserconsent());
    StartCoroutine("menuReveal", menuReveal());
  } else {
    show(networkConnectionTestPanel, false);
    show(networkConnectionTryAgainPanel, true);
  }
  Analytics::LogEvent("SystemStateEvents", "InternetState", ReachabilityName(r));
}

Coroutine loading::menuReveal() {
  playFade();
  co_await WaitSeconds(1.0f);
  show(Mainmenu, true);
  onMenuShown.Invoke();
  // Comes last because deactivating the object also stops its coroutines, this one included.
  gameObject().SetActive(false);
}

void loading::NetworkTestTryAgain() {
  show(networkConnectionTryAgainPanel, false);
  StartCoroutine("networkCheck", networkCheck());
}

void loading::NetworkTestExit() { Application::Quit(); }

// A single-player game needs no network: without one the ads simply report nothing ready.
void loading::PlayOffline() {
  show(networkConnectionTryAgainPanel, false);
  show(networkConnectionTestPanel, false);
  StartCoroutine("menuReveal", menuReveal());
}

// Tips run while the panel is shown; deactivating it stops them, showing it again restarts.
void hintLoading::Start() {
  started_ = true;
  StartCoroutine("ShowHints", ShowHints());
}
void hintLoading::OnEnable() {
  // started_ leaves the first launch to Start, and the running check keeps a second loop from
  // changing the same text.
  if (started_ && !IsCoroutineRunning("ShowHints")) StartCoroutine("ShowHints", ShowHints());
}

Coroutine hintLoading::ShowHints() {
  for (;;) {
    const int n = static_cast<int>(hints.size());
    if (isLinear)
      ++hintsIndex;
    else
      hintsIndex = n > 0 ? Random::Range(0, n) : 0;
    if (Time::timeScale() == 0.0f) {
      co_await WaitRealSeconds(3.0f);
    } else {
      co_await WaitSeconds(3.0f);
    }
    // The size is read again since the public list may have changed during the wait.
    const int count = static_cast<int>(hints.size());
    if (hintsIndex >= 0 && hintsIndex < count) {
      if (Text* t = hint_text.get()) t->text = hints[static_cast<std::size_t>(hintsIndex)];
    } else {
      // The next linear step raises this to 0, the first tip.
      hintsIndex = -1;
    }
  }
}

}  // namespace tf
