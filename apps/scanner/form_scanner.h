// The Scanner host window: a ribbon with the tab "Scanning" (groups File, Scanner and
// Page), a backstage with the recent files and the settings, a status bar, a title
// panel, and the page area with its thumbnail column and page column.
#pragma once

#include <memory>

#include "apps/scanner/scanner_designer.h"
#include "platform/ui/action.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/gallery.h"
#include "platform/ui/gallery_view.h"
#include "platform/ui/image_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/widget.h"

namespace qv::apps::scanner {

class ScannerFormDesignerHelper;

class FormScanner : public platform::ui::Form {
 public:
  FormScanner();
  ~FormScanner() override;

  ScannerFormDesigner& Designer() const { return *designer_; }
  ScannerFormDesignerHelper& Helper() const;

  // Saves to `name` (as an image unless it names a PDF file); true when the file was
  // written. Reports failures to the user.
  bool SaveFile(const core::String& name);
  // Shows a file the window wrote: in a tab of the suite that opens it, else in the
  // desktop's program.
  void OpenWritten(const core::String& path);

  // The window's controls, by the names of its resource.
  platform::ui::ImageList Images;
  platform::ui::PageControl Views;  // the work area, or the backstage
  platform::ui::Container WorkPage;
  platform::ui::Container BackstagePage;
  platform::ui::Ribbon Ribbon;
  platform::ui::RibbonTab* RibbonTabScann = nullptr;
  platform::ui::Button BarButtonNew, BarButtonSave, BarButtonSaveAs, BarButtonPreview;
  platform::ui::PopupMenu SaveAsMenu;
  platform::ui::Container DevicesPanel;
  platform::ui::Label LabelDevices;
  platform::ui::ComboBox BarComboDevices;
  platform::ui::Button BarButtonScanning, BarButtonScanningWithDialog;
  platform::ui::Button BarButtonAddPage, BarButtonDeletePage, BarButtonFirstPage,
      BarButtonPreviousPage, BarButtonNextPage, BarButtonLastPage, BarButtonMovePageUp,
      BarButtonMovePageDown, BarButtonZoomIn, BarButtonZoomOut, BarButtonZoom100,
      BarButtonFlipHorizontal, BarButtonFlipVertical;
  platform::ui::Button BarButtonUser;
  platform::ui::Container StatusBar;
  platform::ui::Label StatusBarText;
  platform::ui::Container PanelTitle;
  platform::ui::Label LabelTitle;
  platform::ui::Container PanelMain;
  platform::ui::ScrollBox ScrollBoxThumbs;
  platform::ui::Splitter Splitter1;
  platform::ui::ScrollBox ScrollBoxPages;
  platform::ui::ImageView ImageA4;

  platform::ui::BackstageView RibbonBackstageView;
  platform::ui::Container* RibbonBackstageViewTabSheetRecentFiles = nullptr;
  platform::ui::Container* RibbonBackstageViewTabSheetSettings = nullptr;
  platform::ui::Label LabelRecentFiles;
  platform::ui::Gallery RecentFiles;
  std::unique_ptr<platform::ui::GalleryView> RibbonBackstageViewGalleryControlRecentFiles;
  platform::ui::ScrollBox ScrollBoxSettings;
  platform::ui::Label LabelSettingsHeader, LabelHeaderImage, LabelFormat, LabelImageFormats,
      LabelCompressionQuality, LabelCompressionQualityDescription, LabelHeaderFile,
      LabelSavingFolder, LabelLanguage;
  platform::ui::RadioGroup RadioGroupDefaultImageFormat;
  platform::ui::SpinEdit SpinEditCompession;
  platform::ui::CheckBox CheckBoxOpenFileAfterSave;
  platform::ui::DirectoryEdit JvDirectoryEdit;
  platform::ui::ComboBox ComboBoxLanguage;
  platform::ui::Button ButtonSaveSettings;

  platform::ui::SaveDialogRequest SaveImageDialog;
  platform::ui::SaveDialogRequest SavePdfDialog;

  platform::ui::Action ActionNew, ActionSave, ActionSaveAs, ActionSaveImage, ActionSavePDF,
      ActionScanning, ActionScanningWithDialog, ActionPreview, ActionAddPage, ActionDeletePage,
      ActionZoomIn, ActionZoomOut, ActionZoom100, ActionGoToFirstPage, ActionGoToPeviousPage,
      ActionGoToNextPage, ActionGoToLastPage, ActionFlipImageHorizontal, ActionFlipImageVertical,
      ActionMovePageUp, ActionMovePageDown;

  // The handlers, as the window's events call them.
  void Init();
  void LoadLanguage();
  // The device box from the helper's list (again when the search for scanners ends).
  void FillDevices();
  bool Save();
  void ActionNewExecute();
  void ActionSaveImageExecute();
  void ActionSavePDFExecute();
  void ActionScanningExecute(bool withDialog);
  // The saved file, opened by the desktop's viewer; pages not saved yet (or changed since)
  // are shown as a PDF written for the preview, which goes with the window.
  void ActionPreviewExecute();
  const core::String& PreviewFile() const { return previewFile_; }
  void ActionAddPageExecute();
  void ActionDeletePageExecute();
  void ShowBackstage(bool show);

 private:
  void BuildRibbon();
  void BuildBackstage();
  void BuildPageArea();
  void WireActions();
  void UpdatePageActions();
  void ApplyTexts();
  bool SaveWithDialog(platform::ui::SaveDialogRequest& dialog);
  bool HandleWheel(platform::ui::ScrollBox& box, int delta);

  std::unique_ptr<ScannerFormDesigner> designer_;
  core::String previewFile_;
};

}  // namespace qv::apps::scanner
