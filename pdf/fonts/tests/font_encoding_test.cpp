// Simple and composite font encodings: Differences, glyph names, Unicode values, operand
// splits, the encodings made from "Encoding" values, and their written forms read back.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {
namespace {

using Bytes = std::vector<uint8_t>;

// Numbers objects 1, 2, 3 as they are registered.
class EncodingTestContext : public PDFWritingContext {
 public:
  // A number of zero or less counts as not yet given. The counter is raised before it is used, so
  // the first object gets 1, and asking again for the same object returns the number it already
  // has.
  int32_t GetObjectNumber(PDFObject* object) override {
    if (object->Number() <= 0) object->SetNumber(++last_);
    return object->Number();
  }

 private:
  // The last number given out. Each context starts again from 0, so the numbering of one test does
  // not depend on another.
  int32_t last_ = 0;
};

// Builds the array form of a "Differences" entry. An integer sets the current code and each name
// after it takes the next code, so {32, space, exclam, 65, A} stands for 32 space, 33 exclam and
// 65 A.
Ref<PDFArray> Differences(std::initializer_list<std::variant<int32_t, const char16_t*>> items) {
  auto array = MakeRef<PDFArray>();
  for (const auto& item : items) {
    // The type of the item decides its role: numbers go in as integers, texts as PDF names rather
    // than strings.
    if (std::holds_alternative<int32_t>(item))
      array->Add(std::get<int32_t>(item));
    else
      array->AddName(std::get<const char16_t*>(item));
  }
  return array;
}

// Follows one encoding from a dictionary to its map, out through CreateValue and back in through
// Read, then checks which kind of object each encoding writes when it has no differences.
TEST(SimpleFontEncodings, DifferencesNamesAndWrittenForms) {
  EncodingTestContext context;
  PDFWriterHelper helper(&context, nullptr);
  auto dictionary = MakeRef<PDFDictionary>();
  dictionary->Add(u"Differences", Differences({32, u"space", u"exclam", 65, u"A"}));
  PDFWinAnsiEncoding win;
  win.Read(dictionary.get());
  EXPECT_EQ(win.Differences(),
            (std::map<int32_t, core::String>{{32, u"space"}, {33, u"exclam"}, {65, u"A"}}));
  // 0x141 does not fit in a byte; the expected name is that of its low byte, 0x41, which is code
  // 65 in the map.
  EXPECT_EQ(win.GetGlyphName(0x141), u"A");
  // Code 0x80 has no entry in the differences, so the name comes from the WinAnsi table. The plain
  // encoding in the next check has neither differences nor a table and gives .notdef even for
  // 0x41.
  EXPECT_EQ(win.GetGlyphName(0x80), u"Euro");
  EXPECT_EQ(PDFSimpleFontEncoding().GetGlyphName(0x41), u".notdef");

  // Written with differences: a dictionary under a reference that reads back equal.
  const Ref<PDFBase> written = win.CreateValue(helper);
  // The casts below are unchecked, so the object type must be proved first; the null test comes
  // before it because an encoding may write nothing.
  ASSERT_TRUE(written && written->ObjectType() == PDFBaseType::Dictionary);
  auto* writtenDictionary = static_cast<PDFDictionary*>(written.get());
  EXPECT_EQ(writtenDictionary->GetString(u"Type"), u"Encoding");
  EXPECT_EQ(writtenDictionary->GetString(u"BaseEncoding"), u"WinAnsiEncoding");
  const PDFArray* array = writtenDictionary->GetArray(u"Differences");
  ASSERT_NE(array, nullptr);
  // Codes 32 and 33 follow each other and share one number: 32, space, exclam, 65, A makes five
  // items. A number before every name would make six.
  EXPECT_EQ(array->Count(), 5);
  // A fresh encoding, so that its differences can come from nothing but the written dictionary.
  PDFWinAnsiEncoding reread;
  reread.Read(writtenDictionary);
  EXPECT_EQ(reread.Differences(), win.Differences());

  // Without differences: names for WinAnsi, a dictionary for MacRoman, nothing for the
  // standard encoding (and a dictionary without BaseEncoding once it has differences).
  const Ref<PDFBase> winName = PDFWinAnsiEncoding().CreateValue(helper);
  ASSERT_TRUE(winName && winName->ObjectType() == PDFBaseType::Name);
  EXPECT_EQ(static_cast<PDFName*>(winName.get())->Value(), u"WinAnsiEncoding");
  const Ref<PDFBase> mac = PDFMacRomanEncoding().CreateValue(helper);
  ASSERT_TRUE(mac && mac->ObjectType() == PDFBaseType::Dictionary);
  EXPECT_EQ(static_cast<PDFDictionary*>(mac.get())->GetString(u"BaseEncoding"),
            u"MacRomanEncoding");
  PDFStandardEncoding standard;
  EXPECT_FALSE(standard.CreateValue(helper));
  auto holder = helper.CreateDictionary();
  // CreateValue gives null here, and the key is then left out instead of being stored with an
  // empty value.
  holder->AddNameOrReference(u"Encoding", &standard);
  EXPECT_FALSE(holder->Contains(u"Encoding"));
  // Differences() hands out the map itself, so this edit changes what the next CreateValue
  // returns.
  standard.Differences()[1] = u"A";
  const Ref<PDFBase> standardWritten = standard.CreateValue(helper);
  ASSERT_TRUE(standardWritten && standardWritten->ObjectType() == PDFBaseType::Dictionary);
  EXPECT_FALSE(static_cast<PDFDictionary*>(standardWritten.get())->Contains(u"BaseEncoding"));
  // The same holder, key and encoding as before: now that there is something to write, the entry
  // appears, and it is a reference to the dictionary, not the dictionary itself.
  holder->AddNameOrReference(u"Encoding", &standard);
  ASSERT_NE(holder->GetValue(u"Encoding"), nullptr);
  EXPECT_EQ(holder->GetValue(u"Encoding")->ObjectType(), PDFBaseType::IndirectReference);
}

TEST(SimpleFontEncodings, UnicodeValuesAndSplits) {
  PDFSimpleFontEncoding encoding;
  // One name for each way to a Unicode value: hex digits after "uni", a name without a known
  // value, and two names from the glyph list. For "foo" GetGlyphCode falls back to the character
  // code itself, here 2.
  encoding.Differences() = {{1, u"uni20AC"}, {2, u"foo"}, {3, u"Zdotaccent"}, {4, u"eacute"}};
  EXPECT_EQ(PDFUnicodeConverter::GetGlyphCode(encoding, 1), 0x20AC);
  EXPECT_EQ(PDFUnicodeConverter::GetGlyphCode(encoding, 2), 2);
  EXPECT_EQ(PDFUnicodeConverter::GetGlyphCode(encoding, 3), 0x017B);
  EXPECT_EQ(PDFUnicodeConverter::GetGlyphCode(encoding, 4), 0xE9);
  uint16_t code = 1;
  EXPECT_TRUE(PDFUnicodeConverter::TryGetGlyphCode(u"u00E9", code));
  EXPECT_EQ(code, 0xE9);
  EXPECT_TRUE(PDFUnicodeConverter::TryGetGlyphCode(u"uni00E9", code));
  EXPECT_EQ(code, 0xE9);
  // A failed lookup still writes its output: code held 0xE9 from the call before and is 0
  // afterwards. Callers must test the result and not count on the old value.
  EXPECT_FALSE(PDFUnicodeConverter::TryGetGlyphCode(u"foo", code));
  EXPECT_EQ(code, 0);

  const PDFStringCommandData data = encoding.GetStringData(Bytes{0x41, 0x00, 0xFF}, {});
  // Each byte is one code, and a zero byte is a code like the others, not an end mark.
  EXPECT_EQ(data.Str, (std::vector<uint16_t>{0x41, 0, 0xFF}));
  EXPECT_EQ(Bytes(data.CharCodes[2].begin(), data.CharCodes[2].end()), Bytes{0xFF});
  // Without offsets from the caller the result is filled with zeros, five of them for these three
  // codes. Offsets that are passed in come back unchanged, as the next check shows.
  EXPECT_EQ(data.Offsets, std::vector<double>(5, 0.0));
  const std::vector<double> offsets = {1, 2, 3, 0};
  EXPECT_EQ(encoding.GetStringData(Bytes{1, 2, 3}, offsets).Offsets, offsets);
}

TEST(CompositeFontEncodings, EncodingValuesAndSplits) {
  // The predefined CMaps come from the installed resources: a mapped code gives its CID, an
  // unmapped one CID 0 at the length of its codespace, and a name none holds splits in
  // pairs of CID 0.
  struct Case {
    // Also the expected BaseEncodingName, which is kept even when no CMap has that name.
    const char16_t* name;
    // Whether Parse makes a PDFPredefinedCompositeFontEncoding. The Identity encodings have
    // classes of their own, while an unknown name still gets the predefined class.
    bool predefined;
    bool vertical;
    std::vector<uint16_t> cids;
  };
  // The five input bytes split as 00 41, 01 02 and a lone 05. Identity takes each pair as its CID
  // and drops the last byte.
  const std::vector<uint16_t> identity = {0x0041, 0x0102}, unknown = {0, 0};
  for (const Case& c :
       {Case{u"Identity-H", false, false, identity}, Case{u"Identity-V", false, true, identity},
        Case{u"UniJIS-UCS2-H", true, false, {34, 0, 0}},
        Case{u"UniJIS-UCS2-V", true, true, {34, 0, 0}}, Case{u"Foo", true, false, unknown}}) {
    SCOPED_TRACE(core::U8(c.name));
    auto name = MakeRef<PDFName>(c.name);
    const Ref<PDFCompositeFontEncoding> encoding =
        PDFCompositeFontEncoding::Parse(nullptr, name.get());
    ASSERT_TRUE(encoding);
    EXPECT_EQ(encoding->IsVertical(), c.vertical);
    EXPECT_EQ(encoding->BaseEncodingName(), c.name);
    // The odd length is deliberate input: the UniJIS CMaps turn the lone 05 into a third code of
    // CID 0, after 34 for 00 41 and 0 for 01 02, while the other cases give two codes.
    const PDFStringCommandData data =
        encoding->GetStringData(Bytes{0x00, 0x41, 0x01, 0x02, 0x05}, {});
    EXPECT_EQ(data.Str, c.cids);
    EXPECT_EQ(data.Offsets, std::vector<double>(c.cids.size() + 1, 0.0));
    EXPECT_EQ(dynamic_cast<PDFPredefinedCompositeFontEncoding*>(encoding.get()) != nullptr,
              c.predefined);
  }
  // A two-byte Shift-JIS code the CMap does not map stays one code of CID 0 beside the
  // mapped one- and two-byte codes.
  auto sjis = MakeRef<PDFName>(u"90ms-RKSJ-H");
  const Ref<PDFCompositeFontEncoding> rksj = PDFCompositeFontEncoding::Parse(nullptr, sjis.get());
  // The bytes split as 41, 93 fa and 85 40. Taking 85 alone would give four codes and shift
  // everything after it.
  const PDFStringCommandData codes = rksj->GetStringData(Bytes{0x41, 0x93, 0xfa, 0x85, 0x40}, {});
  EXPECT_EQ(codes.Str, (std::vector<uint16_t>{264, 3284, 0}));
  ASSERT_EQ(codes.CharCodes.size(), 3u);
  EXPECT_EQ(Bytes(codes.CharCodes[2].begin(), codes.CharCodes[2].end()), (Bytes{0x85, 0x40}));
  // A missing "Encoding" value means Identity-H, whereas a value of the wrong type, such as the
  // integer below, gives null that the caller must handle.
  const Ref<PDFCompositeFontEncoding> none = PDFCompositeFontEncoding::Parse(nullptr, nullptr);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetTypeName(), u"Identity-H");
  auto number = MakeRef<PDFInteger>(3);
  EXPECT_FALSE(PDFCompositeFontEncoding::Parse(nullptr, number.get()));
  // There is one offset per input byte, and a code takes the one at its first byte: bytes 0 and 2
  // give 7 and 8. The 9 belongs to the lone last byte, which makes no code, so the closing entry
  // is 0.
  const std::vector<double> offsets = {7, 0, 8, 0, 9};
  EXPECT_EQ(none->GetStringData(Bytes{0, 1, 0, 2, 0}, offsets).Offsets,
            (std::vector<double>{7, 8, 0}));

  EncodingTestContext context;
  PDFWriterHelper helper(&context, nullptr);
  PDFPredefinedCompositeFontEncoding predefined(nullptr, u"H");
  auto dictionary = helper.CreateDictionary();
  // A predefined encoding is known by its name alone, so writing it as a dictionary is an error.
  EXPECT_THROW(predefined.Write(helper, *dictionary), PDFException);
  EXPECT_EQ(PDFPredefinedCompositeFontEncoding::HorizontalNames().size(), 31u);
  EXPECT_EQ(PDFPredefinedCompositeFontEncoding::VerticalNames().size(), 28u);
}

// Makes a CMap stream whose name, CIDSystemInfo and base CMap sit in the dictionary, so the text
// needs no more than its mapping operators. A null useCMap leaves out the "UseCMap" entry.
Ref<PDFStream> CMapStream(std::string_view text, PDFBase* useCMap) {
  auto dictionary = MakeRef<PDFDictionary>();
  dictionary->AddName(u"Type", u"CMap");
  dictionary->AddName(u"CMapName", u"Test-H");
  auto info = MakeRef<PDFDictionary>();
  info->Add(u"Registry", MakeRef<PDFString>(u"Adobe"));
  info->Add(u"Ordering", MakeRef<PDFString>(u"Japan1"));
  info->Add(u"Supplement", MakeRef<PDFInteger>(6));
  dictionary->Add(u"CIDSystemInfo", info);
  if (useCMap) dictionary->Add(u"UseCMap", useCMap);
  return MakeRef<PDFStream>(Bytes(text.begin(), text.end()), nullptr, dictionary.get());
}

TEST(CompositeFontEncodings, EmbeddedCMapsReadAndWritten) {
  auto identity = MakeRef<PDFName>(u"Identity-H");
  // The range starts at CID 633 for code 8140, so 8141 must give 634 in the split below.
  const std::string text = "1 begincidrange <8140> <817E> 633 endcidrange";
  const Ref<PDFStream> stream = CMapStream(text, identity.get());
  const Ref<PDFCompositeFontEncoding> parsed =
      PDFCompositeFontEncoding::Parse(nullptr, stream.get());
  auto* embedded = dynamic_cast<PDFCustomCompositeFontEncoding*>(parsed.get());
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->Name(), u"Test-H");
  EXPECT_FALSE(embedded->IsVertical());
  ASSERT_NE(embedded->BaseEncoding(), nullptr);
  EXPECT_EQ(embedded->BaseEncoding()->GetTypeName(), u"Identity-H");
  EXPECT_EQ(embedded->CIDSystemInfo()->Ordering, u"Japan1");
  EXPECT_EQ(embedded->CIDSystemInfo()->Supplement, 6);
  EXPECT_EQ(embedded->GetStringData(Bytes{0x81, 0x41}, {}).Str, (std::vector<uint16_t>{634}));

  EncodingTestContext context;
  PDFWriterHelper helper(&context, nullptr);
  const Ref<PDFBase> written = embedded->CreateValue(helper);
  ASSERT_TRUE(written);
  // The written value carries its stream data together with its dictionary entries, hence the cast
  // to the writer's own dictionary type.
  auto* dictionary = static_cast<PDFWriterDictionary*>(written.get());
  EXPECT_EQ(dictionary->GetString(u"CMapName"), u"Test-H");
  ASSERT_NE(dictionary->GetValue(u"UseCMap"), nullptr);
  // The base is an Identity encoding and goes out as a name, while the CID system info becomes an
  // object of its own behind a reference.
  EXPECT_EQ(dictionary->GetValue(u"UseCMap")->ObjectType(), PDFBaseType::Name);
  EXPECT_EQ(dictionary->GetValue(u"CIDSystemInfo")->ObjectType(), PDFBaseType::IndirectReference);
  EXPECT_FALSE(dictionary->StreamData().empty());

  // A CMap that does not parse keeps its bytes and splits two bytes per code.
  const Ref<PDFStream> broken = CMapStream("1 beginbfrange <00> <01> <> endbfrange", nullptr);
  const Ref<PDFCompositeFontEncoding> fallback =
      PDFCompositeFontEncoding::Parse(nullptr, broken.get());
  auto* unparsed = dynamic_cast<PDFCustomCompositeFontEncoding*>(fallback.get());
  ASSERT_NE(unparsed, nullptr);
  // A null mapping marks the CMap that failed to parse. Parse still returns an encoding, so code
  // using CharacterMapping() must expect null; the two bytes 12 34 then become the CID 0x1234,
  // high byte first.
  EXPECT_EQ(unparsed->CharacterMapping(), nullptr);
  EXPECT_EQ(unparsed->GetStringData(Bytes{0x12, 0x34}, {}).Str, (std::vector<uint16_t>{0x1234}));
  EXPECT_FALSE(unparsed->Data().empty());
}

// Registering twice must leave every name usable, so the call is repeated before the lookups.
TEST(FontEncodingRegistry, NamesMakeTheirClasses) {
  RegisterFontEncodings();
  RegisterFontEncodings();
  struct Case {
    const char16_t* name;
    // Empty for 90ms-RKSJ-H: one class serves many predefined names, so its type name cannot tell
    // them apart and Name() has to.
    const char16_t* typeName;
  };
  for (const Case& c :
       {Case{u"WinAnsiEncoding", u"WinAnsiEncoding"},
        Case{u"MacRomanEncoding", u"MacRomanEncoding"},
        Case{u"StandardEncoding", u"StandardEncoding"}, Case{u"PDFDocEncoding", u"PDFDocEncoding"},
        Case{u"Symbol", u"Symbol"}, Case{u"ZapfDingbats", u"ZapfDingbats"},
        Case{u"Identity-V", u"Identity-V"}, Case{u"90ms-RKSJ-H", u""}}) {
    SCOPED_TRACE(core::U8(c.name));
    PDFObjectClass cls = nullptr;
    ASSERT_TRUE(PDFObjectFactory().TryGetClass(c.name, cls));
    // The registered class is called with the name it was found under; that is how the shared
    // predefined class learns which CMap it stands for.
    const Ref<PDFObject> object = cls(nullptr, c.name);
    EXPECT_EQ(object->GetTypeName(), c.typeName);
  }
  PDFObjectClass cls = nullptr;
  ASSERT_TRUE(PDFObjectFactory().TryGetClass(u"90ms-RKSJ-H", cls));
  const Ref<PDFObject> object = cls(nullptr, u"90ms-RKSJ-H");
  EXPECT_EQ(static_cast<PDFPredefinedCompositeFontEncoding*>(object.get())->Name(), u"90ms-RKSJ-H");
}

}  // namespace
}  // namespace qv::pdf
