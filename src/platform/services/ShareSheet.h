#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tf {

/// One share request: an optional picture file, a subject and a text.
struct ShareRequest {
  std::string file;
  std::string subject;
  std::string text;
  bool operator==(const ShareRequest&) const = default;
};

/// The system clipboard, process-wide. The window backend installs the real one; tests and
/// headless runs install a recorder or none.
class Clipboard {
 public:
  /// Copies the text; returns whether it landed on the clipboard.
  using Hook = std::function<bool(const std::string&)>;
  static void Install(Hook hook);
  static bool installed();
  /// False when no clipboard is installed or the copy failed.
  static bool Set(const std::string& text);
};

/// The platform's share sheet. The game hands a request over and gets nothing back but a
/// line for the player saying what happened to it (empty when the sheet itself shows it).
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void share(const ShareRequest& request) = 0;
  /// What the player is told about the last request; empty: nothing.
  virtual std::string notice() const { return {}; }

  /// Hands a request to the installed sheet and returns its notice; without a sheet the
  /// request is logged and dropped, and the notice says sharing is not available.
  static std::string Share(const ShareRequest& request);
  static void Install(std::shared_ptr<ShareSheet> sheet);
  static ShareSheet* installed();
};

/// Keeps requests in memory (tests).
class RecordingShareSheet final : public ShareSheet {
 public:
  void share(const ShareRequest& request) override { requests.push_back(request); }
  std::vector<ShareRequest> requests;
};

/// The desktop's stand-in for a share sheet: each request is kept as a numbered folder under
/// the share folder (the picture copied in, subject and text in request.txt), the text goes to
/// the clipboard, and the player is told what of that worked.
class DesktopShareSheet final : public ShareSheet {
 public:
  explicit DesktopShareSheet(std::string shareFolder) : folder_(std::move(shareFolder)) {}
  void share(const ShareRequest& request) override;
  std::string notice() const override { return notice_; }

  /// Copies text to a clipboard of the sheet's own; when empty, the process's Clipboard.
  /// Returns success.
  std::function<bool(const std::string&)> clipboard;
  /// Shows a short message to the player (where the picture went).
  std::function<void(const std::string&)> notify;

  const std::string& folder() const { return folder_; }
  /// Folder of the last kept request, empty before the first.
  const std::string& lastFolder() const { return last_; }

 private:
  std::string folder_;
  std::string last_;
  std::string notice_;
  int counter_ = 0;
};

}  // namespace tf
