// Data-type processors, the stream routines and the unique-value sort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/stream.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/sort_routines.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"

namespace qv::olap {
namespace {

using core::Variant;

// Gives the exact bytes of one saved value, for checks on the stored format as well as for reading
// back.
std::vector<uint8_t> Saved(const DataTypeProcessor& p, const CommonUV* uv) {
  core::MemoryStream stream;
  p.SaveToStream(uv, stream);
  return stream.Data();
}

// One row for each data type. Low must sort before High, and HighBack differs from High where
// storing the value changes its type or drops part of it.
struct KindCase {
  DataType Type;
  Variant Low, High;
  Variant HighBack;  // AsVariant of the high value
  size_t StreamBytes;
};

Variant Date(double d) {
  return Variant::FromDate(d);
}

TEST(OlapTypeProcessors, EveryKind) {
  // The values sit where a wrong width or sign would show: 200 does not fit a signed byte, 60000 a
  // signed word, nor 1 << 40 an int. The date 44197.75 loses its time and returns as 44197.
  // "apple" before "Zebra" needs language order, as code units would put Z first. Text sizes
  // include a two-byte count: 2 + 5 for String and 2 + 5 * 2 for WideString.
  const KindCase cases[] = {
      {DataType::oldt_Integer, Variant(-7), Variant(12), Variant(12), 4},
      {DataType::oldt_Byte, Variant(3), Variant(200), Variant::FromByte(200), 1},
      {DataType::oldt_Word, Variant(3), Variant(60000), Variant::FromWord(60000), 2},
      {DataType::oldt_ShortInteger, Variant(-100), Variant(100), Variant::FromInt8(100), 1},
      {DataType::oldt_SmallInteger, Variant(-300), Variant(300), Variant::FromInt16(300), 2},
      {DataType::oldt_LargeInteger, Variant(int64_t{-1} << 40), Variant(int64_t{1} << 40),
       Variant(int64_t{1} << 40), 8},
      {DataType::oldt_Date, Date(100), Date(44197.75), Date(44197), 4},
      {DataType::oldt_Time, Date(0.25), Date(0.5), Date(0.5), 4},
      {DataType::oldt_DateTime, Date(1.5), Date(44197.25), Date(44197.25), 8},
      {DataType::oldt_Double, Variant(0.1 + 0.2), Variant(2.5), Variant(2.5), 8},
      {DataType::oldt_Currency, Variant(1.25), Variant(99.5), Variant(99.5), 8},
      {DataType::oldt_Single, Variant(-1.5), Variant(1.5), Variant::FromSingle(1.5f), 4},
      {DataType::oldt_BCD, Variant(-12.5), Variant(3.75), Variant(3.75), 34},
      {DataType::oldt_TimeStamp, Date(40000.5), Date(44197.25), Date(44197.25), 16},
      {DataType::oldt_Boolean, Variant(false), Variant(true), Variant(true), 1},
      {DataType::oldt_String, Variant(u"apple"), Variant(u"Zebra"), Variant(u"Zebra"), 7},
      {DataType::oldt_WideString, Variant(u"apple"), Variant(u"Zebra"), Variant(u"Zebra"), 12},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(std::string(core::U8(DataTypeNames[static_cast<int>(c.Type)])));
    BaseUniqueValues values(c.Type);
    // The processor belongs to values, so this reference and the records made through it must not
    // be used after values is gone.
    const DataTypeProcessor& p = values.GetDataTypeProcessor();
    const DataTypeProcessorClass& cls = DataTypeProcessorClasses(c.Type);
    EXPECT_EQ(p.GetDataType(), c.Type);
    EXPECT_EQ(cls.Type, c.Type);
    // NewUValue takes over the buffer from ToPointer, which is then released with the record by
    // FreeUValue.
    CommonUV* low = p.NewUValue(cls.ToPointer(c.Low));
    CommonUV* high = p.NewUValue(cls.ToPointer(c.High));
    EXPECT_EQ(p.Compare(low, high), -1);
    EXPECT_EQ(p.Compare(high, low), 1);
    EXPECT_EQ(p.Compare(high, high), 0);
    EXPECT_EQ(p.AsVariant(high), c.HighBack);
    // This buffer serves lookups and is not given to a record, so the caller releases it with
    // std::free.
    ValueBuffer highBuffer = cls.ToPointer(c.High);
    EXPECT_EQ(p.CompareForInsert(low, highBuffer), -1);
    EXPECT_EQ(p.CompareForInsert(high, highBuffer), 0);
    // The hash indexes a bucket table, so it must stay below the bucket count.
    EXPECT_LT(p.Hash(highBuffer), p.HashBucketSize());
    EXPECT_EQ(cls.PointerAsVariant(highBuffer), c.HighBack);
    std::free(highBuffer);
    // Stream round trip.
    const std::vector<uint8_t> bytes = Saved(p, high);
    EXPECT_EQ(bytes.size(), c.StreamBytes);
    core::ReadOnlyMemoryStream in(bytes);
    CommonUV* back = p.LoadFromStream(in);
    EXPECT_EQ(p.Compare(back, high), 0);
    EXPECT_EQ(back->Index, 0);
    // A short stream is an error, never a half-filled value.
    if (bytes.size() > 1) {
      // One byte is missing, so for a text the count still promises more than the stream holds.
      // One-byte types are left out because nothing would remain.
      core::ReadOnlyMemoryStream shortIn(std::span<const uint8_t>(bytes.data(), bytes.size() - 1));
      EXPECT_THROW(p.LoadFromStream(shortIn), Error);
    }
    // Empty and Null.
    EXPECT_EQ(cls.ToPointer(Variant()), nullptr);
    EXPECT_EQ(cls.ToPointer(Variant::Null()), nullptr);
    EXPECT_TRUE(cls.PointerAsVariant(nullptr).IsNull());
    // Null sets the type's zero value, the same as a record made without a buffer. The record does
    // not become the null record by this.
    p.SetVariantValue(back, Variant::Null());
    CommonUV* zero = p.NewUValue(nullptr);
    EXPECT_EQ(p.Compare(back, zero), 0);
    // Being null depends on which record the owner has registered, not on the stored value: zero
    // reads as Null from here on.
    values.SetNullValue(zero);
    EXPECT_TRUE(p.IsNull(zero));
    EXPECT_TRUE(p.AsVariant(zero).IsNull());
    // Unregisters the record before it is freed, so the owner keeps no pointer to released memory.
    values.SetNullValue(nullptr);
    for (CommonUV* uv : {low, high, back, zero}) p.FreeUValue(uv);
  }
}

TEST(OlapTypeProcessors, HashesAndEncodings) {
  BaseUniqueValues integers(DataType::oldt_Integer);
  const int32_t minusOne = -1;
  // The expected bucket is fixed as a number, so a change in how negative values are hashed shows
  // up here.
  EXPECT_EQ(integers.GetDataTypeProcessor().Hash(&minusOne), 224u);
  BaseUniqueValues shorts(DataType::oldt_ShortInteger);
  const int8_t minusFive = -5;
  EXPECT_EQ(shorts.GetDataTypeProcessor().Hash(&minusFive), 5u);

  BaseUniqueValues strings(DataType::oldt_String);
  const DataTypeProcessor& sp = strings.GetDataTypeProcessor();
  CommonUV* e =
      sp.NewUValue(DataTypeProcessorClasses(DataType::oldt_String).ToPointer(Variant(u"é")));
  // The count is in bytes, low byte first: é is one character but two UTF-8 bytes, C3 A9, so it
  // reads 2.
  EXPECT_EQ(Saved(sp, e), (std::vector<uint8_t>{0x02, 0x00, 0xC3, 0xA9}));
  sp.FreeUValue(e);
  // No text and the empty text both write 00 00 and read back as no buffer.
  CommonUV* none = sp.NewUValue(nullptr);
  CommonUV* empty =
      sp.NewUValue(DataTypeProcessorClasses(DataType::oldt_String).ToPointer(Variant(u"")));
  EXPECT_EQ(Saved(sp, none), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(Saved(sp, empty), (std::vector<uint8_t>{0, 0}));
  const std::vector<uint8_t> zero{0, 0};
  core::ReadOnlyMemoryStream in(zero);
  EXPECT_EQ(sp.LoadValueFromStream(in), nullptr);
  sp.FreeUValue(none);
  sp.FreeUValue(empty);

  // The legacy reader takes Windows-1252 bytes: E9 is é.
  BaseUniqueValues legacy(DataType::oldt_String, false, &StringDTPClass());
  const std::vector<uint8_t> ansi{0x01, 0x00, 0xE9};
  core::ReadOnlyMemoryStream ansiIn(ansi);
  CommonUV* l = legacy.GetDataTypeProcessor().LoadFromStream(ansiIn);
  EXPECT_EQ(legacy.GetDataTypeProcessor().AsVariant(l), Variant(u"é"));
  legacy.GetDataTypeProcessor().FreeUValue(l);

  // A Boolean from a variant writes 01 or 00; Null stores false.
  BaseUniqueValues booleans(DataType::oldt_Boolean);
  const DataTypeProcessor& bp = booleans.GetDataTypeProcessor();
  CommonUV* b = bp.NewUValue(nullptr);
  bp.SetVariantValue(b, Variant(true));
  EXPECT_EQ(Saved(bp, b), std::vector<uint8_t>{1});
  bp.SetVariantValue(b, Variant::Null());
  EXPECT_EQ(Saved(bp, b), std::vector<uint8_t>{0});
  bp.FreeUValue(b);

  // Currency reaches variants as a double.
  BaseUniqueValues currency(DataType::oldt_Currency);
  CommonUV* c = currency.GetDataTypeProcessor().NewUValue(nullptr);
  // The raw currency number counts ten-thousandths, so 12500 is 1.25.
  currency.GetDataTypeProcessor().SetVariantValue(c, Variant::FromCurrency(12500));
  EXPECT_EQ(currency.GetDataTypeProcessor().AsVariant(c), Variant(1.25));
  currency.GetDataTypeProcessor().FreeUValue(c);
}

TEST(OlapTypeProcessors, TextCaseRulesAndLongTexts) {
  for (DataType type : {DataType::oldt_String, DataType::oldt_WideString}) {
    BaseUniqueValues values(type, true);
    const DataTypeProcessor& p = values.GetDataTypeProcessor();
    const DataTypeProcessorClass& cls = DataTypeProcessorClasses(type);
    ValueBuffer lower = cls.ToPointer(Variant(u"abc é"));
    ValueBuffer upper = cls.ToPointer(Variant(u"ABC É"));
    // Texts that compare equal must share a bucket, or a lookup that ignores case would miss the
    // stored record.
    EXPECT_EQ(p.Hash(lower), p.Hash(upper));
    CommonUV* uv = p.NewUValue(lower);
    EXPECT_EQ(p.CompareForInsert(uv, upper), 0);
    // The switch reaches the processor already in use: the same record and buffer compared equal a
    // moment ago.
    values.SetIgnoreCase(false);
    EXPECT_NE(p.CompareForInsert(uv, upper), 0);
    std::free(upper);
    p.FreeUValue(uv);
    // Punctuation sorts as a symbol: "co-op" is not "coop".
    ValueBuffer hyphen = cls.ToPointer(Variant(u"co-op"));
    CommonUV* plain = p.NewUValue(cls.ToPointer(Variant(u"coop")));
    EXPECT_NE(p.CompareForInsert(plain, hyphen), 0);
    std::free(hyphen);
    p.FreeUValue(plain);
    // A text past the 16-bit count is cut at a whole character and reads back.
    core::String longText(70000, u'a');
    // The count holds at most 65535. In the wide form a plain cut there would keep unit 65534 and
    // lose its other half; in UTF-8 the 65534 letters fit, but the four bytes of the pair would
    // need 65538.
    longText[65534] = u'\xD83D';  // a pair across the limit of either form
    longText[65535] = u'\xDE00';
    CommonUV* big = p.NewUValue(cls.ToPointer(Variant(longText)));
    const std::vector<uint8_t> bytes = Saved(p, big);
    core::ReadOnlyMemoryStream in(bytes);
    CommonUV* back = p.LoadFromStream(in);
    // The reader must stop exactly where the writer did. A count that disagreed with the shortened
    // text would shift whatever follows in a stream.
    EXPECT_EQ(in.Position(), static_cast<int64_t>(bytes.size()));
    const core::String text = p.AsVariant(back).AsString();
    EXPECT_LT(text.size(), longText.size());
    EXPECT_EQ(text, longText.substr(0, text.size()));
    p.FreeUValue(big);
    p.FreeUValue(back);
  }
  EXPECT_EQ(CompareTextLocale(u"Hello", u"hELLO"), 0);
}

TEST(OlapTypeProcessors, DateConversions) {
  double buffer = 63745142400000.0;  // day 737,791 at midnight, in milliseconds
  // Turns milliseconds into days and moves the origin: 63745142400000 / 86400000 is 737791, less
  // 693594 gives 44197.
  DataTypeProcessorClasses(DataType::oldt_DateTime).CorrectBuffer(&buffer);
  EXPECT_EQ(buffer, 44197.0);
  // One second falls on day 0, which is before the first valid day, so it raises and is not turned
  // into a date.
  double tooEarly = 1000.0;
  EXPECT_THROW(DataTypeProcessorClasses(DataType::oldt_DateTime).CorrectBuffer(&tooEarly),
               core::ConvertException);
  EXPECT_EQ(DateTimeToTimeStampDate(0), 693594);
  // The time part comes from the size of the fraction whatever the sign: 0.25 of a day is 6 hours,
  // or 21,600,000 milliseconds.
  EXPECT_EQ(DateTimeToTimeStampTime(-1.25), 21600000);
  EXPECT_EQ(TimeStampDateToDateTime(737791), 44197.0);
  EXPECT_THROW(TimeStampDateToDateTime(0), core::ConvertException);
  // A date that cannot convert: ToPointer raises, SetVariantValue stores the zero value.
  EXPECT_THROW(DataTypeProcessorClasses(DataType::oldt_Date).ToPointer(Variant(u"no date")),
               core::ConvertException);
  // Unlike the date above, an integer text that cannot be converted gives no buffer and no
  // exception, so callers must handle both outcomes.
  EXPECT_EQ(DataTypeProcessorClasses(DataType::oldt_Integer).ToPointer(Variant(u"no number")),
            nullptr);
  // Integers round halves to even.
  ValueBuffer half = DataTypeProcessorClasses(DataType::oldt_Integer).ToPointer(Variant(2.5));
  EXPECT_EQ(*static_cast<int32_t*>(half), 2);
  std::free(half);
}

TEST(OlapTypeProcessors, FieldTypesAndNotImplemented) {
  using F = platform::data::FieldType;
  EXPECT_EQ(FieldTypeDataTypes(F::ftAutoInc), DataType::oldt_Integer);
  EXPECT_EQ(FieldTypeDataTypes(F::ftFMTBcd), DataType::oldt_BCD);
  EXPECT_EQ(FieldTypeDataTypes(F::ftMemo), DataType::oldt_String);
  EXPECT_FALSE(IsDataTypeImplemented(F::ftBlob));
  BaseUniqueValues values(DataType::oldt_NotImplemented);
  const DataTypeProcessor& p = values.GetDataTypeProcessor();
  EXPECT_EQ(p.UValueSize(), 5);
  CommonUV* uv = p.NewUValue(nullptr);
  EXPECT_EQ(p.GetCaption(uv), u"NotImplementedUniqueValue");
  // The placeholder type gives Empty, not Null, and writes no bytes, so nothing can be read back
  // for it.
  EXPECT_TRUE(p.AsVariant(uv).IsEmpty());
  EXPECT_TRUE(Saved(p, uv).empty());
  p.FreeUValue(uv);
}

TEST(OlapStreamRoutines, TextsBlocksAndOldVariants) {
  core::MemoryStream out;
  WriteAnsiValue(out, nullptr);
  WriteAnsiValue(out, "");
  EXPECT_EQ(out.Data(), (std::vector<uint8_t>{0, 0, 0, 0}));
  const std::vector<uint8_t> abc{0x03, 0x00, 'A', 'B', 'C'};
  core::ReadOnlyMemoryStream abcIn(abc);
  core::String text;
  ReadAnsiText(abcIn, text);
  EXPECT_EQ(text, u"ABC");
  const std::vector<uint8_t> zero{0, 0};
  core::ReadOnlyMemoryStream zeroIn(zero);
  EXPECT_EQ(ReadUTF8AsAnsiValue(zeroIn), nullptr);

  // Code is the stored variant type and Bytes is what follows it in the stream.
  struct OldCase {
    uint16_t Code;
    std::vector<uint8_t> Bytes;
    Variant Expected;
  };
  const float single = 1.5f;
  std::vector<uint8_t> singleBytes(4);
  std::memcpy(singleBytes.data(), &single, 4);
  // Numbers are low byte first, so FE FF is -2. A single comes back as a double, the Boolean byte
  // 02 counts as true, and text under code 8 has two bytes per character while code 256 has one.
  // The unknown code 999 gives Null, not an error.
  const OldCase old[] = {
      {0, {}, Variant()},
      {1, {}, Variant::Null()},
      {2, {0xFE, 0xFF}, Variant::FromInt16(-2)},
      {4, singleBytes, Variant(1.5)},
      {11, {0x02}, Variant(true)},
      {8, {0x01, 0x00, 'x', 0x00}, Variant(u"x")},
      {256, {0x01, 0x00, 0xE9}, Variant(u"é")},
      {999, {0x01}, Variant::Null()},
  };
  for (const OldCase& c : old) {
    core::ReadOnlyMemoryStream in(c.Bytes);
    Variant value;
    ReadVariantOfType(in, c.Code, value);
    EXPECT_EQ(value, c.Expected) << c.Code;
  }
  const std::vector<uint8_t> threeBytes{1, 2, 3};
  core::ReadOnlyMemoryStream shortDouble(threeBytes);
  Variant v;
  // Code 5 is a double and needs 8 bytes; with 3 available it must raise.
  EXPECT_THROW(ReadVariantOfType(shortDouble, 5, v), Error);

  // Blocks: round trip, a negative count, a count past the end.
  core::MemoryStream block;
  block.WriteBuffer("hello", 5);
  block.SetPosition(0);
  core::MemoryStream file;
  WriteMemoryBlock(file, block);
  // Writing left the position at the end, so the file is rewound for the reader to start at the
  // count.
  file.SetPosition(0);
  core::MemoryStream back;
  ReadMemoryBlock(file, back);
  EXPECT_EQ(back.Data(), block.Data());
  EXPECT_EQ(back.Position(), 0);
  // The first count is -1. The second is 2147483647 with two bytes behind it, so the count has to
  // be checked against the stream before the target grows; the target stays empty in both cases.
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF},
                                          std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 1, 2}}) {
    core::ReadOnlyMemoryStream in(bad);
    core::MemoryStream target;
    EXPECT_THROW(ReadMemoryBlock(in, target), Error);
    EXPECT_EQ(target.Size(), 0);
  }
}

// Records of one processor for the sort.
class IntegerRecords {
 public:
  // Each value gets its own malloc buffer, which NewUValue takes over. owner_ is declared last but
  // is already built when this body runs, so p() can be used.
  explicit IntegerRecords(const std::vector<int32_t>& values) {
    for (int32_t v : values) {
      auto* buffer = static_cast<int32_t*>(std::malloc(4));
      *buffer = v;
      records.push_back(p().NewUValue(buffer));
    }
  }
  // Members are destroyed after this body, so the processor is still there to free the records.
  // Tests sort copies of the pointer list, so each record is still found here once.
  ~IntegerRecords() {
    for (CommonUV* r : records) p().FreeUValue(r);
  }
  const DataTypeProcessor& p() const { return owner_.GetDataTypeProcessor(); }
  int32_t ValueAt(const CommonUV* uv) const { return p().AsVariant(uv).AsInteger(); }
  UVCompare Compare() const {
    // The lambda keeps a pointer to this object and must not be used after it is gone.
    return [this](const CommonUV* a, const CommonUV* b) { return p().Compare(a, b); };
  }
  std::vector<CommonUV*> records;

 private:
  BaseUniqueValues owner_{DataType::oldt_Integer};
};

TEST(OlapSortRoutines, NullFirstCompanionsAndKeys) {
  IntegerRecords r({5, 0, 3, 9});
  std::vector<CommonUV*> a = r.records;
  // Both bounds are inclusive. The record given as the null one goes to the front and the others
  // follow by value: 5, 0, 3, 9 ends as the null record, 3, 5, 9.
  SortUValues(0, 3, a.data(), -1, 0, nullptr, r.records[1], r.Compare());
  EXPECT_EQ(a[0], r.records[1]);
  EXPECT_EQ((std::vector<int32_t>{r.ValueAt(a[1]), r.ValueAt(a[2]), r.ValueAt(a[3])}),
            (std::vector<int32_t>{3, 5, 9}));

  // 13 entries (insertion sort) and 200 (partitioned), with two companions moving in step.
  for (int n : {13, 14, 200}) {
    std::vector<int32_t> values;
    // Steps through 0, 41, 82, 22 and on, below 101, so the order is mixed and repeatable; 200
    // entries also bring in duplicates.
    for (int i = 0; i < n; ++i) values.push_back((i * 7919) % 101);
    // Three separate sets with equal values. After the sort, each row of the companions must still
    // match the main row by value, which shows they moved together.
    IntegerRecords main(values), first(values), second(values);
    std::vector<CommonUV*> m = main.records, c1 = first.records, c2 = second.records;
    CommonUV** companions[] = {c1.data(), c2.data()};
    SortUValues(0, n - 1, m.data(), -1, 2, companions, nullptr, main.Compare());
    for (int i = 0; i < n; ++i) {
      if (i) {
        EXPECT_LE(main.ValueAt(m[i - 1]), main.ValueAt(m[i]));
      }
      EXPECT_EQ(main.ValueAt(m[i]), first.ValueAt(c1[i]));
      EXPECT_EQ(main.ValueAt(m[i]), second.ValueAt(c2[i]));
    }
    // By the Index of the second companion's records, descending values as keys.
    for (int i = 0; i < n; ++i) c2[i]->Index = -first.ValueAt(c1[i]);
    // The 1 picks the companion at index 1 as the source of the keys. Its Index fields are
    // compared as numbers, so no compare function is passed.
    SortUValues(0, n - 1, m.data(), 1, 2, companions, nullptr, nullptr);
    for (int i = 1; i < n; ++i) EXPECT_GE(main.ValueAt(m[i - 1]), main.ValueAt(m[i]));
  }
}

}  // namespace
}  // namespace qv::olap
