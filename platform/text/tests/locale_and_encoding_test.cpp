/*
 * Checks number, currency and date settings by locale, single-unit case mapping, and conversion
 * between UTF-16 text and code page bytes. The locale tests replace settings shared through
 * UserFormatSettings and put them back with ResetUserFormatSettings, since a replacement left in
 * place would reach later tests. Expected values are fixed for named locales, while for the
 * machine's own locale just plausible ranges are checked. The encoding tests compare bytes in both
 * directions, then repeat conversions on several threads against results computed beforehand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "platform/text/case_mapping.h"
#include "platform/text/encoding.h"
#include "platform/text/encoding_by_name.h"
#include "platform/text/locale_format.h"

namespace qv::platform::text {
namespace {

TEST(LocaleFormat, ReplacedSettingsApplyToFloatTextUntilReset) {
  // The replacement holds for later calls that take no settings argument, such as
  // FloatToStrLocale, until the reset below.
  SetUserFormatSettings({u',', u'.'});
  EXPECT_EQ(UserFormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(FloatToStrLocale(1.5), u"1,5");
  double v = 0;
  EXPECT_TRUE(TryStrToFloatLocale(u"2,25", v));
  EXPECT_DOUBLE_EQ(v, 2.25);
  // With a comma as the decimal mark, the dot is neither taken as one nor skipped over to give
  // 225.
  EXPECT_FALSE(TryStrToFloatLocale(u"2.25", v));
  ResetUserFormatSettings();
  const char16_t sep = UserFormatSettings().DecimalSeparator;
  // After the reset the separator comes from the machine's locale, so a set of likely characters
  // is accepted.
  EXPECT_TRUE(sep == u'.' || sep == u',' || sep == u'\u066B');
}

TEST(LocaleFormat, CultureFactsOfNamedLocales) {
  const FormatSettings us = LocaleFormatSettings("en_US");
  EXPECT_EQ(us.DecimalSeparator, u'.');
  EXPECT_EQ(us.ListSeparator, u',');
  EXPECT_EQ(us.CurrencyString, u"$");
  EXPECT_EQ(us.CurrencyFormat, 0);
  EXPECT_EQ(us.CurrencyDecimals, 2);
  // Days count from Sunday as 0, so Monday in Germany is 1 and Saturday in Egypt is 6.
  EXPECT_EQ(us.FirstDayOfWeek, 0);
  EXPECT_EQ(us.ShortDateFormat, u"M/d/yy");
  // Just the start is compared; the gap and the AM/PM mark after the minutes are left open.
  EXPECT_EQ(us.ShortTimeFormat.substr(0, 4), u"h:mm");

  const FormatSettings de = LocaleFormatSettings("de_DE");
  EXPECT_EQ(de.DecimalSeparator, u',');
  EXPECT_EQ(de.ListSeparator, u';');
  EXPECT_EQ(de.CurrencyString, u"\u20AC");
  EXPECT_EQ(de.CurrencyFormat, 3);  // "1,00 €"
  EXPECT_EQ(de.FirstDayOfWeek, 1);
  EXPECT_EQ(de.ShortDateFormat, u"dd.MM.yy");
  EXPECT_EQ(de.ShortTimeFormat, u"HH:mm");

  // The yen is written without decimals and the Kuwaiti dinar with three, so the count has to
  // follow the currency.
  EXPECT_EQ(LocaleFormatSettings("ja_JP").CurrencyDecimals, 0);
  EXPECT_EQ(LocaleFormatSettings("ar_KW").CurrencyDecimals, 3);
  EXPECT_EQ(LocaleFormatSettings("ar_EG").FirstDayOfWeek, 6);
}

TEST(LocaleFormat, ReplacedFirstDayOfWeekHoldsUntilReset) {
  FormatSettings settings = UserFormatSettings();
  settings.FirstDayOfWeek = 3;
  settings.CurrencyString = u"din.";
  SetUserFormatSettings(settings);
  EXPECT_EQ(UserFormatSettings().FirstDayOfWeek, 3);
  EXPECT_EQ(UserFormatSettings().CurrencyString, u"din.");
  ResetUserFormatSettings();
  // The first day now depends on the machine, but it must still be a day number from 0 to 6.
  EXPECT_LE(UserFormatSettings().FirstDayOfWeek, 6);
}

TEST(LocaleFormat, ShortDatesAndLocaleIds) {
  // A single y writes the full year and yy the last two digits, while M and d drop the leading
  // zero that MM and dd keep. Text in quotes is copied as it stands.
  EXPECT_EQ(FormatShortDate(u"M/d/yy", 2023, 3, 5), u"3/5/23");
  EXPECT_EQ(FormatShortDate(u"dd.MM.y", 2023, 3, 5), u"05.03.2023");
  EXPECT_EQ(FormatShortDate(u"y'年'M'月'd'日'", 2023, 3, 5), u"2023\u5E743\u67085\u65E5");
  FormatSettings fs;
  fs.ShortDateFormat = u"yyyy-MM-dd";
  SetUserFormatSettings(fs);
  // The time of day is dropped, not rounded: 45000.99 is late on 15 March and must not become the
  // 16th.
  EXPECT_EQ(DateToStrLocale(45000.99), u"2023-03-15");
  ResetUserFormatSettings();
  EXPECT_GT(UserLocaleId(), 0u);
}

TEST(CaseMapping, SingleCodeUnits) {
  EXPECT_EQ(ToUpperChar(u'a'), u'A');
  EXPECT_EQ(ToUpperChar(u'\u0436'), u'\u0416');
  EXPECT_EQ(ToLowerChar(u'\u0416'), u'\u0436');
  EXPECT_EQ(ToUpperChar(u'\u00DF'), u'\u00DF');  // no one-unit upper case: unchanged
  // Half of a surrogate pair is not a character by itself and comes back unchanged.
  EXPECT_EQ(ToUpperChar(char16_t{0xD83D}), char16_t{0xD83D});
}

TEST(LocaleFormat, DateTimesInAPattern) {
  // 2024-03-05 14:07:30 (45356 is 2024-03-05); the value is wall time, shown unchanged.
  const double value = 45356 + (14 * 3600 + 7 * 60 + 30) / 86400.0;
  EXPECT_EQ(FormatDateTimePattern(value, u"yyyy-MM-dd HH:mm:ss"), u"2024-03-05 14:07:30");
  // The value lies 0.4 ms before 14:07:30 and is rounded to the nearest millisecond; cutting it
  // off would show 14:07:29.999.
  EXPECT_EQ(FormatDateTimePattern(value - 0.4 / 86400000.0, u"HH:mm:ss.SSS"), u"14:07:30.000");
  // Noon is 12, not 0, on the twelve-hour clock of h.
  EXPECT_EQ(FormatDateTimePattern(45356 + 0.5, u"d/M/yy h:mm"), u"5/3/24 12:00");
  // 700000 days before the epoch falls before year 1, and such a value gives empty text.
  EXPECT_EQ(FormatDateTimePattern(-700000, u"yyyy"), u"");
}

TEST(LocaleFormat, OnlyTheUnitedStatesSystemIsNotMetric) {
  EXPECT_FALSE(LocaleUsesMetricSystem("en_US"));
  EXPECT_TRUE(LocaleUsesMetricSystem("de_DE"));
  EXPECT_TRUE(LocaleUsesMetricSystem("en_GB"));
  // The script part between language and country must not be mistaken for the country.
  EXPECT_TRUE(LocaleUsesMetricSystem("sr_Latn_RS"));
  EXPECT_TRUE(LocaleUsesMetricSystem("zz_not_a_locale"));  // unknown counts as metric
}

TEST(Encoding, RoundTripsAndSubstitutesWhatACodePageLacks) {
  // Mixes characters that take one, two and three bytes in UTF-8.
  const core::String text = u"Zdravo \u0161\u0111 \u20AC";
  EXPECT_EQ(Encoding::UTF8().GetString(Encoding::UTF8().GetBytes(text)), text);
  const auto le = Encoding::Unicode().GetBytes(u"A\u0416");
  // The low byte comes first, and no byte order mark is put in front.
  EXPECT_EQ(le, (std::vector<uint8_t>{0x41, 0x00, 0x16, 0x04}));
  EXPECT_EQ(Encoding::BigEndianUnicode().GetString(std::vector<uint8_t>{0x04, 0x16}), u"\u0416");
  const Encoding& cp1252 = Encoding::GetEncoding(1252);
  EXPECT_EQ(cp1252.GetBytes(u"\u20AC\u00E9"), (std::vector<uint8_t>{0x80, 0xE9}));
  EXPECT_EQ(cp1252.GetString(std::vector<uint8_t>{0x80, 0xE9}), u"\u20AC\u00E9");
  EXPECT_EQ(cp1252.GetBytes(u"\u0416").size(), 1u);  // substituted, not dropped
  EXPECT_EQ(Encoding::GetEncoding(437).GetString(std::vector<uint8_t>{0x81}), u"\u00FC");
  // 65001 is the code page number of UTF-8. The addresses are compared because both calls must
  // return the same shared object.
  EXPECT_EQ(&Encoding::GetEncoding(65001), &Encoding::UTF8());
  // An unknown code page number throws instead of falling back to another encoding.
  EXPECT_THROW(Encoding::GetEncoding(999999), core::ArgumentException);
}

TEST(Encoding, SingleAndMultiByteCodePagesDecodeWholeStrings) {
  // Every byte of a single-byte page decodes to one character, as it does on its own;
  // a multi-byte page still pairs its lead and trail bytes.
  std::vector<uint8_t> all(256);
  for (unsigned b = 0; b < 256; ++b) all[b] = static_cast<uint8_t>(b);
  // Windows, DOS and ISO pages are mixed, so the one-byte-one-character rule is checked across
  // several families.
  for (const uint32_t codePage : {1250u, 1251u, 1252u, 866u, 437u, 28595u}) {
    const Encoding& e = Encoding::GetEncoding(codePage);
    const core::String text = e.GetString(all);
    // ASSERT ends the test here on a wrong length, because text[b] below indexes up to 255.
    ASSERT_EQ(text.size(), 256u) << codePage;
    for (const unsigned b : {0u, 0x41u, 0x80u, 0xC0u, 0xFFu})
      EXPECT_EQ(e.GetString(std::vector<uint8_t>{static_cast<uint8_t>(b)}),
                core::String(1, text[b]))
          << codePage << " byte " << b;
  }
  EXPECT_EQ(Encoding::GetEncoding(1251).GetString(std::vector<uint8_t>{0xC0, 0x41}), u"\u0410A");
  // 0x82 leads a pair with 0xA0 and gives one character; 0x41 then stands alone as A.
  EXPECT_EQ(Encoding::GetEncoding(932).GetString(std::vector<uint8_t>{0x82, 0xA0, 0x41}),
            u"\u3042A");
  EXPECT_EQ(Encoding::GetEncoding(1252).GetString(std::vector<uint8_t>{}), u"");
}

// An encoding is shared by every thread: conversions running at once give what each gives
// alone, through the encoding's kept converter or one of their own.
TEST(Encoding, ConversionsOnManyThreadsAtOnce) {
  struct Sample {
    const Encoding* Codec;
    core::String Text;
  };
  const Sample samples[] = {
      {&Encoding::GetEncoding(932), u"\u3042\u3044A\u6F22\u5B57"},  // multi-byte both ways
      {&Encoding::GetEncoding(1252), u"\u20AC\u00E9 plain"},        // encoded through the converter
      {FindEncodingByName(u"ISO-2022-JP"), u"A\u3042B"},            // stateful: shifts in and out
  };
  // Filled before a thread starts and just read afterwards, so the threads need no lock for it.
  std::vector<std::vector<uint8_t>> expected;
  for (const Sample& s : samples) {
    // A name lookup can yield null, which must stop the test before the pointer is used.
    ASSERT_NE(s.Codec, nullptr);
    expected.push_back(s.Codec->GetBytes(s.Text));
    ASSERT_FALSE(expected.back().empty()) << core::U8(s.Text);
  }
  constexpr int kThreads = 8, kRounds = 300;
  // Threads add to this counter and the check runs once after the joins.
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // The start shifts with the thread number: in round 0 the eight threads take samples 0, 1,
        // 2, 0, 1, 2, 0, 1. Each encoding is thus used by at least two threads in the same round
        // number.
        const size_t k = static_cast<size_t>(t + round) % std::size(samples);
        const Encoding& e = *samples[k].Codec;
        const std::vector<uint8_t> bytes = e.GetBytes(samples[k].Text);
        if (bytes != expected[k] || e.GetString(bytes) != samples[k].Text) ++mismatches;
      }
    });
  // The lambdas hold references to locals of this test, so the threads must end before those go
  // out of scope.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(Encoding, TheIsoCodePagesOfTheBarcodeEciTable) {
  // Each page's own letter at its byte.
  struct Case {
    uint32_t CodePage;
    char16_t Letter;
    uint8_t Byte;
  };
  // The letters tell related pages apart: 0xA4 is the euro sign in 28605 but the general currency
  // sign in 28591. 28606 is tried with an upper-case and a lower-case letter.
  for (const Case& c :
       {Case{28591, u'\u00E9', 0xE9}, Case{28600, u'\u0145', 0xD1}, Case{28603, u'\u0160', 0xD0},
        Case{28604, u'\u0174', 0xD0}, Case{28605, u'\u20AC', 0xA4}, Case{28606, u'\u0218', 0xAA},
        Case{28606, u'\u021B', 0xFE}}) {
    const Encoding& e = Encoding::GetEncoding(c.CodePage);
    EXPECT_EQ(e.GetBytes(core::String(1, c.Letter)), std::vector<uint8_t>{c.Byte}) << c.CodePage;
    EXPECT_EQ(e.GetString(std::vector<uint8_t>{c.Byte}), core::String(1, c.Letter)) << c.CodePage;
  }
  // A letter the page lacks becomes one question mark, and the A before it is kept.
  EXPECT_EQ(Encoding::GetEncoding(28606).GetBytes(u"A\u0416"), (std::vector<uint8_t>{0x41, '?'}));
}

}  // namespace
}  // namespace qv::platform::text
