/*
 * Builds small tracks from made-up piece templates and checks the names, positions, live
 * checkpoints, scenery row and reset behaviour that come out. A test fills the template lists and
 * order strings on a Fixture, calls GenerateTrackPredefinedAtRuntime with a level number counted
 * from 1, then reads generatedTrackObjects and the root objects. In an order string the first
 * number picks the start piece, the last the end piece and those between the middle pieces. The
 * reset tests run an engine frame before they look at which old pieces are gone.
 */
#include "track/TrackGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/Checkpoint.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "support/StandardEngine.h"
#include "track/TrackSegment.h"

using namespace tf;

namespace {

// The defaults give a piece 10 units long with no gap and no height step, so a track of plain
// pieces puts piece i at x = 10 * i. Tests fill this by position in braces, so a field that is
// moved or inserted silently changes their meaning.
struct PieceSpec {
  std::string name;
  float length = 10.0f;
  Vec2 gap{0.0f, 0.0f};
  Vec2 height{0.0f, 0.0f};
  int id = 0;
  bool reset = false;
  float bgMarkerY = 0.0f;
};

// The factory copies def, because the template is used long after the temporary spec passed by the
// test has died; a captured reference would dangle. Every instantiation runs the lambda again and
// builds a fresh object tree.
Template piece(const PieceSpec& def) {
  return Template(def.name, [def]() -> GameObject& {
    GameObject& g = GameObject::Create(def.name);
    auto& s = g.AddComponent<TrackSegment>();
    s.segmentID = def.id;
    s.segmentLength = def.length;
    s.nextSegmentDistanceMinMax = def.gap;
    s.nextSegmentHeightMinMax = def.height;
    s.resetOnCheckpoint = def.reset;
    GameObject& end = GameObject::Create("End", &g.transform());
    end.transform().setLocalPosition(Vec3(def.length, 0, 0));
    s.segmentEndPoint = end;
    GameObject& cp = GameObject::Create("Checkpoint", &g.transform());
    // The gate and the coins both start inactive, so finding one active after generation shows
    // that the generator switched it on.
    cp.SetActive(false);
    s.checkPointObject = cp;
    GameObject& coins = GameObject::Create("Coins", &g.transform());
    coins.SetActive(false);
    s.coinsContainer = coins;
    GameObject& marker = GameObject::Create("BGHeight", &g.transform());
    marker.transform().setLocalPosition(Vec3(0, def.bgMarkerY, 0));
    s.startSegmentBGHeightReference = marker;
    return g;
  });
}

// The engine is a member, so it is already running when the constructor body creates objects. The
// two pointers do not own what they point to.
struct Fixture {
  StandardEngine engine;
  GameObject* anchor = nullptr;
  TrackGenerator* gen = nullptr;
  Fixture() {
    GameObject& g = GameObject::Create("TrackGenerator");
    gen = &g.AddComponent<TrackGenerator>();
    anchor = &GameObject::Create("Anchor");
    // The start piece is placed at this container's position. It stays at the origin unless a test
    // moves the anchor before generating.
    gen->trackContainers.emplace_back(*anchor);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // A reference to a destroyed object tests false. The placeholder keeps the list the same
    // length, so a lost piece shows up as a readable mismatch and not as a null dereference.
    for (const auto& r : gen->generatedTrackObjects) out.push_back(r ? r->name : "<gone>");
    return out;
  }
};

// True only when the flag, the gate and the coins are all on, so false means that at least one is
// off. The reset test therefore checks the parts one by one on a rebuilt piece, whose coins stay
// off. The piece must carry a TrackSegment.
bool checkpointLive(const GameObject& piece) {
  const TrackSegment* s = piece.GetComponent<TrackSegment>();
  return s->isCheckpointEnabled && s->checkPointObject->activeSelf() &&
         s->coinsContainer->activeSelf();
}

}  // namespace

TEST(TrackGenerator, LaysOrderWithNamesAndEveryOtherCheckpoint) {
  Fixture f;
  for (int i = 1; i <= 2; ++i) f.gen->startSegments.push_back(piece({"Start" + std::to_string(i)}));
  for (int i = 1; i <= 6; ++i)
    f.gen->trackSegments.push_back(piece({"Mid" + std::to_string(i), 10.0f, {}, {}, i}));
  for (int i = 1; i <= 3; ++i) f.gen->endSegments.push_back(piece({"End" + std::to_string(i)}));
  // Level 7 reads index 6, hence the six empty strings in front. The order splits into start 1,
  // middles 4, 2, 6, 3 and end 2.
  f.gen->predefinedTrackOrders = {"", "", "", "", "", "", "1,4,2,6,3,2"};
  f.gen->GenerateTrackPredefinedAtRuntime(7);

  ASSERT_NE(f.gen->trackRoot(), nullptr);
  EXPECT_EQ(f.gen->trackRoot()->name, "Track - 7");
  EXPECT_EQ(f.names(), (std::vector<std::string>{"1 - Start1", "2 - Mid4", "3 - Mid2", "4 - Mid6",
                                                 "5 - Mid3", "6 - End2"}));
  // With the spacing left at its default, every second middle piece is live. The middles sit at
  // indices 1 to 4, so indices 2 and 4 are lit, while the start and end pieces stay dark.
  const std::vector<bool> live = {false, false, true, false, true, false};
  for (std::size_t i = 0; i < live.size(); ++i)
    EXPECT_EQ(checkpointLive(*f.gen->generatedTrackObjects[i]), live[i]) << i;
  EXPECT_EQ(f.gen->currentStartSegment->gameObject().name, "1 - Start1");
  EXPECT_EQ(f.gen->currentEndSegment->gameObject().name, "6 - End2");
  // Pieces joined end to end with no gap: 10 units each.
  EXPECT_FLOAT_EQ(f.gen->currentEndSegment->transform().position().x, 50.0f);
  EXPECT_EQ(f.gen->generatedTrackObjects[1]->transform().parent(),
            &f.gen->trackRoot()->transform());
}

// The order gives a start, three middles and an end. A spacing of 1 lights each middle, 3 lights
// just the third, and 5 is more than the three available, so none is lit.
TEST(TrackGenerator, CheckpointSpacingSetting) {
  struct Case {
    int every;
    std::vector<bool> live;
  };
  for (const Case& c : std::vector<Case>{
           {1, {true, true, true}}, {5, {false, false, false}}, {3, {false, false, true}}}) {
    Fixture f;
    f.gen->startSegments.push_back(piece({"S"}));
    f.gen->trackSegments.push_back(piece({"M", 10.0f, {}, {}, 1}));
    f.gen->endSegments.push_back(piece({"E"}));
    f.gen->segmentsbeforeEachCheckpoint = c.every;
    f.gen->predefinedTrackOrders = {"1,1,1,1,1"};
    f.gen->GenerateTrackPredefinedAtRuntime(1);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(checkpointLive(*f.gen->generatedTrackObjects[i + 1]), c.live[i]);
    EXPECT_FALSE(checkpointLive(*f.gen->generatedTrackObjects[4]))
        << "the end piece never gets one";
  }
}

// With one template in each list, the strings fail in different ways: no first number, a ninth
// middle piece, a field that is not a number, a seventh start piece. A fault late in the string
// must still leave no root and no pieces, so no half-built track remains.
TEST(TrackGenerator, EmptyOrBadOrderBuildsNothing) {
  for (const char* order : {"", ",3", "1,9,1", "1,x,1", "7,1,1"}) {
    SCOPED_TRACE(order);
    Fixture f;
    f.gen->startSegments.push_back(piece({"S"}));
    f.gen->trackSegments.push_back(piece({"M", 10.0f, {}, {}, 1}));
    f.gen->endSegments.push_back(piece({"E"}));
    f.gen->predefinedTrackOrders = {order};
    f.gen->GenerateTrackPredefinedAtRuntime(1);
    EXPECT_EQ(f.gen->trackRoot(), nullptr);
    EXPECT_TRUE(f.gen->generatedTrackObjects.empty());
    EXPECT_FALSE(f.gen->currentStartSegment);
    EXPECT_FALSE(f.gen->currentEndSegment);
  }
  Fixture f;
  f.gen->GenerateTrackPredefinedAtRuntime(3);  // no order at all for the level
  EXPECT_EQ(f.gen->trackRoot(), nullptr);
}

// Equal minimum and maximum values take the chance out of each range, so positions can be compared
// exactly. Going right: 100 + 10 + 2 = 112, then 112 + 10 + 0 = 122, then 122 + 20 + 4 = 146.
// Going up: 7 + 5 = 12, 12 - 3 = 9, 9 + 1 = 10.
TEST(TrackGenerator, VerticalShiftUsesPreviousPieceRange) {
  Fixture f;
  f.gen->startSegments.push_back(piece({"S", 10.0f, {2.0f, 2.0f}, {5.0f, 5.0f}}));
  f.gen->trackSegments.push_back(piece({"A", 10.0f, {0.0f, 0.0f}, {-3.0f, -3.0f}, 1}));
  f.gen->trackSegments.push_back(piece({"B", 20.0f, {4.0f, 4.0f}, {1.0f, 1.0f}, 2}));
  // No piece follows the end, so its height of 100 must not appear. If the piece used its own
  // range, it would land at y = 109 and not 10.
  f.gen->endSegments.push_back(piece({"E", 10.0f, {}, {100.0f, 100.0f}}));
  f.gen->predefinedTrackOrders = {"1,1,2,1"};
  f.anchor->transform().setPosition(Vec3(100, 7, 0));
  f.gen->GenerateTrackPredefinedAtRuntime(1);
  auto pos = [&](int i) {
    return f.gen->generatedTrackObjects[static_cast<std::size_t>(i)]->transform().position();
  };
  EXPECT_EQ(pos(0), Vec3(100, 7, 0)) << "the start piece is never shifted";
  EXPECT_EQ(pos(1), Vec3(112, 12, 0)) << "first middle: start's gap and height";
  EXPECT_EQ(pos(2), Vec3(122, 9, 0)) << "second middle: A's range, not its own";
  EXPECT_EQ(pos(3), Vec3(146, 10, 0)) << "end piece: B's gap and height";
}

// The end piece starts at 400 + 600 = 1000. Scenery 180 wide needs 1000 / 180 = 5.6, rounded up to
// 6, plus 2 spare, so 8 pieces. The row begins one width before the start, at -180, and takes its
// height of -12 from the start piece's marker.
TEST(TrackGenerator, BackgroundRowLength) {
  Fixture f;
  f.gen->startSegments.push_back(
      piece({"S", 400.0f, {600.0f, 600.0f}, {0.0f, 0.0f}, 0, false, -12.0f}));
  f.gen->endSegments.push_back(piece({"E"}));
  f.gen->backgroundSegments.push_back(piece({"Hills", 180.0f, {0.0f, 0.0f}, {0.0f, 0.0f}}));
  f.gen->backgroundSegments.push_back(piece({"Town", 180.0f, {0.0f, 0.0f}, {0.0f, 0.0f}}));
  f.gen->predefinedTrackOrders = {"1,1"};
  f.gen->GenerateTrackPredefinedAtRuntime(1);
  ASSERT_FLOAT_EQ(f.gen->currentEndSegment->transform().position().x, 1000.0f);
  GameObject* bgs = f.gen->backgroundRoot();
  ASSERT_NE(bgs, nullptr);
  EXPECT_EQ(bgs->name, "BGs");
  ASSERT_EQ(bgs->transform().childCount(), 8u);
  Transform* first = bgs->transform().GetChild(0);
  EXPECT_EQ(first->position(), Vec3(-180.0f, -12.0f, 0.0f));
  // Just the number prefix is compared, so the test does not depend on whether Hills or Town was
  // picked for the slot.
  EXPECT_EQ(first->gameObject().name.substr(0, 4), "1 - ");
  EXPECT_EQ(bgs->transform().GetChild(7)->gameObject().name.substr(0, 4), "8 - ");
  EXPECT_FLOAT_EQ(bgs->transform().GetChild(7)->position().x, -180.0f + 7 * 180.0f);
  EXPECT_EQ(f.gen->generatedTrackObjects.size(), 2u) << "scenery is not a track piece";
}

TEST(TrackGenerator, ResetKeepsNamesOrderAndLiveCheckpoints) {
  Fixture f;
  f.gen->startSegments.push_back(piece({"S"}));
  f.gen->trackSegments.push_back(piece({"Solid", 10.0f, {}, {}, 1}));
  f.gen->trackSegments.push_back(piece({"Bridge", 10.0f, {}, {}, 2, true}));
  f.gen->endSegments.push_back(piece({"E"}));
  // Indices 2, 3 and 4 are bridges, the pieces marked for reset. Of the four middles, the second
  // and fourth have live checkpoints, so the bridges cover both a lit and an unlit piece.
  f.gen->predefinedTrackOrders = {"1,1,2,2,2,1"};
  f.gen->GenerateTrackPredefinedAtRuntime(1);
  const std::vector<std::string> before = f.names();
  // These references are taken before the reset, because generatedTrackObjects will then point at
  // the copies. An old reference that turns false proves its piece was destroyed.
  std::vector<Ref<GameObject>> old = f.gen->generatedTrackObjects;
  f.gen->ResetGeneratedTrackSegments();
  f.engine.frame(8333);

  EXPECT_EQ(f.names(), before);
  for (std::size_t i = 0; i < old.size(); ++i) {
    bool rebuilt = i == 2 || i == 3 || i == 4;
    EXPECT_EQ(static_cast<bool>(old[i]), !rebuilt) << i;
    // A copy has to take over its original's place among the siblings, not be appended after the
    // end piece.
    EXPECT_EQ(f.gen->generatedTrackObjects[i]->transform().GetSiblingIndex(), i);
  }
  EXPECT_FALSE(checkpointLive(*f.gen->generatedTrackObjects[1]));
  const TrackSegment* copy = f.gen->generatedTrackObjects[4]->GetComponent<TrackSegment>();
  EXPECT_TRUE(copy->isCheckpointEnabled);
  EXPECT_TRUE(copy->checkPointObject->activeSelf());
  EXPECT_FALSE(copy->coinsContainer->activeSelf()) << "coins keep the template's state";
  EXPECT_FALSE(f.gen->generatedTrackObjects[3]->GetComponent<TrackSegment>()->isCheckpointEnabled);
  EXPECT_FLOAT_EQ(f.gen->generatedTrackObjects[4]->transform().position().x, 40.0f);
  // A second return rebuilds the copies again.
  Ref<GameObject> firstCopy = f.gen->generatedTrackObjects[3];
  // The copies must be as replaceable as the originals, or a bridge could be restored just once.
  f.gen->ResetGeneratedTrackSegments();
  f.engine.frame(8333);
  EXPECT_FALSE(firstCopy);
  EXPECT_EQ(f.names(), before);
}

TEST(TrackGenerator, LayoutRepeatsForALevelAndDiffersBetweenLevels) {
  auto layout = [](int level) {
    Fixture f;
    f.gen->startSegments.push_back(piece({"S", 10.0f, {0.0f, 30.0f}, {-5.0f, 5.0f}}));
    f.gen->trackSegments.push_back(piece({"M", 10.0f, {0.0f, 30.0f}, {-5.0f, 5.0f}, 1}));
    f.gen->endSegments.push_back(piece({"E"}));
    // Both levels share one order, so any difference in layout comes from the gaps and heights
    // drawn from the ranges. Each call to layout uses a new engine and generator, so a match
    // cannot come from leftover state.
    f.gen->predefinedTrackOrders = {"1,1,1,1", "1,1,1,1"};
    f.gen->GenerateTrackPredefinedAtRuntime(level);
    std::vector<Vec3> out;
    for (const auto& r : f.gen->generatedTrackObjects) out.push_back(r->transform().position());
    return out;
  };
  EXPECT_EQ(layout(1), layout(1));
  EXPECT_NE(layout(1), layout(2));
}

TEST(TrackGeneratorReset, RespawnPointInsideARebuiltPieceMovesToItsCopy) {
  Fixture f;
  f.gen->startSegments.push_back(piece({"S"}));
  // This piece is built by hand because its gate needs a real Checkpoint component, which piece()
  // does not add.
  f.gen->trackSegments.push_back(Template("Bridge", []() -> GameObject& {
    GameObject& g = GameObject::Create("Bridge");
    auto& s = g.AddComponent<TrackSegment>();
    s.segmentID = 1;
    s.resetOnCheckpoint = true;
    s.nextSegmentDistanceMinMax = Vec2(0.0f);
    s.nextSegmentHeightMinMax = Vec2(0.0f);
    GameObject& cp = GameObject::Create("Checkpoint", &g.transform());
    cp.AddComponent<Checkpoint>();
    cp.SetActive(false);
    s.checkPointObject = cp;
    return g;
  }));
  f.gen->endSegments.push_back(piece({"E"}));
  f.gen->predefinedTrackOrders = {"1,1,1,1"};
  f.gen->GenerateTrackPredefinedAtRuntime(1);
  // Index 2 is the second middle piece, the one whose gate is lit. This reference goes stale once
  // the piece is rebuilt, so the final check looks the gate up again.
  GameObject& live =
      *f.gen->generatedTrackObjects[2]->GetComponent<TrackSegment>()->checkPointObject;
  Checkpoint::lastPoint = live;
  f.gen->ResetGeneratedTrackSegments();
  f.engine.frame(8333);
  ASSERT_TRUE(Checkpoint::lastPoint) << "a later return still finds its checkpoint";
  EXPECT_EQ(Checkpoint::lastPoint.get(),
            f.gen->generatedTrackObjects[2]->GetComponent<TrackSegment>()->checkPointObject.get());
  // lastPoint is static and outlives the fixture, so it is cleared to keep it out of later tests.
  Checkpoint::lastPoint.reset();
}
