// A folder tree and a file list over the user's computer, in place of the system's
// shell-namespace controls: a root special folder, a per-item add filter, the folder of
// an item, back, refresh and double click.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

// My Computer is a node of its own holding the file system's root "/" and the user's
// home; Personal is the user's documents folder (DocumentsFolder()).
enum class RootFolder { rfMyComputer, rfPersonal };

struct ShellItem {
  String Name;
  String Path;  // full path
  bool IsFolder = false;
  int64_t Size = 0;             // bytes, for files
  int64_t ModifiedSeconds = 0;  // seconds since 1970
};

// The folders below a root and how they nest. The My Computer node is the empty path.
// Paths carry no trailing '/' (except "/" itself).
class ShellNamespace {
 public:
  ShellNamespace(RootFolder root, String home, String documents);
  // With the user's own home and documents folders.
  static ShellNamespace ForUser(RootFolder root);

  RootFolder Root() const { return root_; }
  // The path of the root's own node: empty for My Computer, else the documents folder.
  const String& RootNode() const { return rootNode_; }
  // The entries of a node: for My Computer the file system's root and the home folder,
  // for a folder its entries (ListFolder).
  std::vector<ShellItem> Entries(const String& node) const;
  // The nodes from the root's node down to `folder`; empty when it lies outside.
  std::vector<String> Chain(const String& folder) const;
  // 0 for the root's node, one more for each node below; -1 outside the root.
  int Level(const String& folder) const;
  // The node above `folder`; the root's node for itself and for folders outside.
  String Parent(const String& folder) const;
  // The caption of a node.
  String DisplayName(const String& folder) const;

 private:
  RootFolder root_;
  String home_;
  String rootNode_;
};

// The entries of a folder without hidden ones, folders first, each part in the user's
// order of names. An unreadable folder gives no entries.
std::vector<ShellItem> ListFolder(const String& folder);

class ShellListView;

class ShellTreeView : public Widget {
 public:
  ShellTreeView();
  ~ShellTreeView() override;

  void SetRoot(RootFolder root);
  const ShellNamespace& Namespace() const { return ns_; }
  // The folder of the selected node (the My Computer node is the empty path).
  const String& SelectedFolder() const { return selected_; }
  int SelectedLevel() const { return ns_.Level(selected_); }
  // Opens the nodes down to `folder` and selects it; raises OnChange when it changed.
  void SelectFolder(const String& folder);
  // Reads the tree again from its first node, keeping the selection where it still exists.
  void Refresh();

  std::function<void()> OnChange;

 private:
  friend class ShellListView;
  friend class ShellTreeWidget;
  void Rebuild();
  void Select(const String& folder, bool notify);
  ShellNamespace ns_;
  String selected_;
  ShellListView* list_ = nullptr;
};

// The list of one folder's entries, each passed through OnAddFolder first. Bound to a
// tree, it follows the tree's selection and the tree follows the folders it enters.
class ShellListView : public Widget {
 public:
  ShellListView();
  ~ShellListView() override;

  void SetRoot(RootFolder root);
  const ShellNamespace& Namespace() const { return ns_; }
  // The folder shown (the My Computer node is the empty path).
  const String& Folder() const { return folder_; }
  void SetFolder(const String& folder);
  // One node up, as the tree nests them.
  void Back();
  void Refresh();
  void SetTreeView(ShellTreeView* tree);
  // The list allows no renaming (it never renames; kept for the hosts that set it).
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool ReadOnly() const { return readOnly_; }

  const std::vector<ShellItem>& Items() const { return items_; }
  // -1 = nothing selected.
  int ItemIndex() const { return selected_; }
  void SetItemIndex(int index);
  const ShellItem* Selected() const;

  // Asked for every entry the list would show; `canAdd` starts true.
  std::function<void(const ShellItem& item, bool& canAdd)> OnAddFolder;
  // An entry was clicked (the selection is already set).
  std::function<void()> OnClick;

  // What the user does with the mouse: a click selects an entry; a double click is a
  // click followed by DblClick.
  void UserClick(int index);
  void UserDblClick(int index);

  // A double click on the selection; the list's own behaviour (InheritedDblClick)
  // enters a folder.
  virtual void DblClick();

 protected:
  void InheritedDblClick();

 private:
  friend class ShellTreeView;
  friend class ShellListWidget;
  void Show(const String& folder, bool syncTree);
  void Fill();
  void DoubleClicked(int index);  // the click before it has already been handled
  ShellNamespace ns_;
  String folder_;
  std::vector<ShellItem> items_;
  int selected_ = -1;
  bool readOnly_ = false;
  ShellTreeView* tree_ = nullptr;
};

}  // namespace qv::platform::ui
