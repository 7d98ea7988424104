// The component platform stand-in: pointer lists, components, collections and string
// lists.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/components/collection.h"
#include "platform/components/component.h"
#include "platform/components/pointer_list.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"

namespace qv::platform::components {
namespace {

using core::String;

// ---- pointer list ----

class RecordingList : public PointerList {
 public:
  // Clearing here, while the object is still a RecordingList, lets any notification reach the
  // override below and a live Events; once the base destructor runs, the virtual call would no
  // longer come here.
  ~RecordingList() override { Clear(); }
  std::vector<std::pair<void*, ListNotification>> Events;

 protected:
  void Notify(void* item, ListNotification action) override { Events.emplace_back(item, action); }
};

// An object's handle is its own until it is destroyed, whichever threads ask for it first
// and however often; a copy has one of its own.
TEST(ObjectHandles, OneHandlePerObjectAcrossThreadsUntilDestroyed) {
  std::vector<std::unique_ptr<Object>> objects;
  for (int i = 0; i < 200; ++i) objects.push_back(std::make_unique<Object>());
  // Each inner vector gets its full size before the threads start, so every thread writes only to
  // its own vector, nothing reallocates under the captured references, and no lock is needed.
  std::vector<std::vector<int32_t>> seen(4, std::vector<int32_t>(objects.size()));
  std::vector<std::thread> askers;
  for (auto& handles : seen)
    askers.emplace_back([&objects, &handles] {
      for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < objects.size(); ++i) {
          const int32_t handle = ObjectHandle(objects[i].get());
          // The first round stores the handle and the later ones compare with it. A mismatch
          // leaves -1 for the checks after the join, which keeps the assertions on the main
          // thread.
          if (round > 0 && handle != handles[i]) handles[i] = -1;
          if (round == 0) handles[i] = handle;
        }
    });
  // The joins must come before the reads below: they make the threads' writes visible here.
  for (std::thread& t : askers) t.join();
  for (size_t i = 0; i < objects.size(); ++i) {
    for (const auto& handles : seen) EXPECT_EQ(handles[i], seen[0][i]) << i;
    // Equality alone would pass if all four threads had recorded -1, so the handle must also be
    // positive. Zero is what a null pointer gets, as checked at the end.
    EXPECT_GT(seen[0][i], 0);
    EXPECT_EQ(ObjectFromHandle(seen[0][i]), objects[i].get());
  }
  const Object copy(*objects[0]);
  EXPECT_NE(ObjectHandle(const_cast<Object*>(&copy)), seen[0][0]);
  // The number outlives the object, so it can still be looked up after the reset, where it must
  // give null and not the old address.
  const int32_t first = seen[0][0];
  objects[0].reset();
  EXPECT_EQ(ObjectFromHandle(first), nullptr);
  EXPECT_EQ(ObjectHandle(nullptr), 0);
}

TEST(PointerList, BadIndexesRaiseAndLeaveTheListAlone) {
  int a = 0, b = 0;
  PointerList list;
  list.Add(&a);
  list.Add(&b);
  // A try block is used because the message text is checked too. With two items, index 2 is the
  // first one past the end; FAIL leaves the test if nothing is thrown.
  try {
    list.Delete(2);
    FAIL();
  } catch (const ListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (2)");
  }
  EXPECT_THROW(list.Insert(3, &a), ListError);
  EXPECT_THROW(list.Get(-1), ListError);
  // A capacity of 1 is refused because the list holds two items.
  EXPECT_THROW(list.SetCapacity(1), ListError);
  EXPECT_THROW(list.SetCount(-1), ListError);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), &a);
}

TEST(PointerList, NotifiesNonNullItemsAndPacks) {
  int a = 0, b = 0;
  RecordingList list;
  list.Add(&a);
  list.Add(nullptr);
  list.Add(&b);
  list.Pack();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1), &b);
  // After Pack the list is a, b. Extracting a moves b to index 0, so the Delete below removes b
  // and the list ends empty.
  EXPECT_EQ(list.Extract(&a), &a);
  list.Delete(0);
  // The null item leaves no event either when added or when packed away, so three adds give only
  // two Added entries. The order counts, since the whole vectors are compared.
  const std::vector<std::pair<void*, ListNotification>> expected = {
      {&a, ListNotification::Added},
      {&b, ListNotification::Added},
      {&a, ListNotification::Extracted},
      {&b, ListNotification::Deleted}};
  EXPECT_EQ(list.Events, expected);
}

// ---- components ----

class Watcher : public Component {
 public:
  using Component::Component;
  // The pointers may be to components already destroyed, so they serve only for comparing
  // addresses and must not be dereferenced.
  std::vector<Component*> Removed;

 protected:
  void Notification(Component* c, Operation op) override {
    Component::Notification(c, op);
    if (op == Operation::Remove) Removed.push_back(c);
  }
};

TEST(Component, OwnerFreesItsComponentsAndNamesAreUnique) {
  auto owner = std::make_unique<Component>();
  auto* a = new Component(owner.get());
  a->SetName(u"Alpha");
  auto* b = new Component(owner.get());
  EXPECT_THROW(b->SetName(u"alpha"), ComponentError);  // names compare without case
  // This name clashes with no other; it is refused because a name may not begin with a digit.
  EXPECT_THROW(b->SetName(u"1x"), ComponentError);
  b->SetName(u"Beta");
  EXPECT_EQ(owner->FindComponent(u"BETA"), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  delete a;  // leaves its owner
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), b);
  owner.reset();  // frees b (leak checks catch it otherwise)
}

TEST(Component, ManyOwnedComponentsAreFoundByName) {
  Component owner;
  std::vector<Component*> items;
  for (int i = 0; i < 100; ++i) {
    items.push_back(new Component(&owner));
    items.back()->SetName(u"Item" + core::IntToStr(i));
  }
  EXPECT_EQ(owner.FindComponent(u"ITEM42"), items[42]);
  // items[2] already holds this name in another case, so the rename must fail even though items[1]
  // would give up its own name.
  EXPECT_THROW(items[1]->SetName(u"item2"), ComponentError);
  // A rename has to drop the old name from the lookup as well as add the new one; both are checked
  // below.
  items[42]->SetName(u"Renamed");
  EXPECT_EQ(owner.FindComponent(u"Item42"), nullptr);
  EXPECT_EQ(owner.FindComponent(u"renamed"), items[42]);
  delete items[42];
  EXPECT_EQ(owner.FindComponent(u"Renamed"), nullptr);
  auto* moved = items[7];
  // Declared after owner, so destroyed before it. The moved component must have left owner by
  // then, or both would free it.
  Component other;
  other.InsertComponent(moved);
  EXPECT_EQ(owner.FindComponent(u"Item7"), nullptr);
  EXPECT_EQ(other.FindComponent(u"Item7"), moved);
  EXPECT_EQ(owner.FindComponent(u"Item 7"), nullptr);  // not an identifier
}

TEST(TypeInfo, ClassesByNameWithTheirProperties) {
  const ClassInfo& info = Component::StaticClassInfo();
  // An assertion that stops the test, because the next line indexes the second property.
  ASSERT_EQ(info.Properties().size(), 2u);
  EXPECT_EQ(info.FindProperty(u"tag"), info.Properties()[1]);
  Component sample;
  EXPECT_FALSE(info.FindProperty(u"Name")->IsStored(sample));
  EXPECT_EQ(info.FindProperty(u"Nope"), nullptr);
  EXPECT_TRUE(info.InheritsFrom(Persistent::StaticClassInfo()));
  EXPECT_FALSE(Persistent::StaticClassInfo().InheritsFrom(info));

  // Static, so the class info stays valid for as long as the registry may point to it. TAG matches
  // the inherited Tag without regard to case, so it takes over index 1 with a default of 5 and the
  // count stays 2.
  static const ClassInfo derived(u"TDerivedThing", &info,
                                 PropertyTable<Component>()
                                     .Integer(u"TAG", &Component::Tag, &Component::SetTag)
                                     .Default(5)
                                     .Take(),
                                 ComponentFactory<Component>());
  ASSERT_EQ(derived.Properties().size(), 2u);  // declared again: in the base's place
  EXPECT_EQ(*derived.Properties()[1]->Default, 5);
  RegisterClass(derived);
  EXPECT_EQ(FindClass(u"tderivedthing"), &derived);
  std::unique_ptr<Persistent> made(FindClass(u"TDerivedThing")->Create(nullptr));
  EXPECT_NE(dynamic_cast<Component*>(made.get()), nullptr);
  // Takes the class out again, so the registry is left without it for whatever test runs next.
  UnregisterClass(derived);
  EXPECT_EQ(FindClass(u"TDerivedThing"), nullptr);
  EXPECT_EQ(BooleanEnumInfo().ValueOf(u"true"), 1);
  EXPECT_EQ(BooleanEnumInfo().NameOf(2), u"");
}

TEST(Component, FreeNotificationReachesWatchers) {
  Component root;
  auto watcher = std::make_unique<Watcher>();
  auto* watched = new Component(&root);
  watched->FreeNotification(watcher.get());
  delete watched;
  ASSERT_EQ(watcher->Removed.size(), 1u);
  EXPECT_EQ(watcher->Removed[0], watched);
  // A watcher that goes first is forgotten by what it watched.
  auto* other = new Component(&root);
  // No expectation follows this part: if the link to the freed watcher remained, deleting the
  // watched component would call into freed memory.
  auto w2 = std::make_unique<Watcher>();
  other->FreeNotification(w2.get());
  w2.reset();
  delete other;
}

TEST(Component, GlobalComponentsByName) {
  auto form = std::make_unique<Component>();
  form->SetName(u"MainForm");
  RegisterGlobalComponent(form.get());
  EXPECT_EQ(FindGlobalComponent(u"mainform"), form.get());
  form.reset();  // destruction unregisters
  EXPECT_EQ(FindGlobalComponent(u"MainForm"), nullptr);
}

// ---- collections ----

class NamedItem : public CollectionItem {
 public:
  String Label;
  // The collection knows nothing of Label, so the labels of copied items depend on this override.
  // A source of another type is left to the base class.
  void Assign(const Persistent& source) override {
    if (auto* o = dynamic_cast<const NamedItem*>(&source))
      Label = o->Label;
    else
      CollectionItem::Assign(source);
  }
};

TEST(Collection, ItemsJoinLeaveAndCopy) {
  int updates = 0;
  class Counting : public Collection {
   public:
    // The factory makes NamedItem objects, which is what makes the static_casts below valid. The
    // counter is held by reference and is declared before the collection, so it outlives it.
    Counting(int& n) : Collection([] { return std::make_unique<NamedItem>(); }), n_(n) {}

   protected:
    void Update(CollectionItem*) override { ++n_; }

   private:
    int& n_;
  } c(updates);
  auto* first = static_cast<NamedItem*>(c.Add());
  first->Label = u"one";
  c.BeginUpdate();
  static_cast<NamedItem*>(c.Add())->Label = u"two";
  // Inserting at 0 shifts the item labelled one to index 1, while its ID still finds it.
  static_cast<NamedItem*>(c.Insert(0))->Label = u"zero";
  // Read after the changes and just before the bracket closes, so the check isolates what
  // EndUpdate itself adds.
  const int before = updates;
  c.EndUpdate();
  EXPECT_EQ(updates, before + 1);  // one update for the bracket
  EXPECT_EQ(first->Index(), 1);
  EXPECT_EQ(c.FindItemID(first->ID()), first);
  delete first;  // an item freed leaves its collection
  EXPECT_EQ(c.Count(), 2);
  EXPECT_THROW(c.Items(2), ListError);

  Collection copy([] { return std::make_unique<NamedItem>(); });
  copy.Assign(c);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(static_cast<NamedItem*>(copy.Items(0))->Label, u"zero");
  EXPECT_EQ(static_cast<NamedItem*>(copy.Items(1))->Label, u"two");
}

// ---- string lists ----

TEST(StringList, SortedDuplicatesAndCase) {
  StringList list;
  list.SetSorted(true);
  list.Add(u"pear");
  list.Add(u"Apple");
  list.Add(u"fig");
  EXPECT_EQ(list.Add(u"apple"), 0);  // ignored, found without regard to case
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0), u"Apple");
  EXPECT_EQ(list.Get(2), u"pear");
  // A sorted list chooses each string's place itself, so an insertion at a given index is refused.
  EXPECT_THROW(list.Insert(0, u"x"), StringListError);
  list.SetDuplicates(Duplicates::Error);
  EXPECT_THROW(list.Add(u"FIG"), StringListError);
  // With case now significant, apple no longer matches the stored Apple, which keeps its place at
  // index 0.
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"apple"), -1);
  EXPECT_EQ(list.IndexOf(u"Apple"), 0);
}

TEST(StringList, TextCommaAndDelimitedForms) {
  StringList list;
  // CR LF counts as one break, so this gives four lines. Text then writes the list's own line
  // break after each, the last included.
  list.SetText(u"a\r\nb\nc\rd");
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Text(), u"a\r\nb\r\nc\r\nd\r\n");
  {
    // Empty lines stay, a last line break adds none; the list hears of the change once,
    // and a sorted list sorts the lines and drops duplicates.
    StringList lines;
    int changing = 0, changed = 0;
    lines.OnChanging = [&changing](StringList&) { ++changing; };
    lines.OnChange = [&changed](StringList&) { ++changed; };
    // Splits into z, two empty lines and y: the second LF and the CR LF after it each end an empty
    // line, and the final CR LF only closes y.
    lines.SetText(u"z\n\n\r\ny\r\n");
    EXPECT_EQ(lines.Text(), u"z\r\n\r\n\r\ny\r\n");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    lines.SetText(u"one line");  // a text without a line break replaces every line
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Get(0), u"one line");
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    lines.SetText(u"");
    EXPECT_EQ(lines.Count(), 0);
    lines.SetSorted(true);
    // B equals b without regard to case and comes later, so the default Duplicates::Ignore drops
    // it.
    lines.SetText(u"b\na\nB");
    EXPECT_EQ(lines.Text(), u"a\r\nb\r\n");
  }

  struct Case {
    const char16_t* Input;
    std::vector<String> Items;
  };
  // A delimiter at the end opens one more, empty item, so "a," gives two items, while an empty
  // text gives none.
  const Case cases[] = {
      {u"a,b,c", {u"a", u"b", u"c"}},
      {u"a b", {u"a", u"b"}},  // blanks separate too
      {u"\"a b\",c", {u"a b", u"c"}},
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    // The same list serves every case, so each call must replace the items of the one before.
    list.SetCommaText(c.Input);
    std::vector<String> got;
    for (int32_t i = 0; i < list.Count(); ++i) got.push_back(list.Get(i));
    EXPECT_EQ(got, c.Items) << core::U8(c.Input);
  }
  list.Clear();
  list.Add(u"x y");
  list.Add(u"q\"z");
  list.Add(u"plain");
  // The blank causes the first item to be quoted and the quote character the second, where it is
  // doubled; plain needs no quotes.
  EXPECT_EQ(list.CommaText(), u"\"x y\",\"q\"\"z\",plain");
  list.SetDelimiter(u';');
  list.SetStrictDelimiter(true);
  // With StrictDelimiter on, only the semicolon separates, so the blank inside the first item and
  // the one leading the second are kept.
  list.SetDelimitedText(u"a b; c");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), u"a b");
  EXPECT_EQ(list.Get(1), u" c");
}

// Text set over a list of one line (whose line is reused) reads as over an empty list: the
// same lines, the old line's object gone, one change heard.
TEST(StringList, TextSetOverOneLineReadsAsOverNone) {
  // LF followed by CR is two breaks, unlike CR LF, so "b\n\r" gives b and an empty line. Every
  // text here gives at least one line, which the GetObject(0) check below relies on.
  const char16_t* texts[] = {u"b",    u"b\r\n",  u"b\r",
                             u"b\n",  u"b\n\r",  u"b\r\r",
                             u"\r\n", u"b\r\nc", u"longer line than the last"};
  // Lives on the stack, so it may only go into lists that do not own their objects, as the default
  // constructor makes them.
  Object owned;
  for (const char16_t* text : texts) {
    StringList fresh;
    fresh.SetText(text);
    StringList reused;
    reused.AddObject(u"an old line", &owned);
    int changing = 0, changed = 0;
    reused.OnChanging = [&changing](StringList&) { ++changing; };
    reused.OnChange = [&changed](StringList&) { ++changed; };
    reused.SetText(text);
    EXPECT_EQ(reused.Text(), fresh.Text()) << core::U8(text);
    EXPECT_EQ(reused.Count(), fresh.Count()) << core::U8(text);
    EXPECT_EQ(reused.GetObject(0), nullptr) << core::U8(text);
    EXPECT_EQ(changing, 1) << core::U8(text);
    EXPECT_EQ(changed, 1) << core::U8(text);
  }
}

// Text taken from the list's own lines (Line, or part of one) is set as a copy of it would
// be, though setting the text frees those lines.
TEST(StringList, TextSetFromItsOwnLineReadsAsFromACopy) {
  struct Case {
    std::vector<const char16_t*> lines;
    // An index into the list after fill has run, so after any sorting. In the last case sorting
    // moves "a first" to the front, and index 1 is "b second".
    int32_t line;
    // Offset of the first character taken; 4 in the fourth case skips "the " and sets "tail of
    // this line".
    size_t from;
    bool sorted;
  };
  const Case cases[] = {
      {{u"first line of two", u"second"}, 0, 0, false},
      {{u"first", u"second line of three", u"third"}, 1, 0, false},
      {{u"a", u"a line that breaks\r\nin two\nand three"}, 1, 0, false},
      {{u"a", u"the tail of this line"}, 1, 4, false},
      {{u"b second", u"a first\r\nc third"}, 1, 0, true},
  };
  for (const Case& c : cases) {
    const auto fill = [&c](StringList& list) {
      for (const char16_t* line : c.lines) list.Add(line);
      list.SetSorted(c.sorted);
    };
    StringList expected;
    fill(expected);
    // A String of its own, so this SetText reads from storage the list does not hold and gives the
    // reference result.
    const core::String copy(core::StringView(expected.Line(c.line)).substr(c.from));
    expected.SetText(copy);
    StringList list;
    fill(list);
    // Line returns a reference, so the view points into the list's own storage. Get would return a
    // copy and the overlap would not be tested.
    list.SetText(core::StringView(list.Line(c.line)).substr(c.from));
    EXPECT_EQ(list.Text(), expected.Text()) << core::U8(copy);
    EXPECT_EQ(list.Count(), expected.Count()) << core::U8(copy);
  }
}

TEST(StringList, NamesAndValuesAndOwnedObjects) {
  // Constructed as owner, so the object made with new below belongs to the list and needs no
  // delete here.
  StringList list(true);
  list.Add(u"Left=10");
  list.AddObject(u"Top=20", new Object);
  EXPECT_EQ(list.Values(u"top"), u"20");
  EXPECT_EQ(list.Names(0), u"Left");
  // No line has this name yet, so one is added at the end, at index 2.
  list.SetValues(u"Width", u"5");
  EXPECT_EQ(list.Get(2), u"Width=5");
  list.SetValues(u"Left", u"");  // an empty value deletes the line
  EXPECT_EQ(list.IndexOfName(u"Left"), -1);
  // With Left gone, Top=20 has moved up to index 0; the Delete below removes it and leaves only
  // Width=5.
  EXPECT_EQ(list.ValueFromIndex(0), u"20");
  list.Delete(0);  // frees its object
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace qv::platform::components
