// The arrangement commands and z-order normalisation, on plain objects and on floating
// object properties (undoable writes).
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "wordprocessor/model/floating/z_order_manager.h"

namespace qv::wp {
namespace {

// Keeps both values in plain fields, so a command's writes can be read back at once with no
// document or history behind them.
struct PlainObject : IZOrderedObject {
  PlainObject(int32_t z, bool behind) : z(z), behind(behind) {}
  bool IsBehindDoc() const override { return behind; }
  void SetIsBehindDoc(bool value) override { behind = value; }
  int32_t ZOrder() const override { return z; }
  void SetZOrder(int32_t value) override { z = value; }
  int32_t z;
  bool behind;
};

// Owns the objects and hands the manager raw pointers to them in list, so list must not outlive
// this holder. Z() and Behind() read items_ and so report in creation order, whatever happens to
// the list.
class Objects {
 public:
  explicit Objects(std::vector<int32_t> zs, std::vector<bool> behind = {}) {
    for (size_t k = 0; k < zs.size(); ++k) {
      // The behind vector may be shorter than zs; a missing flag counts as false. With four
      // z-orders and {true, true} the last two objects start in front of the text.
      items_.push_back(std::make_unique<PlainObject>(zs[k], k < behind.size() && behind[k]));
      list.push_back(items_.back().get());
    }
  }
  std::vector<int32_t> Z() const {
    std::vector<int32_t> result;
    for (const auto& item : items_) result.push_back(item->z);
    return result;
  }
  bool Behind(size_t k) const { return items_[k]->behind; }
  ZOrderManager::ObjectList list;

 private:
  std::vector<std::unique_ptr<PlainObject>> items_;
};

using Command = void (ZOrderManager::*)(const ZOrderManager::ObjectList&, int32_t);

TEST(ZOrderManager, Commands) {
  struct Case {
    const char* Name;
    Command Run;
    std::vector<int32_t> Before;
    int32_t Index;
    std::vector<int32_t> After;
  };
  // Forward takes the value just above the next object when it is free: in 1 2 5 the 1 passes 2
  // and becomes 3. In 1 2 3 the value 3 is taken, so the two swap. To the back from 0 reuses 0 and
  // raises only the objects that were below, giving 1 2 3 0 4; from 5 the free 4 is used and
  // nothing else moves. An index outside the list changes nothing.
  const Case cases[] = {
      {"front of 1 1", &ZOrderManager::BringToFront, {1, 1}, 0, {2, 1}},
      {"front-most to front", &ZOrderManager::BringToFront, {1, 2}, 1, {1, 2}},
      {"front outside", &ZOrderManager::BringToFront, {1, 2}, -1, {1, 2}},
      {"forward over a gap", &ZOrderManager::BringForward, {1, 2, 5}, 0, {3, 2, 5}},
      {"forward without a gap", &ZOrderManager::BringForward, {1, 2, 3}, 0, {2, 1, 3}},
      {"forward of the last", &ZOrderManager::BringForward, {1, 2, 3}, 2, {1, 2, 3}},
      {"backward", &ZOrderManager::SendBackward, {1, 2, 3}, 2, {1, 3, 2}},
      {"backward below 0", &ZOrderManager::SendBackward, {0, 1}, 1, {0, -1}},
      {"backward of the first", &ZOrderManager::SendBackward, {0, 1}, 0, {0, 1}},
      {"backward outside", &ZOrderManager::SendBackward, {0, 1}, 2, {0, 1}},
      {"back from 0", &ZOrderManager::SendToBack, {0, 1, 2, 3, 4}, 3, {1, 2, 3, 0, 4}},
      {"back from 5", &ZOrderManager::SendToBack, {5, 6, 7}, 2, {5, 6, 4}},
      {"back of the first", &ZOrderManager::SendToBack, {3, 3, 4, 4}, 0, {3, 4, 5, 4}},
      {"back outside", &ZOrderManager::SendToBack, {}, 0, {}},
      // Below the lowest also when it is negative.
      {"back below negatives", &ZOrderManager::SendToBack, {-3, -1, 2}, 2, {-3, -1, -4}},
  };
  for (const Case& c : cases) {
    Objects objects(c.Before);
    ZOrderManager manager;
    (manager.*c.Run)(objects.list, c.Index);
    EXPECT_EQ(objects.Z(), c.After) << c.Name;
  }
}

// Each block asks for a place beyond the largest or smallest int32_t. Most checks compare
// positions, not exact numbers, so the renumbering may choose its own values.
TEST(ZOrderManager, ExtremeZOrdersNormaliseInsteadOfOverflowing) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  ZOrderManager manager;
  {
    Objects objects({0, kMax});
    manager.BringToFront(objects.list, 0);
    EXPECT_GT(objects.Z()[0], objects.Z()[1]);
    // The small bound shows that the whole list was numbered afresh, not just the moved object.
    EXPECT_LT(objects.Z()[0], 10);
  }
  {
    Objects objects({kMax - 1, kMax, kMax});
    manager.BringForward(objects.list, 1);
    EXPECT_GT(objects.Z()[1], objects.Z()[2]);
  }
  {
    Objects objects({kMin, kMin + 1, kMin + 2}, {true, true, true});
    manager.SendToBack(objects.list, 2);
    EXPECT_LT(objects.Z()[2], objects.Z()[0]);
    EXPECT_LT(objects.Z()[2], objects.Z()[1]);
  }
  {
    // The 5 has to go below kMin, where no value is left, so its neighbour must move up as well.
    Objects objects({kMin, 5}, {true, true});
    manager.SendBackward(objects.list, 1);
    EXPECT_LT(objects.Z()[1], objects.Z()[0]);
  }
}

TEST(ZOrderManager, Normalize) {
  ZOrderManager manager;
  struct Case {
    std::vector<int32_t> Before;
    std::vector<bool> Behind;
    std::vector<int32_t> After;
  };
  // In front of the text, zeros at the bottom stay and the rest count up from 1, so 0 0 3 3 7
  // becomes 0 0 1 2 3. A run of ones is kept, while 2 2 becomes 1 2. Behind the text even a 0 is
  // numbered, so 0 4 becomes 1 2.
  const Case cases[] = {
      {{0, 0, 3, 3, 7}, {}, {0, 0, 1, 2, 3}},
      {{1, 1, 1}, {}, {1, 1, 1}},
      {{2, 2}, {}, {1, 2}},
      {{2, 5, -3, -1}, {true, true}, {1, 2, 3, 4}},
      {{0, 4}, {true, true}, {1, 2}},
      {{}, {}, {}},
      // Out of order in the list: numbered by z-order, the list itself is left as it is.
      {{7, 0, 3}, {}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    Objects objects(c.Before, c.Behind);
    manager.Normalize(objects.list);
    EXPECT_EQ(objects.Z(), c.After);
    manager.Normalize(objects.list);
    EXPECT_EQ(objects.Z(), c.After) << "a second pass changes nothing";
  }
  // The two layers are numbered separately, so the front 2 and the behind 5 both end as 1, and the
  // -3 follows as 2.
  Objects mixed({2, -3, 5}, {false, false, true});
  manager.Normalize(mixed.list);
  EXPECT_EQ(mixed.Z(), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_FALSE(mixed.Behind(0));
  EXPECT_TRUE(mixed.Behind(1));  // the negative one moved behind the text, over the rest
}

}  // namespace
}  // namespace qv::wp
