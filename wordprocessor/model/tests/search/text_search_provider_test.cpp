// The search passes: each state's condition, intervals, range and successor, and the
// provider's hand-over between them, its counters and where it resumes.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "wordprocessor/model/search/text_search_provider.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"

namespace qv::wp {
namespace text_search_provider_test {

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

using D = RichTextSearchDirection;
using S = SearchState;
using Scope = SearchScope;

struct Searches {
  explicit Searches(const core::String& text) : model(DocumentModel::CreateNew()) {
    story = static_cast<PieceTable*>(model->MainPart());
    story->InsertPlainText(0, text);
    context = model->SearchContext();
  }
  // A new run over the selection; the parameters as given.
  void Begin(int32_t start, int32_t end, const core::String& pattern, D direction,
             SearchAction action = SearchAction::Find, bool regex = false,
             bool inSelection = false) {
    SearchParameters& params = model->SearchParameters();
    params.SetSearchString(pattern);
    params.SetUseRegularExpression(regex);
    params.SetFindInSelection(inSelection);
    model->SwitchToSelectionCore(std::make_unique<RangeSelection>(story, start, end));
    context->Clear();
    context->BeginSearch(action, direction);
    context->EndSearch();
    direction_ = direction;
  }
  std::unique_ptr<TextSearchProvider> Provider() {
    return direction_ == D::Forward ? TextSearchProvider::CreateForwardProvider(
                                          story, model->SearchParameters(), *context)
                                    : TextSearchProvider::CreateBackwardProvider(
                                          story, model->SearchParameters(), *context);
  }
  // The next match's start and end, or (-1, -1).
  std::pair<int32_t, int32_t> Next() {
    const std::unique_ptr<RunInfo> r = Provider()->FindNextPosition();
    return r ? std::pair{r->Start.LogPosition, r->End.LogPosition} : std::pair{-1, -1};
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  SearchContext* context;
  D direction_ = D::Forward;
};

// Over "abcabc abc" (its end at 10) with the selection [3, 6] and the pattern "abc" (an
// overlap of 2); the continuing intervals from position 4.
TEST(TextSearchProviderTest, StateTable) {
  struct Row {
    D direction;
    S state;
    Scope scope;
    bool should;
    std::pair<int32_t, int32_t> fresh, continuing;
    int32_t inRange, outOfRange;
    S next;
  } rows[] = {
      {D::Forward,
       S::FindInSelection,
       Scope::SelectedText,
       true,
       {3, 6},
       {4, 6},
       5,
       6,
       S::FindAfterSelection},
      {D::Forward,
       S::FindAfterSelection,
       Scope::BelowSelectedText,
       true,
       {4, 10},
       {4, 10},
       10,
       11,
       S::FindBeforeSelection},
      {D::Forward,
       S::FindBeforeSelection,
       Scope::AboveSelectedText,
       true,
       {0, 5},
       {4, 5},
       2,
       3,
       S::FindFinish},
      {D::Forward,
       S::FindAfterCaret,
       Scope::BelowSelectedText,
       true,
       {6, 10},
       {4, 10},
       9,
       10,
       S::FindBeforeCaret},
      {D::Forward,
       S::FindBeforeCaret,
       Scope::AboveSelectedText,
       true,
       {0, 8},
       {4, 8},
       5,
       6,
       S::FindFinish},
      {D::Backward,
       S::FindInSelection,
       Scope::SelectedText,
       true,
       {3, 6},
       {3, 4},
       4,
       3,
       S::FindAfterSelection},
      {D::Backward,
       S::FindAfterSelection,
       Scope::AboveSelectedText,
       true,
       {0, 5},
       {0, 4},
       0,
       -1,
       S::FindBeforeSelection},
      {D::Backward,
       S::FindBeforeSelection,
       Scope::BelowSelectedText,
       true,
       {4, 10},
       {4, 4},
       6,
       5,
       S::FindFinish},
      {D::Backward,
       S::FindAfterCaret,
       Scope::AboveSelectedText,
       true,
       {0, 3},
       {0, 4},
       0,
       -1,
       S::FindBeforeCaret},
      {D::Backward,
       S::FindBeforeCaret,
       Scope::BelowSelectedText,
       true,
       {1, 10},
       {1, 4},
       3,
       2,
       S::FindFinish},
  };
  Searches s(u"abcabc abc");
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.direction == D::Forward ? "forward " : "backward ")
                                    << static_cast<int>(row.state));
    s.Begin(3, 6, u"abc", row.direction);
    s.context->SetSearchState(row.state);
    const std::unique_ptr<TextSearchProvider> provider = s.Provider();
    const TextSearchStateBase& state = *provider->State();
    EXPECT_EQ(state.GetType(), row.state);
    EXPECT_EQ(state.GetSearchScope(), row.scope);
    EXPECT_EQ(state.GetShouldSearch(), row.should);
    EXPECT_EQ(state.GetNextStateType(), row.next);
    s.context->SetStartOfIntervalSearch(true);
    EXPECT_EQ(std::pair(state.IntervalStart(4), state.IntervalEnd(4)), row.fresh);
    EXPECT_TRUE(state.CanSearch(row.outOfRange));
    s.context->SetStartOfIntervalSearch(false);
    EXPECT_EQ(std::pair(state.IntervalStart(4), state.IntervalEnd(4)), row.continuing);
    EXPECT_TRUE(state.IsPositionInRange(row.inRange));
    EXPECT_FALSE(state.IsPositionInRange(row.outOfRange));
  }
  // The start hands over; the finish never searches and begins again; neither has a scope.
  s.Begin(3, 6, u"abc", D::Forward);
  EXPECT_EQ(s.Provider()->State()->GetType(), S::FindStart);
  EXPECT_THROW(s.Provider()->State()->GetSearchScope(), RichTextException);
  s.context->SetSearchState(S::FindFinish);
  EXPECT_EQ(s.Provider()->State()->GetNextStateType(), S::FindStart);
  EXPECT_FALSE(s.Provider()->State()->GetShouldSearch());
  EXPECT_EQ(s.Provider()->FindNextPosition(), nullptr);
  // A state number outside the states.
  s.context->SetSearchState(static_cast<S>(7));
  try {
    s.Provider();
    FAIL() << "no error";
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"An internal error occurred");
  }
}

TEST(TextSearchProviderTest, PassesCountersAndResumption) {
  Searches s(u"xxabcxx abc");
  // The caret at the story's start: after the text after it, the search is finished.
  s.Begin(0, 0, u"abc", D::Forward);
  EXPECT_EQ(s.Next(), (std::pair{2, 5}));
  EXPECT_EQ(s.context->SearchScope(), Scope::BelowSelectedText);
  EXPECT_EQ(s.Next(), (std::pair{8, 11}));
  EXPECT_EQ(s.Next(), (std::pair{-1, -1}));
  EXPECT_EQ(s.context->SearchState(), S::FindFinish);
  EXPECT_EQ(s.context->MatchCount(), 2);

  // A match straddling the caret is found in the pass before it; the count goes on across
  // passes.
  s.Begin(3, 3, u"abc", D::Forward);
  EXPECT_EQ(s.Next(), (std::pair{8, 11}));
  EXPECT_EQ(s.Next(), (std::pair{-1, -1}));
  EXPECT_EQ(s.context->SearchState(), S::FindBeforeCaret);
  EXPECT_EQ(s.Next(), (std::pair{2, 5}));
  EXPECT_EQ(s.context->SearchScope(), Scope::AboveSelectedText);
  EXPECT_EQ(s.context->MatchCount(), 2);
  EXPECT_EQ(s.Next(), (std::pair{-1, -1}));
  EXPECT_EQ(s.context->SearchState(), S::FindFinish);

  // Backward from the caret, overlapping matches one after another.
  Searches a(u"aaaa");
  a.Begin(4, 4, u"aa", D::Backward);
  EXPECT_EQ(a.Next(), (std::pair{2, 4}));
  EXPECT_EQ(a.Next(), (std::pair{1, 3}));
  EXPECT_EQ(a.Next(), (std::pair{0, 2}));
  EXPECT_EQ(a.Next(), (std::pair{-1, -1}));

  // Find in an empty selection goes on with the text after it.
  s.Begin(3, 3, u"abc", D::Forward, SearchAction::Find, false, true);
  EXPECT_EQ(s.Next(), (std::pair{-1, -1}));
  EXPECT_EQ(s.context->SearchState(), S::FindAfterSelection);
  EXPECT_EQ(s.Next(), (std::pair{2, 5}));
  EXPECT_EQ(s.context->SearchScope(), Scope::BelowSelectedText);

  // An empty match replaced by nothing: the next search starts one position on; a regular
  // expression's replacement counts its expansion.
  s.model->SearchParameters().SetReplaceString(u"");
  s.Begin(0, 0, u"z*", D::Forward, SearchAction::ReplaceAll, true);
  EXPECT_EQ(s.Next(), (std::pair{0, 0}));
  EXPECT_EQ(s.context->StartAt(), 1);
  s.model->SearchParameters().SetReplaceString(u"<$1$1>");
  s.Begin(0, 0, u"a(bc)", D::Forward, SearchAction::ReplaceAll, true);
  EXPECT_EQ(s.Next(), (std::pair{2, 5}));
  ASSERT_NE(s.context->MatchInfo(), nullptr);
  EXPECT_EQ(s.context->MatchInfo()->Expand(u"<$1$1>"), u"<bcbc>");
  EXPECT_EQ(s.context->StartAt(), 2 + 6);
  // Find: after a regular-expression match, its end; a plain match, one on from its start.
  s.Begin(0, 0, u"a(bc)", D::Forward, SearchAction::Find, true);
  EXPECT_EQ(s.Next(), (std::pair{2, 5}));
  EXPECT_EQ(s.context->StartAt(), 5);
  s.Begin(0, 0, u"abc", D::Forward);
  EXPECT_EQ(s.Next(), (std::pair{2, 5}));
  EXPECT_EQ(s.context->StartAt(), 3);
  EXPECT_EQ(s.context->MatchInfo(), nullptr);

  // An empty pattern, and an expression that does not compile even where nothing is left
  // to search.
  s.Begin(0, 0, u"", D::Forward);
  try {
    s.Next();
    FAIL() << "no error";
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"pattern");
  }
  s.Begin(11, 11, u"(", D::Forward, SearchAction::Find, true);
  s.context->SetSearchState(S::FindAfterCaret);
  EXPECT_THROW(s.Next(), IncorrectRegularExpressionException);
}

}  // namespace text_search_provider_test
}  // namespace qv::wp
