// Print and Quick Print of the Docs editor through a recording print sink: the print
// dialog's choices (all, typed ranges, the caret's page, the selection's pages, copies,
// collation and printer) give the pages and job options printed, checked against the text
// of each page of the whole document; Quick Print goes to the default printer without a
// dialog; Cancel in the progress window after page 3 leaves no job, and a second print
// meanwhile is refused; a failed job, no printer and ranges that name no page are reported
// in a message; the backstage Print page prints its printer, copies and pages.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <regex>
#include <string>
#include <vector>

#include "apps/docs/docs_printing.h"
#include "apps/docs/print_link.h"
#include "core/file_utils.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {
namespace {

namespace pp = platform::printing;
namespace ui = platform::ui;

// Records each job handed to the printer: the PDF's bytes and the options.
class DocsPrintRecorder {
 public:
  explicit DocsPrintRecorder(std::vector<core::String> printers = {u"Office Laser", u"Back Room"}) {
    previousPrinters_ = pp::SetPrinterSource([printers] { return printers; });
    previousSink_ =
        pp::SetPrintSink([this](const core::String& file, const pp::PrintJobOptions& o) {
          if (Fail) return false;
          Jobs.push_back({core::ReadFileBytes(file), o});
          return true;
        });
  }
  ~DocsPrintRecorder() {
    pp::SetPrintSink(previousSink_);
    pp::SetPrinterSource(previousPrinters_);
  }
  struct Job {
    std::vector<uint8_t> Pdf;
    pp::PrintJobOptions Options;
  };
  std::vector<Job> Jobs;
  bool Fail = false;

 private:
  pp::PrinterSource previousPrinters_;
  pp::PrintSink previousSink_;
};

// Answers the print dialog with a prepared choice and keeps what it was offered.
class DocsPrintDialogAnswer : public ui::CommonDialogPresenter {
 public:
  DocsPrintDialogAnswer() { previous_ = ui::SetCommonDialogPresenter(this); }
  ~DocsPrintDialogAnswer() override { ui::SetCommonDialogPresenter(previous_); }
  bool PresentColor(ui::ColorDialogRequest&) override { return false; }
  bool PresentFont(ui::FontDialogRequest&) override { return false; }
  bool PresentPrint(ui::PrintDialogRequest& request) override {
    ++Shown;
    Offered = request;
    if (!Confirm) return false;
    Choose(request);
    return true;
  }
  bool PresentPrinterSetup(ui::PrintDialogRequest&) override { return false; }
  std::function<void(ui::PrintDialogRequest&)> Choose = [](ui::PrintDialogRequest&) {};
  bool Confirm = true;
  int Shown = 0;
  ui::PrintDialogRequest Offered;

 private:
  ui::CommonDialogPresenter* previous_ = nullptr;
};

size_t DocsPrintedPageCount(const std::vector<uint8_t>& pdf) {
  const std::string text(pdf.begin(), pdf.end());
  static const std::regex box(R"(/MediaBox\s*\[)");
  return static_cast<size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), box), std::sregex_iterator()));
}

// Each page's text as pdftotext reads it (empty when pdftotext is missing).
std::vector<std::string> DocsPrintedPageTexts(const std::vector<uint8_t>& pdf,
                                              const test::TempDir& dir) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return {};
  const core::String file = dir.File(u"printed.pdf");
  core::WriteFileAtomic(file, std::span<const uint8_t>(pdf));
  QProcess run;
  run.start(tool, {QString::fromStdString(core::U8(file)), QStringLiteral("-")});
  if (!run.waitForFinished(60000)) return {};
  const std::string out = run.readAllStandardOutput().toStdString();
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = out.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(out.substr(start, ff - start));
  return pages;
}

// A document of about ten small pages (3 by 2 inches), each line of text its own.
class DocsPrintingFixture : public ::testing::Test {
 protected:
  DocsPrintingFixture()
      : model(wp::DocumentModel::CreateNew()),
        story(static_cast<wp::PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    wp::Section& section = *static_cast<wp::Section*>(model->Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    for (auto set : {&wp::SectionMargins::SetLeft, &wp::SectionMargins::SetRight,
                     &wp::SectionMargins::SetTop, &wp::SectionMargins::SetBottom})
      (section.Margins().*set)(360);
    core::String text;
    for (int i = 1; i <= 80; ++i)
      text += (i > 1 ? u"\r" : u"") + core::String(u"Line ") + core::IntToStr(i) + u" printed";
    story->InsertPlainText(0, text);
    link = std::make_unique<PrintLink>(*model);
    printing = std::make_unique<DocsPrinting>(*link, *model);
  }
  // The first log position on the page (from 0).
  int32_t FirstPositionOn(int32_t page) {
    const int32_t end = story->DocumentEndLogPosition();
    for (int32_t p = 0; p <= end; ++p)
      if (link->PageOf(p) == page) return p;
    return -1;
  }

  test::TempDir dir;
  std::unique_ptr<wp::DocumentModel> model;
  wp::PieceTable* story;
  std::unique_ptr<PrintLink> link;
  std::unique_ptr<DocsPrinting> printing;
};

TEST_F(DocsPrintingFixture, DialogChoicesGiveTheirPagesAndJobOptions) {
  DocsPrintRecorder recorder;
  DocsPrintDialogAnswer dialog;
  test::MessageDialogRecorder messages;
  const int32_t count = link->PageCount();
  ASSERT_GE(count, 8);
  // The whole document, page by page, to compare the pages printed with.
  ASSERT_TRUE(printing->Print());
  ASSERT_EQ(recorder.Jobs.size(), 1u);
  EXPECT_EQ(DocsPrintedPageCount(recorder.Jobs[0].Pdf), static_cast<size_t>(count));
  EXPECT_EQ(recorder.Jobs[0].Options.Copies, 1);
  EXPECT_TRUE(recorder.Jobs[0].Options.Collate);
  const std::vector<std::string> whole = DocsPrintedPageTexts(recorder.Jobs[0].Pdf, dir);
  if (!whole.empty()) {
    ASSERT_EQ(whole.size(), static_cast<size_t>(count));
    EXPECT_NE(whole[0].find("Line 1 printed"), std::string::npos) << whole[0];
  }
  // What the dialog was offered: the pages, the printer, the ranges and the current page.
  EXPECT_EQ(dialog.Offered.MaxPage, count);
  EXPECT_TRUE(dialog.Offered.AllowPrinter && dialog.Offered.AllowPageRanges &&
              dialog.Offered.AllowCurrentPage);
  EXPECT_FALSE(dialog.Offered.AllowSelection);  // nothing selected
  EXPECT_EQ(dialog.Offered.PrinterName, u"Office Laser");

  // The caret on page 3; selections from page 2 into page 4, up to the very start of page 4
  // (which does not take page 4) and within page 2.
  const int32_t caret = FirstPositionOn(2) + 2;
  const int32_t page2 = FirstPositionOn(1);
  const int32_t page4 = FirstPositionOn(3);
  ASSERT_GT(caret, 0);
  struct Case {
    const char* What;
    ui::PrintRange Range;
    const char16_t* Ranges;
    int32_t From, To;
    int32_t SelectFrom, SelectTo;  // a caret when equal
    std::vector<int32_t> Pages;    // from 0
  } cases[] = {
      {"typed ranges", ui::PrintRange::PageNums, u"2-4,7", 0, 0, caret, caret, {1, 2, 3, 6}},
      {"ranges in written order", ui::PrintRange::PageNums, u"5; 1 ,5", 0, 0, caret, caret, {4, 0}},
      {"from and to", ui::PrintRange::PageNums, u"", 2, 3, caret, caret, {1, 2}},
      {"to past the last page",
       ui::PrintRange::PageNums,
       u"",
       count - 1,
       count + 5,
       caret,
       caret,
       {count - 2, count - 1}},
      {"the caret's page", ui::PrintRange::CurrentPage, u"", 0, 0, caret, caret, {2}},
      {"the selection's pages",
       ui::PrintRange::Selection,
       u"",
       0,
       0,
       page2 + 1,
       page4 + 1,
       {1, 2, 3}},
      {"a selection ending where a page starts",
       ui::PrintRange::Selection,
       u"",
       0,
       0,
       page2,
       page4,
       {1, 2}},
      {"a selection backwards within a page",
       ui::PrintRange::Selection,
       u"",
       0,
       0,
       page2 + 6,
       page2 + 1,
       {1}},
  };
  for (const Case& c : cases) {
    recorder.Jobs.clear();
    model->GetSelection()->SetInterval(c.SelectFrom, c.SelectTo);
    dialog.Choose = [&](ui::PrintDialogRequest& r) {
      r.Range = c.Range;
      r.PageRanges = c.Ranges;
      r.FromPage = c.From;
      r.ToPage = c.To;
      r.Copies = 3;
      r.Collate = false;
      r.PrinterName = u"Back Room";
    };
    ASSERT_TRUE(printing->Print()) << c.What;
    EXPECT_EQ(dialog.Offered.AllowSelection, c.SelectFrom != c.SelectTo) << c.What;
    ASSERT_EQ(recorder.Jobs.size(), 1u) << c.What;
    const auto& job = recorder.Jobs[0];
    EXPECT_EQ(DocsPrintedPageCount(job.Pdf), c.Pages.size()) << c.What;
    EXPECT_EQ(job.Options.Copies, 3) << c.What;
    EXPECT_FALSE(job.Options.Collate) << c.What;
    EXPECT_EQ(job.Options.Printer, u"Back Room") << c.What;
    if (!whole.empty()) {
      std::vector<std::string> expected;
      for (int32_t p : c.Pages) expected.push_back(whole.at(static_cast<size_t>(p)));
      EXPECT_EQ(DocsPrintedPageTexts(job.Pdf, dir), expected) << c.What;
    }
  }
  // The printer chosen is offered next time.
  EXPECT_EQ(pp::CurrentPrinter(), u"Back Room");
  EXPECT_TRUE(messages.Requests.empty());

  // Ranges that name no page of the document: a message, no job.
  recorder.Jobs.clear();
  for (const char16_t* bad : {u"5-3", u"0", u"2-x"}) {
    dialog.Choose = [&](ui::PrintDialogRequest& r) {
      r.Range = ui::PrintRange::PageNums;
      r.PageRanges = bad;
    };
    messages.Requests.clear();
    EXPECT_FALSE(printing->Print());
    ASSERT_EQ(messages.Requests.size(), 1u);
    EXPECT_NE(messages.Requests[0].message.find(u"1-3,5"), core::String::npos);
  }
  // A cancelled dialog prints nothing and says nothing.
  dialog.Confirm = false;
  messages.Requests.clear();
  EXPECT_FALSE(printing->Print());
  EXPECT_TRUE(recorder.Jobs.empty());
  EXPECT_TRUE(messages.Requests.empty());
}

TEST_F(DocsPrintingFixture, QuickPrintSendsEveryPageToTheDefaultPrinter) {
  DocsPrintRecorder recorder;
  DocsPrintDialogAnswer dialog;
  ASSERT_TRUE(pp::SetCurrentPrinter(u"Back Room"));
  printing->Title = u"Quarterly";
  ASSERT_TRUE(printing->QuickPrint());
  EXPECT_EQ(dialog.Shown, 0);
  ASSERT_EQ(recorder.Jobs.size(), 1u);
  EXPECT_EQ(recorder.Jobs[0].Options.Printer, u"Office Laser");
  EXPECT_EQ(recorder.Jobs[0].Options.Copies, 1);
  EXPECT_EQ(recorder.Jobs[0].Options.Title, u"Quarterly");
  EXPECT_EQ(DocsPrintedPageCount(recorder.Jobs[0].Pdf), static_cast<size_t>(link->PageCount()));
  pp::SetCurrentPrinter(u"Office Laser");
}

TEST_F(DocsPrintingFixture, CancelAfterThePageThreeLeavesNoJob) {
  DocsPrintRecorder recorder;
  DocsPrintDialogAnswer dialog;
  test::MessageDialogRecorder messages;
  std::vector<int32_t> done;
  printing->OnPagePrinted = [&](int32_t pages, int32_t total) {
    done.push_back(pages);
    ASSERT_NE(printing->Progress(), nullptr);
    EXPECT_EQ(printing->Progress()->Maximum(), total);
    // Another print asked for meanwhile (the window lets input through) is refused.
    if (pages == 1) EXPECT_FALSE(printing->Print());
    if (pages == 3) printing->Progress()->Cancel();
  };
  EXPECT_FALSE(printing->QuickPrint());
  EXPECT_EQ(done, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(dialog.Shown, 0);
  EXPECT_TRUE(recorder.Jobs.empty());
  EXPECT_TRUE(messages.Requests.empty());  // the user's own choice
  EXPECT_EQ(printing->Progress(), nullptr);
}

TEST_F(DocsPrintingFixture, FailuresAreReportedInAMessage) {
  test::MessageDialogRecorder messages;
  {
    // The printer refuses the job.
    DocsPrintRecorder recorder;
    recorder.Fail = true;
    EXPECT_FALSE(printing->QuickPrint());
    ASSERT_EQ(messages.Requests.size(), 1u);
    EXPECT_EQ(messages.Requests[0].type, ui::MsgDlgType::Error);
    EXPECT_NE(messages.Requests[0].message.find(u"could not be printed"), core::String::npos);
  }
  {
    // No printer and nowhere else to send the job.
    DocsPrintRecorder recorder(std::vector<core::String>{});
    const pp::PrintSink sink = pp::SetPrintSink({});
    messages.Requests.clear();
    EXPECT_FALSE(printing->QuickPrint());
    pp::SetPrintSink(sink);
    ASSERT_EQ(messages.Requests.size(), 1u);
    EXPECT_NE(messages.Requests[0].message.find(u"No printer"), core::String::npos);
  }
}

TEST_F(DocsPrintingFixture, TheBackstagePagePrintsItsChoice) {
  DocsPrintRecorder recorder;
  test::MessageDialogRecorder messages;
  ui::Container sheet;
  DocsPrintPage page(*printing, sheet);
  ASSERT_EQ(page.Printer().Count(), 2);
  const size_t all = static_cast<size_t>(link->PageCount());
  struct Case {
    const char16_t* Pages;
    int Printer;
    int Copies;
    size_t Printed;  // pages of the job; 0 = no job, a message instead
  } cases[] = {
      {u"1,3", 1, 2, 2},
      {u"", 0, 1, all},  // empty: every page
      {u"5-3", 0, 1, 0},
      {u"999", 0, 1, 0},  // no page of the document
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Pages));
    recorder.Jobs.clear();
    messages.Requests.clear();
    page.Printer().SetItemIndex(c.Printer);
    page.Copies().SetValue(c.Copies);
    page.Pages().SetText(c.Pages);
    page.PrintButton().Click();
    if (c.Printed == 0) {
      EXPECT_TRUE(recorder.Jobs.empty());
      EXPECT_EQ(messages.Requests.size(), 1u);
      continue;
    }
    EXPECT_TRUE(messages.Requests.empty());
    ASSERT_EQ(recorder.Jobs.size(), 1u);
    EXPECT_EQ(recorder.Jobs[0].Options.Printer, page.Printer().ItemCode(c.Printer));
    EXPECT_EQ(recorder.Jobs[0].Options.Copies, c.Copies);
    EXPECT_EQ(DocsPrintedPageCount(recorder.Jobs[0].Pdf), c.Printed);
  }
  pp::SetCurrentPrinter(u"Office Laser");
}

// Print to file: the dialog offers it and its choice writes the pages into a PDF, no job
// going to a printer; the backstage page's box asks for the file, checked without printers.
TEST_F(DocsPrintingFixture, PrintToFileWritesAPdfWithoutAPrinter) {
  DocsPrintRecorder recorder({});
  test::MessageDialogRecorder messages;
  DocsPrintDialogAnswer dialog;
  const core::String file = dir.File(u"printed.pdf");
  dialog.Choose = [&](ui::PrintDialogRequest& r) {
    r.PrintToFile = true;
    r.FileName = file;
    r.Range = ui::PrintRange::PageNums;
    r.PageRanges = u"2-3";
  };
  ASSERT_TRUE(printing->Print());
  EXPECT_TRUE(dialog.Offered.AllowPrintToFile);
  EXPECT_TRUE(recorder.Jobs.empty());
  ASSERT_TRUE(core::FileExists(file));
  EXPECT_EQ(DocsPrintedPageCount(core::ReadFileBytes(file)), 2u);

  class SaveAnswer : public ui::FileDialogPresenter {
   public:
    explicit SaveAnswer(core::String name) : name_(std::move(name)) {
      previous_ = ui::SetFileDialogPresenter(this);
    }
    ~SaveAnswer() override { ui::SetFileDialogPresenter(previous_); }
    core::String PresentOpen(const ui::OpenDialogRequest&) override { return {}; }
    ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest&) override {
      ++Asked;
      return {name_, 1};
    }
    int Asked = 0;

   private:
    core::String name_;
    ui::FileDialogPresenter* previous_ = nullptr;
  } save(dir.File(u"backstage.pdf"));
  ui::Container sheet;
  DocsPrintPage page(*printing, sheet);
  EXPECT_TRUE(page.ToFile().Checked());  // no printer
  page.PrintButton().Click();
  EXPECT_EQ(save.Asked, 1);
  EXPECT_TRUE(messages.Requests.empty());
  EXPECT_EQ(DocsPrintedPageCount(core::ReadFileBytes(dir.File(u"backstage.pdf"))),
            static_cast<size_t>(link->PageCount()));
}

}  // namespace
}  // namespace qv::apps::docs
