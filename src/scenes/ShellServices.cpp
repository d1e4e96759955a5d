/*
 * Creates the notification object and the exit dialog if their instance pointers are still null,
 * so repeated calls add nothing once those are set. Notification texts come from ShellConfig,
 * while the dialog is built here and starts hidden.
 */
#include "scenes/ShellServices.h"

#include "hud/DeviceHint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AppExitScript.h"
#include "services/GameplayUiKit.h"
#include "services/LOcalNotification.h"
#include "services/ShellConfig.h"

namespace tf {
namespace {

using namespace hudstyle;
using namespace hudkit;

// The leave-the-game question lives on its own canvas above every scene's screens (below the
// notices), kept for the whole process with its controller.
void BuildExitDialog() {
  GameObject& canvas = ui::MakeCanvas("AppExit", 900);
  // Placed on the canvas, not on the dimmed panel, so the controller's object stays active while
  // the question is hidden.
  AppExitScript& exit = canvas.AddComponent<AppExitScript>();
  GameObject& dim = Dim(canvas, "ExitDialog", 0.7f);
  GameObject& card = Card(dim, "Card", {0, 0}, {980, 520}, "LEAVE THE GAME?", kRed);
  Label(card, "Question", {0.5f, 1}, {0, -160}, {860, 120},
        "Your progress is saved. Do you want to quit now?", 40, kTextFont, Color::hex(kInk));
  // Both buttons call operations on the canvas, by name; the strings must match those of
  // AppExitScript.
  Action(card, "Btn_No", {0.5f, 0}, {-220, 120}, {380, 130}, kGreen, fa::kPlay, "KEEP PLAYING",
         canvas, "Btn_No");
  Action(card, "Btn_Yes", {0.5f, 0}, {220, 120}, {380, 130}, kRed, fa::kTimes, "QUIT", canvas,
         "Btn_Yes");
  Text& keys =
      Label(card, "Keys", {0.5f, 0}, {0, 30}, {900, 44}, "", 28, kTextFont, Color::hex(kMuted));
  NameDeviceKeys(keys.gameObject(), [](InputDevice d) -> std::string {
    // Touch has no key to name, so the line is left empty there.
    return d == InputDevice::Touch ? "" : ActionLabel(InputAction::Back, d, 1) + "  keep playing";
  });
  dim.SetActive(false);
  exit.PanelBg = &dim;
}

}  // namespace

void EnsureShellServices() {
  if (!LOcalNotification::instanceNotification) {
    LOcalNotification& n =
        GameObject::Create("LOcalNotification").AddComponent<LOcalNotification>();
    n.title = ShellConfig::Get().notificationTitle;
    n.content = ShellConfig::Get().notificationText;
  }
  if (!AppExitScript::instance) BuildExitDialog();
}

}  // namespace tf
