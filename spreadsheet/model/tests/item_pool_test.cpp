// The pool that rows and cells are made from.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <thread>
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

// One pool filled and emptied from several threads at once, over many blocks; every slot stays
// its taker's. The race checker's build runs it.
TEST(ItemPoolTest, ThreadsShareOnePool) {
  ItemPool pool(48, 8);
  constexpr int kThreads = 4, kEach = 40000;  // many blocks' worth
  std::vector<std::vector<void*>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&pool, &mine = taken[static_cast<size_t>(t)], t] {
      for (int i = 0; i < kEach; ++i) {
        mine.push_back(pool.Allocate());
        const int value = t * kEach + i;
        std::memcpy(mine.back(), &value, sizeof value);
        if (i % 3 == 0) {
          ItemPool::Free(mine.back());
          mine.pop_back();
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  std::set<void*> distinct;
  for (int t = 0; t < kThreads; ++t) {
    int i = 0;
    for (void* slot : taken[static_cast<size_t>(t)]) {
      if (i % 3 == 0) ++i;  // freed
      int value = 0;
      std::memcpy(&value, slot, sizeof value);
      EXPECT_EQ(value, t * kEach + i);
      distinct.insert(slot);
      ++i;
    }
  }
  EXPECT_EQ(distinct.size(), size_t(kThreads) * (kEach - (kEach + 2) / 3));
  for (const auto& mine : taken)
    for (void* slot : mine) ItemPool::Free(slot);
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
