// Printing prepared pages through a recording print sink and to a file: the pages and
// copies printed (zero copies, even pages, reverse order, collation), empty back sides
// between duplex copies, a new job when the tray changes, split and scaled sheets; the
// file passes qpdf, and pdfinfo and pdftotext read its pages and text; the print dialog's
// print-to-file choice.
#include <gtest/gtest.h>

#include <regex>

#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/ui/common_dialogs.h"
#include "reports/model/options/report_options.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report::enginetest {
namespace {

namespace pp = platform::printing;

const bool kPrintingLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// The page boxes of a PDF the job wrote (width and height in points).
std::vector<std::pair<double, double>> PrintedBoxes(const std::vector<uint8_t>& pdf) {
  const std::string text(pdf.begin(), pdf.end());
  static const std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
  std::vector<std::pair<double, double>> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), box); it != std::sregex_iterator();
       ++it)
    out.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return out;
}

// A report of five pages, "Page N" on each, printed without a dialog.
struct PrintingReport {
  EngineReport r;
  PrintingReport() {
    (void)kPrintingLibraryRegistered;
    auto* header = r.AddBand<PageHeader>(u"PH", 0, 20);
    r.AddText(header, u"No", u"Page [Page#]")->SetWidth(300);
    auto* md = r.AddBand<MasterData>(u"MD", 40, 200);
    md->SetRowCount(25);  // five pages of five rows
    r.report->GetPrintOptions().ShowDialog = false;
    r.report->GetEngineOptions().DestroyForms = false;  // the template page is changed later
  }
};

class RecordingSink {
 public:
  RecordingSink() {
    previousPrinters_ = pp::SetPrinterSource([] { return std::vector<core::String>{u"Recorder"}; });
    previousSink_ =
        pp::SetPrintSink([this](const core::String& file, const pp::PrintJobOptions& o) {
          Jobs.push_back({core::ReadFileBytes(file), o});
          return true;
        });
  }
  ~RecordingSink() {
    pp::SetPrintSink(previousSink_);
    pp::SetPrinterSource(previousPrinters_);
  }
  struct Job {
    std::vector<uint8_t> Pdf;
    pp::PrintJobOptions Options;
  };
  std::vector<Job> Jobs;

 private:
  pp::PrinterSource previousPrinters_;
  pp::PrintSink previousSink_;
};

TEST(PagePrintingTest, PagesCopiesOrderAndDuplex) {
  RecordingSink sink;
  PrintingReport p;
  ASSERT_TRUE(p.r.Prepare());
  ASSERT_EQ(p.r.Pages().Count(), 5);
  std::vector<int32_t> copyNumbers;
  std::vector<core::String> printed;  // the page numbers the pages show
  p.r.report->OnPrintPage = [&](Report&, ReportPage& page, int32_t copy) {
    copyNumbers.push_back(copy);
    auto* no = dynamic_cast<CustomMemoView*>(page.FindObject(u"No"));
    printed.push_back(no ? core::TrimRight(no->GetText()) : core::String());
  };
  struct Case {
    const char* What;
    int32_t Copies;
    bool Collate;
    PrintPages Which;
    bool Reverse;
    size_t Sheets;      // pages in the printed documents
    int32_t JobCopies;  // what the printer is asked to repeat
  } cases[] = {
      {"no copies is one copy", 0, true, PrintPages::ppAll, false, 5, 1},
      {"even pages", 1, true, PrintPages::ppEven, false, 2, 1},
      {"even pages reversed", 1, true, PrintPages::ppEven, true, 2, 1},
      {"two collated copies", 2, true, PrintPages::ppAll, false, 10, 1},
      {"two copies by the printer", 2, false, PrintPages::ppAll, false, 5, 2},
  };
  for (const Case& c : cases) {
    sink.Jobs.clear();
    copyNumbers.clear();
    printed.clear();
    PrintOptions& o = p.r.report->GetPrintOptions();
    o.Copies = c.Copies;
    o.Collate = c.Collate;
    o.PrintPages = c.Which;
    o.Reverse = c.Reverse;
    ASSERT_TRUE(p.r.Pages().Print()) << c.What;
    ASSERT_EQ(sink.Jobs.size(), 1u) << c.What;
    EXPECT_EQ(PrintedBoxes(sink.Jobs[0].Pdf).size(), c.Sheets) << c.What;
    EXPECT_EQ(sink.Jobs[0].Options.Copies, c.JobCopies) << c.What;
    EXPECT_EQ(sink.Jobs[0].Options.Printer, u"Recorder");
    if (c.Copies == 2 && c.Collate) {
      EXPECT_EQ(copyNumbers, (std::vector<int32_t>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
    }
    if (c.Which == PrintPages::ppEven) {
      EXPECT_EQ(printed, c.Reverse ? (std::vector<core::String>{u"Page 4", u"Page 2"})
                                   : (std::vector<core::String>{u"Page 2", u"Page 4"}));
    }
  }
  p.r.report->GetPrintOptions().PrintPages = PrintPages::ppAll;
  p.r.report->GetPrintOptions().Reverse = false;
  // Three pages of vertical duplex in two collated copies: each copy ends on a sheet of
  // its own, so an empty back side follows each.
  p.r.report->GetPrintOptions().PageNumbers = u"1-3";
  p.r.report->GetPrintOptions().Copies = 2;
  p.r.report->GetPrintOptions().Collate = true;
  p.r.report->GetPrintOptions().Duplex = static_cast<int32_t>(DuplexMode::dmVertical);
  sink.Jobs.clear();
  ASSERT_TRUE(p.r.Pages().Print());
  ASSERT_EQ(sink.Jobs.size(), 1u);
  EXPECT_EQ(PrintedBoxes(sink.Jobs[0].Pdf).size(), 8u);
  EXPECT_EQ(sink.Jobs[0].Options.Duplex, pp::DuplexMode::dmVertical);
}

TEST(PagePrintingTest, TraysSplitAndScaledSheets) {
  RecordingSink sink;
  PrintingReport p;
  ASSERT_TRUE(p.r.Prepare());
  // A page of its own tray starts a job of its own.
  p.r.page->Bin = 1;
  p.r.page->BinOtherPages = 2;
  ASSERT_TRUE(p.r.Prepare());
  ASSERT_TRUE(p.r.Pages().Print());
  ASSERT_EQ(sink.Jobs.size(), 2u);
  EXPECT_EQ(sink.Jobs[0].Options.Tray, u"Upper");
  EXPECT_EQ(PrintedBoxes(sink.Jobs[0].Pdf).size(), 1u);
  EXPECT_EQ(sink.Jobs[1].Options.Tray, u"Lower");
  EXPECT_EQ(PrintedBoxes(sink.Jobs[1].Pdf).size(), 4u);
  p.r.page->Bin = p.r.page->BinOtherPages = 7;

  struct Case {
    const char* What;
    PrintMode Mode;
    double PaperWidth, PaperHeight;  // the report page (mm)
    int32_t Sheet;                   // the sheet's paper number
    size_t Sheets;
    double SheetWidth;  // points
  } cases[] = {
      {"an A3 landscape page split on A4", PrintMode::pmSplit, 420, 297, 9, 2, 595.3},
      {"5 mm wider still takes two", PrintMode::pmSplit, 425, 297, 9, 2, 595.3},
      {"A4 scaled onto A3", PrintMode::pmScale, 210, 297, 8, 1, 841.9},
  };
  for (const Case& c : cases) {
    p.r.page->SetPaperWidth(c.PaperWidth);
    p.r.page->SetPaperHeight(c.PaperHeight);
    p.r.report->GetPrintOptions().PageNumbers = u"1";
    p.r.report->GetPrintOptions().PrintMode = c.Mode;
    p.r.report->GetPrintOptions().PrintOnSheet = c.Sheet;
    p.r.report->GetPrintOptions().SplicingLine = 0;
    ASSERT_TRUE(p.r.Prepare()) << c.What;
    sink.Jobs.clear();
    ASSERT_TRUE(p.r.Pages().Print()) << c.What;
    ASSERT_EQ(sink.Jobs.size(), 1u) << c.What;
    const auto boxes = PrintedBoxes(sink.Jobs[0].Pdf);
    ASSERT_EQ(boxes.size(), c.Sheets) << c.What;
    EXPECT_NEAR(boxes[0].first, c.SheetWidth, 1) << c.What;
  }
  EXPECT_NEAR(static_cast<double>(p.r.Pages().PrintScale()), 1.414, 0.01);
}

TEST(PagePrintingTest, PrintedToAFileThatPeersRead) {
  PrintingReport p;
  ASSERT_TRUE(p.r.Prepare());
  test::TempDir dir;
  const core::String file = dir.File(u"printed.pdf");
  p.r.report->GetPrintOptions().PrnOutFileName = file;
  ASSERT_TRUE(p.r.Pages().Print());
  ASSERT_TRUE(core::FileExists(file));
  EXPECT_EQ(PrintedBoxes(core::ReadFileBytes(file)).size(), 5u);
  std::string output;
  if (!test::FindProgram("qpdf").empty()) {
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", core::U8(file)}, output), 0) << output;
  }
  if (!test::FindProgram("pdfinfo").empty()) {
    ASSERT_EQ(test::RunProgram({"pdfinfo", core::U8(file)}, output), 0) << output;
    EXPECT_TRUE(std::regex_search(output, std::regex(R"(Pages:\s+5\b)"))) << output;
    EXPECT_TRUE(std::regex_search(output, std::regex(R"(595\.27\d* x 841\.8\d*)"))) << output;
  }
  if (!test::FindProgram("pdftotext").empty()) {
    ASSERT_EQ(test::RunProgram({"pdftotext", core::U8(file), "-"}, output), 0) << output;
    EXPECT_NE(output.find("Page 3"), std::string::npos) << output;
  }
}

// The print dialog's "Print to file" choice writes the file instead of printing; the
// report's own print file is offered first and is the same afterwards.
TEST(PagePrintingTest, TheDialogsPrintToFileChoice) {
  class ChoosingDialog : public platform::ui::CommonDialogPresenter {
   public:
    ChoosingDialog() : old_(platform::ui::SetCommonDialogPresenter(this)) {}
    ~ChoosingDialog() override { platform::ui::SetCommonDialogPresenter(old_); }
    bool PresentColor(platform::ui::ColorDialogRequest&) override { return false; }
    bool PresentFont(platform::ui::FontDialogRequest&) override { return false; }
    bool PresentPrint(platform::ui::PrintDialogRequest& r) override {
      asked = r;
      r.PrintToFile = !answer.empty();
      r.FileName = answer;
      return true;
    }
    bool PresentPrinterSetup(platform::ui::PrintDialogRequest&) override { return false; }
    platform::ui::PrintDialogRequest asked;
    core::String answer;

   private:
    platform::ui::CommonDialogPresenter* old_;
  } dialog;
  RecordingSink sink;
  PrintingReport p;
  ASSERT_TRUE(p.r.Prepare());
  test::TempDir dir;
  PrintOptions& options = p.r.report->GetPrintOptions();
  options.ShowDialog = true;
  options.PrnOutFileName = dir.File(u"own.pdf");
  dialog.answer = dir.File(u"chosen.pdf");
  ASSERT_TRUE(p.r.Pages().Print());
  EXPECT_TRUE(dialog.asked.AllowPrintToFile && dialog.asked.PrintToFile);
  EXPECT_EQ(dialog.asked.FileName, options.PrnOutFileName);
  EXPECT_TRUE(core::FileExists(dialog.answer));
  EXPECT_FALSE(core::FileExists(options.PrnOutFileName));
  EXPECT_TRUE(sink.Jobs.empty());
  EXPECT_EQ(options.PrnOutFileName, dir.File(u"own.pdf"));
  // Unchecked, the pages go to the printer.
  dialog.answer.clear();
  ASSERT_TRUE(p.r.Pages().Print());
  EXPECT_EQ(sink.Jobs.size(), 1u);
  EXPECT_FALSE(core::FileExists(options.PrnOutFileName));
}

}  // namespace
}  // namespace qv::report::enginetest
