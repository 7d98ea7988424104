// The gauge objects: values from expressions within the gauge's range, the interval's
// start before its end, post-processing by macro index, the preview's drags, and the
// gauge's settings through a template.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/objects/gauge_view.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report {
namespace {

// Registration happens before the first test: the expressions need the script library, and reading
// a template back needs the gauge classes registered.
const bool kGaugeScriptLibrary = [] {
  script::library::RegisterScriptLibrary();
  RegisterGaugeObjects();
  return true;
}();

// The initialisers run in the order of declaration, and each object is built on an earlier one:
// the page on the report, both gauges on the page. Reordering the members would pass pointers that
// are not yet set.
struct GaugesOnPage {
  Report report;
  ReportPage* page = new ReportPage(&report);
  GaugeView* gauge = new GaugeView(page);
  IntervalGaugeView* interval = new IntervalGaugeView(page);
  GaugesOnPage() {
    (void)kGaugeScriptLibrary;
    page->SetName(u"Page1");
    gauge->SetName(u"Gauge1");
    interval->SetName(u"IntervalGauge1");
  }
};

TEST(GaugeViewTest, ValuesFromExpressionsStayWithinTheRange) {
  GaugesOnPage t;
  t.gauge->Expression = u"150";
  t.gauge->GetData();
  EXPECT_EQ(t.gauge->Gauge().CurrentValue(), 33);  // outside 0..100: kept
  t.gauge->Expression = u"40 + 2";
  t.gauge->GetData();
  EXPECT_EQ(t.gauge->Gauge().CurrentValue(), 42);
  // The start first: 80 is beyond the old end and refused, the end 90 is taken.
  t.interval->StartExpression = u"80";
  t.interval->EndExpression = u"90";
  t.interval->GetData();
  // The interval ends up as 33 to 90, not 80 to 90: the refused start is not tried again once the
  // end has moved.
  EXPECT_EQ(t.interval->IntervalGauge().StartValue(), 33);
  EXPECT_EQ(t.interval->IntervalGauge().EndValue(), 90);
  // A null is not treated like a number out of range: it raises a conversion error instead of
  // keeping the old value.
  t.gauge->Expression = u"Null";
  EXPECT_THROW(t.gauge->GetData(), core::ConvertException);
}

TEST(GaugeViewTest, PostProcessingKeepsAMacroIndexOutsideTheRange) {
  GaugesOnPage t;
  t.gauge->Gauge().SetMaximum(200);
  t.gauge->Gauge().SetMinimum(50);  // every macro index below 50 lies outside
  t.gauge->Gauge().SetCurrentValue(60);
  PostProcessor pp;
  // Saving moves the value into the macro list under the gauge's name and leaves the entry's index
  // in the gauge. The first index is 0, outside 50 to 200, so it has to be stored without the
  // range check.
  t.gauge->SaveContentToDictionary(&t.report, pp);
  MacrosItem* macro = pp.GetMacroList(t.gauge->Name());
  ASSERT_NE(macro, nullptr);
  ASSERT_EQ(macro->Count(), 1);
  EXPECT_EQ(t.gauge->Gauge().CurrentValue(), 0);  // the index itself
  t.gauge->Expression = u"70";
  // The expression's result goes into entry 0 as text. The gauge must hold index 0 again
  // afterwards, because LoadContentFromDictionary uses it to find the entry and only then sets 70.
  t.gauge->ProcessDictionary(*macro, &t.report, pp);
  EXPECT_EQ(macro->GetItem(0), u"70");
  EXPECT_EQ(t.gauge->Gauge().CurrentValue(), 0);  // put back after processing
  t.gauge->LoadContentFromDictionary(&t.report, *macro);
  EXPECT_EQ(t.gauge->Gauge().CurrentValue(), 70);
}

TEST(GaugeViewTest, PreviewDragsMoveTheValueAndTheDesignersDoNot) {
  GaugesOnPage t;
  t.gauge->SetBounds(0, 0, 240, 80);
  platform::graphics::ImageCanvas canvas(240, 80);
  // Drawing comes first because it fits the converter to these bounds; the pixel for the value 80
  // is asked from it next.
  t.gauge->Draw(canvas, 1, 1, 0, 0);
  const Ray at80 = t.gauge->Gauge().Converter().ScreenRay(80);
  const auto x = static_cast<int32_t>(at80.FP.X), y = static_cast<int32_t>(at80.FP.Y);
  // The designer goes first, while the gauge still has its initial 33. After the preview's drag
  // the value would be near 80 and an ignored press could not be told apart.
  for (const EventSenderKind sender : {EventSenderKind::Designer, EventSenderKind::Preview}) {
    InteractiveEventsParams p;
    p.EventSender = sender;
    t.gauge->MouseDown(x, y, MouseButton::Left, ShiftState{}, p);
    // Fresh parameters for the release, so Modified below reports what MouseUp set and not a
    // remnant of the press.
    p = {};
    p.EventSender = sender;
    t.gauge->MouseUp(x, y, MouseButton::Left, ShiftState{}, p);
    const bool preview = sender == EventSenderKind::Preview;
    EXPECT_EQ(p.Modified, preview);
    // The pointer position was cut to whole pixels, so the value may miss 80 by a fraction; hence
    // the tolerance of 1.
    EXPECT_NEAR(static_cast<double>(t.gauge->Gauge().CurrentValue()), preview ? 80 : 33, 1);
  }
  InteractiveEventsParams wheel;
  wheel.EventSender = EventSenderKind::Preview;
  // The drag leaves a value that is only near 80, so the wheel is measured as a difference: a
  // delta of 120 adds 1.
  const long double before = t.gauge->Gauge().CurrentValue();
  t.gauge->MouseWheel(ShiftState{}, 120, {x, y}, wheel);
  EXPECT_TRUE(wheel.Modified);
  EXPECT_NEAR(static_cast<double>(t.gauge->Gauge().CurrentValue() - before), 1, 1e-9);
}

TEST(GaugeViewTest, GaugeSettingsGoThroughATemplate) {
  GaugesOnPage t;
  t.gauge->Gauge().SetKind(GaugeKind::gkCircle);
  t.gauge->Gauge().SetMajorStep(10);
  t.gauge->Gauge().SetPointerKind(GaugePointerKind::pkBand);
  // The value differs from the initial 33, so a setting lost on the way through the template would
  // show.
  t.gauge->Gauge().SetCurrentValue(55);
  t.interval->IntervalGauge().SetEndValue(80);
  core::MemoryStream stream;
  t.report.SaveToStream(stream);
  Report back;
  // Saving leaves the stream at its end, and reading has to start from the beginning.
  stream.SetPosition(0);
  back.LoadFromStream(stream);
  auto* gauge = dynamic_cast<GaugeView*>(back.FindObject(u"Gauge1"));
  auto* interval = dynamic_cast<IntervalGaugeView*>(back.FindObject(u"IntervalGauge1"));
  ASSERT_NE(gauge, nullptr);
  ASSERT_NE(interval, nullptr);
  EXPECT_EQ(gauge->Gauge().Kind(), GaugeKind::gkCircle);
  EXPECT_EQ(gauge->Gauge().MajorStep(), 10);
  EXPECT_EQ(gauge->Gauge().PointerKind(), GaugePointerKind::pkBand);
  EXPECT_EQ(gauge->Gauge().CurrentValue(), 55);
  EXPECT_EQ(interval->IntervalGauge().EndValue(), 80);
}

}  // namespace
}  // namespace qv::report
