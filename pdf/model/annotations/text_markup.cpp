// Text markup annotations: their quadrilaterals read and written.
#include "pdf/model/annotations/text_markup.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/exception.h"
#include "pdf/model/annotations/appearance_builders.h"
#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/graphics_path.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

// The array is emptied before the guarded read, so when the read throws, or the annotation is read
// a second time, no quadrilaterals from an earlier state survive. The base class reads its keys
// first and outside the try, so its failures still reach the caller.
void PDFTextMarkupAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFMarkupAnnotation::ReadProperties(dictionary);
  quadArray_.clear();
  try {
    quadArray_ = dictionary.GetQuadrilateralArray();
  } catch (const core::Exception&) {
    // A damaged array marks nothing.
  }
}

// Has to name each key that ReadProperties and WriteProperties handle in this class; a key added
// to those two belongs here as well.
bool PDFTextMarkupAnnotation::IsModelKey(core::StringView key) const {
  return key == u"QuadPoints" || PDFMarkupAnnotation::IsModelKey(key);
}

const PDFQuadrilateralArray& PDFTextMarkupAnnotation::GetQuadArray() {
  EnsureResolved();
  return quadArray_;
}

// ReadProperties clears and refills quadArray_, so a pending read must be done before the
// assignment or it would replace the new quadrilaterals. The layout notice comes last, when the
// new array is in place.
void PDFTextMarkupAnnotation::SetQuadArray(PDFQuadrilateralArray quads) {
  EnsureResolved();
  quadArray_ = std::move(quads);
  LayoutChanged();
}

void PDFTextMarkupAnnotation::WriteProperties(PDFWriterHelper& helper,
                                              PDFWriterDictionary& dictionary) {
  PDFMarkupAnnotation::WriteProperties(helper, dictionary);
  // An empty array leaves the key out altogether, which reads back as no quadrilaterals.
  if (!quadArray_.empty()) dictionary.AddQuadrilateralArray(quadArray_);
}

// One builder serves all four markup types; the type is asked for only when the appearance is
// drawn, in CreateStrategy. The builder keeps a reference to this annotation, so it must not
// outlive it.
std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFTextMarkupAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFTextMarkupAnnotationAppearanceBuilder>(*this);
}

// --- Appearance ----------------------------------------------------------------------------

namespace {

// The point at fraction t of the way from a to b: 0 gives a, 1 gives b. The order of the points
// therefore matters to callers: from (0, 0) to (0, 12) with t = 5/36 gives (0, 1.67), a little
// above the first point.
core::PointF MarkupLerp(core::PointF a, core::PointF b, double t) {
  return {static_cast<float>(a.X + t * (b.X - a.X)), static_cast<float>(a.Y + t * (b.Y - a.Y))};
}

core::PointF MarkupOffset(core::PointF p, core::PointF o) {
  return {p.X + o.X, p.Y + o.Y};
}

// Widened to double before subtracting, so two large float coordinates of opposite sign do not
// overflow. Infinite or NaN coordinates still come through, which is why the callers test the
// result with isfinite.
double MarkupDistance(core::PointF a, core::PointF b) {
  return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

// Null when the object has no repository or one of another type; callers then create their forms
// and patterns with a null parent.
PDFDocumentRepository* MarkupRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

// The translation that brings page coordinates into the form over "Rect".
PDFTransformationMatrix MarkupPageToForm(PDFTextMarkupAnnotation& annotation) {
  // With a rectangle whose lower left corner is (100, 200), the page point (110, 205) becomes (10,
  // 5) in the form.
  const PDFRectangle& rect = annotation.Rect();
  return PDFTransformationMatrix(1, 0, 0, 1, -rect.Left, -rect.Bottom);
}

// Underline and strike-out: a line at a fraction of each quadrilateral's height, as
// wide as a fifteenth of it.
class PDFTextMarkupUnderlineAppearanceBuilderStrategy
    : public PDFTextMarkupAppearanceBuilderStrategy {
 public:
  PDFTextMarkupUnderlineAppearanceBuilderStrategy(PDFTextMarkupAnnotation& annotation,
                                                  PDFXFormCommandConstructor& constructor,
                                                  double heightFactor)
      : PDFTextMarkupAppearanceBuilderStrategy(annotation, constructor),
        heightFactor_(heightFactor) {}

 protected:
  void BeginDraw() override {
    // The base call saves the graphics state first, so the translation and colour set below end
    // with the restore in EndDraw.
    PDFTextMarkupAppearanceBuilderStrategy::BeginDraw();
    const PDFRectangle& rect = annotation_.Rect();
    if (rect.Left != 0 || rect.Bottom != 0)
      constructor_.ModifyTransformationMatrix(MarkupPageToForm(annotation_));
    constructor_.SetColorForStrokingOperations(annotation_.Color());
  }
  void DrawQuadrilateral(const PDFQuadrilateral& quad) override {
    // The longer of the left and right sides counts as the height. For a quadrilateral 12 high the
    // line is 0.8 wide; an underline runs 12 * 5/36 = 1.67 above the lower edge and a strike-out
    // 12 * 31/72 = 5.17 above it.
    const double width =
        std::max(MarkupDistance(quad.P3, quad.P1), MarkupDistance(quad.P4, quad.P2)) / 15;
    // Skips just this quadrilateral; the others are still drawn.
    if (!std::isfinite(width)) return;
    constructor_.SetLineWidth(width);
    constructor_.DrawLine(MarkupLerp(quad.P3, quad.P1, heightFactor_),
                          MarkupLerp(quad.P4, quad.P2, heightFactor_));
  }

 private:
  // 0 is the lower edge (P3 to P4), 1 the upper edge (P1 to P2).
  double heightFactor_;
};

// Highlight: a band with ends bulging outward per quadrilateral, all filled in one
// transparency group drawn under the markup opacity and multiplied with the page, so the
// text under it stays readable as a marker pen leaves it.
class PDFTextMarkupHighlightAppearanceBuilderStrategy
    : public PDFTextMarkupAppearanceBuilderStrategy {
 public:
  PDFTextMarkupHighlightAppearanceBuilderStrategy(PDFTextMarkupAnnotation& annotation,
                                                  PDFXFormCommandConstructor& constructor)
      : PDFTextMarkupAppearanceBuilderStrategy(annotation, constructor) {
    PDFDocumentRepository* repository = MarkupRepositoryOf(annotation);
    // The group takes the bounding box of the appearance itself, so both share one coordinate
    // system and EndDraw can draw the group without moving it.
    groupForm_ = MakeRef<PDFXFormGroup>(repository ? repository->Parent() : nullptr,
                                        constructor.BoundingBox());
    groupConstructor_ = std::make_unique<PDFXFormCommandConstructor>(groupForm_.get());
  }

 protected:
  void BeginDraw() override {
    PDFTextMarkupAppearanceBuilderStrategy::BeginDraw();
    groupConstructor_->SetColorForNonStrokingOperations(annotation_.Color());
    // The translation goes into the group's commands, not the outer form's, because the
    // quadrilaterals are drawn there in page coordinates.
    groupConstructor_->ModifyTransformationMatrix(MarkupPageToForm(annotation_));
  }
  void DrawQuadrilateral(const PDFQuadrilateral& quad) override {
    constexpr double k = 0.235;
    // The left side from P3 to P1, turned a quarter left and scaled by k, and below it the right
    // side turned a quarter right. For an upright quadrilateral 12 high, o is (-2.82, 0) and o2 is
    // (2.82, 0). Since the offsets turn with the sides, the ends of rotated text bulge outwards
    // too.
    const core::PointF o{static_cast<float>(k * -(quad.P1.Y - quad.P3.Y)),
                         static_cast<float>(k * (quad.P1.X - quad.P3.X))};
    const core::PointF o2{static_cast<float>(k * (quad.P2.Y - quad.P4.Y)),
                          static_cast<float>(k * -(quad.P2.X - quad.P4.X))};
    // Runs from P1 down the left end to P3, along the lower edge to P4, up the right end to P2,
    // and closes along the upper edge. With P1 at (0, 12) and P3 at (0, 0) the left control points
    // are (-2.82, 9.18) and (-2.82, 2.82), so the curve reaches about 2.1 beyond the side.
    PDFGraphicsPath path(quad.P1);
    path.AppendBezierSegment(MarkupOffset(MarkupLerp(quad.P1, quad.P3, k), o),
                             MarkupOffset(MarkupLerp(quad.P3, quad.P1, k), o), quad.P3);
    path.AppendLineSegment(quad.P4);
    path.AppendBezierSegment(MarkupOffset(MarkupLerp(quad.P4, quad.P2, k), o2),
                             MarkupOffset(MarkupLerp(quad.P2, quad.P4, k), o2), quad.P2);
    path.SetClosed(true);
    groupConstructor_->FillPath(path, true);
  }
  void EndDraw() override {
    // Up to here the bands exist only in the group's constructor; they are moved into the form
    // before it is drawn. Blend mode and opacity apply to the group as a whole, so overlapping
    // quadrilaterals do not darken each other. The base call comes last because its restore ends
    // the blend mode set here.
    groupForm_->ReplaceCommands(groupConstructor_->Commands());
    auto multiply = MakeRef<PDFGraphicsStateParameters>();
    multiply->SetBlendMode(PDFBlendMode::Multiply);
    constructor_.SetGraphicsStateParameters(multiply.get());
    constructor_.DrawForm(groupForm_.get(), PDFTransformationMatrix());
    PDFTextMarkupAppearanceBuilderStrategy::EndDraw();
  }

 private:
  // Declared before the constructor that holds a raw pointer to it, so the form is destroyed after
  // that constructor.
  Ref<PDFXFormGroup> groupForm_;
  std::unique_ptr<PDFXFormCommandConstructor> groupConstructor_;
};

// Squiggly: an uncoloured zigzag pattern filling a band along each quadrilateral's lower
// edge, one form per quadrilateral.
class PDFTextMarkupSquigglyAppearanceBuilderStrategy
    : public PDFTextMarkupAppearanceBuilderStrategy {
 public:
  PDFTextMarkupSquigglyAppearanceBuilderStrategy(PDFTextMarkupAnnotation& annotation,
                                                 PDFXFormCommandConstructor& constructor)
      : PDFTextMarkupAppearanceBuilderStrategy(annotation, constructor) {
    PDFDocumentRepository* repository = MarkupRepositoryOf(annotation);
    // The horizontal step of 10 equals the cell's width, and the zigzag starts and ends at height
    // 1, so neighbouring cells join into one unbroken wave. The pattern is built once here and
    // shared by all the quadrilaterals' bands.
    pattern_ = MakeRef<PDFTilingPattern>(repository ? repository->Parent() : nullptr,
                                         PDFTransformationMatrix(), PDFRectangle(0, 0, 10, 12), 10,
                                         13, false);
    PDFCommandConstructor cell(pattern_->Resources());
    cell.SaveGraphicsState();
    cell.SetLineCapStyle(PDFLineCapStyle::Round);
    cell.SetLineJoinStyle(PDFLineJoinStyle::Round);
    cell.SetLineWidth(1);
    // Sets a solid line; the 6 is the length of the operator text without its terminating null and
    // must change with it.
    cell.AddCommands(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("[] 0 d"), 6));
    const core::PointF zigzag[] = {{0, 1}, {5, 11}, {10, 1}};
    cell.DrawLines(zigzag);
    cell.RestoreGraphicsState();
    pattern_->SetCommandsData(cell.Commands());
  }

 protected:
  void DrawQuadrilateral(const PDFQuadrilateral& quad) override {
    const double h = MarkupDistance(quad.P2, quad.P4);
    // A line of no height gets no wave (its scale would be 0 and its pattern count
    // infinite).
    if (!(h > 0) || !std::isfinite(h)) return;
    // One vertical pattern unit is 1/72 of the height, one horizontal unit 1.8 times that, and n
    // is the lower edge's length in horizontal units. For a quadrilateral 12 high and 90 long, u
    // is 1/6, sx is 0.3 and n is 300: thirty zigzags, each 3 wide, in a band 12 * u = 2 high.
    const double u = h / 72;
    const double sx = 1.8 * u;
    const double n = MarkupDistance(quad.P4, quad.P3) / sx;
    if (!std::isfinite(n)) return;
    // The direction of the lower edge from P3 to P4, so the wave follows rotated text.
    const double angle = std::atan2(static_cast<double>(quad.P4.Y) - quad.P3.Y,
                                    static_cast<double>(quad.P4.X) - quad.P3.X);
    const PDFRectangle& rect = annotation_.Rect();
    const double c = std::cos(angle), s = std::sin(angle);
    // Scale, then rotate, then translate.
    const PDFTransformationMatrix m(static_cast<float>(sx * c), static_cast<float>(sx * s),
                                    static_cast<float>(-u * s), static_cast<float>(u * c),
                                    static_cast<float>(quad.P3.X - rect.Left),
                                    static_cast<float>(quad.P3.Y - rect.Bottom + 1.285 * u));
    PDFDocumentRepository* repository = MarkupRepositoryOf(annotation_);
    // A tiling pattern is laid out in the coordinates of the form that paints it, not under matrix
    // changes made inside that form. Giving each quadrilateral its own form, drawn through m, is
    // what scales and turns the wave. The box leaves half a unit around the filled area.
    Ref<PDFXForm> band =
        MakeRef<PDFXForm>(repository ? repository->Parent() : nullptr,
                          PDFRectangle(-0.5f, -0.5f, static_cast<float>(n + 0.5), 12.5f));
    band->SetMatrix(PDFTransformationMatrix(1, 0, 0, 1, 0.5f, 0.5f));
    {
      PDFXFormCommandConstructor fill(band.get());
      fill.SaveGraphicsState();
      const PDFColor& color = annotation_.Color();
      // The pattern has no colour of its own, so the annotation's components travel with it; a
      // null colour passes none.
      fill.SetColorForNonStrokingOperations(
          PDFColor(pattern_.get(), color.IsNull() ? std::vector<double>{} : color.Components()));
      fill.FillRectangle(PDFRectangle(0, 0, static_cast<float>(n), 12));
      fill.RestoreGraphicsState();
      // The commands have to be in the form before it is drawn below.
      band->ReplaceCommands(fill.Commands());
    }
    constructor_.DrawForm(band.get(), m);
  }

 private:
  Ref<PDFTilingPattern> pattern_;
};

}  // namespace

PDFTextMarkupAppearanceBuilderStrategy::PDFTextMarkupAppearanceBuilderStrategy(
    PDFTextMarkupAnnotation& annotation, PDFXFormCommandConstructor& constructor)
    : annotation_(annotation), constructor_(constructor) {}

PDFTextMarkupAppearanceBuilderStrategy::~PDFTextMarkupAppearanceBuilderStrategy() = default;

std::unique_ptr<PDFTextMarkupAppearanceBuilderStrategy>
PDFTextMarkupAppearanceBuilderStrategy::CreateStrategy(PDFTextMarkupAnnotation& annotation,
                                                       PDFXFormCommandConstructor& constructor) {
  switch (annotation.GetMarkupType()) {
    case PDFTextMarkupAnnotationType::tmatUnderline:
      return std::make_unique<PDFTextMarkupUnderlineAppearanceBuilderStrategy>(
          annotation, constructor, 5.0 / 36);
    case PDFTextMarkupAnnotationType::tmatSquiggly:
      return std::make_unique<PDFTextMarkupSquigglyAppearanceBuilderStrategy>(annotation,
                                                                              constructor);
    case PDFTextMarkupAnnotationType::tmatStrikeOut:
      return std::make_unique<PDFTextMarkupUnderlineAppearanceBuilderStrategy>(
          annotation, constructor, 31.0 / 72);
    case PDFTextMarkupAnnotationType::tmatHighlight:
      // Leaves the switch for the return below, which also catches a value outside the
      // enumeration.
      break;
  }
  return std::make_unique<PDFTextMarkupHighlightAppearanceBuilderStrategy>(annotation, constructor);
}

// Without quadrilaterals not even BeginDraw runs, so no state is saved and a highlight draws no
// empty group. Otherwise BeginDraw and EndDraw must stay paired, as the base versions save and
// restore the graphics state; an override has to call its base.
void PDFTextMarkupAppearanceBuilderStrategy::RebuildAppearance() {
  const PDFQuadrilateralArray& quads = annotation_.GetQuadArray();
  if (quads.empty()) return;
  BeginDraw();
  for (const PDFQuadrilateral& quad : quads) DrawQuadrilateral(quad);
  EndDraw();
}

void PDFTextMarkupAppearanceBuilderStrategy::BeginDraw() {
  constructor_.SaveGraphicsState();
}

void PDFTextMarkupAppearanceBuilderStrategy::EndDraw() {
  constructor_.RestoreGraphicsState();
}

void PDFTextMarkupAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  // Set before the strategy saves the graphics state, so the opacity holds for everything the
  // strategy draws. The strategy is a temporary that lives until its RebuildAppearance returns.
  SetAppearanceOpacity(constructor, markup_.Opacity());
  PDFTextMarkupAppearanceBuilderStrategy::CreateStrategy(markup_, constructor)->RebuildAppearance();
}

}  // namespace qv::pdf
