// Undo steps of a story's marks: runs deleted with the bookmark and permission ends inside
// them, bookmarks inserted and deleted, permission ranges applied, removed and deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/bookmark_history_items.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

// Everything a position holds (positions compare by log position only).
using Exact = std::tuple<int32_t, int32_t, int32_t, int32_t>;
Exact ExactOf(const DocumentModelPosition& p) {
  return {p.LogPosition, p.ParagraphIndex, p.RunIndex, p.RunStartLogPosition};
}

class MarkHistoryFixture : public ::testing::Test {
 protected:
  // story is initialised from model through Story(), so model must stay declared before it.
  MarkHistoryFixture() : model(DocumentModel::CreateNew()), story(Story()) {
    // Four runs: "01234" "56789" "abcde" "fghij".
    for (const char16_t* text : {u"01234", u"56789", u"abcde", u"fghij"}) {
      // Keeps each text from joining the run before it. The runs then start at 0, 5, 10 and 15,
      // which the tests below rely on.
      model->ResetMerging();
      story->InsertText(story->DocumentEndLogPosition(), text);
    }
  }
  String Text() const {
    String text;
    for (int32_t i = 0; i < story->Runs().Count(); ++i) text += story->GetRunText(i);
    return text;
  }
  PieceTable* Story() const { return static_cast<PieceTable*>(model->MainPart()); }
  Bookmark* Add(int32_t start, int32_t end, const String& name) {
    auto bookmark = std::make_unique<Bookmark>(story, start, end);
    bookmark->SetName(name);
    // Taken before the move, which leaves the unique_ptr empty. The story owns the bookmark from
    // then on, and the pointer lasts only as long as the bookmark does.
    Bookmark* result = bookmark.get();
    story->AddBookmarkCore(std::move(bookmark));
    return result;
  }
  RangePermission* AddPermission(int32_t start, int32_t end) {
    auto permission = std::make_unique<RangePermission>(story, start, end);
    permission->SetUserName(u"someone");
    RangePermission* result = permission.get();
    story->AddRangePermissionCore(std::move(permission));
    return result;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(MarkHistoryFixture, EndsInsideDeletedRunsComeBackExactlyOnUndo) {
  // Ends inside, at the start of, and outside the deleted text "3456789a" (3..10).
  Bookmark* startInside = Add(6, 14, u"startInside");
  Bookmark* endInside = Add(1, 8, u"endInside");
  Bookmark* atStart = Add(3, 15, u"atStart");
  Bookmark* outside = Add(12, 16, u"outside");
  RangePermission* permission = AddPermission(2, 9);
  std::vector<std::pair<Exact, Exact>> before;
  std::vector<BookmarkBase*> all{startInside, endInside, atStart, outside, permission};
  for (BookmarkBase* b : all)
    before.emplace_back(ExactOf(b->Interval().Start), ExactOf(b->Interval().End));

  // Removes the eight characters at 3 to 10: the end of run 0, all of run 1 and the first
  // character of run 2. The ends at 6, 8 and 9 lay among them and collapse to 3.
  story->DeleteContent(3, 8, false);
  EXPECT_EQ(Text(), u"012bcdefghij");
  EXPECT_EQ(startInside->Start(), 3);
  EXPECT_EQ(endInside->End(), 3);
  ASSERT_EQ(story->Bookmarks().Count(), 4);
  ASSERT_EQ(story->RangePermissions().Count(), 1);

  // The second round shows that a redo leaves everything the next undo needs.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    model->Undo();
    EXPECT_EQ(Text(), u"0123456789abcdefghij");
    for (size_t i = 0; i < all.size(); ++i) {
      // Run index and run start are compared too, so the runs cut by the deletion must be whole
      // again. Position 14, for example, has to be back in run 2, which starts at 10.
      EXPECT_EQ(ExactOf(all[i]->Interval().Start), before[i].first) << i;
      EXPECT_EQ(ExactOf(all[i]->Interval().End), before[i].second) << i;
    }
    model->Redo();
    EXPECT_EQ(startInside->Start(), 3);
    EXPECT_EQ(endInside->End(), 3);
    EXPECT_EQ(permission->End(), 3);
  }
}

TEST_F(MarkHistoryFixture, APermissionReplacedLaterInTheSameStepIsLeftAloneOnUndo) {
  RangePermission* permission = AddPermission(2, 9);
  {
    // Joins both deletions into one step, so one Undo brings back the text and the permission. The
    // inner block ends the transaction before the first Undo.
    HistoryTransaction transaction(model->History());
    model->UnsafeEditor().DeleteRuns(story, 1, 1);  // "56789", which holds the end
    story->DeleteRangePermission(permission);       // freed; the item keeps a copy
  }
  for (int round = 0; round < 2; ++round) {
    model->Undo();
    EXPECT_EQ(Text(), u"0123456789abcdefghij");
    ASSERT_EQ(story->RangePermissions().Count(), 1);
    // Read through the collection, because the object behind the local pointer was freed by the
    // deletion.
    EXPECT_EQ(story->RangePermissions().GetItem(0)->Start(), 2);
    model->Redo();
    EXPECT_EQ(story->RangePermissions().Count(), 0);
  }
}

TEST_F(MarkHistoryFixture, BookmarksInsertedPastTheEndLieAtTheEndAndAnEmptyOneDoesNotExpand) {
  const int32_t end = story->DocumentEndLogPosition();
  struct Case {
    int32_t Position, Length;
    int32_t Start, End;
    bool CanExpand;
  };
  const Case cases[] = {
      {end + 10, 0, end, end, false},  // empty, past the end: at the end
      {end + 10, 5, end, end, false},  // clamped to nothing
      {end - 2, 10, end - 2, end, true},
      {4, 0, 4, 4, false},
  };
  for (const Case& c : cases) {
    // Gives each case its own number in a failure message; position 4 with length 0 shows as 400.
    SCOPED_TRACE(c.Position * 100 + c.Length);
    Bookmark* bookmark = story->CreateBookmark(c.Position, c.Length, u"b");
    EXPECT_EQ(bookmark->Start(), c.Start);
    EXPECT_EQ(bookmark->End(), c.End);
    EXPECT_EQ(bookmark->CanExpand(), c.CanExpand);
    // Keeps the text a step of its own, so the first Undo below removes it and the second removes
    // the bookmark.
    model->ResetMerging();
    story->InsertText(c.Start, u"xy");
    // The third case starts two before the end and is clamped to length 2, so the text inserted at
    // its start makes it 4. The empty ones stay at 0 although the text goes in exactly where they
    // lie.
    EXPECT_EQ(bookmark->Length(), c.CanExpand ? c.End - c.Start + 2 : 0);
    model->Undo();
    model->Undo();
    EXPECT_EQ(story->Bookmarks().Count(), 0);
    model->Redo();
    ASSERT_EQ(story->Bookmarks().Count(), 1);
    // The same object must return, so an undone insertion keeps its bookmark alive for the redo.
    EXPECT_EQ(story->Bookmarks().GetItem(0), bookmark);
    // Leaves the story as the case found it, so that end is still right for the next one.
    model->Undo();
  }
  // Undone insertions dropped by a new step free their bookmarks (once).
  story->InsertText(0, u"z");
  EXPECT_EQ(story->Bookmarks().Count(), 0);
}

TEST_F(MarkHistoryFixture, PermissionRangesAppliedRemovedAndDeletedAsUndoSteps) {
  RangePermissionInfo info;
  info.UserName = u"someone";
  using Ranges = std::vector<std::pair<int32_t, int32_t>>;
  auto ranges = [&] {
    Ranges result;
    for (int32_t i = 0; i < story->RangePermissions().Count(); ++i)
      result.emplace_back(story->RangePermissions().GetItem(i)->NormalizedStart(),
                          story->RangePermissions().GetItem(i)->NormalizedEnd());
    // Sorted so that the order inside the collection does not matter to the comparisons.
    std::sort(result.begin(), result.end());
    return result;
  };
  story->ApplyDocumentPermission(2, 8, info);
  // The ranges only touch at 8, and that is enough to join them for the same user.
  story->ApplyDocumentPermission(8, 100, info);  // joins the first, clamped to the end
  const int32_t end = story->DocumentEndLogPosition();
  EXPECT_EQ(ranges(), (Ranges{{2, end}}));
  story->RemoveDocumentPermission(4, 6, info);
  EXPECT_EQ(ranges(), (Ranges{{2, 4}, {6, end}}));
  story->DeleteRangePermission(story->RangePermissions().GetItem(0));
  EXPECT_EQ(ranges().size(), 1u);
  // The states before each of the four steps, newest first: before the deletion, the removal, the
  // second grant and the first.
  const std::vector<Ranges> states{
      {{2, 4}, {6, end}}, {{2, end}}, {{2, 8}}, {}};
  for (const Ranges& expected : states) {
    model->Undo();
    EXPECT_EQ(ranges(), expected);
  }
  for (int i = 0; i < 4; ++i) model->Redo();
  EXPECT_EQ(ranges().size(), 1u);
  // Takes all four steps back, so the next part starts without any permission.
  for (int i = 0; i < 4; ++i) model->Undo();

  // Undo gives the grant back exactly what it held: a range widened over part of an
  // existing one, and a stretch removed that the grant only partly covered.
  story->ApplyDocumentPermission(2, 8, info);
  // Shares 6 to 8 with the first grant. An undo that simply took away 6 to 12 would leave 2 to 6,
  // where 2 to 8 is expected.
  story->ApplyDocumentPermission(6, 12, info);
  EXPECT_EQ(ranges(), (Ranges{{2, 12}}));
  // Only 2 to 4 of this stretch was granted. An undo that granted all of 0 to 4 would give 0 to 12
  // instead of 2 to 12.
  story->RemoveDocumentPermission(0, 4, info);
  EXPECT_EQ(ranges(), (Ranges{{4, 12}}));
  for (int round = 0; round < 2; ++round) {
    model->Undo();
    EXPECT_EQ(ranges(), (Ranges{{2, 12}}));
    model->Undo();
    EXPECT_EQ(ranges(), (Ranges{{2, 8}}));
    model->Redo();
    model->Redo();
    EXPECT_EQ(ranges(), (Ranges{{4, 12}}));
  }
}

}  // namespace
}  // namespace qv::wp
