// Table view infos built as the layout builds them, over tables made through the model:
// anchors, row and cell bounds with and without cell spacing, splits over two columns,
// completion (empty cells, corners), removal from a column, and export in paint order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/boxes/box_visitors.h"
#include "wordprocessor/layout/tables/table_border_view_infos.h"
#include "wordprocessor/layout/tables/table_corners.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_horizontal_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"

namespace qv::wp {
namespace {

// Records the table operations a view info asks of its exporter.
class TableRecordingExporter : public IDocumentLayoutExporter {
 public:
  // One string per call, in call order, so a test can compare a whole export as one list. Calls
  // accumulate until a test clears the list.
  std::vector<std::string> Calls;
  // Filled for borders only, so an index here matches the same index in Calls only while no
  // corner, row or cell has been recorded before it.
  std::vector<core::Rect> BorderBounds;
  // Compared by address in IsTableRowVisible. Null hides no row.
  const TableRowViewInfoBase* HiddenRow = nullptr;

  void ExportSimpleRow(SimpleRow&) override {}
  void ExportTextBox(TextBox&) override {}
  void ExportSpecialTextBox(SpecialTextBox&) override {}
  void ExportHyphenBox(HyphenBox&) override {}
  void ExportInlinePictureBox(InlinePictureBox&) override {}
  void ExportSpaceBox(Box&) override {}
  void ExportLineBreakBox(LineBreakBox&) override {}
  void ExportParagraphMarkBox(ParagraphMarkBox&) override {}
  void ExportUnderlineBox(UnderlineBox&) override {}
  void ExportStrikeoutBox(UnderlineBox&) override {}
  void ExportErrorBox(ErrorBox&) override {}
  void ExportSeparatorBox(SeparatorBox&) override {}
  void ExportPage(Page&) override {}
  void ExportPageArea(PageArea&) override {}
  void ExportColumn(Column&) override {}
  void ExportRow(Row&) override {}
  void ExportLayoutDependentTextBox(LayoutDependentTextBox&) override {}
  void ExportTabSpaceBox(TabSpaceBox&) override {}
  void ExportNumberingListBox(NumberingListBox&) override {}
  void ExportPageBreakBox(PageBreakBox&) override {}
  void ExportColumnBreakBox(ColumnBreakBox&) override {}
  void ExportSectionMarkBox(SectionMarkBox&) override {}
  void ExportLineNumberBox(LineNumberBox&) override {}
  void ExportBookmarkStartBox(BookmarkStartBox&) override {}
  void ExportBookmarkEndBox(BookmarkEndBox&) override {}
  // The recorded name comes from the border's type flags: left and right together give "V", a line
  // shared by the cells on both sides of it; top and bottom together give "H". A border with any
  // other value gives "B" and the number, so a lone left border reads "B1".
  void ExportTableBorder(TableBorderViewInfoBase& border, const core::Rect& bounds) override {
    const uint8_t type = border.BorderType().Value;
    Calls.push_back(type == (kBorderLeft | kBorderRight)   ? "V"
                    : type == (kBorderTop | kBorderBottom) ? "H"
                                                           : "B" + std::to_string(type));
    BorderBounds.push_back(bounds);
  }
  void ExportTableBorderCorner(CornerViewInfoBase&, int32_t x, int32_t y) override {
    Calls.push_back("C" + std::to_string(x) + "," + std::to_string(y));
  }
  void ExportTableCell(TableCellViewInfo& cell) override {
    // The name holds the table row the cell starts in, not its column, so two cells starting in
    // row 0 both read "cell0".
    Calls.push_back("cell" + std::to_string(cell.StartRowIndex()));
  }
  void ExportTableRow(TableRowViewInfoBase& row) override {
    Calls.push_back("row" + std::to_string(row.RowIndex()));
  }
  void ExportCustomMarkBox(CustomMarkBox&) override {}
  void ExportFloatingObjectBox(FloatingObjectBox&) override {}
  void ExportParagraphFrameBox(ParagraphFrameBox&) override {}
  bool IsAnchorVisible(TableCellVerticalAnchor&) override { return true; }
  bool IsTableRowVisible(TableRowViewInfoBase& row) override { return &row != HiddenRow; }
};

// Build turns a table made from ASCII rows into a TableViewInfo at fixed positions, so the tests
// can work out the expected rectangles by hand. The column is shared: each Build in a test adds
// one more view info to it.
class TableViewInfosFixture : public ::testing::Test {
 protected:
  // Border positions start at 0, relative to this left edge, while a cell view info gets an
  // absolute left. A cell at grid column 2 therefore starts at 1000 + 2 * 100 = 1200.
  static constexpr int32_t kColumnLeft = 1000;
  static constexpr int32_t kGridWidth = 100;

  TableViewInfosFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    column = new Column();
    column->Bounds = core::Rect{kColumnLeft, 0, kColumnLeft + 2000, 5000};
  }

  // The layout grid as the model's, one border position every 100 units.
  static void UseModelGridForLayout(Table& table) {
    // Build takes each cell's width from the layout span, so this copy has to run before any cell
    // view info is made. With it, one layout column equals one model grid column.
    table.ForEachRow([](TableRow& row) {
      row.LayoutProperties().GridBefore = row.GridBefore();
      row.LayoutProperties().GridAfter = row.GridAfter();
      row.Cells().ForEach(
          [](TableCell& cell) { cell.LayoutProperties().ColumnSpan = cell.ColumnSpan(); });
    });
  }
  static std::unique_ptr<VerticalBorderPositions> Positions(int32_t columns) {
    std::vector<int32_t> positions;
    // The loop includes `columns` itself, because n columns have n + 1 edges: 4 columns give 0,
    // 100, 200, 300, 400.
    for (int32_t i = 0; i <= columns; ++i) positions.push_back(i * kGridWidth);
    // Both position lists are equal here, so no row is shifted against the grid.
    return std::make_unique<VerticalBorderPositions>(positions, positions);
  }

  // The part of the table from `topRow` with anchors at the given positions (one more than
  // the rows), its rows and the cells that start in them, as the manager lays them out.
  TableViewInfo* Build(test::AsciiTable& table, int32_t topRow, const std::vector<int32_t>& anchors,
                       int32_t gridColumns, TableCellViewInfo* parent = nullptr) {
    // From here on `model` is the table and hides the fixture's document model of the same name.
    Table& model = *table.Get();
    UseModelGridForLayout(model);
    auto* viewInfo = new TableViewInfo(&model, column.Get(), column.Get(), Positions(gridColumns),
                                       topRow, parent, true);
    column->Tables().Add(viewInfo);
    TableCellHorizontalBorderCalculator borders(model);
    // Four anchors such as {100, 400, 700, 1000} make three rows. topRow plus this count must not
    // exceed the table's row count, or the loops below index rows that do not exist.
    const int32_t rowCount = static_cast<int32_t>(anchors.size()) - 1;
    for (int32_t k = 0; k <= rowCount; ++k) {
      const int32_t r = topRow + k;
      // An anchor carries the borders of the line it stands on. Where a row follows in the table,
      // even one outside this part, that is the row's top line; only at the table's end is it the
      // last row's bottom line. A part with rows 0 and 1 of three gives its last anchor the top
      // borders of row 2.
      auto list = std::make_unique<HorizontalCellBordersInfoList>(
          r < model.Rows().Count() ? borders.GetTopBorders(*model.Rows().Items(r))
                                   : borders.GetBottomBorders(*model.Rows().Items(r - 1)));
      viewInfo->Anchors().SetItem(k, std::make_unique<TableCellVerticalAnchor>(
                                         anchors[static_cast<size_t>(k)], 0, std::move(list)));
    }
    // All rows are added before the cell loop, which reaches them by index to attach cells.
    for (int32_t k = 0; k < rowCount; ++k) {
      const TableRow& row = *model.Rows().Items(topRow + k);
      const WidthUnit& spacing = row.GetCellSpacing();
      // Spacing counts only in model units and above zero; otherwise the row is built as one
      // without spacing. The row view info takes twice the stored value, so 72 becomes 144.
      if (spacing.Type() == WidthUnitType::ModelUnits && spacing.Value() > 0)
        viewInfo->Rows().Add(
            new TableRowViewInfoWithCellSpacing(viewInfo, topRow + k, 2 * spacing.Value()));
      else
        viewInfo->Rows().Add(new TableRowViewInfoNoCellSpacing(viewInfo, topRow + k));
    }
    for (int32_t k = 0; k < rowCount; ++k) {
      const TableRow& row = *model.Rows().Items(topRow + k);
      for (int32_t c = 0; c < row.Cells().Count(); ++c) {
        TableCell* cell = row.Cells().Items(c);
        // A cell that continues a merge was already added with the row that starts the merge. In
        // the part's first row no earlier row of this part could have added it, so there it is
        // kept.
        if (cell->VerticalMerging() == MergingState::Continue && k > 0) continue;
        const int32_t start = TableCellVerticalBorderCalculator::GetStartColumnIndex(*cell, true);
        const int32_t span = static_cast<int32_t>(
            TableCellVerticalBorderCalculator::GetVerticalSpanCells(*cell, true).size());
        // The bottom anchor stays inside this part: a cell spanning three rows from row 0 ends at
        // anchor 3 in a part of three rows, but at anchor 2 in a part of two. The full span is
        // still passed on as the last argument.
        const int32_t bottom = std::min(k + span, rowCount);
        // The anchor indices k and bottom count from the part's first row, while the start row
        // index, topRow + k, counts from the table's first row. The two differ when topRow is not
        // 0.
        auto* cellViewInfo = new TableCellViewInfo(viewInfo, cell, kColumnLeft + start * kGridWidth,
                                                   cell->LayoutProperties().ColumnSpan * kGridWidth,
                                                   0, 0, 0, k, bottom, topRow + k, span);
        viewInfo->Cells().Add(cellViewInfo);
        // The view info lists a cell once, but each row the cell touches lists it too. Exporting a
        // merged cell only once therefore depends on this difference.
        for (int32_t i = k; i < bottom; ++i) viewInfo->Rows()[i]->AddCell(cellViewInfo);
      }
    }
    return viewInfo;
  }
  static void SetBorder(BorderBase& border, BorderLineStyle style, int32_t width) {
    border.SetStyle(style);
    border.SetWidth(width);
  }

  // Declared first because `story` is read from it in the initializer list. The column is declared
  // last and so is destroyed first, while the document model still exists.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  Counted<Column> column;
};

TEST_F(TableViewInfosFixture, AnchorsRowsAndCellsOfATableInOneColumn) {
  test::AsciiTable table(story, {"aabb", "ccdd", "eeff"});
  TableCell* a = table.Cell(0, 0);
  SetBorder(a->Properties().Borders().TopBorder(), BorderLineStyle::Double, 10);
  TableViewInfo& info = *Build(table, 0, {100, 400, 700, 1000}, 4);
  EXPECT_TRUE(info.SingleColumn());
  EXPECT_EQ(info.RowCount(), 3);
  EXPECT_EQ(info.BottomRowIndex(), 2);
  // Different indents at the two ends show which results use them: the cell's top and the table's
  // bottom do, the first row's top does not.
  info.Anchors().First()->SetBottomTextIndent(50);
  info.Anchors().Last()->SetBottomTextIndent(20);

  // A cell's top: the anchor plus its text indent, less the drawn top border and margin.
  const MarginUnitBase& margin = a->GetActualTopMargin();
  // A margin not given in model units counts as 0 in the expected value.
  const int32_t topMargin = margin.Type() == WidthUnitType::ModelUnits ? margin.Value() : 0;
  // The 30 is the drawn height of the double border of width 10. The sum is converted once, since
  // converting its parts separately could round differently.
  const int32_t borderAndMargin = info.UnitConverter().ToLayoutUnits(30 + topMargin);
  EXPECT_EQ(info.Cells()[0]->GetBounds(),
            (core::Rect{1000, 100 + 50 - borderAndMargin, 1200, 400}));
  EXPECT_EQ(info.Rows()[0]->GetBounds(), (core::Rect{1000, 100, 1400, 400}));
  // The last row reaches past its anchor by the indent set above: 1000 + 20 = 1020, which is also
  // the table's bottom.
  EXPECT_EQ(info.Rows()[2]->GetBounds(), (core::Rect{1000, 700, 1400, 1020}));
  EXPECT_EQ(info.GetTableTop(), 100);
  EXPECT_EQ(info.GetTableBottom(), 1020);
  for (const Counted<TableCellViewInfo>& cell : info.Cells().Items()) {
    EXPECT_TRUE(cell->SingleColumn());
    EXPECT_GE(cell->TopAnchorIndex(), 0);
    // Strictly less, because a cell's bottom must be an existing anchor: with 4 anchors the
    // highest index is 3.
    EXPECT_LT(cell->BottomAnchorIndex(), info.Anchors().Count());
  }

  // The result is the last anchor at or above y. 50 lies above the first one and gives -1, 700
  // lies exactly on the third and gives 2, and 5000 gives the last.
  const struct { int32_t y, index; } points[] = {{50, -1}, {100, 0}, {500, 1}, {700, 2}, {5000, 3}};
  for (const auto& p : points) EXPECT_EQ(info.Anchors().GetAnchorIndex(p.y), p.index) << p.y;
  // The second cell covers 1200 to 1400. The sign tells where the cell lies from the point
  // searched for: positive when it comes after the point, negative when it comes before.
  EXPECT_EQ((TableCellAnchorComparable{1250}.Compare(*info.Cells()[1])), 0);
  EXPECT_GT((TableCellAnchorComparable{1100}.Compare(*info.Cells()[1])), 0);
  EXPECT_LT((TableCellAnchorComparable{1450}.Compare(*info.Cells()[1])), 0);
  // 1010 lies below the last anchor at 1000 but within the row's 20 units of indent. It matches
  // only when the row itself is passed along; with null the row counts as lying before the point.
  const TableRow* lastRow = table.Get()->Rows().Items(2);
  EXPECT_EQ((TableRowAnchorComparable{1010, lastRow}.Compare(*info.Rows()[2])), 0);
  EXPECT_LT((TableRowAnchorComparable{1010, nullptr}.Compare(*info.Rows()[2])), 0);
  EXPECT_GT((TableRowAnchorComparable{300, nullptr}.Compare(*info.Rows()[2])), 0);

  info.MoveVertically(10);
  EXPECT_EQ(info.GetTableTop(), 110);
}

TEST_F(TableViewInfosFixture, CompletionPutsCornersWhereSegmentsAndVerticalBordersMeet) {
  // Row 1 has a cell boundary at column 3 that row 0 lacks.
  test::AsciiTable table(story, {"aaaabb", "cccdee"});
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < table.Get()->Rows().Items(r)->Cells().Count(); ++c) {
      TableCellBorders& borders = table.Cell(r, c)->Properties().Borders();
      // The casts give the list one element type, as it needs to be deduced from its items.
      for (BorderBase* side : {static_cast<BorderBase*>(&borders.LeftBorder()),
                               static_cast<BorderBase*>(&borders.RightBorder()),
                               static_cast<BorderBase*>(&borders.TopBorder()),
                               static_cast<BorderBase*>(&borders.BottomBorder())})
        SetBorder(*side, BorderLineStyle::Single, 10);
    }
  // The upper row has edges at columns 0, 4 and 6, the lower one at 0, 3, 4 and 6.
  TableViewInfo& info = *Build(table, 0, {0, 300, 600}, 6);
  info.Complete(0, 0);
  // Between the rows: 0-2, 3-3 and 4-5, as the two rows' cells meet.
  const TableCellVerticalAnchor& middle = *info.Anchors().GetItem(1);
  ASSERT_EQ(middle.CellBorders()->size(), 3u);
  // One corner more than segments, at columns 0, 3, 4 and 6, so Corners()[1] is at column 3 and
  // Corners()[2] at column 4.
  ASSERT_EQ(middle.Corners().size(), 4u);
  // The cast holds because no spacing was set, so Build made rows of this type.
  auto* above = static_cast<TableRowViewInfoNoCellSpacing*>(info.Rows()[0]);
  auto* below = static_cast<TableRowViewInfoNoCellSpacing*>(info.Rows()[1]);
  // At column 3 only the lower row has a vertical border: the corner there has no top arm.
  EXPECT_EQ(above->GetVerticalBorderByLayoutIndex(3), nullptr);
  ASSERT_NE(below->GetVerticalBorderByLayoutIndex(3), nullptr);
  EXPECT_EQ(below->GetVerticalBorderByLayoutIndex(3)->CornerAtTop(), middle.Corners()[1].get());
  // Where both rows have a border at the same column, the upper border's bottom and the lower
  // one's top share one corner object.
  EXPECT_EQ(above->GetVerticalBorderByLayoutIndex(4)->CornerAtBottom(), middle.Corners()[2].get());
  EXPECT_EQ(below->GetVerticalBorderByLayoutIndex(4)->CornerAtTop(), middle.Corners()[2].get());
  for (const auto& corner : middle.Corners()) EXPECT_TRUE(corner->HasLines());

  // Paint order: each row's vertical borders, then the segments, then the corners.
  TableRecordingExporter exporter;
  info.ExportTo(exporter);
  // Seven verticals are 3 in the upper row and 4 in the lower. The eight segments below are 2 at
  // the top, 3 in the middle and 3 at the bottom.
  std::vector<std::string> expected(7, "V");
  expected.insert(expected.end(), 8, "H");
  for (const char* corner : {"C1000,0", "C1400,0", "C1600,0", "C1000,300", "C1300,300", "C1400,300",
                             "C1600,300", "C1000,600", "C1300,600", "C1400,600", "C1600,600"})
    expected.push_back(corner);
  EXPECT_EQ(exporter.Calls, expected);
  // Index 0 is usable because the vertical borders are exported first. The rectangle has no width:
  // it is the line itself.
  EXPECT_EQ(exporter.BorderBounds[0], (core::Rect{1000, 0, 1000, 300}));  // row 0's left border
}

TEST_F(TableViewInfosFixture, AnEmptyFirstCellEmptiesTheTableAndItsParentCell) {
  test::AsciiTable outer(story, {"aabb"});
  TableViewInfo& outerInfo = *Build(outer, 0, {0, 900}, 4);
  TableCellViewInfo* parent = outerInfo.Cells()[0];
  test::AsciiTable inner(story, {"cd", "ef"});
  TableViewInfo* innerInfo = Build(inner, 0, {0, 300, 600}, 2, parent);
  // Passing the parent to Build does not put the table among the cell's inner tables in this
  // fixture; this call does that.
  parent->AddInnerTable(innerInfo);
  // The empty cell is the second of its row: one empty cell anywhere in the first row is enough
  // here to empty the table.
  innerInfo->Rows()[0]->Cells()[1]->SetEmptyCell(true);
  innerInfo->Complete(0, 0);
  EXPECT_TRUE(innerInfo->Rows().Empty());
  EXPECT_EQ(innerInfo->Anchors().Count(), 0);
  EXPECT_TRUE(parent->EmptyCell());
  EXPECT_TRUE(parent->InnerTables().Empty());

  // An empty cell in a later row keeps the rows above it; the cells below go.
  test::AsciiTable third(story, {"gh", "ij", "kl"});
  TableViewInfo& info = *Build(third, 0, {0, 300, 600, 900}, 2);
  info.Rows()[1]->Cells()[0]->SetEmptyCell(true);
  info.Complete(0, 0);
  // Row 1 goes with the empty cell and row 2 after it. Row 0 stays with its two cells and the two
  // anchors that enclose it.
  EXPECT_EQ(info.Rows().Count(), 1);
  EXPECT_EQ(info.Anchors().Count(), 2);
  EXPECT_EQ(info.Cells().Count(), 2);

  // Removing with content takes the view info off the column.
  const int32_t tables = column->Tables().Count();
  column->RemoveTableViewInfoWithContent(&info);
  EXPECT_EQ(column->Tables().Count(), tables - 1);
}

TEST_F(TableViewInfosFixture, ARowSplitOverTwoColumnsIsInBoth) {
  test::AsciiTable table(story, {"aabb", "ccdd", "eeff"});
  TableViewInfo& first = *Build(table, 0, {0, 300, 1000}, 4);
  // This part starts at table row 1, which the first part also holds as its second row. Its
  // anchors start again at 0, as in a new column.
  TableViewInfo& second = *Build(table, 1, {0, 200, 500}, 4);
  // Build makes unlinked view infos. Both directions are set by hand, since next and previous are
  // separate links.
  first.SetNextTableViewInfo(&second);
  second.SetPrevTableViewInfo(&first);
  EXPECT_FALSE(first.SingleColumn());
  EXPECT_EQ(first.BottomRowIndex(), 1);
  EXPECT_EQ(second.TopRowIndex(), 1);
  // Rows() is indexed from the part's own start, so Rows()[1] of the first part and Rows()[0] of
  // the second are the same table row.
  const TableCellViewInfo& splitEnd = *first.Rows()[1]->Cells()[0];
  const TableCellViewInfo& splitStart = *second.Rows()[0]->Cells()[0];
  EXPECT_TRUE(splitEnd.IsEndOnNextTableViewInfo());
  EXPECT_FALSE(splitEnd.IsStartOnPreviousTableViewInfo());
  EXPECT_TRUE(splitStart.IsStartOnPreviousTableViewInfo());
  EXPECT_FALSE(splitStart.IsEndOnNextTableViewInfo());
  EXPECT_TRUE(first.Rows()[0]->Cells()[0]->SingleColumn());
  EXPECT_TRUE(second.Rows()[1]->Cells()[0]->SingleColumn());
  EXPECT_EQ(first.GetActualBottomPosition(), 1000);
}

TEST_F(TableViewInfosFixture, BackgroundsExportAMergedCellOnceInItsFirstRow) {
  test::AsciiTable table(story, {"AAbb", "AAcc", "AAdd"});
  TableViewInfo& info = *Build(table, 0, {0, 300, 600, 900}, 4);
  ASSERT_EQ(info.Rows()[1]->Cells().Count(), 2);  // the merged cell touches every row
  TableRecordingExporter exporter;
  info.ExportBackground(exporter);
  // All rows come before the cells. The first "cell0" is the merged cell and the second its
  // neighbour in row 0; rows 1 and 2 then add only their right-hand cells.
  EXPECT_EQ(exporter.Calls,
            (std::vector<std::string>{"row0", "row1", "row2", "cell0", "cell0", "cell1", "cell2"}));
  exporter.Calls.clear();
  exporter.HiddenRow = info.Rows()[1];
  info.ExportBackground(exporter);
  // Hiding row 1 drops that row and the cell starting in it. The merged cell passes through it but
  // is exported with row 0, so it remains.
  EXPECT_EQ(exporter.Calls, (std::vector<std::string>{"row0", "row2", "cell0", "cell0", "cell2"}));
}

TEST_F(TableViewInfosFixture, RowsWithCellSpacingFrameTheirCells) {
  test::AsciiTable table(story, {"aabb", "ccdd"});
  for (int32_t r = 0; r < 2; ++r) {
    WidthUnit& spacing = table.Get()->Rows().Items(r)->Properties().CellSpacing();
    // The type is set as well as the value, because Build ignores spacing that is not in model
    // units.
    spacing.SetType(WidthUnitType::ModelUnits);
    spacing.SetValue(72);
  }
  TableBorders& frame = table.Get()->GetTableProperties().Borders();
  for (BorderBase* side : {static_cast<BorderBase*>(&frame.LeftBorder()),
                           static_cast<BorderBase*>(&frame.RightBorder()),
                           static_cast<BorderBase*>(&frame.TopBorder()),
                           static_cast<BorderBase*>(&frame.BottomBorder())})
    SetBorder(*side, BorderLineStyle::Single, 10);
  TableViewInfo& info = *Build(table, 0, {0, 300, 600}, 4);
  auto* first = static_cast<TableRowViewInfoWithCellSpacing*>(info.Rows()[0]);
  ASSERT_TRUE(first->HasCellSpacing());
  EXPECT_EQ(first->CellSpacing(), 144);
  // The spacing around the cells; the first row ends half of it below its anchor.
  const int32_t s = info.UnitConverter().ToLayoutUnits(144);
  // With s = 30 this is {970, 0, 1430, 315}, and the second row starts at 315. Writing s - s / 2
  // keeps the two halves adding up to s when s is odd.
  EXPECT_EQ(first->GetBounds(), (core::Rect{1000 - s, 0, 1400 + s, 300 + s - s / 2}));
  EXPECT_EQ(info.Rows()[1]->GetBounds(), (core::Rect{1000 - s, 300 + s / 2, 1400 + s, 600 + s}));
  EXPECT_GE(first->GetVerticalBorderBounds(2).Width(), s);
  EXPECT_TRUE(first->VerticalBorders().empty());
  info.Complete(0, 0);
  TableRecordingExporter exporter;
  first->ExportTo(exporter);
  // The frame's four corners, its left, right and top borders; then per cell its corners
  // and four borders. The cells draw only the frame's lines, so a corner where no line
  // meets (the first cell's bottom right, the second's bottom left) draws nothing.
  const std::string frameRight = std::to_string(1400 + s);
  const std::string frameBottom = std::to_string(300 + s - s / 2);
  // In all 21 calls: 7 for the frame, then 3 corners and 4 borders for each of the two cells.
  ASSERT_EQ(exporter.Calls.size(), 4u + 3u + 2u * (3u + 4u));
  // The frame has no "B8" here, because the first row does not end the table and so draws no
  // bottom border.
  EXPECT_EQ(
      std::vector<std::string>(exporter.Calls.begin(), exporter.Calls.begin() + 7),
      (std::vector<std::string>{"C" + std::to_string(1000 - s) + ",0", "C" + frameRight + ",0",
                                "C" + std::to_string(1000 - s) + "," + frameBottom,
                                "C" + frameRight + "," + frameBottom, "B1", "B2", "B4"}));
  // Entries 7 to 9 are the first cell's corners, so its four borders start at 10.
  EXPECT_EQ(std::vector<std::string>(exporter.Calls.begin() + 10, exporter.Calls.begin() + 14),
            (std::vector<std::string>{"B1", "B2", "B4", "B8"}));
}

TEST_F(TableViewInfosFixture, ViewInfosLeftWithoutCellsLeaveTheColumnButTheFirstStays) {
  test::AsciiTable table(story, {"ab", "cd"});
  TableViewInfo* first = Build(table, 0, {0, 300}, 2);
  TableViewInfo* second = Build(table, 1, {300, 600}, 2);
  // Lays out row 1 a second time, in a view info of its own that is linked to neither of the
  // others.
  TableViewInfo* third = Build(table, 1, {600, 900}, 2);
  first->Rows()[0]->Cells()[0]->SetEmptyCell(true);   // never examined
  second->Rows()[0]->Cells()[1]->SetEmptyCell(true);  // loses its only row, so its cells
  // `second` must not be used after this call, as it has left the column that held it.
  column->RemoveEmptyTableViewInfos();
  ASSERT_EQ(column->Tables().Count(), 2);
  EXPECT_EQ(column->Tables()[0], first);
  EXPECT_EQ(column->Tables()[1], third);
  // The first view info keeps both cells, including the one marked empty.
  EXPECT_EQ(first->Cells().Count(), 2);
}

}  // namespace
}  // namespace qv::wp
