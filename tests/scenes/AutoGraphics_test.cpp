#include "scenes/AutoGraphics.h"

#include <gtest/gtest.h>

#include "data/PreferenceKeys.h"
#include "platform/render/AutoQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/TempHome.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

const char* const kSoftware = "llvmpipe (LLVM 15.0.6, 256 bits) / 4.5 (Core Profile) Mesa 22.3.6";

struct AutoGraphicsTest : ::testing::Test {
  TempHome home;
  StandardEngine engine;
  void TearDown() override {
    AutoGraphics::Stop();
    RenderSettings::resetQuality();
  }
};

TEST_F(AutoGraphicsTest, LongFramesLowerTheLevelInUseAndStoreIt) {
  AutoGraphics::Start("AMD Radeon RX 6600 (radeonsi)", 60);
  ASSERT_TRUE(AutoGraphics::active());
  EXPECT_EQ(AutoGraphics::instance()->step(), 0);
  for (int i = 0; i < 600 && AutoGraphics::instance()->step() < 3; ++i)
    AutoGraphics::FrameShown(40.0);
  EXPECT_EQ(AutoGraphics::instance()->step(), 3);
  EXPECT_EQ(RenderSettings::shadowQuality, ShadowQuality::Off);
  EXPECT_FLOAT_EQ(RenderSettings::renderScale, AutoQuality::step(3).renderScale);
  EXPECT_EQ(PreferenceKeys::getInt(PreferenceKeys::Graphics), 0);
}

// What a software renderer's better steps add is the process's own memory: however quick its
// frames (a resting menu's are), it stays at its start, and still steps down.
TEST_F(AutoGraphicsTest, QuickFramesOnASoftwareRendererRiseNoHigherThanItsStart) {
  AutoGraphics::Start(kSoftware, 60);
  for (int i = 0; i < 120 * 60; ++i) AutoGraphics::FrameShown(2.0);
  EXPECT_EQ(AutoGraphics::instance()->step(), 3);
  EXPECT_EQ(RenderSettings::msaaSamples, 0);
  EXPECT_EQ(RenderSettings::shadowQuality, ShadowQuality::Off);
  for (int i = 0; i < 600 && AutoGraphics::instance()->step() == 3; ++i)
    AutoGraphics::FrameShown(40.0);
  EXPECT_EQ(AutoGraphics::instance()->step(), 4);
}

TEST_F(AutoGraphicsTest, ThePlayersPickIsKeptAndTakesOverWhenAutomaticIsTurnedOff) {
  // A pick stored before the start: frame times change nothing.
  PreferenceKeys::setInt(PreferenceKeys::GraphicsAuto, 0);
  PreferenceKeys::setInt(PreferenceKeys::Graphics, 2);
  AutoGraphics::Start(kSoftware, 60);
  EXPECT_FALSE(AutoGraphics::active());
  RenderSettings::shadowQuality = ShadowQuality::Soft;
  for (int i = 0; i < 600; ++i) AutoGraphics::FrameShown(80.0);
  EXPECT_EQ(RenderSettings::shadowQuality, ShadowQuality::Soft);
  EXPECT_EQ(PreferenceKeys::getInt(PreferenceKeys::Graphics), 2);

  // Back to automatic: a software renderer starts low, without shadows.
  PreferenceKeys::setInt(PreferenceKeys::GraphicsAuto, 1);
  AutoGraphics::FrameShown(10.0);
  EXPECT_TRUE(AutoGraphics::active());
  EXPECT_EQ(RenderSettings::shadowQuality, ShadowQuality::Off);
  EXPECT_GT(RenderSettings::renderScale, 0.0f);

  // The player picks high while playing: the pick is in force from the next frame.
  PreferenceKeys::setInt(PreferenceKeys::GraphicsAuto, 0);
  PreferenceKeys::setInt(PreferenceKeys::Graphics, 2);
  AutoGraphics::FrameShown(80.0);
  EXPECT_FALSE(AutoGraphics::active());
  EXPECT_EQ(RenderSettings::shadowQuality, ShadowQuality::Soft);
  EXPECT_EQ(RenderSettings::renderScale, 0.0f);
  EXPECT_EQ(RenderSettings::renderHeight, 900);
}

}  // namespace
}  // namespace tf
