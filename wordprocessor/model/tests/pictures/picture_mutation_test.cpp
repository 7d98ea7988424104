// Bounded random mutation of pictures on their way into a document: every mutated input is
// refused (null, or a core::Exception when pixels or converted bytes are asked for) or
// measured, keyed, decoded and converted without a fault; the sanitizers catch the rest.
#include <gtest/gtest.h>

#include <random>

#include "platform/graphics/metafile.h"
#include "tests/support/byte_mutator.h"
#include "wordprocessor/model/pictures/metafile_helper.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace {

namespace gfx = platform::graphics;
using platform::imaging::ImageFormat;

constexpr int kRounds = 2000;

// Everything a document asks of a picture it holds.
void Exercise(OfficeImage& image) {
  (void)image.GetSizeInTwips();
  (void)image.SizeInHundredthsOfMillimeter();
  (void)image.GetSizeInOriginalUnits();
  (void)image.CalculateCrc32();
  try {
    if (image.IsMetafile()) {
      (void)image.GetEmfImageBytes();
      (void)image.GetWmfImageBytes();
    } else {
      (void)image.Pixels();
    }
  } catch (const core::Exception&) {
  }
}

template <typename Read>
void Mutate(const char* name, const std::vector<std::vector<uint8_t>>& seeds, Read read) {
  std::mt19937 rng(8151);
  int accepted = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<uint8_t> input =
        qv::test::MutateBytes(seeds[size_t(round) % seeds.size()], rng);
    try {
      core::MemoryStream stream(input);
      if (std::unique_ptr<OfficeImage> image = read(stream)) {
        ++accepted;
        Exercise(*image);
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << " round " << round << " threw " << e.what();
    }
  }
  EXPECT_GT(accepted, 0) << name;
}

std::vector<uint8_t> Wmf(bool placeable) {
  gfx::WmfMetafile m;
  auto words = [](std::initializer_list<int> values) {
    std::vector<uint8_t> p;
    for (int v : values) {
      p.push_back(uint8_t(v));
      p.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return p;
  };
  m.AddRecord(gfx::wmf::kSetMapMode, words({8}));
  m.AddRecord(gfx::wmf::kSetWindowExt, words({150, 300}));
  m.AddRecord(gfx::wmf::kRectangle, words({100, 200, 10, 10}));
  if (placeable) m.SetPlaceable(gfx::WmfPlaceableHeader{{0, 0, 300, 150}, 1440, 0, 0, 0});
  return m.Write();
}

TEST(PictureMutationTest, OfficeImagesOfEveryFormat) {
  Mutate("picture",
         {test::Encoded(ImageFormat::Png, 12, 9), test::Encoded(ImageFormat::Jpeg, 12, 9, 0, 72),
          test::Encoded(ImageFormat::Gif, 12, 9), test::Encoded(ImageFormat::Bmp, 12, 9, 0, 96),
          test::Encoded(ImageFormat::Tiff, 12, 9), test::EmfBytes(30, 20), Wmf(false), Wmf(true)},
         [](core::Stream& s) { return OfficeImage::CreateImage(s); });
}

TEST(PictureMutationTest, MetafilesFromBitsAndTheirDeclaredSize) {
  Mutate("metafile", {test::EmfBytes(30, 20), Wmf(false), Wmf(true)}, [](core::Stream& s) {
    const std::vector<uint8_t> bytes = s.ReadToEnd();
    std::unique_ptr<OfficeImage> image =
        MetafileHelper::CreateMetafile(s, gfx::MapMode::Anisotropic, 100, 100);
    if (auto* metafile = dynamic_cast<OfficeMetafile*>(image.get())) {
      const Size size = MetafilePhysicalDimensionCalculator().Calculate(*metafile, bytes);
      EXPECT_GE(size.Width, 0);
      EXPECT_GE(size.Height, 0);
    }
    return image;
  });
}

TEST(PictureMutationTest, PackedDibs) {
  std::vector<uint8_t> dib24 = test::Encoded(ImageFormat::Bmp, 7, 5);
  dib24.erase(dib24.begin(), dib24.begin() + 14);
  std::vector<uint8_t> pal8 = {40, 0, 0,   0, 3, 0,   0, 0, 2,   0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
                               8,  0, 0,   0, 0, 0,   0, 0, 0,   0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0,
                               0,  0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 1, 2, 0, 2, 2, 2, 0};
  std::vector<uint8_t> bitfields = {40, 0, 0,    0, 2, 0, 0,    0, 1, 0, 0, 0,    1,    0,
                                    16, 0, 3,    0, 0, 0, 4,    0, 0, 0, 0, 0,    0,    0,
                                    0,  0, 0,    0, 0, 0, 0,    0, 0, 0, 0, 0,    0,    0xF8,
                                    0,  0, 0xE0, 7, 0, 0, 0x1F, 0, 0, 0, 0, 0xF8, 0x1F, 0};
  Mutate("DIB", {dib24, pal8, bitfields}, [](core::Stream& s) { return CreateImageFromDib(s); });
}

}  // namespace
}  // namespace qv::wp
