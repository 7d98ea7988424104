// The event pull reader against the node reader: the same nodes, names, attributes and
// texts (blank ones dropped or kept) over documents of every kind (elements that hold nothing fold
// into empty ones), texts and tags cut by the parser's slices; faults (the nodes before one may
// differ from the node reader's, which reads ahead), the depth limit and entities; bytes
// given by a source in pieces of any size read as the same bytes whole.
#include "platform/storage/xml_event_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/storage/xml_reader.h"

namespace qv::platform::storage {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Both readers' nodes as one text each: "<prefix:local@depth{attributes}" (with "/" when
// empty), "/local" for ends, "[text]" for text; XmlReader's end right after its element
// counts as an empty element.
template <class Reader>
std::vector<std::string> NodesOf(Reader& reader, const std::vector<std::string>& attributes) {
  std::vector<std::string> nodes;
  std::string value;
  while (reader.Read()) {
    switch (reader.NodeType()) {
      case XmlNodeType::Element: {
        std::string node =
            "<" + core::U8(reader.Prefix()) + ":" + std::string(reader.LocalNameUtf8()) + "@" +
            std::to_string(reader.Depth()) + "{" + std::string(reader.NamespaceUriUtf8()) + "}";
        // Absent attributes add nothing, so the readers must also agree on which ones exist.
        for (const std::string& name : attributes)
          if (reader.GetAttributeUtf8(name, value)) node += " " + name + "=" + value;
        nodes.push_back(node + (reader.IsEmptyElement() ? "/" : ""));
        break;
      }
      case XmlNodeType::EndElement:
        // An end directly after its element folds into it as a slash. If the last entry already
        // has its slash, that element is closed and this end belongs to an outer one: an a holding
        // only an empty b gives a, b with a slash, then "/a".
        if (!nodes.empty() && nodes.back()[0] == '<' && nodes.back().back() != '/')
          nodes.back() += "/";
        else
          nodes.push_back("/" + std::string(reader.LocalNameUtf8()));
        break;
      case XmlNodeType::Text:
      case XmlNodeType::CData:
      case XmlNodeType::SignificantWhitespace:
        // Text may arrive in several pieces, so a piece that follows text goes in before the
        // closing bracket: "[one]" and "two" become "[onetwo]". The comparison then does not
        // depend on where a reader cuts.
        if (!nodes.empty() && nodes.back()[0] == '[')
          nodes.back().insert(nodes.back().size() - 1, core::U8(reader.Value()));
        else
          nodes.push_back("[" + core::U8(reader.Value()) + "]");
        break;
      default:
        break;
    }
  }
  // The last entry tells a normal end from a fault, so comparing the lists compares the outcome
  // too.
  nodes.push_back(reader.ReadState() == XmlReadState::EndOfFile ? "EOF" : "ERROR");
  return nodes;
}

// About 600 KB: more than a 65536-byte piece and less than 1 << 20, the largest piece used below.
// The rows mix both spellings of an empty element, a prefixed attribute, preserved blanks and
// entities, so that cuts fall in varied places.
std::string Big() {
  std::string text = "<sheetData xmlns=\"urn:m\" xmlns:r=\"urn:r\">";
  for (int i = 0; i < 5000; ++i)
    text += "<row r=\"" + std::to_string(i + 1) + "\"><c r:id=\"x" + std::to_string(i) +
            "\" t=\"s\"><v>" + std::to_string(i * 7) + "</v></c><c/><c></c>" +
            "<t xml:space=\"preserve\">  " + std::to_string(i) + " &amp; &lt;b&gt;  </t></row>\n";
  return text + "</sheetData>";
}

TEST(XmlEventReader, GivesXmlReadersNodes) {
  const std::vector<std::string> attributes = {"r",     "t",         "r:id", "w:rsid",
                                               "plain", "xml:space", "b"};
  const std::string documents[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment -->\n"
      "<w:document xmlns:w=\"urn:w\" xmlns=\"urn:default\" xmlns:r=\"urn:r\">\n"
      "  <w:body>\n"
      "    <w:p w:rsid=\"00A1\" plain=\"x &amp; y\" r:id=\"rId1\">\n"
      "      <w:t xml:space=\"preserve\">  two  </w:t>\n"
      "      <w:t>  </w:t>\n"
      "      <w:t xml:space=\"preserve\">   </w:t>\n"
      "      <?pi data?><w:t><![CDATA[<raw>]]></w:t>\n"
      "      <skip><deep><deeper/>text &#x41;&#66;</deep></skip><after></after>\n"
      "    </w:p>\n"
      "  </w:body>\n"
      "</w:document>\n",
      Big(),
      "",
      "no markup",
      "<a b=\"&lt;&#233;&#x20AC;&quot;\">\xC3\xA9t\xC3\xA9 \xE2\x82\xAC</a>",
  };
  // Blank text dropped outside preserved space, or kept (a spreadsheet cell's " ").
  for (const XmlBlankText blank : {XmlBlankText::Drop, XmlBlankText::Keep})
    for (const std::string& text : documents) {
      SCOPED_TRACE(text.substr(0, 80));
      XmlReader nodes(Bytes(text), u"part.xml");
      // XmlReader takes the rule for blank text through a setter, the event reader in its
      // constructor. Both have to be given the same rule or the lists differ.
      nodes.SetKeepBlankText(blank == XmlBlankText::Keep);
      XmlEventReader events(Bytes(text), u"part.xml", blank);
      EXPECT_EQ(NodesOf(events, attributes), NodesOf(nodes, attributes));
    }
  // Checked by itself because the comparison above would also pass if both readers dropped the
  // blank.
  XmlEventReader kept(Bytes("<si><t> </t></si>"), u"part.xml", XmlBlankText::Keep);
  std::vector<std::string> texts;
  while (kept.Read())
    if (kept.NodeType() == XmlNodeType::SignificantWhitespace)
      texts.push_back(kept.Value() == u" " ? "blank" : "?");
  EXPECT_EQ(texts, std::vector<std::string>{"blank"});
}

TEST(XmlEventReader, AttributesByNamespaceAndTheErrorState) {
  XmlEventReader reader(Bytes("<a xmlns:r=\"urn:r\" r:id=\"7\" id=\"8\"><b/></a>"), u"part.xml");
  ASSERT_TRUE(reader.Read());
  // Two attributes share the local name id. The namespace picks between them: urn:r gives 7, and
  // an empty one gives the attribute without a prefix, 8.
  EXPECT_EQ(reader.GetAttribute(u"id", u"urn:r"), u"7");
  EXPECT_EQ(reader.GetAttribute(u"id", u""), u"8");
  EXPECT_EQ(reader.GetAttribute(u"r:id"), u"7");
  EXPECT_TRUE(reader.HasAttribute(u"id"));
  EXPECT_FALSE(reader.HasAttribute(u"missing"));
  ASSERT_TRUE(reader.Read());
  EXPECT_TRUE(reader.IsEmptyElement());
  EXPECT_EQ(reader.Depth(), 1);

  // A fault: the nodes before it, then the error naming the part and the line.
  XmlEventReader cut(Bytes("<a>\n<b>one</b>\n<c></d>"), u"part.xml");
  std::vector<std::string> seen;
  while (cut.Read())
    if (cut.NodeType() == XmlNodeType::Element) seen.emplace_back(cut.LocalNameUtf8());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(cut.ReadState(), XmlReadState::Error);
  EXPECT_NE(cut.ErrorMessage().find(u"part.xml"), String::npos);
  EXPECT_NE(cut.ErrorMessage().find(u"line 3"), String::npos) << core::U8(cut.ErrorMessage());
  // The error state lasts: a further Read returns false again.
  EXPECT_FALSE(cut.Read());
}

TEST(XmlEventReader, DeepNestingAndEntitiesEndInTheErrorState) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<x>";
  for (int i = 0; i < 100000; ++i) deep += "</x>";
  // In the third text c would grow to 10 * 10 * 10 = 1000 letters if its entities were expanded.
  const std::string documents[] = {
      deep,
      "<!DOCTYPE d [<!ENTITY e \"EXPANDED\">]><d>&e;<t>plain</t></d>",
      "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><d>&c;<t>plain</t></d>",
  };
  for (const std::string& text : documents) {
    XmlEventReader reader(Bytes(text), u"part.xml");
    std::string content;
    int64_t nodes = 0;
    while (reader.Read()) {
      ++nodes;
      if (reader.NodeType() == XmlNodeType::Text) content += reader.ValueUtf8();
    }
    // An entity reference is a fault for this reader, unlike for XmlDocument, whose test sees it
    // left out of the text.
    EXPECT_EQ(reader.ReadState(), XmlReadState::Error) << text.substr(0, 60);
    // The deep text has 100000 levels, so staying under 1000 nodes shows that reading stops at a
    // depth limit and not at the end of the input.
    EXPECT_LT(nodes, 1000);
    EXPECT_EQ(content.find("EXPANDED"), std::string::npos);
    EXPECT_EQ(content.find("aaaa"), std::string::npos);
  }
}

TEST(XmlEventReader, ASourceInPiecesReadsAsTheWholeBytes) {
  const std::vector<std::string> attributes = {"r", "t", "r:id", "xml:space"};
  // The last two texts are faulty, one with a wrong end tag and one cut off with elements open, so
  // error messages are compared as well as nodes.
  const std::string documents[] = {Big(), "", "<a>\n<b>one</b>\n<c></d>", "<a><b>cut"};
  for (const std::string& text : documents)
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{65536}, size_t{1} << 20}) {
      SCOPED_TRACE(text.substr(0, 40) + " in pieces of " + std::to_string(piece));
      // Declared before the reader, whose source holds it by reference, and inside the loop, so
      // each piece size starts again from the first byte.
      size_t at = 0;
      XmlEventReader pieces(
          [&](uint8_t* buffer, size_t count) {
            // Comes to 0 once the text is used up, which is how the source signals its end.
            const size_t n = std::min({count, piece, text.size() - at});
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return n;
          },
          u"part.xml", XmlBlankText::Keep);
      XmlEventReader whole(Bytes(text), u"part.xml", XmlBlankText::Keep);
      EXPECT_EQ(NodesOf(pieces, attributes), NodesOf(whole, attributes));
      EXPECT_EQ(pieces.ErrorMessage(), whole.ErrorMessage());
      // This holds for the faulty texts too, as their faults lie at the very end.
      EXPECT_EQ(pieces.BytesConsumed(), static_cast<int64_t>(text.size()));
    }
  // What the source throws passes out of Read.
  XmlEventReader failing([](uint8_t*, size_t) -> size_t { throw std::runtime_error("damaged"); },
                         u"part.xml");
  // An exception from the source is not turned into the error state: the caller of Read has to
  // catch it.
  EXPECT_THROW(failing.Read(), std::runtime_error);
}

}  // namespace
}  // namespace qv::platform::storage
