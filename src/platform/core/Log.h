#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// Development messages on standard error; they carry no behaviour.
class Log {
 public:
  enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

  static void setLevel(Level l);
  static Level level();
  static void write(Level l, std::string_view message);
  /// Logs a warning only the first time this key is seen.
  static void warnOnce(std::string_view key, std::string_view message);
  /// A short text the player must see (a damaged or unwritable file; the details go to the
  /// log beside it), kept until the interface shows it. The same text is kept once.
  static void notifyPlayer(std::string_view message);
  /// Takes the player notices not shown yet, oldest first.
  static std::vector<std::string> takePlayerNotices();
  /// Messages written so far (kept for tests; bounded).
  static std::size_t count(Level l);

  template <class... A>
  static void debug(const A&... a) {
    emit(Level::Debug, a...);
  }
  template <class... A>
  static void info(const A&... a) {
    emit(Level::Info, a...);
  }
  template <class... A>
  static void warn(const A&... a) {
    emit(Level::Warn, a...);
  }
  template <class... A>
  static void error(const A&... a) {
    emit(Level::Error, a...);
  }

 private:
  template <class... A>
  static void emit(Level l, const A&... a) {
    if (l < level()) {
      countOnly(l);
      return;
    }
    std::ostringstream s;
    (s << ... << a);
    write(l, s.str());
  }
  static void countOnly(Level l);
};

}  // namespace tf
