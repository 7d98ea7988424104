// The layout engine at 600 per inch and the drawing of its lines, in Liberation Sans (the
// font Arial resolves to) on image surfaces, with the vector canvas recording the output.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <sstream>
#include <tuple>

#include "platform/fonts/font_coverage.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/canvas_image.h"
#include "reports/graphics/vector_canvas.h"
#include "reports/text/draw_text.h"
#include "reports/text/html_tags.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"

namespace qv::report::text {
namespace {

// Configures a layout the way a text object does.
class DrawTextTest : public ::testing::Test {
 protected:
  void Configure(int32_t size, long double lineSpacing, core::Rect box, bool wordBreak = false,
                 bool tags = false, int32_t rotation = 0, long double paragraphGap = 0) {
    font.SetName(u"Arial");
    font.SetSize(size);
    font.SetColor(0);
    dt.SetFont(font);
    dt.SetOptions(true, tags, false, wordBreak, true, true, rotation);
    dt.SetGaps(paragraphGap, 0, lineSpacing);
    dt.SetDimensions(1, 1, 1, box, box);
  }
  void SetLines(std::vector<core::String> lines, bool firstParaBreak = false) {
    dt.SetText(lines, firstParaBreak);
  }
  // The width of a text in report units at the measuring resolution.
  static long double ReportWidth(core::StringView s, bool bold = false) {
    std::vector<int32_t> adv(s.size());
    platform::fonts::FontDescription d{u"Arial", 0, bold};
    platform::fonts::GetCharAdvances(d, 83, s, adv);
    return std::accumulate(adv.begin(), adv.end(), 0) / 6.25L;
  }
  std::vector<core::String> Lines() {
    std::vector<core::String> out;
    for (const LaidOutLine& l : dt.Text()) out.push_back(l.Text);
    return out;
  }
  DrawText dt;
  platform::fonts::Font font;
};

TEST_F(DrawTextTest, EmptyAndShortLinesAreOneLineEach) {
  Configure(10, 2, {0, 0, 200, 100});
  SetLines({u"", u"short"});
  ASSERT_EQ(dt.Text().size(), 2u);
  EXPECT_EQ(dt.Text()[0].Text, u" ");
  EXPECT_EQ(dt.Text()[0].Flags, 3);
  EXPECT_EQ(dt.Text()[1].Text, u"short");
  EXPECT_EQ(dt.Text()[1].Flags, 3);
  EXPECT_EQ(dt.GetInBoundsText(), u" \r\nshort\r\n");
}

TEST_F(DrawTextTest, WordsWrapAtBlanksAndLongWordsAreCut) {
  const core::String words = u"alpha beta gamma delta";
  Configure(10, 2, {0, 0, static_cast<int32_t>(ReportWidth(u"gamma delta")) + 2, 100});
  SetLines({words});
  EXPECT_EQ(Lines(), (std::vector<core::String>{u"alpha beta", u"gamma delta"}));
  EXPECT_EQ(dt.Text()[0].Flags, 1);
  EXPECT_EQ(dt.Text()[1].Flags, 2);
  EXPECT_FALSE(dt.ForcedWordBreak());

  const core::String word = u"abcdefghijklmnopqrstuvwxyz";
  Configure(10, 2, {0, 0, 30, 100});
  SetLines({word});
  const auto lines = Lines();
  EXPECT_GT(lines.size(), 2u);
  EXPECT_TRUE(dt.ForcedWordBreak());
  core::String joined;
  for (const auto& l : lines) {
    joined += l;
    EXPECT_LE(ReportWidth(l), 30) << core::U8(l);
  }
  EXPECT_EQ(joined, word);
  // With syllable breaking a Latin word has no breaks and is cut the same way.
  Configure(10, 2, {0, 0, 30, 100}, true);
  SetLines({word});
  EXPECT_EQ(Lines(), lines);
}

TEST_F(DrawTextTest, CyrillicSyllables) {
  struct SyllableCase {
    const char16_t* Word;
    std::vector<int32_t> Breaks;
  };
  const SyllableCase cases[] = {
      {u"\u041C\u0410\u041C\u0410", {2}},                                         // МАМА
      {u"\u041C\u0410\u0421\u0421\u0410", {3}},                                   // МАССА
      {u"\u0414\u041E\u041C", {}},                                                // ДОМ
      {u"\u0420\u0415\u041F\u041E\u0420\u0422", {2}},                             // РЕПОРТ
      {u"\u0422\u0415\u041A\u0421\u0422\u041E\u0412\u042B\u0419", {2, 3, 4, 6}},  // ТЕКСТОВЫЙ
  };
  for (const SyllableCase& c : cases)
    EXPECT_EQ(DrawText::CyrillicBreakPositions(c.Word), c.Breaks) << core::U8(c.Word);

  // программирование, in a box narrower than the word.
  const core::String word =
      u"\u043F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0438\u0440\u043E\u0432\u0430\u043D\u0438"
      u"\u0435";
  Configure(10, 2, {0, 0, static_cast<int32_t>(ReportWidth(word) / 2), 100}, true);
  SetLines({u"x " + word});
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].back(), u'-');
  EXPECT_TRUE(core::StartsWith(lines[0], u"x "));
  EXPECT_FALSE(dt.ForcedWordBreak());
}

TEST_F(DrawTextTest, NoWrapSpansAndParagraphGap) {
  const int32_t width = static_cast<int32_t>(ReportWidth(u"aaa bbb")) + 2;
  Configure(10, 2, {0, 0, width, 100}, false, true);
  SetLines({u"aaa bbb ccc"});
  EXPECT_EQ(Lines()[0], u"aaa bbb");
  SetLines({u"aaa <nowrap>bbb ccc</nowrap>"});
  EXPECT_EQ(Lines()[0], u"aaa");

  // A line that fits the box but not the box less the paragraph gap.
  Configure(10, 2, {0, 0, width, 100}, false, false, 0, 10);
  SetLines({u"aaa bbb"});
  EXPECT_EQ(dt.Text().size(), 2u);
  SetLines({u"aaa bbb"}, true);
  EXPECT_EQ(dt.Text().size(), 1u);
}

TEST_F(DrawTextTest, HeightsAndUnusedSpace) {
  // 12 points are 100 pixels at 600 per inch: 16 report units a line.
  Configure(12, 0, {0, 0, 200, 31});
  SetLines({u"one", u"two"});
  EXPECT_EQ(dt.LineHeight(), 16);
  EXPECT_EQ(dt.UnusedSpace(), 0.0001L);
  Configure(12, 0, {0, 0, 200, 30});
  EXPECT_EQ(dt.UnusedSpace(), 15);
  Configure(12, 0, {0, 0, 200, 10});
  EXPECT_EQ(dt.UnusedSpace(), 0);

  platform::fonts::FontMetrics m;
  ASSERT_TRUE(platform::fonts::GetEmFontMetrics({u"Arial"}, 100, m));
  for (long double ls : {2.0L, -2.0L}) {
    Configure(12, ls, {0, 0, 200, 100});
    SetLines({u"one", u"two", u"three"});
    const long double extra = std::max<long double>(0, m.Height() / 6.25L - (16 + ls));
    EXPECT_NEAR(dt.CalcHeight(), (16 + ls) * 3 + extra + (ls < 0 ? 2 : 0), 1e-9) << (double)ls;
  }
}

TEST_F(DrawTextTest, SplitCarriesTagsIntoTheRest) {
  Configure(10, 2, {0, 0, 200, 100});
  SetLines({u"fits"});
  bool paraBreak = true;
  EXPECT_EQ(dt.GetOutBoundsText(paraBreak), u"");
  EXPECT_FALSE(paraBreak);
  EXPECT_EQ(dt.GetInBoundsText(), u"fits\r\n");

  const int32_t width = static_cast<int32_t>(ReportWidth(u"word word", true)) + 2;
  Configure(10, 2, {0, 0, width, 30}, false, true);  // two lines fit
  SetLines({u"<b>word word word word word word</b>", u"next"});
  ASSERT_GT(dt.Text().size(), 2u);
  const core::String rest = dt.GetOutBoundsText(paraBreak);
  EXPECT_TRUE(paraBreak);
  EXPECT_EQ(dt.Text().size(), 2u);
  EXPECT_TRUE(core::StartsWith(rest, u"<font color=\"#000000\"><b>word word")) << core::U8(rest);
  EXPECT_TRUE(core::EndsWith(rest, u"</b>\r\nnext\r\n")) << core::U8(rest);
  // The rest starts at the blank before its first word, which the cut paragraph drops.
  EXPECT_EQ(dt.GetInBoundsText(), u"<b>word word word word");
}

// Cutting a text laid out only as far as the box reaches gives what the whole layout
// gives: the lines kept, the rest with its tags, and the paragraph flag.
TEST_F(DrawTextTest, BoxLinesOnlyCutsAsTheWholeLayout) {
  std::vector<core::String> paragraphs;
  for (int32_t i = 0; i < 40; ++i) paragraphs.push_back(u"line " + core::IntToStr(i));
  core::String longParagraph;
  for (int32_t i = 0; i < 60; ++i) longParagraph += u"<b>word</b> " + core::IntToStr(i) + u" ";
  const std::vector<core::String> mixed = {u"first", longParagraph, u"", u"last words here"};
  const int32_t width = static_cast<int32_t>(ReportWidth(u"word word word", true)) + 2;
  struct Case {
    const std::vector<core::String>* Text;
    int32_t Height;  // 10 points with a spacing of 2: about 15 units a line
    bool WordBreak;
  };
  const Case cases[] = {
      {&paragraphs, 10, false},   {&paragraphs, 31, false}, {&paragraphs, 150, false},
      {&paragraphs, 1000, false}, {&mixed, 20, false},      {&mixed, 95, false},
      {&mixed, 95, true},         {&mixed, 300, false},     {&mixed, 5000, false},
  };
  for (const Case& c : cases) {
    const auto cut = [&](bool boxOnly, size_t& laidOut) {
      Configure(10, 2, {0, 0, width, c.Height}, c.WordBreak, true);
      dt.SetText(*c.Text, false, 0, boxOnly);
      laidOut = dt.Text().size();
      bool paraBreak = false;
      const core::String rest = dt.GetOutBoundsText(paraBreak);
      return std::make_tuple(rest, paraBreak, core::String(dt.GetInBoundsText()), Lines());
    };
    size_t all = 0, part = 0;
    const auto whole = cut(false, all);
    const auto box = cut(true, part);
    EXPECT_EQ(box, whole) << c.Height << " " << c.Text->size();
    EXPECT_LE(part, static_cast<size_t>((c.Height + 1) / 15 + 2)) << c.Height;
    if (part < all) {
      EXPECT_FALSE(std::get<0>(box).empty()) << c.Height;
    }
  }
}

TEST_F(DrawTextTest, RotatedTextWrapsAgainstTheHeight) {
  Configure(10, 2, {0, 0, 300, 40}, false, false, 90);
  SetLines({u"alpha beta gamma delta"});
  EXPECT_GT(dt.Text().size(), 1u);
  Configure(10, 2, {0, 0, 300, 40});
  SetLines({u"alpha beta gamma delta"});
  EXPECT_EQ(dt.Text().size(), 1u);
}

TEST_F(DrawTextTest, WidthsEqualHarfBuzzAdvances) {
  const std::string hbShape = test::FindProgram("hb-shape");
  const std::string fcMatch = test::FindProgram("fc-match");
  if (hbShape.empty() || fcMatch.empty()) QV_PEER_MISSING() << "hb-shape or fc-match not installed";
  std::string file;
  ASSERT_EQ(test::RunProgram({fcMatch, "-f", "%{file}", "Liberation Sans"}, file), 0);
  const core::String line = u"Quarterly report: 1,234.50 (AVG) - fi fl";
  std::string out;
  ASSERT_EQ(test::RunProgram(
                {hbShape, "--features=-liga,-kern,-clig", "--font-size=83", "--no-glyph-names",
                 "--no-clusters", "--output-format=json", file, core::U8(line)},
                out),
            0);
  int64_t sum = 0;
  for (size_t at = out.find("\"ax\":"); at != std::string::npos; at = out.find("\"ax\":", at + 1))
    sum += std::stoll(out.substr(at + 5));
  Configure(10, 2, {0, 0, 10000, 100});
  dt.SetOptions(false, false, false, false, true, true, 0);
  SetLines({line});
  EXPECT_EQ(std::llround(dt.CalcWidth() * 6.25L), sum);
}

// Arabic measures as it shows: joined, its lam-alef pairs one ligature each, as HarfBuzz
// shapes it with the face's own features, not as the sum of its isolated letters.
TEST_F(DrawTextTest, ArabicMeasuresShapedAsItShows) {
  const std::string hbShape = test::FindProgram("hb-shape");
  const std::string fcMatch = test::FindProgram("fc-match");
  if (hbShape.empty() || fcMatch.empty()) QV_PEER_MISSING() << "hb-shape or fc-match not installed";
  std::string file;
  ASSERT_EQ(test::RunProgram({fcMatch, "-f", "%{file}", "DejaVu Sans"}, file), 0);
  const core::String word = u"\u0627\u0644\u0627\u0633\u0644\u0627\u0645";
  std::string out;
  ASSERT_EQ(test::RunProgram({hbShape, "--font-size=83", "--no-glyph-names", "--no-clusters",
                              "--output-format=json", file, core::U8(word)},
                             out),
            0);
  int64_t shaped = 0, glyphs = 0;
  for (size_t at = out.find("\"ax\":"); at != std::string::npos; at = out.find("\"ax\":", at + 1)) {
    shaped += std::stoll(out.substr(at + 5));
    ++glyphs;
  }
  EXPECT_LT(glyphs, static_cast<int64_t>(word.size()));  // the ligatures
  std::vector<int32_t> isolated(word.size());
  platform::fonts::GetCharAdvances({u"DejaVu Sans"}, 83, word, isolated);
  Configure(10, 2, {0, 0, 10000, 100});
  font.SetName(u"DejaVu Sans");
  dt.SetFont(font);
  dt.SetOptions(false, false, false, false, true, true, 0);
  SetLines({word});
  EXPECT_EQ(std::llround(dt.CalcWidth() * 6.25L), shaped);
  EXPECT_NE(std::accumulate(isolated.begin(), isolated.end(), int64_t{0}), shaped);
}

// Drawing: the corrections, alignments, rotation and runs, read from the recording.
class TextDrawingTest : public DrawTextTest {
 protected:
  void DrawOn(HAlign h, VAlign v = VAlign::vaTop,
              UnderlinesTextMode u = UnderlinesTextMode::ulmNone) {
    vc.Clear();
    dt.SetVC(&vc);
    dt.Draw(canvas, h, v, u);
  }
  // The records of laid-out line i, told apart by their Y.
  int64_t RecordsEnd(int32_t from, int32_t to) {
    const auto& last = vc.Items(to - 1);
    (void)from;
    return last.X() + last.TextLength();
  }
  platform::graphics::ImageCanvas canvas{400, 300};
  graphics::VectorCanvas vc;
};

TEST_F(TextDrawingTest, StepsSpreadByBisection) {
  std::vector<int32_t> v(100, 0);
  DrawText::SpreadSteps(v, 100, -3);
  std::vector<int32_t> changed;
  for (int32_t i = 0; i < 100; ++i)
    if (v[static_cast<size_t>(i)]) changed.push_back(i);
  EXPECT_EQ(changed, (std::vector<int32_t>{24, 61, 86}));
  EXPECT_EQ(v[24], -1);
  std::vector<int32_t> w(10, 0);
  DrawText::SpreadSteps(w, 10, 23);
  EXPECT_EQ(w, (std::vector<int32_t>{2, 3, 2, 2, 2, 3, 2, 3, 2, 2}));
}

TEST_F(TextDrawingTest, JustifiedLinesFillTheBoxAndTheLastLineIsLeft) {
  Configure(10, 2, {10, 10, 210, 200});
  SetLines({u"one two three four five six seven eight nine ten eleven twelve"});
  ASSERT_GT(dt.Text().size(), 1u);
  DrawOn(HAlign::haBlock);
  ASSERT_EQ(vc.Count(), static_cast<int32_t>(dt.Text().size()));
  const auto& first = vc.Items(0);
  EXPECT_EQ(first.X(), 10);
  EXPECT_EQ(first.X() + first.TextLength(), 210);
  // The blanks share the excess: their advances differ by at most one, larger first.
  std::vector<int32_t> blanks;
  for (size_t j = 0; j < first.Str().size(); ++j)
    if (first.Str()[j] == u' ') blanks.push_back(first.Dx()[j]);
  ASSERT_GE(blanks.size(), 2u);
  EXPECT_LE(blanks.front() - blanks.back(), 1);
  EXPECT_TRUE(std::is_sorted(blanks.rbegin(), blanks.rend()));
  const auto& last = vc.Items(vc.Count() - 1);
  EXPECT_EQ(last.X(), 10);
  EXPECT_LT(last.X() + last.TextLength(), 210);
}

TEST_F(TextDrawingTest, RightAlignmentOfBoldEndsOnePixelFurtherLeft) {
  Configure(10, 2, {10, 10, 210, 100});
  SetLines({u"right"});
  DrawOn(HAlign::haRight);
  const int64_t regular = vc.Items(0).X() + vc.Items(0).TextLength();
  font.SetStyle({platform::fonts::FontStyle::Bold});
  dt.SetFont(font);
  SetLines({u"right"});
  DrawOn(HAlign::haRight);
  const int64_t bold = vc.Items(0).X() + vc.Items(0).TextLength();
  EXPECT_EQ(regular, 210);
  EXPECT_EQ(bold, regular - 1);
}

TEST_F(TextDrawingTest, RotationNinetyStartsBottomLeft) {
  Configure(10, 2, {10, 10, 110, 150}, false, false, 90);
  SetLines({u"up", u"next"});
  DrawOn(HAlign::haLeft);
  ASSERT_EQ(vc.Count(), 2);
  EXPECT_EQ(vc.Items(0).X(), 10);
  EXPECT_EQ(vc.Items(0).Y(), 150);
  EXPECT_GT(vc.Items(1).X(), vc.Items(0).X());
  EXPECT_EQ(vc.Items(1).Y(), 150);
}

TEST_F(TextDrawingTest, SubscriptRunIsLowered) {
  Configure(10, 2, {0, 0, 300, 100}, false, true);
  SetLines({u"H<sub>2</sub>O<sup>3</sup>"});
  DrawOn(HAlign::haLeft);
  ASSERT_EQ(vc.Count(), 4);
  EXPECT_EQ(vc.Items(1).Str(), u"2");
  EXPECT_EQ(vc.Items(1).Y(), vc.Items(0).Y() + 7);
  EXPECT_EQ(vc.Items(3).Y(), vc.Items(0).Y());
  EXPECT_EQ(vc.Items(1).X(), vc.Items(0).X() + vc.Items(0).TextLength());
}

TEST_F(TextDrawingTest, UnderlinesRuleAnEmptyBox) {
  Configure(10, 2, {0, 0, 200, 100});
  SetLines({});
  canvas.Clear(0xFFFFFF);
  canvas.SetPen({0x0000FF, 1});
  DrawOn(HAlign::haLeft, VAlign::vaTop, UnderlinesTextMode::ulmUnderlinesAll);
  int32_t rules = 0;
  for (int32_t y = 0; y < 100; ++y)
    if (canvas.Pixel(100, y) == 0x0000FF) ++rules;
  // Rules every line pitch of 10 points on the screen (13 + 2 pixels).
  EXPECT_EQ(rules, 6);
}

TEST_F(TextDrawingTest, MonoFontDrawsColouredRunsBlack) {
  const auto redPixels = [&](bool mono) {
    Configure(20, 2, {0, 0, 300, 100}, false, true);
    dt.SetUseMonoFont(mono);
    SetLines({u"<font color=red>RED RED</font>"});
    canvas.Clear(0xFFFFFF);
    DrawOn(HAlign::haLeft);
    int32_t n = 0;
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 200; ++x) {
        const uint32_t p = canvas.Pixel(x, y);
        if ((p & 0xFF) > 160 && ((p >> 8) & 0xFF) < 90 && ((p >> 16) & 0xFF) < 90) ++n;
      }
    return n;
  };
  EXPECT_GT(redPixels(false), 20);
  EXPECT_EQ(redPixels(true), 0);
}

// Lines of mixed direction come to the canvas in the order they show, left to right: the
// runs ordered by the BiDi algorithm, a right-to-left run's characters last first (a mark
// after its letter, brackets mirrored), each run one output whose options tell its
// direction; the outputs follow one another without gaps or overlaps.
TEST_F(TextDrawingTest, MixedDirectionLinesInDisplayOrder) {
  const struct {
    const char16_t* Line;
    bool RightToLeft;
    bool Tags;
    const char16_t* Shown;
    const char* Directions;  // of the outputs, left to right
  } cases[] = {
      {u"abc \u05D0\u05D1\u05D2 def", false, false, u"abc \u05D2\u05D1\u05D0 def", "LRL"},
      {u"\u05D0\u05D1 123 \u05D2", false, false, u"\u05D2 123 \u05D1\u05D0", "RLR"},
      {u"\u0645\u0631\u062D\u0628\u0627 Report 2024", true, false,
       u"Report 2024 \u0627\u0628\u062D\u0631\u0645", "LR"},
      {u"Hello world.", true, false, u".Hello world", "RL"},
      {u"\u05D0 (\u05D1)", true, false, u"(\u05D1) \u05D0", "R"},
      {u"x \u05D1\u05B4\u05D2", false, false, u"x \u05D2\u05D1\u05B4", "LR"},
      {u"<b>\u05D0\u05D1</b>\u05D2\u05D3", true, true, u"\u05D3\u05D2\u05D1\u05D0", "RR"},
      {u"plain left to right", false, false, u"plain left to right", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.Line));
    Configure(10, 2, {0, 0, 390, 100}, false, c.Tags);
    // A family with Hebrew and Arabic: no character takes another's.
    font.SetName(u"DejaVu Sans");
    dt.SetFont(font);
    dt.SetOptions(true, c.Tags, c.RightToLeft, false, true, true, 0);
    SetLines({c.Line});
    ASSERT_EQ(dt.Text().size(), 1u);
    DrawOn(HAlign::haLeft);
    core::String shown;
    std::string directions;
    for (int32_t r = 0; r < vc.Count(); ++r) {
      const auto& item = vc.Items(r);
      shown += item.Str();
      if (r > 0) EXPECT_EQ(item.X(), vc.Items(r - 1).X() + vc.Items(r - 1).TextLength());
      EXPECT_EQ(item.Dx().size(), item.Str().size());
      // A line of no right-to-left text stays as it was given, with no option of order.
      directions += (item.Options() & DrawText::kOptionDisplayOrder) == 0 ? '-'
                    : (item.Options() & DrawText::kOptionRtlReading) != 0 ? 'R'
                                                                          : 'L';
    }
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(directions, c.Directions);
  }
}

// A tab reaches the next stop (every half inch, 48 pixels at 96 per inch) and shows as a
// blank, not as the font's box; a tab at a stop goes on to the next one.
TEST_F(TextDrawingTest, TabsReachTheirStops) {
  Configure(10, 2, {0, 0, 390, 100});
  dt.SetOptions(false, false, false, false, true, true, 0);
  SetLines({u"a\tbb\tc\t\tend"});
  EXPECT_GE(dt.CalcWidth(), 4 * 48);
  DrawOn(HAlign::haLeft);
  ASSERT_EQ(vc.Count(), 1);
  const auto& item = vc.Items(0);
  EXPECT_EQ(item.Str(), u"a bb c  end");
  const auto startOf = [&](size_t j) {
    int64_t x = 0;
    for (size_t k = 0; k < j; ++k) x += item.Dx()[k];
    return x;
  };
  EXPECT_NEAR(startOf(2), 48, 2);   // "bb"
  EXPECT_NEAR(startOf(5), 96, 2);   // "c"
  EXPECT_NEAR(startOf(8), 192, 2);  // "end", two stops on
}

// Records the family and text of each output before drawing it.
class FamilyRecordingCanvas : public platform::graphics::ImageCanvas {
 public:
  using ImageCanvas::ImageCanvas;
  void ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                  core::StringView text, std::span<const int32_t> advances) override {
    Outputs.push_back({Font().Name, core::String(text)});
    ImageCanvas::ExtTextOut(x, y, options, rect, text, advances);
  }
  struct Output {
    core::String Family, Text;
  };
  std::vector<Output> Outputs;
};

// Chinese and an emoji that Liberation Sans (Arial) lacks are drawn, and measured, in the
// families fontconfig finds for them; the rest, and the next line, in the font itself.
TEST_F(TextDrawingTest, CharactersTheFontLacksTakeAFallbackFamily) {
  Configure(10, 2, {0, 0, 390, 100});
  dt.SetOptions(false, false, false, false, true, true, 0);
  SetLines({u"Sum \u4E2D\u6587 \U0001F600 ok", u"next"});
  FamilyRecordingCanvas target(400, 100);
  vc.Clear();
  dt.SetVC(&vc);
  dt.Draw(target, HAlign::haLeft, VAlign::vaTop, UnderlinesTextMode::ulmNone);
  const struct {
    const char16_t* Text;
    bool Own;
  } expected[] = {{u"Sum ", true},        {u"\u4E2D\u6587", false}, {u" ", true},
                  {u"\U0001F600", false}, {u" ok", true},           {u"next", true}};
  ASSERT_EQ(target.Outputs.size(), std::size(expected));
  for (size_t i = 0; i < target.Outputs.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& output = target.Outputs[i];
    EXPECT_EQ(output.Text, expected[i].Text);
    if (expected[i].Own) {
      EXPECT_EQ(output.Family, u"Arial");
      continue;
    }
    EXPECT_NE(output.Family, u"Arial");
    const auto coverage = platform::fonts::GetCharacterCoverage(output.Family);
    ASSERT_TRUE(coverage);
    EXPECT_TRUE(coverage->Contains(i == 1 ? U'\u4E2D' : U'\U0001F600'));
  }
  // The Chinese characters take their own, full width (13 pixels at 10 points), not the
  // width of the box Liberation Sans would draw.
  ASSERT_GE(vc.Count(), 2);
  ASSERT_EQ(vc.Items(1).Str(), u"\u4E2D\u6587");
  EXPECT_NEAR(vc.Items(1).Dx()[0], 13, 1);
}

}  // namespace
}  // namespace qv::report::text
