// Copying a paragraph into another document: its properties, tabs, style, frame and
// numbering arrive as the target's capabilities allow, the list carried over into the
// target's own lists.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {
namespace {

// A pair of new models for one copy. The source holds "item" in its first paragraph, and the
// target is left as created, so whatever a test finds there came from the copy or from the test
// itself.
struct ParagraphCopyModels {
  ParagraphCopyModels() {
    source = DocumentModel::CreateNew();
    target = DocumentModel::CreateNew();
    Story(*source)->InsertText(0, u"item");
  }
  static PieceTable* Story(const DocumentModel& model) {
    return static_cast<PieceTable*>(model.MainPart());
  }
  Paragraph& SourceParagraph() const {
    return *static_cast<Paragraph*>(Story(*source)->Paragraphs().GetItem(0));
  }
  // Adds the abstract list first, because the numbering list refers to it by index, here the last
  // one. Returns the new list's index in the source, 0 on the first call, which need not be its
  // index in the target.
  int32_t AddSourceList() {
    source->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(source.get()));
    source->NumberingLists().Add(std::make_unique<NumberingList>(
        source.get(), 9, source->AbstractNumberingLists().Count() - 1));
    return source->NumberingLists().Count() - 1;
  }
  // The source paragraph copied to the start of the target's main story.
  Paragraph* Copy() {
    // The manager lives only for this call. The returned paragraph belongs to the target's story
    // and can still be examined afterwards.
    DocumentModelCopyManager manager(Story(*source), ParagraphNumerationCopyOptions::CopyAlways,
                                     FormattingCopyOptions::KeepSourceFormatting, Story(*target));
    return SourceParagraph().Copy(manager);
  }

  std::unique_ptr<DocumentModel> source;
  std::unique_ptr<DocumentModel> target;
};

TEST(ParagraphCopyTest, PropertiesTabsStyleAndFrameArrive) {
  ParagraphCopyModels m;
  Paragraph& paragraph = m.SourceParagraph();
  paragraph.SetAlignment(RichTextParagraphAlignment::Center);
  TabFormattingInfo tabs;
  tabs.Add(TabInfo::Create(720));
  paragraph.SetOwnTabs(tabs);
  // The style must be in the source's collection before the paragraph can refer to it by index.
  const int32_t style =
      m.source->ParagraphStyles().Add(std::make_unique<ParagraphStyle>(m.source.get(), u"Quote"));
  paragraph.SetParagraphStyleIndex(style);
  paragraph.CreateFrameProperties();
  paragraph.GetFrameProperties()->SetX(300);

  Paragraph* result = m.Copy();
  ASSERT_NE(result, nullptr);
  // A mark was inserted: the copy is the first of two paragraphs.
  EXPECT_EQ(ParagraphCopyModels::Story(*m.target)->Paragraphs().Count(), 2);
  EXPECT_EQ(result->Index(), 0);
  EXPECT_EQ(result->Alignment(), RichTextParagraphAlignment::Center);
  ASSERT_EQ(result->GetOwnTabs()->Count(), 1);
  // Compared by name, since a style index has meaning only within its own document.
  EXPECT_EQ(result->GetParagraphStyle()->StyleName(), u"Quote");
  ASSERT_TRUE(result->HasFrameProperties());
  EXPECT_EQ(result->GetFrameProperties()->X(), 300);
}

TEST(ParagraphCopyTest, WhatTheTargetForbidsStaysBehind) {
  ParagraphCopyModels m;
  Paragraph& paragraph = m.SourceParagraph();
  paragraph.SetAlignment(RichTextParagraphAlignment::Right);
  const int32_t list = m.AddSourceList();
  // Puts paragraph 0 into the new list at level 1, so there is numbering that could be carried
  // over.
  ParagraphCopyModels::Story(*m.source)->AddParagraphToList(0, list, 1);
  DocumentCapabilitiesOptions& capabilities = *m.target->DocumentCapabilities();
  // The limits are set on the target alone. The source keeps its alignment and its list, and the
  // copy has to ask the target what it may bring along.
  capabilities.SetParagraphFormatting(DocumentCapability::Disabled);
  capabilities.SetParagraphs(DocumentCapability::Disabled);
  capabilities.Numbering().SetMultiLevel(DocumentCapability::Disabled);

  Paragraph* result = m.Copy();
  // No mark where paragraphs are not allowed: the copy fills the paragraph there.
  EXPECT_EQ(ParagraphCopyModels::Story(*m.target)->Paragraphs().Count(), 1);
  EXPECT_NE(result->Alignment(), RichTextParagraphAlignment::Right);
  // Here -1 means that the paragraph has no list setting of its own, which differs from -2, where
  // numbering is switched off explicitly.
  EXPECT_EQ(result->GetOwnNumberingListIndex(), -1);
  // The list itself must not be created either, or the target would keep one that nothing uses.
  EXPECT_EQ(m.target->NumberingLists().Count(), 0);
}

TEST(ParagraphCopyTest, NumberingIsCarriedIntoTheTargetsLists) {
  struct Case {
    bool ownList;  // else numbering switched off (-2)
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    ParagraphCopyModels m;
    PieceTable* source = ParagraphCopyModels::Story(*m.source);
    const int32_t list = m.AddSourceList();
    source->AddParagraphToList(0, list, 2);
    // Overrides the list set just before: list 0 at level 2 becomes -2 at level 3. The different
    // level shows that the copy takes the later setting.
    if (!c.ownList) source->AddParagraphToList(0, -2, 3);

    Paragraph* result = m.Copy();
    if (c.ownList) {
      // The target had no lists, so the copy creates one and the paragraph refers to it as 0. The
      // level, 2, comes over unchanged.
      ASSERT_EQ(m.target->NumberingLists().Count(), 1);
      EXPECT_EQ(result->GetOwnNumberingListIndex(), 0);
      EXPECT_EQ(result->GetOwnListLevelIndex(), 2);
      // The new list must count the copied paragraph as its user, not merely be named by it.
      EXPECT_EQ(m.target->NumberingLists().GetItem(0)->ReferringParagraphsCount(), 1);
    } else {
      // Switched-off numbering is a setting too and is copied with its level.
      EXPECT_EQ(result->GetOwnNumberingListIndex(), -2);
      EXPECT_EQ(result->GetOwnListLevelIndex(), 3);
    }
  }
}

TEST(ParagraphCopyTest, AListOfItsOwnInTheTargetIsReplaced) {
  ParagraphCopyModels m;
  ParagraphCopyModels::Story(*m.source)->AddParagraphToList(0, -2, 0);
  // The target paragraph already has a list; after the copy it has none (-2).
  m.target->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(m.target.get()));
  // Built on the abstract list just added, index 0, and itself becomes list 0 of the target.
  m.target->NumberingLists().Add(std::make_unique<NumberingList>(m.target.get(), 9, 0));
  PieceTable* target = ParagraphCopyModels::Story(*m.target);
  target->AddParagraphToList(0, 0, 0);
  auto* existing = static_cast<Paragraph*>(target->Paragraphs().GetItem(0));
  // Data flows from the object to the argument: the source paragraph is read and the existing
  // target paragraph is changed. It is called directly, without a copy manager.
  m.SourceParagraph().CopyFrom(m.target.get(), *existing);
  EXPECT_EQ(existing->GetOwnNumberingListIndex(), -2);
  // Replacing the setting must also release the old list. If it did not, the list would still
  // count a paragraph that has left it.
  EXPECT_EQ(m.target->NumberingLists().GetItem(0)->ReferringParagraphsCount(), 0);
}

}  // namespace
}  // namespace qv::wp
