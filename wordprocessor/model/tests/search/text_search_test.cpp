// The find engine over stories built through the model: the visible-text readers, plain
// search against a plain search of the visible text (hidden runs, fields, pictures and
// anchors beside typed object marks, both directions, with and without case), the sliding
// regular-expression window against the same expression over the whole visible text, and
// whole words.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/text/case_mapping.h"
#include "platform/text/regex.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/search/buffered_character_iterator.h"
#include "wordprocessor/model/search/buffered_regex_search.h"
#include "wordprocessor/model/search/search_strategies.h"
#include "wordprocessor/model/search/text_search_provider.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/search_context.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace text_search_test {

using platform::text::Regex;
using platform::text::RegexMatch;
using platform::text::RegexOption;

// A selection over a fixed range.
class RangeSelection : public SimpleSelection {
 public:
  RangeSelection(CustomPieceTable* pieceTable, int32_t start, int32_t end)
      : SimpleSelection(pieceTable), start_(start), end_(end) {}
  int32_t NormalizedStart() const override { return start_; }
  int32_t NormalizedEnd() const override { return end_; }
  int32_t Start() const override { return start_; }
  int32_t End() const override { return end_; }
  int32_t Length() const override { return end_ - start_; }

 private:
  int32_t start_, end_;
};

// The story's visible characters as the filter shows them, with their log positions and
// whether each is an inline object's or an anchor's mark.
struct VisibleText {
  core::String Text;
  std::vector<int32_t> Log;
  std::vector<bool> Object;
  int32_t IndexOf(int32_t logPosition) const {
    for (size_t i = 0; i < Log.size(); ++i)
      if (Log[i] == logPosition) return static_cast<int32_t>(i);
    return -1;
  }
};

struct Story {
  Story() : model(DocumentModel::CreateNew()) {
    story = static_cast<PieceTable*>(model->MainPart());
  }
  int32_t End() const { return story->DocumentEndLogPosition(); }
  void Append(const core::String& text, bool hidden = false) {
    const int32_t at = End();
    story->InsertPlainText(at, text);
    Hide(at, static_cast<int32_t>(text.size()), hidden);
  }
  void Hide(int32_t start, int32_t length, bool hidden) {
    const std::unique_ptr<RunInfo> info = story->ObtainAffectedRunInfo(start, length);
    for (int32_t i = info->Start.RunIndex; i <= info->End.RunIndex; ++i)
      story->Runs().GetItem(i)->SetHidden(hidden);
  }
  void AppendPicture() {
    story->InsertInlinePicture(
        End(), OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 2, 2)));
  }
  void AppendAnchor() { story->InsertFloatingObjectAnchor(End()); }
  VisibleText Visible() const {
    VisibleText result;
    const VisibleTextFilterBase* filter = story->VisibleTextFilter();
    int32_t log = 0;
    const int32_t last = story->Runs().Count() - 1;
    for (int32_t i = 0; i < last; ++i) {
      TextRunBase* run = story->Runs().GetItem(i);
      if (filter->IsRunVisible(i)) {
        for (int32_t k = 0; k < run->Length(); ++k) {
          result.Text +=
              run->IsParagraphRun() ? u'\r' : story->TextBuffer().GetChar(run->StartIndex() + k);
          result.Log.push_back(log + k);
          result.Object.push_back(!run->IsParagraphRun() && !run->AsTextRun());
        }
      }
      log += run->Length();
    }
    return result;
  }
  // Every match of one find run from the story's start (forward) or end (backward), in
  // the order found.
  std::vector<std::pair<int32_t, int32_t>> FindAll(const core::String& pattern, bool forward,
                                                   bool caseSensitive = false, bool regex = false,
                                                   bool wholeWord = false) {
    SearchParameters& params = model->SearchParameters();
    params.SetSearchString(pattern);
    params.SetCaseSensitive(caseSensitive);
    params.SetUseRegularExpression(regex);
    params.SetFindWholeWord(wholeWord);
    params.SetFindInSelection(false);
    const int32_t caret = forward ? 0 : End();
    model->SwitchToSelectionCore(std::make_unique<RangeSelection>(story, caret, caret));
    SearchContext& context = *model->SearchContext();
    context.Clear();
    const RichTextSearchDirection direction =
        forward ? RichTextSearchDirection::Forward : RichTextSearchDirection::Backward;
    context.BeginSearch(SearchAction::Find, direction);
    std::vector<std::pair<int32_t, int32_t>> found;
    for (int guard = 0; guard < 10000; ++guard) {
      const std::unique_ptr<TextSearchProvider> provider =
          forward ? TextSearchProvider::CreateForwardProvider(story, params, context)
                  : TextSearchProvider::CreateBackwardProvider(story, params, context);
      const std::unique_ptr<RunInfo> match = provider->FindNextPosition();
      if (!match) break;
      found.emplace_back(match->Start.LogPosition, match->End.LogPosition);
    }
    context.EndSearch();
    return found;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

// A plain search of the visible text: every start where the pattern matches, a typed
// object mark matching only a typed one.
std::vector<int32_t> PlainMatches(const VisibleText& visible, const core::String& pattern,
                                  bool caseSensitive) {
  std::vector<int32_t> result;
  const size_t m = pattern.size();
  for (size_t i = 0; i + m <= visible.Text.size(); ++i) {
    bool match = true;
    for (size_t j = 0; j < m && match; ++j) {
      const char16_t t = visible.Text[i + j];
      const char16_t p = pattern[j];
      match =
          caseSensitive ? t == p : platform::text::ToLowerChar(t) == platform::text::ToLowerChar(p);
      if (match && (p == u'\uFFFC' || p == u'\x08')) match = !visible.Object[i + j];
    }
    if (match) result.push_back(static_cast<int32_t>(i));
  }
  return result;
}

// A random story: letters with their other case and non-ASCII ones, spaces, paragraph
// marks, typed object marks, hidden runs, fields showing their code or their result,
// inline pictures and anchors.
Story RandomStory(std::mt19937& random) {
  static const char16_t kLetters[] = u"aaabbAB\u00E9\u00C9\u212Ak \r\uFFFC\x08";
  Story s;
  const int parts = std::uniform_int_distribution<int>(4, 14)(random);
  for (int i = 0; i < parts; ++i) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    if (kind == 8) {
      s.AppendPicture();
      continue;
    }
    if (kind == 9) {
      s.AppendAnchor();
      continue;
    }
    core::String text;
    const int length = std::uniform_int_distribution<int>(1, 7)(random);
    for (int k = 0; k < length; ++k)
      text += kLetters[std::uniform_int_distribution<size_t>(0, std::size(kLetters) - 2)(random)];
    s.Append(text, kind == 7);
  }
  // A field over some of the text (its code, then its result), shown either way.
  if (s.End() > 8 && random() % 2 == 0) {
    const int32_t start = std::uniform_int_distribution<int32_t>(0, s.End() - 6)(random);
    Field* field = s.story->CreateFieldWithResult(start, start + 2, false, 2);
    if (field && random() % 2 == 0) s.story->ToggleFieldCodes(*field);
  }
  return s;
}

TEST(TextSearchTest, PlainSearchFindsWhatAPlainSearchOfTheVisibleTextFinds) {
  std::mt19937 random(143);
  for (int round = 0; round < 120; ++round) {
    Story s = RandomStory(random);
    const VisibleText visible = s.Visible();
    std::vector<core::String> patterns = {u"a", u"\uFFFC", u"\x08", u"\r", u"k", u"\u00E9b"};
    for (int p = 0; p < 4 && !visible.Text.empty(); ++p) {
      const size_t length = std::uniform_int_distribution<size_t>(1, 4)(random);
      const size_t at = std::uniform_int_distribution<size_t>(0, visible.Text.size() - 1)(random);
      core::String pattern = visible.Text.substr(at, length);
      if (p % 2 == 1) pattern = platform::text::ToUpperBuffer(pattern);
      patterns.push_back(pattern);
    }
    for (const core::String& pattern : patterns) {
      for (const bool caseSensitive : {false, true}) {
        const std::vector<int32_t> expected = PlainMatches(visible, pattern, caseSensitive);
        for (const bool forward : {true, false}) {
          std::vector<int32_t> found;
          for (const auto& [start, end] : s.FindAll(pattern, forward, caseSensitive)) {
            found.push_back(visible.IndexOf(start));
            ASSERT_GE(found.back(), 0) << "a match starts on a hidden position";
          }
          if (!forward) std::reverse(found.begin(), found.end());
          ASSERT_EQ(found, expected)
              << "round " << round << ", pattern \"" << core::U8(pattern) << "\" in \""
              << core::U8(visible.Text) << "\" " << (forward ? "forward" : "backward")
              << (caseSensitive ? ", with case" : "");
        }
      }
    }
  }
}

TEST(TextSearchTest, IteratorsReadVisibleCharactersOnly) {
  Story s;
  s.Append(u"hid", true);
  s.Append(u"ab\rcd");
  // A forward start inside hidden text reads on from the first visible character; the
  // final paragraph mark is never read.
  BufferedDocumentCharacterIteratorForward forward(
      DocumentModelPosition::FromLogPosition(s.story, 1));
  forward.AppendBuffer(100);
  EXPECT_EQ(forward.GetCurrentPosition().LogPosition, 3);
  ASSERT_EQ(forward.BufferLength(), 5);
  core::String read;
  for (int32_t i = 0; forward.IsCharacterExist(i); ++i) read += forward.GetCharacters(i);
  EXPECT_EQ(read, u"ab\rcd");
  forward.ShiftBuffer(3);
  EXPECT_EQ(forward.GetCurrentPosition().LogPosition, 6);
  // Backward from the story's end: the characters before it, nearest first, the paragraph
  // mark as U+000D.
  BufferedDocumentCharacterIteratorBackward backward(
      DocumentModelPosition::FromLogPosition(s.story, s.End()));
  backward.AppendBuffer(4);
  read.clear();
  for (int32_t i = 0; backward.IsCharacterExist(i); ++i) read += backward.GetCharacters(i);
  EXPECT_EQ(read, u"dc\rba");
  // Moving past either end raises the internal error.
  EXPECT_THROW(BufferedDocumentCharacterIterator::MovePositionForward(
                   DocumentModelPosition::FromLogPosition(s.story, 3), 6),
               RichTextException);
  EXPECT_THROW(BufferedDocumentCharacterIterator::MovePositionBackward(
                   DocumentModelPosition::FromLogPosition(s.story, 4), 2),
               RichTextException);
  // Case: a letter and its lower case compare equal, a character without one by identity.
  EXPECT_TRUE(BufferedDocumentCharacterIterator::Compare(u'\u00C9', u'\u00E9', true));
  EXPECT_FALSE(BufferedDocumentCharacterIterator::Compare(u'\u00C9', u'\u00E9', false));
  EXPECT_FALSE(BufferedDocumentCharacterIterator::Compare(u'1', u'!', true));

  // A story whose only text is hidden reads nothing.
  Story hidden;
  hidden.Append(u"all", true);
  BufferedDocumentCharacterIteratorForward none(DocumentModelPosition::Create(hidden.story));
  none.AppendBuffer(3);
  EXPECT_FALSE(none.IsCharacterExist(0));
}

TEST(TextSearchTest, BoyerMooreEdges) {
  Story s;
  s.Append(u"aaaa x");
  s.Append(u"hid", true);
  s.Append(u"WoRd wo");
  s.Append(u"zz", true);
  s.Append(u"rd");
  const int32_t end = s.End();
  BMTextSearchForward aa(s.story, true, u"aa");
  EXPECT_EQ(aa.Search(0, end)->LogPosition, 0);
  EXPECT_EQ(aa.Search(1, end)->LogPosition, 1);
  EXPECT_EQ(aa.Search(2, end)->LogPosition, 2);
  EXPECT_FALSE(aa.Search(3, end));
  // A match whose end lies past the interval is not returned forward, one starting before
  // it not backward.
  EXPECT_FALSE(aa.Search(2, 3));
  BMTextSearchBackward aaBack(s.story, true, u"aa");
  EXPECT_EQ(aaBack.Search(0, end)->LogPosition, 2);
  EXPECT_FALSE(aaBack.Search(3, end));
  // Without case, after hidden text; a hidden run inside the word.
  BMTextSearchForward word(s.story, false, u"WORD");
  EXPECT_EQ(word.Search(0, end)->LogPosition, 9);
  EXPECT_EQ(word.Search(10, end)->LogPosition, 14);
  BMTextSearchBackward wordBack(s.story, false, u"WORD");
  EXPECT_EQ(wordBack.Search(0, end)->LogPosition, 14);
  // Longer than the visible text left.
  BMTextSearchForward longer(s.story, false, u"rdrdrdrdrd");
  EXPECT_FALSE(longer.Search(0, end));
}

// A text unit that the per-unit lower-casing finds equal to a pattern letter keeps that
// letter's shift: the Kelvin sign is found as "k" wherever the search begins.
TEST(TextSearchTest, KelvinSignMatchesKWhereverTheSearchBegins) {
  Story s;
  s.Append(u"a\u212Ax b\u212A");
  for (const int32_t from : {0, 1}) {
    BMTextSearchForward search(s.story, false, u"kx");
    const auto found = search.Search(from, s.End());
    ASSERT_TRUE(found) << from;
    EXPECT_EQ(found->LogPosition, 1);
  }
  BMTextSearchBackward back(s.story, false, u"Kx");
  EXPECT_EQ(back.Search(0, s.End())->LogPosition, 1);
  EXPECT_EQ(s.FindAll(u"bk", true), (std::vector<std::pair<int32_t, int32_t>>{{4, 6}}));
}

TEST(TextSearchTest, WholeWordsAndPatterns) {
  Story s;
  s.Append(u"abc xabc abc_1 1abc abc\rnext");
  TextSearchByStringForwardStrategy forward(s.story);
  TextSearchByStringBackwardStrategy backward(s.story);
  SearchOptions whole;
  whole.Set(RichTextSearchOption::WholeWord, true);
  const auto starts = [&](SearchStrategy& strategy, const core::String& pattern,
                          SearchOptions options, bool isForward) {
    std::vector<int32_t> result;
    int32_t from = 0;
    int32_t to = s.End();
    while (true) {
      const std::unique_ptr<SearchResult> r = strategy.Match(pattern, options, from, to);
      if (!r->Success()) return result;
      result.push_back(r->Value()->Start.LogPosition);
      if (isForward)
        from = r->Value()->Start.LogPosition + 1;
      else
        to = r->Value()->End.LogPosition - 1;
    }
  };
  // The story's start, beside an underscore and before a paragraph mark are boundaries; a
  // letter or a digit is not; a rejected match is retried one position on.
  EXPECT_EQ(starts(forward, u"abc", whole, true), (std::vector<int32_t>{0, 9, 20}));
  EXPECT_EQ(starts(backward, u"abc", whole, false), (std::vector<int32_t>{20, 9, 0}));
  EXPECT_EQ(starts(forward, u"abc", {}, true), (std::vector<int32_t>{0, 5, 9, 16, 20}));
  // The word before the story's final paragraph mark.
  EXPECT_EQ(starts(forward, u"next", whole, true), (std::vector<int32_t>{24}));
  // A line feed and a carriage return find the paragraph mark, plain and as an expression.
  EXPECT_EQ(starts(forward, u"abc\n\rn", {}, true), (std::vector<int32_t>{20}));
  TextSearchByRegexForwardStrategy regex(s.story);
  EXPECT_EQ(starts(regex, u"c\n\rn", {}, true), (std::vector<int32_t>{22}));
  // An empty pattern is refused.
  try {
    forward.Match(u"", {}, 0, s.End());
    FAIL() << "no error";
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"pattern");
  }
  EXPECT_THROW(regex.Match(u"(", {}, 0, s.End()), IncorrectRegularExpressionException);
}

// Every match the expression finds over the whole visible text, one after another.
std::vector<std::pair<int32_t, int32_t>> WholeTextMatches(const Regex& regex,
                                                          const core::String& text) {
  std::vector<std::pair<int32_t, int32_t>> result;
  for (RegexMatch m = regex.Match(text); m.Success(); m = regex.NextMatch(text, m))
    result.push_back(m.GroupInterval(0));
  return result;
}

TEST(TextSearchTest, RegexWindowFindsWhatTheExpressionFindsOverTheWholeText) {
  std::mt19937 random(242);
  static const char16_t kLetters[] = u"aabbc1_ \r";
  // Matches of at most four characters, within the guaranteed length of 5 (a window of
  // 10): every slide is crossed many times.
  const char16_t* patterns[] = {u"ab", u"a[bc]1?", u"\\bb", u"(?<=a)b", u"^a", u"c$", u"1_"};
  for (int round = 0; round < 60; ++round) {
    Story s;
    const int parts = std::uniform_int_distribution<int>(3, 12)(random);
    for (int i = 0; i < parts; ++i) {
      core::String text;
      for (int k = std::uniform_int_distribution<int>(1, 9)(random); k > 0; --k)
        text += kLetters[std::uniform_int_distribution<size_t>(0, std::size(kLetters) - 2)(random)];
      s.Append(text, random() % 5 == 0);
    }
    const VisibleText visible = s.Visible();
    for (const char16_t* pattern : patterns) {
      const auto regex = std::make_shared<const Regex>(
          pattern, std::initializer_list<RegexOption>{RegexOption::Multiline});
      std::vector<std::pair<int32_t, int32_t>> found;
      int32_t from = 0;
      while (true) {
        BufferedRegexSearchForward search(s.story, 5, regex);
        const std::unique_ptr<BufferedRegexSearchResult> r = search.Match(from, s.End());
        if (!r) break;
        const DocumentModelPosition start =
            BufferedDocumentCharacterIterator::MovePositionForward(r->Offset(), r->Index());
        const int32_t index = visible.IndexOf(start.LogPosition);
        ASSERT_GE(index, 0);
        found.emplace_back(index, r->Length());
        from =
            BufferedDocumentCharacterIterator::MovePositionForward(start, std::max(r->Length(), 1))
                .LogPosition;
      }
      ASSERT_EQ(found, WholeTextMatches(*regex, visible.Text))
          << "round " << round << ", \"" << core::U8(pattern) << "\" in \""
          << core::U8(visible.Text) << "\"";
    }
    // Backward, for expressions whose matches cannot overlap: the match nearest the end of
    // each interval, one after another.
    for (const char16_t* pattern : {u"ab", u"a[bc]", u"1_"}) {
      const auto regex = std::make_shared<const Regex>(pattern);
      std::vector<std::pair<int32_t, int32_t>> found;
      int32_t to = s.End();
      while (true) {
        BufferedRegexSearchBackward search(s.story, 5, regex);
        const std::unique_ptr<BufferedRegexSearchResult> r = search.Match(0, to);
        if (!r) break;
        const DocumentModelPosition start =
            BufferedDocumentCharacterIterator::MovePositionForward(r->Offset(), r->Index());
        const int32_t index = visible.IndexOf(start.LogPosition);
        ASSERT_GE(index, 0);
        found.emplace(found.begin(), index, r->Length());
        to = start.LogPosition;
      }
      ASSERT_EQ(found, WholeTextMatches(*regex, visible.Text))
          << "backward, round " << round << ", \"" << core::U8(pattern) << "\" in \""
          << core::U8(visible.Text) << "\"";
    }
  }
}

TEST(TextSearchTest, RegexWindowEdges) {
  Story s;
  s.Append(u"xabcab\rab");
  const auto compile = [](const char16_t* pattern) {
    return std::make_shared<const Regex>(
        pattern, std::initializer_list<RegexOption>{RegexOption::Multiline});
  };
  // The character before the interval is context: not reported, seen by look-behind.
  BufferedRegexSearchForward ab(s.story, compile(u"ab"));
  EXPECT_EQ(ab.Match(2, s.End())->Offset().LogPosition + ab.Match(2, s.End())->Index(), 4);
  BufferedRegexSearchForward behind(s.story, compile(u"(?<=a)b"));
  const auto b = behind.Match(2, s.End());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Offset().LogPosition + b->Index(), 2);
  // An expression matching the empty string: an empty match at the interval's start.
  BufferedRegexSearchForward empty(s.story, compile(u"z*"));
  const auto e = empty.Match(3, s.End());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Offset().LogPosition + e->Index(), 3);
  EXPECT_EQ(e->Length(), 0);
  // Backward: the match nearest the interval's end; the interval's end is context.
  BufferedRegexSearchBackward back(s.story, compile(u"ab"));
  const auto last = back.Match(0, s.End());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Offset().LogPosition + last->Index(), 7);
  const auto before = back.Match(0, 8);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->Offset().LogPosition + before->Index(), 4);
}

// A repetition that ends at a window's end while more text follows waits for the next
// window; one longer than the guaranteed length that straddles a slide is missed, as
// documented, while the whole-text search finds it.
TEST(TextSearchTest, RegexWindowLongMatches) {
  Story s;
  s.Append(core::String(6, u'x') + core::String(14, u'a') + u"b yy aab");
  const auto regex = std::make_shared<const Regex>(u"a+b");
  const VisibleText visible = s.Visible();
  EXPECT_EQ(WholeTextMatches(*regex, visible.Text),
            (std::vector<std::pair<int32_t, int32_t>>{{6, 15}, {25, 3}}));
  BufferedRegexSearchForward search(s.story, 5, regex);
  const auto r = search.Match(0, s.End());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Offset().LogPosition + r->Index(), 25);
  // With a guaranteed length above it, it is found.
  BufferedRegexSearchForward wide(s.story, 16, regex);
  const auto w = wide.Match(0, s.End());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Offset().LogPosition + w->Index(), 6);
  EXPECT_EQ(w->Length(), 15);
  // Every match of a search over several windows, at rising positions.
  BufferedRegexSearchForward all(s.story, 16, std::make_shared<const Regex>(u"a"));
  EXPECT_EQ(all.Matches(0, s.End()).size(), 16u);
}

}  // namespace text_search_test
}  // namespace qv::wp
