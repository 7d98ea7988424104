/*
 * Checks how the containers for numbered and named PDF objects store, find and give up their
 * entries. Objects are either created in place and handed straight to a container, or also held by
 * a local from MakeRef, so the expected reference counts differ by one between the two styles.
 * Ownership is observed through ReferenceCount and through a counter that goes up when a
 * TrackedObject is destroyed. Each test builds its own containers, but within a test the checks
 * depend on the calls before them.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/tests/test_objects.h"

namespace qv::pdf {
namespace {

using test::TrackedObject;

// MaxKey is a high-water mark, not the largest key present. After 7 and 3 are added it is 7, and
// it stays 7 when 7 is removed and when the table is cleared, so a number taken as MaxKey plus one
// cannot repeat a removed one.
TEST(ObjectTable, MaxKeyOnlyGrowsAndDuplicatesAreRefused) {
  PDFBaseReferences table;
  EXPECT_EQ(table.MaxKey(), -1);
  table.Add(7, new PDFNull());
  table.Add(3, new PDFNull());
  EXPECT_EQ(table.MaxKey(), 7);
  EXPECT_THROW(table.Add(3, new PDFNull()), core::ArgumentException);
  table.Remove(7);
  EXPECT_EQ(table.MaxKey(), 7);
  EXPECT_THROW(table.Remove(7), core::ArgumentException);
  EXPECT_EQ(table.Count(), 1);
  table.Clear();
  EXPECT_EQ(table.MaxKey(), 7);
}

// Unlike the table above, a taken number does not throw here; the flag decides whether the
// newcomer is dropped or replaces the entry. The counter reaches 1 with the refused object, 2 when
// a is replaced and 3 when the replacement is removed.
TEST(Repository, AddKeepsTheFirstOrTheLastEntry) {
  std::atomic<int> destroyed{0};
  auto repository = MakeRef<PDFCustomRepository>();
  auto* a = new TrackedObject(destroyed);
  repository->Add(5, a, false);
  repository->Add(5, new TrackedObject(destroyed), false);  // refused, held by nobody: freed
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(repository->GetObject(5), a);
  // The repository holds the sole reference to a, so releasing the old entry before taking the new
  // one would free the very object being stored.
  repository->Add(5, a, true);  // the same object again keeps one reference
  EXPECT_EQ(a->ReferenceCount(), 1);
  repository->Add(5, new TrackedObject(destroyed), true);  // replaced: the old one goes
  EXPECT_EQ(destroyed, 2);
  repository->Remove(5);
  repository->Remove(5);  // absent: nothing
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(repository->MaxObjectNumber(), 5);
}

// A wrong kind is answered in two ways: GetArray and GetDictionary give null, while GetStream and
// GetInteger throw. A caller of the latter two must know the kind beforehand.
TEST(Repository, TypedLookupsAndResolution) {
  auto repository = MakeRef<PDFCustomRepository>();
  auto dictionary = MakeRef<PDFDictionary>();
  auto stream = MakeRef<PDFStream>(PDFBytesArray{1}, nullptr, dictionary.get());
  // GetStream(2) below finds the stream through this link; constructing the stream with the
  // dictionary is a separate step.
  dictionary->SetStreamRef(stream.get());
  repository->Add(1, stream.get(), true);
  repository->Add(2, dictionary.get(), true);
  repository->Add(3, new PDFArray(), true);
  repository->Add(4, new PDFInteger(9), true);
  repository->Add(5, new PDFDouble(1.5), true);
  repository->Add(6, new PDFName(u"N"), true);

  EXPECT_EQ(repository->GetArray(99), nullptr);
  EXPECT_NE(repository->GetArray(3), nullptr);
  EXPECT_EQ(repository->GetArray(4), nullptr);
  EXPECT_EQ(repository->GetDictionary(1), dictionary.get());  // a stream gives its dictionary
  EXPECT_EQ(repository->GetDictionary(6), nullptr);
  EXPECT_EQ(repository->GetStream(2), stream.get());  // the dictionary's stream
  EXPECT_EQ(repository->GetStream(99), nullptr);
  EXPECT_THROW(repository->GetStream(6), core::InvalidCastException);
  EXPECT_EQ(repository->GetInteger(4)->Value(), 9);
  EXPECT_THROW(repository->GetInteger(5), core::InvalidCastException);
  EXPECT_EQ(repository->GetNumericObject(4)->AsDouble(), 9.0);
  EXPECT_EQ(repository->GetNumericObject(5)->AsDouble(), 1.5);

  auto toInteger = MakeRef<PDFReference>(4, 7);  // the generation is not checked
  EXPECT_EQ(repository->ResolveReference(toInteger.get()), repository->GetObject(4));
  auto missing = MakeRef<PDFReference>(42, 0);
  EXPECT_EQ(repository->ResolveReference(missing.get()), nullptr);
  auto direct = MakeRef<PDFInteger>(1);
  // An object that is not a reference comes back as itself, so callers need not test for a
  // reference first.
  EXPECT_EQ(repository->ResolveReference(direct.get()), direct.get());
  EXPECT_EQ(repository->ResolveReference(nullptr), nullptr);
  repository->Clear();
  EXPECT_EQ(repository->GetObject(4), nullptr);
}

TEST(UniqueReferences, KeysAndNumbersHoldOneReference) {
  PDFUniqueReferences registry;
  auto font = MakeRef<PDFDictionary>();
  font->SetNumber(12);
  registry.Add(u"font", 12, font.get());
  // One reference is the local's and one the registry's, although the registry finds the object by
  // key and by number.
  EXPECT_EQ(font->ReferenceCount(), 2);
  auto other = MakeRef<PDFDictionary>();
  registry.Add(u"font", 13, other.get());  // key present: unchanged, even for another number
  EXPECT_FALSE(registry.ContainsKey(u"none", 13));
  EXPECT_EQ(other->ReferenceCount(), 1);
  registry.Add(u"byKey", kNotSetValue, other.get());  // no number: key and list only
  PDFBase* found = nullptr;
  EXPECT_TRUE(registry.TryGetValue(12, found));
  EXPECT_EQ(found, font.get());
  EXPECT_FALSE(registry.TryGetValue(kNotSetValue, found));
  EXPECT_TRUE(registry.ContainsKey(u"byKey", 0));
  EXPECT_TRUE(registry.ContainsValue(other.get()));
  // Removing by key must also drop the number entry, or 12 would still lead to an object the
  // registry no longer holds.
  registry.Remove(u"font");
  EXPECT_FALSE(registry.TryGetValue(12, found));
  EXPECT_EQ(font->ReferenceCount(), 1);
  registry.Clear();
  EXPECT_EQ(other->ReferenceCount(), 1);
}

TEST(NamedObjectDictionary, NewNamesSkipTheTakenOnes) {
  PDFNamedObjectDictionary names(u"Font", u"F");
  PDFStringReferencedObjectDictionary resources;
  resources.AddOrSetValue(u"F0", nullptr);
  resources.AddOrSetValue(u"F1", nullptr);
  EXPECT_EQ(names.GetNewResourceName(resources), u"F2");
  // The counter moves past the name just given, to 4 rather than 3, so F3 is skipped although it
  // is free.
  EXPECT_EQ(names.NextResourceNumber(), 4);
  EXPECT_EQ(names.GetNewResourceName(resources), u"F4");
  names.Names()[u"F4"] = 17;
  EXPECT_TRUE(names.ContainsValue(17));
  EXPECT_EQ(names.ResourceKey(), u"Font");
}

TEST(Containers, ReferencedObjectMapsExtractWithoutReleasing) {
  std::atomic<int> destroyed{0};
  PDFStringReferencedObjectDictionary map;
  map.AddOrSetValue(u"a", new TrackedObject(destroyed));
  // The map's reference passes to the caller: a count of 2 here would mean that the object
  // outlives the reset of taken below.
  Ref<PDFReferencedObject> taken = map.Extract(u"a");
  EXPECT_FALSE(map.ContainsKey(u"a"));
  EXPECT_EQ(taken->ReferenceCount(), 1);
  EXPECT_EQ(destroyed, 0);
  taken = nullptr;
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(map.Extract(u"missing"), nullptr);

  PDFSortedIntegerStringDictionary sorted{{5, u"e"}, {1, u"a"}, {3, u"c"}};
  std::vector<int32_t> keys;
  for (const auto& [key, value] : sorted) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 3, 5}));
  PDFSmallIntegerDictionary small;
  small[1] = 2;
  PDFSmallIntegerDictionary copy;
  copy[9] = 9;
  // Assign replaces the content instead of merging, so the entry for 9 is gone.
  copy.Assign(small);
  EXPECT_EQ(copy, small);

  PDFFactory<int> factory;
  EXPECT_TRUE(factory.Register(u"A85", 1));
  EXPECT_FALSE(factory.Register(u"A85", 2));  // the first registration wins
  int cls = 0;
  EXPECT_TRUE(factory.TryGetClass(u"A85", cls));
  EXPECT_EQ(cls, 1);
  EXPECT_FALSE(factory.TryGetClass(u"a85", cls));  // exact names
  factory.UnregisterClass(u"A85");
  EXPECT_FALSE(factory.TryGetClass(u"A85", cls));
}

}  // namespace
}  // namespace qv::pdf
