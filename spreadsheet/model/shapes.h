// Shapes and pictures on a sheet: the drawing-object base, the shape (rectangle, rounded
// rectangle or ellipse with an ARGB fill brush and outline pen), the picture (an image
// shared through the workbook, with crop margins), their containers and records.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/gp_objects.h"
#include "spreadsheet/model/containers.h"

namespace qv::sheet {

class SpreadSheetSharedImageHandle;

// The base of a container's drawing content: a change notifies its owner unless it is
// being destroyed.
class SpreadSheetCustomDrawingObject {
 public:
  SpreadSheetCustomDrawingObject() = default;
  virtual ~SpreadSheetCustomDrawingObject() { isDestroying_ = true; }
  SpreadSheetCustomDrawingObject(const SpreadSheetCustomDrawingObject&) = delete;
  SpreadSheetCustomDrawingObject& operator=(const SpreadSheetCustomDrawingObject&) = delete;
  virtual void Assign(const SpreadSheetCustomDrawingObject& /*source*/) {}
  bool IsDestroying() const { return isDestroying_; }
  std::function<void()> OnChange;

 protected:
  void Changed() {
    if (!isDestroying_ && OnChange) OnChange();
  }

 private:
  bool isDestroying_ = false;
};

enum class SpreadSheetShapeType : uint8_t { stRect, stRoundRect, stEllipse };
inline constexpr int kShapeTypeCount = 3;

class SpreadSheetShape final : public SpreadSheetCustomDrawingObject {
 public:
  using GPBrush = platform::graphics::GPBrush;
  using GPPen = platform::graphics::GPPen;
  SpreadSheetShape() = default;
  void Assign(const SpreadSheetCustomDrawingObject& source) override;

  const GPBrush& Brush() const { return brush_; }
  void SetBrush(const GPBrush& v);
  const GPPen& Pen() const { return pen_; }
  void SetPen(const GPPen& v);
  SpreadSheetShapeType ShapeType() const { return shapeType_; }
  void SetShapeType(SpreadSheetShapeType v);
  // A rectangle whose pen and brush are both empty (printing skips it).
  bool IsEmpty() const;

  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;

 private:
  GPBrush brush_;
  GPPen pen_;
  SpreadSheetShapeType shapeType_ = SpreadSheetShapeType::stRect;
};

class SpreadSheetPicture final : public SpreadSheetCustomDrawingObject {
 public:
  explicit SpreadSheetPicture(CustomSpreadSheet* spreadSheet) : spreadSheet_(spreadSheet) {}
  ~SpreadSheetPicture() override;
  void Assign(const SpreadSheetCustomDrawingObject& source) override;

  const core::Rect& CropMargins() const { return cropMargins_; }
  void SetCropMargins(const core::Rect& v);
  // The shared image, or none.
  const platform::graphics::Image* Image() const;
  // Interned through the workbook's shared images (equal images share one handle); none
  // releases the handle.
  void SetImage(const platform::graphics::Image* image);
  SpreadSheetSharedImageHandle* ImageHandle() const { return imageHandle_; }
  void SetImageHandle(SpreadSheetSharedImageHandle* handle);
  bool Empty() const;

 private:
  CustomSpreadSheet* spreadSheet_;
  core::Rect cropMargins_{};
  SpreadSheetSharedImageHandle* imageHandle_ = nullptr;  // one reference
};

// Writes and reads the image record: a 32-bit size, then the image in its own file format
// (0 for none).
void WriteImageRecord(Writer& writer, const platform::graphics::Image* image);
void WriteImageBytesRecord(Writer& writer, const std::vector<uint8_t>* bytes);
std::vector<uint8_t> ReadImageRecord(Reader& reader);
// The brush record: ARGB colour, style, gradient mode, stops, texture image.
void WriteBrushRecord(Writer& writer, const platform::graphics::GPBrush& brush);
void ReadBrushRecord(Reader& reader, platform::graphics::GPBrush& brush);

// Every kind records its removal from its own destructor, while it is whole.
class SpreadSheetShapeContainer : public SpreadSheetContainer {
 public:
  explicit SpreadSheetShapeContainer(SpreadSheetCustomView* sheet);
  ~SpreadSheetShapeContainer() override;
  String ClassName() const override { return u"TqeSpreadSheetShapeContainer"; }
  SpreadSheetContainerClass ContainerClass() const override { return &CreateInstance; }
  static SpreadSheetContainer* CreateInstance(SpreadSheetCustomView* sheet);
  void LoadFromStream(Reader& reader) override;
  void SaveToStream(Writer& writer) override;

  SpreadSheetShape& Shape() const { return *shape_; }
  void SetShape(const SpreadSheetShape& v) { shape_->Assign(v); }

 protected:
  void DoAssign(const SpreadSheetContainer& source) override;
  void ContentChanged() { Changed(static_cast<uint8_t>(SpreadSheetContainerChange::ccContent)); }

 private:
  std::unique_ptr<SpreadSheetShape> shape_;
};

// Resized relatively, and keeps its aspect ratio on corner handles.
class SpreadSheetPictureContainer : public SpreadSheetShapeContainer {
 public:
  explicit SpreadSheetPictureContainer(SpreadSheetCustomView* sheet);
  ~SpreadSheetPictureContainer() override;
  String ClassName() const override { return u"TqeSpreadSheetPictureContainer"; }
  SpreadSheetContainerClass ContainerClass() const override { return &CreateInstance; }
  static SpreadSheetContainer* CreateInstance(SpreadSheetCustomView* sheet);
  void LoadFromStream(Reader& reader) override;
  void SaveToStream(Writer& writer) override;

  SpreadSheetPicture& Picture() const { return *picture_; }
  void SetPicture(const SpreadSheetPicture& v) { picture_->Assign(v); }
  bool RelativeResize() const { return relativeResize_; }
  void SetRelativeResize(bool v) { relativeResize_ = v; }

 protected:
  void DoAssign(const SpreadSheetContainer& source) override;

 private:
  std::unique_ptr<SpreadSheetPicture> picture_;
  bool relativeResize_ = true;
};

}  // namespace qv::sheet
