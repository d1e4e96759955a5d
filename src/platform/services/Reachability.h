#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

namespace tf {

/// How the device reaches the network, as the game reports it.
enum class Reachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

const char* ReachabilityName(Reachability r);
/// "none", "carrier" or "lan" (the command-line spelling); nullopt for anything else.
std::optional<Reachability> ReachabilityFromOption(std::string_view text);

namespace reach {
/// NetworkManager's answer: its global state number and the primary connection's type.
Reachability FromNetworkManager(unsigned state, std::string_view primaryType);
/// A kernel route table (the text of /proc/net/route) with a default route on an interface
/// that is up means a network; a mobile-broadband interface counts as carrier data.
Reachability FromRouteTable(std::string_view routes,
                            const std::function<std::string(std::string_view iface)>& operstate);
}  // namespace reach

/// Asks the system whether a network is reachable. Sends no traffic: NetworkManager over
/// D-Bus when it runs, else the kernel's route table. The question runs off the main thread.
class ReachabilityQuery {
 public:
  /// Runs, or answers the override at once when one is set.
  void start();
  bool running() const { return answer_.valid(); }
  /// The answer once it is in (then the query is idle again); nullopt while it runs.
  std::optional<Reachability> poll();

  /// Fixes every answer (runs and tests); nullopt asks the system again.
  static void setOverride(std::optional<Reachability> r);
  static std::optional<Reachability> override();
  /// The real question, on the calling thread.
  static Reachability askSystem();

 private:
  std::future<Reachability> answer_;
};

}  // namespace tf
