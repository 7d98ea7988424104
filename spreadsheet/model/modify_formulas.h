// The auto-sum commands: a formula such as =SUM(B2:B9) below the numbers of each selected
// column and beside those of each selected row, or, with nothing to sum, the function
// started in the cell editor. And the text editors these commands write into.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetTableView;

// A text editor a formula command writes into: the grid view's in-place editor, the formula
// bar. Positions count UTF-16 units from 0.
class ISpreadSheetTextEdit {
 public:
  virtual ~ISpreadSheetTextEdit() = default;
  virtual core::String GetText() = 0;
  virtual void SetText(core::StringView text) = 0;
  virtual int32_t GetCaret() = 0;
  virtual void SetCaret(int32_t position) = 0;
  // A rich-text editor turns to plain text before a command writes into it.
  virtual void SwitchToPlainText() {}
};

class ModifyFormulasHelper {
 public:
  // The function ("SUM", "AVERAGE", ...) over the numbers of every selected area; when
  // nothing was written, started in the sheet's in-place editor.
  static void ApplyToSelection(core::StringView function, SpreadSheetTableView& sheet);
  // "=" at an empty start, "+" unless the caret follows an opening bracket, a separator or
  // an operator, then the function (and "()" with the caret between) at the caret.
  static void Insert(core::StringView function, ISpreadSheetTextEdit* edit, bool addParenthesis);
  // "(" minus ")".
  static int32_t GetBracketsBalance(core::StringView formula);

 private:
  static void WriteAutoSums(core::StringView function, SpreadSheetTableView& sheet,
                            const std::vector<Area>& areas, int32_t& written);
};

}  // namespace qv::sheet
