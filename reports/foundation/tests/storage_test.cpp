// Block and cached streams and the extended arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "core/exception.h"
#include "core/file_utils.h"
#include "reports/foundation/storage.h"
#include "tests/support/temp_dir.h"

namespace qv::report::foundation {
namespace {

TEST(BlockStream, BlocksOfAPartialStream) {
  // The argument is a power of two: 9 gives blocks of 512 bytes. The 1000 bytes then fill one
  // block and 488 bytes of the second.
  BlockStream s(9);
  s.Fill(0xAB, 1000);
  EXPECT_EQ(s.BlocksCount(), 2);
  EXPECT_EQ(s.CurrentBlock(), 1);
  EXPECT_EQ(s.GetBlockSize(1), 488);
  EXPECT_EQ(s.GetBlockSize(0), 512);
  s.EndBlock(0);
  EXPECT_EQ(s.Size(), 1024);  // 24 bytes written
  // The stream already stands on a block boundary, so a second call adds nothing.
  s.EndBlock(0);
  EXPECT_EQ(s.Size(), 1024);
  // Writes the low three bytes, lowest first: 44, 33, 22. They open block 2, which begins at
  // offset 1024.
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
  // An empty fill is refused, and so are more than the four bytes a 32-bit value has.
  EXPECT_THROW(s.Fill(0, 0), core::Exception);
  EXPECT_THROW(s.Imm(0, 5), core::Exception);
}

TEST(CachedStream, CollectsWritesAndRefusesReads) {
  auto* inner = new core::MemoryStream;
  {
    CachedStream c(inner, true);
    // The size has to be set before the first write; with bytes waiting in the cache, changing it
    // throws.
    c.SetCacheSize(8);
    c.WriteBuffer("0123", 4);
    EXPECT_EQ(inner->Size(), 0);  // still cached
    EXPECT_THROW(c.SetCacheSize(16), core::Exception);
    // Four cached bytes and eight new ones make twelve: a chunk of eight goes out and four stay
    // behind until the seek.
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

TEST(ExtArray, GrowthFillAndOrder) {
  ExtArray a(false);
  a.Append(1.5L);
  EXPECT_EQ(a.Capacity(), 4);
  // An item takes 10 bytes, so the unused room starts at offset 10. The constructor's flag chooses
  // its filling: zeros for true, 0xFF for false.
  for (size_t i = 10; i < a.Bytes().size(); ++i) ASSERT_EQ(a.Bytes()[i], 0xFF) << i;
  for (int i = 0; i < 8; ++i) a.Append(i);
  EXPECT_EQ(a.Capacity(), 12);
  // Larger arrays grow by a quarter: the 101st item raises 100 to 125.
  a.SetCapacity(100);
  while (a.Count() < 101) a.Append(0);
  EXPECT_EQ(a.Capacity(), 125);
  ExtArray z(true);
  z.Append(2);
  for (size_t i = 10; i < z.Bytes().size(); ++i) ASSERT_EQ(z.Bytes()[i], 0x00) << i;

  ExtArray b;
  for (long double v : {3.0L, 1.0L, 2.0L}) b.Append(v);
  // The steps give 9, 3, 1, 2 and, after deleting index 2, 9, 3, 2.
  b.Insert(0, 9.0L);
  b.Delete(2);
  EXPECT_EQ(b.GetItem(0), 9.0L);
  EXPECT_EQ(b.GetItem(2), 2.0L);
  EXPECT_THROW(b.GetItem(3), core::ArgumentOutOfRangeException);
  // Inserting at Count is out of range, unlike WideStrings, so adding at the end takes Append.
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
    // The list owns its objects, so the counter must be back at zero after this block.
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
    // Inserting keeps the given position and does not sort, so the caller picks an index that fits
    // the order.
    list.InsertObject(1, new Counted(&alive), 0.7L);
    EXPECT_EQ(list.GetItem(1), 0.7L);
    EXPECT_EQ(list.GetObject(2), objects[1]);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace qv::report::foundation
