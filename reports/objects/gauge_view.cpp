// The gauge objects.
#include "reports/objects/gauge_view.h"

#include <cmath>

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "reports/foundation/functions.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/data/dataset.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// The lambda runs while static objects are initialised, so both texts are registered before
// GetDescription looks them up by the same keys. The constant's value is not used; GetDescription
// names it just to refer to it.
const bool kGaugeMessages = [] {
  foundation::ReportMessages().Register(
      {{u"obGauge", u"Gauge object"}, {u"obIntervalGauge", u"Interval gauge object"}});
  return true;
}();

// 6 cm by 2 cm at 96 pixels per inch.
constexpr long double kGaugeCentimetre = 37.7953L;

// Goes by way of text, so a number that a data field holds as a string takes the same path as a
// numeric result. What counts as a number is left to TextToFloat.
long double GaugeNumber(const core::Variant& value) {
  return foundation::TextToFloat(foundation::VarToText(value));
}

}  // namespace

// ---- the base

BaseGaugeView::BaseGaugeView(pc::Component* owner) : StyledView(owner) {
  // At 37.7953 pixels per centimetre this gives about 226.77 by 75.59 pixels; sizes are kept as
  // fractions and not rounded here.
  SetWidth(6 * kGaugeCentimetre);
  SetHeight(2 * kGaugeCentimetre);
  SetEditable(EditableRights{EditableRight::AllowInPreview});
}

BaseGaugeView::~BaseGaugeView() = default;

const ClassInfo& BaseGaugeView::StaticClassInfo() {
  // The null factory gives the base a place in the class chain without a way to create it by name;
  // the two derived classes pass a real one.
  static const ClassInfo info(u"TrpBaseGaugeView", &StyledView::StaticClassInfo(), {}, nullptr);
  return info;
}

// Takes ownership of the model and needs a non-null pointer, as it is dereferenced at once.
// Derived constructors must call this before anything else uses the object, because BaseGauge,
// Draw and the mouse handlers dereference gauge_ without a check. The callback may capture this,
// since the model belongs to the object.
void BaseGaugeView::SetGauge(std::unique_ptr<report::BaseGauge> gauge) {
  gauge_ = std::move(gauge);
  gauge_->OnUpdateOI = [this] {
    Report* report = GetReport();
    if (report && report->Designer()) report->Designer()->ReloadObjects(false);
  };
}

void BaseGaugeView::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                         long double offsetX, long double offsetY) {
  // The base draws first, so the gauge lies over the object's background. The gauge then needs the
  // scales before its own Draw.
  StyledView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  gauge_->SetXYScales(IsPrinting(), scaleX, scaleY);
  gauge_->Draw(canvas, PixelRect());
}

// Takes the object's scaled page position off the mouse point and adds the corner of its pixel
// rectangle. With AbsLeft 100, scale 1.5 and box.Left 160, an x of 170 becomes 170 - 150 + 160 =
// 180.
core::Point BaseGaugeView::ToCanvasPoint(int32_t x, int32_t y) const {
  const core::Rect box = PixelRect();
  return {static_cast<int32_t>(std::nearbyint(x - AbsLeft() * ScaleX())) + box.Left,
          static_cast<int32_t>(std::nearbyint(y - AbsTop() * ScaleY())) + box.Top};
}

bool BaseGaugeView::DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                                InteractiveEventsParams& p) {
  if (p.EventSender != EventSenderKind::Preview)
    return StyledView::DoMouseDown(x, y, button, shift, p);
  const core::Point at = ToCanvasPoint(x, y);
  // The gauge's answer serves both as the request to redraw and as the result that tells whether
  // the press was taken.
  p.Refresh = gauge_->DoMouseDown(at.X, at.Y, button == MouseButton::Left);
  return p.Refresh;
}

void BaseGaugeView::DoMouseMove(int32_t x, int32_t y, ShiftState shift,
                                InteractiveEventsParams& p) {
  if (p.EventSender != EventSenderKind::Preview) {
    StyledView::DoMouseMove(x, y, shift, p);
    return;
  }
  const core::Point at = ToCanvasPoint(x, y);
  // A move event names no button, so the shift state tells the gauge whether the left button is
  // held.
  p.Refresh = gauge_->DoMouseMove(at.X, at.Y, shift.Has(ShiftKey::Left));
}

void BaseGaugeView::DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                              InteractiveEventsParams& p) {
  if (p.EventSender == EventSenderKind::Preview) {
    const core::Point at = ToCanvasPoint(x, y);
    p.Refresh = gauge_->DoMouseUp(at.X, at.Y, button == MouseButton::Left);
  } else {
    StyledView::DoMouseUp(x, y, button, shift, p);
  }
  // In the preview, pressing and moving leave p.Modified alone, so a drag is reported as a change
  // at the release, and then just if the gauge asks for a redraw.
  p.Modified = p.Refresh;
}

bool BaseGaugeView::DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                                 InteractiveEventsParams& p) {
  if (p.EventSender != EventSenderKind::Preview) {
    const bool result = StyledView::DoMouseWheel(shift, wheelDelta, mousePos, p);
    p.Modified = p.Refresh;
    return result;
  }
  p.Refresh = p.Modified = gauge_->DoMouseWheel(wheelDelta);
  // In the preview the wheel counts as handled even when the gauge did not change.
  return true;
}

// ---- one value

GaugeView::GaugeView(pc::Component* owner) : BaseGaugeView(owner) {
  // The qualified name is needed: GaugeView::SetGauge, which copies the settings of another gauge,
  // hides the base method that takes ownership. The cast in Gauge() relies on the model made here
  // being a report::Gauge.
  BaseGaugeView::SetGauge(std::make_unique<report::Gauge>());
}

const ClassInfo& GaugeView::StaticClassInfo() {
  using G = GaugeView;
  static const ClassInfo info(
      u"TrpGaugeView", &BaseGaugeView::StaticClassInfo(),
      pc::PropertyTable<G>()
          .Object(u"Gauge", [](G& g) -> pc::Persistent* { return &g.Gauge(); })
          .Holds(&report::Gauge::StaticClassInfo)
          .String(u"Expression", &G::Expression, pc::FieldSetter<&G::Expression>)
          .Take(),
      pc::ComponentFactory<GaugeView>());
  return info;
}

String GaugeView::GetDescription() const {
  (void)kGaugeMessages;
  return foundation::ResourceString(u"obGauge");
}

// A data field wins over the expression. With neither, or with an expression but no report, the
// gauge keeps the value it has.
void GaugeView::GetData() {
  StyledView::GetData();
  core::Variant value;
  if (IsDataField()) {
    value = GetDataSet()->GetValue(DataField());
  } else if (!Expression.empty()) {
    Report* report = GetReport();
    if (!report) return;
    value = report->Calc(Expression);
  } else {
    return;
  }
  Gauge().SetCurrentValue(GaugeNumber(value));
}

// Hands the value's text to the post processor and keeps the returned entry index in the gauge in
// place of the value. If 42 is stored as entry 3, the gauge holds 3 until
// LoadContentFromDictionary turns it back into 42. A result of -1 leaves the value as it is.
void GaugeView::SaveContentToDictionary(Report*, PostProcessor& postProcessor) {
  const String band = Parent() ? Parent()->Name() : String();
  const ProcessAtMode mode = GetProcessing().ProcessAt;
  const int32_t r =
      postProcessor.Add(band, Name(), foundation::FloatToStr(Gauge().CurrentValue()), mode, this,
                        mode != ProcessAtMode::Default && !band.empty(), false);
  // The index is written as it is: the range-checked setter would refuse an index
  // outside the gauge's range, and the load would then read another object's entry.
  if (r != -1) Gauge().SetCurrentValueField(r);
}

// Calculates the value anew, writes it into the item's last entry and puts the gauge back as it
// was. CurObject names this object during the calculation and is restored on the normal path and
// on an exception alike.
void GaugeView::ProcessDictionary(MacrosItem& item, Report* report, PostProcessor&) {
  const long double saved = Gauge().CurrentValue();
  const String savedObject = report ? report->CurObject : String();
  if (report) report->CurObject = Name();
  try {
    GetData();
    if (item.Count() > 0)
      item.SetItem(item.Count() - 1, foundation::FloatToStr(Gauge().CurrentValue()));
  } catch (...) {
    if (report) report->CurObject = savedObject;
    Gauge().SetCurrentValueField(saved);
    throw;
  }
  if (report) report->CurObject = savedObject;
  // Restored through the unchecked setter, because the saved number can be an entry index that
  // lies outside the gauge's range.
  Gauge().SetCurrentValueField(saved);
}

bool GaugeView::LoadContentFromDictionary(Report*, MacrosItem& item) {
  // Once loaded, the gauge holds a real value and no longer an index. Without this flag a second
  // call would take a loaded 42 for entry 42.
  if (macroLoaded_) return false;
  const long double index = std::trunc(Gauge().CurrentValue());
  if (index < 0 || index >= item.Count()) return false;
  const String text = item.GetItem(static_cast<int32_t>(index));
  // An empty entry leaves both the index and the flag untouched, so a later call can still load
  // it.
  if (text.empty()) return false;
  Gauge().SetCurrentValue(foundation::TextToFloat(text));
  macroLoaded_ = true;
  return false;
}

// ---- an interval

IntervalGaugeView::IntervalGaugeView(pc::Component* owner) : BaseGaugeView(owner) {
  BaseGaugeView::SetGauge(std::make_unique<report::IntervalGauge>());
}

const ClassInfo& IntervalGaugeView::StaticClassInfo() {
  using G = IntervalGaugeView;
  static const ClassInfo info(
      u"TrpIntervalGaugeView", &BaseGaugeView::StaticClassInfo(),
      pc::PropertyTable<G>()
          .Object(u"IntervalGauge", [](G& g) -> pc::Persistent* { return &g.IntervalGauge(); })
          .Holds(&report::IntervalGauge::StaticClassInfo)
          .String(u"StartExpression", &G::StartExpression, pc::FieldSetter<&G::StartExpression>)
          .String(u"EndExpression", &G::EndExpression, pc::FieldSetter<&G::EndExpression>)
          .Take(),
      pc::ComponentFactory<IntervalGaugeView>());
  return info;
}

String IntervalGaugeView::GetDescription() const {
  (void)kGaugeMessages;
  return foundation::ResourceString(u"obIntervalGauge");
}

void IntervalGaugeView::GetData() {
  StyledView::GetData();
  Report* report = GetReport();
  if (!report) return;
  // The two ends are independent: an empty expression leaves that end as the model has it. The
  // start is set before the end.
  if (!StartExpression.empty())
    IntervalGauge().SetStartValue(GaugeNumber(report->Calc(StartExpression)));
  if (!EndExpression.empty()) IntervalGauge().SetEndValue(GaugeNumber(report->Calc(EndExpression)));
}

void RegisterGaugeObjects() {
  // The class registrations make the types known by name; the object registrations after them add
  // the category.
  pc::RegisterClass(GaugeView::StaticClassInfo());
  pc::RegisterClass(IntervalGaugeView::StaticClassInfo());
  RegisterReportObject({.Info = &GaugeView::StaticClassInfo(), .Category = u"Other"});
  RegisterReportObject({.Info = &IntervalGaugeView::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
