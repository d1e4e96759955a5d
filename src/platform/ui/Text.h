#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace tf {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// A text label drawn from the font library: family, size in canvas units, alignment inside
/// its rectangle, colour, optional outline and drop shadow. Layout is cached until the text,
/// style or rectangle changes.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  std::string font = "Lato-Bold";
  float fontSize = 40.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Breaks lines at spaces to stay inside the rectangle's width ('\n' always breaks).
  bool wrap = false;
  /// Shrinks the size (never grows it) so the widest line fits the rectangle.
  bool shrinkToFit = false;
  float lineSpacing = 1.0f;
  float outlineWidth = 0.0f;  // canvas units
  Color outlineColor = Color::black();
  Vec2 shadowOffset{0.0f, 0.0f};  // canvas units, y up
  Color shadowColor = Color::clear();

  /// One glyph placed in the element's own space.
  struct Placed {
    Rect quad;
    Vec2 uvMin, uvMax;
  };
  struct Layout {
    std::vector<Placed> glyphs;
    /// Box of the glyph outlines (without the distance-field margin), own space.
    Rect inkBounds;
    float width = 0;   // widest line's advance
    float height = 0;  // lines × line height
    float size = 0;    // font size used (after shrinking)
    int lines = 0;
  };
  /// The layout inside a rectangle of own space.
  const Layout& layout(const Rect& rect);
  /// Width and height of the text set on one line per '\n', at fontSize.
  Vec2 preferredSize();

  void populate(UiDrawList& list, const UiPaint& paint) override;

 private:
  struct Key {
    std::string text, font;
    float size = 0, spacing = 0, rx = 0, ry = 0, rw = 0, rh = 0;
    TextAnchor alignment{};
    bool wrap = false, shrink = false;
    std::uint64_t atlasResets = 0;
    bool operator==(const Key&) const = default;
  };
  Key key_;
  bool valid_ = false;
  bool relayingOut_ = false;
  Layout layout_;
};

/// A Font Awesome 4.7 icon by codepoint, drawn like a text label.
class Icon : public Text {
 public:
  Icon() { font = "FontAwesome"; }
  explicit Icon(char32_t codepoint) : Icon() { setIcon(codepoint); }
  void setIcon(char32_t codepoint);
  char32_t icon() const { return codepoint_; }

 private:
  char32_t codepoint_ = 0;
};

/// Font Awesome 4.7 codepoints the game's screens use.
namespace fa {
inline constexpr char32_t kPause = 0xf04c, kPlay = 0xf04b, kRefresh = 0xf021, kHome = 0xf015,
                          kCog = 0xf013, kStar = 0xf005, kStarEmpty = 0xf006, kTrophy = 0xf091,
                          kShare = 0xf1e0, kVolumeUp = 0xf028, kVolumeOff = 0xf026, kMusic = 0xf001,
                          kCheck = 0xf00c, kTimes = 0xf00d, kLock = 0xf023, kUnlock = 0xf09c,
                          kArrowLeft = 0xf060, kArrowRight = 0xf061, kChevronLeft = 0xf053,
                          kChevronRight = 0xf054, kClock = 0xf017, kFlag = 0xf024,
                          kFlagCheckered = 0xf11e, kBolt = 0xf0e7, kDiamond = 0xf219,
                          kMoney = 0xf0d6, kGift = 0xf06b, kVideo = 0xf03d, kShoppingCart = 0xf07a,
                          kBicycle = 0xf206, kUser = 0xf007, kHeart = 0xf004, kCircle = 0xf111,
                          kCaretUp = 0xf0d8, kCaretDown = 0xf0d7, kRepeat = 0xf01e, kInfo = 0xf129,
                          kQuestion = 0xf128, kCamera = 0xf030, kTachometer = 0xf0e4;
}  // namespace fa

/// Appends a codepoint as UTF-8.
void AppendUtf8(std::string& out, char32_t codepoint);
/// Decodes the codepoint at `i` and moves past it; malformed bytes read as U+FFFD.
char32_t NextUtf8(const std::string& s, std::size_t& i);

}  // namespace tf
