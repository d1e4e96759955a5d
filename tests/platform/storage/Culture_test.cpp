/*
 * Pins down the text forms in which numbers, booleans and moments are written and read back. Most
 * checks are tables of value and text, and a failed parse is an empty optional instead of a
 * substitute value. Numbers and booleans go through static functions that need no culture, while
 * dates go through a culture object that fixes their order, separators and clock. The last test
 * covers the calendar arithmetic those dates rest on, including the replaceable current time.
 */
#include "platform/storage/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/storage/DateTime.h"

using namespace tf;

TEST(Culture, FloatGeneralFormSevenDigits) {
  struct Case {
    float v;
    const char* text;
  };
  // At most seven significant digits are kept: 1234567 fits, while 12345678 has eight and becomes
  // 1.234568E+07. The plain form also ends at small values, where 0.0001 is still written out but
  // 0.00001 turns into 1E-05. Negative zero loses its sign.
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {41.5f, "41.5"},
      {1.0f, "1"},
      {-2.25f, "-2.25"},
      {0.1f, "0.1"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {1.5e-5f, "1.5E-05"},
      {3.14159265f, "3.141593"},
      {100.0f, "100"},
      {123.456f, "123.456"},
      {1e-40f, "9.999946E-41"},
      {3.4028235e38f, "3.402823E+38"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Culture::formatFloat(c.v), c.text) << c.v;
    // The tolerance is relative. For 1e-40 it would be 1e-46, which is zero as a float, so the
    // subnormal case would have to match exactly and is left out.
    if (c.v != 0.0f && std::fabs(c.v) > 1e-30f) {
      // Seven digits read back within the rounding of the seventh digit.
      auto back = Culture::parseFloat(c.text);
      ASSERT_TRUE(back) << c.text;
      EXPECT_NEAR(*back, c.v, std::fabs(c.v) * 1e-6f) << c.text;
    }
  }
}

TEST(Culture, NumbersReadWithEitherSeparator) {
  struct Case {
    const char* text;
    std::optional<float> v;
  };
  // Comma and point both work as the decimal separator, but just one may appear, so grouped
  // thousands such as 1,000,000 are refused and not misread.
  const Case cases[] = {
      {"41.5", 41.5f},         {"41,5", 41.5f},         {" 7 ", 7.0f},
      {"1E+07", 1e7f},         {"1e-05", 1e-5f},        {"+2", 2.0f},
      {"-0,25", -0.25f},       {"", std::nullopt},      {"abc", std::nullopt},
      {"1.5.2", std::nullopt}, {"1,5.2", std::nullopt}, {"1,000,000", std::nullopt},
      {"12x", std::nullopt},   {"inf", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Culture::parseFloat(c.text), c.v) << c.text;
  EXPECT_TRUE(std::isinf(*Culture::parseFloat("Infinity")));
}

TEST(Culture, IntegersAndBooleans) {
  EXPECT_EQ(Culture::formatInt(-1500), "-1500");
  EXPECT_EQ(Culture::parseInt("1500"), 1500);
  EXPECT_EQ(Culture::parseInt("-3"), -3);
  // One above the largest 32-bit int: overflow is a failed parse, not a wrapped or clamped number.
  EXPECT_EQ(Culture::parseInt("2147483648"), std::nullopt);
  EXPECT_EQ(Culture::parseInt("1.5"), std::nullopt);
  EXPECT_EQ(Culture::parseInt(""), std::nullopt);
  EXPECT_EQ(Culture::formatBool(true), "True");
  EXPECT_EQ(Culture::formatBool(false), "False");
  for (const char* t : {"True", "true", "TRUE", "tRuE"})
    EXPECT_EQ(Culture::parseBool(t), true) << t;
  for (const char* f : {"False", "false", "FALSE"}) EXPECT_EQ(Culture::parseBool(f), false) << f;
  for (const char* bad : {"1", "yes", "", "Truth"})
    EXPECT_EQ(Culture::parseBool(bad), std::nullopt) << bad;
}

TEST(Culture, DateTimeTextReadsBackTheSameMoment) {
  const DateTime t = DateTime::fromPartsOrZero(2019, 6, 12, 18, 32, 0);
  // The US form has no leading zeros on month, day or hour and uses a 12-hour clock: hour 18
  // becomes 6 PM, hour 0 becomes 12 AM and hour 12 stays 12 PM.
  EXPECT_EQ(Culture::enUS().formatDateTime(t), "6/12/2019 6:32:00 PM");
  EXPECT_EQ(Culture::deDE().formatDateTime(t), "12.06.2019 18:32:00");
  EXPECT_EQ(Culture::enUS().formatDateTime(DateTime::fromPartsOrZero(2024, 1, 5, 0, 7, 9)),
            "1/5/2024 12:07:09 AM");
  EXPECT_EQ(Culture::enUS().formatDateTime(DateTime::fromPartsOrZero(2024, 1, 5, 12, 0, 0)),
            "1/5/2024 12:00:00 PM");

  for (const Culture& c : {Culture::enUS(), Culture::deDE(), Culture::invariant()}) {
    for (const DateTime& d : {t, DateTime{}, DateTime::fromPartsOrZero(2024, 2, 29, 23, 59, 59),
                              DateTime::fromPartsOrZero(9999, 12, 31, 0, 0, 1)}) {
      const std::string text = c.formatDateTime(d);
      EXPECT_EQ(c.parseDateTime(text), d) << c.name << " " << text;
    }
  }
  // Text written under another culture still reads.
  EXPECT_EQ(Culture::enUS().parseDateTime("12.06.2019 18:32:00"), t);
  EXPECT_FALSE(Culture::enUS().parseDateTime("13/45/2019 1:00:00 PM"));
  EXPECT_FALSE(Culture::enUS().parseDateTime("6/12/2019 13:00:00 PM"));
  EXPECT_FALSE(Culture::enUS().parseDateTime("2/30/2019 1:00:00 PM"));
  EXPECT_FALSE(Culture::enUS().parseDateTime("garbage"));
}

TEST(DateTime, CalendarArithmetic) {
  // 2020 is a leap year, so two hours after 23:00 on 28 February is 01:00 on the 29th; the same
  // day in 2019 is refused below.
  const DateTime a = DateTime::fromPartsOrZero(2020, 2, 28, 23, 0, 0);
  const DateTime b = a.addSeconds(2 * 3600.0);
  const auto p = b.parts();
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 1);
  EXPECT_DOUBLE_EQ(b.secondsSince(a), 7200.0);
  EXPECT_DOUBLE_EQ(a.secondsSince(b), -7200.0);
  EXPECT_EQ(DateTime{}.parts().year, 1);
  EXPECT_FALSE(DateTime::fromParts({2019, 2, 29, 0, 0, 0, 0}));
  DateTime::setFixedNow(a);
  EXPECT_EQ(DateTime::now(), a);
  // The fixed time is shared by the whole process, so it has to be cleared or later tests would
  // keep seeing it.
  DateTime::setFixedNow(std::nullopt);
  EXPECT_GT(DateTime::now().parts().year, 2000);
}
