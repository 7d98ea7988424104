// The \@ switch: a date-time picture walked from left to right, runs of pattern letters
// becoming the parts of the date-time, "am/pm" the AM or PM word, apostrophes quoting
// text and every other character copied.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "wordprocessor/model/fields/field_formatter.h"

namespace qv::wp {

// Formats one part of a date-time for a run of its pattern letter.
class DateTimeFormattingItem {
 public:
  explicit DateTimeFormattingItem(CultureInfo culture) : culture_(std::move(culture)) {}
  virtual ~DateTimeFormattingItem() = default;

  // The run lengths the item formats, ascending.
  virtual std::span<const int32_t> GetPatternsLength() const = 0;
  std::span<const int32_t> PatternsLength() const { return GetPatternsLength(); }
  virtual String Format(int32_t patternLength, double dateTime) const = 0;
  // The first supported length that is at least `runLength`, else the largest.
  int32_t GetAvailablePatternLength(int32_t runLength) const;

 protected:
  const CultureInfo& Culture() const { return culture_; }
  // Year, month and day in the calendar of the culture's locale.
  void DecodeDate(double dateTime, int32_t& year, int32_t& month, int32_t& day) const;

 private:
  CultureInfo culture_;
};

// A number part: one or two digits.
class NumericFormattingItem : public DateTimeFormattingItem {
 public:
  using DateTimeFormattingItem::DateTimeFormattingItem;
  std::span<const int32_t> GetPatternsLength() const override;
  String Format(int32_t patternLength, double dateTime) const override;

 protected:
  virtual int32_t GetPartValue(double dateTime) const = 0;
  // The decimal text; a one-digit text gets a leading "0" for length 2.
  static String FormatNumberPart(int32_t patternLength, int32_t value);
};

// A number part (lengths 1 and 2) with abbreviated (3) and full (4) names.
class CombinedFormattingItem : public NumericFormattingItem {
 public:
  using NumericFormattingItem::NumericFormattingItem;
  std::span<const int32_t> GetPatternsLength() const override;
  String Format(int32_t patternLength, double dateTime) const override;

 protected:
  virtual String FormatAbbreviatedName(double dateTime) const = 0;
  virtual String FormatFullName(double dateTime) const = 0;
};

class Hour24FormattingItem : public NumericFormattingItem {
 public:
  using NumericFormattingItem::NumericFormattingItem;

 protected:
  int32_t GetPartValue(double dateTime) const override;
};

// The hour mod 12, with 0 shown as 12.
class Hour12FormattingItem : public NumericFormattingItem {
 public:
  using NumericFormattingItem::NumericFormattingItem;

 protected:
  int32_t GetPartValue(double dateTime) const override;
};

class MinuteFormattingItem : public NumericFormattingItem {
 public:
  using NumericFormattingItem::NumericFormattingItem;

 protected:
  int32_t GetPartValue(double dateTime) const override;
};

class SecondFormattingItem : public NumericFormattingItem {
 public:
  using NumericFormattingItem::NumericFormattingItem;

 protected:
  int32_t GetPartValue(double dateTime) const override;
};

// The day of the month; the weekday's names.
class DayFormattingItem : public CombinedFormattingItem {
 public:
  using CombinedFormattingItem::CombinedFormattingItem;

 protected:
  int32_t GetPartValue(double dateTime) const override;
  String FormatAbbreviatedName(double dateTime) const override;
  String FormatFullName(double dateTime) const override;
};

class MonthFormattingItem : public CombinedFormattingItem {
 public:
  using CombinedFormattingItem::CombinedFormattingItem;

 protected:
  int32_t GetPartValue(double dateTime) const override;
  String FormatAbbreviatedName(double dateTime) const override;
  String FormatFullName(double dateTime) const override;
};

// Two digits (for years above 99) or the whole year.
class YearFormattingItem : public DateTimeFormattingItem {
 public:
  using DateTimeFormattingItem::DateTimeFormattingItem;
  std::span<const int32_t> GetPatternsLength() const override;
  String Format(int32_t patternLength, double dateTime) const override;
};

// Made per formatting; the caller sets UseCurrentCultureDateTimeFormat from the field.
class DateTimeFieldFormatter : public SpecificFieldFormatter {
 public:
  DateTimeFieldFormatter();
  explicit DateTimeFieldFormatter(CultureInfo culture);

  bool UseCurrentCultureDateTimeFormat() const { return useCurrentCultureDateTimeFormat_; }
  void SetUseCurrentCultureDateTimeFormat(bool value) { useCurrentCultureDateTimeFormat_ = value; }

  // "M/d/yyyy", or the culture's short date pattern, in the platform's date-time text.
  String FormatDefault(double value) override;
  String FormatWithPicture(StringView picture, double value) override;
  virtual const platform::text::DateFormatSettings& GetFormatInfo() const;

 protected:
  virtual String FormatPicture();
  // What the character at `position` (1-based) gives; `consumed` characters are used.
  virtual String ProcessPictureChar(int32_t position, int32_t& consumed);
  virtual String ProcessAsFormattingItem(int32_t position, const DateTimeFormattingItem& item,
                                         int32_t& consumed);
  virtual String ProcessAsAMPMKeyword(int32_t& consumed);
  virtual String ProcessAsEmbedText(int32_t position, int32_t& consumed);
  virtual String ProcessAsSingleCharacter(int32_t position, int32_t& consumed);
  // `keyword` from `position`, letters A to Z compared without case.
  virtual bool IsKeywordAt(StringView keyword, int32_t position) const;

 private:
  std::unique_ptr<DateTimeFormattingItem> TryCreateFormattingItem(char16_t c) const;
  // From `position`, 1 plus the following characters that `same` accepts.
  int32_t GetCharacterSequenceLength(int32_t position, bool (*same)(char16_t, char16_t)) const;

  String ampmKeyword_;
  String defaultFormat_;
  double dateTime_ = 0;
  String formatString_;
  bool useCurrentCultureDateTimeFormat_ = false;
  // The culture, read once per formatter.
  const CultureInfo& CurrentCulture() const;
  mutable std::optional<CultureInfo> currentCulture_;
};

}  // namespace qv::wp
