// The pieces of a parsed number format section (digit placeholders, literals,
// separators, date and time parts, bracketed tags) and the result they write into.
#pragma once

#include <memory>
#include <vector>

#include "core/variant.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/number_format_designators.h"

namespace qv::sheet {

// The text a format writes, with its colour and whether it is an error or text.
class NumberFormatResult {
 public:
  String Text;
  sheet::Color Color = clDefault;
  bool IsError = false;
  DefaultBoolean IsText = DefaultBoolean::bDefault;
  // Where a "*" fill stands in the text (it writes no character: the grid repeats
  // FillChar there to fill the cell); -1 without one.
  int32_t FillAt = -1;
  char16_t FillChar = 0;

  size_t Length() const { return Text.size(); }
  void Append(StringView s) { Text.append(s); }
  void Append(char16_t c) { Text.push_back(c); }
  // Text inserted at the fill's place goes before it (sections are written right to left).
  void Insert(size_t position, StringView s) {
    Text.insert(position, s);
    if (FillAt >= 0 && position <= static_cast<size_t>(FillAt))
      FillAt += static_cast<int32_t>(s.size());
  }
  // The first fill of the text counts.
  void SetFill(size_t position, char16_t c) {
    if (FillAt >= 0) return;
    FillAt = static_cast<int32_t>(position);
    FillChar = c;
  }
  // Every character from `start` to the end becomes a space.
  void FillBySpaces(size_t start);
};

// One piece of a section. Immutable once the parser has built its section.
class NumberFormatElement {
 public:
  virtual ~NumberFormatElement() = default;
  // Writes the element back into a code (default: its designator's character).
  virtual void BuildCode(NumberFormatCodeAbstractBuilder& builder) const;
  virtual void Format(const core::Variant& value, SpreadSheetCellDataType type,
                      NumberFormatResult& result,
                      const SpreadSheetCustomFormatSettings& settings) const = 0;
  // What the element writes when no digit or value falls to it (default: Format of a
  // null blank value).
  virtual void FormatEmpty(const SpreadSheetCustomFormatSettings& settings,
                           NumberFormatResult& result) const;
  virtual NumberFormatDesignator Designator() const = 0;
  virtual bool IsDigit() const { return false; }

  // Into a fresh result, carrying a colour in and out.
  String FormatToText(const core::Variant& value, SpreadSheetCellDataType type, sheet::Color& color,
                      const SpreadSheetCustomFormatSettings& settings) const;
  String FormatEmptyToText(const SpreadSheetCustomFormatSettings& settings,
                           sheet::Color& color) const;
};

// An owning list of elements.
class NumberFormatElementList {
 public:
  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  NumberFormatElement* operator[](size_t i) const { return items_[i].get(); }
  NumberFormatElement* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  NumberFormatElement* Add(std::unique_ptr<NumberFormatElement> element);
  NumberFormatElement* Insert(size_t index, std::unique_ptr<NumberFormatElement> element);
  void Replace(size_t index, std::unique_ptr<NumberFormatElement> element) {
    items_[index] = std::move(element);
  }
  void Clear() { items_.clear(); }
  void Truncate(size_t count) { items_.resize(count); }
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const;
  // Moves every element of `source` to the end of this list.
  void ExtractFrom(NumberFormatElementList& source);

 private:
  std::vector<std::unique_ptr<NumberFormatElement>> items_;
};

// The General text of a value, as the General format writes it: nothing for a blank,
// "TRUE" or "FALSE", an error's text, a string without one leading apostrophe, the
// General number text of numbers. A formula type throws SpreadSheetNumberFormatError.
void AppendGeneralText(const core::Variant& value, SpreadSheetCellDataType type,
                       NumberFormatResult& result, const SpreadSheetCustomFormatSettings& settings);
// The number a numeric value holds (currency unscaled, Booleans 1 and 0, others 0).
double VariantToDouble(const core::Variant& value);

class NumberFormatElementGeneral final : public NumberFormatElement {
 public:
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdGeneral; }
};

// A bracketed tag: colour, display locale or expression.
class NumberFormatElementCondition : public NumberFormatElement {
 public:
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdBracket; }
  virtual String BuildConditionText() const = 0;
};

class NumberFormatElementColor final : public NumberFormatElementCondition {
 public:
  // `index` is the palette entry (0-based), -1 for a named colour.
  NumberFormatElementColor(sheet::Color color, int index) : color_(color), index_(index) {}
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  // "ColorN", or the colour's name; throws core::ArgumentException for a colour without
  // either.
  String BuildConditionText() const override;
  sheet::Color Color() const { return color_; }
  int ColorIndex() const { return index_; }

 private:
  sheet::Color color_;
  int index_;
};

class NumberFormatElementDisplayLocale final : public NumberFormatElementCondition {
 public:
  NumberFormatElementDisplayLocale(int64_t localeId, String currency)
      : localeId_(localeId), currency_(std::move(currency)) {}
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  String BuildConditionText() const override;
  int64_t LocaleId() const { return localeId_; }  // -1 when the tag names none
  const String& Currency() const { return currency_; }

 private:
  int64_t localeId_;
  String currency_;
};

// The comparison of a section's condition ("[>=100000]", "[<=-25]").
enum class NumberFormatComparison : uint8_t {
  nfcLess,
  nfcLessOrEqual,
  nfcEqual,
  nfcNotEqual,
  nfcGreaterOrEqual,
  nfcGreater
};

// Any other bracketed text. A comparison ("[>100]") writes nothing: it chooses the section
// (see ConditionalNumberFormat); other texts write themselves in brackets and make the
// result text.
class NumberFormatElementExprCondition final : public NumberFormatElementCondition {
 public:
  explicit NumberFormatElementExprCondition(String expression);
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  String BuildConditionText() const override { return expression_; }
  // An operator and a number ("<=-25", ">= 1e3", "=0").
  bool IsComparison() const { return comparison_; }
  NumberFormatComparison Comparison() const { return comparisonOp_; }
  double Limit() const { return limit_; }
  bool Holds(double value) const;

 private:
  String expression_;
  bool comparison_ = false;
  bool operatorFirst_ = false;
  NumberFormatComparison comparisonOp_ = NumberFormatComparison::nfcEqual;
  double limit_ = 0;
};

class NumberFormatElementDigitZero : public NumberFormatElement {
 public:
  // The value is the digit (0 to 9).
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  void FormatEmpty(const SpreadSheetCustomFormatSettings& settings,
                   NumberFormatResult& result) const override;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdDigitZero;
  }
  bool IsDigit() const override { return true; }
};

class NumberFormatElementDigitEmpty final : public NumberFormatElementDigitZero {
 public:
  void FormatEmpty(const SpreadSheetCustomFormatSettings&, NumberFormatResult&) const override {}
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdDigitEmpty;
  }
};

class NumberFormatElementDigitSpace final : public NumberFormatElementDigitZero {
 public:
  void FormatEmpty(const SpreadSheetCustomFormatSettings& settings,
                   NumberFormatResult& result) const override;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdDigitSpace;
  }
};

class NumberFormatElementTextContent final : public NumberFormatElement {
 public:
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdAt; }
};

// A literal text; it makes the result text.
class NumberFormatElementTextBase : public NumberFormatElement {
 public:
  explicit NumberFormatElementTextBase(String text) : text_(std::move(text)) {}
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  const String& Text() const { return text_; }

 protected:
  String text_;
};

class NumberFormatElementBackslashedText : public NumberFormatElementTextBase {
 public:
  using NumberFormatElementTextBase::NumberFormatElementTextBase;
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdBackslash;
  }
};

class NumberFormatElementUnderline final : public NumberFormatElementBackslashedText {
 public:
  using NumberFormatElementBackslashedText::NumberFormatElementBackslashedText;
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdUnderline;
  }
};

// A fill ("*" and its character): no character in the text, its place in the result.
class NumberFormatElementAsterisk final : public NumberFormatElementTextBase {
 public:
  using NumberFormatElementTextBase::NumberFormatElementTextBase;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdAsterisk; }
};

class NumberFormatElementQuotedText final : public NumberFormatElementTextBase {
 public:
  using NumberFormatElementTextBase::NumberFormatElementTextBase;
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdQuote; }
};

class NumberFormatElementDecimalSeparator final : public NumberFormatElement {
 public:
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdDecimalSeparator;
  }
};

// The fixed "/" of dates.
class NumberFormatElementDefaultDateSeparator final : public NumberFormatElement {
 public:
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdSlash; }
};

class NumberFormatElementDateSeparator final : public NumberFormatElement {
 public:
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdDateSeparator;
  }
};

class NumberFormatElementTimeSeparator final : public NumberFormatElement {
 public:
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdTimeSeparator;
  }
};

class NumberFormatElementPercent final : public NumberFormatElement {
 public:
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdPercent; }
};

// A date part of `count` letters; the value is a cell serial of the settings' system.
class NumberFormatElementDateBase : public NumberFormatElement {
 public:
  explicit NumberFormatElementDateBase(int count) : count_(count) {}
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  // The cell serial as a calendar value (1462 days later in the 1904 system).
  virtual double AdjustValue(double value, const SpreadSheetCustomFormatSettings& settings) const;
  int Count() const { return count_; }
  void SetCount(int count) { count_ = count; }

 protected:
  // Writes the calendar value (already checked to lie in range).
  virtual void FormatDate(double value, NumberFormatResult& result,
                          const SpreadSheetCustomFormatSettings& settings) const = 0;
  int count_;
};

class NumberFormatElementDay final : public NumberFormatElementDateBase {
 public:
  using NumberFormatElementDateBase::NumberFormatElementDateBase;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdDay; }

 protected:
  void FormatDate(double value, NumberFormatResult& result,
                  const SpreadSheetCustomFormatSettings& settings) const override;
};

class NumberFormatElementDayOfWeek final : public NumberFormatElementDateBase {
 public:
  using NumberFormatElementDateBase::NumberFormatElementDateBase;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdDayOfWeek;
  }

 protected:
  void FormatDate(double value, NumberFormatResult& result,
                  const SpreadSheetCustomFormatSettings& settings) const override;
};

class NumberFormatElementMonth final : public NumberFormatElementDateBase {
 public:
  using NumberFormatElementDateBase::NumberFormatElementDateBase;
  double AdjustValue(double value, const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdMonth; }

 protected:
  void FormatDate(double value, NumberFormatResult& result,
                  const SpreadSheetCustomFormatSettings& settings) const override;
};

class NumberFormatElementYear : public NumberFormatElementDateBase {
 public:
  using NumberFormatElementDateBase::NumberFormatElementDateBase;
  double AdjustValue(double value, const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdYear; }

 protected:
  void FormatDate(double value, NumberFormatResult& result,
                  const SpreadSheetCustomFormatSettings& settings) const override;
  virtual int YearOffset() const { return 0; }
  virtual bool AlwaysFourDigits() const { return false; }
};

class NumberFormatElementThaiYear final : public NumberFormatElementYear {
 public:
  using NumberFormatElementYear::NumberFormatElementYear;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdThaiYear; }

 protected:
  int YearOffset() const override { return 543; }
};

class NumberFormatElementInvariantYear final : public NumberFormatElementYear {
 public:
  using NumberFormatElementYear::NumberFormatElementYear;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdInvariantYear;
  }

 protected:
  bool AlwaysFourDigits() const override { return true; }
};

// The Japanese era of the date: "g" its letter (R), "gg" its first sign (令), "ggg" its
// name (令和).
class NumberFormatElementJapaneseEra final : public NumberFormatElementDateBase {
 public:
  using NumberFormatElementDateBase::NumberFormatElementDateBase;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdEra; }
  double AdjustValue(double value, const SpreadSheetCustomFormatSettings& settings) const override;

 protected:
  void FormatDate(double value, NumberFormatResult& result,
                  const SpreadSheetCustomFormatSettings& settings) const override;
};

// The year in the Japanese era ("e" in a section with an era or a Japanese locale):
// "e" as it is, "ee" in two digits.
class NumberFormatElementJapaneseEraYear final : public NumberFormatElementDateBase {
 public:
  using NumberFormatElementDateBase::NumberFormatElementDateBase;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdInvariantYear;
  }
  double AdjustValue(double value, const SpreadSheetCustomFormatSettings& settings) const override;

 protected:
  void FormatDate(double value, NumberFormatResult& result,
                  const SpreadSheetCustomFormatSettings& settings) const override;
};

// "AM/PM" (count 2, upper case) or "A/P" with each half in its own case (count 1).
class NumberFormatElementAmPm final : public NumberFormatElementDateBase {
 public:
  NumberFormatElementAmPm() : NumberFormatElementDateBase(2) {}
  NumberFormatElementAmPm(bool amLower, bool pmLower)
      : NumberFormatElementDateBase(1), amLower_(amLower), pmLower_(pmLower) {}
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdAmPm; }

 protected:
  void FormatDate(double, NumberFormatResult&,
                  const SpreadSheetCustomFormatSettings&) const override {}

 private:
  String AmText() const;
  String PmText() const;
  bool amLower_ = false;
  bool pmLower_ = false;
};

// A time part: of the time of day, or elapsed ("[h]") over the whole value.
class NumberFormatElementTimeBase : public NumberFormatElementDateBase {
 public:
  NumberFormatElementTimeBase(int count, bool elapsed)
      : NumberFormatElementDateBase(count), elapsed_(elapsed) {}
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  virtual int64_t TimePartValue(double value) const = 0;
  bool IsElapsed() const { return elapsed_; }

 protected:
  void FormatDate(double, NumberFormatResult&,
                  const SpreadSheetCustomFormatSettings&) const override {}
  bool elapsed_;
};

class NumberFormatElementHours final : public NumberFormatElementTimeBase {
 public:
  NumberFormatElementHours(int count, bool elapsed, bool is12HourTime)
      : NumberFormatElementTimeBase(count, elapsed), is12HourTime_(is12HourTime) {}
  int64_t TimePartValue(double value) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdHour; }
  bool Is12HourTime() const { return is12HourTime_; }
  void SetIs12HourTime(bool value) { is12HourTime_ = value; }

 private:
  bool is12HourTime_;
};

class NumberFormatElementMinutes final : public NumberFormatElementTimeBase {
 public:
  using NumberFormatElementTimeBase::NumberFormatElementTimeBase;
  int64_t TimePartValue(double value) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdMinute; }
};

class NumberFormatElementSeconds final : public NumberFormatElementTimeBase {
 public:
  using NumberFormatElementTimeBase::NumberFormatElementTimeBase;
  int64_t TimePartValue(double value) const override;
  NumberFormatDesignator Designator() const override { return NumberFormatDesignator::nfdSecond; }
};

// Fractions of a second after the decimal separator: tenths, hundredths or thousandths.
class NumberFormatElementMilliseconds final : public NumberFormatElementTimeBase {
 public:
  explicit NumberFormatElementMilliseconds(int count) : NumberFormatElementTimeBase(count, false) {}
  void BuildCode(NumberFormatCodeAbstractBuilder& builder) const override;
  void Format(const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  int64_t TimePartValue(double value) const override;
  NumberFormatDesignator Designator() const override {
    return NumberFormatDesignator::nfdDigitZero;
  }
};

// The 56 colours of the default palette (indexes 8 to 63 of the binary format), 0x00BBGGRR.
const sheet::Color* DefaultPalette();
inline constexpr int kDefaultPaletteSize = 56;

// The last valid cell serial: the end of 9999-12-31.
inline constexpr double kMaxCellDateTime = 2958465.9999999884;

}  // namespace qv::sheet
