// The pool that rows and cells are made from.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "spreadsheet/model/item_pool.h"

namespace qv::sheet {
namespace {

// Slots over several blocks keep their contents while others are freed and made again, are
// never handed out twice, and blocks emptied whole are made anew.
TEST(ItemPoolTest, SlotsOverManyBlocksStayDistinctAndIntact) {
  ItemPool pool(40, 8);
  EXPECT_EQ(pool.SlotSize(), 40u);
  constexpr int kCount = 150000;  // several blocks' worth
  std::vector<void*> slots;
  const auto fill = [](void* slot, int value) {
    for (int k = 0; k < 10; ++k) std::memcpy(static_cast<char*>(slot) + 4 * k, &value, 4);
  };
  const auto holds = [](void* slot, int value) {
    for (int k = 0; k < 10; ++k)
      if (std::memcmp(static_cast<char*>(slot) + 4 * k, &value, 4) != 0) return false;
    return true;
  };
  for (int i = 0; i < kCount; ++i) {
    slots.push_back(pool.Allocate());
    fill(slots.back(), i);
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = round; i < kCount; i += 2) ItemPool::Free(slots[static_cast<size_t>(i)]);
    for (int i = round; i < kCount; i += 2) {
      slots[static_cast<size_t>(i)] = pool.Allocate();
      fill(slots[static_cast<size_t>(i)], -i);
    }
    std::set<void*> distinct(slots.begin(), slots.end());
    EXPECT_EQ(distinct.size(), slots.size());
    for (int i = 0; i < kCount; ++i) {
      const int expected = (i % 2 == round || (round == 1 && i % 2 == 0)) ? -i : i;
      ASSERT_TRUE(holds(slots[static_cast<size_t>(i)], expected)) << "slot " << i;
    }
  }
  for (void* slot : slots) ItemPool::Free(slot);
  for (int i = 0; i < kCount; ++i) slots[static_cast<size_t>(i)] = pool.Allocate();
  EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
  for (void* slot : slots) ItemPool::Free(slot);
}

struct PoolBase {
  virtual ~PoolBase() = default;
};
struct PooledThing final : PoolBase, PooledItem<PooledThing> {
  explicit PooledThing(int v) : value(v) {}
  int value;
};

// Items are freed to their pool through a pointer to their base (the sanitizer build
// catches a slot given to the general heap).
TEST(ItemPoolTest, ItemsDeletedThroughTheirBase) {
  std::vector<std::unique_ptr<PoolBase>> items;
  for (int i = 0; i < 5000; ++i) items.push_back(std::make_unique<PooledThing>(i));
  for (size_t i = 0; i < items.size(); i += 3) items[i].reset();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]) EXPECT_EQ(static_cast<PooledThing&>(*items[i]).value, static_cast<int>(i));
}

}  // namespace
}  // namespace qv::sheet
