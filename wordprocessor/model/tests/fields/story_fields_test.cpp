// Fields and hyperlinks in a story: creating, removing, toggling and restyling them, the
// field history items with nesting, hyperlink instructions, replacing text and deleting
// ranges that touch fields.
#include <gtest/gtest.h>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/commands.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tests/story_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace story_fields_test {

using test::StoryModel;
using test::StoryPieceTable;
using test::StoryText;

HyperlinkInfo Link(const core::String& uri, const core::String& anchor = {},
                   const core::String& toolTip = {}, const core::String& target = {}) {
  HyperlinkInfo info;
  info.SetNavigateUri(uri);
  info.SetAnchor(anchor);
  info.SetToolTip(toolTip);
  info.SetTarget(target);
  return info;
}

// The text the visible-text filter shows.
core::String VisibleText(const SimplePieceTable& story) {
  core::String text;
  for (int32_t i = 0; i < story.Runs().Count(); ++i)
    if (story.VisibleTextFilter()->IsRunVisible(i)) text += story.GetRunNonEmptyText(i);
  return text;
}

int32_t HyperlinkStyle(StoryModel& model) {
  return model.CharacterStyles().GetStyleIndexByName(u"Hyperlink");
}

TEST(StoryFieldsTest, CreateFieldPutsTheMarksAroundTheRangeAndLeavesAnEmptyResult) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"0123456789ABCDEFGHIJ");
  const int32_t steps = model.History()->Count();
  Field* field = story->CreateField(10, 5);
  ASSERT_TRUE(field);
  EXPECT_EQ(StoryText(*story), u"0123456789{ABCDE}\u203AFGHIJ\r");
  EXPECT_EQ(story->GetRunLogPosition(field->Code().Start()), 10);
  EXPECT_EQ(story->GetRunLogPosition(field->Code().End()), 16);
  EXPECT_EQ(story->GetRunLogPosition(field->Result().End()), 17);
  EXPECT_EQ(field->Result().Start(), field->Result().End());
  EXPECT_EQ(field->GetResultLength(*story), 0);
  EXPECT_TRUE(field->IsCodeView());
  EXPECT_EQ(field->Code().GetText(*story),
            u"\x13"
            u"ABCDE\x15");
  EXPECT_EQ(model.History()->Count(), steps + 1);

  // A range past the end puts both closing marks at the end.
  Field* tail = story->CreateField(20, 50);
  EXPECT_EQ(StoryText(*story), u"0123456789{ABCDE}\u203AFG{HIJ}\u203A\r");
  EXPECT_EQ(story->Fields().Count(), 2);
  EXPECT_EQ(tail->Index(), 1);

  model.Undo();
  model.Undo();
  EXPECT_EQ(StoryText(*story), u"0123456789ABCDEFGHIJ\r");
  EXPECT_EQ(story->Fields().Count(), 0);
  model.Redo();
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_TRUE(story->Fields().GetItem(0)->IsCodeView());  // a fresh field, in code view again
}

// A new field's code and result each hold whole fields: over "01{23}45›6789" (the field's
// code "23", its result "45"), a range that takes some of a field's marks, or the code end
// of a field around it, would leave marks that no field owns, and is refused unchanged.
TEST(StoryFieldsTest, ARangeThatCutsAFieldMakesNoField) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"0123456789");
  story->CreateFieldWithResult(2, 4, false, 2);
  ASSERT_EQ(StoryText(*story), u"01{23}45\u203A6789\r");
  const struct {
    int32_t Start, End;
    bool Cuts;
  } cases[] = {
      {0, 2, false},  // before the field
      {2, 9, false},  // the whole field
      {3, 5, false},  // inside its code
      {6, 8, false},  // inside its result
      {1, 4, true},   // its code start
      {3, 7, true},   // its code end
      {7, 10, true},  // its result end
      {5, 9, true},   // its code end and its result end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << "-" << c.End);
    EXPECT_EQ(story->CutsAField(c.Start, c.End), c.Cuts);
  }
  const int32_t steps = model.History()->Count();
  EXPECT_THROW(story->CreateField(3, 4), RichTextException);
  // A code of whole fields whose result would take the field's result end.
  EXPECT_THROW(story->CreateFieldWithResult(0, 2, false, 6), RichTextException);
  // A hyperlink over it is refused before its instruction goes in.
  EXPECT_THROW(story->CreateHyperlink(3, 4, false, Link(u"http://a.test")), RichTextException);
  EXPECT_EQ(StoryText(*story), u"01{23}45\u203A6789\r");
  EXPECT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(model.History()->Count(), steps);
  // Around the whole field, and inside its result, fields nest.
  Field* outer = story->CreateFieldWithResult(0, 1, false, 10);
  Field* inner = story->CreateField(8, 1);
  ASSERT_EQ(story->Fields().Count(), 3);
  EXPECT_EQ(inner->Parent(), story->Fields().GetItem(1));
  EXPECT_EQ(story->Fields().GetItem(1)->Parent(), outer);
}

TEST(StoryFieldsTest, NewFieldsFindTheirParentsAndChildren) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"aa bb cc dd");
  Field* inner1 = story->CreateField(0, 2);  // {aa}> bb cc dd
  Field* inner2 = story->CreateField(6, 2);  // {aa}> {bb}> cc dd
  ASSERT_EQ(StoryText(*story), u"{aa}\u203A {bb}\u203A cc dd\r");
  // Around both: they become its children and it goes after the later one.
  Field* outer = story->CreateField(0, 11);
  ASSERT_EQ(story->Fields().Count(), 3);
  EXPECT_EQ(story->Fields().GetItem(0), inner1);
  EXPECT_EQ(story->Fields().GetItem(1), inner2);
  EXPECT_EQ(story->Fields().GetItem(2), outer);
  EXPECT_EQ(inner1->Parent(), outer);
  EXPECT_EQ(inner2->Parent(), outer);
  EXPECT_EQ(story->Fields().LookupParentFieldIndex(0), 2);
  for (int32_t i = 0; i < story->Fields().Count(); ++i)
    EXPECT_EQ(story->Fields().GetItem(i)->Index(), i);
  // The outer code after the nested field belongs to the outer field.
  EXPECT_EQ(story->FindFieldByRunIndex(inner2->LastRunIndex() + 1), outer);

  model.Undo();
  EXPECT_EQ(inner1->Parent(), nullptr);
  EXPECT_EQ(inner2->Parent(), nullptr);

  // Inside an existing field's result: that field is the parent and comes after it.
  StoryModel second;
  StoryPieceTable* s = second.Main();
  s->InsertText(0, u"code result");
  Field* host = s->CreateFieldWithResult(0, 4, false, 7);  // {code} result>
  ASSERT_EQ(StoryText(*s), u"{code} result\u203A\r");
  Field* nested = s->CreateField(7, 6);
  EXPECT_EQ(nested->Parent(), host);
  EXPECT_EQ(s->Fields().GetItem(0), nested);
  EXPECT_EQ(s->Fields().GetItem(1), host);

  // Removing a field whose code holds a nested field: the nested one gets its parent.
  s->RemoveField(*host);
  EXPECT_EQ(s->Fields().Count(), 1);
  EXPECT_EQ(nested->Parent(), nullptr);
  EXPECT_EQ(StoryText(*s), u"{code} {result}\u203A\u203A\r");  // the runs stay
  second.Undo();
  ASSERT_EQ(s->Fields().Count(), 2);
  EXPECT_EQ(nested->Parent(), s->Fields().GetItem(1));
}

TEST(StoryFieldsTest, AFieldObjectInsertedBackIsOwnedOnceWhereverItIs) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"ab cd");
  Field* field = story->CreateField(0, 2);
  field->SetLocked(true);
  std::unique_ptr<Field> copy = field->CloneField();
  EXPECT_EQ(copy->Index(), -1);
  EXPECT_TRUE(copy->Locked());
  EXPECT_EQ(copy->Code().End(), field->Code().End());
  Field* copied = copy.get();
  story->RemoveField(*field);
  model.BeginUpdate();
  model.AddHistoryItem(std::make_unique<InsertFieldHistoryItem>(story, 0, std::move(copy)))
      ->Execute();
  model.EndUpdate();
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(story->Fields().GetItem(0), copied);
  EXPECT_EQ(copied->Index(), 0);
  model.Undo();  // out again, held by the undo step
  EXPECT_EQ(story->Fields().Count(), 0);
  model.Redo();
  EXPECT_EQ(story->Fields().GetItem(0), copied);
  model.Undo();
  model.Undo();  // the removal undone: the first field object is back
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(story->Fields().GetItem(0), field);
}

TEST(StoryFieldsTest, HyperlinkInstructionsWriteTheSwitchesInTheirOrder) {
  struct Case {
    HyperlinkInfo info;
    core::String instruction;
  } cases[] = {
      {Link({}), u"HYPERLINK"},
      {Link(u"http://example.test/a"), u"HYPERLINK \"http://example.test/a\""},
      {Link(u"C:\\docs\\a.docx", u"Part2"), u"HYPERLINK \"C:\\\\docs\\\\a.docx\" \\l \"Part2\""},
      {Link({}, u"Intro", u"see \\here", u"_blank"),
       u"HYPERLINK \\l \"Intro\" \\o \"see \\here\" \\t \"_blank\""},
      {Link(u"x", {}, {}, u"frame"), u"HYPERLINK \"x\" \\t \"frame\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HyperlinkInstructionBuilder(c.info).GetFieldInstruction(), c.instruction);
  EXPECT_EQ(Link(u"http://a.test", u"b").CreateUrl(), u"http://a.test#b");
  EXPECT_EQ(Link({}, u"b").CreateUrl(), u"");
}

TEST(StoryFieldsTest, CreateHyperlinkKeepsTheTextAsItsShownResultInTheHyperlinkStyle) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"see our site now");
  story->Runs().GetItem(0)->SetForeColor(0xFFFF0000);  // red text
  story->SplitTextRun(0, 0, 10);                       // "site" in two runs
  const int32_t steps = model.History()->Count();
  story->CreateHyperlink(8, 4, false, Link(u"http://x.test/a"));
  EXPECT_EQ(model.History()->Count(), steps + 1);
  ASSERT_EQ(story->Fields().Count(), 1);
  Field* field = story->Fields().GetItem(0);
  EXPECT_FALSE(field->IsCodeView());
  EXPECT_TRUE(story->IsHyperlinkField(*field));
  EXPECT_EQ(story->GetHyperlinkInfo(*field).NavigateUri(), u"http://x.test/a");
  EXPECT_EQ(field->Code().GetText(*story), u"\x13HYPERLINK \"http://x.test/a\"\x15");
  EXPECT_EQ(VisibleText(*story), u"see our site now\r");
  for (int32_t i = field->Result().Start(); i < field->Result().End(); ++i) {
    EXPECT_EQ(story->Runs().GetItem(i)->CharacterStyleIndex(), HyperlinkStyle(model));
    EXPECT_EQ(story->Runs().GetItem(i)->FontUnderlineType(), RichTextUnderlineType::Single);
    EXPECT_EQ(story->Runs().GetItem(i)->ForeColor(), 0xFF0000FFu);  // the style's blue
  }
  EXPECT_EQ(story->Runs().GetItem(0)->CharacterStyleIndex(), 0);

  // Deleting it keeps the text; what the style set becomes the text's own formatting, with
  // the values of the text around the link, and the runs are joined again.
  story->DeleteHyperlink(*field);
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(StoryText(*story), u"see our site now\r");
  const std::vector<core::String> runs = test::RunTexts(*story);
  ASSERT_EQ(runs, (std::vector<core::String>{u"see our ", u"site", u" now", u"\r"}));
  const TextRunBase* site = story->Runs().GetItem(1);
  EXPECT_EQ(site->CharacterStyleIndex(), 0);
  EXPECT_TRUE(site->GetCharacterProperties().UseFontUnderlineType());
  EXPECT_EQ(site->FontUnderlineType(), RichTextUnderlineType::None);
  EXPECT_TRUE(site->GetCharacterProperties().UseForeColor());
  EXPECT_EQ(site->ForeColor(), 0xFFFF0000u);

  model.Undo();  // the hyperlink again
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_TRUE(story->IsHyperlinkField(*story->Fields().GetItem(0)));
  model.Undo();  // no hyperlink, no info left behind
  EXPECT_EQ(StoryText(*story), u"see our site now\r");
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_FALSE(story->HyperlinkInfos().IsHyperlink(0));

  story->InsertText(0, u"x");
  Field* plain = story->CreateField(0, 1);
  EXPECT_THROW(story->DeleteHyperlink(*plain), RichTextException);
  EXPECT_THROW(story->ApplyHyperlinkStyle(nullptr, true), RichTextException);
}

TEST(StoryFieldsTest, UndoingOneHyperlinkLeavesTheOthersInfo) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"one two");
  story->CreateHyperlink(0, 3, false, Link(u"http://one.test"));
  story->CreateHyperlink(story->DocumentEndLogPosition() - 3, 3, false, Link(u"http://two.test"));
  ASSERT_EQ(story->Fields().Count(), 2);
  model.Undo();  // the second link: the first keeps its info
  ASSERT_EQ(story->Fields().Count(), 1);
  const Field& one = *story->Fields().GetItem(0);
  ASSERT_TRUE(story->IsHyperlinkField(one));
  EXPECT_EQ(story->GetHyperlinkInfo(one).NavigateUri(), u"http://one.test");
  model.Redo();
  EXPECT_EQ(story->GetHyperlinkInfo(*story->Fields().GetItem(0)).NavigateUri(), u"http://one.test");
  EXPECT_EQ(story->GetHyperlinkInfo(*story->Fields().GetItem(1)).NavigateUri(), u"http://two.test");

  // A new code and a new result.
  Field* field = story->Fields().GetItem(1);
  story->ModifyHyperlinkCode(*field, Link(u"http://three.test", u"top"));
  EXPECT_EQ(field->Code().GetText(*story), u"\x13HYPERLINK \"http://three.test\" \\l \"top\"\x15");
  story->ModifyHyperlinkResult(*field, u"THREE");
  EXPECT_EQ(VisibleText(*story), u"one THREE\r");
  EXPECT_EQ(story->Runs().GetItem(field->Result().Start())->CharacterStyleIndex(),
            HyperlinkStyle(model));
  EXPECT_FALSE(field->IsCodeView());
}

TEST(StoryFieldsTest, TogglingCodesAndLocksIsUndoableAndLeavesTheDocumentUnmodified) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"ab cd");
  Field* first = story->CreateField(0, 2);
  Field* second = story->CreateField(6, 2);  // "cd" behind the first field's marks
  model.History()->SetModified(false);
  const int32_t steps = model.History()->Count();
  story->ToggleAllFieldCodes(true);  // both show their codes already
  EXPECT_EQ(model.History()->Count(), steps);
  story->ToggleAllFieldCodes(false);
  EXPECT_EQ(model.History()->Count(), steps + 1);
  EXPECT_FALSE(first->IsCodeView());
  EXPECT_FALSE(second->IsCodeView());
  story->ToggleFieldLocked(*first);
  EXPECT_TRUE(first->Locked());
  EXPECT_FALSE(model.History()->Modified());
  model.Undo();
  EXPECT_FALSE(first->Locked());
  model.Undo();
  EXPECT_TRUE(first->IsCodeView());
  EXPECT_TRUE(second->IsCodeView());

  first->SetDisableUpdate(true);
  EXPECT_TRUE(first->DisableUpdate());
  EXPECT_TRUE(model.History()->Modified());
  model.Undo();
  EXPECT_FALSE(first->DisableUpdate());
}

TEST(StoryFieldsTest, ReplaceTextInsertsBehindTheRangeThenDeletesIt) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"abcdef");
  story->ReplaceText(1, 2, u"XYZ");
  EXPECT_EQ(StoryText(*story), u"aXYZdef\r");
  story->ReplaceText(4, 2, u"");  // only deletes
  EXPECT_EQ(StoryText(*story), u"aXYZf\r");
  story->ReplaceText(0, 0, u"<");  // only inserts
  EXPECT_EQ(StoryText(*story), u"<aXYZf\r");
  story->ReplaceText(3, 100, u"!");  // past the end: the last mark stays
  EXPECT_EQ(StoryText(*story), u"<aX!\r");
  story->ReplaceText(1, 1, u"1\r2");  // plain text lines become paragraphs
  EXPECT_EQ(StoryText(*story), u"<1\r2X!\r");
  EXPECT_EQ(story->Paragraphs().Count(), 2);
  EXPECT_THROW(story->ReplaceText(-1, 1, u"x"), RichTextException);
  try {
    story->ReplaceText(-3, 1, u"x");
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"position -3");
  }
  // Each replacement is one undo step.
  model.Undo();
  EXPECT_EQ(StoryText(*story), u"<aX!\r");
  model.Undo();
  EXPECT_EQ(StoryText(*story), u"<aXYZf\r");

  // Replacing a field's result keeps the field.
  Field* field = story->CreateFieldWithResult(0, 1, false, 2);  // {<}aX>YZf
  ASSERT_EQ(StoryText(*story), u"{<}aX\u203AYZf\r");
  story->ReplaceFieldResult(*field, u"result");
  EXPECT_EQ(StoryText(*story), u"{<}result\u203AYZf\r");
  EXPECT_EQ(story->Fields().Count(), 1);
  EXPECT_TRUE(field->IsCodeView());  // the code view is put back
  story->ReplaceFieldCode(*field, u"CODE");
  EXPECT_EQ(StoryText(*story), u"{CODE}result\u203AYZf\r");
}

TEST(StoryFieldsTest, AFailurePartWayLeavesTheStepsDoneInOneUndoStep) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"abc");
  const int32_t steps = model.History()->Count();
  story->failContentDeletion = true;  // the deletion after the insertion fails
  EXPECT_THROW(story->ReplaceText(0, 1, u"X"), RichTextException);
  story->failContentDeletion = false;
  EXPECT_EQ(StoryText(*story), u"aXbc\r");
  EXPECT_EQ(model.History()->Count(), steps + 1);
  EXPECT_FALSE(model.IsUpdateLocked());
  model.Undo();
  EXPECT_EQ(StoryText(*story), u"abc\r");
}

TEST(StoryFieldsTest, DeletingRangesSparesTheMarksOfFieldsItOnlyTouches) {
  // Exactly a field's shown result: the whole field goes, unless it is to stay.
  for (const bool leave : {false, true}) {
    StoryModel model;
    StoryPieceTable* story = model.Main();
    story->InsertText(0, u"x code res y");
    Field* field = story->CreateFieldWithResult(2, 6, false, 4);  // x {code} res> y
    ASSERT_EQ(StoryText(*story), u"x {code} res\u203A y\r");
    story->ToggleFieldCodes(*field);  // shows " res"
    PieceTableDeleteTextCommand command(story, 8, 4);
    command.LeaveFieldIfResultIsRemoved = leave;
    command.Execute();
    EXPECT_EQ(StoryText(*story), leave ? u"x {code}\u203A y\r" : u"x  y\r") << leave;
    EXPECT_EQ(story->Fields().Count(), leave ? 1 : 0);
  }
  // From before a field into its result: the marks and the hidden code stay.
  for (const bool partially : {false, true}) {
    StoryModel model;
    StoryPieceTable* story = model.Main();
    story->InsertText(0, u"ab code res cd");
    Field* field = story->CreateFieldWithResult(3, 7, false, 4);  // ab {code} res> cd
    ASSERT_EQ(StoryText(*story), u"ab {code} res\u203A cd\r");
    story->ToggleFieldCodes(*field);
    PieceTableDeleteTextCommand command(story, 1, 11);  // "b {code} re"
    command.AllowPartiallyDeletingField = partially;
    command.Execute();
    if (partially) {
      EXPECT_EQ(StoryText(*story), u"as\u203A cd\r");
    } else {
      EXPECT_EQ(StoryText(*story), u"a{code}s\u203A cd\r");
      ASSERT_EQ(story->Fields().Count(), 1);
      EXPECT_EQ(story->Fields().GetItem(0)->Code().GetText(*story),
                u"\x13"
                u"code\x15");
    }
  }
  // A field wholly inside goes; deleting without its result keeps only the result.
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"a code result b");
  Field* field = story->CreateFieldWithResult(2, 6, false, 7);
  story->DeleteFieldWithoutResult(*field);
  EXPECT_EQ(StoryText(*story), u"a  result b\r");
  EXPECT_EQ(story->Fields().Count(), 0);
  model.Undo();
  ASSERT_EQ(story->Fields().Count(), 1);
  story->ReplaceText(0, story->DocumentEndLogPosition(), u"");
  EXPECT_EQ(StoryText(*story), u"\r");
  EXPECT_EQ(story->Fields().Count(), 0);
}

TEST(StoryFieldsTest, DeletingParagraphMarksMergesParagraphs) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertPlainText(0, u"one\r\rtwo\rthree");
  ASSERT_EQ(story->Paragraphs().Count(), 4);
  // The middle of paragraph 2 to the middle of paragraph 3: one paragraph is left.
  story->ReplaceText(6, 5, u"");  // "wo\rth"
  EXPECT_EQ(StoryText(*story), u"one\r\rtree\r");
  EXPECT_EQ(story->Paragraphs().Count(), 3);
  // Only the mark of an empty paragraph: the paragraph goes.
  story->ReplaceText(4, 1, u"");
  EXPECT_EQ(StoryText(*story), u"one\rtree\r");
  // A mark between two paragraphs: they merge.
  story->ReplaceText(3, 1, u"");
  EXPECT_EQ(StoryText(*story), u"onetree\r");
  EXPECT_EQ(story->Paragraphs().Count(), 1);
  model.Undo();
  model.Undo();
  model.Undo();
  EXPECT_EQ(StoryText(*story), u"one\r\rtwo\rthree\r");
  EXPECT_EQ(test::ParagraphLengths(*story), (std::vector<int32_t>{4, 1, 4, 6}));
}

}  // namespace story_fields_test
}  // namespace qv::wp
