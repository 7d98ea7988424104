// GS1 DataBar Expanded: the input checks and their messages, the bit string of each
// encodation method, and symbols that ZXingReader and zbarimg decode back to their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "barcodes/gs1_databar.h"
#include "barcodes/linear_encoder.h"
#include "core/strings.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::barcode {
namespace {

std::string DatabarError(const std::string& text) {
  try {
    DatabarExpandedBits(text);
  } catch (const BarcodeException& e) {
    return core::U8(e.Message());
  }
  return "";
}

TEST(GS1DatabarTest, InputChecksGiveTheirMessages) {
  const struct {
    std::string Text;
    std::string Message;
  } cases[] = {
      {"01)12345678901234", "Data does not start with an AI"},
      {"(01)123", "Invalid data _length for AI"},
      {"(23)1", "Invalid AI value"},
      {"(10)ABC#1", "Error in ParseGS1 02"},
      {"(01)12345678901234(10", "Malformed AI in input data (brackets don't match)"},
      // A closing bracket first: the count ends at zero, the text still does not balance.
      {"(10)12)3(x4", "Malformed AI in input data (brackets don't match)"},
      {"(0(1))12", "Found nested brackets in input data"},
      {"(12345)1", "Invalid AI in input data (AI too long)"},
      {"(1)1", "Invalid AI in input data (AI too short)"},
      {"(1A)1", "Invalid AI in input data (non-numeric characters in AI)"},
      {"(01)(10)1", "Empty data field in input data"},
      {"(10)\x01", "Control characters are not supported by GS1"},
      {"(10)" + std::string(60, 'a'), "Error in ParseGS1 03"},
      {"(01)12345678901234", ""},
      {"(01)98765432109879(3103)001234", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DatabarError(c.Text), c.Message) << c.Text;
}

TEST(GS1DatabarTest, MethodsAndLengths) {
  // (01) alone: method 1XX, 48 bits, four data characters (an odd five with the check).
  const std::string gtin = DatabarExpandedBits("(01)12345678901234");
  EXPECT_EQ(gtin.size(), 48u);
  EXPECT_EQ(gtin.substr(0, 4), "0110");
  // Variable-weight GTIN with a weight in kilograms: method 0100 after the linkage flag.
  EXPECT_EQ(DatabarExpandedBits("(01)98765432109879(3103)001234").substr(0, 5), "00100");
  // No GTIN first: method 00XX.
  EXPECT_EQ(DatabarExpandedBits("(10)ABC123").substr(0, 3), "000");
  // Every symbol holds a whole number of 12-bit characters, at least three.
  for (const char* text : {"(10)1", "(21)A", "(01)12345678901234(10)ABC", "(90)abc!?"}) {
    const std::string bits = DatabarExpandedBits(text);
    EXPECT_EQ(bits.size() % 12, 0u) << text;
    EXPECT_GE(bits.size(), 36u) << text;
  }
}

TEST(GS1DatabarTest, StackedRowsAndColumns) {
  GS1DatabarES es;
  es.SetText(u"(01)12345678901234(10)ABCDEF123456(21)XYZ");
  ASSERT_EQ(es.ErrorText(), u"") << core::U8(es.ErrorText());
  const DatabarSymbol* two = es.Base();
  ASSERT_NE(two, nullptr);
  es.SetColumns(1);
  const DatabarSymbol* one = es.Base();
  ASSERT_NE(one, nullptr);
  // Three separator rows between data rows; one segment pair a row with Columns 1.
  const int32_t pairs = (one->DataChars + 2) / 2;
  EXPECT_EQ(one->Rows, pairs + 3 * (pairs - 1));
  EXPECT_EQ(one->Width, 2 + 49 + 2);
  es.SetColumns(0);  // counts as 1
  EXPECT_EQ(es.Base()->Rows, pairs + 3 * (pairs - 1));
}

// A symbol of 4 pixels a module, 40 modules high, with a white margin, drawn at `angle`.
std::vector<uint8_t> DatabarPng(GS1Databar& d, int angle) {
  d.SetShowText(false);
  d.SetQuietZone(48);
  d.SetPixelWidth(4);
  d.SetPixelHeight(4);
  d.SetHeight(160);
  d.SetRotation(angle);
  platform::graphics::ImageCanvas canvas(d.GetRotatedWidth(), d.GetRotatedHeigh());
  canvas.GetBrush().Color = 0xFFFFFF;
  canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
  d.Draw2DBarcode(canvas, 1, 1, 0, 0);
  return platform::imaging::EncodePng(canvas.ToBitmap());
}

TEST(GS1DatabarTest, SymbolsDecodeInZXingAndZbar) {
  const bool zxing = !test::FindProgram("ZXingReader").empty();
  const bool zbar = !test::FindProgram("zbarimg").empty();
  if (!zxing && !zbar) QV_PEER_MISSING() << "neither ZXingReader nor zbarimg is installed";
  const struct {
    const char* Label;
    std::string Text;
    bool ZXing;  // ZXingReader finds no symbol holding a GTIN alone
  } cases[] = {
      {"gtin", "(01)12345678901231", false},
      {"gtin and lot", "(01)12345678901231(10)ABC123", true},
      {"general purpose", "(10)abc-DEF/123*x(21)98765", true},
      {"weight kg", "(01)98765432109879(3103)001234", true},
      {"weight lb", "(01)98765432109879(3202)001234", true},
      {"price", "(01)98765432109879(3922)12345", true},
      {"price with currency", "(01)98765432109879(3932)97812345", true},
      {"weight and date", "(01)98765432109879(3102)001234(15)261219", true},
      {"twenty-two characters", "(01)12345678901231(10)ABCDEFGHIJKLMNOPQRST(21)77777777777777",
       true},
  };
  test::TempDir dir;
  for (const auto& c : cases)
    for (int angle : {0, 90, 180, 270}) {
      SCOPED_TRACE(std::string(c.Label) + " at " + std::to_string(angle));
      GS1DatabarE d;
      d.SetText(core::U16(c.Text));
      ASSERT_EQ(d.ErrorText(), u"") << core::U8(d.ErrorText());
      const std::vector<uint8_t> png = DatabarPng(d, angle);
      const core::String file =
          dir.Write(core::U16(std::string(c.Label) + std::to_string(angle) + ".png"),
                    std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
      std::string output;
      if (zxing && c.ZXing) {
        test::RunProgram({"ZXingReader", "-format", "DataBarExpanded", core::U8(file)}, output);
        EXPECT_NE(output.find("\"" + c.Text + "\""), std::string::npos) << output;
      }
      if (zbar && angle == 0) {
        // zbarimg gives the element strings without brackets.
        std::string raw;
        for (char ch : c.Text)
          if (ch != '(' && ch != ')') raw += ch;
        test::RunProgram({"zbarimg", "--raw", "-q", core::U8(file)}, output);
        output.erase(std::remove(output.begin(), output.end(), '\x1d'), output.end());
        // zbarimg reads at most 20 symbol characters.
        if (d.Base()->DataChars < 20) {
          EXPECT_NE(output.find(raw + "\n"), std::string::npos) << "zbarimg: " << output;
        }
      }
    }
}

TEST(GS1DatabarTest, StackedSymbolsDecodeInZbar) {
  if (test::FindProgram("zbarimg").empty()) QV_PEER_MISSING() << "zbarimg is not installed";
  test::TempDir dir;
  // Rows of one to six segment pairs, with a short last row of either parity. (zbarimg
  // finds no symbol of three pairs a row when it has three rows or more.)
  const struct {
    std::string Text;
    std::vector<int32_t> Columns;
  } cases[] = {
      {"(01)12345678901231(10)ABC", {1, 2, 3, 4}},
      {"(01)12345678901231(10)ABCDEFGH", {1, 2, 3, 4, 5}},
      {"(01)12345678901231(10)ABCDEF123456(21)XYZ", {1, 2, 4, 5, 6}},
      {"(01)12345678901231(10)ABCDEFGHIJKLMNOPQ", {1, 2, 4, 5, 6}},
  };
  for (const auto& c : cases)
    for (int32_t columns : c.Columns) {
      SCOPED_TRACE(c.Text + " in rows of " + std::to_string(columns));
      GS1DatabarES d;
      d.SetColumns(columns);
      d.SetText(core::U16(c.Text));
      ASSERT_EQ(d.ErrorText(), u"");
      const std::vector<uint8_t> png = DatabarPng(d, 0);
      const core::String file = dir.Write(
          u"stacked.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
      std::string raw;
      for (char ch : c.Text)
        if (ch != '(' && ch != ')') raw += ch;
      std::string output;
      test::RunProgram({"zbarimg", "--raw", "-q", core::U8(file)}, output);
      output.erase(std::remove(output.begin(), output.end(), '\x1d'), output.end());
      EXPECT_NE(output.find(raw + "\n"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace qv::barcode
