// The report chart module: members forward to the chart object and its chart.
#include "reports/bindings/chart_classes.h"

#include "core/strings.h"
#include "reports/foundation/variant_rules.h"
#include "reports/objects/chart_view.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace chart_classes {

namespace fd = foundation;
using core::Variant;
using script::CallMethodEvent;
using script::ClassVariable;
using script::GetValueEvent;
using script::HostObject;
using script::ValueOfObject;
using Params = std::vector<Variant>;

// A pointer dynamic_cast gives null both for a null instance and for an object of another class,
// so either case ends in the same exception and callers can use the reference without a check.
template <typename T>
T& Self(HostObject* instance) {
  auto* self = dynamic_cast<T*>(instance);
  if (!self) throw core::Exception(u"Invalid class typecast");
  return *self;
}

// The getter is captured by value because the event is called long after this function returns.
// The cast is fixed to ChartView, so a property added this way to another class would throw when
// read.
template <typename G>
void ReadOnly(ClassVariable& c, const String& name, const char16_t* type, G get) {
  c.AddProperty(name, type, GetValueEvent([get](HostObject* o, const String&, const String&) {
                  return get(Self<ChartView>(o));
                }));
}

// One handler serves reads and writes, told apart by the method name. The getter receives the
// uncast object, which lets the same helper serve both SeriesData and ChartView.
template <typename G>
void IndexedReadOnly(ClassVariable& c, bool isDefault, const char16_t* name, const char16_t* type,
                     G get) {
  CallMethodEvent call = [get](HostObject* o, const String&, const String& method,
                               Params& p) -> Variant {
    // A write is swallowed and answers 0 without reaching the getter. For ITEMS.SET, nine
    // characters long, the comparison starts at position 5 and matches. The length test keeps the
    // subtraction from wrapping on short names.
    if (method.size() > 4 && method.compare(method.size() - 4, 4, u".SET") == 0) return Variant(0);
    // A missing index reads element 0. The index is narrowed to 32 bits and not range checked
    // here, so the getter must cope with negative or too large values.
    return get(o, static_cast<int32_t>(p.empty() ? 0 : fd::VarToInt64(p[0])));
  };
  // As the default property, Items can be left out in a script, so indexing the object itself
  // reads the same element. Just one branch runs, which is why both may move the handler.
  if (isDefault)
    c.AddDefaultProperty(name, u"Integer", type, std::move(call), true);
  else
    c.AddIndexProperty(name, u"Integer", type, std::move(call), true);
}

// The script classes are declared in the constructor, and each member is a small lambda that casts
// the instance with Self and forwards to the live object. Nothing is cached, so a script sees the
// current state at each read.
class ReportChartModule : public script::RTTIModule {
 public:
  explicit ReportChartModule(script::Script& s) : RTTIModule(s) {
    s.AddEnum(u"TrpSeriesDataType", u"dtDBData, dtBandData, dtFixedData");
    String kinds;
    // The list is built from the kind names in index order, so a new kind reaches scripts without
    // an edit here. The separator goes before every name but the first: A, B, C.
    for (int32_t k = 0; k < kChartSeriesKindCount; ++k) {
      if (k) kinds += u", ";
      kinds += ChartSeriesKindName(k);
    }
    s.AddEnum(u"TrpChartSeries", kinds);
    s.AddClass(u"TrpSeriesItem", u"TPersistent");
    s.AddClass(u"TTeeFont", u"TPersistent");
    s.AddClass(u"TTeeShadow", u"TPersistent");
    if (ClassVariable* c = s.AddClass(u"TrpSeriesData", u"TPersistent")) {
      c->AddMethod(u"function Add: TrpSeriesItem",
                   CallMethodEvent([](HostObject* o, const String&, const String&, Params&) {
                     return ValueOfObject(Self<SeriesData>(o).Add());
                   }));
      IndexedReadOnly(*c, true, u"Items", u"TrpSeriesItem", [](HostObject* o, int32_t i) {
        return ValueOfObject(Self<SeriesData>(o).GetSeries(i));
      });
    }
    if (ClassVariable* c = s.AddClass(ChartView::StaticClassInfo(), u"TrpView")) {
      c->AddMethod(u"procedure AddSeries(ASeries:TrpChartSeries)",
                   CallMethodEvent([](HostObject* o, const String&, const String&, Params& p) {
                     // A missing argument becomes -1 rather than 0, since 0 is the index of the
                     // first series kind.
                     Self<ChartView>(o).AddSeries(
                         static_cast<int32_t>(p.empty() ? -1 : fd::VarToInt64(p[0])));
                     // A procedure has no result, but the event type must return a Variant, so 0
                     // fills the place.
                     return Variant(0);
                   }));
      c->AddMethod(u"procedure ClearSeries",
                   CallMethodEvent([](HostObject* o, const String&, const String&, Params&) {
                     Self<ChartView>(o).ClearSeries();
                     return Variant(0);
                   }));
      // The address of the view's own chart is passed, not a copy, so script changes act on the
      // chart in the report.
      ReadOnly(*c, u"Chart", u"TChart", [](ChartView& v) { return ValueOfObject(&v.Chart()); });
      IndexedReadOnly(*c, false, u"Series", u"TChartSeries", [](HostObject* o, int32_t i) {
        return ValueOfObject(Self<ChartView>(o).Chart().Series(i));
      });
      ReadOnly(*c, u"SeriesData", u"TrpSeriesData",
               [](ChartView& v) { return ValueOfObject(&v.SeriesData()); });
      ReadOnly(*c, u"SeriesCount", u"Integer",
               [](ChartView& v) { return Variant(v.Chart().SeriesCount()); });
      ReadOnly(*c, u"HighlightIndex", u"Integer",
               [](ChartView& v) { return Variant(v.HighlightIndex); });
      // Script names count from 1 and the array from 0: ClickedVal1 reads element 0 and
      // ClickedVal10 element 9. The index must be captured by value, as the loop variable is gone
      // when a getter runs.
      for (int32_t i = 0; i < 10; ++i)
        ReadOnly(*c, u"ClickedVal" + core::IntToStr(i + 1), u"String",
                 [i](ChartView& v) { return Variant(v.ClickedVal[i]); });
      ReadOnly(*c, u"ClickedSeriesName", u"String",
               [](ChartView& v) { return Variant(v.ClickedSeriesName); });
      ReadOnly(*c, u"ClickedSeriesIndex", u"Integer",
               [](ChartView& v) { return Variant(v.ClickedSeriesIndex); });
    }
  }
};

}  // namespace chart_classes

void RegisterReportChartClasses() {
  static const char key = 0;
  script::AddRTTIModule(&key, [](script::Script& s) {
    return std::make_unique<chart_classes::ReportChartModule>(s);
  });
}

}  // namespace qv::report::bindings
