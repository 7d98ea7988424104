/*
 * Checks the path, temporary-file, atomic-write and whole-file read helpers, and the line-list
 * functions built on them, against a real Linux file system. The file tests make a test::TempDir
 * and work on paths inside it, reading results back with stat or test::ReadFile rather than
 * through the helper under test. Cases that change the process environment or folder permissions
 * do so within one test, so the order of statements matters there. Expected failures come in three
 * forms: a false result, an empty optional, or an IOException whose message names the path.
 */
#include "core/file_utils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "core/exception.h"
#include "core/temp_files.h"
#include "core/text_file.h"
#include "tests/support/temp_dir.h"

namespace qv::core {
namespace {

TEST(FileUtils, PathPieces) {
  EXPECT_EQ(ExtractFileName(u"/a/b/c.txt"), u"c.txt");
  EXPECT_EQ(ExtractFilePath(u"/a/b/c.txt"), u"/a/b/");
  // The folder comes without its delimiter, except for the root on the next line: dropping the
  // slash of "/" would leave an empty path.
  EXPECT_EQ(ExtractFileDir(u"/a/b/c.txt"), u"/a/b");
  EXPECT_EQ(ExtractFileDir(u"/c.txt"), u"/");
  // A dot counts only after the last slash, so the one in the folder name "a.b" gives no
  // extension.
  EXPECT_EQ(ExtractFileExt(u"/a.b/c"), u"");
  // Just the part from the last dot is the extension, with its dot and its letter case kept.
  EXPECT_EQ(ExtractFileExt(u"/a/c.tar.GZ"), u".GZ");
  EXPECT_EQ(ChangeFileExt(u"/a/c.txt", u".pdf"), u"/a/c.pdf");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
}

TEST(FileUtils, TempFilesGoToTheTemporaryFolderWithOneDelimiter) {
  test::TempDir dir;
  const String root = dir.Path();
  // These strings must outlive the table below, which keeps bare c_str() pointers into them.
  const std::string rootText = U8(root), rootSlash = rootText + "/";
  struct TmpDirCase {
    const char* Value;  // nullptr: unset
    String Expected;
  };
  const TmpDirCase cases[] = {
      {nullptr, u"/tmp/"},
      {"", u"/tmp/"},
      {"/no/such/folder", u"/tmp/"},
      {rootText.c_str(), root + u"/"},
      {rootSlash.c_str(), root + u"/"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // TMPDIR has to be set before GetTempPath and DefaultTempFileName run in this pass, as both
    // are expected to follow it.
    const test::ScopedEnv env("TMPDIR", cases[i].Value);
    SCOPED_TRACE(i);
    EXPECT_EQ(GetTempPath(), cases[i].Expected);
    const String file = DefaultTempFileName();
    // The two extra characters are the "ol" prefix: for "/tmp/" (5 characters) the first 7 must be
    // "/tmp/ol". A doubled delimiter would push the prefix out of place and fail here.
    EXPECT_EQ(file.substr(0, cases[i].Expected.size() + 2), cases[i].Expected + u"ol");
    EXPECT_TRUE(FileExists(file));
    struct stat info {};
    ASSERT_EQ(::stat(U8(file).c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // private to the user
    ::unlink(U8(file).c_str());
  }
  // A given folder, with or without its delimiter; a missing one falls back to TMPDIR.
  const test::ScopedEnv env("TMPDIR", U8(root).c_str());
  for (const String& folder : {root, root + u"/"}) {
    const String file = GetTempFileName(folder);
    // The three extra characters are one delimiter and the default prefix "rf", whether or not the
    // folder was given with a slash.
    EXPECT_EQ(file.substr(0, root.size() + 3), root + u"/rf");
    EXPECT_EQ(file.substr(file.size() - 4), u".tmp");
    ::unlink(U8(file).c_str());
  }
  // TMPDIR still names root here, so the fallback can be told from a file made in "/tmp/".
  const String fallback = GetTempFileName(root + u"/missing", u"pp");
  EXPECT_EQ(fallback.substr(0, root.size() + 3), root + u"/pp");
  ::unlink(U8(fallback).c_str());
}

TEST(FileUtils, PrivateTempFoldersAreNewEmptyAndOnlyTheUsers) {
  test::TempDir dir;
  const String root = dir.Path();
  struct FolderCase {
    String Folder;  // where asked for
    String Parent;  // where made
  };
  // An empty folder means the temporary path, which is read once here and must not change while
  // the loop runs.
  const FolderCase cases[] = {
      {root, root + u"/"}, {root + u"/", root + u"/"}, {u"", GetTempPath()}};
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(U8(c.Folder));
    const String first = CreatePrivateTempFolder(u"pf", c.Folder);
    const String second = CreatePrivateTempFolder(u"pf", c.Folder);
    // The same prefix and folder are passed twice, so a name built from those alone would collide.
    EXPECT_NE(first, second);
    for (const String& made : {first, second}) {
      EXPECT_EQ(made.substr(0, c.Parent.size() + 2), c.Parent + u"pf");
      EXPECT_NE(made.back(), u'/');
      struct stat info {};
      ASSERT_EQ(::stat(U8(made).c_str(), &info), 0);
      EXPECT_TRUE(S_ISDIR(info.st_mode));
      EXPECT_EQ(info.st_mode & 0777, 0700u);
      ::rmdir(U8(made).c_str());
    }
  }
  // Unlike GetTempFileName, a missing parent is an error here and not a reason to fall back to
  // another folder.
  try {
    CreatePrivateTempFolder(u"pf", root + u"/missing");
    ADD_FAILURE() << "no error for a missing folder";
  } catch (const IOException& e) {
    EXPECT_NE(e.Message().find(root + u"/missing/"), String::npos) << U8(e.Message());
  }
}

TEST(FileUtils, ForceDirectoriesAndExistence) {
  test::TempDir dir;
  const String deep = dir.File(u"x/y/z");
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep));  // a folder is not a file
  // The folder x exists by now because ForceDirectories made the whole chain above.
  const String file = dir.Write(u"x/f.txt", "1");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(ForceDirectories(file + u"/sub"));  // cannot make a folder below a file
}

TEST(FileUtils, AtomicWriteReplacesAndKeepsOldFileOnFailure) {
  test::TempDir dir;
  const String target = dir.File(u"settings.ini");
  // The first call has no target to replace, the second one has, so both situations are covered.
  WriteFileAtomic(target, std::string_view("old"));
  WriteFileAtomic(target, std::string_view("new"));
  EXPECT_EQ(test::ReadFile(target), "new");

  // A read-only folder makes the temporary file impossible: the old file survives.
  const String ro = dir.File(u"ro");
  ForceDirectories(ro);
  const String roFile = ro + u"/f.txt";
  WriteFileAtomic(roFile, std::string_view("keep"));
  // Taking write permission from the folder leaves the file's own mode alone. A write in place
  // could still succeed, so the exception below shows that the new content first needs a new entry
  // in that folder.
  chmod(U8(ro).c_str(), 0500);
  if (access(U8(ro).c_str(), W_OK) != 0) {  // root can write anyway; skip the check then
    EXPECT_THROW(WriteFileAtomic(roFile, std::string_view("lost")), IOException);
    EXPECT_EQ(test::ReadFile(roFile), "keep");
  }
  // Removing entries needs write permission on their folder, so it is given back for the cleanup.
  chmod(U8(ro).c_str(), 0700);
  // Writing into a missing folder fails without creating anything.
  EXPECT_THROW(WriteFileAtomic(dir.File(u"nope/f.txt"), std::string_view("x")), IOException);
}

TEST(FileUtils, ReadRegularFileRefusesWhatIsNoRegularFileOrTooLarge) {
  test::TempDir dir;
  const String file = dir.Write(u"a.bin", "abcdef");
  // The limit is inclusive: 6 bytes pass a limit of 6. With a limit of 5 the result is empty, not
  // the first 5 bytes.
  EXPECT_EQ(ReadRegularFile(file, 6), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f'}));
  EXPECT_EQ(ReadRegularFile(file, 5), std::nullopt);
  // An empty file gives an empty vector, which differs from nullopt, the answer for a refusal.
  EXPECT_EQ(ReadRegularFile(dir.Write(u"empty", ""), 0), std::vector<uint8_t>{});
  const String link = dir.File(u"link");
  // A link is followed and judged by its target, here a regular file of 6 bytes.
  ASSERT_EQ(::symlink(U8(file).c_str(), U8(link).c_str()), 0);
  EXPECT_EQ(ReadRegularFile(link, 100)->size(), 6u);
  // A FIFO without a writer would block a plain read for ever.
  const String fifo = dir.File(u"fifo");
  ASSERT_EQ(::mkfifo(U8(fifo).c_str(), 0600), 0);
  EXPECT_EQ(ReadRegularFile(fifo, 100), std::nullopt);
  // This device never reports an end, so a reader that trusted reads alone would not stop by
  // itself.
  EXPECT_EQ(ReadRegularFile(u"/dev/zero", 100), std::nullopt);
  EXPECT_EQ(ReadRegularFile(dir.Path(), 100), std::nullopt);
  EXPECT_EQ(ReadRegularFile(dir.File(u"missing"), 100), std::nullopt);
}

// The whole file, whether its size is stated (a regular file, larger than one read), wrong
// or missing (files under /proc state 0, a pipe states nothing and gives more than the
// first room read into).
TEST(FileUtils, ReadFileBytesReadsToTheEndWhateverSizeTheFileStates) {
  test::TempDir dir;
  const auto pattern = [](size_t size) {
    std::string bytes(size, '\0');
    // The low byte of i * 131 repeats after 256 bytes. The shifted term changes it every 512, so
    // byte 0 is 0 and byte 512 is 1, and swapped or repeated blocks show up in the comparison.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    return bytes;
  };
  const auto asVector = [](const std::string& bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  // 3 MiB plus 7 is 3145735 bytes, so the last piece does not fill a block of a round size.
  const std::string large = pattern((size_t{3} << 20) + 7);
  EXPECT_EQ(ReadFileBytes(dir.Write(u"large.bin", large)), asVector(large));
  EXPECT_EQ(ReadFileBytes(dir.Write(u"one.bin", "x")), std::vector<uint8_t>{'x'});
  EXPECT_EQ(ReadFileBytes(dir.Write(u"empty.bin", "")), std::vector<uint8_t>{});

  struct stat st;
  ASSERT_EQ(::stat("/proc/self/cmdline", &st), 0);
  // Checks the premise of the case: if /proc stated a real size, the read below would prove
  // nothing about a wrong one.
  ASSERT_EQ(st.st_size, 0);
  std::ifstream proc("/proc/self/cmdline", std::ios::binary);
  const std::string cmdline{std::istreambuf_iterator<char>(proc), {}};
  ASSERT_FALSE(cmdline.empty());
  EXPECT_EQ(ReadFileBytes(u"/proc/self/cmdline"), asVector(cmdline));

  const String fifo = dir.File(u"fifo");
  ASSERT_EQ(::mkfifo(U8(fifo).c_str(), 0600), 0);
  const std::string piped = pattern(200'000);
  // Opening a FIFO for writing waits for a reader, and 200000 bytes exceed the usual pipe
  // capacity, so the writer needs its own thread while this one reads.
  std::thread writer([&] {
    const int fd = ::open(U8(fifo).c_str(), O_WRONLY | O_CLOEXEC);
    // A write may take just part of the data, so the loop goes on from what is done. A failed open
    // skips it.
    for (size_t done = 0; fd >= 0 && done < piped.size();) {
      const ssize_t n = ::write(fd, piped.data() + done, piped.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (fd >= 0) ::close(fd);
  });
  const std::vector<uint8_t> read = ReadFileBytes(fifo);
  // The read ends once the writer closes its end. Joining before the check matters too, as
  // destroying a joinable thread ends the program.
  writer.join();
  EXPECT_EQ(read, asVector(piped));

  // Errors name the file.
  for (const String& bad : {dir.File(u"missing"), dir.Path()}) {
    try {
      ReadFileBytes(bad);
      ADD_FAILURE() << U8(bad) << " was read";
    } catch (const IOException& e) {
      EXPECT_NE(e.Message().find(bad), String::npos) << U8(e.Message());
    }
  }
}

TEST(TextFile, LinesWithBomAndCrLf) {
  test::TempDir dir;
  const String path = dir.File(u"recent.ini");
  SaveLinesUtf8(path, {u"/a/Ш.docx", u"/b/c.xlsx"});
  // The first three bytes are the mark, and U+0428 becomes D0 A8. The last line is ended as well.
  EXPECT_EQ(test::ReadFile(path), "\xEF\xBB\xBF/a/\xD0\xA8.docx\r\n/b/c.xlsx\r\n");
  EXPECT_EQ(LoadLinesUtf8(path), (std::vector<String>{u"/a/Ш.docx", u"/b/c.xlsx"}));
  EXPECT_EQ(SplitLines(u"a\nb\r\nc\rd"), (std::vector<String>{u"a", u"b", u"c", u"d"}));
  // The first break ends "a", the second ends an empty line, and nothing after it means no third
  // line.
  EXPECT_EQ(SplitLines(u"a\r\n\r\n"), (std::vector<String>{u"a", u""}));
  EXPECT_THROW(LoadLinesUtf8(dir.File(u"none")), IOException);
}

}  // namespace
}  // namespace qv::core
