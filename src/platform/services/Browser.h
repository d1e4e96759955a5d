#pragma once

#include <functional>
#include <string>

namespace tf {

/// Opens web addresses in the desktop's browser. Without a browser (headless runs, a
/// failed hand-over) the player is told the address, which is also put on the clipboard.
class Browser {
 public:
  /// Hands the address over; returns whether it was taken.
  using Hook = std::function<bool(const std::string&)>;
  static void Install(Hook hook);
  static bool installed();
  /// Only http and https addresses are opened; anything else is refused with a warning.
  /// Returns whether a browser took it.
  static bool Open(const std::string& url);
  static bool isWebAddress(const std::string& url);
};

}  // namespace tf
