// The list number converters and their factory.
#include "wordprocessor/model/numbering/number_converters.h"

#include <array>

namespace qv::wp {

namespace number_converters {

using F = RichTextNumberingFormat;

// The position gives the number: index 0 is value 1. The length of the table decides where letters
// start to repeat, so with 26 letters the value 27 gives AA. The array has static storage, so the
// spans returned by GetAlphabet stay valid.
constexpr std::array<char16_t, 26> kUpperLatin = {
    u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M',
    u'N', u'O', u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z'};
constexpr std::array<char16_t, 26> kLowerLatin = {
    u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm',
    u'n', u'o', u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z'};
// Some code points between U+0410 and U+042F are skipped, so a letter cannot be computed as an
// offset from the first one. With 29 entries, doubling starts at 30. The lower-case table must
// keep the same order, or one value would give different letters in the two cases.
constexpr std::array<char16_t, 29> kUpperRussian = {
    u'\x0410', u'\x0411', u'\x0412', u'\x0413', u'\x0414', u'\x0415', u'\x0416', u'\x0417',
    u'\x0418', u'\x041A', u'\x041B', u'\x041C', u'\x041D', u'\x041E', u'\x041F', u'\x0420',
    u'\x0421', u'\x0422', u'\x0423', u'\x0424', u'\x0425', u'\x0426', u'\x0427', u'\x0428',
    u'\x0429', u'\x042B', u'\x042D', u'\x042E', u'\x042F'};
constexpr std::array<char16_t, 29> kLowerRussian = {
    u'\x0430', u'\x0431', u'\x0432', u'\x0433', u'\x0434', u'\x0435', u'\x0436', u'\x0437',
    u'\x0438', u'\x043A', u'\x043B', u'\x043C', u'\x043D', u'\x043E', u'\x043F', u'\x0440',
    u'\x0441', u'\x0442', u'\x0443', u'\x0444', u'\x0445', u'\x0446', u'\x0447', u'\x0448',
    u'\x0449', u'\x044B', u'\x044D', u'\x044E', u'\x044F'};
// Ascending, because the conversion walks it from the last index down. The subtractive values 4,
// 9, 40 and so on have entries of their own, which is how 4 becomes IV and not IIII. The 1 at
// index 0 guarantees that every positive remainder finds an entry.
constexpr std::array<int32_t, 13> kArabics = {1, 4, 5, 9, 10, 40, 50, 90, 100, 400, 500, 900, 1000};
constexpr std::array<const char16_t*, 13> kUpperRomans = {
    u"I", u"IV", u"V", u"IX", u"X", u"XL", u"L", u"XC", u"C", u"CD", u"D", u"CM", u"M"};
constexpr std::array<const char16_t*, 13> kLowerRomans = {
    u"i", u"iv", u"v", u"ix", u"x", u"xl", u"l", u"xc", u"c", u"cd", u"d", u"cm", u"m"};
// Bullet is left out here although CreateConverter accepts it. Chicago is listed but has no case
// in CreateConverter, so it gets the decimal converter.
constexpr std::array<F, 14> kSupportedFormats = {
    F::Decimal,      F::UpperRoman,   F::LowerRoman,   F::UpperLetter,
    F::LowerLetter,  F::Ordinal,      F::CardinalText, F::OrdinalText,
    F::DecimalZero,  F::RussianUpper, F::RussianLower, F::DecimalEnclosedParentheses,
    F::NumberInDash, F::Chicago};

}  // namespace number_converters

// Both bounds are inclusive and virtual: a derived class narrows its range by overriding them, and
// its ConvertNumberCore may then rely on that range. A letter converter, for example, gives the
// empty text for 0 and for 781.
String OrdinalBasedNumberConverter::ConvertNumber(int64_t value) const {
  if (value < MinValue() || value > MaxValue()) return {};
  return ConvertNumberCore(value);
}

// The result is never null and belongs to the caller. Its GetNumberingFormat may differ from the
// format asked for: CardinalText yields a converter that reports Decimal. The language is passed
// on for the three text and ordinal formats only.
std::unique_ptr<OrdinalBasedNumberConverter> OrdinalBasedNumberConverter::CreateConverter(
    RichTextNumberingFormat format, int32_t languageId) {
  using F = RichTextNumberingFormat;
  switch (format) {
    case F::Bullet:
      return std::make_unique<BulletNumberConverter>();
    case F::CardinalText:
      return GetDescriptiveCardinalNumberConverterByLanguage(languageId);
    case F::DecimalEnclosedParentheses:
      return std::make_unique<DecimalEnclosedParenthesesNumberConverter>();
    case F::DecimalZero:
      return std::make_unique<DecimalZeroNumberConverter>();
    case F::LowerLetter:
      return std::make_unique<LowerLatinLetterNumberConverter>();
    case F::LowerRoman:
      return std::make_unique<LowerRomanNumberConverterClassic>();
    case F::NumberInDash:
      return std::make_unique<NumberInDashNumberConverter>();
    case F::Ordinal:
      return GetOrdinalNumberConverterByLanguage(languageId);
    case F::OrdinalText:
      return GetDescriptiveOrdinalNumberConverterByLanguage(languageId);
    case F::RussianLower:
      return std::make_unique<RussianLowerNumberConverter>();
    case F::RussianUpper:
      return std::make_unique<RussianUpperNumberConverter>();
    case F::UpperLetter:
      return std::make_unique<UpperLatinLetterNumberConverter>();
    case F::UpperRoman:
      return std::make_unique<UpperRomanNumberConverterClassic>();
    // Decimal itself has no case of its own and is served here, together with every format not
    // listed above.
    default:
      return std::make_unique<DecimalNumberConverter>();
  }
}

// The language is ignored, so 3 is written as 3 and not as a word.
std::unique_ptr<OrdinalBasedNumberConverter>
OrdinalBasedNumberConverter::GetDescriptiveCardinalNumberConverterByLanguage(int32_t) {
  return std::make_unique<DecimalNumberConverter>();
}

// No suffix is added in any language: 3 gives 3.
std::unique_ptr<OrdinalBasedNumberConverter>
OrdinalBasedNumberConverter::GetOrdinalNumberConverterByLanguage(int32_t) {
  return std::make_unique<DecimalNumberConverter>();
}

std::unique_ptr<OrdinalBasedNumberConverter>
OrdinalBasedNumberConverter::GetDescriptiveOrdinalNumberConverterByLanguage(int32_t) {
  return std::make_unique<DecimalNumberConverter>();
}

// Gives the same class as CreateConverter does for UpperLetter, for callers that need no format or
// language.
std::unique_ptr<OrdinalBasedNumberConverter>
OrdinalBasedNumberConverter::GetUpperLatinLetterNumberConverter() {
  return std::make_unique<UpperLatinLetterNumberConverter>();
}

std::unique_ptr<OrdinalBasedNumberConverter>
OrdinalBasedNumberConverter::GetLowerLatinLetterNumberConverter() {
  return std::make_unique<LowerLatinLetterNumberConverter>();
}

std::unique_ptr<OrdinalBasedNumberConverter>
OrdinalBasedNumberConverter::GetUpperRomanNumberConverterClassic() {
  return std::make_unique<UpperRomanNumberConverterClassic>();
}

std::unique_ptr<OrdinalBasedNumberConverter>
OrdinalBasedNumberConverter::GetLowerRomanNumberConverterClassic() {
  return std::make_unique<LowerRomanNumberConverterClassic>();
}

// The span views a constant table with static storage, so it may be kept for the life of the
// program.
std::span<const RichTextNumberingFormat> OrdinalBasedNumberConverter::GetSupportNumberingFormat() {
  return number_converters::kSupportedFormats;
}

String DecimalNumberConverter::ConvertNumberCore(int64_t value) const {
  return core::IntToStr(value);
}

// The test is on the value, not on a width: 9 gives 09, while 10 and 100 stay as they are.
String DecimalZeroNumberConverter::ConvertNumberCore(int64_t value) const {
  return value < 10 ? u"0" + core::IntToStr(value) : core::IntToStr(value);
}

String NumberInDashNumberConverter::ConvertNumberCore(int64_t value) const {
  return u"- " + core::IntToStr(value) + u" -";
}

// A minus sign ends up inside the parentheses: -5 gives (-5).
String DecimalEnclosedParenthesesNumberConverter::ConvertNumberCore(int64_t value) const {
  return u"(" + core::IntToStr(value) + u")";
}

// The value is ignored and the bounds are not narrowed, so zero and negative values get the bullet
// too.
String BulletNumberConverter::ConvertNumberCore(int64_t) const {
  return u"\x2022";
}

// Letters repeat instead of forming two-letter combinations. With 26 letters, 28 gives 27 / 26 + 1
// = 2 copies of index 27 % 26 = 1, so BB; 52 gives ZZ and 53 gives AAA. The upper bound 780 is 30
// copies of Z.
String AlphabetBasedNumberConverter::ConvertNumberCore(int64_t value) const {
  const std::span<const char16_t> alphabet = GetAlphabet();
  // The bounds already keep out values below 1; the check for an empty alphabet prevents a
  // division by zero below.
  if (value <= 0 || alphabet.empty()) return {};
  const auto n = static_cast<int64_t>(alphabet.size());
  return String(static_cast<size_t>((value - 1) / n + 1),
                alphabet[static_cast<size_t>((value - 1) % n)]);
}

std::span<const char16_t> UpperLatinLetterNumberConverter::GetAlphabet() const {
  return number_converters::kUpperLatin;
}

std::span<const char16_t> LowerLatinLetterNumberConverter::GetAlphabet() const {
  return number_converters::kLowerLatin;
}

std::span<const char16_t> RussianUpperNumberConverter::GetAlphabet() const {
  return number_converters::kUpperRussian;
}

std::span<const char16_t> RussianLowerNumberConverter::GetAlphabet() const {
  return number_converters::kLowerRussian;
}

// Shared by both letter cases; only the texts from GetRomans differ.
std::span<const int32_t> RomanNumberConverter::GetArabics() const {
  return number_converters::kArabics;
}

// Greedy: the largest entry that fits is written and subtracted until nothing is left. 1994 gives
// M (994 left), CM (94), XC (4) and IV, so MCMXCIV.
String RomanNumberConverter::ConvertNumberCore(int64_t value) const {
  const std::span<const int32_t> arabics = GetArabics();
  const std::span<const char16_t* const> romans = GetRomans();
  String result;
  // The index only moves down. The remainder never grows, so an entry that was too large once
  // cannot fit later.
  size_t i = arabics.size() - 1;
  while (value > 0) {
    // An entry that still fits is used again, which is how 3000 becomes MMM. The check for index 0
    // keeps the unsigned index from wrapping below zero.
    while (arabics[i] > value) {
      if (i == 0) return result;
      --i;
    }
    result += romans[i];
    value -= arabics[i];
  }
  return result;
}

// Must hold a text for every entry of GetArabics in the same order, since the conversion reads it
// with the same index and no check.
std::span<const char16_t* const> UpperRomanNumberConverterClassic::GetRomans() const {
  return number_converters::kUpperRomans;
}

std::span<const char16_t* const> LowerRomanNumberConverterClassic::GetRomans() const {
  return number_converters::kLowerRomans;
}

}  // namespace qv::wp
