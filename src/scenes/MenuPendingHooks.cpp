// Stand-ins for the menu pieces built elsewhere (the 3D displays, the settings panel, the
// daily-reward panel): each keeps the menu whole until the real builder replaces this file.
#include <string>

#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MenuDailyPanel.h"
#include "scenes/MenuDisplays.h"
#include "scenes/MenuSettingsPanel.h"
#include "services/GameplayUiKit.h"

namespace tf {

using namespace hudstyle;

// Makes a camera with a plain background and two empty containers. The rider container stays
// active and the bike one starts hidden; the controller's model lists are left as they were.
void BuildMenuDisplays(Scene&, MainMenuController& c) {
  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  Camera& camera = cam.AddComponent<Camera>();
  camera.clearFlags = Camera::ClearFlags::SolidColor;
  camera.backgroundColor = Color::hex(0x2b5fa8);
  c.itemsContainer = &GameObject::Create("itemsContainer");
  c.itemsContainer->SetActive(false);
  c.CharacterSelectionContainer = &GameObject::Create("CharacterSelectionContainer");
}

// Builds the settings dialog under the canvas root and stores in the controller the parts it has
// to switch. Buttons reach the controller's object by operation name, so each string has to match
// an operation that object answers to.
void BuildSettingsPanel(GameObject& canvasRoot, MainMenuController& c) {
  GameObject& panel = hudkit::Dim(canvasRoot, "settingsPanel");
  GameObject& card = hudkit::Card(panel, "Card", {0, 0}, {1100, 760}, "SETTINGS", kBlue);
  hudkit::Label(card, "Graphics", {0.5f, 1}, {0, -170}, {900, 60}, "GRAPHICS", 40, kTitleFont,
                Color::hex(kInk));
  const char* levels[3] = {"LOW", "MEDIUM", "HIGH"};
  // The buttons stand at x -300, 0 and 300. The index travels as the message argument, so HIGH
  // sends SelectGraphicsSetting with 2.
  for (int i = 0; i < 3; ++i) {
    Button& b = hudkit::Action(card, "SelectGraphicsSetting " + std::to_string(i), {0.5f, 1},
                               {(i - 1) * 300.0f, -260}, {270, 100}, kBlue, 0, levels[i],
                               c.gameObject(), "SelectGraphicsSetting", i);
    Image& mark =
        ui::MakeImage("Mark", b.gameObject(), {0.5f, 0}, {0, -16}, {200, 12}, Color::hex(kGold), 6);
    mark.raycastTarget = false;
    // Despite the list's name, it receives the gold bar below each button and not the button
    // itself. The order is the level order, so entry 0 is the mark of LOW.
    c.graphicsLevelButtons.emplace_back(&mark.gameObject());
  }
  // Makes a button named after the operation it sends, and returns the object of its check icon.
  // The controller therefore keeps the tick as the toggle, and switching it leaves the button in
  // place.
  auto toggle = [&](const char* name, const char* label, float y) -> GameObject& {
    Button& b = hudkit::Action(card, name, {0.5f, 1}, {0, y}, {700, 100}, 0x55657f, 0, label,
                               c.gameObject(), name);
    Icon& on =
        ui::MakeIcon("On", b.gameObject(), {1, 0.5f}, {-60, 0}, 50, fa::kCheck, Color::hex(kGold));
    return on.gameObject();
  };
  c.musicToggle = &toggle("ToggleMusicSetting", "MUSIC", -400);
  c.invertYAxisToggle = &toggle("ToggleInvertYAxisSetting", "INVERT TILT", -520);
  hudkit::Action(card, "DiscardSettings", {0.5f, 0}, {-200, 90}, {340, 110}, kRed, fa::kTimes,
                 "CANCEL", c.gameObject(), "DiscardSettings");
  hudkit::Action(card, "SaveSettings", {0.5f, 0}, {200, 90}, {340, 110}, kGreen, fa::kCheck, "SAVE",
                 c.gameObject(), "SaveSettings");
  // Hidden only after all its children are in place; the controller reaches it through
  // settingsPanel.
  panel.SetActive(false);
  c.settingsPanel = &panel;
}

namespace {
// Opens the stand-in daily panel from the main screen's button.
class DailyPanelOpener : public Behaviour {
 public:
  Ref<GameObject> panel;
  // The handlers are registered in the constructor, before the builder has set panel. Each one
  // looks panel up when its message arrives, so a message without a panel does nothing.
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
  // The opener sits on the canvas root and not on the panel it switches on and off. The OK button
  // sends its message to the same root for that reason.
  DailyPanelOpener& opener = canvasRoot.AddComponent<DailyPanelOpener>();
  opener.panel = &panel;
  hudkit::Action(card, "CloseDailyRewardPanel", {0.5f, 0}, {0, 100}, {320, 120}, kGreen, fa::kCheck,
                 "OK", canvasRoot, "CloseDailyRewardPanel");
  panel.SetActive(false);
  // The lookup goes by name, so the button has to exist before this runs. With no such object, or
  // one without a Button, the panel is still built but nothing is hooked up to open it.
  if (GameObject* button = GameObject::Find("OpenDailyRewardPanel")) {
    if (Button* b = button->GetComponent<Button>())
      b->onClick.AddCall(canvasRoot, "OpenDailyRewardPanel");
  }
  (void)c;
}

}  // namespace tf
