#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"

namespace tf {

class TrackSegment;

/// Lays a level's track out of segment templates by the level's order of template numbers,
/// with a row of scenery pieces behind it, and rebuilds the pieces marked for reset when the
/// player returns to a checkpoint.
class TrackGenerator : public Behaviour {
 public:
  TrackGenerator();
  ~TrackGenerator() override;

  // Which pieces make a level and how they are spaced; set before GenerateTrack runs.
  bool usePredefinedGeneration = false;
  std::string levelsDataFileName = "LevelsTracksData";
  bool generateCoins = true;
  int segmentsbeforeEachCheckpoint = 2;
  /// Entry i - 1 is the order of level i: start, middle pieces..., end, counted from 1.
  std::vector<std::string> predefinedTrackOrders;
  bool generateAtStart = false;
  std::vector<Template> backgroundSegments;
  std::vector<Template> startSegments;
  /// A template's place here, counted from 1, equals its segmentID.
  std::vector<Template> trackSegments;
  std::vector<Template> endSegments;
  int numberOfSegments = 10;
  Vec2 distanceBetweenSegmentsMinMax{0.0f, 75.0f};
  Vec2 segmentHeightVariationMinMax{-50.0f, 50.0f};
  /// One anchor per track row: position = where the row begins, rotation = the pieces'
  /// rotation, forward axis = the track direction.
  std::vector<Ref<GameObject>> trackContainers;
  bool useContainerAsWorldSpaceReference = true;
  Ref<TrackSegment> currentStartSegment;
  Ref<TrackSegment> currentEndSegment;
  /// Start, middle and end pieces in placement order (all anchors); no background pieces.
  std::vector<Ref<GameObject>> generatedTrackObjects;
  int predefinedLevelLoad = 0;

  // House fields.
  /// Seed of the layout draws; mixed with the level number so a level lays out the same on
  /// every play and best times compare.
  std::uint64_t layoutSeed = 0x7261696c666c6970ull;
  /// The stream every gap, height and scenery draw takes from.
  RandomStream layoutRandom;

  /// Builds the track of a level (counted from 1). An empty order builds nothing; an order that
  /// does not parse or names a missing template is refused whole, with a warning.
  void GenerateTrackPredefinedAtRuntime(int levelNumber);
  /// Rebuilds every placed piece whose TrackSegment has resetOnCheckpoint, keeping its place,
  /// name, parent and live checkpoint.
  void ResetGeneratedTrackSegments();
  /// A random layout of numberOfSegments middle pieces under each anchor.
  void GenerateTrack();

  /// The root of the last predefined build ("Track - N"), or null.
  GameObject* trackRoot() const { return trackRoot_.get(); }
  /// The root of the last background row ("BGs"), or null.
  GameObject* backgroundRoot() const { return bgRoot_.get(); }

 private:
  struct Placement {
    Vec3 position{0.0f};
    TrackSegment* previous = nullptr;
  };
  GameObject& place(const Template& t, const Vec3& position, const Quat& rotation,
                    Transform* parent, int pieceNumber, TrackSegment* previous);
  void layBackground(const GameObject& anchor, TrackSegment* start, TrackSegment* last);
  float drawGap(const TrackSegment& s);

  Ref<GameObject> trackRoot_;
  Ref<GameObject> bgRoot_;
};

}  // namespace tf
