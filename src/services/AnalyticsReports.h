#pragma once

#include <string>

namespace tf {

/// The app-event log's entry point, as the game calls it.
class AppEventsManager {
 public:
  /// Logs an app event of that name, counted once, with "LevelNo" and "State".
  static void LevelEvent(const std::string& eventName, int levelNo, const std::string& state);
};

/// The report catalogue of a level. `levelSet` uses the level-type numbers: 0 career
/// (Simple), 1 Challange, 2 Multiplayer; anything else reads as career.
namespace reports {

/// "Level" followed by the number: Level7.
std::string LevelTag(int levelNo);
/// Level-event name, analytics-event name and progression prefix of a set.
std::string SetEventName(int levelSet);  // "Level" / "LevelProgression_Challenge" / ...
std::string SetAnalyticsName(
    int levelSet);  // "LevelProgression" / "LevelProgression_Challenge" / ...
std::string SetProgressionId(int levelSet,
                             int levelNo);  // "Level12" / "LevelProgression_Challenge3"
/// Suffix of in-level button parameters: "", "Challange" or "Multiplayer".
std::string ButtonSuffix(int levelSet);
/// Whole seconds, truncated; negative or not finite reads as 0.
int RaceScore(float seconds);

/// Level start: level event, analytics "Started", progression start, then the two
/// "GameDesign" events with the 1-based rider and bike numbers.
void LevelStart(int levelSet, int levelNo, int riderNo, int bikeNo);
/// Level complete: level event, analytics "Completed", progression complete with the score.
void LevelComplete(int levelSet, int levelNo, float raceSeconds);
/// Failure screen opened: level event "Revive", analytics "Revive".
void LevelCrash(int levelSet, int levelNo);
/// Challenge finished without the required flips.
void ChallengeStuntFail(int levelNo);

enum class Button { Pause, Resume, Restart, MainMenu, NextLevel };
/// The in-level button reports, in the order each button sends them.
void LevelButton(Button button, int levelSet, int levelNo);
/// "LevelDesignEvents" with a parameter and the level tag as value.
void LevelDesign(const std::string& param, int levelNo);

}  // namespace reports
}  // namespace tf
