// What the user interface and the formats ask about defined names (the names a sheet
// sees, the name of an area, a name's areas, header sides of a selection), and
// expressions evaluated once against a worksheet with a controller of their own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/defined_names.h"

namespace qv::sheet {

class SpreadSheetTableView;

class SpreadSheetDefinedNameHelper {
 public:
  // The absolute A1 reference of the area with the sheet's caption.
  static String BuildReference(SpreadSheetCustomView* sheet, const Area& area, bool r1c1 = false);
  // The sheet's and the workbook's cell-reference names, without internal ones.
  static void Enum(SpreadSheetCustomView* sheet,
                   const std::function<void(SpreadSheetDefinedName*)>& proc);
  static bool FindByArea(const SpreadSheetDefinedNames& names, SpreadSheetCustomView* sheet,
                         SpreadSheetDefinedName*& name, const Area& area);
  // The union of the name's areas on its target sheet (its scope, else the sheet of its
  // first reference); kInvalidArea when none.
  static Area GetBoundingArea(const SpreadSheetDefinedName& name);
  static Area GetBoundingArea(const SpreadSheetDefinedName& name, LinkedObject*& sheet);
  static std::vector<Area> GetUsedAreas(const SpreadSheetDefinedName& name, LinkedObject*& sheet);
  static SpreadSheetHeaderSides GetHeaders(SpreadSheetTableView* sheet, const Area& area);
  static SpreadSheetHeaderSides GetHeaders(SpreadSheetTableView* sheet,
                                           const std::vector<Area>& areas);
  // Captions beginning with "_xlnm._" (any case) belong to the formats.
  static bool IsInternalDefinedName(StringView caption);
  static bool IsInternalDefinedName(const SpreadSheetDefinedName& name) {
    return IsInternalDefinedName(name.Caption());
  }
  // Break characters become "_".
  static String ReplaceIllegalChars(StringView caption, CustomSpreadSheet* spreadSheet);
};

// The controller of one expression: the workbook's parser and settings, its own list.
class SpreadSheetExpressionController final : public SpreadSheetCustomFormulaController {
 public:
  explicit SpreadSheetExpressionController(CustomSpreadSheet* spreadSheet)
      : spreadSheet_(spreadSheet) {}
  std::unique_ptr<SpreadSheetAbstractFormulaParser> CreateParser() override;
  SpreadSheetFormatSettings& FormatSettings() override;

 private:
  CustomSpreadSheet* spreadSheet_;
};

// A formula text evaluated once in a worksheet's context; the workbook's formula list,
// dependencies and recalculation state are not touched.
class SpreadSheetExpression final : public SpreadSheetCustomFormula {
 public:
  explicit SpreadSheetExpression(SpreadSheetTableView* view);
  ~SpreadSheetExpression() override;
  // False when the text does not parse (nothing is calculated then).
  bool Calculate(StringView text);
  SpreadSheetCustomFormulaController* Controller() const override { return controller_.get(); }
  LinkedObject* GetView() const override;

 private:
  std::unique_ptr<SpreadSheetExpressionController> controller_;
  SpreadSheetTableView* view_;
};

}  // namespace qv::sheet
