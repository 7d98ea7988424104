// The metafile player: a small GDI state machine (mapping, objects, saved states) over the
// canvas interface.
#include "platform/graphics/metafile_play.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/exception.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile.h"
#include "platform/imaging/dib.h"

namespace qv::platform::graphics {

namespace {

constexpr uint32_t kPlayR2XorPen = 7;

struct PlayObject {
  enum class Kind { Pen, Brush, Font } Type = Kind::Pen;
  Pen PenValue;
  double PenWidth = 0;  // logical units; 0 for a cosmetic pen
  Brush BrushValue;
  fonts::FontDescription FontValue;
  double FontHeight = 0;       // logical units
  int32_t FontEscapement = 0;  // tenths of a degree, counter-clockwise
};

struct PlayState {
  MapMode Mode = MapMode::Text;
  PointL WindowOrg, ViewportOrg;
  SizeL WindowExt{1, 1}, ViewportExt{1, 1};
  PlayObject PenObj{PlayObject::Kind::Pen, Pen{}, 0, {}, {}, 0};
  PlayObject BrushObj{PlayObject::Kind::Brush, {}, 0, Brush{0xFFFFFF, BrushStyle::Solid}, {}, 0};
  PlayObject FontObj{PlayObject::Kind::Font, {}, 0, {}, fonts::FontDescription{u"Arial", 0}, 16};
  BackgroundMode BkMode = BackgroundMode::Opaque;
  uint32_t BkColor = 0xFFFFFF, TextColor = 0;
  uint32_t TextAlign = 0;
  uint32_t Rop2 = 13;
  StretchMode Stretch = StretchMode::BlackOnWhite;
  int32_t ClipDepth = 0;  // canvas SaveClip calls since this state was saved
};

class EmfPlayer {
 public:
  EmfPlayer(Canvas& canvas, const EmfMetafile& emf, const core::Rect& dest)
      : canvas_(canvas), emf_(emf) {
    const EmfHeader& h = emf.Header();
    dpiX_ = h.DpiX();
    dpiY_ = h.DpiY();
    double fl = h.Frame.Left * dpiX_ / 2540.0, ft = h.Frame.Top * dpiY_ / 2540.0;
    double fw = (h.Frame.Right - h.Frame.Left) * dpiX_ / 2540.0;
    double fh = (h.Frame.Bottom - h.Frame.Top) * dpiY_ / 2540.0;
    if (fw <= 0 || fh <= 0) {  // no frame: the bounds in device pixels
      fl = h.Bounds.Left;
      ft = h.Bounds.Top;
      fw = h.Bounds.Right - h.Bounds.Left + 1.0;
      fh = h.Bounds.Bottom - h.Bounds.Top + 1.0;
    }
    originX_ = fl;
    originY_ = ft;
    scaleX_ = fw > 0 ? dest.Width() / fw : 0;
    scaleY_ = fh > 0 ? dest.Height() / fh : 0;
    destX_ = dest.Left;
    destY_ = dest.Top;
    clip_ = {std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
             std::max(dest.Left, dest.Right), std::max(dest.Top, dest.Bottom)};
  }

  void Play() {
    if (scaleX_ == 0 || scaleY_ == 0) return;
    const Pen pen = canvas_.GetPen();
    const Brush brush = canvas_.GetBrush();
    const BackgroundMode mode = canvas_.GetBackgroundMode();
    const uint32_t bk = canvas_.BackgroundColor();
    const fonts::FontDescription font = canvas_.Font();
    const uint32_t fontColor = canvas_.FontColor();
    const int32_t rotation = canvas_.TextRotation();
    canvas_.SaveClip();
    canvas_.IntersectClipRect(clip_);
    for (const EmfRecord& r : emf_.Records()) {
      try {
        PlayRecord(r);
      } catch (const core::Exception&) {
        // A record whose parameters do not read is skipped; the picture goes on.
      }
    }
    while (state_.ClipDepth-- > 0) canvas_.RestoreClip();
    for (PlayState& s : saved_)
      while (s.ClipDepth-- > 0) canvas_.RestoreClip();
    canvas_.RestoreClip();
    canvas_.SetPen(pen);
    canvas_.SetBrush(brush);
    canvas_.SetBackgroundMode(mode);
    canvas_.SetBackgroundColor(bk);
    canvas_.SetFont(font, fontColor);
    canvas_.SetTextRotation(rotation);
  }

 private:
  // Logical units to device pixels of the reference device, then onto the destination.
  double DevX(double x) const {
    const PlayState& s = state_;
    double d;
    switch (s.Mode) {
      case MapMode::Text:
        d = x - s.WindowOrg.X + s.ViewportOrg.X;
        break;
      case MapMode::Isotropic:
      case MapMode::Anisotropic:
        d = (x - s.WindowOrg.X) * ScaleLX() + s.ViewportOrg.X;
        break;
      default:
        d = (x - s.WindowOrg.X) * dpiX_ / UnitsPerInch(s.Mode) + s.ViewportOrg.X;
    }
    return destX_ + (d - originX_) * scaleX_;
  }
  double DevY(double y) const {
    const PlayState& s = state_;
    double d;
    switch (s.Mode) {
      case MapMode::Text:
        d = y - s.WindowOrg.Y + s.ViewportOrg.Y;
        break;
      case MapMode::Isotropic:
      case MapMode::Anisotropic:
        d = (y - s.WindowOrg.Y) * ScaleLY() + s.ViewportOrg.Y;
        break;
      default:  // fixed modes grow upwards
        d = -(y - s.WindowOrg.Y) * dpiY_ / UnitsPerInch(s.Mode) + s.ViewportOrg.Y;
    }
    return destY_ + (d - originY_) * scaleY_;
  }
  double ScaleLX() const {
    const PlayState& s = state_;
    const double sx = s.WindowExt.Cx ? double(s.ViewportExt.Cx) / s.WindowExt.Cx : 1;
    if (s.Mode != MapMode::Isotropic) return sx;
    const double sy = s.WindowExt.Cy ? double(s.ViewportExt.Cy) / s.WindowExt.Cy : 1;
    return std::copysign(std::min(std::fabs(sx), std::fabs(sy)), sx);
  }
  double ScaleLY() const {
    const PlayState& s = state_;
    const double sy = s.WindowExt.Cy ? double(s.ViewportExt.Cy) / s.WindowExt.Cy : 1;
    if (s.Mode != MapMode::Isotropic) return sy;
    const double sx = s.WindowExt.Cx ? double(s.ViewportExt.Cx) / s.WindowExt.Cx : 1;
    return std::copysign(std::min(std::fabs(sx), std::fabs(sy)), sy);
  }
  // The size of one logical unit in destination pixels.
  double UnitX() const { return std::fabs(DevX(1) - DevX(0)); }
  double UnitY() const { return std::fabs(DevY(1) - DevY(0)); }

  core::Point Map(double x, double y) const {
    return {RoundToInt32(DevX(x)), RoundToInt32(DevY(y))};
  }
  core::Rect MapRect(const RectL& r) const {
    const core::Point a = Map(r.Left, r.Top), b = Map(r.Right, r.Bottom);
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  }

  void ApplyPen() {
    Pen p = state_.PenObj.PenValue;
    if (state_.PenObj.PenWidth > 0)
      p.Width = std::max(1, RoundToInt32(state_.PenObj.PenWidth * UnitX()));
    canvas_.SetPen(p);
  }
  void ApplyBrush() { canvas_.SetBrush(state_.BrushObj.BrushValue); }
  void ApplyBackground() {
    canvas_.SetBackgroundMode(state_.BkMode);
    canvas_.SetBackgroundColor(state_.BkColor);
  }
  void ApplyAll() {
    ApplyPen();
    ApplyBrush();
    ApplyBackground();
  }

  static PlayObject Stock(uint32_t index) {
    PlayObject o;
    static constexpr uint32_t kGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
    if (index <= 4) {
      o.Type = PlayObject::Kind::Brush;
      o.BrushValue = {kGreys[index], BrushStyle::Solid};
    } else if (index == 5) {
      o.Type = PlayObject::Kind::Brush;
      o.BrushValue = {0, BrushStyle::Clear};
    } else if (index >= 6 && index <= 8) {
      o.Type = PlayObject::Kind::Pen;
      o.PenValue.Color = index == 6 ? 0xFFFFFF : 0;
      o.PenValue.Style = index == 8 ? PenStyle::Clear : PenStyle::Solid;
    } else {
      o.Type = PlayObject::Kind::Font;
      o.FontValue = {u"Arial", 0};
      o.FontHeight = 16;
    }
    return o;
  }

  void Select(uint32_t index) {
    PlayObject o;
    if (index & emf::kStockObjectFlag) {
      o = Stock(index & ~emf::kStockObjectFlag);
    } else {
      const auto it = objects_.find(index);
      if (it == objects_.end()) return;
      o = it->second;
    }
    switch (o.Type) {
      case PlayObject::Kind::Pen:
        state_.PenObj = o;
        break;
      case PlayObject::Kind::Brush:
        state_.BrushObj = o;
        break;
      case PlayObject::Kind::Font:
        state_.FontObj = o;
        break;
    }
  }

  static Pen PenOf(uint32_t style, uint32_t color) {
    Pen p;
    p.Color = color & 0xFFFFFF;
    const uint32_t kind = style & 0xF;
    p.Style = kind <= 5 ? static_cast<PenStyle>(kind) : PenStyle::Solid;
    p.Geometric = (style & 0x10000) != 0;
    const uint32_t cap = (style >> 8) & 0xF;
    p.EndCap = cap == 1 ? PenEndCap::Square : cap == 2 ? PenEndCap::Flat : PenEndCap::Round;
    return p;
  }

  std::vector<core::Point> ReadPoints(ByteReader& r, uint32_t count, bool small) const {
    if (count > r.Remaining() / (small ? 4 : 8)) r.Fail("holds fewer points than it counts");
    std::vector<core::Point> pts;
    pts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const double x = small ? r.I16() : r.I32();
      const double y = small ? r.I16() : r.I32();
      pts.push_back(Map(x, y));
    }
    return pts;
  }

  void PlayPoly(const EmfRecord& rec, bool small, bool polygon) {
    ByteReader r(rec.Params, "A metafile polygon");
    r.Skip(16);
    const auto pts = ReadPoints(r, r.U32(), small);
    ApplyAll();
    if (polygon)
      canvas_.Polygon(pts);
    else
      canvas_.Polyline(pts);
  }

  void PlayPolyPolygon(const EmfRecord& rec, bool small) {
    ByteReader r(rec.Params, "A metafile polygon");
    r.Skip(16);
    const uint32_t polys = r.U32();
    r.U32();  // the total count
    if (polys > r.Remaining() / 4) r.Fail("holds fewer polygons than it counts");
    std::vector<uint32_t> counts(polys);
    for (auto& c : counts) c = r.U32();
    ApplyAll();
    for (uint32_t c : counts) canvas_.Polygon(ReadPoints(r, c, small));
  }

  // A packed DIB from a record: its BITMAPINFO and its bits, offsets counted from the
  // record's start.
  std::vector<uint8_t> PackedDib(const EmfRecord& rec, uint32_t offBmi, uint32_t cbBmi,
                                 uint32_t offBits, uint32_t cbBits) const {
    const size_t size = rec.Params.size() + 8;
    if (offBmi < 8 || offBits < 8 || offBmi > size || cbBmi > size - offBmi || offBits > size ||
        cbBits > size - offBits)
      throw MetafileException("A metafile bitmap lies outside its record");
    std::vector<uint8_t> dib(rec.Params.begin() + (offBmi - 8),
                             rec.Params.begin() + (offBmi - 8 + cbBmi));
    dib.insert(dib.end(), rec.Params.begin() + (offBits - 8),
               rec.Params.begin() + (offBits - 8 + cbBits));
    return dib;
  }

  // Cuts the source rectangle (y counted from the bottom of a bottom-up bitmap) out of the
  // decoded top-down pixels.
  static imaging::Bitmap Crop(const imaging::Bitmap& b, int32_t xs, int32_t ys, int32_t cx,
                              int32_t cy, bool bottomUp) {
    if (xs == 0 && ys == 0 && cx == b.Width() && cy == b.Height()) return b;
    if (bottomUp) ys = b.Height() - ys - cy;
    xs = std::clamp(xs, 0, b.Width());
    ys = std::clamp(ys, 0, b.Height());
    cx = std::clamp(cx, 0, b.Width() - xs);
    cy = std::clamp(cy, 0, b.Height() - ys);
    if (cx == 0 || cy == 0) return {};
    imaging::Bitmap out(cx, cy);
    for (int32_t y = 0; y < cy; ++y)
      std::memcpy(out.ScanLine(y), b.ScanLine(ys + y) + size_t(xs) * 4, size_t(cx) * 4);
    return out;
  }

  void PlayStretchDiBits(const EmfRecord& rec) {
    ByteReader r(rec.Params, "A metafile bitmap");
    r.Skip(16);
    const int32_t xd = r.I32(), yd = r.I32(), xs = r.I32(), ys = r.I32(), cxs = r.I32(),
                  cys = r.I32();
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    r.U32();  // usage
    const uint32_t rop = r.U32();
    const int32_t cxd = r.I32(), cyd = r.I32();
    const core::Point a = Map(xd, yd), b = Map(double(xd) + cxd, double(yd) + cyd);
    if (cbBits == 0) return;
    const auto dib = PackedDib(rec, offBmi, cbBmi, offBits, cbBits);
    const bool bottomUp = dib.size() >= 12 && int32_t(dib[8] | dib[9] << 8 | dib[10] << 16 |
                                                      uint32_t(dib[11]) << 24) > 0;
    const imaging::Bitmap pixels = Crop(imaging::DecodePackedDib(dib), xs, ys, cxs, cys, bottomUp);
    if (pixels.Empty()) return;
    RasterOp op = RasterOp::SrcCopy;
    for (RasterOp known : {RasterOp::SrcPaint, RasterOp::SrcAnd, RasterOp::SrcInvert})
      if (rop == static_cast<uint32_t>(known)) op = known;
    canvas_.StretchBitmap({a.X, a.Y, b.X, b.Y}, pixels, op, state_.Stretch);
  }

  void PlayAlphaBlend(const EmfRecord& rec) {
    ByteReader r(rec.Params, "A metafile alpha blend");
    r.Skip(16);
    const int32_t xd = r.I32(), yd = r.I32(), cxd = r.I32(), cyd = r.I32();
    r.U8();
    r.U8();
    const uint32_t constantAlpha = r.U8();
    const bool perPixel = (r.U8() & 1) != 0;
    const int32_t xs = r.I32(), ys = r.I32();
    r.Skip(24 + 4 + 4);  // transform, background colour, usage
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    const int32_t cxs = r.I32(), cys = r.I32();
    const auto dib = PackedDib(rec, offBmi, cbBmi, offBits, cbBits);
    ByteReader h(dib, "A metafile alpha blend's bitmap");
    h.U32();
    const int32_t w = h.I32(), hh = h.I32();
    h.U16();
    const uint16_t bits = h.U16();
    const uint32_t compression = h.U32();
    imaging::Bitmap pixels;
    const int32_t absH = hh < 0 ? -hh : hh;
    if (bits == 32 && compression == 0 && w > 0 && absH > 0) {
      imaging::Bitmap::CheckSize(w, absH);
      const uint32_t headerSize = dib[0] | dib[1] << 8 | dib[2] << 16 | uint32_t(dib[3]) << 24;
      if (headerSize > dib.size() || (dib.size() - headerSize) / 4 / size_t(w) < size_t(absH))
        r.Fail("has fewer bits than its size needs");
      pixels = imaging::Bitmap(w, absH);
      for (int32_t y = 0; y < absH; ++y)
        std::memcpy(pixels.ScanLine(hh > 0 ? absH - 1 - y : y),
                    dib.data() + headerSize + size_t(y) * size_t(w) * 4, size_t(w) * 4);
      if (!perPixel)
        for (int32_t y = 0; y < absH; ++y)
          for (int32_t x = 0; x < w; ++x) {
            const imaging::Argb p = pixels.Pixel(x, y) | 0xFF000000u;
            pixels.SetPixel(x, y, p);
          }
    } else {
      pixels = imaging::DecodePackedDib(dib);  // opaque: premultiplied as it is
    }
    pixels = Crop(pixels, xs, ys, cxs, cys, hh > 0);
    if (pixels.Empty()) return;
    if (constantAlpha != 255)
      for (int32_t y = 0; y < pixels.Height(); ++y) {
        uint8_t* row = pixels.ScanLine(y);
        for (int32_t i = 0; i < pixels.Width() * 4; ++i)
          row[i] = uint8_t((row[i] * constantAlpha + 127) / 255);
      }
    const core::Point a = Map(xd, yd), b = Map(double(xd) + cxd, double(yd) + cyd);
    canvas_.AlphaBlend({a.X, a.Y, b.X, b.Y}, pixels);
  }

  void PlayText(const EmfRecord& rec) {
    ByteReader r(rec.Params, "A metafile text");
    r.Skip(16 + 12);
    const int32_t x = r.I32(), y = r.I32();
    const uint32_t chars = r.U32(), offString = r.U32(), options = r.U32();
    if (offString < 8 || offString > rec.Params.size() + 8 ||
        chars > (rec.Params.size() + 8 - offString) / 2)
      r.Fail("has its text outside the record");
    core::String text(chars, u'\0');
    for (uint32_t i = 0; i < chars; ++i)
      text[i] =
          char16_t(rec.Params[offString - 8 + 2 * i] | rec.Params[offString - 8 + 2 * i + 1] << 8);
    fonts::FontDescription font = state_.FontObj.FontValue;
    const double px = std::max(1.0, state_.FontObj.FontHeight * UnitY());
    font.SizeInPoints = static_cast<float>(px * 72.0 / 96.0);
    canvas_.SetFont(font, state_.TextColor);
    canvas_.SetTextRotation(state_.FontObj.FontEscapement);
    canvas_.SetBackgroundColor(state_.BkColor);
    canvas_.SetBackgroundMode((options & 2) != 0 || state_.BkMode == BackgroundMode::Opaque
                                  ? BackgroundMode::Opaque
                                  : BackgroundMode::Transparent);
    core::Point at = Map(x, y);
    const core::Size extent = canvas_.TextExtent(text);
    const uint32_t align = state_.TextAlign;
    if ((align & 6) == 6)
      at.X -= extent.Width / 2;
    else if (align & 2)
      at.X -= extent.Width;
    if ((align & 24) == 24) {
      fonts::FontMetrics m;
      if (fonts::GetFontMetrics(font, m, 96)) at.Y -= m.Ascent;
    } else if (align & 8) {
      at.Y -= extent.Height;
    }
    // Rotated text goes through the positioned form, which turns the glyphs.
    if (state_.FontObj.FontEscapement % 3600 != 0)
      canvas_.ExtTextOut(at.X, at.Y, 0, {}, text, {});
    else
      canvas_.TextOut(at.X, at.Y, text);
  }

  void PlayRecord(const EmfRecord& rec) {
    ByteReader r(rec.Params, "A metafile record");
    switch (rec.Type) {
      case emf::kSetMapMode: {
        const int32_t m = r.I32();
        if (m >= 1 && m <= 8) state_.Mode = static_cast<MapMode>(m);
        break;
      }
      case emf::kSetWindowExtEx:
        state_.WindowExt = r.Size32();
        break;
      case emf::kSetWindowOrgEx:
        state_.WindowOrg = r.Point32();
        break;
      case emf::kSetViewportExtEx:
        state_.ViewportExt = r.Size32();
        break;
      case emf::kSetViewportOrgEx:
        state_.ViewportOrg = r.Point32();
        break;
      case emf::kSetBkMode:
        state_.BkMode = r.U32() == 1 ? BackgroundMode::Transparent : BackgroundMode::Opaque;
        break;
      case emf::kSetBkColor:
        state_.BkColor = r.U32() & 0xFFFFFF;
        break;
      case emf::kSetTextColor:
        state_.TextColor = r.U32() & 0xFFFFFF;
        break;
      case emf::kSetTextAlign:
        state_.TextAlign = r.U32();
        break;
      case emf::kSetRop2:
        state_.Rop2 = r.U32();
        break;
      case emf::kSetStretchBltMode:
        state_.Stretch = r.U32() == 4 ? StretchMode::Halftone : StretchMode::BlackOnWhite;
        break;
      case emf::kSaveDc:
        saved_.push_back(state_);
        state_.ClipDepth = 0;
        canvas_.SaveClip();
        ++state_.ClipDepth;
        break;
      case emf::kRestoreDc: {
        int32_t n = r.I32();
        // Relative (-1 the last saved) or absolute (1 the first); out of range does nothing.
        size_t keep =
            n < 0 ? (size_t(-int64_t{n}) <= saved_.size() ? saved_.size() - size_t(-int64_t{n})
                                                          : SIZE_MAX)
                  : (n >= 1 && size_t(n) <= saved_.size() ? size_t(n) - 1 : SIZE_MAX);
        if (keep == SIZE_MAX) break;
        while (saved_.size() > keep) {
          while (state_.ClipDepth-- > 0) canvas_.RestoreClip();
          state_ = saved_.back();
          saved_.pop_back();
        }
        break;
      }
      case emf::kCreatePen: {
        const uint32_t ih = r.U32(), style = r.U32();
        const int32_t width = r.I32();
        r.I32();
        PlayObject o;
        o.Type = PlayObject::Kind::Pen;
        o.PenValue = PenOf(style, r.U32());
        o.PenWidth = width > 1 || o.PenValue.Geometric ? width : 0;
        if (o.PenWidth > 0) o.PenValue.Geometric = true;
        objects_[ih] = o;
        break;
      }
      case emf::kExtCreatePen: {
        const uint32_t ih = r.U32();
        r.Skip(16);
        const uint32_t style = r.U32(), width = r.U32();
        const uint32_t brushStyle = r.U32(), color = r.U32();
        r.U32();
        const uint32_t entries = r.U32();
        PlayObject o;
        o.Type = PlayObject::Kind::Pen;
        o.PenValue = PenOf(style, color);
        if (brushStyle == 1) o.PenValue.Style = PenStyle::Clear;
        o.PenWidth = o.PenValue.Geometric ? width : 0;
        if (entries <= r.Remaining() / 4)
          for (uint32_t i = 0; i < entries; ++i)
            o.PenValue.UserDash.push_back(RoundToInt32(r.U32() * UnitX()));
        objects_[ih] = o;
        break;
      }
      case emf::kCreateBrushIndirect: {
        const uint32_t ih = r.U32(), style = r.U32(), color = r.U32(), hatch = r.U32();
        PlayObject o;
        o.Type = PlayObject::Kind::Brush;
        o.BrushValue.Color = color & 0xFFFFFF;
        o.BrushValue.Style = style == 1   ? BrushStyle::Clear
                             : style == 2 ? static_cast<BrushStyle>(2 + std::min(hatch, 5u))
                                          : BrushStyle::Solid;
        objects_[ih] = o;
        break;
      }
      case emf::kExtCreateFontIndirectW: {
        const uint32_t ih = r.U32();
        const int32_t height = r.I32();
        r.Skip(4);
        const int32_t escapement = r.I32();
        r.Skip(4);
        const int32_t weight = r.I32();
        PlayObject o;
        o.Type = PlayObject::Kind::Font;
        o.FontValue.Bold = weight >= 600;
        o.FontValue.Italic = r.U8() != 0;
        o.FontValue.Underline = r.U8() != 0;
        o.FontValue.StrikeOut = r.U8() != 0;
        r.Skip(5);
        for (int i = 0; i < 32; ++i) {
          const char16_t c = char16_t(r.U16());
          if (c == 0) break;
          o.FontValue.Name.push_back(c);
        }
        if (o.FontValue.Name.empty()) o.FontValue.Name = u"Arial";
        o.FontHeight = height == 0 ? 16 : std::fabs(double(height));
        o.FontEscapement = escapement % 3600;
        objects_[ih] = o;
        break;
      }
      case emf::kSelectObject:
        Select(r.U32());
        break;
      case emf::kDeleteObject:
        objects_.erase(r.U32());
        break;
      case emf::kMoveToEx: {
        const PointL p = r.Point32();
        const core::Point m = Map(p.X, p.Y);
        canvas_.MoveTo(m.X, m.Y);
        break;
      }
      case emf::kLineTo: {
        const PointL p = r.Point32();
        const core::Point m = Map(p.X, p.Y);
        ApplyPen();
        ApplyBackground();
        canvas_.LineTo(m.X, m.Y);
        break;
      }
      case emf::kRectangle:
      case emf::kEllipse: {
        const core::Rect box = MapRect(r.Rect32());
        if (rec.Type == emf::kRectangle && state_.Rop2 == kPlayR2XorPen &&
            state_.PenObj.PenValue.Style == PenStyle::Clear) {
          canvas_.XorRect({box.Left, box.Top, box.Right - 1, box.Bottom - 1},
                          state_.BrushObj.BrushValue.Color);
          break;
        }
        ApplyAll();
        if (rec.Type == emf::kRectangle)
          canvas_.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        else
          canvas_.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
        break;
      }
      case emf::kRoundRect: {
        const core::Rect box = MapRect(r.Rect32());
        const SizeL corner = r.Size32();
        ApplyAll();
        canvas_.RoundRect(box.Left, box.Top, box.Right, box.Bottom,
                          RoundToInt32(corner.Cx * UnitX() / 2),
                          RoundToInt32(corner.Cy * UnitY() / 2));
        break;
      }
      case emf::kPolygon:
      case emf::kPolygon16:
      case emf::kPolyline:
      case emf::kPolyline16:
        PlayPoly(rec, rec.Type == emf::kPolygon16 || rec.Type == emf::kPolyline16,
                 rec.Type == emf::kPolygon || rec.Type == emf::kPolygon16);
        break;
      case emf::kPolyPolygon:
      case emf::kPolyPolygon16:
        PlayPolyPolygon(rec, rec.Type == emf::kPolyPolygon16);
        break;
      case emf::kIntersectClipRect:
        canvas_.IntersectClipRect(MapRect(r.Rect32()));
        break;
      case emf::kBeginPath:
        canvas_.BeginPath();
        break;
      case emf::kEndPath:
        canvas_.EndPath();
        break;
      case emf::kSelectClipPath:
        canvas_.SelectClipPath();
        break;
      case emf::kExtTextOutW:
        PlayText(rec);
        break;
      case emf::kStretchDiBits:
        PlayStretchDiBits(rec);
        break;
      case emf::kAlphaBlend:
        PlayAlphaBlend(rec);
        break;
      default:
        break;
    }
  }

  Canvas& canvas_;
  const EmfMetafile& emf_;
  double dpiX_ = 96, dpiY_ = 96;
  double originX_ = 0, originY_ = 0, scaleX_ = 1, scaleY_ = 1;
  int32_t destX_ = 0, destY_ = 0;
  core::Rect clip_;
  PlayState state_;
  std::vector<PlayState> saved_;
  std::unordered_map<uint32_t, PlayObject> objects_;
};

}  // namespace

void PlayEmf(Canvas& canvas, const EmfMetafile& emf, const core::Rect& dest) {
  EmfPlayer(canvas, emf, dest).Play();
}

void PlayMetafile(Canvas& canvas, const Metafile& metafile, const core::Rect& dest) {
  if (const EmfMetafile* emf = metafile.Emf()) {
    PlayEmf(canvas, *emf, dest);
    return;
  }
  PlayEmf(canvas, metafile.ToEmf(), dest);
}

}  // namespace qv::platform::graphics
