// Where a view draws the pages: rows of page view infos stacked downwards, each page at the
// view's scale with a gap between rows. The heights are kept as prefix sums, so the row at a
// vertical offset is a binary search and a jump to the end of 1,000 pages builds no rows one
// by one. Two strategies place the visible rows: from a running top invisible height, or from
// an anchor page at a vertical offset from the view's top; an invisible page rows generator
// walks rows above or below those shown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/layout/view/rich_text_view.h"

namespace qv::wp {

enum class PageGenerationStrategyType : uint8_t { RunningHeight, FirstPageOffset };

// One row of pages (one page per row here) with its physical bounds in the view.
class PageViewInfoRow {
 public:
  std::vector<std::unique_ptr<PageViewInfo>>& Pages() { return pages_; }
  const std::vector<std::unique_ptr<PageViewInfo>>& Pages() const { return pages_; }
  core::Rect Bounds;
  int32_t FirstPageIndex = -1;
  // The page whose drawn bounds hold the X; null when none does.
  PageViewInfo* GetPageAtPoint(core::Point point, bool strict) const;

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
  void SetVisibleWidth(int32_t value) { visibleWidth_ = value; }
  int32_t LeftInvisibleWidth() const { return leftInvisibleWidth_; }
  void SetLeftInvisibleWidth(int32_t value) { leftInvisibleWidth_ = value; }
  FirstPageOffsetAnchor& Anchor() { return anchor_; }
  PageGenerationStrategyType Strategy() const { return strategy_; }

  // The pages changed (or the strategy): the prefix sums are rebuilt, the rows dropped.
  void ResetPages(PageGenerationStrategyType strategy);
  // The rows the view shows (with the anchor strategy, the top invisible height follows the
  // anchor first).
  void GeneratePages();
  const std::vector<std::unique_ptr<PageViewInfoRow>>& PageRows() const { return rows_; }

  // The index of the page whose row lies at the offset from the top of all rows (binary
  // search); -1 beyond the pages.
  int32_t GetPageIndexAtOffset(int64_t offset) const;
  // The offset of the page's row top from the top of all rows.
  int64_t GetPageTop(int32_t pageIndex) const;
  // The visible row at the view's physical point, and the page there.
  PageViewInfoRow* GetPageRowAtPoint(core::Point point) const;
  PageViewInfo* GetPageAtPoint(core::Point point, bool strict) const;
  // The shown page view info of the page; null when not shown.
  PageViewInfo* LookupPageViewInfoByPage(const Page* page) const;
  // The last page before the shown rows and the first after them; -1 when none.
  int32_t CalculateFirstInvisiblePageIndexBackward() const;
  int32_t CalculateFirstInvisiblePageIndexForward() const;
  // A new row for a page that is not shown, placed where the view would draw it.
  std::unique_ptr<PageViewInfoRow> CreateInvisibleRow(int32_t pageIndex) const;

  // Physical and logical coordinates of a page view info.
  core::Point CreateLogicalPoint(const PageViewInfo& page, core::Point physical) const;
  core::Point CreatePhysicalPoint(const PageViewInfo& page, core::Point logical) const;
  core::Rect CreatePhysicalRectangle(const PageViewInfo& page, const core::Rect& logical) const;
  core::Rect CreateLogicalRectangle(const PageViewInfo& page, const core::Rect& physical) const;

 private:
  int32_t PageHeight(int32_t pageIndex) const;
  void FillRow(PageViewInfoRow& row, int32_t pageIndex) const;

  const PageCollection& pages_;
  double scale_;
  int32_t pageGap_;
  std::vector<int64_t> offsets_;  // offsets_[i]: the top of page i's row; last: the total
  int64_t topInvisibleHeight_ = 0;
  int32_t visibleHeight_ = 0;
  int32_t visibleWidth_ = 0;
  int32_t leftInvisibleWidth_ = 0;
  FirstPageOffsetAnchor anchor_;
  PageGenerationStrategyType strategy_ = PageGenerationStrategyType::RunningHeight;
  std::vector<std::unique_ptr<PageViewInfoRow>> rows_;
};

// Walks the rows above (down false) or below the shown ones, one at a time.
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
  int32_t next_;
};

}  // namespace qv::wp
