// Small files with the faults real producers' files have (damaged structure, fonts that do
// not read or map as a plain reading would, text without widths or ToUnicode), each drawn
// beside pdftoppm and read beside pdftotext.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf/render/tests/peer_compare.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

struct OddFile {
  const char* Name;
  std::string Bytes;
  double Threshold;  // the share of pixels that may differ from pdftoppm's
};

void ExpectLikePoppler(const std::vector<OddFile>& files) {
  if (!test::PeerRenderToolsPresent() || qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "pdftoppm or pdftotext is not installed";
  const qv::test::TempDir dir;
  for (const OddFile& file : files) {
    SCOPED_TRACE(file.Name);
    test::ExpectCloseToPdftoppm(dir, file.Name, file.Bytes, 0, file.Threshold);
    test::ExpectWordsOfPdftotext(dir, file.Name, file.Bytes, 0);
  }
}

const char kHelvetica[] =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// The objects in order without a cross-reference table: the rebuild finds them.
std::string WithoutTable(const std::map<int64_t, std::string>& objects,
                         const std::string& trailer = "<< /Root 1 0 R >>") {
  std::string pdf = "%PDF-1.4\n";
  for (const auto& [number, body] : objects)
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  return pdf + "trailer\n" + trailer + "\n%%EOF\n";
}

TEST(OddFiles, DamagedStructureReadAsPopplerReadsIt) {
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Font "
      "<< /F1 5 0 R >> >> >>";
  const std::string hello = test::StreamBody("", "BT /F1 24 Tf 10 40 Td (Hello world) Tj ET");
  std::vector<OddFile> files;
  // No table, and an object numbered above the limit that the rebuild does not take
  // (poppler refuses a file with one of 2^31 - 1, which opens here: the repair tests).
  files.push_back({"hugenumber",
                   WithoutTable({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                 {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                 {3, page},
                                 {4, hello},
                                 {5, kHelvetica},
                                 {8388608, "<< /Type /Page /Parent 2 0 R >>"}}),
                   0.01});
  ExpectLikePoppler(files);
}

// A page of 300 x 150 with the content and the fonts (objects from 5 on, named /F5, /F6,
// ... after their numbers where they are fonts) in its resources.
std::string FontPage(const std::string& content, const std::map<int, std::string>& objects,
                     const std::vector<int>& fonts, int width = 300, int height = 150) {
  std::string names;
  for (const int n : fonts) names += "/F" + std::to_string(n) + " " + std::to_string(n) + " 0 R ";
  return test::RenderPageFile(content, "/Font << " + names + ">>", objects, width, height);
}

TEST(OddFiles, FontsDrawnAsPopplerDrawsThem) {
  std::vector<OddFile> files;
  // A CJK font not embedded whose descriptor says serif: a serif face of the script here,
  // pdftoppm's default face of it (sans) there.
  files.push_back(
      {"serifjapan",
       FontPage("BT /F5 40 Tf 20 80 Td <93fa967b8cea> Tj 0 -50 Td <82a082a282a4> Tj ET",
                {{5,
                  "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /90ms-RKSJ-H "
                  "/DescendantFonts [6 0 R] >>"},
                 {6,
                  "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MS-Mincho /CIDSystemInfo << "
                  "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor << "
                  "/Type /FontDescriptor /FontName /MS-Mincho /Flags 6 /FontBBox [0 -140 1000 "
                  "880] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >> "
                  "/DW 1000 >>"}},
                {5}),
       0.04});
  ExpectLikePoppler(files);
}

}  // namespace
}  // namespace qv::pdf
