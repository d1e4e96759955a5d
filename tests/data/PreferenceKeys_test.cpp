/*
 * Tests the typed access to preferences that PreferenceKeys lays over the shared PreferenceStore:
 * defaults for absent keys, dates stored as text in the current culture, and values kept in
 * memory. Each test works inside a TempHome so that it starts with no stored preferences. Some
 * checks write through one of the two layers and read through the other, which shows that both use
 * the same keys and the same data.
 */
#include "data/PreferenceKeys.h"

#include <gtest/gtest.h>

#include "platform/storage/Culture.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"

using namespace tf;
using K = PreferenceKeys;

TEST(PreferenceKeys, MissingKeysReadAsTheirDefaults) {
  TempHome home;
  struct Case {
    const char* key;
    int value;
  };
  // Defaults differ by key, so a missing value is not simply 0: sizes and opacity start at 100,
  // several switches start on.
  const Case ints[] = {{K::CurrentLevel, 1},
                       {K::LevelsUnlocked, 1},
                       {K::ChallangeUnlocked, 1},
                       {K::MultiplayerUnlocked, 1},
                       {K::YAxisInvertMultiplier, 1},
                       {K::BuyFirstBike, 0},
                       {K::ShowRateus, 0},
                       {K::M_Day, 1},
                       {K::kachifir, 0},
                       {K::FirstDailyReward, 0},
                       {K::showConsent, 0},
                       {K::setConsent, 0},
                       {K::Screenshot, 1},
                       {K::Ghosts, 1},
                       {K::CrashMarkers, 1},
                       {K::GraphicsAuto, 1},
                       {K::Rumble, 1},
                       {K::ButtonSize, 100},
                       {K::ButtonOpacity, 100},
                       {K::UiScale, 100},
                       {K::LeftHanded, 0},
                       {K::ColourSafe, 0},
                       {K::ReducedMotion, 0},
                       {K::ThrottleToggle, 0}};
  for (const Case& c : ints) EXPECT_EQ(K::getInt(c.key), c.value) << c.key;
  // Either value is accepted here, since this default is not tied to one number.
  const int graphics = K::getInt(K::Graphics);
  EXPECT_TRUE(graphics == 0 || graphics == 1);
  EXPECT_EQ(K::getString(K::Music), "True");
  EXPECT_EQ(K::getString(K::M_time), "6/12/2019 6:32:00 PM");
  // This is the same moment as the text above: month first makes 6/12 the 12th of June, and 6:32
  // PM is hour 18.
  EXPECT_EQ(K::getDateTime(K::DoubleAllCoinsTime),
            DateTime::fromPartsOrZero(2019, 6, 12, 18, 32, 0));

  K::setInt(K::LevelsUnlocked, 31);
  K::setString(K::Music, "False");
  // The literal name shows that the key is stored without a prefix; the fallback of 1 would reveal
  // a lost write.
  EXPECT_EQ(PreferenceStore::shared().getInt("LevelsUnlocked", 1), 31);
  EXPECT_EQ(K::getString(K::Music), "False");
}

TEST(PreferenceKeys, TimesReadBackAcrossCultures) {
  TempHome home;
  // Day 22 cannot be a month, so reading the German text month first could not yield a valid date
  // by accident.
  const DateTime t = DateTime::fromPartsOrZero(2026, 12, 22, 7, 5, 9);
  Culture::setCurrent(Culture::deDE());
  K::setDateTime(K::M_time, t);
  EXPECT_EQ(PreferenceStore::shared().getString(K::M_time), "22.12.2026 07:05:09");
  // The text is now in a format foreign to the current culture, and reading must still recover the
  // same moment.
  Culture::setCurrent(Culture::enUS());
  EXPECT_EQ(K::getDateTime(K::M_time), t);
  // Text that is no date gives the default on reading, not an error.
  K::setString(K::M_time, "not a time");
  EXPECT_EQ(K::getDateTime(K::M_time), K::defaultDateTime());
}

// The keys a ride reads every frame are kept in memory: each way of changing a store must
// still show in the next read.
TEST(PreferenceKeys, KeptValuesFollowEveryChange) {
  for (const char* key : {K::Ghosts, K::CrashMarkers, K::ColourSafe, K::ThrottleToggle,
                          K::GraphicsAuto, K::LeftHanded}) {
    SCOPED_TRACE(key);
    // The default depends on the key, for example 1 for Ghosts but 0 for LeftHanded; none equals
    // the numbers 7 to 12 written below.
    const int fallback = K::defaultInt(key);
    {
      TempHome home;
      EXPECT_EQ(K::getInt(key), fallback);
      // Each step writes a new number, so a stale kept value shows up as the number of an earlier
      // step.
      K::setInt(key, 7);
      EXPECT_EQ(K::getInt(key), 7);
      PreferenceStore::shared().setInt(key, 8);
      EXPECT_EQ(K::getInt(key), 8);
      {
        // Another store on the same file, as a second part of the game might open.
        PreferenceStore other(PreferenceStore::shared().file());
        other.setInt(key, 9);
      }
      EXPECT_EQ(K::getInt(key), 9);
      // While the scratch is open, writes are readable but temporary: 10 is seen until it closes,
      // then the 9 from before returns.
      PreferenceStore::shared().openScratch({});
      K::setInt(key, 10);
      EXPECT_EQ(K::getInt(key), 10);
      PreferenceStore::shared().closeScratch();
      EXPECT_EQ(K::getInt(key), 9);
      PreferenceStore::shared().deleteKey(key);
      EXPECT_EQ(K::getInt(key), fallback);
      K::setInt(key, 11);
      PreferenceStore::shared().deleteAll();
      EXPECT_EQ(K::getInt(key), fallback);
      // Leaves 12 behind as the scope ends, so that a value wrongly carried into the next home
      // would differ from the default.
      K::setInt(key, 12);
    }
    // A new home reads its own file, not the last one's value.
    TempHome fresh;
    EXPECT_EQ(K::getInt(key), fallback);
  }
}
