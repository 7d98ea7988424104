/*
 * Checks the JPEG 2000 and JBIG2 decoders first against known pixels, then against damaged copies
 * of the same data. Each test computes raw samples from a formula, has a separate encoder pack
 * them (the opj_compress program, or the fax encoder and page builder from the test support) and
 * compares the decoded samples one by one. The encoded bytes then feed a mutation loop with a
 * fixed random seed, in which a round has to decode or throw ImagingException.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/imaging/jbig2.h"
#include "platform/imaging/jpeg2000.h"
#include "tests/support/byte_mutator.h"
#include "tests/support/fax_encoder.h"
#include "tests/support/jbig2_builder.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::imaging {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A lossless JPEG 2000 file of planar 8-bit samples made by opj_compress;
// empty when the tool is not installed.
std::vector<uint8_t> CompressWithOpenJpeg(const qv::test::TempDir& dir,
                                          const std::vector<uint8_t>& raw, int width, int height,
                                          int components, const char* name) {
  // An empty result stands for a missing tool, and the JPEG 2000 test looks for it before using
  // the data.
  if (qv::test::FindProgram("opj_compress").empty()) return {};
  const core::String input = dir.Write(u"in.raw", std::string(raw.begin(), raw.end()));
  const core::String output = dir.File(core::U16(name));
  std::string log;
  // The raw input has no header, so this string describes it: 37,23,4,8,u for the picture below.
  const std::string format = std::to_string(width) + "," + std::to_string(height) + "," +
                             std::to_string(components) + ",8,u";
  // EXPECT, because the ASSERT macros return without a value and this function returns a vector.
  EXPECT_EQ(qv::test::RunProgram({"opj_compress", "-i", core::U8(input), "-o", core::U8(output),
                                  "-F", format, "-n", "3"},
                                 log),
            0)
      << log;
  return Bytes(qv::test::ReadFile(output));
}

TEST(Jpeg2000, LosslessFilesFromOpenJpegDecodeToTheirSamples) {
  qv::test::TempDir dir;
  const int width = 37;
  const int height = 23;
  std::vector<uint8_t> raw(size_t(width) * height * 4);
  // i * 7 alone would repeat every 256 samples; adding i / 97 shifts the pattern, so a misplaced
  // row or plane shows up.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 7 + i / 97);
  // The extension selects what opj_compress writes: a bare codestream for .j2k, the boxed format
  // for .jp2.
  for (const char* name : {"image.j2k", "image.jp2"}) {
    const std::vector<uint8_t> data = CompressWithOpenJpeg(dir, raw, width, height, 4, name);
    if (data.empty()) QV_PEER_MISSING() << "opj_compress is not installed";
    EXPECT_TRUE(IsJpeg2000(data));
    const Jpeg2000Image image = DecodeJpeg2000(data);
    ASSERT_EQ(image.Width, width);
    ASSERT_EQ(image.Height, height);
    ASSERT_EQ(image.Components.size(), 4u);
    for (int c = 0; c < 4; ++c) {
      const Jpeg2000Component& comp = image.Components[size_t(c)];
      ASSERT_EQ(comp.Width, width);
      ASSERT_EQ(comp.Precision, 8);
      // The planes follow one another in raw: at 37 x 23 = 851 samples each, component 2 starts at
      // 1702.
      for (int i = 0; i < width * height; ++i)
        ASSERT_EQ(comp.Data[size_t(i)], raw[size_t(c * width * height + i)]) << name << " " << c;
    }
    // The size is checked after the header, before decoding.
    DecodeOptions small;
    small.MaxPixels = 100;
    EXPECT_THROW(DecodeJpeg2000(data, small), ImagingException);

    // Damaged data is refused with the codec's error, never worse.
    std::mt19937 rng(1234);
    DecodeOptions mutation;
    mutation.MaxPixels = 1 << 20;
    int decoded = 0, refused = 0;
    for (int round = 0; round < 150; ++round) {
      const std::vector<uint8_t> input = qv::test::MutateBytes(data, rng);
      try {
        DecodeJpeg2000(input, mutation);
        ++decoded;
      } catch (const ImagingException&) {
        ++refused;
      } catch (const std::exception& e) {
        ADD_FAILURE() << name << " round " << round << " threw " << e.what();
      }
    }
    // An exception of another type raises neither counter. The next two checks keep a decoder that
    // refuses everything, or mutations that never do harm, from passing.
    EXPECT_EQ(decoded + refused, 150) << name;
    EXPECT_GT(decoded, 0) << name;
    EXPECT_GT(refused, 0) << name;
  }
  EXPECT_THROW(DecodeJpeg2000(Bytes("not a codestream")), ImagingException);
}

TEST(Jbig2, MmrCodedPageDecodesAndHugePagesAreRefused) {
  const int width = 61;
  const int height = 19;
  // Rows are whole bytes: 61 pixels take (61 + 7) / 8 = 8 bytes, with 3 bits unused.
  const size_t stride = (width + 7) / 8;
  std::vector<uint8_t> rows(stride * height, 0);
  // Packs one bit per pixel, leftmost in the high bit. For pixel (10, 0), 100 % 7 = 2 is below 3,
  // so byte 1 gets 0x80 >> 2 = 0x20.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x * x + y * 3) % 7 < 3)
        rows[size_t(y) * stride + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  // MMR in JBIG2 is Group 4 fax coding, so the fax encoder can supply the page data.
  const std::vector<uint8_t> mmr =
      qv::test::EncodeFax(rows, width, height, qv::test::FaxCoding::Group4);
  const std::vector<uint8_t> data = qv::test::BuildJbig2Page(width, height, mmr);
  const Jbig2Page page = DecodeJbig2(data, {});
  ASSERT_EQ(page.Width, width);
  ASSERT_EQ(page.Height, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool expected = rows[size_t(y) * stride + size_t(x / 8)] & (0x80 >> (x % 8));
      // Rows are found with the page's own Stride, which need not equal the stride of the input.
      const bool got =
          page.Data[size_t(y) * size_t(page.Stride) + size_t(x / 8)] & (0x80 >> (x % 8));
      ASSERT_EQ(got, expected) << x << "," << y;
    }
  // A page claiming 2^31 x 2^31 pixels is refused instead of allocated.
  EXPECT_THROW(DecodeJbig2(qv::test::BuildJbig2Page(0x7FFFFFFF, 0x7FFFFFFF, mmr), {}),
               ImagingException);
  EXPECT_THROW(DecodeJbig2(Bytes("junk"), {}), ImagingException);

  std::mt19937 rng(99);
  DecodeOptions options;
  options.MaxPixels = 1 << 20;
  int decoded = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    const std::vector<uint8_t> input = qv::test::MutateBytes(data, rng);
    try {
      DecodeJbig2(input, {}, options);
      ++decoded;
    } catch (const ImagingException&) {
      ++refused;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "round " << round << " threw " << e.what();
    }
  }
  EXPECT_EQ(decoded + refused, 300);
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace qv::platform::imaging
