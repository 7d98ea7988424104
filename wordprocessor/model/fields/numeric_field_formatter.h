// The \# switch: a numeric picture of up to three sections (positive; negative; zero)
// parsed into typed character ranges, and the formatter that lays a rounded value's
// digits into them, the integer digits from right to left and the fraction digits from
// left to right.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/fields/field_formatter.h"

namespace qv::wp {

class MailMergeCustomSeparators;

enum class NumberFormatRangeType : uint8_t {
  None,
  Text,
  Sign,
  StartNumberMask,
  NumberMask,
  DecimalSeparator,
  GroupSeparator,
  Terminator
};

// Characters StartIndex to EndIndex (0-based, both included) of the picture.
class NumberFormatRange {
 public:
  NumberFormatRange(int32_t startIndex, int32_t endIndex, NumberFormatRangeType type)
      : startIndex_(startIndex), endIndex_(endIndex), type_(type) {}

  int32_t StartIndex() const { return startIndex_; }
  int32_t EndIndex() const { return endIndex_; }
  // Refused (internal error) on a range whose end already lies before its start.
  void SetEndIndex(int32_t value);
  NumberFormatRangeType Type() const { return type_; }
  int32_t Length() const { return endIndex_ - startIndex_ + 1; }
  String GetText(StringView picture) const;

 private:
  int32_t startIndex_;
  int32_t endIndex_;
  NumberFormatRangeType type_;
};

enum class NumberPatternType : uint8_t { Positive, Negative, Zero };

// One section of a picture: its ranges in picture order.
class NumberPattern {
 public:
  explicit NumberPattern(NumberPatternType type) : type_(type) {}

  std::vector<NumberFormatRange>& Ranges() { return ranges_; }
  const std::vector<NumberFormatRange>& Ranges() const { return ranges_; }
  NumberPatternType Type() const { return type_; }
  bool IsEmpty() const { return ranges_.empty(); }
  bool HasSign() const;
  bool HasGroupSeparator() const;
  // The number-mask characters after the decimal separator; 0 without one.
  int32_t GetFractionLength() const;
  // The index of the decimal separator's range; -1 without one.
  int32_t GetSeparatorIndex() const;

 private:
  std::vector<NumberFormatRange> ranges_;
  NumberPatternType type_;
};

// A parsed picture with the separators it is formatted with.
class NumberFieldFormatInfo {
 public:
  // An empty picture is refused ("formatString").
  // The culture's formats are shared, not copied.
  NumberFieldFormatInfo(StringView formatString, CultureInfo culture);
  NumberFieldFormatInfo(const NumberFieldFormatInfo&) = delete;
  NumberFieldFormatInfo& operator=(const NumberFieldFormatInfo&) = delete;
  virtual ~NumberFieldFormatInfo();

  const String& FormatString() const { return formatString_; }
  virtual const NumberFormatInfo& GetNumberFormatInfo() const {
    return culture_.GetNumberFormatInfo();
  }
  MailMergeCustomSeparators& CustomSeparators() const { return *customSeparators_; }
  // The separator of the number texts the digits are taken from: the mask decimal
  // separator's first character when set, else the culture's.
  char16_t DecimalSeparator() const;
  // The mask group separator's first character when set, else the culture's.
  char16_t GroupSeparator() const;
  int32_t GroupSize() const { return GetNumberFormatInfo().GroupSize(); }
  NumberPattern& PositivePattern() { return positivePattern_; }
  NumberPattern& NegativePattern() { return negativePattern_; }
  NumberPattern& ZeroPattern() { return zeroPattern_; }

  // While parsing: the character at `position` (1-based) extends the current range when it
  // has the same type, else starts a new range of the current pattern.
  void AddToRange(int32_t position, NumberFormatRangeType type);
  // The next character starts a new range.
  void ResetRangeMerging() { currentRange_ = -1; }
  // From the positive to the negative and from the negative to the zero pattern; false
  // from the zero pattern.
  bool ChangeCurrentPatternToNext();

 private:
  String formatString_;
  CultureInfo culture_;
  NumberPattern positivePattern_{NumberPatternType::Positive};
  NumberPattern negativePattern_{NumberPatternType::Negative};
  NumberPattern zeroPattern_{NumberPatternType::Zero};
  std::unique_ptr<MailMergeCustomSeparators> customSeparators_;
  NumberPattern* currentPattern_;
  int32_t currentRange_ = -1;
};

class FormatRangeIterator;
class NumberFormatterStateBase;

// Made per formatting: the caller assigns the document's custom separators, formats and
// frees it. Halves of the last shown digit round toward zero ("0" gives 2 for 2.5).
class NumericFieldFormatter : public SpecificFieldFormatter {
 public:
  NumericFieldFormatter();
  // Formats in `culture` rather than the shared culture.
  explicit NumericFieldFormatter(CultureInfo culture);
  ~NumericFieldFormatter() override;

  MailMergeCustomSeparators& CustomSeparators() const { return *customSeparators_; }

  // The general number text (15 significant digits); the custom separators do not apply.
  String FormatDefault(double value) override;
  // Trailing blanks of the text are removed.
  String FormatWithPicture(StringView picture, double value) override;

  // What the digit states read while one picture is formatted.
  double Number() const { return number_; }
  NumberFieldFormatInfo& FormatInfo() const { return *formatInfo_; }
  const NumberPattern& CurrentPattern() const { return *pattern_; }
  // The custom field result group separator when set, else the culture's.
  String GroupSeparatorText() const;
  // The custom field result decimal separator's first character when set, else the
  // culture's.
  char16_t ResultDecimalSeparator() const;

 protected:
  virtual void ParseFormat();
  virtual String FormatNumberCore();
  // The value rounded to `digits` fraction digits, exact halves toward zero.
  virtual double RoundNumber(int32_t digits);
  // The digits of a value in fixed notation (at most 15 significant digits, zeros after
  // them), with the mask decimal separator when one is set.
  virtual String NumberToString(double value);
  virtual void FormatIntegerPart(const NumberPattern& pattern, double value, String& result);
  virtual void FormatFractionPart(const NumberPattern& pattern, double value, String& result);

 private:
  void PrepareFormat(StringView picture, double value);
  void ResetFormat();
  void FormatDigits(FormatRangeIterator& iterator, const String& digits, String& result);

  double number_ = 0;
  std::unique_ptr<NumberFieldFormatInfo> formatInfo_;
  const NumberPattern* pattern_ = nullptr;
  std::unique_ptr<NumberFormatterStateBase> state_;
  std::unique_ptr<MailMergeCustomSeparators> customSeparators_;
};

}  // namespace qv::wp
