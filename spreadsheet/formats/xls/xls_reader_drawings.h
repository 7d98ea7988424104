// The Office drawing records (MS-ODRAW) of the XLS reader: the drawing group's blip store
// turned into pictures, and each object's shape records (type, properties, anchor) kept
// until the OBJ record that follows them makes the container.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "platform/graphics/gp_objects.h"

namespace qv::platform::graphics {
class Image;
}

namespace qv::sheet {

class SpreadSheetContainer;
class SpreadSheetHyperlink;
class SpreadSheetSharedImageHandle;
class SpreadSheetXLSReader;

// What the workbook reader asks of a drawing reader.
class SpreadSheetXLSCustomMSODrawingReader {
 public:
  explicit SpreadSheetXLSCustomMSODrawingReader(SpreadSheetXLSReader& owner) : owner_(owner) {}
  virtual ~SpreadSheetXLSCustomMSODrawingReader() = default;
  SpreadSheetXLSCustomMSODrawingReader(const SpreadSheetXLSCustomMSODrawingReader&) = delete;
  SpreadSheetXLSCustomMSODrawingReader& operator=(const SpreadSheetXLSCustomMSODrawingReader&) =
      delete;

  // A new container of the current sheet for the object of this OBJ type that the drawing
  // data read last describes; InvalidOperationException before any drawing data.
  virtual SpreadSheetContainer* CreateContainer(int32_t objectType) = 0;
  // Whether the last drawing record described an object.
  virtual bool HasData() const = 0;
  // One MSODRAWINGGROUP or MSODRAWING record's data.
  virtual void Read(std::span<const uint8_t> data) = 0;

 protected:
  SpreadSheetXLSReader& owner_;
};

class SpreadSheetMSODrawingReader final : public SpreadSheetXLSCustomMSODrawingReader {
 public:
  explicit SpreadSheetMSODrawingReader(SpreadSheetXLSReader& owner);
  ~SpreadSheetMSODrawingReader() override;
  SpreadSheetContainer* CreateContainer(int32_t objectType) override;
  bool HasData() const override { return hasData_; }
  void Read(std::span<const uint8_t> data) override;
  // A hyperlink read for a shape that no container took is freed.
  void DropPendingHyperlink();

 private:
  // A record header and the end of its data (within the data read).
  struct Header {
    uint16_t Version, Instance, Type;
    size_t Data, End;
  };
  using Handler = bool (SpreadSheetMSODrawingReader::*)(const Header&);
  void InitializeReaders();
  void ResetShapeState();
  void ApplyShapeState(SpreadSheetContainer& container);

  bool ReadContainer(const Header&) { return true; }
  bool ReadFDGG(const Header& h);
  bool ReadBlipStoreEntry(const Header& h);
  bool ReadFSPGR(const Header& h);
  bool ReadFSP(const Header& h);
  bool ReadProperties(const Header& h);
  bool ReadClientAnchor(const Header& h);
  bool ReadBlip(const Header& h);
  void ReadProperty(uint16_t id, uint32_t value, std::span<const uint8_t> complex);

  uint32_t Get16(size_t at) const;
  uint32_t Get32(size_t at) const;
  // An MS-ODRAW colour (red, green, blue, flags) as ARGB: a scheme index through the
  // workbook's palette, else alpha 255 minus the flag byte.
  uint32_t DecodeColor(uint32_t value) const;
  // The picture at a blip index (0-based), or none.
  SpreadSheetSharedImageHandle* Picture(int32_t index) const;

  std::vector<Handler> recordReaders_;
  std::span<const uint8_t> data_;
  size_t position_ = 0;
  bool hasData_ = false;

  // The shape being read.
  bool hidden_ = false;
  int32_t blipID_ = -1;
  int32_t fillBlipID_ = -1;
  float penWidth_ = 1;
  platform::graphics::GPPenStyle penStyle_ = platform::graphics::GPPenStyle::gppsSolid;
  uint32_t penColor_ = 0;
  uint32_t brushColor_ = 0;
  bool brushColorSet_ = false;
  uint32_t brushBottomColor_ = 0;
  bool filled_ = true;
  bool lined_ = true;
  platform::graphics::GPBrushGradientMode gradientMode_ =
      platform::graphics::GPBrushGradientMode::gpbgmVertical;
  bool gradientInverseOrder_ = false;
  std::vector<platform::graphics::GPGradientPoint> brushColors_;
  // Column, column offset, row, row offset of both corners (offsets in pixels).
  int32_t anchor_[8] = {};
  bool anchorAssigned_ = false;
  uint16_t anchorOptions_ = 0;
  double rotationAngle_ = 0;
  int32_t shapeType_ = 0;
  core::Rect textPadding_{};
  bool wrapText_ = true;
  core::String name_;
  SpreadSheetHyperlink* hyperlink_ = nullptr;

  // Not reset: the blip store's pictures by index (none where a blip made none), and
  // those that may fill a shape as textures.
  int32_t blipCount_ = 0;
  std::vector<SpreadSheetSharedImageHandle*> pictures_;
  std::vector<std::shared_ptr<const platform::graphics::Image>> textures_;
};

}  // namespace qv::sheet
