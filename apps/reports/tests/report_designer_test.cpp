// The report designer over a real template: the user's operations through the view, each
// one undo step that gives the template's serialized text back exactly and redo the
// changed one; the inspector's nested, enumerated and refused edits; objects dropped into
// another band; the commands' dialogs; and the ZRavaVodavi window's designer half: the
// embedded designer and its routed commands, New, the "Preview" sheet and closing; a text
// edited in the designer, saved, opened in the viewer and printed to a PDF file; the tag
// dialog of a map layer just added.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "apps/reports/form_zravavodavi.h"
#include "apps/reports/layer_tags_dialog.h"
#include "apps/reports/report_designer_adapter.h"
#include "apps/reports/report_host_registration.h"
#include "apps/reports/report_preview_adapter.h"
#include "core/file_utils.h"
#include "olap/report/cross_view.h"
#include "platform/fonts/font.h"
#include "platform/ui/application.h"
#include "platform/ui/image_list.h"
#include "platform/ui/services/cursors.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/report_preview_view.h"
#include "reports/barcodes/barcode_view.h"
#include "reports/maps/map_file_layer.h"
#include "reports/maps/map_view.h"
#include "reports/maps/osm_reader.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/zipcode_view.h"
#include "shell/tests/host_dialogs.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::reports {
namespace {

namespace ui = platform::ui;
namespace rp = qv::report;
using core::String;
using DesignerMessages = test::MessageDialogRecorder;

// Two text objects in a master band and a summary band below.
void FillTemplate(rp::Report& report) {
  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  md->SetTop(40);
  md->SetHeight(60);
  md->SetRowCount(2);
  auto* title = new rp::MemoView(md);
  title->SetName(u"Title");
  title->SetBounds(0, 0, 200, 20);
  title->SetText(u"Hello");
  auto* second = new rp::MemoView(md);
  second->SetName(u"Second");
  second->SetBounds(300, 0, 100, 20);
  second->SetText(u"World");
  auto* summary = new rp::ReportSummary(page);
  summary->SetName(u"Sum");
  summary->SetTop(160);
  summary->SetHeight(40);
}

class DesignerAdapterTest : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterReportHost();
    report = std::make_unique<rp::Report>();
    FillTemplate(*report);
    report->DesignReportInPanel(panel);
    adapter = dynamic_cast<ReportDesignerAdapter*>(report->Designer());
    ASSERT_NE(adapter, nullptr);
  }
  void TearDown() override {
    report.reset();
    ui::ProcessEvents();
  }
  ui::ReportDesignerView& View() { return adapter->View(); }
  int32_t Id(const char16_t* name) { return adapter->IdOf(report->FindObject(name)); }
  rp::MemoView* Memo(const char16_t* name) {
    return dynamic_cast<rp::MemoView*>(report->FindObject(name));
  }
  // A drag in page units through the view, as the mouse makes it.
  void Drag(double x0, double y0, double x1, double y1) {
    ui::ReportDesignerView& v = View();
    v.UserMouseDown(v.ViewX(x0), v.ViewY(y0), ui::MouseButton::Left);
    v.UserMouseMove(v.ViewX(x1), v.ViewY(y1));
    v.UserMouseUp(v.ViewX(x1), v.ViewY(y1), ui::MouseButton::Left);
  }

  ui::Container panel;
  std::unique_ptr<rp::Report> report;
  ReportDesignerAdapter* adapter = nullptr;
};

TEST_F(DesignerAdapterTest, UndoGivesBackTheTemplateTextExactlyAfterEachOperation) {
  struct Case {
    const char* Name;
    std::function<void(DesignerAdapterTest&)> Run;
    std::function<void(DesignerAdapterTest&)> Check;
  };
  const Case cases[] = {
      {"place a text object by a rectangle",
       [](DesignerAdapterTest& t) {
         t.View().SetPlacing(u"TrpMemoView|0");
         t.Drag(98, 62, 180, 84);
       },
       [](DesignerAdapterTest& t) {
         rp::MemoView* memo = t.Memo(u"Memo1");
         ASSERT_NE(memo, nullptr);
         EXPECT_EQ(memo->Parent(), t.report->FindObject(u"MD"));
         EXPECT_EQ(double(memo->Left()), 96);
         EXPECT_EQ(double(memo->Top()), 24);  // 64 on the page, the band at 40
         EXPECT_EQ(double(memo->Width()), 88);
       }},
      {"move snapped, into the band below", [](DesignerAdapterTest& t) { t.Drag(10, 45, 13, 170); },
       [](DesignerAdapterTest& t) {
         rp::MemoView* memo = t.Memo(u"Title");
         EXPECT_EQ(memo->Parent(), t.report->FindObject(u"Sum"));
         EXPECT_EQ(double(memo->AbsTop()), 168);
         EXPECT_EQ(double(memo->Left()), 0);
       }},
      {"resize by a handle",
       [](DesignerAdapterTest& t) {
         t.View().SetSelection({t.Id(u"Second")});
         t.Drag(400, 60, 415, 63);
       },
       [](DesignerAdapterTest& t) {
         EXPECT_EQ(double(t.Memo(u"Second")->Width()), 116);
         EXPECT_EQ(double(t.Memo(u"Second")->Height()), 24);
       }},
      {"select all and move: one step",
       [](DesignerAdapterTest& t) {
         t.View().SelectAll();
         ASSERT_EQ(t.View().Selection().size(), 2u);
         t.View().MoveSelection(16, 0);
       },
       [](DesignerAdapterTest& t) {
         EXPECT_EQ(double(t.Memo(u"Title")->Left()), 16);
         EXPECT_EQ(double(t.Memo(u"Second")->Left()), 316);
       }},
      {"copy and paste two objects",
       [](DesignerAdapterTest& t) {
         t.View().SetSelection({t.Id(u"Title"), t.Id(u"Second")});
         t.View().Copy();
         t.View().Paste();
       },
       [](DesignerAdapterTest& t) {
         ASSERT_EQ(t.View().Selection().size(), 2u);
         rp::Component* copy = t.adapter->ComponentOf(t.View().Selection()[0]);
         ASSERT_NE(dynamic_cast<rp::MemoView*>(copy), nullptr);
         EXPECT_NE(copy->Name(), u"Title");
         EXPECT_EQ(static_cast<rp::MemoView*>(copy)->GetText(), u"Hello\r\n");
         EXPECT_EQ(double(copy->AbsLeft()), 8);
         EXPECT_EQ(double(copy->AbsTop()), 48);
       }},
      {"inspector: a nested property",
       [](DesignerAdapterTest& t) {
         t.View().SetSelection({t.Id(u"Title")});
         ASSERT_TRUE(t.View().SetProperty(u"Font.Size", u"14"));
       },
       [](DesignerAdapterTest& t) { EXPECT_EQ(t.Memo(u"Title")->Font().Size(), 14); }},
      {"inspector: an enumeration for two objects",
       [](DesignerAdapterTest& t) {
         t.View().SetSelection({t.Id(u"Title"), t.Id(u"Second")});
         ASSERT_TRUE(t.View().SetProperty(u"HAlign", u"haCenter"));
       },
       [](DesignerAdapterTest& t) {
         EXPECT_EQ(t.Memo(u"Title")->GetHAlign(), rp::HAlign::haCenter);
         EXPECT_EQ(t.Memo(u"Second")->GetHAlign(), rp::HAlign::haCenter);
       }},
      {"in-place text",
       [](DesignerAdapterTest& t) {
         t.View().BeginTextEdit(t.Id(u"Title"));
         t.View().EndTextEdit(u"Changed", true);
       },
       [](DesignerAdapterTest& t) { EXPECT_EQ(t.Memo(u"Title")->GetText(), u"Changed\r\n"); }},
      {"a new band below the others",
       [](DesignerAdapterTest& t) {
         t.View().Change([&] { ASSERT_TRUE(t.adapter->InsertBand(u"TrpPageFooter")); });
       },
       [](DesignerAdapterTest& t) {
         rp::Component* footer = t.report->FindObject(u"PageFooter1");
         ASSERT_NE(footer, nullptr);
         EXPECT_GE(double(footer->Top()), 220);
       }},
      {"delete",
       [](DesignerAdapterTest& t) {
         t.View().SetSelection({t.Id(u"Second")});
         t.View().DeleteSelection();
       },
       [](DesignerAdapterTest& t) { EXPECT_EQ(t.report->FindObject(u"Second"), nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    View().ClearUndo();
    const String before = adapter->TemplateText();
    c.Run(*this);
    ASSERT_EQ(View().UndoCount(), 1u);
    c.Check(*this);
    const String after = adapter->TemplateText();
    ASSERT_NE(after, before);
    EXPECT_TRUE(adapter->Modified());
    View().Undo();
    EXPECT_EQ(adapter->TemplateText(), before);
    View().Redo();
    EXPECT_EQ(adapter->TemplateText(), after);
    View().Undo();
  }
}

// A selected object takes the mouse where it acts on it itself: a cross-tab's grid line
// shows the split cursor and drags the column wider in one undo step, a map's content pans;
// elsewhere, or while not selected, the designer moves the object.
TEST_F(DesignerAdapterTest, SelectedObjectsTakeTheMouseTheyActOn) {
  auto* cross = new olap::CrossView(report->FindObject(u"MD"));
  cross->SetName(u"Cross");
  cross->SetBounds(420, 0, 120, 40);
  cross->PaintSizes().SetAutoSizeStyle(olap::CrossAutoSizeStyle::ssByMemoSize);
  adapter->ReloadReport();
  // The right edge of the first laid-out memo with a width.
  const auto lineOf = [](olap::CrossView& view) -> const rp::GridLineItem* {
    view.DrawCross(nullptr, view.AbsLeft(), view.AbsTop(), 1);
    for (int32_t i = 0; i < view.GridX().Count(); ++i)
      if (const rp::GridLineItem* line = view.GridX().Items(i);
          !line->Objects.empty() && line->Objects[0]->Width() > 0)
        return line;
    return nullptr;
  };
  const rp::GridLineItem* line = lineOf(*cross);
  ASSERT_NE(line, nullptr);
  const rp::Component& memo = *line->Objects[0];
  const ui::DesignerItem* item = View().Item(Id(u"Cross"));
  ASSERT_NE(item, nullptr);
  const double lx = item->Bounds.Left + double(line->Coord - cross->AbsLeft());
  const double ly = item->Bounds.Top + double(memo.Top() + memo.Height() / 2 - cross->AbsTop());
  const long double width = memo.Width();

  // Not selected: no cursor of the object's.
  View().SetSelection({});
  View().UserMouseMove(View().ViewX(lx), View().ViewY(ly));
  EXPECT_EQ(View().ObjectCursor(), 0);
  View().SetSelection({Id(u"Cross")});
  View().UserMouseMove(View().ViewX(lx), View().ViewY(ly));
  EXPECT_EQ(View().ObjectCursor(), platform::ui::kHSplitCursor);
  const size_t undo = View().UndoCount();
  Drag(lx, ly, lx + 30, ly);
  EXPECT_EQ(memo.Width(), width + 30);
  EXPECT_EQ(report->FindObject(u"Cross")->Left(), 420);
  EXPECT_EQ(View().UndoCount(), undo + 1);
  View().Undo();
  {
    auto* restored = dynamic_cast<olap::CrossView*>(report->FindObject(u"Cross"));
    ASSERT_NE(restored, nullptr);
    const rp::GridLineItem* back = lineOf(*restored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Objects[0]->Width(), width);
  }

  // A press in the selected view away from its lines moves it.
  View().SetSelection({Id(u"Cross")});
  const ui::DesignerItem* again = View().Item(Id(u"Cross"));
  Drag(again->Bounds.Left + 2, again->Bounds.Top + 2, again->Bounds.Left + 34,
       again->Bounds.Top + 2);
  EXPECT_GT(report->FindObject(u"Cross")->Left(), 420);
  View().Undo();

  // A selected map pans its content by the drag.
  auto* map = new rp::MapView(report->FindObject(u"Sum"));
  map->SetName(u"Map");
  map->SetBounds(0, 0, 200, 40);
  adapter->ReloadReport();
  const String withMap = adapter->TemplateText();
  View().SetSelection({Id(u"Map")});
  const ui::DesignerItem* m = View().Item(Id(u"Map"));
  Drag(m->Bounds.Left + 50, m->Bounds.Top + 20, m->Bounds.Left + 80, m->Bounds.Top + 30);
  auto* panned = dynamic_cast<rp::MapView*>(report->FindObject(u"Map"));
  ASSERT_NE(panned, nullptr);
  EXPECT_EQ(panned->OffsetX, 30);
  EXPECT_EQ(panned->OffsetY, 10);
  EXPECT_EQ(panned->Left(), 0);
  View().Undo();
  EXPECT_EQ(adapter->TemplateText(), withMap);
}

TEST_F(DesignerAdapterTest, InspectorRowsAndRefusedValues) {
  View().SetSelection({Id(u"Title")});
  const std::vector<ui::InspectorRow> rows = View().InspectorRows();
  const auto row = [&](const char16_t* path) -> const ui::InspectorRow* {
    for (const ui::InspectorRow& r : rows)
      if (r.Path == path) return &r;
    return nullptr;
  };
  ASSERT_NE(row(u"Font"), nullptr);
  EXPECT_EQ(row(u"Font")->Kind, ui::InspectorKind::Font);
  EXPECT_EQ(row(u"Font")->Value, u"Arial, 10");
  ASSERT_NE(row(u"Font.Size"), nullptr);
  EXPECT_EQ(row(u"Font.Size")->Value, u"10");
  EXPECT_EQ(row(u"Font.Size")->Level, 1);
  ASSERT_NE(row(u"HAlign"), nullptr);
  EXPECT_EQ(row(u"HAlign")->Kind, ui::InspectorKind::Enumeration);
  EXPECT_EQ(row(u"HAlign")->Value, u"haLeft");
  EXPECT_EQ(row(u"HAlign")->Choices.size(), 4u);
  ASSERT_NE(row(u"WordWrap"), nullptr);
  EXPECT_EQ(row(u"WordWrap")->Kind, ui::InspectorKind::Boolean);
  ASSERT_NE(row(u"Color"), nullptr);
  EXPECT_EQ(row(u"Color")->Kind, ui::InspectorKind::Color);
  EXPECT_EQ(row(u"Color")->Value, u"clNone");
  ASSERT_NE(row(u"Left"), nullptr);
  EXPECT_EQ(row(u"Left")->Value, u"0");
  // The text's own row, and references offer none first and never the object itself.
  ASSERT_NE(row(u"Text"), nullptr);
  EXPECT_EQ(row(u"Text")->Value, u"Hello");
  ASSERT_NE(row(u"FlowTo"), nullptr);
  EXPECT_EQ(row(u"FlowTo")->Choices, (std::vector<String>{u"", u"Second"}));
  EXPECT_TRUE(View().SetProperty(u"Text", u"Hi"));
  EXPECT_EQ(Memo(u"Title")->GetText(), u"Hi\r\n");
  // Colours by name, and values the template's reader refuses: no change, no step.
  EXPECT_TRUE(View().SetProperty(u"Color", u"clRed"));
  EXPECT_EQ(Memo(u"Title")->Color(), 0x0000FFu);
  View().ClearUndo();
  const String before = adapter->TemplateText();
  for (const char16_t* bad : {u"haNowhere", u""}) EXPECT_FALSE(View().SetProperty(u"HAlign", bad));
  EXPECT_FALSE(View().SetProperty(u"Font.NoSuchThing", u"1"));
  EXPECT_FALSE(View().SetProperty(u"Name", u"Second"));  // a name in use
  EXPECT_EQ(adapter->TemplateText(), before);
  EXPECT_EQ(View().UndoCount(), 0u);
  // Two objects that differ show an empty value.
  View().SetSelection({Id(u"Title"), Id(u"Second")});
  for (const ui::InspectorRow& r : View().InspectorRows())
    if (r.Path == u"Left") EXPECT_EQ(r.Value, u"");
}

TEST_F(DesignerAdapterTest, PagesDialogsAndFindReplaceAreUndoable) {
  DesignerDialogPresenter old = SetDesignerDialogPresenter([](DesignerDialogForm& form) {
    if (form.FieldOf(u"Orientation:")) {
      form.SetValue(u"Orientation:", u"1");
      form.SetValue(u"Left margin (mm):", u"25");
    }
    if (auto* f =
            form.FieldOf(u"One variable a line (a blank first heads a category): name=expression"))
      f->Lines->SetText(u"Rate=1.5\nLabel='x'");
    return ui::ModalResult::OK;
  });
  const String before = adapter->TemplateText();
  ASSERT_TRUE(adapter->ExecuteCommand(u"Page settings..."));
  auto* page = dynamic_cast<rp::ReportPage*>(report->FindObject(u"Page1"));
  EXPECT_EQ(page->Orientation(), rp::PrinterOrientation::poLandscape);
  EXPECT_EQ(double(page->LeftMargin()), 25);
  EXPECT_GT(View().Page().Width, View().Page().Height);
  ASSERT_TRUE(adapter->ExecuteCommand(u"Variables..."));
  EXPECT_EQ(report->GetVariables().Count(), 2);
  ASSERT_TRUE(adapter->ExecuteCommand(u"New Page"));
  EXPECT_EQ(adapter->PageTabs().size(), 3u);  // two pages and the code
  EXPECT_EQ(adapter->ActivePage(), 1);
  EXPECT_EQ(adapter->ReplaceText(u"world", u"Earth", false), 1);
  EXPECT_EQ(Memo(u"Second")->GetText(), u"Earth\r\n");
  EXPECT_TRUE(adapter->FindText(u"hello", false));
  EXPECT_EQ(adapter->LastFound(), u"Title");
  EXPECT_FALSE(adapter->FindText(u"nowhere", true));
  for (int i = 0; i < 4; ++i) View().Undo();
  EXPECT_EQ(adapter->TemplateText(), before);
  SetDesignerDialogPresenter(old);
}

TEST_F(DesignerAdapterTest, ADroppedFieldBecomesABoundTextObject) {
  report->GetVariables().SetVariable(u"Rate", core::Variant(String(u"2")));
  const int32_t id = adapter->DropField(u"Rate", 48, 170);
  ASSERT_GE(id, 0);
  auto* memo = dynamic_cast<rp::MemoView*>(adapter->ComponentOf(id));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->GetText(), u"[Rate]\r\n");
  EXPECT_EQ(memo->Parent(), report->FindObject(u"Sum"));
  bool listed = false;
  for (const ui::DesignerTreeNode& n : adapter->DataTree())
    for (const ui::DesignerTreeNode& v : n.Children) listed |= v.Expression == u"Rate";
  EXPECT_TRUE(listed);
}

TEST_F(DesignerAdapterTest, PositionsCountFromTheMarginsAndTheInspectorShowsThePage) {
  // Nothing selected: the page's properties, its margins among them.
  View().SetSelection({});
  bool margin = false;
  for (const ui::InspectorRow& r : View().InspectorRows()) margin |= r.Path == u"LeftMargin";
  EXPECT_TRUE(margin);
  ASSERT_TRUE(View().SetProperty(u"LeftMargin", u"10"));
  ASSERT_TRUE(View().SetProperty(u"TopMargin", u"10"));
  const double m = 10 * 3.77953;
  const ui::DesignerItem* title = View().Item(Id(u"Title"));
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->Bounds.Left, m, 1e-6);
  EXPECT_NEAR(title->Bounds.Top, m + 40, 1e-6);
  // A drag on the view lands at object coordinates from the margin, on the grid.
  Drag(m + 10, m + 45, m + 28, m + 45);
  EXPECT_EQ(double(Memo(u"Title")->Left()), 16);
  const int32_t id = adapter->DropField(u"Rate", m + 48, m + 170);
  ASSERT_GE(id, 0);
  EXPECT_EQ(adapter->ComponentOf(id)->Parent(), report->FindObject(u"Sum"));
  EXPECT_NEAR(double(adapter->ComponentOf(id)->Left()), 48, 1e-6);
}

// Each palette class has a picture, shared by the entries of one class and kept when the
// palette is described again.
TEST_F(DesignerAdapterTest, ThePaletteHasAPicturePerClass) {
  const std::vector<ui::DesignerPaletteItem> items = adapter->Palette();
  ASSERT_NE(adapter->PaletteImages(), nullptr);
  std::map<String, int> imageOf;
  for (const ui::DesignerPaletteItem& e : items) {
    EXPECT_GE(e.ImageIndex, 0) << core::U8(e.Key);
    EXPECT_LT(e.ImageIndex, adapter->PaletteImages()->Count()) << core::U8(e.Key);
    const String cls = e.Key.substr(0, e.Key.find(u'|'));
    auto [at, added] = imageOf.try_emplace(cls, e.ImageIndex);
    EXPECT_EQ(at->second, e.ImageIndex) << core::U8(e.Key);  // one picture per class
  }
  EXPECT_NE(imageOf[u"TrpMemoView"], imageOf[u"TrpPictureView"]);
  const int count = adapter->PaletteImages()->Count();
  EXPECT_EQ(adapter->Palette().size(), items.size());
  EXPECT_EQ(adapter->PaletteImages()->Count(), count);
}

// Code128 placed from the palette with a click is a Code128 symbol at its default size: as
// long as its bars, with bars of the default height over its digits, inside its frame.
TEST_F(DesignerAdapterTest, ABarcodePlacedWithAClickTakesItsDefaultSize) {
  String key;
  for (const ui::DesignerPaletteItem& e : adapter->Palette())
    if (e.Caption == u"Code128") key = e.Key;
  ASSERT_FALSE(key.empty());
  ui::ReportDesignerView& v = View();
  v.SetPlacing(key);
  v.UserMouseDown(v.ViewX(48), v.ViewY(170), ui::MouseButton::Left);
  v.UserMouseUp(v.ViewX(48), v.ViewY(170), ui::MouseButton::Left);
  rp::BarCodeView* code = nullptr;
  for (const ui::DesignerItem& it : v.Items())
    if (auto* c = dynamic_cast<rp::BarCodeView*>(adapter->ComponentOf(it.Id))) code = c;
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->GetBarType(), barcode::BarcodeType::bcCode128);
  EXPECT_EQ(double(code->Height()),
            double(rp::BarCodeView::kDefaultBarHeight + code->GetFontHeightBottom()));
  const long double width = code->Width();
  EXPECT_GT(width, 60);
  // Drawn, the symbol keeps to the frame: the bars are as long as the object and of the
  // default height.
  adapter->DrawPage(1);
  EXPECT_EQ(double(code->Width()), double(width));
  EXPECT_EQ(double(code->Encoder().Height()), double(rp::BarCodeView::kDefaultBarHeight));
  EXPECT_TRUE(code->ErrorText().empty());

  // A dragged rectangle keeps the size the user drew across the bars.
  v.SetPlacing(key);
  Drag(48, 200, 200, 230);
  int count = 0;
  for (const ui::DesignerItem& it : v.Items())
    if (auto* c = dynamic_cast<rp::BarCodeView*>(adapter->ComponentOf(it.Id)); c && c != code) {
      ++count;
      EXPECT_NEAR(double(c->Height()), 32, 8);
    }
  EXPECT_EQ(count, 1);
}

// A zip code placed from the palette is edited in place as digits, in one undo step.
TEST_F(DesignerAdapterTest, AZipCodeIsEditedInPlaceAsDigits) {
  ui::ReportDesignerView& v = View();
  v.SetPlacing(u"TrpZipCodeView|0");
  v.UserMouseDown(v.ViewX(48), v.ViewY(170), ui::MouseButton::Left);
  v.UserMouseUp(v.ViewX(48), v.ViewY(170), ui::MouseButton::Left);
  int32_t id = -1;
  for (const ui::DesignerItem& it : v.Items())
    if (it.DigitsOnly) id = it.Id;
  ASSERT_GE(id, 0);
  EXPECT_TRUE(v.Item(id)->EditsText);
  auto* zip = dynamic_cast<rp::ZipCodeView*>(adapter->ComponentOf(id));
  ASSERT_NE(zip, nullptr);
  const String before = adapter->TemplateText();
  v.BeginTextEdit(id);
  v.EndTextEdit(u"12a-3", true);
  EXPECT_EQ(zip->Text(), u"123");
  v.Undo();
  EXPECT_EQ(adapter->TemplateText(), before);
  v.BeginTextEdit(id);
  v.EndTextEdit(u"999", false);  // Escape
  EXPECT_EQ(adapter->TemplateText(), before);
}

TEST_F(DesignerAdapterTest, AnEditorRegisteredForAClassTakesTheDoubleClick) {
  int runs = 0;
  RegisterDesignerObjectEditor(rp::CustomMemoView::StaticClassInfo(),
                               [&](ReportDesignerAdapter&, rp::Component& c) {
                                 ++runs;
                                 static_cast<rp::MemoView&>(c).SetText(u"From the editor");
                                 return runs == 1;  // the second run changes nothing
                               });
  ui::ReportDesignerView& v = View();
  const String before = adapter->TemplateText();
  v.UserDoubleClick(v.ViewX(10), v.ViewY(45));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(v.TextEditItem(), -1);
  EXPECT_EQ(Memo(u"Title")->GetText(), u"From the editor\r\n");
  v.Undo();
  EXPECT_EQ(adapter->TemplateText(), before);
  v.UserDoubleClick(v.ViewX(10), v.ViewY(45));
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(v.CanUndo());
  UnregisterDesignerObjectEditor(rp::CustomMemoView::StaticClassInfo());
  // Without one, a double-click edits the text in place.
  v.UserDoubleClick(v.ViewX(10), v.ViewY(45));
  EXPECT_EQ(v.TextEditItem(), Id(u"Title"));
  v.EndTextEdit(u"x", false);
}

// ---- the window's designer half ------------------------------------------------------

class DesignerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterReportHost();
    form = std::make_unique<FormZRavaVodavi>();
    form->Designer().SetReportMode(ZRavaVodaviMode::frmDesigner);
  }
  void TearDown() override {
    if (form) SetModifyToFalse();
    form.reset();
    ui::ProcessEvents();
  }
  void SetModifyToFalse() { form->SetModifyToFalse(); }
  String WriteTemplate() {
    rp::Report r;
    FillTemplate(r);
    const String file = dir.File(u"design.zrt");
    r.SaveToFile(file);
    return file;
  }
  void OpenAtStart(const String& file) {
    form->Designer().SetFileName(file);
    form->Init();
    form->FormShow();
  }
  ReportDesignerAdapter& Embedded() { return *form->EmbeddedDesigner(); }

  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  DesignerMessages messages;
  std::unique_ptr<FormZRavaVodavi> form;
};

TEST_F(DesignerWindowTest, EmbedsOnceAndRoutesTheCommands) {
  const String file = WriteTemplate();
  EXPECT_EQ(form->EmbeddedDesigner(), nullptr);
  OpenAtStart(file);
  ASSERT_NE(form->EmbeddedDesigner(), nullptr);
  ReportDesignerAdapter* first = form->EmbeddedDesigner();
  form->Init();
  EXPECT_EQ(form->EmbeddedDesigner(), first);
  EXPECT_NE(form->Report().FindObject(u"Title"), nullptr);
  EXPECT_FALSE(Embedded().CommandEnabled(u"New Report"));
  EXPECT_FALSE(Embedded().CommandVisible(u"Exit"));
  EXPECT_FALSE(Embedded().ExecuteCommand(u"New Report"));
  EXPECT_FALSE(Embedded().PreviewEditing);
  // The toolbar's buttons of the designer's menu.
  EXPECT_EQ(form->DesignerMenuButtons.size(), 5u);
  // The designer's Save runs the window's: the file is written, the flags cleared.
  Embedded().View().SetSelection({Embedded().IdOf(form->Report().FindObject(u"Title"))});
  ASSERT_TRUE(Embedded().View().SetProperty(u"Font.Size", u"16"));
  EXPECT_TRUE(Embedded().Modified());
  ASSERT_TRUE(Embedded().ExecuteCommand(u"Save"));
  rp::Report reread;
  ASSERT_TRUE(reread.LoadFromFile(file));
  EXPECT_EQ(dynamic_cast<rp::MemoView*>(reread.FindObject(u"Title"))->Font().Size(), 16);
}

TEST_F(DesignerWindowTest, NewStartsAnEmptyReportAndAMissingFileToo) {
  OpenAtStart(WriteTemplate());
  ASSERT_NE(form->EmbeddedDesigner(), nullptr);
  form->ActionNewExecute();
  EXPECT_EQ(form->Report().FindObject(u"Title"), nullptr);
  EXPECT_TRUE(form->Report().FileName().empty());
  EXPECT_EQ(Embedded().PageTabs(), (std::vector<String>{u"Page1", u"Code"}));
  EXPECT_TRUE(Embedded().View().Items().empty());
  EXPECT_FALSE(Embedded().CommandEnabled(u"New Report"));
  EXPECT_FALSE(form->Designer().Modified());
  // Opening a file that does not exist starts New as well.
  Embedded().View().SetPlacing(u"TrpMemoView|0");
  Embedded().View().UserMouseDown(100, 100, ui::MouseButton::Left);
  Embedded().View().UserMouseUp(100, 100, ui::MouseButton::Left);
  ASSERT_EQ(Embedded().View().Items().size(), 1u);
  SetModifyToFalse();
  form->OpenFile(dir.File(u"missing.zrt"));
  EXPECT_TRUE(Embedded().View().Items().empty());
}

TEST_F(DesignerWindowTest, ClosingAsksWhenOnlyTheDesignerChanged) {
  OpenAtStart(WriteTemplate());
  Embedded().View().SetSelection({Embedded().IdOf(form->Report().FindObject(u"Title"))});
  Embedded().View().MoveSelection(8, 0);
  // Only the designer's flag: the window's and the report's are clear.
  form->Designer().SetModified(false);
  form->Report().SetModified(false);
  ASSERT_TRUE(Embedded().Modified());
  messages.Preferred = ui::ButtonModalResult(ui::MsgDlgBtn::Cancel);
  EXPECT_FALSE(form->Designer().CheckDocumentClosing());
  EXPECT_EQ(messages.Requests.size(), 1u);
  messages.Preferred = 0;
}

TEST_F(DesignerWindowTest, ThePreviewSheetPreparesTheEditedTemplate) {
  OpenAtStart(WriteTemplate());
  ReportDesignerAdapter& d = Embedded();
  d.View().BeginTextEdit(d.IdOf(form->Report().FindObject(u"Title")));
  d.View().EndTextEdit(u"Edited title", true);
  form->qcPageControlReportDesignerChange(1);
  ASSERT_NE(form->PreviewWindow(), nullptr);
  PreparedPagesSource source(form->PreviewWindow()->Adapter(), form->Report().PreviewPages());
  int found = 0;
  for (const ui::PreviewPageText& t : source.PageTexts(0))
    found += core::TrimRight(t.Text) == u"Edited title";
  EXPECT_EQ(found, 2);  // one per row of the master band
  // Back in the designer, the template is unchanged by preparing it.
  form->qcPageControlReportDesignerChange(0);
  EXPECT_EQ(d.Text(d.IdOf(form->Report().FindObject(u"Title"))), u"Edited title");
}

// The user's round trip: the Title's text changed in the inspector and saved; the viewer
// opens the template, prepares it and prints it to a PDF file, whose text is the edited one.
TEST_F(DesignerWindowTest, AnEditedTextIsPrintedByTheViewer) {
  const String file = WriteTemplate();
  OpenAtStart(file);
  ReportDesignerAdapter& d = Embedded();
  d.View().SetSelection({d.IdOf(form->Report().FindObject(u"Title"))});
  ASSERT_TRUE(d.View().SetProperty(u"Text", u"Printed from the viewer"));
  ASSERT_TRUE(d.ExecuteCommand(u"Save"));
  SetModifyToFalse();
  form.reset();

  form = std::make_unique<FormZRavaVodavi>();
  form->Designer().SetReportMode(ZRavaVodaviMode::frmViewer);
  OpenAtStart(file);
  ASSERT_NE(form->PreviewWindow(), nullptr);
  EXPECT_TRUE(messages.Requests.empty()) << core::U8(messages.Requests.front().message);
  const String pdf = dir.File(u"printed.pdf");
  rp::PrintOptions& options = form->Report().GetPrintOptions();
  options.ShowDialog = false;
  options.PrnOutFileName = pdf;
  ASSERT_TRUE(form->PreviewWindow()->Adapter().Print());
  ASSERT_TRUE(core::FileExists(pdf));
  if (test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "no pdftotext";
  std::string out;
  ASSERT_EQ(test::RunProgram({"pdftotext", core::U8(pdf), "-"}, out), 0) << out;
  size_t count = 0;
  for (size_t at = out.find("Printed from the viewer"); at != std::string::npos;
       at = out.find("Printed from the viewer", at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << out;  // one per row of the master band
  // The 10-point font prints at 10 points: the word's box is the font's line height
  // (about 11.2 points for the Arial substitute), not 4/3 of it.
  ASSERT_EQ(test::RunProgram({"pdftotext", "-bbox", core::U8(pdf), "-"}, out), 0) << out;
  static const std::regex word(R"re(yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">Printed<)re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, word)) << out;
  EXPECT_NEAR(std::stod(m[2]) - std::stod(m[1]), 11.2, 1.0) << out;
  EXPECT_NE(out.find("World"), std::string::npos) << out;
  EXPECT_EQ(out.find("Hello"), std::string::npos) << out;
}

// A map file layer added in the designer asks which of its OSM file's tags make shapes: the
// tags by count, the current ones checked; Cancel keeps the current tags.
TEST(LayerTagsDialogTest, ANewMapLayerOffersTheFilesTagsByCount) {
  RegisterReportHost();
  test::TempDir dir;
  const core::String path = dir.File(u"town.osm");
  std::ofstream(core::U8(path), std::ios::binary)
      << "<?xml version=\"1.0\"?>\n<osm version=\"0.6\"><node id=\"1\" lat=\"1\" lon=\"1\"><tag "
         "k=\"name\" v=\"A\"/></node>"
         "<way id=\"2\"><nd ref=\"1\"/><tag k=\"highway\" v=\"x\"/></way>"
         "<way id=\"3\"><nd ref=\"1\"/><tag k=\"highway\" v=\"y\"/></way></osm>";
  rp::Report report;
  auto* view = new rp::MapView(new rp::ReportPage(&report));
  std::vector<core::String> items;
  std::vector<bool> checked;
  int answer = ui::ModalResult::OK;
  LayerTagsDialogPresenter previous = SetLayerTagsDialogPresenter([&](FormLayerTagsDialog& d) {
    items = d.Tags.Items();
    checked = {d.Tags.Checked(0), d.Tags.Checked(1)};
    d.Tags.ClickCheck(1);
    return answer;
  });
  auto* layer = static_cast<rp::MapFileLayer*>(
      view->AddLayer(rp::LayerType::ltMapFile, false, path, &report));
  EXPECT_EQ(items, (std::vector<core::String>{u"highway (2)", u"name (1)"}));
  ASSERT_EQ(layer->LayerTags().Count(), 1);
  EXPECT_EQ(layer->LayerTags().Strings(0), u"name");
  EXPECT_EQ(layer->Shapes()->Count(), 1);
  // Shown again with the layer's tags: "name" checked; cancelled, the tags stay.
  answer = ui::ModalResult::Cancel;
  platform::components::StringList tags;
  tags.Assign(layer->LayerTags());
  ASSERT_NE(layer->FileTags(), nullptr);
  EXPECT_FALSE(ShowLayerTagsDialog(*layer->FileTags(), tags));
  EXPECT_EQ(checked, (std::vector<bool>{false, true}));
  EXPECT_EQ(tags.Count(), 1);
  SetLayerTagsDialogPresenter(std::move(previous));
}

}  // namespace
}  // namespace qv::apps::reports
