/*
 * Turns named messages from a scene's buttons into calls on the level. The constructor binds
 * message names to methods, and hops and stunts go on through lvl(), which fetches the installed
 * HudLevel on first use and keeps it. Hops also pass a lock that a coroutine opens again after a
 * delay.
 */
#include "hud/UIUICotroller.h"

#include "hud/HudLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

namespace tf {

UIUICotroller::UIUICotroller() {
  RegisterMessage("BikeBunnyHop", [this](const MessageArg& a) { BikeBunnyHop(ArgFloat(a)); });
  RegisterMessage("StuntStart", [this](const MessageArg&) { StuntStart(); });
  RegisterMessage("StuntStart_2", [this](const MessageArg&) { StuntStart_2(); });
  RegisterMessage("StuntStart_3", [this](const MessageArg&) { StuntStart_3(); });
  RegisterMessage("OnPause", [this](const MessageArg&) { OnPause(); });
  RegisterMessage("LoadLevel", [this](const MessageArg& a) { LoadLevel(ArgInt(a)); });
}

HudLevel& UIUICotroller::lvl() {
  // An interface must be installed by the first hop or stunt, since the result is dereferenced at
  // once.
  if (!level) level = InstalledHudLevel();
  return *level;
}

void UIUICotroller::Awake() {
  for (Behaviour* b : Engine::current().behaviours()) {
    // The level controller is recognised by the messages it answers, not by its type.
    if (b && b->HandlesMessage("LevelFailed") && b->HandlesMessage("Hop")) {
      gm = b;
      break;
    }
  }
}

void UIUICotroller::BikeBunnyHop(float direction) {
  // Unlike the main controller this relay does not ask whether the bike is controllable.
  if (jumpdelay) return;
  // Set before the hop and cleared 1.5 s later by the coroutine: a press after 1.0 s is dropped,
  // one after 1.6 s hops.
  jumpdelay = true;
  lvl().hop(direction);
  StartCoroutine("jumpfalse", jumpfalse());
}

Coroutine UIUICotroller::jumpfalse() {
  co_await WaitSeconds(1.5f);
  jumpdelay = false;
}

void UIUICotroller::StuntStart() { lvl().performSceneRiderStunt(1); }
void UIUICotroller::StuntStart_2() { lvl().performSceneRiderStunt(2); }
void UIUICotroller::StuntStart_3() { lvl().performSceneRiderStunt(3); }

void UIUICotroller::OnPause() {
  isPaused = !isPaused;
  for (const auto& o : pauseObjectsHide) {
    if (GameObject* g = o.get()) g->SetActive(isPaused);
  }
}

void UIUICotroller::LoadLevel(int buildIndex) { SceneManager::LoadScene(buildIndex); }

}  // namespace tf
