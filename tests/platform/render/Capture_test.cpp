/*
 * Checks Capture in two roles: writing PNG files and grabbing finished frames. The file test sends
 * a generated gradient through WritePng, reads it back with stb_image and compares every byte. The
 * frame tests run a StandardEngine, first without a render device, where captures come back empty,
 * then with an offscreen one. RequestAtEndOfFrame only queues a callback, so requests come before
 * engine.frame and the checks on their results after it.
 */
#include "platform/services/Capture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

RgbImage pattern(int w, int h) {
  RgbImage img;
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.pixels.data() + (y * w + x) * 3;
      // Each channel has its own gradient, so swapped channels or flipped rows change the bytes.
      // Values may wrap modulo 256: row 20 gives 260 in the second channel, stored as 4.
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 13);
      p[2] = static_cast<std::uint8_t>((x + y) * 3);
    }
  return img;
}

RgbImage decode(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)),
                                   std::istreambuf_iterator<char>());
  int w = 0, h = 0, n = 0;
  // The final 3 makes stb convert to three channels whatever the file holds, so the copy below can
  // take w * h * 3 bytes; n, the file's own count, is not needed.
  unsigned char* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 3);
  RgbImage img;
  if (!data) return img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + w * h * 3);
  stbi_image_free(data);
  return img;
}

TEST(Capture, PngRoundTripsAndAWriteReplacesTheEarlierFile) {
  const fs::path dir = fs::temp_directory_path() / "trailflip_capture_test";
  fs::remove_all(dir);
  const std::string path = (dir / "cache" / "shared img.png").string();
  RgbImage first = pattern(37, 21);
  ASSERT_TRUE(Capture::WritePng(first, path));  // folders are made as needed
  RgbImage back = decode(path);
  ASSERT_EQ(back.width, 37);
  ASSERT_EQ(back.height, 21);
  EXPECT_EQ(back.pixels, first.pixels);

  RgbImage second = pattern(8, 8);
  ASSERT_TRUE(Capture::WritePng(second, path));
  EXPECT_EQ(decode(path).pixels, second.pixels);
  EXPECT_FALSE(fs::exists(path + ".part"));
  // Counting the folder also catches a temporary file left under a name other than .part.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir / "cache")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);

  // Nothing to write, or nowhere to write it: false, and no file.
  EXPECT_FALSE(Capture::WritePng(RgbImage{}, (dir / "empty.png").string()));
  EXPECT_FALSE(fs::exists(dir / "empty.png"));
  // A directory already sitting at the target path makes the write fail, though the image itself
  // is valid.
  fs::create_directories(dir / "blocker");
  EXPECT_FALSE(Capture::WritePng(second, (dir / "blocker").string()));
  fs::remove_all(dir);
}

TEST(Capture, HeadlessCapturesNothingAndNeverCallsBack) {
  StandardEngine engine;
  ASSERT_EQ(RenderDevice::current(), nullptr);
  EXPECT_FALSE(Capture::Screen().has_value());
  EXPECT_FALSE(Capture::Rect({0, 0, 10, 10}).has_value());
  bool called = false;
  Capture::RequestAtEndOfFrame([&](const RgbImage&) { called = true; });
  engine.frame(16667);
  EXPECT_FALSE(called);
}

TEST(Capture, EndOfFrameRequestSeesTheDrawnFrameAndSquareCropSitsWhereAsked) {
  StandardEngine engine;
  RenderDevice device;
  ASSERT_TRUE(device.create(DeviceOptions::Offscreen(350, 100)));
  GameObject& camGo = GameObject::Create("Main Camera");
  Camera& cam = camGo.AddComponent<Camera>();
  cam.clearFlags = Camera::ClearFlags::SolidColor;
  cam.backgroundColor = Color(0, 0, 1);
  camGo.transform().setPosition(Vec3(0, 0, 5));
  GameObject& box = GameObject::Create("Box");
  box.AddComponent<MeshFilter>(meshes::Box(Vec3(1)));
  auto mat = std::make_shared<Material>(Color::red());
  // Unlit keeps the red unshaded, so the check can ask for exactly 255 without a light in the
  // scene.
  mat->unlit = true;
  box.AddComponent<MeshRenderer>(mat);

  std::optional<RgbImage> got;
  Capture::RequestAtEndOfFrame([&](const RgbImage& img) { got = img; });
  // The share card's square: left edge at W / 3.5 - H / 3.5, bottom 0, H by H.
  const int left = static_cast<int>(350 / 3.5f - 100 / 3.5f);
  // 350 / 3.5 is 100 and 100 / 3.5 is about 28.57, so 71.43 truncates to 71.
  ASSERT_EQ(left, 71);
  std::optional<RgbImage> square;
  Capture::RequestAtEndOfFrame([&](const RgbImage& img) { square = img; },
                               PixelRect{left, 0, 100, 100});
  engine.frame(16667);
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->width, 350);
  EXPECT_EQ(got->at(175, 50)[0], 255);  // the box in the middle
  EXPECT_EQ(got->at(2, 2)[2], 255);     // background
  ASSERT_TRUE(square.has_value());
  ASSERT_EQ(square->width, 100);
  ASSERT_EQ(square->height, 100);
  // The crop is as tall as the frame, so rows match one to one and just x shifts by left: square
  // column 99 is frame column 170.
  for (int y : {0, 37, 99})
    for (int x : {0, 50, 99}) {
      const std::uint8_t* a = square->at(x, y);
      const std::uint8_t* b = got->at(left + x, y);
      ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << "," << y;
    }
  // Requests are one-shot.
  got.reset();
  engine.frame(16667);
  EXPECT_FALSE(got.has_value());

  const std::string shot = (fs::temp_directory_path() / "trailflip_Screenshot1.png").string();
  // With any older file gone, a successful decode shows that this frame wrote it.
  fs::remove(shot);
  Capture::ScreenshotAtEndOfFrame(shot);
  engine.frame(16667);
  RgbImage saved = decode(shot);
  EXPECT_EQ(saved.width, 350);
  EXPECT_EQ(saved.height, 100);
  fs::remove(shot);
}

}  // namespace
}  // namespace tf
