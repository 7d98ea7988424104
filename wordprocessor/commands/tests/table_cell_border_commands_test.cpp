// The cell border toggles: which own sides of the selected cells, their neighbours and the
// table change; taking a border off when every gathered side already shows it; the table's
// inside borders following the cells; the current border from the document's repository.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "wordprocessor/commands/table_cell_format_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {
namespace {

// A 3 x 3 table after a first paragraph; the cells' own borders are not set.
class CellBordersFixture : public ::testing::Test {
 protected:
  CellBordersFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"before\r");
    table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 3);
    control.View().Print();
    control.Model().History()->Clear();
  }
  TableCell* Cell(int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  const BorderInfo& Current() { return control.Model().TableBorderInfoRepository().CurrentItem(); }
  // One letter per own side, top, bottom, left, right: 's' the current border, 'n' none,
  // '.' not set, '?' anything else; cells apart by ' ', rows by '/'.
  static char SideLetter(const BorderBase& border, const BorderInfo& current) {
    if (border.Info().IsEqual(&current)) return 's';
    if (border.Style() == BorderLineStyle::None) return 'n';
    if (border.Style() == BorderLineStyle::Nil) return '.';
    return '?';
  }
  std::string Grid() {
    std::string text;
    for (int32_t r = 0; r < table->Rows().Count(); ++r) {
      if (r) text += '/';
      const TableCellCollection& cells = table->Rows().Items(r)->Cells();
      for (int32_t c = 0; c < cells.Count(); ++c) {
        if (c) text += ' ';
        const TableCellBorders& own = cells.Items(c)->Properties().Borders();
        for (const BorderBase* side : {static_cast<const BorderBase*>(&own.TopBorder()),
                                       static_cast<const BorderBase*>(&own.BottomBorder()),
                                       static_cast<const BorderBase*>(&own.LeftBorder()),
                                       static_cast<const BorderBase*>(&own.RightBorder())})
          text += SideLetter(*side, Current());
      }
    }
    return text;
  }
  DefaultCommandUIState StateOf(RichTextCommand& command) {
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    return state;
  }

  CommandsTestControl control;
  PieceTable* story;
  Table* table = nullptr;
};

TEST_F(CellBordersFixture, TopBorderGoesOnWithTheRowAboveAndComesOffWhenAlreadyThere) {
  ToggleTableCellsTopBorderCommand top(&control);
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 0), Cell(1, 1));
  EXPECT_FALSE(StateOf(top).Checked());
  top.Execute();
  // The cells above share the line (no cell spacing): their bottoms changed too.
  EXPECT_EQ(Grid(), ".s.. .s.. ..../s... s... ..../.... .... ....");
  EXPECT_EQ(control.Model().History()->Count(), 1);
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 0), Cell(1, 1));
  ASSERT_TRUE(StateOf(top).Checked());
  top.Execute();
  EXPECT_EQ(Grid(), ".n.. .n.. ..../n... n... ..../.... .... ....");
  control.Model().Undo();
  control.Model().Undo();
  EXPECT_EQ(Grid(), ".... .... ..../.... .... ..../.... .... ....");
}

TEST_F(CellBordersFixture, WithCellSpacingOnlyTheSelectedCellsChange) {
  WidthUnit& spacing = table->GetTableProperties().CellSpacing();
  spacing.SetType(WidthUnitType::ModelUnits);
  spacing.SetValue(20);
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 1), Cell(1, 1));
  ToggleTableCellsAllBordersCommand all(&control);
  all.Execute();
  EXPECT_EQ(Grid(), ".... .... ..../.... ssss ..../.... .... ....");
}

TEST_F(CellBordersFixture, EachCommandReachesItsSidesAndNeighbours) {
  // The block is rows 0-1, columns 1-2 of the 3 x 3 table, selected downwards.
  struct Case {
    const char* name;
    std::unique_ptr<ToggleTableCellsBordersCommandBase> command;
    const char* grid;
  };
  Case cases[] = {
      {"all", std::make_unique<ToggleTableCellsAllBordersCommand>(&control),
       "...s ssss ssss/...s ssss ssss/.... s... s..."},
      {"outside", std::make_unique<ToggleTableCellsOutsideBorderCommand>(&control),
       "...s s.s. s..s/...s .ss. .s.s/.... s... s..."},
      {"inside", std::make_unique<ToggleTableCellsInsideBorderCommand>(&control),
       ".... .s.s .ss./.... s..s s.s./.... .... ...."},
      {"left", std::make_unique<ToggleTableCellsLeftBorderCommand>(&control),
       "...s ..s. ..../...s ..s. ..../.... .... ...."},
      {"right", std::make_unique<ToggleTableCellsRightBorderCommand>(&control),
       ".... .... ...s/.... .... ...s/.... .... ...."},
      {"bottom", std::make_unique<ToggleTableCellsBottomBorderCommand>(&control),
       ".... .... ..../.... .s.. .s../.... s... s..."},
      {"inside horizontal",
       std::make_unique<ToggleTableCellsInsideHorizontalBorderCommand>(&control),
       ".... .s.. .s../.... s... s.../.... .... ...."},
      {"inside vertical", std::make_unique<ToggleTableCellsInsideVerticalBorderCommand>(&control),
       ".... ...s ..s./.... ...s ..s./.... .... ...."},
  };
  for (Case& c : cases) {
    Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 1), Cell(1, 2));
    c.command->Execute();
    EXPECT_EQ(Grid(), c.grid) << c.name;
    EXPECT_EQ(control.Model().History()->Count(), 1) << c.name;
    control.Model().Undo();
    control.Model().History()->Clear();
    // The same block selected upwards and from the right gives the same borders.
    Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 2), Cell(0, 1));
    c.command->Execute();
    EXPECT_EQ(Grid(), c.grid) << c.name << " upwards";
    control.Model().Undo();
    control.Model().History()->Clear();
  }
}

TEST_F(CellBordersFixture, InsideHorizontalOnOneRowChangesNothingAndIsNeverChecked) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 0), Cell(1, 2));
  ToggleTableCellsInsideHorizontalBorderCommand inside(&control);
  EXPECT_FALSE(StateOf(inside).Checked());
  inside.Execute();
  EXPECT_EQ(Grid(), ".... .... ..../.... .... ..../.... .... ....");
  EXPECT_FALSE(StateOf(inside).Checked());
}

TEST_F(CellBordersFixture, OutsideOnARaggedBlockBordersEveryRowWhole) {
  // Two gestures: cells 0-1 of row 0, then cells 1-2 of row 1. The block is no rectangle,
  // so every cell gets its top and bottom and each row its outer sides; each gesture takes
  // the lines above and below it.
  const auto end = [&](TableCell* cell) {
    const SimpleParagraph& last = *story->Paragraphs().GetItem(cell->EndParagraphIndex());
    return last.LogPosition() + last.Length();
  };
  const auto start = [&](TableCell* cell) {
    return story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  };
  Sel().ClearMultiSelection();
  Sel().SetInterval(start(Cell(0, 0)), end(Cell(0, 1)));
  Sel().BeginMultiSelection(story);
  Sel().SetInterval(start(Cell(1, 1)), end(Cell(1, 2)));
  ASSERT_EQ(Sel().ItemCount(), 2);
  auto* cells = new SelectedCellsCollection();
  cells->AddSelectedCells(table->Rows().Items(0), 0, 1);
  cells->AddSelectedCells(table->Rows().Items(1), 1, 2);
  Sel().SetSelectedCells(cells);
  ToggleTableCellsOutsideBorderCommand(&control).Execute();
  EXPECT_EQ(Grid(), "sss. ss.s .ss./s..s sss. ss.s/.... s... s...");
}

TEST_F(CellBordersFixture, NoBorderTakesEverySideOffWithTheTablesOuterBorders) {
  TableBorders& own = table->GetTableProperties().Borders();
  own.TopBorder().SetStyle(BorderLineStyle::Single);
  own.LeftBorder().SetStyle(BorderLineStyle::Single);
  control.Model().History()->Clear();
  ResetTableCellsBordersCommand none(&control);
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 0));
  EXPECT_TRUE(StateOf(none).Checked());
  none.Execute();
  EXPECT_EQ(Grid(), "nnnn ..n. ..../n... .... ..../.... .... ....");
  EXPECT_EQ(own.TopBorder().Style(), BorderLineStyle::Single);
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(2, 2));
  none.Execute();
  EXPECT_EQ(Grid(), "nnnn nnnn nnnn/nnnn nnnn nnnn/nnnn nnnn nnnn");
  EXPECT_EQ(own.TopBorder().Style(), BorderLineStyle::None);
  EXPECT_EQ(own.LeftBorder().Style(), BorderLineStyle::None);
  EXPECT_EQ(own.RightBorder().Style(), BorderLineStyle::None);
}

TEST_F(CellBordersFixture, TheTablesInsideBordersFollowTheCells) {
  auto* style = new TableStyle(&control.Model(), u"Grid For Test");
  InsideHorizontalBorder& horizontal =
      style->GetTableProperties().Borders().InsideHorizontalBorder();
  horizontal.SetStyle(BorderLineStyle::Double);
  horizontal.SetWidth(30);
  style->GetTableProperties().Borders().InsideVerticalBorder().SetStyle(BorderLineStyle::Thick);
  table->SetStyleIndex(control.Model().TableStyles().Add(style));
  control.Model().History()->Clear();
  const TableBorders& own = table->GetTableProperties().Borders();
  // Cells without borders of their own count as bordered: the style's lines come in.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 0));
  ToggleTableCellsTopBorderCommand(&control).Execute();
  EXPECT_EQ(own.InsideHorizontalBorder().Style(), BorderLineStyle::Double);
  EXPECT_EQ(own.InsideHorizontalBorder().Width(), 30);
  EXPECT_EQ(own.InsideVerticalBorder().Style(), BorderLineStyle::Thick);
  // Every side off: no inside line is left.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(2, 2));
  ResetTableCellsBordersCommand(&control).Execute();
  EXPECT_EQ(own.InsideHorizontalBorder().Style(), BorderLineStyle::None);
  EXPECT_EQ(own.InsideVerticalBorder().Style(), BorderLineStyle::None);
  // One top border below the first row brings the horizontal line back, not the vertical.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(2, 1), Cell(2, 1));
  ToggleTableCellsTopBorderCommand(&control).Execute();
  EXPECT_EQ(own.InsideHorizontalBorder().Style(), BorderLineStyle::Double);
  EXPECT_EQ(own.InsideVerticalBorder().Style(), BorderLineStyle::None);
  // The sync is part of the command's one undo step.
  control.Model().Undo();
  EXPECT_EQ(own.InsideHorizontalBorder().Style(), BorderLineStyle::None);
}

TEST_F(CellBordersFixture, TheTablesOwnInsideLinesStayWhereTheStyleGivesNone) {
  // The style gives a vertical inside line only; the table has its own horizontal one.
  auto* style = new TableStyle(&control.Model(), u"Columns For Test");
  style->GetTableProperties().Borders().InsideVerticalBorder().SetStyle(BorderLineStyle::Thick);
  table->SetStyleIndex(control.Model().TableStyles().Add(style));
  TableBorders& own = table->GetTableProperties().Borders();
  own.InsideHorizontalBorder().SetStyle(BorderLineStyle::Dotted);
  own.InsideHorizontalBorder().SetWidth(15);
  control.Model().History()->Clear();
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(2, 2));
  // The vertical line still follows the cells from the style; the horizontal one is kept.
  struct Step {
    std::unique_ptr<RichTextCommand> command;
    BorderLineStyle vertical;
  };
  Step steps[] = {
      {std::make_unique<ToggleTableCellsMiddleCenterAlignmentCommand>(&control),
       BorderLineStyle::Thick},
      {std::make_unique<ToggleTableCellsAllBordersCommand>(&control), BorderLineStyle::Thick},
      {std::make_unique<ResetTableCellsBordersCommand>(&control), BorderLineStyle::None},
  };
  for (Step& step : steps) {
    step.command->Execute();
    EXPECT_EQ(own.InsideHorizontalBorder().Style(), BorderLineStyle::Dotted);
    EXPECT_EQ(own.InsideHorizontalBorder().Width(), 15);
    EXPECT_EQ(own.InsideVerticalBorder().Style(), step.vertical);
  }
}

TEST_F(CellBordersFixture, TheCurrentBorderComesFromThePickersUnlessOneIsGiven) {
  BorderInfoRepository& repository = control.Model().TableBorderInfoRepository();
  EXPECT_EQ(repository.CurrentItem().Style(), BorderLineStyle::Single);
  repository.SetCurrentItemIndex(repository.GetItemIndexByLineStyle(BorderLineStyle::Double));
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 1), Cell(1, 1));
  ToggleTableCellsLeftBorderCommand left(&control);
  left.Execute();
  EXPECT_EQ(Cell(1, 1)->Properties().Borders().LeftBorder().Style(), BorderLineStyle::Double);
  EXPECT_TRUE(StateOf(left).Checked());
  // A given border: the cell's double line is not it, so it goes on.
  const BorderInfo thick(BorderLineStyle::Thick, 0xFF0000FF, 40);
  left.SetNewBorder(&thick);
  EXPECT_FALSE(StateOf(left).Checked());
  left.Execute();
  EXPECT_TRUE(Cell(1, 1)->Properties().Borders().LeftBorder().Info().IsEqual(&thick));
  // Outside the table: off.
  Sel().ClearMultiSelection();
  Sel().SetInterval(0, 0);
  Sel().SetStartCell(0);
  EXPECT_FALSE(StateOf(left).Enabled());
}

}  // namespace
}  // namespace qv::wp
