/*
 * Offers a reward once a waiting period has passed since the last claim, with the claim time and
 * cycle counters kept in the preference store. DailyGiftAvail is the hub: it measures the elapsed
 * time, then either shows the wait and starts the countdown coroutine, or picks a reward through
 * GetYourGift and displays it through SetRewardInfo. The countdown calls the hub again when the
 * wait is over. The offer itself lives in currentRewardID and offeredDay_, and the counters are
 * written only by ClaimDailyReward, which pays the reward and then runs the hub once more to
 * return to waiting.
 */
#include "menu/DailyRewared.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "data/EconomyManager.h"
#include "data/GameEconomy.h"
#include "data/PreferenceKeys.h"
#include "menu/MainMenuController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/storage/Culture.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

namespace tf {

namespace {

// Points into the economy manager's own list, so it is null while there is no manager and must not
// be kept beyond the manager's life.
const std::vector<GameEconomy::DailyReward>* Rewards() {
  return EconomyManager::instance ? &EconomyManager::instance->Game_Eco.daily_Rewards : nullptr;
}

int RewardCount() {
  const auto* r = Rewards();
  return r ? static_cast<int>(r->size()) : 0;
}

void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}
template <class T>
void ShowObjectOf(const Ref<T>& c, bool on) {
  if (T* t = c.get()) t->gameObject().SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->text = s;
}

}  // namespace

// Registers the operations under the names by which buttons send them. GetYourGift is registered
// apart because it takes the day count from the message argument.
DailyRewared::DailyRewared() {
  auto op = [this](const char* name, void (DailyRewared::*fn)()) {
    RegisterMessage(name, [this, fn](const MessageArg&) { (this->*fn)(); });
  };
  op("OpenDailyRewardPanel", &DailyRewared::OpenDailyRewardPanel);
  op("CloseDailyRewardPanel", &DailyRewared::CloseDailyRewardPanel);
  op("ClaimDailyReward", &DailyRewared::ClaimDailyReward);
  op("DailyGiftAvail", &DailyRewared::DailyGiftAvail);
  op("SetRewardInfo", &DailyRewared::SetRewardInfo);
  RegisterMessage("GetYourGift", [this](const MessageArg& a) { GetYourGift(ArgInt(a)); });
}

DailyRewared::~DailyRewared() {
  // Clears the pointer only while it still refers to this object, so a newer instance that has
  // taken over stays registered.
  if (instance == this) instance = nullptr;
}

void DailyRewared::Awake() { instance = this; }

void DailyRewared::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DailyRewared::OnEnable() {
  instance = this;
  Days = 0;
  DailyGiftAvail();
  TotalDays = PreferenceStore::shared().getInt(kachiFIR2, 0);
  PreferenceStore& prefs = PreferenceStore::shared();
  // The panel opens by itself only the first time. The flag is stored before opening, so later
  // enables skip this.
  if (prefs.getInt(PreferenceKeys::FirstDailyReward, 0) == 0) {
    prefs.setInt(PreferenceKeys::FirstDailyReward, 1);
    OpenDailyRewardPanel();
  }
}

// ---------------------------------------------------------------------------------------------
// The stored claim time

DailyRewared::LastClaim DailyRewared::readLastClaim() {
  PreferenceStore& prefs = PreferenceStore::shared();
  // The UTC value wins whenever its key exists. If it cannot be read, the older local text is not
  // consulted, and the claim counts as unreadable rather than as never made.
  if (prefs.hasKey(previousAvailedTimeUtcKey)) {
    if (auto at = PreferenceKeys::getUtcSeconds(previousAvailedTimeUtcKey))
      return {false, false, *at};
    Log::warnOnce("daily-reward-time", "daily reward: stored claim time \"" +
                                           prefs.getString(previousAvailedTimeUtcKey) +
                                           "\" is unreadable; the next reward is offered now");
    return {false, true, 0};
  }
  if (!prefs.hasKey(_str_PreviousAvailedTime)) return {true, false, 0};
  // A claim stored by an older game, as local text: read once in the culture (or any known
  // form), then kept by the UTC clock.
  const std::string text = prefs.getString(_str_PreviousAvailedTime);
  if (auto local = Culture::current().parseDateTime(text)) {
    const std::int64_t at = local->localToUtcSeconds();
    // Once this is stored, later reads take the UTC branch above and the old text is not parsed
    // again.
    prefs.setString(previousAvailedTimeUtcKey, PreferenceKeys::formatUtcSeconds(at));
    Log::info("daily reward: claim time \"", text, "\" kept as UTC second ", at);
    return {false, false, at};
  }
  Log::warnOnce("daily-reward-time", "daily reward: stored claim time \"" + text +
                                         "\" is unreadable; the next reward is offered now");
  return {false, true, 0};
}

std::optional<std::int64_t> DailyRewared::secondsSinceClaim() {
  const LastClaim claim = readLastClaim();
  if (claim.never) return std::nullopt;
  // Nothing tells when the last claim was: offer the next reward of the cycle rather than
  // keep the player waiting or start the cycle over.
  if (claim.unreadable) return _iDayDurationInSeconds;
  const std::int64_t now = DateTime::utcNowSeconds();
  std::int64_t elapsed = now - claim.at;
  if (elapsed < 0) {
    // The clock went back past the claim: count it as made now, so the wait is one day at
    // most and the countdown never shows more than a day.
    Log::info("daily reward: the clock is before the last claim; counted from now");
    storeClaimTime(now);
    elapsed = 0;
  }
  return elapsed;
}

void DailyRewared::storeClaimTime(std::int64_t utcSeconds) {
  PreferenceStore& prefs = PreferenceStore::shared();
  // Both forms of the claim time are grouped in one batch. The old form takes the present local
  // time instead of utcSeconds, so callers should pass the current moment, as both do here.
  PreferenceStore::Batch batch(prefs);
  prefs.setString(previousAvailedTimeUtcKey, PreferenceKeys::formatUtcSeconds(utcSeconds));
  prefs.setString(_str_PreviousAvailedTime, Culture::current().formatDateTime(DateTime::now()));
}

std::string DailyRewared::CountdownText(std::int64_t secondsLeft) {
  // The clamp also keeps the text within the buffer. For example, 3725 seconds gives 1 hour, 2
  // minutes and 5 seconds, shown as 01:02:05, and a negative value shows 00:00:00.
  const std::int64_t s = std::clamp<std::int64_t>(secondsLeft, 0, 86400);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return buf;
}

// ---------------------------------------------------------------------------------------------
// Availability

void DailyRewared::DailyGiftAvail() {
  // At least 1, because elapsed is divided by it below.
  const std::int64_t day = std::max(1, _iDayDurationInSeconds);
  const std::optional<std::int64_t> since = secondsSinceClaim();
  std::int64_t elapsed = 0;
  if (since) {
    elapsed = *since;
  } else {
    // Never claimed: as if claimed at the default moment, and available whatever the clock.
    elapsed = std::max(
        day, DateTime::utcNowSeconds() - PreferenceKeys::defaultDateTime().localToUtcSeconds());
  }
  travelTime = static_cast<double>(elapsed);
  // Whole periods only: with 86400 seconds a day, 200000 elapsed seconds give 2 days, and 86399
  // give 0, which means waiting. The cap keeps a huge elapsed time from overflowing int.
  Days = static_cast<int>(std::min<std::int64_t>(elapsed / day, std::numeric_limits<int>::max()));
  const bool running = gameObject().activeInHierarchy();
  // Any earlier countdown is stopped first, so repeated checks never leave two of them running. A
  // new one starts only if the wait continues and the object is active.
  StopCoroutine(TimerCR2X);
  if (Days <= 0) {
    available_ = false;
    showWaiting(day - elapsed);
    if (running) StartCoroutine(TimerCR2X, countdown());
    return;
  }
  // With no rewards loaded nothing can be offered, and the display is left as it was.
  if (RewardCount() == 0) {
    available_ = false;
    return;
  }
  available_ = true;
  showAvailable();
  GetYourGift(Days);
}

void DailyRewared::showWaiting(std::int64_t secondsLeft) {
  ShowObjectOf(claimButton, false);
  ShowObjectOf(rewardImage, false);
  ShowObjectOf(rewardTitle, false);
  ShowObjectOf(rewardGiven, false);
  Show(AfterClaimText, true);
  ShowObjectOf(DailyReward_Timer, true);
  const std::string left = CountdownText(secondsLeft);
  SetText(DailyReward_Timer, left);
  SetText(buttonTimerText, left);
  setPulse(false);
  setHighlight(false);
}

void DailyRewared::showAvailable() {
  // The whole offer comes back, so a day that ends while the menu is open looks like one
  // found on opening it.
  ShowObjectOf(claimButton, true);
  if (Button* b = claimButton.get()) b->setInteractable(true);
  ShowObjectOf(rewardImage, true);
  ShowObjectOf(rewardTitle, true);
  ShowObjectOf(rewardGiven, true);
  Show(AfterClaimText, false);
  ShowObjectOf(DailyReward_Timer, false);
}

Coroutine DailyRewared::countdown() {
  // The caller has just shown the current time, so the first update is due a second later.
  co_await WaitRealSeconds(1.0f);
  for (;;) {
    const std::int64_t day = std::max(1, _iDayDurationInSeconds);
    // The time is measured from the clock again on each pass rather than counted down, so late
    // wake-ups add no drift. A claim time that has vanished from the store counts as a full day
    // and ends the wait.
    const std::optional<std::int64_t> since = secondsSinceClaim();
    const std::int64_t elapsed = since ? *since : day;
    travelTime = static_cast<double>(elapsed);
    if (elapsed >= day) {
      ShowObjectOf(claimButton, true);
      Show(AfterClaimText, false);
      ShowObjectOf(DailyReward_Timer, false);
      DailyGiftAvail();  // offers the next reward and ends this sequence
      co_return;
    }
    const std::string left = CountdownText(day - elapsed);
    SetText(DailyReward_Timer, left);
    SetText(buttonTimerText, left);
    co_await WaitRealSeconds(1.0f);
  }
}

// ---------------------------------------------------------------------------------------------
// The reward on offer

void DailyRewared::GetYourGift(int days) {
  const int n = RewardCount();
  if (n == 0) return;
  PreferenceStore& prefs = PreferenceStore::shared();
  long long m = prefs.getInt(DaysPref, 1);
  const int k = prefs.getInt(kachiFIR2, 0);
  int index = 0;
  // A first claim starts at reward 0 whatever the pattern or the stored counters say.
  if (readLastClaim().never) {
    m = 1;
    index = 0;
  } else {
    switch (_DailyRewardPAttern) {
      case DailyRewaredPattern::System_1:
        // One step per claim, without using days: a stored 3 offers day 4, which is index 3. A day
        // outside 1..n becomes 1, as can happen when the list has shrunk.
        m = m + 1;
        if (m > n || m < 1) m = 1;
        index = static_cast<int>(m) - 1;
        break;
      case DailyRewaredPattern::System_2: {
        long long a = static_cast<long long>(days) + m;
        // Wraps within 1..n. With n = 7, a stored day 5 and 4 days passed, the sum 9 becomes (9 -
        // 1) % 7 + 1 = 2, so index 1 is offered.
        if (a > n) a = (a - 1) % n + 1;
        if (a < 1) a = 1;
        m = a;
        index = static_cast<int>(a) - 1;
        break;
      }
      case DailyRewaredPattern::System_3:
        m = std::clamp<long long>(static_cast<long long>(days) + m, 0, n);
        if (m == n) m = 0;
        // The claim count alone picks the reward here; m is only carried along to be stored. The
        // clamp keeps the index valid if the list is now shorter than the count.
        index = std::clamp(k, 0, n - 1);
        break;
    }
  }
  // The day counter moves when the offer is claimed: looking at the menu again before
  // claiming offers the same reward instead of skipping one.
  offeredDay_ = static_cast<int>(m);
  currentRewardID = index;
  SetRewardInfo();
}

void DailyRewared::SetRewardInfo() {
  const auto* rewards = Rewards();
  if (!rewards || currentRewardID < 0 || currentRewardID >= static_cast<int>(rewards->size()))
    return;
  const GameEconomy::DailyReward& r = (*rewards)[static_cast<std::size_t>(currentRewardID)];
  SetText(rewardTitle, r.rewardTilte);
  // False when there is no image or the sprite cannot be set; the icon is then shown in its place.
  const bool picture = rewardImage && rewardImage->setSprite(r.rewardImage);
  if (Icon* icon = rewardIcon.get()) {
    icon->gameObject().SetActive(!picture);
    icon->setIcon(r.Gems > 0 ? fa::kDiamond : fa::kCircle);
  }
  // Gems are named only when there are some: 500 coins and 2 gems read "500 COINS + 2 GEMS".
  std::string given = std::to_string(r.Coins) + " COINS";
  if (r.Gems > 0) given += " + " + std::to_string(r.Gems) + (r.Gems == 1 ? " GEM" : " GEMS");
  SetText(rewardGiven, given);
  SetText(buttonTimerText, "ClaimNow!");
  setHighlight(true);
  setPulse(true);
  setInteractableIcon(currentRewardID);
}

void DailyRewared::setInteractableIcon(int index) {
  for (std::size_t i = 0; i < scrollerIcons.size(); ++i) {
    // Only the icon at index stays interactable; an index outside the list disables them all.
    if (Button* b = scrollerIcons[i].get()) b->setInteractable(static_cast<int>(i) == index);
  }
}

void DailyRewared::setPulse(bool on) {
  GameObject* button = dailyrewardButton.get();
  TweenScale* pulse = button ? button->GetComponent<TweenScale>() : nullptr;
  // Leaving early when the state already matches avoids enabling a running tween again, and the
  // reset to the resting size happens only when a pulse really stops.
  if (!pulse || pulse->enabled() == on) return;
  pulse->setEnabled(on);
  if (!on) pulse->Sample(0.0f);  // back to its resting size
}

void DailyRewared::setHighlight(bool on) {
  Text* t = buttonTimerText.get();
  if (!t || t->transform().children().empty()) return;
  t->transform().children().front()->gameObject().SetActive(on);
}

// ---------------------------------------------------------------------------------------------
// Panel and claim

void DailyRewared::OpenDailyRewardPanel() {
  Show(dailyRewardPanel, true);
  Show(crossButton, true);
  // The offer's day when one waits; while waiting, the day the claims have reached.
  const int n = static_cast<int>(scrollerIcons.size());
  // The inner max keeps the upper bound from falling below the lower one when there are no icons,
  // which std::clamp requires.
  setInteractableIcon(available_ ? currentRewardID : std::clamp(TotalDays, 0, std::max(0, n - 1)));
}

void DailyRewared::CloseDailyRewardPanel() { Show(dailyRewardPanel, false); }

void DailyRewared::ClaimDailyReward() {
  const auto* rewards = Rewards();
  const int n = RewardCount();
  // Guards against a claim message sent while nothing is on offer. A non-null list also proves
  // that the economy manager used below exists.
  if (!available_ || !rewards || currentRewardID < 0 || currentRewardID >= n) return;
  const GameEconomy::DailyReward& r = (*rewards)[static_cast<std::size_t>(currentRewardID)];
  const bool last = currentRewardID + 1 == n;

  // The claim is recorded before it is paid: a kill between the two writes costs this one
  // reward, and can never pay it twice.
  {
    PreferenceStore& prefs = PreferenceStore::shared();
    PreferenceStore::Batch batch(prefs);
    storeClaimTime(DateTime::utcNowSeconds());
    const int k = std::clamp(prefs.getInt(kachiFIR2, 0) + 1, 0, n);
    // Claiming the last reward resets both counters: with n = 7, index 6 stores day 1 and claim
    // count 0. Other claims store the day chosen with the offer and a count one higher, at most n.
    prefs.setInt(DaysPref, last ? 1 : offeredDay_);
    prefs.setInt(kachiFIR2, last ? 0 : k);
    TotalDays = last ? 0 : k;
  }
  {
    // Coins and gems in one write of the save file.
    EconomyManager::Batch batch;
    GameEconomy::UserStats& s = EconomyManager::instance->Game_Eco.userstats;
    // Saturated adding holds a balance at its limit instead of letting it overflow.
    s.User_Coins(GameEconomy::SaturatedAdd(s.User_Coins(), r.Coins));
    s.User_Gems(GameEconomy::SaturatedAdd(s.User_Gems(), r.Gems));
  }
  MainMenuController* menu = MainMenuController::instance;
  if (menu) menu->LoadStatusBarData();
  Show(crossButton, true);
  if (Button* b = claimButton.get()) b->setInteractable(false);
  // Must follow storeClaimTime: the check then finds almost no time elapsed, withdraws the offer
  // and starts the countdown. Run earlier, it would offer a reward again.
  DailyGiftAvail();
  Show(dailyRewardPanel, false);
  if (GameObject* burst = CoinsShaska.get()) {
    // Shown again from the start, should an earlier burst still be playing.
    burst->SetActive(false);
    burst->SetActive(true);
  }
  setPulse(false);
  setHighlight(false);
  if (menu && menu->audioSource && menu->ClapSound) menu->audioSource->PlayOneShot(menu->ClapSound);
}

}  // namespace tf
