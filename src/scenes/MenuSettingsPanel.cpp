#include "scenes/MenuSettingsPanel.h"

#include <string>
#include <vector>

#include "data/PreferenceKeys.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MenuGlyphs.h"
#include "services/GameplayUiKit.h"

// The menu's settings card, in four pages picked by the tabs across its top
// ("SelectSettingsPage 0" to "3": game, ride, screen, controls). The graphics choices
// ("SelectGraphicsAuto", "SelectGraphicsSetting 0/1/2"), the switches ("ToggleMusicSetting",
// "ToggleInvertYAxisSetting", "Toggle<Key>Setting" for the further keys), the throttle's
// "SelectThrottleToggle 0/1", the percentage steppers ("Step<Key>Setting -1" and "1"),
// "OpenControlsSettings", "SaveSettings" and "DiscardSettings". The panel, "settingsPanel",
// starts hidden.

namespace tf {
namespace {

using namespace menuglyph;

using namespace hudstyle;
using K = PreferenceKeys;
using M = MainMenuController;

constexpr unsigned kOffGrey = 0x9aa6b8;
// Rows of a page, top to bottom, in card units from the card's centre.
constexpr float kRowY[4] = {180, 60, -60, -180};
// The right-hand column where each row's control sits.
constexpr float kControlX = 400;

// A caption on the left of a settings row, with a line under it saying what it does.
void rowCaption(GameObject& page, const std::string& name, float y, char32_t icon,
                const std::string& caption, const std::string& line) {
  ui::MakeIcon(name + " Icon", page, {0.5f, 0.5f}, {-540, y}, 52, icon, Color::hex(kBlue));
  hudkit::Label(page, name + " Caption", {0.5f, 0.5f}, {-190, y + 18}, {620, 60}, caption, 44,
                kTitleFont, Color::hex(kInk), TextAnchor::MiddleLeft);
  hudkit::Label(page, name + " Line", {0.5f, 0.5f}, {-190, y - 30}, {620, 40}, line, 28, kTextFont,
                Color::hex(kMuted), TextAnchor::MiddleLeft);
}

// The buttons call the controller straight (not by operation name), so they act whether or
// not the controller has registered its operations for scene events; a destroyed controller
// reads as missing.
template <class F>
void onClick(Button& b, MainMenuController& menu, F op) {
  Ref<MainMenuController> m(menu);
  b.onClick.AddListener([m, op] {
    if (MainMenuController* c = m.get()) op(*c);
  });
}

// A gold ring with a tick badge around a choice button, shown while it is the chosen one.
GameObject& choiceRing(Button& b, Vec2 size) {
  Image& ring = ui::MakeImage("Selected", b.gameObject(), {0.5f, 0.5f}, {0, 0}, size + Vec2(16, 16),
                              Color(0, 0, 0, 0), 40);
  ring.borderWidth = 8;
  ring.borderColor = Color::hex(kGold);
  ring.raycastTarget = false;
  Image& badge = ui::MakeImage("Badge", ring.gameObject(), {1.0f, 1.0f}, {-14, -14}, {56, 56},
                               Color::hex(kGold), 28);
  badge.raycastTarget = false;
  ui::MakeIcon("Tick", badge.gameObject(), {0.5f, 0.5f}, {0, 0}, 32, kCheck, Color::hex(kInk));
  ring.gameObject().SetActive(false);
  return ring.gameObject();
}

// An on/off switch: the button is the grey "off" track; its mark, shown while the switch is
// on, covers it with the green "on" face. Returns the mark.
template <class F>
GameObject& toggle(GameObject& page, const std::string& name, float y, MainMenuController& menu,
                   F op) {
  const Vec2 size{230, 96};
  Button& b = hudkit::Action(page, name, {0.5f, 0.5f}, {kControlX, y}, size, kOffGrey, 0, "",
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

struct Row {
  const char* key;
  char32_t icon;
  const char* caption;
  const char* line;
};

// A switch row of one of the further settings ("Toggle<Key>Setting").
void switchRow(GameObject& page, float y, MainMenuController& menu, const Row& r) {
  rowCaption(page, r.key, y, r.icon, r.caption, r.line);
  const std::string key = r.key;
  GameObject& mark =
      toggle(page, "Toggle" + key + "Setting", y, menu, [key](M& c) { c.ToggleSetting(key); });
  menu.settingMarks[key] = {Ref<GameObject>(), Ref<GameObject>(mark)};
}

// A percentage row: "-", the value, "+" ("Step<Key>Setting -1" and "1").
void stepperRow(GameObject& page, float y, MainMenuController& menu, const Row& r) {
  rowCaption(page, r.key, y, r.icon, r.caption, r.line);
  const std::string key = r.key;
  for (const int dir : {-1, 1}) {
    Button& b = hudkit::Action(page, "Step" + key + "Setting " + std::to_string(dir), {0.5f, 0.5f},
                               {kControlX + 150.0f * static_cast<float>(dir), y}, {96, 96}, kBlue,
                               dir < 0 ? kMinus : kPlus, "", menu.gameObject(), "");
    onClick(b, menu, [key, dir](M& c) { c.StepSetting(key, dir); });
  }
  Text& value = hudkit::Label(page, key + " Value", {0.5f, 0.5f}, {kControlX, y + 2}, {200, 70}, "",
                              46, kTitleFont, Color::hex(kInk));
  menu.settingTexts[key] = value;
}

// The card's pages and their tabs; each page is an empty element over the card's middle.
GameObject& addPage(GameObject& card, MainMenuController& menu, int n, const char* title,
                    std::vector<Ref<Button>>& tabs) {
  const Vec2 size{280, 84};
  const float x = -450.0f + 300.0f * static_cast<float>(n);
  Button& tab = hudkit::Action(card, "SelectSettingsPage " + std::to_string(n), {0.5f, 0.5f},
                               {x, 300}, size, kOffGrey, 0, title, menu.gameObject(), "");
  onClick(tab, menu, [n](M& c) { c.SelectSettingsPage(n); });
  tabs.emplace_back(tab);
  Image& on =
      ui::MakeImage("On", tab.gameObject(), {0.5f, 0.5f}, {0, 0}, size, Color::hex(kBlue), 30);
  on.gradient = Image::Gradient::Vertical;
  on.gradientColor = Color::hex(0x5b97df);
  on.borderWidth = 5;
  on.borderColor = Color::hex(kGold);
  on.raycastTarget = false;
  hudkit::Label(on.gameObject(), "Label", {0.5f, 0.5f}, {0, 2}, {size.x - 30, 60}, title, 38,
                kTitleFont);
  menu.settingsTabMarks.emplace_back(on.gameObject());
  GameObject& page = ui::MakeFill(std::string("Page ") + title, card);
  menu.settingsPages.emplace_back(page);
  return page;
}

void buildGraphics(GameObject& page, MainMenuController& menu) {
  // Four choices side by side; the chosen one wears a gold ring and a tick.
  rowCaption(page, "Graphics", 190, kDesktop, "GRAPHICS", "Lower levels run smoother");
  static const char* const kLevels[3] = {"LOW", "MEDIUM", "HIGH"};
  static const char* const kWhat[3] = {"576 lines, no shadows", "720 lines, shadows",
                                       "900 lines, soft shadows"};
  const Vec2 size{270, 100};
  auto x = [](int slot) { return -435.0f + 290.0f * static_cast<float>(slot); };
  Button& autoPick = hudkit::Action(page, "SelectGraphicsAuto", {0.5f, 0.5f}, {x(0), 78}, size,
                                    kBlue, 0, "AUTO", menu.gameObject(), "");
  onClick(autoPick, menu, [](M& c) { c.SelectGraphicsAuto(); });
  menu.graphicsAutoMark = choiceRing(autoPick, size);
  hudkit::Label(page, "Graphics Note Auto", {0.5f, 0.5f}, {x(0), 6}, {280, 40},
                "Follows the frame rate", 26, kTextFont, Color::hex(kMuted));
  menu.graphicsLevelButtons.clear();
  for (int n = 0; n < 3; ++n) {
    Button& b = hudkit::Action(page, "SelectGraphicsSetting " + std::to_string(n), {0.5f, 0.5f},
                               {x(n + 1), 78}, size, kBlue, 0, kLevels[n], menu.gameObject(), "");
    onClick(b, menu, [n](M& c) { c.SelectGraphicsSetting(n); });
    menu.graphicsLevelButtons.emplace_back(choiceRing(b, size));
    hudkit::Label(page, std::string("Graphics Note ") + std::to_string(n), {0.5f, 0.5f},
                  {x(n + 1), 6}, {280, 40}, kWhat[n], 26, kTextFont, Color::hex(kMuted));
  }
}

// Hold or toggle: two choices ("SelectThrottleToggle 0/1") with the ring on the chosen one.
void buildThrottle(GameObject& page, float y, MainMenuController& menu) {
  rowCaption(page, "Throttle", y, kTachometer, "THROTTLE", "Hold it down, or tap on and off");
  std::vector<Ref<GameObject>> marks;
  static const char* const kNames[2] = {"HOLD", "TOGGLE"};
  const Vec2 size{210, 96};
  for (int n = 0; n < 2; ++n) {
    Button& b = hudkit::Action(page, "SelectThrottleToggle " + std::to_string(n), {0.5f, 0.5f},
                               {kControlX - 155.0f + 230.0f * static_cast<float>(n), y}, size,
                               kBlue, 0, kNames[n], menu.gameObject(), "");
    onClick(b, menu, [n](M& c) { c.SetSetting(K::ThrottleToggle, n); });
    marks.emplace_back(choiceRing(b, size));
  }
  menu.settingMarks[K::ThrottleToggle] = std::move(marks);
}

}  // namespace

void BuildSettingsPanel(GameObject& canvasRoot, MainMenuController& menu) {
  GameObject& target = menu.gameObject();
  GameObject& panel = ui::MakeFill("settingsPanel", canvasRoot);
  hudkit::Dim(panel, "Dim");
  GameObject& card = hudkit::Card(panel, "Card", {0, -20}, {1280, 860}, "SETTINGS", kBlue);
  hudkit::PopOnEnable(card, 0.6f, 0.3f);
  menu.settingsPages.clear();
  menu.settingsTabMarks.clear();
  menu.settingMarks.clear();
  menu.settingTexts.clear();
  std::vector<Ref<Button>> tabs;

  GameObject& game = addPage(card, menu, 0, "GAME", tabs);
  rowCaption(game, "Music", kRowY[0], kMusic, "MUSIC", "Menu and ride music");
  GameObject& musicMark =
      toggle(game, "ToggleMusicSetting", kRowY[0], menu, [](M& c) { c.ToggleMusicSetting(); });
  menu.musicToggle = musicMark;
  switchRow(game, kRowY[1], menu, {K::Ghosts, kUsers, "GHOSTS", "Race the ghost of your best run"});
  switchRow(game, kRowY[2], menu,
            {K::CrashMarkers, kMarker, "CRASH MARKERS", "Show where your last runs crashed"});

  GameObject& ride = addPage(card, menu, 1, "RIDE", tabs);
  buildThrottle(ride, kRowY[0], menu);
  rowCaption(ride, "Axis", kRowY[1], kArrowsV, "INVERT Y AXIS",
             "Tilt and stick up/down turned round");
  GameObject& axisMark = toggle(ride, "ToggleInvertYAxisSetting", kRowY[1], menu,
                                [](M& c) { c.ToggleInvertYAxisSetting(); });
  menu.invertYAxisToggle = axisMark;
  switchRow(ride, kRowY[2], menu,
            {K::ReducedMotion, kEye, "REDUCED MOTION", "The camera keeps still, no swinging"});
  switchRow(ride, kRowY[3], menu, {K::Rumble, kGamepad, "RUMBLE", "The pad shakes on crashes"});

  GameObject& screen = addPage(card, menu, 2, "SCREEN", tabs);
  buildGraphics(screen, menu);
  stepperRow(
      screen, -88, menu,
      {K::UiScale, kSearchPlus, "INTERFACE SIZE", "Riding screen, and menus where they fit"});
  switchRow(screen, -196, menu,
            {K::ColourSafe, kAdjust, "COLOUR-SAFE CUES", "Blue and orange for green and red"});

  GameObject& controls = addPage(card, menu, 3, "CONTROLS", tabs);
  stepperRow(controls, kRowY[0], menu,
             {K::ButtonSize, kExpand, "BUTTON SIZE", "On-screen riding buttons"});
  stepperRow(controls, kRowY[1], menu,
             {K::ButtonOpacity, kTint, "BUTTON OPACITY", "How solid the buttons are drawn"});
  switchRow(controls, kRowY[2], menu,
            {K::LeftHanded, kHand, "LEFT-HANDED", "Throttle and brake swap sides"});
  rowCaption(controls, "Bindings", kRowY[3], kKeyboard, "KEYS AND PAD", "Change what each does");
  Button& bindings =
      hudkit::Action(controls, "OpenControlsSettings", {0.5f, 0.5f}, {kControlX, kRowY[3]},
                     {300, 96}, kBlue, kGamepad, "CONTROLS", target, "");
  onClick(bindings, menu, [](M& c) { c.OpenControlsSettings(); });

  // The row controls sit in the right-hand column, out of a straight step down from the tabs
  // on the left: a pressed tab hands the keys to its page's first control (a mouse player
  // sees no ring until a key is pressed).
  for (std::size_t n = 0; n < tabs.size(); ++n) {
    const std::vector<Button*> controls =
        menu.settingsPages[n]->GetComponentsInChildren<Button>(true);
    if (controls.empty() || !tabs[n]) continue;
    Ref<Button> first(*controls.front());
    tabs[n]->onClick.AddListener([first] {
      if (Button* b = first.get()) Engine::current().system<UiSystem>().setFocus(*b);
    });
  }

  Button& discard = hudkit::Action(card, "DiscardSettings", {0.5f, 0.0f}, {-230, 100}, {400, 116},
                                   kRed, kTimes, "CANCEL", target, "");
  onClick(discard, menu, [](M& c) { c.DiscardSettings(); });
  Button& save = hudkit::Action(card, "SaveSettings", {0.5f, 0.0f}, {230, 100}, {400, 116}, kGreen,
                                kSave, "SAVE", target, "");
  onClick(save, menu, [](M& c) { c.SaveSettings(); });
  // The keys start on the first tab; Escape leaves the stored settings as they were.
  ui::DeclareFocus(card, nullptr, &discard);

  musicMark.SetActive(menu.music);
  axisMark.SetActive(menu.invertYAxis);
  menu.SelectSettingsPage(0);
  menu.settingsPanel = panel;
  panel.SetActive(false);
}

}  // namespace tf
