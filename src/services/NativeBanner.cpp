/*
 * Draws a random entry of myBanner on each enable and paints it onto the button. The index kept in
 * openlink ties a later press to the entry on show, so the list must not be reordered in between.
 * Callers can also reach the operations through the messages registered in Awake.
 */
#include "services/NativeBanner.h"

#include "platform/core/Random.h"
#include "platform/services/Analytics.h"
#include "platform/services/Browser.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tf {

void NativeBanner::Awake() {
  RegisterMessage("OpenLink", [this](const MessageArg&) { OpenLink(); });
  RegisterMessage("Showbanner", [this](const MessageArg&) { Showbanner(); });
  RegisterMessage("HideBsanner", [this](const MessageArg&) { HideBsanner(); });
}

void NativeBanner::OnEnable() {
  // With no promotions the scene's own colour and texts stay, and openlink keeps its old value.
  if (myBanner.empty()) return;
  openlink = Random::Range(0, static_cast<int>(myBanner.size()));
  const bannerTypes& b = myBanner[static_cast<std::size_t>(openlink)];
  if (Image* img = _img.get()) img->color = Color::hex(b.color);
  if (Text* t = nameText.get()) t->text = b.Name;
  if (Text* t = lineText.get()) t->text = b.line;
  if (Icon* i = iconText.get()) i->setIcon(b.icon);
}

void NativeBanner::OpenLink() {
  // openlink starts at 0, so with an empty list a press ends here instead of indexing past the
  // end.
  if (openlink < 0 || openlink >= static_cast<int>(myBanner.size())) return;
  Browser::Open(myBanner[static_cast<std::size_t>(openlink)].bannerLink);
  if (SelectPlatform == Platform::IOS)
    Analytics::LogEvent("MainMenuEvents", "ButtonClicked", "BannerAd");
}

void NativeBanner::Showbanner() {
  if (GameObject* g = bannerAdButon.get()) g->SetActive(true);
}

void NativeBanner::HideBsanner() {
  if (GameObject* g = bannerAdButon.get()) g->SetActive(false);
}

void NativeBanner::SettingRefrence() {
  bannerAdButon = &gameObject();
  _img = GetComponent<Image>();
}

}  // namespace tf
