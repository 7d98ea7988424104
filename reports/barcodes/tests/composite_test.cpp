// The composite barcode: the empty object, the horizontal layout with its padding, the
// texts split and joined, the position lock, BarCount, the vertical layout by the
// relativity positions, the designer marks and move handle, the bar presets, templates,
// and an EAN-13 with its add-on decoded by zbarimg.
#include "reports/barcodes/composite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/image_codecs.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using BT = barcode::BarcodeType;
// The horizontal layout takes a child's LeftPadding in millimetres and places children in pixels,
// so the default padding of 3 must show up as this gap.
constexpr long double kThreeMm = 3 * kCompositePixelsPerMm;

// Children are sized and placed while the composite draws, so a test calls this before it reads
// their coordinates. The canvas itself is thrown away; scale 1 and offset 0 keep the drawing in
// the object's own units.
void DrawOnce(BarCodeCompositeView& composite) {
  platform::graphics::ImageCanvas canvas(400, 200);
  composite.Draw(canvas, 1, 1, 0, 0);
}

// The cast goes sideways from the component to the barcode interface, which linear and 2D parts
// share. Its result is dereferenced unchecked, so `i` must be the index of an existing child.
IBarCodeView& Bar(BarCodeCompositeView& composite, int32_t i) {
  return *dynamic_cast<IBarCodeView*>(composite.ObjectAt(i));
}

TEST(BarcodeCompositeTest, AnEmptyCompositeIsAGreyPatternedSquareInTheDesigner) {
  BarCodeCompositeView composite(nullptr);
  composite.SetBounds(10, 10, 40, 30);
  composite.SetIsDesigning(true);
  platform::graphics::ImageCanvas canvas(200, 200);
  canvas.Clear(0xFFFFFF);
  composite.Draw(canvas, 1, 1, 0, 0);
  // Drawing replaces the 40 by 30 set above: with no children in the designer the size becomes 100
  // by 100.
  EXPECT_EQ(composite.Width(), 100);
  EXPECT_EQ(composite.Height(), 100);
  EXPECT_EQ(composite.BarCount(), 0);
  EXPECT_EQ(composite.GetFirstBar(), nullptr);
  // Every other pixel grey, inside the square only.
  EXPECT_NE(canvas.Pixel(50, 50) == 0x808080, canvas.Pixel(51, 50) == 0x808080);
  // The square runs from 10 to 110 on both axes, so this pixel must keep the colour of the Clear.
  EXPECT_EQ(canvas.Pixel(150, 150), 0xFFFFFFu);
}

TEST(BarcodeCompositeTest, ChildrenLineUpWithTheirPaddingAndTheWidthEndsAtTheLast) {
  BarCodeCompositeView composite(nullptr);
  BarCodeInternalView* ean = composite.AddLinearBarcode(BT::bcCodeEAN13);
  BarCodeInternalView* addOn = composite.AddLinearBarcode(BT::bcCodeUPC_Supp5);
  ASSERT_TRUE(ean && addOn);
  EXPECT_EQ(ean->Parent(), &composite);
  EXPECT_EQ(ean->Name(), u"BarCodeInternal1");
  EXPECT_EQ(addOn->Name(), u"BarCodeInternal2");
  EXPECT_TRUE(ean->RfComponentStyle().Has(ComponentStyleFlag::Contained));
  EXPECT_TRUE(composite.RfComponentStyle().Has(ComponentStyleFlag::ObjectsContainer));
  // The static cast relies on the composite's default layout being the horizontal one, whose
  // children carry LeftToRightPosition objects.
  auto& first = static_cast<LeftToRightPosition&>(ean->GetPosition());
  auto& second = static_cast<LeftToRightPosition&>(addOn->GetPosition());
  EXPECT_EQ(first.LeftPadding(), 0);
  // Only a child that follows another gets the 3 mm by default; the first starts flush at 0.
  EXPECT_EQ(second.LeftPadding(), 3);
  DrawOnce(composite);
  EXPECT_EQ(ean->Left(), 0);
  EXPECT_EQ(ean->Width(), 97 + 8);  // the bars with a margin module at each end, the digit
  // The gap runs from the right edge of one child to the left edge of the next. It is compared
  // with a tolerance because the millimetre factor need not give whole pixels.
  EXPECT_NEAR(static_cast<double>(addOn->Left() - (ean->Left() + ean->Width())),
              static_cast<double>(kThreeMm), 1e-9);
  // No padding follows the last child: the composite ends exactly at that child's right edge.
  EXPECT_EQ(composite.Width(), addOn->Left() + addOn->Width());
  EXPECT_EQ(ean->Height(), composite.Height());  // all the height by default

  // A 2D part lines up the same way.
  BarCodeInternal2DView* qr = composite.Add2DBarcode(Barcode2DType::bcCodeQR);
  EXPECT_EQ(qr->GetBarType2D(), Barcode2DType::bcCodeQR);
  EXPECT_EQ(qr->GetText(), u"12345678");
  DrawOnce(composite);
  EXPECT_NEAR(static_cast<double>(qr->Left() - (addOn->Left() + addOn->Width())),
              static_cast<double>(kThreeMm), 1e-9);
  EXPECT_EQ(composite.Width(), qr->Left() + qr->Width());
}

TEST(BarcodeCompositeTest, TextsAreSplitAtTheDelimiterAndJoined) {
  BarCodeCompositeView composite(nullptr);
  composite.SetBarCount(2);
  struct Case {
    const char16_t* Written;
    const char16_t* First;
    const char16_t* Second;
  };
  // The cases run in order on one composite, so each starts from the texts the last one left.
  // "1;2;3" has a piece too many and drops the 3. "9" has a single piece, so the second bar keeps
  // its 2, and an empty text changes neither bar. ";7" does have a first piece, an empty one, and
  // that clears the first bar.
  for (const Case& c : {Case{u"123;45", u"123", u"45"}, Case{u"1;2;3", u"1", u"2"},
                        Case{u"9", u"9", u"2"}, Case{u"", u"9", u"2"}, Case{u";7", u"", u"7"}}) {
    composite.SetText(c.Written);
    EXPECT_EQ(Bar(composite, 0).GetText(), c.First) << core::U8(c.Written);
    EXPECT_EQ(Bar(composite, 1).GetText(), c.Second) << core::U8(c.Written);
  }
  // The text is joined from what the children hold now, so the cleared first bar leaves just the
  // delimiter in front of the 7.
  EXPECT_EQ(composite.Text(), u";7");
  // The delimiter may be longer than one character, and the same one serves splitting and joining,
  // for the supplements as for the texts.
  composite.SetDataDelimiter(u"##");
  composite.SetSupText(u"top##bottom");
  EXPECT_EQ(Bar(composite, 0).GetTextSup(), u"top");
  EXPECT_EQ(Bar(composite, 1).GetTextSup(), u"bottom");
  EXPECT_EQ(composite.SupText(), u"top##bottom");
}

TEST(BarcodeCompositeTest, ALockedChildIsPutBackAndBarCountAddsEan8Parts) {
  BarCodeCompositeView composite(nullptr);
  composite.SetBarCount(3);
  ASSERT_EQ(composite.BarCount(), 3);
  DrawOnce(composite);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Bar(composite, i).GetBarType(), BT::bcCodeEAN8);
    if (i > 0) {
      Component* prev = composite.ObjectAt(i - 1);
      EXPECT_NEAR(static_cast<double>(composite.ObjectAt(i)->Left() - prev->Left() - prev->Width()),
                  static_cast<double>(kThreeMm), 1e-9);
    }
  }
  Component* middle = composite.ObjectAt(1);
  // The values the layout gave are kept here, since both the lock and the later layout are
  // measured against them.
  const long double left = middle->Left(), top = middle->Top(), width = middle->Width();
  middle->SetLeft(left + 50);  // the designer moving it: locked
  middle->SetTop(top + 5);
  middle->SetWidth(3);
  EXPECT_EQ(middle->Left(), left);
  EXPECT_EQ(middle->Top(), top);
  EXPECT_EQ(middle->Width(), width);
  auto* internal = dynamic_cast<IBarCodeInternal*>(middle);
  // Between UnlockPos and LockPos the setters work again. A value written there outlives the
  // locking, but only until the next layout.
  internal->UnlockPos();
  middle->SetTop(top + 5);
  internal->LockPos();
  EXPECT_EQ(middle->Top(), top + 5);
  DrawOnce(composite);
  EXPECT_EQ(middle->Top(), top);  // the layout puts it back

  // Another parent than a composite is refused; none is taken.
  BarCodeCompositeView other(nullptr);
  ReportPage page(nullptr);
  // The refused call leaves the old parent in place instead of detaching the child.
  middle->SetParent(&page);
  EXPECT_EQ(middle->Parent(), &composite);
  middle->SetParent(&other);
  EXPECT_EQ(middle->Parent(), &other);
  middle->SetParent(nullptr);
  EXPECT_EQ(middle->Parent(), nullptr);
  // A child without a parent belongs to the test, which has to delete it. Two of the three bars
  // are left in the composite.
  delete middle;

  // Lowering the count removes bars, here from two to one.
  composite.SetBarCount(1);
  EXPECT_EQ(composite.BarCount(), 1);
  // Colour and height are read back from the child with no drawing in between, so the composite's
  // setters must pass them on at once.
  composite.SetColor(0x00FF00);
  EXPECT_EQ(dynamic_cast<View*>(composite.ObjectAt(0))->Color(), 0x00FF00u);
  composite.SetHeight(77);
  EXPECT_EQ(composite.ObjectAt(0)->Height(), 77);
}

TEST(BarcodeCompositeTest, EachAddOnPresetBuildsItsPair) {
  const auto& presets = BarPresets();
  // The list holds a null entry first and then the four presets, which is why the loop below pairs
  // case `i` with preset `i + 1`.
  ASSERT_EQ(presets.size(), 5u);
  EXPECT_EQ(presets[0], nullptr);
  struct Case {
    const char16_t* Name;
    BT Main, AddOn;
  };
  const Case cases[] = {{u"EAN8 + UPC_Supp2", BT::bcCodeEAN8, BT::bcCodeUPC_Supp2},
                        {u"EAN8 + UPC_Supp5", BT::bcCodeEAN8, BT::bcCodeUPC_Supp5},
                        {u"EAN13 + UPC_Supp2", BT::bcCodeEAN13, BT::bcCodeUPC_Supp2},
                        {u"EAN13 + UPC_Supp5", BT::bcCodeEAN13, BT::bcCodeUPC_Supp5}};
  BarCodeCompositeView composite(nullptr);
  // The same composite goes through all four presets, so every round also shows that the bars
  // already there are replaced and not added to.
  composite.SetBarCount(3);  // replaced by the preset's pair
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(core::U8(cases[i].Name));
    EXPECT_EQ(presets[i + 1]->Name(), cases[i].Name);
    presets[i + 1]->SetPresset(composite);
    ASSERT_EQ(composite.BarCount(), 2);
    auto* main = dynamic_cast<BarCodeInternalView*>(composite.ObjectAt(0));
    auto* addOn = dynamic_cast<BarCodeInternalView*>(composite.ObjectAt(1));
    ASSERT_TRUE(main && addOn);
    EXPECT_EQ(main->GetBarType(), cases[i].Main);
    EXPECT_EQ(main->GetTextSup(), u"ISBN 000-0-01234-567-8");
    EXPECT_EQ(addOn->GetBarType(), cases[i].AddOn);
    EXPECT_EQ(addOn->GetText(), u"12345");
    // The add-on has its digits above the bars and its supplement below, the reverse of the main
    // symbol, whose supplement goes on top.
    EXPECT_EQ(addOn->GetBarcodeText().GetTextSettings().GetBarTextPos(),
              barcode::BarTextPos::btpTop);
    EXPECT_EQ(addOn->GetBarcodeText().SupSettings().GetBarTextPos(),
              barcode::BarTextPos::btpBottom);
    auto& position = static_cast<LeftToRightPosition&>(addOn->GetPosition());
    EXPECT_EQ(position.LeftPadding(), 3);
    EXPECT_EQ(position.LeftToRightRelativity().GetRelativityTopPosition(),
              RelativityTopPosition::rtTextPos);
    EXPECT_EQ(position.LeftToRightRelativity().GetRelativityBootomPosition(),
              RelativityBootomPosition::rbTextPos);

    // The add-on starts below the main symbol's top text and ends where its digits begin.
    DrawOnce(composite);
    // Without a band of some height for the top text, the next check would also hold for an add-on
    // that simply starts at the main symbol's top.
    EXPECT_GT(main->GetFontHeightTop(), 0);
    EXPECT_EQ(addOn->Top(), main->Top() + main->GetFontHeightTop());
    EXPECT_EQ(addOn->Top() + addOn->Height(),
              main->Top() + main->Height() - main->GetFontHeightBottom());
  }
}

TEST(BarcodeCompositeTest, PrevPosAndAllAvailableHeights) {
  BarCodeCompositeView composite(nullptr);
  composite.SetHeight(90);
  BarCodeInternalView* first = composite.AddLinearBarcode(BT::bcCode39);
  BarCodeInternalView* second = composite.AddLinearBarcode(BT::bcCode39);
  BarCodeInternalView* third = composite.AddLinearBarcode(BT::bcCode39);
  auto& p2 = static_cast<LeftToRightPosition&>(second->GetPosition());
  // The second bar starts below the first one's top text and ends where the first one ends; the
  // third takes its top from the second. With a top band of b pixels the bars span 0 to 90, b to
  // 90 and b to 90.
  p2.LeftToRightRelativity().SetRelativityTopPosition(RelativityTopPosition::rtTextPos);
  p2.LeftToRightRelativity().SetRelativityBootomPosition(RelativityBootomPosition::rbPrevPos);
  auto& p3 = static_cast<LeftToRightPosition&>(third->GetPosition());
  p3.LeftToRightRelativity().SetRelativityTopPosition(RelativityTopPosition::rtPrevPos);
  first->SetTextSup(u"above");  // the supplement sits on top by default
  DrawOnce(composite);
  // The height of the band is measured during drawing, so it is read after DrawOnce and not
  // before.
  const int32_t band = first->GetFontHeightTop();
  EXPECT_GT(band, 0);
  EXPECT_EQ(first->Top(), 0);
  EXPECT_EQ(first->Height(), 90);
  EXPECT_EQ(second->Top(), band);
  EXPECT_EQ(second->Height(), 90 - band);  // down to where the first one ends
  EXPECT_EQ(third->Top(), second->Top());
  EXPECT_EQ(third->Height(), 90 - third->Top());
}

// The designer's selection: every object it is told about is selected.
struct CompositeTestSelection : ISelectionList {
  void Remove(Component*) override {}
  int32_t Count() const override { return 1; }
};

TEST(BarcodeCompositeTest, SelectionOverlayMoveHandleAndBounds) {
  Report report;
  CompositeTestSelection selection;
  // The report has to know the selection before SetIsSelected is called on the bar below;
  // otherwise there is no list to say that the bar is selected.
  report.SetDesignerSelection(&selection);
  auto* composite = new BarCodeCompositeView(new ReportPage(&report));
  composite->SetBounds(20, 40, 0, 60);
  BarCodeInternalView* bar = composite->AddLinearBarcode(BT::bcCode39);
  composite->SetIsDesigning(true);
  InteractiveEventsParams p;
  composite->MouseEnter(nullptr, p);
  EXPECT_TRUE(composite->ShowMoveArrow());
  EXPECT_TRUE(p.Refresh);
  const long double left = composite->AbsLeft(), top = composite->AbsTop();
  // The handle counts as part of the object while the arrow shows. Ten pixels above the top edge
  // hits it, thirty is beyond it.
  EXPECT_TRUE(composite->IsContain(left + 5, top - 10));  // the handle above the object
  EXPECT_FALSE(composite->IsContain(left + 5, top - 30));

  platform::graphics::ImageCanvas canvas(400, 300);
  canvas.Clear(0xFFFFFF);
  bar->SetIsSelected(true);
  ASSERT_TRUE(bar->IsSelected());
  composite->Draw(canvas, 1, 1, 0, 0);
  int32_t handle = 0;
  // The handle is looked for in a 16 by 16 square that starts 20 pixels above the top edge.
  // Counting black pixels shows that it is drawn without tying the test to its exact shape.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      handle +=
          canvas.Pixel(static_cast<int32_t>(left) + x, static_cast<int32_t>(top) - 20 + y) == 0 ? 1
                                                                                                : 0;
  EXPECT_GT(handle, 20);
  // The rectangle is read after Draw, because the bar gets its place and size from the layout.
  const core::Rect child = bar->PixelRect();
  int32_t overlay = 0;
  for (int32_t y = child.Top; y < child.Bottom; ++y)
    for (int32_t x = child.Left; x < child.Right; ++x)
      overlay += canvas.Pixel(x, y) == 15780518u ? 1 : 0;
  // A quarter of the area is enough: the overlay need not colour every pixel of the child.
  EXPECT_GT(overlay, child.Width() * child.Height() / 4);
  EXPECT_NE(canvas.Pixel(child.Left, child.Top), 15780518u);  // one pixel inside
  // MouseEnter left Refresh set, so the parameters are cleared; otherwise the check after
  // MouseLeave would pass whatever that call did.
  p = {};
  composite->MouseLeave(0, 0, nullptr, p);
  EXPECT_FALSE(composite->ShowMoveArrow());
  EXPECT_TRUE(p.Refresh);
  EXPECT_FALSE(composite->IsContain(left + 5, top - 10));
  bar->SetIsSelected(false);

  // The text of the outer linear children widens the bounds at both ends alike.
  bar->SetText(u"1");
  // One character gives short bars, so the long supplement sticks out on both sides.
  bar->SetTextSup(u"a supplement text far longer than the bars");
  const foundation::RectF bounds = composite->GetRealBounds();
  EXPECT_LT(bounds.Left, composite->AbsLeft());
  // The overhang on the left must equal the one on the right, the latter being the right bound
  // less the composite's right edge. The single child is both first and last here.
  EXPECT_NEAR(static_cast<double>(composite->AbsLeft() - bounds.Left),
              static_cast<double>(bounds.Right - composite->AbsLeft() - composite->Width()), 1e-9);
  // The selection is declared after the report and so is destroyed before it. The report must drop
  // its pointer first.
  report.SetDesignerSelection(nullptr);
}

TEST(BarcodeCompositeTest, ACompositeAndItsPartsTravelThroughATemplate) {
  // Loading creates objects from the class names in the template, so the composite's classes must
  // be registered beforehand.
  RegisterBarcodeCompositeObjects();
  Report report;
  auto* composite = new BarCodeCompositeView(new ReportPage(&report));
  composite->SetName(u"Composite1");
  BarPresets()[4]->SetPresset(*composite);
  // The text comes after the preset, because the preset writes texts of its own.
  composite->SetText(u"590123412345;52495");
  composite->SetColor(0xEEEEEE);
  core::MemoryStream saved;
  report.SaveToStream(saved);
  const std::string xml(saved.Data().begin(), saved.Data().end());
  // The relativity is stored by the name of its value, not as a number.
  EXPECT_NE(xml.find("RelativityTopPosition=\"rtTextPos\""), std::string::npos) << xml;

  Report back;
  // Saving leaves the stream at its end, so it is rewound before it is read.
  saved.SetPosition(0);
  back.Component::LoadFromStream(saved);
  auto* loaded = dynamic_cast<BarCodeCompositeView*>(back.FindObject(u"Composite1"));
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->BarCount(), 2);
  EXPECT_EQ(loaded->Text(), u"590123412345;52495");
  EXPECT_EQ(loaded->Color(), 0xEEEEEEu);
  auto* addOn = dynamic_cast<BarCodeInternalView*>(loaded->ObjectAt(1));
  ASSERT_TRUE(addOn);
  auto& position = static_cast<LeftToRightPosition&>(addOn->GetPosition());
  EXPECT_EQ(position.LeftPadding(), 3);
  EXPECT_EQ(position.LeftToRightRelativity().GetRelativityBootomPosition(),
            RelativityBootomPosition::rbTextPos);
  // The child is locked again once loaded, although loading had to restore its position.
  EXPECT_TRUE(addOn->PositionLocked());
}

TEST(BarcodeCompositeTest, AnEan13WithItsAddOnDecodesInZbar) {
  if (test::FindProgram("zbarimg").empty()) QV_PEER_MISSING() << "zbarimg is not installed";
  BarCodeCompositeView composite(nullptr);
  composite.SetHeight(70);
  BarPresets()[4]->SetPresset(composite);
  composite.SetText(u"590123412345;52495");
  // The text has only twelve digits and the thirteenth is calculated: 17 from the odd places plus
  // 3 times 22 from the even ones is 83, and 7 more make 90. That is the last digit looked for in
  // the output.
  dynamic_cast<BarCodeView*>(composite.ObjectAt(0))->SetCalcCheckSum(true);
  // Twelve units before the symbol and the 24 added to the canvas size leave a white margin of
  // twelve on every side, which the decoder needs to find the bars.
  composite.SetLeft(12);
  composite.SetTop(12);
  constexpr long double kScale = 4;
  // The first drawing does the layout. The canvas below is sized from its result, so the order
  // matters.
  DrawOnce(composite);
  platform::graphics::ImageCanvas canvas(static_cast<int32_t>((composite.Width() + 24) * kScale),
                                         static_cast<int32_t>((composite.Height() + 24) * kScale));
  canvas.Clear(0xFFFFFF);
  composite.Draw(canvas, kScale, kScale, 0, 0);
  const std::vector<uint8_t> png = platform::imaging::EncodePng(canvas.ToBitmap());
  test::TempDir dir;
  const core::String file = dir.Write(
      u"ean13_addon.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  std::string output;
  // zbar reads the five-digit add-on only when it is switched on. The two numbers are searched for
  // separately, so the way the output joins them doesn't matter.
  test::RunProgram({"zbarimg", "--raw", "-q", "-Sean5.enable", core::U8(file)}, output);
  EXPECT_NE(output.find("5901234123457"), std::string::npos) << output;
  EXPECT_NE(output.find("52495"), std::string::npos) << output;
}

}  // namespace
}  // namespace qv::report
