// Shapes, pictures, their containers and records.
#include "spreadsheet/model/shapes.h"

#include <cmath>

#include "core/stream.h"
#include "platform/graphics/image.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"

namespace qv::sheet {

namespace {

using platform::graphics::GPBrush;
using platform::graphics::GPBrushGradientMode;
using platform::graphics::GPBrushStyle;
using platform::graphics::GPGradientPoint;
using platform::graphics::GPPenStyle;

// A finite single, else 0.
float FiniteSingle(Reader& reader) {
  const float v = reader.ReadSingle();
  return std::isfinite(v) ? v : 0.0f;
}

int32_t EnumInteger(Reader& reader, int32_t count) {
  const int32_t v = reader.ReadInteger();
  // Valid values run from 0 to count - 1. The test comes before the callers' casts, so no enum
  // variable receives a number without an enumerator; a bad record is rejected, not adjusted.
  if (v < 0 || v >= count) throw SpreadSheetFormatError(u"The record holds a value out of range");
  return v;
}

}  // namespace

// ---- Records --------------------------------------------------------------------------------

void WriteImageBytesRecord(Writer& writer, const std::vector<uint8_t>* bytes) {
  // No bytes and no image are both stored as length 0, which ReadImageRecord returns as an empty
  // vector.
  if (!bytes || bytes->empty()) {
    writer.WriteInteger(0);
    return;
  }
  writer.WriteInteger(static_cast<int32_t>(bytes->size()));
  writer.WriteBytes(bytes->data(), static_cast<int64_t>(bytes->size()));
}

void WriteImageRecord(Writer& writer, const platform::graphics::Image* image) {
  if (!image || image->Empty()) {
    writer.WriteInteger(0);
    return;
  }
  WriteImageBytesRecord(writer, &image->Data());
}

std::vector<uint8_t> ReadImageRecord(Reader& reader) {
  const int32_t size = reader.ReadInteger();
  // The length comes from the data, so it is compared with what is left before reading: a length
  // of 100 with 40 bytes remaining throws.
  if (size < 0 || size > reader.BytesLeft())
    throw SpreadSheetFormatError(u"The record holds a count beyond its data");
  return reader.ReadBytes(size);
}

void WriteBrushRecord(Writer& writer, const GPBrush& brush) {
  // ReadBrushRecord expects this order: color, style, gradient mode, point count, points, texture.
  // Pens use the same record for their brush.
  writer.WriteCardinal(brush.Color);
  writer.WriteInteger(static_cast<int32_t>(brush.Style));
  writer.WriteInteger(static_cast<int32_t>(brush.GradientMode));
  writer.WriteInteger(static_cast<int32_t>(brush.GradientPoints.size()));
  for (const GPGradientPoint& p : brush.GradientPoints) {
    writer.WriteSingle(p.Offset);
    writer.WriteCardinal(p.Color);
  }
  WriteImageRecord(writer, brush.Texture.get());
}

void ReadBrushRecord(Reader& reader, GPBrush& brush) {
  // Fills the caller's brush in place, so an exception further down leaves it partly overwritten.
  brush.Color = reader.ReadCardinal();
  brush.Style =
      static_cast<GPBrushStyle>(EnumInteger(reader, platform::graphics::kGPBrushStyleCount));
  brush.GradientMode = static_cast<GPBrushGradientMode>(
      EnumInteger(reader, platform::graphics::kGPBrushGradientModeCount));
  const int32_t count = reader.ReadCount(8);
  brush.GradientPoints.clear();
  brush.GradientPoints.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    GPGradientPoint p;
    p.Offset = FiniteSingle(reader);
    p.Color = reader.ReadCardinal();
    brush.GradientPoints.push_back(p);
  }
  std::vector<uint8_t> bytes = ReadImageRecord(reader);
  // Drops the old texture first, so a record without an image, or with one that cannot be decoded,
  // leaves none behind.
  brush.Texture.reset();
  if (!bytes.empty() && platform::graphics::Image::CanLoad(bytes)) {
    auto image = std::make_shared<platform::graphics::Image>();
    try {
      image->LoadFromBytes(std::move(bytes));
      // Reached only when loading succeeded; after an exception the brush has no texture rather
      // than a half-loaded one.
      brush.Texture = std::move(image);
    } catch (const core::Exception&) {
      // A texture that does not decode is dropped; the brush keeps its other settings.
    }
  }
}

// ---- Shape ----------------------------------------------------------------------------------

void SpreadSheetShape::Assign(const SpreadSheetCustomDrawingObject& source) {
  SpreadSheetCustomDrawingObject::Assign(source);
  // Other kinds of drawing object supply only what the base class copies.
  if (auto* shape = dynamic_cast<const SpreadSheetShape*>(&source)) {
    brush_ = shape->brush_;
    pen_ = shape->pen_;
    shapeType_ = shape->shapeType_;
    // The fields are set directly rather than through the setters, which gives one notification
    // here instead of up to three.
    Changed();
  }
}

void SpreadSheetShape::SetBrush(const GPBrush& v) {
  if (v == brush_) return;
  brush_ = v;
  Changed();
}

void SpreadSheetShape::SetPen(const GPPen& v) {
  if (v == pen_) return;
  pen_ = v;
  Changed();
}

void SpreadSheetShape::SetShapeType(SpreadSheetShapeType v) {
  if (v == shapeType_) return;
  shapeType_ = v;
  Changed();
}

bool SpreadSheetShape::IsEmpty() const {
  // Any shape type other than the rectangle counts as content, even with an empty pen and brush.
  return shapeType_ == SpreadSheetShapeType::stRect && pen_.IsEmpty() && brush_.IsEmpty();
}

void SpreadSheetShape::LoadFromStream(Reader& reader) {
  shapeType_ = static_cast<SpreadSheetShapeType>(EnumInteger(reader, kShapeTypeCount));
  ReadBrushRecord(reader, brush_);
  pen_.Style = static_cast<GPPenStyle>(EnumInteger(reader, platform::graphics::kGPPenStyleCount));
  pen_.Width = FiniteSingle(reader);
  ReadBrushRecord(reader, pen_.Brush);
  // Sent once after the whole record is read; an exception on the way skips it.
  Changed();
}

void SpreadSheetShape::SaveToStream(Writer& writer) const {
  writer.WriteInteger(static_cast<int32_t>(shapeType_));
  WriteBrushRecord(writer, brush_);
  writer.WriteInteger(static_cast<int32_t>(pen_.Style));
  writer.WriteSingle(pen_.Width);
  WriteBrushRecord(writer, pen_.Brush);
}

// ---- Picture --------------------------------------------------------------------------------

SpreadSheetPicture::~SpreadSheetPicture() {
  if (imageHandle_) imageHandle_->Release();
}

void SpreadSheetPicture::Assign(const SpreadSheetCustomDrawingObject& source) {
  SpreadSheetCustomDrawingObject::Assign(source);
  if (auto* picture = dynamic_cast<const SpreadSheetPicture*>(&source)) {
    SetCropMargins(picture->cropMargins_);
    // A handle belongs to the image store of one workbook. Within the same workbook the handle is
    // shared; otherwise the image is added to this picture's own workbook and gets a handle there.
    if (picture->spreadSheet_ == spreadSheet_)
      SetImageHandle(picture->imageHandle_);
    else
      SetImage(picture->Image());
  }
}

void SpreadSheetPicture::SetCropMargins(const core::Rect& v) {
  if (v == cropMargins_) return;
  cropMargins_ = v;
  Changed();
}

const platform::graphics::Image* SpreadSheetPicture::Image() const {
  // The pointer refers to the image inside the handle, so do not keep it after the picture may
  // have changed or released its handle.
  return imageHandle_ ? &imageHandle_->Image() : nullptr;
}

void SpreadSheetPicture::SetImage(const platform::graphics::Image* image) {
  // A null or empty image clears the handle without touching the workbook's store.
  SetImageHandle(image && !image->Empty() ? spreadSheet_->SharedImages().Add(*image) : nullptr);
}

void SpreadSheetPicture::SetImageHandle(SpreadSheetSharedImageHandle* handle) {
  if (handle == imageHandle_) return;
  // The picture holds one reference to its current handle: it takes one on the new handle, gives
  // back the one on the old, and the destructor releases the last. The early return above keeps
  // the count unchanged when the same handle is set again.
  if (handle) handle->AddRef();
  if (imageHandle_) imageHandle_->Release();
  imageHandle_ = handle;
  Changed();
}

bool SpreadSheetPicture::Empty() const {
  // An image marked as undecoded still counts as content, although its decoded form is empty.
  return !imageHandle_ || (imageHandle_->Image().Empty() && !imageHandle_->Undecoded());
}

// ---- Containers -----------------------------------------------------------------------------

SpreadSheetShapeContainer::SpreadSheetShapeContainer(SpreadSheetCustomView* sheet)
    : SpreadSheetContainer(sheet), shape_(std::make_unique<SpreadSheetShape>()) {
  // The callback captures this, so the destructor detaches it before the members go away.
  shape_->OnChange = [this] { ContentChanged(); };
}

SpreadSheetShapeContainer::~SpreadSheetShapeContainer() {
  // Comes first, while shape_ still exists and virtual calls still reach this class. Once a base
  // destructor runs, they no longer would.
  RecordDeletion();
  shape_->OnChange = nullptr;
}

SpreadSheetContainer* SpreadSheetShapeContainer::CreateInstance(SpreadSheetCustomView* sheet) {
  return new SpreadSheetShapeContainer(sheet);
}

void SpreadSheetShapeContainer::DoAssign(const SpreadSheetContainer& source) {
  SpreadSheetContainer::DoAssign(source);
  // Copies into the existing shape_ instead of replacing it, which keeps the OnChange connection
  // made in the constructor.
  if (auto* shape = dynamic_cast<const SpreadSheetShapeContainer*>(&source))
    shape_->Assign(*shape->shape_);
}

void SpreadSheetShapeContainer::LoadFromStream(Reader& reader) {
  // Brackets the whole load, and both exits call EndChanging so the pair stays balanced when a
  // record is bad. The picture container's load nests a second pair around this one.
  BeginChanging();
  try {
    SpreadSheetContainer::LoadFromStream(reader);
    shape_->LoadFromStream(reader);
  } catch (...) {
    EndChanging();
    throw;
  }
  EndChanging();
}

void SpreadSheetShapeContainer::SaveToStream(Writer& writer) {
  // Base data first and shape second, the order in which LoadFromStream reads them.
  SpreadSheetContainer::SaveToStream(writer);
  shape_->SaveToStream(writer);
}

SpreadSheetPictureContainer::SpreadSheetPictureContainer(SpreadSheetCustomView* sheet)
    : SpreadSheetShapeContainer(sheet),
      picture_(std::make_unique<SpreadSheetPicture>(sheet ? sheet->SpreadSheet() : nullptr)) {
  picture_->OnChange = [this] { ContentChanged(); };
  // The enumerator is a bit number, so it is shifted into a mask: a value of 3 would give 8. OR
  // keeps the restrictions already set.
  SetRestrictions(Restrictions() |
                  static_cast<uint8_t>(
                      1u << static_cast<uint8_t>(
                          SpreadSheetContainerRestriction::crNoChangeAspectUsingCornerHandles)));
}

SpreadSheetPictureContainer::~SpreadSheetPictureContainer() {
  // Runs before the base destructor makes the same call, while picture_ is still alive.
  RecordDeletion();
  picture_->OnChange = nullptr;
}

SpreadSheetContainer* SpreadSheetPictureContainer::CreateInstance(SpreadSheetCustomView* sheet) {
  return new SpreadSheetPictureContainer(sheet);
}

void SpreadSheetPictureContainer::DoAssign(const SpreadSheetContainer& source) {
  SpreadSheetShapeContainer::DoAssign(source);
  if (auto* picture = dynamic_cast<const SpreadSheetPictureContainer*>(&source)) {
    picture_->Assign(*picture->picture_);
    relativeResize_ = picture->relativeResize_;
  }
}

void SpreadSheetPictureContainer::LoadFromStream(Reader& reader) {
  BeginChanging();
  try {
    SpreadSheetShapeContainer::LoadFromStream(reader);
    const core::Rect crop = reader.ReadRect();
    picture_->SetCropMargins(crop);
    // Records of version 0 have no such field. Reading it anyway would consume the start of the
    // image record; for those, relativeResize_ keeps its present value.
    if (RecordVersion() != 0) relativeResize_ = reader.ReadBoolean();
    std::vector<uint8_t> bytes = ReadImageRecord(reader);
    if (bytes.empty()) {
      picture_->SetImageHandle(nullptr);
    } else {
      core::MemoryStream stream(std::move(bytes));
      // The image goes into the workbook's shared store, and the picture takes its own reference
      // to the returned handle.
      picture_->SetImageHandle(SpreadSheet()->SharedImages().Add(stream));
    }
  } catch (...) {
    EndChanging();
    throw;
  }
  EndChanging();
}

void SpreadSheetPictureContainer::SaveToStream(Writer& writer) {
  SpreadSheetShapeContainer::SaveToStream(writer);
  writer.WriteRect(picture_->CropMargins());
  // Written unconditionally, which fits the reader for any record version other than 0.
  writer.WriteBoolean(relativeResize_);
  SpreadSheetSharedImageHandle* handle = picture_->ImageHandle();
  // Uses the bytes held by the handle rather than the decoded image. A picture without a handle is
  // written as length 0, which loads back as no image.
  WriteImageBytesRecord(writer, handle ? &handle->Bytes() : nullptr);
}

}  // namespace qv::sheet
