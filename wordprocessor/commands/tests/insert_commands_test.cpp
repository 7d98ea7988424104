// Insert commands: typing over a selection, overtype, Enter with a next style and before a
// table that starts the story, breaks, symbols, tab stops and pictures scaled to the column;
// each user-level command one undo step.
#include <gtest/gtest.h>

#include <memory>

#include "core/stream.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/tests/test_pictures.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

using test::TestPictureImporter;

std::vector<uint8_t> Bitmap(int32_t width, int32_t height) {
  return test::GreyTestBitmap(width, height);
}

// The control is declared before the story, which is taken from the control's model when the
// fixture is built.
class InsertCommandsFixture : public ::testing::Test {
 protected:
  InsertCommandsFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {}
  // Lays the document out after the insertion, since commands and caret work with the view. Tests
  // that change the model directly call Print again for the same reason.
  void Build(const String& text) {
    story->InsertPlainText(0, text);
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  String Text() {
    String text = story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                                      DocumentModelPosition::FromDocumentEnd(story));
    // Drops the line feeds, so a paragraph end counts as a single '\r' and expected strings can be
    // written that way.
    String result;
    for (char16_t c : text)
      if (c != u'\n') result += c;
    return result;
  }
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  // Looks the run up by position, because edits split and join runs and an index kept from earlier
  // could mean another run.
  const TextRunBase& RunAt(int32_t logPosition) {
    return *story->Runs().GetItem(
        DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex);
  }
  // Marks the text as coming from the keyboard, so the commands treat it as typing. Each call uses
  // a new command and therefore stands for one separate entry.
  void Type(const String& text, bool overtype = false) {
    if (overtype) {
      OvertypeTextCommand command(&control);
      command.SetText(text);
      command.SetCommandSourceType(CommandSourceType::Keyboard);
      command.Execute();
    } else {
      InsertTextCommand command(&control);
      command.SetText(text);
      command.SetCommandSourceType(CommandSourceType::Keyboard);
      command.Execute();
    }
  }
  int32_t Steps() { return control.Model().History()->Count(); }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(InsertCommandsFixture, TypingOverASelectionIsOneStepWithTheFirstCharactersFormat) {
  Build(u"bold plain\rnext");
  story->Runs().GetItem(0)->SetFontBold(true);
  control.View().Print();
  const int32_t steps = Steps();
  // From the bold "o" into the plain text: the typed text is bold.
  Select(1, 7);
  Type(u"X");
  // Positions 1 to 7 are "old pl", which leaves "b" and "ain" around the typed letter.
  EXPECT_EQ(Text(), u"bXain\rnext");
  EXPECT_TRUE(RunAt(1).FontBold());
  // Deleting the selection and inserting the letter are one step, so the single undo below
  // restores both.
  EXPECT_EQ(Steps(), steps + 1);
  control.Model().Undo();
  EXPECT_EQ(Text(), u"bold plain\rnext");
  // A selection ending with a whole paragraph keeps its mark.
  Select(5, P(1).LogPosition());
  Type(u"Y");
  // The selection from 5 to 11 holds "plain" and its paragraph mark. Had the mark been replaced
  // too, "next" would have joined the first paragraph.
  EXPECT_EQ(Text(), u"bold Y\rnext");
}

TEST_F(InsertCommandsFixture, OvertypeStopsAtParagraphMarksAndFields) {
  Build(u"ab\rcd code result ef");
  // Three characters over a two-character word: two replaced, one inserted, the mark kept.
  Select(0, 0);
  Type(u"XYZ", true);
  EXPECT_EQ(Text(), u"XYZ\rcd code result ef");
  // Before a field: nothing of the field is overwritten.
  story->CreateFieldWithResult(7, 12, false, 6);
  control.View().Print();
  // The extra "Z" has moved the later text by one, so the field was made with its code "code "
  // from 7 and its result "result" from 12, six characters long.
  const Field& field = *story->Fields().GetItem(0);
  const int32_t fieldStart = story->GetRunLogPosition(field.FirstRunIndex());
  const String before = Text();
  Select(fieldStart, fieldStart);
  Type(u"W", true);
  EXPECT_EQ(story->Fields().Count(), 1);
  // Growth by one means the letter was inserted. Overwriting a character would have left the size
  // as it was.
  EXPECT_EQ(Text().size(), before.size() + 1);
}

TEST_F(InsertCommandsFixture, EnterTakesTheNextStyleOnlyAtAParagraphEnd) {
  Build(u"heading");
  DocumentModel& model = control.Model();
  // Add returns the index of the new style, and paragraphs refer to their style by that index.
  const int32_t heading =
      model.ParagraphStyles().Add(std::make_unique<ParagraphStyle>(&model, u"Heading"));
  const int32_t body =
      model.ParagraphStyles().Add(std::make_unique<ParagraphStyle>(&model, u"Body"));
  model.ParagraphStyles().GetItem(heading)->SetNextParagraphStyle(
      model.ParagraphStyles().GetItem(body));
  P(0).SetParagraphStyleIndex(heading);
  P(0).SetLeftIndent(300);
  control.View().Print();
  const int32_t steps = Steps();
  // Position 7 is the end of the seven letters, just before the paragraph mark, the one place
  // where the next style applies.
  Select(7, 7);
  InsertParagraphCommand(&control).Execute();
  // Splitting the paragraph and changing the style of the new one count as a single step.
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_EQ(story->Paragraphs().Count(), 2);
  EXPECT_EQ(P(1).ParagraphStyleIndex(), body);
  // The heading's own indent of 300 is not carried over to the paragraph that takes the next
  // style.
  EXPECT_EQ(P(1).LeftIndent(), 0);
  EXPECT_EQ(Sel().Start(), 8);
  // In the middle of the paragraph the style goes on.
  Select(3, 3);
  InsertParagraphCommand(&control).Execute();
  // Splitting at 3 gives "hea" and "ding", so index 1 is now the second half of the heading and
  // the earlier body paragraph has moved to index 2.
  EXPECT_EQ(P(1).ParagraphStyleIndex(), heading);
}

TEST_F(InsertCommandsFixture, EnterAtTheStartOfATableThatBeginsTheStoryGoesBeforeIt) {
  Build(u"after");
  Table* table = story->InsertTable(0, 1, 2);
  story->InsertText(
      P(table->Rows().Items(0)->Cells().Items(0)->StartParagraphIndex()).LogPosition(), u"cell");
  control.View().Print();
  // The case depends on this: the story's first paragraph is in a cell, so there is no place
  // before the table for the caret.
  ASSERT_TRUE(P(0).GetCellCore());
  Select(0, 0);
  InsertParagraphCommand(&control).Execute();
  EXPECT_FALSE(P(0).GetCellCore());
  // A length of 1 is the paragraph mark alone, so the new paragraph is empty.
  EXPECT_EQ(P(0).Length(), 1);
  EXPECT_TRUE(P(1).GetCellCore());
  // The caret stays in the new paragraph before the table and does not move on into the cell as it
  // would after an ordinary Enter.
  EXPECT_EQ(Sel().Start(), 0);
  EXPECT_EQ(Sel().End(), 0);
}

TEST_F(InsertCommandsFixture, BreaksEndANonEmptyParagraphFirstAndStayOutOfTables) {
  Build(u"abcd\r");
  Select(2, 2);
  InsertPageBreakCommand(&control).Execute();
  // The caret splits "abcd", so a paragraph mark goes in before the page break, and the break then
  // begins the paragraph of "cd".
  EXPECT_EQ(Text(), u"ab\r\fcd\r");
  // In an empty paragraph the break goes straight in.
  const int32_t empty = P(story->Paragraphs().Count() - 1).LogPosition();
  Select(empty, empty);
  InsertColumnBreakCommand(&control).Execute();
  // The last paragraph was empty, so only the break character is added, with no further '\r'
  // before it.
  EXPECT_EQ(Text(), u"ab\r\fcd\r\x0E");
  // Not in a cell.
  Table* table = story->InsertTable(0, 1, 1);
  control.View().Print();
  // Looked up after the table is inserted, as the start of its first cell.
  const int32_t inCell =
      P(table->Rows().Items(0)->Cells().Items(0)->StartParagraphIndex()).LogPosition();
  Select(inCell, inCell);
  EXPECT_FALSE(InsertPageBreakCommand(&control).CanExecute());
  EXPECT_FALSE(InsertSectionBreakNextPageCommand(&control).CanExecute());
}

TEST_F(InsertCommandsFixture, SectionBreaksSymbolsAndTabStops) {
  Build(u"one two");
  Select(3, 3);
  InsertSectionBreakEvenPageCommand(&control).Execute();
  ASSERT_EQ(control.Model().Sections()->Count(), 2);
  // The start type belongs to the section after the break, at index 1.
  EXPECT_EQ(
      static_cast<Section*>(control.Model().Sections()->Items(1))->GeneralSettings().StartType(),
      RichTextSectionStartType::EvenPage);
  // A symbol in its font, the caret after it and nothing selected.
  Select(0, 0);
  InsertSymbolCoreCommand symbol(&control);
  InsertSymbolCommandUIState state;
  state.Value = {u'\u263A', u"Symbol Font"};
  // Passes the character and font in the state, so the command needs no dialog.
  symbol.ForceExecute(state);
  EXPECT_EQ(Text().substr(0, 1), u"\u263A");
  EXPECT_EQ(RunAt(0).FontName(), u"Symbol Font");
  // The font must stay on the symbol and not spread to the text that follows it.
  EXPECT_NE(RunAt(1).FontName(), u"Symbol Font");
  EXPECT_EQ(Sel().Start(), 1);
  EXPECT_EQ(Sel().End(), 1);
  // A tab stop goes into every selected paragraph.
  Select(0, story->DocumentEndLogPosition());
  InsertTabToParagraphCommand(&control, TabInfo::Create(1440)).Execute();
  // Tab stops are compared by value, so a newly created one finds the inserted one. The
  // paragraph's own tabs are checked, not those it gets from its style.
  for (int32_t i = 0; i < story->Paragraphs().Count(); ++i)
    EXPECT_TRUE(P(i).GetOwnTabs()->Contains(TabInfo::Create(1440))) << i;
}

TEST_F(InsertCommandsFixture, PicturesFitTheColumnInWholePercent) {
  Build(u"text");
  TestPictureImporter importer;
  // Puts a source where the picture command will fetch it. The source is handed over, so each
  // insertion needs a new call, and the importer is only pointed to and has to live as long as the
  // test uses it.
  auto choose = [&](std::vector<uint8_t> bytes) {
    auto source = std::make_unique<ImageImportSource>();
    source->FileName = u"picture.bmp";
    source->Stream = std::make_unique<core::MemoryStream>(std::move(bytes));
    source->Importer = &importer;
    control.NextImage = std::move(source);
  };
  // Wider than the column: the largest whole percentage that fits.
  choose(Bitmap(1300, 40));
  Select(0, 0);
  InsertPictureCommand(&control).Execute();
  const auto* picture = dynamic_cast<const InlinePictureRun*>(&RunAt(0));
  ASSERT_NE(picture, nullptr);
  const int32_t scale = static_cast<int32_t>(picture->GetScaleX());
  EXPECT_GT(scale, 1);
  EXPECT_LT(scale, 100);
  // The layout position has to be brought up to date down to the column before the column's bounds
  // can be read.
  ASSERT_TRUE(control.View().CaretPosition()->Update(DocumentLayoutDetailsLevel::Column));
  const int32_t column = control.Model().ToDocumentLayoutUnitConverter()->ToModelUnits(
      control.View().CaretPosition()->LayoutPosition().Column->Bounds.Width());
  const int32_t width = picture->Image()->GetSizeInTwips().Width;
  // The two checks together pin the largest percentage that fits. For a width of 1000 and a column
  // of 655, 65 gives 650 and fits, while 66 gives 660 and does not.
  EXPECT_LE(width * scale / 100, column);
  EXPECT_GT(width * (scale + 1) / 100, column);
  // In the simple view: 100 %.
  control.SetActiveViewType(RichTextViewType::Simple);
  choose(Bitmap(1300, 40));
  Select(0, 0);
  InsertPictureCommand(&control).Execute();
  // The new picture went in at 0, in front of the first one, and the same bitmap that was shrunk
  // before keeps its full size here.
  EXPECT_EQ(static_cast<const InlinePictureRun&>(RunAt(0)).GetScaleX(), 100.0f);
  // Bytes that are no picture: the message, nothing inserted.
  const String before = Text();
  choose({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  InsertPictureCommand(&control).Execute();
  EXPECT_EQ(Text(), before);
  // The whole list is compared, so the two successful insertions must have shown no message
  // either.
  EXPECT_EQ(control.Messages, std::vector<String>{u"The specified image is not valid."});
  // Typing over a selected picture, made either way, keeps it.
  for (bool backwards : {false, true}) {
    // A start of 1 and an end of 0 select the same picture from right to left.
    backwards ? Select(1, 0) : Select(0, 1);
    Type(u"Z");
    EXPECT_TRUE(dynamic_cast<const InlinePictureRun*>(&RunAt(1))) << backwards;
    // Takes the letter out again, so the second direction starts with the picture back at 0.
    control.Model().Undo();
  }
}

}  // namespace
}  // namespace qv::wp
