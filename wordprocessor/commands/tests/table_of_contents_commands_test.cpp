// The table-of-contents and caption commands: the TOC inserts with their two passes and
// their availability, captions numbered in sequence, Update Table over every TOC of the main
// body, and the heading and outline-level commands.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/commands/header_footer_commands.h"
#include "wordprocessor/commands/table_of_contents_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

// Counts how often the temporary layout is dropped.
class CountingLayoutService : public IDocumentLayoutService {
 public:
  // The only call of the service that is counted; the two export calls have empty bodies because
  // the interface needs them and these tests measure nothing there.
  void ResetTemporaryLayout() override { ++Resets; }
  void BeginCreateDocumentModelForExport() override {}
  void EndCreateDocumentModelForExport() override {}
  // Runs on for the life of the fixture, so a test sets it to zero just before the command it
  // measures; otherwise resets from earlier commands would be added in.
  int Resets = 0;
};

// Each test starts with the counting service already registered and fills the document itself
// through Build. The fixture keeps its own shared pointer to the service so that the count can be
// read after a command has run.
class TableOfContentsCommandsFixture : public ::testing::Test {
 protected:
  TableOfContentsCommandsFixture()
      : model(control.Model()), story(static_cast<PieceTable*>(model.MainPart())) {
    layout = std::make_shared<CountingLayoutService>();
    model.AddService<IDocumentLayoutService>(layout);
  }
  // Inserts at position 0 and then lays the document out, so commands run against a printed view.
  // Positions in the tests count one character for each \r.
  void Build(const String& text) {
    story->InsertPlainText(0, text);
    control.View().Print();
  }
  Selection& Sel() { return *model.GetSelection(); }
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  // Looks the paragraph up anew on each call. An index names a place, not a paragraph: once a
  // table is inserted above a heading, the heading's old index yields the first entry of the
  // table.
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  String StyleName(int32_t index) { return P(index).GetParagraphStyle()->StyleName(); }
  // The code's text carries one bounding character at each end, which is cut off here, while the
  // spaces inside stay and are part of the expected strings. The text must not be empty, since
  // substr throws when its start lies past the end.
  static String CodeOf(const PieceTable& table, const Field& field) {
    const String text = field.Code().GetText(table);
    return text.substr(1, text.size() - 2);
  }
  static String ResultOf(const PieceTable& table, const Field& field) {
    return field.Result().GetText(table);
  }
  // Null when the story has no fields, so callers assert before they use it. The tests take it as
  // the field just inserted and confirm that by its code or result.
  Field* LastField() {
    return story->Fields().Count() ? story->Fields().GetItem(story->Fields().Count() - 1) : nullptr;
  }
  // Takes an rvalue so that a command can be built in the call itself; the temporary lives until
  // Execute has returned.
  void Run(RichTextCommand&& command) { command.Execute(); }

  // Must stay declared before model and story: members are initialised in declaration order, and
  // both are obtained from control.
  CommandsTestControl control;
  DocumentModel& model;
  PieceTable* story;
  std::shared_ptr<CountingLayoutService> layout;
};

TEST_F(TableOfContentsCommandsFixture, ATableOfContentsListsTheHeadingsAfterTwoPasses) {
  Build(u"Alpha\rbody\rBeta\r");
  Select(0, 0);
  Run(SetParagraphHeading1LevelCommand(&control));
  // "Alpha" and its mark take positions 0 to 5, "body" and its mark 6 to 10, so 11 is the start of
  // "Beta".
  Select(11, 11);
  Run(SetParagraphHeading2LevelCommand(&control));
  // Counted after the heading commands, so the difference below is the insert alone: both passes
  // must end up in one undo step.
  const int32_t steps = model.History()->Count();
  layout->Resets = 0;
  Select(story->DocumentEndLogPosition(), story->DocumentEndLogPosition());
  Run(InsertTableOfContentsCommand(&control));
  EXPECT_EQ(model.History()->Count(), steps + 1);
  Field* toc = LastField();
  ASSERT_NE(toc, nullptr);
  EXPECT_EQ(CodeOf(*story, *toc), u" TOC \\h ");
  // Reset, update, reset, update, reset.
  EXPECT_EQ(layout->Resets, 3);
  const String entries = ResultOf(*story, *toc);
  EXPECT_NE(entries.find(u"Alpha"), String::npos) << core::U8(entries);
  EXPECT_NE(entries.find(u"Beta"), String::npos) << core::U8(entries);
  EXPECT_EQ(entries.find(u"body"), String::npos) << core::U8(entries);
  model.Undo();
  EXPECT_EQ(story->Fields().Count(), 0);
  // The other tables' codes name their caption sequence.
  const struct {
    // The base pointer lets three command classes share one table of cases; as it cannot be
    // copied, the loop takes each case by reference.
    std::unique_ptr<RichTextCommand> Command;
    const char16_t* Code;
  } others[] = {
      {std::make_unique<InsertTableOfFiguresCommand>(&control), u" TOC \\h \\c \"Figure\" "},
      {std::make_unique<InsertTableOfTablesCommand>(&control), u" TOC \\h \\c \"Table\" "},
      {std::make_unique<InsertTableOfEquationsCommand>(&control), u" TOC \\h \\c \"Equation\" "},
  };
  for (const auto& other : others) {
    // The tables are not undone between cases, so the end of the document is read again each time.
    Select(story->DocumentEndLogPosition(), story->DocumentEndLogPosition());
    other.Command->Execute();
    ASSERT_NE(LastField(), nullptr);
    EXPECT_EQ(CodeOf(*story, *LastField()), other.Code);
  }
}

TEST_F(TableOfContentsCommandsFixture, TheTableGoesBeforeTheCaretsParagraphWhichKeepsItsHeading) {
  Build(u"Alpha\rbody\rBeta gamma\r");
  Select(0, 0);
  Run(SetParagraphHeading1LevelCommand(&control));
  Select(11, 11);
  Run(SetParagraphHeading2LevelCommand(&control));
  // The paragraph of the text, its index, and the caret's offset in it.
  const auto find = [&](const String& text) {
    // Compares whole paragraph texts without the mark and returns the first match from the top. A
    // table entry that holds the heading's words plus anything else is therefore not mistaken for
    // the heading.
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      const SimpleParagraph& p = *story->Paragraphs().GetItem(i);
      if (story->GetPlainText(DocumentModelPosition::FromLogPosition(story, p.LogPosition()),
                              DocumentModelPosition::FromLogPosition(story, p.EndLogPosition())) ==
          text)
        return i;
    }
    return -1;
  };
  const struct {
    // 0 is the very start of the paragraph; 4 falls between "Beta" and " gamma", where a plain
    // insert at the caret would cut the heading in two.
    int32_t Caret;  // in the heading's text
    const char16_t* Heading;
    const char16_t* Style;
  } cases[] = {{0, u"Alpha", u"Heading 1"}, {4, u"Beta gamma", u"Heading 2"}};
  for (const auto& c : cases) {
    const int32_t heading = find(c.Heading);
    ASSERT_GE(heading, 0);
    const int32_t count = story->Paragraphs().Count();
    Select(P(heading).LogPosition() + c.Caret, P(heading).LogPosition() + c.Caret);
    // The index is compared rather than Count because each case ends with undos: steps already
    // undone can still be counted, while the current index moves on by one for one new step.
    const int32_t step = model.History()->CurrentIndex();
    Run(InsertTableOfContentsCommand(&control));
    EXPECT_EQ(model.History()->CurrentIndex(), step + 1);
    // The heading is whole, keeps its style, and lies after the whole field; the caret is
    // where it was in it.
    const int32_t after = find(c.Heading);
    ASSERT_GT(after, heading) << core::U8(c.Heading);
    EXPECT_EQ(StyleName(after), c.Style);
    Field* toc = LastField();
    ASSERT_NE(toc, nullptr);
    // Run indexes show that no part of the field shares the heading's paragraph: its result ends
    // before the heading's first run.
    EXPECT_LT(toc->Result().End(), P(after).FirstRunIndex());
    EXPECT_GE(toc->Code().Start(), P(heading).FirstRunIndex());
    EXPECT_EQ(Sel().Length(), 0);
    EXPECT_EQ(Sel().Start(), P(after).LogPosition() + c.Caret);
    // The entries are the field's, in the entry styles.
    const String entries = ResultOf(*story, *toc);
    EXPECT_NE(entries.find(u"Alpha"), String::npos) << core::U8(entries);
    // rfind with position 0 can match only at the start, so the result is 0 exactly when the style
    // name begins with "TOC ".
    EXPECT_EQ(StyleName(heading).rfind(u"TOC ", 0), 0u) << core::U8(StyleName(heading));
    // Update Table from inside the field regenerates the field only.
    const int32_t inside = story->GetRunLogPosition(toc->Code().Start()) + 2;
    Select(inside, inside);
    Run(UpdateTableOfContentsCommand(&control));
    EXPECT_EQ(StyleName(find(c.Heading)), c.Style);
    // The insert moved the heading from index heading to index after, so that many paragraphs were
    // added; the update must leave the same number.
    EXPECT_EQ(story->Paragraphs().Count() - count, after - heading);
    // One undo step takes the table away and leaves the heading as it was.
    model.Undo();
    // The first undo takes back the update, this one the insert.
    model.Undo();
    EXPECT_EQ(story->Paragraphs().Count(), count);
    EXPECT_EQ(find(c.Heading), heading);
    EXPECT_EQ(StyleName(heading), c.Style);
    EXPECT_EQ(story->Fields().Count(), 0);
  }
  // At the end of a paragraph the table goes below it.
  const int32_t body = find(u"body");
  Select(P(body).EndLogPosition(), P(body).EndLogPosition());
  Run(InsertTableOfContentsCommand(&control));
  EXPECT_EQ(find(u"body"), body);
  ASSERT_NE(LastField(), nullptr);
  // The field starts past the last run of "body", so the paragraph was neither split nor drawn
  // into the table.
  EXPECT_GT(LastField()->Code().Start(), P(body).LastRunIndex());
  EXPECT_EQ(StyleName(body), u"Normal");
}

TEST_F(TableOfContentsCommandsFixture, TableInsertsOnlyInTheMainBodyCaptionsAnywhere) {
  Build(u"text");
  Select(0, 0);
  EXPECT_TRUE(InsertTableOfContentsCommand(&control).CanExecute());
  EXPECT_TRUE(InsertTableOfFiguresPlaceholderCommand(&control).CanExecute());
  EditPageHeaderCommand(&control).Execute();
  control.View().Print();
  // Without this check the refusals below could pass for some reason other than the header being
  // active.
  ASSERT_TRUE(model.GetActivePieceTableCore()->ContentType()->IsHeaderFooter());
  EXPECT_FALSE(InsertTableOfContentsCommand(&control).CanExecute());
  EXPECT_FALSE(InsertTableOfFiguresCommand(&control).CanExecute());
  EXPECT_FALSE(InsertTableOfFiguresPlaceholderCommand(&control).CanExecute());
  // The caption placeholder is refused here like the table inserts, although the figure caption
  // command itself stays available.
  EXPECT_FALSE(InsertCaptionPlaceholderCommand(&control).CanExecute());
  EXPECT_TRUE(InsertFigureCaptionCommand(&control).CanExecute());
  EXPECT_TRUE(UpdateTableOfContentsCommand(&control).CanExecute());
}

TEST_F(TableOfContentsCommandsFixture, CaptionsAreALabelAndTheNextNumberOfTheirSequence) {
  Build(u"\r\r");
  for (int32_t n = 1; n <= 2; ++n) {
    // Read on each round, because the first caption lengthens the text before the second
    // paragraph.
    const int32_t at = story->Paragraphs().GetItem(n - 1)->LogPosition();
    Select(at, at);
    const int32_t steps = model.History()->Count();
    Run(InsertFigureCaptionCommand(&control));
    EXPECT_EQ(model.History()->Count(), steps + 1);
    // "Figure " is 7 characters long, so at + 7 is the first position after the label, where the
    // sequence field begins.
    Field* seq =
        story->FindFieldByRunIndex(DocumentModelPosition::FromLogPosition(story, at + 7).RunIndex);
    ASSERT_NE(seq, nullptr) << n;
    EXPECT_EQ(CodeOf(*story, *seq), u" SEQ Figure \\* ARABIC ");
    EXPECT_EQ(ResultOf(*story, *seq), core::IntToStr(n));
    EXPECT_EQ(story->GetPlainText(DocumentModelPosition::FromLogPosition(story, at),
                                  DocumentModelPosition::FromLogPosition(story, at + 7)),
              u"Figure ");
  }
  // The label before a table caption is the table's own.
  const int32_t end = story->DocumentEndLogPosition();
  Select(end, end);
  Run(InsertTableCaptionCommand(&control));
  EXPECT_EQ(story->GetPlainText(DocumentModelPosition::FromLogPosition(story, end),
                                DocumentModelPosition::FromLogPosition(story, end + 6)),
            u"Table ");
  // Two figure captions already exist, yet this one is number 1: tables count in a sequence of
  // their own.
  EXPECT_EQ(ResultOf(*story, *LastField()), u"1");
}

TEST_F(TableOfContentsCommandsFixture, UpdateTableRefreshesEveryTableWhenTheCaretIsInAField) {
  Build(u"One\rtext\r");
  Select(0, 0);
  Run(SetParagraphHeading1LevelCommand(&control));
  for (int i = 0; i < 2; ++i) {
    Select(story->DocumentEndLogPosition(), story->DocumentEndLogPosition());
    Run(InsertTableOfContentsCommand(&control));
  }
  const std::vector<Field*> tables = story->GetTocFields();
  ASSERT_EQ(tables.size(), 2u);
  // A new heading: the tables learn of it only through Update Table.
  Select(4, 8);
  Run(SetParagraphHeading1LevelCommand(&control));
  for (const Field* table : tables) EXPECT_EQ(ResultOf(*story, *table).find(u"text"), String::npos);
  // In plain text: nothing.
  Select(1, 1);
  layout->Resets = 0;
  Run(UpdateTableOfContentsCommand(&control));
  EXPECT_EQ(layout->Resets, 0);
  // In any field: every table, the layout dropped before and after each.
  const int32_t inside = story->GetRunLogPosition(tables[0]->Code().Start()) + 2;
  Select(inside, inside);
  Run(UpdateTableOfFiguresCommand(&control));
  // The reset between two tables serves both: one before the first and one after each of the two
  // makes 3, not 4. The figures command is used on purpose of the check that plain tables of
  // contents are refreshed too.
  EXPECT_EQ(layout->Resets, 3);
  for (const Field* table : story->GetTocFields())
    EXPECT_NE(ResultOf(*story, *table).find(u"text"), String::npos);
}

TEST_F(TableOfContentsCommandsFixture, HeadingAndOutlineLevelCommands) {
  Build(u"a\rb\rc\rd\re\r");
  ParagraphStyleCollection& styles = model.ParagraphStyles();
  // Looked up before the command runs; a negative index means the style is absent, which proves
  // that the command made it.
  const int32_t missing = styles.GetStyleIndexByName(u"Heading 3");
  // Level 3 clears the paragraph's own formatting and gives it the style, made when absent.
  P(0).GetParagraphProperties().SetLeftIndent(720);
  Select(0, 0);
  Run(SetParagraphHeading3LevelCommand(&control));
  EXPECT_LT(missing, 0);
  EXPECT_EQ(StyleName(0), u"Heading 3");
  EXPECT_FALSE(P(0).GetParagraphProperties().UseLeftIndent());
  EXPECT_EQ(SetParagraphHeading3LevelCommand::GetMenuCaption(), u"Level 3");
  // Paragraph 1: body text; 2: Heading 9; 3: own level 2; 4: own level 1 (for decrement).
  const int32_t heading9 = styles.GetHeadingParagraphStyle(9);
  P(2).SetParagraphStyleIndex(heading9);
  P(2).GetParagraphProperties().SetLeftIndent(360);
  P(3).GetParagraphProperties().SetOutlineLevel(2);
  P(4).GetParagraphProperties().SetOutlineLevel(1);
  auto at = [&](int32_t paragraph) {
    const int32_t position = P(paragraph).LogPosition();
    Select(position, position);
  };
  at(1);
  Run(IncrementParagraphOutlineLevelCommand(&control));
  EXPECT_EQ(StyleName(1), u"Heading 1");
  at(2);
  Run(IncrementParagraphOutlineLevelCommand(&control));
  // Level 9 is the last, so the style stays, but the paragraph's own indent of 360 is still
  // cleared.
  EXPECT_EQ(StyleName(2), u"Heading 9");
  EXPECT_FALSE(P(2).GetParagraphProperties().UseLeftIndent());
  const String body = StyleName(3);
  at(3);
  Run(IncrementParagraphOutlineLevelCommand(&control));
  // A paragraph with an outline level of its own has that number raised, 2 to 3, and its style is
  // left alone.
  EXPECT_EQ(P(3).GetParagraphProperties().OutlineLevel(), 3);
  EXPECT_EQ(StyleName(3), body);
  at(4);
  Run(DecrementParagraphOutlineLevelCommand(&control));
  // Level 1 goes down to 0, which is body text.
  EXPECT_EQ(P(4).GetParagraphProperties().OutlineLevel(), 0);
  // Decrement on Heading 1 keeps the style; body text level goes back to the default style.
  at(1);
  Run(DecrementParagraphOutlineLevelCommand(&control));
  EXPECT_EQ(StyleName(1), u"Heading 1");
  Run(SetParagraphBodyTextLevelCommand(&control));
  EXPECT_EQ(P(1).ParagraphStyleIndex(), ParagraphStyleCollection::GetDefaultItemIndex());
  // Every command of the family is in the table under its id.
  for (const RichTextCommandId id :
       {RichTextCommandId::SetParagraphHeading9Level, RichTextCommandId::InsertTableOfContents,
        RichTextCommandId::InsertTableCaption, RichTextCommandId::UpdateTableOfFigures,
        RichTextCommandId::AddParagraphsToTableOfContents})
    EXPECT_NE(control.CreateCommand(id), nullptr) << static_cast<int>(id);
}

}  // namespace
}  // namespace qv::wp
