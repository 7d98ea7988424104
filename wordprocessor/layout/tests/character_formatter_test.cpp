// Measuring and the first pass of paragraph layout, on paragraphs built through the model
// API in Liberation fonts: the text view cache (one entry per string and font, growing
// without losing entries), mark and space sizes, character bounds inside ligatures, cutting
// a box to a width; and the character formatter's boxes (words, spaces, dashes, breaks,
// long words, marks, list numbers and their separators, anchors, separators,
// layout-dependent text).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/fonts/font_face.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/fields/page_fields.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table_cells_manager.h"

namespace qv::wp {
namespace {

class CharacterFormatterFixture : public ::testing::Test {
 protected:
  CharacterFormatterFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        measurer(model.get()) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  }
  // The boxes of paragraph `index` after the character formatter.
  const SimpleParagraphBoxCollection& Format(int32_t index = 0) {
    SimpleParagraph& paragraph = *story->Paragraphs().GetItem(index);
    ParagraphCharacterFormatter::FormatParagraph(paragraph, measurer, true);
    return paragraph.BoxCollection();
  }
  // Each box as its class letter and its text: T text, S spaces, s one space, D tab, B line
  // break, P page break, C column break, M paragraph mark, X section mark, R separator, L
  // layout-dependent, F anchor, I inline picture, Z special text.
  std::vector<std::string> Kinds(const SimpleParagraphBoxCollection& boxes) {
    std::vector<std::string> result;
    for (int32_t i = 0; i < boxes.Count(); ++i) {
      const Box& box = *boxes.GetItem(i);
      const BoxClass c = box.GetBoxClass();
      const char* kind = c == &TextBox::Create                   ? "T"
                         : c == &SpaceBox::Create                ? "S"
                         : c == &SingleSpaceBox::Create          ? "s"
                         : c == &TabSpaceBox::Create             ? "D"
                         : c == &LineBreakBox::Create            ? "B"
                         : c == &PageBreakBox::Create            ? "P"
                         : c == &ColumnBreakBox::Create          ? "C"
                         : c == &ParagraphMarkBox::Create        ? "M"
                         : c == &SectionMarkBox::Create          ? "X"
                         : c == &SeparatorBox::Create            ? "R"
                         : c == &LayoutDependentTextBox::Create  ? "L"
                         : c == &FloatingObjectAnchorBox::Create ? "F"
                         : c == &InlinePictureBox::Create        ? "I"
                         : c == &SpecialTextBox::Create          ? "Z"
                                                                 : "?";
      result.push_back(std::string(kind) + ":" + core::U8(box.GetText(story)));
    }
    return result;
  }
  const FontInfo& FontOf(int32_t run) {
    return model->GetFontCache()->GetItem(story->Runs().GetItem(run)->FontCacheIndex());
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  GdiBoxMeasurer measurer;
};

// A paragraph's box cache is made when first asked for: of the full paragraph's kind, invalid
// until formatted, and one for both threads when the layout's worker and the user-interface
// thread ask at once. An invalidation before it is made leaves nothing to invalidate.
TEST_F(CharacterFormatterFixture, ABoxCacheIsMadeOnceWhenFirstAskedFor) {
  story->InsertPlainText(0, u"one\rtwo\rthree\rfour\rfive\rsix\rseven\reight");
  story->ResetParagraphs(0, story->Paragraphs().Count() - 1);
  const int32_t count = story->Paragraphs().Count();
  std::vector<const SimpleParagraphBoxCollection*> first(static_cast<size_t>(count));
  std::vector<const SimpleParagraphBoxCollection*> second(static_cast<size_t>(count));
  const auto ask = [&](std::vector<const SimpleParagraphBoxCollection*>& got, bool backwards) {
    for (int32_t n = 0; n < count; ++n) {
      const int32_t i = backwards ? count - 1 - n : n;
      got[static_cast<size_t>(i)] = &story->Paragraphs().GetItem(i)->BoxCollection();
    }
  };
  std::thread worker([&] { ask(first, false); });
  ask(second, true);
  worker.join();
  for (int32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(first[static_cast<size_t>(i)], second[static_cast<size_t>(i)]);
    EXPECT_TRUE(dynamic_cast<const ParagraphBoxCollection*>(first[static_cast<size_t>(i)]));
    EXPECT_FALSE(first[static_cast<size_t>(i)]->IsValid());
  }
  const SimpleParagraphBoxCollection& boxes = Format(2);
  EXPECT_TRUE(boxes.IsValid());
  EXPECT_EQ(&boxes, first[2]);
  story->ResetParagraphs(2, 2);
  EXPECT_FALSE(boxes.IsValid());
}

TEST_F(CharacterFormatterFixture, TheTextViewCacheKeepsOneEntryPerStringAndFont) {
  const FontInfo& regular = FontOf(0);
  const FontInfo& larger = model->GetFontCache()->GetItem(model->GetFontCache()->CalcFontIndex(
      u"Liberation Serif", 48, FontCacheStyle::Regular, CharacterFormattingScript::Normal));
  TextViewInfoCache& cache = measurer.TextViewInfoCache();
  const core::Size word = measurer.MeasureText(u"Wave", regular);
  EXPECT_EQ(measurer.MeasureText(u"Wave", regular), word);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_GT(measurer.MeasureText(u"Wave", larger).Width, word.Width);
  EXPECT_EQ(cache.Count(), 2);
  const TextViewInfo* info = cache.TryGetTextViewInfo(u"Wave", &regular);
  ASSERT_NE(info, nullptr);
  int32_t sum = 0;
  for (int32_t advance : info->CharacterWidths) sum += advance;
  EXPECT_EQ(sum, word.Width);
  EXPECT_EQ(info->GlyphCount, 4);
  EXPECT_EQ(word.Height, regular.LineSpacing());
  EXPECT_EQ(measurer.MeasureText(u"", regular), core::Size());
  // The buckets double as entries come; every entry stays findable.
  const size_t initial = cache.TableSize();
  std::vector<core::String> words;
  for (int i = 0; i < 2 * static_cast<int>(initial) + 10; ++i) words.push_back(core::IntToStr(i));
  for (const core::String& w : words) measurer.MeasureText(w, regular);
  EXPECT_GT(cache.TableSize(), initial);
  for (const core::String& w : words) ASSERT_NE(cache.TryGetTextViewInfo(w, &regular), nullptr);
  EXPECT_NE(cache.TryGetTextViewInfo(u"Wave", &larger), nullptr);
  measurer.OnLayoutUnitChanged();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.TryGetTextViewInfo(u"Wave", &regular), nullptr);
}

TEST_F(CharacterFormatterFixture, MarksSpacesCharactersAndCutsAreMeasuredFromTheFont) {
  story->InsertText(0, u"ab   cd\tx");
  const FontInfo& font = FontOf(0);
  BoxInfo spaces;
  spaces.StartPos = FormatterPosition::Create(0, 2, 0);
  spaces.EndPos = FormatterPosition::Create(0, 4, 0);
  measurer.MeasureSpaces(spaces);
  EXPECT_EQ(spaces.Size, (core::Size{3 * font.SpaceWidth(), font.LineSpacing()}));
  BoxInfo tab = spaces;
  measurer.MeasureTab(tab);
  EXPECT_EQ(tab.Size.Width, 0);
  measurer.MeasurePageBreakMark(tab);
  EXPECT_EQ(tab.Size.Width, 1);
  measurer.MeasureParagraphMark(tab);
  EXPECT_EQ(tab.Size.Width, font.PilcrowSignWidth());
  BoxInfo hyphen;
  measurer.MeasureHyphen(FormatterPosition::Create(0, 0, 0), hyphen);
  EXPECT_EQ(hyphen.Size.Width, measurer.MeasureText(u"-", font).Width);
  // Characters of a ligature share the cluster's width, the first one unit wider when odd.
  const FontInfo& carlito = model->GetFontCache()->GetItem(model->GetFontCache()->CalcFontIndex(
      u"Carlito", 48, FontCacheStyle::Regular, CharacterFormattingScript::Normal));
  const TextViewInfo& fi = measurer.GetTextViewInfo(u"fi", carlito);
  ASSERT_EQ(fi.CharacterWidths[1], 0) << "Carlito draws fi as one glyph";
  const std::vector<core::Rect> rects =
      measurer.MeasureCharactersBounds(u"fi", carlito, {100, 0, 100 + fi.Size.Width, 20});
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].Left, 100);
  EXPECT_EQ(rects[0].Width() - rects[1].Width(), fi.Size.Width % 2);
  EXPECT_EQ(rects[1].Right, 100 + fi.Size.Width);
  // Cutting a box of "ab   cd" to a width: the characters that fit.
  BoxInfo box;
  box.StartPos = FormatterPosition::Create(0, 0, 0);
  box.EndPos = FormatterPosition::Create(0, 1, 0);
  const int32_t a = measurer.MeasureText(u"a", font).Width;
  EXPECT_TRUE(measurer.TryAdjustEndPositionToFit(box, u"ab", font, a));
  EXPECT_EQ(box.EndPos.Offset, 0);
  EXPECT_FALSE(measurer.TryAdjustEndPositionToFit(box, u"ab", font, a - 1));
  box.EndPos = FormatterPosition::Create(0, 1, 0);
  EXPECT_TRUE(measurer.TryAdjustEndPositionToFit(box, u"ab", font, 10 * a));
  EXPECT_EQ(box.EndPos.Offset, 1);  // the end stays where it was
  box.EndPos = FormatterPosition::Create(0, 0, 0);
  EXPECT_FALSE(measurer.TryAdjustEndPositionToFit(box, u"ab", font, 10 * a));  // beyond its end
  struct Empty : IRectangularObject {
    core::Size GetActualSize() const override { return {}; }
  } empty;
  EXPECT_EQ(measurer.MeasureRectangularObject(empty), (core::Size{1, 1}));
}

TEST_F(CharacterFormatterFixture, WordsSpacesDashesAndBreaksBecomeBoxesOfTheirKind) {
  struct Case {
    const char16_t* text;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {u"", {"M:\r"}},
      {u"a--b", {"T:a", "T:-", "T:-", "T:b", "M:\r"}},
      {u"a---b", {"T:a", "T:-", "T:--", "T:b", "M:\r"}},
      {u"ab  cd", {"T:ab", "S:  ", "T:cd", "M:\r"}},
      {u"ab cd", {"T:ab", "s: ", "T:cd", "M:\r"}},
      {u"a\u2002\u2003b\u00A0c", {"T:a", "S:\u2002\u2003", "T:b\u00A0c", "M:\r"}},
      {u"a\tb\vc\x0C", {"T:a", "D:\t", "T:b", "B:\v", "T:c", "P:\x0C", "M:\r"}},
      {u"x\x0E\ry", {"T:x", "C:\x0E", "T:\ry", "M:\r"}},  // a 13 in a text run is text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.text));
    if (story->DocumentEndLogPosition() > 0)
      story->DeleteContent(0, story->DocumentEndLogPosition(), false);
    if (*c.text) story->InsertText(0, c.text);
    EXPECT_EQ(Kinds(Format()), c.boxes);
  }
  // Each box's size: text shaped in the run's font, marks and spaces from its metrics.
  if (story->DocumentEndLogPosition() > 0)
    story->DeleteContent(0, story->DocumentEndLogPosition(), false);
  story->InsertText(0, u"Wave  AV");
  const SimpleParagraphBoxCollection& boxes = Format();
  const FontInfo& font = FontOf(0);
  EXPECT_EQ(boxes.GetItem(0)->Bounds,
            (core::Rect{0, 0, measurer.MeasureText(u"Wave", font).Width, font.LineSpacing()}));
  EXPECT_EQ(boxes.GetItem(1)->Bounds.Width(), 2 * font.SpaceWidth());
  EXPECT_EQ(boxes.GetItem(3)->Bounds.Width(), font.PilcrowSignWidth());
  EXPECT_TRUE(boxes.IsValid());
  EXPECT_EQ(boxes.ParagraphStartRunIndex(), 0);
  // The story drops the boxes of paragraphs it resets; a valid cache is kept otherwise.
  const Box* first = boxes.GetItem(0);
  ParagraphCharacterFormatter::FormatParagraph(*story->Paragraphs().GetItem(0), measurer);
  EXPECT_EQ(boxes.GetItem(0), first);
  story->ResetParagraphs(0, 0);
  EXPECT_FALSE(boxes.IsValid());
}

TEST_F(CharacterFormatterFixture, LongWordsRunsAndSpecialRunsAreCutWhereTheyMust) {
  story->InsertText(0, core::String(7000, u'x'));
  const SimpleParagraphBoxCollection& boxes = Format();
  ASSERT_EQ(boxes.Count(), 4);
  for (const auto& [index, length] : {std::pair{0, 3001}, {1, 3001}, {2, 998}})
    EXPECT_EQ(boxes.GetItem(index)->EndPos().Offset - boxes.GetItem(index)->StartPos().Offset + 1,
              length);
  EXPECT_EQ(boxes.GetItem(1)->StartPos().Offset, 3001);
  // Two runs of different formatting give two boxes though no space parts them.
  if (story->DocumentEndLogPosition() > 0)
    story->DeleteContent(0, story->DocumentEndLogPosition(), false);
  story->InsertText(0, u"abcd");
  story->Runs().GetItem(0)->SetFontBold(true);
  model->ResetMerging();
  story->InsertText(4, u"efgh");
  EXPECT_EQ(Kinds(Format()), (std::vector<std::string>{"T:abcd", "T:efgh", "M:\r"}));
  EXPECT_GT(Format().GetItem(0)->Bounds.Width(), 0);
}

TEST_F(CharacterFormatterFixture, AnchorsSeparatorsPageNumbersAndBreaksInCellsHaveTheirOwnBoxes) {
  story->InsertText(0, u"ab");
  story->InsertFloatingObjectAnchor(1);
  story->InsertSeparator(story->DocumentEndLogPosition());
  story->InsertLayoutDependentTextRun(
      0, story->DocumentEndLogPosition(),
      std::make_unique<PageFieldResultFormatting>(std::nullopt, std::vector<core::String>{}));
  const SimpleParagraphBoxCollection& boxes = Format();
  EXPECT_EQ(Kinds(boxes), (std::vector<std::string>{"T:a", "F:\b", "T:b", "R:|", "L:", "M:\r"}));
  for (int32_t i : {1, 3, 4}) EXPECT_EQ(boxes.GetItem(i)->Bounds.Width(), 0) << i;
  EXPECT_EQ(boxes.GetItem(1)->Bounds.Height(), 0);
  // A paragraph showing a page number is formatted again every time.
  EXPECT_FALSE(boxes.IsValid());
  // Page and column breaks inside a table cell are spaces.
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(), u"x\x0C y\x0Ez");
  story->GetTableCellsManager().CreateTableCore(1, 1, 1);
  ASSERT_TRUE(story->Paragraphs().GetItem(1)->IsInCell());
  const SimpleParagraphBoxCollection& cell = Format(1);
  EXPECT_EQ(Kinds(cell),
            (std::vector<std::string>{"T:x", "S:\x0C ", "T:y", "s:\x0E", "T:z", "M:\r"}));
  EXPECT_EQ(cell.GetItem(1)->Bounds.Width(), 2 * FontOf(0).SpaceWidth());
}

TEST_F(CharacterFormatterFixture, ListNumbersGetTheirBoxAndTheirSeparator) {
  story->InsertText(0, u"item");
  model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
  model->NumberingLists().Add(std::make_unique<NumberingList>(model.get(), 9, 0));
  story->AddParagraphToList(0, 0, 0);
  auto& paragraph = static_cast<Paragraph&>(*story->Paragraphs().GetItem(0));
  ListLevel& level =
      static_cast<ListLevel&>(*model->AbstractNumberingLists().GetItem(0)->Levels().GetItem(0));
  for (const char16_t separator : {u'\0', u'\t', u' ', u'#'}) {
    SCOPED_TRACE(static_cast<int>(separator));
    level.GetListLevelProperties().SetSeparator(separator);
    const auto& boxes = static_cast<const ParagraphBoxCollection&>(Format());
    EXPECT_EQ(Kinds(boxes), (std::vector<std::string>{"T:item", "M:\r"}));
    const auto* number = dynamic_cast<const NumberingListBox*>(boxes.NumberingListBox());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->NumberingListText, paragraph.GetNumberingListText());
    EXPECT_GT(number->InitialBounds.Width(), 0);
    const auto* withSeparator = dynamic_cast<const NumberingListBoxWithSeparator*>(number);
    EXPECT_EQ(withSeparator != nullptr, separator != 0);
    if (!withSeparator) continue;
    const Box* box = withSeparator->SeparatorBox();
    if (separator == u'\t') {
      EXPECT_EQ(box->GetBoxClass(), &TabSpaceBox::Create);
      EXPECT_EQ(box->Bounds.Width(), 0);
    } else {  // every other separator is one space of the paragraph's first run
      EXPECT_EQ(box->GetBoxClass(), &SingleSpaceBox::Create);
      EXPECT_EQ(box->Bounds.Width(), FontOf(0).SpaceWidth());
    }
  }
}

// Word's symbol-font bullets (private-use codes of Symbol and Wingdings, as the DOCX and RTF
// readers keep them) are laid out as the characters they show; a plain letter stays.
TEST_F(CharacterFormatterFixture, SymbolFontBulletsAreShownAsTheCharactersTheyStandFor) {
  story->InsertText(0, u"item");
  model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
  model->NumberingLists().Add(std::make_unique<NumberingList>(model.get(), 9, 0));
  story->AddParagraphToList(0, 0, 0);
  ListLevel& level =
      static_cast<ListLevel&>(*model->AbstractNumberingLists().GetItem(0)->Levels().GetItem(0));
  const struct {
    const char16_t* Font;
    const char16_t* Text;
    const char16_t* Shown;
  } cases[] = {{u"Symbol", u"\uF0B7", u"\u2022"},
               {u"Wingdings", u"\uF0A7", u"\u25AA"},
               {u"Wingdings", u"\uF0FC", u"\u2713"},
               {u"Liberation Serif", u"\uF0B7", u"\u2022"},  // the bullet's font was lost
               {u"Courier New", u"o", u"o"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.Font));
    level.GetCharacterProperties().SetFontName(c.Font);
    level.GetListLevelProperties().SetDisplayFormatString(c.Text);
    const auto& boxes = static_cast<const ParagraphBoxCollection&>(Format());
    const auto* number = dynamic_cast<const NumberingListBox*>(boxes.NumberingListBox());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(core::U8(number->NumberingListText), core::U8(c.Shown));
    EXPECT_GT(number->InitialBounds.Width(), 0);
    // Drawn in a font that has the character.
    const FontInfo& drawn = number->GetFontInfo(story);
    EXPECT_TRUE(model->GetFontCache()->GetFontCharacterSet(drawn.Name())->ContainsChar(c.Shown[0]))
        << core::U8(drawn.Name());
  }
}

}  // namespace
}  // namespace qv::wp
