/*
 * Builds the splash shown ahead of the menu, and the cross-promotion button, and wires their
 * widgets to the components that drive them. BuildSplash creates the loading component early, then
 * gives it pointers to the menu root, the two network panels and the veil as each is made.
 * BuildConsent adds its question to the same splash at the end. Buttons refer to their handlers by
 * object and operation name, so renaming an operation means changing the string here too.
 */
#include "scenes/ShellPanels.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"
#include "services/ConsentScript.h"
#include "services/GameplayUiKit.h"
#include "services/NativeBanner.h"
#include "services/ShellConfig.h"
#include "services/loading.h"

namespace tf {
namespace {

using namespace hudstyle;
using namespace hudkit;

// The component sits on the splash and not on the dialog, so hiding the dialog does not deactivate
// the object that owns it. The four buttons target the splash for the same reason: that is where
// their operations are looked up.
void BuildConsent(GameObject& splash) {
  ConsentScript& consent = splash.AddComponent<ConsentScript>();
  consent.PrivacyPolicy = ShellConfig::Get().privacyPolicy;
  GameObject& dim = Dim(splash, "ConsentDialog", 0.6f);
  GameObject& card = Card(dim, "Card", {0, 0}, {1180, 700}, "YOUR DATA", kBlue);
  Text& q = Label(card, "Question", {0.5f, 1}, {0, -200}, {1060, 200},
                  "The game shows ads to stay free. May they be chosen using data about how you "
                  "play? You can read what is kept in the privacy policy.",
                  36, kTextFont, Color::hex(kInk));
  q.wrap = true;
  // Three buttons 320 wide, centred 370 apart, leave gaps of 50 and a margin of 60 at each side of
  // the 1180 card.
  Action(card, "Yes", {0.5f, 0}, {-370, 230}, {320, 120}, kGreen, fa::kCheck, "YES", splash, "Yes");
  Action(card, "No", {0.5f, 0}, {0, 230}, {320, 120}, kOrange, fa::kTimes, "NO", splash, "No");
  Action(card, "Decline", {0.5f, 0}, {370, 230}, {320, 120}, kBlue, 0, "ASK LATER", splash,
         "Decline");
  Action(card, "openPrivacyPolicy", {0.5f, 0}, {0, 90}, {520, 90}, kGlass, fa::kInfo,
         "PRIVACY POLICY", splash, "openPrivacyPolicy");
  // Hidden once fully built; the component receives the pointer it needs to show the dialog later.
  dim.SetActive(false);
  consent.dialog = &dim;
}

}  // namespace

loading& BuildSplash(GameObject& canvasRoot, GameObject& menuRoot) {
  GameObject& splash = ui::MakeFill("Splash", canvasRoot);
  Image& bg = splash.AddComponent<Image>();
  bg.gradient = Image::Gradient::Vertical;
  bg.color = Color::hex(0x0b132b);
  bg.gradientColor = Color::hex(0x3a86ff);
  loading& l = splash.AddComponent<loading>();
  // The menu is handed over and then switched off below, so loading holds the reference needed to
  // bring it back.
  l.Mainmenu = &menuRoot;
  // The event log's start-up check, and the menu's start report each time it is shown.
  splash.AddComponent<checkdepedency>();
  // Bound by name to an operation on the splash, where checkdepedency was just added.
  l.onMenuShown.AddCall(splash, "Call2");
  menuRoot.SetActive(false);

  Text& title = Label(splash, "Title", {0.5f, 0.5f}, {0, 170}, {1400, 220}, "TRAILFLIP", 190,
                      kTitleFont, Color::hex(kGold));
  title.outlineWidth = 6;
  title.outlineColor = Color::hex(0x7a4d00);
  ui::AddPulse(title.gameObject(), 0.03f, 1.2f);
  ui::MakeIcon("Bike", splash, {0.5f, 0.5f}, {0, 10}, 120, fa::kBicycle);

  // Tips turn while the splash waits, in real time while the consent question holds it.
  GameObject& tips = ui::MakeRect("hints", splash, {0.5f, 0}, {0, 120}, {1500, 80});
  Text& tip = Label(tips, "Tip", {0.5f, 0.5f}, {0, 0}, {1500, 80}, "", 34, kTextFont,
                    Color(1, 1, 1, 0.85f));
  hintLoading& h = tips.AddComponent<hintLoading>();
  h.hints = ShellConfig::Get().hints;
  h.hint_text = &tip;
  h.isLinear = false;
  // Shows the first hint at once; with an empty list the label stays blank, and front() must not
  // be called.
  if (!h.hints.empty()) tip.text = h.hints.front();

  GameObject& test =
      ui::MakeRect("networkConnectionTestPanel", splash, {0.5f, 0.5f}, {0, -150}, {900, 90});
  Pill(test, "Pill", {0.5f, 0.5f}, {0, 0}, {900, 90});
  Label(test, "Text", {0.5f, 0.5f}, {0, 0}, {860, 80}, "Checking your connection...", 38);
  // Both network panels start inactive, and loading keeps a pointer to each.
  test.SetActive(false);
  l.networkConnectionTestPanel = &test;

  GameObject& again = Dim(splash, "networkConnectionTryAgainPanel", 0.5f);
  GameObject& card = Card(again, "Card", {0, 0}, {1180, 600}, "NO CONNECTION", kRed);
  Text& why = Label(card, "Text", {0.5f, 1}, {0, -170}, {1060, 140},
                    "No network was found. Ads and their rewards need one; the rides do not.", 36,
                    kTextFont, Color::hex(kInk));
  why.wrap = true;
  Action(card, "NetworkTestTryAgain", {0.5f, 0}, {-370, 140}, {320, 120}, kBlue, fa::kRefresh,
         "RETRY", splash, "NetworkTestTryAgain");
  // The middle button is 340 wide, 20 more than its neighbours, so the gaps here are 40 instead of
  // 50.
  Action(card, "PlayOffline", {0.5f, 0}, {0, 140}, {340, 120}, kGreen, fa::kPlay, "OFFLINE", splash,
         "PlayOffline");
  Action(card, "NetworkTestExit", {0.5f, 0}, {370, 140}, {320, 120}, kRed, fa::kTimes, "QUIT",
         splash, "NetworkTestExit");
  again.SetActive(false);
  l.networkConnectionTryAgainPanel = &again;

  // A black veil that lifts as the splash starts and falls again before the menu shows.
  GameObject& fade = ui::MakeFill("fadePanel", splash);
  Image& veil = fade.AddComponent<Image>();
  veil.color = Color(0, 0, 0, 1);
  // The veil fills the whole splash, so it is kept out of raycasts to let clicks reach the
  // buttons.
  veil.raycastTarget = false;
  TweenAlpha& a = fade.AddComponent<TweenAlpha>();
  a.from = 1.0f;
  a.to = 0.0f;
  a.duration = 0.5f;
  // The half-second fade from opaque to clear runs on real time, so a stopped or slowed game clock
  // does not hold the splash in black.
  a.ignoreTimeScale = true;
  PanelAnimation& anim = fade.AddComponent<PanelAnimation>();
  anim.startOpen = false;
  l.fadePanel = &anim;

  BuildConsent(splash);
  return l;
}

}  // namespace tf

namespace tf {

// The button's own object carries the NativeBanner, and its click calls OpenLink there. Promotions
// are copied from ShellConfig field by field, in config order; an empty list leaves myBanner
// without entries added here.
NativeBanner& BuildCrossPromotion(GameObject& parent, float x, float y) {
  using namespace hudstyle;
  // Top-left corner: above the 3D display, beside the status bar.
  Button& b = ui::MakeButton("OpenLink", parent, {0, 1}, {x, y}, {460, 110}, Color::hex(kBlue));
  GameObject& g = b.gameObject();
  NativeBanner& banner = g.AddComponent<NativeBanner>();
  banner.SettingRefrence();
  for (const ShellConfig::Promotion& p : ShellConfig::Get().crossPromotion)
    banner.myBanner.push_back({p.name, p.line, p.icon, p.color, p.link});
  banner.iconText = &ui::MakeIcon("Icon", g, {0, 0.5f}, {62, 0}, 58, 0xf11b);
  // Name and Line start blank and are handed to the banner to fill. Centred at 285 and 330 wide,
  // they span 120 to 450, clear of the icon and inside the 460 button.
  banner.nameText = &hudkit::Label(g, "Name", {0, 0.5f}, {285, 18}, {330, 50}, "", 38, kTitleFont);
  banner.lineText = &hudkit::Label(g, "Line", {0, 0.5f}, {285, -24}, {330, 36}, "", 22, kTextFont,
                                   Color(1, 1, 1, 0.85f));
  b.onClick.AddCall(g, "OpenLink");
  return banner;
}

}  // namespace tf
