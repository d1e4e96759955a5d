/*
 * Turns a level's order of template numbers into placed pieces, moving a position along each
 * anchor's right axis. Each piece decides what follows it: its end point, a drawn gap and a drawn
 * height rise set where the next one stands, so pieces must be laid in order. The predefined build
 * seeds layoutRandom first and shares that stream with the scenery row, laid after the track
 * pieces of the same anchor. generatedTrackObjects keeps the track pieces for the checkpoint
 * reset, which updates the list in place. GenerateTrack is a separate path that draws from the
 * global Random.
 */
#include "track/TrackGenerator.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "track/TrackLevel.h"
#include "track/TrackOrder.h"
#include "track/TrackSegment.h"

namespace tf {

TrackGenerator::TrackGenerator() = default;
TrackGenerator::~TrackGenerator() = default;

namespace {

float drawRange(RandomStream& r, const Vec2& minMax) { return r.Range(minMax.x, minMax.y); }

// The side view looks down -z, so the track runs along an anchor's right (+x) axis.
Vec3 trackDirection(const GameObject& anchor) { return anchor.transform().right(); }

// Moves along the piece's own up axis, so the step follows a rotated anchor; a negative amount
// lowers the piece.
void shiftUp(GameObject& piece, float amount) {
  Transform& t = piece.transform();
  t.setPosition(t.position() + t.up() * amount);
}

}  // namespace

float TrackGenerator::drawGap(const TrackSegment& s) {
  return drawRange(layoutRandom, s.nextSegmentDistanceMinMax);
}

// The gap is already in position; the height rise belongs to the previous piece, and a null
// previous takes no draw. The shift is done before the caller reads the end point, so rises add
// up: +0.5 then -0.2 leaves the third of three flat pieces 0.3 above the first.
GameObject& TrackGenerator::place(const Template& t, const Vec3& position, const Quat& rotation,
                                  Transform* parent, int pieceNumber, TrackSegment* previous) {
  GameObject& piece = Instantiate(t, position, rotation, parent);
  piece.name = track::PieceName(pieceNumber, t.name());
  if (previous) shiftUp(piece, drawRange(layoutRandom, previous->nextSegmentHeightMinMax));
  return piece;
}

void TrackGenerator::GenerateTrackPredefinedAtRuntime(int levelNumber) {
  const std::size_t index = static_cast<std::size_t>(levelNumber - 1);
  if (levelNumber < 1 || index >= predefinedTrackOrders.size()) {
    Log::warnOnce("track-order-missing-" + std::to_string(levelNumber),
                  "TrackGenerator: no track order for level " + std::to_string(levelNumber));
    return;
  }
  track::TrackOrderResult parsed = track::ParseTrackOrder(
      predefinedTrackOrders[index], !startSegments.empty(), !endSegments.empty());
  std::string error = parsed.error;
  if (parsed.order && error.empty()) {
    error = track::CheckOrderIndices(*parsed.order, static_cast<int>(startSegments.size()),
                                     static_cast<int>(trackSegments.size()),
                                     static_cast<int>(endSegments.size()));
  }
  if (!error.empty()) {
    // Refuse the whole order rather than lay half a track the player cannot finish.
    Log::warnOnce("track-order-bad-" + std::to_string(levelNumber),
                  "TrackGenerator: order of level " + std::to_string(levelNumber) + ": " + error);
    return;
  }
  const track::TrackOrder& order = *parsed.order;
  // Nothing has been changed up to here, so an empty or refused order leaves the previous list,
  // root and random stream as they were.
  if (order.empty) return;

  // Multiplying by an odd constant keeps different levels different in 64 bits, so no two levels
  // share a seed. An extra or missing draw anywhere below shifts the gaps and heights of the
  // pieces after it.
  layoutRandom.seed(layoutSeed ^ (static_cast<std::uint64_t>(levelNumber) * 0x9E3779B97F4A7C15ull));
  generatedTrackObjects.clear();
  GameObject& root = GameObject::Create(track::TrackRootName(levelNumber), &transform());
  trackRoot_ = root;
  const std::vector<bool> checkpoints =
      track::CheckpointMask(static_cast<int>(order.middles.size()), segmentsbeforeEachCheckpoint);

  for (const Ref<GameObject>& anchorRef : trackContainers) {
    GameObject* anchor = anchorRef.get();
    if (!anchor) continue;
    Vec3 p = anchor->transform().position();
    const Quat r = anchor->transform().rotation();
    const Vec3 f = trackDirection(*anchor);
    int pieceNumber = 0;
    TrackSegment* previous = nullptr;
    TrackSegment* start = nullptr;

    if (order.start) {
      GameObject& piece = place(startSegments[static_cast<std::size_t>(*order.start - 1)], p, r,
                                &root.transform(), ++pieceNumber, nullptr);
      generatedTrackObjects.emplace_back(piece);
      start = piece.GetComponent<TrackSegment>();
      if (start) {
        if (start->startSegLevelNumberTextRef)
          TrackLevel::get().setOpenedLevelText(start->startSegLevelNumberTextRef);
        currentStartSegment = start;
        // The gap runs along the track from the end point: an end at x 40 and a draw of 3 put the
        // next piece at x 43 under an unrotated anchor.
        p = start->endPointPosition() + f * drawGap(*start);
      } else {
        Log::warnOnce("track-start-no-segment",
                      "TrackGenerator: start template without a TrackSegment");
        p = piece.transform().position();
      }
      previous = start;
    }

    for (std::size_t i = 0; i < order.middles.size(); ++i) {
      GameObject& piece = place(trackSegments[static_cast<std::size_t>(order.middles[i] - 1)], p, r,
                                &root.transform(), ++pieceNumber, previous);
      generatedTrackObjects.emplace_back(piece);
      TrackSegment* seg = piece.GetComponent<TrackSegment>();
      if (seg && checkpoints[i]) {
        if (GameObject* cp = seg->checkPointObject.get()) cp->SetActive(true);
        seg->isCheckpointEnabled = true;
        if (GameObject* coins = seg->coinsContainer.get()) coins->SetActive(true);
      }
      // Without a TrackSegment there is no end point to continue from: the next piece starts at
      // this one's position and, with previous null, gets no height draw.
      p = seg ? seg->endPointPosition() + f * drawGap(*seg) : piece.transform().position();
      previous = seg;
    }

    // Stays at the piece before the end when the order has no end or the end piece lacks a
    // TrackSegment; if it is null, this anchor gets no scenery.
    TrackSegment* last = previous;
    if (order.end) {
      GameObject& piece = place(endSegments[static_cast<std::size_t>(*order.end - 1)], p, r,
                                &root.transform(), ++pieceNumber, previous);
      generatedTrackObjects.emplace_back(piece);
      if (TrackSegment* seg = piece.GetComponent<TrackSegment>()) {
        currentEndSegment = seg;
        last = seg;
      }
    }

    if (!backgroundSegments.empty() && last) layBackground(*anchor, start, last);
  }
}

void TrackGenerator::layBackground(const GameObject& anchor, TrackSegment* start,
                                   TrackSegment* last) {
  const Vec3 p0 = anchor.transform().position();
  const Quat r = anchor.transform().rotation();
  const Vec3 f = trackDirection(anchor);

  // The row's unit length is a value of the first template: read it from a throwaway copy.
  float w = 0.0f;
  {
    GameObject& probe =
        Instantiate(backgroundSegments.front(), Vec3(0.0f), quat::Identity(), nullptr);
    if (TrackSegment* s = probe.GetComponent<TrackSegment>()) w = s->segmentLength;
    probe.SetActive(false);
    Destroy(&probe);
  }
  const int count = track::BackgroundPieceCount(last->transform().position().x, p0.x, w);

  float rowY = p0.y;
  if (start && start->startSegmentBGHeightReference) {
    rowY = start->startSegmentBGHeightReference->transform().position().y;
  } else {
    Log::warnOnce("track-bg-no-height",
                  "TrackGenerator: no start piece height marker; scenery at the anchor height");
  }
  GameObject& bgs = GameObject::Create("BGs", &transform());
  bgRoot_ = bgs;
  // One length before the anchor, so scenery also stands behind the start. With w 30 and the last
  // piece at 95, six pieces of that length without gaps reach from -30 to 150.
  Vec3 b = Vec3(p0.x, rowY, p0.z) - f * w;
  TrackSegment* prev = nullptr;
  for (int k = 1; k <= count; ++k) {
    // The template is drawn first, then the height, then the gap. The stream runs on into the next
    // anchor's row, so a change in scenery draws also changes the tracks of later anchors.
    const Template& t = backgroundSegments[static_cast<std::size_t>(
        layoutRandom.Range(0, static_cast<int>(backgroundSegments.size())))];
    GameObject& piece = place(t, b, r, &bgs.transform(), k, prev);
    TrackSegment* seg = piece.GetComponent<TrackSegment>();
    // A scenery piece without a TrackSegment still advances the row, by one unit length.
    b = seg ? seg->endPointPosition() + f * drawGap(*seg) : piece.transform().position() + f * w;
    prev = seg;
  }
}

// Swaps each marked piece for a fresh copy of the trackSegments template its segmentID names. The
// copy takes the same list slot, so placement order holds and the next reset finds it.
void TrackGenerator::ResetGeneratedTrackSegments() {
  for (std::size_t i = generatedTrackObjects.size(); i-- > 0;) {
    GameObject* old = generatedTrackObjects[i].get();
    if (!old) continue;
    TrackSegment* seg = old->GetComponent<TrackSegment>();
    if (!seg || !seg->resetOnCheckpoint) continue;
    const int id = seg->segmentID;
    if (id < 1 || static_cast<std::size_t>(id) > trackSegments.size()) {
      Log::warnOnce("track-reset-bad-id-" + std::to_string(id),
                    "TrackGenerator: piece " + old->name + " has no template to rebuild from");
      continue;
    }
    Transform& ot = old->transform();
    // The old pose already contains the drawn gap and height, so rebuilding draws nothing and the
    // neighbours still line up.
    GameObject& copy = Instantiate(trackSegments[static_cast<std::size_t>(id - 1)], ot.position(),
                                   ot.rotation(), ot.parent());
    copy.transform().setPositionAndRotation(ot.position(), ot.rotation());
    copy.name = old->name;
    // Keep the sibling order of the track root so the pieces still read in placement order.
    copy.transform().SetSiblingIndex(ot.GetSiblingIndex());
    // The build switched the checkpoint on in the old instance, not in the template, so it has to
    // be repeated on the copy.
    if (seg->isCheckpointEnabled) {
      if (TrackSegment* cs = copy.GetComponent<TrackSegment>()) {
        cs->isCheckpointEnabled = true;
        if (GameObject* cp = cs->checkPointObject.get()) cp->SetActive(true);
      }
    }
    // A respawn point inside the old piece moves to its copy, or later returns would find none.
    if (GameObject* lp = TrackLevel::get().lastCheckpoint(); lp && lp->transform().IsChildOf(ot)) {
      TrackLevel::get().takeLastCheckpointFrom(copy);
    }
    old->SetActive(false);
    Destroy(old);
    generatedTrackObjects[i] = copy;
  }
}

// Pieces hang directly under their anchor and are not recorded, so ResetGeneratedTrackSegments
// does not reach them.
void TrackGenerator::GenerateTrack() {
  for (const Ref<GameObject>& anchorRef : trackContainers) {
    GameObject* anchor = anchorRef.get();
    if (!anchor) continue;
    Vec3 p = anchor->transform().position();
    const Quat r = anchor->transform().rotation();
    const Vec3 f = trackDirection(*anchor);
    Transform* parent = &anchor->transform();
    int pieceNumber = 0;
    TrackSegment* previous = nullptr;
    // An empty list has no element to return, so each caller tests for that first.
    auto pick = [](const std::vector<Template>& list) -> const Template& {
      return list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
    };
    auto advance = [&](GameObject& piece) {
      TrackSegment* seg = piece.GetComponent<TrackSegment>();
      p = seg ? seg->endPointPosition() + f * Random::Range(seg->nextSegmentDistanceMinMax.x,
                                                            seg->nextSegmentDistanceMinMax.y)
              : piece.transform().position();
      previous = seg;
    };
    auto placeRandom = [&](const Template& t, bool shift) -> GameObject& {
      GameObject& piece = Instantiate(t, p, r, parent);
      piece.name = track::PieceName(++pieceNumber, t.name());
      if (shift && previous)
        shiftUp(piece, Random::Range(previous->nextSegmentHeightMinMax.x,
                                     previous->nextSegmentHeightMinMax.y));
      return piece;
    };
    if (!startSegments.empty()) advance(placeRandom(pick(startSegments), false));
    if (!trackSegments.empty()) {
      for (int i = 0; i < numberOfSegments; ++i) advance(placeRandom(pick(trackSegments), true));
    }
    if (!endSegments.empty()) placeRandom(pick(endSegments), true);
  }
}

}  // namespace tf
