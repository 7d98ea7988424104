// Conditional formatting at drawing scale: the conditional style of 1,000,000 cells under
// one cell-value rule; of 100,000 cells under a top-10, a duplicate, a three-colour-scale
// and an icon-set rule (statistics built once, and their building timed apart); and a
// 2,000-cell viewport of a sheet with 1,000 rules.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"

namespace {

using namespace qv::sheet;

// Times the lookup of conditional styles cell by cell, the way drawing asks for them. Each
// benchmark fills a book with predictable numbers, adds rules to its first sheet and passes one
// reusable display style over an area; the count of styled cells goes to the benchmark library so
// that the work is not optimised away. The display style is given an owner that forwards to the
// book and ignores change notices. The owner holds a reference, so the book has to outlive it.
class BenchDrawOwner final : public ISpreadSheetCellStyleOwner {
 public:
  explicit BenchDrawOwner(CustomSpreadSheet& book) : book_(book) {}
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

// A book whose first sheet holds rows x columns numbers (value r * 7 + c modulo 1,000).
std::unique_ptr<CustomSpreadSheet> NumberBook(int32_t rows, int32_t columns) {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  // Row 2, column 5 holds 19, and row 143, column 0 holds 1001 % 1000 = 1. Since 7 and 1,000 share
  // no factor, 1,000 consecutive rows of a column hold each value from 0 to 999 once.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      sheet.CreateCell(r, c)->SetAsFloat(static_cast<double>((r * 7 + c) % 1000));
  book->EndUpdate();
  return book;
}

// Asks the style of every cell of the area once; the number of cells a rule changed.
int64_t DrawArea(SpreadSheetTableView& sheet, SpreadSheetCellDisplayStyle& style,
                 const Area& area) {
  SpreadSheetConditionalFormatting& rules = sheet.ConditionalFormatting();
  int64_t styled = 0;
  for (int32_t r = area.Top; r <= area.Bottom; ++r)
    for (int32_t c = area.Left; c <= area.Right; ++c) {
      // One style object serves the whole area; without the reset, a fill left by the previous
      // cell would still be there for a cell no rule touches.
      style.Reset();
      styled += rules.CalculateStyle(style, r, c, sheet.GetCell(r, c));
    }
  return styled;
}

// Each column runs through the values 0 to 999 ten times, so 499 of 1,000 cells exceed 500 and
// both outcomes of the comparison are timed about equally.
void BM_CellIsRuleOverMillionCells(benchmark::State& state) {
  auto book = NumberBook(10000, 100);
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  auto* rule =
      static_cast<SpreadSheetConditionalFormattingRuleCellIs*>(sheet.ConditionalFormatting().Add(
          u"A1:CV10000", &SpreadSheetConditionalFormattingRuleCellIs::Create));
  rule->SetComparisonOperator(
      SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoGreaterThan);
  rule->SetExpression(u"500");
  rule->Style().Brush().SetBackgroundColor(0x0000FF);
  BenchDrawOwner owner(*book);
  SpreadSheetCellDisplayStyle style(&owner);
  // Area takes left, top, right, bottom with both ends included: 100 columns by 10,000 rows, the
  // same cells as A1:CV10000.
  for (auto _ : state) benchmark::DoNotOptimize(DrawArea(sheet, style, Area{0, 0, 99, 9999}));
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_CellIsRuleOverMillionCells)->Unit(benchmark::kMillisecond);

// The four rules that read statistics of their areas, by the benchmark's argument.
SpreadSheetCustomConditionalFormattingRule* AddStatisticsRule(
    SpreadSheetConditionalFormatting& rules, int64_t kind) {
  // The case numbers go with the order of names in StatisticsRuleName and with the DenseRange(0,
  // 3) of both benchmarks; a new kind needs all of them changed.
  switch (kind) {
    case 0: {
      auto* top = static_cast<SpreadSheetConditionalFormattingRuleTopBottomValues*>(
          rules.Add(u"A1:A100000", &SpreadSheetConditionalFormattingRuleTopBottomValues::Create));
      top->Style().Brush().SetBackgroundColor(0x00FF00);
      return top;
    }
    case 1: {
      // In one column of 100,000 rows each of the 1,000 values occurs 100 times, so no cell is
      // unique.
      auto* dup = static_cast<SpreadSheetConditionalFormattingRuleDuplicateValues*>(
          rules.Add(u"A1:A100000", &SpreadSheetConditionalFormattingRuleDuplicateValues::Create));
      dup->Style().Brush().SetBackgroundColor(0x00FF00);
      return dup;
    }
    case 2: {
      auto* scale = static_cast<SpreadSheetConditionalFormattingRuleThreeColorScale*>(
          rules.Add(u"A1:A100000", &SpreadSheetConditionalFormattingRuleThreeColorScale::Create));
      scale->MinValue().SetColor(0x0000FF);
      scale->MiddleValue().SetValueType(
          SpreadSheetConditionalFormattingRuleCustomScaleStopValueType::cssvtPercentile);
      scale->MaxValue().SetColor(0x00FF00);
      return scale;
    }
    default:
      return rules.Add(u"A1:A100000", &SpreadSheetConditionalFormattingRuleIconSet::Create);
  }
}

const char* StatisticsRuleName(int64_t kind) {
  static const char* kNames[] = {"top 10", "duplicates", "three-colour scale", "icon set"};
  return kNames[kind];
}

// Drawing one cell ahead of the loop has the rule gather its statistics outside the timing; the
// loop then measures drawing with finished statistics.
void BM_StatisticsRulesOverHundredThousandCells(benchmark::State& state) {
  auto book = NumberBook(100000, 1);
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  AddStatisticsRule(sheet.ConditionalFormatting(), state.range(0));
  BenchDrawOwner owner(*book);
  SpreadSheetCellDisplayStyle style(&owner);
  DrawArea(sheet, style, Area{0, 0, 0, 0});  // the statistics, once
  for (auto _ : state) benchmark::DoNotOptimize(DrawArea(sheet, style, Area{0, 0, 0, 99999}));
  state.SetItemsProcessed(state.iterations() * 100000);
  state.SetLabel(StatisticsRuleName(state.range(0)));
}
BENCHMARK(BM_StatisticsRulesOverHundredThousandCells)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

// Dropping the statistics (as a data change does) and drawing one cell builds them again.
void BM_StatisticsBuildOverHundredThousandCells(benchmark::State& state) {
  auto book = NumberBook(100000, 1);
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  AddStatisticsRule(sheet.ConditionalFormatting(), state.range(0));
  BenchDrawOwner owner(*book);
  SpreadSheetCellDisplayStyle style(&owner);
  for (auto _ : state) {
    // Flushed inside the timed loop, since each pass has to start without statistics; the flush
    // itself is part of the figure.
    sheet.ConditionalFormatting().FlushCache();
    benchmark::DoNotOptimize(DrawArea(sheet, style, Area{0, 500, 0, 500}));
  }
  // Counts the 100,000 cells the statistics cover, not the one cell drawn.
  state.SetItemsProcessed(state.iterations() * 100000);
  state.SetLabel(StatisticsRuleName(state.range(0)));
}
BENCHMARK(BM_StatisticsBuildOverHundredThousandCells)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

// 1,000 rules, each over 100 rows of 20 columns further down the sheet; the viewport of
// 100 rows by 20 columns meets two of them.
void BM_ViewportOfSheetWithThousandRules(benchmark::State& state) {
  auto book = NumberBook(2000, 20);
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  SpreadSheetConditionalFormatting& rules = sheet.ConditionalFormatting();
  // Rule 9 has rows 900 to 999 and rule 10 rows 1,000 to 1,099, so the viewport of rows 950 to
  // 1,049 takes 50 rows from each. The numbers end at row 1,999; rules from 20 on lie over rows
  // without created cells and only raise the number of rules.
  for (int32_t i = 0; i < 1000; ++i) {
    auto* rule = static_cast<SpreadSheetConditionalFormattingRuleCellIs*>(rules.Add(
        Area{0, i * 100, 19, i * 100 + 99}, &SpreadSheetConditionalFormattingRuleCellIs::Create));
    rule->SetComparisonOperator(
        SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoLessThan);
    rule->SetExpression(u"300");
    rule->Style().Brush().SetBackgroundColor(0x00FFFF);
  }
  BenchDrawOwner owner(*book);
  SpreadSheetCellDisplayStyle style(&owner);
  for (auto _ : state) benchmark::DoNotOptimize(DrawArea(sheet, style, Area{0, 950, 19, 1049}));
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ViewportOfSheetWithThousandRules)->Unit(benchmark::kMicrosecond);

}  // namespace
