// The list cache in both modes: the queue over the cache stream, protection, fixed-size
// records, files of its own and the memory mode.
#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/storage/list_cache.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::storage {
namespace {

// A test object with a payload that serialises to its length-prefixed bytes.
class ListCacheBlob : public Object {
 public:
  explicit ListCacheBlob(std::string s) : Text(std::move(s)) {}
  std::string Text;
};

// A record is a 4-byte length and then the text, so "zero" takes 8 bytes and "one" 7. The stream
// sizes checked below follow from this.
void WriteListCacheBlob(Object& o, core::Stream& s) {
  const std::string& t = static_cast<ListCacheBlob&>(o).Text;
  const auto n = static_cast<uint32_t>(t.size());
  s.WriteBuffer(&n, 4);
  s.WriteBuffer(t.data(), n);
}

std::unique_ptr<Object> ReadListCacheBlob(core::Stream& s) {
  uint32_t n = 0;
  s.ReadBuffer(&n, 4);
  std::string t(n, '\0');
  s.ReadBuffer(t.data(), n);
  return std::make_unique<ListCacheBlob>(t);
}

// The cache keeps ownership of the object and a later call may evict it, so the text is copied out
// at once.
std::string TextAt(ListCache& c, int32_t i) {
  Object* o = c.Objects(i);
  return o ? static_cast<ListCacheBlob*>(o)->Text : "<nil>";
}

TEST(ListCache, QueueOfTwo) {
  core::MemoryStream cache, index;
  ListCache c(ListCacheCreateParams{&cache, &index, 2});
  c.WriteObj = WriteListCacheBlob;
  c.ReadObj = ReadListCacheBlob;
  EXPECT_TRUE(c.UpdateWhenUnload());
  c.SetObjects(0, std::make_unique<ListCacheBlob>("zero"));
  c.SetObjects(1, std::make_unique<ListCacheBlob>("one"));
  // Two objects fit the queue, so nothing has been written yet.
  EXPECT_EQ(cache.Size(), 0);
  c.SetObjects(2, std::make_unique<ListCacheBlob>("two"));  // evicts index 0
  EXPECT_EQ(cache.Size(), 8);
  EXPECT_EQ(index.Size(), 48);
  EXPECT_EQ(TextAt(c, 0), "zero");  // read back; evicts index 1
  // Loading index 0 pushed out "one": 8 + 7 bytes.
  EXPECT_EQ(cache.Size(), 15);
  EXPECT_EQ(TextAt(c, 1), "one");
  EXPECT_EQ(TextAt(c, 2), "two");
  // Reading outside 0 to Count() - 1 gives null, while writing to a negative index throws, as the
  // end of this test shows.
  EXPECT_EQ(TextAt(c, -1), "<nil>");
  EXPECT_EQ(TextAt(c, 3), "<nil>");
  c.SetCount(5);
  EXPECT_EQ(TextAt(c, 4), "<nil>");
  c.Exchange(0, 2);
  EXPECT_EQ(TextAt(c, 0), "two");
  EXPECT_EQ(TextAt(c, 2), "zero");
  c.SetCount(1);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(TextAt(c, 0), "two");
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(cache.Size(), 0);

  EXPECT_THROW(c.SetObjects(-1, std::make_unique<ListCacheBlob>("x")), core::Exception);
  EXPECT_THROW((void)ListCache(ListCacheCreateParams{&cache, &cache, 2}), core::Exception);
}

TEST(ListCache, ProtectAndStaticSize) {
  core::MemoryStream cache, index;
  ListCache c(ListCacheCreateParams{&cache, &index, 1});
  c.WriteObj = WriteListCacheBlob;
  c.ReadObj = ReadListCacheBlob;
  c.SetProtect(true);
  c.SetObjects(0, std::make_unique<ListCacheBlob>("a"));
  c.SetObjects(0, std::make_unique<ListCacheBlob>("b"));  // not yet written: allowed
  c.SetObjects(1, std::make_unique<ListCacheBlob>("c"));  // writes index 0
  // A try block and not EXPECT_THROW, because the message is checked too. FAIL covers the case
  // where nothing is thrown.
  try {
    c.SetObjects(0, std::make_unique<ListCacheBlob>("d"));
    FAIL();
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Attempt to overwrite an existing object");
  }
  EXPECT_EQ(TextAt(c, 0), "b");

  core::MemoryStream cache2, index2;
  ListCache s(ListCacheCreateParams{&cache2, &index2, 1});
  s.WriteObj = WriteListCacheBlob;
  s.ReadObj = ReadListCacheBlob;
  s.SetStaticSize(true);
  s.SetObjects(0, std::make_unique<ListCacheBlob>("abc"));
  s.SetObjects(1, std::make_unique<ListCacheBlob>("x"));    // writes "abc"
  static_cast<ListCacheBlob*>(s.Objects(0))->Text = "xyz";  // same size: rewritten in place
  // The edit lives only in memory until this load evicts index 0 and writes it back over its old 7
  // bytes.
  s.Objects(1);
  EXPECT_EQ(cache2.Size(), 12);  // "abc" (7 bytes) and "x" (5), nothing appended
  EXPECT_EQ(TextAt(s, 0), "xyz");
  static_cast<ListCacheBlob*>(s.Objects(0))->Text = "longer";
  try {
    // "longer" needs 4 + 6 = 10 bytes where the record has 7, which would run into "x". The error
    // comes from this call because loading index 1 is what evicts index 0.
    s.Objects(1);
    FAIL();
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"The written object corrupted the consequent object");
  }
}

TEST(ListCache, OwnFilesAndMemoryMode) {
  test::TempDir dir;
  const String cacheFile = dir.File(u"c.bin"), objFile = dir.File(u"o.bin");
  {
    // The scope ends the cache's life while the folder still exists, so the checks after it see
    // what the destructor did with both files.
    ListCache c(cacheFile, objFile, 3);
    c.WriteObj = WriteListCacheBlob;
    c.ReadObj = ReadListCacheBlob;
    for (int i = 0; i < 100; ++i) c.Add(std::make_unique<ListCacheBlob>(std::to_string(i)));
    // The queue holds only 3 of the 100 objects, so these reads, from 99 down to 1 in steps of 7,
    // come mostly from the file.
    for (int i = 99; i >= 0; i -= 7) EXPECT_EQ(TextAt(c, i), std::to_string(i));
    EXPECT_TRUE(core::FileExists(cacheFile));
  }
  EXPECT_FALSE(core::FileExists(cacheFile));
  EXPECT_FALSE(core::FileExists(objFile));

  // Without streams or files the objects stay in memory, and neither WriteObj nor ReadObj is
  // needed.
  ListCache m;
  // Setting past the end grows the list: the count becomes 4 and indexes 0 to 2 stay empty.
  m.SetObjects(3, std::make_unique<ListCacheBlob>("three"));
  EXPECT_EQ(m.Count(), 4);
  EXPECT_EQ(TextAt(m, 0), "<nil>");
  m.SetObjects(3, std::make_unique<ListCacheBlob>("new"));  // replaces and frees the old one
  EXPECT_EQ(TextAt(m, 3), "new");
  m.SetCount(2);
  EXPECT_EQ(m.Count(), 2);
}

}  // namespace
}  // namespace qv::platform::storage
