/*
 * These tests cover sharing on the desktop, where a request becomes a folder holding a copy of the
 * picture and a text file, the text goes to a clipboard function, and a notice tells the user the
 * outcome. A sheet uses its own clipboard function if it has one and the process-wide one
 * otherwise. Both the process-wide clipboard and the installed sheet outlive a test, so they are
 * reset with nullptr.
 */
#include "platform/services/ShareSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tf {
namespace {

namespace fs = std::filesystem;

// Reads in binary so the bytes compare exactly. A missing file gives an empty string, which then
// fails the comparison with the expected content.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DesktopShareSheet, KeepsEachRequestCopiesPictureAndText) {
  const fs::path root = fs::temp_directory_path() / "tf_share_test";
  fs::remove_all(root);
  fs::create_directories(root / "cache");
  const fs::path picture = root / "cache" / "shared img.png";
  std::ofstream(picture, std::ios::binary) << "PNGDATA";

  // The test doesn't create the "share" folder; the sheet has to make it.
  DesktopShareSheet sheet((root / "share").string());
  std::string clip, told;
  sheet.clipboard = [&](const std::string& t) {
    clip = t;
    return true;
  };
  sheet.notify = [&](const std::string& m) { told = m; };

  ShareRequest req{picture.string(), "Beat Me!", "I Just Beat This Level in 00:59:600.Check out"};
  sheet.share(req);
  // Kept as a copy, because lastFolder() names another folder after the next share.
  const fs::path first = sheet.lastFolder();
  EXPECT_EQ(Slurp(first / "shared img.png"), "PNGDATA");
  const std::string text = Slurp(first / "request.txt");
  EXPECT_NE(text.find("subject: Beat Me!"), std::string::npos);
  EXPECT_NE(text.find(req.text), std::string::npos);
  EXPECT_EQ(clip, req.text);
  EXPECT_NE(told.find((first / "shared img.png").string()), std::string::npos);

  // A second share keeps the first one.
  std::ofstream(picture, std::ios::binary) << "SECOND";
  sheet.share(req);
  EXPECT_NE(sheet.lastFolder(), first.string());
  // The source picture has been overwritten by now, so the old bytes prove that the first request
  // holds a real copy and not a reference to the source.
  EXPECT_EQ(Slurp(first / "shared img.png"), "PNGDATA");
  EXPECT_EQ(Slurp(fs::path(sheet.lastFolder()) / "shared img.png"), "SECOND");

  // A missing picture still shares the text.
  sheet.share({(root / "gone.png").string(), "Beat Me!", "text only"});
  EXPECT_EQ(clip, "text only");
  fs::remove_all(root);
}

TEST(DesktopShareSheet, NoticeTellsWhatWasSavedAndCopied) {
  const fs::path root = fs::temp_directory_path() / "tf_share_notice_test";
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path picture = root / "shared img.png";
  std::ofstream(picture, std::ios::binary) << "PNGDATA";
  DesktopShareSheet sheet((root / "share").string());
  std::string copied;
  // Without a clipboard of its own the sheet uses the process's.
  Clipboard::Install([&](const std::string& t) {
    copied = t;
    return true;
  });
  sheet.share({picture.string(), "Beat Me!", "hello"});
  EXPECT_EQ(copied, "hello");
  EXPECT_EQ(sheet.notice(), "Picture saved to " +
                                (fs::path(sheet.lastFolder()) / "shared img.png").string() +
                                "; text copied");
  // Returning false reports a failed copy. This also replaces the function above, which refers to
  // a local variable of this test.
  Clipboard::Install([](const std::string&) { return false; });
  sheet.share({picture.string(), "Beat Me!", "again"});
  EXPECT_NE(sheet.notice().find("; the text could not be copied"), std::string::npos)
      << sheet.notice();
  Clipboard::Install(nullptr);
  sheet.share({"", "Download Now!", "link"});
  // With no picture and no clipboard, the notice must still lead the user to the folder where the
  // text was written.
  EXPECT_EQ(sheet.notice(), "Could not copy the share text; it is in " + sheet.lastFolder());
  fs::remove_all(root);
}

TEST(ShareSheet, InstalledSheetReceivesRequests) {
  auto rec = std::make_shared<RecordingShareSheet>();
  ShareSheet::Install(rec);
  ShareSheet::Share({"", "Download Now!", "link"});
  // Uninstalling leaves rec alive through the local pointer, so its recorded requests can still be
  // read below.
  ShareSheet::Install(nullptr);
  ShareSheet::Share({"", "dropped", ""});  // no sheet: logged, nothing happens
  ASSERT_EQ(rec->requests.size(), 1u);
  EXPECT_EQ(rec->requests[0].subject, "Download Now!");
}

}  // namespace
}  // namespace tf
