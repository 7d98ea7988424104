// The committing file stream, read/write alternation and resizing of file streams, and
// 64-bit integer parsing.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/atomic_file_stream.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/temp_dir.h"

namespace qv::core {
namespace {

int FilesIn(const String& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(U8(dir))) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(AtomicFileStream, CommitReplacesAndAbandonKeepsTheOldFile) {
  test::TempDir dir;
  const String path = dir.Write(u"t.txt", "old");
  {
    AtomicFileStream s(path);
    s.WriteBuffer("new data", 8);
    s.SetPosition(0);
    char back[3];
    s.ReadBuffer(back, 3);  // reads what it wrote
    EXPECT_EQ(std::string(back, 3), "new");
    EXPECT_EQ(test::ReadFile(path), "old");
    EXPECT_EQ(FilesIn(dir.Path()), 2);
  }  // abandoned: the temporary file goes
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_EQ(FilesIn(dir.Path()), 1);
  {
    AtomicFileStream s(path);
    s.WriteBuffer("new", 3);
    s.Commit();
    EXPECT_TRUE(s.Committed());
    EXPECT_THROW(s.WriteBuffer("x", 1), IOException);
  }
  EXPECT_EQ(test::ReadFile(path), "new");
  EXPECT_EQ(FilesIn(dir.Path()), 1);
  EXPECT_THROW(AtomicFileStream(dir.File(u"no/such/folder.txt")), IOException);
}

TEST(FileStream, ReadsAndWritesAlternateAndResize) {
  test::TempDir dir;
  FileStream f(dir.File(u"rw.bin"), FileMode::CreateReadWrite);
  f.WriteBuffer("abcdef", 6);
  f.SetPosition(2);
  char c;
  f.ReadBuffer(&c, 1);
  EXPECT_EQ(c, 'c');
  f.WriteBuffer("X", 1);  // right after a read
  f.ReadBuffer(&c, 1);    // right after a write
  EXPECT_EQ(c, 'e');
  f.SetSize(3);
  EXPECT_EQ(f.Size(), 3);
  EXPECT_EQ(f.Position(), 3);
  MemoryStream m("abc", 3);
  m.SetPosition(3);
  m.SetSize(1);
  EXPECT_EQ(m.Position(), 1);
  EXPECT_EQ(m.Size(), 1);
}

TEST(Strings, Int64Parsing) {
  struct Case {
    const char16_t* Text;
    bool Ok;
    int64_t Value;
  };
  const Case cases[] = {
      {u"9223372036854775807", true, INT64_MAX},
      {u"-9223372036854775808", true, INT64_MIN},
      {u"9223372036854775808", false, 0},
      {u" 42 ", true, 42},
      {u"$FF", true, 255},
      {u"0x10", true, 16},
      {u"", false, 0},
      {u"1e3", false, 0},
  };
  for (const Case& c : cases) {
    int64_t v = 0;
    EXPECT_EQ(TryStrToInt64(c.Text, v), c.Ok) << U8(c.Text);
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << U8(c.Text);
    }
  }
}

}  // namespace
}  // namespace qv::core
