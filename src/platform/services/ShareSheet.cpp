/*
 * Holds the process-wide share sheet and clipboard hook, and implements the desktop sheet that
 * stores requests as folders. Share passes a request to the installed sheet and returns its
 * notice. The desktop sheet makes a folder, copies the picture, writes the text, fills the
 * clipboard and then words its notice from the results.
 */
#include "platform/services/ShareSheet.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"

namespace tf {
namespace {
// A local static is built on first use, so Install also works during static initialization of
// other files.
std::shared_ptr<ShareSheet>& sheet() {
  static std::shared_ptr<ShareSheet> s;
  return s;
}

Clipboard::Hook& clipboardHook() {
  static Clipboard::Hook h;
  return h;
}
}  // namespace

void Clipboard::Install(Hook hook) { clipboardHook() = std::move(hook); }
bool Clipboard::installed() { return static_cast<bool>(clipboardHook()); }
bool Clipboard::Set(const std::string& text) {
  const Hook& h = clipboardHook();
  return h && h(text);
}

std::string ShareSheet::Share(const ShareRequest& request) {
  // The copied pointer keeps the sheet alive through both calls, even if another is installed
  // meanwhile.
  if (auto s = sheet()) {
    s->share(request);
    return s->notice();
  }
  Log::warnOnce("share-none", "share: no share sheet installed; request dropped");
  return "Sharing is not available here";
}

void ShareSheet::Install(std::shared_ptr<ShareSheet> s) { sheet() = std::move(s); }
ShareSheet* ShareSheet::installed() { return sheet().get(); }

void DesktopShareSheet::share(const ShareRequest& request) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Numbered folders never overwrite an earlier request, even across runs.
  fs::path dir;
  // The counter starts at zero in each run, so existing folders are stepped over: with share-1 and
  // share-2 present, the first request gets share-3.
  do {
    dir = fs::path(folder_) / ("share-" + std::to_string(++counter_));
  } while (fs::exists(dir, ec) && counter_ < 100000);
  fs::create_directories(dir, ec);
  if (ec) {
    Log::warnOnce("share-folder", "share: cannot make " + dir.string() + ": " + ec.message());
    notice_ = "Could not share: cannot write to " + folder_;
    if (notify) notify(notice_);
    return;
  }
  // Stays empty unless the copy succeeds; the file line and the notice both depend on it.
  std::string picture;
  if (!request.file.empty()) {
    // Only the last path component is used, which places the copy directly in the new folder.
    const fs::path target = dir / fs::path(request.file).filename();
    fs::copy_file(request.file, target, fs::copy_options::overwrite_existing, ec);
    if (ec)
      Log::warn("share: picture not copied: ", ec.message());
    else
      picture = target.string();
  }
  {
    std::ofstream out(dir / "request.txt", std::ios::binary);
    out << "subject: " << request.subject << "\n";
    if (!picture.empty()) out << "file: " << picture << "\n";
    out << "text:\n" << request.text << "\n";
    if (!out) Log::warn("share: request text not written in ", dir.string());
  }
  last_ = dir.string();
  // The sheet's own clipboard takes precedence when set.
  const bool copied = clipboard ? clipboard(request.text) : Clipboard::Set(request.text);
  if (!picture.empty()) {
    notice_ = "Picture saved to " + picture +
              (copied ? "; text copied" : "; the text could not be copied");
  } else {
    notice_ = copied ? "Share text copied to the clipboard"
                     : "Could not copy the share text; it is in " + last_;
  }
  if (notify) notify(notice_);
  Log::info("share: ", notice_);
}

}  // namespace tf
