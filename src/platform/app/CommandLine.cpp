/*
 * Turns the argument list into one AppOptions value, or into an error message with no options at
 * all. A single left-to-right pass stores each option and checks its own range; when an option is
 * repeated, the last value wins. Rules between options are checked only after that pass, so the
 * order in which they are typed does not matter. Those checks tell "not given" from a real value
 * by the defaults, such as -1 or an empty string, or by the separate given flags. The first
 * problem found ends parsing.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tf {
namespace {

// Succeeds only when the whole text is one number: "12" parses, while "12x", " 12" and "+12" fail.
// After a failure out may already hold the leading part, as "12x" stores 12, so callers must not
// use it.
template <class T>
bool parseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars for doubles ignores the locale, which is what we want here.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "inf" and "nan". A NaN would slip through the callers' range checks,
    // since every < or > comparison with it is false.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
  } else {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // A number too large for T fails through r.ec, so 99999999999 is refused for a 32-bit int
    // instead of wrapping.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
}

}  // namespace

// Returns a string literal, so the caller has nothing to free. The defaults are typed into the
// text by hand (600, 1/120, 1280x720) and must be changed together with those in AppOptions.
const char* UsageText() {
  return "usage: trailflip [options]\n"
         "  --help                 show this text\n"
         "  --version              show the version\n"
         "  --home DIR             keep saves, preferences, caches and screenshots under DIR\n"
         "  --headless             run without a window or audio, at a fixed frame time\n"
         "  --mode M --level N     start level N of set M (0 career, 1 challenge, 2 third set);\n"
         "                         without them --input, --bot or --report run from the menu\n"
         "  --scene NAME           start a developer scene (testslope)\n"
         "  --input FILE           scripted input (JSON events)\n"
         "  --bot                  let the reference rider play (every level a menu run starts)\n"
         "  --seed S               seed of the random stream\n"
         "  --max-seconds S        stop a run after S real seconds (default 600 headless,\n"
         "                         counted from the first level start, or the menu's first frame)\n"
         "  --linger S             keep running S seconds after the latest level end (default 0)\n"
         "  --frame-dt S           headless frame time (default 1/120)\n"
         "  --ads fill|empty|skip  how the simulated ad network answers (default: ads.json, fill)\n"
         "  --network lan|carrier|none  what the network check finds (default: asks the system;\n"
         "                        headless runs: lan)\n"
         "  --report FILE          write the run's JSON report to FILE (a window quits after it)\n"
         "  --report-every S       also rewrite the report every S seconds while the run goes on\n"
         "  --screenshot FILE      save the frame at --screenshot-at S seconds as PNG\n"
         "  --screenshot-at S\n"
         "  --record FILE          save the level run's inputs to FILE (a replay)\n"
         "  --replay FILE          re-simulate the run a replay recorded (its level, seed, "
         "inputs)\n"
         "  --ghost FILE           race the ghost in FILE instead of the level's kept best\n"
         "                         (a .ghost file or a run exported to replays/)\n"
         "  --width W --height H   window or headless frame size (default 1280x720)\n"
         "  --fullscreen           start in full screen (F11 toggles)\n";
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  AppOptions o;
  auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument and moves i onto it, so the loop does not read the value as an
    // option. It is taken as it stands, even with a leading dash, which lets "--level -1" reach
    // the range check.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    // This only sets a flag and parsing goes on, so "--help --bogus" still returns an error.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--home" || a == "--scene" || a == "--input" || a == "--report" ||
               a == "--screenshot" || a == "--ads" || a == "--network" || a == "--record" ||
               a == "--replay" || a == "--ghost") {
      // An empty value is refused because the checks after the loop read an empty string as "not
      // given".
      if (!value(v) || v.empty() || v.size() > 4096) return fail(std::string(a) + " needs a value");
      if (a == "--home") o.home = v;
      if (a == "--scene") o.scene = v;
      if (a == "--input") o.inputFile = v;
      if (a == "--report") o.reportFile = v;
      if (a == "--screenshot") o.screenshotFile = v;
      if (a == "--record") o.recordFile = v;
      if (a == "--replay") o.replayFile = v;
      if (a == "--ghost") o.ghostFile = v;
      if (a == "--ads") {
        if (v != "fill" && v != "empty" && v != "skip")
          return fail("--ads must be fill, empty or skip");
        o.ads = v;
        o.adsGiven = true;
      }
      if (a == "--network") {
        if (v != "lan" && v != "carrier" && v != "none")
          return fail("--network must be lan, carrier or none");
        o.network = v;
      }
    } else if (a == "--mode" || a == "--level" || a == "--width" || a == "--height") {
      int n = 0;
      if (!value(v) || !parseNumber(v, n)) return fail(std::string(a) + " needs an integer");
      if (a == "--mode") {
        // Refusing negatives also keeps -1 free to mean that no mode was given.
        if (n < 0 || n > 2)
          return fail("--mode must be 0 (career), 1 (challenge) or 2 (third set)");
        o.mode = n;
      }
      if (a == "--level") {
        if (n < 1) return fail("--level must be 1 or more");
        o.level = n;
      }
      if (a == "--width") o.width = n;
      if (a == "--height") o.height = n;
      // Both ends are allowed, 160 and 16384. The value is already stored by now, but a failure
      // discards the whole of o.
      if ((a == "--width" || a == "--height") && (n < 160 || n > 16384)) {
        return fail(std::string(a) + " out of range");
      }
    } else if (a == "--seed") {
      // The seed is unsigned, and from_chars takes no minus sign for unsigned types, so "-1" fails
      // here without a range check.
      if (!value(v) || !parseNumber(v, o.seed)) return fail("--seed needs a non-negative integer");
      o.seedGiven = true;
    } else if (a == "--max-seconds" || a == "--linger" || a == "--frame-dt" ||
               a == "--screenshot-at" || a == "--report-every") {
      double d = 0;
      if (!value(v) || !parseNumber(v, d) || d < 0)
        return fail(std::string(a) + " needs a number >= 0");
      // Bounded so a typo cannot ask for a run that never ends.
      if (a != "--frame-dt" && d > 1e6)
        return fail(std::string(a) + " must be at most 1000000 seconds");
      if (a == "--max-seconds") {
        o.maxSeconds = d;
        o.maxSecondsGiven = true;
      }
      if (a == "--linger") o.linger = d;
      if (a == "--frame-dt") {
        // The limits correspond to 1000 and 4 frames per second, which also rules out a zero frame
        // time.
        if (d < 0.001 || d > 0.25) return fail("--frame-dt must be from 0.001 to 0.25 seconds");
        o.frameDt = d;
      }
      if (a == "--screenshot-at") o.screenshotAt = d;
      if (a == "--report-every") {
        if (d < 0.05) return fail("--report-every must be at least 0.05 seconds");
        o.reportEvery = d;
      }
    } else {
      return fail("unknown option: " + std::string(a));
    }
  }
  // With a file but no time, the default -1 becomes 0. The next check then sees a negative time
  // only when neither option was given, or when the file was given with its time.
  if (!o.screenshotFile.empty() && o.screenshotAt < 0) o.screenshotAt = 0;
  if (o.screenshotAt >= 0 && o.screenshotFile.empty())
    return fail("--screenshot-at needs --screenshot FILE");
  // A conflict is reported by the first match in list order, not in typed order: "--seed 3 --bot"
  // with a replay names --bot.
  if (!o.replayFile.empty()) {
    // The replay names its own level, seed and inputs.
    for (const auto& [given, name] :
         {std::pair{o.mode >= 0 || o.level >= 0, "--mode/--level"},
          std::pair{!o.inputFile.empty(), "--input"}, std::pair{o.bot, "--bot"},
          std::pair{o.seedGiven, "--seed"}, std::pair{o.adsGiven, "--ads"},
          std::pair{o.maxSecondsGiven, "--max-seconds"}, std::pair{!o.scene.empty(), "--scene"},
          std::pair{!o.network.empty(), "--network"}}) {
      if (given) return fail(std::string("--replay cannot be combined with ") + name);
    }
    // Returning here skips the level-run rules below, so --ghost is accepted beside --replay
    // without --level, and menuRun stays false.
    return {o, {}};
  }
  const bool levelRun = o.mode >= 0 || o.level >= 0;
  // The reverse is allowed: --level alone is a level run whose mode stays -1.
  if (o.mode >= 0 && o.level < 0) return fail("--mode needs --level N");
  if (levelRun && !o.scene.empty())
    return fail("--scene cannot be combined with --mode or --level");
  if (!levelRun && !o.recordFile.empty()) return fail("--record needs --level N");
  if (!levelRun && !o.ghostFile.empty()) return fail("--ghost needs --level N");
  if (!levelRun) {
    // These make a run of the menu, which a developer scene has not.
    for (const auto& [given, name] :
         {std::pair{!o.inputFile.empty(), "--input"}, std::pair{o.bot, "--bot"},
          std::pair{o.linger > 0, "--linger"}, std::pair{o.reportEvery > 0, "--report-every"},
          std::pair{!o.reportFile.empty(), "--report"}}) {
      // The test is on values, so "--linger 0" counts as not given and does not start a menu run.
      if (!given) continue;
      if (!o.scene.empty())
        return fail(std::string(name) + " needs --level N or the menu, not --scene");
      // Must be set before the --input and --bot check below, which lets the pair through only in
      // a menu run.
      o.menuRun = true;
    }
  }
  // In a level both would ride the bike; from the menu the script picks and the rider rides.
  if (!o.inputFile.empty() && o.bot && !o.menuRun)
    return fail("--input and --bot cannot be combined in a level run");
  if (o.reportEvery > 0 && o.reportFile.empty()) return fail("--report-every needs --report FILE");
  return {o, {}};
}

}  // namespace tf
