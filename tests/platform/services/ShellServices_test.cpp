/*
 * These tests cover two services: deciding whether the network is reachable, and keeping a
 * schedule of local notifications. Reachability is worked out by plain functions from a route
 * table or from NetworkManager values, while ReachabilityQuery is started and then polled for the
 * answer, or gives a forced one. Notifications live in one shared object backed by a file;
 * resetShared() drops the object, so the next shared() reads the file again. Each notification
 * test therefore creates its TempHome first and resets both before and after its work.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/LocalNotifications.h"
#include "platform/services/Reachability.h"
#include "platform/storage/TempHome.h"

namespace tf {
namespace {

// A route table as the kernel prints it: a header, then one line per route.
std::string Routes(std::initializer_list<const char*> rows) {
  // The header is separated by tabs and the test rows by spaces, so the parser has to accept
  // either.
  std::string out =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
  for (const char* r : rows) out.append(r).append("\n");
  return out;
}

TEST(Reachability, RouteTableNeedsADefaultRouteOnALinkThatIsUp) {
  struct Case {
    const char* what;
    std::string routes;
    // Maps an interface to its link state, which the route table itself doesn't hold.
    std::map<std::string, std::string> operstate;
    Reachability expected;
  };
  // A default route has both destination and mask zero, and the lowest bit of the hex flags means
  // the route is up: 0003 and 0001 pass, 0002 doesn't. The link must be up as well, where
  // "unknown" counts as up. In the last mixed case the mobile route comes first and has the lower
  // metric, yet wired wins, so neither order nor metric decides.
  const std::vector<Case> cases = {
      {"wired default route",
       Routes({"eth0 00000000 0102A8C0 0003 0 0 100 00000000 0 0 0"}),
       {{"eth0", "up"}},
       Reachability::ReachableViaLocalAreaNetwork},
      {"only a subnet route",
       Routes({"eth0 0002A8C0 00000000 0001 0 0 100 00FFFFFF 0 0 0"}),
       {{"eth0", "up"}},
       Reachability::NotReachable},
      {"default route on a link that is down",
       Routes({"eth0 00000000 0102A8C0 0003 0 0 100 00000000 0 0 0"}),
       {{"eth0", "down"}},
       Reachability::NotReachable},
      {"default route not up",
       Routes({"eth0 00000000 0102A8C0 0002 0 0 100 00000000 0 0 0"}),
       {{"eth0", "up"}},
       Reachability::NotReachable},
      {"mobile broadband",
       Routes({"wwan0 00000000 00000000 0001 0 0 0 00000000 0 0 0"}),
       {{"wwan0", "up"}},
       Reachability::ReachableViaCarrierDataNetwork},
      {"a tunnel says unknown",
       Routes({"tun0 00000000 00000000 0001 0 0 0 00000000 0 0 0"}),
       {{"tun0", "unknown"}},
       Reachability::ReachableViaLocalAreaNetwork},
      {"wired wins over mobile",
       Routes({"wwan0 00000000 00000000 0001 0 0 0 00000000 0 0 0",
               "eth0 00000000 0102A8C0 0003 0 0 100 00000000 0 0 0"}),
       {{"wwan0", "up"}, {"eth0", "up"}},
       Reachability::ReachableViaLocalAreaNetwork},
      {"empty or garbled table", "garbage", {}, Reachability::NotReachable},
  };
  for (const Case& c : cases) {
    auto state = [&](std::string_view iface) {
      auto it = c.operstate.find(std::string(iface));
      // An interface that isn't in the map gives an empty state instead of failing.
      return it == c.operstate.end() ? std::string() : it->second;
    };
    EXPECT_EQ(reach::FromRouteTable(c.routes, state), c.expected) << c.what;
  }
}

TEST(Reachability, NetworkManagerStateAndConnectionType) {
  // The state decides first: 70 and 60 count as connected, 50 and 20 don't. The connection type
  // then only picks between local network and carrier, with wireless counted as local.
  EXPECT_EQ(reach::FromNetworkManager(70, "802-3-ethernet"),
            Reachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(reach::FromNetworkManager(70, "802-11-wireless"),
            Reachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(reach::FromNetworkManager(70, "gsm"), Reachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(reach::FromNetworkManager(60, "802-3-ethernet"),
            Reachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(reach::FromNetworkManager(50, "802-3-ethernet"),
            Reachability::NotReachable);  // local only
  EXPECT_EQ(reach::FromNetworkManager(20, ""), Reachability::NotReachable);
}

TEST(Reachability, OverrideAnswersAtOnceAndQueryIsReusable) {
  EXPECT_EQ(ReachabilityFromOption("lan"), Reachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(ReachabilityFromOption("carrier"), Reachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(ReachabilityFromOption("none"), Reachability::NotReachable);
  // An unknown word gives no value rather than a default, so the caller can tell a typo from
  // "none".
  EXPECT_EQ(ReachabilityFromOption("wifi"), std::nullopt);
  EXPECT_STREQ(ReachabilityName(Reachability::NotReachable), "NotReachable");

  // The override is static and applies to every query, so it must be cleared before the real
  // question is asked below.
  ReachabilityQuery::setOverride(Reachability::NotReachable);
  ReachabilityQuery q;
  q.start();
  EXPECT_EQ(q.poll(), Reachability::NotReachable);
  // Once the answer is taken the query is idle again, and the same object can be started anew.
  EXPECT_FALSE(q.running());
  ReachabilityQuery::setOverride(Reachability::ReachableViaCarrierDataNetwork);
  q.start();
  EXPECT_EQ(q.poll(), Reachability::ReachableViaCarrierDataNetwork);
  ReachabilityQuery::setOverride(std::nullopt);
  // The real question answers something on any machine (no bus, no route: not reachable).
  q.start();
  std::optional<Reachability> answer;
  // Polls for up to 400 times 10 ms, about 4 seconds, and stops at the first answer.
  for (int i = 0; i < 400 && !answer; ++i) {
    answer = q.poll();
    if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Only the arrival of an answer is checked, since its value depends on the machine.
  EXPECT_TRUE(answer.has_value());
}

struct Shown {
  std::vector<std::string> titles;
};

// The id is left at 0, as schedule() returns the real one. A repeat of 0 makes a one-off.
ScheduledNotification Reminder(std::int64_t fire, std::int64_t repeat) {
  return ScheduledNotification{0, "channel_id", "title", "text", "icon_0", "icon_1", fire, repeat};
}

TEST(LocalNotifications, ScheduleIsStoredAndReadBack) {
  TempHome home;
  // Drops any object left by an earlier test, so the next shared() loads its state under this
  // test's TempHome.
  LocalNotifications::resetShared();
  LocalNotifications& s = LocalNotifications::shared();
  s.registerChannel({"channel_id", "Default Channel", "Generic notifications", 4});
  s.registerChannel(
      {"channel_id", "Default Channel", "Generic notifications", 4});  // again: harmless
  const int id = s.schedule(Reminder(1000, 86400));
  EXPECT_GT(id, 0);
  // Forces a reload, so the checks below see what was stored and not what was still in memory.
  LocalNotifications::resetShared();
  LocalNotifications& again = LocalNotifications::shared();
  ASSERT_EQ(again.scheduled().size(), 1u);
  EXPECT_EQ(again.scheduled()[0].fireUtc, 1000);
  EXPECT_EQ(again.scheduled()[0].repeatSeconds, 86400);
  ASSERT_NE(again.channel("channel_id"), nullptr);
  EXPECT_EQ(again.channel("channel_id")->name, "Default Channel");
  again.cancelAll();
  // Reloading once more shows that cancelAll() also emptied the stored schedule.
  LocalNotifications::resetShared();
  EXPECT_TRUE(LocalNotifications::shared().scheduled().empty());
  LocalNotifications::resetShared();
}

TEST(LocalNotifications, DueOnesAreShownAndRepeatsMoveOn) {
  TempHome home;
  LocalNotifications::resetShared();
  LocalNotifications& s = LocalNotifications::shared();
  int shown = 0;
  s.setDeliverer([&](const ScheduledNotification&, const NotificationChannel*) {
    ++shown;
    return true;
  });
  s.schedule(Reminder(1000, 86400));
  s.schedule(Reminder(1500, 0));
  EXPECT_EQ(s.deliverDue(999), 0);
  // The fire time itself counts as due, while one second earlier doesn't.
  EXPECT_EQ(s.deliverDue(1000), 1);
  ASSERT_EQ(s.scheduled().size(), 2u);
  EXPECT_EQ(s.scheduled()[0].fireUtc, 1000 + 86400);
  // Three days away: one reminder shown, not three; the one-off goes.
  EXPECT_EQ(s.deliverDue(1000 + 3 * 86400 + 5), 2);
  ASSERT_EQ(s.scheduled().size(), 1u);
  // The slots on days one to three have all passed by then, the last by 5 seconds, so the reminder
  // moves to the first slot still ahead, day four.
  EXPECT_EQ(s.scheduled()[0].fireUtc, 1000 + 4 * 86400);
  // Skipping while the player is in the game shows nothing.
  s.skipDue(1000 + 4 * 86400);
  // One delivery at 1000 and two after the long gap make three; skipDue() moves the reminder on
  // without calling the deliverer.
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(s.scheduled()[0].fireUtc, 1000 + 5 * 86400);
  // The deliverer refers to the local counter, so the object holding it is dropped before the test
  // returns.
  LocalNotifications::resetShared();
}

TEST(LocalNotifications, DamagedScheduleStartsEmpty) {
  TempHome home;
  // The samples range from text that isn't JSON through wrong types, a negative repeat and missing
  // fields to a key the schedule doesn't use.
  const std::vector<std::string> damaged = {
      "not json",
      "[1,2]",
      R"({"scheduled":[{"id":1,"fireUtc":"soon"}]})",
      R"({"scheduled":[{"id":1,"fireUtc":5,"repeatSeconds":-3}]})",
      R"({"scheduled":[{"id":1}]})",
      R"({"channels":[{"name":"no id"}]})",
      R"({"extra":1})",
  };
  for (const std::string& text : damaged) {
    LocalNotifications::resetShared();
    // Written after the reset and before the next shared(), which is the call that loads it.
    std::ofstream(LocalNotifications::schedulePath()) << text;
    EXPECT_TRUE(LocalNotifications::shared().scheduled().empty()) << text;
    // And the next schedule replaces the damaged file with a good one.
    LocalNotifications::shared().schedule(Reminder(7, 0));
    LocalNotifications::resetShared();
    // The count is taken after a reload, so it proves that the file on disk was replaced.
    EXPECT_EQ(LocalNotifications::shared().scheduled().size(), 1u) << text;
    LocalNotifications::shared().cancelAll();
  }
  LocalNotifications::resetShared();
}

}  // namespace
}  // namespace tf
