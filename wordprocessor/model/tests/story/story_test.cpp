// The story core: runs, paragraphs, insertion, merging of typed text, undo, fields,
// multiple run splits, the charset split, the cache set and the simple model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tests/story_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using test::ParagraphLengths;
using test::RunTexts;
using test::StoryModel;
using test::StoryPieceTable;

// Types one character per command, as the editor does.
void Type(StoryPieceTable* story, InputPosition& position, const core::String& text) {
  // Each character goes in as its own insertion, because merging works between successive calls.
  // The insertion moves the position forward, so the loop need not do it.
  for (char16_t c : text) story->InsertText(position, core::String(1, c));
}

TEST(StoryTest, TypingAtTheEndGrowsOneRunUntilSomethingBreaksTheChain) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  InputPosition position(story);
  Type(story, position, u"ab");
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"ab", u"\r"}));
  EXPECT_EQ(position.LogPosition(), 2);

  // Typing elsewhere, then back at the end: new runs each time.
  position.SetLogPosition(0);
  // Position 0 is not where the last text ended, so "c" cannot extend "ab". Going back to position
  // 3, behind "cab", does not revive the old chain either, and "d" gets a run of its own.
  Type(story, position, u"c");
  position.SetLogPosition(3);
  Type(story, position, u"d");
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"c", u"ab", u"d", u"\r"}));

  // Other formatting at the input position: a new run.
  position.CharacterFormatting().SetFontBold(true);
  // The value and the option mask belong together: the mask names the properties that the input
  // position sets itself, here bold and nothing else.
  position.CharacterFormatting().SetOptions(CharacterFormattingOptions(
      CharacterFormattingOptions::Mask(RichTextUsedCharacterFormattingOption::UseFontBold)));
  Type(story, position, u"e");
  ASSERT_EQ(story->Runs().Count(), 5);
  EXPECT_TRUE(story->Runs().GetItem(3)->FontBold());
  // The formatting is the same as for "e" and the position follows directly, so this character
  // extends that run.
  Type(story, position, u"f");
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"c", u"ab", u"d", u"ef", u"\r"}));

  // Another story ends merging here.
  StoryPieceTable* header = model.AddStory();
  InputPosition headerPosition(header);
  Type(header, headerPosition, u"h");
  // The position and the formatting still fit the run "ef". What keeps "g" out of it is the
  // insertion made into the header in between.
  Type(story, position, u"g");
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"c", u"ab", u"d", u"ef", u"g", u"\r"}));
  EXPECT_EQ(RunTexts(*header), (std::vector<core::String>{u"h", u"\r"}));
}

TEST(StoryTest, UndoAndRedoRestoreRunsAndLengths) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  InputPosition position(story);
  Type(story, position, u"abc");
  // One stored step for the word typed letter by letter.
  EXPECT_EQ(model.History()->Count(), 1);
  // Position 1 lies inside "abc", so the run is split before "X" goes in. Split and insertion
  // share one history step, which is why a single undo brings back the whole run.
  position.SetLogPosition(1);
  Type(story, position, u"X");
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"a", u"X", u"bc", u"\r"}));
  // The paragraph length counts its mark: four letters and the mark make 5.
  EXPECT_EQ(ParagraphLengths(*story), std::vector<int32_t>{5});

  model.Undo();
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"abc", u"\r"}));
  EXPECT_EQ(ParagraphLengths(*story), std::vector<int32_t>{4});
  model.Undo();
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"\r"}));
  EXPECT_EQ(ParagraphLengths(*story), std::vector<int32_t>{1});
  model.Redo();
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"abc", u"\r"}));
  model.Redo();
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"a", u"X", u"bc", u"\r"}));
  EXPECT_EQ(ParagraphLengths(*story), std::vector<int32_t>{5});
}

TEST(StoryTest, ParagraphMarkAtOffsetFourSplitsTenCharactersIntoFiveAndSix) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"abcdefghi");
  ASSERT_EQ(ParagraphLengths(*story), std::vector<int32_t>{10});
  SimpleParagraph* old = story->Paragraphs().GetItem(0);
  // The new paragraph takes the front part and index 0, while the existing object keeps the tail
  // and moves to index 1. Code that holds a paragraph pointer across this call therefore holds the
  // later paragraph.
  SimpleParagraph* created = story->InsertParagraph(4);
  // "abcd" with its new mark is 5 long, and "efghi" with the old mark is 6.
  EXPECT_EQ(ParagraphLengths(*story), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(story->Paragraphs().GetItem(0), created);
  EXPECT_EQ(story->Paragraphs().GetItem(1), old);
  EXPECT_EQ(old->LogPosition(), 5);
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"abcd", u"\r", u"efghi", u"\r"}));
  EXPECT_EQ(story->Runs().GetItem(1)->Paragraph(), created);
  EXPECT_EQ(story->Runs().GetItem(2)->Paragraph(), old);
  // Typing after the new mark makes a new run in the second paragraph.
  story->InsertText(5, u"Z");
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"abcd", u"\r", u"Z", u"efghi", u"\r"}));
  // The first undo removes "Z", the second the paragraph mark together with the split it needed.
  // The original paragraph object is then at index 0 again.
  model.Undo();
  model.Undo();
  EXPECT_EQ(ParagraphLengths(*story), std::vector<int32_t>{10});
  EXPECT_EQ(story->Paragraphs().GetItem(0), old);
}

TEST(StoryTest, PlainTextLinesBecomeParagraphsWithTheFirstLinesFormatting) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertPlainText(0, u"a\r\nb\n\rc\n");
  // The pair \r\n counts as one break, but \n\r counts as two and leaves an empty paragraph
  // between "b" and "c". The final \n ends the paragraph of "c", so the story's own mark stands
  // alone at the end.
  EXPECT_EQ(ParagraphLengths(*story), (std::vector<int32_t>{2, 2, 1, 2, 1}));
  // A paragraph mark has three texts: a line break in plain text, nothing as run text, and a bare
  // \r within a field code.
  EXPECT_EQ(story->GetRunPlainText(1), u"\r\n");
  EXPECT_EQ(story->GetRunText(1), u"");
  EXPECT_EQ(story->Runs().GetItem(1)->GetFieldCodeText(story->TextBuffer()), u"\r");
  // A single undo step for the whole text.
  model.Undo();
  EXPECT_EQ(ParagraphLengths(*story), std::vector<int32_t>{1});
}

TEST(StoryTest, InsertionInsideARunSplitsItAndTheThirdPartInheritsTheFirst) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"abcd");
  story->Runs().GetItem(0)->SetFontItalic(true);
  model.ResetMerging();
  story->InsertText(2, u"X");
  // Three runs come out of one: the split at 2 gives "ab" and "cd", and "X" goes between them.
  ASSERT_EQ(RunTexts(*story), (std::vector<core::String>{u"ab", u"X", u"cd", u"\r"}));
  EXPECT_TRUE(story->Runs().GetItem(2)->FontItalic());
  // The inserted run inherits the run before it.
  EXPECT_TRUE(story->Runs().GetItem(1)->FontItalic());
  // At the start of an empty paragraph text inherits from the paragraph mark.
  StoryModel empty;
  // In an empty story run 0 is the paragraph mark, the only run there is to inherit from.
  empty.Main()->Runs().GetItem(0)->SetFontBold(true);
  empty.Main()->InsertText(0, u"x");
  EXPECT_TRUE(empty.Main()->Runs().GetItem(0)->FontBold());
}

TEST(StoryTest, JoinRuleAndFormattingMatch) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"ab");
  // Without this the second insertion, which follows straight on the first, would extend the run
  // "ab", and there would be no two text runs to join.
  model.ResetMerging();
  story->InsertText(2, u"cd");  // adjacent in the buffer
  TextRunCollection& runs = story->Runs();
  ASSERT_EQ(runs.Count(), 3);
  EXPECT_TRUE(runs.GetItem(0)->CanJoinWith(runs.GetItem(1)));
  EXPECT_FALSE(runs.GetItem(1)->CanJoinWith(runs.GetItem(2)));  // the paragraph mark
  // A missing neighbour is a caller's mistake and throws; it does not count as a run that cannot
  // be joined.
  EXPECT_THROW(runs.GetItem(0)->CanJoinWith(nullptr), RichTextException);
  // The arguments are the paragraph index and the index of the left run; the run to its right is
  // absorbed. Undo finds the old boundary again.
  story->JoinTextRuns(0, 0);
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"abcd", u"\r"}));
  model.Undo();
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"ab", u"cd", u"\r"}));

  // Text typed elsewhere in between: neighbours, but not adjacent in the buffer.
  StoryModel other;
  StoryPieceTable* gap = other.Main();
  gap->InsertText(0, u"ab");
  gap->InsertText(0, u"X");
  gap->InsertText(3, u"cd");
  ASSERT_EQ(RunTexts(*gap), (std::vector<core::String>{u"X", u"ab", u"cd", u"\r"}));
  // The buffer receives text in the order of insertion: "ab", "X", "cd". "ab" ends where "X"
  // begins, so one run could not cover both "ab" and "cd" without taking "X" in, although the two
  // are neighbours in the story.
  EXPECT_FALSE(gap->Runs().GetItem(1)->CanJoinWith(gap->Runs().GetItem(2)));

  // Matching typed formatting: the option set must be the same, the style too.
  TextRunBase& run = *runs.GetItem(0);
  run.SetFontName(u"Arial");
  using O = RichTextUsedCharacterFormattingOption;
  const CharacterFormattingBase& own = run.GetCharacterProperties().Info();
  // The last argument is the character style index; the run has style 0, so 1 fails below although
  // everything else is equal.
  EXPECT_TRUE(run.MatchFormatting(*own.Info(), own.Options(), 0));
  EXPECT_FALSE(run.MatchFormatting(*own.Info(), own.Options(), 1));
  // The values are the same, but an empty option set means that nothing was set directly, and this
  // differs from the run's own set.
  EXPECT_FALSE(run.MatchFormatting(*own.Info(), CharacterFormattingOptions(0), 0));
  CharacterFormattingInfo renamed;
  renamed.CopyFrom(*own.Info());
  renamed.SetFontName(u"Arial Black");
  // Here the option for the font name is set, and the name itself decides.
  EXPECT_FALSE(run.MatchFormatting(
      renamed, CharacterFormattingOptions(CharacterFormattingOptions::Mask(O::UseFontName)), 0));
}

TEST(StoryTest, StructuralRunsKeepTheirLengthAndTexts) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  // The core insertions take the paragraph index and the log position and return the index of the
  // new run, which the lookups below use.
  const int32_t start = story->InsertFieldCodeStartRunCore(0, 0, false);
  const int32_t end = story->InsertFieldResultEndRunCore(0, 1, false);
  TextRunBase* code = story->Runs().GetItem(start);
  TextRunBase* resultEnd = story->Runs().GetItem(end);
  // Structural marks stand for one position in the story. A length set from outside is ignored; if
  // it were kept, the log positions behind the mark would no longer add up.
  code->SetLength(5);
  resultEnd->SetLength(5);
  EXPECT_EQ(code->GetLength(), 1);
  EXPECT_EQ(resultEnd->GetLength(), 1);
  // The plain text is the control character for the field start, while inside a field code the
  // same mark reads as a brace.
  EXPECT_EQ(story->GetRunPlainText(start), u"\x13");
  EXPECT_EQ(code->GetFieldCodeText(story->TextBuffer()), u"{");
  EXPECT_EQ(resultEnd->Text(), u"");
  EXPECT_TRUE(code->GetRowProcessingFlags().Contains(RowProcessingFlag::ProcessSpecialTextBoxes));
  // Own strikeout colour only: a style's colour does not show through.
  CharacterStyle* style = model.CharacterStyles().GetItem(2);
  style->GetCharacterProperties().SetStrikeoutColor(0xFF00FF00);
  story->InsertText(2, u"x");
  TextRunBase* text = story->Runs().GetItem(2);
  text->SetCharacterStyleIndex(2);
  // The text run has the style whose strikeout colour was just set, yet it reports 0 because it
  // has no colour of its own.
  EXPECT_EQ(text->StrikeoutColor(), 0u);
}

// A field over runs 0..4: "{", "code", "}", "result", the result end mark.
struct FieldStory {
  // The log positions are 0 for the start mark, 1 to 4 for "code", 5 for the code end, 6 to 8 for
  // "res" and 9 for the result end. The tests below choose their insertion points from these.
  StoryModel model;
  StoryPieceTable* story = model.Main();
  Field* field = nullptr;
  FieldStory() {
    story->InsertFieldCodeStartRunCore(0, 0, false);
    story->InsertText(1, u"code");
    story->InsertFieldCodeEndRunCore(0, 5, false);
    story->InsertText(6, u"res");
    story->InsertFieldResultEndRunCore(0, 9, false);
    // The field is made after its runs are in place. Had it been in the collection earlier, the
    // insertions would have shifted its intervals while it was being built.
    auto f = std::make_unique<Field>(story, 0);
    f->Code().SetInterval(0, 2);
    f->Result().SetInterval(3, 4);
    // The raw pointer is taken before the move, after which the collection owns the field.
    field = f.get();
    story->Fields().Add(std::move(f));
  }
};

TEST(StoryTest, FieldIntervalsFollowRunInsertions) {
  {
    FieldStory s;  // at the code start run: the whole field moves
    s.model.ResetMerging();
    s.story->InsertText(0, u"A");
    // The new text becomes run 0, so both intervals move up by one: the code from 0..2 to 1..3 and
    // the result from 3..4 to 4..5.
    EXPECT_EQ(s.field->Code().Start(), 1);
    EXPECT_EQ(s.field->Result().End(), 5);
  }
  {
    FieldStory s;  // just after the code start run: the code grows
    s.model.ResetMerging();
    s.story->InsertText(1, u"A");
    EXPECT_EQ(s.field->Code().Start(), 0);
    // The new run 1 falls inside the code interval, so only its end moves, and the result behind
    // it shifts as a whole.
    EXPECT_EQ(s.field->Code().End(), 3);
    EXPECT_EQ(s.field->Result().Start(), 4);
    EXPECT_EQ(s.field->Result().End(), 5);
  }
  {
    FieldStory s;  // at the first result run: the result grows
    s.model.ResetMerging();
    s.story->InsertText(6, u"A");
    EXPECT_EQ(s.field->Code().End(), 2);
    // The new run takes index 3, which was the start of the result. The start stays there and only
    // the end moves, so the text belongs to the result and not to the code.
    EXPECT_EQ(s.field->Result().Start(), 3);
    EXPECT_EQ(s.field->Result().End(), 5);
  }
  FieldStory s;
  EXPECT_EQ(s.story->FindFieldByRunIndex(1), s.field);
  EXPECT_EQ(s.story->FindFieldByRunIndex(0), s.field);
  EXPECT_EQ(s.story->FindFieldByRunIndex(5), nullptr);  // the paragraph mark after it
  // Addresses are compared: a field without hyperlink data yields the shared empty object.
  EXPECT_EQ(&s.story->GetHyperlinkInfo(*s.field), &HyperlinkInfo::Empty());
  const std::unique_ptr<RunInfo> result = s.story->GetFieldResultRunInfo(*s.field);
  // The range covers "res" at positions 6 to 8 and leaves out the result end mark at 9.
  EXPECT_EQ(result->Start.LogPosition, 6);
  EXPECT_EQ(result->End.LogPosition, 8);
}

TEST(StoryTest, MultipleRunSplitShiftsEachGapOnce) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  // Nine marks in front of the existing one make ten paragraphs. With "ab" in each, every
  // paragraph has two runs and a length of 3.
  for (int i = 0; i < 9; ++i) story->InsertParagraph(0);
  for (int i = 0; i < 10; ++i)
    story->InsertText(story->Paragraphs().GetItem(i)->LogPosition(), u"ab");
  std::vector<int32_t> before;
  for (int i = 0; i < 10; ++i) before.push_back(story->Paragraphs().GetItem(i)->FirstRunIndex());
  // Between the begin and end calls the paragraphs' run indices are not brought up to date; the
  // pending shifts are applied together at the end.
  story->OnBeginMultipleRunSplit(story);
  story->SplitTextRun(3, story->Paragraphs().GetItem(3)->FirstRunIndex(), 1);
  // Paragraph 7 still reports its run index from before the first split, 14, while its text run
  // already stands at 15. The added 1 makes up for the pending shift; without it the split would
  // hit the wrong run.
  story->SplitTextRun(7, story->Paragraphs().GetItem(7)->FirstRunIndex() + 1, 1);
  story->OnEndMultipleRunSplit(story);
  for (int i = 0; i < 10; ++i) {
    // Paragraph 3 starts before its own split and stays put, paragraphs 4 to 7 move by one run,
    // and 8 and 9 by two. Log positions do not change, since a split adds no text.
    const int shift = i <= 3 ? 0 : (i <= 7 ? 1 : 2);
    EXPECT_EQ(story->Paragraphs().GetItem(i)->FirstRunIndex(), before[i] + shift) << i;
    EXPECT_EQ(story->Paragraphs().GetItem(i)->LogPosition(), i * 3) << i;
  }
  EXPECT_EQ(story->MultipleRunSplitCount(), 0);
}

TEST(StoryTest, AffectedRunInfoInsideOneRunSplitsItIntoThree) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"abcdef");
  // The range covers positions 2 and 3, so the run is cut at 2 and at 4. Both ends then name the
  // same middle run, which starts at position 2.
  const std::unique_ptr<RunInfo> info = story->ObtainAffectedRunInfo(2, 2);
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"ab", u"cd", u"ef", u"\r"}));
  EXPECT_EQ(info->Start.RunIndex, 1);
  EXPECT_EQ(info->End.RunIndex, 1);
  EXPECT_EQ(info->Start.RunStartLogPosition, 2);
  EXPECT_EQ(info->End.RunStartLogPosition, 2);
}

TEST(StoryTest, InputPositionChecksItsValues) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"abc");
  InputPosition position(story);
  position.SetLogPosition(3);  // the last paragraph mark
  try {
    position.SetLogPosition(4);
    FAIL();
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Bad LogPosition");
  }
  // The refused value left the position as it was; the check comes before the assignment.
  EXPECT_EQ(position.LogPosition(), 3);
  // The story has one paragraph, so index 1 is already out of range.
  EXPECT_THROW(position.SetParagraphIndex(1), core::Exception);
  EXPECT_THROW(story->InsertText(-1, u"x"), RichTextException);
  EXPECT_THROW(story->InsertText(0, u""), RichTextException);
}

TEST(StoryTest, ClearingRenewsTheCacheSetWithItsDefaults) {
  StoryModel model;
  model.Main()->InsertText(0, u"abc");
  model.Main()->Runs().GetItem(0)->SetFontBold(true);
  // The address is kept only for the comparison after the reset and is not read through.
  SimpleDocumentCache* before = &model.Cache();
  model.Reset();
  EXPECT_NE(&model.Cache(), before);
  EXPECT_EQ(model.Main()->Runs().Count(), 1);
  // A new set holds only its default items.
  SimpleDocumentCache cache;
  cache.Initialize(&model);
  EXPECT_EQ(cache.GetDocumentInfoCache().Count(), 1);
  EXPECT_EQ(cache.GetDocumentInfoCache().DefaultItem().DefaultTabWidth, 720);
  EXPECT_EQ(cache.GetMergedCharacterFormattingInfoCache().Count(), 1);
  EXPECT_EQ(cache.GetCharacterFormattingInfoCache().Count(), 1);
  // The formatting caches start with two items where the others start with one, and the document's
  // default character properties point at index 1. Code that assumes a single default at index 0
  // would be wrong for these caches.
  EXPECT_EQ(cache.GetCharacterFormattingCache().Count(), 2);
  EXPECT_EQ(cache.GetParagraphFormattingInfoCache().Count(), 1);
  EXPECT_EQ(cache.GetMergedParagraphFormattingInfoCache().Count(), 1);
  EXPECT_EQ(cache.GetParagraphFormattingCache().Count(), 2);
  EXPECT_EQ(cache.GetUnitInfoCache().Count(), 1);
  EXPECT_EQ(cache.GetBorderInfoCache().Count(), 1);
  EXPECT_EQ(cache.GetHeightUnitInfoCache().Count(), 1);
  EXPECT_EQ(cache.GetTabFormattingInfoCache().Count(), 1);
  EXPECT_EQ(model.DefaultCharacterProperties().Index(), 1);
  EXPECT_EQ(model.Settings()->DefaultTabWidth(), 720);
  // Merging was reset: the first character typed afterwards makes a run.
  InputPosition position(model.Main());
  Type(model.Main(), position, u"x");
  EXPECT_EQ(RunTexts(*model.Main()), (std::vector<core::String>{u"x", u"\r"}));
}

// Characters no installed Liberation font has: U+2600 BLACK SUN.
TEST(StoryTest, CharsetSplitGivesAFontOnlyToPiecesTheFontLacks) {
  StoryModel model(true);
  StoryPieceTable* story = model.Main();
  // The font is set on the paragraph mark, from which the text inserted into the empty paragraph
  // inherits it.
  story->Runs().GetItem(0)->SetFontName(u"Arial");
  story->InsertText(0, u"ab\u2600\u2600cd");
  ASSERT_EQ(RunTexts(*story), (std::vector<core::String>{u"ab", u"\u2600\u2600", u"cd", u"\r"}));
  const TextRunCollection& runs = story->Runs();
  EXPECT_EQ(runs.GetItem(0)->FontName(), u"Arial");
  // The name of the replacement font depends on the installed fonts, so the test asks only that it
  // differs and really holds the character.
  EXPECT_NE(runs.GetItem(1)->FontName(), u"Arial");
  EXPECT_TRUE(model.GetFontCache()
                  ->GetFontCharacterSet(runs.GetItem(1)->FontName())
                  ->ContainsChar(U'\u2600'));
  EXPECT_EQ(runs.GetItem(2)->FontName(), u"Arial");

  // Inside an update the split waits for the last EndUpdate.
  model.ResetMerging();
  model.BeginUpdate();
  // The core insertion takes the paragraph index and the log position. Until the update ends the
  // text stays in one run, so code running inside the update must not count on the split runs.
  story->InsertTextCore(0, 0, false, core::String(u"x\u2600y"));
  EXPECT_EQ(story->GetRunText(0), u"x\u2600y");
  model.EndUpdate();
  EXPECT_EQ(story->GetRunText(0), u"x");
  EXPECT_EQ(story->GetRunText(1), u"\u2600");
  EXPECT_EQ(story->GetRunText(2), u"y");
}

// The text buffer keeps its text in chunks of 32768 units: a lacking character or a pair
// beyond the plane at each place around the first chunk's end is found as anywhere else.
TEST(StoryTest, CharsetSplitFindsTheLackingCharacterAcrossTheBuffersChunks) {
  // The range runs from five units before the boundary to three after it. With the pair in front,
  // the lacking character sits three units further on, because the pair takes two units and "b"
  // one.
  for (int32_t offset = 32763; offset <= 32771; ++offset) {
    for (const bool pairFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << (pairFirst ? " pair" : ""));
      StoryModel model(true);
      StoryPieceTable* story = model.Main();
      story->Runs().GetItem(0)->SetFontName(u"Arial");
      const core::String head(static_cast<size_t>(offset), u'a');
      // A pair beyond the plane stays in its run; the lacking character after it splits.
      const core::String lacking = pairFirst ? u"\U0001F600b\u2600" : u"\u2600";
      story->InsertText(0, head + lacking + u"cd");
      // The pair and the "b" are expected to stay with the letters before them, so no run boundary
      // may appear before U+2600.
      const core::String kept = pairFirst ? head + u"\U0001F600b" : head;
      EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{kept, u"\u2600", u"cd", u"\r"}));
    }
  }
}

// Printable ASCII the font holds is passed over in blocks: a lacking character at each place
// in and around a block, alone or after a character outside ASCII in the same block, and in
// a tail shorter than a block, is found as one at a time would find it. U+2641 has a
// printable ASCII low byte, so only its high byte tells it from ASCII.
TEST(StoryTest, CharsetSplitFindsTheLackingCharacterInAndAroundPrintableBlocks) {
  // The offsets lie at and next to multiples of 32 and at both ends of the text. Offset 99 leaves
  // a single character behind the lacking one.
  for (const int32_t offset : {0, 1, 30, 31, 32, 33, 63, 64, 65, 96, 97, 99})
    for (const char16_t lacking : {u'\u2600', u'\u2641'})
      for (const bool accentBefore : {false, true}) {
        // The accent replaces the last letter of the head, and at offset 0 there is no letter to
        // replace.
        if (accentBefore && offset == 0) continue;
        SCOPED_TRACE(testing::Message()
                     << "offset " << offset << " U+" << std::hex << static_cast<int>(lacking)
                     << (accentBefore ? " accent" : ""));
        StoryModel model(true);
        StoryPieceTable* story = model.Main();
        story->Runs().GetItem(0)->SetFontName(u"Arial");
        core::String head(static_cast<size_t>(offset), u'a');
        if (accentBefore) head[head.size() - 1] = u'\u00E9';
        // The tilde is the last printable ASCII character, so the tail also tests the upper edge
        // of the range. Its length is at least 1, so the expected list never holds an empty tail.
        const core::String tail(static_cast<size_t>(100 - offset), u'~');
        story->InsertText(0, head + lacking + tail);
        std::vector<core::String> expected;
        // No run exists for an empty head, so at offset 0 the list starts with the lacking
        // character.
        if (!head.empty()) expected.push_back(head);
        expected.insert(expected.end(), {core::String(1, lacking), tail, u"\r"});
        EXPECT_EQ(RunTexts(*story), expected);
      }
}

TEST(StoryTest, TypingSplitsByCharsetAtOnceAndChecksOnlyTheNewText) {
  StoryModel model(true);
  StoryPieceTable* story = model.Main();
  story->Runs().GetItem(0)->SetFontName(u"Arial");
  InputPosition position(story);
  // The font is set at the input position as well, so "c" goes back to Arial after U+2600 rather
  // than taking over the replacement font of the run before it.
  position.CharacterFormatting().SetFontName(u"Arial");
  position.CharacterFormatting().SetOptions(CharacterFormattingOptions(
      CharacterFormattingOptions::Mask(RichTextUsedCharacterFormattingOption::UseFontName)));
  Type(story, position, u"ab\u2600c");
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"ab", u"\u2600", u"c", u"\r"}));
  EXPECT_EQ(story->Runs().GetItem(2)->FontName(), u"Arial");
}

TEST(StoryTest, SetContentModeSkipsTheSplit) {
  StoryModel model(true);
  StoryPieceTable* story = model.Main();
  story->Runs().GetItem(0)->SetFontName(u"Arial");
  model.SetSetContentMode(true);
  story->InsertText(0, u"a\u2600");
  model.SetSetContentMode(false);
  // The runs are read after the mode is switched off: leaving it does not split the text that was
  // inserted under it.
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"a\u2600", u"\r"}));
}

TEST(StoryTest, SimpleModelRefusesStructureNotifications) {
  // The simple model itself leaves them to the full model.
  struct Refusing : StoryModel {
    void Check(CustomPieceTable* p) {
      try {
        // The qualified call bypasses virtual dispatch, so the version of the simple model runs
        // even if a derived model overrides it.
        SimpleDocumentModel::OnRunInserted(p, 0, 0, 1, 0);
        FAIL();
      } catch (const core::NotImplementedException& e) {
        EXPECT_EQ(e.Message(), u"Not implemented");
      }
    }
  } model;
  model.Check(model.Main());
}

// Runs kept in blocks: thousands of insertions and removals anywhere against a plain list.
TEST(StoryTest, RunCollectionKeepsOrderAcrossBlocks) {
  struct Run : RunBase {
    using RunBase::RunBase;
    // RunBase leaves this abstract; the test looks at order and identity only, so a constant is
    // enough.
    int32_t CalculateFontCacheIndex() override { return 0; }
  };
  RunCollection runs;
  std::vector<RunBase*> plain;
  std::mt19937 random(5);
  for (int step = 0; step < 6000; ++step) {
    const auto count = static_cast<int32_t>(plain.size());
    // Two steps in three insert, so the list grows to roughly 2000 runs, enough for the lookup of
    // index 1234 further down. Below ten runs insertion is forced, which keeps the removals off an
    // empty list.
    if (count < 10 || random() % 3 != 0) {
      const auto at = static_cast<int32_t>(random() % static_cast<uint32_t>(count + 1));
      auto run = std::make_unique<Run>(nullptr, step, 1);
      // The plain list keeps a bare pointer and has to take it before ownership moves into the
      // collection.
      plain.insert(plain.begin() + at, run.get());
      runs.Insert(at, std::move(run));
    } else {
      const auto at = static_cast<int32_t>(random() % static_cast<uint32_t>(count));
      if (step % 2) {
        // Extract hands the run over to the caller, while Delete destroys it inside the
        // collection. The pointer is compared before the plain list drops its entry.
        std::unique_ptr<RunBase> taken = runs.Extract(at);
        EXPECT_EQ(taken.get(), plain[static_cast<size_t>(at)]);
      } else {
        runs.Delete(at);
      }
      plain.erase(plain.begin() + at);
    }
  }
  ASSERT_EQ(runs.Count(), static_cast<int32_t>(plain.size()));
  for (int32_t i = 0; i < runs.Count(); ++i)
    ASSERT_EQ(runs.Items(i), plain[static_cast<size_t>(i)]);
  // Walking backwards in strides of 97 makes lookups jump between places, which a walk from front
  // to back does not do.
  for (int32_t i = runs.Count() - 1; i >= 0; i -= 97)
    ASSERT_EQ(runs.Items(i), plain[static_cast<size_t>(i)]);
  EXPECT_EQ(runs.IndexOf(plain[1234]), 1234);
  EXPECT_EQ(runs.First(), plain.front());
  EXPECT_EQ(runs.Last(), plain.back());
  // An index equal to the count is already out of range and throws, whereas First on an empty
  // collection returns null.
  EXPECT_THROW(runs.Items(runs.Count()), std::out_of_range);
  runs.Clear();
  EXPECT_EQ(runs.Count(), 0);
  EXPECT_EQ(runs.First(), nullptr);
}

TEST(StoryTest, UnsafeEditorMergesAndDeletesParagraphsUndoably) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertPlainText(0, u"ab\rcd");
  SimpleParagraph* first = story->Paragraphs().GetItem(0);
  SimpleParagraph* second = story->Paragraphs().GetItem(1);
  second->SetParagraphStyleIndexCore(0);
  const int32_t steps = model.History()->Count();
  // The first mark goes, then the second paragraph's runs move into the first.
  model.BeginUpdate();
  // The last run of the first paragraph is its mark. It must go before the merge, or the merged
  // paragraph would have a mark in its middle.
  model.UnsafeEditor().DeleteRuns(story, first->LastRunIndex(), 1);
  model.UnsafeEditor().MergeParagraphs(story, first, second, false, nullptr);
  model.EndUpdate();
  EXPECT_EQ(story->Paragraphs().Count(), 1);
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"ab", u"cd", u"\r"}));
  // The moved runs must name the surviving paragraph; the length of 5 is two letters, two letters
  // and one mark.
  EXPECT_EQ(story->Runs().GetItem(1)->Paragraph(), first);
  EXPECT_EQ(ParagraphLengths(*story), std::vector<int32_t>{5});
  model.Undo();
  // The update lock made one step of the deletion and the merge. The count stays at one more than
  // before even after the undo, because the undone step is kept for redo.
  EXPECT_EQ(model.History()->Count(), steps + 1);
  ASSERT_EQ(story->Paragraphs().Count(), 2);
  // Undo brings back the same paragraph object, so pointers taken before the merge are good again.
  EXPECT_EQ(story->Paragraphs().GetItem(1), second);
  EXPECT_EQ(ParagraphLengths(*story), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(story->Runs().GetItem(2)->Paragraph(), second);

  // Whole paragraphs: their runs first, then the paragraphs; undo gives both back.
  model.BeginUpdate();
  // Deleting paragraphs does not take their runs along, so the runs go first and both calls share
  // one update.
  model.UnsafeEditor().DeleteAllRunsInParagraph(story, 0);
  model.UnsafeEditor().DeleteParagraphs(story, 0, nullptr, 1);
  model.EndUpdate();
  EXPECT_EQ(RunTexts(*story), (std::vector<core::String>{u"cd", u"\r"}));
  EXPECT_EQ(story->Paragraphs().GetItem(0)->LogPosition(), 0);
  model.Undo();
  EXPECT_EQ(ParagraphLengths(*story), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(story->Paragraphs().GetItem(0), first);

  // A section mark in place of a paragraph mark, and back.
  auto sectionRun = std::make_unique<SectionRun>(first, story->Runs().GetItem(1)->StartIndex());
  // The new run was built with the buffer index of the mark it replaces, so it refers to the same
  // place in the text. The editor takes ownership of it.
  model.UnsafeEditor().ReplaceParagraphRunWithSectionRun(story, std::move(sectionRun), 1);
  EXPECT_EQ(story->GetRunNonEmptyText(1), u"\x1D");
  EXPECT_THROW(
      {
        BoxInfo box;
        struct NoMeasurer : IObjectMeasurer {
          // The measurer exists only because Measure needs one. A section run must throw, and a
          // normal return would fail the test.
          core::Size MeasureRectangularObject(IRectangularObject&) override { return {}; }
          void MeasureText(BoxInfo&, core::StringView, const FontInfo&) override {}
          bool TryAdjustEndPositionToFit(BoxInfo&, core::StringView, const FontInfo&,
                                         int32_t) override {
            return false;
          }
        } measurer;
        story->Runs().GetItem(1)->Measure(box, measurer);
      },
      core::Exception);
  model.UnsafeEditor().ReplaceSectionRunWithParagraphRun(
      story, static_cast<SectionRun&>(*story->Runs().GetItem(1)), 1);
  EXPECT_EQ(story->GetRunNonEmptyText(1), u"\r");
  EXPECT_TRUE(dynamic_cast<ParagraphRun*>(story->Runs().GetItem(1)));
}

TEST(StoryTest, CopiedTextTurnsPageBreaksIntoLineBreaksOutsideTheMainStory) {
  StoryModel source;
  // The literal is in two pieces because "b" is a hexadecimal digit: written together, \x0Cb would
  // be read as one longer escape.
  source.Main()->InsertText(0,
                            u"a\x0C"
                            u"b");
  TextRunBase* run = source.Main()->Runs().GetItem(0);
  run->SetFontBold(true);
  StoryModel target;
  StoryPieceTable* header = target.AddStory();
  DocumentModelCopyManager toHeader(source.Main(), ParagraphNumerationCopyOptions::CopyAlways,
                                    FormattingCopyOptions::KeepSourceFormatting, header);
  // Copy puts the new run into the manager's target story and returns it, so the pointer can be
  // compared with the header's first run.
  TextRunBase* copy = run->Copy(toHeader);
  EXPECT_EQ(header->GetRunText(0),
            u"a\x0B"
            u"b");
  EXPECT_EQ(copy, header->Runs().GetItem(0));
  EXPECT_TRUE(copy->FontBold());
  DocumentModelCopyManager toMain(source.Main(), ParagraphNumerationCopyOptions::CopyAlways,
                                  FormattingCopyOptions::KeepSourceFormatting, target.Main());
  // The same source run goes to the main story, where a page break is allowed and the character
  // stays as it is.
  run->Copy(toMain);
  EXPECT_EQ(target.Main()->GetRunText(0),
            u"a\x0C"
            u"b");
}

TEST(StoryTest, SortedRunIndexCollectionFollowsRunChanges) {
  // No piece table is needed, since the notifications below carry the indices themselves.
  SortedRunIndexCollection list(nullptr);
  list.Add(7);
  list.Add(3);
  list.Add(3);
  list.OnRunInserted(nullptr, 0, 5, 1, 0);
  // The second 3 was dropped as a duplicate. The run inserted at 5 moves 7 to 8 and leaves 3
  // alone.
  EXPECT_EQ(list.Indices(), (std::vector<int32_t>{3, 8}));
  list.OnRunSplit(nullptr, 0, 3, 1);
  // Splitting the listed run 3 makes two runs of it, so 4 is listed as well and 8 moves to 9.
  EXPECT_EQ(list.Indices(), (std::vector<int32_t>{3, 4, 9}));
  list.OnRunRemoved(nullptr, 0, 4, 1, 0);
  // The entry of the removed run 4 disappears and 9 closes up to 8.
  EXPECT_EQ(list.Indices(), (std::vector<int32_t>{3, 8}));
  list.OnRunJoined(nullptr, 0, 3, 1, 1);
  // Run 4 is not listed when it is absorbed into run 3, so nothing is dropped and 8 only moves
  // down to 7.
  EXPECT_EQ(list.Indices(), (std::vector<int32_t>{3, 7}));
  // Out of order and repeated, as an undo adds them, then a change before any read.
  for (int32_t index : {9, 1, 7, 9, 2}) list.Add(index);
  list.OnRunInserted(nullptr, 0, 8, 1, 0);
  // Before the insertion the sorted list is 1, 2, 3, 7, 9. Run 8 comes in, so only 9 moves.
  EXPECT_EQ(list.Indices(), (std::vector<int32_t>{1, 2, 3, 7, 10}));
  EXPECT_EQ(list.Count(), 5);
}

// Runs of changes walking up, walking down and jumping about (as joins over a range and
// undo make them), mixed with reads, against the plain list they must equal.
TEST(StoryTest, SortedRunIndexCollectionMatchesAPlainListOverChangeWalks) {
  std::mt19937 random(191);
  for (const int mode : {0, 1, 2}) {
    SortedRunIndexCollection list(nullptr);
    std::vector<int32_t> plain;
    // The plain list is kept sorted and free of duplicates, the two properties that the collection
    // must show when read.
    const auto add = [&](int32_t index) {
      list.Add(index);
      const auto at = std::lower_bound(plain.begin(), plain.end(), index);
      if (at == plain.end() || *at != index) plain.insert(at, index);
    };
    for (int32_t i = 0; i < 200; i += 1 + static_cast<int32_t>(random() % 2)) add(i);
    int32_t cursor = mode == 1 ? 0 : 220;
    for (int step = 0; step < 600; ++step) {
      // Mode 2 jumps about, mode 1 walks up from 0, and mode 0 walks down from 220 and stops at 1.
      // The walks change the cursor inside the expression and may stay on the same run for several
      // steps.
      const int32_t run = mode == 2 ? static_cast<int32_t>(random() % 230)
                          : mode == 1
                              ? (cursor += static_cast<int32_t>(random() % 3))
                              : (cursor = std::max(1, cursor - static_cast<int32_t>(random() % 3)));
      // With false this finds the first entry at or above the run, with true the first one
      // strictly above it. An insertion moves the run's own entry, a split or a join does not.
      const auto place = [&](bool above) {
        return above ? std::upper_bound(plain.begin(), plain.end(), run)
                     : std::lower_bound(plain.begin(), plain.end(), run);
      };
      switch (random() % 6) {
        case 0: {
          list.OnRunInserted(nullptr, 0, run, 1, 0);
          for (auto it = place(false); it != plain.end(); ++it) ++*it;
          break;
        }
        case 1: {
          list.OnRunRemoved(nullptr, 0, run, 1, 0);
          auto it = place(false);
          // The entry of the removed run is erased before the rest moves down; otherwise it would
          // be lowered and then stand for the run before it.
          if (it != plain.end() && *it == run) it = plain.erase(it);
          for (; it != plain.end(); ++it) --*it;
          break;
        }
        case 2: {
          list.OnRunSplit(nullptr, 0, run, 1);
          auto it = place(true);
          const bool listed = it != plain.begin() && *(it - 1) == run;
          // The shift comes before the insertion: the new entry run + 1 must not be moved itself,
          // and inserting may invalidate the iterators.
          for (auto shifted = it; shifted != plain.end(); ++shifted) ++*shifted;
          if (listed) plain.insert(it, run + 1);
          break;
        }
        case 3:
        // Two of the six cases lead here, so joins come up twice as often as the other changes.
        case 4: {
          list.OnRunJoined(nullptr, 0, run, 1, 1);
          auto it = place(true);
          const bool listed = it != plain.begin() && *(it - 1) == run;
          // If both joined runs were listed, the second entry goes, as it would otherwise become a
          // duplicate of the first. If only the second was listed, the loop lowers it to the index
          // of the joined run.
          if (listed && it != plain.end() && *it == run + 1) it = plain.erase(it);
          for (; it != plain.end(); ++it) --*it;
          break;
        }
        default:
          add(run);
      }
      // Reads are rare on purpose, so many changes pile up between them and any work the
      // collection puts off has to give the right result later.
      if (step % 50 == 0 && !plain.empty()) {
        const auto middle = static_cast<int32_t>(plain.size() / 2);
        ASSERT_EQ(list.GetItem(middle), plain[static_cast<size_t>(middle)]) << mode << " " << step;
      }
    }
    EXPECT_EQ(list.Indices(), plain) << mode;
  }
}

TEST(StoryTest, ShowingHiddenTextSwapsEveryStorysFilterAndRelaysOutOnce) {
  StoryModel model;
  StoryPieceTable* header = model.AddStory();
  model.Main()->InsertText(0, u"ab");
  model.Main()->Runs().GetItem(0)->SetHidden(true);
  // From here on the model notes its applied changes, so the formatting made above does not enter
  // the count.
  model.recordChanges = true;
  model.FormattingMarkVisibilityOptions().SetShowHiddenText(true);
  EXPECT_TRUE(dynamic_cast<EmptyTextFilter*>(model.Main()->VisibleTextFilter()));
  EXPECT_TRUE(dynamic_cast<EmptyTextFilter*>(header->VisibleTextFilter()));
  int relayouts = 0;
  for (const auto& change : model.applied)
    if (change.Actions.Contains(DocumentModelChangeAction::ResetAllPrimaryLayout) &&
        change.First == 0 && change.Last == INT32_MAX)
      ++relayouts;
  // A full relayout covers runs 0 to INT32_MAX. One is expected although two stories had their
  // filters replaced.
  EXPECT_EQ(relayouts, 1);
  EXPECT_TRUE(model.Main()->VisibleTextFilter()->IsRunVisible(0));
  model.FormattingMarkVisibilityOptions().SetShowHiddenText(false);
  // The filter is asked for afresh after each switch, because switching replaces the object; a
  // stored pointer could be out of date.
  EXPECT_FALSE(model.Main()->VisibleTextFilter()->IsRunVisible(0));
  EXPECT_TRUE(model.Main()->VisibleTextFilter()->IsRunVisible(1));  // the last mark
}

TEST(StoryTest, ParagraphStyleAndCacheResets) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"ab");
  SimpleParagraph* paragraph = story->Paragraphs().GetItem(0);
  const int32_t items = model.History()->Count();
  paragraph->SetParagraphStyleIndex(0);
  EXPECT_EQ(model.History()->Count(), items);  // unchanged: no history item
  // Reading the merged formatting fills the cached index, so the -1 seen after a reset really
  // comes from the reset.
  story->Runs().GetItem(0)->MergedCharacterFormatting();
  paragraph->MergedParagraphFormatting();
  paragraph->ResetCachedIndices(ResetFormattingCacheType::Paragraph);
  EXPECT_EQ(paragraph->MergedParagraphFormattingCacheIndex(), -1);
  // A reset of the paragraph type leaves the cached indices of the runs alone, and the character
  // type below does the reverse.
  EXPECT_GE(story->Runs().GetItem(0)->MergedCharacterFormattingCacheIndex(), 0);
  paragraph->MergedParagraphFormatting();
  paragraph->ResetCachedIndices(ResetFormattingCacheType::Character);
  EXPECT_GE(paragraph->MergedParagraphFormattingCacheIndex(), 0);
  EXPECT_EQ(story->Runs().GetItem(0)->MergedCharacterFormattingCacheIndex(), -1);
  // Hidden only when every run, the mark included, is hidden.
  story->Runs().GetItem(0)->SetHidden(true);
  EXPECT_FALSE(paragraph->IsHidden());
  story->Runs().GetItem(1)->SetHidden(true);
  EXPECT_TRUE(paragraph->IsHidden());
}

TEST(StoryTest, DocumentSettingsAreUndoableAndRaiseTheBackgroundNotification) {
  StoryModel model;
  DocumentSettings& settings = *model.Settings();
  int raised = 0;
  settings.OnPageBackgroundChanged = [&](DocumentSettings*) { ++raised; };
  EXPECT_EQ(settings.DefaultTabWidth(), 720);
  EXPECT_FALSE(settings.HyphenateDocument());
  EXPECT_EQ(settings.PageBackColor(), 0u);
  const int32_t items = model.History()->Count();
  settings.SetDefaultTabWidth(720);
  // Setting the value already held makes no history item and raises no notification.
  EXPECT_EQ(model.History()->Count(), items);
  EXPECT_EQ(raised, 0);
  model.recordChanges = true;
  settings.SetUpdateDocVariablesBeforePrint(UpdateDocVariablesBeforePrint::Always);
  // The background notification is raised although the page colour did not change, so a handler
  // must not take it as proof of a new colour.
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(model.History()->Count(), items + 1);
  for (const auto& change : model.applied) EXPECT_TRUE(change.Actions.Empty());
  EXPECT_EQ(settings.GetUpdateFieldsBeforePrintDocVarValue(), u"always");
  model.Undo();
  // Undo raises the notification as well, so a handler sees the old value come back.
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(settings.UpdateDocVariablesBeforePrint(), UpdateDocVariablesBeforePrint::Auto);
  settings.SetUpdateFieldsBeforePrintFromDocVar(u"Never");
  // The text is matched with case: "Never" leaves the setting at Auto, and only the lower-case
  // form below takes effect.
  EXPECT_EQ(settings.UpdateDocVariablesBeforePrint(), UpdateDocVariablesBeforePrint::Auto);
  settings.SetUpdateFieldsBeforePrintFromDocVar(u"never");
  EXPECT_EQ(settings.UpdateDocVariablesBeforePrint(), UpdateDocVariablesBeforePrint::Never);
  // Two settings objects with equal values share one cache item.
  DocumentSettings other(&model);
  other.SetUpdateDocVariablesBeforePrint(UpdateDocVariablesBeforePrint::Never);
  // Equal indices show that both objects refer to the same item of the cache.
  EXPECT_EQ(other.Index(), settings.Index());
  DocumentEncryptionProperties& encryption = *model.EncryptionProperties();
  EXPECT_FALSE(encryption.IsEncrypted());
  EXPECT_EQ(encryption.TryCount(), 1);
  encryption.SetPassword(u"x");
  EXPECT_TRUE(encryption.IsEncrypted());
}

}  // namespace
}  // namespace qv::wp
