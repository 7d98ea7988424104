/*
 * Drives the undo history with items that write "u" or "r" and their name into one shared string,
 * so that a test can compare the exact order of undo and redo. The fixture gives each test a
 * model, that model's own history and an empty log, while some tests build a further history over
 * the same model. Beside the log, the tests watch the counters of the model, the position of the
 * saved state, and flags that items set when they are destroyed. Positions count from 0, with -1
 * for the state before the first item and -2 for a saved state that can't be reached.
 */
#include <gtest/gtest.h>

#include "wordprocessor/model/tests/model_fixtures.h"

namespace qv::wp {
namespace {

using test::TestDocumentModel;

// Records undo and redo into a shared log; may add another item to the history while
// it is undone, as real changes do.
class LogItem : public HistoryItem {
 public:
  // The log and the flag are borrowed: the flag must outlive the item, whose destructor writes to
  // it, and the log must last as long as the item can be undone or redone.
  LogItem(CustomPieceTable* table, std::string* log, char name, bool modifies = true,
          bool* destroyed = nullptr)
      : HistoryItem(table), log_(log), name_(name), modifies_(modifies), destroyed_(destroyed) {}
  ~LogItem() override {
    if (destroyed_) *destroyed_ = true;
  }
  bool ChangeModified() const override { return modifies_; }
  bool addWhileUndone = false;
  bool sawBatch = false;

 protected:
  void UndoCore() override {
    *log_ += "u";
    *log_ += name_;
    // Noted during the undo, because the batch is closed again by the time Undo returns to the
    // test.
    sawBatch = DocumentModel()->IsUpdateLocked();
    if (addWhileUndone)
      DocumentModel()->AddHistoryItem(std::make_unique<LogItem>(PieceTable(), log_, '!'));
  }
  void RedoCore() override {
    *log_ += "r";
    *log_ += name_;
  }

 private:
  std::string* log_;
  char name_;
  bool modifies_;
  bool* destroyed_;
};

class History : public testing::Test {
 protected:
  std::unique_ptr<LogItem> Item(char name, bool modifies = true, bool* destroyed = nullptr) {
    return std::make_unique<LogItem>(model.MainPart(), &log, name, modifies, destroyed);
  }
  TestDocumentModel model;
  // Bound once, when the fixture is built, so the model must be declared before it. It stays good
  // only while the model keeps this history.
  DocumentHistory& history = *model.History();
  std::string log;
};

TEST_F(History, ANewHistoryIsUnmodifiedWithNothingToUndo) {
  EXPECT_FALSE(history.Modified());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  history.Undo();  // nothing happens
  history.Redo();
  EXPECT_EQ(history.EndTransaction(), nullptr);  // no transaction: nothing
  EXPECT_EQ(history.TransactionLevel(), 0);
}

TEST_F(History, TransactionsCommitOneItemOrOneComposite) {
  history.BeginTransaction();
  // Add takes over the item and returns a plain pointer to it, which is compared by identity after
  // the commit.
  HistoryItem* single = history.Add(Item('a'));
  EXPECT_EQ(history.EndTransaction(), single);  // the item itself, not a composite
  EXPECT_EQ(history.GetItem(0), single);

  history.BeginTransaction();
  EXPECT_EQ(history.EndTransaction(), nullptr);  // empty: nothing committed
  EXPECT_EQ(history.Count(), 1);

  history.BeginTransaction();
  history.Add(Item('b'));
  history.BeginTransaction();
  history.Add(Item('c'));
  history.Add(Item('d'));
  // Closing the inner level only returns the composite that is still open. The items of both
  // levels end up in that one composite, hence the count of 3.
  EXPECT_EQ(history.EndTransaction(), history.Transaction());  // still open
  auto* composite = dynamic_cast<CompositeHistoryItem*>(history.EndTransaction());
  ASSERT_NE(composite, nullptr);
  ASSERT_EQ(composite->Count(), 3);
  EXPECT_EQ(history.Count(), 2);
  history.Undo();
  history.Redo();
  // Children are undone last to first and redone first to last: d, c, b, then b, c, d.
  EXPECT_EQ(log, "uducubrbrcrd");
}

// Counts the cut-offs of the redo tail.
class CountingHistory : public DocumentHistory {
 public:
  using DocumentHistory::DocumentHistory;
  int cutOffs = 0;

 protected:
  void OnCutOffHistory() override { ++cutOffs; }
};

TEST_F(History, AddingAfterUndoDropsTheRedoTailAndTheSavedStateWithIt) {
  CountingHistory h(&model);
  // The saved state is at index 3. Two undos leave the position at 1, so adding e removes c and d,
  // with one notification for both, and leaves a, b and e.
  for (char c : {'a', 'b', 'c', 'd'}) h.Add(Item(c));
  h.SetModified(false);  // saved after d
  h.Undo();
  h.Undo();
  EXPECT_TRUE(h.Modified());
  EXPECT_TRUE(h.CanRedo());
  h.Add(Item('e'));
  EXPECT_EQ(h.cutOffs, 1);
  EXPECT_EQ(h.Count(), 3);
  // Had the index become -1 instead, undoing everything would wrongly make the document look
  // saved.
  EXPECT_EQ(h.UnmodifiedIndex(), -2);
  EXPECT_TRUE(h.Modified());
  h.Undo();
  h.Undo();
  h.Undo();
  EXPECT_TRUE(h.Modified());  // the saved state is unreachable
}

TEST_F(History, TheModifiedStateFollowsTheSavedPosition) {
  history.Add(Item('n', false));  // a change that does not modify
  EXPECT_FALSE(history.Modified());
  EXPECT_EQ(model.modifiedChanges, 0);
  history.Add(Item('a'));
  EXPECT_TRUE(history.Modified());
  // The model is told only when the state flips, so the non-modifying item before didn't count.
  EXPECT_EQ(model.modifiedChanges, 1);
  history.SetModified(false);
  EXPECT_EQ(model.modifiedChanges, 2);
  history.Undo();
  EXPECT_TRUE(history.Modified());
  history.Redo();
  EXPECT_FALSE(history.Modified());
  history.Undo();
  history.Undo();  // past the non-modifying item too
  EXPECT_TRUE(history.Modified());
  // The position is -1 here, and the argument is the saved position to judge against. Between -1
  // and 1 lies the modifying item a; between -1 and 0 there is only n.
  EXPECT_TRUE(history.IsModified(1));
  EXPECT_FALSE(history.IsModified(0));  // only the non-modifying item lies between
  EXPECT_FALSE(history.IsModified(-1));
  history.Redo();
  history.Redo();
  history.SetModified(true);
  EXPECT_EQ(history.UnmodifiedIndex(), -2);
  EXPECT_TRUE(history.IsModified(-5));
  history.Clear();
  EXPECT_FALSE(history.Modified());
  EXPECT_EQ(history.Count(), 0);
}

TEST_F(History, ModifiedStateForASavedPositionInsideAnItem) {
  history.BeginTransaction();
  history.Add(Item('a', false));
  history.Add(Item('b'));
  history.EndTransaction();
  // The second argument is a child inside the composite. The position is 0 as well, so just the
  // children decide: b, at 1, modifies, and a, at 0, doesn't.
  EXPECT_TRUE(history.IsModified(0, 1));  // a child up to 1 modifies
  EXPECT_FALSE(history.IsModified(0, 0));
  history.Add(Item('c', false));
  EXPECT_FALSE(history.IsModified(-1, 5));  // nothing after child 5 of item 0, c does not modify
}

TEST_F(History, UndoRunsInABatchAndItsItemsNeverReachTheRecord) {
  auto item = Item('a');
  item->addWhileUndone = true;
  // Taken before the move; the history then owns the item and keeps it, so the pointer can still
  // be read after the undo.
  LogItem* raw = item.get();
  history.Add(std::move(item));
  history.Add(Item('b'));
  const int completed = model.operationsCompleted;
  history.Undo();
  history.Undo();
  EXPECT_TRUE(raw->sawBatch);
  EXPECT_EQ(history.Count(), 2);  // the item made while undoing went nowhere
  EXPECT_FALSE(history.IsHistoryDisabled());
  // Two undos, and the commit of the item made while undoing (into the disabled slot).
  EXPECT_EQ(model.operationsCompleted, completed + 3);
  history.Redo();
  EXPECT_EQ(log, "ubuara");
}

// While the history is disabled, an added item is held in a single slot and not in the record. The
// next item or the last EnableHistory frees it.
TEST_F(History, ItemsAddedWhileDisabledAreKeptOneAtATime) {
  bool first = false, second = false;
  history.DisableHistory();
  history.Add(Item('x', true, &first));
  history.Add(Item('y', true, &second));
  EXPECT_TRUE(first);  // replaced by the next one
  EXPECT_FALSE(second);
  EXPECT_EQ(history.Count(), 0);
  EXPECT_FALSE(history.CanUndo());
  history.EnableHistory();
  EXPECT_TRUE(second);
  history.EnableHistory();  // never below 0
  EXPECT_FALSE(history.IsHistoryDisabled());
}

class TestIdGenerator : public NotificationIdGenerator {
 public:
  void Set(int32_t last) { lastId_ = last; }
};

TEST(NotificationIds, StartLowSkipZeroAndWrap) {
  TestIdGenerator ids;
  // One above INT32_MIN: the generator starts at the minimum and counts up before it returns.
  EXPECT_EQ(ids.GenerateId(), -2147483647);
  ids.Set(-2);
  EXPECT_EQ(ids.GenerateId(), -1);
  // Zero is passed over after -1, as it is what the empty generator returns for every request.
  EXPECT_EQ(ids.GenerateId(), 1);
  ids.Set(INT32_MAX - 1);
  EXPECT_EQ(ids.GenerateId(), INT32_MAX);
  EXPECT_EQ(ids.GenerateId(), INT32_MIN);
  EXPECT_EQ(EmptyNotificationIdGenerator().GenerateId(), 0);
}

TEST_F(History, TheEmptyAndTheDisabledHistories) {
  EmptyHistory empty(&model);
  empty.Add(Item('a'));
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.HasChangesInCurrentTransaction());
  empty.BeginTransaction();
  EXPECT_FALSE(empty.HasChangesInCurrentTransaction());
  empty.Add(Item('b'));
  // Only an item added inside a transaction counts as a change; the one added before it, outside,
  // did not.
  EXPECT_TRUE(empty.HasChangesInCurrentTransaction());
  EXPECT_EQ(empty.EndTransaction(), nullptr);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.CanUndo());
  EXPECT_EQ(empty.GetNotificationId(), 0);

  DisabledHistory disabled(&model);
  disabled.BeginTransaction();
  EXPECT_FALSE(disabled.HasChangesInCurrentTransaction());
  disabled.Add(Item('c'));
  EXPECT_TRUE(disabled.HasChangesInCurrentTransaction());
  disabled.EndTransaction();
  EXPECT_FALSE(disabled.HasChangesInCurrentTransaction());
  disabled.Add(Item('d'));
  EXPECT_EQ(disabled.Count(), 2);  // kept, without an undo position
  EXPECT_FALSE(disabled.CanUndo());
  EXPECT_FALSE(disabled.CanRedo());  // never replays what was applied
  disabled.Redo();
  // No item was undone or redone by either history, so nothing was written.
  EXPECT_EQ(log, "");
}

TEST_F(History, TransactionScopes) {
  {
    HistoryTransaction scope(&history);
    history.Add(Item('a'));
    history.Add(Item('b'));
    EXPECT_EQ(history.TransactionLevel(), 1);
  }
  EXPECT_EQ(history.Count(), 1);
  const int completed = model.operationsCompleted;
  {
    HistoryTransaction scope(&history);
    scope.SetSuppressRaiseOperationComplete(true);
    history.Add(Item('c'));
  }
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(model.operationsCompleted, completed);  // committed quietly
  // The scope clears the suppression when it closes, so later commits are reported again.
  EXPECT_FALSE(history.SuppressRaiseOperationComplete());

  auto lonely = std::make_unique<DocumentHistory>(&model);
  auto scope = std::make_unique<HistoryTransaction>(lonely.get());
  lonely.reset();  // destroyed first
  // The scope learns that its history is gone and drops the pointer; otherwise its destructor
  // would close a transaction on freed memory.
  EXPECT_EQ(scope->History(), nullptr);
  scope.reset();  // does nothing
}

TEST_F(History, TextAppendedMovesTheSavedPositionBack) {
  history.Add(Item('a'));
  history.SetModified(false);
  history.NotifyTextAppended(true);
  EXPECT_TRUE(history.Modified());
  // The saved index was 0, the position of a. Moving it to -1 makes the current position differ
  // from it, and a repeated call must not move it on to -2.
  EXPECT_EQ(history.UnmodifiedIndex(), -1);
  history.NotifyTextAppended(true);  // already modified: no change
  EXPECT_EQ(history.UnmodifiedIndex(), -1);
}

}  // namespace
}  // namespace qv::wp
