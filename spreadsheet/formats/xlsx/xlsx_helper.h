// The attribute texts of SpreadsheetML, DrawingML and VML for the model's enumerations, in
// both directions, with each table's matching rule and fallback.
#pragma once

#include <cstdint>

#include "platform/crypto/password_hash.h"
#include "platform/graphics/gp_objects.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {

// The value kind of a cell while it is read.
enum class SpreadSheetXLSXCellType : uint8_t {
  // A type text that was present but not recognised. The values index the cell type table in the
  // .cpp file, so a new one needs an entry at the same position there.
  sxctUnknown,
  // No type text was given at all.
  sxctUndefined,
  sxctBoolean,
  sxctError,
  sxctFloat,
  // Type text "s"; sxctString below is "str" and sxctRichText is "inlineStr".
  sxctSharedString,
  sxctString,
  sxctRichText,
  sxctDateTime,
  // Has no type text of its own: it is written as the empty text and StringToCellType never
  // returns it.
  sxctFormula
};

// A stateless set of static conversions. The returned pointers refer to string literals, so they
// stay valid for the whole run, must not be freed and are never null; a value outside its table
// gives "".
class SpreadSheetXLSXHelper {
 public:
  static const char* AlignHorzToString(SpreadSheetDataAlignHorz v);
  static const char* AlignVertToString(SpreadSheetDataAlignVert v);
  static const char* BorderStyleToString(SpreadSheetCellBorderStyle v);
  // "none" for a solid brush without a real background colour.
  static const char* FillStyleToString(const SpreadSheetBrushHandle& brush);
  // Unlike FillStyleToString this never gives "none", since it sees no colour.
  static const char* FillPatternToString(SpreadSheetCellFillStyle v);
  static const char* PenStyleToString(platform::graphics::GPPenStyle v);
  static const char* ShapeTypeToString(SpreadSheetShapeType v);
  // Sides count 0 left, 1 top, 2 right, 3 bottom.
  static const char* BorderSideToString(int side);
  // Bits count 0 bold, 1 italic, 2 underline, 3 strikeout; pass the number, not the mask.
  static const char* FontStyleToString(int bit);
  static const char* CellTypeToString(SpreadSheetXLSXCellType v);
  static const char* PrintPageOrientationToString(
      SpreadSheetTableViewOptionsPrintPageOrientation v);
  static const char* PrintPageOrderToString(SpreadSheetTableViewOptionsPrintPrintingPageOrder v);
  static const char* PrintErrorIndicationToString(
      SpreadSheetTableViewOptionsPrintSourceErrorIndication v);
  static const char* PrintCellCommentsToString(
      SpreadSheetTableViewOptionsPrintSourceCellComments v);
  // Gives the empty text for algorithms without a name in the table, so a caller should check for
  // it before writing the attribute.
  static const char* HashAlgorithmToString(platform::crypto::HashAlgorithmType v);
  // Restrictions count from 0, "noCrop", to 4, "noChangeAspect"; like the side and bit, this is a
  // plain index.
  static const char* ContainerRestrictionToString(int restriction);
  static const char* TextAlignHorzToString(Alignment v);
  static const char* TextAlignVertToString(VerticalAlignment v);
  static const char* CfCellIsRuleOperatorToString(
      SpreadSheetConditionalFormattingRuleCellIsComparisonOperator v);
  // The limit type has the empty text (its stops write "min" or "max" themselves).
  static const char* StopValueTypeToString(
      SpreadSheetConditionalFormattingRuleCustomScaleStopValueType v);
  static const char* AxisPositionToString(
      SpreadSheetConditionalFormattingRuleDataBarAxisPosition v);
  static const char* DataBarDirectionToString(
      SpreadSheetConditionalFormattingRuleDataBarDirection v);

  // None of the readers reports an unknown text: each returns a fallback, so a caller cannot tell
  // a bad attribute from one that names the fallback. StringToCellType is the exception, with its
  // own value for unknown texts.
  static SpreadSheetDataAlignHorz StringToAlignHorz(StringView text);
  static SpreadSheetDataAlignVert StringToAlignVert(StringView text);
  static Alignment StringToAlignment(StringView text);
  static VerticalAlignment StringToVerticalAlignment(StringView text);
  static SpreadSheetCellBorderStyle StringToBorderStyle(StringView text);
  static SpreadSheetXLSXCellType StringToCellType(StringView text);
  static SpreadSheetCellFillStyle StringToFillStyle(StringView text);
  static platform::crypto::HashAlgorithmType StringToHashAlgorithm(StringView text);
  // Accepts more texts than PenStyleToString writes, so reading and writing back may change the
  // text.
  static platform::graphics::GPPenStyle StringToPenStyle(StringView text);
  static SpreadSheetTableViewOptionsPrintSourceCellComments StringToPrintCellComments(
      StringView text);
  static SpreadSheetTableViewOptionsPrintSourceErrorIndication StringToPrintErrorIndication(
      StringView text);
  static SpreadSheetTableViewOptionsPrintPrintingPageOrder StringToPrintPageOrder(StringView text);
  static SpreadSheetTableViewOptionsPrintPageOrientation StringToPrintPageOrientation(
      StringView text);
  static SpreadSheetShapeType StringToShapeType(StringView text);
  // For VML's dash names, which are matched by the words they contain; DrawingML's go through
  // StringToPenStyle.
  static platform::graphics::GPPenStyle StringToVMLDashStyle(StringView text);
  // Expects the full words "Left", "Right" and "Center" in any case, not the "l", "r" and "ctr" of
  // StringToAlignment.
  static Alignment StringToVMLTextAlignHorz(StringView text);
  static VerticalAlignment StringToVMLTextAlignVert(StringView text);
  static SpreadSheetConditionalFormattingRuleCellIsComparisonOperator StringToCfCellIsRuleOperator(
      StringView text);
  // Case-sensitive. "min", "max" and unknown texts all give cssvtLimitValue.
  static SpreadSheetConditionalFormattingRuleCustomScaleStopValueType
  StringToColorScaleStopValueType(StringView text);
  static SpreadSheetConditionalFormattingRuleDataBarAxisPosition StringToAxisPosition(
      StringView text);
  // Case-sensitive too; anything unlisted gives dbdAuto.
  static SpreadSheetConditionalFormattingRuleDataBarDirection StringToDataBarDirection(
      StringView text);
};

// Whole texts equal with a to z folded (other characters exact).
bool XlsxAsciiSame(StringView a, std::string_view b);

}  // namespace qv::sheet
