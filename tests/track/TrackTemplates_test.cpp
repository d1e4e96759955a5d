/*
 * Builds the shipped segment definitions into real objects and compares the result with the data
 * they came from. Content() supplies the definitions, MakeSegmentTemplate turns one into a
 * template for a given role, and Instantiate places it at the origin, so world positions can be
 * compared with local ones. One test checks how the three scene sets receive their order lists,
 * and the last draws each template offscreen and saves a picture for a person to look at.
 */
#include "track/TrackTemplates.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "level/Checkpoint.h"
#include "level/CoinsGet.h"
#include "level/FinishLine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "ride/AddForceBike.h"
#include "support/StandardEngine.h"
#include "track/ShippedContent.h"
#include "track/TrackContent.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

using namespace tf;
using namespace tf::track;

namespace {

// An empty object is enough to fill the bike argument, so these tests need no real bike.
Template NoBike() {
  return Template("Bike", []() -> GameObject& { return GameObject::Create("Bike"); });
}

// Counts the root as well as everything below it, and does not look at whether an object is
// active.
int countTagged(const GameObject& root, const std::string& tag) {
  int n = root.tag == tag ? 1 : 0;
  for (Transform* c : root.transform().children()) n += countTagged(c->gameObject(), tag);
  return n;
}

// The folder is not created here. If the variable names one that does not exist, writing the
// picture fails and so does the rendering test.
std::string OutDir() {
  if (const char* out = std::getenv("TRAILFLIP_TEST_OUTPUT")) return out;
  return std::filesystem::temp_directory_path().string();
}

}  // namespace

TEST(TrackTemplates, MiddlePiecesCarryGateCoinsAndGroundBySurface) {
  StandardEngine engine;
  // The loop runs over the shipped data itself, so a newly added piece is tested without a change
  // here.
  for (const SegmentDef& d : Content().middle) {
    SCOPED_TRACE(d.name);
    GameObject& g = Instantiate(MakeSegmentTemplate(d, SegmentRole::Middle, NoBike()), Vec3(0.0f),
                                quat::Identity());
    auto* s = g.GetComponent<TrackSegment>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->segmentID, d.id);
    EXPECT_EQ(s->nextSegmentDistanceMinMax, d.gap);
    EXPECT_EQ(s->nextSegmentHeightMinMax, d.height);
    EXPECT_EQ(Vec2(s->endPointPosition()), SegmentEnd(d));
    ASSERT_TRUE(s->checkPointObject);
    EXPECT_FALSE(s->checkPointObject->activeSelf()) << "the generator decides";
    EXPECT_NE(s->checkPointObject->GetComponent<Checkpoint>(), nullptr);
    EXPECT_FALSE(s->checkPointObject->GetComponent<Checkpoint>()->isStartLineCheckpoint);
    ASSERT_TRUE(s->coinsContainer);
    EXPECT_FALSE(s->coinsContainer->activeSelf());
    // The coins hang under a container that was just shown to be inactive, so the search has to be
    // told to include inactive objects.
    EXPECT_EQ(s->coinsContainer->GetComponentsInChildren<CoinsGet>(true).size(),
              static_cast<std::size_t>(d.coinCount));
    // Each ground entry must yield exactly one tagged object. The same tag on some other part of
    // the piece would also break this count.
    EXPECT_EQ(countTagged(g, d.surface), static_cast<int>(d.ground.size()))
        << "ground carries its surface tag";
    EXPECT_EQ(g.GetComponentsInChildren<AddForceBike>(true).size(), d.pads.size());
    EXPECT_EQ(s->resetOnCheckpoint, d.resetOnCheckpoint);
  }
}

TEST(TrackTemplates, StartAndEndPieces) {
  StandardEngine engine;
  for (const SegmentDef& d : Content().start) {
    GameObject& g = Instantiate(MakeSegmentTemplate(d, SegmentRole::Start, NoBike()), Vec3(0.0f),
                                quat::Identity());
    auto* s = g.GetComponent<TrackSegment>();
    ASSERT_TRUE(s->startSegmentBGHeightReference) << d.name;
    Checkpoint* cp = g.GetComponentInChildren<Checkpoint>();
    ASSERT_NE(cp, nullptr) << d.name;
    EXPECT_TRUE(cp->isStartLineCheckpoint);
    EXPECT_EQ(cp->gameObject().tag, "Checkpoint");
    // The text reference must be present when the definition asks for a level label and absent
    // when it does not.
    EXPECT_EQ(static_cast<bool>(s->startSegLevelNumberTextRef), d.levelLabel) << d.name;
  }
  for (const SegmentDef& d : Content().end) {
    GameObject& g = Instantiate(MakeSegmentTemplate(d, SegmentRole::End, NoBike()), Vec3(0.0f),
                                quat::Identity());
    FinishLine* f = g.GetComponentInChildren<FinishLine>();
    ASSERT_NE(f, nullptr) << d.name;
    EXPECT_EQ(f->gameObject().tag, "Finish");
    // Only the exact word "brake" selects braking; any other finish type is expected to
    // accelerate.
    EXPECT_EQ(f->Ft, d.finishType == "brake" ? FinishLine::FinshType::brake
                                             : FinishLine::FinshType::accelaccelerate);
    ASSERT_TRUE(f->enableFireWorks);
    EXPECT_FALSE(f->enableFireWorks->activeSelf());
    // The track is measured to the finish line, not to the end of the run-out behind it.
    EXPECT_NEAR(g.GetComponent<TrackSegment>()->segmentEndPoint->transform().position().x,
                f->transform().position().x, 1e-4f)
        << d.name;
  }
}

// Set 0 gets the career orders, while sets 1 and 2 share the challenge orders.
TEST(TrackTemplates, SceneOrdersBySet) {
  StandardEngine engine;
  TrackGenerator& g1 = GameObject::Create("G1").AddComponent<TrackGenerator>();
  TrackGenerator& g2 = GameObject::Create("G2").AddComponent<TrackGenerator>();
  TrackGenerator& g3 = GameObject::Create("G3").AddComponent<TrackGenerator>();
  ConfigureTrackGenerator(g1, Content(), 0, NoBike());
  ConfigureTrackGenerator(g2, Content(), 1, NoBike());
  ConfigureTrackGenerator(g3, Content(), 2, NoBike());
  EXPECT_EQ(g1.predefinedTrackOrders, Content().careerOrders);
  EXPECT_EQ(g2.predefinedTrackOrders, Content().challengeOrders);
  EXPECT_EQ(g3.predefinedTrackOrders, Content().challengeOrders);
  EXPECT_EQ(g1.trackSegments.size(), Content().middle.size());
  // One sample from inside the list shows that templates keep the order of the definitions, on
  // which the numbers in the order strings depend.
  EXPECT_EQ(g1.trackSegments[2].name(), Content().middle[2].name);
}

/// One picture per template, offscreen, to look at; each must show its ground against the sky.
TEST(TrackTemplates, EveryTemplateRenders) {
  StandardEngine engine;
  RenderDevice device;
  DeviceResult r = device.create(DeviceOptions::Offscreen(640, 360));
  // A machine without offscreen GL skips the test and does not fail it.
  if (!r) GTEST_SKIP() << "no offscreen GL here: " << r.error;
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().setEulerAngles(Vec3(50.0f, -35.0f, 0.0f));
  sun.AddComponent<Light>();
  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>().fieldOfView = 50.0f;
  struct Shot {
    const std::vector<SegmentDef>* list;
    SegmentRole role;
    const char* kind;
  };
  for (const Shot& shot : {Shot{&Content().start, SegmentRole::Start, "start"},
                           Shot{&Content().middle, SegmentRole::Middle, "middle"},
                           Shot{&Content().end, SegmentRole::End, "end"},
                           Shot{&Content().background, SegmentRole::Background, "background"}}) {
    for (std::size_t i = 0; i < shot.list->size(); ++i) {
      const SegmentDef& d = (*shot.list)[i];
      SCOPED_TRACE(d.name);
      GameObject& g =
          Instantiate(MakeSegmentTemplate(d, shot.role, NoBike()), Vec3(0.0f), quat::Identity());
      // Templates leave the gate and coins off, so they are switched on here to appear in the
      // picture. The null checks let through pieces that lack one of these parts.
      if (auto* s = g.GetComponent<TrackSegment>()) {
        if (s->checkPointObject) s->checkPointObject->SetActive(true);
        if (s->coinsContainer) s->coinsContainer->SetActive(true);
      }
      const bool far = shot.role == SegmentRole::Background;
      // A piece without a length is framed as if it were 20 units long; otherwise the camera would
      // stand only 4 units away.
      const float len = d.length > 0.0f ? d.length : 20.0f;
      // Track pieces are viewed from a distance that grows with their length: 40 units puts the
      // camera at z = 34. Scenery is always seen from z = 45 and a little higher up.
      cam.transform().setPosition(far ? Vec3(len * 0.5f, 8.0f, 45.0f)
                                      : Vec3(len * 0.5f, 3.0f, len * 0.75f + 4.0f));
      cam.transform().setRotation(quat::Euler(far ? -5.0f : -8.0f, 0.0f, 0.0f));
      engine.frame(16666);
      engine.frame(16666);
      RgbImage img = device.readPixels();
      ASSERT_FALSE(img.empty());
      const std::string path =
          OutDir() + "/track_" + shot.kind + "_" + std::to_string(i + 1) + ".png";
      // The last argument is the bytes per row, three for each pixel with no padding. The writer
      // returns 0 on failure.
      EXPECT_NE(
          stbi_write_png(path.c_str(), img.width, img.height, 3, img.pixels.data(), img.width * 3),
          0);
      // The lower middle of the frame is ground or scenery, not sky: it differs from the top.
      const std::uint8_t* top = img.at(img.width / 2, img.height - 5);
      // Rows count upward from the bottom here: in a picture 360 high, row 355 is near the top and
      // row 120 is a third of the way up.
      const std::uint8_t* low = img.at(img.width / 2, img.height / 3);
      int diff = 0;
      for (int k = 0; k < 3; ++k) diff += std::abs(int(top[k]) - int(low[k]));
      // The differences of the three colour channels are added up, so the sum can reach 765. Ten
      // steps in each channel give exactly 30, which is still too little to pass.
      EXPECT_GT(diff, 30) << path;
      // The frame after Destroy lets the piece go before the next one is built at the same spot,
      // so no picture shows two pieces.
      Destroy(&g);
      engine.frame(16666);
    }
  }
}
