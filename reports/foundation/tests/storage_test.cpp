// Block and cached streams, the list cache in both modes and the extended arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "core/exception.h"
#include "core/file_utils.h"
#include "reports/foundation/storage.h"
#include "tests/support/temp_dir.h"

namespace qv::report::foundation {
namespace {

TEST(BlockStream, BlocksOfAPartialStream) {
  BlockStream s(9);
  s.Fill(0xAB, 1000);
  EXPECT_EQ(s.BlocksCount(), 2);
  EXPECT_EQ(s.CurrentBlock(), 1);
  EXPECT_EQ(s.GetBlockSize(1), 488);
  EXPECT_EQ(s.GetBlockSize(0), 512);
  s.EndBlock(0);
  EXPECT_EQ(s.Size(), 1024);  // 24 bytes written
  s.EndBlock(0);
  EXPECT_EQ(s.Size(), 1024);
  uint8_t* imm = s.Imm(0x11223344, 3);
  EXPECT_EQ(imm[0], 0x44);
  EXPECT_EQ(imm[2], 0x22);
  EXPECT_EQ(s.Size(), 1027);
  EXPECT_EQ(s.GetBlockData(2)[0], 0x44);
  EXPECT_THROW(s.GetBlockData(3), core::Exception);
  try {
    BlockStream bad(13);
    FAIL();
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"13 is out of bounds [1, 12]");
  }
  EXPECT_THROW(s.Fill(0, 0), core::Exception);
  EXPECT_THROW(s.Imm(0, 5), core::Exception);
}

TEST(CachedStream, CollectsWritesAndRefusesReads) {
  auto* inner = new core::MemoryStream;
  {
    CachedStream c(inner, true);
    c.SetCacheSize(8);
    c.WriteBuffer("0123", 4);
    EXPECT_EQ(inner->Size(), 0);  // still cached
    EXPECT_THROW(c.SetCacheSize(16), core::Exception);
    c.WriteBuffer("456789ab", 8);
    EXPECT_EQ(inner->Size(), 8);  // one full chunk went out
    char b;
    try {
      c.Read(&b, 1);
      FAIL();
    } catch (const core::Exception& e) {
      EXPECT_EQ(e.Message(), u"TrfCachedStream does not support reading");
    }
    EXPECT_EQ(c.Seek(0, core::SeekOrigin::End), 12);  // seeking writes out the rest
    const std::string got(inner->Data().begin(), inner->Data().end());
    EXPECT_EQ(got, "0123456789ab");
  }  // frees the inner stream (ASan would report a leak otherwise)
}

// A test object with a payload that serialises to its length-prefixed bytes.
class Blob : public Object {
 public:
  explicit Blob(std::string s) : Text(std::move(s)) {}
  std::string Text;
};

void WriteBlob(Object& o, core::Stream& s) {
  const std::string& t = static_cast<Blob&>(o).Text;
  const auto n = static_cast<uint32_t>(t.size());
  s.WriteBuffer(&n, 4);
  s.WriteBuffer(t.data(), n);
}

std::unique_ptr<Object> ReadBlob(core::Stream& s) {
  uint32_t n = 0;
  s.ReadBuffer(&n, 4);
  std::string t(n, '\0');
  s.ReadBuffer(t.data(), n);
  return std::make_unique<Blob>(t);
}

std::string TextAt(ListCache& c, int32_t i) {
  Object* o = c.Objects(i);
  return o ? static_cast<Blob*>(o)->Text : "<nil>";
}

TEST(ListCache, QueueOfTwo) {
  core::MemoryStream cache, index;
  ListCache c(ListCacheCreateParams{&cache, &index, 2});
  c.WriteObj = WriteBlob;
  c.ReadObj = ReadBlob;
  EXPECT_TRUE(c.UpdateWhenUnload());
  c.SetObjects(0, std::make_unique<Blob>("zero"));
  c.SetObjects(1, std::make_unique<Blob>("one"));
  EXPECT_EQ(cache.Size(), 0);
  c.SetObjects(2, std::make_unique<Blob>("two"));  // evicts index 0
  EXPECT_EQ(cache.Size(), 8);
  EXPECT_EQ(index.Size(), 48);
  EXPECT_EQ(TextAt(c, 0), "zero");  // read back; evicts index 1
  EXPECT_EQ(cache.Size(), 15);
  EXPECT_EQ(TextAt(c, 1), "one");
  EXPECT_EQ(TextAt(c, 2), "two");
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

  EXPECT_THROW(c.SetObjects(-1, std::make_unique<Blob>("x")), core::Exception);
  EXPECT_THROW((void)ListCache(ListCacheCreateParams{&cache, &cache, 2}), core::Exception);
}

TEST(ListCache, ProtectAndStaticSize) {
  core::MemoryStream cache, index;
  ListCache c(ListCacheCreateParams{&cache, &index, 1});
  c.WriteObj = WriteBlob;
  c.ReadObj = ReadBlob;
  c.SetProtect(true);
  c.SetObjects(0, std::make_unique<Blob>("a"));
  c.SetObjects(0, std::make_unique<Blob>("b"));  // not yet written: allowed
  c.SetObjects(1, std::make_unique<Blob>("c"));  // writes index 0
  try {
    c.SetObjects(0, std::make_unique<Blob>("d"));
    FAIL();
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Attempt to overwrite an existing object");
  }
  EXPECT_EQ(TextAt(c, 0), "b");

  core::MemoryStream cache2, index2;
  ListCache s(ListCacheCreateParams{&cache2, &index2, 1});
  s.WriteObj = WriteBlob;
  s.ReadObj = ReadBlob;
  s.SetStaticSize(true);
  s.SetObjects(0, std::make_unique<Blob>("abc"));
  s.SetObjects(1, std::make_unique<Blob>("x"));    // writes "abc"
  static_cast<Blob*>(s.Objects(0))->Text = "xyz";  // same size: rewritten in place
  s.Objects(1);
  EXPECT_EQ(cache2.Size(), 12);  // "abc" (7 bytes) and "x" (5), nothing appended
  EXPECT_EQ(TextAt(s, 0), "xyz");
  static_cast<Blob*>(s.Objects(0))->Text = "longer";
  try {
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
    ListCache c(cacheFile, objFile, 3);
    c.WriteObj = WriteBlob;
    c.ReadObj = ReadBlob;
    for (int i = 0; i < 100; ++i) c.Add(std::make_unique<Blob>(std::to_string(i)));
    for (int i = 99; i >= 0; i -= 7) EXPECT_EQ(TextAt(c, i), std::to_string(i));
    EXPECT_TRUE(core::FileExists(cacheFile));
  }
  EXPECT_FALSE(core::FileExists(cacheFile));
  EXPECT_FALSE(core::FileExists(objFile));

  ListCache m;
  m.SetObjects(3, std::make_unique<Blob>("three"));
  EXPECT_EQ(m.Count(), 4);
  EXPECT_EQ(TextAt(m, 0), "<nil>");
  m.SetObjects(3, std::make_unique<Blob>("new"));  // replaces and frees the old one
  EXPECT_EQ(TextAt(m, 3), "new");
  m.SetCount(2);
  EXPECT_EQ(m.Count(), 2);
}

TEST(ExtArray, GrowthFillAndOrder) {
  ExtArray a(false);
  a.Append(1.5L);
  EXPECT_EQ(a.Capacity(), 4);
  for (size_t i = 10; i < a.Bytes().size(); ++i) ASSERT_EQ(a.Bytes()[i], 0xFF) << i;
  for (int i = 0; i < 8; ++i) a.Append(i);
  EXPECT_EQ(a.Capacity(), 12);
  a.SetCapacity(100);
  while (a.Count() < 101) a.Append(0);
  EXPECT_EQ(a.Capacity(), 125);
  ExtArray z(true);
  z.Append(2);
  for (size_t i = 10; i < z.Bytes().size(); ++i) ASSERT_EQ(z.Bytes()[i], 0x00) << i;

  ExtArray b;
  for (long double v : {3.0L, 1.0L, 2.0L}) b.Append(v);
  b.Insert(0, 9.0L);
  b.Delete(2);
  EXPECT_EQ(b.GetItem(0), 9.0L);
  EXPECT_EQ(b.GetItem(2), 2.0L);
  EXPECT_THROW(b.GetItem(3), core::ArgumentOutOfRangeException);
  EXPECT_THROW(b.Insert(3, 1.0L), core::ArgumentOutOfRangeException);
  const long double tiny = 1e-4000L;  // only the 80-bit format holds this
  b.SetItem(1, tiny);
  EXPECT_EQ(b.GetItem(1), tiny);
}

TEST(ExtArray, ObjectsFollowTheirValuesWhenSorted) {
  int alive = 0;
  struct Counted : Object {
    explicit Counted(int* a) : alive(a) { ++*alive; }
    ~Counted() override { --*alive; }
    int* alive;
  };
  {
    ExtendedObjectList list(true);
    const long double values[] = {3.004L, 1.0L, 3.001L, 2.0L, 0.5L};
    std::vector<Object*> objects;
    for (long double v : values) {
      objects.push_back(new Counted(&alive));
      list.AppendObject(objects.back(), v);
    }
    list.SortList();
    EXPECT_EQ(list.GetObject(0), objects[4]);
    EXPECT_EQ(list.GetObject(1), objects[1]);
    EXPECT_EQ(list.GetObject(2), objects[3]);
    // 3.004 and 3.001 compare equal at hundredths; both sort last in some order.
    EXPECT_NEAR(static_cast<double>(list.GetItem(4)), 3.0, 0.01);
    list.InsertObject(1, new Counted(&alive), 0.7L);
    EXPECT_EQ(list.GetItem(1), 0.7L);
    EXPECT_EQ(list.GetObject(2), objects[1]);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace qv::report::foundation
