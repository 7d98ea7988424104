// The shift engine: which objects follow one that grows or shrinks, in tree and linear
// mode, with the three shift modes, for objects beside, below and overlapping; moving up
// again after content scaling and the restore; a destroyed object or container.
#include <gtest/gtest.h>

#include <map>

#include "reports/engine/shift_engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/views/memo_view.h"

namespace qv::report::enginetest {
namespace {

// Checks the shift engine on bare bands with no report or page around them, comparing object
// positions before and after a change of height. The calls follow a fixed order: prepare the tree
// from the design bounds, give the objects a shift amount, change the heights, then shift. Most
// layouts run through one helper and a table of cases; the remaining tests drive the engine by
// hand to cover moving up, restoring, and objects that die while the engine still knows them.
struct ShiftBox {
  const char* Name;
  long double Left, Top, Width, Height;
  ShiftMode Mode = ShiftMode::Always;
};

// A band of boxes; `grow` changes the named boxes' heights, then the shift runs.
std::map<std::string, long double> ShiftTops(ShiftEngine kind, const std::vector<ShiftBox>& boxes,
                                             const std::map<std::string, long double>& grow) {
  MasterData band(nullptr);
  band.SetBounds(0, 0, 400, 200);
  band.SetShiftEngine(kind);
  std::map<std::string, MemoView*> views;
  for (const ShiftBox& b : boxes) {
    auto* v = new MemoView(&band);
    v->SetBounds(b.Left, b.Top, b.Width, b.Height);
    v->SetShiftMode(b.Mode);
    views[b.Name] = v;
  }
  ObjectShiftEngine engine;
  // Must come before any height changes, since who follows whom is worked out from the design
  // bounds.
  engine.PrepareShiftTree(&band);
  // All objects start with an amount of 0, so a box missing from grow pushes nothing of its own.
  for (auto& [name, v] : views) engine.InitShiftAmount(v, 0);
  for (auto& [name, delta] : grow) {
    // A name in grow must match a box; an unknown one would insert a null pointer here and crash
    // on the next lines.
    MemoView* v = views[name];
    engine.InitShiftAmount(v, delta);
    // The engine is told the amount but doesn't resize the object here, so the caller has to keep
    // height and amount in step.
    v->SetHeight(v->Height() + delta);
  }
  engine.ShiftObjects(&band);
  std::map<std::string, long double> tops;
  for (auto& [name, v] : views) tops[name] = v->Top();
  engine.Clear();
  return tops;
}

TEST(ShiftEngineTest, WhoFollowsAChangedObject) {
  const std::vector<ShiftBox> sideBySide = {{"left", 0, 0, 100, 20},
                                            {"right", 150, 0, 100, 20},
                                            {"belowLeft", 0, 30, 100, 20},
                                            {"belowRight", 150, 30, 100, 20},
                                            {"under", 0, 60, 100, 20}};
  // One layout with its changes and the tops expected afterwards. In tree mode a push travels down
  // from object to object: left grows by 20, so belowLeft goes from 30 to 50 and under from 60 to
  // 80, while belowRight in the other column stays. Linear mode ignores columns, so belowRight
  // moves to 50 too, and under still moves just once, to 80.
  struct Case {
    const char* What;
    ShiftEngine Kind;
    std::vector<ShiftBox> Boxes;
    // Height changes by box name, negative for shrinking. Pushes from several parents aren't added
    // up: with a at 10 and b at 30, wide moves from 30 to 60, not to 70.
    std::map<std::string, long double> Grow;
    // With WhenOverlapped, near goes from 30 to 40, the grown bottom of top, instead of the full
    // 20 further. A DontShift object doesn't pass on the push it refuses: last moves by the 5 that
    // fixed grew, to 65, not by the 20 of top. The box overlap begins at 10, above the bottom of
    // top at 20, so it stays; below shares no column with it and follows top to 80.
    std::map<std::string, long double> Tops;
  } cases[] = {
      {"tree: only what lies below",
       ShiftEngine::seTree,
       sideBySide,
       {{"left", 20}},
       {{"left", 0}, {"right", 0}, {"belowLeft", 50}, {"belowRight", 30}, {"under", 80}}},
      {"linear: everything below the design bottom",
       ShiftEngine::seLinear,
       sideBySide,
       {{"left", 20}},
       {{"left", 0}, {"right", 0}, {"belowLeft", 50}, {"belowRight", 50}, {"under", 80}}},
      {"no shifting",
       ShiftEngine::seDontShift,
       sideBySide,
       {{"left", 20}},
       {{"left", 0}, {"right", 0}, {"belowLeft", 30}, {"belowRight", 30}, {"under", 60}}},
      {"shrinking moves up",
       ShiftEngine::seTree,
       sideBySide,
       {{"left", -10}},
       {{"left", 0}, {"right", 0}, {"belowLeft", 20}, {"belowRight", 30}, {"under", 50}}},
      {"two growing parents: the further push wins",
       ShiftEngine::seTree,
       {{"a", 0, 0, 100, 20}, {"b", 120, 0, 100, 20}, {"wide", 0, 30, 250, 20}},
       {{"a", 10}, {"b", 30}},
       {{"a", 0}, {"b", 0}, {"wide", 60}}},
      {"when overlapped: only as far as the grown bottom",
       ShiftEngine::seTree,
       {{"top", 0, 0, 100, 20}, {"near", 0, 30, 100, 20, ShiftMode::WhenOverlapped}},
       {{"top", 20}},
       {{"top", 0}, {"near", 40}}},
      {"when overlapped, not reached: stays",
       ShiftEngine::seTree,
       {{"top", 0, 0, 100, 20}, {"far", 0, 60, 100, 20, ShiftMode::WhenOverlapped}},
       {{"top", 20}},
       {{"top", 0}, {"far", 60}}},
      {"never shifted, but its own growth pushes",
       ShiftEngine::seTree,
       {{"top", 0, 0, 100, 20},
        {"fixed", 0, 30, 100, 20, ShiftMode::DontShift},
        {"last", 0, 60, 100, 20}},
       {{"top", 20}, {"fixed", 5}},
       {{"top", 0}, {"fixed", 30}, {"last", 65}}},
      {"overlapping its upper neighbour: hangs from no one",
       ShiftEngine::seTree,
       {{"top", 0, 0, 100, 20}, {"overlap", 50, 10, 100, 40}, {"below", 0, 60, 40, 20}},
       {{"top", 20}},
       {{"top", 0}, {"overlap", 10}, {"below", 80}}},
  };
  for (const Case& c : cases) {
    const auto tops = ShiftTops(c.Kind, c.Boxes, c.Grow);
    for (const auto& [name, top] : c.Tops)
      EXPECT_NEAR(static_cast<double>(tops.at(name)), static_cast<double>(top), 1e-6)
          << c.What << ": " << name;
  }
}

TEST(ShiftEngineTest, ReShiftUpAndRestore) {
  for (ShiftEngine kind : {ShiftEngine::seTree, ShiftEngine::seLinear}) {
    MasterData band(nullptr);
    band.SetBounds(0, 0, 400, 300);
    band.SetShiftEngine(kind);
    auto* grow = new MemoView(&band);
    grow->SetBounds(0, 0, 100, 20);
    auto* below = new MemoView(&band);
    below->SetBounds(0, 30, 100, 20);
    ObjectShiftEngine engine;
    engine.PrepareShiftTree(&band);
    engine.InitShiftAmount(grow, 0);
    engine.InitShiftAmount(below, 0);
    // The amount is the growth from 20 to 100. The object below moves from 30 to 110 and keeps its
    // design gap of 10.
    engine.InitShiftAmount(grow, 80);
    grow->SetHeight(100);
    engine.ShiftObjects(&band);
    ASSERT_NEAR(static_cast<double>(below->Top()), 110, 1e-6);
    // Scaled down to 60: the object below comes up by the 40 it gave back.
    engine.InitShiftAmount(grow, -40);
    // Sets the new height itself, unlike ShiftObjects, and returns the lowest object it handled.
    // The gap of 10 survives: 60 + 10 = 70.
    ReportComponent* lowest = engine.ReShiftNodeUP(&band, grow, 60);
    EXPECT_EQ(lowest, below) << static_cast<int>(kind);
    EXPECT_NEAR(static_cast<double>(grow->Height()), 60, 1e-6);
    EXPECT_NEAR(static_cast<double>(below->Top()), 70, 1e-6) << static_cast<int>(kind);
    // Goes back to the state after ShiftObjects, height 100 and top 110, not to the design values
    // 20 and 30.
    engine.RestoreState(&band);
    EXPECT_NEAR(static_cast<double>(grow->Height()), 100, 1e-6);
    EXPECT_NEAR(static_cast<double>(below->Top()), 110, 1e-6);
  }
}

TEST(ShiftEngineTest, DestroyedObjectsAndContainers) {
  // Declared outside the inner block so that it outlives the band and still holds the structure
  // when the band is destroyed.
  ObjectShiftEngine engine;
  {
    MasterData band(nullptr);
    band.SetBounds(0, 0, 400, 300);
    auto* top = new MemoView(&band);
    top->SetBounds(0, 0, 100, 20);
    auto* gone = new MemoView(&band);
    gone->SetBounds(0, 30, 100, 20);
    auto* last = new MemoView(&band);
    last->SetBounds(0, 60, 100, 20);
    engine.PrepareShiftTree(&band);
    // Deleted after the tree was built, so the tree already has an item for it, placed between top
    // and last.
    delete gone;  // its item forgets it; shifting goes on without it
    engine.InitShiftAmount(top, 0);
    engine.InitShiftAmount(last, 0);
    engine.InitShiftAmount(top, 10);
    top->SetHeight(30);
    engine.ShiftObjects(&band);
    ASSERT_NE(engine.StructureOf(&band), nullptr);
  }
  // The band's destruction queued its structure; the next preparation frees it.
  MasterData other(nullptr);
  other.SetWidth(100);
  engine.PrepareShiftTree(&other);
  EXPECT_NE(engine.StructureOf(&other), nullptr);
  // Has to run while the other band is alive: it also cuts the band's link to its shift item,
  // which would otherwise point at freed memory.
  engine.Clear();
  EXPECT_EQ(other.ShiftObject(), nullptr);
}

}  // namespace
}  // namespace qv::report::enginetest
