// The piece-table iterators: characters, visible characters stopping at fields,
// paragraphs, words and spell-check words.
#include <gtest/gtest.h>

#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace piece_table_iterators_test {

using test::StoryModel;
using test::StoryPieceTable;

DocumentModelPosition At(StoryPieceTable* story, int32_t logPosition) {
  return DocumentModelPosition::FromLogPosition(story, logPosition);
}

// The log positions a walk forward stops at, from the start to the story's end.
template <typename Iterator>
std::vector<int32_t> ForwardStops(StoryPieceTable* story, Iterator& iterator) {
  std::vector<int32_t> stops;
  DocumentModelPosition position = At(story, 0);
  while (!iterator.IsEndOfDocument(position)) {
    const DocumentModelPosition next = iterator.MoveForward(position);
    if (next.LogPosition == position.LogPosition) break;
    position = next;
    stops.push_back(position.LogPosition);
  }
  return stops;
}

TEST(PieceTableIteratorsTest, WordsStopAfterTheSpacesThatFollowThem) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"abc, def\tgh");
  WordsDocumentModelIterator words(story);
  // "abc" to the comma, the comma and space to "def", the tab on its own.
  EXPECT_EQ(ForwardStops(story, words), (std::vector<int32_t>{3, 5, 8, 9, 11}));
  EXPECT_EQ(words.MoveBack(At(story, 11)).LogPosition, 9);
  EXPECT_EQ(words.MoveBack(At(story, 9)).LogPosition, 8);
  EXPECT_EQ(words.MoveBack(At(story, 8)).LogPosition, 5);
  EXPECT_EQ(words.MoveBack(At(story, 5)).LogPosition, 3);
  EXPECT_EQ(words.MoveBack(At(story, 3)).LogPosition, 0);
  EXPECT_TRUE(words.IsInsideWord(At(story, 1)));
  EXPECT_FALSE(words.IsInsideWord(At(story, 5)));
  EXPECT_TRUE(words.IsNewElement(At(story, 5)));
  // At a run's end the run's last character is read.
  DocumentModelPosition end = At(story, 10);
  ++end.LogPosition;
  EXPECT_EQ(words.GetCharacter(end), u'h');
  // At the story's ends nothing moves.
  EXPECT_EQ(words.MoveForward(At(story, 11)).LogPosition, 11);
  EXPECT_EQ(words.MoveBack(At(story, 0)).LogPosition, 0);
}

TEST(PieceTableIteratorsTest, SpellCheckWordsJoinAcrossInnerMarks) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  struct Case {
    core::String text;
    int32_t start;  // the first word's start
    int32_t end;    // and its end
    int32_t probe;  // a letter of it
  } cases[] = {
      {u"don't stop", 0, 5, 4},    {u"e-mail me", 0, 6, 5}, {u"U.S. army", 0, 4, 2},
      {u"the end. Then", 0, 3, 2}, {u"end. Then", 0, 3, 2}, {u"(x) y", 1, 2, 1},
      {u"a\u00A0b", 0, 1, 0},
  };
  for (const Case& c : cases) {
    model.Reset();
    story = model.Main();
    story->InsertText(0, c.text);
    SpellCheckerWordIterator words(story);
    EXPECT_EQ(words.MoveToWordEnd(At(story, c.start)).LogPosition, c.end) << core::U8(c.text);
    EXPECT_EQ(words.MoveToWordStart(At(story, c.probe), false).LogPosition, c.start)
        << core::U8(c.text);
  }
  model.Reset();
  story = model.Main();
  story->InsertText(0, u"the end. U.S. go");
  SpellCheckerWordIterator words(story);
  EXPECT_EQ(ForwardStops(story, words), (std::vector<int32_t>{3, 7, 13, 16}));
  DocumentModelPosition p = At(story, 0);
  words.MoveToNextWordEnd(p);
  EXPECT_EQ(p.LogPosition, 7);
  words.MoveToPrevWordStart(p);
  EXPECT_EQ(p.LogPosition, 0);
}

TEST(PieceTableIteratorsTest, SpellCheckWordsPassHiddenRunsWhole) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"ab hidden cd");
  const std::unique_ptr<RunInfo> info = story->ObtainAffectedRunInfo(3, 7);  // "hidden "
  story->Runs().GetItem(info->Start.RunIndex)->SetHidden(true);
  SpellCheckerWordIterator words(story);
  DocumentModelPosition p = At(story, 2);
  words.MoveToNextChar(p);
  EXPECT_EQ(p.LogPosition, 10);
  EXPECT_EQ(p.RunIndex, info->Start.RunIndex + 1);
  words.MoveToPrevChar(p);
  EXPECT_EQ(p.LogPosition, 2);
  EXPECT_EQ(ForwardStops(story, words), (std::vector<int32_t>{2, 12}));
}

TEST(PieceTableIteratorsTest, CharactersParagraphsAndVisibleCharactersAtFields) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertPlainText(0, u"ab\r\rcd");
  CharactersDocumentModelIterator characters(story);
  EXPECT_EQ(ForwardStops(story, characters), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  const DocumentModelPosition three = characters.MoveBack(At(story, 4));
  EXPECT_EQ(three.ParagraphIndex, 1);
  EXPECT_EQ(three.RunIndex, At(story, 3).RunIndex);

  ParagraphsDocumentModelIterator paragraphs(story);
  EXPECT_EQ(paragraphs.MoveForward(At(story, 1)).LogPosition, 3);
  EXPECT_EQ(paragraphs.MoveBack(At(story, 5)).LogPosition, 4);
  EXPECT_EQ(paragraphs.MoveBack(At(story, 4)).LogPosition, 3);
  // From the last paragraph: one past its end, one run past its last.
  DocumentModelPosition last = At(story, 5);
  paragraphs.MoveForwardCore(last);
  EXPECT_EQ(last.LogPosition, 7);
  EXPECT_EQ(last.RunIndex, story->Runs().Count());
  EXPECT_EQ(last.ParagraphIndex, 3);

  // The visible-character iterator stops in front of a field and never steps onto a mark.
  model.Reset();
  story = model.Main();
  story->InsertText(0, u"ab code res cd");
  Field* field = story->CreateFieldWithResult(3, 7, false, 4);  // ab {code} res> cd
  story->ToggleFieldCodes(*field);
  VisibleCharactersStopAtFieldsDocumentModelIterator visible(story);
  EXPECT_EQ(visible.MoveForward(At(story, 1)).LogPosition, 2);
  EXPECT_EQ(visible.MoveForward(At(story, 2)).LogPosition, 2);  // "{" follows
  EXPECT_EQ(visible.MoveForward(At(story, 3)).LogPosition, 3);  // on the mark: no move
  EXPECT_EQ(visible.MoveForward(At(story, 10)).LogPosition, 11);
  EXPECT_EQ(visible.MoveForward(At(story, 12)).LogPosition, 12);  // the result end follows
  EXPECT_EQ(visible.MoveBack(At(story, 15)).LogPosition, 14);
  EXPECT_EQ(visible.MoveBack(At(story, 14)).LogPosition, 14);  // behind the result end
  EXPECT_EQ(visible.MoveForward(At(story, 8)).LogPosition, 8);
  EXPECT_EQ(visible.MoveBack(At(story, 11)).LogPosition, 10);
}

}  // namespace piece_table_iterators_test
}  // namespace qv::wp
