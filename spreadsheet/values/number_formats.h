// Parsed number formats: one section object per ";"-separated part of a code, a
// conditional format choosing among several, and the General, text, date-time, numeric,
// scientific and fraction sections.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "spreadsheet/values/number_format_elements.h"

namespace qv::sheet {

struct DigitBuffer;

enum class NumberFormatType : uint8_t { nftDateTime, nftGeneral, nftNumeric, nftText };

// A parsed format. Immutable once built, except the system date-time formats, which
// follow the locale's patterns (and are safe to share across threads).
class NumberFormat {
 public:
  virtual ~NumberFormat() = default;
  virtual NumberFormatType FormatType() const = 0;
  virtual void BuildCode(NumberFormatCodeAbstractBuilder& builder) const = 0;
  // Writes the value's text; this base writes the General text.
  virtual void Format(const core::Variant& value, SpreadSheetCellDataType type,
                      NumberFormatResult& result,
                      const SpreadSheetCustomFormatSettings& settings) const;
  virtual bool IsTimeFormat() const = 0;
};

// One section with its elements.
class SimpleNumberFormat : public NumberFormat {
 public:
  SimpleNumberFormat() = default;
  // Takes the elements over; the list ends empty.
  explicit SimpleNumberFormat(NumberFormatElementList& elements);
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  // A date-time section without date parts.
  bool IsTimeFormat() const override;
  const NumberFormatElementList& Elements() const { return list_; }

 protected:
  NumberFormatElementList list_;
};

class SimpleNumberFormatList {
 public:
  size_t Count() const { return items_.size(); }
  SimpleNumberFormat* operator[](size_t i) const { return items_[i].get(); }
  void Add(std::unique_ptr<SimpleNumberFormat> format) { items_.push_back(std::move(format)); }
  // Takes section i out of the list (the list keeps an empty slot).
  std::unique_ptr<SimpleNumberFormat> Take(size_t i) { return std::move(items_[i]); }
  void Clear() { items_.clear(); }
  // The sections with section separators between them.
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const;
  void ExtractFrom(SimpleNumberFormatList& source);

 private:
  std::vector<std::unique_ptr<SimpleNumberFormat>> items_;
};

// General, alone or with literals around its word ('General" kg"').
class GeneralNumberFormat : public SimpleNumberFormat {
 public:
  using SimpleNumberFormat::SimpleNumberFormat;
  NumberFormatType FormatType() const override { return NumberFormatType::nftGeneral; }
  // The General word when the section has no elements of its own.
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  bool IsTimeFormat() const override { return false; }
  // As the text section of a code: a text or a Boolean with the section's literals
  // around it ('[Yellow]General\ ' shows "foo" as "foo "); an error as it is.
  void FormatAsText(const core::Variant& value, SpreadSheetCellDataType type,
                    NumberFormatResult& result,
                    const SpreadSheetCustomFormatSettings& settings) const;
  // The word alone, or nothing but it: every value is AppendGeneralText's.
  bool IsPlain() const;
};

class TextNumberFormat final : public SimpleNumberFormat {
 public:
  using SimpleNumberFormat::SimpleNumberFormat;
  NumberFormatType FormatType() const override { return NumberFormatType::nftText; }
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
};

// Several sections, or one with a condition. Texts go to the text section ("@"), which
// stands last, or to a fourth section of another kind; the sections before a text section
// are those for numbers. Without conditions these are chosen by the value's sign: one
// serves every number (keeping its sign), two split at zero, three give zero its own. A
// section's condition ("[>=100000]") chooses it for the numbers it holds;
// the first section that holds a number shows it. A first section without a condition
// holds the numbers its place gives it (all but the negative ones of a second section),
// a second one without a condition holds the negative numbers when a third follows and
// every number the first does not otherwise, and a third one every number left. A
// negative number in the second or third section, or in a first section for numbers
// below or up to zero followed by one other, is shown without its sign (such sections
// write their own); elsewhere it keeps it. A number no section holds has the General text.
class ConditionalNumberFormat final : public GeneralNumberFormat {
 public:
  explicit ConditionalNumberFormat(SimpleNumberFormatList& parts);
  NumberFormatType FormatType() const override { return parts_[0]->FormatType(); }
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  bool IsTimeFormat() const override { return parts_[0]->IsTimeFormat(); }
  const SimpleNumberFormatList& Parts() const { return parts_; }
  // The section's condition, null for none.
  static const NumberFormatElementExprCondition* ConditionOf(const SimpleNumberFormat& part);

 private:
  // The section for a number, -1 for none, and whether it shows the number unsigned.
  int ChooseByCondition(double value, bool& unsigned_) const;

  SimpleNumberFormatList parts_;
  // The sections for numbers (all before a text section), and the text section, -1 for
  // none.
  size_t numberParts_ = 0;
  int textPart_ = -1;
  // Of the first three sections for numbers; empty when none has a condition.
  std::vector<const NumberFormatElementExprCondition*> conditions_;
};

class DateTimeNumberFormatBase : public SimpleNumberFormat {
 public:
  using SimpleNumberFormat::SimpleNumberFormat;
  NumberFormatType FormatType() const override { return NumberFormatType::nftDateTime; }
  // Numbers from 0 to the last day (negative ones too in the 1904 system) are shown to
  // the second, halves shown down, or rounded to the fractions of a second the section
  // shows, carrying into the seconds and on into the next day; others show "#" as an
  // error.
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  virtual void FormatElements(const core::Variant& value, SpreadSheetCellDataType type,
                              NumberFormatResult& result,
                              const SpreadSheetCustomFormatSettings& settings) const;
  // The decimals of a second shown (0 to 3).
  virtual int SecondDecimals() const { return 0; }
};

class DateTimeNumberFormat final : public DateTimeNumberFormatBase {
 public:
  DateTimeNumberFormat(NumberFormatElementList& elements, bool hasMilliseconds,
                       const NumberFormatElementDisplayLocale* locale);
  // With a locale tag naming a locale, formats with that locale's settings.
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  int SecondDecimals() const override { return secondDecimals_; }

 private:
  const SpreadSheetCustomFormatSettings& LocaleSettings(SpreadSheetDateTimeSystem system) const;

  int secondDecimals_ = 0;
  const NumberFormatElementDisplayLocale* locale_;  // one of the elements
  mutable std::mutex mutex_;
  mutable std::unique_ptr<SpreadSheetCustomFormatSettings> localeSettings_[2];
};

// Follows one of the locale's date or time patterns, read from the settings it formats
// with (and rebuilt when the pattern changes).
class DateTimeSystemDateTimeNumberFormat : public DateTimeNumberFormatBase {
 public:
  DateTimeSystemDateTimeNumberFormat() = default;
  explicit DateTimeSystemDateTimeNumberFormat(NumberFormatElementList& elements);
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void FormatElements(const core::Variant& value, SpreadSheetCellDataType type,
                      NumberFormatResult& result,
                      const SpreadSheetCustomFormatSettings& settings) const override;
  int SecondDecimals() const override;
  bool IsTimeFormat() const override;
  virtual String SystemFormatTemplate(const platform::text::DateFormatSettings& dates) const = 0;

 protected:
  // The formatter of `pattern`, parsed when the pattern differs from the last one.
  std::shared_ptr<const NumberFormat> Formatter(const String& pattern) const;
  std::shared_ptr<const NumberFormat> Formatter() const;

 private:
  mutable std::mutex mutex_;
  mutable String template_;
  mutable bool built_ = false;
  mutable std::shared_ptr<const NumberFormat> formatter_;
};

class DateTimeSystemShortDateNumberFormat final : public DateTimeSystemDateTimeNumberFormat {
 public:
  using DateTimeSystemDateTimeNumberFormat::DateTimeSystemDateTimeNumberFormat;
  String SystemFormatTemplate(const platform::text::DateFormatSettings& dates) const override;
};

class DateTimeSystemLongDateNumberFormat final : public DateTimeSystemDateTimeNumberFormat {
 public:
  using DateTimeSystemDateTimeNumberFormat::DateTimeSystemDateTimeNumberFormat;
  String SystemFormatTemplate(const platform::text::DateFormatSettings& dates) const override;
};

class DateTimeSystemLongTimeNumberFormat final : public DateTimeSystemDateTimeNumberFormat {
 public:
  using DateTimeSystemDateTimeNumberFormat::DateTimeSystemDateTimeNumberFormat;
  String SystemFormatTemplate(const platform::text::DateFormatSettings& dates) const override;
};

// The short date with the hours and minutes (the built-in date-time format).
class DateTimeSystemFullDateTimeNumberFormat final : public DateTimeSystemDateTimeNumberFormat {
 public:
  using DateTimeSystemDateTimeNumberFormat::DateTimeSystemDateTimeNumberFormat;
  String SystemFormatTemplate(const platform::text::DateFormatSettings& dates) const override;
};

// Digits laid into placeholders: decimals, grouping, percent and scaling by thousands.
class SimpleNumericNumberFormat : public SimpleNumberFormat {
 public:
  SimpleNumericNumberFormat(NumberFormatElementList& elements, bool isNegativePart, bool grouping,
                            int decimalSeparatorIndex, int displayFactor, int decimalCount,
                            int integerCount, int percentCount);
  NumberFormatType FormatType() const override { return NumberFormatType::nftNumeric; }
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;

  int DecimalCount() const { return decimalCount_; }
  int DecimalSeparatorIndex() const { return decimalSeparatorIndex_; }
  int DisplayFactor() const { return displayFactor_; }
  bool Grouping() const { return grouping_; }
  int IntegerCount() const { return integerCount_; }
  bool IsNegativePart() const { return isNegativePart_; }
  int PercentCount() const { return percentCount_; }

 protected:
  // Writes the buffer's integer digits into elements first..last with `placeholders`
  // digit placeholders, each piece inserted at `start` (so later pieces land left).
  void WriteIntegerPart(const DigitBuffer& digits, int first, int last, int placeholders,
                        bool grouping, size_t start, NumberFormatResult& result,
                        const SpreadSheetCustomFormatSettings& settings) const;
  void WriteDecimalPart(const DigitBuffer& digits, int first, int last, NumberFormatResult& result,
                        const SpreadSheetCustomFormatSettings& settings) const;
  void WriteEmpty(int first, int last, NumberFormatResult& result,
                  const SpreadSheetCustomFormatSettings& settings) const;
  // The elements in order, the thousands separator after each integer placeholder with a
  // multiple of three integer placeholders right of it, then the display factor's
  // separators after the last digit placeholder; stops before element `end`.
  void BuildNumericCode(NumberFormatCodeAbstractBuilder& builder, int end, int displayFactor) const;

  int decimalCount_;
  int decimalSeparatorIndex_;
  int displayFactor_;
  double displayFactorPower_;
  bool grouping_;
  int integerCount_;
  bool isNegativePart_;
  int percentCount_;
};

// "0.00E+00": a mantissa with an exponent.
class NumericNumberFormatExponent final : public SimpleNumericNumberFormat {
 public:
  NumericNumberFormatExponent(NumberFormatElementList& elements, bool isNegativePart, bool grouping,
                              bool explicitSign, int expCount, int expIndex,
                              int decimalSeparatorIndex, int decimalCount, int integerCount);
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;

 private:
  bool explicitSign_;
  int expCount_;
  int expIndex_;
};

// "# ?/?": a whole part and the closest fraction whose denominator fits the placeholders.
class NumericFractionNumberFormat : public SimpleNumericNumberFormat {
 public:
  NumericFractionNumberFormat(NumberFormatElementList& elements, bool isNegativePart, bool grouping,
                              int divisorCount, int dividendCount, int divisorIndex,
                              int fractionSeparatorIndex, int preFractionIndex, int integerCount,
                              int percentCount);
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  // The fraction nearest to x >= 0 (improper when x > 1).
  virtual void Approximate(double x, int64_t& denominator, int64_t& numerator) const;
  virtual void FormatDivisor(int64_t denominator, int endIndex, NumberFormatResult& result,
                             const SpreadSheetCustomFormatSettings& settings) const;

 protected:
  int dividendCount_;
  int divisorCount_;  // placeholders, or the fixed denominator
  int divisorIndex_;  // the element after the denominator
  // Reused fields: decimalSeparatorIndex_ is the element before the numerator (-1 when
  // none) and decimalCount_ the first element after the "/".
};

// "# ?/8": a fixed denominator.
class ExplicitNumericFractionNumberFormat final : public NumericFractionNumberFormat {
 public:
  using NumericFractionNumberFormat::NumericFractionNumberFormat;
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Approximate(double x, int64_t& denominator, int64_t& numerator) const override;
  void FormatDivisor(int64_t denominator, int endIndex, NumberFormatResult& result,
                     const SpreadSheetCustomFormatSettings& settings) const override;
};

}  // namespace qv::sheet
