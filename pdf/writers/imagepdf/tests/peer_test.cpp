// Scanner PDFs as qpdf and poppler read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/file_utils.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/fonts.h"
#include "pdf/writers/imagepdf/picture_pages.h"
#include "pdf/writers/imagepdf/tests/scanner_file.h"
#include "platform/fonts/font_face.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command` and returns its standard output; `status` gets the exit status.
std::string RunTool(const std::string& command, int& status) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

TEST(PdfPeerTest, ScannerPdfOpensInQpdfAndPoppler) {
  constexpr int kPages = 4;
  qv::test::TempDir dir;
  const core::String path = dir.File(u"scan.pdf");
  {
    PdfDocument doc;
    doc.SetDefaultPaperSize(PdfPaperSize::psA4);
    for (int i = 0; i < kPages; ++i)
      AddPicturePage(doc, test::Picture(i == 1 ? 850 : 600, i == 1 ? 600 : 848),
                     "Page_" + std::to_string(i));
    ASSERT_TRUE(doc.SaveToFile(path));
  }
  const std::string file = core::U8(path);
  if (!Have("qpdf") || !Have("pdfimages")) {
    QV_PEER_MISSING() << "qpdf or pdfimages is not installed";
  }
  int status = 0;
  const std::string check = RunTool("qpdf --check '" + file + "'", status);
  EXPECT_EQ(status, 0) << check;
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;

  const std::string pages = RunTool("qpdf --show-npages '" + file + "'", status);
  EXPECT_EQ(pages, std::to_string(kPages) + "\n");

  // One 8-bit RGB image per page, at the picture's pixel size.
  const std::string list = RunTool("pdfimages -list '" + file + "'", status);
  EXPECT_EQ(status, 0) << list;
  // Columns: page, num, type, width, height, color, comp, bpc, ...
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    if (row.size() >= 8 && row[2] == "image") rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), size_t(kPages)) << list;
  for (int i = 0; i < kPages; ++i) {
    const std::vector<std::string>& r = rows[size_t(i)];
    EXPECT_EQ(r[0], std::to_string(i + 1));
    EXPECT_EQ(r[3], i == 1 ? "850" : "600");
    EXPECT_EQ(r[4], i == 1 ? "600" : "848");
    EXPECT_EQ(r[5], "rgb");
    EXPECT_EQ(r[6], "3");
    EXPECT_EQ(r[7], "8");
  }

  // Each page: A4 media box and its image named "Page_k" in its resources.
  for (int i = 0; i < kPages; ++i) {
    const int page = 3 * i + 4, image = 3 * i + 6;
    const std::string dict =
        RunTool("qpdf --show-object=" + std::to_string(page) + " '" + file + "'", status);
    EXPECT_NE(dict.find("/MediaBox [ 0 0 595 842 ]"), std::string::npos) << dict;
    EXPECT_NE(dict.find("/XObject << /Page_" + std::to_string(i) + " " + std::to_string(image) +
                        " 0 R >>"),
              std::string::npos)
        << dict;
    const std::string img =
        RunTool("qpdf --show-object=" + std::to_string(image) + " '" + file + "'", status);
    EXPECT_NE(img.find("/Name /Page_" + std::to_string(i)), std::string::npos) << img;
    EXPECT_NE(img.find("/ColorSpace /DeviceRGB"), std::string::npos) << img;
  }
  if (Have("pdfinfo")) {
    const std::string info = RunTool("pdfinfo '" + file + "'", status);
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("QV Office 1.0"), std::string::npos) << info;
  }
}

// A font program cut to what a document shows draws and reads as the whole program does:
// fonts of several kinds (sans with composite accents and shaped Arabic, serif bold,
// monospace, a symbol font), text in the simple font's codes, characters of the Unicode
// companion and a glyph named by number.
TEST(PdfPeerTest, SubsetProgramsDrawAndReadAsTheWholeProgram) {
  if (!Have("qpdf") || !Have("pdftotext") || !Have("pdftoppm"))
    QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  qv::test::TempDir dir;
  struct Page {
    const char* Family;
    PdfFontStyles Style;
    const char16_t* Text;
  } pages[] = {
      {"DejaVu Sans", 0,
       u"\u00C5ngstr\u00F6m \u00E6 fi \u0416\u044B \u0645\u0631\u062D\u0628\u0627"},
      {"DejaVu Serif", PdfFontStyles(PdfFontStyle::pfsBold), u"Bold \u00E9t\u00E9 \u20AC 1\u00BD"},
      {"Liberation Mono", 0, u"mono {code} \u00FC\u00DF"},
      {"OpenSymbol", 0, u"\u2211\u221A\u2248 abc"},
  };
  // The fonts are peers as well: without one the pages would compare another font's program.
  for (const Page& p : pages) {
    platform::fonts::FontFaceLocation face;
    if (!platform::fonts::ResolveInstalledFace(
            core::U16(p.Family), (p.Style & uint8_t(PdfFontStyle::pfsBold)) != 0, false, face))
      QV_PEER_MISSING() << p.Family << " is not installed";
  }
  std::string files[2], texts[2], pixels[2];
  size_t programBytes[2] = {0, 0};
  for (int whole = 0; whole < 2; ++whole) {
    const core::String path = dir.File(whole ? u"whole.pdf" : u"subset.pdf");
    {
      PdfDocument doc;
      doc.SetEmbeddedTTF(true);
      doc.SetEmbeddedWholeTTF(whole == 1);
      for (const Page& p : pages) {
        doc.AddPage();
        PdfCanvas& canvas = doc.Canvas();
        auto* font = dynamic_cast<PdfFontTrueType*>(canvas.SetFont(p.Family, 18, p.Style));
        ASSERT_NE(font, nullptr) << p.Family;
        canvas.TextOutW(40, 80, p.Text);
        // A glyph by number: the one of the text's first character.
        const uint16_t glyph = font->WinAnsiFont()->Face()->CharacterGlyphs().empty()
                                   ? 0
                                   : font->WinAnsiFont()->Face()->CharacterGlyphs().back().second;
        canvas.BeginText();
        canvas.ShowGlyph(std::span<const uint16_t>(&glyph, 1));
        canvas.EndText();
      }
      ASSERT_TRUE(doc.SaveToFile(path));
    }
    const std::string file = core::U8(path);
    files[whole] = file;
    int status = 0;
    const std::string check = RunTool("qpdf --check '" + file + "'", status);
    EXPECT_EQ(status, 0) << check;
    texts[whole] = RunTool("pdftotext -enc UTF-8 '" + file + "' -", status);
    const std::string prefix = core::U8(dir.File(whole ? u"whole" : u"subset"));
    RunTool("pdftoppm -r 72 -gray '" + file + "' '" + prefix + "'", status);
    EXPECT_EQ(status, 0);
    for (int page = 1; page <= 4; ++page) {
      const std::vector<uint8_t> image =
          core::ReadFileBytes(core::U16(prefix + "-" + std::to_string(page) + ".pgm"));
      EXPECT_FALSE(image.empty()) << page;
      pixels[whole].append(image.begin(), image.end());
    }
    const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
    programBytes[whole] = bytes.size();
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_NE(texts[0].find("ngstr"), std::string::npos) << texts[0];
  EXPECT_TRUE(pixels[0] == pixels[1]) << "the subset renders otherwise than the whole program";
  EXPECT_LT(programBytes[0] * 3, programBytes[1]);
}

}  // namespace
}  // namespace qv::pdf
