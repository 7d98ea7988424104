// Serialisation of values, containers and streams in this writer's layout, numbers and
// escapes, and the cross-reference rows.
#include "pdf/writers/imagepdf/objects.h"

#include <gtest/gtest.h>

#include "pdf/writers/imagepdf/errors.h"

namespace qv::pdf {
namespace {

// Compares the writer's lowest layer byte by byte with what it should produce. One helper runs a
// callback on a PdfWrite and returns its text; another does so with a PDFWriter in this writer's
// layout, and the object helper builds on that one. With them the tests go from numbers and
// escapes through containers and streams up to the cross-reference table and trailer. Containers
// share a PdfXref, which numbers the objects added to it and so decides whether they are written
// as references.
std::string Written(const std::function<void(PdfWrite&)>& write) {
  core::MemoryStream out;
  PdfWrite w(out);
  write(w);
  return w.ToPDFString();
}

// Everything the token writer writes in this writer's layout.
std::string Tokens(const std::function<void(PDFWriter&)>& write) {
  core::MemoryStream out;
  {
    PDFWriter w(&out, false);
    w.SetLayout(PdfLayout::Instance());
    write(w);
    // Pushes buffered bytes into the memory stream, which is read as soon as the block ends.
    w.Stream().Flush();
  }
  return std::string(out.Data().begin(), out.Data().end());
}

// Writes the object's own value, without the "n 0 obj" frame around an indirect one.
std::string Body(PdfObject& o) {
  return Tokens([&](PDFWriter& w) { o.Write(w); });
}

TEST(PdfObjectsTest, NumbersInValuesAndContentStreams) {
  // Both forms keep at most two decimals and drop trailing zeros, so 12.345 gives 12.35 and 2.0
  // gives 2. They differ in the space that content streams need after an operand, and in -0.004,
  // which rounds to "-0" as a value but to "0" in content.
  const struct {
    double value;
    const char* asValue;
    const char* inContent;
  } cases[] = {{2.5, "2.5", "2.5 "},         {2.0, "2", "2 "},     {0.004, "0", "0 "},
               {-0.004, "-0", "0 "},         {1.5, "1.5", "1.5 "}, {-3.333, "-3.33", "-3.33 "},
               {0.01, "0.01", "0.01 "},      {842, "842", "842 "}, {12.345, "12.35", "12.35 "},
               {-600.1, "-600.1", "-600.1 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(Written([&](PdfWrite& w) { w.Add(c.value); }), c.asValue) << c.value;
    EXPECT_EQ(Written([&](PdfWrite& w) { w.AddWithSpace(c.value); }), c.inContent) << c.value;
  }
  // With an explicit count of decimals the zeros stay.
  EXPECT_EQ(Written([](PdfWrite& w) { w.AddWithSpace(-8.0, 6).AddWithSpace(600.0, 6); }),
            "-8.000000 600.000000 ");
  // The second argument is a width filled with leading zeros, as cross-reference rows need. A
  // negative number comes out as zeros only.
  EXPECT_EQ(Written([](PdfWrite& w) { w.Add(int64_t{1234}, 10).Add(int64_t{-1}, 5); }),
            "0000001234 00000 ");
  // The binary form puts the highest byte first.
  EXPECT_EQ(Written([](PdfWrite& w) { w.AddIntegerBin(0x010203, 3).AddHex4(0xBEEF); }),
            std::string("\x01\x02\x03", 3) + "BEEF");
  // Red sits in the lowest byte of the colour, so 0x0000FF is pure red.
  EXPECT_EQ(Written([](PdfWrite& w) { w.AddColorStr(0x0000FF); }), "1 0 0 ");
}

TEST(PdfObjectsTest, EscapesNamesAndStrings) {
  EXPECT_EQ(Written([](PdfWrite& w) { w.Add('/').AddEscapeName("A B#"); }), "/A#20B#23");
  EXPECT_EQ(Written([](PdfWrite& w) { w.AddEscapeName("\xE9(x)/"); }), "#E9#28x#29#2F");
  // A NUL ends the name. The explicit length of 5 carries the bytes after it into the call; a
  // plain literal would already stop at "ab".
  EXPECT_EQ(Written([](PdfWrite& w) { w.AddEscapeName(std::string_view("ab\0cd", 5)); }), "ab");
  // The length 11 covers the literal, and the NUL is appended separately. It is written as three
  // octal digits, so a digit after it couldn't be read as part of the escape.
  auto text = MakeRef<PdfText>(std::string("a(b)\\c\n\r\t\b\f", 11) + std::string(1, '\0'));
  EXPECT_EQ(Body(*text), "(a\\(b\\)\\\\c\\n\\r\\t\\b\\f\\000)");
  // Text strings: Windows-1252 when every character exists there, else UTF-16.
  auto latin = MakeRef<PdfTextString>(u"Caf\u00e9 \u20ac");
  EXPECT_EQ(Body(*latin), "(Caf\xE9 \x80)");
  // Omega isn't in Windows-1252, so the whole string, the a included, turns into big-endian UTF-16
  // hex after the FEFF mark.
  auto greek = MakeRef<PdfTextString>(u"a\u03a9");
  EXPECT_EQ(Body(*greek), "<FEFF006103A9>");
  EXPECT_EQ(greek->Value(), u"a\u03a9");
  // A long escaped text crosses the 512-byte buffer intact.
  auto longText = MakeRef<PdfText>(std::string(700, '('));
  std::string expected = "(";
  for (int i = 0; i < 700; ++i) expected += "\\(";
  EXPECT_EQ(Body(*longText), expected + ")");
}

TEST(PdfObjectsTest, ArraysAndDictionaries) {
  PdfXref xref;
  auto a = MakeRef<PdfDictionary>(&xref);
  auto b = MakeRef<PdfDictionary>(&xref);
  xref.AddObject(a);
  xref.AddObject(b);
  EXPECT_EQ(a->Number(), 1);
  EXPECT_TRUE(IsIndirect(*b));

  PdfArray array(&xref);
  auto five = MakeRef<PdfNumber>(5);
  EXPECT_EQ(array.AddItem(a), 0);
  EXPECT_EQ(array.AddItem(b), 1);
  // Adding an object that is already there returns its old index and leaves the array's length
  // alone.
  EXPECT_EQ(array.AddItem(a), 0);  // the same indirect object again
  EXPECT_EQ(array.AddItem(five), 2);
  EXPECT_EQ(array.AddItem(five), 2);  // the same direct object again
  array.AddItem(MakeName("N"));
  EXPECT_EQ(Body(array), "[1 0 R 2 0 R 5/N]");
  EXPECT_EQ(array.GetItems(1), b.get());  // holders resolve through the table
  EXPECT_TRUE(array.RemoveName("N"));
  EXPECT_FALSE(array.RemoveName("N"));

  PdfDictionary d(&xref);
  d.AddItem("Type", std::string_view("Pages"));
  d.AddItem("Filter", std::string_view("A"));
  d.AddItem("Kids", MakeRef<PdfArray>(&xref));
  d.AddItem("Count", 1);
  d.AddItem("Filter", std::string_view("FlateDecode"));  // replaced, moved to the end
  // Written despite its key. What keeps an entry out of the output is the third argument on the
  // next line, and such an entry can still be looked up by name.
  d.AddItem("Hidden", 3);
  d.AddItem("Internal", MakeRef<PdfNumber>(7), true);
  d.AddItem("Ref", a);
  EXPECT_EQ(Body(d), "<</Type/Pages/Kids[]/Count 1/Filter/FlateDecode/Hidden 3/Ref 1 0 R>>");
  EXPECT_EQ(d.TypeOf(), "Pages");
  EXPECT_EQ(d.PdfNumberByName("Internal")->Value(), 7);
  EXPECT_EQ(d.PdfDictionaryByName("Ref"), a.get());
  // The entry exists but is a name, so the typed lookup gives null, just as a missing key does.
  EXPECT_EQ(d.PdfNumberByName("Type"), nullptr);
  EXPECT_EQ(d.ValueByName("Missing"), nullptr);

  // The object already has its number from this table, and a second entry is refused.
  EXPECT_THROW(xref.AddObject(a), PdfInvalidOperation);
  EXPECT_THROW(xref.AddObject(nullptr), PdfInvalidOperation);
  EXPECT_THROW(d.AddItem("X", PdfObjectPtr()), PdfInvalidValue);
  // This dictionary was never added to the table, so it has no number to be written under.
  EXPECT_THROW(Tokens([&](PDFWriter& w) { d.WriteIndirect(w); }), PdfInvalidOperation);
}

TEST(PdfObjectsTest, StreamsDeflateFromOneHundredBytes) {
  for (size_t size : {size_t(99), size_t(100)}) {
    auto s = MakeRef<PdfStream>(nullptr);
    s->SetFilter("FlateDecode");
    s->Writer().Add(std::string(size, 'x'));
    const std::string out = Body(*s);
    if (size == 99) {
      // Below 100 bytes the data stays as it is, and the filter set above must vanish from the
      // dictionary, or a reader would try to inflate plain text.
      EXPECT_EQ(out, "<</Length 99>>\nstream\n" + std::string(99, 'x') + "\nendstream");
    } else {
      // The length's value is left open, since it depends on how well the data deflates.
      EXPECT_EQ(out.find("<</Length "), 0u);
      EXPECT_NE(out.find("/Filter/FlateDecode>>\nstream\n"), std::string::npos) << out;
    }
  }
}

TEST(PdfObjectsTest, CrossReferenceRowsAndTrailer) {
  PdfXref xref;
  for (int i = 0; i < 3; ++i) xref.AddObject(MakeRef<PdfDictionary>(&xref));
  // Set by hand because no object is written here; it must reappear, filled to ten digits, in the
  // row of object 1.
  xref.GetItem(1).ByteOffset = 9;
  const std::string table = Tokens([&](PDFWriter& w) { xref.WriteTo(w); });
  EXPECT_EQ(table.substr(0, 12), "xref\n0 4\n000");
  EXPECT_EQ(table.substr(9, 20), "0000000000 65535 f \n");
  EXPECT_EQ(table.substr(29, 20), "0000000009 00000 n \n");
  // The heading "xref\n0 4\n" takes 9 bytes and each row exactly 20, the fixed width that lets
  // readers jump to a row. Three objects and the free entry 0 make four rows.
  EXPECT_EQ(table.size(), 9u + 4 * 20);
  PdfTrailer trailer(&xref);
  trailer.Attributes().AddItem("Root", xref.GetItem(1).Value);
  trailer.SetXrefAddress(1234);
  // /Size counts entry 0 as well, so it is one above the highest object number.
  EXPECT_EQ(Tokens([&](PDFWriter& w) { trailer.WriteTo(w); }),
            "trailer\n<</Size 4/Root 1 0 R>>\nstartxref\n1234\n%%EOF\n");
}

}  // namespace
}  // namespace qv::pdf
