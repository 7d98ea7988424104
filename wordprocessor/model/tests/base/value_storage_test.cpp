/*
 * Tests values stored by index: a cache keeps one item per distinct value, a property object
 * refers to its value by index, and a change of that index is what the history records and the
 * layout is told about. The cache is tested first, including against a linear search and from two
 * threads. A fixture then binds one property object to an owner and follows each change through
 * its index, the history count, model.applied and the object's own counters. The last test
 * compares objects that carry their info and options themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "wordprocessor/model/tests/model_fixtures.h"

namespace qv::wp {
namespace {

using test::TestDocumentModel;
using test::TestProperties;
using test::TestRangeOwner;
using test::TestValue;

TestValue Value(const char16_t* font, float size, uint32_t flags = 0) {
  TestValue v;
  v.FontName = font;
  v.Size = size;
  v.Flags = flags;
  return v;
}

TEST(UniqueItemsCache, TheDefaultFirstThenOneItemPerDistinctValue) {
  TestDocumentModel model;
  test::TestValueCache& cache = model.Values();
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_NE(dynamic_cast<const test::TestDefaultValue*>(&cache.DefaultItem()), nullptr);
  EXPECT_EQ(cache.GetItemIndex(TestValue()), 0);  // equal to the default record
  // -0.0f + 11 is simply 11, so this differs from the default record in letter case alone, and
  // font names compare without case.
  EXPECT_EQ(cache.GetItemIndex(Value(u"CALIBRI", -0.0f + 11)), 0);
  const TestValue big = Value(u"Arial", 14);
  // A lookup adds what it does not find: the count was 1, so Arial 14 becomes item 1. AddItem with
  // another letter case then returns the same index and the count stops at 2.
  EXPECT_EQ(cache.GetItemIndex(big), 1);
  EXPECT_EQ(cache.AddItem(Value(u"arial", 14)), 1);
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_NE(&cache.GetItem(1), &big);  // a clone, not the caller's object
  EXPECT_EQ(cache.GetItemIndex(Value(u"Zero", 0.0f)), 2);
  EXPECT_EQ(cache.GetItemIndex(Value(u"zero", -0.0f)), 2);  // 0 equals -0
  EXPECT_FALSE(cache.IsIndexValid(3));
  EXPECT_THROW(cache.GetItem(3), core::ArgumentOutOfRangeException);
  EXPECT_THROW(cache.GetItem(-1), core::ArgumentOutOfRangeException);
}

// A value whose hash ignores everything: every item shares one chain, as a kind
// without its own hash would.
class CollidingValue : public CloneableOf<CollidingValue, TestValue> {
 public:
  size_t GetHashCode() const override { return 7; }
};

TEST(UniqueItemsCache, TheHashIndexGivesExactlyTheAnswersOfTheLinearSearch) {
  TestDocumentModel model;
  test::TestValueCache hashed(model.GetUnitConverter(), &model);
  test::TestValueCache linear(model.GetUnitConverter(), &model);
  linear.SetUseHashIndex(false);
  std::mt19937 rng(2024);
  const char16_t* fonts[] = {u"Arial", u"ARIAL", u"arial", u"Calibri", u"Times", u"times"};
  const float sizes[] = {0.0f, -0.0f, 10, 10.5f, 11, 12};
  for (int i = 0; i < 5000; ++i) {
    // The three draws are arguments of one call, so their order is up to the compiler. That does
    // not matter here, because both caches are given the same v.
    TestValue v = Value(fonts[rng() % 6], sizes[rng() % 6], rng() % 40);
    ASSERT_EQ(hashed.GetItemIndex(v), linear.GetItemIndex(v)) << i;
  }
  EXPECT_EQ(hashed.Count(), linear.Count());
  // Three fonts once case is folded, five sizes once 0 and -0 are one, and 40 flag values give at
  // most 600 items; the 1 is for the default.
  EXPECT_LE(hashed.Count(), 3 * 5 * 40 + 1);  // case and sign folded

  // Equal items can only come from appends without a lookup; both searches then find
  // the newest one.
  class AppendingCache : public test::TestValueCache {
   public:
    using TestValueCache::TestValueCache;
    // Skips the lookup that GetItemIndex makes, which is the way to get two equal items into one
    // cache.
    int32_t Force(const TestValue& v) { return AppendItem(&v); }
  };
  AppendingCache twins(model.GetUnitConverter(), &model);
  AppendingCache twinsLinear(model.GetUnitConverter(), &model);
  twinsLinear.SetUseHashIndex(false);
  // The default is item 0, so Twin, twin and Other become 1, 2 and 3. The newest match for TWIN is
  // therefore 2, and the hash chain must yield it just as the linear search does.
  for (AppendingCache* c : {&twins, &twinsLinear}) {
    c->Force(Value(u"Twin", 9));
    c->Force(Value(u"twin", 9));
    c->Force(Value(u"Other", 9));
  }
  EXPECT_EQ(twins.GetItemIndex(Value(u"TWIN", 9)), 2);
  EXPECT_EQ(twinsLinear.GetItemIndex(Value(u"TWIN", 9)), 2);

  // No stored item has size 99, so both caches meet this value for the first time and must agree
  // on its index despite the constant hash.
  CollidingValue colliding;
  colliding.Size = 99;
  EXPECT_EQ(hashed.GetItemIndex(colliding), linear.GetItemIndex(colliding));
}

TEST(UniqueItemsCache, TwoThreadsFillingOneCacheFindTheSameItems) {
  // A layout worker and the user-interface thread look values up and add them at once (a
  // run's merged formatting is worked out when first read); each reads an item back as soon
  // as it has its index.
  TestDocumentModel model;
  test::TestValueCache& cache = model.Values();
  constexpr int kValues = 4000;
  std::vector<int32_t> forwards(kValues), backwards(kValues);
  std::atomic<int> misread{0};
  // Each thread writes its own vector; the cache and the atomic counter are what they share.
  // Running from opposite ends, each thread first adds new values and later looks up those the
  // other one added.
  auto fill = [&](std::vector<int32_t>& indexes, bool reverse) {
    for (int n = 0; n < kValues; ++n) {
      const int i = reverse ? kValues - 1 - n : n;
      // Sizes run from 100 to 4099, which a float holds exactly, so the 4000 values are distinct.
      const TestValue value = Value(u"Filled", float(100 + i), uint32_t(i % 7));
      indexes[size_t(i)] = cache.GetItemIndex(value);
      if (!cache.GetItem(indexes[size_t(i)]).Equals(value)) ++misread;
    }
  };
  // std::thread copies its arguments, so std::ref is needed to let fill write into backwards
  // itself.
  std::thread other(fill, std::ref(backwards), true);
  fill(forwards, false);
  other.join();
  EXPECT_EQ(misread, 0);
  // Equal vectors mean that each value got one index whichever thread came first. The count of
  // 4001, the values and the default, shows that no value was added twice.
  EXPECT_EQ(forwards, backwards);
  EXPECT_EQ(cache.Count(), kValues + 1);
}

class IndexBasedProperties : public testing::Test {
 protected:
  // Members are built in the order of their declaration, so model and owner must stay above props,
  // which takes pointers from both. The owner's range 4 to 6 is what model.applied shows later as
  // First and Last.
  IndexBasedProperties() : model(), owner(4, 6), props(model.Main(), &owner) {}
  int32_t HistoryCount() const { return model.History()->Count(); }
  TestDocumentModel model;
  TestRangeOwner owner;
  TestProperties props;
};

TEST_F(IndexBasedProperties, ANullStoryIsRefused) {
  try {
    TestProperties orphan(nullptr, &owner);
    FAIL();
  } catch (const core::ArgumentNullException& e) {
    EXPECT_EQ(e.ArgumentName(), u"DocumentModelPart");
  }
}

TEST_F(IndexBasedProperties, ASetterChangesTheIndexWithOneUndoableItem) {
  EXPECT_EQ(props.Index(), 0);
  props.SetSize(11);  // the current value: no item
  EXPECT_EQ(HistoryCount(), 0);
  props.SetSize(20);
  EXPECT_EQ(props.Index(), 1);
  EXPECT_EQ(props.Info().Size, 20);
  ASSERT_EQ(HistoryCount(), 1);
  ASSERT_EQ(model.applied.size(), 1u);
  EXPECT_EQ(model.applied[0].Actions, TestProperties::kSizeActions);
  EXPECT_EQ(model.applied[0].First, 4);
  EXPECT_EQ(model.applied[0].Last, 6);
  EXPECT_EQ(props.assigns, 1);
  model.Undo();
  EXPECT_EQ(props.Index(), 0);
  ASSERT_EQ(model.applied.size(), 2u);
  EXPECT_EQ(model.applied[1].Actions, TestProperties::kSizeActions);  // the same actions
  model.Redo();
  EXPECT_EQ(props.Index(), 1);
  // The setter, the undo and the redo each changed the index once. The redo reuses the recorded
  // item, so the history still holds 1.
  EXPECT_EQ(props.indexChanges, 3);
  EXPECT_EQ(HistoryCount(), 1);
}

TEST_F(IndexBasedProperties, AnEmptyHistoryKeepsItemsOnlyWhereATransactionCanRollThemBack) {
  model.SwitchToEmptyHistory(false);
  // Fetched after the switch, so that the cast checks the history now in use.
  auto* history = dynamic_cast<EmptyHistory*>(model.History());
  ASSERT_NE(history, nullptr);
  // Outside a transaction nothing can undo the change: it applies without an item.
  props.SetSize(20);
  EXPECT_EQ(props.Index(), 1);
  EXPECT_EQ(props.assigns, 1);
  ASSERT_EQ(model.applied.size(), 1u);
  EXPECT_EQ(model.applied[0].Actions, TestProperties::kSizeActions);
  EXPECT_EQ(model.applied[0].First, 4);
  EXPECT_EQ(history->TransactionMark(), 0);
  // Inside one the item is kept, and rolling back restores the value before it.
  history->BeginTransaction();
  const int32_t mark = history->TransactionMark();
  props.SetSize(30);
  EXPECT_TRUE(history->HasChangesInCurrentTransaction());
  EXPECT_EQ(history->TransactionMark(), mark + 1);
  // Rolling back to the mark taken before the setter undoes that one item. The size returns to 20,
  // the value applied without an item, and not to the default 11.
  EXPECT_TRUE(history->RollBackTransaction(mark));
  EXPECT_EQ(props.Info().Size, 20);
  history->EndTransaction();
}

TEST_F(IndexBasedProperties, AnUpdateBracketMakesOneItemAndAnInitBracketNone) {
  props.BeginUpdate();
  props.SetSize(30);
  props.SetFontName(u"Arial");
  props.SetSize(31);
  // Inside the bracket the setters work on a copy: Info() already gives 31 while the index still
  // names the default. EndUpdate stores the copy once, so three setters leave one history item.
  EXPECT_EQ(props.Index(), 0);  // applied at the end
  EXPECT_EQ(props.Info().Size, 31);
  EXPECT_TRUE(props.IsUpdateLocked());
  props.EndUpdate();
  EXPECT_EQ(HistoryCount(), 1);
  EXPECT_EQ(props.InfoCore().Size, 31);
  EXPECT_EQ(props.InfoCore().FontName, u"Arial");
  EXPECT_EQ(props.GetBatchUpdateHelper(), nullptr);

  TestProperties fresh(model.Main(), &owner);
  fresh.BeginInit();
  fresh.SetSize(40);
  fresh.BeginInit();
  fresh.SetFontName(u"Times");
  // Ends the inner bracket only. The setter after it still belongs to the outer one, so nothing is
  // stored until the last EndInit, which keeps both 41 and Times.
  fresh.EndInit();
  fresh.SetSize(41);
  fresh.EndInit();
  EXPECT_EQ(HistoryCount(), 1);  // nothing recorded
  EXPECT_EQ(fresh.InfoCore().Size, 41);
  EXPECT_EQ(fresh.InfoCore().FontName, u"Times");
  EXPECT_EQ(fresh.indexChanges, 0);  // set directly
  // The one entry comes from the props bracket above; the initialisation of fresh added none.
  EXPECT_EQ(model.applied.size(), 1u);
}

TEST_F(IndexBasedProperties, CancelledBracketsAndSuppressedRecalculation) {
  props.BeginUpdate();
  props.SetSize(50);
  props.CancelUpdate();
  EXPECT_EQ(props.Index(), 0);
  EXPECT_EQ(HistoryCount(), 0);

  props.BeginInit();
  props.SetSize(51);
  // Makes this EndInit drop the 51, so the index stays 0. The request ends with its bracket: the
  // next one stores 52, even though CancelInit closes it, whereas CancelUpdate above threw its
  // value away.
  props.SuppressIndexRecalculationOnEndInit();
  props.EndInit();
  EXPECT_EQ(props.Index(), 0);

  props.BeginInit();
  props.SetSize(52);
  props.CancelInit();  // ends the initialisation as EndInit does
  EXPECT_EQ(props.InfoCore().Size, 52);
}

TEST_F(IndexBasedProperties, FakeAssignmentsAreNoticedOnceAtTheEndOfTheBracket) {
  TestProperties other(model.Main(), &owner);
  props.BeginUpdate();
  // Both objects have index 0, so there is nothing to change. The bracket only notes the
  // assignment, and assigns goes from 0 to 1 when it ends, without a history item.
  props.CopyFrom(other);  // same index
  EXPECT_TRUE(props.GetBatchUpdateHelper()->FakeAssignDetected());
  EXPECT_EQ(props.assigns, 0);
  props.EndUpdate();
  EXPECT_EQ(props.assigns, 1);
  EXPECT_EQ(HistoryCount(), 0);

  other.SetSize(60);      // one item
  props.CopyFrom(other);  // another, with history
  EXPECT_EQ(props.Index(), other.Index());
  EXPECT_EQ(HistoryCount(), 2);
  TestProperties third(model.Main(), &owner);
  third.CopyFromCore(other);  // no history
  EXPECT_EQ(third.Index(), other.Index());
  EXPECT_EQ(HistoryCount(), 2);
  third.CopyFrom(Value(u"Calibri", 11));  // back to the default, with history
  EXPECT_EQ(third.Index(), 0);
  EXPECT_EQ(HistoryCount(), 3);
  const int assignsBefore = third.assigns;
  // Differs in letter case alone, so it resolves to index 0, which third already has. The
  // assignment is counted, but no item is added.
  third.CopyFrom(Value(u"calibri", 11));  // equal: a fake assignment
  EXPECT_EQ(third.assigns, assignsBefore + 1);
  EXPECT_EQ(HistoryCount(), 3);
}

TEST_F(IndexBasedProperties, TheAffectedRangeComesFromTheOwnerOrTheSubscribers) {
  TestProperties lonely(model.Main(), nullptr);
  lonely.SetSize(70);  // no owner, no subscribers: the change reaches no layout
  EXPECT_EQ(lonely.Index(), 1);
  EXPECT_TRUE(model.applied.empty());
  lonely.OnObtainAffectedRange.Add([](void*, ObtainAffectedRangeEventArgs& args) {
    args.SetStart(9);
    args.SetEnd(9);
  });
  lonely.SetSize(71);
  ASSERT_EQ(model.applied.size(), 1u);
  EXPECT_EQ(model.applied[0].First, 9);

  // With direct notifications suppressed inside a bracket the event is used instead
  // of the owner.
  props.OnObtainAffectedRange.Add([](void*, ObtainAffectedRangeEventArgs& args) {
    args.SetStart(1);
    args.SetEnd(2);
  });
  props.BeginUpdate();
  props.SuppressDirectNotifications();
  // Index 1 is the size 70 that lonely stored. Setting the index acts at once and leaves the
  // bracket's copy alone, so this change is reported with the subscriber's range 1 to 2.
  props.SetIndex(1, TestProperties::kSizeActions);
  // Must come before EndUpdate, or the change made there would take its range from the event as
  // well and First would be 1 instead of 4.
  props.ResumeDirectNotifications();
  props.EndUpdate();  // the bracket's copy (the old value) comes back, through the owner
  ASSERT_EQ(model.applied.size(), 3u);
  EXPECT_EQ(model.applied[1].First, 1);
  EXPECT_EQ(model.applied[2].First, 4);
  EXPECT_EQ(props.Index(), 0);
}

TEST_F(IndexBasedProperties, ChangesInsideAModelBatchBecomeOneStep) {
  TestProperties second(model.Main(), &owner);
  // A batch on the model does not merge setters as a bracket on one object does: each makes its
  // own item, and the three are wrapped in one composite. A single Undo then reverts both objects.
  model.BeginUpdate();
  props.SetSize(80);
  second.SetSize(81);
  props.SetFontName(u"Arial");
  model.EndUpdate();
  ASSERT_EQ(HistoryCount(), 1);
  auto* step = dynamic_cast<CompositeHistoryItem*>(model.History()->GetItem(0));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->Count(), 3);
  model.Undo();
  EXPECT_EQ(props.Index(), 0);
  EXPECT_EQ(second.Index(), 0);
  // The undone step stays in the list so that it can be redone.
  EXPECT_EQ(HistoryCount(), 1);
  EXPECT_TRUE(model.History()->CanRedo());
}

TEST(IndexBasedValues, InfoAndOptionsCompareTogether) {
  TestDocumentModel model, other;
  using Combined = IndexBasedObjectT<TestValue, uint32_t>;
  class Kind : public CloneableOf<Kind, Combined> {
   public:
    using CloneableOf<Kind, Combined>::CloneableOf;
  };
  const TestValue info = Value(u"Arial", 12);
  Kind a(&model, &info, 5u), b(&model, &info, 5u), c(&model, &info, 6u), d(&other, &info, 5u);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.Equals(c));  // options bit for bit
  EXPECT_FALSE(a.Equals(d));  // another model: the kind's comparison (none here)
  const std::unique_ptr<Kind> clone = CloneAs(a);
  EXPECT_TRUE(clone->Equals(a));
  // The clone has an info object of its own, equal in value but at another address.
  EXPECT_NE(clone->Info(), a.Info());
  b.ReplaceInfo(Value(u"Times", 12), 9u);
  EXPECT_EQ(b.Info()->FontName, u"Times");
  EXPECT_EQ(b.Options(), 9u);
  Kind empty(&model, nullptr, 0u);
  EXPECT_EQ(empty.Info(), nullptr);
  MergedProperties<TestValue, uint32_t> merged(info, 3u);
  EXPECT_EQ(merged.Info().FontName, u"Arial");
  EXPECT_EQ((MergedProperties<TestValue, uint32_t>().Options()), 0u);
}

}  // namespace
}  // namespace qv::wp
