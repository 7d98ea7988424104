// The two-dimensional barcode object: defaults, the type switch, sizing with and without
// AutoSize, rotation in right angles, the text as HexData in templates, and presets.
#include "reports/barcodes/barcode_2d_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "barcodes/pdf417.h"
#include "barcodes/qr_barcode.h"
#include "core/stream.h"
#include "platform/components/type_info.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"

namespace qv::report {
namespace {

using T2 = Barcode2DType;

// Fills the text and doubles the zoom while chosen.
class ZoomingTestPreset : public CustomObjectPreset {
 public:
  static const platform::components::ClassInfo& StaticClassInfo() {
    // The factory function lets the preset be created from its class name, which choosing and
    // loading a preset both depend on. There are no properties of its own to store.
    static const platform::components::ClassInfo info(
        u"TZoomingTestPreset", &platform::components::Persistent::StaticClassInfo(), {},
        [](platform::components::Component*) -> platform::components::Persistent* {
          return new ZoomingTestPreset();
        });
    return info;
  }
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetData(Report*) override { return u"PRESET"; }
  // Doubling depends on the current zoom, so applying twice without a restore would give 4 instead
  // of 2. That makes a missing or repeated call visible in the tests.
  void ApplySettings(Component* c) override {
    if (auto* v = dynamic_cast<Barcode2DView*>(c)) v->SetZoom(v->GetZoom() * 2);
  }
  // The value to return to has to be taken before ApplySettings changes it.
  void SaveComponentState(Component* c) override {
    if (auto* v = dynamic_cast<Barcode2DView*>(c)) savedZoom_ = v->GetZoom();
  }
  void RestoreComponentState(Component* c) override {
    if (auto* v = dynamic_cast<Barcode2DView*>(c)) v->SetZoom(savedZoom_);
  }

 private:
  long double savedZoom_ = 0;
};

TEST(Barcode2DViewTest, DefaultsAndTheTypeSwitch) {
  Barcode2DView view(nullptr);
  EXPECT_EQ(view.GetBarType2D(), T2::bcCodePDF417);
  EXPECT_EQ(view.GetText(), u"12345678");
  EXPECT_TRUE(view.AutoSize());
  EXPECT_EQ(view.GetStretchMode(), StretchMode::ActualHeight);
  EXPECT_NE(dynamic_cast<PDF417Properties*>(&view.BarProperties()), nullptr);
  view.UpdateSize();
  EXPECT_EQ(view.Width(), 86 * 2);        // 17 × 1 + 69 modules of 2
  EXPECT_EQ(view.Height(), 13 * 8 + 16);  // 13 rows of 8 and the text line

  // Text and zoom are moved away from their defaults so that the switch of type has something to
  // reset.
  view.SetText(u"other");
  view.SetZoom(3);
  view.SetBarType2D(T2::bcCodeQR);
  EXPECT_EQ(view.GetText(), u"12345678");  // nothing carries over
  EXPECT_EQ(view.GetZoom(), 1.0L);
  auto* qr = dynamic_cast<QRProperties*>(&view.BarProperties());
  ASSERT_NE(qr, nullptr);
  // The properties object has to point at the symbology in use now, not at the one the switch
  // replaced. The loop below checks the same for all types.
  EXPECT_EQ(qr->Whose(), &view.Symbology());
  view.SetBarType(barcode::BarcodeType::bcCode_2_5_matrix);  // ordinal 2 through IBarCodeView
  EXPECT_EQ(view.GetBarType2D(), T2::bcCodeQR);
  for (int32_t t = 0; t < kBarcode2DTypeCount; ++t) {
    view.SetBarType2D(static_cast<T2>(t));
    EXPECT_EQ(view.BarProperties().Whose(), &view.Symbology()) << t;
  }
}

TEST(Barcode2DViewTest, SizingFollowsTheSymbolOrTheZoomFollowsTheObject) {
  Barcode2DView view(nullptr);
  view.SetBarType2D(T2::bcCodeQR);
  view.UpdateSize();
  EXPECT_EQ(view.Width(), 84);
  // The symbol is 84 high like its width, and the text line adds 16.
  EXPECT_EQ(view.Height(), 100);
  view.SetAutoSize(false);
  view.SetWidth(168);
  // With AutoSize off the width drives the zoom: 168 / 84 = 2, already before UpdateSize is
  // called.
  EXPECT_EQ(view.GetZoom(), 2.0L);
  view.UpdateSize();
  // Symbol and text line both grow with the zoom: 2 × 84 + 2 × 16 = 200.
  EXPECT_EQ(view.Height(), 200);
  // Texts that do not grow with the zoom: the height loses one footer.
  view.SetFontScaled(false);
  view.UpdateSize();
  // The symbol keeps its 168 and the text line stays at 16, which makes 184.
  EXPECT_EQ(view.Height(), 200 - 16);

  struct Case {
    int32_t Given, Drawn;
  };
  // Angles end on a right angle: 350 goes on to a full turn and so to 0, not back to 270, while
  // 300 goes back to 270. A negative angle becomes 0.
  for (const Case& c :
       {Case{100, 90}, Case{350, 0}, Case{-90, 0}, Case{200, 180}, Case{300, 270}}) {
    view.SetRotation(c.Given);
    view.UpdateSize();
    EXPECT_EQ(view.Rotation(), c.Drawn) << c.Given;
  }
}

// Saves a report with one QR object and loads it into a second report, to show which settings
// survive and in what form the text is written.
TEST(Barcode2DViewTest, TheTextTravelsAsHexDataThroughATemplate) {
  RegisterBarcode2DObjects();
  Report report;
  auto* view = new Barcode2DView(new ReportPage(&report));
  view->SetName(u"Barcode2D1");
  view->SetBarType2D(T2::bcCodeQR);
  view->SetText(u"A");
  // Four hex digits for each 16-bit unit, low byte first: "A" is 0041 and is written as 4100.
  EXPECT_EQ(view->HexData(), u"4100");
  // Mixes letters beyond Latin-1 with characters that have a meaning in XML. As hex digits they
  // need no escaping.
  const String text = u"\u0416\u20AC<&\">";
  view->SetText(text);
  view->SetRotation(100);
  // The cast holds because the type was set to QR above. The level is changed on the symbology
  // itself, so the check after loading shows that its settings are stored with the view.
  auto& qr = static_cast<barcode::BarcodeQR&>(view->Symbology());
  qr.SetErrorLevels(barcode::QRErrorLevels::ecH);
  core::MemoryStream saved;
  report.SaveToStream(saved);
  const std::string xml(saved.Data().begin(), saved.Data().end());
  // The first unit, 0416, appears as 1604, and the euro sign, 20AC, as AC20.
  EXPECT_NE(xml.find("HexData=\"1604AC203C00260022003E00\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find(" Text="), std::string::npos) << xml;

  Report back;
  // Saving leaves the stream at its end, so it has to be rewound before reading.
  saved.SetPosition(0);
  // The qualified name calls the base class's loader directly, without virtual dispatch.
  back.Component::LoadFromStream(saved);
  auto* loaded = dynamic_cast<Barcode2DView*>(back.FindObject(u"Barcode2D1"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetBarType2D(), T2::bcCodeQR);
  EXPECT_EQ(loaded->GetText(), text);
  // The rotation was given as 100 and comes back as the right angle 90.
  EXPECT_EQ(loaded->Rotation(), 90);
  EXPECT_EQ(static_cast<barcode::BarcodeQR&>(loaded->Symbology()).ErrorLevels(),
            barcode::QRErrorLevels::ecH);
}

TEST(Barcode2DViewTest, APresetComesFirstAndItsChangesAreUndone) {
  platform::components::RegisterClass(ZoomingTestPreset::StaticClassInfo());
  // The list of preset classes is shared by the whole process, which is why the test takes its
  // entry off again at the end.
  ObjectPresetClasses().push_back(&ZoomingTestPreset::StaticClassInfo());
  Report report;
  auto* view = new Barcode2DView(new ReportPage(&report));
  view->SetName(u"Barcode2D1");
  view->SetBarType2D(T2::bcCodeQR);
  // An expression this test cannot evaluate: the preset's data comes first.
  view->SetExpression(u"NoSuchFunction(1)");

  view->ExpressionPreset().SetPresetClass(u"TNoSuchPreset");  // ignored
  // An unknown class name leaves the view without a preset and raises no error.
  EXPECT_FALSE(view->ExpressionPreset().IsHasPresetData());
  view->ExpressionPreset().SetPresetClass(u"TZoomingTestPreset");
  EXPECT_EQ(view->ExpressionPreset().PresetClass(), u"TZoomingTestPreset");
  // Choosing the preset applies it at once: the zoom goes from 1 to 2 before any data is asked
  // for.
  EXPECT_EQ(view->GetZoom(), 2.0L);
  view->GetData();
  // The text comes from the preset's GetData, although the view also has an expression.
  EXPECT_EQ(view->GetText(), u"PRESET");

  // The preset is stored as "Formats" and chosen again on loading.
  core::MemoryStream saved;
  report.SaveToStream(saved);
  const std::string xml(saved.Data().begin(), saved.Data().end());
  EXPECT_NE(xml.find("PropData=\"07466F726D617473"), std::string::npos) << xml;  // "Formats"
  Report back;
  saved.SetPosition(0);
  back.Component::LoadFromStream(saved);
  auto* loaded = dynamic_cast<Barcode2DView*>(back.FindObject(u"Barcode2D1"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ExpressionPreset().PresetClass(), u"TZoomingTestPreset");

  // An empty name removes the preset, which puts back the zoom saved before it was applied.
  view->ExpressionPreset().SetPresetClass(u"");
  EXPECT_EQ(view->GetZoom(), 1.0L);
  EXPECT_FALSE(view->ExpressionPreset().IsHasPresetData());
  ObjectPresetClasses().pop_back();
}

TEST(Barcode2DViewTest, TheDesignerOffersEachTypeAndErrorsAreDrawnInRed) {
  RegisterBarcode2DObjects();
  int32_t entries = 0;
  for (const ReportObjectClass& e : ReportObjectClasses())
    if (e.Info == &Barcode2DView::StaticClassInfo()) {
      // The flag of an entry is its position among the 2D entries, counted from 0, and so can
      // serve as the ordinal of the type to create.
      EXPECT_EQ(e.Flags, entries);
      ++entries;
    }
  // When the whole suite runs in one process, an earlier test has already registered these
  // classes. The count therefore also requires that registering again adds no second set.
  EXPECT_EQ(entries, 8);
  // Created without an owner, so the test deletes the view itself.
  std::unique_ptr<Barcode2DView> made(DesignCreateBarcode2DView(nullptr, T2::bcCodeQR));
  EXPECT_EQ(made->GetBarType2D(), T2::bcCodeQR);
  // A QR symbol holds at most 7089 digits, at its largest size and lowest error correction, so
  // 8000 cannot fit.
  made->SetText(std::u16string(8000, u'9'));
  EXPECT_EQ(made->ErrorText(), u"The text is too big.");
}

}  // namespace
}  // namespace qv::report
