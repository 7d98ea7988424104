// The story's list counter cache: counting forward once, restarts, separate lists, levels
// and the list texts it gives the paragraphs.
#include <gtest/gtest.h>

#include "wordprocessor/model/numbering/numbering_list_calculator_cache.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using Counters = std::vector<int32_t>;

class ListCacheFixture : public ::testing::Test {
 protected:
  ListCacheFixture() {
    std::vector<String> texts(6, u"item");
    model.AppendParagraphs(model.Main(), texts);
    a = AddList();
    b = AddList();
  }
  int32_t AddList() {
    model.AddAbstractNumberingListUsingHistory(std::make_unique<AbstractNumberingList>(&model));
    const int32_t abstractIndex = model.AbstractNumberingLists().Count() - 1;
    model.AddNumberingListUsingHistory(std::make_unique<NumberingList>(&model, 9, abstractIndex));
    return model.NumberingLists().Count() - 1;
  }
  Paragraph* P(int32_t index) {
    return static_cast<Paragraph*>(model.Main()->Paragraphs().GetItem(index));
  }
  void Number(int32_t index, int32_t list, int32_t level) {
    P(index)->SetNumberingListIndexCore(list);
    P(index)->SetListLevelIndexCore(level);
  }
  Counters Ask(int32_t index) { return model.Main()->GetRangeListCounters(*P(index)); }
  NumberingListCalculatorCache& Cache() { return model.Main()->CalculatorCache(); }

  test::FullModel model;
  int32_t a = -1;
  int32_t b = -1;
};

TEST_F(ListCacheFixture, CountsForwardOnceAndAnswersRepeatsFromMemory) {
  for (int32_t i = 0; i < 3; ++i) Number(i, a, 0);
  EXPECT_EQ(Ask(0), Counters{1});
  EXPECT_EQ(Cache().LastProcessedParagraphIndex(), 0);
  EXPECT_EQ(Ask(1), Counters{2});
  EXPECT_EQ(Ask(2), Counters{3});
  // The same paragraph again: no recount (the progress stays), same answer.
  EXPECT_EQ(Ask(2), Counters{3});
  EXPECT_EQ(Cache().LastProcessedParagraphIndex(), 2);
  // An earlier one restarts from the top.
  EXPECT_EQ(Ask(1), Counters{2});
  EXPECT_EQ(Cache().LastProcessedParagraphIndex(), 1);
}

TEST_F(ListCacheFixture, ListsApartLevelsAndProgressOverPlainParagraphs) {
  Number(0, a, 0);
  Number(1, b, 0);
  Number(2, a, 0);
  Number(3, a, 1);
  // Paragraph 4 is in no list; 5 continues a.
  Number(5, a, 0);
  EXPECT_EQ(Ask(0), Counters{1});
  EXPECT_EQ(Ask(1), Counters{1});
  EXPECT_EQ(Ask(2), Counters{2});
  EXPECT_EQ(Ask(3), (Counters{2, 1}));
  EXPECT_EQ(Ask(4), Counters{});
  // The walk over the plain paragraph is recorded.
  EXPECT_EQ(Cache().LastProcessedParagraphIndex(), 4);
  EXPECT_EQ(Ask(5), Counters{3});
}

TEST_F(ListCacheFixture, ListTextsAndResetAndDamagedLevels) {
  Number(0, a, 0);
  Number(1, a, 1);
  Number(2, a, 0);
  static_cast<ListLevel&>(*model.AbstractNumberingLists().GetItem(0)->Levels().GetItem(1))
      .GetListLevelProperties()
      .SetDisplayFormatString(u"%0:s.%1:s");
  EXPECT_EQ(P(0)->GetNumberingListText(), u"1.");
  EXPECT_EQ(P(1)->GetNumberingListText(), u"1.1");
  EXPECT_EQ(P(2)->GetNumberingListText(), u"2.");
  EXPECT_EQ(P(3)->GetNumberingListText(), u"");
  // Resetting the paragraphs forgets the counts.
  model.Main()->ResetParagraphs(0, 5);
  EXPECT_EQ(Cache().LastProcessedParagraphIndex(), -1);
  // A level the list does not have counts nothing and breaks no later paragraph.
  Number(1, a, 9);
  EXPECT_EQ(Ask(1), Counters{});
  EXPECT_EQ(Ask(2), Counters{2});
}

}  // namespace
}  // namespace qv::wp
