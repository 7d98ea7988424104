// Pictures in a story: images created through the document's image cache, inline picture
// runs inserted with their scales, undone and redone, and their size arithmetic.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/model/tests/story_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using platform::imaging::ImageFormat;
using test::Encoded;
using test::StoryModel;
using test::StoryPieceTable;

std::unique_ptr<OfficeImageReference> FromBytes(StoryModel& model, std::vector<uint8_t> bytes) {
  core::MemoryStream stream(std::move(bytes));
  return model.CreateImage(stream);
}

TEST(StoryPicturesTest, EqualBytesShareOnePictureAndEqualCrcsDoNot) {
  StoryModel model;
  const auto first = FromBytes(model, Encoded(ImageFormat::Png, 10, 8, 1));
  const auto second = FromBytes(model, Encoded(ImageFormat::Png, 10, 8, 1));
  EXPECT_EQ(first->GetImage(), second->GetImage());
  EXPECT_EQ(model.GetImageCache()->Count(), 1);

  // Another picture forged to the same CRC-32 stays a picture of its own.
  std::vector<uint8_t> other = Encoded(ImageFormat::Png, 10, 8, 2);
  test::ForgeCrc32(other, static_cast<uint32_t>(first->GetImage()->CalculateCrc32()));
  const auto collider = FromBytes(model, other);
  EXPECT_EQ(collider->GetImage()->CalculateCrc32(), first->GetImage()->CalculateCrc32());
  EXPECT_NE(collider->GetImage(), first->GetImage());
  EXPECT_EQ(model.GetImageCache()->Count(), 2);

  core::MemoryStream noPicture(std::vector<uint8_t>{1, 2, 3, 4});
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
  ASSERT_EQ(story->Runs().Count(), 4);
  EXPECT_EQ(story->Runs().GetItem(1), run);
  EXPECT_EQ(run->GetLength(), 1);
  EXPECT_EQ(story->GetRunPlainText(1), u"");
  EXPECT_EQ(story->GetRunNonEmptyText(1), u"\uFFFC");
  EXPECT_FALSE(run->CanJoinWith(story->Runs().GetItem(2)));
  EXPECT_EQ(run->GetScaleX(), 50);
  EXPECT_EQ(run->GetScaleY(), 200);
  EXPECT_EQ(model.GetImageCache()->Count(), 1);
  const core::Size original = run->GetOriginalSize();
  EXPECT_GT(original.Width, 0);
  EXPECT_EQ(run->GetActualSize().Width, std::lround(original.Width * 0.5));

  model.Undo();  // the picture and the split of "ab" for it
  EXPECT_EQ(test::RunTexts(*story), (std::vector<core::String>{u"ab", u"\r"}));
  model.Redo();
  ASSERT_EQ(story->Runs().Count(), 4);
  auto* again = dynamic_cast<InlinePictureRun*>(story->Runs().GetItem(1));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetScaleX(), 50);
  EXPECT_EQ(again->GetScaleY(), 200);

  // Size arithmetic: no width keeps 100, an original of 0 divides by 1, never below 1.
  EXPECT_EQ(InlineObjectRun::ScaleFor(0, 500), 100);
  EXPECT_EQ(InlineObjectRun::ScaleFor(30, 0), 3000);
  EXPECT_EQ(InlineObjectRun::ScaleFor(1, 100000), 1);
  again->SetActualSize({original.Width * 2, 0});
  EXPECT_EQ(again->GetScaleX(), 200);
  EXPECT_EQ(again->GetScaleY(), 100);
  EXPECT_THROW(again->SetOriginalSize({0, 5}), RichTextException);
}

}  // namespace
}  // namespace qv::wp
