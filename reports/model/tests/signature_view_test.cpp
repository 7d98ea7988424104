// The digital-signature view: drawn only where it shows, the stamp's layout (the split of
// graphic and text, nothing to show, placeholders, the GOST block) and its transparency.
#include <gtest/gtest.h>

#include <memory>

#include "core/stream.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/signature_view.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;
namespace im = platform::imaging;

// Colour channels have slack on purpose: scaling may soften edges, so 0xFFF01010 still counts as
// red, while white fails on green and blue and a transparent pixel fails on alpha whatever its
// colour.
bool SignatureRedPixel(im::Argb c) {
  return (c >> 24) > 200 && ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60;
}

// Counts columns from x0 up to but not including x1 over the full height, so the ranges 0 to 48
// and 48 to 96 share no column. The caller keeps x1 within the bitmap's width.
int32_t SignatureCountRed(const im::Bitmap& b, int32_t x0, int32_t x1) {
  int32_t n = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = x0; x < x1; ++x) n += SignatureRedPixel(b.Pixel(x, y));
  return n;
}

// Any alpha above zero counts, so faint text edges are included and colour plays no part.
int32_t SignatureCountVisible(const im::Bitmap& b) {
  int32_t n = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) n += (b.Pixel(x, y) >> 24) != 0;
  return n;
}

// A signature view 96 x 96 with a red imported name picture and no logo.
struct SignatureFixture {
  Report report;
  DigitalSignatureView* view;
  SignatureFixture() {
    auto* band = new MasterData(new ReportPage(&report));
    view = new DigitalSignatureView(band);
    view->SetWidth(96);
    view->SetHeight(96);
    view->Customizable = true;
    view->TestDate = true;
    CustomSignatureData& d = view->CustomData();
    // With the logo off, the name picture is the one graphic a test has to look for, and its pure
    // red is what the counters detect.
    d.ShowLogo = false;
    d.GraphicType = CustomSignatureGraphicType::gtImported;
    pg::GraphicBitmap red;
    // Only 100 pixels at its own size, so a count well above that in a stamp shows that the
    // picture was enlarged.
    red.SetPixels(im::Bitmap(10, 10, im::MakeArgb(255, 0, 0)));
    d.NamePicture().SetGraphic(&red);
  }
};

TEST(SignatureViewTest, SquareStampPutsTheGraphicLeftAndTextRight) {
  SignatureFixture f;
  f.view->CustomFirst(96);
  ASSERT_NE(f.view->Stamp(), nullptr);
  const im::Bitmap& stamp = f.view->Stamp()->Pixels();
  EXPECT_EQ(stamp.Width(), 96);
  // The left half holds 48 * 96 = 4608 pixels. A square picture scaled to its width would give 48
  // * 48 = 2304, so the bar of 1920 leaves room for soft edges but not for an unscaled picture.
  EXPECT_GT(SignatureCountRed(stamp, 0, 48), 48 * 40);
  EXPECT_EQ(SignatureCountRed(stamp, 48, 96), 0);
  // Text was drawn into the right half; the rest stays transparent.
  int32_t rightVisible = 0;
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 48; x < 96; ++x) rightVisible += (stamp.Pixel(x, y) >> 24) != 0;
  EXPECT_GT(rightVisible, 0);
  // Reaching all 4608 pixels would mean that a background had been painted behind the text.
  EXPECT_LT(rightVisible, 48 * 96);
  // The stamp is the picture while drawn; the own picture comes back afterwards.
  EXPECT_EQ(f.view->GetPicture().Width(), 96);
  f.view->CustomLast();
  // The fixture never gives the view a picture of its own, so empty is the restored state here.
  EXPECT_TRUE(f.view->IsEmpty());
  EXPECT_EQ(f.view->Width(), 96);
}

TEST(SignatureViewTest, NothingToShowKeepsTheOwnPicture) {
  SignatureFixture f;
  CustomSignatureData& d = f.view->CustomData();
  // The fixture has already turned the logo off, so with the graphic and all the text flags off
  // too there is nothing left to compose.
  d.GraphicType = CustomSignatureGraphicType::gtNo;
  d.ShowName = d.ShowLocation = d.ShowDate = d.ShowReason = d.ShowDistinguishedName =
      d.ShowProgramVersion = false;
  pg::GraphicBitmap own;
  // A width of 3 cannot be confused with a stamp's width, so the width alone tells which picture
  // is in place.
  own.SetPixels(im::Bitmap(3, 3));
  pg::Picture picture;
  picture.SetGraphic(&own);
  f.view->SetPicture(picture);
  f.view->CustomFirst(0);
  // Passing 0 is valid and ends with a resolution of 300.
  EXPECT_EQ(f.view->Resolution(), 300);
  EXPECT_EQ(f.view->Stamp(), nullptr);
  EXPECT_EQ(f.view->GetPicture().Width(), 3);
  // CustomLast also has to cope with a CustomFirst that made no stamp: the own picture must stay
  // and not be replaced by an empty saved one.
  f.view->CustomLast();
  EXPECT_EQ(f.view->GetPicture().Width(), 3);
}

TEST(SignatureViewTest, InvisibleSignatureDrawsOnlyInTheDesigner) {
  for (const bool designing : {false, true}) {
    SignatureFixture f;
    f.view->Kind = PDFSignatureKind::skInvisible;
    f.view->SetIsDesigning(designing);
    pg::GraphicBitmap surface;
    surface.SetSize(120, 120);
    // Draw is called alone here, so it has to build the stamp and put the own picture back by
    // itself; the IsEmpty check below covers that for both passes.
    f.view->Draw(surface.GetCanvas(), 1, 1, 0, 0);
    surface.ReleaseCanvas();
    EXPECT_EQ(SignatureCountRed(surface.Pixels(), 0, 120) > 0, designing) << designing;
    EXPECT_TRUE(f.view->IsEmpty());
  }
}

TEST(SignatureViewTest, StampLines) {
  SignatureFixture f;
  DigitalSignatureView& v = *f.view;
  std::vector<String> lines = v.StampLines();
  ASSERT_EQ(lines.size(), 6u);
  // CommonName is still empty, so a placeholder stands in for it. Once the name is set and labels
  // are off, the same line is just the name.
  EXPECT_EQ(lines[0], u"Digitally signed by: your common name here");
  EXPECT_EQ(lines[1], u"DN: your distinguished name here");
  EXPECT_EQ(lines[2], u"Reason: your signing reason here");
  EXPECT_EQ(lines[3], u"Location: your signing location here");
  // Only a fragment of the date is checked, so the line's exact date format is left open.
  EXPECT_NE(lines[4].find(u"12"), String::npos);
  EXPECT_EQ(lines[5], u"RavaVodavi VCL Version: 1.0.0");
  v.CustomData().ShowLabels = false;
  v.CommonName = u"Ivan Petrov";
  v.CustomData().ShowDate = false;
  lines = v.StampLines();
  // Six lines less the date line; hiding labels shortens lines but removes none.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], u"Ivan Petrov");

  v.GOST_7_0_97_2016 = true;
  v.SerialNumber = u"01AB";
  lines = v.StampLines();
  // Two heading lines, a blank one and three details. ShowLabels and ShowDate are still off, yet
  // the details keep their captions and the validity dates appear, so this block does not follow
  // those flags.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find(u"ДОКУМЕНТ ПОДПИСАН"), String::npos);
  EXPECT_EQ(lines[0].front(), u' ');  // widened to centre it over the lines below
  EXPECT_EQ(lines[2], u"");
  EXPECT_EQ(lines[3], u"Сертификат: 01AB");
  EXPECT_EQ(lines[4], u"Владелец: Ivan Petrov");
  EXPECT_EQ(lines[5], u"Действителен с 12.12.2012 по 12.12.2012");
}

TEST(SignatureViewTest, GostLayoutNeverDrawsTheNameGraphic) {
  SignatureFixture f;
  f.view->Customizable = false;
  f.view->GOST_7_0_97_2016 = true;
  f.view->CustomFirst(96);
  ASSERT_NE(f.view->Stamp(), nullptr);
  const im::Bitmap& stamp = f.view->Stamp()->Pixels();
  // The red name picture is still set in the fixture, so a count of zero across the whole width
  // shows that the layout skipped it.
  EXPECT_EQ(SignatureCountRed(stamp, 0, stamp.Width()), 0);
  // Guards the check above, which a blank stamp would also pass.
  EXPECT_GT(SignatureCountVisible(stamp), 0);
  f.view->CustomLast();
}

TEST(SignatureViewTest, TemplateKeepsTheSettings) {
  Report report;
  auto* band = new MasterData(new ReportPage(&report));
  auto* view = new DigitalSignatureView(band);
  // The name is the key by which the view is found again in the loaded report.
  view->SetName(u"Signature1");
  view->Kind = PDFSignatureKind::skVisible;
  view->GOST_7_0_97_2016 = true;
  view->CustomData().ShowLogo = false;
  view->CustomData().GraphicType = CustomSignatureGraphicType::gtNo;
  core::MemoryStream stream;
  report.SaveToStream(stream);
  // Writing leaves the position at the end of the stream, so loading without this rewind would
  // find nothing to read.
  stream.Seek(0, core::SeekOrigin::Begin);
  Report back;
  back.LoadFromStream(stream);
  auto* copy = dynamic_cast<DigitalSignatureView*>(back.FindObject(u"Signature1"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Kind, PDFSignatureKind::skVisible);
  EXPECT_TRUE(copy->GOST_7_0_97_2016);
  EXPECT_FALSE(copy->CustomData().ShowLogo);
  EXPECT_EQ(copy->CustomData().GraphicType, CustomSignatureGraphicType::gtNo);
  // No logo was assigned and ShowLogo is off, yet the loaded view must still hold a logo picture:
  // hiding the logo does not discard it.
  EXPECT_FALSE(copy->CustomData().LogoPicture().GetGraphic()->Empty());
}

}  // namespace
}  // namespace qv::report
