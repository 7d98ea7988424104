// The folder tree and file list: the namespace and listing logic, and Qt views that
// show it and turn the mouse into the views' user actions.
#include "platform/ui/shell_views.h"

#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/file_utils.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/paths.h"

namespace qv::platform::ui {

namespace fs = std::filesystem;

namespace {
// Brings a path to the form in which folders are compared, without a trailing delimiter. Empty
// stays empty, because the empty path is the My Computer node.
String Clean(const String& path) {
  if (path.empty()) return path;
  return core::ExcludeTrailingPathDelimiter(path);
}

// The added slash keeps "/home/annex" from counting as below "/home/ann". The root needs its own
// case, as "//" would match none of its folders.
bool IsBelowOrAt(const String& path, const String& folder) {
  if (folder == u"/") return !path.empty() && path.front() == u'/';
  return path == folder || core::StartsWith(path, folder + u"/");
}

// The folders from `top` down to `path` (which lies below or at `top`).
void AppendDescent(std::vector<String>& chain, const String& top, const String& path) {
  chain.push_back(top);
  // `pos` is where the next name starts. For top "/home/ann" and path "/home/ann/a/b" it starts at
  // 10, adds "/home/ann/a", moves to 12 and adds the whole path. Below "/" it starts at 1, because
  // the root is itself the slash.
  size_t pos = top == u"/" ? 1 : top.size() + 1;
  while (pos < path.size()) {
    size_t slash = path.find(u'/', pos);
    if (slash == String::npos) slash = path.size();
    chain.push_back(path.substr(0, slash));
    pos = slash + 1;
  }
}
}  // namespace

// ---- ShellNamespace ----

ShellNamespace::ShellNamespace(RootFolder root, String home, String documents)
    : root_(root), home_(Clean(home)) {
  // Without a documents folder the personal root starts at home.
  if (root == RootFolder::rfPersonal) rootNode_ = Clean(documents.empty() ? home_ : documents);
}

ShellNamespace ShellNamespace::ForUser(RootFolder root) {
  // The documents folder is looked up only for the root that needs it, as the lookup reads a file.
  return ShellNamespace(root, HomeFolder(),
                        root == RootFolder::rfPersonal ? DocumentsFolder() : u"");
}

std::vector<ShellItem> ShellNamespace::Entries(const String& node) const {
  if (root_ == RootFolder::rfMyComputer && node.empty()) {
    // The user's places first (home and its usual folders that exist), then the whole
    // file system, as desktop file managers show a computer.
    std::vector<ShellItem> top;
    // A home of "/" gets no entry of its own, since "File System" already stands for it.
    if (!home_.empty() && home_ != u"/") {
      top.push_back({u"Home", home_, true, 0, 0});
      for (const char16_t* place :
           {u"Desktop", u"Documents", u"Downloads", u"Pictures", u"Music", u"Videos"}) {
        const String folder = home_ + u"/" + place;
        if (core::DirectoryExists(folder)) top.push_back({place, folder, true, 0, 0});
      }
    }
    top.push_back({u"File System", u"/", true, 0, 0});
    return top;
  }
  return ListFolder(node);
}

// The nodes from the root down to the folder, both included. An empty vector means that the folder
// does not lie under this root, which differs from the one empty string that stands for My
// Computer itself.
std::vector<String> ShellNamespace::Chain(const String& folderIn) const {
  const String folder = Clean(folderIn);
  std::vector<String> chain;
  if (root_ == RootFolder::rfMyComputer) {
    if (folder.empty()) return {String()};
    if (folder.front() != u'/') return {};
    chain.push_back(String());
    // The descent starts at one of the entries that Entries lists at the top. With home
    // "/home/ann", "/home/ann/a" gives "", "/home/ann", "/home/ann/a", while "/etc" gives "", "/",
    // "/etc".
    const bool underHome = !home_.empty() && home_ != u"/" && IsBelowOrAt(folder, home_);
    AppendDescent(chain, underHome ? home_ : String(u"/"), folder);
    return chain;
  }
  if (rootNode_.empty() || !IsBelowOrAt(folder, rootNode_)) return {};
  AppendDescent(chain, rootNode_, folder);
  return chain;
}

// The root node is level 0 and a folder outside the root is -1.
int ShellNamespace::Level(const String& folder) const {
  return static_cast<int>(Chain(folder).size()) - 1;
}

String ShellNamespace::Parent(const String& folder) const {
  const std::vector<String> chain = Chain(folder);
  // The root node, and a folder outside the root, answer the root node, so going back from the top
  // stays there.
  return chain.size() >= 2 ? chain[chain.size() - 2] : rootNode_;
}

String ShellNamespace::DisplayName(const String& folder) const {
  if (folder.empty()) return u"My Computer";
  if (folder == u"/") return u"File System";
  if (root_ == RootFolder::rfMyComputer && folder == home_ && home_ != u"/") return u"Home";
  return core::ExtractFileName(folder);
}

// Lists the entries whose names do not begin with a dot, folders first. A folder that cannot be
// opened gives an empty list, not an exception.
std::vector<ShellItem> ListFolder(const String& folder) {
  std::vector<ShellItem> out;
  if (folder.empty()) return out;
  std::error_code ec;
  fs::directory_iterator it(fs::path(core::U8(folder)),
                            fs::directory_options::skip_permission_denied, ec);
  if (ec) return out;
  // With an error code, increment ends the walk on a read error instead of throwing, and the
  // entries gathered so far are kept.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (name.empty() || name[0] == '.') continue;
    ShellItem item;
    item.Name = core::U16(name);
    item.Path = core::U16(p.string());
    // Separate from `ec`, so that one bad entry, such as a link whose target is gone, does not end
    // the whole listing.
    std::error_code e2;
    item.IsFolder = it->is_directory(e2);  // follows links, as browsing into them does
    if (!item.IsFolder) {
      const auto size = it->file_size(e2);
      item.Size = e2 ? 0 : static_cast<int64_t>(size);
    }
    const auto time = it->last_write_time(e2);
    // The file clock may count from another epoch, so the time is converted to the system clock,
    // whose seconds Fill passes to QDateTime.
    if (!e2)
      item.ModifiedSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::file_clock::to_sys(time).time_since_epoch())
                                 .count();
    out.push_back(std::move(item));
  }
  std::sort(out.begin(), out.end(), [](const ShellItem& a, const ShellItem& b) {
    if (a.IsFolder != b.IsFolder) return a.IsFolder;
    const int c = text::CompareText(a.Name, b.Name);
    // Names that CompareText finds equal are ordered by their exact characters, which keeps the
    // order definite.
    return c != 0 ? c < 0 : a.Name < b.Name;
  });
  return out;
}

// ---- Tree view ----

namespace {
// The path is kept with the node because the caption cannot give it back: "Home" stands for a full
// path.
constexpr int kRolePath = Qt::UserRole;
constexpr int kRoleUnread = Qt::UserRole + 1;  // children not read yet
}  // namespace

class ShellTreeWidget : public QTreeWidget {
 public:
  // Nodes are read from disk only when they are expanded or searched through Child. A change of
  // the current node goes to the owner's Select, as a choice that raises OnChange.
  explicit ShellTreeWidget(ShellTreeView* owner) : owner_(owner) {
    setHeaderHidden(true);
    setColumnCount(1);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Read(item); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
              if (!owner_ || quiet_ || !current) return;
              owner_->Select(FromQString(current->data(0, kRolePath).toString()), true);
            });
  }
  // Called from the view's destructor; signals arriving later find no owner and do nothing.
  void Detach() { owner_ = nullptr; }

  QTreeWidgetItem* NewNode(const String& path, const String& caption) {
    auto* item = new QTreeWidgetItem(QStringList(ToQString(caption)));
    item->setData(0, kRolePath, ToQString(path));
    item->setData(0, kRoleUnread, true);
    item->setIcon(
        0, style()->standardIcon(path.empty() ? QStyle::SP_ComputerIcon : QStyle::SP_DirIcon));
    // The folder is unread, so the arrow shows before it is known whether there are sub-folders.
    // Read corrects it.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
  }

  // Reads the sub-folders of a node once.
  void Read(QTreeWidgetItem* item) {
    if (!owner_ || !item->data(0, kRoleUnread).toBool()) return;
    // Cleared before the folder is listed, so a nested call cannot add the children twice and an
    // empty folder is not read again.
    item->setData(0, kRoleUnread, false);
    const String path = FromQString(item->data(0, kRolePath).toString());
    for (const ShellItem& e : owner_->Namespace().Entries(path))
      if (e.IsFolder) item->addChild(NewNode(e.Path, owner_->Namespace().DisplayName(e.Path)));
    item->setChildIndicatorPolicy(item->childCount() > 0
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }

  QTreeWidgetItem* Child(QTreeWidgetItem* item, const String& path) {
    // Reads first, so a path can be followed into branches that were never opened.
    Read(item);
    const QString p = ToQString(path);
    for (int i = 0; i < item->childCount(); ++i)
      if (item->child(i)->data(0, kRolePath).toString() == p) return item->child(i);
    return nullptr;
  }

  // True while code changes the current node, so that the change does not come back through Select
  // as the user's choice.
  bool quiet_ = false;

 private:
  ShellTreeView* owner_;
};

ShellTreeView::ShellTreeView()
    : Widget(nullptr), ns_(ShellNamespace::ForUser(RootFolder::rfMyComputer)) {
  // The native widget must exist before Rebuild, which does nothing without one.
  SetNative(new ShellTreeWidget(this));
  Rebuild();
}

ShellTreeView::~ShellTreeView() {
  // The list holds a plain pointer to this view and would otherwise call it after its end.
  if (list_) list_->tree_ = nullptr;
  if (auto* w = static_cast<ShellTreeWidget*>(NativeWidget(*this))) w->Detach();
}

void ShellTreeView::SetRoot(RootFolder root) {
  ns_ = ShellNamespace::ForUser(root);
  // Set before Rebuild, which restores `selected_`: the old folder may not lie under the new root.
  selected_ = ns_.RootNode();
  Rebuild();
  // Select, called from Rebuild, normally has done this already; the comparison avoids filling the
  // list twice.
  if (list_ && list_->Folder() != selected_) list_->Show(selected_, false);
}

void ShellTreeView::Rebuild() {
  auto* tree = static_cast<ShellTreeWidget*>(NativeWidget(*this));
  if (!tree) return;
  tree->quiet_ = true;
  tree->clear();
  QTreeWidgetItem* top = tree->NewNode(ns_.RootNode(), ns_.DisplayName(ns_.RootNode()));
  tree->addTopLevelItem(top);
  top->setExpanded(true);
  tree->quiet_ = false;
  const String keep = selected_;
  // Falls back to the root first, because Select returns without a change when the kept folder is
  // not under it.
  selected_ = ns_.RootNode();
  Select(keep, false);
}

void ShellTreeView::SelectFolder(const String& folder) {
  Select(folder, true);
}

// The common path for callers, the user's clicks and the list. A folder outside the root changes
// nothing.
void ShellTreeView::Select(const String& folder, bool notify) {
  auto* tree = static_cast<ShellTreeWidget*>(NativeWidget(*this));
  const std::vector<String> chain = ns_.Chain(folder);
  if (chain.empty() || !tree || tree->topLevelItemCount() == 0) return;
  // Walks down as far as the nodes exist (hidden folders have none).
  QTreeWidgetItem* item = tree->topLevelItem(0);
  String reached = chain.front();
  for (size_t i = 1; i < chain.size(); ++i) {
    QTreeWidgetItem* child = tree->Child(item, chain[i]);
    if (!child) break;
    item->setExpanded(true);
    item = child;
    reached = chain[i];
  }
  // The folder asked for is selected even when the walk stopped above it. For "/home/ann/.config"
  // the tree highlights Home, while the list shows the hidden folder.
  const String chosen = reached == Clean(folder) ? reached : Clean(folder);
  tree->quiet_ = true;
  tree->setCurrentItem(item);
  tree->quiet_ = false;
  const bool changed = chosen != selected_;
  selected_ = chosen;
  // `selected_` is already up to date here, and the false keeps the list from calling back into
  // Select.
  if (list_ && list_->Folder() != selected_) list_->Show(selected_, false);
  if (notify && changed && OnChange) {
    // A copy, so the handler may replace OnChange while it runs.
    auto handler = OnChange;
    handler();
  }
}

// Drops the nodes and reads again those on the way to the selected folder; other branches come
// back collapsed. Neither raises OnChange nor refills a list that already shows that folder.
void ShellTreeView::Refresh() {
  Rebuild();
}

// ---- List view ----

class ShellListWidget : public QTreeWidget {
 public:
  // Rows are top-level items in the order of the owner's `items_`, so a row's index is also its
  // item's index.
  explicit ShellListWidget(ShellListView* owner) : owner_(owner) {
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                     QStringLiteral("Date modified")});
    setRootIsDecorated(false);
    // Lets Qt measure one row instead of each, which matters in long folders.
    setUniformRowHeights(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The selection stays visible while another control has the focus.
    setStyleSheet(
        QStringLiteral("QTreeWidget::item:hover { background: #e5f1fb; }"
                       "QTreeWidget::item:selected { background: #cce4f7; color: black; }"));
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
      if (owner_) owner_->UserClick(indexOfTopLevelItem(item));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { Activate(indexOfTopLevelItem(item)); });
  }
  void Detach() { owner_ = nullptr; }

 protected:
  // Entering a folder refills the list, so it waits until the view's own event is done.
  void Activate(int index) {
    // The index is captured, not the row, which may be deleted before the call runs. With `this`
    // as context, Qt drops the call if the widget is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, index] {
          // Checked when the call runs, as Detach may have come in between.
          if (owner_) owner_->DoubleClicked(index);
        },
        Qt::QueuedConnection);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Enter acts as a double click on the current row; without one the key goes to the base class.
    if (owner_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
      Activate(indexOfTopLevelItem(currentItem()));
      return;
    }
    QTreeWidget::keyPressEvent(e);
  }

 private:
  ShellListView* owner_;
};

namespace {
QString SizeText(const ShellItem& item) {
  if (item.IsFolder) return QString();
  // Rounds up to whole kilobytes: 1 and 1024 bytes give 1, 1025 gives 2, and only an empty file
  // gives 0.
  const int64_t kb = (item.Size + 1023) / 1024;
  return QLocale().toString(static_cast<qlonglong>(kb)) + QStringLiteral(" KB");
}

QString TypeText(const ShellItem& item) {
  if (item.IsFolder) return QStringLiteral("Folder");
  const String ext = core::ExtractFileExt(item.Name);
  // Nothing or a lone dot leaves no type to name; "report.pdf" reads "PDF File".
  if (ext.size() <= 1) return QStringLiteral("File");
  return ToQString(ext.substr(1)).toUpper() + QStringLiteral(" File");
}
}  // namespace

ShellListView::ShellListView()
    : Widget(nullptr), ns_(ShellNamespace::ForUser(RootFolder::rfMyComputer)) {
  SetNative(new ShellListWidget(this));
  Show(ns_.RootNode(), false);
}

ShellListView::~ShellListView() {
  if (tree_) tree_->list_ = nullptr;
  if (auto* w = static_cast<ShellListWidget*>(NativeWidget(*this))) w->Detach();
}

void ShellListView::SetRoot(RootFolder root) {
  // Replaced before the tree's root, because the tree's SetRoot calls back into Show, which lists
  // through `ns_`.
  ns_ = ShellNamespace::ForUser(root);
  if (tree_ && tree_->Namespace().Root() != root) tree_->SetRoot(root);
  Show(ns_.RootNode(), true);
}

// Links the two views both ways with plain pointers, which either destructor clears. This list's
// root prevails over the tree's, then the list takes the tree's selected folder. Null only
// unlinks.
void ShellListView::SetTreeView(ShellTreeView* tree) {
  if (tree_) tree_->list_ = nullptr;
  tree_ = tree;
  if (!tree) return;
  tree->list_ = this;
  if (tree->Namespace().Root() != ns_.Root()) tree->SetRoot(ns_.Root());
  Show(tree->SelectedFolder(), false);
}

void ShellListView::SetFolder(const String& folder) {
  Show(folder, true);
}

void ShellListView::Back() {
  Show(ns_.Parent(folder_), true);
}

void ShellListView::Refresh() {
  // Copied, since Fill empties the items that Selected points into. If the item is gone
  // afterwards, nothing is selected.
  const String keep = Selected() ? Selected()->Path : String();
  Fill();
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Path == keep) SetItemIndex(static_cast<int>(i));
}

void ShellListView::Show(const String& folder, bool syncTree) {
  // Set before the tree is told: Select then finds the list already at this folder and does not
  // call Show again, which ends the round trip.
  folder_ = Clean(folder);
  Fill();
  if (syncTree && tree_) tree_->Select(folder_, true);
}

void ShellListView::Fill() {
  items_.clear();
  // The old index means nothing in the new list.
  selected_ = -1;
  for (ShellItem& item : ns_.Entries(folder_)) {
    bool canAdd = true;
    // The handler sees the item before it is moved into the list and can keep it out by clearing
    // `canAdd`.
    if (OnAddFolder) OnAddFolder(item, canAdd);
    if (canAdd) items_.push_back(std::move(item));
  }
  auto* list = static_cast<ShellListWidget*>(NativeWidget(*this));
  if (!list) return;
  list->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(items_.size()));
  const QIcon dirIcon = list->style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = list->style()->standardIcon(QStyle::SP_FileIcon);
  const QLocale locale;
  for (const ShellItem& item : items_) {
    // A time of 0 counts as unknown and leaves the date blank, as for the entries of My Computer.
    auto* row = new QTreeWidgetItem(QStringList{
        ToQString(item.Name), SizeText(item), TypeText(item),
        item.ModifiedSeconds ? locale.toString(QDateTime::fromSecsSinceEpoch(item.ModifiedSeconds),
                                               QLocale::ShortFormat)
                             : QString()});
    row->setIcon(0, item.IsFolder ? dirIcon : fileIcon);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    rows.append(row);
  }
  // Added in one call, so the view handles one insertion rather than one per row.
  list->addTopLevelItems(rows);
}

void ShellListView::SetItemIndex(int index) {
  // An index outside the list clears the selection, so `selected_` is -1 or a valid position.
  selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  if (auto* list = static_cast<ShellListWidget*>(NativeWidget(*this))) {
    // Keeps the widget from announcing a change that came from code.
    QSignalBlocker block(list);
    list->setCurrentItem(selected_ >= 0 ? list->topLevelItem(selected_) : nullptr);
  }
}

// Points into `items_`, so it holds only until the next Fill; null when nothing is selected.
const ShellItem* ShellListView::Selected() const {
  return selected_ >= 0 ? &items_[static_cast<size_t>(selected_)] : nullptr;
}

void ShellListView::UserClick(int index) {
  // Selected before OnClick runs, so the handler finds the clicked item in Selected.
  SetItemIndex(index);
  if (OnClick) {
    auto handler = OnClick;
    handler();
  }
}

void ShellListView::UserDblClick(int index) {
  UserClick(index);
  DblClick();
}

// Leaves out OnClick, unlike UserDblClick: with the mouse, the first click of the pair has already
// raised it through itemClicked.
void ShellListView::DoubleClicked(int index) {
  SetItemIndex(index);
  DblClick();
}

void ShellListView::DblClick() {
  InheritedDblClick();
}

void ShellListView::InheritedDblClick() {
  const ShellItem* item = Selected();
  // The path is copied because Show refills `items_`, which destroys the item it came from. A file
  // does nothing here.
  if (item && item->IsFolder) Show(String(item->Path), true);
}

}  // namespace qv::platform::ui
