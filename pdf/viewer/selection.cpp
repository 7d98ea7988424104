#include "pdf/viewer/selection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/recognized_text.h"

namespace qv::pdf {

namespace {

bool IsEmptyRect(const core::RectF& r) {
  return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
}

core::RectF Normalized(const core::RectF& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

bool Inside(const core::RectF& r, core::PointF p) {
  return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom;
}

bool Near(const core::RectF& a, const core::RectF& b) {
  constexpr double kEpsilon = 0.0001;
  return std::abs(a.Left - b.Left) <= kEpsilon && std::abs(a.Top - b.Top) <= kEpsilon &&
         std::abs(a.Right - b.Right) <= kEpsilon && std::abs(a.Bottom - b.Bottom) <= kEpsilon;
}

bool SameRange(const PDFPageTextRange& a, const PDFPageTextRange& b) {
  return a.PageIndex == b.PageIndex && a.WholePage == b.WholePage &&
         a.StartPosition.IsSame(b.StartPosition) && a.EndPosition.IsSame(b.EndPosition);
}

}  // namespace

// --- Image selection ----------------------------------------------------------------------

PDFImageSelection::PDFImageSelection(uint32_t backColor, uint32_t frameColor, core::String id,
                                     int32_t pageIndex, const core::RectF& imageBounds,
                                     const core::RectF& clipRect)
    : PDFCustomSelection(backColor, frameColor),
      id_(std::move(id)),
      pageIndex_(pageIndex),
      imageBounds_(imageBounds),
      clipRect_(clipRect) {}

core::RectF PDFImageSelection::Bounds() const {
  if (IsEmptyRect(clipRect_)) return imageBounds_;
  const core::RectF image = Normalized(imageBounds_), clip = Normalized(clipRect_);
  return {std::max(image.Left, clip.Left), std::max(image.Top, clip.Top),
          std::min(image.Right, clip.Right), std::min(image.Bottom, clip.Bottom)};
}

bool PDFImageSelection::Contains(int32_t pageIndex, core::PointF point) {
  return pageIndex == pageIndex_ && Inside(Normalized(Bounds()), point);
}

bool PDFImageSelection::SameAs(const PDFCustomSelection* other) const {
  const auto* image = dynamic_cast<const PDFImageSelection*>(other);
  return PDFCustomSelection::SameAs(other) && image && Near(image->imageBounds_, imageBounds_) &&
         image->pageIndex_ == pageIndex_ && Near(image->Bounds(), Bounds());
}

// --- Text highlight and selection ------------------------------------------------------------

PDFTextHighlight::PDFTextHighlight(uint32_t backColor, uint32_t frameColor,
                                   const PDFPageList* pages, PDFPageTextRanges ranges)
    : PDFCustomSelection(backColor, frameColor), pages_(pages), ranges_(std::move(ranges)) {}

const std::vector<core::RectF>* PDFTextHighlight::Rects(int32_t pageIndex) {
  if (auto it = rects_.find(pageIndex); it != rects_.end()) return &it->second;
  if (!pages_ || pageIndex < 0 || pageIndex >= pages_->Count()) return nullptr;
  bool onPage = false;
  for (const PDFPageTextRange& range : ranges_) onPage = onPage || range.PageIndex == pageIndex;
  if (!onPage) return nullptr;
  // Waits for a page the renderer holds, so that its marks are not left out.
  Ref<PDFRecognizedContent> content =
      pages_->GetPage(pageIndex)->CreateRecognizedContent({PDFRecognitionObject::rmText}, true);
  std::vector<core::RectF>& rects = rects_[pageIndex];
  for (const PDFPageTextRange& range : ranges_) {
    if (range.PageIndex != pageIndex) continue;
    const bool wholePage =
        range.WholePage || (range.StartPosition.WordIndex == 0 && range.EndPosition.WordIndex == 0);
    for (const auto& line : content->TextLines()) {
      if (wholePage) {
        rects.push_back(line->Bounds().GetBounds());
        continue;
      }
      for (const PDFOrientedRect& rect :
           line->GetHighlightRects(range.StartPosition, range.EndPosition, false))
        if (rect.Width > 0) rects.push_back(rect.GetBounds());
    }
  }
  return &rects;
}

bool PDFTextHighlight::Contains(int32_t pageIndex, core::PointF point) {
  const std::vector<core::RectF>* rects = Rects(pageIndex);
  if (!rects) return false;
  return std::any_of(rects->begin(), rects->end(),
                     [&](const core::RectF& r) { return Inside(r, point); });
}

bool PDFTextHighlight::SameAs(const PDFCustomSelection* other) const {
  const auto* text = dynamic_cast<const PDFTextSelection*>(other);
  if (!PDFCustomSelection::SameAs(other) || !text || text->ranges_.size() != ranges_.size())
    return false;
  for (size_t i = 0; i < ranges_.size(); ++i)
    if (!SameRange(ranges_[i], text->ranges_[i])) return false;
  return true;
}

bool PDFTextHighlight::RemoveRange(const PDFPageTextRange& range) {
  PDFPageTextRanges kept;
  for (const PDFPageTextRange& r : ranges_)
    if (!SameRange(r, range)) kept.push_back(r);
  if (kept.size() == ranges_.size()) return false;
  ranges_ = std::move(kept);
  rects_.clear();
  return true;
}

const core::String& PDFTextSelection::Text() {
  if (!converted_) {
    text_ = pages_ ? PDFTextUtils::ConvertToString(ranges_, *pages_) : core::String();
    converted_ = true;
    ++conversions_;
  }
  return text_;
}

// --- Clicks -------------------------------------------------------------------------------------

PDFViewerClickController::PDFViewerClickController(int32_t doubleClickTime,
                                                   std::function<int64_t()> clock)
    : clock_(std::move(clock)), doubleClickTime_(doubleClickTime) {}

int32_t PDFViewerClickController::Click(int32_t button, int32_t x, int32_t y) {
  const int64_t now = clock_ ? clock_() : 0;
  if (now - lastClickTime_ > doubleClickTime_) clickCount_ = 0;
  lastClickTime_ = now;
  clickCount_ = button != lastButton_ ? 1 : clickCount_ + 1;
  if (std::abs(x - lastClickPoint_.X) > 4)
    clickCount_ = 1;
  else if (std::abs(y - lastClickPoint_.Y) > 4 || clickCount_ >= 5)
    clickCount_ = 1;
  lastButton_ = button;
  lastClickPoint_ = {x, y};
  return clickCount_;
}

// --- Selection controller ---------------------------------------------------------------------

PDFViewerSelectionController::PDFViewerSelectionController(
    std::function<const PDFPageList*()> pages)
    : pages_(std::move(pages)) {}

PDFViewerSelectionController::~PDFViewerSelectionController() = default;

std::optional<PDFPageTextRange> PDFViewerSelectionController::Range() const {
  const auto* text = dynamic_cast<const PDFTextSelection*>(selection_.get());
  if (!text || text->Ranges().empty()) return std::nullopt;
  return text->Ranges().front();
}

void PDFViewerSelectionController::SetSelection(std::unique_ptr<PDFCustomSelection> selection) {
  if (!selection && !selection_) return;
  if (selection && selection->SameAs(selection_.get())) return;
  selection_ = std::move(selection);
  if (OnSelectionChanged) OnSelectionChanged();
}

void PDFViewerSelectionController::Select(const PDFPageTextRange& range) {
  Select(PDFPageTextRanges{range});
}

void PDFViewerSelectionController::Select(const PDFPageTextRanges& ranges) {
  if (ranges.empty()) return;
  for (const PDFPageTextRange& range : ranges)
    if (!range.IsValid()) return;
  SetSelection(std::make_unique<PDFTextSelection>(
      kPDFSelectionDefaultColor, kPDFSelectionDefaultColor, pages_ ? pages_() : nullptr, ranges));
}

void PDFViewerSelectionController::SelectAll() {
  const PDFPageList* pages = pages_ ? pages_() : nullptr;
  if (!pages || pages->Count() == 0) return;
  PDFPageTextRanges ranges;
  for (int32_t i = 0; i < pages->Count(); ++i) ranges.push_back(PDFPageTextRange::Create(i));
  Select(ranges);
}

core::String PDFViewerSelectionController::AsText() {
  auto* text = dynamic_cast<PDFTextSelection*>(selection_.get());
  return text ? text->Text() : core::String();
}

void PDFViewerSelectionController::Clear() {
  SetSelection(nullptr);
}

}  // namespace qv::pdf
