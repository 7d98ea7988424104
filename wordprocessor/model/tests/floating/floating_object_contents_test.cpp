// The contents of floating objects: the shared empty content, pictures and their scales, text
// boxes whose stories are referenced exactly while their anchors are in a story (also when
// the anchor goes while the box is being edited), copies into other documents, the record of
// the anchor inserted last, the navigation filters that pass over anchors and the placement
// the layout fills while an object is resized.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/floating/explicit_floating_drawing_object_placement.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace floating_object_contents_test {

// Each test starts from a new document whose main story holds "abcdef" and the closing paragraph
// mark. Positions count characters from 0, and an inserted anchor takes up one position, so an
// anchor put inside the letters splits their run and stands at run index 1.
class FloatingContentsFixture : public ::testing::Test {
 protected:
  FloatingContentsFixture() : model(DocumentModel::CreateNew()), story(Main(*model)) {
    story->InsertText(0, u"abcdef");
  }
  static PieceTable* Main(const DocumentModel& m) { return static_cast<PieceTable*>(m.MainPart()); }
  // Searches the model's list of stories for this one. With includeUnreferenced false a text box's
  // story is found only while its anchor is in a story; with true it is found after the anchor was
  // deleted as well.
  static bool Lists(DocumentModel& m, const CustomPieceTable* pieceTable,
                    bool includeUnreferenced) {
    const std::vector<CustomPieceTable*> all = m.GetPieceTables(includeUnreferenced);
    return std::find(all.begin(), all.end(), pieceTable) != all.end();
  }
  // Joins the plain text of the runs in order, the paragraph mark included, so the untouched story
  // reads "abcdef\r\n" and not "abcdef".
  static String Text(const PieceTable& pieceTable) {
    String text;
    for (int32_t r = 0; r < pieceTable.Runs().Count(); ++r) text += pieceTable.GetRunPlainText(r);
    return text;
  }
  // An anchor at the position holding a new text box with the text.
  TextBoxFloatingObjectContent* AddTextBox(int32_t position, const String& text,
                                           FloatingObjectAnchorRun*& anchor) {
    // The anchor has to exist first because the content is constructed with it. The pointer goes
    // back to the caller through the reference parameter.
    anchor = story->InsertFloatingObjectAnchor(position);
    TextBoxContentType* box = TextBoxContentType::Create(model.get());
    box->GetPieceTable()->InsertText(0, text);
    auto content = std::make_unique<TextBoxFloatingObjectContent>(anchor, box);
    // The raw pointer is taken before the move, since the local unique_ptr is null once the anchor
    // has received the content.
    TextBoxFloatingObjectContent* result = content.get();
    anchor->SetContent(std::move(content));
    return result;
  }

  // Must stay declared before story: members are initialised in declaration order, and story is
  // read out of *model.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(FloatingContentsFixture, ANewAnchorHasTheSharedEmptyContentAndIsTheLastInserted) {
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(2);
  EXPECT_EQ(anchor->GetContent(), FloatingObjectContent::SharedEmpty());
  // The empty content has no size, yet the scale below still reads 100, so a zero original size
  // must not end up as a divisor.
  EXPECT_EQ(anchor->GetOriginalSize(), (core::Size{0, 0}));
  EXPECT_EQ(anchor->GetScaleX(), 100);
  EXPECT_EQ(anchor->PictureContent(), nullptr);
  LastInsertedFloatingObjectAnchorRunInfo& info =
      story->GetLastInsertedFloatingObjectAnchorRunInfo();
  EXPECT_EQ(info.Run(), anchor);
  // Position 2 splits "abcdef" into "ab" and "cdef", which puts the anchor between them as run 1.
  EXPECT_EQ(info.RunIndex(), 1);
  EXPECT_EQ(info.PieceTable(), story);
  // Another content replaces the shared one, which stays.
  auto other = std::make_unique<EmptyFloatingObjectContent>(anchor);
  EmptyFloatingObjectContent* separate = other.get();
  anchor->SetContent(std::move(other));
  EXPECT_EQ(anchor->GetContent(), separate);
  // Null does not leave the anchor without content: it goes back to the shared empty one, so
  // GetContent can be read afterwards without a null check.
  anchor->SetContent(nullptr);
  EXPECT_EQ(anchor->GetContent(), FloatingObjectContent::SharedEmpty());
  // The shared content was replaced and then put back, and it must still answer. An anchor
  // therefore may not destroy it as it would a content of its own.
  EXPECT_EQ(FloatingObjectContent::SharedEmpty()->GetOriginalSize(), (core::Size{0, 0}));
}

// A scale is the actual size as a percentage of the content's original size, taken separately for
// width and height. Setting a scale runs the same relation backwards and writes the actual size.
TEST_F(FloatingContentsFixture, APicturesScalesFollowItsActualSize) {
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(1);
  // The 4 by 4 picture only provides a valid image. The sizes that matter below are set explicitly
  // through SetOriginalSize.
  std::unique_ptr<OfficeImage> image =
      OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 4, 4));
  std::unique_ptr<OfficeImageReference> reference =
      test::CreateImage(*model->GetImageCache(), image);
  auto picture = std::make_unique<PictureFloatingObjectContent>(anchor, *reference);
  PictureFloatingObjectContent* content = picture.get();
  anchor->SetContent(std::move(picture));
  ASSERT_EQ(anchor->PictureContent(), content);
  EXPECT_EQ(&anchor->GetPictureContent(), content);

  struct ScaleCase {
    const char* name;
    core::Size original, actual;
    float expectedX, expectedY;
  };
  // In the first case 1000 of 2000 gives 50 and 400 of 400 gives 100. In the second 30 of 1 gives
  // 3000 and 2 of 1 gives 200, so scales above 100 are not capped.
  const ScaleCase reads[] = {{"half as wide", {2000, 400}, {1000, 400}, 50, 100},
                             {"an original of 1", {1, 1}, {30, 2}, 3000, 200}};
  for (const ScaleCase& c : reads) {
    SCOPED_TRACE(c.name);
    content->SetOriginalSize(c.original);
    anchor->SetActualSize(c.actual);
    EXPECT_FLOAT_EQ(anchor->GetScaleX(), c.expectedX);
    EXPECT_FLOAT_EQ(anchor->GetScaleY(), c.expectedY);
  }
  // 301 * 50 / 100 = 150.5 rounds to the even 150; the sign is dropped.
  content->SetOriginalSize({301, 301});
  for (const float scale : {50.0f, -50.0f}) {
    // Starting again from 10 by 10 makes the second round prove something: without it the width
    // would still be 150 from the positive scale when the negative one is set.
    anchor->SetActualSize({10, 10});
    anchor->SetScaleX(scale);
    // Only the width has changed here. The height stays 10 until SetScaleY, so the two scales can
    // be set independently.
    EXPECT_EQ(anchor->GetActualSize(), (core::Size{150, 10}));
    anchor->SetScaleY(scale);
    EXPECT_EQ(anchor->GetActualSize(), (core::Size{150, 150}));
  }
  // The same width again records nothing.
  const int32_t steps = model->History()->Count();
  // The loop left the width at 150, and 50 percent of 301 rounds to 150 again, so there is no
  // difference to record.
  anchor->SetScaleX(50);
  EXPECT_EQ(model->History()->Count(), steps);
  EXPECT_TRUE(
      anchor->GetBatchUpdateChangeActions().Contains(DocumentModelChangeAction::ResetRuler));
}

// Follows one box through insertion, deletion, undo and replacement. What counts as referenced is
// decided by whether its anchor is in the story at that moment, not by whether the box object
// still exists.
TEST_F(FloatingContentsFixture, ATextBoxIsReferencedWhileItsAnchorIsInTheStory) {
  FloatingObjectAnchorRun* anchor = nullptr;
  TextBoxFloatingObjectContent* content = AddTextBox(3, u"inside", anchor);
  TextBoxContentType* box = content->TextBox();
  EXPECT_TRUE(box->IsTextBox());
  EXPECT_FALSE(box->IsMain());
  // The paragraphs of a text box belong to no section, and -1 says so. Code that looks up a
  // section by paragraph has to expect it.
  EXPECT_EQ(box->LookupSectionIndexByParagraphIndex(0), -1);
  EXPECT_EQ(box->AnchorRun(), anchor);
  EXPECT_TRUE(box->IsReferenced());
  ASSERT_EQ(story->TextBoxes().size(), 1u);
  EXPECT_EQ(story->TextBoxes().front(), box);
  EXPECT_TRUE(Lists(*model, box->PieceTable(), false));
  // Whatever its size, a text box is 1000 by 1000 at 100 percent.
  anchor->SetActualSize({20, 30});
  EXPECT_EQ(anchor->GetOriginalSize(), (core::Size{1000, 1000}));
  EXPECT_EQ(anchor->GetScaleX(), 100);
  // Its properties record their changes in the anchor's story.
  EXPECT_EQ(content->GetPieceTable(), story);
  const int32_t steps = model->History()->Count();
  // The margin belongs to the box, but the change is recorded as one step in the model's history
  // through the anchor's story.
  content->GetTextBoxProperties().SetLeftMargin(77);
  EXPECT_EQ(model->History()->Count(), steps + 1);

  // Deleting the anchor detaches the box; undoing the deletion attaches it again.
  story->DeleteContent(3, 1, false);
  EXPECT_FALSE(box->IsReferenced());
  EXPECT_FALSE(Lists(*model, box->PieceTable(), false));
  // The detached story stays in the model's full list, and the undo below attaches the same box
  // again instead of building a new one.
  EXPECT_TRUE(Lists(*model, box->PieceTable(), true));
  // Takes back the deletion only. The margin change is an earlier step and stays in force.
  model->Undo();
  EXPECT_EQ(box->AnchorRun(), anchor);
  EXPECT_TRUE(Lists(*model, box->PieceTable(), false));
  // Replacing the content detaches the old box.
  anchor->SetContent(nullptr);
  EXPECT_FALSE(box->IsReferenced());
}

// The active story must not remain one whose anchor is gone, so deleting the anchor has to move
// both the active story and the selection to the story that held it.
TEST_F(FloatingContentsFixture, DeletingTheAnchorWhileEditingTheBoxMovesEditingToTheAnchor) {
  FloatingObjectAnchorRun* anchor = nullptr;
  TextBoxContentType* box = AddTextBox(4, u"typed here", anchor)->TextBox();
  model->SetActivePieceTable(box->PieceTable());
  // Asserted and not just expected: if the box were not being edited, the checks after the
  // deletion would pass without testing the move.
  ASSERT_EQ(model->GetActivePieceTableCore(), box->PieceTable());
  story->DeleteContent(4, 1, false);
  EXPECT_EQ(model->GetActivePieceTableCore(), story);
  EXPECT_EQ(model->Selection()->PieceTable(), story);
  // The selection arrives collapsed, as a caret with no text selected.
  EXPECT_EQ(model->Selection()->Start(), model->Selection()->End());
  EXPECT_FALSE(box->IsReferenced());
  EXPECT_EQ(Text(*story), u"abcdef\r\n");
}

TEST_F(FloatingContentsFixture, ACopiedTextBoxGetsAStoryOfItsOwnInTheTarget) {
  FloatingObjectAnchorRun* anchor = nullptr;
  TextBoxFloatingObjectContent* content = AddTextBox(2, u"box text", anchor);
  content->GetTextBoxProperties().SetLeftMargin(55);
  anchor->SetName(u"Text Box 1");
  auto target = DocumentModel::CreateNew();
  PieceTable* to = Main(*target);
  // Copies from the main story of this model into that of the target, so the two text boxes end up
  // in different documents.
  DocumentModelCopyManager copy(story, ParagraphNumerationCopyOptions::CopyAlways,
                                FormattingCopyOptions::KeepSourceFormatting, to);
  auto* copied = dynamic_cast<FloatingObjectAnchorRun*>(anchor->Copy(copy));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Name(), u"Text Box 1");
  auto* copiedContent = dynamic_cast<TextBoxFloatingObjectContent*>(copied->GetContent());
  ASSERT_NE(copiedContent, nullptr);
  TextBoxContentType* copiedBox = copiedContent->TextBox();
  // A shared box would tie the target to a story of the source model, so the copy must be a
  // different object before its contents are worth comparing.
  ASSERT_NE(copiedBox, content->TextBox());
  EXPECT_EQ(copiedBox->DocumentModel(), target.get());
  EXPECT_EQ(copiedBox->AnchorRun(), copied);
  // There is one paragraph mark, not two: the text goes into the new box's own paragraph and adds
  // no empty one after it.
  EXPECT_EQ(Text(*copiedBox->GetPieceTable()), u"box text\r\n");
  EXPECT_EQ(copiedContent->GetTextBoxProperties().LeftMargin(), 55);
  EXPECT_TRUE(Lists(*target, copiedBox->PieceTable(), false));
  // The source box is untouched.
  EXPECT_EQ(content->TextBox()->AnchorRun(), anchor);
  EXPECT_EQ(Text(*content->TextBox()->GetPieceTable()), u"box text\r\n");
  EXPECT_EQ(
      TextBoxFloatingObjectContent::GetInsertOptions(FormattingCopyOptions::KeepSourceFormatting),
      RichTextInsertOptions::KeepSourceFormatting);
  EXPECT_EQ(
      TextBoxFloatingObjectContent::GetInsertOptions(FormattingCopyOptions::UseDestinationStyles),
      RichTextInsertOptions::MatchDestinationFormatting);

  // Where floating objects are not allowed the anchor becomes a space.
  auto plain = DocumentModel::CreateNew();
  // The capability is switched off in the target, not in the source, since it is the target's
  // setting that decides what the copy may insert.
  plain->DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
  DocumentModelCopyManager toPlain(story, ParagraphNumerationCopyOptions::CopyAlways,
                                   FormattingCopyOptions::KeepSourceFormatting, Main(*plain));
  EXPECT_EQ(dynamic_cast<FloatingObjectAnchorRun*>(anchor->Copy(toPlain)), nullptr);
  // The space stands in for the anchor, and the paragraph mark is the one the empty target already
  // had.
  EXPECT_EQ(Text(*Main(*plain)), u" \r\n");
}

TEST_F(FloatingContentsFixture, NavigationNeverStopsAtAnAnchor) {
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(3);
  // Position 3 gives the runs "abc", the anchor and "def", so runs 0 and 2 below are the text on
  // either side.
  const int32_t anchorRun = 1;
  ASSERT_EQ(story->Runs().GetItem(anchorRun), anchor);
  for (const bool showHidden : {false, true}) {
    SCOPED_TRACE(showHidden ? "hidden text shown" : "hidden text hidden");
    story->SetShowHiddenText(showHidden);
    // Fetched again in each round, after the setting has changed, so that both kinds of navigation
    // filter are checked.
    VisibleTextFilterBase* filter = story->NavigationVisibleTextFilter();
    EXPECT_FALSE(filter->IsRunVisible(anchorRun));
    EXPECT_EQ(filter->IsRunVisibleCore(anchorRun), RunVisibility::Hidden);
    EXPECT_TRUE(filter->IsRunVisible(0));
    EXPECT_TRUE(filter->IsRunVisible(2));
    // The story's own filter still shows the anchor; a clone keeps the skipping.
    EXPECT_TRUE(story->VisibleTextFilter()->IsRunVisible(anchorRun));
    // Had the clone lost the skipping, it would report the anchor as visible, as the story's own
    // filter does.
    EXPECT_FALSE(filter->Clone(story)->IsRunVisible(anchorRun));
  }
}

TEST(ExplicitPlacementTest, TheSizeRoundsToTheNearestEvenAndTheRestIsWhatWasSet) {
  ExplicitFloatingDrawingObjectPlacement placement;
  const struct {
    float width, height;
    int32_t expectedWidth, expectedHeight;
  } cases[] = {{2.5f, 3.5f, 2, 4}, {10.4f, 10.6f, 10, 11}, {0.5f, 1.5f, 0, 2}};
  for (const auto& c : cases) {
    placement.SetActualWidthF(c.width);
    placement.SetActualHeightF(c.height);
    EXPECT_EQ(placement.ActualWidth(), c.expectedWidth);
    EXPECT_EQ(placement.ActualHeight(), c.expectedHeight);
  }
  placement.SetHorizontalOffset(120);
  placement.SetVerticalOffset(-40);
  placement.SetUseRelativeHorizontalSize(true);
  placement.SetRelativeHorizontalSize(
      DrawingObjectRelativeHorizontalSize::Create(DrawingObjectRelativeFromHorizontal::Page, 5000));
  // Everything is read back through the interface, so the checks cover the overrides a reader of
  // any placement would call. The offset of -40 keeps its sign.
  const IFloatingDrawingObjectPlacement& read = placement;
  EXPECT_EQ(read.HorizontalOffset(), 120);
  EXPECT_EQ(read.VerticalOffset(), -40);
  EXPECT_TRUE(read.UseRelativeHorizontalSize());
  EXPECT_EQ(read.RelativeHorizontalSize().Width, 5000);
  EXPECT_EQ(read.RelativeHorizontalSize().From, DrawingObjectRelativeFromHorizontal::Page);
}

}  // namespace floating_object_contents_test
}  // namespace qv::wp
