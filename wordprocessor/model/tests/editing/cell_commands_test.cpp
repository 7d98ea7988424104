// The cell commands on tables drawn as ASCII grids: cells inserted left and right (beside a
// whole vertical merge, breaking the merges an insertion cuts), deleted with their content
// (a row's only cell taking the row), split into columns (the remainder of the width to the
// first parts) and into rows (merges cut evenly, counts that do not divide refused). Every
// edit is one undo step, and redo gives the edited table again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/editing/cell_commands.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using Drawing = std::vector<std::string>;

// Each test edits one drawn table in a document of its own. A test that needs another table
// assigns a new model, takes story from it again and calls MakeTable before any other helper,
// because until then ascii and drawn still refer to the document just destroyed.
class CellCommandsFixture : public ::testing::Test {
 protected:
  CellCommandsFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}

  // The drawn table with its cells in the story's cell map; every grid column is 1000
  // model units wide.
  test::AsciiTable& MakeTable(const Drawing& rows) {
    ascii = std::make_unique<test::AsciiTable>(story, rows);
    ascii->RegisterCells();
    // The set holds addresses, and a cell of the new table may be allocated where an earlier one
    // stood; without the clearing a stale entry could make an inserted cell count as drawn.
    drawn.clear();
    ascii->Get()->ForEachCell([&](TableCell& cell) {
      drawn.insert(&cell);
      WidthUnit& width = cell.Properties().PreferredWidth();
      width.SetType(WidthUnitType::ModelUnits);
      width.SetValue(1000 * cell.ColumnSpan());
    });
    return *ascii;
  }
  Table* GetTable() const { return ascii->Get(); }
  TableCell* Cell(int32_t row, int32_t index) const { return ascii->Cell(row, index); }

  String ParagraphText(int32_t index) const {
    const SimpleParagraph* paragraph = story->Paragraphs().GetItem(index);
    String text;
    // The run at LastRunIndex is the paragraph's mark and is left out, so an empty paragraph gives
    // an empty text.
    for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
      text += story->GetRunText(r);
    return text;
  }
  // Per row, the cells' paragraphs: "|" between paragraphs, " " between cells.
  std::vector<std::string> Contents() const {
    // Separators are written around empty cells too: a, an empty cell and b read "a  b" with two
    // spaces, so the row's cell count can still be read from the line.
    std::vector<std::string> result;
    for (int32_t r = 0; r < GetTable()->Rows().Count(); ++r) {
      const TableRow* row = GetTable()->Rows().Items(r);
      std::string line;
      for (int32_t c = 0; c < row->Cells().Count(); ++c) {
        const TableCell* cell = row->Cells().Items(c);
        if (c > 0) line += ' ';
        for (int32_t p = cell->StartParagraphIndex(); p <= cell->EndParagraphIndex(); ++p) {
          if (p > cell->StartParagraphIndex()) line += '|';
          line += core::Utf16ToUtf8(ParagraphText(p));
        }
      }
      result.push_back(line);
    }
    return result;
  }
  // The drawing, the contents and the whole story's paragraphs with their cells' places.
  std::string State() const {
    // The last line pairs texts with row and index, as in "a@0:0 b@0:1 ", and a paragraph outside
    // any cell ends in "@-"; this catches a cell map that no longer agrees with the table.
    std::string state;
    for (const std::string& line : ascii->Draw()) state += line + "\n";
    for (const std::string& line : Contents()) state += line + "\n";
    const TableCellsManager& cells = story->GetTableCellsManager();
    for (int32_t p = 0; p < story->Paragraphs().Count(); ++p) {
      const TableCell* cell = cells.GetCell(p);
      state += core::Utf16ToUtf8(ParagraphText(p)) + "@" +
               (cell ? std::to_string(cell->RowIndex()) + ":" + std::to_string(cell->IndexInRow())
                     : std::string("-")) +
               " ";
    }
    return state;
  }
  // The edit is one undo step: undo restores the state before it, redo the state after it.
  void ExpectOneUndoStep(const std::function<void()>& edit) {
    // One Undo has to bring back the whole earlier state, so an edit recorded as two steps fails
    // here with its first half still in place. New cells must be named inside the edit, since the
    // state after it is drawn before control returns to the test.
    const std::string before = State();
    edit();
    const std::string after = State();
    model->Undo();
    EXPECT_EQ(State(), before);
    model->Redo();
    EXPECT_EQ(State(), after);
  }
  std::vector<int32_t> PreferredWidths(int32_t row) const {
    std::vector<int32_t> result;
    GetTable()->Rows().Items(row)->Cells().ForEach(
        [&](const TableCell& cell) { result.push_back(cell.GetPreferredWidth().Value()); });
    return result;
  }
  // The cell's paragraphs become the given texts ("|" between paragraphs).
  void Fill(TableCell* cell, const std::string& texts) {
    // The range ends at the last paragraph's mark, which stays, so the cell keeps one paragraph to
    // fill. For an empty cell both ends are equal and nothing is deleted.
    const int32_t start = story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
    const int32_t end = story->Paragraphs().GetItem(cell->EndParagraphIndex())->EndLogPosition();
    if (end > start) story->DeleteContent(start, end - start, false);
    int32_t position = start;
    // With "x|y" i is 0 and then 2: x goes in, then a mark and y. The bound includes texts.size(),
    // so an empty string still makes one pass and a trailing bar gives a last empty paragraph.
    for (size_t i = 0, next = 0; i <= texts.size(); i = next + 1) {
      next = texts.find('|', i);
      if (next == std::string::npos) next = texts.size();
      if (i > 0) story->InsertParagraph(position++);
      const String text = core::U16(texts.substr(i, next - i));
      // InsertText throws on an empty text, so an empty part leaves just its paragraph.
      if (!text.empty()) story->InsertText(position, text);
      position += static_cast<int32_t>(text.size());
    }
  }

  // The cells added to the row since it was drawn get the letter.
  void NameNewCells(int32_t row, char letter) {
    GetTable()->Rows().Items(row)->Cells().ForEach([&](const TableCell& cell) {
      if (!drawn.count(&cell)) ascii->Name(&cell, letter);
    });
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<test::AsciiTable> ascii;
  std::set<const TableCell*> drawn;
};

TEST_F(CellCommandsFixture, InsertedCellsTakeThePatternsWidthAndTheOtherRowsKeepTheirs) {
  struct Case {
    const char* name;
    bool left;
    int32_t row;
    int32_t cell;
    // A dot marks a grid column the row does not reach: the row without the new cell ends one
    // column early.
    Drawing drawing;
    std::vector<std::string> contents;
  } cases[] = {
      {"left of b", true, 0, 1, {"anb", "cd."}, {"a  b", "c d"}},
      {"right of b", false, 0, 1, {"abn", "cd."}, {"a b ", "c d"}},
      {"left of c", true, 1, 0, {"ab.", "ncd"}, {"a b", " c d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    MakeTable({"ab", "cd"});
    ExpectOneUndoStep([&] {
      if (c.left)
        story->InsertTableCellToTheLeft(Cell(c.row, c.cell), false, nullptr);
      else
        story->InsertTableCellToTheRight(Cell(c.row, c.cell), false, nullptr);
      NameNewCells(c.row, 'n');
    });
    EXPECT_EQ(ascii->Draw(), c.drawing);
    EXPECT_EQ(Contents(), c.contents);
    EXPECT_EQ(PreferredWidths(c.row)[static_cast<size_t>(c.left ? c.cell : c.cell + 1)], 1000);
  }
}

TEST_F(CellCommandsFixture, AnInsertionBesideAMergeCoversItAndBreaksTheMergesItCuts) {
  // Beside a merged cell every cell of its merge gets a neighbour, merged in the same way.
  MakeTable({"Ab", "Ac"});
  ExpectOneUndoStep([&] {
    // The pattern is the continuing cell in row 1, yet row 0 gets a cell as well. New cells are
    // named n and appear as N because merged cells are drawn in capitals.
    story->InsertTableCellToTheLeft(Cell(1, 0), false, nullptr);
    NameNewCells(0, 'n');
    NameNewCells(1, 'n');
  });
  EXPECT_EQ(ascii->Draw(), (Drawing{"NAb", "NAc"}));
  // R marks the cell that starts a vertical merge and C one that continues it; the new column
  // copies the RC of the column beside it.
  EXPECT_EQ(ascii->MergeStates(0), "RC");
  EXPECT_EQ(ascii->MergeStates(1), "RC");

  // A cell inserted in one row before a two-row merge leaves that merge unmerged.
  model = DocumentModel::CreateNew();
  story = static_cast<PieceTable*>(model->MainPart());
  MakeTable({"aB", "cB"});
  ExpectOneUndoStep([&] {
    story->InsertTableCellToTheLeft(Cell(1, 0), false, nullptr);
    NameNewCells(1, 'n');
  });
  // The new cell pushes the lower B from column 1 to column 2, so it no longer lies below the cell
  // that starts the merge; both parts end as plain cells, drawn in lower case.
  EXPECT_EQ(ascii->Draw(), (Drawing{"ab.", "ncb"}));
}

TEST_F(CellCommandsFixture, DeletingACellTakesItsParagraphsAndKeepsTheOtherRows) {
  MakeTable({"abc", "def"});
  ExpectOneUndoStep([&] { story->DeleteTableCellWithContent(Cell(0, 1), nullptr); });
  EXPECT_EQ(ascii->Draw(), (Drawing{"ac.", "def"}));
  EXPECT_EQ(Contents(), (std::vector<std::string>{"a c", "d e f"}));

  // A restarting cell goes with the cells that continue its merge.
  model = DocumentModel::CreateNew();
  story = static_cast<PieceTable*>(model->MainPart());
  MakeTable({"Ab", "Ac"});
  ExpectOneUndoStep([&] { story->DeleteTableCellWithContent(Cell(0, 0), nullptr); });
  EXPECT_EQ(ascii->Draw(), (Drawing{"b", "c"}));
  EXPECT_EQ(Contents(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(CellCommandsFixture, ARowsOnlyCellTakesTheRowOrTheTableWithIt) {
  MakeTable({"a", "bc"});
  ExpectOneUndoStep([&] { story->DeleteTableCellWithContent(Cell(0, 0), nullptr); });
  EXPECT_EQ(ascii->Draw(), (Drawing{"bc"}));

  model = DocumentModel::CreateNew();
  story = static_cast<PieceTable*>(model->MainPart());
  MakeTable({"a"});
  // The table itself leaves the story here. State() draws through the table, so the outcome is
  // read from the story and its cell map instead.
  story->DeleteTableCellWithContent(Cell(0, 0), nullptr);
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(story->GetTableCellsManager().GetCell(0), nullptr);
}

TEST_F(CellCommandsFixture, AHorizontalSplitGivesTheRemainderToTheFirstParts) {
  MakeTable({"aa", "bc"});
  // 1001 over 3 parts is 333 with a remainder of 2, which widens the first two parts by one unit:
  // 334, 334 and 333 add up to 1001 again.
  Cell(0, 0)->Properties().PreferredWidth().SetValue(1001);
  ExpectOneUndoStep([&] {
    story->SplitTableCellsHorizontally(Cell(0, 0), 3, false, nullptr);
    NameNewCells(0, 'n');
  });
  EXPECT_EQ(PreferredWidths(0), (std::vector<int32_t>{334, 334, 333}));
  EXPECT_EQ(Contents()[0], "a  ");
  EXPECT_EQ(GetTable()->Rows().Items(0)->Cells().Count(), 3);
  // The row below keeps its two cells over the same width.
  EXPECT_EQ(GetTable()->Rows().Items(1)->Cells().Count(), 2);
}

// A covers two columns and two rows with a width of 2000, so two parts get 1000 each and their
// border falls on the one between d and e.
TEST_F(CellCommandsFixture, ASplitOfAMergedCellSplitsEveryRowOfTheMerge) {
  MakeTable({"AAb", "AAc", "def"});
  ExpectOneUndoStep([&] {
    story->SplitTableCellsHorizontally(Cell(0, 0), 2, false, nullptr);
    NameNewCells(0, 'n');
    NameNewCells(1, 'n');
  });
  EXPECT_EQ(ascii->Draw(), (Drawing{"ANb", "ANc", "def"}));
  EXPECT_EQ(PreferredWidths(1), (std::vector<int32_t>{1000, 1000, 1000}));
}

// The four rows of the merge are divided by the number of parts: 2 parts have 2 rows each (RCRC),
// 4 parts have one row each and no merge left (----), and 1 part leaves the merge whole (RCCC).
TEST_F(CellCommandsFixture, AVerticalSplitCutsMergesEvenly) {
  struct Case {
    int32_t parts;
    std::string states;
  } cases[] = {{2, "RCRC"}, {4, "----"}, {1, "RCCC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    MakeTable({"Ab", "Ac", "Ad", "Ae"});
    story->SplitTableCellsVertically(Cell(0, 0), c.parts, 1, false);
    EXPECT_EQ(ascii->MergeStates(0), c.states);
  }
}

// A spans four rows and B three. The argument after the number of parts is the number of columns
// split, which is how the last case reaches B: 4 / 2 works, 3 / 2 leaves 1.
TEST_F(CellCommandsFixture, SplitsRefuseCountsBelowOneAndMergesTheyCannotCutEvenly) {
  MakeTable({"AB", "AB", "AB", "Ac"});
  const std::string before = State();
  const std::function<void()> refused[] = {
      [&] { story->SplitTableCellsHorizontally(Cell(0, 0), 0, false, nullptr); },
      [&] { story->SplitTableCellsVertically(Cell(0, 0), 0, 1, false); },
      [&] { story->SplitTableCellsVertically(Cell(0, 0), -2, 1, false); },
      // 3 rows do not divide the merge of 4.
      [&] { story->SplitTableCellsVertically(Cell(0, 0), 3, 1, false); },
      // 2 divides the first merge (4 rows) but not the second (3 rows).
      [&] { story->SplitTableCellsVertically(Cell(0, 0), 2, 2, false); },
  };
  for (const auto& split : refused) {
    EXPECT_THROW(split(), RichTextException);
    EXPECT_EQ(State(), before);
  }
}

// The count is in grid columns, not cells. In "abbc" 3 is reached by a (1) and b (2), giving a
// width of 3000; 1 is reached by a alone, so nothing merges; 9 is not reached and the merge stops
// at the row's end with 4000.
TEST_F(CellCommandsFixture, AHorizontalMergeTakesCellsUntilTheirSpansReachTheCount) {
  struct Case {
    int32_t count;
    Drawing drawing;
    std::vector<std::string> contents;
    std::vector<int32_t> widths;
  } cases[] = {
      {3, {"aaac", "defg"}, {"a|b c", "d e f g"}, {3000, 1000}},
      {1, {"abbc", "defg"}, {"a b c", "d e f g"}, {1000, 2000, 1000}},
      {9, {"aaaa", "defg"}, {"a|b|c", "d e f g"}, {4000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    MakeTable({"abbc", "defg"});
    ExpectOneUndoStep([&] { story->MergeTableCellsHorizontally(Cell(0, 0), c.count); });
    EXPECT_EQ(ascii->Draw(), c.drawing);
    EXPECT_EQ(Contents(), c.contents);
    EXPECT_EQ(PreferredWidths(0), c.widths);
  }
}

// The paragraphs of both cells are put one after the other, and an empty cell drops its lone
// paragraph, whichever side it is on. With both empty, one empty paragraph remains as the merged
// content.
TEST_F(CellCommandsFixture, MergedContentLeavesNoEmptyParagraphBehind) {
  struct Case {
    std::string first;
    std::string second;
    std::string merged;
  } cases[] = {
      {"x|y", "z|w", "x|y|z|w"},
      {"", "z|w", "z|w"},
      {"x|y", "", "x|y"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + "+" + c.second);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    MakeTable({"ab", "cd"});
    Fill(Cell(0, 1), c.second);
    Fill(Cell(0, 0), c.first);
    ExpectOneUndoStep([&] { story->MergeTableCellsHorizontally(Cell(0, 0), 2); });
    EXPECT_EQ(Contents()[0], c.merged);
  }
}

TEST_F(CellCommandsFixture, AVerticalMergeGathersTheContentInRowOrderAndFoldsEmptiedRows) {
  MakeTable({"ab", "cd", "ef"});
  ExpectOneUndoStep([&] { story->MergeTableCellsVertically(Cell(0, 0), 3); });
  EXPECT_EQ(ascii->MergeStates(0), "RCC");
  EXPECT_EQ(Contents(), (std::vector<std::string>{"a|c|e b", " d", " f"}));
  // Past the table's last row: the internal error, nothing changed.
  const std::string merged = State();
  EXPECT_THROW(story->MergeTableCellsVertically(Cell(0, 1), 4), RichTextException);
  EXPECT_EQ(State(), merged);

  // A row left with continuing cells only goes into the row above.
  model = DocumentModel::CreateNew();
  story = static_cast<PieceTable*>(model->MainPart());
  MakeTable({"aB", "cB", "de"});
  ExpectOneUndoStep([&] { story->MergeTableCellsVertically(Cell(0, 0), 2); });
  // After a and c merge, row 1 would hold two continuing cells and nothing that starts there, so
  // three rows become two.
  EXPECT_EQ(GetTable()->Rows().Count(), 2);
  EXPECT_EQ(Contents(), (std::vector<std::string>{"a|c B", "d e"}));
}

// Content moves within the selected column: removing a turns a, c, e into c, e and an empty cell.
// In the last row nothing lies below, so f is merely emptied. The cells themselves stay, and the
// drawing with them.
TEST_F(CellCommandsFixture, ShiftingCellsUpMovesTheContentBelowUpAndEmptiesTheLastRowsCell) {
  struct Case {
    int32_t row;
    int32_t cell;
    std::vector<std::string> contents;
  } cases[] = {
      {0, 0, {"c b", "e d", " f"}},
      {2, 1, {"a b", "c d", "e "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    MakeTable({"ab", "cd", "ef"});
    SelectedCellsCollection selected;
    selected.AddSelectedCells(GetTable()->Rows().Items(c.row), c.cell, c.cell);
    ExpectOneUndoStep([&] { story->DeleteTableCellsWithShiftToTheUp(&selected); });
    EXPECT_EQ(ascii->Draw(), (Drawing{"ab", "cd", "ef"}));
    EXPECT_EQ(Contents(), c.contents);
  }
}

TEST_F(CellCommandsFixture, ShiftingCellsDownGrowsTheTableSoTheLastCellKeepsItsContent) {
  MakeTable({"ab", "cd"});
  ExpectOneUndoStep([&] { story->InsertTableCellWithShiftToTheDown(Cell(0, 0), false, nullptr); });
  // Column 0 held a and c and now holds an empty cell, a and c, which needs a third row; b and d
  // stay where they are and the new row's second cell is empty.
  EXPECT_EQ(Contents(), (std::vector<std::string>{" b", "a d", "c "}));

  // A shorter row below is padded with cells first.
  model = DocumentModel::CreateNew();
  story = static_cast<PieceTable*>(model->MainPart());
  MakeTable({"abc", "d.."});
  ExpectOneUndoStep([&] { story->InsertTableCellWithShiftToTheDown(Cell(0, 1), false, nullptr); });
  // b moves into row 1, which had one cell and gets a second to receive it. No content is pushed
  // out of the last row, so the table keeps its two rows.
  EXPECT_EQ(Contents(), (std::vector<std::string>{"a  c", "d b"}));
  EXPECT_EQ(PreferredWidths(1), (std::vector<int32_t>{1000, 1000}));
}

// Splitting b into three rows adds two below row 0, so def ends up as row 3. The neighbours a and
// c are merged over the three rows (RCC), while b's column has three separate cells.
TEST_F(CellCommandsFixture, AVerticalSplitOfAnUnmergedCellAddsRowsTheOtherCellsSpan) {
  MakeTable({"abc", "def"});
  GetTable()->Rows().Items(0)->Properties().Height().SetValue(600);
  ExpectOneUndoStep([&] { story->SplitTableCellsVertically(Cell(0, 1), 3, 1, false); });
  ASSERT_EQ(GetTable()->Rows().Count(), 4);
  EXPECT_EQ(ascii->MergeStates(0), "RCC-");
  EXPECT_EQ(ascii->MergeStates(1),
            "---"
            "-");
  EXPECT_EQ(ascii->MergeStates(2), "RCC-");
  EXPECT_EQ(Contents(), (std::vector<std::string>{"a b c", "  ", "  ", "d e f"}));
  // The height set above is shared out: 600 / 3 = 200.
  EXPECT_EQ(GetTable()->Rows().Items(0)->Height().Value(), 200);
}

}  // namespace
}  // namespace qv::wp
