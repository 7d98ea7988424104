// Section breaks inserted into the main story, and a section copied into another document
// with its properties, its last paragraph's properties and its headers.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

// The cast is unchecked: it relies on the main part of a model being a PieceTable, which is what
// gives the tests the editing calls.
PieceTable* SectionCopyStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// The pointer belongs to the section collection. Tests fetch it again by index after an undo or
// redo, because the section at that place may be a different object by then.
Section* SectionCopyAt(const DocumentModel& model, int32_t index) {
  return static_cast<Section*>(model.Sections()->Items(index));
}

// The text makes two paragraphs, "onetwo" and "three". A break at position 3 cuts the first,
// leaving "one", "two" and "three": section 0 keeps paragraph 0 and section 1 gets paragraphs 1 to
// 2.
TEST(SectionCopyTest, ASectionBreakSplitsTheSectionAsOneUndoStep) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = SectionCopyStory(*model);
  story->InsertText(0, u"onetwo");
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(), u"three");
  // The margin is changed before the break, so the new section can show this value only by taking
  // it over.
  SectionCopyAt(*model, 0)->Margins().SetLeft(2000);

  model->InsertSection(3, false);
  // A fatal check, because the next lines read the section at index 1.
  ASSERT_EQ(model->Sections()->Count(), 2);
  EXPECT_EQ(SectionCopyAt(*model, 0)->LastParagraphIndex(), 0);
  EXPECT_EQ(SectionCopyAt(*model, 1)->FirstParagraphIndex(), 1);
  EXPECT_EQ(SectionCopyAt(*model, 1)->LastParagraphIndex(), 2);
  // The new section copies the one it was split from; "one" ends with a section mark.
  EXPECT_EQ(SectionCopyAt(*model, 1)->Margins().Left(), 2000);
  // The index is kept as a plain number, so the same place can be examined after the undo and the
  // redo, when the run object itself may have been replaced.
  const int32_t markIndex = story->Paragraphs().GetItem(0)->LastRunIndex();
  EXPECT_NE(dynamic_cast<SectionRun*>(story->Runs().GetItem(markIndex)), nullptr);
  EXPECT_EQ(story->TextBuffer().GetChar(story->Runs().GetItem(markIndex)->StartIndex()), u'\x1d');

  // One undo has to take back the new section, the paragraph split and the section mark together.
  // The remaining section then ends at paragraph 1 again.
  model->Undo();
  ASSERT_EQ(model->Sections()->Count(), 1);
  EXPECT_EQ(SectionCopyAt(*model, 0)->LastParagraphIndex(), 1);
  EXPECT_EQ(story->Paragraphs().Count(), 2);
  EXPECT_EQ(dynamic_cast<SectionRun*>(story->Runs().GetItem(markIndex)), nullptr);
  model->Redo();
  ASSERT_EQ(model->Sections()->Count(), 2);
  EXPECT_NE(dynamic_cast<SectionRun*>(story->Runs().GetItem(markIndex)), nullptr);
}

TEST(SectionCopyTest, ACopyInAnotherDocumentKeepsPropertiesLastParagraphAndHeaders) {
  auto source = DocumentModel::CreateNew();
  PieceTable* story = SectionCopyStory(*source);
  story->InsertText(0, u"body");
  Section* section = SectionCopyAt(*source, 0);
  section->Margins().SetLeft(1800);
  section->Columns().SetColumnCount(2);
  // The body has one paragraph, so it is also the section's last one, whose properties the copy
  // has to carry.
  static_cast<Paragraph*>(story->Paragraphs().GetItem(0))
      ->SetAlignment(RichTextParagraphAlignment::Center);
  SectionHeader* header = section->CreateHeader(RichTextHeaderFooterType::Odd);
  static_cast<PieceTable*>(header->PieceTable())->InsertText(0, u"Head");

  auto target = DocumentModel::CreateNew();
  PieceTable* targetStory = SectionCopyStory(*target);
  targetStory->InsertText(0, u"abc");
  // The manager binds the source story to the target story, so Copy needs no other argument to
  // know where the new section goes.
  DocumentModelCopyManager manager(story, ParagraphNumerationCopyOptions::CopyAlways,
                                   FormattingCopyOptions::KeepSourceFormatting, targetStory);
  Section* copy = section->Copy(manager);

  ASSERT_EQ(target->Sections()->Count(), 2);
  // The copied section comes first, and the section the target already had follows it.
  EXPECT_EQ(copy, SectionCopyAt(*target, 0));
  EXPECT_EQ(copy->Margins().Left(), 1800);
  EXPECT_EQ(copy->Columns().ColumnCount(), 2);
  // The paragraph is found through the copy's own range, so this also fails if that range points
  // at the wrong paragraph.
  EXPECT_EQ(targetStory->Paragraphs().GetItem(copy->LastParagraphIndex())->Alignment(),
            RichTextParagraphAlignment::Center);
  SectionHeader* copiedHeader = copy->GetOddPageHeader();
  ASSERT_NE(copiedHeader, nullptr);
  // A header belongs to its own document: the copy must be another object with the same text, not
  // a pointer into the source.
  EXPECT_NE(copiedHeader, header);
  EXPECT_EQ(static_cast<PieceTable*>(copiedHeader->PieceTable())->GetRunText(0), u"Head");
}

}  // namespace
}  // namespace qv::wp
