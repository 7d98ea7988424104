// The dot-matrix export: the built-in printer definitions and both code notations,
// Inherit, a bad "printers.xml" keeping what was read; the bytes of one page for the
// "None", "Epson Generic" and "HP Generic" models (styled memos, frames of the three
// sets, lines by alignment, a printer command, OnTranslate, form feeds); two copies
// through the recording raw job with InitString ahead; no printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/printing/printers.h"
#include "platform/printing/raw_print_job.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/export/dmp/dmp_export.h"
#include "reports/export/dmp/dmp_printers.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/shapes.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using S = DMPFontStyle;

const bool kDMPLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

std::string DMPHex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(DMPPrintersTest, BuiltInsAndCodeNotations) {
  const struct {
    const char16_t* Text;
    const char* Hex;
  } codes[] = {{u"#27#83#01", "1B5301"},
               {u"1B2D0", "1B2D"},
               {u"1b2d01", "1B2D01"},
               {u"", ""},
               {u"#12", "0C"}};
  for (const auto& c : codes) EXPECT_EQ(DMPHex(DMPControlCodes(c.Text)), c.Hex) << core::U8(c.Text);
  for (const char16_t* bad : {u"1G", u"#27#", u"#256", u"#x1"})
    EXPECT_THROW(DMPControlCodes(bad), core::ConvertException) << core::U8(bad);

  DMPrinters printers;
  printers.ReadDefaultPrinters();
  ASSERT_EQ(printers.Count(), 4);
  EXPECT_EQ(printers.GetItem(0)->Name(), u"None");
  EXPECT_EQ(printers.GetItem(3)->Name(), u"IBM Generic");
  const auto hex = [&](int32_t printer, DMPCommandIndex index) {
    return DMPHex(printers.GetItem(printer)->Command(index));
  };
  EXPECT_EQ(hex(0, DMPCommandIndex::FormFeed), "0C");
  EXPECT_EQ(hex(0, DMPCommandIndex::BoldOn), "");
  EXPECT_EQ(hex(1, DMPCommandIndex::FormFeed), "0C");  // inherited from "None"
  EXPECT_EQ(hex(1, DMPCommandIndex::SuperscriptOn), "1B5301");
  EXPECT_EQ(hex(2, DMPCommandIndex::Landscape), "1B266C314F");
  EXPECT_EQ(hex(2, DMPCommandIndex::SuperscriptOn), "1B26612D2E3552");
  // IBM inherits Epson and replaces five entries.
  EXPECT_EQ(hex(3, DMPCommandIndex::Reset), "");
  EXPECT_EQ(hex(3, DMPCommandIndex::BoldOn), "1B45");
  EXPECT_EQ(hex(3, DMPCommandIndex::cpi12On), "1B3A");
  EXPECT_EQ(hex(3, DMPCommandIndex::cpi15Off), "12");
}

TEST(DMPPrintersTest, InheritAndABadFileKeepingWhatWasRead) {
  test::TempDir dir;
  DMPrinters printers;
  // The file replaces the built-ins; an attribute present but empty empties the command.
  dir.Write(u"printers.xml",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<printers>\n"
            "<printer Name=\"Base\" FormFeed=\"0C\" BoldOn=\"#27#69\" BoldOff=\"1B46\"/>\n"
            "<printer Name=\"Child\" Inherit=\"0\" BoldOff=\"\" Reset=\"1B40\"/>\n"
            "</printers>\n");
  printers.ReadDefaultPrinters();
  printers.ReadExtPrinters(dir.Path());
  ASSERT_EQ(printers.Count(), 2);
  EXPECT_EQ(printers.GetItem(1)->Name(), u"Child");
  EXPECT_EQ(DMPHex(printers.GetItem(1)->Command(DMPCommandIndex::BoldOn)), "1B45");
  EXPECT_EQ(DMPHex(printers.GetItem(1)->Command(DMPCommandIndex::BoldOff)), "");
  EXPECT_EQ(DMPHex(printers.GetItem(1)->Command(DMPCommandIndex::Reset)), "1B40");

  // Faults: an unknown Inherit, a bad code, markup that is not well-formed. The message
  // is shown and the definitions before the fault stay.
  const struct {
    const char* Third;
    int32_t Kept;
  } faults[] = {{"<printer Name=\"Bad\" Inherit=\"5\"/>", 2},
                {"<printer Name=\"Bad\" BoldOn=\"1Z\"/>", 2},
                {"<printer Name=\"Bad\" BoldOn=\"1B\"", 2}};
  for (const auto& fault : faults) {
    dir.Write(u"printers.xml",
              std::string("<?xml version=\"1.0\"?>\n<printers>\n<printer Name=\"A\"/>\n"
                          "<printer Name=\"B\" Inherit=\"0\"/>\n") +
                  fault.Third + "\n</printers>\n");
    {
      test::MessageDialogRecorder messages;
      messages.Result = 1;
      printers.ReadExtPrinters(dir.Path());
      EXPECT_EQ(messages.Requests.size(), 1u) << fault.Third;
      EXPECT_EQ(messages.Last().message, u"Error in file printers.xml");
    }
    EXPECT_LE(printers.Count(), fault.Kept) << fault.Third;
    ASSERT_GE(printers.Count(), 1) << fault.Third;
    EXPECT_EQ(printers.GetItem(0)->Name(), u"A");
  }
}

// One page of dot-matrix objects exported into a stream.
class DMPPageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    page_.SetPaperWidth(40);  // 15 columns
    page_.SetPaperHeight(60);
  }
  DMPMemoView& AddMemo(const char16_t* text, int32_t col, int32_t row, int32_t cols, int32_t rows,
                       DMPFontStyles style, FrameTypes frame = {}, HAlign h = HAlign::haLeft) {
    auto memo = std::make_unique<DMPMemoView>(nullptr);
    memo->SetBoundsDirect(col * kDMPCellWidth, row * kDMPCellHeight, cols * kDMPCellWidth,
                          rows * kDMPCellHeight);
    memo->SetText(text);
    memo->SetFontStyle(style);
    memo->SetTruncOutboundText(true);
    memo->SetWordWrap(false);
    memo->SetHAlign(h);
    memo->GetFrame().SetTyp(frame);
    views_.push_back(std::move(memo));
    return static_cast<DMPMemoView&>(*views_.back());
  }
  DMPLineView& AddLine(int32_t col, int32_t row, int32_t cols, int32_t rows, Align align) {
    auto line = std::make_unique<DMPLineView>(nullptr);
    line->SetLeft(col * kDMPCellWidth);
    line->SetTop(row * kDMPCellHeight);
    line->SetWidth(cols * kDMPCellWidth);
    line->SetHeight(rows * kDMPCellHeight);
    line->SetAlign(align);
    views_.push_back(std::move(line));
    return static_cast<DMPLineView&>(*views_.back());
  }
  std::string Export(DotMatrixExport& e) {
    core::MemoryStream out;
    e.Stream = &out;
    EXPECT_TRUE(e.Start());
    e.StartPage(&page_, 0);
    for (auto& v : views_) e.ExportObject(v.get());
    e.FinishPage(&page_, 0);
    e.Finish();
    e.Stream = nullptr;
    return std::string(out.Data().begin(), out.Data().end());
  }
  Report report_;
  DMPPage page_{nullptr};
  std::vector<std::unique_ptr<View>> views_;
};

TEST_F(DMPPageFixture, GoldenBytesOfThreePrinters) {
  AddMemo(u"Bold", 1, 0, 6, 1, {S::fsxBold});
  AddMemo(u"Cond", 2, 2, 5, 1, {S::fsxCondensed, S::fsxUnderline},
          {FrameType::Left, FrameType::Right, FrameType::Top, FrameType::Bottom}, HAlign::haRight);
  AddLine(1, 5, 4, 0, Align::Left);
  AddLine(10, 0, 0, 2, Align::None);
  auto command = std::make_unique<DMPCommand>(nullptr);
  command->SetLeft(12 * kDMPCellWidth);
  command->SetTop(0);
  command->SetCommand(u"#7");
  views_.push_back(std::move(command));

  DotMatrixExport none;
  none.UseIniSettings = false;
  none.OnTranslate = [](DotMatrixExport&, std::string& text) {
    if (text.rfind("Bold", 0) == 0) text.replace(0, 4, "BOLD");
  };
  const std::string plain = Export(none);
  // Frame ends alone (bits 2, 8, 1, 4) print blanks in both built-in sets.
  EXPECT_EQ(plain, std::string(" BOLD       \x07\r\n"
                               " +-----+  |\r\n"
                               " | Cond|\r\n"
                               " +-----+\r\n"
                               "\r\n"
                               " ---\r\n"
                               "\x0C"))
      << DMPHex(plain);

  DotMatrixExport epson;
  epson.UseIniSettings = false;
  epson.EscModel = 1;
  epson.GraphicFrames = true;
  epson.InitString = "\x1B\x78\x01";
  const std::string on = "\x1B\x2D\x01\x0F", off = std::string("\x1B\x2D\x00\x12", 4);
  EXPECT_EQ(DMPHex(Export(epson)),
            DMPHex("\x1B\x40\x1B\x78\x01"
                   " \x1B\x45"
                   "Bold  \x1B\x46     \x07\r\n" +
                   (" " + on + "\xDA\xC4\xC4\xC4\xC4\xC4\xBF" + off + "  \xB3\r\n") +
                   (" " + on + "\xB3 Cond\xB3" + off + "\r\n") +
                   (" " + on + "\xC0\xC4\xC4\xC4\xC4\xC4\xD9" + off + "\r\n") +
                   "\r\n \xC4\xC4\xC4\r\n\x0C"));

  DotMatrixExport hp;
  hp.UseIniSettings = false;
  hp.EscModel = 2;
  hp.CustomFrameSet = "abcdefghijklmno";  // exactly 15: used
  hp.PageBreaks = false;
  const std::string hpOn = "\x1B&d1D\x1B(s16H", hpOff = "\x1B&d@\x1B(s10H";
  EXPECT_EQ(DMPHex(Export(hp)),
            DMPHex("\x1B\x45\x1B&l0O"
                   " \x1B(s3BBold  \x1B(s0B   d \x07\r\n" +
                   (" " + hpOn + "fjjjjjl" + hpOff + "  e\r\n") +
                   (" " + hpOn + "e Conde" + hpOff + "  a\r\n") +
                   (" " + hpOn + "cjjjjji" + hpOff + "\r\n") + "\r\nbjjjh\r\n"));
  // A set of 14 characters is not used.
  DotMatrixExport short14;
  short14.UseIniSettings = false;
  short14.CustomFrameSet = "abcdefghijklmn";
  std::string untranslated = plain;
  untranslated.replace(1, 4, "Bold");
  EXPECT_EQ(Export(short14), untranslated);
}

// A page of other objects (a barcode or a shape dropped on it) prints nothing of them: the
// report is told how many were not printed, naming them, instead of a bare form feed.
TEST_F(DMPPageFixture, ObjectsTheGridCannotHoldAreReported) {
  report_.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  AddMemo(u"Text", 0, 0, 6, 1, {});
  for (const char16_t* name : {u"Shape1", u"Shape2"}) {
    auto shape = std::make_unique<ShapeView>(nullptr);
    shape->SetName(name);
    shape->SetBounds(0, 2 * kDMPCellHeight, 5 * kDMPCellWidth, 2 * kDMPCellHeight);
    views_.push_back(std::move(shape));
  }
  DotMatrixExport e;
  e.UseIniSettings = false;
  e.SetReport(&report_);
  EXPECT_EQ(Export(e), "Text\r\n\x0C");
  EXPECT_FALSE(e.Failed());  // what fits is printed
  EXPECT_NE(report_.Errors().Text().find(u"2 objects were not printed (Shape1, Shape2)."),
            core::String::npos)
      << core::U8(report_.Errors().Text());

  // Only dot-matrix objects: nothing is said.
  views_.resize(1);
  report_.Errors().Clear();
  DotMatrixExport quiet;
  quiet.UseIniSettings = false;
  quiet.SetReport(&report_);
  EXPECT_EQ(Export(quiet), "Text\r\n\x0C");
  EXPECT_TRUE(report_.Errors().Text().empty());
}

TEST_F(DMPPageFixture, LinesByAlignment) {
  // A line of four cells at column 3: where it starts and how long it is by its alignment;
  // the frame set shows the ends (b: right only, j: left and right, h: left only).
  const struct {
    Align LineAlign;
    const char* Row;
  } lines[] = {{Align::Width, "  bjjjjjh"},
               {Align::Left, "  bjjjh"},
               {Align::Right, "   bjjjjh"},
               {Align::None, "   bjjjh"}};
  for (const auto& line : lines) {
    views_.clear();
    AddLine(3, 0, 4, 0, line.LineAlign);
    DotMatrixExport e;
    e.UseIniSettings = false;
    e.PageBreaks = false;
    e.CustomFrameSet = "abcdefghijklmno";
    EXPECT_EQ(Export(e), std::string(line.Row) + "\r\n") << static_cast<int>(line.LineAlign);
  }
  // A vertical line of two rows spans three: down, both ways, up.
  views_.clear();
  AddLine(2, 0, 0, 2, Align::None);
  DotMatrixExport e;
  e.UseIniSettings = false;
  e.PageBreaks = false;
  e.CustomFrameSet = "abcdefghijklmno";
  EXPECT_EQ(Export(e), "  d\r\n  e\r\n  a\r\n");
}

TEST(DMPExportTest, CopiesThroughTheRawJobAndNoPrinter) {
  test::TempDir dir;
  Report report;
  report.GetReportOptions().Name = u"Invoices";
  report.GetEngineOptions().TempDir = dir.Path();
  report.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  report.GetPrintOptions().Copies = 2;
  DMPPage page(nullptr);
  page.SetPaperWidth(40);
  page.SetPaperHeight(40);
  DMPMemoView memo(nullptr);
  memo.SetBoundsDirect(0, 0, 4 * kDMPCellWidth, kDMPCellHeight);
  memo.SetText(u"\u00C4b\u00A0c");  // Ä is 8E in code page 437; the no-break space a blank
  memo.SetTruncOutboundText(true);
  memo.SetWordWrap(false);

  struct Job {
    std::string Bytes;
    core::String Printer, Title;
  };
  std::vector<Job> jobs;
  platform::printing::SetRawPrintSink(
      [&](const std::string& bytes, const platform::printing::RawPrintJobOptions& o) {
        jobs.push_back({bytes, o.Printer, o.Title});
        return true;
      });
  std::vector<core::String> printers = {u"Needle"};
  platform::printing::SetPrinterSource([&] { return printers; });
  struct Restore {
    ~Restore() {
      platform::printing::SetRawPrintSink(nullptr);
      platform::printing::SetPrinterSource(nullptr);
    }
  } restore;
  const auto run = [&](DotMatrixExport& e) {
    e.SetReport(&report);
    e.SetShowDialog(false);
    const bool started = e.Start();
    if (!started) return false;
    e.StartPage(&page, 0);
    e.ExportObject(&memo);
    e.FinishPage(&page, 0);
    e.Finish();
    return !e.Failed();
  };
  DotMatrixExport e;
  e.EscModel = 1;
  e.InitString = "INIT";
  ASSERT_TRUE(run(e));
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].Bytes, jobs[1].Bytes);
  EXPECT_EQ(jobs[0].Printer, u"Needle");
  EXPECT_EQ(jobs[0].Title, u"Invoices");
  EXPECT_EQ(DMPHex(jobs[0].Bytes), DMPHex(std::string("INIT\x1B\x40INIT\x8E"
                                                      "b c\r\n\x0C")));
  // The temporary files are gone.
  EXPECT_TRUE(std::filesystem::is_empty(core::U8(dir.Path())));

  // No printer: said through silent mode at the start, before anything is made or sent.
  printers.clear();
  jobs.clear();
  DotMatrixExport lonely;
  EXPECT_FALSE(run(lonely));
  EXPECT_TRUE(jobs.empty());
  EXPECT_NE(report.Errors().Text().find(u"No printer"), core::String::npos);
  EXPECT_TRUE(std::filesystem::is_empty(core::U8(dir.Path())));

  // Saved to a file: nothing printed, the file holds the output.
  printers = {u"Needle"};
  DotMatrixExport saved;
  saved.SaveToFile = true;
  saved.SetFileName(dir.File(u"out.prn"));
  EXPECT_TRUE(run(saved));
  EXPECT_TRUE(jobs.empty());
  const std::vector<uint8_t> file = core::ReadFileBytes(dir.File(u"out.prn"));
  EXPECT_EQ(DMPHex(std::string(file.begin(), file.end())), DMPHex("\x8E"
                                                                  "b c\r\n\x0C"));
}

TEST(DMPExportTest, PrintingADotMatrixReportGoesThroughTheExport) {
  (void)kDMPLibrary;
  enginetest::EngineReport r;
  delete r.page;  // a dot-matrix page instead
  r.report->SetDotMatrixReport(true);
  r.report->GetPrintOptions().ShowDialog = false;
  r.report->GetPrintOptions().PageNumbers = u"2";
  auto* page = new DMPPage(r.report.get());
  page->SetName(u"DMP");
  auto* md = new MasterData(page);
  md->SetName(u"MD");
  md->SetHeight(kDMPCellHeight);
  md->SetRowCount(200);  // several pages
  auto* memo = new DMPMemoView(md);
  memo->SetName(u"Row");
  memo->SetBoundsDirect(0, 0, 20 * kDMPCellWidth, kDMPCellHeight);
  memo->SetText(u"row [Line#]");
  ASSERT_TRUE(r.report->PrepareReport());
  ASSERT_GT(r.report->PreviewPages()->Count(), 2);
  std::vector<std::string> jobs;
  platform::printing::SetRawPrintSink(
      [&](const std::string& bytes, const platform::printing::RawPrintJobOptions&) {
        jobs.push_back(bytes);
        return true;
      });
  platform::printing::SetPrinterSource([] { return std::vector<core::String>{u"Needle"}; });
  struct Restore {
    ~Restore() {
      platform::printing::SetRawPrintSink(nullptr);
      platform::printing::SetPrinterSource(nullptr);
    }
  } restore;
  // The print events come before the job is made and after it went out.
  std::vector<std::string> events;
  r.report->OnPrintReport = [&](Report&) {
    events.push_back("print " + std::to_string(jobs.size()));
  };
  r.report->OnAfterPrintReport = [&](Report&) {
    events.push_back("after " + std::to_string(jobs.size()));
  };
  DotMatrixExport dotMatrix;
  dotMatrix.UseIniSettings = false;
  ASSERT_EQ(DotMatrixExport::Current(), &dotMatrix);
  EXPECT_TRUE(r.report->Print());
  EXPECT_EQ(events, (std::vector<std::string>{"print 0", "after 1"}));
  ASSERT_EQ(jobs.size(), 1u);
  // Page 2 only: its first row follows the rows of page 1, one form feed.
  const std::string& job = jobs[0];
  EXPECT_EQ(job.find("row 1\r\n"), std::string::npos) << job;
  EXPECT_NE(job.find("row "), std::string::npos) << job;
  EXPECT_EQ(std::count(job.begin(), job.end(), '\x0C'), 1);
  // Exported to a file they come too; a run that cannot start still ends with the second.
  test::TempDir dir;
  r.report->GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  const struct {
    bool SaveToFile;
    bool Exported;
  } runs[] = {{true, true}, {false, false}};
  for (const auto& run : runs) {
    events.clear();
    DotMatrixExport toFile;
    toFile.UseIniSettings = false;
    toFile.SetShowDialog(false);
    toFile.SaveToFile = run.SaveToFile;
    toFile.SetFileName(dir.File(u"out.prn"));
    if (!run.SaveToFile)
      platform::printing::SetPrinterSource([] { return std::vector<core::String>{}; });
    EXPECT_EQ(r.report->PreviewPages()->Export(toFile), run.Exported);
    EXPECT_EQ(events, (std::vector<std::string>{"print 1", "after 1"}));
  }
}

}  // namespace
}  // namespace qv::report
