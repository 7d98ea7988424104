// Report scripts reaching a map: the view's read-only SelectedShapeName and its layers by
// name.
#include <gtest/gtest.h>

#include "reports/bindings/map_classes.h"
#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/foundation/variant_rules.h"
#include "reports/maps/map_layer.h"
#include "reports/maps/map_view.h"
#include "reports/model/pages/page.h"

namespace qv::report::bindings {
namespace {

// Checks that scripts can read a map's selected shape name, cannot write it, and can address a
// layer by its own name. The suite set-up adds both the map classes for scripts and the map
// objects to the shared modules.
class MapScriptFixture : public BindingsFixture {
 protected:
  static void SetUpTestSuite() {
    BindingsFixture::SetUpTestSuite();
    RegisterReportMapClasses();
    RegisterMapObjects();
  }
};

TEST_F(MapScriptFixture, ScriptsReadTheSelectedShapeNameAndReachLayers) {
  // A local report is destroyed when the test body ends, before TearDown clears the factories.
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* view = new MapView(page);
  view->SetName(u"Map1");
  // No name is given here, so the script text below is built from the one the layer reports.
  CustomLayer* layer = view->AddLayer(LayerType::ltInteractive, false, {}, &report);
  const Outcome out = RunReportScript(
      report, "var r: Variant; begin r := '[' + Map1.SelectedShapeName + ']' + " +
                  std::string("IntToStr(") + core::U8(layer->Name()) + ".Operation) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // The brackets make the empty name visible; the 0 is the layer's Operation as an ordinal.
  EXPECT_EQ(foundation::VarToText(out.R), u"[]0");
  // The property is read-only.
  const Outcome write = RunReportScript(report, "begin Map1.SelectedShapeName := 'x' end.");
  EXPECT_FALSE(write.Error.empty());
}

}  // namespace
}  // namespace qv::report::bindings
