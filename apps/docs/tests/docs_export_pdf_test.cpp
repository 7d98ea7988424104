// Export to PDF of the Docs editor through its report link: the twelve-page test document
// and a DOCX that LibreOffice writes, read back with qpdf and poppler (pages, paper, embedded
// font subsets, text, pictures); the options and save dialogs of the interactive road; a
// failed export keeping the earlier file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/pdf_export_dialog.h"
#include "apps/docs/dialogs/pdf_export_dialog_form.h"
#include "apps/docs/docs_export_pdf.h"
#include "apps/docs/docs_report_link.h"
#include "apps/docs/print_link.h"
#include "apps/docs/tests/print_test_document.h"
#include "core/base64.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/report_canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::apps::docs {
namespace {

namespace fx = fixtures;
namespace tst = ::qv::test;
namespace ui = platform::ui;

// Exports documents to PDF in a temporary folder and judges the files by what command-line tools
// report about them. A document model feeds a PrintLink, which feeds a DocsReportLink, and they
// are built in that order. ExportDocsToPdfFile writes straight to a path and hands back an error
// text and warnings, while ExportDocsToPdf goes through dialogs, which the tests answer with hooks
// and with ExportDialogAnswers. Derived links change RenderPage to make an export fail or to add a
// picture. Tests that load a file register the formats first.
bool HaveExportPeers() {
  // pdftoppm is not in this list; the test that renders a page asks for it separately.
  for (const char* tool : {"qpdf", "pdfinfo", "pdftotext", "pdffonts", "pdfimages"})
    if (tst::FindProgram(tool).empty()) return false;
  return true;
}

// The exit code is dropped: a tool that fails shows up as output without the expected words, and
// many checks print that output.
std::string ExportPeer(const std::vector<std::string>& argv) {
  std::string output;
  tst::RunProgram(argv, output);
  return output;
}

int ExportedPages(const core::String& file) {
  const std::string info = ExportPeer({"pdfinfo", core::U8(file)});
  const size_t at = info.find("Pages:");
  // "Pages:" is six characters long, and atoi skips the blanks after it. The result is -1 when the
  // tool printed no such line, which no expected count equals.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// pdffonts' rows: each must be an embedded subset with a ToUnicode map.
void ExpectEmbeddedSubsets(const core::String& file) {
  const std::string fonts = ExportPeer({"pdffonts", core::U8(file)});
  // The dashed rule under the column titles marks where the rows start. Searching for it skips the
  // titles and anything printed before them.
  const size_t table = fonts.find("---");
  // An ASSERT in a helper leaves only the helper; the calling test carries on with the failure
  // recorded.
  ASSERT_NE(table, std::string::npos) << fonts;
  std::istringstream rows(fonts.substr(table));
  std::string row;
  // Reads away the dashed rule itself, so the loop starts at the first font.
  std::getline(rows, row);
  int count = 0;
  while (std::getline(rows, row)) {
    if (row.empty()) continue;
    ++count;
    std::smatch m;
    // A subset's name carries a tag of six capitals and a plus sign, as in
    // "ABCDEF+LiberationSerif".
    EXPECT_TRUE(std::regex_search(row, std::regex("^[A-Z]{6}\\+"))) << row;
    // Anchored at the end of the row because the name and type columns before it vary in width and
    // may hold blanks. In a row ending in "yes yes yes 12 0" the groups are embedded, subset and
    // Unicode map, followed by the object's number and generation.
    ASSERT_TRUE(std::regex_search(row, m, std::regex("(yes|no) +(yes|no) +(yes|no) +\\d+ +\\d+$")))
        << row;
    EXPECT_EQ(m[1], "yes") << row;
    EXPECT_EQ(m[2], "yes") << row;
    EXPECT_EQ(m[3], "yes") << row;
  }
  // A file without any font would pass the loop untouched, so at least one row is required.
  EXPECT_GE(count, 1) << fonts;
}

// The grey levels of page 1 rendered small differ by more than a quarter of the range.
bool FirstPageShowsSomething(const core::String& file, const tst::TempDir& folder) {
  const std::string prefix = core::U8(folder.File(u"first"));
  // With -singlefile the tool adds only the extension to the prefix, so the name read below has no
  // page number in it. A resolution of 20 keeps the picture small, as only its contrast matters.
  ExportPeer({"pdftoppm", "-r", "20", "-f", "1", "-l", "1", "-gray", "-singlefile", core::U8(file),
              prefix});
  const std::vector<uint8_t> pgm = core::ReadFileBytes(core::U16(prefix + ".pgm"));
  // The header: "P5\n<width> <height>\n255\n".
  int width = 0, height = 0;
  if (pgm.size() < 16 ||
      std::sscanf(reinterpret_cast<const char*>(pgm.data()), "P5 %d %d", &width, &height) != 2)
    return false;
  // The cast comes before the multiplication, so the product is formed in size_t and not in int.
  const size_t pixels = static_cast<size_t>(width) * height;
  // Also protects the subtraction below, which would wrap around if the header claimed more pixels
  // than the file has bytes.
  if (pixels == 0 || pixels > pgm.size()) return false;
  uint8_t lo = 255, hi = 0;
  // One byte per pixel stands at the very end of the file, so the start is counted back from the
  // end and the header's length need not be known.
  for (size_t i = pgm.size() - pixels; i < pgm.size(); ++i) {
    lo = std::min(lo, pgm[i]);
    hi = std::max(hi, pgm[i]);
  }
  // The sum is formed as int and cannot wrap. A blank white page gives 255 + 64 < 255, which is
  // false; black text on white gives 0 + 64 < 255, which is true.
  return lo + 64 < hi;
}

// Answers the save dialog with a file of the test's folder, replacing it, and the message
// boxes with OK,
// and keeps what the shell was asked to open.
class ExportDialogAnswers : public ui::FileDialogPresenter, public ui::MessageDialogPresenter {
 public:
  // Puts itself in place of the file dialogs, the message boxes and the shell opener for as long
  // as it lives, and keeps the former ones for the destructor. Tests therefore create it just
  // before the interactive export.
  explicit ExportDialogAnswers(core::String target) : target_(std::move(target)) {
    previousFiles_ = ui::SetFileDialogPresenter(this);
    previousMessages_ = ui::SetMessageDialogPresenter(this);
    previousOpener_ = ui::SetShellOpener([this](const core::String& file) {
      // Nothing is started; returning true tells the caller that the file was opened.
      Opened.push_back(file);
      return true;
    });
  }
  ~ExportDialogAnswers() override {
    // The opener holds a pointer to this object, so it has to be replaced before the object is
    // gone.
    ui::SetFileDialogPresenter(previousFiles_);
    ui::SetMessageDialogPresenter(previousMessages_);
    ui::SetShellOpener(previousOpener_);
  }
  core::String PresentOpen(const ui::OpenDialogRequest&) override { return {}; }
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest& request) override {
    // The proposed name is only noted. The answer is the fixed target whatever was asked, so the
    // file always lands in the test's folder.
    Proposed = request.FileName;
    return {target_, 1};
  }
  int Present(const ui::MessageDialogRequest& request) override {
    // Yes to replacing an existing file; failures are kept.
    if (core::U8(request.message).find("replace it?") != std::string::npos)
      return ui::ModalResult::Yes;
    Messages.push_back(request.message);
    return ui::ModalResult::OK;
  }
  core::String Proposed;
  // Grows with every open request until a test clears it.
  std::vector<core::String> Opened;
  std::vector<core::String> Messages;

 private:
  core::String target_;
  ui::FileDialogPresenter* previousFiles_;
  ui::MessageDialogPresenter* previousMessages_;
  ui::ShellOpener previousOpener_;
};

class DocsExportPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each object is built on the one before, so this order matters. The fields are declared in
    // the same order, which destroys the link before the print link and the model last.
    model = fx::CreatePrintTestDocument();
    printLink = std::make_unique<PrintLink>(*model);
    link = std::make_unique<DocsReportLink>(*printLink);
  }
  std::unique_ptr<wp::DocumentModel> model;
  std::unique_ptr<PrintLink> printLink;
  std::unique_ptr<DocsReportLink> link;
  tst::TempDir folder;
};

TEST_F(DocsExportPdfTest, TheDocumentExportsAsTextInEmbeddedSubsetsOnItsSectionsPaper) {
  if (!HaveExportPeers()) QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  // Report units are layout units.
  EXPECT_EQ(link->UnitsPerInch(), 300);
  EXPECT_EQ(link->PageCount(), printLink->PageCount());
  EXPECT_EQ(link->PageSize(5).Width, printLink->PageWidth(5));
  const core::String file = folder.File(u"export.pdf");
  core::String error;
  ASSERT_TRUE(ExportDocsToPdfFile(*link, file, error)) << core::U8(error);
  const std::string check = ExportPeer({"qpdf", "--check", core::U8(file)});
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  EXPECT_EQ(ExportedPages(file), printLink->PageCount());
  // Each page on its section's paper, its marker word first among the pages' words.
  const std::string info = ExportPeer({"pdfinfo", "-f", "1", "-l", "12", core::U8(file)});
  const std::string text = ExportPeer({"pdftotext", core::U8(file), "-"});
  size_t previous = 0;
  for (int32_t i = 0; i < fx::kPrintTestPages; ++i) {
    SCOPED_TRACE(i);
    const fx::PrintTestPaper paper = fx::PrintTestPaperOf(i);
    std::smatch m;
    // The tool counts pages from 1 and the loop from 0. Blanks must come directly before the
    // number, so the pattern for page 1 does not match the line of page 11.
    const std::regex size("Page +" + std::to_string(i + 1) + " size: +([0-9.]+) x ([0-9.]+)");
    ASSERT_TRUE(std::regex_search(info, m, size)) << info;
    // Millimetres become points at 72 to the inch: a width of 210 mm gives 210 * 72 / 25.4 =
    // 595.3. Two points of slack allow for rounding on the way.
    EXPECT_NEAR(std::stod(m[1]), paper.WidthMm * 72 / 25.4, 2);
    EXPECT_NEAR(std::stod(m[2]), paper.HeightMm * 72 / 25.4, 2);
    const size_t at = text.find(core::U8(fx::PrintTestMarker(i)));
    ASSERT_NE(at, std::string::npos) << text;
    // Each marker must not stand before the one of the page ahead of it, so pages written in the
    // wrong order fail even when all the words are there.
    EXPECT_GE(at, previous);
    previous = at;
  }
  EXPECT_EQ(text.find(core::U8(fx::kPrintTestHiddenWord)), std::string::npos);
  ExpectEmbeddedSubsets(file);
  // The picture is an image of the file, not drawing.
  const std::string images = ExportPeer({"pdfimages", "-list", core::U8(file)});
  // Matches a row of page number, image number and the type "image", so the column titles and rows
  // of other types, such as masks, do not count.
  EXPECT_TRUE(std::regex_search(images, std::regex("\n +\\d+ +\\d+ +image "))) << images;
}

// Endnotes print after the text, in the file's text after it.
TEST(DocsExportPdfEndNotesTest, TheEndnotesFollowTheTextInTheFile) {
  if (!HaveExportPeers()) QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  // In RTF, \\ftnalt turns the footnote group into an endnote, \\aenddoc places endnotes at the
  // document's end and \\aftnnrlc numbers them in small roman numerals.
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\aenddoc\\aftnnrlc\\f0\\fs24 "
      "Body text with a reference{\\super\\chftn{\\footnote\\ftnalt{\\super\\chftn} "
      "The endnote after the text.}} in it.\\par}";
  // Comes before LoadDocument, which is asked for a format by its identifier.
  wp::RegisterWordProcessorFormats();
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  core::MemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
  model->LoadDocument(in, wp::RichTextDocumentFormat::Rtf, u"notes.rtf");
  PrintLink printLink(*model);
  DocsReportLink link(printLink);
  tst::TempDir folder;
  const core::String file = folder.File(u"notes.pdf");
  core::String error;
  ASSERT_TRUE(ExportDocsToPdfFile(link, file, error)) << core::U8(error);
  // With everything on one page, the order of the two phrases below is the order within that
  // page's text.
  EXPECT_EQ(ExportedPages(file), 1);
  const std::string text = ExportPeer({"pdftotext", core::U8(file), "-"});
  const size_t body = text.find("in it.");
  const size_t note = text.find("The endnote after the text.");
  ASSERT_NE(body, std::string::npos) << text;
  ASSERT_NE(note, std::string::npos) << text;
  EXPECT_LT(body, note) << text;
  // The first endnote's number is "i" and follows its word without a space, so the two run
  // together in the extracted text.
  EXPECT_NE(text.find("referencei"), std::string::npos) << text;
}

// A link whose page 3 fails to draw, as a failing export would.
class FailingReportLink : public DocsReportLink {
 public:
  using DocsReportLink::DocsReportLink;
  void RenderPage(pdf::PSPDFReportRenderCanvas& canvas, const core::Rect& bounds, int32_t page,
                  int32_t continuous, int32_t zoom) override {
    // The index counts from 0, so 2 is the third page. Two pages have been drawn by then, which
    // makes this a failure in the middle of the work and not at its start.
    if (page == 2) throw core::Exception(std::string_view("The page could not be drawn"));
    DocsReportLink::RenderPage(canvas, bounds, page, continuous, zoom);
  }
};

TEST_F(DocsExportPdfTest, AFailedExportKeepsTheEarlierFileAndSaysWhy) {
  const core::String file = folder.Write(u"kept.pdf", "earlier file");
  FailingReportLink failing(*printLink);
  core::String error;
  // The exception does not reach the caller: it becomes a false result, with its text in the error
  // argument.
  EXPECT_FALSE(ExportDocsToPdfFile(failing, file, error));
  EXPECT_EQ(core::U8(error), "The page could not be drawn");
  EXPECT_EQ(tst::ReadFile(file), "earlier file");
  // The interactive road shows the failure in a message.
  ExportDialogAnswers answers(file);
  DocsPdfExportHooks hooks;
  // Takes the place of the modal loop: OK is pressed at once on the untouched options, and its
  // result says whether to go on.
  hooks.RunOptionsDialog = [](DialogForm& form) { return form.PressOk(); };
  EXPECT_FALSE(ExportDocsToPdf(failing, u"/docs/Report.docx", hooks));
  // The target exists already, but the question about replacing it is answered apart and not kept,
  // so the one message left is the failure.
  ASSERT_EQ(answers.Messages.size(), 1u);
  EXPECT_NE(core::U8(answers.Messages[0]).find("The page could not be drawn"), std::string::npos);
  EXPECT_EQ(tst::ReadFile(file), "earlier file");
  // The folder holds no half-written file beside it.
  size_t files = 0;
  // Looks at the top level of the folder only and adds 1 for each regular file; a temporary file
  // left by either of the two failed exports would raise the count to 2.
  for (const auto& entry : std::filesystem::directory_iterator(core::U8(folder.Path())))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

// A picture kind the PDF writer has no conversion for.
class UnwritablePicture : public platform::graphics::Graphic {
 public:
  // Reporting content and a size of 4 by 4 keeps the picture from counting as empty, so it is left
  // out for its kind and not for having nothing to draw.
  bool Empty() const override { return false; }
  int32_t Width() const override { return 4; }
  int32_t Height() const override { return 4; }
  void SetSize(int32_t, int32_t) override {}
  void Draw(platform::graphics::Canvas&, const core::Rect&) const override {}
  void LoadFromStream(core::Stream&) override {}
  void SaveToStream(core::Stream& s) const override { s.WriteBytes(std::vector<uint8_t>{1}); }
  std::unique_ptr<Graphic> NewInstance() const override {
    return std::make_unique<UnwritablePicture>();
  }
};

// A link drawing, over pages 2 and 5, a picture the writer leaves out.
class LeftOutPictureLink : public DocsReportLink {
 public:
  using DocsReportLink::DocsReportLink;
  void RenderPage(pdf::PSPDFReportRenderCanvas& canvas, const core::Rect& bounds, int32_t page,
                  int32_t continuous, int32_t zoom) override {
    // The page's normal content is drawn first, so the export has real pages and the extra picture
    // is the only thing left out.
    DocsReportLink::RenderPage(canvas, bounds, page, continuous, zoom);
    // Indexes from 0 here, numbers from 1 in the message: 1 and 4 are reported as pages 2 and 5.
    if (page == 1 || page == 4) canvas.DrawGraphic(picture_, {100, 100, 400, 400});
  }

 private:
  UnwritablePicture picture_;
};

TEST_F(DocsExportPdfTest, PicturesLeftOutOfTheFileAreToldOnceAfterTheExport) {
  const core::String file = folder.File(u"pictures.pdf");
  LeftOutPictureLink leftOut(*printLink);
  core::String error;
  std::vector<core::String> warnings;
  ASSERT_TRUE(ExportDocsToPdfFile(leftOut, file, error, &warnings)) << core::U8(error);
  // Two pages lose the same picture, yet there is one warning that lists both.
  ASSERT_EQ(warnings.size(), 1u);
  // Copied, because the next export with the same list empties it, and the text is needed again
  // for the interactive export.
  const core::String told = warnings[0];
  // The blank after the 5 is part of the search: it shows that the list ends there, where a
  // further page would put a comma.
  EXPECT_NE(core::U8(told).find("pages 2, 5 "), std::string::npos) << core::U8(told);
  // A file with nothing left out has nothing to tell.
  ASSERT_TRUE(ExportDocsToPdfFile(*link, file, error, &warnings)) << core::U8(error);
  EXPECT_TRUE(warnings.empty());
  // The interactive road shows them in one message, after the file is written.
  ExportDialogAnswers answers(file);
  DocsPdfExportHooks hooks;
  hooks.RunOptionsDialog = [](DialogForm& form) { return form.PressOk(); };
  // Removes what the direct exports wrote, so the file found afterwards can only come from the
  // interactive one.
  core::DeleteFileAt(file);
  EXPECT_TRUE(ExportDocsToPdf(leftOut, u"/docs/Report.docx", hooks));
  EXPECT_TRUE(core::FileExists(file));
  ASSERT_EQ(answers.Messages.size(), 1u);
  // The message is the heading, a line break and the very text the direct export returned, so both
  // ways tell the same thing.
  EXPECT_EQ(answers.Messages[0],
            pdf::ResourceString(pdf::sqePDFExportWarningsHeading) + u"\n" + told);
}

TEST_F(DocsExportPdfTest, TheOptionsDialogChoosesThePagesAndOpeningAfterExport) {
  const core::String file = folder.File(u"chosen.pdf");
  ExportDialogAnswers answers(file);
  // The caret on page 4 makes it the current page.
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  // Walks the text in steps of 50 positions to the first one that lies on page index 3. If none is
  // found, 0 comes back and the check of the current page below fails.
  const int32_t onPage4 = [&] {
    for (int32_t p = 0; p < story->DocumentEndLogPosition(); p += 50)
      if (printLink->PageOf(p) == 3) return p;
    return 0;
  }();
  link->CaretLogPosition = [onPage4] { return onPage4; };
  // PageOf counts from 0 and CurrentPage from 1, so index 3 becomes 4.
  EXPECT_EQ(link->CurrentPage(), 4);

  struct Case {
    // The index of the button clicked in the range group: in the cases below 0 exports all pages,
    // 1 the current page and 2 the typed list.
    int Range;
    const char16_t* Pages;
    bool Open;
    int ExpectedPages;  // -1: refused, the dialog stays open
  };
  // "2-4, 7" means pages 2, 3, 4 and 7, so four pages. "5-3" runs backwards and is refused.
  const Case cases[] = {
      {2, u"2-4, 7", true, 4}, {1, u"", false, 1}, {0, u"", false, 12}, {2, u"5-3", false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Pages));
    // The link keeps the options of the last export, so without this reset each case would start
    // from the choices of the one before.
    link->PDFExportOptions() = pdf::PSPDFReportExportOptions();
    answers.Opened.clear();
    core::String refusal;
    DocsPdfExportHooks hooks;
    hooks.RunOptionsDialog = [&](DialogForm& form) {
      auto& options = static_cast<PdfExportDialogForm&>(form);
      options.RangeGroup().Click(c.Range);
      options.PagesEdit().SetText(c.Pages);
      // A click flips the box, so it is clicked only when its state differs from the wanted one.
      if (options.OpenAfterBox().Checked() != c.Open) options.OpenAfterBox().Click();
      // Catches the refusal's text here, so that the test can check that a reason was given.
      form.ShowRefusal = [&](const core::String& message) { refusal = message; };
      return form.PressOk();
    };
    // Clears away the previous case's file; otherwise the refused case would still find one.
    core::DeleteFileAt(file);
    const bool done = ExportDocsToPdf(*link, u"/docs/Quarterly report.docx", hooks);
    EXPECT_EQ(done, c.ExpectedPages > 0);
    if (c.ExpectedPages < 0) {
      EXPECT_FALSE(refusal.empty());
      EXPECT_FALSE(core::FileExists(file));
      // A refused case has no file to count and nothing to open, so the remaining checks do not
      // apply.
      continue;
    }
    EXPECT_EQ(core::U8(answers.Proposed), "Quarterly report.pdf");
    // Only the page count needs the tool; the dialog's behaviour is tested even where it is not
    // installed.
    if (!tst::FindProgram("pdfinfo").empty()) EXPECT_EQ(ExportedPages(file), c.ExpectedPages);
    EXPECT_EQ(answers.Opened,
              c.Open ? std::vector<core::String>{file} : std::vector<core::String>{});
  }
  // The choices stay with the link, and the dialog shows them again.
  PdfExportDialog again(link->PDFExportOptions(), 12, 1);
  // The last case reset the options and was then refused, so its typed range never reached the
  // link and the dialog shows all pages.
  EXPECT_EQ(again.PageRange(), PdfExportDialog::Range::All);
  pdf::PSPDFReportExportOptions ranged;
  ranged.PageRangeInfo.Ranges = pdf::PageRanges::prRange;
  // Three pages in a row are joined to "2-4", while the pair 9 and 10 stays written out as "9,10".
  ranged.PageRangeInfo.PageIndexes = {2, 3, 4, 7, 9, 10};
  EXPECT_EQ(core::U8(PdfExportDialog(ranged, 12, 1).PagesText()), "2-4,7,9,10");
}

// A flat OpenDocument text of headings, running text, a table and a picture (the PNG's
// base64 in place of @PICTURE@), long enough for several pages.
std::string LibreOfficeSource(const std::string& pictureBase64) {
  // Six chapters of eight paragraphs give the several pages that the comparison needs. The
  // picture's base64 goes in as it is, since that alphabet has no characters that XML would need
  // escaped.
  std::string body;
  for (int chapter = 1; chapter <= 6; ++chapter) {
    body += "<text:h text:outline-level=\"1\">Chapter " + std::to_string(chapter) +
            " of the annual review</text:h>\n";
    for (int p = 0; p < 8; ++p)
      body +=
          "<text:p>The northern office reported steady growth in every quarter, with new "
          "customers in the coastal region and a smaller share of returns than the year "
          "before. Costs rose slightly as the team moved to the larger building.</text:p>\n";
    if (chapter == 2) {
      body +=
          "<table:table table:name=\"Figures\"><table:table-column "
          "table:number-columns-repeated=\"3\"/>";
      // Four rows of three cells, named by row and column from Cell00 to Cell32; the test looks
      // for the last one.
      for (int r = 0; r < 4; ++r) {
        body += "<table:table-row>";
        for (int c = 0; c < 3; ++c)
          body += "<table:table-cell><text:p>Cell" + std::to_string(r) + std::to_string(c) +
                  "</text:p></table:table-cell>";
        body += "</table:table-row>";
      }
      body += "</table:table>\n";
    }
    // Anchored as a character, the picture flows with the text like a large letter and takes up
    // room in the line.
    if (chapter == 1)
      body +=
          "<text:p><draw:frame draw:name=\"Chart\" text:anchor-type=\"as-char\" "
          "svg:width=\"6cm\" svg:height=\"4cm\"><draw:image><office:binary-data>" +
          pictureBase64 + "</office:binary-data></draw:image></draw:frame></text:p>\n";
  }
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt"/>
  </style:default-style>
 </office:styles>
 <office:body><office:text>
)" + body +
         R"( </office:text></office:body>
</office:document>
)";
}

bool RunExportSoffice(const tst::TempDir& folder, std::vector<std::string> args) {
  // A profile inside the test's folder keeps the run apart from the user's own settings and from
  // an office program that is already open.
  std::vector<std::string> argv = {
      "soffice", "-env:UserInstallation=file://" + core::U8(folder.File(u"profile")), "--headless",
      "--norestore"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string output;
  return tst::RunProgram(argv, output) == 0;
}

TEST(DocsExportPdfPeerTest, ALibreOfficeDocxExportsAboutAsManyPagesAsLibreOfficeGives) {
  if (tst::FindProgram("soffice").empty() || !HaveExportPeers() ||
      tst::FindProgram("pdftoppm").empty())
    QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
  tst::TempDir folder;
  platform::imaging::Bitmap picture(120, 80);
  // A colour gradient: the largest values are 119 * 2 = 238 and 79 * 3 = 237, so neither channel
  // overflows its byte.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 120; ++x)
      picture.SetPixel(x, y, platform::imaging::MakeArgb(uint8_t(x * 2), uint8_t(y * 3), 160));
  const std::vector<uint8_t> png =
      platform::imaging::EncodeImage(picture, platform::imaging::ImageFormat::Png, {});
  const core::String source = folder.Write(
      u"review.fodt", LibreOfficeSource(core::Base64Encode(std::string(png.begin(), png.end()))));
  const std::string out = core::U8(folder.Path());
  ASSERT_TRUE(RunExportSoffice(
      folder, {"--convert-to", "docx:MS Word 2007 XML", "--outdir", out, core::U8(source)}));
  const core::String docx = folder.File(u"review.docx");
  // The exit code alone is not taken as proof that the converted file was written.
  ASSERT_TRUE(core::FileExists(docx));
  const core::String peerDir = folder.File(u"peer");
  core::ForceDirectories(peerDir);
  // The peer's PDF is made from the DOCX and not from the first source, so both programs lay out
  // the same file. Its own folder keeps it apart from the export under test.
  ASSERT_TRUE(RunExportSoffice(
      folder, {"--convert-to", "pdf", "--outdir", core::U8(peerDir), core::U8(docx)}));
  const int peerPages = ExportedPages(peerDir + u"/review.pdf");
  // Also catches the -1 of an unreadable file, which the comparison below could otherwise take for
  // a count.
  ASSERT_GT(peerPages, 1);

  wp::RegisterWordProcessorFormats();
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  {
    // The block ends the stream's life as soon as the document is loaded.
    core::FileStream in(docx, core::FileMode::OpenRead);
    model->LoadDocument(in, wp::RichTextDocumentFormat::OpenXml, docx);
  }
  PrintLink printLink(*model);
  DocsReportLink link(printLink);
  const core::String file = folder.File(u"ours.pdf");
  core::String error;
  ASSERT_TRUE(ExportDocsToPdfFile(link, file, error)) << core::U8(error);
  const int pages = ExportedPages(file);
  EXPECT_EQ(pages, printLink.PageCount());
  // Must match its own print layout exactly, but the peer only to within one page, since two
  // layout engines may break lines and pages differently.
  EXPECT_LE(std::abs(pages - peerPages), 1) << pages << " pages against " << peerPages;
  EXPECT_TRUE(FirstPageShowsSomething(file, folder));
  const std::string text = ExportPeer({"pdftotext", core::U8(file), "-"});
  // Words of the last chapter show that the export ran through to the end of the document.
  EXPECT_NE(text.find("Chapter 6 of the annual review"), std::string::npos) << text;
  EXPECT_NE(text.find("Cell32"), std::string::npos) << text;
  ExpectEmbeddedSubsets(file);
}

// The words of the file with their boxes (pdftotext -bbox), in order.
struct ExportedWord {
  std::string Text;
  // Measured in points from the page's upper left corner, so a smaller Bottom means higher on the
  // page. The page number is not kept.
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
std::vector<ExportedWord> ExportedWords(const core::String& file) {
  const std::string html = ExportPeer({"pdftotext", "-bbox", core::U8(file), "-"});
  std::vector<ExportedWord> words;
  // The first four groups are the box and the fifth is the word, which is why the text is taken
  // from group 5 below.
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
      "([^<]*)</word>");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4])});
  return words;
}

// The last line of a justified paragraph before a section break is not stretched, as before a
// paragraph mark; a note's number is raised in the note's text as at its reference; a
// bookmarked sentence reads as it is.
TEST(DocsExportPdfMarksTest, ScreenMarksStayOutAndLastLinesAndNoteNumbersSitAsShown) {
  if (!HaveExportPeers()) QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  // The justified paragraph ends in \\sect with no \\par of its own, so the section break alone
  // has to mark its last line. The size \\fs24 is 12 points.
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
      "\\pard {\\*\\bkmkstart target}Bookmarked target sentence.{\\*\\bkmkend target}"
      " With a note{\\super\\chftn{\\footnote\\pard{\\super\\chftn} Noted words.}} here.\\par"
      "\\pard\\qj Justified words that run on across the whole width of the page and wrap "
      "onto a second line, which ends short of the margin.\\sect"
      "\\pard Next section.\\par}";
  wp::RegisterWordProcessorFormats();
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  core::MemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
  model->LoadDocument(in, wp::RichTextDocumentFormat::Rtf, u"marks.rtf");
  // Turned on so that the editor's bookmark marks would be there to draw; the unbroken sentence
  // below shows that they stay out of the file.
  model->GetBookmarkOptions().SetVisibility(wp::RichTextBookmarkVisibility::Visible);
  PrintLink printLink(*model);
  DocsReportLink link(printLink);
  tst::TempDir folder;
  const core::String file = folder.File(u"marks.pdf");
  core::String error;
  ASSERT_TRUE(ExportDocsToPdfFile(link, file, error)) << core::U8(error);
  const std::string text = ExportPeer({"pdftotext", core::U8(file), "-"});
  EXPECT_NE(text.find("Bookmarked target sentence."), std::string::npos) << text;
  const std::vector<ExportedWord> words = ExportedWords(file);
  const auto find = [&](const std::string& t) {
    // Returns the first match in text order. A word that is not found records a failure and gives
    // an empty box at 0, so the test can go on.
    for (const ExportedWord& w : words)
      if (w.Text == t) return w;
    ADD_FAILURE() << "no word " << t;
    return ExportedWord{};
  };
  // The justified paragraph's last line: its words are one space apart.
  const ExportedWord ends = find("ends");
  const ExportedWord shortOf = find("short");
  // A space at 12 points is about 3 points wide in this font, so 6 leaves slack for an ordinary
  // gap but not for a line spread out to the margin.
  EXPECT_LT(shortOf.Left - ends.Right, 6.0) << "stretched";
  // The note's number stands above its text's baseline, as the reference's does.
  const ExportedWord noted = find("Noted");
  ExportedWord number;
  // Only a "1" below the line of the reference can be the note's own number; the last such word is
  // kept.
  for (const ExportedWord& w : words)
    if (w.Text == "1" && w.Top > find("here.").Bottom) number = w;
  // Without this stop, a number that was not found would have a Bottom of 0 and pass the next
  // check.
  ASSERT_FALSE(number.Text.empty()) << text;
  // Down is positive, so the raised number must end at least one point above the bottom of the
  // word beside it.
  EXPECT_LT(number.Bottom, noted.Bottom - 1.0);
}

}  // namespace
}  // namespace qv::apps::docs
