// Lists with set-like assignment and sorting, owning lists, collection items with
// unique names, maps and dictionaries, and the unit registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/components/string_list.h"
#include "reports/foundation/digests.h"
#include "reports/foundation/lists.h"
#include "reports/foundation/maps.h"

namespace qv::report::foundation {
namespace {

using platform::components::ListError;

// Counts live instances, so tests see which objects a container freed.
class Tracked : public Object {
 public:
  // The counter belongs to the test and has to outlive each instance, since the destructor still
  // writes to it.
  explicit Tracked(int* alive) : alive_(alive) { ++*alive_; }
  ~Tracked() override { --*alive_; }

 private:
  int* alive_;
};

// Copies the pointers out, so a list's contents and order can be compared with a plain vector in
// one expectation.
std::vector<void*> ItemsOf(const List& list) {
  return std::vector<void*>(list.Items(), list.Items() + list.Count());
}

TEST(List, GrowthSteps) {
  List list;
  int x = 0;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 17; ++i) {
    list.Add(&x);
    // Records a capacity only when it changes, so the vector holds the growth steps and not one
    // entry for each Add.
    if (capacities.empty() || capacities.back() != list.Capacity())
      capacities.push_back(list.Capacity());
  }
  // 16 covers the first sixteen items, and the seventeenth forces 32.
  EXPECT_EQ(capacities, (std::vector<int32_t>{16, 32}));
  while (list.Count() < 33) list.Add(&x);
  EXPECT_EQ(list.Capacity(), 64);
  list.SetCapacity(200);
  while (list.Count() < 201) list.Add(&x);
  // From 200 the step is half the capacity, whereas the smaller lists above doubled.
  EXPECT_EQ(list.Capacity(), 300);
}

TEST(List, MisuseRaisesAndLeavesTheListUnchanged) {
  List list;
  int a = 0, b = 0;
  list.Add(&a);
  list.Add(&b);
  struct Case {
    std::function<void()> Op;
    const char16_t* Message;
  };
  // Each operation is tried on the same two-item list, so a case that changed it would also upset
  // the cases after it.
  const Case cases[] = {
      {[&] { list.Delete(2); }, u"List index out of bounds (2)"},
      {[&] { list.Insert(3, &a); }, u"List index out of bounds (3)"},
      {[&] { list.Get(-1); }, u"List index out of bounds (-1)"},
      {[&] { list.Put(5, &a); }, u"List index out of bounds (5)"},
      {[&] { list.Exchange(0, 9); }, u"List index out of bounds (9)"},
      {[&] { list.Move(0, 2); }, u"List index out of bounds (2)"},
      {[&] { list.SetCount(-4); }, u"List count out of bounds (-4)"},
      {[&] { list.SetCapacity(1); }, u"List capacity out of bounds (1)"},
  };
  for (const Case& c : cases) {
    try {
      c.Op();
      // Reached only when the operation did not throw; a failed case is recorded and the loop goes
      // on.
      ADD_FAILURE() << core::U8(c.Message);
    } catch (const ListError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // Checked after each error: both items must still be there, in their order.
    EXPECT_EQ(ItemsOf(list), (std::vector<void*>{&a, &b}));
  }
}

TEST(List, PackReverseMoveAndSetOperators) {
  // Only the addresses of these integers matter; their values are not used.
  int A = 0, B = 0, C = 0;
  void* a = &A;
  void* b = &B;
  void* c = &C;
  List list;
  for (void* p : std::vector<void*>{a, nullptr, b, nullptr}) list.Add(p);
  // Pack drops the null entries and closes the gaps, keeping a before b.
  list.Pack();
  EXPECT_EQ(ItemsOf(list), (std::vector<void*>{a, b}));
  list.Add(c);
  list.Reverse();
  EXPECT_EQ(ItemsOf(list), (std::vector<void*>{c, b, a}));
  // The item at 0 is taken out and put back at 2, so c, b, a becomes b, a, c.
  list.Move(0, 2);
  EXPECT_EQ(ItemsOf(list), (std::vector<void*>{b, a, c}));

  struct Case {
    ListAssignOp Op;
    std::vector<void*> Dest, Source, Expected;
  };
  // The expected order matters as much as the membership: And keeps the destination's order (a, c)
  // although the source lists c first, while DestUnique answers the source's own items backwards,
  // as c, b.
  const Case cases[] = {
      {ListAssignOp::Copy, {a}, {b, c}, {b, c}},
      {ListAssignOp::And, {a, b, c}, {c, a}, {a, c}},
      {ListAssignOp::Or, {a, b}, {c, b, a}, {a, b, c}},
      {ListAssignOp::Xor, {a, b}, {b, c}, {a, c}},
      {ListAssignOp::SrcUnique, {a, b, c}, {b}, {a, c}},
      {ListAssignOp::DestUnique, {a}, {a, b, c}, {c, b}},
  };
  for (const Case& k : cases) {
    List dest, source;
    for (void* p : k.Dest) dest.Add(p);
    for (void* p : k.Source) source.Add(p);
    dest.Assign(source, k.Op);
    EXPECT_EQ(ItemsOf(dest), k.Expected) << static_cast<int>(k.Op);
  }
  // The same operators over long lists (hashed membership) agree with the short form.
  std::vector<int> many(100);
  List big, src;
  for (int i = 0; i < 100; ++i) big.Add(&many[static_cast<size_t>(i)]);
  // Takes the even positions from 50 to 98, which are 25 items, so 75 of the 100 remain after
  // SrcUnique.
  for (int i = 50; i < 100; i += 2) src.Add(&many[static_cast<size_t>(i)]);
  big.Assign(src, ListAssignOp::SrcUnique);
  EXPECT_EQ(big.Count(), 75);
  EXPECT_EQ(big.IndexOf(&many[50]), -1);
  // Of the items before this one only number 50 was removed, so it moves down by one place, from
  // 51 to 50.
  EXPECT_EQ(big.IndexOf(&many[51]), 50);
}

TEST(List, SortMatchesTheStandardOrderAtEverySize) {
  // The fixed seed makes each run sort the same values, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 13, 14, 15, 100, 5000}) {
    std::vector<intptr_t> values(static_cast<size_t>(n));
    for (auto& v : values) v = static_cast<intptr_t>(rng() % 50);  // many equal keys
    List list;
    // Adding 1 keeps a key of 0 from becoming a null pointer; the comparison at the end adds the
    // same 1.
    for (intptr_t v : values) list.Add(reinterpret_cast<void*>(v + 1));
    list.Sort([](void* x, void* y) {
      const auto p = reinterpret_cast<intptr_t>(x), q = reinterpret_cast<intptr_t>(y);
      return p < q ? -1 : p > q ? 1 : 0;
    });
    std::sort(values.begin(), values.end());
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(reinterpret_cast<intptr_t>(list.Get(i)), values[static_cast<size_t>(i)] + 1) << n;
  }
}

TEST(List, OwningListsFreeAsTheyShould) {
  int alive = 0;
  {
    ObjectList list(true);
    auto* kept = new Tracked(&alive);
    list.Add(new Tracked(&alive));
    list.Add(kept);
    list.Delete(0);  // frees
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(list.Extract(kept), kept);  // does not free
    EXPECT_EQ(alive, 1);
    // Extract handed the object back, so the test has to delete it.
    delete kept;
    // Leaves one object in the list, so that the list's destructor has something to free.
    list.Add(new Tracked(&alive));
  }
  EXPECT_EQ(alive, 0);
  {
    OwnObjList own(true);
    auto* t = new Tracked(&alive);
    own.Add(t);
    // A null is ignored here, so the count stays at 1.
    own.AddNonZero(nullptr);
    EXPECT_EQ(own.Count(), 1);
    own.Remove(t);  // removing single items never frees
    EXPECT_EQ(alive, 1);
    own.Add(t);
    OwnObjList copy(false);
    // The copy starts as a non-owner and ends as the owner. If both lists owned the object it
    // would be deleted twice, and if neither did, alive would stay at 1.
    copy.Assign(own);  // ownership moves with the items
    EXPECT_TRUE(copy.OwnsObjects());
    EXPECT_FALSE(own.OwnsObjects());
  }
  EXPECT_EQ(alive, 0);
}

// ---- collection items with unique names ----

class InheritingItem : public CollectionItem {
 public:
  bool IsUniqueNameStored() const override { return true; }
};

TEST(Collection, UniqueIndexesOfNewItems) {
  struct Case {
    std::vector<int32_t> Existing;
    int32_t Expected;
  };
  // The new index is not simply the lowest free one: with 1 and 3 taken the answer is 4, not 2,
  // and a lone 0 gives 2.
  const Case cases[] = {{{}, 1}, {{2, 3}, 1}, {{1, 3}, 4}, {{0}, 2}};
  for (const Case& c : cases) {
    Collection coll([] { return std::make_unique<InheritingItem>(); });
    for (int32_t index : c.Existing) {
      auto* item = static_cast<InheritingItem*>(coll.Add());
      // Overrides the index the item got on being added, which sets up the gaps the case
      // describes.
      item->SetUniqueIndex(index);
    }
    auto* added = static_cast<InheritingItem*>(coll.Add());
    EXPECT_EQ(added->UniqueIndex(), c.Expected);
    EXPECT_EQ(added->InheritedName(), u"rpUIN" + core::IntToStr(c.Expected));
    EXPECT_EQ(coll.FindByName(added->InheritedName()), added);
    EXPECT_EQ(coll.FindByName(u"rpuin1"), nullptr);  // exact case
  }
  Collection plain([] { return std::make_unique<CollectionItem>(); });
  // An item that does not override IsUniqueNameStored keeps index 0.
  EXPECT_EQ(static_cast<CollectionItem*>(plain.Add())->UniqueIndex(), 0);
}

// ---- maps and dictionaries ----

TEST(Dictionaries, ElfHash) {
  EXPECT_EQ(ELFHash(u"A"), 65u);
  // Each step shifts the hash left by 4 and adds the character: 65 * 16 + 66 = 1106.
  EXPECT_EQ(ELFHash(u"AB"), 1106u);
  EXPECT_EQ(ELFHash(u""), 0u);
  // The algorithm folds the top four bits back and clears them, so a 32-bit result stays below
  // 2^28 for any length.
  EXPECT_LT(ELFHash(u"a rather long name that overflows the first bits many times"), 1u << 28);
}

TEST(Dictionaries, CaseInsensitiveStringDictionary) {
  StringDictionary d(false);
  d.Add(u"Key", u"one");
  EXPECT_EQ(d.Get(u"key"), u"one");
  try {
    d.Add(u"KEY", u"two");
    FAIL();
  } catch (const ListError& e) {
    EXPECT_EQ(e.Message(), u"Duplicates not allowed");
  }
  // Replaces the value under the existing key, whatever the letter case, so the count remains 1.
  d.AddOrSetValue(u"kEy", u"two");
  EXPECT_EQ(d.Get(u"Key"), u"two");
  EXPECT_EQ(d.Count(), 1);
  // Starts with a text to show that a failed lookup empties the output and does not leave the old
  // value in place.
  String v = u"stale";
  EXPECT_FALSE(d.TryGetValue(u"other", v));
  EXPECT_EQ(v, u"");
  try {
    d.Get(u"other");
    FAIL();
  } catch (const ListError& e) {
    EXPECT_EQ(e.Message(), u"Item not found");
  }
  StringDictionary exact(true);
  exact.Add(u"Key", u"1");
  EXPECT_FALSE(exact.ContainsKey(u"key"));
  EXPECT_TRUE(exact.Remove(u"Key"));
  EXPECT_FALSE(exact.Remove(u"Key"));
  EXPECT_TRUE(exact.Keys().empty());
}

TEST(Dictionaries, OwnershipOfKeysAndValues) {
  int alive = 0;
  {
    ObjectDictionary d({DictionaryOwnership::OwnsValues});
    // Keys on the stack must not be deleted, which holds here because the dictionary owns only its
    // values.
    Object key1, key2;
    d.Add(&key1, new Tracked(&alive));
    auto* same = new Tracked(&alive);
    d.AddOrSetValue(&key1, same);  // the old value is freed
    EXPECT_EQ(alive, 1);
    // Freeing the old value without comparing it to the new one would leave the dictionary with a
    // deleted object.
    d.AddOrSetValue(&key1, same);  // the same object again stays alive
    EXPECT_EQ(alive, 1);
    d.Add(&key2, new Tracked(&alive));
    EXPECT_EQ(d.Get(&key1), same);
    EXPECT_EQ(d.Keys().size(), 2u);
    d.Clear();
    EXPECT_EQ(alive, 0);
    // Added after Clear, so the destructor's own freeing is tested as well.
    d.Add(&key1, new Tracked(&alive));
  }
  EXPECT_EQ(alive, 0);
  {
    ObjectDictionary d({DictionaryOwnership::OwnsKeys});
    auto* key = new Tracked(&alive);
    Object value;
    d.Add(key, &value);
    EXPECT_TRUE(d.Remove(key));  // frees the key
    EXPECT_EQ(alive, 0);
  }
  {
    NamedObjectDictionary d(true);
    d.Add(u"a", new Tracked(&alive));
    d.Add(u"A", new Tracked(&alive));  // case-sensitive
    EXPECT_EQ(d.Count(), 2);
  }
  EXPECT_EQ(alive, 0);
}

TEST(Dictionaries, ManyKeysKeepChainOrderAndAllValues) {
  StringDictionary d(false);
  // With this many entries, chains and any growth of the table are exercised; the lookups use
  // upper case to cover the case-insensitive path too.
  for (int i = 0; i < 20000; ++i) d.Add(u"name" + core::IntToStr(i), core::IntToStr(i));
  for (int i = 0; i < 20000; i += 97)
    EXPECT_EQ(d.Get(u"NAME" + core::IntToStr(i)), core::IntToStr(i));
  // Removes every second name, which must leave exactly the 10000 odd ones.
  for (int i = 0; i < 20000; i += 2) EXPECT_TRUE(d.Remove(u"name" + core::IntToStr(i)));
  EXPECT_EQ(d.Count(), 10000);
  EXPECT_EQ(d.Keys().size(), 10000u);
}

TEST(Dictionaries, RawMapCopiesKeysAndValues) {
  // The 4 and 8 match the byte sizes of the uint32_t keys and double values used below; the hash
  // returns the key itself.
  Map m(
      4, [](const void* k) { return *static_cast<const uint32_t*>(k); }, 8);
  const uint32_t k1 = 5, k2 = 5 + 691;  // one chain
  const double v1 = 1.5, v2 = 2.5;
  m.Add(&k1, &v1);
  m.Add(&k2, &v2);
  EXPECT_EQ(*static_cast<double*>(m.Get(&k2)), 2.5);
  const std::vector<void*> keys = m.Keys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(*static_cast<uint32_t*>(keys[0]), 5u);  // insertion order within the chain
  // Removes the first entry of the shared chain; the second must still be found behind it.
  EXPECT_TRUE(m.Remove(&k1));
  EXPECT_FALSE(m.ContainsKey(&k1));
  EXPECT_TRUE(m.ContainsKey(&k2));
}

TEST(UnitRegistry, RegisterAndUnregister) {
  RegisteredUnitRepository& r = RegisteredUnits();
  r.RegisterUnit(u"TrpDBDataset", u"rpADO");
  r.RegisterUnit(u"TrpDBDataset", u"rpSQLite");
  // A repeated registration adds nothing: two units are counted, and one unregistering each
  // empties the list.
  r.RegisterUnit(u"TrpDBDataset", u"rpADO");
  EXPECT_EQ(r.GetUnits(u"TrpDBDataset")->Count(), 2);
  EXPECT_EQ(r.GetUnits(u"trpdbdataset")->Count(), 0);  // class names are case-sensitive
  r.UnregisterUnit(u"TrpDBDataset", u"rpADO");
  r.UnregisterUnit(u"TrpDBDataset", u"rpSQLite");
  // A class without units still answers a list, an empty one, so its count can be read directly.
  EXPECT_EQ(r.GetUnits(u"TrpDBDataset")->Count(), 0);
}

}  // namespace
}  // namespace qv::report::foundation
