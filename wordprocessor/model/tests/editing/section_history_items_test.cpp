// Undo steps of the document's sections and of a story's trailing paragraph: a section split
// off, sections deleted, the last paragraph removed with the last section repaired.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/last_paragraph_history_items.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

class SectionHistoryFixture : public ::testing::Test {
 protected:
  SectionHistoryFixture() : model(DocumentModel::CreateNew()) {}
  PieceTable* Story() const { return static_cast<PieceTable*>(model->MainPart()); }
  Ranges SectionRanges() const {
    Ranges result;
    for (int32_t i = 0; i < model->Sections()->Count(); ++i)
      result.emplace_back(model->Sections()->Items(i)->FirstParagraphIndex(),
                          model->Sections()->Items(i)->LastParagraphIndex());
    return result;
  }
  template <typename Item>
  Item* Run(std::unique_ptr<Item> item) {
    HistoryTransaction transaction(model->History());
    Item* result = item.get();
    model->AddHistoryItem(std::move(item))->Execute();
    return result;
  }
  std::unique_ptr<DocumentModel> model;
};

TEST_F(SectionHistoryFixture, ASectionSplitOffAfterAParagraphAndJoinedAgainOnUndo) {
  std::vector<Section*> sections = test::SplitIntoSections(*model, 2);  // (0,1) (2,3)
  // Split the second section after paragraph 2: it keeps paragraph 2, a copy takes 3.
  sections[1]->Margins().SetLeft(1234);
  auto item = std::make_unique<SectionInsertedHistoryItem>(model.get());
  item->ParagraphIndex = 2;
  Run(std::move(item));
  EXPECT_EQ(SectionRanges(), (Ranges{{0, 1}, {2, 2}, {3, 3}}));
  auto* copy = static_cast<Section*>(model->Sections()->Items(2));
  EXPECT_EQ(copy->Margins().Left(), 1234);
  EXPECT_EQ(model->Sections()->Items(1), sections[1]);

  for (int round = 0; round < 2; ++round) {
    model->Undo();
    EXPECT_EQ(SectionRanges(), (Ranges{{0, 1}, {2, 3}})) << round;
    EXPECT_EQ(model->Sections()->Items(1), sections[1]);
    model->Redo();
    EXPECT_EQ(SectionRanges(), (Ranges{{0, 1}, {2, 2}, {3, 3}})) << round;
    // The same section object comes back on every redo.
    EXPECT_EQ(model->Sections()->Items(2), copy);
  }
  // A redo tail dropped by a new step frees the section the item holds (once).
  model->Undo();
  Story()->InsertText(0, u"x");
  EXPECT_EQ(model->Sections()->Count(), 2);
}

TEST_F(SectionHistoryFixture, SectionsDeletedHandTheirParagraphsOnAndGetThemBackOnUndo) {
  struct Case {
    int32_t First;
    int32_t Count;
    Ranges After;
  };
  const Case cases[] = {
      {0, 2, {{0, 5}, {6, 7}}},          // two adjacent sections at the start
      {1, 2, {{0, 1}, {2, 7}}},          // two in the middle
      {2, 1, {{0, 1}, {2, 3}, {4, 7}}},  // one before the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.First);
    model = DocumentModel::CreateNew();
    std::vector<Section*> sections = test::SplitIntoSections(*model, 4);
    const Ranges before{{0, 1}, {2, 3}, {4, 5}, {6, 7}};
    auto item = std::make_unique<SectionsDeletedHistoryItem>(model.get());
    item->SectionIndex = c.First;
    item->DeletedSectionsCount = c.Count;
    Run(std::move(item));
    EXPECT_EQ(SectionRanges(), c.After);
    for (int round = 0; round < 2; ++round) {
      model->Undo();
      EXPECT_EQ(SectionRanges(), before) << round;
      for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(model->Sections()->Items(i), sections[i]) << i;
      model->Redo();
      EXPECT_EQ(SectionRanges(), c.After) << round;
    }
  }
}

TEST_F(SectionHistoryFixture, TheTrailingEmptyParagraphGoesWithItsSection) {
  // Paragraphs p0 p1 | p2 p3 | and an empty last paragraph in a section of its own, ended
  // by a section mark.
  test::SplitIntoSections(*model, 2);
  PieceTable* story = Story();
  story->InsertParagraph(story->DocumentEndLogPosition());
  ASSERT_EQ(story->Paragraphs().Count(), 5);
  model->Sections()->Items(1)->SetLastParagraphIndex(3);
  auto last = std::make_unique<Section>(model.get());
  last->SetFirstParagraphIndex(4);
  last->SetLastParagraphIndex(4);
  model->Sections()->Add(std::move(last));
  {
    const int32_t markIndex = story->Runs().Count() - 1;
    auto* mark = story->Runs().GetItem(markIndex);
    auto sectionRun = std::make_unique<SectionRun>(mark->Paragraph(), mark->StartIndex());
    model->UnsafeEditor().ReplaceParagraphRunWithSectionRun(story, std::move(sectionRun),
                                                            markIndex);
  }
  const int32_t runs = story->Runs().Count();
  const int32_t end = story->DocumentEndLogPosition();
  ASSERT_EQ(model->Sections()->Count(), 3);

  {
    HistoryTransaction transaction(model->History());
    auto fix = std::make_unique<FixLastParagraphOfLastSectionHistoryItem>(story);
    fix->OriginalParagraphCount = 5;
    model->AddHistoryItem(std::move(fix))->Execute();
    auto remove = std::make_unique<RemoveLastParagraphHistoryItem>(story);
    remove->OriginalParagraphCount = 5;
    model->AddHistoryItem(std::move(remove))->Execute();
  }
  auto check = [&](bool removed, int line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(story->Paragraphs().Count(), removed ? 4 : 5);
    EXPECT_EQ(story->Runs().Count(), removed ? runs - 1 : runs);
    EXPECT_EQ(story->DocumentEndLogPosition(), removed ? end - 1 : end);
    EXPECT_EQ(SectionRanges(), removed ? (Ranges{{0, 1}, {2, 3}})
                                       : (Ranges{{0, 1}, {2, 3}, {4, 4}}));
    const TextRunBase* lastRun = story->Runs().GetItem(story->Runs().Count() - 1);
    // The section mark was the removed paragraph's; after undo it ends the story again.
    EXPECT_EQ(dynamic_cast<const SectionRun*>(lastRun) != nullptr, !removed);
    EXPECT_NE(dynamic_cast<const ParagraphRun*>(lastRun), nullptr);
  };
  check(true, __LINE__);
  for (int round = 0; round < 2; ++round) {
    model->Undo();
    check(false, __LINE__);
    model->Redo();
    check(true, __LINE__);
  }
}

}  // namespace
}  // namespace qv::wp
