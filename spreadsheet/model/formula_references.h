// The references of a formula being typed, for colouring the ranges it names: a parser
// that accepts any text yet still recognises every reference, function call and name,
// and the list of the references on the cell's own sheet with their places in the text.
#pragma once

#include <cstdint>
#include <vector>

#include "spreadsheet/model/formula_controller.h"

namespace qv::sheet {

// The workbook's grammar without parentheses, arrays and operators at the top level: any
// other character forms a text run, so no text fails.
class SpreadSheetFormulaReferencesParser final : public SpreadSheetFormulaParser {
 public:
  using SpreadSheetFormulaParser::SpreadSheetFormulaParser;

 protected:
  void InitializeStateMachine() override;
  SpreadSheetFormulaToken* ParseSequence(int32_t& position, int32_t& finish,
                                         const SpreadSheetFormulaParserCheckFunc& check) override;
  bool ValidateRPN(SpreadSheetFormulaToken*) override { return true; }
  void SetError(int32_t, SpreadSheetFormulaParserErrorCode) override {}

 private:
  bool TextRunController(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token);
};

struct SpreadSheetFormulaReferenceInfo {
  sheet::Area Area;
  core::Rect DisplayBounds;  // filled by the view
  int32_t Length = 0;
  // 1-based in the whole formula text.
  int32_t PositionInText = 0;
};

class SpreadSheetFormulaReferences {
 public:
  // The references of the text (a formula text for the cell) that lie on the cell's sheet.
  void Initialize(SpreadSheetCell* cell, core::StringView text);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const SpreadSheetFormulaReferenceInfo& GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)];
  }

 private:
  std::vector<SpreadSheetFormulaReferenceInfo> items_;
};

}  // namespace qv::sheet
