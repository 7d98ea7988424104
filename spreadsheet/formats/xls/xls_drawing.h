// The Office drawing records (MS-ODRAW) of an XLS workbook: the drawing group with its blip
// store for MSODRAWINGGROUP, and per object the shape records of its MSODRAWING, the first
// object of a sheet opening the sheet's drawing and shape group containers. The record
// types and the shape-property ids are kept here for the writer and the reader alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::platform::graphics {
class Image;
}

namespace qv::sheet {

class SpreadSheetContainer;
class SpreadSheetSharedImageHandle;
class SpreadSheetXLSWriter;

// Record types of MS-ODRAW.
namespace mso {
inline constexpr uint16_t kDrawingGroup = 0xF000, kBlipStore = 0xF001, kDrawing = 0xF002,
                          kShapeGroup = 0xF003, kShape = 0xF004, kFDGG = 0xF006,
                          kBlipStoreEntry = 0xF007, kFDG = 0xF008, kFSPGR = 0xF009, kFSP = 0xF00A,
                          kFOPT = 0xF00B, kClientTextBox = 0xF00D, kClientAnchor = 0xF010,
                          kClientData = 0xF011, kJpegBlip = 0xF01D, kPngBlip = 0xF01E,
                          kSplitMenuColors = 0xF11E;
// Blip types of a blip store entry, and the instances of the blips.
inline constexpr uint8_t kBlipJpeg = 5, kBlipPng = 6;
inline constexpr uint16_t kJpegInstance = 0x46A, kPngInstance = 0x6E0;
// Shape types of FSP.
inline constexpr uint16_t kShapeRect = 1, kShapeRoundRect = 2, kShapeEllipse = 3,
                          kShapePictureFrame = 75, kShapeTextBox = 202;
// Shape properties (bit 14 marks a blip id, bit 15 complex data).
inline constexpr uint16_t kPropRotation = 0x0004, kPropTextLeft = 0x0081, kPropTextTop = 0x0082,
                          kPropTextRight = 0x0083, kPropTextBottom = 0x0084, kPropWrapText = 0x0085,
                          kPropPicture = 0x4104, kPropFillType = 0x0180, kPropFillColor = 0x0181,
                          kPropFillOpacity = 0x0182, kPropFillBackColor = 0x0183,
                          kPropFillPicture = 0x4186, kPropFillShadeColors = 0xC197,
                          kPropFillStyle = 0x01BF, kPropLineColor = 0x01C0,
                          kPropLineOpacity = 0x01C1, kPropLineWidth = 0x01CB,
                          kPropLineDashing = 0x01CE, kPropLineStyle = 0x01FF, kPropName = 0xC380,
                          kPropHyperlink = 0xC382, kPropTooltip = 0xC38D;
// The defaults a colour property falls back to.
inline constexpr uint32_t kDefaultFillColor = 0x08000041, kDefaultLineColor = 0x08000040;
// fUsefFilled without fFilled; fUsefLine without fLine.
inline constexpr uint32_t kNotFilled = 0x00100000, kNoLine = 0x00080000;
}  // namespace mso

// OBJ object types.
inline constexpr uint16_t kXlsObjRectangle = 2, kXlsObjOval = 3, kXlsObjTextBox = 6,
                          kXlsObjPicture = 8, kXlsObjComment = 25;

// A colour of the model (ARGB) as an MS-ODRAW colour: red, green, blue and a flag byte of
// 0 (the opacity is a property of its own); `fallback` for the default colours and the
// fully transparent ones.
uint32_t XlsEncodeDrawingColor(uint32_t argb, uint32_t fallback);
// A rotation in 16.16 degrees, the angle first brought within -360 to 360.
int32_t XlsEncodeRotation(double angle);

// Writes the drawing records of the owner's prepared containers into the record that is
// open in the owner.
class SpreadSheetMSODrawingWriter {
 public:
  explicit SpreadSheetMSODrawingWriter(SpreadSheetXLSWriter& owner) : owner_(owner) {}
  SpreadSheetMSODrawingWriter(const SpreadSheetMSODrawingWriter&) = delete;
  SpreadSheetMSODrawingWriter& operator=(const SpreadSheetMSODrawingWriter&) = delete;

  // The content of MSODRAWINGGROUP.
  void WriteDrawingGroups();
  // The content of one object's MSODRAWING (nothing for a container without a drawing);
  // the sheet's drawing first when `first`. Adds the bytes (and the 8 of a text box's
  // client text box) to `total`; false when nothing was written.
  bool WriteContainer(SpreadSheetContainer& container, bool first, uint32_t& total);
  // Writes what was built into the owner's open record and starts again.
  void Flush();
  const std::vector<uint8_t>& Output() const { return out_; }

 private:
  size_t BeginRecord(uint8_t version, uint16_t instance, uint16_t type);
  void EndRecord(size_t sizeField, bool hasTextBox = false);
  void Put16(uint16_t v);
  void Put32(uint32_t v);
  void PutBytes(const std::vector<uint8_t>& bytes);
  void WriteProperty(uint16_t id, uint32_t value);
  void PrepareContainer(SpreadSheetContainer& container);
  // The current picture's blip record (header included).
  std::vector<uint8_t> BuildBlip(bool& jpeg) const;
  void WriteBlipStoreEntry();
  void WriteShapeContainer();
  void WriteShapeProperties();
  void WriteClientAnchor();
  uint16_t ShapeType() const;
  bool IsTextContainer() const;

  SpreadSheetXLSWriter& owner_;
  std::vector<uint8_t> out_;
  SpreadSheetContainer* current_ = nullptr;
  // The picture of the current container: a shared image or a brush texture.
  const SpreadSheetSharedImageHandle* currentHandle_ = nullptr;
  const platform::graphics::Image* currentImage_ = nullptr;
  int32_t groupID_ = -1;
  int32_t blipID_ = -1;
  int32_t currentObjectRefCount_ = 1;
};

}  // namespace qv::sheet
