// What the full model keeps for its layout and writers: the line-number run through
// clears and cache resets, the layout service around a model for export, the page count,
// z-orders normalised across stories, the section-columns query, and a run's character
// style reset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {
namespace {

// The cast is unchecked, so it holds only for a model whose main part is a PieceTable, as in the
// full model that the tests create.
PieceTable* LayoutTestStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

TEST(DocumentModelLayoutTest, TheLineNumberRunFollowsClearsAndCacheResets) {
  auto model = DocumentModel::CreateNew();
  LineNumberCommonRun* run = model->LineNumberRun();
  ASSERT_NE(run, nullptr);
  // The built-in "Line Number" character style formats the numbers.
  const int32_t style = model->CharacterStyles().GetStyleIndexByName(u"Line Number");
  // Strictly above 0: if the style sat at index 0, the equality below would also pass for a run
  // that had just been left on style 0.
  ASSERT_GT(style, 0);
  EXPECT_EQ(run->CharacterStyleIndex(), style);
  EXPECT_EQ(run->Paragraph(), LayoutTestStory(*model)->Paragraphs().GetItem(0));

  // After a clear a new run stands on the new first paragraph.
  LayoutTestStory(*model)->InsertText(0, u"text");
  // The model is asked for its run again after this call. The pointer taken before the clear is
  // not read any more, because the clear puts a new run in its place.
  model->ClearDocument();
  ASSERT_NE(model->LineNumberRun(), nullptr);
  EXPECT_EQ(model->LineNumberRun()->CharacterStyleIndex(), style);
  EXPECT_EQ(model->LineNumberRun()->Paragraph(), LayoutTestStory(*model)->Paragraphs().GetItem(0));

  // Its merged formatting is computed on first use and forgotten by a character reset,
  // kept by a paragraph reset.
  run = model->LineNumberRun();
  // Called for its side effect: the result is dropped, but the call fills the cache index that the
  // next lines watch. Without it the index could already be -1 and the last check would prove
  // nothing.
  run->MergedCharacterFormatting();
  ASSERT_GE(run->MergedCharacterFormattingCacheIndex(), 0);
  model->ResetDocumentFormattingCaches(ResetFormattingCacheType::Paragraph);
  EXPECT_GE(run->MergedCharacterFormattingCacheIndex(), 0);
  model->ResetDocumentFormattingCaches(ResetFormattingCacheType::Character);
  EXPECT_EQ(run->MergedCharacterFormattingCacheIndex(), -1);
}

// Records what the model tells its layout.
class LayoutTestService : public IDocumentLayoutService {
 public:
  void ResetTemporaryLayout() override { log.push_back("reset"); }
  void BeginCreateDocumentModelForExport() override { log.push_back("begin"); }
  void EndCreateDocumentModelForExport() override { log.push_back("end"); }
  // Entries stand in call order, so one comparison of the whole vector checks the order, the
  // number of calls and that nothing else was reported.
  std::vector<std::string> log;
};

TEST(DocumentModelLayoutTest, TheLayoutServiceHearsOfTheExportModelAndTemporaryLayout) {
  auto model = DocumentModel::CreateNew();
  model->ResetTemporaryLayout();  // no service: nothing happens
  auto layout = std::make_shared<LayoutTestService>();
  // The test keeps its own shared pointer to the service, so the log can still be read after the
  // model has received its copy.
  model->AddService<IDocumentLayoutService>(layout);
  LayoutTestStory(*model)->InsertText(0, u"text");
  // Set to 0 first, so that the 7 read below can only have come from the page count given to the
  // main part's content type.
  model->ExtendedDocumentProperties().Pages = 0;
  model->MainPart()->ContentType()->SetPageCount(7);
  EXPECT_EQ(model->ExtendedDocumentProperties().Pages, 7);

  // Both "begin" and "end" are logged within this call, before the reset that follows it. The page
  // count travels into the copy's own properties.
  std::unique_ptr<DocumentModel> copy = model->CreateDocumentModelForExport(nullptr);
  EXPECT_EQ(copy->ExtendedDocumentProperties().Pages, 7);
  model->ResetTemporaryLayout();
  // Exactly three entries: the reset made before the service was added is missing, and neither the
  // typed text nor the page count wrote one.
  EXPECT_EQ(layout->log, (std::vector<std::string>{"begin", "end", "reset"}));
}

TEST(DocumentModelLayoutTest, ZOrdersAreNormalizedAcrossStories) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = LayoutTestStory(*model);
  auto* section = static_cast<Section*>(model->Sections()->Items(0));
  auto* header =
      static_cast<PieceTable*>(section->CreateHeader(RichTextHeaderFooterType::Odd)->PieceTable());
  // Both anchors go in at position 0. The names describe the z-orders given below, not the places
  // in the text, so numbering by position could not pass by accident.
  FloatingObjectAnchorRun* front = story->InsertFloatingObjectAnchor(0);
  FloatingObjectAnchorRun* back = story->InsertFloatingObjectAnchor(0);
  FloatingObjectAnchorRun* inHeader = header->InsertFloatingObjectAnchor(0);
  // The header's 25 lies between the main story's 10 and 40. Numbering each story on its own would
  // give the header 1 and the main story 1 and 2; one numbering over both gives 10 -> 1, 25 -> 2,
  // 40 -> 3.
  front->GetFloatingObjectProperties().SetZOrder(40);
  back->GetFloatingObjectProperties().SetZOrder(10);
  inHeader->GetFloatingObjectProperties().SetZOrder(25);
  model->NormalizeZOrder();
  // One numbering over all stories, in z-order.
  EXPECT_EQ(back->GetFloatingObjectProperties().ZOrder(), 1);
  EXPECT_EQ(inHeader->GetFloatingObjectProperties().ZOrder(), 2);
  EXPECT_EQ(front->GetFloatingObjectProperties().ZOrder(), 3);
}

TEST(DocumentModelLayoutTest, ARotatedTextBoxIsShownUnrotatedOnlyWhileItsTextIsEdited) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = LayoutTestStory(*model);
  // The box built below refers to this run by plain pointer, and the run in turn holds the text
  // box content. The model finds the angle and the edited story through that chain, so the anchor
  // has to outlive the box's use.
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(0);
  TextBoxContentType* textBox = TextBoxContentType::Create(model.get());
  anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, textBox));
  // Angles are stored in 60000ths of a degree: 30 * 60000 = 1800000 is what the shape holds, and
  // the query in degrees turns it back into 30.0.
  anchor->GetShape().SetRotation(30 * 60000);
  FloatingObjectBox box;
  box.AnchorRun = anchor;
  EXPECT_EQ(model->GetBoxEffectiveRotationAngle(box), 30 * 60000);
  EXPECT_FLOAT_EQ(model->GetBoxEffectiveRotationAngleInDegrees(box), 30.0f);
  // With the text box's own story active the effective angle is 0, while the shape keeps its
  // rotation. Going back to the main story therefore brings the 30 degrees back without setting
  // them again.
  model->SetActivePieceTable(textBox->PieceTable());
  EXPECT_EQ(model->GetBoxEffectiveRotationAngle(box), 0);
  model->SetActivePieceTable(story);
  EXPECT_EQ(model->GetBoxEffectiveRotationAngle(box), 30 * 60000);
  // Other boxes, and a floating box without its run, are never rotated.
  EXPECT_EQ(model->GetBoxEffectiveRotationAngle(InlinePictureBox()), 0);
  EXPECT_EQ(model->GetBoxEffectiveRotationAngle(FloatingObjectBox()), 0);
}

TEST(DocumentModelLayoutTest, SectionColumnsDifferingFromTheDefault) {
  // Each entry changes a single property relative to its current value, by flipping or adding. The
  // test therefore needs no knowledge of the defaults and still leaves them every time.
  const std::vector<std::function<void(SectionColumns&)>> changes = {
      [](SectionColumns& c) { c.SetEqualWidthColumns(!c.EqualWidthColumns()); },
      [](SectionColumns& c) { c.SetColumnCount(c.ColumnCount() + 1); },
      [](SectionColumns& c) { c.SetSpace(c.Space() + 10); },
      [](SectionColumns& c) { c.SetDrawVerticalSeparator(!c.DrawVerticalSeparator()); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    // A new model for each change keeps the differences apart. On a shared one, the first change
    // would make the query true for all that follow.
    auto model = DocumentModel::CreateNew();
    auto* section = static_cast<Section*>(model->Sections()->Items(0));
    EXPECT_FALSE(model->SectionColumnsDifferFromDefault(*section));
    changes[i](section->Columns());
    EXPECT_TRUE(model->SectionColumnsDifferFromDefault(*section)) << i;
  }
}

TEST(DocumentModelLayoutTest, ResettingARunsCharacterStyleLeavesAStyleToRead) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = LayoutTestStory(*model);
  story->InsertText(0, u"word");
  const int32_t style =
      model->CharacterStyles().Add(std::make_unique<CharacterStyle>(model.get(), u"Strong"));
  TextRunBase* run = story->Runs().GetItem(0);
  // The run gets both a style and a bold setting of its own, so the reset has two things to
  // remove: the style index goes to 0 and the bold goes with it.
  run->SetCharacterStyleIndex(style);
  run->SetFontBold(true);
  story->ResetCharacterStyle(*run, 0);
  EXPECT_EQ(run->CharacterStyleIndex(), 0);
  EXPECT_NE(run->GetCharacterStyle(), nullptr);
  EXPECT_FALSE(run->FontBold());
  // A single undo brings back the style and the bold together, so the reset must stay one step in
  // the history.
  model->Undo();
  EXPECT_EQ(run->CharacterStyleIndex(), style);
  EXPECT_TRUE(run->FontBold());
}

}  // namespace
}  // namespace qv::wp
