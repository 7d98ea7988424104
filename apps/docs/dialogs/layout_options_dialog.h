// The Layout Options dialog's logic, without Qt: the selected floating object's text
// wrapping (style, sides, distances from the text), its position on each axis (aligned, or
// at an offset, relative to a part of the page), and its size (width and height, their scale
// for a picture, the aspect ratio's lock). OK sets the changed values alone, as one undo step.
// A selected inline picture shows the style In Line with Text and its size; another style
// floats it where it stands, with the values chosen, in the same undo step.
#pragma once

#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"

namespace qv::wp {
class FloatingObjectAnchorRun;
class FloatingObjectProperties;
class IRichTextControl;
class InlinePictureRun;
}  // namespace qv::wp

namespace qv::apps::docs {

class LayoutOptionsDialog {
 public:
  // Over the floating object selected in the control; `unitsPerInch`: the document's model
  // units in an inch.
  LayoutOptionsDialog(wp::IRichTextControl& control, float unitsPerInch);

  // False when no floating object or inline picture is selected: the dialog shows defaults
  // and OK does nothing.
  bool HasObject() const { return run_ != nullptr || inlinePicture_ != nullptr; }
  // A picture has a scale; a text box has none.
  bool IsPicture() const { return isPicture_; }
  // The object is an inline picture (the style In Line with Text is offered).
  bool IsInline() const { return inlinePicture_ != nullptr; }

  // How text flows around the object: the wrap types, no wrapping behind or in front of the
  // text, and in line with the text (an inline picture's, the last).
  enum class WrapStyle : uint8_t {
    Square,
    Tight,
    Through,
    TopAndBottom,
    BehindText,
    InFrontOfText,
    InLineWithText
  };
  WrapStyle GetWrapStyle() const { return wrapStyle_; }
  void SetWrapStyle(WrapStyle value) { wrapStyle_ = value; }
  // The sides text takes for the square, tight and through styles.
  wp::DrawingObjectTextWrapSide WrapSide() const { return wrapSide_; }
  void SetWrapSide(wp::DrawingObjectTextWrapSide value) { wrapSide_ = value; }
  // The sides and distances apply to the styles text flows around.
  bool WrapSideApplies() const;
  bool DistancesApply() const;
  // An object in line with the text has no position of its own.
  bool PositionApplies() const { return wrapStyle_ != WrapStyle::InLineWithText; }

  // Alignment None places the object at its offset.
  wp::RichTextShapeHorizontalAlignment HorizontalAlignment() const { return horizontalAlignment_; }
  void SetHorizontalAlignment(wp::RichTextShapeHorizontalAlignment value) {
    horizontalAlignment_ = value;
  }
  wp::RichTextShapeRelativeHorizontalPosition HorizontalRelativeTo() const {
    return horizontalType_;
  }
  void SetHorizontalRelativeTo(wp::RichTextShapeRelativeHorizontalPosition value) {
    horizontalType_ = value;
  }
  wp::RichTextShapeVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(wp::RichTextShapeVerticalAlignment value) {
    verticalAlignment_ = value;
  }
  wp::RichTextShapeRelativeVerticalPosition VerticalRelativeTo() const { return verticalType_; }
  void SetVerticalRelativeTo(wp::RichTextShapeRelativeVerticalPosition value) {
    verticalType_ = value;
  }
  bool AllowOverlap() const { return allowOverlap_; }
  void SetAllowOverlap(bool value) { allowOverlap_ = value; }

  // The boxes typed in: lengths in inches (or a unit typed), scales in percent.
  enum class Box : uint8_t {
    DistanceTop,
    DistanceBottom,
    DistanceLeft,
    DistanceRight,
    HorizontalOffset,
    VerticalOffset,
    Width,
    Height,
    ScaleWidth,
    ScaleHeight
  };
  const core::String& Text(Box box) const { return texts_[static_cast<int>(box)]; }
  // A size or a scale typed with the aspect ratio locked brings the other side along; a
  // picture's size and scale follow each other.
  void SetText(Box box, const core::String& value);
  bool LockAspectRatio() const { return lockAspectRatio_; }
  void SetLockAspectRatio(bool value) { lockAspectRatio_ = value; }

  bool Changed() const;
  // The message OK shows instead of closing; empty when the input is valid.
  core::String Validate() const;
  // OK: false with the message for invalid input; else the changed values are set on the
  // object in one undo step (none without a change).
  bool Accept(core::String& message);

 private:
  static constexpr int kBoxCount = 10;
  struct Values {
    WrapStyle Wrap = WrapStyle::InFrontOfText;
    wp::DrawingObjectTextWrapSide Side = wp::DrawingObjectTextWrapSide::Both;
    wp::RichTextShapeHorizontalAlignment HorizontalAlignment =
        wp::RichTextShapeHorizontalAlignment::None;
    wp::RichTextShapeRelativeHorizontalPosition HorizontalType =
        wp::RichTextShapeRelativeHorizontalPosition::Column;
    wp::RichTextShapeVerticalAlignment VerticalAlignment = wp::RichTextShapeVerticalAlignment::None;
    wp::RichTextShapeRelativeVerticalPosition VerticalType =
        wp::RichTextShapeRelativeVerticalPosition::Paragraph;
    bool AllowOverlap = false;
    bool LockAspectRatio = false;
  };
  bool IsScale(Box box) const { return box == Box::ScaleWidth || box == Box::ScaleHeight; }
  // The box's value: model units for lengths, percent for scales; nullopt when unreadable.
  std::optional<int32_t> BoxValue(Box box) const;
  bool BoxChanged(Box box) const;
  core::String CheckBox(Box box) const;
  void SetTextCore(Box box, const core::String& value) { texts_[static_cast<int>(box)] = value; }
  void ShowLength(Box box, int32_t value);
  void ShowScale(Box box, int32_t percent);
  // The size the boxes ask for, with any scale typed applied to the original size.
  core::Size ChosenSize(core::Size current) const;
  // The values that changed, set on the floating object.
  void ApplyToFloatingObject(wp::FloatingObjectProperties& p);

  wp::IRichTextControl& control_;
  float unitsPerInch_;
  wp::FloatingObjectAnchorRun* run_ = nullptr;
  wp::InlinePictureRun* inlinePicture_ = nullptr;
  bool isPicture_ = false;
  core::Size originalSize_;
  Values shown_;
  WrapStyle wrapStyle_ = WrapStyle::InFrontOfText;
  wp::DrawingObjectTextWrapSide wrapSide_ = wp::DrawingObjectTextWrapSide::Both;
  wp::RichTextShapeHorizontalAlignment horizontalAlignment_ =
      wp::RichTextShapeHorizontalAlignment::None;
  wp::RichTextShapeRelativeHorizontalPosition horizontalType_ =
      wp::RichTextShapeRelativeHorizontalPosition::Column;
  wp::RichTextShapeVerticalAlignment verticalAlignment_ = wp::RichTextShapeVerticalAlignment::None;
  wp::RichTextShapeRelativeVerticalPosition verticalType_ =
      wp::RichTextShapeRelativeVerticalPosition::Paragraph;
  bool allowOverlap_ = false;
  bool lockAspectRatio_ = false;
  core::String texts_[kBoxCount];
  int32_t shownValues_[kBoxCount] = {};
};

}  // namespace qv::apps::docs
