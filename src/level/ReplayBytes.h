/*
 * Writer turns values into bytes and Reader turns them back; the reads must follow the order of
 * the writes, since nothing in the bytes says what comes next. Both build the same name table as
 * they go. The Reader's first failure sticks: later reads consume nothing and return fallback
 * values, so a caller can read a group and check ok() once.
 */
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Little-endian bytes of the game's recorded files (replays, ghosts): varints, fixed-width
/// numbers, short strings, and a reader that refuses what it cannot trust with the reason.
namespace tf::bytes {

// FNV-1a, wrapping at 32 bits. The bytes are taken as unsigned char because a negative char would
// sign-extend into the upper bits.
inline std::uint32_t checksum(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

// Folds the sign into the lowest bit so small negatives stay short as varints: 0, -1, 1, -2 become
// 0, 1, 2, 3.
inline std::uint64_t zig(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
inline std::int64_t unzig(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

class Writer {
 public:
  std::string out;
  void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  // Seven bits a byte, lowest first, the top bit set while more follow: 300 goes out as 0xAC 0x02.
  void var(std::uint64_t v) {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  void fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void f32(float v) { fixed(std::bit_cast<std::uint32_t>(v), 4); }
  void f64(double v) { fixed(std::bit_cast<std::uint64_t>(v), 8); }
  void str(std::string_view s) {
    var(s.size());
    out.append(s);
  }
  // Names repeat (the same few buttons): each is written once, then by its number.
  void name(const std::string& s) {
    auto it = std::find(names_.begin(), names_.end(), s);
    // A new name's number equals the table size, which tells the reader that a string follows: a,
    // b, a is written as 0 a, 1 b, 0.
    var(static_cast<std::uint64_t>(it - names_.begin()));
    if (it == names_.end()) {
      names_.push_back(s);
      str(s);
    }
  }

 private:
  std::vector<std::string> names_;
};

class Reader {
 public:
  explicit Reader(std::string_view b, std::size_t maxName = 128, std::size_t maxNames = 256)
      : b_(b), maxName_(maxName), maxNames_(maxNames) {}
  std::string error;
  bool ok() const { return error.empty(); }
  std::size_t at() const { return at_; }
  bool done() const { return at_ == b_.size(); }

  void fail(const std::string& why) {
    if (error.empty()) error = why;
  }
  std::uint8_t u8(const char* what) {
    if (!ok()) return 0;
    if (at_ >= b_.size()) {
      fail(std::string("it ends early (at byte ") + std::to_string(at_) + ", reading " + what +
           ")");
      return 0;
    }
    return static_cast<std::uint8_t>(b_[at_++]);
  }
  // Takes ten bytes at most. If the input runs out midway the bits gathered so far are returned,
  // so check ok() before using them.
  std::uint64_t var(const char* what) {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64 && ok(); shift += 7) {
      const std::uint8_t c = u8(what);
      v |= static_cast<std::uint64_t>(c & 0x7f) << shift;
      if (!(c & 0x80)) return v;
    }
    fail(std::string("a number that does not end (") + what + ")");
    return 0;
  }
  std::uint64_t fixed(int bytes, const char* what) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(u8(what)) << (8 * i);
    return v;
  }
  float f32(const char* what) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(fixed(4, what)));
    if (ok() && !(std::isfinite(v) && std::fabs(v) < 1e7f))
      fail(std::string(what) + " is out of range");
    return v;
  }
  double f64(const char* what) { return std::bit_cast<double>(fixed(8, what)); }
  std::int64_t ranged(const char* what, std::int64_t lo, std::int64_t hi) {
    const std::uint64_t v = var(what);
    // The unsigned comparison comes first, so a value past the signed range is refused before the
    // cast; hi must not be negative.
    if (ok() && (v > static_cast<std::uint64_t>(hi) || static_cast<std::int64_t>(v) < lo)) {
      fail(std::string(what) + " " + std::to_string(v) + " is out of range (" + std::to_string(lo) +
           " to " + std::to_string(hi) + ")");
    }
    return ok() ? static_cast<std::int64_t>(v) : lo;
  }
  std::string str(const char* what) {
    const std::uint64_t n = var(what);
    // Both limits are checked before the copy, so a false length neither allocates nor reads past
    // the end.
    if (ok() && n > maxName_) fail(std::string(what) + " is too long");
    if (ok() && n > b_.size() - at_) fail(std::string("it ends early (reading ") + what + ")");
    if (!ok()) return {};
    std::string s(b_.substr(at_, n));
    at_ += n;
    return s;
  }
  std::string name(const char* what) {
    const std::uint64_t i = var(what);
    if (!ok()) return {};
    if (i < names_.size()) return names_[i];
    // With three names known, 3 introduces a new one and 4 is refused.
    if (i != names_.size() || names_.size() >= maxNames_) {
      fail(std::string(what) + " refers to no name");
      return {};
    }
    names_.push_back(str(what));
    return names_.back();
  }

 private:
  // Only a view: the bytes must outlive the reader.
  std::string_view b_;
  std::size_t maxName_, maxNames_;
  std::size_t at_ = 0;
  std::vector<std::string> names_;
};

}  // namespace tf::bytes
