// Symbols drawn onto an image (4 pixels a module, a white quiet zone, all four rotations)
// and saved as PNG decode back to their texts in zbarimg and ZXingReader; skipped where
// a reader is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "barcodes/linear_encoder.h"
#include "barcodes/qr_barcode.h"
#include "core/strings.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::barcode {
namespace {

using T = BarcodeType;

// Barcode widths are counted in modules and multiplied by this just before drawing.
constexpr int32_t kPixelsPerModule = 4;
// Wider than the 10 or 11 modules that Code 128 and EAN-13 ask for beside the bars.
constexpr int32_t kQuietModules = 12;
constexpr int32_t kHeightModules = 40;

struct SymbolCase {
  const char* Label;
  BarcodeType Type;
  std::string Text;
  bool Checksum;
  // With an add-on the lines stand in sorted order, because DecodedLines sorts what it read: "12"
  // comes before "5901234123457".
  std::string Zbar;   // zbarimg's lines (an add-on on a line of its own)
  std::string ZXing;  // ZXingReader's text; empty: not asked (no add-on option)
  const char* ZXingFormat;
  BarcodeType AddOn = T::bcCode128;
  // An empty text means no add-on, and AddOn is then ignored. The defaults let plain cases end at
  // the format.
  std::string AddOnText = {};
};

// Draws the symbol (and an add-on 9 modules after it) with the text band; returns the
// image. Both are drawn unrotated and the image is turned afterwards, as a reader sees
// a turned label.
std::unique_ptr<platform::graphics::ImageCanvas> DrawSymbol(const SymbolCase& c, int angle) {
  Barcode main;
  main.SetTyp(c.Type);
  main.SetChecksum(c.Checksum);
  main.SetText(c.Text);
  // The angle is given to the barcode itself; the place lambda below only picks the rectangle that
  // suits it.
  main.SetAngle(angle);
  const int32_t w = main.Width();
  int32_t addOnWidth = 0;
  Barcode addOn;
  if (!c.AddOnText.empty()) {
    addOn.SetTyp(c.AddOn);
    addOn.SetText(c.AddOnText);
    addOn.SetAngle(angle);
    // The gap of 9 modules is counted in, so this is above zero exactly when there is an add-on to
    // draw.
    addOnWidth = 9 + addOn.Width();
  }
  // For a symbol 95 modules wide without an add-on, `along` is (24 + 95) * 4 = 476 pixels and
  // `across` is (24 + 40) * 4 = 256.
  const int32_t along = (2 * kQuietModules + w + addOnWidth) * kPixelsPerModule;
  const int32_t across = (2 * kQuietModules + kHeightModules) * kPixelsPerModule;
  // At a quarter turn the reading direction runs along the image's height, so the two sides change
  // places.
  const bool vertical = angle == 90 || angle == 270;
  auto image = std::make_unique<platform::graphics::ImageCanvas>(vertical ? across : along,
                                                                 vertical ? along : across);
  platform::graphics::ImageCanvas& canvas = *image;
  const int32_t q = kQuietModules * kPixelsPerModule;
  const int32_t length = w * kPixelsPerModule;
  const int32_t depth = kHeightModules * kPixelsPerModule;
  // At 90 and 180 degrees the reading direction runs against the image axis, so positions are
  // taken back from the far end. With `along` 592, an add-on from 464 of size 80 covers 592 - 464
  // - 80 = 48 to 128, which puts it above the main symbol at 90 degrees and to its left at 180.
  auto place = [&](Barcode& code, int32_t from, int32_t size) {
    // `from` counts along the symbol's reading direction.
    core::Rect r;
    switch (angle) {
      case 90:
        r = {q, along - from - size, q + depth, along - from};
        break;
      case 180:
        r = {along - from - size, q, along - from, q + depth};
        break;
      case 270:
        r = {q, from, q + depth, from + size};
        break;
      default:
        r = {from, q, from + size, q + depth};
        break;
    }
    code.DrawBarcode(canvas, r, false, 1, 1, true);
  };
  place(main, q, length);
  // The add-on starts 36 pixels after the main symbol's end, the same gap that was counted into
  // `along`.
  if (addOnWidth) place(addOn, q + length + 9 * kPixelsPerModule, addOn.Width() * kPixelsPerModule);
  return image;
}

// Where Checksum is true, the text may lack its check digit: "590123412345" gains a 7, and "12345"
// in interleaved 2 of 5 gains a 7 that also makes the digit count even. UPC-E "123457" reads as
// 012345 with check digit 7; its last digit 5 expands it to 0 01234 00005 7, which zbarimg prints
// with one more leading zero. For Codabar zbarimg prints the start and stop letters and
// ZXingReader does not.
const SymbolCase kCases[] = {
    {"EAN-8", T::bcCodeEAN8, "1234567", true, "12345670", "12345670", "EAN-8"},
    {"EAN-13", T::bcCodeEAN13, "590123412345", true, "5901234123457", "5901234123457", "EAN-13"},
    {"UPC-A", T::bcCodeUPC_A, "036000291452", true, "036000291452", "036000291452", "UPC-A"},
    // zbar gives UPC-E in its EAN-13 form.
    {"UPC-E", T::bcCodeUPC_E0, "123457", true, "0001234000057", "00123457", "UPC-E"},
    {"Code 39", T::bcCode39, "CODE-39 A", false, "CODE-39 A", "CODE-39 A", "Code39"},
    {"Code 93", T::bcCode93, "CODE 93", false, "CODE 93", "CODE 93", "Code93"},
    {"Code 128", T::bcCode128, "Hello 123456", false, "Hello 123456", "Hello 123456", "Code128"},
    {"GS1-128", T::bcGS1Code128, "(01)12345678901234(10)AB1", false, "011234567890123410AB1",
     "011234567890123410AB1", "Code128"},
    {"interleaved 2 of 5", T::bcCode_2_5_interleaved, "12345", true, "123457", "123457", "ITF"},
    {"ITF-14", T::bcCode_ITF_14, "15400141288763", false, "15400141288763", "15400141288763",
     "ITF"},
    {"Codabar", T::bcCodeCodabar, "123456", false, "A123456B", "123456", "Codabar"},
    {"EAN-13 with a 2-digit add-on", T::bcCodeEAN13, "590123412345", true, "12\n5901234123457", "",
     nullptr, T::bcCodeUPC_Supp2, "12"},
    {"EAN-13 with a 5-digit add-on", T::bcCodeEAN13, "590123412345", true, "52495\n5901234123457",
     "", nullptr, T::bcCodeUPC_Supp5, "52495"},
};

// The lines of a reader's output that are not its complaints about the environment, in
// sorted order.
std::string DecodedLines(const std::string& output) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    // A last line without a newline ends at the end of the output; `start` then passes the size
    // and the loop stops.
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Empty lines are dropped too, so a blank line cannot upset the exact comparison.
    if (!line.empty() && line.find("Connection") == std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  // Sorting makes the result independent of the order in which a reader reports the main symbol
  // and its add-on.
  std::sort(lines.begin(), lines.end());
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
  return joined;
}

TEST(BarcodePeers, SymbolsDecodeInZbarAndZXing) {
  const bool zbar = !test::FindProgram("zbarimg").empty();
  const bool zxing = !test::FindProgram("ZXingReader").empty();
  if (!zbar && !zxing) QV_PEER_MISSING() << "neither zbarimg nor ZXingReader is installed";
  test::TempDir dir;
  for (const SymbolCase& c : kCases) {
    for (int angle : {0, 90, 180, 270}) {
      SCOPED_TRACE(std::string(c.Label) + " at " + std::to_string(angle));
      const std::vector<uint8_t> png =
          platform::imaging::EncodePng(DrawSymbol(c, angle)->ToBitmap());
      const core::String file =
          dir.Write(core::U16(std::string(c.Label) + std::to_string(angle) + ".png"),
                    std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
      std::string output;
      if (zbar) {
        std::vector<std::string> argv = {"zbarimg", "--raw", "-q"};
        // Options are added only for the cases that need them, so the other symbols are read with
        // zbarimg's own defaults. Without the UPC-A option that symbol would come back as an
        // EAN-13 number with a leading zero.
        if (!c.AddOnText.empty()) {
          argv.push_back("-Sean2.enable");
          argv.push_back("-Sean5.enable");
        }
        if (c.Type == T::bcCodeUPC_A) argv.push_back("-Supca.enable");
        if (c.Type == T::bcCode_2_5_interleaved) argv.push_back("-Si25.min-length=4");
        argv.push_back(core::U8(file));
        test::RunProgram(argv, output);
        // zbarimg has to give exactly these lines, so a second, false symbol in the image fails
        // the case as well.
        EXPECT_EQ(DecodedLines(output), c.Zbar) << "zbarimg";
      }
      if (zxing && c.ZXingFormat) {
        test::RunProgram({"ZXingReader", "-1", "-format", c.ZXingFormat, core::U8(file)}, output);
        // The quotes around the text keep a longer decoded text from passing as a match.
        EXPECT_NE(output.find(std::string(c.ZXingFormat) + " \"" + c.ZXing + "\""),
                  std::string::npos)
            << "ZXingReader: " << output;
      }
    }
  }
}

// A QR symbol of 4 pixels a module with a quiet zone of 4 modules, drawn at `angle`.
std::vector<uint8_t> QRPng(BarcodeQR& qr, int angle) {
  qr.SetShowText(false);
  qr.SetQuietZone(4);
  qr.SetRotation(angle);
  // Read after the quiet zone and rotation are set, as both affect the size the canvas needs.
  platform::graphics::ImageCanvas canvas(qr.GetRotatedWidth(), qr.GetRotatedHeigh());
  canvas.GetBrush().Color = 0xFFFFFF;
  canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
  qr.Draw2DBarcode(canvas, 1, 1, 0, 0);
  return platform::imaging::EncodePng(canvas.ToBitmap());
}

TEST(BarcodePeers, QRSymbolsDecodeInZXingAndZbar) {
  const bool zbar = !test::FindProgram("zbarimg").empty();
  const bool zxing = !test::FindProgram("ZXingReader").empty();
  if (!zbar && !zxing) QV_PEER_MISSING() << "neither zbarimg nor ZXingReader is installed";
  struct QRCase {
    const char* Label;
    QRCodeEncoding Encoding;
    core::String Text;
    std::string Decoded;
    // False for the text that switches character sets by ECI, which is checked with ZXingReader
    // alone.
    bool Zbar;
  };
  const QRCase cases[] = {
      {"Latin-1", QRCodeEncoding::qrISO88591, u"Gr\u00FC\u00DFe, caf\u00E9 12", "Grüße, café 12",
       true},
      {"UTF-8", QRCodeEncoding::qrUTF8NoBOM,
       u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440", "Привет, мир", true},
      {"Kanji", QRCodeEncoding::qrShift_JIS, u"\u70B9\u8317\u65E5\u672C", "点茗日本", true},
      {"ECI", QRCodeEncoding::qrAuto,
       u"&ECI26;Gr\u00FC\u00DFe &ECI22;\u041F\u0440\u0438\u0432\u0435\u0442", "Grüße Привет",
       false},
  };
  test::TempDir dir;
  // Four texts, four error levels and four angles make 64 symbols.
  for (const QRCase& c : cases)
    for (QRErrorLevels level :
         {QRErrorLevels::ecL, QRErrorLevels::ecM, QRErrorLevels::ecQ, QRErrorLevels::ecH})
      for (int angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(std::string(c.Label) + " level " + std::to_string(static_cast<int>(level)) +
                     " at " + std::to_string(angle));
        BarcodeQR qr;
        qr.SetEncoding(c.Encoding);
        qr.SetErrorLevels(level);
        qr.SetText(c.Text);
        // Stops the test on a refused text, before an image is made from a symbol that does not
        // hold it.
        ASSERT_TRUE(qr.ErrorText().empty()) << core::U8(qr.ErrorText());
        const std::vector<uint8_t> png = QRPng(qr, angle);
        const core::String file =
            dir.Write(core::U16(std::string(c.Label) + std::to_string(static_cast<int>(level)) +
                                std::to_string(angle) + ".png"),
                      std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        std::string output;
        if (zxing) {
          // Without "-1", which escapes every character beyond ASCII.
          test::RunProgram({"ZXingReader", "-format", "QRCode", core::U8(file)}, output);
          EXPECT_NE(output.find("\"" + c.Decoded + "\""), std::string::npos)
              << "ZXingReader: " << output;
        }
        // One error level is enough for zbarimg here, while ZXingReader reads all four.
        if (zbar && c.Zbar && level == QRErrorLevels::ecM) {
          // The order of the options matters: -Sdisable turns every symbology off, then QR alone
          // is turned on. Nothing else found in the modules can then add a line to the exact
          // comparison.
          test::RunProgram(
              {"zbarimg", "--raw", "-q", "-Sdisable", "-Sqrcode.enable", core::U8(file)}, output);
          EXPECT_EQ(DecodedLines(output), c.Decoded) << "zbarimg";
        }
      }
}

}  // namespace
}  // namespace qv::barcode
