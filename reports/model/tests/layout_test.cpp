// Layout and pointer work of the object tree: child alignment, mirroring, hit tests,
// containment searches, event routing with editors and bubbling, selection handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components/type_info.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/view.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {
namespace {

// The parent passed to the constructor puts the memo in the object tree, and the caller does not
// delete it. Creation order matters to the tests, since alignment and hit searches depend on the
// order of the children.
MemoView* PlacedMemo(Component* parent, long double l, long double t, long double w, long double h,
                     Align align = Align::None) {
  auto* memo = new MemoView(parent);
  memo->SetBounds(l, t, w, h);
  memo->SetAlign(align);
  return memo;
}

// A custom paper whose printable area (no margins) is width x height units.
void LayoutPaperOf(ReportPage& page, long double width, long double height) {
  // The page takes its size in other units, so dividing by 3.77953 undoes the page's own factor:
  // 200 becomes about 52.92 and comes back as 200.
  page.SetSizeAndDimensions(256, width / 3.77953L, height / 3.77953L);
}

// The bounds given at the start are deliberately off the aligned places, so that each expected
// value can come only from the alignment pass.
TEST(ReportLayout, AlignmentPasses) {
  Report report;
  auto* page = new ReportPage(&report);
  LayoutPaperOf(*page, 200, 100);
  // One row: a left, a width and a right neighbour; the width one fills the gap.
  MemoView* left = PlacedMemo(page, 50, 10, 30, 20, Align::Left);
  // The three share a row because their vertical spans overlap: 10 to 30, 15 to 35 and 5 to 25.
  // The left one ends at 30 and the right one starts at 200 - 20 = 180, which leaves 150 for this
  // one.
  MemoView* fill = PlacedMemo(page, 100, 15, 10, 20, Align::Width);
  MemoView* right = PlacedMemo(page, 150, 5, 20, 20, Align::Right);
  // Another row below, not overlapping the first.
  MemoView* lower = PlacedMemo(page, 70, 60, 10, 10, Align::Left);
  // Centred in the page width: (200 - 40) / 2 = 80.
  MemoView* center = PlacedMemo(page, 0, 80, 40, 10, Align::Center);
  // Moved down until it touches the lower edge: 100 - 10 = 90.
  MemoView* bottom = PlacedMemo(page, 5, 0, 10, 10, Align::Bottom);
  // This alignment moves nothing, so the memo keeps its 7.
  MemoView* hidden = PlacedMemo(page, 7, 7, 7, 7, Align::Hidden);
  page->AlignChildren(false, {});
  EXPECT_EQ(left->Left(), 0);
  EXPECT_EQ(fill->Left(), 30);
  EXPECT_EQ(fill->Width(), 150);
  EXPECT_EQ(right->Left(), 180);
  EXPECT_EQ(lower->Left(), 0);
  EXPECT_EQ(center->Left(), 80);
  EXPECT_EQ(bottom->Top(), 90);
  EXPECT_EQ(hidden->Left(), 7);
}

// A line may have a negative width, which gives its direction. This test follows that sign through
// client alignment and into the area left for later children.
TEST(ReportLayout, ClientAlignmentAndLines) {
  Report report;
  auto* page = new ReportPage(&report);
  LayoutPaperOf(*page, 200, 100);
  auto* line = new LineView(page);
  // The width of -30 matters only by its sign: the line grows to the full 200 but still runs
  // leftwards.
  line->SetBounds(5, 5, -30, 0);
  line->SetAlign(Align::Client);
  // Created after the line, so it is aligned after it and receives the area as the line left it.
  MemoView* client = PlacedMemo(page, 1, 1, 1, 1, Align::Client);
  MemoView* inner = PlacedMemo(client, 0, 0, 10, 10, Align::Right);
  page->AlignChildren(false, {});
  // The line keeps its direction: it runs from the right edge back to the left.
  EXPECT_EQ(line->Left(), 200);
  EXPECT_EQ(line->Width(), -200);
  EXPECT_EQ(line->Height(), 100);
  // The changed area stays for the objects that follow.
  EXPECT_EQ(client->Left(), 200);
  EXPECT_EQ(client->Width(), -200);
  // Children align inside their parent whatever its own alignment.
  EXPECT_EQ(inner->Left(), -210);
  MemoView* invisible = PlacedMemo(page, 3, 3, 3, 3, Align::Left);
  invisible->SetVisible(false);
  // With true as the first argument the invisible child is passed over; Align::Left would
  // otherwise have moved it from 3 to 0.
  page->AlignChildren(true, {});
  EXPECT_EQ(invisible->Left(), 3);
}

// Mirroring keeps the distance to the opposite edge: the new place is the parent's size minus the
// old place minus the object's own size.
TEST(ReportLayout, Mirroring) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetBounds(0, 0, 200, 300);
  MemoView* memo = PlacedMemo(page, 10, 20, 30, 40);
  MemoView* parent = PlacedMemo(page, 10, 20, 30, 40);
  // This child is the only difference between the two memos. Without it the parent would move to
  // 160 like the other one.
  PlacedMemo(parent, 0, 0, 5, 5);
  auto* band = new NullBand(page);
  band->SetBounds(0, 10, 200, 50);
  // The band has a child too and still moves below, so having children does not hold back a band
  // in the BTTBands mode.
  PlacedMemo(band, 0, 0, 5, 5);

  memo->MirrorPosition({MirrorControlMode::RTLObjects});
  // 200 - 10 - 30 = 160.
  EXPECT_EQ(memo->Left(), 160);
  parent->MirrorPosition({MirrorControlMode::RTLObjects});
  EXPECT_EQ(parent->Left(), 10);  // an object with children stays
  band->MirrorPosition({MirrorControlMode::BTTBands});
  // 300 - 10 - 50 = 240.
  EXPECT_EQ(band->Top(), 240);
  memo->MirrorPosition({MirrorControlMode::BTTObjects, MirrorControlMode::OnlyAllowed});
  EXPECT_EQ(memo->Top(), 20);  // neither selected nor allowed
  memo->SetAllowMirrorMode(true);
  memo->MirrorPosition({MirrorControlMode::BTTObjects, MirrorControlMode::OnlyAllowed});
  // 300 - 20 - 40 = 240, once the permission is set; being selected is not needed.
  EXPECT_EQ(memo->Top(), 240);
  report.MirrorPosition({MirrorControlMode::RTLObjects});  // no parent: nothing moves
}

// A line has no thickness to hit, so it gets a slack of 4 units to both sides, but none beyond its
// ends.
TEST(ReportHitTests, TolerancesAndContainment) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetBounds(0, 0, 500, 500);
  auto* vertical = new LineView(page);
  vertical->SetBounds(100, 100, 0, 50);
  auto* horizontal = new LineView(page);
  horizontal->SetBounds(200, 100, 50, 0);
  struct Case {
    Component* Object;
    long double X, Y;
    bool Hit;
  };
  // The vertical line stands at x = 100 from y = 100 to 150: 96 and 104 still hit, 95.9 misses,
  // and y = 99 misses for lying before the start. The horizontal line follows the same rule with
  // the axes swapped.
  const Case cases[] = {
      {vertical, 96, 120, true},     {vertical, 104, 120, true},    {vertical, 95.9L, 120, false},
      {vertical, 100, 99, false},    {horizontal, 220, 96, true},   {horizontal, 220, 104, true},
      {horizontal, 220, 105, false}, {horizontal, 199, 100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Object->IsContain(c.X, c.Y), c.Hit)
        << static_cast<double>(c.X) << "," << static_cast<double>(c.Y);
  // At scale 2 the point stands for 96, 120, the outermost hit from the table above, so the slack
  // grows with the scale.
  EXPECT_TRUE(vertical->IsContain(192, 240, 2));  // device units at a scale

  // From 300 with a size of -20 the memo covers 280 to 300. A rectangle ending at 280 therefore
  // touches it, and one ending at 279 does not.
  auto* memo = PlacedMemo(page, 300, 300, -20, -20);  // negative sizes are normalised
  EXPECT_TRUE(memo->IsInRect(foundation::MakeRectF(270, 270, 280, 280)));  // touching
  EXPECT_FALSE(memo->IsInRect(foundation::MakeRectF(250, 250, 279, 279)));
}

// Points and rectangles are given in page coordinates. The band starts at 0, 0, so the places
// inside it read the same as on the page.
TEST(ReportHitTests, ContainedComponents) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetBounds(0, 0, 500, 500);
  auto* band = new NullBand(page);
  band->SetBounds(0, 0, 500, 100);
  MemoView* inBand = PlacedMemo(band, 10, 10, 50, 50);
  MemoView* onTop = PlacedMemo(page, 30, 30, 50, 50);
  MemoView* under = PlacedMemo(page, 200, 200, 50, 50);
  // Both inBand (10 to 60) and onTop (30 to 80) cover this point, and the one created later wins.
  EXPECT_EQ(page->GetContainedComponent(40, 40), onTop);  // the topmost first
  EXPECT_EQ(page->GetContainedComponent(15, 15), inBand);
  EXPECT_EQ(page->GetContainedComponent(400, 50), page);  // a null band is passed over
  EXPECT_EQ(page->GetContainedComponent(400, 400), page);
  // With the page passed as the third argument it can't be the answer itself, and nothing else
  // lies at this point.
  EXPECT_EQ(page->GetContainedComponent(400, 400, page), nullptr);
  EXPECT_EQ(page->GetContainedComponent(210, 210), under);
  // A view may become the child of any object, so the page takes it.
  EXPECT_EQ(page->GetContainedComponent(210, 210, under), page);

  // The list is filled beforehand to show that the search adds to it and does not enter an object
  // twice: onTop lies in the rectangle too, yet appears once.
  std::vector<Component*> found{onTop};
  page->GetContainedComponents(foundation::MakeRectF(0, 0, 100, 100), MemoView::StaticClassInfo(),
                               found);
  EXPECT_EQ(found, (std::vector<Component*>{onTop, inBand}));
  found.clear();
  page->GetContainedComponents(foundation::MakeRectF(0, 0, 600, 600), Component::StaticClassInfo(),
                               found);
  // The page, the band and the three memos; the search starts with the page itself.
  EXPECT_EQ(found.size(), 5u);
}

// One object plays both the manager and the list of editors: EditorsFor returns the object itself
// for whatever component is asked about. The two take flags decide whether the editors claim an
// event, and the log keeps the order of the calls.
class RecordingEditors : public IComponentEditorsManager, public IComponentEditorsList {
 public:
  IComponentEditorsManager* EditorsFor(Component&) override { return this; }
  void SetComponent(Component* c) override { component = c; }
  void SetOffset(long double x, long double) override { offsetX = x; }
  void SetScale(long double s) override { scale = s; }
  bool MouseDown(int32_t, int32_t, MouseButton, ShiftState, InteractiveEventsParams&) override {
    log.push_back("editor down");
    return takeDown;
  }
  bool MouseUp(int32_t, int32_t, MouseButton, ShiftState, InteractiveEventsParams&) override {
    return false;
  }
  bool MouseMove(int32_t, int32_t, ShiftState, InteractiveEventsParams&) override { return false; }
  bool MouseWheel(ShiftState, int32_t, core::Point, InteractiveEventsParams&) override {
    return false;
  }
  bool DragOver(Component*, int32_t, int32_t, DragState, bool&, InteractiveEventsParams&) override {
    return takeDrag;
  }
  bool DragDrop(Component*, int32_t, int32_t, InteractiveEventsParams&) override {
    return takeDrag;
  }
  void InitializeUI(InteractiveEventsParams&) override { log.push_back("init"); }
  void FinalizeUI(InteractiveEventsParams&) override { log.push_back("final"); }
  // Claims a strip 10 units wide to the right of the object's rectangle, as an editor drawn beside
  // the object would.
  bool IsContain(core::Rect r, long double x, long double y) override {
    return x >= r.Right && x <= r.Right + 10 && y >= r.Top && y <= r.Bottom;
  }
  void DrawCustomEditor(platform::graphics::Canvas&, core::Rect) override {}

  // Overwritten on every SetComponent, so after bubbling it holds the last component and not the
  // first.
  Component* component = nullptr;
  long double offsetX = 0, scale = 0;
  bool takeDown = false, takeDrag = false;
  std::vector<std::string> log;
};

// A view that records its own handlers and can ask to bubble.
class ClickableView : public MemoView {
 public:
  using MemoView::MemoView;
  // Must be set before an event is sent, because the handlers use it without a null check. It
  // usually points at the editors' log, so that both kinds of calls fall into one order.
  std::vector<std::string>* log = nullptr;
  bool bubble = false;

 protected:
  bool DoMouseDown(int32_t, int32_t, MouseButton, ShiftState, InteractiveEventsParams& p) override {
    log->push_back(core::U8(Name()) + " down");
    // Written on every call, true or false, so a value left in the parameters by an earlier event
    // does not survive this handler.
    p.FireParentEvent = bubble;
    return true;
  }
  void DoMouseEnter(Component*, InteractiveEventsParams&) override {
    log->push_back(core::U8(Name()) + " enter");
  }
  void DoMouseLeave(Component*, InteractiveEventsParams&) override {
    log->push_back(core::U8(Name()) + " leave");
  }
  bool DoDragOver(Component*, int32_t, int32_t, DragState, bool& accept,
                  InteractiveEventsParams&) override {
    accept = true;
    return true;
  }
};

// The steps build on each other: the parameters, the flags and the entered state carry over from
// one block to the next, so moving a block changes what the later ones see.
TEST(ReportEvents, RoutingRestrictionsAndBubbling) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetBounds(0, 0, 500, 500);
  RecordingEditors editors;
  std::vector<std::string>& log = editors.log;
  auto* outer = new ClickableView(page);
  outer->SetName(u"Outer");
  outer->SetBounds(0, 0, 100, 100);
  outer->log = &log;
  auto* inner = new ClickableView(outer);
  inner->SetName(u"Inner");
  inner->SetBounds(10, 10, 20, 20);
  inner->log = &log;

  InteractiveEventsParams p;
  p.EditorsList = &editors;
  p.OffsetX = 7;
  p.Scale = 2;
  // The editors are asked first but decline, so the object's own handler runs and its result is
  // returned.
  EXPECT_TRUE(inner->MouseDown(30, 30, MouseButton::Left, {}, p));
  EXPECT_EQ(editors.component, inner);
  EXPECT_EQ(editors.offsetX, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"editor down", "Inner down"}));

  log.clear();
  inner->bubble = true;
  // The parent goes through the same route as the child, so the editors are asked a second time,
  // now for Outer, before its handler runs.
  EXPECT_TRUE(inner->MouseDown(30, 30, MouseButton::Left, {}, p));
  // Outer does not bubble, and its handler wrote false over the flag that Inner had raised.
  EXPECT_FALSE(p.FireParentEvent);
  EXPECT_EQ(log,
            (std::vector<std::string>{"editor down", "Inner down", "editor down", "Outer down"}));

  log.clear();
  editors.takeDown = true;  // the editors took the event: the object's own handler is skipped
  // Inner still has bubble set, but the handler that raises the flag does not run, so Outer is not
  // reached either.
  EXPECT_TRUE(inner->MouseDown(30, 30, MouseButton::Left, {}, p));
  EXPECT_EQ(log, (std::vector<std::string>{"editor down"}));

  // In the preview, an object without the right to be edited there hears nothing.
  log.clear();
  p.EventSender = EventSenderKind::Preview;
  // takeDown is still true, so the empty log shows that the right is checked before the editors
  // are asked.
  EXPECT_FALSE(inner->MouseDown(30, 30, MouseButton::Left, {}, p));
  inner->MouseEnter(nullptr, p);
  EXPECT_TRUE(log.empty());
  inner->SetEditable({EditableRight::AllowInPreview});
  // A restriction in the parameters outweighs the right just given to the object.
  p.EditRestricted = true;
  EXPECT_FALSE(inner->MouseDown(30, 30, MouseButton::Left, {}, p));
  p.EditRestricted = false;
  editors.takeDown = false;
  inner->bubble = false;
  // The editors decline again, so this true comes from Inner's own handler.
  EXPECT_TRUE(inner->MouseDown(30, 30, MouseButton::Left, {}, p));

  // Entering a child enters its ancestors; leaving to a point outside leaves them.
  inner->MouseLeave(50, 50, nullptr, p);  // still over the parent: it stays entered
  // Outer covers 0 to 100, so 50, 50 is outside Inner (10 to 30) but still inside Outer.
  EXPECT_TRUE(outer->MouseInView());
  inner->MouseLeave(1000, 1000, nullptr, p);
  EXPECT_FALSE(outer->MouseInView());
  outer->SetEditable({EditableRight::AllowInPreview});
  p.EventSender = EventSenderKind::Designer;
  log.clear();
  inner->MouseEnter(nullptr, p);
  EXPECT_TRUE(inner->MouseInView() && outer->MouseInView());
  // The outermost object comes first, and for each object its own handler runs before the editors
  // set up their interface.
  EXPECT_EQ(log, (std::vector<std::string>{"Outer enter", "init", "Inner enter", "init"}));
  log.clear();
  inner->MouseLeave(1000, 1000, nullptr, p);
  EXPECT_FALSE(outer->MouseInView());
  // Leaving uses the same order, outermost first, and not the reverse of entering.
  EXPECT_EQ(log, (std::vector<std::string>{"Outer leave", "final", "Inner leave", "final"}));

  // Drags: the editors answer first.
  bool accept = false;
  // The editors decline, so the accepted state comes from the view's own handler.
  EXPECT_TRUE(inner->DragOver(nullptr, 0, 0, DragState::DragMove, accept, p));
  EXPECT_TRUE(accept);
  // The page has no handler that takes the drop, so the answer depends on the editors alone: false
  // here, true once takeDrag is set.
  EXPECT_FALSE(page->DragDrop(nullptr, 0, 0, p));
  editors.takeDrag = true;
  EXPECT_TRUE(page->DragDrop(nullptr, 0, 0, p));
  // An attached editor widens the hit area.
  EXPECT_TRUE(inner->IsContain(35, 15));
  // Inner ends at 30 and the editor's strip reaches to 40, so 35 counts as a hit and 45 does not.
  EXPECT_FALSE(inner->IsContain(45, 15));
}

TEST(ReportEvents, SelectionHandles) {
  // Declared before the report, which holds a pointer to it, so it is destroyed after the report.
  struct OneSelected : ISelectionList {
    void Remove(Component*) override {}
    int32_t Count() const override { return count; }
    int32_t count = 1;
  } selection;
  Report report;
  report.SetDesignerSelection(&selection);
  auto* page = new ReportPage(&report);
  MemoView* memo = PlacedMemo(page, 10, 20, 30, 40);
  EXPECT_TRUE(memo->SelectionHandles(false, 1).empty());
  memo->SetIsSelected(true);
  EXPECT_TRUE(memo->SelectionHandles(false, 1).empty());  // not designing
  memo->SetIsDesigning(true);
  // At scale 2 the corner 10, 20 is drawn at 20, 40 and the opposite corner 40, 60 at 80, 120.
  // These two corners come first in the list.
  auto marks = memo->SelectionHandles(false, 2);
  ASSERT_EQ(marks.size(), 8u);
  EXPECT_EQ(marks[0].Center, (core::Point{20, 40}));
  EXPECT_EQ(marks[1].Center, (core::Point{80, 120}));
  EXPECT_EQ(marks[0].Size, 7);
  selection.count = 2;
  // With more than one object selected, four handles remain out of eight.
  EXPECT_EQ(memo->SelectionHandles(false, 1).size(), 4u);
  // Passing true brings back all eight although two objects count as selected.
  EXPECT_EQ(memo->SelectionHandles(true, 0.5).size(), 8u);
  EXPECT_EQ(memo->SelectionHandles(true, 0.5)[0].Size, 3);
  auto* line = new LineView(page);
  line->SetBounds(0, 0, 10, 0);
  // A line has a handle at each end only. It was not selected here, so passing true also does away
  // with that condition.
  EXPECT_EQ(line->SelectionHandles(true, 1).size(), 2u);
  memo->SetIsSelected(false);
}

}  // namespace
}  // namespace qv::report
