// Thousands of random edits of a story (text and paragraph marks at log positions, typing
// at an input position, run splits and joins, run deletions, undo and redo), checked
// after every edit against a plain text and the paragraph structure read off the runs.
#include <gtest/gtest.h>

#include <random>

#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace {

using test::StoryModel;
using test::StoryPieceTable;

// The story's text, one character per log position, read from the runs.
core::String StoryText(const StoryPieceTable& story) {
  core::String text;
  for (int32_t i = 0; i < story.Runs().Count(); ++i) text += story.GetRunNonEmptyText(i);
  return text;
}

// Every paragraph's index, run range, position and length against a walk over the runs,
// each run's paragraph, and the search by position at both ends of every paragraph.
void CheckStructure(const StoryPieceTable& story) {
  const TextRunCollection& runs = story.Runs();
  const SimpleParagraphCollection& paragraphs = story.Paragraphs();
  int32_t paragraphIndex = 0, firstRun = 0, position = 0, paragraphStart = 0;
  for (int32_t i = 0; i < runs.Count(); ++i) {
    const TextRunBase* run = runs.GetItem(i);
    ASSERT_LT(paragraphIndex, paragraphs.Count());
    const SimpleParagraph* paragraph = paragraphs.GetItem(paragraphIndex);
    ASSERT_EQ(run->Paragraph(), paragraph) << "run " << i;
    position += run->GetLength();
    if (!dynamic_cast<const ParagraphRun*>(run)) continue;
    ASSERT_EQ(paragraph->Index(), paragraphIndex);
    ASSERT_EQ(paragraph->FirstRunIndex(), firstRun) << "paragraph " << paragraphIndex;
    ASSERT_EQ(paragraph->LastRunIndex(), i) << "paragraph " << paragraphIndex;
    ASSERT_EQ(paragraph->LogPosition(), paragraphStart) << "paragraph " << paragraphIndex;
    ASSERT_EQ(paragraph->Length(), position - paragraphStart) << "paragraph " << paragraphIndex;
    ASSERT_EQ(story.FindParagraphIndex(paragraphStart), paragraphIndex);
    ASSERT_EQ(story.FindParagraphIndex(position - 1), paragraphIndex);
    ++paragraphIndex;
    firstRun = i + 1;
    paragraphStart = position;
  }
  ASSERT_EQ(paragraphIndex, paragraphs.Count());
  ASSERT_EQ(paragraphs.SearchByLogPosition(position), ~paragraphs.Count());
}

TEST(StoryRandomTest, RandomEditsKeepParagraphsEqualToThePlainModel) {
  for (const uint32_t seed : {11u, 4242u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&](int32_t n) {
      return n <= 0 ? 0 : static_cast<int32_t>(random() % static_cast<uint32_t>(n));
    };
    StoryModel model;
    StoryPieceTable* story = model.Main();
    InputPosition input(story);
    core::String expected = u"\r";
    // The expected text after each undo step, by history index (+1).
    std::vector<core::String> steps{expected};
    // An edit made one step or more (splits at both ends of a range make two, with the same
    // text).
    auto record = [&] {
      const auto current = static_cast<size_t>(model.History()->CurrentIndex() + 1);
      const size_t known = std::min(steps.size(), current);
      steps.resize(static_cast<size_t>(model.History()->Count()) + 1);
      for (size_t i = known; i <= current; ++i) steps[i] = expected;
    };
    const char16_t letters[] = u"abcdefgh";
    for (int step = 0; step < 2500; ++step) {
      const int32_t length = static_cast<int32_t>(expected.size());
      const int op = pick(100);
      if (op < 30) {
        const int32_t at = pick(length);
        core::String text(static_cast<size_t>(1 + pick(4)), letters[pick(8)]);
        story->InsertText(at, text);
        expected.insert(static_cast<size_t>(at), text);
        record();
      } else if (op < 42) {
        const int32_t at = pick(length);
        story->InsertParagraph(at);
        expected.insert(static_cast<size_t>(at), 1, u'\r');
        record();
      } else if (op < 58) {
        // Typing: mostly where the last text went, sometimes somewhere else.
        if (pick(4) == 0 || input.LogPosition() >= length) input.SetLogPosition(pick(length));
        const int32_t at = input.LogPosition();
        input.SetParagraphIndex(story->FindParagraphIndex(at));
        const char16_t c = letters[pick(8)];
        story->InsertText(input, core::String(1, c));
        expected.insert(static_cast<size_t>(at), 1, c);
        record();
      } else if (op < 66) {
        const int32_t runIndex = pick(story->Runs().Count());
        TextRunBase* run = story->Runs().GetItem(runIndex);
        if (dynamic_cast<TextRun*>(run) && run->GetLength() > 1) {
          story->SplitTextRun(run->Paragraph()->Index(), runIndex, 1 + pick(run->GetLength() - 1));
          record();
        }
      } else if (op < 72) {
        const int32_t runIndex = pick(story->Runs().Count() - 1);
        TextRunBase* run = story->Runs().GetItem(runIndex);
        if (run->CanJoinWith(story->Runs().GetItem(runIndex + 1))) {
          story->JoinTextRuns(run->Paragraph()->Index(), runIndex);
          record();
        }
      } else if (op < 76) {
        const int32_t start = pick(length - 1);
        const int32_t count = 1 + pick(std::min(6, length - 1 - start));
        std::unique_ptr<RunInfo> info = story->ObtainAffectedRunInfo(start, count);
        (void)info;
        record();
      } else if (op < 82) {
        // Runs of one paragraph, its mark kept.
        const SimpleParagraph* paragraph =
            story->Paragraphs().GetItem(pick(story->Paragraphs().Count()));
        const int32_t runs = paragraph->LastRunIndex() - paragraph->FirstRunIndex();
        if (runs > 0) {
          const int32_t first = paragraph->FirstRunIndex() + pick(runs);
          const int32_t count = 1 + pick(paragraph->LastRunIndex() - first);
          int32_t from = story->GetRunLogPosition(first), removed = 0;
          for (int32_t i = first; i < first + count; ++i)
            removed += story->Runs().GetItem(i)->GetLength();
          model.UnsafeEditor().DeleteRuns(story, first, count);
          expected.erase(static_cast<size_t>(from), static_cast<size_t>(removed));
          record();
        }
      } else if (op < 93) {
        if (model.History()->CanUndo()) {
          model.Undo();
          expected = steps[static_cast<size_t>(model.History()->CurrentIndex() + 1)];
        }
      } else {
        if (model.History()->CanRedo()) {
          model.Redo();
          expected = steps[static_cast<size_t>(model.History()->CurrentIndex() + 1)];
        }
      }
      if (input.LogPosition() >= static_cast<int32_t>(expected.size())) {
        input.SetLogPosition(0);
        input.SetParagraphIndex(0);
      }
      ASSERT_EQ(StoryText(*story), expected) << "step " << step << " op " << op;
      CheckStructure(*story);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(story->Paragraphs().Count(), 40);
  }
}

}  // namespace
}  // namespace qv::wp
