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

// A save of some megabytes: the disk is given each written megabyte as the save goes on,
// while the writer still goes back over what it wrote (patching a header, as the ZIP writer
// does) and reads it; every byte must reach the file as last written.
TEST(AtomicFileStream, ALargeSaveKeepsEveryByteWrittenOverAndAfterItsStartedWrites) {
  test::TempDir dir;
  const String path = dir.Write(u"big.bin", "old");
  std::string expected;
  {
    AtomicFileStream s(path);
    uint32_t seed = 7;
    std::string piece;
    // Small pieces through the stream's window and pieces larger than it, written straight.
    for (int i = 0; expected.size() < (size_t{3} << 20) + 12345; ++i) {
      piece.resize(i % 5 == 4 ? 70000 : 1 + i % 3000);
      for (char& c : piece) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
      s.WriteBuffer(piece.data(), static_cast<int64_t>(piece.size()));
      expected += piece;
    }
    for (const int64_t at : {int64_t{10}, int64_t{(1 << 20) + 5}, int64_t{(2 << 20) - 2}}) {
      s.SetPosition(at);
      s.WriteBuffer("PATCH", 5);
      expected.replace(static_cast<size_t>(at), 5, "PATCH");
    }
    s.SetPosition((1 << 20) + 5);
    char back[5];
    s.ReadBuffer(back, 5);
    EXPECT_EQ(std::string(back, 5), "PATCH");
    s.SetPosition(s.Size());
    s.WriteBuffer("end", 3);
    expected += "end";
    s.Commit();
  }
  EXPECT_TRUE(test::ReadFile(path) == expected);
  EXPECT_EQ(FilesIn(dir.Path()), 1);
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
