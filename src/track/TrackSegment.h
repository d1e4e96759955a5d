#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class Text;

/// The record on the root of every segment template: where the next piece joins, how far
/// apart and how much higher or lower it may sit, and the optional parts the generator may
/// switch on.
class TrackSegment : public Behaviour {
 public:
  // Markers and spacing the generator reads when it lays the next piece after this one.
  int segmentID = 0;
  float segmentLength = 0.0f;
  Ref<GameObject> segmentEndPoint;
  Ref<GameObject> checkPointObject;
  Ref<GameObject> coinsContainer;
  /// Gap (min, max) between this piece's end marker and the next piece's origin.
  Vec2 nextSegmentDistanceMinMax{0.0f, 75.0f};
  /// Vertical shift (min, max) applied to the next piece along its up axis.
  Vec2 nextSegmentHeightMinMax{-50.0f, 50.0f};
  Ref<GameObject> startSegmentBGHeightReference;
  Ref<Text> startSegLevelNumberTextRef;
  bool resetOnCheckpoint = false;
  bool isCheckpointEnabled = false;

  /// World position of the end marker, or of the piece itself when it has none.
  Vec3 endPointPosition() const;
};

}  // namespace tf
