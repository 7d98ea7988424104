// The \levelnfc table and its inverse.
#include "wordprocessor/formats/rtf/common/rtf_numbering_formats.h"

#include "wordprocessor/model/numbering/list_level_info.h"

namespace qv::wp {

// The table is built by the lambda on the first call and kept for the rest of the program. C++
// makes that first initialisation thread-safe, and the returned reference stays valid, so callers
// need not copy the array.
const std::array<RichTextNumberingFormat, 66>& RtfNumberingFormats() {
  using F = RichTextNumberingFormat;
  static const std::array<F, 66> table = [] {
    std::array<F, 66> t;
    // Filling first gives every value that has no pair below a definite meaning: 8 to 11, 19 or 57
    // to 65 come out as None, not as an uninitialised enum.
    t.fill(F::None);
    const std::pair<int, F> defined[] = {
        {0, F::Decimal},
        {1, F::UpperRoman},
        {2, F::LowerRoman},
        {3, F::UpperLetter},
        {4, F::LowerLetter},
        {5, F::Ordinal},
        {6, F::CardinalText},
        {7, F::OrdinalText},
        {12, F::AIUEOHiragana},
        {13, F::Iroha},
        {18, F::DecimalEnclosedCircle},
        {20, F::AIUEOFullWidthHiragana},
        {21, F::IrohaFullWidth},
        {22, F::DecimalZero},
        {23, F::Bullet},
        {24, F::Ganada},
        {25, F::Chosung},
        {38, F::KoreanCounting},
        {39, F::KoreanDigital},
        {40, F::KoreanDigital2},
        {41, F::KoreanLegal},
        {42, F::Hebrew1},
        {43, F::ArabicAlpha},
        {44, F::Hebrew2},
        {45, F::ArabicAbjad},
        {46, F::HindiVowels},
        {47, F::HindiConsonants},
        {48, F::HindiNumbers},
        {49, F::HindiDescriptive},
        {50, F::ThaiLetters},
        {51, F::ThaiNumbers},
        {52, F::ThaiDescriptive},
        {53, F::VietnameseDescriptive},
        {54, F::NumberInDash},
        {55, F::RussianLower},
        {56, F::RussianUpper},
    };
    for (const auto& [value, format] : defined) t[static_cast<size_t>(value)] = format;
    return t;
  }();
  return table;
}

// On false `format` is left as the caller had it. 255 lies beyond the 66 elements, so it has its
// own test ahead of the range check; 65 still reads from the table, while 66 and -1 are refused.
bool RtfNumberingFormatOf(int32_t value, RichTextNumberingFormat& format) {
  const std::array<RichTextNumberingFormat, 66>& table = RtfNumberingFormats();
  if (value == kRtfNoNumberFormat)
    format = RichTextNumberingFormat::None;
  else if (value >= 0 && value < static_cast<int32_t>(table.size()))
    format = table[static_cast<size_t>(value)];
  else
    return false;
  return true;
}

// Reading and writing are not symmetrical for the gaps: value 8 reads as None, and None is written
// as 255. Without the early return the search would stop at element 8, the first None in the
// table.
int32_t RtfNumberingFormatsIndexOf(RichTextNumberingFormat format) {
  // 8 to 11 read as None (formats the model lacks), but 255 is the one value for no number.
  if (format == RichTextNumberingFormat::None) return kRtfNoNumberFormat;
  const std::array<RichTextNumberingFormat, 66>& table = RtfNumberingFormats();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == format) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace qv::wp
