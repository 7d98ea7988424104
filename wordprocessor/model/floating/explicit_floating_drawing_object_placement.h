// A settable placement of a floating object: what the layout's size controller fills while
// the user resizes or rotates the object, read by the layout as the object's own placement.
#pragma once

#include <cmath>
#include <cstdint>

#include "wordprocessor/model/floating/floating_object_formatting.h"

namespace qv::wp {

// Keeps one floating object's placement as plain values that one side writes through setters and
// the other reads through the IFloatingDrawingObjectPlacement getters. Each setter only stores its
// argument: nothing is range-checked, recorded for undo or announced, so a reader sees a change
// only when it asks again. The values do not influence one another, so a caller that switches
// between offset, alignment, percent or relative size has to set each value involved. Only the
// size is transformed, and only on reading: it is stored as a float and rounded for the integer
// getters.
class ExplicitFloatingDrawingObjectPlacement : public IFloatingDrawingObjectPlacement {
 public:
  // The size in model units, rounded to the nearest integer (ties to even).
  int32_t ActualHeight() const override {
    // Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
    // 4. The stored float is left as it is, so repeated reads do not add up rounding errors.
    return static_cast<int32_t>(std::nearbyint(actualHeightF_));
  }
  int32_t ActualWidth() const override {
    // Rounded apart from the height, so the ratio of the two integers can differ slightly from
    // that of the floats: 10.4 by 5.2 reads as 10 by 5.
    return static_cast<int32_t>(std::nearbyint(actualWidthF_));
  }
  float ActualHeightF() const { return actualHeightF_; }
  // Takes fractions and negative values as given; a caller that needs a minimum size must apply it
  // first.
  void SetActualHeightF(float value) { actualHeightF_ = value; }
  float ActualWidthF() const { return actualWidthF_; }
  void SetActualWidthF(float value) { actualWidthF_ = value; }
  int32_t EffectExtentHeight() const { return effectExtentHeight_; }
  void SetEffectExtentHeight(int32_t value) { effectExtentHeight_ = value; }
  int32_t HorizontalOffset() const override { return horizontalOffset_; }
  void SetHorizontalOffset(int32_t value) { horizontalOffset_ = value; }
  RichTextShapeHorizontalAlignment HorizontalPositionAlignment() const override {
    return horizontalPositionAlignment_;
  }
  void SetHorizontalPositionAlignment(RichTextShapeHorizontalAlignment value) {
    horizontalPositionAlignment_ = value;
  }
  RichTextShapeRelativeHorizontalPosition HorizontalPositionType() const override {
    return horizontalPositionType_;
  }
  void SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition value) {
    horizontalPositionType_ = value;
  }
  bool LayoutInTableCell() const override { return layoutInTableCell_; }
  void SetLayoutInTableCell(bool value) { layoutInTableCell_ = value; }
  int32_t PercentHorizontalOffset() const override { return percentHorizontalOffset_; }
  void SetPercentHorizontalOffset(int32_t value) { percentHorizontalOffset_ = value; }
  int32_t PercentVerticalOffset() const override { return percentVerticalOffset_; }
  void SetPercentVerticalOffset(int32_t value) { percentVerticalOffset_ = value; }
  DrawingObjectRelativeHorizontalSize RelativeHorizontalSize() const override {
    return relativeHorizontalSize_;
  }
  void SetRelativeHorizontalSize(DrawingObjectRelativeHorizontalSize value) {
    relativeHorizontalSize_ = value;
  }
  DrawingObjectRelativeVerticalSize RelativeVerticalSize() const override {
    return relativeVerticalSize_;
  }
  void SetRelativeVerticalSize(DrawingObjectRelativeVerticalSize value) {
    relativeVerticalSize_ = value;
  }
  DrawingObjectTextWrapType TextWrapType() const override { return textWrapType_; }
  void SetTextWrapType(DrawingObjectTextWrapType value) { textWrapType_ = value; }
  bool UseRelativeHorizontalSize() const override { return useRelativeHorizontalSize_; }
  // Sets the flag alone. The relative size it refers to is set through SetRelativeHorizontalSize,
  // and neither call implies the other.
  void SetUseRelativeHorizontalSize(bool value) { useRelativeHorizontalSize_ = value; }
  bool UseRelativeVerticalSize() const override { return useRelativeVerticalSize_; }
  void SetUseRelativeVerticalSize(bool value) { useRelativeVerticalSize_ = value; }
  int32_t VerticalOffset() const override { return verticalOffset_; }
  void SetVerticalOffset(int32_t value) { verticalOffset_ = value; }
  RichTextShapeVerticalAlignment VerticalPositionAlignment() const override {
    return verticalPositionAlignment_;
  }
  void SetVerticalPositionAlignment(RichTextShapeVerticalAlignment value) {
    verticalPositionAlignment_ = value;
  }
  RichTextShapeRelativeVerticalPosition VerticalPositionType() const override {
    return verticalPositionType_;
  }
  void SetVerticalPositionType(RichTextShapeRelativeVerticalPosition value) {
    verticalPositionType_ = value;
  }

 private:
  // Float, so that a size computed in small steps keeps its fraction between one set and the next
  // read.
  float actualHeightF_ = 0;
  float actualWidthF_ = 0;
  int32_t effectExtentHeight_ = 0;
  int32_t horizontalOffset_ = 0;
  // The braces give it a defined value before the first set.
  RichTextShapeHorizontalAlignment horizontalPositionAlignment_{};
  RichTextShapeRelativeHorizontalPosition horizontalPositionType_{};
  bool layoutInTableCell_ = false;
  int32_t percentHorizontalOffset_ = 0;
  int32_t percentVerticalOffset_ = 0;
  DrawingObjectRelativeHorizontalSize relativeHorizontalSize_;
  DrawingObjectRelativeVerticalSize relativeVerticalSize_;
  DrawingObjectTextWrapType textWrapType_{};
  bool useRelativeHorizontalSize_ = false;
  bool useRelativeVerticalSize_ = false;
  int32_t verticalOffset_ = 0;
  RichTextShapeVerticalAlignment verticalPositionAlignment_{};
  RichTextShapeRelativeVerticalPosition verticalPositionType_{};
};

}  // namespace qv::wp
