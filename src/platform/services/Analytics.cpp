/*
 * Turns game events into reports and hands them to the installed sinks, one kind of which keeps
 * them in memory and another appends them as JSON lines to a file of limited size. The event
 * methods fill in an AnalyticsReport of their kind and pass it to Send(), which calls the sinks in
 * the order they were added. The list of sinks is one process-wide vector that AddSink(),
 * RemoveSink() and ClearSinks() change; ScopedAnalyticsCapture adds its sink on construction and
 * removes it on destruction.
 */
#include "platform/services/Analytics.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"

namespace tf {

const char* StatusText(AnalyticsReport::Status s) {
  switch (s) {
    case AnalyticsReport::Status::Start:
      return "start";
    case AnalyticsReport::Status::Complete:
      return "complete";
    case AnalyticsReport::Status::Fail:
      return "fail";
  }
  return "start";
}

std::string AnalyticsReport::toJsonLine() const {
  nlohmann::ordered_json j;
  switch (kind) {
    case Kind::Analytics:
      j["kind"] = "analytics";
      j["event"] = event;
      j["param"] = param;
      j["value"] = value;
      break;
    case Kind::Design:
      j["kind"] = "design";
      j["id"] = id;
      break;
    case Kind::Progression:
      j["kind"] = "progression";
      j["status"] = StatusText(status);
      j["id"] = id;
      if (status == Status::Complete) j["score"] = score.value_or(0);
      break;
    case Kind::Level:
      j["kind"] = "level";
      j["event"] = event;
      j["LevelNo"] = levelNo;
      j["State"] = state;
      break;
  }
  // Replace rather than throw on bad UTF-8: a report must never disturb the game.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> MemoryAnalyticsSink::jsonLines() const {
  std::vector<std::string> out;
  out.reserve(reports.size());
  for (const auto& r : reports) out.push_back(r.toJsonLine());
  return out;
}

void JsonlAnalyticsSink::rotateFor(std::size_t lineBytes) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path_, ec);
  // A missing file reports an error and an empty one has nothing to set aside, so both are left
  // alone. With a cap of 100, 80 bytes plus a line of 20 still fits; a line of 21 moves the file
  // first.
  if (ec || size == 0 || size + lineBytes <= maxBytes_) return;
  std::filesystem::rename(path_, rotatedPath(), ec);
  // Cannot move it: keep appending rather than lose reports.
  if (ec)
    Log::warnOnce("analytics-rotate:" + path_,
                  "analytics: cannot move " + path_ + " aside: " + ec.message());
}

void JsonlAnalyticsSink::write(const AnalyticsReport& report) {
  std::string line = report.toJsonLine();
  line.push_back('\n');
  // The length includes the newline, and the move comes before fopen so that this line lands in
  // the new file.
  rotateFor(line.size());
  // Opened per report: appends are rare, and a folder that appears later starts working.
  std::FILE* f = std::fopen(path_.c_str(), "ab");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // fclose flushes buffered bytes, so its failure counts as a failed write. It stands first in
    // the && so the file is closed even after a short fwrite.
    ok = (std::fclose(f) == 0) && ok;
  }
  if (!ok) {
    ++failures_;
    Log::warnOnce("analytics-jsonl:" + path_, "analytics: cannot append to " + path_);
  }
}

namespace {
std::vector<std::shared_ptr<AnalyticsSink>>& sinks() {
  static std::vector<std::shared_ptr<AnalyticsSink>> s;
  return s;
}
}  // namespace

void Analytics::Send(const AnalyticsReport& report) {
  if (held) return;
  // Copy: a sink may add or remove sinks while it writes.
  auto list = sinks();
  // The copied pointers keep a sink alive through this loop, so one removed meanwhile still gets
  // this report.
  for (const auto& s : list) s->write(report);
}

void Analytics::LogEvent(const std::string& event, const std::string& param,
                         const std::string& value) {
  AnalyticsReport r;
  r.kind = AnalyticsReport::Kind::Analytics;
  r.event = event;
  r.param = param;
  r.value = value;
  Send(r);
}

void Analytics::DesignEvent(const std::string& id) {
  AnalyticsReport r;
  r.kind = AnalyticsReport::Kind::Design;
  r.id = id;
  Send(r);
}

void Analytics::ProgressionEvent(AnalyticsReport::Status status, const std::string& id) {
  AnalyticsReport r;
  r.kind = AnalyticsReport::Kind::Progression;
  r.status = status;
  r.id = id;
  // An explicit 0 makes this report equal to one sent with score 0; an empty score would print the
  // same but compare unequal.
  if (status == AnalyticsReport::Status::Complete) r.score = 0;
  Send(r);
}

void Analytics::ProgressionEvent(AnalyticsReport::Status status, const std::string& id, int score) {
  AnalyticsReport r;
  r.kind = AnalyticsReport::Kind::Progression;
  r.status = status;
  r.id = id;
  if (status == AnalyticsReport::Status::Complete) r.score = score;
  Send(r);
}

void Analytics::LevelEvent(const std::string& event, int levelNo, const std::string& state) {
  AnalyticsReport r;
  r.kind = AnalyticsReport::Kind::Level;
  r.event = event;
  r.levelNo = levelNo;
  r.state = state;
  Send(r);
}

void Analytics::AddSink(std::shared_ptr<AnalyticsSink> sink) {
  // Null is dropped here because Send() calls each entry unchecked. A sink added twice gets each
  // report twice, and RemoveSink() takes out both.
  if (sink) sinks().push_back(std::move(sink));
}

void Analytics::RemoveSink(const AnalyticsSink* sink) {
  auto& s = sinks();
  s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& p) { return p.get() == sink; }),
          s.end());
}

void Analytics::ClearSinks() { sinks().clear(); }

ScopedAnalyticsCapture::ScopedAnalyticsCapture() : sink_(std::make_shared<MemoryAnalyticsSink>()) {
  Analytics::AddSink(sink_);
}
ScopedAnalyticsCapture::~ScopedAnalyticsCapture() { Analytics::RemoveSink(sink_.get()); }

}  // namespace tf
