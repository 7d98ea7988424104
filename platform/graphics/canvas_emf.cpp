// The recording canvas: each drawing call becomes the GDI records that draw it.
#include "platform/graphics/canvas_emf.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/fonts/font_metrics.h"
#include "platform/graphics/canvas_bitmap.h"
#include "platform/graphics/color.h"

namespace qv::platform::graphics {

namespace {

// Turns drawing calls into GDI records appended to emf_. A shape call first runs the Sync methods,
// which compare the wanted pen, brush or background with what the recording last selected and add
// records for the differences; the shape's own record follows. Playback goes through the records
// in order, so state has to precede the shape that relies on it. Objects get handle numbers from
// NewHandle and are swapped in by Replace, which frees the former number for reuse. Finish returns
// a copy that also deletes the live objects, so the canvas can go on recording.
constexpr uint32_t kEmfNullPen = emf::kStockObjectFlag | 8;
// GDI raster operation codes for SetROP2: 7 XORs the source colour into the destination, 13 is the
// default that overwrites it. XorRect sets the first and puts the second back.
constexpr uint32_t kEmfXorPen = 7;
constexpr uint32_t kEmfCopyPen = 13;

// Gives a GDI COLORREF, with red in the low byte; kColorNone is recorded as 0.
uint32_t EmfColorRef(uint32_t color) {
  return ColorToRGB(color == kColorNone ? 0 : color);
}

// Builds the GDI style word. Only a geometric pen carries the type bit, a user dash and cap bits:
// a solid one with a flat cap gives 0x10200, and 0x10207 once it has a user dash, because the dash
// replaces the low four bits. A round cap is 0 and adds nothing.
uint32_t EmfPenStyle(const Pen& pen) {
  uint32_t style = static_cast<uint32_t>(pen.Style);  // PS_SOLID .. PS_NULL in GDI order
  if (pen.Geometric) {
    style |= 0x10000;                                        // PS_GEOMETRIC
    if (!pen.UserDash.empty()) style = (style & ~0xFu) | 7;  // PS_USERSTYLE
    style |= pen.EndCap == PenEndCap::Square ? 0x100u : pen.EndCap == PenEndCap::Flat ? 0x200u : 0;
  }
  return style;
}

}  // namespace

EmfCanvas::EmfCanvas(int32_t width, int32_t height, core::StringView description)
    : emf_(EmfMetafile::CreateWithPixelFrame(std::max(width, 1), std::max(height, 1))) {
  // Header bounds are inclusive, hence the minus one: a canvas 100 wide runs from 0 to 99. A size
  // below 1 is raised to 1 so the box is not inverted.
  emf_.Header().Bounds = {0, 0, std::max(width, 1) - 1, std::max(height, 1) - 1};
  core::String text(description);
  if (!text.empty()) {
    // An EMF description ends with two null characters; an empty description is stored without
    // them.
    text.push_back(u'\0');
    text.push_back(u'\0');
  }
  emf_.Header().Description = text;
}

EmfCanvas::~EmfCanvas() = default;

// Copies the records as they are, handle numbers included. This relies on the earlier recording
// having deleted its objects, as Finish does, because this canvas hands out the same low numbers
// itself.
void EmfCanvas::AppendRecording(const EmfMetafile& earlier) {
  for (const EmfRecord& r : earlier.Records()) emf_.AddRecord(r.Type, r.Params);
  // The drawing state is chosen anew by the next calls.
  penValid_ = brushValid_ = fontValid_ = false;
}

void EmfCanvas::Comment(std::span<const uint8_t> data) {
  std::vector<uint8_t> params(4 + data.size());
  const uint32_t n = uint32_t(data.size());
  // The data length goes first as four little-endian bytes: 300 bytes give 2C 01 00 00.
  for (int i = 0; i < 4; ++i) params[size_t(i)] = uint8_t(n >> (8 * i));
  std::copy(data.begin(), data.end(), params.begin() + 4);
  Record(70, std::move(params));
}

void EmfCanvas::Record(uint32_t type, std::vector<uint8_t> params) {
  emf_.AddRecord(type, std::move(params));
}

// Hands out the most recently freed number, or the next unused one. Numbers start at 1 because 0
// marks an empty slot in penHandle_, brushHandle_ and fontHandle_.
uint32_t EmfCanvas::NewHandle() {
  if (!freeHandles_.empty()) {
    const uint32_t h = freeHandles_.back();
    freeHandles_.pop_back();
    return h;
  }
  return nextHandle_++;
}

// Selects the new object, then deletes the one it replaces.
void EmfCanvas::Replace(uint32_t& slot, uint32_t handle) {
  // The new object is selected before the old one is deleted, so the old one is no longer in use
  // when its delete record plays. The new handle is therefore taken while the old is still live:
  // with pens alone, the first gets 1, the second 2, and the third 1 again.
  std::vector<uint8_t> p;
  ByteWriter(p).U32(handle);
  Record(emf::kSelectObject, std::move(p));
  if (slot != 0) {
    std::vector<uint8_t> d;
    ByteWriter(d).U32(slot);
    Record(emf::kDeleteObject, std::move(d));
    freeHandles_.push_back(slot);
  }
  slot = handle;
}

// Creates and selects a pen when pen_ differs from the last one recorded, or when penValid_ says
// the selection can't be relied on. Changing pen_ several times between two drawing calls thus
// costs one pen at most.
void EmfCanvas::SyncPen() {
  if (penValid_ && selectedPen_ == pen_) return;
  const uint32_t h = NewHandle();
  std::vector<uint8_t> p;
  ByteWriter w(p);
  w.U32(h);
  if (pen_.Geometric) {
    w.U32(0);  // no brush bitmap
    w.U32(0);
    w.U32(0);
    w.U32(0);
    w.U32(EmfPenStyle(pen_));
    // The widths and dash lengths are unsigned in this record, so a negative value is raised to 0
    // instead of wrapping to a huge one.
    w.U32(static_cast<uint32_t>(std::max(pen_.Width, 0)));
    w.U32(0);  // BS_SOLID
    w.U32(EmfColorRef(pen_.Color));
    w.U32(0);
    // The dash count is written even when it is 0, since it belongs to the fixed part of the
    // record.
    w.U32(static_cast<uint32_t>(pen_.UserDash.size()));
    for (int32_t len : pen_.UserDash) w.U32(static_cast<uint32_t>(std::max(len, 0)));
    Record(emf::kExtCreatePen, std::move(p));
  } else {
    w.U32(EmfPenStyle(pen_));
    w.I32(pen_.Width);
    // GDI keeps this pen's width in the x of a point and ignores the y.
    w.I32(0);
    w.U32(EmfColorRef(pen_.Color));
    Record(emf::kCreatePen, std::move(p));
  }
  Replace(penHandle_, h);
  selectedPen_ = pen_;
  penValid_ = true;
}

void EmfCanvas::SyncBrush() {
  if (brushValid_ && selectedBrush_ == brush_) return;
  const uint32_t h = NewHandle();
  std::vector<uint8_t> p;
  ByteWriter w(p);
  w.U32(h);
  // Styles from Horizontal on are hatches. GDI takes them as brush style 2 with a separate hatch
  // number, got by subtracting 2, so a style value of 3 becomes hatch 1. Clear becomes the null
  // brush, 1.
  const bool hatched = brush_.Style >= BrushStyle::Horizontal;
  w.U32(brush_.Style == BrushStyle::Clear ? 1 : hatched ? 2 : 0);
  w.U32(EmfColorRef(brush_.Color));
  w.U32(hatched ? static_cast<uint32_t>(brush_.Style) - 2 : 0);
  Record(emf::kCreateBrushIndirect, std::move(p));
  Replace(brushHandle_, h);
  selectedBrush_ = brush_;
  brushValid_ = true;
}

void EmfCanvas::SyncBackground() {
  // The remembered values start as opaque on white, which are the defaults of a GDI device
  // context, so a drawing that keeps them records nothing here.
  if (selectedMode_ != bkMode_) {
    std::vector<uint8_t> p;
    ByteWriter(p).U32(static_cast<uint32_t>(bkMode_));
    Record(emf::kSetBkMode, std::move(p));
    selectedMode_ = bkMode_;
  }
  if (selectedBkColor_ != bkColor_) {
    std::vector<uint8_t> p;
    ByteWriter(p).U32(EmfColorRef(bkColor_));
    Record(emf::kSetBkColor, std::move(p));
    selectedBkColor_ = bkColor_;
  }
}

void EmfCanvas::SyncFont() {
  // Rotation is compared along with the font because GDI stores the angle in the font object:
  // turning the text needs a new font.
  if (!fontValid_ ||
      !(selectedFont_.Name == font_.Name && selectedFont_.SizeInPoints == font_.SizeInPoints &&
        selectedFont_.Bold == font_.Bold && selectedFont_.Italic == font_.Italic &&
        selectedFont_.Underline == font_.Underline && selectedFont_.StrikeOut == font_.StrikeOut &&
        selectedRotation_ == textRotation_)) {
    const uint32_t h = NewHandle();
    std::vector<uint8_t> p;
    ByteWriter w(p);
    w.U32(h);
    // A negative height asks GDI for the character height without internal leading. At 96 per
    // inch, 10 points are 13.33 pixels and are recorded as -13; 12 points give -16.
    w.I32(-static_cast<int32_t>(font_.SizeInPoints * 96 / 72 + 0.5f));  // character height
    w.I32(0);
    // Escapement and orientation: the text rotation in tenths of a degree.
    w.I32(textRotation_);
    w.I32(textRotation_);
    w.I32(font_.Bold ? 700 : 400);
    w.U8(font_.Italic);
    w.U8(font_.Underline);
    w.U8(font_.StrikeOut);
    w.U8(1);  // DEFAULT_CHARSET
    w.U8(0);
    w.U8(0);
    w.U8(0);
    w.U8(0);
    // The face name field holds exactly 32 UTF-16 units. A longer name is cut after 31, so the
    // last unit stays a terminating null.
    for (size_t i = 0; i < 32; ++i) w.U16(i < font_.Name.size() && i < 31 ? font_.Name[i] : 0);
    Record(emf::kExtCreateFontIndirectW, std::move(p));
    Replace(fontHandle_, h);
    selectedFont_ = font_;
    selectedRotation_ = textRotation_;
    fontValid_ = true;
  }
  // The text colour belongs to the device context and not to the font, so a change of colour alone
  // doesn't create a font.
  if (selectedTextColor_ != fontColor_) {
    std::vector<uint8_t> p;
    ByteWriter(p).U32(EmfColorRef(fontColor_));
    Record(emf::kSetTextColor, std::move(p));
    selectedTextColor_ = fontColor_;
  }
}

EmfMetafile EmfCanvas::Finish() const {
  // The delete records go to a copy. In emf_ the objects stay alive, so later calls may still use
  // their handles.
  EmfMetafile out = emf_;
  for (uint32_t h : {penHandle_, brushHandle_, fontHandle_}) {
    if (h == 0) continue;
    std::vector<uint8_t> p;
    ByteWriter(p).U32(h);
    out.AddRecord(emf::kDeleteObject, std::move(p));
  }
  return out;
}

// Moving draws nothing, so no pen is synced here; the position is recorded for a following LineTo.
void EmfCanvas::MoveTo(int32_t x, int32_t y) {
  penPos_ = {x, y};
  std::vector<uint8_t> p;
  ByteWriter(p).Point32({x, y});
  Record(emf::kMoveToEx, std::move(p));
}

void EmfCanvas::LineTo(int32_t x, int32_t y) {
  SyncPen();
  // In opaque mode GDI fills the gaps of styled lines and hatches with the background colour, so
  // it has to be current before the shape is recorded.
  SyncBackground();
  penPos_ = {x, y};
  std::vector<uint8_t> p;
  ByteWriter(p).Point32({x, y});
  Record(emf::kLineTo, std::move(p));
}

void EmfCanvas::RecordRect(uint32_t type, int32_t left, int32_t top, int32_t right,
                           int32_t bottom) {
  std::vector<uint8_t> p;
  ByteWriter(p).Rect32({left, top, right, bottom});
  Record(type, std::move(p));
}

void EmfCanvas::FillRect(const core::Rect& rect) {
  // A rectangle without a pen fills one pixel less, hence the widened box.
  SyncBrush();
  SyncBackground();
  std::vector<uint8_t> p;
  // The null pen is a stock object and needs no handle of its own. A rect from 10 to 20 is
  // recorded as 10 to 21 and covers pixels 10 to 19.
  ByteWriter(p).U32(kEmfNullPen);
  Record(emf::kSelectObject, std::move(p));
  RecordRect(emf::kRectangle, rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1);
  // Selects the canvas's own pen again, so that selectedPen_ still describes the recording and the
  // next outline needs no new pen. If no pen has been made yet, the next SyncPen makes one.
  if (penHandle_ != 0) {
    std::vector<uint8_t> q;
    ByteWriter(q).U32(penHandle_);
    Record(emf::kSelectObject, std::move(q));
  } else {
    penValid_ = false;
  }
}

void EmfCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SyncPen();
  SyncBrush();
  SyncBackground();
  RecordRect(emf::kRectangle, left, top, right, bottom);
}

void EmfCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radiusX,
                          int32_t radiusY) {
  SyncPen();
  SyncBrush();
  SyncBackground();
  std::vector<uint8_t> p;
  ByteWriter w(p);
  w.Rect32({left, top, right, bottom});
  // The record wants the width and height of the corner ellipse, which are twice the radii: a
  // radius of 5 is written as 10.
  w.Size32({radiusX * 2, radiusY * 2});
  Record(emf::kRoundRect, std::move(p));
}

void EmfCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SyncPen();
  SyncBrush();
  SyncBackground();
  RecordRect(emf::kEllipse, left, top, right, bottom);
}

// Takes the 16-bit record type and switches to its 32-bit counterpart when a coordinate doesn't
// fit. One point at x = 40000 is enough to write the whole figure with 8 bytes a point instead of
// 4. The empty check comes first because the bounds start from points[0].
void EmfCanvas::RecordPoly(uint32_t type, std::span<const core::Point> points) {
  if (points.empty()) return;
  SyncPen();
  SyncBrush();
  SyncBackground();
  RectL bounds{points[0].X, points[0].Y, points[0].X, points[0].Y};
  bool fits16 = true;
  for (const core::Point& pt : points) {
    bounds.Left = std::min(bounds.Left, pt.X);
    bounds.Top = std::min(bounds.Top, pt.Y);
    bounds.Right = std::max(bounds.Right, pt.X);
    bounds.Bottom = std::max(bounds.Bottom, pt.Y);
    fits16 = fits16 && pt.X >= -32768 && pt.X <= 32767 && pt.Y >= -32768 && pt.Y <= 32767;
  }
  std::vector<uint8_t> p;
  p.reserve(20 + points.size() * (fits16 ? 4 : 8));
  ByteWriter w(p);
  w.Rect32(bounds);
  w.U32(static_cast<uint32_t>(points.size()));
  for (const core::Point& pt : points) {
    if (fits16) {
      w.I16(static_cast<int16_t>(pt.X));
      w.I16(static_cast<int16_t>(pt.Y));
    } else {
      w.Point32({pt.X, pt.Y});
    }
  }
  const bool polygon = type == emf::kPolygon16;
  // Anything other than kPolygon16 falls back to the 32-bit polyline, so a further caller with
  // another type needs its own case here.
  Record(fits16 ? type : polygon ? emf::kPolygon : emf::kPolyline, std::move(p));
}

void EmfCanvas::Polygon(std::span<const core::Point> points) {
  RecordPoly(emf::kPolygon16, points);
}

void EmfCanvas::Polyline(std::span<const core::Point> points) {
  RecordPoly(emf::kPolyline16, points);
}

void EmfCanvas::SaveClip() {
  // Saves the whole device context, not just the clip, which is why RestoreClip has to drop what
  // is known about the selected objects.
  Record(emf::kSaveDc, {});
}

void EmfCanvas::RestoreClip() {
  std::vector<uint8_t> p;
  // A negative number counts back from the current state: -1 is the latest save.
  ByteWriter(p).I32(-1);
  Record(emf::kRestoreDc, std::move(p));
  // The device context's objects are those of the saved state again: select ours anew.
  penValid_ = brushValid_ = fontValid_ = false;
}

void EmfCanvas::IntersectClipRect(const core::Rect& rect) {
  RecordRect(emf::kIntersectClipRect, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void EmfCanvas::BeginPath() {
  Record(emf::kBeginPath, {});
}
void EmfCanvas::EndPath() {
  Record(emf::kEndPath, {});
}

void EmfCanvas::SelectClipPath() {
  std::vector<uint8_t> p;
  // Intersecting means the path can narrow the clip but not widen it; a wider clip comes back
  // through RestoreClip.
  ByteWriter(p).U32(1);  // RGN_AND
  Record(emf::kSelectClipPath, std::move(p));
}

core::Size EmfCanvas::TextExtent(core::StringView text) {
  fonts::FontMetrics metrics;
  // Measures at 96 per inch, the same resolution SyncFont uses for the font height, so the extent
  // matches the recorded font. Nothing is recorded.
  fonts::GetFontMetrics(font_, metrics, 96);
  return {fonts::TextWidth(font_, text, 96), metrics.Height()};
}

void EmfCanvas::RecordText(int32_t x, int32_t y, uint32_t options, const RectL& rect,
                           core::StringView text, std::span<const int32_t> advances) {
  SyncFont();
  SyncBackground();
  std::vector<uint8_t> p;
  ByteWriter w(p);
  w.Rect32(rect);
  w.U32(1);  // GM_COMPATIBLE
  w.U32(std::bit_cast<uint32_t>(0.0f));
  w.U32(std::bit_cast<uint32_t>(0.0f));
  w.Point32({x, y});
  w.U32(static_cast<uint32_t>(text.size()));
  // Offsets count from the start of the record, whose type and size take 8 bytes that are not in
  // p; the fixed fields take 68 more. Three characters are 6 bytes, padded to 8, so their advances
  // start at 76 + 8 = 84. A field added before the text must change this sum.
  constexpr uint32_t kTextAt = 8 + 68;  // the string follows the fixed part
  const uint32_t stringBytes = static_cast<uint32_t>((text.size() * 2 + 3) / 4 * 4);
  w.U32(kTextAt);
  w.U32(options);
  w.Rect32(rect);
  w.U32(kTextAt + stringBytes);
  for (char16_t c : text) w.U16(c);
  w.PadTo(4);
  // One advance is written for each UTF-16 unit; where the caller gave none, the unit is measured
  // on its own.
  for (size_t i = 0; i < text.size(); ++i)
    w.U32(static_cast<uint32_t>(
        i < advances.size() ? advances[i] : fonts::TextWidth(font_, text.substr(i, 1), 96)));
  Record(emf::kExtTextOutW, std::move(p));
}

void EmfCanvas::TextOut(int32_t x, int32_t y, core::StringView text) {
  const core::Size extent = TextExtent(text);
  RecordText(x, y, bkMode_ == BackgroundMode::Opaque ? 2u : 0u,  // ETO_OPAQUE
             {x, y, x + extent.Width, y + extent.Height}, text, {});
}

void EmfCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                           core::StringView text, std::span<const int32_t> advances) {
  if (text.empty()) return;
  // Clipped text keeps the caller's rectangle, since that is what it is clipped to. Other option
  // bits than these three are dropped.
  if (options & kTextOutClipped) {
    RecordText(x, y, options & (kTextOutClipped | kTextOutRtlReading | kTextOutDisplayOrder),
               {rect.Left, rect.Top, rect.Right, rect.Bottom}, text, advances);
    return;
  }
  // The box behind unturned text, as TextOut records it.
  int64_t width = 0;
  // The sum is kept in 64 bits and clamped when the right edge is formed, so long runs of large
  // advances can't overflow the 32-bit coordinate.
  for (size_t i = 0; i < text.size(); ++i)
    width += i < advances.size() ? advances[i] : fonts::TextWidth(font_, text.substr(i, 1), 96);
  const core::Size extent = TextExtent(text);
  // The box is parallel to the axes and wouldn't fit behind turned text: a rotation of 900 (90
  // degrees) gets none, while 3600 is a full turn and counts as unturned.
  const bool box = bkMode_ == BackgroundMode::Opaque && textRotation_ % 3600 == 0;
  RecordText(x, y, (box ? 2u : 0u) | (options & (kTextOutRtlReading | kTextOutDisplayOrder)),
             {x, y, static_cast<int32_t>(std::clamp<int64_t>(x + width, INT32_MIN, INT32_MAX)),
              y + extent.Height},
             text, advances);
}

void EmfCanvas::XorRect(const core::Rect& rect, uint32_t color) {
  std::vector<uint8_t> p;
  ByteWriter(p).U32(kEmfXorPen);
  Record(emf::kSetRop2, std::move(p));
  const Brush saved = brush_;
  // FillRect takes its colour from brush_, so the colour is lent to it for the call. The caller's
  // brush is recorded again when a later shape needs it.
  brush_ = {color, BrushStyle::Solid};
  FillRect(rect);
  brush_ = saved;
  std::vector<uint8_t> q;
  // Without this, later shapes would be XORed into the picture too.
  ByteWriter(q).U32(kEmfCopyPen);
  Record(emf::kSetRop2, std::move(q));
}

void EmfCanvas::PaintMask(const MaskBitmap& mask, int32_t x, int32_t y, uint32_t color) {
  // The marks as runs of solid boxes: the pixels between them stay untouched.
  const Brush saved = brush_;
  brush_ = {color, BrushStyle::Solid};
  for (int32_t row = 0; row < mask.Height; ++row) {
    // Each run of set pixels in a row becomes one box. A row 1 1 0 1 painted at x = 10 gives boxes
    // from 10 to 12 and from 13 to 14. The brush is created at most once, as SyncBrush finds it
    // unchanged after the first box.
    for (int32_t col = 0; col < mask.Width;) {
      if (!mask.Get(col, row)) {
        ++col;
        continue;
      }
      int32_t end = col;
      while (end < mask.Width && mask.Get(end, row)) ++end;
      FillRect({x + col, y + row, x + end, y + row + 1});
      col = end;
    }
  }
  brush_ = saved;
}

void EmfCanvas::StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap, RasterOp rop,
                              StretchMode mode) {
  if (bitmap.Empty() || dest.Width() == 0 || dest.Height() == 0) return;
  std::vector<uint8_t> p;
  // The mode is not remembered between calls, so it is recorded ahead of each bitmap.
  ByteWriter(p).U32(mode == StretchMode::Halftone ? 4u : 1u);  // HALFTONE, BLACKONWHITE
  Record(emf::kSetStretchBltMode, std::move(p));
  EmfRecord r =
      MakeStretchDiBits(RectL{dest.Left, dest.Top, dest.Right, dest.Bottom}, bitmap.Width(),
                        bitmap.Height(), DibInfoHeader(bitmap.Width(), bitmap.Height(), 24),
                        DibBits(bitmap, 24), static_cast<uint32_t>(rop));
  // MakeStretchDiBits returns a complete record, so it is appended directly instead of going
  // through Record.
  emf_.Records().push_back(std::move(r));
}

void EmfCanvas::AlphaBlend(const core::Rect& dest, const imaging::Bitmap& premultiplied) {
  if (premultiplied.Empty() || dest.Width() == 0 || dest.Height() == 0) return;
  const int32_t w = premultiplied.Width(), h = premultiplied.Height();
  const std::vector<uint8_t> info = DibInfoHeader(w, h, 32);
  const std::vector<uint8_t> bits = DibBits(premultiplied, 32);
  // The 8 bytes of type and size plus 100 bytes of fields. The bitmap header follows at 108 and
  // the pixels after it: with a 40-byte header they start at 148.
  constexpr uint32_t kFixed = 108;  // the record's fixed part, its type and size included
  std::vector<uint8_t> p;
  ByteWriter wr(p);
  // The bounds are ordered and inclusive, so a destination from 10 to 50 gives 10 to 49.
  wr.Rect32({std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
             std::max(dest.Left, dest.Right) - 1, std::max(dest.Top, dest.Bottom) - 1});
  wr.I32(dest.Left);
  wr.I32(dest.Top);
  wr.I32(dest.Width());
  wr.I32(dest.Height());
  wr.U8(0);  // AC_SRC_OVER
  wr.U8(0);
  // At 255 the constant alpha has no effect and the alpha of each pixel decides alone.
  wr.U8(255);  // constant alpha
  wr.U8(1);    // AC_SRC_ALPHA
  wr.I32(0);
  wr.I32(0);
  // The identity transform for the source.
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) wr.U32(std::bit_cast<uint32_t>(f));
  wr.U32(0);  // background colour
  wr.U32(0);  // DIB_RGB_COLORS
  wr.U32(kFixed);
  wr.U32(static_cast<uint32_t>(info.size()));
  wr.U32(kFixed + static_cast<uint32_t>(info.size()));
  wr.U32(static_cast<uint32_t>(bits.size()));
  wr.I32(w);
  wr.I32(h);
  wr.Bytes(info);
  wr.Bytes(bits);
  Record(emf::kAlphaBlend, std::move(p));
}

}  // namespace qv::platform::graphics
