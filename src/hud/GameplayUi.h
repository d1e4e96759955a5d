#pragma once

#include <string>

#include "platform/core/Math.h"
#include "services/GameplayUiStyle.h"

namespace tf {

class GameObject;
class Transform;
class UIController;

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
