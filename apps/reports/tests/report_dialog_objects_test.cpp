// The reports application's parts of the dialog objects: the designer's context menu offers
// a selected page control's own commands (adding sheets, stepping through them with
// wrapping), and the preview's in-place editors drop a combo box's list down below it, whose
// chosen row changes the prepared page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "apps/reports/report_designer_adapter.h"
#include "apps/reports/report_host_registration.h"
#include "apps/reports/report_preview_adapter.h"
#include "platform/graphics/canvas_image.h"
#include "platform/ui/application.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/views/report_preview_view.h"
#include "reports/dialogs/combo_box_drop_down.h"
#include "reports/dialogs/dialog_controls.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/list_control_view.h"

namespace qv::apps::reports {
namespace {

namespace ui = platform::ui;
namespace rp = qv::report;
using core::String;

// Walks the object menu through its whole cycle: select by id, read the captions, run a command by
// caption, then look the page control up again by name. The lookup is repeated after the commands
// so that no assertion depends on a pointer taken before a change.
TEST(DialogObjectsDesignerTest, APageControlsMenuAddsAndStepsThroughSheets) {
  RegisterReportHost();
  rp::Report report;
  auto* dialog = new rp::DialogPage(&report);
  dialog->SetName(u"Dialog1");
  auto* pages = new rp::PageControl(dialog);
  pages->SetName(u"PageControl1");
  ui::Container panel;
  report.DesignReportInPanel(panel);
  auto* designer = dynamic_cast<ReportDesignerAdapter*>(report.Designer());
  ASSERT_NE(designer, nullptr);
  // The dialog page is the report's only page, so index 0 makes it the active one before one of
  // its controls is selected.
  designer->SetActivePage(0);
  designer->SelectionChanged({designer->IdOf(pages)});
  EXPECT_EQ(designer->ObjectMenuItems(),
            (std::vector<String>{u"Add...", u"Next Page", u"Prior Page"}));
  // The object's three commands take rows 0 to 2 and push the common ones down, so Cut stands at 3
  // here and back at 0 once nothing is selected.
  ui::PopupMenu& context = designer->View().ContextMenu();
  EXPECT_EQ(context.ItemCaption(0), u"Add...");
  EXPECT_EQ(context.ItemCaption(3), u"Cut");
  // Nothing is selected again between the three runs, so a run that lost the selection would make
  // the next one fail.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(designer->RunObjectMenuItem(u"Add..."));
  // The selection is the page control again after the change.
  pages = dynamic_cast<rp::PageControl*>(report.FindObject(u"PageControl1"));
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_NE(report.FindObject(u"TabSheet3"), nullptr);
  designer->SelectionChanged({designer->IdOf(pages)});
  // Index 2 is the last of three sheets, so Next Page must wrap to 0, and Prior Page from 0 must
  // wrap back to 2.
  pages->SetActivePageIndex(2);
  EXPECT_TRUE(designer->RunObjectMenuItem(u"Next Page"));
  pages = dynamic_cast<rp::PageControl*>(report.FindObject(u"PageControl1"));
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  designer->SelectionChanged({designer->IdOf(pages)});
  EXPECT_TRUE(designer->RunObjectMenuItem(u"Prior Page"));
  pages = dynamic_cast<rp::PageControl*>(report.FindObject(u"PageControl1"));
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  // Without the page control selected the menu has the common commands only.
  designer->SelectionChanged({});
  EXPECT_TRUE(designer->ObjectMenuItems().empty());
  EXPECT_EQ(context.ItemCaption(0), u"Cut");
  // The panel is declared after the report and would be destroyed before it, so the report is
  // cleared while the panel still exists, and pending events are run after that.
  report.Clear();
  ui::ProcessEvents();
}

TEST(DialogObjectsDesignerTest, TheInspectorLeavesOutAListsIndexAndItemsText) {
  RegisterReportHost();
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  auto* band = new rp::ReportTitle(page);
  band->SetName(u"Title");
  band->SetHeight(60);
  auto* list = new rp::ListBoxView(band);
  list->SetName(u"List1");
  ui::Container panel;
  report.DesignReportInPanel(panel);
  auto* designer = dynamic_cast<ReportDesignerAdapter*>(report.Designer());
  ASSERT_NE(designer, nullptr);
  std::vector<String> paths;
  // Only rows at level 0 are collected, so a nested property that happens to share a name cannot
  // affect the checks below.
  for (const ui::InspectorRow& row : designer->Properties({designer->IdOf(list)}))
    if (row.Level == 0) paths.push_back(row.Path);
  auto has = [&](const char16_t* name) {
    return std::find(paths.begin(), paths.end(), name) != paths.end();
  };
  EXPECT_TRUE(has(u"Items"));
  EXPECT_TRUE(has(u"AllowExpressions"));
  EXPECT_FALSE(has(u"ItemIndex"));
  EXPECT_FALSE(has(u"ItemsText"));

  // A double-click edits the items as lines.
  DesignerDialogPresenter previous = SetDesignerDialogPresenter([](DesignerDialogForm& form) {
    form.SetValue(u"Items", u"one\r\ntwo\r\n");
    return ui::ModalResult::OK;
  });
  EXPECT_TRUE(designer->EditItem(designer->IdOf(list)));
  // The presenter is a global setting, so the previous one is put back as soon as the edit is
  // done.
  SetDesignerDialogPresenter(std::move(previous));
  list = dynamic_cast<rp::ListBoxView*>(report.FindObject(u"List1"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items(), (std::vector<String>{u"one", u"two"}));
  report.Clear();
  ui::ProcessEvents();
}

// Follows one click through the layers: the view's source receives the mouse, the prepared page's
// combo box opens its editor, and choosing a row writes back to that combo box and to its
// serialized item.
TEST(DialogObjectsPreviewTest, ACombosDropDownChangesThePreparedPage) {
  RegisterReportHost();
  ui::Form window;
  ui::ReportPreviewView view;
  view.SetParent(window, ui::Align::Client);
  window.SetSize(900, 700);
  ReportPreviewAdapter adapter(view);
  // Held by pointer so that the report can be destroyed explicitly at the end, while the adapter,
  // view and window are still alive and before the last events run.
  auto owned = std::make_unique<rp::Report>();
  rp::Report& report = *owned;
  auto* page = new rp::ReportPage(&report);
  page->SetLeftMargin(10);
  page->SetTopMargin(10);
  page->SetName(u"Page1");
  auto* band = new rp::ReportTitle(page);
  band->SetName(u"Title");
  band->SetHeight(40);
  auto* combo = new rp::ComboBoxView(band);
  combo->SetName(u"Colors");
  combo->SetBounds(20, 10, 120, 20);
  combo->SetItems({u"red", u"green", u"blue"});
  combo->SetItemIndex(0);
  // The pages are prepared before the adapter is attached, so Init receives finished pages.
  ASSERT_TRUE(report.PrepareReport()) << core::U8(report.Errors().Text());
  report.SetPreview(&adapter);
  adapter.Init(&report, report.PreviewPages());
  // The page drawn once, at 100 % with its corner at (0, 0) of the page area.
  platform::graphics::ImageCanvas canvas(900, 1200);
  report.PreviewPages()->DrawPage(0, canvas, 1, 1, 0, 0, false);
  ui::ReportPreviewSource* source = view.Source();
  ASSERT_NE(source, nullptr);
  // At 96 pixels to the inch, 10 / 25.4 * 96 = 37.8, rounded to 38.
  const int32_t margin = 38;  // 10 mm
  auto mouse = [&](ui::PreviewMouseKind kind) {
    ui::PreviewMouseEvent e;
    e.Kind = kind;
    // The combo box covers 20 to 140 across and 10 to 30 down inside the margins, so the point
    // (60, 20) falls on it; with the margin added, the event is at (98, 58).
    e.X = margin + 60;
    e.Y = margin + 20;
    source->Mouse(e);
  };
  rp::ReportPage* shown = report.PreviewPages()->GetPage(0);
  // The combo box is looked up on the prepared page, because that is the object the mouse reaches
  // and the choice changes, not the template's own one.
  auto* shownCombo = dynamic_cast<rp::ComboBoxView*>(shown->FindObject(u"Colors"));
  ASSERT_NE(shownCombo, nullptr);
  EXPECT_EQ(shownCombo->AbsLeft(), 20);
  EXPECT_EQ(shownCombo->AbsTop(), 10);
  mouse(ui::PreviewMouseKind::Move);
  mouse(ui::PreviewMouseKind::Down);
  ASSERT_EQ(adapter.Editors().Count(), 1u);
  auto* editor = dynamic_cast<rp::ComboBoxDropDown*>(adapter.Editors().EditorsFor(*shownCombo));
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->List().Visible());
  EXPECT_EQ(editor->Rows(), 3);
  // Rows count from 0, so row 2 is "blue"; the combo box started at index 0, "red", so the text
  // can only match if the choice was carried over.
  editor->List().ChooseRow(2);
  EXPECT_EQ(shownCombo->Text(), u"blue");
  // The prepared page keeps the change.
  ASSERT_NE(shownCombo->SerializedItem(), nullptr);
  EXPECT_NE(shownCombo->SerializedItem()->Text().find(u"blue"), String::npos)
      << core::U8(shownCombo->SerializedItem()->Text());
  // Both directions of the link are undone before the report goes: the adapter lets go of the
  // report's pages, then the report forgets the adapter.
  adapter.UnInit();
  report.SetPreview(nullptr);
  owned.reset();
  ui::ProcessEvents();
}

}  // namespace
}  // namespace qv::apps::reports
