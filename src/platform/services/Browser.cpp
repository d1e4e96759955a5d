/*
 * Checks an address and hands it to the installed hook; if there is no hook or it declines, tries
 * to copy the address to the clipboard and tells it to the player. Open() returns true only when
 * the hook took the address.
 */
#include "platform/services/Browser.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/services/ShareSheet.h"

namespace tf {
namespace {

Browser::Hook& hook() {
  static Browser::Hook h;
  return h;
}

[[maybe_unused]] const bool kRegistered =
    ProcessState::Register(ProcessState::Rank::Engine, "Browser", [] { hook() = nullptr; });

}  // namespace

void Browser::Install(Hook h) { hook() = std::move(h); }
bool Browser::installed() { return static_cast<bool>(hook()); }

bool Browser::isWebAddress(const std::string& url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme || url.size() > 2048) return false;
  // The cast matters where char is signed: bytes from 0x80 up would be negative and count as below
  // a space.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '\\') return false;
  return true;
}

bool Browser::Open(const std::string& url) {
  if (!isWebAddress(url)) {
    Log::warn("browser: not a web address, not opened: ", url.substr(0, 200));
    return false;
  }
  if (hook() && hook()(url)) return true;
  const bool copied = Clipboard::Set(url);
  Log::notifyPlayer("Open " + url + " in your browser" +
                    (copied ? " (the address is on the clipboard)." : "."));
  return false;
}

}  // namespace tf
