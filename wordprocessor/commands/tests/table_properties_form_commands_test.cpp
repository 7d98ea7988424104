// The Table Properties form: the values the selection shares (an empty value where the
// selected rows or cells differ) and the writing back of the values the dialog leaves set,
// in one undo step.
#include <gtest/gtest.h>

#include "wordprocessor/commands/table_properties_form_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {
namespace {

// A 3 x 3 table after a first paragraph; row 1 exactly 500 high, row 0's first two cells
// centred vertically.
class TablePropertiesFormFixture : public ::testing::Test {
 protected:
  TablePropertiesFormFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"before\r");
    table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 3);
    HeightUnit& height = table->Rows().Items(1)->Properties().Height();
    height.SetType(HeightUnitType::Exact);
    height.SetValue(500);
    Cell(0, 0)->SetVerticalAlignment(VerticalAlignment::Center);
    Cell(0, 1)->SetVerticalAlignment(VerticalAlignment::Center);
    control.View().Print();
    control.Model().History()->Clear();
    control.AcceptForms = true;
  }
  TableCell* Cell(int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  static TablePropertiesWidth WidthOf(const TableCell& cell) {
    return {cell.Properties().PreferredWidth().Type(), cell.Properties().PreferredWidth().Value()};
  }

  CommandsTestControl control;
  PieceTable* story;
  Table* table = nullptr;
};

TEST_F(TablePropertiesFormFixture, TheFormShowsSharedValuesAndWritesBackTheSetOnesInOneStep) {
  TablePropertiesFormParameters shown;
  control.FillValueForm = [&](ICommandUIState& state) {
    shown = AsValueBasedState<TablePropertiesFormParameters>(state)->Value();
  };
  control.AcceptForms = false;
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 1));
  ShowTablePropertiesFormCommand(&control).Execute();
  EXPECT_EQ(control.ValueForms.back(), RichTextValueForm::TableProperties);
  ASSERT_TRUE(shown.RowHeight && shown.CellVerticalAlignment && shown.TableAlignment);
  EXPECT_NE(shown.RowHeight->Type, HeightUnitType::Exact);
  EXPECT_EQ(*shown.CellVerticalAlignment, VerticalAlignment::Center);
  EXPECT_TRUE(shown.ColumnPreferredWidth.has_value());
  // Two rows of different heights and cells of two alignments: those values start empty.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 1));
  ShowTablePropertiesFormCommand(&control).Execute();
  EXPECT_FALSE(shown.RowHeight.has_value());
  EXPECT_FALSE(shown.CellVerticalAlignment.has_value());
  ASSERT_TRUE(shown.RowHeader.has_value());
  EXPECT_FALSE(*shown.RowHeader);
  EXPECT_EQ(control.Model().History()->Count(), 0);

  control.AcceptForms = true;
  control.FillValueForm = [](ICommandUIState& state) {
    auto& form = *AsValueBasedState<TablePropertiesFormParameters>(state);
    TablePropertiesFormParameters values = form.Value();
    values.TableAlignment = RichTextTableRowAlignment::Center;
    values.RowHeader = true;
    values.ColumnPreferredWidth = TablePropertiesWidth{WidthUnitType::ModelUnits, 2000};
    values.CellPreferredWidth = TablePropertiesWidth{WidthUnitType::ModelUnits, 1440};
    form.SetValue(values);
  };
  ShowTablePropertiesFormCommand(&control).Execute();
  EXPECT_EQ(table->TableAlignment(), RichTextTableRowAlignment::Center);
  EXPECT_TRUE(table->Rows().Items(0)->Header());
  EXPECT_TRUE(table->Rows().Items(1)->Header());
  EXPECT_FALSE(table->Rows().Items(2)->Header());
  // Empty values are left: the rows keep their heights, the cells their alignments.
  EXPECT_EQ(table->Rows().Items(1)->Height().Type(), HeightUnitType::Exact);
  EXPECT_NE(table->Rows().Items(0)->Height().Type(), HeightUnitType::Exact);
  EXPECT_EQ(Cell(0, 0)->VerticalAlignment(), VerticalAlignment::Center);
  EXPECT_NE(Cell(1, 0)->VerticalAlignment(), VerticalAlignment::Center);
  // The selected cells take the cell width, the rest of their columns the column width.
  const TablePropertiesWidth cellWidth{WidthUnitType::ModelUnits, 1440};
  const TablePropertiesWidth columnWidth{WidthUnitType::ModelUnits, 2000};
  EXPECT_EQ(WidthOf(*Cell(1, 1)), cellWidth);
  EXPECT_EQ(WidthOf(*Cell(2, 0)), columnWidth);
  EXPECT_EQ(WidthOf(*Cell(2, 1)), columnWidth);
  EXPECT_NE(WidthOf(*Cell(2, 2)), columnWidth);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  control.Model().Undo();
  EXPECT_FALSE(table->Rows().Items(0)->Header());
  EXPECT_NE(WidthOf(*Cell(2, 0)), columnWidth);
}

TEST_F(TablePropertiesFormFixture, OutsideATableTheFormIsOffAndTheCommandNeedsItsValues) {
  Sel().ClearMultiSelection();
  Sel().SetInterval(0, 0);
  Sel().SetStartCell(0);
  ShowTablePropertiesFormMenuCommand menu(&control);
  DefaultCommandUIState state;
  menu.UpdateUIState(state);
  EXPECT_FALSE(state.Enabled());
  // A state without the form's values runs nothing.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 0));
  ChangeTablePropertiesCommand change(&control);
  DefaultCommandUIState plain;
  change.ForceExecute(plain);
  EXPECT_EQ(control.Model().History()->Count(), 0);
}

}  // namespace
}  // namespace qv::wp
