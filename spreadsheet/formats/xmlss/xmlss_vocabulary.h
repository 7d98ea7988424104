// The XML Spreadsheet 2003 vocabulary the clipboard exchanges cells in: the names of data
// types, alignments, fill patterns, border sides and line styles, the value forms of sizes,
// colours and booleans, and the formula environment both directions work in (R1C1
// references with the invariant separators, put back when the work ends).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/styles/cell_style_handles.h"

namespace qv::sheet {

namespace xmlss_ns {
inline constexpr const char* kSpreadsheet = "urn:schemas-microsoft-com:office:spreadsheet";
inline constexpr const char* kOffice = "urn:schemas-microsoft-com:office:office";
inline constexpr const char* kExcel = "urn:schemas-microsoft-com:office:excel";
inline constexpr const char* kHtml = "http://www.w3.org/TR/REC-html40";
}  // namespace xmlss_ns

class XMLSSVocabulary {
 public:
  // Writer: value to name (empty for a blank cell). Reader: the value of a name, with the
  // fallbacks the format defines.
  static const char* DataTypeName(SpreadSheetCellDataType type);
  static bool TryDataTypeFromName(StringView name, SpreadSheetCellDataType& type);
  static const char* AlignHorzName(SpreadSheetDataAlignHorz align);
  static SpreadSheetDataAlignHorz AlignHorzFromName(StringView name);
  static const char* AlignVertName(SpreadSheetDataAlignVert align);
  static SpreadSheetDataAlignVert AlignVertFromName(StringView name);
  static const char* FillPatternName(SpreadSheetCellFillStyle style);
  static SpreadSheetCellFillStyle FillPatternFromName(StringView name);
  static const char* BorderPositionName(Border side);
  static bool TryBorderPositionFromName(StringView name, Border& side);
  // Empty for a style without a line name (the default style).
  static const char* BorderLineStyleName(SpreadSheetCellBorderStyle style);
  static int32_t BorderWeight(SpreadSheetCellBorderStyle style);
  // The first style whose name and weight both match, else the default style.
  static SpreadSheetCellBorderStyle BorderStyleFrom(StringView lineStyle, int32_t weight);

  // "#RRGGBB"; none as 000000, the default colour as 010203.
  static std::string ColorText(Color color);
  // A leading character that is not a hexadecimal digit is dropped, short texts padded
  // with leading zeros.
  static Color ColorFromText(StringView text);
  // A whole number (non-zero is true), else "true" in any case.
  static bool BooleanFromText(StringView text);
  // A whole number; `fallback` for any other text.
  static int32_t IntegerFromText(StringView text, int32_t fallback);
  // Points with a decimal point, from and to the sheet's 96-dpi pixels.
  static std::string PointsText(int32_t pixels);
  static int32_t PixelsFromPointsText(StringView text, int32_t fallback);
  // Up to 15 significant digits with a decimal point.
  static std::string NumberText(double value);
  // "yyyy-mm-ddThh:nn:ss.zzz".
  static std::string DateTimeText(double value);
};

// While the document is read or written: R1C1 references and the invariant formula
// settings, the workbook's own back afterwards (also on failure), inside an update batch
// that the reader ends and the writer cancels.
class XMLSSFormulaEnvironment {
 public:
  XMLSSFormulaEnvironment(CustomSpreadSheet* book, bool cancelUpdate);
  // The failure path: everything put back, nothing raised.
  ~XMLSSFormulaEnvironment();
  // The work succeeded: settings back, then the batch ends (what it raises, such as a
  // circular reference found by the recalculation, reaches the caller).
  void Finish();
  XMLSSFormulaEnvironment(const XMLSSFormulaEnvironment&) = delete;
  XMLSSFormulaEnvironment& operator=(const XMLSSFormulaEnvironment&) = delete;

 private:
  CustomSpreadSheet* book_;
  bool cancelUpdate_;
  bool finished_ = false;
  std::optional<SpreadSheetInvariantFormatSettingsScope> invariant_;
};

}  // namespace qv::sheet
