// A worksheet's binding of its conditional formatting list, so far: rule changes reach the
// sheet as layout and style changes (their undo commands come with the rules).
#pragma once

#include "spreadsheet/conditionalformatting/conditional_formatting.h"

namespace qv::sheet {

class SpreadSheetTableView;

class SpreadSheetConditionalFormatting final : public SpreadSheetCustomConditionalFormatting {
 public:
  explicit SpreadSheetConditionalFormatting(SpreadSheetTableView* view);
  SpreadSheetTableView* View() const { return view_; }

 protected:
  void DoChanged() override;

 private:
  SpreadSheetTableView* view_;
};

}  // namespace qv::sheet
