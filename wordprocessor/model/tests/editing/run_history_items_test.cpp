// Undo steps over single runs and the model's lists: letter case changed in a run, a
// floating-object anchor moved between paragraphs, numbering lists added.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/floating_object_anchor_insertion.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

class RunHistoryFixture : public ::testing::Test {
 protected:
  RunHistoryFixture() : model(DocumentModel::CreateNew()), story(Story()) {}
  PieceTable* Story() const { return static_cast<PieceTable*>(model->MainPart()); }
  // Each text a run of its own at the story's end.
  void Append(std::initializer_list<const char16_t*> texts) {
    for (const char16_t* text : texts) {
      model->ResetMerging();
      story->InsertText(story->DocumentEndLogPosition(), text);
    }
  }
  template <typename Item>
  Item* Run(std::unique_ptr<Item> item) {
    HistoryTransaction transaction(model->History());
    Item* result = item.get();
    model->AddHistoryItem(std::move(item))->Execute();
    return result;
  }
  String RunText(int32_t runIndex) const { return story->GetRunText(runIndex); }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(RunHistoryFixture, CaseChangesRewriteTheRunInPlaceAndUndoRestoresIt) {
  // Runs 0 and 1 hold the same text; run 1 is all caps.
  const String text = u"aB1 \u01C5\u00FF\u00DF\u0436.";
  Append({text.c_str(), text.c_str()});
  ASSERT_EQ(RunText(1), text);
  story->Runs().GetItem(1)->SetAllCaps(true);
  story->Runs().GetItem(1)->ResetMergedCharacterFormattingIndex();
  ASSERT_TRUE(story->Runs().GetItem(1)->AllCaps());

  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TextRunChangeCaseHistoryItem>(int32_t)> Make;
    String Plain;    // in the run that is not all caps
    String AllCaps;  // in the all-caps run
  };
  const Case cases[] = {
      // Lower-case letters go up (not in an all-caps run, which shows them as capitals
      // already), upper-case letters down; the title-case letter, digits and punctuation
      // stay, and so does sharp s, which has no single upper-case character.
      {"toggle",
       [&](int32_t i) { return std::make_unique<TextRunToggleCaseHistoryItem>(story, i); },
       u"Ab1 \u01C5\u0178\u00DF\u0416.", u"ab1 \u01C5\u00FF\u00DF\u0436."},
      {"upper",
       [&](int32_t i) { return std::make_unique<TextRunMakeUpperCaseHistoryItem>(story, i); },
       u"AB1 \u01C4\u0178\u00DF\u0416.", u"AB1 \u01C4\u0178\u00DF\u0416."},
      {"lower",
       [&](int32_t i) { return std::make_unique<TextRunMakeLowerCaseHistoryItem>(story, i); },
       u"ab1 \u01C6\u00FF\u00DF\u0436.", u"ab1 \u01C6\u00FF\u00DF\u0436."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Run(c.Make(0));
    Run(c.Make(1));
    EXPECT_EQ(RunText(0), c.Plain);
    EXPECT_EQ(RunText(1), c.AllCaps);
    for (int round = 0; round < 2; ++round) {
      model->Undo();
      model->Undo();
      EXPECT_EQ(RunText(0), text);
      EXPECT_EQ(RunText(1), text);
      model->Redo();
      model->Redo();
      EXPECT_EQ(RunText(0), c.Plain);
      EXPECT_EQ(RunText(1), c.AllCaps);
    }
    model->Undo();
    model->Undo();
  }
  // The runs keep their lengths and places. A paragraph mark has no letter to change, and
  // undo writes nothing past it although its plain text is "\r\n".
  EXPECT_EQ(story->Runs().GetItem(0)->GetLength(), static_cast<int32_t>(text.size()));
  const String buffer = story->TextBuffer().ToString();
  const int32_t mark = story->Runs().Count() - 1;
  ASSERT_LT(story->Runs().GetItem(mark)->StartIndex(), static_cast<int32_t>(buffer.size()) - 1);
  Run(std::make_unique<TextRunToggleCaseHistoryItem>(story, mark));
  EXPECT_EQ(story->TextBuffer().ToString(), buffer);
  model->Undo();
  EXPECT_EQ(story->TextBuffer().ToString(), buffer);
}

// Each paragraph's run range and position as the runs' lengths and paragraphs say.
void ExpectConsistent(const PieceTable& story) {
  int32_t position = 0;
  int32_t runIndex = 0;
  for (int32_t p = 0; p < story.Paragraphs().Count(); ++p) {
    SCOPED_TRACE(p);
    const SimpleParagraph* paragraph = story.Paragraphs().GetItem(p);
    EXPECT_EQ(paragraph->FirstRunIndex(), runIndex);
    EXPECT_EQ(paragraph->LogPosition(), position);
    int32_t length = 0;
    for (; runIndex <= paragraph->LastRunIndex(); ++runIndex) {
      EXPECT_EQ(story.Runs().GetItem(runIndex)->Paragraph(), paragraph) << runIndex;
      length += story.Runs().GetItem(runIndex)->GetLength();
    }
    EXPECT_EQ(paragraph->Length(), length);
    position += length;
  }
  EXPECT_EQ(runIndex, story.Runs().Count());
}

TEST_F(RunHistoryFixture, AnAnchorMovesToAnotherParagraphAndBackWithUndo) {
  // "ab" [anchor] "cd" | "ef" "gh" |
  Append({u"ab", u"cd"});
  story->InsertParagraph(story->DocumentEndLogPosition());
  Append({u"ef", u"gh"});
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(2);
  ASSERT_EQ(story->Runs().GetItem(1), anchor);
  const int32_t anchorChar = anchor->StartIndex();
  using Layout = std::vector<std::tuple<int32_t, int32_t, int32_t>>;  // paragraph: first, last, length
  auto layout = [&] {
    Layout result;
    for (int32_t p = 0; p < story->Paragraphs().Count(); ++p) {
      const SimpleParagraph* paragraph = story->Paragraphs().GetItem(p);
      result.emplace_back(paragraph->FirstRunIndex(), paragraph->LastRunIndex(),
                          paragraph->Length());
    }
    return result;
  };
  const Layout start = layout();
  ASSERT_EQ(start, (Layout{{0, 3, 6}, {4, 6, 5}}));

  struct Case {
    const char* Name;
    int32_t From, FromParagraph, To, ToParagraph;
    int32_t Expected;  // where the anchor stands after the move
    Layout After;
  };
  const Case cases[] = {
      // Before "gh" in the second paragraph: forwards, across the paragraph mark.
      {"forwards", 1, 0, 5, 1, 4, {{0, 2, 5}, {3, 6, 6}}},
      // Then back before "ab", to the start of the first paragraph.
      {"backwards", 4, 1, 0, 0, 0, {{0, 3, 6}, {4, 6, 5}}},
      // And inside its paragraph, after "cd" (before the mark).
      {"same paragraph", 0, 0, 3, 0, 2, {{0, 3, 6}, {4, 6, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Layout before = layout();
    ASSERT_EQ(story->Runs().GetItem(c.From), anchor);
    auto item = std::make_unique<FloatingObjectAnchorRunMovedHistoryItem>(story);
    item->RunIndex = c.From;
    item->ParagraphIndex = c.FromParagraph;
    item->NewRunIndex = c.To;
    item->NewParagraphIndex = c.ToParagraph;
    Run(std::move(item));
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(story->Runs().GetItem(c.Expected), anchor);
      EXPECT_EQ(anchor->Paragraph(), story->Paragraphs().GetItem(c.ToParagraph));
      EXPECT_EQ(layout(), c.After);
      ExpectConsistent(*story);
      model->Undo();
      EXPECT_EQ(story->Runs().GetItem(c.From), anchor);
      EXPECT_EQ(layout(), before);
      ExpectConsistent(*story);
      model->Redo();
    }
    EXPECT_EQ(anchor->StartIndex(), anchorChar);  // its character stays in the buffer
  }
}

TEST_F(RunHistoryFixture, ListsAddedAreTakenOutOnUndoAndTheSameListsComeBack) {
  Append({u"one"});
  story->InsertParagraph(story->DocumentEndLogPosition());
  Append({u"two"});
  const int32_t abstractCount = model->AbstractNumberingLists().Count();
  const int32_t listCount = model->NumberingLists().Count();
  auto abstractList = std::make_unique<AbstractNumberingList>(model.get());
  AbstractNumberingList* abstract = abstractList.get();
  model->AddAbstractNumberingListUsingHistory(std::move(abstractList));
  auto numberingList = std::make_unique<NumberingList>(model.get(), 9, abstractCount);
  NumberingList* list = numberingList.get();
  model->AddNumberingListUsingHistory(std::move(numberingList));
  story->AddParagraphToList(0, listCount, 0);
  story->AddParagraphToList(1, listCount, 0);
  auto counters = [&](int32_t p) {
    return story->GetRangeListCounters(*static_cast<Paragraph*>(story->Paragraphs().GetItem(p)));
  };
  using Counters = std::vector<int32_t>;
  auto expectListed = [&](int line) {
    SCOPED_TRACE(line);
    ASSERT_EQ(model->NumberingLists().Count(), listCount + 1);
    EXPECT_EQ(model->NumberingLists().GetItem(listCount), list);
    EXPECT_EQ(model->AbstractNumberingLists().GetItem(abstractCount), abstract);
    EXPECT_FALSE(abstract->Deleted());
    EXPECT_EQ(counters(0), Counters{1});
    EXPECT_EQ(counters(1), Counters{2});
  };
  expectListed(__LINE__);
  for (int round = 0; round < 2; ++round) {
    // The paragraphs leave the list, then the list and its abstract list go.
    for (int i = 0; i < 4; ++i) model->Undo();
    EXPECT_EQ(model->NumberingLists().Count(), listCount);
    EXPECT_EQ(model->AbstractNumberingLists().Count(), abstractCount);
    EXPECT_TRUE(abstract->Deleted());
    EXPECT_EQ(counters(0), Counters{});
    EXPECT_EQ(counters(1), Counters{});
    for (int i = 0; i < 4; ++i) model->Redo();
    expectListed(__LINE__);
  }
  // Undone additions dropped by a new step free the lists they own (once).
  for (int i = 0; i < 4; ++i) model->Undo();
  story->InsertText(0, u"x");
  EXPECT_EQ(model->NumberingLists().Count(), listCount);
}

}  // namespace
}  // namespace qv::wp
