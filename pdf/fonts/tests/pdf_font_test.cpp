// PDF font dictionaries: simple fonts with their widths and encodings, Type 1 fonts with
// standard descriptors, Type 3 matrices, composite fonts with "W" and CID-to-GID maps, the
// factory, and fonts written back read back equal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_factory.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Short dictionary texts are parsed, handed to the font factory, and the resulting font classes
// are checked for the widths, encodings, metrics and names they derive. Writing is checked by
// turning a font back into a dictionary and, in several tests, building a second font from that
// result and comparing the two. Parts that a font writes as separate objects are reached through a
// writing context that numbers and remembers them, so the font has to be written before they are
// looked up. The last test instead loads a whole file and lets the document's repository resolve
// the references.
Ref<PDFDictionary> ParseDictionary(std::string_view text) {
  PDFStructureParser parser(nullptr);
  const Ref<PDFBase> object = parser.ReadObject(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
  // EXPECT records the failure but lets the function go on, so the return below falls back to an
  // empty dictionary. Callers can then dereference the result without a null check.
  EXPECT_TRUE(object && object->ObjectType() == PDFBaseType::Dictionary) << text;
  return object && object->ObjectType() == PDFBaseType::Dictionary
             ? Ref<PDFDictionary>(static_cast<PDFDictionary*>(object.get()))
             : MakeRef<PDFDictionary>();
}

// The null parent means there is no document to resolve references in, so the texts passed here
// hold their descriptors, encodings and descendants inline.
Ref<PDFCustomFont> ReadFont(std::string_view text) {
  const Ref<PDFDictionary> dictionary = ParseDictionary(text);
  return PDFFontFactory::Instance().CreateFont(nullptr, *dictionary);
}

// Numbers objects as they are registered and keeps what they write, so a written font can
// be read again.
class FontTestContext : public PDFWritingContext {
 public:
  // An object that already has a positive number keeps it, so asking twice gives the same number,
  // though the object is then listed twice. Numbering starts at 1 because the counter is raised
  // before use.
  int32_t GetObjectNumber(PDFObject* object) override {
    if (object->Number() <= 0) object->SetNumber(++last_);
    objects.push_back(object);
    return object->Number();
  }
  // The written form of the first registered object whose dictionary holds the key.
  Ref<PDFDictionary> Written(PDFWriterHelper& helper, core::StringView key) {
    for (PDFObject* object : objects) {
      const Ref<PDFBase> value = object->CreateValue(helper);
      if (value && value->ObjectType() == PDFBaseType::Dictionary &&
          static_cast<PDFDictionary*>(value.get())->Contains(key))
        return Ref<PDFDictionary>(static_cast<PDFDictionary*>(value.get()));
    }
    // Null tells the caller that no registered object holds the key, which is why the tests assert
    // the result before reading from it.
    return nullptr;
  }
  // Plain pointers in the order of registration. They own nothing, so the font that was written
  // has to stay alive until Written has been called.
  std::vector<PDFObject*> objects;

 private:
  int32_t last_ = 0;
};

// Each case gives the expected number of widths, one code with its width, and whether the widths
// count as defaults. That last flag matters for writing, because default widths are left out of
// the written dictionary.
TEST(SimpleFonts, WidthsAndTheirFallbacks) {
  struct Case {
    const char* name;
    const char* font;
    size_t count;
    int32_t code;
    double width;
    bool defaultWidths;
  };
  // Without a "Widths" array the count comes from the code range: 32 to 126 gives 126 - 32 + 1 =
  // 95 entries, and no range gives 256. With an array it is the array's length, and a code is
  // looked up relative to FirstChar: code 2 with FirstChar 1 is entry 1, the name /x, so the
  // missing width 321 is returned.
  const Case cases[] = {
      {"fixed width", "<< /Subtype /TrueType /BaseFont /CourierNew /FirstChar 32 /LastChar 126 >>",
       95, 40, 600, false},
      {"standard 14 through the encoding",
       "<< /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding >>", 256, 0x41, 667,
       true},
      {"glyph the table lacks", "<< /Subtype /TrueType /BaseFont /Arial >>", 256, 0x80, 0, true},
      // An entry that is no number is a missing width (the text would stop there).
      {"Widths with a name",
       "<< /Subtype /TrueType /BaseFont /X /FirstChar 1 /Widths [500 /x 250] /FontDescriptor "
       "<< /MissingWidth 321 >> >>",
       3, 2, 321, false},
      {"below FirstChar: missing width",
       "<< /Subtype /TrueType /BaseFont /X /FirstChar 10 /Widths [500] /FontDescriptor "
       "<< /MissingWidth 321 >> >>",
       1, 9, 321, false},
      // Codes are one byte: the fallbacks keep to 0–255 whatever the dictionary says.
      {"fallback codes clamped",
       "<< /Subtype /Type1 /BaseFont /Courier-Bold /FirstChar -5 /LastChar 100000 >>", 256, 255,
       600, false},
      {"standard Type 1 widths", "<< /Subtype /Type1 /BaseFont /Times-Bold >>", 256, 0x57, 1000,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<PDFCustomFont> font = ReadFont(c.font);
    // The cast pointer only borrows the object. The Ref above it keeps the font alive for the
    // checks.
    auto* simple = dynamic_cast<PDFSimpleFont*>(font.get());
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->Widths.size(), c.count);
    EXPECT_DOUBLE_EQ(simple->GetCharacterWidth(c.code), c.width);
    EXPECT_EQ(simple->UseDefaultWidths, c.defaultWidths);
  }
}

TEST(SimpleFonts, EncodingsAndWrittenForms) {
  struct Case {
    const char* font;
    const char16_t* typeName;
    int32_t code;
    const char16_t* glyph;
  };
  // Code 0x27 tells the standard encoding from WinAnsi, which has quotesingle there. Symbol and
  // ZapfDingbats bring their own encodings by font name. An encoding name that is not usable here,
  // such as /Foo or /Identity-H as a base, falls back to the standard one, and Differences
  // override the base: code 65 becomes B although MacRoman has A.
  for (const Case& c : {
           Case{"<< /Subtype /TrueType /BaseFont /X >>", u"StandardEncoding", 0x27, u"quoteright"},
           Case{"<< /Subtype /Type1 /BaseFont /Symbol >>", u"Symbol", 0x61, u"alpha"},
           Case{"<< /Subtype /Type1 /BaseFont /ZapfDingbats >>", u"ZapfDingbats", 0x21, u"a1"},
           Case{"<< /Subtype /TrueType /Encoding << /BaseEncoding /Identity-H >> >>",
                u"StandardEncoding", 0x41, u"A"},
           Case{"<< /Subtype /TrueType /Encoding << /BaseEncoding /MacRomanEncoding /Differences "
                "[65 /B] >> >>",
                u"MacRomanEncoding", 0x41, u"B"},
           Case{"<< /Subtype /TrueType /Encoding /Foo >>", u"StandardEncoding", 0x41, u"A"},
       }) {
    SCOPED_TRACE(c.font);
    const Ref<PDFCustomFont> font = ReadFont(c.font);
    auto* simple = dynamic_cast<PDFSimpleFont*>(font.get());
    ASSERT_TRUE(simple && simple->Encoding());
    EXPECT_EQ(simple->Encoding()->GetTypeName(), c.typeName);
    EXPECT_EQ(simple->Encoding()->GetGlyphName(c.code), c.glyph);
  }

  FontTestContext context;
  PDFWriterHelper helper(&context, nullptr);
  const Ref<PDFCustomFont> courier =
      ReadFont("<< /Subtype /TrueType /BaseFont /CourierNew /FirstChar 32 /LastChar 126 >>");
  Ref<PDFBase> written = courier->CreateValue(helper);
  auto* dictionary = static_cast<PDFDictionary*>(written.get());
  // The range was given without widths, yet it is written out in full: 95 entries of 600 for codes
  // 32 to 126. The font read from this dictionary therefore gets its widths from the array and not
  // from the fixed-width fallback.
  EXPECT_EQ(dictionary->GetDoubleArray(u"Widths"), std::vector<double>(95, 600));
  EXPECT_FALSE(dictionary->Contains(u"Encoding"));  // the standard encoding writes nothing
  const Ref<PDFCustomFont> reread = PDFFontFactory::Instance().CreateFont(nullptr, *dictionary);
  EXPECT_EQ(dynamic_cast<PDFSimpleFont*>(reread.get())->Widths,
            dynamic_cast<PDFSimpleFont*>(courier.get())->Widths);
  const Ref<PDFCustomFont> arial = ReadFont(
      "<< /Subtype /TrueType /BaseFont /Arial /Encoding << /Differences [32 /space /A] >> >>");
  // Assigning here releases the dictionary written for the first font, so the borrowed pointer has
  // to be taken again on the next line before it is used.
  written = arial->CreateValue(helper);
  dictionary = static_cast<PDFDictionary*>(written.get());
  // Arial gave neither widths nor a code range, so its widths are defaults and stay out of the
  // file.
  EXPECT_FALSE(dictionary->Contains(u"Widths"));
  EXPECT_EQ(dictionary->GetString(u"Subtype"), u"TrueType");
  // An encoding with Differences is written as an object of its own, and the font dictionary holds
  // only a reference to it.
  EXPECT_EQ(dictionary->GetValue(u"Encoding")->ObjectType(), PDFBaseType::IndirectReference);
}

// Three outcomes are told apart: a known name without a descriptor gets a standard one, an unknown
// name gets none, and a descriptor in the dictionary is used as given. HasDescriptorData is true
// only in the last case, so a caller can tell stored data from a filled-in standard descriptor.
TEST(Type1Fonts, StandardDescriptors) {
  const Ref<PDFCustomFont> bold = ReadFont("<< /Subtype /Type1 /BaseFont /Arial,Bold >>");
  auto* type1 = dynamic_cast<PDFType1Font*>(bold.get());
  ASSERT_NE(type1, nullptr);
  ASSERT_NE(type1->FontDescriptor(), nullptr);
  EXPECT_TRUE(type1->UseDefaultFontDescriptor);
  EXPECT_FALSE(type1->HasDescriptorData());
  EXPECT_EQ(type1->FontDescriptor()->Flags, 393248);
  // The standard descriptor takes over the name as the font spells it, style suffix included.
  EXPECT_EQ(type1->FontDescriptor()->FontName, u"Arial,Bold");
  EXPECT_FLOAT_EQ(type1->FontDescriptor()->FontBBox.Right, 1003);
  const Ref<PDFCustomFont> other = ReadFont("<< /Subtype /Type1 /BaseFont /Verdana >>");
  EXPECT_EQ(other->FontDescriptor(), nullptr);
  const Ref<PDFCustomFont> own =
      ReadFont("<< /Subtype /Type1 /BaseFont /Arial /FontDescriptor << /Flags 32 >> >>");
  EXPECT_TRUE(own->HasDescriptorData());
  EXPECT_EQ(own->FontDescriptor()->Flags, 32);
}

TEST(Type3Fonts, MatrixAndFactors) {
  struct Case {
    const char* matrix;
    double width;
    double height;
  };
  // The factors are the horizontal and vertical scale of the matrix, 0.01 and 0.02 in the second
  // case. A matrix with too few numbers, with only zeros or with an entry that is no number is
  // replaced as a whole by the usual 0.001 scale. The last case shows this: its leading 1 is not
  // kept.
  for (const Case& c :
       {Case{"[0.001 0 0 0.001 0 0]", 0.001, 0.001}, Case{"[0.01 0 0 0.02 0 0]", 0.01, 0.02},
        Case{"[1 2 3]", 0.001, 0.001}, Case{"[0 0 0 0 0 0]", 0.001, 0.001},
        Case{"[1 0 0 1 0 /x]", 0.001, 0.001}}) {
    SCOPED_TRACE(c.matrix);
    const Ref<PDFCustomFont> font =
        ReadFont(std::string("<< /Subtype /Type3 /FontBBox [0 100 50 -10] /FontMatrix ") +
                 c.matrix + " /CharProcs << /a 3 >> >>");
    auto* type3 = dynamic_cast<PDFType3Font*>(font.get());
    ASSERT_NE(type3, nullptr);
    EXPECT_NEAR(type3->WidthFactor(), c.width, 1e-7);
    EXPECT_NEAR(type3->HeightFactor(), c.height, 1e-7);
    // The box is given with its corners swapped, 100 before -10, and Top still ends up as the
    // larger value and Bottom as the smaller.
    EXPECT_FLOAT_EQ(type3->FontBBox.Top, 100);
    EXPECT_FLOAT_EQ(type3->FontBBox.Bottom, -10);
    EXPECT_TRUE(type3->CharProcs.empty());  // a value that is no stream is skipped
  }
}

// A Type 0 font over the descendant dictionary.
Ref<PDFCustomFont> ReadDescendant(PDFDictionary& descendant) {
  // Only the subtype and the descendant are set, which is enough for the factory: it picks the
  // class from the descendant's own subtype.
  auto top = MakeRef<PDFDictionary>();
  top->AddName(u"Subtype", u"Type0");
  auto array = MakeRef<PDFArray>();
  array->Add(&descendant);
  top->Add(u"DescendantFonts", array);
  return PDFFontFactory::Instance().CreateFont(nullptr, *top);
}

// The text is placed inside the descendant dictionary, so a case can add entries such as "W",
// "DW2" or a descriptor but cannot change the Type 0 dictionary around it.
Ref<PDFCustomFont> ReadType0(std::string_view descendant) {
  return ReadFont(
      "<< /Subtype /Type0 /BaseFont /F /Encoding /Identity-H /DescendantFonts [ << "
      "/Subtype /CIDFontType2 /BaseFont /F " +
      std::string(descendant) + " >> ] >>");
}

TEST(CompositeFonts, WidthsFromW) {
  // Both forms of "W" are used. 1 [500 600] gives CID 1 a width of 500 and CID 2 a width of 600,
  // while 10 20 700 gives 700 to CIDs 10 through 20. The table then runs from 0 to 20, which is 21
  // entries, with gaps filled from "DW"; CID 21 lies past its end and gets "DW" as well.
  const Ref<PDFCustomFont> font = ReadType0("/DW 1000 /W [1 [500 600] 10 20 700]");
  auto* type0 = dynamic_cast<PDFType0Font*>(font.get());
  ASSERT_NE(type0, nullptr);
  EXPECT_EQ(type0->Widths.size(), 21u);
  const std::pair<int32_t, double> expected[] = {{0, 1000}, {1, 500},  {2, 600},  {3, 1000},
                                                 {9, 1000}, {10, 700}, {20, 700}, {21, 1000}};
  for (const auto& [cid, width] : expected) EXPECT_DOUBLE_EQ(type0->GetCharacterWidth(cid), width);
  // When a CID is listed twice the first entry wins, so 300 stays and 400 is ignored.
  EXPECT_DOUBLE_EQ(ReadType0("/W [5 [300] 5 [400]]")->GetCharacterWidth(5), 300);
  // A "DW" of zero is not taken as a real width; the descriptor's average width stands in for it.
  EXPECT_DOUBLE_EQ(ReadType0("/DW 0 /FontDescriptor << /AvgWidth 480 >>")->GetCharacterWidth(7),
                   480);
  // CIDs are 16-bit: a range to 2^31 fills at most 65,536 widths.
  const Ref<PDFCustomFont> huge = ReadType0("/W [0 2147483646 500 70000 [1 2]]");
  auto* bounded = dynamic_cast<PDFType0Font*>(huge.get());
  EXPECT_EQ(bounded->Widths.size(), 65536u);
  // The last CID in range still has the width of the huge range, and the entries starting at 70000
  // add nothing because they lie beyond 65,535.
  EXPECT_DOUBLE_EQ(bounded->GetCharacterWidth(65535), 500);

  FontTestContext context;
  PDFWriterHelper helper(&context, nullptr);
  const Ref<PDFCustomFont> source = ReadType0("/W [1 [500 500] 4 [700]]");
  auto* written = dynamic_cast<PDFType0Font*>(source.get());
  ASSERT_NE(written, nullptr);
  written->Widths = {1000, 500, 500, 1000, 700};
  const Ref<PDFBase> value = written->CreateValue(helper);
  auto* dictionary = static_cast<PDFDictionary*>(value.get());
  PDFArray* descendants = dictionary->GetArray(u"DescendantFonts");
  ASSERT_TRUE(descendants && descendants->Count() == 1);
  EXPECT_EQ(dictionary->GetString(u"Subtype"), u"Type0");
  EXPECT_EQ(dictionary->GetString(u"Encoding"), u"Identity-H");
}

TEST(CompositeFonts, WWrittenBackAndCIDToGIDMaps) {
  // The descendant the writer builds, read back through the font class directly.
  FontTestContext context;
  PDFWriterHelper helper(&context, nullptr);
  // This font is filled in by hand, without the factory, so what is written depends on the fields
  // set here and on the class defaults.
  PDFCIDType2Font font;
  font.Widths = {1000, 500, 500, 1000, 700};
  font.CIDBaseFont = u"F";
  Ref<PDFBase> value = font.CreateValue(helper);
  ASSERT_TRUE(value);
  auto* dictionary = static_cast<PDFDictionary*>(value.get());
  ASSERT_NE(dictionary->GetArray(u"DescendantFonts"), nullptr);
  // CreateValue returns the Type 0 dictionary and registers the descendant with the context on the
  // way, so it has to run first. "DW" picks out the descendant among the registered objects.
  const Ref<PDFDictionary> descendant = context.Written(helper, u"DW");
  ASSERT_TRUE(descendant);
  const PDFArray* w = descendant->GetArray(u"W");
  // The expected array is [1 [500 500] 4 [700]]. CIDs 0 and 3 have the default width 1000, so they
  // are left out, and that splits the rest into two runs of a start CID and a list each.
  ASSERT_TRUE(w && w->Count() == 4);
  EXPECT_EQ(static_cast<const PDFInteger*>(w->Elements(0))->Value(), 1);
  EXPECT_EQ(static_cast<const PDFArray*>(w->Elements(1))->Count(), 2);
  EXPECT_EQ(static_cast<const PDFInteger*>(w->Elements(2))->Value(), 4);
  // No map was set on the font, and an empty map is written as the name Identity instead of a
  // stream.
  EXPECT_EQ(descendant->GetString(u"CIDToGIDMap"), u"Identity");
  EXPECT_EQ(descendant->GetString(u"Subtype"), u"CIDFontType2");
  // Read back, the widths are those written.
  const Ref<PDFCustomFont> reread = ReadDescendant(*descendant);
  // The widths of CIDs 0 and 3 are not in "W"; they come back as 1000 through "DW", which makes
  // the two tables equal.
  EXPECT_EQ(dynamic_cast<PDFType0Font*>(reread.get())->Widths, font.Widths);

  struct MapCase {
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> map;
  };
  // An odd byte at the end (a line end counted in) is no entry.
  for (const MapCase& c : {MapCase{{0, 3, 1, 0, 9}, {3, 256}}, MapCase{{0, 3, 1, 0}, {3, 256}},
                           MapCase{{0xFF, 0xFF, 0x80, 0x00}, {65535, 32768}}}) {
    auto descendant = ParseDictionary("<< /Subtype /CIDFontType2 >>");
    // The stream's dictionary is empty and so names no filter, and the bytes are read as they
    // stand.
    descendant->Add(u"CIDToGIDMap",
                    MakeRef<PDFStream>(c.bytes, nullptr, MakeRef<PDFDictionary>().get()));
    const Ref<PDFCustomFont> read = ReadDescendant(*descendant);
    auto* type2 = dynamic_cast<PDFCIDType2Font*>(read.get());
    ASSERT_NE(type2, nullptr);
    EXPECT_EQ(type2->CIDToGIDMap, c.map);
  }
}

TEST(CompositeFonts, VerticalMetricsReadAndWrittenBack) {
  // CID 1 is listed twice in "W2" to show that the first entry wins here too. CIDs 3 and 8 are not
  // listed at all and show the defaults.
  const Ref<PDFCustomFont> font = ReadType0(
      "/W [3 [600]] /DW2 [900 -1100] /W2 [1 [-1000 250 880 -900 300 800] 1 [1 2 3] "
      "5 7 -500 100 600]");
  auto* type0 = dynamic_cast<PDFType0Font*>(font.get());
  ASSERT_NE(type0, nullptr);
  // Each triple is the vertical displacement, then the x and y of the position vector. A CID
  // without an entry takes -1100 and 900 from "DW2", and its x is half its horizontal width: 300
  // for CID 3 with width 600, and 500 for CID 8 with the default width 1000.
  const std::pair<int32_t, PDFCIDVerticalMetrics> expected[] = {
      {1, {-1000, 250, 880}}, {2, {-900, 300, 800}}, {3, {-1100, 300, 900}},
      {5, {-500, 100, 600}},  {7, {-500, 100, 600}}, {8, {-1100, 500, 900}}};
  for (const auto& [cid, metrics] : expected) {
    SCOPED_TRACE(cid);
    EXPECT_EQ(type0->GetVerticalMetrics(cid), metrics);
  }
  // Without "DW2" the defaults of ISO 32000-1 apply.
  EXPECT_EQ(ReadType0("")->FontDescriptor(), nullptr);
  EXPECT_EQ(dynamic_cast<PDFType0Font*>(ReadType0("").get())->GetVerticalMetrics(4),
            (PDFCIDVerticalMetrics{-1000, 500, 880}));
  // CIDs are 16-bit: a range to 2^31 keeps 65,536 entries and is written back as one range.
  const Ref<PDFCustomFont> huge = ReadType0("/W2 [0 2147483646 -1000 500 880]");
  EXPECT_EQ(dynamic_cast<PDFType0Font*>(huge.get())->VerticalMetrics.size(), 65536u);

  // Both fonts go through the same round trip, one with mixed entries and one with a full table.
  // Each pass has its own context, so the lookup by "DW" cannot find the descendant of the other
  // font.
  for (PDFType0Font* source : {type0, dynamic_cast<PDFType0Font*>(huge.get())}) {
    FontTestContext context;
    PDFWriterHelper helper(&context, nullptr);
    ASSERT_TRUE(source->CreateValue(helper));
    const Ref<PDFDictionary> descendant = context.Written(helper, u"DW");
    ASSERT_TRUE(descendant);
    const Ref<PDFCustomFont> reread = ReadDescendant(*descendant);
    auto* back = dynamic_cast<PDFType0Font*>(reread.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->VerticalMetrics, source->VerticalMetrics);
    EXPECT_EQ(back->DefaultVerticalPosition, source->DefaultVerticalPosition);
    EXPECT_EQ(back->DefaultVerticalDisplacement, source->DefaultVerticalDisplacement);
    if (source != type0) {
      // Five elements are one range: first CID, last CID, displacement, x and y. Without merging
      // equal neighbours the array would grow with the 65,536 entries.
      EXPECT_EQ(descendant->GetArray(u"W2")->Count(), 5);
    }
  }
}

TEST(FontMetrics, DescriptorBoxAndLineSpacing) {
  struct Case {
    const char* font;
    double ascent;
    double descent;
    double lineSpacing;
  };
  // For TrueType the line spacing is ascent minus descent, as in 900 + 200 = 1100. One zero value
  // discards both stored values, so in the first case -150 is replaced by the box's -200 too. The
  // 2048 case gives (3000 + 1096) * 1000 / 2048 = 2000, and the Type 1 case gives 100 + (750 +
  // 250) = 1100. A font with no data still gets a spacing of 1, and Type 3 values stay in the
  // font's own units.
  const Case cases[] = {
      // Unusable stored values give way to the box.
      {"<< /Subtype /TrueType /FontDescriptor << /Ascent 0 /Descent -150 /FontBBox [0 -200 "
       "1000 900] >> >>",
       900, -200, 1100},
      {"<< /Subtype /TrueType /FontDescriptor << /Ascent 700 /Descent 0 /FontBBox [0 -200 "
       "1000 900] >> >>",
       900, -200, 1100},
      // A positive descent is read as negative.
      {"<< /Subtype /TrueType /FontDescriptor << /Ascent 700 /Descent 10 >> >>", 700, -10, 710},
      // Given in a 2048-unit em.
      {"<< /Subtype /TrueType /FontDescriptor << /Ascent 3000 /Descent -1096 >> >>",
       3000 * 1000.0 / 2048, -1096 * 1000.0 / 2048, 2000},
      // A Type 1 font's line spacing is its leading plus its box's height.
      {"<< /Subtype /Type1 /FontDescriptor << /Ascent 700 /Descent -200 /Leading 100 /FontBBox "
       "[0 -250 1000 750] >> >>",
       700, -200, 1100},
      {"<< /Subtype /Type1 /BaseFont /Helvetica >>", 718, -207, 1156},
      {"<< /Subtype /TrueType >>", 0, 0, 1},
      {"<< /Subtype /Type3 /FontBBox [0 -20 100 80] /FontMatrix [0.01 0 0 0.01 0 0] >>", 80, -20,
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const Ref<PDFCustomFont> font = ReadFont(c.font);
    const PDFFontMetricsMetadata& metrics = font->Metrics();
    EXPECT_FALSE(metrics.IsNull);
    EXPECT_DOUBLE_EQ(metrics.Ascent, c.ascent);
    EXPECT_DOUBLE_EQ(metrics.Descent, c.descent);
    EXPECT_DOUBLE_EQ(metrics.LineSpacing, c.lineSpacing);
    // A second call has to return the same object: the metrics are computed once and kept in the
    // font, so a reference to them stays usable while the font lives.
    EXPECT_EQ(&font->Metrics(), &metrics);
  }
  // The em size is the inverse of the matrix scale, 1 / 0.01 = 100. The tolerance allows for
  // rounding in the stored matrix.
  EXPECT_NEAR(ReadFont("<< /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] >>")->Metrics().EmSize,
              100, 1e-4);
}

// The names, widths and flags that substitution and the storage read.
TEST(FontNames, SubsetTagsAverageWidthAndPitch) {
  struct Case {
    const char* font;
    const char16_t* subset;
    const char16_t* name;
    int16_t averageWidth;
    uint8_t pitchAndFamily;
  };
  // A subset tag is six capital letters before a plus sign; a lower-case letter or a shorter tag
  // leaves the whole text as the name. The average skips zero widths, so (250 + 251) / 2 = 250.5
  // is rounded to 251. Flags 10 and 11 differ only in the lowest bit, and it moves the low digit
  // of the result from 2 to 1 while the upper digit stays 5.
  for (const Case& c : {
           Case{"<< /Subtype /TrueType /BaseFont /ABCDEF+Foo-Bold >>", u"ABCDEF", u"Foo-Bold", 0,
                2},
           Case{"<< /Subtype /TrueType /BaseFont /ABcDEF+Foo >>", u"", u"ABcDEF+Foo", 0, 2},
           Case{"<< /Subtype /TrueType /BaseFont /ABCDEF+ >>", u"ABCDEF", u"", 0, 2},
           Case{"<< /Subtype /TrueType /BaseFont /AB+Foo /FirstChar 0 /Widths [0 250 0 251] >>",
                u"", u"AB+Foo", 251, 2},
           Case{"<< /Subtype /TrueType /FontDescriptor << /Flags 10 >> >>", u"", u"", 0, 0x52},
           Case{"<< /Subtype /TrueType /FontDescriptor << /Flags 11 >> >>", u"", u"", 0, 0x51},
           Case{"<< /Subtype /TrueType /FontDescriptor << /Flags 1 >> >>", u"", u"", 0, 1},
       }) {
    SCOPED_TRACE(c.font);
    const Ref<PDFCustomFont> font = ReadFont(c.font);
    EXPECT_EQ(font->SubsetName(), c.subset);
    EXPECT_EQ(font->Name(), c.name);
    EXPECT_EQ(font->AvgGlyphWidth(), c.averageWidth);
    EXPECT_EQ(font->PitchAndFamily(), c.pitchAndFamily);
  }
  EXPECT_DOUBLE_EQ(
      ReadFont("<< /Subtype /TrueType /FirstChar 0 /Widths [0 250 0 251] >>")->MaxGlyphWidth(),
      251);
}

// A Type 3 font's descriptor leaves out the metrics its procedures give; CharSet and CIDSet
// are written back as read.
TEST(FontDescriptors, WrittenKeysByFontKind) {
  FontTestContext context;
  PDFWriterHelper helper(&context, nullptr);
  for (const char* subtype : {"Type3", "TrueType"}) {
    SCOPED_TRACE(subtype);
    // Both kinds get the same descriptor, so a difference in the written keys can come only from
    // the subtype.
    const Ref<PDFCustomFont> font = ReadFont(
        std::string("<< /Subtype /") + subtype +
        " /BaseFont /G /FontDescriptor << /Ascent 700 /Descent -200 /CapHeight 650 /StemV 80 "
        "/CharSet (/a/b) /FontBBox [0 -200 1000 700] >> >>");
    ASSERT_NE(font->FontDescriptor(), nullptr);
    // The descriptor is written directly instead of through its font, which gives its dictionary
    // at once without a lookup in the context.
    const Ref<PDFBase> written = font->FontDescriptor()->CreateValue(helper);
    const auto* dictionary = static_cast<PDFDictionary*>(written.get());
    const bool metrics = std::string_view(subtype) != "Type3";
    for (const char16_t* key : {u"Ascent", u"Descent", u"CapHeight", u"StemV"})
      EXPECT_EQ(dictionary->Contains(key), metrics) << core::U8(key);
    EXPECT_EQ(dictionary->GetString(u"CharSet"), u"/a/b");
  }
}

TEST(FontDescriptors, WeightStretchAndName) {
  struct Case {
    const char* descriptor;
    int32_t weight;
    int32_t flags;
    FontFileStretch stretch;
  };
  // A weight may be a name: /Bold becomes 700, while /Italic keeps 400 and adds 64 to the flags,
  // so 2 becomes 66. A weight of 0 counts as not given and becomes 400, a usable number such as
  // 300 is kept, and an unknown stretch name falls back to normal.
  for (const Case& c :
       {Case{"/FontWeight /Bold", 700, 0, FontFileStretch::fsNormal},
        Case{"/FontWeight /Italic /Flags 2", 400, 66, FontFileStretch::fsNormal},
        Case{"/FontWeight 0 /FontStretch /Condensed", 400, 0, FontFileStretch::fsCondensed},
        Case{"/FontWeight 300 /FontStretch /Wide", 300, 0, FontFileStretch::fsNormal}}) {
    SCOPED_TRACE(c.descriptor);
    const Ref<PDFCustomFont> font =
        ReadFont(std::string("<< /Subtype /TrueType /BaseFont /ABCDEF+Foo /FontDescriptor << ") +
                 c.descriptor + " >> >>");
    const PDFCustomFontDescriptor* descriptor = font->FontDescriptor();
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->FontWeight, c.weight);
    EXPECT_EQ(descriptor->Flags, c.flags);
    EXPECT_EQ(descriptor->FontStretch, c.stretch);
    // The descriptors here have no name of their own and take the font's full base name, with the
    // subset tag that Name() leaves out.
    EXPECT_EQ(descriptor->FontName, u"ABCDEF+Foo");
  }
}

TEST(FontFactory, ClassesBySubtype) {
  struct Case {
    const char* font;
    const char16_t* subtype;
    bool unknown;
  };
  // A subtype without a class, and a Type 0 font whose descendant is absent or is not a CID font,
  // give the unknown font. It reports itself as Type1, so the name alone does not tell it from a
  // real Type 1 font and the class is checked as well.
  for (const Case& c : {
           Case{"<< /Subtype /TrueType >>", u"TrueType", false},
           Case{"<< /Subtype /MMType1 >>", u"MMType1", false},
           Case{"<< /Subtype /Type3 >>", u"Type3", false},
           Case{"<< /Subtype /OpenType >>", u"Type1", true},
           Case{"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType2 >>] >>", u"Type0",
                false},
           Case{"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType0 >>] >>", u"Type0",
                false},
           Case{"<< /Subtype /Type0 >>", u"Type1", true},
           Case{"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /Type0 >>] >>", u"Type1", true},
       }) {
    SCOPED_TRACE(c.font);
    const Ref<PDFCustomFont> font = ReadFont(c.font);
    EXPECT_EQ(font->GetSubTypeName(), c.subtype);
    EXPECT_EQ(dynamic_cast<PDFUnknownFont*>(font.get()) != nullptr, c.unknown);
  }
  // The subtype name is Type0 for both kinds of descendant, so only the class shows that the
  // descendant's subtype was followed.
  EXPECT_NE(
      dynamic_cast<PDFCIDType2Font*>(
          ReadFont("<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType2 >>] >>").get()),
      nullptr);
  // A subtype that is already registered is refused, and the check after it confirms that the
  // refused call left the TrueType creator in place.
  EXPECT_FALSE(PDFFontFactory::Instance().Register(
      u"TrueType",
      [](PDFObject* parent) -> Ref<PDFCustomFont> { return MakeRef<PDFType3Font>(parent); }));
  EXPECT_EQ(ReadFont("<< /Subtype /TrueType >>")->GetSubTypeName(), u"TrueType");
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// Fonts of a file, their references followed through the document's repository.
TEST(FontsOfADocument, ReferencesResolved) {
  // The fuzz target's seed: fonts of each kind, their parts behind references.
  const char* data = std::getenv("QV_TEST_DATA");
  // Without the variable the test is skipped, not failed, so the other tests can run where no data
  // directory is set up.
  if (!data) GTEST_SKIP() << "QV_TEST_DATA not set";
  const std::string bytes =
      test::ReadFile(core::U16(std::string(data) + "/../fuzz/corpus/pdf_fonts/fonts.pdf"));
  ASSERT_FALSE(bytes.empty());
  PDFDocument document;
  core::MemoryStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  document.LoadFromStream(stream);
  PDFDocumentRepository& repository = document.Repository();
  // Fetches a font by its object number in the file. EXPECT is used because ASSERT returns without
  // a value, which a lambda that returns a font does not allow. The repository's parent goes to
  // the factory so that the font can follow references, unlike the null passed for inline texts.
  const auto font = [&](int32_t number) {
    auto* dictionary = dynamic_cast<PDFDictionary*>(repository.GetObject(number));
    EXPECT_NE(dictionary, nullptr);
    return PDFFontFactory::Instance().CreateFont(repository.Parent(), *dictionary);
  };
  const Ref<PDFCustomFont> trueType = font(4);
  EXPECT_EQ(trueType->Name(), u"Arial");
  EXPECT_EQ(trueType->SubsetName(), u"ABCDEF");
  // The widths are reached through references here, and two neighbouring codes with different
  // values would show a table shifted by one.
  EXPECT_DOUBLE_EQ(trueType->GetCharacterWidth(34), 355);
  EXPECT_DOUBLE_EQ(trueType->GetCharacterWidth(35), 250);
  const Ref<PDFCustomFont> type0 = font(5);
  auto* cid = dynamic_cast<PDFCIDType2Font*>(type0.get());
  ASSERT_NE(cid, nullptr);
  EXPECT_DOUBLE_EQ(cid->GetCharacterWidth(2), 600);
  EXPECT_EQ(cid->SystemInfo()->Ordering, u"Identity");
  ASSERT_NE(cid->GetCMap(), nullptr);
  // Codes in this font are two bytes long, and one code may stand for several characters: 0x0002
  // maps to the two letters "fi".
  EXPECT_EQ(cid->GetCMap()->MapCode(std::vector<uint8_t>{0, 2}), u"fi");
  EXPECT_EQ(cid->GetCMap()->MapCode(std::vector<uint8_t>{0, 0x12}), u"c");
  const Ref<PDFCustomFont> type3 = font(8);
  auto* glyphs = dynamic_cast<PDFType3Font*>(type3.get());
  ASSERT_NE(glyphs, nullptr);
  // The glyph procedures are references to streams and are resolved, so both are kept, whereas a
  // value that is no stream would have been skipped.
  EXPECT_EQ(glyphs->CharProcs.size(), 2u);
  EXPECT_EQ(glyphs->Encoding()->GetGlyphName(98), u"b");
  EXPECT_DOUBLE_EQ(font(9)->GetCharacterWidth(0x41), 722);
}

}  // namespace
}  // namespace qv::pdf
