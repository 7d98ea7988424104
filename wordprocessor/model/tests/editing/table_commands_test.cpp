// The table structure commands on tables drawn as ASCII grids: rows above and below with
// their vertical merges, columns left and right (rows without a cell there, spans, percent
// widths scaled back to 100 %), row ends aligned without a negative grid-after, the empty
// structure commands; every edit one undo step.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/editing/table_commands.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using Drawing = std::vector<std::string>;

class TableCommandsFixture : public ::testing::Test {
 protected:
  TableCommandsFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}

  // A drawn table whose cells the story's cell map knows, as a loaded table's are.
  std::unique_ptr<test::AsciiTable> Make(const Drawing& rows) {
    auto table = std::make_unique<test::AsciiTable>(story, rows);
    table->RegisterCells();
    return table;
  }

  // Each paragraph's text, and for each row its cells' paragraph ranges.
  std::string Paragraphs() const {
    std::string result;
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      const SimpleParagraph* paragraph = story->Paragraphs().GetItem(i);
      if (i > 0) result += '|';
      result += core::U8(story->GetPlainText(
          DocumentModelPosition::FromParagraphStart(story, i),
          DocumentModelPosition::FromLogPosition(story, paragraph->EndLogPosition())));
    }
    return result;
  }
  static std::string Ranges(const Table& table) {
    std::string result;
    for (int32_t r = 0; r < table.Rows().Count(); ++r) {
      if (r > 0) result += '|';
      const TableRow* row = table.Rows().Items(r);
      for (int32_t c = 0; c < row->Cells().Count(); ++c) {
        const TableCell* cell = row->Cells().Items(c);
        if (c > 0) result += ' ';
        result += std::to_string(cell->StartParagraphIndex()) + "-" +
                  std::to_string(cell->EndParagraphIndex());
      }
    }
    return result;
  }
  // The cell the story's map finds for each paragraph: its row and index, '-' outside.
  std::string CellMap() const {
    std::string result;
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      const TableCell* cell = story->GetTableCellsManager().GetCell(i);
      if (i > 0) result += ' ';
      result +=
          cell ? std::to_string(cell->RowIndex()) + "." + std::to_string(cell->IndexInRow()) : "-";
    }
    return result;
  }

  // A table in the drawing notation, each cell drawn with its first paragraph's first
  // letter ('?' when empty), upper case when merged.
  std::string Letter(const TableCell& cell) const {
    const std::string text = core::U8(story->GetPlainText(
        DocumentModelPosition::FromParagraphStart(story, cell.StartParagraphIndex()),
        DocumentModelPosition::FromLogPosition(
            story, story->Paragraphs().GetItem(cell.StartParagraphIndex())->EndLogPosition())));
    return text.empty() ? "?" : text.substr(0, 1);
  }
  Drawing DrawTable(const Table& table) const {
    Drawing result;
    for (int32_t r = 0; r < table.Rows().Count(); ++r) {
      const TableRow* row = table.Rows().Items(r);
      std::string line(static_cast<size_t>(row->GridBefore()), '.');
      for (int32_t c = 0; c < row->Cells().Count(); ++c) {
        const TableCell* cell = row->Cells().Items(c);
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(Letter(*cell)[0])));
        if (cell->VerticalMerging() != MergingState::None)
          letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        line.append(static_cast<size_t>(cell->ColumnSpan()), letter);
      }
      line.append(static_cast<size_t>(row->GridAfter()), '.');
      result.push_back(line);
    }
    return result;
  }
  static TableGrid GridOf(const std::vector<int32_t>& widths) {
    TableGridIntervalList intervals;
    for (const int32_t width : widths)
      intervals.push_back(TableGridInterval::Create(width, 1, TableGridIntervalType::ModelUnit));
    return TableGrid(intervals);
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(TableCommandsFixture, ARowInsertedBelowOrAboveHandsOnVerticalMerges) {
  struct Case {
    const char* name;
    Drawing drawing;
    int32_t row;
    bool below;
    Drawing expected;
    std::string mergeStates;  // of grid column 0
  } cases[] = {
      {"below a restart", {"Ab", "Ac"}, 0, true, {"Ab", "??", "Ac"}, "RCC"},
      {"below a merge's last cell", {"Ab", "Ac"}, 1, true, {"Ab", "Ac", "??"}, "RC-"},
      {"inside a merge", {"Ab", "Ac", "Ad"}, 1, true, {"Ab", "Ac", "??", "Ad"}, "RCCC"},
      {"above a restart", {"Ab", "Ac"}, 0, false, {"??", "Ab", "Ac"}, "-RC"},
      {"above a continuation", {"Ab", "Ac"}, 1, false, {"Ab", "??", "Ac"}, "RCC"},
      {"below unmerged cells", {"ab.", "cde"}, 0, true, {"ab.", "??.", "cde"}, "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    auto table = Make(c.drawing);
    const Drawing before = table->Draw();
    const std::string paragraphs = Paragraphs();
    TableRow* pattern = table->Get()->Rows().Items(c.row);
    if (c.below)
      story->InsertTableRowBelow(pattern);
    else
      story->InsertTableRowAbove(pattern);
    EXPECT_EQ(table->Draw(), c.expected);
    EXPECT_EQ(table->MergeStates(0), c.mergeStates);
    model->Undo();
    EXPECT_EQ(table->Draw(), before);
    EXPECT_EQ(Paragraphs(), paragraphs);
  }
}

TEST_F(TableCommandsFixture, ANewRowIsFormattedAsThePatternRow) {
  auto table = Make({"Ab", "Ac"});
  // The head of the merge has a background; the continuing cell below has none of its own.
  table->Cell(0, 0)->SetBackgroundColor(0x00FF00);
  table->Cell(1, 1)->SetBackgroundColor(0x0000FF);
  SimpleParagraph* pattern = story->Paragraphs().GetItem(table->Cell(1, 1)->StartParagraphIndex());
  pattern->SetAlignment(RichTextParagraphAlignment::Center);
  model->ResetMerging();
  story->Runs().GetItem(pattern->FirstRunIndex())->SetFontBold(true);
  story->InsertTableRowBelow(table->Get()->Rows().Items(1));
  const TableRow* row = table->Get()->Rows().Items(2);
  // Below a continuing cell the new cell takes the head's properties.
  EXPECT_EQ(row->Cells().Items(0)->BackgroundColor(), 0x00FF00u);
  EXPECT_EQ(row->Cells().Items(1)->BackgroundColor(), 0x0000FFu);
  const SimpleParagraph* paragraph =
      story->Paragraphs().GetItem(row->Cells().Items(1)->StartParagraphIndex());
  EXPECT_EQ(paragraph->Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_TRUE(story->Runs().GetItem(paragraph->FirstRunIndex())->FontBold());
  EXPECT_EQ(table->MergeStates(0), "RC-");
}

TEST_F(TableCommandsFixture, ARowBelowTheLastRowFollowsTheWholeTable) {
  auto table = Make({"ab"});
  // The last cell holds three paragraphs: b, x, y.
  const int32_t end = story->Paragraphs().GetItem(1)->EndLogPosition();
  story->InsertParagraph(end);
  story->InsertText(end + 1, u"x");
  story->InsertParagraph(end + 2);
  story->InsertText(end + 3, u"y");
  ASSERT_EQ(Ranges(*table->Get()), "0-0 1-3");
  story->InsertTableRowBelow(table->Get()->FirstRow());
  EXPECT_EQ(Ranges(*table->Get()), "0-0 1-3|4-4 5-5");
  EXPECT_EQ(Paragraphs(), "a|b|x|y|||");
  EXPECT_EQ(CellMap(), "0.0 0.1 0.1 0.1 1.0 1.1 -");
}

TEST_F(TableCommandsFixture, ARowAboveTheFirstRowOfANestedTableStaysInItsParentCell) {
  auto outer = Make({"ab"});
  // A table of one row in the outer first cell, before its own paragraph.
  story->InsertParagraph(0);
  TableCell* parent = outer->Cell(0, 0);
  ASSERT_EQ(Ranges(*outer->Get()), "0-1 2-2");
  Table* inner = story->CreateTableCore(parent);
  TableRow* row = story->CreateTableRowCore(inner, 0);
  story->CreateTableCellCore(row, 0, 0, 0);
  ASSERT_EQ(inner->NestedLevel(), 1);
  story->InsertTableRowAbove(row);
  EXPECT_EQ(Ranges(*inner), "0-0|1-1");
  EXPECT_EQ(Ranges(*outer->Get()), "0-2 3-3");
  EXPECT_EQ(story->GetTableCellsManager().GetCell(0)->GetTable(), inner);
  EXPECT_EQ(story->GetTableCellsManager().GetCell(2), parent);
}

TEST_F(TableCommandsFixture, AColumnGoesLeftOrRightOfThePatternCellInEveryRow) {
  struct Case {
    const char* name;
    Drawing drawing;
    int32_t row, cell;
    bool right;
    Drawing expected;
  } cases[] = {
      {"left", {"ab", "cd"}, 0, 1, false, {"a?b", "c?d"}},
      {"right", {"ab", "cd"}, 0, 0, true, {"a?b", "c?d"}},
      {"right of a spanning cell", {"aab", "cde"}, 0, 0, true, {"aa?b", "cd?e"}},
      // The second row has no cell at column 2: on the left the new cell goes before its
      // last cell, on the right before its first.
      {"left, a row without the column", {"abc", "d.."}, 0, 2, false, {"ab?c", "?d.."}},
      {"right, a row without the column", {"abc", "d.."}, 0, 2, true, {"abc?", "?d.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    auto table = Make(c.drawing);
    const Drawing before = table->Draw();
    const std::string paragraphs = Paragraphs();
    TableCell* pattern = table->Cell(c.row, c.cell);
    if (c.right)
      story->InsertColumnToTheRight(pattern);
    else
      story->InsertColumnToTheLeft(pattern);
    EXPECT_EQ(table->Draw(), c.expected);
    model->Undo();
    EXPECT_EQ(table->Draw(), before);
    EXPECT_EQ(Paragraphs(), paragraphs);
  }
}

TEST_F(TableCommandsFixture, NewColumnCellsTakeThePatternWidthAndPercentRowsAreScaledBack) {
  auto table = Make({"ab", "cd"});
  const auto prefer = [&](int32_t row, int32_t cell, WidthUnitType type, int32_t value) {
    WidthUnit& width = table->Cell(row, cell)->Properties().PreferredWidth();
    width.SetType(type);
    width.SetValue(value);
  };
  prefer(0, 0, WidthUnitType::FiftiethsOfPercent, 2000);
  prefer(0, 1, WidthUnitType::FiftiethsOfPercent, 2000);
  prefer(1, 0, WidthUnitType::FiftiethsOfPercent, 2000);
  prefer(1, 1, WidthUnitType::ModelUnits, 1440);
  story->InsertColumnToTheRight(table->Cell(0, 0));
  const auto width = [&](int32_t row, int32_t cell) {
    const WidthUnit& value = table->Cell(row, cell)->GetPreferredWidth();
    return std::to_string(static_cast<int>(value.Type())) + ":" + std::to_string(value.Value());
  };
  // 6000 in the first row: each 2000 becomes 2000 * 5000 div 6000; the second row mixes
  // percent and model units and stays.
  EXPECT_EQ(width(0, 0), "2:1666");
  EXPECT_EQ(width(0, 1), "2:1666");
  EXPECT_EQ(width(0, 2), "2:1666");
  EXPECT_EQ(width(1, 1), "2:2000");
  EXPECT_EQ(width(1, 2), "3:1440");
  EXPECT_EQ(table->Cell(1, 1)->ColumnSpan(), 1);
}

TEST_F(TableCommandsFixture, AligningRowEndsNeverWritesANegativeGridAfter) {
  struct Case {
    Drawing drawing;
    Drawing expected;
  } cases[] = {
      {{"ab..", "abc"}, {"ab.", "abc"}},
      // The shortest end is before the second row's last cell: it gets 0, and the first row
      // grows to meet it.
      {{"ab", "abc"}, {"ab.", "abc"}},
  };
  for (const Case& c : cases) {
    auto table = Make(c.drawing);
    AlignTableRowEnds(*table->Get());
    EXPECT_EQ(table->Draw(), c.expected);
    for (int32_t r = 0; r < table->Get()->Rows().Count(); ++r)
      EXPECT_GE(table->Get()->Rows().Items(r)->GridAfter(), 0);
  }
}

TEST_F(TableCommandsFixture, DeletingColumnsTakesTheColumnsSelectedInEveryRow) {
  struct Case {
    const char* name;
    Drawing drawing;
    // Per selected row: row, first and last cell index.
    std::vector<std::vector<int32_t>> selection;
    Drawing expected;
  } cases[] = {
      {"one column", {"abc", "def"}, {{0, 1, 1}, {1, 1, 1}}, {"ac", "df"}},
      // The rows' extents differ: only column 1 is selected in both.
      {"different extents", {"abc", "def"}, {{0, 1, 2}, {1, 1, 1}}, {"ac", "df"}},
      {"backwards", {"abc", "def"}, {{1, 2, 1}, {0, 2, 1}}, {"a", "d"}},
      // The second row's only cell goes with its row.
      {"a whole row", {"ab", "c.", "de"}, {{0, 0, 0}, {1, 0, 0}}, {"b", "e"}},
      // From the first cell to the last, yet not the whole table.
      {"a ragged last row", {"ab", "c."}, {{0, 0, 0}, {1, 0, 0}}, {"b"}},
      // The merge loses its other columns; the rows left with continuations fold away and
      // the head left alone is no merge.
      {"merges folded", {"Ab", "Ac", "Ad"}, {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}}, {"a"}},
      {"merges kept", {"aBc", "dBe"}, {{0, 0, 0}, {1, 0, 0}}, {"Bc", "Be"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    auto table = Make(c.drawing);
    const Drawing before = table->Draw();
    const std::string paragraphs = Paragraphs();
    SelectedCellsCollection selection;
    for (const std::vector<int32_t>& item : c.selection)
      selection.AddSelectedCells(table->Get()->Rows().Items(item[0]), item[1], item[2]);
    story->DeleteTableColumns(selection, nullptr);
    EXPECT_EQ(DrawTable(*table->Get()), c.expected);
    model->Undo();
    EXPECT_EQ(table->Draw(), before);
    EXPECT_EQ(Paragraphs(), paragraphs);
  }
}

TEST_F(TableCommandsFixture, DeletingEveryColumnDeletesTheTable) {
  auto table = Make({"ab", "cd"});
  SelectedCellsCollection selection;
  selection.AddSelectedCells(table->Get()->Rows().Items(0), 0, 1);
  selection.AddSelectedCells(table->Get()->Rows().Items(1), 0, 1);
  story->DeleteTableColumns(selection, nullptr);
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(Paragraphs(), "");
  model->Undo();
  EXPECT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(Paragraphs(), "a|b|c|d|");
}

TEST_F(TableCommandsFixture, SplittingAtTheFirstRowPutsAParagraphBeforeTheTable) {
  auto table = Make({"ab", "cd"});
  story->SplitTable(table->Get()->Index(), 0);
  EXPECT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(table->Draw(), (Drawing{"ab", "cd"}));
  EXPECT_EQ(Ranges(*table->Get()), "1-1 2-2|3-3 4-4");
  EXPECT_EQ(Paragraphs(), "|a|b|c|d|");
  EXPECT_EQ(CellMap(), "- 0.0 0.1 1.0 1.1 -");
  model->Undo();
  EXPECT_EQ(Ranges(*table->Get()), "0-0 1-1|2-2 3-3");
  EXPECT_EQ(Paragraphs(), "a|b|c|d|");
}

TEST_F(TableCommandsFixture, SplittingAtARowMakesTheRestATableAfterAPlainParagraph) {
  auto table = Make({"Ab.", "Ac.", "Ade"});
  story->SplitTable(table->Get()->Index(), 1);
  ASSERT_EQ(story->Tables().Count(), 2);
  Table* second = story->Tables().Items(1);
  // The merge is cut: the top part loses its head's restart, the bottom part restarts.
  EXPECT_EQ(DrawTable(*table->Get()), (Drawing{"ab"}));
  EXPECT_EQ(DrawTable(*second), (Drawing{"Ac.", "Ade"}));
  EXPECT_EQ(Paragraphs(), "A|b||A|c|A|d|e|");
  EXPECT_EQ(CellMap(), "0.0 0.1 - 0.0 0.1 1.0 1.1 1.2 -");
  model->Undo();
  EXPECT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(table->Draw(), (Drawing{"Ab.", "Ac.", "Ade"}));
  EXPECT_EQ(CellMap(), "0.0 0.1 1.0 1.1 2.0 2.1 2.2 -");
  model->Redo();
  ASSERT_EQ(story->Tables().Count(), 2);
  EXPECT_EQ(DrawTable(*story->Tables().Items(1)), (Drawing{"Ac.", "Ade"}));
  EXPECT_EQ(CellMap(), "0.0 0.1 - 0.0 0.1 1.0 1.1 1.2 -");
}

TEST_F(TableCommandsFixture, ARowIndexOutsideTheTableRefusesTheSplit) {
  auto table = Make({"ab", "cd"});
  const int32_t steps = model->History()->Count();
  for (const int32_t rowIndex : {-1, 2, 5}) {
    SCOPED_TRACE(rowIndex);
    EXPECT_THROW(story->SplitTable(table->Get()->Index(), rowIndex), RichTextException);
    EXPECT_EQ(story->Tables().Count(), 1);
    EXPECT_EQ(table->Draw(), (Drawing{"ab", "cd"}));
    EXPECT_EQ(Paragraphs(), "a|b|c|d|");
    EXPECT_EQ(CellMap(), "0.0 0.1 1.0 1.1 -");
    EXPECT_EQ(model->History()->Count(), steps);
  }
}

TEST_F(TableCommandsFixture, MergedGridsShareBoundariesCloserThanFiveUnits) {
  struct Case {
    const char* name;
    std::vector<int32_t> bottomGrid;
    Drawing expected;
  } cases[] = {
      {"2 apart", {102, 100}, {"ab", "cd"}},
      {"5 apart", {105, 100}, {"abb.", "ccdd"}},
      // Snapping 2 to 0 would leave c no width: it stays a boundary of its own.
      {"a narrow cell", {2, 100}, {"aab", "cd."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows of the two tables already in the first: one block of one row each.
    auto table = Make({"ab", "cd"});
    const TableGrid top = GridOf({100, 100});
    const TableGrid bottom = GridOf(c.bottomGrid);
    TableGridMerger({table->Get(), nullptr}).MergeGrids({&top, &bottom}, {1, 1});
    EXPECT_EQ(table->Draw(), c.expected);
  }
  auto table = Make({"abc"});
  const TableGrid narrow = GridOf({100, 100});
  EXPECT_THROW(TableGridMerger({table->Get()}).MergeGrids({&narrow}, {1}), InternalException);
}

TEST_F(TableCommandsFixture, TablesBroughtTogetherByADeletionAreJoined) {
  auto top = Make({"ab"});
  auto bottom = Make({"c"});
  ASSERT_EQ(Paragraphs(), "a|b||c|");
  story->DeleteContent(story->Paragraphs().GetItem(2)->LogPosition(), 1, false);
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(DrawTable(*story->Tables().Items(0)), (Drawing{"ab", "c."}));
  EXPECT_EQ(CellMap(), "0.0 0.1 1.0 -");
  model->Undo();
  EXPECT_EQ(story->Tables().Count(), 2);
  EXPECT_EQ(top->Draw(), (Drawing{"ab"}));
  EXPECT_EQ(bottom->Draw(), (Drawing{"c"}));
  EXPECT_EQ(Paragraphs(), "a|b||c|");
  model->Redo();
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(DrawTable(*story->Tables().Items(0)), (Drawing{"ab", "c."}));
  story->JoinTables(top->Get(), top->Get());
  EXPECT_EQ(story->Tables().Count(), 1);
}

TEST_F(TableCommandsFixture, EmptyStructureIsOneUndoStepEach) {
  auto table = Make({"ab"});
  const int32_t tables = story->Tables().Count();
  TableRow* row = story->CreateTableRowCore(table->Get(), 1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(table->Get()->Rows().Items(1), row);
  TableCell* cell = story->CreateTableCellCore(row, 0, 2, 2);
  EXPECT_EQ(row->FirstCell(), cell);
  Table* empty = story->CreateTableCore(nullptr);
  EXPECT_EQ(story->Tables().Count(), tables + 1);
  EXPECT_EQ(empty->Rows().Count(), 0);
  model->Undo();
  EXPECT_EQ(story->Tables().Count(), tables);
  model->Undo();
  EXPECT_EQ(row->Cells().Count(), 0);
  model->Undo();
  EXPECT_EQ(table->Get()->Rows().Count(), 1);
}

}  // namespace
}  // namespace qv::wp
