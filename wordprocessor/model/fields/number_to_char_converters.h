// The small number-to-character converters of the \* number keywords: enclosed and
// ideographic characters for small numbers, the sexagenary cycle, full-width and
// ideographic digits, and the English dollar text.
#pragma once

#include <span>

#include "wordprocessor/model/fields/field_formatter.h"
#include "wordprocessor/model/numbering/descriptive_number_converters.h"

namespace qv::wp {

// Circled 1 to 20.
class NumberToEnclosedCircleNumberConverter : public NumberToSingleCharConverter {
 public:
  std::span<const char16_t> GetAlphanumericChars() const override;
};

// 1 to 20 with a full stop.
class NumberToNumberFollowedByPeriodConverter : public NumberToSingleCharConverter {
 public:
  std::span<const char16_t> GetAlphanumericChars() const override;
};

// Parenthesized 1 to 20.
class NumberToEnclosedBracketsNumberConverter : public NumberToSingleCharConverter {
 public:
  std::span<const char16_t> GetAlphanumericChars() const override;
};

// Parenthesized ideographs one to ten.
class NumberToIdeographsEnclosedBracketsConverter : public NumberToSingleCharConverter {
 public:
  std::span<const char16_t> GetAlphanumericChars() const override;
};

// The ten heavenly stems.
class NumberToTraditionalIdeographsConverter : public NumberToSingleCharConverter {
 public:
  std::span<const char16_t> GetAlphanumericChars() const override;
};

// The twelve earthly branches.
class NumberToZodiacIdeographsConverter : public NumberToSingleCharConverter {
 public:
  std::span<const char16_t> GetAlphanumericChars() const override;
};

// The sexagenary cycle: stem ((n - 1) mod 10) and branch ((n - 1) mod 12), n from 1.
class NumberToTraditionalZodiacIdeographsConverter {
 public:
  String Convert(int32_t number) const;
};

// The general number text in a culture with each character mapped.
class NumberToMultipleCharsConverter {
 public:
  virtual ~NumberToMultipleCharsConverter() = default;
  String Convert(const CultureInfo& culture, double number) const;

 protected:
  virtual char16_t MapNumberChar(char16_t c) const = 0;
};

// Each character below 288 as its full-width form; others are refused ("numeric
// character").
class NumberToDoubleByteNumberConverter : public NumberToMultipleCharsConverter {
 protected:
  char16_t MapNumberChar(char16_t c) const override;
};

// "0" to "9" as ideographic digits; other characters are refused ("digit").
class NumberToDigitalIdeographsConverter : public NumberToMultipleCharsConverter {
 protected:
  char16_t MapNumberChar(char16_t c) const override;
};

class NumberToEnglishDollarTextConverter : public NumberToDollarTextConverter {
 public:
  String GetConjunction() const override { return u"and"; }
  std::unique_ptr<OrdinalBasedNumberConverter> CreateNumberConverter() const override;
};

}  // namespace qv::wp
