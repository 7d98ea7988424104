// Pictures in a story: images created through the document's image cache, inline picture
// runs inserted with their scales, undone and redone, and their size arithmetic.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/model/tests/story_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace story_pictures_test {

using platform::imaging::ImageFormat;
using test::Encoded;
using test::StoryModel;
using test::StoryPieceTable;

// The bytes are moved into a memory stream, so the picture goes through the stream overload of
// CreateImage and its format has to be found from the content. The caller owns the returned
// reference.
std::unique_ptr<OfficeImageReference> FromBytes(StoryModel& model, std::vector<uint8_t> bytes) {
  core::MemoryStream stream(std::move(bytes));
  return model.CreateImage(stream);
}

TEST(StoryPicturesTest, EqualBytesShareOnePictureAndEqualCrcsDoNot) {
  StoryModel model;
  // Format, size and seed are the same, so the encoded bytes are equal. The assertion below
  // compares pointers: the cache must hand out the same OfficeImage, not merely an equal one.
  const auto first = FromBytes(model, Encoded(ImageFormat::Png, 10, 8, 1));
  const auto second = FromBytes(model, Encoded(ImageFormat::Png, 10, 8, 1));
  EXPECT_EQ(first->GetImage(), second->GetImage());
  EXPECT_EQ(model.GetImageCache()->Count(), 1);

  // Another picture forged to the same CRC-32 stays a picture of its own.
  std::vector<uint8_t> other = Encoded(ImageFormat::Png, 10, 8, 2);
  // The forging changes the bytes in place until their checksum equals that of the first picture.
  // A cache that matched by checksum alone would return the wrong image here and still count one
  // entry.
  test::ForgeCrc32(other, static_cast<uint32_t>(first->GetImage()->CalculateCrc32()));
  const auto collider = FromBytes(model, other);
  EXPECT_EQ(collider->GetImage()->CalculateCrc32(), first->GetImage()->CalculateCrc32());
  EXPECT_NE(collider->GetImage(), first->GetImage());
  EXPECT_EQ(model.GetImageCache()->Count(), 2);

  core::MemoryStream noPicture(std::vector<uint8_t>{1, 2, 3, 4});
  // Data that holds no picture is reported by an exception, so a caller of the stream overload
  // need not expect a null reference for it.
  EXPECT_THROW(model.CreateImage(noPicture), RichTextException);
}

TEST(StoryPicturesTest, InsertedPictureIsOneUndoableRunWithItsScales) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"ab");
  std::unique_ptr<OfficeImage> image =
      OfficeImage::CreateImage(Encoded(ImageFormat::Png, 30, 20, 3));
  ASSERT_TRUE(image);
  InlinePictureRun* run = story->InsertInlinePicture(1, std::move(image), 50, 200);
  ASSERT_TRUE(run);
  // The insertion at position 1 cuts "ab" in two, which gives "a", the picture, "b" and the
  // paragraph mark.
  ASSERT_EQ(story->Runs().Count(), 4);
  EXPECT_EQ(story->Runs().GetItem(1), run);
  EXPECT_EQ(run->GetLength(), 1);
  // The picture adds nothing to plain text, but the non-empty text stands in U+FFFC for it. That
  // keeps one character per log position, in line with the run length of 1.
  EXPECT_EQ(story->GetRunPlainText(1), u"");
  EXPECT_EQ(story->GetRunNonEmptyText(1), u"\uFFFC");
  EXPECT_FALSE(run->CanJoinWith(story->Runs().GetItem(2)));
  EXPECT_EQ(run->GetScaleX(), 50);
  EXPECT_EQ(run->GetScaleY(), 200);
  EXPECT_EQ(model.GetImageCache()->Count(), 1);
  const core::Size original = run->GetOriginalSize();
  EXPECT_GT(original.Width, 0);
  // Scales are percentages, so 50 halves the original width, and the product is rounded rather
  // than cut off.
  EXPECT_EQ(run->GetActualSize().Width, std::lround(original.Width * 0.5));

  model.Undo();  // the picture and the split of "ab" for it
  EXPECT_EQ(test::RunTexts(*story), (std::vector<core::String>{u"ab", u"\r"}));
  model.Redo();
  ASSERT_EQ(story->Runs().Count(), 4);
  // The run is looked up again after the redo, so the checks do not depend on the earlier pointer
  // still naming the run in the story.
  auto* again = dynamic_cast<InlinePictureRun*>(story->Runs().GetItem(1));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetScaleX(), 50);
  EXPECT_EQ(again->GetScaleY(), 200);

  // Size arithmetic: no width keeps 100, an original of 0 divides by 1, never below 1.
  EXPECT_EQ(InlineObjectRun::ScaleFor(0, 500), 100);
  // The divisor 0 is raised to 1, so the result is 100 * 30 / 1 = 3000.
  EXPECT_EQ(InlineObjectRun::ScaleFor(30, 0), 3000);
  // Here 100 * 1 / 100000 comes to less than 1 and is raised to the lower bound.
  EXPECT_EQ(InlineObjectRun::ScaleFor(1, 100000), 1);
  // Twice the original width gives a horizontal scale of 200. The height of 0 counts as not given,
  // so the vertical scale becomes 100 and does not keep its earlier 200.
  again->SetActualSize({original.Width * 2, 0});
  EXPECT_EQ(again->GetScaleX(), 200);
  EXPECT_EQ(again->GetScaleY(), 100);
  EXPECT_THROW(again->SetOriginalSize({0, 5}), RichTextException);
}

// A picture that arrives later: Finish puts the loaded image in and tells its listeners, as
// a background load does. Copies share the waits they were asked for.
class LateImage : public OfficeImageReference {
 public:
  LateImage(ImageCache* cache, OfficeImage* image, std::shared_ptr<std::vector<int32_t>> waits)
      : OfficeImageReference(cache, image), waits_(std::move(waits)) {}
  // The run stores a copy made through this method, not the object passed in. It must return a
  // LateImage again, since the test casts the run's image back to that type.
  std::unique_ptr<OfficeImageReference> CreateReference(ImageCache* cache,
                                                        OfficeImage* image) const override {
    auto copy = std::make_unique<LateImage>(cache, image, waits_);
    copy->loaded_ = loaded_;
    return copy;
  }
  bool GetIsLoaded() const override { return loaded_; }
  // No time is spent waiting: the timeout is written down for the test to read, and the current
  // state is the answer.
  bool EnsureLoadComplete(int32_t timeout) override {
    waits_->push_back(timeout);
    return loaded_;  // a wait that runs out
  }
  // The order matters: listeners are told before the image changes, and by the time they hear of
  // the change the new image and the loaded flag are both in place for them to read.
  void Finish(OfficeImage* image) {
    RaiseNativeImageChanging();
    SetImage(image);
    loaded_ = true;
    RaiseNativeImageChanged({0, 0});
  }

 private:
  bool loaded_ = false;
  std::shared_ptr<std::vector<int32_t>> waits_;
};

class RecordingExporter : public ISimpleDocumentModelExporter {
 public:
  void Export(TextRunBase& run) override { exported.push_back(&run); }
  std::vector<TextRunBase*> exported;
};

// The reference dies on return and only the raw pointer is handed out, so the callers rely on the
// model's cache to keep the image alive.
OfficeImage* CachedImage(StoryModel& model, int32_t w, int32_t h, int seed) {
  std::unique_ptr<OfficeImageReference> reference =
      model.CreateImage(OfficeImage::CreateImage(Encoded(ImageFormat::Png, w, h, seed)));
  return reference->GetImage();
}

TEST(StoryPicturesTest, ALateImageResizesItsRunWithoutAnUndoStepWhileTheRunIsInTheStory) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"ab");
  auto waits = std::make_shared<std::vector<int32_t>>();
  const LateImage placeholder(model.GetImageCache(), CachedImage(model, 10, 10, 1), waits);
  InlinePictureRun* run = story->InsertInlinePicture(1, placeholder, 200, 100);
  // Finish has to be called on the run's own copy; the local placeholder has no tie to the run
  // beyond the shared list of waits.
  auto* late = static_cast<LateImage*>(run->Image());
  const core::Size small = run->GetOriginalSize();
  EXPECT_EQ(run->GetActualSize().Width, small.Width * 2);
  const int32_t steps = model.History()->Count();

  late->Finish(CachedImage(model, 40, 20, 2));
  // The picture grows from 10 x 10 to 40 x 20, so the original size becomes four times as wide and
  // twice as high. With the scale of 200 the actual width is 4 * 2 = 8 times the first one.
  EXPECT_EQ(run->GetOriginalSize().Width, small.Width * 4);
  EXPECT_EQ(run->GetOriginalSize().Height, small.Height * 2);
  EXPECT_EQ(run->GetActualSize().Width, small.Width * 8);  // the scales stay
  EXPECT_EQ(model.History()->Count(), steps);
  EXPECT_FALSE(model.IsUpdateLocked());

  // Exporting waits a bounded time; a picture that never arrives is exported as it stands.
  RecordingExporter exporter;
  run->Export(exporter);
  // The wait was asked of the run's copy but shows up here because copies share the vector.
  ASSERT_EQ(waits->size(), 1u);
  EXPECT_GT(waits->back(), 0);
  EXPECT_LE(waits->back(), kPictureExportWaitMs);
  EXPECT_EQ(exporter.exported, std::vector<TextRunBase*>{run});

  // Deleted, the run sits in the undo history and no longer follows its image.
  story->ReplaceText(1, 1, u"");
  EXPECT_FALSE(run->ImageContent().IsSubscribed());
  const core::Size before = run->GetOriginalSize();
  // The undo history keeps the deleted run and its image reference alive, so both pointers can
  // still be used. The new image must leave the run's size alone.
  late->Finish(CachedImage(model, 80, 80, 3));
  EXPECT_EQ(run->GetOriginalSize(), before);
  model.Undo();
  // Undo puts back the same run object, and its return to the story renews the subscription.
  EXPECT_EQ(story->Runs().GetItem(1), run);
  EXPECT_TRUE(run->ImageContent().IsSubscribed());
}

TEST(StoryPicturesTest, CopiesOfPicturesAndCustomObjects) {
  StoryModel source;
  StoryPieceTable* from = source.Main();
  from->InsertText(0, u"x");
  InlinePictureRun* run = from->InsertInlinePicture(
      1, OfficeImage::CreateImage(Encoded(ImageFormat::Png, 30, 20, 4)), 50, 150);
  run->SetLockAspectRatio(true);
  for (const bool allowed : {true, false}) {
    StoryModel target;
    target.DocumentCapabilities()->SetInlinePictures(allowed ? DocumentCapability::Enabled
                                                             : DocumentCapability::Disabled);
    DocumentModelCopyManager copy(from, ParagraphNumerationCopyOptions::CopyAlways,
                                  FormattingCopyOptions::KeepSourceFormatting, target.Main());
    TextRunBase* copied = run->Copy(copy);
    ASSERT_TRUE(copied);
    if (!allowed) {  // a space takes the picture's place
      EXPECT_EQ(test::StoryText(*target.Main()), u" \r");
      continue;
    }
    auto* picture = dynamic_cast<InlinePictureRun*>(copied);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetScaleX(), 50);
    EXPECT_EQ(picture->GetScaleY(), 150);
    EXPECT_TRUE(picture->LockAspectRatio());
    EXPECT_EQ(picture->GetOriginalSize(), run->GetOriginalSize());
    // The copied picture is registered in the target document's own cache.
    EXPECT_EQ(target.GetImageCache()->Count(), 1);
  }

  // Custom objects are not supported: making their run fails.
  class Box : public IInlineCustomObject {
   public:
    core::Size GetOriginalSize(const IDocumentModelUnitConverter&) const override {
      return {100, 50};
    }
    std::shared_ptr<IInlineCustomObject> Clone() const override {
      return std::make_shared<Box>();
    }
  };
  // The failure comes from the constructor itself, so no run object exists afterwards.
  EXPECT_THROW(InlineCustomObjectRun(from->Paragraphs().GetItem(0), 0, std::make_shared<Box>()),
               core::NotImplementedException);
}

}  // namespace story_pictures_test
}  // namespace qv::wp
