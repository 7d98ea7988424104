/*
 * Works out what a selection on the viewer's pages covers, hands it out as text or a picture, and
 * keeps the one current selection. New selections pass through SetSelection, which drops one equal
 * to the current one and otherwise stores it, repaints the pages and notifies. Areas and text come
 * from recognized page content on first request and are then kept in the mark, while pictures are
 * rendered anew on each call. Marks hold a plain pointer to the page list, so that list must
 * outlive them. Copying goes through AsText or AsBitmap, which ask for the extraction right
 * themselves.
 */
#include "pdf/viewer/selection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pdf/model/imaging/document_image.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/viewer/image_renderer.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/viewer_control.h"
#include "platform/graphics/canvas_argb.h"

namespace qv::pdf {

namespace {

// Four exact zeros are the sign for "no clip rectangle". A rectangle without area elsewhere, such
// as 5,5,5,5, does not count as empty here.
bool IsEmptyRect(const core::RectF& r) {
  return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
}

// Orders the edges so that Left <= Right and Top <= Bottom. In page space the upper edge has the
// larger y: Top 700 and Bottom 600 become Top 600 and Bottom 700, so afterwards Bottom is the
// upper edge on the page.
core::RectF Normalized(const core::RectF& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// Half-open test: the Left and Top edges belong to the rectangle, Right and Bottom do not, so a
// point on an edge shared by two rectangles hits one of them. The edges must be in order; with Top
// above Bottom in value nothing is inside.
bool Inside(const core::RectF& r, core::PointF p) {
  return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom;
}

// Compares edge by edge with a tolerance, so float noise from computing the same rectangle twice
// does not make it a different one.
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

// Without a clip the image rectangle is returned as stored, its edges possibly in reverse order,
// which is why callers normalize the result before measuring or hit testing.
core::RectF PDFImageSelection::Bounds() const {
  if (IsEmptyRect(clipRect_)) return imageBounds_;
  const core::RectF image = Normalized(imageBounds_), clip = Normalized(clipRect_);
  return {std::max(image.Left, clip.Left), std::max(image.Top, clip.Top),
          std::min(image.Right, clip.Right), std::min(image.Bottom, clip.Bottom)};
}

bool PDFImageSelection::Contains(int32_t pageIndex, core::PointF point) {
  return pageIndex == pageIndex_ && Inside(Normalized(Bounds()), point);
}

// Page and geometry decide; the ID is not compared. The base call rejects null and marks of
// another kind by their hit code.
bool PDFImageSelection::SameAs(const PDFCustomSelection* other) const {
  const auto* image = dynamic_cast<const PDFImageSelection*>(other);
  return PDFCustomSelection::SameAs(other) && image && Near(image->imageBounds_, imageBounds_) &&
         image->pageIndex_ == pageIndex_ && Near(image->Bounds(), Bounds());
}

std::optional<platform::imaging::Bitmap> PDFImageSelection::Bitmap(const PDFPageList& pages) const {
  if (pageIndex_ < 0 || pageIndex_ >= pages.Count()) return std::nullopt;
  // The reference keeps the recognized content alive while its images are searched by raw pointer.
  Ref<PDFRecognizedContent> content =
      pages.GetPage(pageIndex_)
          ->CreateRecognizedContent({PDFRecognitionObject::rmAnnotations,
                                     PDFRecognitionObject::rmImages, PDFRecognitionObject::rmText},
                                    true);
  for (const auto& image : content->Images()) {
    PDFDocumentImage* documentImage = image->DocumentImage();
    if (documentImage && documentImage->GUID() == id_) return documentImage->GetAsBitmap();
  }
  return std::nullopt;
}

std::optional<platform::imaging::Bitmap> PDFImageSelection::RenderPicture(
    const PDFPageList& pages) const {
  const std::optional<platform::imaging::Bitmap> image = Bitmap(pages);
  const core::RectF whole = Normalized(imageBounds_);
  // Bitmap has already checked the page index, so GetPage below is reached with a valid one. The
  // width test is written negated so that NaN fails too, and it guards the division that gives the
  // scale.
  if (!image || image->Empty() || !(whole.Width() > 0)) return std::nullopt;
  PDFPage& page = *pages.GetPage(pageIndex_);
  // The image's own resolution, lowered so that the picture stays within the bitmap limits.
  const core::RectF bounds = Normalized(Bounds());
  // Pixels per page unit, taken from the width and used for both axes. An image 2000 pixels wide
  // shown 500 units wide gives 4, so a clip 250 units wide comes out 1000 pixels wide.
  double scale = double(image->Width()) / whole.Width();
  scale *= std::min(
      1.0, PDFDocumentExport::BitmapReduction(std::max(1.0, double(bounds.Width()) * scale),
                                              std::max(1.0, double(bounds.Height()) * scale)));
  // The area in device pixels of the upright page: x from the crop box's left, y down from
  // its upper edge.
  const core::RectF crop = page.Bounds();
  const double left = std::min(crop.Left, crop.Right), upper = std::max(crop.Top, crop.Bottom);
  const double pageWidth = std::fabs(crop.Right - crop.Left) * scale;
  const double pageHeight = std::fabs(crop.Top - crop.Bottom) * scale;
  // Clamping cuts off whatever lies outside the crop box. The y edges swap roles because device y
  // runs down: with the upper edge at 800, Top 600, Bottom 700 and scale 2, y0 is (800 - 700) * 2
  // = 200 and y1 is (800 - 600) * 2 = 400.
  const double x0 = std::clamp((bounds.Left - left) * scale, 0.0, pageWidth);
  const double x1 = std::clamp((bounds.Right - left) * scale, 0.0, pageWidth);
  const double y0 = std::clamp((upper - bounds.Bottom) * scale, 0.0, pageHeight);
  const double y1 = std::clamp((upper - bounds.Top) * scale, 0.0, pageHeight);
  // Both edges are rounded and then subtracted, so the size matches the pixel grid the page is
  // drawn on: 10.4 to 20.6 gives 21 - 10 = 11 pixels.
  const int32_t px = int32_t(std::lround(x0)), py = int32_t(std::lround(y0));
  // Rounding may add a pixel to a side at the limit.
  const int32_t width = std::min(int32_t(std::lround(x1)) - px, PDFDocumentExport::kMaxBitmapSide);
  int32_t height = std::min(int32_t(std::lround(y1)) - py, PDFDocumentExport::kMaxBitmapSide);
  // If the pixel count is still over the limit, rows are given up at the lower edge; the scale and
  // the origin stay as they are.
  if (width > 0 && int64_t(width) * height > PDFDocumentExport::kMaxBitmapPixels)
    height = int32_t(PDFDocumentExport::kMaxBitmapPixels / width);
  // An area wholly outside the crop box has both edges clamped to the same side and ends here with
  // size 0.
  if (width <= 0 || height <= 0) return std::nullopt;
  // Only the selected area is drawn: the page is placed so that the area's corner is at the
  // bitmap's origin, without the page's own rotation (the caller turns the picture).
  platform::graphics::ArgbImageCanvas canvas(width, height, 0xFFFFFFFF);
  PDFRenderParameters parameters;
  parameters.Canvas = &canvas;
  parameters.Rect = {0, 0, width, height};
  parameters.Position = {float(-px), float(-py)};
  parameters.ScaleFactor = float(scale);
  // Looks for the view angle that cancels the page's own rotation, so that the total is 0 and the
  // offsets computed for the upright page hold.
  for (PDFRotationAngle angle : {PDFRotationAngle::Angle0, PDFRotationAngle::Plus90,
                                 PDFRotationAngle::Minus90, PDFRotationAngle::Angle180})
    if (page.CalculateRotationAngle(angle) == 0) parameters.Rotation = angle;
  PDFImageRenderer renderer;
  renderer.Render(page, parameters);
  return canvas.ToBitmap();
}

// --- Text highlight and selection ------------------------------------------------------------

PDFTextHighlight::PDFTextHighlight(uint32_t backColor, uint32_t frameColor,
                                   const PDFPageList* pages, PDFPageTextRanges ranges)
    : PDFCustomSelection(backColor, frameColor), pages_(pages), ranges_(std::move(ranges)) {}

// The pointer returned leads into the per-page map. Adding other pages leaves it valid, but
// RemoveRange empties the map, so it must not be kept across that call.
const std::vector<core::RectF>* PDFTextHighlight::Rects(int32_t pageIndex) {
  if (auto it = rects_.find(pageIndex); it != rects_.end()) return &it->second;
  if (!pages_ || pageIndex < 0 || pageIndex >= pages_->Count()) return nullptr;
  // Checked before recognition, so that asking about a page without a range does not cost a pass
  // over its content.
  bool onPage = false;
  for (const PDFPageTextRange& range : ranges_) onPage = onPage || range.PageIndex == pageIndex;
  if (!onPage) return nullptr;
  // Waits for a page the renderer holds, so that its marks are not left out.
  Ref<PDFRecognizedContent> content =
      pages_->GetPage(pageIndex)->CreateRecognizedContent({PDFRecognitionObject::rmText}, true);
  // Creates the map entry even if no rectangle follows; a page whose ranges cover nothing is then
  // remembered as an empty list and not recognized again.
  std::vector<core::RectF>& rects = rects_[pageIndex];
  for (const PDFPageTextRange& range : ranges_) {
    if (range.PageIndex != pageIndex) continue;
    // Word 0 marks a page's start or end, not a word, so a range with word 0 at both ends spans
    // the page even if WholePage is not set.
    const bool wholePage =
        range.WholePage || (range.StartPosition.WordIndex == 0 && range.EndPosition.WordIndex == 0);
    const auto [start, end] = PDFRecognizedTextUtils::RangeBounds(range);
    for (const auto& line : content->TextLines()) {
      if (wholePage) {
        rects.push_back(line->Bounds().GetBounds());
        continue;
      }
      for (const PDFOrientedRect& rect : line->GetHighlightRects(start, end, false))
        if (rect.Width > 0) rects.push_back(rect.GetBounds());
    }
  }
  return &rects;
}

// The first test on a page may recognize its content through Rects, so it can be slow and changes
// the cache.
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
  // Ranges are compared pairwise in order; the same ranges listed in another order count as
  // different.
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
  // The cached rectangles are not tied to single ranges, so all pages are dropped and recomputed
  // from the ranges kept.
  rects_.clear();
  return true;
}

const core::String& PDFTextSelection::Text() {
  // A flag, not an empty text_, marks the work as done, because an empty string is a valid result
  // and would otherwise be converted again on each call.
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
  // Measured from the previous click, not from the first of the series, and so done before the
  // time is overwritten. A gap of exactly the interval still continues the series; a longer one
  // resets to 0, which the increment below turns into 1.
  if (now - lastClickTime_ > doubleClickTime_) clickCount_ = 0;
  lastClickTime_ = now;
  clickCount_ = button != lastButton_ ? 1 : clickCount_ + 1;
  // A move of 4 pixels on an axis keeps the series, 5 starts a new one. Four quick clicks in place
  // give 1, 2, 3, 4; the fifth reaches 5 and is set back to 1.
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
  // Must precede the move below. Dropping an equal selection spares a repaint and a notification,
  // which matters while dragging, and keeps the text and rectangles the current one has already
  // computed.
  if (selection && selection->SameAs(selection_.get())) return;
  // Destroys the former selection, so pointers obtained from Selection() or Rects end here.
  selection_ = std::move(selection);
  if (viewer_ && !viewer_->IsDestroying()) viewer_->InvalidatePages();
  Notify();
}

void PDFViewerSelectionController::Select(const PDFPageTextRange& range) {
  Select(PDFPageTextRanges{range});
}

void PDFViewerSelectionController::Select(const PDFPageTextRanges& ranges) {
  if (ranges.empty() || (TextAllowed && !TextAllowed())) return;
  // One invalid range rejects the whole request and leaves the current selection untouched.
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
  if (!text || (ContentExtractionAllowed && !ContentExtractionAllowed())) return {};
  return text->Text();
}

std::optional<platform::imaging::Bitmap> PDFViewerSelectionController::AsBitmap() {
  const auto* image = dynamic_cast<const PDFImageSelection*>(selection_.get());
  const PDFPageList* pages = pages_ ? pages_() : nullptr;
  if (!image || !pages || (ContentExtractionAllowed && !ContentExtractionAllowed()))
    return std::nullopt;
  std::optional<platform::imaging::Bitmap> picture = image->RenderPicture(*pages);
  if (!picture) return picture;
  // A picture exists only if its page index was valid, so the page can be fetched below without
  // another check.
  const PDFRotationAngle view = ViewRotation ? ViewRotation() : PDFRotationAngle::Angle0;
  // The picture is drawn upright; turn it clockwise as the view shows the page.
  const int32_t turns = pages->GetPage(image->PageIndex())->CalculateRotationAngle(view) / 90;
  // Each pass turns a quarter clockwise, swapping the sides: in a picture 3 wide and 2 high, pixel
  // (0, 0) moves to (2 - 1 - 0, 0) = (1, 0), the upper right corner of a picture 2 wide and 3
  // high.
  for (int32_t i = 0; i < turns; ++i) {
    const platform::imaging::Bitmap& from = *picture;
    platform::imaging::Bitmap turned(from.Height(), from.Width());
    for (int32_t y = 0; y < from.Height(); ++y)
      for (int32_t x = 0; x < from.Width(); ++x)
        turned.SetPixel(from.Height() - 1 - y, x, from.Pixel(x, y));
    // `from` refers to the picture being replaced, so the move has to wait until all pixels are
    // copied.
    picture = std::move(turned);
  }
  return picture;
}

void PDFViewerSelectionController::CopyToClipboard() {
  if (!selection_ || (ContentExtractionAllowed && !ContentExtractionAllowed())) return;
  if (dynamic_cast<const PDFImageSelection*>(selection_.get())) {
    if (std::optional<platform::imaging::Bitmap> picture = AsBitmap();
        picture && SetClipboardBitmap)
      SetClipboardBitmap(*picture);
  } else if (dynamic_cast<const PDFTextSelection*>(selection_.get()) && SetClipboardText) {
    SetClipboardText(AsText());
  }
}

PDFPageTextRanges PDFViewerSelectionController::RangesBetween(const PDFTextPosition& anchor,
                                                              const PDFTextPosition& position) {
  PDFPageTextRanges ranges;
  if (!position.IsValid() || !anchor.IsValid()) return ranges;
  // Orders by page, then word, then offset. Plain numbers are compared, so the page-end mark (word
  // 0, offset -1) would sort before the words of its page; pass positions of real words.
  const auto before = [](const PDFTextPosition& a, const PDFTextPosition& b) {
    if (a.PageIndex != b.PageIndex) return a.PageIndex < b.PageIndex;
    if (a.Position.WordIndex != b.Position.WordIndex)
      return a.Position.WordIndex < b.Position.WordIndex;
    return a.Position.Offset < b.Position.Offset;
  };
  // Dragging backwards swaps the ends. With the anchor on page 4 at word 7 and the position on
  // page 2 at word 3, the result is page 2 from word 3 to its end, page 3 whole, and page 4 from
  // its start to word 7.
  const PDFTextPosition& first = before(position, anchor) ? position : anchor;
  const PDFTextPosition& last = before(position, anchor) ? anchor : position;
  if (first.PageIndex == last.PageIndex) {
    ranges.push_back(PDFPageTextRange::Create(first.PageIndex, first.Position, last.Position));
    return ranges;
  }
  // Word 0 at offset 0 stands for the start of a page, word 0 at offset -1 for its end.
  ranges.push_back(PDFPageTextRange::Create(first.PageIndex, first.Position,
                                            PDFPageTextPosition::Create(0, -1)));
  // For neighbouring pages this loop does not run and two ranges result.
  for (int32_t page = first.PageIndex + 1; page < last.PageIndex; ++page)
    ranges.push_back(PDFPageTextRange::Create(page));
  ranges.push_back(
      PDFPageTextRange::Create(last.PageIndex, PDFPageTextPosition::Create(0, 0), last.Position));
  return ranges;
}

void PDFViewerSelectionController::Clear() {
  SetCaret(PDFDocumentCaret{});
  text_ = TextSelector{};
  image_ = ImageSelector{};
  // Comes last so that whoever is notified finds the caret and both gestures already reset. With
  // nothing selected, SetSelection returns without notifying.
  SetSelection(nullptr);
}

}  // namespace qv::pdf
