#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

/// Asks once whether ads may use personal data. While the question is open game time stands
/// still, which holds the splash; the answer is kept in the preference store.
class ConsentScript : public Behaviour {
 public:
  /// Web address of the privacy policy (from the shell settings).
  std::string PrivacyPolicy;
  Ref<GameObject> dialog;

  /// The question is still open.
  static bool showConsent();
  /// The player agreed.
  static bool getuserconsent();

  void Awake() override;
  void Start() override;

  void ShowConsentDialog();
  void Yes();
  void No();
  void Decline();
  void openPrivacyPolicy();

 private:
  void answer(int consent);
};

/// Starts the event-log service's check of what it depends on, and carries the two
/// scene-bound start reports.
class checkdepedency : public Behaviour {
 public:
  void Awake() override;
  void Call1();
  void Call2();
};

}  // namespace tf
