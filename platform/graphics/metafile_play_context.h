// The drawing state of an enhanced metafile being played: the selected pen, brush, font,
// palette and colour space (their creation records), colours and modes, the window and
// viewport mapping, the world transform and its decomposition, the current position and the
// path bracket, with queries that read the selected records and give the defaults when
// nothing is selected.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/metafile_play_records.h"
#include "platform/graphics/metafile_records.h"
#include "platform/graphics/region.h"

namespace qv::platform::graphics {

// The text alignment of the device context: left, right or centred on the reference point,
// and the reference point at the top, the bottom or the baseline (Center) of the text.
enum class EmfHAlign : uint8_t { Left, Right, Center };
enum class EmfVAlign : uint8_t { Top, Bottom, Center };

// A world transform as the records store it.
struct EmfXForm {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
  bool operator==(const EmfXForm&) const = default;
};

// Colours are 0x00BBGGRR; this one stands for "no colour".
inline constexpr uint32_t kEmfNoColor = 0x1FFFFFFF;

struct EmfDeviceContextData {
  EmfPointF DeviceDPI;
  PointL DeviceTopLeft;
  EmfPointF rTopLeft;
  uint32_t Layout = 0;
  uint32_t MapMode = 1;
  PointL WindowOrgEx, ViewPortOrgEx, BrushOrgEx;
  SizeL WindowExtEx{1, 1}, ViewPortExtEx{1, 1};
  // The selected objects' creation records, owned by the interpreter's record list.
  const EnhMetaObj* Pen = nullptr;
  const EnhMetaObj* Brush = nullptr;
  const EnhMetaObj* Font = nullptr;
  const EnhMetaObj* Palette = nullptr;
  const EnhMetaObj* ColorSpace = nullptr;
  const EnhMetaObj* ColorAdjustment = nullptr;
  PointL PositionCurrent, PositionNext;
  uint32_t BkMode = 2;
  uint32_t MiterLimit = 0x40800000;  // the bits of 4.0f, as the records store them
  uint32_t BkColor = 0xFFFFFF;
  uint32_t TextColor = 0;
  uint32_t SetRop2 = 13;
  uint32_t PolyFillMode = 1;
  // The clip region in the records' own coordinates; none when nothing clips. Each
  // context holds its own copy.
  std::optional<Region> ClipHRgn;
  std::vector<uint32_t> EOFPalette;
  uint32_t StretchMode = 1;
  bool IsPathBracketOpened = false;
  uint32_t TextAlignmentMode = 0;
  uint32_t ICMMode = 0;
  EmfXForm XForm;
  uint32_t MapperFlags = 0;
  uint32_t iArcDirection = 1;
};

class EmfDeviceContext {
 public:
  EmfDeviceContext() = default;
  virtual ~EmfDeviceContext() = default;
  EmfDeviceContext(const EmfDeviceContext&) = delete;
  EmfDeviceContext& operator=(const EmfDeviceContext&) = delete;

  // Copies every member; the decomposition is recomputed on demand.
  virtual void CopyFrom(const EmfDeviceContext& dc);
  // Resets the drawing state; the device geometry, layout, colour management mode and
  // mapper flags stay.
  virtual void Init();

  EmfDeviceContextData& Data() { return data_; }
  const EmfDeviceContextData& Data() const { return data_; }

  // `objects` is the object table by object index.
  void SelectObject(uint32_t ih, const std::vector<const EnhMetaObj*>& objects);
  void DeselectObject(uint32_t ih);

  const std::optional<Region>& ClipRgn() const { return data_.ClipHRgn; }
  void SetClipRgn(std::optional<Region> region) { data_.ClipHRgn = std::move(region); }

  const EmfXForm& XForm() const { return data_.XForm; }
  void SetXForm(const EmfXForm& x);

  uint32_t BrushAverageColor(uint32_t ih, const std::vector<const EnhMetaObj*>& objects) const;
  bool IsCellHeight() const;

  uint32_t LogPenStyle() const;
  uint32_t PenStyle() const { return LogPenStyle() & 0xF; }
  uint32_t PenEndCap() const { return LogPenStyle() & 0xF00; }
  uint32_t PenLineJoin() const { return LogPenStyle() & 0xF000; }
  uint32_t PenType() const { return LogPenStyle() & 0xF0000; }
  long double PenWidth() const;
  uint32_t PenColor() const;
  uint32_t PenNumEntries() const;
  std::vector<uint32_t> PenStyleEntry() const;
  // The stored value as a float when that is at least 1, else its bits as an integer.
  float MiterLimit() const;

  core::String FontFamily() const;
  int32_t FontSize() const;
  int32_t FontWeight() const;
  bool FontItalic() const;
  bool FontUnderline() const;
  bool FontStrikeOut() const;
  uint8_t FontCharSet() const;
  int32_t FontOrientation() const;
  long double FontRadian() const;

  int32_t LineOrientation() const;
  EmfPointF XFormScale() const;
  long double XFormAverageScale() const;

  uint32_t BrushColor() const;
  uint32_t BrushStyle() const;
  uint32_t BrushHatch() const;

  EmfHAlign HAlign() const;
  EmfVAlign VAlign() const;

 private:
  void Decompose() const;

  mutable EmfXForm rotationXForm_, shiftXForm_, scaleXForm_;
  mutable bool isDecomposited_ = false;
  EmfDeviceContextData data_;
};

}  // namespace qv::platform::graphics
