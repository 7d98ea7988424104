// The Office drawing records (MS-ODRAW) of the XLS reader: the drawing group's blip store
// turned into pictures, and each object's shape records (type, properties, anchor) kept
// until the OBJ record that follows them makes the container.
#pragma once

#include <cstdint>
#include <span>

namespace qv::sheet {

class SpreadSheetContainer;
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
  // data read last describes.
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

 private:
  bool hasData_ = false;
};

}  // namespace qv::sheet
