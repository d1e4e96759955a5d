/*
 * Reads a level's comma-separated order into start, middle and end numbers, and computes names,
 * checkpoint places and scenery counts for the generator. Parsing checks only the form of the
 * text; the numbers must still pass CheckOrderIndices before they are used as list positions.
 * Errors come back as text, not exceptions.
 */
#include "track/TrackOrder.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tf::track {
namespace {

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Gives at least one field even for empty text, so front() and back() are valid for the caller;
// "1,,3" gives three fields, the middle one empty.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  while (true) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) {
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
}

std::optional<int> parseField(std::string_view field) {
  field = trim(field);
  if (field.empty()) return std::nullopt;
  std::int16_t v = 0;
  const char* first = field.data();
  if (*first == '+') ++first;  // a leading plus is still a decimal integer
  auto [ptr, ec] = std::from_chars(first, field.data() + field.size(), v);
  // Refuses values beyond 16 bits, such as 40000, and trailing text, such as "12x".
  if (ec != std::errc() || ptr != field.data() + field.size()) return std::nullopt;
  return v;
}

}  // namespace

TrackOrderResult ParseTrackOrder(std::string_view text, bool haveStartSegments,
                                 bool haveEndSegments) {
  TrackOrderResult result;
  std::vector<std::string_view> fields = split(text);
  // Tested before trimming: ",3" counts as an empty order, while a lone blank is a field that
  // fails to parse if it is read.
  if (fields.front().empty()) {
    TrackOrder o;
    o.empty = true;
    result.order = o;
    return result;
  }
  std::vector<int> numbers;
  numbers.reserve(fields.size());
  const std::size_t n = fields.size();
  for (std::size_t i = 0; i < n; ++i) {
    bool read = true;
    // Skipped fields are never read, so their text does not matter.
    if (i == 0 && !haveStartSegments && n > 1) read = false;
    if (i + 1 == n && !haveEndSegments && n > 1) read = false;
    if (n == 1 && !haveStartSegments && !haveEndSegments) read = false;
    if (!read) {
      // The placeholder keeps numbers in step with fields; it never reaches the order, because the
      // matching start or end stays unset.
      numbers.push_back(0);
      continue;
    }
    std::optional<int> v = parseField(fields[i]);
    if (!v) {
      result.error = "field " + std::to_string(i + 1) + " \"" + std::string(fields[i]) +
                     "\" is not a 16-bit decimal integer";
      return result;
    }
    numbers.push_back(*v);
  }
  TrackOrder o;
  if (haveStartSegments) o.start = numbers.front();
  if (haveEndSegments) o.end = numbers.back();
  // The first and last fields are never middles, even when unread: "5,1,3,2" gives middles 1 and
  // 3, and "5,2" gives none.
  for (std::size_t i = 1; i + 1 < n; ++i) o.middles.push_back(numbers[i]);
  result.order = o;
  return result;
}

std::string CheckOrderIndices(const TrackOrder& order, int startCount, int middleCount,
                              int endCount) {
  if (order.empty) return {};
  auto bad = [](const char* what, int v, int count) {
    return std::string(what) + " number " + std::to_string(v) + " is outside 1.." +
           std::to_string(count);
  };
  if (order.start && (*order.start < 1 || *order.start > startCount))
    return bad("start piece", *order.start, startCount);
  for (std::size_t i = 0; i < order.middles.size(); ++i) {
    int v = order.middles[i];
    if (v < 1 || v > middleCount)
      return bad("middle piece", v, middleCount) + " (field " + std::to_string(i + 2) + ")";
  }
  if (order.end && (*order.end < 1 || *order.end > endCount))
    return bad("end piece", *order.end, endCount);
  return {};
}

std::string TrackRootName(int levelNumber) { return "Track - " + std::to_string(levelNumber); }

std::string PieceName(int pieceNumber, std::string_view templateName) {
  return std::to_string(pieceNumber) + " - " + std::string(templateName);
}

// With five pieces and every = 2, the second and fourth are marked; the counter starts at 1, so
// zero or less never matches.
std::vector<bool> CheckpointMask(int middleCount, int every) {
  std::vector<bool> mask(static_cast<std::size_t>(std::max(middleCount, 0)), false);
  int counter = 0;
  for (auto&& m : mask) {
    ++counter;
    if (counter == every) {
      m = true;
      counter = 0;
    }
  }
  return mask;
}

int BackgroundPieceCount(float lastPieceX, float anchorX, float backgroundLength) {
  // Written as a negated test so that NaN is caught too.
  if (!(backgroundLength > 0.0f)) return 2;
  float c = std::ceil((lastPieceX - anchorX) / backgroundLength);
  if (!(c > 0.0f)) c = 0.0f;  // a track running backwards still gets its two end pieces
  // Keeps the conversion to int in range. For a last piece at 95, an anchor at 0 and length 30,
  // 3.17 rounds up to 4 and the result is 6.
  if (c > 100000.0f) c = 100000.0f;
  return static_cast<int>(c) + 2;
}

}  // namespace tf::track
