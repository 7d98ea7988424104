// The writers of the Office Open XML exports: escaping, the trailing line break, the
// de-duplicating list, colour distances, sheet names and a package packed from the
// temporary store.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "reports/export/ooxml/ooxml_package.h"
#include "reports/export/ooxml/ooxml_writers.h"
#include "reports/model/template/io_transports.h"

namespace qv::report {
namespace {

TEST(OOXMLWritersTest, EscapingAndTrailingLineBreaks) {
  const struct {
    const char16_t* In;
    const char16_t* Out;
  } escapes[] = {
      {u"a&b", u"a&amp;b"},
      {u"<&>", u"&lt;&amp;&gt;"},
      {u"say \"it's\"", u"say &quot;it's&quot;"},
      {u"&lt;", u"&amp;lt;"},  // ampersands first: made entities are not escaped again
      {u"tab\tlf\ncr\r", u"tab\tlf\ncr\r"},
      {u"bell\u0007nul\u0001", u"bellnul"},  // XML 1.0 holds no other control character
  };
  for (const auto& c : escapes) EXPECT_EQ(EscapeOfficeText(c.In), c.Out) << core::U8(c.In);
  const struct {
    const char16_t* In;
    const char16_t* Out;
  } cuts[] = {{u"ab\r\n", u"ab"}, {u"\r\n", u""}, {u"\n", u"\n"},          {u"a\n", u"a\n"},
              {u"", u""},         {u"x", u"x"},   {u"a\r\n\r\n", u"a\r\n"}};
  for (const auto& c : cuts) EXPECT_EQ(CutTrailingLineBreak(c.In), c.Out) << core::U8(c.In);
}

// The one-pass form gives what escaping and then encoding give: surrogate halves pair
// across the control characters escaping drops, lone halves and a half at the end become
// U+FFFD, entities stay ASCII.
TEST(OOXMLWritersTest, EscapedUtf8IsTheEscapedTextEncoded) {
  const std::u16string cases[] = {
      u"",
      u"plain 1.0",
      u"a&b<c>\"d'",
      u"tab\tlf\ncr\r bell\u0007",
      u"\u00E9\u20AC\U0001F600",
      std::u16string{u'x', 0xD83D, 0x0001, 0xDE00, u'y'},  // a pair around a dropped character
      std::u16string{0xD83D, u'\t', 0xDE00},               // around a tab, kept or dropped
      std::u16string{0xD83D, u'&', 0xDE00},                // halves parted by an entity
      std::u16string{0xDE00, 0xD83D},                      // a low half first, a high one last
      std::u16string{0xD83D, 0xD83D, 0xDE00},              // two high halves, then a low one
  };
  for (const std::u16string& text : cases)
    for (const bool dropTabs : {false, true}) {
      std::u16string source = text;
      if (dropTabs) std::erase(source, u'\t');
      std::string expected = "<", got = "<";
      AppendUtf8(expected, EscapeOfficeText(source));
      AppendEscapedOfficeUtf8(got, text, dropTabs);
      EXPECT_EQ(got, expected) << core::U8(text) << " dropTabs " << dropTabs;
    }
}

TEST(OOXMLWritersTest, StrListKeepsEachTextOnceByExactCase) {
  StrList list;
  EXPECT_EQ(list.Add(u"Text"), 0);
  EXPECT_EQ(list.Add(u"TEXT"), 1);
  EXPECT_EQ(list.Add(u"Text"), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(u"TEXT"), 1);
  EXPECT_EQ(list.IndexOf(u"text"), -1);
  EXPECT_EQ(ColorDistance(0x102030, 0x102030), 0u);
  EXPECT_EQ(ColorDistance(0x000000, 0xFFFFFF), 765u);
  EXPECT_EQ(ColorDistance(0x01, 0x02), 3u);
  int32_t a = 1, b = 2;
  ExchangeIntegers(a, b);
  EXPECT_EQ(a * 10 + b, 21);
}

// Items past several growths of the table, repeated, empty and sharing prefixes, keep
// their first positions and bytes.
TEST(OOXMLWritersTest, Utf8ItemListKeepsEachItemOnceInOrder) {
  Utf8ItemList list;
  EXPECT_EQ(list.Add(""), 0);
  EXPECT_EQ(list.Add("ab"), 1);
  EXPECT_EQ(list.Add("a"), 2);
  EXPECT_EQ(list.Add("AB"), 3);
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(list.Add("item " + std::to_string(i)), i + 4);
  for (int i = 4999; i >= 0; i -= 7) EXPECT_EQ(list.Add("item " + std::to_string(i)), i + 4);
  EXPECT_EQ(list.Add("ab"), 1);
  EXPECT_EQ(list.Add(""), 0);
  EXPECT_EQ(list.Count(), 5004);
  EXPECT_EQ(list[0], "");
  EXPECT_EQ(list[2], "a");
  EXPECT_EQ(list[5003], "item 4999");
  // An item added with its hash, prefetched or not, is the item added plainly.
  list.Prefetch(Utf8ItemList::HashOf("item 17"));
  EXPECT_EQ(list.Add("item 17", Utf8ItemList::HashOf("item 17")), 21);
  EXPECT_EQ(list.Add("new", Utf8ItemList::HashOf("new")), 5004);
  EXPECT_EQ(list.Add("new"), 5004);
  list.Clear();
  list.Prefetch(Utf8ItemList::HashOf("a"));
  EXPECT_EQ(list.Add("a"), 0);
}

TEST(OOXMLWritersTest, TextOutputHasNoByteOrderMark) {
  core::MemoryStream stream;
  {
    Writer w(&stream, false);
    w.Write(u"\u00E9\U0001F600", true);
    w.Write(u"", true);
    w.Write(u"sec", std::vector<String>{u"a", u"\u00E9"});
  }
  const std::string bytes(reinterpret_cast<const char*>(stream.Data().data()),
                          stream.Data().size());
  EXPECT_EQ(bytes, "\xC3\xA9\xF0\x9F\x98\x80<sec count=\"2\">a\r\n\xC3\xA9\r\n</sec>");
}

TEST(OOXMLWritersTest, SheetNamesSpreadsheetsAccept) {
  std::unordered_set<String> used;
  EXPECT_EQ(UniqueSheetName(u"Page 1", used), u"Page 1");
  EXPECT_EQ(UniqueSheetName(u"page 1", used), u"page 1 (2)");
  EXPECT_EQ(UniqueSheetName(u"a[b]:c*d?e/f\\g", used), u"a_b__c_d_e_f_g");
  const String longName(40, u'x');
  EXPECT_EQ(UniqueSheetName(longName, used), String(31, u'x'));
  EXPECT_EQ(UniqueSheetName(longName, used), String(27, u'x') + u" (2)");
  EXPECT_EQ(UniqueSheetName(u"", used), u"Sheet");
}

// Parts written to the store come out as archive entries named below the package folder.
TEST(OOXMLWritersTest, PackageEntriesAreNamedBelowTheFolder) {
  std::unique_ptr<IOTransportFile> transport = IOTransportFile::CreateNoRegister();
  core::MemoryStream zip;
  {
    OOXMLPackage package(*transport);
    package.CreateFolders({u"xl", u"xl/media"});
    core::Stream* part = package.GetPart(u"xl/workbook.xml");
    WriteStreamText(*part, u"<workbook/>");
    package.FreePart(part);
    core::Stream* open = package.GetPart(u"[Content_Types].xml");
    WriteStreamText(*open, u"<Types/>");
    // A part deflated as written reads back as it was written, in its place.
    core::Stream* sheet = package.GetDeflatedPart(u"xl/sheet1.xml");
    std::string cells;
    for (int i = 0; i < 20000; ++i) cells += "<c r=\"A" + std::to_string(i) + "\"/>";
    WriteStreamText(*sheet, core::U16(cells));
    package.FreePart(sheet);
    EXPECT_TRUE(package.HasPart(u"xl/workbook.xml"));
    EXPECT_FALSE(package.HasPart(u"xl/media/a.png"));
    package.Pack(zip);
  }
  transport->CloseFilter();
  zip.Seek(0, core::SeekOrigin::Begin);
  auto reader = platform::storage::ZipArchiveReader::Open(zip);
  ASSERT_TRUE(reader);
  std::vector<String> names;
  for (const auto& entry : reader->Entries()) names.push_back(entry.Name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<String>{u"[Content_Types].xml", u"xl/sheet1.xml", u"xl/workbook.xml"}));
  const std::vector<uint8_t> sheet = reader->Extract(reader->Find(u"xl/sheet1.xml"));
  ASSERT_EQ(sheet.size(), 20000u * 10 + 10u * 1 + 90u * 2 + 900u * 3 + 9000u * 4 + 10000u * 5);
  EXPECT_EQ(std::string(sheet.begin(), sheet.begin() + 16), "<c r=\"A0\"/><c r=");
  const std::vector<uint8_t> types = reader->Extract(reader->Find(u"[Content_Types].xml"));
  EXPECT_EQ(std::string(types.begin(), types.end()), "<Types/>");
}

}  // namespace
}  // namespace qv::report
