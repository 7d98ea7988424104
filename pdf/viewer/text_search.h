// The viewer's text search and highlights: a find step over the loaded document that
// selects the match or reports the end of the search, all matches at once, and the
// highlighted ranges the painter draws over the pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/default_boolean.h"
#include "core/strings.h"
#include "pdf/fonts/text_state.h"
#include "pdf/model/text/text_search.h"
#include "pdf/viewer/selection.h"

namespace qv::pdf {

class PDFCustomViewer;
struct PDFViewerOptionsFindPanel;

constexpr uint32_t kPDFDefaultHighlightColor = kPDFSelectionDefaultColor;

class PDFViewerTextSearch {
 public:
  explicit PDFViewerTextSearch(PDFCustomViewer& viewer);
  ~PDFViewerTextSearch();

  // With the options of the last search.
  PDFDocumentTextSearchResult Find(core::StringView text);
  // Remembers text and options, runs one step from the current page, selects a match and
  // shows it, or reports the end of the search and clears the selection.
  PDFDocumentTextSearchResult Find(core::StringView text,
                                   const PDFDocumentTextSearchOptions& options);
  // Every match of the document.
  void Find(core::StringView text, const PDFDocumentTextSearchOptions& options,
            PDFPageTextRanges& foundRanges);
  // True while a search runs (the control then refuses Clear and most input).
  bool IsLocked() const { return lockCount_ > 0; }
  // The next search starts anew.
  void Reset();
  // The find panel's options were replaced (they were `old`): a search whose matches are
  // highlighted starts anew when the highlighting was switched on or the search string,
  // case or whole-word option changed.
  void FindPanelOptionsChanged(const PDFViewerOptionsFindPanel& old);
  const core::String& SearchString() const { return searchString_; }
  const PDFDocumentTextSearchOptions& Options() const { return options_; }
  int32_t ResetCount() const { return resets_; }
  std::function<void(int32_t pageIndex, int32_t percent)> OnSearchProgress;

  // The options packed in one integer: case in the lowest byte, direction in the second,
  // whole words in the third.
  static int32_t PackOptions(const PDFDocumentTextSearchOptions& options);
  static PDFDocumentTextSearchOptions UnpackOptions(int32_t packed);

 private:
  PDFDocumentSequentialTextSearch& SearchInUse();
  void SearchCompleted();

  PDFCustomViewer& viewer_;
  int32_t lockCount_ = 0;
  PDFDocumentTextSearchOptions options_;
  core::String searchString_;
  PDFDocumentContinuousTextSearch advancedTextSearch_;
  PDFDocumentSequentialTextSearch textSearch_;
  int32_t resets_ = 0;
};

// Highlighted text ranges, in the order added; every change raises OnChanged.
class PDFViewerHighlights {
 public:
  // `pages` gives the loaded document's pages, null when none is loaded.
  explicit PDFViewerHighlights(std::function<const PDFPageList*()> pages = {})
      : pages_(std::move(pages)) {}
  void Add(const PDFPageTextRange& range, uint32_t backColor = kPDFDefaultHighlightColor,
           uint32_t frameColor = kPDFDefaultHighlightColor);
  // One highlight of the ranges; nothing for no ranges or an invalid one.
  void Add(const PDFPageTextRanges& ranges, uint32_t backColor = kPDFDefaultHighlightColor,
           uint32_t frameColor = kPDFDefaultHighlightColor);
  // Takes the range out of every highlight; highlights left empty stay.
  void Remove(const PDFPageTextRange& range);
  void Clear();
  bool IsEmpty() const { return items_.empty(); }
  const std::vector<std::unique_ptr<PDFTextHighlight>>& Items() const { return items_; }
  core::DefaultBoolean Visible() const { return visible_; }
  void SetVisible(core::DefaultBoolean visible);
  // Drawn when set, or by default while the find panel shows.
  bool IsShown(bool findPanelVisible) const {
    return core::ResolveDefaultBoolean(visible_, findPanelVisible);
  }
  std::function<void()> OnChanged;

 private:
  void Changed() {
    if (OnChanged) OnChanged();
  }
  std::function<const PDFPageList*()> pages_;
  std::vector<std::unique_ptr<PDFTextHighlight>> items_;
  core::DefaultBoolean visible_ = core::DefaultBoolean::bDefault;
};

}  // namespace qv::pdf
