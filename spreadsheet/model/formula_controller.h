// The workbook's formula controller and the locale settings it gives formulas, so far:
// the parser finds the workbook's sheets by name, calculation follows the workbook's
// options, the settings follow the platform and the workbook's view options (cell
// formulas and reference updates come with the worksheet work).
#pragma once

#include <memory>

#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/values/format_settings.h"

namespace qv::sheet {

class CustomSpreadSheet;

class SpreadSheetControlFormatSettings final : public SpreadSheetFormatSettings {
 public:
  explicit SpreadSheetControlFormatSettings(CustomSpreadSheet* owner);
  // The platform's separators (a list separator equal to the decimal one becomes ";" or
  // ","), the array separator from it, the workbook's reference style and date system.
  void UpdateSettings() override;
  bool ExpandExternalLinks() const override { return true; }

 private:
  CustomSpreadSheet* owner_;
};

class SpreadSheetFormulaParser final : public SpreadSheetCustomFormulaParser {
 public:
  explicit SpreadSheetFormulaParser(CustomSpreadSheet* spreadSheet);

 protected:
  bool TryGetSheetByName(const core::String& name, LinkedObject*& sheet) override;

 private:
  CustomSpreadSheet* spreadSheet_;
};

class SpreadSheetFormulaController final : public SpreadSheetCustomFormulaController {
 public:
  explicit SpreadSheetFormulaController(CustomSpreadSheet* spreadSheet)
      : spreadSheet_(spreadSheet) {}
  std::unique_ptr<SpreadSheetAbstractFormulaParser> CreateParser() override;
  SpreadSheetFormatSettings& FormatSettings() override;
  bool IsWriting() const override;
  // The iteration limit from the workbook's options, then the calculation; the workbook
  // hears of new data when formulas exist.
  void Calculate() override;
  CustomSpreadSheet* SpreadSheet() const { return spreadSheet_; }

 private:
  CustomSpreadSheet* spreadSheet_;
};

}  // namespace qv::sheet
