/*
 * Works out whether the machine has a network, and whether it is a mobile one, without sending any
 * traffic. askSystem tries NetworkManager on the system bus first and reads the kernel's route
 * table only when that gives no answer. The two functions in reach turn raw facts into a result
 * and touch no system state themselves. ReachabilityQuery runs askSystem on another thread and
 * holds the future; start and poll are meant to be called repeatedly from the owner's loop. A
 * process-wide override replaces the question altogether.
 */
#include "platform/services/Reachability.h"

#include <dbus/dbus.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace tf {
namespace {

std::optional<Reachability> gOverride;

// Chosen by the command line before an engine exists, like the device's own settings.
[[maybe_unused]] const bool kRegistered = ProcessState::Register(
    ProcessState::Rank::Device, "ReachabilityOverride", [] { gOverride.reset(); });

// A file that cannot be opened gives an empty string, which the callers here treat as no route or
// no state.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One property of NetworkManager's root object; false when the service is not there.
bool nmProperty(DBusConnection* c, const char* name, DBusMessageIter* value, DBusMessage** reply) {
  DBusMessage* m = dbus_message_new_method_call("org.freedesktop.NetworkManager",
                                                "/org/freedesktop/NetworkManager",
                                                "org.freedesktop.DBus.Properties", "Get");
  if (!m) return false;
  // Properties.Get takes the interface name and then the property name.
  const char* iface = "org.freedesktop.NetworkManager";
  dbus_message_append_args(m, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
  DBusError err;
  dbus_error_init(&err);
  *reply = dbus_connection_send_with_reply_and_block(c, m, 1000, &err);
  dbus_message_unref(m);
  if (!*reply) {
    dbus_error_free(&err);
    return false;
  }
  DBusMessageIter it;
  if (!dbus_message_iter_init(*reply, &it) ||
      dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_VARIANT) {
    dbus_message_unref(*reply);
    *reply = nullptr;
    return false;
  }
  // On success the value iterator points into *reply, so the caller must finish reading before
  // releasing it. On failure there is nothing to release.
  dbus_message_iter_recurse(&it, value);
  return true;
}

// Gives nullopt when the bus or the State property is unavailable, which sends askSystem to the
// route table. A missing connection type is no failure: it stays empty and counts as a local
// network if the state says connected.
std::optional<Reachability> askNetworkManager() {
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* c = dbus_bus_get_private(DBUS_BUS_SYSTEM, &err);
  if (!c) {
    dbus_error_free(&err);
    return std::nullopt;
  }
  dbus_connection_set_exit_on_disconnect(c, false);
  std::optional<Reachability> answer;
  DBusMessageIter v;
  // Starts as null so that the branch below can tell a failed call from a reply whose value has an
  // unexpected type.
  DBusMessage* reply = nullptr;
  if (nmProperty(c, "State", &v, &reply) &&
      dbus_message_iter_get_arg_type(&v) == DBUS_TYPE_UINT32) {
    dbus_uint32_t state = 0;
    dbus_message_iter_get_basic(&v, &state);
    dbus_message_unref(reply);
    std::string type;
    if (nmProperty(c, "PrimaryConnectionType", &v, &reply)) {
      if (dbus_message_iter_get_arg_type(&v) == DBUS_TYPE_STRING) {
        const char* s = nullptr;
        dbus_message_iter_get_basic(&v, &s);
        // The text belongs to the reply, so it is copied before the unref.
        if (s) type = s;
      }
      dbus_message_unref(reply);
    }
    answer = reach::FromNetworkManager(state, type);
  } else if (reply) {
    dbus_message_unref(reply);
  }
  dbus_connection_close(c);
  dbus_connection_unref(c);
  return answer;
}

bool mobileInterface(std::string_view iface) {
  return iface.starts_with("wwan") || iface.starts_with("ppp") || iface.starts_with("rmnet");
}

}  // namespace

const char* ReachabilityName(Reachability r) {
  switch (r) {
    case Reachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
    case Reachability::NotReachable:
      break;
  }
  // Also reached for a value outside the enum.
  return "NotReachable";
}

// The match is exact and case-sensitive, so "LAN" gives nullopt.
std::optional<Reachability> ReachabilityFromOption(std::string_view text) {
  if (text == "none") return Reachability::NotReachable;
  if (text == "carrier") return Reachability::ReachableViaCarrierDataNetwork;
  if (text == "lan") return Reachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

namespace reach {

// State 50 gives NotReachable whatever the type. State 70 gives carrier data with "gsm" and local
// network with "wifi", an empty type or anything else not listed.
Reachability FromNetworkManager(unsigned state, std::string_view primaryType) {
  // 60 is "connected to a site", 70 "connected globally"; below that there is no route out.
  if (state < 60) return Reachability::NotReachable;
  if (primaryType == "gsm" || primaryType == "cdma" || primaryType == "bluetooth")
    return Reachability::ReachableViaCarrierDataNetwork;
  return Reachability::ReachableViaLocalAreaNetwork;
}

// For example, a line starting "wlan0 00000000 0102A8C0 0003" is a default route with the up bit
// set; if operstate says "up", the result is a local network. The lookup is passed in, so the
// function works on plain text.
Reachability FromRouteTable(std::string_view routes,
                            const std::function<std::string(std::string_view)>& operstate) {
  std::istringstream lines{std::string(routes)};
  std::string line;
  std::getline(lines, line);  // column names
  bool lan = false, carrier = false;
  while (std::getline(lines, line)) {
    std::istringstream cols(line);
    std::string iface, destination, gateway, flags;
    // Blank or short lines are skipped, not treated as errors.
    if (!(cols >> iface >> destination >> gateway >> flags)) continue;
    // The kernel prints the flags in hexadecimal; bit 0x1 marks a usable route.
    const unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
    if (destination != "00000000" || !(f & 0x1u)) continue;  // a default route that is up
    const std::string state = operstate(iface);
    // Tunnels and some virtual links never say "up" but carry traffic ("unknown").
    if (state != "up" && state != "unknown") continue;
    (mobileInterface(iface) ? carrier : lan) = true;
  }
  // With both kinds present the local network wins, regardless of the order of the lines.
  if (lan) return Reachability::ReachableViaLocalAreaNetwork;
  if (carrier) return Reachability::ReachableViaCarrierDataNetwork;
  return Reachability::NotReachable;
}

}  // namespace reach

Reachability ReachabilityQuery::askSystem() {
  // A NotReachable from NetworkManager is an answer too and ends the search.
  if (std::optional<Reachability> nm = askNetworkManager()) return *nm;
  return reach::FromRouteTable(readFile("/proc/net/route"), [](std::string_view iface) {
    // The kernel ends the state with a newline, which would make the comparison with "up" fail.
    std::string s = readFile("/sys/class/net/" + std::string(iface) + "/operstate");
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  });
}

void ReachabilityQuery::start() {
  // A question still running, or answered but not yet polled, is kept; calling again does nothing.
  if (answer_.valid()) return;
  if (gOverride) {
    // A promise that is already fulfilled lets poll treat the override like any other answer.
    std::promise<Reachability> p;
    p.set_value(*gOverride);
    answer_ = p.get_future();
    return;
  }
  // The future comes from std::async, so destroying it waits for askSystem to return.
  answer_ = std::async(std::launch::async, &ReachabilityQuery::askSystem);
}

std::optional<Reachability> ReachabilityQuery::poll() {
  if (!answer_.valid()) return std::nullopt;
  // A zero wait only checks the state, so poll does not block.
  if (answer_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
  // get leaves the future invalid, which makes the query idle and lets start ask again.
  return answer_.get();
}

void ReachabilityQuery::setOverride(std::optional<Reachability> r) { gOverride = r; }
std::optional<Reachability> ReachabilityQuery::override() { return gOverride; }

}  // namespace tf
