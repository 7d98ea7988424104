// Cut bands own their bands until cleared; grid lines gather the objects whose edges lie
// less than a unit apart, the line following the last one added.
#include <gtest/gtest.h>

#include "platform/components/object.h"
#include "reports/model/bands/band.h"
#include "reports/objects/cut_bands.h"

namespace qv::report {
namespace {

// A band that tells when it is freed.
class WatchedCutBand : public Band {
 public:
  explicit WatchedCutBand(bool& freed) : Band(nullptr), freed_(freed) {}
  ~WatchedCutBand() override { freed_ = true; }

 private:
  bool& freed_;
};

TEST(CutBandsTest, PiecesOwnTheirBandsUntilCleared) {
  CutBands pieces;
  bool freed = false;
  CutBandItem* item = pieces.Add(std::make_unique<WatchedCutBand>(freed), 3, 7);
  EXPECT_EQ(pieces.Items(0), item);
  EXPECT_EQ(item->FromIndex, 3);
  EXPECT_EQ(item->ToIndex, 7);
  EXPECT_THROW(pieces.Items(1), platform::components::ListError);
  pieces.Clear();
  EXPECT_TRUE(freed);
  EXPECT_EQ(pieces.Count(), 0);
}

TEST(GridLinesTest, EdgesLessThanAUnitApartShareALine) {
  GridLines lines;
  Band a(nullptr), b(nullptr), c(nullptr), d(nullptr), e(nullptr);
  lines.Add(&a, 100);
  lines.Add(&b, 100.6L);
  lines.Add(&c, 101.5L);  // 0.9 from the line, now at 100.6
  lines.Add(&d, 103);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.Items(0)->Coord, 101.5L);
  EXPECT_EQ(lines.Items(0)->Objects, (std::vector<Component*>{&a, &b, &c}));
  EXPECT_EQ(lines.Items(1)->Objects, std::vector<Component*>{&d});
  // Downwards too; a whole unit apart is another line.
  GridLines down;
  down.Add(&a, 100);
  down.Add(&e, 99.5L);
  down.Add(&d, 98.5L);
  ASSERT_EQ(down.Count(), 2);
  EXPECT_EQ(down.Items(0)->Coord, 99.5L);
  EXPECT_EQ(down.Items(1)->Coord, 98.5L);
  EXPECT_THROW(down.Items(-1), platform::components::ListError);
}

}  // namespace
}  // namespace qv::report
