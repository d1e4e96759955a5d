/*
 * Checks what surrounds the levels: the consent question, exit dialog, splash, loading tips,
 * sharing and cross promotion. Tests build the objects by hand, wire the component's fields, then
 * step the engine in fixed 10 ms frames and inspect panels, time scale and captured analytics.
 * Browser, clipboard and share sheet are replaced by installed functions or a recorder, so a test
 * can read what would have been opened, copied or sent. Much of this relies on frames still
 * advancing at time scale 0, since the consent question, exit dialog and splash all freeze time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/services/Browser.h"
#include "platform/services/Reachability.h"
#include "platform/services/ShareSheet.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Text.h"
#include "services/AppExitScript.h"
#include "services/ConsentScript.h"
#include "services/NativeBanner.h"
#include "services/ShareScreenShot.h"
#include "services/ShellConfig.h"
#include "services/loading.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

struct Shell : ::testing::Test {
  void run(float seconds) {
    // Adding a half rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 0.05 s gives 5 frames, 2.9 s gives 290.
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) engine.frame(10000);
  }
  // Press and release each get a frame of their own, so the next call starts from a released key.
  void key(KeyCode k) {
    engine.system<InputSystem>().keyDown(k);
    engine.frame(10000);
    engine.system<InputSystem>().keyUp(k);
    engine.frame(10000);
  }
  int internetReports() const {
    int n = 0;
    for (const AnalyticsReport& r : capture.reports()) n += r.param == "InternetState";
    return n;
  }
  // Members are built in this order and destroyed in reverse, so the temporary home exists before
  // the engine starts and outlasts it.
  TempHome home;
  StandardEngine engine;
  ScopedAnalyticsCapture capture;
};

TEST_F(Shell, ConsentAnswersTable) {
  struct Case {
    const char* button;
    int showConsent, setConsent;
    bool dialogShown;
  };
  // Each button but Decline sets showConsent to 1, and only Yes sets setConsent. The last row has
  // to leave showConsent at 1, because the check after the loop relies on a stored answer.
  const std::vector<Case> cases = {
      {"Yes", 1, 1, false},
      {"No", 1, 0, false},
      {"Decline", 0, 0, false},
      {"openPrivacyPolicy", 1, 0, true},
  };
  std::vector<std::string> opened;
  Browser::Install([&](const std::string& url) { return opened.push_back(url), true; });
  for (const Case& c : cases) {
    PreferenceStore& p = PreferenceStore::shared();
    // Cleared for each case, since an answer stored by the case before would let time run at once
    // and skip the question.
    p.setInt("showConsent", 0);
    p.setInt("setConsent", 0);
    GameObject& dialog = GameObject::Create("dialog");
    GameObject& go = GameObject::Create("Consent");
    ConsentScript& consent = go.AddComponent<ConsentScript>();
    consent.dialog = &dialog;
    consent.PrivacyPolicy = "https://trailflip.example/privacy";
    engine.frame(10000);
    EXPECT_TRUE(dialog.activeSelf()) << c.button;
    EXPECT_EQ(Time::timeScale(), 0.0f) << c.button;
    consent.ReceiveMessage(c.button, {});
    EXPECT_EQ(p.getInt("showConsent", 0), c.showConsent) << c.button;
    EXPECT_EQ(p.getInt("setConsent", 0), c.setConsent) << c.button;
    EXPECT_EQ(dialog.activeSelf(), c.dialogShown) << c.button;
    // The privacy page leaves the question's time freeze as it was.
    EXPECT_EQ(Time::timeScale(), c.dialogShown ? 0.0f : 1.0f) << c.button;
    Destroy(&go);
    Destroy(&dialog);
    engine.frame(10000);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://trailflip.example/privacy"});
  // Answered: the next load runs at once.
  GameObject& go = GameObject::Create("Consent");
  go.AddComponent<ConsentScript>();
  // Frozen after the component is added but before its first frame, so the 1 read below can only
  // come from that frame.
  Time::setTimeScale(0.0f);
  engine.frame(10000);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Shell, ExitDialogGivesBackTheTimeScaleItFound) {
  GameObject& go = GameObject::Create("AppExitScript");
  AppExitScript& exit = go.AddComponent<AppExitScript>();
  GameObject& panel = GameObject::Create("ExitDialog");
  panel.SetActive(false);
  exit.PanelBg = &panel;
  engine.frame(10000);
  // The second round would fail if closing the dialog simply set the scale to 1.
  for (float before : {1.0f, 0.0f}) {  // a running level, then a paused one
    Time::setTimeScale(before);
    key(KeyCode::Escape);
    EXPECT_TRUE(exit.PanelShowed);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    exit.Btn_No();
    EXPECT_FALSE(panel.activeSelf());
    run(0.05f);
    EXPECT_EQ(Time::timeScale(), before);
  }
  // A screen with its own way back keeps the key.
  AppExitScript::screenTakesBack = [] { return true; };
  key(KeyCode::Escape);
  EXPECT_FALSE(exit.PanelShowed);
  // The hook belongs to the class, not to this component, so it is cleared before it can affect
  // anything later.
  AppExitScript::screenTakesBack = nullptr;
  // One per process.
  GameObject& second = GameObject::Create("AppExitScript 2");
  second.AddComponent<AppExitScript>();
  engine.frame(10000);
  EXPECT_EQ(AppExitScript::instance, &exit);
  exit.Btn_Yes();
  EXPECT_TRUE(Application::quitRequested());
}

struct Splash : Shell {
  // Makes a fresh set of hidden panels and a splash wired to them. A second call repoints the
  // fixture's pointers, so later checks look at the new menu and not at the one already shown.
  void build() {
    menu = &GameObject::Create("Mainmenu");
    menu->SetActive(false);
    testPanel = &GameObject::Create("networkConnectionTestPanel");
    testPanel->SetActive(false);
    tryAgain = &GameObject::Create("networkConnectionTryAgainPanel");
    tryAgain->SetActive(false);
    GameObject& go = GameObject::Create("loading");
    splash = &go.AddComponent<loading>();
    splash->Mainmenu = menu;
    splash->networkConnectionTestPanel = testPanel;
    splash->networkConnectionTryAgainPanel = tryAgain;
  }
  GameObject *menu = nullptr, *testPanel = nullptr, *tryAgain = nullptr;
  loading* splash = nullptr;
};

TEST_F(Splash, RevealsTheMenuAfterWaitAndCheck) {
  ReachabilityQuery::setOverride(Reachability::ReachableViaLocalAreaNetwork);
  build();
  EXPECT_EQ(Time::timeScale(), 0.0f);  // frozen until the consent lets go
  // Five seconds is longer than the first wait, yet the panel stays hidden, because that wait
  // counts scaled time.
  run(5.0f);
  EXPECT_FALSE(testPanel->activeSelf());
  Time::setTimeScale(1.0f);  // consent answered
  // Counted from the unfreezing, 2.9 s is too early and 3.1 s is enough, which puts the first wait
  // at about three seconds. The check has reported by 6.1 s, and the menu follows by 7.2 s.
  run(2.9f);
  EXPECT_FALSE(testPanel->activeSelf());
  run(0.2f);
  EXPECT_TRUE(testPanel->activeSelf());
  run(3.0f);
  EXPECT_EQ(internetReports(), 1);
  EXPECT_FALSE(menu->activeSelf());
  run(1.1f);
  EXPECT_TRUE(menu->activeSelf());
  ASSERT_EQ(capture.reports().back().value, "ReachableViaLocalAreaNetwork");
}

TEST_F(Splash, NoNetworkOffersRetryAndOfflinePlay) {
  ReachabilityQuery::setOverride(Reachability::NotReachable);
  build();
  Time::setTimeScale(1.0f);
  // Covers the three-second wait and the check after it. A failed check still sends its report.
  run(6.2f);
  EXPECT_TRUE(tryAgain->activeSelf());
  EXPECT_FALSE(testPanel->activeSelf());
  EXPECT_EQ(internetReports(), 1);
  ReachabilityQuery::setOverride(Reachability::ReachableViaCarrierDataNetwork);
  splash->NetworkTestTryAgain();
  // Only the check is repeated: 3.2 s would be too short if the opening wait ran again.
  run(3.2f);
  EXPECT_EQ(internetReports(), 2);
  run(1.1f);
  EXPECT_TRUE(menu->activeSelf());
}

TEST_F(Splash, OfflinePlayAndLaterVisitsSkipTheSplash) {
  ReachabilityQuery::setOverride(Reachability::NotReachable);
  build();
  Time::setTimeScale(1.0f);
  run(6.2f);
  splash->PlayOffline();
  run(1.1f);
  EXPECT_TRUE(menu->activeSelf());
  // Back from a level: the menu at once, no check, no report.
  const int before = internetReports();
  // The network is still unreachable here, so this menu can only appear because an earlier splash
  // has finished, which is remembered outside the component.
  build();
  engine.frame(10000);
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Longer than the 7.2 s that covers a full splash, so a late check would show up in the count.
  run(8.0f);
  EXPECT_EQ(internetReports(), before);
}

TEST_F(Shell, TipsInOrderStartWithTheSecondAndRunWhileFrozen) {
  GameObject& text = GameObject::Create("hint");
  Text& t = text.AddComponent<Text>();
  GameObject& go = GameObject::Create("hints");
  hintLoading& h = go.AddComponent<hintLoading>();
  h.hints = {"a", "b", "c"};
  h.hint_text = &t;
  Time::setTimeScale(0.0f);
  engine.frame(10000);
  // The extra 0.05 s keeps each reading clear of the three-second change. Readings at about 3, 6,
  // 9 and 12 s give b, c, c, a: the end of the list costs one period before it wraps.
  run(3.05f);
  EXPECT_EQ(t.text, "b");
  run(3.0f);
  EXPECT_EQ(t.text, "c");
  run(3.0f);
  EXPECT_EQ(t.text, "c");  // one period with no change
  run(3.0f);
  EXPECT_EQ(t.text, "a");
}

TEST(ShellSettings, BrowserAndConfigRefuseWhatIsNotAWebAddress) {
  EXPECT_TRUE(Browser::isWebAddress("https://trailflip.example/privacy"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "ftp://x",
                          "https://x\"; rm -rf ~"})
    EXPECT_FALSE(Browser::isWebAddress(bad)) << bad;
  std::string copied;
  Clipboard::Install([&](const std::string& s) { return copied = s, true; });
  Browser::Install([](const std::string&) { return false; });  // no browser on this desktop
  // An opener that returns false makes Open return false too, and the address goes to the
  // clipboard instead.
  EXPECT_FALSE(Browser::Open("https://trailflip.example/rate"));
  EXPECT_EQ(copied, "https://trailflip.example/rate");
  // The installed functions would outlast this test, and the clipboard one holds a reference to a
  // local string.
  Clipboard::Install(nullptr);
  Browser::Install(nullptr);

  std::string error;
  ShellConfig ok = ShellConfig::Parse(
      R"({"hints":["x"],"addresses":{"rateUs":"https://r.example"}})", "shell.json", error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(ok.rateUs, "https://r.example");
  EXPECT_EQ(ok.hints, std::vector<std::string>{"x"});
  struct Bad {
    const char* text;
    const char* field;
  };
  // Each text has one fault, and the message must name both the file and the path to the field. A
  // misspelt section is reported, not skipped, and rateUs keeps its default in each case.
  for (const Bad& b :
       std::vector<Bad>{{R"({"addresses":{"rateUs":"file:///x"}})", "addresses.rateUs"},
                        {R"({"hints":[3]})", "hints[0]"},
                        {R"({"notification":{"title":1}})", "notification.title"},
                        {R"({"adresses":{}})", "adresses"}}) {
    ShellConfig c = ShellConfig::Parse(b.text, "shell.json", error);
    EXPECT_NE(error.find(b.field), std::string::npos) << error;
    EXPECT_NE(error.find("shell.json"), std::string::npos) << error;
    EXPECT_EQ(c.rateUs, ShellConfig{}.rateUs);
  }
  // The shipped file reads cleanly.
  EXPECT_FALSE(ShellConfig::Get().hints.empty());
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

TEST_F(Shell, SharingAnInvitationOrAResultWithoutAPicture) {
  auto sheet = std::make_shared<RecordingShareSheet>();
  ShareSheet::Install(sheet);
  GameObject& go = GameObject::Create("Share");
  ShareScreenShot& s = go.AddComponent<ShareScreenShot>();
  GameObject& time = GameObject::Create("Time");
  Text& t = time.AddComponent<Text>();
  t.text = "00:41:900";
  s.finalTimeText = &t;
  s.linkShare = "https://trailflip.example/rate";
  s.levelNumber = 7;
  engine.frame(10000);
  EXPECT_EQ(ShareScreenShot::instance, &s);
  s.ShareGame_Simple();
  s.TakeScreenShot(0.0f);  // headless: nothing to capture
  run(0.05f);
  s.Share_screen_shot();
  run(0.05f);
  // Simple sharing and picture sharing make one request each; TakeScreenShot on its own sends
  // none.
  ASSERT_EQ(sheet->requests.size(), 2u);
  EXPECT_EQ(sheet->requests[0],
            (ShareRequest{"", "Download Now!", "https://trailflip.example/rate"}));
  EXPECT_EQ(sheet->requests[1].file, "") << "no capture: the text goes alone";
  EXPECT_EQ(sheet->requests[1].subject, "Beat Me!");
  EXPECT_EQ(sheet->requests[1].text,
            "I Just Beat This Level in 00:41:900.Check out how quick you are:\n"
            "https://trailflip.example/rate");
  EXPECT_FALSE(s.SSTaken);
  EXPECT_EQ(capture.reports().back().value, "Level7");
  EXPECT_EQ(share::SquareLeft(1920, 1080), 240);
  ShareSheet::Install(nullptr);
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

TEST_F(Shell, PromotionPicksAGameAndOpensItsPage) {
  std::vector<std::string> opened;
  Browser::Install([&](const std::string& url) { return opened.push_back(url), true; });
  GameObject& go = GameObject::Create("OpenLink");
  NativeBanner& b = go.AddComponent<NativeBanner>();
  b.myBanner = {{"A", "", 0xf11b, 0x112233, "https://a.example"},
                {"B", "", 0xf11b, 0x445566, "https://b.example"}};
  b.SettingRefrence();
  engine.frame(10000);
  // The test accepts either entry as the pick, but has to stop here if the number is out of range,
  // because it is used as an index below.
  ASSERT_GE(b.openlink, 0);
  ASSERT_LT(b.openlink, 2);
  b.OpenLink();
  EXPECT_EQ(opened.back(), b.myBanner[static_cast<std::size_t>(b.openlink)].bannerLink);
  EXPECT_TRUE(capture.reports().empty()) << "only the iOS build reports the press";
  b.SelectPlatform = NativeBanner::Platform::IOS;
  b.OpenLink();
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].value, "BannerAd");
  b.HideBsanner();
  EXPECT_FALSE(go.activeSelf());
  b.openlink = 9;  // out of range: ignored
  b.OpenLink();
  // One for each of the two presses with a valid index; the press with index 9 adds none.
  EXPECT_EQ(opened.size(), 2u);
  Browser::Install(nullptr);

  std::string error;
  ShellConfig::Parse(R"({"crossPromotion":[{"name":"X","link":"ftp://x"}]})", "shell.json", error);
  EXPECT_NE(error.find("crossPromotion[0].link"), std::string::npos) << error;
  ShellConfig::Parse(R"({"crossPromotion":[{"name":"X","link":"https://x","icon":"zz"}]})",
                     "shell.json", error);
  EXPECT_NE(error.find("crossPromotion[0].icon"), std::string::npos) << error;
  EXPECT_EQ(ShellConfig::Get().crossPromotion.size(), 3u);
}

}  // namespace
}  // namespace tf
