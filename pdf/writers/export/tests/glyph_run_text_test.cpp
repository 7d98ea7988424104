// Glyph runs drawn with their text on the export canvas: text of an embedded composite
// subset of the run's face, read back by poppler; outlines where no font file stands behind
// the face.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/tests/export_test_link.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/private_fonts.h"
#include "platform/graphics/glyph_outlines.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

namespace gr = platform::graphics;
namespace fo = platform::fonts;

bool GlyphRunHaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string GlyphRunPeer(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A run shaped as the page painter shapes it: a glyph per cluster, clusters by their first
// unit, origins in ems.
struct ShapedRun {
  std::vector<gr::CanvasGlyph> Glyphs;
  std::vector<uint32_t> Clusters;
};
ShapedRun ShapeGlyphRun(const fo::FontFace& face, core::StringView text) {
  const int32_t em = 2048;
  std::vector<int32_t> advances(text.size());
  std::vector<uint16_t> glyphs(text.size());
  face.Shape(text, em, advances, glyphs);
  ShapedRun run;
  int64_t pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (glyphs[i]) {
      run.Glyphs.push_back({glyphs[i], static_cast<double>(pen) / em, 0});
      run.Clusters.push_back(static_cast<uint32_t>(i));
    }
    pen += advances[i];
  }
  return run;
}

std::shared_ptr<const fo::FontFace> InstalledGlyphRunFace(const char16_t* family) {
  fo::FontFaceLocation location;
  if (!fo::ResolveInstalledFace(family, false, false, location)) return nullptr;
  return fo::FontFace::Open(location);
}

// Draws each line at 12 px per em from (x, y), the second one with synthetic bold.
void DrawGlyphRunLines(PSPDFReportRenderCanvas& canvas, const fo::FontFace& source,
                       const gr::GlyphOutlineFace& face,
                       std::initializer_list<core::StringView> lines) {
  double y = 100;
  bool bold = false;
  for (core::StringView line : lines) {
    const ShapedRun run = ShapeGlyphRun(source, line);
    gr::Paint paint;
    paint.Argb = 0xFF202020;
    const gr::AffineMatrix toUser =
        gr::AffineMatrix::Translation(96, y).After(gr::AffineMatrix::Scaling(16, 16));
    canvas.DrawGlyphText(face, run.Glyphs, toUser, paint, bold, line, run.Clusters);
    y += 40;
    bold = !bold;
  }
}

TEST(GlyphRunTextTest, RunsBecomeTextOfAnEmbeddedSubsetThatPopplerReads) {
  const auto source = InstalledGlyphRunFace(u"DejaVu Sans");
  if (!source || !GlyphRunHaveTool("pdffonts") || !GlyphRunHaveTool("pdftotext") ||
      !GlyphRunHaveTool("qpdf"))
    QV_PEER_MISSING() << "DejaVu Sans, qpdf or poppler-utils is not installed";
  const auto face = gr::GlyphOutlineFace::Shared(*source);
  ASSERT_TRUE(face);
  qv::test::TempDir dir;
  for (bool compress : {false, true}) {
    const core::String path = dir.File(compress ? u"packed.pdf" : u"plain.pdf");
    test::CallbackReportLink link(2, [&](PSPDFReportRenderCanvas& canvas, int32_t page) {
      if (page == 0)
        DrawGlyphRunLines(canvas, *source, *face,
                          {u"The office staff affirms", u"Bold words, kerned AVAWAY"});
      else
        DrawGlyphRunLines(canvas, *source, *face,
                          {u"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430 second page"});
    });
    link.PDFExportOptions().CompressStreams = compress;
    ASSERT_TRUE(ExportToPDFFile(path, link, false, nullptr));
    const std::string pdf = core::U8(path);
    const std::string check = GlyphRunPeer("qpdf --check '" + pdf + "'");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    // Ligatures give back their letters; the glyph gaps are not taken for spaces.
    const std::string text = GlyphRunPeer("pdftotext -enc UTF-8 '" + pdf + "' -");
    EXPECT_NE(text.find("The office staff affirms"), std::string::npos) << text;
    EXPECT_NE(text.find("Bold words, kerned AVAWAY"), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0 second page"),
        std::string::npos)
        << text;
    // One face, one font: a CID TrueType subset, embedded, with a ToUnicode map.
    const std::string fonts = GlyphRunPeer("pdffonts '" + pdf + "'");
    std::istringstream rows(fonts.substr(std::min(fonts.size(), fonts.find("---"))));
    std::string row;
    std::getline(rows, row);
    int count = 0;
    while (std::getline(rows, row)) {
      if (row.empty()) continue;
      ++count;
      std::smatch m;
      EXPECT_TRUE(std::regex_search(row, std::regex("^[A-Z]{6}\\+DejaVuSans "))) << row;
      EXPECT_NE(row.find("CID TrueType"), std::string::npos) << row;
      ASSERT_TRUE(
          std::regex_search(row, m, std::regex("(yes|no) +(yes|no) +(yes|no) +\\d+ +\\d+$")))
          << row;
      EXPECT_EQ(m[1], "yes") << row;
      EXPECT_EQ(m[2], "yes") << row;
      EXPECT_EQ(m[3], "yes") << row;
    }
    EXPECT_EQ(count, 1) << fonts;
  }
}

// The strings of a composite font's dictionary are encrypted with the rest of the file, so
// that a reader decrypting them gets "Adobe" and "Identity" back: for glyph runs and for
// text set in the export's own composite fonts, with either key length.
TEST(GlyphRunTextTest, EncryptedFilesEncryptTheSystemInfoOfTheirCompositeFonts) {
  const auto source = InstalledGlyphRunFace(u"DejaVu Sans");
  if (!source || !GlyphRunHaveTool("qpdf"))
    QV_PEER_MISSING() << "DejaVu Sans or qpdf is not installed";
  const auto face = gr::GlyphOutlineFace::Shared(*source);
  ASSERT_TRUE(face);
  qv::test::TempDir dir;
  for (PSPDFEncryptKeyLength length :
       {PSPDFEncryptKeyLength::pekl40, PSPDFEncryptKeyLength::pekl128}) {
    const core::String path = dir.File(u"protected.pdf");
    test::CallbackReportLink link(1, [&](PSPDFReportRenderCanvas& canvas, int32_t) {
      DrawGlyphRunLines(canvas, *source, *face, {u"Glyph run"});
      canvas.DrawText({96, 300, 720, 340}, u"Composite text", {u"DejaVu Serif", 14}, 0, 0x202020, 0,
                      1);
    });
    PSPDFReportExportOptions& options = link.PDFExportOptions();
    options.CompressStreams = false;
    options.SecurityOptions.Enabled = true;
    options.SecurityOptions.KeyLength = length;
    options.SecurityOptions.UserPassword = u"user";
    ASSERT_TRUE(ExportToPDFFile(path, link, false, nullptr));
    const std::string plain = core::U8(dir.File(u"decrypted.pdf"));
    const std::string out = GlyphRunPeer("qpdf --password=user --decrypt --qdf '" + core::U8(path) +
                                         "' '" + plain + "'");
    const std::vector<uint8_t> file = core::ReadFileBytes(core::U16(plain));
    const std::string bytes(file.begin(), file.end());
    ASSERT_FALSE(bytes.empty()) << out;
    auto count = [&](const std::string& what) {
      size_t n = 0;
      for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
        ++n;
      return n;
    };
    // Two font dictionaries, and the ToUnicode maps of both fonts.
    EXPECT_EQ(count("/Registry (Adobe)"), 4u) << int(length);
    EXPECT_EQ(count("/Ordering (Identity)"), 2u) << int(length);
  }
}

TEST(GlyphRunTextTest, FacesWithoutAFileAndTextlessRunsAreDrawnAsOutlines) {
  const auto source = InstalledGlyphRunFace(u"DejaVu Sans");
  if (!source) QV_PEER_MISSING() << "DejaVu Sans is not installed";
  const std::vector<uint8_t> program = core::ReadFileBytes(core::U16(source->File()));
  const fo::PrivateFontHandle handle = fo::AddPrivateFontFromMemory(u"GlyphRunPrivate", program);
  ASSERT_NE(handle, 0u);
  const auto registered = fo::FindPrivateFont(u"GlyphRunPrivate");
  ASSERT_TRUE(registered);
  const auto privateFace = gr::GlyphOutlineFace::Shared(registered);
  const auto fileFace = gr::GlyphOutlineFace::Shared(*source);
  ASSERT_TRUE(privateFace && fileFace);
  const ShapedRun run = ShapeGlyphRun(*source, u"Outlined");
  std::string content;
  test::CallbackReportLink link(1, [&](PSPDFReportRenderCanvas& canvas, int32_t) {
    gr::Paint paint;
    const gr::AffineMatrix toUser =
        gr::AffineMatrix::Translation(96, 96).After(gr::AffineMatrix::Scaling(16, 16));
    // A private program, then a run that hands over no text.
    canvas.DrawGlyphText(*privateFace, run.Glyphs, toUser, paint, false, u"Outlined", run.Clusters);
    canvas.DrawGlyphText(*fileFace, run.Glyphs, toUser, paint, false, u"", {});
    content = canvas.PageContent().ContentBytes();
  });
  core::MemoryStream out;
  PSPDFReportExportProvider provider(link);
  provider.Build();
  provider.SaveToStream(out);
  fo::RemovePrivateFont(handle);
  EXPECT_EQ(content.find("TJ"), std::string::npos) << content;
  EXPECT_EQ(content.find("Tf"), std::string::npos) << content;
  EXPECT_FALSE(content.empty());
  // No font object is written for them.
  const std::string bytes(out.Data().begin(), out.Data().end());
  EXPECT_EQ(bytes.find("/Type0"), std::string::npos);
}

}  // namespace
}  // namespace qv::pdf
