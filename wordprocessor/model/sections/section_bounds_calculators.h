// The page's and the text columns' rectangles of a section, in layout units.
#pragma once

#include <vector>

#include "core/geometry.h"

namespace qv::wp {

class DocumentModelUnitToLayoutUnitConverter;
class Section;

class PageBoundsCalculator {
 public:
  explicit PageBoundsCalculator(const DocumentModelUnitToLayoutUnitConverter* unitConverter)
      : unitConverter_(unitConverter) {}
  virtual ~PageBoundsCalculator() = default;

  // The whole page.
  virtual core::Rect CalculatePageBounds(const Section& section) const;
  // The page less its margins (top and bottom by their size).
  virtual core::Rect CalculatePageClientBounds(const Section& section) const;

 protected:
  virtual core::Rect CalculatePageClientBoundsCore(int32_t width, int32_t height, int32_t left,
                                                   int32_t top, int32_t right,
                                                   int32_t bottom) const;
  int32_t ToLayoutUnits(int32_t value) const;

 private:
  const DocumentModelUnitToLayoutUnitConverter* unitConverter_;
};

class ColumnsBoundsCalculator {
 public:
  explicit ColumnsBoundsCalculator(const DocumentModelUnitToLayoutUnitConverter* unitConverter)
      : unitConverter_(unitConverter) {}
  virtual ~ColumnsBoundsCalculator() = default;

  // The text columns inside the bounds, from the left.
  virtual std::vector<core::Rect> Calculate(const Section& section, const core::Rect& bounds) const;

 protected:
  virtual void PopulateEqualWidthColumnsBounds(std::vector<core::Rect>& result,
                                               const core::Rect& bounds, int32_t count,
                                               int32_t space) const;
  virtual void PopulateEqualWidthColumnsBoundsCore(std::vector<core::Rect>& result,
                                                   int32_t space) const;
  virtual void PopulateColumnsBounds(std::vector<core::Rect>& result, const core::Rect& bounds,
                                     const Section& section) const;
  int32_t ToLayoutUnits(int32_t value) const;

 private:
  const DocumentModelUnitToLayoutUnitConverter* unitConverter_;
};

}  // namespace qv::wp
