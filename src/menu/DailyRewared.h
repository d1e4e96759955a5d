#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

class Button;
class Icon;
class Image;
class Text;

/// The menu's daily reward: once a day (a full day after the last claim, by the UTC clock)
/// the player claims the next reward of the cycle GameEconomy::daily_Rewards. The reward
/// state lives in the preference store. Lives beside the reward panel it controls; the
/// panel's buttons and the menu's reward button call its operations by name.
class DailyRewared : public Behaviour {
 public:
  /// How the next reward is chosen.
  enum class DailyRewaredPattern {
    System_1 = 0,  // the next reward, however many days were skipped
    System_2 = 1,  // skipped days move the cycle on
    System_3 = 2,  // by the number of claims made in the cycle
  };

  static inline DailyRewared* instance = nullptr;

  // Preference keys.
  /// Old form of the claim time (local text in the culture); read once to migrate, and still
  /// written with each claim for whoever reads it.
  std::string _str_PreviousAvailedTime = "M_time";
  /// The claim time by the UTC clock: the one the game goes by.
  std::string previousAvailedTimeUtcKey = "M_timeUtc";
  std::string DaysPref = "M_Day";
  std::string kachiFIR2 = "kachifir";

  DailyRewaredPattern _DailyRewardPAttern = DailyRewaredPattern::System_1;
  int _iDayDurationInSeconds = 86400;
  /// 0-based index of the reward on offer.
  int currentRewardID = 0;
  /// "kachifir" as it was when the component was enabled.
  int TotalDays = 0;
  /// Whole days since the last claim, from the last availability check.
  int Days = 0;
  /// Seconds since the last claim, as last measured.
  double travelTime = 0.0;
  double travelTimeAllCoins2X = 0.0;
  /// Name of the running countdown sequence.
  static constexpr const char* TimerCR2X = "TimerCR2X";

  // Scene references.
  Ref<GameObject> dailyRewardPanel;
  Ref<Text> rewardTitle;
  /// The reward's picture; the icon inside it stands in when the atlas has no such picture.
  Ref<Image> rewardImage;
  Ref<Icon> rewardIcon;
  Ref<Button> claimButton;
  Ref<Text> rewardGiven;
  /// Shown while waiting for the next reward.
  Ref<GameObject> AfterClaimText;
  Ref<GameObject> crossButton;
  /// Coin burst played after a claim.
  Ref<GameObject> CoinsShaska;
  /// The menu button that opens the panel; its scale tween pulses while a reward waits.
  Ref<GameObject> dailyrewardButton;
  /// One per day of the cycle.
  std::vector<Ref<Button>> scrollerIcons;
  Ref<Text> DailyReward_Timer;
  /// On the menu button; its first child carries the highlight picture.
  Ref<Text> buttonTimerText;

  DailyRewared();
  ~DailyRewared() override;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void OpenDailyRewardPanel();
  void CloseDailyRewardPanel();
  void ClaimDailyReward();
  /// The availability check: shows the waiting state with its countdown, or the reward on offer.
  void DailyGiftAvail();
  /// Chooses the reward on offer, given the whole days since the last claim.
  void GetYourGift(int days);
  void SetRewardInfo();

  /// A reward can be claimed now.
  bool rewardAvailable() const { return available_; }
  /// "hh:mm:ss" of the seconds left, within 00:00:00..24:00:00.
  static std::string CountdownText(std::int64_t secondsLeft);

 private:
  /// What the store says of the last claim.
  struct LastClaim {
    bool never = false;       // no claim stored
    bool unreadable = false;  // a claim stored in a form that cannot be read
    std::int64_t at = 0;      // UTC seconds
  };
  LastClaim readLastClaim();
  /// Seconds since the last claim (nullopt: never claimed). A claim time ahead of the clock
  /// (the clock was set back) counts as a claim made now and is stored so; an unreadable one
  /// as a claim a day ago.
  std::optional<std::int64_t> secondsSinceClaim();
  void storeClaimTime(std::int64_t utcSeconds);
  void showWaiting(std::int64_t secondsLeft);
  void showAvailable();
  void setInteractableIcon(int index);
  void setPulse(bool on);
  void setHighlight(bool on);
  Coroutine countdown();

  bool available_ = false;
  /// "M_Day" once the reward on offer is claimed.
  int offeredDay_ = 1;
};

}  // namespace tf
