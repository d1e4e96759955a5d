#include "services/AdOverlay.h"

#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdsManager.h"

namespace tf {

SimulatedAdNetwork* AdOverlay::showingNetwork() const {
  AdsManager* ads = GetComponent<AdsManager>();
  if (!ads) return nullptr;
  for (AdNetwork* n : {ads->networkA.get(), ads->networkB.get()}) {
    auto* sim = dynamic_cast<SimulatedAdNetwork*>(n);
    if (sim && sim->showing() != SimulatedAdNetwork::Showing::None) return sim;
  }
  return nullptr;
}

bool AdOverlay::bannerShown(int kind) const {
  AdsManager* ads = GetComponent<AdsManager>();
  return ads && ads->networkA && ads->networkA->bannerVisible(kind == 0 ? BannerKind::Banner : BannerKind::BigBanner);
}

void AdOverlay::Update() {
  SimulatedAdNetwork* net = showingNetwork();
  const bool banner = bannerShown(0), big = bannerShown(1);
  if (!canvas_) {
    if (!net && !banner && !big) return;
    build();
  }
  if (GameObject* b = banner_.get()) b->SetActive(banner);
  if (GameObject* b = bigBanner_.get()) b->SetActive(big);
  GameObject* full = fullScreen_.get();
  if (!full) return;
  full->SetActive(net != nullptr);
  if (!net) return;
  const bool rewarded = net->showing() == SimulatedAdNetwork::Showing::Rewarded;
  if (Text* t = title_.get()) {
    t->text = std::string(rewarded ? "REWARDED VIDEO" : "INTERSTITIAL") + " - TEST AD (NETWORK " + net->name() + ")";
  }
  if (Text* c = countdown_.get()) {
    if (!net->countdownOver()) {
      c->text = (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(net->secondsLeft());
    } else {
      c->text = rewarded ? "Reward earned!" : "Thanks for watching";
    }
  }
  if (Text* l = closeLabel_.get()) l->text = net->countdownOver() ? "CLOSE" : (rewarded ? "SKIP" : "CLOSE");
}

void AdOverlay::CloseAd() {
  if (SimulatedAdNetwork* net = showingNetwork()) net->close();
}

void AdOverlay::build() {
  GameObject& canvas = ui::MakeCanvas("AdOverlay", 1000);
  canvas.transform().SetParent(&transform(), false);
  // Scaled like the in-level screens, so a banner keeps clear of their cards on a 4:3 tablet.
  canvas.GetComponent<Canvas>()->expand = true;
  canvas_ = canvas;

  Image& bannerBox = ui::MakeImage("Banner", canvas, {0.5f, 0.0f}, {0, 80}, {1280, 150}, Color::hex(0xdadfe8), 10);
  bannerBox.borderWidth = 4;
  bannerBox.borderColor = Color::hex(0x8a96a8);
  bannerBox.raycastTarget = false;
  Text& bl = ui::MakeText("Label", bannerBox.gameObject(), {0.5f, 0.5f}, {0, 0}, {1200, 100}, "BANNER AD (TEST)", 44);
  bl.color = Color::hex(0x53627a);
  banner_ = bannerBox.gameObject();

  // 300 x 250 at the top right, where the medium rectangle sits.
  Image& bigBox = ui::MakeImage("BigBanner", canvas, {1.0f, 1.0f}, {-170, -145}, {300, 250}, Color::hex(0xdadfe8), 10);
  bigBox.borderWidth = 4;
  bigBox.borderColor = Color::hex(0x8a96a8);
  bigBox.raycastTarget = false;
  Text& gl = ui::MakeText("Label", bigBox.gameObject(), {0.5f, 0.5f}, {0, 0}, {270, 160},
                          "BIG BANNER\n300 x 250 (TEST)", 30);
  gl.color = Color::hex(0x53627a);
  bigBanner_ = bigBox.gameObject();

  GameObject& full = ui::MakeFill("FullScreenAd", canvas);
  fullScreen_ = full;
  Image& bg = full.AddComponent<Image>();
  bg.color = Color::hex(0x2b1055);
  bg.gradient = Image::Gradient::Vertical;
  bg.gradientColor = Color::hex(0x7597de);
  bg.raycastTarget = true;  // the game below takes no taps while an ad plays
  Text& title = ui::MakeText("Title", full, {0.5f, 0.5f}, {0, 220}, {1600, 100}, "TEST AD", 60, "LeagueSpartan");
  title.shrinkToFit = true;
  title_ = title;
  ui::MakeIcon("Icon", full, {0.5f, 0.5f}, {0, 40}, 200, 0xf03d, Color(1, 1, 1, 0.8f));
  Text& count = ui::MakeText("Countdown", full, {0.5f, 0.5f}, {0, -140}, {1200, 120}, "", 80, "LeagueSpartan");
  count.color = Color::hex(0xffc21a);
  count.outlineWidth = 4;
  count.outlineColor = Color::hex(0x7a4d00);
  countdown_ = count;
  Button& close = ui::MakeButton("Close", full, {1.0f, 1.0f}, {-170, -90}, {260, 110}, Color::hex(0x1f2d44));
  Text& cl = ui::MakeText("Label", close.gameObject(), {0.5f, 0.5f}, {0, 2}, {230, 90}, "SKIP", 48, "LeagueSpartan");
  closeLabel_ = cl;
  Ref<AdOverlay> self(this);
  close.onClick.AddListener([self] {
    if (AdOverlay* o = self.get()) o->CloseAd();
  });
  full.SetActive(false);
}

}  // namespace tf
