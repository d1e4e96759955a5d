#pragma once

#include <string>

namespace tf {

/// The three forms of time shown in a level. Negative or non-finite times read as 0 (the
/// challenge countdown may stop a little below zero); minutes are not limited to two digits.
namespace clocktext {

/// mm:ss:hh, t taken to the nearest hundredth (race clock, briefing): 83.456 -> 01:23:46.
std::string Hundredths(float seconds);
/// mm:ss:ttt, t taken to the nearest thousandth (pause panel, result): 83.456 -> 01:23:456.
std::string Thousandths(float seconds);
/// mm:ss, t taken to the nearest second (share card): 83.6 -> 01:24.
std::string Seconds(float seconds);

}  // namespace clocktext

/// Count-up of a result label: the values shown, frame step by step. Starting at `start`, each
/// step adds 5; the value shown never ends above `end`.
struct CountUp {
  long long current;
  long long end;
  /// True when the first shown value is already the last (start at or above end).
  bool finishedAtOnce() const { return current >= end; }
  /// Advances one step and returns the value to show.
  long long step() {
    current += 5;
    return current < end ? current : end;
  }
  bool done() const { return current >= end; }
  static constexpr int kStep = 5;
};

}  // namespace tf
