#pragma once

// The house look of the in-level screens and of the overlays the services put over them.

namespace tf {

/// Looks shared by the in-level screens and the ad overlays.
namespace hudstyle {
inline constexpr unsigned kGlass = 0x0f1a2e;  // HUD pills
inline constexpr unsigned kCard = 0xeef2f8;   // panel faces
inline constexpr unsigned kInk = 0x1f2d44;    // text on cards
inline constexpr unsigned kMuted = 0x5d6b80;  // secondary text on cards
inline constexpr unsigned kOrange = 0xf0641e;
inline constexpr unsigned kGreen = 0x2fb45a;
inline constexpr unsigned kBlue = 0x3d7cc9;
inline constexpr unsigned kRed = 0xd9443a;
inline constexpr unsigned kGold = 0xffc21a;
inline constexpr const char* kTitleFont = "LeagueSpartan";
inline constexpr const char* kTextFont = "Lato-Black";
}  // namespace hudstyle

}  // namespace tf
