// Thousands of random edits of a story with bookmarks short, long and empty (text typed and
// inserted inside runs, paragraph marks, deletions, undo and redo, new bookmarks), made
// alike in two documents: in one the bookmarks after an edit move together, in the other
// each bookmark moves on its own. After the edits, read at random steps, every bookmark
// has the same two positions in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using test::FullModel;

void ExpectSamePosition(const DocumentModelPosition& actual, const DocumentModelPosition& expected,
                        int32_t index, const char* edge) {
  ASSERT_EQ(actual.LogPosition, expected.LogPosition) << "bookmark " << index << ' ' << edge;
  ASSERT_EQ(actual.RunIndex, expected.RunIndex) << "bookmark " << index << ' ' << edge;
  ASSERT_EQ(actual.RunStartLogPosition, expected.RunStartLogPosition)
      << "bookmark " << index << ' ' << edge;
  ASSERT_EQ(actual.ParagraphIndex, expected.ParagraphIndex) << "bookmark " << index << ' ' << edge;
}

void CheckBookmarks(const BookmarkCollection& grouped, const BookmarkCollection& single) {
  ASSERT_EQ(grouped.Count(), single.Count());
  for (int32_t i = 0; i < grouped.Count(); ++i) {
    const RunInfo& actual = grouped.GetItem(i)->Interval();
    const RunInfo& expected = single.GetItem(i)->Interval();
    ExpectSamePosition(actual.Start, expected.Start, i, "start");
    ExpectSamePosition(actual.End, expected.End, i, "end");
  }
}

TEST(BookmarkMovesRandomTest, GroupMovesGiveTheSamePositionsAsMovingEachBookmark) {
  std::mt19937 random(68);
  auto pick = [&](int32_t n) {
    return n <= 0 ? 0 : static_cast<int32_t>(random() % static_cast<uint32_t>(n));
  };
  FullModel groupedModel, singleModel;
  FullModel* models[] = {&groupedModel, &singleModel};
  ASSERT_TRUE(groupedModel.Main()->Bookmarks().MovesInGroups());
  singleModel.Main()->Bookmarks().SetMovesInGroups(false);
  for (FullModel* model : models)
    model->Main()->InsertText(0, u"Seed text of the story,\nwith a second paragraph\nand a third.");
  const char16_t letters[] = u"abcdefgh";
  int32_t typedAt = -1;
  int32_t mostBookmarks = 0;
  for (int step = 0; step < 6'000; ++step) {
    SCOPED_TRACE(step);
    const int32_t end = groupedModel.Main()->DocumentEndLogPosition();
    ASSERT_EQ(end, singleModel.Main()->DocumentEndLogPosition());
    const int op = pick(100);
    if (op < 12) {
      // Mostly short, some empty, a few across much of the story.
      const int32_t start = pick(end);
      const int kind = pick(10);
      const int32_t length = kind == 0   ? 0
                             : kind == 1 ? pick(end - start)
                                         : pick(std::min(8, end - start));
      const core::String name = u"b" + core::IntToStr(step);
      for (FullModel* model : models) model->Main()->CreateBookmark(start, length, name);
      typedAt = -1;
    } else if (op < 30 && typedAt >= 0 && typedAt <= end) {
      // Typing on where the last text went: the run grows.
      const core::String text(1, letters[pick(8)]);
      for (FullModel* model : models) model->Main()->InsertText(typedAt, text);
      ++typedAt;
    } else if (op < 55 || end < 8) {
      const int32_t at = pick(end);
      const core::String text(static_cast<size_t>(1 + pick(3)), letters[pick(8)]);
      for (FullModel* model : models) model->Main()->InsertText(at, text);
      typedAt = at + static_cast<int32_t>(text.size());
    } else if (op < 65) {
      const int32_t at = pick(end);
      for (FullModel* model : models) model->Main()->InsertParagraph(at);
      typedAt = -1;
    } else if (op < 80) {
      const int32_t start = pick(end - 1);
      const int32_t length = 1 + pick(std::min(6, end - 1 - start));
      for (FullModel* model : models) model->Main()->DeleteContent(start, length, false);
      typedAt = -1;
    } else if (op < 92) {
      for (FullModel* model : models)
        if (model->History()->CanUndo()) model->Undo();
      typedAt = -1;
    } else {
      for (FullModel* model : models)
        if (model->History()->CanRedo()) model->Redo();
      typedAt = -1;
    }
    // Reading a bookmark makes the owed moves: several edits in a row owe them first.
    if (pick(4) == 0)
      CheckBookmarks(groupedModel.Main()->Bookmarks(), singleModel.Main()->Bookmarks());
    if (HasFatalFailure()) break;
    mostBookmarks = std::max(mostBookmarks, groupedModel.Main()->Bookmarks().Count());
  }
  CheckBookmarks(groupedModel.Main()->Bookmarks(), singleModel.Main()->Bookmarks());
  EXPECT_GT(mostBookmarks, 50);
}

}  // namespace
}  // namespace qv::wp
