// The linear encoder: module widths and the ratio clamp, the rewritten texts and module
// strings of the symbologies, their errors, the text settings pair, and drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "barcodes/barcode_text.h"
#include "barcodes/linear_encoder.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/graphics/canvas_image.h"

namespace qv::barcode {
namespace {

using T = BarcodeType;

// The step from {1, 2, 3, 4} to {1, 3, 4, 6} lies just above 2.5: 2.5 keeps the narrow set and
// 2.51 takes the wide one. Code 128 keeps a ratio of 1.5 as given, while Code 39 moves 1.5 up to
// 2.0 and 3.5 down to 3.0.
TEST(LinearEncoder, ModuleWidthsFollowTheRatioAndTheClampIsWrittenBack) {
  struct Case {
    BarcodeType Type;
    double Ratio;
    // What Ratio() returns once the modules are made, which differs from Ratio where the type
    // limits it.
    double Stored;
    std::array<int32_t, 4> Widths;
  } const cases[] = {
      {T::bcCode128, 2.0, 2.0, {1, 2, 3, 4}},   {T::bcCode128, 2.5, 2.5, {1, 2, 3, 4}},
      {T::bcCode128, 2.51, 2.51, {1, 3, 4, 6}}, {T::bcCode128, 3.0, 3.0, {1, 3, 4, 6}},
      {T::bcCode128, 1.5, 1.5, {1, 2, 3, 4}},   {T::bcCode39, 1.5, 2.0, {1, 2, 3, 4}},
      {T::bcCode39, 3.5, 3.0, {1, 3, 4, 6}},    {T::bcCode_2_5_matrix, 2.0, 2.25, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Barcode code;
    code.SetTyp(c.Type);
    code.SetText("12345678");
    code.SetRatio(c.Ratio);
    code.MakeModules();
    EXPECT_EQ(code.Ratio(), c.Stored) << BarcodeTypeData(c.Type).Name << " " << c.Ratio;
    EXPECT_EQ(code.ModuleWidths(), c.Widths) << BarcodeTypeData(c.Type).Name << " " << c.Ratio;
  }
  // One object changes type twice, so the module width of 3 must go back to 1 and not linger from
  // the earlier type.
  Barcode mail;
  mail.SetTyp(T::bcCodeUSPSIntelligentMail);
  EXPECT_EQ(mail.Modul(), 3);
  mail.SetTyp(T::bcCode39);
  EXPECT_EQ(mail.Modul(), 1);
}

TEST(LinearEncoder, TextsAndModuleStringsPerSymbology) {
  struct Case {
    const char* Label;
    BarcodeType Type;
    bool Checksum;
    // In the EAN-8 row this fills the check position with a 0. The bars read 0012 3450: "12345"
    // padded to seven digits, then 0 where the computed check would be 7. The text itself stays
    // "12345".
    bool AddChecksumWhenEmpty;
    std::string Input;
    // For interleaved "12345" the check is 7, since 3 x (5 + 3 + 1) + 4 + 2 = 33 and 40 is the
    // next multiple of ten.
    std::string Text;     // Text after encoding
    // One character per element: 0 to 3 are spaces and 5 upwards are bars, both from narrow to
    // wide. So 2605 is a space of 3, a bar of 2, a space of 1 and a bar of 1, the seven modules of
    // a left-hand EAN 0. In the POSTNET row A is the short bar and 5 the tall one.
    std::string Modules;  // empty: not compared
    // In modules, with 2 for the margin: EAN-13 has 95 + 2 = 97 and EAN-8 has 67 + 2 = 69.
    int32_t Width;        // 0: not compared
  } const cases[] = {
      {"interleaved with check", T::bcCode_2_5_interleaved, true, false, "12345", "123457",
       "5050"
       "6051505061"
       "6060515051"
       "6050605151"
       "605",
       0},
      {"interleaved padded", T::bcCode_2_5_interleaved, false, false, "12345", "012345", "", 0},
      {"EAN-13 check", T::bcCodeEAN13, true, false, "590123412345", "5901234123457", "", 97},
      {"EAN-13 padded", T::bcCodeEAN13, false, false, "590123412345", "0590123412345", "", 97},
      {"EAN-8 placeholder", T::bcCodeEAN8, false, true, "12345", "12345",
       "505"
       "2605"
       "2605"
       "1615"
       "1516"
       "05050"
       "5350"
       "5071"
       "5170"
       "7150"
       "505",
       69},
      {"pharmacode 1", T::bcPharmacode, false, false, "1", "1", "5", 0},
      {"pharmacode 131070", T::bcPharmacode, false, false, "131070", "131070",
       "7171717171717171717171717171717", 0},
      {"Code 39 skips lowercase", T::bcCode39, false, false, "aB", "aB",
       "5150606050"
       "5060515060"
       "515060605",
       0},
      {"Code 39 Extended", T::bcCode39Extended, false, false, "a", "a",
       "5150606050"
       "5150515150"
       "6050515060"
       "515060605",
       0},
      {"Identcode", T::bcDeutsche_Post_Identcode, true, false, "01234567890", "01.234 567.890 5",
       "", 0},
      {"Leitcode", T::bcDeutsche_Post_Leitcode, false, false, "01234567890125",
       "01234. 567. 890. 12 5", "", 0},
      {"Identcode read back", T::bcDeutsche_Post_Identcode, true, false, "01.234 567.890 5",
       "01.234 567.890 5", "", 0},
      {"UPC-A check in the placeholder", T::bcCodeUPC_A, true, true, "03600029145", "036000291452",
       "", 97},
      {"add-on 2 shows its check", T::bcCodeUPC_Supp2, true, false, "12", "125", "", 22},
      {"add-on 5", T::bcCodeUPC_Supp5, false, false, "52495", "52495", "", 49},
      {"POSTNET", T::bcCodePostNet, false, false, "1", "1",
       "51"
       "A1A1A15151"
       "5",
       0},
      {"MSI with check", T::bcCodeMSI, true, false, "1234", "1234", "", 0},
      {"Codabar escapes", T::bcCodeCodabar, false, false, "&C;12&D;", "&C;12&D;", "", 0},
      {"Plessey sample", T::bcCodePlessey, true, false, "0123456789ABCDEF", "0123456789ABCDEF", "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Barcode code;
    code.SetTyp(c.Type);
    code.SetChecksum(c.Checksum);
    code.SetAddChecksumWhenEmpty(c.AddChecksumWhenEmpty);
    code.SetText(c.Input);
    const std::string modules = code.MakeModules();
    EXPECT_EQ(code.Text(), c.Text);
    if (!c.Modules.empty()) {
      EXPECT_EQ(modules, c.Modules);
    }
    // Encoding may have rewritten the text, so the input is set again before Width(). Otherwise
    // "123457" could be taken as new input and given a second check digit.
    code.SetText(c.Input);
    if (c.Width) {
      EXPECT_EQ(code.Width(), c.Width);
    }
  }
}

TEST(LinearEncoder, MsiCheckSumsTheDigitsOfTwiceTheEvenPositions) {
  // 1234: S1 = 1 + 3, N = 24, 2N = 48, S2 = 12; (4 + 12) mod 10 = 6, check 4.
  Barcode code;
  code.SetTyp(T::bcCodeMSI);
  code.SetChecksum(true);
  code.SetText("1234");
  const std::string modules = code.MakeModules();
  // The tail is the check digit's eight characters and the three of the stop pattern. Check 4 is
  // 0100 in binary, with 51 for a 0 bit and 60 for a 1 bit.
  EXPECT_EQ(modules.substr(modules.size() - 11),
            "51605151"
            "515");
  // A text far longer than a 32-bit N still has a defined check.
  code.SetText(std::string(60, '9'));
  // Only the absence of an exception is tested here; the check digit for this text is not
  // compared.
  EXPECT_NO_THROW(code.MakeModules());
}

// The pharmacode limit follows from its bars: 16 wide ones give 2 x (2^16 - 1) = 131070, so 131071
// is the first value refused at the top and 0 the one at the bottom.
TEST(LinearEncoder, ErrorsNameWhatIsWrong) {
  struct Case {
    BarcodeType Type;
    std::string Text;
    // Compared in full, so any change of wording fails. Each ITF-14 text breaks one rule only:
    // "1234567891234x" has the right length and first digit, which leaves the letter as the sole
    // reason for refusal.
    std::string Message;
  } const cases[] = {
      {T::bcCode_ITF_14, "123", "The length should be 14"},
      {T::bcCode_ITF_14, "92345678912345", "The first character must be 1-8"},
      {T::bcCode_ITF_14, "1234567891234x", "Only numbers are required"},
      {T::bcCode11, "12a", "only \"0-9\" and \"-\" characters are possible"},
      {T::bcCode93, "ab", "TrpBarcode:Code93 bad Data <ab>"},
      {T::bcCodeEAN8, "123456789", "Invalid Text len (EAN8)"},
      {T::bcCodeEAN13, "12345678901234", "Invalid Text len (EAN13)"},
      {T::bcCodePlessey, "12G", "Only 0-9 and A-F."},
      {T::bcPharmacode, "131071", "Only integer value from 1 to 131 070 is allowed."},
      {T::bcPharmacode, "0", "Only integer value from 1 to 131 070 is allowed."},
      {T::bcPharmacode, "12a", "Only integer value from 1 to 131 070 is allowed."},
      {T::bcCodeEAN13, "(12)", "Barcode must be numeric"},
      {T::bcCodeEAN13, "12x4", "Invalid character \"x\": only digits are allowed"},
      {T::bcCodePostNet, "1-2", "Invalid character \"-\": only digits are allowed"},
      {T::bcCode_2_5_interleaved, "1a", "Invalid character \"a\": only digits are allowed"},
      {T::bcCodeCodabar, "12x", "Invalid character \"x\" for Codabar"},
      {T::bcCode128, "", "Invalid Barcode"},
  };
  for (const Case& c : cases) {
    Barcode code;
    code.SetTyp(c.Type);
    code.SetText(c.Text);
    try {
      // The setters stand outside the try block, so a bad text has to be accepted by SetText and
      // refused here. An exception of another type is not caught and fails the test.
      code.Width();
      ADD_FAILURE() << c.Text << " was accepted";
    } catch (const BarcodeException& e) {
      EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
    }
  }
}

TEST(BarcodeTextSettings, TheTwoTextsStayOnOppositeSidesAndCopyByValue) {
  BarcodeText pair;
  EXPECT_EQ(pair.GetTextSettings().GetBarTextPos(), BarTextPos::btpBottom);
  EXPECT_EQ(pair.SupSettings().GetBarTextPos(), BarTextPos::btpTop);
  EXPECT_EQ(pair.GetTextSettings().Font().Size(), 9);
  EXPECT_EQ(pair.SupSettings().Font().Size(), 7);
  // Moving either text to a side pushes the other across. Both directions are tried, first through
  // the main settings and then through the supplementary ones.
  pair.GetTextSettings().SetBarTextPos(BarTextPos::btpTop);
  EXPECT_EQ(pair.SupSettings().GetBarTextPos(), BarTextPos::btpBottom);
  pair.SupSettings().SetBarTextPos(BarTextPos::btpTop);
  EXPECT_EQ(pair.GetTextSettings().GetBarTextPos(), BarTextPos::btpBottom);

  BarcodeText copy;
  pair.GetTextSettings().Font().SetSize(8);
  copy.Assign(pair);
  // Changed after Assign on purpose: the copy must still report 8, which fails if both pairs share
  // one font.
  pair.GetTextSettings().Font().SetSize(5);
  EXPECT_EQ(copy.GetTextSettings().Font().Size(), 8);
  EXPECT_EQ(copy.SupSettings().GetBarTextPos(), BarTextPos::btpTop);
}

// The columns of the image's middle row that are dark.
std::string DarkColumns(platform::graphics::ImageCanvas& canvas, int32_t row) {
  std::string result;
  // Only a pixel of exactly 0 counts as dark, so this suits drawings with pure black bars.
  // Background, margin and spaces all read as '0'.
  for (int32_t x = 0; x < canvas.Width(); ++x) result += canvas.Pixel(x, row) == 0 ? '1' : '0';
  return result;
}

TEST(LinearEncoder, DrawsOneModulePerUnitOntoTheRectangle) {
  // Code 128 of "1234" without text: 2 margin modules and 4 x 11 + 13 bar modules.
  Barcode code;
  code.SetTyp(T::bcCode128);
  code.SetText("1234");
  const int32_t w = code.Width();
  ASSERT_EQ(w, 2 + 6 * 11 + 13);
  for (int angle : {0, 90, 180, 270}) {
    SCOPED_TRACE(angle);
    code.SetAngle(angle);
    const bool vertical = angle == 90 || angle == 270;
    // The side along the bars gets 2 pixels a module, 81 x 2 = 162, and the other side 40. Quarter
    // turns swap the two.
    platform::graphics::ImageCanvas canvas(vertical ? 40 : w * 2, vertical ? w * 2 : 40);
    // The canvas must not start out black, or DarkColumns would take untouched pixels for bars.
    canvas.Clear(0x00FF00);
    code.DrawBarcode(canvas, {0, 0, canvas.Width(), canvas.Height()}, false, 1, 1, false);
    // Read after drawing, since the height comes from the rectangle: 40 pixels at 2 per module
    // make 20, at every angle.
    EXPECT_EQ(code.Height(), 20);
    // Along the bars: the first module is the white margin, the start code's first bar
    // follows at 2 pixels a module.
    if (!vertical) {
      const std::string row = DarkColumns(canvas, 20);
      // The margin gives two light pixels and the start code's first bar, 2 modules wide, four
      // dark ones. At 180 degrees the same six pixels end the row in reverse order. Quarter turns
      // have only their height checked.
      const std::string start = angle == 0 ? row.substr(0, 6) : row.substr(row.size() - 6);
      EXPECT_EQ(start, angle == 0 ? "001111" : "111100") << row;
    }
  }
}

TEST(LinearEncoder, IntelligentMailBarsAreAMultipleOfThreeHigh) {
  Barcode code;
  code.SetTyp(T::bcCodeUSPSIntelligentMail);
  code.SetText("12345678901234567890");
  platform::graphics::ImageCanvas canvas(400, 47);
  code.DrawBarcode(canvas, {0, 0, 400, 47}, false, 1, 1, true);
  // Zero would pass the remainder test below, so it is ruled out first. The rectangle's 47 is not
  // a multiple of 3 and cannot simply be passed through.
  EXPECT_GT(code.Height(), 0);
  EXPECT_EQ(code.Height() % 3, 0);
}

// The drawn bars of several symbologies, element kinds, angles, scales and colours, on both
// image canvases, hashed into one value taken when the bars went through a recording and
// its playback: the pixels never change.
TEST(LinearEncoder, DrawnBarsKeepTheirPixels) {
  struct Symbol {
    T Type;
    const char* Text;
    double Ratio;
  };
  const Symbol symbols[] = {{T::bcCode128, "Hello, 128!", 2},
                            {T::bcCodeEAN13, "400638133393", 2},
                            {T::bcCodeUSPSIntelligentMail, "01234567094987654321", 2},
                            {T::bcCodePostNet, "12345", 2},
                            {T::bcCode39, "CODE39", 2.5}};
  struct Placement {
    core::Rect Rect;
    double FactorX, FactorY;
    bool Direct;
  };
  const Placement placements[] = {{{0, 0, 290, 90}, 1, 1, false},
                                  {{5, 7, 178, 68}, 1, 1, false},
                                  {{3, 2, 131, 47}, 0.5, 0.75, false},
                                  {{1, 1, 290, 90}, 1, 1, true}};
  uint64_t digest = 14695981039346656037u;
  // Takes in the eight bytes of a value, lowest first, by shifts, so the result does not depend on
  // the machine's byte order. The multiplication wraps in 64 bits, and the order of the calls
  // matters.
  auto mix = [&](uint64_t v) {
    for (int i = 0; i < 8; ++i) digest = (digest ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211u;
  };
  // 5 symbols, 4 angles, 4 placements and 2 space settings make 160 cases. The digest depends on
  // their order, so adding, dropping or reordering one changes the expected value.
  for (const Symbol& symbol : symbols)
    for (int angle : {0, 90, 180, 270})
      for (const Placement& placement : placements)
        for (bool clearSpaces : {false, true}) {
          Barcode code;
          code.SetTyp(symbol.Type);
          code.SetText(symbol.Text);
          code.SetRatio(symbol.Ratio);
          code.SetAngle(angle);
          // The three channels differ, so a canvas that swapped red and blue would not match the
          // other.
          code.SetColorBar(0x2040C0);
          if (clearSpaces) code.SetColor(kBarcodeColorNone);
          core::Rect rect = placement.Rect;
          // Quarter turns swap the axes to keep the long side along the bars: {5, 7, 178, 68}
          // becomes {7, 5, 68, 178}.
          if (angle == 90 || angle == 270)
            rect = {rect.Top, rect.Left, rect.Top + rect.Height(), rect.Left + rect.Width()};
          platform::graphics::ImageCanvas image(300, 300);
          // Opaque green, the same background that Clear gives the other canvas. With different
          // backgrounds, pixels the drawing leaves alone would break the comparison.
          platform::graphics::ArgbImageCanvas argb(300, 300, 0xFF00FF00);
          image.Clear(0x00FF00);
          code.DrawBarcode(image, rect, placement.Direct, placement.FactorX, placement.FactorY,
                           false);
          mix(uint64_t(code.Height()));
          // The same object draws again, so this also fails if the first drawing leaves behind
          // state that alters the second.
          code.DrawBarcode(argb, rect, placement.Direct, placement.FactorX, placement.FactorY,
                           false);
          const platform::imaging::Bitmap pixels = image.ToBitmap();
          // Only the first canvas goes into the digest; the second is covered by this equality. A
          // failure here names the symbol and angle, which the digest cannot do.
          EXPECT_EQ(pixels, argb.ToBitmap()) << symbol.Text << " " << angle;
          for (int32_t y = 0; y < pixels.Height(); ++y)
            for (int32_t x = 0; x < pixels.Width(); ++x) mix(pixels.Pixel(x, y));
        }
  EXPECT_EQ(digest, 15739259719158451945u);
}

}  // namespace
}  // namespace qv::barcode
