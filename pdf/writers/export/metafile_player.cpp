// Enhanced-metafile records turned into drawing on the PDF report canvas.
#include "pdf/writers/export/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/writers/export/export_fonts.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/truetype_file.h"
#include "platform/fonts/font.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/imaging/dib.h"
#include "platform/text/encoding.h"

namespace qv::pdf {

namespace pg = platform::graphics;
namespace pi = platform::imaging;
using pg::ByteReader;
using pg::RectL;

namespace {

// Record types the player handles (MS-EMF).
enum : uint32_t {
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolyLineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kSetPixelV = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kExcludeClipRect = 29,
  kIntersectClipRect = 30,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kPie = 47,
  kLineTo = 54,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokePath = 64,
  kSelectClipPath = 67,
  kAbortPath = 68,
  kFillRgn = 71,
  kPaintRgn = 74,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kMaskBlt = 78,
  kStretchDiBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolyLineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kExtCreatePen = 95,
  kAlphaBlend = 114,
};

constexpr uint32_t kStockFlag = 0x80000000u;
// Mapped coordinates stay far inside the integer range, whatever a record says.
constexpr double kCoordinateLimit = 1 << 28;

int32_t ClampCoordinate(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

int32_t Add32(int64_t a, int64_t b) {
  return ClampCoordinate(static_cast<double>(a + b));
}
// A raster operation with these bits leaves the destination as it is.
constexpr uint32_t kRopDestination = 0x00AA0029u;
// A record's offsets count from its start, which includes the type and size.
constexpr size_t kRecordPrefix = 8;

std::vector<core::Point> ReadPoints(ByteReader& r, uint32_t count, bool small) {
  std::vector<core::Point> points;
  points.reserve(std::min<size_t>(count, r.Remaining() / (small ? 4 : 8)));
  for (uint32_t i = 0; i < count; ++i) {
    if (small) {
      const int32_t x = r.I16(), y = r.I16();
      points.push_back({x, y});
    } else {
      const int32_t x = r.I32(), y = r.I32();
      points.push_back({x, y});
    }
  }
  return points;
}

pg::AffineMatrix ReadXForm(ByteReader& r) {
  float f[6];
  for (float& v : f) {
    const uint32_t bits = r.U32();
    std::memcpy(&v, &bits, 4);
  }
  pg::AffineMatrix m;
  m.M11 = f[0], m.M12 = f[1], m.M21 = f[2], m.M22 = f[3], m.Dx = f[4], m.Dy = f[5];
  return m;
}

// The rectangles of a RGNDATA block.
std::vector<RectL> ReadRegionRects(ByteReader& r, uint32_t size) {
  std::vector<RectL> rects;
  if (size < 32) return rects;
  r.U32();  // header size
  r.U32();  // type
  const uint32_t count = r.U32();
  r.U32();     // buffer size
  r.Rect32();  // bounds
  for (uint32_t i = 0; i < count && r.Remaining() >= 16; ++i) rects.push_back(r.Rect32());
  return rects;
}

pg::BrushStyle BrushStyleOf(uint32_t style, uint32_t hatch) {
  if (style == 1) return pg::BrushStyle::Clear;  // BS_NULL
  if (style == 2) {                              // BS_HATCHED
    static const pg::BrushStyle hatches[] = {pg::BrushStyle::Horizontal, pg::BrushStyle::Vertical,
                                             pg::BrushStyle::FDiagonal,  pg::BrushStyle::BDiagonal,
                                             pg::BrushStyle::Cross,      pg::BrushStyle::DiagCross};
    return hatch < 6 ? hatches[hatch] : pg::BrushStyle::Solid;
  }
  return pg::BrushStyle::Solid;
}

// The device-independent bitmap a record carries, or an empty one.
pi::Bitmap RecordBitmap(const pg::EmfRecord& record, uint32_t offBmi, uint32_t cbBmi,
                        uint32_t offBits, uint32_t cbBits) {
  const std::vector<uint8_t>& p = record.Params;
  if (cbBmi == 0 || cbBits == 0 || offBmi < kRecordPrefix || offBits < kRecordPrefix) return {};
  const size_t bmi = offBmi - kRecordPrefix, bits = offBits - kRecordPrefix;
  if (bmi + cbBmi > p.size() || bits + cbBits > p.size()) return {};
  std::vector<uint8_t> packed(p.begin() + static_cast<ptrdiff_t>(bmi),
                              p.begin() + static_cast<ptrdiff_t>(bmi + cbBmi));
  packed.insert(packed.end(), p.begin() + static_cast<ptrdiff_t>(bits),
                p.begin() + static_cast<ptrdiff_t>(bits + cbBits));
  try {
    return pi::DecodePackedDib(packed);
  } catch (const core::Exception&) {
    return {};
  }
}

// The source rectangle of the bitmap (clamped to it) as a bitmap of its own.
pi::Bitmap Crop(const pi::Bitmap& source, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (x == 0 && y == 0 && w == source.Width() && h == source.Height()) return source;
  x = std::clamp(x, 0, source.Width());
  y = std::clamp(y, 0, source.Height());
  w = std::clamp(w, 0, source.Width() - x);
  h = std::clamp(h, 0, source.Height() - y);
  if (w == 0 || h == 0) return {};
  pi::Bitmap out(w, h);
  for (int32_t row = 0; row < h; ++row)
    std::memcpy(out.ScanLine(row), source.ScanLine(y + row) + size_t(x) * 4, size_t(w) * 4);
  return out;
}

pi::Argb ArgbOf(uint32_t colorRef) {
  return pi::MakeArgb(static_cast<uint8_t>(colorRef), static_cast<uint8_t>(colorRef >> 8),
                      static_cast<uint8_t>(colorRef >> 16));
}

}  // namespace

bool PSPDFMetaFileFont::operator==(const PSPDFMetaFileFont& o) const {
  const platform::fonts::FontDescription &a = Description, &b = o.Description;
  return Escapement == o.Escapement && Color == o.Color && a.Name == b.Name &&
         PitchAndFamily == o.PitchAndFamily && a.Bold == b.Bold && a.Italic == b.Italic &&
         a.Underline == b.Underline && a.StrikeOut == b.StrikeOut && Height == o.Height &&
         a.SizeInPoints == b.SizeInPoints;
}

bool PSPDFMetaFileTextInfo::Concatenate(const PSPDFMetaFileTextInfo& next) {
  if (next.Options != Options || !(next.Font == Font) || next.TextBounds.Top != TextBounds.Top ||
      next.TextBounds.Bottom != TextBounds.Bottom || next.TextBounds.Left - TextBounds.Right >= 2)
    return false;
  TextWidth += next.TextWidth;
  TextBounds.Right = next.TextBounds.Right;
  Text += next.Text;
  return true;
}

PSPDFMetaFileExportProvider::PSPDFMetaFileExportProvider(PSPDFReportRenderCanvas& canvas)
    : canvas_(canvas) {}

PSPDFMetaFileExportProvider::~PSPDFMetaFileExportProvider() = default;

void PSPDFMetaFileExportProvider::Render(const pg::EmfMetafile& metafile, const core::Rect& rect,
                                         float scale) {
  baseClipRegion_.reset();
  canvas_.SaveState();
  const core::Point savedOrigin = canvas_.WindowOrigin();
  // States the metafile saved and never restored come off too.
  struct Restore {
    PSPDFReportRenderCanvas& c;
    core::Point origin;
    std::vector<PSPDFMetaFileCanvasState>& saved;
    ~Restore() {
      for (; !saved.empty(); saved.pop_back()) c.RestoreState();
      c.SetWindowOrigin(origin);
      c.RestoreState();
    }
  } restore{canvas_, savedOrigin, savedStates_};
  scale_ = scale;
  const core::Rect r = canvas_.AbsoluteRect(rect);
  baseWindowOrg_ = {-r.Left, -r.Top};
  baseWorldTransform_ = canvas_.WorldTransform();
  baseClipRegion_ = canvas_.ClipRegion().Clone();
  baseClipRegion_->Intersect(r, baseWorldTransform_);

  state_ = {};
  state_.PolyFillMode = 1;
  const pg::SizeL size = metafile.FrameSizeInPixels();
  state_.WindowExt = state_.ViewPortExt = {std::max(size.Cx, 1), std::max(size.Cy, 1)};
  canvas_.SetWindowOrigin({0, 0});
  for (const pg::EmfRecord& record : metafile.Records()) {
    try {
      PlayRecord(record);
    } catch (const pg::MetafileException&) {
      // A record shorter than its layout is skipped like an unknown one.
    }
  }
  FlushText();
}

double PSPDFMetaFileExportProvider::RatioX() const {
  if (state_.MapMode != 7 && state_.MapMode != 8) return 1;
  return state_.WindowExt.Width == 0
             ? 1
             : static_cast<double>(state_.ViewPortExt.Width) / state_.WindowExt.Width;
}

double PSPDFMetaFileExportProvider::RatioY() const {
  if (state_.MapMode != 7 && state_.MapMode != 8) return 1;
  return state_.WindowExt.Height == 0
             ? 1
             : static_cast<double>(state_.ViewPortExt.Height) / state_.WindowExt.Height;
}

int32_t PSPDFMetaFileExportProvider::MapX(double v) const {
  return ClampCoordinate(std::nearbyint(v * RatioX() * scale_));
}

int32_t PSPDFMetaFileExportProvider::MapY(double v) const {
  return ClampCoordinate(std::nearbyint(v * RatioY() * scale_));
}

core::Rect PSPDFMetaFileExportProvider::MapRect(int32_t l, int32_t t, int32_t r, int32_t b) const {
  return {MapX(l), MapY(t), MapX(r), MapY(b)};
}

int32_t PSPDFMetaFileExportProvider::MapPenWidth(int32_t width) const {
  double ratio = 1;
  if (state_.MapMode != 1 && state_.WindowExt.Width != 0)
    ratio = static_cast<double>(state_.ViewPortExt.Width) / state_.WindowExt.Width;
  return ClampCoordinate(std::nearbyint((width == 0 ? 1 : width) * ratio * scale_));
}

pg::AffineMatrix PSPDFMetaFileExportProvider::DrawingTransform() const {
  pg::AffineMatrix t = state_.Transform;
  t.Dx *= scale_;
  t.Dy *= scale_;
  // Logical units go through the metafile's world transform, then the canvas's.
  return baseWorldTransform_.After(t);
}

core::Point PSPDFMetaFileExportProvider::DrawingOrigin() const {
  return {state_.WindowOrg.X - state_.ViewPortOrg.X + baseWindowOrg_.X,
          state_.WindowOrg.Y - state_.ViewPortOrg.Y + baseWindowOrg_.Y};
}

void PSPDFMetaFileExportProvider::BeginDraw() {
  canvas_.SaveState();
  canvas_.SetWorldTransform(DrawingTransform());
  canvas_.SetWindowOrigin(DrawingOrigin());
}

void PSPDFMetaFileExportProvider::EndDraw() {
  canvas_.RestoreState();
}

template <class F>
void PSPDFMetaFileExportProvider::Draw(F&& draw) {
  const core::Point origin = canvas_.WindowOrigin();
  BeginDraw();
  try {
    draw();
  } catch (...) {
    EndDraw();
    canvas_.SetWindowOrigin(origin);
    throw;
  }
  EndDraw();
  canvas_.SetWindowOrigin(origin);
}

uint32_t PSPDFMetaFileExportProvider::FillColor() const {
  return state_.Brush.Style == pg::BrushStyle::Clear ? kPSPDFColorNone : state_.Brush.Color;
}

bool PSPDFMetaFileExportProvider::HasFill() const {
  const bool plain =
      state_.Brush.Style == pg::BrushStyle::Solid || state_.Brush.Style == pg::BrushStyle::Clear;
  return !(FillColor() == kPSPDFColorNone && plain);
}

// ---- paths ----

void PSPDFMetaFileExportProvider::PathMoveTo(const core::Point& p) {
  figureStart_ = pathPoints_.size();
  pathPoints_.push_back(p);
  pathTypes_.push_back(0);
}

void PSPDFMetaFileExportProvider::PathLineTo(const core::Point& p) {
  if (pathPoints_.size() == figureStart_) PathMoveTo(moveTo_);
  pathPoints_.push_back(p);
  pathTypes_.push_back(1);
}

void PSPDFMetaFileExportProvider::PathBezierTo(const core::Point& a, const core::Point& b,
                                               const core::Point& c) {
  if (pathPoints_.size() == figureStart_) PathMoveTo(moveTo_);
  for (const core::Point& p : {a, b, c}) {
    pathPoints_.push_back(p);
    pathTypes_.push_back(3);
  }
}

void PSPDFMetaFileExportProvider::PathCloseFigure() {
  if (pathTypes_.size() > figureStart_) pathTypes_.back() |= 0x80;
  figureStart_ = pathPoints_.size();
}

void PSPDFMetaFileExportProvider::PathAddPolygon(const std::vector<core::Point>& points,
                                                 bool close) {
  if (points.empty()) return;
  PathMoveTo(points[0]);
  for (size_t i = 1; i < points.size(); ++i) PathLineTo(points[i]);
  if (close) PathCloseFigure();
}

void PSPDFMetaFileExportProvider::PathAddRect(const core::Rect& r) {
  PathAddPolygon({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}},
                 true);
}

void PSPDFMetaFileExportProvider::PathAddEllipse(const core::Rect& r) {
  // Four cubic quarters.
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const double rx = (r.Right - r.Left) / 2.0, ry = (r.Bottom - r.Top) / 2.0;
  const double k = 0.5522847498;
  auto pt = [](double x, double y) {
    return core::Point{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
  };
  PathMoveTo(pt(cx + rx, cy));
  PathBezierTo(pt(cx + rx, cy + k * ry), pt(cx + k * rx, cy + ry), pt(cx, cy + ry));
  PathBezierTo(pt(cx - k * rx, cy + ry), pt(cx - rx, cy + k * ry), pt(cx - rx, cy));
  PathBezierTo(pt(cx - rx, cy - k * ry), pt(cx - k * rx, cy - ry), pt(cx, cy - ry));
  PathBezierTo(pt(cx + k * rx, cy - ry), pt(cx + rx, cy - k * ry), pt(cx + rx, cy));
  PathCloseFigure();
}

pg::Region PSPDFMetaFileExportProvider::PathRegion() const {
  // The path flattened to polygons and filled by scan lines (alternate rule).
  pg::CanvasPath path;
  for (size_t i = 0; i < pathPoints_.size(); ++i) {
    const double x = pathPoints_[i].X, y = pathPoints_[i].Y;
    const uint8_t type = pathTypes_[i] & 0x7F;
    if (type == 3 && i + 2 < pathPoints_.size()) {
      path.CurveTo(x, y, pathPoints_[i + 1].X, pathPoints_[i + 1].Y, pathPoints_[i + 2].X,
                   pathPoints_[i + 2].Y);
      i += 2;
    } else if (type == 0) {
      path.MoveTo(x, y);
    } else {
      path.LineTo(x, y);
    }
  }
  std::vector<std::vector<pg::PathPoint>> figures;
  for (pg::CanvasPath::Polygon& polygon : path.Flatten(pg::AffineMatrix{}, 0.25))
    figures.push_back(std::move(polygon.Points));
  double top = 1e300, bottom = -1e300;
  for (const auto& f : figures)
    for (const pg::PathPoint& p : f) top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
  std::vector<RectL> rects;
  if (figures.empty() || !(bottom > top)) return pg::Region();
  // One band per unit, at most 4,096 bands.
  const double step = std::max(1.0, (bottom - top) / 4096);
  std::vector<double> xs;
  for (double y = top; y < bottom; y += step) {
    const double sample = y + step / 2;
    xs.clear();
    for (const auto& f : figures)
      for (size_t i = 0; i < f.size(); ++i) {
        const pg::PathPoint& a = f[i];
        const pg::PathPoint& b = f[(i + 1) % f.size()];
        if ((a.Y <= sample) != (b.Y <= sample))
          xs.push_back(a.X + (sample - a.Y) * (b.X - a.X) / (b.Y - a.Y));
      }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      rects.push_back({static_cast<int32_t>(std::lround(xs[i])),
                       static_cast<int32_t>(std::floor(y)),
                       static_cast<int32_t>(std::lround(xs[i + 1])),
                       static_cast<int32_t>(std::ceil(y + step))});
  }
  return pg::Region::FromRects(rects);
}

// ---- objects and clip ----

void PSPDFMetaFileExportProvider::SelectObject(uint32_t index) {
  if (index & kStockFlag) {
    switch (index & ~kStockFlag) {
      case 0:
        state_.Brush = {0xFFFFFF, pg::BrushStyle::Solid};
        break;
      case 1:
        state_.Brush = {0xAAAAAA, pg::BrushStyle::Solid};
        break;
      case 2:
        state_.Brush = {0x808080, pg::BrushStyle::Solid};
        break;
      case 3:
        state_.Brush = {0x666666, pg::BrushStyle::Solid};
        break;
      case 4:
        state_.Brush = {0x000000, pg::BrushStyle::Solid};
        break;
      case 5:
        state_.Brush.Style = pg::BrushStyle::Clear;
        break;
      case 6:
        state_.Pen.Color = 0xFFFFFF;
        break;
      case 7:
        state_.Pen.Color = 0x000000;
        break;
      case 8:
        state_.Pen.Color = kPSPDFColorNone;
        break;
      case 10:
      case 11:
      case 12:
      case 13:
        state_.Font.Description.Name = u"Arial";
        canvas_.SetFont(state_.Font.Description, state_.TextColor);
        break;
      default:
        break;
    }
    return;
  }
  if (index >= objects_.size() || !objects_[index]) return;
  const PSPDFMetaFileGdiObjectItem& item = *objects_[index];
  switch (item.ObjectKind) {
    case PSPDFMetaFileGdiObjectItem::Kind::Brush:
      state_.Brush = item.Brush;
      break;
    case PSPDFMetaFileGdiObjectItem::Kind::Pen:
      state_.Pen = item.Pen;
      break;
    case PSPDFMetaFileGdiObjectItem::Kind::Font: {
      state_.Font = item.Font;
      // The size in points maps like an x coordinate.
      const double logical = item.Font.Height == 0 ? 12 : std::abs(item.Font.Height) * 0.75;
      state_.Font.Description.SizeInPoints =
          static_cast<float>(std::max(1, std::abs(MapX(logical))));
      canvas_.SetFont(state_.Font.Description, state_.TextColor);
      break;
    }
  }
}

void PSPDFMetaFileExportProvider::SelectClip(const std::optional<pg::Region>& region) {
  canvas_.SetClipRegion(baseClipRegion_->Clone());
  if (!region) return;
  pg::Region moved = *region;
  moved.Offset(-baseWindowOrg_.X, -baseWindowOrg_.Y);
  canvas_.ClipRegion().Combine(moved, RegionOperation::roIntersect, baseWorldTransform_);
}

// ---- records ----

void PSPDFMetaFileExportProvider::PlayRecord(const pg::EmfRecord& record) {
  const uint32_t type = record.Type;
  if (type != kSelectObject && type != kDeleteObject && type != kExtCreateFontIndirectW &&
      type != kExtTextOutA && type != kExtTextOutW)
    FlushText();
  ByteReader r(record.Params, "A metafile record");
  const uint32_t penColor = state_.Pen.Color;
  auto mapAll = [&](std::vector<core::Point>& points) {
    for (core::Point& p : points) p = MapPoint(p.X, p.Y);
  };
  switch (type) {
    case kPolyBezier:
    case kPolyBezier16:
    case kPolygon:
    case kPolygon16:
    case kPolyline:
    case kPolyline16:
    case kPolyBezierTo:
    case kPolyBezierTo16:
    case kPolyLineTo:
    case kPolyLineTo16: {
      r.Rect32();
      const uint32_t count = r.U32();
      const bool small = type >= kPolyBezier16;
      std::vector<core::Point> pts = ReadPoints(r, count, small);
      mapAll(pts);
      if (pts.empty()) break;
      const int32_t width = MapPenWidth(state_.Pen.Width);
      switch (small ? type - kPolyBezier16 + kPolyBezier : type) {
        case kPolyBezier:
          if (InPath() && state_.Brush.Style == pg::BrushStyle::Clear) {
            for (size_t k = 0; 3 * k + 3 < pts.size(); ++k) {
              if (k == 0 || pathPoints_.size() == figureStart_) PathMoveTo(pts[3 * k]);
              PathBezierTo(pts[3 * k + 1], pts[3 * k + 2], pts[3 * k + 3]);
            }
          } else if (!InPath()) {
            Draw([&] { canvas_.PolyBezier(pts, penColor, width, FillColor()); });
          }
          break;
        case kPolygon:
          if (InPath())
            PathAddPolygon(pts, true);
          else
            Draw([&] {
              canvas_.Polygon(pts, static_cast<int32_t>(pts.size()) - 1, state_.PolyFillMode, width,
                              FillColor(), penColor);
            });
          break;
        case kPolyline:
          if (InPath())
            PathAddPolygon(pts, false);
          else
            Draw([&] {
              canvas_.Polyline(pts, static_cast<int32_t>(pts.size()) - 1, width, penColor);
            });
          break;
        case kPolyBezierTo:
          if (InPath())
            for (size_t i = 0; i + 2 < pts.size(); i += 3) {
              PathBezierTo(pts[i], pts[i + 1], pts[i + 2]);
              moveTo_ = pts[i + 2];
            }
          break;
        case kPolyLineTo: {
          std::vector<core::Point> line{moveTo_};
          line.insert(line.end(), pts.begin(), pts.end());
          if (InPath())
            for (const core::Point& p : pts) PathLineTo(p);
          else
            Draw([&] {
              canvas_.Polyline(line, static_cast<int32_t>(line.size()) - 1, width, penColor);
            });
          moveTo_ = pts.back();
          break;
        }
      }
      break;
    }
    case kPolyPolyline:
    case kPolyPolyline16:
    case kPolyPolygon:
    case kPolyPolygon16: {
      r.Rect32();
      const uint32_t polys = r.U32();
      const uint32_t total = r.U32();
      if (polys > r.Remaining() / 4) break;
      std::vector<uint32_t> counts(polys);
      for (uint32_t& c : counts) c = r.U32();
      const bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
      std::vector<core::Point> all = ReadPoints(r, total, small);
      mapAll(all);
      std::vector<std::vector<core::Point>> shapes;
      size_t at = 0;
      for (uint32_t c : counts) {
        if (c > all.size() - at) break;
        shapes.emplace_back(all.begin() + static_cast<ptrdiff_t>(at),
                            all.begin() + static_cast<ptrdiff_t>(at + c));
        at += c;
      }
      const bool polygons = type == kPolyPolygon || type == kPolyPolygon16;
      const int32_t width = MapPenWidth(state_.Pen.Width);
      if (InPath()) {
        for (const auto& s : shapes)
          if (!polygons || s.size() > 1) PathAddPolygon(s, polygons);
        break;
      }
      Draw([&] {
        canvas_.PreparePageContent();
        struct Unprepare {
          PSPDFReportRenderCanvas& c;
          ~Unprepare() { c.UnpreparePageContent(); }
        } unprepare{canvas_};
        PSPDFPageContent& pc = canvas_.PageContent();
        if (!polygons) {
          for (const auto& s : shapes)
            pc.Polyline(s, static_cast<int32_t>(s.size()) - 1, width, penColor);
          return;
        }
        pc.SelectLineWidth(width);
        for (const auto& s : shapes)
          if (s.size() > 1) pc.WritePoints(s, static_cast<int32_t>(s.size()) - 1);
        pc.FillPolygon(penColor, FillColor(), state_.PolyFillMode);
      });
      break;
    }
    case kSetWindowExtEx: {
      const pg::SizeL s = r.Size32();
      state_.WindowExt = {s.Cx, s.Cy};
      break;
    }
    case kSetViewportExtEx: {
      const pg::SizeL s = r.Size32();
      state_.ViewPortExt = {s.Cx, s.Cy};
      break;
    }
    case kSetWindowOrgEx: {
      const pg::PointL p = r.Point32();
      state_.WindowOrg = MapPoint(p.X, p.Y);
      break;
    }
    case kSetViewportOrgEx: {
      const pg::PointL p = r.Point32();
      state_.ViewPortOrg = MapPoint(p.X, p.Y);
      break;
    }
    case kSetPixelV: {
      const pg::PointL p = r.Point32();
      const uint32_t color = r.U32() & 0xFFFFFF;
      const core::Rect box = {MapX(p.X), MapY(p.Y), MapX(double(p.X) + 1), MapY(double(p.Y) + 1)};
      if (InPath())
        PathAddRect(box);
      else
        Draw([&] { canvas_.FillRect(box, color); });
      break;
    }
    case kSetMapMode:
      state_.MapMode = r.I32();
      break;
    case kSetBkMode:
      state_.BackgroundMode = r.I32();
      break;
    case kSetPolyFillMode:
      state_.PolyFillMode = r.I32();
      break;
    case kSetTextAlign:
      state_.TextAlign = r.U32();
      break;
    case kSetTextColor:
      state_.TextColor = r.U32() & 0xFFFFFF;
      break;
    case kSetBkColor:
      state_.BackgroundColor = r.U32() & 0xFFFFFF;
      break;
    case kMoveToEx: {
      const pg::PointL p = r.Point32();
      moveTo_ = MapPoint(p.X, p.Y);
      if (InPath()) PathMoveTo(moveTo_);
      break;
    }
    case kLineTo: {
      const pg::PointL p = r.Point32();
      const core::Point to = MapPoint(p.X, p.Y);
      if (InPath()) {
        PathLineTo(to);
      } else {
        const core::Point line[2] = {moveTo_, to};
        const int32_t width = MapPenWidth(state_.Pen.Width);
        Draw([&] { canvas_.Polyline(line, 1, width, penColor); });
      }
      moveTo_ = to;
      break;
    }
    case kExcludeClipRect:
    case kIntersectClipRect: {
      const RectL b = r.Rect32();
      if (InPath()) break;
      const core::Rect box = MapRect(b.Left, b.Top, b.Right, b.Bottom);
      // The clip changes under the drawing transform and stays after it.
      const core::Point origin = canvas_.WindowOrigin();
      const pg::AffineMatrix world = canvas_.WorldTransform();
      canvas_.SetWorldTransform(DrawingTransform());
      canvas_.SetWindowOrigin(DrawingOrigin());
      if (type == kExcludeClipRect)
        canvas_.ExcludeClipRect(box);
      else
        canvas_.IntersectClipRgn(box);
      canvas_.SetWorldTransform(world);
      canvas_.SetWindowOrigin(origin);
      break;
    }
    case kSaveDc:
      canvas_.SaveState();
      savedStates_.push_back(state_);
      break;
    case kRestoreDc:
      // One level, whatever the record says; nothing left to restore is ignored.
      if (savedStates_.empty()) break;
      canvas_.RestoreState();
      state_ = savedStates_.back();
      savedStates_.pop_back();
      break;
    case kSetWorldTransform:
      state_.Transform = ReadXForm(r);
      break;
    case kModifyWorldTransform: {
      const pg::AffineMatrix m = ReadXForm(r);
      const uint32_t mode = r.U32();
      if (mode == 2)
        state_.Transform = state_.Transform.After(m);
      else if (mode == 3)
        state_.Transform = m.After(state_.Transform);
      else
        state_.Transform = m;
      break;
    }
    case kCreatePen:
    case kCreateBrushIndirect:
    case kExtCreatePen:
    case kExtCreateFontIndirectW: {
      const uint32_t slot = r.U32();
      if (slot >= 65536) break;
      PSPDFMetaFileGdiObjectItem item;
      if (type == kCreatePen) {
        r.U32();  // style (not kept)
        const pg::PointL width = r.Point32();
        item.Color = r.U32() & 0xFFFFFF;
        item.Pen.Color = item.Color;
        item.Pen.Width = width.X;
      } else if (type == kExtCreatePen) {
        r.Skip(16);  // the pattern bitmap's offsets and sizes
        r.U32();     // style
        item.Pen.Width = static_cast<int32_t>(r.U32());
        r.U32();  // brush style
        item.Color = r.U32() & 0xFFFFFF;
        item.Pen.Color = item.Color;
      } else if (type == kCreateBrushIndirect) {
        item.ObjectKind = PSPDFMetaFileGdiObjectItem::Kind::Brush;
        const uint32_t style = r.U32();
        item.Color = r.U32() & 0xFFFFFF;
        const uint32_t hatch = r.U32();
        item.Brush = {item.Color, BrushStyleOf(style, hatch)};
      } else {
        item.ObjectKind = PSPDFMetaFileGdiObjectItem::Kind::Font;
        PSPDFMetaFileFont& f = item.Font;
        f.Height = r.I32();
        r.I32();  // width
        f.Escapement = r.I32();
        const int32_t orientation = r.I32();
        if (f.Escapement == 0) f.Escapement = orientation;
        const int32_t weight = r.I32();
        f.Description.Italic = r.U8() != 0;
        f.Description.Underline = r.U8() != 0;
        f.Description.StrikeOut = r.U8() != 0;
        f.Charset = r.U8();
        r.Skip(3);
        f.PitchAndFamily = r.U8();
        core::String name;
        for (int i = 0; i < 32; ++i) {
          const char16_t c = r.U16();
          if (c == 0) break;
          name += c;
        }
        f.Description.Name = name.empty() ? core::String(u"Arial") : name;
        f.Description.Bold = weight >= 600;
        item.Color = 0;
      }
      if (objects_.size() <= slot) objects_.resize(slot + 1);
      objects_[slot] = std::move(item);
      break;
    }
    case kSelectObject:
      SelectObject(r.U32());
      break;
    case kDeleteObject: {
      const uint32_t slot = r.U32();
      if (slot < objects_.size()) objects_[slot].reset();
      break;
    }
    case kEllipse:
    case kRectangle:
    case kRoundRect: {
      const RectL b = r.Rect32();
      const core::Rect box = MapRect(b.Left, b.Top, b.Right, b.Bottom);
      const int32_t width = MapPenWidth(state_.Pen.Width);
      const uint32_t fill = FillColor();
      if (type == kEllipse) {
        if (InPath()) {
          PathAddEllipse(box);
          break;
        }
        Draw([&] {
          if (HasFill()) canvas_.FillEllipse(box, fill, &state_.Brush, false, state_.TextColor);
          canvas_.DrawEllipseFrame(box, penColor, width);
        });
      } else if (type == kRectangle) {
        if (InPath()) {
          PathAddRect(box);
          break;
        }
        // Without a pen the fill leaves out the right and bottom edges, as a device does.
        const core::Rect inner = penColor == kPSPDFColorNone
                                     ? core::Rect{box.Left, box.Top, MapX(double(b.Right) - 1),
                                                  MapY(double(b.Bottom) - 1)}
                                     : box;
        Draw([&] {
          if (HasFill()) canvas_.FillRectEx(inner, fill, &state_.Brush, false);
          if (fill != penColor && width != 0 && penColor != kPSPDFColorNone)
            canvas_.DrawFrame(box, penColor, kPSPDFAllBorders, width, penColor);
        });
      } else {
        const pg::SizeL corner = r.Size32();
        const int32_t rx = MapX(corner.Cx / 2), ry = MapY(corner.Cy / 2);
        if (InPath()) {
          PathAddRect(box);
          break;
        }
        Draw([&] {
          if (HasFill())
            canvas_.FillRoundRect(box, rx, ry, fill, &state_.Brush, false, state_.TextColor);
          canvas_.DrawRoundFrame(box, rx, width, penColor, ry);
        });
      }
      break;
    }
    case kPie: {
      const RectL b = r.Rect32();
      const pg::PointL s = r.Point32(), e = r.Point32();
      if (InPath()) break;
      const core::Rect box = MapRect(b.Left, b.Top, b.Right, b.Bottom);
      Draw([&] { canvas_.Pie(box, MapPoint(s.X, s.Y), MapPoint(e.X, e.Y), FillColor()); });
      break;
    }
    case kBeginPath:
      if (pathLevel_++ == 0) {
        pathPoints_.clear();
        pathTypes_.clear();
        figureStart_ = 0;
      }
      break;
    case kEndPath:
      pathLevel_ = std::max(0, pathLevel_ - 1);
      break;
    case kCloseFigure:
      PathCloseFigure();
      break;
    case kAbortPath:
      pathPoints_.clear();
      pathTypes_.clear();
      figureStart_ = 0;
      pathLevel_ = 0;
      break;
    case kFillPath:
    case kStrokePath: {
      const RectL b = r.Rect32();
      if (!pathPoints_.empty()) {
        const core::Rect box = MapRect(b.Left, b.Top, b.Right, b.Bottom);
        const bool fill = type == kFillPath;
        const int32_t width = MapPenWidth(state_.Pen.Width);
        Draw([&] {
          canvas_.DrawPath(pathPoints_, pathTypes_, box, fill ? kPSPDFColorNone : penColor,
                           fill ? 0 : width, fill ? FillColor() : kPSPDFColorNone);
        });
      }
      pathPoints_.clear();
      pathTypes_.clear();
      figureStart_ = 0;
      break;
    }
    case kSelectClipPath:
      if (!pathPoints_.empty() && !InPath()) SelectClip(PathRegion());
      pathPoints_.clear();
      pathTypes_.clear();
      figureStart_ = 0;
      break;
    case kFillRgn:
    case kPaintRgn:
    case kExtSelectClipRgn: {
      uint32_t size = 0, brush = 0;
      if (type == kExtSelectClipRgn) {
        size = r.U32();
        r.U32();  // mode (not used)
      } else {
        r.Rect32();
        size = r.U32();
        if (type == kFillRgn) brush = r.U32();
      }
      if (InPath()) break;
      std::vector<RectL> rects = ReadRegionRects(r, size);
      for (RectL& rc : rects) {
        const core::Rect m = MapRect(rc.Left, rc.Top, rc.Right, rc.Bottom);
        rc = {m.Left, m.Top, m.Right, m.Bottom};
      }
      if (type == kExtSelectClipRgn) {
        if (size == 0)
          SelectClip(std::nullopt);
        else
          SelectClip(pg::Region::FromRects(rects));
        break;
      }
      const pg::Region region = pg::Region::FromRects(rects);
      if (type == kFillRgn) {
        if (brush >= objects_.size() || !objects_[brush]) break;
        const uint32_t color = objects_[brush]->Color;
        Draw([&] { canvas_.FillRegion(region, color, nullptr, true, kPSPDFColorNone); });
      } else if (HasFill()) {
        Draw([&] {
          canvas_.FillRegion(region, FillColor(), &state_.Brush, false, kPSPDFColorNone);
        });
      }
      break;
    }
    case kBitBlt:
    case kStretchBlt:
    case kMaskBlt:
    case kStretchDiBits:
    case kAlphaBlend:
      if (!InPath()) DrawBitmapRecord(record);
      break;
    case kExtTextOutA:
    case kExtTextOutW:
      if (!InPath()) TextOut(record, type == kExtTextOutW);
      break;
    default:
      break;
  }
}

void PSPDFMetaFileExportProvider::DrawBitmapRecord(const pg::EmfRecord& record) {
  ByteReader r(record.Params, "A metafile bitmap record");
  r.Rect32();  // bounds
  int32_t xDest = r.I32(), yDest = r.I32();
  int32_t cxDest = 0, cyDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
  uint32_t rop = 0, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0, background = 0;
  if (record.Type == kStretchDiBits) {
    xSrc = r.I32(), ySrc = r.I32(), cxSrc = r.I32(), cySrc = r.I32();
    offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    r.U32();  // usage
    rop = r.U32();
    cxDest = r.I32(), cyDest = r.I32();
  } else {
    cxDest = r.I32(), cyDest = r.I32();
    rop = r.U32();  // ALPHABLEND: the blend function
    xSrc = r.I32(), ySrc = r.I32();
    ReadXForm(r);
    background = r.U32() & 0xFFFFFF;
    r.U32();  // usage
    offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    if (record.Type == kStretchBlt || record.Type == kAlphaBlend) cxSrc = r.I32(), cySrc = r.I32();
  }
  if ((rop & kRopDestination) == kRopDestination) return;
  int64_t left = xDest, top = yDest, right = int64_t(xDest) + cxDest,
          bottom = int64_t(yDest) + cyDest;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  cxDest = ClampCoordinate(double(right - left));
  cyDest = ClampCoordinate(double(bottom - top));
  const core::Rect dest = {MapX(double(left)), MapY(double(top)), MapX(double(right)),
                           MapY(double(bottom))};
  pi::Bitmap source = RecordBitmap(record, offBmi, cbBmi, offBits, cbBits);
  if (source.Empty()) {
    // A BITBLT without a bitmap is a fill with the brush (the text colour for a hollow one).
    if (record.Type != kBitBlt) return;
    const uint32_t color =
        state_.Brush.Style == pg::BrushStyle::Clear ? state_.TextColor : state_.Brush.Color;
    Draw([&] { canvas_.FillRect(dest, color); });
    return;
  }
  if (record.Type == kBitBlt || record.Type == kMaskBlt) cxSrc = cxDest, cySrc = cyDest;
  if (record.Type == kMaskBlt) xSrc = 0, ySrc = 0;
  pi::Bitmap pixels = Crop(source, xSrc, ySrc, cxSrc, cySrc);
  if (pixels.Empty()) return;
  pg::GraphicBitmap picture;
  if (record.Type == kAlphaBlend) {
    // Composited over the record's background colour.
    const pi::Argb back = ArgbOf(background);
    for (int32_t y = 0; y < pixels.Height(); ++y)
      for (int32_t x = 0; x < pixels.Width(); ++x) {
        const pi::Argb p = pixels.Pixel(x, y);
        const uint32_t a = p >> 24;
        auto mix = [&](int shift) {
          const uint32_t s = (p >> shift) & 0xFF, b = (back >> shift) & 0xFF;
          return static_cast<uint8_t>((s * a + b * (255 - a)) / 255);
        };
        pixels.SetPixel(x, y, pi::MakeArgb(mix(16), mix(8), mix(0)));
      }
  } else if (record.Type == kMaskBlt) {
    // Only the pixels that differ from the background colour are drawn.
    const pi::Argb back = ArgbOf(background) & 0xFFFFFF;
    for (int32_t y = 0; y < pixels.Height(); ++y)
      for (int32_t x = 0; x < pixels.Width(); ++x)
        if ((pixels.Pixel(x, y) & 0xFFFFFF) == back) pixels.SetPixel(x, y, 0);
    picture.SetPixelFormat(pg::PixelFormat::pf32bit);
    picture.SetAlphaFormat(pg::AlphaFormat::afDefined);
  }
  if (record.Type != kMaskBlt) picture.SetPixelFormat(pg::PixelFormat::pf24bit);
  picture.SetPixels(std::move(pixels));
  Draw([&] { canvas_.DrawGraphic(picture, dest); });
}

void PSPDFMetaFileExportProvider::TextOut(const pg::EmfRecord& record, bool wide) {
  ByteReader r(record.Params, "A metafile text record");
  r.Rect32();  // bounds
  r.U32();     // graphics mode
  r.U32();     // x scale
  r.U32();     // y scale
  const pg::PointL reference = r.Point32();
  const uint32_t chars = r.U32();
  const uint32_t offString = r.U32();
  const uint32_t options = r.U32();
  const RectL bounds = r.Rect32();
  const uint32_t offDx = r.U32();
  if (chars == 0 || chars > 1u << 20 || offString < kRecordPrefix) return;
  PSPDFMetaFileTextInfo text;
  text.Font = state_.Font;
  text.Options = options;
  ByteReader s(record.Params, "A metafile text record");
  s.Seek(offString - kRecordPrefix);
  if (wide) {
    for (uint32_t i = 0; i < chars; ++i) text.Text += static_cast<char16_t>(s.U16());
  } else {
    const std::span<const uint8_t> bytes = s.Bytes(chars);
    try {
      text.Text = platform::text::Encoding::GetEncoding(
                      static_cast<uint32_t>(PSPDFCharsetCodePage(text.Font.Charset)))
                      .GetString(bytes);
    } catch (const core::Exception&) {
      text.Text = platform::text::Encoding::GetEncoding(1252).GetString(bytes);
    }
  }
  if (options & 0x10) {
    // Glyph indices: the characters the font's cmap maps to them. Each font file is read
    // once per metafile, not once per record.
    std::unique_ptr<PSTTFFile>& ttf = glyphFonts_[text.Font.Description.Name];
    if (!ttf) {
      platform::fonts::Font font;
      font.SetName(text.Font.Description.Name);
      ttf = std::make_unique<PSTTFFile>();
      try {
        ttf->LoadFromFont(font);
      } catch (const core::Exception&) {
        ttf.reset();
      }
    }
    if (!ttf) return;
    try {
      for (char16_t& c : text.Text) c = static_cast<char16_t>(ttf->GetCharCodeByGlyphIndex(c));
    } catch (const core::Exception&) {
      return;
    }
  }
  text.TextOrigin = {reference.X, reference.Y};
  if (offDx >= kRecordPrefix && offDx - kRecordPrefix + 4ull * chars <= record.Params.size()) {
    ByteReader dx(record.Params, "A metafile text record");
    dx.Seek(offDx - kRecordPrefix);
    const bool pairs = (options & 0x2000) != 0;  // ETO_PDY: x and y per character
    int64_t width = 0;
    for (uint32_t i = 0; i < chars && dx.Remaining() >= 4; ++i) {
      width += dx.I32();
      if (pairs && dx.Remaining() >= 4) dx.I32();
    }
    text.TextWidth = ClampCoordinate(double(width));
  }
  const int64_t fontSize = std::abs(int64_t(text.Font.Height));
  if (bounds.Right < 0 && bounds.Bottom < 0) {
    text.TextBounds = {reference.X, reference.Y, Add32(reference.X, text.TextWidth),
                       Add32(reference.Y, fontSize)};
  } else if (text.Font.Escapement == 0) {
    const uint32_t a = state_.TextAlign;
    core::Point o = text.TextOrigin;
    if ((a & 6) == 2) o.X = Add32(o.X, -int64_t(text.TextWidth));
    if ((a & 6) == 6) o.X = Add32(o.X, -int64_t(text.TextWidth / 2));
    if ((a & 8) || (a & 6) == 6) o.Y = bounds.Top;
    text.TextOrigin = o;
    text.TextBounds = {o.X, o.Y, Add32(o.X, int64_t(bounds.Right) - bounds.Left),
                       Add32(o.Y, int64_t(bounds.Bottom) - bounds.Top + fontSize)};
  } else {
    text.TextBounds = {bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
  }
  if (prevTextOut_ && prevTextOut_->Concatenate(text)) return;
  FlushText();
  prevTextOut_ = std::move(text);
}

void PSPDFMetaFileExportProvider::FlushText() {
  if (!prevTextOut_) return;
  PSPDFMetaFileTextInfo text = std::move(*prevTextOut_);
  prevTextOut_.reset();
  WriteText(text);
}

void PSPDFMetaFileExportProvider::WriteText(const PSPDFMetaFileTextInfo& text) {
  const core::Point origin = MapPoint(text.TextOrigin.X, text.TextOrigin.Y);
  const core::Rect bounds = MapRect(text.TextBounds.Left, text.TextBounds.Top,
                                    text.TextBounds.Right, text.TextBounds.Bottom);
  const bool rotated = text.Font.Escapement != 0;
  const int32_t width = (text.Options & 4) || rotated ? MapX(text.TextWidth) : bounds.Width() + 1;
  core::String line = text.Text;
  PDFBiDiHelper::CheckString(line);
  Draw([&] {
    const platform::fonts::FontDescription saved = canvas_.Font();
    const int32_t savedRotation = canvas_.TextRotation();
    canvas_.SetFont(text.Font.Description, state_.TextColor);
    canvas_.SetTextRotation(text.Font.Escapement);
    struct Restore {
      PSPDFReportRenderCanvas& c;
      const platform::fonts::FontDescription& font;
      int32_t rotation;
      uint32_t color;
      ~Restore() {
        c.SetFont(font, color);
        c.SetTextRotation(rotation);
      }
    } restore{canvas_, saved, savedRotation, state_.TextColor};
    canvas_.DrawTextLine(line,
                         core::PointF{static_cast<float>(origin.X), static_cast<float>(origin.Y)},
                         bounds, width, state_.TextColor, 0.0, 0, text.GetNoClip());
  });
}

void PSPDFDrawMetafile(PSPDFReportRenderCanvas& canvas, const pg::GraphicMetafile& graphic,
                       const core::Rect& rect) {
  const pg::Metafile* metafile = graphic.GetMetafile();
  if (!metafile || rect.Width() <= 0 || rect.Height() <= 0) return;
  const pg::EmfMetafile emf = metafile->IsEnhanced() ? *metafile->Emf() : metafile->ToEmf();
  const pg::SizeL size = emf.FrameSizeInPixels();
  if (size.Cx <= 0) return;
  PSPDFMetaFileExportProvider provider(canvas);
  provider.Render(emf, rect, static_cast<float>(rect.Width()) / static_cast<float>(size.Cx));
}

}  // namespace qv::pdf
