// The zip code object: a new object's preset, positions and guide dots; presets and the
// kind turning custom; digits drawn, skipped and cut off; the stencils' middle line; the
// template's attributes read back with their kind; the text from an expression.
#include <gtest/gtest.h>

#include <memory>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"
#include "reports/objects/zipcode_view.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report {
namespace {

constexpr long double kTestMm = 3.77953L;

struct ZipOnPage {
  Report report;
  ReportPage* page = new ReportPage(&report);
  ZipCodeView* view = new ZipCodeView(page);
  std::unique_ptr<platform::graphics::ImageCanvas> canvas;
  ZipOnPage() {
    page->SetName(u"Page1");
    view->SetName(u"Zip1");
    view->SetBounds(0, 0, 10, 10);
  }
  void Draw() {
    canvas = std::make_unique<platform::graphics::ImageCanvas>(420, 120);
    view->Draw(*canvas, 1, 1, 10, 10);
  }
  // The pixels of the drawing's colour (black) in position i's column.
  int32_t InkAt(int32_t i) {
    const core::Rect r = view->PixelRect();
    const long double spacing = view->SpacingMm() * kTestMm;
    int32_t ink = 0;
    for (int32_t x = r.Left + static_cast<int32_t>(i * spacing);
         x < r.Left + static_cast<int32_t>((i + 1) * spacing); ++x)
      for (int32_t y = r.Top; y <= r.Bottom; ++y) ink += canvas->Pixel(x, y) == 0;
    return ink;
  }
};

TEST(ZipCodeViewTest, ANewObjectAndItsPresets) {
  ZipOnPage z;
  EXPECT_EQ(z.view->Kind(), ZipCodeKind::zcRF);
  z.Draw();
  // A marker position and six digit positions, 9 mm apart, with guide dots.
  EXPECT_NEAR(static_cast<double>(z.view->Width()), static_cast<double>(7 * 9 * kTestMm), 1e-6);
  EXPECT_GT(z.InkAt(0), 0);  // the marker bars
  for (int32_t i = 1; i < 7; ++i) EXPECT_GT(z.InkAt(i), 0) << i;
  z.view->SetSpacingMm(8);
  EXPECT_EQ(z.view->Kind(), ZipCodeKind::zcCustom);
  z.view->SetKind(ZipCodeKind::zcRF);
  EXPECT_EQ(z.view->SpacingMm(), 9);
  z.view->SetKind(ZipCodeKind::zcInternational);
  EXPECT_EQ(z.view->Text(), u"555");
  EXPECT_EQ(z.view->DigitCount(), 3);
  EXPECT_FALSE(z.view->ShowGrid());
  z.view->SetText(u"555");  // the same value keeps the kind
  EXPECT_EQ(z.view->Kind(), ZipCodeKind::zcInternational);
  z.view->SetKind(ZipCodeKind::zcSample);
  EXPECT_EQ(z.view->Text(), u"0123456789");
  EXPECT_FALSE(z.view->ShowMarkers());
  z.view->SetShowGrid(false);
  EXPECT_EQ(z.view->Kind(), ZipCodeKind::zcCustom);
}

TEST(ZipCodeViewTest, DigitsDrawnSkippedAndCutOff) {
  ZipOnPage z;
  z.view->SetShowGrid(false);
  z.view->SetShowMarkers(false);  // position 0 holds the first digit
  z.view->SetText(u"12a4");
  z.Draw();
  const int32_t expected[] = {1, 1, 0, 1, 0, 0};  // "a" and the missing digits: nothing
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(z.InkAt(i) > 0, expected[i] == 1) << i;
  // A text longer than the positions prints only as many characters.
  z.view->SetDigitCount(2);
  z.view->SetText(u"888");
  z.Draw();
  EXPECT_GT(z.InkAt(1), 0);
  EXPECT_EQ(z.InkAt(2), 0);
  // The 8 has a middle line, the 0 none.
  z.view->SetText(u"08");
  z.Draw();
  const core::Rect r = z.view->PixelRect();
  auto middleInk = [&](int32_t i) {
    const int32_t cx = r.Left + static_cast<int32_t>(i * 9 * kTestMm + (1 + 2.5L) * kTestMm);
    const int32_t cy = r.Top + static_cast<int32_t>(5 * kTestMm);
    int32_t ink = 0;
    for (int32_t y = cy - 2; y <= cy + 2; ++y) ink += z.canvas->Pixel(cx, y) == 0;
    return ink;
  };
  EXPECT_EQ(middleInk(0), 0);
  EXPECT_GT(middleInk(1), 0);
  // A damaged template's sizes and count draw in bounded time, without overflow.
  z.view->SetDigitCount(2'000'000'000);
  z.view->SetDigitWidthMm(1e300L);
  z.view->SetSpacingMm(-1e300L);
  z.Draw();
}

TEST(ZipCodeViewTest, TemplateKindAndExpression) {
  // As the program does: the class for the template reader, the library for expressions.
  RegisterZipCodeObject();
  script::library::RegisterScriptLibrary();
  ZipOnPage z;
  auto* sample = new ZipCodeView(z.page);
  sample->SetName(u"Zip2");
  sample->SetKind(ZipCodeKind::zcSample);
  z.view->SetSpacingMm(8.5L);
  z.view->SetText(u"123");
  z.view->ZipColor = 0x0000FF;
  core::MemoryStream saved;
  z.report.SaveToStream(saved);
  saved.SetPosition(0);
  Report read;
  read.LoadFromStream(saved);
  auto* custom = dynamic_cast<ZipCodeView*>(read.FindObject(u"Zip1"));
  auto* preset = dynamic_cast<ZipCodeView*>(read.FindObject(u"Zip2"));
  ASSERT_NE(custom, nullptr);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(custom->Kind(), ZipCodeKind::zcCustom);
  EXPECT_EQ(custom->SpacingMm(), 8.5L);
  EXPECT_EQ(custom->Text(), u"123");
  EXPECT_EQ(custom->ZipColor, 0x0000FFu);
  EXPECT_EQ(preset->Kind(), ZipCodeKind::zcSample);
  EXPECT_EQ(preset->Text(), u"0123456789");
  EXPECT_EQ(preset->DigitCount(), 10);

  // The text of an expression leaves the kind.
  preset->Expression = u"12 + 30";
  preset->GetData();
  EXPECT_EQ(preset->Text(), u"42");
  EXPECT_EQ(preset->Kind(), ZipCodeKind::zcSample);

  ASSERT_TRUE(FindReportObject(u"TrpZipCodeView").has_value());
  EXPECT_EQ(preset->GetDescription(), u"Object \"Zip Code\"");
}

}  // namespace
}  // namespace qv::report
