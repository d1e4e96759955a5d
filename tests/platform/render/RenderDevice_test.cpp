/*
 * Opens an offscreen device, paints it through raw GL and checks that readPixels returns rows
 * top-down while its rectangles count y from the bottom. A second test asks for a video driver
 * that does not exist and checks the error text.
 */
#include "platform/render/RenderDevice.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tf {
namespace {

TEST(RenderDevice, OffscreenContextReadsBackTopDownRows) {
  RenderDevice device;
  DeviceResult r = device.create(DeviceOptions::Offscreen(64, 48));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(RenderDevice::current(), &device);
  EXPECT_EQ(device.drawableWidth(), 64);
  EXPECT_EQ(device.drawableHeight(), 48);

  // Bottom half red, top half blue: the first stored row must be blue.
  device.bindDefaultFramebuffer();
  // glClear obeys the scissor box, so each clear fills just its half; GL counts y from the bottom.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 64, 24);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(0, 24, 64, 24);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  RgbImage full = device.readPixels();
  ASSERT_EQ(full.width, 64);
  ASSERT_EQ(full.height, 48);
  ASSERT_EQ(full.pixels.size(), 64u * 48u * 3u);
  EXPECT_EQ(full.at(0, 0)[2], 255);
  EXPECT_EQ(full.at(0, 0)[0], 0);
  EXPECT_EQ(full.at(10, 47)[0], 255);

  // A rectangle is clipped to the drawable and keeps the bottom-left origin.
  RgbImage part = device.readPixels({50, 20, 30, 8});
  // The rectangle runs from x = 50 to 80 but the drawable ends at 64, leaving 14 columns.
  ASSERT_EQ(part.width, 14);
  ASSERT_EQ(part.height, 8);
  EXPECT_EQ(part.at(0, 0)[2], 255);  // row y=27 (blue)
  EXPECT_EQ(part.at(0, 7)[0], 255);  // row y=20 (red)
  EXPECT_TRUE(device.readPixels({100, 100, 10, 10}).empty());

  device.destroy();
  EXPECT_EQ(RenderDevice::current(), nullptr);
  EXPECT_TRUE(device.readPixels().empty());
}

TEST(RenderDevice, MissingVideoDriverReportsSdlErrorAndHeadlessHint) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // Copied because the pointer from getenv may not survive the setenv call.
  std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  RenderDevice device;
  DeviceResult r = device.create({});
  // Restored before the assertions, since a failing ASSERT returns at once and would leave the
  // fake driver set for later tests.
  if (old)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(device.isOpen());
  std::string msg = RenderDevice::failureMessage(r);
  EXPECT_NE(msg.find(r.error), std::string::npos);
  EXPECT_NE(msg.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace tf
