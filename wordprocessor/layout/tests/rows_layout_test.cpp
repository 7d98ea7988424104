// Breaking paragraphs into rows, on paragraphs built through the model API in Liberation
// fonts with the real measurer and laid out in columns of a given width: wrapping (words,
// dashes, words wider than the row, one forced character, wide pictures, a tab moving with
// its word), spacing between paragraphs, indents, list numbers, line numbers, keeping lines
// together, breaks, tab stops with their alignments and leaders, and hyphenation with the
// empty service, with patterns and with the en-US patterns of hyphen-en-us.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/paragraph_box_formatter.h"
#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"
#include "wordprocessor/layout/hyphenation/hyphenator.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/rows/paragraph_alignment_calculators.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/rows/tabs_controller.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/base/hyphenation_service.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// Layout units are 1/300 inch: 720 twips (half an inch) are 150 units.
constexpr int32_t kHalfInch = 150;

class RowsLayoutFixture : public ::testing::Test {
 protected:
  RowsLayoutFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        measurer(model.get()) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  }
  void SetText(const core::String& text) {
    if (story->DocumentEndLogPosition() > 0)
      story->DeleteContent(0, story->DocumentEndLogPosition(), false);
    story->InsertText(0, text);
  }
  Paragraph& ParagraphAt(int32_t index) {
    return static_cast<Paragraph&>(*story->Paragraphs().GetItem(index));
  }
  const FontInfo& Font() {
    return model->GetFontCache()->GetItem(story->Runs().GetItem(0)->FontCacheIndex());
  }
  int32_t Width(const core::String& text) { return measurer.MeasureText(text, Font()).Width; }

  // Lays the story out in columns of the width and height, one below the other.
  void LayOut(int32_t width, int32_t height = 1000000, int32_t rowBottomLimit = INT32_MAX) {
    formatter.reset();
    rows.reset();
    columns = std::make_unique<FixedColumnController>(core::Rect{0, 0, width, height});
    rows = std::make_unique<RowsController>(*story, *columns, measurer);
    rows->Reset(static_cast<Section*>(model->Sections()->Items(0)));
    rows->HeaderFooterRowBottomLimit = rowBottomLimit;
    formatter = std::make_unique<DocumentFormatter>(*story, *rows, measurer);
    formatter->FormatAll();
    // The boxes placed by their paragraph's alignment, as the final formatter does.
    for (Row* row : AllRows()) {
      const auto* paragraph = static_cast<const SimpleParagraph*>(row->Paragraph());
      ParagraphAlignmentCalculatorBase::GetAlignmentCalculator(paragraph->Alignment())
          .AlignRow(*row);
    }
  }
  std::vector<Row*> AllRows() const {
    std::vector<Row*> result;
    for (const Column* column : columns->Columns())
      for (Row* row : column->Rows()) result.push_back(row);
    return result;
  }
  // Each row's boxes as text: "-" for a hyphen, "|" for a line break, the mark left out.
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> result;
    for (const Row* row : AllRows()) {
      std::string text;
      for (const Box* box : row->Boxes()) {
        if (box->GetBoxClass() == &ParagraphMarkBox::Create) continue;
        if (box->GetBoxClass() == &LineBreakBox::Create) {
          text += "|";
          continue;
        }
        text += core::U8(box->GetText(story));
      }
      result.push_back(text);
    }
    return result;
  }
  // The boxes of row `index` that show text, in order.
  std::vector<Box*> TextBoxes(int32_t index) const {
    std::vector<Box*> result;
    for (Box* box : AllRows()[static_cast<size_t>(index)]->Boxes())
      if (box->GetBoxClass() == &TextBox::Create) result.push_back(box);
    return result;
  }
  void UsePatterns(const std::vector<const char16_t*>& patterns,
                   const std::vector<const char16_t*>& exceptions);

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  GdiBoxMeasurer measurer;
  std::unique_ptr<FixedColumnController> columns;
  std::unique_ptr<RowsController> rows;
  std::unique_ptr<DocumentFormatter> formatter;
};

// Pattern or exception lines as UTF-16 LE with a byte-order mark.
class Utf16Text : public core::MemoryStream {
 public:
  explicit Utf16Text(const std::vector<core::String>& lines) {
    std::vector<uint8_t> bytes{0xFF, 0xFE};
    for (const core::String& line : lines) {
      for (const char16_t c : line + u"\n") {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
      }
    }
    WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    SetPosition(0);
  }
};

void RowsLayoutFixture::UsePatterns(const std::vector<const char16_t*>& patterns,
                                    const std::vector<const char16_t*>& exceptions) {
  Utf16Text patternText({patterns.begin(), patterns.end()});
  Utf16Text exceptionText({exceptions.begin(), exceptions.end()});
  model->RemoveService<IHyphenationService>();
  model->AddService<IHyphenationService>(std::make_shared<HyphenationService>(
      std::make_unique<Hyphenator>(&patternText, &exceptionText)));
  model->GetDocumentSettings().SetHyphenateDocument(true);
}

TEST_F(RowsLayoutFixture, WordsWrapWholeAndWordsWiderThanTheRowAreCut) {
  struct Case {
    const char16_t* text;
    const char16_t* fits;  // the column is this text's width plus `extra`
    int32_t extra;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {u"aaa bbb ccc", u"aaa bbb c", 1, {"aaa bbb ", "ccc"}},
      // A row may end after a dash but not before it: abc- moves as one word.
      {u"xx abc-def", u"xx abc-d", 1, {"xx abc-", "def"}},
      {u"xxxxx abc-def", u"xxxxx abc", 1, {"xxxxx ", "abc-def"}},
      // A tab right before a word that does not fit moves with it.
      {u"aaaaaaaaaa\tbbbbbbbb", u"bbbbbbbb", kHalfInch + 1, {"aaaaaaaaaa", "\tbbbbbbbb"}},
      // Spaces never push a row over: they stay on it, however many.
      {u"ab          cd", u"ab", 1, {"ab          ", "cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.text));
    SetText(c.text);
    LayOut(Width(c.fits) + c.extra);
    EXPECT_EQ(RowTexts(), c.rows);
  }
  // A word of 5000 characters in a narrow column is cut at the last character that fits,
  // row after row; the first pass gave it two boxes (3001 and 1999 characters).
  const core::String word(5000, u'w');
  SetText(word);
  const int32_t width = Width(u"wwwwwwwwwwwww") + 3;
  LayOut(width);
  const std::vector<std::string> texts = RowTexts();
  std::string joined;
  for (const std::string& t : texts) joined += t;
  EXPECT_EQ(joined, core::U8(word));
  const size_t perRow = texts[0].size();
  EXPECT_EQ(perRow, 13u);
  for (size_t i = 0; i + 1 < texts.size(); ++i) ASSERT_EQ(texts[i].size(), perRow) << i;
  for (const Row* row : AllRows()) EXPECT_LE(row->Boxes().First()->Bounds.Width(), width);
  // Not even one character fits: each row takes one anyway.
  SetText(u"WWW");
  LayOut(Width(u"W") - 2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"W", "W", "W"}));
}

TEST_F(RowsLayoutFixture, AnInlinePictureWiderThanTheRowStaysOnItsRow) {
  SetText(u"ab cd");
  std::unique_ptr<OfficeImage> image =
      OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 80, 60, 1));
  std::unique_ptr<OfficeImageReference> reference =
      test::CreateImage(*model->GetImageCache(), image);
  story->InsertInlinePicture(3, *reference, 400, 400);
  LayOut(Width(u"ab cd") * 2);
  const std::vector<Row*> all = AllRows();
  ASSERT_EQ(all.size(), 3u);
  ASSERT_EQ(all[1]->Boxes().Count(), 1);
  const Box& picture = *all[1]->Boxes().First();
  EXPECT_TRUE(picture.IsInlinePicture());
  EXPECT_GT(picture.Bounds.Width(), Width(u"ab cd") * 2);
  EXPECT_GE(all[1]->Height(), picture.Bounds.Height());
  EXPECT_EQ(RowTexts()[0], "ab ");
  EXPECT_EQ(RowTexts()[2], "cd");
}

TEST_F(RowsLayoutFixture, SpacingIndentsListNumbersAndLineNumbers) {
  SetText(u"first");
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(), u"second");
  // Where each row's text starts (a row begins above its spacing before).
  const auto textTops = [this] {
    std::vector<int32_t> tops;
    for (const Row* row : AllRows()) tops.push_back(row->Bounds.Top + row->SpacingBefore);
    return tops;
  };
  ParagraphAt(0).SetSpacingAfter(0);
  LayOut(2000);
  const int32_t lineHeight = textTops()[1] - textTops()[0];
  // Of spacing after and spacing before the larger one counts: 12 points after A, 6 or 18
  // before B.
  for (const auto& [before, gap] : {std::pair{120, 50}, {360, 75}}) {
    ParagraphAt(0).SetSpacingAfter(240);
    ParagraphAt(1).SetSpacingBefore(before);
    LayOut(2000);
    EXPECT_EQ(textTops()[1] - textTops()[0], lineHeight + gap) << before;
  }
  // Two paragraphs of one style with contextual spacing: nothing between them.
  ParagraphAt(0).SetContextualSpacing(true);
  ParagraphAt(1).SetContextualSpacing(true);
  LayOut(2000);
  EXPECT_EQ(textTops()[1] - textTops()[0], lineHeight);
  // A hanging indent of half an inch under a left indent of an inch.
  SetText(u"aaaa bbbb cccc");
  ParagraphAt(0).SetLeftIndent(1440);
  ParagraphAt(0).SetFirstLineIndentType(RichTextParagraphFirstLineIndent::Hanging);
  ParagraphAt(0).SetFirstLineIndent(720);
  LayOut(kHalfInch + Width(u"aaaa bbbb") + 1);
  std::vector<Row*> all = AllRows();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0]->Bounds.Left, kHalfInch);
  EXPECT_EQ(all[0]->Boxes().First()->Bounds.Left, kHalfInch);
  EXPECT_EQ(all[1]->Bounds.Left, 2 * kHalfInch);
  // A centred list number at p starts at Trunc(p - w / 2).
  ParagraphAt(0).SetFirstLineIndentType(RichTextParagraphFirstLineIndent::None);
  ParagraphAt(0).SetLeftIndent(1440);
  model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
  model->NumberingLists().Add(std::make_unique<NumberingList>(model.get(), 9, 0));
  story->AddParagraphToList(0, 0, 0);
  auto& level =
      static_cast<ListLevel&>(*model->AbstractNumberingLists().GetItem(0)->Levels().GetItem(0));
  level.GetListLevelProperties().SetSeparator(u'\0');
  level.GetListLevelProperties().SetAlignment(ListNumberAlignment::Center);
  LayOut(4000);
  const Box* number = AllRows()[0]->GetNumberingListBox();
  ASSERT_NE(number, nullptr);
  const int32_t w = number->Bounds.Width();
  EXPECT_EQ(number->Bounds.Left, static_cast<int32_t>(2 * kHalfInch - w / 2.0));
  EXPECT_EQ(AllRows()[0]->Boxes().First()->Bounds.Left, number->Bounds.Right);
  // Line numbering with step 5: rows 1 to 4 carry negative numbers, row 5 a positive one.
  SetText(u"a b c d e f g");
  auto* section = static_cast<Section*>(model->Sections()->Items(0));
  section->LineNumbering().SetStep(5);
  section->LineNumbering().SetStartingLineNumber(1);
  LayOut(Width(u"a ") + 1);
  const std::vector<Row*> numbered = AllRows();
  ASSERT_GE(numbered.size(), 7u);
  for (size_t i = 0; i < numbered.size(); ++i) {
    const auto n = static_cast<int32_t>(i + 1);
    EXPECT_EQ(numbered[i]->LineNumber, n % 5 == 0 ? n : -n) << i;
  }
}

TEST_F(RowsLayoutFixture, KeepLinesTogetherMovesAParagraphWholeOnce) {
  SetText(u"a b");
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(), u"c d e");
  ParagraphAt(0).SetSpacingAfter(0);
  ParagraphAt(1).SetSpacingAfter(0);
  // Columns of four rows: the first paragraph takes two, the second needs three.
  const int32_t columnWidth = Width(u"a ") + 1;
  LayOut(columnWidth);
  const int32_t lineHeight = AllRows()[0]->Height();
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ParagraphAt(1).SetKeepLinesTogether(keep);
    LayOut(columnWidth, 4 * lineHeight);
    ASSERT_GE(columns->Columns().Count(), 2);
    EXPECT_EQ(columns->Columns()[0]->Rows().Count(), keep ? 2 : 4);
    EXPECT_EQ(columns->Columns()[1]->Rows().First()->Boxes().First()->GetText(story),
              keep ? u"c" : u"e");
  }
  // A paragraph longer than a column moves once, then breaks normally.
  SetText(u"a b");
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(), u"c d e f g h");
  ParagraphAt(0).SetSpacingAfter(0);
  ParagraphAt(1).SetSpacingAfter(0);
  ParagraphAt(1).SetKeepLinesTogether(true);
  LayOut(columnWidth, 4 * lineHeight);
  ASSERT_EQ(columns->Columns().Count(), 3);
  EXPECT_EQ(columns->Columns()[0]->Rows().Count(), 2);
  EXPECT_EQ(columns->Columns()[1]->Rows().Count(), 4);
  EXPECT_EQ(columns->Columns()[2]->Rows().Count(), 2);
}

TEST_F(RowsLayoutFixture, BreaksEndRowsColumnsAndPages) {
  // A line break ends the row; a page break at a paragraph's start makes its own row and
  // the text goes on in the next column.
  SetText(u"ab\vcd");
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(),
                    u"\x0C"
                    u"ef\x0Egh");
  LayOut(2000);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"ab|", "cd", "\x0C", "ef\x0E", "gh"}));
  ASSERT_EQ(columns->Columns().Count(), 3);
  EXPECT_EQ(columns->Columns()[1]->Rows().First()->Boxes().First()->GetText(story), u"ef");
  EXPECT_EQ(columns->Columns()[2]->Rows().First()->Boxes().First()->GetText(story), u"gh");
  // Page-break-before moves a paragraph (not the first of its column) to the next column.
  SetText(u"one");
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(), u"two");
  ParagraphAt(1).SetPageBreakBefore(true);
  LayOut(2000);
  ASSERT_EQ(columns->Columns().Count(), 2);
  EXPECT_EQ(columns->Columns()[1]->Rows().First()->Boxes().First()->GetText(story), u"two");
  // A header stops at its limit: the row below it is dropped and formatting ends there.
  SetText(u"a b c d e f");
  LayOut(Width(u"a ") + 1);
  const int32_t rowHeight = AllRows()[0]->Height();
  LayOut(Width(u"a ") + 1, 1000000, 2 * rowHeight + rowHeight / 2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"a ", "b "}));
  EXPECT_TRUE(formatter->ParagraphFormatter().ForceFormattingComplete);
  const auto& section = *static_cast<Section*>(model->Sections()->Items(0));
  const auto& converter = *model->ToDocumentLayoutUnitConverter();
  EXPECT_EQ(RowsController::HeaderRowBottomLimit(section, 3300, converter),
            converter.ToLayoutUnits(section.Margins().HeaderOffset()) + 1650);
  EXPECT_EQ(RowsController::FooterRowBottomLimit(section, 3300, converter),
            3300 - converter.ToLayoutUnits(section.Margins().FooterOffset()));
  // Where no pages or columns exist, both breaks act as line breaks.
  SetText(
      u"ab\x0C"
      u"cd\x0E"
      u"ef");
  formatter.reset();
  rows.reset();
  columns = std::make_unique<FixedColumnController>(core::Rect{0, 0, 2000, 100000});
  rows = std::make_unique<RowsController>(*story, *columns, measurer);
  rows->SetSupportsColumnAndPageBreaks(false);
  rows->Reset(static_cast<Section*>(model->Sections()->Items(0)));
  formatter = std::make_unique<DocumentFormatter>(*story, *rows, measurer);
  formatter->FormatAll();
  EXPECT_EQ(columns->Columns().Count(), 1);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"ab\x0C", "cd\x0E", "ef"}));
}

TEST_F(RowsLayoutFixture, TabStopsAlignTheirText) {
  // No stops: the default width of 720 twips. A tab at 100 twips goes to 720, one at 720 to
  // 1440.
  SetText(u"a\tb");
  LayOut(4000);
  const Box* b = TextBoxes(0)[1];
  EXPECT_EQ(b->Bounds.Left, kHalfInch);
  SetText(u"\t\tb");
  LayOut(4000);
  EXPECT_EQ(TextBoxes(0)[0]->Bounds.Left, 2 * kHalfInch);
  // A right stop at 1 inch: the text ends at the stop; wider text than the room before the
  // stop gets a tab of width 0.
  for (const auto& [text, startsAtTab] :
       {std::pair{u"a\tbc", false}, {u"a\tbbbbbbbbbbbbbbbbbbbbbbb", true}}) {
    SetText(text);
    TabFormattingInfo stops;
    stops.Add(TabInfo::Create(1440, RichTextTabAlignmentType::Right));
    ParagraphAt(0).SetOwnTabs(stops);
    LayOut(8000);
    const Box* tab = AllRows()[0]->Boxes()[1];
    ASSERT_TRUE(tab->IsTabSpaceBox());
    if (startsAtTab) {
      EXPECT_EQ(tab->Bounds.Width(), 0);
    } else {
      EXPECT_EQ(TextBoxes(0)[1]->Bounds.Right, 2 * kHalfInch);
    }
  }
  // A centre stop near the right edge narrows so that the text ends at the edge; a stop
  // beyond the edge is not narrowed.
  SetText(u"a\tcentred");
  TabFormattingInfo centre;
  centre.Add(TabInfo::Create(1440, RichTextTabAlignmentType::Center));
  ParagraphAt(0).SetOwnTabs(centre);
  const int32_t right = 2 * kHalfInch + Width(u"centred") / 4;
  LayOut(right);
  EXPECT_EQ(TextBoxes(0)[1]->Bounds.Right, right);
  // Decimal stops align on the separator, or before the first non-digit after digits, or
  // put the end of the text on the stop.
  TabFormattingInfo decimal;
  decimal.Add(TabInfo::Create(2880, RichTextTabAlignmentType::Decimal));
  const int32_t stop = 4 * kHalfInch;
  struct Case {
    const char16_t* number;
    const char16_t* beforePoint;
  };
  for (const Case& c :
       {Case{u"1,234.5", u"1,234"}, Case{u"123abc", u"123"}, Case{u"abc", u"abc"}}) {
    SCOPED_TRACE(core::U8(c.number));
    SetText(core::String(u"x\t") + c.number);
    ParagraphAt(0).SetOwnTabs(decimal);
    LayOut(8000);
    EXPECT_EQ(TextBoxes(0)[1]->Bounds.Left + Width(c.beforePoint), stop);
  }
  // A dotted leader over a gap of 30 dots holds 30 of them; no leader: -1.
  const int32_t dot = Width(u".");
  SetText(u"\tx");
  TabFormattingInfo dotted;
  dotted.Add(TabInfo::Create(model->ToDocumentLayoutUnitConverter()->ToModelUnits(30 * dot),
                             RichTextTabLeaderType::Dots));
  ParagraphAt(0).SetOwnTabs(dotted);
  LayOut(8000);
  const auto* leader = static_cast<const TabSpaceBox*>(AllRows()[0]->Boxes()[0]);
  EXPECT_EQ(leader->LeaderCount, leader->Bounds.Width() / dot);
  EXPECT_NEAR(leader->LeaderCount, 30, 1);
  ParagraphAt(0).SetOwnTabs(TabFormattingInfo());
  LayOut(8000);
  EXPECT_EQ(static_cast<const TabSpaceBox*>(AllRows()[0]->Boxes()[0])->LeaderCount, -1);
}

TEST_F(RowsLayoutFixture, HyphenationBreaksWordsAtSyllables) {
  // With the model's own service no word is broken: a word that does not fit after other
  // text wraps whole, one wider than the row is cut by characters.
  model->GetDocumentSettings().SetHyphenateDocument(true);
  SetText(u"xx hyphen");
  LayOut(Width(u"xx hyph"));
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"xx ", "hyphen"}));
  SetText(u"hyphen");
  LayOut(Width(u"hyp") + 1);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"hyp", "hen"}));
  // With hy3ph the row ends inside the word with a hyphen box in the font of its text.
  UsePatterns({u"hy3ph"}, {});
  SetText(u"xx hyphen");
  LayOut(Width(u"xx hy-") + 1);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"xx hy-", "phen"}));
  const Box* hyphen = AllRows()[0]->Boxes().Last();
  EXPECT_EQ(hyphen->GetBoxClass(), &HyphenBox::Create);
  EXPECT_EQ(hyphen->Bounds.Width(), Width(u"-"));
  // The syllables of one long word over several rows, then what follows the word.
  UsePatterns({}, {u"hy-phen-ation"});
  SetText(u"hyphenation");
  LayOut(Width(u"phen-") + 2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"hy-", "phen-", "ation"}));
  // After the last syllable a tab leads on to the tab state.
  SetText(u"hyphenation\tz");
  const int32_t width = std::max(Width(u"hyphen-"), kHalfInch + Width(u"z")) + 2;
  ASSERT_GT(Width(u"hyphenation"), width);
  LayOut(width);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"hyphen-", "ation\tz"}));
  // Nothing but the word after the row's first word: it wraps whole when even its first
  // syllable does not fit.
  SetText(u"aaaaaa hyphenation");
  LayOut(Width(u"aaaaaa h"));
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"aaaaaa ", "hyphen-", "ation"}));
}

TEST_F(RowsLayoutFixture, TheFormatterMakesOneRowAStepAndKeepsSharedStatesTypes) {
  SetText(u"a b c");
  columns = std::make_unique<FixedColumnController>(core::Rect{0, 0, Width(u"a ") + 1, 100000});
  rows = std::make_unique<RowsController>(*story, *columns, measurer);
  rows->Reset(static_cast<Section*>(model->Sections()->Items(0)));
  SimpleParagraph& paragraph = ParagraphAt(0);
  ParagraphCharacterFormatter::FormatParagraph(paragraph, measurer, true);
  {
    ParagraphBoxFormatter boxFormatter(*story, rows.get(), measurer);
    boxFormatter.BeginParagraphFormatting(
        std::make_unique<ParagraphBoxIterator>(paragraph, *story, *story->VisibleTextFilter()),
        true, false);
    EXPECT_EQ(boxFormatter.StateType(), ParagraphBoxFormatterState::ParagraphStart);
    std::vector<FormattingProcess> steps;
    for (int i = 0; i < 5 && (steps.empty() || steps.back() != FormattingProcess::Finish); ++i)
      steps.push_back(boxFormatter.FormatNextRow().Process);
    EXPECT_EQ(steps, (std::vector<FormattingProcess>{FormattingProcess::Continue,
                                                     FormattingProcess::Continue,
                                                     FormattingProcess::Finish}));
    EXPECT_EQ(columns->Columns()[0]->Rows().Count(), 3);
    // A member without an object of its own reports the type of the object it uses.
    boxFormatter.ChangeState(ParagraphBoxFormatterState::RowTextAfterFloatingObject);
    EXPECT_EQ(boxFormatter.StateType(), ParagraphBoxFormatterState::RowText);
    boxFormatter.ChangeState(ParagraphBoxFormatterState::RowDashAfterText);
    EXPECT_EQ(boxFormatter.StateType(), ParagraphBoxFormatterState::RowText);
    for (const auto state : {ParagraphBoxFormatterState::RowTextSplitFloatingObject,
                             ParagraphBoxFormatterState::ParagraphFrame,
                             ParagraphBoxFormatterState::ContinueFromParagraph}) {
      try {
        boxFormatter.ChangeState(state);
        ADD_FAILURE() << static_cast<int>(state);
      } catch (const RichTextException& e) {
        EXPECT_EQ(e.Message(), u"An internal error occurred");
      }
    }
    try {
      ParagraphBoxFormatter none(*story, nullptr, measurer);
      ADD_FAILURE();
    } catch (const RichTextException& e) {
      EXPECT_EQ(e.Message(), u"'nil' is not a valid value for 'rowsController'");
    }
  }
  // A paragraph of only its mark is one row in one step; a section mark right after a
  // paragraph mark joins the row before it.
  SetText(u"ab");
  story->InsertParagraph(story->DocumentEndLogPosition());
  model->InsertSection(3, false);
  LayOut(2000);
  ASSERT_GE(story->Paragraphs().Count(), 3);
  const Row& first = *columns->Columns()[0]->Rows().First();
  EXPECT_EQ(columns->Columns()[0]->Rows().Count(), 1);
  EXPECT_TRUE(first.Boxes().Last()->IsSectionMarkBox());
  EXPECT_EQ(first.Boxes()[first.Boxes().Count() - 2]->GetBoxClass(), &ParagraphMarkBox::Create);
}

// The en-US patterns of hyphen-en-us, in the form the hyphenator reads: UTF-16 LE, one
// pattern a line, every prefix before the patterns it begins (sorted by letters).
std::unique_ptr<Hyphenator> EnUsHyphenator() {
  std::ifstream file("/usr/share/hyphen/hyph_en_US.dic");
  if (!file) return nullptr;
  std::string line;
  std::getline(file, line);  // the character set
  std::map<core::String, core::String> byKey;
  while (std::getline(file, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '%' || line.find('/') != std::string::npos ||
        line.find("HYPHENMIN") != std::string::npos ||
        line.find("NEXTLEVEL") != std::string::npos || line.find("NOHYPHEN") != std::string::npos ||
        line.find("COMPOUND") != std::string::npos)
      continue;
    const core::String pattern = core::U16(line);
    core::String key;
    for (const char16_t c : pattern)
      if (c < u'0' || c > u'9') key += c;
    byKey.emplace(key, pattern);
  }
  std::vector<core::String> lines;
  for (const auto& [key, pattern] : byKey) lines.push_back(pattern);
  Utf16Text patterns(lines);
  return std::make_unique<Hyphenator>(&patterns, nullptr);
}

TEST(EnUsHyphenationTest, WordsBreakWhereTheEnglishPatternsAllow) {
  std::unique_ptr<Hyphenator> hyphenator = EnUsHyphenator();
  ASSERT_NE(hyphenator, nullptr) << "hyphen-en-us is not installed";
  EXPECT_GT(hyphenator->PatternCount(), 4000);
  // Breaks need two letters before them and more than two after.
  struct Case {
    const char16_t* word;
    std::vector<int32_t> breaks;
  };
  const Case cases[] = {
      {u"hyphenation", {3, 7}},  // hy-phen-ation
      {u"algorithm", {3, 5}},    // al-go-rithm
      {u"typesetting", {5, 8}},  // type-set-ting
      {u"computer", {4}},        // com-put-er, the last break too near the end
      {u"Table", {3}},           // ta-ble, lower-cased first
      {u"cat", {}},
      {u"well-typesetting", {10, 13}},  // the parts separately, offset by five
  };
  for (const Case& c : cases)
    EXPECT_EQ(hyphenator->Hyphenate(c.word), c.breaks) << core::U8(c.word);
}

}  // namespace
}  // namespace qv::wp
