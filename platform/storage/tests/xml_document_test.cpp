/*
 * Parses short XML texts from memory and from a temporary folder, then checks the tree, the error
 * messages and what becomes of entities. ParseText passes each text under the source name
 * test.xml, which the malformed-input test looks for in the message. Tests that need real files
 * write them to a TempDir first.
 */
#include "platform/storage/xml_document.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace qv::platform::storage {
namespace {

std::unique_ptr<XmlDocument> ParseText(std::string_view text) {
  return XmlDocument::Parse(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
      u"test.xml");
}

TEST(XmlDocument, ElementsTextAndAttributes) {
  auto doc = ParseText(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<lang><item id=\"7\"><code>A</code><eng>one&#10;two</eng></item><!-- c --><item/></lang>");
  XmlElement root = doc->DocumentElement();
  EXPECT_EQ(root.Name(), u"lang");
  auto items = root.Children();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Attribute(u"id"), u"7");
  EXPECT_FALSE(items[0].HasAttribute(u"missing"));
  EXPECT_EQ(items[0].Child(u"eng").Text(), u"one\ntwo");
  // A child that is not there comes back as a null element whose Text is empty, so lookups can be
  // chained without a check.
  EXPECT_TRUE(items[1].Child(u"code").IsNull());
  EXPECT_EQ(items[1].Child(u"code").Text(), u"");
}

TEST(XmlDocument, MalformedInputNamesSourceAndLine) {
  try {
    ParseText("<lang>\n<item>\n</lang>");
    FAIL();
  } catch (const XmlException& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("test.xml"), std::string::npos) << m;
    EXPECT_NE(m.find("line 3"), std::string::npos) << m;
  }
  EXPECT_THROW(ParseText(""), XmlException);
}

TEST(XmlDocument, EntitiesAreNotExpandedAndExternalOnesNotFetched) {
  test::TempDir dir;
  // The file really exists, so its text staying out of the result cannot be put down to a failed
  // lookup.
  const auto secret = dir.Write(u"secret.txt", "SECRET");
  const std::string text = "<!DOCTYPE lang [<!ENTITY x \"boom\"><!ENTITY ext SYSTEM \"file://" +
                           core::U8(secret) + "\">]><lang><eng>a&x;b&ext;c</eng></lang>";
  auto doc = ParseText(text);
  // Both references drop out and the text around them is kept.
  EXPECT_EQ(doc->DocumentElement().Child(u"eng").Text(), u"abc");
}

TEST(XmlDocument, LoadFromFileErrorsNameTheFile) {
  test::TempDir dir;
  const auto bad = dir.Write(u"lang.xml", "<lang><a></lang>");
  try {
    XmlDocument::LoadFromFile(bad);
    FAIL();
  } catch (const XmlException& e) {
    EXPECT_NE(std::string(e.what()).find("lang.xml"), std::string::npos);
  }
}

}  // namespace
}  // namespace qv::platform::storage
