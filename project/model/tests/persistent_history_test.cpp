// The persistent base, the undo history, its list-item items and the command frame.
#include <gtest/gtest.h>

#include <stdexcept>

#include "project/model/command.h"
#include "project/model/data_model.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"
#include "project/model/history_items.h"
#include "project_test_support.h"

namespace qv::prj {
namespace {

// A list item that counts the living instances, to see who frees what.
class CountedItem : public GanttControlModelElementListItem {
 public:
  // One counter for the whole test program, so the exact counts checked below rely on earlier
  // tests having freed their items.
  static inline int alive = 0;
  explicit CountedItem(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {
    ++alive;
  }
  ~CountedItem() override { --alive; }
  int Value() const { return value_; }
  void SetValue(int v) { SetPlain(value_, v); }

 private:
  int value_ = 0;
};

class CountedList : public GanttControlModelElementList {
 public:
  explicit CountedList(GanttControlCustomDataModel* model) : GanttControlModelElementList(model) {}
  // Append on the base class gets its items from here, which is how the lists in these tests come
  // to hold counted items.
  std::unique_ptr<Item> CreateItem() override { return CreateObject<CountedItem>(this); }
  int changes = 0;

 protected:
  // Counts notifications, not altered items: changes grouped in an update arrive as one call.
  void ItemChanged(Item*) override { ++changes; }
};

class TestControl : public GanttControlBase {
 public:
  int hideEditing = 0;
  // Counts the requests to close an open editor instead of acting on them.
  void HideEditing() override { ++hideEditing; }
};

// Records `count` new items at the end of `list` through create-item history items, then
// fails when asked to.
class AppendItemsCommand : public GanttControlCommand {
 public:
  // The list isn't owned by the command and has to outlive it.
  AppendItemsCommand(GanttControlBase* control, GanttControlModelElementList* list, int count,
                     bool fail)
      : GanttControlCommand(control), list_(list), count_(count), fail_(fail) {}

 protected:
  void DoExecute() override {
    for (int i = 0; i < count_; ++i) {
      auto item = std::make_unique<GanttControlCreateItemHistoryItem>(&Control()->History(), list_);
      // Read again in each pass, because the item executed before has made the list longer.
      item->SetIndex(list_->Count());
      // Taken before the move: ownership goes to the history, and the pointer is still needed for
      // Execute.
      GanttControlHistoryItem* raw = item.get();
      // Recorded before it is executed, so a step that has changed the list is already known to
      // the history when something fails later.
      Control()->History().AddItem(std::move(item));
      raw->Execute();
    }
    // Thrown after the items were added, so there is real work to take back.
    if (fail_) throw std::runtime_error("command failed");
  }

 private:
  GanttControlModelElementList* list_;
  int count_;
  bool fail_;
};

// The list and the history reference are both obtained from the control, so it must be declared
// first.
struct HistoryFixture : ::testing::Test {
  TestControl control;
  std::unique_ptr<CountedList> list = CreateObject<CountedList>(&control.DataModel());
  GanttControlHistory& history = control.History();

  // Each call runs a command of its own. Outside an open update that makes one history entry,
  // whatever the count.
  void Append(int count = 1) { AppendItemsCommand(&control, list.get(), count, false).Execute(); }
};

TEST(PersistentBase, NewObjectsAreQuietAndResetNotifiesOnceBetweenItsHandlers) {
  auto list = CreateObject<CountedList>(nullptr);
  EXPECT_EQ(list->changes, 0);
  list->Append();
  list->Append();
  const int afterAppends = list->changes;
  std::vector<int> seen;
  list->BeforeResetHandlers().Add([&](GanttControlPersistent*) { seen.push_back(list->Count()); });
  list->AfterResetHandlers().Add([&](GanttControlPersistent*) { seen.push_back(list->Count()); });
  list->Reset();
  // The first handler still sees both items and the second sees an empty list. Clearing two items
  // raises a single change.
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));
  EXPECT_EQ(list->changes, afterAppends + 1);

  // Nested updates notify once, at the outermost end; a cancelled level not at all.
  list->BeginUpdate();
  list->BeginUpdate();
  list->Append();
  list->EndUpdate();
  EXPECT_EQ(list->changes, afterAppends + 1);
  list->EndUpdate();
  EXPECT_EQ(list->changes, afterAppends + 2);
  list->BeginUpdate();
  list->CancelUpdate();
  EXPECT_EQ(list->changes, afterAppends + 2);
}

TEST_F(HistoryFixture, ANewHistoryHasNothingToUndoOrRedo) {
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  // Undo and Redo may be called without asking CanUndo or CanRedo first; on an empty history they
  // leave it as it is.
  history.Undo();
  history.Redo();
  EXPECT_EQ(history.Count(), 0);
  EXPECT_EQ(history.CurrentIndex(), -1);
  history.EndTransaction();  // nothing open: nothing happens
  history.CancelTransaction();
  EXPECT_EQ(history.Count(), 0);
}

TEST_F(HistoryFixture, OneEntryPerOutermostUpdateAndNoneForAnEmptyOne) {
  control.BeginUpdate();
  control.EndUpdate();
  EXPECT_EQ(history.Count(), 0);

  // Two commands, one of them inside a further nested update, are collected into one entry. It
  // appears in the history only when the outermost update ends, and a single undo takes back all
  // three items.
  control.BeginUpdate();
  Append(2);  // the command's own update nests inside
  control.BeginUpdate();
  Append(1);
  control.EndUpdate();
  EXPECT_EQ(history.Count(), 0);
  control.EndUpdate();
  ASSERT_EQ(history.Count(), 1);
  EXPECT_EQ(list->Count(), 3);
  history.Undo();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(history.Count(), 1);  // undoing leaves no entry of its own
  // Only a lower bound, as the number of calls isn't part of what is tested.
  EXPECT_GE(control.hideEditing, 1);
  history.Redo();
  EXPECT_EQ(list->Count(), 3);
}

TEST_F(HistoryFixture, KeepsTheLatestHundredEntriesAndDropsTheRedoTail) {
  // One append more than the limit: the oldest entry is dropped, but the item it created stays in
  // the list, hence 101 items for 100 entries.
  for (int i = 0; i < kHistoryLimit + 1; ++i) Append();
  EXPECT_EQ(history.Count(), 100);
  EXPECT_EQ(history.CurrentIndex(), 99);
  EXPECT_EQ(list->Count(), 101);

  history.Undo();
  history.Undo();
  EXPECT_TRUE(history.CanRedo());
  EXPECT_EQ(list->Count(), 99);
  // Two entries were undone, so 98 are kept and the new one makes 99, with the current index at
  // 98. The list is back at 100 items.
  Append();
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Count(), 99);
  EXPECT_EQ(history.CurrentIndex(), 98);
  // 99 of these calls undo something and the rest do nothing. The item left over is the one whose
  // entry was dropped.
  for (int i = 0; i < 200; ++i) history.Undo();  // only the kept entries undo
  EXPECT_EQ(list->Count(), 1);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(HistoryFixture, ADisabledOrReadOnlyControlNeitherUndoesNorRunsCommands) {
  Append();
  // Mode 0 is disabled but writable, mode 1 enabled but read-only, so each condition is tested
  // alone.
  for (int mode = 0; mode < 2; ++mode) {
    control.SetEnabled(mode != 0);
    control.SetReadOnly(mode == 0 ? false : true);
    EXPECT_FALSE(history.CanUndo());
    history.Undo();
    // The command is skipped without an exception; the unchanged count is the only sign.
    Append();
    EXPECT_EQ(list->Count(), 1);
  }
  // The last pass already enabled the control, so read-only is all that is left to lift. The entry
  // has survived both modes.
  control.SetReadOnly(false);
  EXPECT_TRUE(history.CanUndo());
}

TEST_F(HistoryFixture, CancellingThreeLevelsDeepUndoesAndEndsThemAll) {
  control.BeginUpdate();
  control.BeginUpdate();
  control.BeginUpdate();
  auto item = std::make_unique<GanttControlCreateItemHistoryItem>(&history, list.get());
  GanttControlHistoryItem* raw = item.get();
  history.AddItem(std::move(item));
  raw->Execute();
  EXPECT_EQ(list->Count(), 1);
  // A single cancel takes back the executed item and closes the transaction, however deep the
  // nesting is.
  history.CancelTransaction();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_FALSE(history.IsTransactionOpen());
  // The control's updates still have to be ended one by one. These calls find no transaction open
  // and must not add an entry.
  control.EndUpdate();
  control.EndUpdate();
  control.EndUpdate();
  EXPECT_EQ(history.Count(), 0);
  // The cancelled item is freed as well, not kept for a redo.
  EXPECT_EQ(CountedItem::alive, 0);
}

TEST_F(HistoryFixture, AFailingCommandLeavesModelAndHistoryAsTheyWere) {
  Append(1);
  list->GetItem(0);
  const int entries = history.Count();
  // Adds two items and then throws, inside the update that the command opened itself.
  AppendItemsCommand failing(&control, list.get(), 2, true);
  EXPECT_THROW(failing.Execute(), std::runtime_error);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(history.Count(), entries);
  // The exception reaches the caller, yet the command's update has been closed; otherwise later
  // changes would go on being collected.
  EXPECT_FALSE(control.IsUpdating());
  // The two items taken back are freed and only the one from the first command lives.
  EXPECT_EQ(CountedItem::alive, 1);
  history.Undo();  // the earlier entry is still the one undone
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(HistoryFixture, UndoAndRedoGiveBackTheSameItemAndEntriesFreeWhatTheyHold) {
  Append(3);
  // Remove the middle item undoably, then undo and redo the removal.
  control.BeginUpdate();
  auto remove = std::make_unique<GanttControlRemoveItemHistoryItem>(&history, list.get());
  remove->SetIndex(1);
  GanttControlHistoryItem* raw = remove.get();
  history.AddItem(std::move(remove));
  // Fetched before Execute, as the item can't be reached through the list afterwards.
  GanttControlModelElementListItem* middle = list->GetItem(1);
  raw->Execute();
  control.EndUpdate();
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(CountedItem::alive, 3);  // held by the entry
  // The entry returns the object it held instead of building a new one, so pointers to the item
  // are good again after the undo.
  history.Undo();
  EXPECT_EQ(list->GetItem(1), middle);
  EXPECT_EQ(middle->Index(), 1);
  history.Redo();
  EXPECT_EQ(list->IndexOf(middle), -1);

  // The creation entry undone: its item is held, and redo brings back that very object.
  history.Undo();
  history.Undo();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(CountedItem::alive, 3);
  history.Redo();
  EXPECT_EQ(list->GetItem(1), middle);

  // Entries that fall off the history free the items they hold.
  history.Undo();
  Append();  // drops the undone entry with its three held items
  EXPECT_EQ(CountedItem::alive, 1);
  // The remaining item belongs to the list, not to an entry, so clearing the history doesn't free
  // it.
  history.Clear();
  EXPECT_EQ(CountedItem::alive, 1);
  EXPECT_FALSE(history.CanUndo());
}

// The steps depend on each other: a b becomes b a by the move, then a by the removal. Undone in
// forward order, the move would meet a list of one item.
TEST_F(HistoryFixture, ACompositeUndoesInReverseAndRedoesInOrder) {
  Append(2);
  control.BeginUpdate();
  auto move = std::make_unique<GanttControlListChangeIndexItem>(&history, list.get());
  move->SetIndex(0);
  move->SetNewIndex(1);
  GanttControlHistoryItem* first = move.get();
  history.AddItem(std::move(move));
  auto* a = static_cast<CountedItem*>(list->GetItem(0));
  auto* b = static_cast<CountedItem*>(list->GetItem(1));
  // Has to run before the removal is set up, because index 0 below means the list after the move.
  first->Execute();
  auto remove = std::make_unique<GanttControlRemoveItemHistoryItem>(&history, list.get());
  remove->SetIndex(0);  // removes b, now first
  GanttControlHistoryItem* second = remove.get();
  history.AddItem(std::move(remove));
  second->Execute();
  control.EndUpdate();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetItem(0), a);
  history.Undo();  // put b back at 0, then move back
  EXPECT_EQ(list->GetItem(0), a);
  EXPECT_EQ(list->GetItem(1), b);
  history.Redo();
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetItem(0), a);
}

TEST(HistoryItems, BaselinesAreCreatedInNumberOrderAndTheStampCommandUndoes) {
  TestControl control;
  GanttControlDataModel& model = control.DataModel();
  GanttControlDataModelBaselines* baselines = model.Baselines();
  baselines->Add(1);
  baselines->Add(5);
  GanttControlHistory& history = control.History();
  control.BeginUpdate();
  auto create = std::make_unique<GanttControlCreateBaselineHistoryItem>(&history, baselines);
  create->SetNumber(3);
  // Setting the number also works out the sorted position: 3 goes between 1 and 5, so the index is
  // 1 without being set.
  EXPECT_EQ(create->Index(), 1);
  GanttControlHistoryItem* raw = create.get();
  history.AddItem(std::move(create));
  raw->Execute();
  control.EndUpdate();
  ASSERT_EQ(baselines->Count(), 3);
  EXPECT_EQ(baselines->GetItem(1)->Number(), 3);
  GanttControlDataModelBaseline* three = baselines->GetItem(1);
  history.Undo();
  EXPECT_EQ(baselines->Count(), 2);
  // Redo restores the very baseline created first, so `three` can be used again below.
  history.Redo();
  EXPECT_EQ(baselines->GetItem(1), three);

  // Creating a number that exists already creates nothing, so undo takes nothing away.
  control.BeginUpdate();
  auto again = std::make_unique<GanttControlCreateBaselineHistoryItem>(&history, baselines);
  again->SetNumber(5);
  raw = again.get();
  history.AddItem(std::move(again));
  raw->Execute();
  control.EndUpdate();
  // Undoes the entry that created nothing. Had that update left no entry, this call would have
  // taken back baseline 3 and the count would be 2.
  history.Undo();
  EXPECT_EQ(baselines->Count(), 3);

  EXPECT_EQ(three->Created(), kNoDate);
  GanttControlDataModelBaselineUpdateCommand(&control, three).Execute();
  // The exact stamp isn't known in advance, so it is only compared with a date well in the past.
  EXPECT_GT(three->Created(), test::Date(2020, 1, 1));
  // Undo brings back the former value, here kNoDate, and not some earlier stamp.
  history.Undo();
  EXPECT_EQ(three->Created(), kNoDate);
  history.Redo();
  EXPECT_GT(three->Created(), test::Date(2020, 1, 1));
}

}  // namespace
}  // namespace qv::prj
