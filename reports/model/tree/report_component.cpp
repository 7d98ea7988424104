// Report components: print-time bounds, drawing entry points, the shift link and the
// designer's icon box.
#include "reports/model/tree/report_component.h"

#include <cmath>

#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "reports/foundation/report_utils.h"

namespace qv::report {

// Draws report objects and keeps their bounds across printing. DrawWithChilds sends the object
// through InteractiveDraw, which calls the virtual Draw and then, if needed, DrawHighlight;
// DrawChilds does the same for the direct children. BeforePrint must run before the engine alters
// the bounds, since AfterPrint puts back what it saved. DrawableReportComponent implements Draw as
// a fixed-size icon box with centred captions. In the property table, IndexTag is stored only when
// above zero.
const ClassInfo& ReportComponent::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpReportComponent", &Component::StaticClassInfo(),
      platform::components::PropertyTable<ReportComponent>()
          .String(u"Description", &Component::Description, &Component::SetDescription)
          .Integer(u"IndexTag", &Component::IndexTag, &Component::SetIndexTag)
          .StoredWhen([](const ReportComponent& c) { return c.IndexTag() > 0; })
          .Take());
  return info;
}

ReportComponent::ReportComponent(platform::components::Component* owner) : Component(owner) {}

ReportComponent::~ReportComponent() {
  if (shiftObject_) {
    // The link is cleared before the call, so anything that call runs on this object finds no
    // shift object.
    IShiftObject* shift = shiftObject_;
    shiftObject_ = nullptr;
    shift->ForgetComponent(this);
  }
}

void ReportComponent::DrawChilds(platform::graphics::Canvas& canvas, long double scaleX,
                                 long double scaleY, long double offsetX, long double offsetY,
                                 bool highlighted, bool isDesigning) {
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    // Children that are not report components give null here and are skipped.
    auto* child = dynamic_cast<ReportComponent*>(ObjectAt(i));
    if (!child) continue;
    // Set before drawing, because InteractiveDraw consults IsDesigning() when deciding on the
    // highlight. Children that draw themselves get the flag too, though they are not drawn here.
    child->SetIsDesigning(isDesigning);
    if (!child->IsOwnerDraw())
      child->InteractiveDraw(canvas, scaleX, scaleY, offsetX, offsetY, highlighted,
                             platform::graphics::kColorNone);
  }
}

// Draws nothing by default; a class that shows a highlight overrides it.
void ReportComponent::DrawHighlight(platform::graphics::Canvas&, long double, long double,
                                    long double, long double, uint32_t) {}

void ReportComponent::InteractiveDraw(platform::graphics::Canvas& canvas, long double scaleX,
                                      long double scaleY, long double offsetX, long double offsetY,
                                      bool highlighted, uint32_t highlightColor) {
  SetHighlighted(highlighted);
  // Clears the mark even when Draw throws, so that an object is not left highlighted. On the
  // normal path the explicit reset after Draw comes first, so DrawHighlight already runs with the
  // mark off.
  struct HighlightReset {
    ReportComponent& Self;
    ~HighlightReset() { Self.SetHighlighted(false); }
  } reset{*this};
  Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  SetHighlighted(false);
  // A selected object gets its highlight in the preview without being asked; in the designer
  // selection alone is not enough, and only highlighted brings it.
  if (highlighted || (!IsDesigning() && IsSelected()))
    DrawHighlight(canvas, scaleX, scaleY, offsetX, offsetY, highlightColor);
}

void ReportComponent::DrawWithChilds(platform::graphics::Canvas& canvas, long double scaleX,
                                     long double scaleY, long double offsetX, long double offsetY,
                                     bool highlighted, bool isDesigning) {
  // The object goes first so that its children appear on top of it. The isDesigning argument
  // reaches only the children; the object's own flag is left as it was.
  InteractiveDraw(canvas, scaleX, scaleY, offsetX, offsetY, highlighted,
                  platform::graphics::kColorNone);
  DrawChilds(canvas, scaleX, scaleY, offsetX, offsetY, highlighted, isDesigning);
}

void ReportComponent::BeforePrint() {
  // Right and Bottom hold the width and height here, not edges: an object at left 10 with width 50
  // saves Right as 50, not 60. AfterPrint relies on this order when it calls SetBounds.
  originalRect_ = core::RectF{static_cast<float>(Left()), static_cast<float>(Top()),
                              static_cast<float>(Width()), static_cast<float>(Height())};
  boundsSaved_ = true;
}

void ReportComponent::AfterPrint() {
  // Only bounds BeforePrint saved are restored: an object printed without it (filled and
  // captured directly) keeps its own instead of collapsing to nothing.
  if (!boundsSaved_) return;
  // Restored values come back at single precision. The saved flag stays set, so calling this again
  // restores the same bounds.
  SetBounds(originalRect_.Left, originalRect_.Top, originalRect_.Right, originalRect_.Bottom);
}

foundation::RectF ReportComponent::GetRealBounds() {
  // Here the right and bottom are true edges, unlike in the rectangle BeforePrint saves.
  return foundation::MakeRectF(AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height());
}

// ---- drawable component ----------------------------------------------------

const ClassInfo& DrawableReportComponent::StaticClassInfo() {
  static const ClassInfo info(u"TrpDrawableReportComponent", &ReportComponent::StaticClassInfo(),
                              {});
  return info;
}

void DrawableReportComponent::FillCaptionLines(std::vector<String>& lines) {
  // Appends without clearing, so an override can call this and add lines of its own.
  lines.push_back(Name());
}

core::Rect DrawableReportComponent::IconBox(long double scaleX, long double scaleY) const {
  // Each edge is rounded separately, so the pixel width can vary by one with the position. At
  // scale 1.1 and width 28, left 3 gives 3 to 34, which is 31 pixels, while left 6 gives 7 to 37,
  // which is 30.
  return core::Rect{static_cast<int32_t>(RoundHalfEven(scaleX * AbsLeft())),
                    static_cast<int32_t>(RoundHalfEven(scaleY * AbsTop())),
                    static_cast<int32_t>(RoundHalfEven(scaleX * (AbsLeft() + Width()))),
                    static_cast<int32_t>(RoundHalfEven(scaleY * (AbsTop() + Height())))};
}

core::Point DrawableReportComponent::CaptionPosition(int32_t index, long double textWidth,
                                                     int32_t lineHeight, long double scaleX,
                                                     long double scaleY) const {
  const auto left = static_cast<int32_t>(RoundHalfEven(scaleX * AbsLeft()));
  // The excess of the text over the scaled box; half of it moves the start to the left. At scale 1
  // with the box at 100, text 48 wide gives 20 and starts at 90, while text 20 wide gives -8 and
  // starts at 104.
  const auto shift = static_cast<int32_t>(RoundHalfEven(textWidth - scaleX * kIconBoxSize));
  return core::Point{
      left - shift / 2,
      static_cast<int32_t>(RoundHalfEven(scaleY * (AbsTop() + Height() + 4) +
                                         static_cast<long double>(index) * lineHeight))};
}

void DrawableReportComponent::Draw(platform::graphics::Canvas& canvas, long double scaleX,
                                   long double scaleY, long double, long double) {
  namespace pg = platform::graphics;
  // The box keeps its size whatever it was given.
  SetWidth(kIconBoxSize);
  SetHeight(kIconBoxSize);
  // Computed only after the size is set, because IconBox reads Width and Height.
  const core::Rect box = IconBox(scaleX, scaleY);
  // Button face with a raised edge: light outer and inner lines at the top and left,
  // dark ones at the bottom and right (system colours).
  constexpr uint32_t kFace = 0xFF00000F, kShadow = 0xFF000010, kHighlight = 0xFF000014,
                     kDarkShadow = 0xFF000015, kLight = 0xFF000016, kWindow = 0xFF000005;
  canvas.SetBrush({kFace, pg::BrushStyle::Solid});
  canvas.FillRect(box);
  // Draws one ring of the frame, inset pixels inside the box. Right and Bottom lie one past the
  // last pixel, hence the extra 1: for a box from 0 to 28, inset 0 draws at 0 and 27, inset 1 at 1
  // and 26.
  auto edge = [&](int32_t inset, uint32_t topLeft, uint32_t bottomRight) {
    const int32_t l = box.Left + inset, t = box.Top + inset, r = box.Right - 1 - inset,
                  b = box.Bottom - 1 - inset;
    canvas.SetPen(pg::Pen{topLeft});
    canvas.Line(l, b, l, t);
    canvas.Line(l, t, r, t);
    // Drawn second, so the top-right and bottom-left corners, which both pairs of lines share,
    // take this colour.
    canvas.SetPen(pg::Pen{bottomRight});
    canvas.Line(r, t, r, b);
    canvas.Line(r, b, l - 1, b);
  };
  edge(0, kHighlight, kDarkShadow);
  edge(1, kLight, kShadow);
  // Caption lines, Tahoma 8 scaled, centred under the box four units below it. The icon
  // images belong to the designer's resources and are not drawn here.
  const int32_t lineHeight = 11;  // 8 points at 96 pixels per inch
  canvas.SetFont(platform::fonts::FontDescription{u"Tahoma", static_cast<float>(8 * scaleX)}, 0);
  canvas.SetBrush({kWindow, pg::BrushStyle::Solid});
  canvas.SetBackgroundColor(kWindow);
  std::vector<String> lines;
  FillCaptionLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Measured after SetFont, since the extent depends on the current font. Each line is centred
    // by its own width, so lines of different lengths start at different positions.
    const core::Size extent = canvas.TextExtent(lines[i]);
    const core::Point at =
        CaptionPosition(static_cast<int32_t>(i), extent.Width, lineHeight, scaleX, scaleY);
    canvas.TextOut(at.X, at.Y, lines[i]);
  }
}

}  // namespace qv::report
