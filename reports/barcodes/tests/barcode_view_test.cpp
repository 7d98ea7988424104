// The barcode object: type samples, the font cap, sizing from and of the symbol with
// rotation and alignment, the margins of the outside digits, the error shown in place of
// the symbol, and the bars it paints.
#include "reports/barcodes/barcode_view.h"

#include <gtest/gtest.h>
#include <memory>

#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;
using BT = barcode::BarcodeType;

// Pixels of `ink` in row y.
int32_t InkInRow(pg::ImageCanvas& c, int32_t y, int32_t width, uint32_t ink) {
  // Counts exact matches, so the blended pixels of smoothed edges or text do not count as ink.
  int32_t n = 0;
  for (int32_t x = 0; x < width; ++x) n += c.Pixel(x, y) == ink ? 1 : 0;
  return n;
}

TEST(BarCodeViewTest, NewTypesLoadTheirSampleAndTheFontStaysAtMostNinePoints) {
  BarCodeView view(nullptr);
  EXPECT_EQ(view.GetBarType(), BT::bcCode39);
  EXPECT_EQ(view.GetText(), u"12345678");
  EXPECT_TRUE(view.AutoSize());
  EXPECT_TRUE(view.ShowText());
  EXPECT_EQ(view.WideBarRatio(), 2.0L);
  EXPECT_EQ(view.Font().Size(), 9);

  struct Case {
    BT type;
    const char16_t* sample;
    bool checksum;
  };
  // Choosing a type replaces the text with that type's sample and sets the checksum option to suit
  // it. EAN-13 shows the case of the general sample, 12345678.
  for (const Case& c : {Case{BT::bcCodePlessey, u"0123456789ABCDEF", true},
                        Case{BT::bcCode_ITF_14, u"12345678912345", false},
                        Case{BT::bcCodeUSPSIntelligentMail, u"12345678901234567890", false},
                        Case{BT::bcGS1Code128, u"(01)12345678901234", false},
                        Case{BT::bcDeutsche_Post_Leitcode, u"0123456789012", true},
                        Case{BT::bcCodeEAN13, u"12345678", false}}) {
    BarCodeView v(nullptr);
    v.SetBarType(c.type);
    EXPECT_EQ(v.GetText(), c.sample) << static_cast<int>(c.type);
    EXPECT_EQ(v.CalcCheckSum(), c.checksum) << static_cast<int>(c.type);
  }

  view.Font().SetSize(12);
  // A size above the cap is reduced to 9, while the smaller size below is kept as given.
  EXPECT_EQ(view.Font().Size(), 9);
  view.Font().SetSize(7);
  EXPECT_EQ(view.Font().Size(), 7);
}

TEST(BarCodeViewTest, AutoSizeTakesTheSymbolsLengthAndOtherwiseTheZoomFollowsTheObject) {
  BarCodeView view(nullptr);
  view.SetBounds(0, 0, 500, 60);
  pg::ImageCanvas canvas(600, 600);
  view.Draw(canvas, 1, 1, 0, 0);
  ASSERT_TRUE(view.ErrorText().empty()) << core::U8(view.ErrorText());
  // The length is read after Draw, which has encoded the text by then. It is the width at zoom 1
  // and the measure for the checks that follow.
  const long double length = view.Encoder().Width();
  ASSERT_GT(length, 0);
  // The 500 given in SetBounds is replaced by the length of the symbol.
  EXPECT_EQ(view.Width(), length);

  view.SetZoom(2);
  view.Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(view.Width(), 2 * length);

  view.SetAutoSize(false);
  view.SetWidth(3 * length);
  view.Draw(canvas, 1, 1, 0, 0);
  // With AutoSize off the calculation is turned round: a width of three lengths gives a zoom of 3,
  // and the earlier zoom of 2 is discarded.
  EXPECT_EQ(view.GetZoom(), 3);

  // Turned a quarter, the length runs down the object.
  BarCodeView turned(nullptr);
  turned.SetRotation(90);
  turned.SetBounds(0, 0, 60, 10);
  turned.Draw(canvas, 1, 1, 0, 0);
  // At 90 degrees AutoSize replaces the height of 10 and leaves the width of 60 as it was given.
  EXPECT_EQ(turned.Height(), length);
  EXPECT_EQ(turned.Width(), 60);
}

TEST(BarCodeViewTest, RightAndCentreAlignedObjectsKeepTheirEdge) {
  for (const auto& [align, shift] :
       {std::pair{text::HAlign::haLeft, 0.0L}, std::pair{text::HAlign::haRight, 1.0L},
        std::pair{text::HAlign::haCenter, 0.5L}}) {
    BarCodeView view(nullptr);
    view.SetHAlign(align);
    view.SetBounds(100, 10, 400, 60);
    pg::ImageCanvas canvas(600, 100);
    view.Draw(canvas, 1, 1, 0, 0);
    // The shift is the share of the freed width that moves the left edge. With 400 reduced to 150,
    // right alignment moves it by 250 to 350, so the right edge stays at 500; centring moves it by
    // 125 and keeps the middle at 300.
    EXPECT_EQ(view.Left(), 100 + shift * (400 - view.Width())) << static_cast<int>(align);
  }
}

TEST(BarCodeViewTest, OutsideDigitsReserveTheirMarginsOnTheReadingSides) {
  struct Case {
    BT type;
    int32_t rotation, lead, trail;
  };
  // Margins are named by their side on the page and not by reading order. UPC-A has 8 and 9 when
  // upright and 9 and 8 at 270; EAN-13 moves its 8 to the other side at 180. Types without outside
  // digits reserve nothing.
  for (const Case& c : {Case{BT::bcCodeEAN13, 0, 8, 0}, Case{BT::bcCodeEAN13, 180, 0, 8},
                        Case{BT::bcCodeUPC_A, 0, 8, 9}, Case{BT::bcCodeUPC_A, 270, 9, 8},
                        Case{BT::bcCodeUPC_E0, 90, 0, 9}, Case{BT::bcCodeEAN8, 0, 0, 0},
                        Case{BT::bcCode128, 0, 0, 0}}) {
    BarCodeView view(nullptr);
    view.SetBarType(c.type);
    view.SetRotation(c.rotation);
    EXPECT_EQ(view.LeadingMargin(), c.lead) << static_cast<int>(c.type) << " " << c.rotation;
    EXPECT_EQ(view.TrailingMargin(), c.trail) << static_cast<int>(c.type) << " " << c.rotation;
  }

  // The object is as long as the symbol and its margins; no bar falls in the margin.
  BarCodeView ean(nullptr);
  ean.SetBarType(BT::bcCodeEAN13);
  // Set after the type, because choosing a type loads its sample and would overwrite this text.
  ean.SetText(u"400638133393");
  ean.SetBounds(0, 0, 10, 80);
  pg::ImageCanvas canvas(200, 100);
  canvas.Clear(0xFFFFFF);
  ean.Draw(canvas, 1, 1, 0, 0);
  ASSERT_TRUE(ean.ErrorText().empty()) << core::U8(ean.ErrorText());
  // EAN-13 has one leading margin of 8, which is added to the length of the symbol.
  EXPECT_EQ(ean.Width(), ean.Encoder().Width() + 8);
  // Columns 0 to 7 of a row that crosses the bars have to be free of black. The next check counts
  // the whole row and so proves that the row does cross them.
  EXPECT_EQ(InkInRow(canvas, 20, 8, 0x000000), 0);
  EXPECT_GT(InkInRow(canvas, 20, 200, 0x000000), 20);
}

TEST(BarCodeViewTest, DataTheSymbologyRefusesShowsItsErrorInRed) {
  BarCodeView view(nullptr);
  view.SetBarType(BT::bcCodeEAN13);
  // The letters are what EAN-13 refuses, since it encodes digits alone.
  view.SetText(u"12ab");
  view.SetBounds(0, 0, 200, 60);
  pg::ImageCanvas canvas(220, 80);
  canvas.Clear(0xFFFFFF);
  view.Draw(canvas, 1, 1, 0, 0);
  EXPECT_NE(view.ErrorText().find(u"Invalid character"), String::npos)
      << core::U8(view.ErrorText());
  int32_t red = 0;  // the text is smoothed: count reddish pixels
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const uint32_t p = canvas.Pixel(x, y);
      // The low byte of a pixel is red and the next one green. Strong red with weak green matches
      // the error text, while the white background fails on its green of 255.
      red += (p & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x80 ? 1 : 0;
    }
  EXPECT_GT(red, 0);
  // No bars may be left beside the message, so a row below the text has no black at all.
  EXPECT_EQ(InkInRow(canvas, 50, 200, 0x000000), 0);

  // Mended data draws the symbol again.
  view.SetText(u"400638133393");
  canvas.Clear(0xFFFFFF);
  view.Draw(canvas, 1, 1, 0, 0);
  // The error belongs to the last drawing: valid text clears it without any reset by the caller.
  EXPECT_TRUE(view.ErrorText().empty());
  EXPECT_GT(InkInRow(canvas, 20, 220, 0x000000), 20);
}

TEST(BarCodeViewTest, BearerBarsFrameAnItf14Symbol) {
  BarCodeView view(nullptr);
  view.SetBarType(BT::bcCode_ITF_14);
  // No text is set, so the sample that came with the type is drawn. The width of 10 gives way to
  // the symbol's own length, read back below.
  view.SetBounds(0, 0, 10, 80);
  pg::ImageCanvas canvas(400, 100);
  canvas.Clear(0xFFFFFF);
  view.Draw(canvas, 1, 1, 0, 0);
  ASSERT_TRUE(view.ErrorText().empty()) << core::U8(view.ErrorText());
  const int32_t width = static_cast<int32_t>(view.Width());
  // The top bearer is solid across the symbol; the side bearers run down its edges.
  EXPECT_EQ(InkInRow(canvas, 1, width, 0x000000), width);
  // The side bars are tested one pixel in from both edges, at half the height, where the top and
  // bottom bars do not reach.
  EXPECT_EQ(canvas.Pixel(1, 40), 0x000000u);
  EXPECT_EQ(canvas.Pixel(width - 2, 40), 0x000000u);
}

TEST(BarCodeViewTest, TheDesignerOffersOneEntryPerSymbologyWithItsFlag) {
  RegisterBarcodeObjects();
  std::vector<ReportObjectClass> entries;
  for (const ReportObjectClass& e : ReportObjectClasses())
    if (e.Info == &BarCodeView::StaticClassInfo()) entries.push_back(e);
  // Stops the test on a wrong count, since the checks below index up to entry 32.
  ASSERT_EQ(entries.size(), 33u);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The flag equals the position and is used further down as the ordinal of the symbology, so
    // the order of registration has to follow the enum.
    EXPECT_EQ(entries[i].Flags, static_cast<int32_t>(i));
    EXPECT_EQ(entries[i].Category, u"Barcode");
    EXPECT_TRUE(entries[i].DataBinding);
  }
  EXPECT_EQ(entries[0].Caption, u"2_5_interleaved");
  EXPECT_EQ(entries[6].Caption, u"Code39 Extended");
  EXPECT_EQ(entries[27].Caption, u"USPS Intelligent Mail");
  EXPECT_EQ(entries[32].Caption, u"Deutsche Post Leitcode");
  // Other object kinds add categories to the same list, so it is searched for one match instead of
  // being compared as a whole.
  bool category = false;
  for (const ReportObjectCategory& c : ReportObjectCategories())
    category |= c.Caption == u"Barcode" && c.ResourceKey == u"obBarC";
  EXPECT_TRUE(category);
  // The designer's path takes the entry's flag as the symbology, with its sample.
  std::unique_ptr<BarCodeView> made(
      DesignCreateBarCodeView(nullptr, static_cast<BT>(entries[28].Flags)));
  EXPECT_EQ(made->GetBarType(), BT::bcCodePlessey);
  EXPECT_EQ(made->GetText(), u"0123456789ABCDEF");
}

TEST(BarCodeViewTest, TheTemplateKeepsTheSettingsAndStoresOnlyWhatDiffersFromDefaults) {
  RegisterBarcodeObjects();
  Report report;
  auto* page = new ReportPage(&report);
  auto* view = new BarCodeView(page);
  view->SetName(u"BarCode1");
  // The type comes before the text here too, otherwise the sample would replace the digits.
  view->SetBarType(BT::bcCodeUPC_A);
  view->SetText(u"03600029145");
  view->SetRotation(180);
  // This ratio and the zoom of 1.5 have exact binary forms, so they can be compared with == after
  // passing through text.
  view->SetWideBarRatio(2.5);
  view->SetZoom(1.5);
  view->SetHAlign(text::HAlign::haCenter);
  view->SetColorBar(0x112233);
  view->GetBarcodeText().SupSettings().SetBarTextPos(barcode::BarTextPos::btpBottom);
  view->GetBarcodeText().SupSettings().Font().SetName(u"Courier New");
  view->Font().SetName(u"Times New Roman");
  core::MemoryStream saved;
  report.SaveToStream(saved);
  const std::string text(saved.Data().begin(), saved.Data().end());
  EXPECT_NE(text.find("BarType=\"bcCodeUPC_A\""), std::string::npos) << text;
  // AutoSize still has its default, true, and is therefore not written. The check after loading
  // shows that a new object supplies it.
  EXPECT_EQ(text.find("AutoSize="), std::string::npos) << text;

  Report back;
  saved.SetPosition(0);
  back.Component::LoadFromStream(saved);
  auto* loaded = dynamic_cast<BarCodeView*>(back.FindObject(u"BarCode1"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetBarType(), BT::bcCodeUPC_A);
  EXPECT_EQ(loaded->GetText(), u"03600029145");  // not the type's sample
  EXPECT_EQ(loaded->Rotation(), 180);
  EXPECT_EQ(loaded->WideBarRatio(), 2.5L);
  EXPECT_EQ(loaded->GetZoom(), 1.5L);
  EXPECT_EQ(loaded->GetHAlign(), text::HAlign::haCenter);
  EXPECT_EQ(loaded->ColorBar(), 0x112233u);
  EXPECT_TRUE(loaded->AutoSize());
  // The text settings travel as a sub-object; the object's font is their main font.
  const barcode::BarcodeText& texts = loaded->GetBarcodeText();
  // The position was changed for the supplement alone, so the main text still has its top
  // position.
  EXPECT_EQ(texts.GetTextSettings().GetBarTextPos(), barcode::BarTextPos::btpTop);
  EXPECT_EQ(texts.SupSettings().GetBarTextPos(), barcode::BarTextPos::btpBottom);
  EXPECT_EQ(texts.SupSettings().Font().Name(), u"Courier New");
  // Changing the name of the supplement's font leaves its size of 7 untouched.
  EXPECT_EQ(texts.SupSettings().Font().Size(), 7);
  EXPECT_EQ(texts.GetTextSettings().Font().Name(), u"Times New Roman");
  EXPECT_EQ(loaded->Font().Name(), u"Times New Roman");
}

// While a report is processed the text is moved out to a list kept under the object's name, and an
// index stays behind in its place. Loading follows that index back to the text.
TEST(BarCodeViewTest, TheTextGoesToTheDictionaryAsAnIndexAndComesBackOnce) {
  Report report;
  auto* view = new BarCodeView(new ReportPage(&report));
  view->SetName(u"BarCode1");
  view->SetText(u"98765");
  PostProcessor pp;
  view->SaveContentToDictionary(&report, pp);
  // The first text stored gets index 0, and the view holds that index as its text until it is
  // loaded again.
  EXPECT_EQ(view->GetText(), u"0");
  MacrosItem* item = pp.GetMacroList(u"BarCode1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItem(0), u"98765");

  EXPECT_FALSE(view->LoadContentFromDictionary(&report, *item));
  EXPECT_EQ(view->GetText(), u"98765");
  // A different text under the same index would show up if the view read the list a second time.
  item->SetItem(0, u"11111");
  view->LoadContentFromDictionary(&report, *item);  // already loaded: kept
  EXPECT_EQ(view->GetText(), u"98765");
}

}  // namespace
}  // namespace qv::report
