// Number converters (their tables are the oracle), English words, suffixes, dollar text,
// single characters and the display format formatter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/exception.h"
#include "wordprocessor/model/numbering/descriptive_number_converters.h"
#include "wordprocessor/model/numbering/display_format.h"
#include "wordprocessor/model/numbering/number_converters.h"

namespace qv::wp {
namespace {

using F = RichTextNumberingFormat;

// Each call builds its own converter for language 1033. The temporary dies at the end of the
// statement, so the text has to come back by value.
String Convert(F format, int64_t value) {
  return OrdinalBasedNumberConverter::CreateConverter(format, 1033)->ConvertNumber(value);
}

// One row of the table test. The value is 64 bits wide so that rows can reach both ends of
// int64_t, and the text points at a literal, so a row owns nothing.
struct ConversionCase {
  F format;
  int64_t value;
  const char16_t* text;
};

TEST(NumberConvertersTest, TablesGiveTheirTexts) {
  // Letters repeat instead of counting in base 26: 27 is the first letter again with (27 - 1) / 26
  // + 1 = 2 copies, so "AA", and 28 is "BB", not "AB". Roman rows join thousands, hundreds, tens
  // and ones, so 1994 is M, CM, XC, IV. The Russian table has 29 letters, which is why 30 is the
  // first value to double. A value a letter or Roman table cannot show gives the empty text, while
  // decimal formats take negatives: -3 is below 10 and gets the leading zero, "0-3".
  const ConversionCase cases[] = {
      {F::UpperLetter, 0, u""},
      {F::UpperLetter, 1, u"A"},
      {F::UpperLetter, 26, u"Z"},
      {F::UpperLetter, 27, u"AA"},
      {F::UpperLetter, 28, u"BB"},
      {F::UpperLetter, 53, u"AAA"},
      {F::UpperLetter, 781, u""},
      {F::UpperLetter, -5, u""},
      {F::LowerLetter, 27, u"aa"},
      {F::LowerLetter, 52, u"zz"},
      {F::UpperRoman, 1, u"I"},
      {F::UpperRoman, 4, u"IV"},
      {F::UpperRoman, 9, u"IX"},
      {F::UpperRoman, 14, u"XIV"},
      {F::UpperRoman, 40, u"XL"},
      {F::UpperRoman, 90, u"XC"},
      {F::UpperRoman, 400, u"CD"},
      {F::UpperRoman, 1994, u"MCMXCIV"},
      {F::UpperRoman, 3999, u"MMMCMXCIX"},
      {F::UpperRoman, 4000, u"MMMM"},
      {F::UpperRoman, 5000, u"MMMMM"},
      {F::UpperRoman, 0, u""},
      {F::UpperRoman, -1, u""},
      // A hostile start value: beyond the bound, the empty text instead of a huge one.
      {F::UpperRoman, kMaxRomanValue + 1, u""},
      {F::UpperRoman, std::numeric_limits<int64_t>::max(), u""},
      {F::LowerRoman, 1994, u"mcmxciv"},
      {F::DecimalZero, 0, u"00"},
      {F::DecimalZero, 7, u"07"},
      {F::DecimalZero, 10, u"10"},
      {F::DecimalZero, -3, u"0-3"},
      {F::NumberInDash, 5, u"- 5 -"},
      {F::DecimalEnclosedParentheses, 5, u"(5)"},
      {F::Bullet, 0, u"\x2022"},
      {F::Bullet, -7, u"\x2022"},
      {F::Decimal, std::numeric_limits<int64_t>::min(), u"-9223372036854775808"},
      {F::RussianUpper, 1, u"\x0410"},
      {F::RussianUpper, 10, u"\x041A"},
      {F::RussianUpper, 29, u"\x042F"},
      {F::RussianUpper, 30, u"\x0410\x0410"},
      {F::RussianLower, 10, u"\x043A"},
  };
  // All rows share one assertion, so the message names the format and value of the row that
  // failed.
  for (const ConversionCase& c : cases)
    EXPECT_EQ(Convert(c.format, c.value), c.text)
        << "format " << int(c.format) << ", value " << c.value;
  // 780 is the last value the letter formats show, since 781 gives the empty text in the table
  // above. 780 = 30 * 26, hence the last letter 30 times.
  EXPECT_EQ(Convert(F::UpperLetter, 780), String(30, u'Z'));
  // The same value falls differently in 29 letters: 779 / 29 is 26 with 25 left over, so the
  // letter at index 25 is written 26 + 1 = 27 times.
  EXPECT_EQ(Convert(F::RussianUpper, 780), String(27, u'\x042B'));
  // The Roman bound is inclusive. Thousands have no shorter sign than M, so the length of the text
  // grows with the value, and the bound is what limits it to 100 characters here.
  EXPECT_EQ(Convert(F::UpperRoman, kMaxRomanValue), String(100, u'M'));
}

TEST(NumberConvertersTest, FactoryFallsBackToDecimal) {
  // These formats get the decimal converter in each of the three languages. The word formats are
  // among them even for 1033, so the descriptive converters tested below have to be created
  // directly and not through this factory.
  for (F format :
       {F::Chicago, F::Hex, F::None, F::ArabicAbjad, F::CardinalText, F::OrdinalText, F::Ordinal})
    for (int32_t language : {1033, 1049, 0})
      EXPECT_EQ(
          OrdinalBasedNumberConverter::CreateConverter(format, language)->GetNumberingFormat(),
          F::Decimal);
  // A format the factory does know keeps its own converter, so the loop above does not pass merely
  // because everything comes out decimal.
  EXPECT_EQ(OrdinalBasedNumberConverter::CreateConverter(F::UpperRoman, 1033)->GetNumberingFormat(),
            F::UpperRoman);
  // The list of supported formats is wider than what the factory builds: Ordinal and Chicago are
  // in it, though both gave a decimal converter above. The size is asserted before formats[5] is
  // read.
  const auto formats = OrdinalBasedNumberConverter::GetSupportNumberingFormat();
  ASSERT_EQ(formats.size(), 14u);
  EXPECT_EQ(formats.front(), F::Decimal);
  EXPECT_EQ(formats[5], F::Ordinal);
  EXPECT_EQ(formats.back(), F::Chicago);
}

TEST(DescriptiveConvertersTest, CardinalAndOrdinalWords) {
  DescriptiveCardinalEnglishNumberConverter cardinal;
  DescriptiveOrdinalEnglishNumberConverter ordinal;
  // The number is read in groups of three digits: 1234567 is 1 million, 234 thousand, 567. A group
  // of zeros is skipped, so 2000010 has no "thousand". Only the first word has a capital, a hyphen
  // joins tens and ones only, and "Zero" appears only when the whole value is zero. Negative
  // values give the empty text.
  const std::pair<int64_t, const char16_t*> cardinals[] = {
      {0, u"Zero"},
      {10, u"Ten"},
      {19, u"Nineteen"},
      {20, u"Twenty"},
      {21, u"Twenty-one"},
      {40, u"Forty"},
      {99, u"Ninety-nine"},
      {100, u"One hundred"},
      {105, u"One hundred five"},
      {110, u"One hundred ten"},
      {1005, u"One thousand five"},
      {1234567, u"One million two hundred thirty-four thousand five hundred sixty-seven"},
      {2000010, u"Two million ten"},
      {std::numeric_limits<int64_t>::max(),
       u"Nine quintillion two hundred twenty-three quadrillion three hundred seventy-two "
       u"trillion thirty-six billion eight hundred fifty-four million seven hundred "
       u"seventy-five thousand eight hundred seven"},
      {-1, u""},
  };
  for (const auto& [value, text] : cardinals)
    EXPECT_EQ(cardinal.ConvertNumber(value), text) << value;
  // Only the last word turns into an ordinal, whether it is a unit (21, "Twenty-first"), a ten
  // (20, "Twentieth") or a scale word (2000, "Two thousandth").
  const std::pair<int64_t, const char16_t*> ordinals[] = {
      {0, u"Zeroth"},
      {12, u"Twelfth"},
      {20, u"Twentieth"},
      {21, u"Twenty-first"},
      {100, u"One hundredth"},
      {101, u"One hundred first"},
      {2000, u"Two thousandth"},
      {1000000, u"One millionth"},
      {-3, u""},
  };
  for (const auto& [value, text] : ordinals) EXPECT_EQ(ordinal.ConvertNumber(value), text) << value;
}

TEST(DescriptiveConvertersTest, OrdinalSuffixes) {
  OrdinalEnglishNumberConverter converter;
  // The last two digits decide before the last one: 111 ends in 11 and takes "th", while 121 ends
  // in 21 and takes "st". Negative values take "th" whatever their last digit.
  const std::pair<int64_t, const char16_t*> cases[] = {
      {1, u"1st"},     {2, u"2nd"},     {3, u"3rd"},     {4, u"4th"},     {11, u"11th"},
      {12, u"12th"},   {13, u"13th"},   {21, u"21st"},   {22, u"22nd"},   {23, u"23rd"},
      {100, u"100th"}, {101, u"101st"}, {111, u"111th"}, {112, u"112th"}, {121, u"121st"},
      {-1, u"-1th"},   {-22, u"-22th"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(converter.ConvertNumber(value), text) << value;
}

// The English dollar text of the field engine, as a test stand-in.
class EnglishDollarText : public NumberToDollarTextConverter {
 public:
  // Stands between the words and the hundredths, as in "Seven and 00/100"; the spaces around it
  // are not part of it.
  String GetConjunction() const override { return u"and"; }
  // Supplies the words for the whole part, and the caller owns the converter. That converter gives
  // an empty text for negative values, so the base class has to convert the amount without its
  // sign and put the minus in front.
  std::unique_ptr<OrdinalBasedNumberConverter> CreateNumberConverter() const override {
    return std::make_unique<DescriptiveCardinalEnglishNumberConverter>();
  }
};

TEST(DescriptiveConvertersTest, DollarText) {
  EnglishDollarText converter;
  // The limit applies to the whole part: 2147483647.5 still converts because 2147483647 fits in 32
  // bits, and 2147483648.0 is the first amount refused. The minus is dropped when nothing is left
  // of the amount, as with -0.001.
  const std::pair<double, const char16_t*> cases[] = {
      {123.45, u"One hundred twenty-three and 45/100"},
      {7, u"Seven and 00/100"},
      {1.999, u"One and 00/100"},
      {0.05, u"Zero and 5/100"},
      {0, u"Zero and 00/100"},
      {2147483647.5,
       u"Two billion one hundred forty-seven million four hundred eighty-three "
       u"thousand six hundred forty-seven and 50/100"},
      // The sign is kept instead of losing the amount.
      {-123.45, u"-One hundred twenty-three and 45/100"},
      {-0.001, u"Zero and 00/100"},
      // Outside the 32-bit range, NaN and infinities: nothing to convert.
      {2147483648.0, u""},
      {-1e300, u""},
      {std::numeric_limits<double>::quiet_NaN(), u""},
      {std::numeric_limits<double>::infinity(), u""},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(converter.Convert(value), text) << value;
}

class LetterTable : public NumberToSingleCharConverter {
 public:
  // The span only views the member array, so it must not be used after the table is gone.
  std::span<const char16_t> GetAlphanumericChars() const override { return chars_; }

 private:
  const char16_t chars_[3] = {u'a', u'b', u'c'};
};

TEST(DescriptiveConvertersTest, SingleCharacters) {
  LetterTable table;
  // Starts filled, so that the first refused call shows that a failure clears the output instead
  // of leaving the old text.
  String text = u"stale";
  // Zero, a negative value and the first value past the three characters.
  for (int32_t k : {0, -1, 4}) {
    EXPECT_FALSE(table.TryConvert(k, text));
    EXPECT_TRUE(text.empty());
  }
  // Values count from one: 1 reads chars_[0] and 3 reads chars_[2].
  EXPECT_TRUE(table.TryConvert(1, text));
  EXPECT_EQ(text, u"a");
  EXPECT_TRUE(table.TryConvert(3, text));
  EXPECT_EQ(text, u"c");
}

TEST(DisplayFormatTest, PlaceholdersWidthsAndErrors) {
  const String args[] = {u"1", u"2", u"3"};
  // A placeholder without an index takes the argument after the last one used: "%1:s%s" reads
  // arguments 1 and 2 and gives "23". A width pads on the left, or on the right after a minus, and
  // a precision of 0 keeps no characters.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"%0:s.", u"1."},
      {u"%0:s.%1:s.%2:s.", u"1.2.3."},
      {u"%1:s-%0:s", u"2-1"},
      {u"%s/%s", u"1/2"},
      {u"%1:s%s", u"23"},
      {u"100%%", u"100%"},
      {u"%3s|", u"  1|"},
      {u"%-3s|", u"1  |"},
      {u"%0:-2s|", u"1 |"},
      {u"%.0s|", u"|"},
      {u"no placeholder", u"no placeholder"},
  };
  for (const auto& [pattern, text] : cases)
    EXPECT_EQ(FormatDisplayString(pattern, args, 3), text) << core::U8(pattern);
  // A width from a file is bounded.
  EXPECT_EQ(FormatDisplayString(u"%999999999999s", args, 3).size(),
            static_cast<size_t>(kMaxDisplayFormatWidth));
  // In turn: a type other than s, an index equal to the argument count, a pattern that ends right
  // after the percent sign or after the index, another unknown type, and a fourth placeholder for
  // three arguments.
  for (const char16_t* bad : {u"%d", u"%3:s", u"abc%", u"%0:", u"%x", u"%s%s%s%s"})
    EXPECT_THROW(FormatDisplayString(bad, args, 3), core::Exception) << core::U8(bad);
}

}  // namespace
}  // namespace qv::wp
