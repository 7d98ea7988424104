// The print link over the twelve-page test document, printed through the test print sink
// and read back with qpdf, pdfinfo and pdftotext: page count, paper per section, each
// page's text in order, page ranges, cancellation, failures and the printer a job names.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/docs/print_link.h"
#include "apps/docs/tests/print_test_document.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/printing/page_ranges.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::apps::docs {
namespace {

namespace pp = platform::printing;
namespace fx = fixtures;
namespace tst = ::qv::test;

// Keeps each document handed to the sink in the test's folder, with its options.
class RecordingSink {
 public:
  explicit RecordingSink(const tst::TempDir& folder, bool accept = true) {
    previousPrinters_ = pp::SetPrinterSource([] {
      return std::vector<core::String>{u"Office Laser", u"Spare"};
    });
    previousSink_ = pp::SetPrintSink(
        [this, &folder, accept](const core::String& file, const pp::PrintJobOptions& options) {
          const core::String kept =
              folder.Write(u"job" + core::IntToStr(static_cast<int32_t>(Files.size())) + u".pdf",
                           tst::ReadFile(file));
          Files.push_back(kept);
          Options.push_back(options);
          return accept;
        });
  }
  ~RecordingSink() {
    pp::SetPrintSink(previousSink_);
    pp::SetPrinterSource(previousPrinters_);
  }
  std::vector<core::String> Files;
  std::vector<pp::PrintJobOptions> Options;

 private:
  pp::PrintSink previousSink_;
  pp::PrinterSource previousPrinters_;
};

bool HavePeers() {
  return !tst::FindProgram("qpdf").empty() && !tst::FindProgram("pdfinfo").empty() &&
         !tst::FindProgram("pdftotext").empty();
}

std::string RunPeer(const std::vector<std::string>& argv, int* status = nullptr) {
  std::string output;
  const int code = tst::RunProgram(argv, output);
  if (status) *status = code;
  return output;
}

// The text of page `page` (from 1) of the file.
std::string PageText(const core::String& file, int page) {
  const std::string n = std::to_string(page);
  return RunPeer({"pdftotext", "-f", n, "-l", n, "-layout", core::U8(file), "-"});
}

// pdfinfo's "Pages:" and the size in points of page `page` (from 1).
int PdfPages(const core::String& file) {
  const std::string info = RunPeer({"pdfinfo", core::U8(file)});
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}
void PdfPageSize(const core::String& file, int page, double& width, double& height) {
  const std::string n = std::to_string(page);
  const std::string info = RunPeer({"pdfinfo", "-f", n, "-l", n, core::U8(file)});
  width = height = 0;
  for (size_t at = info.find("Page"); at != std::string::npos; at = info.find("Page", at + 1)) {
    int number = 0;
    if (std::sscanf(info.c_str() + at, "Page %d size: %lf x %lf", &number, &width, &height) == 3 &&
        number == page)
      return;
    width = height = 0;
  }
}

class PrintLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = fx::CreatePrintTestDocument();
    link = std::make_unique<PrintLink>(*model);
  }
  std::unique_ptr<wp::DocumentModel> model;
  std::unique_ptr<PrintLink> link;
};

TEST_F(PrintLinkTest, PagesAreCountedAndSizedByTheirSections) {
  ASSERT_EQ(link->PageCount(), fx::kPrintTestPages);
  EXPECT_DOUBLE_EQ(link->LayoutUnitsPerInch(), 300);
  for (int32_t i = 0; i < fx::kPrintTestPages; ++i) {
    const fx::PrintTestPaper paper = fx::PrintTestPaperOf(i);
    SCOPED_TRACE(i);
    EXPECT_NEAR(link->PageWidthMm(i), paper.WidthMm, 0.5);
    EXPECT_NEAR(link->PageHeightMm(i), paper.HeightMm, 0.5);
    EXPECT_EQ(link->PageLandscape(i), paper.Landscape);
  }
  // The start of the document is on the first page, its end on the last.
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  EXPECT_EQ(link->PageOf(0), 0);
  EXPECT_EQ(link->PageOf(story->DocumentEndLogPosition()), fx::kPrintTestPages - 1);
  // The layout is kept until the document changes.
  wp::DocumentLayout* first = &link->Layout();
  EXPECT_EQ(&link->Layout(), first);
  story->InsertPlainText(0, u"More ");
  EXPECT_FALSE(link->LaidOut());
  EXPECT_EQ(link->PageCount(), fx::kPrintTestPages);
}

TEST_F(PrintLinkTest, PrintedPagesCarryTheirPaperAndTextInOrder) {
  if (!HavePeers()) QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  tst::TempDir folder;
  RecordingSink sink(folder);
  pp::PrintJob job;
  job.Options().Printer = pp::CurrentPrinter();
  std::vector<int32_t> progress;
  link->OnProgress = [&](int32_t done, int32_t total) {
    EXPECT_EQ(total, fx::kPrintTestPages);
    progress.push_back(done);
    return true;
  };
  ASSERT_TRUE(link->Print(job));
  ASSERT_EQ(sink.Files.size(), 1u);
  EXPECT_EQ(progress.size(), static_cast<size_t>(fx::kPrintTestPages));
  const core::String& pdf = sink.Files[0];
  int status = -1;
  const std::string check = RunPeer({"qpdf", "--check", core::U8(pdf)}, &status);
  EXPECT_EQ(status, 0) << check;
  ASSERT_EQ(PdfPages(pdf), fx::kPrintTestPages);
  for (int32_t i = 0; i < fx::kPrintTestPages; ++i) {
    SCOPED_TRACE(i);
    const fx::PrintTestPaper paper = fx::PrintTestPaperOf(i);
    double width = 0;
    double height = 0;
    PdfPageSize(pdf, i + 1, width, height);
    EXPECT_NEAR(width, paper.WidthMm * 72 / 25.4, 2);
    EXPECT_NEAR(height, paper.HeightMm * 72 / 25.4, 2);
    const std::string text = PageText(pdf, i + 1);
    for (int32_t j = 0; j < fx::kPrintTestPages; ++j)
      EXPECT_EQ(text.find(core::U8(fx::PrintTestMarker(j))) != std::string::npos, i == j) << j;
    EXPECT_NE(text.find("Closing words"), std::string::npos);
    if (i == 1) EXPECT_NE(text.find("Cell2b"), std::string::npos) << text;
    if (i == 3) {
      EXPECT_NE(text.find("Before"), std::string::npos);
      EXPECT_EQ(text.find(core::U8(fx::kPrintTestHiddenWord)), std::string::npos);
    }
  }
  // Hidden text is printed when the options ask for it.
  link->Options().PrintHiddenText = true;
  link->Invalidate();
  pp::PrintJob again;
  again.Options().Printer = pp::CurrentPrinter();
  link->OnProgress = nullptr;
  ASSERT_TRUE(link->Print(again, {3}));
  ASSERT_EQ(sink.Files.size(), 2u);
  EXPECT_NE(PageText(sink.Files[1], 1).find(core::U8(fx::kPrintTestHiddenWord)), std::string::npos);
}

TEST_F(PrintLinkTest, RangesPrintTheirPagesAndCancelOrFailureLeavesNoJob) {
  if (!HavePeers()) QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  tst::TempDir folder;
  RecordingSink sink(folder);
  std::vector<int32_t> pages;
  ASSERT_TRUE(pp::ParsePageRanges(u"2-4,7", link->PageCount(), pages));
  pp::PrintJob job;
  job.Options().Printer = pp::CurrentPrinter();
  ASSERT_TRUE(link->Print(job, pages));
  ASSERT_EQ(sink.Files.size(), 1u);
  ASSERT_EQ(PdfPages(sink.Files[0]), 4);
  const int32_t expected[] = {1, 2, 3, 6};
  for (int p = 0; p < 4; ++p)
    EXPECT_NE(PageText(sink.Files[0], p + 1).find(core::U8(fx::PrintTestMarker(expected[p]))),
              std::string::npos)
        << p;

  // Cancel after page 3: the job is dropped, nothing reaches the sink.
  int32_t drawn = 0;
  link->OnProgress = [&](int32_t done, int32_t) {
    drawn = done;
    return done < 3;
  };
  pp::PrintJob cancelled;
  cancelled.Options().Printer = pp::CurrentPrinter();
  EXPECT_FALSE(link->Print(cancelled));
  EXPECT_EQ(drawn, 3);
  EXPECT_FALSE(cancelled.Printing());
  EXPECT_EQ(cancelled.Documents(), 0);
  EXPECT_EQ(sink.Files.size(), 1u);
  link->OnProgress = nullptr;

  // A job the sink refuses fails as an error, never as a print; the job is closed.
  pp::SetPrintSink([](const core::String&, const pp::PrintJobOptions&) { return false; });
  pp::PrintJob refused;
  refused.Options().Printer = pp::CurrentPrinter();
  EXPECT_THROW(link->Print(refused, {0}), core::IOException);
  EXPECT_FALSE(refused.Printing());
}

TEST_F(PrintLinkTest, AnEditWhilePrintingWaitsForTheEndOfTheJob) {
  if (!HavePeers()) QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  tst::TempDir folder;
  RecordingSink sink(folder);
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  // After page 1 the user pushes the text down by a page or more of empty paragraphs.
  link->OnProgress = [&](int32_t done, int32_t) {
    if (done == 1) story->InsertPlainText(0, core::String(80, u'\r'));
    return true;
  };
  pp::PrintJob job;
  job.Options().Printer = pp::CurrentPrinter();
  ASSERT_TRUE(link->Print(job));
  ASSERT_EQ(sink.Files.size(), 1u);
  ASSERT_EQ(PdfPages(sink.Files[0]), fx::kPrintTestPages);
  for (int32_t i = 0; i < fx::kPrintTestPages; ++i)
    EXPECT_NE(PageText(sink.Files[0], i + 1).find(core::U8(fx::PrintTestMarker(i))),
              std::string::npos)
        << i;
  // The edit is laid out once the job is over.
  EXPECT_FALSE(link->LaidOut());
  EXPECT_GT(link->PageCount(), fx::kPrintTestPages);
  // A hold with no change keeps the layout.
  wp::DocumentLayout* kept = &link->Layout();
  link->HoldLayout();
  link->ReleaseLayout();
  EXPECT_EQ(&link->Layout(), kept);
}

TEST_F(PrintLinkTest, AJobGoesToThePrinterItNames) {
  // Quick Print names the default printer: the link prints to the job's printer as given.
  tst::TempDir folder;
  RecordingSink sink(folder);
  ASSERT_EQ(pp::CurrentPrinter(), u"Office Laser");
  pp::PrintJob job;
  job.Options().Printer = pp::CurrentPrinter();
  job.Options().Copies = 2;
  ASSERT_TRUE(link->Print(job, {0, 11}));
  ASSERT_EQ(sink.Options.size(), 1u);
  EXPECT_EQ(sink.Options[0].Printer, u"Office Laser");
  EXPECT_EQ(sink.Options[0].Copies, 2);
  // Pages outside the document are left out; none left prints nothing.
  pp::PrintJob none;
  none.Options().Printer = pp::CurrentPrinter();
  EXPECT_FALSE(link->Print(none, {-1, 12}));
  EXPECT_FALSE(none.Printing());
  EXPECT_EQ(sink.Options.size(), 1u);
}

TEST(PageRangesTest, RangesGiveTheirPagesOrAreRefused) {
  struct Case {
    const char16_t* Text;
    int32_t Count;
    bool Valid;
    std::vector<int32_t> Pages;
  };
  const Case cases[] = {
      {u"1-3,5", 10, true, {0, 1, 2, 4}},
      {u" 2 - 4 ; 7 ", 10, true, {1, 2, 3, 6}},
      {u"5,1-2,2", 10, true, {4, 0, 1}},
      {u"8-20", 10, true, {7, 8, 9}},
      {u"12", 10, true, {}},
      {u"99999999999", 10, true, {}},
      {u"", 10, false, {}},
      {u"0", 10, false, {}},
      {u"5-3", 10, false, {}},
      {u"1,,2", 10, false, {}},
      {u"1-", 10, false, {}},
      {u"2x", 10, false, {}},
      {u"-3", 10, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Text));
    std::vector<int32_t> pages{42};
    EXPECT_EQ(pp::ParsePageRanges(c.Text, c.Count, pages), c.Valid);
    EXPECT_EQ(pages, c.Pages);
  }
}

}  // namespace
}  // namespace qv::apps::docs
