// Round trips through the JPEG, PNG, GIF and BMP codecs, their errors, and the written files
// as ImageMagick reads them.
#include "platform/imaging/image_codecs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "core/file_utils.h"
#include "platform/imaging/tests/test_images.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::imaging {
namespace {

using test::Gradient;
using test::MeanAbsDifference;
using test::Stripes;

// Changes the alpha of every pixel where x + y is a multiple of 3: 0 in odd columns, 200 in even
// ones. Only byte 3 of the pixel is written, so fully transparent pixels keep their colour, and an
// exact round trip has to preserve that hidden colour too. The bitmap is taken by value, which
// leaves the caller's copy alone.
Bitmap WithAlpha(Bitmap b) {
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if ((x + y) % 3 == 0) b.ScanLine(y)[x * 4 + 3] = uint8_t(x % 2 ? 0 : 200);
  return b;
}

TEST(CodecsTest, LosslessFormatsRoundTripExactly) {
  const Bitmap opaque = Gradient(37, 23);
  const Bitmap translucent = WithAlpha(Gradient(19, 11));
  EncodeOptions fastPng;
  fastPng.Png = PngCompression::Fast;
  for (ImageFormat f : {ImageFormat::Png, ImageFormat::Bmp}) {
    for (const Bitmap* b : {&opaque, &translucent}) {
      // Goes through the general entry points, so the decoder is chosen from the bytes alone and a
      // wrong detection fails here as well.
      const std::vector<uint8_t> bytes = EncodeImage(*b, f);
      EXPECT_EQ(DetectImageFormat(bytes), f);
      EXPECT_EQ(DecodeImage(bytes), *b) << int(f);
    }
  }
  // The fast PNG writing gives the same pixels, also on a page-like picture of text on white.
  Bitmap page(300, 120);
  // The last line starts at y = 92 and x % 3 adds at most 2, so the marks stay within the 120
  // rows.
  for (int32_t y = 20; y < 100; y += 9)
    for (int32_t x = 10; x < 290; ++x)
      if ((x * 7 + y) % 11 < 5) page.SetPixel(x, y + x % 3, MakeArgb(uint8_t(x), 0, 40));
  for (const Bitmap* b : {&opaque, &translucent, static_cast<const Bitmap*>(&page)}) {
    const std::vector<uint8_t> fast = EncodeImage(*b, ImageFormat::Png, fastPng);
    EXPECT_EQ(DecodePng(fast), *b);
    EXPECT_NE(fast, EncodePng(*b));  // another level and filter: other bytes
  }
}

TEST(CodecsTest, GifKeepsFewColoursExactlyAndQuantisesMany) {
  const Bitmap few = Stripes(40, 9, 200);
  // A GIF colour table holds at most 256 entries; equality can be asked for only while the
  // picture's colours fit in it.
  EXPECT_EQ(DecodeGif(EncodeGif(few)), few);

  const Bitmap many = Gradient(64, 64);  // thousands of colours
  const Bitmap back = DecodeGif(EncodeGif(many));
  ASSERT_EQ(back.Width(), 64);
  ASSERT_EQ(back.Height(), 64);
  // Quantised colours cannot match exactly, so only the average error is bounded. The sizes are
  // asserted first, which ends the test before bitmaps of different shapes are compared.
  EXPECT_LT(MeanAbsDifference(back, many), 6.0);

  // Transparent pixels keep their transparency; the others their colour.
  Bitmap holes = Stripes(10, 4, 5);
  holes.SetPixel(3, 2, MakeArgb(1, 2, 3, 0));
  const Bitmap decoded = DecodeGif(EncodeGif(holes));
  // The shift leaves only the alpha byte. The colour beneath a transparent pixel is not compared,
  // since GIF marks such a pixel by a palette index and has no partial alpha.
  EXPECT_EQ(decoded.Pixel(3, 2) >> 24, 0u);
  EXPECT_EQ(decoded.Pixel(4, 2), holes.Pixel(4, 2));
}

TEST(CodecsTest, JpegIsCloseAndQualityMatters) {
  const Bitmap b = Gradient(120, 80);
  // The same picture is written at both qualities, so the difference in size comes from the
  // quality alone.
  const std::vector<uint8_t> high = EncodeJpeg(b, 95);
  const std::vector<uint8_t> low = EncodeJpeg(b, 10);
  EXPECT_LT(low.size(), high.size());
  const Bitmap back = DecodeJpeg(high);
  ASSERT_EQ(back.Width(), 120);
  ASSERT_EQ(back.Height(), 80);
  EXPECT_FALSE(back.HasAlpha());
  EXPECT_LT(MeanAbsDifference(back, b), 4.0);
  // Transparent pixels are written on white.
  const Bitmap clear(16, 16, MakeArgb(0, 0, 0, 0));
  // The source is transparent black: dropping its alpha would give a channel near 0, while
  // blending on white gives about 255. The margin down to 250 allows for JPEG's loss.
  EXPECT_GT(DecodeJpeg(EncodeJpeg(clear, 90)).Pixel(8, 8) & 0xFF, 250u);
}

TEST(CodecsTest, MalformedInputGivesClearErrors) {
  const std::vector<uint8_t> png = EncodePng(Gradient(30, 30));
  const std::vector<uint8_t> jpeg = EncodeJpeg(Gradient(30, 30), 80);
  const std::vector<uint8_t> gif = EncodeGif(Gradient(30, 30));
  const std::vector<uint8_t> bmp = EncodeBmp(Gradient(30, 30));
  // Keeps the first two thirds of the bytes. Taking the vector by value leaves the originals whole
  // for the other cases.
  auto truncated = [](std::vector<uint8_t> v) {
    v.resize(v.size() * 2 / 3);
    return v;
  };
  // The expected text is a part of the exception's message, so a case that fails for a different
  // reason than the intended one does not pass.
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    Bitmap (*decode)(std::span<const uint8_t>, const DecodeOptions&);
    const char* expected;
  };
  std::vector<uint8_t> jpegHuge = jpeg;  // SOF0 height/width at offsets found below
  // After the two marker bytes come a 2-byte length and a 1-byte precision, which puts the height
  // at i + 5 and the width at i + 7. Filling all four bytes with 0xFF claims 65535 x 65535. The
  // bound i + 8 keeps the last write inside the data.
  for (size_t i = 2; i + 8 < jpegHuge.size(); ++i)
    if (jpegHuge[i] == 0xFF && jpegHuge[i + 1] == 0xC0) {
      jpegHuge[i + 5] = jpegHuge[i + 6] = jpegHuge[i + 7] = jpegHuge[i + 8] = 0xFF;
      break;
    }
  // The pixel data still belongs to a 30 x 30 picture, yet the message expected is "too large" and
  // not "shorter": the size limit has to be tested before the length of the data.
  std::vector<uint8_t> bmpHuge = bmp;
  bmpHuge[18] = bmpHuge[19] = 0xFF;  // width 65535
  bmpHuge[22] = bmpHuge[23] = 0xFF;  // height 65535
  std::vector<uint8_t> pngHuge = png;
  pngHuge[18] = pngHuge[22] = 0x7F;  // width and height near 8 million (CRC now wrong)
  // A text chunk after the header that claims 1.8 GB.
  std::vector<uint8_t> pngLongText(png.begin(), png.begin() + 33);
  const uint8_t longText[] = {0x6E, 0, 0, 0, 't', 'E', 'X', 't', 'd', 'a', 't', 'e', 0, '2'};
  // Offset 33 is where the header chunk ends: 8 signature bytes, then 4 of length, 4 of type, 13
  // of data and 4 of CRC. The length 0x6E000000 is big-endian, 1,845,493,760 bytes, though only
  // six bytes of text are supplied before the original chunks go on.
  pngLongText.insert(pngLongText.end(), std::begin(longText), std::end(longText));
  pngLongText.insert(pngLongText.end(), png.begin() + 33, png.end());
  const Case cases[] = {
      {"empty", {}, DecodePng, "signature"},
      {"png long text", pngLongText, DecodePng, "larger than the limit"},
      {"png truncated", truncated(png), DecodePng, "PNG"},
      {"png huge", pngHuge, DecodePng, "PNG"},
      {"jpeg truncated", truncated(jpeg), DecodeJpeg, "JPEG"},
      {"jpeg huge", jpegHuge, DecodeJpeg, "JPEG"},
      {"jpeg not jpeg", png, DecodeJpeg, "JPEG marker"},
      {"gif truncated", truncated(gif), DecodeGif, "GIF"},
      {"gif not gif", bmp, DecodeGif, "GIF"},
      {"bmp truncated", truncated(bmp), DecodeBmp, "shorter"},
      {"bmp huge", bmpHuge, DecodeBmp, "too large"},
  };
  // Only ImagingException is caught, so an exception of another type fails the test instead of
  // counting as a refusal.
  for (const Case& c : cases) {
    try {
      c.decode(c.data, DecodeOptions{});
      ADD_FAILURE() << c.name << " decoded";
    } catch (const ImagingException& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  EXPECT_THROW(DecodeImage(std::vector<uint8_t>{1, 2, 3, 4}), ImagingException);
  EXPECT_THROW(EncodePng(Bitmap()), ImagingException);
  // The caller's pixel limit is honoured before anything is decoded.
  DecodeOptions small;
  // The picture has 30 x 30 = 900 pixels, well over this limit.
  small.MaxPixels = 100;
  EXPECT_THROW(DecodePng(png, small), ImagingException);
}

// A black-and-white PNG of 12,000 x 12,000 pixels, 18 MB of bits that deflate to some
// 20 KB, would decode to 576 MB of 32-bit pixels: past the memory budget, so refused
// before anything is allocated.
TEST(CodecsTest, APngPastTheMemoryBudgetIsRefused) {
  const uint32_t side = 12000;
  // Each row is one filter byte, 0 for none, plus 12000 / 8 = 1500 bytes of pixels: 1501 x 12000 =
  // 18,012,000 bytes in all.
  const std::vector<uint8_t> rows(size_t{side} * (1 + side / 8), 0);
  // compressBound gives the worst-case size, so compress2 has room enough. It then stores the real
  // length in packedSize, and the buffer is cut to that below.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9),
            Z_OK);
  packed.resize(packedSize);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Appends one chunk. The length counts the data only, while the CRC covers type and data, so the
  // start is noted after the length is written. The CRC is computed as an argument, before put32
  // adds its own bytes to png.
  const auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    const auto put32 = [&](uint32_t v) {
      for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(v >> s));
    };
    put32(static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(
        static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
  };
  // 12000 is 0x2EE0, so each side is written as 0, 0, 0x2E, 0xE0. Then come bit depth 1 and colour
  // type 0, greyscale.
  chunk("IHDR", {0, 0, side >> 8, side & 0xFF, 0, 0, side >> 8, side & 0xFF, 1, 0, 0, 0, 0});
  chunk("IDAT", packed);
  chunk("IEND", {});
  // Keeps the file itself small, so that a refusal has to come from the decoded size.
  EXPECT_LT(png.size(), size_t{1} << 20);
  try {
    DecodePng(png);
    ADD_FAILURE() << "decoded";
  } catch (const ImagingException& e) {
    EXPECT_NE(std::string(e.what()).find("large"), std::string::npos) << e.what();
  }
}

TEST(CodecsTest, SavedFilesOpenInImageMagick) {
  qv::test::TempDir dir;
  const Bitmap b = Gradient(123, 45);
  const struct {
    ImageFormat format;
    const char* file;
    const char* magick;
  } files[] = {{ImageFormat::Jpeg, "a.jpeg", "JPEG"},
               {ImageFormat::Png, "a.png", "PNG"},
               {ImageFormat::Gif, "a.gif", "GIF"},
               {ImageFormat::Bmp, "a.bmp", "BMP3"}};
  for (const auto& f : files) {
    const core::String path = dir.File(core::U16(f.file));
    SaveImageToFile(b, path, f.format, EncodeOptions{60, {}});
    // Reading back with our own decoder comes before the search for ImageMagick, so this part is
    // checked on machines without it too.
    EXPECT_EQ(LoadImageFromFile(path).Width(), 123);
  }
  if (std::system("command -v identify >/dev/null 2>&1") != 0) {
    QV_PEER_MISSING() << "ImageMagick identify is not installed";
  }
  for (const auto& f : files) {
    const std::string cmd =
        "identify -format '%m %w %h' '" + core::U8(dir.File(core::U16(f.file))) + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    // One byte is left unread; as the buffer starts out zeroed, buf stays a terminated string for
    // the failure message. The command joins stderr to stdout, so a complaint from identify shows
    // up there.
    const size_t n = fread(buf, 1, sizeof buf - 1, p);
    EXPECT_EQ(pclose(p), 0) << buf;
    EXPECT_EQ(std::string(buf, n), std::string(f.magick) + " 123 45");
  }
}

TEST(CodecsTest, FailedSaveKeepsTheOldFile) {
  qv::test::TempDir dir;
  const core::String path = dir.Write(u"keep.png", "old");
  // An empty bitmap cannot be encoded, so the save fails while the old file exists, and its
  // content must survive.
  EXPECT_THROW(SaveImageToFile(Bitmap(), path, ImageFormat::Png), ImagingException);
  EXPECT_EQ(qv::test::ReadFile(path), "old");
  // Here the picture is valid but the directory does not exist. Callers can tell the two failures
  // apart by the exception type.
  EXPECT_THROW(SaveImageToFile(Gradient(4, 4), dir.File(u"missing/x.png"), ImageFormat::Png),
               core::IOException);
}

}  // namespace
}  // namespace qv::platform::imaging
