// The rule kinds on a worksheet: style-based tests, colour scales, data bars and icon sets
// with the cell styles they give, their payloads, undo, and a cell drawn with a bar and
// an icon, with and without the SVG library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/svg_image.h"
#include "platform/threading/fault_report.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {
namespace {

using CellIs = SpreadSheetConditionalFormattingRuleCellIs;
using CellIsOp = SpreadSheetConditionalFormattingRuleCellIsComparisonOperator;
using Average = SpreadSheetConditionalFormattingRuleAboveOrBelowAverage;
using AverageOp = SpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator;
using TopBottom = SpreadSheetConditionalFormattingRuleTopBottomValues;
using StopType = SpreadSheetConditionalFormattingRuleCustomScaleStopValueType;
using DataBar = SpreadSheetConditionalFormattingRuleDataBar;
using IconSet = SpreadSheetConditionalFormattingRuleIconSet;

// Colours hold red in the low byte, then green, then blue: 0x000000FF is red, 0x0000FF00 is green,
// and red with green, 0x0000FFFF, is yellow. kMark has three different bytes, so a swap of
// channels would show in a comparison.
constexpr Color kMark = 0x00123456;
constexpr Color kRed = 0x000000FF;
constexpr Color kGreen = 0x0000FF00;
constexpr Color kYellow = 0x0000FFFF;

// A cell: none, an existing blank cell, a number or a text.
struct NoCell {};
// Put creates the cell for a Blank and then writes no value, while for NoCell it returns before
// creating one. Rules have to tell the two apart, so the cases need both.
struct Blank {};
using CellValue = std::variant<NoCell, Blank, double, int32_t, const char16_t*>;

// Owner for the display styles made in Draw. It passes format settings and cell styles through
// from the workbook and ignores change notices, since the tests read a finished style and have
// nothing to repaint.
class RuleDrawOwner final : public ISpreadSheetCellStyleOwner {
 public:
  explicit RuleDrawOwner(CustomSpreadSheet& book) : book_(book) {}
  const SpreadSheetCustomFormatSettings& GetFormatSettings() override {
    return book_.GetFormatSettings();
  }
  void CellStyleChanged() override {}
  void CellStyleChanging() override {}
  void ProcessStyleChanges(SpreadSheetCellStyleHandle*, SpreadSheetCellStyleHandle*) override {}
  SpreadSheetCellStyles& GetCellStyles() override { return book_.GetCellStyles(); }

 private:
  // A plain reference, so the owner must be destroyed before the workbook it was built on.
  CustomSpreadSheet& book_;
};

// Fixture with one workbook, its active sheet and the style owner. A test fills column A with
// Column, adds rules with Add, and reads the outcome through Draw, FillOf or MarkedRows, which
// calculate afresh on each call.
class RuleKindsTest : public ::testing::Test {
 public:
  void SetUp() override { NewBook(); }
  // Also called in the middle of a test to start again with no data and no rules. Rule and cell
  // pointers taken before the call belong to the old workbook and must not be used afterwards.
  void NewBook() {
    // The old owner goes first because it refers to the workbook that the next line replaces.
    drawOwner.reset();
    book = std::make_unique<CustomSpreadSheet>();
    drawOwner = std::make_unique<RuleDrawOwner>(*book);
    sheet = book->ActiveSheetAsTable();
    // Recording is switched on here for the whole fixture; the undo test relies on it.
    book->OptionsBehavior().SetHistory(true);
  }
  CustomSpreadSheet& Book() { return *book; }
  SpreadSheetConditionalFormatting& Rules() { return sheet->ConditionalFormatting(); }
  // The variant holds one alternative, so at most one of the three setters runs. A Blank matches
  // none of them and the new cell stays without a value.
  void Put(int32_t row, int32_t column, const CellValue& v) {
    if (std::holds_alternative<NoCell>(v)) return;
    SpreadSheetCell* cell = sheet->CreateCell(row, column);
    if (auto* d = std::get_if<double>(&v)) cell->SetAsFloat(*d);
    if (auto* i = std::get_if<int32_t>(&v)) cell->SetAsInteger(*i);
    if (auto* t = std::get_if<const char16_t*>(&v)) cell->SetAsString(*t);
  }
  // Values down column A from A1; the statistics follow the data.
  void Column(const std::vector<CellValue>& values) {
    // The position in the list is the row, so a NoCell entry leaves a gap and does not shift the
    // values after it.
    for (size_t i = 0; i < values.size(); ++i) Put(static_cast<int32_t>(i), 0, values[i]);
    Rules().FlushCache();
  }
  // Creates a rule of kind R over the area from its class factory and returns it typed. The
  // collection keeps the rule; callers get a plain pointer for changing its settings.
  template <typename R>
  R* Add(StringView area) {
    auto* rule = static_cast<R*>(Rules().Add(area, &R::Create));
    // Scales, data bars and icon sets do not derive from the style-based class and have no such
    // brush to set. The test is made at compile time, so the line below is not even compiled for
    // them.
    if constexpr (std::is_base_of_v<SpreadSheetConditionalFormattingRuleStyleBased, R>)
      rule->Style().Brush().SetBackgroundColor(kMark);
    return rule;
  }
  // The display style of a cell after the rules (drawn with a fresh style each time).
  std::unique_ptr<SpreadSheetCellDisplayStyle> Draw(int32_t row, int32_t column) {
    // A new style for each call means that nothing an earlier calculation set, such as a fill or
    // an icon, can leak into the next result.
    auto style = std::make_unique<SpreadSheetCellDisplayStyle>(drawOwner.get());
    Rules().CalculateStyle(*style, row, column, sheet->GetCell(row, column));
    return style;
  }
  // The style lives until the end of the return statement, and the colour is copied out before it
  // is destroyed.
  Color FillOf(int32_t row, int32_t column) {
    return Draw(row, column)->Handle()->Brush()->BackgroundColor;
  }
  // One flag for each row from the top, true where the fill is exactly kMark. It therefore reports
  // the style-based rules that still have the fill given by Add.
  std::vector<bool> MarkedRows(int32_t count, int32_t column = 0) {
    std::vector<bool> marked;
    for (int32_t r = 0; r < count; ++r) marked.push_back(FillOf(r, column) == kMark);
    return marked;
  }
  // Declared before drawOwner, so at the end of a test the owner, which refers to the workbook, is
  // destroyed first.
  std::unique_ptr<CustomSpreadSheet> book;
  std::unique_ptr<RuleDrawOwner> drawOwner;
  // Not owned: it points into the current workbook, and NewBook sets it again.
  SpreadSheetTableView* sheet = nullptr;
};

// ---- Style-based rules ------------------------------------------------------------------

TEST_F(RuleKindsTest, StyleBasedRulesMarkTheCellsTheirTestsSelect) {
  // MakeRule is a function and not a finished rule because each case runs in its own workbook,
  // which does not exist yet when the table is built.
  struct Case {
    const char* Name;
    std::vector<CellValue> Values;
    std::function<void(RuleKindsTest&)> MakeRule;
    std::vector<bool> Marked;
  };
  // The three helpers return closures that capture by value, since they run in the loop below,
  // long after the helper's own parameters are gone.
  auto cellIs = [](CellIsOp op, const char16_t* f1, const char16_t* f2 = u"") {
    return [=](RuleKindsTest& t) {
      // The area is longer than any case's data, so ranks and percentages have to count values and
      // not cells. With 25 values in 30 rows, 10 % is 2.5 and gives rank 2; counting rows would
      // give 3.
      CellIs* rule = t.Add<CellIs>(u"A1:A30");
      rule->SetComparisonOperator(op);
      rule->SetExpression(f1);
      rule->SetExpression2(f2);
    };
  };
  auto average = [](AverageOp op, int32_t level = 1) {
    return [=](RuleKindsTest& t) {
      Average* rule = t.Add<Average>(u"A1:A30");
      rule->SetComparisonOperator(op);
      rule->SetStandardDeviationLevel(level);
    };
  };
  auto top = [](TopBottom::ValueType type, int32_t value, bool bottom = false) {
    return [=](RuleKindsTest& t) {
      TopBottom* rule = t.Add<TopBottom>(u"A1:A30");
      rule->SetValueType(type);
      rule->SetValue(value);
      // The direction is touched only when asked for, so the other cases also check that a new
      // rule starts from the top.
      if (bottom) rule->SetDirection(TopBottom::Direction::tbvdBottom);
    };
  };
  std::vector<CellValue> twentyFive;
  for (int32_t i = 1; i <= 25; ++i) twentyFive.emplace_back(double(i));
  std::vector<bool> topTwoOf25(25, false);
  // Row r holds r + 1, so indexes 23 and 24 are the values 24 and 25.
  topTwoOf25[23] = topTwoOf25[24] = true;
  // The values 1, 2, 3, 4 and 100 have mean 22 and a standard deviation of about 39, so 100 passes
  // one deviation (about 61) but just misses two (about 100.02). For 1 to 5 the mean 3 is itself a
  // value, which separates "above or equal" from "above". Ten per cent of 5 values is 0.5, raised
  // to rank 1; both 5s share it. Bottom 2 takes 2 as its limit, so 1 and 2 are marked.
  const std::vector<Case> cases = {
      {"between either order, bounds included",
       {0.0, 1.0, 5.0, 10.0, 11.0},
       cellIs(CellIsOp::cicoBetween, u"10", u"1"),
       {false, true, true, true, false}},
      {"not between",
       {0.0, 1.0, 5.0, 10.0, 11.0},
       cellIs(CellIsOp::cicoNotBetween, u"1", u"10"),
       {true, false, false, false, true}},
      {"equal to a text without regard to case",
       {u"ABC", 1.0, u"abc", u"abd"},
       cellIs(CellIsOp::cicoEqual, u"abc"),
       {true, false, true, false}},
      {"a text read as a number",
       {u"12", u"x", 9.0, 11.0},
       cellIs(CellIsOp::cicoGreaterThan, u"10"),
       {true, false, false, true}},
      {"a text that is no number is unequal",
       {u"x", 10.0},
       cellIs(CellIsOp::cicoNotEqual, u"10"),
       {true, false}},
      {"an existing blank cell is not 0 ...",
       {Blank{}, 0.0},
       cellIs(CellIsOp::cicoEqual, u"0"),
       {false, true}},
      {"... nor the empty text",
       {Blank{}, NoCell{}},
       cellIs(CellIsOp::cicoNotEqual, u"=\"\""),
       {true, false}},
      {"above average",
       {1.0, 2.0, 3.0, 4.0, 100.0},
       average(AverageOp::abacoAboveAverage),
       {false, false, false, false, true}},
      {"above or equal average",
       {1.0, 2.0, 3.0, 4.0, 5.0},
       average(AverageOp::abacoAboveOrEqualAverage),
       {false, false, true, true, true}},
      {"one standard deviation above",
       {1.0, 2.0, 3.0, 4.0, 100.0},
       average(AverageOp::abacoAboveAverageOnStandardDeviation),
       {false, false, false, false, true}},
      {"two standard deviations above",
       {1.0, 2.0, 3.0, 4.0, 100.0},
       average(AverageOp::abacoAboveAverageOnStandardDeviation, 2),
       {false, false, false, false, false}},
      {"below average",
       {1.0, 2.0, 3.0},
       average(AverageOp::abacoBelowAverage),
       {true, false, false}},
      {"top 10 % of 25 values is rank 2", twentyFive, top(TopBottom::ValueType::tbvvtPercent, 10),
       topTwoOf25},
      {"top 10 % of 5 values is rank 1, ties included",
       {5.0, 1.0, 5.0, 3.0, 2.0},
       top(TopBottom::ValueType::tbvvtPercent, 10),
       {true, false, true, false, false}},
      {"top 3 with ties",
       {1.0, 5.0, 5.0, 5.0, 2.0},
       top(TopBottom::ValueType::tbvvtRank, 3),
       {false, true, true, true, false}},
      {"bottom 2",
       {1.0, 5.0, 5.0, 5.0, 2.0},
       top(TopBottom::ValueType::tbvvtRank, 2, true),
       {true, false, false, false, true}},
      {"duplicates: exact text, a blank never",
       {u"a", u"A", u"a", Blank{}, Blank{}},
       [](RuleKindsTest& t) {
         t.Add<SpreadSheetConditionalFormattingRuleDuplicateValues>(u"A1:A30");
       },
       {true, false, true, false, false}},
      {"duplicates: a whole number and a float differ",
       {3.0, 3.0, int32_t{3}, 4.0},
       [](RuleKindsTest& t) {
         // Put stores the int32_t through SetAsInteger and the plain 3.0 through SetAsFloat. The
         // third cell differs from the first two in its type alone and so has no partner.
         t.Add<SpreadSheetConditionalFormattingRuleDuplicateValues>(u"A1:A30");
       },
       {true, true, false, false}},
      {"unique values",
       {u"a", u"A", u"a", Blank{}},
       [](RuleKindsTest& t) { t.Add<SpreadSheetConditionalFormattingRuleUniqueValues>(u"A1:A30"); },
       {false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh workbook for each case keeps the rules of earlier cases from marking cells too.
    NewBook();
    Column(c.Values);
    c.MakeRule(*this);
    // The expected list sets how many rows are looked at; rows of the area below it are not
    // checked.
    EXPECT_EQ(MarkedRows(static_cast<int32_t>(c.Marked.size())), c.Marked);
  }
}

TEST_F(RuleKindsTest, FormulaRulesFollowTheCellAndNeedANonZeroNumber) {
  Column({6.0, 1.0, 9.0});
  // The data lies in column A and the rule covers B2:C5, so a mark can come only from the
  // formula's references and not from the value of the marked cell.
  auto* rule = Add<SpreadSheetConditionalFormattingRuleExpression>(u"B2:C5");
  rule->SetExpression(u"A1>5");
  // The text was given without the equals sign. Expression returns it with one, while GetDetails
  // below leaves it out.
  EXPECT_EQ(rule->Expression(), u"=A1>5");
  // Relative references are taken from the areas' top-left cell: B2 reads A1, B3 reads A2.
  EXPECT_EQ(FillOf(1, 1), kMark);
  EXPECT_NE(FillOf(2, 1), kMark);
  // B4 is two rows below B2, so it reads A3, which holds 9.
  EXPECT_EQ(FillOf(3, 1), kMark);
  EXPECT_NE(FillOf(1, 2), kMark);  // C2 reads B1, which is empty
  EXPECT_NE(FillOf(0, 0), kMark);  // outside the areas
  EXPECT_EQ(rule->GetDetails(), u"Formula: A1>5");
  // TRUE counts as a non-zero number. A text, an error value and 0 do not mark the cell, and none
  // of them raises an error. B2 is checked after each change, so the new formula must take effect
  // at once.
  for (auto [text, applies] : std::vector<std::pair<const char16_t*, bool>>{
           {u"TRUE", true}, {u"\"x\"", false}, {u"NA()", false}, {u"0", false}, {u"2", true}}) {
    rule->SetExpression(text);
    EXPECT_EQ(FillOf(1, 1) == kMark, applies) << core::U8(text);
  }
  // A text that does not parse raises the message and leaves the slot empty.
  try {
    rule->SetExpression(u"A1>>");
    // Reached only when nothing was thrown. FAIL ends the test here, so the checks below can rely
    // on the failed assignment.
    FAIL() << "no error";
  } catch (const SpreadSheetError& e) {
    const core::String message = e.Message();
    // A search from the end that starts at position 0 can match only at 0, so this is a test for
    // the beginning of the message. The position number in the middle is left open.
    EXPECT_EQ(message.rfind(u"The \"=A1>>\" reference at position ", 0), 0u);
    EXPECT_TRUE(message.ends_with(u" is invalid"));
  }
  // The formula "2" from the loop is gone as well: a failed assignment does not keep the old one,
  // and B2 loses its mark.
  EXPECT_EQ(rule->Expression(), u"");
  EXPECT_NE(FillOf(1, 1), kMark);
}

TEST_F(RuleKindsTest, StopIfTrueStatisticsAndDetails) {
  Column({1.0, 2.0, 3.0, 4.0, 100.0});
  // The mean is 22, so this rule matches only the 100 in A5, while the next one, less than 1000,
  // matches all five cells. A5 is where they meet.
  Average* above = Add<Average>(u"A1:A5");
  CellIs* small = Add<CellIs>(u"A1:A5");
  small->SetComparisonOperator(CellIsOp::cicoLessThan);
  small->SetExpression(u"1000");
  // Replaces the kMark that Add gave the rule, so that the fill tells which rule won.
  small->Style().Brush().SetBackgroundColor(kGreen);
  small->Style().Font().SetColor(kRed);
  // Both apply to 100: the first rule's fill wins, the second still gives its font colour.
  auto drawn = Draw(4, 0);
  EXPECT_EQ(drawn->Handle()->Brush()->BackgroundColor, kMark);
  EXPECT_EQ(drawn->Handle()->Font()->Color, kRed);
  above->SetStopIfTrue(true);
  EXPECT_EQ(Draw(4, 0)->Handle()->Font()->Color, clDefault);  // the later rule is hidden
  EXPECT_EQ(FillOf(0, 0), kGreen);                            // no match there: hides nothing

  // Two rules over the same areas share their statistics, which follow the data.
  EXPECT_EQ(&Rules().GetAreaInfo(above->Areas()), &Rules().GetAreaInfo(small->Areas()));
  // The values become 1, 2, 3, 4 and 0, with sum 10 and mean 2. FlushCache is not called here: the
  // edit and the empty update bracket must be enough to bring the statistics up to date.
  sheet->GetCell(4, 0)->SetAsFloat(0);
  Book().BeginUpdate();
  Book().EndUpdate();
  EXPECT_DOUBLE_EQ(Rules().GetAreaInfo(above->Areas()).AverageValue(), 2);
  EXPECT_EQ(FillOf(3, 0), kMark);  // 4 is above the new average

  // Each entry changes one setting and then compares the rule's description. The changes add up
  // from entry to entry, so their order matters.
  struct DetailsCase {
    std::function<void()> Set;
    SpreadSheetCustomConditionalFormattingRule* Rule;
    const char16_t* Text;
  };
  // A rank is limited to 1000 and a percentage to 100. Value 5000 reads as 1000, the switch to per
  // cent lowers it to 100, and the change of direction keeps that 100.
  TopBottom* topRule = Add<TopBottom>(u"A1");
  const std::vector<DetailsCase> details = {
      {[&] { small->SetExpression2(u"=5"); }, small, u"Cell Value less than \"1000\""},
      {[&] { small->SetComparisonOperator(CellIsOp::cicoBetween); }, small,
       u"Cell Value between \"1000\" and \"5\""},
      {[&] { above->SetComparisonOperator(AverageOp::abacoBelowAverageOnStandardDeviation); },
       above, u"1 std dev below average for the selected range"},
      {[&] { above->SetComparisonOperator(AverageOp::abacoBelowOrEqualAverage); }, above,
       u"Below or equal average for the selected range"},
      {[&] { topRule->SetValue(5000); }, topRule, u"Top 1000"},
      {[&] { topRule->SetValueType(TopBottom::ValueType::tbvvtPercent); }, topRule, u"Top 100%"},
      {[&] { topRule->SetDirection(TopBottom::Direction::tbvdBottom); }, topRule, u"Bottom 100%"},
  };
  // The first entry sets a second expression while the operator is still "less than", so it does
  // not appear in the text. Once the operator is "between", the same 5 shows up.
  for (const DetailsCase& d : details) {
    d.Set();
    EXPECT_EQ(d.Rule->GetDetails(), d.Text);
  }
  // The level is cut to the upper limit of 3 without an error.
  above->SetStandardDeviationLevel(7);
  EXPECT_EQ(above->StandardDeviationLevel(), 3);
}

TEST_F(RuleKindsTest, EqualToATextFallsBackToALiteral) {
  Column({u"abc", u"x\"y", 10.0});
  // Under the equality operator a text that does not parse as a formula is taken as the text to
  // look for. The quote inside x"y makes it unparsable, and the same quote stands in A2.
  CellIs* rule = Add<CellIs>(u"A1:A3");
  rule->SetComparisonOperator(CellIsOp::cicoEqual);
  rule->SetExpression(u"x\"y");  // no formula: a text to match
  EXPECT_EQ(MarkedRows(3), (std::vector<bool>{false, true, false}));
  rule->SetExpression(u"5+5");  // a working formula stays one
  EXPECT_EQ(MarkedRows(3), (std::vector<bool>{false, false, true}));
  // For an ordering comparison there is no such fallback, so the text accepted above now raises an
  // error.
  rule->SetComparisonOperator(CellIsOp::cicoGreaterThan);
  EXPECT_THROW(rule->SetExpression(u"x\"y"), SpreadSheetError);
}

// ---- Colour scales and data bars --------------------------------------------------------

TEST_F(RuleKindsTest, ColourScalesBlendBetweenTheirStops) {
  // A1 to A3 hold the lowest, middle and highest number; A4 holds 25, a quarter of the way. The
  // new scale's stops are left as they come and fall on 0 and 100.
  Column({0.0, 50.0, 100.0, 25.0});
  auto* two = Add<SpreadSheetConditionalFormattingRuleTwoColorScale>(u"A1:A4");
  two->MinValue().SetColor(kRed);
  two->MaxValue().SetColor(kGreen);
  EXPECT_EQ(FillOf(0, 0), kRed);
  // Half of 255 is 127.5, which rounds to 0x80 in both the red and the green channel.
  EXPECT_EQ(FillOf(1, 0), 0x00008080u);  // half of each
  EXPECT_EQ(FillOf(2, 0), kGreen);
  // Red is 0.75 * 255 = 191.25, or 0xBF, and green is 0.25 * 255 = 63.75, or 0x40.
  EXPECT_EQ(FillOf(3, 0), 0x000040BFu);  // a quarter of the way: 75 % red
  EXPECT_EQ(two->GetDetails(), u"Color Scale");

  // Three colours with the middle at the 50th percentile.
  Rules().Clear();
  auto* three = Add<SpreadSheetConditionalFormattingRuleThreeColorScale>(u"A1:A4");
  three->MinValue().SetColor(kRed);
  three->MiddleValue().SetColor(kYellow);
  three->MaxValue().SetColor(kGreen);
  // This type takes a share of the span between the lowest and highest number: 50 % of 0 to 100 is
  // 50, exactly A2, which therefore shows pure yellow. The default value 50 is kept when the type
  // changes.
  three->MiddleValue().SetValueType(StopType::cssvtPercent);
  EXPECT_EQ(three->MiddleValue().Value().AsInteger(), 50);
  EXPECT_EQ(FillOf(0, 0), kRed);
  EXPECT_EQ(FillOf(1, 0), kYellow);
  EXPECT_EQ(FillOf(2, 0), kGreen);
  // A middle stop of the limit type sits at the lowest number: 50 blends yellow and green.
  three->MiddleValue().SetValueType(StopType::cssvtLimitValue);
  // With the middle stop at 0, the value 50 lies halfway between yellow at 0 and green at 100. Red
  // falls to 0x80 and green stays at 0xFF.
  EXPECT_EQ(FillOf(1, 0), 0x0000FF80u);

  // Two stops at the same number: that value takes the first colour, others the ends.
  Rules().Clear();
  // The pointer used above belonged to a rule that has since been cleared, so the variable must
  // get the new rule before it is used again.
  two = Add<SpreadSheetConditionalFormattingRuleTwoColorScale>(u"A1:A4");
  two->MinValue().SetColor(kRed);
  two->MaxValue().SetColor(kGreen);
  // Both stops are fixed at 50, which leaves no span to divide by. A2 sits on the point itself, A1
  // lies below it and A3 above it.
  for (auto* stop : {&two->MinValue(), &two->MaxValue()}) {
    stop->SetValueType(StopType::cssvtValue);
    stop->SetValue(core::Variant(50.0));
  }
  EXPECT_EQ(FillOf(1, 0), kRed);
  EXPECT_EQ(FillOf(0, 0), kRed);
  EXPECT_EQ(FillOf(2, 0), kGreen);
  // A formula stop: its value is the limit; a text that does not parse raises.
  two->MaxValue().SetValueType(StopType::cssvtFormula);
  // A2 holds 50, so the formula gives 100. As with formula rules, the text comes back with an
  // equals sign in front.
  two->MaxValue().SetValue(core::Variant(u"A2*2"));
  EXPECT_EQ(two->MaxValue().Value().AsString(), u"=A2*2");
  EXPECT_DOUBLE_EQ(two->MaxValue().ActualValue(), 100);
  EXPECT_THROW(two->MaxValue().SetValue(core::Variant(u"(")), SpreadSheetError);
  // After the failed assignment the stop's limit is 0 and not the earlier 100.
  EXPECT_DOUBLE_EQ(two->MaxValue().ActualValue(), 0);
}

TEST_F(RuleKindsTest, DataBarsPlaceTheirBarsAndAxes) {
  using Axis = SpreadSheetConditionalFormattingRuleDataBarAxisPosition;
  // Positions are fractions of the cell's width from the left, with the bar running between
  // AxisPosition and Position. Color1 is its left end and Color2 its right: a bar to the right
  // starts blue at the axis and fades to white, a negative one has the blue on its right. When
  // Empty is set, the remaining fields are not compared.
  struct Case {
    const char* Name;
    std::vector<CellValue> Values;
    std::function<void(DataBar&)> Setup;
    int32_t Row;
    bool Empty;
    float AxisPosition, Position;
    Color Color1, Color2;
  };
  constexpr Color kBlue = 0x00EF8B00, kWhite = 0x00FFFFFF;
  const std::vector<CellValue> positive = {0.0, 5.0, 10.0};
  // The span from -5 to 10 is 15, so zero lies at 5 / 15, a third of the width. With the axis in
  // the middle each side stands for 10: the value 10 reaches 1, and -5 reaches 0.5 - 0.25 = 0.25.
  // Without an axis the value 0 is a bar of its own, a third wide.
  const std::vector<CellValue> mixed = {-5.0, 10.0, 0.0};
  const std::vector<Case> cases = {
      {"full bar", positive, [](DataBar&) {}, 2, false, 0, 1, kBlue, kWhite},
      {"half bar", positive, [](DataBar&) {}, 1, false, 0, 0.5f, kBlue, kWhite},
      {"solid", positive,
       [](DataBar& d) {
         d.Style().SetFillMode(SpreadSheetConditionalFormattingRuleDataBarFillMode::dbfmSolid);
       },
       1, false, 0, 0.5f, kBlue, kBlue},
      {"negative with the automatic axis", mixed, [](DataBar&) {}, 0, false, 1.0f / 3, 0, kWhite,
       kBlue},
      {"negative colour of its own", mixed, [](DataBar& d) { d.Style().SetNegativeBarColor(kRed); },
       0, false, 1.0f / 3, 0, kWhite, kRed},
      {"midpoint axis, top", mixed,
       [](DataBar& d) { d.Style().SetAxisPosition(Axis::dbapMidpoint); }, 1, false, 0.5f, 1, kBlue,
       kWhite},
      {"midpoint axis, negative", mixed,
       [](DataBar& d) { d.Style().SetAxisPosition(Axis::dbapMidpoint); }, 0, false, 0.5f, 0.25f,
       kWhite, kBlue},
      {"no axis", mixed, [](DataBar& d) { d.Style().SetAxisPosition(Axis::dbapNone); }, 2, false, 0,
       1.0f / 3, kBlue, kWhite},
      {"right to left", positive,
       [](DataBar& d) {
         d.Style().SetDirection(
             SpreadSheetConditionalFormattingRuleDataBarDirection::dbdRightToLeft);
       },
       1, false, 1, 0.5f, kWhite, kBlue},
      {"beyond a fixed maximum",
       {0.0, 7.0},
       [](DataBar& d) {
         // The maximum is fixed at 5 and the cell holds 7. The value is not cut back to a full
         // bar; the cell gets none.
         d.MaxValue().SetValueType(StopType::cssvtValue);
         d.MaxValue().SetValue(core::Variant(5.0));
       },
       1,
       true,
       0,
       0,
       clNone,
       clNone},
      {"limits that coincide", {0.0, 0.0}, [](DataBar&) {}, 0, true, 0, 0, clNone, clNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NewBook();
    Column(c.Values);
    DataBar* rule = Add<DataBar>(u"A1:A5");
    c.Setup(*rule);
    auto style = Draw(c.Row, 0);
    const SpreadSheetCellDataBar& bar = style->DataBar();
    EXPECT_EQ(bar.IsEmpty(), c.Empty);
    // An empty bar has no positions or colours worth comparing.
    if (c.Empty) continue;
    // The thirds have no exact float value, hence the tolerance.
    EXPECT_NEAR(bar.AxisPosition, c.AxisPosition, 1e-6);
    EXPECT_NEAR(bar.Position, c.Position, 1e-6);
    EXPECT_EQ(bar.Color1, c.Color1);
    EXPECT_EQ(bar.Color2, c.Color2);
    EXPECT_TRUE(style->ShowCellValue());
  }
  NewBook();
  Column(positive);
  // The bar's own setting hides the number, while the loop above saw it shown by default.
  Add<DataBar>(u"A1:A3")->SetShowValue(false);
  EXPECT_FALSE(Draw(1, 0)->ShowCellValue());
}

// ---- Icon sets ----------------------------------------------------------------------------

TEST_F(RuleKindsTest, IconSetsChooseTheIconOfTheHighestStopReached) {
  // The numbers run from 0 to 100, so a percentage stop lies at the number of the same size. The
  // value 33 is there to land exactly on the second stop.
  Column({0.0, 50.0, 70.0, 100.0, 33.0});
  IconSet* rule = Add<IconSet>(u"A1:A5");
  EXPECT_EQ(rule->PresetName(), u"3Arrows");
  // Draws anew on each call, so it shows the effect of the latest change to the rule.
  auto iconOf = [&](int32_t row) { return Draw(row, 0)->IconIndex(); };
  // Icons are numbered from the best down, while stops go from the lowest up, so the lowest stop
  // has icon 2 and the highest icon 0.
  EXPECT_EQ(iconOf(0), 2);  // red arrow down
  EXPECT_EQ(iconOf(1), 1);  // yellow
  EXPECT_EQ(iconOf(2), 0);  // green arrow up
  // Reversed: the green arrow on the lowest stop; back to normal restores the preset.
  rule->SetOrder(IconSet::Order::isioReversed);
  EXPECT_EQ(iconOf(0), 0);
  rule->SetOrder(IconSet::Order::isioNormal);
  EXPECT_EQ(iconOf(0), 2);
  // Greater than on every stop: the lowest value gets no icon and shows its value.
  rule->SetShowValue(false);
  for (int32_t i = 0; i < 3; ++i)
    rule->GetIconStop(i)->SetComparisonOperator(
        SpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator::isscoGreaterThan);
  // The value 0 is not greater than the lowest stop at 0, so no stop is reached and the index is
  // -1. The hidden value is shown after all, as the cell would otherwise be empty.
  auto lowest = Draw(0, 0);
  EXPECT_EQ(lowest->IconIndex(), -1);
  EXPECT_TRUE(lowest->ShowCellValue());
  EXPECT_FALSE(Draw(2, 0)->ShowCellValue());
  // It falls back to the stop below, whose limit 0 it does exceed, and so gets icon 2 and not 1.
  EXPECT_EQ(iconOf(4), 2);  // 33 is not above the 33rd per cent

  // A fourth stop makes the set custom; the first three keep their values and icons.
  rule->SetStopCount(4);
  EXPECT_EQ(rule->PresetName(), u"");
  // The added stop starts at 75 with icon 0.
  EXPECT_EQ(rule->GetIconStop(3)->Value().AsInteger(), 75);
  EXPECT_EQ(rule->GetIconStop(3)->IconIndex(), 0);
  EXPECT_EQ(rule->GetIconStop(1)->Value().AsInteger(), 33);
  EXPECT_EQ(rule->GetIconStop(1)->IconIndex(), 1);
  // A reversed 5Rating: five stops at 0 to 80 per cent, the full bars on the lowest.
  rule->SetPresetName(u"5Rating");
  rule->SetOrder(IconSet::Order::isioReversed);
  ASSERT_EQ(rule->StopCount(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(rule->GetIconStop(i)->Value().AsInteger(), i * 20);
  // Reversing moves the icons and not the limits: the values still rise from 0 to 80, while icon
  // 40 is now on the lowest stop and icon 36 on the highest.
  EXPECT_EQ(rule->GetIconStop(0)->IconIndex(), 40);
  EXPECT_EQ(iconOf(3), 36);  // 100 reaches the top stop: no bars
  // A custom icon: clamped to the icons there are.
  rule->GetIconStop(4)->SetIconIndex(60);
  // Too high an index is cut to the last icon, 51. Below, a negative one becomes -1, which means
  // no icon.
  EXPECT_EQ(rule->GetIconStop(4)->IconIndex(), 51);
  EXPECT_EQ(rule->PresetName(), u"");
  EXPECT_EQ(iconOf(3), 51);
  rule->GetIconStop(4)->SetIconIndex(-5);
  EXPECT_EQ(iconOf(3), -1);
  // An unknown name leaves a custom set as it is; "NoIcons" shows no icon.
  rule->SetPresetName(u"3arrows");
  EXPECT_EQ(rule->StopCount(), 5);
  rule->SetPresetName(u"NoIcons");
  EXPECT_EQ(rule->PresetName(), u"NoIcons");
  EXPECT_EQ(iconOf(2), -1);
  EXPECT_EQ(rule->GetDetails(), u"Icon Set");

  const SpreadSheetConditionalFormattingIconSetPresets& presets =
      ConditionalFormattingIconSet().Presets();
  const SpreadSheetConditionalFormattingIconSetPreset* preset = nullptr;
  int32_t position = -1;
  ASSERT_TRUE(presets.FindByCount(4, preset));
  EXPECT_EQ(preset->Name(), u"4Arrows");
  // Position counts within the preset from 0, so icon 9 is the third and last of the three signs.
  ASSERT_TRUE(presets.FindByIconIndex(9, preset, position));
  EXPECT_EQ(preset->Name(), u"3Signs");
  EXPECT_EQ(position, 2);
  EXPECT_FALSE(presets.FindByName(u"3arrows", preset));
  // The pointer is used again after a lookup that failed, so a failed search has to leave it at
  // the preset found before. That preset has icons 0 to 2, and 3 is out of range.
  EXPECT_THROW(preset->GetIconIndex(3), core::Exception);
  // One preview per preset but "NoIcons", as wide as five icons with their gaps.
  const auto& previews = ConditionalFormattingIconSet().PresetPreviews();
  ASSERT_EQ(previews.size(), 19u);
  // Five icons of 16 pixels and four gaps of 5 make 100.
  EXPECT_EQ(previews[0].Width(), 5 * 16 + 4 * 5);
}

// ---- Payloads, registry and undo --------------------------------------------------------

TEST_F(RuleKindsTest, EveryKindsPayloadRoundTripsAndIsChecked) {
  Column({1.0, 2.0, 3.0});
  std::vector<SpreadSheetCustomConditionalFormattingRule*> rules;
  // The rules get settings that differ from those of a new rule, so a value that is not saved or
  // not loaded shows up as a difference below.
  auto* cellIs = Add<CellIs>(u"A1:A3");
  cellIs->SetComparisonOperator(CellIsOp::cicoEqual);
  cellIs->SetExpression(u"abc");
  cellIs->Style().Font().SetStyle(static_cast<FontStyles>(FontStyle::fsBold));
  cellIs->SetStopIfTrue(true);
  auto* expression = Add<SpreadSheetConditionalFormattingRuleExpression>(u"B1:B3");
  expression->SetExpression(u"A1>1");
  auto* average = Add<Average>(u"A1:A3");
  average->SetComparisonOperator(AverageOp::abacoBelowAverageOnStandardDeviation);
  average->SetStandardDeviationLevel(2);
  auto* top = Add<TopBottom>(u"A1:A3");
  top->SetValueType(TopBottom::ValueType::tbvvtPercent);
  top->SetValue(20);
  Add<SpreadSheetConditionalFormattingRuleDuplicateValues>(u"A1:A3");
  Add<SpreadSheetConditionalFormattingRuleUniqueValues>(u"A1:A3");
  auto* two = Add<SpreadSheetConditionalFormattingRuleTwoColorScale>(u"A1:A3");
  two->MaxValue().SetValueType(StopType::cssvtFormula);
  two->MaxValue().SetValue(core::Variant(u"A1+1"));
  auto* three = Add<SpreadSheetConditionalFormattingRuleThreeColorScale>(u"A1:A3");
  three->MiddleValue().SetValueType(StopType::cssvtPercentile);
  three->MiddleValue().SetColor(kGreen);
  auto* bar = Add<DataBar>(u"A1:A3");
  bar->SetShowValue(false);
  bar->Style().SetAxisPosition(
      SpreadSheetConditionalFormattingRuleDataBarAxisPosition::dbapMidpoint);
  bar->Style().SetNegativeBarColor(kRed);
  auto* icons = Add<IconSet>(u"A1:A3");
  icons->SetPresetName(u"3Flags");
  icons->SetOrder(IconSet::Order::isioReversed);
  // Next to the named preset there is one set with its own icon and a fixed limit, so both forms
  // of an icon set are covered.
  auto* custom = Add<IconSet>(u"A1:A3");
  custom->GetIconStop(1)->SetIconIndex(44);
  custom->GetIconStop(2)->SetValueType(StopType::cssvtValue);
  custom->GetIconStop(2)->SetValue(core::Variant(2.5));
  // The loop below walks these indexes, so a rule added above needs both counts raised.
  ASSERT_EQ(Rules().RuleCount(), 11);

  // Saves one rule to memory and returns the bytes. Works on a const rule, so taking a payload
  // cannot change what is compared.
  auto payload = [](const SpreadSheetCustomConditionalFormattingRule& r) {
    core::MemoryStream stream;
    Writer writer(stream);
    r.SaveToStream(writer);
    return stream.Data();
  };
  for (int32_t i = 0; i < 11; ++i) {
    SpreadSheetCustomConditionalFormattingRule* source = Rules().GetRule(i);
    SCOPED_TRACE(core::U8(source->ClassName()));
    // The kind has to be known before loading, because the empty rule is made first and then reads
    // its own settings. The class is looked up by name, which tests the registry as well.
    SpreadSheetConditionalFormattingRuleClass kind =
        FindConditionalFormattingRuleClass(source->ClassName());
    ASSERT_NE(kind, nullptr);
    const std::vector<uint8_t> bytes = payload(*source);
    core::MemoryStream stream(bytes);
    Reader reader(stream);
    SpreadSheetCustomConditionalFormattingRule* copy = Rules().Add(kind);
    copy->LoadFromStream(reader);
    // Loading must take exactly what saving wrote; a byte left over would shift everything that
    // follows in a longer stream.
    EXPECT_EQ(reader.BytesLeft(), 0);
    EXPECT_EQ(copy->ClassName(), source->ClassName());
    // Saving the copy again and comparing the bytes covers every stored setting without naming
    // each one.
    EXPECT_EQ(payload(*copy), bytes);
    EXPECT_EQ(copy->GetDetails(), source->GetDetails());
    // The copy is removed so that the next index still meets a source rule.
    Rules().Remove(copy);
  }
  EXPECT_EQ(FindConditionalFormattingRuleClass(u"TqeSpreadSheetCell"), nullptr);

  // An ordinal outside its enumeration raises the format error.
  struct Damage {
    SpreadSheetCustomConditionalFormattingRule* Rule;
    size_t FromEnd;  // the byte counted from the end of the payload
    uint8_t Value;
  };
  // Offsets count back from the end, so 1 would be the last byte; {cellIs, 4, 8} writes 8 into the
  // fourth from last. A change to the tail of a payload moves these offsets.
  for (const Damage& d : std::vector<Damage>{{cellIs, 4, 8},
                                             {average, 5, 6},
                                             {top, 5, 2},
                                             {bar, 28, 3},
                                             {bar, 24, 3},
                                             {bar, 20, 2}}) {
    // Each entry starts from a newly saved payload, so exactly one byte is wrong and the error can
    // be put down to it.
    std::vector<uint8_t> bytes = payload(*d.Rule);
    bytes[bytes.size() - d.FromEnd] = d.Value;
    core::MemoryStream stream(bytes);
    Reader reader(stream);
    EXPECT_THROW(Rules().Add(d.Rule->RuleClass())->LoadFromStream(reader), SpreadSheetFormatError)
        << core::U8(d.Rule->ClassName()) << " " << d.FromEnd;
  }
  // So does an area off the sheet (its formulas would be anchored there).
  std::vector<uint8_t> areaBytes = payload(*expression);
  // Four bytes of 0xFF are -1 as a signed 32-bit number in either byte order.
  std::fill(areaBytes.begin() + 4, areaBytes.begin() + 8, 0xFF);  // the first left column: -1
  core::MemoryStream areaStream(areaBytes);
  Reader areaReader(areaStream);
  EXPECT_THROW(Rules().Add(expression->RuleClass())->LoadFromStream(areaReader),
               SpreadSheetFormatError);
  std::vector<uint8_t> iconBytes = payload(*icons);
  // This offset counts from the start, so it depends on what the payload stores before the order.
  iconBytes[1] = 2;  // the order
  core::MemoryStream iconStream(iconBytes);
  Reader iconReader(iconStream);
  EXPECT_THROW(Rules().Add(icons->RuleClass())->LoadFromStream(iconReader), SpreadSheetFormatError);
}

TEST_F(RuleKindsTest, NamedPropertiesReachTheSettings) {
  auto* rule = Add<CellIs>(u"A1:A3");
  // Enumerations pass through the named properties as their ordinals; 2 is "greater than", as the
  // getter below confirms.
  rule->SetStoredPropertyValue(u"ComparisonOperator", core::Variant(int32_t{2}));
  rule->SetStoredPropertyValue(u"Expression", core::Variant(u"7"));
  rule->SetStoredPropertyValue(u"FontStyleItalic", core::Variant(true));
  rule->SetStoredPropertyValue(u"BorderTopStyle", core::Variant(int32_t{6}));
  EXPECT_EQ(rule->GetComparisonOperator(), CellIsOp::cicoGreaterThan);
  EXPECT_EQ(rule->Expression(), u"=7");
  EXPECT_TRUE(rule->GetStoredPropertyValue(u"FontStyleItalic").AsBoolean());
  EXPECT_EQ(rule->GetStoredPropertyValue(u"BorderTopStyle").AsInteger(), 6);
  EXPECT_EQ(rule->GetStoredPropertyValue(u"BrushBackgroundColor").AsInteger(),
            static_cast<int32_t>(kMark));
  std::vector<core::String> names;
  rule->GetStoredPropertyNames(names);
  // The area properties come first and the kind's own settings last.
  EXPECT_EQ(names.front(), u"AreaLeft");
  EXPECT_EQ(names.back(), u"ComparisonOperator");

  auto* scale = Add<SpreadSheetConditionalFormattingRuleThreeColorScale>(u"A1:A3");
  auto* middle = scale->FindStoredChild(u"MiddleValue", scale->MiddleValue().ClassName());
  // The child is the live stop inside the scale and not a copy, so the properties set through it
  // below reach the rule directly.
  ASSERT_EQ(middle, &scale->MiddleValue());
  middle->SetStoredPropertyValue(u"ValueType", core::Variant(int32_t{2}));
  middle->SetStoredPropertyValue(u"Color", core::Variant(static_cast<int32_t>(kRed)));
  EXPECT_EQ(scale->MiddleValue().Color(), kRed);
  EXPECT_EQ(middle->GetStoredPropertyValue(u"Value").AsInteger(), 50);
  auto* bar = Add<DataBar>(u"A1:A3");
  bar->SetStoredPropertyValue(u"StyleFillMode", core::Variant(int32_t{0}));
  EXPECT_EQ(bar->Style().GetFillMode(),
            SpreadSheetConditionalFormattingRuleDataBarFillMode::dbfmSolid);
  auto* icons = Add<IconSet>(u"A1:A3");
  icons->SetStoredPropertyValue(u"PresetName", core::Variant(u"4TrafficLights"));
  // Assigning the preset name also sets the number of stops. That is why a child named Stop3,
  // counted from 0, can be found afterwards.
  EXPECT_EQ(icons->GetStoredPropertyValue(u"StopCount").AsInteger(), 4);
  EXPECT_NE(icons->FindStoredChild(u"Stop3", icons->GetIconStop(3)->ClassName()), nullptr);
}

TEST_F(RuleKindsTest, EditsOfRuleKindsUndo) {
  Column({1.0, 20.0, 3.0});
  CellIs* rule = Add<CellIs>(u"A1:A3");
  rule->SetComparisonOperator(CellIsOp::cicoGreaterThan);
  rule->SetExpression(u"10");
  Add<IconSet>(u"A1:A3");
  // Drops the steps that built the rules, so the history holds only the edits made below.
  Book().History().Clear();
  // A change of the rule's style is one undo step that brings the old style back.
  rule->Style().Brush().SetBackgroundColor(kGreen);
  EXPECT_EQ(FillOf(1, 0), kGreen);
  Book().History().Undo();
  // Back to the colour set by Add and not to no fill at all: the step restores the former value.
  EXPECT_EQ(FillOf(1, 0), kMark);
  // Deleted inside an editing bracket, undone: back at its index with its settings.
  Rules().BeginEditing();
  Rules().Remove(Rules().GetRule(0));
  Rules().EndEditing();
  EXPECT_NE(FillOf(1, 0), kMark);
  Book().History().Undo();
  ASSERT_EQ(Rules().RuleCount(), 2);
  // The rule is fetched again by index because the pointer from before the removal may no longer
  // be valid. The cast also proves that the same kind came back.
  auto* back = dynamic_cast<CellIs*>(Rules().GetRule(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Expression(), u"=10");
  EXPECT_EQ(FillOf(1, 0), kMark);
  // The icon set was not touched and still works after the undo: 20 is the highest of the three
  // numbers, so it gets the top icon.
  EXPECT_EQ(Draw(1, 0)->IconIndex(), 0);
  // A clone of a scale keeps its stops.
  auto* icons = static_cast<IconSet*>(Rules().GetRule(1));
  icons->SetPresetName(u"5Quarters");
  auto* clone = static_cast<IconSet*>(icons->Clone());
  EXPECT_EQ(clone->PresetName(), u"5Quarters");
  EXPECT_EQ(clone->StopCount(), 5);
}

// ---- Drawing ------------------------------------------------------------------------------

TEST_F(RuleKindsTest, ACellIsDrawnWithItsBarAndIcon) {
  Column({0.0, 5.0, 10.0});
  DataBar* bar = Add<DataBar>(u"A1:A3");
  bar->Style().SetFillMode(SpreadSheetConditionalFormattingRuleDataBarFillMode::dbfmSolid);
  bar->Style().SetPositiveBarBorderColor(kRed);
  Add<IconSet>(u"A1:A3");
  auto style = Draw(1, 0);  // 5 of 0..10: half a bar, the yellow arrow
  ASSERT_EQ(style->IconIndex(), 1);
  // The view info is built on the style's raw pointer, so the style is kept in a variable that
  // outlives it.
  SpreadSheetConditionalFormattingStyleViewInfo info(style.get());
  const core::Rect cell{10, 10, 110, 30};
  // The first rectangle is the whole cell, 100 by 20, and the second the room for text, which is 2
  // pixels narrower on each side.
  info.Calculate(cell, {12, 10, 108, 30});
  // The axis takes the column from 10 to 11, so the bar starts at 11. Half of the 100 pixels ends
  // it at 10 + 50 = 60, and it keeps 2 pixels off the top and bottom.
  EXPECT_EQ(info.DataBarBounds(), (core::Rect{11, 12, 60, 28}));
  EXPECT_EQ(info.DataBarAxisBounds(), (core::Rect{10, 10, 11, 30}));
  // The icon is 16 by 16, starts at the text's left edge 12 and is centred in the 20 pixel height.
  // The text then starts 2 pixels after it, at 28 + 2 = 30.
  EXPECT_EQ(info.IconBounds(), (core::Rect{12, 12, 28, 28}));
  EXPECT_EQ(info.TextRect().Left, 30);
  EXPECT_EQ(info.SupportedDrawingStages(), 3);

  platform::graphics::ImageCanvas canvas(130, 40);
  info.Draw(canvas);
  const uint32_t blue = 0xEF8B00;  // the bar colour as a platform colour
  // Right edges are exclusive: with the bar ending at 60, column 59 is the frame, 58 is the last
  // filled one and 61 is untouched background. All samples in row 20 lie right of the icon, which
  // would cover the bar.
  EXPECT_EQ(canvas.Pixel(45, 20), blue);
  EXPECT_EQ(canvas.Pixel(58, 20), blue);
  EXPECT_EQ(canvas.Pixel(59, 20), kRed);  // the frame
  EXPECT_EQ(canvas.Pixel(61, 20), 0xFFFFFFu);
  EXPECT_EQ(canvas.Pixel(45, 12), kRed);
  // The axis: the grey pattern in black over white.
  EXPECT_EQ(canvas.Pixel(10, 11), 0u);
  EXPECT_EQ(canvas.Pixel(10, 10), 0xFFFFFFu);
  // The icon: yellow pixels inside its box and nowhere right of the bar.
  int32_t yellowish = 0;
  for (int32_t y = 12; y < 28; ++y)
    for (int32_t x = 12; x < 28; ++x) {
      const uint32_t p = canvas.Pixel(x, y);
      // Strong red and green with little blue. The limits are loose because the edges of a drawn
      // vector image blend with what is behind them.
      if ((p & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0x90 && ((p >> 16) & 0xFF) < 0x60) ++yellowish;
    }
  // The box has 256 pixels, and the arrow fills only part of it.
  EXPECT_GT(yellowish, 30);

  // Right to left the icon ends at the text's right edge.
  info.SetUseRightToLeftLayout(true);
  // The new direction is applied by calculating again. The icon now spans 108 - 16 = 92 to 108,
  // and the text ends 2 pixels before it, at 90.
  info.Calculate(cell, {12, 10, 108, 30});
  EXPECT_EQ(info.IconBounds(), (core::Rect{92, 12, 108, 28}));
  EXPECT_EQ(info.TextRect().Right, 90);

  // Every kind draws a sample of itself for the rule dialogs.
  Add<SpreadSheetConditionalFormattingRuleUniqueValues>(u"A1")->Style().Font().SetColor(kRed);
  Add<SpreadSheetConditionalFormattingRuleTwoColorScale>(u"A1");
  // The collection now holds four kinds: the bar, the icon set, a style-based rule and a colour
  // scale.
  for (int32_t i = 0; i < Rules().RuleCount(); ++i) {
    SpreadSheetCustomConditionalFormattingRule* rule = Rules().GetRule(i);
    platform::graphics::ImageCanvas sample(80, 24);
    rule->DrawPreview(sample, {0, 0, 80, 24});
    int32_t painted = 0;
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 80; ++x) painted += sample.Pixel(x, y) != 0xFFFFFFu;
    EXPECT_GT(painted, 40) << core::U8(rule->ClassName());
  }
}

TEST_F(RuleKindsTest, WithoutTheSvgLibraryTheIconIsLeftOutAndToldOnce) {
  Column({0.0, 5.0, 10.0});
  Add<DataBar>(u"A1:A3");
  Add<IconSet>(u"A1:A3");
  auto style = Draw(1, 0);
  SpreadSheetConditionalFormattingStyleViewInfo info(style.get());
  info.Calculate({10, 10, 110, 30}, {12, 10, 108, 30});
  // Each call paints on a new white canvas from the same view info, like a repaint of an unchanged
  // cell, and returns the number of yellow pixels in the icon's box.
  const auto iconPixels = [&info] {
    platform::graphics::ImageCanvas canvas(130, 40);
    info.Draw(canvas);
    // The bar is drawn either way; the icon is the yellow arrow over it.
    EXPECT_NE(canvas.Pixel(45, 20), 0xFFFFFFu);
    int32_t yellowish = 0;
    for (int32_t y = 12; y < 28; ++y)
      for (int32_t x = 12; x < 28; ++x) {
        const uint32_t p = canvas.Pixel(x, y);
        yellowish += (p & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0x90 && ((p >> 16) & 0xFF) < 0x60;
      }
    return yellowish;
  };
  int faults = 0;
  // Installed before the library is taken away, so the first fault is counted. It stays in place
  // until the end of the test.
  const platform::threading::ScopedFaultHandler count(
      [&faults](const void*, std::exception_ptr) { ++faults; });
  {
    // The library counts as missing only within this block, so the last check below runs with it
    // present again.
    platform::graphics::ScopedSvgLibraryMissing missing;
    for (int repaint = 0; repaint < 3; ++repaint) EXPECT_EQ(iconPixels(), 0);
  }
  // Three repaints without the icon give one report, not three.
  EXPECT_EQ(faults, 1);
  // The same view info draws the icon again, so the earlier failure must not be remembered as
  // final.
  EXPECT_GT(iconPixels(), 30);
}

}  // namespace
}  // namespace qv::sheet
