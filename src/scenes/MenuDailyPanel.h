#pragma once

namespace tf {

class DailyRewared;
class GameObject;
class MainMenuController;

/// Builds the daily reward under the menu's canvas: the DailyRewared component ("DailyReward"),
/// its panel ("dailyRewardPanel": the day icons, the reward on offer, the claim button
/// "ClaimDailyReward", the waiting text and timer, the close button "CloseDailyReward"), the
/// coin burst, and the menu's reward button "OpenDailyRewardPanel" under the energy pill of the
/// status bar, with its pulse, timer text and highlight. Build it after the menu's screens
/// (and before the fade overlay), so the panel draws over them.
DailyRewared& BuildDailyRewardPanel(GameObject& canvasRoot, MainMenuController& menu);

}  // namespace tf
