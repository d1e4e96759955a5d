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

/// The platform's share sheet. The game hands a request over and gets nothing back.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void share(const ShareRequest& request) = 0;

  /// Hands a request to the installed sheet; without one it is logged and dropped.
  static void Share(const ShareRequest& request);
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
/// the clipboard, and the player is told where the picture is.
class DesktopShareSheet final : public ShareSheet {
 public:
  explicit DesktopShareSheet(std::string shareFolder) : folder_(std::move(shareFolder)) {}
  void share(const ShareRequest& request) override;

  /// Copies text to the system clipboard; set by the window backend. Returns success.
  std::function<bool(const std::string&)> clipboard;
  /// Shows a short message to the player (where the picture went).
  std::function<void(const std::string&)> notify;

  const std::string& folder() const { return folder_; }
  /// Folder of the last kept request, empty before the first.
  const std::string& lastFolder() const { return last_; }

 private:
  std::string folder_;
  std::string last_;
  int counter_ = 0;
};

}  // namespace tf
