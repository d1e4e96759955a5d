#pragma once

#include <string>

#include "platform/core/Math.h"

namespace tf {

class GameObject;
class Transform;
class UIController;

/// Looks shared by the in-level screens.
namespace hudstyle {
inline constexpr unsigned kGlass = 0x0f1a2e;    // HUD pills
inline constexpr unsigned kCard = 0xeef2f8;     // panel faces
inline constexpr unsigned kInk = 0x1f2d44;      // text on cards
inline constexpr unsigned kMuted = 0x5d6b80;    // secondary text on cards
inline constexpr unsigned kOrange = 0xf0641e;
inline constexpr unsigned kGreen = 0x2fb45a;
inline constexpr unsigned kBlue = 0x3d7cc9;
inline constexpr unsigned kRed = 0xd9443a;
inline constexpr unsigned kGold = 0xffc21a;
inline constexpr const char* kTitleFont = "LeagueSpartan";
inline constexpr const char* kTextFont = "Lato-Black";
}  // namespace hudstyle

/// Builds the whole in-level interface under one root object: a canvas (1920 x 1080
/// reference, height matched) with the head-up display, the touch controls, the briefing and
/// countdown, tutorial hints, failure, revive, pause, loading and level-complete screens and
/// the share card, and a UIController on the root whose fields point at all of them and whose
/// operations every button calls. Call it inside the gameplay scene's builder.
UIController& BuildGameplayUi(Transform* parent = nullptr, const std::string& storeLink = {});

namespace hudbuild {
// Pieces of the builder, split by screen.
void BuildHud(UIController& ui, GameObject& canvas);
void BuildControls(UIController& ui, GameObject& canvas);
void BuildStartScreens(UIController& ui, GameObject& canvas);
void BuildFailureScreens(UIController& ui, GameObject& canvas);
void BuildCompleteScreen(UIController& ui, GameObject& canvas);
void BuildPauseAndLoading(UIController& ui, GameObject& canvas);
}  // namespace hudbuild

}  // namespace tf
