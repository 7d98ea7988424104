// Aztec: the high-level encoder's mode choice, the size choice with its share of check
// words, errors, and symbols that ZXingReader decodes back to their texts at four rotations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodes/aztec.h"
#include "barcodes/linear_encoder.h"
#include "core/strings.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::barcode {
namespace {

std::string BitsOf(const BitArray& bits) {
  std::string s;
  for (int32_t i = 0; i < bits.GetSize(); ++i) s += bits.Get(i) ? '1' : '0';
  return s;
}

TEST(AztecTest, TheHighLevelEncoderTakesTheShortestModes) {
  const struct {
    const char* Label;
    std::string Text;
    std::string Bits;
  } cases[] = {
      // UPPER "A" is value 2 in five bits.
      {"upper", "A", "00010"},
      // A byte above 127 is in no mode: binary shift 31, count 1, the byte.
      {"binary shift", "\xE9",
       "11111"
       "00001"
       "11101001"},
      // A backslash is MIXED (latch 29, value 21), never PUNCT.
      {"backslash", "\\",
       "11101"
       "10101"},
      // ". " as one PUNCT pair code (shift 0, code 3) beats two DIGIT values.
      {"full stop and space", ". ",
       "00000"
       "00011"},
      {"comma and space", ", ",
       "00000"
       "00100"},
      // Digits latch to DIGIT (30) and take four bits each.
      {"digits", "1234",
       "11110"
       "0011"
       "0100"
       "0101"
       "0110"},
  };
  for (const auto& c : cases) EXPECT_EQ(BitsOf(EncodeAztecHighLevel(c.Text)), c.Bits) << c.Label;
}

TEST(AztecTest, SizesFollowTheShareOfCheckWords) {
  BarcodeAztec a;
  EXPECT_EQ(a.ErrorText(), u"");
  EXPECT_EQ(a.ModuleColumns(), 15);  // "12345678" at 33 %: one compact layer
  EXPECT_TRUE(a.Generator().Symbol().Compact);
  const core::String text = u"QV Office: Aztec symbols of every size, 0123456789.";
  a.SetText(text);
  int32_t previous = 0;
  for (int32_t percent = 0; percent <= 95; percent += 5) {
    a.SetMinECCPercent(percent);
    ASSERT_EQ(a.ErrorText(), u"") << percent;
    EXPECT_GE(a.ModuleColumns(), previous) << percent;
    previous = a.ModuleColumns();
  }
  // A negative share counts as none; a huge one gives the size error and keeps the symbol.
  a.SetMinECCPercent(0);
  const int32_t none = a.ModuleColumns();
  a.SetMinECCPercent(-50);
  EXPECT_EQ(a.ErrorText(), u"");
  EXPECT_EQ(a.ModuleColumns(), none);
  a.SetMinECCPercent(2147483647);
  EXPECT_EQ(a.ErrorText(), u"Data too large for an Aztec code");
  EXPECT_EQ(a.ModuleColumns(), none);
  a.SetMinECCPercent(33);
  a.SetText(u"");
  EXPECT_EQ(a.ErrorText(), u"Text cannot be null.");
  a.SetText(core::String(4000, u'x'));
  EXPECT_EQ(a.ErrorText(), u"Data too large for an Aztec code");
  // Full range from five layers on: a reference grid line through the centre.
  a.SetText(core::String(300, u'z'));
  ASSERT_EQ(a.ErrorText(), u"");
  EXPECT_FALSE(a.Generator().Symbol().Compact);
}

TEST(AztecTest, ExplicitLayers) {
  EXPECT_EQ(EncodeAztec("HELLO", 23, -1).MatrixSize, 15);
  EXPECT_EQ(EncodeAztec("HELLO", 23, 4).MatrixSize, 31);
  EXPECT_THROW(EncodeAztec("HELLO", 23, -5), BarcodeException);
  EXPECT_THROW(EncodeAztec(std::string(500, 'A'), 23, -1), BarcodeException);
}

// The symbol with a quiet zone of four modules, 4 pixels a module, drawn at `angle`.
std::vector<uint8_t> AztecPng(BarcodeAztec& a, int angle) {
  a.SetShowText(false);
  a.SetQuietZone(16);
  a.SetRotation(angle);
  platform::graphics::ImageCanvas canvas(a.GetRotatedWidth(), a.GetRotatedHeigh());
  canvas.GetBrush().Color = 0xFFFFFF;
  canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
  a.Draw2DBarcode(canvas, 1, 1, 0, 0);
  return platform::imaging::EncodePng(canvas.ToBitmap());
}

TEST(AztecTest, SymbolsDecodeInZXing) {
  if (test::FindProgram("ZXingReader").empty()) QV_PEER_MISSING() << "ZXingReader is not installed";
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "Row " + std::to_string(i) + ": mixed Text, 42. ";
  const struct {
    const char* Label;
    core::String Text;
    int32_t Percent;
    std::string Decoded;
  } cases[] = {
      {"default", u"12345678", 33, "12345678"},
      {"modes", u"Aztec Code: Mixed\\Punct [ok] & lower 2026. Done, end.", 23,
       "Aztec Code: Mixed\\Punct [ok] & lower 2026. Done, end."},
      {"binary", u"caf\u00E9 cr\u00E8me br\u00FBl\u00E9e", 50, "café crème brûlée"},
      {"full range", core::U16(longText), 23, longText},
      {"high share", u"HIGH ERROR CORRECTION", 90, "HIGH ERROR CORRECTION"},
  };
  test::TempDir dir;
  for (const auto& c : cases)
    for (int angle : {0, 90, 180, 270}) {
      SCOPED_TRACE(std::string(c.Label) + " at " + std::to_string(angle));
      BarcodeAztec a;
      a.SetMinECCPercent(c.Percent);
      a.SetText(c.Text);
      ASSERT_EQ(a.ErrorText(), u"") << core::U8(a.ErrorText());
      const std::vector<uint8_t> png = AztecPng(a, angle);
      const core::String file =
          dir.Write(core::U16(std::string(c.Label) + std::to_string(angle) + ".png"),
                    std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
      std::string output;
      test::RunProgram({"ZXingReader", "-format", "Aztec", core::U8(file)}, output);
      EXPECT_NE(output.find("Text:       \"" + c.Decoded + "\"\n"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace qv::barcode
