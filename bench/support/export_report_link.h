// A report link of the export writer for benchmarks: pages of a heading, six paragraphs, a
// frame, a hatch and a picture.
#pragma once

#include "core/stream.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/report_link.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"

namespace qv::pdf {

inline const char16_t kBenchParagraph[] =
    u"Paragraph: the quick brown fox jumps over the lazy dog, \u010C\u0107\u017E \u0161\u0111 "
    u"text that fills a line or two of the page.";

// Pages of a heading, six paragraphs, a frame, a hatch and a picture.
class BenchReportLink : public BaseReportLink {
 public:
  // The picture is drawn and encoded once here, and every page then uses the same one.
  explicit BenchReportLink(int32_t pages) : pages_(pages) {
    platform::imaging::Bitmap b(64, 32);
    // A colour gradient with constant alpha. The largest values are 63 * 4 = 252 and 31 * 8 = 248,
    // so both fit a byte without wrapping.
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 64; ++x)
        b.SetPixel(x, y,
                   platform::imaging::MakeArgb(static_cast<uint8_t>(x * 4), 90,
                                               static_cast<uint8_t>(y * 8), 200));
    core::MemoryStream m(platform::imaging::EncodePng(b));
    picture_.LoadFromStream(m);
  }
  int32_t PageCount() const override { return pages_; }
  // At 96 units per inch this is 8.5 by 11 inches, US Letter. Every page has the same size.
  core::Size PageSize(int32_t) const override { return {816, 1056}; }
  int32_t UnitsPerInch() const override { return 96; }
  void RenderPage(PSPDFReportRenderCanvas& canvas, const core::Rect&, int32_t page, int32_t,
                  int32_t) override {
    platform::fonts::FontDescription heading{u"Liberation Sans", 16, true};
    platform::fonts::FontDescription body{u"DejaVu Serif", 11};
    // Pages are numbered from zero, so the heading adds one.
    canvas.DrawText({96, 96, 720, 130}, u"Page " + core::U16(std::to_string(page + 1)), heading, 0,
                    0, 0, 1);
    // Each paragraph has a box 56 units high, with 4 units before the next. The last one ends at
    // 196 + 60 * 5 = 496, inside the frame drawn below, whose lower edge is at 520.
    for (int32_t k = 0; k < 6; ++k)
      canvas.DrawText({96, 140 + 60 * k, 720, 196 + 60 * k}, kBenchParagraph, body, 0x100, 0, 0, 1);
    canvas.DrawFrame({90, 90, 726, 520}, 0x808080, 15, 1, 0x808080);
    platform::graphics::Brush hatch{0xC08000, platform::graphics::BrushStyle::Cross};
    canvas.FillRectEx({96, 560, 400, 700}, 0xC08000, &hatch, false);
    canvas.DrawGraphic(picture_, {420, 560, 720, 700});
  }

 private:
  int32_t pages_;
  platform::graphics::PngImage picture_;
};

}  // namespace qv::pdf
