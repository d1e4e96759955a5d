// Stand-in for the daily-reward panel until its builder lands: a panel the main screen's
// button opens, saying what it is.
#include "menu/MainMenuController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/MenuDailyPanel.h"
#include "services/GameplayUiKit.h"

namespace tf {

using namespace hudstyle;

namespace {
// Opens the stand-in daily panel from the main screen's button.
class DailyPanelOpener : public Behaviour {
 public:
  Ref<GameObject> panel;
  DailyPanelOpener() {
    RegisterMessage("OpenDailyRewardPanel", [this](const MessageArg&) {
      if (GameObject* p = panel.get()) p->SetActive(true);
    });
    RegisterMessage("CloseDailyRewardPanel", [this](const MessageArg&) {
      if (GameObject* p = panel.get()) p->SetActive(false);
    });
  }
};
}  // namespace

void BuildDailyRewardPanel(GameObject& canvasRoot, MainMenuController& c) {
  GameObject& panel = hudkit::Dim(canvasRoot, "dailyRewardPanel");
  GameObject& card = hudkit::Card(panel, "Card", {0, 0}, {1000, 560}, "DAILY REWARD", kOrange);
  hudkit::Label(card, "Line", {0.5f, 0.5f}, {0, 20}, {860, 160},
                "A reward of coins and gems waits here every day.", 42, kTextFont, Color::hex(kInk))
      .wrap = true;
  DailyPanelOpener& opener = canvasRoot.AddComponent<DailyPanelOpener>();
  opener.panel = &panel;
  hudkit::Action(card, "CloseDailyRewardPanel", {0.5f, 0}, {0, 100}, {320, 120}, kGreen, fa::kCheck,
                 "OK", canvasRoot, "CloseDailyRewardPanel");
  panel.SetActive(false);
  if (GameObject* button = GameObject::Find("OpenDailyRewardPanel")) {
    if (Button* b = button->GetComponent<Button>())
      b->onClick.AddCall(canvasRoot, "OpenDailyRewardPanel");
  }
  (void)c;
}

}  // namespace tf
