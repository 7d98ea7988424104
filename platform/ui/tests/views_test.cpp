/*
 * Tests the file dialog filter, the folder tree and list, the lookup of the documents folder, the
 * docking layout and the gallery view. The namespace checks use made-up paths, while the listing
 * tests fill a temporary directory that also serves as HOME. A list bound to a tree moves the
 * tree's selection and follows it in turn, so that test reads both sides after a step. The layout
 * tests change sizes and then compare them, either after ProcessEvents or directly from Qt's size
 * hint.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/gallery_view.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/paths.h"
#include "platform/ui/shell_views.h"
#include "platform/ui/widget.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::ui {
namespace {

// The text alternates between captions and pattern lists, divided by '|'. Inside a pattern list
// ';' separates the masks, which Qt wants separated by spaces.
TEST(FileDialogFilter, PairsOfCaptionAndPatternsBecomeTheToolkitsForm) {
  const auto f = ParseFileDialogFilter(
      u"Sheet Files (*.xlsx)|*.xlsx|Web (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].Caption, u"Sheet Files (*.xlsx)");
  EXPECT_EQ(f[0].Patterns, u"*.xlsx");
  struct Case {
    FileFilter in;
    const char16_t* out;
  } cases[] = {
      {f[0], u"Sheet Files (*.xlsx)"},
      {f[1], u"Web (*.htm *.html)"},
      {f[2], u"All Files (*)"},  // "*.*" would miss files without a dot
      {{u"Plain", u"*.txt"}, u"Plain (*.txt)"},
      {{u"", u"*.md"}, u"*.md"},
  };
  // Masks already in the caption are not shown twice: "Sheet Files (*.xlsx)" keeps one pair of
  // brackets, while "Plain" gets "(*.txt)" added. Without a caption the bare masks are the whole
  // filter.
  for (const auto& c : cases) EXPECT_EQ(NativeNameFilter(c.in), c.out);
  // A caption without patterns matches everything; empty pairs vanish.
  const auto g = ParseFileDialogFilter(u"Odd||");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].Patterns, u"*");
  EXPECT_TRUE(ParseFileDialogFilter(u"").empty());
}

// The empty path stands for My Computer itself at level 0. Home and "/" are both at level 1, and
// deeper paths count from whichever of them holds them: /home/u/a/b is 1 + 2 = 3, but /home is one
// step below "/" and so 2.
TEST(ShellNamespace, NodesNestUnderMyComputerOrTheDocumentsFolder) {
  const ShellNamespace pc(RootFolder::rfMyComputer, u"/home/u", u"");
  EXPECT_EQ(pc.Level(u""), 0);
  EXPECT_EQ(pc.Level(u"/"), 1);
  EXPECT_EQ(pc.Level(u"/home/u"), 1);  // home is a node of its own below My Computer
  EXPECT_EQ(pc.Level(u"/home/u/a/b"), 3);
  EXPECT_EQ(pc.Level(u"/home"), 2);  // outside home: below "/"
  // A level of -1 means that the path is no node under this root. With the documents root below,
  // the same answer is given for a folder above it.
  EXPECT_EQ(pc.Level(u"relative"), -1);
  EXPECT_EQ(pc.Parent(u"/home/u/a"), u"/home/u");
  EXPECT_EQ(pc.Parent(u"/home/u"), u"");
  EXPECT_EQ(pc.Parent(u"/"), u"");
  // The root is its own parent, so walking upwards ends there and callers must stop when Parent
  // returns its argument. The documents root behaves alike.
  EXPECT_EQ(pc.Parent(u""), u"");
  // The trailing slash does not count as a step of its own.
  EXPECT_EQ(pc.Parent(u"/usr/lib/"), u"/usr");
  // Home first, by that name, the file system last.
  const auto top = pc.Entries(u"");
  ASSERT_GE(top.size(), 2u);
  EXPECT_EQ(top.front().Path, u"/home/u");
  EXPECT_EQ(top.front().Name, u"Home");
  EXPECT_EQ(top.back().Path, u"/");
  EXPECT_EQ(top.back().Name, u"File System");
  EXPECT_EQ(pc.DisplayName(u"/home/u"), u"Home");
  EXPECT_EQ(pc.DisplayName(u"/"), u"File System");

  const ShellNamespace docs(RootFolder::rfPersonal, u"/home/u", u"/home/u/Documents");
  EXPECT_EQ(docs.RootNode(), u"/home/u/Documents");
  EXPECT_EQ(docs.Level(u"/home/u/Documents"), 0);
  EXPECT_EQ(docs.Level(u"/home/u/Documents/x"), 1);
  EXPECT_EQ(docs.Level(u"/home/u"), -1);
  EXPECT_EQ(docs.Parent(u"/home/u/Documents"), u"/home/u/Documents");
}

// The configured folder is used only if it is named in user-dirs.dirs and also exists; until both
// hold, the answer is HOME. The answer changes between calls within this test, so a result must
// not be kept from the first call.
TEST(DocumentsFolder, ComesFromUserDirsWhenThatFolderExists) {
  test::TempDir dir;
  test::ScopedEnv home("HOME", core::U8(dir.File(u"home")).c_str());
  test::ScopedEnv cfg("XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str());
  core::ForceDirectories(dir.File(u"home"));
  EXPECT_EQ(DocumentsFolder(), dir.File(u"home"));  // no user-dirs.dirs
  // The $HOME in the entry is replaced by the variable set above, which is why the folder is later
  // looked for below `home`.
  dir.Write(u"cfg/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenti\"\n");
  EXPECT_EQ(DocumentsFolder(), dir.File(u"home"));  // named, but not there
  core::ForceDirectories(dir.File(u"home/Dokumenti"));
  EXPECT_EQ(DocumentsFolder(), dir.File(u"home/Dokumenti"));
}

// Members are initialised in the order they are declared, and `home` reads the path of `dir`, so
// `dir` has to stay first.
struct TreeFixture : ::testing::Test {
  test::TempDir dir;
  test::ScopedEnv home{"HOME", core::U8(dir.Path()).c_str()};
  TreeFixture() {
    dir.Write(u"b.txt", "b");
    dir.Write(u"A.DOCX", "a");
    dir.Write(u".hidden", "h");
    dir.Write(u"zeta/inner/deep.txt", "d");
    core::ForceDirectories(dir.File(u"Alpha"));
  }
};

// Five entries lie at the top of the folder and four are listed, as .hidden is left out. Names are
// sorted within the folders and within the files. A missing folder gives an empty list and not an
// error.
TEST_F(TreeFixture, ListingPutsFoldersFirstAndSkipsHiddenEntries) {
  const auto items = ListFolder(dir.Path());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Name, u"Alpha");
  EXPECT_TRUE(items[0].IsFolder);
  EXPECT_EQ(items[1].Name, u"zeta");
  EXPECT_EQ(items[2].Name, u"A.DOCX");
  EXPECT_EQ(items[2].Size, 1);
  EXPECT_EQ(items[3].Name, u"b.txt");
  EXPECT_TRUE(ListFolder(dir.File(u"missing")).empty());
}

TEST_F(TreeFixture, TheListFiltersEntersFoldersAndTheBoundTreeFollows) {
  ShellTreeView tree;
  ShellListView list;
  int treeChanges = 0;
  tree.OnChange = [&] { ++treeChanges; };
  // Folders have to pass the filter too, or the user could not enter them. A.DOCX is refused,
  // which puts b.txt at index 2 in the home folder.
  list.OnAddFolder = [](const ShellItem& item, bool& canAdd) {
    canAdd = item.IsFolder || core::EndsWith(item.Name, u".txt");
  };
  list.SetTreeView(&tree);
  list.SetRoot(RootFolder::rfMyComputer);
  EXPECT_EQ(list.Folder(), u"");
  ASSERT_EQ(list.Items().size(), 2u);  // the home folder and "/"
  list.UserDblClick(0);
  EXPECT_EQ(list.Folder(), dir.Path());
  EXPECT_EQ(tree.SelectedFolder(), dir.Path());
  EXPECT_EQ(tree.SelectedLevel(), 1);
  ASSERT_EQ(list.Items().size(), 3u);  // Alpha, zeta, b.txt
  list.UserDblClick(2);                // a file: the list stays
  EXPECT_EQ(list.Folder(), dir.Path());
  list.UserDblClick(1);
  EXPECT_EQ(tree.SelectedFolder(), dir.File(u"zeta"));
  EXPECT_EQ(tree.SelectedLevel(), 2);
  list.Back();
  EXPECT_EQ(list.Folder(), dir.Path());
  // Now the other direction: a selection made in the tree moves the list.
  tree.SelectFolder(dir.File(u"zeta/inner"));
  EXPECT_EQ(list.Folder(), dir.File(u"zeta/inner"));
  ASSERT_EQ(list.Items().size(), 1u);
  EXPECT_EQ(list.Items()[0].Name, u"deep.txt");
  EXPECT_GE(treeChanges, 3);
  dir.Write(u"zeta/inner/new.txt", "n");
  // Refresh reads the folder again and applies the same filter, so new.txt joins deep.txt.
  list.Refresh();
  EXPECT_EQ(list.Items().size(), 2u);
}

TEST(DockLayout, ChildrenArePlacedByAlignmentKindsInOrder) {
  Form f;
  Container top, left, right, client, bottom;
  client.SetParent(f, Align::Client);  // added first, placed last
  left.SetParent(f, Align::Left);
  top.SetParent(f, Align::Top);
  right.SetParent(f, Align::Right);
  bottom.SetParent(f, Align::Bottom);
  top.SetHeight(30);
  bottom.SetHeight(20);
  left.SetWidth(100);
  right.SetWidth(50);
  f.SetSize(400, 300);
  f.ShowWindow();
  ProcessEvents();
  EXPECT_EQ(top.Bounds(), (Rect{0, 0, 400, 30}));
  EXPECT_EQ(bottom.Bounds(), (Rect{0, 280, 400, 20}));
  EXPECT_EQ(left.Bounds(), (Rect{0, 30, 100, 250}));
  EXPECT_EQ(right.Bounds(), (Rect{350, 30, 50, 250}));
  // Top and bottom take the full width first, which leaves 300 - 30 - 20 = 250 in height for the
  // sides. The client gets what remains between them, 400 - 100 - 50 = 250 in width.
  EXPECT_EQ(client.Bounds(), (Rect{100, 30, 250, 250}));
  left.Hide();  // a hidden child gives its space away
  ProcessEvents();
  EXPECT_EQ(client.Bounds(), (Rect{0, 30, 350, 250}));
  left.Show();
  left.SetAlign(Align::Top);  // added before `top`, so placed above it
  left.SetHeight(10);
  ProcessEvents();
  EXPECT_EQ(left.Bounds(), (Rect{0, 0, 400, 10}));
  EXPECT_EQ(top.Bounds(), (Rect{0, 10, 400, 30}));
}

// A size asked right after a nested child changed is the new one: the layouts keep their
// sizes and forget them up to the window on any change below them.
TEST(DockLayout, NestedSizesFollowAChangeAtOnce) {
  Form f;
  Container outer, middle, inner, other;
  outer.SetParent(f, Align::Left);
  middle.SetParent(outer, Align::Left);
  inner.SetParent(middle, Align::Left);
  other.SetParent(middle, Align::Left);
  inner.SetWidth(40);
  other.SetWidth(30);
  QWidget* native = NativeWidget(outer);
  // The hint may hold more than the 40 + 30 of the two children, so the later checks compare
  // against this base. Widening `inner` adds 50, and hiding `other` takes its 30 away again, which
  // gives base + 20. No events are processed in between, so a size kept from before the change
  // would fail here.
  const int base = native->sizeHint().width();
  EXPECT_GE(base, 70);
  inner.SetWidth(90);
  EXPECT_EQ(native->sizeHint().width(), base + 50);
  other.Hide();
  EXPECT_EQ(native->sizeHint().width(), base + 20);
  other.Show();
  other.SetAlign(Align::Top);  // no longer beside `inner`: the width is inner's alone
  EXPECT_EQ(native->sizeHint().width(), base + 20);
}

TEST(GalleryView, PinClicksTurnThePinAndMousePressesFindTheItem) {
  Gallery g;
  GalleryGroup& group = g.AddGroup();
  // The last two values say whether the item is pinned and whether the user may change that: this
  // one starts unpinned and can be turned, the next is pinned for good.
  group.items.push_back({u"a.docx", u"/x/a.docx", false, true});
  group.items.push_back({u"b.docx", u"/x/b.docx", true, false});
  // The items were put straight into the group's vector, so the gallery is told of the change by
  // hand.
  g.NotifyChanged();
  GalleryView view(g);
  std::string log;
  g.OnPinClick = [&](size_t, size_t i) { log += "pin" + std::to_string(i) + ";"; };
  g.OnItemClick = [&](size_t, size_t i) { log += "click" + std::to_string(i) + ";"; };
  int presses = 0;
  view.OnMouseDown = [&](MouseButton b, int, int) { presses += b == MouseButton::Right; };
  view.UserClickPin(0, 0);
  EXPECT_TRUE(g.Group(0).items[0].pinned);
  view.UserClickPin(0, 1);  // the user may not change this pin
  EXPECT_TRUE(g.Group(0).items[1].pinned);
  view.UserClickItem(0, 1);
  view.UserClickItem(0, 5);  // no such item
  // Neither the locked pin nor the index past the end leaves an entry; a refused action raises no
  // event.
  EXPECT_EQ(log, "pin0;click1;");

  view.SetSize(300, 200);
  view.Show();
  ProcessEvents();
  const Rect r = view.ItemRect(0, 1);
  // Both start at 9, an index that no item has, so the 1 read below was written by ItemAtPos.
  size_t gi = 9, ii = 9;
  ASSERT_TRUE(view.ItemAtPos(r.Left + 5, r.Top + 5, gi, ii));
  EXPECT_EQ(ii, 1u);
  EXPECT_FALSE(view.ItemAtPos(5, 190, gi, ii));
  // The point hits no item, yet the press is still reported to OnMouseDown.
  view.UserMouseDown(MouseButton::Right, 5, 190);
  EXPECT_EQ(presses, 1);
  view.Hide();
}

}  // namespace
}  // namespace qv::platform::ui
