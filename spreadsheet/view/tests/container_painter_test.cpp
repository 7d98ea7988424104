// Containers drawn into a bitmap: a turned shape with a gradient fill and an outline, and
// a cropped, flipped picture, put their pixels where their bounds say; a turned text box
// turns its text.
#include <gtest/gtest.h>

#include "platform/graphics/canvas_image.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/view/container_painter.h"

namespace qv::sheet {
namespace {

namespace gfx = platform::graphics;

uint32_t Red(uint32_t c) {
  return c & 0xFF;
}
uint32_t Green(uint32_t c) {
  return (c >> 8) & 0xFF;
}
uint32_t Blue(uint32_t c) {
  return (c >> 16) & 0xFF;
}

TEST(ContainerPainterTest, TurnedGradientShapeAndCroppedFlippedPicture) {
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
  auto* shape = static_cast<SpreadSheetShapeContainer*>(
      sheet->Containers().Add(&SpreadSheetShapeContainer::CreateInstance));
  shape->SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
  shape->Calculator().UpdateAnchors(core::Rect{50, 50, 150, 90});
  gfx::GPBrush gradient;
  gradient.Style = gfx::GPBrushStyle::gpbsGradient;
  gradient.GradientPoints = {{0, 0xFFFF0000}, {1, 0xFF0000FF}};  // red to blue, left to right
  shape->Shape().SetBrush(gradient);
  gfx::GPPen pen;
  pen.Width = 4;
  pen.Brush.Color = 0xFF000000;
  shape->Shape().SetPen(pen);
  shape->Transform().SetRotationAngle(90);  // turned clockwise about its centre (100, 70)

  auto* picture = static_cast<SpreadSheetPictureContainer*>(
      sheet->Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
  picture->SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
  picture->Calculator().UpdateAnchors(core::Rect{200, 150, 290, 180});
  platform::imaging::Bitmap pixels(4, 1);
  pixels.SetPixel(0, 0, platform::imaging::MakeArgb(255, 0, 0));
  pixels.SetPixel(1, 0, platform::imaging::MakeArgb(255, 0, 0));
  pixels.SetPixel(2, 0, platform::imaging::MakeArgb(0, 255, 0));
  pixels.SetPixel(3, 0, platform::imaging::MakeArgb(0, 0, 255));
  gfx::Image image;
  image.SetBitmap(pixels);
  picture->Picture().SetImage(&image);
  picture->Picture().SetCropMargins(core::Rect{0, 0, 1, 0});  // the blue column goes
  picture->Transform().SetFlipHorizontally(true);             // green, red, red
  gfx::GPBrush clear;
  clear.Style = gfx::GPBrushStyle::gpbsClear;
  picture->Shape().SetBrush(clear);
  picture->Shape().SetPen(gfx::GPPen{gfx::GPPenStyle::gppsSolid, 0, 0, clear});

  gfx::ImageCanvas canvas(320, 220);
  SpreadSheetContainerPainter::DrawAll(canvas, *sheet);

  // The turned box spans x 80..120, y 20..120; the gradient now runs from top to bottom.
  const uint32_t top = canvas.Pixel(100, 28), bottom = canvas.Pixel(100, 112);
  EXPECT_GT(Red(top), Blue(top)) << std::hex << top;
  EXPECT_GT(Blue(bottom), Red(bottom)) << std::hex << bottom;
  EXPECT_EQ(canvas.Pixel(60, 70), 0xFFFFFFu);   // inside the unturned box only
  EXPECT_EQ(canvas.Pixel(100, 15), 0xFFFFFFu);  // above the turned box
  EXPECT_EQ(canvas.Pixel(81, 70), 0u);          // the outline on its left side
  EXPECT_EQ(canvas.Pixel(119, 70), 0u);         // and its right side

  // Flipped: a third green on the left, two thirds red.
  const uint32_t left = canvas.Pixel(210, 165), right = canvas.Pixel(280, 165);
  EXPECT_EQ(Green(left), 255u) << std::hex << left;
  EXPECT_EQ(Red(left), 0u);
  EXPECT_EQ(Red(right), 255u) << std::hex << right;
  EXPECT_EQ(Green(right), 0u);
  EXPECT_EQ(canvas.Pixel(295, 165), 0xFFFFFFu);
}

// Whether any pixel of the rectangle is dark.
bool ContainerPainterHasInk(gfx::ImageCanvas& canvas, const core::Rect& r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (Red(canvas.Pixel(x, y)) < 0x80 && Green(canvas.Pixel(x, y)) < 0x80) return true;
  return false;
}

TEST(ContainerPainterTest, ATurnedTextBoxTurnsItsText) {
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
  auto* box = static_cast<SpreadSheetTextBoxContainer*>(
      sheet->Containers().Add(&SpreadSheetTextBoxContainer::CreateInstance));
  box->SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
  box->Calculator().UpdateAnchors(core::Rect{50, 100, 250, 130});  // centre (150, 115)
  gfx::GPBrush clear;
  clear.Style = gfx::GPBrushStyle::gpbsClear;
  box->Shape().SetBrush(clear);
  box->Shape().SetPen(gfx::GPPen{gfx::GPPenStyle::gppsSolid, 0, 0, clear});
  box->TextBox().SetTextAsString(u"WWWWWW");
  const auto draw = [&](gfx::ImageCanvas& canvas) {
    SpreadSheetContainerPainter::DrawAll(canvas, *sheet);
  };
  gfx::ImageCanvas flat(300, 240);
  draw(flat);
  EXPECT_TRUE(ContainerPainterHasInk(flat, {50, 100, 130, 130}));
  EXPECT_FALSE(ContainerPainterHasInk(flat, {135, 15, 165, 95}));
  // Turned a quarter clockwise: the text runs down the turned box (x 135..165, y 15..215)
  // from its top.
  box->Transform().SetRotationAngle(90);
  gfx::ImageCanvas turned(300, 240);
  draw(turned);
  EXPECT_FALSE(ContainerPainterHasInk(turned, {50, 100, 130, 130}));
  EXPECT_TRUE(ContainerPainterHasInk(turned, {135, 15, 165, 95}));
  EXPECT_FALSE(ContainerPainterHasInk(turned, {135, 140, 165, 215}));
}

}  // namespace
}  // namespace qv::sheet
