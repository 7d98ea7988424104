// Office images: decoding, sizes and their minimums per format, bytes in each format, the
// image cache with equal and colliding pictures, references and the drawing rectangle.
#include "wordprocessor/model/pictures/office_image.h"

#include <gtest/gtest.h>

#include "platform/graphics/metafile.h"
#include "platform/imaging/image_codecs.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

using platform::imaging::ImageFormat;
using test::Encoded;

std::unique_ptr<OfficeImage> Decode(const std::vector<uint8_t>& bytes) {
  core::MemoryStream stream(bytes);
  return OfficeImage::CreateImage(stream);
}

TEST(OfficeImageTest, DecodesEachFormatIntoItsClassAndRestoresTheStreamOnFailure) {
  const struct {
    std::vector<uint8_t> bytes;
    OfficeImageFormat format;
    bool metafile;
  } cases[] = {
      {Encoded(ImageFormat::Png, 9, 5), OfficeImageFormat::Png, false},
      {Encoded(ImageFormat::Jpeg, 9, 5), OfficeImageFormat::Jpeg, false},
      {Encoded(ImageFormat::Gif, 9, 5), OfficeImageFormat::Gif, false},
      {Encoded(ImageFormat::Bmp, 9, 5), OfficeImageFormat::Bmp, false},
      {Encoded(ImageFormat::Tiff, 9, 5), OfficeImageFormat::Tiff, false},
      {test::EmfBytes(9, 5), OfficeImageFormat::Emf, true},
  };
  for (const auto& c : cases) {
    std::unique_ptr<OfficeImage> image = Decode(c.bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetRawFormat(), c.format);
    EXPECT_EQ(image->GetSizeInPixels(), (Size{9, 5}));
    EXPECT_EQ(dynamic_cast<OfficeEmfImage*>(image.get()) != nullptr, c.metafile);
    EXPECT_TRUE(image->GetIsLoaded());
  }
  std::vector<uint8_t> html = {'x', 'x', '<', 'h', 't', 'm', 'l', '>'};
  core::MemoryStream stream(html);
  stream.SetPosition(2);
  EXPECT_EQ(OfficeImage::CreateImage(stream), nullptr);
  EXPECT_EQ(stream.Position(), 2);
  EXPECT_FALSE(IsImageStream(stream));
  EXPECT_EQ(stream.Position(), 2);
  core::MemoryStream png(Encoded(ImageFormat::Png, 3, 3));
  EXPECT_TRUE(IsImageStream(png));
  EXPECT_EQ(png.Position(), 0);
}

TEST(OfficeImageTest, SizesFollowTheResolutionWithMinimumsOfOne) {
  DocumentModelUnitTwipsConverter twips(96, 96);
  const struct {
    std::vector<uint8_t> bytes;
    float dpi;
    Size twips, hundredths, model;
  } cases[] = {
      // No resolution in the file: 96, so 15 twips and 2540 / 96 hundredths of a
      // millimetre a pixel.
      {Encoded(ImageFormat::Png, 96, 48), 96, {1440, 720}, {2540, 1270}, {1440, 720}},
      {Encoded(ImageFormat::Tiff, 300, 150, 0, 300), 300, {1440, 720}, {2540, 1270}, {1440, 720}},
      {Encoded(ImageFormat::Jpeg, 10, 10, 0, 72), 72, {200, 200}, {353, 353}, {200, 200}},
      // Pixels per metre are not a whole number of dots per inch.
      {Encoded(ImageFormat::Bmp, 96, 48, 0, 96), 96.012f, {1439, 719}, {2540, 1270}, {1439, 719}},
      {Encoded(ImageFormat::Gif, 1, 1), 96, {15, 15}, {26, 26}, {15, 15}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<OfficeImage> image = Decode(c.bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(image->GetHorizontalResolution(), c.dpi, 0.01);
    EXPECT_EQ(image->GetSizeInOriginalUnits(), image->GetSizeInPixels());
    EXPECT_EQ(image->GetSizeInTwips(), c.twips);
    EXPECT_EQ(image->SizeInHundredthsOfMillimeter(), c.hundredths);
    EXPECT_EQ(image->CalculateImageSizeInModelUnits(twips), c.model);
  }
  OfficeImage tiny;
  EXPECT_EQ(tiny.OriginalUnitsToTwips(Size{0, 0}), (Size{1, 1}));
  EXPECT_EQ(tiny.OriginalUnitsToHundredthsOfMillimeter(Size{0, 0}), (Size{1, 1}));
  EXPECT_EQ(tiny.GetHorizontalResolution(), 96);
  EXPECT_EQ(tiny.GetPhysicalDimension(), (SizeF{0, 0}));
}

TEST(OfficeImageTest, MetafilesMeasureInHundredthsOfAMillimetreAt96) {
  std::unique_ptr<OfficeImage> image = Decode(test::EmfBytes(200, 100));
  auto* emf = dynamic_cast<OfficeMetafile*>(image.get());
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(emf->GetHorizontalResolution(), 96);
  EXPECT_EQ(emf->MetafileSizeInHundredthsOfMillimeter(), (Size{5292, 2646}));
  EXPECT_EQ(emf->GetSizeInOriginalUnits(), (Size{5292, 2646}));
  EXPECT_EQ(emf->GetSizeInTwips(), (Size{5292 * 72 / 127, 2646 * 72 / 127}));
  EXPECT_EQ(emf->SizeInHundredthsOfMillimeter(), (Size{5292, 2646}));
  DocumentModelUnitTwipsConverter twips(96, 96);
  EXPECT_EQ(emf->CalculateImageSizeInModelUnits(twips), (Size{3000, 1500}));
  // A size set by a reader wins and survives a copy; loading other bits forgets it.
  emf->SetMetafileSizeInHundredthsOfMillimeter(Size{100, 50});
  EXPECT_EQ(emf->GetSizeInTwips(), (Size{56, 28}));
  EXPECT_EQ(emf->Clone()->GetSizeInOriginalUnits(), (Size{100, 50}));
  emf->LoadFromBytes(test::EmfBytes(10, 10));
  EXPECT_EQ(emf->GetSizeInOriginalUnits(), (Size{265, 265}));
  EXPECT_EQ(emf->OriginalUnitsToTwips(Size{1, 0}), (Size{1, 1}));
  OfficeMetafile blank(30, 20, 0);
  EXPECT_EQ(blank.GetSizeInPixels(), (Size{30, 20}));
  OfficeMetafile none;
  EXPECT_EQ(none.MetafileSizeInHundredthsOfMillimeter(), (Size{-1, -1}));
}

TEST(OfficeImageTest, BytesRoundTripInTheirOwnFormatAndConvertToOthers) {
  for (ImageFormat f : {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Gif, ImageFormat::Bmp,
                        ImageFormat::Tiff}) {
    const std::vector<uint8_t> bytes = Encoded(f, 17, 11);
    std::unique_ptr<OfficeImage> image = Decode(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageBytesStream(image->GetRawFormat())->Data(), bytes) << int(f);
    // Into PNG and back gives the same pixels.
    std::unique_ptr<OfficeImage> png = Decode(image->GetImageBytesSafe(OfficeImageFormat::Png));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Pixels(), image->Pixels());
  }
  std::unique_ptr<OfficeImage> gif = Decode(Encoded(ImageFormat::Gif, 4, 4));
  // Formats without an encoder fall back to PNG in the safe form only.
  EXPECT_THROW(gif->GetImageBytesStream(OfficeImageFormat::Icon),
               platform::graphics::ImageException);
  EXPECT_EQ(platform::imaging::DetectImageFormat(gif->GetImageBytesSafe(OfficeImageFormat::Icon)),
            ImageFormat::Png);
  // A memory bitmap is kept as PNG.
  OfficeImage memory;
  memory.SetBitmap(test::Picture(3, 2));
  EXPECT_EQ(memory.GetRawFormat(), OfficeImageFormat::MemoryBmp);
  EXPECT_EQ(platform::imaging::DetectImageFormat(memory.Data()), ImageFormat::Png);
}

TEST(OfficeImageTest, MetafileBytesHaveTheRightBoundsAndRasterWmfsAPixelMore) {
  namespace gfx = platform::graphics;
  std::unique_ptr<OfficeImage> emf = Decode(test::EmfBytes(40, 30));
  EXPECT_EQ(emf->GetImageBytesStream(OfficeImageFormat::Emf)->Data(), test::EmfBytes(40, 30));
  const gfx::Metafile wmf = gfx::Metafile::Load(emf->GetWmfImageBytes());
  EXPECT_EQ(wmf.Kind(), gfx::MetafileKind::Wmf);
  EXPECT_EQ(wmf.Bounds(), (gfx::RectL{0, 0, 40, 30}));
  std::unique_ptr<OfficeImage> wmfImage = Decode(wmf.Save());
  ASSERT_NE(dynamic_cast<OfficeWmfImage*>(wmfImage.get()), nullptr);
  EXPECT_EQ(wmfImage->GetWmfImageBytes(), wmf.Save());
  EXPECT_EQ(gfx::Metafile::Load(wmfImage->GetEmfImageBytes()).Bounds(), (gfx::RectL{0, 0, 40, 30}));

  std::unique_ptr<OfficeImage> png = Decode(Encoded(ImageFormat::Png, 10, 7));
  const gfx::Metafile rasterWmf =
      gfx::Metafile::Load(png->GetImageBytesSafe(OfficeImageFormat::Wmf));
  EXPECT_EQ(rasterWmf.Bounds(), (gfx::RectL{0, 0, 11, 8}));
  const gfx::Metafile rasterEmf =
      gfx::Metafile::Load(png->GetImageBytesSafe(OfficeImageFormat::Emf));
  EXPECT_EQ(rasterEmf.Bounds(), (gfx::RectL{0, 0, 10, 7}));
  EXPECT_TRUE(OfficeImage().GetEmfImageBytes().empty());
}

TEST(OfficeImageTest, CrcIsKeptUntilAChangeAndChangesAreAnnounced) {
  std::unique_ptr<OfficeImage> image = Decode(Encoded(ImageFormat::Png, 8, 8));
  const std::vector<uint8_t> bytes = image->Data();
  EXPECT_EQ(uint32_t(image->CalculateCrc32()), test::Crc32Of(bytes));
  EXPECT_TRUE(image->Crc32().has_value());
  int changing = 0, changed = 0;
  image->OnChanging.Add([&](void* sender, EventArgs&) {
    EXPECT_EQ(sender, image.get());
    ++changing;
  });
  image->OnChanged.Add([&](void*, EventArgs&) { ++changed; });
  image->SetResolution(96, 96);  // no change
  EXPECT_EQ(changed, 0);
  image->SetResolution(200, 200);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(image->Crc32().has_value());
  EXPECT_NE(uint32_t(image->CalculateCrc32()), test::Crc32Of(bytes));
  EXPECT_NEAR(Decode(image->Data())->GetHorizontalResolution(), 200, 0.01);

  // A clone keeps the office facts and the CRC-32.
  image->SetUri(u"http://example.com/a.png");
  image->SetSuppressStorePlaceholder(true);
  image->SetIsLoaded(false);
  std::unique_ptr<OfficeImage> copy = image->Clone();
  EXPECT_EQ(copy->GetUri(), u"http://example.com/a.png");
  EXPECT_EQ(copy->Crc32(), image->Crc32());
  EXPECT_TRUE(copy->GetSuppressStore());  // a placeholder whose picture is suppressed
  copy->SetIsLoaded(true);
  EXPECT_FALSE(copy->GetSuppressStore());
}

TEST(ImageCacheTest, EqualPicturesAreStoredOnceAndCollidingOnesApart) {
  ImageCache cache;
  auto first = Decode(Encoded(ImageFormat::Png, 12, 12, 1));
  auto second = Decode(Encoded(ImageFormat::Png, 12, 12, 1));
  OfficeImage* secondRaw = second.get();
  auto r1 = test::CreateImage(cache, first);
  auto r2 = test::CreateImage(cache, second);
  EXPECT_EQ(first, nullptr);   // taken over
  ASSERT_NE(second, nullptr);  // left to the caller
  EXPECT_EQ(second.get(), secondRaw);
  EXPECT_EQ(r1->GetImage(), r2->GetImage());
  EXPECT_EQ(cache.Count(), 1);

  // A different picture forged to the same CRC-32 is kept as well, under the same key.
  std::vector<uint8_t> other = Encoded(ImageFormat::Png, 12, 12, 2);
  test::ForgeCrc32(other, uint32_t(r1->GetImage()->CalculateCrc32()));
  auto collider = Decode(other);
  ASSERT_NE(collider, nullptr);
  ASSERT_EQ(collider->CalculateCrc32(), r1->GetImage()->CalculateCrc32());
  auto r3 = test::CreateImage(cache, collider);
  EXPECT_EQ(collider, nullptr);
  EXPECT_NE(r3->GetImage(), r1->GetImage());
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(r3->GetImage()->Pixels(), test::Picture(12, 12, 2));
  EXPECT_EQ(cache.GetImageKey(r3->GetImage()), cache.GetImageKey(r1->GetImage()));
  // Adding the same bytes again under the key is refused.
  EXPECT_THROW(cache.AddImage(Decode(other), r1->GetImage()->CalculateCrc32()),
               core::ArgumentException);

  EXPECT_EQ(cache.GetImage(12345), nullptr);
  EXPECT_EQ(cache.GetImageKey(secondRaw), -1);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(ImageCacheTest, ReferencesForwardAndCloneIntoOtherCaches) {
  ImageCache a, b;
  auto image = Decode(Encoded(ImageFormat::Jpeg, 30, 20, 0, 150));
  auto ref = test::CreateImage(a, image);
  EXPECT_EQ(ref->GetSizeInPixels(), (Size{30, 20}));
  EXPECT_EQ(ref->GetSizeInTwips(), (Size{288, 192}));
  EXPECT_EQ(ref->GetRawFormat(), OfficeImageFormat::Jpeg);
  EXPECT_EQ(ref->CalculateCrc32(), ref->GetImage()->CalculateCrc32());
  ref->SetUri(u"file:///a.jpg");  // written into the shared image
  EXPECT_EQ(ref->GetImage()->GetUri(), u"file:///a.jpg");

  auto same = ref->Clone();
  EXPECT_EQ(same->GetImage(), ref->GetImage());
  EXPECT_EQ(same->Owner(), &a);
  auto other = ref->Clone(&b);
  EXPECT_EQ(other->Owner(), &b);
  EXPECT_NE(other->GetImage(), ref->GetImage());
  EXPECT_EQ(other->GetImage()->Data(), ref->GetImage()->Data());
  EXPECT_EQ(other->GetUri(), u"file:///a.jpg");
  auto again = ref->Clone(&b);  // b already holds an equal picture
  EXPECT_EQ(again->GetImage(), other->GetImage());
  EXPECT_EQ(b.Count(), 1);

  // Re-pointing leaves the old image in its cache.
  auto png = Decode(Encoded(ImageFormat::Png, 5, 5));
  auto pngRef = test::CreateImage(a, png);
  OfficeImage* old = ref->GetImage();
  ref->SetImage(pngRef->GetImage());
  EXPECT_EQ(ref->GetRawFormat(), OfficeImageFormat::Png);
  EXPECT_EQ(a.GetImageKey(old), old->CalculateCrc32());
}

TEST(OfficeImageTest, BoundsInABoxForEachSizeMode) {
  const RectF box{10, 20, 110, 70};  // 100 x 50
  const struct {
    ImageSizeMode mode;
    Size image;
    RectF expected;
  } cases[] = {
      {ImageSizeMode::Normal, {30, 40}, {10, 20, 40, 60}},
      {ImageSizeMode::AutoSize, {30, 40}, {10, 20, 40, 60}},
      {ImageSizeMode::StretchImage, {30, 40}, box},
      {ImageSizeMode::CenterImage, {30, 40}, {45, 25, 75, 65}},
      {ImageSizeMode::CenterImage, {200, 100}, {-40, -5, 160, 95}},  // overhangs equally
      {ImageSizeMode::ZoomImage, {20, 20}, {35, 20, 85, 70}},
      {ImageSizeMode::ZoomImage, {400, 100}, {10, 32.5f, 110, 57.5f}},
      {ImageSizeMode::Squeeze, {400, 100}, {10, 32.5f, 110, 57.5f}},
      {ImageSizeMode::Squeeze, {20, 20}, {0, 0, 20, 20}},
      {ImageSizeMode::Tile, {20, 20}, {0, 0, 20, 20}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CalculateImageBounds(box, c.image, c.mode), c.expected) << int(c.mode);
  EXPECT_EQ(OfficeImage::GetContentType(OfficeImageFormat::Png), u"image/png");
  EXPECT_EQ(OfficeImage::GetExtension(OfficeImageFormat::Jpeg), u"jpg");
  EXPECT_EQ(OfficeImage::GetExtension(OfficeImageFormat::Exif), u"");
  EXPECT_EQ(OfficeImage::GetContentType(OfficeImageFormat::Wmf), u"application/x-msmetafile");
}

}  // namespace
}  // namespace qv::wp
