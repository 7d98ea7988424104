#include "reports/export/pdf/emf_to_pdf.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/stream.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/graphics/metafile_play_canvas.h"
#include "platform/imaging/scaler.h"

namespace qv::report {

namespace pg = platform::graphics;

namespace {

// 0xAARRGGBB to the canvas colour 0x00BBGGRR the document's colour space takes.
uint32_t EmfPdfColorRef(uint32_t argb) {
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// Whether the path covers nothing: no segment, or every point at one place (a singular
// transform's drawing).
bool EmfPdfDegenerate(const pg::CanvasPath& path) {
  bool segment = false;
  for (pg::CanvasPath::Verb v : path.Verbs())
    segment = segment || v == pg::CanvasPath::Verb::Line || v == pg::CanvasPath::Verb::Curve;
  if (!segment) return true;
  const core::RectF b = path.Bounds();
  return !(b.Right - b.Left > 1e-9) && !(b.Bottom - b.Top > 1e-9);
}

// Whether every pixel of the tile is the same opaque colour.
bool EmfPdfUniformTile(const platform::imaging::Bitmap& tile) {
  const platform::imaging::Argb first = tile.Pixel(0, 0);
  if ((first >> 24) != 0xFF) return false;
  for (int32_t y = 0; y < tile.Height(); ++y)
    for (int32_t x = 0; x < tile.Width(); ++x)
      if (tile.Pixel(x, y) != first) return false;
  return true;
}

// The metafile player of the PDF export: shapes, clips and bitmaps in real coordinates; a
// clip the records set replaces only what the records clipped; an image and mask pair of
// stretched bitmaps is one masked image.
class EMFtoPDFPlayer : public pg::EmfCanvasPlayer {
 public:
  EMFtoPDFPlayer(EMFtoPDFCanvas& canvas, const pg::EmfMetafile& emf)
      : pg::EmfCanvasPlayer(canvas, emf, canvas.Dest()), pdf_(canvas) {}

 protected:
  bool ClipToDestination() const override { return false; }
  bool RealCoordinates() const override { return true; }

  void Comment(const core::String& text) override {
    // The record descriptions are written only in the diagnostic mode.
    if (!text.empty())
      pdf_.CommentLine(core::U8(text));
    else if (ShowComments() && !Parsing().empty())
      pdf_.CommentLine(core::U8(Parsing()));
  }

  void PlayStretchDIBits() override {
    pg::EmfInterpreter::PlayStretchDIBits();
    if (isPreviousAlpha_) {
      // The mask half of a pair drawn with the record before.
      isPreviousAlpha_ = false;
      return;
    }
    const auto* image = dynamic_cast<const EMRBitmap*>(EMRList().back().get());
    if (!image || !IsMaskedImagePair()) {
      DrawStretchDIBits();
      return;
    }
    isPreviousAlpha_ = true;
    const std::unique_ptr<pg::EMRStretchDIBitsObj> next = PeekStretchDIBits();
    const pg::EnhMetaObj& rec = *EMRList().back();
    const int32_t x = rec.I32At(24), y = rec.I32At(28);
    const RectL dest{x, y, pg::RoundToInt32(double(x) + rec.I32At(72)),
                     pg::RoundToInt32(double(y) + rec.I32At(76))};
    if (DC().Data().IsPathBracketOpened) return;
    DrawAlphaBits(dest, MaskedBitmap32(*image, *next));
  }

 private:
  EMFtoPDFCanvas& pdf_;
  bool isPreviousAlpha_ = false;
};

// Restores every graphics state a playback saved and left open, however it ends.
struct ClosesSavedStates {
  EMFtoPDFCanvas& Canvas;
  ~ClosesSavedStates() {
    while (Canvas.SavedStates() > 0) Canvas.WriteRestoreState();
  }
};

}  // namespace

// ---------------------------------------------------------------- the canvas

namespace {

constexpr pdf::PDFOperatorStyle kEmfOperatorStyle{pdf::PDFNumberStyle::Trimmed, 2, "\n", "", true};

}  // namespace

EMFtoPDFOperators::EMFtoPDFOperators(core::Stream& out)
    : pdf::PDFOperatorWriter(kEmfOperatorStyle), out_(out) {}

void EMFtoPDFOperators::AppendOperatorLine(std::string_view text, std::string_view lineEnd) {
  line_.assign(text);
  line_ += lineEnd;
  out_.WriteBuffer(line_.data(), int64_t(line_.size()));
}

EMFtoPDFCanvas::EMFtoPDFCanvas(core::Stream& out, const PDFRectF& pdfRect, PDFObjectsHelper& poh)
    : operators_(out), poh_(poh), pdfRect_(pdfRect) {
  const long double w = pdfRect.Right - pdfRect.Left, h = pdfRect.Top - pdfRect.Bottom;
  auto units = [](long double pt) {
    if (!std::isfinite(double(pt))) return int32_t(1);
    return std::max<int32_t>(
        1, int32_t(std::lround(double(std::clamp<long double>(std::fabs(pt), 0, 1e6)) *
                               kUnitsPerPoint)));
  };
  dest_ = {0, 0, units(w), units(h)};
  kx_ = std::isfinite(double(w)) ? w / dest_.Width() : 0;
  ky_ = std::isfinite(double(h)) ? h / dest_.Height() : 0;
  // A picture pixel of the player is a canvas unit: the device resolution makes text
  // measure in the same units.
  SetPixelsPerInch(96, 96);
}

void EMFtoPDFCanvas::CommentLine(std::string_view message) {
  CrLfLine("%--" + std::string(message));
}

ExportPointF EMFtoPDFCanvas::ToPDF(double x, double y) const {
  return {pdfRect_.Left + x * kx_, pdfRect_.Top - y * ky_};
}

pdf::PDFContentPoint EMFtoPDFCanvas::PagePoint(double x, double y) const {
  const ExportPointF p = ToPDF(x, y);
  return {p.X, p.Y};
}

std::string EMFtoPDFCanvas::Pt(double x, double y) const {
  const ExportPointF p = ToPDF(x, y);
  return Num(precision_, p.X) + ' ' + Num(precision_, p.Y);
}

long double EMFtoPDFCanvas::UnitToPDF() const {
  return (std::fabs(kx_) + std::fabs(ky_)) / 2;
}

void EMFtoPDFCanvas::ClipPDFRect(const PDFRectF& r) {
  operators_.WriteRectangle(r.Left, r.Bottom, r.Right - r.Left, r.Top - r.Bottom);
  operators_.WriteClip(true);
}

void EMFtoPDFCanvas::WriteFillPaint(const pg::Paint& paint) {
  if (paint.Kind != pg::PaintKind::Texture || !paint.Texture || paint.Texture->Empty()) {
    Line(poh_.Color2Fill(EmfPdfColorRef(paint.Argb)));
    return;
  }
  // A tile of one colour (a one-bit brush with its bits all set or all clear) is that colour.
  if (EmfPdfUniformTile(*paint.Texture)) {
    Line(poh_.Color2Fill(EmfPdfColorRef(paint.Texture->Pixel(0, 0))));
    return;
  }
  const platform::imaging::Bitmap& tile = *paint.Texture;
  bool alpha = false;
  for (int32_t y = 0; y < tile.Height() && !alpha; ++y)
    for (int32_t x = 0; x < tile.Width() && !alpha; ++x) alpha = (tile.Pixel(x, y) >> 24) != 0xFF;
  platform::graphics::GraphicBitmap graphic;
  const long double area = static_cast<long double>(tile.Width()) * tile.Height();
  const long double s = area > 0 ? 32 / std::sqrt(area) : 1;
  if (!alpha && s > 1) {
    // Small tiles are enlarged to at least 1024 pixels, so viewers do not blur them away.
    graphic.SetPixels(platform::imaging::Scale(tile, int32_t(std::lround(double(tile.Width() * s))),
                                               int32_t(std::lround(double(tile.Height() * s))),
                                               platform::imaging::Interpolation::NearestNeighbor));
  } else {
    graphic.SetPixels(tile);
  }
  const pg::AffineMatrix& m = paint.TextureMatrix;
  auto size = [](long double v) {
    return std::max<int32_t>(1, int32_t(std::lround(double(std::clamp<long double>(v, 0, 1e4)))));
  };
  const int32_t image = poh_.OutImage(graphic);
  const int32_t n = poh_.OutPattern(image, size(tile.Width() * std::hypot(m.M11, m.M12) * kx_),
                                    size(tile.Height() * std::hypot(m.M21, m.M22) * ky_));
  CrLfLine("/Pattern cs");
  CrLfLine("/P" + std::to_string(n) + " scn");
}

void EMFtoPDFCanvas::FillPath(const pg::CanvasPath& path, pg::FillRule rule,
                              const pg::Paint& paint) {
  if (forceNullBrush_ || EmfPdfDegenerate(path)) return;
  WriteSaveState();
  WriteFillPaint(paint);
  WritePath(path);
  Line(rule == pg::FillRule::EvenOdd ? "f*" : "f");
  WriteRestoreState();
}

void EMFtoPDFCanvas::StrokePath(const pg::CanvasPath& path, const pg::LineStyle& style,
                                const pg::Paint& paint) {
  if (EmfPdfDegenerate(path)) return;
  long double k = UnitToPDF();
  // A pen of one unit is a cosmetic pen (or thinner than one): one pixel of the picture.
  double width = style.Width;
  if (width <= 1 + 1e-9 && pixelUnits_ > 1) {
    width = 1;
    k *= pixelUnits_;
  }
  WriteSaveState();
  std::string dash = "[";
  for (size_t i = 0; i < style.Dashes.size(); ++i)
    dash += (i ? " " : "") + Num(3, style.Dashes[i] * k);
  Line(dash + "] " + Num(3, style.DashPhase * k) + " d");
  Line(poh_.Color2Stroke(EmfPdfColorRef(paint.Argb)));
  Line(Num(2, width * k) + " w");
  Line(Num(3, style.MiterLimit) + " M");
  if (barcode_ || style.Cap == pg::LineCap::Square)
    Line("2 J");
  else if (style.Cap == pg::LineCap::Round)
    Line("1 J");
  else
    Line("0 J");
  if (barcode_ || style.Join == pg::LineJoin::Miter)
    Line("0 j");
  else if (style.Join == pg::LineJoin::Round)
    Line("1 j");
  else
    Line("2 j");
  WritePath(path);
  Line("S");
  WriteRestoreState();
}

// ---------------------------------------------------------------- rectangles and masks

void EMFtoPDFCanvas::FillRect(const core::Rect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || brush_.Style == pg::BrushStyle::Clear) return;
  WriteSaveState();
  Line(poh_.Color2Fill(brush_.Color & 0xFFFFFF));
  const ExportPointF p = ToPDF(rect.Left, rect.Bottom);
  operators_.WriteRectangle(p.X, p.Y, rect.Width() * kx_, rect.Height() * ky_);
  Line("f");
  WriteRestoreState();
}

void EMFtoPDFCanvas::FillMaskRuns(std::span<const core::Rect> runs, uint32_t color) {
  pg::CanvasPath path;
  for (const core::Rect& r : runs) path.AddRectangle(r.Left, r.Top, r.Width(), 1);
  pg::Paint paint;
  paint.Argb = 0xFF000000u | EmfPdfColorRef(color);
  FillPath(path, pg::FillRule::NonZero, paint);
}

// ---------------------------------------------------------------- the converter

EMFtoPDFExport::EMFtoPDFExport(std::span<const uint8_t> metafile, core::Stream& out,
                               const PDFRectF& pdfRect, PDFObjectsHelper& poh)
    : metafile_(metafile), pdfRect_(pdfRect), canvas_(out, pdfRect, poh) {}

EMFtoPDFExport::~EMFtoPDFExport() = default;

void EMFtoPDFExport::PlayMetaFile() {
  canvas_.WriteSaveState();
  const ClosesSavedStates close{canvas_};
  std::optional<pg::EmfMetafile> emf;
  try {
    emf = pg::EmfMetafile::Read(metafile_);
  } catch (const core::Exception&) {
    return;
  }
  const pg::EmfHeader& h = emf->Header();
  double pixels = (double(h.Frame.Right) - h.Frame.Left) * h.DpiX() / 2540.0;
  if (!(pixels > 0)) pixels = double(h.Bounds.Right) - h.Bounds.Left + 1.0;
  Prepare(h.Description, pixels);
  EMFtoPDFPlayer player(canvas_, *emf);
  player.SetShowComments(showComments_);
  player.Play();
}

void EMFtoPDFExport::PlayDrawing(const core::String& description, const core::Size& pixels,
                                 const Drawing& draw) {
  canvas_.WriteSaveState();
  const ClosesSavedStates close{canvas_};
  if (pixels.Width <= 0 || pixels.Height <= 0) return;
  Prepare(description, pixels.Width);
  draw(canvas_, double(canvas_.Dest().Width()) / pixels.Width,
       double(canvas_.Dest().Height()) / pixels.Height);
}

void EMFtoPDFExport::Prepare(const core::String& description, double pixels) {
  auto described = [&](const char16_t* name) {
    return description.find(name) != core::String::npos;
  };
  if (clipped_) {
    PDFRectF r = pdfRect_;
    // A rich text object draws to the right of its own rectangle as far again.
    if (described(u"TRPRICHVIEW")) r.Right = 2 * r.Right - r.Left;
    canvas_.ClipPDFRect(r);
  }
  canvas_.SetBarcode(described(u"TRPBARCODEVIEW") || described(u"TRPBARCODE2DVIEW"));
  canvas_.SetCheckBox(described(u"TRPCHECKBOXVIEW"));
  if (pixels > 0) canvas_.SetPixelUnits(canvas_.Dest().Width() / pixels);
}

}  // namespace qv::report
