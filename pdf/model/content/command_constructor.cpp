// The content-stream builder: tokens written one by one into a memory stream, resources
// registered on the way.
#include "pdf/model/content/command_constructor.h"

#include <cmath>
#include <string>

#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/resources.h"
#include "pdf/objects/color.h"
#include "pdf/objects/object_list.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {

// Builds a PDF content stream as text: each call writes its operands first and its operator last
// into stream_, through the one writer. Drawing calls that need a font, image, pattern, colour
// space or graphics state list it in resources_ through Register and write the name they get back,
// so the stream only makes sense together with those resources. Path calls append segments, and a
// painting or clipping call then uses them up. matrix_ mirrors the transformations written here
// and is saved and restored along with "q" and "Q". The form variant at the end takes its
// resources and box from a PDFXForm.
PDFCommandConstructor::PDFCommandConstructor(PDFResources* resources)
    : resources_(resources),
      writer_(std::make_unique<PDFWriter>(&stream_, false)),
      ellipticFactor_(static_cast<float>(0.5 - (1 / std::sqrt(2.0) - 0.5) / 0.75)) {}

PDFCommandConstructor::~PDFCommandConstructor() = default;

// Closes nothing: a "q", "BT" or "BMC" still open at this point is open in the returned bytes too.
PDFBytesArray PDFCommandConstructor::Commands() const {
  return stream_.Data();
}

// The space goes before the token, as in the other write helpers, so tokens cannot run together
// whatever was written last.
void PDFCommandConstructor::WriteNumber(double value) {
  writer_->WriteSpace();
  writer_->WriteDouble(value);
}

void PDFCommandConstructor::WritePoint(core::PointF point) {
  WriteNumber(point.X);
  WriteNumber(point.Y);
}

void PDFCommandConstructor::WriteOperator(const char* name) {
  writer_->WriteSpace();
  writer_->WriteAscii(name);
}

void PDFCommandConstructor::WriteInteger(int64_t value) {
  writer_->WriteSpace();
  writer_->WriteInteger(value);
}

// The name to write for the object in this list. Add is tried first, and an empty answer from it
// leads to a lookup of the name the object already has.
core::String PDFCommandConstructor::Register(PDFNamedObjectList& list, const char16_t* prefix,
                                             PDFObject* object) {
  core::String name = list.Add(object);
  if (name.empty()) name = list.FindName(object);
  if (name.empty()) {
    // Listed under its number by an entry that is not the object itself: a name of its own.
    for (int32_t i = 0; name.empty() || list.Contains(name); ++i)
      name = prefix + core::U16(std::to_string(i));
    list.Add(name, object);
  }
  return name;
}

// The bytes go in as they are. matrix_ does not follow a "cm", "q" or "Q" inside them, and names
// they use must already be in resources_.
void PDFCommandConstructor::AddCommands(std::span<const uint8_t> data) {
  if (data.empty()) return;
  writer_->WriteSpace();
  writer_->WriteBytes(data);
}

void PDFCommandConstructor::AppendRectangle(const PDFRectangle& rect) {
  WriteNumber(rect.Left);
  WriteNumber(rect.Bottom);
  // "re" takes width and height rather than a second corner. The difference is taken in double so
  // that it is not rounded to float first.
  WriteNumber(static_cast<double>(rect.Right) - rect.Left);
  WriteNumber(static_cast<double>(rect.Top) - rect.Bottom);
  WriteOperator("re");
}

// Leaves the outline open, so the operator that follows decides: "s" in DrawPolygon adds the
// closing edge, "S" in DrawLines does not. Fewer than two points add no segment.
void PDFCommandConstructor::AppendPolygon(std::span<const core::PointF> points) {
  if (points.size() < 2) return;
  WritePoint(points[0]);
  WriteOperator("m");
  for (size_t i = 1; i < points.size(); ++i) {
    WritePoint(points[i]);
    WriteOperator("l");
  }
}

void PDFCommandConstructor::AppendPath(const PDFGraphicsPath& path) {
  WritePoint(path.StartPoint());
  WriteOperator("m");
  for (int32_t i = 0; i < path.SegmentCount(); ++i) {
    const PDFGraphicsPathSegment segment = path.GetSegment(i);
    if (segment.IsStraight()) {
      WritePoint(segment.EndPoint);
      WriteOperator("l");
    } else {
      WritePoint(segment.ControlPoint1);
      WritePoint(segment.ControlPoint2);
      WritePoint(segment.EndPoint);
      WriteOperator("c");
    }
  }
  if (path.IsClosed()) WriteOperator("h");
}

// Four Bézier curves, counterclockwise from the middle of the right side. ellipticFactor_ is about
// 0.2239, the distance of a control point from the box corner as a share of the side. For a box
// from 0 to 100 the first curve runs from (100, 50) over (100, 77.6) and (77.6, 100) to (50, 100).
// The factor puts the middle of each curve exactly on the ellipse. The path is not closed here;
// FillEllipse and DrawEllipse do that.
void PDFCommandConstructor::AppendEllipse(const PDFRectangle& rect) {
  const float k = ellipticFactor_;
  const float left = rect.Left, bottom = rect.Bottom, right = rect.Right, top = rect.Top;
  const float cx = (left + right) / 2, cy = (bottom + top) / 2;
  const float fx = (right - left) * k, fy = k * (top - bottom);
  WritePoint({right, cy});
  WriteOperator("m");
  const auto curve = [&](core::PointF c1, core::PointF c2, core::PointF end) {
    WritePoint(c1);
    WritePoint(c2);
    WritePoint(end);
    WriteOperator("c");
  };
  curve({right, top - fy}, {right - fx, top}, {cx, top});
  curve({left + fx, top}, {left, top - fy}, {left, cy});
  curve({left, bottom + fy}, {left + fx, bottom}, {cx, bottom});
  curve({right - fx, bottom}, {right, bottom + fy}, {right, cy});
}

void PDFCommandConstructor::ClosePath() {
  WriteOperator("h");
  writer_->WriteSpace();
}

void PDFCommandConstructor::StrokePath() {
  WriteOperator("S");
}
void PDFCommandConstructor::CloseAndStrokePath() {
  WriteOperator("s");
}
void PDFCommandConstructor::FillPath(bool nonZero) {
  WriteOperator(nonZero ? "f" : "f*");
}

void PDFCommandConstructor::FillPath(const PDFGraphicsPath& path, bool nonZero) {
  AppendPath(path);
  FillPath(nonZero);
}

// All paths are appended before the single fill, so the winding or even-odd rule sees them
// together and an inner path can cut a hole. Filling them one at a time would paint over it.
void PDFCommandConstructor::FillPath(const PDFGraphicsPaths& paths, bool nonZero) {
  for (const std::unique_ptr<PDFGraphicsPath>& path : paths) AppendPath(*path);
  FillPath(nonZero);
}

void PDFCommandConstructor::FillAndStrokePath(bool nonZero) {
  WriteOperator(nonZero ? "B" : "B*");
}

void PDFCommandConstructor::FillPolygon(std::span<const core::PointF> points, bool nonZero) {
  AppendPolygon(points);
  FillPath(nonZero);
}

void PDFCommandConstructor::FillRectangle(const PDFRectangle& rect) {
  AppendRectangle(rect);
  WriteOperator("f");
}

void PDFCommandConstructor::FillEllipse(const PDFRectangle& rect) {
  AppendEllipse(rect);
  WriteOperator("h");
  WriteOperator("f");
}

void PDFCommandConstructor::DrawLine(core::PointF start, core::PointF end) {
  WritePoint(start);
  WriteOperator("m");
  WritePoint(end);
  WriteOperator("l");
  WriteOperator("S");
}

void PDFCommandConstructor::DrawLines(std::span<const core::PointF> points) {
  AppendPolygon(points);
  WriteOperator("S");
}

void PDFCommandConstructor::DrawPolygon(std::span<const core::PointF> points) {
  AppendPolygon(points);
  WriteOperator("s");
}

void PDFCommandConstructor::DrawRectangle(const PDFRectangle& rect) {
  AppendRectangle(rect);
  WriteOperator("S");
}

void PDFCommandConstructor::DrawEllipse(const PDFRectangle& rect) {
  AppendEllipse(rect);
  WriteOperator("s");
}

// "W" only marks the path as a clip, which takes effect with the next painting operator; "n" is
// that operator and paints nothing. A clip can only shrink, so a caller that needs the old one
// back has to save the state before and restore it after.
void PDFCommandConstructor::IntersectClip(const PDFRectangle& rect) {
  AppendRectangle(rect);
  WriteOperator("W");
  WriteOperator("n");
}

void PDFCommandConstructor::IntersectClip(const PDFGraphicsPath& path, bool nonZero) {
  AppendPath(path);
  WriteOperator(nonZero ? "W" : "W*");
  WriteOperator("n");
}

void PDFCommandConstructor::IntersectClip(const PDFGraphicsPaths& paths, bool nonZero) {
  for (const std::unique_ptr<PDFGraphicsPath>& path : paths) AppendPath(*path);
  WriteOperator(nonZero ? "W" : "W*");
  WriteOperator("n");
}

void PDFCommandConstructor::SaveGraphicsState() {
  matrixStack_.push_back(matrix_);
  WriteOperator("q");
}

// Pairs with an earlier SaveGraphicsState. With nothing saved matrix_ stays as it is, while "Q" is
// written in either case.
void PDFCommandConstructor::RestoreGraphicsState() {
  if (!matrixStack_.empty()) {
    matrix_ = matrixStack_.back();
    matrixStack_.pop_back();
  }
  WriteOperator("Q");
}

void PDFCommandConstructor::ModifyTransformationMatrix(const PDFTransformationMatrix& matrix) {
  // The new matrix is the first operand because "cm" puts it in front of the current one; swapped
  // operands would make matrix_ differ from what a viewer computes.
  matrix_ = PDFTransformationMatrix::Multiply(matrix, matrix_);
  for (const float value :
       {matrix.GetA(), matrix.GetB(), matrix.GetC(), matrix.GetD(), matrix.GetE(), matrix.GetF()})
    WriteNumber(value);
  WriteOperator("cm");
}

void PDFCommandConstructor::SetLineWidth(double width) {
  WriteNumber(width);
  WriteOperator("w");
}

void PDFCommandConstructor::SetMiterLimit(double limit) {
  WriteNumber(limit);
  WriteOperator("M");
}

// The enum's value is written unchanged, so its enumerators must keep PDF's numbers: 0 butt, 1
// round, 2 square. The join style and the text rendering mode depend on their numbers in the same
// way.
void PDFCommandConstructor::SetLineCapStyle(PDFLineCapStyle style) {
  WriteInteger(static_cast<int64_t>(style));
  WriteOperator("J");
}

void PDFCommandConstructor::SetLineJoinStyle(PDFLineJoinStyle style) {
  WriteInteger(static_cast<int64_t>(style));
  WriteOperator("j");
}

// A null style keeps the dash pattern in effect, whereas a style with an empty pattern writes
// empty brackets, which PDF reads as a solid line. Dashes 3 and 2 with phase 0 give "[ 3 2] 0 d".
void PDFCommandConstructor::SetLineStyle(const PDFLineStyle* style) {
  if (!style) return;
  writer_->WriteSpace();
  writer_->WriteOpenBracket();
  for (const double dash : style->Pattern()) WriteNumber(dash);
  writer_->WriteCloseBracket();
  WriteNumber(style->Phase());
  WriteOperator("d");
}

void PDFCommandConstructor::SetGraphicsStateParameters(PDFGraphicsStateParameters* parameters) {
  if (!parameters) return;
  const core::String name = Register(resources_->GraphicsStateParametersList(), u"P", parameters);
  writer_->WriteSpace();
  writer_->WriteName(name);
  WriteOperator("gs");
}

// A null colour writes nothing, so the colour set before stays in effect. Uppercase operators set
// the stroking colour, lowercase ones the colour for fills and text.
void PDFCommandConstructor::SetColor(const PDFColor& color, bool stroking) {
  if (color.IsNull()) return;
  const std::vector<double>& components = color.Components();
  if (auto* pattern = dynamic_cast<PDFObject*>(color.Pattern())) {
    writer_->WriteSpace();
    if (components.empty()) {
      writer_->WriteAscii("/Pattern ");
    } else {
      // An uncoloured pattern's colour: a pattern space over the device space of that many
      // components, since "/Pattern" alone takes no components.
      auto space = MakeRef<PDFPatternColorSpace>();
      // One component selects gray and four select CMYK; with another count the pattern space
      // keeps the alternate space it was made with.
      if (components.size() == 1)
        space->SetAlternateColorSpace(MakeRef<PDFGrayDeviceColorSpace>().get());
      else if (components.size() == 4)
        space->SetAlternateColorSpace(MakeRef<PDFCMYKDeviceColorSpace>().get());
      writer_->WriteName(Register(resources_->ColorSpaces(), u"CS", space.get()));
      writer_->WriteSpace();
    }
    // The colour space has to be selected before "scn", which reads its operands by the current
    // space. The components come first and the pattern name last, as in "1 0 0 /Name scn".
    writer_->WriteAscii(stroking ? "CS" : "cs");
    for (const double component : components) WriteNumber(component);
    const core::String name = Register(resources_->Patterns(), u"Ptrn", pattern);
    writer_->WriteSpace();
    writer_->WriteName(name);
    WriteOperator(stroking ? "SCN" : "scn");
    return;
  }
  // Only gray, RGB and CMYK colours have an operator of their own.
  if (components.size() != 1 && components.size() != 3 && components.size() != 4) return;
  // These operators select the device colour space along with the colour, so no "cs" is needed.
  for (const double component : components) WriteNumber(component);
  if (components.size() == 1)
    WriteOperator(stroking ? "G" : "g");
  else if (components.size() == 4)
    WriteOperator(stroking ? "K" : "k");
  else
    WriteOperator(stroking ? "RG" : "rg");
}

void PDFCommandConstructor::SetColorForNonStrokingOperations(const PDFColor& color) {
  SetColor(color, false);
}

void PDFCommandConstructor::SetColorForStrokingOperations(const PDFColor& color) {
  SetColor(color, true);
}

void PDFCommandConstructor::SetColorForNonStrokingOperations(const PDFARGBColor& color) {
  // PDF's colour operators carry no alpha, so it goes through a graphics state dictionary listed
  // in the resources. It applies to later fills too, until the state is restored or another alpha
  // is set.
  if (color.Alpha != 1) {
    auto parameters = MakeRef<PDFGraphicsStateParameters>();
    parameters->SetNonStrokingColorAlpha(color.Alpha);
    SetGraphicsStateParameters(parameters.get());
  }
  SetColor(PDFColor({color.Red, color.Green, color.Blue}), false);
}

void PDFCommandConstructor::SetColorForStrokingOperations(const PDFARGBColor& color) {
  WriteNumber(color.Red);
  WriteNumber(color.Green);
  WriteNumber(color.Blue);
  WriteOperator("RG");
}

void PDFCommandConstructor::BeginText() {
  WriteOperator("BT");
  writer_->WriteSpace();
}

void PDFCommandConstructor::EndText() {
  WriteOperator("ET");
}

void PDFCommandConstructor::SetTextFont(PDFCustomFont* font, double size) {
  if (!font) return;
  SetTextFont(Register(resources_->Fonts(), u"FNT", font), size);
}

// Registers nothing: the name must already stand for a font in the resources the stream is used
// with.
void PDFCommandConstructor::SetTextFont(core::StringView fontName, double size) {
  writer_->WriteSpace();
  writer_->WriteName(fontName);
  WriteNumber(size);
  WriteOperator("Tf");
}

void PDFCommandConstructor::SetCharacterSpacing(double spacing) {
  WriteNumber(spacing);
  WriteOperator("Tc");
}

void PDFCommandConstructor::SetWordSpacing(double spacing) {
  WriteNumber(spacing);
  WriteOperator("Tw");
}

// "Tz" takes a percentage: 100 keeps the normal width, 50 halves it.
void PDFCommandConstructor::SetTextHorizontalScaling(double scaling) {
  WriteNumber(scaling);
  WriteOperator("Tz");
}

void PDFCommandConstructor::SetTextRenderingMode(PDFTextRenderingMode mode) {
  WriteInteger(static_cast<int64_t>(mode));
  WriteOperator("Tr");
}

// The offsets count from the start of the current text line, not from the page origin, so
// successive calls add up.
void PDFCommandConstructor::StartTextLineWithOffsets(double x, double y) {
  WriteNumber(x);
  WriteNumber(y);
  WriteOperator("Td");
}

// Sets an absolute position, unlike "Td", and replaces the text matrix. The 0.333 slants the
// glyphs: a point 10 units above the baseline moves 3.33 units to the right.
void PDFCommandConstructor::SetObliqueTextMatrix(double x, double y) {
  writer_->WriteAscii(" 1 0 0.333 1");
  WriteNumber(x);
  WriteNumber(y);
  WriteOperator("Tm");
}

// Offsets are matched to bytes of the text, each applying before its byte. In "TJ" they are
// thousandths of the font size and are subtracted, so a positive one pulls horizontal text to the
// left. With two-byte codes an offset belongs at a code's first byte, or the code is split between
// two strings.
void PDFCommandConstructor::ShowText(std::span<const uint8_t> text,
                                     std::span<const double> glyphOffsets) {
  if (text.empty()) return;
  writer_->WriteSpace();
  if (glyphOffsets.empty()) {
    writer_->WriteHexadecimalString(text);
    WriteOperator("Tj");
    return;
  }
  writer_->WriteOpenBracket();
  // An offset is read only where one was given: a short list counts as zeros.
  const auto offset = [&](size_t i) { return i < glyphOffsets.size() ? glyphOffsets[i] : 0.0; };
  // Bytes up to the next non-zero offset share one string. Bytes 01 02 03 04 with offsets 0, 0,
  // 50, 0 give <0102>, then 50, then <0304>.
  for (size_t i = 0; i < text.size();) {
    if (offset(i) != 0) WriteNumber(offset(i));
    // Starts past byte i, whose own offset is already written, so each run has at least one byte
    // and the loop moves on.
    size_t end = i + 1;
    while (end < text.size() && offset(end) == 0) ++end;
    writer_->WriteSpace();
    writer_->WriteHexadecimalString(text.subspan(i, end - i));
    i = end;
  }
  // A list longer than the text may end with an offset after the last glyph, such as the fifth
  // value for four bytes. It shifts only what is shown next.
  if (glyphOffsets.back() != 0 && glyphOffsets.size() > text.size())
    WriteNumber(glyphOffsets.back());
  writer_->WriteCloseBracket();
  WriteOperator("TJ");
}

// "Tx" tags the variable text of a form field's appearance. EndMarkedContent must follow, at the
// same nesting of text objects.
void PDFCommandConstructor::BeginMarkedContent() {
  writer_->WriteAscii(" /Tx BMC");
}
void PDFCommandConstructor::EndMarkedContent() {
  writer_->WriteAscii(" EMC");
}

// The save and restore keep the matrix to this one object, in the stream and in matrix_ alike. The
// name needs no space before it, as its slash already ends the "cm" token.
void PDFCommandConstructor::DrawXObject(PDFObject* xObject, const PDFTransformationMatrix& matrix) {
  if (!xObject) return;
  SaveGraphicsState();
  ModifyTransformationMatrix(matrix);
  writer_->WriteName(Register(resources_->XObjects(), u"O", xObject));
  WriteOperator("Do");
  RestoreGraphicsState();
}

// An image fills the unit square, so the matrix scales that square to the rectangle: one from (10,
// 20) to (110, 70) gives "100 0 0 50 10 20 cm". The absolute height keeps the image upright if the
// rectangle's height is negative.
void PDFCommandConstructor::DrawImage(PDFObject* image, const PDFRectangle& rect) {
  DrawXObject(image, PDFTransformationMatrix(rect.GetWidth(), 0, 0, std::fabs(rect.GetHeight()),
                                             rect.Left, rect.Bottom));
}

void PDFCommandConstructor::DrawForm(PDFXForm* form, const PDFTransformationMatrix& matrix) {
  if (!form) return;
  // A form without a number gets its slot in the repository before DrawXObject registers it in the
  // resources. A form with no document repository is drawn without one.
  if (form->Number() <= 0)
    if (auto* repository = dynamic_cast<PDFDocumentRepository*>(form->GetRepository()))
      repository->AddSlot(form);
  DrawXObject(form, matrix);
}

// Called while the base class is being initialised, since that needs the resources before the
// constructor body can run. The form must not be null.
PDFResources* PDFXFormCommandConstructor::EnsuredResources(PDFXForm* form) {
  form->EnsureResources();
  return form->Resources();
}

// contentSquare_ is the largest square centred in the form's box: a box from (0, 0) to (100, 40)
// gives half = 20 and the square from (30, 0) to (70, 40). It is computed once, so a later change
// of the box shows in BoundingBox but not in the square.
PDFXFormCommandConstructor::PDFXFormCommandConstructor(PDFXForm* form)
    : PDFCommandConstructor(EnsuredResources(form)), form_(form) {
  const PDFRectangle box = form->BBox();
  const double half = std::min<double>(box.GetWidth(), std::fabs(box.GetHeight())) / 2;
  const float cx = (box.Left + box.Right) / 2;
  const float cy = (box.Bottom + box.Top) / 2;
  contentSquare_ = PDFRectangle(static_cast<float>(cx - half), static_cast<float>(cy - half),
                                static_cast<float>(cx + half), static_cast<float>(cy + half));
}

PDFRectangle PDFXFormCommandConstructor::BoundingBox() const {
  return form_->BBox();
}

}  // namespace qv::pdf
