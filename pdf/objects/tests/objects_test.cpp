#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/objects/tests/test_objects.h"

namespace qv::pdf {
namespace {

using test::TrackedObject;

TEST(ReferenceRules, ReleaseAtOneOrBelowFreesAndContainersCountTheirHolds) {
  std::atomic<int> destroyed{0};
  // A new object released once by its creator is destroyed.
  (new TrackedObject(destroyed))->Release();
  EXPECT_EQ(destroyed, 1);

  // Added to an array and removed again: destroyed by the removal.
  auto array = MakeRef<PDFArray>();
  array->Add(new TrackedObject(destroyed));
  EXPECT_EQ(array->Elements(0)->ReferenceCount(), 1);
  array->SetElements(0, nullptr);
  EXPECT_EQ(destroyed, 2);

  // The same object twice under one key keeps one reference; under two keys two.
  auto dictionary = MakeRef<PDFDictionary>();
  auto* shared = new TrackedObject(destroyed);
  dictionary->Add(u"A", shared);
  dictionary->Add(u"A", shared);
  EXPECT_EQ(shared->ReferenceCount(), 1);
  dictionary->Add(u"B", shared);
  EXPECT_EQ(shared->ReferenceCount(), 2);
  dictionary->Add(u"A", new PDFInteger(1));  // replacing releases
  EXPECT_EQ(shared->ReferenceCount(), 1);
  dictionary = nullptr;  // destroying the container releases the rest
  EXPECT_EQ(destroyed, 3);

  // ChangeObject: the same object is no change; a new one is referenced, the old
  // released.
  Ref<PDFBase> field;
  auto* first = new TrackedObject(destroyed);
  EXPECT_TRUE(ChangeObject(field, first));
  EXPECT_FALSE(ChangeObject(field, first));
  EXPECT_EQ(first->ReferenceCount(), 1);
  EXPECT_TRUE(ChangeObject(field, static_cast<PDFBase*>(nullptr)));
  EXPECT_EQ(destroyed, 4);
  ReleaseObject(nullptr);

  // Extracting keeps the count: the element passes to the caller, who may hand it to
  // a new owner after resetting the count.
  PDFBaseList list;
  list.Add(new TrackedObject(destroyed));
  Ref<PDFBase> taken = list.Extract(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(taken->ReferenceCount(), 1);
  PDFBase* raw = taken.Detach();
  raw->ResetReferenceCount();
  auto owner = MakeRef<PDFArray>();
  owner->Add(raw);
  EXPECT_EQ(raw->ReferenceCount(), 1);
  owner = nullptr;
  EXPECT_EQ(destroyed, 5);
}

TEST(ReferenceRules, ThreadsDroppingTheLastTwoReferencesFreeTheObjectOnce) {
  std::atomic<int> destroyed{0};
  constexpr int kRounds = 500;
  for (int round = 0; round < kRounds; ++round) {
    auto* object = new TrackedObject(destroyed);
    object->Reference();
    object->Reference();
    std::atomic<bool> go{false};
    auto drop = [&] {
      while (!go.load()) {
      }
      object->Release();
    };
    std::thread a(drop), b(drop);
    go = true;
    a.join();
    b.join();
  }
  EXPECT_EQ(destroyed, kRounds);
}

TEST(Values, KindsClassesAndNotSetValues) {
  // Byte strings, plain values and base streams report Null; the rest their kind.
  struct Case {
    Ref<PDFBase> Object;
    PDFBaseType Type;
  } cases[] = {
      {MakeRef<PDFBoolean>(true), PDFBaseType::Boolean},
      {MakeRef<PDFNull>(), PDFBaseType::Null},
      {MakeRef<PDFInteger>(5), PDFBaseType::Integer},
      {MakeRef<PDFDouble>(5.0), PDFBaseType::Double},
      {MakeRef<PDFNumericObject>(5.0), PDFBaseType::Double},
      {MakeRef<PDFString>(u"a"), PDFBaseType::String},
      {MakeRef<PDFName>(u"a"), PDFBaseType::Name},
      {MakeRef<PDFComment>(u"a"), PDFBaseType::Comment},
      {MakeRef<PDFBytes>(PDFBytesArray{1}), PDFBaseType::Null},
      {MakeRef<PDFSpecialBytes>(PDFBytesArray{1}), PDFBaseType::Null},
      {MakeRef<PDFPlaceHolder>(3), PDFBaseType::Null},
      {MakeRef<PDFReference>(1, 0), PDFBaseType::IndirectReference},
      {MakeRef<PDFStreamElement>(9, 2), PDFBaseType::StreamElement},
      {MakeRef<PDFIndirectObject>(1, 0, PDFBytesArray{}), PDFBaseType::IndirectObject},
      {MakeRef<PDFArray>(), PDFBaseType::Array},
      {MakeRef<PDFDictionary>(), PDFBaseType::Dictionary},
      {MakeRef<PDFBaseStream>(), PDFBaseType::Null},
      {MakeRef<PDFStream>(PDFBytesArray{}, nullptr, nullptr), PDFBaseType::Stream},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Object->ObjectType(), c.Type);

  // Equals compares classes, not values.
  auto five = MakeRef<PDFInteger>(5);
  EXPECT_TRUE(five->Equals(MakeRef<PDFInteger>(5).get()));
  EXPECT_TRUE(five->Equals(MakeRef<PDFInteger>(6).get()));
  EXPECT_FALSE(five->Equals(MakeRef<PDFDouble>(5.0).get()));
  EXPECT_FALSE(five->Equals(nullptr));

  // A direct object has no number; a free cross-reference entry keeps the next free
  // object number in Offset.
  EXPECT_EQ(MakeRef<PDFNull>()->Number(), kNotSetValue);
  auto free = MakeRef<PDFReference>(3, 65535, 7, true, false);
  EXPECT_TRUE(free->IsFree());
  EXPECT_EQ(free->Offset(), 7);
  auto element = MakeRef<PDFStreamElement>(12, 4);
  EXPECT_EQ(element->Number(), 12);
  EXPECT_EQ(element->Generation(), 0);
  EXPECT_EQ(element->Index(), 4);

  struct Valid {
    int32_t Value;
    bool Expected;
  } integers[] = {{-2147483647 - 1, false},
                  {-2147483647, false},
                  {-2147483646, false},
                  {-2147483645, true},
                  {0, true},
                  {2147483647, true}};
  for (const Valid& v : integers) EXPECT_EQ(IsIntegerValid(v.Value), v.Expected) << v.Value;
  EXPECT_FALSE(IsDoubleValid(-2147483647.5));
  EXPECT_FALSE(IsDoubleValid(-2147483646.0));
  EXPECT_TRUE(IsDoubleValid(-2147483645.9));
}

TEST(Values, StringsKeepBytesOrTextAndDecodeTheSameWay) {
  // Bytes read from a file stay bytes: one character per byte.
  const PDFBytesArray raw{0x41, 0xE9, 0x80};
  auto bytes = MakeRef<PDFString>(raw);
  EXPECT_FALSE(bytes->IsText());
  EXPECT_EQ(bytes->Value(), (core::String{u'A', u'\u00E9', u'\u0080'}));
  EXPECT_EQ(bytes->Bytes(), raw);
  EXPECT_EQ(bytes->Text(), u"A\u00E9\u2022");  // document encoding: 0x80 is a bullet

  // A text the program set is kept as text; its bytes are FE FF and UTF-16BE once a
  // character is 127 or above, and Text gives the text back.
  auto text = MakeRef<PDFString>(u"Ž\u65E5");
  EXPECT_TRUE(text->IsText());
  EXPECT_EQ(text->Bytes(), (PDFBytesArray{0xFE, 0xFF, 0x01, 0x7D, 0x65, 0xE5}));
  EXPECT_EQ(text->Text(), u"Ž\u65E5");
  auto ascii = MakeRef<PDFString>(u"plain");
  EXPECT_EQ(ascii->Bytes(), (PDFBytesArray{'p', 'l', 'a', 'i', 'n'}));
  EXPECT_EQ(ascii->Text(), u"plain");

  // Setting a value makes a text.
  bytes->SetValue(u"new");
  EXPECT_TRUE(bytes->IsText());
  // Names and comments hold their characters as bytes.
  EXPECT_EQ(MakeRef<PDFName>(u"F1")->Bytes(), (PDFBytesArray{'F', '1'}));
}

TEST(Arrays, AddersElementsAndStringJoining) {
  auto array = MakeRef<PDFArray>();
  array->Add(int32_t{7});
  array->Add(2.5);
  array->Add(1.5f);
  array->Add(true);
  array->Add(u"text");
  array->AddName(u"N");
  array->AddBytes({1, 2});
  array->AddNull();
  array->AddReference(12);
  array->Add(core::PointF{3, 4});
  array->Add(DoubleRange{5, 6});
  const double reals[] = {7, 8};
  array->Add(std::span<const double>(reals));
  const PDFBaseType expected[] = {
      PDFBaseType::Integer, PDFBaseType::Double, PDFBaseType::Double,
      PDFBaseType::Boolean, PDFBaseType::String, PDFBaseType::Name,
      PDFBaseType::Null,    PDFBaseType::Null,   PDFBaseType::IndirectReference,
      PDFBaseType::Double,  PDFBaseType::Double, PDFBaseType::Double,
      PDFBaseType::Double,  PDFBaseType::Double, PDFBaseType::Double};
  ASSERT_EQ(array->Count(), static_cast<int32_t>(std::size(expected)));
  for (int32_t i = 0; i < array->Count(); ++i)
    EXPECT_EQ(array->Elements(i)->ObjectType(), expected[i]) << i;
  EXPECT_NE(dynamic_cast<PDFBytes*>(array->Elements(6)), nullptr);
  EXPECT_EQ(array->Elements(8)->Number(), 12);
  EXPECT_EQ(array->Elements(8)->Generation(), 0);
  EXPECT_EQ(array->GetSingle(10), 4.0f);
  EXPECT_EQ(array->GetSingle(3), 0.0f);  // not numeric
  float single = 0;
  EXPECT_TRUE(array->TryGetSingle(0, single));
  EXPECT_EQ(single, 7.0f);
  PDFString* string = nullptr;
  EXPECT_TRUE(array->TryGetString(5, string));  // names are strings too
  PDFArray* inner = nullptr;
  EXPECT_FALSE(array->TryGetArray(8, inner));  // references are not resolved
  EXPECT_THROW(array->Elements(15), core::ArgumentOutOfRangeException);
  EXPECT_THROW(array->Elements(-1), core::ArgumentOutOfRangeException);

  // AsString: string values joined, CR LF after each string that is not the last
  // element.
  auto a = MakeRef<PDFArray>();
  a->Add(u"a");
  a->Add(int32_t{3});
  a->Add(u"b");
  EXPECT_TRUE(a->IsString());
  EXPECT_EQ(a->AsString(), u"a\r\nb");
  auto b = MakeRef<PDFArray>();
  b->Add(u"a");
  b->Add(u"b");
  b->Add(int32_t{3});
  EXPECT_EQ(b->AsString(), u"a\r\nb\r\n");
  EXPECT_FALSE(MakeRef<PDFArray>()->IsString());
}

TEST(Dictionaries, AddNullStoresNullAndTheStreamLinkIsPlain) {
  auto dictionary = MakeRef<PDFDictionary>();
  dictionary->Add(u"Key", static_cast<PDFBase*>(nullptr));
  EXPECT_TRUE(dictionary->Contains(u"Key"));
  ASSERT_NE(dictionary->GetObject(u"Key"), nullptr);
  EXPECT_EQ(dictionary->GetObject(u"Key")->ObjectType(), PDFBaseType::Null);
  int32_t number = 0;
  dictionary->Add(u"R", new PDFReference(42, 0));
  EXPECT_TRUE(dictionary->TryGetReference(u"R", number));
  EXPECT_EQ(number, 42);
  EXPECT_FALSE(dictionary->TryGetReference(u"Missing", number));
  std::vector<core::String> keys;
  dictionary->EnumKeys([&](const core::String& key) { keys.push_back(key); });
  EXPECT_EQ(keys, (std::vector<core::String>{u"Key", u"R"}));
  dictionary->EnumKeys(nullptr);
  EXPECT_THROW(dictionary->AddReference(u"X", PDFBytesArray{1}, false), PDFException);

  // Many keys: lookups keep working past the small-map limit, in insertion order.
  for (int32_t i = 0; i < 100; ++i) dictionary->Add(u"K" + core::IntToStr(i), i);
  EXPECT_EQ(dictionary->GetInteger(u"K57", -1), 57);
  EXPECT_EQ(dictionary->Entries()[2].Key, u"K0");

  // The stream holds its dictionary; the dictionary's link back takes no reference
  // and is cleared when the stream lets go of it.
  auto streamDictionary = MakeRef<PDFDictionary>();
  {
    auto stream = MakeRef<PDFStream>(PDFBytesArray{1, 2}, nullptr, streamDictionary.get());
    streamDictionary->SetStreamRef(stream.get());
    EXPECT_EQ(streamDictionary->ReferenceCount(), 2);
    EXPECT_EQ(stream->ReferenceCount(), 1);
  }
  EXPECT_EQ(streamDictionary->ReferenceCount(), 1);
  EXPECT_EQ(streamDictionary->StreamRef(), nullptr);
}

TEST(Streams, DataIsDecryptedWithTheObjectNumberUnlessEmpty) {
  auto encryption = std::make_shared<test::XorEncryption>();
  const PDFBytesArray plain{'d', 'a', 't', 'a'};
  auto stream = MakeRef<PDFStream>(test::XorEncryption::Apply(plain, 7), encryption,
                                   MakeRef<PDFDictionary>().get());
  stream->SetNumber(7);
  EXPECT_EQ(stream->DecryptedData(), plain);
  // Without a "Filter" the data comes out decrypted but otherwise unchanged; without
  // decryption it is the raw data.
  EXPECT_EQ(stream->UncompressedData(), plain);
  EXPECT_EQ(stream->UncompressData(false), stream->Data());
  const int calls = encryption->decryptCalls;
  auto empty = MakeRef<PDFStream>(PDFBytesArray{}, encryption, nullptr);
  EXPECT_TRUE(empty->DecryptedData().empty());
  EXPECT_EQ(encryption->decryptCalls, calls);  // empty data is not passed to Decrypt
}

TEST(StreamFilters, ChainsFollowFilterAndDecodeParms) {
  // Filters nobody registered pass the data through, each with its parameters.
  auto dictionary = MakeRef<PDFDictionary>();
  auto filters = MakeRef<PDFArray>();
  filters->AddName(u"NoSuchDecode");
  filters->AddName(u"Crypt");
  dictionary->Add(u"Filter", filters.get());
  auto parameters = MakeRef<PDFArray>();
  parameters->Add(MakeRef<PDFDictionary>().get());
  dictionary->Add(u"DecodeParms", parameters.get());
  auto chain = PDFStreamFilterFactory::CreateFilterChain(dictionary.get());
  ASSERT_EQ(chain->Count(), 2);
  EXPECT_EQ(chain->Items(0)->GetShortName(), u"_");
  EXPECT_EQ(chain->Items(1)->EODToken(), nullptr);

  auto single = MakeRef<PDFDictionary>();
  single->AddName(u"Filter", u"Unknown");
  EXPECT_EQ(PDFStreamFilterFactory::CreateFilterChain(single.get())->Count(), 1);
  auto other = MakeRef<PDFDictionary>();
  other->Add(u"Filter", int32_t{3});  // neither a name nor an array
  EXPECT_EQ(PDFStreamFilterFactory::CreateFilterChain(other.get())->Count(), 0);
  EXPECT_EQ(PDFStreamFilterFactory::CreateFilterChain(nullptr)->Count(), 0);

  auto stream = MakeRef<PDFStream>(PDFBytesArray{1, 2, 3}, nullptr, dictionary.get());
  EXPECT_EQ(stream->UncompressedData(), (PDFBytesArray{1, 2, 3}));
}

}  // namespace
}  // namespace qv::pdf
