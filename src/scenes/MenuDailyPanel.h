#pragma once

namespace tf {

class GameObject;
class MainMenuController;

/// The daily-reward panel and its component; the main screen's "OpenDailyRewardPanel"
/// button opens it.
void BuildDailyRewardPanel(GameObject& canvasRoot, MainMenuController& controller);

}  // namespace tf
