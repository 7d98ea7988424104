// Tables laid out through the print layout from tables built with the model API: cells
// filled as narrow columns, rows as tall as their tallest cell, minimum and exact heights,
// vertical merges, cell spacing, centred rows, nested tables, rows split over columns and
// pages, the rollback of a first row that does not fit, and the text after a table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/final/paragraph_final_formatter.h"
#include "wordprocessor/layout/formatter/document_changes.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

class TablesLayoutFixture : public ::testing::Test {
 protected:
  TablesLayoutFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    provider = std::make_shared<ExplicitBoxMeasurerProvider>(
        std::make_unique<GdiBoxMeasurer>(model.get()));
    story->InsertPlainText(0, u"before\rafter");
  }
  Section& FirstSection() { return *static_cast<Section*>(model->Sections()->Items(0)); }
  // A page of 3 inches by 2 with half-inch margins: 600 by 300 layout units of text.
  void SmallPages() {
    Section& section = FirstSection();
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    section.Margins().SetLeft(720);
    section.Margins().SetRight(720);
    section.Margins().SetTop(720);
    section.Margins().SetBottom(720);
  }
  Paragraph* ParagraphAt(int32_t index) const {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  static TableCell* CellAt(Table* table, int32_t row, int32_t cell) {
    return table->Rows().Items(row)->Cells().Items(cell);
  }
  // A table before paragraph `paragraph` whose cells hold "r<row>c<cell>".
  Table* AddTable(int32_t paragraph, int32_t rows, int32_t cells) {
    Table* table = story->InsertTable(ParagraphAt(paragraph)->LogPosition(), rows, cells);
    for (int32_t r = rows - 1; r >= 0; --r)
      for (int32_t c = cells - 1; c >= 0; --c)
        story->InsertText(ParagraphAt(CellAt(table, r, c)->StartParagraphIndex())->LogPosition(),
                          u"r" + core::IntToStr(r) + u"c" + core::IntToStr(c));
    return table;
  }
  // `count` more lines in the cell, each a paragraph "line".
  void AddLines(TableCell* cell, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const SimpleParagraph* last = ParagraphAt(cell->EndParagraphIndex());
      story->InsertPlainText(last->EndLogPosition(), u"\rline");
    }
  }
  void LayOut() {
    formatter.reset();
    controller.reset();
    layout = std::make_unique<DocumentLayout>(model.get(), provider);
    controller = std::make_unique<PrintLayoutViewDocumentFormattingController>(*layout, *story);
    formatter = std::make_unique<DocumentFormatter>(*controller);
    formatter->FormatAll();
  }
  int32_t Layout(int32_t modelUnits) const {
    return model->ToDocumentLayoutUnitConverter()->ToLayoutUnits(modelUnits);
  }
  Column& ColumnOf(int32_t page) const { return *layout->Pages[page]->Areas()[0]->Columns()[0]; }
  // The rows of the paragraph (its first row when it has several).
  const Row* RowOf(int32_t paragraph) const {
    for (int32_t p = 0; p < layout->Pages.Count(); ++p) {
      const RowCollection& rows = ColumnOf(p).Rows();
      for (int32_t i = 0; i < rows.Count(); ++i)
        if (rows[i]->Paragraph() == ParagraphAt(paragraph)) return rows[i];
    }
    return nullptr;
  }
  std::vector<int32_t> AnchorPositions(const TableViewInfo& info) const {
    std::vector<int32_t> result;
    for (int32_t i = 0; i < info.Anchors().Count(); ++i)
      result.push_back(info.Anchors().GetItem(i) ? info.Anchors().GetItem(i)->VerticalPosition()
                                                 : -1);
    return result;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::shared_ptr<ExplicitBoxMeasurerProvider> provider;
  std::unique_ptr<DocumentLayout> layout;
  std::unique_ptr<PrintLayoutViewDocumentFormattingController> controller;
  std::unique_ptr<DocumentFormatter> formatter;
};

TEST_F(TablesLayoutFixture, CellsFillTheirColumnsAndTheTextAfterStartsBelowTheTable) {
  Table* table = AddTable(1, 2, 3);
  LayOut();
  ASSERT_EQ(layout->Pages.Count(), 1);
  Column& column = ColumnOf(0);
  ASSERT_EQ(column.Tables().Count(), 1);
  const TableViewInfo& info = *column.Tables()[0];
  EXPECT_EQ(info.GetTable(), table);
  EXPECT_EQ(info.Rows().Count(), 2);
  EXPECT_EQ(info.Cells().Count(), 6);
  const std::vector<int32_t> anchors = AnchorPositions(info);
  ASSERT_EQ(anchors.size(), 3u);
  EXPECT_EQ(anchors[0], RowOf(0)->Bounds.Bottom);
  EXPECT_LT(anchors[0], anchors[1]);
  EXPECT_LT(anchors[1], anchors[2]);
  // Each cell's text lies in its own cell, side by side in the row.
  const Row* first = RowOf(CellAt(table, 0, 0)->StartParagraphIndex());
  const Row* second = RowOf(CellAt(table, 0, 1)->StartParagraphIndex());
  const Row* below = RowOf(CellAt(table, 1, 0)->StartParagraphIndex());
  ASSERT_TRUE(first && second && below);
  EXPECT_EQ(first->Bounds.Top, second->Bounds.Top);
  EXPECT_LT(first->Bounds.Right, second->Bounds.Left);
  EXPECT_EQ(below->Bounds.Top, anchors[1] + info.Anchors().GetItem(1)->BottomTextIndent());
  EXPECT_TRUE(first->IsTableCellRow());
  // The paragraph after the table starts at the table's bottom with the column's width.
  const Row* after = RowOf(story->Paragraphs().Count() - 1);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->IsTableCellRow());
  EXPECT_EQ(after->Bounds.Top, info.GetTableBottom());
  EXPECT_EQ(after->Bounds.Left, column.Bounds.Left);
}

TEST_F(TablesLayoutFixture, TablesExtendIntoTheMarginsAsTheLayoutOptionsSay) {
  // Three cells of one long word each: together wider than the text.
  SmallPages();
  Table* table = story->InsertTable(ParagraphAt(1)->LogPosition(), 1, 3);
  for (int32_t c = 2; c >= 0; --c)
    story->InsertText(ParagraphAt(CellAt(table, 0, c)->StartParagraphIndex())->LogPosition(),
                      u"WWWWWWWWWWWW");
  PrintLayoutViewLayoutOptions& options = model->LayoutOptions().PrintLayoutView();
  std::vector<int32_t> rights;
  for (const bool allow : {false, true}) {
    options.SetAllowTablesToExtendIntoMargins(allow);
    LayOut();
    const TableViewInfo& info = *ColumnOf(0).Tables()[0];
    rights.push_back(info.GetColumnRight(2));
  }
  // Squeezed to the text (and the cells' margins), or as wide as the words.
  const int32_t right = ColumnOf(0).Bounds.Right;
  EXPECT_LE(rights[0], right + Layout(216));
  EXPECT_GT(rights[1], right + ColumnOf(0).Bounds.Width());
}

TEST_F(TablesLayoutFixture, RowHeightsAreMinimumExactOrTheTallestCell) {
  Table* table = AddTable(1, 3, 2);
  const auto setHeight = [&](int32_t row, HeightUnitType type, int32_t value) {
    HeightUnit& height = table->Rows().Items(row)->Properties().Height();
    height.SetType(type);
    height.SetValue(value);
  };
  setHeight(0, HeightUnitType::Minimum, 720);  // half an inch, one line
  setHeight(1, HeightUnitType::Exact, 144);    // a tenth of an inch, three lines
  AddLines(CellAt(table, 1, 0), 2);
  AddLines(CellAt(table, 2, 1), 2);  // auto: the three-line cell with its bottom margin
  MarginUnitBase& margin = CellAt(table, 2, 1)->Properties().CellMargins().Bottom();
  margin.SetType(WidthUnitType::ModelUnits);
  margin.SetValue(100);
  LayOut();
  const TableViewInfo& info = *ColumnOf(0).Tables()[0];
  const std::vector<int32_t> a = AnchorPositions(info);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[1] - a[0], Layout(720));
  EXPECT_EQ(a[2] - a[1], Layout(144));
  // The exact row's text runs past its bottom.
  const std::vector<Row*> exactRows = info.Rows()[1]->Cells()[0]->GetRows(ColumnOf(0));
  ASSERT_EQ(exactRows.size(), 3u);
  EXPECT_GT(exactRows.back()->Bounds.Bottom, a[2]);
  const std::vector<Row*> tallRows = info.Rows()[2]->Cells()[1]->GetRows(ColumnOf(0));
  ASSERT_EQ(tallRows.size(), 3u);
  EXPECT_EQ(a[3], tallRows.back()->Bounds.Bottom + Layout(100));
  EXPECT_EQ(info.Anchors().GetItem(3)->TopTextIndent(), Layout(100));
}

TEST_F(TablesLayoutFixture, AVerticalMergeOfThreeRowsSpansThemAndPushesTheLastSeparator) {
  Table* table = AddTable(1, 3, 2);
  CellAt(table, 0, 0)->SetVerticalMerging(MergingState::Restart);
  CellAt(table, 1, 0)->SetVerticalMerging(MergingState::Continue);
  CellAt(table, 2, 0)->SetVerticalMerging(MergingState::Continue);
  AddLines(CellAt(table, 0, 0), 8);
  LayOut();
  const TableViewInfo& info = *ColumnOf(0).Tables()[0];
  const std::vector<int32_t> a = AnchorPositions(info);
  ASSERT_EQ(a.size(), 4u);
  const TableCellViewInfo* merged = nullptr;
  for (int32_t i = 0; i < info.Cells().Count(); ++i)
    if (info.Cells()[i]->Cell() == CellAt(table, 0, 0)) merged = info.Cells()[i];
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->TopAnchorIndex(), 0);
  EXPECT_EQ(merged->BottomAnchorIndex(), 3);
  EXPECT_EQ(merged->RowSpan(), 3);
  // The rows of the right-hand cells stay as tall as their one line; the merged cell's nine
  // lines move the table's bottom down.
  EXPECT_EQ(a[1] - a[0], a[2] - a[1]);
  const std::vector<Row*> rows = merged->GetRows(ColumnOf(0));
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(a[3], rows.back()->Bounds.Bottom);
  EXPECT_GT(a[3] - a[2], a[1] - a[0]);
}

TEST_F(TablesLayoutFixture, ThreeLevelsOfNestingOpenOuterFirstAndGrowTheirCells) {
  Table* outer = AddTable(1, 2, 2);
  Table* middle = story->InsertTable(
      ParagraphAt(CellAt(outer, 0, 1)->StartParagraphIndex())->LogPosition(), 2, 2);
  Table* inner = story->InsertTable(
      ParagraphAt(CellAt(middle, 1, 0)->StartParagraphIndex())->LogPosition(), 3, 1);
  ASSERT_EQ(inner->NestedLevel(), 2);
  LayOut();
  Column& column = ColumnOf(0);
  // Every view info goes into the page column; the nested ones also below their cell.
  ASSERT_EQ(column.Tables().Count(), 3);
  const TableViewInfo* outerInfo = nullptr;
  const TableViewInfo* middleInfo = nullptr;
  const TableViewInfo* innerInfo = nullptr;
  for (int32_t i = 0; i < column.Tables().Count(); ++i) {
    const TableViewInfo* info = column.Tables()[i];
    if (info->GetTable() == outer) outerInfo = info;
    if (info->GetTable() == middle) middleInfo = info;
    if (info->GetTable() == inner) innerInfo = info;
  }
  ASSERT_TRUE(outerInfo && middleInfo && innerInfo);
  ASSERT_TRUE(middleInfo->ParentTableCellViewInfo());
  EXPECT_EQ(middleInfo->ParentTableCellViewInfo()->Cell(), CellAt(outer, 0, 1));
  EXPECT_EQ(innerInfo->ParentTableCellViewInfo()->Cell(), CellAt(middle, 1, 0));
  EXPECT_EQ(innerInfo->ParentTableCellViewInfo()->InnerTables().Count(), 1);
  EXPECT_EQ(middleInfo->ParentTableCellViewInfo()->InnerTables().Count(), 1);
  EXPECT_TRUE(innerInfo->Cells()[0]->InnerTables().Empty());
  // The middle table is the first content of its cell, and the inner one of its cell.
  EXPECT_TRUE(middleInfo->FirstContentInParentCell());
  EXPECT_TRUE(innerInfo->FirstContentInParentCell());
  EXPECT_EQ(middleInfo->GetTableTop(), outerInfo->GetTableTop());
  // Each table lies inside its cell: horizontally, and its bottom above the cell's.
  const core::Rect outerCell = outerInfo->Rows()[0]->Cells()[1]->GetBounds();
  EXPECT_GE(middleInfo->GetCellBounds(*middleInfo->Cells()[0]).Left, outerCell.Left);
  EXPECT_LE(innerInfo->GetTableBottom(), middleInfo->Anchors().GetItem(2)->VerticalPosition());
  EXPECT_LE(middleInfo->GetTableBottom(), outerInfo->Anchors().GetItem(1)->VerticalPosition());
  EXPECT_EQ(innerInfo->Rows().Count(), 3);
}

// Tables nested four deep, each after a paragraph of its cell (as Word and LibreOffice
// write them): a nested table is drawn from its cell after the enclosing table's cell
// columns are gone (it read the freed column), and lies inside its cell.
TEST_F(TablesLayoutFixture, FourLevelsOfNestingAfterTextLieInsideTheirCells) {
  const auto nestIn = [&](TableCell* cell, const char16_t* text) {
    const SimpleParagraph* first = ParagraphAt(cell->StartParagraphIndex());
    story->InsertPlainText(first->LogPosition(), core::String(text) + u"\r");
    return story->InsertTable(ParagraphAt(cell->StartParagraphIndex() + 1)->LogPosition(), 1, 2);
  };
  Table* outer = AddTable(1, 1, 2);
  Table* second = nestIn(CellAt(outer, 0, 0), u"outer a");
  Table* third = nestIn(CellAt(second, 0, 0), u"second a");
  Table* fourth = nestIn(CellAt(third, 0, 0), u"third a");
  ASSERT_EQ(fourth->NestedLevel(), 3);
  LayOut();
  Column& column = ColumnOf(0);
  ASSERT_EQ(column.Tables().Count(), 4);
  for (int32_t i = 0; i < column.Tables().Count(); ++i) {
    const TableViewInfo& info = *column.Tables()[i];
    const TableCellViewInfo* parent = info.ParentTableCellViewInfo();
    if (!parent) continue;
    const int32_t left = info.GetAlignedPosition(0);
    EXPECT_GE(left, parent->Left()) << i;
    EXPECT_LT(left, parent->Left() + parent->Width()) << i;
  }
}

TEST_F(TablesLayoutFixture, ARowSplitOverTwoColumnsContinuesInTheSecond) {
  SmallPages();
  Section& section = FirstSection();
  section.Columns().SetEqualWidthColumns(true);
  section.Columns().SetColumnCount(2);
  section.Columns().SetSpace(144);
  Table* table = AddTable(1, 1, 2);
  AddLines(CellAt(table, 0, 1), 2);
  LayOut();
  PageArea& area = *layout->Pages[0]->Areas()[0];
  ASSERT_EQ(area.Columns().Count(), 2);
  ASSERT_EQ(area.Columns()[0]->Tables().Count(), 1);
  ASSERT_EQ(area.Columns()[1]->Tables().Count(), 1);
  const TableViewInfo& first = *area.Columns()[0]->Tables()[0];
  const TableViewInfo& second = *area.Columns()[1]->Tables()[0];
  EXPECT_EQ(first.NextTableViewInfo(), &second);
  EXPECT_EQ(second.TopAnchor()->VerticalPosition(), area.Columns()[1]->Bounds.Top);
  // The continued cells sit in the second column, shifted by the columns' distance.
  EXPECT_EQ(second.Cells()[0]->Left() - first.Cells()[0]->Left(),
            area.Columns()[1]->Bounds.Left - area.Columns()[0]->Bounds.Left);
}

TEST_F(TablesLayoutFixture, ARowSplitOverPagesContinuesInANewViewInfo) {
  SmallPages();
  Table* table = AddTable(1, 2, 2);
  AddLines(CellAt(table, 0, 0), 12);
  LayOut();
  ASSERT_GE(layout->Pages.Count(), 3);
  // One view info per page, chained, each starting at its column's top after the first.
  std::vector<const TableViewInfo*> parts;
  size_t lines = 0;
  for (int32_t p = 0; p < layout->Pages.Count(); ++p) {
    if (ColumnOf(p).Tables().Count() == 0) continue;
    ASSERT_EQ(ColumnOf(p).Tables().Count(), 1);
    const TableViewInfo* info = ColumnOf(p).Tables()[0];
    if (!parts.empty()) {
      EXPECT_EQ(parts.back()->NextTableViewInfo(), info);
      EXPECT_EQ(info->PrevTableViewInfo(), parts.back());
      EXPECT_EQ(info->TopAnchor()->VerticalPosition(), ColumnOf(p).Bounds.Top);
      EXPECT_TRUE(info->Cells()[0]->IsStartOnPreviousTableViewInfo());
    }
    EXPECT_LE(info->BottomAnchor()->VerticalPosition(), ColumnOf(p).Bounds.Bottom);
    for (int32_t c = 0; c < info->Cells().Count(); ++c)
      if (info->Cells()[c]->Cell() == CellAt(table, 0, 0))
        lines += info->Cells()[c]->GetRows(ColumnOf(p)).size();
    parts.push_back(info);
  }
  ASSERT_GE(parts.size(), 3u);
  EXPECT_EQ(lines, 13u);
  EXPECT_TRUE(parts.front()->Cells()[0]->IsEndOnNextTableViewInfo());
  // The split row is row 0 of every part; the second row follows in the last one.
  for (const TableViewInfo* info : parts) EXPECT_EQ(info->TopRowIndex(), 0);
  EXPECT_EQ(parts.back()->Rows().Count(), 2);
  EXPECT_EQ(parts.back()->BottomRowIndex(), 1);

  // Positions: the neighbour cell's text lies wholly on the first page, although the last
  // page's rows start before it and end after it.
  const int32_t neighbour = ParagraphAt(CellAt(table, 0, 1)->StartParagraphIndex())->LogPosition();
  const int32_t lastLine = ParagraphAt(CellAt(table, 0, 0)->EndParagraphIndex())->LogPosition();
  int32_t last = 0;  // the page of the long cell's last line
  for (int32_t p = 0; p < layout->Pages.Count(); ++p) {
    const RowCollection& rows = ColumnOf(p).Rows();
    for (int32_t i = 0; i < rows.Count(); ++i)
      if (rows[i]->Paragraph() == ParagraphAt(CellAt(table, 0, 0)->EndParagraphIndex())) last = p;
  }
  ASSERT_GE(last, 2);
  ExactPageComparable atNeighbour(story, neighbour);
  ExactPageComparable atLastLine(story, lastLine);
  EXPECT_EQ(atNeighbour.ExactColumnAndLogPositionCompare(ColumnOf(0)), 0);
  EXPECT_GT(atNeighbour.ExactColumnAndLogPositionCompare(ColumnOf(last)), 0);
  EXPECT_LT(atLastLine.ExactColumnAndLogPositionCompare(ColumnOf(0)), 0);
  EXPECT_EQ(atLastLine.ExactColumnAndLogPositionCompare(ColumnOf(last)), 0);
  // Layout positions follow the exact comparison: every paragraph of the table finds the
  // page showing its row, the neighbour's on the first page.
  for (int32_t p = CellAt(table, 0, 0)->StartParagraphIndex();
       p <= CellAt(table, 1, 1)->EndParagraphIndex(); ++p) {
    SCOPED_TRACE(p);
    DocumentLayoutPosition position(layout.get(), story, ParagraphAt(p)->LogPosition());
    ASSERT_TRUE(position.Update(layout->Pages, DocumentLayoutDetailsLevel::Character));
    EXPECT_EQ(position.Row, RowOf(p));
    EXPECT_EQ(position.Character->GetFirstPosition(story).LogPosition,
              ParagraphAt(p)->LogPosition());
  }
  DocumentLayoutPosition atNeighbourPosition(layout.get(), story, neighbour);
  ASSERT_TRUE(atNeighbourPosition.Update(layout->Pages, DocumentLayoutDetailsLevel::Row));
  EXPECT_EQ(atNeighbourPosition.Page, layout->Pages[0]);
  // Dropping empty view infos keeps every part that holds content.
  for (int32_t p = 0; p < layout->Pages.Count(); ++p) {
    const int32_t before = ColumnOf(p).Tables().Count();
    ColumnOf(p).RemoveEmptyTableViewInfos();
    EXPECT_EQ(ColumnOf(p).Tables().Count(), before);
  }
  // The dump shows each part under its page.
  const std::string dump = DumpPageBreaks(*layout, story);
  EXPECT_NE(dump.find("page 0: 0-"), std::string::npos);
  EXPECT_NE(dump.find("\n  table 0 rows 0-0 y "), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n  table 0 rows 0-1 y "), std::string::npos) << dump;
}

TEST_F(TablesLayoutFixture, AFirstRowThatDoesNotFitMovesTheTableOnWithABreak) {
  SmallPages();
  story->InsertPlainText(ParagraphAt(0)->EndLogPosition(), u"\rfill");
  // The page ends a little below the text before the table.
  LayOut();
  const int32_t textBottom = RowOf(1)->Bounds.Bottom;
  Section& section = FirstSection();
  const int32_t pageBottom = Layout(section.Page().Height());
  section.Margins().SetBottom((pageBottom - textBottom - 5) * 1440 / 300);
  Table* table = AddTable(2, 2, 2);
  LayOut();
  ASSERT_GE(layout->Pages.Count(), 2);
  // The first pass rolled the table back to its start; the second moved its first row to
  // the next page whole.
  const Row* firstCellRow = RowOf(CellAt(table, 0, 0)->StartParagraphIndex());
  ASSERT_TRUE(firstCellRow);
  EXPECT_EQ(firstCellRow->Bounds.Top, ColumnOf(1).Bounds.Top);
  for (int32_t i = 0; i < ColumnOf(0).Tables().Count(); ++i)
    EXPECT_TRUE(ColumnOf(0).Tables()[i]->Cells().Empty());
  ASSERT_EQ(ColumnOf(1).Tables().Count(), 1);
  const TableViewInfo& moved = *ColumnOf(1).Tables()[0];
  EXPECT_EQ(moved.TopAnchor()->VerticalPosition(), ColumnOf(1).Bounds.Top);
  EXPECT_EQ(moved.TopRowIndex(), 0);
  EXPECT_EQ(moved.Rows().Count(), 2);
  EXPECT_FALSE(moved.PrevTableViewInfo());
}

TEST_F(TablesLayoutFixture, AFirstRowTallerThanAColumnAtItsTopStaysWithAnInfinityHeight) {
  SmallPages();
  Table* table = AddTable(0, 2, 1);
  // A line taller than the page's text area.
  const SimpleParagraph* cell = ParagraphAt(CellAt(table, 0, 0)->StartParagraphIndex());
  for (int32_t r = cell->FirstRunIndex(); r <= cell->LastRunIndex(); ++r)
    story->Runs().GetItem(r)->SetDoubleFontSize(300);
  LayOut();
  ASSERT_GE(layout->Pages.Count(), 2);
  const TableViewInfo& first = *ColumnOf(0).Tables()[0];
  // The tall row stays on the first page past its bottom (no page could hold it); the
  // second row moves on.
  EXPECT_EQ(first.TopRowIndex(), 0);
  EXPECT_FALSE(first.Cells().Empty());
  EXPECT_EQ(first.Cells()[0]->Cell(), CellAt(table, 0, 0));
  const Row* second = RowOf(CellAt(table, 1, 0)->StartParagraphIndex());
  ASSERT_TRUE(second);
  EXPECT_GE(second->Bounds.Top, ColumnOf(1).Bounds.Top);
  EXPECT_LT(second->Bounds.Top, ColumnOf(1).Bounds.Bottom);
  EXPECT_EQ(ColumnOf(1).Rows().Count() > 0, true);
}

TEST_F(TablesLayoutFixture, TheFinalPassAlignsCellContentVertically) {
  Table* table = AddTable(1, 1, 3);
  AddLines(CellAt(table, 0, 0), 4);  // the tall cell sets the row's height
  CellAt(table, 0, 1)->SetVerticalAlignment(VerticalAlignment::Center);
  CellAt(table, 0, 2)->SetVerticalAlignment(VerticalAlignment::Bottom);
  LayOut();
  const TableViewInfo& info = *ColumnOf(0).Tables()[0];
  const Row* center = RowOf(CellAt(table, 0, 1)->StartParagraphIndex());
  const Row* bottom = RowOf(CellAt(table, 0, 2)->StartParagraphIndex());
  const int32_t top = center->Bounds.Top;
  const int32_t height = center->Bounds.Height();
  const int32_t free =
      info.BottomAnchor()->VerticalPosition() - info.BottomAnchor()->TopTextIndent() -
      (info.TopAnchor()->VerticalPosition() + info.TopAnchor()->BottomTextIndent()) - height;
  ASSERT_GT(free, 0);
  ParagraphFinalFormatter final(*layout);
  final.FormatPages(layout->Pages);
  EXPECT_EQ(center->Bounds.Top, top + free / 2);
  EXPECT_EQ(bottom->Bounds.Top, top + free);
  // A second pass measures from the first content top and moves nothing further.
  final.FormatPages(layout->Pages);
  EXPECT_EQ(center->Bounds.Top, top + free / 2);
}

TEST_F(TablesLayoutFixture, RowsThatDoNotFitMoveWholeToTheNextPage) {
  SmallPages();
  Table* table = AddTable(1, 12, 2);
  LayOut();
  // Each page's view info starts with the row after the previous page's last one.
  const TableViewInfo* previous = nullptr;
  for (int32_t p = 0; p < layout->Pages.Count(); ++p) {
    if (ColumnOf(p).Tables().Count() == 0) continue;
    const TableViewInfo* info = ColumnOf(p).Tables()[0];
    EXPECT_EQ(info->TopRowIndex(), previous ? previous->BottomRowIndex() + 1 : 0);
    previous = info;
  }
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->BottomRowIndex(), 11);
  // Every cell's line is laid out once, in the column of its row's view info.
  for (int32_t r = 0; r < 12; ++r)
    for (int32_t c = 0; c < 2; ++c) {
      int32_t count = 0;
      for (int32_t p = 0; p < layout->Pages.Count(); ++p) {
        const RowCollection& rows = ColumnOf(p).Rows();
        for (int32_t i = 0; i < rows.Count(); ++i)
          count += rows[i]->Paragraph() == ParagraphAt(CellAt(table, r, c)->StartParagraphIndex());
      }
      EXPECT_EQ(count, 1) << r << " " << c;
    }
}

TEST_F(TablesLayoutFixture, AnEditInATableRestartsAtItsStartAndEndsAsAFreshLayout) {
  SmallPages();
  Table* outer = AddTable(1, 8, 2);
  story->InsertTable(ParagraphAt(CellAt(outer, 5, 1)->StartParagraphIndex())->LogPosition(), 2, 1);
  LayOut();
  const int32_t index = CellAt(outer, 7, 0)->StartParagraphIndex();
  story->InsertText(ParagraphAt(index)->LogPosition() + 1, u" more words in the last row");
  story->ResetParagraphs(index, index);
  DocumentModelPosition from =
      EnsureTopLevelParagraph(DocumentModelPosition::FromParagraphStart(story, index));
  EXPECT_EQ(from.ParagraphIndex, CellAt(outer, 0, 0)->StartParagraphIndex());
  controller->ResetFrom(from, false);
  formatter->Restart(from);
  formatter->ChangeState(DocumentFormatterStateType::BeginParagraphFormatting);
  formatter->FormatAll();
  const std::string restarted = DumpPageBreaks(*layout, story);
  LayOut();
  EXPECT_EQ(restarted, DumpPageBreaks(*layout, story));
  EXPECT_NE(restarted.find("  table 1 "), std::string::npos) << restarted;
}

TEST_F(TablesLayoutFixture, PositionsFindTheirCellsInMergedAndNestedCells) {
  Table* table = AddTable(1, 3, 2);
  CellAt(table, 0, 0)->SetVerticalMerging(MergingState::Restart);
  CellAt(table, 1, 0)->SetVerticalMerging(MergingState::Continue);
  CellAt(table, 2, 0)->SetVerticalMerging(MergingState::Continue);
  AddLines(CellAt(table, 0, 0), 2);
  Table* nested = story->InsertTable(
      ParagraphAt(CellAt(table, 2, 1)->StartParagraphIndex())->LogPosition(), 1, 1);
  LayOut();
  using L = DocumentLayoutDetailsLevel;
  const auto positionAt = [&](const TableCell* cell) {
    auto position = std::make_unique<DocumentLayoutPosition>(
        layout.get(), story, ParagraphAt(cell->StartParagraphIndex())->LogPosition());
    EXPECT_TRUE(position->Update(layout->Pages, L::Row));
    return position;
  };
  // A plain cell: its own view info and row.
  auto plain = positionAt(CellAt(table, 0, 1));
  ASSERT_TRUE(plain->TableCell);
  EXPECT_EQ(plain->TableCell->Cell(), CellAt(table, 0, 1));
  EXPECT_EQ(plain->Row->Paragraph(), ParagraphAt(CellAt(table, 0, 1)->StartParagraphIndex()));
  // A cell continuing a merge is shown by the group's first cell, at its last row.
  auto merged = positionAt(CellAt(table, 1, 0));
  ASSERT_TRUE(merged->TableCell);
  EXPECT_EQ(merged->TableCell->Cell(), CellAt(table, 0, 0));
  EXPECT_EQ(merged->Row, merged->TableCell->GetRows(*merged->Column).back());
  // A nested table's cell rather than the cell holding it.
  auto inner = positionAt(nested->Rows().First()->Cells().First());
  ASSERT_TRUE(inner->TableCell);
  EXPECT_EQ(inner->TableCell->Cell(), nested->Rows().First()->Cells().First());
  // Outside tables no cell; a copy down to the column keeps only the levels above.
  auto outside = std::make_unique<DocumentLayoutPosition>(layout.get(), story, 0);
  EXPECT_TRUE(outside->Update(layout->Pages, L::Row));
  EXPECT_FALSE(outside->TableCell);
  DocumentLayoutPosition copy(layout.get(), story, 0);
  copy.CopyFrom(*plain, L::Column);
  EXPECT_EQ(copy.GetDetailsLevel(), L::Column);
  EXPECT_EQ(copy.Column, plain->Column);
  EXPECT_FALSE(copy.TableCell);
  EXPECT_FALSE(copy.Row);
}

}  // namespace
}  // namespace qv::wp
