/*
 * Tests the settings of an application window against real files in a temporary folder: where the
 * files lie, how settings are saved and loaded, and how the lists of recent and pinned files
 * change. The settings belong to the designer of a test connector, whose data and program roots
 * the fixture sets before a test shows the form. Expected results are read from disk, or seeded
 * there, beside the class under test, so the file format counts too. Further tests replace the
 * server copy functions by recorders, fill a gallery and a combo box, and make settings for
 * another application's record.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/text_file.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/gallery.h"
#include "shell/tests/framework_fixtures.h"
#include "tests/support/temp_dir.h"

namespace qv::shell {
namespace {

using core::String;
using Lines = std::vector<String>;

// dir is declared before c, so the connector is destroyed first, while its folder still exists.
class SettingsTest : public ::testing::Test {
 protected:
  // Both roots must be known before a test calls ShowForm or asks for a path.
  void SetUp() override {
    c.LocalAppDataRootPath = dir.File(u"data");
    c.RootPath = dir.File(u"prog");
  }
  BaseSettings& S() { return c.FormDesigner()->Settings(); }
  // Makes a real file, because the lists take in just names whose file exists.
  String NewFile(StringView rel) { return dir.Write(rel, "x"); }
  // Reads the list from disk, so it shows what was saved and not what an object holds in memory.
  Lines Recent() { return core::LoadLinesUtf8(S().RecentFilesPath()); }
  // Makes the folder first, as a test may seed a list before any save created it. Writing the file
  // directly also gets round the checks on adding, so missing files and stray lines can be put in.
  void SeedRecent(const Lines& lines) {
    core::ForceDirectories(core::ExtractFileDir(S().RecentFilesPath()));
    core::SaveLinesUtf8(S().RecentFilesPath(), lines);
  }

  qv::test::TempDir dir;
  test::TestConnector c;
};

TEST_F(SettingsTest, PathsForRootsUserAndDoubledSlashes) {
  c.ShowForm();
  EXPECT_EQ(S().SettingsFilePath(), dir.File(u"data/data/settings.ini"));
  EXPECT_EQ(S().RecentFilesPath(), dir.File(u"data/data/recent.ini"));
  EXPECT_EQ(S().PinnedFilesPath(), dir.File(u"data/data/pinned.ini"));
  c.FormDesigner()->SetUserID(u"  ");  // a blank user id counts as none
  EXPECT_EQ(S().SettingsFilePath(), dir.File(u"data/data/settings.ini"));
  // A user id puts users/<id> between the data root and the data folder.
  c.FormDesigner()->SetUserID(u"u7");
  EXPECT_EQ(S().SettingsFilePath(), dir.File(u"data/users/u7/data/settings.ini"));
  // A run of slashes of any length shrinks to one, so "////" needs no second pass.
  EXPECT_EQ(BaseSettings::NormalisePath(u"/a////b//c"), u"/a/b/c");
}

TEST_F(SettingsTest, UnsafeUserIdGetsNoPathsAtAll) {
  // The id becomes a folder name, so separators, ".." and a line break are refused. The answer is
  // an empty path, and Save and the lists treat an empty path as nothing to write.
  for (const String& bad :
       {String(u"../x"), String(u"a/b"), String(u"a\\b"), String(u".."), String(u"a\nb")}) {
    c.FormDesigner()->SetUserID(bad);
    EXPECT_EQ(S().SettingsFilePath(), u"") << core::U8(bad);
    EXPECT_EQ(S().RecentFilesPath(), u"");
    S().Save();                                     // writes nothing
    // The file exists, so it is the missing list path that stops the entry and not a missing
    // document.
    S().AppendToRecentFiles(NewFile(u"doc.docx"));  // adds nothing
  }
  // Neither folder was made: a refused id does not fall back to the files used without a user.
  EXPECT_FALSE(core::DirectoryExists(dir.File(u"data/data")));
  EXPECT_FALSE(core::DirectoryExists(dir.File(u"data/users")));
}

TEST_F(SettingsTest, SaveKeepsForeignKeysAndLoadReadsDefaults) {
  c.ShowForm();
  S().Load();
  EXPECT_EQ(S().LanguageCode, u"eng");  // no file: the default
  // Holds a key and a section which the settings do not know, and the language key in capitals.
  dir.Write(u"data/data/settings.ini",
            "\xEF\xBB\xBF[app]\r\nzoom=120\r\nLANGUAGE=eng\r\n\r\n[window]\r\nx=5\r\n");
  S().LanguageCode = u"srb_lat";
  // Replaces the value in place: LANGUAGE=eng becomes LANGUAGE=srb_lat with the key's spelling
  // kept, zoom and [window] stay, and the section at the end gains a blank line.
  S().Save();
  EXPECT_EQ(qv::test::ReadFile(S().SettingsFilePath()),
            "\xEF\xBB\xBF[app]\r\nzoom=120\r\nLANGUAGE=srb_lat\r\n\r\n[window]\r\nx=5\r\n\r\n");
  // Overwritten in memory first, so the check below can pass only if Load really read the file.
  S().LanguageCode = u"x";
  S().Load();
  EXPECT_EQ(S().LanguageCode, u"srb_lat");
}

// A save into a fresh account's missing folders makes them; one that cannot be written
// keeps the previous file and says so, naming the file, without throwing.
TEST_F(SettingsTest, FailedSaveKeepsThePreviousFileAndReportsTheError) {
  // Takes the place of the user for message dialogs and records them, so the test can count error
  // messages.
  test::ScriptedPresenter messages;
  c.ShowForm();
  S().LanguageCode = u"srb_cyr";
  EXPECT_FALSE(core::DirectoryExists(dir.File(u"data/data")));
  EXPECT_TRUE(S().Save());
  EXPECT_EQ(messages.Requests.size(), 0u);
  // Kept to show later that a failed save left the file byte for byte as it was.
  const std::string before = qv::test::ReadFile(S().SettingsFilePath());
  const String folder = dir.File(u"data/data");
  // Takes the write right from the folder, not from settings.ini, so no new file can be made
  // beside it.
  chmod(core::U8(folder).c_str(), 0500);
  // A process run as root may write despite the mode bits. The block is then skipped, as the save
  // would succeed.
  if (access(core::U8(folder).c_str(), W_OK) != 0) {
    S().LanguageCode = u"eng";
    EXPECT_FALSE(S().Save());
    EXPECT_EQ(messages.Requests.size(), 1u);
    EXPECT_NE(messages.Last().message.find(S().SettingsFilePath()), String::npos)
        << core::U8(messages.Last().message);
    EXPECT_EQ(qv::test::ReadFile(S().SettingsFilePath()), before);
  }
  // The folder must be writable again, or the temporary directory could not delete what is in it.
  chmod(core::U8(folder).c_str(), 0700);
  // A settings path that cannot become a folder is reported too.
  const size_t shown = messages.Requests.size();
  // A plain file as data root: no folder can be made below it, whatever rights the process has.
  // The messages are counted from shown because the block above may have been skipped, which
  // leaves 0 or 1 so far.
  dir.Write(u"blocker", "file");
  c.FormDesigner()->SetLocalAppDataRootPath(dir.File(u"blocker"));
  EXPECT_FALSE(S().Save());
  EXPECT_EQ(messages.Requests.size(), shown + 1);
}

TEST_F(SettingsTest, RecentListOrderCaseCapAndExclusions) {
  c.ShowForm();
  const String a = NewFile(u"docs/A.docx");
  const String b = NewFile(u"docs/b.docx");
  // The newest entry goes to the front, so adding a and then b reads b, a.
  S().AppendToRecentFiles(a);
  S().AppendToRecentFiles(b);
  EXPECT_EQ(Recent(), (Lines{b, a}));
  // Exclusions: tmp and temp folders (case-sensitive) and names beginning with "{".
  const Lines before = Recent();
  S().AppendToRecentFiles(NewFile(u"tmp/x.docx"));
  S().AppendToRecentFiles(NewFile(u"temp/x.docx"));
  S().AppendToRecentFiles(NewFile(u"docs/{guid}.docx"));
  // A blank name is ignored like the excluded ones.
  S().AppendToRecentFiles(u"   ");
  EXPECT_EQ(Recent(), before);
  // "Temp" differs from "temp" in case, so it is no excluded folder and the file is listed.
  const String tempUpper = NewFile(u"Temp/y.docx");
  S().AppendToRecentFiles(tempUpper);
  EXPECT_EQ(Recent().front(), tempUpper);

  // The 51st entry drops the oldest.
  for (int i = 0; i < 60; ++i)
    S().AppendToRecentFiles(NewFile(u"many/f" + core::IntToStr(i) + u".txt"));
  // Three entries were there and 60 were added, which makes 63. The cap of 50 keeps the newest,
  // f59 down to f10, and drops f9 to f0 with the three older ones.
  const Lines all = Recent();
  ASSERT_EQ(all.size(), 50u);
  EXPECT_EQ(all.front(), dir.File(u"many/f59.txt"));
  EXPECT_EQ(all.back(), dir.File(u"many/f10.txt"));
}

TEST_F(SettingsTest, CaseInsensitiveMatchKeepsTheStoredSpelling) {
  c.ShowForm();
  // Only a path: the file on disk is spelled report.docx. The entry is matched without regard to
  // case and moves to the front, but keeps its stored spelling and gets no second line.
  const String stored = dir.File(u"docs/Report.DOCX");
  const String actual = NewFile(u"docs/report.docx");
  const String other = NewFile(u"docs/other.docx");
  SeedRecent({other, stored});
  S().AppendToRecentFiles(actual);
  EXPECT_EQ(Recent(), (Lines{stored, other}));
}

TEST_F(SettingsTest, MissingFilesLeaveOrDropEntries) {
  c.ShowForm();
  // A path without a file, unlike kept.
  const String gone = dir.File(u"docs/gone.docx");
  const String kept = NewFile(u"docs/kept.docx");
  SeedRecent({gone, kept});
  S().AppendToRecentFiles(gone);  // listed but missing: removed
  EXPECT_EQ(Recent(), (Lines{kept}));
  // "stray" names no file but stays, because an addition checks the file being added and not the
  // other entries.
  SeedRecent({kept, u"stray"});
  S().AppendToRecentFiles(dir.File(u"docs/never.docx"));  // unlisted and missing
  EXPECT_EQ(Recent(), (Lines{kept, u"stray"}));
  // The list is written as UTF-8 with a byte order mark and CR LF after each line.
  EXPECT_EQ(qv::test::ReadFile(S().RecentFilesPath()),
            "\xEF\xBB\xBF" + core::U8(kept) + "\r\nstray\r\n");  // still written back
}

TEST_F(SettingsTest, PinnedListDeletesAndServerCopies) {
  std::vector<std::string> calls;
  auto record = [&](const char* kind) {
    return [&calls, kind](const String& from, const String& to, bool noException) {
      EXPECT_TRUE(noException);
      calls.push_back(std::string(kind) + " " + core::U8(core::ExtractFileName(from)) + ">" +
                      core::U8(core::ExtractFileName(to)));
      return true;
    };
  };
  // Functions, user and server paths are set before ShowForm, because showing the form already
  // downloads the three files.
  c.DownloadFunc = record("down");
  c.UploadFunc = record("up");
  c.UserID = u"u7";
  c.ServerInfo().UsersRootPath = u"/srv/users";
  c.ServerInfo().AppFolder = u"/office";
  c.ShowForm();
  // Joined from the users root, the user id, the server's application folder, the application's
  // own folder and the file: /srv/users + /u7 + /office + /apps/qvtest + /data/settings.ini.
  EXPECT_EQ(S().ServerSettingsFilePath(), u"/srv/users/u7/office/apps/qvtest/data/settings.ini");
  EXPECT_EQ(calls,
            (std::vector<std::string>{"down settings.ini>settings.ini",
                                      "down recent.ini>recent.ini", "down pinned.ini>pinned.ini"}));
  // Cleared between steps, so each comparison sees the calls of one step.
  calls.clear();
  S().DeleteFromPinnedFiles(u"/x");  // no pinned list: nothing changes, nothing uploaded
  EXPECT_TRUE(calls.empty());
  const String f = NewFile(u"docs/p.docx");
  S().AppendToPinnedFiles(f);  // downloaded before the first addition, uploaded after
  EXPECT_EQ(calls,
            (std::vector<std::string>{"down pinned.ini>pinned.ini", "up pinned.ini>pinned.ini"}));
  EXPECT_EQ(core::LoadLinesUtf8(S().PinnedFilesPath()), Lines{f});
  calls.clear();
  // A deletion that changes the list uploads it, with no download before it.
  S().DeleteFromPinnedFiles(core::String(f));
  EXPECT_EQ(calls, (std::vector<std::string>{"up pinned.ini>pinned.ini"}));
  EXPECT_TRUE(core::LoadLinesUtf8(S().PinnedFilesPath()).empty());
  calls.clear();
  // Unlike the first pinned entry, the first recent one is added without a download.
  S().AppendToRecentFiles(f);
  EXPECT_EQ(calls, (std::vector<std::string>{"up recent.ini>recent.ini"}));
  calls.clear();
  // Save sends the two lists as well, with settings.ini first.
  S().Save();
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "up settings.ini>settings.ini");
}

TEST_F(SettingsTest, GalleryShowsExactlyOneGroupOfTheList) {
  c.ShowForm();
  platform::ui::Gallery g;
  // Two groups of earlier content, both of which loading must replace and not add to.
  g.AddGroup(u"old");
  g.AddGroup(u"older");
  S().LoadRecentFilesToGallery(g);  // no list file: one empty group
  // ASSERT, because the next line reads group 0.
  ASSERT_EQ(g.GroupCount(), 1u);
  EXPECT_TRUE(g.Group(0).items.empty());
  const String f = NewFile(u"docs/one.docx");
  S().AppendToPinnedFiles(f);
  S().LoadPinnedFilesToGallery(g);
  ASSERT_EQ(g.GroupCount(), 1u);
  ASSERT_EQ(g.Group(0).items.size(), 1u);
  // The caption is the bare file name and the description the full path.
  EXPECT_EQ(g.Group(0).items[0].caption, u"one.docx");
  EXPECT_EQ(g.Group(0).items[0].description, f);
  EXPECT_TRUE(g.Group(0).items[0].pinned);
  EXPECT_TRUE(g.Group(0).items[0].userCanPin);
}

TEST_F(SettingsTest, LanguageComboSortedAndSelectingOnlyAnExactCode) {
  platform::ui::ComboBox combo;
  // An earlier item that must be gone: the count of 3 below covers just the languages.
  combo.AddItem(u"junk", u"j");
  S().LanguageCode = u"srb_cyr";
  S().LoadLanguageToComboBox(combo);
  ASSERT_EQ(combo.Count(), 3);
  EXPECT_TRUE(combo.Sorted());
  EXPECT_EQ(combo.ItemCaption(0), u"English");
  EXPECT_EQ(combo.ItemCaption(2), u"Српски (ћирилица)");
  EXPECT_EQ(combo.ItemCode(combo.ItemIndex()), u"srb_cyr");
  // The code is compared with its case here, so SRB_CYR selects nothing and the index is -1,
  // although it names a language in the list.
  S().LanguageCode = u"SRB_CYR";
  S().LoadLanguageToComboBox(combo);
  EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST_F(SettingsTest, CreateForAppInfoUsesTheOtherApplicationsRecord) {
  c.UserID = u"u1";
  c.ShowForm();
  BaseApplicationInfo other;
  other.Folder = u"/qvsheets";
  other.RootPath = dir.File(u"prog/apps/qvsheets");
  // The closing slash must not show up as a doubled one in the paths built from it.
  other.LocalAppDataRootPath = dir.File(u"data/apps/qvsheets/");
  {
    // The user id comes from the designer handed in, while both roots come from the record, so u1
    // appears below the other application's data folder. The inner block destroys s before the
    // record is checked once more.
    auto s = BaseSettings::CreateForAppInfo(*c.FormDesigner(), other);
    EXPECT_EQ(s->RecentFilesPath(), dir.File(u"data/apps/qvsheets/users/u1/data/recent.ini"));
    EXPECT_EQ(s->LanguageFile, dir.File(u"prog/apps/qvsheets/data/lang.xml"));
    EXPECT_EQ(s->ServerUsersRoot(), u"");
  }
  EXPECT_EQ(other.Folder, u"/qvsheets");  // the record survives the throw-away designer
}

// A window made without a connector by a host that keeps no data of its own, and the
// Home tab's settings for a record without a data root: no user files at all, so an
// opened file is recorded nowhere (before, the lists went to "/data" at the filesystem
// root).
TEST_F(SettingsTest, EmptyDataRootGivesNoUserFiles) {
  const String opened = NewFile(u"docs/report.docx");
  // Looks for this test's own file and not for an empty list, since the machine may have a
  // /data/recent.ini of its own.
  auto wrote = [&] {
    Lines lines;
    if (core::FileExists(u"/data/recent.ini")) lines = core::LoadLinesUtf8(u"/data/recent.ini");
    return std::find(lines.begin(), lines.end(), opened) != lines.end();
  };
  // No connector, hence no data root from one.
  test::TestDesigner bare(nullptr);
  // The record gets a folder and a program root, but its data root stays empty.
  BaseApplicationInfo record;
  record.Folder = u"/qvsheets";
  record.RootPath = dir.File(u"prog/apps/qvsheets");
  auto forRecord = BaseSettings::CreateForAppInfo(bare, record);
  // Plain pointers for the loop: bare and forRecord keep the ownership and outlive it.
  for (BaseSettings* s : {&bare.Settings(), forRecord.get()}) {
    EXPECT_FALSE(s->LanguageFile.empty());  // the program side keeps its language file
    EXPECT_EQ(s->SettingsFilePath(), u"");
    EXPECT_EQ(s->RecentFilesPath(), u"");
    EXPECT_EQ(s->PinnedFilesPath(), u"");
    s->AppendToRecentFiles(opened);
    s->AppendToPinnedFiles(opened);
    s->Save();
    EXPECT_FALSE(wrote());
  }
  // The designer's own way of recording a file must end the same as the call on its settings.
  bare.AppendToRecentFiles(opened);
  EXPECT_FALSE(wrote());
}

}  // namespace
}  // namespace qv::shell
