// The record stream's encodings: tagged variants, the extended float, packed blocks and
// hand-built records read by the storage.
#include <gtest/gtest.h>

#include <cmath>

#include "calendar/storage/record_stream.h"
#include "calendar/tests/calendar_fixtures.h"
#include "core/stream.h"

namespace qv::cal {
namespace {

std::vector<uint8_t> Tagged(const core::Variant& v) {
  ByteWriter w;
  WriteTaggedVariant(w, v);
  return w.Data();
}

// Reading must use up the bytes exactly. Anything left over would be taken for the start of the
// next value in a real record.
core::Variant ReadTagged(const std::vector<uint8_t>& bytes) {
  ByteReader r(bytes.data(), bytes.size());
  core::Variant v = ReadTaggedVariant(r);
  EXPECT_EQ(r.Left(), 0u);
  return v;
}

// Each fixture is checked in both directions, so a change to the writer and the reader together
// cannot pass unnoticed; documents already saved depend on these bytes.
TEST(RecordStreamTest, TaggedVariantFixtures) {
  struct Case {
    const char* Name;
    core::Variant Value;
    std::vector<uint8_t> Bytes;
    // The type read back can differ from the one written, because whole numbers take the smallest
    // size that fits: 5 comes back as Int8, -200 as Int16 and 70000 as Integer.
    core::VariantType ReadBack;
  } cases[] = {
      {"null", core::Variant::Null(), {0x00}, core::VariantType::Null},
      {"empty", core::Variant(), {0x0D}, core::VariantType::Empty},
      {"resource 5", core::Variant(5), {0x02, 0x05}, core::VariantType::Int8},
      {"-200", core::Variant(-200), {0x03, 0x38, 0xFF}, core::VariantType::Int16},
      {"70000", core::Variant(70000), {0x04, 0x70, 0x11, 0x01, 0x00}, core::VariantType::Integer},
      {"2^40",
       core::Variant(int64_t(1) << 40),
       {0x13, 0, 0, 0, 0, 0, 1, 0, 0},
       core::VariantType::Int64},
      {"true", core::Variant(true), {0x09}, core::VariantType::Boolean},
      {"false", core::Variant(false), {0x08}, core::VariantType::Boolean},
      {"two IDs",
       core::Variant::FromArray({core::Variant(1), core::Variant(2)}),
       {0x01, 0x02, 0x02, 0x02, 0x01, 0x02, 0x02},
       core::VariantType::Array},
      {"bytes",
       core::Variant::FromByteString("ab"),
       {0x06, 0x02, 'a', 'b'},
       core::VariantType::ByteString},
      {"wide",
       core::Variant(u"\u00e9"),
       {0x12, 0x01, 0, 0, 0, 0xE9, 0x00},
       core::VariantType::String},
      {"double 1",
       core::Variant(1.0),
       {0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F},
       core::VariantType::Double},
      {"double -0.5",
       core::Variant(-0.5),
       {0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0xBF},
       core::VariantType::Double},
      {"single 1",
       core::Variant::FromSingle(1.0f),
       {0x0F, 0, 0, 0x80, 0x3F},
       core::VariantType::Single},
      {"currency 1.5",
       core::Variant::FromCurrency(15000),
       {0x10, 0x98, 0x3A, 0, 0, 0, 0, 0, 0},
       core::VariantType::Currency},
      {"date 1.5",
       core::Variant::FromDate(1.5),
       {0x11, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
       core::VariantType::Date},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tagged(c.Value), c.Bytes) << c.Name;
    const core::Variant back = ReadTagged(c.Bytes);
    EXPECT_EQ(back.Type(), c.ReadBack) << c.Name;
    // The empty variant is matched by IsEmpty() on both sides; other values must compare equal
    // even when their type has become smaller.
    EXPECT_TRUE(core::VariantEquals(back, c.Value) || (c.Value.IsEmpty() && back.IsEmpty()))
        << c.Name;
  }
  // A long single-byte string takes the 32-bit length.
  const std::string longText(300, 'x');
  const auto bytes = Tagged(core::Variant::FromByteString(longText));
  // One byte of tag, four of length and 300 of text. The short string in the table has a length of
  // one byte, which cannot hold 300.
  ASSERT_EQ(bytes.size(), 305u);
  EXPECT_EQ(bytes[0], 12);
  EXPECT_EQ(ReadTagged(bytes).AsByteString(), longText);
}

TEST(RecordStreamTest, HostileVariantsFailBeforeAllocating) {
  const std::vector<std::vector<uint8_t>> cases = {
      {0x01, 0x04, 0xFF, 0xFF, 0xFF, 0x7F},  // an array count beyond the bytes left
      {0x0C, 0xFF, 0xFF, 0xFF, 0x7F},        // a string length beyond the bytes left
      {0x12, 0xFF, 0xFF, 0xFF, 0x7F},
      {0x40},  // a decimal has no reader
      {0x63},
      {0x01, 0x01, 0x01, 0x01},  // an array as a count
  };
  // Every input must end in an IOException, the error callers handle for a damaged stream.
  for (const auto& bytes : cases) {
    ByteReader r(bytes.data(), bytes.size());
    EXPECT_THROW(ReadTaggedVariant(r), core::IOException);
  }
  // Nesting past the cap.
  std::vector<uint8_t> deep;
  // Each round opens an array with a single element, which is the next array, and the null ends
  // the innermost one. The data is complete, so the depth of 40 is the only ground for refusing
  // it.
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0x01, 0x02, 0x01});
  deep.push_back(0x00);
  ByteReader r(deep.data(), deep.size());
  EXPECT_THROW(ReadTaggedVariant(r), core::IOException);
}

TEST(RecordStreamTest, ExtendedFloatRoundTrips) {
  for (double d : {0.0, -0.0, 1.0, 2011.2, -123456.789, 1e-310, 1e300, 45292.5}) {
    uint8_t b[10];
    // Exact equality is right here: the extended format has a 64-bit significand and a wider
    // exponent, so it holds every double without rounding, even the subnormal 1e-310.
    EncodeExtended(d, b);
    EXPECT_EQ(DecodeExtended(b), d);
  }
  uint8_t b[10];
  EncodeExtended(INFINITY, b);
  EXPECT_TRUE(std::isinf(DecodeExtended(b)));
  // An extended value beyond a double's range reads as infinity, not garbage.
  const uint8_t huge[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F};
  EXPECT_TRUE(std::isinf(DecodeExtended(huge)));
}

TEST(RecordStreamTest, PackedBlocks) {
  // Task links: a valid block unpacks; a size that does not match leaves the value as it is.
  const core::Variant links = PackTaskLinks(
      {core::Variant::FromArray({core::Variant(0), core::Variant(7), core::Variant(-1)})});
  // Each link is an array of three values, and the block unpacks to an array of links, here with
  // one element.
  const core::Variant unpacked = UnpackTaskLinks(links);
  ASSERT_TRUE(unpacked.IsArray());
  EXPECT_EQ(unpacked.AsArray().size(), 1u);
  std::string broken = links.AsByteString();
  // Flipping one bit in a copy spoils the stored size. Unpacking then hands back the byte string
  // as it came and does not throw.
  broken[4] ^= 1;
  EXPECT_EQ(UnpackTaskLinks(core::Variant::FromByteString(broken)).Type(),
            core::VariantType::ByteString);
  // No links are stored as null, not as a block with a count of zero.
  EXPECT_TRUE(PackTaskLinks({}).IsNull());
  // Reminder resources: version 3 reads back, another version reads as empty.
  ReminderResourcesData data;
  data.Version = 3;
  // The two resource IDs differ in type, a number and a text, and both must survive packing. The
  // third value is the reminder date.
  data.Resources.push_back({45000, core::Variant(1), 45001.5});
  data.Resources.push_back({45000, core::Variant(u"R2"), 45002});
  const core::Variant packed = PackReminderResources(data);
  const ReminderResourcesData back = UnpackReminderResources(packed);
  ASSERT_EQ(back.Resources.size(), 2u);
  EXPECT_EQ(back.Resources[1].ReminderDate, 45002);
  EXPECT_EQ(core::VariantToText(back.Resources[1].ResourceID), u"R2");
  // The version comes first in the block, so changing the first byte is enough to turn 3 into 2.
  std::string v2 = packed.AsByteString();
  v2[0] = 2;
  EXPECT_TRUE(UnpackReminderResources(core::Variant::FromByteString(v2)).Resources.empty());
}

// A record stream by hand: a unicode record, a record without marker and an absent record.
TEST(RecordStreamTest, HandBuiltRecordsLoad) {
  SchedulerStorage s;
  ByteWriter w;
  // The header holds a name, the number of fields, the class name of each field's type and then
  // the number of records. The class names are taken from the storage itself so that they agree
  // with its fields.
  w.String8("DataController1");
  w.I32(23);
  for (int i = 0; i < 23; ++i) w.String8(ValueTypeClassName(s.GetField(i)->GetValueType()));
  w.I32(3);
  // Writes one record: the optional marker, a zero byte for a record that is present, its ID and
  // 23 fields. Before each field, 0 announces a value and 1 says there is none. Only the caption,
  // field 0, and the resource ID, field 12, get values; the marker decides whether the caption is
  // written in 16-bit or 8-bit characters.
  auto record = [&](bool marker, int32_t id, const std::string& caption8, StringView caption16) {
    if (marker) w.Bytes("QVUFMT");
    w.U8(0);
    w.I32(id);
    for (int c = 0; c < 23; ++c) {
      if (c == 0) {
        w.U8(0);
        if (marker)
          w.String16(caption16);
        else
          w.String8(caption8);
      } else if (c == 12) {
        w.U8(0);
        WriteTaggedVariant(w, core::Variant(5));
      } else {
        w.U8(1);
      }
    }
  };
  record(true, 4, "", String(300, u'\u0416'));
  // Without the marker, text is in a single-byte code page, where the byte 0x80 loads as the euro
  // sign.
  record(false, 9, std::string(300, '\x80'), u"");
  w.Bytes("QVUFMT");
  w.U8(1);  // no record: 7 bytes in all
  std::vector<uint8_t> bytes = w.Data();
  core::MemoryStream m(bytes);
  s.LoadFromStream(m);
  // The absent record still counts as an event; it keeps its place in the list but has no record
  // handle.
  ASSERT_EQ(s.EventCount(), 3);
  EXPECT_EQ(s.GetEvent(0)->Caption(), String(300, u'\u0416'));
  EXPECT_EQ(s.GetEvent(1)->Caption(), String(300, u'\u20AC'));
  const core::Variant rid = s.GetEvent(0)->ResourceID();
  EXPECT_EQ(rid.Type(), core::VariantType::Int8);
  EXPECT_TRUE(core::VariantEquals(rid, core::Variant(5)));
  // A field flagged as having no value yields the default passed by the caller.
  EXPECT_TRUE(s.GetEvent(0)->GetValueDef(InternalField::Location, core::Variant::Null()).IsNull());
  EXPECT_EQ(s.GetEvent(2)->RecordHandle(), nullptr);
  EXPECT_TRUE(core::VariantEquals(s.GetEvent(1)->GetID(), core::Variant(9)));
  // New IDs continue after the highest one loaded: 9 gives 10.
  EXPECT_EQ(s.NextEventID(), 10);
  // The load ends exactly at the last byte, so data that follows in the same stream would be read
  // from the right place.
  EXPECT_EQ(m.Position(), m.Size());
}

// The header is valid and no record follows, so the count of 0x7FFFFFFF is the only thing wrong
// with the stream.
TEST(RecordStreamTest, RecordCountsBeyondTheBytesFail) {
  SchedulerStorage s;
  test::AddEvent(s, test::Date(2024, 1, 1, 9), test::Date(2024, 1, 1, 10), u"kept");
  ByteWriter w;
  w.String8("DataController1");
  w.I32(23);
  for (int i = 0; i < 23; ++i) w.String8(ValueTypeClassName(s.GetField(i)->GetValueType()));
  w.I32(0x7FFFFFFF);
  core::MemoryStream m(w.Data());
  try {
    s.LoadFromStream(m);
    // Reached only if the load did not throw; without it a load that succeeds would pass the test.
    ADD_FAILURE();
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Stream read error");
  }
  // A failed load must leave the storage's former events in place.
  EXPECT_EQ(s.GetEvent(0)->Caption(), u"kept");
}

}  // namespace
}  // namespace qv::cal
