// The main window: a frameless window with its own title bar (the tab strip and the
// minimise, restore and close buttons), one page per tab, and the Home tab's start page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/gallery.h"
#include "platform/ui/gallery_view.h"
#include "platform/ui/image_list.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/shell_views.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/widget.h"
#include "shell/office_designer.h"

namespace qv::shell {

class ConnectorFactories;
class FileExplorerForm;

// The built-in language table of the shell ("OFFICE_LANG_XML").
std::span<const uint8_t> OfficeLanguageTable();

// Owns the shell's designer (with its tab host) and every control of the window. The
// controls are public, as a window's published controls are.
class FormQVOffice : public platform::ui::Form {
 public:
  // `apps` makes the application table (it must outlive the window); `arguments` are the
  // command line's arguments after the program name.
  FormQVOffice(const ConnectorFactories& apps, std::vector<String> arguments);
  ~FormQVOffice() override;

  OfficeFormDesigner& Designer() const { return *FDesigner; }
  OfficeFormDesignerHelper& Helper() const { return FDesigner->Helper(); }
  bool DoOpenFileFromParam() const { return FDoOpenFileFromParam; }
  FileExplorerForm* FileExplorer() const { return FFileExplorerForm.get(); }
  // The full path of the Home gallery item under the last right click; empty for none.
  const String& GalleryPopupItem() const { return FGalleryPopupItem; }
  // The language table ApplyLanguage reads; the built-in one unless replaced.
  std::span<const uint8_t> LanguageTable = OfficeLanguageTable();

  // The window's own steps.
  void InitOfficeDesigner();
  void LoadShellSettings();
  // Writes the shell's settings; a failure is reported to the user.
  void SaveShellSettings();
  void ApplyLanguage();
  void DragWindow();
  void FitToWorkAreaIfMaximized();
  void RestoreButtonClick();
  void LayoutToolbar();

  // The Home page (tab 0).
  void SelectHomeApp(int32_t code);  // 0 = the Files page, no application
  void UpdateHomePage();
  void EnableAppActions();
  void ShowRecentFiles();
  void ShowPinnedFiles();
  void ShowTemplates();
  void ShowMyFiles(platform::ui::RootFolder root);
  void ShowFileServer();
  void RefreshFileList();
  void PinFile(const String& path);
  void UnpinFile(const String& path);
  void RemoveFileFromList(const String& path);
  void OpenFileDialog();
  void OpenFileFromHome(const String& path);
  void NewFileFromHome(const String& ext);
  void OpenExplorerFile(const String& path);
  void ChangeLanguage(const String& code);
  void ToggleSettingsPanel();
  // 1 = the recent list, 2 = the pinned list.
  int GalleryListKind() const { return galleryListKind_; }

  // Pictures: index 0 is the Home tab and the Files button, 1 to 10 the applications.
  platform::ui::ImageList Images;
  platform::ui::ImageList TitleButtonImages;  // minimise, restore, maximise, close

  // The frame and the title bar.
  platform::ui::Container JvPanelMain;
  platform::ui::Container PanelTitleBar;
  platform::ui::Label LabelTitle{u"QV OFFICE"};
  platform::ui::Button ButtonFormMin;
  platform::ui::Button ButtonFormRestore;
  platform::ui::Button qcButtonClose;
  platform::ui::TabStrip ChromeTabs;
  platform::ui::PageControl PageControl;
  platform::ui::Container TabSheetHome;

  // The Home page.
  platform::ui::Container PanelLogo;
  platform::ui::Label LabelWelcome;
  platform::ui::Container PanelToolbar;
  platform::ui::Button ButtonFiles;
  std::vector<std::unique_ptr<platform::ui::Button>> AppButtons;  // codes 1 to 10
  platform::ui::Button ButtonTools;
  platform::ui::Container PanelSettings;
  platform::ui::Container PanelSettingsHeader;
  platform::ui::Label LabelSettings;
  platform::ui::Button ButtonSettingsClose;
  platform::ui::Label LabelLanguage;
  platform::ui::ComboBox ComboBoxLanguage;
  platform::ui::Button ButtonSaveSettings;
  platform::ui::Container PanelInfo;
  std::vector<std::unique_ptr<platform::ui::Container>> InfoPanels;
  std::vector<std::unique_ptr<platform::ui::Label>> InfoLabels;
  platform::ui::Container PanelCommands;
  platform::ui::Label LabelAppTitle;
  platform::ui::Button ButtonStart;
  platform::ui::Button ButtonNewFile;
  platform::ui::Button ButtonOpenFileDialog;
  platform::ui::Button ButtonLaunchApps;
  platform::ui::Container PanelCategory0;
  platform::ui::Button ButtonRecent;
  platform::ui::Button ButtonPinned;
  platform::ui::Button ButtonTemplates;
  platform::ui::Container PanelCategory1;
  platform::ui::Label LabelFiles;
  platform::ui::Button ButtonMyComputer;
  platform::ui::Button ButtonMyDocuments;
  platform::ui::Button ButtonFileServer;
  platform::ui::PageControl PageControlFiles;
  platform::ui::Container TabSheetRecentPinned;
  platform::ui::Container PanelGalleryTitle;
  platform::ui::Label LabelRecentFiles;
  platform::ui::Label LabelPinnedFiles;
  platform::ui::Button ButtonRefreshFileList;
  platform::ui::Gallery Gallery;
  platform::ui::GalleryView GalleryFiles{Gallery};
  platform::ui::Container TabSheetTemplates;
  platform::ui::Label LabelTemplates;
  platform::ui::Label LabelTemplatesNone;  // says that there are none
  platform::ui::Container TabSheetMyFiles;
  platform::ui::Label LabelMyFiles;
  platform::ui::Container PanelMyFiles;
  platform::ui::Container TabSheetFileServer;
  platform::ui::Label LabelFileServer;
  platform::ui::Label LabelFileServerNone;  // says that no server is set

  // Menus: New (also the tab strip's add button), Launch, Tools and the gallery's.
  platform::ui::PopupMenu PopupMenuNew;
  platform::ui::PopupMenu PopupMenuLaunch;
  platform::ui::PopupMenu PopupMenuTools;
  platform::ui::PopupMenu PopupMenuGallery;
  // Indexes of the Tools menu's and the gallery menu's commands.
  int ToolsUserItem = -1, ToolsSettingsItem = -1;
  int GalleryNewItem = -1, GalleryOpenDialogItem = -1, GalleryOpenItem = -1, GalleryRemoveItem = -1;

 private:
  void CreateTitleBar();
  void CreateHomePage();
  void CreateMenus();
  void FormCreate();
  void FormShow();
  void FormResize();
  bool FormCloseQuery();
  void SelectCategoryButton(platform::ui::Button& button);
  platform::ui::Button* AppButton(int32_t code) const;

  std::unique_ptr<OfficeFormDesigner> FDesigner;
  bool FDoOpenFileFromParam = false;
  std::unique_ptr<FileExplorerForm> FFileExplorerForm;
  String FGalleryPopupItem;
  const ConnectorFactories& apps_;
  std::vector<String> arguments_;
  int galleryListKind_ = 1;
};

}  // namespace qv::shell
