#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf::track {

/// One level's layout as numbers into the generator's template lists, all counted from 1.
struct TrackOrder {
  std::optional<int> start;
  std::vector<int> middles;
  std::optional<int> end;
  /// The order text was empty: nothing is built.
  bool empty = false;
};

struct TrackOrderResult {
  std::optional<TrackOrder> order;
  /// Why the text was refused (field number and text), empty on success.
  std::string error;
};

/// Splits an order at commas; every field is a decimal signed 16-bit integer with optional
/// blanks around it. Without start (end) templates the first (last) field is not read; a
/// single field serves as both start and end number. An empty first field is an empty order.
TrackOrderResult ParseTrackOrder(std::string_view text, bool haveStartSegments,
                                 bool haveEndSegments);

/// Checks every number of an order against the list sizes; returns the first problem or "".
std::string CheckOrderIndices(const TrackOrder& order, int startCount, int middleCount,
                              int endCount);

/// "Track - 12": the root object of a level's pieces.
std::string TrackRootName(int levelNumber);
/// "3 - Ramp": a placed piece, numbered from 1 in placement order.
std::string PieceName(int pieceNumber, std::string_view templateName);

/// Which of `middleCount` middle pieces get their checkpoint: every `every`-th one.
/// 1 gives all; a value above the count (or below 1) gives none.
std::vector<bool> CheckpointMask(int middleCount, int every);

/// Background pieces of a row: C + 2 with C the smallest integer not below the track's
/// extent along x divided by one background length. A non-positive length gives 2.
int BackgroundPieceCount(float lastPieceX, float anchorX, float backgroundLength);

}  // namespace tf::track
