// The rich-text editor view over a fake adapter: which tiles a frame asks for and keeps,
// zoom around the pointer, the selection and composition over the tiles, rulers, keys,
// mouse, menus, drops and layout that runs in the background.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <set>

#include "platform/graphics/canvas_argb.h"
#include "platform/ui/input_events.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {
namespace {

// A column of Letter pages (816 x 1056 at 100 %) 16 pixels apart, each painted in a colour
// of its own; records what the view asks and hands it.
class FakeEditorAdapter : public RichTextEditorAdapter {
 public:
  // Layout starts out complete. Tests that need it to lag behind lower laidOut afterwards and call
  // LayoutChanged on the view.
  explicit FakeEditorAdapter(int32_t pages) : total(pages), laidOut(pages) {}

  // Integer division truncates: at 110 % the width is 897, not 897.6. The 16-pixel gap does not
  // scale with zoom, so document positions do not grow in exact proportion to it.
  int32_t W() const { return 816 * zoom / 100; }
  int32_t H() const { return 1056 * zoom / 100; }
  int32_t Gap() const { return 16; }
  // The height covers only the laid-out pages unless estimate is set: 10 pages at 100 % give 16 +
  // 10 * 1072 = 10736. With estimate it covers all pages, so the view can scroll to places that
  // have no layout yet.
  core::Size DocumentSize() override {
    const int32_t shown = estimate ? total : laidOut;
    return {W() + 2 * Gap(), Gap() + shown * (H() + Gap())};
  }
  int32_t PageCount() override { return laidOut; }
  // Pure arithmetic with no check against laidOut, so tests can ask where a page will be before it
  // is laid out. At 100 % page 5 starts at 16 + 5 * 1072 = 5376.
  core::Rect PageBounds(int32_t i) override {
    const int32_t top = Gap() + i * (H() + Gap());
    return {Gap(), top, Gap() + W(), top + H()};
  }
  bool LayoutComplete() override { return laidOut == total; }
  // The cursor is noted before any page is added, which records what the user would see during the
  // wait. Pages are then added one at a time until the last one reaches the bottom of the
  // rectangle or the document ends, so a jump lays out no more than it needs.
  void EnsureLayout(const core::Rect& r) override {
    ensureCursors.push_back(view->Cursor());
    while (laidOut < total && PageBounds(laidOut - 1).Bottom < r.Bottom) ++laidOut;
  }
  void SetZoom(int32_t percent) override { zoom = percent; }
  // Red and green stay below 200 and blue is fixed at 0x40, so a page pixel can be neither black,
  // white nor the desk's grey. The caret, composition and desk checks depend on that. Red repeats
  // only after 200 pages, so neighbouring pages differ.
  static uint32_t ColorOf(int32_t page) {
    return 0xFF000000u | uint32_t((page * 53) % 200) << 16 | uint32_t((page * 29) % 200) << 8 |
           0x40;
  }
  // The tile rectangle is relative to the page's top left corner, not to the document. The tests
  // add PageBounds to it to find the tile on screen.
  void PaintTile(int32_t page, const core::Rect& tile, graphics::ArgbImageCanvas& c) override {
    tiles.push_back({page, tile});
    c.Clear(ColorOf(page));
  }
  core::Rect CaretBounds() override { return caret; }
  std::vector<core::Rect> SelectionRects() override { return selection; }
  // True means the adapter used the key, and the view then neither types its text nor scrolls for
  // it. Ctrl+B is claimed without any effect so that a test can see this. Each key is recorded
  // first, whether used or not.
  bool KeyDown(const RichTextKeyEvent& e) override {
    keys.push_back(e);
    if (e.Key == 'B' && (e.Shift & ShiftBits::Ctrl)) return true;
    if (e.Key == 35 && (e.Shift & ShiftBits::Ctrl)) {  // Ctrl+End: the caret to page 500
      const core::Rect p = PageBounds(499);
      caret = {p.Left + 100, p.Bottom - 120, p.Left + 101, p.Bottom - 100};
      return true;
    }
    return false;
  }
  void TypeText(core::StringView t) override { typed.emplace_back(t); }
  void Mouse(const RichTextMouseEvent& e) override { mice.push_back(e); }
  void CompositionChanged(core::StringView p) override { compositions.emplace_back(p); }
  void CommitComposition(core::StringView t) override { commits.emplace_back(t); }
  // Only the first item's type decides. Plain text dragged within the view moves, Ctrl turns that
  // into a copy, text from elsewhere is copied, and anything else is refused.
  RichTextDropAction DragOver(const RichTextDropEvent& e) override {
    const bool text = !e.Data.empty() && e.Data[0].MimeType == u"text/plain";
    return !text                                            ? RichTextDropAction::None
           : e.FromThisView && !(e.Shift & ShiftBits::Ctrl) ? RichTextDropAction::Move
                                                            : RichTextDropAction::Copy;
  }
  // Accepts whatever arrives, so a false result from the view's UserDrop means the view turned the
  // drop down before it came here.
  bool Drop(const RichTextDropEvent& e, RichTextDropAction a) override {
    drops.push_back({e.Position, a, e.Data.empty() ? std::string() : e.Data[0].Data});
    return true;
  }
  // Covers one entry of each sort: disabled, plain, separator, submenu and checked. The ids of the
  // enabled entries are what ContextMenuCommand gets back; the submenu's own 0 is just a
  // placeholder.
  std::vector<RichTextMenuItem> ContextMenu(core::Point p) override {
    menuAt = p;
    auto item = [](const char16_t* caption, int32_t id, bool enabled = true, bool checked = false) {
      RichTextMenuItem m;
      m.Caption = caption;
      m.Id = id;
      m.Enabled = enabled;
      m.Checked = checked;
      return m;
    };
    RichTextMenuItem sep;
    sep.Separator = true;
    RichTextMenuItem sub = item(u"Paragraph", 0);
    sub.Children = {item(u"Left", 10), item(u"Right", 11)};
    return {item(u"Cut", 1, false), item(u"Copy", 2), sep, sub, item(u"Show marks", 3, true, true)};
  }
  void ContextMenuCommand(int32_t id) override { commands.push_back(id); }
  RichTextRulerModel Rulers() override { return rulers; }
  void RulerDragged(const RichTextRulerDrag& d) override { rulerDrags.push_back(d); }

  // Not owned. EnsureLayout dereferences it, so it must be set before the view can ask for layout.
  RichTextEditorView* view = nullptr;
  int32_t total, laidOut;
  // False: the scroll range grows with laidOut. True: the range is that of the whole document from
  // the start.
  bool estimate = false;
  int32_t zoom = 100;
  // One pixel wide, 20 high and 100 pixels in from the left and top edges of page 0, which itself
  // starts at (16, 16). Only Ctrl+End moves it.
  core::Rect caret{116, 116, 117, 136};
  std::vector<core::Rect> selection;
  // Handed out by value, so a test that edits it must call RulersChanged for the view to read it
  // again.
  RichTextRulerModel rulers;
  std::vector<std::pair<int32_t, core::Rect>> tiles;
  // One entry for each EnsureLayout call, so its size also tells how often the view had to wait.
  std::vector<RichTextCursor> ensureCursors;
  std::vector<RichTextKeyEvent> keys;
  std::vector<core::String> typed, compositions, commits;
  std::vector<RichTextMouseEvent> mice;
  struct DropSeen {
    core::Point At;
    RichTextDropAction Action;
    std::string Data;
  };
  std::vector<DropSeen> drops;
  core::Point menuAt;
  std::vector<int32_t> commands;
  std::vector<RichTextRulerDrag> rulerDrags;
};

// Joins a view and its adapter. The adapter learns of the view before SetAdapter runs, because
// from then on the view may call back into it. The client size is set rather than the outer size,
// so tests can count visible pixels without allowing for rulers or scroll bars.
struct EditorFixture {
  explicit EditorFixture(int32_t pages, int32_t width = 600, int32_t height = 700)
      : adapter(pages) {
    adapter.view = &view;
    view.SetClientSize(width, height);
    view.SetAdapter(&adapter);
  }
  RichTextEditorView view;
  FakeEditorAdapter adapter;
};

// Drops the alpha byte, for comparing colours that the view draws itself.
uint32_t Rgb(imaging::Argb c) {
  return c & 0xFFFFFF;
}

TEST(RichTextEditorTest, FrameNearTheEndPaintsOnlyTheVisiblePagesAndDrawsDeskAndShadows) {
  EditorFixture f(1000);
  f.view.SetSize(700, 800);
  f.view.Show();
  QApplication::processEvents();
  // The name counts pages from one and the index from zero: this is the last but one of 1000
  // pages.
  const core::Rect page999 = f.adapter.PageBounds(998);
  // Starting 300 above the page leaves the 16-pixel gap and the last 284 pixels of the page before
  // it in view, so two pages, the desk and a shadow share one frame.
  f.view.SetScrollPosition({0, page999.Top - 300});
  f.view.ResetTileStatistics();
  f.adapter.tiles.clear();
  const Snapshot grab = f.view.Grab();
  ASSERT_GT(grab.Width, 0);
  const std::set<int32_t> pages(f.view.PaintedTilePages().begin(), f.view.PaintedTilePages().end());
  EXPECT_TRUE(pages.count(998) && pages.count(997)) << "pages in view are painted";
  // Page 999 lies below the view here but is tolerated, while 997 and 998 are required. Any page
  // further off means the view paints what cannot be seen.
  for (int32_t p : pages) EXPECT_TRUE(p == 997 || p == 998 || p == 999) << p;
  // Every tile asked for meets the visible part of its page.
  const core::Size client = f.view.ClientSize();
  for (const auto& [p, tile] : f.adapter.tiles) {
    const core::Rect b = f.adapter.PageBounds(p);
    const core::Point at = f.view.ToClient({b.Left + tile.Left, b.Top + tile.Top});
    EXPECT_LT(at.Y, client.Height);
    EXPECT_GT(at.Y + tile.Height(), 0);
    EXPECT_LT(at.X, client.Width);
  }

  // A second frame of the same place paints nothing new; the picture shows the pages in
  // their colours, the grey desk and the shadow at the page's lower right.
  f.view.ResetTileStatistics();
  // Render gives the client area alone, so ToClient positions index its pixels directly. Grab also
  // includes the rulers, as the offset in the ruler test shows.
  const imaging::Bitmap image = f.view.Render();
  EXPECT_EQ(f.view.TilesPainted(), 0);
  const core::Point inside = f.view.ToClient({page999.Left + 50, page999.Top + 50});
  EXPECT_EQ(image.Pixel(inside.X, inside.Y), FakeEditorAdapter::ColorOf(998));
  // Eight pixels above the page is the middle of the gap, beyond the reach of the previous page's
  // shadow.
  const core::Point gap = f.view.ToClient({page999.Left + 50, page999.Top - 8});
  EXPECT_EQ(Rgb(image.Pixel(gap.X, gap.Y)), 0xA0A0A0u);
  // The previous page ends 16 pixels above this one, so this point is 2 pixels below its bottom
  // edge, inside its shadow.
  const core::Point shadow = f.view.ToClient({page999.Left + 50, page999.Top - 16 + 2});
  EXPECT_EQ(Rgb(image.Pixel(shadow.X, shadow.Y)), 0x5E5E5Eu);
}

TEST(RichTextEditorTest, CtrlWheelZoomKeepsThePointUnderTheMouse) {
  struct ZoomCase {
    int32_t From;
    int32_t Delta;
    int32_t To;
  };
  // Each 120 of wheel delta is one step of 10 points: 600 takes 100 to 150. The last two cases
  // meet the limits: 300 + 400 stops at 500 and 20 - 40 stops at 10.
  const ZoomCase cases[] = {
      {100, 120, 110}, {100, 600, 150}, {150, -120, 140}, {300, 120 * 40, 500}, {20, -480, 10},
  };
  for (const ZoomCase& c : cases) {
    EditorFixture f(50);
    f.view.SetZoom(c.From);
    f.view.SetScrollPosition({f.view.ScrollExtent().X / 2, f.adapter.PageBounds(3).Top + 200});
    const core::Point mouse{230, 310};
    const core::Point before = f.view.ToDocument(mouse);
    // At a small zoom the mouse is over a later page than the one scrolled to, so the page is
    // searched for. A point in a gap counts as belonging to the page below it.
    int32_t page = 0;
    while (f.adapter.PageBounds(page).Bottom <= before.Y) ++page;
    const core::Rect b0 = f.adapter.PageBounds(page);
    // Pixels divided by percent give a position that does not depend on zoom. In the first case
    // the mouse is at 3432 + 310 = 3742, which is 510 below the top of page 3, so relY is 5.1. At
    // 110 % the same point should be 561 below the top, give or take two pixels of rounding.
    const double relX = double(before.X - b0.Left) / c.From,
                 relY = double(before.Y - b0.Top) / c.From;
    f.view.UserWheel(c.Delta, mouse.X, mouse.Y, ShiftBits::Ctrl);
    EXPECT_EQ(f.view.Zoom(), c.To);
    EXPECT_EQ(f.adapter.zoom, c.To);
    const core::Point after = f.view.ToDocument(mouse);
    // Must be read after the wheel: the view has passed the new zoom to the adapter by then, and
    // PageBounds answers for that zoom.
    const core::Rect b1 = f.adapter.PageBounds(page);
    EXPECT_NEAR(double(after.Y - b1.Top) / c.To, relY, 2.0 / c.To) << c.From << "->" << c.To;
    // Across only where the wider desk scrolls sideways far enough to keep it.
    if (f.adapter.DocumentSize().Width > f.view.ClientSize().Width && before.X - b0.Left > mouse.X)
      EXPECT_NEAR(double(after.X - b1.Left) / c.To, relX, 2.0 / c.To) << c.From << "->" << c.To;
  }
}

TEST(RichTextEditorTest, SelectionAndCompositionAreDrawnOverTheTilesWithoutPaintingAny) {
  EditorFixture f(3);
  f.view.UserFocus(true);
  // Taken with the focus already set, so the caret is in both pictures and cannot pass for the
  // selection or the composition.
  const imaging::Bitmap before = f.view.Render();
  f.view.ResetTileStatistics();

  f.adapter.selection = {{200, 300, 400, 320}};
  f.view.SelectionChanged();
  const imaging::Bitmap selected = f.view.Render();
  EXPECT_EQ(f.view.TilesPainted(), 0);
  // One point lies inside the selected rectangle and the other 20 pixels below its bottom edge, so
  // the test also catches a highlight that spreads too far.
  const core::Point in = f.view.ToClient({300, 310}), out = f.view.ToClient({300, 340});
  EXPECT_NE(selected.Pixel(in.X, in.Y), before.Pixel(in.X, in.Y));
  EXPECT_EQ(selected.Pixel(out.X, out.Y), before.Pixel(out.X, out.Y));

  // The composition is shown at the caret but stays out of the document until committed,
  // which is one insert.
  f.view.UserComposition(u"ni");
  EXPECT_EQ(f.view.CompositionText(), u"ni");
  EXPECT_TRUE(f.adapter.typed.empty());
  EXPECT_TRUE(f.adapter.commits.empty());
  EXPECT_EQ(f.adapter.compositions.back(), u"ni");
  const imaging::Bitmap composing = f.view.Render();
  EXPECT_EQ(f.view.TilesPainted(), 0);
  // Scans a block of 12 x 16 pixels just right of the caret. No page colour is white, so a white
  // pixel there can only come from the composition's own background.
  bool white = false, differs = false;
  for (int x = 0; x < 12; ++x)
    for (int y = 118; y < 134; ++y) {
      const core::Point c = f.view.ToClient({118 + x, y});
      white |= Rgb(composing.Pixel(c.X, c.Y)) == 0xFFFFFF;
      differs |= composing.Pixel(c.X, c.Y) != before.Pixel(c.X, c.Y);
    }
  EXPECT_TRUE(white && differs) << "the composition is drawn at the caret";

  f.view.UserComposition(u"nihao");
  // A commit hands over the final text once and then reports an empty composition, so the adapter
  // can drop what it was showing. The interim letters never reach TypeText.
  f.view.UserCommit(u"\u4F60\u597D");
  EXPECT_EQ(f.adapter.commits, std::vector<core::String>{u"\u4F60\u597D"});
  EXPECT_TRUE(f.adapter.typed.empty());
  EXPECT_EQ(f.adapter.compositions.back(), u"");
  EXPECT_EQ(f.view.CompositionText(), u"");
  // A composition given up commits nothing.
  f.view.UserComposition(u"x");
  f.view.UserCommit(u"");
  EXPECT_EQ(f.adapter.commits.size(), 1u);
}

TEST(RichTextEditorTest, CaretBlinksAtTheFlashTimeWhileFocusedAndShowsAgainOnInput) {
  // The flash time belongs to the whole application, so the old value is kept and put back for the
  // tests that follow.
  const int flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(100);
  EditorFixture f(3);
  const core::Point caret = f.view.ToClient({f.adapter.caret.Left, f.adapter.caret.Top + 5});
  // The caret is pure black and page 0 is 0x000040, so a value of zero at this point means the
  // caret and nothing else.
  EXPECT_NE(Rgb(f.view.Render().Pixel(caret.X, caret.Y)), 0u) << "no caret without the focus";
  f.view.UserFocus(true);
  EXPECT_EQ(Rgb(f.view.Render().Pixel(caret.X, caret.Y)), 0u);
  // Waiting this way keeps the event loop running, without which the blink timer could not fire.
  // The limit of a second is generous against a flash time of 100 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view.CaretShown(); }, 1000));
  EXPECT_NE(Rgb(f.view.Render().Pixel(caret.X, caret.Y)), 0u);
  f.view.UserKey('A', 0, u"a");
  EXPECT_TRUE(f.view.CaretShown()) << "typing shows the caret at once";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view.CaretShown(); }, 1000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.view.CaretShown(); }, 1000));
  QApplication::setCursorFlashTime(flash);
}

TEST(RichTextEditorTest, ChangedPagesRepaintOnlyTheirTilesAndTheCacheStaysInItsBound) {
  EditorFixture f(40);
  f.view.Render();
  f.view.ResetTileStatistics();
  // The rectangle is relative to the page and fits within its first 512-pixel tile, so just that
  // tile may be repainted.
  f.view.InvalidatePage(0, {10, 10, 100, 100});
  f.view.Render();
  EXPECT_EQ(f.view.TilesPainted(), 1) << "one tile holds the changed rectangle";
  f.view.ResetTileStatistics();
  f.view.LayoutChanged();  // nothing moved or resized
  f.view.Render();
  EXPECT_EQ(f.view.TilesPainted(), 0);
  f.view.InvalidatePage(0);
  f.view.Render();
  // With the page starting at (16, 16), a client of 600 x 700 shows 584 x 684 of it, which touches
  // two tiles of 512 in each direction.
  EXPECT_EQ(f.view.TilesPainted(), 4) << "the visible tiles of the whole page: 2 x 2";

  // Scrolling through the pages keeps the tiles within the bound, dropping the oldest.
  const int64_t tile = int64_t(512) * 512 * 4;
  // A full tile takes 1 MiB at four bytes a pixel. Eight of them hold two frames of four tiles, so
  // the loop below has to drop tiles again and again.
  f.view.SetTileMemoryLimit(8 * tile);
  for (int32_t p = 0; p < 30; ++p) {
    f.view.SetScrollPosition({0, f.adapter.PageBounds(p).Top});
    f.view.Render();
    EXPECT_LE(f.view.TileMemory(), 8 * tile);
  }
  f.view.ResetTileStatistics();
  f.view.Render();  // the last page again: cached
  EXPECT_EQ(f.view.TilesPainted(), 0);
  f.view.SetScrollPosition({0, 0});
  f.view.Render();  // the first: dropped long ago
  EXPECT_GT(f.view.TilesPainted(), 0);

  // Zoom gives tiles of their own; going back finds the first zoom's still cached.
  f.view.SetTileMemoryLimit(RichTextEditorView::kDefaultTileMemory);
  f.view.Render();
  f.view.SetZoom(200);
  // A change of zoom can move the scroll position, so it is set back each time. Otherwise the last
  // frame could show another place and need tiles that were never painted.
  f.view.SetScrollPosition({0, 0});
  f.view.Render();
  f.view.SetZoom(100);
  f.view.SetScrollPosition({0, 0});
  f.view.ResetTileStatistics();
  f.view.Render();
  EXPECT_EQ(f.view.TilesPainted(), 0);
}

TEST(RichTextEditorTest, LayoutInTheBackgroundGrowsTheRangeAndAJumpPastItWaitsBusy) {
  EditorFixture f(1000);
  f.adapter.laidOut = 10;
  f.view.LayoutChanged();
  const int32_t range = f.view.ScrollExtent().Y;
  f.adapter.laidOut = 20;
  f.view.LayoutChanged();
  EXPECT_GT(f.view.ScrollExtent().Y, range) << "the range grows as pages are laid out";
  f.view.SetScrollPosition({0, f.adapter.PageBounds(5).Top});
  EXPECT_TRUE(f.adapter.ensureCursors.empty()) << "laid-out pages need no wait";

  // With the whole document's estimate, the thumb jumps past the laid-out pages: the view
  // waits for those pages only, with the busy cursor.
  f.adapter.estimate = true;
  f.view.LayoutChanged();
  // Page 700 is far past the 20 pages laid out so far; its top is 16 + 700 * 1072 = 750416.
  const int32_t target = f.adapter.PageBounds(700).Top;
  f.view.SetScrollPosition({0, target});
  ASSERT_EQ(f.adapter.ensureCursors.size(), 1u);
  EXPECT_EQ(f.adapter.ensureCursors[0], RichTextCursor::Busy);
  EXPECT_NE(f.view.Cursor(), RichTextCursor::Busy);
  // The view is shorter than a page, so layout need go no further than about the page jumped to.
  // The upper bound shows that the rest of the document is left for later.
  EXPECT_GE(f.adapter.laidOut, 701);
  EXPECT_LT(f.adapter.laidOut, 1000);
  EXPECT_EQ(f.view.ScrollPosition().Y, target);
  f.view.ResetTileStatistics();
  f.view.Render();
  for (int32_t p : f.view.PaintedTilePages()) EXPECT_TRUE(p == 699 || p == 700) << p;
}

TEST(RichTextEditorTest, KeysGoToTheAdapterTextIsTypedAndTheCaretKeptInView) {
  // There must be at least 500 pages, since Ctrl+End puts the caret on the page with index 499.
  EditorFixture f(600);
  struct KeyCase {
    uint16_t Key;
    uint32_t Shift;
    const char16_t* Text;
    const char16_t* Typed;  // null: nothing typed
  };
  const KeyCase cases[] = {
      {'A', 0, u"a", u"a"},
      {'A', ShiftBits::Shift, u"A", u"A"},
      {'B', ShiftBits::Ctrl, u"\x02", nullptr},                // used by the adapter
      {'Q', ShiftBits::Ctrl, u"q", nullptr},                   // a shortcut, not text
      {'1', ShiftBits::Ctrl | ShiftBits::Alt, u"1", nullptr},  // a chord, not text
      {'Q', 0, u"@", u"@"},                                    // AltGr comes without them
      {9, 0, u"\t", nullptr},                                  // control characters are keys
  };
  for (const KeyCase& c : cases) {
    f.adapter.typed.clear();
    f.view.UserKey(c.Key, c.Shift, c.Text);
    // Every key is offered to KeyDown first, including those that end up as typed text.
    EXPECT_EQ(f.adapter.keys.back().Key, c.Key);
    if (c.Typed)
      EXPECT_EQ(f.adapter.typed, std::vector<core::String>{c.Typed});
    else
      EXPECT_TRUE(f.adapter.typed.empty()) << int(c.Key);
  }
  // A key the adapter does not use scrolls the view.
  f.view.UserKey(34);
  // A page scroll keeps 20 pixels of the old view visible: 700 - 20 = 680.
  EXPECT_EQ(f.view.ScrollPosition().Y, f.view.ClientSize().Height - 20);
  // The caret moved far away is brought into view.
  f.view.UserKey(35, ShiftBits::Ctrl);
  const core::Point caret = f.view.ToClient({f.adapter.caret.Left, f.adapter.caret.Top});
  EXPECT_GE(caret.Y, 0);
  EXPECT_LE(caret.Y + 20, f.view.ClientSize().Height);
}

TEST(RichTextEditorTest, MouseEventsArriveInDocumentPixelsWithTheirClickCount) {
  EditorFixture f(20);
  f.view.SetScrollPosition({30, 500});
  f.view.UserMouse(RichTextMouseKind::Down, 100, 120);
  f.view.UserMouse(RichTextMouseKind::Up, 100, 120);
  f.view.UserMouse(RichTextMouseKind::DoubleClick, 100, 120);
  f.view.UserMouse(RichTextMouseKind::Up, 100, 120);
  f.view.UserMouse(RichTextMouseKind::Down, 101, 120);  // soon after: a triple click
  f.view.UserMouse(RichTextMouseKind::Move, 180, 140, MouseButton::Left, ShiftBits::Left);
  f.view.UserMouse(RichTextMouseKind::Up, 180, 140);
  // One entry per event above. A release or a move repeats the count of the press before it, so a
  // drag after a triple click still carries 3. The third press is a pixel off, which is near
  // enough to continue the series.
  const std::vector<int32_t> counts = {1, 1, 2, 2, 3, 3, 3};
  ASSERT_EQ(f.adapter.mice.size(), counts.size());
  for (size_t i = 0; i < counts.size(); ++i)
    EXPECT_EQ(f.adapter.mice[i].ClickCount, counts[i]) << i;
  EXPECT_EQ(f.adapter.mice[0].Position, f.view.ToDocument({100, 120}));
  // The scroll offset is added to the client position: 500 + 120 = 620.
  EXPECT_EQ(f.adapter.mice[0].Position.Y, 620);
  f.view.UserMouse(RichTextMouseKind::Down, 300, 120);  // elsewhere: one click again
  EXPECT_EQ(f.adapter.mice.back().ClickCount, 1);
}

TEST(RichTextEditorTest, RulerDragsReachTheAdapterAsTheElementUnderThePress) {
  EditorFixture f(3);
  // Positions are measured from the page's edge, not from the margin, which is why LeftIndent
  // equals LeftMargin here when there is no indent.
  RichTextRulerModel& r = f.adapter.rulers;
  r.PageWidth = 816;
  r.PageHeight = 1056;
  r.LeftMargin = 96;
  r.RightMargin = 720;
  r.TopMargin = 96;
  r.BottomMargin = 960;
  r.FirstLineIndent = 144;
  r.LeftIndent = 96;
  r.RightIndent = 720;
  r.Tabs = {{300, RichTextTabKind::Left}};
  r.Columns = {{96, 380}, {436, 720}};
  r.TableColumnSeparators = {500};
  r.TableRowSeparators = {400};
  f.view.RulersChanged();
  f.view.UserTabKindClick();  // Left -> Center
  EXPECT_EQ(f.view.RulerTabKind(), RichTextTabKind::Center);
  // Ruler positions run along the client area's axes, so the page's client position is the zero
  // point for every press below.
  const core::Point page =
      f.view.ToClient({f.adapter.PageBounds(0).Left, f.adapter.PageBounds(0).Top});
  // Position runs along the ruler and Across over its thickness. Across tells apart elements at
  // the same place: at 720 a press at 5 takes the right margin and one at 15 the right indent.
  // From is the element's own position rather than the press, so 97 reports 96, while Result is
  // where the pointer was let go.
  struct RulerCase {
    bool Horizontal;
    int32_t Position, Across, To, ToAcross;
    RichTextRulerElement Element;
    int32_t Index, From, Result;
  };
  using E = RichTextRulerElement;
  // Column edges are numbered in one row: 0 and 1 are the left and right edges of the first
  // column, 2 the left edge of the second. A tab pulled far off the ruler is removed, and a press
  // on a free spot between the margins makes a new one with index -1.
  const RulerCase cases[] = {
      {true, 144, 3, 192, 3, E::FirstLineIndent, 0, 144, 192},
      {true, 97, 14, 150, 14, E::HangingIndent, 0, 96, 150},
      {true, 95, 20, 48, 20, E::LeftIndent, 0, 96, 48},
      {true, 720, 15, 700, 15, E::RightIndent, 0, 720, 700},
      {true, 720, 5, 680, 5, E::RightMargin, 0, 720, 680},
      {true, 96, 5, 120, 5, E::LeftMargin, 0, 96, 120},
      {true, 300, 15, 350, 15, E::Tab, 0, 300, 350},
      {true, 300, 15, 300, 80, E::RemoveTab, 0, 300, 300},
      {true, 600, 15, 600, 15, E::NewTab, -1, 600, 600},
      {true, 381, 10, 400, 10, E::Column, 1, 380, 400},
      {true, 436, 10, 420, 10, E::Column, 2, 436, 420},
      {true, 500, 10, 520, 10, E::TableColumnSeparator, 0, 500, 520},
      {false, 96, 10, 120, 10, E::TopMargin, 0, 96, 120},
      {false, 960, 10, 900, 10, E::BottomMargin, 0, 960, 900},
      {false, 402, 10, 450, 10, E::TableRowSeparator, 0, 400, 450},
  };
  for (const RulerCase& c : cases) {
    f.adapter.rulerDrags.clear();
    const int32_t origin = c.Horizontal ? page.X : page.Y;
    auto at = [&](int32_t pos, int32_t across) {
      return c.Horizontal ? core::Point{origin + pos, across} : core::Point{across, origin + pos};
    };
    f.view.UserRulerDrag(c.Horizontal, at(c.Position, c.Across), at(c.To, c.ToAcross));
    ASSERT_EQ(f.adapter.rulerDrags.size(), 1u) << c.Position;
    const RichTextRulerDrag& d = f.adapter.rulerDrags[0];
    EXPECT_EQ(d.Element, c.Element) << c.Position;
    EXPECT_EQ(d.Index, c.Index) << c.Position;
    EXPECT_EQ(d.From, c.From) << c.Position;
    EXPECT_EQ(d.To, c.Result) << c.Position;
    if (c.Element == E::NewTab) EXPECT_EQ(d.TabKind, RichTextTabKind::Center);
  }
  // A press on the grey end outside any element moves nothing.
  f.adapter.rulerDrags.clear();
  f.view.UserRulerDrag(true, {page.X + 40, 10}, {page.X + 60, 10});
  EXPECT_TRUE(f.adapter.rulerDrags.empty());

  // The ruler as shown: white between the margins, grey margins, the desk's grey beside
  // the page.
  f.view.SetSize(900, 700);
  f.view.Show();
  QApplication::processEvents();
  // Worked out again because the new size can shift the page within the client area.
  const core::Point shown =
      f.view.ToClient({f.adapter.PageBounds(0).Left, f.adapter.PageBounds(0).Top});
  const Snapshot grab = f.view.Grab();
  const int rulerLeft = 22;  // the vertical ruler's width
  // The three points lie 261 into the page, between the margins; 40 in, on the left margin; and 5
  // left of the page, over the desk.
  EXPECT_EQ(grab.Pixel(rulerLeft + shown.X + 261, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(grab.Pixel(rulerLeft + shown.X + 40, 5) & 0xFFFFFF, 0xB8B8B8u);
  EXPECT_EQ(grab.Pixel(rulerLeft + shown.X - 5, 5) & 0xFFFFFF, 0xE8E8E8u);
}

TEST(RichTextEditorTest, ContextMenuAndDropsGoBackToTheAdapter) {
  EditorFixture f(3);
  PopupMenu& menu = f.view.ContextMenu({120, 140}, false);
  EXPECT_EQ(f.adapter.menuAt, f.view.ToDocument({120, 140}));
  ASSERT_EQ(menu.Count(), 3);  // Cut, Copy, Show marks; the submenu holds its own
  EXPECT_EQ(menu.ItemCaption(0), u"Cut");
  EXPECT_FALSE(menu.ItemEnabled(0));
  EXPECT_TRUE(menu.ItemEnabled(1));
  EXPECT_TRUE(menu.ItemChecked(2));
  // Clicking the disabled Cut must send nothing, so only Copy's id 2 arrives.
  menu.ClickItem(0);
  menu.ClickItem(1);
  EXPECT_EQ(f.adapter.commands, std::vector<int32_t>{2});

  const std::vector<RichTextMimeItem> text = {{u"text/plain", "word"}};
  EXPECT_EQ(f.view.UserDragOver({50, 60}, text, 0, true), RichTextDropAction::Move);
  EXPECT_EQ(f.view.UserDragOver({50, 60}, text, ShiftBits::Ctrl, true), RichTextDropAction::Copy);
  EXPECT_EQ(f.view.UserDragOver({50, 60}, {{u"image/png", "x"}}), RichTextDropAction::None);
  EXPECT_TRUE(f.view.UserDrop({50, 60}, text, 0, true));
  EXPECT_FALSE(f.view.UserDrop({50, 60}, {{u"image/png", "x"}}));
  ASSERT_EQ(f.adapter.drops.size(), 1u);
  EXPECT_EQ(f.adapter.drops[0].Action, RichTextDropAction::Move);
  EXPECT_EQ(f.adapter.drops[0].At, f.view.ToDocument({50, 60}));
  EXPECT_EQ(f.adapter.drops[0].Data, "word");
}

// The view outlives its toolkit widget when a parent holding it is destroyed first: what the
// adapter still tells it, and its own end, touch nothing gone.
TEST(RichTextEditorTest, AViewWhoseWidgetWentWithItsParentStaysSafe) {
  EditorFixture f(5);
  {
    // The parent is destroyed at the end of this block and takes the view's widget with it, while
    // the fixture's view and adapter live on.
    Container parent;
    f.view.SetParent(parent, Align::Client);
  }
  // Fewer pages than before make LayoutChanged handle a real change of size without a widget, not
  // just return early.
  f.adapter.laidOut = 3;
  f.view.LayoutChanged();
  f.view.InvalidatePage(0);
  f.view.SelectionChanged();
  f.view.RulersChanged();
  f.view.SetScrollPosition({0, 500});
  f.view.UserFocus(true);
  f.view.UserKey('A', 0, u"a");
  f.view.UserMouse(RichTextMouseKind::Down, 10, 10);
  f.view.SetRulersVisible(false);
  EXPECT_EQ(f.view.ContextMenu({10, 10}, true).Count(), 3);
  // With no widget left to drag from, the result is None.
  EXPECT_EQ(f.view.StartDrag({{u"text/plain", "x"}}, true), RichTextDropAction::None);
  EXPECT_FALSE(f.view.Render().Empty());
}

}  // namespace
}  // namespace qv::platform::ui
