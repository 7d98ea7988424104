// Thousands of random edits of a story with tables, nested ones among them (paragraphs split
// and merged inside and outside cells, text, new tables, rows and columns inserted and
// deleted): after each one, every paragraph's cell is the one a reference by paragraph index
// predicts (a split or a merge keeps the cell, new tables, rows and columns add their own
// cells, a deleted row takes its cells), its range holds the paragraph, and the lookups at
// every nesting level agree. Now and then the step is undone and redone: the cells are those
// before it, then those after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using test::FullModel;

// The cell of every paragraph, by index, as the manager finds it.
using CellSequence = std::vector<const TableCell*>;
CellSequence CellsOf(const PieceTable& story) {
  CellSequence cells;
  for (int32_t i = 0; i < story.Paragraphs().Count(); ++i)
    cells.push_back(story.GetTableCellsManager().GetCell(i));
  return cells;
}

void CheckCells(const PieceTable& story, const CellSequence& expected) {
  const TableCellsManager& manager = story.GetTableCellsManager();
  ASSERT_EQ(static_cast<size_t>(story.Paragraphs().Count()), expected.size());
  for (int32_t i = 0; i < story.Paragraphs().Count(); ++i) {
    const TableCell* cell = manager.GetCell(i);
    ASSERT_EQ(cell, expected[static_cast<size_t>(i)]) << "paragraph " << i;
    if (!cell) continue;
    ASSERT_LE(cell->StartParagraphIndex(), i);
    ASSERT_GE(cell->EndParagraphIndex(), i);
    // The cells holding it, outer first, are the nesting chain of its cell.
    std::vector<TableCell*> chain = manager.GetCellsByParagraphIndex(i, 0);
    ASSERT_FALSE(chain.empty());
    ASSERT_EQ(chain.back(), cell);
    for (size_t k = chain.size() - 1; k > 0; --k)
      ASSERT_EQ(chain[k]->GetTable()->ParentCell(), chain[k - 1]) << "paragraph " << i;
    ASSERT_EQ(manager.GetCellByNestingLevel(i, 0), chain.front());
  }
}

// After an edit that makes new cells, the paragraphs in cells that did not exist before are
// the new ones; without them the story has the cells it had.
CellSequence WithNewCellsOf(const PieceTable& story, const CellSequence& before) {
  const std::unordered_set<const TableCell*> known(before.begin(), before.end());
  CellSequence after = CellsOf(story);
  CellSequence kept;
  for (const TableCell* cell : after)
    if (known.count(cell)) kept.push_back(cell);
  EXPECT_EQ(kept, before);
  return after;
}

TEST(TableCellsRandomTest, RandomEditsKeepEveryParagraphInItsCell) {
  std::mt19937 random(68);
  auto pick = [&](int32_t n) {
    return n <= 0 ? 0 : static_cast<int32_t>(random() % static_cast<uint32_t>(n));
  };
  FullModel model;
  PieceTable* story = model.Main();
  model.AppendParagraphs(story, {u"first", u"second", u"third"});
  story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 3);
  CellSequence expected = CellsOf(*story);
  int32_t nestedSteps = 0, undoneSteps = 0, mostTables = 0;
  for (int step = 0; step < 4'000; ++step) {
    SCOPED_TRACE(step);
    const int32_t count = story->Paragraphs().Count();
    const int32_t index = pick(count);
    const SimpleParagraph* paragraph = story->Paragraphs().GetItem(index);
    const TableCell* cell = expected[static_cast<size_t>(index)];
    const auto at = expected.begin() + index;
    const CellSequence before = expected;
    const int32_t historyIndex = model.History()->CurrentIndex();
    int op = pick(100);
    // Past a few hundred paragraphs, merges and row deletions keep the story small.
    if (count > 150) op = pick(2) == 0 ? 50 : 95;
    if (op < 30 && paragraph->Length() > 2) {
      // Split strictly inside: both halves stay in the cell.
      story->InsertParagraph(paragraph->LogPosition() + 1 + pick(paragraph->Length() - 2));
      expected.insert(at, cell);
    } else if (op < 45) {
      story->InsertText(paragraph->LogPosition() + pick(paragraph->Length()), u"abc");
    } else if (op < 65 && index + 1 < count && count > 40 && *(at + 1) == cell &&
               (!cell || cell->EndParagraphIndex() > index)) {
      // The mark goes: the paragraph merges with the next one of the same cell.
      story->DeleteContent(paragraph->EndLogPosition(), 1, false);
      expected.erase(at + 1);
    } else if (op < 70 && story->Tables().Count() < 40 && paragraph->Length() > 1) {
      story->InsertTable(paragraph->LogPosition(), 1 + pick(3), 1 + pick(3));
      expected = WithNewCellsOf(*story, expected);
    } else if (op < 82 && story->Tables().Count() > 0) {
      Table* table = story->Tables().Items(pick(story->Tables().Count()));
      story->InsertTableRowBelow(table->Rows().Items(pick(table->Rows().Count())));
      expected = WithNewCellsOf(*story, expected);
    } else if (op < 88 && story->Tables().Count() > 0) {
      Table* table = story->Tables().Items(pick(story->Tables().Count()));
      if (table->Rows().Count() > 1 && table->Rows().Count() < 6) {
        story->InsertColumnToTheLeft(table->FirstRow()->FirstCell());
        expected = WithNewCellsOf(*story, expected);
      }
    } else if (op < 100 && story->Tables().Count() > 0) {
      Table* table = story->Tables().Items(pick(story->Tables().Count()));
      if (table->Rows().Count() > 1) {
        TableRow* row = table->Rows().Items(pick(table->Rows().Count()));
        const int32_t first = row->StartParagraphIndex(), last = row->EndParagraphIndex();
        story->DeleteTableRowWithContent(row);
        expected.erase(expected.begin() + first, expected.begin() + last + 1);
      }
    }
    CheckCells(*story, expected);
    if (HasFatalFailure()) break;
    if (model.History()->CurrentIndex() == historyIndex + 1 && pick(8) == 0) {
      model.Undo();
      CheckCells(*story, before);
      if (HasFatalFailure()) break;
      model.Redo();
      CheckCells(*story, expected);
      if (HasFatalFailure()) break;
      ++undoneSteps;
    }
    mostTables = std::max(mostTables, story->Tables().Count());
    for (int32_t t = 0; t < story->Tables().Count(); ++t)
      if (story->Tables().Items(t)->NestedLevel() > 0) {
        ++nestedSteps;
        break;
      }
  }
  EXPECT_GT(nestedSteps, 400);
  EXPECT_GT(mostTables, 5);
  EXPECT_GT(undoneSteps, 200);
}

}  // namespace
}  // namespace qv::wp
