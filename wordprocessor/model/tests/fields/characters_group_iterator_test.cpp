// Stepping over groups of characters: word characters, blanks, or one other character.
#include <gtest/gtest.h>

#include <vector>

#include "wordprocessor/model/fields/characters_group_iterator.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace characters_group_iterator_test {

using test::StoryModel;
using test::StoryPieceTable;

DocumentModelPosition At(StoryPieceTable* story, int32_t logPosition) {
  return DocumentModelPosition::FromLogPosition(story, logPosition);
}

// Builds the story from a pattern: '\n' ends a paragraph, '|' starts a new run.
void Build(StoryPieceTable* story, const core::String& pattern) {
  std::vector<int32_t> splits;
  core::String text;
  auto flush = [&] {
    if (text.empty()) return;
    story->InsertText(story->DocumentEndLogPosition(), text);
    text.clear();
  };
  for (char16_t c : pattern) {
    if (c == u'|') {
      flush();
      splits.push_back(story->DocumentEndLogPosition());
    } else if (c == u'\n') {
      flush();
      story->InsertParagraph(story->DocumentEndLogPosition());
    } else {
      text += c;
    }
  }
  flush();
  for (int32_t log : splits) {
    const DocumentModelPosition p = At(story, log);
    if (log > p.RunStartLogPosition)
      story->SplitTextRun(p.ParagraphIndex, p.RunIndex, log - p.RunStartLogPosition);
    EXPECT_EQ(At(story, log).RunStartLogPosition, log);
  }
}

TEST(CharactersGroupIteratorTest, WalksGroupsAcrossRunsAndParagraphs) {
  struct Case {
    core::String pattern;
    std::vector<int32_t> stops;  // MoveNext from 0 until the story's end
  } cases[] = {
      {u"abc def", {3, 4, 7}},
      // The comma joins the digits, the point stands alone.
      {u"1,234.5", {5, 6, 7}},
      {u"don't x+y-z", {5, 6, 11}},
      {u"a \t  b", {1, 5, 6}},
      // The paragraph mark joins the blanks around it.
      {u"a \n b", {1, 4, 5}},
      {u"a\n\nb", {1, 3, 4}},
      {u"(x).", {1, 2, 3, 4}},
      // Groups run on across run boundaries.
      {u"a|bc d|e|f", {3, 4, 7}},
      {u"ab| |\t|cd", {2, 4, 6}},
      // Letters of any script, the no-break, em and ideographic spaces, the line separator;
      // the middle dot and the right quotation mark are neither.
      {u"\u00E9t\u00E9\u00A0\u4E2D\u2003\u3000x\u2028y", {3, 4, 5, 7, 8, 9, 10}},
      {u"x\u00B7y\u2019s", {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    StoryModel model;
    StoryPieceTable* story = model.Main();
    Build(story, c.pattern);
    std::vector<int32_t> stops;
    DocumentModelPosition position = At(story, 0);
    for (int guard = 0; guard < 100 && position.LogPosition < story->DocumentEndLogPosition();
         ++guard) {
      CharactersGroupIterator iterator(story);
      const DocumentModelPosition next = iterator.MoveNext(position);
      ASSERT_GT(next.LogPosition, position.LogPosition) << core::U8(c.pattern);
      // The result's paragraph and run agree with its log position.
      const DocumentModelPosition expected = At(story, next.LogPosition);
      EXPECT_EQ(next.ParagraphIndex, expected.ParagraphIndex) << core::U8(c.pattern);
      EXPECT_EQ(next.RunIndex, expected.RunIndex) << core::U8(c.pattern);
      EXPECT_EQ(next.RunStartLogPosition, expected.RunStartLogPosition) << core::U8(c.pattern);
      position = next;
      stops.push_back(position.LogPosition);
    }
    EXPECT_EQ(stops, c.stops) << core::U8(c.pattern);
  }
}

TEST(CharactersGroupIteratorTest, StartsInsideAGroupAndStaysAtTheEnd) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  Build(story, u"abc def\n1,234.5");
  CharactersGroupIterator iterator(story);
  EXPECT_EQ(iterator.DocumentModel(), &model);
  EXPECT_EQ(iterator.MoveNext(At(story, 3)).LogPosition, 4);   // from the blank: the d
  EXPECT_EQ(iterator.MoveNext(At(story, 1)).LogPosition, 3);   // from inside a word
  EXPECT_EQ(iterator.MoveNext(At(story, 7)).LogPosition, 8);   // a lone paragraph mark
  EXPECT_EQ(iterator.MoveNext(At(story, 13)).LogPosition, 14); // from the point: the 5
  // On the story's last paragraph mark nothing moves.
  const DocumentModelPosition end = At(story, story->DocumentEndLogPosition());
  EXPECT_EQ(iterator.MoveNext(end), end);
  EXPECT_EQ(iterator.GetGroupCharacter(At(story, 5)), u'e');
  EXPECT_EQ(iterator.GetGroupCharacter(At(story, 7)), u'\r');
}

TEST(CharactersGroupIteratorTest, ClassifiesCharacters) {
  for (char16_t c : std::u16string(u"aZ5\u00E9\u0663\u4E2D\u01C5\u02B0',+-"))
    EXPECT_TRUE(CharactersGroupIterator::IsGroupWordChar(c)) << int(c);
  for (char16_t c : std::u16string(u"._(;\u00B7\u2019\u0301 \u00A0"))
    EXPECT_FALSE(CharactersGroupIterator::IsGroupWordChar(c)) << int(c);
  for (char16_t c : std::u16string(u"\t\n\v\f\r \u0085\u00A0\u2003\u2028\u2029\u3000"))
    EXPECT_TRUE(CharactersGroupIterator::IsGroupBlankChar(c)) << int(c);
  // Other control characters, the soft hyphen, the zero-width space (a format character).
  for (char16_t c : std::u16string(u"\u0008\u000E\u001C\u00AD\u200Ba"))
    EXPECT_FALSE(CharactersGroupIterator::IsGroupBlankChar(c)) << int(c);
}

}  // namespace characters_group_iterator_test
}  // namespace qv::wp
