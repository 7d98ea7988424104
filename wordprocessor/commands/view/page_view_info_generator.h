// Where a view draws the pages: rows of page view infos stacked downwards, each page at the
// view's scale. A row holds as many pages, side by side, as fit in the view's width (at least
// one), with the gap between pages and between rows. The rows' first pages and heights are
// kept as prefix sums, so the row at a vertical offset or of a page is a binary search and a
// jump to the end of 1,000 pages builds no rows one by one. Two strategies place the visible rows:
// from a running top invisible height, or from an anchor page at a vertical offset from the view's
// top; an invisible page rows generator walks rows above or below those shown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/layout/view/rich_text_view.h"

namespace qv::wp {

enum class PageGenerationStrategyType : uint8_t { RunningHeight, FirstPageOffset };

// One row of pages, left to right, with its physical bounds in the view.
class PageViewInfoRow {
 public:
  std::vector<std::unique_ptr<PageViewInfo>>& Pages() { return pages_; }
  const std::vector<std::unique_ptr<PageViewInfo>>& Pages() const { return pages_; }
  core::Rect Bounds;
  int32_t RowIndex = -1;
  int32_t FirstPageIndex = -1;
  int32_t LastPageIndex() const { return FirstPageIndex + static_cast<int32_t>(pages_.size()) - 1; }
  // The page whose drawn bounds hold the X; not strict: else the nearest page left of X (the
  // first when X lies left of all).
  PageViewInfo* GetPageAtPoint(core::Point point, bool strict) const;
  // The view info of the page; null when the row does not hold it.
  PageViewInfo* FindPage(const Page* page) const;

 private:
  std::vector<std::unique_ptr<PageViewInfo>> pages_;
};

struct FirstPageOffsetAnchor {
  int32_t PageIndex = 0;
  int32_t VerticalOffset = 0;
};

class PageViewInfoGenerator {
 public:
  // Pages are not owned; their layout outlives the generator's rows.
  PageViewInfoGenerator(const PageCollection& pages, double scale, int32_t pageGap);

  double Scale() const { return scale_; }
  int32_t PageGap() const { return pageGap_; }
  int64_t TopInvisibleHeight() const { return topInvisibleHeight_; }
  void SetTopInvisibleHeight(int64_t value);
  int64_t TotalHeight() const { return offsets_.empty() ? 0 : offsets_.back(); }
  int32_t VisibleHeight() const { return visibleHeight_; }
  void SetVisibleHeight(int32_t value) { visibleHeight_ = value; }
  int32_t VisibleWidth() const { return visibleWidth_; }
  // A new width may put more or fewer pages in a row: the rows are laid out again (shown
  // rows are dropped until the next GeneratePages).
  void SetVisibleWidth(int32_t value);
  int32_t LeftInvisibleWidth() const { return leftInvisibleWidth_; }
  void SetLeftInvisibleWidth(int32_t value) { leftInvisibleWidth_ = value; }
  FirstPageOffsetAnchor& Anchor() { return anchor_; }
  // Views that show pages as one column of text bands put one page in each row, whatever
  // the width; the rows are laid out again.
  bool OnePagePerRow() const { return onePagePerRow_; }
  void SetOnePagePerRow(bool value);
  PageGenerationStrategyType Strategy() const { return strategy_; }

  // The pages changed (or the strategy): the prefix sums are rebuilt, the rows dropped.
  void ResetPages(PageGenerationStrategyType strategy);
  // Pages were added after the last one or the last page grew (a layout running in the
  // background): the prefix sums are rebuilt, the shown rows stay until GeneratePages.
  void UpdatePageSums() { LayOutRows(); }
  // The rows the view shows (with the anchor strategy, the top invisible height follows the
  // anchor first).
  void GeneratePages();
  const std::vector<std::unique_ptr<PageViewInfoRow>>& PageRows() const { return rows_; }

  int32_t RowCount() const { return static_cast<int32_t>(rowFirstPages_.size()) - 1; }
  // The row at the offset from the top of all rows (binary search); -1 beyond the pages.
  int32_t GetRowIndexAtOffset(int64_t offset) const;
  // The first page of the row at the offset; -1 beyond the pages.
  int32_t GetPageIndexAtOffset(int64_t offset) const;
  // The row holding the page (binary search); -1 for no page.
  int32_t GetRowIndexOfPage(int32_t pageIndex) const;
  // The offset of the page's row top from the top of all rows.
  int64_t GetPageTop(int32_t pageIndex) const;
  int64_t GetRowTop(int32_t rowIndex) const;
  // The visible row at the view's physical point, and the page there.
  PageViewInfoRow* GetPageRowAtPoint(core::Point point) const;
  PageViewInfo* GetPageAtPoint(core::Point point, bool strict) const;
  // The shown page view info of the page; null when not shown.
  PageViewInfo* LookupPageViewInfoByPage(const Page* page) const;
  // The last page before the shown rows and the first after them; -1 when none.
  int32_t CalculateFirstInvisiblePageIndexBackward() const;
  int32_t CalculateFirstInvisiblePageIndexForward() const;
  // A new row holding a page that is not shown, placed where the view would draw it.
  std::unique_ptr<PageViewInfoRow> CreateInvisibleRow(int32_t pageIndex) const;
  // A new row at the index, placed where the view would draw it; null beyond the rows.
  std::unique_ptr<PageViewInfoRow> CreateRow(int32_t rowIndex) const;
  // The shown row at the index; null when it is not shown.
  PageViewInfoRow* ShownRow(int32_t rowIndex) const;

  // Physical and logical coordinates of a page view info.
  core::Point CreateLogicalPoint(const PageViewInfo& page, core::Point physical) const;
  core::Point CreatePhysicalPoint(const PageViewInfo& page, core::Point logical) const;
  core::Rect CreatePhysicalRectangle(const PageViewInfo& page, const core::Rect& logical) const;
  core::Rect CreateLogicalRectangle(const PageViewInfo& page, const core::Rect& physical) const;

 private:
  int32_t PageHeight(int32_t pageIndex) const;
  int32_t PageWidth(int32_t pageIndex) const;
  // Splits the pages into rows by the visible width and sums the rows' heights.
  void LayOutRows();
  void FillRow(PageViewInfoRow& row, int32_t rowIndex) const;

  const PageCollection& pages_;
  double scale_;
  int32_t pageGap_;
  std::vector<int32_t> rowFirstPages_;  // the first page of each row; last: the page count
  std::vector<int64_t> offsets_;        // the top of each row; last: the total height
  int64_t topInvisibleHeight_ = 0;
  int32_t visibleHeight_ = 0;
  int32_t visibleWidth_ = 0;
  int32_t leftInvisibleWidth_ = 0;
  bool onePagePerRow_ = false;
  FirstPageOffsetAnchor anchor_;
  PageGenerationStrategyType strategy_ = PageGenerationStrategyType::RunningHeight;
  std::vector<std::unique_ptr<PageViewInfoRow>> rows_;
};

// Walks the rows above (down false) or below the shown ones, one at a time; its first page
// is the last page before the shown rows or the first after them.
class InvisiblePageRowsGenerator {
 public:
  InvisiblePageRowsGenerator(const PageViewInfoGenerator& generator, bool down);
  // The next row, or null past the first or the last page.
  std::unique_ptr<PageViewInfoRow> GenerateNextRow();
  int32_t FirstPageIndex() const { return firstPageIndex_; }

 private:
  const PageViewInfoGenerator& generator_;
  bool down_;
  int32_t firstPageIndex_;
  int32_t nextRow_;
};

}  // namespace qv::wp
