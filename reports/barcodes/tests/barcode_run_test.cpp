// A report run with a composite and a QR object carrying a payment preset: the parts take
// their texts from expressions, the preset builds its text in the engine, and the drawn
// page decodes in zbarimg to all three symbols.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/components/string_list.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/image_codecs.h"
#include "reports/barcodes/barcode_2d_view.h"
#include "reports/barcodes/composite.h"
#include "reports/barcodes/payment_presets.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

TEST(BarcodeRunTest, CompositeAndPresetInAPreparedReport) {
  // The initializer of a local static runs once per process, so repeating the test does not
  // register the classes again.
  static const bool registered = [] {
    script::library::RegisterScriptLibrary();
    RegisterBarcodeObjects();
    RegisterBarcode2DObjects();
    RegisterBarcodeCompositeObjects();
    RegisterPaymentPresets();
    return true;
  }();
  (void)registered;
  RegisterReportEngine();
  RegisterPreviewPages();
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* band = new ReportTitle(page);
  band->SetName(u"Title");
  band->SetHeight(300);
  auto* composite = new BarCodeCompositeView(band);
  composite->SetName(u"Composite1");
  composite->SetBounds(20, 20, 0, 80);
  // This preset gives the composite two parts, the main symbol at index 0 and the add-on at index
  // 1; both casts below depend on it.
  BarPresets()[4]->SetPresset(*composite);
  auto* ean = dynamic_cast<BarCodeView*>(composite->ObjectAt(0));
  auto* addOn = dynamic_cast<BarCodeView*>(composite->ObjectAt(1));
  ean->SetExpression(u"'590123412345'");
  // Twelve digits are given and the check digit is computed: the weighted sum is 17 + 3 × 22 = 83,
  // so 7 is added to reach 90.
  ean->SetCalcCheckSum(true);
  // A literal would not show that the expression is evaluated; the joined result is 52495.
  addOn->SetExpression(u"'5249' + '5'");
  auto* qr = new Barcode2DView(band);
  qr->SetName(u"QR1");
  qr->SetBarType2D(Barcode2DType::bcCodeQR);
  qr->SetLeft(300);
  qr->SetTop(20);
  // Choosing the class creates the preset object that the next line fetches, so the type and the
  // class have to be set before the fields.
  qr->ExpressionPreset().SetPresetClass(u"TrpEPCPaymentPreset");
  auto& epc = *dynamic_cast<EPCPaymentPreset*>(qr->ExpressionPreset().DataObject());
  // V2 allows the BIC to stay empty; under V1 the preset would throw while the report is prepared.
  epc.Version = EPCVersion::V2;
  // The fields hold expressions, so fixed text needs its own quotes inside the string.
  epc.Name = u"'Red ' + 'Cross'";
  epc.IBAN = u"'BE72000000001616'";
  // The product is 12.5, which is written without a trailing zero as EUR12.5.
  epc.Money().Amount = u"2 * 6.25";

  ASSERT_TRUE(report.PrepareReport()) << core::U8(report.Errors().Text());
  auto& pages = *static_cast<PreviewPages*>(report.PreviewPages());
  ASSERT_EQ(pages.Count(), 1);
  ReportPage* prepared = pages.GetPage(0);
  auto* copy = dynamic_cast<BarCodeCompositeView*>(prepared->FindObject(u"Composite1"));
  auto* qrCopy = dynamic_cast<Barcode2DView*>(prepared->FindObject(u"QR1"));
  ASSERT_TRUE(copy && qrCopy);
  // The composite joins the texts of its parts with a semicolon. The computed check digit is not
  // part of the text; it shows up in the decoded symbol below.
  EXPECT_EQ(copy->Text(), u"590123412345;52495");
  // The empty line after SCT is the missing BIC. Purpose, remittance and information are empty
  // too, but at the end of the text their lines are dropped.
  EXPECT_EQ(qrCopy->GetText(), u"BCD\n002\n1\nSCT\n\nRed Cross\nBE72000000001616\nEUR12.5");

  // The checks above need no outside program; from here on the test depends on a decoder.
  if (test::FindProgram("zbarimg").empty()) QV_PEER_MISSING() << "zbarimg is not installed";
  platform::graphics::ImageCanvas canvas(1400, 700);
  canvas.Clear(0xFFFFFF);
  // Drawn at twice the size, which gives the decoder more pixels for each bar and module.
  pages.DrawPage(0, canvas, 2, 2, 0, 0, false);
  const std::vector<uint8_t> png = platform::imaging::EncodePng(canvas.ToBitmap());
  test::TempDir dir;
  // The length is passed explicitly, because PNG data contains zero bytes that would end a C
  // string.
  const core::String file = dir.Write(
      u"page.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  std::string output;
  // The five-digit add-on is off by default in zbarimg and has to be enabled. The raw option
  // prints the data without the symbol type in front.
  test::RunProgram({"zbarimg", "--raw", "-q", "-Sean5.enable", core::U8(file)}, output);
  // The symbols are searched for separately, so the order in which the decoder reports them does
  // not matter. The seventh digit group ends in the computed 7.
  EXPECT_NE(output.find("5901234123457"), std::string::npos) << output;
  EXPECT_NE(output.find("52495"), std::string::npos) << output;
  // The line break inside the QR text survives decoding, which ties the IBAN and the amount to
  // neighbouring lines.
  EXPECT_NE(output.find("BE72000000001616\nEUR12.5"), std::string::npos) << output;
}

}  // namespace
}  // namespace qv::report
