// The viewer's text search and highlights as far as the control calls them: whether a
// search runs, resetting it, and the highlighted ranges with their change notice.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/text_state.h"

namespace qv::pdf {

class PDFViewerTextSearch {
 public:
  // True while a search runs (the control then refuses Clear and most input).
  bool IsLocked() const { return locked_; }
  void SetLocked(bool locked) { locked_ = locked; }
  // Forgets the last search and its position.
  void Reset() {
    searchString_.clear();
    ++resets_;
  }
  const core::String& SearchString() const { return searchString_; }
  void SetSearchString(core::String text) { searchString_ = std::move(text); }
  int32_t ResetCount() const { return resets_; }
  std::function<void(int32_t pageIndex, int32_t percent)> OnSearchProgress;

 private:
  core::String searchString_;
  int32_t resets_ = 0;
  bool locked_ = false;
};

// Highlighted text ranges; a change raises OnChanged.
class PDFViewerHighlights {
 public:
  void Add(const PDFPageTextRange& range) {
    ranges_.push_back(range);
    Changed();
  }
  void Clear() {
    const bool had = !ranges_.empty();
    ranges_.clear();
    ++clears_;
    if (had) Changed();
  }
  bool IsEmpty() const { return ranges_.empty(); }
  const std::vector<PDFPageTextRange>& Ranges() const { return ranges_; }
  int32_t ClearCount() const { return clears_; }
  std::function<void()> OnChanged;

 private:
  void Changed() {
    if (OnChanged) OnChanged();
  }
  std::vector<PDFPageTextRange> ranges_;
  int32_t clears_ = 0;
};

}  // namespace qv::pdf
