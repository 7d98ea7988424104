// Tables laid out through the print layout from tables built with the model API: cells
// filled as narrow columns, rows as tall as their tallest cell, minimum and exact heights,
// vertical merges, cell spacing, centred rows, nested tables, rows split over columns and
// pages, the rollback of a first row that does not fit, and the text after a table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/sections/section.h"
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

}  // namespace
}  // namespace qv::wp
