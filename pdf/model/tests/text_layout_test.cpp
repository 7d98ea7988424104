// Appearance text layout over an installed font: word breaks, splitting, soft hyphens,
// tabs, hotkey prefixes, the lines a box holds, trimming with an ellipsis, the drawn text
// object and the automatic font size.
#include "pdf/model/forms/text_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf/model/content/command_constructor.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "tests/support/peers.h"

namespace qv::pdf {
namespace {

class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = cache_.SearchFontData(u"Liberation Sans", {});
    if (!font_) QV_PEER_MISSING() << "fonts-liberation is not installed";
  }

  // The text a line's glyphs stand for, over the characters the tests use.
  core::String TextOf(const PDFGlyphRun& run) {
    if (glyphText_.empty())
      for (char16_t c :
           core::String(u"abcdefghijklmnopqrstuvwxyz0123456789 ()[]{}.!?%&-") + extraCharacters_) {
        Ref<PDFGlyphRun> glyph = font_->ProcessString(core::String(1, c), 0, false);
        if (glyph && glyph->Glyphs().size() == 1) glyphText_[glyph->Glyphs()[0].Index] = c;
      }
    core::String text;
    for (const PDFGlyph& glyph : run.Glyphs()) {
      auto it = glyphText_.find(glyph.Index);
      text += it == glyphText_.end() ? u'?' : it->second;
    }
    return text;
  }

  std::vector<core::String> Texts(const PDFGlyphRunList& lines) {
    std::vector<core::String> texts;
    for (const Ref<PDFGlyphRun>& line : lines) texts.push_back(TextOf(*line));
    return texts;
  }

  // Width in thousandths of the em.
  double EmWidth(core::StringView text) { return font_->ProcessString(text, 0, false)->Width(); }

  // A box of the text's width (plus a little) at size 10 without margins, `lines` lines
  // high.
  PDFRectangle BoxFor(core::StringView widthOf, int32_t lines) {
    const FontFileFontMetrics& metrics = font_->Metrics();
    const double height = metrics.GetAscent(10) + metrics.GetDescent(10) +
                          (lines - 1) * metrics.GetLineSpacing(10) + 0.1;
    return PDFRectangle(0, 0, static_cast<float>(EmWidth(widthOf) / 100 + 0.05),
                        static_cast<float>(height));
  }

  static PDFStringFormat Format(PDFStringTrimming trimming, uint8_t flags = 0) {
    PDFStringFormat format = PDFStringFormat::Create(flags);
    format.LeadingMarginFactor = format.TrailingMarginFactor = 0;
    format.Trimming = trimming;
    return format;
  }

  PDFFontInfo Info() const { return {font_, 10}; }

  PDFGDIEditableFontDataCache cache_;
  PDFEditableFontData* font_ = nullptr;
  std::map<int32_t, char16_t> glyphText_;
  core::String extraCharacters_;
};

TEST_F(TextLayout, WordBreaksAndSplitting) {
  struct Case {
    const char16_t* text;
    const char16_t* widthOf;
    PDFStringTrimming trimming;
    int32_t lines;
    std::vector<core::String> expected;
  };
  const Case cases[] = {
      // A word keeps its leading space, which a new line drops.
      {u"ab cd", u"ab c", PDFStringTrimming::stNone, 3, {u"ab", u"cd"}},
      {u"ab cd", u"ab c", PDFStringTrimming::stWord, 1, {u"ab"}},
      // A break before an opening parenthesis; none before closing punctuation.
      {u"f(x)", u"f(", PDFStringTrimming::stWord, 1, {u"f"}},
      {u"end.) more", u"end.) m", PDFStringTrimming::stWord, 1, {u"end.)"}},
      // A percent sign stands alone.
      {u"50%off", u"50%o", PDFStringTrimming::stWord, 1, {u"50%"}},
      // One word wider than the line goes over as many lines as it needs.
      {u"abcdefgh", u"abc", PDFStringTrimming::stNone, 5, {u"abc", u"def", u"gh"}},
      // Paragraphs at CR, LF and CR LF; an empty one is kept.
      {u"ab\r\ncd\n\nef", u"abcd", PDFStringTrimming::stNone, 5, {u"ab", u"cd", u"", u"ef"}},
      // A soft hyphen shows as a hyphen only at a break.
      {u"co\u00AD op", u"co-", PDFStringTrimming::stNone, 3, {u"co-", u"op"}},
      {u"co\u00AD op", u"co op", PDFStringTrimming::stNone, 3, {u"co op"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.text));
    PDFStringFormatter formatter(Info());
    const PDFGlyphRunList lines =
        formatter.FormatString(c.text, BoxFor(c.widthOf, c.lines), 0, false, Format(c.trimming));
    EXPECT_EQ(Texts(lines), c.expected);
  }
}

// Right-to-left words are laid out as they are seen: their letters reversed (digits kept
// in order), and the words' order reversed only in a text whose first letter is right to
// left, where runs of left-to-right words keep theirs.
TEST_F(TextLayout, RightToLeftWordsAsTheyAreSeen) {
  font_ = cache_.SearchFontData(u"DejaVu Sans", {});
  if (!font_) QV_PEER_MISSING() << "fonts-dejavu is not installed";
  extraCharacters_ = u"\u05D0\u05D1\u05D2\u05D3";
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"ab \u05D0\u05D1\u05D2 cd", u"ab \u05D2\u05D1\u05D0 cd"},
      {u"ab cd", u"ab cd"},
      {u"\u05D0\u05D1 \u05D2\u05D3", u"\u05D3\u05D2 \u05D1\u05D0"},
      {u"\u05D0\u05D1 12", u"12 \u05D1\u05D0"},
      {u"\u05D0\u05D112", u"12\u05D1\u05D0"},
      // Left-to-right words in a right-to-left text keep their order; numbers do not.
      {u"\u05D0\u05D1 ab cd", u"ab cd \u05D1\u05D0"},
      {u"\u05D0 ab cd \u05D1", u"\u05D1 ab cd \u05D0"},
      {u"\u05D0 12 34", u"34 12 \u05D0"},
  };
  for (const auto& [text, seen] : cases) {
    SCOPED_TRACE(core::U8(text));
    PDFStringFormatter formatter(Info());
    const PDFGlyphRunList lines = formatter.FormatString(text, BoxFor(u"abcdefghijklmnop", 2), 0,
                                                         false, Format(PDFStringTrimming::stNone));
    EXPECT_EQ(Texts(lines), std::vector<core::String>{seen});
  }
}

TEST_F(TextLayout, LinesABoxHolds) {
  const FontFileFontMetrics& metrics = font_->Metrics();
  const double h1 = metrics.GetAscent(10) + metrics.GetDescent(10);
  const double s = metrics.GetLineSpacing(10);
  struct Case {
    double height;
    bool lineLimit;
    int32_t count;
  };
  const Case cases[] = {{h1 - 0.5, false, 1},   {h1 - 0.5, true, 0},      {s * 0.2, false, 0},
                        {h1, true, 1},          {h1 + s + 0.01, true, 2}, {h1 + s * 1.3, false, 3},
                        {h1 + s * 1.3, true, 2}};
  PDFStringFormatter formatter(Info());
  for (const Case& c : cases) {
    const PDFStringFormat format =
        Format(PDFStringTrimming::stNone, c.lineLimit ? kStringFormatLineLimit : 0);
    EXPECT_EQ(
        formatter.LayoutLineCount(PDFRectangle(0, 0, 100, static_cast<float>(c.height)), format),
        c.count)
        << c.height << " " << c.lineLimit;
  }
  // A cut layout keeps exactly the lines the box holds.
  const PDFGlyphRunList lines =
      formatter.FormatString(u"a\nb\nc\nd", BoxFor(u"abc", 2), 0, false,
                             Format(PDFStringTrimming::stNone, kStringFormatLineLimit));
  EXPECT_EQ(Texts(lines), (std::vector<core::String>{u"a", u"b"}));
}

TEST_F(TextLayout, EllipsisTabsAndHotkeys) {
  PDFStringFormatter formatter(Info());
  const PDFGlyphRunList trimmed =
      formatter.FormatString(u"one two three four five six", BoxFor(u"one two th", 2), 0, false,
                             Format(PDFStringTrimming::stEllipsisWord));
  ASSERT_EQ(trimmed.size(), 2u);
  EXPECT_EQ(TextOf(*trimmed[0]), u"one two");
  const core::String second = TextOf(*trimmed[1]);
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(second.substr(second.size() - 3), u"...");
  EXPECT_LE(trimmed[1]->Width(), EmWidth(u"one two th") + 5);

  // The word after a tab starts at the next stop.
  const PDFGlyphRunList tabbed = formatter.FormatString(u"a\tb", PDFRectangle(0, 0, 200, 20), 1000,
                                                        false, Format(PDFStringTrimming::stNone));
  ASSERT_EQ(tabbed.size(), 1u);
  EXPECT_NEAR(tabbed[0]->Width(), 1000 + EmWidth(u"b"), 0.01);
  EXPECT_TRUE(formatter.ShowWithGlyphOffsets());
  const PDFGlyphRunList atPoint = formatter.FormatString(u"a\t\tb", core::PointF{0, 0}, 1000, false,
                                                         Format(PDFStringTrimming::stNone));
  ASSERT_EQ(atPoint.size(), 1u);
  EXPECT_NEAR(atPoint[0]->Width(), 2000 + EmWidth(u"b"), 0.01);

  PDFStringFormat hidden = Format(PDFStringTrimming::stNone);
  hidden.HotkeyPrefix = PDFHotkeyPrefix::hpHide;
  const PDFGlyphRunList hotkeys =
      formatter.FormatString(u"a&&b&c", PDFRectangle(0, 0, 200, 20), 0, false, hidden);
  EXPECT_EQ(Texts(hotkeys), std::vector<core::String>{u"a&bc"});
}

TEST_F(TextLayout, DrawnTextObjects) {
  PDFDocument document;
  test::LoadBytes(document,
                  test::ObjectsFile({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                     {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                     {3,
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] "
                                      "/Resources << >> >>"}}));
  PDFResources* resources = document.Pages().GetPage(0)->GetResources();
  const auto drawn = [&](const PDFGlyphRunList& lines, PDFStringAlignment alignment) {
    PDFCommandConstructor constructor(resources);
    PDFStringPainter painter(constructor);
    PDFStringFormat format = Format(PDFStringTrimming::stNone);
    format.Alignment = alignment;
    painter.DrawLines(lines, Info(), false, format, PDFRectangle(0, 0, 100, 40));
    const PDFBytesArray bytes = constructor.Commands();
    return std::string(bytes.begin(), bytes.end());
  };
  // One empty line: a text object with a line move and nothing shown.
  const std::string empty = drawn({font_->CreateGlyphRun()}, PDFStringAlignment::saNear);
  EXPECT_NE(empty.find("BT"), std::string::npos) << empty;
  EXPECT_NE(empty.find("Td"), std::string::npos) << empty;
  EXPECT_EQ(empty.find("Tj"), std::string::npos) << empty;
  EXPECT_NE(empty.find("re W n"), std::string::npos) << empty;  // clipped to the box
  EXPECT_EQ(drawn({}, PDFStringAlignment::saNear), "");
  // Centred: the first line moves by half the free width.
  Ref<PDFGlyphRun> line = font_->ProcessString(u"ab", 0, true);
  const std::string centred = drawn({line}, PDFStringAlignment::saCenter);
  const size_t move = centred.find(" Td");
  ASSERT_NE(move, std::string::npos) << centred;
  const size_t yStart = centred.rfind(' ', move - 1);
  const size_t xStart = centred.rfind(' ', yStart - 1);
  EXPECT_NEAR(std::stod(centred.substr(xStart + 1, yStart - xStart - 1)),
              (100 - EmWidth(u"ab") / 100) / 2, 0.001)
      << centred;
  EXPECT_NE(centred.find("Tj"), std::string::npos) << centred;
}

TEST(AutoFontSize, SizesWithinTheirBounds) {
  struct Case {
    const char16_t* text;
    bool multiLine;
    float width, height;
    double expected;
  };
  // The text is 0.5 em wide per character and a line 1.2 em high.
  const Case cases[] = {{u"", false, 100, 20, 12},       {u"abcd", false, 100, 200, 50},
                        {u"abcd", false, 100, 12, 10},   {u"a", false, 10000, 10000, 148},
                        {u"abcd", false, 1, 1, 4},       {u"a\nb", true, 100, 24, 10},
                        {u"a\r\nb\rc", true, 100, 3, 4}, {u"a", true, 100, 1000, 12}};
  for (const Case& c : cases) {
    const core::String text(c.text);
    PDFAutoFontSizeCalculator::Measures measures;
    measures.TextWidth = [&](double v) { return v * 0.5 * static_cast<double>(text.size()); };
    measures.LineHeight = [](double v) { return v * 1.2; };
    measures.EmBoxHasHeight = false;
    PDFAutoFontSizeCalculator calculator(text, {c.width, c.height}, c.multiLine, measures);
    EXPECT_NEAR(calculator.CalculateFontSize(), c.expected, 0.011) << core::U8(text);
  }
  // The largest hundredth whose test is not above 0.
  EXPECT_DOUBLE_EQ(
      PDFAutoFontSizeCalculator::SearchFontSize(4, 12, [](double v) { return v - 7.305; }), 7.3);
}

}  // namespace
}  // namespace qv::pdf
