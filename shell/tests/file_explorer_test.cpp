/*
 * Checks the file explorer in two steps: first the filter rule alone, then a whole explorer over a
 * temporary home whose documents folder holds two files and a subfolder. The fixture points HOME
 * and XDG_CONFIG_HOME into that folder and writes the tree before it sets the explorer's root, so
 * the personal root resolves to the test's own files. The tests act through double clicks, Back,
 * the typed path and the filter menu, and read the outcome from the list, the tree and the folder
 * box. Files that are opened only reach a handler, which appends their paths to a vector.
 */
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "shell/file_explorer.h"
#include "shell/tests/host_dialogs.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::shell {
namespace {

using platform::ui::ShellItem;

// The folder's name ends in .d, so it passes .docx only because it is a folder. A.DOCX passes both
// .docx and .DocX, so case counts on neither side. a.doc fails although .doc is the start of
// .docx: the extension is compared whole. README has no extension, which .* accepts and .pdf does
// not.
TEST(FileExplorerFilter, FoldersAlwaysFilesByLowerCasedExtension) {
  const ShellItem folder{u"Reports.docx.d", u"/x/Reports.docx.d", true};
  const ShellItem upper{u"A.DOCX", u"/x/A.DOCX"};
  const ShellItem doc{u"a.doc", u"/x/a.doc"};
  const ShellItem bare{u"README", u"/x/README"};
  EXPECT_TRUE(FileExplorerForm::ShowsItem(u".docx", folder));
  EXPECT_TRUE(FileExplorerForm::ShowsItem(u".docx", upper));
  EXPECT_FALSE(FileExplorerForm::ShowsItem(u".docx", doc));
  EXPECT_TRUE(FileExplorerForm::ShowsItem(u".DocX", upper));
  EXPECT_TRUE(FileExplorerForm::ShowsItem(u".*", doc));
  EXPECT_TRUE(FileExplorerForm::ShowsItem(u".*", bare));
  EXPECT_FALSE(FileExplorerForm::ShowsItem(u".pdf", bare));
}

// An explorer over My Documents, which is a temporary folder.
class ExplorerTest : public ::testing::Test {
 protected:
  // The order of these members matters: the environment values are made from dir's path, and the
  // explorer is built only once both variables are set.
  qv::test::TempDir dir;
  qv::test::ScopedEnv home{"HOME", core::U8(dir.File(u"home")).c_str()};
  qv::test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  FileExplorerForm explorer;
  std::vector<String> opened;

  ExplorerTest() {
    // The user directories file names the documents folder; its $HOME stands for the temporary
    // home set above.
    dir.Write(u"cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    dir.Write(u"home/Documents/Letter.DOCX", "l");
    dir.Write(u"home/Documents/old.doc", "o");
    dir.Write(u"home/Documents/Work/plan.docx", "p");
    // Set before Init. The tests call Init again after they clear this handler, add filter entries
    // or change the layout style.
    explorer.FileExplorerDoOpenFileHandler = [this](const String& f) { opened.push_back(f); };
    explorer.Init();
    explorer.SetRootFolder(platform::ui::RootFolder::rfPersonal);
    explorer.SetFileExtension(u".docx");
  }
  std::vector<String> Names() {
    std::vector<String> names;
    for (const ShellItem& i : explorer.List().Items()) names.push_back(i.Name);
    return names;
  }
  // The row of a name in the list as it stands now, or -1. Rows shift with the folder and the
  // filter, so each row is looked up just before the click that uses it.
  int IndexOf(StringView name) {
    const auto& items = explorer.List().Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Name == name) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(ExplorerTest, ShowsFoldersAndTheExtensionsFilesOnly) {
  EXPECT_EQ(explorer.List().Folder(), dir.File(u"home/Documents"));
  // The order is checked too: the folder comes before the files, although Letter sorts before Work
  // by name.
  EXPECT_EQ(Names(), (std::vector<String>{u"Work", u"Letter.DOCX"}));
  explorer.SetFileExtension(u".*");
  EXPECT_EQ(Names(), (std::vector<String>{u"Work", u"Letter.DOCX", u"old.doc"}));
  EXPECT_EQ(explorer.EditFolder.Text(), dir.File(u"home/Documents"));
}

TEST_F(ExplorerTest, DoubleClickEntersFoldersAndOpensFiles) {
  explorer.List().UserDblClick(IndexOf(u"Work"));  // a folder is entered although a handler is set
  EXPECT_EQ(explorer.List().Folder(), dir.File(u"home/Documents/Work"));
  EXPECT_EQ(explorer.EditFolder.Text(), dir.File(u"home/Documents/Work"));
  EXPECT_TRUE(opened.empty());
  explorer.List().UserDblClick(IndexOf(u"plan.docx"));
  EXPECT_EQ(explorer.SelectedFolderPath(), dir.File(u"home/Documents/Work/plan.docx"));
  EXPECT_EQ(opened, (std::vector<String>{dir.File(u"home/Documents/Work/plan.docx")}));
  // plan.docx is still selected after its double click, so the handler gets the same path a second
  // time.
  explorer.Open();  // the toolbar's Open acts as a double click on the selection
  EXPECT_EQ(opened.size(), 2u);

  // Back climbs one level of the tree, here from Work at level 1 to the root at level 0, where the
  // next call finds nothing above.
  explorer.Back();
  EXPECT_EQ(explorer.List().Folder(), dir.File(u"home/Documents"));
  explorer.Back();  // the top level: nothing
  EXPECT_EQ(explorer.List().Folder(), dir.File(u"home/Documents"));
  EXPECT_EQ(explorer.ShellTreeView.SelectedLevel(), 0);

  // Without an open handler, files open nothing.
  explorer.FileExplorerDoOpenFileHandler = nullptr;
  explorer.Init();
  explorer.List().UserDblClick(IndexOf(u"Letter.DOCX"));
  // Still the two openings from above: the double click neither opened the file nor left the
  // folder.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(explorer.List().Folder(), dir.File(u"home/Documents"));
}

// The fixture adds no entries, so the box starts hidden. One entry still offers no choice and
// keeps it hidden; the second makes it appear at the next Init.
TEST_F(ExplorerTest, TheFilterBoxShowsOnlyWithMoreThanOneEntry) {
  EXPECT_FALSE(explorer.ComboBoxFilter.Visible());
  explorer.AddFilterAllFiles();
  explorer.Init();
  EXPECT_FALSE(explorer.ComboBoxFilter.Visible());
  explorer.AddFilterToComboBox(u"Prepared Report Files (.zrp)", u".zrp");
  explorer.Init();
  EXPECT_TRUE(explorer.ComboBoxFilter.Visible());
  EXPECT_EQ(explorer.ComboBoxFilter.ItemIndex(), 0);
  EXPECT_EQ(explorer.FileExtension(), u".docx");  // selected, not applied
  EXPECT_EQ(explorer.ComboBoxFilter.ItemCaption(0), u"All Files (*.*)");
  EXPECT_EQ(explorer.ComboBoxFilter.ItemCode(1), u".zrp");
  // Init only preselected this entry in the box; the click in the menu is what changes the
  // extension from .docx to .*.
  explorer.PopupMenuFilter.ClickItem(0);  // "Sve datoteke (*.*)"
  EXPECT_EQ(explorer.FileExtension(), u".*");
  EXPECT_EQ(explorer.PopupMenuFilter.ItemCaption(0), u"Sve datoteke (*.*)");
}

// This root is not a folder: its path is empty, and its rows are places with captions of their
// own, such as File System for the path /.
TEST_F(ExplorerTest, MyComputerHoldsTheHomeItsPlacesAndTheFileSystem) {
  explorer.SetRootFolder(platform::ui::RootFolder::rfMyComputer);
  EXPECT_EQ(explorer.List().Folder(), u"");
  EXPECT_EQ(Names(), (std::vector<String>{u"Home", u"Documents", u"File System"}));
  EXPECT_EQ(explorer.List().Items()[0].Path, dir.File(u"home"));
  EXPECT_EQ(explorer.List().Items()[1].Path, dir.File(u"home/Documents"));
  EXPECT_EQ(explorer.List().Items()[2].Path, u"/");
  explorer.Back();
  EXPECT_EQ(explorer.List().Folder(), u"");
  explorer.List().UserDblClick(0);
  // Documents is entered from inside Home, not by its own row at the top. It therefore lies at
  // level 2, and Back leads to the home folder instead of the empty top level.
  explorer.List().UserDblClick(IndexOf(u"Documents"));
  EXPECT_EQ(explorer.ShellTreeView.SelectedLevel(), 2);
  explorer.Back();
  EXPECT_EQ(explorer.List().Folder(), dir.File(u"home"));
  explorer.RefreshFolders();
  EXPECT_EQ(explorer.ShellTreeView.SelectedFolder(), dir.File(u"home"));
}

// The folder box takes a typed path: a folder is shown, a file opened, anything else said.
TEST_F(ExplorerTest, APathTypedIntoTheFolderBoxIsShownOrOpened) {
  qv::test::MessageDialogRecorder messages;
  // The slash at the end is dropped: the list reports the folder without it.
  explorer.EditFolder.SetText(dir.File(u"home/Documents/Work/"));
  explorer.EditFolder.OnReturn();
  EXPECT_EQ(explorer.List().Folder(), dir.File(u"home/Documents/Work"));
  EXPECT_EQ(Names(), (std::vector<String>{u"plan.docx"}));
  explorer.EditFolder.SetText(dir.File(u"home/Documents/Letter.DOCX"));
  explorer.EditFolder.OnReturn();
  EXPECT_EQ(opened, (std::vector<String>{dir.File(u"home/Documents/Letter.DOCX")}));
  EXPECT_TRUE(messages.Requests.empty());
  explorer.EditFolder.SetText(dir.File(u"home/nowhere"));
  explorer.EditFolder.OnReturn();
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_NE(messages.Requests[0].message.find(u"nowhere"), String::npos);
  // The rejected text does not stay in the box, which goes back to the tree's folder. The list
  // still shows Work, so opening Letter.DOCX from its parent folder did not move it either.
  EXPECT_EQ(explorer.EditFolder.Text(), explorer.ShellTreeView.SelectedFolder());
  EXPECT_EQ(explorer.List().Folder(), dir.File(u"home/Documents/Work"));
}

TEST_F(ExplorerTest, BothLayoutsPlaceTheTreeBesideOrAboveTheList) {
  explorer.SetSize(900, 700);
  explorer.ShowWindow();
  // The pending events run first, so that the bounds read below are those of the finished layout.
  platform::ui::ProcessEvents();
  EXPECT_EQ(explorer.PanelTree.Bounds().Width, 250);
  EXPECT_GT(explorer.List().Bounds().Left, 250);
  explorer.SetFileExplorerStyle(FileExplorerStyle::fesTopBottom);
  explorer.Init();
  platform::ui::ProcessEvents();
  EXPECT_EQ(explorer.PanelTree.Bounds().Height, 400);
  EXPECT_EQ(explorer.PanelTree.Bounds().Width, 900);
  EXPECT_GT(explorer.List().Bounds().Top, explorer.PanelTree.Bounds().Top + 400);
  explorer.Hide();
}

}  // namespace
}  // namespace qv::shell
