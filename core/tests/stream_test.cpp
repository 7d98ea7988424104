#include "core/stream.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(s.Read(buf, 3), 1);  // short read at the end
  EXPECT_THROW(s.ReadBuffer(buf, 1), IOException);
  EXPECT_THROW(s.Seek(-1, SeekOrigin::Begin), IOException);
  s.Seek(7, SeekOrigin::Begin);  // writing past the end fills the gap with zeros
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.Size(), 8);
  EXPECT_EQ(s.Data()[6], 0);
}

TEST(Stream, FileStreamRoundTripAndErrorsNameTheFile) {
  test::TempDir dir;
  const String path = dir.File(u"a.bin");
  {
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

}  // namespace
}  // namespace qv::core
