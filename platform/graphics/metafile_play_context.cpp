/*
 * Answers questions about the playing context straight from the creation records of the selected
 * objects. Selecting stores only a pointer, and a query reads its field at a fixed byte offset
 * when called, with a default if the slot is empty or, for pens and brushes, holds another record
 * type. The world transform is split into rotation, shear and scale on first use and then cached.
 * Init, CopyFrom and SetXForm drop that cache, so a transform has to be changed through them and
 * not written through Data().
 */
#include "platform/graphics/metafile_play_context.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/graphics/metafile_play_records.h"

namespace qv::platform::graphics {

namespace {

enum : uint32_t {
  kDcCreatePen = 38,
  kDcCreateBrushIndirect = 39,
  kDcCreatePalette = 49,
  kDcExtCreateFontIndirectW = 82,
  kDcCreateMonoBrush = 93,
  kDcCreateDIBPatternBrushPt = 94,
  kDcExtCreatePen = 95,
  kDcCreateColorSpace = 99,
  kDcCreateColorSpaceW = 122,
};

// Null counts as no match, so the pen and brush queries need no check of their own.
bool HasType(const EnhMetaObj* obj, uint32_t type) {
  return obj && obj->Type() == type;
}

// The mean of two colours, channel by channel.
uint32_t MeanColor(uint32_t a, uint32_t b) {
  // The sum is wider than a byte, so no carry is lost, and halving rounds down: 0xFF and 0x00 give
  // 0x7F. Bits above the three channels are dropped.
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) >> 1) << shift;
  return out;
}

}  // namespace

void EmfDeviceContext::Init() {
  // Starting from a fresh value resets whatever is not copied below, the selected objects and the
  // clip region included. A new member that must survive needs its own line here.
  EmfDeviceContextData fresh;
  fresh.DeviceDPI = data_.DeviceDPI;
  fresh.DeviceTopLeft = data_.DeviceTopLeft;
  fresh.rTopLeft = data_.rTopLeft;
  fresh.Layout = data_.Layout;
  fresh.ICMMode = data_.ICMMode;
  fresh.MapperFlags = data_.MapperFlags;
  data_ = std::move(fresh);
  isDecomposited_ = false;
}

// The object pointers are copied as they are, so both contexts refer to the same records, which
// must outlive both.
void EmfDeviceContext::CopyFrom(const EmfDeviceContext& dc) {
  data_ = dc.data_;
  isDecomposited_ = false;
}

// The flag falls together with the matrix, or XFormScale and LineOrientation would go on answering
// for the old one.
void EmfDeviceContext::SetXForm(const EmfXForm& x) {
  data_.XForm = x;
  isDecomposited_ = false;
}

// The kind of object decides which slot it fills; the caller gives only an index. Stock objects
// are handled first, as their handles are not positions in the table.
void EmfDeviceContext::SelectObject(uint32_t ih, const std::vector<const EnhMetaObj*>& objects) {
  if (IsStockObject(ih)) {
    const EnhMetaObj* stock = StockObject(ih);
    if (IsStockPen(ih))
      data_.Pen = stock;
    else if (IsStockBrush(ih))
      data_.Brush = stock;
    else if (IsStockFont(ih))
      data_.Font = stock;
    else if (IsStockPalette(ih))
      data_.Palette = stock;
    return;
  }
  // An index that is out of range or empty leaves the present selection alone.
  if (ih >= objects.size() || !objects[ih]) return;
  const EnhMetaObj* obj = objects[ih];
  switch (obj->Type()) {
    case kDcCreatePen:
    case kDcExtCreatePen:
      data_.Pen = obj;
      break;
    case kDcCreateBrushIndirect:
    case kDcCreateMonoBrush:
    case kDcCreateDIBPatternBrushPt:
      data_.Brush = obj;
      break;
    case kDcExtCreateFontIndirectW:
      data_.Font = obj;
      break;
    case kDcCreatePalette:
      data_.Palette = obj;
      break;
    case kDcCreateColorSpace:
    case kDcCreateColorSpaceW:
      data_.ColorSpace = obj;
      break;
    default:
      break;
  }
}

// A creation record carries its own object index at byte 8, which is how the slot is found. The
// emptied slot makes the queries return their defaults. The size test keeps the read inside short
// records.
void EmfDeviceContext::DeselectObject(uint32_t ih) {
  for (const EnhMetaObj** slot :
       {&data_.Pen, &data_.Brush, &data_.Font, &data_.Palette, &data_.ColorSpace}) {
    if (*slot && (*slot)->Size() >= 12 && (*slot)->U32At(8) == ih) {
      *slot = nullptr;
      return;
    }
  }
}

// Reduces a brush from the object table to one colour. An index with no object, or an object that
// is no brush, gives white.
uint32_t EmfDeviceContext::BrushAverageColor(uint32_t ih,
                                             const std::vector<const EnhMetaObj*>& objects) const {
  if (ih >= objects.size() || !objects[ih]) return 0xFFFFFF;
  const EnhMetaObj* obj = objects[ih];
  switch (obj->Type()) {
    case kDcCreateBrushIndirect: {
      const uint32_t style = obj->U32At(12), color = obj->U32At(16), hatch = obj->U32At(20);
      // Style 0 is solid and keeps its colour, style 1 is the null brush and paints nothing, and 2
      // is hatched. Other styles become mid grey.
      if (style == 0) return color;
      if (style == 1) return kEmfNoColor;
      if (style != 2) return 0x808080;
      if (hatch == 6) return color;
      if (hatch == 8) return data_.TextColor;
      if (hatch == 9) return MeanColor(data_.TextColor, BrushColor());
      if (hatch == 10 || hatch == 11) return BrushColor();
      if (hatch <= 7) return MeanColor(color, BrushColor());
      return 0x808080;
    }
    case kDcCreateMonoBrush:
    case kDcCreateDIBPatternBrushPt: {
      const auto* brush = dynamic_cast<const EMRCreateBrushObj*>(obj);
      if (!brush) return 0xFFFFFF;
      // Whole 32-bit words only; odd bytes at the end are left out.
      const uint64_t words = brush->Len() / 4;
      // No words count as all ones, which averages to the background colour.
      double x = 1;
      if (words > 0) {
        const auto bits = brush->BytesAt(brush->OffBits(), words * 4);
        uint64_t set = 0;
        // Only the first byte of each word is counted, hence the divisor of 8 bits a word. Eight
        // words starting with 0xAA have 32 bits set of 64, so x is 0.5.
        for (uint64_t i = 0; i < words; ++i) set += std::popcount(unsigned(bits[size_t(4 * i)]));
        x = double(set) / double(8 * words);
      }
      uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        // Set bits weigh towards the background colour, clear ones towards the text colour. Black
        // text on white with x = 0.5 gives 127.5, which rounds to the even 128 in the default
        // rounding mode.
        const double text = (data_.TextColor >> shift) & 0xFF, bk = (data_.BkColor >> shift) & 0xFF;
        out |= uint32_t(std::nearbyint(text * (1 - x) + bk * x)) << shift;
      }
      return out;
    }
    default:
      return 0xFFFFFF;
  }
}

bool EmfDeviceContext::IsCellHeight() const {
  return data_.Font && data_.Font->I32At(12) > 0;
}

// The two kinds of pen record keep the style at different offsets. The default 0x2200 splits under
// the header's masks into style 0 (solid), cap 0x200 (flat) and join 0x2000 (mitred).
uint32_t EmfDeviceContext::LogPenStyle() const {
  if (HasType(data_.Pen, kDcCreatePen)) return data_.Pen->U32At(12);
  if (HasType(data_.Pen, kDcExtCreatePen)) return data_.Pen->U32At(28);
  return 0x2200;
}

long double EmfDeviceContext::PenWidth() const {
  // Signed here but unsigned in the extended record, so a large width there does not turn
  // negative.
  if (HasType(data_.Pen, kDcCreatePen)) return data_.Pen->I32At(16);
  if (HasType(data_.Pen, kDcExtCreatePen)) return data_.Pen->U32At(32);
  return 1;
}

uint32_t EmfDeviceContext::PenColor() const {
  if (HasType(data_.Pen, kDcCreatePen)) return data_.Pen->U32At(24);
  if (HasType(data_.Pen, kDcExtCreatePen)) return data_.Pen->U32At(40);
  return 0;
}

// Only style 7, the user's own dash pattern, has entries. With no pen the count is 0.
uint32_t EmfDeviceContext::PenNumEntries() const {
  if (!data_.Pen || PenStyle() != 7) return 0;
  return data_.Pen->U32At(48);
}

std::vector<uint32_t> EmfDeviceContext::PenStyleEntry() const {
  const uint32_t n = PenNumEntries();
  std::vector<uint32_t> entries;
  if (n == 0) return entries;
  // Three entries take the bytes from 52 to 63. The whole range is asked for before memory is
  // reserved for the count.
  data_.Pen->BytesAt(52, 4 * uint64_t(n));  // all of them inside the record
  entries.reserve(n);
  for (uint32_t i = 0; i < n; ++i) entries.push_back(data_.Pen->U32At(52 + 4 * uint64_t(i)));
  return entries;
}

float EmfDeviceContext::MiterLimit() const {
  // The field may hold a float or an integer. The bits 0x40800000 read as 4.0 and are taken as
  // such; an integer 10 read as a float is far below 1, so it comes back as 10. NaN fails the
  // comparison too and takes the integer path.
  const float asFloat = std::bit_cast<float>(data_.MiterLimit);
  if (asFloat >= 1) return asFloat;
  return float(int32_t(data_.MiterLimit));
}

core::String EmfDeviceContext::FontFamily() const {
  if (!data_.Font) return u"Serif";
  // The face is a fixed field of 32 characters at byte 40. It ends at the first zero, or fills the
  // field if there is none, and can be empty.
  core::String face = data_.Font->ReadWide(32, 40);
  const size_t zero = face.find(u'\0');
  if (zero != core::String::npos) face.resize(zero);
  return face;
}

int32_t EmfDeviceContext::FontSize() const {
  return data_.Font ? std::abs(data_.Font->I32At(12)) : 12;
}
int32_t EmfDeviceContext::FontWeight() const {
  return data_.Font ? std::abs(data_.Font->I32At(28)) : 400;
}
bool EmfDeviceContext::FontItalic() const {
  // Only a stored 1 counts as set, here and in the two queries below.
  return data_.Font && data_.Font->U8At(32) == 1;
}
bool EmfDeviceContext::FontUnderline() const {
  return data_.Font && data_.Font->U8At(33) == 1;
}
bool EmfDeviceContext::FontStrikeOut() const {
  return data_.Font && data_.Font->U8At(34) == 1;
}
uint8_t EmfDeviceContext::FontCharSet() const {
  // 1 is the default character set.
  return data_.Font ? data_.Font->U8At(35) : 1;
}
int32_t EmfDeviceContext::FontOrientation() const {
  // Tenths of a degree, from the same field that EmfCanvasPlayer::CurrentFont reads as the
  // escapement.
  return data_.Font ? data_.Font->I32At(20) : 0;
}
long double EmfDeviceContext::FontRadian() const {
  return FontOrientation() / 10.0L * std::numbers::pi_v<long double> / 180;
}

// Const queries reach this and write the mutable cache, so even reading one context from two
// threads needs a lock.
void EmfDeviceContext::Decompose() const {
  if (isDecomposited_) return;
  const EmfXForm& x = data_.XForm;
  const double det = double(x.eM11) * x.eM22 - double(x.eM12) * x.eM21;
  double theta, a;
  // With eM22 near zero the quotient below would blow up, so the turn is taken as 90 degrees and
  // the scale from eM21. The matrix {0, 1, -1, 0} gives a = 1 and both scales 1.
  if (std::fabs(x.eM22) < 0.0001) {
    theta = std::numbers::pi / 2;
    a = -x.eM21;
  } else {
    // The arctangent stays within 90 degrees either way, so a half turn shows as negative scales
    // and not as an angle: {-1, 0, 0, -1} gives angle 0 and scales -1 and -1. A plain {2, 0, 0, 3}
    // gives a = 3, det = 6 and scales 2 and 3.
    theta = std::atan(-x.eM21 / double(x.eM22));
    a = x.eM22 / std::cos(theta);
  }
  const float c = float(std::cos(theta)), s = float(std::sin(theta));
  rotationXForm_ = {c, s, -s, c, 0, 0};
  // A singular matrix has no shear to solve for and takes 0.
  const double shear = det == 0 ? 0 : (double(x.eM11) * x.eM21 + double(x.eM12) * x.eM22) / det;
  shiftXForm_ = {1, float(shear), 0, 1, 0, 0};
  scaleXForm_ = {a == 0 ? 0.0f : float(det / a), 0, 0, float(a), 0, 0};
  isDecomposited_ = true;
}

// Tenths of a degree from -900 to 900, with the sign opposite to the matrix angle: {0, 1, -1, 0}
// gives -900.
int32_t EmfDeviceContext::LineOrientation() const {
  Decompose();
  // A transform of infinities or NaN gives 0 rather than an unrepresentable angle.
  return RoundToInt32(
      std::nearbyint(-std::asin(rotationXForm_.eM12) * 180 / std::numbers::pi * 10));
}

EmfPointF EmfDeviceContext::XFormScale() const {
  Decompose();
  return {scaleXForm_.eM11, scaleXForm_.eM22};
}

long double EmfDeviceContext::XFormAverageScale() const {
  const auto s = XFormScale();
  return (s.X + s.Y) / 2;
}

// A pattern brush has no single colour and answers white, like no brush at all; a null brush
// answers kEmfNoColor.
uint32_t EmfDeviceContext::BrushColor() const {
  if (!HasType(data_.Brush, kDcCreateBrushIndirect)) return 0xFFFFFF;
  if (data_.Brush->U32At(12) == 1) return kEmfNoColor;
  return data_.Brush->U32At(16);
}

uint32_t EmfDeviceContext::BrushStyle() const {
  return HasType(data_.Brush, kDcCreateBrushIndirect) ? data_.Brush->U32At(12) : 0;
}

uint32_t EmfDeviceContext::BrushHatch() const {
  return HasType(data_.Brush, kDcCreateBrushIndirect) ? data_.Brush->U32At(20) : 0;
}

EmfHAlign EmfDeviceContext::HAlign() const {
  const uint32_t m = data_.TextAlignmentMode;
  // Centre includes the right bit, so testing 0x2 first would take centred text for right-aligned.
  // VAlign tests 0x18 before 0x8 for the same reason.
  if ((m & 0x6) == 0x6) return EmfHAlign::Center;
  if (m & 0x2) return EmfHAlign::Right;
  return EmfHAlign::Left;
}

EmfVAlign EmfDeviceContext::VAlign() const {
  const uint32_t m = data_.TextAlignmentMode;
  if ((m & 0x18) == 0x18) return EmfVAlign::Center;
  if (m & 0x8) return EmfVAlign::Bottom;
  return EmfVAlign::Top;
}

}  // namespace qv::platform::graphics
