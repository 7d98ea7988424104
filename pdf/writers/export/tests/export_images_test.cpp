// Images and patterns: shared images, soft masks, JPEG pass-through, image dictionaries,
// hatch, tile and edge patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/writers/export/export_images.h"
#include "pdf/writers/export/page_content.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"

namespace qv::pdf {
namespace {

namespace im = platform::imaging;
namespace gr = platform::graphics;

// Draws pictures and pattern fills on pages of an in-memory file and checks the image list, the
// pattern list, the page content and the saved bytes. Gradient makes pixels with predictable
// values, which LoadGraphic turns into a picture from encoded bytes where a test needs a certain
// format. Drawing registers the picture with the file's shared resources and writes the command
// that shows it, and saving then writes the image objects. Pictures that cannot be converted leave
// no image object behind but a warning that names their pages, read after the save.
im::Bitmap Gradient(int32_t w, int32_t h, bool alpha) {
  im::Bitmap b(w, h);
  // Alpha runs from 0 in the left column to 255 in the right one; for a width of 6 it is 0, 51,
  // 102, 153, 204, 255. A width of 1 divides by 1 instead of 0. The factor 17 reaches 255 at x =
  // 15, so widths up to 16 do not wrap.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixel(x, y,
                 im::MakeArgb(static_cast<uint8_t>(x * 17), static_cast<uint8_t>(y * 29), 90,
                              alpha ? static_cast<uint8_t>(x * 255 / std::max(w - 1, 1)) : 255));
  return b;
}

// Works for a graphic type that can be default constructed and loads itself from a stream. The
// caller owns the result and must keep it alive while a PSPDFGraphicInfo refers to it.
template <class G>
std::unique_ptr<G> LoadGraphic(const std::vector<uint8_t>& bytes) {
  auto g = std::make_unique<G>();
  core::MemoryStream m(bytes);
  g->LoadFromStream(m);
  return g;
}

std::string SaveImagesFile(PSPDFFile& file) {
  core::MemoryStream s;
  file.SaveToStream(s);
  return std::string(s.Data().begin(), s.Data().end());
}

size_t CountOf(const std::string& s, const std::string& what) {
  size_t n = 0;
  // Moves on by one character after a hit, so overlapping matches would count as well.
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST(PSPDFExportImagesTest, ABitmapDrawnOnThreePagesIsOneImage) {
  PSPDFFile file;
  gr::GraphicBitmap bmp;
  bmp.SetPixels(Gradient(8, 4, true));
  bmp.SetPixelFormat(gr::PixelFormat::pf32bit);
  for (int i = 0; i < 3; ++i) {
    gr::GraphicBitmap copy;
    // Each copy lives for one pass of the loop, so equal pictures have to be recognised by
    // something other than the object drawn. The file is saved after all the copies are gone, so
    // saving cannot read through their pointers.
    copy.Assign(bmp);
    file.AddPage()->Content().DrawGraphic(
        std::make_unique<PSPDFGraphicInfo>(&copy, core::Rect{10, 10, 50, 30}));
  }
  ASSERT_EQ(file.Catalog().Resources().ImageList().Count(), 1u) << "no soft mask for a bitmap";
  std::string pdf = SaveImagesFile(file);
  // Three draws, one object: the pages share the image by its resource name.
  EXPECT_EQ(CountOf(pdf, "/Im0 Do\r\n"), 3u);
  EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 1u);
  // The matrix scales the unit square to 40 x 20 and moves it to the rectangle's lower left
  // corner. PDF measures from the bottom, so the y is the page height less the rectangle's bottom
  // edge: 792 - 30 = 762.
  EXPECT_NE(pdf.find("q\r\n40.0000 0.0000 0.0000 20.0000 10.0000 762.0000 cm\r\n/Im0 Do\r\nQ\r\n"),
            std::string::npos);
  // Without compression the rows are plain: 8 x 4 x 3 bytes and no filter.
  EXPECT_NE(pdf.find("/Name /Im0\r\n/Width 8\r\n/Height 4\r\n/ColorSpace /DeviceRGB\r\n"
                     "/BitsPerComponent 8\r\n/Decode [0 1 0 1 0 1]\r\n/Interpolate false\r\n"
                     "/Length "),
            std::string::npos)
      << pdf;
  EXPECT_EQ(pdf.find("/Filter"), std::string::npos);
}

TEST(PSPDFExportImagesTest, PngWithTransparencyHasASoftMask) {
  for (bool compress : {false, true}) {
    PSPDFFile file;
    file.SetCompressStreams(compress);
    auto png = LoadGraphic<gr::PngImage>(im::EncodePng(Gradient(6, 3, true)));
    PSPDFPageContent& c = file.AddPage()->Content();
    c.DrawGraphic(std::make_unique<PSPDFGraphicInfo>(*png));
    PSPDFImageList& images = file.Catalog().Resources().ImageList();
    // One picture gives two entries, the colours first and then the mask the first one points to.
    ASSERT_EQ(images.Count(), 2u);
    EXPECT_EQ(images.GetItem(0)->SoftMask(), images.GetItem(1));
    std::string pdf = SaveImagesFile(file);
    EXPECT_NE(pdf.find("/Interpolate false\r\n/SMask "), std::string::npos);
    // The mask has the picture's size but a single gray component, so /Decode has one pair where
    // the colours have three.
    EXPECT_NE(pdf.find("/Name /Im1\r\n/Width 6\r\n/Height 3\r\n/ColorSpace /DeviceGray\r\n"
                       "/BitsPerComponent 8\r\n/Decode [0 1]\r\n"),
              std::string::npos);
    if (compress) {
      // Predictor 12 is the PNG "up" filter, which needs the row layout to be undone: 3 colours
      // and 6 columns. The mask below leaves out /Colors, whose default is 1.
      EXPECT_NE(pdf.find("/Filter /FlateDecode\r\n/DecodeParms <</Predictor 12 /Colors 3 "
                         "/Columns 6>>\r\n"),
                std::string::npos);
      EXPECT_NE(pdf.find("/Filter /FlateDecode\r\n/DecodeParms <</Predictor 12 /Columns 6>>\r\n"),
                std::string::npos);
    } else {
      // The zero byte is built by count, because within a plain literal it would end the string.
      // The first pixel has x = 0, so its alpha is 0.
      EXPECT_NE(pdf.find("stream\r\n" + std::string(1, '\0')), std::string::npos);
      EXPECT_EQ(pdf.find("/Filter"), std::string::npos);
    }
  }
}

TEST(PSPDFExportImagesTest, JpegBytesPassThrough) {
  // Encoded once and compared whole below, so decoding and encoding the picture again on the way
  // would show.
  std::vector<uint8_t> jpegBytes = im::EncodeJpeg(Gradient(16, 8, false), 80);
  for (bool compress : {false, true}) {
    PSPDFFile file;
    file.SetCompressStreams(compress);
    auto jpeg = LoadGraphic<gr::JpegImage>(jpegBytes);
    file.AddPage()->Content().DrawGraphic(std::make_unique<PSPDFGraphicInfo>(*jpeg));
    std::string pdf = SaveImagesFile(file);
    // DCTDecode is the one filter with and without compression: JPEG data is not deflated a second
    // time.
    EXPECT_NE(pdf.find("/Filter /DCTDecode\r\n>>\r\nstream\r\n" +
                       std::string(jpegBytes.begin(), jpegBytes.end()) + "\r\nendstream"),
              std::string::npos);
  }
}

TEST(PSPDFExportImagesTest, PicturesThatCannotBeAddedDrawNothing) {
  PSPDFFile file;
  PSPDFPageContent& c = file.AddPage()->Content();
  gr::GraphicBitmap empty;
  c.DrawGraphic(std::make_unique<PSPDFGraphicInfo>(&empty, core::Rect{0, 0, 10, 10}));
  c.DrawGraphic(nullptr);
  // Not even a saved and restored graphics state may be left in the content.
  EXPECT_EQ(c.ContentBytes(), "");
  EXPECT_EQ(file.Catalog().Resources().ImageList().Count(), 0u);
}

// A picture kind the writer has no conversion for.
class UnknownGraphic : public gr::Graphic {
 public:
  // Not empty, so the picture passes as a real one and is refused for its kind; otherwise the
  // message would be that it is empty.
  bool Empty() const override { return false; }
  int32_t Width() const override { return 4; }
  int32_t Height() const override { return 4; }
  void SetSize(int32_t, int32_t) override {}
  void Draw(gr::Canvas&, const core::Rect&) const override {}
  void LoadFromStream(core::Stream&) override {}
  void SaveToStream(core::Stream& s) const override { s.WriteBytes(std::vector<uint8_t>{1}); }
  std::unique_ptr<gr::Graphic> NewInstance() const override {
    return std::make_unique<UnknownGraphic>();
  }
};

// A drawing whose playing fails, counting the tries.
class FailingDrawing : public gr::GraphicMetafile {
 public:
  bool Empty() const override { return false; }
  void Draw(gr::Canvas&, const core::Rect&) const override {
    // Counted before the throw, so failed tries are included.
    ++plays;
    throw core::Exception(std::string_view("the drawing cannot be played"));
  }
  void SaveToStream(core::Stream& s) const override { s.WriteBytes(std::vector<uint8_t>{2}); }
  // Mutable because Draw is const.
  mutable int plays = 0;
};

TEST(PSPDFExportImagesTest, PicturesThatCannotBeConvertedAreToldOnceWithTheirPages) {
  // A JPEG with a stray byte after its first segment: the decoder reads past it, the header
  // scan does not.
  std::vector<uint8_t> damaged = im::EncodeJpeg(Gradient(16, 8, false), 80);
  // Bytes 0 and 1 are the start marker; the first segment's own marker must begin here for the
  // offsets below to hold.
  ASSERT_EQ(damaged[2], 0xFF);
  // The length is big-endian at bytes 4 and 5 and counts those two bytes, so the segment ends at 4
  // plus the length. A length of 16 gives offset 20.
  const size_t firstSegmentEnd = 4 + (size_t(damaged[4]) << 8 | damaged[5]);
  // Inserted, not overwritten: the segments that follow are intact but one byte further on.
  damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(firstSegmentEnd), 0x00);
  struct Case {
    const char* name;
    // Builds a new picture for each case. The JPEG's lambda refers to the local bytes, so it must
    // run within this test.
    std::function<std::unique_ptr<gr::Graphic>()> make;
    // In ascending order, as the last one is also the number of pages made.
    std::vector<int32_t> pages;  // drawn twice on the first
    const char* told;            // null: drawn
  } cases[] = {
      {"damaged JPEG", [&] { return LoadGraphic<gr::JpegImage>(damaged); }, {2}, nullptr},
      {"unknown kind",
       [] { return std::make_unique<UnknownGraphic>(); },
       {2},
       "Pictures on page 2 were left out of the PDF file: pictures of this kind cannot be "
       "written."},
      {"empty",
       [] { return std::make_unique<gr::GraphicBitmap>(); },
       {1, 2},
       "Pictures on pages 1, 2 were left out of the PDF file: the picture is empty."},
      {"failing drawing",
       [] { return std::make_unique<FailingDrawing>(); },
       {1, 2, 3, 5, 6, 7},
       "Pictures on pages 1-3, 5-7 were left out of the PDF file: the drawing cannot be "
       "played."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PSPDFFile file;
    // Held until after the save, since each draw passes a bare pointer to it.
    std::unique_ptr<gr::Graphic> picture = c.make();
    // Pages that are not listed are added too, left blank, so that the numbers told are real ones
    // with gaps between them.
    for (int32_t page = 1; page <= c.pages.back(); ++page) {
      PSPDFPageContent& content = file.AddPage()->Content();
      if (std::find(c.pages.begin(), c.pages.end(), page) == c.pages.end()) continue;
      // The second draw on the first page must not make that page appear twice in the message.
      for (int i = page == c.pages[0] ? 2 : 1; i > 0; --i)
        content.DrawGraphic(
            std::make_unique<PSPDFGraphicInfo>(picture.get(), core::Rect{0, 0, 9, 9}));
    }
    const std::string pdf = SaveImagesFile(file);
    if (!c.told) {
      EXPECT_TRUE(file.Warnings().empty());
      EXPECT_EQ(CountOf(pdf, "/Im0 Do"), 2u);
      // The size is that of the undamaged picture, 16 x 8.
      EXPECT_NE(pdf.find("/Width 16\r\n/Height 8"), std::string::npos);
      continue;
    }
    EXPECT_EQ(pdf.find("/Subtype /Image"), std::string::npos);
    // One warning for the picture however often it was drawn; the failing drawing is drawn seven
    // times.
    ASSERT_EQ(file.Warnings().size(), 1u);
    // Two neighbouring pages stay a list, "1, 2", while three or more in a row become a range: 1,
    // 2, 3, 5, 6, 7 reads "1-3, 5-7".
    EXPECT_EQ(core::U8(file.Warnings()[0]), c.told);
    // A picture that failed is not converted again.
    if (auto* drawing = dynamic_cast<FailingDrawing*>(picture.get())) EXPECT_EQ(drawing->plays, 1);
  }
}

TEST(PSPDFExportImagesTest, Patterns) {
  PSPDFFile file;
  PSPDFPageContent& c = file.AddPage()->Content();
  c.FillRectByBrush({0, 0, 10, 10}, 0x0000FF, 6);  // cross
  c.FillRectByBrush({0, 0, 10, 10}, 0x0000FF, 6);
  // Same hatch in another colour: the colour is part of what makes a pattern, so this one is new.
  c.FillRectByBrush({0, 0, 10, 10}, 0x00FF00, 6);
  c.FillRectByBrush({0, 0, 10, 10}, 0x00FF00, 1);  // clear: nothing
  PSPDFPatternList& patterns = c.PatternList();
  ASSERT_EQ(patterns.Count(), 2u);
  // The cell is 6 x 6 with one line across and one down, both through 3. Red sits in the low byte
  // of the colour, so 0x0000FF becomes 1 0 0.
  EXPECT_EQ(patterns.GetItem(0)->GetContentData(),
            "0.5 w 1.0000 0.0000 0.0000 RG 0.0000 3.0000 m 6.0000 3.0000 l 3.0000 0.0000 m "
            "3.0000 6.0000 l S");
  // The second fill names the first fill's pattern again.
  EXPECT_EQ(CountOf(c.ContentBytes(), "/Pattern cs\r\n/Pattern0 scn\r\n"), 2u);
  EXPECT_EQ(CountOf(c.ContentBytes(), "/Pattern1 scn\r\n"), 1u);

  // A tiled picture: the pattern names the image in its resources.
  gr::GraphicBitmap tile;
  tile.SetPixels(Gradient(4, 4, false));
  c.FillRectByGraphic({0, 0, 100, 100}, 8, &tile, 4);
  ASSERT_EQ(patterns.Count(), 3u);
  // The 4 x 4 pixel image is scaled to fill a cell 8 wide and 4 high.
  EXPECT_EQ(patterns.GetItem(2)->GetContentData(), "q\r\n8.0000 0 0 4.0000 0 0 cm\r\n/Im0 Do\r\nQ");

  // Edge patterns: a full row is one rectangle over the cell; dots stay apart.
  PSPDFEdgePattern full(4, 1, {0xF}, false, 0);
  ASSERT_EQ(full.Lines().size(), 1u);
  EXPECT_EQ(full.Lines()[0], (core::Rect{0, 0, 4, 1}));
  EXPECT_EQ(full.GetContentData(), "0.0000 0.0000 0.0000 rg 0.0000 0.0000 4.0000 1.0000 re   f");
  // 0x5 sets bits 0 and 2. With true the cell is turned on its side, so the row of 4 becomes a
  // column and the dots land at y = 0 and y = 2.
  PSPDFEdgePattern dots(4, 1, {0x5}, true, 0);
  EXPECT_EQ(dots.PatternWidth(), 1);
  EXPECT_EQ(dots.PatternHeight(), 4);
  EXPECT_EQ(dots.Lines(), (std::vector<core::Rect>{{0, 0, 1, 1}, {0, 2, 1, 3}}));
  patterns.AddPattern(
      std::make_unique<PSPDFEdgePattern>(4, 1, std::vector<uint32_t>{0x5}, true, 0));
  // Equal to the pattern just added, so the count rises from 3 to 4 and not to 5. AddPattern takes
  // ownership either way.
  patterns.AddPattern(
      std::make_unique<PSPDFEdgePattern>(4, 1, std::vector<uint32_t>{0x5}, true, 0));
  EXPECT_EQ(patterns.Count(), 4u);

  std::string pdf = SaveImagesFile(file);
  EXPECT_NE(pdf.find("/Pattern\r\n<<\r\n/Pattern0 "), std::string::npos);
  // The box and both steps are 6, so the cells meet without gaps. A hatch needs no resources, but
  // the dictionary is written all the same.
  EXPECT_NE(
      pdf.find("/PatternType 1\r\n/PaintType 1\r\n/TilingType 1\r\n/BBox [0 0 6.0000 6.0000]\r\n"
               "/Matrix [1.0000 0.0000 0.0000 1.0000 0.0000 0.0000]\r\n/XStep 6.0000\r\n"
               "/YStep 6.0000\r\n/Resources\r\n<<\r\n>>\r\n"),
      std::string::npos);
  EXPECT_TRUE(pdf.find("/Resources\r\n<<\r\n/XObject <</Im0 ") != std::string::npos);
}

}  // namespace
}  // namespace qv::pdf
