// Default texts of conditional formatting.
#include "spreadsheet/conditionalformatting/conditional_formatting_texts.h"

#include <iterator>

#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// Supplies the built-in English texts for conditional formatting rules and previews, each found by
// its resource name. The first lookup hands the whole table to the shared spreadsheet resources,
// and every lookup then reads its text from there. Some texts hold %s or %d placeholders; the
// lookup does not fill them, so a caller has to format the result.
const core::ResourceStringEntry kConditionalFormattingTexts[] = {
    {u"sqeConditionalFormattingCellIsRuleDetailsBetween", u"Cell Value between \"%s\" and \"%s\""},
    {u"sqeConditionalFormattingCellIsRuleDetailsEqual", u"Cell Value equal to \"%s\""},
    {u"sqeConditionalFormattingCellIsRuleDetailsGreaterThan", u"Cell Value greater than \"%s\""},
    {u"sqeConditionalFormattingCellIsRuleDetailsGreaterThanOrEqual",
     u"Cell Value greater than or equal to \"%s\""},
    {u"sqeConditionalFormattingCellIsRuleDetailsLessThan", u"Cell Value less than \"%s\""},
    {u"sqeConditionalFormattingCellIsRuleDetailsLessThanOrEqual",
     u"Cell Value less than or equal to \"%s\""},
    {u"sqeConditionalFormattingCellIsRuleDetailsNotBetween",
     u"Cell Value not between \"%s\" and \"%s\""},
    {u"sqeConditionalFormattingCellIsRuleDetailsNotEqual", u"Cell Value not equal to \"%s\""},
    {u"sqeConditionalFormattingExpressionRuleDetails", u"Formula: %s"},
    {u"sqeConditionalFormattingDuplicateValuesRuleDetails", u"Duplicate Values"},
    {u"sqeConditionalFormattingUniqueValuesRuleDetails", u"Unique Values"},
    {u"sqeConditionalFormattingAboveAverage", u"Above average for the selected range"},
    {u"sqeConditionalFormattingAboveOrEqualAverage",
     u"Above or equal average for the selected range"},
    {u"sqeConditionalFormattingBelowAverage", u"Below average for the selected range"},
    {u"sqeConditionalFormattingBelowOrEqualAverage",
     u"Below or equal average for the selected range"},
    {u"sqeConditionalFormattingAboveAverageOnStandardDeviation",
     u"%d std dev above average for the selected range"},
    {u"sqeConditionalFormattingBelowAverageOnStandardDeviation",
     u"%d std dev below average for the selected range"},
    {u"sqeConditionalFormattingTopValues", u"Top %s"},
    {u"sqeConditionalFormattingBottomValues", u"Bottom %s"},
    {u"sqeConditionalFormattingPreviewText", u"AaBbCcYyZz"},
    {u"sqeConditionalFormattingColorScale", u"Color Scale"},
    {u"sqeConditionalFormattingDataBar", u"Data Bar"},
    {u"sqeConditionalFormattingIconSet", u"Icon Set"},
};

}  // namespace

core::String ConditionalFormattingText(core::StringView name) {
  // The initialiser of this static runs once, even when several threads make the first call
  // together; the others wait until the table is registered.
  static const bool registered = [] {
    // This has to come before the lookup below, or the default texts would not be known to it. The
    // table has static storage, so it outlives the call.
    SpreadSheetResources().Register(kConditionalFormattingTexts,
                                    std::size(kConditionalFormattingTexts));
    return true;
  }();
  (void)registered;
  // No check against the table is made here: an unknown name is passed on as it is.
  return SpreadSheetText(name);
}

}  // namespace qv::sheet
