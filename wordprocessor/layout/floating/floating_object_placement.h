// Where a floating object or a paragraph frame lies and how large it is: the layout
// situation at the moment of placement, the position calculators (each position type and
// alignment, offsets, percent offsets, and back from a layout coordinate to the model offset
// a position type measures from), and the size controllers that fill an anchor box's or a
// frame box's rectangles (relative sizes, rotation, outline, wrapping distances, borders).
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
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
  // The object's left (layout units) for its width in layout units.
  int32_t CalculateAbsoluteFloatingObjectX(const IFloatingDrawingObjectPlacement& placement,
                                           const FloatingObjectTargetPlacementInfo& info,
                                           int32_t actualWidth) const;
  // The width in model units: relative to its reference or the object's own.
  int32_t CalculateAbsoluteFloatingObjectWidth(const IFloatingDrawingObjectPlacement& placement,
                                               const FloatingObjectTargetPlacementInfo& info) const;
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
  int32_t CalculateAbsoluteFloatingObjectY(const IFloatingDrawingObjectPlacement& placement,
                                           const FloatingObjectTargetPlacementInfo& info,
                                           int32_t actualHeight) const;
  int32_t CalculateAbsoluteFloatingObjectHeight(
      const IFloatingDrawingObjectPlacement& placement,
      const FloatingObjectTargetPlacementInfo& info) const;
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

// A paragraph frame's left and top (layout units) for its size in layout units.
class FrameHorizontalPositionCalculator {
 public:
  explicit FrameHorizontalPositionCalculator(
      const DocumentModelUnitToLayoutUnitConverter* unitConverter)
      : unitConverter_(unitConverter) {}
  int32_t CalculateAbsoluteFrameX(const IParagraphFrameLocation& location,
                                  const FloatingObjectTargetPlacementInfo& info,
                                  int32_t actualWidth) const;

 private:
  const DocumentModelUnitToLayoutUnitConverter* unitConverter_;
};

class FrameVerticalPositionCalculator {
 public:
  explicit FrameVerticalPositionCalculator(
      const DocumentModelUnitToLayoutUnitConverter* unitConverter)
      : unitConverter_(unitConverter) {}
  int32_t CalculateAbsoluteFrameY(const IParagraphFrameLocation& location,
                                  const FloatingObjectTargetPlacementInfo& info,
                                  int32_t actualHeight) const;

 private:
  const DocumentModelUnitToLayoutUnitConverter* unitConverter_;
};

class CustomPieceTable;
class FloatingObjectAnchorBox;
class ParagraphFrameBox;
class RowsController;
class Shape;

// A position in layout units with a size in model units (what the absolute bounds carry).
struct FloatingObjectAbsoluteBounds {
  core::Point Location;
  core::Size ModelSize;
};

// Sizes of floating objects and frames; the positioning controller below also places them.
// Keeps no state between calls beyond its story.
class FloatingObjectSizeController {
 public:
  explicit FloatingObjectSizeController(CustomPieceTable* pieceTable);
  virtual ~FloatingObjectSizeController() = default;
  CustomPieceTable* PieceTable() const { return pieceTable_; }

  // Fills the anchor box's shape, content, actual and actual size bounds.
  void UpdateFloatingObjectBox(FloatingObjectAnchorBox& anchorBox);
  // Fills the frame box's shape, content, actual and actual size bounds.
  void UpdateParagraphFrameBox(ParagraphFrameBox& frameBox);

  virtual core::Rect CorrectHorizontalPosition(const core::Rect& rect,
                                               const IFloatingDrawingObjectPlacement&) {
    return rect;
  }
  virtual core::Rect CorrectVerticalPosition(const core::Rect& rect,
                                             const IFloatingDrawingObjectPlacement&) {
    return rect;
  }
  // Layout units.
  virtual core::Rect CalculateObjectBounds(const IFloatingDrawingObjectPlacement& placement,
                                           const Shape& shape, bool isTextBox);
  virtual core::Rect CalculateFrameBounds(const IParagraphFrameLocation& location);
  virtual core::Rect CalculateContentBounds(const Shape& shape, const core::Rect& shapeBounds);
  // The bounds grown by the wrapping distances.
  virtual core::Rect CalculateActualBounds(const FloatingObjectProperties& properties,
                                           const core::Rect& bounds);
  virtual FloatingObjectAbsoluteBounds CalculateAbsoluteObjectBounds(
      const IFloatingDrawingObjectPlacement& placement);
  virtual FloatingObjectAbsoluteBounds CalculateAbsoluteFrameBounds(
      const IParagraphFrameLocation& location);

 protected:
  const DocumentModelUnitToLayoutUnitConverter& Converter() const;

 private:
  CustomPieceTable* pieceTable_;
};

// Places objects and frames in the layout situation of the rows controller that formats.
class FloatingObjectSizeAndPositionController : public FloatingObjectSizeController {
 public:
  explicit FloatingObjectSizeAndPositionController(RowsController& rowsController);
  RowsController& GetRowsController() const { return rowsController_; }

  // Wrapped objects are kept on the page (the left edge wins).
  core::Rect CorrectHorizontalPosition(const core::Rect& rect,
                                       const IFloatingDrawingObjectPlacement& placement) override;
  core::Rect CorrectVerticalPosition(const core::Rect& rect,
                                     const IFloatingDrawingObjectPlacement& placement) override;
  FloatingObjectAbsoluteBounds CalculateAbsoluteObjectBounds(
      const IFloatingDrawingObjectPlacement& placement) override;
  FloatingObjectAbsoluteBounds CalculateAbsoluteFrameBounds(
      const IParagraphFrameLocation& location) override;
  virtual int32_t CalculateHorizontalPosition(const IFloatingDrawingObjectPlacement& placement,
                                              const FloatingObjectTargetPlacementInfo& info,
                                              int32_t width);
  virtual int32_t CalculateVerticalPosition(const IFloatingDrawingObjectPlacement& placement,
                                            const FloatingObjectTargetPlacementInfo& info,
                                            int32_t height);
  virtual int32_t CalculateWidth(const IFloatingDrawingObjectPlacement& placement,
                                 const FloatingObjectTargetPlacementInfo& info);
  virtual int32_t CalculateHeight(const IFloatingDrawingObjectPlacement& placement,
                                  const FloatingObjectTargetPlacementInfo& info);
  virtual int32_t CalculateFrameHorizontalPosition(const IParagraphFrameLocation& location,
                                                   const FloatingObjectTargetPlacementInfo& info,
                                                   int32_t width);
  virtual int32_t CalculateFrameVerticalPosition(const IParagraphFrameLocation& location,
                                                 const FloatingObjectTargetPlacementInfo& info,
                                                 int32_t height);
  // The layout situation now; `placement` is null for frames.
  virtual FloatingObjectTargetPlacementInfo CalculatePlacementInfo(
      const IFloatingDrawingObjectPlacement* placement);

 private:
  RowsController& rowsController_;
};

// The rightmost content of a page (simple and draft views size their pages by it): the last
// box but line breaks of each row of each area's first column, table rows and floating
// objects; INT32_MIN without content.
class Page;
int32_t CalculatePageLogicalTotalWidth(const Page& page);
// The rightmost end of a frame's rows in the column (the last box of each row that is neither
// a line break nor white space), 0 without any.
class Column;
int32_t CalculateParagraphFrameContentWidth(const Column& column);

}  // namespace qv::wp
