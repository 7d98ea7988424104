// The JPEG and JPEG 2000 first links: rows as stored against djpeg and opj_decompress,
// the Adobe inversion rule, gray widening, colour keys, the frame-height repair, tile rows
// and damaged data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/objects/exceptions.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/image_scanline.h"
#include "platform/imaging/image_codecs.h"
#include "platform/imaging/jpeg2000.h"
#include "platform/imaging/jpeg_rows.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace codec_sources_test {

using Bytes = std::vector<uint8_t>;

struct TestImage : IPDFDocumentImage {
  int32_t width = 1, height = 1, components = 3;
  std::vector<DoubleRange> colorKey;
  std::vector<DoubleRange> decode;
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  int32_t GetBitsPerComponent() const override { return 8; }
  int32_t ComponentCount() const override { return components; }
  bool HasSMaskInData() const override { return false; }
  std::vector<DoubleRange> GetColorKeyMask() const override { return colorKey; }
  std::vector<DoubleRange> GetDecodeRanges() const override { return decode; }
};

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A P6 picture of gradients and a black block in its top left corner.
std::string Picture(int width, int height) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool black = x < width / 3 && y < height / 3;
      ppm += char(black ? 0 : x * 255 / width);
      ppm += char(black ? 0 : y * 255 / height);
      ppm += char(black ? 0 : (x + y) * 7);
    }
  return ppm;
}

// The pixels of a P5 or P6 file with a maximum of 255 (comment lines skipped).
Bytes PnmPixels(const std::string& pnm) {
  size_t at = 0;
  for (int fields = 0; fields < 4; ++fields) {
    while (at < pnm.size() && (isspace(static_cast<unsigned char>(pnm[at])) || pnm[at] == '#'))
      at = pnm[at] == '#' ? pnm.find('\n', at) : at + 1;
    while (at < pnm.size() && !isspace(static_cast<unsigned char>(pnm[at]))) ++at;
  }
  return ToBytes(pnm.substr(at + 1));
}

// Runs a tool; false (and a failure) when it fails.
bool RunTool(const std::vector<std::string>& argv) {
  std::string log;
  const int code = qv::test::RunProgram(argv, log);
  EXPECT_EQ(code, 0) << argv[0] << ": " << log;
  return code == 0;
}

// Every row of a source at the image's width.
Bytes AllRows(IPDFImageScanlineSource& source, int width, int height) {
  Bytes all;
  std::vector<uint8_t> row(size_t(width) * size_t(source.ComponentCount()));
  for (int y = 0; y < height; ++y) {
    source.GetNextScanline(row);
    all.insert(all.end(), row.begin(), row.end());
  }
  return all;
}

// Every row of the reader.
Bytes ReaderRows(const Bytes& jpeg) {
  platform::imaging::JpegRowReader reader(jpeg);
  Bytes all(size_t(reader.Width()) * size_t(reader.Components()) * size_t(reader.Height()));
  for (int y = 0; y < reader.Height(); ++y)
    reader.ReadRow(all.data() + size_t(y) * size_t(reader.Width()) * size_t(reader.Components()));
  return all;
}

PDFImageScanlineSourcePtr DctSource(const Bytes& jpeg, const TestImage& image) {
  return PDFStreamFilterFactory::Create(u"DCTDecode", nullptr)
      ->CreateScanlineSource(image, image.components, jpeg)
      .ScanlineSource;
}

// The offset of the first segment with that marker code, or npos.
size_t FindSegment(const Bytes& jpeg, uint8_t code) {
  for (size_t i = 2; i + 3 < jpeg.size();) {
    if (jpeg[i] != 0xFF) return std::string::npos;
    if (jpeg[i + 1] == code) return i;
    i += 2 + (size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
  }
  return std::string::npos;
}

constexpr int kWidth = 30, kHeight = 18;

class JpegFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qv::test::FindProgram("convert").empty()) QV_PEER_MISSING() << "ImageMagick not installed";
    input_ = core::U8(dir_.Write(u"in.ppm", Picture(kWidth, kHeight)));
  }
  // The picture written by convert with the extra options.
  Bytes Make(const char* name, std::vector<std::string> options) {
    const std::string out = core::U8(dir_.File(core::U16(name)));
    std::vector<std::string> argv = {"convert", input_};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-quality", "92", out});
    if (!RunTool(argv)) return {};
    return ToBytes(qv::test::ReadFile(core::U16(out)));
  }
  qv::test::TempDir dir_;
  std::string input_;
};

// Gray and RGB rows equal djpeg's pixels, through the reader and the DCT source.
TEST_F(JpegFiles, GrayAndRgbRowsEqualDjpeg) {
  if (qv::test::FindProgram("djpeg").empty()) QV_PEER_MISSING() << "djpeg not installed";
  const struct {
    const char* name;
    std::vector<std::string> options;
    int components;
  } cases[] = {{"gray.jpg", {"-colorspace", "Gray"}, 1},
               {"rgb.jpg", {}, 3},
               {"progressive.jpg", {"-interlace", "Plane"}, 3}};
  for (const auto& c : cases) {
    const Bytes jpeg = Make(c.name, c.options);
    ASSERT_FALSE(jpeg.empty());
    std::string log;
    const std::string file = core::U8(dir_.File(core::U16(c.name)));
    const std::string pnm = file + ".pnm";
    ASSERT_TRUE(RunTool({"djpeg", "-pnm", "-outfile", pnm, file}));
    const Bytes expected = PnmPixels(qv::test::ReadFile(core::U16(pnm)));
    ASSERT_EQ(expected.size(), size_t(kWidth) * kHeight * size_t(c.components)) << c.name;
    EXPECT_EQ(ReaderRows(jpeg), expected) << c.name;
    TestImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.components = c.components;
    const PDFImageScanlineSourcePtr source = DctSource(jpeg, image);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->ComponentCount(), c.components);
    EXPECT_EQ(AllRows(*source, kWidth, kHeight), expected) << c.name;
  }
}

// Four components are inverted when the APP14 transform is 0 or 2, and kept with transform
// 1, without the segment (the inks stored as they are) or when the Decode array inverts
// every ink already.
TEST_F(JpegFiles, CmykInversionFollowsTheAdobeSegment) {
  const Bytes cmyk = Make("cmyk.jpg", {"-colorspace", "CMYK"});
  ASSERT_FALSE(cmyk.empty());
  const size_t app14 = FindSegment(cmyk, 0xEE);
  ASSERT_NE(app14, std::string::npos) << "convert wrote no Adobe segment";
  const size_t length = size_t{cmyk[app14 + 2]} << 8 | cmyk[app14 + 3];
  const auto withTransform = [&](uint8_t transform) {
    Bytes copy = cmyk;
    copy[app14 + 4 + 11] = transform;
    return copy;
  };
  Bytes withoutSegment = cmyk;
  withoutSegment.erase(withoutSegment.begin() + std::ptrdiff_t(app14),
                       withoutSegment.begin() + std::ptrdiff_t(app14 + 2 + length));
  const std::vector<DoubleRange> inverting(4, DoubleRange{1, 0});
  const struct {
    Bytes jpeg;
    bool inverted;
    std::vector<DoubleRange> decode;
  } cases[] = {{withTransform(0), true, {}},
               {withTransform(2), true, {}},
               {withTransform(1), false, {}},
               {withoutSegment, false, {}},
               {withTransform(2), false, inverting},
               {withTransform(0), true, {{1, 0}, {0, 1}, {1, 0}, {1, 0}}}};
  TestImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.components = 4;
  for (size_t i = 0; i < std::size(cases); ++i) {
    image.decode = cases[i].decode;
    Bytes stored = ReaderRows(cases[i].jpeg);
    if (cases[i].inverted)
      for (uint8_t& b : stored) b = uint8_t(255 - b);
    const PDFImageScanlineSourcePtr source = DctSource(cases[i].jpeg, image);
    ASSERT_TRUE(source);
    EXPECT_EQ(AllRows(*source, kWidth, kHeight), stored) << "case " << i;
  }
}

// A gray JPEG is widened to 3 or 4 components, a colour one is not narrowed; columns the
// JPEG lacks are white; a colour key gives the alpha byte from the written values.
TEST_F(JpegFiles, WideningSizesAndColorKeys) {
  const Bytes gray = Make("gray.jpg", {"-colorspace", "Gray"});
  const Bytes rgb = Make("rgb.jpg", {});
  ASSERT_FALSE(gray.empty());
  const Bytes grayRows = ReaderRows(gray);
  TestImage image;
  image.height = kHeight;
  image.width = kWidth + 2;  // two columns past the JPEG's
  for (int components : {3, 4}) {
    image.components = components;
    const PDFImageScanlineSourcePtr source = DctSource(gray, image);
    ASSERT_TRUE(source);
    const Bytes rows = AllRows(*source, image.width, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < image.width; ++x) {
        const uint8_t* p =
            rows.data() + (size_t(y) * size_t(image.width) + size_t(x)) * size_t(components);
        const uint8_t g = x < kWidth ? grayRows[size_t(y) * kWidth + size_t(x)] : 255;
        if (components == 3) {
          ASSERT_TRUE(p[0] == g && p[1] == g && p[2] == g) << x << "," << y;
        } else if (x < kWidth) {
          ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255 - g) << x << "," << y;
        }
      }
  }
  for (int components : {1, 4}) {
    image.components = components;
    EXPECT_THROW(DctSource(rgb, image), PDFAbortException) << components;
  }

  // Mask [0 10 0 10 0 10]: alpha 0 where all three values are at most 10.
  image.width = kWidth;
  image.components = 3;
  image.colorKey = {{0, 10}, {0, 10}, {0, 10}};
  const PDFImageScanlineSourcePtr keyed = DctSource(rgb, image);
  ASSERT_TRUE(keyed);
  EXPECT_TRUE(keyed->HasAlpha());
  EXPECT_EQ(keyed->ComponentCount(), 4);
  const Bytes rows = AllRows(*keyed, kWidth, kHeight);
  const Bytes stored = ReaderRows(rgb);
  int transparent = 0;
  for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
    const bool dark = stored[i * 3] <= 10 && stored[i * 3 + 1] <= 10 && stored[i * 3 + 2] <= 10;
    ASSERT_EQ(rows[i * 4 + 3], dark ? 0 : 255) << i;
    ASSERT_TRUE(std::equal(rows.begin() + std::ptrdiff_t(i * 4),
                           rows.begin() + std::ptrdiff_t(i * 4 + 3),
                           stored.begin() + std::ptrdiff_t(i * 3)));
    transparent += dark;
  }
  EXPECT_GT(transparent, 0);
}

// A frame header with height 0 is repaired with the image's height.
TEST(JpegSource, FrameHeightRepairAndDamagedData) {
  platform::imaging::Bitmap bitmap(16, 12, platform::imaging::MakeArgb(30, 140, 220));
  const Bytes jpeg = platform::imaging::EncodeJpeg(bitmap, 90);
  const size_t frame = FindSegment(jpeg, 0xC0);
  ASSERT_NE(frame, std::string::npos);
  Bytes zeroHeight = jpeg;
  zeroHeight[frame + 5] = 0;
  zeroHeight[frame + 6] = 0;
  EXPECT_THROW(platform::imaging::JpegRowReader{zeroHeight}, platform::imaging::ImagingException);
  TestImage image;
  image.width = 16;
  image.height = 12;
  const PDFImageScanlineSourcePtr source = DctSource(zeroHeight, image);
  ASSERT_TRUE(source);
  EXPECT_EQ(AllRows(*source, 16, 12), ReaderRows(jpeg));
  EXPECT_EQ(PDFDCTDecoder::PatchJPEGHeight(zeroHeight, 12), jpeg);

  // No frame header: nothing; a segment that does not start with a marker: the error.
  EXPECT_TRUE(PDFDCTDecoder::PatchJPEGHeight(ToBytes("\xFF\xD8\xFF\xD9"), 5).empty());
  EXPECT_THROW(PDFDCTDecoder::PatchJPEGHeight(ToBytes("\xFF\xD8\x12\x34"), 5), PDFException);
  // Fill bytes before a marker are skipped.
  const Bytes filled = ToBytes(std::string("\xFF\xD8\xFF\xFF\xC0\x00\x0B\x08\x00\x00\x00\x10", 12));
  const Bytes patched = PDFDCTDecoder::PatchJPEGHeight(filled, 0x0102);
  ASSERT_EQ(patched.size(), filled.size());
  EXPECT_EQ(patched[8], 0x01);
  EXPECT_EQ(patched[9], 0x02);

  // Truncated or garbled data gives no image: the source is refused or its rows abort.
  for (const Bytes& damaged : {Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)),
                               Bytes(jpeg.begin(), jpeg.begin() + 40), ToBytes("\xFF\xD8 junk")}) {
    EXPECT_THROW(
        {
          const PDFImageScanlineSourcePtr s = DctSource(damaged, image);
          AllRows(*s, 16, 12);
        },
        PDFAbortException);
  }
}

// Rows after the last one read as white.
TEST(JpegSource, RowsPastTheJpegAreWhite) {
  platform::imaging::Bitmap bitmap(8, 4, platform::imaging::MakeArgb(0, 0, 0));
  const Bytes jpeg = platform::imaging::EncodeJpeg(bitmap, 90);
  TestImage image;
  image.width = 8;
  image.height = 6;
  const PDFImageScanlineSourcePtr source = DctSource(jpeg, image);
  const Bytes rows = AllRows(*source, 8, 6);
  EXPECT_LT(rows[0], 8);
  EXPECT_TRUE(
      std::all_of(rows.begin() + 8 * 3 * 4, rows.end(), [](uint8_t b) { return b == 255; }));
}

// Decoded reduced by the JPEG's own scaling: the largest reduction that keeps the minimum,
// rows close to the average of the full-size pixels they cover.
TEST(JpegSource, ReducedDecoding) {
  platform::imaging::Bitmap bitmap(64, 48, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      bitmap.SetPixel(x, y, platform::imaging::MakeArgb(uint8_t(x * 4), uint8_t(y * 5), 128));
  const Bytes jpeg = platform::imaging::EncodeJpeg(bitmap, 95);
  const Bytes full = ReaderRows(jpeg);
  TestImage image;
  image.width = 64;
  image.height = 48;
  const struct {
    core::Size minimum, size;
  } cases[] = {{{16, 12}, {16, 12}}, {{10, 12}, {16, 12}}, {{32, 24}, {32, 24}},
               {{40, 30}, {64, 48}}, {{0, 0}, {64, 48}},   {{8, 60}, {64, 48}}};
  for (const auto& c : cases) {
    core::Size size;
    const PDFImageScanlineSourcePtr source =
        PDFDCTDecoder::CreateReducedScanlineSource(jpeg, image, 3, c.minimum, size);
    ASSERT_TRUE(source);
    EXPECT_EQ(size, c.size) << c.minimum.Width << "x" << c.minimum.Height;
    const Bytes rows = AllRows(*source, size.Width, size.Height);
    const int factor = 64 / size.Width;
    for (int y = 0; y < size.Height; ++y)
      for (int x = 0; x < size.Width; ++x)
        for (int k = 0; k < 3; ++k) {
          int sum = 0;
          for (int v = 0; v < factor; ++v)
            for (int u = 0; u < factor; ++u)
              sum += full[(size_t(y * factor + v) * 64 + size_t(x * factor + u)) * 3 + size_t(k)];
          const int average = sum / (factor * factor);
          ASSERT_NEAR(rows[(size_t(y) * size_t(size.Width) + size_t(x)) * 3 + size_t(k)], average,
                      8)
              << x << "," << y << " of " << size.Width;
        }
  }
}

class TiledJpeg2000 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qv::test::FindProgram("opj_compress").empty())
      QV_PEER_MISSING() << "opj_compress not installed";
    input_ = core::U8(dir_.Write(u"in.ppm", Picture(kTiledWidth, kTiledHeight)));
  }
  Bytes Make(const char* name, std::vector<std::string> options) {
    const std::string out = core::U8(dir_.File(core::U16(name)));
    std::vector<std::string> argv = {"opj_compress", "-i", input_, "-o", out, "-n", "2"};
    argv.insert(argv.end(), options.begin(), options.end());
    if (!RunTool(argv)) return {};
    return ToBytes(qv::test::ReadFile(core::U16(out)));
  }
  static constexpr int kTiledWidth = 24, kTiledHeight = 20;
  qv::test::TempDir dir_;
  std::string input_;
};

// Three tile columns: reading row 0 decodes three tiles, none more until row 8; the rows
// equal the lossless samples, and lossy ones opj_decompress's pixels.
TEST_F(TiledJpeg2000, TileRowsAndPeerPixels) {
  const Bytes lossless = Make("tiled.j2k", {"-t", "8,8"});
  ASSERT_FALSE(lossless.empty());
  const auto decoder = std::make_shared<const platform::imaging::Jpeg2000TileDecoder>(lossless);
  EXPECT_EQ(decoder->TileColumns(), 3);
  EXPECT_EQ(decoder->TileRows(), 3);
  PDFJPXImageScanlineSource source(decoder);
  EXPECT_EQ(source.ComponentCount(), 3);
  EXPECT_EQ(source.TilesDecoded(), 3);
  const Bytes expected = PnmPixels(Picture(kTiledWidth, kTiledHeight));
  std::vector<uint8_t> row;
  for (int y = 0; y < kTiledHeight; ++y) {
    source.GetNextScanline(row);
    EXPECT_EQ(source.TilesDecoded(), y < 8 ? 3 : y < 16 ? 6 : 9) << y;
    ASSERT_TRUE(
        std::equal(row.begin(), row.end(), expected.begin() + std::ptrdiff_t(y * kTiledWidth * 3)))
        << y;
  }

  if (qv::test::FindProgram("opj_decompress").empty()) return;
  for (const char* name : {"lossy.jp2", "lossy.j2k"}) {
    const Bytes lossy = Make(name, {"-t", "16,8", "-r", "20", "-d", "3,2"});
    ASSERT_FALSE(lossy.empty());
    const std::string file = core::U8(dir_.File(core::U16(name)));
    ASSERT_TRUE(RunTool({"opj_decompress", "-i", file, "-o", file + ".ppm"}));
    const Bytes peer = PnmPixels(qv::test::ReadFile(core::U16(file + ".ppm")));
    TestImage image;
    const PDFScanlineTransformationResult result =
        PDFStreamFilterFactory::Create(u"JPXDecode", nullptr)
            ->CreateScanlineSource(image, 3, lossy);
    ASSERT_TRUE(result.ScanlineSource);
    EXPECT_EQ(result.PixelFormat, PDFPixelFormat::Argb24bpp);
    const auto* jpx = static_cast<PDFJPXImageScanlineSource*>(result.ScanlineSource.get());
    ASSERT_EQ(peer.size(), size_t(jpx->Width()) * size_t(jpx->Height()) * 3) << name;
    EXPECT_EQ(AllRows(*result.ScanlineSource, jpx->Width(), jpx->Height()), peer) << name;
  }
}

// Truncated or garbled data gives no image: the filter refuses it or its rows abort.
TEST_F(TiledJpeg2000, DamagedDataAborts) {
  const Bytes data = Make("tiled.jp2", {"-t", "8,8"});
  ASSERT_FALSE(data.empty());
  TestImage image;
  for (const size_t size : {data.size() / 2, data.size() / 5, size_t{60}}) {
    const Bytes cut(data.begin(), data.begin() + std::ptrdiff_t(size));
    EXPECT_THROW(
        {
          const auto result =
              PDFStreamFilterFactory::Create(u"JPX", nullptr)->CreateScanlineSource(image, 3, cut);
          AllRows(*result.ScanlineSource, kTiledWidth, kTiledHeight);
        },
        PDFAbortException)
        << size;
  }
}

}  // namespace codec_sources_test
}  // namespace qv::pdf
