// The \# picture: sections, placeholders, grouping, signs, quoted text, rounding of
// halves toward zero, custom separators, large values in fixed digits, the picture
// errors, and the same pictures in German.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/fields/numeric_field_formatter.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// Runs number pictures through NumericFieldFormatter and compares the exact text, spaces included.
// The tables pair a picture with a value, and the loops make a new formatter for each row, so no
// row depends on the one before. The separators come from a shared culture that the fixture sets
// before each test, unless a test overrides them on its own formatter or changes the locale
// itself. Later tests cover values beyond double's exact digits, custom separators, malformed
// pictures and a switch to German.
struct Case {
  const char16_t* picture;
  double value;
  const char16_t* expected;
};

class NumericFieldFormatterTest : public ::testing::Test {
 protected:
  // The shared culture follows the user's locale through the regional-change hook.
  void SetUp() override { platform::text::SetUserLocaleId(1033); }
  // The locale id outlives the formatters, so without this a test outside the fixture could start
  // with the id set here.
  void TearDown() override { platform::text::SetUserLocaleId(0); }
};

TEST_F(NumericFieldFormatterTest, PicturesInUsEnglish) {
  // An unfilled # leaves a space, and the sign goes before that padding: -5 in ### is "-  5". An x
  // drops the digits to its left, so 12345 in x## is 345, whereas 00 lets 123 through whole. A
  // second section receives the value without its sign, so -7 in 0;(0) is (7). For zero, a + in
  // the picture becomes a space. The percent sign is plain text and does not scale the value.
  const Case cases[] = {
      {u"#,##0.00", 1234.5, u"1,234.50"},
      {u"#,##0", 1234567, u"1,234,567"},
      {u"0,000", 5, u"0005"},
      {u"###", 5, u"  5"},
      {u"###", -5, u"-  5"},
      {u"0.00", 0.5, u"0.50"},
      {u"0.00", -0.5, u"-0.50"},
      {u"#.00", 0.5, u" .50"},
      {u"#.##", 1, u"1."},
      {u"0", 2.5, u"2"},
      {u"0", -2.5, u"-2"},
      {u"0", 2.51, u"3"},
      {u"0", 2.5000001, u"3"},
      {u"0.0", 0.25, u"0.2"},
      {u"x##", 12345, u"345"},
      {u"x##", -12345, u"-345"},
      {u"x###", -12, u"-  12"},
      {u".00", -0.5, u"-.50"},
      {u"$.00", -0.5, u"$-.50"},
      {u"$.00", 0.5, u"$.50"},
      {u"#x", 123, u"123"},
      {u"00", 123, u"123"},
      {u"0;(0)", -7, u"(7)"},
      {u"+0;-0", 5, u"+5"},
      {u"+0;-0", -5, u"-5"},
      {u"+0;-0", 0, u" 0"},
      {u"0;-0;'zero'", 0, u"zero"},
      {u"0%", 50, u"50%"},
      {u"$#,##0.00", 1234.567, u"$1,234.57"},
      {u"0 'units'", 7, u"7 units"},
      {u"0'", 7, u"7"},
      {u"\\\"0\\\"", 7, u"\"7\""},
      {u"0.000000", 0.000015, u"0.000015"},
      {u";0", 5, u""},
  };
  for (const Case& c : cases) {
    NumericFieldFormatter formatter;
    EXPECT_EQ(formatter.Format(c.picture, true, c.value), c.expected)
        << core::U8(c.picture) << " " << c.value;
  }
}

TEST_F(NumericFieldFormatterTest, LargeIntegerPartsFillThePictureInFixedDigits) {
  // Fifteen significant digits are kept and the rest are filled with zeros: 1234567890123456789
  // rounds to 123456789012346 followed by 0000.
  const Case cases[] = {
      {u"0", 1234567890123456789.0, u"1234567890123460000"},
      {u"#,##0", 1e20, u"100,000,000,000,000,000,000"},
      {u"0.00", 12345678901234567.0, u"12345678901234600.00"},
      {u"x##", 1e18, u"000"},
  };
  for (const Case& c : cases) {
    NumericFieldFormatter formatter;
    EXPECT_EQ(formatter.Format(c.picture, true, c.value), c.expected) << core::U8(c.picture);
  }
}

TEST_F(NumericFieldFormatterTest, DefaultTextSwitchWithoutPictureAndLongPictures) {
  NumericFieldFormatter formatter;
  // With false there is no picture and the value gets its default text, which may use an exponent.
  // With true an empty picture is obeyed and shows nothing.
  EXPECT_EQ(formatter.Format(u"", false, 1.0 / 3), u"0.333333333333333");
  EXPECT_EQ(formatter.Format(u"", false, 1e20), u"1E20");
  EXPECT_EQ(formatter.Format(u"", true, 5), u"");
  // Only the first 64 characters count: the "0" at position 65 is ignored.
  const core::String picture = u"0" + core::String(63, u'a') + u"0000";
  EXPECT_EQ(formatter.Format(picture, true, 7), u"7" + core::String(63, u'a'));
}

TEST_F(NumericFieldFormatterTest, CustomSeparators) {
  NumericFieldFormatter decimal;
  // Only the output changes; the picture still marks its fraction with a dot.
  decimal.CustomSeparators().SetFieldResultDecimalSeparator(u",");
  EXPECT_EQ(decimal.Format(u"0.00", true, 1.5), u"1,50");

  NumericFieldFormatter group;
  group.CustomSeparators().SetFieldResultGroupSeparator(u"'");
  EXPECT_EQ(group.Format(u"#,##0", true, 1234567), u"1'234'567");

  // The mask decimal separator is where the fraction digits are split off.
  NumericFieldFormatter mask;
  mask.CustomSeparators().SetMaskDecimalSeparator(u";");
  EXPECT_EQ(mask.Format(u"0.00", true, 2.25), u"2.25");
}

TEST_F(NumericFieldFormatterTest, PictureErrors) {
  struct ErrorCase {
    const char16_t* picture;
    const char16_t* message;
  };
  // A bare double quote is refused, while the same character behind a backslash is literal text,
  // as in the US English table.
  const ErrorCase cases[] = {
      {u"\"0\"", u"Syntax Error, \"."},
      {u"0 \"x", u"Syntax Error, \"."},
      {u"0 'abc", u"Error: pattern string contains unmatched quotes."},
  };
  for (const ErrorCase& c : cases) {
    NumericFieldFormatter formatter;
    try {
      formatter.Format(c.picture, true, 7);
      // Without this, a picture that formats without throwing would pass unnoticed.
      ADD_FAILURE() << core::U8(c.picture);
    } catch (const core::ArgumentException& e) {
      EXPECT_EQ(e.Message(), c.message) << core::U8(c.picture);
    }
    // The formatter is usable again after an error.
    EXPECT_EQ(formatter.Format(u"0", true, 7), u"7");
  }
  // Building the format info from an empty picture throws, although Format accepts one and returns
  // empty text.
  EXPECT_THROW(NumberFieldFormatInfo(u"", CultureInfo(1033)),
               RichTextException);
}

TEST_F(NumericFieldFormatterTest, TheSharedCultureFollowsTheRegionalChangeHook) {
  platform::text::SetUserLocaleId(1031);
  // The pictures keep the comma for grouping and the dot for decimals; only the separators in the
  // result turn German.
  const Case cases[] = {
      {u"#,##0.00", 1234.5, u"1.234,50"},
      {u"0.00", -0.5, u"-0,50"},
      {u"#,##0", 1e20, u"100.000.000.000.000.000.000"},
  };
  for (const Case& c : cases) {
    NumericFieldFormatter formatter;
    EXPECT_EQ(formatter.Format(c.picture, true, c.value), c.expected) << core::U8(c.picture);
  }
  NumericFieldFormatter formatter;
  EXPECT_EQ(formatter.Format(u"", false, 2.5), u"2,5");
  platform::text::SetUserLocaleId(1033);
  EXPECT_EQ(NumericFieldFormatter().Format(u"#,##0.00", true, 1234.5), u"1,234.50");
}

}  // namespace
}  // namespace qv::wp
