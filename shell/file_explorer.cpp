// The file explorer window.
#include "shell/file_explorer.h"

#include "core/file_utils.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/paths.h"

#include "core/file_utils.h"
#include "platform/text/case_mapping.h"

namespace qv::shell {

using platform::ui::Align;

// ---- ShellListViewWrapper ----

void ShellListViewWrapper::DblClick() {
  const platform::ui::ShellItem* item = Selected();
  if (!item) return;
  if (item->IsFolder || !OnUserDblClick || !FileExplorerDoOpenFileHandler) {
    InheritedDblClick();
    return;
  }
  // The handler is copied before the call, so it stays alive while it runs even if the member is
  // replaced or cleared meanwhile.
  auto handler = OnUserDblClick;
  handler();
}

// ---- FileExplorerForm ----

FileExplorerForm::FileExplorerForm() {
  SetCaption(u"File Explorer");

  PanelToolbar.SetParent(*this, Align::Top);
  PanelToolbar.SetHeight(34);
  PanelToolbar.SetPadding(4);
  PanelToolbar.SetSpacing(4);
  for (platform::ui::Button* b : {&ButtonBack, &ButtonRefresh, &ButtonOpen}) {
    b->SetParent(PanelToolbar, Align::Left);
    b->SetFlat(true);
  }
  ButtonFilterMenu.SetParent(PanelToolbar, Align::Right);
  ButtonFilterMenu.SetFlat(true);
  ComboBoxFilter.SetParent(PanelToolbar, Align::Right);
  ComboBoxFilter.SetWidth(190);
  EditFolder.SetParent(PanelToolbar, Align::Client);
  // A folder typed into the box is shown (a file there is opened) on Enter.
  EditFolder.OnReturn = [this] { GoToTypedPath(); };
  ButtonBack.OnClick = [this] { Back(); };
  ButtonRefresh.OnClick = [this] { RefreshFolders(); };
  ButtonOpen.OnClick = [this] { Open(); };
  ButtonFilterMenu.OnClick = [this] { PopupMenuFilter.PopupAtCursor(); };
  PopupMenuFilter.AddItem(u"Sve datoteke (*.*)", [this] { SetFileExtension(u".*"); });
  ComboBoxFilter.OnChange = [this] {
    const int i = ComboBoxFilter.ItemIndex();
    if (i >= 0) SetFileExtension(ComboBoxFilter.ItemCode(i));
  };

  PanelTree.SetParent(*this, Align::Left);
  PanelTree.SetWidth(250);
  ShellTreeView.SetParent(PanelTree, Align::Client);
  SplitterTree.SetParent(*this, Align::Left);
  SplitterTree.SetControl(&PanelTree, false);
  ShellTreeView.OnChange = [this] { EditFolder.SetText(ShellTreeView.SelectedFolder()); };

  // The entries the window was designed with give way to the host's.
  ComboBoxFilter.Clear();
  list_.SelectedFolderPath.clear();
  // The callback reads fileExt_ whenever the list asks, so SetFileExtension only has to store the
  // new one and refresh.
  list_.OnAddFolder = [this](const platform::ui::ShellItem& item, bool& canAdd) {
    canAdd = ShowsItem(fileExt_, item);
  };
  // A click records the path that UserDblClick later hands to the open handler; OnUserDblClick
  // itself carries no path.
  list_.OnClick = [this] {
    if (const platform::ui::ShellItem* item = list_.Selected())
      list_.SelectedFolderPath = item->Path;
  };
  list_.OnUserDblClick = [this] { UserDblClick(); };
  list_.SetParent(*this, Align::Client);
  list_.SetTreeView(&ShellTreeView);
  list_.SetRoot(root_);
  EditFolder.SetText(ShellTreeView.SelectedFolder());
  // This first Init runs before a host can set its handler, style or read-only flag, so the host
  // calls Init again after setting them.
  Init();
}

FileExplorerForm::~FileExplorerForm() {
  // The list lets go of the tree while both still exist; the members are destroyed after this
  // body, list_ before ShellTreeView.
  list_.SetTreeView(nullptr);
}

bool FileExplorerForm::ShowsItem(StringView fileExt, const platform::ui::ShellItem& item) {
  if (item.IsFolder || fileExt == u".*") return true;
  return platform::text::ToLower(core::ExtractFileExt(item.Name)) ==
         platform::text::ToLower(fileExt);
}

void FileExplorerForm::SetRootFolder(RootFolder root) {
  root_ = root;
  list_.SetRoot(root);
  // Read back from the tree after the root has changed, so the box names the folder that is
  // selected now.
  EditFolder.SetText(ShellTreeView.SelectedFolder());
}

void FileExplorerForm::SetFileExtension(StringView ext) {
  fileExt_ = String(ext);
  list_.Refresh();
}

void FileExplorerForm::AddFilterToComboBox(StringView name, StringView ext) {
  ComboBoxFilter.AddItem(name, ext);
}

void FileExplorerForm::AddFilterAllFiles() {
  AddFilterToComboBox(u"All Files (*.*)", u".*");
}

void FileExplorerForm::Init() {
  // The list gets a copy, so a handler or read-only flag set on the form later reaches it at the
  // next Init.
  list_.FileExplorerDoOpenFileHandler = FileExplorerDoOpenFileHandler;
  list_.SetReadOnly(readOnly_);
  PanelToolbar.SetAlign(Align::Top);
  if (style_ == FileExplorerStyle::fesLeftRight) {
    PanelTree.SetAlign(Align::Left);
    PanelTree.SetWidth(250);
    SplitterTree.SetAlign(Align::Left);
    SplitterTree.SetControl(&PanelTree, false);
  } else {
    PanelTree.SetAlign(Align::Top);
    PanelTree.SetHeight(400);
    SplitterTree.SetAlign(Align::Top);
    SplitterTree.SetControl(&PanelTree, true);
  }
  // A single filter offers no choice, so the box and its menu button appear from two entries up.
  const bool filters = ComboBoxFilter.Count() > 1;
  ComboBoxFilter.SetVisible(filters);
  ButtonFilterMenu.SetVisible(filters);
  if (filters) ComboBoxFilter.SetItemIndex(0);  // shown, not applied
}

void FileExplorerForm::Back() {
  // At level 0, the top of the tree, Back does nothing.
  if (ShellTreeView.SelectedLevel() > 0) list_.Back();
}

void FileExplorerForm::RefreshFolders() {
  ShellTreeView.Refresh();
  list_.Refresh();
}

void FileExplorerForm::Open() {
  // The button takes the same way as a double-click: a folder is entered, and a file goes on to
  // UserDblClick when the handlers are set.
  list_.DblClick();
}

void FileExplorerForm::GoToTypedPath() {
  String path = core::Trim(EditFolder.Text());
  // Just a leading "~" is replaced: with the home folder "/home/x", "~/a" becomes "/home/x/a",
  // while "~b" stays as typed.
  if (path == u"~" || core::StartsWith(path, u"~/"))
    path = platform::ui::HomeFolder() + path.substr(1);
  // A lone "/" keeps its delimiter, since without it the path would be empty.
  if (path.size() > 1) path = core::ExcludeTrailingPathDelimiter(path);
  const bool folder = core::DirectoryExists(path);
  // A folder can exist and still lie outside the current root. The chain is then empty, and the
  // message below tells this case from a missing path.
  if (folder && !list_.Namespace().Chain(path).empty()) {
    list_.SetFolder(path);
    EditFolder.SetText(path);
    return;
  }
  if (!folder && core::FileExists(path) && list_.FileExplorerDoOpenFileHandler) {
    auto handler = list_.FileExplorerDoOpenFileHandler;
    handler(path);
    return;
  }
  platform::ui::ShowMessage(folder
                                ? u"\"" + path + u"\" lies outside the folders this explorer shows."
                                : u"There is no folder or file \"" + path + u"\".");
  EditFolder.SetText(ShellTreeView.SelectedFolder());
}

void FileExplorerForm::UserDblClick() {
  // The path comes from the last click, so nothing opens before an entry has been clicked.
  if (!list_.SelectedFolderPath.empty() && list_.FileExplorerDoOpenFileHandler) {
    auto handler = list_.FileExplorerDoOpenFileHandler;
    handler(list_.SelectedFolderPath);
  }
}

}  // namespace qv::shell
