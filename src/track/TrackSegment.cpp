/*
 * Looks the marker up again on each call, so a moved marker counts.
 */
#include "track/TrackSegment.h"

namespace tf {

Vec3 TrackSegment::endPointPosition() const {
  if (GameObject* e = segmentEndPoint.get()) return e->transform().position();
  return transform().position();
}

}  // namespace tf
