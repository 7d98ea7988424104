// Counter values as list text: the converter base with its bounds and its factory by
// numbering format, and the decimal, leading-zero, dash, parentheses, bullet, Latin and
// Russian letter and Roman numeral converters.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/numbering/list_level_info.h"

namespace qv::wp {

// Stateless; any number may be created. A value outside MinValue..MaxValue gives the
// empty text.
class OrdinalBasedNumberConverter {
 public:
  virtual ~OrdinalBasedNumberConverter() = default;

  virtual RichTextNumberingFormat GetNumberingFormat() const = 0;
  virtual int64_t MinValue() const { return INT64_MIN; }
  virtual int64_t MaxValue() const { return INT64_MAX; }
  String ConvertNumber(int64_t value) const;

  // A new converter for the format (decimal for formats without one of their own).
  static std::unique_ptr<OrdinalBasedNumberConverter> CreateConverter(
      RichTextNumberingFormat format, int32_t languageId);
  // Decimal for every language.
  static std::unique_ptr<OrdinalBasedNumberConverter>
  GetDescriptiveCardinalNumberConverterByLanguage(int32_t languageId);
  static std::unique_ptr<OrdinalBasedNumberConverter> GetOrdinalNumberConverterByLanguage(
      int32_t languageId);
  static std::unique_ptr<OrdinalBasedNumberConverter>
  GetDescriptiveOrdinalNumberConverterByLanguage(int32_t languageId);
  static std::unique_ptr<OrdinalBasedNumberConverter> GetUpperLatinLetterNumberConverter();
  static std::unique_ptr<OrdinalBasedNumberConverter> GetLowerLatinLetterNumberConverter();
  static std::unique_ptr<OrdinalBasedNumberConverter> GetUpperRomanNumberConverterClassic();
  static std::unique_ptr<OrdinalBasedNumberConverter> GetLowerRomanNumberConverterClassic();
  // The fourteen formats offered to users, in the order they are offered.
  static std::span<const RichTextNumberingFormat> GetSupportNumberingFormat();

 protected:
  // Called only with a value inside the bounds.
  virtual String ConvertNumberCore(int64_t value) const = 0;
};

class DecimalNumberConverter : public OrdinalBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::Decimal;
  }

 protected:
  String ConvertNumberCore(int64_t value) const override;
};

// "0" before every value below 10, negative ones included ("0-3").
class DecimalZeroNumberConverter : public OrdinalBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::DecimalZero;
  }

 protected:
  String ConvertNumberCore(int64_t value) const override;
};

// "- 5 -".
class NumberInDashNumberConverter : public OrdinalBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::NumberInDash;
  }

 protected:
  String ConvertNumberCore(int64_t value) const override;
};

// "(5)".
class DecimalEnclosedParenthesesNumberConverter : public OrdinalBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::DecimalEnclosedParentheses;
  }

 protected:
  String ConvertNumberCore(int64_t value) const override;
};

// U+2022 for every value.
class BulletNumberConverter : public OrdinalBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::Bullet;
  }

 protected:
  String ConvertNumberCore(int64_t value) const override;
};

// 1 to 780: the letter at (v - 1) mod n, written (v - 1) div n + 1 times.
class AlphabetBasedNumberConverter : public OrdinalBasedNumberConverter {
 public:
  int64_t MinValue() const override { return 1; }
  int64_t MaxValue() const override { return 780; }
  virtual std::span<const char16_t> GetAlphabet() const = 0;
  int32_t GetAlphabetLength() const { return static_cast<int32_t>(GetAlphabet().size()); }

 protected:
  String ConvertNumberCore(int64_t value) const override;
};

class UpperLatinLetterNumberConverter : public AlphabetBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::UpperLetter;
  }
  std::span<const char16_t> GetAlphabet() const override;
};

class LowerLatinLetterNumberConverter : public AlphabetBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::LowerLetter;
  }
  std::span<const char16_t> GetAlphabet() const override;
};

// The 29-letter alphabets without Й, Ъ, Ь and Ё.
class RussianUpperNumberConverter : public AlphabetBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::RussianUpper;
  }
  std::span<const char16_t> GetAlphabet() const override;
};

class RussianLowerNumberConverter : public AlphabetBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::RussianLower;
  }
  std::span<const char16_t> GetAlphabet() const override;
};

// Thousands are written as repeated M, so the text grows with the value: values above
// kMaxRomanValue give the empty text.
constexpr int64_t kMaxRomanValue = 100'000;

class RomanNumberConverter : public OrdinalBasedNumberConverter {
 public:
  int64_t MinValue() const override { return 1; }
  int64_t MaxValue() const override { return kMaxRomanValue; }
  // 1, 4, 5, 9, ... 1000, index for index with the texts.
  std::span<const int32_t> GetArabics() const;
  virtual std::span<const char16_t* const> GetRomans() const = 0;

 protected:
  String ConvertNumberCore(int64_t value) const override;
};

class UpperRomanNumberConverterClassic : public RomanNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::UpperRoman;
  }
  std::span<const char16_t* const> GetRomans() const override;
};

class LowerRomanNumberConverterClassic : public RomanNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::LowerRoman;
  }
  std::span<const char16_t* const> GetRomans() const override;
};

}  // namespace qv::wp
