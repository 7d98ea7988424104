// Report scripts reaching a gradient object (its style enumeration and its published
// colours and style), a cross-tab (its matrix methods and cell functions), a gauge's
// nested settings and an OLE object's container.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/graphics/canvas_pdf.h"
#include "reports/bindings/object_classes.h"
#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/pages/page.h"
#include "reports/objects/cross_view.h"
#include "reports/objects/gauge_view.h"
#include "reports/objects/gradient_view.h"
#include "reports/objects/ole_view.h"
#include "reports/objects/pdfview/pdf_view.h"
#include "reports/objects/richtext/rich_view.h"
#include "tests/support/temp_dir.h"

namespace qv::report::bindings {
namespace {

// Exercises the script side of several report objects: gradient, cross-tab, gauge, OLE container,
// PDF view and rich text. The fixture supplies a report with one page and a gradient; the other
// tests use the gradient's parent to put their own object on that same page and name it so that
// scripts can find it. Most tests run a script and then inspect the C++ object, which shows that
// the script changed the object itself. The report is reset before the base fixture clears its
// factories.
class GradientScriptFixture : public BindingsFixture {
 protected:
  static void SetUpTestSuite() {
    BindingsFixture::SetUpTestSuite();
    RegisterReportObjectClasses();
  }
  void SetUp() override {
    BindingsFixture::SetUp();
    report = std::make_unique<Report>();
    auto* page = new ReportPage(report.get());
    page->SetName(u"Page1");
    view = new GradientView(page);
    view->SetName(u"Gradient1");
  }
  void TearDown() override {
    report.reset();
    BindingsFixture::TearDown();
  }
  std::unique_ptr<Report> report;
  GradientView* view = nullptr;
};

TEST_F(GradientScriptFixture, ScriptsSetTheStyleAndColours) {
  const Outcome out =
      RunReportScript(*report,
                      "var r: Variant; begin "
                      "Gradient1.Style := gsHorizCenter; Gradient1.BeginColor := 0; "
                      "Gradient1.EndColor := $FFFFFF; "
                      "r := IntToStr(gsElliptic) + ' ' + IntToStr(Gradient1.Color) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // Color lies halfway between the two ends: each channel goes from 0 to 255, and 255 / 2 rounds
  // down to 127.
  EXPECT_EQ(foundation::VarToText(out.R), u"2 8355711");  // 0x7F7F7F
  EXPECT_EQ(view->Style, GradientStyle::HorizCenter);
  EXPECT_EQ(view->BeginColor, 0u);
  EXPECT_EQ(view->EndColor, 0xFFFFFFu);
}

// Cells are added as row, column and value arrays between BeginMatrix and the reading of the
// counts. Rows 1 and 2 and columns x and y each count once, although three values are added, which
// gives 2 and 2.
TEST_F(GradientScriptFixture, ScriptsFillACrossTabAndSetItsCellFunctions) {
  auto* cross = new CrossView(view->Parent());
  cross->SetName(u"Cross1");
  const Outcome out =
      RunReportScript(*report,
                      "var r: Variant; begin Cross1.BeginMatrix; "
                      "Cross1.AddValue([1], ['x'], [5]); Cross1.AddValue([2], ['x'], [7]); "
                      "Cross1.AddValue([2], ['y'], [1]); Cross1.CellFunctions[0] := cfMax; "
                      "Cross1.ClearBeforePrint := False; "
                      "r := IntToStr(Cross1.RowCount) + ' ' + IntToStr(Cross1.ColCount) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  EXPECT_EQ(foundation::VarToText(out.R), u"2 2");
  // The index 0 is the first cell level, and the script's constant must arrive as the matching C++
  // enumeration value.
  EXPECT_EQ(cross->GetCellFunctions(0), CrossFunction::cfMax);
  EXPECT_FALSE(cross->ClearBeforePrint);
}

// Follows chains of nested settings, as in Gauge.MajorScale.Ticks.Length, where each step has to
// return the live object for the assignment to reach the gauge.
TEST_F(GradientScriptFixture, ScriptsReachAGaugeAndAnOleContainer) {
  auto* gauge = new GaugeView(view->Parent());
  gauge->SetName(u"Gauge1");
  auto* ole = new OleView(view->Parent());
  ole->SetName(u"OLE1");
  const Outcome out = RunReportScript(
      *report,
      "var r: Variant; begin Gauge1.Gauge.Kind := gkCircle; Gauge1.Gauge.CurrentValue := 70; "
      "Gauge1.Gauge.MajorScale.Ticks.Length := 30; "
      "r := FloatToStr(Gauge1.Gauge.CurrentValue) + ' ' + IntToStr(fsmScale) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // FloatToStr writes a whole number without decimals, so 70 rather than 70.0.
  EXPECT_EQ(foundation::VarToText(out.R), u"70 1");
  EXPECT_EQ(gauge->Gauge().Kind(), GaugeKind::gkCircle);
  EXPECT_EQ(gauge->Gauge().MajorScale().Ticks().Length(), 30);
  const Outcome created = RunReportScript(
      *report, "begin OLE1.OleContainer.CreateObjectFromFile('book.xls', False) end.");
  // Creating an OLE object is refused with an error the script sees; the test makes no book.xls,
  // so the message must not depend on that file.
  EXPECT_NE(created.Error.find("not supported"), std::string::npos) << created.Error;
}

// Scripts load a PDF view from a stream with a password argument and from a file, and clear it.
TEST_F(GradientScriptFixture, ScriptsLoadAndClearAPDFView) {
  auto* pdf = new PDFView(view->Parent());
  pdf->SetName(u"PDF1");
  core::MemoryStream bytes;
  {
    // The canvas begins with a page of its own and NewPage adds another, hence the two pages
    // expected below.
    platform::graphics::PdfCanvas canvas(bytes, 200, 100);
    canvas.NewPage(200, 100);
    // The document has to be finished before its bytes are copied to the file.
    canvas.Finish();
  }
  const test::TempDir dir;
  // The path is pasted between single quotes in the script source, so it must not contain a quote
  // itself.
  const std::string file =
      core::U8(dir.Write(u"two.pdf", std::string(bytes.Data().begin(), bytes.Data().end())));
  const Outcome fromStream = RunReportScript(
      *report, "var s: TMemoryStream; begin s := TMemoryStream.Create; s.LoadFromFile('" + file +
                   "'); PDF1.LoadPDFFromStream(s, ''); s.Free end.");
  ASSERT_TRUE(fromStream.Error.empty()) << fromStream.Error;
  // Counted after the script has freed its stream, so the view cannot rely on that stream staying
  // alive.
  EXPECT_EQ(pdf->PDFDocument().PageCount(), 2);
  ASSERT_TRUE(RunReportScript(*report, "begin PDF1.ClearPDF end.").Error.empty());
  EXPECT_EQ(pdf->PDFDocument().PageCount(), 0);
  // Clearing drops the stored bytes as well as the parsed document.
  EXPECT_TRUE(pdf->MemoryPDF().empty());
  // Loads into the view just cleared, so the two pages can only come from this call.
  const Outcome fromFile = RunReportScript(*report, "begin PDF1.LoadFromFile('" + file + "') end.");
  ASSERT_TRUE(fromFile.Error.empty()) << fromFile.Error;
  EXPECT_EQ(pdf->PDFDocument().PageCount(), 2);
}

// Scripts reach a rich text object's document as its "RichText" and read and set its text.
TEST_F(GradientScriptFixture, ScriptsReadAndSetARichTextObjectsText) {
  auto* rich = new RichView(view->Parent());
  rich->SetName(u"Rich1");
  const std::string_view rtf = "{\\rtf1\\ansi {\\b bold} words\\par}";
  rich->LoadContent(std::vector<uint8_t>(rtf.begin(), rtf.end()));
  const Outcome read =
      RunReportScript(*report, "var r: Variant; begin r := Rich1.RichText.Text end.");
  ASSERT_TRUE(read.Error.empty()) << read.Error;
  // The phrase runs from the bold group into the plain text after it, so finding it whole shows
  // that Text has no markup in between.
  EXPECT_NE(foundation::VarToText(read.R).find(u"bold words"), String::npos);
  const Outcome set = RunReportScript(*report, "begin Rich1.RichText.Text := 'plain now' end.");
  ASSERT_TRUE(set.Error.empty()) << set.Error;
  EXPECT_NE(rich->Text().find(u"plain now"), String::npos) << core::U8(rich->Text());
  // Assigning Text replaces the whole document instead of adding to it.
  EXPECT_EQ(rich->Text().find(u"bold"), String::npos);
}

}  // namespace
}  // namespace qv::report::bindings
