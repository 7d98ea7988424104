// Character formatting commands over a laid-out story: toggles over mixed runs, a caret in
// and between words and on a paragraph mark, value states of several ranges, the script
// toggles, the size steps and the case changes; each execution one undo step.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

// Each test gets a fresh control whose main story reads "abc def ghi": the words lie at 0-2, 4-6
// and 8-10, the blanks at 3 and 7, the paragraph mark at 11. The numbers in the tests rest on
// this. Commands run through the control, while Format and RunAt go to the story directly, to set
// up and to check.
class CharacterFormattingFixture : public ::testing::Test {
 protected:
  CharacterFormattingFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertText(0, u"abc def ghi");
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  const TextRunBase& RunAt(int32_t logPosition) {
    return *story->Runs().GetItem(
        DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex);
  }
  // The interval is set on the model directly, so the caret and the typing formatting held for the
  // earlier place are dropped by hand; otherwise a command at a caret could work from stale
  // values. Equal start and end give a caret.
  void Select(int32_t start, int32_t end) {
    Sel().SetInterval(start, end);
    control.View().CaretPosition()->Invalidate();
    control.View().CaretPosition()->InvalidateInputPosition();
  }
  // Formats without a command. Modifier is named at the call and T comes from the value, so
  // callers pass the exact type, as 10.0f or String(u"Arial"). The second argument is a length,
  // where Select takes an end.
  template <typename Modifier, typename T>
  void Format(int32_t start, int32_t length, T value) {
    Modifier modifier(value);
    story->ApplyCharacterFormatting(start, length, modifier);
  }
  InputPosition& Typing() { return control.View().CaretPosition()->GetInputPosition(); }
  bool Checked(RichTextCommand& command) {
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    return state.Checked();
  }
  String Text() {
    return story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                               DocumentModelPosition::FromDocumentEnd(story));
  }

  CommandsTestControl control;
  PieceTable* story;
};

// Only "a" starts bold, so the range "ab" is mixed: it counts as unchecked, and the first Execute
// sets bold on both letters. The second finds both bold and clears them. Two undos then lead back
// over "both bold" to the mixed start.
TEST_F(CharacterFormattingFixture, BoldOverMixedRunsSetsThenClearsThemInOneUndoStepEach) {
  Format<RunFontBoldModifier>(0, 1, true);
  DocumentHistory& history = *control.Model().History();
  ToggleFontBoldCommand bold(&control);
  Select(0, 2);
  EXPECT_FALSE(Checked(bold));
  // Counted after Format, so that the set-up's own history items stay out of the comparison.
  const int32_t steps = history.Count();
  bold.Execute();
  EXPECT_TRUE(RunAt(0).FontBold() && RunAt(1).FontBold());
  EXPECT_FALSE(RunAt(2).FontBold());
  EXPECT_EQ(history.Count(), steps + 1);
  EXPECT_TRUE(Checked(bold));
  bold.Execute();
  EXPECT_FALSE(RunAt(0).FontBold() || RunAt(1).FontBold());
  control.Model().Undo();
  EXPECT_TRUE(RunAt(0).FontBold() && RunAt(1).FontBold());
  control.Model().Undo();
  EXPECT_TRUE(RunAt(0).FontBold());
  EXPECT_FALSE(RunAt(1).FontBold());
}

TEST_F(CharacterFormattingFixture, ACaretFormatsItsWordOrTheTextTypedNext) {
  ToggleFontBoldCommand bold(&control);
  // Inside "def": the whole word.
  Select(5, 5);
  EXPECT_FALSE(Checked(bold));
  bold.Execute();
  // Both neighbours of "def", the blanks at 3 and 7, stay outside the word; 2 and 8 belong to the
  // other words.
  for (int32_t p : {4, 5, 6}) EXPECT_TRUE(RunAt(p).FontBold()) << p;
  for (int32_t p : {2, 3, 8}) EXPECT_FALSE(RunAt(p).FontBold()) << p;
  // Between words: no text changes, the next typed text is bold.
  ToggleFontItalicCommand italic(&control);
  // Position 3 is right after "abc", so a caret at a word's edge is not inside the word and leaves
  // its letters alone.
  Select(3, 3);
  italic.Execute();
  for (int32_t p : {2, 3, 4}) EXPECT_FALSE(RunAt(p).FontItalic()) << p;
  EXPECT_TRUE(Typing().MergedCharacterFormatting().FontItalic());
  // With no text changed, the check mark can come only from the typing formatting.
  EXPECT_TRUE(Checked(italic));
  // On the paragraph mark: the mark too, and the typing formatting is kept.
  const int32_t mark = story->Paragraphs().GetItem(0)->EndLogPosition();
  Select(mark, mark);
  italic.Execute();
  EXPECT_TRUE(RunAt(mark).FontItalic());
  EXPECT_FALSE(RunAt(mark - 1).FontItalic());
  EXPECT_TRUE(Typing().MergedCharacterFormatting().FontItalic());
}

TEST_F(CharacterFormattingFixture, ValueStatesOfSeveralRangesShowMixedAsEmptyOrMinusOne) {
  Format<RunFontNamePropertyModifier>(0, 3, String(u"Arial"));
  Format<RunFontSizePropertyModifier>(0, 3, 10.0f);
  Format<RunFontColorPropertyModifier>(0, 3, AlphaColor{0xFF0000FF});
  Format<RunFontNamePropertyModifier>(8, 3, String(u"Courier New"));
  Format<RunFontSizePropertyModifier>(8, 3, 12.0f);
  // The sample's value is not used; its type alone picks the state's value type. The state has to
  // come from the command itself, since a DefaultCommandUIState carries no value.
  auto valueOf = [&](RichTextCommand& command, auto sample) {
    auto state = command.CreateDefaultCommandUIState();
    command.UpdateUIState(*state);
    return AsValueBasedState<decltype(sample)>(*state)->Value();
  };
  ChangeFontNameCommand name(&control);
  ChangeFontSizeCommand size(&control);
  ChangeFontColorCommand color(&control);
  // One uniform range: its values.
  Select(0, 3);
  EXPECT_EQ(valueOf(name, String()), u"Arial");
  EXPECT_EQ(valueOf(size, 0.0f), 10.0f);
  // Two ranges, each uniform, differing: mixed; the colour is the first range's.
  Sel().BeginMultiSelection(story);
  // After BeginMultiSelection the interval goes to the newly begun range, and 0 to 3 stays
  // selected beside it.
  Sel().SetInterval(8, 11);
  EXPECT_EQ(valueOf(name, String()), u"");
  EXPECT_EQ(valueOf(size, 0.0f), -1.0f);
  EXPECT_EQ(valueOf(color, AlphaColor{}), AlphaColor{0xFF0000FF});
  // A mixed size executed as it is makes every range the smallest size, in one step.
  auto state = size.CreateDefaultCommandUIState();
  size.UpdateUIState(*state);
  const int32_t steps = control.Model().History()->Count();
  size.ForceExecute(*state);
  // DoubleFontSize counts half points, so 2 is 1 point: the -1 of the mixed state was raised to
  // the smallest size rather than ignored.
  EXPECT_EQ(RunAt(0).DoubleFontSize(), 2);
  EXPECT_EQ(RunAt(9).DoubleFontSize(), 2);
  EXPECT_EQ(control.Model().History()->Count(), steps + 1);
  // A state without a value is an internal error.
  DefaultCommandUIState plain;
  EXPECT_ANY_THROW(name.ForceExecute(plain));
}

// Subscript and superscript are values of one property: setting superscript replaces the
// subscript, and clearing it gives Normal, not the subscript that was there before.
TEST_F(CharacterFormattingFixture, ScriptsShareOnePropertyAndUnderlineKindsDiffer) {
  Format<RunScriptModifier>(0, 3, CharacterFormattingScript::Subscript);
  Format<RunFontUnderlineTypeModifier>(4, 3, RichTextUnderlineType::Double);
  ToggleFontSuperscriptCommand superscript(&control);
  Select(0, 3);
  EXPECT_FALSE(Checked(superscript));
  superscript.Execute();
  EXPECT_EQ(RunAt(1).Script(), CharacterFormattingScript::Superscript);
  superscript.Execute();
  EXPECT_EQ(RunAt(1).Script(), CharacterFormattingScript::Normal);
  // Double underline is not Underline: Underline sets the single kind.
  ToggleFontUnderlineCommand underline(&control);
  ToggleFontDoubleUnderlineCommand doubleUnderline(&control);
  Select(4, 7);
  EXPECT_TRUE(Checked(doubleUnderline));
  EXPECT_FALSE(Checked(underline));
  underline.Execute();
  EXPECT_EQ(RunAt(5).FontUnderlineType(), RichTextUnderlineType::Single);
}

// Up to 72 the steps follow a list, as 12 to 14. Above it they go to the next multiple of ten, 85
// growing to 90 and shrinking to 80. Below 8 they are single points, and the ends, 1638 and 1,
// stay where they are.
TEST_F(CharacterFormattingFixture, GrowAndShrinkStepThroughThePredefinedSizes) {
  struct Case {
    int32_t points;
    bool grow;
    int32_t expected;
  };
  const Case cases[] = {{8, true, 9},    {12, true, 14},     {72, true, 80},  {85, true, 90},
                        {7, true, 8},    {1638, true, 1638}, {9, false, 8},   {8, false, 7},
                        {80, false, 72}, {90, false, 80},    {85, false, 80}, {2, false, 1},
                        {1, false, 1}};
  Select(0, 3);
  for (const Case& c : cases) {
    Format<RunFontSizePropertyModifier>(0, 3, static_cast<float>(c.points));
    if (c.grow)
      IncreaseFontSizeCommand(&control).Execute();
    else
      DecreaseFontSizeCommand(&control).Execute();
    EXPECT_EQ(RunAt(1).DoubleFontSize(), 2 * c.expected)
        << c.points << (c.grow ? " grow" : " shrink");
  }
  // Increment goes to whole points, Decrement by half a point.
  Format<RunFontSizePropertyModifier>(0, 3, 10.5f);
  // 10.5 goes up to 11, which is 22 half points, not to 11.5; Decrement then takes one half point
  // off and gives 21.
  IncrementFontSizeCommand(&control).Execute();
  EXPECT_EQ(RunAt(1).DoubleFontSize(), 22);
  DecrementFontSizeCommand(&control).Execute();
  EXPECT_EQ(RunAt(1).DoubleFontSize(), 21);
}

TEST_F(CharacterFormattingFixture, CaseChangesTouchOnlyTextAndDropAllCaps) {
  story->InsertText(0, u"Hello ");
  control.View().Print();
  // All caps shows "Hello" as "HELLO". The toggle below gives "hello", as if it started from the
  // shown capitals; flipping the stored letters would give "hELLO".
  story->Runs().GetItem(0)->SetAllCaps(true);
  Select(0, 5);
  ToggleTextCaseCommand(&control).Execute();
  EXPECT_EQ(Text().substr(0, 5), u"hello");
  EXPECT_FALSE(RunAt(0).AllCaps());
  MakeTextUpperCaseCommand(&control).Execute();
  EXPECT_EQ(Text().substr(0, 5), u"HELLO");
  // One undo takes back the upper case alone; the toggle before it is a step of its own.
  control.Model().Undo();
  EXPECT_EQ(Text().substr(0, 5), u"hello");
  // A caret outside a word changes nothing; the placeholder never changes anything.
  Select(5, 5);
  MakeTextLowerCaseCommand(&control).Execute();
  ChangeTextCasePlaceholderCommand(&control).Execute();
  EXPECT_EQ(Text().substr(0, 9), u"hello abc");
}

}  // namespace
}  // namespace qv::wp
