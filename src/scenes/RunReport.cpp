/*
 * Turns the report's fields into one JSON text. Plain fields and nested groups are copied straight
 * across, while controls and splits are first built up as arrays. A missing value shows in one of
 * two ways: inside splits and ghost the key stays and holds null, but the window measurements and
 * the viewer leave their key out altogether. Writing the report changes nothing in it.
 */
#include "scenes/RunReport.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace tf {

std::string RunReport::toJson() const {
  // ordered_json keeps the keys in the order written, so reports diff cleanly.
  nlohmann::ordered_json j;
  j["mode"] = mode;
  j["level"] = level;
  j["outcome"] = outcome;
  j["timeUp"] = timeUp;
  j["crashes"] = crashes;
  j["gameplayTimer"] = gameplayTimer;
  j["trackDistance"] = trackDistance;
  j["Reverse_Time"] = Reverse_Time;
  j["rewardedStars"] = rewardedStars;
  j["rewardedCoins"] = rewardedCoins;
  j["timeCompleteCoins"] = timeCompleteCoins;
  j["gameplayCoinsCollected"] = gameplayCoinsCollected;
  j["score"] = score;
  j["backflipScore"] = backflipScore;
  j["frontflipScore"] = frontflipScore;
  j["FinshedStunt"] = FinshedStunt;
  j["showBestTimeNewRecord"] = showBestTimeNewRecord;
  j["checkpointsPassed"] = checkpointsPassed;
  j["maxSpeed"] = maxSpeed;
  j["userCoins"] = userCoins;
  // A braced list whose items are all pairs starting with a string becomes a JSON object; one item
  // of another shape would turn the whole list into an array.
  j["record"] = {{"completed", record.completed},
                 {"best_time", record.best_time},
                 {"most_Stars", record.most_Stars},
                 {"Reward_coins", record.Reward_coins}};
  j["texts"] = {
      {"gameplayTimerText", texts.gameplayTimerText}, {"finalTimeText", texts.finalTimeText},
      {"S_CurrentTime", texts.S_CurrentTime},         {"S_BestTime", texts.S_BestTime},
      {"levelNumberText", texts.levelNumberText},     {"TotalCoinsText", texts.TotalCoinsText}};
  j["simSeconds"] = simSeconds;
  j["frames"] = frames;
  j["wallSeconds"] = wallSeconds;
  j["scene"] = scene;
  j["screens"] = screens;
  // Made an array outright: a default-constructed value is null, so a report without controls
  // would otherwise show null instead of [].
  nlohmann::ordered_json controls = nlohmann::ordered_json::array();
  for (const Control& c : buttons) {
    // Whole pixels: the layout is exact to far less than that, and reports stay readable.
    nlohmann::ordered_json rect = nlohmann::ordered_json::array();
    // Halves round away from zero: 12.4 gives 12 and 12.5 gives 13.
    for (float v : c.rect) rect.push_back(static_cast<long long>(std::lround(v)));
    controls.push_back({{"name", c.name}, {"text", c.text}, {"rect", rect}, {"path", c.path}});
  }
  j["buttons"] = controls;
  j["starts"] = starts;
  j["sinceStart"] = sinceStart;
  j["errors"] = errors;
  // Both branches have to share one type, hence the wrapped null. A split with time 31.5 and no
  // best run keeps its time and gets null for both best and delta.
  auto orNull = [](const std::optional<double>& v) {
    return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json splitList = nlohmann::ordered_json::array();
  for (const Split& s : splits) {
    splitList.push_back({{"checkpoint", s.checkpoint},
                         {"time", s.time},
                         {"best", orNull(s.best)},
                         {"delta", orNull(s.delta)}});
  }
  j["splits"] = splitList;
  j["ghost"] = {{"loaded", ghost.loaded}, {"finishTime", orNull(ghost.finishTime)}};
  j["crashMarkers"] = {
      {"shown", crashMarkers.shown}, {"added", crashMarkers.added}, {"drawn", crashMarkers.drawn}};
  j["menu"] = {{"coins", menu.coins},
               {"gems", menu.gems},
               {"energy", menu.energy},
               {"energyText", menu.energyText},
               {"dailyRewardAvailable", menu.dailyRewardAvailable},
               {"modeType", menu.modeType},
               {"currentLevel", menu.currentLevel},
               {"vehicle", menu.vehicle},
               {"character", menu.character},
               {"unlockedVehicles", menu.unlockedVehicles},
               {"unlockedCharacters", menu.unlockedCharacters},
               {"doubleCoinsAvailable", menu.doubleCoinsAvailable},
               {"doubleCoinsText", menu.doubleCoinsText}};
  if (frameMs) {
    j["frameMs"] = {{"p50", frameMs->p50},       {"p95", frameMs->p95},
                    {"p99", frameMs->p99},       {"max", frameMs->max},
                    {"frames", frameMs->frames}, {"over100", frameMs->over100}};
  }
  // These tests ask whether a value was set, not whether it is zero: a cpuPercent of 0 is still
  // written.
  if (cpuPercent) j["cpuPercent"] = *cpuPercent;
  if (rssMB) j["rssMB"] = *rssMB;
  if (restingFrames) j["restingFrames"] = *restingFrames;
  if (launchSeconds) j["launchSeconds"] = *launchSeconds;
  if (viewer) {
    j["viewer"] = {{"watching", viewer->watching}, {"position", viewer->position},
                   {"length", viewer->length},     {"framesRidden", viewer->framesRidden},
                   {"frames", viewer->frames},     {"speed", viewer->speed},
                   {"paused", viewer->paused},     {"following", viewer->following},
                   {"restarts", viewer->restarts}};
  }
  // Indents by two spaces. Doubles that are NaN or infinite come out as null, and a string that is
  // not valid UTF-8 makes dump throw.
  return j.dump(2) + "\n";
}

}  // namespace tf
