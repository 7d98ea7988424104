// The page thumbnail viewer: cell layout, the by-size renderer and multi-page selection.
#include "pdf/viewer/thumbnail_viewer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/viewer/background_service.h"
#include "pdf/viewer/document_state.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/canvas.h"

namespace qv::pdf {

namespace {

// A quarter turn either way swaps the page's width and height on screen; a half turn does not.
bool ThumbnailViewTurned(PDFRotationAngle angle) {
  return angle == PDFRotationAngle::Plus90 || angle == PDFRotationAngle::Minus90;
}

// Rounds to the nearest integer, halves to the even one.
int32_t RoundHalfEven(double v) {
  // Converting NaN or a value beyond the range of int32_t would be undefined, so non-finite input
  // gives 0 and the rest is limited to a billion either way. In the default rounding mode 2.5
  // gives 2 and 3.5 gives 4.
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -1e9, 1e9));
}

core::Rect GrowRect(const core::Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {r.Left - left, r.Top - top, r.Right + right, r.Bottom + bottom};
}

// The document page of a thumbnail, looked up by index: the thumbnails follow a document
// they do not own, which may have been cleared or loaded anew since the pages were made.
PDFPage* ThumbnailDocumentPage(const PDFDocumentCustomViewer& viewer, int32_t index) {
  PDFDocument* document = viewer.Document();
  if (!document || index < 0 || index >= document->Pages().Count()) return nullptr;
  return document->Pages().GetPage(index);
}

// Layout rectangles are in content coordinates; subtracting the scroll position gives where they
// appear in the window. A top of 500 scrolled by 450 is drawn at 50.
core::Rect ToClient(const core::Rect& r, core::Point scroll) {
  return {r.Left - scroll.X, r.Top - scroll.Y, r.Right - scroll.X, r.Bottom - scroll.Y};
}

}  // namespace

// ---- Page ----------------------------------------------------------------------------

PDFDocumentPageThumbnailViewer& PDFDocumentPageThumbnailViewer::TPage::Viewer() const {
  // The cast holds because CreatePage makes these pages with the thumbnail viewer itself as owner.
  return static_cast<PDFDocumentPageThumbnailViewer&>(Owner());
}

void PDFDocumentPageThumbnailViewer::TPage::RecalculateSize() {
  PreviewPageSizeOptions& options = SizeOptions();
  options.Assigned = !options.Assigned;
  options.Assigned = true;
  const int32_t size = Viewer().Size();
  // Each cell is a square of the thumbnail size whatever the page's proportions; the picture is
  // fitted into it later.
  options.MinUsefulSize = {size, size};
  options.Size = options.MinUsefulSize;
}

// Needs the final cell position, so DoLayoutCalculated calls it after the cells are placed. The
// rectangles build on each other: picture, border, selection, then caption. For a 200 by 200 cell
// at scale 1 with borders of 1, a 20 by 12 caption and a 612 by 792 page, 179 by 157 is available.
// The height decides, giving a 121 by 157 picture at (39, 15), a selection ending at 183 and a
// caption from 188 to 200.
void PDFDocumentPageThumbnailViewer::TPage::CalculateThumbnailLayout() {
  PDFDocumentPageThumbnailViewer& viewer = Viewer();
  const BorderWidths& b = viewer.Borders();
  const core::Size caption = viewer.PageCaptionSize();
  thumbnailBounds_ = ContentBounds();
  const core::Rect& cell = thumbnailBounds_;
  const double availableWidth = cell.Width() - viewer.Scaled(20) - std::max(b.Left, b.Top);
  const double availableHeight = cell.Height() - viewer.Scaled(20) -
                                 (caption.Height + viewer.Scaled(10)) - std::max(b.Right, b.Bottom);
  PDFPage* documentPage = ThumbnailDocumentPage(viewer, Index());
  // With no document page at this index a 1 by 1 size stands in, which lays out as a square
  // picture.
  core::PointF size = documentPage ? documentPage->Size() : core::PointF{1, 1};
  if (ThumbnailViewTurned(viewer.RotationAngle())) std::swap(size.X, size.Y);
  const double pageWidth = RoundHalfEven(size.X), pageHeight = RoundHalfEven(size.Y);
  // The smaller ratio keeps the whole page inside the space. The lower limit of 1 prevents a
  // division by zero for an empty page size.
  const double fit = std::min(availableHeight / std::max(1.0, pageHeight),
                              availableWidth / std::max(1.0, pageWidth));
  // In a very small cell the available space is negative; the limit makes the picture empty
  // instead of inverted.
  const int32_t pictureWidth = std::max(0, RoundHalfEven(pageWidth * fit));
  const int32_t pictureHeight = std::max(0, RoundHalfEven(pageHeight * fit));
  const int32_t left = cell.Left + (cell.Width() - pictureWidth) / 2;
  // The caption's height is taken off too, so the picture sits above the middle and leaves room
  // for the number.
  const int32_t top = cell.Top + (cell.Height() - pictureHeight - caption.Height) / 2;
  imageBounds_ = {left, top, left + pictureWidth, top + pictureHeight};
  imageBorderBounds_ = GrowRect(imageBounds_, b.Left, b.Top, b.Right, b.Bottom);
  const int32_t s10 = viewer.Scaled(10);
  selectionBounds_ = GrowRect(imageBorderBounds_, s10, s10, s10, s10);
  const int32_t captionLeft = cell.Left + (cell.Width() - caption.Width) / 2;
  const int32_t captionTop = selectionBounds_.Bottom + s10 / 2;
  captionBounds_ = {captionLeft, captionTop, captionLeft + caption.Width,
                    captionTop + caption.Height};
}

// Paints from back to front, so the order matters: selection, border, picture, frame of the
// current page, page number.
void PDFDocumentPageThumbnailViewer::TPage::Draw(platform::graphics::Canvas& canvas) {
  PDFDocumentPageThumbnailViewer& viewer = Viewer();
  const core::Point scroll = viewer.ScrollPosition();
  platform::graphics::Brush brush;
  if (viewer.IsPageSelected(Index())) {
    brush.Color = 0xE6C89B;  // the selection colour, light
    canvas.SetBrush(brush);
    canvas.FillRect(ToClient(selectionBounds_, scroll));
  }
  brush.Color = 0x808080;
  canvas.SetBrush(brush);
  // Fills the whole border rectangle; the picture drawn over it leaves only the rim showing. Until
  // a picture is ready, the place may appear as a plain block.
  canvas.FillRect(ToClient(imageBorderBounds_, scroll));
  if (viewer.Renderer()) viewer.Renderer()->Draw(canvas, Index(), ToClient(imageBounds_, scroll));
  // The current page is kept apart from the selection, so a thumbnail can show the frame, the
  // selection colour, both or neither.
  if (Index() == viewer.CurrentPageIndex()) {
    // The shown page: a frame of 3 pixels in the selection's dark colour round its picture.
    const core::Rect r = ToClient(imageBorderBounds_, scroll);
    constexpr int32_t w = 3;
    brush.Color = 0xA65400;
    canvas.SetBrush(brush);
    // Four strips outside the border. The top and bottom ones reach 3 pixels further on each side
    // to close the corners, and the picture itself is not covered.
    canvas.FillRect({r.Left - w, r.Top - w, r.Right + w, r.Top});
    canvas.FillRect({r.Left - w, r.Bottom, r.Right + w, r.Bottom + w});
    canvas.FillRect({r.Left - w, r.Top, r.Left, r.Bottom});
    canvas.FillRect({r.Right, r.Top, r.Right + w, r.Bottom});
  }
  const core::Rect caption = ToClient(captionBounds_, scroll);
  canvas.SetBackgroundMode(platform::graphics::BackgroundMode::Transparent);
  canvas.SetFont(viewer.Font(), 0);
  canvas.TextOut(caption.Left, caption.Top, core::U16(std::to_string(Index() + 1)));
}

// ---- Renderer ------------------------------------------------------------------------

PDFDocumentPageThumbnailViewer::TRenderer::TRenderer(PDFDocumentCustomViewer* viewer)
    : PDFDocumentViewerAsyncRenderer(viewer) {
  SetCacheVisiblePagesOnly(true);
}

float PDFDocumentPageThumbnailViewer::TRenderer::GetPageScale(int32_t pageIndex) {
  PDFPage* page = ThumbnailDocumentPage(Viewer(), pageIndex);
  if (!page) return 1;
  // The factor is a length in pixels along the page's own width, so 153 for a page 612 wide gives
  // a scale of 0.25. The lower limit avoids dividing by a zero width.
  return RenderFactor(pageIndex) / std::max(1e-6f, page->Size().X);
}

void PDFDocumentPageThumbnailViewer::TRenderer::ProcessPage(int32_t pageIndex, float factor) {
  // The count of active tasks stays as it is: one thumbnail goes to the service per tick,
  // and the service runs them one at a time in order.
  Service().ScheduleRenderBySize(&Viewer(), pageIndex, factor);
}

// ---- Viewer --------------------------------------------------------------------------

PDFDocumentPageThumbnailViewer::PDFDocumentPageThumbnailViewer(ViewerTimerFactory timers)
    : PDFDocumentCustomViewer(std::move(timers)) {
  // Set before anything can ask for a caption size, as calling it empty would throw. It reads
  // `font_` when called, so a later font change takes effect by itself.
  MeasureCaption = [this](const core::String& text) {
    platform::fonts::FontMetrics metrics;
    platform::fonts::GetFontMetrics(font_, metrics);
    return core::Size{platform::fonts::TextWidth(font_, text), metrics.Height()};
  };
  BeginUpdate();
  // Virtual calls made from here reach this class's factories such as CreateRenderer; from the
  // base constructor they would not.
  InitializeViewer();
  SetRenderContentDelay(250);
  CancelUpdate();
}

PDFDocumentPageThumbnailViewer::~PDFDocumentPageThumbnailViewer() {
  // Takes this viewer off the document's listener and secondary viewer lists, so the document
  // keeps no pointer to a destroyed object. The document must therefore still exist here.
  SetDocument(nullptr);
  DestroySubObjects();
}

std::unique_ptr<PDFDocumentViewerCustomRenderer> PDFDocumentPageThumbnailViewer::CreateRenderer() {
  return std::make_unique<TRenderer>(this);
}

namespace {

// The cells form a grid centred across the pane and starting at its top however few
// they are: a one-page document's thumbnail stands where a longer list has its first, not
// in the middle of the pane, and a short last row starts at the grid's left edge.
class ThumbnailLayoutCalculator : public PreviewLayoutCalculator {
 public:
  using PreviewLayoutCalculator::PreviewLayoutCalculator;
  void Calculate() override {
    ArrangeRows();
    Preview& preview = Owner();
    // The code below reads page 0, so an empty list has to leave first.
    if (preview.PageCount() == 0) return;
    const core::Rect area = PageArea();
    const int32_t cell = preview.Page(0)->ContentBounds().Width();
    const int32_t spacing = preview.PageSpacing();
    // n cells need n * cell + (n - 1) * spacing, which is why one spacing is added to the width. A
    // width of 500 with cells of 100 and a spacing of 10 gives 510 / 110 = 4 columns, 430 wide,
    // and a shift of 35. The page count plays no part, so a single page gets the same shift.
    const int32_t columns = std::max(1, (area.Width() + spacing) / std::max(1, cell + spacing));
    // Stays at 0 when one cell is wider than the pane, so the cell's left edge is not pushed out
    // of reach.
    const int32_t dx = std::max(0, (area.Width() - (columns * cell + (columns - 1) * spacing)) / 2);
    for (int32_t i = 0; i < preview.PageCount(); ++i) {
      PreviewPage& page = *preview.Page(i);
      const core::Rect b = page.ContentBounds();
      page.SetContentBounds({b.Left + dx, b.Top, b.Right + dx, b.Bottom});
    }
  }
};

}  // namespace

std::unique_ptr<PreviewLayoutCalculator> PDFDocumentPageThumbnailViewer::CreateLayoutCalculator() {
  return std::make_unique<ThumbnailLayoutCalculator>(*this);
}

std::unique_ptr<PreviewPage> PDFDocumentPageThumbnailViewer::CreatePage(int32_t index) {
  auto page = std::make_unique<TPage>(*this, index);
  // An index beyond the document's pages leaves the thumbnail without a document page.
  if (Document() && index < Document()->Pages().Count())
    page->SetDocumentPage(Document()->Pages().GetPage(index));
  return page;
}

void PDFDocumentPageThumbnailViewer::SetDocument(PDFViewerCustomDocument* document) {
  // Makes a repeated call harmless, such as the destructor's after Clear has already detached the
  // document.
  if (document == Document()) return;
  // Selected and saved page indexes refer to the old document and mean nothing in the next one.
  selectedPages_.clear();
  saveSelectedPages_.clear();
  if (Renderer()) Renderer()->Clear();
  // Zero is limited to the smallest allowed size, so a new document starts with the smallest
  // thumbnails.
  SetSize(0);
  if (Document()) {
    // Document() still returns the old one here; the pointer changes only after the lists of both
    // documents are settled.
    Document()->RemoveListener(this);
    Document()->RemoveSecondaryViewer(this);
  }
  if (document) {
    document->AddListener(this);
    document->AddSecondaryViewer(this);
  }
  SetDocumentPointer(document);
  // Runs after the pointer is set, because the page count and the caption size are read from the
  // new document.
  RecreatePages(true);
}

void PDFDocumentPageThumbnailViewer::Clear() {
  PDFDocumentCustomViewer::Clear();
  SetDocument(nullptr);
}

void PDFDocumentPageThumbnailViewer::RecreatePages(bool clear) {
  BeginUpdate();
  try {
    if (clear) {
      if (Renderer()) Renderer()->Clear();
      selectedPages_.clear();
    }
    ExecuteWithResyncLock([this] {
      // Dropping to zero first makes the later SetPageCount create the pages afresh instead of
      // keeping those of the earlier state.
      SetPageCount(0);
      if (!Document() || Document()->IsEmpty()) {
        CalculateCaptionSize();
        // Leaves only the lambda; EndUpdate below still runs.
        return;
      }
      // Measured before the pages exist, as their layout reads the caption size.
      CalculateCaptionSize();
      SetPageCount(Document()->Pages().Count());
    });
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void PDFDocumentPageThumbnailViewer::CalculateCaptionSize() {
  if (!Document()) {
    pageCaptionSize_ = {};
    return;
  }
  // One size serves all captions, taken from the page count plus one: 99 pages measure "100".
  // Shorter numbers start at the left edge of that box and are not centred singly.
  pageCaptionSize_ = MeasureCaption(core::U16(std::to_string(Document()->Pages().Count() + 1)));
}

void PDFDocumentPageThumbnailViewer::DoLayoutCalculated() {
  for (int32_t i = 0; i < PageCount(); ++i) ThumbnailPage(i)->CalculateThumbnailLayout();
  // The render queue comes after the layout, because the render factor is read from the picture
  // bounds just computed.
  UpdateRenderQueue(false);
}

void PDFDocumentPageThumbnailViewer::SetFont(const platform::fonts::FontDescription& font) {
  font_ = font;
  // The layout places the captions by this size, so it has to be measured first.
  CalculateCaptionSize();
  CalculateLayout();
}

void PDFDocumentPageThumbnailViewer::SetBorderWidths(const BorderWidths& widths) {
  borders_ = widths;
  // Borders take space from the picture, so pictures rendered for the old size no longer fit.
  if (Renderer()) Renderer()->Clear();
  CalculateLayout();
}

int32_t PDFDocumentPageThumbnailViewer::Scaled(int32_t pixels) const {
  // Rounds halves away from zero: 10 pixels at a scale of 1.25 are 12.5 and become 13.
  return static_cast<int32_t>(std::lround(pixels * double(ScreenScale())));
}

void PDFDocumentPageThumbnailViewer::SetSize(int32_t value) {
  // The upper limit is applied last, so it wins if the two limits ever cross.
  const int32_t size = std::min(std::max(value, minSize_), maxSize_);
  if (size == size_) return;
  size_ = size;
  const int32_t selected = SelPageIndex();
  BeginUpdate();
  // Resized inside one update, with the listener called before it ends.
  for (int32_t i = 0; i < PageCount(); ++i) Page(i)->RecalculateSize();
  if (OnThumbnailSizeChanged) OnThumbnailSizeChanged(*this);
  EndUpdate();
  // After the update, since a new cell size moves the pages and the selected one may have left the
  // view.
  if (selected >= 0) MakePageVisible(selected, false);
  DelayRendering();
  UpdateRenderQueue(true);
}

void PDFDocumentPageThumbnailViewer::SetMinSize(int32_t value) {
  if (value == minSize_) return;
  minSize_ = value;
  // A size still within the limits stays as it is, and SetSize then returns without a notice or a
  // new layout.
  SetSize(std::min(std::max(size_, minSize_), maxSize_));
}

void PDFDocumentPageThumbnailViewer::SetMaxSize(int32_t value) {
  if (value == maxSize_) return;
  maxSize_ = value;
  SetSize(std::min(std::max(size_, minSize_), maxSize_));
}

float PDFDocumentPageThumbnailViewer::GetRenderFactor(int32_t pageIndex) {
  const TPage* page = ThumbnailPage(pageIndex);
  if (!page) return 0;
  // Gives the picture's extent along the page's own width. On a quarter turn that side runs
  // vertically, hence the height. GetPageScale divides by the unturned width, so the two must
  // agree.
  return static_cast<float>(ThumbnailViewTurned(RotationAngle()) ? page->ImageBounds().Height()
                                                                 : page->ImageBounds().Width());
}

// ---- Selection -----------------------------------------------------------------------

std::vector<int32_t> PDFDocumentPageThumbnailViewer::GetSelectedPageNumbers() const {
  // The selection is kept in the order it was made; a sorted copy is returned, counted from 1.
  // Selecting 4, 0, 2 gives 1, 3, 5.
  std::vector<int32_t> numbers = selectedPages_;
  std::sort(numbers.begin(), numbers.end());
  for (int32_t& n : numbers) ++n;
  return numbers;
}

bool PDFDocumentPageThumbnailViewer::IsPageSelected(int32_t pageIndex) const {
  return std::find(selectedPages_.begin(), selectedPages_.end(), pageIndex) != selectedPages_.end();
}

void PDFDocumentPageThumbnailViewer::SaveSelection() {
  saveSelectedPages_ = selectedPages_;
}

void PDFDocumentPageThumbnailViewer::RestoreSelection() {
  selectedPages_ = saveSelectedPages_;
  // A saved selection serves once: restoring again without saving leaves nothing selected.
  saveSelectedPages_.clear();
  if (!selectedPages_.empty()) SetSelPageIndex(selectedPages_.front());
}

void PDFDocumentPageThumbnailViewer::SelectOnly(int32_t pageIndex) {
  selectedPages_.assign(1, pageIndex);
}

// Replaces the selection with all pages between the last clicked and the focused one, both
// included and in either direction. Last clicked 5 and focused 2 give 2, 3, 4, 5. The loop limits
// drop indexes outside the present pages.
void PDFDocumentPageThumbnailViewer::SelectRange() {
  selectedPages_.clear();
  const int32_t from = std::min(currentFocusedPageIndex_, lastClickedPageIndex_);
  const int32_t to = std::max(currentFocusedPageIndex_, lastClickedPageIndex_);
  for (int32_t i = std::max(0, from); i <= to && i < PageCount(); ++i) selectedPages_.push_back(i);
}

void PDFDocumentPageThumbnailViewer::SelectPageAtPoint(PDFViewerShiftState shift,
                                                       core::Point point) {
  const int32_t page = PageAtPoint(point);
  if (page < 0) {
    // A click between thumbnails clears the selection, unless Shift is held.
    if (!shift.Shift) selectedPages_.clear();
    Invalidate();
    return;
  }
  // Ctrl is tested first, so with both keys down the click toggles the page. The page becomes the
  // last clicked one even when it was just deselected.
  if (shift.Ctrl) {
    auto it = std::find(selectedPages_.begin(), selectedPages_.end(), page);
    if (it != selectedPages_.end())
      selectedPages_.erase(it);
    else
      selectedPages_.push_back(page);
    lastClickedPageIndex_ = page;
    SetSelPageIndex(page);
  } else if (shift.Shift) {
    currentFocusedPageIndex_ = page;
    SelectRange();
    // Updated only after SelectRange has used the old value as the other end. The next range then
    // starts here: a click on 2, Shift on 5 and Shift on 8 select 2 to 5, then 5 to 8.
    lastClickedPageIndex_ = page;
    SetSelPageIndex(page);
  } else {
    lastClickedPageIndex_ = page;
    SetSelPageIndex(page);
    SelectOnly(page);
  }
  Invalidate();
}

void PDFDocumentPageThumbnailViewer::MouseDown(PDFViewerMouseButton button,
                                               PDFViewerShiftState shift, core::Point point) {
  if (button == PDFViewerMouseButton::Left) {
    SelectPageAtPoint(shift, point);
    return;
  }
  if (button != PDFViewerMouseButton::Right || PageCount() == 0) return;
  const core::Point scroll = ScrollPosition();
  int32_t page = FindNearestFullyVisiblePage(
      point, [&](int32_t i) { return ToClient(ThumbnailPage(i)->ImageBounds(), scroll); });
  // Falls back to the first page when no picture is fully visible.
  if (page < 0) page = 0;
  // A page that is already selected keeps the whole selection, so the popup handler finds several
  // pages if there were several. Otherwise the page replaces the selection.
  if (!IsPageSelected(page)) SelectOnly(page);
  Invalidate();
  // Called last, when the selection is already up to date for the handler.
  if (OnContextPopup) OnContextPopup(*this, point);
}

void PDFDocumentPageThumbnailViewer::KeyDown(PDFViewerKey key, PDFViewerShiftState shift) {
  if (key == PDFViewerKey::Enter || key == PDFViewerKey::NumpadAdd ||
      key == PDFViewerKey::NumpadSubtract)
    return;
  // The preview's own keys move the selected page through the grid.
  const int32_t count = PageCount();
  const int32_t selected = std::max(0, SelPageIndex());
  const int32_t row = RowOfPage(selected);
  // The length of the row holding the selected page, 1 if it is in no row. With pages 4 to 7 in a
  // row it is 4, so Up from 5 gives 1.
  const int32_t across = row >= 0 ? Rows()[size_t(row)].Last - Rows()[size_t(row)].First + 1 : 1;
  int32_t target = selected;
  switch (key) {
    case PDFViewerKey::Home:
      target = 0;
      break;
    case PDFViewerKey::End:
      target = count - 1;
      break;
    case PDFViewerKey::Left:
      target = selected - 1;
      break;
    case PDFViewerKey::Right:
      target = selected + 1;
      break;
    case PDFViewerKey::Up:
      target = selected - across;
      break;
    case PDFViewerKey::Down:
      target = selected + across;
      break;
    default:
      break;
  }
  // The clamp keeps moves past either end on the first or last page. It needs at least one page,
  // as its upper limit would otherwise be below the lower.
  if (count > 0 && target != selected) {
    SetSelPageIndex(std::clamp(target, 0, count - 1));
    MakePageVisible(SelPageIndex(), false);
  }
  // Runs after the move, because the range ends at the focused page, which follows the selected
  // one. The last clicked page stays put, so repeated Shift and arrow presses stretch or shrink
  // the range from there. Without Shift the selected pages are left as they are.
  switch (key) {
    case PDFViewerKey::Escape:
      selectedPages_.clear();
      break;
    case PDFViewerKey::Home:
    case PDFViewerKey::End:
    case PDFViewerKey::Left:
    case PDFViewerKey::Right:
    case PDFViewerKey::Up:
    case PDFViewerKey::Down:
      if (shift.Shift) SelectRange();
      break;
    case PDFViewerKey::A:
      if (shift.Ctrl) {
        selectedPages_.clear();
        for (int32_t i = 0; i < count; ++i) selectedPages_.push_back(i);
      }
      break;
    default:
      break;
  }
  Invalidate();
}

void PDFDocumentPageThumbnailViewer::SetCurrentPageIndex(int32_t index) {
  if (index == currentPageIndex_) return;
  currentPageIndex_ = index;
  // Only the frame moves, so a repaint is enough; the selection and the scroll position do not
  // change.
  Invalidate();
}

void PDFDocumentPageThumbnailViewer::DoSelectedPageChanged() {
  // With no selected page (-1) the focus goes to page 0, which keeps it usable as the end of a
  // range.
  currentFocusedPageIndex_ = std::max(SelPageIndex(), 0);
}

}  // namespace qv::pdf
