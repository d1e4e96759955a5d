#include "scenes/MenuSettingsPanel.h"

#include <string>

#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/GameplayUiKit.h"

// The menu's settings card: three graphics level buttons ("SelectGraphicsSetting 0/1/2"),
// the music and inverted-axis switches ("ToggleMusicSetting", "ToggleInvertYAxisSetting"),
// "SaveSettings" and "DiscardSettings". The panel, "settingsPanel", starts hidden.

namespace tf {
namespace {

using namespace hudstyle;

constexpr char32_t kCheck = 0xf00c;
constexpr char32_t kMusic = 0xf001;
constexpr char32_t kArrowsV = 0xf07d;
constexpr char32_t kDesktop = 0xf108;
constexpr char32_t kTimes = 0xf00d;
constexpr char32_t kSave = 0xf0c7;

// A caption on the left of a settings row, with a line under it saying what it does.
void rowCaption(GameObject& card, const std::string& name, float y, char32_t icon,
                const std::string& caption, const std::string& line) {
  ui::MakeIcon(name + " Icon", card, {0.5f, 0.5f}, {-500, y}, 52, icon, Color::hex(kBlue));
  hudkit::Label(card, name + " Caption", {0.5f, 0.5f}, {-180, y + 18}, {560, 60}, caption, 46,
                kTitleFont, Color::hex(kInk), TextAnchor::MiddleLeft);
  hudkit::Label(card, name + " Line", {0.5f, 0.5f}, {-180, y - 30}, {560, 40}, line, 28, kTextFont,
                Color::hex(kMuted), TextAnchor::MiddleLeft);
}

// The buttons call the controller straight (not by operation name), so they act whether or
// not the controller has registered its operations for scene events; a destroyed controller
// reads as missing.
void onClick(Button& b, MainMenuController& menu, void (*op)(MainMenuController&)) {
  Ref<MainMenuController> m(menu);
  b.onClick.AddListener([m, op] {
    if (MainMenuController* c = m.get()) op(*c);
  });
}

// An on/off switch: the button is the grey "off" track; its mark, shown while the switch is
// on, covers it with the green "on" face. Returns the mark.
GameObject& toggle(GameObject& card, const std::string& name, float y, MainMenuController& menu,
                   void (*op)(MainMenuController&)) {
  const Vec2 size{230, 96};
  Button& b = hudkit::Action(card, name, {0.5f, 0.5f}, {400, y}, size, 0x9aa6b8, 0, "",
                             menu.gameObject(), "");
  onClick(b, menu, op);
  GameObject& g = b.gameObject();
  Image& knobOff = ui::MakeImage("Knob", g, {0.0f, 0.5f}, {50, 0}, {76, 76}, Color::white(), 38);
  knobOff.raycastTarget = false;
  hudkit::Label(g, "Off", {1.0f, 0.5f}, {-66, 2}, {100, 60}, "OFF", 40, kTitleFont);
  Image& on = ui::MakeImage("On", g, {0.5f, 0.5f}, {0, 0}, size, Color::hex(kGreen), size.y * 0.5f);
  on.gradient = Image::Gradient::Vertical;
  on.gradientColor = Color::hex(0x4fd47a);
  on.raycastTarget = false;
  GameObject& mark = on.gameObject();
  Image& knobOn = ui::MakeImage("Knob", mark, {1.0f, 0.5f}, {-50, 0}, {76, 76}, Color::white(), 38);
  knobOn.raycastTarget = false;
  hudkit::Label(mark, "On", {0.0f, 0.5f}, {62, 2}, {90, 60}, "ON", 40, kTitleFont);
  return mark;
}

}  // namespace

void BuildSettingsPanel(GameObject& canvasRoot, MainMenuController& menu) {
  GameObject& target = menu.gameObject();
  using M = MainMenuController;
  GameObject& panel = ui::MakeFill("settingsPanel", canvasRoot);
  hudkit::Dim(panel, "Dim");
  GameObject& card = hudkit::Card(panel, "Card", {0, -20}, {1280, 860}, "SETTINGS", kBlue);
  hudkit::PopOnEnable(card, 0.6f, 0.3f);

  // Graphics: three levels side by side; the chosen one wears a gold ring and a tick.
  rowCaption(card, "Graphics", 250, kDesktop, "GRAPHICS", "Lower levels run smoother");
  static const char* const kLevels[3] = {"LOW", "MEDIUM", "HIGH"};
  static const char* const kWhat[3] = {"576 lines, no shadows", "720 lines, shadows",
                                       "900 lines, soft shadows"};
  menu.graphicsLevelButtons.clear();
  for (int n = 0; n < 3; ++n) {
    const float x = -380.0f + 380.0f * static_cast<float>(n);
    Button& b = hudkit::Action(card, "SelectGraphicsSetting " + std::to_string(n), {0.5f, 0.5f},
                               {x, 120}, {330, 112}, kBlue, 0, kLevels[n], target, "");
    Ref<MainMenuController> m(menu);
    b.onClick.AddListener([m, n] {
      if (MainMenuController* c = m.get()) c->SelectGraphicsSetting(n);
    });
    Image& ring = ui::MakeImage("Selected", b.gameObject(), {0.5f, 0.5f}, {0, 0}, {346, 128},
                                Color(0, 0, 0, 0), 40);
    ring.borderWidth = 8;
    ring.borderColor = Color::hex(kGold);
    ring.raycastTarget = false;
    Image& badge = ui::MakeImage("Badge", ring.gameObject(), {1.0f, 1.0f}, {-14, -14}, {56, 56},
                                 Color::hex(kGold), 28);
    badge.raycastTarget = false;
    ui::MakeIcon("Tick", badge.gameObject(), {0.5f, 0.5f}, {0, 0}, 32, kCheck, Color::hex(kInk));
    ring.gameObject().SetActive(false);
    menu.graphicsLevelButtons.emplace_back(ring.gameObject());
    hudkit::Label(card, std::string("Graphics Note ") + std::to_string(n), {0.5f, 0.5f}, {x, 40},
                  {330, 40}, kWhat[n], 26, kTextFont, Color::hex(kMuted));
  }

  rowCaption(card, "Music", -70, kMusic, "MUSIC", "Menu and ride music");
  GameObject& musicMark =
      toggle(card, "ToggleMusicSetting", -70, menu, [](M& c) { c.ToggleMusicSetting(); });
  menu.musicToggle = musicMark;
  rowCaption(card, "Axis", -200, kArrowsV, "INVERT Y AXIS", "Tilt and stick up/down turned round");
  GameObject& axisMark = toggle(card, "ToggleInvertYAxisSetting", -200, menu,
                                [](M& c) { c.ToggleInvertYAxisSetting(); });
  menu.invertYAxisToggle = axisMark;

  Button& discard = hudkit::Action(card, "DiscardSettings", {0.5f, 0.0f}, {-230, 100}, {400, 116},
                                   kRed, kTimes, "CANCEL", target, "");
  onClick(discard, menu, [](M& c) { c.DiscardSettings(); });
  Button& save = hudkit::Action(card, "SaveSettings", {0.5f, 0.0f}, {230, 100}, {400, 116}, kGreen,
                                kSave, "SAVE", target, "");
  onClick(save, menu, [](M& c) { c.SaveSettings(); });
  // Escape leaves the stored settings as they were.
  ui::DeclareFocus(card, nullptr, &discard);

  musicMark.SetActive(menu.music);
  axisMark.SetActive(menu.invertYAxis);
  menu.settingsPanel = panel;
  panel.SetActive(false);
}

}  // namespace tf
