#include "reports/export/pdf/emf_to_pdf.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/region.h"
#include "platform/imaging/scaler.h"

namespace qv::report {

namespace {

using platform::graphics::PointL;
using platform::graphics::RectL;

constexpr uint32_t kStockNullBrush = 0x80000005u;

platform::imaging::Argb ColorRefToArgb(uint32_t c) {
  return platform::imaging::MakeArgb(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

std::string ToUtf8(const core::String& s) {
  return core::U8(s);
}

std::string TrimSpaces(std::string s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

// ---------------------------------------------------------------- filler

void Filler::TakeBitmap(platform::imaging::Bitmap bitmap, bool alpha) {
  bitmap_ = std::move(bitmap);
  bitmapAlpha_ = alpha;
  type_ = FillerType::ftPatternBitmap;
}

void Filler::Init() {
  const auto& table = export_.EMRLastCreated();
  const EnhMetaObj* obj = nullptr;
  if (ihBrush_ == -1) {
    obj = export_.DC().Data().Brush;
  } else if (ihBrush_ >= 0) {
    const uint32_t ih = uint32_t(ihBrush_);
    if (IsStockBrush(ih))
      obj = StockObject(ih);
    else if (ih < table.size())
      obj = table[ih];
  }
  ihBrush_ = -1;
  if (!obj) obj = StockObject(kStockNullBrush);
  const auto& dc = export_.DC().Data();
  switch (obj->Type()) {
    case 39: {  // EMR_CREATEBRUSHINDIRECT
      const uint32_t style = obj->U32At(12);
      if (style == 0) {
        type_ = FillerType::ftSolidColor;
        solidColor_ = obj->U32At(16);
      } else if (style == 1) {
        type_ = FillerType::ftSolidColor;
        solidColor_ = kEmfNoColor;
      } else if (style == 2) {
        export_.CommentLine(" lb.lbStyle: BS_HATCHED, lb.lbHatch: " +
                            std::to_string(obj->U32At(20)));
      } else {
        export_.CommentLine(" lb.lbStyle: " + std::to_string(style));
      }
      break;
    }
    case 93:    // EMR_CREATEMONOBRUSH
    case 94: {  // EMR_CREATEDIBPATTERNBRUSHPT
      const auto* brush = dynamic_cast<const EMRCreateBrushObj*>(obj);
      if (!brush) throw platform::graphics::MetafileException(u"Object not brush");
      const BrushPixelFormat format = brush->PixelFormat();
      if (format == BrushPixelFormat::Bit1 && obj->Type() == 93) {
        switch (brush->CountMonoColors()) {
          case MonoColors::mcAllZero:
            type_ = FillerType::ftSolidColor;
            solidColor_ = dc.TextColor;
            break;
          case MonoColors::mcAllOne:
            type_ = FillerType::ftSolidColor;
            solidColor_ = dc.BkColor;
            break;
          case MonoColors::mcBoth:
            TakeBitmap(
                brush->GetBitmap24OutOf1(ColorRefToArgb(dc.BkColor), ColorRefToArgb(dc.TextColor)),
                false);
            break;
        }
      } else if (format == BrushPixelFormat::Bit1) {
        TakeBitmap(brush->GetBitmap32OutOf1(), true);
      } else if (format == BrushPixelFormat::Bit24) {
        TakeBitmap(brush->GetBitmap(EMRGetBitmapMethod::egmAsIs), false);
      } else {
        export_.CommentLine(" Unsupported PixelFormat: " +
                            std::to_string(obj->U16At(uint64_t(brush->OffBmiSrc()) + 14)));
      }
      break;
    }
    default:
      throw platform::graphics::MetafileException(u"Object not brush");
  }
}

// ---------------------------------------------------------------- set-up and writer

EMFtoPDFExport::EMFtoPDFExport(std::span<const uint8_t> metafile, core::Stream& out,
                               const PDFRectF& pdfRect, PDFObjectsHelper& poh)
    : EMFAbstractExport(metafile), out_(out), poh_(poh), pdfRect_(pdfRect), filler_(*this) {}

EMFtoPDFExport::~EMFtoPDFExport() = default;

std::unique_ptr<DeviceContext> EMFtoPDFExport::CreateDeviceContext() {
  return std::make_unique<PDFDeviceContext>();
}

void EMFtoPDFExport::Line(const std::string& text) {
  std::string line = text;
  line += '\n';
  out_.WriteBuffer(line.data(), int64_t(line.size()));
}

void EMFtoPDFExport::CrLfLine(const std::string& text) {
  std::string line = text;
  line += "\r\n";
  out_.WriteBuffer(line.data(), int64_t(line.size()));
}

void EMFtoPDFExport::CommentLine(std::string_view message) {
  CrLfLine("%--" + std::string(message));
}

void EMFtoPDFExport::Comment(const core::String& text) {
  // The base handlers' record descriptions are written only in the diagnostic mode.
  if (!text.empty())
    CommentLine(ToUtf8(text));
  else if (ShowComments() && !Parsing().empty())
    CommentLine(ToUtf8(Parsing()));
}

void EMFtoPDFExport::Writeq() {
  Line("q");
  ++qQBalance_;
}

void EMFtoPDFExport::WriteQ() {
  Line("Q");
  --qQBalance_;
}

std::string EMFtoPDFExport::Num(int decimals, long double v) const {
  return ToUtf8(FormatPDFNumber(decimals, v));
}

std::string EMFtoPDFExport::Pt(const ExportPointF& p) const {
  return ToUtf8(FormatPDFPoint(p, precision_));
}

void EMFtoPDFExport::BeforePlay() {
  Writeq();
}

void EMFtoPDFExport::AfterPlay() {
  // A metafile without its end record leaves its states open: close them first, so the
  // closing "Q" restores the page's own state.
  while (qQBalance_ > 0) WriteQ();
  WriteQ();
}

// ---------------------------------------------------------------- coordinates

ExportPointF EMFtoPDFExport::LogToPDFPoint(long double x, long double y) const {
  const platform::graphics::EmfPointF dev = ToDevice(x, y);
  return {dev.X * factor_.X + pdfRect_.Left, pdfRect_.Top - dev.Y * factor_.Y};
}

ExportPointF EMFtoPDFExport::LogToPDFPoint(PointL p) const {
  return LogToPDFPoint(p.X, p.Y);
}

PDFRectF EMFtoPDFExport::LogToPDFRect(const RectL& r) const {
  const ExportPointF a = LogToPDFPoint(r.Left, r.Top);
  const ExportPointF b = LogToPDFPoint(r.Right, r.Bottom);
  PDFRectF out;
  out.Left = std::min(a.X, b.X);
  out.Right = std::max(a.X, b.X);
  out.Top = std::max(a.Y, b.Y);
  out.Bottom = std::min(a.Y, b.Y);
  return out;
}

long double EMFtoPDFExport::LogToPDFSize(long double length) const {
  return LengthToDevice(length) * (factor_.X + factor_.Y) / 2;
}

void EMFtoPDFExport::WriteRectPath(const RectL& r) {
  const PDFRectF p = LogToPDFRect(r);
  Line(Pt({p.Left, p.Bottom}) + ' ' + Pt({p.Right - p.Left, p.Top - p.Bottom}) + " re");
}

void EMFtoPDFExport::WriteDeviceRectPath(const RectL& r) {
  const bool saved = EnableTransform();
  SetEnableTransform(false);
  WriteRectPath(r);
  SetEnableTransform(saved);
}

bool EMFtoPDFExport::TransformDrawable() {
  if (!EnableTransform() || XFormDeterminant(DC().XForm()) != 0) return true;
  CommentLine(" Singular world transform");
  return false;
}

// ---------------------------------------------------------------- graphics state

bool EMFtoPDFExport::IsPenNull() const {
  return DC().PenStyle() == 5;
}

bool EMFtoPDFExport::IsBrushNull() {
  if (forceNullBrush_) return true;
  const uint32_t style = DC().BrushStyle();
  if (style >= 7 && style <= 9) {
    CommentLine(" DC.BrushStyle: " + std::to_string(style));
    return true;
  }
  return style == 1;
}

std::string EMFtoPDFExport::FillRule() const {
  return DC().Data().PolyFillMode == 1 ? "*" : "";
}

void EMFtoPDFExport::PaintPath(int flags) {
  switch (flags & 7) {
    case 2:
      Line("S");
      break;
    case 3:
      Line("s");
      break;
    case 4:
    case 5:
      Line("f" + FillRule());
      break;
    case 6:
      Line("B" + FillRule());
      break;
    case 7:
      Line("b" + FillRule());
      break;
    default:
      Line("n");
      break;
  }
}

void EMFtoPDFExport::BeginShape(int flags) {
  if (DC().Data().IsPathBracketOpened) return;
  Writeq();
  if ((flags & kFill) && !IsBrushNull()) SetFill();
  if ((flags & kStroke) && !IsPenNull()) SetPen();
}

void EMFtoPDFExport::EndShape(int flags) {
  if (DC().Data().IsPathBracketOpened) return;
  int p = 0;
  if ((flags & kStroke) && !IsPenNull()) p += kStroke;
  if ((flags & kFill) && !IsBrushNull()) p += kFill;
  PaintPath(p);
  WriteQ();
  if (flags & kContinue) Line(Pt(LogToPDFPoint(DC().Data().PositionNext)) + " m");
}

std::string EMFtoPDFExport::DashPattern(uint32_t style, std::span<const uint32_t> entries,
                                        long double w) {
  const std::string d = core::U8(FormatPDFNumber(3, 6 * w)) + ' ';
  const std::string g = core::U8(FormatPDFNumber(3, 2 * w)) + ' ';
  std::string r;
  switch (style) {
    case 0:
    case 5:
    case 6:
      break;
    case 1:
      r = d;
      break;
    case 2:
      r = g + d;
      break;
    case 3:
      r = d + d + g + d;
      break;
    case 4:
      r = d + d + g + d + g + d;
      break;
    case 8:
      r = g + g;
      break;
    default:
      for (uint32_t e : entries) r += core::U8(FormatPDFNumber(3, e * 0.75L)) + ' ';
      break;
  }
  return TrimSpaces(r);
}

void EMFtoPDFExport::SetPen() {
  if (DC().Data().IsPathBracketOpened || IsPenNull()) return;
  const DeviceContext& dc = DC();
  const long double w = LogToPDFSize(dc.PenWidth());
  const std::vector<uint32_t> entries = dc.PenStyleEntry();
  Line("[" + DashPattern(dc.PenStyle(), entries, w) + "] 0 d");
  Line(poh_.Color2Stroke(dc.PenColor()));
  Line(Num(2, w) + " w");
  Line(Num(3, dc.MiterLimit()) + " M");
  if (forceButtLineCap_)
    Line("2 J");
  else if (dc.PenEndCap() == 0)
    Line("1 J");
  else if (dc.PenEndCap() == 0x100)
    Line("2 J");
  else
    Line("0 J");
  if (forceMitterLineJoin_)
    Line("0 j");
  else if (dc.PenLineJoin() == 0)
    Line("1 j");
  else if (dc.PenLineJoin() == 0x1000)
    Line("2 j");
  else
    Line("0 j");
}

void EMFtoPDFExport::SetFill() {
  if (DC().Data().IsPathBracketOpened || IsBrushNull()) return;
  filler_.Init();
  if (filler_.GetFillerType() == FillerType::ftSolidColor || !filler_.Bitmap()) {
    const uint32_t c = filler_.SolidColor();
    Line(poh_.Color2Fill(c));
    return;
  }
  WritePatternFill();
}

void EMFtoPDFExport::WritePatternFill() {
  const platform::imaging::Bitmap& bitmap = *filler_.Bitmap();
  platform::graphics::GraphicBitmap graphic;
  const long double area = static_cast<long double>(bitmap.Width()) * bitmap.Height();
  const long double s = area > 0 ? 32 / std::sqrt(area) : 1;
  if (!filler_.BitmapHasAlpha() && s > 1) {
    // Small tiles are enlarged to at least 1024 pixels, so viewers do not blur them away.
    graphic.SetPixels(platform::imaging::Scale(bitmap,
                                               int32_t(std::lround(double(bitmap.Width() * s))),
                                               int32_t(std::lround(double(bitmap.Height() * s))),
                                               platform::imaging::Interpolation::NearestNeighbor));
  } else {
    graphic.SetPixels(bitmap);
  }
  const int32_t image = poh_.OutImage(graphic);
  const int32_t n = poh_.OutPattern(image, bitmap.Width(), bitmap.Height());
  CrLfLine("/Pattern cs");
  CrLfLine("/P" + std::to_string(n) + " scn");
}

// ---------------------------------------------------------------- header, states

void EMFtoPDFExport::PlayHeader() {
  EMFAbstractExport::PlayHeader();
  const EnhMetaObj& h = *EMRList().back();
  if (clipped_) {
    PDFRectF r = pdfRect_;
    if (MetafileDescription().find(u"TRPRICHVIEW") != core::String::npos)
      r.Right = 2 * r.Right - r.Left;
    Line(Pt({r.Left, r.Bottom}) + ' ' + Pt({r.Right - r.Left, r.Top - r.Bottom}) + " re");
    Line("W" + FillRule());
    Line("n");
  }
  const RectL frame = h.RectAt(24);
  const long double devCx = h.I32At(72), devCy = h.I32At(76);
  const long double mmCx = h.I32At(80), mmCy = h.I32At(84);
  const long double width =
      mmCx != 0 ? devCx / mmCx * (int64_t(frame.Right) - frame.Left) / 100 : 0;
  const long double height =
      mmCy != 0 ? devCy / mmCy * (int64_t(frame.Bottom) - frame.Top) / 100 : 0;
  // A frame without size maps every point onto the corner rather than dividing by zero.
  factor_.X = width != 0 ? (pdfRect_.Right - pdfRect_.Left) / width : 0;
  factor_.Y = height != 0 ? (pdfRect_.Top - pdfRect_.Bottom) / height : 0;
  qQBalance_ = 0;
  const bool barcode = MetafileDescription().find(u"TRPBARCODEVIEW") != core::String::npos ||
                       MetafileDescription().find(u"TRPBARCODE2DVIEW") != core::String::npos;
  forceMitterLineJoin_ = barcode;
  forceButtLineCap_ = barcode;
}

void EMFtoPDFExport::PlayEoF() {
  EMFAbstractExport::PlayEoF();
  while (qQBalance_ > 0) WriteQ();
}

void EMFtoPDFExport::PlaySaveDC() {
  EMFAbstractExport::PlaySaveDC();
  Writeq();
}

void EMFtoPDFExport::PlayRestoreDC() {
  EMFAbstractExport::PlayRestoreDC();
  const int64_t relative = EMRList().back()->I32At(8);
  // Only states this metafile opened are closed: one "Q" more would pop the page's clip
  // and transform for every later object.
  for (int64_t i = relative; i < 0 && qQBalance_ > 0; ++i) WriteQ();
}

// ---------------------------------------------------------------- shapes

std::vector<PointL> EMFtoPDFExport::PolyPoints(bool small) const {
  const EnhMetaObj& rec = *EMRList().back();
  const uint32_t count = rec.U32At(24);
  // The points must lie inside the record: checked once, before anything is reserved.
  rec.BytesAt(28, uint64_t(count) * (small ? 4 : 8));
  std::vector<PointL> pts;
  pts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (small)
      pts.push_back({rec.I16At(28 + 4 * uint64_t(i)), rec.I16At(30 + 4 * uint64_t(i))});
    else
      pts.push_back(rec.PointAt(28 + 8 * uint64_t(i)));
  }
  return pts;
}

void EMFtoPDFExport::PolyShape(bool small, int flags, bool closed, bool continues) {
  const std::vector<PointL> pts = PolyPoints(small);
  if (pts.size() < 2 || !TransformDrawable()) return;
  BeginShape(flags);
  for (size_t i = 0; i < pts.size(); ++i)
    Line(Pt(LogToPDFPoint(pts[i])) + (i == 0 && !continues ? " m" : " l"));
  if (closed) Line("h");
  EndShape(flags);
}

void EMFtoPDFExport::PlayPolyline() {
  EMFAbstractExport::PlayPolyline();
  PolyShape(false, kStroke, false, false);
}
void EMFtoPDFExport::PlayPolyline16() {
  EMFAbstractExport::PlayPolyline16();
  PolyShape(true, kStroke, false, false);
}
void EMFtoPDFExport::PlayPolylineTo() {
  EMFAbstractExport::PlayPolylineTo();
  PolyShape(false, kStroke | kContinue, false, true);
}
void EMFtoPDFExport::PlayPolylineTo16() {
  EMFAbstractExport::PlayPolylineTo16();
  PolyShape(true, kStroke | kContinue, false, true);
}
void EMFtoPDFExport::PlayPolygon() {
  EMFAbstractExport::PlayPolygon();
  PolyShape(false, kStroke | kFill, true, false);
}
void EMFtoPDFExport::PlayPolygon16() {
  EMFAbstractExport::PlayPolygon16();
  PolyShape(true, kStroke | kFill, true, false);
}

void EMFtoPDFExport::PolyPolyShape(bool small, bool closed) {
  const EnhMetaObj& rec = *EMRList().back();
  const int flags = closed ? kStroke | kFill : kStroke;
  auto point = [&](uint32_t poly, uint32_t i) {
    if (small) return static_cast<const EMRPolyPolygon16Obj&>(rec).GetPolyPoint(poly, i);
    return static_cast<const EMRPolyPolygonObj&>(rec).GetPolyPoint(poly, i);
  };
  const uint32_t polys = rec.U32At(24);
  if (polys == 0 || !TransformDrawable()) return;
  // The counts must lie inside the record before the loop trusts them.
  rec.BytesAt(32, 4 * uint64_t(polys));
  uint64_t total = 0;
  for (uint32_t p = 0; p < polys; ++p) total += rec.U32At(32 + 4 * uint64_t(p));
  if (total > rec.Size()) rec.Fail("the polygons' points reach past the end of the record");
  rec.BytesAt(32 + 4 * uint64_t(polys), total * (small ? 4 : 8));
  BeginShape(flags);
  for (uint32_t p = 0; p < polys; ++p) {
    const uint32_t n = rec.U32At(32 + 4 * uint64_t(p));
    for (uint32_t i = 0; i < n; ++i) Line(Pt(LogToPDFPoint(point(p, i))) + (i == 0 ? " m" : " l"));
    if (closed && n > 0) Line("h");
  }
  EndShape(flags);
}

void EMFtoPDFExport::PlayPolyPolyline() {
  EMFAbstractExport::PlayPolyPolyline();
  if (dynamic_cast<const EMRPolyPolygonObj*>(EMRList().back().get())) PolyPolyShape(false, false);
}
void EMFtoPDFExport::PlayPolyPolyline16() {
  EMFAbstractExport::PlayPolyPolyline16();
  if (dynamic_cast<const EMRPolyPolygon16Obj*>(EMRList().back().get())) PolyPolyShape(true, false);
}
void EMFtoPDFExport::PlayPolyPolygon() {
  EMFAbstractExport::PlayPolyPolygon();
  if (dynamic_cast<const EMRPolyPolygonObj*>(EMRList().back().get())) PolyPolyShape(false, true);
}
void EMFtoPDFExport::PlayPolyPolygon16() {
  EMFAbstractExport::PlayPolyPolygon16();
  if (dynamic_cast<const EMRPolyPolygon16Obj*>(EMRList().back().get())) PolyPolyShape(true, true);
}

void EMFtoPDFExport::WriteBezierRule(const std::vector<PointL>& pts, size_t i) {
  while (pts.size() - i > 1) {
    const size_t r = pts.size() - i;
    if (r == 2 || r == 4) {
      Line(Pt(LogToPDFPoint(pts[i])) + ' ' + Pt(LogToPDFPoint(pts[i + 1])) + " v");
      i += 2;
    } else {
      Line(Pt(LogToPDFPoint(pts[i])) + ' ' + Pt(LogToPDFPoint(pts[i + 1])) + ' ' +
           Pt(LogToPDFPoint(pts[i + 2])) + " c");
      i += 3;
    }
  }
}

void EMFtoPDFExport::BezierShape(bool small, bool continues) {
  const std::vector<PointL> pts = PolyPoints(small);
  if (pts.empty() || !TransformDrawable()) return;
  const int flags = continues ? kStroke | kContinue : kStroke;
  BeginShape(flags);
  if (!continues) Line(Pt(LogToPDFPoint(pts[0])) + " m");
  WriteBezierRule(pts, continues ? 0 : 1);
  EndShape(flags);
}

void EMFtoPDFExport::PlayPolyBezier() {
  EMFAbstractExport::PlayPolyBezier();
  BezierShape(false, false);
}
void EMFtoPDFExport::PlayPolyBezier16() {
  EMFAbstractExport::PlayPolyBezier16();
  BezierShape(true, false);
}
void EMFtoPDFExport::PlayPolyBezierTo() {
  EMFAbstractExport::PlayPolyBezierTo();
  BezierShape(false, true);
}
void EMFtoPDFExport::PlayPolyBezierTo16() {
  EMFAbstractExport::PlayPolyBezierTo16();
  BezierShape(true, true);
}

void EMFtoPDFExport::PolyDrawShape(bool small) {
  const EnhMetaObj& rec = *EMRList().back();
  const std::vector<PointL> pts = PolyPoints(small);
  if (pts.empty() || !TransformDrawable()) return;
  const uint64_t typesAt = 28 + uint64_t(pts.size()) * (small ? 4 : 8);
  rec.BytesAt(typesAt, pts.size());
  BeginShape(kStroke);
  for (size_t i = 0; i < pts.size(); ++i) {
    const uint8_t t = rec.U8At(typesAt + i);
    if ((t & 6) == 6) {
      Line(Pt(LogToPDFPoint(pts[i])) + " m");
    } else if (t & 2) {
      Line(Pt(LogToPDFPoint(pts[i])) + " l");
    } else if (t & 4) {
      if (i + 2 < pts.size()) {
        Line(Pt(LogToPDFPoint(pts[i])) + ' ' + Pt(LogToPDFPoint(pts[i + 1])) + ' ' +
             Pt(LogToPDFPoint(pts[i + 2])) + " c");
        i += 2;
      } else if (i + 1 < pts.size()) {
        Line(Pt(LogToPDFPoint(pts[i])) + ' ' + Pt(LogToPDFPoint(pts[i + 1])) + " v");
        i += 1;
      }
    }
    if (t & 1) Line("h");
  }
  EndShape(kStroke);
}

void EMFtoPDFExport::PlayPolyDraw() {
  EMFAbstractExport::PlayPolyDraw();
  PolyDrawShape(false);
}
void EMFtoPDFExport::PlayPolyDraw16() {
  EMFAbstractExport::PlayPolyDraw16();
  PolyDrawShape(true);
}

void EMFtoPDFExport::PlayMoveToEx() {
  EMFAbstractExport::PlayMoveToEx();
  Line(Pt(LogToPDFPoint(DC().Data().PositionNext)) + " m");
}

void EMFtoPDFExport::PlayLineTo() {
  EMFAbstractExport::PlayLineTo();
  if (!TransformDrawable()) return;
  BeginShape(kStroke | kContinue);
  Line(Pt(LogToPDFPoint(DC().Data().PositionNext)) + " l");
  EndShape(kStroke | kContinue);
}

void EMFtoPDFExport::PlayRectangle() {
  EMFAbstractExport::PlayRectangle();
  if (!TransformDrawable()) return;
  BeginShape(kStroke | kFill);
  WriteRectPath(EMRList().back()->RectAt(8));
  EndShape(kStroke | kFill);
}

void EMFtoPDFExport::EllipsePath(const PDFRectF& r, long double rx, long double ry) {
  const long double l = r.Left, b = r.Bottom, rt = r.Right, t = r.Top;
  auto c = [&](long double x1, long double y1, long double x2, long double y2, long double x3,
               long double y3) {
    Line(Pt({x1, y1}) + ' ' + Pt({x2, y2}) + ' ' + Pt({x3, y3}) + " c");
  };
  Line(Pt({l + rx, b}) + " m");
  Line(Pt({rt - rx, b}) + " l");
  c(rt - rx / 2, b, rt, b + ry / 2, rt, b + ry);
  Line(Pt({rt, t - ry}) + " l");
  c(rt, t - ry / 2, rt - rx / 2, t, rt - rx, t);
  Line(Pt({l + rx, t}) + " l");
  c(l + rx / 2, t, l, t - ry / 2, l, t - ry);
  Line(Pt({l, b + ry}) + " l");
  c(l, b + ry / 2, l + rx / 2, b, l + rx, b);
}

void EMFtoPDFExport::PlayEllipse() {
  EMFAbstractExport::PlayEllipse();
  if (!TransformDrawable()) return;
  const PDFRectF r = LogToPDFRect(EMRList().back()->RectAt(8));
  BeginShape(kStroke | kFill);
  EllipsePath(r, (r.Right - r.Left) / 2, (r.Top - r.Bottom) / 2);
  EndShape(kStroke | kFill);
}

void EMFtoPDFExport::PlayRoundRect() {
  EMFAbstractExport::PlayRoundRect();
  if (!TransformDrawable()) return;
  const EnhMetaObj& rec = *EMRList().back();
  const PDFRectF r = LogToPDFRect(rec.RectAt(8));
  BeginShape(kStroke | kFill);
  EllipsePath(r, LogToPDFSize(rec.I32At(24)) / 2, LogToPDFSize(rec.I32At(28)) / 2);
  EndShape(kStroke | kFill);
}

void EMFtoPDFExport::WriteArc(const std::vector<platform::graphics::EmfPointF>& points) {
  if (points.empty()) return;
  auto pt = [&](size_t i) { return Pt(LogToPDFPoint(points[i].X, points[i].Y)); };
  Line(pt(0) + " m");
  for (size_t i = 1; i + 2 < points.size(); i += 3)
    Line(pt(i) + ' ' + pt(i + 1) + ' ' + pt(i + 2) + " c");
}

void EMFtoPDFExport::PlayArc() {
  EMFAbstractExport::PlayArc();
  if (!TransformDrawable()) return;
  const EnhMetaObj& rec = *EMRList().back();
  BeginShape(kStroke);
  WriteArc(platform::graphics::ArcRulePoints(rec.RectAt(8), rec.PointAt(24), rec.PointAt(32),
                                             DC().Data().iArcDirection));
  EndShape(kStroke);
}

void EMFtoPDFExport::PlayPie() {
  EMFAbstractExport::PlayPie();
  if (!TransformDrawable()) return;
  const EnhMetaObj& rec = *EMRList().back();
  const RectL box = rec.RectAt(8);
  const int flags = kClose | kStroke | kFill;
  BeginShape(flags);
  WriteArc(platform::graphics::ArcRulePoints(box, rec.PointAt(24), rec.PointAt(32),
                                             DC().Data().iArcDirection));
  Line(Pt(LogToPDFPoint((static_cast<long double>(box.Left) + box.Right) / 2,
                        (static_cast<long double>(box.Top) + box.Bottom) / 2)) +
       " l");
  Line("h");
  EndShape(flags);
}

void EMFtoPDFExport::PlayAngleArc() {
  EMFAbstractExport::PlayAngleArc();
  if (!TransformDrawable()) return;
  const EnhMetaObj& rec = *EMRList().back();
  const PointL c = rec.PointAt(8);
  const long double r = rec.U32At(16);
  BeginShape(kStroke);
  WriteArc(platform::graphics::ArcBezierPoints(c.X, c.Y, r, r, rec.F32At(20), rec.F32At(24)));
  EndShape(kStroke);
}

void EMFtoPDFExport::PlayCloseFigure() {
  EMFAbstractExport::PlayCloseFigure();
  Line("h");
}

// ---------------------------------------------------------------- paths

void EMFtoPDFExport::PlayFillPath() {
  EMFAbstractExport::PlayFillPath();
  SetFill();
  PaintPath(kFill);
}

void EMFtoPDFExport::PlayStrokePath() {
  EMFAbstractExport::PlayStrokePath();
  SetPen();
  PaintPath(kStroke);
}

void EMFtoPDFExport::PlayStrokeAndFillPath() {
  EMFAbstractExport::PlayStrokeAndFillPath();
  SetFill();
  SetPen();
  PaintPath(DC().Data().BkMode == 2 ? kStroke | kFill : kStroke);
}

void EMFtoPDFExport::PlaySelectClipPath() {
  EMFAbstractExport::PlaySelectClipPath();
  Line("W" + FillRule());
  Line("n");
}

// ---------------------------------------------------------------- clipping

void EMFtoPDFExport::PlayIntersectClipRect() {
  EMFAbstractExport::PlayIntersectClipRect();
  const RectL r = EMRList().back()->RectAt(8);
  if (r.Right == r.Left || r.Bottom == r.Top) return;
  lastClipRect_ = r;
  WriteRectPath(r);
  Line("W" + FillRule());
  Line("n");
}

void EMFtoPDFExport::ApplyClipRegion() {
  const auto& clip = DC().ClipRgn();
  if (!clip) return;
  const std::vector<RectL> rects = clip->Rectangles();
  if (rects.empty()) return;
  for (const RectL& r : rects) {
    WriteDeviceRectPath(r);
    lastClipRect_ = r;
  }
  Line("W" + FillRule());
  Line("n");
}

void EMFtoPDFExport::PlayExtSelectClipRgn() {
  EMFAbstractExport::PlayExtSelectClipRgn();
  const EnhMetaObj& rec = *EMRList().back();
  switch (rec.U32At(12)) {
    case 1:
      ApplyClipRegion();
      break;
    case 2:
    case 3:
    case 4:
      CommentLine("Ignored ExtSelectClipRgn.iMode");
      break;
    case 5:
      DC().SetClipRgn(std::nullopt);
      // Only a state this metafile opened is closed; the object's own clip stays.
      if (qQBalance_ > 0) WriteQ();
      Writeq();
      ApplyClipRegion();
      break;
    default:
      break;
  }
  if (rec.U32At(8) != 0) ApplyClipRegion();
}

void EMFtoPDFExport::PlayFillRgn() {
  EMFAbstractExport::PlayFillRgn();
  const EnhMetaObj& rec = *EMRList().back();
  const uint32_t cb = rec.U32At(24);
  const uint32_t ih = rec.U32At(28);
  std::vector<RectL> rects;
  if (cb >= 32) {
    rec.BytesAt(32, cb);
    const uint64_t count = std::min<uint64_t>(rec.U32At(40), (uint64_t(cb) - 32) / 16);
    for (uint64_t i = 0; i < count; ++i) rects.push_back(rec.RectAt(64 + 16 * i));
  }
  if (!TransformDrawable()) return;
  Writeq();
  filler_.SetIhBrush(ih);
  SetFill();
  // A fill that did not run leaves no brush behind for the next one.
  filler_.SetIhBrush(-1);
  for (const RectL& r : rects) WriteRectPath(r);
  PaintPath(kFill);
  WriteQ();
}

void EMFtoPDFExport::PlayCreateDIBPatternBrushPt() {
  EMFAbstractExport::PlayCreateDIBPatternBrushPt();
  // Brushes of this record paint nothing.
  const EnhMetaObj& rec = *EMRList().back();
  if (rec.Size() >= 12) SetCreatedObject(rec.U32At(8), StockObject(kStockNullBrush));
}

// ---------------------------------------------------------------- text, other bitmaps

void EMFtoPDFExport::NotConverted() {
  CommentLine(" " + ToUtf8(EmfRecordName(LastRecordType())));
}

#define QV_EMF_NOT_CONVERTED(Handler) \
  void EMFtoPDFExport::Handler() {    \
    EMFAbstractExport::Handler();     \
    NotConverted();                   \
  }
QV_EMF_NOT_CONVERTED(PlayExtTextOutA)
QV_EMF_NOT_CONVERTED(PlayPolyTextOutA)
QV_EMF_NOT_CONVERTED(PlayPolyTextOutW)
QV_EMF_NOT_CONVERTED(PlaySmallTextOut)
QV_EMF_NOT_CONVERTED(PlayPLGBlt)
QV_EMF_NOT_CONVERTED(PlaySetDIBitsToDevice)
#undef QV_EMF_NOT_CONVERTED

}  // namespace qv::report
