#pragma once

#include <string>
#include <string_view>

namespace tf {

/// The app's folders. With a home folder set (--home DIR) every folder lies under it, so tests
/// and portable installs never touch the user's real data. Folders are made on first query.
class Paths {
 public:
  /// Empty restores the platform folders.
  static void setHome(std::string_view dir);
  static const std::string& home();
  /// Bumped by every setHome, so holders of open files know to reopen.
  static unsigned generation();

  /// Per-app persistent data folder (no trailing slash).
  static std::string persistentDataPath();
  /// The documents folder: the parent of the persistent data folder.
  static std::string documentsPath();
  static std::string temporaryCachePath();
  static std::string screenshotsPath();
  /// Designer content: TRAILFLIP_CONTENT when set, else the installed copy beside the program
  /// (PREFIX/share/trailflip/content for PREFIX/bin/trailflip), else the source tree's
  /// assets/content.
  static std::string contentDir();
  /// The installed content folder for a program in exeDir: exeDir's parent joined with
  /// share/trailflip/content, when exeDir is a "bin" folder and that folder exists; else "".
  static std::string installedContentDir(std::string_view exeDir);

  /// Path text before its last "/" (the whole text when there is none).
  static std::string parentOf(std::string_view path);
  static std::string join(std::string_view dir, std::string_view name);
};

}  // namespace tf
