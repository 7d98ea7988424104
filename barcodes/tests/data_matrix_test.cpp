// DataMatrix: codewords of each encodation, the size choice, padding and errors, and
// symbols that ZXingReader and dmtxread decode back to their texts at four rotations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodes/data_matrix.h"
#include "core/strings.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::barcode {
namespace {

using DmEncoding = DatamatrixEncoding;
using DmSize = DatamatrixSymbolSize;

// Finds the symbol's size by its rows and columns and returns only the data part of the codewords,
// which comes before the error correction. If no size matches, the result is empty.
std::vector<uint8_t> DataCodewords(const BarcodeDataMatrix& m) {
  const int32_t rows = m.ModuleRows();
  const int32_t cols = m.ModuleColumns();
  for (int32_t s = 1; s <= 30; ++s) {
    const DatamatrixSymbolAttributes& a = DatamatrixAttributes(static_cast<DmSize>(s));
    if (a.Rows == rows && a.Columns == cols)
      return {m.Codewords().begin(), m.Codewords().begin() + a.DataCodewords};
  }
  return {};
}

// Padding after the first pad codeword, which stays a plain 129. The position counts from 1 over
// the data codewords. Pad(2) is 129 + 298 % 253 + 1 = 175; Pad(3) reaches 324 and wraps to 70.
int32_t Pad(int32_t position) {
  int32_t pad = 129 + ((149 * position) % 253) + 1;
  return pad > 254 ? pad - 254 : pad;
}

// Base 256 codewords, the length included, are scrambled by their position, which counts from 1.
// Randomised(8, 2) is 8 + 298 % 255 + 1 = 52. The latch 231 itself is not scrambled.
int32_t Randomised(int32_t value, int32_t position) {
  return (value + ((149 * position) % 255) + 1) % 256;
}

// Takes int32_t so that results of Pad and Randomised can stand in a braced list, where narrowing
// them to uint8_t would not compile.
std::vector<uint8_t> Bytes(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(DataMatrixTest, CodewordsSizesAndPadding) {
  struct Case {
    const char* Label;
    core::String Text;
    DmEncoding Encoding;
    DmSize Size;
    int32_t Rows;
    int32_t Columns;
    std::vector<uint8_t> Data;
  };
  // In ASCII a digit pair is 130 plus its value, so "12" gives 142, and a single character is its
  // code plus 1, so 'A' gives 66. Base 256 needs a latch, a length and eight bytes for "12345678":
  // ten codewords, exactly what 8 x 32 holds, so no unlatch follows. 16 x 16 holds twelve, which
  // leaves room for the unlatch 254 and one pad. EDIFACT packs four 6-bit values into three bytes:
  // 1, 2, 3, 4 become 04 20 C4.
  const Case cases[] = {
      {"digit pairs and one pad", u"12345678", DmEncoding::Auto, DmSize::AutoSize, 12, 12,
       Bytes({142, 164, 186, 208, 129})},
      {"empty text", u"", DmEncoding::Auto, DmSize::AutoSize, 10, 10, Bytes({129, Pad(2), Pad(3)})},
      {"FNC1 then pairs", u"&1;1234567890123456", DmEncoding::Auto, DmSize::AutoSize, 8, 32,
       Bytes({232, 142, 164, 186, 208, 220, 142, 164, 186, 129})},
      {"group separator", u"A&1;B", DmEncoding::Ascii, DmSize::AutoSize, 10, 10,
       Bytes({66, 30, 67})},
      {"upper shift (code page 437)", u"\u00E9", DmEncoding::Ascii, DmSize::AutoSize, 10, 10,
       Bytes({235, 0x82 - 127, 129})},
      {"base 256 fills 8 x 32", u"12345678", DmEncoding::Base256, DmSize::AutoSize, 8, 32,
       Bytes({231, Randomised(8, 2), Randomised('1', 3), Randomised('2', 4), Randomised('3', 5),
              Randomised('4', 6), Randomised('5', 7), Randomised('6', 8), Randomised('7', 9),
              Randomised('8', 10)})},
      {"base 256 in 16 x 16: unlatch, then a pad", u"12345678", DmEncoding::Base256,
       DmSize::Size16x16, 16, 16,
       Bytes({231, Randomised(8, 2), Randomised('1', 3), Randomised('2', 4), Randomised('3', 5),
              Randomised('4', 6), Randomised('5', 7), Randomised('6', 8), Randomised('7', 9),
              Randomised('8', 10), 254, 129})},
      // "ABC" is one C40 triple: 1600 * 14 + 40 * 15 + 16 + 1 = 23017 = 89, 233; the
      // symbol stays in C40, so padding begins with the unlatch.
      {"C40 ends on a triple", u"ABC", DmEncoding::C40, DmSize::AutoSize, 10, 10,
       Bytes({230, 89, 233})},
      {"C40 pads after its unlatch", u"ABC", DmEncoding::C40, DmSize::Size12x12, 12, 12,
       Bytes({230, 89, 233, 254, 129})},
      // "ABCD": a triple, then the last byte in ASCII after the unlatch.
      {"C40 remainder in ASCII", u"ABCD", DmEncoding::C40, DmSize::AutoSize, 12, 12,
       Bytes({230, 89, 233, 254, 69})},
      // Text: lower case is the basic set; "abc" packs as C40's "ABC".
      {"Text triple", u"abc", DmEncoding::Txt, DmSize::AutoSize, 10, 10, Bytes({239, 89, 233})},
      // X12: six X12 bytes in two triples, closed by the unlatch.
      {"X12 run", u"ABC123", DmEncoding::X12, DmSize::AutoSize, 14, 14,
       Bytes({238, 89, 233, 32, 56, 254, 129, Pad(8)})},
      // EDIFACT: "ABCD" in three codewords, then the unlatch (31) alone in one.
      {"EDIFACT run", u"ABCD", DmEncoding::Edifact, DmSize::AutoSize, 12, 12,
       Bytes({240, 0x04, 0x20, 0xC4, 0x7C})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    BarcodeDataMatrix m;
    m.SetEncoding(c.Encoding);
    m.SetSymbolSize(c.Size);
    m.SetText(c.Text);
    // A refused text ends the whole test here, because the checks below need a symbol of this
    // case.
    ASSERT_EQ(m.ErrorText(), u"") << core::U8(m.ErrorText());
    EXPECT_EQ(m.ModuleRows(), c.Rows);
    EXPECT_EQ(m.ModuleColumns(), c.Columns);
    EXPECT_EQ(DataCodewords(m), c.Data);
  }
}

TEST(DataMatrixTest, TheSizeListOrderAndTheShortestEncodation) {
  // Nine or ten codewords take the 8 x 32 rectangle, sixteen the 12 x 26 one.
  const struct {
    // Digits pack two to a codeword: 18 and 20 digits make nine and ten codewords, 32 make
    // sixteen, 6 fill the three of 10 x 10, and 8 make four, one too many for it.
    int32_t Digits;
    int32_t Rows;
    int32_t Columns;
  } sizes[] = {{18, 8, 32}, {20, 8, 32}, {32, 12, 26}, {6, 10, 10}, {8, 12, 12}};
  for (const auto& s : sizes) {
    BarcodeDataMatrix m;
    m.SetText(core::String(static_cast<size_t>(s.Digits), u'7'));
    EXPECT_EQ(m.ModuleRows(), s.Rows) << s.Digits;
    EXPECT_EQ(m.ModuleColumns(), s.Columns) << s.Digits;
  }
  // Upper-case text is shorter in C40 than in ASCII; ASCII wins ties as the first tried.
  BarcodeDataMatrix m;
  // The 24 letters are eight C40 triples of two codewords each, so 17 with the latch against 24 in
  // ASCII. "ABC" takes three either way, and that tie goes to ASCII, whose first codeword is 'A' +
  // 1 = 66.
  m.SetText(u"ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(DataCodewords(m).front(), 230);
  m.SetText(u"ABC");
  EXPECT_EQ(DataCodewords(m).front(), 66);
}

TEST(DataMatrixTest, ErrorsKeepThePreviousSymbol) {
  BarcodeDataMatrix m;
  m.SetText(u"1234");
  const BooleanArray2D before = m.Modules();
  // "1234" needs two codewords and already had a 10 x 10 symbol under AutoSize, so fixing that
  // size leaves the modules equal to `before`.
  m.SetSymbolSize(DmSize::Size10x10);
  EXPECT_EQ(m.ErrorText(), u"");
  m.SetText(u"ABCDEFGH");
  // The message for a fixed size starts with a space and the one for AutoSize does not; both are
  // compared exactly.
  EXPECT_EQ(m.ErrorText(), u" The text is too big.");
  EXPECT_EQ(m.Modules(), before);
  m.SetSymbolSize(DmSize::AutoSize);
  // Even at two codewords for three letters, 3200 letters need over 2100, and the largest symbol
  // holds 1558.
  m.SetText(core::String(3200, u'x'));
  EXPECT_EQ(m.ErrorText(), u"The text is too big.");
  // Not valid GS1: the error text, as for QR codes.
  m.SetText(u"(01)123");
  // The text was acceptable as plain text, so the error shows that switching the rule on encodes
  // the current text again.
  m.SetGS1Rule(true);
  EXPECT_EQ(m.ErrorText(), u"Invalid Barcode");
  m.SetText(u"(01)12345678901231(10)AB");
  EXPECT_EQ(m.ErrorText(), u"");
  // A GS1 symbol starts with FNC1, codeword 232.
  EXPECT_EQ(DataCodewords(m).front(), 232);
  // Base 256 lengths: one codeword below 250, two from 250 on.
  m.SetGS1Rule(false);
  m.SetEncoding(DmEncoding::Base256);
  // Index i in the vector is position i + 1. The latch is at 0 and the length at 1, so the bytes
  // start at 2 and index 3 holds the second 'a', scrambled for position 4.
  m.SetText(core::String(249, u'a'));
  EXPECT_EQ(DataCodewords(m)[1], Randomised(249, 2));
  EXPECT_EQ(DataCodewords(m)[3], Randomised('a', 4));
  m.SetText(core::String(250, u'a'));
  // A length from 250 on is split into length / 250 + 249 and length % 250, so 250 becomes 250 and
  // 0. The second of these takes index 2, where the first byte stood for 249.
  EXPECT_EQ(DataCodewords(m)[1], Randomised(250 / 250 + 249, 2));
  EXPECT_EQ(DataCodewords(m)[2], Randomised(0, 3));
}

// The symbol with a quiet zone of four modules, 4 pixels a module, drawn at `angle`.
std::vector<uint8_t> DataMatrixPng(BarcodeDataMatrix& m, int angle) {
  m.SetShowText(false);
  // The quiet zone is given in pixels: four modules of 4 pixels.
  m.SetQuietZone(16);
  m.SetRotation(angle);
  // The canvas takes its size after SetRotation, since a quarter turn swaps the sides of a
  // rectangular symbol.
  platform::graphics::ImageCanvas canvas(m.GetRotatedWidth(), m.GetRotatedHeigh());
  // The canvas is painted white first, so that the quiet zone contrasts with the dark modules.
  canvas.GetBrush().Color = 0xFFFFFF;
  canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
  m.Draw2DBarcode(canvas, 1, 1, 0, 0);
  return platform::imaging::EncodePng(canvas.ToBitmap());
}

TEST(DataMatrixTest, SymbolsDecodeInZXingAndDmtxread) {
  const bool zxing = !test::FindProgram("ZXingReader").empty();
  const bool dmtx = !test::FindProgram("dmtxread").empty();
  if (!zxing && !dmtx) QV_PEER_MISSING() << "neither ZXingReader nor dmtxread is installed";
  struct PeerCase {
    const char* Label;
    core::String Text;
    DmEncoding Encoding;
    DmSize Size;
    bool GS1;
    // When empty, ZXingReader is asked only for the format (or, for GS1, for the fixed element
    // string) and dmtxread is not run.
    std::string Decoded;  // as the readers print it
  };
  // 600 letters make 600 ASCII codewords, enough to need a size whose error correction is split
  // into interleaved blocks.
  const std::string long_text(600, 'Q');
  const PeerCase cases[] = {
      {"digits", u"12345678", DmEncoding::Auto, DmSize::AutoSize, false, "12345678"},
      {"ascii", u"Hello, World! 2026", DmEncoding::Ascii, DmSize::AutoSize, false,
       "Hello, World! 2026"},
      {"c40", u"QV OFFICE 123 DATAMATRIX", DmEncoding::C40, DmSize::AutoSize, false,
       "QV OFFICE 123 DATAMATRIX"},
      {"text", u"quarterly report, page 7", DmEncoding::Txt, DmSize::AutoSize, false,
       "quarterly report, page 7"},
      {"x12", u"ABC*123>XYZ 789", DmEncoding::X12, DmSize::AutoSize, false, "ABC*123>XYZ 789"},
      {"edifact", u"EDIFACT: A-Z 0-9 (ok)?", DmEncoding::Edifact, DmSize::AutoSize, false,
       "EDIFACT: A-Z 0-9 (ok)?"},
      {"base256", u"binary\u00FF\u00E9 bytes", DmEncoding::Base256, DmSize::AutoSize, false, ""},
      {"edifact padded", u"ABCD", DmEncoding::Edifact, DmSize::Size16x16, false, "ABCD"},
      {"x12 padded", u"ABC123", DmEncoding::X12, DmSize::Size16x16, false, "ABC123"},
      {"rectangle", u"1234567890ABCDEF", DmEncoding::Auto, DmSize::Size12x36, false,
       "1234567890ABCDEF"},
      {"two regions", std::u16string(60, u'M'), DmEncoding::Ascii, DmSize::AutoSize, false,
       std::string(60, 'M')},
      {"interleaved blocks", core::U16(long_text), DmEncoding::Ascii, DmSize::AutoSize, false,
       long_text},
      {"gs1", u"(01)12345678901231(10)AB12", DmEncoding::Auto, DmSize::AutoSize, true, ""},
  };
  test::TempDir dir;
  for (const PeerCase& c : cases)
    for (int angle : {0, 90, 180, 270}) {
      SCOPED_TRACE(std::string(c.Label) + " at " + std::to_string(angle));
      BarcodeDataMatrix m;
      m.SetEncoding(c.Encoding);
      m.SetSymbolSize(c.Size);
      // The rule is set before the text, so the brackets are already taken as GS1 syntax when the
      // text arrives.
      m.SetGS1Rule(c.GS1);
      m.SetText(c.Text);
      ASSERT_EQ(m.ErrorText(), u"") << core::U8(m.ErrorText());
      const std::vector<uint8_t> png = DataMatrixPng(m, angle);
      // Label and angle together make the file name unique within the directory.
      const core::String file =
          dir.Write(core::U16(std::string(c.Label) + std::to_string(angle) + ".png"),
                    std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
      std::string output;
      if (zxing) {
        test::RunProgram({"ZXingReader", "-format", "DataMatrix", core::U8(file)}, output);
        // FNC1 first: a GS1 symbol, its element strings without brackets.
        const std::string expected =
            c.GS1 ? "\"011234567890123110AB12\"\n"
                  : (c.Decoded.empty() ? "Format:     DataMatrix" : "\"" + c.Decoded + "\"");
        EXPECT_NE(output.find(expected), std::string::npos) << output;
        // Comparing with c.GS1 checks both directions: a GS1 symbol has to be reported as GS1, and
        // a plain one must not be.
        EXPECT_EQ(output.find("Content:    GS1") != std::string::npos, c.GS1) << output;
        EXPECT_EQ(output.find("Error"), std::string::npos) << output;
      }
      if (dmtx && !c.Decoded.empty()) {
        test::RunProgram({"dmtxread", "-N1", core::U8(file)}, output);
        // An exact comparison, so stray characters or padding read as text would fail it.
        EXPECT_EQ(output, c.Decoded) << "dmtxread";
      }
    }
}

}  // namespace
}  // namespace qv::barcode
