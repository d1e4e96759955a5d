// Stand-in for the settings panel until its builder lands: the controls the settings
// operations read and mark.
#include <string>

#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MenuSettingsPanel.h"
#include "services/GameplayUiKit.h"

namespace tf {

using namespace hudstyle;

// Builds a dimmed, hidden settings card and links its changing parts to the controller: the three
// level marks, the two ticks and the panel itself. Presses travel the other way, as operation
// names called on the controller's object, with the level number as argument for the graphics
// buttons. The controller must therefore offer operations under exactly these names.
void BuildSettingsPanel(GameObject& canvasRoot, MainMenuController& c) {
  GameObject& panel = hudkit::Dim(canvasRoot, "settingsPanel");
  GameObject& card = hudkit::Card(panel, "Card", {0, 0}, {1100, 760}, "SETTINGS", kBlue);
  hudkit::Label(card, "Graphics", {0.5f, 1}, {0, -170}, {900, 60}, "GRAPHICS", 40, kTitleFont,
                Color::hex(kInk));
  const char* levels[3] = {"LOW", "MEDIUM", "HIGH"};
  for (int i = 0; i < 3; ++i) {
    Button& b = hudkit::Action(card, "SelectGraphicsSetting " + std::to_string(i), {0.5f, 1},
                               {(i - 1) * 300.0f, -260}, {270, 100}, kBlue, 0, levels[i],
                               c.gameObject(), "SelectGraphicsSetting", i);
    Image& mark =
        ui::MakeImage("Mark", b.gameObject(), {0.5f, 0}, {0, -16}, {200, 12}, Color::hex(kGold), 6);
    mark.raycastTarget = false;
    // The list gets the gold bar, not the button, in level order: entry 0 belongs to LOW, entry 2
    // to HIGH.
    c.graphicsLevelButtons.emplace_back(&mark.gameObject());
  }
  // One name serves as both the object's name and the operation called. The tick is returned
  // rather than the button, so hiding it leaves the switch in place and clickable.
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
  panel.SetActive(false);
  c.settingsPanel = &panel;
}

}  // namespace tf
