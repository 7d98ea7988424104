// The page content builder: the operators each drawing call writes, text output with
// spacing, fallback and right-to-left runs.
#include <gtest/gtest.h>

#include <functional>

#include "pdf/writers/export/export_fonts.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/tests/export_test_font.h"
#include "tests/support/peers.h"

namespace qv::pdf {
namespace {

// Draws on a fresh page and compares the content bytes that come out, exactly in the table tests
// and by fragments in the others; right-to-left reversal is checked on a plain string. Callers
// pass y measured from the top, while PDF counts from the bottom, so on the default 792-point page
// y becomes 792 - y. Colours hold red in the low byte, so 0x0000FF is written as "1 0 0 rg". Text
// tests select a font on the page before drawing, except the one that expects the exception. The
// expected text widths rest on 6 points per character at size 12.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;

// One row of the table: draw runs against a new page's content, and expected is everything the
// page then holds, so a stray operator fails the case as surely as a missing one.
struct ContentCase {
  const char* name;
  std::function<void(PSPDFPageContent&)> draw;
  const char* expected;
};

TEST(PSPDFPageContentTest, DrawingCalls) {
  // Three points, yet the polyline and polygon cases pass 2: the argument is the index of the last
  // point, not a count. With 2 the output is one m and two l; with 0 there is no segment and
  // nothing is written.
  const core::Point pts[] = {{0, 0}, {10, 0}, {10, 10}};
  const ContentCase cases[] = {
      {"filled rectangle",
       [](auto& c) {
         // The rectangle's lower edge is its PDF origin: 792 - 70 = 722, with width 110 - 10 = 100
         // and height 70 - 20 = 50.
         c.FillRect({10, 20, 110, 70}, kRed);
       },
       "10.0000 722.0000 100.0000 50.0000 re \r\n1.0000 0.0000 0.0000 rg\r\nf\r\n"},
      {"empty rectangle",
       [](auto& c) {
         // Left equals right, so the width is zero and the call must leave no trace, not even the
         // colour operator.
         c.FillRect({10, 20, 10, 70}, kRed);
       },
       ""},
      {"fill without colour", [](auto& c) { c.Fill(kPSPDFColorNone); }, "f\r\n"},
      {"stroke only", [](auto& c) { c.FillPolygon(kBlue, kPSPDFColorNone, 0); },
       "0.0000 0.0000 1.0000 RG\r\ns\r\n"},
      {"stroke and alternate fill", [](auto& c) { c.FillPolygon(kBlue, kRed, 1); },
       "0.0000 0.0000 1.0000 RG\r\n1.0000 0.0000 0.0000 rg\r\nb*\r\n"},
      {"fill only, winding", [](auto& c) { c.FillPolygon(kPSPDFColorNone, kRed, 2); },
       "1.0000 0.0000 0.0000 rg\r\nf\r\n"},
      {"default colour is the font colour",
       [](auto& c) {
         // SetFontColor writes its rg at once. The default colour of the Stroke that follows
         // resolves to the same blue, now as the stroke colour RG.
         c.SetFontColor(kBlue);
         c.Stroke(kPSPDFColorDefault, true, 2);
       },
       "0.0000 0.0000 1.0000 rg\r\n0.0000 0.0000 1.0000 RG\r\n2.0000 w\r\ns\r\n"},
      {"scale factor",
       [](auto& c) {
         c.SetScaleFactor(2);
         // Repeating the current factor must write nothing: a second cm would multiply with the
         // first and scale the page by 4.
         c.SetScaleFactor(2);
         // Under scale 2 the page is 792 / 2 = 396 units high, so y = 6 becomes 396 - 6 = 390.
         c.MoveTo(10, 6);
       },
       "2.0000 0.0000 0.0000 2.0000 0.0000 0.0000 cm\r\n10.0000 390.0000 m \r\n"},
      {"identity transform", [](auto& c) { c.ModifyWorldTransform(1, 0, 0, 1, 0, 0); }, ""},
      {"clip rectangle",
       [](auto& c) {
         // W only marks the path as a clip; the n after it ends the path without painting and
         // makes the clip take effect.
         c.SelectClipRect({0, 0, 10, 10});
       },
       "0.0000 782.0000 10.0000 10.0000 re \r\nW\r\nn\r\n"},
      {"polyline", [&](auto& c) { c.Polyline(pts, 2, 1, kRed); },
       "0.0000 792.0000 m \r\n10.0000 792.0000 l \r\n10.0000 782.0000 l \r\n"
       "1.0000 0.0000 0.0000 RG\r\n1.0000 w\r\nS\r\n"},
      {"polyline of one point", [&](auto& c) { c.Polyline(pts, 0, 1, kRed); }, ""},
      {"polygon", [&](auto& c) { c.Polygon(pts, 2, 1, kRed, kPSPDFColorNone, 0.5); },
       "0.0000 792.0000 m \r\n10.0000 792.0000 l \r\n10.0000 782.0000 l \r\n0.5000 w\r\n"
       "1.0000 0.0000 0.0000 rg\r\nf*\r\n"},
      {"ellipse", [](auto& c) { c.WriteEllipse(0, 0, 20, 10); },
       "0.0000 787.0000 m \r\n"
       "0.0000 789.7500 4.5000 792.0000 10.0000 792.0000 c\r\n"
       "15.5000 792.0000 20.0000 789.7500 20.0000 787.0000 c\r\n"
       "20.0000 784.2500 15.5000 782.0000 10.0000 782.0000 c\r\n"
       "4.5000 782.0000 0.0000 784.2500 0.0000 787.0000 c\r\n"},
      {"frame in one colour",
       [](auto& c) {
         // With one colour the four sides go into one path and share a single fill. Sides lie
         // inside the bounds: the right one starts at 10 - 1 = 9, the top one at 792 - 1 = 791.
         c.DrawFrame({0, 0, 10, 10}, kRed, kPSPDFAllBorders, 1);
       },
       "0.0000 782.0000 1.0000 10.0000 re \r\n0.0000 791.0000 10.0000 1.0000 re \r\n"
       "9.0000 782.0000 1.0000 10.0000 re \r\n0.0000 782.0000 10.0000 1.0000 re \r\n"
       "1.0000 0.0000 0.0000 rg\r\nf\r\n"},
      {"frame in two colours",
       [](auto& c) {
         // The first colour goes to the top side and the last one to the bottom. A fill paints its
         // whole path in one colour, so each side needs its own path, rg and f.
         c.DrawFrame({0, 0, 10, 10}, kRed, kPSPDFBorderTop | kPSPDFBorderBottom, 1, kBlue);
       },
       "0.0000 791.0000 10.0000 1.0000 re \r\n1.0000 0.0000 0.0000 rg\r\nf\r\n"
       "0.0000 782.0000 10.0000 1.0000 re \r\n0.0000 0.0000 1.0000 rg\r\nf\r\n"},
      {"frame without borders",
       [](auto& c) {
         c.DrawFrame({0, 0, 10, 10}, kRed, 0, 1);
       },
       ""},
      {"frame without colours",
       [](auto& c) {
         // All borders are asked for, but without a colour the sides must not even be added to the
         // path, or the next paint operator would pick them up.
         c.DrawFrame({0, 0, 10, 10}, kPSPDFColorNone, kPSPDFAllBorders, 1);
       },
       ""},
      {"pie without colour",
       [](auto& c) {
         c.Pie({0, 0, 11, 11}, {10, 5}, kPSPDFColorNone, {5, 0});
       },
       ""},
  };
  // Each case gets its own file and page, because scale, font colour and bytes already written
  // would carry over into the next expectation.
  for (const ContentCase& tc : cases) {
    PSPDFFile file;
    PSPDFPageContent& c = file.AddPage()->Content();
    tc.draw(c);
    EXPECT_EQ(c.ContentBytes(), tc.expected) << tc.name;
  }
}

TEST(PSPDFPageContentTest, PieSweeps) {
  struct Case {
    core::Point start, end;
    size_t curves;
  } cases[] = {{{10, 5}, {10, 5}, 1},  // coinciding points: one zero-length curve
               {{10, 5}, {5, 0}, 6},   // 88.9 degrees in steps of 15
               {{10, 5}, {0, 5}, 12}};
  for (const Case& tc : cases) {
    PSPDFFile file;
    PSPDFPageContent& c = file.AddPage()->Content();
    c.Pie({0, 0, 11, 11}, tc.start, kRed, tc.end);
    const std::string& s = c.ContentBytes();
    // rfind with position 0 is a prefix test: the fill colour has to come before the path begins.
    EXPECT_EQ(s.rfind("1.0000 0.0000 0.0000 rg\r\n", 0), 0u);
    size_t curves = 0;
    // The line end in the pattern keeps cm operators from being counted as curves.
    for (size_t p = s.find(" c\r\n"); p != std::string::npos; p = s.find(" c\r\n", p + 1)) ++curves;
    EXPECT_EQ(curves, tc.curves);
    // From a point on the ellipse to the centre.
    EXPECT_NE(s.find(" m \r\n"), std::string::npos);
    // The centre is 11 / 2 = 5.5 across and 792 - 5.5 = 786.5 up. Ending there lets b* close the
    // slice with the second straight edge.
    EXPECT_NE(s.find("5.5000 786.5000 l \r\nb*\r\n"), std::string::npos) << s;
  }
}

// Without spacing the text goes out as one Tj. With word spacing it is split at the blanks, and a
// Td moves on after each piece: a lone blank advances 6 + 3 = 9. The underline is a path, which
// may not stand inside a text object, so it follows ET.
TEST(PSPDFPageContentTest, TextOut) {
  using platform::fonts::FontStyle;
  struct Case {
    const char* name;
    std::u16string text;
    double wordSpacing, charSpacing;
    platform::fonts::FontStyles style;
    const char* expected;
  } cases[] = {
      {"one piece",
       u"Hi",
       0,
       0,
       {},
       "q\r\n/F0 12.0000 Tf\r\n0.0000 0.0000 0.0000 rg\r\nBT\r\n10.0000 680.9600 Td\r\n(Hi) Tj\r\n"
       "ET\r\nQ\r\n"},
      {"a blank with word spacing",
       u" ",
       3,
       0,
       {},
       "q\r\n/F0 12.0000 Tf\r\n0.0000 0.0000 0.0000 rg\r\nBT\r\n10.0000 680.9600 Td\r\n( ) Tj\r\n"
       "9.0000 0.0000 Td\r\nET\r\nQ\r\n"},
      {"words and spacing",
       u"ab c",
       2,
       0.5,
       {},
       "q\r\n/F0 12.0000 Tf\r\n0.0000 0.0000 0.0000 rg\r\nBT\r\n10.0000 680.9600 Td\r\n"
       "0.5000 Tc\r\n(ab) Tj\r\n12.5000 0.0000 Td\r\n( ) Tj\r\n8.5000 0.0000 Td\r\n(c) Tj\r\n"
       "6.0000 0.0000 Td\r\nET\r\nQ\r\n"},
      {"underlined",
       u"ab",
       0,
       0,
       {FontStyle::Underline},
       "q\r\n/F0 12.0000 Tf\r\n0.0000 0.0000 0.0000 rg\r\nBT\r\n10.0000 680.9600 Td\r\n(ab) Tj\r\n"
       "ET\r\n0.0000 0.0000 0.0000 RG\r\n0.7500 w\r\n10.0000 678.6250 m \r\n"
       "22.0000 678.6250 l \r\ns\r\nQ\r\n"},
  };
  for (const Case& tc : cases) {
    PSPDFFile file;
    PSPDFPageContent& c = file.AddPage()->Content();
    c.SetFont(test::AddAsciiTestFont(file, u"Test", tc.style));
    // Top comes before left here: 100 is y and 10 is x. The baseline lies 11.04 below the top,
    // 0.92 of the size 12, giving 792 - 100 - 11.04 = 680.96.
    c.TextOut(tc.text, tc.wordSpacing, tc.charSpacing, 100, 10);
    EXPECT_EQ(c.ContentBytes(), tc.expected) << tc.name;
  }
}

TEST(PSPDFPageContentTest, TextNeedsAFontAndKeepsStateBalanced) {
  PSPDFFile file;
  PSPDFPageContent& c = file.AddPage()->Content();
  try {
    c.DrawText(u"x", {0, 0}, 0, 0, 30);
    // Reached only if no exception was thrown, which would otherwise let the test pass unnoticed.
    ADD_FAILURE();
  } catch (const PSPDFException& e) {
    EXPECT_STREQ(e.what(), "Font not selected");
  }
  const std::string& s = c.ContentBytes();
  // Counting bare letters works because the only text drawn is "x", so no string operand can add a
  // q or Q. An unmatched q would leak graphics state into whatever is drawn next.
  EXPECT_EQ(std::count(s.begin(), s.end(), 'q'), std::count(s.begin(), s.end(), 'Q'));
}

TEST(PSPDFPageContentTest, RotatedTextAndFontSize) {
  PSPDFFile file;
  PSPDFPageContent& c = file.AddPage()->Content();
  c.SetFont(test::AddAsciiTestFont(file, u"Test"));
  // The origin is first moved to (10, 792 - 20), then the axes are turned by 90 degrees. The last
  // shift of -792 cancels the page height that the top-down conversion adds, so the text lands on
  // the turned origin.
  c.DrawText(u"a", {10, 20}, 0, 0, 90);
  EXPECT_EQ(c.ContentBytes().find("q\r\n1.0000 0.0000 0.0000 1.0000 10.0000 772.0000 cm\r\n"
                                  "0.0000 1.0000 -1.0000 0.0000 0.0000 0.0000 cm\r\n"
                                  "1.0000 0.0000 0.0000 1.0000 0.0000 -792.0000 cm\r\n"),
            0u);
  EXPECT_DOUBLE_EQ(c.TextWidth(u"ab"), 12);
  // The second argument is the wanted width. "ab" is 12 wide at size 12, so a width of 24 needs
  // the size 12 * 24 / 12 = 24.
  c.AdjustFontSize(u"ab", 24);
  EXPECT_DOUBLE_EQ(c.FontSize(), 24);
}

// Blanks and punctuation next to right-to-left letters belong to the run: in the first case the
// comma and blank move in front of the reversed word, while "world" stays as it is.
TEST(PSPDFPageContentTest, RightToLeftRunsAreReversed) {
  struct Case {
    std::u16string in, out;
  } cases[] = {{u"\u05E9\u05DC\u05D5\u05DD, world", u" ,\u05DD\u05D5\u05DC\u05E9world"},
               {u"abc", u"abc"},
               {u"x\u05D0y", u"x\u05D0y"},  // a run of one stays
               {u"\u0627\u0644 \u0639", u"\u0639 \u0644\u0627"}};
  for (const Case& tc : cases) {
    // CheckString changes its argument in place, so it works on a copy and tc.in stays intact for
    // the message.
    core::String s = tc.in;
    PDFBiDiHelper::CheckString(s);
    EXPECT_EQ(s, tc.out) << core::U8(tc.in);
  }
}

TEST(PSPDFPageContentTest, MissingCharacterSwitchesToAFallbackFont) {
  PSPDFFile file;
  PSPDFPageContent& c = file.AddPage()->Content();
  c.SetFont(test::AddAsciiTestFont(file, u"Test"));
  c.TextOut(u"a\u0416b", 0, 0, 0, 0);
  const std::string& s = c.ContentBytes();
  // The list starts with the test font alone; a second entry appears only when a fallback for
  // U+0416 was found.
  if (file.FontList().Count() < 2) QV_PEER_MISSING() << "no installed font has U+0416";
  // f1 is where the fallback is selected, and back is the last selection of the original font. The
  // order a, f1, back shows that the original is selected again after the fallback text.
  size_t a = s.find("(a) Tj"), f1 = s.find("/F1 12.0000 Tf"), back = s.rfind("/F0 12.0000 Tf");
  ASSERT_NE(f1, std::string::npos) << s;
  EXPECT_LT(a, f1);
  EXPECT_LT(f1, back);
  // b is written in the fallback font, which is a composite font that has U+0416.
  EXPECT_EQ(s.find("(b) Tj"), std::string::npos) << s;
  // Index 1 is the second font of the file, the one the content refers to as F1.
  auto* fallback = dynamic_cast<PSPDFCIDFont*>(file.FontList().GetItem(1));
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->CanEncodeText(u'\u0416'));
}

}  // namespace
}  // namespace qv::pdf
