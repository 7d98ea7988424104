// The page thumbnail viewer: cell sizes and their bounds, selection with the mouse and
// the keyboard, the caption, the cell layout and the render factor.
#include <gtest/gtest.h>

#include "pdf/viewer/tests/viewer_fixtures.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_document_state.h"
#include "platform/graphics/canvas_argb.h"

namespace qv::pdf::test {
namespace {

// A control holding the document and a thumbnail viewer over it, 400 x 400 pixels with
// captions 7 pixels a digit and 14 high.
struct ThumbnailBench {
  ManualTimerClock Clock;
  PDFCustomViewer Control{Clock.Factory()};
  PDFDocumentPageThumbnailViewer Thumbnails{Clock.Factory()};
  std::vector<std::string> Measured;

  explicit ThumbnailBench(const std::string& bytes) {
    Thumbnails.MeasureCaption = [this](const core::String& text) {
      Measured.push_back(core::U8(text));
      return core::Size{int32_t(7 * text.size()), 14};
    };
    Thumbnails.SetBorderWidths({0, 0, 0, 0});
    Thumbnails.SetClientSize({400, 400});
    core::MemoryStream stream(bytes.data(), bytes.size());
    Control.LoadFromStream(stream);
    Thumbnails.SetDocument(&Control.ViewerDocument());
  }
  ~ThumbnailBench() { Thumbnails.SetDocument(nullptr); }

  // The client point at the centre of a page's picture.
  core::Point At(int32_t page) {
    const core::Rect b = Thumbnails.Page(page)->Bounds();
    return {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  }
  void Click(int32_t page, PDFViewerShiftState shift = {}) {
    Thumbnails.MakePageVisible(page, false);
    Thumbnails.MouseDown(PDFViewerMouseButton::Left, shift, At(page));
  }
};

TEST(ThumbnailViewer, SizesStayWithinTheirBounds) {
  ThumbnailBench bench(UniformFixturePdf(4));
  PDFDocumentPageThumbnailViewer& t = bench.Thumbnails;
  int changed = 0;
  t.OnThumbnailSizeChanged = [&](PDFDocumentPageThumbnailViewer&) { ++changed; };
  struct Case {
    void (*Apply)(PDFDocumentPageThumbnailViewer&);
    int32_t Size;
    int Events;
  };
  const Case cases[] = {
      {[](PDFDocumentPageThumbnailViewer& v) { v.SetSize(100); }, 160, 0},
      {[](PDFDocumentPageThumbnailViewer& v) { v.SetSize(5000); }, 1000, 1},
      {[](PDFDocumentPageThumbnailViewer& v) { v.SetSize(980); }, 980, 1},
      {[](PDFDocumentPageThumbnailViewer& v) { v.ZoomIn(); }, 1000, 1},
      {[](PDFDocumentPageThumbnailViewer& v) { v.SetSize(160); }, 160, 1},
      {[](PDFDocumentPageThumbnailViewer& v) { v.ZoomOut(); }, 160, 0},
      {[](PDFDocumentPageThumbnailViewer& v) { v.SetMinSize(200); }, 200, 1},
  };
  for (const Case& c : cases) {
    changed = 0;
    c.Apply(t);
    EXPECT_EQ(t.Size(), c.Size);
    EXPECT_EQ(changed, c.Events) << c.Size;
    EXPECT_EQ(t.Page(0)->ContentBounds().Width(), c.Size);
  }
  // Binding a document resets the size to the minimum and clears both selection lists.
  t.SetMinSize(160);
  t.SetSize(400);
  bench.Click(1);
  t.SaveSelection();
  PDFCustomViewer other(bench.Clock.Factory());
  t.SetDocument(&other.ViewerDocument());
  EXPECT_EQ(t.Size(), 160);
  EXPECT_TRUE(t.SelectedPages().empty());
  t.RestoreSelection();
  EXPECT_TRUE(t.SelectedPages().empty());
  t.SetDocument(nullptr);
}

TEST(ThumbnailViewer, SelectionWithTheMouseAndTheKeyboard) {
  ThumbnailBench bench(UniformFixturePdf(10));
  PDFDocumentPageThumbnailViewer& t = bench.Thumbnails;
  using Numbers = std::vector<int32_t>;
  bench.Click(3);
  bench.Click(7, {true, false});
  EXPECT_EQ(t.GetSelectedPageNumbers(), (Numbers{4, 5, 6, 7, 8}));
  bench.Click(5, {false, true});
  EXPECT_EQ(t.GetSelectedPageNumbers(), (Numbers{4, 5, 7, 8}));
  bench.Click(5, {false, true});
  EXPECT_EQ(t.GetSelectedPageNumbers(), (Numbers{4, 5, 6, 7, 8}));
  bench.Click(6);
  bench.Click(2, {true, false});
  EXPECT_EQ(t.GetSelectedPageNumbers(), (Numbers{3, 4, 5, 6, 7}));

  // A right click on a selected page keeps the selection; on another it selects that one.
  int popups = 0;
  t.OnContextPopup = [&](PDFDocumentPageThumbnailViewer&, core::Point) { return ++popups > 0; };
  t.MakePageVisible(4, false);
  t.MouseDown(PDFViewerMouseButton::Right, {}, bench.At(4));
  EXPECT_EQ(t.GetSelectedPageNumbers(), (Numbers{3, 4, 5, 6, 7}));
  t.MakePageVisible(8, false);
  t.MouseDown(PDFViewerMouseButton::Right, {}, bench.At(8));
  EXPECT_EQ(t.GetSelectedPageNumbers(), (Numbers{9}));
  EXPECT_EQ(popups, 2);

  t.KeyDown(PDFViewerKey::A, {false, true});
  EXPECT_EQ(t.GetSelectedPageNumbers().size(), 10u);
  const int32_t focused = t.SelPageIndex();
  t.KeyDown(PDFViewerKey::Escape, {});
  EXPECT_TRUE(t.GetSelectedPageNumbers().empty());
  EXPECT_EQ(t.SelPageIndex(), focused);
  bench.Click(2);
  t.KeyDown(PDFViewerKey::Right, {true, false});
  t.KeyDown(PDFViewerKey::Right, {true, false});
  EXPECT_EQ(t.GetSelectedPageNumbers(), (Numbers{3, 4, 5}));
  t.KeyDown(PDFViewerKey::NumpadAdd, {});
  EXPECT_EQ(t.Size(), 160);  // swallowed: no zoom
  // A click beside every cell clears the selection unless Shift is held.
  t.MouseDown(PDFViewerMouseButton::Left, {true, false}, {2, 2});
  EXPECT_EQ(t.GetSelectedPageNumbers().size(), 3u);
  t.MouseDown(PDFViewerMouseButton::Left, {}, {2, 2});
  EXPECT_TRUE(t.GetSelectedPageNumbers().empty());
}

TEST(ThumbnailViewer, CaptionCellLayoutAndRenderFactor) {
  ThumbnailBench bench(UniformFixturePdf(100, 612, 792));
  PDFDocumentPageThumbnailViewer& t = bench.Thumbnails;
  EXPECT_EQ(bench.Measured.back(), "101");
  EXPECT_EQ(t.PageCaptionSize(), (core::Size{21, 14}));
  for (int32_t i : {0, 50, 99}) {
    EXPECT_EQ(t.ThumbnailPage(i)->CaptionBounds().Width(), 21);
    EXPECT_EQ(t.ThumbnailPage(i)->CaptionBounds().Height(), 14);
  }
  // A 612 x 792 page in a 160 cell: 140 across, 140 - 14 - 10 = 116 down; the height fits.
  const PDFDocumentPageThumbnailViewer::TPage& page = *t.ThumbnailPage(0);
  const core::Rect cell = page.ThumbnailBounds();
  EXPECT_EQ(cell.Width(), 160);
  const double fit = 116.0 / 792;
  const int32_t width = int32_t(std::nearbyint(612 * fit));
  EXPECT_EQ(page.ImageBounds().Width(), width);
  EXPECT_EQ(page.ImageBounds().Height(), 116);
  EXPECT_EQ(page.ImageBounds().Left - cell.Left, (160 - width) / 2);
  EXPECT_EQ(page.ImageBounds().Top - cell.Top, (160 - 116 - 14) / 2);
  EXPECT_EQ(page.SelectionBounds().Bottom, page.ImageBounds().Bottom + 10);
  EXPECT_EQ(page.CaptionBounds().Top, page.SelectionBounds().Bottom + 5);
  EXPECT_FLOAT_EQ(t.GetRenderFactor(0), float(width));

  // With the view turned the render factor is the picture's height.
  bench.Control.SetRotationAngle(PDFRotationAngle::Plus90);
  t.RecreatePages(true);
  t.CalculateLayout();
  const PDFDocumentPageThumbnailViewer::TPage& turned = *t.ThumbnailPage(0);
  EXPECT_GT(turned.ImageBounds().Width(), turned.ImageBounds().Height());
  EXPECT_FLOAT_EQ(t.GetRenderFactor(0), float(turned.ImageBounds().Height()));
}

// A one-page document's thumbnail stands where a longer list has its first one.
TEST(ThumbnailViewer, AOnePageThumbnailStandsWhereAListStartsIt) {
  ThumbnailBench one(UniformFixturePdf(1, 612, 792));
  ThumbnailBench three(UniformFixturePdf(3, 612, 792));
  const core::Rect alone = one.Thumbnails.Page(0)->Bounds();
  EXPECT_EQ(alone, three.Thumbnails.Page(0)->Bounds());
  EXPECT_LT(alone.Top, 20);
}

// The page the viewer shows is framed in its thumbnail, and only that one.
TEST(ThumbnailViewer, TheShownPageIsFramed) {
  ThumbnailBench bench(UniformFixturePdf(4, 612, 792));
  PDFDocumentPageThumbnailViewer& t = bench.Thumbnails;
  EXPECT_EQ(t.CurrentPageIndex(), -1);
  // Just outside the picture's border, left of its middle.
  const auto frameAt = [&](int32_t page) {
    platform::graphics::ArgbImageCanvas canvas(400, 400, 0xFFFFFFFF);
    t.ThumbnailPage(page)->Draw(canvas);
    const core::Rect r = t.ThumbnailPage(page)->ImageBounds();
    return canvas.Pixel(r.Left - 2, (r.Top + r.Bottom) / 2) & 0xFFFFFF;
  };
  const uint32_t plain = frameAt(1);
  t.SetCurrentPageIndex(1);
  const uint32_t framed = frameAt(1);
  EXPECT_NE(framed, plain);
  EXPECT_EQ(frameAt(0), plain);
  // The viewer's page change moves the frame (the window binds the two).
  t.SetCurrentPageIndex(2);
  EXPECT_EQ(frameAt(1), plain);
  EXPECT_EQ(frameAt(2), framed);
}

// A document destroyed before the thumbnails that show it leaves them empty and safe.
TEST(ThumbnailViewer, OutlivingTheDocument) {
  ManualTimerClock clock;
  PDFDocumentPageThumbnailViewer thumbnails(clock.Factory());
  thumbnails.SetClientSize({400, 400});
  {
    PDFCustomViewer control(clock.Factory());
    const std::string bytes = UniformFixturePdf(6);
    core::MemoryStream stream(bytes.data(), bytes.size());
    control.LoadFromStream(stream);
    thumbnails.SetDocument(&control.ViewerDocument());
    clock.Advance(10);
    EXPECT_EQ(thumbnails.PageCount(), 6);
  }
  EXPECT_EQ(thumbnails.Document(), nullptr);
  EXPECT_EQ(thumbnails.PageCount(), 0);
  SettleRendering(clock, thumbnails);
}

TEST(ThumbnailViewer, OnlyThumbnailsInViewAreRendered) {
  ThumbnailBench bench(UniformFixturePdf(30, 612, 792));
  PDFDocumentPageThumbnailViewer& t = bench.Thumbnails;
  SettleRendering(bench.Clock, t);
  int32_t first = -1, last = -1;
  t.FindVisiblePages(first, last);
  PDFDocumentViewerCacheStorage& storage = t.Renderer()->Storage();
  ASSERT_FALSE(storage.Container().empty());
  EXPECT_EQ(storage.Container().begin()->first, first);
  EXPECT_EQ(storage.Container().rbegin()->first, last);
  const platform::imaging::Bitmap& picture = *storage.GetPageBitmap(first);
  EXPECT_EQ(picture.Width(), t.ThumbnailPage(first)->ImageBounds().Width());
  // Scrolled away and back: rendered again, nothing kept meanwhile.
  t.SetScrollPosition({0, t.MaxScrollPosition().Y});
  SettleRendering(bench.Clock, t);
  EXPECT_EQ(storage.Thumbnails().Count(), 0);
  EXPECT_FALSE(storage.HasValidBitmap(first, t.GetRenderFactor(first)));
  t.SetScrollPosition({0, 0});
  SettleRendering(bench.Clock, t);
  EXPECT_TRUE(storage.HasValidBitmap(first, t.GetRenderFactor(first)));
}

}  // namespace
}  // namespace qv::pdf::test
