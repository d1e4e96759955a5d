/*
 * Calls the reminder component's pause and quit handlers directly and reads back what they leave
 * in the shared notification list. The component's clock is replaced by a settable variable, so
 * due times are exact sums and a day passes by assignment. Engine frames are separate from that
 * clock: they let the component start and look for due reminders.
 */
#include "services/LOcalNotification.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/services/LocalNotifications.h"
#include "platform/storage/TempHome.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

std::int64_t gNow = 0;
std::int64_t pinned() { return gNow; }

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t k20h = 1'800'000'000;  // some evening, UTC

struct Reminder : ::testing::Test {
  void SetUp() override {
    LocalNotifications::resetShared();
    LOcalNotification::utcNow = &pinned;
    gNow = k20h;
    go = &GameObject::Create("LOcalNotification");
    n = &go->AddComponent<LOcalNotification>();
    engine.frame(10000);
  }
  void TearDown() override { LocalNotifications::resetShared(); }
  const std::vector<ScheduledNotification>& pending() {
    return LocalNotifications::shared().scheduled();
  }
  TempHome home;
  StandardEngine engine;
  GameObject* go = nullptr;
  LOcalNotification* n = nullptr;
};

TEST_F(Reminder, LeavingSchedulesOneDailyReminderADayLater) {
  EXPECT_TRUE(pending().empty());
  n->OnApplicationPause(true);
  ASSERT_EQ(pending().size(), 1u);
  EXPECT_EQ(pending()[0].fireUtc, k20h + kDay);
  EXPECT_EQ(pending()[0].repeatSeconds, kDay);
  EXPECT_EQ(pending()[0].channel, "channel_id");
  EXPECT_EQ(pending()[0].smallIcon, "icon_0");
  EXPECT_EQ(pending()[0].largeIcon, "icon_1");
  ASSERT_NE(LocalNotifications::shared().channel("channel_id"), nullptr);
  EXPECT_EQ(LocalNotifications::shared().channel("channel_id")->name, "Default Channel");

  // Back at 21:00, away again at 21:30: still one reminder, due 21:30 the next day.
  gNow = k20h + 3600;
  n->OnApplicationPause(false);
  gNow = k20h + 5400;
  n->OnApplicationPause(true);
  ASSERT_EQ(pending().size(), 1u);
  EXPECT_EQ(pending()[0].fireUtc, k20h + 5400 + kDay);
}

TEST_F(Reminder, ClosingWithoutLeavingStillSchedules) {
  n->OnApplicationQuit();
  ASSERT_EQ(pending().size(), 1u);
  EXPECT_EQ(pending()[0].fireUtc, k20h + kDay);
}

TEST_F(Reminder, ASecondCopyGoesAndPausesStillScheduleOne) {
  GameObject& other = GameObject::Create("Another");
  other.AddComponent<LOcalNotification>();
  engine.frame(10000);
  // After one frame the later component is gone while its GameObject remains, and the static
  // instance still points at the first.
  EXPECT_EQ(other.GetComponent<LOcalNotification>(), nullptr);
  EXPECT_EQ(LOcalNotification::instanceNotification, n);
  n->OnApplicationPause(true);
  n->OnApplicationPause(false);
  // Coming back does not empty the list, and the two calls leave one entry between them.
  EXPECT_EQ(pending().size(), 1u);
}

TEST_F(Reminder, ADueReminderIsShownOnlyWhileAway) {
  int shown = 0;
  LocalNotifications::shared().setDeliverer(
      [&](const ScheduledNotification&, const NotificationChannel*) { return ++shown, true; });
  // Ten frames of 10 ms make 0.1 s, long enough for a 0.05 s check to come round.
  n->checkPeriod = 0.05f;
  // Nothing was pending before this call, so the entry checked below comes from it: due one day
  // after k20h, then moved on by one repeat to two days after. The clock's extra second is not
  // carried over.
  n->OnApplicationPause(false);  // playing
  gNow = k20h + kDay + 1;
  for (int i = 0; i < 10; ++i) engine.frame(10000);
  EXPECT_EQ(shown, 0);  // the player is here: moved on, not shown
  EXPECT_EQ(pending()[0].fireUtc, k20h + 2 * kDay);
  // Away: shown once when due, and the daily repeat moves on.
  n->deliverWhenHeadless = true;
  n->OnApplicationPause(true);  // reschedules: due a day from now
  // Lands exactly on the due time, so a reminder is due as soon as the clock equals it.
  gNow += kDay;
  for (int i = 0; i < 10; ++i) engine.frame(10000);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(pending()[0].fireUtc, gNow + kDay);
}

}  // namespace
}  // namespace tf
