// The multi-selection around tables: ranges split at rows, blocks of rows grouped so that
// vertical merges may run through them, refused ranges leaving the selection as it was,
// Delete and Unselect checking what remains, items keeping their direction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_selections.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"

namespace qv::wp {
namespace {

using SelectionItems = std::vector<std::pair<int32_t, int32_t>>;

// The tests compare these messages word for word. The first stands for a range that crosses a cell
// border with one end inside a cell; the other two concern the first and last cell of a block of
// rows.
constexpr char kPartial[] = "Partially selected cells are not allowed.";
constexpr char kFirstMerged[] =
    "The first cell in the selected range continues the vertical merge, which is not allowed in "
    "a selection collection.";
constexpr char kLastMerged[] =
    "The last cell in the selected range continues the vertical merge, which is not allowed in "
    "a selection collection.";

// "intro text" (0..10), then the drawn table, then an empty paragraph.
class ApiSelectionsFixture : public ::testing::Test {
 protected:
  // The document is built over the story and selections refers to the document's own collection,
  // so the declaration order model, story, document, selections must be kept.
  ApiSelectionsFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Inch),
        selections(*document.Selections()) {
    story->InsertPlainText(0, u"intro text");
  }
  // Has to run before Cell, Row or TableEnd, which read the table stored here.
  test::AsciiTable& Draw(const std::vector<std::string>& rows) {
    table = std::make_unique<test::AsciiTable>(story, rows);
    table->RegisterCells();
    return *table;
  }
  // Looked up in the model on each call, so the answer stays right after text has been inserted
  // before the cell. The start of a row is also the end of the row above it, and the tests use Row
  // and Cell as range ends in that sense.
  int32_t Cell(int32_t row, int32_t index) const {
    const TableCell* cell = table->Cell(row, index);
    return story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  }
  int32_t Row(int32_t row) const { return Cell(row, 0); }
  // One past the table's last cell.
  int32_t TableEnd() const {
    // The paragraph's length includes its mark, so the sum is the first position behind the table.
    const auto* last = story->Paragraphs().GetItem(table->Get()->EndParagraphIndex());
    return last->LogPosition() + last->Length();
  }
  // The start may lie behind the end; this is how the tests build backward ranges.
  std::shared_ptr<NativeDocumentRange> Span(int32_t start, int32_t end) {
    return std::make_shared<NativeDocumentRange>(
        &document, DocumentModelPosition::FromLogPosition(story, start),
        DocumentModelPosition::FromLogPosition(story, end));
  }
  std::vector<std::shared_ptr<NativeDocumentRange>> Spans(const SelectionItems& spans) {
    std::vector<std::shared_ptr<NativeDocumentRange>> result;
    for (const auto& [start, end] : spans) result.push_back(Span(start, end));
    return result;
  }
  // The model's items as stored (direction kept).
  SelectionItems Items() const {
    // Reads the model's selection directly instead of the collection under test, whose items
    // report normalised bounds and would hide the direction.
    SelectionItems result;
    const Selection& selection = *model->GetSelection();
    for (int32_t i = 0; i < selection.ItemCount(); ++i)
      result.emplace_back(selection.Items().Items(i)->Start(), selection.Items().Items(i)->End());
    return result;
  }
  // The selection made a caret at 0 and then the spans added in one call.
  std::string AddAfterCaret(const SelectionItems& spans) {
    // Brings the selection back to one caret, so cases do not depend on each other and a refused
    // Add can be recognised by the single item {0, 0} left behind.
    model->GetSelection()->SetInterval(0, 0);
    model->GetSelection()->ClearMultiSelection();
    return ErrorText([&] { selections.Add(Spans(spans)); });
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
  NativeSelectionCollection& selections;
  std::unique_ptr<test::AsciiTable> table;
};

// Ranges that touch are joined when they come in one call, {3, 6} and {0, 3} giving {0, 6}, but a
// range that touches an item already selected stays an item of its own. The caret present before
// the first Add is replaced, not kept beside the new items, and items end up in document order
// whatever order they were passed in.
TEST_F(ApiSelectionsFixture, TextRangesJoinClipAndMustNotIntersect) {
  struct Case {
    const char* name;
    SelectionItems selected;  // added first
    SelectionItems added;
    std::string error;
    SelectionItems items;  // afterwards
  };
  const Case cases[] = {
      {"touching ranges join", {}, {{3, 6}, {0, 3}}, "no error", {{0, 6}}},
      {"an empty range drops", {}, {{2, 2}, {4, 6}}, "no error", {{4, 6}}},
      {"a backward range keeps its direction", {}, {{6, 2}}, "no error", {{6, 2}}},
      {"overlap in one call", {}, {{0, 10}, {5, 15}}, "Specified selections intersect.", {{0, 0}}},
      {"containment in one call",
       {},
       {{0, 10}, {2, 3}},
       "Specified selections intersect.",
       {{0, 0}}},
      {"overlap with the selection",
       {{0, 10}},
       {{5, 15}},
       "Current selection and the specified selection intersect.",
       {{0, 10}}},
      {"touching the selection", {{0, 4}}, {{6, 8}, {4, 5}}, "no error", {{0, 4}, {4, 5}, {6, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With nothing to select first, the helper's Add is refused for its empty list, which leaves
    // the caret in place as the starting state for the case.
    ASSERT_EQ(AddAfterCaret(c.selected),
              c.selected.empty() ? "Cannot add an empty collection." : "no error");
    EXPECT_EQ(ErrorText([&] { selections.Add(Spans(c.added)); }), c.error);
    EXPECT_EQ(Items(), c.items);
  }
}

// A range that crosses a row or table border becomes one item per whole row, plus one for the text
// outside the table. Both ends must then fall on cell borders, while a range within a single cell
// may cover part of it. Splitting loses the direction: the backward range from Row(2) to Row(0)
// comes out as forward items, unlike a backward range in plain text.
TEST_F(ApiSelectionsFixture, RangesIntoAndOutOfATableAreSplitAtItsRows) {
  // +---+---+---+
  // | a | b | c |
  // | d | e | f |
  // | g | h | i |
  // +---+---+---+
  Draw({"abc", "def", "ghi"});
  struct Case {
    const char* name;
    SelectionItems added;
    std::string error;
    SelectionItems items;
  };
  // Cell(1, 1) + 1 is still inside that cell, so a range from the text to there would select only
  // part of it. In the last case the good range {0, 3} is not added either, since one refused
  // range refuses the whole call.
  const Case cases[] = {
      {"text into the middle of a cell", {{5, Cell(1, 1) + 1}}, kPartial, {{0, 0}}},
      {"text to the end of a row",
       {{5, Row(2)}},
       "no error",
       {{5, Row(0)}, {Row(0), Row(1)}, {Row(1), Row(2)}}},
      {"a row to the text after the table",
       {{Row(1), TableEnd() + 0}},
       "no error",
       {{Row(1), Row(2)}, {Row(2), TableEnd()}}},
      {"rows by a backward range",
       {{Row(2), Row(0)}},
       "no error",
       {{Row(0), Row(1)}, {Row(1), Row(2)}}},
      {"part of one cell",
       {{Cell(1, 1), Cell(1, 1) + 1}},
       "no error",
       {{Cell(1, 1), Cell(1, 1) + 1}}},
      {"cells of one row", {{Cell(1, 1), Row(2)}}, "no error", {{Cell(1, 1), Row(2)}}},
      {"a cell begun in its middle", {{Cell(1, 0) + 1, Row(2)}}, kPartial, {{0, 0}}},
      {"a cell ended in its middle", {{Cell(1, 0), Cell(1, 1) + 1}}, kPartial, {{0, 0}}},
      {"a valid range beside a refused one",
       {{0, 3}, {Cell(2, 0) + 1, Cell(2, 1)}},
       kPartial,
       {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AddAfterCaret(c.added), c.error);
    EXPECT_EQ(Items(), c.items);
  }
}

// Rows that follow each other with the same span of columns count as one block, and only the
// block's first and last cell are checked for continuing a merge. That is why the second row's B
// is accepted below the first row's B but refused when its row stands alone.
TEST_F(ApiSelectionsFixture, BlocksOfRowsLetAVerticalMergeRunThroughThem) {
  // Column b is merged over the three rows (upper case: restart, then continue).
  // +---+---+---+---+
  // | a | B | c | d |
  // | e | B | f | g |
  // | h | B | i | j |
  // +---+---+---+---+
  Draw({"aBcd", "eBfg", "hBij"});
  struct Case {
    const char* name;
    SelectionItems added;
    std::string error;
  };
  // In the third case the last range also takes column d, so it does not fit the B:C block above
  // it. It forms a new block whose first cell is a continuing B, hence the message about the first
  // cell. In the last case the block A1:B2 ends in the second row's B, which continues the merge.
  const Case cases[] = {
      {"a continuing cell first, alone", {{Cell(1, 1), Cell(1, 3)}}, kFirstMerged},
      {"a continuing cell last, alone", {{Cell(1, 0), Cell(1, 2)}}, kLastMerged},
      {"B1:C1 and B2:C2 form one block",
       {{Cell(0, 1), Cell(0, 3)}, {Cell(1, 1), Cell(1, 3)}},
       "no error"},
      {"B3:D3 is wider and starts a block of its own",
       {{Cell(0, 1), Cell(0, 3)}, {Cell(1, 1), Cell(1, 3)}, {Cell(2, 1), TableEnd()}},
       kFirstMerged},
      {"B3:C3 continues the block",
       {{Cell(0, 1), Cell(0, 3)}, {Cell(1, 1), Cell(1, 3)}, {Cell(2, 1), Cell(2, 3)}},
       "no error"},
      {"a block must not end in a continuing cell",
       {{Cell(0, 0), Cell(0, 2)}, {Cell(1, 0), Cell(1, 2)}},
       kLastMerged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AddAfterCaret(c.added), c.error);
    if (c.error != "no error") EXPECT_EQ(Items(), (SelectionItems{{0, 0}}));
  }

  // Deleting the head of a block leaves a continuing cell first: refused, nothing changes.
  ASSERT_EQ(AddAfterCaret({{Cell(0, 1), Cell(0, 3)}, {Cell(1, 1), Cell(1, 3)}}), "no error");
  const SelectionItems block = Items();
  EXPECT_EQ(ErrorText([&] { selections.Delete(0); }), kFirstMerged);
  EXPECT_EQ(Items(), block);
  // Removing the second row instead is allowed, because what remains starts at the cell where the
  // merge begins and ends in an unmerged cell.
  selections.Delete(1);
  EXPECT_EQ(Items(), (SelectionItems{{Cell(0, 1), Cell(0, 3)}}));
}

// The rules apply at the level of the cell both ends share. Within the outer cell, text may be
// taken in part, but the nested table's rows must be taken whole.
TEST_F(ApiSelectionsFixture, NestedTablesAreEnteredAndLeftByWholeRows) {
  // The outer 1 x 2 table's first cell holds "x", then a nested 2 x 1 table whose first cell
  // holds "nn", then "y".
  Table* outer = story->InsertTable(story->DocumentEndLogPosition(), 1, 2);
  const int32_t outerCell = story->Paragraphs()
                                .GetItem(outer->Rows().Items(0)->FirstCell()->StartParagraphIndex())
                                ->LogPosition();
  story->InsertPlainText(outerCell, u"x\ry");
  // "x" and its paragraph mark take two positions, so outerCell + 2 is the start of "y" and the
  // nested table lands between the two paragraphs.
  Table* nested = story->InsertTable(outerCell + 2, 2, 1);
  ASSERT_EQ(nested->NestedLevel(), 1);
  // A function, not stored numbers, because inserting "nn" below moves the second row by two
  // positions. For the same reason nestedEnd is computed only after that insertion.
  const auto rowStart = [&](int32_t row) {
    return story->Paragraphs()
        .GetItem(nested->Rows().Items(row)->StartParagraphIndex())
        ->LogPosition();
  };
  story->InsertText(rowStart(0), u"nn");
  const auto* lastNested = story->Paragraphs().GetItem(nested->EndParagraphIndex());
  const int32_t nestedEnd = lastNested->LogPosition() + lastNested->Length();
  // The outer cell's text up to the nested table's second row: one item.
  EXPECT_EQ(AddAfterCaret({{outerCell, rowStart(1)}}), "no error");
  // Unlike the text in front of a top-level table, the outer cell's text is not split from the
  // nested row that follows it.
  EXPECT_EQ(Items(), (SelectionItems{{outerCell, rowStart(1)}}));
  // From the nested table's first row to the outer cell's text after it: row by row.
  EXPECT_EQ(AddAfterCaret({{rowStart(0), nestedEnd + 1}}), "no error");
  // The last item ends at nestedEnd + 1, behind the letter "y" but before the outer cell ends.
  // This is accepted because that end lies in the text of the outer cell, not in a nested one.
  EXPECT_EQ(Items(),
            (SelectionItems{
                {rowStart(0), rowStart(1)}, {rowStart(1), nestedEnd}, {nestedEnd, nestedEnd + 1}}));
  // The start now falls between the two letters of "nn", so the range would leave the nested cell
  // with only part of it selected.
  EXPECT_EQ(AddAfterCaret({{rowStart(0) + 1, nestedEnd + 1}}), kPartial);
}

TEST_F(ApiSelectionsFixture, DeleteUnselectAndClearKeepACaretAndTheDirections) {
  // A lone caret counts as the item at index 0, so index 0 gets the caret message and index 1 the
  // range message.
  EXPECT_EQ(ErrorText([&] { selections.Delete(0); }), "Cannot remove caret.");
  EXPECT_EQ(ErrorText([&] { selections.Delete(1); }),
            "Index was out of range. Must be non-negative and less than the size of the "
            "selection collection.");
  // Unselect over a lone caret does nothing, even with an empty range.
  selections.Unselect(Span(2, 2));

  // The only item deleted: a caret at its start.
  AddAfterCaret({{6, 2}});
  selections.Delete(0);
  // The caret goes to the item's stored start, 6, and not to the lower end 2.
  EXPECT_EQ(Items(), (SelectionItems{{6, 6}}));

  struct Case {
    const char* name;
    SelectionItems selected;
    std::pair<int32_t, int32_t> cut;
    SelectionItems items;
  };
  // A cut through the middle of {8, 0} from 3 to 5 leaves {8, 5} and {3, 0}: both parts keep the
  // backward direction, and the part nearer the item's start comes first. When the cut covers
  // everything, a caret stays at the first item's start, since the selection is never left without
  // an item.
  const Case cases[] = {
      {"middle of a forward item", {{0, 8}}, {3, 5}, {{0, 3}, {5, 8}}},
      {"middle of a backward item", {{8, 0}}, {3, 5}, {{8, 5}, {3, 0}}},
      {"the head of each", {{0, 4}, {9, 6}}, {0, 7}, {{9, 7}}},
      {"the tails", {{4, 0}, {6, 9}}, {2, 7}, {{2, 0}, {7, 9}}},
      {"everything", {{1, 3}, {5, 8}}, {0, 10}, {{1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(AddAfterCaret(c.selected), "no error");
    selections.Unselect(Span(c.cut.first, c.cut.second));
    EXPECT_EQ(Items(), c.items);
  }
  AddAfterCaret({{1, 3}});
  // With a real selection the empty range is an error, whereas over the lone caret above it was
  // ignored.
  EXPECT_EQ(ErrorText([&] { selections.Unselect(Span(2, 2)); }), "Range cannot be empty.");

  // Each call ends one model update that reports the selection's change; a refused one
  // none.
  int32_t reports = 0;
  // Updates that end without a selection change are not counted, so the number is that of real
  // selection reports.
  model->OnEndDocumentUpdate.Add([&](void*, EventArgs& args) {
    const auto& changes = *static_cast<DocumentUpdateCompleteEventArgs&>(args).DeferredChanges();
    if (changes.ChangeActions().Contains(DocumentModelChangeAction::RaiseSelectionChanged))
      ++reports;
  });
  // ErrorText catches the error of a refused call, so the counter can still be read afterwards.
  const auto reportsOf = [&](const std::function<void()>& call) {
    reports = 0;
    ErrorText(call);
    return reports;
  };
  // Each call works on what the previous one left. {1, 2} and {3, 4} are selected when {3, 5} is
  // refused for overlapping; Unselect then leaves {3, 4}, the next Add makes it two items, and
  // Delete(0) leaves {6, 7} for Clear.
  AddAfterCaret({{1, 2}});
  EXPECT_EQ(reportsOf([&] { selections.Add(Span(3, 4)); }), 1);
  EXPECT_EQ(reportsOf([&] { selections.Add(Span(3, 5)); }), 0);
  EXPECT_EQ(reportsOf([&] { selections.Unselect(Span(1, 2)); }), 1);
  EXPECT_EQ(reportsOf([&] { selections.Add(Span(6, 7)); }), 1);
  EXPECT_EQ(reportsOf([&] { selections.Delete(0); }), 1);
  EXPECT_EQ(reportsOf([&] { selections.Clear(); }), 1);

  // Normalised reads; Clear leaves the first item's start.
  AddAfterCaret({{9, 7}, {4, 1}});
  EXPECT_EQ(selections.Count(), 2);
  EXPECT_EQ(selections.GetItem(1)->NormalizedStart().LogPosition(), 7);
  // The items are sorted, so index 1 is the range added as {9, 7}. Even Start answers 7 here,
  // although the model stores 9.
  EXPECT_EQ(selections.GetItem(1)->Start().LogPosition(), 7);
  EXPECT_EQ(selections.GetItem(1)->Length(), 2);
  selections.Clear();
  EXPECT_EQ(Items(), (SelectionItems{{4, 4}}));
}

TEST_F(ApiSelectionsFixture, UnselectRefusesWhatWouldLeavePartOfACell) {
  Draw({"abc", "def"});
  ASSERT_EQ(AddAfterCaret({{Row(0), Row(1)}}), "no error");
  // The cut would run from inside the second cell to its end and leave the cell's beginning
  // selected. The row must stay selected as it was.
  EXPECT_EQ(ErrorText([&] { selections.Unselect(Span(Cell(0, 1) + 1, Cell(0, 2))); }), kPartial);
  EXPECT_EQ(Items(), (SelectionItems{{Row(0), Row(1)}}));
  // Whole cells may go.
  selections.Unselect(Span(Cell(0, 0), Cell(0, 1)));
  // Cutting the first cell leaves the row's other two as one item, which starts at a cell border
  // and ends with the row.
  EXPECT_EQ(Items(), (SelectionItems{{Cell(0, 1), Row(1)}}));
}

}  // namespace
}  // namespace qv::wp
