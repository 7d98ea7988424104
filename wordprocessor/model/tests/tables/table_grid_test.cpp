// Table grids: interval differences and walking, the rows' intervals merged onto one grid,
// percentages resolved, fixed tables fitted exactly, the cache policy of the widths
// calculators, cell measurement (fixed path, spacing, the RTF fallback, nested totals) and
// hostile shapes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_column_width_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/tests/layout_box_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

using IT = TableGridIntervalType;

// The argument order here is span, type, width, while Create takes width, span, type. Both numbers
// are int32_t, so a swapped pair in a test literal still compiles.
TableGridInterval GridIv(int32_t span, IT type, int32_t width) {
  return TableGridInterval::Create(width, span, type);
}

TEST(TableGridIntervals, DifferencesWalkingGridsAndLayoutInfo) {
  // Each case is a minus b with 400 for both trailing arguments. A percentage is turned into model
  // units first: 2500 is half of 400, so 300 - 200 leaves 100 over the two remaining columns, and
  // 200 - 100 leaves 100. A negative remainder is held at 0, as in 200 - 300 and 50 - 80. An unset
  // operand leaves the left side's type and width as they were, and only the span shrinks.
  struct Case {
    TableGridInterval a, b, expected;
  } cases[] = {
      {GridIv(3, IT::ModelUnit, 300), GridIv(1, IT::PercentBased, 2500),
       GridIv(2, IT::ModelUnit, 100)},
      {GridIv(3, IT::PercentBased, 2500), GridIv(1, IT::ModelUnit, 100),
       GridIv(2, IT::ModelUnit, 100)},
      {GridIv(3, IT::PercentBased, 2500), GridIv(1, IT::ModelUnit, 300),
       GridIv(2, IT::ModelUnit, 0)},
      {GridIv(2, IT::NotSet, 0), GridIv(1, IT::ModelUnit, 70), GridIv(1, IT::NotSet, 0)},
      {GridIv(2, IT::ModelUnit, 50), GridIv(1, IT::NotSet, 0), GridIv(1, IT::ModelUnit, 50)},
      {GridIv(2, IT::ModelUnit, 50), GridIv(1, IT::ModelUnit, 80), GridIv(1, IT::ModelUnit, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TableGridIntervalIterator::SubstructIntervals(c.a, c.b, 400, 400), c.expected)
        << c.a.ColSpan << "/" << c.a.Width << " - " << c.b.Width;

  // Advance takes a piece off the current interval and moves on only when that interval is used
  // up. Taking 40 from 100 leaves span 1 and width 60, taking exactly that steps to the interval
  // of width 7, and taking the last one returns false. Past the end CurrentInterval yields a
  // default interval, so callers must look at the return value or EndOfIntervals to tell the two
  // apart.
  TableGridIntervalIterator it({GridIv(2, IT::ModelUnit, 100), GridIv(1, IT::ModelUnit, 7)}, 0);
  EXPECT_TRUE(it.Advance(GridIv(1, IT::ModelUnit, 40)));
  EXPECT_EQ(it.CurrentInterval(), GridIv(1, IT::ModelUnit, 60));
  EXPECT_TRUE(it.Advance(GridIv(1, IT::ModelUnit, 60)));
  EXPECT_FALSE(it.Advance(GridIv(1, IT::ModelUnit, 7)));
  EXPECT_TRUE(it.EndOfIntervals());
  EXPECT_EQ(it.CurrentInterval(), TableGridInterval{});

  // The grid copies widths without resolving them: the percentage keeps its flag, and both model
  // units and unset intervals become plain columns.
  TableGrid grid(
      {GridIv(1, IT::PercentBased, 5), GridIv(1, IT::ModelUnit, 6), GridIv(1, IT::NotSet, 0)});
  ASSERT_EQ(grid.Columns().size(), 3u);
  EXPECT_TRUE(grid.Columns()[0].PercentBased);
  EXPECT_FALSE(grid.Columns()[1].PercentBased || grid.Columns()[2].PercentBased);
  EXPECT_EQ(grid.Columns()[1].Width, 6);

  // The constructor takes its two flags side by side before the 50, while CanUseTableGrid has the
  // 50 between them. The second check changes only the last flag, which is enough to refuse the
  // stored grid.
  TableLayoutInfo info(std::make_unique<TableGrid>(), 100, true, false, 50);
  EXPECT_TRUE(info.CanUseTableGrid(100, true, 50, false));
  EXPECT_FALSE(info.CanUseTableGrid(100, true, 50, true));

  // Start and end column are both inclusive, so 2 to 2 is one column. A start beyond the end
  // throws instead of giving a span of zero or less.
  const HorizontalCellBordersInfo border =
      HorizontalCellBordersInfo::Create(nullptr, nullptr, nullptr, 2, 2);
  EXPECT_EQ(border.ColumnSpan, 1);
  EXPECT_EQ(border.EndColumnIndex(), 2);
  EXPECT_THROW(HorizontalCellBordersInfo::Create(nullptr, nullptr, nullptr, 3, 2),
               RichTextException);
}

// The tables of one test share a single model and follow each other in its main story, so the
// paragraph indices of a later table depend on the ones added before it.
class TableGridFixture : public ::testing::Test {
 protected:
  // Rows of cells given as (span, width type, width) over consecutive paragraphs.
  struct CellSpec {
    int32_t Span;
    WidthUnitType Type;
    int32_t Width;
  };
  // Builds the rows by hand rather than through the table constructor, because rows may differ in
  // cell count and may even be empty. Every cell gets one paragraph of its own, in reading order.
  Table* AddTable(const std::vector<std::vector<CellSpec>>& rows) {
    size_t cells = 0;
    for (const auto& row : rows) cells += row.size();
    // Read before the append: the paragraph that was last becomes the first cell's. Three cells
    // starting at 0 take paragraphs 0, 1 and 2, while four strings are appended.
    const int32_t first = story->Paragraphs().Count() - 1;
    model.AppendParagraphs(story, std::vector<String>(cells + 1, u"x"));
    auto table = std::make_unique<Table>(story, 0, 0);
    int32_t paragraph = first;
    for (const auto& specs : rows) {
      // Rows keep a raw pointer to their table. It stays valid after the table is handed to the
      // story, since moving the unique_ptr does not move the table itself.
      TableRow* row = table->Rows().AddInternal(std::make_unique<TableRow>(table.get(), 0));
      for (const CellSpec& spec : specs) {
        TableCell* cell = row->Cells().AddInternal(std::make_unique<TableCell>(row));
        cell->SetStartParagraphIndex(paragraph);
        cell->SetEndParagraphIndex(paragraph++);
        // A span of 1 is left unset, so these cells also rely on the default span being 1.
        if (spec.Span != 1) cell->SetColumnSpan(spec.Span);
        SetWidth(cell->Properties().PreferredWidth(), spec.Type, spec.Width);
      }
    }
    // The story owns the table from here on, and the tests work with the plain pointer that Add
    // returns.
    return story->Tables().Add(std::move(table));
  }
  static void SetWidth(WidthUnit& unit, WidthUnitType type, int32_t value) {
    unit.SetType(type);
    unit.SetValue(value);
  }
  static std::vector<int32_t> Widths(const TableGrid& grid) {
    std::vector<int32_t> widths;
    for (const TableGridColumn& column : grid.Columns()) widths.push_back(column.Width);
    return widths;
  }

  // The order of these members matters: story is read from model and rtf keeps the address of
  // twips, and members are initialised in the order they are declared.
  test::FullModel model;
  PieceTable* story = model.Main();
  DocumentModelTwipsToLayoutTwipsConverter twips;
  RtfTableWidthsCalculator rtf{&twips};
};

// In this unit 5000 is the whole base, so 2500 is half of it and 1500 is 30 percent.
constexpr WidthUnitType kPct = WidthUnitType::FiftiethsOfPercent;
constexpr WidthUnitType kFix = WidthUnitType::ModelUnits;
constexpr WidthUnitType kAuto = WidthUnitType::Auto;

TEST_F(TableGridFixture, RowsMergeOntoOneGrid) {
  TableGridCalculator calculator(&rtf, INT32_MAX, false, false);
  // The rows are merged column by column. In the first case the model width 500 wins over the
  // percentage 1500, and the unset span of 2 is cut at the other row's boundary, where 700 fills
  // its second half. A spanned 1000 over two unset cells is split into 500 and 500, but over a
  // cell of 300 it leaves the remainder 700 for the unset one.
  struct Case {
    std::vector<std::vector<CellSpec>> rows;
    TableGridIntervalList expected;
  } cases[] = {
      {{{{1, kPct, 1500}, {2, kAuto, 0}}, {{1, kFix, 500}, {1, kAuto, 0}, {1, kFix, 700}}},
       {GridIv(1, IT::ModelUnit, 500), GridIv(1, IT::NotSet, 0), GridIv(1, IT::ModelUnit, 700)}},
      {{{{2, kFix, 1000}}, {{1, kAuto, 0}, {1, kAuto, 0}}},
       {GridIv(1, IT::ModelUnit, 500), GridIv(1, IT::ModelUnit, 500)}},
      {{{{2, kFix, 1000}}, {{1, kFix, 300}, {1, kAuto, 0}}},
       {GridIv(1, IT::ModelUnit, 300), GridIv(1, IT::ModelUnit, 700)}},
      {{{{1, kFix, 400}, {1, kPct, 900}}, {{1, kFix, 600}, {1, kFix, 0}}},
       {GridIv(1, IT::ModelUnit, 600), GridIv(1, IT::PercentBased, 900)}},
      {{{{1, kFix, 10}}, {{1, kFix, 20}, {2, kFix, 30}}},
       {GridIv(1, IT::ModelUnit, 20), GridIv(2, IT::ModelUnit, 30)}},
      {{{{3, kFix, 900}}}, {GridIv(3, IT::ModelUnit, 900)}},
  };
  // In the remaining cases the larger of two model widths wins (600 over 400, 20 over 10), a model
  // width of 0 does not displace a percentage, and the tail of a longer row is kept with its span.
  // A span that no other row cuts stays a single interval, as the 3 over 900 does.
  for (const Case& c : cases)
    EXPECT_EQ(calculator.CalculateGridIntervals(*AddTable(c.rows), INT32_MAX), c.expected);
}

TEST_F(TableGridFixture, PercentagesResolveAgainstTheBase) {
  TableGridCalculator calculator(&rtf, INT32_MAX, false, false);
  // With a base of 1000, two intervals of 1500 fill it with 500 each instead of taking 300 each,
  // so percentages that fall short are scaled up. Two of 3000 exceed the whole, and the later one
  // gets the smaller share. An unset interval takes what a percentage leaves, 500 beside 2500, but
  // it gets 0 when its neighbour is in model units.
  struct Case {
    TableGridIntervalList in;
    std::vector<int32_t> widths;
  } cases[] = {
      {{GridIv(1, IT::PercentBased, 1500), GridIv(1, IT::PercentBased, 1500)}, {500, 500}},
      {{GridIv(1, IT::PercentBased, 3000), GridIv(1, IT::PercentBased, 3000)}, {500, 333}},
      {{GridIv(1, IT::PercentBased, 2500), GridIv(1, IT::NotSet, 0)}, {500, 500}},
      {{GridIv(1, IT::ModelUnit, 300), GridIv(1, IT::NotSet, 0)}, {300, 0}},
  };
  // The cases are taken by non-const reference because ResolveIntervalWidths writes the results
  // into the list it is given.
  for (Case& c : cases) {
    calculator.ResolveIntervalWidths(c.in, 1000);
    std::vector<int32_t> widths;
    for (const TableGridInterval& interval : c.in) widths.push_back(interval.Width);
    EXPECT_EQ(widths, c.widths);
  }
}

TEST_F(TableGridFixture, FixedTablesSumExactlyToTheirWidth) {
  // The shapes bring out rounding remainders, one column that dwarfs the others, and all-zero
  // widths, where there is no proportion to share the target by.
  const std::vector<std::vector<int32_t>> shapes = {
      {100, 200, 300}, {1, 1, 1, 1, 1, 1, 1}, {5000, 3, 7}, {0, 0, 0}, {333, 333}};
  // For targets 0 and 1 no sum is compared, since the smallest shape has two columns; those rounds
  // only require the call to return. From 17 on every shape is compared, the seven columns
  // included.
  for (int32_t target : {0, 1, 17, 600, 1000, 99999}) {
    for (const auto& shape : shapes) {
      for (int32_t minimum : {0, 2, 50}) {
        TableGridColumnList columns;
        for (int32_t width : shape) {
          TableGridColumn column = TableGridColumn::Create(width, false);
          // The minimum is capped by the column's own width, so no column starts below its
          // minimum: with 50, a column of 3 gets a minimum of 3.
          column.MinWidth = std::min(minimum, width);
          columns.push_back(column);
        }
        TableGridCalculator::FitToFixedTableWidth(columns, target);
        int64_t sum = 0;
        for (const TableGridColumn& column : columns) sum += column.Width;
        // Only the floor of 1 a shrinking column keeps may exceed a tiny target.
        if (target >= static_cast<int32_t>(shape.size())) {
          EXPECT_EQ(sum, target) << target << " " << shape[0] << " " << minimum;
        }
      }
    }
  }
}

TEST_F(TableGridFixture, LayoutGridsAreCachedUnderAllFourKeysAndRtfGridsNever) {
  Table* table = AddTable({{{1, kFix, 1000}, {1, kFix, 2000}}, {{1, kAuto, 0}, {1, kAuto, 0}}});
  TableWidthsCalculator layout(story, nullptr, 6000);
  TableGridCalculator calculator(&layout, 6000, false, false);
  TableGridResult first = calculator.CalculateTableGrid(*table, 6000);
  // A layout grid belongs to the table's cached layout info. The result only borrows it, so
  // OwnedGrid stays null and Grid lasts no longer than that cache entry.
  EXPECT_EQ(first.OwnedGrid, nullptr);
  // Equal addresses show a cache hit; equal contents would not, as a recomputed grid could have
  // the same columns.
  EXPECT_EQ(calculator.CalculateTableGrid(*table, 6000).Grid, first.Grid);
  EXPECT_EQ(table->CachedTableLayoutInfo()->TableGrid(), first.Grid);
  ASSERT_EQ(first.Grid->Columns().size(), 2u);
  // Only the last flag differs, yet the grid is not reused. The table has a single cache slot, so
  // treat first.Grid as a bare address once another grid has taken its place.
  TableGridCalculator simple(&layout, 6000, false, true);
  EXPECT_NE(simple.CalculateTableGrid(*table, 6000).Grid, first.Grid);
  // This calculator is built just like the one before; the different base is the 5000 passed to
  // CalculateTableGrid in the next statement.
  TableGridCalculator otherBase(&layout, 6000, false, true);
  const TableGrid* third = otherBase.CalculateTableGrid(*table, 5000).Grid;
  EXPECT_EQ(table->CachedTableLayoutInfo()->TableGrid(), third);

  TableGridCalculator rtfCalculator(&rtf, INT32_MAX, false, false);
  // Both results stay in named variables because each owns its grid. Had the first been freed, the
  // second could have been allocated at the same address and the comparison would mean nothing.
  TableGridResult a = rtfCalculator.CalculateTableGrid(*table, 6000);
  TableGridResult b = rtfCalculator.CalculateTableGrid(*table, 6000);
  ASSERT_NE(a.OwnedGrid, nullptr);
  EXPECT_NE(a.Grid, b.Grid);
  // The RTF runs neither read nor replaced the cached entry: the slot still holds the grid
  // computed for 5000.
  EXPECT_EQ(table->CachedTableLayoutInfo()->TableGrid(), third);
}

TEST_F(TableGridFixture, FixedLayoutCellsAreNotMeasuredAndSpacingCountsPerPlace) {
  Table* table = AddTable({{{1, kFix, 2000}, {1, kAuto, 0}, {1, kAuto, 0}}});
  TableRow* row = table->FirstRow();
  TableCell* first = row->Cells().Items(0);
  // The sum is taken from the first cell and used for all three, which holds as long as no cell
  // sets margins of its own.
  const int32_t margins =
      first->GetActualLeftMargin().Value() + first->GetActualRightMargin().Value();

  table->SetTableLayout(RichTextTableLayoutType::Fixed);
  // A stale value is planted so that the check after the measurement can show that the fixed path
  // resets it to empty.
  first->LayoutProperties().ContainerWidthsInfo = WidthsContentInfo::Create(5, 5);
  // On the fixed path the preferred 2000 is both minimum and maximum. The margins are reported
  // beside it and are not added in, unlike in the autofit results further down.
  EXPECT_EQ(rtf.CalculateCellWidths(*first, 0, false), WidthsInfo::Create(2000, 2000, margins));
  EXPECT_EQ(first->LayoutProperties().ContainerWidthsInfo, WidthsContentInfo::Empty());

  // Simple view measures: no boxes, so the RTF fallback of 120 twips.
  const WidthsInfo simple = rtf.CalculateCellWidths(*row->Cells().Items(1), 0, true);
  // The table still has the fixed layout here. The true passed as last argument is what makes the
  // cell be measured.
  EXPECT_EQ(simple.MinWidth, 120 + margins);

  table->SetTableLayout(RichTextTableLayoutType::Autofit);
  SetWidth(row->Properties().CellSpacing(), kFix, 10);
  std::vector<int32_t> extras;
  for (int32_t i = 0; i < 3; ++i)
    extras.push_back(rtf.CalculateCellWidths(*row->Cells().Items(i), 0, false).MinWidth - margins);
  // A spacing of 10 adds 30 to a cell at either end of the row and 20 to the one in the middle, 80
  // for the whole row. A test with fewer cells would not tell the places apart.
  EXPECT_EQ(extras, (std::vector<int32_t>{2000 + 30, 120 + 20, 120 + 30}));
  // A fixed preferred width raises only the container's maximum.
  EXPECT_EQ(first->LayoutProperties().ContentWidthsInfo,
            WidthsContentInfo::Create(2030 + margins, 2030 + margins));

  // Join: content alone.
  JoinTableWidthsCalculator join(&twips);
  EXPECT_EQ(join.CalculateCellWidths(*row->Cells().Items(1), 0, false).MinWidth, 120);
  // Spanning two columns: twice the fallback.
  Table* wide = AddTable({{{2, kAuto, 0}}});
  EXPECT_EQ(join.CalculateCellWidths(*wide->FirstRow()->FirstCell(), 0, false).MaxWidth, 240);
}

TEST(TableColumnWidthInfos, NestedTotalsTakeTheWidestPath) {
  // The arguments are start column, span and widths. Columns 0 and 1 chained give 10 + 20 = 30 and
  // 100 + 50 = 150, while the span over both gives 40 and 120. Minimum and maximum are chosen
  // separately, so the total of 40 and 150 mixes the two paths.
  ColumnWidthInfoDictionary dictionary;
  dictionary.Register(0, 1, WidthsInfo::Create(10, 100, 0));
  dictionary.Register(1, 1, WidthsInfo::Create(20, 50, 0));
  dictionary.Register(0, 2, WidthsInfo::Create(40, 120, 0));
  EXPECT_EQ(dictionary.CalculateTotalContentWidth(), WidthsContentInfo::Create(40, 150));
  EXPECT_EQ(ColumnWidthInfoDictionary().CalculateTotalContentWidth(), WidthsContentInfo::Empty());
}

TEST_F(TableGridFixture, HostileShapesNeitherCrashNorHang) {
  TableGridCalculator calculator(&rtf, 10000, false, false);
  // A row without cells, a row whose spans run past the others, a huge grid-before.
  Table* table = AddTable({{{1, kFix, 100}, {5, kPct, 9000}}, {}, {{1, kAuto, 0}}});
  // With this grid-before the grid is over a billion columns wide, so code that makes one object
  // or one loop step per column would exhaust memory or time. The sum of spans also comes close to
  // the limit of int32_t.
  table->Rows().Items(2)->SetGridBefore(1 << 30);
  table->Rows().Items(1)->SetGridAfter(3);
  // Returning at all is the main check. The result is kept in a variable because it owns the grid
  // the loop below reads.
  TableGridResult grid = calculator.CalculateTableGrid(*table, 10000);
  ASSERT_NE(grid.Grid, nullptr);
  for (const TableGridColumn& column : grid.Grid->Columns()) EXPECT_GE(column.Width, 0);

  // This table is not added to the story and has no rows. The interval list is then empty, and the
  // grid is an object without columns rather than null.
  auto empty = std::make_unique<Table>(story, 0, 0);
  EXPECT_TRUE(calculator.CalculateGridIntervals(*empty, 100).empty());
  EXPECT_TRUE(calculator.CalculateTableGrid(*empty, 100).Grid->Columns().empty());
}

TEST_F(TableGridFixture, KnownWidthsRebuildGridColumns) {
  // Positions are the edges of all rows, sorted and without duplicates, and columns are the gaps
  // between them. Rows of 100, 200 and 150, 150 have edges at 100, 300 and 150, 300, which makes
  // columns of 100, 50 and 150. A grid-before of 50 shifts its row and adds an edge there. A cell
  // of width 0 repeats an edge, so three cells may give only two columns.
  struct Case {
    std::vector<int32_t> gridBefore;
    std::vector<std::vector<int32_t>> cells;
    std::vector<int32_t> positions, columns;
  } cases[] = {
      {{0}, {{100, 200, 300}}, {0, 100, 300, 600}, {100, 200, 300}},
      {{0, 0}, {{100, 200}, {150, 150}}, {0, 100, 150, 300}, {100, 50, 150}},
      {{50, 0}, {{100}, {150}}, {0, 50, 150}, {50, 100}},
      {{0}, {{100, 0, 50}}, {0, 100, 150}, {100, 50}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<CellSpec>> shape;
    // The cells carry no widths of their own, so the results can come only from the container.
    for (const auto& row : c.cells) shape.emplace_back(row.size(), CellSpec{1, kAuto, 0});
    Table* table = AddTable(shape);
    TableWidthsContainer container;
    for (size_t r = 0; r < c.cells.size(); ++r) {
      TableRow* row = table->Rows().Items(static_cast<int32_t>(r));
      // The maps are keyed by the addresses of rows and cells, so a container fits only the table
      // it was filled for.
      container.GridBeforeWidthsMap[row] = c.gridBefore[r];
      for (size_t i = 0; i < c.cells[r].size(); ++i)
        container.CellWidthsMap[row->Cells().Items(static_cast<int32_t>(i))] = c.cells[r][i];
    }
    TableColumnKnownWidthCalculator known(table, container);
    EXPECT_EQ(known.CalculateWidths(), c.positions);
    std::vector<int32_t> columns;
    for (const TableGridColumn& column : known.GetTableGridColumns())
      columns.push_back(column.Width);
    EXPECT_EQ(columns, c.columns);
    // Clearing the map after construction still affects the calculator, which therefore refers to
    // the container instead of holding a copy; the container must outlive it. Each row needs an
    // entry, even if it is 0, or the lookup throws.
    container.GridBeforeWidthsMap.clear();
    EXPECT_THROW(known.CalculateWidths(), std::out_of_range);
  }
}

TEST_F(TableGridFixture, MeasuredWidthsComeFromTheSectionsFirstTextColumn) {
  Table* table = AddTable({{{1, kFix, 1000}, {1, kFix, 2000}}, {{2, kAuto, 0}}});
  Section* section = model.GetSection(0);
  section->Page().SetWidth(12240);
  section->Margins().SetLeft(1440);
  section->Margins().SetRight(1440);
  section->Columns().SetEqualWidthColumns(true);
  section->Columns().SetColumnCount(1);
  TableColumnWidthCalculator measuring(table, nullptr);
  // Layout documents are 1/300 inch: 12240 twips are 2550, each margin 300.
  EXPECT_EQ(measuring.CalculateColumnWidth(), 1950);
  section->Columns().SetColumnCount(2);
  section->Columns().SetSpace(720);
  // The same calculator gives the new width, so the section is read again on each call. From 9360
  // twips the gap of 720 is taken off and the rest halved: 4320 twips, which is 900 layout units.
  EXPECT_EQ(measuring.CalculateColumnWidth(), 900);

  TableWidthsContainer container = measuring.CalculateWidths();
  const TableRow* first = table->FirstRow();
  // The second row's only cell spans both grid columns, so its width must equal the sum of the two
  // cells above it.
  const int32_t spanned = container.CellWidthsMap.at(table->LastRow()->FirstCell());
  EXPECT_EQ(container.CellWidthsMap.at(first->Cells().Items(0)) +
                container.CellWidthsMap.at(first->Cells().Items(1)),
            spanned);
  // A row without a grid-before still gets an entry of 0, which the known-width calculator needs
  // in order not to throw.
  EXPECT_EQ(container.GridBeforeWidthsMap.at(first), 0);
  std::vector<int32_t> rebuilt;
  for (const TableGridColumn& column :
       TableColumnKnownWidthCalculator(table, container).GetTableGridColumns())
    rebuilt.push_back(column.Width);
  // A round trip: the widths written per cell lead back to the very grid that the measurement left
  // cached on the table.
  EXPECT_EQ(rebuilt, Widths(*table->CachedTableLayoutInfo()->TableGrid()));
}

TEST_F(TableGridFixture, NestedTablesAreMeasuredWithoutAPercentBase) {
  const int32_t first = story->Paragraphs().Count() - 1;
  model.AppendParagraphs(story, std::vector<String>(4, u"x"));
  TableCellsManager& manager = story->GetTableCellsManager();
  Table* outer = manager.CreateTableCore(first, 1, 1);
  // The outer cell is widened to three paragraphs before the nested table is created, so both
  // nested cells already lie inside it and one paragraph follows them. The nesting level asserted
  // below depends on this order.
  outer->FirstRow()->FirstCell()->SetEndParagraphIndex(first + 2);
  Table* nested = manager.CreateTableCore(first, 1, 2);
  ASSERT_EQ(nested->NestedLevel(), 1);
  for (int32_t p = first; p < first + 2; ++p) {
    SimpleParagraphBoxCollection& boxes = story->Paragraphs().GetItem(p)->BoxCollection();
    boxes.Add(test::PlainTextBox::Make(0, 0, 0, {0, 0, 100 * (p - first + 1), 10}));
    boxes.SetParagraphStartRunIndex(story->Paragraphs().GetItem(p)->FirstRunIndex());
  }
  TableCell* cell = outer->FirstRow()->FirstCell();
  // Boxes without a closing line break measure nothing: each nested cell falls back to 120.
  SetWidth(nested->GetTableProperties().PreferredWidth(), kPct, 2500);
  const WidthsContentInfo content = rtf.CalculateCellContentWidths(*cell, 10000, false);
  EXPECT_EQ(content.MinWidth, content.MaxWidth);
  const int32_t nestedMin =
      rtf.CalculateCellWidths(*nested->FirstRow()->Cells().Items(0), 0, false).MinWidth +
      rtf.CalculateCellWidths(*nested->FirstRow()->Cells().Items(1), 0, false).MinWidth;
  // The nested table asks for 50 percent, and half of the 10000 passed in would be 5000. The
  // result is just the sum of its two cells, so the percentage has no effect on the content width.
  EXPECT_EQ(content.MinWidth, nestedMin);
}

// A model whose sections are found by paragraph, as the full document's are.
class SectionLookupModel : public test::FullModel {
 public:
  int32_t LookupSectionIndexByParagraphIndex(int32_t paragraphIndex) override {
    // The qualified call goes straight to DocumentModel's lookup, past the fixture model's
    // version. The second table's available width depends on its section being found by paragraph.
    return DocumentModel::LookupSectionIndexByParagraphIndex(paragraphIndex);
  }
};

TEST(TableInfoGrid, IntervalsGridAndAvailableWidthFollowTheTable) {
  SectionLookupModel model;
  // The two sections get different page widths and margins, so an available width shows which
  // section was used: 9360 for the first and 12840 for the second.
  const std::vector<Section*> sections = test::SplitIntoSections(model, 2);
  sections[0]->Page().SetWidth(12240);
  sections[0]->Margins().SetLeft(1440);
  sections[0]->Margins().SetRight(1440);
  sections[1]->Page().SetWidth(15840);
  sections[1]->Margins().SetLeft(1000);
  sections[1]->Margins().SetRight(2000);
  PieceTable* story = model.Main();
  // One row of two cells over paragraphs `first` and `first` + 1.
  const auto addTable = [&](int32_t first, WidthUnitType type, int32_t a, int32_t b) {
    // This constructor takes the cells per row first and the rows second, the reverse of the order
    // CreateTableCore is called with.
    auto table = std::make_unique<Table>(story, 2, 1);
    const int32_t widths[] = {a, b};
    for (int32_t c = 0; c < 2; ++c) {
      TableCell* cell = table->FirstRow()->Cells().Items(c);
      cell->SetStartParagraphIndex(first + c);
      cell->SetEndParagraphIndex(first + c);
      cell->Properties().PreferredWidth().SetType(type);
      cell->Properties().PreferredWidth().SetValue(widths[c]);
    }
    return story->Tables().Add(std::move(table));
  };
  Table* fixed = addTable(0, WidthUnitType::ModelUnits, 1000, 2000);
  Table* percent = addTable(2, WidthUnitType::FiftiethsOfPercent, 1500, 3500);
  percent->GetTableProperties().PreferredWidth().SetType(WidthUnitType::FiftiethsOfPercent);
  percent->GetTableProperties().PreferredWidth().SetValue(5000);

  // Grid intervals come out in layout units, so the expected widths pass through the model's
  // converter. The available width is compared in model units, without conversion.
  const DocumentModelUnitToLayoutUnitConverter* converter = model.ToDocumentLayoutUnitConverter();
  const TableInfo fixedInfo(fixed);
  EXPECT_EQ(fixedInfo.GetGridIntervals(),
            (TableGridIntervalList{
                TableGridInterval::Create(converter->ToLayoutUnits(1000), 1, IT::ModelUnit),
                TableGridInterval::Create(converter->ToLayoutUnits(2000), 1, IT::ModelUnit)}));
  EXPECT_EQ(fixedInfo.GetAvailableWidth(), 12240 - 2 * 1440);

  // The percentages are taken against the given base, and every call owns a fresh grid.
  const TableInfo percentInfo(percent);
  EXPECT_EQ(percentInfo.GetAvailableWidth(), 15840 - 1000 - 2000);
  // The shares of 1500 and 3500 are 30 and 70 percent: 600 and 1400 for a base of 2000, 900 and
  // 2100 for 3000. Using two bases on one TableInfo shows that nothing from the first call is
  // kept.
  for (const int32_t base : {2000, 3000}) {
    const std::unique_ptr<TableGrid> grid = percentInfo.GetTableGrid(base);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Columns().size(), 2u);
    EXPECT_EQ(grid->Columns()[0].Width, base * 3 / 10) << base;
    EXPECT_EQ(grid->Columns()[1].Width, base * 7 / 10) << base;
  }
  // Asking through TableInfo leaves no layout info on the table, so it cannot disturb the grid a
  // layout pass caches.
  EXPECT_EQ(percent->CachedTableLayoutInfo(), nullptr);
}

}  // namespace
}  // namespace qv::wp
