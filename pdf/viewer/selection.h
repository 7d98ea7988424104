// The viewer's selection as far as the control calls it: the selection controller holds
// what is selected (a text range or nothing) and tells of changes; the control's
// Selection is a view over it.
#pragma once

#include <functional>
#include <optional>

#include "pdf/fonts/text_state.h"

namespace qv::pdf {

class PDFViewerSelectionController {
 public:
  bool IsEmpty() const { return !range_.has_value(); }
  const std::optional<PDFPageTextRange>& Range() const { return range_; }
  void Select(const PDFPageTextRange& range) {
    range_ = range;
    Changed();
  }
  void Clear() {
    if (!range_) return;
    range_.reset();
    Changed();
  }
  std::function<void()> OnSelectionChanged;

 private:
  void Changed() {
    if (OnSelectionChanged) OnSelectionChanged();
  }
  std::optional<PDFPageTextRange> range_;
};

class PDFViewerSelection {
 public:
  explicit PDFViewerSelection(PDFViewerSelectionController& controller) : controller_(controller) {}
  bool IsEmpty() const { return controller_.IsEmpty(); }
  void Clear() { controller_.Clear(); }

 private:
  PDFViewerSelectionController& controller_;
};

}  // namespace qv::pdf
