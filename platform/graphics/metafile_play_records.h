// Enhanced-metafile records as objects: each views its bytes inside the one metafile buffer
// and decodes what the metafile player and its back ends need (poly-points, clip rectangles,
// device-independent bitmaps, text and spacing, the end record's palette, the header), plus
// the table of the twenty stock objects. Every accessor is bounds-checked against the
// record and throws MetafileException when a field reaches outside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/metafile_records.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {

// A point of extended precision, in logical or device units.
struct EmfPointF {
  long double X = 0, Y = 0;
};

// Any record: its bytes, from the record type to the end of the record.
class EnhMetaObj {
 public:
  // `bytes` is the whole record; it must be at least 8 bytes and its size field must
  // match. The bytes are viewed, not copied: they must outlive the object.
  explicit EnhMetaObj(std::span<const uint8_t> bytes);
  virtual ~EnhMetaObj() = default;
  EnhMetaObj(const EnhMetaObj&) = delete;
  EnhMetaObj& operator=(const EnhMetaObj&) = delete;

  std::span<const uint8_t> P() const { return bytes_; }
  uint32_t Type() const { return U32At(0); }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

  uint32_t U32At(uint64_t offset) const;
  int32_t I32At(uint64_t offset) const { return static_cast<int32_t>(U32At(offset)); }
  uint16_t U16At(uint64_t offset) const;
  int16_t I16At(uint64_t offset) const { return static_cast<int16_t>(U16At(offset)); }
  uint8_t U8At(uint64_t offset) const;
  float F32At(uint64_t offset) const;
  PointL PointAt(uint64_t offset) const { return {I32At(offset), I32At(offset + 4)}; }
  RectL RectAt(uint64_t offset) const;
  // `count` bytes at `offset`, checked against the record.
  std::span<const uint8_t> BytesAt(uint64_t offset, uint64_t count) const;

  // An 8-bit string of `count` bytes, or `count` UTF-16 units, starting at `offset`.
  std::string ReadAnsi(uint64_t count, uint64_t offset) const;
  core::String ReadWide(uint64_t count, uint64_t offset) const;

  [[noreturn]] void Fail(const std::string& problem) const;

 protected:
  // The offset of point `point` of polygon `poly` in a poly-polygon record (counts from
  // offset 32, points after them, `pointSize` bytes each); `firstPoint` caches the sums.
  uint64_t PolyPointOffset(uint32_t poly, uint32_t point, uint32_t pointSize,
                           std::vector<uint64_t>& firstPoint) const;

 private:
  std::span<const uint8_t> bytes_;
};

// Makes the object of the class that holds records of the record's type.
std::unique_ptr<EnhMetaObj> MakeEnhMetaObj(std::span<const uint8_t> bytes);

class EnhMetaHeaderObj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  // 2, 1 or 0 for the 108-, 100- and 88-byte headers; -1 below 88 bytes.
  int32_t Extension() const;
  core::String Description() const;
  std::vector<uint8_t> PixelFormatDescriptor() const;
};

class EoFObj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint32_t NPalEntries() const { return U32At(8); }
  uint32_t GetPaletteEntry(uint32_t index) const;
  uint32_t NSizeLast() const { return GetPaletteEntry(NPalEntries()); }
};

// EMR_POLYPOLYGON16 and, through its descendant, EMR_POLYPOLYLINE16: 16-bit points.
class EMRPolyPolygon16Obj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint32_t NPolys() const { return U32At(24); }
  uint32_t PointCount(uint32_t poly) const { return U32At(32 + 4 * uint64_t(poly)); }
  PointL GetPolyPoint(uint32_t poly, uint32_t point) const;

 private:
  mutable std::vector<uint64_t> firstPoint_;  // points before each polygon, built on first use
};
class EMRPolyPolyline16Obj : public EMRPolyPolygon16Obj {
 public:
  using EMRPolyPolygon16Obj::EMRPolyPolygon16Obj;
};

// EMR_POLYPOLYGON and, through its descendant, EMR_POLYPOLYLINE: 32-bit points.
class EMRPolyPolygonObj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint32_t NPolys() const { return U32At(24); }
  uint32_t PointCount(uint32_t poly) const { return U32At(32 + 4 * uint64_t(poly)); }
  PointL GetPolyPoint(uint32_t poly, uint32_t point) const;

 private:
  mutable std::vector<uint64_t> firstPoint_;
};
class EMRPolyPolylineObj : public EMRPolyPolygonObj {
 public:
  using EMRPolyPolygonObj::EMRPolyPolygonObj;
};

class EMRExtSelectClipRgnObj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint32_t IMode() const { return U32At(12); }
  // The region data (header and rectangles); empty when the record has none.
  std::span<const uint8_t> PRegionData() const;
  uint32_t RegionCount() const { return PRegionData().empty() ? 0 : U32At(24); }
  RectL GetRegion(uint32_t index) const { return RectAt(48 + 16 * uint64_t(index)); }
};

enum class EMRGetBitmapMethod { egmAsIs, egmPositiveHeight28, egmFlipVertical };
enum class MonoColors { mcAllZero, mcAllOne, mcBoth };
enum class BrushPixelFormat { Device, Bit1, Bit4, Bit8, Bit15, Bit16, Bit24, Bit32, Custom };

// Records carrying a device-independent bitmap.
class EMRBitmap : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  virtual uint32_t OffBmiSrc() const = 0;
  virtual uint32_t CbBitsSrc() const = 0;
  // A copy of the bitmap, decoded on the first call; only that call applies `method`.
  platform::imaging::Bitmap GetBitmap(EMRGetBitmapMethod method) const;

 protected:
  // The bitmap header and everything after it.
  std::span<const uint8_t> BitmapBlock() const;

 private:
  mutable std::optional<platform::imaging::Bitmap> sourceBitmap_;
};

class EMRBitmapROP : public EMRBitmap {
 public:
  using EMRBitmap::EMRBitmap;
  virtual uint32_t DwRop() const = 0;
};

#define QV_EMR_BITMAP_ROP_CLASS(Name, off, cb, rop)            \
  class Name : public EMRBitmapROP {                           \
   public:                                                     \
    using EMRBitmapROP::EMRBitmapROP;                          \
    uint32_t OffBmiSrc() const override { return U32At(off); } \
    uint32_t CbBitsSrc() const override { return U32At(cb); }  \
    uint32_t DwRop() const override { return U32At(rop); }     \
  };
QV_EMR_BITMAP_ROP_CLASS(EMRBitBltObj, 84, 96, 40)
QV_EMR_BITMAP_ROP_CLASS(EMRStretchBltObj, 84, 96, 40)
QV_EMR_BITMAP_ROP_CLASS(EMRMaskBltObj, 84, 96, 40)
// DwRop is the transparent colour in this record.
QV_EMR_BITMAP_ROP_CLASS(EMRTransparentBltObj, 84, 96, 40)
QV_EMR_BITMAP_ROP_CLASS(EMRStretchDIBitsObj, 48, 60, 68)
#undef QV_EMR_BITMAP_ROP_CLASS

class EMRAlphaBlendObj : public EMRBitmapROP {
 public:
  using EMRBitmapROP::EMRBitmapROP;
  uint32_t OffBmiSrc() const override { return U32At(84); }
  uint32_t CbBitsSrc() const override { return U32At(96); }
  uint32_t DwRop() const override { return U32At(40); }
  // The 32-bit source with each colour divided by its alpha, opaque; alpha 0 gives black.
  platform::imaging::Bitmap GetBitmap24() const;
  // The same colours with the source's alpha kept (straight alpha).
  platform::imaging::Bitmap GetARGBGraphic() const;

 private:
  platform::imaging::Bitmap Unpremultiplied(bool keepAlpha) const;
};

#define QV_EMR_BITMAP_CLASS(Name, off, cb)                     \
  class Name : public EMRBitmap {                              \
   public:                                                     \
    using EMRBitmap::EMRBitmap;                                \
    uint32_t OffBmiSrc() const override { return U32At(off); } \
    uint32_t CbBitsSrc() const override { return U32At(cb); }  \
  };
QV_EMR_BITMAP_CLASS(EMRPLGBltObj, 96, 108)
QV_EMR_BITMAP_CLASS(EMRSetDIBitsToDeviceObj, 48, 60)
QV_EMR_BITMAP_CLASS(EMRExtCreatePenObj, 12, 24)
#undef QV_EMR_BITMAP_CLASS

// Pattern brushes: EMR_CREATEMONOBRUSH and EMR_CREATEDIBPATTERNBRUSHPT.
class EMRCreateBrushObj : public EMRBitmap {
 public:
  explicit EMRCreateBrushObj(std::span<const uint8_t> bytes);
  uint32_t OffBmiSrc() const override { return U32At(16); }
  uint32_t CbBitsSrc() const override { return U32At(28); }
  uint32_t OffBits() const { return U32At(24); }
  uint32_t IUsage() const { return U32At(12); }
  // The length of the pattern bits the bitmap header gives.
  uint64_t Len() const { return len_; }

  MonoColors CountMonoColors() const;
  // The pattern painted in two colours (see the table in the source), opaque.
  platform::imaging::Bitmap GetBitmap24OutOf1(platform::imaging::Argb bg,
                                              platform::imaging::Argb fg) const;
  // Set bits transparent white, clear bits opaque black.
  platform::imaging::Bitmap GetBitmap32OutOf1() const;
  BrushPixelFormat PixelFormat() const;

 private:
  std::vector<uint32_t> PatternWords() const;
  std::vector<bool> BoolArray() const;
  uint64_t len_ = 0;
};
class EMRCreateMonoBrushObj : public EMRCreateBrushObj {
 public:
  using EMRCreateBrushObj::EMRCreateBrushObj;
};
class EMRCreateDIBPatternBrushPtObj : public EMRCreateBrushObj {
 public:
  using EMRCreateBrushObj::EMRCreateBrushObj;
};

// Turns glyph indices of the font `fontName` back into characters, in place: each the
// first character (in the font's range order) with that glyph, "?" when none. False when
// the font cannot be queried.
using GlyphMapQuery = std::function<bool(const core::String& fontName, std::span<char16_t> units)>;
// The query over the installed faces (faces cached by name).
bool InstalledFontGlyphsToCharacters(const core::String& fontName, std::span<char16_t> units);

// The text block EMR_EXTTEXTOUTW and EMR_EXTTEXTOUTA share.
class EMRExtTextOutBase : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint32_t IGraphicsMode() const { return U32At(24); }
  float ExScale() const { return F32At(28); }
  float EyScale() const { return F32At(32); }
  PointL PtlReference() const { return PointAt(36); }
  uint32_t NChars() const { return U32At(44); }
  uint32_t OffString() const { return U32At(48); }
  uint32_t FOptions() const { return U32At(52); }
  RectL Rcl() const { return RectAt(56); }
  uint32_t OffDx() const { return U32At(72); }

  bool IsOption(uint32_t options) const { return (FOptions() & options) == options; }
  std::vector<uint32_t> OutputDx() const;
  // Empty unless ETO_PDY is set.
  std::vector<uint32_t> OutputDy() const;
  // The sum of the advances, leaving out negative ones.
  uint64_t TextLength() const;
};

class EMRExtTextOutAObj : public EMRExtTextOutBase {
 public:
  using EMRExtTextOutBase::EMRExtTextOutBase;
  std::string OutputString() const { return ReadAnsi(NChars(), OffString()); }
};

class EMRExtTextOutWObj : public EMRExtTextOutBase {
 public:
  using EMRExtTextOutBase::EMRExtTextOutBase;
  bool IsAdvanced() const { return IGraphicsMode() == 2; }
  bool IsCompatible() const { return IGraphicsMode() == 1; }
  // The text; glyph indices (ETO_GLYPH_INDEX) map back to characters through `glyphs`
  // for the font `fontName`, and right-to-left text is reversed.
  core::String OutputString(const core::String& fontName, bool isRtl,
                            const GlyphMapQuery& glyphs = InstalledFontGlyphsToCharacters) const;
};

class EMRPolyTextOutWObj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint32_t CStrings() const { return U32At(36); }
  core::String GetOutputString(uint32_t index) const;
};
class EMRPolyTextOutAObj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint32_t CStrings() const { return U32At(36); }
  std::string GetOutputString(uint32_t index) const;
};

class EMRPolyDrawObj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint8_t GetTypes(uint32_t index) const { return U8At(28 + 8 * uint64_t(U32At(24)) + index); }
};
class EMRPolyDraw16Obj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint8_t GetTypes(uint32_t index) const { return U8At(28 + 4 * uint64_t(U32At(24)) + index); }
};

class EMRSmallTextOutObj : public EnhMetaObj {
 public:
  using EnhMetaObj::EnhMetaObj;
  uint32_t NChars() const { return U32At(16); }
  uint32_t FuOptions() const { return U32At(20); }
  bool IsNoRect() const { return (FuOptions() & 0x100) != 0; }
  bool IsANSI() const { return (FuOptions() & 0x200) != 0; }
  core::String OutputStringWide() const { return ReadWide(NChars(), IsNoRect() ? 36 : 52); }
  std::string OutputStringANSI() const { return ReadAnsi(NChars(), IsNoRect() ? 36 : 52); }
};

// Stock objects: object indexes 0x80000000 + i for i below 20.
bool IsStockObject(uint32_t ih);
bool IsStockBrush(uint32_t ih);
bool IsStockPen(uint32_t ih);
bool IsStockFont(uint32_t ih);
bool IsStockPalette(uint32_t ih);
// The synthetic creation record of a stock object; null for entry 9 and other indexes.
const EnhMetaObj* StockObject(uint32_t ih);

}  // namespace qv::platform::graphics
