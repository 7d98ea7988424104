// A small embeddable window that browses the user's computer: a folder tree beside a
// file list that shows folders and the files of one extension, with Back, Refresh,
// Open, the current folder and an extension filter. A double-clicked file goes to an
// open handler. The Home tab, the cube host and the report hosts embed it.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/shell_views.h"
#include "platform/ui/widget.h"

namespace qv::shell {

using core::String;
using core::StringView;
using platform::ui::RootFolder;

enum class FileExplorerStyle { fesLeftRight, fesTopBottom };

// Called with the full path of a file the user opens.
using FileExplorerDoOpenFileHandler = std::function<void(const String& AFile)>;

// The file list: the shell list view with the path of the entry last clicked and the
// explorer's open handler.
class ShellListViewWrapper : public platform::ui::ShellListView {
 public:
  String SelectedFolderPath;
  shell::FileExplorerDoOpenFileHandler FileExplorerDoOpenFileHandler;
  std::function<void()> OnUserDblClick;

  // Nothing without a selection; a folder, or a file while the user double-click
  // handler or the open handler is missing, gets the list's own behaviour (a folder is
  // entered); otherwise the user double-click handler runs.
  void DblClick() override;
};

class FileExplorerForm : public platform::ui::Form {
 public:
  FileExplorerForm();
  ~FileExplorerForm() override;

  // Set by the host before Init.
  FileExplorerStyle GetFileExplorerStyle() const { return style_; }
  void SetFileExplorerStyle(FileExplorerStyle style) { style_ = style; }
  shell::FileExplorerDoOpenFileHandler FileExplorerDoOpenFileHandler;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  RootFolder Root() const { return root_; }
  void SetRootFolder(RootFolder root);
  // ".*" shows every file.
  const String& FileExtension() const { return fileExt_; }
  void SetFileExtension(StringView ext);
  void AddFilterToComboBox(StringView name, StringView ext);
  void AddFilterAllFiles();
  // Applies the handler, read-only flag, layout and filter visibility.
  void Init();
  const String& SelectedFolderPath() const { return list_.SelectedFolderPath; }

  // The toolbar's commands.
  void Back();
  void RefreshFolders();
  void Open();

  // Whether the list shows an entry: folders always; files of the extension (compared
  // after lower-casing both), or every file for ".*".
  static bool ShowsItem(StringView fileExt, const platform::ui::ShellItem& item);

  // The window's controls.
  platform::ui::Container PanelToolbar;
  platform::ui::Button ButtonBack{u"Back"};
  platform::ui::Button ButtonRefresh{u"Refresh"};
  platform::ui::Button ButtonOpen{u"Open"};
  platform::ui::Edit EditFolder;
  platform::ui::ComboBox ComboBoxFilter;
  platform::ui::Button ButtonFilterMenu{u"*.*"};
  platform::ui::PopupMenu PopupMenuFilter;
  platform::ui::Container PanelTree;
  platform::ui::ShellTreeView ShellTreeView;
  platform::ui::Splitter SplitterTree;
  ShellListViewWrapper& List() { return list_; }

 private:
  void UserDblClick();
  // The folder box's text on Enter: a folder the explorer holds is shown, a file is opened
  // through the open handler, anything else is said and the box shows the folder again.
  void GoToTypedPath();
  FileExplorerStyle style_ = FileExplorerStyle::fesLeftRight;
  bool readOnly_ = false;
  RootFolder root_ = RootFolder::rfMyComputer;
  String fileExt_ = u".*";
  ShellListViewWrapper list_;
};

}  // namespace qv::shell
