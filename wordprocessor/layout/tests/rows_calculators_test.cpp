// Row calculators: line heights for every spacing rule (and the base line of exact and
// shrunk rows), the four alignments with justified spaces sharing a running remainder,
// text-area algebra, and pattern hyphenation (patterns, prefixes, exceptions, words with
// separators, the length limit of a line).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/hyphenation/hyphenator.h"
#include "wordprocessor/layout/rows/line_spacing_calculators.h"
#include "wordprocessor/layout/rows/paragraph_alignment_calculators.h"
#include "wordprocessor/layout/rows/text_areas.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using Spacing = RichTextParagraphLineSpacing;

class RowsCalculatorsFixture : public ::testing::Test {
 protected:
  RowsCalculatorsFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}
  std::unique_ptr<LineSpacingCalculatorBase> Calculator(Spacing type, float value) {
    Paragraph& paragraph = *static_cast<Paragraph*>(story->Paragraphs().GetItem(0));
    paragraph.SetLineSpacingType(type);
    paragraph.SetLineSpacing(value);
    return LineSpacingCalculatorBase::GetLineSpacingCalculator(
        paragraph, *model->ToDocumentLayoutUnitConverter());
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(RowsCalculatorsFixture, RowHeightsFollowTheParagraphsLineSpacing) {
  struct Case {
    Spacing type;
    float value;
    int32_t height;       // of a row of text 40 + 10
    int32_t withPicture;  // the same row with a picture 100 high
  };
  // Layout units are 1/300 inch: 240 twips are 50 units.
  const Case cases[] = {
      {Spacing::Single, 0, 50, 110},        {Spacing::Double, 0, 100, 160},
      {Spacing::Sesquialteral, 0, 75, 135}, {Spacing::Multiple, 1.15f, 57, 117},
      {Spacing::Exactly, 240, 50, 50},      {Spacing::AtLeast, 240, 50, 110},
      {Spacing::AtLeast, 480, 100, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const auto calculator = Calculator(c.type, c.value);
    EXPECT_EQ(calculator->CalculateSpacing(50, 40, 10, 0), c.height);
    EXPECT_EQ(calculator->CalculateSpacing(110, 40, 10, 100), c.withPicture);
    EXPECT_EQ(calculator->CalculateSpacing(33, 0, 0, 0), c.type == Spacing::Exactly ? 50
                                                         : c.type == Spacing::AtLeast
                                                             ? std::max(33, c.height)
                                                             : 33);
  }
  // Exact rows never grow while boxes come and stand on a fixed base line.
  const auto exactly = Calculator(Spacing::Exactly, 240);
  EXPECT_EQ(exactly->CalcRowHeight(10, 500), 50);
  EXPECT_EQ(exactly->CalcRowHeightFromInlineObject(10, 500, 5), 50);
  EXPECT_EQ(static_cast<ExactlySpacingCalculator&>(*exactly).BaseLineOffset(), 50 * 1825 / 2268);
  EXPECT_EQ(Calculator(Spacing::AtLeast, 240)->DefaultRowHeight(), 50);
  EXPECT_EQ(Calculator(Spacing::Single, 0)->CalcRowHeight(30, 20), 30);
  EXPECT_EQ(Calculator(Spacing::Single, 0)->CalcRowHeightFromInlineObject(30, 40, 5), 45);
  // Multiple spacing of 0 is single; below 0 it is refused.
  EXPECT_EQ(static_cast<MultipleSpacingCalculator&>(*Calculator(Spacing::Multiple, 0)).Multiplier(),
            1.0f);
  try {
    MultipleSpacingCalculator bad(-1);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-1' is not a valid value for 'multiplier'");
  }
}

// Boxes of given ascents and descents standing in a row.
class FixedRowMetrics : public IRowBoxMetrics {
 public:
  int32_t CalcBoxAscentAndFree(Box& box) override { return box.Bounds.Height() - Descent; }
  int32_t CalcBaseBoxAscentAndFree(Box& box) override { return CalcBoxAscentAndFree(box); }
  int32_t CalcBoxDescent(Box&) override { return Descent; }
  int32_t CalcBaseBoxDescent(Box&) override { return Descent; }
  int32_t CalculateSubscriptOrSuperScriptOffset(Box&) override { return 0; }
  int32_t Descent = 10;
};

TEST_F(RowsCalculatorsFixture, BaseLinesOfPlainExactAndShrunkRows) {
  FixedRowMetrics metrics;
  const auto row = [](int32_t height, std::vector<int32_t> boxHeights) {
    auto* r = new Row();
    r->Bounds = {0, 100, 500, 100 + height};
    for (int32_t h : boxHeights) {
      Box* box = TextBox::Create();
      box->Bounds = {0, 0, 10, h};
      r->Boxes().Add(box);
    }
    return Counted<Row>(r);
  };
  Counted<Row> plain = row(50, {50, 30});
  Calculator(Spacing::Single, 0)->FormatRow(metrics, *plain);
  EXPECT_EQ(plain->BaseLineOffset, 40);
  EXPECT_EQ(plain->Boxes().Items(0)->Bounds.Top, 100);  // ascent 40 above the base line
  EXPECT_EQ(plain->Boxes().Items(1)->Bounds.Top, 120);
  EXPECT_EQ(plain->Boxes().Items(1)->Bounds.Height(), 30);
  Counted<Row> exact = row(50, {80});
  exact->SpacingBefore = 7;
  Calculator(Spacing::Exactly, 240)->FormatRow(metrics, *exact);
  EXPECT_EQ(exact->BaseLineOffset, 50 * 1825 / 2268 + 7);
  // Multiple 0.8: the base line moves up by what of ascent + descent does not fit.
  Counted<Row> shrunk = row(40, {50});
  Calculator(Spacing::Multiple, 0.8f)->FormatRow(metrics, *shrunk);
  EXPECT_EQ(shrunk->BaseLineOffset, 40 - (40 + 10 - 40));
}

// A row from letters: T a word of that width, ' ' a space of that width, M the mark.
Counted<Row> AlignmentRow(const std::vector<std::pair<char, int32_t>>& boxes) {
  auto* row = new Row();
  row->Bounds = {100, 0, 200, 10};
  int32_t x = 100;
  for (const auto& [kind, width] : boxes) {
    Box* box = kind == 'T'   ? TextBox::Create()
               : kind == ' ' ? SingleSpaceBox::Create()
               : kind == 'B' ? LineBreakBox::Create()
                             : ParagraphMarkBox::Create();
    box->Bounds = {x, 0, x + width, 10};
    box->SetMinWidth(width);
    x += width;
    row->Boxes().Add(box);
  }
  return Counted<Row>(row);
}

std::vector<int32_t> Lefts(const Row& row) {
  std::vector<int32_t> lefts;
  for (const Box* box : row.Boxes()) lefts.push_back(box->Bounds.Left);
  return lefts;
}

TEST(ParagraphAlignmentTest, RowsArePlacedByTheirAlignment) {
  using A = RichTextParagraphAlignment;
  const auto align = [](A alignment, Counted<Row>& row) {
    ParagraphAlignmentCalculatorBase::GetAlignmentCalculator(alignment).AlignRow(*row);
  };
  // Three words of 10 with two spaces of 10 and 30 to spare: each space grows by 15; with
  // 31 to spare the second by 16.
  Counted<Row> justified =
      AlignmentRow({{'T', 10}, {' ', 10}, {'T', 10}, {' ', 10}, {'T', 10}, {'B', 1}});
  justified->Bounds.Right = 180;
  align(A::Justify, justified);
  EXPECT_EQ(Lefts(*justified), (std::vector<int32_t>{100, 110, 135, 145, 170, 180}));
  justified->Bounds.Right = 181;
  align(A::Justify, justified);
  EXPECT_EQ(Lefts(*justified), (std::vector<int32_t>{100, 110, 135, 145, 171, 181}));
  // A paragraph's last row is not stretched.
  Counted<Row> last = AlignmentRow({{'T', 10}, {' ', 10}, {'T', 10}, {'M', 5}});
  align(A::Justify, last);
  EXPECT_EQ(Lefts(*last), (std::vector<int32_t>{100, 110, 120, 130}));
  // Right: trailing spaces hang beyond the edge, the last word touches it.
  Counted<Row> right = AlignmentRow({{'T', 10}, {' ', 10}, {'T', 20}, {' ', 10}});
  align(A::Right, right);
  EXPECT_EQ(Lefts(*right), (std::vector<int32_t>{160, 170, 180, 200}));
  Counted<Row> centred = AlignmentRow({{'T', 10}, {' ', 10}, {'T', 20}, {' ', 10}});
  align(A::Center, centred);
  EXPECT_EQ(Lefts(*centred), (std::vector<int32_t>{130, 140, 150, 170}));
  // A row too wide for its bounds is left-aligned whatever the rule.
  for (const A alignment : {A::Right, A::Center, A::Justify}) {
    Counted<Row> wide = AlignmentRow({{'T', 60}, {' ', 10}, {'T', 60}});
    for (Box* box : wide->Boxes()) box->Bounds.Left += 5, box->Bounds.Right += 5;
    align(alignment, wide);
    EXPECT_EQ(Lefts(*wide), (std::vector<int32_t>{100, 160, 170})) << static_cast<int>(alignment);
  }
  // A closing page break reaches to the right edge; a list number stays glued to the text.
  Counted<Row> broken = AlignmentRow({{'T', 10}});
  broken->Boxes().Add(PageBreakBox::Create());
  Box* number = NumberingListBox::Create();
  number->Bounds = {0, 0, 8, 10};
  broken->SetNumberingListBox(number);
  align(A::Center, broken);
  const Box& pageBreak = *broken->Boxes().Last();
  EXPECT_EQ(pageBreak.Bounds.Left, broken->Boxes().First()->Bounds.Right);
  EXPECT_EQ(pageBreak.Bounds.Right, 200);
  EXPECT_EQ(number->Bounds.Right, broken->Boxes().First()->Bounds.Left);
  EXPECT_EQ(number->Bounds.Width(), 8);
}

TEST(TextAreasTest, AreasAreAddedAndCutOut) {
  TextAreaCollectionEx areas;
  areas.Add({0, 10});
  areas.Add({10, 20});
  ASSERT_EQ(areas.Count(), 1);
  EXPECT_EQ(areas.GetItem(0), (TextArea{0, 20}));
  areas.Add({5, 5});
  EXPECT_EQ(areas.Count(), 1);
  TextAreaCollectionEx empty;
  empty.Add({30, 30});
  EXPECT_EQ(empty.Count(), 0);
  TextAreaCollectionEx one;
  one.Add({0, 10});
  one.Remove({3, 5});
  EXPECT_EQ(one.Items(), (std::vector<TextArea>{{0, 3}, {5, 10}}));
  one.Remove({10, 12});  // touching only
  EXPECT_EQ(one.Count(), 2);
  TextAreaCollectionEx whole;
  whole.Add({0, 10});
  whole.Remove({0, 10});
  EXPECT_EQ(whole.Count(), 0);
  TextAreaCollectionEx two;
  two.Add({0, 10});
  two.Add({12, 20});
  two.Remove({5, 15});
  two.Sort();
  EXPECT_EQ(two.Items(), (std::vector<TextArea>{{0, 5}, {15, 20}}));
  EXPECT_TRUE(two.Contains({1, 4}));
  EXPECT_FALSE(two.Contains({4, 16}));
  EXPECT_EQ(TextArea::Create(3, 9).ToString(), u"[3 - 9]");
  EXPECT_TRUE(TextArea::Create(0, 10).IntersectsWith({10, 12}));
  EXPECT_FALSE(TextArea::Create(0, 10).IntersectsWithExcludingBounds({10, 12}));
}

// UTF-16 LE text with a byte-order mark.
class Utf16Lines : public core::MemoryStream {
 public:
  explicit Utf16Lines(const core::String& text) {
    const uint8_t bom[2] = {0xFF, 0xFE};
    Write(bom, 2);
    for (char16_t c : text) {
      const uint8_t bytes[2] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)};
      Write(bytes, 2);
    }
    Seek(0, core::SeekOrigin::Begin);
  }
};

TEST(HyphenatorTest, PatternsAndExceptionsGiveTheBreaks) {
  struct Case {
    const char16_t* patterns;
    const char16_t* exceptions;
    const char16_t* word;
    std::vector<int32_t> breaks;
  };
  const Case cases[] = {
      {u"hy3ph", u"", u"hyphen", {3}},
      {u"hy3ph", u"", u"HYPHEN", {3}},
      {u"b1c", u"", u"abcd", {}},  // only two letters would follow
      {u"b1c", u"", u"abcde", {3}},
      {u"", u"hy-phen-ation", u"hyphenation", {3, 7}},
      {u"", u"hy-phen-ation", u"well-hyphenation", {8, 12}},
      // Lower-casing keeps the word's length (U+0130 lower-cases to two characters).
      {u"b1c", u"", u"\u0130abcde", {4}},
      // Hyphens at an exception's ends or side by side break nowhere of their own.
      {u"", u"-ab--cd-", u"abcd", {3}},
      {u"l1k\r\nel1l", u"", u"well-known", {}},  // "well" and "known" apart: too short
      {u"1kn", u"", u"xxxxx-xxknown", {9}},      // positions of the run after the dash
      // A longer pattern that starts with a shorter one takes its values (prefix first).
      {u"h1y\nhy2p", u"", u"xhyphen", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.word));
    Utf16Lines patterns(c.patterns), exceptions(c.exceptions);
    Hyphenator hyphenator(&patterns, &exceptions);
    EXPECT_EQ(hyphenator.Hyphenate(c.word), c.breaks);
  }
  EXPECT_TRUE(EmptyHyphenator().Hyphenate(u"hyphenation").empty());
  EXPECT_TRUE(EmptyHyphenationService().Hyphenate(u"hyphenation").empty());
}

TEST(HyphenatorTest, LoadingRefusesDuplicatesAndOverlongLines) {
  Utf16Lines twice(u"hy3ph\r\nhy3ph");
  Hyphenator hyphenator;
  EXPECT_THROW(hyphenator.LoadPatterns(twice), RichTextException);
  Utf16Lines longest(core::String(64, u'a') + u"1b\n");
  Hyphenator at64;
  EXPECT_THROW(at64.LoadPatterns(longest), RichTextException);
  Utf16Lines fits(core::String(63, u'a') + u"1b\n");
  Hyphenator at63;
  at63.LoadPatterns(fits);
  EXPECT_EQ(at63.MaxPatternLength(), 64);
  // Missing files are skipped.
  Hyphenator none(u"/no/such/patterns.dic", u"/no/such/exceptions.dic");
  EXPECT_EQ(none.PatternCount(), 0);
}

}  // namespace
}  // namespace qv::wp
