// The character tables of the number keywords' converters.
#include "wordprocessor/model/fields/number_to_char_converters.h"

#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

constexpr char16_t kCircled[] = {u'\u2460', u'\u2461', u'\u2462', u'\u2463', u'\u2464', u'\u2465',
                                 u'\u2466', u'\u2467', u'\u2468', u'\u2469', u'\u246A', u'\u246B',
                                 u'\u246C', u'\u246D', u'\u246E', u'\u246F', u'\u2470', u'\u2471',
                                 u'\u2472', u'\u2473'};
constexpr char16_t kFullStop[] = {u'\u2488', u'\u2489', u'\u248A', u'\u248B', u'\u248C', u'\u248D',
                                  u'\u248E', u'\u248F', u'\u2490', u'\u2491', u'\u2492', u'\u2493',
                                  u'\u2494', u'\u2495', u'\u2496', u'\u2497', u'\u2498', u'\u2499',
                                  u'\u249A', u'\u249B'};
constexpr char16_t kParenthesized[] = {
    u'\u2474', u'\u2475', u'\u2476', u'\u2477', u'\u2478', u'\u2479', u'\u247A',
    u'\u247B', u'\u247C', u'\u247D', u'\u247E', u'\u247F', u'\u2480', u'\u2481',
    u'\u2482', u'\u2483', u'\u2484', u'\u2485', u'\u2486', u'\u2487'};
constexpr char16_t kParenthesizedIdeographs[] = {u'\u3220', u'\u3221', u'\u3222', u'\u3223',
                                                 u'\u3224', u'\u3225', u'\u3226', u'\u3227',
                                                 u'\u3228', u'\u3229'};
// Shared by the plain stem converter and the sexagenary cycle. The cycle takes its index modulo a
// literal 10, so the table must keep exactly ten entries.
constexpr char16_t kStems[] = {u'\u7532', u'\u4E59', u'\u4E19', u'\u4E01', u'\u620A',
                               u'\u5DF1', u'\u5E9A', u'\u8F9B', u'\u58EC', u'\u7678'};
// The cycle indexes this table modulo a literal 12, so its length is fixed as well.
constexpr char16_t kBranches[] = {u'\u5B50', u'\u4E11', u'\u5BC5', u'\u536F',
                                  u'\u8FB0', u'\u5DF3', u'\u5348', u'\u672A',
                                  u'\u7533', u'\u9149', u'\u620D', u'\u4EA5'};
// Unlike the tables above, this one starts with the sign for zero, because it is indexed by c -
// '0'.
constexpr char16_t kIdeographicDigits[] = {u'\u3007', u'\u4E00', u'\u4E8C', u'\u4E09',
                                           u'\u56DB', u'\u4E94', u'\u516D', u'\u4E03',
                                           u'\u516B', u'\u4E5D'};

}  // namespace

// The span views a table with static storage, so it stays valid after the call and after the
// converter is gone.
std::span<const char16_t> NumberToEnclosedCircleNumberConverter::GetAlphanumericChars() const {
  return kCircled;
}

std::span<const char16_t> NumberToNumberFollowedByPeriodConverter::GetAlphanumericChars() const {
  return kFullStop;
}

std::span<const char16_t> NumberToEnclosedBracketsNumberConverter::GetAlphanumericChars() const {
  return kParenthesized;
}

std::span<const char16_t> NumberToIdeographsEnclosedBracketsConverter::GetAlphanumericChars()
    const {
  return kParenthesizedIdeographs;
}

std::span<const char16_t> NumberToTraditionalIdeographsConverter::GetAlphanumericChars() const {
  return kStems;
}

std::span<const char16_t> NumberToZodiacIdeographsConverter::GetAlphanumericChars() const {
  return kBranches;
}

String NumberToTraditionalZodiacIdeographsConverter::Convert(int32_t number) const {
  // Widened before the subtraction, so the smallest int32_t does not overflow.
  const int64_t n = static_cast<int64_t>(number) - 1;
  // In C++ the remainder keeps the sign of the dividend; adding the modulus and reducing again
  // brings it into range. Number 13 gives n = 12, stem index 2 and branch index 0; number 0 gives
  // n = -1 and the last entries, 9 and 11.
  const auto stem = static_cast<size_t>(((n % 10) + 10) % 10);
  const auto branch = static_cast<size_t>(((n % 12) + 12) % 12);
  return String{kStems[stem], kBranches[branch]};
}

String NumberToMultipleCharsConverter::Convert(const CultureInfo& culture, double number) const {
  String text = culture.FloatToText(number);
  // Every character of the text is mapped, a minus or a decimal separator too, so MapNumberChar
  // decides whether such a number is accepted. Each maps to one character, so the length stays the
  // same.
  for (char16_t& c : text) c = MapNumberChar(c);
  return text;
}

char16_t NumberToDoubleByteNumberConverter::MapNumberChar(char16_t c) const {
  // The bound keeps the sum below within 16 bits: 287 + 0xFEE0 is exactly 0xFFFF. The digit '5',
  // 0x35, becomes 0xFF15.
  if (c >= 288) RaiseArgumentExceptionText(u"numeric character", StringView(&c, 1));
  return static_cast<char16_t>(c + 0xFEE0);
}

char16_t NumberToDigitalIdeographsConverter::MapNumberChar(char16_t c) const {
  // This also guards the table index. A minus or a decimal separator raises the error, so negative
  // and fractional numbers are refused as a whole.
  if (c < u'0' || c > u'9') RaiseArgumentExceptionText(u"digit", StringView(&c, 1));
  return kIdeographicDigits[c - u'0'];
}

std::unique_ptr<OrdinalBasedNumberConverter>
NumberToEnglishDollarTextConverter::CreateNumberConverter() const {
  return std::make_unique<DescriptiveCardinalEnglishNumberConverter>();
}

}  // namespace qv::wp
