// Numbers as English words: cardinal words ("One hundred twenty-three"), ordinal words
// ("One hundred twenty-third"), numeric ordinals ("123rd"), cheque-style dollar text
// ("One hundred twenty-three and 45/100") and single characters from a table.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/numbering/number_converters.h"

namespace qv::wp {

enum class DigitType : uint8_t {
  Zero,
  SingleNumeral,
  Single,
  Teen,
  Tenth,
  Hundred,
  Thousand,
  Million,
  Billion,
  Trillion,
  Quadrillion,
  Quintillion,
  Separator,
};

using NumericsWords = std::span<const char16_t* const>;

// The word tables of one language and kind; stateless and shared.
class INumericsProvider {
 public:
  virtual ~INumericsProvider() = default;
  virtual NumericsWords GetBillion() const = 0;
  virtual NumericsWords GetHundreds() const = 0;
  virtual NumericsWords GetMillion() const = 0;
  virtual NumericsWords GetQuadrillion() const = 0;
  virtual NumericsWords GetQuintillion() const = 0;
  virtual NumericsWords GetSeparator() const = 0;
  // "one" .. "nine", then "zero" at index 9.
  virtual NumericsWords GetSingles() const = 0;
  virtual NumericsWords GetSinglesNumeral() const = 0;
  virtual NumericsWords GetTeens() const = 0;
  virtual NumericsWords GetTenths() const = 0;
  virtual NumericsWords GetThousands() const = 0;
  virtual NumericsWords GetTrillion() const = 0;
};
using NumericsProviderRef = std::shared_ptr<const INumericsProvider>;

class CardinalEnglishNumericsProvider : public INumericsProvider {
 public:
  NumericsWords GetBillion() const override;
  NumericsWords GetHundreds() const override;
  NumericsWords GetMillion() const override;
  NumericsWords GetQuadrillion() const override;
  NumericsWords GetQuintillion() const override;
  NumericsWords GetSeparator() const override;
  NumericsWords GetSingles() const override;
  NumericsWords GetSinglesNumeral() const override { return GetSingles(); }
  NumericsWords GetTeens() const override;
  NumericsWords GetTenths() const override;
  NumericsWords GetThousands() const override;
  NumericsWords GetTrillion() const override;
  // The shared instance.
  static NumericsProviderRef Instance();
};

class OrdinalEnglishNumericsProvider : public INumericsProvider {
 public:
  NumericsWords GetBillion() const override;
  NumericsWords GetHundreds() const override;
  NumericsWords GetMillion() const override;
  NumericsWords GetQuadrillion() const override;
  NumericsWords GetQuintillion() const override;
  NumericsWords GetSeparator() const override;
  NumericsWords GetSingles() const override;
  NumericsWords GetSinglesNumeral() const override { return GetSingles(); }
  NumericsWords GetTeens() const override;
  NumericsWords GetTenths() const override;
  NumericsWords GetThousands() const override;
  NumericsWords GetTrillion() const override;
  static NumericsProviderRef Instance();
};

// One word of a result: an index into the provider's table of its kind.
class DigitInfo {
 public:
  DigitInfo(NumericsProviderRef provider, int64_t number)
      : provider_(std::move(provider)), number_(number) {}
  virtual ~DigitInfo() = default;

  virtual DigitType GetDigitType() const = 0;
  virtual NumericsWords GetWords() const = 0;
  // The word at the index; empty when the table has no such entry.
  String ConvertToString() const;

  const INumericsProvider& Provider() const { return *provider_; }
  void SetProvider(NumericsProviderRef provider) { provider_ = std::move(provider); }
  int64_t Number() const { return number_; }

 private:
  NumericsProviderRef provider_;
  int64_t number_;
};

// The thirteen kinds: the table and how the given number becomes the index.
class ZeroDigitInfo : public DigitInfo {
 public:
  explicit ZeroDigitInfo(NumericsProviderRef provider) : DigitInfo(std::move(provider), 9) {}
  DigitType GetDigitType() const override { return DigitType::Zero; }
  NumericsWords GetWords() const override { return Provider().GetSingles(); }
};
class SingleNumeralDigitInfo : public DigitInfo {
 public:
  SingleNumeralDigitInfo(NumericsProviderRef provider, int64_t n)
      : DigitInfo(std::move(provider), n - 1) {}
  DigitType GetDigitType() const override { return DigitType::SingleNumeral; }
  NumericsWords GetWords() const override { return Provider().GetSinglesNumeral(); }
};
class SingleDigitInfo : public DigitInfo {
 public:
  SingleDigitInfo(NumericsProviderRef provider, int64_t n)
      : DigitInfo(std::move(provider), n - 1) {}
  DigitType GetDigitType() const override { return DigitType::Single; }
  NumericsWords GetWords() const override { return Provider().GetSingles(); }
};
class TeensDigitInfo : public DigitInfo {
 public:
  TeensDigitInfo(NumericsProviderRef provider, int64_t n) : DigitInfo(std::move(provider), n) {}
  DigitType GetDigitType() const override { return DigitType::Teen; }
  NumericsWords GetWords() const override { return Provider().GetTeens(); }
};
class TenthsDigitInfo : public DigitInfo {
 public:
  TenthsDigitInfo(NumericsProviderRef provider, int64_t n)
      : DigitInfo(std::move(provider), n - 2) {}
  DigitType GetDigitType() const override { return DigitType::Tenth; }
  NumericsWords GetWords() const override { return Provider().GetTenths(); }
};
class HundredsDigitInfo : public DigitInfo {
 public:
  HundredsDigitInfo(NumericsProviderRef provider, int64_t n)
      : DigitInfo(std::move(provider), n - 1) {}
  DigitType GetDigitType() const override { return DigitType::Hundred; }
  NumericsWords GetWords() const override { return Provider().GetHundreds(); }
};
class ThousandsDigitInfo : public DigitInfo {
 public:
  using DigitInfo::DigitInfo;
  DigitType GetDigitType() const override { return DigitType::Thousand; }
  NumericsWords GetWords() const override { return Provider().GetThousands(); }
};
class MillionDigitInfo : public DigitInfo {
 public:
  using DigitInfo::DigitInfo;
  DigitType GetDigitType() const override { return DigitType::Million; }
  NumericsWords GetWords() const override { return Provider().GetMillion(); }
};
class BillionDigitInfo : public DigitInfo {
 public:
  using DigitInfo::DigitInfo;
  DigitType GetDigitType() const override { return DigitType::Billion; }
  NumericsWords GetWords() const override { return Provider().GetBillion(); }
};
class TrillionDigitInfo : public DigitInfo {
 public:
  using DigitInfo::DigitInfo;
  DigitType GetDigitType() const override { return DigitType::Trillion; }
  NumericsWords GetWords() const override { return Provider().GetTrillion(); }
};
class QuadrillionDigitInfo : public DigitInfo {
 public:
  using DigitInfo::DigitInfo;
  DigitType GetDigitType() const override { return DigitType::Quadrillion; }
  NumericsWords GetWords() const override { return Provider().GetQuadrillion(); }
};
class QuintillionDigitInfo : public DigitInfo {
 public:
  using DigitInfo::DigitInfo;
  DigitType GetDigitType() const override { return DigitType::Quintillion; }
  NumericsWords GetWords() const override { return Provider().GetQuintillion(); }
};
// 0 a blank, 1 a hyphen.
class SeparatorDigitInfo : public DigitInfo {
 public:
  using DigitInfo::DigitInfo;
  DigitType GetDigitType() const override { return DigitType::Separator; }
  NumericsWords GetWords() const override { return Provider().GetSeparator(); }
};

using DigitInfoCollection = std::vector<std::unique_ptr<DigitInfo>>;

// Decomposes a value from 0 into scale groups, hundreds, tens, teens and units, one digit
// info per word and separator, and joins the words with the first letter upper-cased.
// The flags are set only while their group is generated.
class DescriptiveNumberConverterBase : public OrdinalBasedNumberConverter {
 public:
  int64_t MinValue() const override { return 0; }

 protected:
  String ConvertNumberCore(int64_t value) const override;

  virtual void AddQuintillionSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                       int64_t value) const;
  virtual NumericsProviderRef GetQuintillionProvider() const;
  virtual void GenerateQuintillionDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddQuadrillionSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                       int64_t value) const;
  virtual NumericsProviderRef GetQuadrillionProvider() const;
  virtual void GenerateQuadrillionDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddTrillionSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                    int64_t value) const;
  virtual NumericsProviderRef GetTrillionProvider() const;
  virtual void GenerateTrillionDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddBillionSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                   int64_t value) const;
  virtual NumericsProviderRef GetBillionProvider() const;
  virtual void GenerateBillionDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddMillionSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                   int64_t value) const;
  virtual NumericsProviderRef GetMillionProvider() const;
  virtual void GenerateMillionDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddThousandSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                    int64_t value) const;
  virtual NumericsProviderRef GetThousandProvider() const;
  virtual void GenerateThousandDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddHundredsSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                    int64_t value) const;
  virtual NumericsProviderRef GetHundredsProvider() const;
  virtual void GenerateHundredsDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddTenthsSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                  int64_t value) const;
  virtual NumericsProviderRef GetTenthsProvider() const;
  virtual void GenerateTenthsDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddTeensSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                 int64_t value) const;
  virtual NumericsProviderRef GetTeensProvider() const;
  virtual void GenerateTeensDigits(DigitInfoCollection& digits, int64_t value) const;
  // A hyphen after a tens word, a blank after anything else, nothing at the start.
  virtual void AddSinglesSeparator(DigitInfoCollection& digits, NumericsProviderRef provider,
                                   int64_t value) const;
  virtual NumericsProviderRef GetSinglesProvider() const;
  virtual void GenerateSinglesDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void GenerateDigits(DigitInfoCollection& digits, int64_t value) const;
  virtual void GenerateDigitsInfo(DigitInfoCollection& digits, int64_t value) const;
  virtual void AddZero(DigitInfoCollection& digits) const;
  virtual String ConvertDigitsToString(const DigitInfoCollection& digits) const;

 private:
  // Appends a blank when the list is not empty.
  static void AddBlankSeparator(DigitInfoCollection& digits, NumericsProviderRef provider);
  template <typename Word>
  void GenerateScaleDigits(DigitInfoCollection& digits, int64_t value, bool& flag,
                           NumericsProviderRef (DescriptiveNumberConverterBase::*provider)() const,
                           void (DescriptiveNumberConverterBase::*separator)(DigitInfoCollection&,
                                                                             NumericsProviderRef,
                                                                             int64_t) const) const;

  mutable bool flagThousand_ = false;
  mutable bool flagMillion_ = false;
  mutable bool flagBillion_ = false;
  mutable bool flagTrillion_ = false;
  mutable bool flagQuadrillion_ = false;
  mutable bool flagQuintillion_ = false;
};

class DescriptiveCardinalEnglishNumberConverter : public DescriptiveNumberConverterBase {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::CardinalText;
  }
};

// Only the last word becomes ordinal ("twenty-first", "two thousandth", "zeroth").
class DescriptiveOrdinalEnglishNumberConverter : public DescriptiveNumberConverterBase {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::OrdinalText;
  }

 protected:
  void GenerateDigitsInfo(DigitInfoCollection& digits, int64_t value) const override;
};

// "1st", "2nd", "3rd", "4th", "11th", "21st"; negative values take "th".
class OrdinalEnglishNumberConverter : public OrdinalBasedNumberConverter {
 public:
  RichTextNumberingFormat GetNumberingFormat() const override {
    return RichTextNumberingFormat::Ordinal;
  }

 protected:
  String ConvertNumberCore(int64_t value) const override;
};

// Cheque-style amounts: the integer part in words, the conjunction and the cents over 100.
// Amounts whose integer part leaves the signed 32-bit range, and NaN and infinities, give
// the empty text; a negative amount is the text of its magnitude after a minus sign.
class NumberToDollarTextConverter {
 public:
  virtual ~NumberToDollarTextConverter() = default;

  virtual String FormatDollarText(int64_t integerPart, int32_t cents) const;
  // The word between the number and the fraction ("and").
  virtual String GetConjunction() const = 0;
  // A converter of the integer part, owned by the caller.
  virtual std::unique_ptr<OrdinalBasedNumberConverter> CreateNumberConverter() const = 0;
  virtual String Convert(double value) const;
};

// The k-th character (1-based) of a table that the subclass supplies.
class NumberToSingleCharConverter {
 public:
  virtual ~NumberToSingleCharConverter() = default;

  virtual std::span<const char16_t> GetAlphanumericChars() const = 0;
  // False with an empty text for k below 1 or past the table.
  virtual bool TryConvert(int32_t number, String& text) const;
};

}  // namespace qv::wp
