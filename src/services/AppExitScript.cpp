#include "services/AppExitScript.h"

#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tf {

void AppExitScript::Awake() {
  if (instance && instance != this) {
    Destroy(&gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
  RegisterMessage("Btn_Yes", [this](const MessageArg&) { Btn_Yes(); });
  RegisterMessage("Btn_No", [this](const MessageArg&) { Btn_No(); });
}

void AppExitScript::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// After every Update: a screen that answered the back key this frame has said so.
void AppExitScript::LateUpdate() {
  if (PanelShowed) {
    // The dialog's own keys: Back (Escape) again keeps playing, Enter leaves.
    if (Input::GetActionDown("Back")) Btn_No();
    return;
  }
  const bool back = Input::GetActionKeyDown("Back") ||
                    Input::GetKeyDown(KeyCode::JoystickButton6) ||  // back
                    Input::GetKeyDown(KeyCode::JoystickButton7);    // start
  if (!back || Input::backUsed()) return;
  if (screenTakesBack && screenTakesBack()) return;
  EscapePressed();
}

void AppExitScript::EscapePressed() {
  if (PanelShowed) return;
  PanelShowed = true;
  timeScaleBefore_ = Time::timeScale();
  Time::setTimeScale(0.0f);
  if (GameObject* p = PanelBg.get()) p->SetActive(true);
}

void AppExitScript::Btn_Yes() { Application::Quit(); }

void AppExitScript::Btn_No() {
  if (!PanelShowed) return;
  StartCoroutine("closeDialog", closeDialog());
}

Coroutine AppExitScript::closeDialog() {
  PanelShowed = false;
  if (GameObject* p = PanelBg.get()) p->SetActive(false);
  co_await NextFrame();
  // A paused level stays paused and a frozen splash stays frozen.
  Time::setTimeScale(timeScaleBefore_);
}

}  // namespace tf
