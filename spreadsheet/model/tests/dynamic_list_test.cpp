// The sparse index list against a sorted set: lookups, nearest items, insertion, removal and
// index shifts, while the list grows past the size where it starts keeping its chunks,
// shrinks again and is emptied.
#include "spreadsheet/model/dynamic_list.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "core/exception.h"

namespace qv::sheet {
namespace {

class PlainDynamicList final : public DynamicItemList {
 public:
  ~PlainDynamicList() override { Clear(); }

 protected:
  DynamicListItem* CreateItem(int32_t index) override { return new DynamicListItem(this, index); }
};

void ExpectSameItems(PlainDynamicList& list, const std::set<int32_t>& model) {
  std::vector<int32_t> walked;
  for (DynamicListItem* item = list.FirstItem(); item; item = item->NextItem())
    walked.push_back(item->Index());
  ASSERT_EQ(walked, std::vector<int32_t>(model.begin(), model.end()));
  ASSERT_EQ(list.ItemCount(), model.size());
}

TEST(DynamicItemListWalk, AgreesWithASortedSetAcrossItsChunkSize) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    PlainDynamicList list;
    std::set<int32_t> model;
    const int32_t span = round % 2 ? 60 : 2000;
    for (int step = 0; step < 400; ++step) {
      const int32_t index = static_cast<int32_t>(random() % span);
      const unsigned action = random() % 10;
      // Some rounds empty the list on the way: its index goes, and is made again.
      if (step == 150 && round % 4 == 0) {
        list.Clear();
        model.clear();
      }
      // Grow in the first half of a round, shrink in the second.
      if (action < (step < 200 ? 5u : 2u)) {
        DynamicListItem* item = list.ItemNeeded(index);
        ASSERT_EQ(item->Index(), index);
        model.insert(index);
      } else if (action < 6) {
        DynamicListItem* item = list.GetItem(index);
        ASSERT_EQ(item != nullptr, model.count(index) == 1) << index;
        if (item) {
          delete item;
          model.erase(index);
        }
      } else if (action < 8) {
        DynamicListItem* forward = list.FindNearest(index, true);
        const auto above = model.lower_bound(index);
        ASSERT_EQ(forward ? forward->Index() : -1, above == model.end() ? -1 : *above);
        DynamicListItem* backward = list.FindNearest(index, false);
        const auto upper = model.upper_bound(index);
        ASSERT_EQ(backward ? backward->Index() : -1,
                  upper == model.begin() ? -1 : *std::prev(upper));
      } else if (action < 9) {
        // Up by one from the index, or down by one where the index below is free.
        const bool down = !model.count(index - 1) && index > 0;
        const int32_t delta = down ? -1 : 1;
        list.ShiftIndexes(index, delta);
        std::set<int32_t> shifted;
        for (int32_t i : model) shifted.insert(i >= index ? i + delta : i);
        model = std::move(shifted);
      } else {
        DynamicListItem* item = list.GetItem(index);
        ASSERT_EQ(item ? item->Index() : -1, model.count(index) ? index : -1);
      }
      ExpectSameItems(list, model);
      for (int32_t i : model) ASSERT_NE(list.GetItem(i), nullptr) << i;
    }
  }
}

// Making an item where one is (at the first, a middle or the last index, with and without
// the chunks) is refused and leaves the list as it was; a free index between items is made.
TEST(DynamicItemListWalk, MakingAMissingItemWhereOneIsIsRefused) {
  for (const int32_t count : {3, 40}) {
    PlainDynamicList list;
    std::set<int32_t> model;
    for (int32_t i = 0; i < count; ++i) {
      list.ItemNeeded(i * 2);
      model.insert(i * 2);
    }
    for (const int32_t taken : {0, count / 2 * 2, (count - 1) * 2}) {
      EXPECT_THROW(list.CreateMissingItem(taken), core::Exception) << count << " " << taken;
      ExpectSameItems(list, model);
    }
    EXPECT_EQ(list.CreateMissingItem(3)->Index(), 3);
    model.insert(3);
    ExpectSameItems(list, model);
    EXPECT_EQ(list.GetItem(3)->Index(), 3);
  }
}

}  // namespace
}  // namespace qv::sheet
