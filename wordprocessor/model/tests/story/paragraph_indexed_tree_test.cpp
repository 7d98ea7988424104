// The paragraph tree: splits, removal, search, shifts, and a randomized comparison of
// every paragraph's index, run range and position with a plain list.
#include "wordprocessor/model/story/paragraph_indexed_tree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// A story's paragraphs kept twice: in the tree and as a plain list of lengths and run
// counts. Every edit updates the tree the way the piece table does.
class TreeStory {
 public:
  struct Paragraph {
    int32_t Length;
    int32_t Runs;
  };

  CustomParagraphCollection tree{16};
  std::vector<Paragraph> naive;

  int32_t Count() const { return static_cast<int32_t>(naive.size()); }
  int32_t FirstRun(int32_t index) const {
    int32_t sum = 0;
    for (int32_t i = 0; i < index; ++i) sum += naive[static_cast<size_t>(i)].Runs;
    return sum;
  }
  int32_t Position(int32_t index) const {
    int32_t sum = 0;
    for (int32_t i = 0; i < index; ++i) sum += naive[static_cast<size_t>(i)].Length;
    return sum;
  }
  int32_t TotalLength() const { return Position(Count()); }

  void Insert(int32_t index, int32_t length, int32_t runs) {
    const int32_t first = FirstRun(index), position = Position(index);
    tree.RecalcParagraphsPositionsCore(index, tree.Count() - 1, runs, length);
    auto paragraph = std::make_unique<CustomParagraph>(nullptr);
    CustomParagraph* p = paragraph.get();
    tree.Insert(index, std::move(paragraph));
    p->SetLength(length);
    p->SetRelativeFirstRunIndex(first);
    p->SetRelativeLastRunIndex(first + runs - 1);
    p->SetRelativeLogPosition(position);
    naive.insert(naive.begin() + index, Paragraph{length, runs});
  }

  // A run inserted into (or removed from) a paragraph, as OnRunInserted does.
  void ChangeRuns(int32_t index, int32_t deltaRuns, int32_t deltaLength) {
    CustomParagraph* p = tree.GetItem(index);
    p->SetLength(p->Length() + deltaLength);
    p->SetRelativeLastRunIndexWithoutCheck(p->LastRunIndex() + deltaRuns);
    tree.RecalcParagraphsPositionsCore(index + 1, tree.Count() - 1, deltaRuns, deltaLength);
    naive[static_cast<size_t>(index)].Length += deltaLength;
    naive[static_cast<size_t>(index)].Runs += deltaRuns;
  }

  // A paragraph mark inserted: the first runs and characters become a new paragraph
  // before the old one, as the paragraph-inserted history item does.
  void Split(int32_t index, int32_t runs, int32_t length) {
    CustomParagraph* old = tree.GetItem(index);
    const int32_t first = old->FirstRunIndex(), position = old->LogPosition();
    const int32_t mark = first + runs - 1;
    old->SetRelativeFirstRunIndex(mark + 1);
    old->SetLength(old->Length() - length);
    old->SetRelativeLogPosition(position + length);
    auto paragraph = std::make_unique<CustomParagraph>(nullptr);
    CustomParagraph* p = paragraph.get();
    tree.Insert(index, std::move(paragraph));
    p->SetLength(length);
    p->SetRelativeFirstRunIndex(first);
    p->SetRelativeLastRunIndex(mark);
    p->SetRelativeLogPosition(position);
    auto& o = naive[static_cast<size_t>(index)];
    o.Length -= length;
    o.Runs -= runs;
    naive.insert(naive.begin() + index, Paragraph{length, runs});
  }

  // The next paragraph's runs move into this one and the next leaves the tree.
  void Merge(int32_t index) {
    CustomParagraph* p = tree.GetItem(index);
    CustomParagraph* next = tree.GetItem(index + 1);
    p->SetLength(p->Length() + next->Length());
    p->SetRelativeLastRunIndex(next->LastRunIndex());
    const int32_t first = next->FirstRunIndex(), last = next->LastRunIndex();
    const int32_t position = next->LogPosition();
    std::unique_ptr<CustomParagraph> removed = tree.RemoveAt(index + 1);
    removed->AfterRemove(first, last, position);
    naive[static_cast<size_t>(index)].Length += naive[static_cast<size_t>(index) + 1].Length;
    naive[static_cast<size_t>(index)].Runs += naive[static_cast<size_t>(index) + 1].Runs;
    naive.erase(naive.begin() + index + 1);
  }

  // Deletes a paragraph with its runs; the paragraph is kept for Restore.
  void Delete(int32_t index) {
    CustomParagraph* p = tree.GetItem(index);
    const int32_t first = p->FirstRunIndex(), last = p->LastRunIndex();
    const int32_t position = p->LogPosition(), length = p->Length();
    std::unique_ptr<CustomParagraph> removed = tree.RemoveAt(index);
    removed->AfterRemove(first, last, position);
    tree.RecalcParagraphsPositionsCore(index, tree.Count() - 1, -(last - first + 1), -length);
    EXPECT_EQ(removed->LogPosition(), -1);
    deleted.push_back({index, std::move(removed), naive[static_cast<size_t>(index)]});
    naive.erase(naive.begin() + index);
  }

  // Undoes the last Delete.
  void Restore() {
    Deleted d = std::move(deleted.back());
    deleted.pop_back();
    tree.RecalcParagraphsPositionsCore(d.Index, tree.Count() - 1, d.Naive.Runs, d.Naive.Length);
    CustomParagraph* p = d.Removed.get();
    tree.Insert(d.Index, std::move(d.Removed));
    p->AfterUndoRemove();
    naive.insert(naive.begin() + d.Index, d.Naive);
  }

  // Runs split in ascending paragraphs inside one multiple run split: each gap between
  // changed paragraphs is shifted once, and the tree is normalised at the end.
  void MultipleSplit(std::vector<int32_t> paragraphs) {
    int32_t lastShifted = -1, pendingRuns = 0;
    tree.OnBeginMultipleRunSplit();
    for (int32_t index : paragraphs) {
      tree.RecalcParagraphsPositionsCore(lastShifted + 1, index, pendingRuns, 0);
      CustomParagraph* p = tree.GetItem(index);
      p->SetRelativeLastRunIndexWithoutCheck(p->LastRunIndex() + 1);
      naive[static_cast<size_t>(index)].Runs += 1;
      lastShifted = index;
      ++pendingRuns;
    }
    tree.RecalcParagraphsPositionsCore(lastShifted + 1, tree.Count() - 1, pendingRuns, 0);
    tree.OnEndMultipleRunSplit();
  }

  // The node's shape: sizes, first indexes, parents and the normalised first offsets.
  // Answers the number of paragraphs below it.
  static int32_t CheckNode(const IndexedTreeNodeBase& node, bool isRoot) {
    const int32_t count = node.GetChildrenCount();
    EXPECT_LE(count, 16);
    if (!isRoot) {
      EXPECT_GE(count, 1);
    }
    if (node.IsLeaf()) {
      const auto& leaf = static_cast<const IndexedTreeNodeLeafLevel&>(node);
      for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(leaf.Item(i)->RelativeIndex(), i);
        EXPECT_EQ(leaf.Item(i)->Parent(), &leaf);
      }
      if (count > 0) {
        EXPECT_EQ(leaf.Item(0)->RelativeFirstRunIndex(), 0);
        EXPECT_EQ(leaf.Item(0)->RelativeLogPosition(), 0);
      }
      return count;
    }
    const auto& middle = static_cast<const IndexedTreeNodeMiddleLevel&>(node);
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
      const IndexedTreeNodeBase& child = *middle.Child(i);
      EXPECT_EQ(child.Parent(), &middle);
      EXPECT_EQ(child.FirstRelativeIndex(), total);
      total += CheckNode(child, false);
    }
    EXPECT_EQ(middle.Child(0)->RelativeFirstRunIndex(), 0);
    EXPECT_EQ(middle.Child(0)->RelativeLogPosition(), 0);
    return total;
  }

  // Every paragraph against the list, a search at both ends and inside each, and the
  // shape of the nodes.
  void Verify(std::mt19937& random) {
    ASSERT_EQ(tree.Count(), Count());
    int32_t first = 0, position = 0, visited = 0;
    tree.ForEach([&](CustomParagraph* p) { EXPECT_EQ(p, tree.GetItem(visited++)); });
    for (int32_t i = 0; i < Count(); ++i) {
      const CustomParagraph* p = tree.GetItem(i);
      const Paragraph& n = naive[static_cast<size_t>(i)];
      ASSERT_EQ(p->Index(), i);
      ASSERT_EQ(p->FirstRunIndex(), first) << "paragraph " << i;
      ASSERT_EQ(p->LastRunIndex(), first + n.Runs - 1) << "paragraph " << i;
      ASSERT_EQ(p->LogPosition(), position) << "paragraph " << i;
      ASSERT_EQ(p->Length(), n.Length);
      first += n.Runs;
      position += n.Length;
    }
    position = 0;
    for (int32_t i = 0; i < Count(); ++i) {
      const int32_t length = naive[static_cast<size_t>(i)].Length;
      ASSERT_EQ(tree.SearchByLogPosition(position), i);
      ASSERT_EQ(tree.SearchByLogPosition(position + length - 1), i);
      if (length > 2) {
        const auto inside = static_cast<int32_t>(random() % static_cast<uint32_t>(length - 2));
        ASSERT_EQ(tree.SearchByLogPosition(position + 1 + inside), i);
      }
      position += length;
    }
    ASSERT_EQ(CheckNode(*tree.Root(), true), Count());
    ASSERT_EQ(tree.SearchByLogPosition(position), ~Count());
    ASSERT_EQ(tree.SearchByLogPosition(-1), -1);
  }

 private:
  struct Deleted {
    int32_t Index;
    std::unique_ptr<CustomParagraph> Removed;
    Paragraph Naive;
  };
  std::vector<Deleted> deleted;

 public:
  // Undo follows right after what it undoes: a kept paragraph's values are those of the
  // story it left.
  bool CanRestore() const { return !deleted.empty(); }
  void ForgetDeleted() { deleted.clear(); }
};

TEST(ParagraphIndexedTreeTest, SeventeenthInsertSplitsTheLeafUnderANewRoot) {
  for (const int32_t target : {0, 8, 9, 16}) {
    TreeStory story;
    for (int i = 0; i < 16; ++i) story.Insert(i, 2, 1);
    ASSERT_TRUE(story.tree.Root()->IsLeaf());
    story.Insert(target, 3, 2);
    const IndexedTreeNodeBase* root = story.tree.Root();
    ASSERT_FALSE(root->IsLeaf());
    ASSERT_EQ(root->GetChildrenCount(), 2);
    const auto* middle = static_cast<const IndexedTreeNodeMiddleLevel*>(root);
    const bool intoLeft = target <= 8;
    EXPECT_EQ(middle->Child(0)->GetChildrenCount(), intoLeft ? 9 : 8) << target;
    EXPECT_EQ(middle->Child(1)->GetChildrenCount(), intoLeft ? 8 : 9) << target;
    EXPECT_EQ(middle->Child(1)->FirstRelativeIndex(), intoLeft ? 9 : 8);
    std::mt19937 random(1);
    story.Verify(random);
  }
}

TEST(ParagraphIndexedTreeTest, RemovingTheOnlyParagraphLeavesAnEmptyLeaf) {
  TreeStory story;
  story.Insert(0, 5, 2);
  std::unique_ptr<CustomParagraph> removed = story.tree.RemoveAt(0);
  EXPECT_EQ(story.tree.Count(), 0);
  EXPECT_TRUE(story.tree.Root()->IsLeaf());
  EXPECT_EQ(story.tree.Root()->GetChildrenCount(), 0);
  EXPECT_EQ(story.tree.First(), nullptr);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->Parent(), nullptr);
  EXPECT_EQ(removed->LogPosition(), -1);
  EXPECT_EQ(removed->Length(), 5);
  EXPECT_EQ(story.tree.SearchByLogPosition(0), -1);
}

// The layout's worker and the user-interface thread look paragraphs up at once (a save while
// the view lays out): each lookup lands in another leaf, so both keep replacing the leaf the
// tree remembers, and each must still get its own paragraph.
TEST(ParagraphIndexedTreeTest, LookupsFromTwoThreadsAtOnceFindTheirParagraphs) {
  TreeStory story;
  constexpr int32_t kCount = 4096;
  for (int32_t i = 0; i < kCount; ++i) story.Insert(i, 1, 1);
  std::atomic<int32_t> wrong{0};
  auto reader = [&](int32_t offset, int32_t stride) {
    for (int32_t round = 0; round < 300000; ++round) {
      const int32_t index = (offset + round * stride) % kCount;
      if (story.tree.GetItem(index)->Index() != index) wrong.fetch_add(1);
    }
  };
  std::thread first(reader, 0, 17);
  std::thread second(reader, 2000, 33);
  first.join();
  second.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ParagraphIndexedTreeTest, SearchInsideAndAfterTheStory) {
  TreeStory story;
  for (int i = 0; i < 40; ++i) story.Insert(i, 3 + i % 5, 1 + i % 3);
  const int32_t end = story.TotalLength();
  EXPECT_EQ(story.tree.SearchByLogPosition(end - 1), 39);
  EXPECT_EQ(story.tree.SearchByLogPosition(end), -41);
  EXPECT_EQ(story.tree.SearchByLogPosition(end + 100), -41);
  EXPECT_EQ(story.tree.SearchByLogPosition(-1), -1);
  EXPECT_EQ(story.tree.SearchByLogPosition(0), 0);
}

TEST(ParagraphIndexedTreeTest, ShiftOverAnEmptyRangeChangesNothing) {
  TreeStory story;
  for (int i = 0; i < 20; ++i) story.Insert(i, 4, 2);
  const core::String before = story.tree.ToString();
  story.tree.RecalcParagraphsPositionsCore(10, 9, 5, 7);
  EXPECT_EQ(story.tree.ToString(), before);
}

TEST(ParagraphIndexedTreeTest, DiagnosticDumpShowsRelativeOffsets) {
  TreeStory story;
  story.Insert(0, 5, 2);
  story.Insert(1, 3, 1);
  EXPECT_EQ(story.tree.ToString(), u"+0,0,0:(0,0,2,5)");
}

TEST(ParagraphIndexedTreeTest, ErrorsForBadIndexesAndDetachedParagraphs) {
  TreeStory story;
  story.Insert(0, 5, 2);
  try {
    story.tree.FindItemByIndex(-1);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-1' is not a valid value for 'Index'");
  }
  EXPECT_THROW(story.tree.FindItemByIndex(1), RichTextException);
  CustomParagraph* p = story.tree.GetItem(0);
  try {
    p->SetRelativeLastRunIndex(-1);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-1' is not a valid value for 'runIndex'");
  }
  try {
    p->SetRelativeLogPosition(-2);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-2' is not a valid value for 'logPosition'");
  }
  EXPECT_THROW(p->SetRelativeFirstRunIndex(-1), RichTextException);
  CustomParagraph detached(nullptr);
  EXPECT_THROW(detached.FirstRunIndex(), RichTextException);
  EXPECT_THROW(detached.LastRunIndex(), RichTextException);
  EXPECT_THROW(detached.SetRelativeLogPosition(0), RichTextException);
  EXPECT_EQ(detached.LogPosition(), -1);
  EXPECT_EQ(story.tree.IndexOf(&detached), -1);
  EXPECT_EQ(story.tree.IndexOf(p), 0);
  EXPECT_TRUE(story.tree.GetRange(0, 0).empty());
}

// Thousands of random edits against the plain list, with trees several levels deep.
TEST(ParagraphIndexedTreeTest, RandomEditsKeepIndexesRunRangesAndPositions) {
  for (const uint32_t seed : {7u, 2024u, 99991u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::mt19937 probes(seed + 1);
    auto pick = [&](int32_t n) {
      return static_cast<int32_t>(random() % static_cast<uint32_t>(n));
    };
    TreeStory story;
    for (int i = 0; i < 300; ++i) story.Insert(i, 2 + pick(20), 1 + pick(4));
    for (int step = 0; step < 4000; ++step) {
      const int32_t count = story.Count();
      const int op = pick(100);
      if (op < 88 || op >= 94) story.ForgetDeleted();
      if (op < 25) {
        story.Insert(pick(count + 1), 1 + pick(30), 1 + pick(5));
      } else if (op < 45) {
        story.ChangeRuns(pick(count), 1, 1 + pick(10));
      } else if (op < 55) {
        const int32_t i = pick(count);
        const TreeStory::Paragraph& n = story.naive[static_cast<size_t>(i)];
        if (n.Runs > 1 && n.Length > n.Runs) story.ChangeRuns(i, -1, -1);
      } else if (op < 70) {
        const int32_t i = pick(count);
        const TreeStory::Paragraph n = story.naive[static_cast<size_t>(i)];
        if (n.Runs >= 2 && n.Length >= 2)
          story.Split(i, 1 + pick(n.Runs - 1), 1 + pick(n.Length - 1));
      } else if (op < 78) {
        if (count > 2) story.Merge(pick(count - 1));
      } else if (op < 88) {
        if (count > 2) story.Delete(pick(count));
      } else if (op < 94) {
        if (story.CanRestore()) story.Restore();
      } else {
        std::vector<int32_t> changed;
        for (int32_t i = pick(8); i < count; i += 1 + pick(count / 3 + 1)) changed.push_back(i);
        story.MultipleSplit(changed);
      }
      // A lookup right after an edit, checked against the paragraph's own index: the leaf
      // of an earlier lookup must not answer for the changed tree.
      if (story.Count() > 0) {
        const auto probe = static_cast<int32_t>(probes() % static_cast<uint32_t>(story.Count()));
        ASSERT_EQ(story.tree.GetItem(probe)->Index(), probe) << "step " << step;
      }
      if (step % 97 == 0) {
        story.Verify(random);
        if (HasFatalFailure()) return;
      }
    }
    story.Verify(random);
    EXPECT_GT(story.Count(), 600);  // deep enough for three levels of nodes
  }
}

}  // namespace
}  // namespace qv::wp
