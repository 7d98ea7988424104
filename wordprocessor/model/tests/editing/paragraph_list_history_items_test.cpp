// Undo and redo of a paragraph joining and leaving numbering lists: the paragraph's own list
// and level, the lists' counts of referring paragraphs and the list counters.
#include <gtest/gtest.h>

#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

using Counters = std::vector<int32_t>;

// The constructor leaves three paragraphs reading "item" in list `a`, the first at level 0 and the
// others at level 1, so the last one is numbered 1.2. List `b` starts with no paragraph, which
// lets a test tell a move between lists from a change within one.
class ListHistoryFixture : public ::testing::Test {
 protected:
  ListHistoryFixture() : model(DocumentModel::CreateNew()), story(MainStory()) {
    for (int32_t i = 0; i < 3; ++i) {
      // A new model already has one paragraph, so only the second and third items need a new one.
      if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      story->InsertText(story->DocumentEndLogPosition(), u"item");
    }
    a = AddList();
    b = AddList();
    // 1. / 1.1 / 1.2
    story->AddParagraphToList(0, a, 0);
    story->AddParagraphToList(1, a, 1);
    story->AddParagraphToList(2, a, 1);
  }

  PieceTable* MainStory() const { return static_cast<PieceTable*>(model->MainPart()); }
  Paragraph* P(int32_t index) const {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  int32_t AddList() {
    model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
    const int32_t abstractIndex = model->AbstractNumberingLists().Count() - 1;
    // The numbering list refers to its abstract list by index, so the abstract list has to be
    // added first.
    model->NumberingLists().Add(std::make_unique<NumberingList>(model.get(), 9, abstractIndex));
    return model->NumberingLists().Count() - 1;
  }
  int32_t Referring(int32_t list) const {
    return model->NumberingLists().GetItem(list)->ReferringParagraphsCount();
  }
  Counters Ask(int32_t index) { return story->GetRangeListCounters(*P(index)); }
  // The last paragraph's list, level and counters, and both lists' counts.
  void ExpectLastInA(int line) {
    // The trace carries the caller's line, because several calls in one test would otherwise fail
    // at the same place.
    SCOPED_TRACE(line);
    EXPECT_EQ(P(2)->GetOwnNumberingListIndex(), a);
    EXPECT_EQ(P(2)->GetOwnListLevelIndex(), 1);
    // One counter per level down to the paragraph's own: 1 for level 0, 2 for level 1.
    EXPECT_EQ(Ask(2), (Counters{1, 2}));
    EXPECT_EQ(Referring(a), 3);
    EXPECT_EQ(Referring(b), 0);
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  int32_t a = -1;
  int32_t b = -1;
};

TEST_F(ListHistoryFixture, UndoOfJoiningAnotherListRestoresTheFormerLevel) {
  ExpectLastInA(__LINE__);
  // The paragraph joins `b` without leaving `a` first, so this one call has to lower the count of
  // `a` from 3 to 2 and raise that of `b` from 0 to 1.
  story->AddParagraphToList(2, b, 0);
  EXPECT_EQ(P(2)->GetOwnListLevelIndex(), 0);
  EXPECT_EQ(Ask(2), Counters{1});
  EXPECT_EQ(Referring(a), 2);
  EXPECT_EQ(Referring(b), 1);
  model->Undo();
  ExpectLastInA(__LINE__);
  // Undo after redo after undo: the same state and counts again.
  model->Redo();
  EXPECT_EQ(P(2)->GetOwnNumberingListIndex(), b);
  EXPECT_EQ(Referring(b), 1);
  model->Undo();
  ExpectLastInA(__LINE__);
}

TEST_F(ListHistoryFixture, UndoOfALevelChangeInTheSameListRestoresTheNumber) {
  // At level 0 the paragraph follows number 1 and becomes 2, while the count stays at 3 because
  // the list is the same.
  story->AddParagraphToList(2, a, 0);
  EXPECT_EQ(Ask(2), Counters{2});
  EXPECT_EQ(Referring(a), 3);
  model->Undo();
  ExpectLastInA(__LINE__);
  EXPECT_EQ(Ask(1), (Counters{1, 1}));
}

TEST_F(ListHistoryFixture, UndoOfLeavingAListPutsListAndLevelBack) {
  story->RemoveParagraphFromList(2);
  // An index of -1 means no list, and likewise no level.
  EXPECT_EQ(P(2)->GetOwnNumberingListIndex(), -1);
  EXPECT_EQ(P(2)->GetOwnListLevelIndex(), -1);
  EXPECT_EQ(Referring(a), 2);
  model->Undo();
  ExpectLastInA(__LINE__);
  // A second round shows that redo and undo do not count the paragraph twice.
  model->Redo();
  model->Undo();
  ExpectLastInA(__LINE__);
}

}  // namespace
}  // namespace qv::wp
