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

/// Fills a generator's four template lists and the level orders of the set being played
/// (0 career, else the orders the challenge and third sets share by level number). The set
/// picks them, not the scene: whichever scene a level is loaded into lays that level's track.
void ConfigureTrackGenerator(TrackGenerator& generator, const TrackContent& content, int levelSet,
                             const Template& bikeTemplate);

}  // namespace track
}  // namespace tf
