// The Project host window.
#include "apps/project/form_gantt.h"

#include "apps/project/gantt_control.h"
#include "apps/project/gantt_menu_images.h"
#include "apps/project/gantt_printing.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/ui/ribbon_table.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/page_printing.h"
#include "project/model/data_model.h"
#include "project/model/history.h"
#include "project/model/import_export.h"
#include "shell/base_settings.h"

namespace qv::apps::project {

namespace ui = platform::ui;
using core::String;
using core::StringView;

namespace {

// Default extension of the save dialog that SaveAs and the file export share. The two filters
// below repeat the extension as text, so a change here has to be made there as well.
constexpr char16_t kFormGanttExt[] = u".qvmpp";
constexpr char16_t kFormGanttFilter[] = u"QV Project files | *.qvmpp";
// The open dialog's: the window's own files and MS Project's XML, starting on both.
constexpr char16_t kFormGanttOpenFilter[] =
    u"QV Project files | *.qvmpp|MS Project XML | *.xml|All supported files | *.qvmpp;*.xml";
// The index counts from one: of the three caption and pattern pairs in the filter above, 3 picks
// "All supported files". Adding or moving a pair means adjusting this number.
constexpr int kFormGanttOpenAllIndex = 3;

// Turns a caught exception into text for a message box. The program's own exceptions already carry
// a String; others, such as those of the standard library, have just the narrow what() text, which
// is converted.
String FormGanttErrorText(const std::exception& error) {
  if (auto* own = dynamic_cast<const core::Exception*>(&error)) return own->Message();
  return core::U16(error.what());
}

// "Baseline", "Baseline 1" to "Baseline 10", as the plan's baselines are named.
String FormGanttBaselineName(int32_t number) {
  // Number 0 is the unnumbered baseline, so 0 gives "Baseline" and 3 gives "Baseline 3".
  return number == 0 ? String(u"Baseline") : u"Baseline " + core::IntToStr(number);
}

}  // namespace

// The order matters. The control exists before BuildWindow places its widget, the designer exists
// before Init uses it, and the actions are wired before ActionGanttChart is executed. Change
// events that arrive before the designer exists are ignored by NoteHistoryChanges and
// ActionManagerUpdate, which both test designer_.
FormGantt::FormGantt() : ganttControl_(std::make_unique<GanttControl>()) {
  // FormCreate: a maximised window (the ribbon form's glass effect has no counterpart).
  SetCaption(kCaption);
  SetSize(1200, 800);
  BuildWindow();
  BuildBackstage();
  SetState(ui::WindowState::Maximized);

  designer_ = std::make_unique<GanttFormDesigner>(this);
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = kCaption;
  // The designer reaches the window through these callbacks. They capture this, which holds
  // because the window owns the designer and releases it in its own destructor.
  data.FormProcedureInit = [this] { Init(); };
  data.FormProcedureSave = [this] { return Save(); };
  data.FormProcedureSetModifyToFalse = [this] { SetModifyToFalse(); };
  WireActions();
  OnCloseQuery = [this] { return CloseQuery(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  Init();
  Ribbon.SetActiveTab(0);
  // Sheets count from zero in the order BuildBackstage adds them, so 1 is "Recent".
  RibbonBackstageView.SetActiveSheetIndex(1);
  ToolBar.Hide();
  ActionGanttChart.Execute();
  Gantt().DataModel().Properties()->SetMarkNewTasksAsManuallyScheduled(false);
  // Nothing of the window's own set-up is the user's to undo, nor a change to save.
  Gantt().History().Clear();
  // Must follow the Clear above: it records the emptied history as the unmodified state. Taken
  // earlier, the record would differ from the cleared history, and the next change event would
  // mark the plan as modified.
  SetModifyToFalse();
  ActionManagerUpdate();
}

// Users go before what they use: printing_ holds a reference to the print source, which was built
// on the control. The explicit resets also release the designer before the control, whereas the
// members' declaration order would release the control first.
FormGantt::~FormGantt() {
  printing_.reset();
  printSource_.reset();
  designer_.reset();
  ganttControl_.reset();
}

// Creates the print source and the printing object on first use and keeps them for the window's
// life. The options are therefore set once, and changes made to them later survive until the
// window closes.
ui::PagePrinting& FormGantt::Printing() {
  if (!printing_) {
    printSource_ = std::make_unique<GanttPrintSource>(Gantt());
    printing_ = std::make_unique<ui::PagePrinting>(*printSource_);
    printing_->Title = u"Project";
    // The chart prints at a scale, or fitted to pages (one page tall unless asked).
    printing_->Options.ShowScaling = true;
    printing_->Options.FitToPages = true;
    printing_->Options.FitWide = 1;
    printing_->Options.FitTall = 0;
    printing_->Options.Landscape = true;
  }
  // Refreshed on each call, because a load or Save As may have changed the name since the object
  // was made.
  printing_->FileName = designer_ ? designer_->FileName() : String();
  return *printing_;
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormGantt::BuildWindow() {
  Views.SetParent(*this, ui::Align::Client);
  Views.AddPage(WorkPage);
  Views.AddPage(BackstagePage);
  Views.SetActivePage(WorkPage);

  Ribbon.SetParent(WorkPage, ui::Align::Top);
  Ribbon.SetHeight(128);
  Ribbon.ApplicationButton().OnClick = [this] { ShowBackstage(true); };
  ToolBar.SetParent(WorkPage, ui::Align::Top);
  ToolBar.SetHeight(28);
  // The buttons are only placed here; WireActions binds them to their actions later.
  for (ui::Button& b : ToolButtons) {
    b.SetFlat(true);
    b.SetParent(ToolBar, ui::Align::Left);
    b.SetWidth(72);
  }

  GanttArea.SetParent(WorkPage, ui::Align::Client);
  Gantt().Widget().SetParent(GanttArea, ui::Align::Client);
  SetActiveControl(&Gantt().Widget());
  // The history is compared first, so that the plan's modified mark is up to date before the
  // actions are refreshed.
  Gantt().OnChanged = [this] {
    NoteHistoryChanges();
    ActionManagerUpdate();
  };
  // A click on a column header gets the header's menu, any other click the active view's menu.
  // Both menus are rebuilt at each opening, so their captions, ticks and enabled states match the
  // control at that moment.
  Gantt().Widget().OnContextMenu = [this](int x, int y) {
    const int header = Gantt().Widget().HeaderColumnAt(x, y);
    if (header >= 0) {
      BuildHeaderPopupMenu(header);
      // The menu stays null when the active view has no sheet; then nothing opens.
      if (HeaderPopupMenu) HeaderPopupMenu->PopupAtCursor();
      return;
    }
    BuildViewPopupMenu();
    // BuildViewPopupMenu leaves null when neither the chart nor the timeline is active, and the
    // window's own menu opens in its place.
    if (ViewPopupMenu)
      ViewPopupMenu->PopupAtCursor();
    else
      PopupMenu.PopupAtCursor();
  };
}

void FormGantt::BuildBackstage() {
  RibbonBackstageView.SetParent(BackstagePage, ui::Align::Client);
  RibbonBackstageView.OnBack = [this] { ShowBackstage(false); };
  RibbonBackstageViewTabSheetExport = &RibbonBackstageView.AddSheet(u"Export");
  RibbonBackstageViewTabSheetRecent = &RibbonBackstageView.AddSheet(u"Recent");

  ui::GalleryGroup& exports = ExportItems.AddGroup();
  for (const char16_t* caption :
       {u"Export To File...", u"Export To XML File...", u"Export To SVG File..."})
    exports.items.push_back({caption, String()});
  ExportItems.NotifyChanged();
  qeRibbonBackstageViewGalleryControlExport = std::make_unique<ui::GalleryView>(ExportItems);
  qeRibbonBackstageViewGalleryControlExport->SetParent(*RibbonBackstageViewTabSheetExport,
                                                       ui::Align::Client);
  // qeRibbonBackstageViewGalleryControlExportItemClick: the export of the clicked item.
  ExportItems.OnItemClick = [this](size_t group, size_t item) {
    // The gallery has one group, and the item numbers follow the captions listed above: 0 is the
    // file export, 1 the XML export, 2 the SVG export. Reordering the captions means reordering
    // these tests.
    if (group != 0) return;
    if (item == 0) ActionExportToFile.Execute();
    if (item == 1) ActionExportToXML.Execute();
    if (item == 2) ActionExportToSVG.Execute();
  };

  qeRibbonBackstageViewGalleryControlRecentFiles = std::make_unique<ui::GalleryView>(RecentFiles);
  qeRibbonBackstageViewGalleryControlRecentFiles->SetParent(*RibbonBackstageViewTabSheetRecent,
                                                            ui::Align::Client);
  RecentFiles.OnItemClick = [this](size_t group, size_t item) { RecentFileClick(group, item); };
}

// Fills the ribbon, the tool bar and the popup menu from the same actions. The ribbon comes first,
// because its rows give the actions the captions and icon names that the popup menu copies.
void FormGantt::WireActions() {
  using prj::GanttControlViewType;
  // Makes the handler of a view button. The returned function holds its own copy of type, so it
  // stays valid after this method has returned.
  const auto activate = [this](GanttControlViewType type) {
    return [this, type] {
      prj::GanttControlActivateViewCommand::SetActiveView(&Gantt(), type);
      ActionManagerUpdate();
    };
  };
  // The ribbon in its order; the buttons keep the actions' order of RibbonButtons. Export
  // only holds the drop-down's commands, which have buttons of their own.
  const ui::RibbonItem L = ui::RibbonItem::Large, S = ui::RibbonItem::Small;
  // A button's index is the place of its action in the header's declaration, not its place on the
  // ribbon. ActionUndo is the fourteenth action declared and so uses RibbonButtons[13], although
  // it stands after the print group. The print buttons have an array of their own.
  const ui::RibbonRow ribbonRows[] = {
      {u"Home", u"File", L, &RibbonButtons[0], &ActionNew, u"New", u"New", u"New file",
       [this] { ActionNewExecute(); }},
      {u"Home", u"File", L, &RibbonButtons[1], &ActionOpen, u"Open", u"Open", u"Open file...",
       [this] { ActionOpenExecute(); }},
      {u"Home", u"File", L, &RibbonButtons[2], &ActionSave, u"Save", u"Save", u"Save file",
       [this] { ActionSaveExecute(); }},
      {u"Home", u"File", L, &RibbonButtons[3], &ActionSaveAs, u"SaveAs", u"Save As...",
       u"Save file as...", [this] { ActionSaveAsExecute(); }},
      {u"Home", u"File", L, &RibbonButtons[4], &ActionUploadToServer, u"UploadToServer",
       u"Upload To Server", u"", [this] { ActionUploadToServerExecute(); }},
      {u"Home", u"Export", S, &RibbonButtons[6], &ActionExportToFile, u"ExportToFile",
       u"Export To File...", u"", [this] { ActionExportToFileExecute(); }},
      {u"Home", u"Export", S, &RibbonButtons[7], &ActionExportToXML, u"ExportToXML",
       u"Export To XML...", u"", [this] { ActionExportToXMLExecute(); }},
      {u"Home", u"Export", S, &RibbonButtons[8], &ActionExportToSVG, u"ExportToSVG",
       u"Export To SVG...", u"", [] {}},
      {u"Home", u"View", L, &RibbonButtons[9], &ActionGanttChart, u"GanttChart", u"Gantt Chart",
       u"", activate(GanttControlViewType::Chart)},
      {u"Home", u"View", L, &RibbonButtons[10], &ActionTimeline, u"Timeline", u"Timeline", u"",
       activate(GanttControlViewType::Timeline)},
      {u"Home", u"View", L, &RibbonButtons[11], &ActionResourceSheet, u"ResourceSheet",
       u"Resource Sheet", u"", activate(GanttControlViewType::ResourceSheet)},
      {u"Home", u"View", S, &RibbonButtons[15], &ActionOnlyShowExplicitlyAddedTasks,
       u"OnlyShowExplicitlyAddedTasks", u"Explicitly added tasks", u"",
       [this] {
         // The command is a toggle: it sets the opposite of the view's present value, and
         // ActionManagerUpdate then brings the tick into line with it.
         GanttTimelineView& timeline = Gantt().ViewTimeline();
         timeline.SetShowOnlyExplicitlyAddedTasks(!timeline.ShowOnlyExplicitlyAddedTasks());
         ActionManagerUpdate();
       }},
      {u"Home", u"Print", L, &PrintButtons[0], &ActionPrint, u"Print", u"Print",
       u"Print the active view", [this] { Printing().Print(); }},
      {u"Home", u"Print", L, &PrintButtons[1], &ActionPrintPreview, u"Preview", u"Print Preview",
       u"Show the printed pages", [this] { Printing().PrintPreview(); }},
      {u"Home", u"Print", L, &PrintButtons[2], &ActionPageSetup, u"PageSetup", u"Page Setup",
       u"Paper, scaling, margins, header and footer", [this] { Printing().PageSetup(); }},
      {u"Home", u"Undo", S, &RibbonButtons[13], &ActionUndo, u"Undo", u"Undo", u"",
       [this] { ActionUndoExecute(); }},
      {u"Home", u"Undo", S, &RibbonButtons[14], &ActionRedo, u"Redo", u"Redo", u"",
       [this] { ActionRedoExecute(); }},
      {u"Home", u"Options", L, &RibbonButtons[12], &ActionSettings, u"Settings", u"Settings", u"",
       [] {}},
  };
  // Every row above names the tab "Home", so the first tab returned is the one to keep.
  RibbonTabHome = ui::BuildRibbon(Ribbon, ribbonRows).front();
  ActionExport.SetCaption(u"Export");
  ActionExport.SetHint(u"");
  ActionExport.SetCommand(u"Export");
  ActionExport.OnExecute = [] {};
  RibbonButtons[5].Hide();  // the drop-down holder: its commands have buttons of their own
  // Export To SVG and Settings have no behaviour yet.
  ActionExportToSVG.SetEnabled(false);
  ActionSettings.SetEnabled(false);
  ui::Action* tools[] = {&ActionNew,    &ActionOpen, &ActionSave,
                         &ActionSaveAs, &ActionUndo, &ActionRedo};
  // Pairs action i with tool button i; the six entries must match the size of ToolButtons.
  for (int i = 0; i < 6; ++i) tools[i]->Bind(ToolButtons[i]);
  // The popup menu repeats the file, export and undo commands, with their pictures.
  const auto addItem = [this](ui::Action* a) {
    PopupMenu.SetItemIconName(PopupMenu.AddItem(a->Caption(), [a] { a->Execute(); }),
                              a->IconName());
  };
  for (ui::Action* a : {&ActionNew, &ActionOpen, &ActionSave, &ActionSaveAs}) addItem(a);
  PopupMenu.AddSeparator();
  for (ui::Action* a : {&ActionExportToFile, &ActionExportToXML, &ActionExportToSVG}) addItem(a);
  PopupMenu.AddSeparator();
  for (ui::Action* a : {&ActionUndo, &ActionRedo}) addItem(a);
}

// ---------------------------------------------------------------------------------------
// Handlers

void FormGantt::Init() {
  designer_->LoadSettings();
  designer_->LoadLanguage();
  // Needed although LoadFile fills the gallery too: with an empty file name LoadFile returns early
  // and would leave the recent files unlisted.
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  LoadFile(designer_->FileName());
  ApplyReadOnlyMode();
  // Comes after the load and the read-only switch, so that history changes from either are part of
  // the recorded starting state.
  SetModifyToFalse();
  designer_->UpdateFormTitle();
  Ribbon.SetShowTabGroups(designer_->FormData().FormRibbonShowTabGroups);
}

// Switches the control and the file actions together. The handlers for New, Open, Save and Save As
// test read-only mode themselves as well, since they can also be reached without these actions,
// for instance through the designer's save callback.
void FormGantt::ApplyReadOnlyMode() {
  const bool readOnly = designer_->ReadOnlyMode();
  Gantt().ApplyReadOnly(readOnly);
  for (ui::Action* a : {&ActionNew, &ActionOpen, &ActionSave, &ActionSaveAs})
    a->SetEnabled(!readOnly);
  // Uploading saves first, so it needs a plan that may be written as well as a server connection.
  ActionUploadToServer.SetEnabled(designer_->ConnectedToServer() && !readOnly);
  ActionManagerUpdate();
}

// Builds the menu for the chart or the timeline and leaves ViewPopupMenu null for other views. The
// old menu is dropped before its submenus are cleared, as it was built with references to them.
void FormGantt::BuildViewPopupMenu() {
  ViewPopupMenu.reset();
  const bool chart = Gantt().ViewChart().Active();
  if (!chart && !Gantt().ViewTimeline().Active()) return;
  ViewPopupMenu = std::make_unique<ui::PopupMenu>();
  ViewSubMenus.clear();
  // Each item runs a fresh command of its kind: the state the menu showed may be stale.
  const auto addTo = [this](ui::PopupMenu& menu, const prj::GanttControlViewCommand& probe,
                            std::function<void()> run, StringView caption = {}) {
    if (!probe.Visible()) return;
    // An explicit caption replaces the command's own. A baseline entry that is checked thus reads
    // as a tick followed by, say, "Baseline 2".
    const String text = (probe.IsChecked() ? u"\u2713 " : u"") +
                        String(caption.empty() ? StringView(probe.GetMenuCaption()) : caption);
    const int index = menu.AddItem(text, [this, run] {
      try {
        run();
      } catch (const std::exception& error) {
        ui::ShowMessage(FormGanttErrorText(error));
      }
      // Reached after a failure too, because the exception is handled above; the actions then
      // still follow whatever state the command left.
      ActionManagerUpdate();
    });
    menu.SetItemEnabled(index, probe.Enabled());
    if (probe.GetMenuImage() != prj::GanttControlMenuImage::None)
      menu.SetItemImage(index, &GanttMenuImages(), int(probe.GetMenuImage()));
  };
  const auto add = [this, addTo](const prj::GanttControlViewCommand& probe,
                                 std::function<void()> run) {
    addTo(*ViewPopupMenu, probe, std::move(run));
  };
  GanttControl* g = &Gantt();
  if (chart) {
    add(prj::GanttControlScrollToTaskCommand(g),
        [g] { prj::GanttControlScrollToTaskCommand(g).Execute(); });
    add(prj::GanttControlInsertTaskViewCommand(g),
        [g] { prj::GanttControlInsertTaskViewCommand(g).Execute(); });
    add(prj::GanttControlDeleteTaskViewCommand(g),
        [g] { prj::GanttControlDeleteTaskViewCommand(g).Execute(); });
    add(prj::GanttControlAddTaskToTimelineCommand(g),
        [g] { prj::GanttControlAddTaskToTimelineCommand(g).Execute(); });
    add(prj::GanttControlOpenTaskInformationDialogCommand(g),
        [g] { prj::GanttControlOpenTaskInformationDialogCommand(g).Execute(); });
    add(prj::GanttControlInsertRecurringTaskCommand(g),
        [g] { prj::GanttControlInsertRecurringTaskCommand(g).Execute(); });
    // The baselines: set or clear one for the plan or the focused task, or show one.
    ui::PopupMenu* baseline = ViewSubMenus.emplace_back(std::make_unique<ui::PopupMenu>()).get();
    const auto numbered = [this, &baseline](StringView caption, auto&& fill) {
      ui::PopupMenu* sub = ViewSubMenus.emplace_back(std::make_unique<ui::PopupMenu>()).get();
      // Both ends are included, which gives eleven entries: "Baseline" for 0, then "Baseline 1" to
      // "Baseline 10".
      for (int32_t n = 0; n <= 10; ++n) fill(*sub, n, FormGanttBaselineName(n));
      baseline->AddSubMenu(caption, *sub);
    };
    using SetBaselines = prj::GanttControlViewChartSetBaselinesCommand;
    using ClearBaselines = prj::GanttControlViewChartClearBaselinesCommand;
    // The first pass, with false, builds the menu for the whole plan; the second, with true, the
    // one for the task.
    for (const bool selected : {false, true}) {
      numbered(selected ? u"Set Baseline for Task" : u"Set Baseline",
               [&](ui::PopupMenu& sub, int32_t n, const String& name) {
                 // The outer function may capture by reference because it is called at once. The
                 // inner one runs on a later click, when these locals are gone, so it copies g, n
                 // and selected.
                 addTo(
                     sub, SetBaselines(g, n, selected),
                     [g, n, selected] { SetBaselines(g, n, selected).Execute(); }, name);
               });
    }
    for (const bool selected : {false, true}) {
      numbered(selected ? u"Clear Baseline for Task" : u"Clear Baseline",
               [&](ui::PopupMenu& sub, int32_t n, const String& name) {
                 addTo(
                     sub, ClearBaselines(g, n, selected),
                     [g, n, selected] { ClearBaselines(g, n, selected).Execute(); }, name);
               });
    }
    ui::PopupMenu* show = ViewSubMenus.emplace_back(std::make_unique<ui::PopupMenu>()).get();
    // Starts at -1, the entry "None" that shows no baseline, so this menu has twelve entries where
    // the others have eleven.
    for (int32_t n = -1; n <= 10; ++n) {
      using ShowBaselines = prj::GanttControlViewChartShowBaselinesCommand;
      addTo(
          *show, ShowBaselines(g, n), [g, n] { ShowBaselines(g, n).Execute(); },
          n < 0 ? String(u"None") : FormGanttBaselineName(n));
    }
    baseline->AddSubMenu(u"Show Baseline", *show);
    ViewPopupMenu->AddSubMenu(u"Baseline", *baseline);
  } else {
    add(prj::GanttControlGoToTaskCommand(g),
        [g] { prj::GanttControlGoToTaskCommand(g).Execute(); });
    add(prj::GanttControlRemoveTaskFromTimelineCommand(g),
        [g] { prj::GanttControlRemoveTaskFromTimelineCommand(g).Execute(); });
    add(prj::GanttControlTimelineOpenTaskInformationDialogCommand(g),
        [g] { prj::GanttControlTimelineOpenTaskInformationDialogCommand(g).Execute(); });
  }
  ViewPopupMenu->AddSeparator();
  // The same PopupMenu object serves as this submenu and as the resource sheet's whole menu, so
  // the states set by ActionManagerUpdate appear in both places.
  ViewPopupMenu->AddSubMenu(u"File", PopupMenu);
}

// Offers the column commands that report themselves visible. As in the view menu, a local command
// supplies the caption and a fresh one is made on the click. HeaderPopupMenu stays null when the
// active view has no sheet.
void FormGantt::BuildHeaderPopupMenu(int position) {
  HeaderPopupMenu.reset();
  GanttSheetView* sheet = Gantt().ActiveSheet();
  if (!sheet) return;
  const int32_t index = sheet->ColumnOfViewPosition(position);
  // The clicked position counts displayed columns, while Column takes the sheet's own index, hence
  // the translation above. A position without a sheet column gives null, which is passed on to the
  // commands.
  prj::GanttControlSheetColumn* column = index >= 0 ? sheet->Column(index) : nullptr;
  HeaderPopupMenu = std::make_unique<ui::PopupMenu>();
  // Wraps a command for use in the menu: an exception ends in a message box, and the actions are
  // refreshed whether or not the command succeeded.
  const auto guarded = [this](std::function<void()> run) {
    return [this, run] {
      try {
        run();
      } catch (const std::exception& error) {
        ui::ShowMessage(FormGanttErrorText(error));
      }
      ActionManagerUpdate();
    };
  };
  prj::GanttControlViewSheetBestFitColumnCommand fit(sheet, column);
  if (fit.Visible())
    HeaderPopupMenu->AddItem(
        fit.GetMenuCaption(), guarded([sheet, column] {
          prj::GanttControlViewSheetBestFitColumnCommand(sheet, column).Execute();
        }));
  prj::GanttControlViewSheetBestFitAllColumnsCommand fitAll(sheet, column);
  if (fitAll.Visible())
    HeaderPopupMenu->AddItem(
        fitAll.GetMenuCaption(), guarded([sheet, column] {
          prj::GanttControlViewSheetBestFitAllColumnsCommand(sheet, column).Execute();
        }));
  const auto withImage = [this](int item, const prj::GanttControlViewCommand& command) {
    HeaderPopupMenu->SetItemImage(item, &GanttMenuImages(), int(command.GetMenuImage()));
  };
  prj::GanttControlViewSheetRenameColumnCommand rename(sheet, column);
  if (rename.Visible())
    withImage(HeaderPopupMenu->AddItem(
                  rename.GetMenuCaption(), guarded([sheet, column] {
                    prj::GanttControlViewSheetRenameColumnCommand(sheet, column).Execute();
                  })),
              rename);
  prj::GanttControlViewSheetWordWrapCommand wrap(sheet, column);
  if (wrap.Visible())
    withImage(
        HeaderPopupMenu->AddItem(
            (wrap.IsChecked() ? u"\u2713 " : u"") + wrap.GetMenuCaption(), guarded([sheet, column] {
              prj::GanttControlViewSheetWordWrapCommand(sheet, column).Execute();
            })),
        wrap);
  prj::GanttControlViewSheetHideColumnCommand hide(sheet, column);
  if (hide.Visible())
    withImage(HeaderPopupMenu->AddItem(
                  hide.GetMenuCaption(), guarded([sheet, column] {
                    prj::GanttControlViewSheetHideColumnCommand(sheet, column).Execute();
                  })),
              hide);
  prj::GanttControlViewSheetInsertColumnCommand insert(sheet, column);
  // This item needs no guarded wrapper for the insertion: it only opens the list, and the list's
  // own handler catches errors when a column is chosen.
  if (insert.Visible())
    withImage(
        HeaderPopupMenu->AddItem(insert.GetMenuCaption(),
                                 [this, sheet, column] { OpenHeaderInsertList(sheet, column); }),
        insert);
  prj::GanttControlViewSheetShowChooseColumnDetailsDialogCommand details(sheet, column);
  if (details.Visible())
    HeaderPopupMenu->AddItem(
        details.GetMenuCaption(), guarded([sheet, column] {
          prj::GanttControlViewSheetShowChooseColumnDetailsDialogCommand(sheet, column).Execute();
        }));
}

// Shows a drop-down list in the header band and returns at once; the insertion happens later in
// OnChange. Nothing opens when the sheet has no view info or there is no column to insert.
void FormGantt::OpenHeaderInsertList(GanttSheetView* sheet, prj::GanttControlSheetColumn* column) {
  if (!sheet->HasViewInfo()) return;
  ui::GanttView& view = Gantt().Widget();
  if (view.Editing()) view.PostEditor();  // keeps what was typed
  prj::GanttControlViewSheetInsertColumnCommand insert(sheet, column);
  const std::vector<prj::GanttControlSheetColumn*> hidden = insert.InsertableColumns();
  if (hidden.empty()) return;
  // The list stands where the chosen column will: directly after `column`, or after the
  // last visible column.
  const int visible = int(view.Columns().size());
  // Starts as the place after the last visible column, and the loop lowers it when the given
  // column is found. With five visible columns and the given one at position 2, position becomes
  // 3; with a null column it stays 5.
  int position = visible;
  for (int p = 0; column && p < visible; ++p)
    if (sheet->ColumnOfViewPosition(p) == column->Index()) position = p + 1;
  // The list begins at the right edge of the column before it. Without any visible column there is
  // no such edge, and it begins at 0.
  int left = 0;
  if (position > 0) {
    const ui::Rect before = view.CellRect(0, position - 1);
    left = before.Left + before.Width;
  }
  // Replaces the list of an earlier call. The handlers below only hide the box, so it is never
  // destroyed from within one of its own events.
  HeaderInsertList = std::make_unique<ui::ComboBox>();
  ui::ComboBox& list = *HeaderInsertList;
  // Items are added in the order of hidden, so an item's index is also the index into that vector.
  // OnChange keeps a copy of the vector and relies on this.
  for (prj::GanttControlSheetColumn* c : hidden) list.AddItem(c->Caption(), u"");
  list.SetParent(view, ui::Align::None);
  list.SetBounds({left, 0, 160, ui::GanttView::kHeaderHeight});
  ui::ComboBox* box = &list;
  list.OnCloseUp = [box] { box->Hide(); };
  list.OnChange = [this, box, sheet, column, hidden] {
    const int chosen = box->ItemIndex();
    box->Hide();
    // The column may have been shown meanwhile (by undo or redo).
    if (chosen < 0 || chosen >= int(hidden.size()) || hidden[chosen]->Visible()) return;
    try {
      prj::GanttControlViewSheetInsertColumnCommand command(sheet, column);
      command.SetChosenColumn(hidden[chosen]);
      command.Execute();
    } catch (const std::exception& error) {
      ui::ShowMessage(FormGanttErrorText(error));
    }
    ActionManagerUpdate();
  };
  list.Show();
  list.SetFocus();
  list.DropDown();
}

// Brings ticks and enabled states into line with the control, the history and read-only mode. It
// changes no plan data, so it may be called after any command, also a failed one.
void FormGantt::ActionManagerUpdate() {
  if (!designer_) return;  // still being built
  const bool timeline = Gantt().ViewTimeline().Active();
  ActionOnlyShowExplicitlyAddedTasks.SetEnabled(timeline);
  ActionOnlyShowExplicitlyAddedTasks.SetChecked(
      Gantt().ViewTimeline().ShowOnlyExplicitlyAddedTasks());
  ActionUndo.SetEnabled(ActionUndoEnabled());
  ActionRedo.SetEnabled(ActionRedoEnabled());
  ActionGanttChart.SetChecked(Gantt().ViewChart().Active());
  ActionTimeline.SetChecked(timeline);
  ActionResourceSheet.SetChecked(Gantt().ViewResourceSheet().Active());
  // The popup menu is filled only in WireActions. Until its nine commands are there, the positions
  // used below don't exist.
  if (PopupMenu.Count() < 9) return;
  // Undo and Redo are the last two items. With nine commands, 0 to 3 are the file commands, 4 to 6
  // the exports, and Undo and Redo are 7 and 8.
  const int undo = PopupMenu.Count() - 2;
  PopupMenu.SetItemEnabled(undo, ActionUndo.Enabled());
  PopupMenu.SetItemEnabled(undo + 1, ActionRedo.Enabled());
  for (int i = 0; i < 4; ++i) PopupMenu.SetItemEnabled(i, !designer_->ReadOnlyMode());
  PopupMenu.SetItemEnabled(6, false);  // Export To SVG
}

bool FormGantt::CloseQuery() {
  // Closing asks only about a changed plan (or a file whose name the caller fixed, which
  // counts as changed from its load on).
  CommitCellEditor();
  return designer_->CheckDocumentClosing();
}

void FormGantt::CommitCellEditor() {
  ui::GanttView& view = Gantt().Widget();
  if (view.Editing()) view.PostEditor();
}

// The item's address completes the comparison. After undoing one step and making a different edit,
// index and count can be what they were, but the current item is another object. The pointer is
// only compared, never followed.
FormGantt::HistoryState FormGantt::CurrentHistoryState() const {
  const prj::GanttControlHistory& history = Gantt().History();
  return {history.CurrentIndex(), history.Count(), history.GetItem(history.CurrentIndex())};
}

// Marks the plan as modified when the history differs from the last state seen. It never removes
// the mark: after a save, an edit and its undo, the plan still counts as modified, as both moves
// were changes.
void FormGantt::NoteHistoryChanges() {
  if (!designer_) return;  // still being built
  const HistoryState now = CurrentHistoryState();
  if (now == savedHistory_) return;
  savedHistory_ = now;
  designer_->SetModified(true);
}

void FormGantt::SetModifyToFalse() {
  designer_->SetModified(false);
  savedHistory_ = CurrentHistoryState();
}

// Returns with the current plan untouched when the name is empty or the designer reports the file
// as open elsewhere. Past that point the plan is replaced, so callers ask about unsaved changes
// first.
void FormGantt::LoadFile(const String& fileName) {
  if (fileName.empty() || designer_->ShowFileOpenElsewhere(fileName)) return;
  // A copy, because a failed load clears it; the designer is then given an empty name rather than
  // that of the unread file.
  String loadedName = fileName;
  try {
    core::FileStream stream(fileName, core::FileMode::OpenRead);
    stream.SetPosition(0);
    Gantt().DataModel().LoadFromStream(stream);
    // Has to follow the load, since the columns depend on the extended attributes that the file
    // brought in.
    Gantt().ViewChart().RetrieveMissingExtendedAttributeColumns();
    Gantt().ViewResourceSheet().RetrieveMissingExtendedAttributeColumns();
    // A loaded plan starts a history of its own: nothing of the load or the plan before
    // it can be undone.
    Gantt().History().Clear();
  } catch (const std::exception& error) {
    ui::ShowMessage(u"Error opening file. File is not open.");
    ui::ShowMessage(FormGanttErrorText(error));
    // The load may have failed halfway, so whatever it left in the model is discarded along with
    // its history.
    Gantt().DataModel().Reset();
    Gantt().History().Clear();
    loadedName.clear();
  }
  designer_->DoFileAfterLoad(loadedName);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  ActionManagerUpdate();
}

bool FormGantt::WriteProject(const String& fileName) {
  try {
    // The plan is first written in full to memory. If that fails, the target file has not been
    // touched.
    core::MemoryStream buffer;
    Gantt().DataModel().SaveToStream(buffer);
    core::WriteFileAtomic(fileName, buffer.Data());
  } catch (const std::exception& error) {
    ui::ShowMessage(u"Error saving file. File is not saved.");
    ui::ShowMessage(FormGanttErrorText(error));
    return false;
  }
  return true;
}

// The common end of Save and Save As: ask the designer for permission, write, then report the new
// state. The designer hears of the save only after the write has succeeded, so a failure doesn't
// change the document's name or modified mark here.
bool FormGantt::SaveFile(const String& fileName) {
  if (!designer_->MayWriteFile(fileName)) return false;
  if (!WriteProject(fileName)) return false;
  designer_->DoFileAfterSave(fileName);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  return true;
}

// False means that nothing was saved: read-only mode, a cancelled dialog, a refused file or a
// failed write. ActionUploadToServerExecute depends on this result.
bool FormGantt::Save() {
  if (designer_->ReadOnlyMode()) return false;
  CommitCellEditor();
  if (!designer_->FileName().empty()) return SaveFile(designer_->FileName());
  return SaveAs();
}

// Fills the shared request anew at each use, as the proposed name may have changed. Returns false
// when the dialog yields no file; the chosen name comes back in fileName.
bool FormGantt::ExecuteSaveDialog(String& fileName) {
  SaveDialog.DefaultExt = kFormGanttExt;
  SaveDialog.Filter = kFormGanttFilter;
  SaveDialog.FileName = designer_->ProposedFileName();
  return ui::ExecuteSaveDialog(SaveDialog, fileName);
}

bool FormGantt::SaveAs() {
  if (designer_->ReadOnlyMode()) return false;
  CommitCellEditor();
  String fileName;
  if (!ExecuteSaveDialog(fileName)) return false;
  return SaveFile(fileName);
}

void FormGantt::ActionNewExecute() {
  // CheckDocumentClosing stands before the reset because the plan can't be recovered afterwards:
  // the history is cleared with it.
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  Gantt().DataModel().Reset();
  Gantt().History().Clear();
  designer_->DoFileAfterLoad(String());
  ActionManagerUpdate();
}

void FormGantt::ActionOpenExecute() {
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  OpenDialog.Filter = kFormGanttOpenFilter;
  OpenDialog.FilterIndex = kFormGanttOpenAllIndex;
  String fileName;
  if (ui::ExecuteOpenDialog(OpenDialog, fileName)) LoadFile(fileName);
}

bool FormGantt::ActionSaveExecute() {
  // Goes through the designer's form data instead of calling Save directly, so a procedure put
  // there in place of the window's own is respected. An empty procedure counts as not saved.
  auto& save = designer_->FormData().FormProcedureSave;
  return save && save();
}

bool FormGantt::ActionSaveAsExecute() {
  return SaveAs();
}

void FormGantt::ActionExportToFileExecute() {
  // A copy under another name: nothing about the document's own file changes.
  if (designer_->FileName().empty()) return;
  CommitCellEditor();
  String fileName;
  // Uses WriteProject, not SaveFile, so the designer isn't told of a save and the document keeps
  // its name and modified mark.
  if (ExecuteSaveDialog(fileName)) WriteProject(fileName);
}

void FormGantt::ActionExportToXMLExecute() {
  // A copy as a project XML file, written by the exporter registered for ".xml"; the
  // document's name and its recorded state stay as they are.
  ui::SaveDialogRequest request;
  request.DefaultExt = u".xml";
  request.Filter = u"XML files | *.xml";
  request.FileName = designer_->ProposedFileName();
  String fileName;
  if (!ui::ExecuteSaveDialog(request, fileName)) return;
  try {
    const prj::GanttControlExporterClass* exporter = prj::FindExporter(u".xml");
    // Thrown inside the try block so that a missing exporter is reported with the same two
    // messages as a failed write.
    if (!exporter) throw core::Exception(u"No exporter is registered for XML files.");
    core::MemoryStream buffer;
    prj::ExportToStream(buffer, *exporter, Gantt().DataModel());
    core::WriteFileAtomic(fileName, buffer.Data());
  } catch (const std::exception& error) {
    ui::ShowMessage(u"Error saving file. File is not saved.");
    ui::ShowMessage(FormGanttErrorText(error));
  }
}

void FormGantt::ActionUploadToServerExecute() {
  // Nothing is uploaded unless the save succeeded; cancelling the dialog of a plan without a name
  // therefore cancels the upload too.
  if (Save()) designer_->DoFileUploadToServer();
}

void FormGantt::ActionUndoExecute() {
  // The editor is closed before the history moves, so it can't stay open over a cell whose task
  // the step changes or removes. CanUndo is asked only afterwards and so sees the history as it
  // stands then.
  Gantt().HideEditing();
  if (Gantt().History().CanUndo()) Gantt().History().Undo();
  ActionManagerUpdate();
}

void FormGantt::ActionRedoExecute() {
  Gantt().HideEditing();
  if (Gantt().History().CanRedo()) Gantt().History().Redo();
  ActionManagerUpdate();
}

bool FormGantt::ActionUndoEnabled() const {
  return Gantt().History().CanUndo();
}
bool FormGantt::ActionRedoEnabled() const {
  return Gantt().History().CanRedo();
}

void FormGantt::RecentFileClick(size_t group, size_t item) {
  // Returns to the work area first, even if the click then leads nowhere, so the plan is in view
  // when the question about unsaved changes appears.
  ShowBackstage(false);
  const ui::GalleryItem* i = RecentFiles.ItemAt(group, item);
  if (!i || designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  LoadFile(i->description);
}

void FormGantt::ShowBackstage(bool show) {
  Views.SetActivePage(show ? BackstagePage : WorkPage);
}

}  // namespace qv::apps::project
