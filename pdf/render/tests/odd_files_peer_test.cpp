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

}  // namespace
}  // namespace qv::pdf
