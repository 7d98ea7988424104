// The zip code object: presets, the drawing state of a draw, marker bars, guide dots
// along the stencil's outline, middle line and diagonals, and the digits' polylines.
#include "reports/objects/zipcode_view.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/variant.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;

namespace {

// Draws a text as stencil digits and sizes the object to fit them. The settings are held in
// millimetres; each Draw turns them into pixel geometry in g_, which DrawPosition reads for one
// position after another, so it relies on Draw having filled g_ first. Choosing a named kind
// writes the settings directly, while the public setters drop the kind to zcCustom when a value
// really changes. GetData takes the text from a field or an expression and leaves the kind alone.
const bool kZipCodeMessages = [] {
  foundation::ReportMessages().Register({{u"obZipCode", u"Object \"Zip Code\""}});
  return true;
}();

// The names stand in the order of the ZipCodeKind enumerators, so a new kind needs its name at the
// same place in both lists.
const pc::EnumInfo& ZipCodeKindInfo() {
  static const pc::EnumInfo info{u"TZipCodeKind",
                                 {u"zcCustom", u"zcInternational", u"zcRF", u"zcSample"}};
  return info;
}

// The report's units per millimetre.
constexpr long double kZipUnitsPerMm = 3.77953L;

// Sizes read from a damaged template can be anything: pixels saturate well inside 32 bits.
int32_t ZipRound(long double v) {
  // The clamp works on 64 bits, before the narrowing cast. Two saturated values still add up to
  // 2,000,000,000, which fits int32_t, so sums such as x + w do not overflow.
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(v), -1'000'000'000, 1'000'000'000));
}

// Positions drawn at most (some metres of digits): a damaged count draws no further.
constexpr int32_t kZipMaxPositions = 1000;

// The stencil points of each digit: x from 0 (left) to 1, y from 0 (top) through 1
// (middle) to 2 (bottom), in drawing order.
struct ZipStencil {
  // The points in use. Shorter digits leave the rest of the array at {0, 0}, and drawing those too
  // would add a stroke to the top left corner.
  uint8_t Count;
  std::array<std::array<uint8_t, 2>, 7> Points;
};
// Indexed by the digit's value. The 1, for example, runs from the left middle {0, 1} to the top
// right {1, 0} and down to the bottom right {1, 2}.
constexpr std::array<ZipStencil, 10> kZipStencils{{
    {5, {{{0, 0}, {1, 0}, {1, 2}, {0, 2}, {0, 0}}}},
    {3, {{{0, 1}, {1, 0}, {1, 2}}}},
    {5, {{{0, 0}, {1, 0}, {1, 1}, {0, 2}, {1, 2}}}},
    {5, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}}},
    {5, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 2}}}},
    {6, {{{1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 2}, {0, 2}}}},
    {6, {{{1, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {0, 1}}}},
    {4, {{{0, 0}, {1, 0}, {0, 1}, {0, 2}}}},
    {7, {{{0, 0}, {1, 0}, {1, 2}, {0, 2}, {0, 0}, {0, 1}, {1, 1}}}},
    {6, {{{0, 2}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}}}},
}};

}  // namespace

// kind_ starts as zcCustom, so this call is a real change and applies the preset; the text stays
// empty, as zcRF sets none.
ZipCodeView::ZipCodeView(pc::Component* owner) : StyledView(owner) {
  SetKind(ZipCodeKind::zcRF);
}

const ClassInfo& ZipCodeView::StaticClassInfo() {
  using Z = ZipCodeView;
  static const ClassInfo info(
      u"TrpZipCodeView", &StyledView::StaticClassInfo(),
      pc::PropertyTable<Z>()
          .Integer(u"Color", &Z::ZipColor, pc::FieldSetter<&Z::ZipColor>)
          .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
          .Default(0)
          .String(u"DataField", &View::DataField, &View::SetDataField)
          .Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet)
          .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
          .Integer(u"DigitCount", &Z::DigitCount, &Z::SetDigitCount)
          .String(u"Expression", &Z::Expression, pc::FieldSetter<&Z::Expression>)
          .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
          .Default(0)
          .Object(u"Fill", [](Z& v) -> pc::Persistent* { return &v.Fill(); })
          .Holds(&CustomFill::StaticClassInfo)
          .Object(u"Frame", [](Z& v) -> pc::Persistent* { return &v.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Float(u"mmDigitHeight", &Z::DigitHeightMm, &Z::SetDigitHeightMm)
          .Float(u"mmDigitWidth", &Z::DigitWidthMm, &Z::SetDigitWidthMm)
          .Float(u"mmLineWidth", &Z::LineWidthMm, &Z::SetLineWidthMm)
          .Float(u"mmSpacing", &Z::SpacingMm, &Z::SetSpacingMm)
          .Boolean(u"ShowGrid", &Z::ShowGrid, &Z::SetShowGrid)
          .Boolean(u"ShowMarkers", &Z::ShowMarkers, &Z::SetShowMarkers)
          .String(u"Style", &View::Style, &View::SetStyle)
          .String(u"Text", &Z::Text, &Z::SetText)
          // Read after the settings, so that a stored preset is the kind read back.
          .Enumeration(u"Kind", ZipCodeKindInfo(), &Z::Kind, &Z::SetKind)
          .Take(),
      pc::ComponentFactory<ZipCodeView>());
  return info;
}

// Writes the fields rather than calling the setters, which would turn the kind just chosen back
// into zcCustom.
void ZipCodeView::ApplyPreset(ZipCodeKind kind) {
  switch (kind) {
    case ZipCodeKind::zcInternational:
      // All lengths are millimetres. Three digits and the marker position at 9 mm each make the
      // object 36 mm wide.
      digitWidth_ = 5, digitHeight_ = 10, lineWidth_ = 1, spacing_ = 9, digitCount_ = 3;
      showMarkers_ = true, showGrid_ = false;
      text_ = u"555";
      break;
    // The text is left as it was: this preset only changes how it is drawn.
    case ZipCodeKind::zcRF:
      digitWidth_ = 5, digitHeight_ = 10, lineWidth_ = 0.625L, spacing_ = 9, digitCount_ = 6;
      showMarkers_ = true, showGrid_ = true;
      break;
    case ZipCodeKind::zcSample:
      digitWidth_ = 4, digitHeight_ = 8, lineWidth_ = 0.5L, spacing_ = 7, digitCount_ = 10;
      showMarkers_ = false, showGrid_ = true;
      text_ = u"0123456789";
      break;
    case ZipCodeKind::zcCustom:
      break;
  }
}

void ZipCodeView::SetKind(ZipCodeKind kind) {
  // Choosing the current kind again does nothing, so a text that GetData has put in is not
  // replaced by the preset's.
  if (kind == kind_) return;
  kind_ = kind;
  ApplyPreset(kind);
}

namespace {

// Stores the value and tells whether it differed. The comparison is exact, without a tolerance, so
// writing an equal value back keeps a preset's kind.
template <typename T>
bool ZipChange(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// As with the other setters, the change is one way: spacing set from 9 to 8 and back to 9 stays
// zcCustom until SetKind is called.
void ZipCodeView::SetText(const String& v) {
  if (ZipChange(text_, v)) kind_ = ZipCodeKind::zcCustom;
}
void ZipCodeView::SetDigitWidthMm(long double v) {
  if (ZipChange(digitWidth_, v)) kind_ = ZipCodeKind::zcCustom;
}
void ZipCodeView::SetDigitHeightMm(long double v) {
  if (ZipChange(digitHeight_, v)) kind_ = ZipCodeKind::zcCustom;
}
void ZipCodeView::SetLineWidthMm(long double v) {
  if (ZipChange(lineWidth_, v)) kind_ = ZipCodeKind::zcCustom;
}
void ZipCodeView::SetSpacingMm(long double v) {
  if (ZipChange(spacing_, v)) kind_ = ZipCodeKind::zcCustom;
}
void ZipCodeView::SetDigitCount(int32_t v) {
  if (ZipChange(digitCount_, v)) kind_ = ZipCodeKind::zcCustom;
}
void ZipCodeView::SetShowMarkers(bool v) {
  if (ZipChange(showMarkers_, v)) kind_ = ZipCodeKind::zcCustom;
}
void ZipCodeView::SetShowGrid(bool v) {
  if (ZipChange(showGrid_, v)) kind_ = ZipCodeKind::zcCustom;
}

// A bound data field wins over the expression; with neither, the text stays as it is.
void ZipCodeView::GetData() {
  StyledView::GetData();
  // The kind stays as it is: the text is set directly.
  if (IsDataField()) {
    text_ = core::VariantToText(GetDataSet()->GetValue(DataField()));
  } else if (!Expression.empty()) {
    // Outside a report nothing can evaluate the expression, and the old text stays.
    if (Report* report = GetReport()) text_ = core::VariantToText(report->Calc(Expression));
  }
}

void ZipCodeView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY) {
  g_.MmX = kZipUnitsPerMm * scaleX;
  g_.MmY = kZipUnitsPerMm * scaleY;
  g_.Spacing = spacing_ * g_.MmX;
  g_.MarkerHeight = 2 * g_.MmY;
  // The bar reaches 1 mm past the digit on both sides, since DrawPosition starts the digit 1 mm
  // in. Digits of 5 mm get a 7 mm bar, which leaves a 2 mm gap at 9 mm spacing.
  g_.MarkerWidth = (digitWidth_ + 2) * g_.MmX;
  g_.DotX = 0.25L * g_.MmX;
  g_.DotY = 0.25L * g_.MmY;
  g_.DigitWidth = digitWidth_ * g_.MmX;
  g_.DigitHeight = digitHeight_ * g_.MmY;
  g_.StepX = g_.DigitWidth / 5;
  g_.StepY = g_.DigitHeight / 10;
  // The mean of both scales, as a pen has one width for strokes in either direction. At scale 1 a
  // 0.625 mm line is about 2.36 pixels.
  g_.Thickness = (g_.MmX + g_.MmY) * lineWidth_ / 2;
  g_.Marker = showMarkers_ ? 1 : 0;
  // The count is clamped before the marker is added: a negative one gives no digits, and a huge
  // one cannot overflow the sum.
  const int32_t positions = std::clamp(digitCount_, 0, kZipMaxPositions) + g_.Marker;
  // Dividing by the scale gives a size independent of the zoom, and the test keeps a zero scale
  // out of the division. The zcRF preset has 7 positions, so its width is 7 * 9 * 3.77953, about
  // 238.1. Sizing comes before PrepareDraw and the background, so that they see the size of the
  // current settings.
  if (scaleX > 0 && scaleY > 0) {
    SetWidth(positions * g_.Spacing / scaleX);
    SetHeight((2 * g_.Marker * g_.MarkerHeight + g_.DigitHeight + g_.Thickness / 2) / scaleY + 1);
  }
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  RenderBackground();
  RenderFrame();
  // Copies, because DrawPosition also changes the width of the canvas's own pen.
  const pg::Pen savedPen = canvas.GetPen();
  const pg::Brush savedBrush = canvas.GetBrush();
  canvas.SetPen(pg::Pen{ZipColor, 1, pg::PenStyle::Solid});
  canvas.SetBrush({ZipColor, pg::BrushStyle::Solid});
  for (int32_t i = 0; i < positions; ++i) DrawPosition(canvas, i);
  canvas.SetPen(savedPen);
  canvas.SetBrush(savedBrush);
}

void ZipCodeView::DrawPosition(pg::Canvas& canvas, int32_t i) {
  // Rounds the whole product, so errors do not add up: at 7 mm spacing and scale 1, position 9
  // starts at 238, where nine rounded steps of 26 would give 234.
  const int32_t x = ZipRound(i * g_.Spacing) + x_;
  const long double left = x + g_.MmX;
  const long double top = y_ + ZipRound(2 * g_.Marker * g_.MarkerHeight);
  // The previous position left the pen at stroke thickness; bars and dots need the thin one.
  canvas.GetPen().Width = 1;
  if (showMarkers_) {
    const int32_t w = ZipRound(g_.MarkerWidth), h = ZipRound(g_.MarkerHeight);
    canvas.Rectangle(x, y_, x + w, y_ + h);
    // The marker position gets a second, 1 mm high bar, from 3 mm to 4 mm below the top, which
    // ends where the digits of the other positions begin.
    if (i == 0) {
      canvas.Rectangle(x, y_ + ZipRound(g_.MarkerHeight + g_.MmY), x + w,
                       y_ + ZipRound(g_.MarkerHeight + 2 * g_.MmY));
      return;  // the marker position has neither grid nor digit
    }
  }
  if (showGrid_) {
    // The added pixel keeps a dot visible when its size rounds to zero at a small scale.
    const int32_t dw = ZipRound(g_.DotX) + 1, dh = ZipRound(g_.DotY) + 1;
    for (int32_t gx = 0; gx <= 5; ++gx)
      for (int32_t gy = 0; gy <= 10; ++gy) {
        // Keeps the outline, the middle line and the rising diagonal of each half, where gx + gy
        // is 5 or 10. That is 42 of the 66 grid points.
        if (!(gx == 0 || gx == 5 || gy == 0 || gy == 5 || gy == 10 || (gx + gy) % 5 == 0)) continue;
        const int32_t dx = ZipRound(gx * g_.StepX + left - g_.DotX / 2);
        const int32_t dy = ZipRound(gy * g_.StepY + top - g_.DotY / 2);
        canvas.Ellipse(dx, dy, dx + dw, dy + dh);
      }
  }
  canvas.GetPen().Width = std::max(ZipRound(g_.Thickness), 1);
  const int32_t at = i - g_.Marker;  // the character's index in the text
  // Positions past the end of the text keep just their guide dots and bar.
  if (at < 0 || at >= static_cast<int32_t>(text_.size())) return;
  const char16_t ch = text_[static_cast<size_t>(at)];
  // Other characters leave their position blank but still take it up, and the test keeps the table
  // index within 0 to 9.
  if (ch < u'0' || ch > u'9') return;
  const ZipStencil& s = kZipStencils[static_cast<size_t>(ch - u'0')];
  std::vector<core::Point> points;
  for (uint8_t k = 0; k < s.Count; ++k)
    points.push_back({ZipRound(s.Points[k][0] * g_.DigitWidth + left),
                      ZipRound(s.Points[k][1] * g_.DigitHeight / 2 + top)});
  canvas.Polyline(points);
}

String ZipCodeView::GetDescription() const {
  (void)kZipCodeMessages;
  return foundation::ResourceString(u"obZipCode");
}

void RegisterZipCodeObject() {
  pc::RegisterClass(ZipCodeView::StaticClassInfo());
  RegisterReportObject({.Info = &ZipCodeView::StaticClassInfo(),
                        .Category = u"Standard",
                        .DataBinding = false,
                        .Caption = u"Zip Code"});
}

}  // namespace qv::report
