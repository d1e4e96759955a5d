#include "platform/services/ShareSheet.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"

namespace tf {
namespace {
std::shared_ptr<ShareSheet>& sheet() {
  static std::shared_ptr<ShareSheet> s;
  return s;
}
}  // namespace

void ShareSheet::Share(const ShareRequest& request) {
  if (auto s = sheet()) {
    s->share(request);
  } else {
    Log::warnOnce("share-none", "share: no share sheet installed; request dropped");
  }
}

void ShareSheet::Install(std::shared_ptr<ShareSheet> s) { sheet() = std::move(s); }
ShareSheet* ShareSheet::installed() { return sheet().get(); }

void DesktopShareSheet::share(const ShareRequest& request) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Numbered folders never overwrite an earlier request, even across runs.
  fs::path dir;
  do {
    dir = fs::path(folder_) / ("share-" + std::to_string(++counter_));
  } while (fs::exists(dir, ec) && counter_ < 100000);
  fs::create_directories(dir, ec);
  if (ec) {
    Log::warnOnce("share-folder", "share: cannot make " + dir.string() + ": " + ec.message());
    return;
  }
  std::string picture;
  if (!request.file.empty()) {
    const fs::path target = dir / fs::path(request.file).filename();
    fs::copy_file(request.file, target, fs::copy_options::overwrite_existing, ec);
    if (ec) Log::warn("share: picture not copied: ", ec.message());
    else picture = target.string();
  }
  {
    std::ofstream out(dir / "request.txt", std::ios::binary);
    out << "subject: " << request.subject << "\n";
    if (!picture.empty()) out << "file: " << picture << "\n";
    out << "text:\n" << request.text << "\n";
    if (!out) Log::warn("share: request text not written in ", dir.string());
  }
  last_ = dir.string();
  if (clipboard) (void)clipboard(request.text);
  const std::string message = picture.empty() ? "Share text copied to the clipboard"
                                              : "Picture saved to " + picture + " (text copied)";
  if (notify) notify(message);
  Log::info("share: ", message);
}

}  // namespace tf
