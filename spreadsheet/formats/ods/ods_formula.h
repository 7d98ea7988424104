// OpenFormula text as OpenDocument spreadsheets store it (formulas, named ranges, print
// ranges, rule operands): a namespace prefix, then the engine's grammar with references in
// square brackets ("[$Sheet1.A1:.B2]", "['file.ods'#$Sheet1.A1]"). The parser reads it into
// the engine's tokens; Convert gives the engine's own formula text.
#pragma once

#include <memory>
#include <vector>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/values/format_settings.h"

namespace qv::sheet {

class CustomSpreadSheet;

// The separators of OpenFormula: ":" in arrays, ";" between parameters, "." for decimals.
class SpreadSheetODSFormatSettings final : public SpreadSheetFormatSettings {
 public:
  SpreadSheetODSFormatSettings();
  void UpdateSettings() override;
  // Applies the three separators to settings taken from elsewhere.
  static void ApplyTo(SpreadSheetFormatSettings& settings);
};

class SpreadSheetODSFormulaParser : public SpreadSheetFormulaParser {
 public:
  // The workbook's settings with the OpenFormula separators.
  explicit SpreadSheetODSFormulaParser(CustomSpreadSheet* spreadSheet);

  // The text split at the commas outside quotes, apostrophes, parentheses and braces;
  // every piece, the last one included, untrimmed.
  static std::vector<core::String> ExtractParams(core::StringView text);
  // References without "$" stay relative to the formula's anchor (cells, conditions of
  // rules over an area); by default every reference is read as absolute.
  void SetKeepRelative(bool keep) {
    keepRelative_ = keep;
    relativeReferenceForm_ =
        keep ? SpreadSheetRelativeReferenceForm::Bracketed : SpreadSheetRelativeReferenceForm::None;
  }

 protected:
  // "of:=", "oooc:=" and "msoxl:=" (case-sensitive); any other text is no formula.
  bool CheckFormulaPrefix(core::StringView text) override;
  void InitializeStateMachine() override;
  // "~" joins references into a union as well.
  void InitializeKnownOperations() override;

 private:
  struct Corner {
    int32_t Row = -1;
    int32_t Column = -1;
    bool RowAbsolute = false, ColumnAbsolute = false;
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> Link;
  };
  SpreadSheetFormulaToken* CreateODSReference(SpreadSheetFormulaParserTokenList& stack);
  // One name part at the 1-based position of the source text; false after an error.
  bool ReadNamePart(int32_t& position, int32_t finish, core::String& part);
  bool ReadCorner(int32_t& position, int32_t finish, Corner& corner);
  SpreadSheetReference CornerPart(int32_t index, bool isAbsolute) const;
  bool keepRelative_ = false;
};

// A formula of the workbook that belongs to no cell.
class SpreadSheetODSFormulaHelper final : public SpreadSheetCustomFormula {
 public:
  explicit SpreadSheetODSFormulaHelper(CustomSpreadSheet* spreadSheet);
  CustomSpreadSheet* SpreadSheet() const { return spreadSheet_; }

 private:
  CustomSpreadSheet* spreadSheet_;
};

class SpreadSheetODSFormula {
 public:
  // The engine's formula text of an OpenFormula text; empty when it does not parse.
  static core::String Convert(CustomSpreadSheet* spreadSheet, core::StringView text);
  // The same, with relative references kept relative to the cell (row, column) and written
  // relative to the cell (textRow, textColumn).
  static core::String Convert(CustomSpreadSheet* spreadSheet, core::StringView text, int32_t row,
                              int32_t column, int32_t textRow, int32_t textColumn);
  // The text with the "$$" that may open a named expression's name ("$$Rate",
  // "$$'Rate'") taken off, outside texts and references.
  static core::String WithoutNamePrefixes(core::String formula);
};

}  // namespace qv::sheet
