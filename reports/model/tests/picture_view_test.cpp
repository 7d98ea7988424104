// The picture object: stream loading with the blob header, file links, the picture
// cache's side, the graphic queries, drawing and the template round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/svg_image.h"
#include "platform/graphics/tests/metafile_scenes.h"
#include "platform/imaging/image_codecs.h"
#include "platform/threading/fault_report.h"
#include "reports/foundation/text_functions.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/model_utils.h"
#include "reports/model/views/picture_view.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;
namespace img = platform::imaging;

// The default size of 4 x 2 is what the tests below expect as the graphic's width when they pass
// no size.
std::vector<uint8_t> PvPng(img::Argb fill, int32_t w = 4, int32_t h = 2) {
  return img::EncodePng(img::Bitmap(w, h, fill));
}

// Puts a header of eight bytes before the data: four fixed ones and then the length, lowest byte
// first, so 300 is written as 44, 1, 0, 0. The length is a separate argument so that a test can
// state one that does not match the data.
std::vector<uint8_t> PvWithHeader(const std::vector<uint8_t>& data, int32_t length) {
  std::vector<uint8_t> out = {1, 0, 0, 1};
  for (int s = 0; s < 32; s += 8) out.push_back(uint8_t(uint32_t(length) >> s));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The members are initialised in the order of their declaration, so the report exists before the
// page and the page before the view.
struct PvFixture {
  Report report;
  ReportPage* page = new ReportPage(&report);
  PictureView* view = new PictureView(page);
};

TEST(PictureViewTest, LoadingFromStreams) {
  const std::vector<uint8_t> png = PvPng(img::MakeArgb(255, 0, 0));
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
    bool Loads;
  } cases[] = {
      {"plain", png, true},
      {"blob header", PvWithHeader(png, int32_t(png.size())), true},
      {"blob header of a wrong length", PvWithHeader(png, int32_t(png.size()) + 1), false},
      {"empty", {}, false},
      {"no picture", std::vector<uint8_t>(40, 'x'), false},
  };
  for (const Case& c : cases) {
    PvFixture f;
    core::MemoryStream first(png);
    // Every case starts from a view that already shows a picture. A failed load must then leave
    // the view empty and not keep the old picture.
    ASSERT_EQ(f.view->LoadPictureFromStream(first, true), PictureView::kLoadOk);
    core::MemoryStream s(c.Bytes);
    const int32_t result = f.view->LoadPictureFromStream(s, true);
    EXPECT_EQ(result == PictureView::kLoadOk, c.Loads) << c.What;
    EXPECT_EQ(f.view->IsEmpty(), !c.Loads) << c.What;
    if (c.Loads) {
      EXPECT_EQ(f.view->GraphicWidth(), 4) << c.What;
      EXPECT_EQ(f.view->GraphicFormat()->GetGraphicName(), u"PNG") << c.What;
    } else {
      EXPECT_EQ(result, PictureView::kLoadInvalidArgument) << c.What;
    }
  }
}

// The link is resolved by GetData, so the picture is looked at only after that call.
TEST(PictureViewTest, FileLinks) {
  test::TempDir dir;
  const std::vector<uint8_t> png = PvPng(img::MakeArgb(0, 0, 255), 3, 3);
  // The helper writes text, so the PNG bytes are passed as a view of characters with an explicit
  // length; a zero byte does not end them.
  const core::String path = dir.Write(
      u"pic.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  PvFixture f;
  f.view->SetFileLink(path);
  f.view->GetData();
  EXPECT_EQ(f.view->GraphicHeight(), 3);
  f.view->SetFileLink(dir.File(u"missing.png"));
  // A missing file is no error for the caller, but the picture loaded from the earlier link has to
  // go.
  EXPECT_NO_THROW(f.view->GetData());
  EXPECT_TRUE(f.view->IsEmpty());
}

// A cache of pictures by index; hands out cached graphics when asked to.
class PvCache : public IPictureCache {
 public:
  // Holds a plain pointer into the cache and does not own the graphic, so it must not outlive the
  // cache that made it.
  class Cached : public ICachedGraphic {
   public:
    Cached(pg::Graphic* g, CachedGraphicType t) : graphic_(g), type_(t) {}
    pg::Graphic* GetOriginalGraphic() override { return graphic_; }
    pg::Graphic* GetDisplayGraphic() override { return graphic_; }
    CachedGraphicType CacheType() const override { return type_; }

   private:
    pg::Graphic* graphic_;
    CachedGraphicType type_;
  };
  // Indexes start at 1, because 0 stands for no picture. The graphic is cloned, so the view may
  // change or drop its own afterwards.
  int32_t AddPicture(const pg::Graphic* graphic) override {
    if (!graphic || graphic->Empty()) return 0;
    pictures_.push_back(graphic->Clone());
    return static_cast<int32_t>(pictures_.size());
  }
  // Index 1 is the first entry of the vector. An index of 0 or less clears the picture, and one
  // past the end throws from at().
  void GetPicture(pg::Picture& picture, int32_t index) override {
    picture.SetGraphic(index > 0 ? pictures_.at(size_t(index - 1)).get() : nullptr);
  }
  std::shared_ptr<ICachedGraphic> GetCachedBitmap(CachedGraphicType type, int32_t index) override {
    if (index <= 0) return nullptr;
    return std::make_shared<Cached>(pictures_.at(size_t(index - 1)).get(), type);
  }
  bool IsCachedImages() const override { return cachedImages; }
  bool cachedImages = false;

 private:
  // The graphics are held by pointer, so the ones already handed out stay in place when the vector
  // grows.
  std::vector<std::unique_ptr<pg::Graphic>> pictures_;
};

TEST(PictureViewTest, ThePictureCache) {
  PvFixture f;
  PvCache cache;
  core::MemoryStream s(PvPng(img::MakeArgb(0, 255, 0)));
  f.view->LoadPictureFromStream(s, true);
  f.view->SaveToCache(cache);
  EXPECT_EQ(f.view->ImageIndex(), 1);
  // The view already has an index for this picture. A second entry would have made it 2.
  f.view->SaveToCache(cache);  // unchanged: no second entry
  EXPECT_EQ(f.view->ImageIndex(), 1);

  // A view rebuilt from a prepared page: only the index.
  PvFixture shown;
  shown.view->SetImageIndex(1);
  // The view knows an index but has no graphic yet, so it has to ask the cache.
  EXPECT_TRUE(shown.view->IsCacheUpdateRequired(CachedGraphicType::cgOriginal));
  cache.cachedImages = true;
  shown.view->LoadFromCache(CachedGraphicType::cgThumbnail, cache);
  EXPECT_FALSE(shown.view->IsEmpty());
  EXPECT_EQ(shown.view->GraphicWidth(), 4);
  // The loaded graphic counts only for the type it was fetched as: a thumbnail does not satisfy a
  // request for the original.
  EXPECT_FALSE(shown.view->IsCacheUpdateRequired(CachedGraphicType::cgThumbnail));
  EXPECT_TRUE(shown.view->IsCacheUpdateRequired(CachedGraphicType::cgOriginal));
  // Changing the picture drops the cached graphic and the index.
  core::MemoryStream other(PvPng(img::MakeArgb(0, 0, 0), 2, 2));
  shown.view->LoadPictureFromStream(other, true);
  // The index pointed at the old picture, so keeping it would bring that one back from the cache.
  EXPECT_EQ(shown.view->ImageIndex(), 0);
  EXPECT_EQ(shown.view->GraphicWidth(), 2);

  // Without cached graphics the cache fills the picture itself.
  cache.cachedImages = false;
  PvFixture filled;
  filled.view->SetImageIndex(1);
  filled.view->LoadFromCache(CachedGraphicType::cgOriginal, cache);
  // Filling the picture from the cache changes it too, but here the index must survive, unlike
  // after a load from a stream.
  EXPECT_EQ(filled.view->ImageIndex(), 1);
  EXPECT_EQ(filled.view->GraphicWidth(), 4);
}

TEST(PictureViewTest, GraphicQueriesAndDrawing) {
  PvFixture f;
  // Without a picture the view still answers these queries, with white and not transparent.
  EXPECT_EQ(f.view->GraphicTransparentColor(), 0xFFFFFFu);
  EXPECT_FALSE(f.view->GraphicTransparency());
  // Two pixels: the left one opaque red, the right one with an alpha of 0. They give the drawing
  // below a visible and an invisible half.
  img::Bitmap keyed(2, 1, img::MakeArgb(255, 0, 0));
  keyed.SetPixel(1, 0, img::MakeArgb(0, 0, 0, 0));
  core::MemoryStream s(img::EncodePng(keyed));
  f.view->LoadPictureFromStream(s, true);
  EXPECT_TRUE(f.view->GraphicHasAlpha());
  EXPECT_TRUE(f.view->GraphicTransparency());
  EXPECT_TRUE(f.view->GraphicIsTranslucent());
  EXPECT_FALSE(f.view->GraphicIsVector());
  // A colour set on the view takes the place of the one taken from the graphic.
  f.view->SetTransparentColor(0x123456);
  EXPECT_EQ(f.view->GraphicTransparentColor(), 0x123456u);

  f.view->SetBounds(10, 10, 40, 20);
  pg::ImageCanvas canvas(60, 40);
  canvas.Clear(0x00FF00);
  f.view->Draw(canvas, 1, 1, 0, 0);
  // The two pixels are stretched over a frame from 10 to 50, so each is 20 wide and x = 15 lies in
  // the left one. The canvas keeps red in the lowest byte, hence 0x0000FF for red.
  EXPECT_EQ(canvas.Pixel(15, 15), 0x0000FFu);  // the red half
  // x = 45 lies in the right half, where the green background has to show through.
  EXPECT_EQ(canvas.Pixel(45, 15), 0x00FF00u);  // the transparent half
  f.view->SetAutoSize(true);
  EXPECT_EQ(f.view->Width(), 2);
}

// An SVG picture loaded while its library is missing has no size: auto size keeps the
// frame the template gave it instead of shrinking it to nothing.
TEST(PictureViewTest, AutoSizeKeepsTheFrameOfAPictureOfNoSize) {
  // Takes up the fault reports raised while the library is missing. Both this handler and the
  // guard below last until the end of the test, so loading and sizing happen under them.
  const platform::threading::ScopedFaultHandler quiet([](const void*, std::exception_ptr) {});
  pg::ScopedSvgLibraryMissing missing;
  PvFixture f;
  const std::string doc =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
      "<rect width=\"20\" height=\"10\" fill=\"#0000ff\"/></svg>";
  core::MemoryStream s(std::vector<uint8_t>(doc.begin(), doc.end()));
  f.view->LoadPictureFromStream(s, true);
  // The picture counts as loaded even without a size, so auto size can't rely on IsEmpty to leave
  // the frame alone.
  ASSERT_FALSE(f.view->IsEmpty());
  // The frame has to be set before auto size is switched on, as it is the size that must be kept.
  f.view->SetBounds(10, 10, 40, 20);
  f.view->SetAutoSize(true);
  EXPECT_EQ(f.view->Width(), 40);
  EXPECT_EQ(f.view->Height(), 20);
}

// A metafile picture drawn with a turning world transform, a region clip and Bézier curves
// looks as LibreOffice draws the same metafile.
TEST(PictureViewTest, MetafilesDrawTransformsRegionsAndCurvesAsLibreOffice) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  constexpr int32_t kW = 400, kH = 300;
  // LibreOffice leaves a copied region out; the intersected one it clips with.
  const pg::EmfMetafile emf = pg::test::TransformScene(1);
  test::TempDir dir;
  core::WriteFileAtomic(dir.File(u"scene.emf"), emf.Write());
  std::string out;
  // The program gets its own profile inside the temporary directory, so the user's settings and a
  // running instance do not affect the result.
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--convert-to", "png", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(dir.File(u"scene.emf"))},
                             out),
            0)
      << out;
  const img::Bitmap peer = img::LoadImageFromFile(dir.File(u"out/scene.png"));
  // The peer's picture must be at least as large as the scene, or the centred offset below would
  // be negative.
  ASSERT_GE(peer.Width(), kW);
  ASSERT_GE(peer.Height(), kH);

  PvFixture f;
  pg::GraphicMetafile graphic;
  graphic.SetMetafile(pg::Metafile(emf));
  f.view->GetPicture().SetGraphic(&graphic);
  f.view->SetBounds(0, 0, kW, kH);
  pg::ImageCanvas canvas(kW, kH);
  // A white ground, so that the places the scene leaves free can match the white page of the peer.
  canvas.Clear(0xFFFFFF);
  f.view->Draw(canvas, 1, 1, 0, 0);
  // The peer puts the picture in the middle of a page: the place where the two match best.
  auto difference = [&](int32_t ox, int32_t oy) {
    double sum = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        // The two pixels store their channels in opposite order: the canvas has red in the lowest
        // byte, the peer's colour has it in bits 16 to 23. Each line of the sum pairs the same
        // channel of both.
        const uint32_t c = canvas.Pixel(x, y);
        const img::Argb p = peer.Pixel(x + ox, y + oy);
        sum += std::abs(int(c & 0xFF) - int((p >> 16) & 0xFF)) +
               std::abs(int((c >> 8) & 0xFF) - int((p >> 8) & 0xFF)) +
               std::abs(int((c >> 16) & 0xFF) - int(p & 0xFF));
      }
    // Scaled to run from 0 to 1: if all three channels of all pixels differed by 255, the result
    // would be 1.
    return sum / (3.0 * 255 * kW * kH);
  };
  // Half of the spare room on each axis: a peer 800 wide gives (800 - 400) / 2 = 200.
  const int32_t cx = (peer.Width() - kW) / 2, cy = (peer.Height() - kH) / 2;
  double best = 1;
  // Tries up to 49 places around the centre, as rounding may shift the picture by a few pixels.
  // Places that would reach outside the peer's picture are skipped; if both have the same size,
  // only the offset 0, 0 is left.
  for (int32_t dy = -3; dy <= 3; ++dy)
    for (int32_t dx = -3; dx <= 3; ++dx)
      if (cx + dx >= 0 && cy + dy >= 0 && cx + dx + kW <= peer.Width() &&
          cy + dy + kH <= peer.Height())
        best = std::min(best, difference(cx + dx, cy + dy));
  // About 0.6 % apart by the smoothing of the edges; without the turn, the clip or the
  // curves the drawing is 1.8 % to 11 % apart.
  EXPECT_LT(best, 0.012);
}

TEST(PictureViewTest, TheTemplateKeepsThePictureAndDiffWritesTheIndex) {
  // Loading creates objects by the class name in the template, so the class is registered before
  // the report is read back.
  platform::components::RegisterClass(PictureView::StaticClassInfo());
  PvFixture f;
  f.view->SetName(u"Picture1");
  core::MemoryStream s(PvPng(img::MakeArgb(1, 2, 3), 5, 4));
  f.view->LoadPictureFromStream(s, true);
  f.view->SetStretched(false);
  core::MemoryStream saved;
  f.report.SaveToStream(saved);
  const std::string text(saved.Data().begin(), saved.Data().end());
  EXPECT_NE(text.find("Picture.PropData=\""), std::string::npos) << text;

  Report back;
  // Saving leaves the position at the end of the stream.
  saved.SetPosition(0);
  // The qualified name calls the component's own loading directly, whatever the report may
  // override.
  back.Component::LoadFromStream(saved);
  auto* loaded = dynamic_cast<PictureView*>(back.FindObject(u"Picture1"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GraphicWidth(), 5);
  EXPECT_FALSE(loaded->Stretched());
  // The cast to a reference throws if the graphic read back is not a raster one, so the test fails
  // instead of reading a null pointer.
  const auto& pixels = dynamic_cast<pg::RasterGraphic&>(*loaded->GetGraphic()).Pixels();
  // The last pixel of a 5 x 4 picture, so the data must have come back whole.
  EXPECT_EQ(pixels.Pixel(4, 3), img::MakeArgb(1, 2, 3));

  // A view with default values, so the diff below holds just what was changed on the other view.
  PictureView dictionary(nullptr);
  f.view->SetImageIndex(7);
  f.view->SetTransparent(true);
  const String diff = f.view->Diff(&dictionary);
  EXPECT_NE(diff.find(u" ImageIndex=\"7\""), String::npos) << core::U8(diff);
  EXPECT_NE(diff.find(u" Stretched=\"0\""), String::npos) << core::U8(diff);
  EXPECT_NE(diff.find(u" Transparent=\"1\""), String::npos) << core::U8(diff);
  // Only Transparent was set, so the colour is still at its default and is left out.
  EXPECT_EQ(diff.find(u"TransparentColor"), String::npos);
}

}  // namespace
}  // namespace qv::report

namespace qv::report {
namespace {

TEST(ModelUtilsTest, RoundingLinesStampAndExportDefaults) {
  EXPECT_EQ(RoundTo8Decimals(210.000000004L), 210.0L);
  // The tolerance is far below one step of the eighth decimal, so a result of 0.12345679 would
  // fail.
  EXPECT_NEAR(static_cast<double>(RoundTo8Decimals(0.123456785L)), 0.12345678, 1e-12);
  EXPECT_EQ(RoundTo8Decimals(-1.5L), -1.5L);
  // Both kinds of line break separate lines, and the last line counts although no break follows
  // it.
  const auto lines = WideStringsFromText(u"one\r\ntwo\nthree");
  EXPECT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->Get(2), u"three");
  const auto stamp = CreateDefaultSignatureGraphic();
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->ClassName(), u"TPngImage");
  EXPECT_EQ(stamp->Width(), 48);
  EXPECT_EQ(DefaultExportObjectParameters().MaxLength, 0);
  EXPECT_TRUE(DefaultExportObjectParameters().MultiLine);
}

}  // namespace
}  // namespace qv::report
