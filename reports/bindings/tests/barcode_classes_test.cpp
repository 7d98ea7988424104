// Report scripts reaching a barcode object: the symbology enumeration by its ordinals and
// the published properties.
#include <gtest/gtest.h>

#include "reports/barcodes/barcode_2d_view.h"
#include "reports/barcodes/barcode_view.h"
#include "reports/bindings/barcode_classes.h"
#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/pages/page.h"

namespace qv::report::bindings {
namespace {

// Runs short scripts against a report holding a linear and a two-dimensional barcode object, then
// checks both the script's result and the objects. The suite set-up adds the barcode classes after
// the shared modules, and each test gets a new report whose objects the scripts reach by the names
// given here. The raw pointers only observe objects handed to their parent at construction, so
// they are for use until TearDown resets the report.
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
    view2D = new Barcode2DView(page);
    view2D->SetName(u"Barcode2D1");
  }
  void TearDown() override {
    // The report goes first, while the factories installed by the base fixture are still set.
    report.reset();
    BindingsFixture::TearDown();
  }
  std::unique_ptr<Report> report;
  BarCodeView* view = nullptr;
  Barcode2DView* view2D = nullptr;
};

TEST_F(BarcodeScriptFixture, ScriptsSetTheSymbologyAndReadTheText) {
  const Outcome out = RunReportScript(
      *report,
      "var r: Variant; begin "
      "BarCode1.BarType := bcCodePlessey; BarCode1.Rotation := 90; "
      "r := IntToStr(bcCode_2_5_industrial) + ' ' + IntToStr(bcCodeCodabar) + ' ' + "
      "IntToStr(bcDeutsche_Post_Leitcode) + ' ' + BarCode1.Text end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // Three ordinals, then the text a new object starts with, since the script never assigns Text.
  EXPECT_EQ(foundation::VarToText(out.R), u"1 15 32 0123456789ABCDEF");
  EXPECT_EQ(view->GetBarType(), barcode::BarcodeType::bcCodePlessey);
  // The script leaves the checksum setting alone, so this is its value after the change of
  // symbology.
  EXPECT_TRUE(view->CalcCheckSum());
  EXPECT_EQ(view->Rotation(), 90);
}

TEST_F(BarcodeScriptFixture, ScriptsReachTheTwoDimensionalObjectAndItsEnumerations) {
  const Outcome out = RunReportScript(
      *report,
      "var r: Variant; begin "
      "Barcode2D1.BarType := bcCodeQR; Barcode2D1.Text := 'Hello'; "
      "r := IntToStr(bcPharmacodeTT) + ' ' + IntToStr(ecH) + ' ' + IntToStr(qrShift_JIS) + ' ' + "
      "IntToStr(Size144x144) + ' ' + IntToStr(Level8) + ' ' + IntToStr(Binary) + ' ' + "
      "IntToStr(Edifact) + ' ' + Barcode2D1.HexData end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // HexData spells the text as UTF-16 code units, low byte first: 'H' is U+0048 and gives 4800, so
  // the five letters of Hello give twenty digits.
  EXPECT_EQ(foundation::VarToText(out.R), u"7 3 6 30 9 3 6 480065006C006C006F00");
  EXPECT_EQ(view2D->GetBarType2D(), Barcode2DType::bcCodeQR);
}

}  // namespace
}  // namespace qv::report::bindings
