// The editor's views over a document server's model, without a screen: hit tests and caret
// bounds on a small document and after an edit; the zoom keeping a point in place; the
// scroll range growing while the worker lays a long document out; the end-of-document
// command waiting for the layout and showing the last page; a frame near the end of 1,000
// pages showing only its own pages.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;

// A control that only hosts the view: the commands find the model and the view through it.
class ViewHostControl : public IRichTextControl, public InnerRichTextControl {
 public:
  ViewHostControl(wp::DocumentModel& model, RichTextViewBase& view) : model_(model), view_(view) {
    PopulateCommandTable(table_);
    view.SetControl(this);
  }
  RichTextView* ActiveView() const override { return &view_; }
  wp::InnerRichTextControl* InnerControl() const override {
    return const_cast<ViewHostControl*>(this);
  }
  wp::DocumentModel* DocumentModel() const override { return &model_; }
  RichTextViewType ActiveViewType() const override { return view_.Type(); }
  void SetActiveViewType(RichTextViewType) override {}
  RichTextControlOptionsBase* Options() const override { return nullptr; }
  bool IsEditable() const override { return true; }
  bool Modified() const override { return false; }
  void SetModified(bool) override {}
  bool Overtype() const override { return false; }
  void SetOvertype(bool) override {}
  bool CanUndo() const override { return model_.History()->CanUndo(); }
  bool CanRedo() const override { return model_.History()->CanRedo(); }
  std::unique_ptr<RichTextCommand> CreateCommand(RichTextCommandId id) override {
    return table_.CreateCommand(id, this);
  }

 private:
  wp::DocumentModel& model_;
  RichTextViewBase& view_;
  CommandTable table_;
};

class RichTextViewsFixture : public ::testing::Test {
 protected:
  RichTextViewsFixture()
      : server(InternalRichTextDocumentServer::Create()),
        model(*server->GetDocumentModel()),
        story(static_cast<PieceTable*>(model.MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  }
  // Pages of 3 by 2 inches with half-inch margins; the paragraphs' texts.
  void Write(int32_t paragraphs, const core::String& text) {
    Section& section = *static_cast<Section*>(model.Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
    core::String all;
    for (int32_t p = 0; p < paragraphs; ++p) all += (p ? u"\r" : u"") + text;
    story->InsertPlainText(0, all);
  }
  void MakeView(RichTextViewType type = RichTextViewType::PrintLayout) {
    control.reset();
    view.reset();
    if (type == RichTextViewType::PrintLayout)
      view = std::make_unique<PrintLayoutView>(model);
    else if (type == RichTextViewType::Draft)
      view = std::make_unique<DraftView>(model);
    else
      view = std::make_unique<SimpleView>(model);
    control = std::make_unique<ViewHostControl>(model, *view);
    view->SetBounds(800, 600);
    view->Start();
  }
  // The model is read as the worker lays it out: under the hold.
  void Select(int32_t position) {
    RichTextViewLayoutHold hold(*view);
    model.GetSelection()->SetInterval(position, position);
    view->CaretPosition()->Invalidate();
  }
  // The log position of the character at the view's point; -1 for none.
  int32_t HitLogPosition(core::Point point) {
    RichTextHitTestRequest request;
    request.PieceTable = story;
    request.PhysicalPoint = point;
    request.DetailsLevel = L::Character;
    const auto hit = view->HitTest(request);
    if (!hit || !hit->IsValid(L::Character)) return -1;
    return hit->Character->GetFirstPosition(story).LogPosition;
  }
  int32_t PrintedPageCount() {
    // A printer reads the whole model, so it holds the view's worker as printing does.
    const DocumentLayoutHold hold(model);
    BrickDocumentPrinter printer(model);
    printer.Format();
    return printer.GetDocumentLayout()->Pages.Count();
  }

  std::shared_ptr<InternalRichTextDocumentServer> server;
  wp::DocumentModel& model;
  PieceTable* story;
  std::unique_ptr<RichTextViewBase> view;
  std::unique_ptr<ViewHostControl> control;
};

TEST_F(RichTextViewsFixture, HitTestsFindTheCharacterUnderTheCaretBoundsBeforeAndAfterAnEdit) {
  Write(2, u"Hello world");
  MakeView();
  const auto pages = view->FormatVisiblePages();
  ASSERT_EQ(pages.size(), 1u);
  // The page is centred in the view's width, at the view's scale (300 layout units an inch).
  EXPECT_NEAR(view->ScaleFactor(), 96.0 / 300.0, 1e-6);
  EXPECT_EQ(pages[0]->Bounds.Width(), 288);  // 3 inches
  EXPECT_EQ(pages[0]->Bounds.Left, (800 - pages[0]->Bounds.Width()) / 2);
  core::Rect previous;
  for (int32_t position : {0, 1, 6, 10, 12, 18}) {
    SCOPED_TRACE(position);
    Select(position);
    const core::Rect caret = view->GetCaretBounds();
    ASSERT_GT(caret.Height(), 0);
    // The character right of the caret is the one at its position.
    EXPECT_EQ(HitLogPosition({caret.Left + 1, (caret.Top + caret.Bottom) / 2}), position);
    if (position == 12) EXPECT_GT(caret.Top, previous.Top);  // the second paragraph
    previous = caret;
  }
  // Text typed before the caret moves it right; the view's layout follows the edit.
  Select(6);
  const core::Rect before = view->GetCaretBounds();
  EXPECT_EQ(view->TakeFirstChangedPageIndex(), 0);  // the first layout
  EXPECT_EQ(view->TakeFirstChangedPageIndex(), -1);
  {
    // The worker may still be finishing the pages: the model is changed with it held.
    RichTextViewLayoutHold hold(*view);
    story->InsertText(0, u"abc");
  }
  Select(9);
  const core::Rect after = view->GetCaretBounds();
  EXPECT_EQ(view->TakeFirstChangedPageIndex(), 0);  // laid out again from the edit
  EXPECT_EQ(after.Top, before.Top);
  EXPECT_GT(after.Left, before.Left);
  EXPECT_EQ(HitLogPosition({after.Left + 1, (after.Top + after.Bottom) / 2}), 9);
  // Asked inside a batch that removes text, the caret is kept in view once the batch's
  // layout reset is done, not over the rows of the removed text.
  model.BeginUpdate();
  story->DeleteContent(0, 9, false);
  Select(3);
  view->EnsureCaretVisible(false);
  model.EndUpdate();
  const core::Rect kept = view->GetCaretBounds();
  EXPECT_EQ(HitLogPosition({kept.Left + 1, (kept.Top + kept.Bottom) / 2}), 3);
  // Outside every page nothing is hit strictly.
  RichTextHitTestRequest strict;
  strict.PieceTable = story;
  strict.PhysicalPoint = {2, 2};
  strict.DetailsLevel = L::Character;
  strict.Accuracy = 1;
  EXPECT_EQ(view->HitTest(strict), nullptr);
}

TEST_F(RichTextViewsFixture, TheZoomKeepsThePointUnderTheMouseOnTheSameCharacter) {
  // Pages wider and taller than the view at every zoom tried, so it can scroll both ways.
  Write(30, u"The quick brown fox");
  MakeView();
  view->SetBounds(200, 300);
  view->FormatVisiblePages();
  Select(24);
  const core::Rect caret = view->GetCaretBounds();
  const core::Point point{caret.Left + 1, (caret.Top + caret.Bottom) / 2};
  for (float zoom : {2.0f, 5.0f, 1.5f, 1.0f}) {
    SCOPED_TRACE(zoom);
    view->SetZoomFactor(zoom, point);
    view->FormatVisiblePages();
    EXPECT_EQ(view->ZoomFactor(), zoom);
    EXPECT_EQ(HitLogPosition(point), 24);
  }
  view->SetZoomFactor(40.0f);
  EXPECT_EQ(view->ZoomFactor(), 5.0f);
  view->SetZoomFactor(0.01f);
  EXPECT_EQ(view->ZoomFactor(), 0.1f);
}

TEST_F(RichTextViewsFixture, TheScrollRangeGrowsWhileTheWorkerLaysTheDocumentOut) {
  Write(1200, u"Some words to fill a row");
  MakeView();
  {
    // The first page is there at once, long before the layout ends.
    RichTextViewLayoutHold hold(*view);
    const auto pages = view->FormatVisiblePages();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0]->Page()->PageIndex, 0);
    EXPECT_TRUE(pages[0]->Page()->SecondaryFormattingComplete);
    EXPECT_FALSE(view->LayoutComplete());
  }
  int64_t last = 0;
  int32_t growths = 0;
  while (!view->LayoutComplete()) {
    view->UpdateVerticalScrollBar();
    const int64_t maximum = view->VerticalScroll().Maximum();
    EXPECT_GE(maximum, last);
    if (maximum > last) ++growths;
    last = maximum;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GT(growths, 1);
  view->UpdateVerticalScrollBar();
  const int32_t pages = view->PageCount();
  EXPECT_EQ(pages, PrintedPageCount());
  EXPECT_EQ(view->DocumentSize().Height, view->GetPageDocumentBounds(pages - 1).Bottom + 20);
  EXPECT_EQ(view->VerticalScroll().Maximum(), view->DocumentSize().Height - 600);
}

TEST_F(RichTextViewsFixture, EndOfDocumentWaitsForTheLayoutThenShowsTheLastPage) {
  Write(1200, u"Some words to fill a row");
  MakeView();
  RichTextViewLayoutHold hold(*view);
  view->FormatVisiblePages();
  ASSERT_FALSE(view->LayoutComplete());
  EndOfDocumentCommand(control.get()).Execute();
  EXPECT_TRUE(view->LayoutComplete());
  const PageCollection& pages = view->DocumentLayout().Pages;
  const Page* last = pages.Last();
  CaretPosition& caret = *view->CaretPosition();
  ASSERT_TRUE(caret.Update(L::Row));
  EXPECT_EQ(caret.LayoutPosition().Page, last);
  // The last page is shown, its caret inside the view.
  ASSERT_NE(view->LookupPageViewInfoByPage(last), nullptr);
  const core::Rect bounds = view->GetCaretBounds();
  EXPECT_GE(bounds.Top, 0);
  EXPECT_LE(bounds.Bottom, 600);
  // An edit at the start lays everything out again: the pages shown are dropped, and the
  // view shows the new ones where it was.
  const int32_t end = story->DocumentEndLogPosition();
  story->DeleteContent(0, 25 * 100, false);
  Select(end - 2500);
  const auto shown = view->FormatVisiblePages();
  ASSERT_FALSE(shown.empty());
  for (const PageViewInfo* info : shown)
    EXPECT_EQ(pages.Items(info->Page()->PageIndex), info->Page());
  EndOfDocumentCommand(control.get()).Execute();
  EXPECT_TRUE(view->LayoutComplete());
  EXPECT_EQ(pages.Count(), PrintedPageCount());
  const core::Rect moved = view->GetCaretBounds();
  EXPECT_GE(moved.Top, 0);
  EXPECT_LE(moved.Bottom, 600);
}

TEST_F(RichTextViewsFixture, AFrameNearTheEndOfAThousandPagesShowsOnlyItsOwnPages) {
  // One short paragraph a page: each is as tall as the page's text area.
  Section& section = *static_cast<Section*>(model.Sections()->Items(0));
  Write(1000, u"x");
  section.Page().SetHeight(1440 + 20);
  MakeView();
  RichTextViewLayoutHold hold(*view);
  // One page a row, each under 600 pixels tall.
  view->SetBounds(400, 600);
  view->FormatVisiblePages();
  const int32_t rowHeight = view->GetPageDocumentBounds(0).Height() + 20;
  ASSERT_LT(rowHeight, 600);
  // A jump to row 300 lays out the pages up to it only.
  view->EnsureLayoutReaches(300LL * rowHeight);
  EXPECT_FALSE(view->LayoutComplete());
  EXPECT_GE(view->PageCount(), 301);
  EXPECT_LT(view->PageCount(), 320);
  view->EnsureFormattingCompleteForPreferredPage(999);
  ASSERT_TRUE(view->LayoutComplete());
  ASSERT_EQ(view->PageCount(), 1000);
  const core::Rect page990 = view->GetPageDocumentBounds(990);
  ASSERT_LT(page990.Height(), 600);
  view->VerticalScroll().SetValue(page990.Top + 10);
  view->OnVerticalScroll();
  const auto shown = view->FormatVisiblePages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front()->Page()->PageIndex, 990);
  EXPECT_EQ(shown.front()->Bounds.Top, -10);
  EXPECT_EQ(view->PageViewInfoGenerator()->PageRows().size(), shown.size());
  // Every page shown meets the view, consecutive; the pages around them do not.
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i]->Page()->PageIndex, 990 + static_cast<int32_t>(i));
    EXPECT_LT(shown[i]->Bounds.Top, 600);
    EXPECT_GT(shown[i]->Bounds.Bottom, 0);
  }
  const int32_t after = shown.back()->Page()->PageIndex + 1;
  ASSERT_LT(after, 1000);
  EXPECT_GE(view->GetPageDocumentBounds(after).Top - view->VerticalScroll().Value(), 600);
  // Typing on page 995 lays out again from there only: the tiles before it stay.
  view->TakeFirstChangedPageIndex();
  story->InsertText(995 * 2, u"y");
  view->FormatVisiblePages();
  const int32_t changed = view->TakeFirstChangedPageIndex();
  EXPECT_GE(changed, 990);
  EXPECT_LE(changed, 995);
}

TEST_F(RichTextViewsFixture, DraftAndSimpleViewsShowTheTextInBandsWithoutPageGeometry) {
  // A header the print layout would show; text areas of 2 by 1 inches (600 by 300 units).
  Write(40, u"Some words to fill a row");
  struct Case {
    RichTextViewType Type;
    int32_t ViewWidth;
    int32_t TextWidth;  // layout units
  } cases[] = {
      {RichTextViewType::Draft, 400, 600},
      {RichTextViewType::Simple, 400, 400 * 300 / 96 - 60},
      {RichTextViewType::Simple, 200, 200 * 300 / 96 - 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type) * 1000 + c.ViewWidth);
    MakeView(c.Type);
    view->SetBounds(c.ViewWidth, 600);
    RichTextViewLayoutHold hold(*view);
    view->EnsureFormattingComplete();
    const PageCollection& pages = view->DocumentLayout().Pages;
    ASSERT_GT(pages.Count(), 1);
    for (const Page* page : pages) {
      EXPECT_EQ(page->Header(), nullptr);
      EXPECT_EQ(page->Bounds.Width(), c.TextWidth + 60);
      // The text height and padding, and at most a part of a row past it.
      EXPECT_LE(page->Bounds.Height(), 300 + 60 + 20);
      EXPECT_EQ(page->ClientBounds.Left, 30);
    }
    // The last band ends with its text.
    const Page& last = *pages.Last();
    const Column& column = *last.Areas().Last()->Columns().Last();
    EXPECT_EQ(last.Bounds.Bottom, column.Rows().Last()->Bounds.Bottom + 30);
    // One band a row of the generator, one after the other.
    EXPECT_EQ(view->PageViewInfoGenerator()->RowCount(), pages.Count());
    EXPECT_EQ(view->VerticalScroll().Maximum() + 600, view->DocumentSize().Height);
    view->FormatVisiblePages();
    for (int32_t position : {0, 30, 77}) {
      Select(position);
      const core::Rect caret = view->GetCaretBounds();
      ASSERT_GT(caret.Height(), 0);
      EXPECT_EQ(HitLogPosition({caret.Left + 1, (caret.Top + caret.Bottom) / 2}), position);
    }
  }
  // A narrower simple view wraps into more rows.
  story->InsertText(0, u"A paragraph long enough to wrap at four inches and more so at two. ");
  MakeView(RichTextViewType::Simple);
  view->SetBounds(400, 600);
  view->EnsureFormattingComplete();
  const int64_t wide = view->DocumentSize().Height;
  view->SetBounds(200, 600);
  view->EnsureFormattingComplete();
  EXPECT_GT(view->DocumentSize().Height, wide);
}

TEST_F(RichTextViewsFixture, AZoomWhileTheWorkerLaysTheSimpleViewOutEndsInTheLayoutOfItsWidth) {
  // Zoom In and Out set the view's factor directly; the simple view wraps at its new width.
  Write(300, u"A paragraph long enough to wrap in a simple view of this width");
  MakeView(RichTextViewType::Simple);
  view->SetBounds(400, 600);
  for (int step = 0; step < 8; ++step) {
    view->SetZoomFactor(step % 2 ? 1.5f : 0.75f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  view->EnsureFormattingComplete();
  const int64_t zoomed = view->DocumentSize().Height;
  // A view made at that zoom from the start.
  MakeView(RichTextViewType::Simple);
  view->SetBounds(400, 600);
  view->SetZoomFactor(1.5f);
  view->EnsureFormattingComplete();
  EXPECT_EQ(view->DocumentSize().Height, zoomed);
}

TEST_F(RichTextViewsFixture, TheSimpleViewKeepsATableWholeWhereTheDraftViewBreaksIt) {
  // 12 rows of about a fifth of an inch: more than twice the 1-inch text area.
  Write(3, u"Text");
  Table* table = story->InsertTable(0, 12, 2);
  ASSERT_NE(table, nullptr);
  struct Case {
    RichTextViewType Type;
    bool Whole;
  } cases[] = {{RichTextViewType::Draft, false}, {RichTextViewType::Simple, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    MakeView(c.Type);
    view->EnsureFormattingComplete();
    RichTextViewLayoutHold hold(*view);
    const Page& first = *view->DocumentLayout().Pages.First();
    if (c.Whole) {
      EXPECT_GT(first.Bounds.Height(), 2 * 300);
    } else {
      EXPECT_LE(first.Bounds.Height(), 300 + 60 + 20);
      EXPECT_GT(view->DocumentLayout().Pages.Count(), 1);
    }
  }
}

TEST_F(RichTextViewsFixture, LineNumbersRestartingOnEachPageRunOnAcrossTheSimpleViewsBands) {
  Write(40, u"Some words to fill a row");
  Section& section = *static_cast<Section*>(model.Sections()->Items(0));
  section.LineNumbering().SetStep(1);
  section.LineNumbering().SetDistance(100);
  section.LineNumbering().SetNumberingRestartType(RichTextLineNumberingRestart::NewPage);
  struct Case {
    RichTextViewType Type;
    bool RunsOn;
  } cases[] = {{RichTextViewType::Draft, false}, {RichTextViewType::Simple, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    MakeView(c.Type);
    view->EnsureFormattingComplete();
    RichTextViewLayoutHold hold(*view);
    const PageCollection& pages = view->DocumentLayout().Pages;
    ASSERT_GT(pages.Count(), 1);
    const LineNumberBoxCollection& numbers = pages.Items(1)->Areas().First()->LineNumbers();
    ASSERT_GT(numbers.Count(), 0);
    const core::String first = numbers.First()->GetText(story);
    if (c.RunsOn)
      EXPECT_NE(first, u"1");
    else
      EXPECT_EQ(first, u"1");
  }
}

}  // namespace
}  // namespace qv::wp
