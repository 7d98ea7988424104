// Metafiles from bits, declared metafile sizes, and BMP pictures made from packed DIBs and
// bitmap rows (opened in ImageMagick when it is installed).
#include "wordprocessor/model/pictures/metafile_helper.h"

#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "platform/graphics/metafile.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace {

namespace gfx = platform::graphics;
using platform::imaging::MakeArgb;

std::vector<uint8_t> Words(std::initializer_list<int> values) {
  std::vector<uint8_t> p;
  for (int v : values) {
    p.push_back(uint8_t(v));
    p.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return p;
}

gfx::WmfMetafile Wmf(int width, int height, std::optional<int> mapMode) {
  gfx::WmfMetafile m;
  if (mapMode) m.AddRecord(gfx::wmf::kSetMapMode, Words({*mapMode}));
  m.AddRecord(gfx::wmf::kSetWindowOrg, Words({0, 0}));
  m.AddRecord(gfx::wmf::kSetWindowExt, Words({height, width}));
  m.AddRecord(gfx::wmf::kRectangle, Words({10, 10, 0, 0}));
  return m;
}

std::unique_ptr<OfficeImage> FromBits(const std::vector<uint8_t>& bytes) {
  core::MemoryStream stream(bytes);
  stream.SetPosition(stream.Size());
  return MetafileHelper::CreateMetafile(stream, gfx::MapMode::Anisotropic, 1000, 500);
}

TEST(MetafileHelperTest, BitsBecomeMetafilesOrRasterImagesOrNothing) {
  gfx::WmfMetafile placeable = Wmf(300, 150, 8);
  placeable.SetPlaceable(gfx::WmfPlaceableHeader{{0, 0, 300, 150}, 1440, 0, 0, 0});
  const struct {
    std::vector<uint8_t> bytes;
    OfficeImageFormat format;
  } cases[] = {
      {test::EmfBytes(40, 20), OfficeImageFormat::Emf},
      {Wmf(300, 150, 8).WriteBits(), OfficeImageFormat::Wmf},
      {placeable.Write(), OfficeImageFormat::Wmf},
      {test::Encoded(platform::imaging::ImageFormat::Png, 5, 4), OfficeImageFormat::Png},
  };
  for (const auto& c : cases) {
    std::unique_ptr<OfficeImage> image = FromBits(c.bytes);
    ASSERT_NE(image, nullptr) << int(c.format);
    EXPECT_EQ(image->GetRawFormat(), c.format);
    const bool metafile = c.format == OfficeImageFormat::Emf || c.format == OfficeImageFormat::Wmf;
    EXPECT_EQ(dynamic_cast<OfficeMetafile*>(image.get()) != nullptr, metafile);
    if (c.format == OfficeImageFormat::Emf) {
      EXPECT_NE(dynamic_cast<OfficeEmfImage*>(image.get()), nullptr);
    }
    if (c.format == OfficeImageFormat::Wmf) {
      EXPECT_NE(dynamic_cast<OfficeWmfImage*>(image.get()), nullptr);
    }
  }
  EXPECT_EQ(FromBits({1, 2, 3, 4, 5, 6, 7, 8}), nullptr);
  EXPECT_EQ(FromBits({}), nullptr);
}

TEST(MetafileHelperTest, DeclaredSizeComesFromTheRecords) {
  MetafilePhysicalDimensionCalculator calc;
  auto size = [&](const std::vector<uint8_t>& bytes) {
    std::unique_ptr<OfficeImage> image = FromBits(bytes);
    auto* metafile = dynamic_cast<OfficeMetafile*>(image.get());
    return metafile ? calc.Calculate(*metafile, bytes) : Size{-9, -9};
  };
  // An EMF without a window extent: its pixel size at 96 per inch.
  EXPECT_EQ(size(gfx::EmfMetafile::CreateWithPixelFrame(200, 100).Write()), (Size{5292, 2646}));
  // The last extent counts; 300 × 2540 / 96 = 7937.5 rounds to even.
  gfx::EmfMetafile emf = gfx::EmfMetafile::CreateWithPixelFrame(200, 100);
  for (const gfx::SizeL ext : {gfx::SizeL{10, 10}, gfx::SizeL{400, 300}}) {
    std::vector<uint8_t> p;
    gfx::ByteWriter(p).Size32(ext);
    emf.AddRecord(gfx::emf::kSetWindowExtEx, p);
  }
  EXPECT_EQ(size(emf.Write()), (Size{10583, 7938}));
  // A WMF left in MM_HIMETRIC reports its extent unchanged; another mode converts it.
  EXPECT_EQ(size(Wmf(300, 150, std::nullopt).WriteBits()), (Size{300, 150}));
  EXPECT_EQ(size(Wmf(300, 150, 3).WriteBits()), (Size{300, 150}));
  EXPECT_EQ(size(Wmf(300, 150, 8).WriteBits()), (Size{7938, 3969}));
  EXPECT_EQ(size(Wmf(-300, 150, 3).WriteBits()), (Size{300, 150}));  // a flipped axis
  // Bytes that are no metafile give the picture's own rounded physical size.
  std::unique_ptr<OfficeImage> image = FromBits(test::EmfBytes(20, 10));
  EXPECT_EQ(calc.Calculate(static_cast<OfficeMetafile&>(*image), std::vector<uint8_t>{1, 2, 3}),
            (Size{529, 265}));
}

// A packed DIB: a 40-byte header with the given depth, compression and colour count, then
// `extra` (masks and colour table) and the bits.
std::vector<uint8_t> Dib(int w, int h, int bpp, int compression, int colors,
                         std::vector<uint8_t> extra, std::vector<uint8_t> bits) {
  std::vector<uint8_t> d;
  gfx::ByteWriter wr(d);
  wr.U32(40);
  wr.I32(w);
  wr.I32(h);
  wr.U16(1);
  wr.U16(uint16_t(bpp));
  wr.U32(uint32_t(compression));
  wr.U32(uint32_t(bits.size()));
  wr.U32(0);
  wr.U32(0);
  wr.U32(uint32_t(colors));
  wr.U32(0);
  d.insert(d.end(), extra.begin(), extra.end());
  d.insert(d.end(), bits.begin(), bits.end());
  return d;
}

std::unique_ptr<OfficeImage> FromDib(const std::vector<uint8_t>& dib) {
  core::MemoryStream stream(dib);
  return CreateImageFromDib(stream);
}

TEST(BitmapImportTest, PackedDibsBecomeBmpsWithTheBitsBehindTableAndMasks) {
  qv::test::TempDir dir;
  // 8 bits, three colours; rows bottom-up, padded to four bytes.
  const std::vector<uint8_t> palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  const auto pal8 = FromDib(Dib(3, 2, 8, 0, 3, palette, {0, 1, 2, 0, 2, 2, 2, 0}));
  // 16 bits with 5-6-5 masks after the header.
  const std::vector<uint8_t> masks = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  const auto bf16 = FromDib(Dib(2, 1, 16, 3, 0, masks, {0x00, 0xF8, 0x1F, 0x00}));
  const auto rgb24 = FromDib(Dib(1, 1, 24, 0, 0, {}, {10, 20, 30, 0}));
  ASSERT_NE(pal8, nullptr);
  ASSERT_NE(bf16, nullptr);
  ASSERT_NE(rgb24, nullptr);
  EXPECT_EQ(pal8->GetRawFormat(), OfficeImageFormat::Bmp);
  EXPECT_EQ(pal8->Pixels().Pixel(0, 1), MakeArgb(255, 0, 0));
  EXPECT_EQ(pal8->Pixels().Pixel(1, 1), MakeArgb(0, 255, 0));
  EXPECT_EQ(pal8->Pixels().Pixel(0, 0), MakeArgb(0, 0, 255));
  EXPECT_EQ(bf16->Pixels().Pixel(0, 0), MakeArgb(255, 0, 0));
  EXPECT_EQ(bf16->Pixels().Pixel(1, 0), MakeArgb(0, 0, 255));
  EXPECT_EQ(rgb24->Pixels().Pixel(0, 0), MakeArgb(30, 20, 10));
  // The file header's offset counts the colour table and the masks.
  const std::vector<uint8_t>& file = pal8->Data();
  EXPECT_EQ(file[10] | (file[11] << 8), 14 + 40 + 12);
  EXPECT_EQ(bf16->Data()[10], 14 + 40 + 12);
  int i = 0;
  for (const OfficeImage* image : {pal8.get(), bf16.get(), rgb24.get()}) {
    const core::String path = dir.File(u"dib" + core::IntToStr(i++) + u".bmp");
    image->SaveToFile(path);
    const std::string identified = test::Identify(path);
    if (!identified.empty()) {
      EXPECT_EQ(identified.substr(0, 3), "BMP") << identified;
    }
  }
  // Tables that do not fit the block, and headers too short to read.
  EXPECT_EQ(FromDib(Dib(3, 2, 8, 0, 200, palette, {0, 1, 2, 0})), nullptr);
  EXPECT_EQ(FromDib({12, 0, 0, 0, 1, 0}), nullptr);
  EXPECT_EQ(FromDib({8, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0}), nullptr);
}

TEST(BitmapImportTest, BitmapRowsBecomeBmpsTheRightWayUp) {
  qv::test::TempDir dir;
  // 16 x 2 pixels of one bit, two bytes a row, the top row first: the top-left 8 are white.
  core::MemoryStream rows(std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x01});
  const auto image = CreateImageFromBitmapBits(rows, 16, 2, 2, 1, 1);
  ASSERT_NE(image, nullptr);
  const size_t n = GetDefaultPalette(1).size();
  const std::vector<uint8_t>& file = image->Data();
  EXPECT_EQ(file.size(), 8 + 4 * n + 54);  // rows padded to four bytes
  EXPECT_EQ(file[34], 8);                  // image size
  EXPECT_EQ(file[46], n);                  // colours used
  const auto& px = image->Pixels();
  EXPECT_EQ(px.Pixel(0, 0), MakeArgb(255, 255, 255));
  EXPECT_EQ(px.Pixel(8, 0), MakeArgb(0, 0, 0));
  EXPECT_EQ(px.Pixel(0, 1), MakeArgb(0, 0, 0));
  EXPECT_EQ(px.Pixel(15, 1), MakeArgb(255, 255, 255));
  const core::String path = dir.File(u"bits.bmp");
  image->SaveToFile(path);
  const std::string identified = test::Identify(path);
  if (!identified.empty()) {
    EXPECT_EQ(identified, "BMP3 16 2");
  }

  // 8 bits with the default palette: index 16 starts the colour cube at black, 231 is white.
  core::MemoryStream cube(std::vector<uint8_t>{16, 231, 9, 0});
  const auto image8 = CreateImageFromBitmapBits(cube, 3, 1, 4, 8, 1);
  ASSERT_NE(image8, nullptr);
  EXPECT_EQ(image8->Pixels().Pixel(0, 0), MakeArgb(0, 0, 0));
  EXPECT_EQ(image8->Pixels().Pixel(1, 0), MakeArgb(255, 255, 255));
  EXPECT_EQ(image8->Pixels().Pixel(2, 0), MakeArgb(255, 0, 0));

  const struct {
    int w, h, bytesPerRow, bpp, planes;
  } refused[] = {{16, 2, 2, 1, 2}, {16, 3, 2, 1, 1}, {16, 2, 1, 1, 1},
                 {16, 2, 2, 3, 1}, {0, 2, 2, 1, 1},  {60000, 60000, 2, 1, 1}};
  for (const auto& r : refused) {
    core::MemoryStream s(std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x01});
    EXPECT_EQ(CreateImageFromBitmapBits(s, r.w, r.h, r.bytesPerRow, r.bpp, r.planes), nullptr)
        << r.w << " " << r.h << " " << r.bpp;
  }
  EXPECT_EQ(GetDefaultPalette(1).size(), 2u);
  EXPECT_EQ(GetDefaultPalette(4).size(), 16u);
  EXPECT_EQ(GetDefaultPalette(8).size(), 256u);
  EXPECT_TRUE(GetDefaultPalette(24).empty());
}

}  // namespace
}  // namespace qv::wp
