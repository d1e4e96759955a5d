#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

class Image;
class Icon;
class Text;

/// The menu's promotion of the maker's other games: each time the button is shown it picks one
/// at random; pressing it opens that game's page.
class NativeBanner : public Behaviour {
 public:
  enum class Platform { IOS = 0, Android = 1 };
  struct bannerTypes {
    std::string Name;
    std::string line;
    char32_t icon = 0;
    unsigned color = 0;
    std::string bannerLink;
  };

  std::vector<bannerTypes> myBanner;
  /// The button's picture (its face colour) and texts.
  Ref<Image> _img;
  Ref<Text> nameText;
  Ref<Text> lineText;
  Ref<Icon> iconText;
  Ref<GameObject> bannerAdButon;
  Platform SelectPlatform = Platform::Android;
  int openlink = 0;

  void Awake() override;
  void OnEnable() override;

  void OpenLink();
  void Showbanner();
  void HideBsanner();
  void SettingRefrence();
};

}  // namespace tf
