// Position anchors and document intervals following a story through insertions,
// deletions, splits, joins, merges and their undo; interval comparisons and collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace document_intervals_test {

using test::StoryModel;
using test::StoryPieceTable;

class CountingInterval : public DocumentInterval {
 public:
  CountingInterval(SimplePieceTable* pieceTable, int32_t start, int32_t end)
      : DocumentInterval(pieceTable) {
    Interval().Start = DocumentModelPosition::FromLogPosition(pieceTable, start);
    Interval().End = DocumentModelPosition::FromLogPosition(pieceTable, end);
  }
  int changes = 0;

 protected:
  void OnChangedCore() override { ++changes; }
};

// An anchor registered with its story for as long as it lives.
struct Anchored {
  Anchored(StoryPieceTable* story, int32_t logPosition)
      : story(story),
        position(DocumentModelPosition::FromLogPosition(story, logPosition)),
        anchor(position) {
    story->AddStructureChangedDependent(&anchor);
  }
  ~Anchored() { story->RemoveStructureChangedDependent(&anchor); }
  StoryPieceTable* story;
  DocumentModelPosition position;
  DocumentModelPositionAnchor anchor;
};

// Three runs: "abc ", "def", " ghi".
void ThreeRuns(StoryModel& model, StoryPieceTable* story) {
  story->InsertText(0, u"abc ");
  model.ResetMerging();
  story->InsertText(4, u"def");
  model.ResetMerging();
  story->InsertText(7, u" ghi");
  ASSERT_EQ(test::RunTexts(*story), (std::vector<core::String>{u"abc ", u"def", u" ghi", u"\r"}));
}

TEST(DocumentIntervalsTest, TextInsertedWhereARunStartsMovesThePositionAfterIt) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  ThreeRuns(model, story);
  Anchored start(story, 4), inside(story, 1), before(story, 2);
  DocumentIntervalCollection intervals(story);
  story->AddStructureChangedDependent(&intervals);
  auto* empty = static_cast<CountingInterval*>(
      intervals.GetItem(intervals.Add(std::make_unique<CountingInterval>(story, 4, 4))));
  story->InsertText(4, u"XY");
  EXPECT_EQ(start.position.LogPosition, 6);
  EXPECT_TRUE(start.anchor.PositionChanged());
  EXPECT_EQ(inside.position.LogPosition, 1);  // before the insertion: unchanged
  EXPECT_EQ(empty->Start(), 6);
  EXPECT_EQ(empty->End(), 6);
  EXPECT_EQ(empty->Length(), 0);
  EXPECT_GT(empty->changes, 0);
  // Inside a run: the split moves the position to the tail, text after it moves it on.
  story->InsertText(2, u"Q");
  EXPECT_EQ(inside.position.LogPosition, 1);
  EXPECT_EQ(before.position.LogPosition, 3);
  EXPECT_EQ(start.position.LogPosition, 7);
  const DocumentModelPosition fresh = DocumentModelPosition::FromLogPosition(story, 3);
  EXPECT_EQ(before.position.RunIndex, fresh.RunIndex);
  EXPECT_EQ(before.position.RunStartLogPosition, fresh.RunStartLogPosition);
  story->RemoveStructureChangedDependent(&intervals);
}

TEST(DocumentIntervalsTest, DeletionAtAnAnchoredPositionRecordsItsStepForTheUndo) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  ThreeRuns(model, story);
  Anchored atStart(story, 4), inMiddle(story, 5);
  DocumentIntervalCollection intervals(story);
  story->AddStructureChangedDependent(&intervals);
  auto* def = static_cast<CountingInterval*>(
      intervals.GetItem(intervals.Add(std::make_unique<CountingInterval>(story, 4, 7))));

  story->ReplaceText(4, 3, u"");  // "def" goes
  EXPECT_EQ(test::StoryText(*story), u"abc  ghi\r");
  EXPECT_EQ(atStart.position.LogPosition, 4);
  ASSERT_TRUE(atStart.anchor.NotChangeNotificationIds());
  EXPECT_EQ(atStart.anchor.NotChangeNotificationIds()->size(), 1u);
  EXPECT_EQ(inMiddle.position.LogPosition, 4);  // to where the run began
  EXPECT_EQ(def->Start(), 4);
  EXPECT_EQ(def->End(), 4);
  ASSERT_TRUE(def->NotChangedStartIds());

  // Undo puts the text back after the position that recorded the step.
  model.Undo();
  EXPECT_EQ(test::StoryText(*story), u"abc def ghi\r");
  EXPECT_EQ(atStart.position.LogPosition, 4);
  EXPECT_EQ(inMiddle.position.LogPosition, 7);
  EXPECT_EQ(def->Start(), 4);
  EXPECT_EQ(def->End(), 7);
  story->RemoveStructureChangedDependent(&intervals);
}

TEST(DocumentIntervalsTest, NotificationIdsStaySortedAndUniqueInWhateverOrderTheyCome) {
  // Rising as a change runs, falling as it is undone, and mixed; 0 is no id.
  const std::vector<std::vector<int32_t>> orders = {
      {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {3, 1, 4, 0, 1, 5, 2, 5}, {2, 4, 3, 3, 1, 5}};
  for (const std::vector<int32_t>& order : orders) {
    NotificationIdList ids;
    for (const int32_t id : order) AddNotificationId(ids, id);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{1, 2, 3, 4, 5}))
        << ::testing::PrintToString(order);
  }
}

TEST(DocumentIntervalsTest, ComparisonsOrderAndSearch) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"0123456789");
  const CountingInterval a(story, 2, 2), b(story, 2, 2), c(story, 2, 5), d(story, 5, 8);
  const CountingInterval reversed(story, 8, 5);
  EXPECT_TRUE(a.IntersectsWithExcludingBounds(&b));   // two empty ones at one place
  EXPECT_FALSE(c.IntersectsWithExcludingBounds(&d));  // touching only
  EXPECT_TRUE(c.IntersectsWith(&d));
  EXPECT_FALSE(c.IntersectsWithExcludingBounds(nullptr));
  EXPECT_TRUE(d.Contains(&reversed));
  EXPECT_EQ(reversed.NormalizedStart(), 5);
  EXPECT_EQ(reversed.Length(), 3);
  EXPECT_FALSE(c.Contains(nullptr));

  DocumentIntervalCollection intervals(story);
  EXPECT_EQ(intervals.BinarySearch([](const DocumentInterval&) { return 0; }), -1);
  std::vector<DocumentInterval*> equal;
  for (int i = 0; i < 3; ++i) {
    auto interval = std::make_unique<CountingInterval>(story, 3, 4);
    equal.push_back(interval.get());
    intervals.Add(std::move(interval));
  }
  intervals.Add(std::make_unique<CountingInterval>(story, 1, 9));
  intervals.Add(std::make_unique<CountingInterval>(story, 3, 3));
  int inserted = 0;
  intervals.OnInserted.Add([&](void*, DocumentIntervalEventArgs& e) { inserted = e.Index(); });
  EXPECT_EQ(intervals.Add(std::make_unique<CountingInterval>(story, 6, 7)), 5);
  EXPECT_EQ(inserted, 5);
  ASSERT_EQ(intervals.Count(), 6);
  EXPECT_EQ(intervals.GetItem(0)->Start(), 1);
  EXPECT_EQ(intervals.GetItem(1)->End(), 3);
  EXPECT_EQ(intervals.GetItem(2), equal[0]);  // equal bounds keep their order of addition
  EXPECT_EQ(intervals.GetItem(3), equal[1]);
  EXPECT_EQ(intervals.GetItem(4), equal[2]);
  const int32_t found = intervals.BinarySearch([](const DocumentInterval& i) {
    return i.Start() < 6 ? -1 : i.Start() > 6 ? 1 : 0;
  });
  EXPECT_EQ(found, 5);
  EXPECT_EQ(
      intervals.BinarySearch([](const DocumentInterval& i) { return i.Start() < 2 ? -1 : 1; }), ~1);
  std::unique_ptr<DocumentInterval> taken = intervals.Delete(2, false);
  EXPECT_EQ(taken.get(), equal[0]);
  EXPECT_EQ(intervals.IndexOf(equal[0]), -1);
  EXPECT_EQ(intervals.IndexOf(equal[1]), 2);
}

// Random edits with anchors everywhere: every anchored position keeps the paragraph, run and
// run start of its log position, and stays inside the story.
TEST(DocumentIntervalsTest, AnchorsStayConsistentThroughRandomEditsAndUndo) {
  for (const unsigned seed : {7u, 1234u}) {
    std::mt19937 random(seed);
    StoryModel model;
    StoryPieceTable* story = model.Main();
    story->InsertPlainText(0, u"alpha beta\rgamma delta\repsilon");
    std::vector<std::unique_ptr<Anchored>> anchors;
    for (int32_t i = 0; i <= story->DocumentEndLogPosition(); i += 2)
      anchors.push_back(std::make_unique<Anchored>(story, i));
    const auto pick = [&](int32_t n) {
      return static_cast<int32_t>(random() % static_cast<uint32_t>(std::max(n, 1)));
    };
    for (int step = 0; step < 400; ++step) {
      const int32_t end = story->DocumentEndLogPosition();
      // The picks go into locals so that every compiler draws them in the same order.
      switch (pick(6)) {
        case 0:
          story->InsertText(pick(end + 1), u"xy");
          break;
        case 1:
          story->InsertParagraph(pick(end + 1));
          break;
        case 2: {
          const int32_t length = 1 + pick(6);
          story->ReplaceText(pick(end), length, u"");
          break;
        }
        case 3: {
          const int32_t length = pick(4);
          story->ReplaceText(pick(end), length, u"zz");
          break;
        }
        case 4:
          model.Undo();
          break;
        default:
          model.Redo();
          break;
      }
      const int32_t newEnd = story->DocumentEndLogPosition();
      for (const auto& a : anchors) {
        const DocumentModelPosition& p = a->position;
        ASSERT_GE(p.LogPosition, 0) << seed << "/" << step;
        ASSERT_LE(p.LogPosition, newEnd) << seed << "/" << step;
        const DocumentModelPosition fresh =
            DocumentModelPosition::FromLogPosition(story, p.LogPosition);
        ASSERT_EQ(p.ParagraphIndex, fresh.ParagraphIndex) << seed << "/" << step;
        ASSERT_EQ(p.RunIndex, fresh.RunIndex) << seed << "/" << step;
        ASSERT_EQ(p.RunStartLogPosition, fresh.RunStartLogPosition) << seed << "/" << step;
      }
    }
  }
}

// Intervals that hear every change themselves end where anchors at their ends do, through
// text and paragraph marks inserted at, before and after them, deletions at them (whose
// undo records keep them in place) and undo and redo.
TEST(DocumentIntervalsTest, IntervalEndsMoveAsTheirAnchorsThroughRandomEditsAndUndo) {
  for (const unsigned seed : {3u, 99u, 2024u}) {
    std::mt19937 random(seed);
    StoryModel model;
    StoryPieceTable* story = model.Main();
    story->InsertPlainText(0, u"alpha beta\rgamma delta\repsilon");
    struct Pair {
      std::unique_ptr<Anchored> start, end;
      std::unique_ptr<CountingInterval> interval;
    };
    std::vector<Pair> pairs;
    for (int32_t i = 0; i <= story->DocumentEndLogPosition(); i += 3) {
      const int32_t end = std::min(i + (i % 2) * 4, story->DocumentEndLogPosition());
      Pair pair{std::make_unique<Anchored>(story, i), std::make_unique<Anchored>(story, end),
                std::make_unique<CountingInterval>(story, i, end)};
      story->AddStructureChangedDependent(pair.interval.get());
      pairs.push_back(std::move(pair));
    }
    const auto pick = [&](int32_t n) {
      return static_cast<int32_t>(random() % static_cast<uint32_t>(std::max(n, 1)));
    };
    for (int step = 0; step < 300; ++step) {
      const int32_t end = story->DocumentEndLogPosition();
      // At an interval's end half of the time: where the fast paths decide.
      const int32_t at = pick(2)
                             ? pairs[static_cast<size_t>(pick(static_cast<int32_t>(pairs.size())))]
                                   .start->position.LogPosition
                             : pick(end + 1);
      switch (pick(5)) {
        case 0:
          story->InsertText(at, u"xy");
          break;
        case 1:
          story->InsertParagraph(at);
          break;
        case 2:
          if (at < end) story->ReplaceText(at, 1 + pick(std::min(4, end - at)), u"");
          break;
        case 3:
          model.Undo();
          break;
        default:
          model.Redo();
          break;
      }
      for (const Pair& pair : pairs)
        for (const auto& [anchored, edge] :
             {std::pair{pair.start.get(), &pair.interval->Interval().Start},
              std::pair{pair.end.get(), &pair.interval->Interval().End}}) {
          const DocumentModelPosition& expected = anchored->position;
          ASSERT_EQ(edge->LogPosition, expected.LogPosition) << seed << "/" << step;
          ASSERT_EQ(edge->ParagraphIndex, expected.ParagraphIndex) << seed << "/" << step;
          ASSERT_EQ(edge->RunIndex, expected.RunIndex) << seed << "/" << step;
          ASSERT_EQ(edge->RunStartLogPosition, expected.RunStartLogPosition) << seed << "/" << step;
        }
    }
    for (const Pair& pair : pairs) story->RemoveStructureChangedDependent(pair.interval.get());
  }
}

// A story model has no sections: a deletion across paragraphs of its main story deletes
// content only (it once looked for the section of the range and failed).
TEST(DocumentIntervalsTest, DeletionAcrossParagraphsOfAModelWithoutSections) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertPlainText(0, u"alpha\rbeta\rgamma");
  story->ReplaceText(3, 9, u"");
  EXPECT_EQ(test::StoryText(*story), u"alpamma\r");
  model.Undo();
  EXPECT_EQ(test::StoryText(*story), u"alpha\rbeta\rgamma\r");
}

}  // namespace document_intervals_test
}  // namespace qv::wp
