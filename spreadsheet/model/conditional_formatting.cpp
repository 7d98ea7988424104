// The worksheet's conditional formatting list.
#include "spreadsheet/model/conditional_formatting.h"

#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

SpreadSheetConditionalFormatting::SpreadSheetConditionalFormatting(SpreadSheetTableView* view)
    : SpreadSheetCustomConditionalFormatting(view), view_(view) {}

void SpreadSheetConditionalFormatting::DoChanged() {
  view_->AddChanges(
      {SpreadSheetChange::sscLayout, SpreadSheetChange::sscStyle, SpreadSheetChange::sscModified});
}

}  // namespace qv::sheet
