// The value routines the spreadsheet engine shares: typed text to values, the 1900 and
// 1904 date systems, error texts, comparing values as sorting and lookups need,
// criteria, cell-area arithmetic, reference texts, drawing units and sheet names.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/variant.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

// ---- Text to values -------------------------------------------------------------------

// Typed or imported text as a cell value, tried in this order: a currency amount, a
// number (the settings' separators, then the user's), the Boolean words, a date or a
// time (shifted for the 1904 system). The empty text is a null value. Texts with "=" or
// a double quote are refused, as is everything else that reads as nothing.
// Numbers are also read with the settings' thousands separators ("1,000,000"), in
// parentheses for a negative ("(100)") and as mixed fractions ("0 1/2"); dates also in the
// ISO order ("2024-03-15").
bool TryTextToCellValue(StringView text, core::Variant& value,
                        const SpreadSheetCustomFormatSettings& settings);
// The same, with the number format the text was written in ("#,##0", "# ?/?",
// "h:mm:ss AM/PM"); empty where the value's own default format serves.
bool TryTextToCellValue(StringView text, core::Variant& value, String& formatCode,
                        const SpreadSheetCustomFormatSettings& settings);
// "$1,234.50", "($5)", "-$5": the settings' currency symbol must occur. An amount beyond
// the currency type's range is not read as currency.
bool TryTextToCurrency(StringView text, double& value,
                       const SpreadSheetCustomFormatSettings& settings);
// A number with the settings' thousands separators ("1,000,000": one to three digits, then
// groups of three) or in parentheses for a negative ("(100)"); the format shows the
// groups ("#,##0", "#,##0.00"), empty without them. Plain numbers are not read here.
bool TryTextToGroupedNumber(StringView text, double& value, String& formatCode,
                            const SpreadSheetCustomFormatSettings& settings);
// An ISO date, "2024-03-15", with a time after a blank or "T"; the format of the same shape
// ("yyyy-mm-dd hh:mm").
bool TryTextToIsoDate(StringView text, double& value, String& formatCode,
                      const SpreadSheetCustomFormatSettings& settings);
// The text without the settings' thousands separators.
String RemoveThousandSeparators(StringView text, const SpreadSheetCustomFormatSettings& settings);
// A date with the settings' date separator (retrying with "/" or "-"), else a time; the
// calendar value, not yet shifted for the date system.
bool TryTextToDateTime(StringView text, double& value,
                       const SpreadSheetCustomFormatSettings& settings);
// Numbers of any kind (Booleans included) and dates.
bool IsNumericVariant(const core::Variant& value);
bool IsEmptyOrNullVariant(const core::Variant& value);
// A cell's text keeps the apostrophe typed before it (typing '123 stores '123 and shows
// 123). Files store the text as shown, with a quote-prefix flag in the cell's format
// instead: a file's text gains the marker when its format has the flag or the text itself
// starts with an apostrophe (so a literal '1 stays visible), and writers drop it again.
inline bool TextNeedsMarker(StringView text, bool quotePrefix) {
  return quotePrefix || (!text.empty() && text[0] == u'\'');
}
inline String TextWithMarker(StringView text) {
  return u"'" + String(text);
}
inline StringView TextWithoutMarker(StringView text) {
  return !text.empty() && text[0] == u'\'' ? text.substr(1) : text;
}
// A criterion such as ">=10" or "<>abc": the operator (opEQ when none leads) and the
// value (a cell value, else the rest in upper case).
void ParseCriterion(StringView text, const SpreadSheetCustomFormatSettings& settings,
                    core::Variant& value, SpreadSheetFormulaOperation& operation);

// ---- Dates and errors -----------------------------------------------------------------

double DateTimeToCellDateTime(SpreadSheetDateTimeSystem system, double value);
double CellDateTimeToDateTime(SpreadSheetDateTimeSystem system, double value);
bool IsValidCellDateTime(double value);

// "#NULL!" ... "#N/A" (localisable); empty for ecNone.
String ErrorCodeToText(SpreadSheetFormulaErrorCode code);
bool TryTextToErrorCode(StringView text, SpreadSheetFormulaErrorCode& code);

// ---- Comparison -------------------------------------------------------------------------

// -1, 0 or 1: numbers (empty counting as 0) before texts before Booleans (FALSE before
// TRUE); the empty text equals an empty value. Throws SpreadSheetError for values
// without an order (arrays, interfaces).
int VarCompare(const core::Variant& a, const core::Variant& b, bool caseSensitive);
// -1, 0 or 1 for two numbers taken at 15 significant digits (0.1 + 0.2 equals 0.3).
int CompareAt15Digits(double a, double b);
// Sheet names: without regard to case, in the user's locale.
int CompareNames(StringView a, StringView b);
bool SameTextInLocale(StringView a, StringView b);
String UpperCaseText(StringView text);
bool IsFormulaText(StringView text);

// ---- Areas (inclusive indexes; the sheet is columns 0-16383, rows 0-1048575) -------

Area AreaFromCellAndSize(const core::Point& topLeft, const core::Size& size);
int32_t AreaRowCount(const Area& a);
int32_t AreaColumnCount(const Area& a);
core::Size AreaSize(const Area& a);
Area UnionAreas(const Area& a, const Area& b);
bool AreaContainsArea(const Area& a, const Area& b);
bool AreaContainsCell(const Area& a, int32_t row, int32_t column);
bool AreaContainsColumn(const Area& a, int32_t column);
bool AreaContainsRow(const Area& a, int32_t row);
Area WholeSheetArea();
Area NormalizeArea(const Area& a);
// The overlap; false and the empty rectangle (all 0) when there is none.
bool IntersectAreas(const Area& a, const Area& b, Area& c);
bool AreasIntersect(const Area& a, const Area& b);
bool IsSingleCellArea(const Area& a);
bool IsValidArea(const Area& a);
bool IsValidCell(int32_t row, int32_t column);
bool IsValidColumn(int32_t column);
bool IsValidRow(int32_t row);
bool IsWholeColumnsArea(const Area& a);
bool IsWholeRowsArea(const Area& a);
bool IsWholeSheetArea(const Area& a);
bool IsEntireRowOrColumnArea(const Area& a);

// ---- Reference texts (A1 when reading) --------------------------------------------------

// -1, -1 when the text is no cell reference.
void ReferenceTextToCell(StringView text, int32_t& row, int32_t& column);
// kInvalidArea when the text is no reference.
void ReferenceTextToArea(StringView text, Area& area);
void AreaToReferenceText(const Area& area, bool r1c1, SpreadSheetCellReferenceOptions options,
                         String& text, StringView sheetName = StringView());
void CellToReferenceText(int32_t row, int32_t column, bool r1c1, String& text,
                         StringView sheetName = StringView(),
                         SpreadSheetCellReferenceOptions options = 0);
String AreaToReferenceTextNoSheet(const Area& area, bool r1c1 = false,
                                  SpreadSheetCellReferenceOptions options = 0);

// ---- Drawings: 9525 EMU a pixel, rounded halves to even ----------------------------

int32_t EMUToPixels(int64_t emu);
double EMUToPixelsF(double emu);
core::Rect EMURectToPixels(const core::Rect& emu);
int64_t PixelsToEMU(int32_t pixels);
int64_t PixelsToEMUF(double pixels);

// ---- Sheet names ------------------------------------------------------------------------

// Characters a sheet name cannot hold become spaces; at most 31 characters are kept and
// apostrophes at their ends removed.
void ValidateSheetName(String& name);

// The localised words of typed Booleans ("True", "False"), reloaded when the language
// of the engine's texts changes.
String TrueWord();
String FalseWord();

}  // namespace qv::sheet
