// The Office drawing records of the XLS writer: drawing group, blip store, shapes.
#include "spreadsheet/formats/xls/xls_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/crypto/legacy_digests.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/image.h"
#include "platform/graphics/metafile_play.h"
#include "spreadsheet/formats/xls/xls_hyperlinks.h"
#include "spreadsheet/formats/xls/xls_record_writer.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"

namespace qv::sheet {

namespace {

using platform::graphics::GPBrushStyle;
using platform::graphics::GPPenStyle;
using platform::graphics::Image;
using platform::graphics::ImageDataFormat;

// Pixels (or any float) × the factor, rounded half to even.
int32_t XlsRoundEven(double v) {
  // std::nearbyint follows the current rounding mode, so half to even holds while the default mode
  // is set: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
  return int32_t(std::nearbyint(v));
}

uint8_t XlsAlpha(uint32_t argb) {
  return uint8_t(argb >> 24);
}

// The opacity property's 16.16 value when the colour is partly transparent, else -1.
int64_t XlsOpacity(uint32_t argb) {
  // 0x20000000 has an alpha byte of 0x20 and would pass for a partly transparent colour, so it
  // needs a test of its own. For 0x80FF0000 the alpha is 128 and the result 128 * 65536 / 255 =
  // 32896, a little over one half in 16.16. Callers leave the opacity property out on -1.
  const uint8_t a = XlsAlpha(argb);
  if (a == 0 || a == 255 || argb == 0x00010203 || argb == 0x20000000) return -1;
  return int64_t(a) * 65536 / 255;
}

// A metafile drawn at its own size (at most 4,096 pixels a side) and kept as PNG.
std::vector<uint8_t> XlsRenderMetafile(const Image& image) {
  const auto size = image.PhysicalDimension();
  // The division by 2540 takes the size as hundredths of a millimetre, 2540 to the inch, and turns
  // it into pixels at 96 to the inch.
  double w = size.Width * 96.0 / 2540.0, h = size.Height * 96.0 / 2540.0;
  // One factor for both sides keeps the proportions: 8192 by 2048 is scaled by 0.5 to 4096 by
  // 1024. The 1.0 in the inner maximum keeps an empty size from dividing by zero, and the outer
  // minimum means that small pictures are never enlarged.
  const double scale = std::min(1.0, 4096.0 / std::max({w, h, 1.0}));
  // The cast cuts fractions off, so a very thin metafile could end up with a side of 0; the canvas
  // gets at least one pixel each way.
  const int32_t width = std::max(1, int32_t(w * scale)), height = std::max(1, int32_t(h * scale));
  platform::graphics::ImageCanvas canvas(width, height);
  platform::graphics::PlayMetafile(canvas, *image.GetMetafile(), core::Rect{0, 0, width, height});
  Image png;
  png.SetBitmap(canvas.ToBitmap());
  return png.Encode(ImageDataFormat::Png);
}

}  // namespace

// Red and blue change places, because the drawing colour keeps red in its lowest byte: 0xFF112233
// becomes 0x00332211. The alpha is dropped here and goes out through XlsOpacity instead.
uint32_t XlsEncodeDrawingColor(uint32_t argb, uint32_t fallback) {
  if (argb == 0x00010203 || argb == 0x20000000 || XlsAlpha(argb) == 0) return fallback;
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// Whole turns are taken off until the angle is in range, and the sign is kept: 450 becomes 90 and
// is stored as 5898240, -450 becomes -90 and is stored as -5898240. Exactly 360 stays 360. The
// range also keeps the product well inside 32 bits.
int32_t XlsEncodeRotation(double angle) {
  if (angle > 0)
    while (angle > 360) angle -= 360;
  else
    while (std::fabs(angle) > 360) angle += 360;
  return int32_t(angle * 65536);
}

// ---- Record building -------------------------------------------------------------------

void SpreadSheetMSODrawingWriter::Put16(uint16_t v) {
  // Low byte first, as in all numbers of these records, whatever the byte order of the machine.
  out_.push_back(uint8_t(v));
  out_.push_back(uint8_t(v >> 8));
}

void SpreadSheetMSODrawingWriter::Put32(uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(v >> (8 * i)));
}

void SpreadSheetMSODrawingWriter::PutBytes(const std::vector<uint8_t>& bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

// Starts a record with its 8-byte header: version in the low 4 bits, instance in the upper 12,
// then the type and a size of 0 to be filled in later. Version 2 with instance 6 gives the word
// 0x0062. The result is an offset into out_ and not a pointer, since out_ may reallocate while the
// content is added; hand it to EndRecord once all nested records are complete.
size_t SpreadSheetMSODrawingWriter::BeginRecord(uint8_t version, uint16_t instance, uint16_t type) {
  Put16(uint16_t((version & 0x0F) | (instance << 4)));
  Put16(type);
  const size_t sizeField = out_.size();
  Put32(0);
  return sizeField;
}

// The size counts what follows the 4-byte size field, nested records with their headers included.
// With hasTextBox it also counts 8 bytes that are not in out_: the header of the client text box,
// which WriteTextObject puts into a drawing record of its own.
void SpreadSheetMSODrawingWriter::EndRecord(size_t sizeField, bool hasTextBox) {
  const uint32_t size = uint32_t(out_.size() - sizeField - 4 + (hasTextBox ? 8 : 0));
  for (int i = 0; i < 4; ++i) out_[sizeField + i] = uint8_t(size >> (8 * i));
}

void SpreadSheetMSODrawingWriter::WriteProperty(uint16_t id, uint32_t value) {
  Put16(id);
  Put32(value);
}

// Offsets returned by BeginRecord are worthless after this, as out_ starts again at 0, so every
// record whose size is still to be set by EndRecord must be closed first. The owner needs an open
// record to take the bytes.
void SpreadSheetMSODrawingWriter::Flush() {
  if (!out_.empty()) owner_.writer_.WriteBlock(out_.data(), out_.size());
  out_.clear();
}

// ---- The drawing group -------------------------------------------------------------------

void SpreadSheetMSODrawingWriter::WriteDrawingGroups() {
  // The counts lead to the id limits below. With 3 shapes and 2 pictures the largest id is 3 + 4 +
  // 1 + 1024 = 1032, the shapes saved are 6 and the cluster uses 8 ids. The extra 1 stands for the
  // group shape that opens a sheet's drawing.
  const uint32_t s = uint32_t(owner_.shapes_.size()), p = uint32_t(owner_.pictures_.size());
  const size_t group = BeginRecord(15, 0, mso::kDrawingGroup);
  const size_t fdgg = BeginRecord(0, 0, mso::kFDGG);
  Put32(s + 2 * p + 1 + 1024);  // the largest shape id
  Put32(2);                     // clusters + 1
  Put32(s + p + 1);             // shapes saved
  Put32(0);                     // drawings saved
  Put32(0);                     // the one cluster: its drawing and the shape ids it uses
  Put32(s + 2 * p + 1);
  EndRecord(fdgg);
  if (p > 0) {
    const size_t store = BeginRecord(15, uint16_t(p + 1), mso::kBlipStore);
    for (SpreadSheetContainer* c : owner_.pictures_) {
      // WriteBlipStoreEntry reads the image, handle and reference count that this call sets, so it
      // has to come first for each picture. Shapes refer to a blip by number, therefore the order
      // of pictures_ must agree with the ids in blipIds_.
      PrepareContainer(*c);
      WriteBlipStoreEntry();
    }
    EndRecord(store);
  }
  const size_t colors = BeginRecord(0, 4, mso::kSplitMenuColors);
  for (uint32_t c : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u}) Put32(c);
  EndRecord(colors);
  EndRecord(group);
}

// Makes the container the current one and looks up what the other methods need: its drawing group,
// blip id and image. Everything is reset first, so that nothing of the previous container leaks
// into this one when a lookup finds nothing. A groupID_ of -1 means no drawing and a blipID_ of -1
// means no picture.
void SpreadSheetMSODrawingWriter::PrepareContainer(SpreadSheetContainer& container) {
  current_ = &container;
  currentHandle_ = nullptr;
  currentImage_ = nullptr;
  groupID_ = -1;
  currentObjectRefCount_ = 1;
  if (const auto it = owner_.drawings_.find(&container); it != owner_.drawings_.end())
    groupID_ = it->second;
  if (auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(&container))
    if (SpreadSheetSharedImageHandle* handle = picture->Picture().ImageHandle()) {
      currentHandle_ = handle;
      currentImage_ = &handle->Image();
      currentObjectRefCount_ = handle->RefCount();
      // The container's own entry wins; only without one does the picture take the group
      // registered for its shared image handle, which several containers may have in common.
      if (groupID_ < 0)
        if (const auto it = owner_.drawings_.find(handle); it != owner_.drawings_.end())
          groupID_ = it->second;
    }
  const auto blip = owner_.blipIds_.find(&container);
  blipID_ = blip == owner_.blipIds_.end() ? -1 : blip->second;
  // A brush texture is the image only where no shared handle was found. It has no handle to count
  // references, so currentObjectRefCount_ stays 1.
  if (!currentHandle_)
    if (auto* shape = dynamic_cast<SpreadSheetShapeContainer*>(&container))
      if (const auto& texture = shape->Shape().Brush().Texture; texture && !texture->Empty())
        currentImage_ = texture.get();
}

// Picks the image bytes, then puts the blip header, a digest and one tag byte in front of them.
// The result is marked as either JPEG or PNG, and `jpeg` tells the caller which, since the store
// entry has to name the same type.
std::vector<uint8_t> SpreadSheetMSODrawingWriter::BuildBlip(bool& jpeg) const {
  std::vector<uint8_t> data;
  jpeg = false;
  if (currentHandle_ && currentHandle_->Undecoded()) {
    // Bytes that never decoded are kept as they are.
    data = currentHandle_->Bytes();
    jpeg = platform::graphics::DetectImageDataFormat(data) == ImageDataFormat::Jpeg;
  } else if (currentImage_ && !currentImage_->Empty()) {
    const ImageDataFormat format = currentImage_->DataFormat();
    jpeg = format == ImageDataFormat::Jpeg;
    try {
      // JPEG and PNG go out with their bytes untouched, which avoids a second lossy pass for JPEG.
      // A metafile is drawn to pixels, and every other format is encoded anew as PNG.
      if (jpeg || format == ImageDataFormat::Png)
        data = currentImage_->Data();
      else if (currentImage_->IsMetafile())
        data = XlsRenderMetafile(*currentImage_);
      else
        data = currentImage_->Encode(ImageDataFormat::Png);
    } catch (const platform::graphics::ImageException&) {
      data = currentImage_->Data();  // pixels that do not decode: the bytes as they are
    }
  }
  // The 16-byte MD4 digest of the image data serves as the blip's identifier, so equal data gives
  // equal identifiers. With no image at all the digest of empty data is written, and the record
  // keeps its shape.
  platform::crypto::Md4 md4;
  md4.Update(data);
  const std::vector<uint8_t> uid = md4.Final();
  std::vector<uint8_t> blip;
  const uint16_t instance = jpeg ? mso::kJpegInstance : mso::kPngInstance;
  const uint16_t type = jpeg ? mso::kJpegBlip : mso::kPngBlip;
  // The size leaves out the 8-byte header: 1000 bytes of image data give 16 + 1 + 1000 = 1017, and
  // the whole blip is 1025 bytes long.
  const uint32_t size = uint32_t(uid.size() + 1 + data.size());
  // The version is 0, so the word is just the instance moved up by 4 bits: 0x46A0 for JPEG and
  // 0x6E00 for PNG.
  const uint16_t verInstance = uint16_t(instance << 4);
  blip = {
      uint8_t(verInstance), uint8_t(verInstance >> 8), uint8_t(type),       uint8_t(type >> 8),
      uint8_t(size),        uint8_t(size >> 8),        uint8_t(size >> 16), uint8_t(size >> 24)};
  blip.insert(blip.end(), uid.begin(), uid.end());
  blip.push_back(0xFF);
  blip.insert(blip.end(), data.begin(), data.end());
  return blip;
}

void SpreadSheetMSODrawingWriter::WriteBlipStoreEntry() {
  bool jpeg = false;
  // The blip is built before the entry is opened, because its type goes into the entry's header as
  // the instance.
  const std::vector<uint8_t> blip = BuildBlip(jpeg);
  const uint8_t blipType = jpeg ? mso::kBlipJpeg : mso::kBlipPng;
  const size_t entry = BeginRecord(2, blipType, mso::kBlipStoreEntry);
  out_.push_back(blipType);                                      // for Windows
  out_.push_back(blipType);                                      // for Mac OS
  // Relies on the layout made by BuildBlip: 8 bytes of header, then the 16 bytes of the digest. A
  // change there has to be followed here.
  out_.insert(out_.end(), blip.begin() + 8, blip.begin() + 24);  // the blip's UID
  Put16(0x00FF);
  // The full length of the embedded blip, its own 8-byte header included.
  Put32(uint32_t(blip.size()));
  // At least one reference is recorded, even when the handle reports none.
  Put32(uint32_t(std::max(1, currentObjectRefCount_)));
  Put32(0);
  Put32(0);  // name length, two unused bytes
  PutBytes(blip);
  EndRecord(entry);
}

// ---- One object ----------------------------------------------------------------------------

bool SpreadSheetMSODrawingWriter::IsTextContainer() const {
  return dynamic_cast<const SpreadSheetCustomTextBoxContainer*>(current_) != nullptr;
}

// The order of the tests decides. A picture container is a picture frame only if it has a blip;
// without one it falls through to the later tests, and whatever matches none of them is drawn as a
// plain rectangle.
uint16_t SpreadSheetMSODrawingWriter::ShapeType() const {
  if (dynamic_cast<const SpreadSheetPictureContainer*>(current_) && blipID_ >= 0)
    return mso::kShapePictureFrame;
  if (IsTextContainer()) return mso::kShapeTextBox;
  if (auto* shape = dynamic_cast<const SpreadSheetShapeContainer*>(current_))
    switch (shape->Shape().ShapeType()) {
      case SpreadSheetShapeType::stRoundRect:
        return mso::kShapeRoundRect;
      case SpreadSheetShapeType::stEllipse:
        return mso::kShapeEllipse;
      case SpreadSheetShapeType::stRect:
        break;
    }
  return mso::kShapeRect;
}

bool SpreadSheetMSODrawingWriter::WriteContainer(SpreadSheetContainer& container, bool first,
                                                 uint32_t& total) {
  PrepareContainer(container);
  // Nothing has been put into out_ at this point, so the caller can cancel its open record, and
  // `total` keeps its value.
  if (groupID_ < 0) return false;
  const size_t start = out_.size();
  if (first) {
    const uint32_t s = uint32_t(owner_.shapes_.size()), p = uint32_t(owner_.pictures_.size());
    // The drawing and the shape group keep provisional sizes: the sheet's writer patches
    // them after its last object.
    BeginRecord(15, 0, mso::kDrawing);
    const size_t fdg = BeginRecord(0, 1, mso::kFDG);
    Put32(s + p + 1);
    Put32(s + 2 * p + 1 + 1023);
    EndRecord(fdg);
    BeginRecord(15, 0, mso::kShapeGroup);
    const size_t groupShape = BeginRecord(15, 0, mso::kShape);
    const size_t spgr = BeginRecord(1, 0, mso::kFSPGR);
    for (int i = 0; i < 4; ++i) Put32(0);
    EndRecord(spgr);
    const size_t fsp = BeginRecord(2, ShapeType(), mso::kFSP);
    // The group shape takes id 1024 and the objects 1024 plus their object id, so an object id of
    // 0 would clash with it.
    Put32(1024);
    Put32(0x0005);  // group and patriarch
    EndRecord(fsp);
    EndRecord(groupShape);
  }
  WriteShapeContainer();
  // `total` counts drawing bytes only, without the headers of the surrounding workbook records.
  // The 8 bytes of a text box are added ahead of WriteTextObject, which writes them later, because
  // the sizes of the enclosing containers must cover them.
  total += uint32_t(out_.size() - start) + (IsTextContainer() ? 8 : 0);
  return true;
}

// Writes the shape's records in the fixed order of identity, properties, anchor and client data; a
// text box follows in the next drawing record. The object id is read with at(), which throws for a
// container without one, so callers look the id up beforehand.
void SpreadSheetMSODrawingWriter::WriteShapeContainer() {
  const size_t shape = BeginRecord(15, 0, mso::kShape);
  const size_t fsp = BeginRecord(2, ShapeType(), mso::kFSP);
  Put32(uint32_t(1024 + owner_.objectIds_.at(current_)));
  // The flips are added as bits: an object mirrored both ways gets 0x0AC0.
  uint32_t flags = 0x0A00;  // has an anchor and a shape type
  if (current_->Transform().FlipHorizontally()) flags |= 0x0040;
  if (current_->Transform().FlipVertically()) flags |= 0x0080;
  Put32(flags);
  EndRecord(fsp);
  WriteShapeProperties();
  WriteClientAnchor();
  // Opened and closed at once: a bare 8-byte header with size 0. The object's data follows in the
  // OBJ record written by WriteDrawingObjects.
  EndRecord(BeginRecord(0, 0, mso::kClientData));
  EndRecord(shape, IsTextContainer());
}

// Collects the properties first and writes them at the end, since the record header needs their
// number and all fixed 6-byte entries must stand before the variable data. An entry with variable
// data holds only its byte length, and readers match the data to the entries by order. Any new
// property of this kind must therefore add to `entries` and `complex` in the same sequence.
void SpreadSheetMSODrawingWriter::WriteShapeProperties() {
  struct Entry {
    uint16_t ID;
    uint32_t Value;
  };
  std::vector<Entry> entries;
  std::vector<uint8_t> complex;
  // Appends the text low byte first with a closing zero character and returns the bytes added: a
  // name of 4 characters takes 4 * 2 + 2 = 10.
  const auto utf16 = [&](const core::String& text) {
    for (char16_t c : text) {
      complex.push_back(uint8_t(c));
      complex.push_back(uint8_t(c >> 8));
    }
    complex.push_back(0);
    complex.push_back(0);
    return uint32_t(text.size() * 2 + 2);
  };
  // There are 914400 EMU to the inch and 96 pixels, hence 9525 to the pixel; a pen 2 pixels wide
  // is written as 19050.
  const auto emu = [](double pixels) { return uint32_t(XlsRoundEven(pixels * 9525)); };
  auto* shapeContainer = dynamic_cast<SpreadSheetShapeContainer*>(current_);
  const bool picture = dynamic_cast<SpreadSheetPictureContainer*>(current_) != nullptr;
  if (auto* text = dynamic_cast<SpreadSheetCustomTextBoxContainer*>(current_)) {
    const SpreadSheetCustomTextBox& box = text->CustomTextBox();
    const core::Rect& m = box.ContentOffsets();
    entries.push_back({mso::kPropTextLeft, emu(m.Left)});
    entries.push_back({mso::kPropTextTop, emu(m.Top)});
    entries.push_back({mso::kPropTextRight, emu(m.Right)});
    entries.push_back({mso::kPropTextBottom, emu(m.Bottom)});
    entries.push_back({mso::kPropWrapText, box.WordWrap() ? 0u : 2u});
  }
  // Containers that are not shapes, such as pictures and text boxes, use a default brush and pen,
  // so the colour and line properties below need no special cases.
  const platform::graphics::GPBrush brush =
      shapeContainer ? shapeContainer->Shape().Brush() : platform::graphics::GPBrush{};
  const platform::graphics::GPPen pen =
      shapeContainer ? shapeContainer->Shape().Pen() : platform::graphics::GPPen{};
  if (!picture) {
    uint32_t fill = 0;
    if (brush.Style == GPBrushStyle::gpbsGradient) fill = 4;
    if (brush.Style == GPBrushStyle::gpbsTexture) fill = 2;
    entries.push_back({mso::kPropFillType, fill});
  }
  entries.push_back(
      {mso::kPropRotation, uint32_t(XlsEncodeRotation(current_->Transform().RotationAngle()))});
  // The same blip id goes under one of two properties: the picture itself for a picture container,
  // the fill for any other object.
  if (blipID_ >= 0)
    entries.push_back({picture ? mso::kPropPicture : mso::kPropFillPicture, uint32_t(blipID_)});
  entries.push_back(
      {mso::kPropFillColor, XlsEncodeDrawingColor(brush.Color, mso::kDefaultFillColor)});
  if (const int64_t opacity = XlsOpacity(brush.Color); opacity >= 0)
    entries.push_back({mso::kPropFillOpacity, uint32_t(opacity)});
  if (!brush.GradientPoints.empty()) {
    // The points need not be sorted, so the one with the greatest offset is searched for and its
    // colour becomes the fill's back colour. Between equal offsets the earlier point stays.
    const platform::graphics::GPGradientPoint* last = &brush.GradientPoints.front();
    for (const auto& point : brush.GradientPoints)
      if (point.Offset > last->Offset) last = &point;
    entries.push_back(
        {mso::kPropFillBackColor, XlsEncodeDrawingColor(last->Color, mso::kDefaultFillColor)});
    const size_t n = brush.GradientPoints.size();
    // The length is three words of array header plus 8 bytes for each point, so 3 points take 8 *
    // 3 + 6 = 30 bytes. It must match exactly what `put` adds below, or all variable data after it
    // would be read from the wrong place.
    entries.push_back({mso::kPropFillShadeColors, uint32_t(8 * n + 6)});
    const auto put = [&](uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) complex.push_back(uint8_t(v >> (8 * i)));
    };
    // The array header: the number of points, the number there is room for, and the 8 bytes of one
    // element.
    put(uint32_t(n), 2);
    put(uint32_t(n + 1), 2);
    put(8, 2);
    for (const auto& point : brush.GradientPoints) {
      put(XlsEncodeDrawingColor(point.Color, mso::kDefaultFillColor), 4);
      // The offset is a 16.16 fraction: 0.5 becomes 32768, and values above 1 are held at 65536.
      put(uint32_t(std::min(65536, XlsRoundEven(double(point.Offset) * 65536))), 4);
    }
  }
  // A clear or fully transparent fill and an empty pen draw nothing in other readers too.
  if (!picture && (brush.Style == GPBrushStyle::gpbsClear ||
                   (brush.Style == GPBrushStyle::gpbsSolid && XlsAlpha(brush.Color) == 0)))
    entries.push_back({mso::kPropFillStyle, mso::kNotFilled});
  const uint32_t penColor = pen.Brush.Color;
  entries.push_back({mso::kPropLineColor, XlsEncodeDrawingColor(penColor, mso::kDefaultLineColor)});
  if (const int64_t opacity = XlsOpacity(penColor); opacity >= 0)
    entries.push_back({mso::kPropLineOpacity, uint32_t(opacity)});
  uint32_t dashing = 0;
  // Solid and custom pens both keep the value 0, so a custom dash pattern is written as a solid
  // line.
  switch (pen.Style) {
    case GPPenStyle::gppsDash:
      dashing = 6;
      break;
    case GPPenStyle::gppsDot:
      dashing = 2;
      break;
    case GPPenStyle::gppsDashDot:
      dashing = 3;
      break;
    case GPPenStyle::gppsDashDotDot:
      dashing = 4;
      break;
    case GPPenStyle::gppsSolid:
    case GPPenStyle::gppsCustom:
      break;
  }
  entries.push_back({mso::kPropLineDashing, dashing});
  entries.push_back({mso::kPropLineWidth, emu(pen.Width)});
  if (!picture && pen.IsEmpty()) entries.push_back({mso::kPropLineStyle, mso::kNoLine});
  if (!current_->Name().empty()) entries.push_back({mso::kPropName, utf16(current_->Name())});
  if (SpreadSheetHyperlink* link = current_->Hyperlink()) {
    // The hyperlink is composed in a separate record writer that is never written to the workbook;
    // it only lets BIFFHyperlinkHelper produce the same bytes as for a cell's link.
    XLSRecordWriter record;
    XLSWriter writer(record);
    record.BeginWrite(0);
    BIFFHyperlinkHelper::Write(writer, *link);
    const std::vector<uint8_t> buffer = record.Buffer();
    std::vector<uint8_t> bytes;
    // Only the stretches covered by the bands are joined, so whatever else the buffer holds
    // between them stays out of the property.
    for (const XLSRecordBand& band : record.Bands())
      bytes.insert(bytes.end(), buffer.begin() + ptrdiff_t(band.Offset),
                   buffer.begin() + ptrdiff_t(band.Offset + band.Size));
    entries.push_back({mso::kPropHyperlink, uint32_t(bytes.size())});
    complex.insert(complex.end(), bytes.begin(), bytes.end());
    // Comes after the link's bytes have been added, as the tooltip's data has to follow them. The
    // text is written only if it was assigned and is not empty.
    if (HasValue(link->AssignedValues(), SpreadSheetHyperlinkAssignedValue::havScreenTip) &&
        !link->ScreenTip().empty())
      entries.push_back({mso::kPropTooltip, utf16(link->ScreenTip())});
  }
  // The instance field of the header carries the number of properties, and the variable data is
  // not counted in it.
  const size_t fopt = BeginRecord(3, uint16_t(entries.size()), mso::kFOPT);
  for (const Entry& e : entries) WriteProperty(e.ID, e.Value);
  PutBytes(complex);
  EndRecord(fopt);
}

void SpreadSheetMSODrawingWriter::WriteClientAnchor() {
  SpreadSheetTableView* sheet = owner_.currentSheet_;
  const SpreadSheetContainerAnchorType type = current_->AnchorType();
  const core::Rect bounds = current_->Calculator().CalculateBounds();
  const size_t anchor = BeginRecord(0, 0, mso::kClientAnchor);
  // Two-cell objects move and size with their cells (0), one-cell ones only move (2),
  // absolute ones do neither (3).
  Put16(type == SpreadSheetContainerAnchorType::catAbsolute  ? 3
        : type == SpreadSheetContainerAnchorType::catOneCell ? 2
                                                             : 0);
  // Writes one corner as four words: column, offset in the column, row, offset in the row. The
  // corner comes either from the cell anchor or, without a usable cell, from the pixel position in
  // the sheet.
  const auto point = [&](const SpreadSheetContainerAnchorPoint& p, bool useCell,
                         const core::Point& corner) {
    int32_t row = 0, column = 0;
    core::Point offset{0, 0};
    if (useCell && p.Cell()) {
      row = p.Cell()->RowIndex();
      column = p.Cell()->ColumnIndex();
      offset = p.Offset();
    } else {
      // A corner that hits no cell is measured from the first cell. The clamps keep to the 65536
      // rows and 256 columns of the format; a corner beyond them is measured from the last cell,
      // and its offset is cut to that cell's far edge below.
      if (!sheet->CellAtAbsolutePoint(corner, row, column)) row = column = 0;
      row = std::clamp(row, 0, 65535);
      column = std::clamp(column, 0, 255);
      const core::Rect cell = sheet->GetAbsoluteCellBounds(row, column);
      offset = {corner.X - cell.Left, corner.Y - cell.Top};
    }
    const int32_t width = sheet->Columns().GetItemSize(column);
    const int32_t height = sheet->Rows().GetItemSize(row);
    // MS-XLS keeps the offsets within the cell: 0 to 1,023 and 0 to 255.
    const int32_t dx = width > 0 ? XlsRoundEven(double(offset.X) * 1024 / width) : 0;
    const int32_t dy = height > 0 ? XlsRoundEven(double(offset.Y) * 256 / height) : 0;
    Put16(uint16_t(std::clamp(column, 0, 255)));
    Put16(uint16_t(std::clamp(dx, 0, 1023)));
    Put16(uint16_t(std::clamp(row, 0, 65535)));
    Put16(uint16_t(std::clamp(dy, 0, 255)));
  };
  // A two-cell object takes both corners from its cells. A one-cell object takes only the first,
  // its second corner following from the calculated bounds, and an absolute object takes both from
  // the bounds.
  point(current_->AnchorPoint1(), type != SpreadSheetContainerAnchorType::catAbsolute,
        {bounds.Left, bounds.Top});
  point(current_->AnchorPoint2(), type == SpreadSheetContainerAnchorType::catTwoCell,
        {bounds.Right, bounds.Bottom});
  EndRecord(anchor);
}

// ---- The sheet's drawing objects and comments ------------------------------------------

namespace {

// Comments are tested first, so a container that is also a text box container still gets the
// comment type.
uint16_t XlsObjectType(const SpreadSheetContainer& c) {
  if (dynamic_cast<const SpreadSheetCommentContainer*>(&c)) return kXlsObjComment;
  if (dynamic_cast<const SpreadSheetCustomTextBoxContainer*>(&c)) return kXlsObjTextBox;
  if (dynamic_cast<const SpreadSheetPictureContainer*>(&c)) return kXlsObjPicture;
  if (auto* shape = dynamic_cast<const SpreadSheetShapeContainer*>(&c))
    if (shape->Shape().ShapeType() == SpreadSheetShapeType::stEllipse) return kXlsObjOval;
  return kXlsObjRectangle;
}

}  // namespace

// Writes for each object a drawing record, its OBJ record and, for a text box, the text records.
// The first drawing record opens containers that enclose the drawing data of all objects, so their
// sizes are only known after the loop and are patched into workbookData_. `firstRecord` must
// therefore be the start of that first drawing record.
void SpreadSheetXLSWriter::WriteDrawingObjects() {
  const size_t firstRecord = workbookData_.size();
  uint32_t total = 0;
  SpreadSheetContainers& containers = currentSheet_->Containers();
  for (int32_t k = 0; k < containers.Count(); ++k) {
    SpreadSheetContainer& c = *containers.Items(k);
    const auto id = objectIds_.find(&c);
    if (id == objectIds_.end()) continue;
    record_.BeginWrite(xls::kMsoDrawing);
    {
      SpreadSheetMSODrawingWriter drawing(*this);
      // A total of 0 means that no object has been written yet, so the opening containers go to
      // the first object that really has a drawing, even if others were cancelled before it.
      if (!drawing.WriteContainer(c, total == 0, total)) {
        record_.Cancel();
        continue;
      }
      drawing.Flush();
    }
    record_.EndWrite(workbookData_);
    const uint16_t type = XlsObjectType(c);
    record_.BeginWrite(xls::kObj);
    // The 18 bytes announced next are the type, the object id, the flags and 12 zero bytes.
    writer_.WriteWord(0x0015);  // common object data
    writer_.WriteWord(18);
    writer_.WriteWord(type);
    writer_.WriteWord(uint16_t(id->second));
    writer_.WriteWord(0x6011);  // locked, printed, filled and lined automatically
    for (int i = 0; i < 3; ++i) writer_.WriteInteger(0);
    if (type == kXlsObjPicture) {
      writer_.WriteWord(0x0007);  // clipboard format: none
      writer_.WriteWord(2);
      writer_.WriteWord(0xFFFF);
      writer_.WriteWord(0x0008);  // picture flags: automatic
      writer_.WriteWord(2);
      writer_.WriteWord(0x0001);
    }
    if (type == kXlsObjComment) {
      // MS-XLS gives every comment object its note data: a GUID of its own (here made
      // from the object id) and not shared.
      writer_.WriteWord(0x000D);
      writer_.WriteWord(22);
      writer_.WriteInteger(id->second);
      writer_.WriteInteger(0x43565151);
      writer_.WriteInteger(0x544F4E2D);
      writer_.WriteInteger(int32_t(currentSheet_->Index()));
      writer_.WriteWord(0);
      writer_.WriteInteger(0);
    }
    writer_.WriteInteger(0);  // the end
    record_.EndWrite(workbookData_);
    // The text records belong to the object just written and must follow its OBJ record directly.
    if (dynamic_cast<SpreadSheetCustomTextBoxContainer*>(&c)) WriteTextObject(c);
  }
  if (total == 0) return;
  // The sheet's drawing and its shape group span every object's drawing records.
  const auto patch = [&](size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) workbookData_[firstRecord + at + b] = uint8_t(v >> (8 * b));
  };
  // The size field of the drawing lies at 8: 4 bytes of workbook record header, then 4 bytes into
  // the drawing's own header. The shape group's header starts 24 bytes into the drawing data,
  // after 8 of drawing header and 16 of FDG record, which puts its size field at 4 + 24 + 4 = 32.
  // The sizes are what is left of `total` after each header, at 8 and at 24 + 8 = 32.
  patch(8, total - 8);
  patch(32, total - 32);
}

// The cast is unchecked, so the container must be a custom text box, as WriteDrawingObjects makes
// sure. The text goes into the TXO record and its continuations, not into the drawing data.
void SpreadSheetXLSWriter::WriteTextObject(SpreadSheetContainer& container) {
  const SpreadSheetCustomTextBox& box =
      static_cast<SpreadSheetCustomTextBoxContainer&>(container).CustomTextBox();
  record_.BeginWrite(xls::kMsoDrawing);
  // Together with the zero after it this is the 8-byte record header with type 0xF00D and size 0,
  // the same 8 bytes that EndRecord and `total` have already counted.
  writer_.WriteInteger(int32_t(0xF00D0000u));  // the client text box, empty
  writer_.WriteInteger(0);
  record_.EndWrite(workbookData_);
  // The length is stored in a 16-bit word; longer text is cut off.
  const core::String text = box.TextAsString().substr(0, 32767);
  // The horizontal alignment starts at bit 1 and the vertical one at bit 4: centred both ways
  // gives 4 + 32 = 0x24.
  uint16_t options = 0;
  switch (box.AlignHorz()) {
    case Alignment::taLeftJustify:
      options |= 1 << 1;
      break;
    case Alignment::taCenter:
      options |= 2 << 1;
      break;
    case Alignment::taRightJustify:
      options |= 3 << 1;
      break;
  }
  switch (box.AlignVert()) {
    case VerticalAlignment::taAlignTop:
      options |= 1 << 4;
      break;
    case VerticalAlignment::taVerticalCenter:
      options |= 2 << 4;
      break;
    case VerticalAlignment::taAlignBottom:
      options |= 3 << 4;
      break;
  }
  record_.BeginWrite(xls::kTxO);
  writer_.WriteWord(options);
  writer_.WriteWord(0);  // rotation
  writer_.WriteWord(0);
  writer_.WriteInteger(0);
  writer_.WriteWord(uint16_t(text.size()));
  // Two formatting runs of 8 bytes each, or none for an empty text; this must agree with the runs
  // written at the end.
  writer_.WriteWord(text.empty() ? 0 : 16);
  writer_.WriteWord(0);
  writer_.WriteInteger(0);
  if (!text.empty()) {
    // The characters and the formatting runs each in CONTINUE records of their own.
    record_.AddBand();
    // Marks the characters as 16-bit ones, so each takes two bytes below.
    writer_.WriteByte(1);
    std::vector<uint8_t> bytes(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
      bytes[2 * i] = uint8_t(text[i]);
      bytes[2 * i + 1] = uint8_t(text[i] >> 8);
    }
    // The longest text takes 65534 bytes, far more than one workbook record can hold, hence the
    // split.
    record_.WriteSplitData(bytes.data(), bytes.size(), true);
    record_.AddBand();
    // The first run starts at character 0 with the box's font, and the second closes the text at
    // its length; the whole text thus has a single format.
    writer_.WriteWord(0);
    writer_.WriteWord(FontNumber(box.Font().GetHandle()));
    writer_.WriteInteger(0);
    writer_.WriteWord(uint16_t(text.size()));
    writer_.WriteWord(0);
    writer_.WriteInteger(0);
  }
  record_.EndWrite(workbookData_);
}

void SpreadSheetXLSWriter::WriteNotes() {
  SpreadSheetContainers& containers = currentSheet_->Containers();
  containers.EnumCommentContainers([this](SpreadSheetCommentContainer* comment) {
    const auto id = objectIds_.find(comment);
    SpreadSheetCell* cell = comment->Cell();
    // A comment without a cell or without an object id has nothing a note could refer to and is
    // left out.
    if (!cell || id == objectIds_.end() || id->second < 1) return true;
    // Row and column are stored as 16-bit words. Without this test a comment in row 65536 would
    // turn up in row 0.
    if (cell->RowIndex() > 65535 || cell->ColumnIndex() > 255) return true;
    record_.BeginWrite(xls::kNote);
    writer_.WriteWord(uint16_t(cell->RowIndex()));
    writer_.WriteWord(uint16_t(cell->ColumnIndex()));
    writer_.WriteWord(comment->Visible() ? 2 : 0);
    // The id ties the note to the comment's OBJ record, which carries the same number.
    writer_.WriteWord(uint16_t(id->second));
    writer_.XLS_WriteSimpleString(comment->Author(), 2);
    writer_.WriteByte(0);
    record_.EndWrite(workbookData_);
    return true;
  });
}

}  // namespace qv::sheet
