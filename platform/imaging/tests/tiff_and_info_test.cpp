// The TIFF codec (round trips, the forms other writers make, hostile headers, the written
// file in ImageMagick) and the header reader of every raster format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/imaging/image_codecs.h"
#include "platform/imaging/image_info.h"
#include "platform/imaging/tests/test_images.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::imaging {
namespace {

using test::BuildTiff;
using test::Gradient;
using test::TiffEntry;

// Width, length, bits per sample, compression, photometric, samples per pixel, rows per strip.
std::vector<TiffEntry> Basic(uint32_t w, uint32_t h, uint32_t bps, uint32_t compression,
                             uint32_t photometric, uint32_t samples = 1) {
  // Rows per strip equals the height because BuildTiff stores the pixels as a single strip. Bits
  // per sample is repeated once per sample. Callers may append further tags in any order, since
  // BuildTiff sorts the entries and adds the strip offset and byte count itself.
  return {{256, 4, {w}},
          {257, 4, {h}},
          {258, 3, std::vector<uint32_t>(samples, bps)},
          {259, 3, {compression}},
          {262, 3, {photometric}},
          {277, 3, {samples}},
          {278, 4, {h}}};
}

TEST(TiffTest, RoundTripsOpaqueAndTranslucentPicturesExactly) {
  Bitmap translucent = Gradient(19, 11);
  translucent.SetPixel(3, 4, MakeArgb(200, 100, 50, 128));
  translucent.SetPixel(5, 6, MakeArgb(0, 0, 0, 0));
  for (const Bitmap& b : {Gradient(300, 170), translucent}) {
    const std::vector<uint8_t> bytes = EncodeTiff(b);
    EXPECT_EQ(DetectImageFormat(bytes), ImageFormat::Tiff);
    const Bitmap back = DecodeImage(bytes);
    ASSERT_EQ(back.Width(), b.Width());
    // Alpha is stored unassociated; libtiff hands it back premultiplied, and undoing that
    // can move a colour by one step where alpha is not 255.
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x) {
        const Argb p = b.Pixel(x, y), q = back.Pixel(x, y);
        // Premultiplying by alpha 0 wipes out the colour, so for such a pixel there is nothing but
        // the alpha left to compare.
        if ((p >> 24) == 0) {
          EXPECT_EQ(q >> 24, 0u);
          continue;
        }
        // Steps through blue, green, red and alpha. At alpha 128 a red of 200 is premultiplied to
        // about 100, which scales back to about 199, hence the tolerance of 1.
        for (int s = 0; s < 32; s += 8) EXPECT_NEAR(int((p >> s) & 0xFF), int((q >> s) & 0xFF), 1);
      }
    // Without alpha there is no premultiplying to undo, so the opaque picture has to match
    // exactly.
    if (!b.HasAlpha()) {
      EXPECT_EQ(back, b);
    }
  }
}

TEST(TiffTest, ReadsTheFormsOtherWritersMake) {
  // 1 bit, white is zero: the first four pixels of row 0 are black.
  std::vector<TiffEntry> bilevel = Basic(10, 2, 1, 1, 0);
  // Ten 1-bit pixels take 2 bytes per row, so row 1 is 0x00 0x40. The 0x40 is the second bit of
  // the second byte, pixel 9, and a set bit is black here.
  const Bitmap b1 = DecodeTiff(BuildTiff(bilevel, {0xF0, 0x00, 0x00, 0x40}));
  ASSERT_EQ(b1.Width(), 10);
  EXPECT_EQ(b1.Pixel(0, 0), MakeArgb(0, 0, 0));
  EXPECT_EQ(b1.Pixel(4, 0), MakeArgb(255, 255, 255));
  EXPECT_EQ(b1.Pixel(9, 1), MakeArgb(0, 0, 0));
  EXPECT_EQ(b1.Pixel(8, 1), MakeArgb(255, 255, 255));

  // 4-bit palette, PackBits: one literal run of the two bytes 0x01 0x20.
  std::vector<TiffEntry> palette = Basic(3, 1, 4, 32773, 3);
  // A TIFF colour map lists the 16 reds, then the 16 greens, then the 16 blues, each value 16 bits
  // wide. That is why the indices below start at 0, 16 and 32.
  std::vector<uint32_t> map(48, 0);
  map[1] = 0xFFFF;       // red of entry 1
  map[16 + 2] = 0xFFFF;  // green of entry 2
  map[32 + 0] = 0x8080;  // blue of entry 0
  palette.push_back({320, 3, map});
  const std::vector<uint8_t> paletteFile = BuildTiff(palette, {0x01, 0x01, 0x20});
  const Bitmap b2 = DecodeTiff(paletteFile);
  // The first PackBits byte, 0x01, announces two literal bytes. Their 4-bit halves are 0, 1, 2 and
  // a filler, so the three pixels use entries 0, 1 and 2; the blue 0x8080 comes down to 128 in 8
  // bits.
  EXPECT_EQ(b2.Pixel(0, 0), MakeArgb(0, 0, 128));
  EXPECT_EQ(b2.Pixel(1, 0), MakeArgb(255, 0, 0));
  EXPECT_EQ(b2.Pixel(2, 0), MakeArgb(0, 255, 0));
  EXPECT_EQ(ReadImageInfo(paletteFile).PaletteSize, 16);

  // 16-bit grey, black is zero, with a resolution in pixels per centimetre.
  std::vector<TiffEntry> grey = Basic(2, 1, 16, 1, 1);
  grey.push_back({282, 5, {100, 1}});
  grey.push_back({283, 5, {50, 1}});
  grey.push_back({296, 3, {3}});
  const std::vector<uint8_t> greyFile = BuildTiff(grey, {0, 0, 0xFF, 0xFF});
  const Bitmap b3 = DecodeTiff(greyFile);
  EXPECT_EQ(b3.Pixel(0, 0), MakeArgb(0, 0, 0));
  EXPECT_EQ(b3.Pixel(1, 0), MakeArgb(255, 255, 255));
  const ImageInfo info = ReadImageInfo(greyFile);
  EXPECT_EQ(info.Format, ImageFormat::Tiff);
  EXPECT_EQ(info.Width, 2);
  // Unit 3 in tag 296 is the centimetre: 100 x 2.54 = 254 and 50 x 2.54 = 127 dots per inch.
  // Different values for X and Y would reveal swapped axes.
  EXPECT_NEAR(info.Dpi.X, 254, 1e-3);
  EXPECT_NEAR(info.Dpi.Y, 127, 1e-3);
  EXPECT_EQ(info.PaletteSize, 0);
}

TEST(TiffTest, HostileAndBrokenFilesAreRefused) {
  const std::vector<uint8_t> good = EncodeTiff(Gradient(40, 30));
  std::vector<uint8_t> truncated = good;
  truncated.resize(good.size() / 2);
  // Each case pairs a file with a piece of text its error message must contain, so a refusal for
  // some other reason fails too. "too short" wants 300 x 300 = 90000 bytes and has 100. "fax rows"
  // has 20 bytes for 5000 rows, although Group 4 spends at least one bit on a row, which makes 625
  // bytes. "not tiff" has 41 where the format requires 42.
  const struct {
    const char* name;
    std::vector<uint8_t> data;
    const char* expected;
  } cases[] = {
      {"huge uncompressed", BuildTiff(Basic(60000, 60000, 8, 1, 1), {1, 2, 3, 4}), "TIFF"},
      {"too short", BuildTiff(Basic(300, 300, 8, 1, 1), std::vector<uint8_t>(100)), "too short"},
      {"fax rows", BuildTiff(Basic(100, 5000, 1, 4, 0), std::vector<uint8_t>(20)), "too short"},
      {"compression", BuildTiff(Basic(4, 4, 8, 34712, 1), std::vector<uint8_t>(16)),
       "compression 34712"},
      {"no size", BuildTiff({{259, 3, {1}}}, {0}), "TIFF"},
      {"truncated", truncated, "TIFF"},
      {"not tiff", {'I', 'I', 41, 0, 8, 0, 0, 0}, "TIFF header"},
  };
  for (const auto& c : cases) {
    try {
      DecodeTiff(c.data);
      // Reached only when DecodeTiff returns, since an exception jumps past it.
      ADD_FAILURE() << c.name << " decoded";
    } catch (const ImagingException& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  DecodeOptions small;
  small.MaxPixels = 100;
  // The good file has 40 x 30 = 1200 pixels, over the limit of 100; the decoder and the header
  // reader must both apply it.
  EXPECT_THROW(DecodeTiff(good, small), ImagingException);
  EXPECT_THROW(ReadImageInfo(good, small), ImagingException);
  EXPECT_THROW(EncodeTiff(Bitmap()), ImagingException);
}

TEST(ImageInfoTest, HeadersGiveSizeResolutionAndPalette) {
  const Bitmap b = Gradient(37, 23);
  const Resolution dpi{300, 150};
  struct Case {
    ImageFormat format;
    Resolution written;
    Resolution expected;  // within 0.5
    int32_t palette;
  };
  // An empty written resolution reads back as 96 for BMP and TIFF and as the default Resolution
  // for PNG and JPEG. GIF gives the default even though dpi was passed, and it is the one format
  // here with a palette.
  const Case cases[] = {
      {ImageFormat::Png, dpi, dpi, 0},  {ImageFormat::Png, {}, {}, 0},
      {ImageFormat::Jpeg, dpi, dpi, 0}, {ImageFormat::Jpeg, {}, {}, 0},
      {ImageFormat::Bmp, dpi, dpi, 0},  {ImageFormat::Bmp, {}, {96, 96}, 0},
      {ImageFormat::Tiff, dpi, dpi, 0}, {ImageFormat::Tiff, {}, {96, 96}, 0},
      {ImageFormat::Gif, dpi, {}, 256},
  };
  for (const Case& c : cases) {
    EncodeOptions options;
    options.Dpi = c.written;
    const ImageInfo info = ReadImageInfo(EncodeImage(b, c.format, options));
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(info.Width, 37);
    EXPECT_EQ(info.Height, 23);
    // The tolerance leaves room for formats that store whole pixels per metre: 150 dpi is 5905.5
    // per metre, which has to be rounded.
    EXPECT_NEAR(info.Dpi.X, c.expected.X, 0.5) << int(c.format);
    EXPECT_NEAR(info.Dpi.Y, c.expected.Y, 0.5) << int(c.format);
    EXPECT_EQ(info.PaletteSize, c.palette) << int(c.format);
  }
  // A 4-colour GIF has a table of 4; a 256-colour table is the most a GIF has.
  EXPECT_EQ(ReadImageInfo(EncodeGif(test::Stripes(8, 1, 3))).PaletteSize, 4);
}

TEST(ImageInfoTest, ExifResolutionCountsWhenJfifHasNone) {
  // SOI, an Exif block with X and Y resolution 72/1 in inches (big-endian), a frame header.
  std::vector<uint8_t> j = {0xFF, 0xD8, 0xFF, 0xE1, 0, 0};
  const std::vector<uint8_t> exif = {
      'E',  'x',  'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0,   0, 8, 0, 3,  // entries
      0x01, 0x1A, 0,   5,   0, 0, 0,   1,   0, 0,  0, 50,               // X
      0x01, 0x1B, 0,   5,   0, 0, 0,   1,   0, 0,  0, 58,               // Y
      0x01, 0x28, 0,   3,   0, 0, 0,   1,   0, 2,  0, 0,                // inch
      0,    0,    0,   0,                                               // next
      0,    0,    0,   72,  0, 0, 0,   1,   0, 0,  0, 144, 0, 0, 0, 2};
  j.insert(j.end(), exif.begin(), exif.end());
  // A JPEG segment length is big-endian and counts its own two bytes but not the marker: 72 bytes
  // of Exif data give 74. It is filled in here because the size is known only once the block
  // exists.
  j[4] = uint8_t((exif.size() + 2) >> 8);
  j[5] = uint8_t(exif.size() + 2);
  const std::vector<uint8_t> sof = {0xFF, 0xC0, 0, 11, 8, 0, 20, 0, 30, 1, 1, 0x11, 0};
  j.insert(j.end(), sof.begin(), sof.end());
  const ImageInfo info = ReadImageInfo(j);
  // The frame header stores the height before the width, so 20 comes first in sof.
  EXPECT_EQ(info.Width, 30);
  EXPECT_EQ(info.Height, 20);
  EXPECT_DOUBLE_EQ(info.Dpi.X, 72);
  // Y is stored as 144/2, so this holds only if the reader divides by the denominator.
  EXPECT_DOUBLE_EQ(info.Dpi.Y, 72);
}

TEST(ImageInfoTest, StrayBytesBetweenSegmentsAreSkippedAsTheDecoderSkipsThem) {
  std::vector<uint8_t> j = EncodeJpeg(Gradient(30, 20), 80);
  // "FF 00" and a segment whose length of 0 covers no data, then more stray bytes.
  const uint8_t stray[] = {0xFF, 0x00, 0x00, 0x00, 0x02, 0xFF, 0xE0, 0x00, 0x00, 0x07};
  // Offset 2 is right after the SOI marker, so the reader meets the stray bytes before any real
  // segment.
  j.insert(j.begin() + 2, std::begin(stray), std::end(stray));
  const ImageInfo info = ReadImageInfo(j);
  EXPECT_EQ(info.Width, 30);
  EXPECT_EQ(info.Height, 20);
  // Decoding the same bytes shows that the header reader and the decoder agree on the file.
  EXPECT_EQ(DecodeImage(j).Width(), 30);
}

TEST(ImageInfoTest, BrokenHeadersAreRefused) {
  std::vector<uint8_t> png = EncodePng(Gradient(10, 10));
  // 20 bytes hold the 8-byte signature, the chunk length and type, and the width; the height is
  // cut off.
  png.resize(20);
  std::vector<uint8_t> gif = EncodeGif(Gradient(10, 10));
  // 13 bytes are the signature and the logical screen descriptor, with no image after them.
  gif.resize(13);
  const std::vector<uint8_t> jpegNoFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
  for (const auto& bad : {png, gif, jpegNoFrame, std::vector<uint8_t>{'B', 'M', 1, 2}})
    EXPECT_THROW(ReadImageInfo(bad), ImagingException);
}

TEST(TiffTest, SavedFileOpensInImageMagick) {
  qv::test::TempDir dir;
  const core::String path = dir.File(u"a.tif");
  SaveImageToFile(Gradient(123, 45), path, ImageFormat::Tiff);
  if (std::system("command -v identify >/dev/null 2>&1") != 0) {
    QV_PEER_MISSING() << "ImageMagick identify is not installed";
  }
  // Errors are merged into the output, so a failed check below prints what identify said.
  const std::string cmd = "identify -format '%m %w %h %x' '" + core::U8(path) + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  // Zero filling and reading at most 255 bytes keep buf terminated, which printing it as a string
  // relies on.
  char buf[256] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  EXPECT_EQ(pclose(p), 0) << buf;
  // The expected text has 14 characters. Comparing up to 15 makes longer output, such as a
  // resolution of 96.5, fail as well.
  EXPECT_EQ(std::string(buf, n).substr(0, 15), "TIFF 123 45 96") << buf;
}

}  // namespace
}  // namespace qv::platform::imaging
