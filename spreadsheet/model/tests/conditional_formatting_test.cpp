// The conditional formatting list and rule base on a worksheet: priority order and
// StopIfTrue, the area statistics, clones and moves, named properties, the base payload,
// and the sheet's undo of rule changes.
#include <gtest/gtest.h>

#include <vector>

#include "core/stream.h"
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

// A rule kind of the tests: cells above a threshold get a fill colour.
class ThresholdFillRule final : public SpreadSheetCustomConditionalFormattingRule {
 public:
  explicit ThresholdFillRule(SpreadSheetCustomConditionalFormatting& owner)
      : SpreadSheetCustomConditionalFormattingRule(owner) {}
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner) {
    return new ThresholdFillRule(owner);
  }
  core::String ClassName() const override { return u"TestThresholdFillRule"; }
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }
  void ApplyToCellStyle(SpreadSheetCellDisplayStyle& style, const ISpreadSheetCellData*) override {
    style.Brush().SetBackgroundColor(colour_);
  }
  bool IsMatch(int32_t, int32_t, const ISpreadSheetCellData* cell) override {
    return cell && cell->IsNumeric() && cell->AsFloat() > threshold_;
  }
  core::String GetDetails() override { return u"Cell value > " + core::IntToStr(threshold_); }
  int32_t Threshold() const { return threshold_; }
  void SetThreshold(int32_t v) {
    if (v != threshold_) InRuleUpdate([&] { threshold_ = v; });
  }
  void SetColour(Color v) {
    if (v != colour_) InRuleUpdate([&] { colour_ = v; });
  }

 protected:
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override {
    SpreadSheetCustomConditionalFormattingRule::DoAssign(source);
    if (auto* s = dynamic_cast<const ThresholdFillRule*>(&source)) {
      threshold_ = s->threshold_;
      colour_ = s->colour_;
    }
  }
  void DoLoadFromStream(Reader& reader) override {
    SpreadSheetCustomConditionalFormattingRule::DoLoadFromStream(reader);
    threshold_ = reader.ReadInteger();
    colour_ = reader.ReadCardinal();
  }
  void DoSaveToStream(Writer& writer) const override {
    SpreadSheetCustomConditionalFormattingRule::DoSaveToStream(writer);
    writer.WriteInteger(threshold_);
    writer.WriteCardinal(colour_);
  }

 private:
  int32_t threshold_ = 0;
  Color colour_ = 0x0000FF;
};

// The owner of a style a cell is drawn with: it lends the book's styles and records nothing.
class DrawStyleOwner final : public ISpreadSheetCellStyleOwner {
 public:
  explicit DrawStyleOwner(CustomSpreadSheet& book) : book_(book) {}
  const SpreadSheetCustomFormatSettings& GetFormatSettings() override {
    return book_.GetFormatSettings();
  }
  void CellStyleChanged() override {}
  void CellStyleChanging() override {}
  void ProcessStyleChanges(SpreadSheetCellStyleHandle*, SpreadSheetCellStyleHandle*) override {}
  SpreadSheetCellStyles& GetCellStyles() override { return book_.GetCellStyles(); }

 private:
  CustomSpreadSheet& book_;
};

class ConditionalFormattingBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet = book.ActiveSheetAsTable();
    for (int32_t r = 0; r < 5; ++r) sheet->CreateCell(r, 0)->SetAsFloat(r * 10);  // 0..40
    book.OptionsBehavior().SetHistory(true);
  }
  SpreadSheetConditionalFormatting& Rules() { return sheet->ConditionalFormatting(); }
  ThresholdFillRule* AddRule(StringView area, int32_t threshold, Color colour) {
    auto* rule = static_cast<ThresholdFillRule*>(Rules().Add(area, &ThresholdFillRule::Create));
    rule->SetThreshold(threshold);
    rule->SetColour(colour);
    return rule;
  }
  // The fill a cell is drawn with, or clDefault.
  Color FillOf(int32_t row, int32_t column) {
    SpreadSheetCellDisplayStyle style(&drawOwner);
    SpreadSheetCell* cell = sheet->GetCell(row, column);
    if (!Rules().CalculateStyle(style, row, column, cell)) return clDefault;
    return style.Handle()->Brush()->BackgroundColor;
  }
  CustomSpreadSheet book;
  DrawStyleOwner drawOwner{book};
  SpreadSheetTableView* sheet = nullptr;
};

TEST_F(ConditionalFormattingBookTest, PriorityOrderAndStopIfTrue) {
  ThresholdFillRule* low = AddRule(u"A1:A5", 5, 0x0000FF);
  ThresholdFillRule* high = AddRule(u"A1:A5", 25, 0x00FF00);
  EXPECT_EQ(FillOf(0, 0), clDefault);
  EXPECT_EQ(FillOf(1, 0), 0x0000FFu);
  EXPECT_EQ(FillOf(3, 0), 0x0000FFu);  // both match: the rule nearer the top wins
  high->SetIndex(0);
  EXPECT_EQ(FillOf(3, 0), 0x00FF00u);
  EXPECT_EQ(low->Index(), 1);
  // A matching StopIfTrue rule hides the later ones; a rule that does not match hides none.
  ThresholdFillRule* stopper = AddRule(u"A1:A5", 35, 0xFF0000);
  stopper->SetIndex(0);
  stopper->SetStopIfTrue(true);
  EXPECT_EQ(FillOf(4, 0), 0xFF0000u);
  EXPECT_EQ(FillOf(3, 0), 0x00FF00u);
  stopper->SetAreas(SpreadSheetAreaList());
  EXPECT_EQ(FillOf(4, 0), 0x00FF00u);  // no areas: never applies
  EXPECT_EQ(FillOf(4, 1), clDefault);  // outside the areas
}

TEST_F(ConditionalFormattingBookTest, AreaStatisticsAreSharedAndFlushed) {
  AddRule(u"A1:A5", 0, 0);
  SpreadSheetAreaList areas;
  areas.Add(Area{0, 0, 0, 4});
  SpreadSheetConditionalFormattingAreaInfo& info = Rules().GetAreaInfo(areas);
  EXPECT_EQ(&info, &Rules().GetAreaInfo(areas));
  EXPECT_EQ(info.NumericValueCount(), 5);
  EXPECT_DOUBLE_EQ(info.AverageValue(), 20);
  EXPECT_DOUBLE_EQ(info.MinValue(), 0);
  EXPECT_DOUBLE_EQ(info.MaxValue(), 40);
  EXPECT_NEAR(info.StandardDeviation(), 15.8113883, 1e-6);
  EXPECT_DOUBLE_EQ(info.GetLimitValueForPercent(25), 10);
  EXPECT_DOUBLE_EQ(info.GetLimitValueForPercentile(100), 40);
  EXPECT_DOUBLE_EQ(info.GetLimitValueForPercentile(0), 0);
  EXPECT_DOUBLE_EQ(info.GetLimitValueForPercentile(101), 0);
  EXPECT_TRUE(info.IsTopValue(2, 30));
  EXPECT_FALSE(info.IsTopValue(2, 29));
  EXPECT_TRUE(info.IsTopValue(9, 0));  // a rank beyond the count takes every value
  EXPECT_TRUE(info.IsBottomValue(1, 0));
  EXPECT_FALSE(info.IsBottomValue(1, 10));
  sheet->CreateCell(1, 0)->SetAsFloat(-100);
  book.BeginUpdate();
  book.EndUpdate();  // the data change flushes the statistics
  SpreadSheetConditionalFormattingAreaInfo& fresh = Rules().GetAreaInfo(areas);
  EXPECT_DOUBLE_EQ(fresh.MinValue(), -100);

  // Duplicates: exact kinds and characters; blanks never count.
  sheet->CreateCell(0, 2)->SetText(u"a");
  sheet->CreateCell(1, 2)->SetText(u"A");
  sheet->CreateCell(2, 2)->SetAsFloat(3);
  sheet->CreateCell(3, 2)->SetAsFloat(3);
  sheet->CreateCell(4, 2);
  SpreadSheetAreaList texts;
  texts.Add(Area{2, 0, 2, 5});
  SpreadSheetConditionalFormattingAreaInfo& dup = Rules().GetAreaInfo(texts);
  EXPECT_TRUE(dup.IsUniqueValue(core::Variant(core::String(u"a"))));
  EXPECT_FALSE(dup.IsUniqueValue(core::Variant(3.0)));
  // Only negative numbers: the largest of them is the maximum.
  SpreadSheetAreaList negative;
  negative.Add(Area{0, 1, 0, 1});
  EXPECT_DOUBLE_EQ(Rules().GetAreaInfo(negative).MaxValue(), -100);
}

TEST_F(ConditionalFormattingBookTest, ClonesPropertiesAndPayload) {
  ThresholdFillRule* first = AddRule(u"A1:A5", 7, 0x010203);
  AddRule(u"B1:B5", 8, 0x040506);
  auto* clone = static_cast<ThresholdFillRule*>(first->Clone(Area{3, 0, 3, 3}));
  EXPECT_EQ(clone->Index(), 1);  // right after its source
  EXPECT_EQ(clone->Threshold(), 7);
  EXPECT_EQ(clone->GetArea(), (Area{3, 0, 3, 3}));
  EXPECT_EQ(clone->ObjectName(), u"Item1");
  clone->SetStoredPropertyValue(u"AreaBottom", core::Variant(int32_t{9}));
  EXPECT_EQ(clone->GetArea(), (Area{3, 0, 3, 9}));
  clone->SetStoredPropertyValue(u"Areas", core::Variant(core::String(u"A1:B2;D4")));
  EXPECT_EQ(clone->GetStoredPropertyValue(u"Areas").AsString(), u"A1:B2;D4");
  EXPECT_TRUE(clone->GetStoredPropertyValue(u"Unknown").IsNull());

  // The payload round trips; before version 11 only the bounding area is kept.
  for (int32_t version : {kNativeStreamVersion, 10}) {
    core::MemoryStream stream;
    Writer writer(stream, version);
    clone->SaveToStream(writer);
    stream.Seek(0, core::SeekOrigin::Begin);
    Reader reader(stream, version);
    auto* copy = static_cast<ThresholdFillRule*>(Rules().Add(&ThresholdFillRule::Create));
    copy->LoadFromStream(reader);
    EXPECT_EQ(copy->Threshold(), 7);
    EXPECT_EQ(copy->Areas().Count(), version >= 11 ? 2u : 1u);
    EXPECT_EQ(copy->GetArea(), (Area{0, 0, 3, 3}));
  }
  // A truncated payload raises the reader's error.
  core::MemoryStream shortStream(std::vector<uint8_t>{5, 0, 0, 0});
  Reader shortReader(shortStream);
  EXPECT_THROW(Rules().Add(&ThresholdFillRule::Create)->LoadFromStream(shortReader),
               SpreadSheetError);
}

TEST_F(ConditionalFormattingBookTest, RuleChangesUndoOnTheSheet) {
  EXPECT_THROW(Rules().Add(u"B5:A1x", &ThresholdFillRule::Create), SpreadSheetError);
  EXPECT_EQ(Rules().RuleCount(), 0);
  EXPECT_EQ(book.History().UndoActionCount(), 0);

  ThresholdFillRule* a = AddRule(u"A1:A5", 5, 0x0000FF);
  AddRule(u"A1:A5", 25, 0x00FF00);
  book.History().Clear();
  // Deleting a rule inside an editing bracket and undoing brings it back at its index.
  Rules().BeginEditing();
  Rules().Remove(a);
  Rules().EndEditing();
  EXPECT_EQ(Rules().RuleCount(), 1);
  ASSERT_EQ(book.History().UndoActionCount(), 1);
  EXPECT_EQ(book.History().UndoActions(0)->Description(), u"Change Conditional Formatting");
  book.History().Undo();
  ASSERT_EQ(Rules().RuleCount(), 2);
  auto* back = static_cast<ThresholdFillRule*>(Rules().GetRule(0));
  EXPECT_EQ(back->Threshold(), 5);
  EXPECT_EQ(FillOf(3, 0), 0x0000FFu);
  book.History().Redo();
  EXPECT_EQ(Rules().RuleCount(), 1);
  book.History().Undo();

  // A cancelled bracket leaves no action (and, as any new edit, drops what could be redone).
  Rules().BeginEditing();
  static_cast<ThresholdFillRule*>(Rules().GetRule(1))->SetThreshold(1);
  Rules().EndEditing(true);
  EXPECT_EQ(book.History().RedoActionCount(), 0);
  EXPECT_EQ(book.History().UndoActionCount(), 0);

  // A change, a move and a new rule undo and redo in order.
  book.History().Clear();
  static_cast<ThresholdFillRule*>(Rules().GetRule(0))->SetThreshold(33);
  Rules().GetRule(1)->SetIndex(0);
  Rules().BeginEditing();
  AddRule(u"C1", 1, 0x111111);
  Rules().EndEditing();
  const int32_t steps = book.History().UndoActionCount();
  ASSERT_GE(steps, 3);
  book.History().Undo(steps);
  EXPECT_EQ(Rules().RuleCount(), 2);
  EXPECT_EQ(static_cast<ThresholdFillRule*>(Rules().GetRule(0))->Threshold(), 5);
  book.History().Redo(steps);
  EXPECT_EQ(Rules().RuleCount(), 3);
  EXPECT_EQ(static_cast<ThresholdFillRule*>(Rules().GetRule(1))->Threshold(), 33);
}

}  // namespace
}  // namespace qv::sheet
