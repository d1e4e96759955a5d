// The main menu's screens: front screens (main, rider, bike) in the right part of the screen
// beside the 3D display, full-screen mode and level screens, the status bar and the overlays.
#include "scenes/MenuScreens.h"

#include <algorithm>
#include <string>

#include "data/GameEconomy.h"
#include "menu/LevelsStars.h"
#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MenuGlyphs.h"
#include "scenes/MenuOp.h"
#include "services/CueLook.h"
#include "services/GameplayUiKit.h"

namespace tf::menubuild {

using namespace hudstyle;
using namespace hudkit;

namespace {

using namespace menuglyph;

// The right column of the front screens, from the right edge in.
constexpr float kColumnX = -440.0f;
// A widget centred on kColumnX with this width covers the space from 60 to 820 units in from the
// right edge.
constexpr float kColumnWidth = 760.0f;
// Anchor in the middle of the right edge, so negative x offsets lead into the screen.
constexpr Vec2 kRight{1.0f, 0.5f};
constexpr unsigned kNight = 0x101a30;

using menukit::Op;

// An icon button without a label, size units both wide and high. As with Op, the operation is the
// object's name as well as the message it sends.
Button& Round(GameObject& parent, const std::string& operation, Vec2 anchor, Vec2 pos, float size,
              unsigned color, char32_t icon, MainMenuController& c) {
  return Op(parent, operation, anchor, pos, {size, size}, color, icon, {}, c);
}

// Hides an object and hands it back, so a builder can make, hide and bind it in one expression.
// Children can still be added to it afterwards.
GameObject& Hidden(GameObject& g) {
  g.SetActive(false);
  return g;
}

// A full-screen backdrop for the screens that hide the 3D display.
Image& Backdrop(GameObject& panel, unsigned bottom, unsigned top) {
  // The colour arguments run from bottom to top: the image's own colour is the lower end of the
  // gradient and gradientColor the upper one.
  GameObject& g = ui::MakeFill("Backdrop", panel);
  Image& im = g.AddComponent<Image>();
  im.gradient = Image::Gradient::Vertical;
  im.color = Color::hex(bottom);
  im.gradientColor = Color::hex(top);
  im.raycastTarget = true;  // taps on the backdrop do not reach the screens below
  return im;
}

// A screen's heading along its top-left, right of its back button.
void Heading(GameObject& panel, const std::string& title, const std::string& back,
             MainMenuController& c) {
  // Passes only the back button. The screens that use this heading name their main button in a
  // DeclareFocus call of their own.
  ui::DeclareFocus(panel, nullptr,
                   &Round(panel, back, {0, 1}, {96, -176}, 120, kBlue, fa::kArrowLeft, c));
  // The label is centred on its position, so 190 is where its left edge falls and 350 is half its
  // width. The back button ends at 96 + 60 = 156, which leaves 34 units between them.
  Text& t = Label(panel, "Heading", {0, 1}, {190 + 350, -176}, {700, 110}, title, 84, kTitleFont,
                  Color::white(), TextAnchor::MiddleLeft);
  t.outlineWidth = 4;
  t.outlineColor = Color::hex(0x0c1424);
}

// The dark translucent card of the front screens' right column.
GameObject& Column(GameObject& panel, const std::string& name, float y, float height) {
  Image& im = ui::MakeImage(name, panel, kRight, {kColumnX, y}, {kColumnWidth, height},
                            Color::hex(kGlass, 0.80f), 44);
  im.borderWidth = 4;
  im.borderColor = Color(1, 1, 1, 0.14f);
  // The card itself takes presses, so one that lands between its buttons does not reach what lies
  // behind.
  im.raycastTarget = true;
  return im.gameObject();
}

// A price that buys: the button asks before it pays in its currency (1 coins, 2 gems).
Text& PriceRow(GameObject& parent, const std::string& name, Vec2 pos, char32_t icon, unsigned color,
               MainMenuController& c, const std::string& operation, int buyType) {
  Button& b =
      Op(parent, name, {0.5f, 0.5f}, pos, {300, 84}, buyType == 1 ? kGreen : kBlue, 0, {}, c);
  // Op has bound the button to a message with the object's name, here "Coins" or "Gems". That
  // binding is dropped and replaced by the real operation with the currency as its argument;
  // without the reset a press would send both.
  b.onClick = SceneEvent{};
  b.onClick.AddCall(c.gameObject(), operation, buyType);
  Icon& i = ui::MakeIcon("Icon", b.gameObject(), {0, 0.5f}, {52, 0}, 46, icon, Color::hex(color));
  i.outlineWidth = 2;
  i.outlineColor = Color(0, 0, 0, 0.4f);
  // The caller stores this text in the controller, which can then write the price; it reads 0
  // until that happens.
  return Label(b.gameObject(), "Value", {0, 0.5f}, {180, 0}, {190, 64}, "0", 44, kTitleFont,
               Color::white(), TextAnchor::MiddleLeft);
}

// ------------------------------------------------------------------ front screens

void BuildMain(MainMenuController& c, GameObject& canvas) {
  // Left active, unlike the rider and bike panels, so this is the front screen that shows when the
  // root does.
  GameObject& mm = ui::MakeFill("MMPanel", canvas);
  c.MMPanel = &mm;
  Text& logo = Label(mm, "Logo", kRight, {kColumnX, 250}, {kColumnWidth, 200}, "TRAILFLIP", 168,
                     kTitleFont, Color::hex(kGold));
  logo.outlineWidth = 8;
  logo.outlineColor = Color::hex(0x7a3d00);
  logo.shadowOffset = {0, -10};
  logo.shadowColor = Color(0, 0, 0, 0.4f);
  Label(mm, "Tagline", kRight, {kColumnX, 140}, {kColumnWidth, 60}, "RIDE  ·  FLIP  ·  FINISH", 42,
        kTextFont, Color(1, 1, 1, 0.92f))
      .shadowOffset = {0, -3};
  Button& play =
      Op(mm, "PlayButton", kRight, {kColumnX, -20}, {600, 180}, kGreen, fa::kPlay, "PLAY", c);
  ui::AddPulse(play.gameObject(), 0.04f, 0.8f);
  ui::DeclareFocus(mm, &play);
  Op(mm, "MainMenu_To_Vehicleselection", kRight, {kColumnX, -200}, {600, 120}, kBlue, fa::kBicycle,
     "BIKES", c);
  // The round buttons: settings, rate, more apps, share, quit. The daily reward's button is
  // made with its panel (BuildDailyRewardPanel).
  const float y = -360, step = 122;
  // Centres five buttons on the column: the first stands at -440 - 244 = -684 and the fifth at
  // -684 + 488 = -196. At 104 wide and 122 apart, neighbours have 18 units between them.
  const float x0 = kColumnX - step * 2.0f;
  Round(mm, "ShowSettings", kRight, {x0, y}, 104, 0x55657f, fa::kCog, c);
  Round(mm, "RateUsClicked", kRight, {x0 + step, y}, 104, kGold, fa::kStar, c);
  Round(mm, "MoreApps", kRight, {x0 + step * 2, y}, 104, kBlue, kThLarge, c);
  Round(mm, "ShareClicked", kRight, {x0 + step * 3, y}, 104, kGreen, fa::kShare, c);
  Round(mm, "Application_Quit", kRight, {x0 + step * 4, y}, 104, kRed, kPowerOff, c);
}

// Builds the rider screen hidden and hands the controller the widgets that change with the rider:
// badge, name, lock, prices and the three ownership states. The texts for the name and prices hold
// placeholders until the controller writes them.
void BuildRider(MainMenuController& c, GameObject& canvas) {
  GameObject& cs = Hidden(ui::MakeFill("CSPanel", canvas));
  c.CSPanel = &cs;
  Heading(cs, "RIDER", "BackToMM", c);
  GameObject& col = Column(cs, "RiderCard", 20, 720);
  Image& badge = ui::MakeImage("Current_Character_image", col, {0.5f, 1}, {0, -100}, {150, 150},
                               Color::hex(kOrange), 75);
  badge.borderWidth = 6;
  badge.borderColor = Color(1, 1, 1, 0.9f);
  ui::MakeIcon("Icon", badge.gameObject(), {0.5f, 0.5f}, {0, 0}, 80, fa::kUser);
  c.Current_Character_image = &badge;
  // The arrows here send operations of their own, distinct from the PreviousItem and NextItem of
  // the bike screen, so the controller can tell which list to step through.
  Round(col, "PreviousItemorCharacters", {0, 1}, {80, -110}, 96, kBlue, fa::kChevronLeft, c);
  Round(col, "NextItemForCharacters", {1, 1}, {-80, -110}, 96, kBlue, fa::kChevronRight, c);
  Text& name = Label(col, "Current_Character_name", {0.5f, 1}, {0, -228}, {680, 90}, "", 72,
                     kTitleFont, Color::white());
  name.outlineWidth = 3;
  name.outlineColor = Color::hex(0x0c1424);
  c.Current_Character_name = &name;
  // Owned and equipped, owned, or for sale: one of the three shows.
  GameObject& equipped =
      ui::MakeRect("Character_selected_button", col, {0.5f, 1}, {0, -320}, {420, 80});
  Pill(equipped, "Mark", {0.5f, 0.5f}, {0, 0}, {420, 80}).color = Color::hex(kGreen, 0.9f);
  ui::MakeIcon("Icon", equipped, {0, 0.5f}, {60, 0}, 40, fa::kCheck);
  Label(equipped, "Label", {0.5f, 0.5f}, {24, 0}, {300, 60}, "YOUR RIDER", 40, kTitleFont);
  c.Character_selected_button = &equipped;
  // Hidden at the start, as is the buy row below. Both occupy the place of the equipped mark, so
  // only the mark shows until a state is chosen.
  GameObject& select = Hidden(Op(col, "equipCharacterItembuttonclicked", {0.5f, 1}, {0, -320},
                                 {420, 84}, kOrange, fa::kCheck, "RIDE THIS ONE", c)
                                  .gameObject());
  c.character_selectimage = &select;
  GameObject& buy =
      Hidden(ui::MakeRect("character_BuyInfoPanel", col, {0.5f, 1}, {0, -320}, {680, 90}));
  // The last argument, 1 for coins or 2 for gems, goes out with the confirmation message and also
  // picks the button's colour in PriceRow.
  c.Character_CoinsToBuy =
      &PriceRow(buy, "Coins", {-170, 0}, fa::kMoney, kGold, c, "ShowBuyConfirmationCharacter", 1);
  c.Character_GemsTOBuy = &PriceRow(buy, "Gems", {170, 0}, fa::kDiamond, 0x6fd3ff, c,
                                    "ShowBuyConfirmationCharacter", 2);
  c.character_BuyInfoPanel = &buy;
  Icon& lock = ui::MakeIcon("character_lockimage", col, {0.5f, 1}, {100, -80}, 60, fa::kLock,
                            Color::hex(kGold));
  lock.gameObject().SetActive(false);
  c.character_lockimage = &lock.gameObject();
  ui::DeclareFocus(cs, &Op(col, "CharacterSelection_To_Vehicleselection", {0.5f, 0}, {0, 180},
                           {560, 130}, kGreen, fa::kArrowRight, "NEXT: BIKE", c));
  Op(col, "CharacterSelection_To_LevelSelection", {0.5f, 0}, {0, 60}, {560, 100}, kBlue, fa::kFlag,
     "CAREER LEVELS", c);
}

// Builds the bike screen on the same plan as the rider's, with four stat bars and the widgets of
// the first-bike offer added. The offer's own widgets start hidden, and what has to give way to
// them is collected in hideObjects.
void BuildBike(MainMenuController& c, GameObject& canvas) {
  GameObject& vs = Hidden(ui::MakeFill("VSPanel", canvas));
  c.VSPanel = &vs;
  // Heading is not used here because it keeps its back button to itself, while this screen needs
  // the reference further down for the focus and for hideObjects.
  Button& back = Round(vs, "VehicleSelection_To_CharacetrSelection", {0, 1}, {96, -176}, 120, kBlue,
                       fa::kArrowLeft, c);
  Text& heading = Label(vs, "Heading", {0, 1}, {540, -176}, {700, 110}, "BIKE", 84, kTitleFont,
                        Color::white(), TextAnchor::MiddleLeft);
  heading.outlineWidth = 4;
  heading.outlineColor = Color::hex(0x0c1424);
  GameObject& col = Column(vs, "BikeCard", 20, 720);
  Text& name = Label(col, "vehicleNameText", {0.5f, 1}, {0, -62}, {680, 90}, "", 66, kTitleFont);
  name.outlineWidth = 3;
  name.outlineColor = Color::hex(0x0c1424);
  c.vehicleNameText = &name;
  Icon& lock = ui::MakeIcon("lockimage", col, {0.5f, 1}, {0, 8}, 56, fa::kLock, Color::hex(kGold));
  lock.gameObject().SetActive(false);
  c.lockimage = &lock.gameObject();
  Round(col, "PreviousItem", {0, 1}, {60, -62}, 90, kBlue, fa::kChevronLeft, c);
  Round(col, "NextItem", {1, 1}, {-60, -62}, 90, kBlue, fa::kChevronRight, c);
  for (int k = 0; k < 4; ++k) {
    // Rows are 64 high and touch each other: their centres run from -145 down to -337. The last
    // one ends at -369, just above the buy row, whose top edge is at -375, so a fifth row would
    // not fit.
    const float y = -145.0f - k * 64.0f;
    GameObject& row =
        ui::MakeRect("Stat " + std::to_string(k + 1), col, {0.5f, 1}, {0, y}, {680, 64});
    Text& label = Label(row, "stat_name", {0, 0.5f}, {120, 0}, {230, 56}, "", 34, kTextFont,
                        Color(1, 1, 1, 0.85f), TextAnchor::MiddleLeft);
    Image& track =
        ui::MakeImage("Track", row, {1, 0.5f}, {-215, 0}, {420, 30}, Color(1, 1, 1, 0.14f), 15);
    track.raycastTarget = false;
    Image& fill = ui::MakeImage("stat_value", track.gameObject(), {0.5f, 0.5f}, {0, 0}, {420, 30},
                                Color::hex(k % 2 ? kGold : kOrange), 15);
    fill.gradient = Image::Gradient::Horizontal;
    fill.gradientColor = Color::hex(kGreen);
    fill.fillMethod = Image::FillMethod::Horizontal;
    // Starts empty. The visible length follows fillAmount from 0 to 1, so a stat has to be scaled
    // to that range before it is written here.
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    // Label and bar are stored as a pair in row order, so entry 0 belongs to "Stat 1" and entry 3
    // to "Stat 4".
    c.vehiclestats.push_back({&label, &fill});
  }
  GameObject& equipped =
      ui::MakeRect("Vehicle_selected_button", col, {0.5f, 1}, {0, -420}, {420, 80});
  Pill(equipped, "Mark", {0.5f, 0.5f}, {0, 0}, {420, 80}).color = Color::hex(kGreen, 0.9f);
  ui::MakeIcon("Icon", equipped, {0, 0.5f}, {60, 0}, 40, fa::kCheck);
  Label(equipped, "Label", {0.5f, 0.5f}, {24, 0}, {300, 60}, "YOUR BIKE", 40, kTitleFont);
  c.Vehicle_selected_button = &equipped;
  // Same arrangement as on the rider screen: this button and the buy row start hidden in the place
  // of the equipped mark, and the controller gets all three.
  GameObject& select = Hidden(Op(col, "EquipVehicleItemButtonClicked", {0.5f, 1}, {0, -420},
                                 {420, 84}, kOrange, fa::kCheck, "RIDE THIS ONE", c)
                                  .gameObject());
  c.selectimage = &select;
  GameObject& buy = Hidden(ui::MakeRect("BuyInfoPanel", col, {0.5f, 1}, {0, -420}, {680, 90}));
  c.Vehicle_CoinsToBuy =
      &PriceRow(buy, "Coins", {-170, 0}, fa::kMoney, kGold, c, "ShowBuyConfirmationVehicle", 1);
  c.Vehicle_GemsTOBuy =
      &PriceRow(buy, "Gems", {170, 0}, fa::kDiamond, 0x6fd3ff, c, "ShowBuyConfirmationVehicle", 2);
  c.BuyInfoPanel = &buy;
  Button& next = Op(col, "VehicleSelection_To_ModesSelection", {0.5f, 0}, {0, 180}, {560, 130},
                    kGreen, fa::kArrowRight, "NEXT: MODE", c);
  Button& levels = Op(col, "VehicleSelection_To_LevelSelection", {0.5f, 0}, {0, 60}, {560, 100},
                      kBlue, fa::kFlag, "CAREER LEVELS", c);
  // The offer's own way out stands where the levels button was: it turns the offer down.
  Button& noThanks = Op(col, "FirstBikeNoThanks", {0.5f, 0}, {0, 60}, {560, 100}, 0x55657f,
                        fa::kTimes, "NO THANKS", c);
  // Has the same position and size as the levels button, so the two must not show together. That
  // is why the levels button is put into hideObjects below.
  noThanks.gameObject().SetActive(false);
  c.firstBikeNoThanks = &noThanks.gameObject();
  // Names the main button and the way back in one call, doing what Heading and a second call do
  // for the other screens.
  ui::DeclareFocus(vs, &next, &back);
  (void)levels;
  // The first-bike offer points at the price of the bike after the equipped one.
  Icon& hand =
      ui::MakeIcon("handTutorial", col, {0, 1}, {-60, -420}, 90, kHandPointer, Color::hex(kGold));
  hand.outlineWidth = 4;
  hand.outlineColor = Color::hex(0x7a3d00);
  // Moves the hand 30 units sideways and back, half a second each way. With playOnEnable the
  // motion starts when the object is switched on, so showing the hand is enough.
  auto& nudge = hand.gameObject().AddComponent<TweenPosition>();
  nudge.from = Vec3(0.0f);
  nudge.to = Vec3(30.0f, 0.0f, 0.0f);
  nudge.duration = 0.5f;
  nudge.style = Tween::Style::PingPong;
  nudge.playOnEnable = true;
  hand.gameObject().SetActive(false);
  c.handTutorial = &hand.gameObject();
  // Out of the offer's way: the screen's way back.
  c.hideObjects.push_back(&back.gameObject());
  // The levels button leaves together with the back button, and "NO THANKS" takes its place.
  // Whatever is added to this list goes out of sight with them during the offer.
  c.hideObjects.push_back(&levels.gameObject());
}

// ------------------------------------------------------------------ mode and level screens

struct SetLook {
  // Caption on the mode card; with " LEVELS" appended it is also the heading of the set's level
  // screen.
  const char* title;
  // Short text under the caption. The challenge and trials level screens repeat it above their
  // strip, while the career screen shows map titles there.
  const char* line;
  // Colour of the mode card and of the set's level buttons; at 16 percent opacity it also tints
  // the band behind the strip.
  unsigned color;
  // Drawn twice on the mode card, once in the open picture and once, fainter, in the closed one.
  char32_t icon;
};
// Indexed by set number: 0 career, 1 challenge, 2 trials. The same number picks the record list in
// LevelCount and goes out with SelectModeButton, so reordering the entries means changing those as
// well.
constexpr SetLook kSets[3] = {
    {"CAREER", "Ride the trails level by level", kGreen, fa::kFlagCheckered},
    {"CHALLENGE", "Beat the clock, land the flips", kOrange, fa::kClock},
    {"TRIALS", "The hardest runs of all", 0x8a4fd8, kUsers},
};

// The records the screens are laid out for (the scene's economy may not be awake yet).
const GameEconomy* gEconomy = nullptr;

// Number of levels recorded for a set. It reads 0 while no economy is bound, and any set other
// than 0 and 1 is counted from the third list.
int LevelCount(int set) {
  if (!gEconomy) return 0;
  const GameEconomy& e = *gEconomy;
  return static_cast<int>(set == 0   ? e.level_details.size()
                          : set == 1 ? e.level_detailsChallange.size()
                                     : e.level_detailsMultiplayer.size());
}

// Builds one card per set and stores the cards and lock badges of the second and third sets in the
// controller. The level counts are written into the labels once, from the economy bound at that
// moment.
void BuildModes(MainMenuController& c, GameObject& canvas) {
  GameObject& modes = Hidden(ui::MakeFill("ModesPanel", canvas));
  c.ModesPanel = &modes;
  Backdrop(modes, 0x0d1b33, 0x2b5fa8);
  Heading(modes, "CHOOSE A MODE", "ModeSelection_To_Vehicleselection", c);
  for (int set = 0; set < 3; ++set) {
    const SetLook& look = kSets[set];
    // Cards stand at -590, 0 and 590. With a width of 540 that leaves 50 units between them.
    const float x = (set - 1) * 590.0f;
    Button& b = ui::MakeButton("SelectModeButton " + std::to_string(set), modes, {0.5f, 0.5f},
                               {x, -40}, {540, 620}, Color::hex(look.color));
    b.playClickSound = false;
    b.onClick.AddCall(c.gameObject(), "SelectModeButton", set);
    // The career card gets the focus, being the one set that is built without a lock.
    if (set == 0) ui::DeclareFocus(modes, &b);
    GameObject& g = b.gameObject();
    // First child: the picture of the open set; second: of the closed set.
    Image& open = ui::MakeImage("OpenPicture", g, {0.5f, 0.5f}, {0, 70}, {300, 300},
                                Color(1, 1, 1, 0.18f), 150);
    open.raycastTarget = false;
    ui::MakeIcon("Icon", open.gameObject(), {0.5f, 0.5f}, {0, 0}, 170, look.icon);
    Image& closed = ui::MakeImage("ClosedPicture", g, {0.5f, 0.5f}, {0, 70}, {300, 300},
                                  Color(0, 0, 0, 0.35f), 150);
    closed.raycastTarget = false;
    ui::MakeIcon("Icon", closed.gameObject(), {0.5f, 0.5f}, {0, 0}, 170, look.icon,
                 Color(1, 1, 1, 0.35f));
    // Career begins with its open picture and the other two with the closed one; this is the state
    // before the controller applies the player's progress.
    const bool startsOpen = set == 0;
    open.setEnabled(startsOpen);
    closed.setEnabled(!startsOpen);
    Text& title = Label(g, "Title", {0.5f, 0}, {0, 190}, {500, 100}, look.title, 78, kTitleFont);
    title.outlineWidth = 4;
    title.outlineColor = Color(0, 0, 0, 0.35f);
    Label(g, "Line", {0.5f, 0}, {0, 120}, {480, 50}, look.line, 32, kTextFont,
          Color(1, 1, 1, 0.9f));
    Label(g, "Levels", {0.5f, 0}, {0, 60}, {480, 46}, std::to_string(LevelCount(set)) + " LEVELS",
          34, kTitleFont, Color(1, 1, 1, 0.75f));
    // Only the second and third sets get a badge. It is left visible, so a set looks locked until
    // the controller hides the badge.
    if (set > 0) {
      Image& lockBadge =
          ui::MakeImage(set == 1 ? "chalangeModeLockImage" : "multiplayerModeLockImage", g,
                        {0.5f, 0.5f}, {0, 70}, {150, 150}, Color::hex(kNight, 0.85f), 75);
      lockBadge.raycastTarget = false;
      ui::MakeIcon("Icon", lockBadge.gameObject(), {0.5f, 0.5f}, {0, 0}, 84, fa::kLock,
                   Color::hex(kGold));
      // The numbers in these lines are fixed text and are not read from the economy, so a change
      // to the unlock conditions has to be repeated here.
      Label(lockBadge.gameObject(), "Needs", {0.5f, 0}, {0, -50}, {480, 44},
            set == 1 ? "OPEN 30 CAREER LEVELS" : "OPEN 15 CHALLENGES", 30, kTitleFont,
            Color::hex(kGold));
      if (set == 1) {
        c.chalangeModeLockImage = &lockBadge.gameObject();
        c.selectChallangeButton = &g;
      } else {
        c.multiplayerModeLockImage = &lockBadge.gameObject();
        c.selectMultiplayerButton = &g;
      }
    }
  }
}

// One star row: three dim slots, and the gold stars the level's best result shows.
GameObject& StarRow() {
  // Created without a parent, because the row is made by the template's function and not for one
  // particular button. Its placement is relative to the bottom centre of whatever it is put under.
  GameObject& row = GameObject::Create("Stars");
  row.AddComponent<RectTransform>().place({0.5f, 0}, {0, 34}, {150, 44});
  LevelsStars& s = row.AddComponent<LevelsStars>();
  for (int k = 0; k < 3; ++k) {
    // Gives x offsets of -48, 0 and 48, with the middle star 6 units higher so that the row forms
    // a slight arc.
    const Vec2 at{(k - 1) * 48.0f, k == 1 ? 6.0f : 0.0f};
    Icon& slot = ui::MakeIcon("Slot " + std::to_string(k + 1), row, {0.5f, 0.5f}, at, 42, fa::kStar,
                              Color(0, 0, 0, 0.28f));
    (void)slot;
    // Lies exactly over its slot and is made after it, so a lit star covers the dim one and a
    // hidden star lets it show.
    Icon& star = ui::MakeIcon("Star " + std::to_string(k + 1), row, {0.5f, 0.5f}, at, 42, fa::kStar,
                              Color::hex(kGold));
    star.outlineWidth = 2;
    star.outlineColor = Color::hex(0x9a6a00);
    star.gameObject().SetActive(false);
    // Stored from left to right, so switching on the first two entries shows a result of two
    // stars.
    s.stars.emplace_back(&star.gameObject());
  }
  return row;
}

// A horizontal scroller of level buttons in two rows, filling the screen's width.
ScrollRect& LevelStrip(MainMenuController& c, GameObject& panel, int set,
                       std::vector<Ref<GameObject>>& buttons) {
  GameObject& view = ui::MakeRect("Scroller", panel, {0.5f, 0.5f}, {0, -80}, {100, 560});
  // Replaces the placement given above: the view spans the panel's width less 80 units at each
  // side, and reaches from 360 below the middle to 200 above it. That makes 560, the height of the
  // content, so the strip only needs to scroll sideways.
  view.GetComponent<RectTransform>()->stretch({0, 0.5f}, {1, 0.5f}, {80, -360}, {-80, 200});
  Image& hit = view.AddComponent<Image>();
  // Fully transparent, but it gives the view a surface to be hit, so a drag can also begin in the
  // gaps between the buttons.
  hit.color = Color(0, 0, 0, 0);
  view.AddComponent<RectMask>();
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  const int n = LevelCount(set);
  // Half the level count, rounded up: 7 levels need (7 + 1) / 2 = 4 columns. The minimum of 1
  // gives a set without levels a content area of ordinary size.
  const int columns = std::max(1, (n + 1) / 2);
  const float cell = 250.0f;
  GameObject& content = ui::MakeRect("Content", view, {0, 0.5f}, {0, 0}, {100, 560});
  // Four columns make 4 * 250 + 60 = 1060 units, the 60 being a margin of 30 at each end. The last
  // argument puts the pivot on the left edge, so a longer strip grows to the right and level 1
  // stays at the start.
  content.GetComponent<RectTransform>()->place({0, 0.5f}, {0, 0}, {columns * cell + 60.0f, 560},
                                               {0, 0.5f});
  scroll.content = content.GetComponent<RectTransform>();
  for (int level = 1; level <= n; ++level) {
    // Fills each column from top to bottom before moving right. Level 5 gets column 2 and row 0,
    // so its centre is at 30 + 125 + 500 = 655 in the upper row; level 6 sits right below it.
    const int col = (level - 1) / 2, row = (level - 1) % 2;
    Button& b = ui::MakeButton("Level " + std::to_string(level), content, {0, 0.5f},
                               {30 + cell * 0.5f + col * cell, row == 0 ? 130.0f : -130.0f},
                               {220, 220}, Color::hex(kSets[set].color));
    b.playClickSound = false;
    b.setInteractable(false);  // the menu opens the unlocked ones at start
    // The message carries the level counted from 1, whereas the button's place in the list counts
    // from 0: level 5 is entry 4.
    b.onClick.AddCall(c.gameObject(), "StartMission_FromLevelSelection", level);
    // A set without levels never gets here, and its screen then has only the back button declared
    // by Heading.
    if (level == 1) ui::DeclareFocus(panel, &b);
    GameObject& g = b.gameObject();
    Text& number = Label(g, "Number", {0.5f, 0.5f}, {0, 26}, {200, 120}, std::to_string(level), 96,
                         kTitleFont);
    number.outlineWidth = 4;
    number.outlineColor = Color(0, 0, 0, 0.35f);
    // The number starts hidden and the lock visible, in keeping with the button not being
    // interactable yet. Opening a level means changing all three.
    number.gameObject().SetActive(false);
    ui::MakeIcon("Lock", g, {0.5f, 0.5f}, {0, 26}, 84, fa::kLock, Color(1, 1, 1, 0.85f));
    buttons.emplace_back(&g);
  }
  return scroll;
}

// The frame shared by the three level screens: a hidden panel with backdrop, tinted band and
// heading. The backdrop has to remain the first child, because BuildCareerLevels inserts its map
// pages at sibling index 1, directly above it.
GameObject& LevelScreen(MainMenuController& c, GameObject& canvas, const char* name, int set) {
  GameObject& panel = Hidden(ui::MakeFill(name, canvas));
  const SetLook& look = kSets[set];
  const Color base = Color::hex(look.color);
  Image& bg = Backdrop(panel, kNight, 0x23406e);
  (void)bg;
  Image& band = ui::MakeImage("Band", panel, {0.5f, 0.5f}, {0, -80}, {100, 600},
                              Color(base.r, base.g, base.b, 0.16f));
  // Reaches from 380 below the middle to 220 above it, so the band shows 20 units beyond the strip
  // at top and bottom, and it runs the full width of the screen.
  band.GetComponent<RectTransform>()->stretch({0, 0.5f}, {1, 0.5f}, {0, -380}, {0, 220});
  band.raycastTarget = false;
  Heading(panel, std::string(look.title) + " LEVELS", "LevelSelection_To_Modeselection", c);
  return panel;
}

// Career is the one set with map pages. Its strip is a single scroller over all the levels, while
// the pages behind it are switched by the two arrows, under a short fade.
void BuildCareerLevels(MainMenuController& c, GameObject& canvas) {
  GameObject& ls = LevelScreen(c, canvas, "LSPanel", 0);
  c.LSPanel = &ls;
  // Map pages: themed backdrops the level strip rides over; the third is still to come.
  struct Page {
    const char* title;
    unsigned bottom, top;
  };
  const Page pages[3] = {{"MAP 1 · GREEN HILLS", 0x173d2a, 0x3f8f5a},
                         {"MAP 2 · RED CANYON", 0x3d1d14, 0xb0572e},
                         {"MAP 3", 0x1d1d2b, 0x4a4a66}};
  GameObject& mapsRoot = ui::MakeFill("maps", ls);
  mapsRoot.transform().SetSiblingIndex(1);  // over the backdrop, under the strip
  for (int p = 0; p < 3; ++p) {
    GameObject& page = ui::MakeFill("Map " + std::to_string(p + 1), mapsRoot);
    Image& im = page.AddComponent<Image>();
    im.gradient = Image::Gradient::Vertical;
    im.color = Color::hex(pages[p].bottom);
    im.gradientColor = Color::hex(pages[p].top);
    im.raycastTarget = false;
    Label(page, "Title", {0.5f, 1}, {0, -300}, {900, 70}, pages[p].title, 52, kTitleFont,
          Color(1, 1, 1, 0.9f));
    // Only the first page starts active. Pages are stored in order, so "Map 1" is entry 0.
    page.SetActive(p == 0);
    c.maps.emplace_back(&page);
  }
  Round(ls, "PreviousMap", {0.5f, 1}, {-520, -300}, 96, kBlue, fa::kChevronLeft, c);
  Round(ls, "NextMap", {0.5f, 1}, {520, -300}, 96, kBlue, fa::kChevronRight, c);
  // LevelStrip does two things here: it fills c.levels with the buttons and returns the scroller
  // that is stored.
  c.LevelScrollBar = &LevelStrip(c, ls, 0, c.levels);
  // The pages' own fade, over the page and the strip.
  GameObject& fade = ui::MakeFill("fadePanelMaps", ls);
  Image& fi = fade.AddComponent<Image>();
  fi.color = Color::hex(kNight);
  fi.raycastTarget = false;  // the arrows ignore presses while a page changes
  fade.AddComponent<CanvasGroup>();
  // Opening the fade takes it from clear to the night colour in 0.45 seconds, and closing it
  // brings the page back.
  auto& alpha = fade.AddComponent<TweenAlpha>();
  alpha.from = 0.0f;
  alpha.to = 1.0f;
  alpha.duration = 0.45f;
  PanelAnimation& anim = fade.AddComponent<PanelAnimation>();
  anim.deactivateWhenClosed = true;  // active (and clear) until its first page change
  c.fadePanelMaps = &anim;
  // The way to the mission screen and back to the bike, along the top right.
  Op(ls, "SelectMissionButtonClicked", {1, 1}, {-250, -176}, {380, 110}, kOrange, fa::kTrophy,
     "MISSION", c);
  Round(ls, "LevelSelection_To_Vehicleselection", {1, 1}, {-530, -176}, 110, kBlue, fa::kBicycle,
        c);
  // Created after the strip and the fade, so the dialog draws over both.
  GameObject& soon = Hidden(Dim(ls, "comingSoonMapsPanel", 0.55f));
  GameObject& card = Card(soon, "Card", {0, 0}, {900, 520}, "COMING SOON", kBlue);
  Label(card, "Line", {0.5f, 0.5f}, {0, 30}, {760, 140},
        "More maps are on their way.\nFinish these levels first!", 44, kTextFont, Color::hex(kInk))
      .wrap = true;
  // OK is passed where Heading passes its arrow, as the way back, so confirming the notice and
  // leaving it are the same action.
  ui::DeclareFocus(card, nullptr,
                   &Op(card, "CloseComingSoonMaps", {0.5f, 0}, {0, 100}, {320, 120}, kGreen,
                       fa::kCheck, "OK", c));
  c.comingSoonMapsPanel = &soon;
}

// The challenge and trials screens have no map pages, just a line of text and the strip. The set
// number given to LevelScreen and to LevelStrip has to agree, or the title and tint would belong
// to another set than the levels.
void BuildSetLevels(MainMenuController& c, GameObject& canvas) {
  GameObject& ch = LevelScreen(c, canvas, "LSPanelChallangeMode", 1);
  c.LSPanelChallangeMode = &ch;
  Label(ch, "Line", {0.5f, 1}, {0, -300}, {1100, 60}, kSets[1].line, 44, kTitleFont,
        Color(1, 1, 1, 0.9f));
  c.LevelScrollBarForChallange = &LevelStrip(c, ch, 1, c.levelsChallangeMode);
  GameObject& mp = LevelScreen(c, canvas, "LSPanelMultiPlayereMode", 2);
  c.LSPanelMultiPlayereMode = &mp;
  Label(mp, "Line", {0.5f, 1}, {0, -300}, {1100, 60}, kSets[2].line, 44, kTitleFont,
        Color(1, 1, 1, 0.9f));
  c.LevelScrollBarForMultiplayer = &LevelStrip(c, mp, 2, c.levelsMultiplayerMode);
  // The template is given a function that builds a row, not a finished row. One template serves
  // the level buttons of all three sets.
  c.starRowTemplate = Template("Stars", []() -> GameObject& { return StarRow(); });
}

// Builds the mission card with empty title, info and progress texts; they are stored in the
// controller, which has to fill them for the next ride.
void BuildMission(MainMenuController& c, GameObject& canvas) {
  GameObject& mis = Hidden(ui::MakeFill("MiSPanel", canvas));
  c.MiSPanel = &mis;
  Backdrop(mis, 0x173d2a, 0x3f8f5a);
  Heading(mis, "MISSION", "SelectMissionBackButtonClicked", c);
  GameObject& card = Card(mis, "Card", {0, -50}, {1100, 760}, "NEXT RIDE", kOrange);
  Text& title = Label(card, "missionTitleText", {0.5f, 1}, {0, -140}, {900, 100}, "", 86,
                      kTitleFont, Color::hex(kInk));
  c.missionTitleText = &title;
  Text& info = Label(card, "missionInfoText", {0.5f, 0.5f}, {0, 10}, {860, 230}, "", 46, kTextFont,
                     Color::hex(kInk));
  info.lineSpacing = 1.2f;
  c.missionInfoText = &info;
  Text& progress = Label(card, "missionProgressText", {0.5f, 0}, {0, 210}, {900, 50}, "", 34,
                         kTextFont, Color::hex(kMuted));
  c.missionProgressText = &progress;
  // Sends no level number, unlike the buttons of the strips, so the controller has to know by
  // itself which level the card describes.
  ui::DeclareFocus(mis, &Op(card, "StartMission", {0.5f, 0}, {0, 100}, {440, 130}, kGreen,
                            fa::kPlay, "RIDE", c));
}

}  // namespace

// The three panels fill the same area and lie on top of each other, with only the main one active
// after the build. Going from screen to screen is a matter of switching the panels.
void BuildFrontScreens(MainMenuController& c, GameObject& canvas) {
  BuildMain(c, canvas);
  BuildRider(c, canvas);
  BuildBike(c, canvas);
}

void BuildLevelScreens(MainMenuController& c, GameObject& canvas, const GameEconomy& economy) {
  // Bound for the length of this call only: BuildModes and LevelStrip read it through LevelCount.
  // Clearing it at the end leaves no pointer to the caller's records behind. The counts are taken
  // now, so a level recorded later gets no button.
  gEconomy = &economy;
  BuildModes(c, canvas);
  BuildCareerLevels(c, canvas);
  BuildSetLevels(c, canvas);
  BuildMission(c, canvas);
  gEconomy = nullptr;
}

void BuildStatusBar(MainMenuController& c, GameObject& canvas) {
  GameObject& bar = ui::MakeRect("statusBar", canvas, {0.5f, 1}, {0, -64}, {100, 110});
  // Takes the place of the first placement: the bar spans the full width, from 10 to 118 units
  // below the top edge.
  bar.GetComponent<RectTransform>()->stretch({0, 1}, {1, 1}, {0, -118}, {0, -10});
  c.statusBar = &bar;
  // Makes one pill with icon, amount and plus button, and returns the amount's text for the
  // controller's list. Positions count from the bar's right edge: gems at -200 and coins at -560
  // are 330 wide, which leaves 30 units between them.
  auto currency = [&](const char* name, float x, char32_t icon, unsigned color) -> Text& {
    Image& pill = Pill(bar, name, {1, 0.5f}, {x, 0}, {330, 92});
    GameObject& p = pill.gameObject();
    Icon& i = ui::MakeIcon("Icon", p, {0, 0.5f}, {50, 0}, 50, icon, Color::hex(color));
    i.outlineWidth = 2;
    i.outlineColor = Color(0, 0, 0, 0.45f);
    Text& value = Label(p, "Value", {0, 0.5f}, {170, 0}, {160, 70}, "0", 50, kTitleFont,
                        Color::white(), TextAnchor::MiddleLeft);
    // The plus buttons of both currencies send the same operation, so either one opens the same
    // market panel.
    Round(p, "OpenMarketPanel", {1, 0.5f}, {-46, 0}, 72, kGreen, kPlus, c);
    return value;
  };
  c.softCurrencyText.emplace_back(&currency("Coins", -560, fa::kMoney, kGold));
  c.hardCurrencyText.emplace_back(&currency("Gems", -200, fa::kDiamond, 0x6fd3ff));
  Image& energy = Pill(bar, "Energy", {1, 0.5f}, {-960, 0}, {420, 92});
  GameObject& e = energy.gameObject();
  Icon& bolt = ui::MakeIcon("Icon", e, {0, 0.5f}, {48, 0}, 52, fa::kBolt, Color::hex(kGold));
  bolt.outlineWidth = 2;
  bolt.outlineColor = Color::hex(0x7a4d00);
  Image& track =
      ui::MakeImage("Meter", e, {0, 0.5f}, {190, 10}, {200, 30}, Color(1, 1, 1, 0.16f), 15);
  track.raycastTarget = false;
  Image& fill = ui::MakeImage("energybarFill", track.gameObject(), {0.5f, 0.5f}, {0, 0}, {200, 30},
                              Color::hex(kGold), 15);
  fill.gradient = Image::Gradient::Horizontal;
  fill.gradientColor = Color::hex(kGreen);
  fill.fillMethod = Image::FillMethod::Horizontal;
  fill.raycastTarget = false;
  c.energybarFill = &fill;
  Text& countdown = Label(e, "energyRefillTimeLeftText", {0, 0.5f}, {190, -26}, {200, 30}, "", 26,
                          kTextFont, Color(1, 1, 1, 0.85f));
  c.energyRefillTimeLeftText = &countdown;
  // Energy has a panel of its own, so this plus sends a different operation from those of the two
  // currencies.
  Round(e, "OpenEnergyPanel", {1, 0.5f}, {-46, 0}, 72, kGreen, kPlus, c);

  // The market entry of the rider screen, left of the status bar's pills.
  Button& market = Op(canvas, "OpenMarketPanel", {1, 1}, {-1380, -64}, {300, 92}, kOrange,
                      fa::kShoppingCart, "MARKET", c);
  market.gameObject().SetActive(false);
  c.marketButton = &market.gameObject();
}

// Makes two hidden dialogs, one for locked modes and one for general messages. Their texts are
// empty and kept in the controller, which has to write a message before showing one; wrapping lets
// a longer message run over several lines.
void BuildMenuNotices(MainMenuController& c, GameObject& canvas) {
  GameObject& warn = Hidden(Dim(canvas, "unlockModeWarning"));
  // The warning colour is asked for while the dialog is built, here and for the icon, so a later
  // change of it does not reach this card.
  GameObject& card = Card(warn, "Card", {0, 0}, {1000, 560}, "LOCKED", badCue());
  ui::MakeIcon("Icon", card, {0.5f, 1}, {0, -150}, 80, fa::kLock, Color::hex(badCue()));
  Text& text = Label(card, "unlockModeText", {0.5f, 0.5f}, {0, -10}, {860, 150}, "", 44, kTextFont,
                     Color::hex(kInk));
  text.wrap = true;
  c.unlockModeText = &text;
  ui::DeclareFocus(card, nullptr,
                   &Op(card, "CloseUnlockModeWarning", {0.5f, 0}, {0, 100}, {320, 120}, kGreen,
                       fa::kCheck, "OK", c));
  c.unlockModeWarning = &warn;

  GameObject& notice = Hidden(Dim(canvas, "menuNotice"));
  GameObject& ncard = Card(notice, "Card", {0, 0}, {1100, 520}, "TRAILFLIP", kBlue);
  Text& ntext = Label(ncard, "menuNoticeText", {0.5f, 0.5f}, {0, 20}, {960, 200}, "", 42, kTextFont,
                      Color::hex(kInk));
  ntext.wrap = true;
  c.menuNoticeText = &ntext;
  ui::DeclareFocus(
      ncard, nullptr,
      &Op(ncard, "CloseMenuNotice", {0.5f, 0}, {0, 100}, {320, 120}, kGreen, fa::kCheck, "OK", c));
  c.menuNotice = &notice;
  // The market and the shop's dialogs: BuildShopScreens.
}

// Builds the two covers of the menu: the loading screen, hidden until it is needed, and the fade,
// which is up from the start.
void BuildLoadingAndFade(MainMenuController& c, GameObject& canvas) {
  GameObject& loading = Hidden(ui::MakeFill("loading", canvas));
  Backdrop(loading, 0x0b1220, 0x1d3a66);
  Text& title = Label(loading, "Title", {0.5f, 0.5f}, {0, 120}, {1200, 180}, "LOADING", 150,
                      kTitleFont, Color::hex(kGold));
  title.outlineWidth = 6;
  title.outlineColor = Color::hex(0x7a3d00);
  Icon& spin = ui::MakeIcon("Spinner", loading, {0.5f, 0.5f}, {0, -60}, 110, kSpinner);
  auto& turn = spin.gameObject().AddComponent<TweenRotation>();
  turn.from = Vec3(0.0f);
  // A full turn in 1.2 seconds. The end angle looks the same as the start, and the linear ease
  // keeps the speed even, so the loop shows no jump or pause.
  turn.to = Vec3(0.0f, 0.0f, -360.0f);
  turn.duration = 1.2f;
  turn.ease = Ease::Linear;
  turn.style = Tween::Style::Loop;
  turn.playOnEnable = true;
  GameObject& hints = ui::MakeRect("hints", loading, {0.5f, 0}, {0, 170}, {1400, 120});
  Pill(hints, "Back", {0.5f, 0.5f}, {0, 0}, {1400, 120});
  ui::MakeIcon("Icon", hints, {0, 0.5f}, {70, 0}, 50, fa::kInfo, Color::hex(kGold));
  Label(hints, "Tip", {0.5f, 0.5f}, {30, 0}, {1240, 100}, "", 40, kTextFont).wrap = true;
  c.loading = &loading;

  // Covers the screen when the scene starts; the menu uncovers it.
  GameObject& fade = ui::MakeFill("FadePanel", canvas);
  Image& im = fade.AddComponent<Image>();
  im.color = Color::hex(0x05080f);
  // Takes the presses while the cover is up, so nothing can be pressed through it.
  im.raycastTarget = true;
  fade.AddComponent<CanvasGroup>();
  auto& alpha = fade.AddComponent<TweenAlpha>();
  alpha.from = 0.0f;
  alpha.to = 1.0f;
  // Nine tenths of the controller's delay, so the tween ends shortly before the delay does: a
  // delay of 1 second gives 0.9. The value is read once here, and a later change of the delay does
  // not alter the tween.
  alpha.duration = c.fadePanelAnimationDelay * 0.9f;
  alpha.ease = Ease::InOutQuad;
  PanelAnimation& anim = fade.AddComponent<PanelAnimation>();
  // Open means covered, since alpha 1 is the end the tween opens to. The scene therefore starts
  // dark, closing reveals the menu, and deactivating the object afterwards stops it from taking
  // presses.
  anim.startOpen = true;
  anim.deactivateWhenClosed = true;
  c.FadePanel = &anim;
}

}  // namespace tf::menubuild
