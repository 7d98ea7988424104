// Text objects on the page: the text rectangle, configuring the shared layout object,
// drawing, measuring, automatic width, splitting across pages and font scaling.
#include <algorithm>
#include <cmath>

#include "platform/components/string_list.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_image.h"
#include "reports/graphics/vector_canvas.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace pg = platform::graphics;

namespace {

// Lays out, measures and paints a memo's text through one shared layout object, which is locked
// and reconfigured for each use. PrepareDraw comes first: it applies automatic width, then
// refreshes the geometry and two text rectangles, one in the object's own units and one scaled for
// the canvas. ConfigureLayout then hands font, options, rectangles and text to the layout object,
// and the caller asks it to draw, measure, wrap or split. Font scaling builds on the same
// measuring methods by trying sizes and comparing the results with the bounds.
int32_t MemoDrawRound(long double v) {
  // In the default rounding mode ties go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2.
  return static_cast<int32_t>(std::nearbyint(v));
}

// Holds the layout object's lock for a scope, so that every path unlocks it.
class MemoLayoutLock {
 public:
  explicit MemoLayoutLock(text::DrawText& dt) : dt_(dt) { dt_.Lock(); }
  ~MemoLayoutLock() { dt_.Unlock(); }
  MemoLayoutLock(const MemoLayoutLock&) = delete;
  MemoLayoutLock& operator=(const MemoLayoutLock&) = delete;

 private:
  text::DrawText& dt_;
};

// A box large enough to stand for "no limit" when the natural extent of the text is wanted.
constexpr core::Rect kMemoMeasureRect{0, 0, 10000, 10000};

}  // namespace

// Width the box needs beyond the text itself: both gaps, the inner share of each visible frame
// line and the shadow. With gapX_ 2, a frame width of 3 on both sides and no shadow this is 4 + 1
// + 1.5 = 6.5.
long double CustomMemoView::HorizontalExtra() const {
  const report::Frame& f = GetFrame();
  const long double w = f.Width();
  const long double s = f.DropShadow() ? f.ShadowWidth() : 0;
  return 2 * gapX_ + (f.Typ().Has(FrameType::Left) ? (w - 1) / 2 : 0) +
         (f.Typ().Has(FrameType::Right) ? w / 2 : 0) + s;
}

long double CustomMemoView::VerticalExtra() const {
  const report::Frame& f = GetFrame();
  const long double w = f.Width();
  const long double s = f.DropShadow() ? f.ShadowWidth() : 0;
  return 2 * gapY_ + (f.Typ().Has(FrameType::Top) ? (w - 1) / 2 : 0) +
         (f.Typ().Has(FrameType::Bottom) ? w / 2 : 0) + s;
}

// Right and bottom are the rounded left and top plus a rounded size, so the box keeps the same
// pixel size wherever the offset puts it. At scale 1 with left 10, width 100, gap 2, a frame of 3
// on both sides and no shadow, the text runs from 10 + 2 + 1 = 13 to 110 - 2 - 2 + 1 = 107.
core::Rect CustomMemoView::ComputeTextRect(long double sx, long double sy, long double ox,
                                           long double oy) const {
  const report::Frame& f = GetFrame();
  const long double w = f.Width();
  const long double s = f.DropShadow() ? f.ShadowWidth() : 0;
  const int32_t left = MemoDrawRound(ox + sx * AbsLeft());
  const int32_t top = MemoDrawRound(oy + sy * AbsTop());
  const int32_t right = left + MemoDrawRound(sx * (Width() - s));
  const int32_t bottom = top + MemoDrawRound(sy * (Height() - s));
  const int32_t gx = MemoDrawRound(sx * gapX_), gy = MemoDrawRound(sy * gapY_);
  const FrameTypes typ = f.Typ();
  return {left + gx + (typ.Has(FrameType::Left) ? MemoDrawRound((sx * w - 1) / 2) : 0),
          top + gy + (typ.Has(FrameType::Top) ? MemoDrawRound((sy * w - 1) / 2) : 0),
          right - (typ.Has(FrameType::Right) ? MemoDrawRound(sx * w / 2) : 0) - gx + 1,
          bottom - (typ.Has(FrameType::Bottom) ? MemoDrawRound(sy * w / 2) : 0) - gy + 1};
}

// With full false only font, options and gaps are set, and the caller supplies its own dimensions
// and text. With full true the stored rectangles are used, so PrepareDraw must have run since the
// last change of position or size.
void CustomMemoView::ConfigureLayout(text::DrawText& dt, bool full, bool boxLinesOnly) {
  dt.SetUseDefaultCharset(UseDefaultCharset());
  dt.SetUseMonoFont(DrawAsMask());
  dt.SetFont(Font());
  uint8_t highlighting = 0;
  int32_t highlightColor = 0;
  // Highlighting is 0 outside the designer, 1 inside it, and 5 when the designer highlights
  // expressions and this memo allows them.
  if (IsDesigning()) {
    highlighting = 1;
    Report* report = GetReport();
    auto* designer = report ? dynamic_cast<IExpressionHighlighting*>(report->Designer()) : nullptr;
    if (designer) {
      if (designer->HighlightExpressions() && AllowExpressions()) highlighting = 5;
      highlightColor = static_cast<int32_t>(designer->ExpressionHighlightColor());
    }
  }
  dt.SetOptions(WordWrap(), AllowHTMLTags(), 0, highlighting, highlightColor, RTLReading(),
                WordBreak(), Clipped(), Wysiwyg(), rotation_);
  dt.SetGaps(paragraphGap_, charSpacing_, lineSpacing_);
  if (!full) return;
  dt.SetExpressionDelimiters(expressionDelimiters_);
  const bool scaled = ScaleX() != 1 || ScaleY() != 1 || offsetX_ != 0 || offsetY_ != 0;
  dt.SetDimensions(ScaleX(), ScaleY(), printScale_, textRect_,
                   scaled ? scaledTextRect_ : textRect_);
  dt.SetText(Lines(), FirstParaBreak(), 0, boxLinesOnly);
  dt.SetParaBreaks(FirstParaBreak(), LastParaBreak());
}

void CustomMemoView::LayOutForExport(text::DrawText& dt) {
  // PrepareDraw configures the shared layout object for its own measuring, so the full
  // configuration has to follow it.
  PrepareDraw(nullptr, 1, 1, 0, 0);
  ConfigureLayout(dt, true);
}

// Expects the caller to hold the layout lock and to have called ConfigureLayout. It replaces the
// layout object's dimensions and text, so those must be set again before drawing.
void CustomMemoView::ApplyAutoWidth(text::DrawText& dt) {
  if (IsDesigning() || !AutoWidth()) return;
  dt.SetDimensions(1, 1, 1, kMemoMeasureRect, kMemoMeasureRect);
  dt.SetText(Lines());
  const int32_t angle = ReducedAngle();
  // For text turned by a quarter, the height of the laid-out lines runs along the box's width.
  const long double measured = angle == 90 || angle == 270 ? dt.CalcHeight() : dt.CalcWidth();
  const long double newWidth = measured + HorizontalExtra();
  const long double oldWidth = Width();
  // The aligned edge stays in place. With left 50 and the width shrinking from 100 to 60, right
  // alignment moves left to 90 and centring moves it to 70.
  SetWidth(newWidth);
  if (hAlign_ == HAlign::haRight)
    SetLeft(Left() + oldWidth - newWidth);
  else if (hAlign_ == HAlign::haCenter)
    SetLeft(Left() + (oldWidth - newWidth) / 2);
}

// The canvas may be null when only measurements are wanted. Automatic width runs before the
// geometry because it can change Left and Width, from which both rectangles are computed.
void CustomMemoView::PrepareDraw(pg::Canvas* canvas, long double scaleX, long double scaleY,
                                 long double offsetX, long double offsetY) {
  {
    text::DrawText& dt = GetDrawTextObject();
    MemoLayoutLock lock(dt);
    ConfigureLayout(dt, false);
    ApplyAutoWidth(dt);
  }
  PrepareGeometry(canvas, scaleX, scaleY, offsetX, offsetY);
  scaledTextRect_ = ComputeTextRect(scaleX, scaleY, offsetX, offsetY);
  textRect_ = ComputeTextRect(1, 1, 0, 0);
}

void CustomMemoView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                          long double offsetX, long double offsetY) {
  // While a vector canvas records, the base class's drawing is bypassed; only the geometry is
  // prepared before the text is painted.
  if (!vectorRecording_)
    Stretcheable::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  else
    PrepareDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
  PaintText(canvas, scaleX);
}

void CustomMemoView::PaintText(pg::Canvas& canvas, long double scaleX) {
  if (!IsDesigning()) ExtractMacros();
  String designText;
  const bool showBinding = IsDesigning() && IsDataField();
  // In the designer a bound memo shows its binding, such as [Customers."Name"]. The text is
  // swapped before ConfigureLayout reads the lines and put back after drawing.
  if (showBinding) {
    designText = GetText();
    SetText(u"[" + GetDataSet()->UserName() + u".\"" + DataField() + u"\"]");
  }
  const pg::Pen savedPen = canvas.GetPen();
  // Underlines take the frame's colour and a width of at least 1 pixel: a frame width of 1 at
  // scale 0.25 rounds to 0 and is raised to 1.
  if (underlinesTextMode_ != UnderlinesTextMode::ulmNone && rotation_ == 0)
    canvas.SetPen({GetFrame().Color(), std::max(1, MemoDrawRound(GetFrame().Width() * scaleX)),
                   pg::PenStyle::Solid});
  {
    text::DrawText& dt = GetDrawTextObject();
    MemoLayoutLock lock(dt);
    ConfigureLayout(dt, true);
    // Declared after the lock, so it is destroyed first: the vector canvas is detached while the
    // layout object is still locked, even if drawing throws.
    struct DetachVectorCanvas {
      text::DrawText& Dt;
      ~DetachVectorCanvas() { Dt.SetVC(nullptr); }
    } detach{dt};
    dt.SetVC(vectorRecording_);
    dt.Draw(canvas, hAlign_, vAlign_, underlinesTextMode_);
  }
  canvas.SetPen(savedPen);
  if (showBinding) SetText(designText);
}

std::unique_ptr<graphics::VectorCanvas> CustomMemoView::GetVectorCanvas() {
  auto vc = std::make_unique<graphics::VectorCanvas>();
  // The bitmap only receives the drawing; the recorded positions do not depend on its
  // size, which stays small for oversized objects.
  auto side = [](long double v) {
    return v >= 1 ? static_cast<int32_t>(std::min(std::round(v), 2048.0L)) : 1;
  };
  pg::ImageCanvas canvas(side(Width()), side(Height()));
  // Ends recording on every way out, so the memo keeps no pointer to a canvas that now belongs to
  // the caller or has been destroyed.
  struct Detach {
    CustomMemoView& Memo;
    ~Detach() { Memo.SetVectorRecording(nullptr); }
  } detach{*this};
  SetVectorRecording(vc.get());
  // The negative offsets move the memo's top left corner to the origin, so recorded positions are
  // relative to the memo.
  Draw(canvas, 1, 1, -AbsLeft(), -AbsTop());
  return vc;
}

// Returns the rounded box size that the text needs, with gaps, frame and shadow included. The lock
// is held while PrepareDraw takes it again, so it has to nest.
long double CustomMemoView::MeasureText(bool height) {
  text::DrawText& dt = GetDrawTextObject();
  MemoLayoutLock lock(dt);
  const int32_t angle = ReducedAngle();
  const bool rotated = angle == 90 || angle == 270;
  ConfigureLayout(dt, false);
  // True when the wanted extent must not be limited by the present box, as for the width of
  // unrotated text. The height of unrotated text without automatic width depends on where lines
  // wrap, so it is measured inside the current text rectangle.
  const bool wholeBox = height ? (rotated || AutoWidth()) : !rotated;
  if (wholeBox) {
    dt.SetDimensions(1, 1, 1, kMemoMeasureRect, kMemoMeasureRect);
  } else {
    PrepareDraw(nullptr, 1, 1, 0, 0);
    ConfigureLayout(dt, false);
    dt.SetDimensions(1, 1, 1, textRect_, textRect_);
  }
  dt.SetText(Lines());
  if (height) return MemoDrawRound((rotated ? dt.CalcWidth() : dt.CalcHeight()) + VerticalExtra());
  return MemoDrawRound((rotated ? dt.CalcHeight() : dt.CalcWidth()) + HorizontalExtra());
}

long double CustomMemoView::CalcHeight() {
  return MeasureText(true);
}

long double CustomMemoView::CalcWidth() {
  return MeasureText(false);
}

bool CustomMemoView::HasOutboundContent() {
  PrepareDraw(nullptr, 1, 1, 0, 0);
  text::DrawText& dt = GetDrawTextObject();
  MemoLayoutLock lock(dt);
  ConfigureLayout(dt, false);
  dt.SetDimensions(1, 1, 1, textRect_, textRect_);
  dt.SetText(Lines());
  // Text that exactly reaches the object's width or height already counts as outbound.
  return dt.CalcWidth() >= Width() || dt.CalcHeight() >= Height();
}

String CustomMemoView::WrapText(bool wrapWords, platform::components::StringList* paraText) {
  PrepareDraw(nullptr, 1, 1, 0, 0);
  text::DrawText& dt = GetDrawTextObject();
  MemoLayoutLock lock(dt);
  ConfigureLayout(dt, true);
  // Without wrapping, the text is returned with its tags removed and no line breaks taken from the
  // layout.
  const String result = wrapWords ? dt.WrappedText() : dt.DeleteTags(GetText());
  if (paraText) paraText->SetText(result);
  return result;
}

void CustomMemoView::UpdateBounds(bool isDesigning) {
  Stretcheable::UpdateBounds(isDesigning);
  if (isDesigning) return;
  ExtractMacros();
  if (!AutoWidth()) return;
  text::DrawText& dt = GetDrawTextObject();
  MemoLayoutLock lock(dt);
  ConfigureLayout(dt, false);
  ApplyAutoWidth(dt);
}

// Starts a split: the whole text is kept as the remainder, and both paragraph flags are cleared so
// that nothing carries over from an earlier split.
void CustomMemoView::InitPart() {
  Run().PartMemo = GetText();
  SetFirstParaBreak(false);
  SetLastParaBreak(false);
}

// Takes the remaining text, keeps what fits as this part's text and passes the overflow to
// SetPartText. Both pieces come from the same layout, so they must be read before it is configured
// again.
long double CustomMemoView::DrawPart() {
  SetText(PartMemo());
  PrepareDraw(nullptr, 1, 1, 0, 0);
  text::DrawText& dt = GetDrawTextObject();
  MemoLayoutLock lock(dt);
  ConfigureLayout(dt, true, true);
  bool paraBreak = false;
  const String rest = dt.GetOutBoundsText(paraBreak);
  SetPartText(rest);
  SetText(dt.GetInBoundsText());
  SetLastParaBreak(paraBreak);
  const long double unused = dt.UnusedSpace();
  // With no unused space the full height is returned; otherwise the gaps are added, so 12 unused
  // with gapY_ 1 gives 14.
  return unused == 0 ? Height() : unused + 2 * gapY_;
}

long double CustomMemoView::ScaleContent(int32_t iteration, void* scalableObjects,
                                         long double delta) {
  ContentScaleOptions& options = GetContentScaleOptions();
  const int32_t size = Font().Size() - options.StepValue;
  // The smaller font is applied, and kept, only if both the iteration and the new size are within
  // the constraints; otherwise the base class decides.
  if (options.Constraints().IsIterationInRange(iteration) &&
      options.Constraints().IsCurentStepInRange(size)) {
    Font().SetSize(size);
    return CalcHeight();
  }
  return Stretcheable::ScaleContent(iteration, scalableObjects, delta);
}

// Searches for the largest font size that fits, by halving the range between a size that fits and
// one that does not. If no probe fits, the current size is restored.
void CustomMemoView::ScaleContentToFitBounds() {
  ContentScaleOptions& options = GetContentScaleOptions();
  const ContentScaleConstraints& c = options.Constraints();
  const int32_t current = Font().Size();
  int32_t best = current;
  int32_t upper = current;
  if (options.ScaleType.Has(ContentAutoScaleType::Grow))
    upper = c.MaxStepValue() != 0 ? c.MaxStepValue() : c.GetMaxStepValueLimit();
  int32_t lower = c.MinStepValue();
  // Starting one below with step 1 makes the current size the first probe. With current size 10,
  // minimum 1 and no growing, and 6 the largest that fits, the probes are 10, 5, 8, 6 and 7.
  int32_t step = 1, direction = 1, size = current - 1;
  // The bounds close in by halving, so the search ends within a few dozen probes.
  for (int32_t probes = 0; step > 0 && probes < 64; ++probes) {
    size += step * direction;
    if (size <= 0) break;
    Font().SetSize(size);
    const long double w = CalcWidth();
    const long double h = CalcHeight();
    // The width may exceed the box by one unit, the height by none.
    if (h <= Height() && w - 1 <= Width()) {
      lower = std::max(lower, size);
      direction = 1;
      best = size;
    } else {
      upper = std::min(size, upper);
      direction = -1;
      if (upper - 1 == lower) break;
    }
    step = (upper - lower + 1) / 2;
  }
  Font().SetSize(best);
}

}  // namespace qv::report
