// Reading number format codes ("#,##0.00;[Red]-#,##0.00", "[h]:mm:ss", "# ?/?", "@") into
// format objects: one section per ";"-separated part, each character classified by the
// locale's designators and handled by the table of the parser's state.
#pragma once

#include <memory>
#include <vector>

#include "spreadsheet/values/number_formats.h"

namespace qv::sheet {

class NumberFormatParser {
 public:
  // The locale codes are read in when none is given: the invariant locale.
  static constexpr uint32_t kDefaultLocaleId = 127;
  // Longer codes are refused: real ones stay below 256 characters, and some scans of a
  // section look back over its elements.
  static constexpr size_t kMaxCodeLength = 8192;

  // The format of a code, or null when the code breaks the grammar (callers show such
  // codes as General). An empty code is General; code ids 14 and 22 are the system's
  // short date and date-time whatever the text. Never throws on any input.
  static std::unique_ptr<NumberFormat> Parse(StringView code, int32_t codeId);
  static std::unique_ptr<NumberFormat> Parse(StringView code, int32_t codeId, uint32_t localeId);

 private:
  using Handler = void (NumberFormatParser::*)();
  struct TableEntry {
    uint32_t Designator;
    Handler Method;
  };
  struct Table {
    std::vector<TableEntry> Entries;
    // The single designators tried, in order, for a character whose combination of
    // designators has no entry; empty: the date-time state's own rule.
    std::vector<NumberFormatDesignator> Fallback;
  };

  explicit NumberFormatParser(uint32_t localeId);
  std::unique_ptr<NumberFormat> Run(StringView code);

  // Reads characters in one state until the section ends or an error stops it.
  void RunState(const Table& table);
  void Dispatch();
  Handler Find(const Table& table, NumberFormatDesignator d) const;
  Handler DateTimeFallback(NumberFormatDesignator d);

  // Helpers.
  char16_t At(size_t i) const { return i < text_.size() ? text_[i] : u'\0'; }
  int RunLength() const;
  bool IsGeneralWordHere() const;
  void AddLiteral();
  void SetError() { error_ = true; }
  void ResetSection();
  void ResetNumeric();
  void InsertFront(std::unique_ptr<NumberFormatElement> element);
  void ApplyGroupingPadding();
  bool TryColor(StringView text, Color& color, int& index) const;
  std::unique_ptr<NumberFormatElementDisplayLocale> TryDisplayLocale(StringView text) const;
  bool FindClosingBracket(size_t& close) const;
  bool IsNegativePart() const { return formats_.Count() == 1; }
  // The nearest earlier date or time part, skipping other elements (and AM/PM markers).
  NumberFormatElement* NearestDatePart() const;

  // Shared handlers.
  void HLiteral();
  void HError();
  void HBackslash();
  void HAsterisk();
  void HUnderline();
  void HQuote();
  void HBracket();
  // Section start.
  void HStartDateTime();
  void HStartDayOfWeek();
  void HStartInvariantYear();
  void HStartNumeric();
  void HStartText();
  void HStartGeneral();
  void HStartGeneralOrDateTime();
  void HStartBracket();
  void HStartEnd();
  // Date-time section.
  bool TryAmPm();
  void HDtAmPmDoW();
  void HDtMonthAmPm();
  void HDtYearAmPm();
  void HDtDayOfWeek();
  void HDtDay();
  void HDtMonth();
  void HDtMinute();
  void HDtMinuteMonth();
  void HDtHour();
  void HDtSecond();
  void HDtYear();
  void HDtInvariantYear();
  void HDtEra();
  void HDtThaiYear();
  void HDtDateSeparator();
  void HDtTimeSeparator();
  void HDtSlash();
  void HDtDecimal();
  void HDtDayGeneral();
  void HDtSecondGeneral();
  void HDtInvariantYearGeneral();
  void HDtEraGeneral();
  void HDtGeneral();
  void HDtBracket();
  void HDtEnd();
  // Numeric, exponent and fraction sections.
  void HNumDigit();
  void HNumDecimal();
  void HNumThousands();
  void HNumPercent();
  void HNumExponent();
  void HNumFraction();
  void HNumDayOfWeek();
  void HNumGeneral();
  void HNumEnd();
  void HExpDigit();
  void HExpEnd();
  void HFracPlaceholder();
  void HFracZero();
  void HFracPercent();
  void HFracOther();
  void HFracEnd();
  // Text and General sections.
  void HTextAt();
  void HTextEnd();
  void HGenWord();
  void HGenEnd();

  // The seven states' tables, built once.
  static const Table& SectionStartTable();
  static const Table& DateTimeTable();
  static const Table& NumericTable();
  static const Table& ExponentTable();
  static const Table& FractionTable();
  static const Table& TextTable();
  static const Table& GeneralTable();

  NumberFormatLocalizer localizer_;
  String text_;
  size_t pos_ = 0;
  char16_t symbol_ = 0;
  NumberFormatDesignator designator_ = NumberFormatDesignator::nfdNone;
  const Table* table_ = nullptr;
  bool error_ = false;
  bool truncated_ = false;  // an unclosed quote ran to the end
  NumberFormatElementList elements_;
  SimpleNumberFormatList formats_;
  std::unique_ptr<SimpleNumberFormat> part_;
  const NumberFormatElementDisplayLocale* locale_ = nullptr;
  // Numeric.
  int decimalCount_ = 0;
  int decimalSeparatorIndex_ = -1;
  int displayFactor_ = 0;
  int dividendCount_ = 0;
  bool grouping_ = false;
  int integerCount_ = 0;
  bool isDecimal_ = false;
  int percentCount_ = 0;
  int preFractionIndex_ = -1;
  // Date-time.
  bool elapsed_ = false;
  bool hasMilliseconds_ = false;
  bool localeTagRead_ = false;
  // Exponent.
  int expCount_ = 0;
  int expIndex_ = -1;
  bool explicitSign_ = false;
  // Fraction.
  int64_t divisor_ = 0;
  int divisorCount_ = 0;
  int divisorDigits_ = 0;
  int divisorEndIndex_ = -1;
  int fractionSeparatorIndex_ = -1;
  // General.
  bool generalRead_ = false;
};

}  // namespace qv::sheet
