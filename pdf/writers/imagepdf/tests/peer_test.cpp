// Scanner PDFs as qpdf and poppler read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/file_utils.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/picture_pages.h"
#include "pdf/writers/imagepdf/tests/scanner_file.h"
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

}  // namespace
}  // namespace qv::pdf
