#pragma once

// Code points of the icon font's glyphs the menu's screens draw, in one place so every
// screen names a glyph the same way.
namespace tf::menuglyph {

inline constexpr char32_t kMusic = 0xf001;
inline constexpr char32_t kThLarge = 0xf009;
inline constexpr char32_t kCheck = 0xf00c;
inline constexpr char32_t kTimes = 0xf00d;
inline constexpr char32_t kSearchPlus = 0xf00e;
inline constexpr char32_t kPowerOff = 0xf011;
inline constexpr char32_t kMarker = 0xf041;
inline constexpr char32_t kAdjust = 0xf042;
inline constexpr char32_t kTint = 0xf043;
inline constexpr char32_t kExpand = 0xf065;
inline constexpr char32_t kPlus = 0xf067;
inline constexpr char32_t kMinus = 0xf068;
inline constexpr char32_t kEye = 0xf06e;
inline constexpr char32_t kArrowsV = 0xf07d;
inline constexpr char32_t kHandPointer = 0xf0a5;
inline constexpr char32_t kUsers = 0xf0c0;
inline constexpr char32_t kSave = 0xf0c7;
inline constexpr char32_t kUndo = 0xf0e2;
inline constexpr char32_t kTachometer = 0xf0e4;
inline constexpr char32_t kDesktop = 0xf108;
inline constexpr char32_t kSpinner = 0xf110;
inline constexpr char32_t kGamepad = 0xf11b;
inline constexpr char32_t kKeyboard = 0xf11c;
inline constexpr char32_t kHand = 0xf256;

}  // namespace tf::menuglyph
