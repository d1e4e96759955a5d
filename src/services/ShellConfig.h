#pragma once

#include <string>
#include <vector>

namespace tf {

/// Settings of the app shell from shell.json: the web addresses it opens, loading tips and
/// the daily reminder's texts. A malformed file is a warning naming the file and field; the
/// built-in values are used then.
struct ShellConfig {
  std::string privacyPolicy = "https://trailflip.example/privacy";
  std::string rateUs = "https://trailflip.example/rate";
  std::string moreApps = "https://trailflip.example/games";
  /// The maker's other games, shown in turn on the menu's promotion button.
  struct Promotion {
    std::string name;
    std::string line;
    char32_t icon = 0xf11b;  // a pad
    unsigned color = 0x3d7cc9;
    std::string link;
  };
  std::vector<Promotion> crossPromotion;
  std::vector<std::string> hints;
  std::string notificationTitle = "trailflip";
  std::string notificationText = "Your bike is waiting.";

  /// Read once per process from the content folder.
  static const ShellConfig& Get();
  /// Parses the text of a shell.json; `error` names the file and field on a fault (then the
  /// result holds the built-in values).
  static ShellConfig Parse(const std::string& text, const std::string& file, std::string& error);
  static void ResetClassState();
};

}  // namespace tf
