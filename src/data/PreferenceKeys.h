#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/DateTime.h"

namespace tf {

/// The preference keys several parts of the game share, with their defaults: a missing key
/// reads as its default. Values live in PreferenceStore::shared().
struct PreferenceKeys {
  static constexpr const char* CurrentLevel = "CurrentLevel";
  static constexpr const char* LevelsUnlocked = "LevelsUnlocked";
  static constexpr const char* ChallangeUnlocked = "ChallangeUnlocked";
  static constexpr const char* MultiplayerUnlocked = "MultiplayerUnlocked";
  static constexpr const char* Graphics = "Graphics";
  static constexpr const char* Music = "Music";
  static constexpr const char* Ghosts = "Ghosts";  // 1 (default): race the best run's ghost
  /// 1 (default): marks where the player crashed in the last runs of a level.
  static constexpr const char* CrashMarkers = "CrashMarkers";
  /// 1 (default): the graphics level follows the measured frame time; a player's own pick
  /// of a level sets it to 0.
  static constexpr const char* GraphicsAuto = "GraphicsAuto";
  // On-screen riding buttons: size and opacity in percent (100 by default), and mirrored for
  // the left hand.
  static constexpr const char* ButtonSize = "ButtonSize";
  static constexpr const char* ButtonOpacity = "ButtonOpacity";
  static constexpr const char* LeftHanded = "LeftHanded";
  /// Menu and HUD scale in percent, 80 to 150 (100 by default).
  static constexpr const char* UiScale = "UiScale";
  /// 1: cues drawn in blue and orange instead of green and red.
  static constexpr const char* ColourSafe = "ColourSafe";
  /// 1: the camera neither shakes nor swings ahead.
  static constexpr const char* ReducedMotion = "ReducedMotion";
  /// 1: a press of the throttle turns it on until the next press; 0 (default): hold it.
  static constexpr const char* ThrottleToggle = "ThrottleToggle";
  /// 1 (default): a pad rumbles on crashes and hard landings.
  static constexpr const char* Rumble = "Rumble";
  /// The player's key and pad bindings, as JSON text; missing means the defaults.
  static constexpr const char* Bindings = "Bindings";
  static constexpr const char* YAxisInvertMultiplier = "YAxisInvertMultiplier";
  static constexpr const char* DoubleAllCoinsTime = "DoubleAllCoinsTime";
  static constexpr const char* BuyFirstBike = "BuyFirstBike";
  static constexpr const char* ShowRateus = "ShowRateus";
  static constexpr const char* M_time = "M_time";
  static constexpr const char* M_Day = "M_Day";
  static constexpr const char* kachifir = "kachifir";
  static constexpr const char* FirstDailyReward = "FirstDailyReward";
  static constexpr const char* showConsent = "showConsent";
  static constexpr const char* setConsent = "setConsent";
  static constexpr const char* Screenshot = "Screenshot";
  // Moments stored by the UTC clock, as decimal texts of seconds since 1970 (a 32-bit integer
  // key would end in 2038).
  /// The last daily-reward claim; "M_time" (local text) is read only to migrate to it.
  static constexpr const char* M_timeUtc = "M_timeUtc";
  /// The last use of the double-coins offer; "DoubleAllCoinsTime" (local text) is read only
  /// to migrate to it.
  static constexpr const char* DoubleAllCoinsTimeUtc = "DoubleAllCoinsTimeUtc";
  /// Energy units, and the moment the count to the next unit began.
  static constexpr const char* EnergyBar = "EnergyBar";
  static constexpr const char* EnergyRefillFrom = "EnergyRefillFrom";

  /// Default of an integer key (0 for keys not in the table). "Graphics" is 1 on a device
  /// with more than 1536 MB of memory, else 0.
  static int defaultInt(std::string_view key);
  /// Default of a text key ("" for keys not in the table); the two time keys default to
  /// 12 June 2019 18:32:00 in the current culture's form.
  static std::string defaultString(std::string_view key);

  static int getInt(std::string_view key);
  static void setInt(std::string_view key, int value);
  static std::string getString(std::string_view key);
  static void setString(std::string_view key, std::string_view value);

  /// A time key read back through the current culture (any known culture's form is accepted);
  /// unreadable text reads as the default moment.
  static DateTime getDateTime(std::string_view key);
  static void setDateTime(std::string_view key, const DateTime& t);
  static DateTime defaultDateTime();

  /// A UTC moment key; nullopt when missing or not a number.
  static std::optional<std::int64_t> getUtcSeconds(std::string_view key);
  static std::string formatUtcSeconds(std::int64_t seconds);
};

}  // namespace tf
