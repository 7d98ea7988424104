// The settings by which the engine reads and writes values and formulas: a locale's
// number, date and currency conventions and the formula language's separators and
// operator texts; and the General text of numbers.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

// The locale part: the invariant locale here (file readers and writers use it as it is);
// the workbook's settings name their own locale. Plain objects owned by their user, which
// calls UpdateSettings when the regional settings change.
class SpreadSheetCustomFormatSettings {
 public:
  // Reads the settings of this class's locale. A subclass that names another locale
  // calls UpdateSettings in its own constructor (a base constructor cannot reach it).
  SpreadSheetCustomFormatSettings();
  virtual ~SpreadSheetCustomFormatSettings() = default;
  SpreadSheetCustomFormatSettings(const SpreadSheetCustomFormatSettings&) = default;
  SpreadSheetCustomFormatSettings& operator=(const SpreadSheetCustomFormatSettings&) = default;

  virtual uint32_t GetLocaleID() const;
  // Copies Data, Dates and DateTimeSystem from `source`.
  virtual void Assign(const SpreadSheetCustomFormatSettings& source);
  // Reads Data from the locale and resets DateTimeSystem to dts1900.
  virtual void UpdateSettings();

  // The locale's conventions: numbers and currency, and dates and times (computed in the
  // Gregorian calendar).
  platform::text::FormatSettings Data;
  platform::text::DateFormatSettings Dates;
  SpreadSheetDateTimeSystem DateTimeSystem = SpreadSheetDateTimeSystem::dts1900;

 private:
  void ReadLocale();
};

// The formula language on top of the locale: array separator, operator texts, the
// characters that end a name or reference token, the reference style.
class SpreadSheetFormatSettings : public SpreadSheetCustomFormatSettings {
 public:
  SpreadSheetFormatSettings();

  void Assign(const SpreadSheetCustomFormatSettings& source) override;
  void UpdateSettings() override;
  // Whether a reference into another workbook shows the workbook's file ("[book.xlsx]")
  // rather than its link's number ("[1]", what files hold and the parser reads).
  bool ExpandExternalLinks() const { return ExpandLinks; }
  bool ExpandLinks = false;
  // A function's name: the text of its resource string, in upper case.
  virtual String GetFunctionName(StringView resourceName) const;

  char16_t DecimalSeparator() const { return Data.DecimalSeparator; }
  void SetDecimalSeparator(char16_t c) { Data.DecimalSeparator = c; }
  char16_t ListSeparator() const { return Data.ListSeparator; }
  void SetListSeparator(char16_t c) { Data.ListSeparator = c; }

  // Builds BreakChars from the other fields; call it after changing them.
  void RebuildBreakChars();
  // Standard operator texts, then BreakChars.
  void ResetOperations();

  char16_t ArraySeparator = u';';
  // The code page of the workbook's 8-bit text, in which CHAR and CODE count (an XLS file
  // names it); 0 for the ANSI code page.
  int32_t CodePage = 0;
  String BreakChars;
  String CurrencyFormat;  // the currency symbol
  std::array<String, kFormulaOperationCount> Operations;
  bool R1C1Reference = false;

  const String& Operation(SpreadSheetFormulaOperation op) const {
    return Operations[static_cast<size_t>(op)];
  }

 private:
  void ReadFormulaSettings();
};

// The text of a number in the General format: scientific ("0.#####E+00") for magnitudes
// above 1e11 or below 1e-10 (and between 1e-10 and 1e-8 when the fixed text would be
// long), else fixed with up to ten significant digits.
String FloatToGeneralText(const SpreadSheetCustomFormatSettings& settings, double value);
// FloatToGeneralText appended to `out`.
void AppendFloatGeneralText(String& out, const SpreadSheetCustomFormatSettings& settings,
                            double value);

// A strictly read number with the settings' decimal separator (no thousands separators).
bool TryTextToFloat(StringView text, double& value,
                    const SpreadSheetCustomFormatSettings& settings);

// A number, else a date and time, by the user's locale; a date-time as its day serial.
bool TryTextToNumeric(StringView text, double& value);

}  // namespace qv::sheet
