/*
 * Turns level events into analytics calls. The small helpers build event names and ids from the
 * level set and number, and the report functions send them on, in most cases through several
 * channels of Analytics for one event. Level set 1 is the challenge set, 2 is multiplayer, and any
 * other value counts as the normal levels. Nothing is stored between calls.
 */
#include "services/AnalyticsReports.h"

#include <cmath>
#include <limits>

#include "platform/services/Analytics.h"

namespace tf {

void AppEventsManager::LevelEvent(const std::string& eventName, int levelNo,
                                  const std::string& state) {
  Analytics::LevelEvent(eventName, levelNo, state);
}

namespace reports {

std::string LevelTag(int levelNo) { return "Level" + std::to_string(levelNo); }

std::string SetEventName(int levelSet) {
  switch (levelSet) {
    case 1:
      return "LevelProgression_Challenge";
    case 2:
      return "LevelProgression_Multiplayer";
    default:
      return "Level";
  }
}

// Differs from SetEventName only for the normal levels, which are LevelProgression here and plain
// Level there.
std::string SetAnalyticsName(int levelSet) {
  switch (levelSet) {
    case 1:
      return "LevelProgression_Challenge";
    case 2:
      return "LevelProgression_Multiplayer";
    default:
      return "LevelProgression";
  }
}

// Level 5 gives Level5 in the normal set and LevelProgression_Challenge5 in set 1.
std::string SetProgressionId(int levelSet, int levelNo) {
  return SetEventName(levelSet) + std::to_string(levelNo);
}

// The suffix becomes part of the event names as it stands, so changing even one letter makes a
// different event for the reports.
std::string ButtonSuffix(int levelSet) {
  switch (levelSet) {
    case 1:
      return "Challange";
    case 2:
      return "Multiplayer";
    default:
      return "";
  }
}

int RaceScore(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
  // The largest int rounds up to 2147483648 as a float, so this test catches every value whose
  // cast would overflow. Below it the fraction is dropped: 83.9 s scores 83.
  if (seconds >= static_cast<float>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(seconds));
}

void LevelStart(int levelSet, int levelNo, int riderNo, int bikeNo) {
  AppEventsManager::LevelEvent(SetEventName(levelSet), levelNo, "Start");
  Analytics::LogEvent(SetAnalyticsName(levelSet), "Started", LevelTag(levelNo));
  Analytics::ProgressionEvent(AnalyticsReport::Status::Start, SetProgressionId(levelSet, levelNo));
  Analytics::LogEvent("GameDesign", "CharacterUsed", std::to_string(riderNo));
  Analytics::LogEvent("GameDesign", "VehicleUsed", std::to_string(bikeNo));
}

void LevelComplete(int levelSet, int levelNo, float raceSeconds) {
  AppEventsManager::LevelEvent(SetEventName(levelSet), levelNo, "Complete");
  Analytics::LogEvent(SetAnalyticsName(levelSet), "Completed", LevelTag(levelNo));
  Analytics::ProgressionEvent(AnalyticsReport::Status::Complete,
                              SetProgressionId(levelSet, levelNo), RaceScore(raceSeconds));
}

// A crash sends no progression event, so the level's progression stays open for a later completion
// or failure.
void LevelCrash(int levelSet, int levelNo) {
  AppEventsManager::LevelEvent(SetEventName(levelSet), levelNo, "Revive");
  Analytics::LogEvent(SetAnalyticsName(levelSet), "Revive", LevelTag(levelNo));
}

void ChallengeStuntFail(int levelNo) {
  AppEventsManager::LevelEvent("LevelProgression_Challenge", levelNo, "Failed");
  Analytics::LogEvent("LevelProgression_Challenge", "Failed", LevelTag(levelNo));
  // The fixed 1 selects the challenge set, which keeps this id in line with the one LevelStart
  // sent for the level.
  Analytics::ProgressionEvent(AnalyticsReport::Status::Fail, SetProgressionId(1, levelNo));
}

void LevelDesign(const std::string& param, int levelNo) {
  Analytics::LogEvent("LevelDesignEvents", param, LevelTag(levelNo));
}

void LevelButton(Button button, int levelSet, int levelNo) {
  const char* name = "PauseClicked";
  switch (button) {
    case Button::Pause:
      name = "PauseClicked";
      break;
    case Button::Resume:
      name = "ResumeClicked";
      break;
    case Button::Restart:
      name = "RestartClicked";
      break;
    case Button::MainMenu:
      name = "MainMenuClicked";
      break;
    case Button::NextLevel:
      name = "NextLevelClicked";
      break;
  }
  // Pause in set 1 at level 4 gives the parameter PauseClickedChallange and the design event
  // LevelDesignEvents:PauseClickedChallange:Level4.
  const std::string param = name + ButtonSuffix(levelSet);
  const std::string design = "LevelDesignEvents:" + param + ":Level" + std::to_string(levelNo);
  // NextLevel sends no design event. MainMenu sends its design event before the log event, and the
  // other buttons send it after.
  switch (button) {
    case Button::NextLevel:
      LevelDesign(param, levelNo);
      break;
    case Button::MainMenu:
      Analytics::DesignEvent(design);
      LevelDesign(param, levelNo);
      break;
    default:
      LevelDesign(param, levelNo);
      Analytics::DesignEvent(design);
      break;
  }
}

}  // namespace reports
}  // namespace tf
