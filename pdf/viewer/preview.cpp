// The preview stand-in: pages, rows, scrolling, selection, zoom and the platform's
// layout rules.
#include "pdf/viewer/preview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::pdf {

namespace {

// Keeps a list of pages arranged in rows, and scrolls, selects, zooms, hit-tests and paints them.
// Changes to page count, client size or zoom lead to CalculateLayout, where the layout calculator
// applies a fit zoom, places pages in rows, aligns them and stores the content size. Page bounds
// and rows are kept in content coordinates; subtracting the scroll position gives client
// coordinates. Rows stay ordered from top to bottom, which the binary searches rely on. Rectangles
// are half-open, so ones that merely share an edge do not meet.
bool PreviewRectsMeet(const core::Rect& a, const core::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

int32_t ClampToInt32(int64_t value) {
  // Half the int32_t range leaves room to add or subtract two coordinates without overflow:
  // 3000000000 becomes 1073741823.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min() / 2,
                                                  std::numeric_limits<int32_t>::max() / 2));
}

}  // namespace

core::Rect PreviewPage::Bounds() const {
  const core::Point s = preview_.ScrollPosition();
  // Content coordinates become client ones: a page top at 500 with the view scrolled to 480 lies
  // at 20.
  return {contentBounds_.Left - s.X, contentBounds_.Top - s.Y, contentBounds_.Right - s.X,
          contentBounds_.Bottom - s.Y};
}

Preview::Preview() = default;

Preview::~Preview() = default;

PreviewPage* Preview::Page(int32_t index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return pages_[static_cast<size_t>(index)].get();
}

void Preview::SetPageCount(int32_t count) {
  count = std::max(0, count);
  if (count == 0) {
    pages_.clear();
    rows_.clear();
    // The index is set directly here and below, so a selection lost through a change of count
    // raises no selection events.
    selPageIndex_ = -1;
  } else {
    // Pages are dropped from or added at the end, so those that remain keep their objects and
    // indexes.
    if (count < PageCount()) pages_.resize(static_cast<size_t>(count));
    pages_.reserve(static_cast<size_t>(count));
    while (PageCount() < count) {
      pages_.push_back(CreatePage(PageCount()));
      pages_.back()->RecalculateSize();
    }
    if (selPageIndex_ >= count) selPageIndex_ = count - 1;
  }
  // During an update this does nothing, so the rows may still name removed pages; that is why the
  // row loops also test against PageCount().
  CalculateLayout();
}

int32_t Preview::RowOfPage(int32_t pageIndex) const {
  // Finds the first row ending at or after the page. With rows 0..2 and 3..5, page 4 gives row 1.
  // A page past the last row, or before the found row's start, gives -1.
  auto it = std::lower_bound(rows_.begin(), rows_.end(), pageIndex,
                             [](const PreviewRow& row, int32_t index) { return row.Last < index; });
  if (it == rows_.end() || it->First > pageIndex) return -1;
  return static_cast<int32_t>(it - rows_.begin());
}

void Preview::FindVisiblePages(int32_t& first, int32_t& last) const {
  first = last = -1;
  const core::Rect view{scroll_.X, scroll_.Y, scroll_.X + clientSize_.Width,
                        scroll_.Y + clientSize_.Height};
  // Skips to the first row whose bottom lies below the view's top, so a long document is not
  // walked from the start. Both results stay -1 when nothing is visible.
  auto it = std::upper_bound(rows_.begin(), rows_.end(), view.Top,
                             [](int32_t top, const PreviewRow& row) { return top < row.Bottom; });
  for (; it != rows_.end() && it->Top < view.Bottom; ++it)
    for (int32_t i = it->First; i <= it->Last && i < PageCount(); ++i)
      if (PreviewRectsMeet(pages_[static_cast<size_t>(i)]->ContentBounds(), view)) {
        if (first < 0) first = i;
        // These are the ends of a range: a shorter page between them can still lie outside the
        // view.
        last = i;
      }
}

core::Point Preview::MaxScrollPosition() const {
  return {std::max(0, contentSize_.Width - clientSize_.Width),
          std::max(0, contentSize_.Height - clientSize_.Height)};
}

void Preview::SetScrollPosition(core::Point position) {
  const core::Point max = MaxScrollPosition();
  position.X = std::clamp(position.X, 0, max.X);
  position.Y = std::clamp(position.Y, 0, max.Y);
  if (position == scroll_) return;
  // The position is not stored here: the calculator's ScrollContent does that, which lets a
  // derived calculator react. With a maximum of 500, a request for 600 from 450 becomes an offset
  // of 50.
  LayoutCalculator().ScrollContent({position.X - scroll_.X, position.Y - scroll_.Y});
}

void Preview::SetClientSize(core::Size size) {
  size.Width = std::max(0, size.Width);
  size.Height = std::max(0, size.Height);
  if (size == clientSize_) return;
  clientSize_ = size;
  // The layout comes before the notification, so its handlers see rows and content size for the
  // new client size.
  CalculateLayout();
  DoBoundsChanged();
}

void Preview::MakePageVisible(int32_t pageIndex, bool animate) {
  PreviewPage* page = Page(pageIndex);
  if (!page) return;
  const core::Point target{scroll_.X, page->ContentBounds().Top - Indent()};
  // If the host takes on the animation, the scrolling is left to it; otherwise the view jumps.
  // verticalAnimation_ silences the selection events until EndScrollAnimation clears it.
  if (animate && smoothScrolling_ && host_ && host_->AnimateScroll(target)) {
    verticalAnimation_ = true;
    return;
  }
  SetScrollPosition(target);
}

int32_t Preview::PageSpacing() const {
  // The gap is 10 up to 100% and grows with the zoom from there: 250% gives 25.
  return 10 * std::max(100, zoomFactor_) / 100;
}

void Preview::SetSelPageIndex(int32_t index) {
  // Without pages the upper bound is -1, so any index becomes "no selection".
  index = std::clamp(index, -1, PageCount() - 1);
  if (index == selPageIndex_) return;
  if (index != -1 && !CanSelectPage(index)) return;
  // Read once, so that both events are raised or neither is, even if a handler starts or ends an
  // animation in between.
  const bool notify = !verticalAnimation_;
  if (notify) DoSelectedPageChanging();
  selPageIndex_ = index;
  if (notify) DoSelectedPageChanged();
}

void Preview::ResyncSelPageIndex() {
  if (PageCount() == 0) return;
  SetSelPageIndex(LayoutCalculator().VisibleSelectedPage());
}

void Preview::ApplyZoomFactor(int32_t value, bool fromFit) {
  const int32_t clamped = std::clamp(value, minZoomFactor_, maxZoomFactor_);
  // A fit that hits a zoom limit no longer fits, so the mode is dropped: a fit result of 700 with
  // a maximum of 500 leaves zoom 500 and pzmNone.
  if (fromFit && clamped != value) zoomMode_ = PreviewZoomMode::pzmNone;
  if (!fromFit) zoomMode_ = PreviewZoomMode::pzmNone;
  if (clamped == zoomFactor_) return;
  // The old factor is kept for the anchored scroll, which scales by the ratio of the two. No
  // layout is run here; that is the caller's task.
  previousZoomFactor_ = zoomFactor_;
  zoomFactor_ = clamped;
  zoomStateNeedsUpdate_ = true;
}

void Preview::SetZoomFactor(int32_t value) {
  const int32_t clamped = std::clamp(value, minZoomFactor_, maxZoomFactor_);
  // Asking for the current zoom returns before the mode is touched, so a fit mode stays on.
  if (clamped == zoomFactor_) return;
  BeginZoomChange();
  try {
    // While zooming_ is set, CalculateLayout does not raise the zoom event itself; it is raised
    // once, after the zoom change has ended.
    zooming_ = true;
    ApplyZoomFactor(clamped, false);
    CalculateLayout();
    zooming_ = false;
  } catch (...) {
    // An exception from the layout must not leave the flag set or the begun zoom change open.
    zooming_ = false;
    EndZoomChange();
    throw;
  }
  EndZoomChange();
  DoZoomFactorChanged();
}

void Preview::SetMinZoomFactor(int32_t value) {
  // Together with SetMaxZoomFactor this keeps minimum <= maximum, which std::clamp requires. To
  // raise both, set the maximum first: with a maximum of 500, a minimum of 600 would be stored as
  // 500.
  minZoomFactor_ = std::clamp(value, 10, maxZoomFactor_);
  if (zoomFactor_ < minZoomFactor_) SetZoomFactor(minZoomFactor_);
}

void Preview::SetMaxZoomFactor(int32_t value) {
  maxZoomFactor_ = std::max(value, minZoomFactor_);
  if (zoomFactor_ > maxZoomFactor_) SetZoomFactor(maxZoomFactor_);
}

void Preview::SetZoomMode(PreviewZoomMode mode) {
  if (mode == zoomMode_) return;
  // Stored before the layout, because CalculateAll reads the mode to choose the fit. Switching to
  // pzmNone keeps the present zoom and needs no new layout.
  zoomMode_ = mode;
  if (mode != PreviewZoomMode::pzmNone) {
    const int32_t before = zoomFactor_;
    BeginZoomChange();
    zooming_ = true;
    CalculateLayout();
    zooming_ = false;
    EndZoomChange();
    if (before != zoomFactor_) DoZoomFactorChanged();
  }
  DoZoomModeChanged();
}

void Preview::EndUpdate() {
  // Updates nest: the layout runs when the outermost one ends, and a surplus call is ignored.
  if (updateCount_ > 0 && --updateCount_ == 0) CalculateLayout();
}

void Preview::CancelUpdate() {
  // Closes an update without running the layout that EndUpdate would.
  if (updateCount_ > 0) --updateCount_;
}

void Preview::EndScrollAnimation(bool stoppedEarly) {
  (void)stoppedEarly;
  verticalAnimation_ = false;
  horizontalAnimation_ = false;
}

void Preview::CalculateLayout() {
  if (updateCount_ > 0) return;
  const int32_t zoom = zoomFactor_;
  LayoutCalculator().CalculateAll();
  const core::Point max = MaxScrollPosition();
  // The content may have shrunk, so the old position is brought back into range. It is set
  // directly, without ScrollContent, so no scroll event is raised.
  scroll_.X = std::clamp(scroll_.X, 0, max.X);
  scroll_.Y = std::clamp(scroll_.Y, 0, max.Y);
  Invalidate();
  // A fit mode may have chosen another zoom in this pass.
  if (zoom != zoomFactor_ && !zooming_) DoZoomFactorChanged();
  DoLayoutCalculated();
}

PreviewLayoutCalculator& Preview::LayoutCalculator() {
  // Made on first use and then kept for all later layouts and scrolls.
  if (!calculator_) calculator_ = CreateLayoutCalculator();
  return *calculator_;
}

std::unique_ptr<PreviewLayoutCalculator> Preview::CreateLayoutCalculator() {
  return std::make_unique<PreviewLayoutCalculator>(*this);
}

void Preview::InvalidatePage(int32_t pageIndex) {
  PreviewPage* page = Page(pageIndex);
  if (page && host_) host_->InvalidateRect(page->Bounds());
}

void Preview::InvalidatePages() {
  int32_t first = -1, last = -1;
  FindVisiblePages(first, last);
  // With no visible page first and last are both -1, so the loop starts at 0, past its end, and
  // does nothing.
  for (int32_t i = std::max(0, first); i <= last; ++i) InvalidatePage(i);
}

void Preview::Invalidate() {
  if (host_) host_->InvalidateRect(ClientBounds());
}

void Preview::RepaintNow() {
  if (host_) host_->RepaintNow();
}

void Preview::Paint(platform::graphics::Canvas& canvas) {
  int32_t first = -1, last = -1;
  FindVisiblePages(first, last);
  for (int32_t i = std::max(0, first); i <= last; ++i) pages_[static_cast<size_t>(i)]->Draw(canvas);
}

int32_t Preview::PageAtPoint(core::Point point) const {
  // The client point is moved into content coordinates, in which rows and bounds are stored: y =
  // 20 with the view scrolled to 300 is looked up as 320.
  const core::Point p{point.X + scroll_.X, point.Y + scroll_.Y};
  auto it = std::upper_bound(rows_.begin(), rows_.end(), p.Y,
                             [](int32_t y, const PreviewRow& row) { return y < row.Bottom; });
  // The search found the first row ending below the point; if that row also starts below it, the
  // point is in a gap between rows.
  if (it == rows_.end() || it->Top > p.Y) return -1;
  for (int32_t i = it->First; i <= it->Last && i < PageCount(); ++i) {
    const core::Rect& r = pages_[static_cast<size_t>(i)]->ContentBounds();
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return i;
  }
  return -1;
}

// ---- The platform's layout rules ----------------------------------------------------

core::Size PreviewLayoutCalculator::ZoomedPageSize(const PreviewPage& page) const {
  const PreviewPageSizeOptions& options = page.SizeOptions();
  // Zoom is in percent: a side of 800 at screen scale 1.5 and zoom 50 has factor 0.75 and becomes
  // 600.
  const double factor = double(preview_.ScreenScale()) * preview_.ZoomFactor() / 100.0;
  // Each side is kept so that the rows of every page fit the coordinate range.
  const int64_t maxSide = std::clamp<int64_t>(
      (std::numeric_limits<int32_t>::max() / 4) / std::max(1, preview_.PageCount()), 2, 1 << 24);
  const auto side = [&](int32_t size, int32_t minimum) {
    const double v = std::round(std::max(0, size) * factor);
    // The cap is applied last, so it wins over the minimum useful size. With 1000 pages it is
    // 536870.
    return static_cast<int32_t>(
        std::clamp<double>(std::max<double>(v, minimum), 1, static_cast<double>(maxSide)));
  };
  return {side(options.Size.Width, options.MinUsefulSize.Width),
          side(options.Size.Height, options.MinUsefulSize.Height)};
}

bool PreviewLayoutCalculator::IsRowFull(int32_t pagesInRow, const core::Rect& area,
                                        const core::Rect& rowSoFar, core::Size pageSize) {
  // An empty row accepts its page even when that is wider than the area. ArrangeRows depends on
  // this, since a full row must already exist to be closed.
  if (pagesInRow == 0) return false;
  if (preview_.ZoomMode() == PreviewZoomMode::pzmPages) return pagesInRow >= 1;
  // With the row ending at 410, a gap of 10 and the area ending at 810, a page 390 wide just fits
  // and one of 400 starts a new row.
  return int64_t(rowSoFar.Right) + preview_.PageSpacing() + pageSize.Width > area.Right;
}

core::Rect PreviewLayoutCalculator::PageArea() {
  const core::Size client = preview_.ClientSize();
  const int32_t indent = preview_.Indent();
  // The right and bottom edges do not pass the left and top ones: a client 15 wide with indent 10
  // gives width 0, not a negative one.
  return {indent, indent, std::max(indent, client.Width - indent),
          std::max(indent, client.Height - indent)};
}

namespace {

core::Rect PagesBoundingRect(const Preview& preview) {
  core::Rect r;
  for (int32_t i = 0; i < preview.PageCount(); ++i) {
    const core::Rect& b = preview.Page(i)->ContentBounds();
    // Starting from the first page keeps the default rectangle out of the union.
    if (i == 0) {
      r = b;
      continue;
    }
    r.Left = std::min(r.Left, b.Left);
    r.Top = std::min(r.Top, b.Top);
    r.Right = std::max(r.Right, b.Right);
    r.Bottom = std::max(r.Bottom, b.Bottom);
  }
  return r;
}

}  // namespace

int32_t PreviewLayoutCalculator::ContentHeight() {
  const int32_t indent = 2 * preview_.Indent();
  if (preview_.Rows().empty()) return indent;
  // Rows are ordered, so the extent comes from the first and the last.
  return preview_.Rows().back().Bottom - preview_.Rows().front().Top + indent;
}

int32_t PreviewLayoutCalculator::ContentWidth() {
  // When fitting to the width the content is as wide as the client, so there is nothing to scroll
  // sideways.
  if (preview_.PageCount() == 0 || preview_.ZoomMode() == PreviewZoomMode::pzmPageWidth)
    return preview_.ClientSize().Width;
  return PagesBoundingRect(preview_).Width() + 2 * preview_.Indent();
}

void PreviewLayoutCalculator::VisiblePageRange(int32_t& first, int32_t& last) {
  preview_.FindVisiblePages(first, last);
  // If no page meets the view, the whole document is returned; without pages both stay -1.
  if (first < 0 && preview_.PageCount() > 0) {
    first = 0;
    last = preview_.PageCount() - 1;
  }
}

int32_t PreviewLayoutCalculator::WidestPageAt100() const {
  // Starts at 1, so the result is positive even if page widths are 0.
  int32_t widest = 1;
  for (int32_t i = 0; i < preview_.PageCount(); ++i)
    widest = std::max(widest, preview_.Page(i)->SizeOptions().Size.Width);
  return widest;
}

void PreviewLayoutCalculator::ZoomToPageWidth() {
  const double w = PageArea().Width();
  const double m = WidestPageAt100() * double(preview_.ScreenScale());
  // Rounded down so that the widest page does not outgrow the area: 1000 / 816 gives 122%, about
  // 996 pixels.
  preview_.ApplyZoomFactor(static_cast<int32_t>(std::floor(w / std::max(1.0, m) * 100)), true);
}

void PreviewLayoutCalculator::ZoomToPages() {
  const double h = PageArea().Height();
  // The height is fitted to the selected page, or the first when none is selected, but the width
  // to the widest page; the smaller zoom wins.
  const int32_t index = std::max(0, preview_.SelPageIndex());
  const PreviewPage* page = preview_.Page(std::min(index, preview_.PageCount() - 1));
  const double p = (page ? page->SizeOptions().Size.Height : 1) * double(preview_.ScreenScale());
  const double w = PageArea().Width();
  const double m = WidestPageAt100() * double(preview_.ScreenScale());
  const int32_t byWidth = static_cast<int32_t>(std::floor(w / std::max(1.0, m) * 100));
  const int32_t byHeight = static_cast<int32_t>(std::floor(h / std::max(1.0, p) * 100));
  const PreviewZoomMode mode = preview_.ZoomMode();
  preview_.ApplyZoomFactor(std::min(byHeight, byWidth), true);
  preview_.zoomMode_ = mode;  // a clamped value keeps this mode
}

void PreviewLayoutCalculator::ArrangeRows() {
  std::vector<PreviewRow>& rows = preview_.MutableRows();
  rows.clear();
  const core::Rect area = PageArea();
  const int32_t spacing = preview_.PageSpacing();
  // Positions run in 64 bits and are clamped when stored, so a long document cannot overflow them.
  int64_t x = area.Left, y = area.Top, rowBottom = area.Top;
  core::Rect rowSoFar{area.Left, area.Top, area.Left, area.Top};
  int32_t inRow = 0;
  for (int32_t i = 0; i < preview_.PageCount(); ++i) {
    PreviewPage& page = *preview_.Page(i);
    const core::Size size = ZoomedPageSize(page);
    // For an area of 10..810 and gap 10, pages 400 x 500 and 380 x 600 take 10..410 and 420..800.
    // A third, 400 wide, does not fit, so the row closes at bottom 610 and the next starts at 620.
    if (IsRowFull(inRow, area, rowSoFar, size)) {
      rows.back().Bottom = ClampToInt32(rowBottom);
      y = rowBottom + spacing;
      x = area.Left;
      inRow = 0;
    }
    if (inRow == 0) {
      // The bottom is provisional: it is known once the row's tallest page is, and is filled in
      // when the row closes or after the loop.
      rows.push_back({i, i, ClampToInt32(y), ClampToInt32(y)});
      rowBottom = y;
      rowSoFar = {ClampToInt32(x), ClampToInt32(y), ClampToInt32(x), ClampToInt32(y)};
    }
    const core::Rect bounds{ClampToInt32(x), ClampToInt32(y), ClampToInt32(x + size.Width),
                            ClampToInt32(y + size.Height)};
    page.SetContentBounds(bounds);
    rows.back().Last = i;
    rowSoFar.Right = bounds.Right;
    rowBottom = std::max<int64_t>(rowBottom, bounds.Bottom);
    x = bounds.Right + int64_t(spacing);
    ++inRow;
  }
  if (!rows.empty()) rows.back().Bottom = ClampToInt32(rowBottom);
}

void PreviewLayoutCalculator::AlignRows() {
  const core::Rect area = PageArea();
  for (const PreviewRow& row : preview_.Rows()) {
    const core::Rect& first = preview_.Page(row.First)->ContentBounds();
    const core::Rect& last = preview_.Page(row.Last)->ContentBounds();
    // Centres the row in the area, or leaves it at the left indent when it is wider. It must be
    // computed before the loop, because `first` and `last` refer to bounds the loop rewrites.
    const int32_t dx = std::max(0, (area.Width() - (last.Right - first.Left)) / 2);
    const int32_t height = row.Bottom - row.Top;
    for (int32_t i = row.First; i <= row.Last; ++i) {
      PreviewPage& page = *preview_.Page(i);
      core::Rect b = page.ContentBounds();
      // Centres each page in its row's height: a page 500 high in a row of 600 moves down by 50.
      const int32_t dy = (height - b.Height()) / 2;
      b = {b.Left + dx, b.Top + dy, b.Right + dx, b.Bottom + dy};
      page.SetContentBounds(b);
    }
  }
}

void PreviewLayoutCalculator::Calculate() {
  ArrangeRows();
  AlignRows();
  // Pages lower than the area together are moved down by half the difference.
  std::vector<PreviewRow>& rows = preview_.MutableRows();
  if (rows.empty()) return;
  const int32_t total = rows.back().Bottom - rows.front().Top;
  // Rows 500 high together in an area of 800 move down by 150.
  const int32_t dy = (PageArea().Height() - total) / 2;
  if (dy <= 0) return;
  for (PreviewRow& row : rows) {
    // Rows must move with their pages, because visibility and hit tests search the rows first.
    row.Top += dy;
    row.Bottom += dy;
  }
  for (int32_t i = 0; i < preview_.PageCount(); ++i) {
    PreviewPage& page = *preview_.Page(i);
    core::Rect b = page.ContentBounds();
    page.SetContentBounds({b.Left, b.Top + dy, b.Right, b.Bottom + dy});
  }
}

void PreviewLayoutCalculator::CalculateAll() {
  if (preview_.PageCount() > 0) {
    // The fit comes before Calculate, since page sizes depend on the zoom it chooses.
    if (preview_.ZoomMode() == PreviewZoomMode::pzmPageWidth) ZoomToPageWidth();
    if (preview_.ZoomMode() == PreviewZoomMode::pzmPages) ZoomToPages();
  }
  Calculate();
  // Measured last, from the rows and bounds just laid out.
  preview_.SetContentSize({ContentWidth(), ContentHeight()});
}

void PreviewLayoutCalculator::ScrollContent(core::Point offset) {
  const core::Point s = preview_.ScrollPosition();
  // The offset is applied unclamped; SetScrollPosition limits it beforehand. The position is
  // stored before the repaint request and the event, so both work with the new one.
  preview_.StoreScrollPosition({s.X + offset.X, s.Y + offset.Y});
  preview_.Invalidate();
  preview_.DoScrolled();
}

int32_t PreviewLayoutCalculator::VisibleSelectedPage() {
  int32_t first = -1, last = -1;
  preview_.FindVisiblePages(first, last);
  const int32_t selected = preview_.SelPageIndex();
  if (first < 0) return selected;
  // Lying within the range is not enough, as a page between its ends may be out of view. With
  // pages 3..5 visible, a visible page 4 stays selected, while page 1 gives way to 3.
  if (selected >= first && selected <= last && preview_.Page(selected) &&
      PreviewRectsMeet(preview_.Page(selected)->Bounds(), preview_.ClientBounds()))
    return selected;
  return first;
}

}  // namespace qv::pdf
