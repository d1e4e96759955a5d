/*
 * Draws the game's own promotions for a shop bike, the challenge set or the daily reward as a full
 * screen, a wide banner or a small box. ContentFrom copies the facts to advertise out of an
 * economy and CurrentContent chooses which economy that is; the Build functions then work from
 * that Content alone. LookOf gives each kind its colours, icon and heading. Each Build function
 * puts its background Image on the parent itself, so the object passed in becomes the root of the
 * advert, and the pieces are laid out at fixed canvas positions inside it.
 */
#include "services/HouseAds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/EconomyManager.h"
#include "data/GameEconomy.h"
#include "data/GameEconomyLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/GameplayUiKit.h"

namespace tf::houseads {
namespace {

using namespace hudstyle;
using hudkit::Label;

// Works byte by byte, which suits plain ASCII names. The cast to unsigned char is needed because
// toupper is undefined for negative values other than EOF, and a plain char may be negative.
std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// 12500 -> "12,500", as the shop prints prices.
std::string Grouped(int n) {
  std::string digits = std::to_string(std::abs(n)), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come make whole groups of three: for 12500 that
    // is at i = 2, with three left. The test on i keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

Color PartColor(const std::map<std::string, Color>& colors, const char* part, unsigned fallback) {
  // Parts without a colour of their own take the fallback, so even an empty map gives a fully
  // coloured bike.
  auto it = colors.find(part);
  return it != colors.end() ? it->second : Color::hex(fallback);
}

// Adds the same amount to each channel instead of scaling, so dark colours change visibly too: the
// default tyre's 0.17 becomes 0.62 with 0.45. Alpha is kept.
Color Lighter(Color c, float by) {
  return {std::min(1.0f, c.r + by), std::min(1.0f, c.g + by), std::min(1.0f, c.b + by), c.a};
}

// Hands its argument back so that it can wrap a MakeImage call in place. Used for decoration that
// must not catch taps.
Image& Quiet(Image& im) {
  im.raycastTarget = false;
  return im;
}

// A straight tube from a to b (canvas units of the bike's box).
void Tube(GameObject& parent, const std::string& name, Vec2 a, Vec2 b, float thick, Color color) {
  const Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // The bar is longer than the distance by one thickness, half at each end. The centres of its
  // round caps so fall on a and b, and tubes that share a point meet in a round joint.
  Image& im = Quiet(ui::MakeImage(name, parent, {0.5f, 0.5f}, (a + b) * 0.5f, {len + thick, thick},
                                  color, thick * 0.5f));
  // The image lies along x until it is turned, so the angle of d points it from a to b. The factor
  // turns radians into degrees: d = (10, 10) gives 45.
  im.gameObject().transform().setLocalRotation(quat::Euler(0, 0, std::atan2(d.y, d.x) * 57.29578f));
}

void Wheel(GameObject& parent, const std::string& name, Vec2 at, float r, Color tyre, Color rim) {
  // Both discs have a fully transparent fill and show only as rings through their borders, so
  // whatever lies behind the wheel stays visible between the spokes.
  Image& t =
      Quiet(ui::MakeImage(name, parent, {0.5f, 0.5f}, at, {2 * r, 2 * r}, Color(0, 0, 0, 0), r));
  t.borderWidth = r * 0.24f;
  t.borderColor = tyre;
  Image& inner = Quiet(ui::MakeImage("Rim", t.gameObject(), {0.5f, 0.5f}, {0, 0},
                                     {1.56f * r, 1.56f * r}, Color(0, 0, 0, 0), 0.78f * r));
  inner.borderWidth = r * 0.07f;
  inner.borderColor = rim;
  // Each bar runs through the centre, so three of them at 0, 60 and 120 degrees look like six
  // spokes.
  for (int i = 0; i < 3; ++i) {
    Image& spoke = Quiet(ui::MakeImage("Spoke", t.gameObject(), {0.5f, 0.5f}, {0, 0},
                                       {1.5f * r, r * 0.05f}, Color(rim.r, rim.g, rim.b, 0.7f)));
    spoke.gameObject().transform().setLocalRotation(
        quat::Euler(0, 0, 60.0f * static_cast<float>(i)));
  }
  Quiet(ui::MakeImage("Hub", t.gameObject(), {0.5f, 0.5f}, {0, 0}, {r * 0.3f, r * 0.3f}, rim,
                      r * 0.15f));
}

Image& Backdrop(GameObject& parent, unsigned bottom, unsigned top) {
  Image& bg = parent.AddComponent<Image>();
  bg.color = Color::hex(bottom);
  bg.gradient = Image::Gradient::Vertical;
  bg.gradientColor = Color::hex(top);
  return bg;
}

// The "AD" tag every promotion carries, so a player knows it for an ad.
void AdTag(GameObject& parent, Vec2 anchor, Vec2 pos, float scale) {
  // The scale applies to the tag's size, corners and letters but not to pos: at 1.2 the tag is
  // 76.8 by 43.2 and still centred where the caller put it.
  Image& tag = Quiet(ui::MakeImage("AdTag", parent, anchor, pos, Vec2(64, 36) * scale,
                                   Color::hex(kGold), 9 * scale));
  Label(tag.gameObject(), "Text", {0.5f, 0.5f}, {0, 1}, Vec2(56, 30) * scale, "AD", 26 * scale,
        kTitleFont, Color::hex(kInk));
}

struct Look {
  // The accent colours ribbons, bands and bars in all three sizes; deep is the dark lower end of
  // the full-screen backdrop.
  unsigned accent, deep;
  char32_t icon;
  const char* title;
};

Look LookOf(Kind k) {
  switch (k) {
    case Kind::ShopBike:
      return {kBlue, 0x132544, fa::kShoppingCart, "NEW IN THE SHOP"};
    case Kind::ChallengeSet:
      return {kOrange, 0x3a1608, fa::kTrophy, "CHALLENGE SET"};
    case Kind::DailyReward:
      return {kGreen, 0x0d2a1a, fa::kGift, "DAILY REWARD"};
  }
  // Reached by a kind that no case names. The empty title also makes Card leave out its ribbon.
  return {kBlue, 0x132544, fa::kBicycle, ""};
}

// A stat of the bike as a bar, like the shop's.
void StatBar(GameObject& parent, Vec2 pos, float width, const std::string& name, float value,
             unsigned color) {
  Label(parent, "Stat" + name, {0.5f, 0.5f}, {pos.x - width * 0.5f + 110, pos.y}, {220, 44},
        Upper(name), 30, kTextFont, Color::hex(kMuted), TextAnchor::MiddleLeft);
  // Name and bar share the width: at x 250 and width 620 the name box runs from -60 to 160 and the
  // bar from 180 to 560.
  const float barW = width - 240;
  Image& track = Quiet(ui::MakeImage("Bar" + name, parent, {0.5f, 0.5f}, {pos.x + 120, pos.y},
                                     {barW, 26}, Color(0.80f, 0.86f, 0.94f, 1.0f), 13));
  Image& fill = Quiet(ui::MakeImage("Fill", track.gameObject(), {0.5f, 0.5f}, {0, 0}, {barW, 26},
                                    Color::hex(color), 13));
  fill.fillMethod = Image::FillMethod::Horizontal;
  // The stat is read as a share of 1. The lower bound leaves a visible stub for a value of 0, and
  // values above 1 fill the bar.
  fill.fillAmount = std::clamp(value, 0.05f, 1.0f);
}

// A coin price or amount: a gold coin and a number.
void CoinAmount(GameObject& parent, Vec2 anchor, Vec2 pos, float size, const std::string& text,
                Color ink) {
  // Coin and number are placed in proportion to size: at 52 the coin's centre is 83.2 left of pos,
  // and the number's box, 187.2 wide, is centred 20.8 right of it.
  Icon& coin = ui::MakeIcon("Coin", parent, anchor, {pos.x - size * 1.6f, pos.y}, size, fa::kCircle,
                            Color::hex(kGold));
  coin.outlineWidth = size * 0.07f;
  coin.outlineColor = Color::hex(0x9a6a00);
  Label(parent, "Amount", anchor, {pos.x + size * 0.4f, pos.y + 2}, {size * 3.6f, size * 1.3f},
        text, size * 1.05f, kTitleFont, ink);
}

}  // namespace

Content ContentFrom(const GameEconomy& eco) {
  Content c;
  const GameEconomy::Vehicles* pick = nullptr;
  // Looks for the cheapest bike that is still locked and has a price. With 3000 unlocked and 5000
  // and 8000 locked, the 5000 one is picked; of equal prices the first in the list stays.
  for (const auto& v : eco.vehicles) {
    if (v.unlocked || v.Coins_To_Buy <= 0) continue;
    if (!pick || v.Coins_To_Buy < pick->Coins_To_Buy) pick = &v;
  }
  // With no locked bike left to sell, the dearest one is shown, unlocked or not. Here the first
  // bike is taken even at price 0, so pick stays null only for an empty list, and the bike fields
  // then keep their defaults.
  if (!pick) {
    for (const auto& v : eco.vehicles) {
      if (!pick || v.Coins_To_Buy > pick->Coins_To_Buy) pick = &v;
    }
  }
  if (pick) {
    c.bikeName = pick->name;
    c.bikeCoins = pick->Coins_To_Buy;
    c.bikeColors = pick->colors;
    for (const auto& a : pick->attributes) c.bikeStats.emplace_back(a.name, a.value);
  }
  c.challengeLevels = static_cast<int>(eco.level_detailsChallange.size());
  // The order of the days matters: the builders treat the last entry as the big reward.
  for (const auto& d : eco.daily_Rewards) c.dailyCoinsGems.emplace_back(d.Coins, d.Gems);
  return c;
}

Content CurrentContent() {
  // The running manager's economy comes first, as ContentFrom depends on its unlocked flags.
  // Before there is a manager the loaded asset serves, and if that holds no economy the result is
  // a default Content.
  if (EconomyManager::instance) return ContentFrom(EconomyManager::instance->Game_Eco);
  const GameEconomyLoadResult& asset = GameEconomyAsset();
  return asset.economy ? ContentFrom(*asset.economy) : Content{};
}

void DrawBike(GameObject& parent, Vec2 pos, float scale,
              const std::map<std::string, Color>& colors) {
  // The bike is drawn in a 240 by 150 box around its centre. Each offset and thickness below is
  // multiplied by the scale, so the joints still meet at any size.
  GameObject& box = ui::MakeRect("Bike", parent, {0.5f, 0.5f}, pos, Vec2(240, 150) * scale);
  const Color frame = PartColor(colors, "frame", 0xe04a3a);
  const Color tyre = PartColor(colors, "wheels", 0x2b2b2b);
  const Color seat = PartColor(colors, "seat", 0x2b2b2b);
  const Color trim = PartColor(colors, "trim", 0xf2c230);
  // Axles 28 below the centre and a radius of 46 put the lowest point of the tyres at -74, within
  // the ground shadow that spans -71 to -85.
  const float s = scale, r = 46 * s;
  const Vec2 rear{-72 * s, -28 * s}, front{72 * s, -28 * s}, crank{-8 * s, -26 * s};
  const Vec2 seatTop{-34 * s, 30 * s}, head{46 * s, 32 * s}, headLow{54 * s, 8 * s};
  Quiet(ui::MakeImage("Shadow", box, {0.5f, 0.5f}, {0, -78 * s}, Vec2(230, 14) * s,
                      Color(0, 0, 0, 0.18f), 7 * s));
  // The pieces are added from back to front: wheels, then the frame across them, then saddle,
  // crank and pedal. Moving a call changes what covers what.
  Wheel(box, "RearWheel", rear, r, tyre, Lighter(tyre, 0.45f));
  Wheel(box, "FrontWheel", front, r, tyre, Lighter(tyre, 0.45f));
  const float t = 9 * s;
  Tube(box, "ChainStay", rear, crank, t, frame);
  Tube(box, "SeatStay", rear, seatTop, t * 0.8f, frame);
  Tube(box, "SeatTube", crank, seatTop, t, frame);
  Tube(box, "DownTube", crank, headLow, t * 1.2f, frame);
  Tube(box, "TopTube", seatTop + Vec2(0, -6 * s), head, t, frame);
  Tube(box, "HeadTube", headLow, head, t * 1.2f, trim);
  Tube(box, "Fork", headLow, front, t * 0.9f, trim);
  Tube(box, "Stem", head, head + Vec2(-6 * s, 16 * s), t * 0.8f, tyre);
  Tube(box, "Bar", head + Vec2(-16 * s, 18 * s), head + Vec2(10 * s, 18 * s), t * 0.9f, tyre);
  Tube(box, "Post", seatTop, seatTop + Vec2(-4 * s, 12 * s), t * 0.7f, Lighter(tyre, 0.3f));
  Quiet(ui::MakeImage("Saddle", box, {0.5f, 0.5f}, seatTop + Vec2(-6 * s, 16 * s), Vec2(40, 12) * s,
                      seat, 6 * s));
  Quiet(ui::MakeImage("Crank", box, {0.5f, 0.5f}, crank, Vec2(20, 20) * s, trim, 10 * s));
  Tube(box, "Pedal", crank + Vec2(-10 * s, -10 * s), crank + Vec2(10 * s, 10 * s), 5 * s,
       Lighter(tyre, 0.3f));
}

void BuildFullScreen(GameObject& parent, Kind kind, const Content& c) {
  const Look look = LookOf(kind);
  Image& bg = Backdrop(parent, look.deep, look.accent);
  bg.raycastTarget = true;  // the game below takes no taps while the ad shows
  // The game's own ground under the card: the track band with its pale edge.
  Image& ground = Quiet(
      ui::MakeImage("Ground", parent, {0.5f, 0.0f}, {0, 10}, {4000, 300}, Color::hex(0x2b2f38)));
  ground.borderWidth = 10;
  ground.borderColor = Color::hex(0xf1ead8);
  Icon& big = ui::MakeIcon("Mark", parent, {0.5f, 0.5f}, {-640, 250}, 420, look.icon,
                           Color(1, 1, 1, 0.07f));
  big.raycastTarget = false;
  // The game's name, top left, as on its menu.
  GameObject& brand = ui::MakeRect("Brand", parent, {0.0f, 1.0f}, {250, -80}, {440, 90});
  ui::MakeIcon("Icon", brand, {0.0f, 0.5f}, {44, 0}, 64, fa::kBicycle, Color::hex(kGold));
  Text& name = Label(brand, "Name", {0.0f, 0.5f}, {250, 2}, {320, 80}, "TRAILFLIP", 64, kTitleFont,
                     Color::white(), TextAnchor::MiddleLeft);
  name.outlineWidth = 3;
  name.outlineColor = Color(0, 0, 0, 0.35f);
  AdTag(brand, {1.0f, 0.5f}, {10, 0}, 1.2f);

  // Card returns its outer element, so the positions in the cases below count from the card's
  // centre and have 620 units to each side and 320 up and down.
  GameObject& card = hudkit::Card(parent, "Promo", {0, 20}, {1240, 640}, look.title, look.accent);
  switch (kind) {
    case Kind::ShopBike: {
      Image& stage = Quiet(ui::MakeImage("Stage", card, {0.5f, 0.5f}, {-330, -10}, {500, 420},
                                         Color(0.80f, 0.86f, 0.94f, 0.6f), 40));
      // At 1.8 the bike's box is 432 by 270, which fits the 500 by 420 stage.
      DrawBike(stage.gameObject(), {0, 10}, 1.8f, c.bikeColors);
      Label(card, "BikeName", {0.5f, 0.5f}, {250, 170}, {620, 90}, Upper(c.bikeName), 76,
            kTitleFont, Color::hex(kInk));
      // Rows go down in steps of 58 from 80, so a fourth stat lands at -94. The price pill's top
      // edge is at -140, which leaves room for four rows.
      float y = 80;
      for (const auto& [stat, value] : c.bikeStats) {
        StatBar(card, {250, y}, 620, stat, value, look.accent);
        y -= 58;
      }
      Image& price = Quiet(ui::MakeImage("Price", card, {0.5f, 0.5f}, {250, -190}, {420, 100},
                                         Color::hex(kGlass), 50));
      CoinAmount(price.gameObject(), {0.5f, 0.5f}, {10, 0}, 52, Grouped(c.bikeCoins),
                 Color::white());
      break;
    }
    case Kind::ChallengeSet: {
      struct Tile {
        char32_t icon;
        // Owns its text because the third title is put together at run time; the lines are
        // literals, for which a pointer is enough.
        std::string title;
        const char* line;
      };
      const Tile tiles[] = {
          {fa::kClock, "BEAT THE CLOCK", "Every level has a time limit"},
          {fa::kRepeat, "LAND THE FLIPS", "Front and back flips to score"},
          {fa::kTrophy, std::to_string(c.challengeLevels) + " LEVELS",
           "Rain, thunder and big jumps"},
      };
      for (int i = 0; i < 3; ++i) {
        // Centres at -380, 0 and 380 with tiles 340 wide leave gaps of 40 and put the outer edges
        // at 550, inside the card's 620.
        const float x = (i - 1) * 380.0f;
        Image& tile = Quiet(ui::MakeImage("Tile" + std::to_string(i), card, {0.5f, 0.5f}, {x, 10},
                                          {340, 340}, Color(0.80f, 0.86f, 0.94f, 0.7f), 36));
        Icon& ic = ui::MakeIcon("Icon", tile.gameObject(), {0.5f, 0.5f}, {0, 70}, 120,
                                tiles[i].icon, Color::hex(look.accent));
        ic.outlineWidth = 4;
        ic.outlineColor = Color::hex(0x7a2e08);
        Label(tile.gameObject(), "Title", {0.5f, 0.5f}, {0, -50}, {310, 60}, tiles[i].title, 42,
              kTitleFont, Color::hex(kInk));
        Label(tile.gameObject(), "Line", {0.5f, 0.5f}, {0, -110}, {300, 44}, tiles[i].line, 26,
              kTextFont, Color::hex(kMuted));
      }
      // ContentFrom does not fill challengeOpensAt, so this shows the default of Content unless
      // the caller sets it.
      Label(card, "Opens", {0.5f, 0.5f}, {0, -230}, {1000, 56},
            "Opens once " + std::to_string(c.challengeOpensAt) + " career levels are open", 38,
            kTextFont, Color::hex(kInk));
      break;
    }
    case Kind::DailyReward: {
      const int days = static_cast<int>(c.dailyCoinsGems.size());
      // Seven days get the full 160 each; ten would get 112, so that the row never takes more than
      // 1120 of the card's 1240. The test avoids dividing by zero when there are no days.
      const float step = days > 0 ? std::min(160.0f, 1120.0f / static_cast<float>(days)) : 160.0f;
      for (int i = 0; i < days; ++i) {
        const bool last = i == days - 1;
        // Centres the row on the card whatever the count: seven days at a step of 160 run from
        // -480 to 480.
        const float x = (static_cast<float>(i) - (days - 1) * 0.5f) * step;
        Image& tile =
            Quiet(ui::MakeImage("Day" + std::to_string(i + 1), card, {0.5f, 0.5f}, {x, 20},
                                {step - 16, last ? 330.0f : 290.0f},
                                last ? Color::hex(kGold) : Color(0.80f, 0.86f, 0.94f, 0.8f), 28));
        if (last) {
          tile.borderWidth = 5;
          tile.borderColor = Color::hex(0xc27c00);
        }
        GameObject& t = tile.gameObject();
        Label(t, "Title", {0.5f, 1.0f}, {0, -40}, {step - 30, 50}, "DAY " + std::to_string(i + 1),
              34, kTitleFont, Color::hex(kInk));
        Icon& ic =
            ui::MakeIcon("Icon", t, {0.5f, 0.5f}, {0, 10}, 70, last ? fa::kGift : fa::kCircle,
                         last ? Color::hex(kRed) : Color::hex(kGold));
        ic.outlineWidth = 3;
        ic.outlineColor = last ? Color::hex(0x8e2219) : Color::hex(0x9a6a00);
        const auto [coins, gems] = c.dailyCoinsGems[static_cast<std::size_t>(i)];
        // Coins stand alone at 50 above the tile's bottom, or move up to 80 when a gem line has to
        // fit under them at 36.
        Label(t, "Coins", {0.5f, 0.0f}, {0, gems > 0 ? 80.0f : 50.0f}, {step - 30, 44},
              Grouped(coins), 34, kTitleFont, Color::hex(kInk));
        if (gems > 0) {
          Label(t, "Gems", {0.5f, 0.0f}, {0, 36}, {step - 30, 40},
                "+" + std::to_string(gems) + (gems == 1 ? " GEM" : " GEMS"), 24, kTextFont,
                Color::hex(0x2a6fd1));
        }
      }
      Label(card, "Line", {0.5f, 0.5f}, {0, -230}, {1000, 56},
            "Come back every day: the seventh day pays the most", 38, kTextFont, Color::hex(kInk));
      break;
    }
  }
}

void BuildBanner(GameObject& parent, Kind kind, const Content& c) {
  const Look look = LookOf(kind);
  Image& band = parent.AddComponent<Image>();
  band.color = Color::hex(look.accent);
  band.gradient = Image::Gradient::Vertical;
  band.gradientColor = Lighter(Color::hex(look.accent), 0.14f);
  band.cornerRadius = 30;
  band.borderWidth = 5;
  band.borderColor = Color(1, 1, 1, 0.85f);
  // The band itself takes no taps, unlike the backdrop of the full-screen advert.
  band.raycastTarget = false;
  std::string title, line;
  switch (kind) {
    case Kind::ShopBike:
      // At 0.8 the bike's box ends at -384, just clear of the texts, whose boxes begin at -370.
      DrawBike(parent, {-480, 0}, 0.8f, c.bikeColors);
      title = Upper(c.bikeName) + " IS IN THE SHOP";
      line = "Faster, grippier: ride it for " + Grouped(c.bikeCoins) + " coins";
      break;
    case Kind::ChallengeSet:
      ui::MakeIcon("Icon", parent, {0.5f, 0.5f}, {-480, 0}, 96, fa::kTrophy, Color::hex(kGold))
          .outlineWidth = 3;
      title = "THE CHALLENGE SET";
      line = std::to_string(c.challengeLevels) + " timed levels of flips and jumps";
      break;
    case Kind::DailyReward: {
      ui::MakeIcon("Icon", parent, {0.5f, 0.5f}, {-480, 0}, 96, fa::kGift, Color::hex(kGold))
          .outlineWidth = 3;
      title = "DAILY REWARD";
      // Takes the last day's coins as the highest, which holds as long as the rewards rise through
      // the list. Without days it reads 0.
      const int top = c.dailyCoinsGems.empty() ? 0 : c.dailyCoinsGems.back().first;
      line = "Open the game every day: up to " + Grouped(top) + " coins";
      break;
    }
  }
  // The cases only choose the picture and the words; both texts are laid out here for all kinds,
  // and longer ones shrink to their 860 units.
  Text& t = Label(parent, "Title", {0.5f, 0.5f}, {60, 24}, {860, 64}, title, 54, kTitleFont);
  t.outlineWidth = 3;
  t.outlineColor = Color(0, 0, 0, 0.3f);
  Label(parent, "Line", {0.5f, 0.5f}, {60, -34}, {860, 44}, line, 32, kTextFont,
        Color(1, 1, 1, 0.95f));
  AdTag(parent, {0.0f, 1.0f}, {52, -28}, 1.0f);
}

void BuildBigBanner(GameObject& parent, Kind kind, const Content& c) {
  const Look look = LookOf(kind);
  Image& face = parent.AddComponent<Image>();
  face.color = Color::hex(kCard);
  face.gradient = Image::Gradient::Vertical;
  face.gradientColor = Color::white();
  face.cornerRadius = 22;
  face.borderWidth = 4;
  face.borderColor = Color::hex(look.accent);
  face.raycastTarget = false;
  // The heading's 284 units do not follow the parent's size, so the box passed in has to be at
  // least that wide.
  Image& head = Quiet(ui::MakeImage("Head", parent, {0.5f, 1.0f}, {0, -30}, {284, 52},
                                    Color::hex(look.accent), 18));
  head.gradient = Image::Gradient::Vertical;
  head.gradientColor = Lighter(Color::hex(look.accent), 0.12f);
  Text& title = Label(head.gameObject(), "Title", {0.5f, 0.5f}, {0, 2}, {250, 44}, look.title, 30,
                      kTitleFont);
  title.outlineWidth = 2;
  title.outlineColor = Color(0, 0, 0, 0.3f);
  AdTag(parent, {1.0f, 0.0f}, {-30, 20}, 0.7f);
  std::string line;
  switch (kind) {
    case Kind::ShopBike:
      DrawBike(parent, {0, 18}, 0.76f, c.bikeColors);
      Label(parent, "Name", {0.5f, 0.0f}, {0, 66}, {270, 36}, Upper(c.bikeName), 30, kTitleFont,
            Color::hex(kInk));
      CoinAmount(parent, {0.5f, 0.0f}, {0, 28}, 28, Grouped(c.bikeCoins), Color::hex(kInk));
      // Returns because the name and price already fill the bottom of the box; going on would add
      // the shared label there with an empty text.
      return;
    case Kind::ChallengeSet:
      ui::MakeIcon("Icon", parent, {0.5f, 0.5f}, {0, 18}, 90, fa::kClock, Color::hex(look.accent));
      line = std::to_string(c.challengeLevels) + " levels against the clock";
      break;
    case Kind::DailyReward: {
      ui::MakeIcon("Icon", parent, {0.5f, 0.5f}, {0, 18}, 90, fa::kGift, Color::hex(kRed));
      // As in BuildBanner, the last day stands for the best one, and an empty list gives 0.
      const int top = c.dailyCoinsGems.empty() ? 0 : c.dailyCoinsGems.back().first;
      line = "Up to " + Grouped(top) + " coins a day";
      break;
    }
  }
  Label(parent, "Line", {0.5f, 0.0f}, {0, 44}, {270, 56}, line, 28, kTextFont, Color::hex(kInk));
}

}  // namespace tf::houseads
