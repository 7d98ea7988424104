// The page view info rows of a view, over prefix sums of the pages' heights.
#include "wordprocessor/commands/view/page_view_info_generator.h"

#include <algorithm>
#include <cmath>

namespace qv::wp {

PageViewInfo* PageViewInfoRow::GetPageAtPoint(core::Point point, bool strict) const {
  PageViewInfo* nearest = nullptr;
  for (const auto& page : pages_) {
    if (point.X >= page->Bounds.Left && point.X < page->Bounds.Right) return page.get();
    if (!nearest || point.X >= page->Bounds.Left) nearest = page.get();
  }
  return strict ? nullptr : nearest;
}

PageViewInfoGenerator::PageViewInfoGenerator(const PageCollection& pages, double scale,
                                             int32_t pageGap)
    : pages_(pages), scale_(scale > 0 ? scale : 1.0), pageGap_(pageGap) {
  ResetPages(PageGenerationStrategyType::RunningHeight);
}

int32_t PageViewInfoGenerator::PageHeight(int32_t pageIndex) const {
  return static_cast<int32_t>(std::lround(pages_.Items(pageIndex)->Bounds.Height() * scale_));
}

void PageViewInfoGenerator::ResetPages(PageGenerationStrategyType strategy) {
  strategy_ = strategy;
  rows_.clear();
  const int32_t count = pages_.Count();
  offsets_.assign(static_cast<size_t>(count) + 1, 0);
  for (int32_t i = 0; i < count; ++i)
    offsets_[static_cast<size_t>(i) + 1] =
        offsets_[static_cast<size_t>(i)] + PageHeight(i) + pageGap_;
}

void PageViewInfoGenerator::SetTopInvisibleHeight(int64_t value) {
  topInvisibleHeight_ = std::clamp<int64_t>(value, 0, std::max<int64_t>(0, TotalHeight()));
}

int32_t PageViewInfoGenerator::GetPageIndexAtOffset(int64_t offset) const {
  if (offset < 0 || offsets_.size() < 2 || offset >= offsets_.back()) return -1;
  const auto it = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
  return static_cast<int32_t>(it - offsets_.begin()) - 1;
}

int64_t PageViewInfoGenerator::GetPageTop(int32_t pageIndex) const {
  return offsets_.at(static_cast<size_t>(std::clamp(pageIndex, 0, pages_.Count())));
}

void PageViewInfoGenerator::FillRow(PageViewInfoRow& row, int32_t pageIndex) const {
  Page* page = pages_.Items(pageIndex);
  const int64_t top = GetPageTop(pageIndex) - topInvisibleHeight_;
  auto info = std::make_unique<PageViewInfo>(page);
  const int32_t width = static_cast<int32_t>(std::lround(page->Bounds.Width() * scale_));
  const int32_t left = std::max(0, (visibleWidth_ - width) / 2) - leftInvisibleWidth_;
  info->Bounds = {left, static_cast<int32_t>(top), left + width,
                  static_cast<int32_t>(top) + PageHeight(pageIndex)};
  row.Bounds = info->Bounds;
  row.FirstPageIndex = pageIndex;
  row.Pages().push_back(std::move(info));
}

void PageViewInfoGenerator::GeneratePages() {
  if (strategy_ == PageGenerationStrategyType::FirstPageOffset && pages_.Count() > 0) {
    const int32_t index = std::clamp(anchor_.PageIndex, 0, pages_.Count() - 1);
    SetTopInvisibleHeight(GetPageTop(index) - anchor_.VerticalOffset);
  }
  rows_.clear();
  int32_t index = GetPageIndexAtOffset(topInvisibleHeight_);
  if (index < 0) return;
  for (; index < pages_.Count() && GetPageTop(index) < topInvisibleHeight_ + visibleHeight_;
       ++index) {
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
  return point.Y < row->Bounds.Bottom + pageGap_ ? row : nullptr;
}

PageViewInfo* PageViewInfoGenerator::GetPageAtPoint(core::Point point, bool strict) const {
  PageViewInfoRow* row = GetPageRowAtPoint(point);
  if (!row || (strict && point.Y >= row->Bounds.Bottom)) return nullptr;
  return row->GetPageAtPoint(point, strict);
}

PageViewInfo* PageViewInfoGenerator::LookupPageViewInfoByPage(const Page* page) const {
  if (!page || rows_.empty()) return nullptr;
  const int32_t first = rows_.front()->FirstPageIndex;
  const int32_t offset = page->PageIndex - first;
  if (offset < 0 || offset >= static_cast<int32_t>(rows_.size())) return nullptr;
  PageViewInfo* info = rows_[static_cast<size_t>(offset)]->Pages().front().get();
  return info->Page() == page ? info : nullptr;
}

int32_t PageViewInfoGenerator::CalculateFirstInvisiblePageIndexBackward() const {
  if (rows_.empty()) return -1;
  return rows_.front()->FirstPageIndex - 1;
}

int32_t PageViewInfoGenerator::CalculateFirstInvisiblePageIndexForward() const {
  if (rows_.empty()) return -1;
  const int32_t next = rows_.back()->FirstPageIndex + 1;
  return next < pages_.Count() ? next : -1;
}

std::unique_ptr<PageViewInfoRow> PageViewInfoGenerator::CreateInvisibleRow(
    int32_t pageIndex) const {
  if (pageIndex < 0 || pageIndex >= pages_.Count()) return nullptr;
  auto row = std::make_unique<PageViewInfoRow>();
  FillRow(*row, pageIndex);
  return row;
}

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
  next_ = firstPageIndex_;
}

std::unique_ptr<PageViewInfoRow> InvisiblePageRowsGenerator::GenerateNextRow() {
  if (next_ < 0) return nullptr;
  auto row = generator_.CreateInvisibleRow(next_);
  if (!row) {
    next_ = -1;
    return nullptr;
  }
  next_ += down_ ? 1 : -1;
  return row;
}

}  // namespace qv::wp
