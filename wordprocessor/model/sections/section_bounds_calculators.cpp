/*
 * Turns a section's page size, margins and column settings into rectangles in layout units. The
 * page calculator yields the whole page from the origin, or the area left inside the margins; the
 * column calculator splits the bounds it is given into one rectangle per column, left to right,
 * each as tall as those bounds. Section values are converted here, while the bounds passed in are
 * used as they are, so they must already be in layout units.
 */
#include "wordprocessor/model/sections/section_bounds_calculators.h"

#include <algorithm>
#include <cstdlib>

#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Without a converter the value passes through unchanged.
int32_t PageBoundsCalculator::ToLayoutUnits(int32_t value) const {
  return unitConverter_ ? unitConverter_->ToLayoutUnits(value) : value;
}

core::Rect PageBoundsCalculator::CalculatePageBounds(const Section& section) const {
  return {0, 0, ToLayoutUnits(section.Page().Width()), ToLayoutUnits(section.Page().Height())};
}

// Top and bottom margins count by magnitude, so -720 insets the text area like 720; left and right
// keep their sign.
core::Rect PageBoundsCalculator::CalculatePageClientBounds(const Section& section) const {
  const SectionMargins& margins = section.Margins();
  return CalculatePageClientBoundsCore(section.Page().Width(), section.Page().Height(),
                                       margins.Left(), std::abs(margins.Top()), margins.Right(),
                                       std::abs(margins.Bottom()));
}

core::Rect PageBoundsCalculator::CalculatePageClientBoundsCore(int32_t width, int32_t height,
                                                               int32_t left, int32_t top,
                                                               int32_t right,
                                                               int32_t bottom) const {
  // Each term is converted before subtracting, so the right and bottom edges are measured from the
  // same converted page size that CalculatePageBounds returns.
  return {ToLayoutUnits(left), ToLayoutUnits(top), ToLayoutUnits(width) - ToLayoutUnits(right),
          ToLayoutUnits(height) - ToLayoutUnits(bottom)};
}

int32_t ColumnsBoundsCalculator::ToLayoutUnits(int32_t value) const {
  return unitConverter_ ? unitConverter_->ToLayoutUnits(value) : value;
}

std::vector<core::Rect> ColumnsBoundsCalculator::Calculate(const Section& section,
                                                           const core::Rect& bounds) const {
  std::vector<core::Rect> result;
  const SectionColumns& columns = section.Columns();
  // The count is raised to at least 1 because the equal-width split divides by it.
  if (columns.EqualWidthColumns())
    PopulateEqualWidthColumnsBounds(result, bounds, std::max(columns.ColumnCount(), 1),
                                    ToLayoutUnits(columns.Space()));
  else
    PopulateColumnsBounds(result, bounds, section);
  return result;
}

void ColumnsBoundsCalculator::PopulateEqualWidthColumnsBounds(std::vector<core::Rect>& result,
                                                              const core::Rect& bounds,
                                                              int32_t count, int32_t space) const {
  // The gaps come off first, and the division's remainder goes one unit each to the leftmost
  // columns. Width 100, count 3 and space 4 leave 92, giving widths 31, 31 and 30.
  const int64_t width =
      static_cast<int64_t>(bounds.Width()) - static_cast<int64_t>(space) * (count - 1);
  const int64_t part = width / count;
  const int64_t extra = width % count;
  int64_t left = bounds.Left;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t partWidth = part + (i < extra ? 1 : 0);
    result.push_back({static_cast<int32_t>(left), bounds.Top,
                      static_cast<int32_t>(left + partWidth), bounds.Bottom});
    left += partWidth;
  }
  // The columns touch each other until this call opens the gaps.
  PopulateEqualWidthColumnsBoundsCore(result, space);
}

void ColumnsBoundsCalculator::PopulateEqualWidthColumnsBoundsCore(std::vector<core::Rect>& result,
                                                                  int32_t space) const {
  for (size_t i = 1; i < result.size(); ++i) {
    // Column i moves by i gaps: in the example above the columns end up at 0-31, 35-66 and 70-100,
    // the last ending on the bounds' edge.
    const int32_t shift = static_cast<int32_t>(space * static_cast<int64_t>(i));
    result[i].Left += shift;
    result[i].Right += shift;
  }
}

void ColumnsBoundsCalculator::PopulateColumnsBounds(std::vector<core::Rect>& result,
                                                    const core::Rect& bounds,
                                                    const Section& section) const {
  const ColumnInfoCollection columns = section.Columns().GetColumns();
  // With no columns listed, the whole bounds serve as one column, so the result is never empty.
  if (columns.empty()) {
    result.push_back(bounds);
    return;
  }
  int64_t x = bounds.Left;
  for (const ColumnInfo& column : columns) {
    const int32_t width = ToLayoutUnits(column.Width);
    result.push_back(
        {static_cast<int32_t>(x), bounds.Top, static_cast<int32_t>(x + width), bounds.Bottom});
    // Listed widths are not fitted to the bounds, so columns may end short of the right edge or
    // pass it.
    x += static_cast<int64_t>(width) + ToLayoutUnits(column.Space);
  }
}

}  // namespace qv::wp
