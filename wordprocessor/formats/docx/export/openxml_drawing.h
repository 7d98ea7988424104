// The DOCX drawing writer's view of one drawing: an inline picture run or a floating object
// anchor run presented through one interface, so that one routine writes wp:inline and
// wp:anchor. The adapters live for one drawing and own nothing.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

// Forward declarations are enough because this header only holds references and pointers to these
// classes. Code that calls into them, such as the out-of-line methods of the adapters, needs their
// full headers.
class FloatingObjectAnchorRun;
class InlinePictureRun;
class OfficeImage;
class PictureFloatingObjectContent;
class Shape;

// The questions the drawing writer asks of a drawing. Lengths are model units, angles
// 1/60000 degree, percentages thousandths of a percent.
class IOpenXMLDrawingObject {
 public:
  virtual ~IOpenXMLDrawingObject() = default;
  // Chooses between wp:anchor and wp:inline and decides how much else is asked: position,
  // distances, wrapping and relative sizes are read only when this is true.
  virtual bool IsFloatingObject() const = 0;
  virtual core::String Name() const = 0;
  // May hold negative sides as far as the interface goes; the writer clamps them to 0 when it
  // writes the extents.
  virtual core::Size ActualSize() const = 0;
  // 45 degrees is 2700000. The effect extent uses whole degrees only, while the rot attribute
  // takes the value as it is.
  virtual int32_t Rotation() const = 0;
  virtual bool LockAspectRatio() const = 0;
  virtual bool AllowOverlap() const = 0;
  virtual bool IsBehindDoc() const = 0;
  virtual bool LayoutInTableCell() const = 0;
  virtual bool Locked() const = 0;
  // Written as relativeHeight, which decides which of two overlapping anchored objects lies on
  // top.
  virtual int32_t ZOrder() const = 0;
  // Here and below, a Use method tells whether the property was set, and the method of the same
  // name without Use gives its value. The writer asks the flag first and leaves the attribute or
  // element out when it is false, so a value carries no meaning without its flag.
  virtual bool UseBottomDistance() const = 0;
  virtual int32_t BottomDistance() const = 0;
  virtual bool UseLeftDistance() const = 0;
  virtual int32_t LeftDistance() const = 0;
  virtual bool UseRightDistance() const = 0;
  virtual int32_t RightDistance() const = 0;
  virtual bool UseTopDistance() const = 0;
  virtual int32_t TopDistance() const = 0;
  virtual bool UseHidden() const = 0;
  virtual bool Hidden() const = 0;
  // None means that the object is placed by an offset; any other value takes precedence over both
  // the plain and the percentage offset on that axis.
  virtual RichTextShapeHorizontalAlignment HorizontalPositionAlignment() const = 0;
  virtual RichTextShapeRelativeHorizontalPosition HorizontalPositionType() const = 0;
  // One flag covers both axes. An axis whose percentage is 0 is still written as a plain offset,
  // so a flag of true with 10000 and 0 gives 10% horizontally and an ordinary offset vertically.
  virtual bool UsePercentOffset() const = 0;
  virtual int32_t PercentHorizontalOffset() const = 0;
  virtual RichTextShapeVerticalAlignment VerticalPositionAlignment() const = 0;
  virtual RichTextShapeRelativeVerticalPosition VerticalPositionType() const = 0;
  virtual int32_t PercentVerticalOffset() const = 0;
  virtual bool UseLockAspectRatio() const = 0;
  virtual bool UseRotation() const = 0;
  // A type that the writer's table doesn't contain leaves the wrap element out.
  virtual DrawingObjectTextWrapType TextWrapType() const = 0;
  virtual DrawingObjectTextWrapSide TextWrapSide() const = 0;
  // Null for an inline picture.
  virtual const wp::Shape* Shape() const = 0;
  // Relative sizes add to ActualSize and don't replace it: the writer still writes the absolute
  // extent for readers that know no percentages.
  virtual bool UseRelativeWidth() const = 0;
  virtual bool UseRelativeHeight() const = 0;
  virtual DrawingObjectRelativeHorizontalSize RelativeWidth() const = 0;
  virtual DrawingObjectRelativeVerticalSize RelativeHeight() const = 0;
  // Also needed when a percentage offset is in use, because the fallback for older readers is
  // written from it.
  virtual core::Point Offset() const = 0;
  virtual core::Point PercentOffset() const = 0;
};

// The picture of a drawing.
class IOpenXMLDrawingObjectContent {
 public:
  virtual ~IOpenXMLDrawingObjectContent() = default;
  // May be null; the picture graphic is then written without a reference to an image.
  virtual OfficeImage* Image() const = 0;
};

// An inline picture run: not floating, no shape, no distances, positioned nowhere.
class InlineDrawingObject : public IOpenXMLDrawingObject {
 public:
  explicit InlineDrawingObject(const InlinePictureRun& run) : run_(run) {}
  // This answer keeps the writer away from the anchor parts, so most of the constants below exist
  // to satisfy the interface and are neutral values, not settings of the picture.
  bool IsFloatingObject() const override { return false; }
  // An inline picture has no name of its own, so the writer builds one from the empty name, the
  // word "Picture" and the drawing id.
  core::String Name() const override { return {}; }
  core::Size ActualSize() const override;
  int32_t Rotation() const override { return 0; }
  bool LockAspectRatio() const override;
  bool AllowOverlap() const override { return false; }
  bool IsBehindDoc() const override { return false; }
  bool LayoutInTableCell() const override { return false; }
  bool Locked() const override { return false; }
  int32_t ZOrder() const override { return 0; }
  bool UseBottomDistance() const override { return false; }
  int32_t BottomDistance() const override { return 0; }
  bool UseLeftDistance() const override { return false; }
  int32_t LeftDistance() const override { return 0; }
  bool UseRightDistance() const override { return false; }
  int32_t RightDistance() const override { return 0; }
  bool UseTopDistance() const override { return false; }
  int32_t TopDistance() const override { return 0; }
  bool UseHidden() const override { return false; }
  bool Hidden() const override { return false; }
  RichTextShapeHorizontalAlignment HorizontalPositionAlignment() const override {
    return RichTextShapeHorizontalAlignment::None;
  }
  RichTextShapeRelativeHorizontalPosition HorizontalPositionType() const override {
    return RichTextShapeRelativeHorizontalPosition::Page;
  }
  bool UsePercentOffset() const override { return false; }
  int32_t PercentHorizontalOffset() const override { return 0; }
  RichTextShapeVerticalAlignment VerticalPositionAlignment() const override {
    return RichTextShapeVerticalAlignment::None;
  }
  RichTextShapeRelativeVerticalPosition VerticalPositionType() const override {
    return RichTextShapeRelativeVerticalPosition::Page;
  }
  int32_t PercentVerticalOffset() const override { return 0; }
  // Keeps the frame lock element out of inline drawings altogether.
  bool UseLockAspectRatio() const override { return false; }
  // With no rotation in use, no effect extent is written, and the null shape below keeps the rot
  // attribute out as well.
  bool UseRotation() const override { return false; }
  DrawingObjectTextWrapType TextWrapType() const override {
    return DrawingObjectTextWrapType::None;
  }
  DrawingObjectTextWrapSide TextWrapSide() const override {
    return DrawingObjectTextWrapSide::Left;
  }
  // With a null shape the shape properties consist of the transform, the rectangle and the fill
  // passed in separately. The type is written wp::Shape because inside the class the plain name
  // Shape means this method.
  const wp::Shape* Shape() const override { return nullptr; }
  bool UseRelativeWidth() const override { return false; }
  bool UseRelativeHeight() const override { return false; }
  DrawingObjectRelativeHorizontalSize RelativeWidth() const override { return {}; }
  DrawingObjectRelativeVerticalSize RelativeHeight() const override { return {}; }
  core::Point Offset() const override { return {0, 0}; }
  core::Point PercentOffset() const override { return {0, 0}; }

 private:
  // Not owned: the run must outlive the adapter.
  const InlinePictureRun& run_;
};

// A floating object anchor run: its properties and shape answer.
class FloatingObjectDrawingObject : public IOpenXMLDrawingObject {
 public:
  explicit FloatingObjectDrawingObject(const FloatingObjectAnchorRun& run);
  bool IsFloatingObject() const override { return true; }
  core::String Name() const override;
  // This and the other inline methods forward to the floating object properties on each call, so
  // they return current values and not a snapshot from construction.
  core::Size ActualSize() const override { return p_.ActualSize(); }
  int32_t Rotation() const override;
  bool LockAspectRatio() const override { return p_.LockAspectRatio(); }
  bool AllowOverlap() const override { return p_.AllowOverlap(); }
  bool IsBehindDoc() const override { return p_.IsBehindDoc(); }
  bool LayoutInTableCell() const override { return p_.LayoutInTableCell(); }
  bool Locked() const override { return p_.Locked(); }
  int32_t ZOrder() const override { return p_.ZOrder(); }
  bool UseBottomDistance() const override { return p_.UseBottomDistance(); }
  int32_t BottomDistance() const override { return p_.BottomDistance(); }
  bool UseLeftDistance() const override { return p_.UseLeftDistance(); }
  int32_t LeftDistance() const override { return p_.LeftDistance(); }
  bool UseRightDistance() const override { return p_.UseRightDistance(); }
  int32_t RightDistance() const override { return p_.RightDistance(); }
  bool UseTopDistance() const override { return p_.UseTopDistance(); }
  int32_t TopDistance() const override { return p_.TopDistance(); }
  bool UseHidden() const override { return p_.UseHidden(); }
  bool Hidden() const override { return p_.Hidden(); }
  RichTextShapeHorizontalAlignment HorizontalPositionAlignment() const override {
    return p_.HorizontalPositionAlignment();
  }
  RichTextShapeRelativeHorizontalPosition HorizontalPositionType() const override {
    return p_.HorizontalPositionType();
  }
  bool UsePercentOffset() const override { return p_.UsePercentOffset(); }
  int32_t PercentHorizontalOffset() const override { return p_.PercentHorizontalOffset(); }
  RichTextShapeVerticalAlignment VerticalPositionAlignment() const override {
    return p_.VerticalPositionAlignment();
  }
  RichTextShapeRelativeVerticalPosition VerticalPositionType() const override {
    return p_.VerticalPositionType();
  }
  int32_t PercentVerticalOffset() const override { return p_.PercentVerticalOffset(); }
  bool UseLockAspectRatio() const override { return p_.UseLockAspectRatio(); }
  // Defined in the source file, like the other methods that ask the run or its shape, because
  // FloatingObjectAnchorRun is only declared here.
  bool UseRotation() const override;
  DrawingObjectTextWrapType TextWrapType() const override { return p_.TextWrapType(); }
  DrawingObjectTextWrapSide TextWrapSide() const override { return p_.TextWrapSide(); }
  // Returns the address of the run's own shape, so it is not null and is valid only as long as the
  // run keeps that shape.
  const wp::Shape* Shape() const override;
  // The model speaks of horizontal and vertical size where the interface says width and height;
  // the flags and the values below must be paired the same way.
  bool UseRelativeWidth() const override { return p_.UseRelativeHorizontalSize(); }
  bool UseRelativeHeight() const override { return p_.UseRelativeVerticalSize(); }
  DrawingObjectRelativeHorizontalSize RelativeWidth() const override {
    return p_.RelativeHorizontalSize();
  }
  DrawingObjectRelativeVerticalSize RelativeHeight() const override {
    return p_.RelativeVerticalSize();
  }
  core::Point Offset() const override { return p_.Offset(); }
  core::Point PercentOffset() const override { return p_.PercentOffset(); }

 private:
  const FloatingObjectAnchorRun& run_;
  // Bound once in the constructor, so the run has to keep the same properties object while the
  // adapter is alive.
  const FloatingObjectProperties& p_;
};

// Carries an image the caller already has. WritePicture checks it for null before building this
// object.
class InlineDrawingObjectContent : public IOpenXMLDrawingObjectContent {
 public:
  explicit InlineDrawingObjectContent(OfficeImage* image) : image_(image) {}
  OfficeImage* Image() const override { return image_; }

 private:
  // Borrowed, never deleted here. It is not const because the interface hands out a mutable image,
  // which the writer passes on to get its relation id.
  OfficeImage* image_;
};

// Asks the floating object's content for the image at each call and stores no image itself, unlike
// the inline version.
class FloatingObjectDrawingObjectContent : public IOpenXMLDrawingObjectContent {
 public:
  explicit FloatingObjectDrawingObjectContent(const PictureFloatingObjectContent& content)
      : content_(content) {}
  OfficeImage* Image() const override;

 private:
  // The content belongs to the anchor run and must outlive this adapter.
  const PictureFloatingObjectContent& content_;
};

}  // namespace qv::wp
