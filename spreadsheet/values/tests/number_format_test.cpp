// Number formats: codes, values and locales to texts, colours and errors; parsing and
// writing codes back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/exception.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/values/decimal_digits.h"
#include "spreadsheet/values/number_format_parser.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_number_format.h"

namespace qv::sheet {
namespace {

using core::Variant;

// Settings of a locale for formatting.
SpreadSheetCustomFormatSettings SettingsOf(
    uint32_t localeId, SpreadSheetDateTimeSystem system = SpreadSheetDateTimeSystem::dts1900) {
  SpreadSheetCustomFormatSettings settings;
  settings.Data = platform::text::LocaleIdFormatSettings(localeId);
  // Data (separators, currency) and Dates (names, patterns) are loaded for the same locale id, so
  // a test that changes the id changes both. Mixing two ids here would make expectations such as
  // "Mittwoch" next to "1.234,50" meaningless.
  settings.Dates = platform::text::LocaleIdDateFormatSettings(localeId);
  // The default is the 1900 system, in which serial 60 is 29 February. The 1904 tests pass the
  // other system explicitly, because the same serial then names another day.
  settings.DateTimeSystem = system;
  return settings;
}

// Begins with a fresh result on each call, so no text, colour or fill of an earlier value can make
// a check pass. Reuse of one result is tested separately in OneResultTakesValueAfterValue.
SpreadSheetNumberFormatResult Format(StringView code, const Variant& value,
                                     const SpreadSheetCustomFormatSettings& settings) {
  SpreadSheetNumberFormatResult result;
  FormatValue(value, code, settings, result);
  return result;
}

// Keeps only the text, so checks of IsError, Color, FillAt or IsText must go through Format
// instead. The default 1033 is en-US; the expected "1,234.50" style and the English month names
// depend on it.
String Text(StringView code, const Variant& value, uint32_t localeId = 1033) {
  return Format(code, value, SettingsOf(localeId)).Text;
}

// One row of a table: a code, a number and the text it must give. Value is a double, so a row
// written as 5 still reaches the formatter as a float; texts, booleans and empty values need
// checks of their own.
struct Case {
  const char16_t* Code;
  double Value;
  const char16_t* Expected;
};

// The number is first cut to 15 significant decimal digits and only then rounded to the places of
// the code. So 0.49999999999999994 becomes 0.500000000000000 and shows as "1" under "0", and 0.1 +
// 0.2 shows no stray 4 at its end.
TEST(NumberFormat, NumericSectionsRoundHalfAwayFromZeroOnTheDecimalDigits) {
  // Scaling happens before rounding. Each trailing comma divides by 1000, so 1234567 under "0.0,,"
  // is 1.234567 and shows "1.2", while 1500 under "#,##0," is 1.5 and shows "2". A percent sign
  // multiplies by 100, so 0.125 is 12.5 and shows "13%"; a second sign is written but does not
  // scale again.
  const Case cases[] = {
      {u"0.00", 0.125, u"0.13"},
      // Rounded from 15 significant digits, not from the binary value's 1.00499999999999989.
      {u"0.00", 1.005, u"1.01"},
      {u"0.00", 2.675, u"2.68"},
      {u"0.00", 34.775, u"34.78"},
      {u"0.00", -1.005, u"-1.01"},
      {u"0", 0.49999999999999994, u"1"},
      {u"0.000000000000000", 0.1 + 0.2, u"0.300000000000000"},
      {u"0", 123456789012345678.0, u"123456789012346000"},
      {u"0.00", -0.0004, u"0.00"},
      {u"0.00", -0.004, u"-0.00"},
      {u"0.00", 0, u"0.00"},
      {u"#.##", 0, u"."},
      {u"#,##0", 1234567, u"1,234,567"},
      {u"#,##0", 0, u"0"},
      {u"#,##0.00", -1234.5, u"-1,234.50"},
      {u"0%", 0.125, u"13%"},
      {u"0%%", 0.125, u"13%%"},
      {u"0.0,,", 1234567, u"1.2"},
      {u"#,##0,", 1500, u"2"},
      {u"0,0", 1234, u"1,234"},
      {u"00-00", 1234, u"12-34"},
      {u"000", 5, u"005"},
      {u"0.0#", 1.5, u"1.5"},
      {u"0.??", 1.5, u"1.5 "},
      {u".00", 12.5, u"12.50"},
      {u"$#,##0.00", 1234567.891, u"$1,234,567.89"},
      {u"0", -5, u"-5"},
      {u"0;-0", -5, u"-5"},
      {u"0;(0)", -5, u"(5)"},
      {u"0;0;\\z\\e\\r\\o", 0, u"zero"},
      {u"0.00;;", -3, u""},
      {u"#,##0.00_);(#,##0.00)", 1234.5, u"1,234.50 "},
      {u"#,##0.00_);(#,##0.00)", -1234.5, u"(1,234.50)"},
      // A fill writes no character: the grid repeats it to fill the cell.
      {u"\"$\"* #,##0", 12, u"$12"},
      {u"*-0", 5, u"5"},
      {u"[$\u20ac-407]#,##0", 1234, u"\u20ac1,234"},
      {u"0", 2.5, u"3"},
      {u"0", -2.5, u"-3"},
  };
  // The code and value are streamed into the message because a failure inside the loop would
  // otherwise not tell which row it came from.
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.Code, Variant(c.Value)), c.Expected) << core::U8(c.Code) << " of " << c.Value;
  // Where the fill goes and with what: after "$", before a negative amount's sign.
  const struct {
    const char16_t* Code;
    double Value;
    // Offset in the text at which the grid inserts the repeated character, or -1 when the code has
    // no fill. For "$12" it is 1, between the symbol and the digits.
    int32_t FillAt;
    char16_t FillChar;
  } fills[] = {{u"\"$\"* #,##0", 12, 1, u' '}, {u"*-0", -5, 1, u'-'}, {u"0", 5, -1, 0}};
  // The fill leaves no trace in Text, so it can only be checked through the result's own fields;
  // this is why these rows call Format and not Text.
  for (const auto& f : fills) {
    const SpreadSheetNumberFormatResult r = Format(f.Code, Variant(f.Value), SettingsOf(1033));
    EXPECT_EQ(r.FillAt, f.FillAt) << core::U8(f.Code);
    EXPECT_EQ(r.FillChar, f.FillChar) << core::U8(f.Code);
  }
  // Digits beyond the 15th are zeros.
  EXPECT_EQ(Text(u"0.00", Variant(1e300)), u"1" + String(300, u'0') + u".00");
}

// The mantissa has to be rounded before the exponent is final. With two decimals 9.999 rounds to
// 10.00, which has two integer digits, so it becomes 1.00 and the exponent goes from 0 to 1. Zero
// has no logarithm and must come out with exponent 0. "E-" writes no plus sign, and 1e123 needs
// more exponent digits than the code has.
TEST(NumberFormat, ScientificSectionsMoveARoundedUpMantissaToTheNextExponent) {
  const Case cases[] = {
      {u"0.00E+00", 12345, u"1.23E+04"},
      {u"0.00E+00", 0.00012, u"1.20E-04"},
      {u"0.00E+00", 1.2e12, u"1.20E+12"},
      {u"0.0E-0", 1234, u"1.2E3"},
      {u"0.00E+00", 0, u"0.00E+00"},
      {u"0.00E+00", -12345, u"-1.23E+04"},
      {u"0.00E+00", 1e123, u"1.00E+123"},
      {u"0.00E+00", 9.999, u"1.00E+01"},  // not 10.00E+00
      {u"0.00E+00", 0.09999, u"1.00E-01"},
      {u"0E0", 12, u"12"},  // "E" without a sign is dropped with the next character
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.Code, Variant(c.Value)), c.Expected) << core::U8(c.Code) << " of " << c.Value;
}

// With "?/?" the denominator is searched for up to 9, so 3.14159 gives 22/7. A fixed denominator
// is kept and not reduced: 0.5 under "?/16" is 8/16, and 0.3 under "# ?/8" is 2.4 eighths, shown
// as 2/8. Parts that have nothing to show leave blanks of the same width, so 3 under "# ?/?" ends
// in four spaces. A percent sign scales first: 0.015 becomes 1.5, then "1 1/2%".
TEST(NumberFormat, FractionsFindTheNearestFractionOrUseTheFixedDenominator) {
  const Case cases[] = {
      {u"# ?/?", 1.5, u"1 1/2"},
      {u"# ?/?", 0.5, u"  1/2"},
      {u"# ?/?", 3, u"3    "},
      {u"# ?/?", -1.25, u"-1 1/4"},
      {u"?/?", 0.3333, u"1/3"},
      {u"?/?", 3.14159, u"22/7"},
      {u"# ?\?/?\?", 3.14159, u"3 14/99"},
      {u"# ?/8", 0.3, u"  2/8"},
      {u"# ?/8", 0.3125, u"  2/8"},  // 2.5 rounds to even
      {u"?/16", 0.5, u"8/16"},
      {u"# ?/?\?", 1.5, u"1 1/2 "},
      {u"#,##0 ?/?", 12345.5, u"12,345 1/2"},
      {u"0 ?/?%", 0.015, u"1 1/2%"},
      {u"?/8", 1e300, u"9223372036854780000/8"},  // the numerator saturates (15 digits shown)
      {u"?/?", std::numeric_limits<double>::infinity(), u"9223372036854780000/1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.Code, Variant(c.Value)), c.Expected) << core::U8(c.Code) << " of " << c.Value;
}

// The step-by-step mediant search the fast walk must agree with.
void NaiveApproximate(double f, int64_t limit, int64_t& den, int64_t& num) {
  // Starts with the nearer of 0/1 and 1/1 as the best fraction, so a fraction between them must
  // beat the whole number to be chosen. f has to lie between 0 and 1, since these two are also the
  // first bounds of the search.
  int64_t bn = f < 1 - f ? 0 : 1, bd = 1;
  double be = f < 1 - f ? f : 1 - f;
  int64_t ln = 0, ld = 1, un = 1, ud = 1;
  // ld + ud is the denominator of the next mediant, so the loop ends before one would need more
  // digits than the placeholders have. For 0.3333 and limit 10 it tries 1/2, 1/3, 1/4 and 2/7,
  // stops at 10, and keeps 1/3.
  while (ld + ud < limit) {
    const int64_t mn = ln + un, md = ld + ud;
    // Compares by multiplying with the denominator instead of dividing. The mediant replaces the
    // bound on its own side of f, with equality going to the lower one, so f stays between the two
    // bounds throughout.
    if (static_cast<double>(mn) <= f * static_cast<double>(md)) {
      ln = mn, ld = md;
    } else {
      un = mn, ud = md;
    }
    const double e = std::fabs(f - static_cast<double>(mn) / static_cast<double>(md));
    // The comparison is strict, so on a tie the fraction found earlier stays, and that one has the
    // smaller denominator. An exact hit sets the error to 0 and nothing later can replace it.
    if (e < be) be = e, bn = mn, bd = md;
  }
  den = bd;
  num = bn;
}

TEST(NumberFormat, FastMediantWalkGivesTheStepByStepFraction) {
  // The fixed seed gives the same engine output in each run, so a disagreement can be reproduced.
  std::mt19937_64 random(16);
  // The range keeps clear of 0 and 1, because the reference search takes only a fractional part
  // and these codes have no separate place for a whole number.
  std::uniform_real_distribution<double> unit(0.0000002, 0.9999998);
  for (const char16_t* code : {u"?/?", u"?\?/?\?", u"??\?/?\??", u"???\?/?\???"}) {
    const size_t digits = StringView(code).find(u'/');
    int64_t limit = 1;
    for (size_t i = 0; i < digits; ++i) limit *= 10;
    // Parsed once and used for all 400 values of the code, so a format that changed while
    // formatting would show up as a wrong later fraction.
    const SpreadSheetNumberFormat format(code);
    for (int i = 0; i < 400; ++i) {
      // The first four values are 0.1, 0.01, 0.001 and 0.0001. They make the step-by-step search
      // move the upper bound many times in a row, the long runs a faster walk has to jump over
      // correctly. With one placeholder 0.1 cannot be 1/10 and must become 1/9.
      const double f = i < 4 ? std::pow(10.0, -(i + 1)) : unit(random);
      int64_t den = 0, num = 0;
      NaiveApproximate(f, limit, den, num);
      // Built without padding, so the blanks before the numerator and after the denominator have
      // to be stripped from our text before the two are compared.
      const String expected = core::IntToStr(num) + u"/" + core::IntToStr(den);
      SpreadSheetNumberFormatResult result;
      format.Format(Variant(f), SpreadSheetCellDataType::cdtFloat, result, SettingsOf(1033));
      // Denominators are left-aligned in their placeholders.
      EXPECT_EQ(core::TrimRight(result.Text).substr(result.Text.find_first_not_of(u' ')), expected)
          << core::U8(code) << " of " << f;
    }
  }
}

// Serial 1 is 1 January 1900 and serial 60 the 29 February that year did not have, so 61 is 1
// March; serial 0 shows as day 0. Bracketed units count elapsed time and do not wrap: 1.5 days are
// 36 hours under "[h]", and almost 60 seconds show as "60" under "[ss]". "bbbb" is 543 years ahead
// of "yyyy", so 2023 becomes 2566.
TEST(NumberFormat, DateAndTimeSectionsCountTheFictitiousLeapDayOf1900) {
  const Case cases[] = {
      {u"d", 0, u"0"},
      {u"dd", 0, u"00"},
      {u"d", 60, u"29"},
      {u"d", 61, u"1"},
      {u"mmm", 60, u"Feb"},
      {u"d mmmm yyyy", 1, u"1 January 1900"},
      {u"yyyy-mm-dd", 45000, u"2023-03-15"},
      {u"dddd", 45000, u"Wednesday"},
      {u"ddd d", 45000, u"Wed 15"},
      {u"mmmmm", 45000, u"M"},
      {u"m/d/yy", 45000, u"3/15/23"},
      {u"h:mm", 0.75, u"18:00"},
      {u"h:mm AM/PM", 0.75, u"6:00 PM"},
      {u"h:mm a/P", 0.25, u"6:00 a"},
      {u"h:mm a/P", 0.75, u"6:00 P"},
      {u"mm:ss", 0.0007, u"01:00"},  // "mm" turns from month to minutes at "ss"
      {u"h:mm", 0.0007, u"0:01"},
      {u"d/mm", 45000, u"15/03"},
      {u"[h]", 1.5, u"36"},
      {u"[mm]", 0.5, u"720"},
      {u"[h]:mm:ss", 1.5, u"36:00:00"},
      {u"h:mm:ss", 0.5000058, u"12:00:01"},                    // 12:00:00.501
      {u"h:mm:ss", 0.5 + 0.5 / 86400000 * 1000, u"12:00:00"},  // 12:00:00.500
      {u"h:mm:ss.000", 0.5000058, u"12:00:00.501"},
      {u"[ss]", 59.9999999999 / 86400, u"60"},
      {u"yyyy", -1, u"#"},
      {u"yyyy", 2958466, u"#"},
      {u"[$-409]mmm-yy", 45000, u"Mar-23"},
      {u"bbbb", 45000, u"2566"},
      {u"e", 45000, u"2023"},
  };
  // The two rows around half a second pin the rounding when no fraction is shown: 12:00:00.501
  // goes up to :01, while exactly .500 stays at :00. The same .501 appears in full under ".000".
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.Code, Variant(c.Value)), c.Expected) << core::U8(c.Code) << " of " << c.Value;
  // A serial outside the calendar gives the text "#" and also sets IsError, so a caller can tell
  // it from a format that simply writes that character.
  EXPECT_TRUE(Format(u"yyyy", Variant(-1.0), SettingsOf(1033)).IsError);
  EXPECT_FALSE(Format(u"yyyy", Variant(1.0), SettingsOf(1033)).IsError);
}

// Serial 0 is 1 January 1904 here. A negative serial shows the date of its absolute value with a
// minus in front, so -1 gives "-2 Jan 1904" where the 1900 system gives "#". 1904 is a real leap
// year: January and February take serials 0 to 59, and 60 is 1 March.
TEST(NumberFormat, The1904SystemStartsIn1904AndShowsNegativeDates) {
  const auto settings = SettingsOf(1033, SpreadSheetDateTimeSystem::dts1904);
  EXPECT_EQ(Format(u"d mmm yyyy", Variant(0.0), settings).Text, u"1 Jan 1904");
  EXPECT_EQ(Format(u"d mmm yyyy", Variant(-1.0), settings).Text, u"-2 Jan 1904");
  EXPECT_EQ(Format(u"d", Variant(60.0), settings).Text, u"1");
}

TEST(NumberFormat, SectionsAreChosenBySignAndType) {
  const auto s = SettingsOf(1033);
  // With only three sections a text has none of its own and passes through unchanged; the literals
  // of the zero section are not applied to it. The next check adds the fourth section, which does
  // wrap the text.
  EXPECT_EQ(Format(u"0;0;\\z\\e\\r\\o", Variant(u"abc"), s).Text, u"abc");
  EXPECT_EQ(Format(u"0;0;0;\"t:\"@", Variant(u"abc"), s).Text, u"t:abc");
  EXPECT_EQ(Format(u"@", Variant(true), s).Text, u"TRUE");
  // A leading apostrophe marks a value as text and is not part of what is shown.
  EXPECT_EQ(Format(u"0.00", Variant(u"'text"), s).Text, u"text");
  EXPECT_EQ(Format(u"0.00", Variant(), s).Text, u"");
  EXPECT_EQ(Format(u"0.00", Variant(true), s).Text, u"TRUE");
  EXPECT_EQ(Format(u"General", Variant(123.456), s).Text, u"123.456");
  EXPECT_EQ(Format(u"General\" kg\"", Variant(5.0), s).Text, u"5 kg");
  // IsText has three states: "@" sets true, a digit section sets false, and General leaves the
  // default, so that the value itself can decide.
  EXPECT_EQ(Format(u"General\" kg\"", Variant(5.0), s).IsText, DefaultBoolean::bDefault);
  EXPECT_EQ(Format(u"@", Variant(5.0), s).IsText, DefaultBoolean::bTrue);
  EXPECT_EQ(Format(u"0", Variant(5.0), s).IsText, DefaultBoolean::bFalse);
}

// A section with a condition takes what meets it. An unconditioned second section after it serves
// negatives if a third follows, as "[<-5]" with three sections shows: -30 takes the first, -5 the
// second, 5 the third. The minus is written or left to the section depending on which one is
// chosen: -150000 under "[>=100000]0.000;0.00" falls to the second and shows "150000.00", while
// -30 in the "[<-5]" section shows "-a30".
TEST(NumberFormat, ConditionsChooseSectionsAndTheSectionDecidesTheSign) {
  // As LibreOffice shows them (its CSV of an openpyxl workbook), except where noted.
  const Case cases[] = {
      {u"[>=100000]0.000;0.00", 150000, u"150000.000"},
      {u"[>=100000]0.000;0.00", 5, u"5.00"},
      {u"[>=100000]0.000;0.00", -150000, u"150000.00"},  // the second section's own sign
      {u"[Red][<=-25]General;[Blue][>=25]General;0.0", -30, u"-30"},
      {u"[Red][<=-25]General;[Blue][>=25]General;0.0", 30, u"30"},
      {u"[Red][<=-25]General;[Blue][>=25]General;0.0", -5, u"5.0"},
      {u"[Red][<=-25]General;[Blue][>=25]General;0.0", 0, u"0.0"},
      {u"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 2500000, u"2.5M"},
      {u"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 1500, u"1.5K"},
      {u"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 5, u"5"},
      {u"[<0]\"neg \"0;\"pos \"0", -5, u"neg 5"},
      {u"[<0]\"neg \"0;\"pos \"0", 0, u"pos 0"},
      {u"[<=0]\"a\"0;\"b\"0", -5, u"a5"},
      {u"[<0]0;0;\"z\"", -5, u"-5"},
      {u"[<0]0;0;\"z\"", 5, u"z"},
      {u"[<=-1]0.0;0", -5, u"-5.0"},
      {u"[<=-1]0.0;0", -0.5, u"1"},
      {u"[>100]0;[<-100]0.0;0.00", -150000, u"150000.0"},
      {u"[>100]0;[<-100]0.0;0.00", -5, u"5.00"},
      {u"[<1]0.00;[<10]0.0;0", -5, u"-5.00"},
      {u"[<1]0.00;[<10]0.0;0", 5, u"5.0"},
      {u"[<1]0.00;[<10]0.0;0", 30, u"30"},
      {u"[=0]\"zero\";0", 0, u"zero"},
      {u"[=0]\"zero\";0", -5, u"5"},
      {u"[>0]\"p\"0;[<0]\"n\"0;\"z\"0", -5, u"n5"},
      {u"[>0]\"p\"0;[<0]\"n\"0;\"z\"0", 0, u"z0"},
      {u"[<-5]\"a\"0;\"b\"0;\"c\"0", -30, u"-a30"},
      {u"[<-5]\"a\"0;\"b\"0;\"c\"0", -5, u"b5"},
      {u"[<-5]\"a\"0;\"b\"0;\"c\"0", 5, u"c5"},
      {u"[<-5]\"a\"0;[>5]\"b\"0;\"c\"0;@", -5, u"c5"},
      {u"[<-5]\"a\"0;[>5]\"b\"0;\"c\"0;@", 30, u"b30"},
      {u"[<5]\"a\"0", -5, u"-a5"},
      {u"[<>5]\"a\"0", 4, u"a4"},
      {u"[ >= 1e3 ]\"big\";0", 1000, u"big"},
      // No section holds the number: its General text, sign and all (LibreOffice drops
      // the sign).
      {u"[<5]\"a\"0", 5, u"5"},
      {u"[>5]0;[<-5]0", 0.5, u"0.5"},
      {u"[>5]0;[<-5]0", -0.5, u"-0.5"},
      // An unreadable comparison is no condition.
      {u"[>x]0;0", -5, u"5"},
      {u"[>x]0;0", 5, u"5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.Code, Variant(c.Value)), c.Expected) << core::U8(c.Code) << " of " << c.Value;
  const auto s = SettingsOf(1033);
  // A text skips the numeric conditions altogether and goes to the fourth section.
  EXPECT_EQ(Format(u"[<-5]\\a0;[>5]\\b0;\\c0;\"t:\"@", Variant(u"x"), s).Text, u"t:x");
  // Colours keep red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. The checks also
  // prove that the chosen section gives its colour together with its text.
  EXPECT_EQ(Format(u"[Red][<=-25]General;[Blue][>=25]General", Variant(-30.0), s).Color, 0x0000FFu);
  EXPECT_EQ(Format(u"[Red][<=-25]General;[Blue][>=25]General", Variant(30.0), s).Color, 0xFF0000u);
  // The condition is written back.
  EXPECT_EQ(SpreadSheetNumberFormat(u"[>=100000]0.000;0.00").GetFormatCode(1033),
            u"[>=100000]0.000;0.00");
}

TEST(NumberFormat, PaddingIsForNumbersAndFractionsOfASecondCarry) {
  const auto s = SettingsOf(1033);
  // "_)" reserves the width of a parenthesis to align numbers, and in the text result it is one
  // space. Texts and booleans shown through a numeric or General section get neither this space
  // nor the literals.
  EXPECT_EQ(Format(u"General_)", Variant(u"txt"), s).Text, u"txt");
  EXPECT_EQ(Format(u"General_)", Variant(5.0), s).Text, u"5 ");
  EXPECT_EQ(Format(u"General\" kg\"", Variant(true), s).Text, u"TRUE");
  EXPECT_EQ(Format(u"0.0_)", Variant(u"txt"), s).Text, u"txt");
  // Rounding to the shown fraction must be done before the time is split into units, or the
  // seconds could read 60. 45000.99999995 is about 4 ms before midnight, rounds to 24:00:00.00 and
  // so moves the date to the 16th as well; 45000.999999942 is about 5.01 ms before it and stays at
  // 23:59:59.99 on the 15th.
  const Case cases[] = {
      {u"hh:mm:ss.00", 0.99999999, u"00:00:00.00"},  // 23:59:59.99914 rounds up
      {u"yyyy-mm-dd hh:mm:ss.00", 45000.99999995, u"2023-03-16 00:00:00.00"},
      {u"yyyy-mm-dd hh:mm:ss.00", 45000.999999942, u"2023-03-15 23:59:59.99"},
      {u"hh:mm:ss.00", 0.5 + 0.994 / 86400, u"12:00:00.99"},
      {u"hh:mm:ss.0", 0.5 + 0.95 / 86400, u"12:00:01.0"},
      {u"hh:mm:ss.0", 0.5 + 0.94 / 86400, u"12:00:00.9"},
      {u"mm:ss.0", 0.99999999, u"00:00.0"},
      {u"h:mm:ss.000", 0.5 + 0.9996 / 86400, u"12:00:01.000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.Code, Variant(c.Value)), c.Expected) << core::U8(c.Code) << " of " << c.Value;
}

// "e" counts years within the era, starting with 1, so 2023 is year 5 of the era that began in
// 2019. Eras change within a calendar year: serial 32515 is S64 and the next day, still in 1989,
// is H1. One "g" gives the Latin letter, two the first character of the name and three the full
// name.
TEST(NumberFormat, JapaneseErasAndTheirYears) {
  // As LibreOffice shows them, from the first day of each era.
  const Case cases[] = {
      {u"[$-411]ggge\"\u5E74\"m\"\u6708\"d\"\u65E5\"", 45000,
       u"\u4EE4\u548C5\u5E743\u670815\u65E5"},
      {u"[$-411]ge.m.d", 45000, u"R5.3.15"},
      {u"[$-411]ge.m.d", 32516, u"H1.1.8"},   // 1989-01-08
      {u"[$-411]ge.m.d", 32515, u"S64.1.7"},  // 1989-01-07
      {u"[$-411]ge.m.d", 43586, u"R1.5.1"},   // 2019-05-01
      {u"[$-411]ge.m.d", 9856, u"S1.12.25"},  // 1926-12-25
      {u"[$-411]ge.m.d", 4595, u"T1.7.30"},   // 1912-07-30
      {u"[$-411]ge.m.d", 1, u"M33.1.1"},      // 1900-01-01, not a day earlier
      {u"[$-411]gge", 45000, u"\u4EE45"},
      {u"[$-411]ee", 45000, u"05"},
      {u"[$-411]yyyy e", 32515, u"1989 64"},
      {u"ggg", 45000, u"\u4EE4\u548C"},
      {u"yyyy e", 45000, u"2023 2023"},  // no era, no Japanese locale: the year
  };
  // The expected texts hold for a 1033 locale in the settings; the Japanese reading comes from the
  // "[$-411]" prefix or from the "g" letters in the code itself.
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.Code, Variant(c.Value)), c.Expected) << core::U8(c.Code) << " of " << c.Value;
  // The code is written back with its letters.
  EXPECT_EQ(Text(SpreadSheetNumberFormat(u"[$-411]ge.m.d").GetFormatCode(1033), Variant(45000.0)),
            u"R5.3.15");
}

TEST(NumberFormat, ColoursComeFromNamesAndThePalette) {
  const auto s = SettingsOf(1033);
  EXPECT_EQ(Format(u"[Red]0", Variant(1.0), s).Color, 0x0000FFu);
  EXPECT_EQ(Format(u"0;[Blue]-0", Variant(-1.0), s).Color, 0xFF0000u);
  EXPECT_EQ(Format(u"0;[Blue]-0", Variant(1.0), s).Color, clDefault);
  // The numbers of "[ColorN]" start at 1 and the palette array at 0, hence index 11 for Color12. A
  // number past the palette, such as 57 in the next check, gives the default colour and no error.
  EXPECT_EQ(Format(u"[Color12]0", Variant(1.0), s).Color, DefaultPalette()[11]);
  EXPECT_EQ(Format(u"[Color57]0", Variant(1.0), s).Color, clDefault);
  // A colour after the digits counts for the whole section and adds nothing to the text.
  EXPECT_EQ(Format(u"0.00[Red]", Variant(1.5), s).Text, u"1.50");
  EXPECT_EQ(Format(u"0.00[Red]", Variant(1.5), s).Color, 0x0000FFu);
}

TEST(NumberFormat, GeneralTextOfNumbers) {
  const auto s = SettingsOf(1033);
  // The rows sit on both sides of the switch to scientific notation. 5e-9 fits eleven characters
  // as 0.000000005, but 5.1e-9 would take twelve and becomes 5.1E-09. Likewise 12345678901 has
  // eleven digits and stays whole, while twelve digits become 1.23457E+11.
  const std::pair<double, const char16_t*> cases[] = {{123.456, u"123.456"},
                                                      {1e12, u"1E+12"},
                                                      {5e-9, u"0.000000005"},
                                                      {5.1e-9, u"5.1E-09"},
                                                      {0, u"0"},
                                                      {-2.5, u"-2.5"},
                                                      {1.0 / 3, u"0.333333333"},
                                                      {12345678901, u"12345678901"},
                                                      {123456789012, u"1.23457E+11"},
                                                      {0.1 + 0.2, u"0.3"},
                                                      {-1e-11, u"-1E-11"}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(FloatToGeneralText(s, value), expected) << value;
    // The "x" in front proves that the appending form adds to the string and does not replace it.
    // Both forms must give the same text for a value.
    String appended = u"x";
    AppendFloatGeneralText(appended, s, value);
    EXPECT_EQ(appended, u"x" + String(expected)) << value;
  }
  EXPECT_EQ(FloatToGeneralText(SettingsOf(1031), 1.5), u"1,5");
}

TEST(NumberFormat, GeneralTextOfWholeNumbersIsTheFixedTextOfTenDigits) {
  // Whole numbers take a way of their own: the text of ten significant digits all the same.
  const auto s = SettingsOf(1031);
  // Values at the edges of digit counts, where a separate way for whole numbers is likeliest to go
  // wrong, with a few fractions that must not be taken for whole ones, such as 9999999999.5.
  std::vector<double> values = {1,           9,         10,  99,           100,  4096,
                                65535,       999999999, 1e9, 9999999999,   1e10, 1e10 + 1,
                                99999999999, 0.5,       1.5, 9999999999.5, 0.25};
  // The random whole numbers go up to 20 billion, so they include ten-digit numbers as well as
  // eleven-digit ones. The seed is fixed to make failures repeatable.
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) values.push_back(double(random() % 20000000000ull));
  for (int digits = 1; digits <= 11; ++digits) values.push_back(std::pow(10.0, digits) - 1);
  for (double v : values)
    for (double value : {v, -v}) {
      // Beyond this size General turns to scientific notation, which the fixed-text reference
      // below does not produce, so the two could not be compared.
      if (std::fabs(value) > 1e11) continue;  // scientific
      String appended = u"x";
      AppendFloatGeneralText(appended, s, value);
      EXPECT_EQ(appended, u"x" + FormatFloatFixedSignificant(value, 10, u',')) << value;
    }
}

TEST(NumberFormat, OneResultTakesValueAfterValue) {
  // A result used again holds only the last value's text and marks, whatever came before.
  const auto s = SettingsOf(1033);
  // One object is passed to every Format call of this test, and the order matters: each later
  // format leaves unset something an earlier one had set.
  SpreadSheetNumberFormatResult result;
  // Sets a colour, a fill and a long text at once, so the General format after it has all three to
  // clear: text "2.5", the default colour and FillAt back to -1.
  const SpreadSheetNumberFormat red(u"[Red]* 0.00");
  red.Format(Variant(12345.5), SpreadSheetCellDataType::cdtFloat, result, s);
  EXPECT_EQ(result.Text, u"12345.50");
  EXPECT_EQ(result.Color, 0x0000FFu);
  EXPECT_GE(result.FillAt, 0);
  const SpreadSheetNumberFormat general(u"General");
  general.Format(Variant(2.5), SpreadSheetCellDataType::cdtFloat, result, s);
  EXPECT_EQ(result.Text, u"2.5");
  EXPECT_EQ(result.Color, clDefault);
  EXPECT_EQ(result.FillAt, -1);
  const SpreadSheetNumberFormat text(u"@");
  // The long text is followed by the one-character "1", which would show leftover characters if
  // the buffer were reused without being cut. IsText must also fall back from true to the default.
  text.Format(Variant(String(u"long enough to leave a buffer")), SpreadSheetCellDataType::cdtString,
              result, s);
  EXPECT_EQ(result.IsText, DefaultBoolean::bTrue);
  general.Format(Variant(1.0), SpreadSheetCellDataType::cdtFloat, result, s);
  EXPECT_EQ(result.Text, u"1");
  EXPECT_EQ(result.IsText, DefaultBoolean::bDefault);
}

TEST(NumberFormat, LocalesGiveSeparatorsNamesAndTheirOwnLetters) {
  EXPECT_EQ(Text(u"#,##0.00", Variant(1234.5), 1031), u"1.234,50");
  EXPECT_EQ(Text(u"dddd d mmmm", Variant(45000.0), 1031), u"Mittwoch 15 M\u00e4rz");
  EXPECT_EQ(Text(u"m/d/yyyy", Variant(45000.0), 1031), u"3.15.2023");  // "/" is the separator
  // The number in the brackets is hexadecimal: 407 is 1031, German. It overrides the names of the
  // settings, which are English here.
  EXPECT_EQ(Text(u"[$-407]dddd", Variant(45000.0), 1033), u"Mittwoch");
  // Codes read in German letters.
  const SpreadSheetNumberFormat german(u"TT.MM.JJJJ", 1031, -1);
  SpreadSheetNumberFormatResult result;
  // The locale given to the constructor decides how the letters TT, MM and JJJJ are read, while
  // the settings given here decide the separators and names of the output. The two are independent
  // arguments.
  german.Format(Variant(45000.0), SpreadSheetCellDataType::cdtFloat, result, SettingsOf(1031));
  EXPECT_EQ(result.Text, u"15.03.2023");
}

TEST(NumberFormat, MalformedCodesShowGeneralAndNothingRaises) {
  const auto s = SettingsOf(1033);
  for (const char16_t* code :
       {u"0@", u"@;0", u"0;0;0;0;0", u"?/123456", u"\"unclosed", u"0.0.0/", u"[", u"\\", u"0E",
        u"E+", u"yyyy@", u"h:mm:ss.0000", u"[h]:mm AM/PM", u"Generalg", u"b1yy"}) {
    // Construction must succeed for a code that cannot be parsed; such a format then shows values
    // as General. Some codes in this list do parse, so the loop checks only that no error is
    // flagged, not the text.
    const SpreadSheetNumberFormat format(code);
    SpreadSheetNumberFormatResult result;
    format.Format(Variant(1.5), SpreadSheetCellDataType::cdtFloat, result, s);
    EXPECT_FALSE(result.IsError) << core::U8(code);
  }
  // The parser reports a rejected code with a null pointer, not an exception, so a direct caller
  // has to test for it. SpreadSheetNumberFormat turns that null into General, as the check of "0@"
  // showing "1.5" proves.
  EXPECT_EQ(NumberFormatParser::Parse(u"0@", -1), nullptr);
  EXPECT_EQ(NumberFormatParser::Parse(u"@;0", -1), nullptr);
  EXPECT_EQ(NumberFormatParser::Parse(u"0;0;0;0;0", -1), nullptr);
  EXPECT_EQ(NumberFormatParser::Parse(u"?/123456", -1), nullptr);
  EXPECT_EQ(NumberFormatParser::Parse(u"\"unclosed", -1), nullptr);
  EXPECT_EQ(Format(u"0@", Variant(1.5), s).Text, u"1.5");
  // The limit is inclusive: a code of exactly kMaxCodeLength characters still parses and one more
  // is refused.
  EXPECT_EQ(NumberFormatParser::Parse(String(NumberFormatParser::kMaxCodeLength + 1, u'0'), -1),
            nullptr);
  EXPECT_NE(NumberFormatParser::Parse(String(NumberFormatParser::kMaxCodeLength, u'0'), -1),
            nullptr);
  // An unclosed quote drops its section, the sections before it stand.
  EXPECT_EQ(Format(u"0.0;\"x", Variant(1.25), s).Text, u"1.3");
  // Random codes never crash, hang or raise.
  std::mt19937 random(7);
  // Made of the characters that have a meaning in codes, so that short random strings often form
  // half-finished quotes, brackets, fractions and dates.
  const char16_t alphabet[] = u"0#?.,;%E+-/\\\"*_@[]$hmsdyabgeGeneral:Red";
  for (int i = 0; i < 3000; ++i) {
    String code;
    const int length = static_cast<int>(random() % 14);
    // std::size counts the terminating zero of the literal, so one is taken off to keep it out of
    // the codes. Lengths run from 0 to 13, which includes the empty code.
    for (int k = 0; k < length; ++k) code.push_back(alphabet[random() % (std::size(alphabet) - 1)]);
    const SpreadSheetNumberFormat format(code);
    SpreadSheetNumberFormatResult result;
    // Zero, a negative number, a date with a time, and a number far beyond the last date. No text
    // is checked; an exception escaping from here would fail the test.
    for (const double v : {0.0, -1.5, 45000.25, 1e20})
      format.Format(Variant(v), SpreadSheetCellDataType::cdtFloat, result, s);
    format.Format(Variant(u"t"), SpreadSheetCellDataType::cdtString, result, s);
    (void)format.GetFormatCode(1033);
  }
}

TEST(NumberFormat, ParsedSections) {
  auto grouping = NumberFormatParser::Parse(u"#,##0", -1);
  // A plain pointer into the object that grouping owns, so grouping must stay alive while it is
  // used. The cast yields null if the parser chose another class, and the ASSERT stops the test
  // before that null is used.
  const auto* numeric = dynamic_cast<const SimpleNumericNumberFormat*>(grouping.get());
  ASSERT_NE(numeric, nullptr);
  EXPECT_TRUE(numeric->Grouping());
  // Counts the digit placeholders "#", "#", "#" and "0"; the grouping comma is not one of them.
  EXPECT_EQ(numeric->IntegerCount(), 4);
  auto scaled = NumberFormatParser::Parse(u"0.0,,", -1);
  // The factor is the number of trailing commas, each worth a division by 1000, and not the
  // divisor itself. Casting to a reference makes a wrong class throw instead of giving null.
  EXPECT_EQ(dynamic_cast<const SimpleNumericNumberFormat&>(*scaled).DisplayFactor(), 2);
  auto three = NumberFormatParser::Parse(u"0.00;;", -1);
  // Empty sections count: "0.00;;" has three parts, of which the last two show nothing.
  EXPECT_EQ(dynamic_cast<const ConditionalNumberFormat&>(*three).Parts().Count(), 3u);
  auto four = NumberFormatParser::Parse(u"0;0;0;@", -1);
  EXPECT_EQ(dynamic_cast<const ConditionalNumberFormat&>(*four).Parts().Count(), 4u);
  EXPECT_NE(dynamic_cast<DateTimeSystemLongDateNumberFormat*>(
                NumberFormatParser::Parse(u"[$-F800]dddd", -1).get()),
            nullptr);
  // The built-in id 14 wins over the code: "0.00" given with it is still the system short date.
  EXPECT_NE(dynamic_cast<DateTimeSystemShortDateNumberFormat*>(
                NumberFormatParser::Parse(u"0.00", 14).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<ExplicitNumericFractionNumberFormat*>(
                NumberFormatParser::Parse(u"# ?/8", -1).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<GeneralNumberFormat*>(NumberFormatParser::Parse(u"", -1).get()), nullptr);
  // IsTime means time alone; a day in the code, as in the next check, makes it false.
  EXPECT_TRUE(SpreadSheetNumberFormat(u"h:mm:ss").IsTime());
  EXPECT_FALSE(SpreadSheetNumberFormat(u"d h:mm").IsTime());
  EXPECT_TRUE(SpreadSheetNumberFormat(u"@").IsText());
}

TEST(NumberFormat, CodesAreWrittenBackInALocale) {
  // Rows of code, locale to write in, and expected code. The codes are parsed in the default
  // letters and written in those of the locale, 127 being the invariant one. Writing normalises:
  // "0,0" comes back as "#,#00" with its grouping spelled out, and "0@", which does not parse,
  // comes back as General.
  const std::tuple<const char16_t*, uint32_t, const char16_t*> cases[] = {
      {u"yyyy", 1031, u"jjjj"},
      {u"General", 1031, u"Standard"},
      {u"General", 1029, u"V\u0161eobecn\u00fd"},
      {u"General", 1032,
       u"\u0393\u03b5\u03bd\u03b9\u03ba\u03cc\u03c2 \u03c4\u03cd\u03c0\u03bf\u03c2"},
      {u"0@", 1033, u"General"},
      {u"#,##0.00;[Red]-#,##0.00", 127, u"#,##0.00;[Red]-#,##0.00"},
      {u"#,##0.00", 1031, u"#.##0,00"},
      {u"0,0", 127, u"#,#00"},
      {u"0.0,,", 127, u"0.0,,"},
      {u"0.00E+00", 127, u"0.00E+00"},
      {u"# ?/8", 127, u"# ?/8"},
      {u"# ?\?/?\?", 127, u"# ?\?/?\?"},
      {u"[h]:mm:ss", 127, u"[h]:mm:ss"},
      {u"h:mm AM/PM", 127, u"h:mm AM/PM"},
      {u"dd/mm/yyyy", 1036, u"jj/mm/aaaa"},
      {u"[Color12]0", 127, u"[Color12]0"},
      {u"[Cyan]0", 127, u"[Cyan]0"},
      {u"\\d0", 127, u"\\d0"},
      {u"\"kg\"0", 127, u"\"kg\"0"},
      {u"[$\u20ac-407]#,##0", 127, u"[$\u20ac-407]#,##0"},
      {u"0.000", 1031, u"0,000"},
  };
  for (const auto& [code, locale, expected] : cases)
    EXPECT_EQ(SpreadSheetNumberFormat(code).GetFormatCode(locale), expected)
        << core::U8(code) << " in " << locale;
  // A designator no character writes, and a colour without a name, raise the Parts' texts.
  NumberFormatCodeBuilder builder(127);
  // A try block instead of EXPECT_THROW, because the message has to be compared as well. FAIL
  // covers the case of no exception and leaves the test at once.
  try {
    builder.AppendDesignator(NumberFormatDesignator::nfdDay | NumberFormatDesignator::nfdAt);
    FAIL();
  } catch (const core::ArgumentException& e) {
    // The designators are bit flags, and the message gives the combined value as a decimal number.
    EXPECT_EQ(e.Message(), u"No one character is associated with 68 designator");
  }
  try {
    (void)NumberFormatElementColor(0x123456, -1).BuildConditionText();
    FAIL();
  } catch (const core::ArgumentException& e) {
    // The colour is printed in decimal: 0x123456 is 1193046.
    EXPECT_EQ(e.Message(), u"Unsupported color (1193046)");
  }
}

TEST(NumberFormat, DesignatorsOfLocales) {
  using D = NumberFormatDesignator;
  const NumberFormatLocalizer english(127);
  // One letter may stand for several things, so the lookup returns a set of flags and the context
  // decides: "mm" means months until a neighbouring "ss" or "h" turns it into minutes.
  EXPECT_EQ(english.DesignatorOf(u'm'), D::nfdMinute | D::nfdMonth);
  EXPECT_EQ(english.DesignatorOf(u'E'), english.DesignatorOf(u'e'));
  EXPECT_EQ(english.DesignatorOf(u'g'), D::nfdEra | D::nfdGeneral);
  const NumberFormatLocalizer french(1036);
  EXPECT_EQ(french.DesignatorOf(u'a'), D::nfdYear | D::nfdAmPm);
  EXPECT_EQ(french.DesignatorOf(u'o'), D::nfdDayOfWeek);
  char16_t c = 0;
  // The lookup the other way returns false when no character fits and hands the character over
  // through c, so the result is asserted before c is read.
  ASSERT_TRUE(french.CharOf(D::nfdYear, c));
  EXPECT_EQ(c, u'a');
  // French groups with a (no-break) space, which the map knows as a plain space.
  EXPECT_TRUE(HasDesignator(french.DesignatorOf(u' '), D::nfdThousandsSeparator));
  const NumberFormatLocalizer german(1031);
  // "s" is both the seconds and the first letter of "Standard", the German word for General, so a
  // German code needs both flags on it.
  EXPECT_TRUE(HasDesignator(german.DesignatorOf(u's'), D::nfdGeneral));
  EXPECT_TRUE(HasDesignator(german.DesignatorOf(u's'), D::nfdSecond));
}

TEST(NumberFormat, FormulaTypedValuesUseTheVariantsOwnType) {
  const SpreadSheetNumberFormat format(u"0.0");
  SpreadSheetNumberFormatResult result;
  // The type says formula, which tells nothing about the result, so the format goes by the double
  // inside the variant: 2.25 shows as "2.3".
  format.Format(Variant(2.25), SpreadSheetCellDataType::cdtFormula, result, SettingsOf(1033));
  EXPECT_EQ(result.Text, u"2.3");
  // A formula type reaching a section is an internal error, shown as IsError.
  NumberFormatResult raw;
  // Parsed() reaches the section directly and so skips the step that replaces the formula type by
  // the variant's own. The section itself must refuse it.
  EXPECT_THROW(
      SpreadSheetNumberFormat(u"General")
          .Parsed()
          .Format(Variant(1.0), SpreadSheetCellDataType::cdtFormula, raw, SettingsOf(1033)),
      SpreadSheetNumberFormatError);
  // Raised a second time because EXPECT_THROW checks the type of the exception but gives no access
  // to its message.
  try {
    SpreadSheetNumberFormat(u"General")
        .Parsed()
        .Format(Variant(1.0), SpreadSheetCellDataType::cdtFormula, raw, SettingsOf(1033));
  } catch (const SpreadSheetNumberFormatError& e) {
    EXPECT_EQ(e.Message(), u"Internal error: \"cannot format variant\"");
  }
}

TEST(NumberFormatHelpers, CurrencyOrdersSplitterAndConverters) {
  using H = SpreadSheetCurrencyFormatHelper;
  // The last argument is a layout number as in the Windows currency settings: 8 puts the minus
  // first and the symbol last after a space, 0 uses parentheses, and 3 for positive amounts puts
  // the symbol after a space. With true the symbol comes out in quotes, with false it stays bare.
  EXPECT_EQ(H::GetNegativeFormat(u"\u20ac", u"#,##0.00", true, 8), u"-#,##0.00 \"\u20ac\"");
  // The fill stays between the symbol and the opening parenthesis, so that the symbol sits at the
  // left edge of the cell and the parentheses close round the amount.
  EXPECT_EQ(H::GetNegativeFormat(u"$", u"* #,##0", true, 0), u"\"$\"* (#,##0)");
  EXPECT_EQ(H::GetPositiveFormat(u"$", u"0", false, 3), u"0 $");
  platform::text::FormatSettings us = platform::text::LocaleIdFormatSettings(1033);
  // Set by hand so that the expected parentheses do not depend on the negative layout the locale
  // brings.
  us.NegCurrFormat = 0;
  EXPECT_EQ(H::GetFormat(us, u"#,##0.00"), u"\"$\"#,##0.00;[Red](\"$\"#,##0.00)");
  platform::text::FormatSettings de = platform::text::LocaleIdFormatSettings(1031);
  EXPECT_EQ(H::GenerateCurrencyFormat(de, u"%s;%s;%s", true, u"-", u"#,##0"),
            u"#,##0 _\u20ac;-#,##0 _\u20ac;- _\u20ac");

  std::vector<String> sections;
  // An escaped semicolon belongs to its section, and so does a quoted one in the second call
  // below. Empty sections at the end are kept, since a section is chosen by its position.
  SpreadSheetNumberFormatSplitter::Split(u"a\\;b;c", sections);
  EXPECT_EQ(sections, (std::vector<String>{u"a\\;b", u"c"}));
  sections.clear();
  SpreadSheetNumberFormatSplitter::Split(u"\"x;y\";;", sections);
  EXPECT_EQ(sections, (std::vector<String>{u"\"x;y\"", u"", u""}));

  using C = SpreadSheetDisplayFormatConverter;
  EXPECT_EQ(C::ConvertDateTimeDisplayFormat(u"dd/mm/yyyy", 0), u"dd/mm/yyyy");
  // In these display formats minutes are "nn" and milliseconds "zzz"; cell codes write them "mm"
  // and "000".
  EXPECT_EQ(C::ConvertDateTimeDisplayFormat(u"hh:nn:ss.zzz", 0), u"hh:mm:ss.000");
  EXPECT_EQ(C::ConvertDateTimeDisplayFormat(u"tt", 0), u"h:mm:ss");
  EXPECT_EQ(C::ConvertDateTimeDisplayFormat(u"h:nn ampm", 0), u"h:mm AM/PM");
  EXPECT_EQ(C::ConvertFloatValueDisplayFormat(u"#,##0.00"), u"#,##0.00");
  // The percent sign is escaped because a bare one in a cell code would multiply the value by 100,
  // whereas here it must remain a plain character.
  EXPECT_EQ(C::ConvertFloatValueDisplayFormat(u"0.0%"), u"0.0\\%");
  EXPECT_EQ(C::ConvertFloatValueDisplayFormat(u"0 'kg'"), u"0 \"kg\"");
}

// Codes Excel shows otherwise than a first reading of them gives, as Excel shows them
// (LibreOffice differs on some: the engineering exponents of codes without "#", the
// 11-character General of small numbers).
TEST(NumberFormat, CodesShowWhatExcelShows) {
  const struct {
    const char16_t* Code;
    int32_t Id;  // a built-in format's number, -1 for none
    Variant Value;
    const char16_t* Expected;
    // Only the rows that expect an error name this field; the others rely on the default false,
    // and the loop checks it for every row.
    bool IsError = false;
  } cases[] = {
      // The built-in date-time format: the short date and hours and minutes.
      {u"m/d/yy h:mm", 22, Variant(41689.0), u"2/19/2014 0:00"},
      {u"m/d/yy h:mm", 22, Variant(41689.75), u"2/19/2014 18:00"},
      {u"m/d/yy", 14, Variant(41689.75), u"2/19/2014"},
      {u"h:mm AM/PM", 18, Variant(0.75), u"6:00 PM"},
      {u"mm:ss.0", 47, Variant(0.00070023), u"01:00.5"},
      // A section of "@" is the text section wherever it stands: the section before it
      // serves every number, negative ones with their sign.
      {u"m/d;@", -1, Variant(-1.2), u"#", true},
      {u"m/d;@", -1, Variant(45000.0), u"3/15"},
      {u"m/d;@", -1, Variant(u"text"), u"text"},
      {u"0.0;@", -1, Variant(-1.2), u"-1.2"},
      {u"0.0;\\[@\\]", -1, Variant(u"a"), u"[a]"},
      {u"0.0;(0.0);@", -1, Variant(-1.2), u"(1.2)"},
      {u"0.0;(0.0);@", -1, Variant(0.0), u"0.0"},
      {u"0.0;(0.0);@", -1, Variant(u"a"), u"a"},
      {u"0;0;0;@", -1, Variant(0.0), u"0"},
      // Engineering notation: the exponent is a multiple of the integer places.
      {u"##0.0E+0", -1, Variant(12345.6789), u"12.3E+3"},
      {u"##0.0E+0", -1, Variant(123456.789), u"123.5E+3"},
      {u"##0.0E+0", -1, Variant(1234567.0), u"1.2E+6"},
      {u"##0.0E+0", -1, Variant(0.00012), u"120.0E-6"},
      {u"##0.0E+0", -1, Variant(999.96), u"1.0E+3"},
      {u"##0.0E+0", -1, Variant(-12345.6789), u"-12.3E+3"},
      {u"##0.0E+0", -1, Variant(0.0), u"0.0E+0"},
      {u"##0.0E+0", 48, Variant(12.0), u"12.0E+0"},
      {u"#0.00E+00", -1, Variant(12345.0), u"1.23E+04"},
      // Elapsed hours with fractions of a second: the rounding carries from the smallest
      // unit shown.
      {u"[h]:mm:ss.000", -1, Variant(4018.99999998843), u"96455:59:59.999"},
      {u"[h]:mm:ss.00", -1, Variant(4018.99999998843), u"96456:00:00.00"},
      {u"[h]:mm:ss", -1, Variant(4018.99999998843), u"96456:00:00"},
      {u"[h]:mm", -1, Variant(1.0 / 24 * 3), u"3:00"},
      {u"[mm]:ss.0", -1, Variant(0.0416666666666666), u"60:00.0"},
      {u"[ss].000", -1, Variant(1.5 / 86400), u"01.500"},
      // General fits eleven characters besides the sign.
      {u"General", -1, Variant(-6.2115512e-06), u"-6.21155E-06"},
      {u"General", -1, Variant(3.33333333e-05), u"3.33333E-05"},
      {u"General", -1, Variant(0.000333333333), u"0.000333333"},
      {u"General", -1, Variant(0.000012), u"0.000012"},
      {u"General", -1, Variant(0.0000999999999999), u"0.0001"},
      {u"General", -1, Variant(0.000001), u"0.000001"},
      // General in the text section keeps its literals; elsewhere they are for numbers.
      {u"0;-0;0;[Yellow]General\\ ", -1, Variant(u"foo"), u"foo "},
      {u"0;-0;0;\"<\"General\">\"", -1, Variant(u"foo"), u"<foo>"},
      {u"General_)", -1, Variant(u"foo"), u"foo"},
  };
  for (const auto& c : cases) {
    SpreadSheetNumberFormatResult result;
    const SpreadSheetNumberFormat format(c.Code, c.Id);
    // The type is taken from each row's variant, so numbers and texts can share the table. In the
    // engineering rows 12345.6789 with three integer places gets exponent 3 and shows "12.3E+3";
    // 999.96 rounds to 1000.0 and moves on to "1.0E+3". The elapsed time of 4018.99999998843 days
    // is about 1 ms short of 96456 hours, so it stays at .999 with three decimals and carries into
    // the hours with two.
    format.Format(c.Value, DataTypeOfVariant(c.Value), result, SettingsOf(1033));
    EXPECT_EQ(result.Text, c.Expected) << core::U8(c.Code) << " (" << c.Id << ")";
    EXPECT_EQ(result.IsError, c.IsError) << core::U8(c.Code);
  }
  // The colour of a fourth section applies to texts too. Only a difference from the default is
  // checked, not the shade.
  EXPECT_NE(Format(u"0;-0;0;[Yellow]General\\ ", Variant(u"foo"), SettingsOf(1033)).Color,
            clDefault);
}

TEST(NumberFormat, SystemFormatsFollowTheSettingsPatterns) {
  // Id 14 takes its layout from the short date pattern of the settings passed to Format, not from
  // the code, so this one object must give a different order and separator for each locale.
  const SpreadSheetNumberFormat shortDate(u"m/d/yyyy", 14);
  SpreadSheetNumberFormatResult result;
  shortDate.Format(Variant::FromDate(45000), SpreadSheetCellDataType::cdtDateTime, result,
                   SettingsOf(1033));
  EXPECT_EQ(result.Text, u"3/15/2023");
  shortDate.Format(Variant::FromDate(45000), SpreadSheetCellDataType::cdtDateTime, result,
                   SettingsOf(1031));
  EXPECT_EQ(result.Text, u"15.03.2023");
  // Id 22 is the same short date followed by hours and minutes; the 0.75 of the serial is 18:00.
  const SpreadSheetNumberFormat full(u"m/d/yyyy h:mm", 22);
  full.Format(Variant::FromDate(45000.75), SpreadSheetCellDataType::cdtDateTime, result,
              SettingsOf(1031));
  EXPECT_EQ(result.Text, u"15.03.2023 18:00");
  // The pattern's literals are escaped where the locale's letters and separators would
  // claim them.
  EXPECT_EQ(shortDate.GetFormatCode(1031), u"tt\\.mm\\.jjjj");
}

}  // namespace
}  // namespace qv::sheet
