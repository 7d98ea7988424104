// The selection that the rich-edit history keeps around each transaction (backward
// selections too, and only in the story it was taken in), the highlighting changes a
// transaction may carry, and the ranges the selection sorts with its shared comparer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/rich_text_history.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp::selection_history_test {
namespace {

// Notes its undo and redo in a shared log.
class RecordingItem : public HistoryItem {
 public:
  // The log is borrowed, not copied: it has to exist for as long as the item may be undone or
  // redone.
  RecordingItem(CustomPieceTable* pieceTable, std::vector<std::string>& log, std::string name)
      : HistoryItem(pieceTable), log_(log), name_(std::move(name)) {}

 protected:
  void UndoCore() override { log_.push_back("undo " + name_); }
  void RedoCore() override { log_.push_back("redo " + name_); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// Start may be greater than End, which is a selection made backwards. The comparison keeps the
// direction, so {6, 2} and {2, 6} differ.
struct Span {
  int32_t Start, End;
  bool operator==(const Span& o) const { return Start == o.Start && End == o.End; }
};

class SelectionHistoryFixture : public ::testing::Test {
 protected:
  SelectionHistoryFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->InsertText(0, u"abcdefgh");
    // Ends merging after the setup text, so that a test's own insertion at 0 does not join it in
    // one undo step.
    model->ResetMerging();
  }

  DocumentHistory* History() const { return model->History(); }
  Span Selected() const { return {model->GetSelection()->Start(), model->GetSelection()->End()}; }
  void Select(int32_t start, int32_t end) {
    model->GetSelection()->SetStart(start);
    model->GetSelection()->SetEnd(end);
  }
  // A transaction of the recording items, with a highlighting transaction of one more when
  // asked; the stored item or null.
  HistoryItem* RecordTransaction(const std::vector<std::string>& names, bool highlight) {
    History()->BeginTransaction();
    // The composite has to be fetched while the transaction is open, as the highlighting is
    // attached to it before the end.
    auto* composite = static_cast<RichTextCompositeHistoryItem*>(History()->Transaction());
    for (const std::string& name : names)
      History()->Add(std::make_unique<RecordingItem>(story, log, name));
    if (highlight) {
      // The highlighting is hung on the composite rather than added as an ordinary item, so it
      // does not count among the transaction's items.
      auto item = std::make_unique<SyntaxHighlightHistoryItem>(model.get(), composite,
                                                               History()->TransactionLevel());
      item->AddItem(std::make_unique<RecordingItem>(story, log, "highlight"));
      // Checked before the move below, which leaves the pointer null.
      EXPECT_EQ(item->Parent(), composite);
      composite->SetSyntaxHighlightTransaction(std::move(item));
    }
    return History()->EndTransaction();
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::vector<std::string> log;
};

TEST_F(SelectionHistoryFixture, UndoPutsTheSelectionOfTheTransactionsStartBack) {
  Select(6, 2);
  story->InsertText(0, u"XY");
  // Moves the selection away, so that the undo has to restore 6 to 2 and cannot pass by leaving it
  // untouched.
  Select(0, 0);
  model->Undo();
  EXPECT_EQ(Selected(), (Span{6, 2}));
  Select(1, 1);
  model->Redo();
  Select(3, 3);
  model->Undo();
  EXPECT_EQ(Selected(), (Span{6, 2}));
}

// The item moves the selection each time it is redone, to the next of the spans.
class SelectingItem : public RichTextHistoryItem {
 public:
  SelectingItem(SimplePieceTable* pieceTable, std::vector<Span> spans)
      : RichTextHistoryItem(pieceTable), spans_(std::move(spans)) {}

 protected:
  void UndoCore() override {}
  void RedoCore() override {
    // Undo does not turn next_ back, so the execution and the two redos use up the three spans in
    // turn. One more redo would make at() throw.
    const Span span = spans_.at(next_++);
    DocumentModel()->Selection()->SetStart(span.Start);
    DocumentModel()->Selection()->SetEnd(span.End);
  }

 private:
  std::vector<Span> spans_;
  size_t next_ = 0;
};

TEST_F(SelectionHistoryFixture, RedoPutsTheSelectionCapturedAtTheFirstRedoBackBackwardToo) {
  Select(6, 2);
  {
    // The block closes the transaction before the checks, so the undo below finds it complete.
    HistoryTransaction transaction(History());
    History()->Add(std::make_unique<SelectingItem>(story, std::vector<Span>{{7, 3}, {8, 4}, {5, 0}}))
        ->Execute();
  }
  EXPECT_EQ(Selected(), (Span{7, 3}));
  model->Undo();
  EXPECT_EQ(Selected(), (Span{6, 2}));
  model->Redo();  // the first redo: the item selects 8 to 4, which is captured
  EXPECT_EQ(Selected(), (Span{8, 4}));
  Select(0, 0);
  model->Undo();
  EXPECT_EQ(Selected(), (Span{6, 2}));
  model->Redo();  // the item selects 5 to 0, then the captured selection is put back
  EXPECT_EQ(Selected(), (Span{8, 4}));
}

TEST_F(SelectionHistoryFixture, ASelectionOfAnotherStoryIsLeftAlone) {
  auto note = std::make_unique<FootNote>(model.get());
  // Taken before the note is moved into the model's collection, since note is null afterwards.
  PieceTable* noteStory = note->GetPieceTable();
  model->UnsafeEditor().InsertFirstParagraph(noteStory);
  noteStory->InsertText(0, u"note text");
  story->InsertFootNoteRun(0, 8, model->FootNotes().Add(std::move(note)));
  Select(5, 1);
  story->InsertText(0, u"X");
  // The insertion was recorded with 5 to 1 selected in the main story. With the note's story
  // active, those positions would mean other text, so undo and redo leave 2 to 4 alone.
  model->SetActivePieceTable(noteStory);
  Select(2, 4);
  model->Undo();
  EXPECT_EQ(model->GetActivePieceTableCore(), noteStory);
  EXPECT_EQ(Selected(), (Span{2, 4}));
  model->Redo();
  EXPECT_EQ(Selected(), (Span{2, 4}));
}

TEST_F(SelectionHistoryFixture, HighlightingChangesAreUndoneFirstAndRedoneLast) {
  // Two ordinary items are needed here, because a single one with highlighting is not stored at
  // all, as the next test shows.
  HistoryItem* stored = RecordTransaction({"first", "second"}, true);
  ASSERT_NE(dynamic_cast<RichTextCompositeHistoryItem*>(stored), nullptr);
  model->Undo();
  // Highlighting is applied on top of the ordinary changes, so it is taken off first; the others
  // follow in reverse order.
  EXPECT_EQ(log, (std::vector<std::string>{"undo highlight", "undo second", "undo first"}));
  log.clear();
  model->Redo();
  EXPECT_EQ(log, (std::vector<std::string>{"redo first", "redo second", "redo highlight"}));
}

TEST_F(SelectionHistoryFixture, AOneItemTransactionWithHighlightingKeepsNothing) {
  const int32_t steps = History()->Count();
  // The attached highlighting does not make up for a second item: the result is null and the
  // number of undo steps stays the same.
  EXPECT_EQ(RecordTransaction({"only"}, true), nullptr);
  EXPECT_EQ(History()->Count(), steps);
  // Without highlighting the same transaction is kept.
  EXPECT_NE(RecordTransaction({"only"}, false), nullptr);
  EXPECT_EQ(History()->Count(), steps + 1);
}

TEST(SelectionRanges, TheSharedComparerSortsByStartsAlone) {
  SelectionRangeCollection ranges;
  // The second numbers run in another order, 5, 3 and 0. Sorting by them would give the starts 7,
  // 2, 10 instead of 2, 7, 10.
  ranges.Add(10, 5);
  ranges.Add(2, 3);
  ranges.Add(7, 0);
  ranges.Sort();
  std::vector<int32_t> starts;
  for (int32_t i = 0; i < ranges.Count(); ++i) starts.push_back(ranges.Items(i)->From());
  EXPECT_EQ(starts, (std::vector<int32_t>{2, 7, 10}));
  const CustomSelection::RangeComparer& comparer = CustomSelection::RangeComparer::Shared();
  EXPECT_EQ(&comparer, &CustomSelection::RangeComparer::Shared());
  // The result is the difference of the starts, 4 - 6, and not just a sign. The second numbers, 9
  // and 1, would order the ranges the other way round.
  EXPECT_EQ(comparer.Compare(SelectionRange(4, 9), SelectionRange(6, 1)), -2);
}

}  // namespace
}  // namespace qv::wp::selection_history_test
