// Format directives, number pictures and edit masks with fixed settings.
#include <gtest/gtest.h>

#include "platform/text/format_text.h"

namespace qv::platform::text {
namespace {

// Expected strings use these values, so they do not depend on the machine's locale. CurrencyFormat
// 0 sets the symbol directly before the amount, and NegCurrFormat 0 wraps a negative in
// parentheses: -3.0 under %m gives ($3.00).
FormatSettings FormatTextSettings() {
  FormatSettings fs;
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = u',';
  fs.CurrencyString = u"$";
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 0;
  fs.CurrencyDecimals = 2;
  return fs;
}

TEST(FormatText, Directives) {
  using core::Variant;
  const FormatSettings fs = FormatTextSettings();
  struct Case {
    const char16_t* Format;
    std::vector<Variant> Args;
    const char16_t* Text;
  };
  // A precision on %d pads with zeros, but on %s it cuts. %x writes upper-case digits like %X, -1
  // under %u reads as 32 unsigned bits, and Null counts as 0. For %*d the first argument, 4, is
  // the width and 7 the value.
  const Case cases[] = {
      {u"%d|%5d|%-5d|%.3d",
       {Variant(7), Variant(-42), Variant(3), Variant(5)},
       u"7|  -42|3    |005"},
      {u"%x %X %u", {Variant(255), Variant(4096), Variant(-1)}, u"FF 1000 4294967295"},
      {u"%s|%.2s|%6s", {Variant(u"abc"), Variant(u"abc"), Variant(u"ab")}, u"abc|ab|    ab"},
      {u"%f %.1f %n",
       {Variant(3.14159), Variant(2.25), Variant(1234567.891)},
       u"3.14 2.3 1,234,567.89"},
      {u"%e", {Variant(1234.5)}, u"1.23450000000000E+003"},
      {u"%g %g", {Variant(0.5), Variant(1e20)}, u"0.5 1E20"},
      {u"%m %m", {Variant(12.5), Variant(-3.0)}, u"$12.50 ($3.00)"},
      {u"%1:s %0:s %%", {Variant(u"a"), Variant(u"b")}, u"b a %"},
      {u"%*d", {Variant(4), Variant(7)}, u"   7"},
      {u"%d", {Variant::Null()}, u"0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatVariants(c.Format, c.Args, fs), c.Text) << core::U8(c.Format);
  // A fractional value under %d and a directive with no argument left both throw.
  EXPECT_THROW(FormatVariants(u"%d", {Variant(1.5)}, fs), FormatError);
  EXPECT_THROW(FormatVariants(u"%s %s", {Variant(u"a")}, fs), FormatError);
}

TEST(FormatText, NumberPicturesAndMasks) {
  const FormatSettings fs = FormatTextSettings();
  struct Case {
    const char16_t* Picture;
    double Value;
    const char16_t* Text;
  };
  // Sections apply to positive, negative and zero values in turn. -2 takes the second, which
  // brings its own parentheses and gets no minus sign, while -3.6 under a single section keeps its
  // sign. Halves round away from zero: 9.5 gives 10.
  const Case cases[] = {
      {u"0.00", 3.14159, u"3.14"},
      {u"#,##0.00", 1234567.5, u"1,234,567.50"},
      {u"#.##", 0.5, u".5"},
      {u"000", 7, u"007"},
      {u"0.0;(0.0);'zero'", -2, u"(2.0)"},
      {u"0.0;(0.0);'zero'", 0, u"zero"},
      {u"0.00E+00", 12345, u"1.23E+04"},
      {u"'Total: '0", 42, u"Total: 42"},
      {u"0", -3.6, u"-4"},
      {u"0.0", 0.05, u"0.1"},
      {u"0", 9.5, u"10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(c.Picture, c.Value, fs), c.Text) << core::U8(c.Picture);
  // A mask's second field tells whether the text already holds the literals: with 0 the hyphen is
  // inserted, with 1 it is matched. The third field fills places left without input, so "ab1" ends
  // in *.
  EXPECT_EQ(FormatMaskText(u"000-0000;0;_", u"5551234"), u"555-1234");
  EXPECT_EQ(FormatMaskText(u"000-0000;1;_", u"555-1234"), u"555-1234");
  EXPECT_EQ(FormatMaskText(u">LL-00;0;*", u"ab1"), u"AB-1*");
}

}  // namespace
}  // namespace qv::platform::text
