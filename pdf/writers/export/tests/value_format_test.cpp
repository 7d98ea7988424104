// The export writer's text forms of numbers, dates, strings and operands.
#include <gtest/gtest.h>

#include "core/date_time.h"
#include "pdf/writers/export/value_format.h"

namespace qv::pdf {
namespace {

// Checks the exact text the export writer produces for numbers, colours, strings and dates, mostly
// through small tables of input and expected output. The number cases pin the edges of rounding:
// 0.00005 goes up to 0.0001, and -0.00001 loses its sign along with its digits.
TEST(PSPDFValueFormatTest, NumbersHaveFourDecimals) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1, "1.0000"},         {-0.5, "-0.5000"},
               {12.34567, "12.3457"}, {12.5, "12.5000"},
               {0, "0.0000"},         {-0.00001, "0.0000"},
               {0.00005, "0.0001"},   {1234567.25, "1234567.2500"},
               {1.0 / 255, "0.0039"}};
  for (const Case& c : cases) EXPECT_EQ(PSPDFFloatToStr(c.value), c.text) << c.value;
}

TEST(PSPDFValueFormatTest, Operands) {
  EXPECT_EQ(PSPDFColorToStr(0xFFFFFF), "1.0000 1.0000 1.0000");
  // The low byte is red: 0x0000FF gives 1 0 0.
  EXPECT_EQ(PSPDFColorToStr(0x0000FF), "1.0000 0.0000 0.0000");
  EXPECT_EQ(PSPDFColorToStr(0xFF0000), "0.0000 0.0000 1.0000");
}

TEST(PSPDFValueFormatTest, Strings) {
  EXPECT_EQ(PSPDFHexText(u"Hi"), "00480069");
  EXPECT_EQ(PSPDFHexText(u"\u20AC"), "20AC");
  // The explicit length keeps the leading zero byte, which would otherwise end the string.
  EXPECT_EQ(PSPDFHexBytes(std::string_view("\x00\xAB\x7F", 3)), "00AB7F");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a\\(b", "a\\\\\\(b"},
               {"(x)", "\\(x\\)"},
               {"l1\r\nl2", "l1\\r\\nl2"},
               {"tab\tbs\b", "tab\tbs\b"},
               {"", ""}};
  // Backslash, parentheses, CR and LF are escaped; tab and backspace pass through as they are.
  for (const Case& c : cases) EXPECT_EQ(PSPDFEscapeLiteral(c.in), c.out) << c.in;
}

TEST(PSPDFValueFormatTest, Dates) {
  double t = core::EncodeDate(2024, 3, 5) + core::EncodeTime(14, 7, 9, 0);
  struct Case {
    bool utc;
    int32_t offset;
    const char* text;
  } cases[] = {{true, 60, "D:20240305140709Z"},
               {false, 0, "D:20240305140709Z"},
               {false, 60, "D:20240305140709+01'00'"},
               {false, -330, "D:20240305140709-05'30'"},
               {false, 545, "D:20240305140709+09'05'"}};
  // The offset is appended in hours and minutes and leaves the clock digits alone: 545 is 9 * 60 +
  // 5, so +09'05'. With utc set it is ignored.
  for (const Case& c : cases) EXPECT_EQ(PSPDFDateToString(t, c.utc, c.offset), c.text);
  // The zone's own offset: universal time in "UTC".
  EXPECT_EQ(PSPDFDateToString(t, true), "D:20240305140709Z");
}

}  // namespace
}  // namespace qv::pdf
