// The picture formats' operations: placement, grey conversion, masks and dithering,
// scaling, metafiles, PNG alpha handling and SVG pictures without their library.
#include <gtest/gtest.h>
#include <zlib.h>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/image.h"
#include "platform/graphics/svg_image.h"
#include "platform/imaging/image_codecs.h"
#include "platform/threading/fault_report.h"
#include "reports/graphics/builtin_graphic_formats.h"
#include "reports/graphics/graphic_canvas_helpers.h"
#include "reports/graphics/report_graphics.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;
namespace img = platform::imaging;
using pg::PixelFormat;
using Prop = GraphicDrawProp;

// Draws, converts, scales and reloads small pictures through the format registry and through
// single format classes, then checks chosen pixels and properties. The helpers build the inputs in
// memory, down to PNG chunks with their checksums, so the tests need no picture files. Two colour
// orders meet in the expectations: canvas colours hold red in the lowest byte, so 0x0000FF is red
// there, while bitmap pixels hold alpha, red, green and blue from the highest byte down, so
// 0xFF0000 is red.
std::unique_ptr<pg::GraphicBitmap> FormatTestBitmap(int32_t w, int32_t h, img::Argb fill,
                                                    PixelFormat pf = PixelFormat::pf24bit) {
  auto b = std::make_unique<pg::GraphicBitmap>();
  b->SetPixels(img::Bitmap(w, h, fill));
  b->SetPixelFormat(pf);
  return b;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  // The shifts 24, 16, 8 and 0 put the highest byte first, as PNG requires: 3 is written as 0, 0,
  // 0, 3.
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(out, uint32_t(data.size()));
  // Marks where the chunk type begins, since the checksum covers type and data but not the length
  // written before them.
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // For an empty chunk such as IEND the length is 0, yet the checksum still covers the four type
  // bytes.
  PutBe32(out, uint32_t(crc32(0, out.data() + at, uInt(out.size() - at))));
}

// A PNG with a palette (red, blue), a transparency chunk making red fully transparent,
// one row of `indices` at 8 bits per pixel.
std::vector<uint8_t> PalettePng(const std::vector<uint8_t>& indices) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, uint32_t(indices.size()));
  PutBe32(ihdr, 1);
  // Depth 8 and colour type 3, a palette picture, followed by zeros for compression, filter method
  // and no interlacing.
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "PLTE", {255, 0, 0, 0, 0, 255});
  // One alpha value for each palette entry, in palette order: 0 for red, 255 for blue.
  PutChunk(png, "tRNS", {0, 255});
  // Each PNG row starts with a filter byte. The single row here uses 0, so the indices follow
  // unchanged.
  std::vector<uint8_t> raw = {0};
  raw.insert(raw.end(), indices.begin(), indices.end());
  // The buffer starts at zlib's worst-case size; compress then sets size to the bytes really
  // written, and the resize drops the unused tail, which must not enter the chunk.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(size);
  compress(z.data(), &size, raw.data(), uLong(raw.size()));
  z.resize(size);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

std::unique_ptr<pg::PngImage> LoadPng(const std::vector<uint8_t>& bytes) {
  auto png = std::make_unique<pg::PngImage>();
  core::MemoryStream s(bytes);
  png->LoadFromStream(s);
  return png;
}

// A 2 x 1 RGBA picture: white half transparent, then opaque red.
std::unique_ptr<pg::PngImage> AlphaPng() {
  img::Bitmap b(2, 1);
  b.SetPixel(0, 0, img::MakeArgb(255, 255, 255, 128));
  b.SetPixel(1, 0, img::MakeArgb(255, 0, 0, 255));
  return LoadPng(img::EncodePng(b));
}

TEST(GraphicFormatClassesTest, DrawExtPlacesThePicture) {
  const auto picture = FormatTestBitmap(100, 50, img::MakeArgb(255, 0, 0));
  DrawGraphicExt props;
  props.DrawProps = {Prop::fgdStretch, Prop::fgdKeepAspectRatio, Prop::fgdCenter};
  pg::ImageCanvas canvas(200, 200);
  // The 100 x 50 picture could grow 2 times in width and 4 in height; keeping the ratio takes 2,
  // giving 200 x 100. Centred, it covers rows 50 to 149, so the probes sit on both sides of each
  // edge.
  GraphicFormatList().DrawExt(props, canvas, *picture, {0, 0, 200, 200}, 1, 1);
  EXPECT_EQ(canvas.Pixel(100, 49), 0xFFFFFFu);
  EXPECT_EQ(canvas.Pixel(100, 50), 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(199, 149), 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(100, 150), 0xFFFFFFu);

  // Unstretched: the picture keeps its size times the scale, centred.
  pg::ImageCanvas plain(200, 200);
  props.DrawProps = {Prop::fgdCenter};
  // Half scale gives 50 x 25. The left edge is (200 - 50) / 2 = 75, so columns 75 to 124 are
  // filled. The top would be 87.5, so rows 88 and 111 are probed, which are covered whichever way
  // that is rounded.
  GraphicFormatList().DrawExt(props, plain, *picture, {0, 0, 200, 200}, 0.5, 0.5);
  EXPECT_EQ(plain.Pixel(74, 100), 0xFFFFFFu);
  EXPECT_EQ(plain.Pixel(75, 88), 0x0000FFu);
  EXPECT_EQ(plain.Pixel(124, 111), 0x0000FFu);
  EXPECT_EQ(plain.Pixel(125, 100), 0xFFFFFFu);

  // A picture without width gives factor 0 instead of dividing by zero.
  pg::GraphicMetafile empty;
  empty.SetSize(0, 50);
  props.DrawProps = {Prop::fgdStretch, Prop::fgdKeepAspectRatio, Prop::fgdClip};
  EXPECT_NO_THROW(
      WMFGraphicFormat::Instance().DrawExt(props, canvas, empty, {0, 0, 200, 200}, 1, 1));
}

TEST(GraphicFormatClassesTest, GreyConversionAndPixelFormats) {
  // These agree with the usual luma weights: 0.299 of 255 is 76.2, giving 76, and 0.587 of 255 is
  // 149.7, giving 150.
  EXPECT_EQ(GrayValue(255, 0, 0), 76);
  EXPECT_EQ(GrayValue(0, 255, 0), 150);
  EXPECT_EQ(GrayValue(255, 255, 255), 255);
  const auto red = FormatTestBitmap(2, 2, img::MakeArgb(255, 0, 0), PixelFormat::pf32bit);
  const GraphicFormatClass bmp = &BitmapGraphicFormat::Instance();
  const auto grey8 = bmp->CreateBitmap(*red, PixelFormat::pf8bit, true);
  EXPECT_EQ(grey8->GetPixelFormat(), PixelFormat::pf8bit);
  ASSERT_EQ(grey8->Palette().size(), 256u);
  // The 8-bit grey palette holds grey level n at entry n, so red's 76 is found as 0x4C in all
  // three channels.
  EXPECT_EQ(grey8->Palette()[76], 0x4C4C4Cu);
  EXPECT_EQ(grey8->Pixels().Pixel(1, 1) & 0xFFFFFF, 0x4C4C4Cu);
  // pfCustom keeps the source's 32 bits, whereas pfDevice below settles on 24.
  EXPECT_EQ(bmp->CreateBitmap(*red, PixelFormat::pfCustom, false)->GetPixelFormat(),
            PixelFormat::pf32bit);
  EXPECT_EQ(bmp->CreateBitmap(*red, PixelFormat::pfDevice, false)->GetPixelFormat(),
            PixelFormat::pf24bit);
  const auto grey24 = GraphicFormatList().CreateBitmap(*red, PixelFormat::pf24bit, true);
  EXPECT_EQ(grey24->Pixels().Pixel(0, 0) & 0xFFFFFF, 0x4C4C4Cu);
}

TEST(GraphicFormatClassesTest, OrderedDitherThresholds) {
  struct Case {
    // Each threshold is tested from both sides: 10 at (0, 0), 128 at (0, 1) and 192 at (1, 0). The
    // last two cases repeat the first and third positions 8 pixels further on, so the pattern must
    // recur there.
    int32_t X, Y;
    uint8_t Grey;
    bool White;
  } cases[] = {{0, 0, 9, false},   {0, 0, 10, true},  {0, 1, 127, false}, {0, 1, 128, true},
               {1, 0, 191, false}, {1, 0, 192, true}, {8, 8, 9, false},   {9, 8, 192, true}};
  for (const Case& c : cases) {
    // A new evenly grey bitmap is made for each case, because the dithering works in place and
    // would otherwise feed on its own output.
    img::Bitmap b(10, 10, img::MakeArgb(c.Grey, c.Grey, c.Grey));
    OrderedDither(b);
    EXPECT_EQ((b.Pixel(c.X, c.Y) & 0xFF) == 255, c.White)
        << c.X << "," << c.Y << " " << int(c.Grey);
  }
}

TEST(GraphicFormatClassesTest, TransparentDrawingAtEachQuality) {
  // A red picture with a green square that the mask colour takes out.
  auto picture = FormatTestBitmap(4, 4, img::MakeArgb(255, 0, 0));
  // The pixels are changed in a copy and then handed back with SetPixels.
  img::Bitmap px = picture->Pixels();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) px.SetPixel(x, y, img::MakeArgb(0, 255, 0));
  picture->SetPixels(px);
  for (GraphicQuality q :
       {GraphicQuality::gqDefault, GraphicQuality::gqHiQuality, GraphicQuality::gqPrint}) {
    // A canvas of its own for each quality keeps one result from hiding a failure of the next. The
    // 4 x 4 picture is doubled, so its green 2 x 2 corner covers (0, 0) to (3, 3).
    pg::ImageCanvas canvas(8, 8);
    canvas.Clear(0xFF0000);
    BitmapGraphicFormat::Instance().DrawTransparent(canvas, *picture, {0, 0, 8, 8}, 0x00FF00, q);
    EXPECT_EQ(canvas.Pixel(1, 1), 0xFF0000u) << int(q);  // the blue surface
    EXPECT_EQ(canvas.Pixel(6, 6), 0x0000FFu) << int(q);  // the red picture
  }
  // The mask of that colour: white where it was.
  const auto mask = BitmapGraphicFormat::Instance().GetMaskBitmap(*picture, 0x00FF00);
  EXPECT_EQ(mask->Pixels().Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(mask->Pixels().Pixel(3, 3) & 0xFFFFFF, 0u);
}

TEST(GraphicFormatClassesTest, ScalingKeepsTheTransparentColour) {
  auto keyed = FormatTestBitmap(4, 4, img::MakeArgb(0, 255, 0));
  keyed->SetTransparent(true);
  keyed->SetTransparentColor(0x00FF00);
  const auto scaled = GraphicFormatList().ScaleGraphicToNew(*keyed, 8, 6);
  ASSERT_TRUE(scaled);
  // The cast to a reference throws if scaling returned another class, so the test fails instead of
  // reading a wrong object.
  const auto& b = dynamic_cast<const pg::GraphicBitmap&>(*scaled);
  EXPECT_EQ(b.Width(), 8);
  EXPECT_EQ(b.Height(), 6);
  EXPECT_EQ(b.TransparentColor(), 0x00FF00u);
  // The last pixel is probed because a scale that stops short of the edge, or blends with a
  // background there, would show in that corner.
  EXPECT_EQ(b.Pixels().Pixel(7, 5) & 0xFFFFFF, 0x00FF00u);

  // A GIF has no canvas: scaling it does nothing.
  GifGraphic gif;
  core::MemoryStream s(img::EncodeGif(img::Bitmap(4, 4, img::MakeArgb(0, 0, 255))));
  gif.LoadFromStream(s);
  GraphicFormatList().ScaleGraphic(gif, 8, 8);
  EXPECT_EQ(gif.Width(), 4);
  EXPECT_EQ(GraphicFormatList().FindByGraphic(gif), &GIFGraphicFormat::Instance());

  // A PNG with alpha keeps its alpha through scaling.
  const auto png = AlphaPng();
  GraphicFormatList().ScaleGraphic(*png, 4, 2);
  EXPECT_EQ(png->Width(), 4);
  // The left pixel was half transparent. The exact alpha after scaling is left open; it only has
  // to stay below opaque, while the far right must stay fully opaque.
  EXPECT_LT(png->Pixels().Pixel(0, 0) >> 24, 255u);
  EXPECT_EQ(png->Pixels().Pixel(3, 0) >> 24, 255u);
}

TEST(GraphicFormatClassesTest, MetafilesRecordConvertAndDraw) {
  const auto emfFormat = &EMFGraphicFormat::Instance();
  auto created = emfFormat->CreateNew(100, 50, PixelFormat::pf24bit, false, 100);
  auto& meta = dynamic_cast<pg::GraphicMetafile&>(*created);
  EXPECT_EQ(meta.Width(), 100);
  EXPECT_EQ(meta.Height(), 50);
  EXPECT_TRUE(meta.Enhanced());
  EXPECT_FALSE(WMFGraphicFormat::Instance()
                   .CreateNew(10, 10, PixelFormat::pf24bit, false, 100)
                   ->Transparent());
  // With the flag set the scale stays 1; without it, it is 144 / 96 = 1.5.
  EXPECT_EQ(ScreenScale(144, 144, true).X, 1.0);
  EXPECT_EQ(ScreenScale(144, 144).X, 1.5);
  {
    // The block ends the helper's life before the metafile is examined, so the checks below see
    // the drawing after the helper has gone.
    const auto helper = emfFormat->CreateCanvasHelper(meta);
    pg::Canvas& c = helper->GetCanvas();
    c.GetBrush() = {0x0000FF, pg::BrushStyle::Solid};
    // The pen has the brush's colour, so the outline cannot disturb probes at the rectangle's
    // edge.
    c.GetPen() = pg::Pen{0x0000FF, 1};
    c.Rectangle(0, 0, 50, 50);
  }
  ASSERT_FALSE(meta.Empty());
  pg::ImageCanvas canvas(200, 100);
  // The 100 x 50 metafile is drawn at twice its size, so the 50-wide rectangle fills columns 0 to
  // 99 and column 100 is still white.
  emfFormat->Draw(canvas, meta, {0, 0, 200, 100}, GraphicQuality::gqPrint);
  EXPECT_EQ(canvas.Pixel(99, 99), 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(100, 50), 0xFFFFFFu);

  // Saved and loaded back through the registry as EMF; the report's kind finds WMF first.
  core::MemoryStream saved;
  meta.SaveToStream(saved);
  // Writing leaves the position at the end, where the loader would find nothing to recognise.
  saved.SetPosition(0);
  const auto loaded = GraphicFormatList().LoadFromStream(saved);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ClassName(), u"TMetafile");
  RpMetafile own;
  EXPECT_EQ(GraphicFormatList().FindByGraphic(own), &WMFGraphicFormat::Instance());

  // Rasterised at 32 bits, the coverage becomes the alpha.
  const auto raster = emfFormat->ConvertToBitmap(meta, PixelFormat::pf32bit);
  EXPECT_EQ(raster->Pixels().Pixel(10, 10), img::MakeArgb(255, 0, 0, 255));
  // Column 80 lies outside the 50-wide rectangle, where nothing was recorded.
  EXPECT_EQ(raster->Pixels().Pixel(80, 10) >> 24, 0u);
  // A bitmap converted to a metafile draws the same.
  const auto asMeta = emfFormat->ConvertFrom(*FormatTestBitmap(4, 4, img::MakeArgb(0, 0, 255)),
                                             PixelFormat::pfDevice, GraphicQuality::gqDefault);
  pg::ImageCanvas back(4, 4);
  asMeta->Draw(back, {0, 0, 4, 4});
  EXPECT_EQ(back.Pixel(2, 2), 0xFF0000u);
}

TEST(GraphicFormatClassesTest, PalettePngPremultipliesToZeroWhereTransparent) {
  const auto png = LoadPng(PalettePng({0, 1, 1}));
  EXPECT_EQ(png->ColorType(), 3);
  // The chunk holds just the alphas 0 and 255, so the picture counts as keyed by one colour, and
  // the mask colour checked below is that of the entry with alpha 0.
  EXPECT_EQ(png->TransparencyMode(), pg::PngTransparencyMode::ptmBit);
  const GraphicFormatClass f = &PNGGraphicFormat::Instance();
  EXPECT_EQ(GraphicFormatList().FindByGraphic(*png), f);
  EXPECT_TRUE(f->HasMaskColor(*png));
  EXPECT_EQ(f->GetTransparentColor(*png), 0x0000FFu);  // red
  EXPECT_EQ(f->GetGraphicProps(*png).PixelFormat, PixelFormat::pf8bit);
  const auto pm = PNGGraphicFormat::PremultipliedBitmap(*png);
  // The whole pixel is 0, not merely its alpha: red left behind under alpha 0 would be added to
  // the surface by a premultiplied blend.
  EXPECT_EQ(pm->Pixels().Pixel(0, 0), 0u);
  EXPECT_EQ(pm->Pixels().Pixel(1, 0), img::MakeArgb(0, 0, 255, 255));
  // Drawn at print quality the transparent entry leaves the surface alone.
  pg::ImageCanvas canvas(3, 1);
  canvas.Clear(0x00FF00);
  f->Draw(canvas, *png, {0, 0, 3, 1}, GraphicQuality::gqPrint);
  EXPECT_EQ(canvas.Pixel(0, 0), 0x00FF00u);
  EXPECT_EQ(canvas.Pixel(2, 0), 0xFF0000u);
  // A palette picture of a depth PNG does not have.
  std::vector<uint8_t> deep = PalettePng({0});
  // Byte 24 is the depth in the header chunk: 8 signature bytes, 4 of length, 4 of type, 4 of
  // width and 4 of height come before it.
  deep[24] = 16;
  try {
    LoadPng(deep);
    // Reached only when the load succeeds. An exception of another type is not caught here and
    // fails the test as well.
    ADD_FAILURE();
  } catch (const pg::ImageException& e) {
    EXPECT_EQ(e.Message(), u"Unknown PNG BitDepth");
  }
}

TEST(GraphicFormatClassesTest, PngWithAlpha) {
  const auto png = AlphaPng();
  const GraphicFormatClass f = &PNGGraphicFormat::Instance();
  ASSERT_TRUE(f->HasAlphaChanel(*png));
  EXPECT_EQ(f->GetGraphicProps(*png).PixelFormat, PixelFormat::pf32bit);
  // To 24 bits the picture lies over black.
  const auto b24 = f->ConvertToBitmap(*png, PixelFormat::pf24bit);
  EXPECT_EQ(b24->GetPixelFormat(), PixelFormat::pf24bit);
  // White at alpha 128 over black gives 255 * 128 / 255 = 128; the tolerance of 1 allows for
  // rounding in the blend.
  EXPECT_NEAR(int(b24->Pixels().Pixel(0, 0) & 0xFF), 128, 1);
  EXPECT_EQ(b24->Pixels().Pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
  // To 32 bits it is premultiplied.
  const auto b32 = f->ConvertToBitmap(*png, PixelFormat::pf32bit);
  EXPECT_EQ(b32->GetAlphaFormat(), pg::AlphaFormat::afPremultiplied);
  // Each colour channel has been multiplied by 128 / 255, so white becomes 128 in every channel,
  // equal to its alpha.
  EXPECT_EQ(b32->Pixels().Pixel(0, 0), img::MakeArgb(128, 128, 128, 128));
  // At the fast level on a screen and through a metafile the blend is the same.
  pg::ImageCanvas screen(2, 1);
  // A black surface makes the expected result the same 128 as in the 24-bit conversion.
  screen.Clear(0);
  f->Draw(screen, *png, {0, 0, 2, 1}, GraphicQuality::gqFast);
  EXPECT_NEAR(int(screen.Pixel(0, 0) & 0xFF), 128, 1);
  pg::EmfCanvas recorder(2, 1, u"");
  f->Draw(recorder, *png, {0, 0, 2, 1}, GraphicQuality::gqFast);
  bool blended = false;
  // A recording has no pixels to probe, so the test searches it for an alpha blend record; a plain
  // bitmap copy would have lost the transparency.
  for (const pg::EmfRecord& r : recorder.Recording().Records())
    blended = blended || r.Type == pg::emf::kAlphaBlend;
  EXPECT_TRUE(blended);
  // The alpha plane as an 8-bit bitmap.
  EXPECT_EQ(f->GetAlphaBitmap(*png)->Pixels().Pixel(0, 0) & 0xFF, 128u);
  // A transparent colour replaces the alpha plane.
  f->SetTransparentColor(*png, 0x0000FF);
  EXPECT_FALSE(png->HasAlphaPlane());
  EXPECT_FALSE(f->HasAlphaChanel(*png));
  EXPECT_TRUE(f->HasMaskColor(*png));
  EXPECT_EQ(f->GetTransparentColor(*png), 0x0000FFu);
  EXPECT_EQ(png->Pixels().Pixel(0, 0) >> 24, 255u);
  EXPECT_EQ(png->Pixels().Pixel(1, 0) >> 24, 0u);
}

TEST(GraphicFormatClassesTest, ConversionsCreateAndAbstractOperations) {
  const auto png = AlphaPng();
  const auto bmp = GraphicFormatList().ConvertToBitmap(*png, PixelFormat::pf32bit);
  const auto back =
      GraphicFormatList().Convert(*bmp, u"PNG", PixelFormat::pf32bit, GraphicQuality::gqDefault);
  ASSERT_TRUE(back);
  EXPECT_TRUE(dynamic_cast<pg::PngObject*>(back.get()));
  EXPECT_EQ(
      GraphicFormatList().Convert(*bmp, u"GIF", PixelFormat::pf24bit, GraphicQuality::gqDefault),
      nullptr);  // no gcConvert
  const auto grey =
      GraphicFormatList().CreateGraphic(*FormatTestBitmap(2, 2, img::MakeArgb(255, 0, 0)), u"PNG",
                                        PixelFormat::pf24bit, true, GraphicQuality::gqDefault);
  EXPECT_EQ(dynamic_cast<pg::PngImage&>(*grey).Pixels().Pixel(0, 0) & 0xFFFFFF, 0x4C4C4Cu);
  const auto blank = PNGGraphicFormat::Instance().CreateNew(3, 2, PixelFormat::pf8bit, false, 100);
  // Asking for 8 bits yields a palette PNG, colour type 3.
  EXPECT_EQ(dynamic_cast<pg::PngImage&>(*blank).ColorType(), 3);
  try {
    // An operation the format does not offer throws, and the message names the method, the format
    // class and the arguments, so its whole text is compared.
    GIFGraphicFormat::Instance().CreateGraphic(*bmp, PixelFormat::pf8bit, true,
                                               GraphicQuality::gqPrint);
    ADD_FAILURE();
  } catch (const AbstractGraphicFormatException& e) {
    EXPECT_EQ(e.Message(),
              u"Method CreateGraphic in TrpGIFGraphicFormat, PixelFormat: pf8bit, IsGray: True, "
              u"Quantity: gqPrint");
  }
  pg::GraphicBitmap plain;
  // The plain helper class offers no canvas, so the exception comes from GetCanvas and not from
  // building the helper.
  GraphicCanvasHelper helper(plain, &BitmapGraphicFormat::Instance());
  EXPECT_THROW(helper.GetCanvas(), AbstractGraphicFormatException);
  EXPECT_THROW(GIFGraphicFormat::Instance().CreateCanvasHelper(plain),
               AbstractGraphicFormatException);
}

TEST(GraphicFormatClassesTest, LoadingThroughTheRegistry) {
  pg::Picture holder;
  core::MemoryStream s(PalettePng({1}));
  // This form fills an existing Picture and reports success as a bool; the form used below returns
  // the graphic itself.
  EXPECT_TRUE(GraphicFormatList().LoadFromStream(holder, s));
  ASSERT_TRUE(holder.GetGraphic());
  EXPECT_EQ(holder.GetGraphic()->ClassName(), u"TPngImage");
  core::MemoryStream junk(std::vector<uint8_t>(20, 'x'));
  // Data that no format recognises gives null, not an exception, so callers have to test the
  // result.
  EXPECT_EQ(GraphicFormatList().LoadFromStream(junk), nullptr);
  core::MemoryStream svg(std::vector<uint8_t>{});
  const std::string doc =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
      "<rect width=\"20\" height=\"10\" fill=\"#0000ff\"/></svg>";
  svg.WriteBytes({reinterpret_cast<const uint8_t*>(doc.data()), doc.size()});
  svg.SetPosition(0);
  const auto picture = GraphicFormatList().LoadFromStream(svg);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 20);
  pg::ImageCanvas canvas(20, 10);
  GraphicFormatList().Draw(canvas, *picture, {0, 0, 20, 10}, GraphicQuality::gqDefault);
  // The document's #0000ff is blue, which canvas order writes as 0xFF0000.
  EXPECT_EQ(canvas.Pixel(10, 5), 0xFF0000u);

  // Without the SVG library the picture draws nothing, on every repaint, and the missing
  // library is reported once.
  int faults = 0;
  // Counts faults passed to the handler. It is installed before the library goes missing and
  // outlives that block, so the total covers the load and all three repaints.
  const platform::threading::ScopedFaultHandler count(
      [&faults](const void*, std::exception_ptr) { ++faults; });
  {
    pg::ScopedSvgLibraryMissing missing;
    // Loaded meanwhile, the picture keeps its bytes to be saved again.
    svg.SetPosition(0);
    const auto unread = GraphicFormatList().LoadFromStream(svg);
    ASSERT_TRUE(unread);
    core::MemoryStream saved;
    unread->SaveToStream(saved);
    EXPECT_EQ(std::string(saved.Data().begin(), saved.Data().end()), doc);
    for (int repaint = 0; repaint < 3; ++repaint) {
      pg::ImageCanvas blank(20, 10);
      EXPECT_NO_THROW(
          GraphicFormatList().Draw(blank, *picture, {0, 0, 20, 10}, GraphicQuality::gqDefault));
      // A new canvas starts white, so white here means that nothing was drawn.
      EXPECT_EQ(blank.Pixel(10, 5), 0xFFFFFFu);
    }
  }
  EXPECT_EQ(faults, 1);
}

TEST(GraphicFormatClassesTest, WrittenPngsOpenInAPeer) {
  if (test::FindProgram("identify").empty()) QV_PEER_MISSING() << "ImageMagick is not installed";
  test::TempDir dir;
  const auto png = PNGGraphicFormat::Instance().ConvertFrom(
      *FormatTestBitmap(5, 3, img::MakeArgb(10, 20, 30, 100), PixelFormat::pf32bit),
      PixelFormat::pf32bit, GraphicQuality::gqDefault);
  core::MemoryStream out;
  png->SaveToStream(out);
  // The view is given its length explicitly, because PNG data contains zero bytes that would end a
  // plain C string.
  const std::string path = core::U8(dir.Write(
      u"out.png",
      std::string_view(reinterpret_cast<const char*>(out.Data().data()), out.Data().size())));
  std::string output;
  EXPECT_EQ(test::RunProgram({"identify", path}, output), 0) << output;
  // The peer must both accept the file and report the size of the 5 x 3 source, so a file that
  // opens with wrong dimensions fails too.
  EXPECT_NE(output.find("5x3"), std::string::npos) << output;
}

}  // namespace
}  // namespace qv::report
