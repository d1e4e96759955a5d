#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tf::track {

/// A dressing part of a segment: a box-built prop in the segment's local frame.
struct PropDef {
  std::string kind;  // "box", "post", "tree", "rock", "cone", "mine", "flag", "sign", "arch"
  Vec3 position{0.0f};
  Vec3 size{1.0f};
  Color color = Color::white();
};

/// A pad on the ground: "speed", "fire" or "slow".
struct PadDef {
  std::string kind;
  float x = 0.0f;
  float width = 2.0f;
  float boost = 30.0f;
};

/// One segment template as the designers wrote it. Ground lines are (x, y) in metres, x
/// growing along the track; a segment may have several ground parts with air between them.
struct SegmentDef {
  std::string name;
  int id = 0;
  std::string surface = "street";
  float length = 0.0f;
  std::vector<std::vector<Vec2>> ground;
  Vec2 gap{0.0f, 0.0f};
  Vec2 height{0.0f, 0.0f};
  /// Local x of the checkpoint gate (middle and start pieces).
  std::optional<float> checkpointX;
  /// Coin row: first x, spacing, count, height above ground.
  int coinCount = 0;
  float coinX = 0.0f;
  float coinSpacing = 1.5f;
  float coinLift = 0.9f;
  std::vector<PropDef> props;
  std::vector<PadDef> pads;
  bool resetOnCheckpoint = false;
  // Start pieces.
  float bgHeight = 0.0f;
  bool levelLabel = false;
  // End pieces: finish gate x and "accelerate" or "brake".
  std::optional<float> finishX;
  std::string finishType = "accelerate";
  // Background pieces: depth behind the track (negative z) and scenery kind.
  float depth = -30.0f;
  std::string scenery;
  Color tint = Color::white();
};

/// A lesson trigger of a tutorial level, at a distance along the track from its start.
struct LessonDef {
  std::string type;  // "race", "reverse", "brake", "leftTilt", "rigtTile", "hop"
  float x = 0.0f;
};

/// What the content check holds every segment to, for the default bike.
struct TrackLimits {
  float maxGap = 7.0f;
  /// Largest rise of the next piece when it joins with no gap (a step the wheel can climb).
  float maxStepUp = 0.3f;
  /// Largest rise after a gap (landing a little higher than the take-off).
  float maxRiseAfterGap = 1.0f;
  float maxDrop = 6.0f;
  /// A gap wider than this needs a take-off lip (the ground rising into the end).
  float gapNeedsKicker = 1.5f;
};

struct TrackContent {
  std::string file;
  TrackLimits limits;
  std::vector<SegmentDef> start, middle, end, background;
  std::vector<std::string> careerOrders;     // scene 1, level i at i - 1
  std::vector<std::string> challengeOrders;  // scene 2, shared by the challenge and third sets
  std::vector<LessonDef> level1Lessons, level2Lessons;
};

struct TrackContentResult {
  std::optional<TrackContent> content;
  std::string error;
};

/// Whether a prop of this kind can be built (dressing or a prop template).
bool IsKnownPropKind(std::string_view kind);

/// Reads tracks.json strictly: a wrong type, a missing required field, an unknown field, prop
/// or pad, or a value out of its range is refused, naming the file, the entry and the field.
TrackContentResult LoadTrackContent(const std::string& path);
TrackContentResult ParseTrackContent(const std::string& jsonText, const std::string& fileName);

/// The designers' file, loaded once (assets/content/tracks.json).
const TrackContentResult& TrackContentAsset();

/// Level counts of the three sets, from the level records.
struct LevelCounts {
  int career = 0, challenge = 0, third = 0;
};

/// Every problem of the content: orders that do not parse or index a missing template,
/// levels without an order, ids out of place, gaps and heights outside the limits, lessons off
/// the track. Each message names the file, the level or template and the field.
std::vector<std::string> CheckTrackContent(const TrackContent& content, const LevelCounts& levels);

/// Height of a segment's ground at local x (last ground part covering x, else nearest end).
float GroundHeightAt(const SegmentDef& s, float x);
/// The end marker: the last ground point.
Vec2 SegmentEnd(const SegmentDef& s);

}  // namespace tf::track
