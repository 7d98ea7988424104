// Arabic in the report text layout: the preview draws a line's letters joined, as the PDF
// export sets them, and measures the line as it shows; the preview's page and the exported
// page, rasterized by poppler, show the same ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/fonts/shaped_text.h"
#include "platform/graphics/canvas_argb.h"
#include "reports/export/pdf/pdf_export.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Dark pixels of a grey image (width x height bytes).
struct InkMask {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Ink;
  bool At(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < Width && y < Height && Ink[size_t(y) * Width + x];
  }
  int32_t Count() const {
    int32_t n = 0;
    for (uint8_t i : Ink) n += i;
    return n;
  }
};

// The share of `a`'s ink that has ink of `b` within one pixel.
double InkCovered(const InkMask& a, const InkMask& b) {
  int32_t ink = 0, covered = 0;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x) {
      if (!a.At(x, y)) continue;
      ++ink;
      bool near = false;
      for (int32_t dy = -1; dy <= 1 && !near; ++dy)
        for (int32_t dx = -1; dx <= 1 && !near; ++dx) near = b.At(x + dx, y + dy);
      covered += near;
    }
  return ink ? double(covered) / ink : 0;
}

// A binary PGM (P5, 8 bits) as an ink mask; empty when it is not one.
InkMask ReadPgmInk(const std::vector<uint8_t>& bytes) {
  InkMask mask;
  std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
  int w = 0, h = 0, max = 0, used = 0;
  if (std::sscanf(head.c_str(), "P5 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255)
    return mask;
  const size_t start = size_t(used) + 1;
  if (bytes.size() < start + size_t(w) * h) return mask;
  mask.Width = w;
  mask.Height = h;
  mask.Ink.resize(size_t(w) * h);
  for (size_t i = 0; i < mask.Ink.size(); ++i) mask.Ink[i] = bytes[start + i] < 128;
  return mask;
}

TEST(PreviewShaping, AnArabicLineShowsJoinedInThePreviewAsInThePdfExport) {
  if (test::FindProgram("pdftoppm").empty()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const core::String line =
      u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
  ASSERT_TRUE(platform::fonts::NeedsShaping(line));
  enginetest::EngineReport r;
  r.page->SetPaperWidth(120);
  r.page->SetPaperHeight(40);
  auto* title = r.AddBand<ReportTitle>(u"Title", 0, 60);
  MemoView* memo = r.AddText(title, u"Arabic", line);
  memo->SetBounds(0, 0, 380, 50);
  memo->Font().SetName(u"DejaVu Sans");
  memo->Font().SetSize(24);
  ASSERT_TRUE(r.report->PrepareReport());
  CustomPreviewPages& pages = *r.report->PreviewPages();
  ASSERT_EQ(pages.Count(), 1);

  // The preview's page at 96 pixels per inch, as the preview window draws it.
  const int32_t width = 454, height = 151;  // 120 x 40 mm
  platform::graphics::ArgbImageCanvas canvas(width, height, 0xFFFFFFFF);
  pages.DrawPage(0, canvas, 1, 1, 0, 0, false);
  InkMask preview{width, height, std::vector<uint8_t>(size_t(width) * height)};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = canvas.Pixel(x, y);
      const int grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      preview.Ink[size_t(y) * width + x] = grey < 128;
    }
  ASSERT_GT(preview.Count(), 200);

  // The same page exported to PDF and rasterized at the same resolution.
  test::TempDir dir;
  PDFExport pdf;
  pdf.SetShowDialog(false);
  pdf.SetEmbeddedFonts(true);  // the reader draws the export's glyphs, not a substitute's
  pdf.SetFileName(dir.File(u"arabic.pdf"));
  ASSERT_TRUE(pages.Export(pdf));
  const std::string file = core::U8(dir.File(u"arabic.pdf"));
  std::string log;
  ASSERT_EQ(
      test::RunProgram(
          {"pdftoppm", "-r", "96", "-gray", "-singlefile", file, core::U8(dir.File(u"page"))}, log),
      0)
      << log;
  const InkMask exported = ReadPgmInk(core::ReadFileBytes(dir.File(u"page.pgm")));
  ASSERT_EQ(exported.Width, width);
  ASSERT_EQ(exported.Height, height);
  // Each shows the other's ink, letter for letter joined; drawn unjoined, the isolated
  // forms stand wider and apart, and a good part of the ink has none near it.
  EXPECT_GT(InkCovered(preview, exported), 0.9);
  EXPECT_GT(InkCovered(exported, preview), 0.9);
}

}  // namespace
}  // namespace qv::report
