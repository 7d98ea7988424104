// English number words, numeric ordinals, dollar text and single-character tables.
#include "wordprocessor/model/numbering/descriptive_number_converters.h"

#include <array>
#include <cmath>

#include "platform/text/case_mapping.h"

namespace qv::wp {

namespace descriptive_words {

// Turns integers into English words, numeric ordinals, dollar text or single characters. For
// words, GenerateDigits splits the value from quintillions downwards into a list of pieces, each
// holding a provider and an index into one of its word tables, and ConvertDigitsToString joins
// them and capitalises the first letter. Ordinal words reuse the cardinal pieces and only switch
// the provider of the last one. Separators are pieces too, added before a word when something
// precedes it. The scale flags are converter state that is raised while the count in front of a
// scale word is spelled.
constexpr std::array<const char16_t*, 2> kSeparator = {u" ", u"-"};
// Digit d from 1 to 9 stands at index d - 1, so "five" is at 4; "zero" is placed last, at 9.
constexpr std::array<const char16_t*, 10> kCardinalSingles = {
    u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine", u"zero"};
// Indexed by the units digit: "ten" is at 0 and "thirteen" at 3.
constexpr std::array<const char16_t*, 10> kCardinalTeens = {
    u"ten",     u"eleven",  u"twelve",    u"thirteen", u"fourteen",
    u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
// Starts at twenty, so tens digit t stands at t - 2; ten to nineteen have their own table.
constexpr std::array<const char16_t*, 8> kCardinalTenths = {
    u"twenty", u"thirty", u"forty", u"fifty", u"sixty", u"seventy", u"eighty", u"ninety"};
// Each entry already contains the word "hundred", so hundreds need no scale piece after the digit.
constexpr std::array<const char16_t*, 9> kCardinalHundreds = {
    u"one hundred", u"two hundred",   u"three hundred", u"four hundred", u"five hundred",
    u"six hundred", u"seven hundred", u"eight hundred", u"nine hundred"};
// The scale tables have a single entry, matching the index 0 that GenerateScaleDigits passes.
constexpr std::array<const char16_t*, 1> kCardinalThousands = {u"thousand"};
constexpr std::array<const char16_t*, 1> kCardinalMillion = {u"million"};
constexpr std::array<const char16_t*, 1> kCardinalBillion = {u"billion"};
constexpr std::array<const char16_t*, 1> kCardinalTrillion = {u"trillion"};
constexpr std::array<const char16_t*, 1> kCardinalQuadrillion = {u"quadrillion"};
constexpr std::array<const char16_t*, 1> kCardinalQuintillion = {u"quintillion"};

// The ordinal tables must keep the sizes and order of the cardinal ones: the ordinal converter
// changes a piece's provider but not its index, so "two" and "second" have to share a place.
constexpr std::array<const char16_t*, 10> kOrdinalSingles = {
    u"first", u"second",  u"third",  u"fourth", u"fifth",
    u"sixth", u"seventh", u"eighth", u"ninth",  u"zeroth"};
constexpr std::array<const char16_t*, 10> kOrdinalTeens = {
    u"tenth",     u"eleventh",  u"twelfth",     u"thirteenth", u"fourteenth",
    u"fifteenth", u"sixteenth", u"seventeenth", u"eighteenth", u"nineteenth"};
constexpr std::array<const char16_t*, 8> kOrdinalTenths = {
    u"twentieth", u"thirtieth",  u"fortieth",  u"fiftieth",
    u"sixtieth",  u"seventieth", u"eightieth", u"ninetieth"};
constexpr std::array<const char16_t*, 9> kOrdinalHundreds = {
    u"one hundredth", u"two hundredth",   u"three hundredth", u"four hundredth", u"five hundredth",
    u"six hundredth", u"seven hundredth", u"eight hundredth", u"nine hundredth"};
constexpr std::array<const char16_t*, 1> kOrdinalThousands = {u"thousandth"};
constexpr std::array<const char16_t*, 1> kOrdinalMillion = {u"millionth"};
constexpr std::array<const char16_t*, 1> kOrdinalBillion = {u"billionth"};
constexpr std::array<const char16_t*, 1> kOrdinalTrillion = {u"trillionth"};
constexpr std::array<const char16_t*, 1> kOrdinalQuadrillion = {u"quadrillionth"};
constexpr std::array<const char16_t*, 1> kOrdinalQuintillion = {u"quintillionth"};

// The first three match last digits 1, 2 and 3; index 3, "th", is the default.
constexpr std::array<const char16_t*, 4> kOrdinalSuffixes = {u"st", u"nd", u"rd", u"th"};

}  // namespace descriptive_words

// Providers

NumericsWords CardinalEnglishNumericsProvider::GetBillion() const {
  return descriptive_words::kCardinalBillion;
}
NumericsWords CardinalEnglishNumericsProvider::GetHundreds() const {
  return descriptive_words::kCardinalHundreds;
}
NumericsWords CardinalEnglishNumericsProvider::GetMillion() const {
  return descriptive_words::kCardinalMillion;
}
NumericsWords CardinalEnglishNumericsProvider::GetQuadrillion() const {
  return descriptive_words::kCardinalQuadrillion;
}
NumericsWords CardinalEnglishNumericsProvider::GetQuintillion() const {
  return descriptive_words::kCardinalQuintillion;
}
NumericsWords CardinalEnglishNumericsProvider::GetSeparator() const {
  return descriptive_words::kSeparator;
}
NumericsWords CardinalEnglishNumericsProvider::GetSingles() const {
  return descriptive_words::kCardinalSingles;
}
NumericsWords CardinalEnglishNumericsProvider::GetTeens() const {
  return descriptive_words::kCardinalTeens;
}
NumericsWords CardinalEnglishNumericsProvider::GetTenths() const {
  return descriptive_words::kCardinalTenths;
}
NumericsWords CardinalEnglishNumericsProvider::GetThousands() const {
  return descriptive_words::kCardinalThousands;
}
NumericsWords CardinalEnglishNumericsProvider::GetTrillion() const {
  return descriptive_words::kCardinalTrillion;
}
// One shared provider, created on first use; the language makes that initialisation happen once
// even with several threads.
NumericsProviderRef CardinalEnglishNumericsProvider::Instance() {
  static const NumericsProviderRef instance = std::make_shared<CardinalEnglishNumericsProvider>();
  return instance;
}

NumericsWords OrdinalEnglishNumericsProvider::GetBillion() const {
  return descriptive_words::kOrdinalBillion;
}
NumericsWords OrdinalEnglishNumericsProvider::GetHundreds() const {
  return descriptive_words::kOrdinalHundreds;
}
NumericsWords OrdinalEnglishNumericsProvider::GetMillion() const {
  return descriptive_words::kOrdinalMillion;
}
NumericsWords OrdinalEnglishNumericsProvider::GetQuadrillion() const {
  return descriptive_words::kOrdinalQuadrillion;
}
NumericsWords OrdinalEnglishNumericsProvider::GetQuintillion() const {
  return descriptive_words::kOrdinalQuintillion;
}
// The same separators as in the cardinal provider.
NumericsWords OrdinalEnglishNumericsProvider::GetSeparator() const {
  return descriptive_words::kSeparator;
}
NumericsWords OrdinalEnglishNumericsProvider::GetSingles() const {
  return descriptive_words::kOrdinalSingles;
}
NumericsWords OrdinalEnglishNumericsProvider::GetTeens() const {
  return descriptive_words::kOrdinalTeens;
}
NumericsWords OrdinalEnglishNumericsProvider::GetTenths() const {
  return descriptive_words::kOrdinalTenths;
}
NumericsWords OrdinalEnglishNumericsProvider::GetThousands() const {
  return descriptive_words::kOrdinalThousands;
}
NumericsWords OrdinalEnglishNumericsProvider::GetTrillion() const {
  return descriptive_words::kOrdinalTrillion;
}
NumericsProviderRef OrdinalEnglishNumericsProvider::Instance() {
  static const NumericsProviderRef instance = std::make_shared<OrdinalEnglishNumericsProvider>();
  return instance;
}

// Looks the word up at conversion time, so a provider set after the piece was made still counts.
// An index outside the table yields an empty string instead of reading past its end.
String DigitInfo::ConvertToString() const {
  const NumericsWords words = GetWords();
  if (number_ < 0 || number_ >= static_cast<int64_t>(words.size())) return {};
  return words[static_cast<size_t>(number_)];
}

// DescriptiveNumberConverterBase

String DescriptiveNumberConverterBase::ConvertNumberCore(int64_t value) const {
  // The list is local to the call; all pieces must be in place before joining, since the ordinal
  // converter alters the last one.
  DigitInfoCollection digits;
  GenerateDigitsInfo(digits, value);
  return ConvertDigitsToString(digits);
}

// Adds nothing at the start of the text, so the result never begins with a blank. Index 0 is the
// space.
void DescriptiveNumberConverterBase::AddBlankSeparator(DigitInfoCollection& digits,
                                                       NumericsProviderRef provider) {
  if (!digits.empty())
    digits.push_back(std::make_unique<SeparatorDigitInfo>(std::move(provider), 0));
}

// Spells the count in front of a scale word, then the word itself. For 12,000 the thousands count
// is 12, which gives "twelve", a blank and "thousand". Counts are below 1000, so the nested
// GenerateDigits call reaches no further scale.
template <typename Word>
void DescriptiveNumberConverterBase::GenerateScaleDigits(
    DigitInfoCollection& digits, int64_t value, bool& flag,
    NumericsProviderRef (DescriptiveNumberConverterBase::*provider)() const,
    void (DescriptiveNumberConverterBase::*separator)(DigitInfoCollection&, NumericsProviderRef,
                                                      int64_t) const) const {
  // Has to be raised before the count is generated, because GenerateSinglesDigits reads the
  // thousand flag during that call. The flags are members changed from const methods, so one
  // converter must not run two conversions at the same time.
  flag = true;
  GenerateDigits(digits, value);
  (this->*separator)(digits, (this->*provider)(), value);
  digits.push_back(std::make_unique<Word>((this->*provider)(), 0));
  flag = false;
}

// Writes the separator, provider and generator of one scale. They differ only in the word piece
// and the flag, and all take cardinal words; an ordinal ending is applied afterwards.
#define QV_DESCRIPTIVE_SCALE(Name, Word, flag)                                             \
  void DescriptiveNumberConverterBase::Add##Name##Separator(                               \
      DigitInfoCollection& digits, NumericsProviderRef provider, int64_t) const {          \
    AddBlankSeparator(digits, std::move(provider));                                        \
  }                                                                                        \
  NumericsProviderRef DescriptiveNumberConverterBase::Get##Name##Provider() const {        \
    return CardinalEnglishNumericsProvider::Instance();                                    \
  }                                                                                        \
  void DescriptiveNumberConverterBase::Generate##Name##Digits(DigitInfoCollection& digits, \
                                                              int64_t value) const {       \
    GenerateScaleDigits<Word>(digits, value, flag,                                         \
                              &DescriptiveNumberConverterBase::Get##Name##Provider,        \
                              &DescriptiveNumberConverterBase::Add##Name##Separator);      \
  }

QV_DESCRIPTIVE_SCALE(Quintillion, QuintillionDigitInfo, flagQuintillion_)
QV_DESCRIPTIVE_SCALE(Quadrillion, QuadrillionDigitInfo, flagQuadrillion_)
QV_DESCRIPTIVE_SCALE(Trillion, TrillionDigitInfo, flagTrillion_)
QV_DESCRIPTIVE_SCALE(Billion, BillionDigitInfo, flagBillion_)
QV_DESCRIPTIVE_SCALE(Million, MillionDigitInfo, flagMillion_)
QV_DESCRIPTIVE_SCALE(Thousand, ThousandsDigitInfo, flagThousand_)
#undef QV_DESCRIPTIVE_SCALE

void DescriptiveNumberConverterBase::AddHundredsSeparator(DigitInfoCollection& digits,
                                                          NumericsProviderRef provider,
                                                          int64_t) const {
  AddBlankSeparator(digits, std::move(provider));
}
NumericsProviderRef DescriptiveNumberConverterBase::GetHundredsProvider() const {
  return CardinalEnglishNumericsProvider::Instance();
}
// The value is the hundreds digit, 1 to 9. For 342 it is 3 and adds the single piece "three
// hundred"; the caller goes on with 42.
void DescriptiveNumberConverterBase::GenerateHundredsDigits(DigitInfoCollection& digits,
                                                            int64_t value) const {
  AddHundredsSeparator(digits, GetHundredsProvider(), value);
  digits.push_back(std::make_unique<HundredsDigitInfo>(GetHundredsProvider(), value));
}

void DescriptiveNumberConverterBase::AddTenthsSeparator(DigitInfoCollection& digits,
                                                        NumericsProviderRef provider,
                                                        int64_t) const {
  AddBlankSeparator(digits, std::move(provider));
}
NumericsProviderRef DescriptiveNumberConverterBase::GetTenthsProvider() const {
  return CardinalEnglishNumericsProvider::Instance();
}
// Takes 20 to 99 whole and splits it: 42 gives tens digit 4 for "forty" and passes 2 on to the
// singles.
void DescriptiveNumberConverterBase::GenerateTenthsDigits(DigitInfoCollection& digits,
                                                          int64_t value) const {
  AddTenthsSeparator(digits, GetTenthsProvider(), value);
  digits.push_back(std::make_unique<TenthsDigitInfo>(GetTenthsProvider(), value / 10));
  GenerateSinglesDigits(digits, value % 10);
}

void DescriptiveNumberConverterBase::AddTeensSeparator(DigitInfoCollection& digits,
                                                       NumericsProviderRef provider,
                                                       int64_t) const {
  AddBlankSeparator(digits, std::move(provider));
}
NumericsProviderRef DescriptiveNumberConverterBase::GetTeensProvider() const {
  return CardinalEnglishNumericsProvider::Instance();
}
// The value is only the units digit: the caller passes 3 for 13.
void DescriptiveNumberConverterBase::GenerateTeensDigits(DigitInfoCollection& digits,
                                                         int64_t value) const {
  AddTeensSeparator(digits, GetTeensProvider(), value);
  digits.push_back(std::make_unique<TeensDigitInfo>(GetTeensProvider(), value));
}

void DescriptiveNumberConverterBase::AddSinglesSeparator(DigitInfoCollection& digits,
                                                         NumericsProviderRef provider,
                                                         int64_t) const {
  if (digits.empty()) return;
  // A digit right after a tens word is joined with a hyphen, index 1, otherwise with a space: 42
  // gives "forty-two" but 102 gives "one hundred two".
  const bool afterTens = digits.back()->GetDigitType() == DigitType::Tenth;
  digits.push_back(std::make_unique<SeparatorDigitInfo>(std::move(provider), afterTens ? 1 : 0));
}
NumericsProviderRef DescriptiveNumberConverterBase::GetSinglesProvider() const {
  return CardinalEnglishNumericsProvider::Instance();
}
void DescriptiveNumberConverterBase::GenerateSinglesDigits(DigitInfoCollection& digits,
                                                           int64_t value) const {
  // Has to come before the separator is added; otherwise 40 would end in a hyphen with nothing
  // after it.
  if (value == 0) return;
  AddSinglesSeparator(digits, GetSinglesProvider(), value);
  // The last digit of a thousands count gets its own piece type. In 345,006 the 5 is a
  // SingleNumeralDigitInfo, while the 6, generated after the flag is down, is a SingleDigitInfo.
  if (flagThousand_)
    digits.push_back(std::make_unique<SingleNumeralDigitInfo>(GetSinglesProvider(), value));
  else
    digits.push_back(std::make_unique<SingleDigitInfo>(GetSinglesProvider(), value));
  flagThousand_ = false;
}

// Expects zero or more. Scales run from largest to smallest, and each step keeps only the
// remainder. For 1,234,005, millions take 1 and leave 234,005, thousands take 234 and leave 5, and
// the singles add "five".
void DescriptiveNumberConverterBase::GenerateDigits(DigitInfoCollection& digits,
                                                    int64_t value) const {
  constexpr int64_t kQuintillion = 1'000'000'000'000'000'000;
  constexpr int64_t kQuadrillion = 1'000'000'000'000'000;
  constexpr int64_t kTrillion = 1'000'000'000'000;
  constexpr int64_t kBillion = 1'000'000'000;
  constexpr int64_t kMillion = 1'000'000;
  int64_t r = value;
  // The largest int64_t is a little over nine quintillion, so this count is a single digit and no
  // higher scale is needed.
  if (r >= kQuintillion) {
    GenerateQuintillionDigits(digits, r / kQuintillion);
    r %= kQuintillion;
  }
  if (r >= kQuadrillion) {
    GenerateQuadrillionDigits(digits, r / kQuadrillion);
    r %= kQuadrillion;
  }
  if (r >= kTrillion) {
    GenerateTrillionDigits(digits, r / kTrillion);
    r %= kTrillion;
  }
  if (r >= kBillion) {
    GenerateBillionDigits(digits, r / kBillion);
    r %= kBillion;
  }
  if (r >= kMillion) {
    GenerateMillionDigits(digits, r / kMillion);
    r %= kMillion;
  }
  // By now r is below a million, so the thousands count is at most 999.
  if (r >= 1000) {
    GenerateThousandDigits(digits, r / 1000);
    r %= 1000;
  }
  if (r >= 100) {
    GenerateHundredsDigits(digits, r / 100);
    r %= 100;
  }
  // Round numbers such as 3000 end here. Zero adds no piece, because this method also spells the
  // counts of the scales and can't tell whether it has the whole number.
  if (r == 0) return;
  // 20 to 99 are split into tens and units, 1 to 9 use the singles, and 10 to 19 the teens.
  if (r >= 20)
    GenerateTenthsDigits(digits, r);
  else if (r < 10)
    GenerateSinglesDigits(digits, r);
  else
    GenerateTeensDigits(digits, r % 10);
}

void DescriptiveNumberConverterBase::GenerateDigitsInfo(DigitInfoCollection& digits,
                                                        int64_t value) const {
  GenerateDigits(digits, value);
  // Only a value of zero leaves the list empty, so "zero" is added here and never after a scale
  // word: 1000 stays "one thousand".
  if (digits.empty()) AddZero(digits);
}

void DescriptiveNumberConverterBase::AddZero(DigitInfoCollection& digits) const {
  // Uses the singles provider, so changing the provider for an ordinal can give "zeroth" in place
  // of "zero".
  digits.push_back(std::make_unique<ZeroDigitInfo>(GetSinglesProvider()));
}

String DescriptiveNumberConverterBase::ConvertDigitsToString(
    const DigitInfoCollection& digits) const {
  String result;
  for (const std::unique_ptr<DigitInfo>& digit : digits) result += digit->ConvertToString();
  if (!result.empty()) {
    // Only the first character is raised, so 42 reads "Forty-two". It is replaced as a string
    // because an upper-case form may differ in length.
    const String first = platform::text::ToUpper(StringView(result).substr(0, 1));
    result.replace(0, 1, first);
  }
  return result;
}

void DescriptiveOrdinalEnglishNumberConverter::GenerateDigitsInfo(DigitInfoCollection& digits,
                                                                  int64_t value) const {
  DescriptiveNumberConverterBase::GenerateDigitsInfo(digits, value);
  // Only the last word of an English ordinal changes: 42 gives "Forty-second" and 3000 "Three
  // thousandth". The last piece is never a separator, since each separator is followed at once by
  // a word.
  if (!digits.empty()) digits.back()->SetProvider(OrdinalEnglishNumericsProvider::Instance());
}

String OrdinalEnglishNumberConverter::ConvertNumberCore(int64_t value) const {
  const int64_t m = value % 100;
  size_t suffix = 3;
  // Up to 20 the two-digit remainder is compared itself, so 11, 12 and 13 keep "th", and so does
  // 111 with its remainder of 11.
  if (m < 21) {
    if (m == 1) suffix = 0;
    if (m == 2) suffix = 1;
    if (m == 3) suffix = 2;
  } else {
    // From 21 on only the last digit counts, shifted so that 1, 2 and 3 become indexes 0, 1 and 2:
    // 22 gives 1 for "nd", while 30 gives 9 and keeps "th".
    const int64_t k = (value - 1) % 10;
    if (k < 3) suffix = static_cast<size_t>(k);
  }
  return core::IntToStr(value) + descriptive_words::kOrdinalSuffixes[suffix];
}

// Dollar text

String NumberToDollarTextConverter::FormatDollarText(int64_t integerPart, int32_t cents) const {
  const String number = CreateNumberConverter()->ConvertNumber(integerPart);
  const String conjunction = GetConjunction();
  // Cents are written without a leading zero, so 5 gives "5/100", while no cents at all give
  // "00/100".
  if (cents >= 1 && cents <= 99)
    return number + u" " + conjunction + u" " + core::IntToStr(cents) + u"/100";
  return number + u" " + conjunction + u" 00/100";
}

String NumberToDollarTextConverter::Convert(double value) const {
  // Checked before any conversion to an integer, which NaN, infinities and values
  // outside the range would make undefined.
  const double magnitude = std::fabs(value);
  // Written as a negated "less than" because each comparison with NaN is false, so NaN is turned
  // away together with infinities and magnitudes from 2^31 up.
  if (!(magnitude < 2147483648.0)) return {};
  const double integerPart = std::trunc(magnitude);
  // nearbyint follows the current rounding mode, by default ties to even: 2.125 leaves 12.5 and
  // gives 12 cents.
  const auto cents = static_cast<int32_t>(std::nearbyint((magnitude - integerPart) * 100.0));
  const String text = FormatDollarText(static_cast<int64_t>(integerPart), cents);
  // The minus sign needs a visible amount: -0.25 keeps it, but -0.001 rounds to no dollars and no
  // cents and goes without.
  return value < 0 && (integerPart > 0 || cents > 0) ? u"-" + text : text;
}

bool NumberToSingleCharConverter::TryConvert(int32_t number, String& text) const {
  // Cleared first, so a failed conversion leaves an empty text, not the caller's old one.
  text.clear();
  const std::span<const char16_t> chars = GetAlphanumericChars();
  // Numbers count from 1, so the table's size is itself valid. The test for less than 1 comes
  // first, as a negative number cast to size_t would turn into a huge one.
  if (number < 1 || static_cast<size_t>(number) > chars.size()) return false;
  text.assign(1, chars[static_cast<size_t>(number - 1)]);
  return true;
}

}  // namespace qv::wp
