/*
 * Reads and writes the shared preferences through PreferenceStore::shared(), supplying a default
 * for a key that is missing. Integers, texts and two forms of time sit on top of it:
 * culture-formatted text and decimal UTC seconds. A few integer keys also go through a small
 * cache, which counts as stale as soon as the store's change count moves.
 */
#include "data/PreferenceKeys.h"

#include <charconv>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/storage/Culture.h"
#include "platform/storage/Device.h"
#include "platform/storage/PreferenceStore.h"

namespace tf {

using K = PreferenceKeys;

namespace {
// Keys a ride reads every frame: a read from the file costs a statement step each time, so
// their values are kept until something changes a store.
constexpr std::string_view kHotKeys[] = {K::Ghosts, K::CrashMarkers, K::ColourSafe,
                                         K::ThrottleToggle, K::GraphicsAuto};
// One cached integer, in the same position as its key in kHotKeys. readAt is the change count at
// the time of reading; read marks a slot that has been filled, since a count of 0 alone could not
// tell.
struct HotValue {
  int value = 0;
  std::uint64_t readAt = 0;
  bool read = false;
};
HotValue gHotValues[std::size(kHotKeys)];
}  // namespace

int PreferenceKeys::defaultInt(std::string_view key) {
  if (key == K::CurrentLevel || key == K::LevelsUnlocked || key == K::ChallangeUnlocked ||
      key == K::MultiplayerUnlocked || key == K::YAxisInvertMultiplier || key == K::M_Day ||
      key == K::Screenshot || key == K::Ghosts || key == K::CrashMarkers ||
      key == K::GraphicsAuto || key == K::Rumble) {
    return 1;
  }
  if (key == K::ButtonSize || key == K::ButtonOpacity || key == K::UiScale) return 100;
  // The comparison is strict, so a device reporting exactly 1536 gets 0.
  if (key == K::Graphics) return Device::systemMemorySize() > 1536 ? 1 : 0;
  return 0;
}

DateTime PreferenceKeys::defaultDateTime() {
  return DateTime::fromPartsOrZero(2019, 6, 12, 18, 32, 0);
}

std::string PreferenceKeys::defaultString(std::string_view key) {
  if (key == K::Music) return "True";
  if (key == K::DoubleAllCoinsTime || key == K::M_time)
    return Culture::current().formatDateTime(defaultDateTime());
  return {};
}

int PreferenceKeys::getInt(std::string_view key) {
  // shared() first: opening a store for a new home counts as a change.
  PreferenceStore& store = PreferenceStore::shared();
  for (std::size_t i = 0; i < std::size(kHotKeys); ++i) {
    if (kHotKeys[i] != key) continue;
    HotValue& h = gHotValues[i];
    const std::uint64_t now = PreferenceStore::changeCount();
    // A change to any key moves the count, so each hot key is read again once after it. A slot
    // filled at count 5 serves reads until the count is 6; setInt therefore needs no code to clear
    // it.
    if (!h.read || h.readAt != now) {
      h.value = store.getInt(key, defaultInt(key));
      h.readAt = now;
      h.read = true;
    }
    return h.value;
  }
  return store.getInt(key, defaultInt(key));
}
void PreferenceKeys::setInt(std::string_view key, int value) {
  PreferenceStore::shared().setInt(key, value);
}

std::string PreferenceKeys::getString(std::string_view key) {
  PreferenceStore& p = PreferenceStore::shared();
  if (!p.hasKey(key)) return defaultString(key);
  return p.getString(key, defaultString(key));
}
void PreferenceKeys::setString(std::string_view key, std::string_view value) {
  PreferenceStore::shared().setString(key, value);
}

DateTime PreferenceKeys::getDateTime(std::string_view key) {
  const std::string text = getString(key);
  // A missing time key also passes through here: getString returns the default moment as text in
  // the current culture's form, and that is parsed back.
  if (auto t = Culture::current().parseDateTime(text)) return *t;
  Log::warnOnce("pref-time:" + std::string(key),
                "preference " + std::string(key) + " holds an unreadable time: " + text);
  return defaultDateTime();
}

std::optional<std::int64_t> PreferenceKeys::getUtcSeconds(std::string_view key) {
  PreferenceStore& p = PreferenceStore::shared();
  if (!p.hasKey(key)) return std::nullopt;
  const std::string text = p.getString(key);
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // The whole text must be the number: "12a" yields 12 but stops before the "a", so it is refused,
  // as is a value too large for 64 bits. A leading minus is accepted, a plus sign or a space is
  // not.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return v;
}

// Plain decimal digits, with a minus if negative: the form getUtcSeconds reads back.
std::string PreferenceKeys::formatUtcSeconds(std::int64_t seconds) {
  return std::to_string(seconds);
}

void PreferenceKeys::setDateTime(std::string_view key, const DateTime& t) {
  setString(key, Culture::current().formatDateTime(t));
}

}  // namespace tf
