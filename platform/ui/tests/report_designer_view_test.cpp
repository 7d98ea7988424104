// The report designer view over a small source of bands and rectangles whose serialized
// form is their text: each operation of the user is one undo step that gives the text
// back exactly, and redo the changed one; snapping, rubber band, Shift-click, groups,
// handles, the bounded stack, alignment and paste.
#include <gtest/gtest.h>

#include <sstream>

#include "core/strings.h"
#include "platform/ui/views/report_designer_view.h"

namespace qv::platform::ui {
namespace {

// One band from 40 to 240 and objects in it; ids are indices.
class RectSource : public ReportDesignerSource {
 public:
  // The name must hold no white space, because Restore reads the fields back separated by blanks.
  struct Obj {
    String Name;
    DesignerRect R;
    bool Band = false;
    int Group = 0;
  };
  std::vector<Obj> objs;
  int inserted = 0;

  RectSource() {
    // A rectangle is left, top, width and height, so the band ends at 40 + 200 = 240.
    objs.push_back({u"Band", {0, 40, 700, 200}, true});
    objs.push_back({u"A", {16, 48, 80, 24}});
    objs.push_back({u"B", {200, 48, 80, 24}});
    objs.push_back({u"C", {400, 120, 40, 40}});
  }
  std::vector<String> PageTabs() override { return {u"Page1", u"Code"}; }
  int ActivePage() override { return 0; }
  void SetActivePage(int) override {}
  DesignerPageInfo PageInfo() override {
    DesignerPageInfo info;
    info.Width = 700;
    info.Height = 900;
    info.GridX = info.GridY = 8;
    return info;
  }
  std::vector<DesignerItem> Items() override {
    std::vector<DesignerItem> out;
    for (size_t i = 0; i < objs.size(); ++i) {
      DesignerItem it;
      // The id is the position in objs, so deleting or reordering objects changes the ids of
      // others.
      it.Id = int32_t(i);
      it.Name = objs[i].Name;
      it.Bounds = objs[i].R;
      it.IsBand = objs[i].Band;
      it.GroupIndex = objs[i].Group;
      it.EditsText = !objs[i].Band;
      out.push_back(it);
    }
    return out;
  }
  imaging::Bitmap DrawPage(double scale) override {
    return imaging::Bitmap(int(700 * scale), int(900 * scale));
  }
  // The field order must match the reading order in Restore. Object A becomes "A 16 48 80 24 0 0"
  // and a line end.
  static String Line(const Obj& o) {
    std::ostringstream s;
    s << core::U8(o.Name) << ' ' << o.R.Left << ' ' << o.R.Top << ' ' << o.R.Width << ' '
      << o.R.Height << ' ' << o.Band << ' ' << o.Group << '\n';
    return core::U16(s.str());
  }
  String Snapshot() override {
    String out;
    for (const Obj& o : objs) out += Line(o);
    return out;
  }
  // Replaces the whole list. Reading ends at the first record that is not complete, so empty text
  // gives an empty list and a trailing word without numbers adds nothing.
  void Restore(const String& saved) override {
    objs.clear();
    std::istringstream in(core::U8(saved));
    std::string name;
    Obj o;
    while (in >> name >> o.R.Left >> o.R.Top >> o.R.Width >> o.R.Height >> o.Band >> o.Group) {
      o.Name = core::U16(name);
      objs.push_back(o);
    }
  }
  // New objects go last, so the returned index doesn't disturb the ids already in use. The first
  // "Memo" gets the name "Memo1".
  int32_t Insert(const String& key, const DesignerRect& r) override {
    objs.push_back({key + core::IntToStr(++inserted), r});
    return int32_t(objs.size() - 1);
  }
  void SetBounds(int32_t id, const DesignerRect& r) override { objs[size_t(id)].R = r; }
  void Delete(const std::vector<int32_t>& ids) override {
    // Builds a new list, because erasing in place would shift the indices that ids still refers
    // to.
    std::vector<Obj> keep;
    for (size_t i = 0; i < objs.size(); ++i)
      if (std::find(ids.begin(), ids.end(), int32_t(i)) == ids.end()) keep.push_back(objs[i]);
    objs = keep;
  }
  String CopyText(const std::vector<int32_t>& ids) override {
    String out;
    for (int32_t id : ids) out += Line(objs[size_t(id)]);
    return out;
  }
  std::vector<int32_t> Paste(const String& text, double dx, double dy) override {
    // A second source serves as the parser: Restore clears the sample objects its constructor put
    // in, leaving just those from the text.
    RectSource parsed;
    parsed.Restore(text);
    std::vector<int32_t> ids;
    for (Obj o : parsed.objs) {
      o.Name += u"copy";
      o.R.Left += dx;
      o.R.Top += dy;
      objs.push_back(o);
      ids.push_back(int32_t(objs.size() - 1));
    }
    return ids;
  }
  void BringToFront(const std::vector<int32_t>& ids) override {
    for (int32_t id : ids) {
      Obj o = objs[size_t(id)];
      objs.erase(objs.begin() + id);
      objs.push_back(o);
    }
  }
  void SendToBack(const std::vector<int32_t>&) override {}
  // Group 0 means not grouped; this source puts what it is given into group 1.
  void Group(const std::vector<int32_t>& ids) override {
    for (int32_t id : ids) objs[size_t(id)].Group = 1;
  }
  void Ungroup(const std::vector<int32_t>& ids) override {
    for (int32_t id : ids) objs[size_t(id)].Group = 0;
  }
};

class DesignerViewTest : public ::testing::Test {
 public:
  void SetUp() override { view.SetSource(&source); }
  // View pixels of a page point at the current zoom.
  int X(double x) const { return view.ViewX(x); }
  int Y(double y) const { return view.ViewY(y); }
  // The move comes in two parts, by way of the midpoint, so an operation that recorded a step for
  // each mouse move would show up as more than one undo step. Shift applies to the press only.
  void Drag(double x0, double y0, double x1, double y1, bool shift = false) {
    view.UserMouseDown(X(x0), Y(y0), MouseButton::Left, shift);
    view.UserMouseMove(X((x0 + x1) / 2), Y((y0 + y1) / 2));
    view.UserMouseMove(X(x1), Y(y1));
    view.UserMouseUp(X(x1), Y(y1), MouseButton::Left);
  }
  DesignerRect R(int id) const { return source.objs[size_t(id)].R; }
  RectSource source;
  ReportDesignerView view;
};

TEST_F(DesignerViewTest, EachOperationIsOneUndoStepThatRestoresTheTextExactly) {
  // Run performs the user's operation and Check looks at the result before the common undo and
  // redo checks follow.
  struct Case {
    const char* Name;
    std::function<void(DesignerViewTest&)> Run;
    std::function<void(DesignerViewTest&)> Check;  // on the changed state
  };
  const Case cases[] = {
      {"place by click at the grid",
       [](DesignerViewTest& t) {
         t.view.SetPlacing(u"Memo");
         t.view.UserMouseDown(t.X(101), t.Y(67), MouseButton::Left);
         t.view.UserMouseUp(t.X(101), t.Y(67), MouseButton::Left);
       },
       [](DesignerViewTest& t) {
         ASSERT_EQ(t.source.objs.size(), 5u);
         // Each coordinate goes to the nearest multiple of 8: 101 to 104 and 67 to 64. A plain
         // click gives the size 96 x 20.
         EXPECT_EQ(t.R(4), (DesignerRect{104, 64, 96, 20}));
         EXPECT_EQ(t.view.Selection(), std::vector<int32_t>{4});
         // Placing ends after one object, so the next press selects again.
         EXPECT_TRUE(t.view.Placing().empty());
       }},
      {"place by a dragged rectangle",
       [](DesignerViewTest& t) {
         t.view.SetPlacing(u"Memo");
         t.Drag(30, 150, 131, 181);
       },
       [](DesignerViewTest& t) {
         // The edges snap one by one: left 30 to 32, top 150 to 152, right 131 to 128, bottom 181
         // to 184. That leaves 96 x 32.
         EXPECT_EQ(t.R(4), (DesignerRect{32, 152, 96, 32}));
       }},
      {"move snaps the grabbed object to the grid",
       [](DesignerViewTest& t) { t.Drag(20, 50, 45, 61); },
       [](DesignerViewTest& t) {
         // A (16, 48) moved by (25, 11) lands on (40, 56).
         EXPECT_EQ(t.R(1), (DesignerRect{40, 56, 80, 24}));
         EXPECT_EQ(t.R(2), (DesignerRect{200, 48, 80, 24}));
       }},
      {"resize by the bottom-right handle snaps the moved edges",
       [](DesignerViewTest& t) {
         // Handles belong to the selection, so A must be selected before its corner at (96, 72)
         // can be dragged.
         t.view.SetSelection({1});
         t.Drag(96, 72, 123, 93);
       },
       [](DesignerViewTest& t) {
         // The corner moves to (123, 93) and snaps to (120, 96); the top left stays, so the size
         // is 120 - 16 = 104 by 96 - 48 = 48.
         EXPECT_EQ(t.R(1), (DesignerRect{16, 48, 104, 48}));
       }},
      {"a multi-selection moves as one step",
       [](DesignerViewTest& t) {
         t.view.SetSelection({1});
         t.view.UserMouseDown(t.X(210), t.Y(50), MouseButton::Left, true);
         t.view.UserMouseUp(t.X(210), t.Y(50), MouseButton::Left);
         ASSERT_EQ(t.view.Selection(), (std::vector<int32_t>{1, 2}));
         // Pressing an object that is already selected, without Shift, must keep the whole
         // selection. Both then move by (16, 16).
         t.Drag(210, 50, 226, 66);
       },
       [](DesignerViewTest& t) {
         EXPECT_EQ(t.R(1), (DesignerRect{32, 64, 80, 24}));
         EXPECT_EQ(t.R(2), (DesignerRect{216, 64, 80, 24}));
         EXPECT_EQ(t.R(3), (DesignerRect{400, 120, 40, 40}));
       }},
      {"paste lands a grid step off its original",
       [](DesignerViewTest& t) {
         t.view.SetSelection({2, 3});
         t.view.Copy();
         t.view.Paste();
       },
       [](DesignerViewTest& t) {
         ASSERT_EQ(t.source.objs.size(), 6u);
         EXPECT_EQ(t.source.objs[4].Name, u"Bcopy");
         // The grid is 8, so B's copy moves from (200, 48) to (208, 56).
         EXPECT_EQ(t.R(4), (DesignerRect{208, 56, 80, 24}));
         EXPECT_EQ(t.view.Selection(), (std::vector<int32_t>{4, 5}));
       }},
      {"arrow keys move by the grid, Shift-arrows resize",
       [](DesignerViewTest& t) {
         t.view.SetSelection({3});
         t.view.UserKey(ReportDesignerView::Key::Right, true);
       },
       [](DesignerViewTest& t) {
         EXPECT_EQ(t.R(3), (DesignerRect{400, 120, 48, 40}));
       }},
      {"delete",
       [](DesignerViewTest& t) {
         t.view.SetSelection({2});
         t.view.UserKey(ReportDesignerView::Key::Delete);
       },
       [](DesignerViewTest& t) { EXPECT_EQ(t.source.objs.size(), 3u); }},
      {"align lefts to the first selected",
       [](DesignerViewTest& t) {
         // The order counts: C comes first, so its left edge, 400, is the one A takes over.
         t.view.SetSelection({3, 1});
         t.view.ExecuteCommand(u"Align Lefts");
       },
       [](DesignerViewTest& t) { EXPECT_EQ(t.R(1).Left, 400); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Gives each case the same start. Setting the source again also has to empty the undo stack,
    // or the count of 1 below would fail from the second case on.
    source = RectSource();
    view.SetSource(&source);
    const String before = source.Snapshot();
    c.Run(*this);
    ASSERT_EQ(view.UndoCount(), 1u);
    c.Check(*this);
    const String after = source.Snapshot();
    // Without this, an operation that did nothing would pass the comparisons after Undo and Redo.
    ASSERT_NE(after, before);
    view.Undo();
    EXPECT_EQ(source.Snapshot(), before);
    EXPECT_TRUE(view.CanRedo());
    view.Redo();
    EXPECT_EQ(source.Snapshot(), after);
  }
}

TEST_F(DesignerViewTest, SelectingByRubberBandGroupsAndHandles) {
  // The rubber band takes what it touches, never the band.
  Drag(10, 44, 210, 60);
  // B begins at 200 and the rectangle ends at 210, so a partial overlap is enough. The drag starts
  // on the band, at y = 44, and still neither selects nor moves it.
  EXPECT_EQ(view.Selection(), (std::vector<int32_t>{1, 2}));
  // Selecting changes no data and so makes no undo step.
  EXPECT_EQ(view.UndoCount(), 0u);
  // A click on an empty part of the page clears; on the band selects it.
  view.UserMouseDown(X(600), Y(800), MouseButton::Left);
  view.UserMouseUp(X(600), Y(800), MouseButton::Left);
  EXPECT_TRUE(view.Selection().empty());
  view.UserMouseDown(X(600), Y(200), MouseButton::Left);
  view.UserMouseUp(X(600), Y(200), MouseButton::Left);
  EXPECT_EQ(view.Selection(), std::vector<int32_t>{0});
  // Grouped objects are selected together and Shift-click takes the group out.
  view.SetSelection({1, 3});
  view.GroupSelection();
  view.SetSelection({1});
  // Naming one member brings in the rest of its group.
  EXPECT_EQ(view.Selection(), (std::vector<int32_t>{1, 3}));
  view.UserMouseDown(X(40), Y(60), MouseButton::Left, true);
  EXPECT_TRUE(view.Selection().empty());
  // Eight handles; the band only at its bottom.
  view.SetZoom(2);
  // At double size the handles lie further apart, which keeps B's centre at (240, 60) clear of
  // them.
  view.SetSelection({2});
  EXPECT_EQ(view.HandleAt(X(200), Y(48)), 0);
  // Handle 0 is the top-left corner, 3 the middle of the right side and 5 the middle of the
  // bottom.
  EXPECT_EQ(view.HandleAt(X(240), Y(72)), 5);
  EXPECT_EQ(view.HandleAt(X(280), Y(60)), 3);
  EXPECT_EQ(view.HandleAt(X(240), Y(60)), -1);
  view.SetSelection({0});
  EXPECT_EQ(view.HandleAt(X(0), Y(40)), -1);
  EXPECT_EQ(view.HandleAt(X(350), Y(240)), 5);
  // A band moves only down or up.
  view.MoveSelection(30, 8);
  // The 30 across is dropped and the 8 down is kept: the top goes from 40 to 48 and the size
  // stays.
  EXPECT_EQ(R(0), (DesignerRect{0, 48, 700, 200}));
}

TEST_F(DesignerViewTest, TheUndoStackKeepsTheLastHundredSteps) {
  view.SetSelection({3});
  const String first = source.Snapshot();
  // Moves by 1, off the grid of 8, take C from 400 to 530. One hundred undos then bring it back to
  // 430 and no further.
  for (int i = 0; i < 130; ++i) view.MoveSelection(1, 0);
  EXPECT_EQ(view.UndoCount(), ReportDesignerView::kUndoLimit);
  while (view.CanUndo()) view.Undo();
  // The oldest 30 steps are gone: 30 moves remain.
  EXPECT_EQ(R(3).Left, 430);
  EXPECT_NE(source.Snapshot(), first);
  // A new change after undoing drops the redo steps.
  view.SetSelection({3});
  view.MoveSelection(0, 8);
  EXPECT_FALSE(view.CanRedo());
}

TEST_F(DesignerViewTest, InPlaceTextEditIsOneStepAndAnUnchangedTextNone) {
  // Keeps the text behind the last line end of the snapshot, so that undo covers it as well.
  struct TextSource : RectSource {
    String text = u"old";
    String Text(int32_t) override { return text; }
    void SetText(int32_t, const String& t) override { text = t; }
    String Snapshot() override { return RectSource::Snapshot() + text; }
    void Restore(const String& s) override {
      // The text is what follows the last line end. The base Restore also meets it, as a name
      // without numbers, and stops there without adding an object.
      text = s.substr(s.rfind(u'\n') + 1);
      RectSource::Restore(s);
    }
  } ts;
  view.SetSource(&ts);
  view.UserDoubleClick(X(20), Y(50));
  EXPECT_EQ(view.TextEditItem(), 1);
  // True accepts the edit, but the text equals the old one, so no step may be recorded.
  view.EndTextEdit(u"old", true);
  EXPECT_EQ(view.UndoCount(), 0u);
  view.BeginTextEdit(1);
  // False discards the edit, and "new" must not reach the source.
  view.EndTextEdit(u"new", false);
  EXPECT_EQ(ts.text, u"old");
  view.BeginTextEdit(1);
  view.EndTextEdit(u"new", true);
  EXPECT_EQ(ts.text, u"new");
  view.Undo();
  EXPECT_EQ(ts.text, u"old");
  // The view belongs to the fixture and outlives the local source, so it must not be left pointing
  // at it.
  view.SetSource(&source);
}

TEST_F(DesignerViewTest, RenderDrawsThePageAndHandles) {
  view.SetSelection({1});
  const imaging::Bitmap shot = view.Render();
  ASSERT_EQ(shot.Width(), view.ExtentWidth());
  // The page is white, the handle at A's top-left corner dark, the area around grey.
  EXPECT_EQ(shot.Pixel(X(300), Y(600)) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_LT(shot.Pixel(X(16), Y(48)) & 0xFF, 0x40u);
  // Two pixels in from the bottom-left corner of the image lies in the margin outside the page.
  EXPECT_EQ(shot.Pixel(2, shot.Height() - 2) & 0xFFFFFF, 0xA0A0A0u);
}

}  // namespace
}  // namespace qv::platform::ui
