// The metafile converter's pictures: one image for a logo drawn many times, the reduction
// to the picture resolution, brush-only block transfers, an image and mask pair as one
// masked image, and an alpha blend it cannot draw.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/graphics/metafile_emf.h"
#include "reports/export/pdf/emf_to_pdf.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;

std::vector<uint8_t> ImageWords(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> b;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(w >> (8 * i)));
  return b;
}

// A BITMAPINFOHEADER of a bottom-up 24-bit bitmap and its rows, each pixel from `colour`.
struct TestDib {
  std::vector<uint8_t> Info, Bits;
};
TestDib MakeDib(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& colour) {
  TestDib d;
  d.Info = ImageWords({40, uint32_t(w), uint32_t(h), 1 | (24 << 16), 0, 0, 0, 0, 0, 0});
  const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
  d.Bits.assign(stride * size_t(h), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = colour(x, h - 1 - y);  // rows stored from the bottom
      uint8_t* p = d.Bits.data() + stride * size_t(y) + 3 * size_t(x);
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
    }
  return d;
}

void AddStretch(pg::EmfMetafile& m, const pg::RectL& dest, const TestDib& dib, uint32_t rop) {
  const int32_t w = int32_t(dib.Info[4] | dib.Info[5] << 8),
                h = int32_t(dib.Info[8] | dib.Info[9] << 8);
  pg::EmfRecord r = pg::MakeStretchDiBits(dest, w, h, dib.Info, dib.Bits, rop);
  m.Records().push_back(std::move(r));
}

// The converter's output and what it wrote to the document.
struct ImagePage {
  std::string Content, Document;
  int32_t Images = 0;
};

class ImageDocument {
 public:
  ImageDocument() {
    poh_.SetPdfStream(&pdf_);
    poh_.SetXObjects(&images_);
    poh_.SetPageXObjects(&page_);
  }
  ImagePage Convert(const pg::EmfMetafile& m, int32_t pictureDPI = 0) {
    const std::vector<uint8_t> bytes = m.Write();
    core::MemoryStream out;
    EMFtoPDFExport c(bytes, out, PDFRectF{0, 72, 72, 0}, poh_);
    c.SetClipped(false);
    c.SetPictureDPI(pictureDPI);
    c.PlayMetaFile();
    ImagePage p;
    p.Content.assign(out.Data().begin(), out.Data().end());
    p.Document.assign(pdf_.Data().begin(), pdf_.Data().end());
    p.Images = images_.Count();
    return p;
  }

 private:
  core::MemoryStream pdf_;
  PDFObjectsHelper poh_;
  PDFXObjectArray images_;
  ReferenceArray page_;
};

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(EmfImagesTest, ImagesAreWrittenOnceAndReducedToThePictureResolution) {
  const TestDib logo = MakeDib(8, 8, [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xFF : 0; });
  pg::EmfMetafile m = pg::EmfMetafile::CreateWithPixelFrame(96, 96);
  AddStretch(m, {10, 10, 50, 50}, logo, 0xCC0020);
  ImageDocument doc;
  for (int page = 0; page < 10; ++page) {
    const ImagePage p = doc.Convert(m);
    EXPECT_EQ(CountOf(p.Content, "/Im0 Do\r\n"), 1);
    EXPECT_EQ(p.Images, 1);
  }

  // 300 pixels in one inch (96 device pixels): 150 dpi halves it, 600 keeps it.
  const TestDib photo = MakeDib(300, 300, [](int32_t x, int32_t y) { return uint32_t(x ^ y); });
  pg::EmfMetafile big = pg::EmfMetafile::CreateWithPixelFrame(96, 96);
  AddStretch(big, {0, 0, 96, 96}, photo, 0xCC0020);
  for (const auto& [dpi, width] : {std::pair{150, 150}, std::pair{600, 300}, std::pair{0, 300}}) {
    ImageDocument d;
    const ImagePage p = d.Convert(big, dpi);
    EXPECT_NE(p.Document.find("/Width " + std::to_string(width)), std::string::npos)
        << dpi << ": " << p.Document.substr(0, 300);
  }
}

TEST(EmfImagesTest, RasterOperations) {
  // PATCOPY fills the rectangle with the brush; no image.
  pg::EmfMetafile pat = pg::EmfMetafile::CreateWithPixelFrame(96, 96);
  pat.Header().Handles = 3;
  pat.AddRecord(39, ImageWords({1, 0, 0x0000FF, 0}));
  pat.AddRecord(37, ImageWords({1}));
  pat.AddRecord(76, ImageWords({0, 0, 0,          0, 10, 10, 20, 20, 0xF00021, 0, 0, 0x3F800000,
                                0, 0, 0x3F800000, 0, 0,  0,  0,  0,  0,        0, 0}));
  ImageDocument doc;
  const ImagePage p = doc.Convert(pat);
  EXPECT_NE(p.Content.find("1 0 0 rg\n"), std::string::npos) << p.Content;
  EXPECT_NE(p.Content.find("\nf\n"), std::string::npos) << p.Content;
  EXPECT_EQ(p.Content.find(" Do"), std::string::npos);

  // An image (SRCPAINT) and its mask (SRCAND) over the same place: one masked image.
  const TestDib image = MakeDib(4, 4, [](int32_t x, int32_t) { return x < 2 ? 0xFFFFFF : 0; });
  const TestDib colour = MakeDib(4, 4, [](int32_t, int32_t) { return 0x00FF00; });
  pg::EmfMetafile pair = pg::EmfMetafile::CreateWithPixelFrame(96, 96);
  AddStretch(pair, {0, 0, 40, 40}, image, 0xEE0086);
  AddStretch(pair, {0, 0, 40, 40}, colour, 0x8800C6);
  ImageDocument masked;
  const ImagePage q = masked.Convert(pair);
  EXPECT_EQ(CountOf(q.Content, " Do"), 1) << q.Content;
  EXPECT_NE(q.Document.find("/SMask"), std::string::npos);

  // An alpha blend without bits draws nothing.
  pg::EmfMetafile blend = pg::EmfMetafile::CreateWithPixelFrame(96, 96);
  blend.AddRecord(114,
                  ImageWords({0, 0,          0, 0, 0, 0, 10, 10, 0x01800000, 0, 0, 0x3F800000, 0,
                              0, 0x3F800000, 0, 0, 0, 0, 0,  0,  0,          0, 0, 0}));
  ImageDocument alpha;
  const ImagePage r = alpha.Convert(blend);
  EXPECT_EQ(r.Content.find(" Do"), std::string::npos) << r.Content;
  // Per-pixel alpha alone: an image with a soft mask.
  std::vector<uint32_t> f{0, 0,          0, 0, 0, 0, 10,  10, 0x01FF0000, 0,  0, 0x3F800000, 0,
                          0, 0x3F800000, 0, 0, 0, 0, 108, 40, 148,        16, 2, 2};
  f.insert(f.end(), {40, 2, 2, 1 | (32 << 16), 0, 16, 0, 0, 0, 0});
  f.insert(f.end(), {0x80400000, 0x80004000, 0xFF0000FF, 0x00000000});  // premultiplied BGRA
  pg::EmfMetafile perPixel = pg::EmfMetafile::CreateWithPixelFrame(96, 96);
  std::vector<uint8_t> params;
  for (uint32_t w : f)
    for (int i = 0; i < 4; ++i) params.push_back(uint8_t(w >> (8 * i)));
  perPixel.AddRecord(114, params);
  ImageDocument straight;
  const ImagePage t = straight.Convert(perPixel);
  EXPECT_EQ(CountOf(t.Content, " Do"), 1) << t.Content;
  EXPECT_NE(t.Document.find("/SMask"), std::string::npos);
}

}  // namespace
}  // namespace qv::report
