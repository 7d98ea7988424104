// The page view info rows of a view, over prefix sums of the pages' heights.
#include "wordprocessor/commands/view/page_view_info_generator.h"

#include <algorithm>
#include <cmath>

namespace qv::wp {

// Only X is compared; the row lookup has already matched Y. With pages at 0 to 100 and 120 to 220,
// X = 110 lies in the gap: strict gives null, otherwise the page at 0. An empty row gives null
// either way.
PageViewInfo* PageViewInfoRow::GetPageAtPoint(core::Point point, bool strict) const {
  PageViewInfo* nearest = nullptr;
  for (const auto& page : pages_) {
    if (point.X >= page->Bounds.Left && point.X < page->Bounds.Right) return page.get();
    // The first page is taken unconditionally, which covers an X left of the whole row; later
    // pages replace it while their left edge is at or before X.
    if (!nearest || point.X >= page->Bounds.Left) nearest = page.get();
  }
  return strict ? nullptr : nearest;
}

// The index finds the slot and the pointer comparison confirms it, since a row built before a new
// layout can hold another page with the same index. The argument is dereferenced, so it must be a
// live page.
PageViewInfo* PageViewInfoRow::FindPage(const Page* page) const {
  if (!page) return nullptr;
  const int32_t offset = page->PageIndex - FirstPageIndex;
  if (offset < 0 || offset >= static_cast<int32_t>(pages_.size())) return nullptr;
  PageViewInfo* info = pages_[static_cast<size_t>(offset)].get();
  return info->Page() == page ? info : nullptr;
}

// A scale of zero or less becomes 1, because logical coordinates are found by dividing by it. The
// visible width is still 0 here, so the first layout puts one page in each row.
PageViewInfoGenerator::PageViewInfoGenerator(const PageCollection& pages, double scale,
                                             int32_t pageGap)
    : pages_(pages), scale_(scale > 0 ? scale : 1.0), pageGap_(pageGap) {
  ResetPages(PageGenerationStrategyType::RunningHeight);
}

// Each page is rounded on its own, and FillRow uses the same rounded sizes as the prefix sums, so
// drawn pages and row offsets agree to the pixel.
int32_t PageViewInfoGenerator::PageHeight(int32_t pageIndex) const {
  return static_cast<int32_t>(std::lround(pages_.Items(pageIndex)->Bounds.Height() * scale_));
}

int32_t PageViewInfoGenerator::PageWidth(int32_t pageIndex) const {
  return static_cast<int32_t>(std::lround(pages_.Items(pageIndex)->Bounds.Width() * scale_));
}

void PageViewInfoGenerator::ResetPages(PageGenerationStrategyType strategy) {
  strategy_ = strategy;
  // The shown rows point at pages that may be gone, so they are dropped and not adapted.
  rows_.clear();
  LayOutRows();
}

void PageViewInfoGenerator::SetVisibleWidth(int32_t value) {
  if (value == visibleWidth_) return;
  visibleWidth_ = value;
  rows_.clear();
  LayOutRows();
}

void PageViewInfoGenerator::SetOnePagePerRow(bool value) {
  if (value == onePagePerRow_) return;
  onePagePerRow_ = value;
  rows_.clear();
  LayOutRows();
}

// Three pages 100 wide and 200, 300 and 200 high, with a gap of 20 and a view 250 wide, give first
// pages {0, 2, 3} and offsets {0, 320, 540}. With no pages each vector holds a single 0 and
// RowCount is 0. The scroll offset is not clamped again here.
void PageViewInfoGenerator::LayOutRows() {
  rowFirstPages_.clear();
  offsets_.assign(1, 0);
  const int32_t count = pages_.Count();
  for (int32_t first = 0; first < count;) {
    // Pages join the row while the row still fits in the view's width.
    int32_t width = PageWidth(first);
    int32_t height = PageHeight(first);
    int32_t next = first + 1;
    // The row's first page is taken without a width test, so a page wider than the view still gets
    // a row and the outer loop advances. A visible width of 0 means one page per row.
    while (next < count && visibleWidth_ > 0 && !onePagePerRow_ &&
           width + pageGap_ + PageWidth(next) <= visibleWidth_) {
      width += pageGap_ + PageWidth(next);
      height = std::max(height, PageHeight(next));
      ++next;
    }
    rowFirstPages_.push_back(first);
    // The gap is added below the last row too, so the total height ends one gap under the last
    // page.
    offsets_.push_back(offsets_.back() + height + pageGap_);
    first = next;
  }
  rowFirstPages_.push_back(count);
}

void PageViewInfoGenerator::SetTopInvisibleHeight(int64_t value) {
  // The limit is the total height, not the last full screen; the scroll controller applies that
  // tighter limit. At exactly the total height no row is found and GeneratePages shows nothing.
  topInvisibleHeight_ = std::clamp<int64_t>(value, 0, std::max<int64_t>(0, TotalHeight()));
}

int32_t PageViewInfoGenerator::GetRowIndexAtOffset(int64_t offset) const {
  if (offset < 0 || offsets_.size() < 2 || offset >= offsets_.back()) return -1;
  // The search finds the first top beyond the offset, and the row before it holds the offset. With
  // tops {0, 320, 540}, offset 310 gives row 0, gap included, and 320 gives row 1.
  const auto it = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
  return static_cast<int32_t>(it - offsets_.begin()) - 1;
}

int32_t PageViewInfoGenerator::GetPageIndexAtOffset(int64_t offset) const {
  const int32_t row = GetRowIndexAtOffset(offset);
  return row < 0 ? -1 : rowFirstPages_[static_cast<size_t>(row)];
}

int32_t PageViewInfoGenerator::GetRowIndexOfPage(int32_t pageIndex) const {
  if (pageIndex < 0 || pageIndex >= pages_.Count()) return -1;
  // The closing page count is left out of the search, so a page added since the sums were made
  // maps to the last row known then. With no rows at all the result is -1.
  const auto it = std::upper_bound(rowFirstPages_.begin(), rowFirstPages_.end() - 1, pageIndex);
  return static_cast<int32_t>(it - rowFirstPages_.begin()) - 1;
}

int64_t PageViewInfoGenerator::GetRowTop(int32_t rowIndex) const {
  // An index equal to RowCount is allowed and gives the total height; a negative one gives 0.
  return offsets_.at(static_cast<size_t>(std::clamp(rowIndex, 0, RowCount())));
}

int64_t PageViewInfoGenerator::GetPageTop(int32_t pageIndex) const {
  if (pageIndex >= pages_.Count()) return TotalHeight();
  return GetRowTop(std::max(0, GetRowIndexOfPage(std::max(0, pageIndex))));
}

void PageViewInfoGenerator::FillRow(PageViewInfoRow& row, int32_t rowIndex) const {
  const int32_t first = rowFirstPages_[static_cast<size_t>(rowIndex)];
  const int32_t end = rowFirstPages_[static_cast<size_t>(rowIndex) + 1];
  // Row positions are relative to the view, so a row starting at 320 with 400 scrolled away gets a
  // top of -80.
  const int32_t top = static_cast<int32_t>(GetRowTop(rowIndex) - topInvisibleHeight_);
  // Starting at minus one gap leaves n pages with n - 1 gaps. A row 220 wide in a view of 250
  // starts at 15; a row wider than the view starts at 0, so that horizontal scrolling can reach
  // its left edge.
  int32_t width = -pageGap_;
  for (int32_t i = first; i < end; ++i) width += PageWidth(i) + pageGap_;
  // The row is centred in the view's width; its pages follow each other left to right.
  int32_t left = std::max(0, (visibleWidth_ - width) / 2) - leftInvisibleWidth_;
  row.RowIndex = rowIndex;
  row.FirstPageIndex = first;
  row.Bounds = {left, top, left + width, top};
  for (int32_t i = first; i < end; ++i) {
    auto info = std::make_unique<PageViewInfo>(pages_.Items(i));
    info->Bounds = {left, top, left + PageWidth(i), top + PageHeight(i)};
    row.Bounds.Bottom = std::max(row.Bounds.Bottom, info->Bounds.Bottom);
    left += PageWidth(i) + pageGap_;
    row.Pages().push_back(std::move(info));
  }
}

void PageViewInfoGenerator::GeneratePages() {
  if (strategy_ == PageGenerationStrategyType::FirstPageOffset && pages_.Count() > 0) {
    const int32_t index = std::clamp(anchor_.PageIndex, 0, pages_.Count() - 1);
    // The scroll offset is derived from the anchor before the rows are chosen; a vertical offset
    // of 50 puts the page's top 50 pixels below the view's top, unless clamping prevents it.
    SetTopInvisibleHeight(GetPageTop(index) - anchor_.VerticalOffset);
  }
  rows_.clear();
  int32_t index = GetRowIndexAtOffset(topInvisibleHeight_);
  if (index < 0) return;
  // With row tops {0, 320, 540}, 300 scrolled away and a height of 100, rows 0 and 1 are built, as
  // 320 is less than 400.
  for (; index < RowCount() && GetRowTop(index) < topInvisibleHeight_ + visibleHeight_; ++index) {
    auto row = std::make_unique<PageViewInfoRow>();
    FillRow(*row, index);
    rows_.push_back(std::move(row));
  }
}

PageViewInfoRow* PageViewInfoGenerator::GetPageRowAtPoint(core::Point point) const {
  const auto it = std::upper_bound(rows_.begin(), rows_.end(), point.Y,
                                   [](int32_t y, const auto& row) { return y < row->Bounds.Top; });
  if (it == rows_.begin()) return nullptr;
  PageViewInfoRow* row = std::prev(it)->get();
  // The gap below a row counts as part of it.
  return point.Y < row->Bounds.Bottom + pageGap_ ? row : nullptr;
}

PageViewInfo* PageViewInfoGenerator::GetPageAtPoint(core::Point point, bool strict) const {
  PageViewInfoRow* row = GetPageRowAtPoint(point);
  if (!row) return nullptr;
  PageViewInfo* page = row->GetPageAtPoint(point, strict);
  // Pages share the row's top but may be shorter than its tallest page, so a strict search checks
  // this page's own bottom.
  return page && strict && point.Y >= page->Bounds.Bottom ? nullptr : page;
}

PageViewInfoRow* PageViewInfoGenerator::ShownRow(int32_t rowIndex) const {
  if (rows_.empty()) return nullptr;
  // Shown rows have consecutive indices, so the difference from the first one is the position in
  // the vector.
  const int32_t offset = rowIndex - rows_.front()->RowIndex;
  if (offset < 0 || offset >= static_cast<int32_t>(rows_.size())) return nullptr;
  return rows_[static_cast<size_t>(offset)].get();
}

PageViewInfo* PageViewInfoGenerator::LookupPageViewInfoByPage(const Page* page) const {
  if (!page) return nullptr;
  PageViewInfoRow* row = ShownRow(GetRowIndexOfPage(page->PageIndex));
  return row ? row->FindPage(page) : nullptr;
}

int32_t PageViewInfoGenerator::CalculateFirstInvisiblePageIndexBackward() const {
  if (rows_.empty()) return -1;
  return rows_.front()->FirstPageIndex - 1;
}

int32_t PageViewInfoGenerator::CalculateFirstInvisiblePageIndexForward() const {
  if (rows_.empty()) return -1;
  const int32_t next = rows_.back()->LastPageIndex() + 1;
  return next < pages_.Count() ? next : -1;
}

// A page that is shown works too. The caller owns the result, and the shown rows stay untouched.
std::unique_ptr<PageViewInfoRow> PageViewInfoGenerator::CreateInvisibleRow(
    int32_t pageIndex) const {
  return CreateRow(GetRowIndexOfPage(pageIndex));
}

std::unique_ptr<PageViewInfoRow> PageViewInfoGenerator::CreateRow(int32_t rowIndex) const {
  if (rowIndex < 0 || rowIndex >= RowCount()) return nullptr;
  auto row = std::make_unique<PageViewInfoRow>();
  FillRow(*row, rowIndex);
  return row;
}

// Rounding makes the round trip inexact: at scale 0.5, logical 3 becomes physical 2, which
// converts back to 4.
core::Point PageViewInfoGenerator::CreateLogicalPoint(const PageViewInfo& page,
                                                      core::Point physical) const {
  return {static_cast<int32_t>(std::lround((physical.X - page.Bounds.Left) / scale_)),
          static_cast<int32_t>(std::lround((physical.Y - page.Bounds.Top) / scale_))};
}

core::Point PageViewInfoGenerator::CreatePhysicalPoint(const PageViewInfo& page,
                                                       core::Point logical) const {
  return {page.Bounds.Left + static_cast<int32_t>(std::lround(logical.X * scale_)),
          page.Bounds.Top + static_cast<int32_t>(std::lround(logical.Y * scale_))};
}

core::Rect PageViewInfoGenerator::CreatePhysicalRectangle(const PageViewInfo& page,
                                                          const core::Rect& logical) const {
  // Converting the corners, not the size, keeps rectangles that share an edge touching after
  // rounding.
  const core::Point topLeft = CreatePhysicalPoint(page, {logical.Left, logical.Top});
  const core::Point bottomRight = CreatePhysicalPoint(page, {logical.Right, logical.Bottom});
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

core::Rect PageViewInfoGenerator::CreateLogicalRectangle(const PageViewInfo& page,
                                                         const core::Rect& physical) const {
  const core::Point topLeft = CreateLogicalPoint(page, {physical.Left, physical.Top});
  const core::Point bottomRight = CreateLogicalPoint(page, {physical.Right, physical.Bottom});
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

InvisiblePageRowsGenerator::InvisiblePageRowsGenerator(const PageViewInfoGenerator& generator,
                                                       bool down)
    : generator_(generator), down_(down) {
  firstPageIndex_ = down ? generator.CalculateFirstInvisiblePageIndexForward()
                         : generator.CalculateFirstInvisiblePageIndexBackward();
  // With no shown rows or no page on that side the index is -1, so the first GenerateNextRow
  // returns null.
  nextRow_ = generator.GetRowIndexOfPage(firstPageIndex_);
}

std::unique_ptr<PageViewInfoRow> InvisiblePageRowsGenerator::GenerateNextRow() {
  if (nextRow_ < 0) return nullptr;
  auto row = generator_.CreateRow(nextRow_);
  if (!row) {
    nextRow_ = -1;
    return nullptr;
  }
  // Going up, the step from row 0 gives -1, which ends the walk; going down, CreateRow returns
  // null past the last row.
  nextRow_ += down_ ? 1 : -1;
  return row;
}

}  // namespace qv::wp
