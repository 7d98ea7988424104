// Sizes and places of floating objects and paragraph frames.
#include "wordprocessor/layout/floating/floating_object_placement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/floating/explicit_floating_drawing_object_placement.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {
using HPos = RichTextShapeRelativeHorizontalPosition;
using VPos = RichTextShapeRelativeVerticalPosition;
using HAlign = RichTextShapeHorizontalAlignment;
using VAlign = RichTextShapeVerticalAlignment;

// Calculates where floating objects and paragraph frames stand and how large they are. The two
// Update methods of the size controller drive the work: they ask for absolute bounds, add outline
// or borders, and store the results in the box. The base controller leaves everything at the
// origin, while the positioning controller reads the current page, column and row from the rows
// controller and passes them to the calculators. Positions are in layout units throughout, but
// sizes stay in model units until a rectangle is built. The functions at the end measure laid-out
// content for the views.
core::Rect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {x, y, x + width, y + height};
}

// Page indices start at 0, so the first page is not odd here and the second one is.
bool IsOddPage(const FloatingObjectTargetPlacementInfo& info) {
  return (info.PageIndex % 2) != 0;
}

// The band from the page's edge to the text area's edge, over the page's height or width.
core::Rect LeftBand(const FloatingObjectTargetPlacementInfo& info) {
  // With a page from 0 to 1000 and a text area from 100 to 900, the left band is 0 to 100 and the
  // right one 900 to 1000.
  return {info.PageBounds.Left, info.PageBounds.Top, info.PageClientBounds.Left,
          info.PageBounds.Bottom};
}
core::Rect RightBand(const FloatingObjectTargetPlacementInfo& info) {
  return {info.PageClientBounds.Right, info.PageBounds.Top, info.PageBounds.Right,
          info.PageBounds.Bottom};
}
core::Rect TopBand(const FloatingObjectTargetPlacementInfo& info) {
  return {info.PageBounds.Left, info.PageBounds.Top, info.PageBounds.Right,
          info.PageClientBounds.Top};
}
core::Rect BottomBand(const FloatingObjectTargetPlacementInfo& info) {
  return {info.PageBounds.Left, info.PageClientBounds.Bottom, info.PageBounds.Right,
          info.PageBounds.Bottom};
}

// These two values mean that there is no outline, and its width is then ignored wherever sizes are
// calculated. With any other colour the width counts.
bool IsOutlineVisible(AlphaColor color) {
  return color != 0 && color != 0x00FFFFFF;
}
}  // namespace

// Objects.

int32_t ObjectHorizontalPositionCalculator::CalculateAbsoluteFloatingObjectWidth(
    const IFloatingDrawingObjectPlacement& placement,
    const FloatingObjectTargetPlacementInfo& info) const {
  const DrawingObjectRelativeHorizontalSize relative = placement.RelativeHorizontalSize();
  // A relative width of 0 counts as not set, even when the flag asks for relative sizes. The
  // result is in model units either way.
  if (!placement.UseRelativeHorizontalSize() || relative.Width == 0) return placement.ActualWidth();
  using From = DrawingObjectRelativeFromHorizontal;
  int32_t base = 0;
  switch (relative.From) {
    case From::Margin:
      base = info.PageClientBounds.Width();
      break;
    case From::Page:
      base = info.PageBounds.Width();
      break;
    case From::LeftMargin:
    case From::OutsideMargin:
      base = info.PageClientBounds.Left - info.PageBounds.Left;
      break;
    case From::RightMargin:
    case From::InsideMargin:
      base = info.PageBounds.Right - info.PageClientBounds.Right;
      break;
  }
  // The share is in parts of 100000, so 50000 is half of the base. The product is taken in 64 bits
  // because a base of 50000 times 50000 already exceeds 32; the division drops the fraction.
  return static_cast<int32_t>(static_cast<int64_t>(unitConverter_->ToModelUnits(base)) *
                              relative.Width / 100000);
}

// An alignment wins over both kinds of offset, and a percentage that is not 0 wins over the plain
// offset. actualWidth is in layout units, as is the result.
int32_t ObjectHorizontalPositionCalculator::CalculateAbsoluteFloatingObjectX(
    const IFloatingDrawingObjectPlacement& placement, const FloatingObjectTargetPlacementInfo& info,
    int32_t actualWidth) const {
  const HPos type = placement.HorizontalPositionType();
  const HAlign alignment = placement.HorizontalPositionAlignment();
  if (alignment != HAlign::None) {
    core::Rect area;
    switch (type) {
      case HPos::Page:
        area = info.PageBounds;
        break;
      case HPos::Character:
        // A band without width at the current text position: Left puts the object's left edge
        // there, Right its right edge, and Center its middle.
        area = {info.OriginX, 0, info.OriginX, 0};
        break;
      case HPos::Column:
        // The current column rather than the top-level one, so within a table the object is
        // aligned to the cell's column.
        area = info.OriginalColumnBounds;
        break;
      case HPos::Margin:
        area = info.PageClientBounds;
        break;
      case HPos::LeftMargin:
      case HPos::InsideMargin:
        area = LeftBand(info);
        break;
      case HPos::RightMargin:
      case HPos::OutsideMargin:
        area = RightBand(info);
        break;
    }
    switch (alignment) {
      case HAlign::None:
      case HAlign::Left:
        return area.Left;
      case HAlign::Center:
        // Calculated in doubles and cut once: an area of 0 to 100 and a width of 51 give 24.5,
        // hence 24. An object wider than the area starts left of it.
        return static_cast<int32_t>(std::trunc((area.Left + area.Right) / 2.0 - actualWidth / 2.0));
      case HAlign::Right:
        return area.Right - actualWidth;
      case HAlign::Inside:
        // Inside is the left edge on page index 0 and the right edge on page index 1; Outside is
        // the opposite.
        return IsOddPage(info) ? area.Right - actualWidth : area.Left;
      case HAlign::Outside:
        return IsOddPage(info) ? area.Left : area.Right - actualWidth;
    }
    // Reached just for an alignment value that the switch does not list, as each listed one
    // returns.
    RaiseInternalError();
  }
  int32_t offset = placement.HorizontalOffset();
  if (const int32_t percent = placement.PercentHorizontalOffset(); percent != 0) {
    int32_t base = 0;
    switch (type) {
      case HPos::Page:
        base = info.PageBounds.Width();
        break;
      case HPos::Character:
      case HPos::Column:
      case HPos::Margin:
        base = info.PageClientBounds.Width();
        break;
      case HPos::LeftMargin:
      case HPos::OutsideMargin:
        base = info.PageClientBounds.Left - info.PageBounds.Left;
        break;
      case HPos::RightMargin:
      case HPos::InsideMargin:
        base = info.PageClientBounds.Right - info.PageBounds.Right;
        break;
    }
    // A percentage of 25000 on a base of 800 model units gives 200. The base is converted first,
    // so the offset is in model units like the plain one.
    offset =
        static_cast<int32_t>(std::trunc(percent / 100000.0 * unitConverter_->ToModelUnits(base)));
  }
  // The origin is already in layout units, so the offset alone is converted before adding.
  return GetOrigin(type, info) + unitConverter_->ToLayoutUnits(offset);
}

int32_t ObjectVerticalPositionCalculator::CalculateAbsoluteFloatingObjectHeight(
    const IFloatingDrawingObjectPlacement& placement,
    const FloatingObjectTargetPlacementInfo& info) const {
  const DrawingObjectRelativeVerticalSize relative = placement.RelativeVerticalSize();
  // Follows the rules of the width: a relative height of 0 falls back to the actual height, and
  // the result is in model units.
  if (!placement.UseRelativeVerticalSize() || relative.Height == 0) return placement.ActualHeight();
  using From = DrawingObjectRelativeFromVertical;
  int32_t base = 0;
  switch (relative.From) {
    case From::Margin:
      base = info.PageClientBounds.Height();
      break;
    case From::Page:
      base = info.PageBounds.Height();
      break;
    case From::TopMargin:
    // Vertically, the inside and outside margins both stand for the strip above the text area,
    // whatever the page.
    case From::InsideMargin:
    case From::OutsideMargin:
      base = info.PageClientBounds.Top - info.PageBounds.Top;
      break;
    case From::BottomMargin:
      base = info.PageBounds.Bottom - info.PageClientBounds.Bottom;
      break;
  }
  return static_cast<int32_t>(static_cast<int64_t>(unitConverter_->ToModelUnits(base)) *
                              relative.Height / 100000);
}

// Takes the same path as the horizontal position, alignment first, then percentage, then plain
// offset, with one extra rule for objects laid out in table cells. actualHeight is in layout
// units.
int32_t ObjectVerticalPositionCalculator::CalculateAbsoluteFloatingObjectY(
    const IFloatingDrawingObjectPlacement& placement, const FloatingObjectTargetPlacementInfo& info,
    int32_t actualHeight) const {
  const VPos type = placement.VerticalPositionType();
  const VAlign alignment = placement.VerticalPositionAlignment();
  if (alignment != VAlign::None) {
    // Inside a table an object laid out in its cell stands at the cell's top.
    if (info.IsInsideTable && placement.LayoutInTableCell()) return info.ColumnBounds.Top;
    core::Rect area;
    switch (type) {
      case VPos::Page:
        area = info.PageBounds;
        break;
      case VPos::Line:
      case VPos::Paragraph:
        // A band without height at the row's top: Top hangs the object below that line and Bottom
        // stands it above.
        area = {0, info.OriginY, 0, info.OriginY};
        break;
      case VPos::Margin:
        area = info.PageClientBounds;
        break;
      case VPos::TopMargin:
      case VPos::InsideMargin:
        area = TopBand(info);
        break;
      case VPos::BottomMargin:
      case VPos::OutsideMargin:
        area = BottomBand(info);
        break;
    }
    switch (alignment) {
      case VAlign::Top:
      // Inside is the same as Top and Outside the same as Bottom; odd and even pages make no
      // difference vertically.
      case VAlign::Inside:
        return area.Top;
      case VAlign::Center:
        return static_cast<int32_t>(
            std::trunc((area.Top + area.Bottom) / 2.0 - actualHeight / 2.0));
      case VAlign::Bottom:
      case VAlign::Outside:
        return area.Bottom - actualHeight;
      // Cannot occur, since the branch is entered for other alignments; the case just makes the
      // switch complete.
      case VAlign::None:
        break;
    }
    RaiseInternalError();
  }
  int32_t offset = placement.VerticalOffset();
  if (const int32_t percent = placement.PercentVerticalOffset(); percent != 0) {
    int32_t base = 0;
    switch (type) {
      case VPos::Page:
        base = info.PageBounds.Height();
        break;
      case VPos::Line:
      case VPos::Paragraph:
      case VPos::Margin:
        // Line and Paragraph have no height of their own, so their percentages refer to the height
        // of the text area.
        base = info.PageClientBounds.Height();
        break;
      case VPos::TopMargin:
      case VPos::InsideMargin:
      case VPos::OutsideMargin:
        base = info.PageClientBounds.Top - info.PageBounds.Top;
        break;
      case VPos::BottomMargin:
        base = info.PageClientBounds.Bottom - info.PageBounds.Bottom;
        break;
    }
    offset =
        static_cast<int32_t>(std::trunc(percent / 100000.0 * unitConverter_->ToModelUnits(base)));
  }
  return GetOrigin(type, info) + unitConverter_->ToLayoutUnits(offset);
}

// Frames.

int32_t FrameHorizontalPositionCalculator::CalculateAbsoluteFrameX(
    const IParagraphFrameLocation& location, const FloatingObjectTargetPlacementInfo& info,
    int32_t actualWidth) const {
  using Type = ParagraphFrameHorizontalPositionType;
  const Type type = location.HorizontalPositionType();
  // An X of 0 means that no position was given, and the alignment decides. Any other X wins over
  // the alignment and is measured from the left of the chosen reference.
  if (location.X() != 0) {
    int32_t origin = info.PageBounds.Left;
    if (type == Type::Column) origin = info.ColumnBounds.Left;
    if (type == Type::Margin) origin = info.PageClientBounds.Left;
    return origin + unitConverter_->ToLayoutUnits(location.X());
  }
  core::Rect area = info.PageBounds;
  // Alignment uses the current column, while an explicit X above starts from ColumnBounds; the two
  // can differ inside a table.
  if (type == Type::Column) area = info.OriginalColumnBounds;
  if (type == Type::Margin) area = info.PageClientBounds;
  using Alignment = ParagraphFrameHorizontalPositionAlignment;
  switch (location.HorizontalPositionAlignment()) {
    case Alignment::None:
    case Alignment::Left:
    // For frames, Outside is the left edge and Inside the right edge on every page, without the
    // odd-page test used for objects.
    case Alignment::Outside:
      return area.Left;
    case Alignment::Center:
      // Each half is cut separately, so an area of 0 to 100 and a width of 51 give 50 - 25 = 25,
      // one more than the object calculation yields.
      return (area.Left + area.Right) / 2 - actualWidth / 2;
    case Alignment::Right:
    case Alignment::Inside:
      return area.Right - actualWidth;
  }
  RaiseInternalError();
}

// Works like the horizontal case: a Y other than 0 is an offset from the chosen reference, and 0
// leaves the place to the alignment.
int32_t FrameVerticalPositionCalculator::CalculateAbsoluteFrameY(
    const IParagraphFrameLocation& location, const FloatingObjectTargetPlacementInfo& info,
    int32_t actualHeight) const {
  using Type = ParagraphFrameVerticalPositionType;
  const Type type = location.VerticalPositionType();
  if (location.Y() != 0) {
    int32_t origin = info.PageBounds.Top;
    if (type == Type::Paragraph) origin = info.OriginY;
    if (type == Type::Margin) origin = info.PageClientBounds.Top;
    return origin + unitConverter_->ToLayoutUnits(location.Y());
  }
  core::Rect area = info.PageBounds;
  // The paragraph is reduced to a line at its top, so Bottom puts the frame wholly above it.
  if (type == Type::Paragraph) area = {0, info.OriginY, 0, info.OriginY};
  if (type == Type::Margin) area = info.PageClientBounds;
  using Alignment = ParagraphFrameVerticalPositionAlignment;
  switch (location.VerticalPositionAlignment()) {
    case Alignment::None:
    case Alignment::Top:
    // Inline has no place of its own in this calculation and is treated as Top.
    case Alignment::Inline:
    case Alignment::Inside:
      return area.Top;
    case Alignment::Center:
      return (area.Top + area.Bottom) / 2 - actualHeight / 2;
    case Alignment::Bottom:
    case Alignment::Outside:
      return area.Bottom - actualHeight;
  }
  RaiseInternalError();
}

// The size controller.

FloatingObjectSizeController::FloatingObjectSizeController(CustomPieceTable* pieceTable)
    : pieceTable_(pieceTable) {}

// Fetched from the document model on each call rather than stored, so a converter replaced there
// is picked up by the next calculation.
const DocumentModelUnitToLayoutUnitConverter& FloatingObjectSizeController::Converter() const {
  return *pieceTable_->DocumentModel()->ToDocumentLayoutUnitConverter();
}

// Knows the size alone, so relative sizes, alignments and offsets have no effect here. The
// positioning controller has its own version that takes them into account.
FloatingObjectAbsoluteBounds FloatingObjectSizeController::CalculateAbsoluteObjectBounds(
    const IFloatingDrawingObjectPlacement& placement) {
  return {{0, 0}, {placement.ActualWidth(), placement.ActualHeight()}};
}

// The frame's counterpart, likewise at the origin and with the size in model units.
FloatingObjectAbsoluteBounds FloatingObjectSizeController::CalculateAbsoluteFrameBounds(
    const IParagraphFrameLocation& location) {
  return {{0, 0}, {location.Width(), location.Height()}};
}

// The outline lies around an ordinary object but adds to a text box's height alone. Taking one
// model unit as one layout unit, a 100 by 50 object at (10, 10) with an outline of 2 becomes 8 to
// 112 by 8 to 62; a text box becomes 10 to 110 by 10 to 62.
core::Rect FloatingObjectSizeController::CalculateObjectBounds(
    const IFloatingDrawingObjectPlacement& placement, const Shape& shape, bool isTextBox) {
  const DocumentModelUnitToLayoutUnitConverter& converter = Converter();
  FloatingObjectAbsoluteBounds bounds = CalculateAbsoluteObjectBounds(placement);
  core::Point location = bounds.Location;
  core::Size size = bounds.ModelSize;
  if (IsOutlineVisible(shape.OutlineColor())) {
    const int32_t outline = shape.OutlineWidth();
    if (isTextBox) {
      size.Height += outline;
    } else {
      // The location is already in layout units and needs the converted outline, while the size is
      // still in model units and takes the plain one.
      const int32_t layoutOutline = converter.ToLayoutUnits(outline);
      location.X -= layoutOutline;
      location.Y -= layoutOutline;
      size.Width += 2 * outline;
      size.Height += 2 * outline;
    }
  }
  return RectAt(location.X, location.Y, converter.ToLayoutUnits(size.Width),
                converter.ToLayoutUnits(size.Height));
}

// Adds nothing for borders; UpdateParagraphFrameBox does so afterwards.
core::Rect FloatingObjectSizeController::CalculateFrameBounds(
    const IParagraphFrameLocation& location) {
  const DocumentModelUnitToLayoutUnitConverter& converter = Converter();
  const FloatingObjectAbsoluteBounds bounds = CalculateAbsoluteFrameBounds(location);
  return RectAt(bounds.Location.X, bounds.Location.Y,
                converter.ToLayoutUnits(bounds.ModelSize.Width),
                converter.ToLayoutUnits(bounds.ModelSize.Height));
}

// Takes the outline off all four sides: with an outline of 2, a shape from 8 to 112 has content
// from 10 to 110. Without a visible outline the two rectangles are equal.
core::Rect FloatingObjectSizeController::CalculateContentBounds(const Shape& shape,
                                                                const core::Rect& shapeBounds) {
  if (!IsOutlineVisible(shape.OutlineColor())) return shapeBounds;
  const int32_t outline = Converter().ToLayoutUnits(shape.OutlineWidth());
  return {shapeBounds.Left + outline, shapeBounds.Top + outline, shapeBounds.Right - outline,
          shapeBounds.Bottom - outline};
}

// Adds the object's distances around the given rectangle. The position moves by the left and top
// distances, and the size grows by the sum of both sides.
core::Rect FloatingObjectSizeController::CalculateActualBounds(
    const FloatingObjectProperties& properties, const core::Rect& bounds) {
  const DocumentModelUnitToLayoutUnitConverter& converter = Converter();
  const int32_t left = bounds.Left - converter.ToLayoutUnits(properties.LeftDistance());
  const int32_t top = bounds.Top - converter.ToLayoutUnits(properties.TopDistance());
  // The sum is converted in one go, so the width is rounded once and not once for each side.
  const int32_t width = bounds.Width() + converter.ToLayoutUnits(properties.LeftDistance() +
                                                                 properties.RightDistance());
  const int32_t height = bounds.Height() + converter.ToLayoutUnits(properties.TopDistance() +
                                                                   properties.BottomDistance());
  return RectAt(left, top, width, height);
}

namespace {
// The bounding box of a width × height rectangle at the origin rotated by `degrees`.
core::SizeF RotatedSize(double width, double height, double degrees) {
  const AffineMatrix rotation = AffineMatrix::Rotation(degrees);
  // The turn is about the origin, so corners may become negative; just the extents count. A 200 by
  // 100 rectangle turned by 90 degrees gives 100 by 200.
  const std::array<core::PointF, 4> corners = {rotation.Map(0, 0), rotation.Map(width, 0),
                                               rotation.Map(width, height),
                                               rotation.Map(0, height)};
  float minX = corners[0].X, maxX = corners[0].X, minY = corners[0].Y, maxY = corners[0].Y;
  for (const core::PointF& corner : corners) {
    minX = std::min(minX, corner.X);
    maxX = std::max(maxX, corner.X);
    minY = std::min(minY, corner.Y);
    maxY = std::max(maxY, corner.Y);
  }
  // Rounding noise of a quarter turn is not a size.
  return {static_cast<float>(std::round((maxX - minX) * 1000) / 1000),
          static_cast<float>(std::round((maxY - minY) * 1000) / 1000)};
}

// The placement's data as a settable copy.
void CopyPlacement(const IFloatingDrawingObjectPlacement& source,
                   ExplicitFloatingDrawingObjectPlacement& target) {
  // Relative sizes and percentage offsets are not copied. The caller sets them, because the turned
  // and the plain copy need different values.
  target.SetActualWidthF(static_cast<float>(source.ActualWidth()));
  target.SetActualHeightF(static_cast<float>(source.ActualHeight()));
  target.SetHorizontalOffset(source.HorizontalOffset());
  target.SetVerticalOffset(source.VerticalOffset());
  target.SetHorizontalPositionAlignment(source.HorizontalPositionAlignment());
  target.SetVerticalPositionAlignment(source.VerticalPositionAlignment());
  target.SetHorizontalPositionType(source.HorizontalPositionType());
  target.SetVerticalPositionType(source.VerticalPositionType());
  target.SetTextWrapType(source.TextWrapType());
  target.SetLayoutInTableCell(source.LayoutInTableCell());
}

// Keeps `inner` centred on `outer` along one axis.
void CentreHorizontally(core::Rect& inner, const core::Rect& outer) {
  // The width has to be read before Left changes, as it is the distance between the two edges. An
  // inner width of 40 in 0 to 100 gives 30 to 70.
  const int32_t width = inner.Width();
  inner.Left = outer.Left + (outer.Width() - width) / 2;
  inner.Right = inner.Left + width;
}
void CentreVertically(core::Rect& inner, const core::Rect& outer) {
  const int32_t height = inner.Height();
  inner.Top = outer.Top + (outer.Height() - height) / 2;
  inner.Bottom = inner.Top + height;
}
}  // namespace

// Works with two rectangles: r, the bounding box of the turned object, and u, the shape before
// turning. They share a centre because the turn is about the centre. r takes part in alignment and
// page correction, u becomes the shape's bounds. The anchor box must have a run.
void FloatingObjectSizeController::UpdateFloatingObjectBox(FloatingObjectAnchorBox& anchorBox) {
  FloatingObjectAnchorRun* run = anchorBox.GetFloatingObjectRun(pieceTable_);
  FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  const Shape& shape = run->GetShape();
  auto* textBox = dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent());
  const bool fit = textBox && textBox->GetTextBoxProperties().ResizeShapeToFitText();
  const double degrees = -static_cast<double>(
      pieceTable_->DocumentModel()->GetUnitConverter()->ModelUnitsToDegreeF(shape.Rotation()));

  // The rotated placement: where the turned bounding box lies.
  ExplicitFloatingDrawingObjectPlacement rotated;
  CopyPlacement(properties, rotated);
  const core::SizeF size =
      RotatedSize(properties.ActualWidth(), properties.ActualHeight(), degrees);
  // Replaces the unrotated size that CopyPlacement has just written, so it must come after it.
  rotated.SetActualWidthF(size.Width);
  rotated.SetActualHeightF(size.Height);
  if (properties.UseRelativeHorizontalSize()) {
    DrawingObjectRelativeHorizontalSize relative = properties.RelativeHorizontalSize();
    // The two relative sizes are turned like the sides of a rectangle: at a quarter turn, a width
    // of 50000 and a height of 20000 give a relative width of 20000.
    relative.Width = static_cast<int32_t>(
        RotatedSize(relative.Width, properties.RelativeVerticalSize().Height, degrees).Width);
    rotated.SetRelativeHorizontalSize(relative);
    rotated.SetUseRelativeHorizontalSize(true);
  }
  // A text box that fits its text keeps the height already copied, since a relative one would
  // override it.
  if (properties.UseRelativeVerticalSize() && !fit) {
    DrawingObjectRelativeVerticalSize relative = properties.RelativeVerticalSize();
    relative.Height = static_cast<int32_t>(
        RotatedSize(properties.RelativeHorizontalSize().Width, relative.Height, degrees).Height);
    rotated.SetRelativeVerticalSize(relative);
    rotated.SetUseRelativeVerticalSize(true);
  }
  if (properties.UsePercentOffset()) {
    rotated.SetPercentHorizontalOffset(properties.PercentHorizontalOffset());
    rotated.SetPercentVerticalOffset(properties.PercentVerticalOffset());
  }
  core::Rect r = CalculateObjectBounds(rotated, shape, textBox != nullptr);

  // The unrotated shape (a text box fitted to its text has no relative height).
  core::Rect u;
  if (fit) {
    // Leaves the relative height unset on purpose; passing the properties themselves would bring
    // it back into the calculation.
    ExplicitFloatingDrawingObjectPlacement plain;
    CopyPlacement(properties, plain);
    plain.SetRelativeHorizontalSize(properties.RelativeHorizontalSize());
    plain.SetUseRelativeHorizontalSize(properties.UseRelativeHorizontalSize());
    plain.SetPercentHorizontalOffset(properties.PercentHorizontalOffset());
    plain.SetPercentVerticalOffset(properties.PercentVerticalOffset());
    u = CalculateObjectBounds(plain, shape, true);
  } else {
    u = CalculateObjectBounds(properties, shape, textBox != nullptr);
  }

  if (properties.HorizontalPositionAlignment() != HAlign::None) {
    // The alignment was worked out with the turned size, so r is in the right place and u follows
    // it.
    CentreHorizontally(u, r);
  } else {
    // An offset refers to the unrotated shape, so here u leads. A 200 by 100 object at x = 50
    // under a quarter turn has u from 50 to 250, which puts r at 100 to 200.
    CentreHorizontally(r, u);
    // The correction looks at the turned box, and u has to be centred again afterwards. If the
    // page ends at 180, r moves to 80 to 180 and u to 30 to 230.
    r = CorrectHorizontalPosition(r, properties);
    CentreHorizontally(u, r);
  }
  if (properties.VerticalPositionAlignment() != VAlign::None) {
    CentreVertically(u, r);
  } else {
    CentreVertically(r, u);
    r = CorrectVerticalPosition(r, properties);
    CentreVertically(u, r);
  }
  anchorBox.ShapeBounds = u;
  anchorBox.ContentBounds = CalculateContentBounds(shape, u);
  // Built from r, so the distances lie around the object as turned, not around the unrotated
  // shape.
  anchorBox.ActualBounds = CalculateActualBounds(properties, r);
  if (textBox) {
    const bool visible = IsOutlineVisible(shape.OutlineColor());
    const int32_t outline = visible ? Converter().ToLayoutUnits(shape.OutlineWidth()) : 0;
    core::Rect actualSize = u;
    // Takes half an outline off the top and the rest off the bottom, leaving the width alone: with
    // an outline of 4, 0 to 100 becomes 2 to 98. The centre, about which the box is rotated, stays
    // put apart from rounding.
    actualSize.Top += outline / 2;
    actualSize.Bottom = actualSize.Top + u.Height() - outline;
    anchorBox.SetActualSizeBounds(actualSize);
  } else {
    anchorBox.SetActualSizeBounds(anchorBox.ContentBounds);
  }
}

// Left and right borders widen the shape outwards, while top and bottom borders narrow the content
// inwards. A frame from 100 to 300 with 5 extra on either side has a shape from 95 to 305 and
// content still from 100 to 300.
void FloatingObjectSizeController::UpdateParagraphFrameBox(ParagraphFrameBox& frameBox) {
  const std::unique_ptr<MergedFrameProperties> properties = frameBox.GetFrameProperties();
  // Without frame properties the box keeps the bounds it had.
  if (!properties) return;
  const core::Rect f = CalculateFrameBounds(*properties);
  const DocumentModelUnitToLayoutUnitConverter& converter = Converter();
  const SimpleParagraph* paragraph = frameBox.GetParagraph();
  // A border of style None or Nil takes no room, whatever width it stores. Otherwise width and
  // offset are added first and converted together.
  const auto borderOf = [&](const BorderInfo& border) {
    if (border.Style() == BorderLineStyle::None || border.Style() == BorderLineStyle::Nil) return 0;
    return converter.ToLayoutUnits(border.Width() + border.Offset());
  };
  const int32_t left = borderOf(paragraph->LeftBorder());
  const int32_t right = borderOf(paragraph->RightBorder());
  const int32_t top = borderOf(paragraph->TopBorder());
  const int32_t bottom = borderOf(paragraph->BottomBorder());
  const int32_t padding =
      properties->Info().HorizontalPadding() != 0 ? converter.ToLayoutUnits(30) : 0;
  // A side without a border gets no extra room at all, not even the padding.
  const int32_t leftExtra = left != 0 ? converter.ToLayoutUnits(15) + padding + left : 0;
  const int32_t rightExtra = right != 0 ? converter.ToLayoutUnits(15) + padding + right : 0;
  const core::Rect shapeBounds{f.Left - leftExtra, f.Top, f.Right + rightExtra, f.Bottom};
  frameBox.ShapeBounds = shapeBounds;
  frameBox.ContentBounds = {f.Left, f.Top + top, f.Right, f.Bottom - bottom};
  frameBox.ActualBounds = shapeBounds;
  frameBox.SetActualSizeBounds(shapeBounds);
}

// The positioning controller.

namespace {
// Returns null when the top-level controller is not a ColumnController or no page exists yet; the
// caller then keeps the initial page values.
Page* LastPageOf(RowsController& rowsController) {
  auto* columns =
      dynamic_cast<ColumnController*>(rowsController.ColumnController().TopLevelColumnController());
  if (!columns) return nullptr;
  PageCollection& pages = columns->GetPageAreaController().GetPageController().Pages();
  return pages.Empty() ? nullptr : pages.Last();
}
}  // namespace

// Holds a reference to the rows controller and reads its state at each call, so results depend on
// how far the layout has come. The controller must outlive this object.
FloatingObjectSizeAndPositionController::FloatingObjectSizeAndPositionController(
    RowsController& rowsController)
    : FloatingObjectSizeController(&rowsController.GetPieceTable()),
      rowsController_(rowsController) {}

// Takes a snapshot of the place the layout has reached. A null placement, as used for frames,
// never selects the branch for objects laid out in a cell.
FloatingObjectTargetPlacementInfo FloatingObjectSizeAndPositionController::CalculatePlacementInfo(
    const IFloatingDrawingObjectPlacement* placement) {
  FloatingObjectTargetPlacementInfo info;
  info.Init();
  Column* column = rowsController_.CurrentColumn();
  const core::Rect columnBounds = column ? column->Bounds : core::Rect{};
  if (Page* page = LastPageOf(rowsController_)) {
    info.PageBounds = page->Bounds;
    // The last area is the one being filled, so its bounds serve as the text area; the page's
    // client bounds are used while it has none.
    info.PageClientBounds =
        page->Areas().Empty() ? page->ClientBounds : page->Areas().Last()->Bounds;
    info.PageIndex = page->PageIndex < 0 ? 0 : page->PageIndex;
  }
  info.IsInsideTable = rowsController_.TablesController().IsInsideTable();
  if (placement && placement->LayoutInTableCell() && info.IsInsideTable) {
    // The cell's column stands for the page.
    info.PageBounds = columnBounds;
    info.PageClientBounds = columnBounds;
    info.ColumnBounds = columnBounds;
  } else {
    // In a table the current column belongs to a cell, so the top-level column is looked up here;
    // OriginalColumnBounds below still keeps the current one.
    Column* topLevel = column ? column->TopLevelColumn() : nullptr;
    info.ColumnBounds = topLevel ? topLevel->Bounds : columnBounds;
  }
  info.OriginalColumnBounds = columnBounds;
  info.OriginX = rowsController_.CurrentHorizontalPosition();
  // Before the first row exists, the vertical origin is 0.
  info.OriginY = rowsController_.CurrentRow() ? rowsController_.CurrentRow()->Bounds.Top : 0;
  return info;
}

// The width is expected in layout units, the unit in which the position is returned.
int32_t FloatingObjectSizeAndPositionController::CalculateHorizontalPosition(
    const IFloatingDrawingObjectPlacement& placement, const FloatingObjectTargetPlacementInfo& info,
    int32_t width) {
  return ObjectHorizontalPositionCalculator(&Converter())
      .CalculateAbsoluteFloatingObjectX(placement, info, width);
}

int32_t FloatingObjectSizeAndPositionController::CalculateVerticalPosition(
    const IFloatingDrawingObjectPlacement& placement, const FloatingObjectTargetPlacementInfo& info,
    int32_t height) {
  return ObjectVerticalPositionCalculator(&Converter())
      .CalculateAbsoluteFloatingObjectY(placement, info, height);
}

// Returns model units, unlike the position methods, so the result must be converted before it is
// passed to them.
int32_t FloatingObjectSizeAndPositionController::CalculateWidth(
    const IFloatingDrawingObjectPlacement& placement,
    const FloatingObjectTargetPlacementInfo& info) {
  return ObjectHorizontalPositionCalculator(&Converter())
      .CalculateAbsoluteFloatingObjectWidth(placement, info);
}

int32_t FloatingObjectSizeAndPositionController::CalculateHeight(
    const IFloatingDrawingObjectPlacement& placement,
    const FloatingObjectTargetPlacementInfo& info) {
  return ObjectVerticalPositionCalculator(&Converter())
      .CalculateAbsoluteFloatingObjectHeight(placement, info);
}

int32_t FloatingObjectSizeAndPositionController::CalculateFrameHorizontalPosition(
    const IParagraphFrameLocation& location, const FloatingObjectTargetPlacementInfo& info,
    int32_t width) {
  return FrameHorizontalPositionCalculator(&Converter())
      .CalculateAbsoluteFrameX(location, info, width);
}

int32_t FloatingObjectSizeAndPositionController::CalculateFrameVerticalPosition(
    const IParagraphFrameLocation& location, const FloatingObjectTargetPlacementInfo& info,
    int32_t height) {
  return FrameVerticalPositionCalculator(&Converter())
      .CalculateAbsoluteFrameY(location, info, height);
}

// Sizes come first, because right and centre alignments need them. They are converted just for the
// position calculation and returned in model units, as CalculateObjectBounds converts them itself.
FloatingObjectAbsoluteBounds FloatingObjectSizeAndPositionController::CalculateAbsoluteObjectBounds(
    const IFloatingDrawingObjectPlacement& placement) {
  FloatingObjectTargetPlacementInfo info = CalculatePlacementInfo(&placement);
  // Objects are placed from above the row's spacing: a row top of 120 with 20 before it gives an
  // origin of 100. Frames use the row's top as it is.
  if (Row* row = rowsController_.CurrentRow()) info.OriginY -= row->SpacingBefore;
  const int32_t height = CalculateHeight(placement, info);
  const int32_t width = CalculateWidth(placement, info);
  const DocumentModelUnitToLayoutUnitConverter& converter = Converter();
  const int32_t x = CalculateHorizontalPosition(placement, info, converter.ToLayoutUnits(width));
  const int32_t y = CalculateVerticalPosition(placement, info, converter.ToLayoutUnits(height));
  return {{x, y}, {width, height}};
}

// Passes no placement, so a frame in a table still refers to the page and the top-level column.
FloatingObjectAbsoluteBounds FloatingObjectSizeAndPositionController::CalculateAbsoluteFrameBounds(
    const IParagraphFrameLocation& location) {
  const FloatingObjectTargetPlacementInfo info = CalculatePlacementInfo(nullptr);
  const DocumentModelUnitToLayoutUnitConverter& converter = Converter();
  const int32_t x =
      CalculateFrameHorizontalPosition(location, info, converter.ToLayoutUnits(location.Width()));
  const int32_t y =
      CalculateFrameVerticalPosition(location, info, converter.ToLayoutUnits(location.Height()));
  return {{x, y}, {location.Width(), location.Height()}};
}

core::Rect FloatingObjectSizeAndPositionController::CorrectHorizontalPosition(
    const core::Rect& rect, const IFloatingDrawingObjectPlacement& placement) {
  // An object with wrap type None may lie partly outside the page and is left there.
  if (placement.TextWrapType() == DrawingObjectTextWrapType::None) return rect;
  // For an object laid out in its cell, these bounds are those of the cell's column, which keeps
  // it within the cell.
  const core::Rect page = CalculatePlacementInfo(&placement).PageBounds;
  core::Rect result = rect;
  const int32_t width = rect.Width();
  if (result.Right > page.Right) result.Left = page.Right - width;
  // Comes after the right edge so that the left one wins. On a page from 0 to 100, 80 to 120 moves
  // to 60 to 100, but a width of 130 ends up at 0 to 130.
  result.Left = std::max(result.Left, page.Left);
  result.Right = result.Left + width;
  return result;
}

// Keeps the box within the page's height by the same rules, with the top edge winning when the box
// is taller than the page.
core::Rect FloatingObjectSizeAndPositionController::CorrectVerticalPosition(
    const core::Rect& rect, const IFloatingDrawingObjectPlacement& placement) {
  if (placement.TextWrapType() == DrawingObjectTextWrapType::None) return rect;
  const core::Rect page = CalculatePlacementInfo(&placement).PageBounds;
  core::Rect result = rect;
  const int32_t height = rect.Height();
  if (result.Bottom >= page.Bottom) result.Top = page.Bottom - height;
  result.Top = std::max(result.Top, page.Top);
  result.Bottom = result.Top + height;
  return result;
}

// Widths for the views.

namespace {
// Searches from the end of the row for a box that counts. INT32_MIN means that there is none, and
// it loses against any real edge in a std::max.
int32_t RightOfLastBox(const Row& row, bool skipWhiteSpace) {
  const BoxCollection& boxes = row.Boxes();
  for (int32_t i = boxes.Count() - 1; i >= 0; --i) {
    const Box* box = boxes[i];
    if (box->IsLineBreak()) continue;
    if (skipWhiteSpace && !box->IsNotWhiteSpaceBox()) continue;
    return box->Bounds.Right;
  }
  return INT32_MIN;
}
}  // namespace

// Returns the rightmost edge found, a coordinate rather than a distance. Text is measured in the
// first column of each area, but tables in every column. INT32_MIN comes back for a page with
// nothing to measure, which the caller has to expect.
int32_t CalculatePageLogicalTotalWidth(const Page& page) {
  int32_t result = INT32_MIN;
  for (const PageArea* area : page.Areas()) {
    if (area->Columns().Empty()) continue;
    for (const Row* row : area->Columns().First()->Rows())
      result = std::max(result, RightOfLastBox(*row, false));
    for (const Column* column : area->Columns()) {
      if (!column->InnerTables()) continue;
      const TableViewInfoCollection& tables = *column->InnerTables();
      for (int32_t t = 0; t < tables.Count(); ++t)
        for (int32_t r = 0; r < tables[t]->Rows().Count(); ++r)
          result = std::max(result, tables[t]->Rows()[r]->GetBounds().Right);
    }
  }
  for (const FloatingObjectBoxList* list :
       {page.InnerFloatingObjects(), page.InnerForegroundFloatingObjects(),
        page.InnerBackgroundFloatingObjects()}) {
    // Each of the three lists may be missing.
    if (!list) continue;
    for (const FloatingObjectBox* box : *list) result = std::max(result, box->Bounds.Right);
  }
  return result;
}

// White space at the end of a row does not count, so trailing blanks do not widen the frame. The
// maximum starts at 0, so a column without visible boxes gives 0.
int32_t CalculateParagraphFrameContentWidth(const Column& column) {
  int32_t result = 0;
  for (const Row* row : column.Rows()) {
    const int32_t right = RightOfLastBox(*row, true);
    if (right != INT32_MIN) result = std::max(result, right);
  }
  return result;
}

}  // namespace qv::wp
