// The streaming XML writer, the deflating ZIP stream and the _xHHHH_ escapes.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/xml_values.h"
#include "platform/storage/zip_archive.h"

namespace qv::platform::storage {
namespace {

TEST(XmlStreamWriterTest, WritesNamespacesTextAndIndentation) {
  core::MemoryStream stream;
  {
    // The inner scope ends the writer before the stream is read, and Flush comes after the root's
    // EndElement, so the text compared below is the whole document.
    XmlStreamWriter w(stream);
    w.StartElement("sst");
    // An empty prefix declares the default namespace. These calls and the count attribute come
    // before the first child, while the start tag can still take them.
    w.WriteNamespace("", "http://example.org/main");
    w.WriteNamespace("r", "http://example.org/r");
    w.WriteAttributeInt("count", 2);
    w.StartElement("si");
    w.WriteElementText("t", u"a < b & \"c\"");
    w.EndElement();
    w.StartElement("empty");
    // The tab comes out as &#9; because an XML parser turns a raw tab in an attribute into a
    // space. Quotes in element text, as in t above, stay as they are.
    w.WriteAttribute("v", u"x\ty");
    w.EndElement();
    w.Flush();
  }
  const std::string text(stream.Data().begin(), stream.Data().end());
  EXPECT_EQ(
      text,
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<sst xmlns=\"http://example.org/main\" xmlns:r=\"http://example.org/r\" count=\"2\">\r\n"
      "  <si>\r\n"
      "    <t>a &lt; b &amp; \"c\"</t>\r\n"
      "  </si>\r\n"
      "  <empty v=\"x&#9;y\"/>\r\n"
      "</sst>\r\n");
}

TEST(XmlStreamWriterTest, DeflatingStreamMatchesWholeDeflate) {
  std::string data;
  for (int i = 0; i < 20000; ++i) data += "<c r=\"A" + std::to_string(i) + "\"/>";
  ZipDeflatingStream stream;
  // The data is 288,890 bytes, so this makes 371 writes of 777 bytes and a last one of 623, which
  // the min cuts to size.
  for (size_t i = 0; i < data.size(); i += 777)
    stream.WriteBuffer(data.data() + i,
                       static_cast<int64_t>(std::min<size_t>(777, data.size() - i)));
  stream.Finish();
  uint32_t crc = 0;
  const std::vector<uint8_t> whole = ZipDeflate(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()), crc);
  // Only the CRC-32 and the size are compared with the whole deflate; the deflated bytes are
  // checked by extracting them below.
  EXPECT_EQ(stream.Crc32(), crc);
  EXPECT_EQ(stream.UncompressedSize(), data.size());
  // Both inflate to the same data inside a package.
  core::MemoryStream package;
  {
    ZipArchiveWriter zip(package);
    zip.AddDeflatedEntry(u"a.xml", stream.Deflated(), stream.Crc32(), stream.UncompressedSize());
    zip.Close();
  }
  package.Seek(0, core::SeekOrigin::Begin);
  auto reader = ZipArchiveReader::Open(package);
  const std::vector<uint8_t> back = reader->Extract(reader->Find(u"a.xml"));
  EXPECT_EQ(std::string(back.begin(), back.end()), data);
}

TEST(XmlStreamWriterTest, HexEscapesRoundTrip) {
  // The literal holding 0x01 is split because a \x escape would take the following b as one more
  // hex digit. Text that already looks like an escape gets its first underscore escaped, or
  // _x0041_ would decode to A; _x12 is no complete escape and stays.
  const struct {
    core::String plain;
    core::String escaped;
  } cases[] = {
      {u"plain", u"plain"},
      {u"a\x01"
       u"b",
       u"a_x0001_b"},
      {u"tab\tcr\r", u"tab\tcr\r"},
      {u"\xFFFE", u"_xFFFE_"},
      {u"_x0041_", u"_x005F_x0041_"},
      {u"lone \xD800!", u"lone _xD800_!"},
      {u"_x12", u"_x12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlConvert::EncodeEscapes(c.plain), c.escaped);
    EXPECT_EQ(XmlConvert::DecodeEscapes(c.escaped), c.plain);
  }
  // With the flag set, even a tab is escaped, which the default leaves alone.
  EXPECT_EQ(XmlConvert::EncodeEscapes(u"\t", true), u"_x0009_");
}

TEST(XmlStreamWriterTest, NamesEncodeWhatNoNameHolds) {
  // Position matters: a digit, '-' or U+00B7 is escaped at the start but kept later. U+1F600 may
  // stand in a name, while U+F0000 lies past the last allowed character, U+EFFFF, so each half of
  // its surrogate pair is escaped and decoding joins them again.
  const struct {
    core::String text;
    core::String name;
  } cases[] = {
      {u"", u""},
      {u"Name_1.a-b:c", u"Name_1.a-b:c"},
      {u"two words", u"two_x0020_words"},
      {u"1st", u"_x0031_st"},
      {u"-x", u"_x002D_x"},
      {u"line\rnext", u"line_x000D_next"},
      {u"_x0041_", u"_x005F_x0041_"},
      {u"caf\u00E9 \u00B7", u"caf\u00E9_x0020_\u00B7"},
      {u"\u00B7first", u"_x00B7_first"},
      {u"smile\U0001F600", u"smile\U0001F600"},
      {u"plane\U000F0000", u"plane_xDB80__xDC00_"},
      {u"lone\xD800", u"lone_xD800_"},
      {u"\xFFFE", u"_xFFFE_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlConvert::EncodeName(c.text), c.name);
    EXPECT_EQ(XmlConvert::DecodeEscapes(c.name), c.text);
  }
}

}  // namespace
}  // namespace qv::platform::storage
