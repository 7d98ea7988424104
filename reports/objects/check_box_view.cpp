// The check box object: its published properties, its data, its marks and the preview's
// toggle.
#include "reports/objects/check_box_view.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/variant.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;

namespace {

// Runs while static objects are set up: stores the text GetDescription looks up under obChBox and
// registers the class.
const bool kCheckBoxRegistered = [] {
  foundation::ReportMessages().Register({{u"obChBox", u"CheckBox object"}});
  pc::RegisterClass(CheckBoxView::StaticClassInfo());
  return true;
}();

const pc::EnumInfo& CheckStyleInfo() {
  static const pc::EnumInfo info{u"TrpCheckStyle",
                                 {u"csCross", u"csCheck", u"csLineCross", u"csPlus"}};
  return info;
}
const pc::EnumInfo& UncheckStyleInfo() {
  static const pc::EnumInfo info{u"TrpUncheckStyle",
                                 {u"usEmpty", u"usCross", u"usLineCross", u"usMinus"}};
  return info;
}

// At 96 units to the inch a millimetre is 96 / 25.4, about 3.77953 units, so the side comes to
// about 18.9.
constexpr long double kCheckBoxSide = 5 * 3.77953L;

}  // namespace

CheckBoxView::CheckBoxView(pc::Component* owner) : StyledView(owner) {
  SetWidth(kCheckBoxSide);
  SetHeight(kCheckBoxSide);
  SetEditable(EditableRights{EditableRight::AllowInPreview});
}

const ClassInfo& CheckBoxView::StaticClassInfo() {
  using C = CheckBoxView;
  // The defaults repeat the state of a new box: Checked 1 is checked_ = true, UncheckStyle 0 is
  // usEmpty, Editable is the right the constructor sets. Change a start value and its default
  // together.
  static const ClassInfo info(
      u"TrpCheckBoxView", &StyledView::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Integer(u"CheckColor", &C::CheckColor, &C::SetCheckColor)
          .Boolean(u"Checked", &C::Checked, &C::SetChecked)
          .Default(1)
          .Enumeration(u"CheckStyle", CheckStyleInfo(), &C::GetCheckStyle, &C::SetCheckStyle)
          .Enumeration(u"UncheckStyle", UncheckStyleInfo(), &C::GetUncheckStyle,
                       &C::SetUncheckStyle)
          .Default(0)
          .String(u"Expression", &C::Expression, &C::SetExpression)
          .String(u"DataField", &View::DataField, &View::SetDataField)
          .Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet)
          .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
          .Set(u"Editable", EditableRightsInfo(), &Component::Editable, &Component::SetEditable)
          .Default(EditableRights{EditableRight::AllowInPreview}.Bits())
          .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
          .Default(0)
          .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
          .Default(0)
          .Object(u"Fill", [](C& v) -> pc::Persistent* { return &v.Fill(); })
          .Holds(&CustomFill::StaticClassInfo)
          .Object(u"Frame", [](C& v) -> pc::Persistent* { return &v.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .String(u"Style", &View::Style, &View::SetStyle)
          .String(u"TagStr", &View::TagStr, &View::SetTagStr)
          // Kept in the fill: readable, never written.
          .Enumeration(u"BrushStyle", BrushStyleInfo(), &View::GetBrushStyle, &View::SetBrushStyle)
          .NotStored()
          .Integer(u"Color", &View::Color, &View::SetColor)
          .NotStored()
          .String(
              u"URL", [](const C&) { return String(); }, &View::SetURL)
          .NotStored()
          .Take(),
      pc::ComponentFactory<C>());
  return info;
}

String CheckBoxView::GetDescription() const {
  (void)kCheckBoxRegistered;
  return foundation::ResourceString(u"obChBox");
}

// The bound field goes before the expression. With neither, or with an expression but no report,
// the state set by the template or by a click stays.
void CheckBoxView::GetData() {
  StyledView::GetData();
  if (IsDataField()) {
    const core::Variant value = GetDataSet()->GetValue(DataField());
    // The null and empty tests come first, so VarToBool is not called on a value without content.
    checked_ = !value.IsNull() && !value.IsEmpty() && foundation::VarToBool(value);
  } else if (!expression_.empty()) {
    if (Report* report = GetReport()) {
      const core::Variant value = report->Calc(expression_);
      checked_ = !value.IsNull() && !value.IsEmpty() && foundation::VarToBool(value);
    }
  }
}

void CheckBoxView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                        long double offsetX, long double offsetY) {
  // The scale and offsets go to PrepareDraw alone, so it has to run before DrawMark, which works
  // in the pixel box x_, y_, x1_, y1_. The frame comes last and lies over marks that reach the
  // edge.
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  RenderBackground();
  DrawMark(checked_);
  RenderFrame();
}

void CheckBoxView::DrawMark(bool checked) {
  pg::Canvas* canvas = DrawCanvas();
  if (!canvas) return;
  // At least one pixel, so the line marks show even when the frame has no width. DrawGlyph works
  // out its own stroke width.
  const int32_t w = std::max(1, FrameWidthPixels());
  canvas->SetPen(pg::Pen{checkColor_, 1, pg::PenStyle::Solid});
  auto diagonals = [&] {
    DrawThickLine(x_, y_, x1_, y1_, w);
    DrawThickLine(x_, y1_, x1_, y_, w);
  };
  // Stops 3 pixels inside the left edge and 2 inside the right: a box from 10 to 29 both ways
  // gives a line from 13 to 27 at height 19.
  auto horizontal = [&] {
    const int32_t y = y_ + (y1_ - y_) / 2;
    DrawThickLine(x_ + 3, y, x1_ - 2, y, w);
  };
  if (checked) {
    switch (checkStyle_) {
      case CheckStyle::csCross:
        DrawGlyph(false);
        break;
      case CheckStyle::csCheck:
        DrawGlyph(true);
        break;
      case CheckStyle::csLineCross:
        diagonals();
        break;
      case CheckStyle::csPlus: {
        horizontal();
        const int32_t x = x_ + (x1_ - x_) / 2;
        DrawThickLine(x, y_ + 3, x, y1_ - 2, w);
        break;
      }
    }
    return;
  }
  switch (uncheckStyle_) {
    case UncheckStyle::usEmpty:
      break;
    case UncheckStyle::usCross:
      DrawGlyph(false);
      break;
    case UncheckStyle::usLineCross:
      diagonals();
      break;
    case UncheckStyle::usMinus:
      horizontal();
      break;
  }
}

void CheckBoxView::DrawGlyph(bool check) {
  // Relies on DrawMark having found a canvas.
  pg::Canvas& canvas = *DrawCanvas();
  // The glyph is as high as the box and as wide, centred across it, from its top.
  const int32_t h = y1_ - y_;
  // Leaves before SaveClip, so an empty box has no clip to restore.
  if (h <= 0 || x1_ <= x_) return;
  const long double side = h;
  // Half the spare width goes to the left: a box 30 wide and 20 high starts the glyph 5 pixels in.
  // A box 10 wide and 20 high gives -5, and the clip cuts what sticks out.
  const long double left = x_ + static_cast<long double>((x1_ - x_ - h) / 2);
  const long double top = y_;
  canvas.SaveClip();
  canvas.IntersectClipRect({x_, y_, x1_, y1_});
  // A geometric pen with round ends: plain line drawing, which metafiles record too.
  const auto width = static_cast<int32_t>(std::max<long double>(1, std::round(side * 0.14L)));
  const pg::Pen saved = canvas.GetPen();
  // The stroke is 0.14 of the side, rounded but at least 1: a side of 20 gives 2.8 and so 3
  // pixels.
  canvas.SetPen(pg::Pen{checkColor_, width, pg::PenStyle::Solid, true, pg::PenEndCap::Round});
  // Turns fractions of the square into pixels: with left at 15 and a side of 20, 0.4 across is 23.
  auto at = [&](long double fx, long double fy) {
    return std::pair{static_cast<int32_t>(std::lround(static_cast<double>(left + fx * side))),
                     static_cast<int32_t>(std::lround(static_cast<double>(top + fy * side)))};
  };
  auto stroke = [&](std::initializer_list<std::pair<long double, long double>> points) {
    bool first = true;
    for (const auto& [fx, fy] : points) {
      const auto [px, py] = at(fx, fy);
      if (first)
        canvas.MoveTo(px, py);
      else
        canvas.LineTo(px, py);
      first = false;
    }
  };
  if (check) {
    stroke({{0.16L, 0.52L}, {0.40L, 0.78L}, {0.86L, 0.18L}});
  } else {
    // Two calls, as one would join the two strokes with a line.
    stroke({{0.2L, 0.2L}, {0.8L, 0.8L}});
    stroke({{0.8L, 0.2L}, {0.2L, 0.8L}});
  }
  canvas.SetPen(saved);
  canvas.RestoreClip();
}

bool CheckBoxView::DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                               InteractiveEventsParams& p) {
  (void)x, (void)y, (void)button, (void)shift;
  // In the designer the click is left unhandled and the template's state stays. Elsewhere the
  // button and the position play no part in the toggle.
  if (IsDesigning()) return false;
  checked_ = !checked_;
  p.Refresh = true;
  p.Modified = true;
  return true;
}

void RegisterCheckBoxObject() {
  pc::RegisterClass(CheckBoxView::StaticClassInfo());
  RegisterReportObject({.Info = &CheckBoxView::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
