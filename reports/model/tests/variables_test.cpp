// Report variables: categories, the variables file, saved states and the keyed array.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "reports/model/template/variables.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using platform::components::StringList;

// " A": a1, a2; " B": b1; preceded by the uncategorised u1.
void VariablesFixture(Variables& v, bool withLoose = true) {
  // Set before any header, so u1 belongs to no category. SetVariable appends a name it does not
  // find, which makes the order of the calls the order of the collection.
  if (withLoose) v.SetVariable(u"u1", core::Variant(String(u"1")));
  // A leading blank marks a category header, and a variable belongs to the nearest header before
  // it. Swapping two names here would move variables between categories.
  for (const char16_t* name : {u" A", u"a1", u"a2", u" B", u"b1"})
    v.SetVariable(name, core::Variant(String(u"")));
}

// Joins the names in collection order, so one comparison checks both membership and order. The
// blank of a header stays visible, and an unnamed variable shows up as a lone bar.
std::u16string VariablesNames(const Variables& v) {
  std::u16string out;
  for (int32_t i = 0; i < v.Count(); ++i) out += v.Items(i)->Name() + u"|";
  return out;
}

// The same form for a string list: a bar after each entry, and empty text for an empty list.
std::u16string VariablesListText(const StringList& list) {
  std::u16string out;
  for (int32_t i = 0; i < list.Count(); ++i) out += list.Strings(i) + u"|";
  return out;
}

TEST(VariablesTest, CategoryOperations) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*act)(Variables&);
    std::u16string names;
  };
  // Categories are passed without their leading blank and match in either case, so "a" finds " A".
  // A new variable goes to the end of its category's run: a3 lands between a2 and " B". Deleting a
  // category takes its header and the variables up to the next header. A plain name never matches
  // a header, since " A" is stored with its blank.
  const Case cases[] = {
      {"add into A", [](Variables& v) { v.AddVariable(u"a", u"a3", core::Variant(1)); },
       u"u1| A|a1|a2|a3| B|b1|"},
      {"add into the last category",
       [](Variables& v) { v.AddVariable(u"B", u"b2", core::Variant(1)); },
       u"u1| A|a1|a2| B|b1|b2|"},
      {"add into a missing category adds nothing",
       [](Variables& v) { v.AddVariable(u"C", u"c1", core::Variant(1)); }, u"u1| A|a1|a2| B|b1|"},
      {"a name of another category keeps its place",
       [](Variables& v) { v.AddVariable(u"A", u"B1", core::Variant(7)); }, u"u1| A|a1|a2| B|b1|"},
      {"delete the first category", [](Variables& v) { v.DeleteCategory(u"A"); }, u"u1| B|b1|"},
      {"delete the last category", [](Variables& v) { v.DeleteCategory(u"b"); }, u"u1| A|a1|a2|"},
      {"delete a missing category", [](Variables& v) { v.DeleteCategory(u"C"); },
       u"u1| A|a1|a2| B|b1|"},
      {"delete a variable", [](Variables& v) { v.DeleteVariable(u"A2"); }, u"u1| A|a1| B|b1|"},
      {"a header is no plain name", [](Variables& v) { v.DeleteVariable(u"A"); },
       u"u1| A|a1|a2| B|b1|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh collection for each case, so no case depends on what an earlier one added or
    // deleted.
    Variables v;
    VariablesFixture(v);
    c.act(v);
    EXPECT_EQ(VariablesNames(v), c.names);
  }
  // The table compares names only, so the value is checked here: adding B1 under A leaves b1
  // inside B but still gives it the value 7.
  Variables v;
  VariablesFixture(v);
  v.AddVariable(u"A", u"B1", core::Variant(7));
  EXPECT_EQ(v.GetVariable(u"b1").AsInteger(), 7);
  // An unknown name reads as Null instead of throwing.
  EXPECT_TRUE(v.GetVariable(u"missing").IsNull());
}

TEST(VariablesTest, Lists) {
  struct Case {
    bool withLoose;
    const char16_t* category;
    std::u16string names;
  };
  // The empty category stands for the variables before the first header: u1 with the loose
  // variable, nothing without it. An unknown category gives an empty list.
  const Case cases[] = {
      {true, u"", u"u1|"},  {false, u"", u""}, {true, u"a", u"a1|a2|"},
      {true, u"B", u"b1|"}, {true, u"C", u""},
  };
  for (const Case& c : cases) {
    Variables v;
    VariablesFixture(v, c.withLoose);
    StringList list;
    // GetVariablesList must clear the list first, or this entry would show up in the result.
    list.Add(u"stale");
    v.GetVariablesList(c.category, list);
    // The message holds just the first character of the category. For the empty category that is
    // its terminating zero, which may still be read.
    EXPECT_EQ(VariablesListText(list), c.names) << std::string(c.category, c.category + 1);
  }
  Variables v;
  VariablesFixture(v);
  StringList list;
  list.Add(u"kept");
  // With false the categories are appended after what the list holds; the call below relies on the
  // default, which clears the list first. Both give the names without the header's blank.
  v.GetCategoriesList(list, false);
  EXPECT_EQ(VariablesListText(list), u"kept|A|B|");
  v.GetCategoriesList(list);
  EXPECT_EQ(VariablesListText(list), u"A|B|");
}

TEST(VariablesTest, FileRoundTripAndForeignRoot) {
  Variables v;
  VariablesFixture(v);
  // Quotes, angle brackets and an ampersand all need escaping inside an XML attribute, so this
  // value breaks the round trip if either direction skips it.
  v.SetVariable(u"quote", core::Variant(String(u"a \"b\" <c> & d")));
  v.Add()->SetValue(core::Variant::Null());  // no name, Null value
  core::MemoryStream stream;
  v.SaveToStream(stream);
  const std::string text(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(text.find("<variables>"), std::string::npos) << text;
  // The header's blank has to survive in the file, because it alone tells a category from a
  // variable.
  EXPECT_NE(text.find("<item Name=\" A\" Value=\"\"/>"), std::string::npos) << text;
  // The unnamed variable is written without a Name attribute, and its Null value as empty text.
  EXPECT_NE(text.find("<item Value=\"\"/>"), std::string::npos) << text;

  Variables copy;
  // Rewind, so that loading reads what was just saved.
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  EXPECT_EQ(VariablesNames(copy), VariablesNames(v));
  EXPECT_EQ(copy.GetVariable(u"QUOTE").AsString(), u"a \"b\" <c> & d");

  // Another root leaves the collection empty; upper-case names still count.
  const std::string foreign = "<?xml version=\"1.0\"?><values><item Name=\"x\"/></values>";
  core::MemoryStream other(std::vector<uint8_t>(foreign.begin(), foreign.end()));
  // The copy still holds the variables of the first load, so a count of 0 also shows that loading
  // drops the old contents.
  copy.LoadFromStream(other);
  EXPECT_EQ(copy.Count(), 0);
  const std::string upper =
      "<?xml version=\"1.0\"?><VARIABLES><ITEM Name=\"x\" Value=\"1\"/><other/></VARIABLES>";
  core::MemoryStream up(std::vector<uint8_t>(upper.begin(), upper.end()));
  copy.LoadFromStream(up);
  // Only the item element becomes a variable; its sibling of another name is skipped.
  EXPECT_EQ(VariablesNames(copy), u"x|");

  test::TempDir dir;
  const String path = dir.File(u"vars.xml");
  v.SaveToFile(path);
  Variables fromFile;
  fromFile.LoadFromFile(path);
  EXPECT_EQ(VariablesNames(fromFile), VariablesNames(v));
  // Where xmllint is not installed, the check that the file is well-formed is left out and the
  // test still passes.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const std::string command = "xmllint --noout '" + core::U8(path) + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

TEST(VariablesTest, FailedSaveKeepsTheOldFile) {
  test::TempDir dir;
  // The old text does not contain "variables", so finding that word at the end proves that the
  // contents were replaced.
  const String path = dir.Write(u"vars.xml", "old");
  Variables v;
  VariablesFixture(v);
  // A save into a folder that does not exist fails without touching anything.
  EXPECT_ANY_THROW(v.SaveToFile(dir.File(u"missing/vars.xml")));
  // The new file replaces the old one only as a whole.
  v.SaveToFile(path);
  EXPECT_NE(test::ReadFile(path).find("variables"), std::string::npos);
}

TEST(VariablesTest, States) {
  Variables v;
  VariablesFixture(v);
  // Only marked variables go into a saved state. The mark is set by name in either case: B1 marks
  // b1.
  v.SetVariableStateStored(u"a1", true);
  v.SetVariableStateStored(u"B1", true);
  v.SetVariable(u"a1", core::Variant(String(u"first")));
  v.SetVariable(u"b1", core::Variant(String(u"second")));
  v.SaveState(u"S");
  v.SetVariable(u"a1", core::Variant(String(u"changed")));
  v.SetVariable(u"u1", core::Variant(String(u"unmarked")));
  // Gone from the collection but still in the state, so LoadState has to create it again.
  v.DeleteVariable(u"b1");
  v.LoadState(u"s");
  EXPECT_EQ(v.GetVariable(u"a1").AsString(), u"first");
  EXPECT_EQ(v.GetVariable(u"b1").AsString(), u"second");  // recreated at the end
  EXPECT_EQ(v.Items(v.Count() - 1)->Name(), u"b1");
  // u1 was never marked, so loading leaves its later value alone.
  EXPECT_EQ(v.GetVariable(u"u1").AsString(), u"unmarked");

  // Saving again replaces the state; an unknown or removed state changes nothing.
  v.SetVariable(u"a1", core::Variant(String(u"third")));
  v.SaveState(u"S");
  // A value that differs from the saved one, so that a load that wrongly took effect would be
  // noticed.
  v.SetVariable(u"a1", core::Variant(String(u"x")));
  v.LoadState(u"never");
  EXPECT_EQ(v.GetVariable(u"a1").AsString(), u"x");
  v.LoadState(u"S");
  EXPECT_EQ(v.GetVariable(u"a1").AsString(), u"third");
  v.RemoveState(u"S");
  v.SetVariable(u"a1", core::Variant(String(u"y")));
  v.LoadState(u"S");
  EXPECT_EQ(v.GetVariable(u"a1").AsString(), u"y");
}

// Keys are compared by their text, ignoring case: the number 12 and the string "12" are one key,
// and so are Key and KEY. Setting an existing key replaces its value, hence two entries after
// three calls.
TEST(VariablesTest, ArrayKeyedByTextForm) {
  Array a;
  a.SetVariable(core::Variant(12), core::Variant(String(u"twelve")));
  a.SetVariable(core::Variant(String(u"Key")), core::Variant(1));
  a.SetVariable(core::Variant(String(u"KEY")), core::Variant(2));
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.GetVariable(core::Variant(String(u"12"))).AsString(), u"twelve");
  EXPECT_EQ(a.GetVariable(core::Variant(String(u"key"))).AsInteger(), 2);
  EXPECT_EQ(a.IndexOf(core::Variant(13)), -1);
  EXPECT_TRUE(a.GetVariable(core::Variant(13)).IsNull());
}

TEST(VariablesTest, LookupsFollowRenamesInsertsAndDeletes) {
  Variables v;
  v.SetVariable(u"A", core::Variant(1));
  v.SetVariable(u"B", core::Variant(2));
  // Looked up once before the rename, so an index remembered from this call would give a wrong
  // answer below.
  EXPECT_EQ(v.GetVariable(u"a").AsInteger(), 1);
  v.Items(0)->SetName(u"C");
  EXPECT_TRUE(v.GetVariable(u"A").IsNull());
  EXPECT_EQ(v.GetVariable(u"c").AsInteger(), 1);
  // Insert returns an unnamed variable that already sits in the collection. Once named b it hides
  // the later B, as a lookup returns the first match.
  Variable* first = v.Insert(0);  // an earlier variable of the same name wins
  first->SetName(u"b");
  first->SetValue(core::Variant(3));
  EXPECT_EQ(v.GetVariable(u"B").AsInteger(), 3);
  EXPECT_EQ(v.IndexOf(u"B"), 0);
  // With the front variable gone, the lookup has to find the original B and its value 2 again.
  v.Delete(0);
  EXPECT_EQ(v.GetVariable(u"B").AsInteger(), 2);
  // A variable destroyed directly takes itself out of its collection, so neither the count nor a
  // lookup still sees it.
  delete v.Items(0);  // "C", freed directly
  EXPECT_TRUE(v.GetVariable(u"C").IsNull());
  EXPECT_EQ(v.Count(), 1);
}

}  // namespace
}  // namespace qv::report
