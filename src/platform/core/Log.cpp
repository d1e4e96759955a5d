/*
 * Filters, counts and prints development messages, and queues short notices for the player. Both
 * share one state object, created on first use, but notices are not affected by the log level. A
 * notice waits until takePlayerNotices hands it over.
 */
#include "platform/core/Log.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace tf {
namespace {
struct LogState {
  Log::Level level = Log::Level::Info;
  std::set<std::string, std::less<>> once;
  std::array<std::size_t, 5> counts{};
  std::vector<std::string> notices;
  std::set<std::string, std::less<>> noticed;
  LogState() {
    // Read once, when the state is first used; an unset or unknown value leaves the level at Info.
    if (const char* e = std::getenv("TRAILFLIP_LOG")) {
      std::string v(e);
      if (v == "debug")
        level = Log::Level::Debug;
      else if (v == "warn")
        level = Log::Level::Warn;
      else if (v == "error")
        level = Log::Level::Error;
      else if (v == "off")
        level = Log::Level::Off;
    }
  }
};
LogState& state() {
  static LogState s;
  return s;
}
const char* label(Log::Level l) {
  switch (l) {
    case Log::Level::Debug:
      return "debug";
    case Log::Level::Info:
      return "info";
    case Log::Level::Warn:
      return "warning";
    case Log::Level::Error:
      return "error";
    default:
      return "";
  }
}
}  // namespace

void Log::setLevel(Level l) { state().level = l; }
Log::Level Log::level() { return state().level; }
void Log::countOnly(Level l) { ++state().counts[static_cast<std::size_t>(l)]; }

// Counting comes before the level test, so at level Warn an Info message raises its count but
// prints nothing.
void Log::write(Level l, std::string_view message) {
  countOnly(l);
  if (l < state().level) return;
  // The explicit length is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "trailflip %s: %.*s\n", label(l), static_cast<int>(message.size()),
               message.data());
}

void Log::warnOnce(std::string_view key, std::string_view message) {
  auto& once = state().once;
  if (once.find(key) != once.end()) return;
  // The key is remembered even if the level hides the warning, so lowering the level later does
  // not bring it back.
  once.emplace(key);
  write(Level::Warn, message);
}

void Log::notifyPlayer(std::string_view message) {
  auto& st = state();
  // A file that stays broken would otherwise repeat its notice at every write.
  if (st.noticed.size() >= 64 || !st.noticed.emplace(message).second) return;
  st.notices.emplace_back(message);
}

std::vector<std::string> Log::takePlayerNotices() {
  std::vector<std::string> out;
  // Only the queue is emptied; noticed keeps its texts, so a notice already taken is not queued
  // again.
  out.swap(state().notices);
  return out;
}

std::size_t Log::count(Level l) { return state().counts[static_cast<std::size_t>(l)]; }

}  // namespace tf
