// The PDF viewer control's logic.
#include "pdf/viewer/viewer_control.h"

#include <algorithm>
#include <cmath>

#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/viewer/layout_calculators.h"
#include "pdf/viewer/render_cache.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/text_search.h"
#include "pdf/viewer/view_state_history.h"
#include "pdf/viewer/viewer_document_state.h"

namespace qv::pdf {

using ChangeType = PDFViewerViewStateChangeType;

namespace {

// True for the two quarter turns, where a page's width and height change places on screen.
bool ViewTurned(PDFRotationAngle angle) {
  return angle == PDFRotationAngle::Plus90 || angle == PDFRotationAngle::Minus90;
}

int32_t ViewDegrees(PDFRotationAngle angle) {
  switch (angle) {
    case PDFRotationAngle::Plus90:
      return 90;
    case PDFRotationAngle::Minus90:
      return -90;
    case PDFRotationAngle::Angle180:
      return 180;
    default:
      return 0;
  }
}

// Brings the degrees to 0..270 before choosing an angle, so sums that leave the range still match:
// 0 - 90 = -90 becomes 270 and gives Minus90, and 180 + 180 = 360 becomes 0. Anything that is not
// a multiple of 90 gives Angle0.
PDFRotationAngle ViewAngle(int32_t degrees) {
  while (degrees < 0) degrees += 360;
  while (degrees > 270) degrees -= 360;
  switch (degrees) {
    case 90:
      return PDFRotationAngle::Plus90;
    case 180:
      return PDFRotationAngle::Angle180;
    case 270:
      return PDFRotationAngle::Minus90;
    default:
      return PDFRotationAngle::Angle0;
  }
}

// Hooks are optional, and an empty std::function throws when called, so the test has to come
// first.
void RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

core::String PDFTextWithPlatformLineEnds(core::StringView text) {
  // The recognized text ends its lines with CR LF; this platform's programs expect LF.
  core::String result;
  // The result is never longer than the input, because each character read adds at most one.
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR directly before an LF is dropped and the LF is copied on the next pass; a lone CR, also
    // one at the very end, turns into LF. So "a\r\nb\rc" becomes "a\nb\nc".
    if (text[i] != u'\r') {
      result += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != u'\n') {
      result += u'\n';
    }
  }
  return result;
}

// ---- Page ----------------------------------------------------------------------------

void PDFViewerPage::RecalculateSize() {
  // The owner is cast without a check, so a PDFViewerPage may be created only for a
  // PDFCustomViewer, as CreatePage does.
  auto& viewer = static_cast<PDFCustomViewer&>(Owner());
  PDFPage* page = DocumentPage();
  if (!page || !viewer.DocumentState()) return;
  core::PointF size = page->Size();
  // The swap comes before the scaling because the factors belong to the screen's axes: a page of
  // 612 by 792 turned by 90 degrees is 792 wide when X is multiplied by factor.X.
  if (ViewTurned(viewer.RotationAngle())) std::swap(size.X, size.Y);
  const core::PointF factor = viewer.DocumentState()->DocumentToViewerFactor();
  // A user unit below 1 counts as 1, so it can't shrink the page to nothing.
  const double unit = std::max(1, page->UserUnit());
  // Gives a side of 1 to 16777216 pixels. With a unit of 1, 0.4 rounds to 0 and becomes 1. The
  // upper bound is applied while the value is still a double, since converting one too large for
  // int32_t is undefined.
  const auto side = [&](double v) {
    const double pixels = std::round(std::fabs(v) * unit);
    if (!(pixels >= 1)) return 1;  // also not a number
    return static_cast<int32_t>(std::min(pixels, double(1 << 24)));
  };
  SizeOptions().Size = {side(size.X * factor.X), side(size.Y * factor.Y)};
  SizeOptions().Assigned = !SizeOptions().Assigned;
}

void PDFViewerPage::Draw(platform::graphics::Canvas& canvas) {
  auto& viewer = static_cast<PDFCustomViewer&>(Owner());
  // The page paints nothing itself; the renderer finds what to draw by page index. Without a
  // renderer the call does nothing.
  if (viewer.Renderer()) viewer.Renderer()->Draw(canvas, Index(), Bounds());
}

// ---- Control -------------------------------------------------------------------------

PDFCustomViewer::PDFCustomViewer(ViewerTimerFactory timers)
    : PDFDocumentCustomViewer(std::move(timers)) {
  // The document has to exist before the rest of the constructor: the base class keeps only a raw
  // pointer to it, and the callbacks below reach it through this viewer.
  document_ = std::make_unique<PDFViewerDocument>(this);
  SetDocumentPointer(document_.get());
  document_->SetPasswordAttemptsLimit(passwordAttemptsLimit_);
  document_->OnGetPassword = [this](const void*, core::String& password) {
    return RequestPassword(password);
  };
  // These two notices drive the viewer: AfterLoad builds the pages once a document is in, and
  // UnloadStep clears the view when the document is unloaded by another route than LoadDocument.
  document_->OnLoaded = [this](PDFDocument&) { AfterLoad(); };
  document_->OnUnloaded = [this](PDFDocument&) { UnloadStep(); };
  document_->SetOnSearchProgress([this](PDFDocument* sender, int32_t page, int32_t percent) {
    if (onSearchProgress_) onSearchProgress_(*sender, page, percent);
  });
  document_->AddListener(this);
  textSearch_ = std::make_unique<PDFViewerTextSearch>(*this);
  selectionController_ =
      std::make_unique<PDFViewerSelectionController>([this]() -> const PDFPageList* {
        // The page list is looked up at each call and is null while no document is loaded or one
        // is being cleared, so the controller never keeps a list that has gone.
        return IsDocumentLoaded() ? &GetDocument().Pages() : nullptr;
      });
  history_ = std::make_unique<PDFViewerViewStateHistoryController>(*this);
  selectionController_->TextAllowed = [this] { return optionsSelection_.Text; };
  selectionController_->SetViewer(this);
  selectionController_->OnMakeRectVisible = [this](int32_t pageIndex, const core::RectF& rect) {
    MakeRectVisible(pageIndex, rect);
  };
  // The selection object refers to the controller, which therefore has to be created first.
  selection_ = std::make_unique<PDFViewerSelection>(*selectionController_);
  // Permission is asked at the time of extraction through CanCopy, so it follows whichever
  // document is loaded then.
  selectionController_->ContentExtractionAllowed = [this] { return CanCopy(); };
  selectionController_->ViewRotation = [this] { return RotationAngle(); };
  selectionController_->SetClipboardText = [this](const core::String& text) {
    // Text is converted to LF line ends on its way out, so the hook gets it ready for the
    // clipboard.
    if (Hooks.SetClipboardText) Hooks.SetClipboardText(PDFTextWithPlatformLineEnds(text));
  };
  selectionController_->SetClipboardBitmap = [this](const platform::imaging::Bitmap& picture) {
    if (Hooks.SetClipboardBitmap) Hooks.SetClipboardBitmap(picture);
  };
  selectionController_->OnSelectionChanged = [this] {
    if (OnSelectionChanged) OnSelectionChanged(*this);
  };
  highlights_ = std::make_unique<PDFViewerHighlights>([this]() -> const PDFPageList* {
    return IsDocumentLoaded() ? &GetDocument().Pages() : nullptr;
  });
  // Clear also empties the highlights while the viewer is being destroyed, and no repaint may be
  // requested then.
  highlights_->OnChanged = [this] {
    if (!IsDestroying()) Invalidate();
  };
  // This comes after the document and the controllers are in place, since the virtual methods it
  // may reach use them.
  InitializeViewer();
  SetRenderContentDelay(100);
  history_->Reset();
}

PDFCustomViewer::~PDFCustomViewer() {
  // The order matters: the viewer stops listening first, so clearing the document sends it no more
  // change notices, and it is marked as being destroyed before Clear, which keeps UnloadStep from
  // running a second clear. The renderer and the timer go last.
  document_->RemoveListener(this);
  SetDestroying();
  try {
    Clear();
  } catch (...) {
    // Nothing of a failed clear may escape a destructor.
  }
  DestroySubObjects();
}

PDFDocument& PDFCustomViewer::GetDocument() const {
  return *document_;
}

PDFViewerDocumentState* PDFCustomViewer::ViewerDocumentState() const {
  // The cast is unchecked and relies on the state being a PDFViewerDocumentState; a null state
  // stays null.
  return static_cast<PDFViewerDocumentState*>(DocumentState());
}

// Counts as not loaded during a clear even while the document still has pages, so the code that
// asks here stops using them before they go.
bool PDFCustomViewer::IsDocumentLoaded() const {
  return !isDocumentClearing_ && document_ && !document_->IsEmpty();
}

// The application's handler takes precedence over the dialog hook. With neither, the password is
// left empty and the answer is false. The counter starts again at 0 for each LoadDocument.
bool PDFCustomViewer::RequestPassword(core::String& password) {
  ++passwordRequestCount_;
  if (OnGetPassword) return OnGetPassword(*this, password);
  password.clear();
  return Hooks.ShowPasswordDialog ? Hooks.ShowPasswordDialog(password) : false;
}

// Clears the old document, runs the given load inside an update, and restores cursor, painting and
// flags on success and failure alike. While isDocumentLoading_ is set, UnloadStep ignores unload
// notices, because the clearing is done here. AfterLoad runs from inside load() through the
// document's OnLoaded.
void PDFCustomViewer::LoadDocument(const std::function<void()>& load) {
  isDocumentLoading_ = true;
  SetLoading(true);
  BeginUpdate();
  try {
    Clear();
  } catch (...) {
    // The old document could not be cleared, so nothing is loaded: the update and both loading
    // flags are undone before the error goes on.
    CancelUpdate();
    isDocumentLoading_ = false;
    SetLoading(false);
    throw;
  }
  CancelUpdate();
  RunHook(Hooks.BeginLockedStatePainting);
  document_->SetPasswordAttemptsLimit(passwordAttemptsLimit_);
  passwordRequestCount_ = 0;
  BeginUpdate();
  if (Hooks.SetBusyCursor) Hooks.SetBusyCursor(true);
  // Undoes the steps above, and is run by both ways out below. The render queue is refreshed last,
  // once the update is closed and the loading flags are down.
  const auto finish = [this] {
    if (Hooks.SetBusyCursor) Hooks.SetBusyCursor(false);
    EndUpdate();
    RunHook(Hooks.EndLockedStatePainting);
    isDocumentLoading_ = false;
    SetLoading(false);
    UpdateRenderQueue(true);
  };
  try {
    load();
  } catch (...) {
    try {
      // A load that fails halfway may leave part of a document behind; clearing it leaves the
      // viewer empty.
      Clear();
    } catch (...) {
      // The load's own error is the one to pass on.
    }
    finish();
    throw;
  }
  finish();
}

void PDFCustomViewer::LoadFromFile(const core::String& fileName) {
  LoadDocument([&] { document_->LoadFromFile(fileName); });
}

void PDFCustomViewer::LoadFromStream(core::Stream& stream) {
  LoadDocument([&] { document_->LoadFromStream(stream); });
}

void PDFCustomViewer::AfterLoad() {
  BeginUpdate();
  try {
    // Page numbers of an unfinished scroll animation belong to the former document, so they are
    // dropped before moving to page 0.
    startSelectedPageIndex_ = targetSelectedPageIndex_ = -1;
    // SetRotationAngle returns at once when the angle is already Angle0 and then builds no pages,
    // so RecreatePages is called in either case.
    SetRotationAngle(PDFRotationAngle::Angle0);
    RecreatePages();
    MoveToPage(0, false);
    SetSelPageIndex(PageCount() > 0 ? 0 : -1);
    // The history starts only after the first page is selected, so the moves made here don't
    // remain as views to go back to.
    history_->Reset();
    if (optionsFindPanel_.DisplayMode == PDFViewerFindPanelDisplayMode::fpdmAlways) ShowFindPanel();
    RunHook(Hooks.RefreshNavigationPane);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // The event is raised after EndUpdate, so a handler finds the update opened here closed.
  if (OnDocumentLoaded) OnDocumentLoaded(*document_);
}

void PDFCustomViewer::UnloadStep() {
  // Inside an update, a load or the destructor the notice is ignored, since the code running there
  // deals with the view itself. Otherwise this leads to Clear, which takes its short branch when
  // the notice comes from its own clearing of the document.
  if (UpdateCount() == 0 && !isDocumentLoading_ && !IsDestroying()) Clear();
}

// Rebuilds the preview pages after a change of document, rotation or layout. The history is
// suspended throughout, so the scrolling this causes isn't recorded as steps of the user.
void PDFCustomViewer::RecreatePages() {
  history_->BeginSuspend();
  BeginUpdate();
  try {
    if (Renderer()) Renderer()->Clear();
    // The factors are computed before the pages are made, because RecalculateSize scales each page
    // by them.
    if (DocumentState()) DocumentState()->CalculateScreenFactors();
    ExecuteWithResyncLock([this] { LoadDocumentPages(); });
  } catch (...) {
    EndUpdate();
    history_->EndSuspend();
    throw;
  }
  EndUpdate();
  // The current page is shown again only after EndUpdate, when the new pages are laid out. The
  // stored index is checked against the new count, as the document may now have fewer pages.
  if (const PDFViewerViewState* state = history_->CurrentViewState())
    if (state->CurrentPageIndex >= 0 && state->CurrentPageIndex < PageCount())
      MakePageVisible(state->CurrentPageIndex, false);
  history_->EndSuspend();
}

void PDFCustomViewer::LoadDocumentPages() {
  RunHook(Hooks.RefreshNavigationPane);
  // The count goes through 0 first, so pages bound to former document pages aren't kept. While the
  // document is being cleared it stays at 0.
  SetPageCount(0);
  if (isDocumentClearing_) return;
  SetPageCount(document_->PageCount());
}

std::unique_ptr<PreviewPage> PDFCustomViewer::CreatePage(int32_t index) {
  auto page = std::make_unique<PDFViewerPage>(*this, index);
  // A preview page beyond the document's list stays unbound; RecalculateSize and MakeRectVisible
  // then do nothing for it.
  if (index < document_->Pages().Count()) page->SetDocumentPage(document_->Pages().GetPage(index));
  return page;
}

std::unique_ptr<PreviewLayoutCalculator> PDFCustomViewer::CreateLayoutCalculator() {
  if (pageLayout_ == PDFViewerPageLayout::plSinglePageContinuous)
    return std::make_unique<PDFViewerColumnContinuousCalculator>(*this, 1);
  return std::make_unique<PDFViewerAutomaticLayoutCalculator>(*this);
}

void PDFCustomViewer::Clear() {
  // While a text search holds its lock nothing is cleared, and the call returns without an error.
  if (textSearch_->IsLocked()) return;
  startSelectedPageIndex_ = targetSelectedPageIndex_ = -1;
  // The flag tells the outer call from the nested one: document_->Clear() below can come back here
  // through UnloadStep, and the nested call only updates the view and raises the event.
  if (isDocumentClearing_) {
    // The document's unloaded notice, reached from the clearing below.
    RecreatePages();
    if (optionsFindPanel_.DisplayMode != PDFViewerFindPanelDisplayMode::fpdmNever) HideFindPanel();
    RunHook(Hooks.RefreshNavigationPane);
    if (OnDocumentUnloaded && !IsDestroying()) OnDocumentUnloaded(*this);
    return;
  }
  isDocumentClearing_ = true;
  try {
    // What refers to the document's pages is released before the document itself: selection,
    // history, highlights and search first, then the preview pages, which hold raw page pointers.
    PDFDocumentCustomViewer::Clear();
    selectionController_->Clear();
    history_->Reset();
    if (DocumentState()) DocumentState()->SetHandTool(false);
    highlights_->Clear();
    textSearch_->Reset();
    SetPageCount(0);
    RunHook(Hooks.RefreshNavigationPane);
    // A document that holds nothing is not cleared again: making its empty repository
    // anew costs more than the rest of opening a large file's first page.
    if (!document_->IsEmpty() || !document_->FileName().empty()) document_->Clear();
  } catch (...) {
    // Were the flag left set after an error, IsDocumentLoaded would stay false for good and each
    // later Clear would take the nested branch.
    isDocumentClearing_ = false;
    throw;
  }
  isDocumentClearing_ = false;
  // These run with the flag down again, so the layout is that of an ordinary viewer without pages.
  CalculateLayout();
  Invalidate();
}

void PDFCustomViewer::DoDocumentClearing() {
  // Runs when the document is about to be cleared, also when that wasn't started by this viewer's
  // Clear, so that neither the selection nor the cached page contents outlive the pages.
  selectionController_->Clear();
  if (PDFViewerDocumentState* state = ViewerDocumentState()) state->ClearPageContentCache();
}

// ---- Pages and navigation -----------------------------------------------------------

int32_t PDFCustomViewer::CurrentPageIndex() const {
  // With no page selected (-1) this answers 0, also for an empty document, so callers have to
  // check PageCount() before using it as an index.
  return SelPageIndex() < 0 ? 0 : SelPageIndex();
}

// During a smooth scroll the selection still lags behind, so steps are counted from the target:
// with page 2 selected and the scroll on its way to 4, the next page is 5.
int32_t PDFCustomViewer::NavigationPageIndex() const {
  if (SmoothScrolling() && VerticalScrollAnimation() && targetSelectedPageIndex_ >= 0)
    return targetSelectedPageIndex_;
  return CurrentPageIndex();
}

void PDFCustomViewer::SetCurrentPageIndex(int32_t index) {
  MoveToPage(index, canMakeVisibleAnimate_);
}

void PDFCustomViewer::MoveToPage(int32_t index, bool animate) {
  const bool smooth = animate && SmoothScrolling();
  const int32_t present =
      SmoothScrolling() && VerticalScrollAnimation() ? targetSelectedPageIndex_ : SelPageIndex();
  // The comparison uses the index as given, before clamping. Asking for page 99 of 10 while on
  // page 9 is therefore not a repeat: it is clamped to 9 and page 9 is brought into view again.
  if (index == present || PageCount() == 0) return;
  index = std::clamp(index, 0, PageCount() - 1);
  BeginUpdate();
  if (smooth) {
    // For a smooth move only the target is noted; the selection follows in EndScrollAnimation when
    // the scroll arrives.
    startSelectedPageIndex_ = CurrentPageIndex();
    targetSelectedPageIndex_ = index;
    MakePageVisible(index, true);
  } else {
    SetSelPageIndex(index);
    MakePageVisible(index, false);
  }
  EndUpdate();
  StoreViewState(ChangeType::vsctScrolling);
}

void PDFCustomViewer::EndScrollAnimation(bool stoppedEarly) {
  PDFDocumentCustomViewer::EndScrollAnimation(stoppedEarly);
  // A scroll that was stopped early leaves the selection as it is, because the target was not
  // reached.
  if (!stoppedEarly && targetSelectedPageIndex_ >= 0) SetSelPageIndex(targetSelectedPageIndex_);
  StoreViewState(ChangeType::vsctScrolling);
  // The target is cleared only after it has been selected; from here on NavigationPageIndex
  // answers with the selection again.
  startSelectedPageIndex_ = targetSelectedPageIndex_ = -1;
  UpdateRenderQueue(false);
}

void PDFCustomViewer::GoToFirstPage() {
  if (PageCount() == 0) return;
  const int32_t before = NavigationPageIndex();
  BeginUpdate();
  SetSelPageIndex(0);
  // An unchanged number means the first page was already current, so the view goes to the very top
  // instead of just showing the page. During a smooth scroll the number is the target and doesn't
  // change either, so this way is taken too.
  if (NavigationPageIndex() == before)
    SetScrollPosition({0, 0});
  else
    MakePageVisible(0, false);
  EndUpdate();
  StoreViewState(ChangeType::vsctScrolling);
}

void PDFCustomViewer::GoToLastPage() {
  if (PageCount() == 0) return;
  const int32_t before = NavigationPageIndex();
  BeginUpdate();
  SetSelPageIndex(PageCount() - 1);
  // As in GoToFirstPage, but to the lowest scroll position, keeping the horizontal one.
  if (NavigationPageIndex() == before)
    SetScrollPosition({ScrollPosition().X, MaxScrollPosition().Y});
  else
    MakePageVisible(PageCount() - 1, false);
  EndUpdate();
  StoreViewState(ChangeType::vsctScrolling);
}

void PDFCustomViewer::GoToNextPage() {
  if (PageCount() == 0) return;
  const int32_t page = NavigationPageIndex();
  // On the last page there is no next one, and GoToLastPage scrolls on to the end of the document.
  if (page >= PageCount() - 1) return GoToLastPage();
  BeginUpdate();
  SetSelPageIndex(page + 1);
  MakePageVisible(page + 1, false);
  EndUpdate();
  StoreViewState(ChangeType::vsctScrolling);
}

void PDFCustomViewer::GoToPrevPage() {
  if (PageCount() == 0) return;
  const int32_t page = NavigationPageIndex();
  BeginUpdate();
  // When the last page has been scrolled past its top edge, the first step back returns to its
  // top; only the next one leaves for the page before.
  if (page == PageCount() - 1 && Page(page)->Bounds().Top < 0) {
    MakePageVisible(page, false);
  } else if (page > 0) {
    SetSelPageIndex(page - 1);
    MakePageVisible(page - 1, false);
  } else {
    // GoToFirstPage opens its own update, so this one has to be closed first or the update count
    // would stay raised.
    EndUpdate();
    return GoToFirstPage();
  }
  EndUpdate();
  StoreViewState(ChangeType::vsctScrolling);
}

void PDFCustomViewer::OpenUri(const core::String& uri) {
  FollowHyperlink(uri);
}

void PDFCustomViewer::ShowDocumentPosition(const PDFTarget& target) {
  // A page number outside the document is ignored here, whereas MoveToPage would clamp it to the
  // nearest page.
  if (target.PageIndex >= 0 && target.PageIndex < PageCount())
    SetCurrentPageIndex(target.PageIndex);
}

// ---- Rotation and zoom ---------------------------------------------------------------

void PDFCustomViewer::RotateClockwise() {
  SetRotationAngle(ViewAngle(ViewDegrees(RotationAngle()) - 90));
}

void PDFCustomViewer::RotateCounterclockwise() {
  SetRotationAngle(ViewAngle(ViewDegrees(RotationAngle()) + 90));
}

void PDFCustomViewer::SetRotationAngle(PDFRotationAngle angle) {
  if (!DocumentState() || angle == RotationAngle()) return;
  // The angle is stored before the pages are rebuilt, since RecalculateSize reads it to decide
  // whether to swap the sides.
  DocumentState()->SetRotationAngle(angle);
  RecreatePages();
  UpdateRenderQueue(true);
  StoreViewState(ChangeType::vsctRotation);
}

float PDFCustomViewer::GetRenderFactor(int32_t pageIndex) {
  (void)pageIndex;
  // The zoom factor is a percentage: 150 gives 1.5. The same factor holds for each page.
  return ZoomFactor() / 100.0f;
}

void PDFCustomViewer::BeginZoomChange() {
  // Rendering is put off before the zoom changes, so intermediate sizes aren't rendered.
  // EndZoomChange only lowers the counter and doesn't end this delay itself; the calls have to be
  // paired.
  DelayRendering();
  ++zoomProcessCount_;
}

void PDFCustomViewer::EndZoomChange() {
  --zoomProcessCount_;
}

void PDFCustomViewer::DoZoomFactorChanged() {
  PDFDocumentCustomViewer::DoZoomFactorChanged();
  if (OnZoomFactorChanged) OnZoomFactorChanged(*this);
  StoreViewState(ChangeType::vsctZooming);
}

void PDFCustomViewer::DoZoomModeChanged() {
  // Inside an update no view is stored, so a mode set as one step among several adds no history
  // entry of its own.
  if (UpdateCount() == 0) StoreViewState(ChangeType::vsctZooming);
}

void PDFCustomViewer::DoBoundsChanged() {
  // The counter marks a resize in progress and is lowered on both ways out, so an error in the
  // base class can't leave it raised.
  ++resizeProcessCount_;
  try {
    PDFDocumentCustomViewer::DoBoundsChanged();
  } catch (...) {
    --resizeProcessCount_;
    throw;
  }
  --resizeProcessCount_;
}

// ---- Options -------------------------------------------------------------------------

void PDFCustomViewer::SetOptionsSelection(const PDFViewerOptionsSelection& options) {
  if (options.Annotations == optionsSelection_.Annotations &&
      options.Images == optionsSelection_.Images && options.Text == optionsSelection_.Text)
    return;
  optionsSelection_ = options;
  // Cached page contents and the present selection were made under the old options, so both are
  // dropped.
  if (PDFViewerDocumentState* state = ViewerDocumentState()) state->ClearPageContentCache();
  selectionController_->Clear();
  CalculateLayout();
}

void PDFCustomViewer::SetPageLayout(PDFViewerPageLayout layout) {
  if (layout == pageLayout_) return;
  // The layout is stored before the calculator is replaced, because CreateLayoutCalculator reads
  // it.
  pageLayout_ = layout;
  RecreateLayoutCalculator();
  CalculateLayout();
  UpdateRenderQueue(true);
}

// ---- Find panel, permissions, hand tool ---------------------------------------------

void PDFCustomViewer::SetOptionsFindPanel(const PDFViewerOptionsFindPanel& options) {
  // The old options are copied first so that the text search can compare them with the new ones.
  const PDFViewerOptionsFindPanel old = optionsFindPanel_;
  optionsFindPanel_ = options;
  textSearch_->FindPanelOptionsChanged(old);
}

bool PDFCustomViewer::IsFindPanelVisible() const {
  // The application's answer replaces the viewer's own flag. ShowFindPanel and HideFindPanel keep
  // working with the flag.
  if (OnGetFindPanelVisibility)
    return OnGetFindPanelVisibility(const_cast<PDFCustomViewer&>(*this));
  return findPanelVisible_;
}

void PDFCustomViewer::ShowFindPanel() {
  if (!IsDocumentLoaded() ||
      optionsFindPanel_.DisplayMode == PDFViewerFindPanelDisplayMode::fpdmNever ||
      textSearch_->IsLocked())
    return;
  // A panel that is already open only gets the focus; the event isn't raised again.
  if (findPanelVisible_) {
    RunHook(Hooks.FocusFindPanel);
    return;
  }
  if (OnShowFindPanel) OnShowFindPanel(*this);
  findPanelVisible_ = true;
  RunHook(Hooks.ShowFindPanel);
}

void PDFCustomViewer::HideFindPanel() {
  if (textSearch_->IsLocked()) return;
  // With a document loaded, the panel can be closed in any mode but fpdmAlways. Without one, which
  // includes the clearing of a document, even that mode's panel is closed, provided it is open and
  // the viewer isn't being destroyed.
  const bool allowed = IsDocumentLoaded() ? optionsFindPanel_.DisplayMode !=
                                                PDFViewerFindPanelDisplayMode::fpdmAlways
                                          : findPanelVisible_ && !IsDestroying();
  if (!allowed) return;
  findPanelVisible_ = false;
  RunHook(Hooks.HideFindPanel);
  if (optionsFindPanel_.ClearSearchStringOnClose) highlights_->Clear();
  if (OnHideFindPanel) OnHideFindPanel(*this);
}

void PDFCustomViewer::MakeRectVisible(int32_t pageIndex, const core::RectF& rect) {
  PDFDocumentCustomViewerPage* page = ViewerPage(pageIndex);
  if (!page || !page->DocumentPage()) return;
  const core::RectF r = page->ToViewerRect(rect);
  // Only the part on the page is brought in (a glyph of a huge size reaches far past it,
  // beyond the range of client coordinates); a coordinate that is not a number gives the
  // page's top-left corner.
  const core::Rect bounds = page->Bounds();
  const auto onPage = [](float v, int32_t low, int32_t high) {
    return !(v >= float(low)) ? low : v > float(high) ? high : int32_t(v);
  };
  const core::Rect target{onPage(std::floor(std::min(r.Left, r.Right)), bounds.Left, bounds.Right),
                          onPage(std::floor(std::min(r.Top, r.Bottom)), bounds.Top, bounds.Bottom),
                          onPage(std::ceil(std::max(r.Left, r.Right)), bounds.Left, bounds.Right),
                          onPage(std::ceil(std::max(r.Top, r.Bottom)), bounds.Top, bounds.Bottom)};
  if (IsRectFullyVisible(target)) return;
  const core::Rect area = ClientBounds();
  // The least scroll that brings the rectangle in; its top-left corner wins when it is
  // larger than the view.
  const auto shift = [](int32_t low, int32_t high, int32_t areaLow, int32_t areaHigh) {
    // With a view of 0..600, a range of 700..750 scrolls by min(150, 700) = 150, just enough to
    // show its end. A range of 100..900 doesn't fit and scrolls by min(300, 100) = 100, which puts
    // its start at the view's edge.
    if (low < areaLow) return low - areaLow;
    if (high > areaHigh) return std::min(high - areaHigh, low - areaLow);
    return 0;
  };
  const core::Point scroll = ScrollPosition();
  SetScrollPosition({scroll.X + shift(target.Left, target.Right, area.Left, area.Right),
                     scroll.Y + shift(target.Top, target.Bottom, area.Top, area.Bottom)});
  SetSelPageIndex(pageIndex);
  StoreViewState(PDFViewerViewStateChangeType::vsctSelecting);
}

bool PDFCustomViewer::CanCopy() const {
  // The document is asked for its permission only when one is loaded. Selection copying goes
  // through this answer as well.
  return IsDocumentLoaded() && document_->AllowContentExtraction();
}

bool PDFCustomViewer::CanPrint() const {
  // Printing needs a report builder from outside: without that hook the answer is false whatever
  // the document allows.
  return Hooks.CanBuildPrintReport && Hooks.CanBuildPrintReport() && IsDocumentLoaded() &&
         document_->AllowPrinting();
}

bool PDFCustomViewer::HandTool() const {
  return DocumentState() && DocumentState()->HandTool();
}

void PDFCustomViewer::SetHandTool(bool value) {
  if (DocumentState()) DocumentState()->SetHandTool(value);
}

void PDFCustomViewer::DoHandToolChanged() {
  // A selection made with one tool isn't carried over to the other.
  selectionController_->Clear();
}

void PDFCustomViewer::SetOnSearchProgress(
    std::function<void(PDFDocument&, int32_t, int32_t)> handler) {
  // The handler is kept in one member that both the document's callback and the text search's
  // callback test at each call, so passing an empty one stops the reports from both.
  onSearchProgress_ = std::move(handler);
  textSearch_->OnSearchProgress = [this](int32_t page, int32_t percent) {
    if (onSearchProgress_) onSearchProgress_(*document_, page, percent);
  };
}

// ---- History -------------------------------------------------------------------------

bool PDFCustomViewer::CanGoToNextView() const {
  return history_->CanGoToNextView();
}

bool PDFCustomViewer::CanGoToPrevView() const {
  return history_->CanGoToPrevView();
}

void PDFCustomViewer::GoToNextView() {
  history_->GoToNextView();
}

void PDFCustomViewer::GoToPrevView() {
  history_->GoToPrevView();
}

void PDFCustomViewer::ClearViewStateHistory() {
  history_->Reset();
}

void PDFCustomViewer::StoreViewState(PDFViewerViewStateChangeType type) {
  history_->Store(type);
}

// ---- Document changes ----------------------------------------------------------------

void PDFCustomViewer::DoLayoutChanged() {
  // New pages come first, then a forced refresh of the render queue, which would otherwise work on
  // pages that are gone.
  RecreatePages();
  UpdateRenderQueue(true);
  RunHook(Hooks.RefreshNavigationPane);
}

void PDFCustomViewer::DoInteractiveLayerChanged() {
  PDFDocumentCustomViewer::DoInteractiveLayerChanged();
}

void PDFCustomViewer::DoAttachmentsChanged() {
  RunHook(Hooks.RefreshNavigationPane);
}

void PDFCustomViewer::DoOutlinesChanged() {
  RunHook(Hooks.RefreshNavigationPane);
}

void PDFCustomViewer::DoSelectedPageChanged() {
  if (OnSelectedPageChanged) OnSelectedPageChanged(*this, SelPageIndex());
}

// ---- Interactivity -------------------------------------------------------------------

bool PDFCustomViewer::AskToGoOn(const std::function<void(bool&)>& event) {
  bool handled = false;
  event(handled);
  return !handled;
}

bool PDFCustomViewer::CanOpenAttachment(PDFFileAttachment& attachment) {
  // Without a handler nobody can object, so opening is allowed; saving and hyperlinks follow the
  // same rule.
  if (!OnAttachmentOpen) return true;
  return AskToGoOn([&](bool& handled) { OnAttachmentOpen(*this, attachment, handled); });
}

bool PDFCustomViewer::CanSaveAttachment(PDFFileAttachment& attachment) {
  if (!OnAttachmentSave) return true;
  return AskToGoOn([&](bool& handled) { OnAttachmentSave(*this, attachment, handled); });
}

bool PDFCustomViewer::CanFollowHyperlink(const core::String& uri) {
  if (!OnHyperlinkClick) return true;
  return AskToGoOn([&](bool& handled) { OnHyperlinkClick(*this, uri, handled); });
}

void PDFCustomViewer::FollowHyperlink(const core::String& uri) {
  // The event comes before the hook, so a handler that sets handled to true keeps the link from
  // being opened. Without the hook nothing happens after the event.
  if (CanFollowHyperlink(uri) && Hooks.OpenUri) Hooks.OpenUri(uri);
}

void PDFCustomViewer::OpenAttachmentFile(PDFFileAttachment& attachment) {
  if (CanOpenAttachment(attachment) && Hooks.OpenAttachment) Hooks.OpenAttachment(attachment);
}

void PDFCustomViewer::SaveAttachmentFile(PDFFileAttachment& attachment) {
  if (CanSaveAttachment(attachment) && Hooks.SaveAttachment) Hooks.SaveAttachment(attachment);
}

}  // namespace qv::pdf
