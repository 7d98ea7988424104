// The XML pull reader: the nodes kept and dropped, namespaces and xml:space, subtree skips,
// entities and DTDs neither expanded nor fetched, line ends, references and encodings, and
// cut or malformed parts ending in the error state with the line of the fault.
#include "platform/storage/xml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "tests/support/temp_dir.h"

namespace qv::platform::storage {
namespace {

XmlReader ReaderOf(std::string_view text) {
  return XmlReader(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                   u"part.xml");
}

// "<name" for elements, "/name" for end elements, the text in brackets otherwise.
std::vector<std::string> NodesOf(XmlReader& reader) {
  std::vector<std::string> nodes;
  while (reader.Read()) {
    switch (reader.NodeType()) {
      case XmlNodeType::Element:
        nodes.push_back("<" + core::U8(reader.Name()) + (reader.IsEmptyElement() ? "/" : ""));
        break;
      case XmlNodeType::EndElement:
        nodes.push_back("/" + core::U8(reader.Name()));
        break;
      case XmlNodeType::Text:
      case XmlNodeType::CData:
      case XmlNodeType::SignificantWhitespace:
        nodes.push_back("[" + core::U8(reader.Value()) + "]");
        break;
      default:
        break;
    }
  }
  return nodes;
}

constexpr std::string_view kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment -->\n"
    "<w:document xmlns:w=\"urn:w\" xmlns=\"urn:default\" xmlns:r=\"urn:r\">\n"
    "  <w:body>\n"
    "    <w:p w:rsid=\"00A1\" plain=\"x\" r:id=\"rId1\">\n"
    "      <w:t xml:space=\"preserve\">  two  </w:t>\n"
    "      <w:t>  </w:t>\n"
    "      <w:t xml:space=\"preserve\">   </w:t>\n"
    "      <?pi data?><w:t><![CDATA[<raw>]]></w:t>\n"
    "      <skip><deep><deeper/>text</deep></skip><after/>\n"
    "    </w:p>\n"
    "  </w:body>\n"
    "</w:document>\n";

TEST(XmlReader, NodesNamespacesAndSignificantWhitespace) {
  XmlReader all = ReaderOf(kDocument);
  EXPECT_EQ(NodesOf(all),
            (std::vector<std::string>{
                "<w:document", "<w:body", "<w:p",    "<w:t",  "[  two  ]", "/w:t",
                "<w:t",        "/w:t",    "<w:t",    "[   ]", "/w:t",      "<w:t",
                "[<raw>]",     "/w:t",    "<skip",   "<deep", "<deeper/",  "[text]",
                "/deep",       "/skip",   "<after/", "/w:p",  "/w:body",   "/w:document"}));
  EXPECT_EQ(all.ReadState(), XmlReadState::EndOfFile);

  XmlReader reader = ReaderOf(kDocument);
  ASSERT_TRUE(reader.ReadToFollowing(u"p", u"urn:w"));
  EXPECT_EQ(reader.LocalName(), u"p");
  EXPECT_EQ(reader.Prefix(), u"w");
  EXPECT_EQ(reader.NamespaceUri(), u"urn:w");
  EXPECT_EQ(reader.Depth(), 2);
  EXPECT_EQ(reader.GetAttribute(u"rsid", u"urn:w"), u"00A1");
  EXPECT_EQ(reader.GetAttribute(u"w:rsid"), u"00A1");
  EXPECT_EQ(reader.GetAttribute(u"id", u"urn:r"), u"rId1");
  EXPECT_EQ(reader.GetAttribute(u"plain"), u"x");
  EXPECT_EQ(reader.GetAttribute(u"plain", u""), u"x");  // no namespace: unprefixed attributes
  EXPECT_FALSE(reader.HasAttribute(u"rsid", u"urn:other"));
  EXPECT_TRUE(reader.HasAttribute(u"r:id"));
  // The UTF-8 form through one reused buffer; absent and over-long names give false.
  std::string value = "old";
  EXPECT_TRUE(reader.GetAttributeUtf8("r:id", value));
  EXPECT_EQ(value, "rId1");
  EXPECT_FALSE(reader.GetAttributeUtf8("missing", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(reader.GetAttributeUtf8(std::string(200, 'a'), value));
  EXPECT_EQ(reader.GetAttribute(u"plain"), u"x");  // the reader is back on the element
  EXPECT_EQ(reader.LookupNamespace(u"r"), u"urn:r");
  EXPECT_EQ(reader.LookupNamespace(u""), u"urn:default");
  EXPECT_EQ(reader.LookupNamespace(u"zz"), u"");
  ASSERT_TRUE(reader.Read());
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.ValueUtf8(), "  two  ");
  ASSERT_TRUE(reader.ReadToFollowing(u"skip", u"urn:default"));
  ASSERT_TRUE(reader.Skip());
  EXPECT_EQ(reader.Name(), u"after");
  EXPECT_FALSE(reader.ReadToFollowing(u"skip", u"urn:default"));
}

// The direct lookups agree with the reader's own: by local name and namespace URI through
// any prefix, no namespace for unprefixed attributes, namespace declarations, empty values,
// entity references in values and non-ASCII names.
TEST(XmlReader, NamespacedAttributeReadsInUtf8) {
  constexpr std::string_view text =
      "<!DOCTYPE e [<!ENTITY n \"ent\">]>"
      "<e xmlns=\"urn:d\" xmlns:w=\"urn:w\" xmlns:v=\"urn:w\" xmlns:r=\"urn:r\" "
      "w:val=\"on\" v:sz=\"24\" val=\"plain\" r:val=\"rId\" w:empty=\"\" "
      "w:amp=\"a&amp;b\" xml:space=\"preserve\" w:ref=\"x&n;y\" w:\xc3\xa9t\xc3\xa9=\"\xc3\xa9\"/>";
  XmlReader reader = ReaderOf(text);
  ASSERT_TRUE(reader.ReadToFollowing(u"e", u"urn:d"));
  struct Case {
    std::u16string_view local;
    std::u16string_view ns;
    bool present;
    std::string_view value;
  };
  const Case cases[] = {
      {u"val", u"urn:w", true, "on"},
      {u"sz", u"urn:w", true, "24"},
      {u"val", u"", true, "plain"},
      {u"val", u"urn:r", true, "rId"},
      {u"val", u"urn:d", false, ""},
      {u"sz", u"", false, ""},
      {u"empty", u"urn:w", true, ""},
      {u"amp", u"urn:w", true, "a&b"},
      {u"va", u"urn:w", false, ""},
      {u"vall", u"urn:w", false, ""},
      {u"val", u"urn:", false, ""},
      {u"\u00e9t\u00e9", u"urn:w", true, "\xc3\xa9"},
      {u"w", u"http://www.w3.org/2000/xmlns/", true, "urn:w"},
      {u"space", u"http://www.w3.org/XML/1998/namespace", true, "preserve"},
  };
  for (const Case& c : cases) {
    const std::string local = core::U8(c.local), ns = core::U8(c.ns);
    std::string_view value = "old";
    EXPECT_EQ(reader.GetAttributeUtf8(std::string_view(local), ns, value), c.present) << local;
    EXPECT_EQ(value, c.value) << local;
    value = "old";
    EXPECT_EQ(reader.GetAttributeUtf8(c.local, ns, value), c.present) << local;
    EXPECT_EQ(value, c.value) << local;
    EXPECT_EQ(reader.HasAttribute(c.local, c.ns), c.present) << local;
    EXPECT_EQ(reader.GetAttribute(c.local, c.ns), core::U16(c.value)) << local;
  }
  // A value holding an entity reference reads as the reader's own attribute value does.
  std::string_view value;
  ASSERT_TRUE(reader.GetAttributeUtf8("ref", "urn:w", value));
  EXPECT_EQ(core::U16(value), reader.GetAttribute(u"w:ref"));
  EXPECT_EQ(reader.GetAttribute(u"ref", u"urn:w"), reader.GetAttribute(u"w:ref"));
  // Off an element nothing is found.
  ASSERT_FALSE(reader.Read());
  EXPECT_FALSE(reader.GetAttributeUtf8("val", "urn:w", value));
}

// Attribute names of every length up to past two words, alike but for one byte anywhere: each
// pair is two attributes, the same name twice a fault.
TEST(XmlReader, AttributeNamesDifferingInAnyByteAreTwo) {
  for (size_t length = 1; length <= 24; ++length) {
    const std::string name(length, 'a');
    for (size_t at = 0; at < length; ++at) {
      std::string other = name;
      other[at] = 'b';
      XmlReader two = ReaderOf("<e " + name + "='1' " + other + "='2'/>");
      ASSERT_TRUE(two.Read()) << other;
      EXPECT_EQ(two.GetAttribute(core::U16(other)), u"2");
      EXPECT_EQ(two.AttributeCount(), 2u);
    }
    XmlReader twice = ReaderOf("<e " + name + "='1' x='0' " + name + "='2'/>");
    EXPECT_FALSE(twice.Read()) << name;
    EXPECT_NE(core::U8(twice.ErrorMessage()).find("redefined"), std::string::npos);
  }
}

// The default namespace of each element follows the declarations in scope: nested ones,
// an undeclaration, and siblings after a nested scope ends; read whole and in small steps.
TEST(XmlReader, TheDefaultNamespaceFollowsItsScope) {
  constexpr std::string_view text =
      "<a xmlns='urn:1'><b xmlns='urn:2'><c/><d xmlns=''><e/></d><f/></b><g/>"
      "<p:h xmlns:p='urn:p'><i/></p:h><j a='1' b='2'/></a>";
  const std::vector<std::string> expected = {"a urn:1", "b urn:2", "c urn:2", "d ",      "e ",
                                             "f urn:2", "g urn:1", "h urn:p", "i urn:1", "j urn:1"};
  for (const size_t step : {size_t{0}, size_t{1}, size_t{3}, size_t{7}}) {
    size_t at = 0;
    std::unique_ptr<XmlReader> reader =
        step == 0 ? std::make_unique<XmlReader>(
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                        u"part.xml")
                  : std::make_unique<XmlReader>(
                        [&](uint8_t* buffer, size_t count) {
                          const size_t n = std::min({count, text.size() - at, step});
                          std::memcpy(buffer, text.data() + at, n);
                          at += n;
                          return n;
                        },
                        u"part.xml", step);
    std::vector<std::string> elements;
    while (reader->Read())
      if (reader->NodeType() == XmlNodeType::Element)
        elements.push_back(std::string(reader->LocalNameUtf8()) + " " +
                           std::string(reader->NamespaceUriUtf8()));
    EXPECT_EQ(reader->ReadState(), XmlReadState::EndOfFile) << step;
    EXPECT_EQ(elements, expected) << step;
  }
}

// An empty element with `count` attributes a0, a1, ...; with `again`, the first is given once
// more at the end.
std::string ManyAttributes(int count, bool again) {
  std::string element = "<c";
  for (int i = 0; i < count; ++i)
    element += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return element + (again ? " a0=\"x\"/>" : "/>");
}

// The plain scan takes an element only as the reader reads it: its name, attributes, text
// and end alike; what it leaves, the reader reads otherwise or refuses.
TEST(XmlReader, ThePlainScanTakesOnlyWhatReadsAlike) {
  const std::string cases[] = {
      "<c r=\"A1\" s='1' t=\"n\">0.25</c>",
      "<c\n r = \"A1\"\ts=\"x'y\" t='\"'>a b\tc\nd > e</c >",
      "<c/>",
      "<c r=\"1\"/>",
      "<c></c>",
      "<c> </c>",
      "<p:c xmlns:p=\"urn:p\">1</p:c>",
      "<c p:r=\"1\" xmlns:p=\"urn:p\">1</c>",
      "<c xmlns=\"urn:d\">1</c>",
      "<c xml:space=\"preserve\"> 1 </c>",
      "<c r=\"&amp;\">1</c>",
      "<c r=\"&#65;\">1</c>",
      "<c>&lt;</c>",
      "<c>a\r\nb</c>",
      "<c r=\"a\tb\">1</c>",
      "<c r=\"a\nb\">1</c>",
      "<c r=\"\xC3\xA9\">1</c>",
      "<c>\xC3\xA9</c>",
      "<\xC3\xA9>1</\xC3\xA9>",
      "<c r=\"1\" r=\"2\">1</c>",
      "<c r=\"1\"s=\"2\">1</c>",
      "<c r=\"<\">1</c>",
      "<c>a]]>b</c>",
      "<c>a]b</c>",
      "<c>a<![CDATA[b]]></c>",
      "<c>a<!--x-->b</c>",
      "<c>1</d>",
      "<c>1</cc>",
      "<c r=1>1</c>",
      "<c r>1</c>",
      "<c r=\"1\" / >",
      "<c>\x01</c>",
      "<1c>1</1c>",
      "<c-1.x_y>1</c-1.x_y>",
      "<" + std::string(64, 'c') + " a=\"1\"/>",
      "<" + std::string(65, 'c') + " a=\"1\"/>",
      "<c a=\"" + std::string(4096, 'v') + "\"/>",
      "<c a=\"" + std::string(4097, 'v') + "\"/>",
      // More attributes than a row has, the first given again at the end in the second.
      ManyAttributes(20, false),
      ManyAttributes(20, true),
  };
  // Those the scan takes: the first six, the longest name and value it allows, and the many
  // attributes named once each.
  const std::set<size_t> plain = {0, 1, 2, 3, 4, 5, 33, 34, 36, 38};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const std::string& element = cases[k];
    SCOPED_TRACE(element);
    const std::string document = "<root>" + element + "</root>";
    // The scan over the element, as the bytes ahead of the root's start tag give it.
    const char* p = document.c_str() + 6;
    std::string_view name, text;
    bool empty = false, tabOrLineFeed = false;
    std::vector<XmlPlainScan::Attribute> attributes;
    const char* const before = p;
    bool taken = XmlPlainScan::StartTag(p, name, empty, attributes);
    if (!taken) EXPECT_EQ(p, before);
    if (taken && !empty) {
      const char* const atText = p;
      taken = XmlPlainScan::Text(p, text, tabOrLineFeed) && XmlPlainScan::EndTag(p, name);
      if (!taken) EXPECT_TRUE(p == atText || *p == '<');
    }
    if (taken) EXPECT_EQ(std::string_view(p), "</root>");
    // The reader, keeping blank text as a spreadsheet's reader does.
    XmlReader reader = ReaderOf(document);
    reader.SetKeepBlankText(true);
    bool read = reader.Read() && reader.Read() && reader.NodeType() == XmlNodeType::Element;
    std::string readName, readText;
    std::vector<std::pair<std::string, std::string>> readAttributes;
    if (read) {
      readName = std::string(reader.LocalNameUtf8());
      const bool readEmpty = reader.IsEmptyElement();
      bool plain = reader.NamespaceUriUtf8().empty();
      for (size_t i = 0; i < reader.AttributeCount(); ++i) {
        std::string_view local, uri, value;
        reader.AttributeUtf8(i, local, uri, value);
        plain = plain && uri.empty();
        readAttributes.emplace_back(local, value);
      }
      while (!readEmpty && reader.Read() && reader.NodeType() != XmlNodeType::EndElement)
        readText += reader.ValueUtf8();
      read = plain && reader.ReadState() == XmlReadState::Interactive;
      while (reader.Read()) {
      }
      read = read && reader.ReadState() == XmlReadState::EndOfFile;
    }
    EXPECT_EQ(taken, plain.count(k) == 1);
    if (!taken) continue;
    ASSERT_TRUE(read) << "taken, but the reader reads it otherwise or refuses it";
    EXPECT_EQ(name, readName);
    EXPECT_EQ(text, readText);
    EXPECT_EQ(tabOrLineFeed, text.find_first_of("\t\n") != std::string_view::npos);
    ASSERT_EQ(attributes.size(), readAttributes.size());
    for (size_t i = 0; i < attributes.size(); ++i) {
      EXPECT_EQ(attributes[i].Name, readAttributes[i].first);
      EXPECT_EQ(attributes[i].Value, readAttributes[i].second);
    }
  }
}

// The scan of a tag whose attribute names the caller knows takes only what StartTag takes
// (PrefixedStartTag for a prefixed name), with the same values and end; anything else it
// leaves as it was. Each element is scanned with bytes after it and as the last bytes at hand
// (an exact allocation, so that a read past the NUL is caught).
TEST(XmlReader, TheKnownTagScanTakesOnlyWhatStartTagTakesAlike) {
  static constexpr std::string_view kRowList[] = {"r", "s", "customFormat", "ht"};
  static constexpr XmlPlainScan::KnownNames kRow{"row", kRowList};
  static constexpr std::string_view kCellList[] = {"r", "s", "t"};
  static constexpr XmlPlainScan::KnownNames kCell{"c", kCellList};
  // A prefixed name past 13 bytes, matched in three words (PrefixedStartTag's alike).
  static constexpr std::string_view kPrefixedList[] = {"r", "spans", "x14ac:dyDescent"};
  static constexpr XmlPlainScan::KnownNames kPrefixed{"row", kPrefixedList};
  const struct {
    std::string element;
    bool taken;             // with bytes after it
    bool prefixed = false;  // scanned with kPrefixed
  } cases[] = {
      {"<row r=\"1\" customFormat=\"false\" ht=\"12.8\" s=\"3\">", true},
      {"<row ht=\"12.8\" customFormat=\"1\" s=\"0\" r=\"7\"/>", true},
      {"<row r=\"\" s=\"a'b\">", true},
      {"<row r=\"" + std::string(40, '9') + "\" s=\"1\">", true},
      {"<row r=\"" + std::string(4096, '9') + "\">", true},
      {"<row r=\"" + std::string(4097, '9') + "\">", false},
      {"<row>", true},
      {"<row/>", true},
      {"<c r=\"A1\" s=\"0\" t=\"n\">", true},
      {"<c t=\"s\" r=\"B2\"/>", true},
      // A name given twice: in order, out of order, and where the one tried first is it.
      {"<row r=\"1\" ht=\"2\" r=\"3\">", false},
      {"<row r=\"1\" s=\"2\" s=\"3\">", false},
      {"<row s=\"1\" r=\"2\" s=\"3\">", false},
      // Left to StartTag, which takes them.
      {"<row r=\"1\" spans=\"1:5\">", false},
      {"<row r = \"1\">", false},
      {"<row r='1'>", false},
      {"<row\tr=\"1\">", false},
      {"<row  r=\"1\">", false},
      {"<row r=\"1\" >", false},
      {"<row r=\"1\"\n/>", false},
      // Refused by both.
      {"<row r=\"1\"s=\"2\">", false},
      {"<row r=\"1\" / >", false},
      {"<row r=\"a&amp;b\">", false},
      {"<row r=\"a<b\">", false},
      {"<row r=\"a\tb\">", false},
      {"<row r=\"\xC3\xA9\">", false},
      {"<row r=\"1\" xmlns=\"urn:d\">", false},
      {"<row r=\"1\"", false},
      // Other names.
      {"<rows r=\"1\">", false},
      {"<ro r=\"1\">", false},
      {"<row rr=\"1\">", false},
      {"<row customFormatX=\"1\">", false},
      // The prefixed name, its neighbours, and it given twice.
      {"<row r=\"1\" spans=\"1:5\" x14ac:dyDescent=\"0.25\">", true, true},
      {"<row x14ac:dyDescent=\"0.25\"/>", true, true},
      {"<row x14ac:dyDescent=\"0.25\" r=\"1\" x14ac:dyDescent=\"1\">", false, true},
      {"<row x14ac:dyDescen=\"1\">", false, true},
      {"<row x14ac:dyDescentX=\"1\">", false, true},
      {"<row x14ad:dyDescent=\"1\">", false, true},
      {"<row x14acxdyDescent=\"1\">", false, true},
      {"<row x14ac:dyDescent", false, true},
  };
  for (const auto& [element, expected, prefixed] : cases) {
    for (const bool last : {false, true}) {
      SCOPED_TRACE(element + (last ? " (last)" : ""));
      const std::string bytes = last ? element : element + "<c r=\"A1\"/><c r=\"A2\"/></row>";
      const auto buffer = std::make_unique<char[]>(bytes.size() + 1);
      std::memcpy(buffer.get(), bytes.c_str(), bytes.size() + 1);
      const char* const begin = buffer.get();
      const char* const end = begin + bytes.size();
      const bool cell = element.compare(0, 3, "<c ") == 0;
      const std::span<const std::string_view> names =
          cell       ? std::span<const std::string_view>(kCellList)
          : prefixed ? std::span<const std::string_view>(kPrefixedList)
                     : kRowList;
      std::array<std::optional<std::string_view>, 4> values;
      const char* p = begin;
      bool empty = false;
      bool taken;
      if (cell) {
        std::array<std::optional<std::string_view>, 3> cellValues;
        taken = XmlPlainScan::KnownTag(p, end, kCell, cellValues, empty);
        std::copy(cellValues.begin(), cellValues.end(), values.begin());
      } else if (prefixed) {
        std::array<std::optional<std::string_view>, 3> prefixedValues;
        taken = XmlPlainScan::KnownTag(p, end, kPrefixed, prefixedValues, empty);
        std::copy(prefixedValues.begin(), prefixedValues.end(), values.begin());
      } else {
        taken = XmlPlainScan::KnownTag(p, end, kRow, values, empty);
      }
      if (!last) EXPECT_EQ(taken, expected);
      if (!taken) {
        EXPECT_EQ(p, begin);
        continue;
      }
      const char* q = begin;
      std::string_view name;
      bool startEmpty = false;
      std::vector<XmlPlainScan::Attribute> attributes;
      ASSERT_TRUE(prefixed ? XmlPlainScan::PrefixedStartTag(q, end, name, startEmpty, attributes)
                           : XmlPlainScan::StartTag(q, name, startEmpty, attributes));
      EXPECT_EQ(p, q);
      EXPECT_EQ(empty, startEmpty);
      size_t present = 0;
      for (const XmlPlainScan::Attribute& attribute : attributes) {
        const auto at = std::find(names.begin(), names.end(), attribute.Name);
        ASSERT_NE(at, names.end()) << attribute.Name;
        const std::optional<std::string_view>& value = values[at - names.begin()];
        ASSERT_TRUE(value.has_value()) << attribute.Name;
        EXPECT_EQ(*value, attribute.Value);
        EXPECT_EQ(value->data(), attribute.Value.data());
      }
      for (const auto& value : values) present += value.has_value();
      EXPECT_EQ(present, attributes.size());
    }
  }
}

// Text scanned with the end of the bytes at hand reads as the byte scan does, whatever byte
// stops it and wherever it lies from the end.
TEST(XmlReader, TheBoundedTextScanReadsAsTheByteScan) {
  const std::string texts[] = {
      "1<",
      "0.25</v>",
      std::string(40, 'x') + "<",
      std::string(20, 'x') + "\t" + "y<",
      "a\nb<",
      "a&amp;b<",
      "a]b<",
      "\xC3\xA9<",
      std::string(30, 'x'),
      "<",
      "",
  };
  for (const std::string& text : texts) {
    for (size_t after : {size_t{0}, size_t{20}}) {
      SCOPED_TRACE(text + " " + std::to_string(after));
      const std::string bytes = text + std::string(after, 'z');
      const auto buffer = std::make_unique<char[]>(bytes.size() + 1);
      std::memcpy(buffer.get(), bytes.c_str(), bytes.size() + 1);
      const char *p = buffer.get(), *q = buffer.get();
      std::string_view bounded, plain;
      bool boundedSpaced = false, plainSpaced = false;
      const bool taken = XmlPlainScan::Text(p, buffer.get() + bytes.size(), bounded, boundedSpaced);
      ASSERT_EQ(taken, XmlPlainScan::Text(q, plain, plainSpaced));
      EXPECT_EQ(p, q);
      if (!taken) continue;
      EXPECT_EQ(bounded, plain);
      EXPECT_EQ(boundedSpaced, plainSpaced);
    }
  }
}

// The same for names with a prefix: a taken tag reads alike, as written; what declares a
// namespace or sets xml:space, and names of another form, are left to the reader.
TEST(XmlReader, ThePrefixedPlainScanTakesOnlyWhatReadsAlike) {
  const std::string cases[] = {
      "<t:c t:r=\"A1\" o:v='2' u=\"3\"/>",
      "<t:c\n t:r = \"1\"\to:r=\"2\" >",
      "<c t:r=\"1\">",
      "<t:c xmlns:t=\"urn:u\">",
      "<t:c t:r=\"1\" xmlns=\"urn:d\">",
      "<t:c xml:space=\"preserve\">",
      "<t:c xml:id=\"i\">",
      "<t:c xmlfoo=\"1\">",
      "<t:c t:r=\"1\" t:r=\"2\">",
      "<t:c:d>",
      "<t:c t:r:s=\"1\">",
      "<:c>",
      "<t:>",
      "<t:1c>",
      "<t:c t:=\"1\">",
      "<t:c t:r=\"&amp;\">",
      "<t:c t:r=\"a\tb\">",
      "<t:\xC3\xA9>",
      "<t:c\xC3\xA9>",
      "<t:c t:r=\"1\"o:r=\"2\">",
      // Names and values longer than a step of the scan.
      "<t:" + std::string(40, 'c') + "-1.x_Y o:" + std::string(20, 'r') + "=\"" +
          std::string(40, 'v') + "\"/>",
      "<t:" + std::string(20, 'c') + "\xC3\xA9>",
      "<t:" + std::string(20, 'c') + " t:r=\"" + std::string(20, 'v') + "&amp;\">",
      "<t:" + std::string(20, 'c') + " t:r=\"" + std::string(20, 'v') + "\t\">",
  };
  const std::set<size_t> plain = {0, 1, 2, 20};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const std::string& tag = cases[k];
    SCOPED_TRACE(tag);
    const std::string document = "<root xmlns:t=\"urn:t\" xmlns:o=\"urn:o\">" + tag + "</root>";
    const char* p = document.c_str() + document.find(tag);
    const char* const before = p;
    std::string_view name;
    bool empty = false;
    std::vector<XmlPlainScan::Attribute> attributes;
    const bool taken = XmlPlainScan::PrefixedStartTag(p, document.c_str() + document.size(), name,
                                                      empty, attributes);
    EXPECT_EQ(taken, plain.count(k) == 1);
    if (!taken) {
      EXPECT_EQ(p, before);
      continue;
    }
    EXPECT_EQ(p, before + tag.size());
    XmlReader reader = ReaderOf(document);
    ASSERT_TRUE(reader.Read() && reader.Read());
    EXPECT_EQ(core::U8(reader.Name()), name);
    EXPECT_EQ(reader.IsEmptyElement(), empty);
    ASSERT_EQ(reader.AttributeCount(), attributes.size());
    for (size_t i = 0; i < attributes.size(); ++i) {
      std::string_view local, uri, value;
      reader.AttributeUtf8(i, local, uri, value);
      EXPECT_EQ(reader.AttributeQualifiedUtf8(i), attributes[i].Name);
      EXPECT_EQ(value, attributes[i].Value);
    }
  }
}

// The rest of an attribute after its prefix: taken only as written without blanks and as the
// reader reads it.
TEST(XmlReader, ThePlainLocalAttributeTakesOnlyWhatReadsAlike) {
  const std::pair<std::string, bool> cases[] = {
      {"r=\"1\"", true},
      {"r='a\"b'", true},
      {"_r-1.x=\"\"", true},
      {std::string(40, 'r') + "=\"" + std::string(40, 'v') + "\"", true},
      {"r =\"1\"", false},
      {"r= \"1\"", false},
      {"r:s=\"1\"", false},
      {"1r=\"1\"", false},
      {"-r=\"1\"", false},
      {"r=\"&amp;\"", false},
      {"r=\"a\tb\"", false},
      {"r\xC3\xA9=\"1\"", false},
      {"r=\"\xC3\xA9\"", false},
      {std::string(20, 'r') + "=\"" + std::string(20, 'v') + "&amp;\"", false},
  };
  for (const auto& [rest, taken] : cases) {
    SCOPED_TRACE(rest);
    const std::string document = "<root xmlns:t=\"urn:t\"><t:c t:" + rest + "/></root>";
    const char* p = document.c_str() + document.find(rest);
    const char* const before = p;
    std::string_view local, value;
    ASSERT_EQ(XmlPlainScan::LocalAttribute(p, document.c_str() + document.size(), local, value),
              taken);
    if (!taken) {
      EXPECT_EQ(p, before);
      continue;
    }
    EXPECT_EQ(p, before + rest.size());
    XmlReader reader = ReaderOf(document);
    ASSERT_TRUE(reader.Read() && reader.Read());
    ASSERT_EQ(reader.AttributeCount(), 1u);
    std::string_view readLocal, uri, readValue;
    reader.AttributeUtf8(0, readLocal, uri, readValue);
    EXPECT_EQ(local, readLocal);
    EXPECT_EQ(value, readValue);
  }
}

TEST(XmlReader, EntitiesAndDtdsAreNeitherExpandedNorFetched) {
  test::TempDir dir;
  const core::String dtd = dir.Write(u"x.dtd", "<!ATTLIST d def CDATA \"from the dtd\">");
  const std::string documents[] = {
      "<!DOCTYPE d [<!ENTITY e \"EXPANDED\"><!ENTITY x SYSTEM \"" + core::U8(dtd) +
          "\">]><d>&e;&x;<t>plain</t></d>",
      "<!DOCTYPE d SYSTEM \"" + core::U8(dtd) + "\"><d><t>plain</t></d>",
      "<!DOCTYPE d SYSTEM \"http://127.0.0.1:9/x.dtd\"><d><t>plain</t></d>",
      "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><d>&c;<t>plain</t></d>",
  };
  for (const std::string& text : documents) {
    XmlReader reader = ReaderOf(text);
    std::string content;
    bool sawDefault = false;
    while (reader.Read()) {
      if (reader.NodeType() == XmlNodeType::Text) content += core::U8(reader.Value());
      if (reader.NodeType() == XmlNodeType::Element && reader.HasAttribute(u"def"))
        sawDefault = true;
    }
    // Nested entities may be refused outright; nothing is ever expanded.
    if (text.find("ENTITY c") == std::string::npos) {
      EXPECT_EQ(reader.ReadState(), XmlReadState::EndOfFile) << core::U8(reader.ErrorMessage());
      EXPECT_EQ(content, "plain") << text;
    }
    EXPECT_EQ(content.find("aaaa"), std::string::npos) << text;
    EXPECT_EQ(content.find("EXPANDED"), std::string::npos) << text;
    EXPECT_FALSE(sawDefault) << text;
  }
}

TEST(XmlReader, ACutPartEndsInTheErrorState) {
  for (const std::string_view text :
       {std::string_view("<a><b>text</b><c attr=\"1"), std::string_view("<a></b>"),
        std::string_view(""), std::string_view("no markup")}) {
    XmlReader reader = ReaderOf(text);
    while (reader.Read()) {
    }
    EXPECT_EQ(reader.ReadState(), XmlReadState::Error) << text;
    EXPECT_NE(reader.ErrorMessage().find(u"part.xml"), core::String::npos);
    EXPECT_FALSE(reader.Read());
  }
}

// Line ends and white space are normalized as XML says, references decoded, and UTF-16 or a
// declared 8-bit encoding read as UTF-8.
TEST(XmlReader, LineEndsReferencesAndEncodings) {
  struct Case {
    std::string bytes;
    std::vector<std::string> nodes;
    std::string attribute;  // the value of "v" on the root
  };
  auto utf16 = [](std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  const Case cases[] = {
      {"<a v=\"x\r\ny\tz\n\">l1\r\nl2\rl3</a>", {"<a", "[l1\nl2\nl3]", "/a"}, "x y z "},
      {"<a v=\"&#x41;&#66;&lt;&#10;\">&#x1F600;&amp;&quot;<![CDATA[x\r\ny]]></a>",
       {"<a", "[\xF0\x9F\x98\x80&\"]", "[x\ny]", "/a"},
       "AB<\n"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a v=\"\xC3\xA9\"/>",
       {"<a/"},
       "\xC3\xA9"},
      {utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a v=\"\u00e9\U0001F600\">t</a>", false),
       {"<a", "[t]", "/a"},
       "\xC3\xA9\xF0\x9F\x98\x80"},
      {utf16(u"<a v=\"\u20ac\"/>", true), {"<a/"}, "\xE2\x82\xAC"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xE9'>\xFC</a>",
       {"<a", "[\xC3\xBC]", "/a"},
       "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    XmlReader reader = ReaderOf(c.bytes);
    ASSERT_TRUE(reader.Read()) << c.bytes << core::U8(reader.ErrorMessage());
    EXPECT_EQ(core::U8(reader.GetAttribute(u"v")), c.attribute) << c.bytes;
    XmlReader all = ReaderOf(c.bytes);
    EXPECT_EQ(NodesOf(all), c.nodes) << c.bytes;
    EXPECT_EQ(all.ReadState(), XmlReadState::EndOfFile) << core::U8(all.ErrorMessage());
  }
}

// Each fault stops the reader in the error state, with a message naming the part and the
// line of the fault; what came before it was read.
TEST(XmlReader, MalformedPartsFailAtTheirLine) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<d>";
  const std::pair<std::string, int> cases[] = {
      {"<a>\n<b>\n</a>", 3},
      {"<ab>\n</abc>", 2},
      {"<ab>\n</aX>", 2},
      {"<abcdefghijklmnopq>\n</abcdefghijklmnopX>", 2},
      {"<abc>\n</ab >", 2},
      {"<a>\n<b x='1' x='2'/></a>", 2},
      {"<a>]]></a>", 1},
      {"<a>\x01</a>", 1},
      {"<a>\n\xC3(</a>", 2},
      {"<a b='<'/>", 1},
      {"<a>&undefined;</a>", 1},
      {"<a>&#0;</a>", 1},
      {"<a>& b</a>", 1},
      {"<a/>\n<b/>", 2},
      {"<a/>\ntext", 2},
      {"<a b='1'c='2'/>", 1},
      {"<a b></a>", 1},
      {"<a>\n<!-- a -- b --></a>", 2},
      {"<a><?xml version='1.0'?></a>", 1},
      {"<?xml encoding='UTF-8'?><a/>", 1},
      {"<?xml version='1.0' encoding='x-no-such-encoding'?><a/>", 1},
      {"<a><![CDATA[open</a>", 1},
      {deep, 1},
  };
  for (const auto& [text, line] : cases) {
    XmlReader reader = ReaderOf(text);
    while (reader.Read()) {
    }
    EXPECT_EQ(reader.ReadState(), XmlReadState::Error) << text;
    const std::string message = core::U8(reader.ErrorMessage());
    EXPECT_NE(message.find("part.xml"), std::string::npos) << message;
    EXPECT_NE(message.find("(line " + std::to_string(line) + ")"), std::string::npos)
        << text << ": " << message;
  }
}

// Names, attribute values and text longer than the scans' blocks, with a byte that ends,
// changes or breaks them at every place: decoded as a byte-by-byte reading gives them.
TEST(XmlReader, LongNamesValuesAndTextsStopWhereTheirBytesSay) {
  const struct {
    std::string written, read;  // read empty: a fault
  } values[] = {{"&amp;", "&"}, {"\t", " "}, {"\r\n", " "}, {"\xC3\xA9", "\xC3\xA9"},
                {"'", "'"},     {"]", "]"},  {"\x01", ""},  {"<", ""},
                {"\xC3(", ""}},
    texts[] =
        {{"&lt;", "<"},    {"]", "]"},   {"\t", "\t"}, {"\r\n", "\n"}, {"\xC3\xA9", "\xC3\xA9"},
         {"\"'>", "\"'>"}, {"\x01", ""}, {"]]>", ""},  {"\xFF", ""}},
    names[] = {{"-", "-"},    {".", "."}, {"_", "_"},
               {"0", "0"},    {":", ":"}, {"\xC3\xA9", "\xC3\xA9"},
               {"\xC3(", ""}, {"@", ""}};
  for (size_t at = 0; at <= 40; ++at) {
    const std::string before(at, 'b'), after(40 - at, 'a');
    for (const auto& c : values) {
      XmlReader reader = ReaderOf("<e v=\"" + before + c.written + after + "\"/>");
      std::string value;
      const bool read = reader.Read() && reader.GetAttributeUtf8("v", value);
      EXPECT_EQ(read, !c.read.empty()) << at << " " << c.written;
      if (read) EXPECT_EQ(value, before + c.read + after) << at;
    }
    for (const auto& c : texts) {
      XmlReader reader = ReaderOf("<e>" + before + c.written + after + "</e>");
      const std::vector<std::string> nodes = NodesOf(reader);
      if (c.read.empty())
        EXPECT_EQ(reader.ReadState(), XmlReadState::Error) << at << " " << c.written;
      else
        EXPECT_EQ(nodes,
                  (std::vector<std::string>{"<e", "[" + before + c.read + after + "]", "/e"}))
            << at;
    }
    for (const auto& c : names) {
      const std::string name = "n" + before + c.written + after;
      XmlReader reader = ReaderOf("<" + name + " " + name + "='1'></" + name + ">");
      const std::vector<std::string> nodes = NodesOf(reader);
      if (c.read.empty()) {
        EXPECT_EQ(reader.ReadState(), XmlReadState::Error) << at << " " << c.written;
      } else {
        EXPECT_EQ(nodes, (std::vector<std::string>{"<" + name, "/" + name})) << at;
        EXPECT_EQ(reader.ReadState(), XmlReadState::EndOfFile);
      }
    }
  }
}

// Everything a walk sees of each node, and how it ends.
std::string TraceOf(XmlReader& reader) {
  std::string trace;
  while (reader.Read()) {
    trace += std::to_string(static_cast<int>(reader.NodeType())) + " " +
             std::to_string(reader.Depth()) + " " + core::U8(reader.Name()) + " {" +
             std::string(reader.NamespaceUriUtf8()) + "}" + std::string(reader.LocalNameUtf8()) +
             (reader.IsEmptyElement() ? " empty" : "") + " [" + std::string(reader.ValueUtf8()) +
             "]";
    for (size_t i = 0; i < reader.AttributeCount(); ++i) {
      std::string_view local, uri, value;
      reader.AttributeUtf8(i, local, uri, value);
      trace += " {" + std::string(uri) + "}" + std::string(local) + "=" + std::string(value);
    }
    if (reader.NodeType() == XmlNodeType::Element)
      trace += " r=" + core::U8(reader.LookupNamespace(u"r"));
    trace += "\n";
    // Blank text is kept inside "keep" elements, as a cell's text is.
    if (reader.NodeType() == XmlNodeType::Element)
      reader.SetKeepBlankText(reader.Name() == u"keep");
  }
  return trace + std::to_string(static_cast<int>(reader.ReadState())) + " " +
         core::U8(reader.ErrorMessage());
}

// A document read from a source a few bytes at a time gives what the whole bytes give, the
// error and its line included, wherever the bytes are cut.
TEST(XmlReader, AStreamedDocumentReadsAsTheWholeBytes) {
  std::string long_text(3000, 'x');
  long_text += "&amp;\r\n\xC3\xA9";
  std::string many;
  for (int i = 0; i < 40; ++i)
    many += "<r:c n=\"" + std::to_string(i) + "\" v=\"a&lt;b\"><keep> </keep><d> </d>" +
            std::string(static_cast<size_t>(i), ' ') + "t\xE2\x82\xAC" + std::to_string(i) +
            "</r:c>\n";
  const std::string documents[] = {
      std::string(kDocument),
      "<a xmlns:r=\"urn:r\">" + many + "</a>",
      "<a xmlns:r=\"urn:r\"><b r:v=\"" + long_text + "\">" + long_text + "</b><![CDATA[" +
          long_text + "]]><!-- " + long_text + " --><?pi " + long_text + "?></a>",
      "<!DOCTYPE d [<!ENTITY e \"E\"><!-- note -->]><d xmlns:r=\"urn:r\">" + many +
          "&e;<t>plain&e;</t></d>",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a v=\"\xC3\xA9\">" + many + "</a>",
      "<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xE9'>\xFC" + many + "</a>",
      // Faults after a while, at known lines.
      "<a xmlns:r=\"urn:r\">\n" + many + "<b>\n</a>",
      "<a xmlns:r=\"urn:r\">" + many + "<b x='1' x='2'/></a>",
      "<a xmlns:r=\"urn:r\">" + many + "\n<?xml version='1.0'?></a>",
      "<a xmlns:r=\"urn:r\">" + many + "&undefined;</a>",
      "<a xmlns:r=\"urn:r\">" + many + "\xC3(</a>",
      "<a xmlns:r=\"urn:r\">" + many + "<b><![CDATA[open</b></a>",
      "<a xmlns:r=\"urn:r\">" + many,
      "<a/>" + many,
      "<!DOCTYPE d [<!ENTITY e \"E\">]>" + std::string(100, ' '),
      "",
  };
  for (const std::string& text : documents) {
    XmlReader whole = ReaderOf(text);
    const std::string expected = TraceOf(whole);
    for (const size_t step :
         {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64), size_t(4096)}) {
      size_t at = 0;
      // The source gives less than asked now and then, as an inflater may.
      XmlReader streamed(
          [&](uint8_t* buffer, size_t count) {
            const size_t n = std::min({count, text.size() - at, at % 5 == 1 ? size_t(1) : count});
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return n;
          },
          u"part.xml", step);
      EXPECT_EQ(TraceOf(streamed), expected) << "step " << step << ": " << text.substr(0, 60);
      EXPECT_EQ(streamed.BytesConsumed(), whole.BytesConsumed());
    }
  }
}

// A fault well before the end of the bytes at hand stands as the whole bytes give it, without
// the rest of a large part being read; one near a cut is parsed again with more bytes.
TEST(XmlReader, AStreamedFaultFarFromTheCutFailsWithoutReadingOn) {
  std::string text = "<a>\n<b x='1' x='2'/>";
  while (text.size() < (size_t{8} << 20)) text += "<c v='0123456789'>text</c>\n";
  text += "</a>";
  XmlReader whole = ReaderOf(text);
  while (whole.Read()) {
  }
  ASSERT_EQ(whole.ReadState(), XmlReadState::Error);
  size_t read = 0;
  XmlReader streamed(
      [&](uint8_t* buffer, size_t count) {
        const size_t n = std::min(count, text.size() - read);
        std::memcpy(buffer, text.data() + read, n);
        read += n;
        return n;
      },
      u"part.xml");
  while (streamed.Read()) {
  }
  EXPECT_EQ(streamed.ReadState(), XmlReadState::Error);
  EXPECT_EQ(core::U8(streamed.ErrorMessage()), core::U8(whole.ErrorMessage()));
  EXPECT_LE(read, 2 * XmlReader::kStreamStep);

  // Nodes far longer than a name, cut by the window, still read as the whole bytes do.
  const std::string run(300'000, 'x');
  const std::string zeros(300'000, '0');
  const std::string longNodes[] = {
      "<a><![CDATA[" + run + "]]></a>",
      "<a><!-- " + run + " --></a>",
      "<!DOCTYPE d SYSTEM \"" + run + "\"><d/>",
      "<a v='" + run + "'>" + run + "</a>",
      "<a>&#" + zeros + "65;</a>",
      "<a><![CDATA[" + run + "</a>",
  };
  for (const std::string& node : longNodes) {
    XmlReader all = ReaderOf(node);
    const std::string expected = TraceOf(all);
    size_t at = 0;
    XmlReader cut(
        [&](uint8_t* buffer, size_t count) {
          const size_t n = std::min(count, node.size() - at);
          std::memcpy(buffer, node.data() + at, n);
          at += n;
          return n;
        },
        u"part.xml", 100'000);
    EXPECT_EQ(TraceOf(cut), expected) << node.substr(0, 20);
  }
}

// The depth limit is 256 unless the caller raises it, and the refusal names the limit.
TEST(XmlReader, DepthLimitTheCallerMayRaise) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<d>";
  for (int i = 0; i < 300; ++i) deep += "</d>";
  for (const size_t limit : {size_t(0), size_t(512)}) {
    XmlReader reader = ReaderOf(deep);
    if (limit) reader.SetMaxDepth(limit);
    int32_t depth = 0;
    while (reader.Read()) depth = std::max(depth, reader.Depth());
    if (limit) {
      EXPECT_EQ(reader.ReadState(), XmlReadState::EndOfFile) << core::U8(reader.ErrorMessage());
      EXPECT_EQ(depth, 299);
    } else {
      EXPECT_NE(reader.ErrorMessage().find(u"Excessive depth in document: 256"), String::npos);
    }
  }
}

}  // namespace
}  // namespace qv::platform::storage
