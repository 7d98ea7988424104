// The worksheet's conditional formatting list.
#include "spreadsheet/model/conditional_formatting.h"

#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// Ties a sheet's conditional formatting rules to its undo history and its change notifications. An
// edit is bracketed by an action in the history, and the rule hooks add their commands to it while
// the history accepts them. Each hook also runs the base class's handling, and the order of the
// two matters for removal. Changes to the list reach the sheet through DoChanged.
SpreadSheetHistory& RulesHistory(SpreadSheetTableView* view) {
  return view->SpreadSheet()->History();
}

}  // namespace

SpreadSheetConditionalFormatting::SpreadSheetConditionalFormatting(SpreadSheetTableView* view)
    : SpreadSheetCustomConditionalFormatting(view), view_(view) {}

SpreadSheetCustomConditionalFormattingRule* SpreadSheetConditionalFormatting::Add(
    core::StringView area, SpreadSheetConditionalFormattingRuleClass ruleClass) {
  Area a;
  // Text that parses but gives a negative or reversed area is refused like text that does not
  // parse, and no rule is made.
  if (!TryStrToArea(area, false, a) || a.Left < 0 || a.Top < 0 || a.Right < a.Left ||
      a.Bottom < a.Top)
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetCellsReferenceIsInvalid"), {area}));
  // Clipped after the check, so an area reaching past the last row or column is accepted and ends
  // at the sheet's edge.
  a.Right = std::min(a.Right, kMaxColumnIndex);
  a.Bottom = std::min(a.Bottom, kMaxRowIndex);
  return Add(a, ruleClass);
}

void SpreadSheetConditionalFormatting::BeginEditing() {
  // Opened before the base class starts editing and closed after it ends, so commands recorded by
  // the base calls fall inside this action.
  RulesHistory(view_).BeginAction(&SpreadSheetHistoryChangeConditionalFormattingAction::Create);
  SpreadSheetCustomConditionalFormatting::BeginEditing();
}

void SpreadSheetConditionalFormatting::EndEditing(bool cancel) {
  SpreadSheetCustomConditionalFormatting::EndEditing(cancel);
  RulesHistory(view_).EndAction(cancel);
}

void SpreadSheetConditionalFormatting::DoChanged() {
  // The changes are registered first and then processed by CheckChanges.
  view_->AddChanges(
      {SpreadSheetChange::sscLayout, SpreadSheetChange::sscStyle, SpreadSheetChange::sscModified});
  view_->CheckChanges();
}

void SpreadSheetConditionalFormatting::DoRuleAdded(
    SpreadSheetCustomConditionalFormattingRule* rule) {
  SpreadSheetCustomConditionalFormatting::DoRuleAdded(rule);
  SpreadSheetHistory& history = RulesHistory(view_);
  if (history.CanAddCommand())
    history.AddCommand(
        std::make_unique<SpreadSheetHistoryCreateConditionalFormattingRuleCommand>(rule));
}

void SpreadSheetConditionalFormatting::DoRuleChanging(
    SpreadSheetCustomConditionalFormattingRule* rule) {
  SpreadSheetCustomConditionalFormatting::DoRuleChanging(rule);
  SpreadSheetHistory& history = RulesHistory(view_);
  // A rule with a negative index has no place in the list that a command could refer to, so its
  // change is not recorded.
  if (history.CanAddCommand() && rule->Index() >= 0)
    history.AddCommand(
        std::make_unique<SpreadSheetHistoryChangeConditionalFormattingRuleCommand>(rule));
}

void SpreadSheetConditionalFormatting::DoRuleIndexChanged(int32_t oldIndex, int32_t newIndex) {
  SpreadSheetCustomConditionalFormatting::DoRuleIndexChanged(oldIndex, newIndex);
  SpreadSheetHistory& history = RulesHistory(view_);
  if (history.CanAddCommand())
    history.AddCommand(
        std::make_unique<SpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand>(
            view_, oldIndex, newIndex));
}

void SpreadSheetConditionalFormatting::DoRuleRemoved(
    SpreadSheetCustomConditionalFormattingRule* rule) {
  // Recorded before the base class handles the removal, while the rule still has its index.
  // Nothing is recorded while the sheet is being destroyed.
  SpreadSheetHistory& history = RulesHistory(view_);
  if (!view_->IsDestroying() && history.CanAddCommand() && rule->Index() >= 0)
    history.AddCommand(
        std::make_unique<SpreadSheetHistoryDeleteConditionalFormattingRuleCommand>(rule));
  SpreadSheetCustomConditionalFormatting::DoRuleRemoved(rule);
}

}  // namespace qv::sheet
