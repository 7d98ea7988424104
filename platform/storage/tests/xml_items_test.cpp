// The XML tree: attribute access on the raw attribute text, the codecs and the typed
// attribute values.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "core/variant.h"
#include "platform/components/object.h"
#include "platform/components/string_list.h"
#include "platform/storage/xml_item_codecs.h"
#include "platform/storage/xml_items.h"
#include "platform/text/locale_format.h"

namespace qv::platform::storage {
namespace {

// Every row starts from a fresh item, so rows don't affect each other. SetProp matches names
// without case and replaces in place, so the first row keeps Left ahead of Top but takes the
// caller's spelling: left="1" becomes Left="5". Only a name not found is appended, after one
// blank.
TEST(XMLItemAttributes, SearchReplaceAppendAndDelete) {
  struct Case {
    const char16_t* Text;
    const char16_t* Op;  // "set", "del"
    const char16_t* Name;
    const char16_t* Value;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {u"left=\"1\" Top=\"2\"", u"set", u"Left", u"5", u"Left=\"5\" Top=\"2\""},
      {u"", u"set", u"Left", u"5", u"Left=\"5\""},
      {u"a=\"1\"", u"set", u"b", u"x<y", u"a=\"1\" b=\"x&#60;y\""},
      {u"BLeft=\"1\"", u"set", u"Left", u"2", u"BLeft=\"1\" Left=\"2\""},  // no tail match
      {u"a=\"1\" b=\"2\" c=\"3\"", u"del", u"b", u"", u"a=\"1\" c=\"3\""},
      {u"a=\"1\" b=\"2\"", u"del", u"A", u"", u"b=\"2\""},
      {u"a=\"1\" b=\"2\"", u"del", u"zz", u"", u"a=\"1\" b=\"2\""},
      {u"a=\"1", u"set", u"a", u"2", u"a=\"2\""},  // no closing quote: cut to the end
  };
  for (const Case& c : cases) {
    XMLItem item;
    item.SetText(c.Text);
    // Op is a plain pointer; without the StringView wrapper, == would compare addresses instead of
    // characters.
    if (StringView(c.Op) == u"set")
      item.SetProp(c.Name, c.Value);
    else
      item.DeleteProp(c.Name);
    EXPECT_EQ(item.Text(), c.Expected) << core::U8(c.Text) << " " << core::U8(c.Name);
  }
}

TEST(XMLItemAttributes, GetPropFindsWithoutCaseAndNeedsTheClosingQuote) {
  XMLItem item;
  item.SetText(u"Top=\"7\" BLeft=\"1\" Name=\"a&amp;b\" Open=\"x");
  EXPECT_EQ(item.GetProp(u"top"), u"7");
  EXPECT_EQ(item.GetProp(u"Left"), u"");
  EXPECT_FALSE(item.PropExists(u"Left"));
  EXPECT_EQ(item.GetProp(u"name"), u"a&b");
  // An empty result does not prove that the attribute is absent: Open lacks its closing quote, so
  // GetProp gives nothing while PropExists still finds the name.
  EXPECT_EQ(item.GetProp(u"Open"), u"");
  EXPECT_TRUE(item.PropExists(u"open"));
  platform::components::StringList names;
  item.GetParamNames(names);
  ASSERT_EQ(names.Count(), 3);  // stops where no closing quote follows
  EXPECT_EQ(names.Get(0), u"Top");
  EXPECT_EQ(names.Get(2), u"Name");
}

TEST(XMLCodecs, EscapeAndUnescapeTables) {
  struct Case {
    const char16_t* Plain;
    const char16_t* Encoded;
  };
  // The last two rows are special: an input that already reads &quot; becomes &#34; instead of
  // having its ampersand escaped, and characters above 255 pass through.
  const Case escapes[] = {
      {u"a\"b", u"a&#34;b"},
      {u"<x>", u"&#60;x&#62;"},
      {u"it's & \r\n", u"it&#39;s &#38; &#13;&#10;"},
      {u"&quot;", u"&#34;"},
      {u"\u0416\u20AC", u"\u0416\u20AC"},  // above 255: unchanged
  };
  for (const Case& c : escapes) EXPECT_EQ(XMLEscape(c.Plain), c.Encoded) << core::U8(c.Plain);
  // The length is passed because a string built from the pointer alone would end at the NUL.
  EXPECT_EQ(XMLEscape(String(u"a\0b", 3)), u"a&#0;b");
  // 31 digits and a NUL make 32 characters; here the final NUL is expected as a blank, not as &#0;
  // like above.
  EXPECT_EQ(XMLEscape(String(u"0123456789012345678901234567890\0", 32)),
            u"0123456789012345678901234567890 ");

  // The columns keep the order Plain, Encoded, so the input of these rows is the second one.
  const Case unescapes[] = {
      {u"A", u"&#65;"},
      {u"&", u"&amp;"},
      {u"\"<>'", u"&quot;&lt;&gt;&apos;"},
      {u"&copy; &x", u"&copy; &x"},   // unknown entities stay
      {u"&lt;", u"&#38;lt;"},         // decoded characters are not examined again
      {u"&#12", u"&#12"},             // unterminated reference stays as text
      {u"\U0001F600", u"&#128512;"},  // above U+FFFF: a surrogate pair
      {u"\U0010FFFF", u"&#1114111;"},
  };
  for (const Case& c : unescapes) EXPECT_EQ(XMLUnescape(c.Encoded), c.Plain) << core::U8(c.Encoded);
  // These references are closed by a semicolon but hold no valid decimal code, so they raise,
  // unlike the unterminated one above that stays text. 1114112 is 0x110000, one past the last code
  // point.
  for (const char16_t* bad : {u"&#1x;", u"&#;a", u"&#1114112;", u"&#-5;"})
    EXPECT_THROW(XMLUnescape(bad), core::ConvertException) << core::U8(bad);
}

TEST(XMLCodecs, ValueToText) {
  platform::text::FormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ShortDateFormat = u"dd.MM.yyyy";
  // The settings stay in force until the reset at the end. A failed EXPECT carries on to that
  // reset; an ASSERT in between would return before it and leave the comma to later tests.
  platform::text::SetUserFormatSettings(fs);
  EXPECT_EQ(XMLValueToText(core::Variant(true)), u"1");
  EXPECT_EQ(XMLValueToText(core::Variant(false)), u"0");
  EXPECT_EQ(XMLValueToText(core::Variant(int32_t{-42})), u"-42");
  EXPECT_EQ(XMLValueToText(core::Variant(2.5)), u"2,5");
  // Currency is passed as a count of ten-thousandths: 12500 / 10000 = 1.25, written with the
  // user's comma.
  EXPECT_EQ(XMLValueToText(core::Variant::FromCurrency(12500)), u"1,25");
  // The fraction .75 stands for 18:00 and is dropped, since a date value is written by the short
  // date format alone.
  EXPECT_EQ(XMLValueToText(core::Variant::FromDate(45000.75)), u"15.03.2023");
  EXPECT_EQ(XMLValueToText(core::Variant(u"a<b")), u"a&#60;b");
  // A 64-bit integer gives empty text, unlike the 32-bit one above.
  EXPECT_EQ(XMLValueToText(core::Variant(int64_t{5})), u"");
  EXPECT_EQ(XMLValueToText(core::Variant::Null()), u"");
  platform::text::ResetUserFormatSettings();
}

TEST(XMLItemAttributes, TypedValues) {
  platform::text::FormatSettings fs;
  fs.DecimalSeparator = u',';  // typed attributes never follow the locale
  platform::text::SetUserFormatSettings(fs);
  XMLItem item;
  item.SetPropAsBoolean(u"b", true);
  // True is stored as -1 here, whereas XMLValueToText writes 1.
  EXPECT_EQ(item.GetProp(u"b"), u"-1");
  EXPECT_TRUE(item.GetPropAsBoolean(u"b"));
  // The sum is 0.30000000000000004 as a double; the writer rounds such noise away, so not every
  // double reads back bit for bit.
  item.SetPropAsFloat(u"f", 0.1 + 0.2);
  EXPECT_EQ(item.GetProp(u"f"), u"0.3");
  item.SetPropAsFloat(u"f", -1234567.125);
  EXPECT_EQ(item.GetProp(u"f"), u"-1234567.125");
  item.SetPropAsInt64(u"i", INT64_MIN);
  EXPECT_EQ(item.GetPropAsInt64(u"i"), INT64_MIN);
  item.SetPropAsDateTime(u"d", 45000.0);
  EXPECT_EQ(item.GetProp(u"d"), u"15.03.2023");
  // 13:04:05 is 47045 seconds, divided by the 86400 of a day, plus 6 milliseconds. Without a time
  // part, as above, only the date is written.
  const double withTime = 45000.0 + (13 * 3600 + 4 * 60 + 5) / 86400.0 + 0.006 / 86400.0;
  item.SetPropAsDateTime(u"d", withTime);
  EXPECT_EQ(item.GetProp(u"d"), u"15.03.2023 13:04:05:006");
  // 1e-9 of a day is about 0.09 ms, so losing even one millisecond would fail.
  EXPECT_NEAR(item.GetPropAsDateTime(u"d"), withTime, 1e-9);
  platform::text::ResetUserFormatSettings();

  struct Read {
    const char16_t* Text;
    bool Bool;
    int32_t Int;
    double Float;
  };
  // Numbers must parse as a whole: "2.5" read as an integer gives 0, not 2, yet counts as true
  // because it is nonzero. Unreadable text gives false or 0 without raising.
  const Read reads[] = {
      {u"TRUE", true, 0, 0},  {u"false", false, 0, 0}, {u"7", true, 7, 7}, {u"0", false, 0, 0},
      {u"2.5", true, 0, 2.5}, {u"junk", false, 0, 0},  {u"", false, 0, 0},
  };
  for (const Read& r : reads) {
    XMLItem x;
    x.SetProp(u"v", r.Text);
    EXPECT_EQ(x.GetPropAsBoolean(u"v"), r.Bool) << core::U8(r.Text);
    EXPECT_EQ(x.GetPropAsInteger(u"v"), r.Int) << core::U8(r.Text);
    EXPECT_EQ(x.GetPropAsFloat(u"v"), r.Float) << core::U8(r.Text);
  }
  XMLItem x;
  for (const char16_t* bad : {u"31.02.2020", u"1.1.2020 25:00", u"x"}) {
    x.SetProp(u"d", bad);
    EXPECT_EQ(x.GetPropAsDateTime(u"d"), 0.0) << core::U8(bad);
  }
  // SetText stores the attribute text raw; SetProp would escape the ampersand, and the malformed
  // reference would never reach the decoder.
  x.SetText(u"v=\"&#x41;\"");  // only a malformed reference raises
  EXPECT_THROW(x.GetPropAsInteger(u"v"), core::ConvertException);
}

// FindItem appends a missing child, while Find only reports -1. The order of root's children runs
// a b c, then b c a, c a, d c a, d a and finally d, so each step depends on the ones before.
TEST(XMLItemTree, ChildrenFindMoveAndDelete) {
  XMLItem root;
  XMLItem* a = root.Add(u"a");
  XMLItem* b = root.Add(u"b");
  EXPECT_EQ(root.FindItem(u"B"), b);
  XMLItem* c = root.FindItem(u"c");  // appended
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(root.FindItem(u"c"), c);
  root.AddItem(a);  // re-adding moves it to the end
  EXPECT_EQ(root.IndexOf(a), 2);
  XMLItem other;
  other.AddItem(b);  // moving to another parent
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(b->Parent(), &other);
  EXPECT_EQ(b->Root(), &other);
  // The new d is first a child of other; inserting it into root takes it away from there, leaving
  // other with b.
  root.InsertItem(0, other.Add(u"d"));
  EXPECT_EQ(root.GetItems(0)->Name(), u"d");
  EXPECT_THROW(root.GetItems(5), platform::components::ListError);
  // Deleting by an index out of range is ignored, whereas GetItems raises ListError for one.
  root.DeleteItem(7);  // nothing
  root.DeleteItem(u"C");
  EXPECT_EQ(root.Find(u"c"), -1);
  delete a;  // leaves its parent
  EXPECT_EQ(root.Count(), 1);
  // Extracting gives the child up unfreed; it can be added again.
  std::unique_ptr<XMLItem> d(root.Extract(0));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Parent(), nullptr);
  EXPECT_EQ(root.Count(), 0);
  EXPECT_EQ(root.Extract(0), nullptr);
  // release() hands ownership back to the tree, which frees its children itself.
  root.AddItem(d.release());
  EXPECT_EQ(root.GetItems(0)->Name(), u"d");
}

// Clear has two meanings: a plain element stays loaded and is simply empty, while an unloadable
// one counts as unloaded. In a document with a backing store, a later save reads the old children
// back, so Clear does not remove them for good.
TEST(XMLItemTree, ClearOfAnUnloadableElementUnloadsIt) {
  XMLItem item;
  item.Add(u"x");
  item.Clear();
  EXPECT_TRUE(item.Loaded());
  item.SetUnloadable(true);
  item.Add(u"x");
  item.Clear();
  EXPECT_FALSE(item.Loaded());
  EXPECT_EQ(item.Count(), 0);
}

}  // namespace
}  // namespace qv::platform::storage
