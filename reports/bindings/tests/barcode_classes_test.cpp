// Report scripts reaching a barcode object: the symbology enumeration by its ordinals and
// the published properties.
#include <gtest/gtest.h>

#include "reports/barcodes/barcode_view.h"
#include "reports/bindings/barcode_classes.h"
#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/pages/page.h"

namespace qv::report::bindings {
namespace {

class BarcodeScriptFixture : public BindingsFixture {
 protected:
  static void SetUpTestSuite() {
    BindingsFixture::SetUpTestSuite();
    RegisterReportBarcodeClasses();
  }
  void SetUp() override {
    BindingsFixture::SetUp();
    report = std::make_unique<Report>();
    auto* page = new ReportPage(report.get());
    page->SetName(u"Page1");
    view = new BarCodeView(page);
    view->SetName(u"BarCode1");
  }
  void TearDown() override {
    report.reset();
    BindingsFixture::TearDown();
  }
  std::unique_ptr<Report> report;
  BarCodeView* view = nullptr;
};

TEST_F(BarcodeScriptFixture, ScriptsSetTheSymbologyAndReadTheText) {
  const Outcome out = RunReportScript(
      *report,
      "var r: Variant; begin "
      "BarCode1.BarType := bcCodePlessey; BarCode1.Rotation := 90; "
      "r := IntToStr(bcCode_2_5_industrial) + ' ' + IntToStr(bcCodeCodabar) + ' ' + "
      "IntToStr(bcDeutsche_Post_Leitcode) + ' ' + BarCode1.Text end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  EXPECT_EQ(foundation::VarToText(out.R), u"1 15 32 0123456789ABCDEF");
  EXPECT_EQ(view->GetBarType(), barcode::BarcodeType::bcCodePlessey);
  EXPECT_TRUE(view->CalcCheckSum());
  EXPECT_EQ(view->Rotation(), 90);
}

}  // namespace
}  // namespace qv::report::bindings
