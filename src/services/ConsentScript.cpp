#include "services/ConsentScript.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Analytics.h"
#include "platform/services/Browser.h"
#include "platform/storage/PreferenceStore.h"

namespace tf {

bool ConsentScript::showConsent() {
  return PreferenceStore::shared().getInt("showConsent", 0) == 0;
}
bool ConsentScript::getuserconsent() {
  return PreferenceStore::shared().getInt("setConsent", 0) != 0;
}

void ConsentScript::Awake() {
  RegisterMessage("Yes", [this](const MessageArg&) { Yes(); });
  RegisterMessage("No", [this](const MessageArg&) { No(); });
  RegisterMessage("Decline", [this](const MessageArg&) { Decline(); });
  RegisterMessage("openPrivacyPolicy", [this](const MessageArg&) { openPrivacyPolicy(); });
}

void ConsentScript::Start() {
  const bool open = showConsent();
  Time::setTimeScale(open ? 0.0f : 1.0f);
  if (GameObject* d = dialog.get()) d->SetActive(open);
}

void ConsentScript::ShowConsentDialog() {
  if (GameObject* d = dialog.get()) d->SetActive(true);
}

void ConsentScript::answer(int consent) {
  PreferenceStore::shared().setInt("setConsent", consent);
  if (GameObject* d = dialog.get()) d->SetActive(false);
  Time::setTimeScale(1.0f);
}

void ConsentScript::Yes() {
  PreferenceStore::shared().setInt("showConsent", 1);
  answer(1);
}

void ConsentScript::No() {
  PreferenceStore::shared().setInt("showConsent", 1);
  answer(0);
}

// Refuses for now; the question comes back at the next start.
void ConsentScript::Decline() { answer(0); }

// Reading the policy closes the question without an answer, which counts as refused.
void ConsentScript::openPrivacyPolicy() {
  PreferenceStore::shared().setInt("showConsent", 1);
  Browser::Open(PrivacyPolicy);
}

void checkdepedency::Awake() {
  RegisterMessage("Call1", [this](const MessageArg&) { Call1(); });
  RegisterMessage("Call2", [this](const MessageArg&) { Call2(); });
  // The event log here is a local file the game owns: nothing to fetch or repair.
  Log::info("DepdencySolved");
}

void checkdepedency::Call1() {
  Analytics::LogEvent("MainMenu_IOS", "MainMenuPanel_IOS", "Start_IOS");
}
void checkdepedency::Call2() { Analytics::LogEvent("MainMenu", "MainMenuPanel", "Start"); }

}  // namespace tf
