/*
 * Checks the memory and file streams for the same behaviour: positions, short reads, gaps,
 * resizing and errors. The memory stream is pinned down by fixed steps first and then serves as
 * the model for the file stream, which gets the same random operations.
 */
#include "core/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "tests/support/temp_dir.h"

namespace qv::core {
namespace {

TEST(Stream, MemoryStreamReadWriteSeek) {
  MemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Size(), 5);
  s.SetPosition(1);
  char buf[3];
  s.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "ell");
  // The position is 4 of 5 after the read above, so one byte is left. Read reports that count,
  // while ReadBuffer throws unless it gets the full amount.
  EXPECT_EQ(s.Read(buf, 3), 1);  // short read at the end
  EXPECT_THROW(s.ReadBuffer(buf, 1), IOException);
  EXPECT_THROW(s.Seek(-1, SeekOrigin::Begin), IOException);
  // Bytes 5 and 6 form the gap, and the write at 7 makes the size 8.
  s.Seek(7, SeekOrigin::Begin);  // writing past the end fills the gap with zeros
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.Size(), 8);
  EXPECT_EQ(s.Data()[6], 0);
}

TEST(Stream, FileStreamRoundTripAndErrorsNameTheFile) {
  test::TempDir dir;
  const String path = dir.File(u"a.bin");
  {
    // The inner block closes the file before it is opened again for reading.
    FileStream f(path, FileMode::Create);
    f.WriteBuffer("abcdef", 6);
    f.Flush();
  }
  FileStream f(path, FileMode::OpenRead);
  EXPECT_EQ(f.Size(), 6);
  f.Seek(2, SeekOrigin::Begin);
  const auto rest = f.ReadToEnd();
  EXPECT_EQ(std::string(rest.begin(), rest.end()), "cdef");
  try {
    FileStream missing(dir.File(u"missing.bin"), FileMode::OpenRead);
    FAIL();
  } catch (const IOException& e) {
    EXPECT_NE(std::string(e.what()).find("missing.bin"), std::string::npos);
  }
}

// Random reads, writes, seeks and resizes of every size around the buffered window give
// the bytes a memory stream gives, and the file holds them once the stream is gone.
TEST(Stream, FileStreamMatchesAMemoryStream) {
  test::TempDir dir;
  const String path = dir.File(u"random.bin");
  // A fixed seed repeats the same steps on each run, so a failing step number can be traced.
  std::mt19937 random(7);
  MemoryStream expected;
  {
    FileStream f(path, FileMode::CreateReadWrite);
    std::vector<uint8_t> data, got, want;
    for (int step = 0; step < 4000; ++step) {
      // Of ten values, three seek, three write, three read and one resizes.
      const int kind = static_cast<int>(random() % 10);
      const int64_t size = expected.Size();
      // About one count in eight reaches up to 199999, the others stay below 300, so both small
      // and very large transfers occur.
      const int64_t count =
          random() % 8 == 0 ? static_cast<int64_t>(random() % 200000) : random() % 300;
      if (kind < 3) {
        // Adding 1000 allows positions past the end and keeps the divisor above zero for an empty
        // stream.
        const int64_t at = static_cast<int64_t>(random() % static_cast<uint64_t>(size + 1000));
        ASSERT_EQ(f.Seek(at, SeekOrigin::Begin), expected.Seek(at, SeekOrigin::Begin));
      } else if (kind < 6) {
        data.resize(static_cast<size_t>(count));
        for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        f.Write(data.data(), count);
        expected.Write(data.data(), count);
      } else if (kind < 9) {
        // Both buffers start with the same filler, so comparing them whole also shows that a short
        // read leaves the rest untouched.
        got.assign(static_cast<size_t>(count), 0xEE);
        want.assign(static_cast<size_t>(count), 0xEE);
        ASSERT_EQ(f.Read(got.data(), count), expected.Read(want.data(), count)) << step;
        ASSERT_EQ(got, want) << step;
      } else {
        const int64_t to = static_cast<int64_t>(random() % static_cast<uint64_t>(size + 100000));
        f.SetSize(to);
        expected.SetSize(to);
      }
      ASSERT_EQ(f.Position(), expected.Position()) << step;
      ASSERT_EQ(f.Size(), expected.Size()) << step;
    }
  }
  // The file is read after the block has destroyed the stream, when buffered bytes must have been
  // written.
  const std::string file = test::ReadFile(path);
  ASSERT_EQ(file.size(), static_cast<size_t>(expected.Size()));
  EXPECT_TRUE(std::equal(file.begin(), file.end(), expected.Data().begin(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
  // A write-only file refuses reads and a read-only one writes, naming the file.
  FileStream readOnly(path, FileMode::OpenRead);
  EXPECT_THROW(readOnly.Write("x", 1), IOException);
  FileStream writeOnly(dir.File(u"w.bin"), FileMode::Create);
  char c;
  EXPECT_THROW(writeOnly.Read(&c, 1), IOException);
  EXPECT_THROW(FileStream(dir.Path(), FileMode::OpenRead), IOException);
}

}  // namespace
}  // namespace qv::core
