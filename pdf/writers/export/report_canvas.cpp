// The render canvas of PDF export.
#include "pdf/writers/export/report_canvas.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/export_images.h"
#include "pdf/writers/export/glyph_run_font.h"
#include "pdf/writers/export/metafile_player.h"
#include "pdf/writers/export/value_format.h"
#include "platform/graphics/glyph_outlines.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"

namespace qv::pdf {

namespace {

using platform::graphics::AffineMatrix;
using platform::graphics::RectL;
using platform::graphics::Region;
using platform::graphics::RegionCombineMode;

// Compares two transforms entry by entry with a tolerance of 1e-5, so that rounding left by matrix
// products does not make equal transforms look different. RegionFor relies on this to keep using
// one clip region, and IsIdentity to recognise a transform that need not be written.
bool SameTransform(const AffineMatrix& a, const AffineMatrix& b) {
  const double e = 1e-5;
  return std::fabs(a.M11 - b.M11) < e && std::fabs(a.M12 - b.M12) < e &&
         std::fabs(a.M21 - b.M21) < e && std::fabs(a.M22 - b.M22) < e &&
         std::fabs(a.Dx - b.Dx) < e && std::fabs(a.Dy - b.Dy) < e;
}

bool IsIdentity(const AffineMatrix& m) {
  return SameTransform(m, AffineMatrix{});
}

// Inverts a transform that maps x to M11*x + M21*y + Dx and y to M12*x + M22*y + Dy. The offset is
// carried through the inverted linear part: with M11 = M22 = 2 and Dx = 10, the result has M11 =
// 0.5 and Dx = -(10 * 0.5) = -5.
AffineMatrix Inverse(const AffineMatrix& m) {
  double det = m.M11 * m.M22 - m.M12 * m.M21;
  // A singular matrix has no inverse; the default matrix, which IsIdentity takes as the identity,
  // is returned instead of dividing by zero.
  if (det == 0) return {};
  AffineMatrix r;
  r.M11 = m.M22 / det;
  r.M12 = -m.M12 / det;
  r.M21 = -m.M21 / det;
  r.M22 = m.M11 / det;
  r.Dx = -(m.Dx * r.M11 + m.Dy * r.M21);
  r.Dy = -(m.Dx * r.M12 + m.Dy * r.M22);
  return r;
}

// Right and bottom are exclusive here: a box of zero width or height counts as empty, and so does
// one with its edges the wrong way round.
bool RectEmpty(const core::Rect& r) {
  return r.Right <= r.Left || r.Bottom <= r.Top;
}

Region RegionOf(const core::Rect& r) {
  return Region(RectL{r.Left, r.Top, r.Right, r.Bottom});
}

RegionCombineMode ModeOf(RegionOperation op) {
  switch (op) {
    case RegionOperation::roSet:
      return RegionCombineMode::Copy;
    case RegionOperation::roAdd:
      return RegionCombineMode::Or;
    case RegionOperation::roSubtract:
      return RegionCombineMode::Diff;
    // Intersection is handled here, together with any operation not named above.
    default:
      return RegionCombineMode::And;
  }
}

}  // namespace

// Clip regions.

std::unique_ptr<PSPDFCanvasClipRegion> PSPDFCanvasClipRegion::Clone() const {
  auto c = std::make_unique<PSPDFCanvasClipRegion>();
  c->canvasSize_ = canvasSize_;
  // The regions are copied one by one, because the list owns them; a saved clip must not change
  // when the current one is combined further.
  for (const auto& r : regions_) c->regions_.push_back(r->Clone());
  return c;
}

// Tests the rectangle against the last region, in that region's own coordinates; the rectangle is
// not mapped through XForm. Earlier regions are not consulted, so a true result can still end in
// drawing that PreparePageContent's clips cut away entirely.
bool PSPDFCanvasClipRegion::Contains(const core::Rect& r) const {
  // No regions means no clipping, not an empty clip.
  if (regions_.empty()) return true;
  Region test = RegionOf(r);
  test.Combine(*regions_.back(), RegionCombineMode::And);
  return !test.Empty();
}

void PSPDFCanvasClipRegion::SetCanvasSize(const core::Size& s) {
  canvasSize_ = s;
  // The stored regions were built from the old size, so they are dropped; the canvas is unclipped
  // until the next Combine.
  regions_.clear();
}

// Returns the region to combine into for a transform. Only the last region is compared, so the
// transforms A, B, A give three entries. Older entries stay in the list, and PreparePageContent
// applies them one after another.
PSPDFCanvasRegion& PSPDFCanvasClipRegion::RegionFor(const AffineMatrix& xform) {
  if (!regions_.empty() && SameTransform(regions_.back()->XForm, xform)) return *regions_.back();
  // A new region starts as the whole canvas in the transform's units, so that a subtraction or an
  // intersection has an area to work on. With a canvas of 800 by 600 and M11 = 2 it covers 400 by
  // 300. A zero M11 is replaced by 1 to keep the division defined.
  double scale = xform.M11 != 0 ? xform.M11 : 1;
  core::Rect all{0, 0, static_cast<int32_t>(canvasSize_.Width / scale),
                 static_cast<int32_t>(canvasSize_.Height / scale)};
  // A negative scale gives negative far edges; swapping them keeps the rectangle ordered, as
  // otherwise it would be empty.
  if (all.Right < 0) std::swap(all.Left, all.Right);
  if (all.Bottom < 0) std::swap(all.Top, all.Bottom);
  regions_.push_back(std::make_unique<PSPDFCanvasRegion>(RegionOf(all), xform));
  return *regions_.back();
}

void PSPDFCanvasClipRegion::Combine(const Region& region, RegionOperation op,
                                    const AffineMatrix& xform) {
  RegionFor(xform).Combine(region, ModeOf(op));
}

void PSPDFCanvasClipRegion::Exclude(const core::Rect& r, const AffineMatrix& xform) {
  Combine(RegionOf(r), RegionOperation::roSubtract, xform);
}

void PSPDFCanvasClipRegion::Intersect(const core::Rect& r, const AffineMatrix& xform) {
  Combine(RegionOf(r), RegionOperation::roIntersect, xform);
}

// The canvas.

PSPDFReportRenderCanvas::PSPDFReportRenderCanvas(PSPDFReportExportProvider& provider)
    : provider_(provider), clipRegion_(std::make_unique<PSPDFCanvasClipRegion>()) {
  // The matrix depends on the provider's page. When no page exists yet, the height is taken as 0
  // and SetCanvasExts computes the matrix again later.
  SetPrinterCanvas(true);
  UpdatePDFMatrix();
}

PSPDFReportRenderCanvas::~PSPDFReportRenderCanvas() = default;

// Gives the content of the page being rendered and throws when there is none. The drawing methods
// reach the page through here, so drawing between pages fails with an exception and not through a
// null pointer.
PSPDFPageContent& PSPDFReportRenderCanvas::PageContent() const {
  PSPDFPageContent* c = provider_.PageContent();
  if (!c) throw PSPDFException(std::string_view("No export page is being rendered"));
  return *c;
}

PSPDFFile& PSPDFReportRenderCanvas::PDFFile() const {
  return provider_.PDFFile();
}

void PSPDFReportRenderCanvas::SetWorldTransform(const AffineMatrix& m) {
  worldTransform_ = m;
  // The flag lets PreparePageContent leave out a transform that would change nothing.
  worldTransformAssigned_ = !IsIdentity(m);
}

void PSPDFReportRenderCanvas::SetClipRegion(std::unique_ptr<PSPDFCanvasClipRegion> r) {
  // Null stands for "no clipping" and is replaced by a new object, since the other methods use
  // clipRegion_ without a null check.
  clipRegion_ = r ? std::move(r) : std::make_unique<PSPDFCanvasClipRegion>();
}

// Builds the flip between the canvas, whose y runs down, and the page, whose y runs up: y becomes
// h - y, so at a height of 800 a y of 100 becomes 700. The flip is its own inverse, which is why
// ToPageSpace can use the same matrix on both sides.
void PSPDFReportRenderCanvas::UpdatePDFMatrix() {
  double h = provider_.PageContent() ? provider_.PageContent()->PageHeight() : 0;
  pdfMatrix_ = AffineMatrix{1, 0, 0, -1, 0, h};
}

// For a move down by 30 on a page 800 high, a page y of 700 becomes 100, then 130, then 670: the
// result is a move by -30 in page space.
AffineMatrix PSPDFReportRenderCanvas::ToPageSpace(const AffineMatrix& m) const {
  // The y-down transform carried to the page's y-up space: PDF, then m, then PDF.
  return pdfMatrix_.After(m.After(pdfMatrix_));
}

// Sets up the page's logical units. The size is multiplied by numerator / denominator, and the
// page's scale factor maps the enlarged size back to the viewport. With a width of 1000, a scale
// of 2/1 and a viewport 600 wide, r is 0.5, pageSize_ is 2000 wide and the factor is 0.3, and 2000
// * 0.3 = 600. The widths alone decide the factor.
void PSPDFReportRenderCanvas::SetCanvasExts(const core::Size& pageSize, int32_t,
                                            int32_t scaleNumerator, int32_t scaleDenominator,
                                            const core::Rect& viewPort) {
  // The numerator and the page width are divisors below, so the check has to come before any
  // arithmetic.
  if (scaleNumerator <= 0 || scaleDenominator <= 0 || pageSize.Width <= 0 || pageSize.Height <= 0)
    throw PSPDFException(std::string_view("The page has no size"));
  double r = static_cast<double>(scaleDenominator) / scaleNumerator;
  pageSize_ = {static_cast<int32_t>(std::nearbyint(pageSize.Width / r)),
               static_cast<int32_t>(std::nearbyint(pageSize.Height / r))};
  PageContent().SetScaleFactor(static_cast<float>(r * viewPort.Width() / pageSize.Width));
  // This also discards the clip regions set so far, so clipping for the page has to be set after
  // this call.
  clipRegion_->SetCanvasSize(pageSize_);
  UpdatePDFMatrix();
}

void PSPDFReportRenderCanvas::UnprepareLogicalUnits() {
  PageContent().SetScaleFactor(1);
  UpdatePDFMatrix();
}

// Pushes the clip, the world transform and the font on this class's own stacks, then lets the base
// class save its state. The clip goes on the same stack that SaveClipRgn uses, so separate
// SaveClipRgn and RestoreClipRgn calls must be paired within one SaveState and RestoreState.
void PSPDFReportRenderCanvas::SaveState() {
  SaveClipRgn();
  savedWorldTransforms_.push_back(worldTransform_);
  savedFonts_.push_back(Font());
  Canvas::SaveState();
}

void PSPDFReportRenderCanvas::RestoreState() {
  // The base state comes back first and the saved font is set over it, in the reverse order of
  // SaveState. FontColor is read after this call, so the font is set with the colour in force once
  // the base state is restored.
  Canvas::RestoreState();
  if (!savedFonts_.empty()) {
    SetFont(savedFonts_.back(), FontColor());
    savedFonts_.pop_back();
  }
  if (!savedWorldTransforms_.empty()) {
    // Going through SetWorldTransform keeps worldTransformAssigned_ in step with the restored
    // matrix.
    SetWorldTransform(savedWorldTransforms_.back());
    savedWorldTransforms_.pop_back();
  }
  RestoreClipRgn();
}

void PSPDFReportRenderCanvas::SaveClipRgn() {
  savedRegions_.push_back(clipRegion_->Clone());
}

void PSPDFReportRenderCanvas::RestoreClipRgn() {
  // A restore without a matching save leaves the current clip as it is, so clipRegion_ never
  // becomes null.
  if (savedRegions_.empty()) return;
  clipRegion_ = std::move(savedRegions_.back());
  savedRegions_.pop_back();
}

// Moves a rectangle from window coordinates to those the clip regions are kept in: with the window
// origin at X = 10, a left edge of 15 becomes 5.
core::Rect PSPDFReportRenderCanvas::AbsoluteRect(const core::Rect& r) const {
  return {r.Left - windowOrigin_.X, r.Top - windowOrigin_.Y, r.Right - windowOrigin_.X,
          r.Bottom - windowOrigin_.Y};
}

int32_t PSPDFReportRenderCanvas::CombineClipRgn(const Region& region, RegionOperation op) {
  // Offset changes the region in place, so the caller's region is copied first.
  Region moved = region;
  moved.Offset(-windowOrigin_.X, -windowOrigin_.Y);
  clipRegion_->Combine(moved, op, worldTransform_);
  // The result is a constant; it does not tell what is left of the clip. The same holds for
  // ExcludeClipRect and IntersectClipRgn.
  return 1;
}

int32_t PSPDFReportRenderCanvas::ExcludeClipRect(const core::Rect& r) {
  clipRegion_->Exclude(AbsoluteRect(r), worldTransform_);
  return 3;
}

int32_t PSPDFReportRenderCanvas::IntersectClipRgn(const core::Rect& r) {
  clipRegion_->Intersect(AbsoluteRect(r), worldTransform_);
  return 3;
}

// The early test of the drawing methods, which saves writing operators for something outside the
// clip. An empty rectangle is never visible, even without a clip.
bool PSPDFReportRenderCanvas::IsRectVisible(const core::Rect& r) const {
  if (RectEmpty(r)) return false;
  return clipRegion_->Contains(AbsoluteRect(r));
}

// Brings the page into this canvas's state for one drawing: saves the page state, applies the clip
// regions, then the window origin, then the world transform. Each call needs one
// UnpreparePageContent, which takes all of this back at once.
void PSPDFReportRenderCanvas::PreparePageContent() {
  PSPDFPageContent& pc = PageContent();
  pc.SaveState();
  size_t n = clipRegion_->Count();
  // One region without a transform can be selected directly. The other branch also serves an empty
  // list, where the loop does nothing and no clip is set.
  if (n == 1 && IsIdentity(clipRegion_->Item(0).XForm)) {
    pc.SelectClipRegion(&clipRegion_->Item(0));
  } else {
    for (size_t i = 0; i < n; ++i) {
      const PSPDFCanvasRegion& region = clipRegion_->Item(i);
      AffineMatrix t = ToPageSpace(region.XForm), inv = Inverse(t);
      // Each region is selected under its own transform, and the inverse then takes the page back
      // to where it was. Without that last step the next region, and the drawing itself, would be
      // placed under this region's transform.
      pc.ModifyWorldTransform(t.M11, t.M12, t.M21, t.M22, t.Dx, t.Dy);
      pc.SelectClipRegion(&region);
      pc.ModifyWorldTransform(inv.M11, inv.M12, inv.M21, inv.M22, inv.Dx, inv.Dy);
    }
  }
  // The shift comes after the clips because AbsoluteRect and CombineClipRgn have already taken the
  // window origin out of the regions; shifting first would move them twice. Y has the opposite
  // sign to X because the page's y axis runs up.
  pc.ModifyWorldTransform(1, 0, 0, 1, -windowOrigin_.X, windowOrigin_.Y);
  if (worldTransformAssigned_) {
    AffineMatrix t = ToPageSpace(worldTransform_);
    pc.ModifyWorldTransform(t.M11, t.M12, t.M21, t.M22, t.Dx, t.Dy);
  }
}

void PSPDFReportRenderCanvas::UnpreparePageContent() {
  PageContent().RestoreState();
}

namespace {

// Runs the drawing between PreparePageContent and UnpreparePageContent, the "Q" also on failure.
template <class F>
void InPageContent(PSPDFReportRenderCanvas& canvas, F&& draw) {
  // The drawing methods that write to the page come through here, so each one starts from a clean
  // page state and leaves nothing behind for the next.
  canvas.PreparePageContent();
  try {
    draw(canvas.PageContent());
  } catch (...) {
    // An exception must not skip the restore: the clip and the transforms of this drawing would
    // stay in force for whatever is written to the page next.
    canvas.UnpreparePageContent();
    throw;
  }
  canvas.UnpreparePageContent();
}

}  // namespace

void PSPDFReportRenderCanvas::DrawEllipseFrame(const core::Rect& r, uint32_t color,
                                               int32_t thickness) {
  if (!IsRectVisible(r)) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) { pc.DrawEllipseFrame(r, color, thickness); });
}

void PSPDFReportRenderCanvas::DrawFrame(const core::Rect& r, uint32_t topLeft, uint8_t borders,
                                        int32_t width, uint32_t bottomRight) {
  // Nothing is written unless a known border bit is set and at least one of the two colours is
  // real; one colour alone is enough.
  if (!IsRectVisible(r) || !(borders & kPSPDFAllBorders) ||
      (topLeft == kPSPDFColorNone && bottomRight == kPSPDFColorNone))
    return;
  InPageContent(
      *this, [&](PSPDFPageContent& pc) { pc.DrawFrame(r, topLeft, borders, width, bottomRight); });
}

void PSPDFReportRenderCanvas::DrawRoundFrame(const core::Rect& r, int32_t rx, int32_t thickness,
                                             uint32_t color, int32_t ry) {
  if (!IsRectVisible(r)) return;
  InPageContent(*this,
                [&](PSPDFPageContent& pc) { pc.DrawRoundFrame(r, rx, thickness, color, ry); });
}

void PSPDFReportRenderCanvas::DrawGraphic(const platform::graphics::Graphic& graphic,
                                          const core::Rect& r) {
  if (!IsRectVisible(r)) return;
  // Metafiles are played as vector drawing.
  if (auto* metafile = dynamic_cast<const platform::graphics::GraphicMetafile*>(&graphic);
      metafile && metafile->GetMetafile()) {
    // The player gets the canvas and not the page content, and runs outside InPageContent. A
    // metafile object without a recorded metafile fails the test above and is drawn as a picture
    // below.
    PSPDFDrawMetafile(*this, *metafile, r);
    return;
  }
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    pc.DrawGraphic(PSPDFGraphicInfo::CreateFromGraphic(graphic, r));
  });
}

void PSPDFReportRenderCanvas::DrawSVG(std::string svg, const core::Rect& r) {
  if (!IsRectVisible(r)) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    pc.DrawGraphic(std::make_unique<PSPDFSVGInfo>(std::move(svg), r));
  });
}

void PSPDFReportRenderCanvas::DrawTiledGraphic(const platform::graphics::Graphic& graphic,
                                               const core::Rect& r, int32_t numerator,
                                               int32_t denominator, int32_t tileHeight,
                                               int32_t tileWidth) {
  if (!IsRectVisible(r) || denominator == 0) return;
  // The tile is scaled by numerator / denominator and rounded to the nearest unit, halves away
  // from zero: a width of 25 at 1/2 gives 12.5 and so 13. The product is formed in double, so it
  // cannot overflow a 32-bit integer.
  int32_t w =
      static_cast<int32_t>(std::llround(static_cast<double>(tileWidth) * numerator / denominator));
  int32_t h =
      static_cast<int32_t>(std::llround(static_cast<double>(tileHeight) * numerator / denominator));
  InPageContent(*this, [&](PSPDFPageContent& pc) { pc.FillRectByGraphic(r, w, &graphic, h); });
}

// Fills a rectangle on a page that is already prepared; it must run inside InPageContent, since it
// sets up neither clip nor transform itself. Shapes use it as well, by making their outline the
// clip first.
void PSPDFReportRenderCanvas::BrushFill(const core::Rect& r, uint32_t color,
                                        const platform::graphics::Brush* brush, bool solidPattern,
                                        uint32_t) {
  PSPDFPageContent& pc = PageContent();
  using platform::graphics::BrushStyle;
  // A plain fill is used when the caller asks for one, when there is no brush, or when the brush
  // is solid. If there is a brush, its colour wins over the colour argument.
  if (solidPattern || !brush || brush->Style == BrushStyle::Solid) {
    pc.FillRect(r, brush ? brush->Color : color);
    return;
  }
  pc.FillRectByBrush(r, brush->Color, static_cast<int32_t>(brush->Style));
}

void PSPDFReportRenderCanvas::FillEllipse(const core::Rect& r, uint32_t backColor,
                                          const platform::graphics::Brush* brush, bool solidPattern,
                                          uint32_t foreColor) {
  if (!IsRectVisible(r)) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    // The ellipse is written as a path and made the clip, and then its bounding rectangle is
    // filled, so solid and patterned brushes share one fill routine. The clip ends with the page
    // state that InPageContent restores. FillRoundRect works the same way.
    pc.WriteEllipse(r);
    pc.Clip(PSPDFClipMode::pcmAdd);
    BrushFill(r, backColor, brush, solidPattern, foreColor);
  });
}

void PSPDFReportRenderCanvas::FillRect(const core::Rect& r, uint32_t color) {
  FillRectEx(r, color, nullptr, true);
}

void PSPDFReportRenderCanvas::FillRectEx(const core::Rect& r, uint32_t color,
                                         const platform::graphics::Brush* brush,
                                         bool solidPattern) {
  // Without a brush the colour must be real; with a brush it does not matter, because BrushFill
  // takes the brush's colour.
  if (!IsRectVisible(r) || (color == kPSPDFColorNone && !brush)) return;
  InPageContent(
      *this, [&](PSPDFPageContent&) { BrushFill(r, color, brush, solidPattern, kPSPDFColorNone); });
}

// Fills any region by clipping to it and filling its bounds. The clip is saved before and restored
// on success and on failure, which keeps savedRegions_ balanced for the callers' own saves.
void PSPDFReportRenderCanvas::FillRegion(const Region& region, uint32_t backColor,
                                         const platform::graphics::Brush* brush, bool solidPattern,
                                         uint32_t foreColor) {
  if (region.Empty()) return;
  SaveClipRgn();
  try {
    IntersectClipRgnEx(region);
    RectL b = region.Bounds();
    core::Rect r{b.Left, b.Top, b.Right, b.Bottom};
    // Tested after the intersection, so a region that lies wholly outside the earlier clip writes
    // nothing.
    if (IsRectVisible(r))
      InPageContent(*this, [&](PSPDFPageContent&) {
        BrushFill(r, backColor, brush, solidPattern, foreColor);
      });
  } catch (...) {
    RestoreClipRgn();
    throw;
  }
  RestoreClipRgn();
}

void PSPDFReportRenderCanvas::FillRoundRect(const core::Rect& r, int32_t rx, int32_t ry,
                                            uint32_t backColor,
                                            const platform::graphics::Brush* brush,
                                            bool solidPattern, uint32_t foreColor) {
  if (!IsRectVisible(r)) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    pc.WriteRoundRect(r, ry, rx);
    pc.Clip(PSPDFClipMode::pcmAdd);
    BrushFill(r, backColor, brush, solidPattern, foreColor);
  });
}

void PSPDFReportRenderCanvas::FillEdgePattern(const Region& region, uint32_t,
                                              const PSPDFEdgePatternClass& pattern, bool vertical,
                                              uint32_t color) {
  // A pattern cell needs a positive length and thickness; otherwise nothing is drawn.
  if (region.Empty() || pattern.Length <= 0 || pattern.Thickness <= 0) return;
  SaveClipRgn();
  try {
    IntersectClipRgnEx(region);
    RectL b = region.Bounds();
    InPageContent(*this, [&](PSPDFPageContent& pc) {
      // The pattern list takes ownership of the new pattern; the pointer it returns is used
      // straight away and not kept.
      PSPDFCustomPattern* p = pc.PatternList().AddPattern(std::make_unique<PSPDFEdgePattern>(
          pattern.Length, pattern.Thickness, pattern.Rows, vertical, color));
      pc.FillRectByPattern({b.Left, b.Top, b.Right, b.Bottom}, *p);
    });
  } catch (...) {
    RestoreClipRgn();
    throw;
  }
  RestoreClipRgn();
}

// Draws the box and its minus sign, or a plus sign when collapsed, from t, half the line
// thickness. With a rectangle from 0 to 20 and a thickness of 2, t is 1: the interior fills 1 to
// 19, the first frame lies at 0 to 20, the second at -1 to 21, and the sign spans 5 to 15.
void PSPDFReportRenderCanvas::DrawExpandButton(const core::Rect& rect,
                                               CheckButtonEdgeStyle edgeStyle, bool expanded,
                                               bool fillInterior, uint32_t borderColor,
                                               uint32_t backgroundColor, int32_t lineThickness) {
  if (!IsRectVisible(rect)) return;
  int32_t t = lineThickness / 2;
  auto shrink = [](core::Rect r, int32_t d) {
    return core::Rect{r.Left + d, r.Top + d, r.Right - d, r.Bottom - d};
  };
  core::Rect r = rect;
  if (fillInterior) FillRect(shrink(r, t), backgroundColor);
  // A negative amount makes the rectangle larger.
  r = shrink(r, -t);
  if (edgeStyle != CheckButtonEdgeStyle::cbesNone) {
    DrawFrame(shrink(r, t), borderColor, kPSPDFAllBorders, t, borderColor);
    if (edgeStyle == CheckButtonEdgeStyle::cbes3D ||
        edgeStyle == CheckButtonEdgeStyle::cbesSoft3D ||
        edgeStyle == CheckButtonEdgeStyle::cbesBoldFlat)
      DrawFrame(r, borderColor, kPSPDFAllBorders, t, borderColor);
  }
  core::Rect r2 = shrink(r, 6 * t);
  int32_t cx = (r2.Left + r2.Right) / 2, cy = (r2.Top + r2.Bottom) / 2;
  // The bar is t thick and centred on cy. The top edge is computed first and t added to it, so
  // integer halving of t cannot change the thickness.
  FillRect({r2.Left, cy - t / 2, r2.Right, cy - t / 2 + t}, borderColor);
  // The upright bar turns the minus into a plus, the sign for a collapsed item.
  if (!expanded) FillRect({cx - t / 2, r2.Top, cx - t / 2 + t, r2.Bottom}, borderColor);
}

void PSPDFReportRenderCanvas::Polyline(std::span<const core::Point> points, int32_t highIndex,
                                       int32_t width, uint32_t color) {
  // highIndex is the index of the last point, not a count, so a line needs at least 1.
  if (highIndex < 1) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) { pc.Polyline(points, highIndex, width, color); });
}

void PSPDFReportRenderCanvas::Polygon(std::span<const core::Point> points, int32_t highIndex,
                                      int32_t fillMode, int32_t width, uint32_t backColor,
                                      uint32_t color) {
  if (highIndex < 1) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    pc.Polygon(points, highIndex, fillMode, backColor, color, width);
  });
}

// Plays a path given as points with GDI+ style type bytes: the low three bits select move (0),
// line (1) or curve (3), and 0x80 marks the end of a closed figure. A byte of 0x83 is thus a curve
// point that closes. Without a background colour the path is stroked, otherwise filled.
void PSPDFReportRenderCanvas::DrawPath(std::span<const core::Point> points,
                                       std::span<const uint8_t> types, const core::Rect& r,
                                       uint32_t color, double strokeWidth,
                                       uint32_t backgroundColor) {
  if (!IsRectVisible(r) || (color == kPSPDFColorNone && backgroundColor == kPSPDFColorNone)) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    bool closed = false;
    // The shorter span decides, so neither is read past its end.
    size_t n = std::min(points.size(), types.size());
    for (size_t i = 0; i < n; ++i) {
      uint8_t type = types[i] & 0x07;
      if (type == 0) {
        pc.MoveTo(points[i]);
      } else if (type == 1) {
        pc.LineTo(points[i]);
      } else if (type == 3 && i + 2 < n) {
        pc.Bezier(points[i], points[i + 1], points[i + 2]);
        // A curve uses three points. Moving to the third before the flag test matters, because the
        // close flag sits on the last point of the curve. A curve with fewer than three points
        // left is passed over.
        i += 2;
      }
      if ((types[i] & 0xF0) == 0x80) closed = true;
    }
    if (backgroundColor == kPSPDFColorNone)
      pc.Stroke(color, closed, strokeWidth);
    else
      pc.FillPolygon(color, backgroundColor, 1);
  });
}

void PSPDFReportRenderCanvas::PolyBezier(std::span<const core::Point> points, uint32_t color,
                                         double strokeWidth, uint32_t backgroundColor) {
  // A start point alone makes no curve.
  if (points.size() < 2) return;
  size_t n = points.size() - 1;
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    pc.MoveTo(points[0]);
    for (size_t i = 1; i < n; i += 3) {
      // The points after the first are taken in threes, and a last group that lacks its end point
      // returns to the start. With six points, n is 5: the first curve uses points 1, 2 and 3, the
      // second uses 4 and 5 and ends at point 0.
      const core::Point& p3 = i + 2 <= n ? points[i + 2] : points[0];
      pc.Bezier(points[i], points[std::min(i + 1, n)], p3);
    }
    if (backgroundColor == kPSPDFColorNone)
      pc.Stroke(color, false, strokeWidth);
    else
      pc.FillPolygon(kPSPDFColorNone, backgroundColor, 1);
  });
}

void PSPDFReportRenderCanvas::Pie(const core::Rect& r, const core::Point& p1, const core::Point& p2,
                                  uint32_t color) {
  if (!IsRectVisible(r)) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) { pc.Pie(r, p1, color, p2); });
}

// Starts recording custom drawing into a metafile and returns the recording canvas, which this
// object owns and which lives until EndCustomDraw. Only one recording can be open at a time; a
// second call throws before any state is saved.
platform::graphics::Canvas& PSPDFReportRenderCanvas::BeginCustomDraw(
    const core::Rect& clipBounds, const platform::fonts::FontDescription& font, uint32_t color) {
  if (customDrawMetaFileCanvas_)
    throw PSPDFException(std::string_view("Custom drawing is already under way"));
  SaveState();
  // SaveState has already pushed the clip once, so two clips are now on the stack. EndCustomDraw
  // has to call both RestoreClipRgn and RestoreState to take them off.
  SaveClipRgn();
  customDrawBounds_ = clipBounds;
  SetFont(font, color);
  customDrawMetaFile_ = std::make_unique<platform::graphics::GraphicMetafile>();
  // The metafile is at least 1 by 1, even when the clip bounds are empty or reversed.
  customDrawMetaFile_->SetSize(std::max(clipBounds.Width(), 1), std::max(clipBounds.Height(), 1));
  customDrawMetaFileCanvas_ =
      std::make_unique<platform::graphics::MetafileCanvas>(*customDrawMetaFile_);
  customDrawMetaFileCanvas_->SetBrush(GetBrush());
  customDrawMetaFileCanvas_->SetFont(font, color);
  IntersectClipRgn(clipBounds);
  return *customDrawMetaFileCanvas_;
}

void PSPDFReportRenderCanvas::EndCustomDraw() {
  // An end without a begin does nothing, so the stacks are not popped by mistake.
  if (!customDrawMetaFileCanvas_) return;
  customDrawMetaFileCanvas_.reset();  // closes the recording
  // The metafile moves to a local variable, so the members are already clear when it is drawn, and
  // it is freed however the drawing ends.
  std::unique_ptr<platform::graphics::GraphicMetafile> metafile = std::move(customDrawMetaFile_);
  try {
    if (!metafile->Empty()) DrawGraphic(*metafile, customDrawBounds_);
  } catch (...) {
    RestoreClipRgn();
    RestoreState();
    throw;
  }
  RestoreClipRgn();
  RestoreState();
}

// The platform canvas.

void PSPDFReportRenderCanvas::BeginPath() {
  pathOpen_ = true;
  pathRegion_ = Region();
}

// Returns true when a path is open, and the caller must then leave out its drawing. The corners
// are put in order first, since callers may pass them reversed. The path is kept as a union of
// boxes, so an ellipse adds its whole bounding rectangle.
bool PSPDFReportRenderCanvas::RecordPath(const core::Rect& box) {
  if (!pathOpen_) return false;
  core::Rect b{std::min(box.Left, box.Right), std::min(box.Top, box.Bottom),
               std::max(box.Left, box.Right), std::max(box.Top, box.Bottom)};
  // A box without area adds nothing but is still consumed, so a horizontal line in an open path is
  // neither recorded nor drawn.
  if (!RectEmpty(b)) pathRegion_.Combine(RegionOf(b), RegionCombineMode::Or);
  return true;
}

void PSPDFReportRenderCanvas::SelectClipPath() {
  // Closed before the clip is applied, so later shapes draw again.
  pathOpen_ = false;
  IntersectClipRgnEx(pathRegion_);
}

namespace {

// The smallest box around the points, with the largest coordinates as right and bottom and nothing
// added. Points on one horizontal or vertical line therefore give an empty box, and so does an
// empty span.
core::Rect PointsBox(std::span<const core::Point> points) {
  if (points.empty()) return {};
  core::Rect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const core::Point& p : points) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

}  // namespace

void PSPDFReportRenderCanvas::LineTo(int32_t x, int32_t y) {
  const platform::graphics::Pen& pen = GetPen();
  core::Point pts[] = {PenPos(), {x, y}};
  if (RecordPath(PointsBox(pts))) {
    // The pen position moves in each case, whether the line is recorded, drawn or has no pen; the
    // next LineTo starts from it.
    Canvas::MoveTo(x, y);
    return;
  }
  if (pen.Style != platform::graphics::PenStyle::Clear)
    Polyline(pts, 1, std::max(pen.Width, 1), pen.Color);
  Canvas::MoveTo(x, y);
}

void PSPDFReportRenderCanvas::FillRect(const core::Rect& rect) {
  // The path comes before the brush test, so a shape with a clear brush still counts for the clip.
  // The other shape methods keep the same order.
  if (RecordPath(rect)) return;
  if (GetBrush().Style == platform::graphics::BrushStyle::Clear) return;
  FillRectEx(rect, GetBrush().Color, &GetBrush(), false);
}

void PSPDFReportRenderCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  core::Rect r{left, top, right, bottom};
  if (RecordPath(r)) return;
  const platform::graphics::Pen& pen = GetPen();
  // Without a pen the fill leaves out the right and bottom edges, as on a device.
  if (pen.Style == platform::graphics::PenStyle::Clear) {
    // A rectangle from 0 to 10 is filled from 0 to 9.
    FillRect({left, top, right - 1, bottom - 1});
    return;
  }
  FillRect(r);
  DrawFrame(r, pen.Color, kPSPDFAllBorders, std::max(pen.Width, 1), pen.Color);
}

void PSPDFReportRenderCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        int32_t radiusX, int32_t radiusY) {
  core::Rect r{left, top, right, bottom};
  if (RecordPath(r)) return;
  if (GetBrush().Style != platform::graphics::BrushStyle::Clear)
    FillRoundRect(r, radiusX / 2, radiusY / 2, GetBrush().Color, &GetBrush(), false,
                  kPSPDFColorNone);
  const platform::graphics::Pen& pen = GetPen();
  if (pen.Style != platform::graphics::PenStyle::Clear)
    DrawRoundFrame(r, radiusX / 2, std::max(pen.Width, 1), pen.Color, radiusY / 2);
}

void PSPDFReportRenderCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  core::Rect r{left, top, right, bottom};
  if (RecordPath(r)) return;
  if (GetBrush().Style != platform::graphics::BrushStyle::Clear)
    FillEllipse(r, GetBrush().Color, &GetBrush(), false, kPSPDFColorNone);
  const platform::graphics::Pen& pen = GetPen();
  if (pen.Style != platform::graphics::PenStyle::Clear)
    DrawEllipseFrame(r, pen.Color, std::max(pen.Width, 1));
}

// A clear pen or brush becomes "no colour", and nothing is drawn when both are clear. An empty
// span or a single point gives a last index below 1, which the other overload ignores.
void PSPDFReportRenderCanvas::Polygon(std::span<const core::Point> points) {
  if (RecordPath(PointsBox(points))) return;
  const auto& pen = GetPen();
  const auto& brush = GetBrush();
  uint32_t stroke = pen.Style == platform::graphics::PenStyle::Clear ? kPSPDFColorNone : pen.Color;
  uint32_t fill =
      brush.Style == platform::graphics::BrushStyle::Clear ? kPSPDFColorNone : brush.Color;
  if (stroke == kPSPDFColorNone && fill == kPSPDFColorNone) return;
  Polygon(points, static_cast<int32_t>(points.size()) - 1, 1, std::max(pen.Width, 1), fill, stroke);
}

void PSPDFReportRenderCanvas::Polyline(std::span<const core::Point> points) {
  if (RecordPath(PointsBox(points))) return;
  const auto& pen = GetPen();
  if (pen.Style == platform::graphics::PenStyle::Clear) return;
  Polyline(points, static_cast<int32_t>(points.size()) - 1, std::max(pen.Width, 1), pen.Color);
}

void PSPDFReportRenderCanvas::FillMaskRuns(std::span<const core::Rect> runs, uint32_t color) {
  for (const core::Rect& r : runs) FillRect(r, color);
}

void PSPDFReportRenderCanvas::StretchBitmap(const core::Rect& dest,
                                            const platform::imaging::Bitmap& bitmap,
                                            platform::graphics::RasterOp,
                                            platform::graphics::StretchMode) {
  // The raster operation and the stretch mode are not used: the bitmap is wrapped in a temporary
  // graphic and drawn into the target rectangle.
  if (bitmap.Empty()) return;
  platform::graphics::GraphicBitmap g;
  g.SetPixels(bitmap);
  DrawGraphic(g, dest);
}

void PSPDFReportRenderCanvas::AlphaBlend(const core::Rect& dest,
                                         const platform::imaging::Bitmap& premultiplied) {
  if (premultiplied.Empty()) return;
  // Straight alpha again, kept through a PNG picture (a bitmap would drop it).
  platform::imaging::Bitmap straight = premultiplied;
  for (int32_t y = 0; y < straight.Height(); ++y) {
    uint8_t* p = straight.ScanLine(y);
    for (int32_t x = 0; x < straight.Width(); ++x, p += 4) {
      uint8_t a = p[3];
      // Fully opaque pixels have the same values in both forms, and fully transparent ones have no
      // colour to recover and would divide by zero.
      if (a == 0 || a == 255) continue;
      // Undoes the multiplication by alpha: 64 at an alpha of 128 becomes 64 * 255 / 128 = 127.
      // The limit of 255 catches colour values larger than their alpha, which would wrap around in
      // the byte.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, p[c] * 255 / a));
    }
  }
  platform::graphics::PngImage png;
  core::MemoryStream m(platform::imaging::EncodePng(straight));
  png.LoadFromStream(m);
  DrawGraphic(png, dest);
}

PDFOperatorWriter& PSPDFReportRenderCanvas::Operators() {
  return PageContent();
}

// Maps a point through the current transform and then turns y upwards: on a page 800 high, a
// mapped y of 100 becomes 700.
PDFContentPoint PSPDFReportRenderCanvas::PagePoint(double x, double y) const {
  const core::PointF p = CurrentTransform().Map(x, y);
  return {p.X, PageContent().PageHeight() - p.Y};
}

// The whole-number box of a path after the current transform. All four corners are mapped, because
// under a rotation any of them may be the outermost one.
core::Rect PSPDFReportRenderCanvas::PathBox(const platform::graphics::CanvasPath& path) const {
  const core::RectF b = path.Bounds();
  const AffineMatrix& m = CurrentTransform();
  const core::PointF corners[] = {m.Map(b.Left, b.Top), m.Map(b.Right, b.Top),
                                  m.Map(b.Left, b.Bottom), m.Map(b.Right, b.Bottom)};
  double l = corners[0].X, t = corners[0].Y, r = l, bo = t;
  for (const core::PointF& c : corners) {
    l = std::min<double>(l, c.X), t = std::min<double>(t, c.Y);
    r = std::max<double>(r, c.X), bo = std::max<double>(bo, c.Y);
  }
  // Converting a double outside the range of int32_t is undefined, so the value is limited first;
  // the limit also leaves room for the 1 added below.
  auto clamp = [](double v) { return static_cast<int32_t>(std::clamp(v, -1e8, 1e8)); };
  // Rounded outwards, with one more unit on the right and bottom: a right edge of 10.2 becomes 12.
  // The extra unit keeps a flat path, such as a horizontal line, from having an empty box that
  // IsRectVisible would reject.
  return {clamp(std::floor(l)), clamp(std::floor(t)), clamp(std::ceil(r)) + 1,
          clamp(std::ceil(bo)) + 1};
}

// The common first step of FillPath and StrokePath. It returns false when there is nothing to
// paint, and also when the box was recorded into an open path, so the caller simply stops. The
// colour is set only when the result is true.
bool PSPDFReportRenderCanvas::PathPaint(const platform::graphics::CanvasPath& path,
                                        const platform::graphics::Paint& paint, uint32_t& color) {
  const uint32_t argb = paint.RepresentativeArgb();
  if (path.Empty() || (argb >> 24) == 0) return false;
  const core::Rect box = PathBox(path);
  if (RecordPath(box) || !IsRectVisible(box)) return false;
  // Swaps red and blue, as the page's colours have red in the low byte: 0xFF112233 becomes
  // 0x332211. Alpha is not carried over; it has only decided whether to paint at all.
  color = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
  return true;
}

void PSPDFReportRenderCanvas::FillPath(const platform::graphics::CanvasPath& path,
                                       platform::graphics::FillRule rule,
                                       const platform::graphics::Paint& paint) {
  uint32_t color = 0;
  if (!PathPaint(path, paint, color)) return;
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    WritePath(path);
    pc.FillPolygon(kPSPDFColorNone, color, rule == platform::graphics::FillRule::EvenOdd ? 1 : 2);
  });
}

void PSPDFReportRenderCanvas::StrokePath(const platform::graphics::CanvasPath& path,
                                         const platform::graphics::LineStyle& style,
                                         const platform::graphics::Paint& paint) {
  uint32_t color = 0;
  if (!PathPaint(path, paint, color)) return;
  const AffineMatrix& m = CurrentTransform();
  // The line width is scaled by the square root of the determinant, the mean scale of the
  // transform. Scales of 2 and 8 give sqrt(16) = 4, so a width of 1.5 becomes 6; a pure rotation
  // leaves it unchanged.
  const double width = style.Width * std::sqrt(std::fabs(m.M11 * m.M22 - m.M12 * m.M21));
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    WritePath(path);
    pc.Stroke(color, false, width);
  });
}

void PSPDFReportRenderCanvas::ClipPath(const platform::graphics::CanvasPath& path,
                                       platform::graphics::FillRule rule) {
  IntersectClipRgnEx(platform::graphics::RegionFromPath(path, CurrentTransform(), rule));
}

// Draws a run with its own font, colour and rotation and puts the canvas's own back afterwards.
// The old font is copied by value, because SetFont below replaces it.
void PSPDFReportRenderCanvas::DrawTextRun(const platform::graphics::CanvasTextRun& run) {
  if (run.Text.empty()) return;
  const platform::fonts::FontDescription font = Font();
  const uint32_t fontColor = FontColor();
  const int32_t rotation = TextRotation();
  double width = 0;
  for (double a : run.Advances) width += a;
  SetFont(run.Font, run.Color);
  SetTextRotation(run.Rotation);
  // Restores the text state on each way out, including an exception. It refers to the local copy
  // of the font, which is declared earlier and so outlives it.
  struct Back {
    PSPDFReportRenderCanvas& C;
    const platform::fonts::FontDescription& Font;
    uint32_t Color;
    int32_t Rotation;
    ~Back() {
      C.SetFont(Font, Color);
      C.SetTextRotation(Rotation);
    }
  } back{*this, font, fontColor, rotation};
  // Without advances the text is measured, which has to wait until the run's font is set.
  if (run.Advances.empty()) width = TextExtent(run.Text).Width;
  // The background is an upright rectangle, so it is filled only for text that is not rotated.
  if (run.Opaque && run.Rotation == 0)
    FillRect({static_cast<int32_t>(std::lround(run.Origin.X)),
              static_cast<int32_t>(std::lround(run.Origin.Y)),
              static_cast<int32_t>(std::lround(run.Origin.X + width)),
              static_cast<int32_t>(std::lround(run.Origin.Y)) + RowHeight()},
             run.BackgroundColor);
  // The run is constant, so the bidirectional check works on a copy of the text.
  core::String text = run.Text;
  PDFBiDiHelper::CheckString(text);
  DrawTextLine(text, run.Origin, run.ClipRect, static_cast<int32_t>(std::lround(width)), run.Color,
               0.0, 0, (run.Options & kTextOutClipped) == 0);
}

// Finds or adds the file's font for a glyph face, matched by font file and face index. Returns
// null when the font cannot be used, which makes DrawGlyphText fall back to the base class.
PSPDFGlyphRunFont* PSPDFReportRenderCanvas::GlyphRunFontOf(
    const platform::graphics::GlyphOutlineFace& face) {
  // Neighbouring runs often share a face, so the last answer is kept by the face's address. A null
  // answer is kept too.
  if (&face == lastGlyphFace_) return lastGlyphFont_;
  PSPDFFontList& fonts = PDFFile().FontList();
  PSPDFGlyphRunFont* found = nullptr;
  for (size_t i = 0; i < fonts.Count() && !found; ++i) {
    auto* f = dynamic_cast<PSPDFGlyphRunFont*>(fonts.GetItem(i));
    if (f && f->Matches(face.File(), face.FaceIndex())) found = f;
  }
  // The list owns the new font. An unusable one stays in the list, so the next search finds it and
  // does not add it again.
  if (!found)
    found = static_cast<PSPDFGlyphRunFont*>(
        fonts.Append(std::make_unique<PSPDFGlyphRunFont>(fonts, face.File(), face.FaceIndex())));
  lastGlyphFace_ = &face;
  lastGlyphFont_ = found->Usable() ? found : nullptr;
  return lastGlyphFont_;
}

// Writes glyphs as real PDF text, with the characters each one stands for, when the run is simple
// enough, and otherwise leaves it to the base class. This needs one cluster index per glyph, a
// solid paint, a font file and no open path, since a path needs the shapes themselves.
void PSPDFReportRenderCanvas::DrawGlyphText(const platform::graphics::GlyphOutlineFace& face,
                                            std::span<const platform::graphics::CanvasGlyph> glyphs,
                                            const AffineMatrix& glyphToUser,
                                            const platform::graphics::Paint& paint, bool bold,
                                            core::StringView text,
                                            std::span<const uint32_t> clusters) {
  const size_t n = glyphs.size();
  const AffineMatrix m = CurrentTransform().After(glyphToUser);
  bool plain = n > 0 && clusters.size() == n && !text.empty() && !pathOpen_ &&
               paint.Kind == platform::graphics::PaintKind::Solid && !face.File().empty();
  // Clusters must not go backwards: the text of a glyph is cut from its own cluster up to the next
  // one, and a falling index would give a negative length.
  for (size_t i = 1; plain && i < n; ++i) plain = clusters[i] >= clusters[i - 1];
  // An empty run has already cleared the flag, so clusters[n - 1] is not reached with n = 0.
  plain = plain && clusters[n - 1] < text.size();
  for (double v : {m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy})
    plain = plain && std::isfinite(v) && std::fabs(v) <= 1e7;
  // The size of one em on the page, as the mean scale of the transform. A value near zero means
  // the matrix has collapsed and no text can be placed with it.
  const double em = std::sqrt(std::fabs(m.M11 * m.M22 - m.M12 * m.M21));
  plain = plain && em > 1e-6;
  PSPDFGlyphRunFont* font = plain ? GlyphRunFontOf(face) : nullptr;
  if (!font) {
    Canvas::DrawGlyphText(face, glyphs, glyphToUser, paint, bold, text, clusters);
    return;
  }
  if ((paint.Argb >> 24) == 0) return;
  // The platform colour of the paint (red in the low byte).
  const uint32_t argb = paint.Argb;
  const uint32_t color = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
  InPageContent(*this, [&](PSPDFPageContent& pc) {
    font->SetUsed(true);
    // Text space (one unit an em, y up) to the glyph space (y down), through the canvas
    // transform into the page, whose y axis the page content turns upwards.
    const double h = pc.PageHeight();
    std::string s = PSPDFColorToStr(color) + " rg";
    // Bold is imitated by text mode 2, which fills and also strokes the outlines, with a line of
    // 1/40 em: at an em of 20 it is 0.5 wide.
    if (bold) {
      s += "\r\n" + PSPDFColorToStr(color) + " RG\r\n2 Tr\r\n";
      PSPDFAppendFloat(s, em / 40);
      s += " w";
    }
    pc.WriteCommand(s);
    pc.WriteCommand("BT");
    // The font size is 1, so the text matrix below carries the whole scale and positions are
    // counted in ems.
    pc.WriteCommand("/" + font->Name() + " 1 Tf");
    s.clear();
    // Both ends of the transform are flipped in y, which negates M12 and M21 and keeps M22.
    // Upright text of size 12 at (100, 200) on a page 800 high gives 12 0 0 12 100 600.
    for (double v : {m.M11, -m.M12, -m.M21, m.M22, m.Dx, h - m.Dy}) {
      PSPDFAppendFloat(s, v);
      s += ' ';
    }
    pc.WriteCommand(s + "Tm");
    // One TJ per line of glyphs on one base line; gaps between a glyph's advance and the
    // next origin become adjustments, in thousandths of an em.
    double lineX = 0, lineY = 0, pen = 0;
    bool open = false;
    std::string run;
    auto close = [&] {
      if (open) pc.WriteCommand(run + ">] TJ");
      open = false;
    };
    for (size_t g = 0; g < n; ++g) {
      size_t next = g + 1;
      while (next < n && clusters[next] == clusters[g]) ++next;
      // Glyphs sharing a cluster stand for the same characters, so the first one gets the text and
      // the others an empty string; otherwise copied text would repeat. For "ffia" with clusters 0
      // and 3, the first glyph gets "ffi" and the second "a".
      const bool first = g == 0 || clusters[g] != clusters[g - 1];
      // The first glyph also takes any characters before its own cluster, so they are not lost.
      const size_t from = g == 0 ? 0 : clusters[g];
      const size_t to = next < n ? clusters[next] : text.size();
      const core::StringView shown = first ? text.substr(from, to - from) : core::StringView();
      const double x = glyphs[g].X, y = -glyphs[g].Y;
      if (!open || std::fabs(y - lineY) > 1e-6) {
        close();
        run.clear();
        // Td counts from the start of the current line, not from where the last glyph ended, so
        // the offset is taken from lineX and lineY and both then move to the new start.
        PSPDFAppendFloat(run, x - lineX);
        run += ' ';
        PSPDFAppendFloat(run, y - lineY);
        pc.WriteCommand(run + " Td");
        lineX = pen = x;
        lineY = y;
        run = "[<";
        open = true;
      } else {
        // A number in TJ is subtracted from the position. With the pen at 0.5 and the glyph due at
        // 0.52, the value is -20, which moves 0.02 em to the right. The hex string is closed
        // around the number and opened again.
        const double adjust = (pen - x) * 1000;
        if (std::fabs(adjust) >= 0.01) {
          run += "> ";
          PSPDFAppendFloat(run, adjust);
          run += " <";
        }
        pen = x;
      }
      const uint16_t glyph = static_cast<uint16_t>(std::min<uint32_t>(glyphs[g].Index, 0xFFFF));
      run += font->EncodeGlyph(glyph, shown);
      // The pen follows the font's own widths, because a PDF viewer advances by those; the
      // difference from the wanted position shows up as the next adjustment.
      pen += font->GlyphWidth(glyph) / 1000.0;
      // Long lines are split into several TJ operators. The text position carries on from one to
      // the next, so the pen and the line start stay as they are and no new Td is needed.
      if (run.size() > 4000) {
        pc.WriteCommand(run + ">] TJ");
        run = "[<";
      }
    }
    // The last line is still open here and has to be written before ET ends the text object.
    close();
    pc.WriteCommand("ET");
  });
}

}  // namespace qv::pdf
