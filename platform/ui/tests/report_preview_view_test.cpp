// The page preview over a fake source: the layout from page sizes alone, drawing only what
// shows (and the next page) into a bounded cache, fit zooms, keys and the wheel, find
// across pages, an outline click, and the mouse handed back in page terms.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui/views/report_preview_view.h"

namespace qv::platform::ui {
namespace {

// Pages of 800 x 1000 pixels (every fifth one 1000 x 800); page i holds "page i" at the top
// and, on page 7 only, "needle" twice.
class FakeSource : public ReportPreviewSource {
 public:
  explicit FakeSource(int32_t count) : count_(count) {}
  int32_t PageCount() override { return count_; }
  core::Size PageSize(int32_t index) override {
    ++sizeCalls;
    return index % 5 == 4 ? core::Size{1000, 800} : core::Size{800, 1000};
  }
  imaging::Bitmap DrawPage(int32_t index, double scale, bool thumbnail) override {
    drawn[index] = scale;
    if (thumbnail) ++thumbnails;
    const core::Size s = PageSize(index);
    return imaging::Bitmap(std::max(1, int(s.Width * scale + 0.5)),
                           std::max(1, int(s.Height * scale + 0.5)));
  }
  std::vector<PreviewOutlineItem> Outline() override {
    PreviewOutlineItem group{u"Group", 3, 0, {{u"Detail", 5, 400, {}}}};
    return {group};
  }
  std::vector<PreviewPageText> PageTexts(int32_t index) override {
    std::vector<PreviewPageText> texts{
        {core::U16("page " + std::to_string(index)), {10, 10, 100, 20}}};
    if (index == 7) {
      texts.push_back({u"a NEEDLE here", {10, 600, 200, 20}});
      texts.push_back({u"needle", {10, 300, 200, 20}});
    }
    return texts;
  }
  PreviewMouseResult Mouse(const PreviewMouseEvent& e) override {
    events.push_back(e);
    PreviewMouseResult r;
    // A link in page pixels (100, 100)-(200, 150).
    const double px = (e.X - e.OffsetX) / e.Scale, py = (e.Y - e.OffsetY) / e.Scale;
    if (px >= 100 && px < 200 && py >= 100 && py < 150) {
      r.HandCursor = true;
      r.Hint = u"link hint";
      r.StatusText = u"https://example.org";
    }
    return r;
  }
  void MouseLeave() override { ++leaves; }

  int32_t count_;
  std::map<int32_t, double> drawn;
  int thumbnails = 0;
  int sizeCalls = 0;
  std::vector<PreviewMouseEvent> events;
  int leaves = 0;
};

class ReportPreviewViewTest : public ::testing::Test {
 protected:
  ReportPreviewViewTest() : source(1000) {
    view.SetViewportSize(1000, 700);
    view.SetSource(&source);
  }
  FakeSource source;
  ReportPreviewView view;
};

TEST_F(ReportPreviewViewTest, LayoutComesFromSizesAndOnlyWhatShowsIsDrawn) {
  // 1,000 pages: 800 of 1000 high, 200 of 800, gaps of 10.
  EXPECT_EQ(view.ExtentHeight(), 10 + 800 * 1010 + 200 * 810);
  EXPECT_EQ(view.ExtentWidth(), 1020);
  EXPECT_TRUE(source.drawn.empty());
  EXPECT_EQ(view.PageRect(0).Left, 110);  // narrower than the widest: centred
  EXPECT_EQ(view.PageRect(4).Left, 10);

  view.GoToPage(500);
  EXPECT_EQ(view.CurrentPage(), 500);
  EXPECT_EQ(view.ScrollY(), view.PageRect(500).Top - 10);
  EXPECT_EQ(view.VisiblePages(), (std::vector<int32_t>{500}));
  EXPECT_EQ(view.PendingPages(), (std::vector<int32_t>{500, 501}));
  while (view.DrawPendingPage()) {
  }
  EXPECT_EQ(source.drawn.size(), 2u);
  EXPECT_TRUE(view.PageDrawn(500) && view.PageDrawn(501));
  const int y = view.PageRect(500).Top - view.ScrollY() + 20;
  EXPECT_EQ(view.PageAt(500, y), 500);
  EXPECT_EQ(view.PageAt(50, y), -1);  // left of the page

  // Scrolling far keeps a bounded cache.
  view.SetCacheLimit(4);
  for (int32_t p = 0; p < 40; ++p) {
    view.GoToPage(p);
    while (view.DrawPendingPage()) {
    }
  }
  EXPECT_LE(view.CachedPageCount(), 4u);
  EXPECT_TRUE(view.PageDrawn(39));

  // A zoom change draws again at the new scale.
  view.SetZoom(2);
  EXPECT_FALSE(view.PageDrawn(39));
  while (view.DrawPendingPage()) {
  }
  EXPECT_EQ(source.drawn[view.CurrentPage()], 2);

  // Two pages side by side: rows of two.
  view.SetZoom(0.5);
  view.SetTwoPages(true);
  view.GoToPage(10);
  EXPECT_EQ(view.CurrentPage(), 10);
  EXPECT_EQ(view.PageRect(11).Top, view.PageRect(10).Top);
  EXPECT_GT(view.PageRect(11).Left, view.PageRect(10).Left + view.PageRect(10).Width);
}

TEST_F(ReportPreviewViewTest, ZoomModesStepsAndWheel) {
  view.SetZoomMode(PreviewZoomMode::FitWidth);
  EXPECT_DOUBLE_EQ(view.Zoom(), (1000 - 20) / 1000.0);  // the widest page fits
  view.SetZoomMode(PreviewZoomMode::FitPage);
  EXPECT_DOUBLE_EQ(view.Zoom(), (700 - 20) / 1000.0);  // the tallest page fits
  view.SetViewportSize(400, 2000);
  EXPECT_DOUBLE_EQ(view.Zoom(), (400 - 20) / 1000.0);  // follows the window
  EXPECT_EQ(view.ZoomMode(), PreviewZoomMode::FitPage);

  struct Step {
    double From;
    bool In;
    double To;
  } steps[] = {{1, true, 1.25}, {1, false, 0.75}, {0.3, false, 0.25}, {0.25, false, 0.25},
               {4, true, 4},    {3.1, true, 4},   {0.6, true, 0.75}};
  for (const Step& s : steps) {
    view.SetZoom(s.From);
    s.In ? view.ZoomIn() : view.ZoomOut();
    EXPECT_DOUBLE_EQ(view.Zoom(), s.To) << s.From;
  }
  view.SetZoom(10);
  EXPECT_DOUBLE_EQ(view.Zoom(), 4);
  view.SetZoom(1);
  view.UserWheel(-2, true);  // Ctrl+wheel up twice
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.5);
  view.UserWheel(1, false);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.5);
  EXPECT_EQ(view.ScrollY(), 60);
  EXPECT_TRUE(view.UserKey(ReportPreviewView::Key::Zoom100));
  EXPECT_DOUBLE_EQ(view.Zoom(), 1);

  // Zooming keeps the page in view.
  view.GoToPage(500);
  view.SetZoom(0.25);
  EXPECT_EQ(view.CurrentPage(), 500);
  EXPECT_EQ(view.ScrollY(), view.PageRect(500).Top - 10);  // the same point at the top
  EXPECT_EQ(view.StatusText(), u"Page 501 of 1000");
}

TEST_F(ReportPreviewViewTest, Keys) {
  using K = ReportPreviewView::Key;
  struct Case {
    K Key;
    int32_t Page;
  } cases[] = {{K::PageDown, 1}, {K::PageDown, 2}, {K::PageUp, 1}, {K::End, 999},
               {K::PageUp, 998}, {K::Home, 0},     {K::Right, 1},  {K::Left, 0}};
  view.SetViewportSize(1100, 700);  // no horizontal scrolling: left and right page
  for (const Case& c : cases) {
    EXPECT_TRUE(view.UserKey(c.Key));
    EXPECT_EQ(view.CurrentPage(), c.Page) << int(c.Key);
  }
  EXPECT_EQ(view.StatusText(), u"Page 1 of 1000");
  view.UserKey(K::Down);
  EXPECT_EQ(view.ScrollY(), 40);
  // From inside a page PageUp goes to its top first.
  view.UserKey(K::PageUp);
  EXPECT_EQ(view.ScrollY(), 0);
  view.GoToPage(3, 500);
  view.UserKey(K::PageUp);
  EXPECT_EQ(view.CurrentPage(), 3);
  EXPECT_EQ(view.ScrollY(), view.PageRect(3).Top - 10);
  // Wider than the area: left and right scroll.
  view.SetZoom(2);
  const int x = view.ScrollX();
  view.UserKey(K::Right);
  EXPECT_EQ(view.ScrollX(), x + 40);
}

TEST_F(ReportPreviewViewTest, FindAcrossPagesAndOutline) {
  view.GoToPage(2);
  ASSERT_TRUE(view.Find(u"needle"));
  EXPECT_EQ(view.FindPage(), 7);
  EXPECT_EQ(view.FindHit().Top, 300);  // the upper one first
  EXPECT_EQ(view.CurrentPage(), 7);
  ASSERT_TRUE(view.FindNext());
  EXPECT_EQ(view.FindHit().Top, 600);
  ASSERT_TRUE(view.FindNext());  // round the document to the first again
  EXPECT_EQ(view.FindPage(), 7);
  EXPECT_EQ(view.FindHit().Top, 300);
  ASSERT_TRUE(view.FindPrior());
  EXPECT_EQ(view.FindHit().Top, 600);
  ASSERT_TRUE(view.Find(u"page 999"));
  EXPECT_EQ(view.CurrentPage(), 999);
  ASSERT_TRUE(view.Find(u"page 1", true));  // backward from 999: 998 to 200 hold no "page 1"
  EXPECT_EQ(view.FindPage(), 199);
  EXPECT_FALSE(view.Find(u"absent"));
  EXPECT_EQ(view.FindPage(), -1);

  ASSERT_EQ(view.OutlineItems().size(), 1u);
  view.ClickOutline({0, 0});  // "Detail": page 5 from 400
  EXPECT_EQ(view.CurrentPage(), 5);
  EXPECT_EQ(view.ScrollY(), view.PageRect(5).Top - 10 + 400);
  view.ClickOutline({0});
  EXPECT_EQ(view.CurrentPage(), 3);
  view.ClickOutline({0, 3});  // no such entry
  EXPECT_EQ(view.CurrentPage(), 3);
}

TEST_F(ReportPreviewViewTest, MouseGoesToTheSourceInPageTerms) {
  view.SetZoom(0.5);
  view.GoToPage(2);
  const Rect r = view.PageRect(2);
  const int ox = r.Left - view.ScrollX(), oy = r.Top - view.ScrollY();
  // Page pixel (150, 120) at half size.
  view.UserMouse(PreviewMouseKind::Move, ox + 75, oy + 60);
  ASSERT_EQ(source.events.size(), 1u);
  const PreviewMouseEvent& e = source.events[0];
  EXPECT_EQ(e.Page, 2);
  EXPECT_EQ(e.X, ox + 75);
  EXPECT_EQ(e.OffsetX, ox);
  EXPECT_EQ(e.OffsetY, oy);
  EXPECT_DOUBLE_EQ(e.Scale, 0.5);
  EXPECT_TRUE(view.HandCursor());
  EXPECT_EQ(view.HintText(), u"link hint");

  view.UserMouse(PreviewMouseKind::Click, ox + 75, oy + 60, MouseButton::Left, false, true);
  EXPECT_EQ(source.events.back().Kind, PreviewMouseKind::Click);
  EXPECT_TRUE(source.events.back().Ctrl);
  view.UserMouse(PreviewMouseKind::Move, ox + 10, oy + 10);
  EXPECT_FALSE(view.HandCursor());
  EXPECT_TRUE(view.HintText().empty());
  EXPECT_EQ(source.leaves, 0);
  view.UserMouse(PreviewMouseKind::Move, ox - 5, oy + 10);  // off the page
  EXPECT_EQ(source.leaves, 1);
  EXPECT_EQ(source.events.size(), 3u);
  view.UserMouseLeave();
  EXPECT_EQ(source.leaves, 1);  // once
}

TEST_F(ReportPreviewViewTest, PagesAddedAndTabs) {
  FakeSource growing(2);
  view.SetSource(&growing);
  while (view.DrawPendingPage()) {
  }
  EXPECT_EQ(growing.drawn.size(), 2u);
  growing.count_ = 3;
  view.PagesChanged();
  EXPECT_EQ(view.PageCount(), 3);
  EXPECT_TRUE(view.PageDrawn(0));  // unchanged pages stay drawn
  view.InvalidatePage(0);
  EXPECT_FALSE(view.PageDrawn(0));
  const imaging::Bitmap& thumb = view.Thumbnail(1);
  EXPECT_EQ(thumb.Width(), 120);
  EXPECT_EQ(growing.thumbnails, 1);
  view.Thumbnail(1);
  EXPECT_EQ(growing.thumbnails, 1);

  FakeSource detail(5);
  int changes = 0;
  view.OnTabChange = [&](int) { ++changes; };
  EXPECT_EQ(view.AddTab(u"Detail", &detail), 1);
  view.SetActiveTab(1);
  EXPECT_EQ(view.PageCount(), 5);
  view.SetActiveTab(0);
  EXPECT_EQ(view.PageCount(), 3);
  EXPECT_EQ(changes, 2);
  view.CloseDetailTabs();
  EXPECT_EQ(view.TabCount(), 1);

  view.OnPrint = [] {};
  PopupMenu& menu = view.ContextMenu();
  ASSERT_EQ(menu.Count(), 2);
  EXPECT_EQ(menu.ItemCaption(0), u"Print...");
  EXPECT_EQ(menu.ItemCaption(1), u"Go to Page...");
}

}  // namespace
}  // namespace qv::platform::ui
