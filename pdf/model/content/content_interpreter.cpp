// The base content interpreter: state stack, path and clip protocol, text positioning,
// forms and the page set-up.
#include "pdf/model/content/content_interpreter.h"

#include <cmath>

#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/optional_content.h"
#include "pdf/model/page.h"
#include "pdf/objects/exceptions.h"
#include "platform/graphics/canvas.h"

namespace qv::pdf {

namespace {

// A device size from a scaled length: not a number or past the integers' range gives a
// size in range instead of an undefined conversion.
int32_t InterpreterDeviceLength(float value) {
  // The negated comparison also catches NaN, for which every comparison is false. The cap is the
  // largest float below 2^31, so the cast stays in range; it truncates, so 611.9 gives 611.
  if (!(value > 0)) return 0;
  return value >= 2147483520.0f ? 2147483520 : static_cast<int32_t>(value);
}

PDFTransformationMatrix InterpreterTranslation(double x, double y) {
  return PDFTransformationMatrix(1, 0, 0, 1, static_cast<float>(x), static_cast<float>(y));
}

// Gives the squared distance; CalculateDeviceSize compares the squares and takes one root of the
// larger.
float InterpreterDistance(core::PointF a, core::PointF b) {
  const float dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

}  // namespace

PDFCustomCommandInterpreter::PDFCustomCommandInterpreter()
    : graphicsState_(MakeRef<PDFGraphicsState>()) {}

PDFCustomCommandInterpreter::~PDFCustomCommandInterpreter() = default;

void PDFCustomCommandInterpreter::Export(PDFCommandList& commands,
                                         const PDFExportParameters& parameters) {
  // Only the address is kept, so the parameters have to stay alive while the interpreter can still
  // read them.
  parameters_ = &parameters;
  // Declared before BeginExport, so EndExport runs even when the set-up throws. It runs inside a
  // destructor, so an override that lets an exception out ends the process.
  struct EndExportGuard {
    PDFCustomCommandInterpreter* self;
    ~EndExportGuard() { self->EndExport(); }
  } guard{this};
  BeginExport();
  // No annotation list is passed here, even when the parameters carry one.
  ExecuteContent(commands, nullptr);
}

void PDFCustomCommandInterpreter::Export(PDFPage& page, const PDFExportParameters& parameters) {
  page.Export(*this, parameters);
}

void PDFCustomCommandInterpreter::ExportAndPack(PDFPage& page,
                                                const PDFExportParameters& parameters) {
  // The caller's parameters are copied because the page's own box and combined angle replace two
  // of their fields. parameters_ has to point at the copy before the first IsCancelled, which
  // reads the callback through it.
  pageParameters_ = parameters;
  pageParameters_.Bounds = page.Bounds();
  pageParameters_.Angle = page.CalculateRotationAngle(parameters.Rotation);
  parameters_ = &pageParameters_;
  if (IsCancelled()) return;
  PDFPageData* data = page.GetPageData();
  if (!data || IsCancelled()) return;
  // Placed after the early returns: an export that is cancelled or has no page data never reaches
  // BeginExport, and so gets no EndExport either.
  struct EndExportGuard {
    PDFCustomCommandInterpreter* self;
    ~EndExportGuard() { self->EndExport(); }
  } guard{this};
  pageParameters_.Annotations = &data->Annotations();
  BeginExport();
  ExecuteContent(data->Commands(), pageParameters_.Annotations);
}

void PDFCustomCommandInterpreter::ExecuteContent(PDFCommandList& commands,
                                                 const PDFAnnotationList* annotations) {
  ExecuteCommand(&commands);
  if (annotations) DrawAnnotations(*annotations);
}

namespace {

// Printing shows what has Print and is not Hidden (NoView only keeps it off the screen);
// the screen shows what is visible.
bool InterpreterShowsAnnotation(PDFCustomAnnotation& annotation, bool printing) {
  // The empty rectangle test below is for printing only; on the screen IsVisible alone decides.
  if (!printing) return annotation.IsVisible();
  const PDFRectangle rect = annotation.DrawingRect();
  return annotation.IsFlagSet(PDFCustomAnnotation::kPrint) && !annotation.IsHidden() &&
         rect.GetWidth() != 0 && rect.GetHeight() != 0;
}

}  // namespace

bool PDFCustomCommandInterpreter::IsOptionalContentVisible(PDFBase* value,
                                                           PDFCustomRepository* repository) {
  // Content counts as visible unless the document's configuration says otherwise: a null value, a
  // repository of another kind or a document without optional content all give true.
  auto* document = dynamic_cast<PDFDocumentRepository*>(repository);
  if (!value || !document) return true;
  const std::shared_ptr<const PDFOptionalContent> content = document->OptionalContent();
  return !content || content->IsVisible(*document, value, IsPrinting());
}

void PDFCustomCommandInterpreter::DrawAnnotations(const PDFAnnotationList& annotations) {
  if (IsCancelled()) return;
  // The guard clears the flag on every way out, including a cancel in the middle of the list or an
  // exception from an appearance.
  annotationDrawing_ = true;
  struct AnnotationDrawingGuard {
    bool& drawing;
    ~AnnotationDrawingGuard() { drawing = false; }
  } drawingGuard{annotationDrawing_};
  // Whatever state the page's content left, the annotations start from the defaults.
  graphicsState_->Reset();
  for (const Ref<PDFCustomAnnotation>& annotation : annotations) {
    if (IsCancelled()) return;
    if (!annotation || !InterpreterShowsAnnotation(*annotation, IsPrinting())) continue;
    // An annotation can belong to optional content through its OC entry; when that is switched off
    // it is skipped before its appearance is asked for.
    if (PDFDictionary* dictionary = annotation->Dictionary())
      if (PDFBase* membership = dictionary->GetValue(u"OC"))
        if (!IsOptionalContentVisible(membership, dictionary->Repository())) continue;
    PDFXForm* form = nullptr;
    // An appearance that can't be built costs only its own annotation; the loop goes on with the
    // next one.
    try {
      form = annotation->EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
    } catch (const core::Exception&) {
      continue;
    }
    // A box without area shows nothing and can't be scaled onto the annotation's rectangle.
    if (!form || form->BBox().IsNull() || form->BBox().GetWidth() == 0 ||
        form->BBox().GetHeight() == 0)
      continue;
    SaveGraphicsState();
    struct AnnotationStateGuard {
      PDFCustomCommandInterpreter* self;
      ~AnnotationStateGuard() { self->RestoreGraphicsState(); }
    } stateGuard{this};
    // The matrix is set anew from the page for each annotation, then the placement goes in front
    // of it, and DrawForm puts the form's own matrix in front of that. A point of the appearance
    // thus passes through the form matrix, the placement and the page matrix, in this order.
    InitializeTransformMatrix();
    ModifyTransformationMatrix(form->GetTransformationMatrix(annotation->DrawingRect()));
    DrawForm(form);
  }
}

// Null when no font is set or the object is not a PDFCustomFont; ShowText then draws nothing.
PDFCustomFont* PDFCustomCommandInterpreter::TextStateFont() const {
  return dynamic_cast<PDFCustomFont*>(TextState().Font());
}

core::RectF PDFCustomCommandInterpreter::Bounds() const {
  return parameters_ ? parameters_->Bounds : core::RectF();
}

// Besides returning the matrix, this stores it in the current graphics state. It is the same
// mapping as ToDevice, which has to change with it: scale, turn y downwards, add the offset.
PDFTransformationMatrix PDFCustomCommandInterpreter::DeviceTransformMatrix() {
  const float scale = parameters_ ? parameters_->ScaleFactor : 1;
  const PDFTransformationMatrix matrix(scale, 0, 0, -scale, boundsOffset_.X, boundsOffset_.Y);
  graphicsState_->SetDeviceTransformMatrix(matrix);
  return matrix;
}

float PDFCustomCommandInterpreter::RotationAngle() const {
  return static_cast<float>(angle_ * M_PI / 180);
}

PDFTransformationMatrix PDFCustomCommandInterpreter::TransformMatrix() const {
  return graphicsState_->TransformMatrix();
}

std::shared_ptr<platform::graphics::Image> PDFCustomCommandInterpreter::CreateTilingBitmap(
    PDFTilingPattern*, core::Size, const PDFColor&, core::SizeF) {
  return nullptr;
}

// With scale 2 and offset (0, 1584), the page point (0, 792) goes to (0, 0) and (612, 0) to (1224,
// 1584).
core::PointF PDFCustomCommandInterpreter::ToDevice(core::PointF point) const {
  const float scale = parameters_ ? parameters_->ScaleFactor : 1;
  return {scale * point.X + boundsOffset_.X, boundsOffset_.Y - scale * point.Y};
}

// Maps the four corners through the matrix to device space and takes the longer of each pair of
// opposite sides, so rotation and skew are allowed for. A 100 by 50 rectangle under a plain matrix
// at scale 2 gives 200 by 100. A side shorter than one pixel becomes 1, while a rectangle without
// area gives an empty size.
core::Size PDFCustomCommandInterpreter::CalculateDeviceSize(const PDFTransformationMatrix& matrix,
                                                            const PDFRectangle& rectangle) {
  if (rectangle.GetWidth() == 0 || rectangle.GetHeight() == 0) return {};
  const auto map = [&](core::PointF p) { return ToDevice(matrix.Transform(p)); };
  const core::PointF c1 = map(rectangle.GetTopLeft()), c2 = map(rectangle.GetTopRight()),
                     c3 = map(rectangle.GetBottomRight()), c4 = map(rectangle.GetBottomLeft());
  const float width =
      std::max(1.0f, std::sqrt(std::max(InterpreterDistance(c3, c4), InterpreterDistance(c2, c1))));
  const float height =
      std::max(1.0f, std::sqrt(std::max(InterpreterDistance(c3, c2), InterpreterDistance(c1, c4))));
  return {InterpreterDeviceLength(width), InterpreterDeviceLength(height)};
}

// The callback is tested before the call because calling an empty std::function throws.
bool PDFCustomCommandInterpreter::IsCancelled() const {
  return parameters_ && parameters_->CancelCallback && parameters_->CancelCallback();
}

void PDFCustomCommandInterpreter::ExecuteCommand(PDFCommandList* commands) {
  ExecuteCommands(this, commands);
}

// The operators run on the interpreter passed in, but cancelling and the final flush belong to
// this object. Exceptions other than the three caught below end the list and reach the caller.
void PDFCustomCommandInterpreter::ExecuteCommands(IPDFCommandInterpreter* interpreter,
                                                  PDFCommandList* commands) {
  if (!commands || !interpreter) return;
  for (int32_t i = 0; i < commands->Count(); ++i) {
    if (IsCancelled()) return;
    // A damaged operand, an abort or a drawing error skips that operator alone.
    try {
      commands->GetItem(i)->Execute(*interpreter);
    } catch (const PDFException&) {
    } catch (const PDFAbortException&) {
    } catch (const platform::graphics::GraphicsException&) {
    }
  }
  // Reached after nested lists too, such as a form's content, but not after a cancel or an
  // exception that leaves the loop.
  FlushSemitransparentText();
}

// Each call opens a further subpath; the append methods extend the last one and do nothing when
// there is none.
void PDFCustomCommandInterpreter::BeginPath(core::PointF startPoint) {
  paths_.push_back(std::make_unique<PDFGraphicsPath>(startPoint));
}

void PDFCustomCommandInterpreter::AppendLineSegment(core::PointF endPoint) {
  if (!paths_.empty()) paths_.back()->AppendLineSegment(endPoint);
}

void PDFCustomCommandInterpreter::AppendBezierCurve(core::PointF controlPoint1,
                                                    core::PointF controlPoint2,
                                                    core::PointF endPoint) {
  if (!paths_.empty()) paths_.back()->AppendBezierSegment(controlPoint1, controlPoint2, endPoint);
}

// The current point serves as the first control point, so it has to be read from the path before
// the segment is added.
void PDFCustomCommandInterpreter::AppendBezierCurveFromCurrentPoint(core::PointF controlPoint2,
                                                                    core::PointF endPoint) {
  if (!paths_.empty())
    paths_.back()->AppendBezierSegment(paths_.back()->EndPoint(), controlPoint2, endPoint);
}

// The rectangle becomes the last subpath, so a following append or ClosePath acts on it.
void PDFCustomCommandInterpreter::AppendRectangle(float x, float y, float width, float height) {
  paths_.push_back(std::make_unique<PDFRectangularGraphicsPath>(x, y, width, height));
}

// Adds the closing line only when the end is not already at the start, which avoids a zero-length
// segment: (0,0), (10,0), (10,10) gets a line back to (0,0). The closed mark is set in both cases.
void PDFCustomCommandInterpreter::ClosePath() {
  if (paths_.empty()) return;
  PDFGraphicsPath& path = *paths_.back();
  if (!(path.EndPoint() == path.StartPoint())) path.AppendLineSegment(path.StartPoint());
  path.SetClosed(true);
}

// IntersectClip works from the current path and rule, so it has to run before both are cleared. An
// empty clipRule_ means that no clip is pending; false is a pending clip with the other rule, not
// the lack of one.
void PDFCustomCommandInterpreter::EndPath() {
  if (clipRule_) {
    if (!paths_.empty()) IntersectClip();
    clipRule_.reset();
  }
  paths_.clear();
}

// Goes through the ordinary path and EndPath, so any path under construction and any pending rule
// are lost.
void PDFCustomCommandInterpreter::ClipToRectangle(const PDFRectangle& rectangle) {
  paths_.clear();
  AppendRectangle(rectangle.Left, rectangle.Bottom, rectangle.GetWidth(), rectangle.GetHeight());
  clipRule_ = true;
  EndPath();
}

// The form's content runs between a save and a restore of the graphics state. A form may be drawn
// any number of times in a row, since it leaves formsDrawing_ at the end; only drawing it inside
// itself is refused.
void PDFCustomCommandInterpreter::DrawForm(PDFXForm* form) {
  if (!form || IsCancelled() || formsDrawing_.contains(form) ||
      formsDrawing_.size() >= static_cast<size_t>(kMaxFormNesting))
    return;
  SaveGraphicsState();
  if (!form->Matrix().IsNull()) ModifyTransformationMatrix(form->Matrix());
  // The enclosing content's tiling matrix is put aside here and taken back by the guard.
  tilingStack_.push_back(tilingMatrix_);
  // Both values are read after the save above, so they include it: the lock is the depth at which
  // the form's content starts, and the form's own saved state lies just under it.
  const size_t savedLock = stateStackLock_;
  const size_t savedUncounted = uncountedSaves_;
  stateStackLock_ = stateStack_.size();
  formsDrawing_.insert(form);
  // Unwinds in the reverse order of the set-up, also when the content throws.
  struct FormGuard {
    PDFCustomCommandInterpreter* self;
    PDFXForm* form;
    size_t savedLock;
    size_t savedUncounted;
    ~FormGuard() {
      self->formsDrawing_.erase(form);
      // The states the form's content left behind go, down to the form's own.
      self->uncountedSaves_ = savedUncounted;
      while (self->stateStack_.size() > self->stateStackLock_) self->RestoreGraphicsState();
      // The outer lock has to be back before the last restore. The stack is now exactly as deep as
      // the form's lock, and a floor that still answered that depth would refuse to pop the form's
      // own state.
      self->stateStackLock_ = savedLock;
      if (!self->tilingStack_.empty()) {
        self->tilingMatrix_ = self->tilingStack_.back();
        self->tilingStack_.pop_back();
      }
      self->RestoreGraphicsState();
    }
  } guard{this, form, savedLock, savedUncounted};
  // Taken after the form's matrix was applied, so tiling inside the form is based on the form's
  // space. The box is given in that space too, so the clip also has to come after the matrix.
  tilingMatrix_ = graphicsState_->TransformMatrix();
  ClipToRectangle(form->BBox());
  ExecuteCommand(&form->Commands());
}

// The operands are converted by the colour space in force now, so the space has to be set before
// the colour. Without a space the colour is ignored.
void PDFCustomCommandInterpreter::SetNonStrokingColor(const PDFColor& color) {
  if (colorsLocked_) return;
  if (PDFCustomColorSpace* space = graphicsState_->NonStrokingColorSpace())
    graphicsState_->SetNonStrokingColor(space->Transform(color));
}

void PDFCustomCommandInterpreter::SetStrokingColor(const PDFColor& color) {
  if (colorsLocked_) return;
  if (PDFCustomColorSpace* space = graphicsState_->StrokingColorSpace())
    graphicsState_->SetStrokingColor(space->Transform(color));
}

// Locked together with the colours: a glyph that takes the text's colour must not change the space
// behind it either.
void PDFCustomCommandInterpreter::SetNonStrokingColorSpace(PDFCustomColorSpace* space) {
  if (colorsLocked_) return;
  graphicsState_->SetNonStrokingColorSpace(space);
}

void PDFCustomCommandInterpreter::SetStrokingColorSpace(PDFCustomColorSpace* space) {
  if (colorsLocked_) return;
  graphicsState_->SetStrokingColorSpace(space);
}

// This setter and the ones after it change the current state object in place; RestoreGraphicsState
// undoes them by putting the clone made at the save in its place.
void PDFCustomCommandInterpreter::SetFlatnessTolerance(double value) {
  graphicsState_->Parameters().SetFlatnessTolerance(value);
}

void PDFCustomCommandInterpreter::SetLineCapStyle(PDFLineCapStyle style) {
  graphicsState_->Parameters().SetLineCapStyle(style);
}

void PDFCustomCommandInterpreter::SetLineJoinStyle(PDFLineJoinStyle style) {
  graphicsState_->Parameters().SetLineJoinStyle(style);
}

void PDFCustomCommandInterpreter::SetLineStyle(PDFLineStyle* lineStyle) {
  graphicsState_->Parameters().SetLineStyle(lineStyle);
}

void PDFCustomCommandInterpreter::SetLineWidth(double width) {
  graphicsState_->Parameters().SetLineWidth(width);
}

void PDFCustomCommandInterpreter::SetMiterLimit(double limit) {
  graphicsState_->Parameters().SetMiterLimit(limit);
}

void PDFCustomCommandInterpreter::SetRenderingIntent(PDFRenderingIntent intent) {
  graphicsState_->Parameters().SetRenderingIntent(intent);
}

// Only moves the origin to the box's lower left corner, with no scale, rotation or flip: with left
// 10 and bottom 20, (110, 220) becomes (100, 200).
core::PointF PDFCustomCommandInterpreter::ToPageDevicePoint(core::PointF point) {
  const core::RectF bounds = Bounds();
  return {point.X - bounds.Left, point.Y - bounds.Bottom};
}

// Both matrices are reset together: glyphs are placed from TextMatrix, new lines from
// TextLineMatrix.
void PDFCustomCommandInterpreter::BeginText() {
  TextState().TextMatrix = PDFTransformationMatrix();
  TextState().TextLineMatrix = PDFTransformationMatrix();
}

void PDFCustomCommandInterpreter::SetCharacterSpacing(double spacing) {
  TextState().CharacterSpacing = spacing;
}

void PDFCustomCommandInterpreter::SetTextFont(PDFCustomFont* font, double fontSize) {
  TextState().SetFont(font);
  TextState().FontSize = fontSize;
}

void PDFCustomCommandInterpreter::SetTextFontResources(PDFBase* resources) {
  TextState().SetFontResources(resources);
}

void PDFCustomCommandInterpreter::SetTextLeading(double leading) {
  TextState().Leading = leading;
}

// Kept as a percentage; ShowText divides it by 100.
void PDFCustomCommandInterpreter::SetTextHorizontalScaling(double scaling) {
  TextState().HorizontalScaling = scaling;
}

// The offset counts from the start of the current line, not from the last glyph, because ShowText
// moves TextMatrix alone. It is in text space, so the line matrix scales it: a matrix with scale 2
// and origin (100, 700) and an offset of (0, -12) give (100, 676).
void PDFCustomCommandInterpreter::StartTextLineWithOffsets(core::PointF offset) {
  const PDFTransformationMatrix matrix = PDFTransformationMatrix::Multiply(
      InterpreterTranslation(offset.X, offset.Y), TextState().TextLineMatrix);
  TextState().TextMatrix = matrix;
  TextState().TextLineMatrix = matrix;
}

// The leading is negated, so a positive one moves down: 14 gives the offset (0, -14).
void PDFCustomCommandInterpreter::StartTextLine() {
  StartTextLineWithOffsets({0, static_cast<float>(-TextState().Leading)});
}

void PDFCustomCommandInterpreter::SetTextMatrix(const PDFTransformationMatrix& matrix) {
  TextState().TextMatrix = matrix;
  TextState().TextLineMatrix = matrix;
}

void PDFCustomCommandInterpreter::SetTextRenderingMode(PDFTextRenderingMode mode) {
  TextState().RenderingMode = mode;
}

void PDFCustomCommandInterpreter::SetTextRise(double rise) {
  TextState().Rise = rise;
}

void PDFCustomCommandInterpreter::SetWordSpacing(double spacing) {
  TextState().WordSpacing = spacing;
}

bool PDFCustomCommandInterpreter::IsTextVisible() const {
  return TextState().RenderingMode != PDFTextRenderingMode::trmInvisible;
}

// Decodes the bytes through the font's encoding, works out a width and an advance for each code,
// then draws the string from the current text matrix and leaves the matrix behind it.
void PDFCustomCommandInterpreter::ShowText(std::span<const uint8_t> text,
                                           std::span<const double> offsets) {
  PDFCustomFont* font = TextStateFont();
  if (!font || !font->GetEncoding()) return;
  PDFStringCommandData data = font->GetEncoding()->GetStringData(text, offsets);
  PDFTextState& state = TextState();
  const double size = state.FontSize;
  const double scaling = state.HorizontalScaling / 100;
  const double factor = font->WidthFactor();
  // Entry 0 stands before the first glyph and entry i + 1 after glyph i, in thousandths of the
  // font size. Missing entries count as 0.
  const auto adjustment = [&](size_t i) { return i < data.Offsets.size() ? data.Offsets[i] : 0.0; };
  // Vertical writing moves down by each CID's vertical displacement (W2, DW2), unscaled.
  const auto* vertical = font->IsVertical() ? dynamic_cast<const PDFType0Font*>(font) : nullptr;
  std::vector<double> widths, advances;
  widths.reserve(data.CharCodes.size());
  advances.reserve(data.CharCodes.size());
  double total = 0;
  for (size_t i = 0; i < data.CharCodes.size(); ++i) {
    // A character code without a glyph entry is measured as code 0, so widths and advances always
    // have one item for each character code.
    const int32_t code = i < data.Str.size() ? data.Str[i] : 0;
    const double width = font->GetCharacterWidth(code) * factor * size;
    // Word spacing goes to the single-byte code 32 only, not to a two-byte space.
    const bool space = data.CharCodes[i].size() == 1 && data.CharCodes[i][0] == 32;
    const double spacing = state.CharacterSpacing + (space ? state.WordSpacing : 0);
    // Adjustments are subtracted, so a positive one pulls the next glyph back. Horizontally, a
    // width of 6 at size 12 with adjustment 120, spacing 0.5 and scaling 50 gives (6 - 1.44 + 0.5)
    // * 0.5 = 2.53. Vertically, a W1y of -1000 at size 10 without spacing gives -10, a step down.
    const double advance =
        vertical
            ? (vertical->GetVerticalMetrics(code).W1y - adjustment(i + 1)) * 0.001 * size + spacing
            : (width - size * adjustment(i + 1) * 0.001 + spacing) * scaling;
    // The width is the bare glyph, without spacing, adjustment or horizontal scaling; these are in
    // the advance only.
    widths.push_back(width);
    advances.push_back(advance);
    total += advance;
  }
  const double first = adjustment(0) * 0.001 * size;
  const auto along = [vertical](double distance) {
    return vertical ? InterpreterTranslation(0, distance) : InterpreterTranslation(distance, 0);
  };
  // A copy, so the final matrix is worked out from the place where the string began, whatever
  // drawing does to the text state meanwhile.
  const PDFTransformationMatrix start = state.TextMatrix;
  state.TextMatrix = PDFTransformationMatrix::Multiply(along(-first), start);
  // The data is moved away here, so the adjustment lambda, which reads it, must not be called
  // after this line.
  DrawString(PDFStringData(std::move(data), std::move(widths), std::move(advances)));
  // Drawing may run content (Type 3 glyphs) whose "q" and "Q" replace the state object.
  TextState().TextMatrix = PDFTransformationMatrix::Multiply(along(total - first), start);
}

void PDFCustomCommandInterpreter::SetGraphicsStateParameters(
    PDFGraphicsStateParameters* parameters) {
  ApplyGraphicsStateParameters(parameters);
}

void PDFCustomCommandInterpreter::ApplyGraphicsStateParameters(
    PDFGraphicsStateParameters* parameters) {
  // A null parameter set leaves the state as it is.
  if (parameters) graphicsState_->ApplyParameters(parameters, false);
}

void PDFCustomCommandInterpreter::ModifyTransformationMatrix(
    const PDFTransformationMatrix& matrix) {
  MultiplyTransformMatrix(matrix);
}

// The new matrix works on content coordinates first: with a current scale of 2, a translation by
// (10, 0) puts the origin at (20, 0).
void PDFCustomCommandInterpreter::MultiplyTransformMatrix(const PDFTransformationMatrix& matrix) {
  graphicsState_->SetTransformMatrix(
      PDFTransformationMatrix::Multiply(matrix, graphicsState_->TransformMatrix()));
}

// The clone goes on the stack and the current object stays in use, so references into it survive a
// save but not a restore. Past the limit nothing is stored: after 65538 saves from an empty stack,
// the first two restores only count down and undo no change.
void PDFCustomCommandInterpreter::SaveGraphicsState() {
  if (stateStack_.size() >= kMaxSavedStates) {
    ++uncountedSaves_;
    return;
  }
  stateStack_.push_back(graphicsState_->Clone());
}

void PDFCustomCommandInterpreter::RestoreGraphicsState() {
  // Counted saves are the innermost ones, so they have to be matched before anything is popped, or
  // the pairs would shift.
  if (uncountedSaves_ > 0) {
    --uncountedSaves_;
    return;
  }
  // An unmatched restore is ignored. As the floor is at least 0, this also keeps back() from being
  // called on an empty stack.
  if (stateStack_.size() <= GetGraphicsStateStackFloor()) return;
  Ref<PDFGraphicsState> state = stateStack_.back();
  stateStack_.pop_back();
  // The popped state takes over only after BeforeRestoreGraphicsState, which can still read the
  // old one through GraphicsState(). It takes over even if that call throws; the stack is already
  // one shorter during the call.
  struct ReplaceGuard {
    Ref<PDFGraphicsState>& current;
    Ref<PDFGraphicsState>& popped;
    ~ReplaceGuard() { current = popped; }
  } guard{graphicsState_, state};
  BeforeRestoreGraphicsState(*state);
}

// The order matters: the matrix depends on angle_, the clipping rectangle on boundsOffset_, and
// the transformed box on the finished matrix. Without parameters the scale is 1, the angle 0 and
// the box empty.
void PDFCustomCommandInterpreter::BeginExport() {
  const float scale = parameters_ ? parameters_->ScaleFactor : 1;
  // Brings negative and larger angles into 0 to 359: -90 gives 270 and 450 gives 90.
  angle_ = parameters_ ? ((parameters_->Angle % 360) + 360) % 360 : 0;
  const core::RectF bounds = Bounds();
  // Absolute values, so a box with swapped edges still has a positive size.
  const float width = std::fabs(bounds.Right - bounds.Left);
  const float height = std::fabs(bounds.Top - bounds.Bottom);
  boundsOffset_ = GetBoundsOffset();
  core::PointF corner1, corner2;
  // A quarter turn swaps the sides: a 612 by 792 page at scale 2 becomes 1584 by 1224. The rotated
  // page lies at y from -width to 0, so its top edge already maps to the offset and no height is
  // added.
  if (angle_ == 90 || angle_ == 270) {
    actualSize_ = {InterpreterDeviceLength(scale * height), InterpreterDeviceLength(scale * width)};
    corner1 = {0, 0};
    corner2 = {height, -width};
  } else {
    actualSize_ = {InterpreterDeviceLength(scale * width), InterpreterDeviceLength(scale * height)};
    // Here the page lies at y from 0 to height, and the flip in ToDevice needs the full device
    // height to bring the top edge to the offset. The corners are the upper left and the lower
    // right one.
    boundsOffset_.Y += scale * height;
    corner1 = {0, height};
    corner2 = {width, 0};
  }
  InitializeTransformMatrix();
  CalculatePageClippingRect(corner1, corner2);
  const PDFTransformationMatrix& matrix = graphicsState_->TransformMatrix();
  const core::PointF p1 = matrix.Transform(core::PointF{bounds.Left, bounds.Bottom});
  const core::PointF p2 = matrix.Transform(core::PointF{bounds.Right, bounds.Top});
  // Two opposite corners are enough because quarter turns keep the box parallel to the axes. The
  // four points go round the box in order, in page units rather than device pixels.
  boundingBox_ = {core::PointF{p1.X, p1.Y}, core::PointF{p1.X, p2.Y}, core::PointF{p2.X, p2.Y},
                  core::PointF{p2.X, p1.Y}};
  tilingMatrix_ = matrix;
}

void PDFCustomCommandInterpreter::CalculatePageClippingRect(core::PointF corner1,
                                                            core::PointF corner2) {
  const core::PointF a = ToDevice(corner1), b = ToDevice(corner2);
  pageClippingRect_ = {a.X, a.Y, b.X, b.Y};
}

// Replaces the current matrix instead of multiplying into it. DrawAnnotations calls it again for
// each annotation, so it has to depend only on the box and angle_.
void PDFCustomCommandInterpreter::InitializeTransformMatrix() {
  const core::RectF bounds = Bounds();
  const float l = bounds.Left, b = bounds.Bottom, r = bounds.Right, t = bounds.Top;
  PDFTransformationMatrix matrix;
  switch (angle_) {
    case 90:
      // A box of 612 by 792 at the origin lands at x from 0 to 792 and y from -612 to 0, matching
      // the corners BeginExport uses; the 270 degree case covers the same area.
      matrix = PDFTransformationMatrix(0, -1, 1, 0, -b, l);
      break;
    case 180:
      matrix = PDFTransformationMatrix(-1, 0, 0, -1, r, t);
      break;
    case 270:
      matrix = PDFTransformationMatrix(0, 1, -1, 0, t, -r);
      break;
    // An angle that is not a quarter turn also comes here and is treated as unrotated.
    default:
      matrix = PDFTransformationMatrix(1, 0, 0, 1, -l, -b);
  }
  graphicsState_->SetTransformMatrix(matrix);
}

}  // namespace qv::pdf
