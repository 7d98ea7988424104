// Exported files as qpdf and poppler read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/file_utils.h"
#include "pdf/writers/export/export_fonts.h"
#include "pdf/writers/export/page_content.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string RunPeer(const std::string& command, int& status) {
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

struct PeerLine {
  const char16_t* family;
  const char16_t* text;
};

const PeerLine kPeerLines[] = {
    {u"DejaVu Sans", u"Latin text in DejaVu Sans"},
    {u"Liberation Serif", u"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430 Cyrillic"},
    {u"Liberation Sans", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC Greek"},
    {u"DejaVu Sans", u"\u0645\u0631\u062D\u0628\u0627 Arabic"},
};

void PaintPeerPage(PSPDFFile& file, bool bold) {
  PSPDFPageContent& c = file.AddPage()->Content();
  double y = 72;
  for (const PeerLine& line : kPeerLines) {
    platform::fonts::Font f;
    f.SetName(line.family);
    if (bold) f.SetStyle({platform::fonts::FontStyle::Bold});
    c.SetFont(file.AddFont(f));
    c.SetFontSize(14);
    c.TextOut(line.text, 0, 0, y, 72);
    y += 24;
  }
  c.FillRect({72, 200, 272, 260}, 0x3366CC);
  c.DrawFrame({72, 280, 272, 340}, 0x000000, kPSPDFAllBorders, 2);
}

TEST(PSPDFPeerTest, FontsOpenInQpdfAndPoppler) {
  if (!HaveTool("qpdf") || !HaveTool("pdftotext") || !HaveTool("pdffonts")) {
    GTEST_LOG_(INFO) << "qpdf or poppler-utils is not installed; peer checks skipped";
    return;
  }
  qv::test::TempDir dir;
  for (bool cid : {true, false}) {
    const core::String path = dir.File(cid ? u"cid.pdf" : u"simple.pdf");
    {
      PSPDFFile file;
      file.SetUseCIDFonts(cid);
      file.SetEmbedFonts(true);
      file.SetCompressStreams(true);
      PaintPeerPage(file, false);
      PaintPeerPage(file, true);
      file.SaveToFile(path);
    }
    const std::string pdf = core::U8(path);
    int status = 0;
    std::string check = RunPeer("qpdf --check '" + pdf + "'", status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    std::string text = RunPeer("pdftotext -enc UTF-8 '" + pdf + "' -", status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("Latin text in DejaVu Sans"), std::string::npos) << text;
    if (cid) {
      // The right-to-left run is written reversed, in visual order; the text maps back.
      for (const PeerLine& line : kPeerLines) {
        std::string words = core::U8(line.text);
        std::string last = words.substr(words.rfind(' ') + 1);
        EXPECT_NE(text.find(last), std::string::npos) << last << "\n" << text;
      }
      EXPECT_NE(text.find(core::U8(u"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430")),
                std::string::npos)
          << text;
    }
    std::string fonts = RunPeer("pdffonts '" + pdf + "'", status);
    EXPECT_EQ(status, 0) << fonts;
    size_t rows = 0;
    for (size_t p = fonts.find('\n', fonts.find("---"));
         p != std::string::npos && p + 1 < fonts.size(); p = fonts.find('\n', p + 1)) {
      std::string row = fonts.substr(p + 1, fonts.find('\n', p + 1) - p - 1);
      if (row.empty()) continue;
      ++rows;
      EXPECT_NE(row.find(cid ? "CID TrueType" : "TrueType"), std::string::npos) << row;
      EXPECT_NE(row.find(" yes "), std::string::npos) << "embedded: " << row;
      if (cid) EXPECT_NE(row.find("Identity-H"), std::string::npos) << row;
    }
    EXPECT_EQ(rows, 6u) << fonts;
  }
}

}  // namespace
}  // namespace qv::pdf
