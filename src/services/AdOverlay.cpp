/*
 * Mirrors the state of the simulated ad networks on screen. Each frame Update asks the AdsManager
 * on the same object what is showing, builds the canvas the first time there is something to draw,
 * and switches the full-screen, banner and big-banner slots on or off. The slots share one showing
 * routine, which rotates their promotions separately. The close button goes back through CloseAd
 * to the network and then to the game-time hold.
 */
#include "services/AdOverlay.h"

#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdsManager.h"
#include "services/GameplayUiKit.h"
#include "services/GameplayUiStyle.h"
#include "services/HouseAds.h"

namespace tf {

SimulatedAdNetwork* AdOverlay::showingNetwork() const {
  AdsManager* ads = GetComponent<AdsManager>();
  if (!ads) return nullptr;
  // Network A is asked first, so it wins if both show. A client that is not a simulated one is
  // passed over, as there is nothing to draw for it here.
  for (AdNetwork* n : {ads->networkA.get(), ads->networkB.get()}) {
    auto* sim = dynamic_cast<SimulatedAdNetwork*>(n);
    if (sim && sim->showing() != SimulatedAdNetwork::Showing::None) return sim;
  }
  return nullptr;
}

bool AdOverlay::bannerShown(int kind) const {
  AdsManager* ads = GetComponent<AdsManager>();
  return ads && ads->networkA &&
         ads->networkA->bannerVisible(kind == 0 ? BannerKind::Banner : BannerKind::BigBanner);
}

// Update calls this every frame, so the promotion may change only on the step from hidden to
// shown. With next at 0, that step shows promotion 0 and moves next on to 1; later calls with on
// still true leave both alone.
void AdOverlay::show(Slot& slot, bool on) {
  GameObject* root = slot.root.get();
  if (!root) return;
  if (on && !slot.shown) {
    // A new showing: the next promotion in turn.
    for (std::size_t i = 0; i < slot.promos.size(); ++i) {
      if (GameObject* p = slot.promos[i].get()) p->SetActive(static_cast<int>(i) == slot.next);
    }
    slot.next = (slot.next + 1) % houseads::kKindCount;
  }
  slot.shown = on;
  root->SetActive(on);
}

void AdOverlay::Update() {
  SimulatedAdNetwork* net = showingNetwork();
  const bool banner = bannerShown(0), big = bannerShown(1);
  if (!canvas_) {
    if (!net && !banner && !big) return;
    build();
  }
  show(banner_, banner);
  show(big_, big);
  show(full_, net != nullptr);
  if (!net) return;
  const bool rewarded = net->showing() == SimulatedAdNetwork::Showing::Rewarded;
  if (Text* c = countdown_.get()) {
    if (!net->countdownOver()) {
      c->text = (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(net->secondsLeft());
    } else {
      c->text = rewarded ? "Reward earned!" : "Thanks for watching";
    }
  }
  // SKIP appears only while a rewarded countdown runs; an interstitial reads CLOSE from the start.
  if (Text* l = closeLabel_.get()) l->text = rewarded && !net->countdownOver() ? "SKIP" : "CLOSE";
}

// The network is closed before the hold is synced, because SyncGameTimeHold asks the networks
// whether an ad still covers the game.
void AdOverlay::CloseAd() {
  if (SimulatedAdNetwork* net = showingNetwork()) net->close();
  // The game below runs again from this frame on.
  if (AdsManager* ads = GetComponent<AdsManager>()) ads->SyncGameTimeHold();
  // Hiding at once also clears the slot's shown flag, so an ad that starts before the next Update
  // counts as a new showing and gets the next promotion.
  show(full_, false);
}

void AdOverlay::build() {
  using namespace hudstyle;
  GameObject& canvas = ui::MakeCanvas("AdOverlay", 1000);
  canvas.transform().SetParent(&transform(), false);
  // Scaled like the in-level screens, so a banner keeps clear of their cards on a 4:3 tablet.
  canvas.GetComponent<Canvas>()->expand = true;
  canvas_ = canvas;
  const houseads::Content content = houseads::CurrentContent();
  const houseads::Kind kinds[] = {houseads::Kind::ShopBike, houseads::Kind::ChallengeSet,
                                  houseads::Kind::DailyReward};
  // Fills a slot with one child per entry of kinds, in the same order. Everything starts inactive;
  // show() later turns on the root and a single promotion.
  auto promos = [&](Slot& slot, GameObject& parent,
                    void (*art)(GameObject&, houseads::Kind, const houseads::Content&)) {
    slot.root = parent;
    for (std::size_t i = 0; i < slot.promos.size(); ++i) {
      GameObject& p = ui::MakeFill("Promo" + std::to_string(i), parent);
      art(p, kinds[i], content);
      p.SetActive(false);
      slot.promos[i] = p;
    }
    parent.SetActive(false);
  };

  // The network's full-width banner at the bottom and its 300 x 250 medium rectangle at the
  // top right.
  promos(banner_, ui::MakeRect("Banner", canvas, {0.5f, 0.0f}, {0, 80}, {1280, 150}),
         houseads::BuildBanner);
  promos(big_, ui::MakeRect("BigBanner", canvas, {1.0f, 1.0f}, {-170, -145}, {300, 250}),
         houseads::BuildBigBanner);

  GameObject& full = ui::MakeFill("FullScreenAd", canvas);
  promos(full_, full, houseads::BuildFullScreen);
  // The countdown and the close control lie above whichever promotion shows.
  Image& pill = hudkit::Pill(full, "CountdownPill", {0.5f, 0.0f}, {0, 70}, {620, 96});
  Text& count = hudkit::Label(pill.gameObject(), "Countdown", {0.5f, 0.5f}, {0, 2}, {580, 80}, "",
                              54, kTitleFont, Color::hex(kGold));
  countdown_ = count;
  Button& close = hudkit::Action(full, "AdClose", {1.0f, 1.0f}, {-170, -90}, {260, 110}, kGlass,
                                 fa::kTimes, "CLOSE", full, "");
  // The label is found by its child name. Without a match closeLabel_ stays empty and Update
  // leaves the button's text alone.
  for (Transform* child : close.transform().children()) {
    if (child->gameObject().name == "Label") closeLabel_ = child->gameObject().GetComponent<Text>();
  }
  if (Image* face = close.gameObject().GetComponent<Image>()) {
    face->borderWidth = 4;
    face->borderColor = Color(1, 1, 1, 0.6f);
  }
  // Escape (a phone's back key) closes the ad, as the close control does.
  ui::DeclareFocus(full, &close, &close);
  // The listener holds a Ref and checks it on each click, instead of relying on a raw this
  // pointer.
  Ref<AdOverlay> self(this);
  close.onClick.AddListener([self] {
    if (AdOverlay* o = self.get()) o->CloseAd();
  });
}

}  // namespace tf
