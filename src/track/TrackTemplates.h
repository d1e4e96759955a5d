#pragma once

#include "platform/core/Template.h"

namespace tf {

class TrackGenerator;

namespace track {

struct SegmentDef;
struct TrackContent;

enum class SegmentRole { Start, Middle, End, Background };

/// Builds segment templates from the designers' definitions: ground with its collision
/// shape, props, pads, checkpoint gate, coin row, finish gate or scenery.
Template MakeSegmentTemplate(const SegmentDef& def, SegmentRole role, const Template& bikeTemplate);

/// Fills a generator's four template lists and its level orders: scene 1 takes the career
/// orders, scene 2 the orders the challenge and third sets share by level number.
void ConfigureTrackGenerator(TrackGenerator& generator, const TrackContent& content, int buildIndex,
                             const Template& bikeTemplate);

}  // namespace track
}  // namespace tf
