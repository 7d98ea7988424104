// A worksheet's binding of its conditional formatting list: A1 area texts, rule changes
// recorded for undo (made, changed, moved, deleted) and reaching the sheet as layout and
// style changes, and editing brackets that are one undo step.
#pragma once

#include "spreadsheet/conditionalformatting/conditional_formatting.h"

namespace qv::sheet {

class SpreadSheetTableView;

class SpreadSheetConditionalFormatting final : public SpreadSheetCustomConditionalFormatting {
 public:
  explicit SpreadSheetConditionalFormatting(SpreadSheetTableView* view);
  SpreadSheetTableView* View() const { return view_; }

  using SpreadSheetCustomConditionalFormatting::Add;
  // An A1 area text; "The "%s" cells reference is invalid" (and no rule) otherwise.
  SpreadSheetCustomConditionalFormattingRule* Add(
      core::StringView area, SpreadSheetConditionalFormattingRuleClass ruleClass);
  // One "Change Conditional Formatting" action; a cancel leaves none.
  void BeginEditing() override;
  void EndEditing(bool cancel = false) override;

 protected:
  void DoChanged() override;
  void DoRuleAdded(SpreadSheetCustomConditionalFormattingRule* rule) override;
  void DoRuleChanging(SpreadSheetCustomConditionalFormattingRule* rule) override;
  void DoRuleIndexChanged(int32_t oldIndex, int32_t newIndex) override;
  void DoRuleRemoved(SpreadSheetCustomConditionalFormattingRule* rule) override;

 private:
  SpreadSheetTableView* view_;
};

}  // namespace qv::sheet
