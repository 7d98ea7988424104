// The find-and-replace run state: which commands share a run, what ends one, the anchors
// that follow edits, nesting, and the event arguments at the end of a search.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"

namespace qv::wp {
namespace search_context_test {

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

struct SearchModel {
  SearchModel() : model(DocumentModel::CreateNew()) {
    story = static_cast<PieceTable*>(model->MainPart());
    story->InsertText(0, u"one two three two");
    model->SwitchToSelectionCore(std::make_unique<RangeSelection>(story, 4, 7));
    context = model->SearchContext();
  }
  void Find(SearchAction action, RichTextSearchDirection direction) const {
    context->BeginSearch(action, direction);
    context->SetMatchCount(context->MatchCount() + 1);
    context->SetStartOfIntervalSearch(false);
    context->EndSearch();
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  SearchContext* context;
};

using A = SearchAction;
using D = RichTextSearchDirection;

TEST(SearchContextTest, RunsFollowTheLogicalAction) {
  SearchModel m;
  SearchContext& c = *m.context;
  EXPECT_EQ(c.LogicalAction(), SearchLogicalAction::None);
  EXPECT_EQ(c.StartSelectionAnchor(), nullptr);
  // Find, find, replace forward: one run.
  m.Find(A::Find, D::Forward);
  EXPECT_EQ(c.StartSelection(), 4);
  EXPECT_EQ(c.EndSelection(), 7);
  m.Find(A::Find, D::Forward);
  m.Find(A::Replace, D::Forward);
  EXPECT_EQ(c.LogicalAction(), SearchLogicalAction::FindReplaceForward);
  EXPECT_EQ(c.MatchCount(), 3);
  EXPECT_EQ(c.Action(), A::Replace);
  // Another direction starts a new run with fresh counters.
  m.Find(A::Find, D::Backward);
  EXPECT_EQ(c.LogicalAction(), SearchLogicalAction::FindReplaceBackward);
  EXPECT_EQ(c.MatchCount(), 1);
  EXPECT_EQ(c.Direction(), D::Backward);
  // Replace all is a run of its own.
  m.Find(A::ReplaceAll, D::Backward);
  EXPECT_EQ(c.LogicalAction(), SearchLogicalAction::ReplaceAllBackward);
  EXPECT_EQ(c.MatchCount(), 1);

  // Text typed before the remembered selection moves both anchors.
  m.story->InsertText(0, u"zero ");
  EXPECT_EQ(c.StartSelection(), 9);
  EXPECT_EQ(c.EndSelection(), 12);

  // The user moving the caret between commands ends the run.
  m.model->OnInnerSelectionChanged.Invoke(m.model.get(), EventArgs::Empty());
  EXPECT_EQ(c.LogicalAction(), SearchLogicalAction::None);
  EXPECT_EQ(c.StartSelectionAnchor(), nullptr);
  EXPECT_EQ(c.MatchCount(), 0);
  m.Find(A::Find, D::Backward);
  EXPECT_EQ(c.MatchCount(), 1);
}

TEST(SearchContextTest, NestingAndTheEndOfASearch) {
  SearchModel m;
  SearchContext& c = *m.context;
  c.BeginSearch(A::Find, D::Forward);
  // Inner calls change neither the action nor the run, and selection changes made while a
  // command runs do not end it.
  c.BeginSearch(A::ReplaceAll, D::Backward);
  EXPECT_TRUE(c.IsExecuteLocked());
  EXPECT_EQ(c.Action(), A::Find);
  c.SetMatchCount(2);
  c.SetReplaceCount(1);
  c.SetSearchScope(SearchScope::BelowSelectedText);
  c.EndSearch();
  m.model->OnInnerSelectionChanged.Invoke(m.model.get(), EventArgs::Empty());
  EXPECT_EQ(c.LogicalAction(), SearchLogicalAction::FindReplaceForward);
  c.StopSearching();
  std::unique_ptr<SearchCompleteEventArgs> args = c.CreateEventArgs(u"two", u"2");
  EXPECT_TRUE(args->EntireDocument());
  EXPECT_EQ(args->MatchCount(), 2);
  EXPECT_EQ(args->ReplaceCount(), 1);
  EXPECT_EQ(args->SearchScope(), SearchScope::BelowSelectedText);
  EXPECT_EQ(args->SearchString(), u"two");
  EXPECT_EQ(args->ReplaceString(), u"2");
  EXPECT_FALSE(args->Continue());
  // The outermost end of a finished search clears it.
  c.EndSearch();
  EXPECT_FALSE(c.IsExecuteLocked());
  EXPECT_EQ(c.LogicalAction(), SearchLogicalAction::None);
  EXPECT_TRUE(c.StartOfSearch());

  // A regular-expression match is kept until replaced.
  c.SetMatchInfo(std::make_unique<BufferedRegexSearchResult>(
      BufferedRegexSearchResult::Expression{u"t(w)o", 0}, DocumentModelPosition::Create(m.story),
      BufferedRegexSearchResult::Groups{{4, 3}, {5, 1}}));
  EXPECT_EQ(c.MatchInfo()->AbsolutePosition(), -1);
  EXPECT_EQ(c.MatchInfo()->Match().size(), 2u);
  c.SetMatchInfo(nullptr);
  EXPECT_EQ(c.MatchInfo(), nullptr);
}

}  // namespace search_context_test
}  // namespace qv::wp
