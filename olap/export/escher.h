// The Office drawing records a BIFF8 workbook carries pictures in: the drawing group with
// its picture store (once per workbook) and each sheet's drawing of pictures anchored to
// cells.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv::olap {

struct EscherShapePos {
  uint16_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // the anchor corners' cells
  uint16_t LeftOffset = 0, TopOffset = 0, RightOffset = 0, BottomOffset = 0;
};

struct EscherShape {
  int32_t Id = 0;
  uint32_t Flags = 0x800;  // has a shape type
  int32_t Image = 0;       // picture index, from 0
  EscherShapePos Pos;
};

// One sheet's drawing.
class EscherGroup {
 public:
  explicit EscherGroup(int32_t id) : id_(id) {}
  int32_t Id() const { return id_; }
  // A new shape, numbered on from the group's id times 1,024.
  EscherShape& Add();
  int32_t Count() const { return static_cast<int32_t>(shapes_.size()); }
  const EscherShape& Shape(int32_t i) const { return *shapes_[static_cast<size_t>(i)]; }
  int32_t MaxShapeId() const { return id_ * 1024 + sid_; }
  // The body of the sheet's MSODRAWING record.
  std::vector<uint8_t> Bytes() const;

 private:
  int32_t id_;
  int32_t sid_ = 1;
  std::vector<std::unique_ptr<EscherShape>> shapes_;
};

class EscherStorage {
 public:
  // Blip kinds of the picture store.
  static constexpr uint8_t kEMF = 2, kWMF = 3, kJPEG = 5, kPNG = 6, kDIB = 7;

  EscherGroup& AddGroup();
  bool Empty() const { return groups_.empty(); }
  int32_t GroupCount() const { return static_cast<int32_t>(groups_.size()); }
  // The picture's index; the same bytes again give the first one's index and count one
  // more reference.
  int32_t AddBitmap(uint8_t kind, std::vector<uint8_t> data);
  // An enhanced metafile of the given size in pixels.
  int32_t AddMetafile(std::vector<uint8_t> data, int32_t width, int32_t height);
  int32_t ImageCount() const { return static_cast<int32_t>(images_.size()); }
  int32_t RefCount(int32_t image) const { return images_[static_cast<size_t>(image)].RefCount; }
  // The body of the MSODRAWINGGROUP record.
  std::vector<uint8_t> Bytes() const;

 private:
  struct Blip {
    std::array<uint8_t, 16> Hash{};
    int32_t RefCount = 0;
    uint8_t Kind = 0;
    std::vector<uint8_t> Data;
    bool Metafile = false;
    int32_t Width = 0, Height = 0;  // pixels
  };
  int32_t AddBlip(Blip blip);
  std::vector<std::unique_ptr<EscherGroup>> groups_;
  std::vector<Blip> images_;
};

}  // namespace qv::olap
