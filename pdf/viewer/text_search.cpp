/*
 * Runs the viewer's text searches and keeps the highlight list. A find step picks one of two
 * stepping searches by the find panel's highlighting option, runs it under a lock count, then
 * either selects and shows the match or reports the end. When the collecting search completes, its
 * matches replace the highlights. The overload that returns all matches uses a search of its own
 * and leaves the stepping state alone.
 */
#include "pdf/viewer/text_search.h"

#include <algorithm>

#include "pdf/viewer/selection.h"
#include "pdf/viewer/view_state_history.h"
#include "pdf/viewer/viewer_control.h"

namespace qv::pdf {

namespace {

// Hooks are optional, and calling an empty std::function would throw.
void RunSearchHook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

PDFViewerTextSearch::PDFViewerTextSearch(PDFCustomViewer& viewer) : viewer_(viewer) {
  // Only the collecting search reports completion, as only its matches are highlighted.
  advancedTextSearch_.OnComplete = [this] { SearchCompleted(); };
}

PDFViewerTextSearch::~PDFViewerTextSearch() = default;

// Backward with case and whole words set packs to 0x1 | 0x100 | 0x10000 = 0x10101.
int32_t PDFViewerTextSearch::PackOptions(const PDFDocumentTextSearchOptions& options) {
  return int32_t(options.CaseSensitive) | int32_t(options.Direction) << 8 |
         int32_t(options.WholeWords) << 16;
}

// Any non-zero byte counts as set, so 0x0200 reads as backward but packs again as 0x100. Bits
// above the third byte are ignored.
PDFDocumentTextSearchOptions PDFViewerTextSearch::UnpackOptions(int32_t packed) {
  PDFDocumentTextSearchOptions options;
  options.CaseSensitive = (packed & 0xFF) != 0;
  options.Direction = ((packed >> 8) & 0xFF) != 0 ? PDFDocumentTextSearchDirection::tsdBackward
                                                  : PDFDocumentTextSearchDirection::tsdForward;
  options.WholeWords = ((packed >> 16) & 0xFF) != 0;
  return options;
}

// Asked anew at each step. The two searches keep separate progress, so toggling the highlighting
// makes the next step continue in the other one.
PDFDocumentSequentialTextSearch& PDFViewerTextSearch::SearchInUse() {
  if (viewer_.OptionsFindPanel().HighlightSearchResults) return advancedTextSearch_;
  return textSearch_;
}

void PDFViewerTextSearch::Reset() {
  textSearch_.Clear();
  advancedTextSearch_.Clear();
  ++resets_;
}

// The viewer must already hold the new options when this is called, since they are compared with
// `old`.
void PDFViewerTextSearch::FindPanelOptionsChanged(const PDFViewerOptionsFindPanel& old) {
  const PDFViewerOptionsFindPanel& options = viewer_.OptionsFindPanel();
  if (!options.HighlightSearchResults) return;
  if (!old.HighlightSearchResults || options.SearchString != old.SearchString ||
      options.CaseSensitive != old.CaseSensitive || options.WholeWords != old.WholeWords)
    Reset();
}

void PDFViewerTextSearch::SearchCompleted() {
  if (!advancedTextSearch_.Completed() || !viewer_.OptionsFindPanel().HighlightSearchResults)
    return;
  // Clearing and adding form one update. EndUpdate also has to run when adding throws, or the
  // update would stay open.
  viewer_.BeginUpdate();
  try {
    viewer_.Highlights().Clear();
    viewer_.Highlights().Add(advancedTextSearch_.FoundRanges());
  } catch (...) {
    viewer_.EndUpdate();
    throw;
  }
  viewer_.EndUpdate();
}

PDFDocumentTextSearchResult PDFViewerTextSearch::Find(core::StringView text) {
  // `options_` is passed by reference to a method that assigns it to itself, which changes
  // nothing.
  return Find(text, options_);
}

PDFDocumentTextSearchResult PDFViewerTextSearch::Find(core::StringView text,
                                                      const PDFDocumentTextSearchOptions& options) {
  searchString_ = core::String(text);
  options_ = options;
  PDFDocumentTextSearchResult result;
  if (!viewer_.IsDocumentLoaded()) return result;
  // Raised before the hook, so a panel refreshed here already sees IsLocked() as true.
  ++lockCount_;
  RunSearchHook(viewer_.Hooks.RefreshFindPanel);
  PDFDocumentSequentialTextSearch& search = SearchInUse();
  search.OnProgress = [this](PDFDocument*, int32_t pageIndex, int32_t percent) {
    if (OnSearchProgress) OnSearchProgress(pageIndex, percent);
  };
  const auto unlock = [this] {
    // The count drops first, so the refresh sees the unlocked state, and only the outermost search
    // triggers it.
    if (--lockCount_ == 0) RunSearchHook(viewer_.Hooks.RefreshFindPanel);
  };
  try {
    // A page index of -1 becomes 0, so the search then starts at the first page.
    result = search.Find(&viewer_.GetDocument(), searchString_, options_,
                         std::max(viewer_.CurrentPageIndex(), 0));
  } catch (...) {
    unlock();
    throw;
  }
  // Released before the selection, scrolling and messages below, which therefore run outside this
  // search's lock.
  unlock();
  if (result.Status == PDFDocumentTextSearchStatus::tssFound) {
    viewer_.SelectionController().Select(result.Range);
    viewer_.MakePageVisible(result.Range.PageIndex, false);
    // Stored last, after the selection and the scrolling have been applied.
    viewer_.StoreViewState(PDFViewerViewStateChangeType::vsctSelecting);
    return result;
  }
  const core::String message =
      result.Status == PDFDocumentTextSearchStatus::tssNotFound
          ? u"Finished searching the document. No matches were found."
          : u"Finished searching the document. No more matches were found.";
  if (viewer_.Hooks.ShowMessage) viewer_.Hooks.ShowMessage(message);
  if (viewer_.IsFindPanelVisible()) RunSearchHook(viewer_.Hooks.FocusFindPanel);
  viewer_.SelectionController().Clear();
  return result;
}

void PDFViewerTextSearch::Find(core::StringView text, const PDFDocumentTextSearchOptions& options,
                               PDFPageTextRanges& foundRanges) {
  searchString_ = core::String(text);
  options_ = options;
  foundRanges.clear();
  if (!viewer_.IsDocumentLoaded()) return;
  // A local search starting at page 0, so neither the progress of the find steps nor the
  // highlights change.
  PDFDocumentContinuousTextSearch search;
  search.OnProgress = [this](PDFDocument*, int32_t pageIndex, int32_t percent) {
    if (OnSearchProgress) OnSearchProgress(pageIndex, percent);
  };
  ++lockCount_;
  try {
    search.Find(&viewer_.GetDocument(), searchString_, options_, 0);
  } catch (...) {
    --lockCount_;
    throw;
  }
  --lockCount_;
  foundRanges = search.FoundRanges();
}

// --- Highlights ---------------------------------------------------------------------------

void PDFViewerHighlights::Add(const PDFPageTextRange& range, uint32_t backColor,
                              uint32_t frameColor) {
  Add(PDFPageTextRanges{range}, backColor, frameColor);
}

void PDFViewerHighlights::Add(const PDFPageTextRanges& ranges, uint32_t backColor,
                              uint32_t frameColor) {
  if (ranges.empty()) return;
  // One invalid range rejects the whole list, so a highlight is never added in part.
  for (const PDFPageTextRange& range : ranges)
    if (!range.IsValid()) return;
  items_.push_back(std::make_unique<PDFTextHighlight>(backColor, frameColor,
                                                      pages_ ? pages_() : nullptr, ranges));
  Changed();
}

void PDFViewerHighlights::Remove(const PDFPageTextRange& range) {
  bool removed = false;
  // RemoveRange stands first in the expression: the other way round, short-circuiting would skip
  // the remaining highlights after the first hit.
  for (const auto& item : items_) removed = item->RemoveRange(range) || removed;
  if (removed) Changed();
}

void PDFViewerHighlights::Clear() {
  // Unlike Remove, this notifies even when the list was already empty.
  items_.clear();
  Changed();
}

void PDFViewerHighlights::SetVisible(core::DefaultBoolean visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

}  // namespace qv::pdf
