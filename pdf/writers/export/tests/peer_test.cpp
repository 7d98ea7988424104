// Exported reports as qpdf and poppler read them: text, fonts, pictures, page sizes and
// rendered pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/export_fonts.h"
#include "pdf/writers/export/tests/export_test_link.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Exports a two-page report twice, once with CID fonts and compressed streams and once with simple
// fonts and plain streams, and has outside command line tools read the result. PaintPeerPage draws
// the same lines, shapes and pictures on both pages, and the test compares what qpdf and the
// poppler tools report with what was drawn. HaveTool asks the shell whether a command exists and
// RunPeer runs it and collects its output. Text in CJK is drawn and expected only if a usable font
// is installed, so that flag has to reach both the painting and the checks.
bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Error output is merged into the result, so a failing check can show the tool's own message.
std::string RunPeer(const std::string& command, int& status) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  if (!p) {
    // -1 marks a command that couldn't be started and can't be mistaken for the 0 of success.
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // This is the wait status, not the plain exit code; it is good for comparing with 0, not for
  // reading a specific code.
  status = pclose(p);
  return out;
}

// The text has to keep its form, words parted by blanks with a Latin word at the end: the test
// looks for the last word in both exports and for the first in the CID one.
struct PeerLine {
  const char16_t* family;
  const char16_t* text;
};

// Three different families in all, which the expected number of font rows depends on.
const PeerLine kPeerLines[] = {
    {u"DejaVu Sans", u"Latin text in DejaVu Sans"},
    {u"Liberation Serif", u"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430 Cyrillic"},
    {u"Liberation Sans", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC Greek"},
    {u"DejaVu Sans", u"\u0645\u0631\u062D\u0628\u0627 Arabic"},
};

namespace im = platform::imaging;
namespace gr = platform::graphics;

// The pictures of the report: a PNG with alpha and a JPEG, drawn on every page.
struct PeerPictures {
  gr::PngImage png;
  gr::JpegImage jpeg;
  PeerPictures() {
    // 31 * 8 = 248 and 15 * 16 = 240, so the gradients stay within a byte at this size; a larger
    // bitmap would wrap around in the casts below.
    im::Bitmap b(32, 16);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 32; ++x)
        b.SetPixel(x, y,
                   im::MakeArgb(static_cast<uint8_t>(x * 8), 40, static_cast<uint8_t>(y * 16),
                                static_cast<uint8_t>(x * 8)));
    core::MemoryStream p(im::EncodePng(b));
    png.LoadFromStream(p);
    // The same bitmap goes through both encoders. JPEG has no alpha channel, so only the PNG can
    // lead to a soft mask.
    core::MemoryStream j(im::EncodeJpeg(b, 85));
    jpeg.LoadFromStream(j);
  }
};

// CJK text: DejaVu Sans lacks it, so the fallback search finds an installed CJK face
// with TrueType outlines (fonts-wqy-microhei; the CFF faces of fonts-noto-cjk cannot be
// embedded as TrueType).
const char16_t kCjkText[] = u"\u4E2D\u6587\u6587\u672C";

bool HaveTrueTypeCjkFont() {
  const PSPDFFontGlyphsInfo* info = nullptr;
  // Only the first character is looked up, and the font found is not used here; the answer alone
  // decides whether the CJK line is drawn.
  if (PSPDFGetFontsManager().GetFontInfoForSymbol(kCjkText[0], info)) return true;
  ::qv::test::NotePeerMissing("a CJK font with TrueType outlines (fonts-wqy-microhei)");
  return false;
}

void PaintPeerPage(PSPDFReportRenderCanvas& canvas, int32_t page, const PeerPictures& pictures,
                   bool cjk) {
  int32_t y = 96;
  for (const PeerLine& line : kPeerLines) {
    platform::fonts::FontDescription f;
    f.Name = line.family;
    f.SizeInPoints = 14;
    // One of the two pages is bold, which turns the three families into six faces.
    f.Bold = page == 1;
    canvas.DrawText({96, y, 720, y + 30}, line.text, f, 0, 0x202020, 0, 1);
    // Four lines in steps of 32 bring y from 96 to 224, so the CJK line ends at 254, clear of the
    // shapes that start at 300.
    y += 32;
  }
  if (cjk) canvas.DrawText({96, y, 720, y + 30}, kCjkText, {u"DejaVu Sans", 14}, 0, 0, 0, 1);
  canvas.FillRect({96, 300, 400, 380}, 0x3366CC);
  canvas.DrawFrame({96, 400, 400, 480}, 0, kPSPDFAllBorders, 3, 0);
  platform::graphics::Brush hatch{0x008000, platform::graphics::BrushStyle::DiagCross};
  canvas.FillRectEx({420, 300, 720, 480}, 0x008000, &hatch, false);
  canvas.Ellipse(96, 500, 300, 600);
  // Both pages draw the same two picture objects, which lets the test check that each is stored
  // only once.
  canvas.DrawGraphic(pictures.png, {96, 640, 352, 768});
  canvas.DrawGraphic(pictures.jpeg, {400, 640, 656, 768});
}

TEST(PSPDFPeerTest, ExportedReportsOpenInQpdfAndPoppler) {
  if (!HaveTool("qpdf") || !HaveTool("pdftotext") || !HaveTool("pdffonts") ||
      !HaveTool("pdfimages") || !HaveTool("pdfinfo")) {
    QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  }
  qv::test::TempDir dir;
  PeerPictures pictures;
  const bool cjk = HaveTrueTypeCjkFont();
  if (!cjk)
    GTEST_LOG_(INFO) << "no CJK font with TrueType outlines is installed; CJK text left out";
  // The simple-font run also leaves the streams uncompressed, so the two runs cover both settings
  // of each option.
  for (bool cid : {true, false}) {
    const core::String path = dir.File(cid ? u"cid.pdf" : u"simple.pdf");
    test::CallbackReportLink link(2, [&](PSPDFReportRenderCanvas& canvas, int32_t page) {
      PaintPeerPage(canvas, page, pictures, cjk);
    });
    PSPDFReportExportOptions& options = link.PDFExportOptions();
    options.UseCIDFonts = cid;
    options.CompressStreams = cid;
    // With this on, the PNG could be stored as JPEG too, and the count of JPEG objects would no
    // longer single out the real one.
    options.UseJPEGCompression = false;
    ASSERT_TRUE(ExportToPDFFile(path, link, false, nullptr));
    const std::string pdf = core::U8(path);
    int status = 0;
    std::string check = RunPeer("qpdf --check '" + pdf + "'", status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;

    std::string text = RunPeer("pdftotext -enc UTF-8 '" + pdf + "' -", status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("Latin text in DejaVu Sans"), std::string::npos) << text;
    // The first word is looked for only below U+0600, so the Arabic line, starting at U+0645, is
    // checked by its last word alone.
    for (const PeerLine& line : kPeerLines) {
      std::string words = core::U8(line.text);
      EXPECT_NE(text.find(words.substr(words.rfind(' ') + 1)), std::string::npos) << text;
      // Every script comes back in CID fonts; the simple fonts of the Windows-1252 code page
      // keep only the Latin part.
      if (cid && line.text[0] < 0x600)
        EXPECT_NE(text.find(words.substr(0, words.find(' '))), std::string::npos) << text;
    }
    if (cid && cjk) EXPECT_NE(text.find(core::U8(kCjkText)), std::string::npos) << text;

    std::string fonts = RunPeer("pdffonts '" + pdf + "'", status);
    EXPECT_EQ(status, 0) << fonts;
    size_t rows = 0;
    // Skips the column titles up to the row of dashes; the getline that follows drops that row,
    // leaving one row for each font.
    std::istringstream lines(fonts.substr(fonts.find("---")));
    std::string row;
    std::getline(lines, row);
    while (std::getline(lines, row)) {
      if (row.empty()) continue;
      ++rows;
      EXPECT_NE(row.find(cid ? "CID TrueType" : "TrueType"), std::string::npos) << row;
      // emb, sub, uni: embedded always, a tagged subset and a ToUnicode map with CID fonts.
      std::smatch m;
      ASSERT_TRUE(
          std::regex_search(row, m, std::regex("(yes|no) +(yes|no) +(yes|no) +\\d+ +\\d+$")))
          << row;
      // The pattern is tied to the end of the row, where the three flags stand before object
      // number and generation, so a "yes" or "no" in a font name can't be taken for a flag.
      EXPECT_EQ(m[1], "yes") << row;
      if (cid) EXPECT_EQ(m[2], "yes") << row;
      if (cid) EXPECT_EQ(m[3], "yes") << row;
    }
    // Six faces, and with CID fonts the CJK fallback face.
    EXPECT_EQ(rows, cid && cjk ? 7u : 6u) << fonts;

    // Each picture once, the PNG with its soft mask.
    std::string images = RunPeer("pdfimages -list '" + pdf + "'", status);
    EXPECT_EQ(status, 0) << images;
    // pdfimages lists a picture again for each page that uses it. Sets of object numbers fold
    // those rows together, so 2 images on 2 pages still count as 2.
    std::set<std::string> imageObjects, maskObjects, jpegObjects;
    std::istringstream il(images);
    // The groups are the type, the encoding and the object number; title and dash rows don't fit
    // the pattern and are passed over.
    std::regex imageRow(
        "^ +\\d+ +\\d+ +(image|smask) +\\d+ +\\d+ +\\w+ +\\d+ +\\d+ +(\\w+) +\\w+ +(\\d+) ");
    while (std::getline(il, row)) {
      std::smatch m;
      if (!std::regex_search(row, m, imageRow)) continue;
      (m[1] == "smask" ? maskObjects : imageObjects).insert(m[3]);
      if (m[2] == "jpeg") jpegObjects.insert(m[3]);
    }
    // Drawn on two pages, stored once each; the PNG with its soft mask.
    EXPECT_EQ(imageObjects.size(), 2u) << images;
    EXPECT_EQ(maskObjects.size(), 1u) << images;
    EXPECT_EQ(jpegObjects.size(), 1u) << images;

    // With a page range pdfinfo prints the size of each page rather than just the first.
    std::string info = RunPeer("pdfinfo -f 1 -l 2 '" + pdf + "'", status);
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +1 size: +612 x 792 pts"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +2 size: +612 x 792 pts"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Producer: +QV Office\n"))) << info;

    // Rendering is an extra: without pdftoppm the other checks still count.
    if (HaveTool("pdftoppm")) {
      const std::string prefix = core::U8(dir.File(cid ? u"cid" : u"simple"));
      // At 24 dpi the page of 612 x 792 points becomes 612 * 24 / 72 = 204 by 792 * 24 / 72 = 264
      // pixels, one byte each in gray.
      RunPeer("pdftoppm -r 24 -gray '" + pdf + "' '" + prefix + "'", status);
      EXPECT_EQ(status, 0);
      for (int page = 1; page <= 2; ++page) {
        std::vector<uint8_t> pgm =
            core::ReadFileBytes(core::U16(prefix + "-" + std::to_string(page) + ".pgm"));
        ASSERT_GT(pgm.size(), 100u);
        size_t start = pgm.size() - 204 * 264;  // the pixels follow the header
        uint8_t lo = 255, hi = 0;
        for (size_t i = start; i < pgm.size(); ++i) {
          lo = std::min(lo, pgm[i]);
          hi = std::max(hi, pgm[i]);
        }
        // The sum is computed as int, so it can't wrap at 255. A blank page has lo equal to hi and
        // fails.
        EXPECT_LT(lo + 64, hi) << "page " << page << " is one flat colour";
      }
    }
  }
}

}  // namespace
}  // namespace qv::pdf
