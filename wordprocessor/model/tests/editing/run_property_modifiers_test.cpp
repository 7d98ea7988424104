// Run property modifiers over a full document: each character property over a range with
// its mixed reading and undo, the split into three and the join back, font sizes and the
// four steppers, the platform font, merged character properties and the change of case.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {
namespace {

// Runs modifiers against a real document whose main story starts as "hello world" in one text run
// plus the run of the paragraph mark. A test applies a modifier to a range, given as start
// position and length, then checks how the runs were cut or joined, what they report, and often
// what undo restores. Steps within a test build on each other, since they share one document and
// its history. Run indexes move whenever a range cuts or joins runs, so runs are looked up again
// through Run() after an edit.
class RunModifiersFixture : public ::testing::Test {
 protected:
  RunModifiersFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    // The text takes positions 0 to 10 and the paragraph mark sits at 11, so a range of start 0
    // and length 11 covers all the text without the mark.
    story->InsertText(0, u"hello world");
  }

  TextRunBase* Run(int32_t index) const { return story->Runs().GetItem(index); }
  // The run of the paragraph mark reads as an empty string, which is why the expected lists end in
  // u"".
  std::vector<String> RunTexts() const {
    std::vector<String> texts;
    for (int32_t i = 0; i < story->Runs().Count(); ++i) texts.push_back(story->GetRunText(i));
    return texts;
  }

  // Must stay declared before story: members are initialised in declaration order, and story is
  // taken from the model. The model owns the story, so the plain pointer is good only as long as
  // this model lives.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(RunModifiersFixture, BoldInsideOneRunSplitsItInThreeAndJoinsBack) {
  RunFontBoldModifier bold(true);
  // Start 2 and length 3 cover "llo", so both edges fall inside the run and it is cut twice.
  story->ApplyCharacterFormatting(2, 3, bold);
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"he", u"llo", u" world", u""}));
  EXPECT_FALSE(Run(0)->FontBold());
  EXPECT_TRUE(Run(1)->FontBold());
  EXPECT_FALSE(Run(2)->FontBold());
  // A single undo takes back the formatting and both cuts, leaving one text run again.
  model->Undo();
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"hello world", u""}));
  EXPECT_FALSE(Run(0)->FontBold());
  model->Redo();
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"he", u"llo", u" world", u""}));
  // Bold set off explicitly still differs from bold never set; over the whole text every
  // run gets the same setting and they join.
  RunFontBoldModifier plain(false);
  story->ApplyCharacterFormatting(2, 3, plain);
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"he", u"llo", u" world", u""}));
  story->ApplyCharacterFormatting(0, 11, plain);
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"hello world", u""}));
}

// Applies the modifier to "llo", checks the uniform and the mixed reading, and that undo
// gives back the old reading.
template <typename M, typename T>
void ExpectAppliedReadAndUndone(RunModifiersFixture& f, PieceTable* story, DocumentModel& model,
                                M& modifier, const T& expected, const char* name) {
  SCOPED_TRACE(name);
  T before{};
  // Read while the text is still uniform, so it must succeed. ASSERT leaves the helper on failure,
  // because the later comparisons rest on this value.
  ASSERT_TRUE(modifier.ObtainRunsPropertyValue(*story, 0, before, 11));
  story->ApplyCharacterFormatting(2, 3, modifier);
  T value{};
  EXPECT_TRUE(modifier.ObtainRunsPropertyValue(*story, 2, value, 3));
  EXPECT_EQ(value, expected);
  // The range now spans "he", "llo" and " world". The reading can only be mixed if the value
  // passed in differs from what a new document has, so keep that in mind when choosing values for
  // new cases.
  EXPECT_FALSE(modifier.ObtainRunsPropertyValue(*story, 0, value, 11));
  EXPECT_EQ(value, before);  // the first run's value
  model.Undo();
  // The uniform reading after undo also means the next block can start from unformatted text,
  // although all blocks share one story.
  EXPECT_TRUE(modifier.ObtainRunsPropertyValue(*story, 0, value, 11));
  EXPECT_EQ(value, before);
  (void)f;
}

TEST_F(RunModifiersFixture, EachCharacterPropertyIsWrittenReadAsMixedAndUndone) {
  {
    RunFontNamePropertyModifier m(u"Arial");
    // T is deduced from this argument and is also the type the reading is stored in. A bare
    // literal would make T a character array, hence the explicit String.
    ExpectAppliedReadAndUndone(*this, story, *model, m, String(u"Arial"), "font name");
  }
  {
    RunFontSizePropertyModifier m(14);
    ExpectAppliedReadAndUndone(*this, story, *model, m, 14.0f, "font size");
  }
  {
    RunFontBoldModifier m(true);
    ExpectAppliedReadAndUndone(*this, story, *model, m, true, "bold");
  }
  {
    RunFontItalicModifier m(true);
    ExpectAppliedReadAndUndone(*this, story, *model, m, true, "italic");
  }
  {
    RunFontUnderlineTypeModifier m(RichTextUnderlineType::Double);
    ExpectAppliedReadAndUndone(*this, story, *model, m, RichTextUnderlineType::Double, "underline");
  }
  {
    RunFontStrikeoutTypeModifier m(RichTextStrikeoutType::Single);
    ExpectAppliedReadAndUndone(*this, story, *model, m, RichTextStrikeoutType::Single, "strikeout");
  }
  {
    RunBackColorModifier m(0xFF00FF00);
    // Spelled as AlphaColor for the sake of deduction: T has to be the colour type that the
    // modifier reads into.
    ExpectAppliedReadAndUndone(*this, story, *model, m, AlphaColor{0xFF00FF00}, "back colour");
  }
  {
    RunForeColorModifier m(0xFF0000FF);
    ExpectAppliedReadAndUndone(*this, story, *model, m, AlphaColor{0xFF0000FF}, "fore colour");
  }
  {
    RunFontColorPropertyModifier m(0xFF112233);
    ExpectAppliedReadAndUndone(*this, story, *model, m, AlphaColor{0xFF112233}, "font colour");
  }
  {
    RunUnderlineColorModifier m(0xFF445566);
    ExpectAppliedReadAndUndone(*this, story, *model, m, AlphaColor{0xFF445566}, "underline colour");
  }
  {
    RunScriptModifier m(CharacterFormattingScript::Superscript);
    ExpectAppliedReadAndUndone(*this, story, *model, m, CharacterFormattingScript::Superscript,
                               "script");
  }
}

TEST_F(RunModifiersFixture, ReadingsWithinOneRunAndFontNamesCompareExactly) {
  RunFontNamePropertyModifier arial(u"Arial");
  String name;
  // Positions 3 to 6, "lo w": both ends lie inside the run, and a reading needs no run boundary
  // there.
  EXPECT_TRUE(arial.ObtainRunsPropertyValue(*story, 3, name, 4));  // inside one run
  // The document's formatting cache holds names without regard to case, so two runs never
  // differ only in case; the modifier's own comparison is exact.
  EXPECT_FALSE(arial.IsValueEquals(u"Arial", u"arial"));
  EXPECT_TRUE(arial.IsValueEquals(u"Arial", u"Arial"));
  RunFontNamePropertyModifier times(u"Times New Roman");
  story->ApplyCharacterFormatting(0, 5, arial);
  story->ApplyCharacterFormatting(5, 6, times);
  // "hello" and " world" now carry different names, so the reading fails but still hands back the
  // name of the first run.
  EXPECT_FALSE(arial.ObtainRunsPropertyValue(*story, 0, name, 11));
  EXPECT_EQ(name, u"Arial");
}

TEST_F(RunModifiersFixture, TheInputPositionGetsTheValueInBothFormattings) {
  InputPosition position(story);
  RunFontItalicModifier italic(true);
  // An input position keeps its own formatting next to a merged one; this modifier has to write
  // both.
  italic.ModifyInputPosition(position);
  EXPECT_TRUE(position.CharacterFormatting().FontItalic());
  EXPECT_TRUE(position.MergedCharacterFormatting().FontItalic());
  EXPECT_TRUE(italic.GetInputPositionPropertyValue(position));
}

TEST_F(RunModifiersFixture, AFontSizeIsTakenToTheNearestHalfPointWithHalvesToEven) {
  struct Case {
    float Points;
    int32_t DoubleFontSize;
  };
  // Sizes are stored as whole half-points. 10.25 doubles to 20.5 and goes to the even 20, while
  // 10.75 doubles to 21.5 and goes to the even 22. Zero is raised to 2, and 5000, which would be
  // 10000, is held at 3276.
  for (const Case& c : std::vector<Case>{{0, 2}, {10.25f, 20}, {10.75f, 22}, {5000, 3276}}) {
    SCOPED_TRACE(c.Points);
    RunFontSizePropertyModifier size(c.Points);
    story->ApplyCharacterFormatting(0, 5, size);
    EXPECT_EQ(Run(0)->DoubleFontSize(), c.DoubleFontSize);
  }
}

TEST_F(RunModifiersFixture, TheSteppersMoveFromEachRunsOwnSize) {
  const PredefinedFontSizeCollection sizes;
  // Left unscoped so that an enumerator converts to a number when the trace message below streams
  // it.
  enum Kind { Increment, Decrement, Increase, Decrease };
  struct Case {
    Kind Stepper;
    int32_t From, To;  // half-points
  };
  // Increment and Decrement go to the neighbouring whole point: 21 (10.5 pt) becomes 22 or 20, and
  // 22 becomes 24. Increase and Decrease go to the neighbouring listed size: 144 (72 pt) goes up
  // to 160, and so does 150, which lies between two entries. Above that the steps are ten points,
  // as in 160 to 180. Results stay within 2 and 3276.
  const std::vector<Case> cases{
      {Increment, 21, 22},  {Increment, 22, 24},  {Increment, 3276, 3276}, {Decrement, 21, 20},
      {Decrement, 2, 2},    {Increase, 21, 22},   {Increase, 144, 160},    {Increase, 150, 160},
      {Increase, 160, 180}, {Decrease, 160, 144}, {Decrease, 170, 160},    {Decrease, 180, 160},
      {Decrease, 16, 14},   {Decrease, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stepper " << c.Stepper << " from " << c.From);
    std::unique_ptr<RunFontSizeStepModifierBase> stepper;
    switch (c.Stepper) {
      case Increment:
        stepper = std::make_unique<RunIncrementFontSizeModifier>();
        break;
      case Decrement:
        stepper = std::make_unique<RunDecrementFontSizeModifier>();
        break;
      case Increase:
        stepper = std::make_unique<RunIncreaseFontSizeModifier>(sizes);
        break;
      case Decrease:
        stepper = std::make_unique<RunDecreaseFontSizeModifier>(sizes);
        break;
    }
    // Sets the starting size directly, without cutting runs. On the first pass run 0 is still the
    // whole text, so " world" keeps 21 when "hello" is cut off; later passes change "hello" alone.
    Run(0)->GetCharacterProperties().SetDoubleFontSize(c.From);
    story->ApplyCharacterFormatting(0, 5, *stepper);
    EXPECT_EQ(Run(0)->DoubleFontSize(), c.To);
    InputPosition position(story);
    position.CharacterFormatting().SetDoubleFontSize(c.From);
    // The step starts from the size held by the position, not from the size of the run under it.
    stepper->ModifyInputPosition(position);
    EXPECT_EQ(position.CharacterFormatting().DoubleFontSize(), c.To);
    EXPECT_EQ(stepper->GetInputPositionPropertyValue(position), c.To);
  }
  // Two runs of different sizes each step from their own.
  Run(0)->GetCharacterProperties().SetDoubleFontSize(20);
  RunFontSizePropertyModifier big(24);
  story->ApplyCharacterFormatting(6, 5, big);
  RunIncreaseFontSizeModifier increase(sizes);
  // Before this call the runs are "hello" at 20, the space at 21 left by the loop, and "world" at
  // 48. The first two both step to 22 and join, so run 1 is "world", which goes from 48 to 52.
  story->ApplyCharacterFormatting(0, 11, increase);
  EXPECT_EQ(Run(0)->DoubleFontSize(), 22);
  EXPECT_EQ(Run(1)->DoubleFontSize(), 52);
}

TEST_F(RunModifiersFixture, APlatformFontIsOneUndoStepAndReachesOnlyTheTypedFormatting) {
  // The flags stand for bold, italic, underline and strikeout, in that order. 12.5 points are
  // stored as 25 half-points.
  const platform::fonts::FontDescription font{u"Courier New", 12.5f, true, false, true, false};
  RunFontModifier modifier(&font);
  // Compared as a difference, so the check does not depend on what the fixture's own insertion put
  // into the history.
  const int32_t steps = model->History()->Count();
  story->ApplyCharacterFormatting(0, 11, modifier);
  EXPECT_EQ(model->History()->Count(), steps + 1);
  const TextRunBase* run = Run(0);
  EXPECT_EQ(run->FontName(), u"Courier New");
  EXPECT_EQ(run->DoubleFontSize(), 25);
  EXPECT_TRUE(run->FontBold());
  EXPECT_FALSE(run->FontItalic());
  EXPECT_EQ(run->FontUnderlineType(), RichTextUnderlineType::Single);
  EXPECT_EQ(run->FontStrikeoutType(), RichTextStrikeoutType::None);
  // The modifier only writes: it builds no platform font from a run and returns null instead.
  EXPECT_EQ(modifier.GetRunPropertyValue(*run), nullptr);
  model->Undo();
  EXPECT_NE(Run(0)->FontName(), u"Courier New");
  EXPECT_FALSE(Run(0)->FontBold());

  InputPosition position(story);
  // Kept for comparison, because this modifier, unlike the italic one, changes only the position's
  // own formatting and leaves the merged one as it was.
  const String shown = position.MergedCharacterFormatting().FontName();
  modifier.ModifyInputPosition(position);
  EXPECT_EQ(position.CharacterFormatting().FontName(), u"Courier New");
  EXPECT_EQ(position.MergedCharacterFormatting().FontName(), shown);
}

TEST_F(RunModifiersFixture, MergedCharacterPropertiesClearWhatDiffers) {
  using O = RichTextUsedCharacterFormattingOption;
  RunBackColorModifier yellow(0xFF00FFFF);
  // Only "world" gets the colour, so over the whole text the back colour is the property that
  // differs and loses its option.
  story->ApplyCharacterFormatting(6, 5, yellow);
  FontPropertiesModifier reader{MergedCharacterProperties()};
  const std::unique_ptr<MergedCharacterProperties> merged =
      reader.ObtainMergedRunsPropertyValue(*story, 0, 11);
  EXPECT_FALSE(merged->Options().GetValue(O::UseBackColor));
  EXPECT_TRUE(merged->Options().GetValue(O::UseFontName));
  EXPECT_TRUE(merged->Options().GetValue(O::UseDoubleFontSize));
  EXPECT_TRUE(merged->Options().GetValue(O::UseFontBold));
  // Within one run everything is common.
  EXPECT_EQ(reader.ObtainMergedRunsPropertyValue(*story, 6, 5)->Options(),
            CharacterFormattingOptions::AllOptions());
  // A plain modifier does not merge.
  EXPECT_FALSE(yellow.ObtainMergedRunsPropertyValue(*story, 0, 11));
}

TEST_F(RunModifiersFixture, MergedPropertiesWriteOnlyTheirOptionsAndNeverTheBackColour) {
  using O = RichTextUsedCharacterFormattingOption;
  CharacterFormattingInfo info;
  info.SetFontBold(true);
  info.SetFontItalic(true);
  info.SetBackColor(0xFF0000FF);
  // Italic has a value but no option, so it is not written. The back colour has both and is still
  // left out. Bold is the one setting that reaches the run.
  CharacterFormattingOptions options;
  options.SetValue(O::UseFontBold, true);
  options.SetValue(O::UseBackColor, true);
  FontPropertiesModifier modifier{MergedCharacterProperties(info, options)};
  const AlphaColor back = Run(0)->BackColor();
  story->ApplyCharacterFormatting(0, 11, modifier);
  EXPECT_TRUE(Run(0)->FontBold());
  EXPECT_FALSE(Run(0)->FontItalic());
  EXPECT_EQ(Run(0)->BackColor(), back);
  model->Undo();
  EXPECT_FALSE(Run(0)->FontBold());
}

TEST_F(RunModifiersFixture, SeparatorsAreLeftOutOfTheMergeUnlessTheyAreAllThereIs) {
  using O = RichTextUsedCharacterFormattingOption;
  // Each separator takes one position, so the second goes in at 6 and the text grows from 11 to 13
  // positions.
  story->InsertSeparator(5);
  story->InsertSeparator(6);  // "hello" | S | S | " world"
  ASSERT_EQ(story->Runs().Count(), 5);
  // The separators get different back colours, and the second is also bold, so a merge that
  // compared them would lose both options.
  Run(1)->GetCharacterProperties().SetBackColor(0xFF0000FF);
  Run(2)->GetCharacterProperties().SetBackColor(0xFF00FF00);
  Run(2)->GetCharacterProperties().SetFontBold(true);
  FontPropertiesModifier reader{MergedCharacterProperties()};
  // Only separators: the first one's value, every option kept.
  const std::unique_ptr<MergedCharacterProperties> separators =
      reader.ObtainMergedRunsPropertyValue(*story, 5, 2);
  EXPECT_EQ(separators->Options(), CharacterFormattingOptions::AllOptions());
  EXPECT_EQ(separators->Info().BackColor(), 0xFF0000FFu);
  // With text around them the separators' differences do not count.
  const std::unique_ptr<MergedCharacterProperties> all =
      reader.ObtainMergedRunsPropertyValue(*story, 0, 13);
  EXPECT_TRUE(all->Options().GetValue(O::UseBackColor));
  EXPECT_TRUE(all->Options().GetValue(O::UseFontBold));
  EXPECT_FALSE(all->Info().FontBold());
}

TEST_F(RunModifiersFixture, StyleModifiersLeaveRunsOfOtherOrTheSameStyleAlone) {
  CharacterStyleCollection& styles = model->CharacterStyles();
  const int32_t strong = styles.Add(std::make_unique<CharacterStyle>(model.get(), u"Strong"));
  const int32_t slanted = styles.Add(std::make_unique<CharacterStyle>(model.get(), u"Slanted"));
  // Each style sets a single property, which lets the checks below tell a value that comes from
  // the style from one written on the run.
  styles.GetItem(strong)->GetCharacterProperties().SetFontBold(true);
  styles.GetItem(slanted)->GetCharacterProperties().SetFontItalic(true);
  story->ApplyCharacterStyle(0, 5, strong, false);
  story->ApplyCharacterStyle(5, 6, slanted, false);  // "hello" strong, " world" slanted

  // The replace modifier turns only the runs of its style into direct formatting.
  CharacterFormattingInfo source;
  // The source offers bold and italic with every option on, but only what the replaced style
  // itself sets is written. "Strong" sets bold alone, so italic stays unset on the run.
  source.SetFontBold(true);
  source.SetFontItalic(true);
  const std::unique_ptr<RunCharacterStyleModifier> replace =
      RunCharacterStyleModifier::CreateReplaceRunCharacterStyleProperties(
          strong, MergedCharacterProperties(source, CharacterFormattingOptions::AllOptions()));
  story->ApplyCharacterFormatting(0, 11, *replace);
  EXPECT_EQ(Run(0)->CharacterStyleIndex(), 0);
  EXPECT_TRUE(Run(0)->FontBold());
  // FontBold() gives the resulting value wherever it comes from, while UseFontBold() tells whether
  // the run sets it itself. Both are needed to see that the style's bold became direct formatting.
  EXPECT_TRUE(Run(0)->GetCharacterProperties().UseFontBold());
  EXPECT_FALSE(Run(0)->GetCharacterProperties().UseFontItalic());  // the style sets no italic
  EXPECT_EQ(Run(1)->CharacterStyleIndex(), slanted);
  EXPECT_FALSE(Run(1)->GetCharacterProperties().UseFontBold());
  model->Undo();
  EXPECT_EQ(Run(0)->CharacterStyleIndex(), strong);

  // The keep-old-style modifier keeps what the old style gave, and skips runs of its style.
  const std::unique_ptr<RunCharacterStyleModifier> keep =
      RunCharacterStyleModifier::CreateRunCharacterStyleKeepOldStyleProperties(slanted, false);
  // After the undo "hello" is strong again. It moves to the slanted style and keeps its bold as
  // direct formatting, while " world" already has that style and gets nothing written.
  story->ApplyCharacterFormatting(0, 11, *keep);
  EXPECT_EQ(Run(0)->CharacterStyleIndex(), slanted);
  EXPECT_TRUE(Run(0)->FontBold());
  EXPECT_TRUE(Run(0)->GetCharacterProperties().UseFontBold());
  EXPECT_EQ(Run(1)->CharacterStyleIndex(), slanted);
  EXPECT_FALSE(Run(1)->GetCharacterProperties().UseFontItalic());
}

// Records which runs it was made for; undo and redo do nothing.
class RecordedCaseItem : public HistoryItem {
 public:
  // Logs on construction, so the log shows for which runs an item was requested, whether or not it
  // is executed. The reference is used only here and is not kept.
  RecordedCaseItem(CustomPieceTable* pieceTable, int32_t runIndex, std::vector<int32_t>& log)
      : HistoryItem(pieceTable) {
    log.push_back(runIndex);
  }

 protected:
  void UndoCore() override {}
  void RedoCore() override {}
};

TEST_F(RunModifiersFixture, ChangeCaseAddsAnItemPerTextRunAndTakesAllCapsAway) {
  const int32_t capitals =
      model->CharacterStyles().Add(std::make_unique<CharacterStyle>(model.get(), u"Capitals"));
  model->CharacterStyles().GetItem(capitals)->GetCharacterProperties().SetAllCaps(true);
  story->ApplyCharacterStyle(0, 5, capitals, false);  // "hello": caps from the style
  RunFontBoldModifier bold(true);
  // Bold serves only to cut "world" off from the space, which gives the runs "hello", " ", "world"
  // and the mark.
  story->ApplyCharacterFormatting(6, 5, bold);
  Run(2)->GetCharacterProperties().SetAllCaps(true);  // "world": caps of its own
  ASSERT_TRUE(Run(0)->AllCaps());
  ASSERT_TRUE(Run(2)->AllCaps());

  std::vector<int32_t> log;
  RunChangeCaseModifierBase upper([&](SimplePieceTable* pieceTable, int32_t runIndex) {
    return std::make_unique<RecordedCaseItem>(pieceTable, runIndex, log);
  });
  story->ApplyCharacterFormatting(0, 12, upper);    // the paragraph mark too
  EXPECT_EQ(log, (std::vector<int32_t>{0, 1, 2}));  // " " has no letters and still counts
  // Dropping the run's own setting would not help here, since the style would still supply
  // capitals, so the run needs an explicit off. For "world" the setting was its own, and clearing
  // it is enough.
  EXPECT_FALSE(Run(0)->AllCaps());
  EXPECT_TRUE(Run(0)->GetCharacterProperties().UseAllCaps());  // set off over the style
  EXPECT_FALSE(Run(2)->AllCaps());
  EXPECT_FALSE(Run(2)->GetCharacterProperties().UseAllCaps());
  // The recorded items restore nothing, so the capitals come back through the property changes
  // stored in the same undo step.
  model->Undo();
  EXPECT_TRUE(Run(0)->AllCaps());
  EXPECT_TRUE(Run(2)->AllCaps());
}

TEST_F(RunModifiersFixture, ChangeCaseSkipsWhatTheFieldHidesAndTheParagraphMark) {
  // "hello " { "world" } "res" > and the paragraph mark: runs 0 to 6.
  story->InsertText(11, u"res");
  // "world" at positions 6 to 10 becomes the field code and the three characters after it the
  // result. With the field's three marker runs and the paragraph mark that makes seven runs.
  Field* field = story->CreateFieldWithResult(6, 11, false, 3);
  ASSERT_EQ(story->Runs().Count(), 7);
  std::vector<int32_t> log;
  RunChangeCaseModifierBase lower([&](SimplePieceTable* pieceTable, int32_t runIndex) {
    return std::make_unique<RecordedCaseItem>(pieceTable, runIndex, log);
  });
  // One more than the end position, so that the range takes in the paragraph mark. Its run, index
  // 6, is missing from both logs because it is skipped, not because it lies outside the range.
  const int32_t all = story->DocumentEndLogPosition() + 1;
  story->ApplyCharacterFormatting(0, all, lower);  // the code shows, the result does not
  EXPECT_EQ(log, (std::vector<int32_t>{0, 1, 2, 3}));
  // The callback only appends, so the first pass has to be cleared away before the second is
  // compared.
  log.clear();
  story->ToggleFieldCodes(*field);
  story->ApplyCharacterFormatting(0, all, lower);  // the result shows, the code does not
  EXPECT_EQ(log, (std::vector<int32_t>{0, 4, 5}));
}

TEST_F(RunModifiersFixture, TheCaseItemsRewriteTheTextAsOneUndoStep) {
  RunFontBoldModifier bold(true);
  story->ApplyCharacterFormatting(6, 5, bold);  // "hello " and bold "world"
  RunChangeCaseModifierBase upper(ChangeCaseHistoryItemClass<TextRunMakeUpperCaseHistoryItem>());
  // The text changes but the formatting does not, so the bold "WORLD" stays a run of its own.
  story->ApplyCharacterFormatting(0, 11, upper);
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"HELLO ", u"WORLD", u""}));
  RunChangeCaseModifierBase toggle(ChangeCaseHistoryItemClass<TextRunToggleCaseHistoryItem>());
  // The range cuts "HELLO " after "H" and "WORLD" after "WO". Toggling gives "ello " and "wo"; the
  // first rejoins "H", while "wo" and "RLD" stay apart although both are bold.
  story->ApplyCharacterFormatting(1, 7, toggle);  // "ELLO WO"
  // The range's first run joins the one before it; its last does not join the one after.
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"Hello ", u"wo", u"RLD", u""}));
  // Takes back the letters together with the cuts and the join, so the two runs return whole.
  model->Undo();
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"HELLO ", u"WORLD", u""}));
  model->Undo();
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"hello ", u"world", u""}));
}

}  // namespace
}  // namespace qv::wp
