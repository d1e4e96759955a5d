#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

/// The back key (Escape, the pad's back or start button) asks whether to leave the game, in
/// every scene. Opening the dialog freezes game time; "no" gives back the time scale that was
/// in force when it opened. One lives for the whole process.
class AppExitScript : public Behaviour {
 public:
  static inline AppExitScript* instance = nullptr;

  /// The dialog with its two buttons (built with the shell's persistent canvas).
  Ref<GameObject> PanelBg;
  bool PanelShowed = false;

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void EscapePressed();
  void Btn_Yes();
  void Btn_No();
  /// Whether a screen without Input::UseBack still keeps the back key (tests, special
  /// screens); screens with their own way back call Input::UseBack.
  static inline bool (*screenTakesBack)() = nullptr;
  static void ResetClassState() {
    instance = nullptr;
    screenTakesBack = nullptr;
  }

 private:
  Coroutine closeDialog();
  float timeScaleBefore_ = 1.0f;
};

}  // namespace tf
