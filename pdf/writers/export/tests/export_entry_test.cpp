// The export entry: allowed exports, page ranges, page sizes, failures that keep the
// previous file, pictures left out told to the caller, the settings keys and the dialog road.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/tests/export_test_link.h"
#include "platform/graphics/svg_image.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Turns the file's bytes into characters one for one, without decoding, so searches and lengths
// apply to the file exactly as written.
std::string ReadText(const core::String& path) {
  std::vector<uint8_t> b = core::ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

// Counts page objects by their type entry. The line break belongs to the search text: without it
// "/Type /Pages", the page tree's node, would be counted too. It therefore relies on the writer
// ending the line right after the type.
size_t PageCountOf(const std::string& pdf) {
  size_t n = 0;
  for (size_t p = pdf.find("/Type /Page\r\n"); p != std::string::npos;
       p = pdf.find("/Type /Page\r\n", p + 1))
    ++n;
  return n;
}

// Page numbers in the options and in current_ are 1-based, while rendered_ holds 0-based indices.
// With three pages, the range {2, 5} renders only index 1, since 5 lies past the end and is
// dropped without failing the export; current page 3 renders index 2.
TEST(PSPDFExportEntryTest, PageRanges) {
  struct Case {
    PageRanges ranges;
    std::vector<int32_t> numbers;
    int32_t current;
    std::vector<int32_t> rendered;
  } cases[] = {{PageRanges::prAll, {}, 1, {0, 1, 2}},
               {PageRanges::prRange, {2, 5}, 1, {1}},
               {PageRanges::prCurrent, {}, 3, {2}},
               {PageRanges::prSelection, {}, 1, {}}};
  qv::test::TempDir dir;
  for (const Case& c : cases) {
    test::CallbackReportLink link(3, [](PSPDFReportRenderCanvas& canvas, int32_t) {
      canvas.FillRect({10, 10, 100, 100}, 0xFF);
    });
    link.current_ = c.current;
    link.PDFExportOptions().PageRangeInfo = {c.ranges, c.numbers};
    core::String path = dir.File(u"ranges.pdf");
    ASSERT_TRUE(ExportToPDFFile(path, link, false, nullptr));
    EXPECT_EQ(link.rendered_, c.rendered);
    // One rebuild per export, however many pages are rendered, and also when the selection is
    // empty.
    EXPECT_EQ(link.rebuilds_, 1);
    EXPECT_TRUE(link.IsCurrentLink);
    std::string pdf = ReadText(path);
    EXPECT_EQ(PageCountOf(pdf), c.rendered.size());
    // An export without pages still succeeds and writes a page tree with no children.
    if (c.ranges == PageRanges::prSelection)
      EXPECT_NE(pdf.find("/Kids [] /Count 0"), std::string::npos);
  }
}

TEST(PSPDFExportEntryTest, PageSizesAndDocumentInformation) {
  qv::test::TempDir dir;
  test::CallbackReportLink letter(1, nullptr);  // 8.5 x 11 inches at 96 units per inch
  // The whole part counts days and the fraction is the time of day, so .5 is noon and gives the
  // 120000 that ends the expected date.
  letter.created_ = 45000.5;
  core::String path = dir.File(u"letter.pdf");
  ASSERT_TRUE(ExportToPDFFile(path, letter, false, nullptr));
  std::string pdf = ReadText(path);
  // Points are units * 72 / 96: 8.5 inches are 816 units, hence 612, and 11 inches are 1056 units,
  // hence 792.
  EXPECT_NE(pdf.find("/MediaBox [0 0 612 792]"), std::string::npos);
  // No title was set, so this is the default one, written as a hexadecimal UTF-16 string: the FEFF
  // mark, then four digits per character.
  EXPECT_NE(pdf.find("/Title <FEFF004E00650077005200650070006F00720074>"), std::string::npos)
      << "NewReport";
  EXPECT_NE(pdf.find("/Producer <FEFF" + std::string("005100560020004F00660066006900630065") + ">"),
            std::string::npos);
  EXPECT_NE(pdf.find("/CreationDate (D:20230315120000"), std::string::npos);

  // A size that does not divide evenly: 794 * 72 / 96 = 595.5 becomes 596, and 1123 * 72 / 96 =
  // 842.25 becomes 842, so the box is in whole points, rounded to the nearest.
  test::CallbackReportLink a4(1, nullptr, {794, 1123});
  ASSERT_TRUE(ExportToPDFFile(path, a4, false, nullptr));
  EXPECT_NE(ReadText(path).find("/MediaBox [0 0 596 842]"), std::string::npos);
}

TEST(PSPDFExportEntryTest, RefusedAndFailedExportsKeepThePreviousFile) {
  qv::test::TempDir dir;
  core::String path = dir.Write(u"out.pdf", "previous");
  // Reads the file again at each call, so each check sees the state after the export just tried.
  auto unchanged = [&] { return ReadText(path) == "previous"; };

  test::CallbackReportLink cannot(1, nullptr);
  cannot.canExport_ = false;
  EXPECT_FALSE(ExportToPDFFile(path, cannot, false, nullptr));
  EXPECT_TRUE(unchanged());

  test::CallbackReportLink vetoed(1, nullptr);
  vetoed.OnBeforeExportToPDF = [](BaseReportLink&, const core::String&, PSPDFReportExportOptions&,
                                  bool& allow) { allow = false; };
  EXPECT_FALSE(ExportToPDFFile(path, vetoed, false, nullptr));
  EXPECT_TRUE(unchanged());

  // The third argument, true, asks for the options dialog; its false answer cancels the export,
  // which is reported as false rather than thrown.
  test::CallbackReportLink cancelled(1, nullptr);
  PSPDFExportHooks hooks;
  hooks.ShowOptionsDialog = [](PSPDFReportExportOptions&) { return false; };
  EXPECT_FALSE(ExportToPDFFile(path, cancelled, true, nullptr, hooks));
  EXPECT_TRUE(unchanged());

  bool opened = false;
  hooks.OpenDocument = [&](const core::String&) { opened = true; };
  // The first page renders and the second throws, so the failure comes when part of the document
  // has already been produced. The exception must reach the caller with the old file intact.
  test::CallbackReportLink failing(2, [](PSPDFReportRenderCanvas&, int32_t page) {
    if (page == 1) throw std::runtime_error("render failed");
  });
  // Opening is switched on here, otherwise the check that nothing was opened would hold for any
  // export.
  failing.PDFExportOptions().OpenDocumentAfterExport = true;
  EXPECT_THROW(ExportToPDFFile(path, failing, false, nullptr, hooks), std::runtime_error);
  EXPECT_TRUE(unchanged());
  EXPECT_FALSE(opened);
  EXPECT_EQ(core::ReadFileBytes(path).size(), 8u);

  test::CallbackReportLink good(1, nullptr);
  good.PDFExportOptions().OpenDocumentAfterExport = true;
  // Reading the file inside the hook shows that the finished document is already under its final
  // name when it is opened.
  hooks.OpenDocument = [&](const core::String& name) {
    opened = true;
    EXPECT_EQ(ReadText(name).substr(0, 8), "%PDF-1.4");
  };
  EXPECT_TRUE(ExportToPDFFile(path, good, false, nullptr, hooks));
  EXPECT_TRUE(opened);
}

TEST(PSPDFExportEntryTest, SvgPicturesLeftOutAreToldWithTheirPageAndReason) {
  const std::string square =
      "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
      "<rect width='8' height='8' fill='#00ff00'/></svg>";
  struct Case {
    const char* name;
    bool libraryMissing;
    std::string svg;
    const char* reason;  // null: the pictures are drawn and nothing is told
  } cases[] = {
      {"library missing", true, square, "librsvg"},
      {"bytes that are no SVG", false, "<html><body/></html>", "SVG document"},
      {"drawn", false, square, nullptr},
  };
  qv::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held in an optional so that the library counts as missing for this case only, the export of
    // the third page alone included; it ends with the loop pass.
    std::optional<platform::graphics::ScopedSvgLibraryMissing> missing;
    if (c.libraryMissing) missing.emplace();
    // Two pictures on the first page, none on the second, one on the third.
    test::CallbackReportLink link(3, [&](PSPDFReportRenderCanvas& canvas, int32_t page) {
      if (page == 1) return;
      canvas.DrawSVG(c.svg, {10, 10, 50, 50});
      if (page == 0) canvas.DrawSVG(c.svg, {60, 10, 100, 50});
      canvas.FillRect({200, 200, 300, 300}, 0xFF);
    });
    // One outer entry per call of the hook, holding the warnings of that call, so repeated calls
    // and repeated warnings can be told apart.
    std::vector<std::vector<core::String>> told;
    PSPDFExportHooks hooks;
    hooks.ShowWarnings = [&](const std::vector<core::String>& warnings) {
      told.push_back(warnings);
    };
    const core::String path = dir.File(u"pictures.pdf");
    ASSERT_TRUE(ExportToPDFFile(path, link, false, nullptr, hooks));
    const std::string pdf = ReadText(path);
    EXPECT_EQ(PageCountOf(pdf), 3u);
    if (c.reason) {
      // Pages exported alone keep their numbers in the document.
      test::CallbackReportLink third(3, [&](PSPDFReportRenderCanvas& canvas, int32_t) {
        canvas.DrawSVG(c.svg, {10, 10, 50, 50});
      });
      third.PDFExportOptions().PageRangeInfo = {PageRanges::prRange, {3}};
      std::vector<core::String> alone;
      PSPDFExportHooks thirdHooks;
      thirdHooks.ShowWarnings = [&](const std::vector<core::String>& w) { alone = w; };
      ASSERT_TRUE(ExportToPDFFile(dir.File(u"third.pdf"), third, false, nullptr, thirdHooks));
      ASSERT_EQ(alone.size(), 1u);
      // The space after the number keeps longer numbers such as 30 from matching.
      EXPECT_NE(core::U8(alone[0]).find("page 3 "), std::string::npos) << core::U8(alone[0]);
    }
    if (!c.reason) {
      EXPECT_TRUE(told.empty());
      EXPECT_NE(pdf.find("/Im0 Do"), std::string::npos);
      continue;
    }
    // The rest of the pages is kept; the picture left out is told once, with its pages.
    EXPECT_EQ(pdf.find("/Subtype /Image"), std::string::npos);
    EXPECT_NE(pdf.find(" re"), std::string::npos) << "the filled square";
    ASSERT_EQ(told.size(), 1u);
    ASSERT_EQ(told[0].size(), 1u);
    const std::string text = core::U8(told[0][0]);
    // Indices 0 and 2 are told as pages 1 and 3. Page 1 lost two pictures but is listed once, and
    // both pages share one warning as the reason is the same.
    EXPECT_NE(text.find("SVG pictures on pages 1, 3 "), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

TEST(PSPDFExportEntryTest, SettingsKeys) {
  qv::test::TempDir dir;
  core::IniFile ini(dir.File(u"settings.ini"));
  PSPDFReportExportOptions options;
  options.CompressStreams = true;
  options.JPEGQuality = 75;
  options.SecurityOptions.KeyLength = PSPDFEncryptKeyLength::pekl40;
  // Clears a single permission bit and leaves the others set, so exactly one Allow key is expected
  // as 0. The cast is needed because ~ works on int.
  options.SecurityOptions.AllowActions &=
      static_cast<uint8_t>(~(1u << static_cast<int>(PSPDFDocumentAction::pdaContentCopy)));
  // Set only to show that it reaches neither the settings text nor the options loaded from it.
  options.SetTitle(u"Secret title");
  options.SaveToIni(ini);
  std::string text = core::U8(ini.ToText());
  // Carriage returns are dropped so that the comparison does not depend on the line ending of the
  // settings text.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  EXPECT_EQ(
      text,
      "[PDFSettings]\nCompressStreams=1\nEmbedFonts=1\nUseCIDFonts=1\nOpenDocumentAfterExport=0\n"
      "UseJPEGCompression=1\nJPEGQuality=75\nKeyLength=0\nAllowComments=1\nAllowContentCopy=0\n"
      "AllowContentEdit=1\nAllowDocumentAssemble=1\nAllowPrint=1\nAllowPrintHiResolution=1\n\n");
  PSPDFReportExportOptions back;
  back.LoadFromIni(ini);
  EXPECT_TRUE(back.CompressStreams);
  EXPECT_EQ(back.JPEGQuality, 75);
  EXPECT_EQ(back.SecurityOptions.KeyLength, PSPDFEncryptKeyLength::pekl40);
  EXPECT_EQ(back.SecurityOptions.AllowActions, options.SecurityOptions.AllowActions);
  EXPECT_EQ(back.Title(), u"NewReport") << "no text is stored";
  EXPECT_EQ(back.Creator(), LoggedOnUserName());
}

// The chosen name gets the .pdf extension: another extension is replaced and a missing one added.
// In "a.b/c" the dot belongs to the folder, so the name becomes "a.b/c.pdf" and not "a.pdf".
TEST(PSPDFExportEntryTest, DialogRoad) {
  struct Case {
    const char16_t* chosen;
    const char16_t* written;
  } cases[] = {
      {u"report.txt", u"report.pdf"}, {u"report", u"report.pdf"}, {u"a.b/c", u"a.b/c.pdf"}};
  for (const Case& c : cases) {
    qv::test::TempDir dir;
    test::CallbackReportLink link(1, nullptr);
    PSPDFExportHooks hooks;
    hooks.ShowOptionsDialog = [](PSPDFReportExportOptions&) { return true; };
    core::String proposedName;
    hooks.ShowSaveDialog = [&](const core::String& filter, const core::String&,
                               const core::String& name, const core::String& ext,
                               core::String& chosen) {
      EXPECT_EQ(filter, u"PDF Document (*.pdf)|*.pdf;");
      EXPECT_EQ(ext, u".pdf");
      proposedName = name;
      chosen = dir.Path() + u"/" + c.chosen;
      return true;
    };
    // Only the name with a folder part needs its folder made before the export.
    if (std::u16string_view(c.chosen).find(u'/') != std::u16string_view::npos)
      core::ForceDirectories(dir.File(u"a.b"));
    EXPECT_TRUE(ExportToPDFWithDialog(link, hooks));
    // The proposed name is the default title, without an extension.
    EXPECT_EQ(proposedName, u"NewReport");
    EXPECT_TRUE(core::FileExists(dir.Path() + u"/" + c.written)) << core::U8(c.written);
  }
}

}  // namespace
}  // namespace qv::pdf
