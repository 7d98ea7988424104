// The plain and sorted pointer lists.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "olap/cube/lists.h"
#include "platform/components/object.h"

namespace qv::olap {
namespace {

// Items are small integers stored as pointers.
void* P(intptr_t v) {
  // The pointer is never followed. P(0) is the null pointer, so item 0 looks the same as an empty
  // entry.
  return reinterpret_cast<void*>(v);
}
intptr_t V(void* p) {
  return reinterpret_cast<intptr_t>(p);
}

TEST(OlapList, GrowthSteps) {
  List graded;
  std::vector<int32_t> capacities;
  // A capacity is recorded when it differs from the last one, so the vector holds the growth
  // steps. They are 4 up to 12, then 16 up to 76, then a quarter of the capacity rounded down: 76
  // + 19 = 95 and 95 + 23 = 118.
  for (int i = 0; i < 101; ++i) {
    graded.Add(P(i));
    if (capacities.empty() || capacities.back() != graded.Capacity())
      capacities.push_back(graded.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  // A step given to the constructor replaces the graded growth: 10, then 20 for the eleventh item.
  List stepped(10);
  for (int i = 0; i < 11; ++i) stepped.Add(P(i));
  EXPECT_EQ(stepped.Capacity(), 20);
  List fromEighty;
  // A full list of 80 grows by a quarter, 20, and not by 16.
  fromEighty.SetCapacity(80);
  for (int i = 0; i < 81; ++i) fromEighty.Add(P(i));
  EXPECT_EQ(fromEighty.Capacity(), 100);
  List fromSixtyFour;
  // At 64 a fixed step of 16 and a quarter of the capacity give the same result, 80.
  fromSixtyFour.SetCapacity(64);
  for (int i = 0; i < 65; ++i) fromSixtyFour.Add(P(i));
  EXPECT_EQ(fromSixtyFour.Capacity(), 80);
}

TEST(OlapList, IndexErrorsAndMoves) {
  List list;
  for (int i = 0; i < 3; ++i) list.Add(P(i));
  // An index equal to the count is allowed for Insert and appends the item. One further is
  // refused, and the message names the index asked for.
  list.Insert(3, P(3));
  EXPECT_EQ(V(list.Get(3)), 3);
  try {
    list.Insert(5, P(9));
    FAIL();
  } catch (const platform::components::ListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (5)");
  }
  EXPECT_THROW(list.Get(-1), platform::components::ListError);
  // Unlike Insert, Move needs an existing target, so 4 is refused in a list of four.
  EXPECT_THROW(list.Move(0, 4), platform::components::ListError);
  // The item is taken out and the rest close up: 0, 1, 2, 3 becomes 1, 2, 3, 0.
  list.Move(0, 3);
  EXPECT_EQ(V(list.Get(0)), 1);
  EXPECT_EQ(V(list.Get(3)), 0);
  EXPECT_EQ(list.IndexOf(P(2)), 1);
  EXPECT_EQ(list.IndexOf(P(7)), -1);
}

class CountedItem : public platform::components::Object {
 public:
  // The item keeps a reference to the log and writes to it when destroyed, so the log has to
  // outlive the list. That is why the vector is declared outside the inner block.
  CountedItem(std::vector<int>& log, int id) : log_(log), id_(id) {}
  ~CountedItem() override { log_.push_back(id_); }

 private:
  std::vector<int>& log_;
  int id_;
};

TEST(OlapList, AutoFreeDisposesInOrder) {
  std::vector<int> freed;
  {
    List list;
    list.SetAutoFree(true);
    // With automatic freeing on, the list owns what is added to it, and the test deletes nothing
    // itself.
    for (int i = 0; i < 4; ++i) list.Add(new CountedItem(freed, i));
    list.Add(nullptr);
    list.Delete(4);   // a nil item: nothing to destroy
    list.Move(0, 2);  // kept alive
    EXPECT_TRUE(freed.empty());
    // After the move the list reads 1, 2, 0, 3, so position 0 holds item 1, and replacing it
    // destroys that item at once.
    list.Put(0, new CountedItem(freed, 9));  // replaces item 1
    EXPECT_EQ(freed, std::vector<int>{1});
    list.Clear();  // last to first: 3, 0, 2, 9
  }
  // The list's own destruction after Clear adds nothing, so no item is freed twice.
  EXPECT_EQ(freed, (std::vector<int>{1, 3, 0, 2, 9}));
}

// Checks the invariant of a sorted order list over integer items.
void ExpectOrderValid(const OrderList& list) {
  // The two lookups must be inverses of each other. Asserts in a helper leave just the helper, so
  // the caller has to test HasFatalFailure.
  const int32_t n = list.Count();
  std::vector<bool> seen(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = list.GetIndexAtOrder(k);
    ASSERT_GE(i, 0);
    ASSERT_LT(i, n);
    // With n positions, indexes in range and none repeated, the order holds each item exactly
    // once.
    ASSERT_FALSE(seen[static_cast<size_t>(i)]);
    seen[static_cast<size_t>(i)] = true;
    ASSERT_EQ(list.GetOrderAtIndex(i), k);
    if (k > 0) {
      const int32_t prev = list.GetIndexAtOrder(k - 1);
      const intptr_t a = V(list.Get(prev)), b = V(list.Get(i));
      // Equal values must stand in the order of their list indexes, which makes the sorted order
      // unique.
      ASSERT_TRUE(a < b || (a == b && prev < i)) << "at sort position " << k;
    }
  }
}

TEST(OlapOrderList, InvariantUnderRandomEdits) {
  OrderList list(true);
  // The comparer gets item indexes and not the items, so it reads them from the list it belongs
  // to.
  list.SetCompare([&](int32_t a, int32_t b) {
    const intptr_t x = V(list.Get(a)), y = V(list.Get(b));
    return x < y ? -1 : x > y ? 1 : 0;
  });
  // The fixed seed gives the same edits on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int step = 0; step < 3000; ++step) {
    const int op = static_cast<int>(random() % 5);
    const int32_t n = list.Count();
    // With 50 possible values, duplicates are frequent and the tie rule is tested often.
    const intptr_t value = static_cast<intptr_t>(random() % 50);
    // Below two items the step adds whatever the operation drawn, so Delete, Put and Move never
    // meet an empty list.
    if (op == 0 || n < 2)
      list.Add(P(value));
    else if (op == 1)
      list.Insert(static_cast<int32_t>(random() % static_cast<uint32_t>(n + 1)), P(value));
    else if (op == 2)
      list.Delete(static_cast<int32_t>(random() % static_cast<uint32_t>(n)));
    else if (op == 3)
      list.Put(static_cast<int32_t>(random() % static_cast<uint32_t>(n)), P(value));
    else
      list.Move(static_cast<int32_t>(random() % static_cast<uint32_t>(n)),
                static_cast<int32_t>(random() % static_cast<uint32_t>(n)));
    if (op == 4) list.ReIndex();  // a move keeps sort positions; the tie rule needs a re-sort
    ASSERT_TRUE(list.Sorted());
    ExpectOrderValid(list);
    if (HasFatalFailure()) return;
  }
  // A randomly chosen middle element may change how the sort proceeds, but not its result, ties
  // included.
  list.SetUseRandomMiddle(true);
  list.ReIndex();
  ExpectOrderValid(list);
}

TEST(OlapOrderList, SortedStateAndTies) {
  OrderList plain;
  // Before its first ReIndex a list without automatic sorting refuses access by order.
  EXPECT_THROW(plain.GetItemsByOrder(0), platform::components::ListError);
  plain.ReIndex();
  EXPECT_TRUE(plain.Sorted());
  OrderList automatic(true);
  automatic.Add(P(5));
  EXPECT_EQ(V(automatic.GetItemsByOrder(0)), 5);

  OrderList ties(true);
  ties.SetCompare([](int32_t, int32_t) { return 0; });
  for (int i = 0; i < 20; ++i) ties.Add(P(20 - i));
  ties.ReIndex();
  // The comparer calls everything equal, so the index decides: position k holds index k although
  // the values fall from 20 to 1.
  for (int32_t k = 0; k < 20; ++k) EXPECT_EQ(ties.GetIndexAtOrder(k), k);

  OrderList manual;
  manual.Add(P(2));
  manual.Add(P(1));
  manual.ReIndex();
  EXPECT_TRUE(manual.Sorted());
  // A new comparer makes the earlier order invalid. Reading by order then throws until the list is
  // sorted again, which turning on automatic sorting brings about.
  manual.SetCompare([&](int32_t a, int32_t b) {
    return static_cast<int32_t>(V(manual.Get(a)) - V(manual.Get(b)));
  });
  try {
    manual.GetItemsByOrder(0);
    FAIL();
  } catch (const platform::components::ListError& e) {
    EXPECT_EQ(e.Message(), u"Operation not allowed with nonsorted list");
  }
  manual.SetAutoSort(true);
  EXPECT_EQ(V(manual.GetItemsByOrder(0)), 1);
}

}  // namespace
}  // namespace qv::olap
