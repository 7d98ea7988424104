#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "wordprocessor/model/tests/model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using test::TestDocumentModel;
using test::TestPieceTable;
using P = DocumentModelPosition;

class PieceTableBasics : public testing::Test {
 protected:
  // Paragraph 0: runs 3, 2 and its mark (positions 0-5); paragraph 1: run 4 and mark
  // (6-10); paragraph 2: only its mark (11).
  void SetUp() override { table->Build({{3, 2}, {4}, {}}); }
  TestDocumentModel model;
  TestPieceTable* table = model.Main();
};

TEST_F(PieceTableBasics, ParagraphsAndRuns) {
  const ParagraphBaseCollection& paragraphs = table->Paragraphs();
  ASSERT_EQ(paragraphs.Count(), 3);
  EXPECT_FALSE(paragraphs.GetItemBase(0)->IsEmpty());
  EXPECT_TRUE(paragraphs.GetItemBase(2)->IsEmpty());  // length 1: only the mark
  EXPECT_TRUE(paragraphs.GetItemBase(2)->IsLast());
  EXPECT_EQ(table->DocumentEndLogPosition(), 11);
  EXPECT_EQ(table->Runs().Count(), 6);
  EXPECT_EQ(table->GetRunLogPosition(1), 3);
  EXPECT_EQ(table->GetRunLogPosition(table->Runs().Items(4)), 10);
  RunBase* run = table->Runs().Items(3);
  EXPECT_EQ(run->GetRunIndex(), 3);
  EXPECT_EQ(run->EndIndex(), run->StartIndex() + 3);
  EXPECT_EQ(run->PieceTable(), table);
  EXPECT_EQ(paragraphs.GetItemBase(0)->GetRunIndex(run), -1);  // not among its runs

  // The font index is computed once and recomputed after a paragraph change.
  auto* testRun = static_cast<test::TestRun*>(table->Runs().Items(0));
  EXPECT_EQ(testRun->FontCacheIndex(), 1);
  EXPECT_EQ(testRun->FontCacheIndex(), 1);
  testRun->SetParagraph(paragraphs.GetItemBase(1));
  EXPECT_EQ(testRun->FontCacheIndex(), 2);
  testRun->SetParagraph(paragraphs.GetItemBase(0));

  EXPECT_THROW(table->Runs().Items(2)->SetLength(2), RichTextException);  // a mark is 1 long
  EXPECT_THROW(table->Runs().Items(0)->SetLength(-1), RichTextException);
  test::TestRun orphan(paragraphs.GetItemBase(0), 0, 1);
  EXPECT_EQ(table->CalculateRunIndex(&orphan, -7), -7);
  EXPECT_EQ(table->CalculateRunIndex(run, -7), 3);
  EXPECT_THROW(orphan.GetRunIndex(), RichTextException);  // in no run list
}

TEST_F(PieceTableBasics, FindingParagraphsAndRunStarts) {
  EXPECT_EQ(table->FindParagraphIndex(0), 0);
  EXPECT_EQ(table->FindParagraphIndex(5), 0);
  EXPECT_EQ(table->FindParagraphIndex(6), 1);
  EXPECT_EQ(table->FindParagraphIndex(99), 2);  // after the end: the last
  try {
    table->FindParagraphIndex(-1);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-1' is not a valid value for 'logPosition'");
  }
  int32_t runIndex = 0;
  const ParagraphBase& first = *table->Paragraphs().GetItemBase(0);
  EXPECT_EQ(table->FindRunStartLogPosition(first, 4, runIndex), 3);
  EXPECT_EQ(runIndex, 1);
  EXPECT_EQ(table->FindRunStartLogPosition(first, 5, runIndex), 5);  // the mark
  EXPECT_EQ(runIndex, 2);
  EXPECT_EQ(table->FindRunStartLogPosition(first, 8, runIndex), -1);
  EXPECT_EQ(runIndex, -1);
}

TEST_F(PieceTableBasics, PositionBuilders) {
  const P start = P::FromParagraphStart(table, 1);
  EXPECT_EQ(start.LogPosition, 6);
  EXPECT_EQ(start.RunIndex, 3);
  const P end = P::FromParagraphEnd(table, 1);
  EXPECT_EQ(end.LogPosition, 11);  // just after the mark
  EXPECT_EQ(end.ParagraphIndex, 1);
  EXPECT_EQ(end.RunIndex, 4);  // the mark's run
  EXPECT_EQ(end.RunOffset(), 1);
  const P runStart = P::FromRunStart(table, 1);
  EXPECT_EQ(runStart.LogPosition, 3);
  EXPECT_EQ(runStart.ParagraphIndex, 0);
  const P runEnd = P::FromRunEnd(table, 2);  // the last run of paragraph 0
  EXPECT_EQ(runEnd.ParagraphIndex, 1);
  EXPECT_EQ(runEnd.RunIndex, 3);
  EXPECT_EQ(runEnd.LogPosition, 6);
  EXPECT_EQ(P::FromRunEnd(table, 0).ParagraphIndex, 0);
  const P documentEnd = P::FromDocumentEnd(table);
  EXPECT_EQ(documentEnd.LogPosition, 11);
  EXPECT_EQ(documentEnd.ParagraphIndex, 2);
  EXPECT_EQ(documentEnd.RunIndex, 5);
  const P at = P::FromLogPosition(table, 8);
  EXPECT_EQ(at.ParagraphIndex, 1);
  EXPECT_EQ(at.RunIndex, 3);
  EXPECT_EQ(at.RunStartLogPosition, 6);
  EXPECT_EQ(at.ToFormatterPosition(), (FormatterPosition::Create(3, 2, 7)));
  // The end of one run written as the start of the next compares equal.
  EXPECT_EQ(P::FromRunEnd(table, 0), P::FromRunStart(table, 1));
  EXPECT_LT(P::FromRunStart(table, 0), P::FromRunStart(table, 1));
  EXPECT_FALSE(P::Null().IsValid());
  EXPECT_EQ(P::MaxValue().LogPosition, INT32_MAX);
  EXPECT_EQ(P::MaxValue().RunEndLogPosition(), INT32_MAX);
  P copy = P::Create(nullptr);
  copy.CopyFrom(at);
  EXPECT_EQ(copy.PieceTable, nullptr);  // the story is not copied
  EXPECT_EQ(copy.RunIndex, 3);
}

TEST_F(PieceTableBasics, MovingByOneCharacter) {
  P p = P::FromLogPosition(table, 0);
  p.MoveBackwardCore();
  EXPECT_EQ(p.LogPosition, 0);  // stays at the start of the story
  p = P::FromLogPosition(table, 2);
  const P next = p.MoveForward();  // across the boundary of runs 0 and 1
  EXPECT_EQ(next.LogPosition, 3);
  EXPECT_EQ(next.RunIndex, 1);
  EXPECT_EQ(next.RunOffset(), 0);
  const P back = next.MoveBackward();
  EXPECT_EQ(back.RunIndex, 0);
  EXPECT_EQ(back.RunStartLogPosition, 0);
  EXPECT_EQ(back.LogPosition, 2);
  P walk = P::FromLogPosition(table, 4);
  walk.MoveForwardCore();  // onto the mark
  walk.MoveForwardCore();  // into paragraph 1
  EXPECT_EQ(walk.ParagraphIndex, 1);
  EXPECT_EQ(walk.RunIndex, 3);
}

TEST_F(PieceTableBasics, RunInfos) {
  const auto one = table->FindRunInfo(5, 1);
  EXPECT_EQ(one->Start.LogPosition, 5);
  EXPECT_EQ(one->End.LogPosition, 5);
  EXPECT_TRUE(one->Equals(*one->Clone()));
  RunInfo beyond(table);
  table->CalculateRunInfoEnd(40, beyond);
  EXPECT_EQ(beyond.End.LogPosition, 40);    // kept
  EXPECT_EQ(beyond.End.ParagraphIndex, 2);  // taken from the document end
  EXPECT_EQ(beyond.End.RunIndex, 5);
  RunInfo reversed(table);
  reversed.Start = P::FromLogPosition(table, 8);
  reversed.End = P::FromLogPosition(table, 2);
  EXPECT_EQ(reversed.NormalizedStart().LogPosition, 2);
  EXPECT_EQ(reversed.NormalizedEnd().LogPosition, 8);
  EXPECT_EQ(reversed.GetHashCode(), 8 & 2);
}

TEST(FormatterPositions, CompareRunAndOffsetOnly) {
  const auto a = FormatterPosition::Create(2, 5, 0);
  const auto b = FormatterPosition::Create(2, 5, 9);
  EXPECT_EQ(a, b);
  EXPECT_LT(a, FormatterPosition::Create(2, 6, 0));
  EXPECT_LT(FormatterPosition::Create(1, 99, 0), a);
  EXPECT_LE(a, b);
  EXPECT_GE(a, b);
  auto c = a;
  c.OffsetRunIndex(3);
  EXPECT_EQ(c.RunIndex, 5);
  EXPECT_EQ(FormatterPosition::MaxValue().Offset, INT32_MAX);
  EXPECT_EQ(RequestSectionIndexEventArgs().SectionIndex(), INT32_MAX);
}

TEST(RunCollections, EditingAndSearching) {
  RunCollection runs;
  auto* a = new test::TestRun(nullptr, 0, 1);
  auto* b = new test::TestRun(nullptr, 1, 1);
  EXPECT_EQ(runs.Add(std::unique_ptr<RunBase>(a)), 0);
  runs.Insert(0, std::unique_ptr<RunBase>(b));
  EXPECT_EQ(runs.First(), b);
  EXPECT_EQ(runs.IndexOf(a), 1);
  std::unique_ptr<RunBase> extracted = runs.Extract(0);
  EXPECT_EQ(extracted.get(), b);
  EXPECT_EQ(runs.Last(), a);
  runs.Delete(0);
  EXPECT_EQ(runs.Count(), 0);
  EXPECT_EQ(runs.IndexOf(a), -1);
  EXPECT_THROW(runs.Delete(0), RichTextException);
  EXPECT_EQ(runs.First(), nullptr);
}

TEST(ContentTypes, AReferencingContentTypeLeavesTheStoryAlone) {
  TestDocumentModel model;
  {
    test::TestContentType referencing(model.MainPart());
    EXPECT_FALSE(referencing.OwnPieceTable());
    EXPECT_EQ(referencing.DocumentModel(), &model);
    EXPECT_EQ(model.ContentTypes().size(), 1u);  // only the owning one joins the list
  }
  EXPECT_EQ(model.MainPart()->Runs().Count(), 0);  // still alive
}

// Insertions and removals near the start, the middle and the end of a list of a few
// thousand runs (blocks fill, split, empty and gain room before their first run), each
// checked against a plain vector.
TEST(RunCollections, EditsAnywhereKeepTheOrderOfAPlainList) {
  RunCollection runs;
  std::vector<RunBase*> expected;
  std::mt19937 random(7);
  const auto check = [&](int step) {
    ASSERT_EQ(runs.Count(), static_cast<int32_t>(expected.size())) << step;
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(runs.Items(int32_t(i)), expected[i]) << step;
    if (expected.empty()) return;
    EXPECT_EQ(runs.First(), expected.front()) << step;
    EXPECT_EQ(runs.Last(), expected.back()) << step;
  };
  // Where each step acts: the first place, near the start, anywhere, near or at the end.
  const auto place = [&](size_t size, int kind) -> size_t {
    switch (kind) {
      case 0:
        return 0;
      case 1:
        return std::min<size_t>(size, random() % 5);
      case 2:
        return size ? random() % (size + 1) : 0;
      case 3:
        return size - std::min<size_t>(size, random() % 5);
      default:
        return size;
    }
  };
  for (int step = 0; step < 12000; ++step) {
    // Growth first, then as many removals as insertions, then mostly removals.
    const int phase = step / 4000;
    const bool insert = expected.empty() || random() % 10 < (phase == 0 ? 8 : phase == 1 ? 5 : 2);
    const int kind = static_cast<int>(random() % 5);
    if (insert) {
      const size_t at = place(expected.size(), kind);
      auto* run = new test::TestRun(nullptr, step, 1);
      runs.Insert(static_cast<int32_t>(at), std::unique_ptr<RunBase>(run));
      expected.insert(expected.begin() + static_cast<ptrdiff_t>(at), run);
    } else {
      const size_t at = std::min(place(expected.size(), kind), expected.size() - 1);
      const std::unique_ptr<RunBase> run = runs.Extract(static_cast<int32_t>(at));
      ASSERT_EQ(run.get(), expected[at]) << step;
      expected.erase(expected.begin() + static_cast<ptrdiff_t>(at));
    }
    if (step % 500 == 0) check(step);
  }
  check(-1);
  for (size_t i = 0; i < expected.size(); i += 97)
    EXPECT_EQ(runs.IndexOf(expected[i]), static_cast<int32_t>(i));
  // A replaced run is freed in place.
  if (!expected.empty()) {
    auto* run = new test::TestRun(nullptr, -1, 1);
    runs.SetItems(0, std::unique_ptr<RunBase>(run));
    EXPECT_EQ(runs.First(), run);
  }
}

}  // namespace
}  // namespace qv::wp
