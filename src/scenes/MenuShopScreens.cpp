// The shop's overlays: the market card with its four tab pages, the buy questions and the
// notices a purchase can end in. Each control is bound to the controller operation it names.
#include "scenes/MenuShopScreens.h"

#include <string>

#include "data/GameEconomy.h"
#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MenuOp.h"
#include "services/GameplayUiKit.h"

namespace tf {

using namespace hudstyle;
using namespace hudkit;

namespace {

// Builds the market, two buy questions, the energy panel and the purchase notices under one root,
// each starting hidden. BuildShopScreens drives the small helpers, then stores links to the
// panels, pages and changing texts in the controller's fields. Presses go the other way, as
// operation names called on the controller, so a button and its effect are tied by a string. The
// economy data is used during the build to lay out packs, riders and bikes. The notices are
// created last because later siblings are drawn over earlier ones.
constexpr unsigned kGemBlue = 0x6fd3ff;
constexpr unsigned kSlate = 0x55657f;

using menukit::Op;

// Hands back the object it was given, so an overlay or page can be created and switched off in one
// expression.
GameObject& Hidden(GameObject& g) {
  g.SetActive(false);
  return g;
}

// A notice over everything: a title, a line and one button that closes it.
GameObject& Notice(GameObject& root, const std::string& name, const std::string& title,
                   unsigned color, char32_t icon, const std::string& line, const std::string& close,
                   MainMenuController& c) {
  // The dimmed backdrop is the notice's root and the part that is returned: showing or hiding it
  // takes the card and button along.
  GameObject& dim = Hidden(Dim(root, name));
  GameObject& card = Card(dim, "Card", {0, 0}, {1000, 560}, title, color);
  ui::MakeIcon("Icon", card, {0.5f, 1}, {0, -150}, 80, icon, Color::hex(color));
  Label(card, "Line", {0.5f, 0.5f}, {0, -10}, {860, 160}, line, 42, kTextFont, Color::hex(kInk))
      .wrap = true;
  Button& ok = Op(card, close, {0.5f, 0}, {0, 100}, {320, 120}, kGreen, fa::kCheck, "OK", c);
  // The OK button is both the starting control and the Escape answer, so either key closes the
  // notice.
  ui::DeclareFocus(card, &ok, &ok);
  return dim;
}

// A buy question: its text is what the controller fills; the dialog is two levels above it.
Text& Question(GameObject& root, const std::string& name, const std::string& title,
               const std::string& ok, const std::string& cancel, MainMenuController& c) {
  // The backdrop is not returned; the caller gets the text and reaches the dialog by going up from
  // it. Another container between the text and the card would change that distance.
  GameObject& dim = Hidden(Dim(root, name));
  GameObject& card = Card(dim, "Card", {0, 0}, {1100, 580}, title, kGreen);
  Text& q = Label(card, "Question", {0.5f, 0.5f}, {0, 30}, {960, 220}, "", 46, kTextFont,
                  Color::hex(kInk));
  q.wrap = true;
  Button& no = Op(card, cancel, {0.5f, 0}, {-220, 100}, {360, 120}, kRed, fa::kTimes, "CANCEL", c);
  Button& yes = Op(card, ok, {0.5f, 0}, {220, 100}, {360, 120}, kGreen, fa::kCheck, "BUY", c);
  // The question was asked by a buy press: Enter answers it, Escape keeps the coins.
  ui::DeclareFocus(card, &yes, &no);
  return q;
}

// Formats a price with one currency per line, leaving out any amount of zero or below. Price(500,
// 3) gives "500 coins", a line break and "3 gems"; Price(0, 3) gives just "3 gems"; Price(0, 0)
// gives "FREE".
std::string Price(int coins, int gems) {
  if (coins <= 0 && gems <= 0) return "FREE";
  std::string s;
  if (coins > 0) s.append(std::to_string(coins)).append(" coins");
  if (gems > 0) {
    // The break is added only when a coins line came first, so a price in gems alone does not
    // start with an empty line.
    if (!s.empty()) s.push_back('\n');
    s.append(std::to_string(gems)).append(" gems");
  }
  return s;
}

// Looks a part's colour up without adding to the map; a record that lacks the part gets the
// caller's fallback.
Color Tint(const std::map<std::string, Color>& colors, const char* part, Color fallback) {
  auto it = colors.find(part);
  return it != colors.end() ? it->second : fallback;
}

// One record of a list page: a round picture in its colour, its name and its prices.
void Cell(GameObject& page, int i, int count, Color tint, char32_t icon, const std::string& name,
          const std::string& price) {
  // The row is 1400 units wide and shared equally. With four records each slot is 350 wide, the
  // centres fall at -525, -175, 175 and 525, and a cell of 330 leaves a gap of 20. A count of zero
  // is taken as one to avoid dividing by zero.
  const float step = 1400.0f / static_cast<float>(count > 0 ? count : 1);
  const float x = -700.0f + step * (static_cast<float>(i) + 0.5f);
  GameObject& cell = ui::MakeRect("Cell " + std::to_string(i + 1), page, {0.5f, 0.5f}, {x, 90},
                                  {step - 20.0f, 330});
  Image& badge = ui::MakeImage("Picture", cell, {0.5f, 1}, {0, -80}, {150, 150}, tint, 75);
  badge.borderWidth = 6;
  badge.borderColor = Color(1, 1, 1, 0.9f);
  badge.raycastTarget = false;
  ui::MakeIcon("Icon", badge.gameObject(), {0.5f, 0.5f}, {0, 0}, 80, icon);
  Label(cell, "Name", {0.5f, 0}, {0, 110}, {step - 20.0f, 60}, name, 42, kTitleFont,
        Color::hex(kInk));
  Label(cell, "Price", {0.5f, 0}, {0, 45}, {step - 20.0f, 70}, price, 28, kTextFont,
        Color::hex(kMuted))
      .wrap = true;
}

// Lays out one button per coins pack, spread over 1400 units as in Cell, then the video offer
// below. With no packs the loop does not run and the offer stands alone.
void CoinsPage(GameObject& page, MainMenuController& c, const GameEconomy& e) {
  const int n = static_cast<int>(e.coinsPacks.size());
  const float step = n > 0 ? 1400.0f / static_cast<float>(n) : 0.0f;
  for (int k = 0; k < n; ++k) {
    const GameEconomy::CoinsPack& pack = e.coinsPacks[static_cast<std::size_t>(k)];
    const float x = -700.0f + step * (static_cast<float>(k) + 0.5f);
    Button& b = Op(page, "BuyCoinsWithGems " + std::to_string(k + 1), {0.5f, 0.5f}, {x, 100},
                   {step - 40.0f, 260}, kBlue, 0, {}, c, k + 1);
    // The object's name ends in the pack number, so the event is replaced by a fresh one that
    // calls the bare operation name. The number goes along as argument, counted from 1: the pack
    // at index 0 sends 1.
    b.onClick = SceneEvent{};
    b.onClick.AddCall(c.gameObject(), "BuyCoinsWithGems", k + 1);
    GameObject& g = b.gameObject();
    Icon& coin = ui::MakeIcon("Icon", g, {0.5f, 1}, {0, -70}, 90, fa::kMoney, Color::hex(kGold));
    coin.outlineWidth = 3;
    coin.outlineColor = Color(0, 0, 0, 0.35f);
    Text& amount = Label(g, "Coins", {0.5f, 0.5f}, {0, -5}, {step - 60.0f, 70},
                         std::to_string(pack.Coins), 60, kTitleFont);
    amount.outlineWidth = 3;
    amount.outlineColor = Color(0, 0, 0, 0.3f);
    Image& price = Pill(g, "Price", {0.5f, 0}, {0, 55}, {220, 70});
    price.raycastTarget = false;
    ui::MakeIcon("Icon", price.gameObject(), {0, 0.5f}, {40, 0}, 38, fa::kDiamond,
                 Color::hex(kGemBlue));
    Label(price.gameObject(), "Value", {0.5f, 0.5f}, {20, 0}, {140, 56},
          std::to_string(pack.Price_Diamonds), 40, kTitleFont);
  }
  // The once-a-day offer: both buttons ask for the same video.
  Button& video = Op(page, "ShowVideoFor2xCoins", {0.5f, 0}, {-170, 120}, {600, 110}, kOrange,
                     fa::kVideo, "DOUBLE ALL COINS", c);
  c.Btn_AllCoin2X = &video.gameObject();
  Button& play =
      Op(page, "ShowVideoFor2xCoins", {0.5f, 0}, {200, 120}, {110, 110}, kOrange, fa::kPlay, {}, c);
  // The name given to Op selects the operation, so the object takes its own name only after it is
  // bound. This also tells it apart from the wide button beside it.
  play.gameObject().name = "btn_internalImage";
  c.btn_internalImage = &play.gameObject();
  Text& left = Label(page, "_txtTimeRemainAllCoin2x", {0.5f, 0}, {440, 120}, {320, 70}, "", 48,
                     kTitleFont, Color::hex(kInk), TextAnchor::MiddleLeft);
  // The label starts empty as well as hidden; it needs its text set when it is shown.
  left.gameObject().SetActive(false);
  c._txtTimeRemainAllCoin2x = &left;
}

// The 20 minutes and the price of 1 gem are fixed wording, not read from the economy data. The
// energy panel repeats both and the "NO GEMS" notice repeats the price, so a changed rule means
// editing all three places.
void EnergyPage(GameObject& page, MainMenuController& c) {
  Icon& bolt =
      ui::MakeIcon("Icon", page, {0.5f, 0.5f}, {0, 170}, 130, fa::kBolt, Color::hex(kGold));
  bolt.outlineWidth = 4;
  bolt.outlineColor = Color::hex(0x7a4d00);
  Label(page, "Line", {0.5f, 0.5f}, {0, 30}, {1100, 130},
        "Energy comes back one unit every 20 minutes.\nFill the whole meter now for 1 gem.", 42,
        kTextFont, Color::hex(kInk))
      .wrap = true;
  Op(page, "BuyEnergyUsingHardCurrency", {0.5f, 0}, {0, 130}, {480, 110}, kGreen, fa::kBolt,
     "REFILL · 1 GEM", c);
}

}  // namespace

void BuildShopScreens(MainMenuController& c, GameObject& root, const GameEconomy& e) {
  // The market: tabs along its top, the page of the chosen tab, the balances and its close.
  GameObject& market = Hidden(Dim(root, "MarketPanel"));
  GameObject& card = Card(market, "Card", {0, -40}, {1560, 820}, "MARKET", kOrange);
  // A tab's caption and icon. Its position in the array is the number its button sends.
  struct Tab {
    const char* label;
    char32_t icon;
  };
  const Tab tabs[4] = {
      {"COINS", fa::kMoney}, {"RIDERS", fa::kUser}, {"BIKES", fa::kBicycle}, {"ENERGY", fa::kBolt}};
  for (int t = 0; t < 4; ++t) {
    // Four tabs of 320 units at steps of 350 have centres at -525, -175, 175 and 525, with gaps of
    // 30.
    Button& b = Op(card, "MarketPanelTabs " + std::to_string(t), {0.5f, 1},
                   {-525.0f + 350.0f * static_cast<float>(t), -130}, {320, 84}, kSlate,
                   tabs[t].icon, tabs[t].label, c, t);
    // As with the coins packs, the numbered name is for the object only; the fresh event calls the
    // plain operation with the tab index, here counted from 0.
    b.onClick = SceneEvent{};
    b.onClick.AddCall(c.gameObject(), "MarketPanelTabs", t);
  }
  // Creates a page and appends it to the controller's list, so the order of the calls sets the
  // page numbers. They must follow the tabs array: coins 0, riders 1, bikes 2, energy 3.
  auto page = [&](const char* name) -> GameObject& {
    GameObject& p = ui::MakeRect(name, card, {0.5f, 0.5f}, {0, -40}, {1440, 500});
    c.marketPanels.emplace_back(&p);
    return p;
  };
  // The coins page is the one not wrapped in Hidden, so it is the page in view until another tab
  // is chosen.
  CoinsPage(page("CoinsPage"), c, e);
  GameObject& riders = Hidden(page("RidersPage"));
  for (std::size_t i = 0; i < e.characters.size(); ++i) {
    const GameEconomy::Character& r = e.characters[i];
    Cell(riders, static_cast<int>(i), static_cast<int>(e.characters.size()),
         Tint(r.colors, "shirt", Color::hex(kOrange)), fa::kUser, r.Character_Name,
         Price(r.Coins_To_Buy, r.Gems_To_Buy));
  }
  // Bound to the same operation as the card's CLOSE button: it closes the market and passes no
  // rider or page along.
  Op(riders, "MarketPanelClose", {0.5f, 0}, {0, 110}, {520, 90}, kBlue, fa::kUser, "SEE THE RIDERS",
     c);
  GameObject& bikes = Hidden(page("BikesPage"));
  for (std::size_t i = 0; i < e.vehicles.size(); ++i) {
    const GameEconomy::Vehicles& v = e.vehicles[i];
    Cell(bikes, static_cast<int>(i), static_cast<int>(e.vehicles.size()),
         Tint(v.colors, "frame", Color::hex(kBlue)), fa::kBicycle, v.name,
         Price(v.Coins_To_Buy, v.Gems_To_Buy));
  }
  Op(bikes, "MarketPanelClose", {0.5f, 0}, {0, 110}, {520, 90}, kBlue, fa::kBicycle,
     "SEE THE BIKES", c);
  EnergyPage(Hidden(page("EnergyPage")), c);
  // Builds a balance pill and returns only its value label, which reads "0" until the controller
  // writes the real amount.
  auto balance = [&](const char* name, float x, char32_t icon, unsigned color) -> Text& {
    Image& pill = Pill(card, name, {0, 0}, {x, 90}, {300, 84});
    Icon& i =
        ui::MakeIcon("Icon", pill.gameObject(), {0, 0.5f}, {50, 0}, 46, icon, Color::hex(color));
    i.outlineWidth = 2;
    i.outlineColor = Color(0, 0, 0, 0.4f);
    return Label(pill.gameObject(), "Value", {0, 0.5f}, {180, 0}, {190, 64}, "0", 44, kTitleFont,
                 Color::white(), TextAnchor::MiddleLeft);
  };
  // Appended rather than assigned, because these fields are lists: one balance can be shown by
  // several labels.
  c.softCurrencyText.emplace_back(&balance("Coins", 220, fa::kMoney, kGold));
  c.hardCurrencyText.emplace_back(&balance("Gems", 540, fa::kDiamond, kGemBlue));
  // No starting control is named here; the CLOSE button is given as the one Escape triggers.
  ui::DeclareFocus(
      card, nullptr,
      &Op(card, "MarketPanelClose", {1, 0}, {-220, 90}, {340, 110}, kBlue, fa::kTimes, "CLOSE", c));
  c.MarketPanel = &market;

  // The buy questions.
  c.buyConfirmationVehicle =
      &Question(root, "buyConfirmationVehicle", "BUY THIS BIKE?", "VehicleBuyConfirmationOK",
                "VehicleBuyConfirmationCancel", c);
  c.buyConfirmationCharacter =
      &Question(root, "buyConfirmationCharacter", "BUY THIS RIDER?", "CharacterbuyConfirmationOK",
                "CharacterBuyConfirmationCancel", c);

  // The energy panel opened from the status bar: the count, and a refill for one gem.
  GameObject& energy = Hidden(Dim(root, "insufficientEnergyPanel"));
  GameObject& ecard = Card(energy, "Card", {0, 0}, {1000, 600}, "ENERGY", kGold);
  Text& count = Label(ecard, "Count", {0.5f, 1}, {60, -150}, {400, 90}, "", 70, kTitleFont,
                      Color::hex(kInk), TextAnchor::MiddleLeft);
  // The count is created empty, so it has to be filled before or as the panel is shown.
  c.energyPanelText = &count;
  ui::MakeIcon("Icon", ecard, {0.5f, 1}, {-200, -150}, 80, fa::kBolt, Color::hex(kGold));
  Label(ecard, "Line", {0.5f, 0.5f}, {0, 0}, {860, 130},
        "One unit comes back every 20 minutes.\nFill the meter now for 1 gem.", 40, kTextFont,
        Color::hex(kInk))
      .wrap = true;
  Button& closeEnergy = Op(ecard, "CloseEnergyPanels", {0.5f, 0}, {-210, 100}, {340, 120}, kSlate,
                           fa::kTimes, "CLOSE", c);
  Button& refill = Op(ecard, "BuyEnergyUsingHardCurrency", {0.5f, 0}, {210, 100}, {340, 120},
                      kGreen, fa::kBolt, "REFILL", c);
  // Enter starts on the refill and Escape closes the panel without spending the gem.
  ui::DeclareFocus(ecard, &refill, &closeEnergy);
  c.insufficientEnergyPanel = &energy;

  // The notices a purchase can end in, over the market and the questions.
  c.comingSoonItemsPanel =
      &Notice(root, "comingSoonItemsPanel", "COMING SOON", kBlue, fa::kInfo,
              "More bikes and riders are on their way.", "CloseComingSoonItems", c);
  // This link and those of the coming-soon and gems notices are copied into objectsToHide at the
  // end, so all three must be assigned before that line.
  c.Cantbuypanelcoins =
      &Notice(root, "Cantbuypanelcoins", "NOT ENOUGH COINS", kRed, fa::kMoney,
              "Finish levels, claim the daily reward or trade gems for coins in the market.",
              "CantBuyPanelCoinsOK", c);
  c.Cantbuypanelgems = &Notice(root, "Cantbuypanelgems", "NOT ENOUGH GEMS", kRed, fa::kDiamond,
                               "Gems come with the daily reward.", "CantBuyPanelGemsOK", c);
  // Shares its closing operation with the energy panel and the "REFILLED" notice, so that one
  // operation has to serve all three overlays.
  c.insufficientDiamondsPanel =
      &Notice(root, "insufficientDiamondsPanel", "NO GEMS", kRed, fa::kDiamond,
              "A refill costs 1 gem. Gems come with the daily reward.", "CloseEnergyPanels", c);
  c.EnergyRefilledPanel = &Notice(root, "EnergyRefilledPanel", "REFILLED", kGreen, fa::kBolt,
                                  "Your energy is full again.", "CloseEnergyPanels", c);
  c.videoNotAvailable = &Notice(root, "videoNotAvailable", "NO VIDEO", kOrange, fa::kVideo,
                                "No video can be shown right now. Try again in a little while.",
                                "CloseVideoNotAvailable", c);
  // A chosen tab clears the notices an earlier press left open.
  c.objectsToHide = {c.comingSoonItemsPanel, c.Cantbuypanelcoins, c.Cantbuypanelgems};
}

}  // namespace tf
