// Search results of the document interface over a story: plain searches both ways (bounds,
// overlapping matches, reset, no wrap, replacing without matching what the replacement
// made), regular-expression matches with their groups and replacement expansion, empty
// matches that still let a loop end, and the sub-document's Replace, FindAll and
// ReplaceAll.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "platform/text/regex.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_search_results.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

using Regex = platform::text::Regex;
using Ranges = std::vector<std::shared_ptr<NativeDocumentRange>>;

// The members are initialised in declaration order and each initialiser reads an earlier one, so
// server has to stay first. The model and story pointers are plain pointers reached through it.
class ApiSearchFixture : public ::testing::Test {
 protected:
  ApiSearchFixture()
      : server(NativeRichTextDocumentServer::Create()),
        model(server->GetDocumentModel()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(server->NativeInnerServer()->GetNativeDocument()) {}
  // Inserts in front of whatever the story holds, so it sets the text only on a fresh story. The
  // history is cleared so that later step counts cover just the calls under test.
  void SetText(const core::String& text) {
    story->InsertPlainText(0, text);
    model->History()->Clear();
  }
  // Stops at the document's end position, so the final paragraph mark does not show up in the
  // expected strings.
  std::string Text() const {
    return core::U8(story->GetPlainText(
        DocumentModelPosition::FromLogPosition(story, 0),
        DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition())));
  }
  // Start and length of each range.
  static std::vector<std::pair<int32_t, int32_t>> Spans(const Ranges& ranges) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (const auto& range : ranges)
      spans.emplace_back(range->NormalizedStart().LogPosition(), range->Length());
    return spans;
  }
  static std::pair<int32_t, int32_t> SpanOf(const std::shared_ptr<NativeDocumentRange>& range) {
    return {range->NormalizedStart().LogPosition(), range->Length()};
  }

  std::shared_ptr<NativeRichTextDocumentServer> server;
  DocumentModel* model;
  PieceTable* story;
  std::shared_ptr<NativeDocument> document;
};

using Span = std::pair<int32_t, int32_t>;

// In "abb" with "ab" replaced by "ba", the story becomes "bab", where the new "a" and the old "b"
// spell "ab" again. The count of 1 shows that the search goes on behind the inserted text. In
// "aaaa" the matches of "aa" are taken without overlap, which gives 2 replacements, not the 3
// places FindAll would list.
TEST_F(ApiSearchFixture, ReplaceAllNeverMatchesTextItsOwnReplacementMade) {
  struct Case {
    const char16_t* text;
    const char16_t* find;
    const char16_t* with;
    const char* result;
    int32_t count;
  };
  const Case cases[] = {
      {u"abb", u"ab", u"a", "ab", 1},        {u"abb", u"ab", u"ba", "bab", 1},
      {u"aaaa", u"aa", u"b", "bb", 2},       {u"xaax", u"a", u"aa", "xaaaax", 2},
      {u"abcdef", u"zz", u"y", "abcdef", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(core::String(c.text)) + " " + core::U8(core::String(c.find)));
    // The story still holds the previous case's text, so the whole range is replaced instead of
    // calling SetText. Clearing the history afterwards keeps this preparation out of the step
    // count below.
    document->Replace(*document->Range(), c.text);
    model->History()->Clear();
    EXPECT_EQ(document->ReplaceAll(c.find, c.with, SearchOptions{}), c.count);
    EXPECT_EQ(Text(), c.result);
    // One undo step, or none when nothing matched.
    EXPECT_EQ(model->History()->Count(), c.count ? 1 : 0);
    if (c.count) {
      // A single undo has to bring back the whole original text, however many matches were
      // replaced.
      model->Undo();
      EXPECT_EQ(Text(), core::U8(core::String(c.text)));
    }
  }
}

TEST_F(ApiSearchFixture, PlainSearchFindsOverlappingMatchesBothWaysWithoutWrapping) {
  SetText(u"aaaa abcabc");
  // Each search step moves on by one character from the last match's start, so "aaaa" yields
  // starts 0, 1 and 2.
  EXPECT_EQ(Spans(document->FindAll(u"aa", SearchOptions{})),
            (std::vector<Span>{{0, 2}, {1, 2}, {2, 2}}));

  // CreateRange takes a start and a length: 5 and 6 cover "abcabc", positions 5 to 11.
  auto range = document->CreateRange(5, 6);
  auto forward =
      document->StartSearch(u"abc", SearchOptions{}, RichTextSearchDirection::Forward, range);
  forward->Replace(u"zz");  // before any match: nothing
  EXPECT_EQ(forward->GetCurrentResult(), nullptr);
  ASSERT_TRUE(forward->FindNext());
  EXPECT_EQ(SpanOf(forward->GetCurrentResult()), Span(5, 3));
  ASSERT_TRUE(forward->FindNext());
  EXPECT_EQ(SpanOf(forward->GetCurrentResult()), Span(8, 3));
  EXPECT_FALSE(forward->FindNext());
  // The second failing call would find the match at 5 again if the search wrapped around.
  EXPECT_FALSE(forward->FindNext());
  EXPECT_EQ(SpanOf(forward->GetCurrentResult()), Span(8, 3));  // kept
  forward->Reset();
  // Reset drops the current match, so this Replace has nothing to act on. The text comparison at
  // the end of the test would show a stray "zz".
  forward->Replace(u"zz");
  ASSERT_TRUE(forward->FindNext());
  EXPECT_EQ(SpanOf(forward->GetCurrentResult()), Span(5, 3));

  // A backward search starts at the range's end, so the same two matches come in the order 8, 5,
  // and Reset returns it to that end.
  auto backward =
      document->StartSearch(u"abc", SearchOptions{}, RichTextSearchDirection::Backward, range);
  ASSERT_TRUE(backward->FindNext());
  EXPECT_EQ(SpanOf(backward->GetCurrentResult()), Span(8, 3));
  ASSERT_TRUE(backward->FindNext());
  EXPECT_EQ(SpanOf(backward->GetCurrentResult()), Span(5, 3));
  EXPECT_FALSE(backward->FindNext());
  backward->Reset();
  ASSERT_TRUE(backward->FindNext());
  EXPECT_EQ(SpanOf(backward->GetCurrentResult()), Span(8, 3));
  EXPECT_EQ(Text(), "aaaa abcabc");
}

TEST_F(ApiSearchFixture, AnEmptyFindTextRaisesPatternOnTheFirstFindNext) {
  SetText(u"abc");
  // Creating the search stands outside the try block: the empty text must be accepted here and
  // refused only when the search first runs.
  auto search =
      document->StartSearch(u"", SearchOptions{}, RichTextSearchDirection::Forward, nullptr);
  try {
    search->FindNext();
    ADD_FAILURE() << "no error";
  } catch (const core::Exception& e) {
    EXPECT_EQ(core::U8(e.Message()), "pattern");
  }
}

TEST_F(ApiSearchFixture, ReplaceOfTheWholeRangeKeepsTheFinalMarkAndAnswersTheLengthChange) {
  SetText(u"abcdef");
  // The answer is the new length minus the old one, 2 - 6 = -4. The final paragraph mark is not
  // counted and must survive, which the paragraph count checks.
  EXPECT_EQ(document->Replace(*document->Range(), u"xy"), -4);
  EXPECT_EQ(Text(), "xy");
  EXPECT_EQ(story->Paragraphs().Count(), 1);
  // A range of length 0 turns Replace into an insertion, so the answer is the full length of the
  // new text.
  EXPECT_EQ(document->Replace(*document->CreateRange(1, 0), u"123"), 3);
  EXPECT_EQ(Text(), "x123y");
}

// In "-- x12 y3z" the first match is "x12" at 3, with "x" at 3 and "12" at 4. Group 0 is the whole
// match, so groups 0 to 2 make a count of 3, and asking for index 3 throws. The second match "y3z"
// at 7 also fills group 3 with the "z" at 9, so its count is 4; group 4 still takes no part.
TEST_F(ApiSearchFixture, RegexMatchesCountGroupsUpToTheHighestThatTookPart) {
  SetText(u"-- x12 y3z");
  auto search = document->StartSearch(std::make_shared<Regex>(u"([a-z])(\\d+)(z)?(w)?"));
  ASSERT_TRUE(search->FindNext());
  auto match = search->GetMatch();
  EXPECT_EQ(core::U8(match->GetValue()), "x12");
  EXPECT_EQ(match->GetPosition()->LogPosition(), 3);
  // Compares pointers: repeated calls must hand out the same range object.
  EXPECT_EQ(match->GetRange(), match->GetRange());
  EXPECT_EQ(SpanOf(search->GetCurrentResult()), Span(3, 3));
  auto groups = match->GetGroups();
  EXPECT_EQ(groups->Count(), 3);  // groups 3 and 4 took no part
  EXPECT_EQ(groups->GetItem(0)->GetPosition()->LogPosition(), 3);
  EXPECT_EQ(core::U8(groups->GetItem(2)->GetValue()), "12");
  EXPECT_EQ(SpanOf(groups->GetItem(2)->GetRange()), Span(4, 2));
  EXPECT_THROW(groups->GetItem(3), core::ArgumentOutOfRangeException);
  EXPECT_EQ(core::U8(match->Result(u"$2-$1")), "12-x");

  ASSERT_TRUE(search->FindNext());
  EXPECT_EQ(search->GetMatch()->GetGroups()->Count(), 4);
  EXPECT_EQ(search->GetMatch()->GetGroups()->GetItem(3)->GetPosition()->LogPosition(), 9);
  auto last = search->GetMatch();
  EXPECT_FALSE(search->FindNext());
  EXPECT_EQ(search->GetMatch(), last);  // kept

  // An "x" does stand at position 3, but a range of length 0 leaves no room for it.
  auto empty = document->StartSearch(std::make_shared<Regex>(u"x"), document->CreateRange(3, 0));
  EXPECT_FALSE(empty->FindNext());
  EXPECT_EQ(empty->GetCurrentResult(), nullptr);
}

TEST_F(ApiSearchFixture, EmptyRegexMatchesMoveOnSoFindAllAndReplaceAllEnd) {
  SetText(u"abc");
  // At 0 the pattern matches nothing before "a", at 1 it takes "b", and at 2 it matches nothing
  // before "c". After an empty match the search has to step one character forward, or it would
  // find the same place forever. No match is reported at the end position 3.
  EXPECT_EQ(Spans(document->FindAll(std::make_shared<Regex>(u"b*"))),
            (std::vector<Span>{{0, 0}, {1, 1}, {2, 0}}));
  // The three matches become "-" before "a", "-" in place of "b" and "-" before "c", giving
  // "-a--c".
  EXPECT_EQ(document->ReplaceAll(std::make_shared<Regex>(u"b*"), u"-"), 3);
  EXPECT_EQ(Text(), "-a--c");
  EXPECT_EQ(model->History()->Count(), 1);

  document->Replace(*document->Range(), u"a1b22");
  // The replacement is expanded for each match with its own group: "1" gives "<11>" and "22" gives
  // "<2222>".
  EXPECT_EQ(document->ReplaceAll(std::make_shared<Regex>(u"(\\d+)"), u"<$1$1>"), 2);
  EXPECT_EQ(Text(), "a<11>b<2222>");
}

}  // namespace
}  // namespace qv::wp
