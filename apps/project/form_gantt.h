// The Project host window: one project plan in the Gantt control, opened from and saved
// to ".qvmpp" files (MS Project XML), under a ribbon with the "Home" tab, a backstage with
// the sheets "Export" and "Recent", a hidden tool bar and a popup menu over the view.
#pragma once

#include <memory>

#include "apps/project/gantt_designer.h"
#include "platform/ui/action.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/gallery.h"
#include "platform/ui/gallery_view.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/widget.h"

namespace qv::prj {
class GanttControlSheetColumn;
}
namespace qv::platform::ui {
class PagePrinting;
}

namespace qv::apps::project {

class GanttControl;
class GanttPrintSource;
class GanttSheetView;

class FormGantt : public platform::ui::Form {
 public:
  FormGantt();
  ~FormGantt() override;
  GanttFormDesigner& Designer() const { return *designer_; }
  GanttControl& Gantt() const { return *ganttControl_; }

  static constexpr char16_t kCaption[] = u"QV PROJECT";

  // The window's controls, by the names of its resource.
  platform::ui::PageControl Views;  // the work area, or the backstage
  platform::ui::Container WorkPage;
  platform::ui::Container BackstagePage;
  platform::ui::Ribbon Ribbon;
  platform::ui::RibbonTab* RibbonTabHome = nullptr;
  platform::ui::Container ToolBar;
  platform::ui::Container GanttArea;  // holds the Gantt view
  platform::ui::PopupMenu PopupMenu;
  // The active view's commands (made anew each time it opens), with the window's own
  // commands under "File"; the resource sheet shows the window's menu alone.
  std::unique_ptr<platform::ui::PopupMenu> ViewPopupMenu;
  // The view menu's submenus: the baseline menu, then its set, set for task, clear,
  // clear for task and show menus.
  std::vector<std::unique_ptr<platform::ui::PopupMenu>> ViewSubMenus;
  void BuildViewPopupMenu();
  // The column header's menu for the sheet's column shown at `position`.
  std::unique_ptr<platform::ui::PopupMenu> HeaderPopupMenu;
  void BuildHeaderPopupMenu(int position);
  // Insert Column's drop-down list of the hidden columns that may be shown, opened over
  // the header where the chosen column will stand; choosing one inserts it there.
  std::unique_ptr<platform::ui::ComboBox> HeaderInsertList;
  void OpenHeaderInsertList(GanttSheetView* sheet, prj::GanttControlSheetColumn* column);
  platform::ui::BackstageView RibbonBackstageView;
  platform::ui::Container* RibbonBackstageViewTabSheetExport = nullptr;
  platform::ui::Container* RibbonBackstageViewTabSheetRecent = nullptr;
  platform::ui::Gallery ExportItems;
  std::unique_ptr<platform::ui::GalleryView> qeRibbonBackstageViewGalleryControlExport;
  platform::ui::Gallery RecentFiles;
  std::unique_ptr<platform::ui::GalleryView> qeRibbonBackstageViewGalleryControlRecentFiles;
  platform::ui::OpenDialogRequest OpenDialog;
  platform::ui::SaveDialogRequest SaveDialog;

  platform::ui::Action ActionNew, ActionOpen, ActionSave, ActionSaveAs, ActionUploadToServer,
      ActionExport, ActionExportToFile, ActionExportToXML, ActionExportToSVG, ActionGanttChart,
      ActionTimeline, ActionResourceSheet, ActionSettings, ActionUndo, ActionRedo,
      ActionOnlyShowExplicitlyAddedTasks;
  // The ribbon's buttons (one per action above, in that order) and the tool bar's.
  platform::ui::Button RibbonButtons[16];
  platform::ui::Button ToolButtons[6];

  // Printing of the active view (the Gantt chart, the resource sheet or the timeline):
  // the print dialog, the print preview window and the page setup.
  platform::ui::Action ActionPrint, ActionPrintPreview, ActionPageSetup;
  platform::ui::Button PrintButtons[3];
  platform::ui::PagePrinting& Printing();
  GanttPrintSource& PrintSource() { return *printSource_; }

  // The window's commands (the actions' handlers).
  void ActionNewExecute();
  void ActionOpenExecute();
  bool ActionSaveExecute();
  bool ActionSaveAsExecute();
  void ActionExportToFileExecute();
  void ActionExportToXMLExecute();
  void ActionUploadToServerExecute();
  void ActionUndoExecute();
  void ActionRedoExecute();
  bool ActionUndoEnabled() const;
  bool ActionRedoEnabled() const;
  // Enables and ticks the actions that follow the control's state.
  void ActionManagerUpdate();
  void RecentFileClick(size_t group, size_t item);
  void ShowBackstage(bool show);

  // Reads `fileName` into the model; a file that cannot be read leaves a new empty
  // project without a file name, so saving cannot write it over the file.
  void LoadFile(const core::String& fileName);
  // Writes the whole project to `fileName` atomically; false (after the two messages)
  // when it fails, with any previous file left as it was.
  bool WriteProject(const core::String& fileName);
  bool SaveFile(const core::String& fileName);
  // The designer's Init callback: loads the designer's file and applies read-only mode.
  void Init();

 private:
  void BuildWindow();
  void BuildBackstage();
  void WireActions();
  bool Save();
  bool SaveAs();
  bool ExecuteSaveDialog(core::String& fileName);
  void ApplyReadOnlyMode();
  bool CloseQuery();
  // Stores the text of a cell editor still open, as Return does (before a save or a close).
  void CommitCellEditor();
  // The plan is modified once the history moves (an edit, an undo or a redo) after the
  // last load, new plan or save; views that merely lay themselves out change nothing.
  struct HistoryState {
    int32_t Index = -1, Count = 0;
    const void* Current = nullptr;
    bool operator==(const HistoryState&) const = default;
  };
  HistoryState CurrentHistoryState() const;
  void NoteHistoryChanges();
  void SetModifyToFalse();

  std::unique_ptr<GanttFormDesigner> designer_;
  std::unique_ptr<GanttControl> ganttControl_;
  std::unique_ptr<GanttPrintSource> printSource_;
  std::unique_ptr<platform::ui::PagePrinting> printing_;
  HistoryState savedHistory_;
};

}  // namespace qv::apps::project
