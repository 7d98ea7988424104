// Where a floating object is placed from: the layout situation at the moment of placement,
// and the conversions from a layout coordinate back to the model offset that a position
// type measures from its reference.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// All in layout units.
struct FloatingObjectTargetPlacementInfo {
  core::Rect ColumnBounds;
  bool IsInsideTable = false;
  core::Rect OriginalColumnBounds;
  // Where the anchor character stands.
  int32_t OriginX = 0;
  // The top of the current row.
  int32_t OriginY = 0;
  core::Rect PageBounds;
  core::Rect PageClientBounds;
  int32_t PageIndex = 0;

  void Init() { *this = FloatingObjectTargetPlacementInfo(); }
};

// The horizontal offset (model units) that puts an object's left at x for a position type.
class ObjectHorizontalPositionCalculator {
 public:
  explicit ObjectHorizontalPositionCalculator(
      const DocumentModelUnitToLayoutUnitConverter* unitConverter)
      : unitConverter_(unitConverter) {}

  int32_t CalculateFloatingObjectOffsetX(RichTextShapeRelativeHorizontalPosition type, int32_t x,
                                         const FloatingObjectTargetPlacementInfo& info) const {
    return unitConverter_->ToModelUnits(x - GetOrigin(type, info));
  }
  static int32_t GetOrigin(RichTextShapeRelativeHorizontalPosition type,
                           const FloatingObjectTargetPlacementInfo& info) {
    using T = RichTextShapeRelativeHorizontalPosition;
    switch (type) {
      case T::Character:
        return info.OriginX;
      case T::Column:
        return info.ColumnBounds.Left;
      case T::Margin:
        return info.PageClientBounds.Left;
      case T::RightMargin:
      case T::OutsideMargin:
        return info.PageClientBounds.Right;
      case T::Page:
      case T::LeftMargin:
      case T::InsideMargin:
        break;
    }
    return info.PageBounds.Left;
  }

 private:
  const DocumentModelUnitToLayoutUnitConverter* unitConverter_;
};

// The vertical offset (model units) that puts an object's top at y for a position type.
class ObjectVerticalPositionCalculator {
 public:
  explicit ObjectVerticalPositionCalculator(
      const DocumentModelUnitToLayoutUnitConverter* unitConverter)
      : unitConverter_(unitConverter) {}

  int32_t CalculateFloatingObjectOffsetY(RichTextShapeRelativeVerticalPosition type, int32_t y,
                                         const FloatingObjectTargetPlacementInfo& info) const {
    return unitConverter_->ToModelUnits(y - GetOrigin(type, info));
  }
  static int32_t GetOrigin(RichTextShapeRelativeVerticalPosition type,
                           const FloatingObjectTargetPlacementInfo& info) {
    using T = RichTextShapeRelativeVerticalPosition;
    switch (type) {
      case T::Line:
      case T::Paragraph:
        return info.OriginY;
      case T::Margin:
        return info.ColumnBounds.Top;
      case T::BottomMargin:
        return info.PageBounds.Bottom;
      case T::Page:
      case T::TopMargin:
      case T::InsideMargin:
      case T::OutsideMargin:
        break;
    }
    return info.PageBounds.Top;
  }

 private:
  const DocumentModelUnitToLayoutUnitConverter* unitConverter_;
};

}  // namespace qv::wp
