// Border drags over a laid-out 3 x 3 table (an inner border to a new position, the last
// column's right border, the table's left edge, a cell made narrower than its word, drags
// refused across a merge or rows of another alignment), the row height, and the three
// autofits; each one undo step. The border bands the mouse may grab, also where a last row
// runs on to the next page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/commands/enhanced_selection_manager.h"
#include "wordprocessor/commands/table_element_accessors.h"
#include "wordprocessor/commands/table_width_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

class TableWidthFixture : public ::testing::Test {
 protected:
  TableWidthFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"intro\routro");
    table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 3);
    control.Model().History()->Clear();
  }
  TableCell* Cell(int32_t row, int32_t cell) const {
    return table->Rows().Items(row)->Cells().Items(cell);
  }
  TableViewInfo& Print() {
    control.View().Print();
    Page& page = *control.View().DocumentLayout().Pages.Items(0);
    Column& column = *page.Areas().Items(0)->Columns().Items(0);
    return *(*column.InnerTables())[0];
  }
  const DocumentModelUnitToLayoutUnitConverter& Units() {
    return *control.Model().ToDocumentLayoutUnitConverter();
  }
  // Grid boundary k of the laid-out table, in the positions the drag command works in.
  int32_t Boundary(TableViewInfo& info, int32_t k) {
    return info.GetVerticalBorderPositions()->InitialPositions()[k] - info.TextAreaOffset();
  }
  // The page position that lands the border of the first row at `target`.
  int32_t PageValue(TableViewInfo& info, int32_t target) {
    return target + info.ColumnLeft() + info.GetVerticalBorderPositions()->AlignedPosition()[0] -
           Boundary(info, 0);
  }
  // A virtual column of each row's element made by `make`.
  template <typename Make>
  std::unique_ptr<VirtualTableColumn> ColumnOf(TableViewInfo& info, Make make) {
    auto column = std::make_unique<VirtualTableColumn>();
    for (int32_t r = 0; r < table->Rows().Count(); ++r)
      column->Elements().push_back(make(*table->Rows().Items(r)));
    column->SetTableViewInfo(&info);
    return column;
  }
  std::unique_ptr<VirtualTableColumn> CellColumn(TableViewInfo& info, int32_t index) {
    return ColumnOf(info, [index](TableRow& row) -> std::unique_ptr<TableElementAccessorBase> {
      return std::make_unique<TableCellAccessor>(row.Cells().Items(index));
    });
  }
  void Drag(VirtualTableColumn& column, int32_t value) {
    ChangeTableVirtualColumnRightCommand command(&control, value, &column);
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    ASSERT_TRUE(state.Enabled());
    command.Execute();
  }
  TableCellViewInfo* ViewOf(TableViewInfo& info, TableCell* cell) {
    for (int32_t i = 0; i < info.Cells().Count(); ++i)
      if (info.Cells()[i]->Cell() == cell) return info.Cells()[i];
    return nullptr;
  }
  // An exact table-cell hit in the cell at the logical point.
  std::unique_ptr<RichTextHitTestResultCore> HitIn(TableViewInfo& info, TableCell* cell,
                                                   core::Point point) {
    auto hit =
        std::make_unique<RichTextHitTestResultCore>(&control.View().DocumentLayout(), story, 0);
    hit->TableCell = ViewOf(info, cell);
    hit->LogicalPoint = point;
    hit->Accuracy = 128;
    return hit;
  }
  int32_t Width(TableCell* cell) { return cell->GetPreferredWidth().Value(); }
  std::vector<int32_t> Widths() {
    std::vector<int32_t> widths;
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) widths.push_back(Width(Cell(r, c)));
    return widths;
  }

  CommandsTestControl control;
  PieceTable* story;
  Table* table;
};

TEST_F(TableWidthFixture, AnInnerBorderMovesToANewPositionKeepingThePairsTotal) {
  TableViewInfo& info = Print();
  const int32_t p1 = Boundary(info, 1), p2 = Boundary(info, 2);
  const int32_t target = p1 + (p2 - p1) / 3;
  auto column = CellColumn(info, 0);
  Drag(*column, PageValue(info, target));
  for (int32_t r = 0; r < 3; ++r) {
    // The unused old boundary is normalised away: one column each again.
    EXPECT_EQ(Cell(r, 0)->ColumnSpan(), 1);
    EXPECT_EQ(Cell(r, 1)->ColumnSpan(), 1);
    EXPECT_EQ(Cell(r, 0)->GetPreferredWidth().Type(), WidthUnitType::ModelUnits);
    EXPECT_NEAR(Width(Cell(r, 0)), Units().ToModelUnits(target - Boundary(info, 0)), 1);
    EXPECT_NEAR(Width(Cell(r, 0)) + Width(Cell(r, 1)), Units().ToModelUnits(p2 - Boundary(info, 0)),
                2);
  }
  EXPECT_EQ(control.Model().History()->Count(), 1);
  control.Model().Undo();
  EXPECT_EQ(Cell(0, 0)->ColumnSpan(), 1);
  EXPECT_NE(Width(Cell(0, 0)), Units().ToModelUnits(target - Boundary(info, 0)));
}

TEST_F(TableWidthFixture, ABorderDraggedOntoAnotherRowsBoundaryChangesOnlyItsSpans) {
  // Row 1's middle cell split in two: a grid boundary inside column 1 for row 1 only.
  story->SplitTableCellsHorizontally(Cell(1, 1), 2, true, nullptr);
  TableViewInfo& info = Print();
  ASSERT_EQ(info.GetVerticalBorderPositions()->InitialPositions().size(), 5u);
  ASSERT_EQ(Cell(0, 1)->ColumnSpan(), 2);
  const int32_t inner = Boundary(info, 2);
  auto column = ColumnOf(info, [](TableRow& row) -> std::unique_ptr<TableElementAccessorBase> {
    return std::make_unique<TableCellAccessor>(row.Cells().Items(0));
  });
  column->Elements().resize(1);
  Drag(*column, PageValue(info, inner));
  // Row 0's first cell now reaches the boundary; no grid column was added.
  EXPECT_EQ(Cell(0, 0)->ColumnSpan(), 2);
  EXPECT_EQ(Cell(0, 1)->ColumnSpan(), 1);
  EXPECT_NEAR(Width(Cell(0, 0)), Units().ToModelUnits(inner - Boundary(info, 0)), 1);
  EXPECT_NEAR(Width(Cell(0, 0)) + Width(Cell(0, 1)),
              Units().ToModelUnits(Boundary(info, 3) - Boundary(info, 0)), 2);
  for (int32_t c = 0; c < 4; ++c)
    EXPECT_EQ(table->Rows().Items(1)->Cells().Items(c)->ColumnSpan(), 1);
  EXPECT_EQ(Cell(2, 1)->ColumnSpan(), 2);
}

TEST_F(TableWidthFixture, TheLastBorderAndTheLeftEdgeChangeTheOuterColumnsAndTheIndent) {
  TableViewInfo& info = Print();
  const int32_t p0 = Boundary(info, 0), p1 = Boundary(info, 1), p2 = Boundary(info, 2),
                p3 = Boundary(info, 3);
  const int32_t extra = (p3 - p2) / 2;
  auto last = CellColumn(info, 2);
  Drag(*last, PageValue(info, p3 + extra));
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_NEAR(Width(Cell(r, 2)), Units().ToModelUnits(p3 + extra - p2), 1);
    EXPECT_EQ(table->Rows().Items(r)->GridAfter(), 0);
    EXPECT_EQ(Cell(r, 2)->ColumnSpan(), 1);
  }

  TableViewInfo& again = Print();
  const int32_t shift = (p1 - p0) / 4;
  auto edge = ColumnOf(again, [](TableRow& row) -> std::unique_ptr<TableElementAccessorBase> {
    return std::make_unique<TableRowBeforeAccessor>(&row);
  });
  const int32_t first = Width(Cell(0, 0));
  Drag(*edge, PageValue(again, Boundary(again, 0) - shift));
  // The first column takes the space; the table's indent follows its new left edge.
  EXPECT_NEAR(Width(Cell(0, 0)), first + Units().ToModelUnits(shift), 2);
  EXPECT_EQ(table->Rows().Items(0)->GridBefore(), 0);
  EXPECT_EQ(Cell(0, 0)->ColumnSpan(), 1);
  EXPECT_EQ(table->GetTableIndent().Value(),
            Units().ToModelUnits(Boundary(again, 0) - shift) - again.ModelRelativeIndent());
  EXPECT_EQ(control.Model().History()->Count(), 2);
}

TEST_F(TableWidthFixture, ANestedTablesBorderMovesFromItsCellColumnsLeftEdge) {
  // The nested table's cell column is freed once the enclosing table is laid out: the drag
  // works from the left edge its view info kept.
  Table* nested = story->InsertTable(
      story->Paragraphs().GetItem(Cell(0, 1)->StartParagraphIndex())->LogPosition(), 1, 2);
  control.Model().History()->Clear();
  Print();
  Page& page = *control.View().DocumentLayout().Pages.Items(0);
  TableViewInfoCollection& tables = *page.Areas().Items(0)->Columns().Items(0)->InnerTables();
  TableViewInfo* info = nullptr;
  for (int32_t i = 0; i < tables.Count(); ++i)
    if (tables[i]->GetTable() == nested) info = tables[i];
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->IsNested());
  const int32_t p0 = Boundary(*info, 0), p1 = Boundary(*info, 1);
  const int32_t target = p1 - (p1 - p0) / 3;
  VirtualTableColumn column;
  column.Elements().push_back(
      std::make_unique<TableCellAccessor>(nested->Rows().Items(0)->Cells().Items(0)));
  column.SetTableViewInfo(info);
  Drag(column, PageValue(*info, target));
  EXPECT_NEAR(Width(nested->Rows().Items(0)->Cells().Items(0)), Units().ToModelUnits(target - p0),
              1);
  EXPECT_EQ(control.Model().History()->Count(), 1);
}

TEST_F(TableWidthFixture, ACellNarrowerThanItsWordMakesTheTableFixed) {
  story->InsertText(story->Paragraphs().GetItem(Cell(0, 0)->StartParagraphIndex())->LogPosition(),
                    u"Unbreakablelongword");
  table->SetTableLayout(RichTextTableLayoutType::Autofit);
  TableViewInfo& info = Print();
  auto column = CellColumn(info, 0);
  ASSERT_GT(TableCellAccessor(Cell(0, 0)).GetMinContentWidth(), 40);
  Drag(*column, PageValue(info, Boundary(info, 0) + 20));
  EXPECT_EQ(table->TableLayout(), RichTextTableLayoutType::Fixed);
  // A drag that leaves every cell room keeps autofit.
  control.Model().Undo();
  EXPECT_EQ(table->TableLayout(), RichTextTableLayoutType::Autofit);
  TableViewInfo& again = Print();
  auto wide = CellColumn(again, 2);
  Drag(*wide, PageValue(again, Boundary(again, 3) + 50));
  EXPECT_EQ(table->TableLayout(), RichTextTableLayoutType::Autofit);
}

TEST_F(TableWidthFixture, DragsAcrossAMergeOrRowsOfAnotherAlignmentChangeNothing) {
  struct Case {
    const char* name;
    void (*prepare)(Table& table);
  };
  const Case cases[] = {
      // Column 1 merged down rows 0 and 1; the drag moves row 0's border only.
      {"merge on the right",
       [](Table& t) {
         t.Rows().Items(0)->Cells().Items(1)->SetVerticalMerging(MergingState::Restart);
         t.Rows().Items(1)->Cells().Items(1)->SetVerticalMerging(MergingState::Continue);
       }},
      {"another alignment",
       [](Table& t) {
         t.Rows().Items(2)->SetTableRowAlignment(RichTextTableRowAlignment::Center);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*table);
    TableViewInfo& info = Print();
    const std::vector<int32_t> before = Widths();
    auto column = CellColumn(info, 0);
    if (std::string(c.name) == "merge on the right") column->Elements().resize(1);
    ChangeTableVirtualColumnRightCommand command(&control, PageValue(info, Boundary(info, 1) + 30),
                                                 column.get());
    command.Execute();
    EXPECT_EQ(Widths(), before);
    control.Model().Undo();
  }
}

TEST_F(TableWidthFixture, ARowHeightBecomesAMinimum) {
  TableRow* row = table->Rows().Items(1);
  ChangeTableRowHeightCommand command(&control, 720, row);
  command.Execute();
  EXPECT_EQ(row->Height().Type(), HeightUnitType::Minimum);
  EXPECT_EQ(row->Height().Value(), 720);
  EXPECT_EQ(control.Model().History()->Count(), 1);
}

TEST_F(TableWidthFixture, TheThreeAutofits) {
  Selection& selection = *control.Model().GetSelection();
  selection.ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 0));
  Print();

  ToggleTableFixedColumnWidthCommand fixed(&control);
  DefaultCommandUIState state;
  fixed.UpdateUIState(state);
  ASSERT_TRUE(state.Enabled());
  fixed.Execute();
  EXPECT_EQ(table->TableLayout(), RichTextTableLayoutType::Fixed);
  EXPECT_EQ(table->GetPreferredWidth().Type(), WidthUnitType::Nil);
  // The laid-out widths are kept as model widths.
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(Cell(1, c)->GetPreferredWidth().Type(), WidthUnitType::ModelUnits);
    EXPECT_GT(Width(Cell(1, c)), 0);
  }

  // Window: each cell its share of the first row's total, rounded up.
  ToggleTableAutoFitWindowCommand window(&control);
  window.Execute();
  EXPECT_EQ(table->TableLayout(), RichTextTableLayoutType::Autofit);
  EXPECT_EQ(table->GetPreferredWidth().Type(), WidthUnitType::FiftiethsOfPercent);
  EXPECT_EQ(table->GetPreferredWidth().Value(), 5000);
  const int32_t total = Width(Cell(0, 0)) + Width(Cell(0, 1)) + Width(Cell(0, 2));
  EXPECT_GE(total, 5000);
  EXPECT_LE(total, 5002);
  EXPECT_EQ(Cell(2, 1)->GetPreferredWidth().Type(), WidthUnitType::FiftiethsOfPercent);

  ToggleTableAutoFitContentsCommand contents(&control);
  contents.Execute();
  EXPECT_EQ(table->GetPreferredWidth().Type(), WidthUnitType::Auto);
  for (TableCell* cell : {Cell(0, 0), Cell(1, 2), Cell(2, 1)})
    EXPECT_EQ(cell->GetPreferredWidth().Type(), WidthUnitType::Auto);

  // Outside a table the commands and the menu placeholder are off.
  selection.ClearSelectionInTable();
  selection.SetInterval(0, 2);
  selection.SetStartCell(0);
  ToggleTableAutoFitPlaceholderMenuCommand menu(&control);
  DefaultCommandUIState off;
  menu.UpdateUIState(off);
  EXPECT_FALSE(off.Enabled());
  EXPECT_FALSE(off.Visible());
}

TEST_F(TableWidthFixture, RowBorderBandsResizeTheRowAboveAndTheLastRow) {
  TableViewInfo& info = Print();
  EnhancedSelectionManager manager(story);
  const core::Rect middle = info.GetCellBounds(*ViewOf(info, Cell(1, 0)));
  const int32_t x = (middle.Left + middle.Right) / 2;
  // The band at a row's top belongs to the row above; none above the first row.
  TableRowViewInfoBase* above =
      manager.CalculateTableRowToResize(*HitIn(info, Cell(1, 0), {x, middle.Top + 1}));
  ASSERT_NE(above, nullptr);
  EXPECT_EQ(above->Row(), table->Rows().Items(0));
  EXPECT_TRUE(
      manager.ShouldResizeTableRow(&control, *HitIn(info, Cell(1, 0), {x, middle.Top + 1}), above));
  const core::Rect top = info.GetCellBounds(*ViewOf(info, Cell(0, 0)));
  EXPECT_EQ(manager.CalculateTableRowToResize(*HitIn(info, Cell(0, 0), {x, top.Top + 1})), nullptr);
  EXPECT_EQ(manager.CalculateTableRowToResize(
                *HitIn(info, Cell(1, 0), {x, (middle.Top + middle.Bottom) / 2})),
            nullptr);
  // Below the last row of a table that ends on this page: the last row.
  const int32_t bottom = info.Anchors().Last()->VerticalPosition();
  TableRowViewInfoBase* last =
      manager.CalculateTableRowToResize(*HitIn(info, Cell(2, 0), {x, bottom + 1}));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Row(), table->Rows().Items(2));
  // Not without the exact cell hit.
  auto loose = HitIn(info, Cell(1, 0), {x, middle.Top + 1});
  loose->Accuracy = 0;
  EXPECT_EQ(manager.CalculateTableRowToResize(*loose), nullptr);
  EXPECT_FALSE(manager.ShouldResizeTableRow(&control, *loose, nullptr));
}

TEST_F(TableWidthFixture, ALastRowContinuedOnTheNextPageHasNoBottomBandBeforeItsEnd) {
  // The last row's first cell runs over the end of the first page.
  String lines;
  for (int32_t i = 0; i < 120; ++i) lines += u"line\r";
  story->InsertPlainText(
      story->Paragraphs().GetItem(Cell(2, 0)->StartParagraphIndex())->LogPosition(), lines);
  control.View().Print();
  DocumentLayout& layout = control.View().DocumentLayout();
  ASSERT_GE(layout.Pages.Count(), 2);
  const auto tableOn = [&](int32_t page) -> TableViewInfo* {
    Column& column = *layout.Pages.Items(page)->Areas().Items(0)->Columns().Items(0);
    return column.InnerTables() && !column.InnerTables()->Empty() ? (*column.InnerTables())[0]
                                                                  : nullptr;
  };
  TableViewInfo* first = tableOn(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->NextTableViewInfo(), nullptr);
  TableViewInfo* end = first->NextTableViewInfo();
  while (end->NextTableViewInfo()) end = end->NextTableViewInfo();
  EnhancedSelectionManager manager(story);
  const auto bottomBandHit = [&](TableViewInfo& info) {
    const core::Rect bounds = info.GetCellBounds(*ViewOf(info, Cell(2, 0)));
    return HitIn(info, Cell(2, 0),
                 {(bounds.Left + bounds.Right) / 2, info.Anchors().Last()->VerticalPosition() + 1});
  };
  EXPECT_EQ(manager.CalculateTableRowToResize(*bottomBandHit(*first)), nullptr);
  // Where the row ends, the band below it resizes it.
  TableRowViewInfoBase* row = manager.CalculateTableRowToResize(*bottomBandHit(*end));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Row(), table->Rows().Items(2));
}

TEST_F(TableWidthFixture, ColumnBorderBandsAreAtLeastFourPixelsAndSpanAMerge) {
  Cell(0, 1)->SetVerticalMerging(MergingState::Restart);
  Cell(1, 1)->SetVerticalMerging(MergingState::Continue);
  TableViewInfo& info = Print();
  EnhancedSelectionManager manager(story);
  const int32_t band = manager.MinBorderWidthToHitTest();
  const int32_t border = info.GetAlignedPosition(1);
  const core::Rect first = info.GetCellBounds(*ViewOf(info, Cell(0, 0)));
  const int32_t y = (first.Top + first.Bottom) / 2;
  // Just left of the border, inside the band: the first column's border, through the rows.
  auto column = manager.CalculateTableCellsToResizeHorizontally(
      *HitIn(info, Cell(0, 0), {border - band / 2, y}));
  ASSERT_NE(column, nullptr);
  EXPECT_TRUE(column->Elements().front()->Equals(TableCellAccessor(Cell(0, 0))));
  EXPECT_TRUE(manager.ShouldResizeTableCellsHorizontally(
      &control, *HitIn(info, Cell(0, 0), {border - band / 2, y}), column.get()));
  // Left of the band: nothing.
  EXPECT_EQ(manager.CalculateTableCellsToResizeHorizontally(
                *HitIn(info, Cell(0, 0), {border - band - 2, y})),
            nullptr);
  // The merged cell's left border band reaches down into the row it spans.
  const core::Rect merged = info.GetCellBounds(*ViewOf(info, Cell(0, 1)));
  ASSERT_GT(merged.Bottom, first.Bottom);
  auto left = manager.CalculateTableCellsToResizeHorizontally(
      *HitIn(info, Cell(0, 1), {border - 1, first.Bottom + 2}));
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(left->Elements().front()->Equals(TableCellAccessor(Cell(0, 0))));
  // The left edge of a row's first cell is its grid-before element.
  TableCellViewInfo& corner = *ViewOf(info, Cell(2, 0));
  const core::Rect edgeBorder = corner.GetTableRow()->GetVerticalBorderBounds(0);
  const core::Rect cornerBounds = info.GetCellBounds(corner);
  auto edge = manager.CalculateTableCellsToResizeHorizontally(*HitIn(
      info, Cell(2, 0), {edgeBorder.Right - 1, (cornerBounds.Top + cornerBounds.Bottom) / 2}));
  ASSERT_NE(edge, nullptr);
  EXPECT_NE(dynamic_cast<TableRowBeforeAccessor*>(edge->Elements().front().get()), nullptr);
}

}  // namespace
}  // namespace qv::wp
