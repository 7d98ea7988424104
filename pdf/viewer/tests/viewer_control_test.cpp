// The viewer control and its layout: loading and unloading, the current page, rotation,
// zoom bounds and fit modes, the anchored zoom, the find panel's modes, link events, the
// recognition sets of the page contents and the single-column centre line.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pdf/model/annotations/annotation_base.h"
#include "pdf/objects/exceptions.h"
#include "pdf/viewer/layout_calculators.h"
#include "pdf/viewer/tests/viewer_fixtures.h"
#include "pdf/viewer/text_search.h"
#include "pdf/viewer/view_state_history.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_document_state.h"

namespace qv::pdf::test {
namespace {

// Drives the viewer control through its public calls on small PDFs built in memory and checks the
// state it reports back. Each test makes its manual clock before its viewer, so the clock outlives
// the viewer that takes timers from it. LoadControl wraps the bytes in a stream that ends with the
// call, so later checks run after the stream has gone. Steps within a test build on each other, as
// zoom, page, options and callbacks carry over to the next check.
void LoadControl(PDFCustomViewer& viewer, const std::string& bytes) {
  core::MemoryStream stream(bytes.data(), bytes.size());
  viewer.LoadFromStream(stream);
}

TEST(ViewerControl, LoadingUnloadingAndAFailingLoad) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({300, 300});
  EXPECT_EQ(viewer.CurrentPageIndex(), 0);
  EXPECT_FALSE(viewer.IsDocumentLoaded());
  int loaded = 0, unloaded = 0;
  viewer.OnDocumentLoaded = [&](PDFDocument& sender) {
    EXPECT_EQ(&sender, &viewer.GetDocument());
    ++loaded;
  };
  viewer.OnDocumentUnloaded = [&](PDFCustomViewer&) { ++unloaded; };
  LoadControl(viewer, UniformFixturePdf(4));
  LoadControl(viewer, UniformFixturePdf(6));
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(unloaded, 0);  // a load replaces the document without unloading it
  EXPECT_TRUE(viewer.IsDocumentLoaded());
  EXPECT_EQ(viewer.PageCount(), 6);
  viewer.Clear();
  EXPECT_EQ(unloaded, 1);
  EXPECT_FALSE(viewer.IsDocumentLoaded());
  EXPECT_EQ(viewer.PageCount(), 0);

  // A document is loaded first so that the failing load has something to lose: afterwards the
  // viewer is empty and does not fall back to these two pages.
  LoadControl(viewer, UniformFixturePdf(2));
  const std::string garbage = "this is no PDF file at all";
  core::MemoryStream stream(garbage.data(), garbage.size());
  EXPECT_THROW(viewer.LoadFromStream(stream), PDFException);
  EXPECT_FALSE(viewer.IsDocumentLoaded());
  EXPECT_FALSE(viewer.IsDocumentLoading());
  EXPECT_EQ(viewer.UpdateCount(), 0);
  EXPECT_EQ(viewer.PageCount(), 0);
}

TEST(ViewerControl, CurrentPageAndViewStates) {
  ManualTimerClock clock;
  int64_t now = 0;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({300, 300});
  LoadControl(viewer, UniformFixturePdf(10));
  // Each reading of this clock is 5000 later than the last, so no two view changes are recorded at
  // the same time.
  viewer.ViewStateHistory().Clock = [&] { return now += 5000; };
  const int32_t states = viewer.ViewStateHistory().History().Count();
  viewer.SetCurrentPageIndex(0);  // the present page
  EXPECT_EQ(viewer.ViewStateHistory().History().Count(), states);
  std::vector<int32_t> changes;
  viewer.OnSelectedPageChanged = [&](PDFCustomViewer&, int32_t page) { changes.push_back(page); };
  viewer.SetCurrentPageIndex(6);
  EXPECT_EQ(viewer.CurrentPageIndex(), 6);
  EXPECT_EQ(changes.front(), 6);
  EXPECT_TRUE(viewer.IsPageVisible(6));
  // Six pages of 100 pixels lie above this one, so a top of 10 is measured from the view's edge
  // after scrolling, not from the start of the content.
  EXPECT_EQ(viewer.Page(6)->Bounds().Top, 10);
  EXPECT_EQ(viewer.ViewStateHistory().History().Count(), states + 1);
  viewer.GoToPrevView();
  EXPECT_EQ(viewer.CurrentPageIndex(), 0);
  EXPECT_TRUE(viewer.CanGoToNextView());
  viewer.GoToNextView();
  EXPECT_EQ(viewer.CurrentPageIndex(), 6);
  viewer.GoToLastPage();
  EXPECT_EQ(viewer.CurrentPageIndex(), 9);
  viewer.GoToNextPage();  // at the last page: to the bottom of the content
  EXPECT_EQ(viewer.ScrollPosition().Y, viewer.MaxScrollPosition().Y);
  viewer.GoToFirstPage();
  EXPECT_EQ(viewer.CurrentPageIndex(), 0);
  EXPECT_EQ(viewer.ScrollPosition().Y, 0);
}

TEST(ViewerControl, Rotations) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({300, 300});
  LoadControl(viewer, UniformFixturePdf(3));
  // The angle carries over from row to row: four clockwise turns go from 0 through Minus90, 180
  // and Plus90 back to 0, and four counterclockwise ones run the same circle backwards. A row
  // taken out or moved breaks the ones after it.
  const std::pair<void (PDFCustomViewer::*)(), PDFRotationAngle> steps[] = {
      {&PDFCustomViewer::RotateClockwise, PDFRotationAngle::Minus90},
      {&PDFCustomViewer::RotateClockwise, PDFRotationAngle::Angle180},
      {&PDFCustomViewer::RotateClockwise, PDFRotationAngle::Plus90},
      {&PDFCustomViewer::RotateClockwise, PDFRotationAngle::Angle0},
      {&PDFCustomViewer::RotateCounterclockwise, PDFRotationAngle::Plus90},
      {&PDFCustomViewer::RotateCounterclockwise, PDFRotationAngle::Angle180},
      {&PDFCustomViewer::RotateCounterclockwise, PDFRotationAngle::Minus90},
      {&PDFCustomViewer::RotateCounterclockwise, PDFRotationAngle::Angle0},
  };
  for (const auto& [step, angle] : steps) {
    (viewer.*step)();
    EXPECT_EQ(viewer.GetRotationAngle(), angle);
    const core::Rect b = viewer.Page(0)->Bounds();
    const bool turned = angle == PDFRotationAngle::Plus90 || angle == PDFRotationAngle::Minus90;
    // A page of 150 by 75 points is 200 by 100 pixels at 100 %; a quarter turn swaps the sides, a
    // half turn leaves them.
    EXPECT_EQ(b.Width(), turned ? 100 : 200);
    EXPECT_EQ(b.Height(), turned ? 200 : 100);
  }
}

TEST(ViewerControl, ZoomBoundsAndFitWidth) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({300, 300});
  LoadControl(viewer, UniformFixturePdf(3, 612, 792));
  int changed = 0;
  viewer.OnZoomFactorChanged = [&](PDFCustomViewer&) { ++changed; };
  viewer.SetZoomFactor(1000);
  EXPECT_EQ(viewer.ZoomFactor(), 500);
  EXPECT_FALSE(viewer.CanZoomIn());
  EXPECT_EQ(changed, 1);
  viewer.SetMinZoomFactor(5);
  EXPECT_EQ(viewer.MinZoomFactor(), 10);
  // The upper bound of 5 also ends at 10, where the lower bound stands, and the current zoom of
  // 500 is pulled down with it.
  viewer.SetMaxZoomFactor(5);
  EXPECT_EQ(viewer.MaxZoomFactor(), 10);
  EXPECT_EQ(viewer.ZoomFactor(), 10);
  EXPECT_FALSE(viewer.CanZoomOut());
  viewer.SetMaxZoomFactor(500);
  viewer.SetZoomStep(0);
  EXPECT_EQ(viewer.ZoomStep(), 1);
  viewer.ZoomIn();
  EXPECT_EQ(viewer.ZoomFactor(), 11);

  // Fit width: 280 pixels over 816 gives 34 %.
  viewer.SetZoomMode(PreviewZoomMode::pzmPageWidth);
  // 612 points are 816 pixels at 100 %, and 280 is the client width of 300 less 20; 280 / 816 is
  // 0.343, so 34.
  EXPECT_EQ(viewer.ZoomFactor(), 34);
  EXPECT_EQ(viewer.ZoomMode(), PreviewZoomMode::pzmPageWidth);
  EXPECT_EQ(viewer.ContentSize().Width, 300);
  // So narrow that the fit is below the minimum: the minimum, and the mode is left.
  viewer.SetClientSize({60, 300});
  // The resize alone works out the fit again: 60 less 20 leaves 40 pixels, 40 / 816 is about 4.9
  // %, and the minimum of 10 takes its place.
  EXPECT_EQ(viewer.ZoomFactor(), 10);
  EXPECT_EQ(viewer.ZoomMode(), PreviewZoomMode::pzmNone);
}

TEST(ViewerLayout, TheAnchoredZoomKeepsThePointUnderThePointer) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({300, 300});
  LoadControl(viewer, UniformFixturePdf(3, 612, 792));
  ASSERT_EQ(viewer.ScrollPosition(), (core::Point{0, 0}));
  // The pointer has to be placed before the zoom changes, as it is the anchor: a spot 100 pixels
  // in lies 200 in at twice the size, so the view scrolls by about 100 to keep it in place.
  viewer.SetPointer({100, 50}, true);
  viewer.SetZoomFactor(200);
  // N = (200, 100); Round(100.5) = 100 and Round(50.5) = 50, halves to the even integer.
  EXPECT_EQ(viewer.ScrollPosition(), (core::Point{100, 50}));
  EXPECT_EQ(viewer.ZoomProcessCount(), 0);
}

TEST(ViewerLayout, VisibleRangeAndTheColumnCentreLine) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({300, 5});
  LoadControl(viewer, ViewerFixturePdf({{150, 75, 0}, {150, 75, 0}, {150, 75, 0}}));
  // The view lies in the gap between the first two rows.
  viewer.SetScrollPosition({0, 111});
  int32_t first = -2, last = -2;
  // The first page covers 10 to 110 and the view 111 to 116, so the view touches no page; the
  // range still comes back as pages 0 to 2 and is not empty.
  viewer.LayoutCalculator().VisiblePageRange(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);

  viewer.SetClientSize({300, 300});
  LoadControl(viewer, ViewerFixturePdf({{300, 75, 0}, {75, 75, 0}, {300, 75, 0}}));
  viewer.SetPageLayout(PDFViewerPageLayout::plSinglePageContinuous);
  const auto centre = [&](int32_t i) {
    const core::Rect& b = viewer.Page(i)->ContentBounds();
    return (b.Left + b.Right) / 2;
  };
  EXPECT_EQ(viewer.Page(1)->ContentBounds().Width(), 100);
  EXPECT_EQ(centre(1), centre(0));
  EXPECT_EQ(centre(1), centre(2));
  // The wide page is 400 pixels and runs from 10 to 410, so its middle is 210; the narrow one, 100
  // pixels wide, therefore runs from 160 to 260.
  EXPECT_EQ(centre(0), 210);
  EXPECT_EQ(viewer.Rows().size(), 3u);
}

TEST(ViewerControl, FindPanelModes) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  int shown = 0, hidden = 0;
  viewer.OnShowFindPanel = [&](PDFCustomViewer&) { ++shown; };
  viewer.OnHideFindPanel = [&](PDFCustomViewer&) { ++hidden; };
  viewer.ShowFindPanel();  // nothing loaded
  EXPECT_FALSE(viewer.IsFindPanelVisible());

  PDFViewerOptionsFindPanel panel;
  panel.DisplayMode = PDFViewerFindPanelDisplayMode::fpdmNever;
  viewer.SetOptionsFindPanel(panel);
  LoadControl(viewer, UniformFixturePdf(2));
  viewer.ShowFindPanel();
  EXPECT_FALSE(viewer.IsFindPanelVisible());
  EXPECT_EQ(shown, 0);

  panel.DisplayMode = PDFViewerFindPanelDisplayMode::fpdmAlways;
  viewer.SetOptionsFindPanel(panel);
  LoadControl(viewer, UniformFixturePdf(2));
  EXPECT_TRUE(viewer.IsFindPanelVisible());
  viewer.HideFindPanel();  // kept while a document is loaded
  EXPECT_TRUE(viewer.IsFindPanelVisible());
  LoadControl(viewer, UniformFixturePdf(3));
  EXPECT_TRUE(viewer.IsFindPanelVisible());
  viewer.Clear();  // clearing hides it unless the mode is "never"
  EXPECT_FALSE(viewer.IsFindPanelVisible());

  panel.DisplayMode = PDFViewerFindPanelDisplayMode::fpdmManual;
  panel.ClearSearchStringOnClose = true;
  viewer.SetOptionsFindPanel(panel);
  LoadControl(viewer, UniformFixturePdf(2));
  viewer.ShowFindPanel();
  EXPECT_TRUE(viewer.IsFindPanelVisible());
  // The highlight is added by hand to give the closing something to clear; with
  // ClearSearchStringOnClose set, hiding the panel empties the list as well.
  viewer.Highlights().Add(PDFPageTextRange::Create(0));
  viewer.HideFindPanel();
  EXPECT_FALSE(viewer.IsFindPanelVisible());
  EXPECT_TRUE(viewer.Highlights().IsEmpty());
  EXPECT_GE(hidden, 2);
  // The callback's answer wins over the panel's own state, which was hidden just before.
  viewer.OnGetFindPanelVisibility = [](PDFCustomViewer&) { return true; };
  EXPECT_TRUE(viewer.IsFindPanelVisible());
}

TEST(ViewerControl, LinkEventsDecideWhetherALinkIsFollowed) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  std::vector<std::string> opened;
  viewer.Hooks.OpenUri = [&](const core::String& uri) { opened.push_back(core::U8(uri)); };
  viewer.FollowHyperlink(u"https://example.org/a");
  bool handle = false;
  viewer.OnHyperlinkClick = [&](PDFCustomViewer&, const core::String& uri, bool& handled) {
    EXPECT_EQ(core::U8(uri).substr(0, 8), "https://");
    // The outer flag is captured by reference, so changing it below changes the answer for later
    // links: false lets b through, true stops c and d.
    handled = handle;
  };
  viewer.FollowHyperlink(u"https://example.org/b");
  handle = true;
  viewer.FollowHyperlink(u"https://example.org/c");
  viewer.OpenUri(u"https://example.org/d");  // an action's URI takes the same way
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
}

// One page with a line of text, a text field and a note, but no image. Objects are numbered by
// their place in the list, from 1, so the field is 5 and the note 6. The stream's Length of 42 is
// the byte count of its content line and has to follow any change to the text.
std::string AnnotatedPagePdf() {
  return BuildClassicPdf(
             {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 "
              "0 R 6 0 R] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont "
              "/Helvetica >> >> >> >>",
              "<< /Length 42 >>\nstream\nBT /F1 12 Tf 20 150 Td (Hello world) Tj ET\nendstream",
              "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [20 20 120 40] /P 3 0 R "
              ">>",
              "<< /Type /Annot /Subtype /Text /Rect [150 150 170 170] /Contents (note) >>"})
      .Bytes;
}

TEST(ViewerDocumentState, RecognitionSetsAndPageContents) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({300, 300});
  LoadControl(viewer, AnnotatedPagePdf());
  PDFViewerDocumentState& state = *viewer.ViewerDocumentState();
  // The first four flags are the options to set, the others what the state must answer. Rows are
  // filled by position, so the field order matters.
  struct Case {
    bool Annotations, Images, Text, AllowEdit;
    bool HasAnnotations, HasImages, HasText, ExcludesFields;
    size_t AnnotationCount;
  };
  // The widget is counted when editing is allowed and the note when annotations are selectable,
  // which gives 0, 1 or 2 entries. The exclusion of fields goes with AllowEdit, in the second and
  // fifth rows.
  const Case cases[] = {
      {true, true, true, false, true, true, true, false, 1},
      {false, true, true, true, false, true, true, true, 1},  // the widget only
      {false, true, true, false, false, true, true, false, 0},
      {false, false, false, false, false, false, false, false, 0},
      {true, false, true, true, true, false, true, true, 2},
  };
  for (const Case& c : cases) {
    viewer.SetOptionsSelection({c.Annotations, c.Images, c.Text});
    viewer.SetOptionsForm({c.AllowEdit, true});
    // Content built under the previous row's options could otherwise be handed back, so the cache
    // is emptied before each row is checked.
    state.ClearPageContentCache();
    const PDFRecognitionObjects set = state.RecognitionObjects();
    EXPECT_EQ(set.Contains(PDFRecognitionObject::rmAnnotations), c.HasAnnotations);
    EXPECT_EQ(set.Contains(PDFRecognitionObject::rmImages), c.HasImages);
    EXPECT_EQ(set.Contains(PDFRecognitionObject::rmText), c.HasText);
    EXPECT_EQ(set.Contains(PDFRecognitionObject::rmExcludeField), c.ExcludesFields);
    PDFViewerPageContent* content = state.PageContent(0);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->AnnotationList().size(), c.AnnotationCount) << c.Annotations << c.AllowEdit;
    EXPECT_EQ(content->TextLineList().Count() > 0, c.HasText);
  }
  // The document has one page, so index 1 gives null; the count of 1 below shows that the miss
  // left no cache entry.
  EXPECT_EQ(state.PageContent(1), nullptr);
  // A change empties the cache.
  EXPECT_EQ(state.PageContentCacheCount(), 1);
  state.Update(kPDFChangeData);
  EXPECT_EQ(state.PageContentCacheCount(), 0);
  const int32_t resets = viewer.TextSearch().ResetCount();
  state.Update(kPDFChangeInteractiveLayer);
  EXPECT_EQ(viewer.TextSearch().ResetCount(), resets + 1);
}

// A page whose lock a renderer holds still gets its content: building it waits.
TEST(ViewerDocumentState, APageBusyRenderingStillGivesItsText) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({300, 300});
  LoadControl(viewer, AnnotatedPagePdf());
  PDFPage& page = *viewer.GetDocument().Pages().GetPage(0);
  std::atomic<bool> holding{false}, release{false};
  std::thread renderer([&] {
    // A local struct cannot use the enclosing function's variables, so the flags come in as
    // pointers. BeginExport waits inside the page's Export call, which keeps the page busy for as
    // long as the release flag is false.
    struct HoldingInterpreter : PDFCustomCommandInterpreter {
      std::atomic<bool>* Holding;
      std::atomic<bool>* Release;
      void BeginExport() override {
        // Raised before the wait: the test thread starts the releaser after it has seen this flag,
        // so raising it later would leave both threads waiting for ever.
        Holding->store(true);
        while (!Release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PDFCustomCommandInterpreter::BeginExport();
      }
    } interpreter;
    interpreter.Holding = &holding;
    interpreter.Release = &release;
    PDFExportParameters parameters;
    page.Export(interpreter, parameters);
  });
  while (!holding.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // PageContent below is expected to block this thread, so another one has to end the wait, here
  // after 50 milliseconds.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.store(true);
  });
  PDFViewerPageContent* content = viewer.ViewerDocumentState()->PageContent(0);
  // Both threads are joined before the ASSERT, which leaves the function on failure: destroying a
  // thread that is still joinable ends the process.
  renderer.join();
  releaser.join();
  ASSERT_NE(content, nullptr);
  EXPECT_GT(content->TextLineList().Count(), 0u);
}

}  // namespace
}  // namespace qv::pdf::test
