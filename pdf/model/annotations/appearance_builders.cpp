// Generated appearances: the base's rebuild, the markup builders, the widget builder base
// and the signature builders.
#include "pdf/model/annotations/appearance_builders.h"

#include <algorithm>
#include <cmath>

#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/graphics_path.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/resources.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/object_list.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

// --- Base ------------------------------------------------------------------------------------

void PDFAnnotationAppearanceBuilder::RebuildAppearance(PDFXForm& form) {
  // The drawing gathers in the constructor and replaces the form's commands in one step at the
  // end. Box and matrix are set first, so both are in place when DoCreateAppearance runs.
  PDFXFormCommandConstructor constructor(&form);
  form.SetBBox(GetBBox());
  form.SetMatrix(GetMatrix());
  DoCreateAppearance(constructor);
  form.ReplaceCommands(constructor.Commands());
}

// The box keeps the annotation's size but starts at the origin: a rectangle from (100, 200) to
// (150, 220) gives 0, 0, 50, 20. Builders that keep this box must draw from the lower left corner,
// not in page coordinates. Without an annotation the box is empty.
PDFRectangle PDFAnnotationAppearanceBuilder::GetBBox() {
  if (!annotation_) return PDFRectangle();
  const PDFRectangle& rect = annotation_->Rect();
  return PDFRectangle(0, 0, rect.GetWidth(), rect.GetHeight());
}

PDFTransformationMatrix PDFAnnotationAppearanceBuilder::GetMatrix() {
  return PDFTransformationMatrix();
}

// Full opacity writes nothing, since 1 is the initial alpha of a PDF graphics state. Any other
// value is set for strokes and fills alike, so border and interior fade together.
void SetAppearanceOpacity(PDFCommandConstructor& constructor, float opacity) {
  if (opacity == 1.0f) return;
  auto parameters = MakeRef<PDFGraphicsStateParameters>();
  parameters->SetStrokingColorAlpha(opacity);
  parameters->SetNonStrokingColorAlpha(opacity);
  constructor.SetGraphicsStateParameters(parameters.get());
}

// A colour without components still paints when it has a pattern, so both are checked before it
// counts as empty.
bool IsEmptyAppearanceColor(const PDFColor& color) {
  return color.IsNull() || (color.Components().empty() && !color.Pattern());
}

// --- Markup ----------------------------------------------------------------------------------

PDFCustomMarkupAnnotationAppearanceBuilder::PDFCustomMarkupAnnotationAppearanceBuilder(
    PDFMarkupAnnotation* annotation)
    : PDFAnnotationAppearanceBuilder(annotation), markup_(annotation) {}

void PDFCustomMarkupAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  // The markup builders below call this before their own drawing, because the alpha affects only
  // what is painted after it.
  SetAppearanceOpacity(constructor, markup_->Opacity());
}

PDFShapeAnnotationAppearanceBuilder::PDFShapeAnnotationAppearanceBuilder(
    PDFShapeAnnotation* annotation)
    : PDFCustomMarkupAnnotationAppearanceBuilder(annotation), shape_(annotation) {}

void PDFShapeAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  PDFCustomMarkupAnnotationAppearanceBuilder::DoCreateAppearance(constructor);
  const PDFColor& color = shape_->Color();
  const PDFColor& interior = shape_->InteriorColor();
  // Stroke and fill are decided separately: "C" gives the outline and "IC" the interior, and an
  // empty colour turns off its own part only.
  const bool stroke = !IsEmptyAppearanceColor(color);
  const bool fill = !IsEmptyAppearanceColor(interior);
  if (stroke) constructor.SetColorForStrokingOperations(color);
  if (fill) constructor.SetColorForNonStrokingOperations(interior);
  const PDFRectangle& rect = shape_->Rect();
  const float width = rect.GetWidth(), height = rect.GetHeight();
  // Half a unit is kept free on each side, half of PDF's default line width of 1. A 100 by 50
  // annotation starts from 0.5, 0.5, 99.5, 49.5.
  PDFRectangle r(0.5f, 0.5f, width - 0.5f, height - 0.5f);
  const PDFRectangle& padding = shape_->Padding();
  // Padding counts inwards from each side and adds to the half unit: 2 on every side turns 0.5 to
  // 99.5 into 2.5 to 97.5.
  if (!padding.IsNull())
    r = PDFRectangle(r.Left + padding.Left, r.Bottom + padding.Bottom, r.Right - padding.Right,
                     r.Top - padding.Top);
  // Padding can use up the whole area, and then no path is started.
  if (r.Right <= r.Left || r.Top <= r.Bottom) return;
  // The border style matters only for a stroked shape; one that is only filled keeps the full
  // rectangle.
  if (PDFAnnotationBorderStyle* style = shape_->BorderStyle(); style && stroke) {
    const float w = style->Width();
    constructor.SetLineWidth(w);
    // The dash pattern is applied for style "D" alone, so a dash array under another style name
    // has no effect here.
    if (style->StyleName() == u"D") constructor.SetLineStyle(style->LineStyle());
    // A line as thick as the annotation leaves no room for an outline, so the shape shrinks to its
    // centre point. The test uses the annotation's size, not the padded one: width 60 on 100 by 50
    // without padding gives the point (50, 25).
    if (w >= width || w >= height) {
      const float cx = (r.Left + r.Right) / 2, cy = (r.Bottom + r.Top) / 2;
      r = PDFRectangle(cx, cy, cx, cy);
    } else if (w / 2 > 0) {
      // A stroke is centred on its path, so the path moves in by half the line width to keep the
      // outer edge where it was. With width 4, 0.5 to 99.5 becomes 2.5 to 97.5 and the ink still
      // begins at 0.5.
      r = PDFRectangle(r.Left + w / 2, r.Bottom + w / 2, r.Right - w / 2, r.Top - w / 2);
    }
  }
  // AppendShape only adds the outline to the current path; the operator chosen next does the
  // painting, so the colours and line width must already be set.
  AppendShape(constructor, r);
  if (stroke && fill)
    constructor.FillAndStrokePath(true);
  else if (stroke)
    constructor.StrokePath();
  else if (fill)
    constructor.FillPath(true);
}

void PDFCircleAnnotationAppearanceBuilder::AppendShape(PDFXFormCommandConstructor& constructor,
                                                       const PDFRectangle& rect) {
  constructor.AppendEllipse(rect);
  // Closing joins the end of the curve to its start, so a stroke shows a join there and not two
  // line ends.
  constructor.ClosePath();
}

void PDFSquareAnnotationAppearanceBuilder::AppendShape(PDFXFormCommandConstructor& constructor,
                                                       const PDFRectangle& rect) {
  constructor.AppendRectangle(rect);
}

PDFLinkAnnotationAppearanceBuilder::PDFLinkAnnotationAppearanceBuilder(
    PDFLinkAnnotation* annotation)
    : PDFAnnotationAppearanceBuilder(annotation), link_(annotation) {}

void PDFLinkAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  const PDFColor& color = link_->Color();
  // A link without a colour gets an appearance with no drawing in it.
  if (IsEmptyAppearanceColor(color)) return;
  double width = 1;
  PDFLineStyle* dashes = nullptr;
  bool underline = false;
  // "BS" wins over "Border", which is read only when there is no "BS". With neither, the line is
  // solid and 1 wide.
  if (PDFAnnotationBorderStyle* style = link_->BorderStyle()) {
    width = style->Width();
    if (style->StyleName() == u"D") dashes = style->LineStyle();
    underline = style->StyleName() == u"U";
  } else if (PDFAnnotationBorder* border = link_->Border()) {
    width = border->LineWidth();
    // Here the line style is taken as it is, since "Border" has no style name to ask for dashes.
    dashes = border->LineStyle();
  }
  const PDFRectangle& rect = link_->Rect();
  const double w = rect.GetWidth(), h = rect.GetHeight();
  // Two border widths must fit strictly inside both sides: width 2 on a link 4 high draws nothing,
  // as 4 >= 4. Writing the first test as a negation also rejects a width that is not a number.
  if (!(width > 0) || width * 2 >= w || width * 2 >= h) return;
  constructor.SetColorForStrokingOperations(color);
  constructor.SetLineWidth(width);
  if (dashes) constructor.SetLineStyle(dashes);
  const float half = static_cast<float>(width / 2);
  if (underline) {
    // The line runs half its width above the bottom edge, so the stroke covers 0 to width and is
    // not cut by the box.
    constructor.DrawLine({0, half}, {static_cast<float>(w), half});
    return;
  }
  // The same half width inset on all sides: width 2 on a 100 by 20 link gives 1, 1, 99, 19.
  constructor.AppendRectangle(
      PDFRectangle(half, half, static_cast<float>(w) - half, static_cast<float>(h) - half));
  constructor.StrokePath();
}

PDFTextAnnotationAppearanceBuilder::PDFTextAnnotationAppearanceBuilder(
    PDFTextAnnotation* annotation)
    : PDFCustomMarkupAnnotationAppearanceBuilder(annotation), text_(annotation) {}

// The box comes from the icon's own drawing area, not from the annotation's rectangle, with a
// quarter unit of margin on each side. Icon fragments are therefore written in icon coordinates.
PDFRectangle PDFTextAnnotationAppearanceBuilder::GetBBox() {
  return PDFRectangle(iconBox_.Left - 0.25f, iconBox_.Bottom - 0.25f, iconBox_.Right + 0.25f,
                      iconBox_.Top + 0.25f);
}

void PDFTextAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  PDFCustomMarkupAnnotationAppearanceBuilder::DoCreateAppearance(constructor);
  // The string holds the bytes for as long as the span passed to AddCommands refers to them.
  const std::string start = startAppearanceData_;
  constructor.AddCommands(std::span(reinterpret_cast<const uint8_t*>(start.data()), start.size()));
  // Named in the resources for the outline layers, which select it themselves.
  auto outline = MakeRef<PDFGraphicsStateParameters>();
  outline->SetNonStrokingColorAlpha(defaultAppearanceAlpha_);
  PDFNamedObjectList& states = constructor.Resources()->GraphicsStateParametersList();
  core::String name = states.Add(outline.get());
  // When Add returns an empty name, the state is looked up in the list instead, because the icon's
  // placeholders need the name it has in the resources.
  if (name.empty()) name = states.FindName(outline.get());
  const PDFColor& color = text_->Color();
  // A note without a colour is filled with 1.0 in a single component, which is white in gray.
  constructor.SetColorForNonStrokingOperations(IsEmptyAppearanceColor(color) ? PDFColor({1.0})
                                                                             : color);
  const PDFAnnotationIcons& icons = GetAnnotationIcons();
  auto icon = icons.find(text_->IconName());
  // An icon name that is not in the table falls back to the default icon. If that is not there
  // either, the appearance ends with the start data and the fill colour.
  if (icon == icons.end()) icon = icons.find(u"QVTextMarkupDefaultIcon");
  if (icon == icons.end()) return;
  const std::string stateName = core::U8(name);
  std::string fragment;
  fragment.reserve(icon->second.size() + 64);
  // Each "%s" in the icon's commands becomes the graphics state's name: with the name "P0", "/%s
  // gs" turns into "/P0 gs". The extra step of i skips the "s"; every other character, a lone
  // percent sign included, is copied unchanged.
  for (size_t i = 0; i < icon->second.size(); ++i) {
    if (icon->second.compare(i, 2, "%s") == 0) {
      fragment += stateName;
      ++i;
    } else {
      fragment += icon->second[i];
    }
  }
  constructor.AddCommands(
      std::span(reinterpret_cast<const uint8_t*>(fragment.data()), fragment.size()));
}

PDFCaretAnnotationAppearanceBuilder::PDFCaretAnnotationAppearanceBuilder(
    PDFCaretAnnotation* annotation)
    : PDFCustomMarkupAnnotationAppearanceBuilder(annotation) {}

void PDFCaretAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  PDFCustomMarkupAnnotationAppearanceBuilder::DoCreateAppearance(constructor);
  PDFMarkupAnnotation* caret = MarkupAnnotation();
  const PDFColor& color = caret->Color();
  constructor.SetColorForStrokingOperations(color);
  const PDFAnnotationBorder* border = caret->Border();
  // Without a "Border" the line width is 1.
  constructor.SetLineWidth(border ? border->LineWidth() : 1.0);
  constructor.SetColorForNonStrokingOperations(color);
  const PDFRectangle& rect = caret->Rect();
  const float w = rect.GetWidth(), h = rect.GetHeight();
  // Filled only: the caret's shape is its area.
  PDFGraphicsPath path({0, 0});
  // Two mirrored curves rise from the lower left corner to the top centre and fall to the lower
  // right. For 20 by 10, the first goes from (0, 0) by (10, 0) and (10, 5) to the tip (10, 10),
  // the second back down to (20, 0).
  path.AppendBezierSegment({w / 2, 0}, {w / 2, h / 2}, {w / 2, h});
  path.AppendBezierSegment({w / 2, h / 2}, {w / 2, 0}, {w, 0});
  // Closing adds the straight base from the lower right corner back to the start.
  path.SetClosed(true);
  constructor.FillPath(path, true);
}

PDFInkAnnotationAppearanceBuilder::PDFInkAnnotationAppearanceBuilder(PDFInkAnnotation* annotation)
    : PDFCustomMarkupAnnotationAppearanceBuilder(annotation), ink_(annotation) {}

// Ink points are stored in page space and drawn without being shifted, so the box must be the
// annotation's page rectangle and not one that starts at the origin.
PDFRectangle PDFInkAnnotationAppearanceBuilder::GetBBox() {
  return ink_->Rect();
}

void PDFInkAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  PDFCustomMarkupAnnotationAppearanceBuilder::DoCreateAppearance(constructor);
  constructor.SetColorForStrokingOperations(ink_->Color());
  // Without "BS" the line keeps the graphics state's width. With it the line style is applied
  // under any style name, while shapes and links ask for "D" first.
  if (PDFAnnotationBorderStyle* style = ink_->BorderStyle()) {
    constructor.SetLineWidth(style->Width());
    constructor.SetLineStyle(style->LineStyle());
  }
  // A list of one point has no line to stroke.
  for (const std::vector<core::PointF>& points : ink_->Inks())
    if (points.size() > 1) constructor.DrawLines(points);
}

// --- Widgets ---------------------------------------------------------------------------------

PDFWidgetAnnotationAppearanceBuilder::PDFWidgetAnnotationAppearanceBuilder(
    PDFWidgetAnnotation* widget, PDFInteractiveFormField* field,
    const PDFARGBColor& backgroundColor)
    : PDFAnnotationAppearanceBuilder(widget),
      widget_(widget),
      field_(field),
      backgroundColor_(backgroundColor),
      borderWidth_(widget->BorderWidth()) {}

PDFRectangle PDFWidgetAnnotationAppearanceBuilder::GetBBox() {
  return widget_->AppearanceBoundingBox();
}

PDFARGBColor PDFWidgetAnnotationAppearanceBuilder::GetBackgroundColor() {
  // A background given to the builder overrides the widget's own. The null colour means no
  // background, and FillBackground then paints nothing.
  if (!backgroundColor_.IsNull) return backgroundColor_;
  const PDFColor& color = widget_->BackgroundColor();
  return IsEmptyAppearanceColor(color) ? PDFARGBColor::Null() : PDFARGBColor(color);
}

PDFRectangle PDFWidgetAnnotationAppearanceBuilder::GetContentRectangle() {
  return widget_->AppearanceContentRectangle();
}

void PDFWidgetAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  const PDFRectangle content = GetContentRectangle();
  // Background and border get their own saved state, so their colours, line width and dashes do
  // not carry over into the content. The border comes second so that the background cannot cover
  // it.
  constructor.SaveGraphicsState();
  DrawBackground(constructor);
  DrawBorder(constructor);
  constructor.RestoreGraphicsState();
  // The content is set apart as marked content and clipped to the content rectangle, so long text
  // or a large icon cannot run over the border. The pairs must close in reverse order, with the
  // state restored before the marked content ends.
  constructor.BeginMarkedContent();
  constructor.SaveGraphicsState();
  constructor.IntersectClip(content);
  DrawContent(constructor);
  constructor.RestoreGraphicsState();
  constructor.EndMarkedContent();
}

// A border needs both a colour in "MK" and a border style; if either is absent, nothing is
// stroked.
void PDFWidgetAnnotationAppearanceBuilder::DrawBorder(PDFCommandConstructor& constructor) {
  const PDFColor& color = widget_->AppearanceCharacteristics()->BorderColor();
  if (IsEmptyAppearanceColor(color)) return;
  constructor.SetColorForStrokingOperations(color);
  if (PDFAnnotationBorderStyle* style = widget_->BorderStyle())
    DrawBorderWithStyle(constructor, *style);
}

// Bevelled and inset borders are a solid border with the shading drawn after it. An unknown style
// name is drawn as solid.
void PDFWidgetAnnotationAppearanceBuilder::DrawBorderWithStyle(PDFCommandConstructor& constructor,
                                                               PDFAnnotationBorderStyle& style) {
  constructor.SetLineWidth(style.Width());
  const core::String& name = style.StyleName();
  if (name == u"D") {
    constructor.SetLineStyle(style.LineStyle());
    DrawSolidBorder(constructor);
  } else if (name == u"B") {
    DrawSolidBorder(constructor);
    DrawBeveledBorder(constructor);
  } else if (name == u"I") {
    DrawSolidBorder(constructor);
    DrawInsetBorder(constructor);
  } else if (name == u"U") {
    DrawUnderlineBorder(constructor);
  } else {
    DrawSolidBorder(constructor);
  }
}

void PDFWidgetAnnotationAppearanceBuilder::DrawRectSolidBorder(PDFCommandConstructor& constructor) {
  const PDFRectangle box = GetBBox();
  const float w = box.GetWidth(), h = box.GetHeight(), half = static_cast<float>(borderWidth_ / 2);
  // The min and max keep the rectangle's sides in order when the border is wider than the box:
  // border 10 on a box 8 wide gives 3 to 5, not 5 to 3.
  constructor.AppendRectangle(PDFRectangle(std::min(half, w - half), std::min(half, h - half),
                                           std::max(half, w - half), std::max(half, h - half)));
  constructor.CloseAndStrokePath();
}

void PDFWidgetAnnotationAppearanceBuilder::FillBevels(PDFCommandConstructor& constructor,
                                                      double upperLeftGray, double lowerRightGray) {
  const PDFRectangle box = GetBBox();
  const float w = box.GetWidth(), h = box.GetHeight(), b = static_cast<float>(borderWidth_);
  // Two bands, each one border width thick, lie just inside the border and meet on diagonals at
  // the lower left and upper right corners. For border 1 on a 20 by 10 box, this one runs (1, 1),
  // (1, 9), (19, 9), (18, 8), (2, 8), (2, 2).
  const core::PointF upperLeft[] = {
      {b, b},         {b, h - b}, {w - b, h - b}, {w - 2 * b, h - 2 * b}, {2 * b, h - 2 * b},
      {2 * b, 2 * b}, {b, b}};
  const core::PointF lowerRight[] = {
      {b, b},         {w - b, b}, {w - b, h - b}, {w - 2 * b, h - 2 * b}, {w - 2 * b, 2 * b},
      {2 * b, 2 * b}, {b, b}};
  constructor.SetColorForNonStrokingOperations(PDFColor({upperLeftGray}));
  constructor.FillPolygon(upperLeft, true);
  constructor.SetColorForNonStrokingOperations(PDFColor({lowerRightGray}));
  constructor.FillPolygon(lowerRight, true);
}

void PDFWidgetAnnotationAppearanceBuilder::DrawRectBeveledBorder(
    PDFCommandConstructor& constructor) {
  // White above and left with mid gray below and right makes the widget look raised.
  FillBevels(constructor, 1.0, 0.5);
}

void PDFWidgetAnnotationAppearanceBuilder::DrawRectInsetBorder(PDFCommandConstructor& constructor) {
  // The darker gray is now above and left, which makes the widget look sunken.
  FillBevels(constructor, 0.5, 0.75);
}

void PDFWidgetAnnotationAppearanceBuilder::DrawRectUnderlineBorder(
    PDFCommandConstructor& constructor) {
  const float half = static_cast<float>(borderWidth_ / 2);
  // At half the border width the stroke covers exactly 0 to the border width along the bottom
  // edge.
  const core::PointF line[] = {{0, half}, {GetBBox().GetWidth(), half}};
  constructor.DrawLines(line);
}

void PDFWidgetAnnotationAppearanceBuilder::DrawCombLines(PDFCommandConstructor& constructor,
                                                         const PDFRectangle& rect, int32_t count) {
  // This also keeps the division below away from zero.
  if (count <= 0) return;
  // Only the lines between cells are drawn, so count cells give count - 1 lines. Positions start
  // from half the border width, not from rect.Left: width 100, 4 cells and border 2 give x = 26,
  // 51 and 76.
  const double half = borderWidth_ / 2, cell = static_cast<double>(rect.GetWidth()) / count;
  for (int32_t c = 1; c < count; ++c) {
    const float x = static_cast<float>(half + c * cell);
    constructor.DrawLine({x, rect.Top}, {x, rect.Bottom});
  }
}

void PDFWidgetAnnotationAppearanceBuilder::FillBackground(PDFCommandConstructor& constructor,
                                                          const PDFRectangle& rect, bool ellipse) {
  const PDFARGBColor color = GetBackgroundColor();
  if (color.IsNull) return;
  constructor.SetColorForNonStrokingOperations(color);
  if (ellipse)
    constructor.FillEllipse(rect);
  else
    constructor.FillRectangle(rect);
}

void PDFWidgetAnnotationAppearanceBuilder::FillBackgroundRect(PDFCommandConstructor& constructor,
                                                              const PDFRectangle& rect) {
  FillBackground(constructor, rect, false);
}

void PDFWidgetAnnotationAppearanceBuilder::FillBackgroundEllipse(PDFCommandConstructor& constructor,
                                                                 const PDFRectangle& rect) {
  FillBackground(constructor, rect, true);
}

// --- Signatures ------------------------------------------------------------------------------

void PDFSignatureAppearanceBuilder::CreateAppearance(PDFXForm& form) {
  // The form's own commands only draw an inner form that holds the signature. Resources are
  // ensured first because the outer constructor takes them on the next line.
  form.EnsureResources();
  PDFCommandConstructor outer(form.Resources());
  auto* repository = dynamic_cast<PDFDocumentRepository*>(form.GetRepository());
  // The inner form can only be made by a document's repository. The throw comes before
  // ReplaceCommands, so the form's commands are not replaced.
  if (!repository) throw PDFException("A signature appearance needs a document.");
  // The inner form takes the outer one's box, so DrawSignature works in the same coordinates and
  // no placing matrix is needed below.
  Ref<PDFXForm> inner = repository->CreateForm(form.BBox());
  repository->AddSlot(inner.get());
  {
    PDFXFormCommandConstructor constructor(inner.get());
    DrawSignature(constructor);
    // The inner form gets its commands, and its constructor's scope ends, before the outer form
    // draws it.
    inner->ReplaceCommands(constructor.Commands());
  }
  outer.DrawForm(inner.get(), PDFTransformationMatrix());
  form.ReplaceCommands(outer.Commands());
}

PDFImageSignatureAppearanceBuilder::PDFImageSignatureAppearanceBuilder(
    PDFXObject* object, core::Size imageSize, const PDFTransformationMatrix& contentMatrix,
    const PDFRectangle& contentRect, platform::graphics::ImageFitMode fitMode)
    : contentMatrix_(contentMatrix),
      contentRect_(contentRect),
      fitMode_(fitMode),
      object_(object),
      imageSize_(imageSize) {}

PDFRectangle PDFImageSignatureAppearanceBuilder::ImageRectangle() const {
  // Top-down: the smaller y is the frame's top.
  const auto whole = [](double value, bool up) {
    // The clamp keeps the value within int32_t, since converting a larger double would be
    // undefined behaviour.
    value = std::clamp(up ? std::ceil(value) : std::floor(value), -1e9, 1e9);
    return static_cast<int32_t>(value);
  };
  // The content rectangle may have its vertical sides in either order, so they are sorted first.
  const double bottom = std::min(contentRect_.Bottom, contentRect_.Top);
  const double top = std::max(contentRect_.Bottom, contentRect_.Top);
  // Left and right round inwards, the vertical sides outwards: x from 10.2 to 50.7 and y from 20.4
  // to 40.6 give 11 to 50 and 20 to 41.
  const core::Rect frame{whole(contentRect_.Left, true), whole(bottom, false),
                         whole(contentRect_.Right, false), whole(top, true)};
  const core::Rect placed = platform::graphics::PlaceImage(frame, imageSize_, fitMode_);
  // The placed frame's top is its smaller y, so it goes into the PDF rectangle's bottom without
  // any flipping.
  return PDFRectangle(static_cast<float>(placed.Left), static_cast<float>(placed.Top),
                      static_cast<float>(placed.Right), static_cast<float>(placed.Bottom));
}

void PDFImageSignatureAppearanceBuilder::DrawSignature(PDFXFormCommandConstructor& constructor) {
  // The matrix must be written before the image, as it moves only what is drawn after it. A null
  // or identity matrix is left out.
  if (!contentMatrix_.IsNull() && !contentMatrix_.IsIdentity())
    constructor.ModifyTransformationMatrix(contentMatrix_);
  constructor.DrawImage(object_, ImageRectangle());
}

}  // namespace qv::pdf
