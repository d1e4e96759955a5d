#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tf {

/// One report to the analytics services. Which fields matter depends on the kind.
struct AnalyticsReport {
  enum class Kind { Analytics, Design, Progression, Level };
  enum class Status { Start, Complete, Fail };

  Kind kind = Kind::Analytics;
  std::string event;  // analytics and level events
  std::string param;  // analytics events
  std::string value;  // analytics events
  std::string id;     // design and progression events
  Status status = Status::Start;
  std::optional<int> score;  // progression complete only
  int levelNo = 0;           // level events
  std::string state;         // level events

  /// One JSON object on one line (no trailing newline), keys always in the same
  /// order (kind, then the kind's own fields) so logs diff and stored runs compare byte for byte.
  std::string toJsonLine() const;
  bool operator==(const AnalyticsReport&) const = default;
};

const char* StatusText(AnalyticsReport::Status s);

/// Receives every report. Implementations must never fail towards the caller.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void write(const AnalyticsReport& report) = 0;
};

/// Keeps reports in memory (tests, diagnostics).
class MemoryAnalyticsSink final : public AnalyticsSink {
 public:
  void write(const AnalyticsReport& report) override { reports.push_back(report); }
  std::vector<std::string> jsonLines() const;
  std::vector<AnalyticsReport> reports;
};

/// Appends each report as one JSON line to a file. A file that cannot be opened or written
/// is logged once and the report dropped; the game never notices.
///
/// The log never grows past maxBytes: a report that would take it over the cap first moves
/// the file to "<path>.1" (replacing the earlier one), so at most about twice the cap is kept
/// and the newest reports are always in <path>. A single report longer than the cap still
/// goes into a file of its own.
class JsonlAnalyticsSink final : public AnalyticsSink {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = 4u << 20;

  explicit JsonlAnalyticsSink(std::string path, std::uintmax_t maxBytes = kDefaultMaxBytes)
      : path_(std::move(path)), maxBytes_(maxBytes) {}
  void write(const AnalyticsReport& report) override;
  const std::string& path() const { return path_; }
  std::string rotatedPath() const { return path_ + ".1"; }
  std::uintmax_t maxBytes() const { return maxBytes_; }
  int failures() const { return failures_; }

 private:
  void rotateFor(std::size_t lineBytes);

  std::string path_;
  std::uintmax_t maxBytes_;
  int failures_ = 0;
};

/// The three analytics services behind one process-wide facade. Reports are fire-and-forget:
/// with no sink installed they are dropped.
class Analytics {
 public:
  /// While held, reports are dropped (a run watched again already reported when ridden).
  static inline bool held = false;
  /// Event log: event name, one parameter, one text value.
  static void LogEvent(const std::string& event, const std::string& param,
                       const std::string& value);
  /// Tracker: an identifier made of parts joined by ':'.
  static void DesignEvent(const std::string& id);
  /// Tracker: start or fail.
  static void ProgressionEvent(AnalyticsReport::Status status, const std::string& id);
  /// Tracker: completion with an integer score.
  static void ProgressionEvent(AnalyticsReport::Status status, const std::string& id, int score);
  /// App-event log: named event counted once with "LevelNo" and "State".
  static void LevelEvent(const std::string& event, int levelNo, const std::string& state);

  static void Send(const AnalyticsReport& report);
  static void AddSink(std::shared_ptr<AnalyticsSink> sink);
  static void RemoveSink(const AnalyticsSink* sink);
  static void ClearSinks();
};

/// Installs a memory sink for the life of the scope (tests).
class ScopedAnalyticsCapture {
 public:
  ScopedAnalyticsCapture();
  ~ScopedAnalyticsCapture();
  ScopedAnalyticsCapture(const ScopedAnalyticsCapture&) = delete;
  ScopedAnalyticsCapture& operator=(const ScopedAnalyticsCapture&) = delete;
  const std::vector<AnalyticsReport>& reports() const { return sink_->reports; }
  std::vector<std::string> jsonLines() const { return sink_->jsonLines(); }
  void clear() { sink_->reports.clear(); }

 private:
  std::shared_ptr<MemoryAnalyticsSink> sink_;
};

}  // namespace tf
