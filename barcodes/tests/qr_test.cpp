// The QR encoder and symbology: mode choice and filtering, ECI segments, the version with
// its count widths, the generator's settings, and the logo and corner mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodes/qr_barcode.h"
#include "barcodes/qr_encoder.h"

namespace qv::barcode {
namespace {

using E = QRCodeEncoding;

// `count` bits of `bits` from `at`, most significant first.
uint32_t BitsAt(const BitArray& bits, int32_t at, int32_t count) {
  uint32_t v = 0;
  for (int32_t i = 0; i < count; ++i) v = v << 1 | (bits.Get(at + i) ? 1u : 0u);
  return v;
}

BitArray BitsOf(const std::string& zerosAndOnes) {
  BitArray bits;
  for (char c : zerosAndOnes)
    if (c == '0' || c == '1') bits.AppendBit(c == '1');
  return bits;
}

TEST(QREncoderTest, VersionTablesAddUpToTheMatrixCapacity) {
  for (int32_t v = 1; v <= 40; ++v) {
    const Version& ver = Version::Get(v);
    // Data modules: the matrix less function patterns and format and version areas.
    int32_t modules = (16 * v + 128) * v + 64;
    if (v >= 2) {
      const int32_t n = v / 7 + 2;
      modules -= (25 * n - 10) * n - 55;
      if (v >= 7) modules -= 36;
    }
    EXPECT_EQ(ver.TotalCodewords, modules / 8) << v;
    for (const ECBlocks& b : ver.Blocks) {
      int32_t sum = 0;
      for (const ECB& g : b.Groups) sum += g.Count * (g.DataCodewords + b.ECCodewordsPerBlock);
      EXPECT_EQ(sum, ver.TotalCodewords) << v;
    }
  }
  EXPECT_EQ(Version::Get(40).Blocks[0].Groups[0].Count, 19);
  EXPECT_EQ(Version::Get(40).Blocks[0].Groups[1].DataCodewords, 119);
  const int32_t* centres = Version::Get(40).AlignmentCenters;
  EXPECT_EQ(std::vector<int32_t>(centres, centres + 7),
            (std::vector<int32_t>{6, 30, 58, 86, 114, 142, 170}));
  EXPECT_EQ(Version::Get(32).AlignmentCenters[1], 34);
}

TEST(QREncoderTest, TheWorkedExampleBitsAndTheModeChoice) {
  E encoding = E::qrAuto;
  QRCode code = EncodeQRCode(u"01234567", QRErrorLevels::ecM, encoding, 0);
  EXPECT_EQ(code.DataBits.ToString(),
            BitsOf("0001 0000001000 0000001100 0101011001 1000011").ToString());
  EXPECT_EQ(code.VersionNumber, 1);
  EXPECT_EQ(code.NumDataBytes, 16);

  struct Case {
    const char16_t* Text;
    E In;
    barcode::Mode Mode;
    E Out;
    int32_t Count;
  };
  for (const Case& c : {
           Case{u"", E::qrAuto, Mode::qmByte, E::qrUTF8NoBOM, 0},
           Case{u"12345678", E::qrAuto, Mode::qmNumeric, E::qrAuto, 8},
           Case{u"HELLO WORLD", E::qrAuto, Mode::qmAlphanumeric, E::qrAuto, 11},
           Case{u"hello", E::qrAuto, Mode::qmByte, E::qrISO88591, 5},
           Case{u"caf\u00E9", E::qrAuto, Mode::qmByte, E::qrISO88591, 4},
           Case{u"\u0416\u0416", E::qrAuto, Mode::qmByte, E::qrUTF8NoBOM, 4},
           Case{u"12ab34", E::qrNumeric, Mode::qmNumeric, E::qrNumeric, 4},
           Case{u"Ab1% z", E::qrAlphanumeric, Mode::qmAlphanumeric, E::qrAlphanumeric, 4},
           Case{u"A\u0416", E::qrISO88591, Mode::qmByte, E::qrISO88591, 1},
           Case{u"A", E::qrUTF8BOM, Mode::qmByte, E::qrUTF8BOM, 4},
           Case{u"\u70B9\u8317", E::qrShift_JIS, Mode::qmKanji, E::qrShift_JIS, 2},
           Case{u"A\u70B9", E::qrShift_JIS, Mode::qmByte, E::qrShift_JIS, 3},
       }) {
    E enc = c.In;
    const QRCode q = EncodeQRCode(c.Text, QRErrorLevels::ecL, enc, 0);
    SCOPED_TRACE(core::U8(c.Text));
    EXPECT_EQ(q.CodeMode, c.Mode);
    EXPECT_EQ(enc, c.Out);
    EXPECT_EQ(BitsAt(q.DataBits, 0, 4), static_cast<uint32_t>(c.Mode));
    EXPECT_EQ(BitsAt(q.DataBits, 4, CharacterCountBits(c.Mode, 1)), static_cast<uint32_t>(c.Count));
    EXPECT_EQ(q.MatrixWidth, 21);
  }
  // ISO/IEC 18004's Kanji example: the two characters as 13-bit values.
  E sjis = E::qrShift_JIS;
  const QRCode kanji = EncodeQRCode(u"\u70B9\u8317", QRErrorLevels::ecL, sjis, 0);
  EXPECT_EQ(BitsAt(kanji.DataBits, 12, 13), 0x0D9Fu);
  EXPECT_EQ(BitsAt(kanji.DataBits, 25, 13), 0x1AAAu);
  // Kanji mode needs both bytes of every pair inside the ranges.
  EXPECT_TRUE(FitsKanjiMode(std::vector<uint8_t>{0x93, 0x5F, 0xE4, 0xAA}));
  EXPECT_FALSE(FitsKanjiMode(std::vector<uint8_t>{0x93, 0x5F, 0xEB, 0xC0}));
  EXPECT_FALSE(FitsKanjiMode(std::vector<uint8_t>{0x93}));
  EXPECT_FALSE(FitsKanjiMode(std::vector<uint8_t>{}));
}

TEST(QREncoderTest, EciSegmentsFollowTheTokensAndTheCodePage) {
  struct Case {
    const char16_t* Text;
    int32_t CodePage;
    const char* Bits;
  };
  for (const Case& c : {
           // A token first switches before the first segment.
           Case{u"&ECI26;\u00E9", 0, "0111 00011010 0100 00000010 11000011 10101001"},
           // A malformed number falls back to 3; two tokens make no empty segment.
           Case{u"&ECIxy;&ECI22;A", 0, "0111 00010110 0100 00000001 01000001"},
           Case{u"&ECIxy;A", 0, "0111 00000011 0100 00000001 01000001"},
           // A code page alone puts even digits into one byte segment of its ECI.
           Case{u"12", 1251, "0111 00010110 0100 00000010 00110001 00110010"},
           Case{u"A&ECI03;\u00E9", 65001,
                "0111 00011010 0100 00000001 01000001 0111 00000011 0100 00000001 11101001"},
           // KOI8-R has no ECI: its segments carry none, after a token or as the code page.
           Case{u"A&ECIKR;\u0416", 0,
                "0111 00000011 0100 00000001 01000001 0100 00000001 11110110"},
           Case{u"\u0416", 20866, "0100 00000001 11110110"},
       }) {
    E enc = E::qrAuto;
    const QRCode q = EncodeQRCode(c.Text, QRErrorLevels::ecL, enc, c.CodePage);
    EXPECT_EQ(q.CodeMode, Mode::qmECI) << core::U8(c.Text);
    EXPECT_EQ(q.DataBits.ToString(), BitsOf(c.Bits).ToString()) << core::U8(c.Text);
  }
  // 229 bytes just fit version 9 with 8-bit counts (not with 16-bit ones) and stay there;
  // 230 need version 10, where the segments are built again with 16-bit counts.
  E enc = E::qrAuto;
  const QRCode nine = EncodeQRCode(core::String(229, u'a'), QRErrorLevels::ecL, enc, 1252);
  EXPECT_EQ(nine.VersionNumber, 9);
  EXPECT_EQ(BitsAt(nine.DataBits, 16, 8), 229u);
  const QRCode ten = EncodeQRCode(core::String(230, u'a'), QRErrorLevels::ecL, enc, 1252);
  EXPECT_EQ(ten.VersionNumber, 10);
  EXPECT_EQ(BitsAt(ten.DataBits, 16, 16), 230u);
  EXPECT_EQ(ten.DataBits.GetSize(), 32 + 230 * 8);
}

TEST(QREncoderTest, TheGeneratorsSettingsAndItsLimits) {
  QRCodeGenerator gen;
  gen.SetData(u"12345678");
  EXPECT_EQ(gen.Rows(), 21 + 8);
  gen.SetQuietZone(101);
  gen.SetQuietZone(-1);
  EXPECT_EQ(gen.QuietZone(), 4);
  gen.SetQuietZone(0);
  EXPECT_EQ(gen.Rows(), 21);
  EXPECT_EQ(gen.Columns(), 21);
  EXPECT_TRUE(gen.GetIsBlack(0, 0));   // the finder's corner
  EXPECT_FALSE(gen.GetIsBlack(7, 7));  // its separator
  EXPECT_FALSE(gen.GetIsBlack(21, 0));
  EXPECT_FALSE(gen.GetIsBlack(-1, 3));

  // More than version 40 holds: an error, and the previous matrix stays.
  EXPECT_THROW(gen.SetData(core::String(7090, u'1')), BarcodeException);
  EXPECT_EQ(gen.Rows(), 21);
  gen.SetData(core::String(7089, u'1'));
  EXPECT_EQ(gen.Rows(), 177);
  gen.SetData(u"1");
  gen.SetErrorLevels(QRErrorLevels::ecH);
  gen.SetData(core::String(3057, u'1'));
  EXPECT_EQ(gen.Code().VersionNumber, 40);
  EXPECT_THROW(gen.SetData(core::String(3058, u'1')), BarcodeException);

  // GS1: FNC1 in first position, the separators as "%" in alphanumeric mode; a text that
  // is not GS1 is refused.
  QRCodeGenerator gs1;
  gs1.SetData(u"(10)AB1(01)12345678901234");
  gs1.SetGS1Rule(true);
  const BitArray& bits = gs1.Code().DataBits;
  EXPECT_EQ(BitsAt(bits, 0, 4), static_cast<uint32_t>(Mode::qmFNC1FirstPosition));
  EXPECT_EQ(BitsAt(bits, 4, 4), static_cast<uint32_t>(Mode::qmAlphanumeric));
  EXPECT_EQ(BitsAt(bits, 8, 9), 22u);  // "10AB1%0112345678901234"
  EXPECT_THROW(gs1.SetData(u"(01)123"), BarcodeException);
}

TEST(BarcodeQRTest, DefaultsRefreshesAndErrors) {
  BarcodeQR qr;
  EXPECT_EQ(qr.ModuleColumns(), 21);
  EXPECT_EQ(qr.ModuleRows(), 21);
  EXPECT_EQ(qr.PixelSize(), 4);
  EXPECT_EQ(qr.QuietZone(), 0);
  EXPECT_EQ(qr.ErrorLevels(), QRErrorLevels::ecL);
  EXPECT_EQ(qr.Width(), 84);
  EXPECT_TRUE(qr.ErrorText().empty());

  // A code page switches the drawn matrix at once (ECI mode).
  const std::vector<ModuleRect> numeric = qr.VectorPrimitives();
  qr.SetCodepage(1251);
  EXPECT_NE(qr.VectorPrimitives(), numeric);
  EXPECT_EQ(qr.Generator().Code().CodeMode, Mode::qmECI);
  qr.SetCodepage(0);
  EXPECT_EQ(qr.VectorPrimitives(), numeric);

  qr.SetText(core::String(8000, u'9'));
  EXPECT_EQ(qr.ErrorText(), u"The text is too big.");
  EXPECT_EQ(qr.VectorPrimitives(), numeric);
  qr.SetGS1Rule(true);
  qr.SetText(u"(01)123");
  EXPECT_EQ(qr.ErrorText(), u"Invalid Barcode");
  qr.SetText(u"(01)12345678901234");
  EXPECT_TRUE(qr.ErrorText().empty());
}

TEST(BarcodeQRTest, TheMarkReservesRoomAndTheLogoIsCentredBesideIt) {
  BarcodeQR qr;
  qr.SetShowText(false);
  const int32_t w = qr.Width();
  BarcodeGraphicMarker& mark = qr.GraphicMarker();
  mark.SetWidthLine(4);  // pixel size 2 at creation: from 4 up
  EXPECT_EQ(mark.WidthLine(), 4);
  mark.SetShowGraphicMarker(true);
  EXPECT_EQ(qr.Width(), w + 4 * 4 + 8);
  EXPECT_EQ(qr.Height(), w + 4 * 4 + 8);
  mark.SetWidthLine(7);  // now below 2 × 4
  EXPECT_EQ(mark.WidthLine(), 4);
  mark.SetWidthLine(8);
  EXPECT_EQ(mark.WidthLine(), 8);
  mark.SetDistance(15);
  EXPECT_EQ(mark.Distance(), 8);

  BarcodeLogo& logo = qr.Logo();
  EXPECT_EQ(logo.Placement({0, 0, 84, 84}, 1, 1, 1), (core::Rect{26, 26, 58, 58}));
  logo.SetWidth(100);  // wider than the symbol: starts left of it
  EXPECT_EQ(logo.Placement({0, 0, 84, 84}, 1, 1, 1).Left, -8);
  EXPECT_FALSE(logo.HasPicture());

  // The mark: a vertical bar at the right from the middle down and a horizontal one at
  // the bottom from the middle right.
  BarcodeGraphicMarker m(4);
  const auto [vertical, horizontal] = m.Bars({0, 0, 100, 100}, 0, 1, 1, 1);
  EXPECT_EQ(vertical, (core::Rect{95, 49, 99, 99}));
  EXPECT_EQ(horizontal, (core::Rect{49, 95, 99, 99}));
}

}  // namespace
}  // namespace qv::barcode
