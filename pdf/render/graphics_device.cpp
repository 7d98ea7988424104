// The rendering interpreter: paths, clips, colours and patterns, images, groups and soft
// masks through the platform canvas.
#include "pdf/render/graphics_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "pdf/model/content/commands.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/imaging/functions.h"
#include "pdf/model/imaging/image_data_sources.h"
#include "pdf/model/imaging/image_storage.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/objects/shared_types.h"
#include "pdf/render/blending.h"
#include "pdf/render/shading_painter.h"
#include "platform/graphics/canvas_argb.h"

namespace qv::pdf {

namespace {

namespace gfx = platform::graphics;
namespace img = platform::imaging;

gfx::AffineMatrix DeviceAffineOf(const PDFTransformationMatrix& m) {
  return {m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()};
}

PDFTransformationMatrix DevicePdfMatrixOf(const gfx::AffineMatrix& m) {
  return PDFTransformationMatrix(static_cast<float>(m.M11), static_cast<float>(m.M12),
                                 static_cast<float>(m.M21), static_cast<float>(m.M22),
                                 static_cast<float>(m.Dx), static_cast<float>(m.Dy));
}

uint8_t DeviceByteOf(double v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L));
}

// The device bounds of a path (control points included).
std::optional<core::RectF> DevicePathBounds(const gfx::CanvasPath& path, double widen) {
  if (path.Empty()) return std::nullopt;
  core::RectF r = path.Bounds();
  if (!std::isfinite(r.Left) || !std::isfinite(r.Top) || !std::isfinite(r.Right) ||
      !std::isfinite(r.Bottom))
    return std::nullopt;
  r.Left -= static_cast<float>(widen);
  r.Top -= static_cast<float>(widen);
  r.Right += static_cast<float>(widen);
  r.Bottom += static_cast<float>(widen);
  return r;
}

core::RectF DeviceBoundsOfPoints(std::initializer_list<gfx::PathPoint> points) {
  gfx::CanvasPath path;
  for (const gfx::PathPoint& p : points) path.LineTo(p.X, p.Y);
  return path.Bounds();
}

// A device coordinate as a whole pixel, rounded down or up, kept within ±10^9 (not a
// number counts as 0).
int32_t DevicePixelOf(double v, bool up) {
  if (std::isnan(v)) return 0;
  const double clamped = std::clamp(v, -1e9, 1e9);
  return static_cast<int32_t>(up ? std::ceil(clamped) : std::floor(clamped));
}

gfx::PathPoint DeviceMap(const gfx::AffineMatrix& m, double x, double y) {
  return {m.M11 * x + m.M21 * y + m.Dx, m.M12 * x + m.M22 * y + m.Dy};
}

// The rectangle's corners under the matrix, as a closed figure.
gfx::CanvasPath DeviceQuadrilateral(const gfx::AffineMatrix& m, const PDFRectangle& r) {
  const gfx::PathPoint a = DeviceMap(m, r.Left, r.Bottom), b = DeviceMap(m, r.Right, r.Bottom),
                       c = DeviceMap(m, r.Right, r.Top), d = DeviceMap(m, r.Left, r.Top);
  gfx::CanvasPath path;
  path.MoveTo(a.X, a.Y);
  path.LineTo(b.X, b.Y);
  path.LineTo(c.X, c.Y);
  path.LineTo(d.X, d.Y);
  path.Close();
  return path;
}

// Runs the drawing clipped to the paint's box, when it has one.
void DeviceDrawInBox(gfx::Canvas& canvas, const gfx::CanvasPath& box,
                     const std::function<void()>& drawing) {
  if (box.Empty()) {
    drawing();
    return;
  }
  canvas.SaveClip();
  canvas.ClipPath(box, gfx::FillRule::NonZero);
  drawing();
  canvas.RestoreClip();
}

}  // namespace

PDFRenderingInterpreter::PDFRenderingInterpreter()
    : context_(std::make_shared<PDFRenderContext>()) {}

PDFRenderingInterpreter::~PDFRenderingInterpreter() = default;

void PDFRenderingInterpreter::SetNestedStart(std::shared_ptr<PDFRenderContext> context,
                                             const PDFTransformationMatrix& deviceMatrix,
                                             std::optional<PDFRectangle> clipBox) {
  context_ = std::move(context);
  nestedMatrix_ = deviceMatrix;
  nestedClip_ = clipBox;
}

void PDFRenderingInterpreter::Render(PDFPage& page, const PDFRenderParameters& parameters) {
  // The page may have changed since an earlier rendering by this interpreter.
  context_->FormBlends.clear();
  renderParameters_ = &parameters;
  pageRepository_ = dynamic_cast<PDFDocumentRepository*>(page.GetRepository());
  renderingPage_ = &page;
  struct PageGuard {
    PDFPage*& page;
    ~PageGuard() { page = nullptr; }
  } pageGuard{renderingPage_};
  Export(page, parameters);
}

void PDFRenderingInterpreter::Render(PDFCommandList& commands,
                                     const PDFRenderParameters& parameters) {
  renderParameters_ = &parameters;
  Export(commands, parameters);
}

core::PointF PDFRenderingInterpreter::GetBoundsOffset() const {
  return renderParameters_ ? renderParameters_->Position : core::PointF{};
}

PDFDeviceMapping PDFRenderingInterpreter::Mapping() const {
  PDFDeviceMapping mapping;
  mapping.Scale = Parameters() ? Parameters()->ScaleFactor : 1;
  mapping.Offset = BoundsOffset();
  mapping.Angle = Parameters() ? ((Parameters()->Angle % 360) + 360) % 360 : 0;
  return mapping;
}

gfx::AffineMatrix PDFRenderingInterpreter::DeviceMatrix() {
  return DeviceAffineOf(DeviceTransformMatrix())
      .After(DeviceAffineOf(GraphicsState().TransformMatrix()));
}

core::Rect PDFRenderingInterpreter::PageDeviceRect() const {
  const core::RectF& r = PageClippingRect();
  const float x0 = std::min(r.Left, r.Right), x1 = std::max(r.Left, r.Right);
  const float y0 = std::min(r.Top, r.Bottom), y1 = std::max(r.Top, r.Bottom);
  return {DevicePixelOf(x0, false), DevicePixelOf(y0, false), DevicePixelOf(x1, true),
          DevicePixelOf(y1, true)};
}

void PDFRenderingInterpreter::BeginExport() {
  canvas_ = renderParameters_ ? renderParameters_->Canvas : nullptr;
  clip_.clear();
  clipStack_.clear();
  clipApplied_ = false;
  textLayerAlpha_ = 255;
  PDFCustomCommandInterpreter::BeginExport();
  // The page box in page space, for trimming clip paths.
  const std::array<core::PointF, 4>& box = TransformedBoundingBox();
  float l = box[0].X, r = box[0].X, b = box[0].Y, t = box[0].Y;
  for (const core::PointF& p : box) {
    l = std::min(l, p.X);
    r = std::max(r, p.X);
    b = std::min(b, p.Y);
    t = std::max(t, p.Y);
  }
  boundingBoxClipper_ = std::make_unique<PDFPolygonClipper>(PDFRectangle(l, b, r, t));
  if (nestedMatrix_) {
    // Offscreen: user space goes straight to the layer's pixels.
    const PDFTransformationMatrix inverseDevice = DeviceTransformMatrix().Invert();
    GraphicsState().SetTransformMatrix(
        PDFTransformationMatrix::Multiply(*nestedMatrix_, inverseDevice));
    if (nestedClip_) ClipToRectangle(*nestedClip_);
    if (nestedColor_) {
      GraphicsState().SetNonStrokingColor(*nestedColor_);
      GraphicsState().SetStrokingColor(*nestedColor_);
    }
  }
}

void PDFRenderingInterpreter::EndExport() {
  FlushSemitransparentText();
  ReleaseClip();
  fonts_.clear();
}

void PDFRenderingInterpreter::ExecuteContent(PDFCommandList& commands,
                                             const PDFAnnotationList* annotations) {
  // A page is a group of its own whose backdrop is transparent, composited onto the paper
  // when it is done: content that blends meets what the page drew, not the white paper.
  // Only a page that blends in a way white shows needs the layer.
  const bool isolate =
      renderingPage_ && context_->Depth == 0 && canvas_ && PageBlendsWithPaper(*renderingPage_);
  ++context_->Depth;
  struct DepthGuard {
    PDFRenderContext& context;
    ~DepthGuard() { --context.Depth; }
  } guard{*context_};
  if (!isolate) {
    PDFCustomCommandInterpreter::ExecuteContent(commands, annotations);
    return;
  }
  gfx::Canvas* page = canvas_;
  page->BeginGroup();
  struct PageGroupGuard {
    PDFRenderingInterpreter* self;
    gfx::Canvas* page;
    ~PageGroupGuard() {
      self->FlushSemitransparentText();
      self->ReleaseClip();
      page->EndGroup({});
    }
  } groupGuard{this, page};
  PDFCustomCommandInterpreter::ExecuteContent(commands, annotations);
}

// ---- Clips ----

void PDFRenderingInterpreter::ReleaseClip() {
  if (clipApplied_ && canvas_) canvas_->RestoreClip();
  clipApplied_ = false;
}

void PDFRenderingInterpreter::EnsureClip() {
  if (clipApplied_ || !canvas_) return;
  canvas_->SaveClip();
  clipApplied_ = true;
  const core::Rect page = PageDeviceRect();
  gfx::CanvasPath pageBox;
  pageBox.AddRectangle(page.Left, page.Top, page.Width(), page.Height());
  canvas_->ClipPath(pageBox, gfx::FillRule::NonZero);
  for (const ClipEntry& entry : clip_) canvas_->ClipPath(entry.Path, entry.Rule);
}

void PDFRenderingInterpreter::IntersectClip() {
  FlushSemitransparentText();
  const std::optional<bool> rule = ClipUseNonZeroWindingRule();
  const PDFGraphicsPaths pagePaths =
      PDFGraphicsPath::Transform(Paths(), GraphicsState().TransformMatrix());
  PDFGraphicsPaths clipped;
  for (const std::unique_ptr<PDFGraphicsPath>& path : pagePaths) {
    std::unique_ptr<PDFGraphicsPath> cut =
        boundingBoxClipper_ ? boundingBoxClipper_->Clip(*path) : nullptr;
    clipped.push_back(cut ? std::move(cut) : path->Clone());
  }
  const PDFGraphicsPathBuilder builder(Mapping(), UseRectangularPath());
  ClipEntry entry;
  entry.Rule = rule.value_or(true) ? gfx::FillRule::NonZero : gfx::FillRule::EvenOdd;
  const PDFFillPathInfo info = builder.CreateFillPath(clipped);
  entry.Path = info.GraphicsPath;
  if (!info.StrokePath.Empty()) {
    // Pieces without area clip to themselves one pixel wide: each straight piece becomes a
    // pixel-wide box beside the fill (figures of one turn, so the nonzero rule unites
    // them).
    entry.Rule = gfx::FillRule::NonZero;
    for (const gfx::CanvasPath::Polygon& piece : info.StrokePath.Flatten({}, 0.25))
      for (size_t i = 0; i + 1 < piece.Points.size(); ++i) {
        const gfx::PathPoint a = piece.Points[i], b = piece.Points[i + 1];
        double dx = b.X - a.X, dy = b.Y - a.Y;
        const double length = std::hypot(dx, dy);
        if (length <= 0) continue;
        dx /= length * 2;
        dy /= length * 2;
        entry.Path.MoveTo(a.X - dy - dx, a.Y + dx - dy);
        entry.Path.LineTo(b.X - dy + dx, b.Y + dx + dy);
        entry.Path.LineTo(b.X + dy + dx, b.Y - dx + dy);
        entry.Path.LineTo(a.X + dy - dx, a.Y - dx - dy);
        entry.Path.Close();
      }
  }
  clip_.push_back(std::move(entry));
  ReleaseClip();
}

void PDFRenderingInterpreter::EndText() {
  PDFCustomCommandInterpreter::EndText();
  if (!textClipPending_) return;
  FlushSemitransparentText();
  textClipPending_ = false;
  ClipEntry entry;
  entry.Path = std::move(textClip_);
  entry.Rule = gfx::FillRule::NonZero;
  textClip_ = {};
  clip_.push_back(std::move(entry));
  ReleaseClip();
}

void PDFRenderingInterpreter::SaveGraphicsState() {
  const size_t before = GraphicsStateStackCount();
  PDFCustomCommandInterpreter::SaveGraphicsState();
  if (GraphicsStateStackCount() > before) clipStack_.push_back(clip_);
}

void PDFRenderingInterpreter::RestoreGraphicsState() {
  const size_t before = GraphicsStateStackCount();
  const double alpha = GraphicsState().Parameters().NonStrokingColorAlpha();
  PDFCustomCommandInterpreter::RestoreGraphicsState();
  if (GraphicsStateStackCount() < before && !clipStack_.empty()) {
    if (GraphicsState().Parameters().NonStrokingColorAlpha() != alpha) FlushSemitransparentText();
    const bool changed = clipStack_.back().size() != clip_.size();
    clip_ = std::move(clipStack_.back());
    clipStack_.pop_back();
    if (changed) ReleaseClip();
  }
}

void PDFRenderingInterpreter::SetGraphicsStateParameters(PDFGraphicsStateParameters* parameters) {
  const int32_t before = DeviceByteOf(GraphicsState().Parameters().NonStrokingColorAlpha());
  PDFCustomCommandInterpreter::SetGraphicsStateParameters(parameters);
  if (DeviceByteOf(GraphicsState().Parameters().NonStrokingColorAlpha()) != before)
    FlushSemitransparentText();
}

// ---- Colours and paints ----

uint32_t PDFRenderingInterpreter::ArgbOf(const PDFColor& color, double alpha) const {
  const uint32_t a =
      color.IsNull() ? 255 : static_cast<uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255);
  const PDFARGBColor c(color);
  return TransferArgb((a << 24) | (uint32_t{DeviceByteOf(c.Red)} << 16) |
                      (uint32_t{DeviceByteOf(c.Green)} << 8) | DeviceByteOf(c.Blue));
}

void PDFRenderingInterpreter::TransferPaint(gfx::Paint& paint, img::Bitmap* texture) const {
  if (!HasTransfer()) return;
  for (gfx::PaintStop& stop : paint.Stops) stop.Argb = TransferArgb(stop.Argb);
  for (gfx::PaintPatch& patch : paint.Patches)
    for (uint32_t& argb : patch.Argb) argb = TransferArgb(argb);
  if (texture)
    for (int32_t y = 0; y < texture->Height(); ++y)
      for (int32_t x = 0; x < texture->Width(); ++x)
        texture->SetPixel(x, y, TransferArgb(texture->Pixel(x, y)));
}

bool PDFRenderingInterpreter::HasTransfer() const {
  const std::vector<Ref<PDFCustomFunction>>& functions =
      GraphicsState().Parameters().TransferFunctions();
  if (functions.empty()) return false;
  std::vector<const void*> key;
  for (const Ref<PDFCustomFunction>& f : functions) key.push_back(f.get());
  if (key == transferKey_) return true;
  transferKey_ = std::move(key);
  for (size_t channel = 0; channel < 3; ++channel) {
    const PDFCustomFunction* f = functions[functions.size() == 1 ? 0 : channel].get();
    for (int32_t i = 0; i < 256; ++i) {
      double v = i / 255.0;
      if (f) {
        try {
          const double in[] = {v};
          const std::vector<double> out = f->CreateTransformedComponents(in);
          if (!out.empty()) v = out[0];
        } catch (const core::Exception&) {
        }
      }
      transferTables_[channel][static_cast<size_t>(i)] = DeviceByteOf(v);
    }
  }
  return true;
}

uint32_t PDFRenderingInterpreter::TransferArgb(uint32_t argb) const {
  if (!HasTransfer()) return argb;
  return (argb & 0xFF000000u) | (uint32_t{transferTables_[0][(argb >> 16) & 0xFF]} << 16) |
         (uint32_t{transferTables_[1][(argb >> 8) & 0xFF]} << 8) | transferTables_[2][argb & 0xFF];
}

bool PDFRenderingInterpreter::MakePaint(bool stroking, gfx::Paint& paint,
                                        std::unique_ptr<img::Bitmap>& texture, uint32_t* background,
                                        gfx::CanvasPath* box) {
  if (background) *background = 0;
  if (box) box->Clear();
  const PDFGraphicsState& state = GraphicsState();
  const PDFColor& color = stroking ? state.StrokingColor() : state.NonStrokingColor();
  const double alpha = stroking ? state.Parameters().StrokingColorAlpha()
                                : state.Parameters().NonStrokingColorAlpha();
  paint = gfx::Paint{};
  if (!color.IsNull() && color.Pattern()) {
    auto* pattern = dynamic_cast<PDFCustomPattern*>(color.Pattern());
    if (auto* shadingPattern = dynamic_cast<PDFShadingPattern*>(pattern)) {
      if (!shadingPattern->Shading()) return false;
      // The background's raw components by their count.
      if (const PDFColor& back = shadingPattern->Shading()->BackgroundColor();
          background && !back.IsNull() && !back.Components().empty())
        *background = ArgbOf(back, 1) | 0xFF000000u;
      // The pattern space is the CTM of the form or page the pattern is used in.
      const gfx::AffineMatrix patternToDevice = DeviceAffineOf(DeviceTransformMatrix())
                                                    .After(DeviceAffineOf(TilingTransformMatrix()))
                                                    .After(DeviceAffineOf(pattern->Matrix()));
      if (!PDFShadingPainter::MakePaint(*shadingPattern->Shading(), patternToDevice,
                                        PageDeviceRect(), alpha, paint, texture))
        return false;
      // The shading's box is in pattern space.
      if (const PDFRectangle& r = shadingPattern->Shading()->BoundingBox();
          box && !r.IsNull() && r.GetWidth() != 0 && r.GetHeight() != 0)
        *box = DeviceQuadrilateral(patternToDevice, r);
      TransferPaint(paint, texture.get());
      return true;
    }
    if (auto* tiling = dynamic_cast<PDFTilingPattern*>(pattern))
      return MakeTilingPaint(*tiling, color, paint, texture);
    return false;
  }
  paint.Argb = ArgbOf(color, alpha);
  return true;
}

bool PDFRenderingInterpreter::UseRectangularPath() const {
  return Paths().size() <= 1 && PDFIsAxisParallel(GraphicsState().TransformMatrix());
}

bool PDFRenderingInterpreter::ShouldAntialias(bool filling) const {
  if (!UseRectangularPath() || GraphicsState().Parameters().SmoothnessTolerance() != 0) return true;
  for (const std::unique_ptr<PDFGraphicsPath>& path : Paths())
    if (!path->IsFlat(filling)) return true;
  return false;
}

// ---- Offscreen rendering ----

core::Rect PDFRenderingInterpreter::OffscreenRect(const core::RectF& bounds) const {
  // The whole pixels that meet the bounds, inside the page and the clip's bounds.
  const auto pixel = [](float v, bool up) { return DevicePixelOf(v, up); };
  const core::Rect page = PageDeviceRect();
  core::Rect r{std::max(pixel(bounds.Left, false), page.Left),
               std::max(pixel(bounds.Top, false), page.Top),
               std::min(pixel(bounds.Right, true), page.Right),
               std::min(pixel(bounds.Bottom, true), page.Bottom)};
  for (const ClipEntry& entry : clip_) {
    const core::RectF c = entry.Path.Bounds();
    r.Left = std::max(r.Left, pixel(c.Left, false));
    r.Top = std::max(r.Top, pixel(c.Top, false));
    r.Right = std::min(r.Right, pixel(c.Right, true));
    r.Bottom = std::min(r.Bottom, pixel(c.Bottom, true));
  }
  if (r.Right <= r.Left || r.Bottom <= r.Top) return {};
  return r;
}

img::Bitmap PDFRenderingInterpreter::RenderOffscreen(
    PDFCommandList& commands, const core::Rect& rect, const PDFTransformationMatrix& deviceMatrix,
    std::optional<PDFRectangle> clipBox, const PDFColor* uncolored, const img::Bitmap* backdrop) {
  if (context_->Depth >= kMaxOffscreenDepth || rect.Width() <= 0 || rect.Height() <= 0) return {};
  gfx::ArgbImageCanvas layer(rect.Width(), rect.Height());
  if (backdrop)
    layer.DrawImage(*backdrop,
                    gfx::AffineMatrix{double(rect.Width()), 0, 0, double(rect.Height()), 0, 0},
                    gfx::ImageFilter::Nearest, 1);
  PDFRenderParameters nested;
  nested.Canvas = &layer;
  nested.Rect = {0, 0, rect.Width(), rect.Height()};
  nested.Bounds = {0, static_cast<float>(rect.Height()), static_cast<float>(rect.Width()), 0};
  nested.ScaleFactor = 1;
  nested.CancelCallback = Parameters() ? Parameters()->CancelCallback : nullptr;
  PDFRenderingInterpreter device;
  device.SetPrinting(IsPrinting());
  const PDFTransformationMatrix toLayer = PDFTransformationMatrix::Multiply(
      deviceMatrix, PDFTransformationMatrix(1, 0, 0, 1, static_cast<float>(-rect.Left),
                                            static_cast<float>(-rect.Top)));
  device.SetNestedStart(context_, toLayer, clipBox);
  if (uncolored) {
    // An uncoloured pattern paints in the colour that selected it.
    device.nestedColor_ = *uncolored;
  }
  device.Render(commands, nested);
  return layer.ToBitmap();
}

img::Bitmap PDFRenderingInterpreter::RenderSoftMask(PDFCustomSoftMask& mask,
                                                    const core::Rect& rect) {
  PDFXFormGroup* group = mask.TransparencyGroup();
  if (!group || context_->Drawing.contains(group)) return {};
  context_->Drawing.insert(group);
  struct DrawingGuard {
    PDFRenderContext& context;
    const void* key;
    ~DrawingGuard() { context.Drawing.erase(key); }
  } guard{*context_, group};
  PDFTransformationMatrix matrix = GraphicsState().SoftMaskTransformMatrix();
  if (matrix.IsNull()) matrix = GraphicsState().TransformMatrix();
  if (!group->Matrix().IsNull())
    matrix = PDFTransformationMatrix::Multiply(group->Matrix(), matrix);
  const PDFTransformationMatrix device =
      PDFTransformationMatrix::Multiply(matrix, DeviceTransformMatrix());
  img::Bitmap rendered = RenderOffscreen(group->Commands(), rect, device, group->BBox());
  if (rendered.Empty()) return {};
  if (auto* luminosity = dynamic_cast<PDFLuminositySoftMask*>(&mask)) {
    PDFColor backdrop = luminosity->BackdropColor();
    if (PDFCustomColorSpace* space = group->GetColorSpace();
        space && !backdrop.IsNull() && !backdrop.Components().empty())
      backdrop = space->Transform(backdrop);
    const uint32_t bc =
        backdrop.IsNull() || backdrop.Components().empty() ? 0xFF000000 : ArgbOf(backdrop, 1);
    PDFLuminosityMaskBlender::ToAlphaMask(rendered, bc, mask.TransparencyFunction());
  } else {
    PDFAlphaMaskBlender::ToAlphaMask(rendered, mask.TransparencyFunction());
  }
  return rendered;
}

void PDFRenderingInterpreter::PerformRendering(const core::RectF& bounds,
                                               const std::function<void()>& drawing) {
  if (IsCancelled() || !canvas_) return;
  const PDFGraphicsStateParameters& parameters = GraphicsState().Parameters();
  PDFCustomSoftMask* mask = parameters.SoftMask();
  if (mask && mask->IsEmptySoftMask()) mask = nullptr;
  const bool blend = PDFBackdropImageBlender::Supports(parameters.BlendMode());
  if (!mask && !blend) {
    EnsureClip();
    drawing();
    return;
  }
  const core::Rect r = OffscreenRect(bounds);
  if (r.Width() <= 0 || r.Height() <= 0) return;
  ReleaseClip();
  img::Bitmap layerPixels;
  {
    gfx::ArgbImageCanvas layer(r.Width(), r.Height());
    gfx::Canvas* page = canvas_;
    canvas_ = &layer;
    layer.SaveState();
    layer.Transform(gfx::AffineMatrix::Translation(-r.Left, -r.Top));
    struct CanvasGuard {
      PDFRenderingInterpreter* self;
      gfx::Canvas* page;
      ~CanvasGuard() {
        self->ReleaseClip();
        self->canvas_ = page;
      }
    } canvasGuard{this, page};
    EnsureClip();
    drawing();
    ReleaseClip();
    layer.RestoreState();
    layerPixels = layer.ToBitmap();
  }
  if (mask) {
    const img::Bitmap alpha = RenderSoftMask(*mask, r);
    if (alpha.Empty()) return;
    PDFAlphaMaskBlender::Blend(nullptr, layerPixels, alpha);
  }
  if (IsCancelled()) return;
  DrawLayer(layerPixels, r, 1, parameters.BlendMode());
}

void PDFRenderingInterpreter::DrawLayer(const img::Bitmap& pixels, const core::Rect& r,
                                        double opacity, PDFBlendMode mode) {
  const gfx::GroupOperator op = PDFBackdropImageBlender::OperatorOf(mode);
  // A blend mode composites the layer with what lies under it through a group of the
  // canvas; the group starts with the clip in force and ends the clip's saves.
  if (op != gfx::GroupOperator::Over) {
    ReleaseClip();
    canvas_->BeginGroup();
  }
  EnsureClip();
  const bool antialias = canvas_->Antialias();
  canvas_->SetAntialias(false);
  canvas_->DrawImage(
      pixels,
      gfx::AffineMatrix{double(r.Width()), 0, 0, double(r.Height()), double(r.Left), double(r.Top)},
      gfx::ImageFilter::Nearest, opacity);
  canvas_->SetAntialias(antialias);
  if (op != gfx::GroupOperator::Over) {
    clipApplied_ = false;
    gfx::GroupComposite composite;
    composite.Operator = op;
    canvas_->EndGroup(composite);
  }
}

// ---- Fills and strokes ----

void PDFRenderingInterpreter::FillPaths(bool useNonzeroWindingRule) {
  if (Paths().empty() || !canvas_) return;
  FlushSemitransparentText();
  gfx::Paint paint;
  std::unique_ptr<img::Bitmap> texture;
  uint32_t background = 0;
  gfx::CanvasPath paintBox;
  if (!MakePaint(false, paint, texture, &background, &paintBox)) return;
  PDFGraphicsPaths pagePaths =
      PDFGraphicsPath::Transform(Paths(), GraphicsState().TransformMatrix());
  // Straight-edged subpaths are cut to the page first: far-off coordinates stay out of
  // the canvas's fixed-point range.
  for (std::unique_ptr<PDFGraphicsPath>& path : pagePaths)
    if (boundingBoxClipper_)
      if (std::unique_ptr<PDFGraphicsPath> cut = boundingBoxClipper_->Clip(*path))
        path = std::move(cut);
  const PDFGraphicsPathBuilder builder(Mapping(), UseRectangularPath());
  const PDFFillPathInfo info = builder.CreateFillPath(pagePaths);
  const std::optional<core::RectF> bounds = DevicePathBounds(info.GraphicsPath, 1);
  if (!bounds) return;
  const bool antialias = ShouldAntialias(true);
  PerformRendering(*bounds, [&] {
    canvas_->SetAntialias(antialias);
    const gfx::FillRule rule =
        useNonzeroWindingRule ? gfx::FillRule::NonZero : gfx::FillRule::EvenOdd;
    DeviceDrawInBox(*canvas_, paintBox, [&] {
      if (background != 0) {
        gfx::Paint under;
        under.Argb = background;
        canvas_->FillPath(info.GraphicsPath, rule, under);
      }
      canvas_->FillPath(info.GraphicsPath, rule, paint);
      if (!info.StrokePath.Empty()) {
        gfx::LineStyle pixel;
        pixel.Width = 1;
        canvas_->StrokePath(info.StrokePath, pixel, paint);
      }
    });
  });
}

namespace {

// The line caps, joins and miter limit of the graphics state.
void SetCapsAndJoins(const PDFGraphicsStateParameters& parameters, gfx::LineStyle& style) {
  style.Cap = parameters.LineCapStyle() == PDFLineCapStyle::Round ? gfx::LineCap::Round
              : parameters.LineCapStyle() == PDFLineCapStyle::ProjectingSquare
                  ? gfx::LineCap::Square
                  : gfx::LineCap::Butt;
  style.Join = parameters.LineJoinStyle() == PDFLineJoinStyle::Round   ? gfx::LineJoin::Round
               : parameters.LineJoinStyle() == PDFLineJoinStyle::Bevel ? gfx::LineJoin::Bevel
                                                                       : gfx::LineJoin::Miter;
  style.MiterLimit = parameters.MiterLimit();
}

// The unit vector from one point to another; along x when they are the same.
std::pair<double, double> DeviceDirection(core::PointF from, core::PointF to) {
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return {1, 0};
  return {dx / length, dy / length};
}

}  // namespace

double PDFRenderingInterpreter::PenWidth(core::PointF from, core::PointF to) const {
  const double lineWidth = GraphicsState().Parameters().LineWidth();
  if (lineWidth < 0.1) return 1;
  const PDFTransformationMatrix& ctm = GraphicsState().TransformMatrix();
  const auto [dx, dy] = DeviceDirection(from, to);
  const double across =
      std::hypot(ctm.GetA() * -dy + ctm.GetC() * dx, ctm.GetB() * -dy + ctm.GetD() * dx);
  return std::max(1.0, across * lineWidth * Mapping().Scale);
}

void PDFRenderingInterpreter::StrokeSubpath(const PDFGraphicsPath& userPath,
                                            const PDFGraphicsPath& pagePath,
                                            const gfx::Paint& paint, bool flatCaps) {
  const PDFGraphicsStateParameters& parameters = GraphicsState().Parameters();
  const PDFTransformationMatrix& ctm = GraphicsState().TransformMatrix();
  const double scale = Mapping().Scale;
  // The width across the first segment, in device pixels: the CTM's length of the unit
  // vector at right angles to it.
  core::PointF p = userPath.StartPoint(), q = p;
  for (int32_t i = 0; i < userPath.SegmentCount(); ++i) {
    q = userPath.GetSegment(i).EndPoint;
    if (!(q == p)) break;
  }
  const auto [dx, dy] = DeviceDirection(p, q);
  const auto lengthOf = [&](double x, double y) {
    return std::hypot(ctm.GetA() * x + ctm.GetC() * y, ctm.GetB() * x + ctm.GetD() * y);
  };
  const double across = lengthOf(-dy, dx), along = lengthOf(dx, dy);
  const double lineWidth = parameters.LineWidth();
  const bool hairline = lineWidth < 0.1;
  gfx::LineStyle style;
  style.Width = hairline ? 1 : std::max(1.0, across * lineWidth * scale);
  SetCapsAndJoins(parameters, style);
  if (flatCaps) style.Cap = gfx::LineCap::Butt;
  if (const PDFLineStyle* dash = parameters.LineStyle(); dash && dash->IsDashed()) {
    // Dashes are lengths of user space along the line, so they follow the zoom.
    const double factor = along * scale;
    for (double d : dash->Pattern()) style.Dashes.push_back(std::fabs(d) * factor);
    style.DashPhase = dash->Phase() * factor;
  }
  // Round and square caps under a matrix that stretches the line's direction reach
  // farther along it.
  double extend = 0;
  if ((style.Cap != gfx::LineCap::Butt) && !userPath.IsClosed() &&
      !(userPath.EndPoint() == userPath.StartPoint()) && across > 0) {
    const double r = along / across;
    if (r > 2) extend = (hairline ? 1 / (across * scale) : lineWidth) * r * 0.5;
  }
  const PDFGraphicsPathBuilder builder(Mapping(), UseRectangularPath());
  gfx::CanvasPath path = builder.CreatePath(pagePath, extend);
  const bool antialias = ShouldAntialias(false);
  // A rectangle stroked without smoothing, solid, with mitred corners or a pen of up to
  // two pixels: each side is the band of whole pixels between the rounded edges of its pen,
  // and where those meet, the pixel its inner edge lies in (the side of the rectangle's
  // inside, which its box clips to), so a thin side falls on no pixel boundary and is lost.
  bool bands = false;
  if (const std::optional<core::RectF> box = builder.CreateRectangle(pagePath);
      box && !antialias && style.Dashes.empty() &&
      (style.Join == gfx::LineJoin::Miter || style.Width <= 2)) {
    const double pen = hairline ? 1 : across * lineWidth * scale;
    // The band [lo, hi) of a side at `at` whose inside lies towards `inward` (+1 or -1).
    const auto band = [&](double at, int inward) {
      const double outer = at - inward * pen / 2, inner = at + inward * pen / 2;
      double lo = std::round(std::min(outer, inner)), hi = std::round(std::max(outer, inner));
      if (hi <= lo) {
        lo = inward > 0 ? std::floor(inner) : std::ceil(inner) - 1;
        hi = lo + 1;
      }
      return std::pair{lo, hi};
    };
    const auto [l0, l1] = band(box->Left, 1);
    const auto [r0, r1] = band(box->Right, -1);
    const auto [t0, t1] = band(box->Top, 1);
    const auto [b0, b1] = band(box->Bottom, -1);
    if (l1 <= r0 && t1 <= b0) {
      path.Clear();
      path.AddRectangle(l0, t0, r1 - l0, t1 - t0);
      path.AddRectangle(l0, b0, r1 - l0, b1 - b0);
      path.AddRectangle(l0, t1, l1 - l0, b0 - t1);
      path.AddRectangle(r0, t1, r1 - r0, b0 - t1);
      bands = true;
    }
  }
  const std::optional<core::RectF> bounds =
      DevicePathBounds(path, style.Width * std::max(1.0, style.MiterLimit));
  if (!bounds) return;
  PerformRendering(*bounds, [&] {
    canvas_->SetAntialias(antialias);
    DeviceDrawInBox(*canvas_, strokePaintBox_, [&] {
      if (bands)
        canvas_->FillPath(path, gfx::FillRule::NonZero, paint);
      else
        canvas_->StrokePath(path, style, paint);
    });
  });
}

namespace {

// The lengths a matrix gives the unit vectors of the directions it stretches most and
// least (its singular values).
std::pair<double, double> DeviceStretches(const gfx::AffineMatrix& m) {
  const double a = m.M11, b = m.M12, c = m.M21, d = m.M22;
  const double s = a * a + b * b + c * c + d * d;
  const double det = std::fabs(a * d - b * c);
  const double root = std::sqrt(std::max(0.0, s * s / 4 - det * det));
  return {std::sqrt(s / 2 + root), std::sqrt(std::max(0.0, s / 2 - root))};
}

// Whether the matrix keeps circles circles: a scale, turn or mirror alike in every
// direction (to a thousandth).
bool DeviceKeepsCircles(const gfx::AffineMatrix& m) {
  const double x = m.M11 * m.M11 + m.M12 * m.M12, y = m.M21 * m.M21 + m.M22 * m.M22;
  const double across = m.M11 * m.M21 + m.M12 * m.M22;
  const double tolerance = 1e-3 * std::max(x, y);
  return std::fabs(x - y) <= tolerance && std::fabs(across) <= tolerance;
}

}  // namespace

void PDFRenderingInterpreter::StrokeInUserSpace(const gfx::Paint& devicePaint, bool pixelWide) {
  const PDFGraphicsStateParameters& parameters = GraphicsState().Parameters();
  const gfx::AffineMatrix device = DeviceMatrix();
  gfx::AffineMatrix inverse;
  if (!device.Invert(inverse)) return;
  gfx::CanvasPath path;
  for (const std::unique_ptr<PDFGraphicsPath>& subpath : Paths()) {
    const core::PointF start = subpath->StartPoint();
    path.MoveTo(start.X, start.Y);
    for (int32_t i = 0; i < subpath->SegmentCount(); ++i) {
      const PDFGraphicsPathSegment segment = subpath->GetSegment(i);
      if (segment.IsStraight())
        path.LineTo(segment.EndPoint.X, segment.EndPoint.Y);
      else
        path.CurveTo(segment.ControlPoint1.X, segment.ControlPoint1.Y, segment.ControlPoint2.X,
                     segment.ControlPoint2.Y, segment.EndPoint.X, segment.EndPoint.Y);
    }
    if (subpath->IsClosed()) path.Close();
  }
  gfx::LineStyle style;
  style.Width = parameters.LineWidth();
  SetCapsAndJoins(parameters, style);
  if (const PDFLineStyle* dash = parameters.LineStyle(); dash && dash->IsDashed()) {
    for (double d : dash->Pattern()) style.Dashes.push_back(std::fabs(d));
    style.DashPhase = dash->Phase();
  }
  // The device box of the path's box, widened by the pen's longest reach.
  const core::RectF box = path.Bounds();
  core::RectF bounds = DeviceBoundsOfPoints(
      {DeviceMap(device, box.Left, box.Top), DeviceMap(device, box.Right, box.Top),
       DeviceMap(device, box.Left, box.Bottom), DeviceMap(device, box.Right, box.Bottom)});
  const double reach =
      style.Width * DeviceStretches(device).first * std::max(1.0, style.MiterLimit) + 1;
  if (!std::isfinite(bounds.Left) || !std::isfinite(bounds.Right) || !std::isfinite(bounds.Top) ||
      !std::isfinite(bounds.Bottom) || !std::isfinite(reach))
    return;
  bounds.Left -= static_cast<float>(reach);
  bounds.Top -= static_cast<float>(reach);
  bounds.Right += static_cast<float>(reach);
  bounds.Bottom += static_cast<float>(reach);
  // Gradients and textures are placed in device space: under the canvas's new transform
  // they are placed through its inverse.
  gfx::Paint paint = devicePaint;
  if (paint.Kind != gfx::PaintKind::Solid) paint.TextureMatrix = inverse.After(paint.TextureMatrix);
  // Where the pen is thinner than a pixel across some direction, a line of one device
  // pixel along the path keeps every part of it at least that wide; drawn in one layer
  // with the pen at the paint's opacity, so that the two do not darken where they meet.
  gfx::CanvasPath devicePath;
  if (pixelWide) {
    for (const gfx::CanvasPath::Polygon& piece : path.Flatten(device, 0.25)) {
      if (piece.Points.empty()) continue;
      devicePath.MoveTo(piece.Points[0].X, piece.Points[0].Y);
      for (size_t i = 1; i < piece.Points.size(); ++i)
        devicePath.LineTo(piece.Points[i].X, piece.Points[i].Y);
      if (piece.Closed) devicePath.Close();
    }
  }
  const uint32_t opacity = paint.Kind == gfx::PaintKind::Solid ? paint.Argb >> 24 : 255;
  const bool layered = pixelWide && opacity < 255;
  gfx::Paint pixelPaint = devicePaint;
  if (layered) {
    paint.Argb |= 0xFF000000u;
    pixelPaint.Argb |= 0xFF000000u;
  }
  const bool antialias = ShouldAntialias(false);
  PerformRendering(bounds, [&] {
    canvas_->SetAntialias(antialias);
    if (layered) canvas_->BeginGroup();
    DeviceDrawInBox(*canvas_, strokePaintBox_, [&] {
      canvas_->SaveState();
      canvas_->Transform(device);
      canvas_->StrokePath(path, style, paint);
      canvas_->RestoreState();
      if (pixelWide) {
        gfx::LineStyle pixel;
        pixel.Width = 1;
        pixel.Join = gfx::LineJoin::Bevel;
        canvas_->StrokePath(devicePath, pixel, pixelPaint);
      }
    });
    if (layered) {
      gfx::GroupComposite composite;
      composite.Opacity = opacity / 255.0;
      canvas_->EndGroup(composite);
    }
  });
}

void PDFRenderingInterpreter::StrokePaths() {
  if (Paths().empty() || !canvas_) return;
  FlushSemitransparentText();
  gfx::Paint paint;
  std::unique_ptr<img::Bitmap> texture;
  if (!MakePaint(true, paint, texture, nullptr, &strokePaintBox_)) return;
  // The pen is a circle of user space, its dashes lengths of user space: where the matrix
  // stretches one direction more than another, the path is widened there and then mapped.
  // A pen thinner than a pixel in some direction is made a pixel wide there; dashed, it
  // keeps to the device pens below, a pixel wide or more along each segment.
  const gfx::AffineMatrix device = DeviceMatrix();
  const PDFGraphicsStateParameters& parameters = GraphicsState().Parameters();
  const double width = parameters.LineWidth();
  if (width >= 0.1 && !DeviceKeepsCircles(device)) {
    const bool thin = width * DeviceStretches(device).second < 1;
    const bool dashed = parameters.LineStyle() && parameters.LineStyle()->IsDashed();
    if (!thin || !dashed) {
      StrokeInUserSpace(paint, thin);
      return;
    }
  }
  const PDFTransformationMatrix& ctm = GraphicsState().TransformMatrix();
  const PDFGraphicsPaths pagePaths = PDFGraphicsPath::Transform(Paths(), ctm);
  // One segment of user space, stroked on its own (lengthened at both ends by `extend`).
  const auto strokeSegment = [&](core::PointF from, core::PointF to, double extend, bool flat) {
    double dx = to.X - from.X, dy = to.Y - from.Y;
    const double length = std::hypot(dx, dy);
    if (length > 0 && extend > 0) {
      dx *= extend / length;
      dy *= extend / length;
      from = {static_cast<float>(from.X - dx), static_cast<float>(from.Y - dy)};
      to = {static_cast<float>(to.X + dx), static_cast<float>(to.Y + dy)};
    }
    PDFGraphicsPaths one;
    one.push_back(std::make_unique<PDFGraphicsPath>(from));
    one.back()->AppendLineSegment(to);
    const PDFGraphicsPaths page = PDFGraphicsPath::Transform(one, ctm);
    StrokeSubpath(*one[0], *page[0], paint, flat);
  };
  const double lineWidth = GraphicsState().Parameters().LineWidth();
  const double scale = Mapping().Scale;
  for (size_t i = 0; i < Paths().size() && i < pagePaths.size(); ++i) {
    const PDFGraphicsPath& path = *Paths()[i];
    const int32_t count = path.SegmentCount();
    if (count == 0) continue;
    // A rectangle whose pens across its sides differ by a factor of two: each side alone
    // with flat ends, lengthened by half the other pen so the corners close.
    if (const auto* box = dynamic_cast<const PDFRectangularGraphicsPath*>(&path);
        box && lineWidth >= 0.1) {
      const PDFRectangle& r = box->Rectangle();
      const double horizontal = PenWidth({r.Left, r.Bottom}, {r.Right, r.Bottom});
      const double vertical = PenWidth({r.Left, r.Bottom}, {r.Left, r.Top});
      const double ratio = horizontal / vertical;
      if (ratio <= 0.5 || ratio >= 2) {
        const double ux = std::hypot(ctm.GetA(), ctm.GetB()) * scale;
        const double uy = std::hypot(ctm.GetC(), ctm.GetD()) * scale;
        const double alongX = ux > 0 ? vertical / 2 / ux : 0,
                     alongY = uy > 0 ? horizontal / 2 / uy : 0;
        strokeSegment({r.Left, r.Bottom}, {r.Right, r.Bottom}, alongX, true);
        strokeSegment({r.Left, r.Top}, {r.Right, r.Top}, alongX, true);
        strokeSegment({r.Left, r.Bottom}, {r.Left, r.Top}, alongY, true);
        strokeSegment({r.Right, r.Bottom}, {r.Right, r.Top}, alongY, true);
        continue;
      }
    }
    // A pen whose width changes along the subpath strokes each segment on its own.
    bool varies = false;
    if (count >= 2 && !path.HasCurves()) {
      core::PointF from = path.StartPoint();
      double first = -1;
      for (int32_t k = 0; k < count && !varies; ++k) {
        const core::PointF to = path.GetSegment(k).EndPoint;
        const double w = PenWidth(from, to);
        if (first < 0)
          first = w;
        else
          varies = first < 1.001 ? w >= 1.001 : std::fabs(w - first) > 0.5;
        from = to;
      }
    }
    if (varies) {
      core::PointF from = path.StartPoint();
      for (int32_t k = 0; k < count; ++k) {
        const core::PointF to = path.GetSegment(k).EndPoint;
        strokeSegment(from, to, 0, false);
        from = to;
      }
      continue;
    }
    StrokeSubpath(path, *pagePaths[i], paint);
  }
}

// ---- Images ----

void PDFRenderingInterpreter::DrawRasterImage(const PDFDocumentImage& image,
                                              const PDFImageDataCacheItem& item,
                                              const std::vector<uint8_t>* raster,
                                              PDFImageDataSource* source,
                                              const gfx::AffineMatrix& placement) {
  const int32_t width = item.Parameters.Size.Width, height = item.Parameters.Size.Height;
  const int32_t stride = item.Stride;
  if (width <= 0 || height <= 0 || stride <= 0) return;
  const PDFGraphicsStateParameters& parameters = GraphicsState().Parameters();
  const double alpha = parameters.NonStrokingColorAlpha();
  const bool mask = image.IsMask();
  uint32_t maskArgb = 0;
  // A stencil mask painted by a pattern or shading: the mask's coverage is drawn into a
  // layer of device pixels, then the paint fills the image's area through it.
  gfx::Paint maskPaint;
  std::unique_ptr<img::Bitmap> maskTexture;
  std::unique_ptr<gfx::ArgbImageCanvas> coverage;
  core::Rect coverageRect;
  if (mask) {
    if (!MakePaint(false, maskPaint, maskTexture)) return;
    maskArgb = maskPaint.RepresentativeArgb();
    if (maskPaint.Kind != gfx::PaintKind::Solid) {
      const gfx::PathPoint c0 = DeviceMap(placement, 0, 0), c1 = DeviceMap(placement, 1, 0),
                           c2 = DeviceMap(placement, 0, 1), c3 = DeviceMap(placement, 1, 1);
      coverageRect = OffscreenRect(DeviceBoundsOfPoints({c0, c1, c2, c3}));
      if (coverageRect.Width() <= 0 || coverageRect.Height() <= 0) return;
      coverage =
          std::make_unique<gfx::ArgbImageCanvas>(coverageRect.Width(), coverageRect.Height());
      maskArgb = 0xFF000000;
    }
  }
  const int64_t bandRows = std::max<int64_t>(1, kImageBandBytes / stride);
  const bool bilevel = image.GetBitsPerComponent() == 1;
  const double scale = Mapping().Scale;
  gfx::ImageFilter filter = gfx::ImageFilter::Best;
  if (scale >= 4.0 / 3 && bilevel) {
    const PDFTransformationMatrix& ctm = GraphicsState().TransformMatrix();
    const double ux = std::hypot(ctm.GetA(), ctm.GetB()), uy = std::hypot(ctm.GetC(), ctm.GetD());
    if (ux * 1.35 > image.GetWidth() || uy * 1.35 > image.GetWidth())
      filter = gfx::ImageFilter::Nearest;
  }
  // An image of several bits that may not be interpolated shows its samples as blocks
  // when enlarged (bilevel images keep the rule above, as pdftoppm draws them).
  if (!image.Interpolate() && !bilevel && !mask) {
    const gfx::PathPoint c0 = DeviceMap(placement, 0, 0), c1 = DeviceMap(placement, 1, 0),
                         c2 = DeviceMap(placement, 0, 1);
    if (std::hypot(c1.X - c0.X, c1.Y - c0.Y) > image.GetWidth() * 1.5 ||
        std::hypot(c2.X - c0.X, c2.Y - c0.Y) > image.GetHeight() * 1.5)
      filter = gfx::ImageFilter::Nearest;
  }
  std::vector<uint8_t> band;
  for (int64_t top = 0; top < height; top += bandRows) {
    const int32_t rows = static_cast<int32_t>(std::min<int64_t>(bandRows, height - top));
    const uint8_t* data = nullptr;
    if (raster) {
      if (raster->size() < static_cast<size_t>(top + rows) * stride) return;
      data = raster->data() + top * stride;
    } else {
      band.assign(static_cast<size_t>(rows) * stride, 0);
      source->FillBuffer(band.data(), rows);
      data = band.data();
    }
    img::Bitmap bitmap(width, rows, 0);
    bool hasAlpha = false;
    for (int32_t y = 0; y < rows; ++y) {
      const uint8_t* row = data + static_cast<size_t>(y) * stride;
      // Bitmap rows are blue, green, red, alpha bytes, as the 32-bit rows come.
      uint8_t* out = bitmap.ScanLine(y);
      switch (item.PixelFormat) {
        case PDFPixelFormat::Argb32bpp:
          std::memcpy(out, row, static_cast<size_t>(width) * 4);
          for (int32_t x = 0; x < width && !hasAlpha; ++x) hasAlpha = row[x * 4 + 3] != 255;
          break;
        case PDFPixelFormat::Argb24bpp:
          for (int32_t x = 0; x < width; ++x) {
            out[x * 4] = row[x * 3];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 2];
            out[x * 4 + 3] = 255;
          }
          break;
        case PDFPixelFormat::Gray8bit:
          for (int32_t x = 0; x < width; ++x) {
            const uint8_t v = row[x];
            uint32_t argb;
            if (mask) {
              // 0 paints the colour, 255 leaves the page; between them in proportion.
              const uint32_t a = ((maskArgb >> 24) * (255u - v) + 127) / 255;
              argb = (a << 24) | (maskArgb & 0xFFFFFF);
            } else {
              argb = v < item.Palette.size() ? item.Palette[v] : 0xFF000000u | (v * 0x010101u);
            }
            hasAlpha = hasAlpha || (argb >> 24) != 255;
            bitmap.SetPixel(x, y, argb);
          }
          break;
        case PDFPixelFormat::Gray1bit:
          for (int32_t x = 0; x < width; ++x) {
            const uint32_t bit = (row[x / 8] >> (7 - x % 8)) & 1;
            const uint32_t argb =
                bit < item.Palette.size() ? item.Palette[bit] : (bit ? 0xFFFFFFFF : 0xFF000000);
            hasAlpha = hasAlpha || (argb >> 24) != 255;
            bitmap.SetPixel(x, y, argb);
          }
          break;
        default:
          return;
      }
    }
    if (!mask && HasTransfer())
      for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x) bitmap.SetPixel(x, y, TransferArgb(bitmap.Pixel(x, y)));
    // The band's slice of the unit square (row 0 at the top).
    const double y0 = static_cast<double>(top) / height,
                 y1 = static_cast<double>(top + rows) / height;
    const gfx::AffineMatrix slice{1, 0, 0, y1 - y0, 0, y0};
    const gfx::AffineMatrix m = placement.After(slice);
    if (coverage) {
      coverage->DrawImage(
          bitmap, gfx::AffineMatrix::Translation(-coverageRect.Left, -coverageRect.Top).After(m),
          filter, 1);
      continue;
    }
    if (!hasAlpha && !mask && alpha >= 1 && image.GetBitsPerComponent() > 1) {
      // First whole pixels a little beyond the image, so that abutting images leave no
      // seam, then the smooth image over them.
      const gfx::AffineMatrix grown =
          m.After(gfx::AffineMatrix{1.0016, 0, 0, 1.0016, -0.0008, -0.0008});
      const bool antialias = canvas_->Antialias();
      canvas_->SetAntialias(false);
      canvas_->DrawImage(bitmap, grown, gfx::ImageFilter::Nearest, 1);
      canvas_->SetAntialias(antialias);
      canvas_->DrawImage(bitmap, m, IsPrinting() ? gfx::ImageFilter::Bilinear : filter, 1);
    } else {
      canvas_->DrawImage(bitmap, m, filter, mask ? 1 : alpha);
    }
  }
  if (coverage) {
    const img::Bitmap covered = coverage->ToBitmap();
    gfx::CanvasPath area;
    const gfx::PathPoint c0 = DeviceMap(placement, 0, 0), c1 = DeviceMap(placement, 1, 0),
                         c2 = DeviceMap(placement, 1, 1), c3 = DeviceMap(placement, 0, 1);
    area.MoveTo(c0.X, c0.Y);
    area.LineTo(c1.X, c1.Y);
    area.LineTo(c2.X, c2.Y);
    area.LineTo(c3.X, c3.Y);
    area.Close();
    ReleaseClip();
    canvas_->BeginGroup();
    EnsureClip();
    canvas_->FillPath(area, gfx::FillRule::NonZero, maskPaint);
    clipApplied_ = false;
    gfx::GroupComposite composite;
    composite.Opacity = alpha;
    composite.AlphaMask = &covered;
    composite.MaskOrigin = {coverageRect.Left, coverageRect.Top};
    canvas_->EndGroup(composite);
  }
}

void PDFRenderingInterpreter::DrawImage(PDFDocumentImage* image) {
  if (!image || !canvas_ || IsCancelled()) return;
  FlushSemitransparentText();
  PDFCustomRepository* repository = image->GetRepository();
  auto* documentRepository = dynamic_cast<PDFDocumentRepository*>(repository);
  // Image point (x, y) lands on user point (x, 1 − y): row 0 at the top of the unit square.
  const gfx::AffineMatrix placement = DeviceMatrix().After(gfx::AffineMatrix{1, 0, 0, -1, 0, 1});
  const gfx::PathPoint c0 = DeviceMap(placement, 0, 0), c1 = DeviceMap(placement, 1, 0),
                       c2 = DeviceMap(placement, 0, 1), c3 = DeviceMap(placement, 1, 1);
  const core::RectF bounds = DeviceBoundsOfPoints({c0, c1, c2, c3});
  if (!std::isfinite(bounds.Left) || !std::isfinite(bounds.Right) || !std::isfinite(bounds.Top) ||
      !std::isfinite(bounds.Bottom))
    return;
  // Decoded at its device size, but never larger than the page's pixels allow.
  const core::Rect page = PageDeviceRect();
  const double limit = std::max(1, std::max(page.Width(), page.Height())) * 2.0;
  const int32_t width =
      static_cast<int32_t>(std::clamp(std::ceil(std::hypot(c1.X - c0.X, c1.Y - c0.Y)), 1.0, limit));
  const int32_t height =
      static_cast<int32_t>(std::clamp(std::ceil(std::hypot(c2.X - c0.X, c2.Y - c0.Y)), 1.0, limit));
  PDFImageCacheItem item;
  const PDFImageParameters requested = PDFImageParameters::Create({width, height}, true, true);
  if (documentRepository) {
    item = documentRepository->ImageDataStorage().GetImage(image, requested);
  } else {
    // An image outside a document: decoded for this drawing only.
    PDFImageDataCache cache(0);
    item =
        cache.GetImage(std::shared_ptr<IPDFCachedImage>(std::shared_ptr<void>(), image), requested);
  }
  if (item.IsNull()) return;
  struct Painter : IPDFImageCachePainter {
    PDFRenderingInterpreter* Self;
    const PDFDocumentImage* Image;
    gfx::AffineMatrix Placement;
    void DrawRaster(const PDFImageDataCacheItem& cached,
                    const std::vector<uint8_t>& data) override {
      Self->DrawRasterImage(*Image, cached, &data, nullptr, Placement);
    }
    void DrawScanlineSource(const PDFImageDataCacheItem& cached,
                            PDFImageDataSource& source) override {
      Self->DrawRasterImage(*Image, cached, nullptr, &source, Placement);
    }
  } painter;
  painter.Self = this;
  painter.Image = image;
  painter.Placement = placement;
  PerformRendering(bounds, [&] {
    canvas_->SetAntialias(true);
    item.Data->DrawImage(painter);
  });
}

// ---- Shadings and patterns ----

void PDFRenderingInterpreter::DrawShading(PDFCustomShading* shading) {
  if (!shading || !canvas_ || IsCancelled()) return;
  FlushSemitransparentText();
  const gfx::AffineMatrix device = DeviceMatrix();
  const core::Rect page = PageDeviceRect();
  core::RectF bounds{float(page.Left), float(page.Top), float(page.Right), float(page.Bottom)};
  gfx::CanvasPath area;
  const PDFRectangle& box = shading->BoundingBox();
  if (!box.IsNull() && box.GetWidth() != 0 && box.GetHeight() != 0) {
    const gfx::PathPoint a = DeviceMap(device, box.Left, box.Bottom),
                         b = DeviceMap(device, box.Right, box.Bottom),
                         c = DeviceMap(device, box.Right, box.Top),
                         d = DeviceMap(device, box.Left, box.Top);
    area.MoveTo(a.X, a.Y);
    area.LineTo(b.X, b.Y);
    area.LineTo(c.X, c.Y);
    area.LineTo(d.X, d.Y);
    area.Close();
    bounds = area.Bounds();
  } else {
    area.AddRectangle(page.Left, page.Top, page.Width(), page.Height());
  }
  gfx::Paint paint;
  std::unique_ptr<img::Bitmap> texture;
  const double alpha = GraphicsState().Parameters().NonStrokingColorAlpha();
  if (!PDFShadingPainter::MakePaint(*shading, device, page, alpha, paint, texture)) return;
  TransferPaint(paint, texture.get());
  PerformRendering(bounds, [&] {
    canvas_->SetAntialias(true);
    canvas_->FillPath(area, gfx::FillRule::NonZero, paint);
  });
}

bool PDFRenderingInterpreter::MakeTilingPaint(PDFTilingPattern& pattern, const PDFColor& color,
                                              gfx::Paint& paint,
                                              std::unique_ptr<img::Bitmap>& texture) {
  const PDFRectangle& box = pattern.BoundingBox();
  if (box.IsNull() || box.GetWidth() == 0 || box.GetHeight() == 0 || pattern.XStep() == 0 ||
      pattern.YStep() == 0 || context_->Drawing.contains(&pattern))
    return false;
  // Pattern space to device: the pattern matrix, then the CTM of the form or page it is
  // used in, then the device transform.
  const gfx::AffineMatrix patternToDevice = DeviceAffineOf(DeviceTransformMatrix())
                                                .After(DeviceAffineOf(TilingTransformMatrix()))
                                                .After(DeviceAffineOf(pattern.Matrix()));
  const double stepX = std::fabs(pattern.XStep()), stepY = std::fabs(pattern.YStep());
  // The cell's pixels: one step of the pattern in device size, so that a cell larger than
  // the page keeps the page's resolution; only a step whose pixels would pass four times the
  // page's (at least 2^22) is made smaller, in proportion.
  const double sx = std::hypot(patternToDevice.M11, patternToDevice.M12);
  const double sy = std::hypot(patternToDevice.M21, patternToDevice.M22);
  const core::Rect page = PageDeviceRect();
  const double pageSide = std::max(1, std::max(page.Width(), page.Height()));
  double wantW = std::max(1.0, std::round(stepX * sx)),
         wantH = std::max(1.0, std::round(stepY * sy));
  if (!std::isfinite(wantW) || !std::isfinite(wantH)) return false;
  const double budget =
      std::min(std::max(4.0 * std::max(1, page.Width()) * std::max(1, page.Height()), 4194304.0),
               16777216.0);
  if (wantW * wantH > budget) {
    const double shrink = std::sqrt(budget / (wantW * wantH));
    wantW = std::max(1.0, std::floor(wantW * shrink));
    wantH = std::max(1.0, std::floor(wantH * shrink));
  }
  const auto tileW = static_cast<int32_t>(std::min(wantW, 16384.0));
  const auto tileH = static_cast<int32_t>(std::min(wantH, 16384.0));
  // The tile's origin: the box's corner, moved down and left by less than a tile pixel where
  // the tile lands on the device unrotated or by quarter turns, so that its pixels meet the
  // device's (one rounding of each edge instead of two).
  double originX = box.Left, originY = box.Bottom;
  {
    const gfx::AffineMatrix& m = patternToDevice;
    const double x = m.M11 * originX + m.M21 * originY + m.Dx;
    const double y = m.M12 * originX + m.M22 * originY + m.Dy;
    // The shift in pattern units along a device axis of value `at`, `scale` device pixels
    // per pattern unit: to the pixel edge on the side of the box's lower left.
    const auto shift = [](double at, double scale) {
      return (scale > 0 ? std::floor(at) - at : std::ceil(at) - at) / scale;
    };
    constexpr double kAxis = 1e-9;
    if (std::fabs(m.M12) < kAxis && std::fabs(m.M21) < kAxis && m.M11 != 0 && m.M22 != 0) {
      originX += shift(x, m.M11);
      originY += shift(y, m.M22);
    } else if (std::fabs(m.M11) < kAxis && std::fabs(m.M22) < kAxis && m.M12 != 0 && m.M21 != 0) {
      originX += shift(y, m.M12);
      originY += shift(x, m.M21);
    }
    if (!std::isfinite(originX) || !std::isfinite(originY)) {
      originX = box.Left;
      originY = box.Bottom;
    }
  }
  // Tile pixels to pattern space: the step rectangle from the origin.
  const gfx::AffineMatrix tileToPattern{stepX / tileW, 0, 0, stepY / tileH, originX, originY};
  context_->Drawing.insert(&pattern);
  struct DrawingGuard {
    PDFRenderContext& context;
    const void* key;
    ~DrawingGuard() { context.Drawing.erase(key); }
  } guard{*context_, &pattern};
  // The cell is rendered once on the tile's pixel grid (the origin on a pixel corner,
  // the tile's scale), so each copy lands a whole number of pixels away and its edges keep
  // their coverage; it is drawn into the tile at each step offset whose copy meets the tile,
  // nearest first, at most kMaxTileCopies times. A cell past the page's side (a box far
  // larger than the step and the page) is cut there.
  const double kx = tileW / stepX, ky = tileH / stepY;
  const double cellSide = std::max({pageSide, double(tileW), double(tileH)});
  const int32_t cellW =
      static_cast<int32_t>(std::clamp(std::ceil((box.Right - originX) * kx - 1e-6), 1.0, cellSide));
  const int32_t cellH =
      static_cast<int32_t>(std::clamp(std::ceil((box.Top - originY) * ky - 1e-6), 1.0, cellSide));
  if (static_cast<int64_t>(cellW) * cellH > 64LL * 1024 * 1024) return false;
  const PDFColor* uncolored = nullptr;
  PDFColor components;
  if (!pattern.Colored()) {
    components = PDFColor(color.Components());
    uncolored = &components;
  }
  // Pattern space to the cell's pixels: the origin at the bottom left, rows from the top.
  const gfx::AffineMatrix toCell{kx, 0, 0, -ky, -originX * kx, cellH + originY * ky};
  // The box clips on the cell's pixel edges nearest to it, as rectangles are filled, so a
  // cell filled to its box has no half-covered rim that repeats along the grid.
  const auto edge = [](double at, double origin, double scale) {
    return static_cast<float>(origin + std::round((at - origin) * scale) / scale);
  };
  PDFRectangle clip = box;
  clip.Left = edge(box.Left, originX, kx);
  clip.Right = edge(box.Right, originX, kx);
  clip.Bottom = edge(box.Bottom, originY, ky);
  clip.Top = edge(box.Top, originY, ky);
  if (!(clip.Left < clip.Right) || !(clip.Bottom < clip.Top)) clip = box;
  const img::Bitmap cell = RenderOffscreen(pattern.Commands(), {0, 0, cellW, cellH},
                                           DevicePdfMatrixOf(toCell), clip, uncolored);
  if (cell.Empty()) return false;
  img::Bitmap tilePixels(tileW, tileH, 0);
  const int64_t reachX = (cellW + int64_t{tileW} - 1) / tileW;
  const int64_t reachY = (cellH + int64_t{tileH} - 1) / tileH;
  // The copies' work is bounded too: no more than 2^26 pixels drawn in all.
  const int64_t tileArea = int64_t{tileW} * tileH;
  const int64_t maxCopies =
      std::max<int64_t>(1, std::min(kMaxTileCopies, (int64_t{1} << 26) / tileArea));
  int64_t copies = 0;
  for (int64_t j = 0; j < reachY && copies < maxCopies; ++j)
    for (int64_t i = 0; i < reachX && copies < maxCopies; ++i) {
      ++copies;
      // The copy i steps to the left and j steps down: tile pixel (x, y) shows the cell's
      // pixel (x + i tiles, y + cellH - (j + 1) tiles); tile rows run from the top.
      const int64_t offsetX = i * tileW, offsetY = int64_t{cellH} - (j + 1) * tileH;
      const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(tileW, cellW - offsetX));
      const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(0, -offsetY));
      for (int32_t y = y0; y < tileH; ++y) {
        const auto cy = static_cast<int32_t>(y + offsetY);
        for (int32_t x = 0; x < x1; ++x) {
          const uint32_t src = cell.Pixel(static_cast<int32_t>(x + offsetX), cy), sa = src >> 24;
          if (sa == 0) continue;
          const uint32_t dst = tilePixels.Pixel(x, y), da = dst >> 24;
          if (sa == 255 || da == 0) {
            tilePixels.SetPixel(x, y, src);
            continue;
          }
          const uint32_t under = da * (255 - sa) / 255, ra = sa + under;
          const auto mix = [&](int shift) {
            return ((((src >> shift) & 0xFF) * sa + ((dst >> shift) & 0xFF) * under) / ra) & 0xFF;
          };
          tilePixels.SetPixel(x, y, (ra << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0));
        }
      }
    }
  texture = std::make_unique<img::Bitmap>(std::move(tilePixels));
  paint.Kind = gfx::PaintKind::Texture;
  paint.Texture = texture.get();
  // Texture pixels to device: rows from the top of the step rectangle.
  paint.TextureMatrix =
      patternToDevice.After(tileToPattern).After(gfx::AffineMatrix{1, 0, 0, -1, 0, double(tileH)});
  paint.Extend = gfx::PaintExtend::Repeat;
  // A tile that lands on the device at its own pixel size is copied pixel for pixel:
  // smoothing would only blur its edges by the fraction of the phase.
  const gfx::AffineMatrix& t = paint.TextureMatrix;
  const bool pixelForPixel = std::fabs(std::fabs(t.M11) - 1) < 0.01 &&
                             std::fabs(std::fabs(t.M22) - 1) < 0.01 && std::fabs(t.M12) < 0.01 &&
                             std::fabs(t.M21) < 0.01;
  paint.Filter = pixelForPixel ? gfx::ImageFilter::Nearest : gfx::ImageFilter::Bilinear;
  return true;
}

// ---- Transparency groups ----

namespace {

// Whether the graphics states of the resources, or those of the forms they draw (to a few
// levels), set a blend mode that `counts`. Each resource list is looked at once.
bool ResourcesBlend(PDFResources* resources, int depth, std::set<const PDFResources*>& seen,
                    bool (*counts)(PDFBlendMode)) {
  if (!resources || depth > 4 || !seen.insert(resources).second) return false;
  bool blends = false;
  try {
    resources->GraphicsStateParametersList().Enum([&](const core::String&, PDFObject* object) {
      const auto* state = dynamic_cast<const PDFGraphicsStateParameters*>(object);
      blends = blends || (state && counts(state->BlendMode()));
    });
    if (!blends)
      resources->XObjects().Enum([&](const core::String&, PDFObject* object) {
        auto* nested = dynamic_cast<PDFXForm*>(object);
        blends = blends || (nested && ResourcesBlend(nested->Resources(), depth + 1, seen, counts));
      });
  } catch (const core::Exception&) {
  }
  return blends;
}

// A blend mode other than Normal: only then does a group's isolation change what its
// content shows.
bool BlendsAtAll(PDFBlendMode mode) {
  return mode != PDFBlendMode::Normal;
}

// A blend mode whose result over white differs from its result over nothing: all but
// Normal, Multiply and Darken (which leave a colour over white as it is).
bool BlendsWithWhite(PDFBlendMode mode) {
  return mode != PDFBlendMode::Normal && mode != PDFBlendMode::Compatible &&
         mode != PDFBlendMode::Multiply && mode != PDFBlendMode::Darken;
}

bool FormBlends(PDFXForm& form, PDFRenderContext& context) {
  const auto [at, added] = context.FormBlends.try_emplace(&form, false);
  if (added) {
    std::set<const PDFResources*> seen;
    at->second = ResourcesBlend(form.Resources(), 0, seen, BlendsAtAll);
  }
  return at->second;
}

}  // namespace

bool PDFRenderingInterpreter::PageBlendsWithPaper(PDFPage& page) {
  std::set<const PDFResources*> seen;
  return ResourcesBlend(page.GetResources(), 0, seen, BlendsWithWhite);
}

void PDFRenderingInterpreter::DrawTransparencyGroup(PDFXForm* form) {
  if (!form || !canvas_ || IsCancelled()) return;
  const PDFGraphicsStateParameters& parameters = GraphicsState().Parameters();
  PDFCustomSoftMask* mask = parameters.SoftMask();
  if (mask && mask->IsEmptySoftMask()) mask = nullptr;
  const double alpha = parameters.NonStrokingColorAlpha();
  const bool blend = PDFBackdropImageBlender::Supports(parameters.BlendMode());
  // A group that composites like plain content is drawn as a form, unless it is isolated
  // and blends: its content then blends with the group's own backdrop, transparent, not
  // with the page.
  const auto* group = dynamic_cast<PDFXFormGroup*>(form);
  const bool isolated = group && group->Group() && group->Group()->Isolated();
  if (!mask && !blend && alpha >= 1 && !(isolated && FormBlends(*form, *context_))) {
    DrawForm(form);
    return;
  }
  if (context_->Drawing.contains(form)) return;
  FlushSemitransparentText();
  PDFTransformationMatrix ctm = GraphicsState().TransformMatrix();
  if (!form->Matrix().IsNull()) ctm = PDFTransformationMatrix::Multiply(form->Matrix(), ctm);
  const PDFTransformationMatrix device =
      PDFTransformationMatrix::Multiply(ctm, DeviceTransformMatrix());
  const PDFRectangle& box = form->BBox();
  if (box.IsNull() || box.GetWidth() == 0 || box.GetHeight() == 0) return;
  const gfx::AffineMatrix d = DeviceAffineOf(device);
  const core::RectF bounds =
      DeviceBoundsOfPoints({DeviceMap(d, box.Left, box.Bottom), DeviceMap(d, box.Right, box.Bottom),
                            DeviceMap(d, box.Right, box.Top), DeviceMap(d, box.Left, box.Top)});
  const core::Rect r = OffscreenRect(bounds);
  if (r.Width() <= 0 || r.Height() <= 0) return;
  context_->Drawing.insert(form);
  struct DrawingGuard {
    PDFRenderContext& context;
    const void* key;
    ~DrawingGuard() { context.Drawing.erase(key); }
  } guard{*context_, form};
  img::Bitmap pixels = RenderOffscreen(form->Commands(), r, device, box);
  if (pixels.Empty()) return;
  // A group that is not isolated blends its content with what lies under it: drawn once
  // more over that backdrop, its colour is the result with the backdrop's share taken out,
  // C = Cn + (Cn - C0)(a0 / ag - a0), its alpha the group's own (ag, from the first
  // drawing).
  if (!isolated && FormBlends(*form, *context_)) {
    const img::Bitmap backdrop = canvas_->ReadPixels(r);
    if (backdrop.Width() == r.Width() && backdrop.Height() == r.Height()) {
      const img::Bitmap over =
          RenderOffscreen(form->Commands(), r, device, box, nullptr, &backdrop);
      if (!over.Empty())
        for (int32_t y = 0; y < r.Height(); ++y)
          for (int32_t x = 0; x < r.Width(); ++x) {
            const uint32_t own = pixels.Pixel(x, y), ag = own >> 24;
            if (ag == 0) continue;
            const uint32_t under = backdrop.Pixel(x, y), result = over.Pixel(x, y);
            const double a0 = (under >> 24) / 255.0, share = a0 * 255 / ag - a0;
            uint32_t argb = ag << 24;
            for (const int shift : {16, 8, 0}) {
              const double cn = (result >> shift) & 0xFF, c0 = (under >> shift) & 0xFF;
              argb |=
                  static_cast<uint32_t>(std::clamp(std::lround(cn + (cn - c0) * share), 0L, 255L))
                  << shift;
            }
            pixels.SetPixel(x, y, argb);
          }
    }
  }
  if (mask) {
    const img::Bitmap maskAlpha = RenderSoftMask(*mask, r);
    if (maskAlpha.Empty()) return;
    PDFAlphaMaskBlender::Blend(nullptr, pixels, maskAlpha);
  }
  if (IsCancelled()) return;
  DrawLayer(pixels, r, alpha, parameters.BlendMode());
}

// ---- The device ----

void PDFGraphicsDevice::ExecuteContent(PDFCommandList& commands,
                                       const PDFAnnotationList* annotations) {
  FillBackground();
  PDFRenderingInterpreter::ExecuteContent(commands, annotations);
}

void PDFGraphicsDevice::FillBackground() {
  const PDFRenderParameters* parameters = RenderParameters();
  if (!parameters || !parameters->Canvas) return;
  platform::graphics::CanvasPath rect;
  const core::Rect& r = parameters->Rect;
  rect.AddRectangle(r.Left, r.Top, r.Width(), r.Height());
  platform::graphics::Paint white;
  white.Argb = 0xFFFFFFFF;
  parameters->Canvas->FillPath(rect, platform::graphics::FillRule::NonZero, white);
}

void PDFRenderPage(PDFPage& page, const PDFRenderParameters& parameters) {
  PDFGraphicsDevice device;
  device.Render(page, parameters);
}

}  // namespace qv::pdf
