#include "scenes/MenuDailyPanel.h"

#include <cmath>
#include <string>

#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "data/GameEconomyLoader.h"
#include "menu/DailyRewared.h"
#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"
#include "services/GameplayUiKit.h"
#include "services/GameplayUiStyle.h"

namespace tf {

namespace {

using namespace hudstyle;

// Narrow enough for a 4:3 screen (1440 canvas units across).
constexpr Vec2 kCardSize{1400, 820};
constexpr float kDayPitch = 188.0f;

// A gold coin as the HUD draws it.
Icon& Coin(GameObject& parent, const std::string& name, Vec2 pos, float size) {
  Icon& c = ui::MakeIcon(name, parent, {0.5f, 0.5f}, pos, size, fa::kCircle, Color::hex(kGold));
  c.outlineWidth = 2;
  c.outlineColor = Color::hex(0x9a6a00);
  return c;
}

// One day of the cycle: its number, a coin or gem and the amounts. Only the day on offer is
// interactable; the others show greyed.
Button& DayIcon(GameObject& row, int day, const GameEconomy::DailyReward& r, float x) {
  Button& b = ui::MakeButton("Day" + std::to_string(day), row, {0.5f, 0.5f}, {x, 0}, {172, 214},
                             Color::hex(day % 7 == 0 ? kOrange : kBlue));
  b.playClickSound = false;
  b.disabledColor = Color(0.62f, 0.66f, 0.72f, 0.7f);
  GameObject& g = b.gameObject();
  hudkit::Label(g, "Day", {0.5f, 1.0f}, {0, -34}, {160, 50}, "DAY " + std::to_string(day), 40,
                kTitleFont);
  if (r.Gems > 0) {
    ui::MakeIcon("Gem", g, {0.5f, 0.5f}, {0, 8}, 62, fa::kDiamond, Color::hex(0x8fe3ff));
  } else {
    Coin(g, "Coin", {0, 8}, 62);
  }
  std::string amount = std::to_string(r.Coins);
  if (r.Gems > 0) amount += " +" + std::to_string(r.Gems);
  hudkit::Label(g, "Amount", {0.5f, 0.0f}, {0, 38}, {160, 50}, amount, 38, kTextFont);
  return b;
}

// A ring of coins flying out from the middle of the screen and fading, after which the burst
// hides itself again. Runs in real time, like the menu's other small effects.
GameObject& CoinBurst(GameObject& canvasRoot) {
  GameObject& burst = ui::MakeRect("CoinsShaska", canvasRoot, {0.5f, 0.5f}, {0, 0}, {10, 10});
  constexpr int kCoins = 16;
  constexpr float kDuration = 0.9f;
  for (int i = 0; i < kCoins; ++i) {
    const float a =
        6.2831853f * (static_cast<float>(i) + 0.5f * static_cast<float>(i % 2)) / kCoins;
    const float reach = i % 2 ? 300.0f : 420.0f;
    Icon& coin = Coin(burst, "Coin" + std::to_string(i), {0, 0}, i % 3 ? 64 : 84);
    GameObject& c = coin.gameObject();
    auto& move = c.AddComponent<TweenPosition>();
    move.from = Vec3(0.0f);
    move.to = Vec3(std::cos(a) * reach, std::sin(a) * reach, 0.0f);
    auto& fade = c.AddComponent<TweenAlpha>();
    fade.from = 1.0f;
    fade.to = 0.0f;
    fade.delay = kDuration * 0.6f;
    auto& grow = c.AddComponent<TweenScale>();
    grow.from = Vec3(0.3f, 0.3f, 1.0f);
    grow.to = Vec3(1.15f, 1.15f, 1.0f);
    for (Tween* t :
         {static_cast<Tween*>(&move), static_cast<Tween*>(&fade), static_cast<Tween*>(&grow)}) {
      t->duration = t == &fade ? kDuration * 0.4f : kDuration;
      t->ease = Ease::OutQuad;
      t->ignoreTimeScale = true;
      t->playOnEnable = true;
    }
  }
  // A tween of nothing that times the burst.
  auto& timer = burst.AddComponent<TweenScale>();
  timer.duration = kDuration + 0.1f;
  timer.ignoreTimeScale = true;
  timer.playOnEnable = true;
  Ref<GameObject> self(&burst);
  timer.onFinished.AddListener([self] {
    if (GameObject* g = self.get()) g->SetActive(false);
  });
  burst.SetActive(false);
  return burst;
}

}  // namespace

DailyRewared& BuildDailyRewardPanel(GameObject& canvasRoot, MainMenuController& menu) {
  if (!menu.ClapSound) menu.ClapSound = ClipLibrary::instance().get(clips::kClap);
  // One icon per day of the cycle. While the scene is built the manager may not be awake
  // yet; the cycle is the asset's either way.
  std::vector<GameEconomy::DailyReward> rewards;
  if (EconomyManager::instance)
    rewards = EconomyManager::instance->Game_Eco.daily_Rewards;
  else if (const GameEconomyLoadResult& asset = GameEconomyAsset())
    rewards = asset.economy->daily_Rewards;

  // The component's object stays active while the menu is shown (the menu button's countdown
  // runs on it), so it holds neither the panel nor the button.
  GameObject& owner = ui::MakeFill("DailyReward", canvasRoot);
  // Woken only once everything below is linked: its first enable may open the panel.
  owner.SetActive(false);
  DailyRewared& reward = owner.AddComponent<DailyRewared>();

  // The menu's button, under the status bar's energy pill, left of the main screen's title
  // column (on that screen when there is one).
  GameObject* screen = menu.MMPanel.get();
  Button& open = hudkit::Action(screen ? *screen : canvasRoot, "OpenDailyRewardPanel", {1.0f, 1.0f},
                                {-960, -205}, {150, 150}, kOrange, fa::kGift, "", owner,
                                "OpenDailyRewardPanel");
  GameObject& openGo = open.gameObject();
  if (Text* icon = openGo.GetComponentInChildren<Icon>()) {
    icon->fontSize = 76;
    icon->transform().Translate({0, 16, 0});
  }
  ui::AddPulse(openGo, 0.09f, 0.55f);
  // The tag sits on the button's lower edge.
  hudkit::Pill(openGo, "TimerTag", {0.5f, 0.0f}, {0, 10}, {184, 50});
  Text& timerText = hudkit::Label(openGo, "buttonTimerText", {0.5f, 0.0f}, {0, 10}, {172, 44},
                                  "ClaimNow!", 32, kTitleFont, Color::hex(kGold));
  // The highlight: a red badge at the button's top right corner.
  Image& glow = ui::MakeImage("Highlight", timerText.gameObject(), {1.0f, 1.0f}, {-18, 111},
                              {50, 50}, Color::hex(kRed), 25);
  glow.borderWidth = 4;
  glow.borderColor = Color::white();
  glow.raycastTarget = false;
  hudkit::Label(glow.gameObject(), "Mark", {0.5f, 0.5f}, {0, 2}, {36, 40}, "!", 34, kTitleFont);

  // The panel.
  GameObject& panel = ui::MakeFill("dailyRewardPanel", canvasRoot);
  hudkit::Dim(panel, "Dim");
  GameObject& card = hudkit::Card(panel, "Card", {0, -30}, kCardSize, "DAILY REWARD", kGreen);
  hudkit::PopOnEnable(card, 0.6f, 0.3f);

  GameObject& row = ui::MakeRect("scrollerIcons", card, {0.5f, 0.5f}, {0, 160}, {1320, 220});
  const float first = -kDayPitch * (static_cast<float>(rewards.size()) - 1.0f) * 0.5f;
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    Button& day = DayIcon(row, static_cast<int>(i) + 1, rewards[i],
                          first + kDayPitch * static_cast<float>(i));
    reward.scrollerIcons.emplace_back(&day);
  }

  // The reward on offer.
  Image& badge = ui::MakeImage("rewardImage", card, {0.5f, 0.5f}, {-470, -150}, {220, 220},
                               Color::hex(0xdfe7f2), 110);
  badge.borderWidth = 6;
  badge.borderColor = Color::hex(0xc5d0de);
  badge.raycastTarget = false;
  Icon& glyph = Coin(badge.gameObject(), "Glyph", {0, 0}, 130);
  Text& title = hudkit::Label(card, "rewardTitle", {0.5f, 0.5f}, {-100, -95}, {440, 100}, "Day 1",
                              76, kTitleFont, Color::hex(kInk), TextAnchor::MiddleLeft);
  Text& given = hudkit::Label(card, "rewardGiven", {0.5f, 0.5f}, {-100, -195}, {440, 70}, "", 46,
                              kTextFont, Color::hex(kMuted), TextAnchor::MiddleLeft);
  Button& claim = hudkit::Action(card, "ClaimDailyReward", {0.5f, 0.5f}, {420, -150}, {400, 150},
                                 kGreen, fa::kCheck, "CLAIM", owner, "ClaimDailyReward");

  // The waiting state.
  GameObject& after = ui::MakeRect("AfterClaimText", card, {0.5f, 0.5f}, {0, -90}, {1200, 120});
  hudkit::Label(after, "Line", {0.5f, 0.5f}, {0, 20}, {1200, 70}, "NEXT REWARD IN", 56, kTitleFont,
                Color::hex(kInk));
  hudkit::Label(after, "Hint", {0.5f, 0.5f}, {0, -36}, {1200, 44},
                "Come back when the timer runs out for the next day of the cycle", 32, kTextFont,
                Color::hex(kMuted));
  after.SetActive(false);
  Text& timer = hudkit::Label(card, "DailyReward_Timer", {0.5f, 0.5f}, {0, -230}, {600, 120},
                              "24:00:00", 104, kTitleFont, Color::hex(kOrange));
  timer.outlineWidth = 3;
  timer.outlineColor = Color::hex(0x7a2e08);
  timer.gameObject().SetActive(false);

  Button& cross = hudkit::Action(card, "CloseDailyReward", {0.5f, 0.5f},
                                 {kCardSize.x * 0.5f - 80, kCardSize.y * 0.5f - 80}, {100, 100},
                                 kRed, fa::kTimes, "", owner, "CloseDailyRewardPanel");
  ui::DeclareFocus(card, &claim, &cross);
  panel.SetActive(false);

  GameObject& burst = CoinBurst(canvasRoot);

  reward.dailyRewardPanel = Ref<GameObject>(&panel);
  reward.rewardTitle = Ref<Text>(&title);
  reward.rewardImage = Ref<Image>(&badge);
  reward.rewardIcon = Ref<Icon>(&glyph);
  reward.claimButton = Ref<Button>(&claim);
  reward.rewardGiven = Ref<Text>(&given);
  reward.AfterClaimText = Ref<GameObject>(&after);
  reward.crossButton = Ref<GameObject>(&cross.gameObject());
  reward.CoinsShaska = Ref<GameObject>(&burst);
  reward.dailyrewardButton = Ref<GameObject>(&openGo);
  reward.DailyReward_Timer = Ref<Text>(&timer);
  reward.buttonTimerText = Ref<Text>(&timerText);
  owner.SetActive(true);
  return reward;
}

}  // namespace tf
