#pragma once

#include <optional>
#include <string>

namespace tf {

/// Everything the command line can say. Values not given keep these defaults.
struct AppOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string home;        // --home DIR
  std::string scene;       // --scene NAME (developer scenes such as "testslope")
  int mode = -1;           // --mode M (set of levels); -1 = not given
  int level = -1;          // --level N; -1 = not given
  std::string inputFile;   // --input FILE
  bool bot = false;        // --bot
  std::uint64_t seed = 1;  // --seed S
  bool seedGiven = false;
  double maxSeconds = 600.0;  // --max-seconds S
  bool maxSecondsGiven = false;
  double linger = 0.0;           // --linger S
  double frameDt = 1.0 / 120.0;  // --frame-dt S
  std::string ads = "fill";      // --ads fill|empty|skip
  bool adsGiven = false;         // else the content's ads.json says
  std::string network;           // --network lan|carrier|none; empty: ask the system
  std::string reportFile;        // --report FILE
  double reportEvery = 0.0;      // --report-every S; 0 = only at the end
  std::string screenshotFile;    // --screenshot FILE
  double screenshotAt = -1.0;    // --screenshot-at S
  std::string recordFile;        // --record FILE: the level run's inputs, to replay
  std::string replayFile;        // --replay FILE: re-simulate a recorded run
  std::string ghostFile;         // --ghost FILE: race this ghost instead of the kept best
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  /// A run that begins in the menu: --input, --bot, --report or --linger without --level
  /// or --scene.
  bool menuRun = false;
};

struct ParseResult {
  std::optional<AppOptions> options;
  std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(int argc, const char* const* argv);
const char* UsageText();

}  // namespace tf
