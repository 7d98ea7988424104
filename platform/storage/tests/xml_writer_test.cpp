// The XML writer's layout and escaping, and the XML value conversions.
#include "platform/storage/xml_writer.h"

#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/exception.h"
#include "platform/storage/xml_document.h"
#include "platform/storage/xml_values.h"

namespace qv::platform::storage {
namespace {

TEST(XmlWriter, LayoutHasTabsCrLfAndEmptyElementTags) {
  XmlWriter w(XmlWriter::Settings{true, true, true});
  w.StartElement("Project");
  w.WriteAttribute("xmlns", u"urn:x");
  w.WriteElementAscii("SaveVersion", "14");
  w.StartElement("Tasks");
  w.EndElement();
  w.StartElement("Task");
  // Empty text gives the same short tag as an element closed with nothing in it, such as Tasks
  // above.
  w.WriteElement("Name", u"");
  w.StartElement("Link");
  w.WriteElementAscii("UID", "1");
  w.EndElement();
  w.EndElement();
  w.EndElement();
  EXPECT_EQ(w.Text(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<Project xmlns=\"urn:x\">\r\n"
            "\t<SaveVersion>14</SaveVersion>\r\n"
            "\t<Tasks/>\r\n"
            "\t<Task>\r\n"
            "\t\t<Name/>\r\n"
            "\t\t<Link>\r\n"
            "\t\t\t<UID>1</UID>\r\n"
            "\t\t</Link>\r\n"
            "\t</Task>\r\n"
            "</Project>\r\n");
  // With all settings off there is no standalone attribute, no indentation and no line break after
  // the root, but one LF still follows the declaration.
  XmlWriter flat(XmlWriter::Settings{false, false, false});
  flat.StartElement("a");
  flat.WriteElementAscii("b", "1<2");
  flat.EndElement();
  EXPECT_EQ(flat.Text(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>1&lt;2</b></a>");
}

TEST(XmlWriter, TextSurvivesAReadBack) {
  // The line break and tab are the hard part: XML parsers read a raw CR LF as LF, and raw tabs or
  // line breaks in an attribute as spaces. The same text goes through both an attribute and an
  // element.
  const core::String text = u"a<b & c>d \"q\" 'x' \u0436\u4E2D \U0001F600 line\r\nnext\ttab";
  XmlWriter w;
  w.StartElement("r");
  w.WriteAttribute("v", text);
  w.WriteElement("t", text);
  w.EndElement();
  // The span given to Parse only views these bytes, so they have to stay alive and unchanged while
  // it reads.
  const std::string& bytes = w.Text();
  auto doc = XmlDocument::Parse(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      u"w.xml");
  EXPECT_EQ(doc->DocumentElement().Child(u"t").Text(), text);
  EXPECT_EQ(doc->DocumentElement().Attribute(u"v"), text);
  EXPECT_EQ(bytes.substr(0, 3), "<?x");  // no byte-order mark
}

TEST(XmlWriter, CharactersXmlCannotHoldBecomeReplacementCharacters) {
  XmlWriter w;
  w.StartElement("r");
  // The final 0 ends the string. 0xD800 is followed by b, not by a low surrogate, so it stands
  // alone and is replaced by itself: five units go in, five come out, and b is kept.
  const char16_t bad[] = {u'a', 0x0001, 0xD800, u'b', 0xFFFF, 0};
  w.WriteElement("t", bad);
  w.EndElement();
  const std::string& bytes = w.Text();
  auto doc = XmlDocument::Parse(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      u"w.xml");
  EXPECT_EQ(doc->DocumentElement().Child(u"t").Text(), u"a\uFFFD\uFFFDb\uFFFD");
}

TEST(XmlValues, Booleans) {
  struct Case {
    const char16_t* Text;
    bool Value;
  };
  // Numbers other than zero count as true, and the word is matched without regard to case or outer
  // spaces. Unknown or empty text gives false, not an error.
  for (const Case& c :
       {Case{u"1", true}, Case{u"0", false}, Case{u"-3", true}, Case{u"true", true},
        Case{u" TRUE ", true}, Case{u"yes", false}, Case{u"", false}, Case{u"false", false}})
    EXPECT_EQ(XmlTextToBoolean(c.Text), c.Value) << core::U8(c.Text);
}

// Builds an expected value straight from its parts. A date that fails to encode is recorded as a
// test failure, but the test goes on with whatever v then holds.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  double v = 0;
  EXPECT_TRUE(core::TryEncodeDateTime({y, mo, d, h, mi, s, ms}, v));
  return v;
}

TEST(XmlValues, DateTimesInEveryFormOfTheSchema) {
  struct Case {
    const char16_t* Text;
    double Value;
  };
  // An offset is subtracted to reach UTC: 10:00 at +02:00 is 08:00, 10:00 at -01:30 is 11:30, and
  // 01:00 at +02 falls back to 23:00 on 29 February, 2024 being a leap year. Text without an
  // offset is taken as it stands, and 24:00:00 means midnight of the next day.
  const Case cases[] = {
      {u"2024-03-01", At(2024, 3, 1)},
      {u"2024-03-01T08:30:15", At(2024, 3, 1, 8, 30, 15)},
      {u"2024-03-01T08:30:15.250", At(2024, 3, 1, 8, 30, 15, 250)},
      {u"2024-03-01T10:00:00+02:00", At(2024, 3, 1, 8)},
      {u"2024-03-01T10:00:00-01:30", At(2024, 3, 1, 11, 30)},
      {u"2024-03-01T01:00:00+02", At(2024, 2, 29, 23)},
      {u"2024-03-01T10:00:00Z", At(2024, 3, 1, 10)},
      {u" 2024-03-01T24:00:00 ", At(2024, 3, 2)},
      {u"2024-03-01Z", At(2024, 3, 1)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(XmlTextToDateTime(c.Text), c.Value, 1e-9) << core::U8(c.Text);
}

TEST(XmlValues, DateTimeErrorsNameTheToken) {
  struct Case {
    const char16_t* Text;
    const char* Message;
  };
  // Text that breaks the form names the offending token, with #0 standing for the end of the text,
  // as when the seconds are left out. Text of the right form but with an impossible value is
  // quoted whole; hour 24 passes only with zero minutes and seconds, so 24:00:01 is refused.
  const Case cases[] = {
      {u"", "Unexpected token was found (\"#0\" in \"\")"},
      {u"2024-03-0", "Unexpected token was found (\"#0\" in \"2024-03-0\")"},
      {u"2024/03/01", "Unexpected token was found (\"/\" in \"2024/03/01\")"},
      {u"2024-03-01T08:00", "Unexpected token was found (\"#0\" in \"2024-03-01T08:00\")"},
      {u"2024-03-01 08:00:00", "Unexpected token was found (\" \" in \"2024-03-01 08:00:00\")"},
      {u"2024-02-30", "'2024-02-30' is not a valid date and time"},
      {u"2024-03-01T25:00:00", "'2024-03-01T25:00:00' is not a valid date and time"},
      {u"2024-03-01T24:00:01", "'2024-03-01T24:00:01' is not a valid date and time"},
  };
  for (const Case& c : cases) {
    try {
      XmlTextToDateTime(c.Text);
      // Reached only when the conversion did not throw. An exception of another type is not caught
      // here and fails the test at once, skipping the cases left.
      ADD_FAILURE() << core::U8(c.Text);
    } catch (const core::ConvertException& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
}

}  // namespace
}  // namespace qv::platform::storage
