// Bookmarks and range permissions following edits, the merged permission sets, boundaries,
// their iterators and the permission boundary updater where permissions meet.
#include <gtest/gtest.h>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/commands.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/interval_boundaries.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using test::FullModel;

// Exercises how interval ends move as text is inserted, deleted and restored around them, and how
// the sets, iterators and caches built from those ends behave. The fixture gives a test a fresh
// model whose main story has one paragraph of 20 characters, so at first a log position equals a
// character's index and 20 is the paragraph mark. Tests add intervals, edit the story or rebuild
// an iterator, then read the ends back. Protection and user name are set on the model before the
// step that depends on them.
class BookmarksFixture : public ::testing::Test {
 protected:
  BookmarksFixture() { model.AppendParagraphs(story, {u"0123456789abcdefghij"}); }
  // Typed as a new run (not merged with the text typed before).
  void Type(int32_t position, const String& text) {
    // Without this reset the new text could join the run typed before it, and text appended to a
    // run can treat an interval's edge differently from a new run inserted there; the cache test
    // below shows the difference.
    model.ResetMerging();
    story->InsertText(position, text);
  }
  void Protect() {
    model.ProtectionProperties().SetEnforceProtection(true);
    model.ProtectionProperties().SetProtectionType(DocumentProtectionType::ReadOnly);
  }
  FullModel model;
  // Initialised from `model`, so it has to be declared after it: members are built in declaration
  // order, and the constructor body then finds both ready.
  PieceTable* story = model.Main();
};

TEST_F(BookmarksFixture, EdgesKeepTypedTextWhereExpected) {
  Bookmark* bookmark = model.AddBookmark(story, 5, 10, u"b");
  // Inserting exactly at the start leaves the start at 5 and moves the end from 10 to 12, so the
  // bookmark grows; inserting at the end, 12, leaves the new text outside.
  Type(5, u"xx");
  EXPECT_EQ(bookmark->Start(), 5);
  EXPECT_EQ(bookmark->End(), 12);
  Type(12, u"yy");
  EXPECT_EQ(bookmark->End(), 12);
  Type(8, u"z");
  EXPECT_EQ(bookmark->End(), 13);

  // Deleting the text up to the start and undoing it puts the start after it again.
  PieceTableDeleteTextCommand command(story, 2, 3);
  // Characters 2 to 4 go, so the start falls from 5 to 2. On undo they return exactly at the
  // start, which must move on to 5 instead of taking them in as it does typed text.
  command.Execute();
  EXPECT_EQ(bookmark->Start(), 2);
  model.Undo();
  EXPECT_EQ(bookmark->Start(), 5);
  EXPECT_EQ(bookmark->End(), 13);
  EXPECT_EQ(FullModel::Text(*story).substr(0, 5), u"01234");
}

TEST_F(BookmarksFixture, NamesAndLookups) {
  model.AddBookmark(story, 1, 2, u"Name");
  Bookmark* second = model.AddBookmark(story, 3, 4, u"Name");
  Bookmark* hidden = model.AddBookmark(story, 5, 6, u"_toc");
  EXPECT_EQ(story->Bookmarks().FindByName(u"name"), nullptr);
  // With two bookmarks called `Name`, the lookup gives the one starting at 1, not the one at 3.
  // Case counts, as `name` finds nothing.
  EXPECT_EQ(story->Bookmarks().FindByName(u"Name")->Start(), 1);
  EXPECT_NE(story->Bookmarks().FindByName(u"Name"), second);
  EXPECT_TRUE(hidden->IsHidden());
  EXPECT_EQ(story->GetBookmarks(false).size(), 2u);
  EXPECT_EQ(story->GetBookmarks(true).size(), 3u);
  // Renamed after the lookups: each name finds its bookmark, the old ones do not.
  second->SetName(u"Other");
  hidden->SetName(u"Fresh");
  EXPECT_EQ(story->Bookmarks().FindByName(u"Other"), second);
  EXPECT_EQ(story->Bookmarks().FindByName(u"Fresh"), hidden);
  EXPECT_EQ(story->Bookmarks().FindByName(u"_toc"), nullptr);
  EXPECT_EQ(story->Bookmarks().FindByName(u"Name")->Start(), 1);
  struct Case {
    const char16_t* Name;
    bool Valid;
  };
  // Outer spaces are ignored and an empty or blank name passes, while a leading digit, a leading
  // underscore or an inner space fails.
  const Case cases[] = {{u"Chapter_1", true},  {u"  Chapter1 ", true},  {u"", true},
                        {u"   ", true},        {u"1st", false},         {u"_x", false},
                        {u"two words", false}, {u"\u00C9t\u00E9", true}};
  for (const Case& c : cases) EXPECT_EQ(Bookmark::IsNameValid(c.Name), c.Valid) << core::U8(c.Name);
}

TEST_F(BookmarksFixture, LoadingDefersPositions) {
  model.BeginUpdate();
  model.DeferredChanges()->SetIsSetContentMode(true);
  auto loaded = std::make_unique<Bookmark>(story, 10, 20);
  auto forced = std::make_unique<Bookmark>(story, 10, 20, true);
  // The text is run 0, the paragraph mark at 20 run 1.
  EXPECT_EQ(loaded->Interval().End.RunIndex, 0);
  // The fourth constructor argument makes the run lookup happen at once even in set-content mode,
  // so position 20 resolves to run 1. Without it the run index stays 0 until UpdateIntervals.
  EXPECT_EQ(forced->Interval().End.RunIndex, 1);
  EXPECT_EQ(forced->Interval().End.RunStartLogPosition, 20);
  Bookmark* kept = loaded.get();
  story->AddBookmarkCore(std::move(loaded));
  model.DeferredChanges()->SetIsSetContentMode(false);
  model.EndUpdate();
  story->UpdateIntervals();
  EXPECT_EQ(kept->Interval().End.RunIndex, 1);
  EXPECT_EQ(kept->Interval().End.RunStartLogPosition, 20);
}

TEST_F(BookmarksFixture, MergedPermissionSets) {
  OwnedRangePermissionMergedCollection set(story);
  set.Add(std::make_unique<RangePermission>(story, 0, 5));
  set.Add(std::make_unique<RangePermission>(story, 5, 10));
  // [0, 5] and [5, 10] share just an edge and still merge into [0, 10]. Adding [2, 3] then returns
  // 0, the index of the range that already covers it.
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set.GetItem(0)->Start(), 0);
  EXPECT_EQ(set.GetItem(0)->End(), 10);
  EXPECT_EQ(set.Add(std::make_unique<RangePermission>(story, 2, 3)), 0);
  EXPECT_EQ(set.Count(), 1);

  RangePermission cut(story, 3, 7);
  EXPECT_TRUE(set.Remove(&cut));
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.GetItem(0)->End(), 3);
  EXPECT_EQ(set.GetItem(1)->Start(), 7);
  EXPECT_FALSE(set.Remove(nullptr));

  OwnedRangePermissionMergedCollection whole(story);
  whole.Add(std::make_unique<RangePermission>(story, 0, 10));
  // An empty range inside a permission must not split it: [0, 10] stays one item, not [0, 5] and
  // [5, 10].
  RangePermission empty(story, 5, 5);
  whole.Remove(&empty);
  ASSERT_EQ(whole.Count(), 1);
  EXPECT_EQ(whole.GetItem(0)->End(), 10);
  RangePermission all(story, 0, 10);
  whole.Remove(&all);
  EXPECT_EQ(whole.Count(), 0);

  // Subtracting what does not overlap gives the permission itself, still owned elsewhere.
  RangePermission kept(story, 0, 4);
  RangePermission far(story, 8, 9);
  std::unique_ptr<RangePermissionMergedCollection> rest = kept.Subtract(&far);
  ASSERT_EQ(rest->Count(), 1);
  // The result points at `kept` itself, a local object, so `kept` has to outlive `rest`; declaring
  // it first ensures that.
  EXPECT_EQ(rest->GetItem(0), &kept);
}

TEST_F(BookmarksFixture, IteratorOrder) {
  model.AddBookmark(story, 10, 20, u"A");
  model.AddBookmark(story, 20, 21, u"B");
  model.AddBookmark(story, 15, 15, u"E");
  model.AddBookmark(story, 3, 4, u"_hidden");
  auto iterator =
      VisitableDocumentIntervalBoundaryIterator::Create<VisitableDocumentIntervalBoundaryIterator>(
          story, false);
  std::vector<std::pair<int32_t, BookmarkBoundaryOrder>> seen;
  for (; !iterator->IsDone(); iterator->MoveNext())
    seen.emplace_back(iterator->Current()->Position().LogPosition, iterator->Current()->Order());
  using O = BookmarkBoundaryOrder;
  // Where A ends and B starts, at 20, the end comes first, so one bookmark closes before the next
  // opens. The empty bookmark at 15 needs the opposite, its start before its end.
  const std::vector<std::pair<int32_t, BookmarkBoundaryOrder>> expected{
      {10, O::Start}, {15, O::Start}, {15, O::End}, {20, O::End}, {20, O::Start}, {21, O::End}};
  EXPECT_EQ(seen, expected);
  auto withHidden =
      VisitableDocumentIntervalBoundaryIterator::Create<VisitableDocumentIntervalBoundaryIterator>(
          story, true);
  EXPECT_EQ(withHidden->Boundaries().Count(), 8);

  VisitableDocumentIntervalBoundaryCollection none;
  none.Sort(0, 0, VisitableDocumentIntervalBoundaryIterator::Compare);
  VisitableDocumentIntervalBoundaryCollection& one = iterator->Boundaries();
  EXPECT_THROW(one.Sort(6, 1, VisitableDocumentIntervalBoundaryIterator::Compare),
               core::ArgumentOutOfRangeException);
}

TEST_F(BookmarksFixture, PermissionIteratorFollowsProtection) {
  model.AddPermission(story, 0, 5, u"ann");
  model.AddPermission(story, 6, 8, u"bob");
  model.GetAuthenticationOptions().SetUserName(u"ANN");
  auto all = VisitableDocumentIntervalBoundaryIterator::Create<RangePermissionBoundaryIterator>(
      story, false);
  EXPECT_EQ(all->Boundaries().Count(), 4);
  Protect();
  auto granted = VisitableDocumentIntervalBoundaryIterator::Create<RangePermissionBoundaryIterator>(
      story, false);
  // User `ANN` matches the permission for `ann` regardless of case, so its two boundaries remain
  // and those of `bob` drop out.
  EXPECT_EQ(granted->Boundaries().Count(), 2);
}

TEST_F(BookmarksFixture, TypingWherePermissionsMeet) {
  struct Case {
    bool Protected;
    const char16_t* User;
    int32_t PEnd, QStart;
  };
  // P [0, 10], Q [10, 20]; two characters typed at 10.
  const Case cases[] = {
      {false, u"", 12, 12},    // unprotected: P takes the text, Q starts after it
      {true, u"q", 10, 10},    // only Q granted: the text goes into Q
      {true, u"p", 12, 12},    // P granted: P takes it
      {true, u"none", 10, 10}  // neither: Q (which starts there) takes it
  };
  for (const Case& c : cases) {
    FullModel m;
    PieceTable* s = m.Main();
    m.AppendParagraphs(s, {u"0123456789abcdefghij"});
    RangePermission* p = m.AddPermission(s, 0, 10, u"p");
    RangePermission* q = m.AddPermission(s, 10, 20, u"q");
    m.GetAuthenticationOptions().SetUserName(c.User);
    if (c.Protected) {
      m.ProtectionProperties().SetEnforceProtection(true);
      m.ProtectionProperties().SetProtectionType(DocumentProtectionType::ReadOnly);
    }
    m.ResetMerging();
    s->InsertText(10, u"xx");
    EXPECT_EQ(p->End(), c.PEnd) << core::U8(c.User);
    EXPECT_EQ(q->Start(), c.QStart) << core::U8(c.User);
    // Q's end lies behind the insertion point, so the two characters push it from 20 to 22 whoever
    // takes them.
    EXPECT_EQ(q->End(), 22) << core::U8(c.User);
  }
}

TEST_F(BookmarksFixture, BoundaryCacheFollowsTheCollection) {
  RangePermission* only = model.AddPermission(story, 4, 6);
  // Adding a permission leaves no boundary cache; the insertion builds it, and the next added
  // permission drops it, so later typing does not work from outdated boundaries.
  EXPECT_FALSE(story->RangePermissions().HasBoundaries());
  Type(4, u"a");
  EXPECT_TRUE(story->RangePermissions().HasBoundaries());
  EXPECT_EQ(only->Start(), 4);  // a permission that starts there takes the text
  EXPECT_EQ(only->End(), 7);
  model.AddPermission(story, 12, 14);
  EXPECT_FALSE(story->RangePermissions().HasBoundaries());
  // Appending to the run before a permission's start keeps the start before the text.
  story->InsertText(12, u"b");
  story->InsertText(13, u"c");
  EXPECT_EQ(story->RangePermissions().GetItem(1)->Start(), 12);
}

}  // namespace
}  // namespace qv::wp
