// Table element accessors over a laid-out table: grid-before and grid-after elements, cell
// borders and their limits, equality, and the virtual column a border drag moves (rows of
// another alignment are not followed; only the selected cells when the border is theirs).
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/table_element_accessors.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {
namespace {

class TableAccessorsFixture : public ::testing::Test {
 protected:
  TableAccessorsFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"intro\routro");
    const int32_t at = story->Paragraphs().GetItem(1)->LogPosition();
    table = story->InsertTable(at, 3, 3);
  }
  TableCell* CellAt(int32_t row, int32_t cell) const {
    return table->Rows().Items(row)->Cells().Items(cell);
  }
  TableViewInfo& Print() {
    control.View().Print();
    Page& page = *control.View().DocumentLayout().Pages.Items(0);
    Column& column = *page.Areas().Items(0)->Columns().Items(0);
    return *(*column.InnerTables())[0];
  }

  CommandsTestControl control;
  PieceTable* story;
  Table* table;
};

TEST_F(TableAccessorsFixture, RowPartsAndCellsAnswerTheirSpansBordersAndLimits) {
  TableViewInfo& info = Print();
  TableRow& row = *table->Rows().Items(0);
  TableRowBeforeAccessor before(&row);
  EXPECT_EQ(before.ModelColumnSpan(), 0);
  EXPECT_EQ(before.GetMinRightBorderPosition(info), TableElementAccessorBase::kUnlimitedLeft);
  TableCellAccessor first(CellAt(0, 0));
  // Grid before ends where the first cell starts; the first cell's border is the second's
  // left edge and may move up to the second's right border.
  EXPECT_EQ(before.GetRightBorderPosition(info), first.GetMinRightBorderPosition(info));
  TableCellAccessor second(CellAt(0, 1));
  EXPECT_EQ(first.GetRightBorderPosition(info), second.GetMinRightBorderPosition(info));
  EXPECT_EQ(first.GetMaxRightBorderPosition(info), second.GetRightBorderPosition(info));
  EXPECT_LT(first.GetMinRightBorderPosition(info), first.GetRightBorderPosition(info));
  // The last cell is followed by the grid after, which is unlimited.
  TableCellAccessor last(CellAt(0, 2));
  auto after = last.GetNextElement();
  ASSERT_NE(dynamic_cast<TableRowAfterAccessor*>(after.get()), nullptr);
  EXPECT_EQ(after->GetRightBorderPosition(info), TableElementAccessorBase::kUnlimitedRight);
  EXPECT_EQ(last.GetMaxRightBorderPosition(info), TableElementAccessorBase::kUnlimitedRight);
  EXPECT_EQ(after->GetStartColumnIndex(), 3);
  EXPECT_EQ(after->GetNextElement(), nullptr);
  // Equality and hashing by kind and object.
  EXPECT_TRUE(TableCellAccessor(CellAt(0, 1)).Equals(second));
  EXPECT_EQ(TableCellAccessor(CellAt(0, 1)).GetHashCode(), second.GetHashCode());
  EXPECT_FALSE(second.Equals(first));
  EXPECT_FALSE(before.Equals(TableRowAfterAccessor(&row)));
  EXPECT_FALSE(before.Equals(first));
  EXPECT_TRUE(before.Equals(TableRowBeforeAccessor(&row)));
  // Normalized widths: nothing for no column, at least one model unit otherwise.
  EXPECT_EQ(before.NormalizePreferredWidth(WidthUnitInfo(WidthUnitType::ModelUnits, 500))->Type(),
            WidthUnitType::Nil);
  EXPECT_EQ(first.NormalizePreferredWidth(WidthUnitInfo(WidthUnitType::ModelUnits, 0))->Value(), 1);
}

TEST_F(TableAccessorsFixture, AVirtualColumnFollowsTheBorderThroughRowsOfOneAlignment) {
  table->Rows().Items(2)->SetTableRowAlignment(RichTextTableRowAlignment::Center);
  TableViewInfo& info = Print();
  TableRow& middle = *table->Rows().Items(1);
  const int32_t layoutColumn = 1;
  auto column = CalculateTableCellsToResizeHorizontally(
      info, middle, 1, layoutColumn, std::make_unique<TableCellAccessor>(CellAt(1, 0)), nullptr,
      10);
  // The first two rows share the alignment; the centred third is not followed.
  ASSERT_EQ(column->Elements().size(), 2u);
  EXPECT_TRUE(column->Elements()[1]->Equals(TableCellAccessor(CellAt(0, 0))));
  EXPECT_EQ(column->Position, info.GetAlignedPosition(layoutColumn));
  EXPECT_EQ(column->MaxLeftBorder, info.GetAlignedPosition(0) + 10);
  EXPECT_EQ(column->MaxRightBorder, info.GetAlignedPosition(2) - 10);
  EXPECT_EQ(column->TableViewInfo(), &info);
  // At the model column of a row's grid before, the grid-before element; past the cells none.
  EXPECT_NE(dynamic_cast<TableRowBeforeAccessor*>(GetElementAtModelColumn(middle, 0).get()),
            nullptr);
  EXPECT_EQ(GetElementAtModelColumn(middle, 7), nullptr);
}

}  // namespace
}  // namespace qv::wp
