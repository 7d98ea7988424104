// Pictures read from RTF: the declared kinds, sizes and scales, the image cache shared by
// equal pictures (and not by different ones that happen to share a CRC), bytes that decode
// as nothing, the invalid declarations, and the pictures our writer stores read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/metafile.h"
#include "wordprocessor/formats/rtf/export/rtf_exporter.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp::test {
namespace {

using platform::imaging::ImageFormat;

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

class RtfPicturesFixture : public RtfReaderFixture {
 protected:
  std::vector<InlinePictureRun*> Pictures() const {
    std::vector<InlinePictureRun*> result;
    for (int32_t r = 0; r < Main()->Runs().Count(); ++r)
      if (auto* run = dynamic_cast<InlinePictureRun*>(Main()->Runs().GetItem(r)))
        result.push_back(run);
    return result;
  }
  void ReadPicture(const std::string& keywords, const std::vector<uint8_t>& bytes) {
    model = DocumentModel::CreateNew();
    Read("{\\rtf1\\pard a{\\pict" + keywords + " " + Hex(bytes) + "}b\\par}");
  }
};

// 40 x 20 pixels at 96 per inch: 600 x 300 twips.
std::vector<uint8_t> Png40x20(int seed = 1) {
  return Encoded(ImageFormat::Png, 40, 20, seed, 96);
}

TEST_F(RtfPicturesFixture, SizesAndScalesByKind) {
  struct Case {
    const char* Keywords;
    std::vector<uint8_t> Bytes;
    int32_t ScaleX, ScaleY;
  };
  const std::vector<uint8_t> emf = EmfBytes(40, 30);
  const std::vector<Case> cases = {
      // The goal sizes show only in the scales, whatever \picw and \pich say.
      {"\\pngblip\\picw1\\pich1\\picwgoal1200\\pichgoal600", Png40x20(), 200, 200},
      {"\\pngblip", Png40x20(), 100, 100},
      {"\\pngblip\\picscalex50\\picscaley0", Png40x20(), 50, 100},
      {"\\jpegblip\\picwgoal300", Encoded(ImageFormat::Jpeg, 40, 20, 1, 96), 50, 100},
      // A metafile's declared size in hundredths of a millimetre gives its goal.
      {"\\emfblip\\picw2540\\pich2540", emf, 100, 100},
      {"\\emfblip\\picw2540\\pich2540\\picwgoal2880", emf, 200, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keywords);
    ReadPicture(c.Keywords, c.Bytes);
    const std::vector<InlinePictureRun*> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    // PNG keeps its resolution in pixels per metre: 96 per inch comes back a hair off.
    EXPECT_NEAR(pictures[0]->GetScaleX(), c.ScaleX, 1.01);
    EXPECT_NEAR(pictures[0]->GetScaleY(), c.ScaleY, 1.01);
    EXPECT_EQ(Paragraphs()[0].size(), 3u);  // a, the picture, b
  }
  ReadPicture("\\emfblip\\picw2540\\pich2540", emf);
  EXPECT_EQ(Pictures()[0]->Image()->GetRawFormat(), OfficeImageFormat::Emf);
}

TEST_F(RtfPicturesFixture, InvalidDeclarationsAndUndecodableBytes) {
  for (const char* keywords : {"\\wbmbitspixel2", "\\wbitmap1", "\\dibitmap1", "\\wbmplanes2",
                               "\\wbmplanes", "\\picw", "\\pichgoal", "\\picscalex"}) {
    SCOPED_TRACE(keywords);
    EXPECT_EQ(ReadError(std::string("{\\rtf1{\\pict") + keywords + " 00}}"), "Invalid RTF file");
  }
  EXPECT_EQ(ReadError("{\\rtf1{\\pict\\wbitmap0\\wbmbitspixel\\pngblip " + Hex(Png40x20()) + "}}"),
            "");
  EXPECT_EQ(Pictures().size(), 1u);
  // Bytes that are no picture, and an empty group, give nothing and no error.
  const std::vector<uint8_t> corrupt = {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37, 0x00, 0x42};
  for (const std::string& rtf : {"{\\rtf1\\pard a{\\pict\\jpegblip " + Hex(corrupt) + "}b\\par}",
                                 std::string("{\\rtf1\\pard a{\\pict\\pngblip}b\\par}")}) {
    EXPECT_EQ(ReadError(rtf), "");
    EXPECT_TRUE(Pictures().empty());
    EXPECT_EQ(Paragraphs()[0], u"ab");
  }
}

TEST_F(RtfPicturesFixture, EqualPicturesShareAnImageAndCollidingOnesDoNot) {
  const std::string png = Hex(Png40x20());
  Read("{\\rtf1\\pard{\\pict\\pngblip " + png + "}{\\pict\\pngblip " + png + "}\\par}");
  ASSERT_EQ(Pictures().size(), 2u);
  EXPECT_EQ(model->GetImageCache()->Count(), 1);
  EXPECT_EQ(Pictures()[0]->Image()->GetImage(), Pictures()[1]->Image()->GetImage());

  // A second picture forced to the first one's CRC-32 is a picture of its own.
  const std::vector<uint8_t> first = Png40x20(1);
  std::vector<uint8_t> second = Png40x20(2);
  ForgeCrc32(second, Crc32Of(first));
  ASSERT_EQ(Crc32Of(second), Crc32Of(first));
  model = DocumentModel::CreateNew();
  Read("{\\rtf1\\pard{\\pict\\pngblip " + Hex(first) + "}{\\pict\\pngblip " + Hex(second) +
       "}\\par}");
  ASSERT_EQ(Pictures().size(), 2u);
  EXPECT_EQ(model->GetImageCache()->Count(), 2);
  EXPECT_NE(Pictures()[0]->Image()->GetImage(), Pictures()[1]->Image()->GetImage());
}

// What our writer stores comes back: the formats, the scales and the URI.
TEST_F(RtfPicturesFixture, WrittenPicturesReadBack) {
  PieceTable* story = Main();
  story->InsertText(0, u"abcd");
  story->InsertInlinePicture(1, OfficeImage::CreateImage(Png40x20()), 150, 50);
  story->InsertInlinePicture(3, OfficeImage::CreateImage(Encoded(ImageFormat::Jpeg, 16, 8)));
  story->InsertInlinePicture(5, OfficeImage::CreateImage(EmfBytes(40, 30)));
  std::unique_ptr<OfficeImage> emf = OfficeImage::CreateImage(EmfBytes(40, 30));
  story->InsertInlinePicture(
      7,
      OfficeImage::CreateImage(platform::graphics::Metafile::Load(emf->GetWmfImageBytes()).Save()));
  story->InsertInlinePicture(8, OfficeImage::CreateImage(Encoded(ImageFormat::Gif, 8, 8)));
  Pictures()[1]->Image()->SetUri(u"images/b.jpg");
  const std::vector<InlinePictureRun*> before = Pictures();
  ASSERT_EQ(before.size(), 5u);
  std::vector<OfficeImageFormat> formats;
  std::vector<core::Size> sizes;
  for (InlinePictureRun* run : before) {
    formats.push_back(run->Image()->GetRawFormat());
    sizes.push_back(run->GetActualSize());
  }
  formats[4] = OfficeImageFormat::Png;  // GIF is stored as PNG
  const std::string rtf = core::U8(RtfExporter(model.get(), nullptr).ExportToString());

  model = DocumentModel::CreateNew();
  Read(rtf);
  const std::vector<InlinePictureRun*> after = Pictures();
  ASSERT_EQ(after.size(), 5u) << rtf.substr(0, 2000);
  EXPECT_EQ(Paragraphs()[0].size(), 9u);
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i]->Image()->GetRawFormat(), formats[i]);
    EXPECT_NEAR(after[i]->GetActualSize().Width, sizes[i].Width, 2);
    EXPECT_NEAR(after[i]->GetActualSize().Height, sizes[i].Height, 2);
  }
  EXPECT_EQ(after[1]->Image()->GetUri(), u"images/b.jpg");
}

// Device-independent and device-dependent bitmaps, a declared size of -1 read as 65535 (and
// -200 kept, so the picture's own size is used), and the pseudo-inline mark of \picprop.
TEST_F(RtfPicturesFixture, BitmapPayloadsAndDeclaredSizes) {
  // A 2 x 2 24-bit DIB: the header, then two rows of two pixels padded to four bytes.
  const std::string dib =
      "28000000020000000200000001001800000000001000000000000000000000000000000000000000"
      "0000ff00ff000000ff0000ffffff0000";
  model = DocumentModel::CreateNew();
  Read("{\\rtf1\\pard{\\pict\\dibitmap0\\picw2\\pich2 " + dib + "}\\par}");
  ASSERT_EQ(Pictures().size(), 1u);
  EXPECT_EQ(Pictures()[0]->Image()->GetSizeInPixels(), (core::Size{2, 2}));
  // 8 x 2 pixels of one bit each, two bytes a row.
  model = DocumentModel::CreateNew();
  Read(
      "{\\rtf1\\pard{\\pict\\wbitmap0\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2\\picw8\\pich2 "
      "aa55aa55}\\par}");
  ASSERT_EQ(Pictures().size(), 1u);
  EXPECT_EQ(Pictures()[0]->Image()->GetSizeInPixels(), (core::Size{8, 2}));

  const std::vector<uint8_t> emf = EmfBytes(40, 30);
  // 65535 hundredths of a millimetre are 37153 twips: a goal of 1440 is about 4 percent.
  ReadPicture("\\emfblip\\picw-1\\pich2540\\picwgoal1440\\pichgoal1440", emf);
  ASSERT_EQ(Pictures().size(), 1u);
  EXPECT_NEAR(Pictures()[0]->GetScaleX(), 4, 0.5);
  EXPECT_NEAR(Pictures()[0]->GetScaleY(), 100, 0.5);
  ReadPicture("\\emfblip\\picw-200\\pich2540", emf);
  ASSERT_EQ(Pictures().size(), 1u);
  EXPECT_NEAR(Pictures()[0]->GetScaleX(), 100, 0.5);

  // The picture's own shape properties are read with it, not as text.
  model = DocumentModel::CreateNew();
  Read("{\\rtf1\\pard{\\pict{\\*\\picprop{\\sp{\\sn fPseudoInline}{\\sv 1}}}\\pngblip " +
       Hex(Png40x20()) + "}x\\par}");
  ASSERT_EQ(Pictures().size(), 1u);
  EXPECT_EQ(Paragraphs()[0].size(), 2u);
}

}  // namespace
}  // namespace qv::wp::test
