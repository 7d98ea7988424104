// The platform picture: loading every format with its header facts, saving its own bytes,
// memory bitmaps, resolution changes, encoding in other formats, metafiles, and bitmaps
// recorded as metafiles.
#include "platform/graphics/image.h"

#include <gtest/gtest.h>

#include "platform/graphics/tests/metafile_samples.h"
#include "platform/imaging/image_codecs.h"

namespace qv::platform::graphics {
namespace {

// Builds a small patterned bitmap that the tests encode, load into an Image and compare with what
// comes back. Loading reads the header facts and keeps the bytes; pixels are decoded when Pixels
// is called, which is why a damaged file can load and fail later. Metafiles go through the same
// class but have no pixels to give.
imaging::Bitmap Picture(int32_t w, int32_t h) {
  imaging::Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixel(x, y, imaging::MakeArgb(uint8_t(x * 9), uint8_t(y * 13), uint8_t(x ^ y)));
  return b;
}

TEST(ImageTest, LoadsEveryRasterFormatWithItsHeaderFacts) {
  const imaging::Bitmap b = Picture(21, 13);
  imaging::EncodeOptions options;
  // Different values for the two axes reveal a swap of horizontal and vertical.
  options.Dpi = imaging::Resolution{150, 300};
  const struct {
    imaging::ImageFormat codec;
    ImageDataFormat format;
    float dpiX, dpiY;
  } cases[] = {
      {imaging::ImageFormat::Png, ImageDataFormat::Png, 150, 300},
      {imaging::ImageFormat::Jpeg, ImageDataFormat::Jpeg, 150, 300},
      {imaging::ImageFormat::Bmp, ImageDataFormat::Bitmap, 150, 300},
      {imaging::ImageFormat::Tiff, ImageDataFormat::Tiff, 150, 300},
      {imaging::ImageFormat::Gif, ImageDataFormat::Gif, 96, 96},  // GIF states none
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = imaging::EncodeImage(b, c.codec, options);
    Image image;
    image.LoadFromBytes(bytes);
    EXPECT_EQ(image.DataFormat(), c.format);
    EXPECT_EQ(image.PixelSize(), (core::Size{21, 13}));
    // The tolerance is needed because PNG and BMP store whole pixels per metre: 150 dpi is 5905.5,
    // stored as 5906, which reads back as about 150.01.
    EXPECT_NEAR(image.HorizontalResolution(), c.dpiX, 0.05);
    EXPECT_NEAR(image.VerticalResolution(), c.dpiY, 0.05);
    EXPECT_EQ(image.PhysicalDimension(), (SizeF{21, 13}));
    EXPECT_EQ(image.Data(), bytes);  // saved unchanged
    // Asking for the format the picture already has returns its own bytes. Encoding a JPEG anew
    // would change them and lose quality.
    EXPECT_EQ(image.Encode(c.format), bytes);
    EXPECT_EQ(image.Pixels().Width(), 21);
    EXPECT_TRUE(Image::CanLoad(bytes));
  }
}

TEST(ImageTest, MemoryBitmapsSaveAsPngAndResolutionsAreWrittenAgain) {
  Image image;
  image.SetBitmap(Picture(8, 6));
  EXPECT_EQ(image.DataFormat(), ImageDataFormat::MemoryBitmap);
  // A bitmap set from memory has no file bytes of its own, so Data produces them as PNG, which is
  // lossless and therefore decodes to an equal bitmap.
  EXPECT_EQ(imaging::DetectImageFormat(image.Data()), imaging::ImageFormat::Png);
  EXPECT_EQ(imaging::DecodeImage(image.Data()), Picture(8, 6));

  Image jpeg;
  jpeg.LoadFromBytes(imaging::EncodeJpeg(Picture(8, 6), 90));
  // After this the loaded bytes no longer state the right resolution, so Data has to return
  // changed ones. The second image reads them back to prove that the new values are in the file
  // and not just in the object.
  jpeg.SetResolution(200, 100);
  Image back;
  back.LoadFromBytes(jpeg.Data());
  EXPECT_EQ(back.DataFormat(), ImageDataFormat::Jpeg);
  EXPECT_FLOAT_EQ(back.HorizontalResolution(), 200);
  EXPECT_FLOAT_EQ(back.VerticalResolution(), 100);

  // Other formats through their codecs; formats without one are refused.
  EXPECT_EQ(imaging::DetectImageFormat(jpeg.Encode(ImageDataFormat::Tiff)),
            imaging::ImageFormat::Tiff);
  EXPECT_EQ(imaging::DetectImageFormat(image.Encode(ImageDataFormat::Bitmap)),
            imaging::ImageFormat::Bmp);
  // MemoryBitmap is refused although it is this picture's own DataFormat, because it names a state
  // in memory and not a file format.
  for (ImageDataFormat f :
       {ImageDataFormat::Icon, ImageDataFormat::Exif, ImageDataFormat::MemoryBitmap,
        ImageDataFormat::Emf, ImageDataFormat::Unknown})
    EXPECT_THROW(image.Encode(f), ImageException) << int(f);
}

TEST(ImageTest, ClonesShareDataAndClearingEmpties) {
  Image image;
  image.LoadFromBytes(imaging::EncodePng(Picture(5, 4)));
  image.Pixels();  // pixels decoded before the copy are shared with it
  std::unique_ptr<Image> copy = image.Clone();
  // Comparing addresses, not contents, proves that the bytes and the decoded pixels exist once for
  // both pictures.
  EXPECT_EQ(&copy->Data(), &image.Data());
  EXPECT_EQ(&copy->Pixels(), &image.Pixels());
  // Clearing lets go of the data in this picture alone; the copy must still report its width at
  // the end. An empty picture answers 96 for its resolution but throws when asked for data.
  image.Clear();
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.HorizontalResolution(), 96);
  EXPECT_THROW(image.Data(), ImageException);
  EXPECT_EQ(copy->Width(), 5);
}

TEST(ImageTest, BrokenBytesAreRefusedAndLeaveThePictureAsItWas) {
  Image image;
  image.LoadFromBytes(imaging::EncodePng(Picture(5, 4)));
  std::vector<uint8_t> png = imaging::EncodePng(Picture(5, 4));
  std::vector<uint8_t> broken = png;
  // A PNG signature takes 8 bytes and the header chunk 25, so the first 33 hold the size and 40
  // keeps them whole. The 20 byte version below stops after the width, before the height, and is
  // refused on loading.
  broken.resize(40);  // the header survives, the pixels do not
  for (const std::vector<uint8_t>& bad :
       {std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>'}, std::vector<uint8_t>{},
        std::vector<uint8_t>(png.begin(), png.begin() + 20)}) {
    EXPECT_FALSE(Image::CanLoad(bad));
    EXPECT_THROW(image.LoadFromBytes(bad), ImageException);
    // The earlier picture is still there, so a failed load must not touch the object before the
    // new bytes have been accepted.
    EXPECT_EQ(image.Width(), 5);
  }
  Image lazy;
  lazy.LoadFromBytes(broken);
  EXPECT_EQ(lazy.Width(), 5);
  EXPECT_THROW(lazy.Pixels(), ImageException);
}

TEST(ImageTest, MetafilesReportTheirBoundsResolutionAndPhysicalSize) {
  Image emf;
  const std::vector<uint8_t> emfBytes = test::SampleEmf(200, 100).Write();
  emf.LoadFromBytes(emfBytes);
  EXPECT_EQ(emf.DataFormat(), ImageDataFormat::Emf);
  EXPECT_TRUE(emf.IsMetafile());
  EXPECT_EQ(emf.PixelSize(), (core::Size{200, 100}));
  EXPECT_FLOAT_EQ(emf.HorizontalResolution(), 96);
  // The physical size is in hundredths of a millimetre: 200 pixels at 96 dpi are 200 / 96 * 2540 =
  // 5291.7, rounded to 5292.
  EXPECT_EQ(emf.PhysicalDimension(), (SizeF{5292, 2646}));
  EXPECT_EQ(emf.Data(), emfBytes);
  ASSERT_NE(emf.GetMetafile(), nullptr);
  EXPECT_THROW(emf.Pixels(), ImageException);
  EXPECT_THROW(emf.SetResolution(100, 100), ImageException);

  Image wmf;
  wmf.LoadFromBytes(test::SampleWmf().Write());
  EXPECT_EQ(wmf.DataFormat(), ImageDataFormat::Wmf);
  EXPECT_EQ(wmf.PixelSize(), (core::Size{300, 150}));
}

TEST(ImageTest, BitmapsRecordedAsMetafilesKeepTheirFrame) {
  // The frame is one pixel larger than the picture both ways, so bounds of 11 by 8 must come from
  // the arguments and not from the bitmap.
  const EmfMetafile emf = RecordBitmapAsEmf(Picture(10, 7), 11, 8);
  const Metafile m = Metafile::Load(emf.Write());
  EXPECT_EQ(m.Bounds(), (RectL{0, 0, 11, 8}));
  // Records does not list the header or the closing record, so a recorded bitmap counts as a
  // single one.
  ASSERT_EQ(m.Emf()->Records().size(), 1u);
  EXPECT_EQ(m.Emf()->Records()[0].Type, emf::kStretchDiBits);
  const Metafile wmf = Metafile::Load(ConvertEmfToWmf(emf).Write());
  EXPECT_EQ(wmf.Kind(), MetafileKind::Wmf);
  EXPECT_EQ(wmf.Bounds(), (RectL{0, 0, 11, 8}));
  EXPECT_THROW(RecordBitmapAsEmf(imaging::Bitmap(), 1, 1), ImageException);
}

}  // namespace
}  // namespace qv::platform::graphics
