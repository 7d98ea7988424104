// Images through the document interface: inline pictures inserted from graphics, floating
// pictures among them and text boxes not, range queries, sizes and scales in the interface's
// unit, the image cache shared by equal graphics, and objects whose run is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/graphic.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_images.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

// The caller owns the bitmap and passes plain pointers to it, so one graphic can be inserted
// several times. Its size is what the tests use to tell graphics apart.
std::unique_ptr<platform::graphics::GraphicBitmap> Graphic(int32_t width, int32_t height) {
  auto graphic = std::make_unique<platform::graphics::GraphicBitmap>();
  graphic->SetSize(width, height);
  return graphic;
}

// Each test starts from "abcdef": letters at 0 to 5, the paragraph mark at 6 and the end of the
// story at 7. An inline picture or a floating object's anchor takes one position and moves what
// follows by one.
class ApiImagesFixture : public ::testing::Test {
 protected:
  ApiImagesFixture()
      : model(DocumentModel::CreateNew()),
        document(static_cast<PieceTable*>(model->MainPart()), RichTextDocumentUnit::Document) {
    document.InsertText(*document.CreatePosition(0), u"abcdef");
  }
  PieceTable* Story() const { return static_cast<PieceTable*>(model->MainPart()); }
  // The start of the image's range is the position of its run, also for a floating picture, where
  // it is the anchor's place in the text.
  int32_t Start(const std::shared_ptr<IRichTextDocumentImage>& image) const {
    return image->Range()->Start().LogPosition();
  }
  // A floating object at the position: a picture of the graphic, or a text box.
  void InsertFloating(int32_t logPosition, const platform::graphics::Graphic* picture) {
    FloatingObjectAnchorRun* anchor = Story()->InsertFloatingObjectAnchor(logPosition);
    if (picture) {
      // The model makes the image and hands back a reference, from which the anchor's content is
      // then built.
      auto reference = model->CreateImage(NativeDocumentImage::CreateImage(picture));
      anchor->SetContent(std::make_unique<PictureFloatingObjectContent>(anchor, *reference));
      // The scale of a floating picture is worked out from its size, so giving it the original
      // size makes it start at scale 1. This comes after the content is set, because the original
      // size depends on the picture.
      anchor->SetActualSize(anchor->GetOriginalSize());
    } else {
      anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(
          anchor, TextBoxContentType::Create(model.get())));
    }
  }

  // Keep this before the document: the document's constructor reads the model, and the reverse
  // order of destruction ends the document first.
  std::unique_ptr<DocumentModel> model;
  NativeDocument document;
};

TEST_F(ApiImagesFixture, InsertAddsAnInlinePictureAtFullScaleAndNothingWithoutAGraphic) {
  // A missing graphic isn't an error: the call answers null and inserts nothing, so the end of the
  // story stays at 7.
  EXPECT_EQ(document.Images()->Insert(*document.CreatePosition(2), nullptr), nullptr);
  EXPECT_EQ(document.Images()->Count(), 0);
  EXPECT_EQ(document.EndPosition()->LogPosition(), 7);

  const auto graphic = Graphic(4, 3);
  const auto image = document.Images()->Insert(*document.CreatePosition(2), graphic.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Start(image), 2);
  // The picture is a single position long, from 2 to 3, whatever its size in pixels.
  EXPECT_EQ(image->Range()->End().LogPosition(), 3);
  EXPECT_FLOAT_EQ(image->ScaleX(), 1);
  EXPECT_FLOAT_EQ(image->ScaleY(), 1);
  EXPECT_EQ(image->Size().Width, image->OriginalSize().Width);
  EXPECT_EQ(image->Size().Height, image->OriginalSize().Height);
  // The exact size depends on how pixels are converted to the interface's unit, so only a positive
  // value is asked for.
  EXPECT_GT(image->OriginalSize().Width, 0);
  ASSERT_NE(image->Image(), nullptr);
  EXPECT_EQ(document.Images()->Count(), 1);

  // Append goes to the story's end.
  const auto appended = document.AppendImage(graphic.get());
  ASSERT_NE(appended, nullptr);
  // The first picture made the text seven positions long, with the paragraph mark at 7. The new
  // one goes in front of that mark and takes its position.
  EXPECT_EQ(Start(appended), 7);
}

TEST_F(ApiImagesFixture, TheSameGraphicTwiceSharesOneCachedImage) {
  const auto graphic = Graphic(4, 3);
  const auto other = Graphic(5, 3);
  const auto first = document.Images()->Insert(*document.CreatePosition(1), graphic.get());
  const auto second = document.Images()->Insert(*document.CreatePosition(3), graphic.get());
  const auto third = document.Images()->Insert(*document.CreatePosition(5), other.get());
  // These compare the image objects themselves. Two pictures of one graphic must share the object,
  // while a graphic only one pixel wider must get its own.
  EXPECT_EQ(first->Image(), second->Image());
  EXPECT_NE(first->Image(), third->Image());
}

TEST_F(ApiImagesFixture, FloatingPicturesCountAndTextBoxesDoNot) {
  const auto graphic = Graphic(4, 3);
  InsertFloating(1, graphic.get());
  InsertFloating(3, nullptr);
  // The two anchors already take positions 1 and 3, so the inline picture at 5 comes after both.
  // The expected list is the images at 1 and 5, with the text box between them passed over.
  document.Images()->Insert(*document.CreatePosition(5), graphic.get());
  const auto images = document.Images();
  ASSERT_EQ(images->Count(), 2);
  EXPECT_EQ(Start(images->GetItem(0)), 1);
  EXPECT_EQ(Start(images->GetItem(1)), 5);
  // An index outside the list gives null on either side, unlike a field query's list, which raises
  // an error.
  EXPECT_EQ(images->GetItem(2), nullptr);
  EXPECT_EQ(images->GetItem(-1), nullptr);
  // The floating one reads its scale from its size.
  const auto floating = images->GetItem(0);
  EXPECT_FLOAT_EQ(floating->ScaleX(), 1);
  floating->SetScaleX(0.5f);
  // The size is whole model units.
  EXPECT_NEAR(floating->ScaleX(), 0.5f, 0.02f);
}

TEST_F(ApiImagesFixture, GetOfARangeKeepsTheImagesStartingInside) {
  const auto graphic = Graphic(4, 3);
  for (int32_t at : {1, 3, 5})
    document.Images()->Insert(*document.CreatePosition(at), graphic.get());
  // "a" P "b" P "c" P ... : pictures at 1, 3 and 5 (positions moved by the earlier ones).
  struct Case {
    int32_t start, length, count, firstStart;
  };
  // A picture counts when its start lies in the range, with the end left out: 2 to 4 holds only
  // the picture at 3. An empty range finds nothing even when it stands exactly at a picture, as at
  // 3, while one position from 5 is enough to find that one. The -1 marks cases with no first
  // image to compare.
  for (const Case c : {Case{2, 2, 1, 3}, Case{0, 9, 3, 1}, Case{4, 0, 0, -1}, Case{3, 0, 0, -1},
                       Case{5, 1, 1, 5}}) {
    SCOPED_TRACE(c.start);
    const auto images = document.Images()->Get(document.CreateRange(c.start, c.length));
    ASSERT_EQ(images->Count(), c.count);
    if (c.count) EXPECT_EQ(Start(images->GetItem(0)), c.firstStart);
  }
  // Each query makes new objects.
  EXPECT_NE(document.Images()->GetItem(0), document.Images()->GetItem(0));
}

TEST_F(ApiImagesFixture, SizesScalesAndFlagsAreWrittenThroughTheModel) {
  const auto graphic = Graphic(4, 3);
  const auto image = document.Images()->Insert(*document.CreatePosition(0), graphic.get());
  // Taken once before the changes, as it is the base that the sizes and scales below are measured
  // against.
  const core::SizeF original = image->OriginalSize();

  image->SetSize({original.Width * 2, 0});
  EXPECT_FLOAT_EQ(image->Size().Width, original.Width * 2);
  // A height of zero isn't kept: it is raised to one model unit, shown here in the interface's
  // unit. The width is not affected and gives scale 2.
  EXPECT_FLOAT_EQ(image->Size().Height, document.ModelUnitsToUnitsF(1));
  EXPECT_FLOAT_EQ(image->ScaleX(), 2);

  image->SetScaleY(1.5f);
  // The scale is relative to the original height and not to the present one, which the call before
  // had brought down to a single model unit.
  EXPECT_FLOAT_EQ(image->ScaleY(), 1.5f);

  const bool locked = image->LockAspectRatio();
  image->SetLockAspectRatio(!locked);
  EXPECT_EQ(image->LockAspectRatio(), !locked);

  // Written through one object and read back through a newly made one, so the value must be held
  // by the model and not by the object.
  image->SetUri(u"http://example.com/a.png");
  EXPECT_EQ(core::U8(document.Images()->GetItem(0)->Uri()), "http://example.com/a.png");
}

TEST_F(ApiImagesFixture, TheCollectionFollowsEditsOfTheStory) {
  const auto graphic = Graphic(4, 3);
  // Taken while the story has no pictures and kept to the end, so the checks below show that a
  // collection held for a long time sees later edits.
  const auto images = document.Images();
  document.Images()->Insert(*document.CreatePosition(4), graphic.get());
  ASSERT_EQ(images->Count(), 1);
  EXPECT_EQ(Start(images->GetItem(0)), 4);
  // Text before the picture moves it; a second picture comes first.
  document.InsertText(*document.CreatePosition(0), u"xy");
  EXPECT_EQ(Start(images->GetItem(0)), 6);
  document.Images()->Insert(*document.CreatePosition(1), graphic.get());
  ASSERT_EQ(images->Count(), 2);
  EXPECT_EQ(Start(images->GetItem(0)), 1);
  // The first picture went from 4 to 6 with the two letters and to 7 with the new picture.
  // Deleting the one at 1 brings it back to 6.
  EXPECT_EQ(Start(images->GetItem(1)), 7);
  document.Delete(*document.CreateRange(1, 1));
  ASSERT_EQ(images->Count(), 1);
  EXPECT_EQ(Start(images->GetItem(0)), 6);
}

TEST_F(ApiImagesFixture, AnImageWhoseRunIsNoLongerAPictureRaisesTheInternalError) {
  const auto graphic = Graphic(4, 3);
  const auto image = document.Images()->Insert(*document.CreatePosition(2), graphic.get());
  // The letter "c" now stands where the picture was, so the image object points at a place that
  // holds ordinary text.
  document.Delete(*document.CreateRange(2, 1));
  EXPECT_EQ(document.Images()->Count(), 0);
  EXPECT_EQ(ErrorText([&] { image->ScaleX(); }), "An internal error occurred");
  // Writing is refused like reading. The end of the story at 7, checked last, shows that the text
  // was left alone.
  EXPECT_EQ(ErrorText([&] { image->SetSize({1, 1}); }), "An internal error occurred");
  EXPECT_EQ(document.EndPosition()->LogPosition(), 7);
}

}  // namespace
}  // namespace qv::wp
