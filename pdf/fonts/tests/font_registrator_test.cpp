// Registrators: which one each kind of font gets, registration under the unique name and
// its end, substitutes with their rules, and the Type 1 ".pfb" and ".pfm" files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/font_registrator.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/type1_program.h"
#include "pdf/model/font_substitution.h"
#include "pdf/objects/exceptions.h"
#include "platform/fonts/private_fonts.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using RegistratorBytes = std::vector<uint8_t>;

// The iterator pair widens nothing: each char of the text becomes one uint8_t.
// RegistratorFixtures::Complete reads an empty result as a missing font file.
RegistratorBytes RegistratorRead(const std::string& path) {
  const std::string bytes = ::qv::test::ReadFile(core::U16(path));
  return {bytes.begin(), bytes.end()};
}

// A substitution helper that answers one family and remembers what its filter said of
// "symbol".
class RegistratorTestHelper : public PDFFontSubstitutionHelper {
 public:
  explicit RegistratorTestHelper(core::String name) : name_(std::move(name)) {}
  PDFFontRegistratorParameters GetSubstituteFontParameters(
      const PDFCustomFont&, const PDFFontFamilyFilter& filter) const override {
    // The method is const, so the two records are mutable. The test reads them after Register has
    // run.
    filtered = static_cast<bool>(filter);
    // An empty filter counts as accepting, and the short circuit keeps it from being called.
    symbolAccepted = !filter || filter(u"symbol");
    // 600 and true are values the fonts under test do not set, so finding them in the registration
    // data shows that the helper's answer was passed through.
    return {name_, 600, true};
  }
  mutable bool filtered = false;
  mutable bool symbolAccepted = true;

 private:
  core::String name_;
};

// All three font files are read when the object is made. A test needing the whole set asks
// Complete first; one that needs a single font can check that member alone.
struct RegistratorFixtures {
  RegistratorBytes trueType =
      RegistratorRead("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  RegistratorBytes type1 =
      RegistratorRead("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  RegistratorBytes openType =
      RegistratorRead("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
  bool Complete() const { return !trueType.empty() && !type1.empty() && !openType.empty(); }
};

// The kind string only picks a branch. A string that matches no branch, such as "Helvetica", ends
// as a Type 1 font with an encoding but no descriptor, and so without a program; its base font
// name is still NimbusSans-Regular.
Ref<PDFCustomFont> RegistratorFont(const char* kind, const RegistratorFixtures& fixtures) {
  const std::string k = kind;
  if (k == "TrueType" || k == "TrueType without program") {
    auto font = MakeRef<PDFTrueTypeFont>();
    font->SetBaseFont(u"Arial");
    auto descriptor = MakeRef<PDFTrueTypeFontDescriptor>(font.get());
    descriptor->Flags = 32;
    // "TrueType without program" differs from "TrueType" in this assignment alone, so the two
    // cases isolate the effect of an embedded program.
    if (k == "TrueType") descriptor->FontFileData = fixtures.trueType;
    font->SetFontDescriptor(descriptor.get());
    // The temporary Ref ends with this statement and the local descriptor Ref ends with the
    // function, so the returned font must hold references of its own to both.
    font->SetEncoding(MakeRef<PDFWinAnsiEncoding>(font.get()).get());
    return font;
  }
  if (k == "Type3") return MakeRef<PDFType3Font>();
  auto font = MakeRef<PDFType1Font>();
  font->SetBaseFont(u"NimbusSans-Regular");
  font->SetEncoding(MakeRef<PDFStandardEncoding>(font.get()).get());
  if (k == "Type1" || k == "CFF") {
    auto descriptor = MakeRef<PDFType1FontDescriptor>(font.get());
    descriptor->FontBBox = PDFRectangle(0, -200, 1000, 1200);
    descriptor->Flags = 32;
    // For Type 1 the whole file is given as the first length and the other two are 0, unlike the
    // Type1Files test, which passes the clear and eexec lengths separately. CFF data is first cut
    // out of the OpenType file.
    if (k == "Type1")
      descriptor->FontFileData = PDFType1FontFileData::Create(
          fixtures.type1, static_cast<int32_t>(fixtures.type1.size()), 0, 0);
    else
      descriptor->CompactFontFileData = FontFile::GetCFFData(fixtures.openType);
    font->SetFontDescriptor(descriptor.get());
  }
  return font;
}

// Each case runs one registrator through its whole life: creation, the type check, Register,
// lookup of the private font, then destruction and a second lookup that must find nothing.
TEST(FontRegistrators, EachKindRegistersUnderTheUniqueName) {
  const RegistratorFixtures fixtures;
  if (!fixtures.Complete()) QV_PEER_MISSING() << "fonts-liberation or fonts-urw-base35 missing";
  const ::qv::test::TempDir dir;
  const core::String folder = dir.File(u"fonts/") + u"";
  struct Case {
    const char* kind;
    const char* registrator;
    bool registers;
  };
  // The embedded program decides more than the font class: a Type 1 font with CFF data gets the
  // OpenType registrator, as do Type 3 and a Type 1 font with no program. TrueType keeps its own
  // registrator even without a program, but then Register yields a substitute.
  for (const Case& c : {Case{"TrueType", "TrueType", true}, Case{"Type1", "Type1", true},
                        Case{"CFF", "OpenType", true}, Case{"Type3", "OpenType", false},
                        Case{"Helvetica", "OpenType", false},
                        Case{"TrueType without program", "TrueType", false}}) {
    SCOPED_TRACE(c.kind);
    const Ref<PDFCustomFont> font = RegistratorFont(c.kind, fixtures);
    // Declared before the registrator, which receives its address, so the helper is destroyed
    // after it.
    const RegistratorTestHelper helper(u"Liberation Sans");
    std::unique_ptr<PDFFontCustomRegistrator> registrator =
        PDFFontCustomRegistrator::CreateRegistrator(&helper, *font, folder);
    ASSERT_TRUE(registrator);
    const std::string kind = c.registrator;
    EXPECT_EQ(dynamic_cast<PDFTrueTypeFontRegistrator*>(registrator.get()) != nullptr,
              kind == "TrueType");
    EXPECT_EQ(dynamic_cast<PDFOpenTypeFontRegistrator*>(registrator.get()) != nullptr,
              kind == "OpenType");
    // Null for the other two kinds; the later blocks use it to decide whether there are files to
    // check.
    auto* type1 = dynamic_cast<PDFType1FontRegistrator*>(registrator.get());
    EXPECT_EQ(type1 != nullptr, kind == "Type1");
    // The paths are copied out now because the registrator that can name them is gone by the time
    // their removal is checked.
    std::string pfb, pfm;
    if (type1) {
      pfb = core::U8(type1->PfbFileName());
      pfm = core::U8(type1->PfmFileName());
      // Both files are already on disk after CreateRegistrator, before Register is called.
      EXPECT_TRUE(std::filesystem::exists(pfb) && std::filesystem::exists(pfm));
      EXPECT_EQ(type1->FontResourceName(), type1->PfmFileName() + u"|" + type1->PfbFileName());
      // A search backwards from position 0 can match at 0 alone, so this is a "starts with the
      // folder" test.
      EXPECT_EQ(core::U8(type1->PfbFileName()).rfind(core::U8(folder), 0), 0u);
    }
    const PDFFontRegistrationData data = registrator->Register();
    if (c.registers) {
      EXPECT_EQ(data.Name, font->UniqueName());
      EXPECT_TRUE(data.UseEmbeddedEncoding);
      // The data points back at the registrator that the unique_ptr owns, so the pointer is good
      // only until the reset below.
      EXPECT_EQ(data.Registrator, registrator.get());
      // The shared pointer lives in this block and is released before the registrator is reset, so
      // it cannot keep the font alive into the final lookup.
      const std::shared_ptr<const platform::fonts::PrivateFont> found =
          platform::fonts::FindPrivateFont(font->UniqueName());
      ASSERT_TRUE(found);
      EXPECT_GT(found->GlyphCount(), 100);
      // Codes reach the registered program's glyphs through the facade's mapping.
      std::vector<int16_t> codes = {'A'};
      // The codes are rewritten in place: codes[0] goes in as 65 and comes out as the glyph index
      // used below.
      EXPECT_TRUE(font->FontProgramFacade()->UpdateCodePoints(codes, true));
      if (kind != "TrueType") {
        EXPECT_EQ(found->GlyphIndexOfName("A"), static_cast<uint32_t>(codes[0]));
      }
      // The OpenType program's advances are 0: the PDF font's widths place the glyphs.
      if (kind != "OpenType") {
        EXPECT_GT(found->GlyphAdvance(static_cast<uint32_t>(codes[0])), 0);
      }
    } else {
      // These are the helper's three answers unchanged. No registrator is reported, since nothing
      // was registered under the font's own name.
      EXPECT_EQ(data.Name, u"Liberation Sans");
      EXPECT_EQ(data.Weight, 600);
      EXPECT_TRUE(data.Italic);
      EXPECT_FALSE(data.UseEmbeddedEncoding);
      EXPECT_EQ(data.Registrator, nullptr);
      // Every substitute may take the known Symbol family (a face of its encoding).
      EXPECT_FALSE(helper.filtered);
      EXPECT_TRUE(helper.symbolAccepted);
    }
    // Destroying the registrator ends the registration. The lookup after it also holds for the
    // substitute cases, which never had one.
    registrator.reset();
    EXPECT_FALSE(platform::fonts::FindPrivateFont(font->UniqueName()));
    // The object behind type1 is gone here, so the pointer serves as a flag and the paths come
    // from the copies.
    if (type1) {
      EXPECT_FALSE(std::filesystem::exists(pfb) || std::filesystem::exists(pfm));
    }
  }
}

TEST(FontRegistrators, SubstituteRulesAndFolders) {
  // A Lucida Console substitute is fixed-pitch; without a helper the font's own data.
  auto font = MakeRef<PDFTrueTypeFont>();
  font->SetBaseFont(u"Foo,Bold");
  auto descriptor = MakeRef<PDFTrueTypeFontDescriptor>(font.get());
  descriptor->Flags = 2 | 8;
  // The name holds no italic word and the flags lack the italic bit, so the nonzero angle is what
  // makes the font's own data italic further down.
  descriptor->ItalicAngle = -10;
  font->SetFontDescriptor(descriptor.get());
  const ::qv::test::TempDir dir;
  // Both spellings of Lucida Console must match. Courier New is the contrast: a fixed-pitch design
  // too, yet it gets 0x52, so the rule goes by the name and not by the face.
  for (const char16_t* name : {u"Lucida Console", u"LucidaConsole", u"Courier New"}) {
    const RegistratorTestHelper helper(name);
    // The registrator is a temporary that dies at the end of this statement; the data is kept by
    // value and just a plain number is read from it.
    const PDFFontRegistrationData data =
        PDFFontCustomRegistrator::CreateRegistrator(&helper, *font, dir.Path() + u"/")->Register();
    // The two values share 0x50 and differ in the low bits, where Windows uses 1 for fixed and 2
    // for variable pitch.
    EXPECT_EQ(data.PitchAndFamily, core::StringView(name) == u"Courier New" ? 0x52 : 0x51);
  }
  const PDFFontRegistrationData own =
      PDFFontCustomRegistrator::CreateRegistrator(nullptr, *font, dir.Path() + u"/")->Register();
  // Without a helper the full base font name is kept, including its style suffix.
  EXPECT_EQ(own.Name, u"Foo,Bold");
  EXPECT_TRUE(own.Italic);
  EXPECT_EQ(own.PitchAndFamily, 0x52);

  // A folder that cannot be made stops a Type 1 registrator.
  const RegistratorFixtures fixtures;
  if (!fixtures.type1.empty()) {
    // A path below a regular file can never become a directory, whatever the user's permissions,
    // so the failure is certain.
    const core::String file = dir.Write(u"plain", "x");
    const Ref<PDFCustomFont> type1 = RegistratorFont("Type1", fixtures);
    try {
      PDFFontCustomRegistrator::CreateRegistrator(nullptr, *type1, file + u"/sub/");
      // Reached only if creation did not throw. An exception of another type passes the handler
      // and fails the test as well.
      ADD_FAILURE() << "no exception";
    } catch (const PDFException& e) {
      EXPECT_EQ(core::U8(e.Message()), "Cannot create temp directory");
    }
  }
  // Redirects the temporary directory for the rest of the scope, so the new folder's path must
  // start with this test's own directory.
  const ::qv::test::ScopedEnv tmp("TMPDIR", core::U8(dir.Path()).c_str());
  const core::String folder = PDFFontCustomRegistrator::NewTemporaryFolder();
  EXPECT_EQ(folder.substr(0, dir.Path().size() + 1), dir.Path() + u"/");
  // The directory, a slash, a 36-character name and the closing slash. The slash at the end
  // matters because file names are appended straight to the folder.
  EXPECT_EQ(folder.size(), dir.Path().size() + 1 + 36 + 1);
  EXPECT_EQ(folder.back(), u'/');
  EXPECT_NE(folder, PDFFontCustomRegistrator::NewTemporaryFolder());
}

// Reads a little-endian number from its highest byte down: for the bytes B0 04 the value goes 4,
// then 4 * 256 + 176 = 1200. Nothing checks the range, so offset + size must lie within the bytes,
// and size must be at most 4.
uint32_t RegistratorLittle(const RegistratorBytes& bytes, size_t offset, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<size_t>(i)];
  return value;
}

TEST(FontRegistrators, Type1Files) {
  // ".pfm": a 10-character name puts the driver information at 221 and the extent table at
  // 232 of a 234-byte file; the box gives ascent and internal leading.
  auto font = MakeRef<PDFType1Font>();
  font->SetUniqueName(u"ABCDEFGHIJ");
  auto descriptor = MakeRef<PDFType1FontDescriptor>(font.get());
  descriptor->FontBBox = PDFRectangle(0, -200, 1000, 1200);
  descriptor->Flags = 1 | 2;
  descriptor->CapHeight = 700.2;
  font->SetFontDescriptor(descriptor.get());
  const RegistratorBytes pfm = PDFType1FontFileCreator::PfmData(*font, font->UniqueName());
  // The offsets add up: "PostScript" and its null take 199 to 209, the ten-letter name and its
  // null 210 to 220, the driver information starts at 221, and the extent table at 232 takes the
  // last two bytes. The ASSERT also guards the fixed offsets read below.
  ASSERT_EQ(pfm.size(), 234u);
  EXPECT_EQ(RegistratorLittle(pfm, 2, 4), 234u);
  EXPECT_EQ(RegistratorLittle(pfm, 139, 4), 221u);
  EXPECT_EQ(RegistratorLittle(pfm, 123, 4), 232u);
  EXPECT_EQ(RegistratorLittle(pfm, 74, 2), 1200u);
  // The box runs from -200 to 1200, so it is 1400 high, 400 more than 1000 units.
  EXPECT_EQ(RegistratorLittle(pfm, 76, 2), 400u);
  EXPECT_EQ(pfm[90], 17);
  // 700.2 becomes 701: the height is rounded up, not to the nearest integer.
  EXPECT_EQ(RegistratorLittle(pfm, 161, 2), 701u);
  // The explicit length 11 brings the terminating null into the comparison; built from the literal
  // alone, the string would stop at 10 characters.
  EXPECT_EQ(std::string(pfm.begin() + 199, pfm.begin() + 210), std::string("PostScript\0", 11));
  EXPECT_EQ(std::string(pfm.begin() + 210, pfm.begin() + 220), "ABCDEFGHIJ");
  const Ref<PDFType1Font> plainFont = MakeRef<PDFType1Font>();
  // A font without a descriptor must still produce a file, with default values in these fields.
  const RegistratorBytes bare = PDFType1FontFileCreator::PfmData(*plainFont, u"X");
  EXPECT_EQ(RegistratorLittle(bare, 83, 2), 400u);
  EXPECT_EQ(bare[90], 48);

  // ".pfb": a hexadecimal eexec part becomes binary, one byte per pair of digits, behind four
  // new bytes; a program without a trailer gets the 526-byte one.
  const std::string clear = "%!PS-AdobeFont-1.0: T 1\ncurrentfile eexec\n";
  const std::string plain = "dup /Private 8 dict dup begin end";
  const RegistratorBytes plainBytes(plain.begin(), plain.end());
  // The cipher takes a span, a view without ownership, so plainBytes is a named vector that
  // outlives it.
  PDFType1FontEexecBinaryCipher binary{std::span<const uint8_t>(plainBytes)};
  const RegistratorBytes cipher = binary.Encrypt();
  std::string hex;
  for (const uint8_t b : cipher) {
    static const char digits[] = "0123456789abcdef";
    // High half first, so a byte 0x4F is written as "4f" and the hexadecimal part is exactly twice
    // as long as the cipher.
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  std::string program = clear + hex;
  // The lengths are those of the clear part, the hexadecimal part and the trailer; 0 for the last
  // is what calls for the standard trailer.
  const PDFType1FontFileData data = PDFType1FontFileData::Create(
      RegistratorBytes(program.begin(), program.end()), static_cast<int32_t>(clear.size()),
      static_cast<int32_t>(hex.size()), 0);
  // No font program parses from these bytes: the facade keeps the record as given.
  const Ref<PDFFontProgramFacade> kept =
      PDFType1FontProgramFacade::CreateForSimpleFont(*plainFont, data);
  const RegistratorBytes pfb =
      PDFType1FontFileCreator::PfbData(*static_cast<PDFType1FontProgramFacade*>(kept.get()));
  // Three segment headers of six bytes each make 18, so a result of headers alone is refused.
  ASSERT_GT(pfb.size(), 18u);
  EXPECT_EQ(pfb[0], 128);
  EXPECT_EQ(pfb[1], 1);
  const uint32_t first = RegistratorLittle(pfb, 2, 4);
  EXPECT_EQ(first, clear.size());
  // A segment header is the marker 128, a type byte and a four-byte length, so the next header
  // lies 6 plus the length further on.
  const size_t second = 6 + first;
  EXPECT_EQ(pfb[second + 1], 2);
  const uint32_t binaryLength = RegistratorLittle(pfb, second + 2, 4);
  EXPECT_EQ(binaryLength, hex.size() / 2);
  const RegistratorBytes segment(
      pfb.begin() + static_cast<std::ptrdiff_t>(second + 6),
      pfb.begin() + static_cast<std::ptrdiff_t>(second + 6 + binaryLength));
  PDFType1FontEexecBinaryCipher decrypt{std::span<const uint8_t>(segment)};
  // The segment is compared after decryption and not with the first cipher text, because new
  // leading bytes change the encrypted bytes that follow them.
  EXPECT_EQ(decrypt.Decrypt(), plainBytes);
  const size_t third = second + 6 + binaryLength;
  EXPECT_EQ(RegistratorLittle(pfb, third + 2, 4), 526u);
  const std::string trailer(pfb.begin() + static_cast<std::ptrdiff_t>(third + 6),
                            pfb.begin() + static_cast<std::ptrdiff_t>(third + 6 + 526));
  // One line feed, 512 zeros and the 13 characters of the last line make the 526 bytes.
  EXPECT_EQ(trailer, "\n" + std::string(512, '0') + "\ncleartomark\r");
  // The closing marker has no length field, so these two bytes end the file.
  EXPECT_EQ(RegistratorBytes(pfb.end() - 2, pfb.end()), (RegistratorBytes{128, 3}));
}

TEST(FontSubstitution, FamiliesAndStyles) {
  struct Case {
    const char16_t* name;
    const char16_t* family;
    const char16_t* style;
    bool bold;
    bool italic;
  };
  // The family is the text before the hyphen or comma, the style is what follows, in lower case.
  // "Bold" has no separator and serves as both. "semibold" counts as bold and "oblique" as italic.
  for (const Case& c :
       {Case{u"Arial-BoldMT", u"Arial", u"boldmt", true, false},
        Case{u"TimesNewRoman,BoldItalic", u"TimesNewRoman", u"bolditalic", true, true},
        Case{u"Foo-SemiboldOblique", u"Foo", u"semiboldoblique", true, true},
        Case{u"Bold", u"Bold", u"bold", true, false}}) {
    SCOPED_TRACE(core::U8(c.name));
    EXPECT_EQ(PDFFontFamilyInfos::GetFontFamily(c.name), c.family);
    const core::String style = PDFFontFamilyInfos::GetNormalizedFontStyle(c.name);
    EXPECT_EQ(style, c.style);
    EXPECT_EQ(PDFFontFamilyInfos::ContainsBoldStyle(style), c.bold);
    EXPECT_EQ(PDFFontFamilyInfos::ContainsItalicStyle(style), c.italic);
  }
  // Spaces, hyphens and commas are dropped and letters lowered, so differently punctuated
  // spellings share one key.
  EXPECT_EQ(PDFFontFamilyInfos::Normalize(u"Times New-Roman,X"), u"timesnewromanx");
}

// Substitutes chosen against injected family lists; the resolver stands for fontconfig's
// metric-compatible bindings.
TEST(FontSubstitution, SubstitutesAgainstInstalledFamilies) {
  // An empty string means that no binding is known. The return type is spelled out because the
  // bare braces give the compiler nothing to deduce it from.
  const auto resolver = [](const core::String& family) -> core::String {
    if (family == u"Arial") return u"Liberation Sans";
    if (family == u"Symbol") return u"Standard Symbols PS";
    return {};
  };
  const std::vector<core::String> windowsFamilies = {
      u"Arial", u"Arial Black", u"Arial Bold", u"Times New Roman", u"Symbol", u"Arial Unicode MS"};
  // Arial is absent while Helvetica and Symbol are present, so the same request can end
  // differently than with the Windows list.
  const std::vector<core::String> linuxFamilies = {u"Liberation Sans", u"Helvetica", u"Symbol"};
  struct Case {
    const char16_t* baseFont;
    const std::vector<core::String>* families;
    int32_t descriptorWeight;
    bool forceBold;
    const char16_t* name;
    int32_t weight;
    bool italic;
  };
  const Case cases[] = {
      // No face of the family holds "boldmt": the family's name, bold from the style.
      {u"Arial-BoldMT", &windowsFamilies, 400, false, u"Arial", 700, false},
      // Arial's Windows name, not installed, comes through the alias's resolution.
      {u"ABCDEF+Arial-BoldMT", &linuxFamilies, 400, false, u"Liberation Sans", 700, false},
      // A face found for the style: weight from the descriptor (ForceBold counts), upright.
      {u"Arial-Black", &windowsFamilies, 400, false, u"Arial Black", 400, false},
      {u"Arial-Black", &windowsFamilies, 400, true, u"Arial Black", 700, false},
      {u"Arial,BoldItalic", &windowsFamilies, 400, false, u"Arial", 700, true},
      // Helvetica goes to Arial only where no Helvetica is installed.
      {u"Helvetica", &windowsFamilies, 400, false, u"Arial", 400, false},
      {u"Helvetica-Oblique", &linuxFamilies, 400, false, u"Helvetica", 400, true},
      {u"Times-Roman", &windowsFamilies, 400, false, u"Times New Roman", 400, false},
      // Symbol is never the installed Symbol family.
      {u"Symbol", &windowsFamilies, 400, false, u"Arial Unicode MS", 400, false},
      {u"Symbol", &linuxFamilies, 400, false, u"Standard Symbols PS", 400, false},
      // ForceBold without a style word keeps the descriptor's weight.
      {u"Garamond", &windowsFamilies, 300, true, u"Garamond", 300, false},
      {u"Foo-SemiboldItalic", &windowsFamilies, 400, false, u"Foo", 700, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.baseFont) + (c.families == &linuxFamilies ? " (linux)" : " (windows)"));
    const PDFGDIFontSubstitutionHelper helper(
        std::make_shared<PDFFontFamilyInfos>(*c.families, resolver));
    auto font = MakeRef<PDFTrueTypeFont>();
    font->SetBaseFont(c.baseFont);
    auto descriptor = MakeRef<PDFTrueTypeFontDescriptor>(font.get());
    descriptor->FontWeight = c.descriptorWeight;
    // 0x40000 is the ForceBold bit of the PDF descriptor flags.
    descriptor->Flags = c.forceBold ? 0x40000 : 0;
    font->SetFontDescriptor(descriptor.get());
    const PDFFontRegistratorParameters parameters =
        helper.GetSubstituteFontParameters(*font, PDFFontFamilyFilter());
    EXPECT_EQ(core::U8(parameters.Name), core::U8(c.name));
    EXPECT_EQ(parameters.Weight, c.weight);
    EXPECT_EQ(parameters.IsItalic, c.italic);
  }
  // With the URW base 35 faces installed the standard 14 names take them, Arial takes
  // Helvetica's face only when its widths are Helvetica's, and the Windows names keep
  // their own families.
  const std::vector<core::String> urwFamilies = {
      u"Liberation Sans", u"Liberation Mono", u"Nimbus Sans",         u"Nimbus Roman",
      u"Nimbus Mono PS",  u"D050000L",        u"Standard Symbols PS", u"Courier New"};
  const auto urwResolver = [](const core::String& family) -> core::String {
    return family == u"Arial" ? u"Liberation Sans" : core::String();
  };
  const PDFGDIFontSubstitutionHelper urw(
      std::make_shared<PDFFontFamilyInfos>(urwFamilies, urwResolver));
  struct UrwCase {
    const char16_t* baseFont;
    std::vector<double> widths;  // of "A" and "B"; empty: none
    const char16_t* name;
  };
  // With widths of 667 Arial takes the Helvetica face, with 722 it goes through the resolver.
  // CourierNewPSMT stays with Courier New although Nimbus Mono PS is installed.
  const UrwCase urwCases[] = {
      {u"Helvetica", {}, u"Nimbus Sans"},      {u"Courier", {}, u"Nimbus Mono PS"},
      {u"Times-Roman", {}, u"Nimbus Roman"},   {u"ZapfDingbats", {}, u"D050000L"},
      {u"Symbol", {}, u"Standard Symbols PS"}, {u"CourierNewPSMT", {}, u"Courier New"},
      {u"Arial", {667, 667}, u"Nimbus Sans"},  {u"Arial", {722, 722}, u"Liberation Sans"},
  };
  for (const UrwCase& c : urwCases) {
    SCOPED_TRACE(core::U8(c.baseFont) + " " + std::to_string(c.widths.size()));
    auto font = MakeRef<PDFTrueTypeFont>();
    font->SetBaseFont(c.baseFont);
    auto encoding = MakeRef<PDFSimpleFontEncoding>();
    // Differences and FirstChar both start at 65, so Widths[0] belongs to "A" and Widths[1] to
    // "B". Where no widths are given, the name alone decides.
    encoding->Differences() = {{65, u"A"}, {66, u"B"}};
    font->SetEncoding(encoding.get());
    font->FirstChar = 65;
    font->Widths = c.widths;
    EXPECT_EQ(core::U8(urw.GetSubstituteFontParameters(*font, PDFFontFamilyFilter()).Name),
              core::U8(c.name));
  }
  // Segoe UI takes Symbol wherever it is installed; a refusing filter leaves the family
  // text of the name.
  const PDFFontFamilyInfos segoe({u"Segoe UI Light", u"Symbol"}, resolver);
  // Stops the test before the next line dereferences the result.
  ASSERT_NE(segoe.TryGetValue(u"symbol"), nullptr);
  EXPECT_EQ(segoe.TryGetValue(u"symbol")->SystemFontName, u"Segoe UI");
  // The face name is split: the family is stored under "segoeui" and the rest becomes the style
  // key "light", whose value is the full installed name.
  EXPECT_EQ(segoe.TryGetValue(u"segoeui")->AdditionalStyles.at(u"light"), u"Segoe UI Light");
  const PDFGDIFontSubstitutionHelper helper(
      std::make_shared<PDFFontFamilyInfos>(windowsFamilies, resolver));
  auto font = MakeRef<PDFTrueTypeFont>();
  font->SetBaseFont(u"Arial,Bold");
  // Arial is in the installed list, but the filter refuses every family, so the name comes from
  // the text before the comma.
  EXPECT_EQ(
      helper.GetSubstituteFontParameters(*font, [](const core::String&) { return false; }).Name,
      u"Arial");
  // The longer word wins: "semibold" is taken whole, with no separate "bold" in the result.
  EXPECT_EQ(PDFFontFamilyInfos::ExtractAdditionalStyles(u"semibolditalic"),
            (std::vector<core::String>{u"semibold", u"italic"}));
}

}  // namespace
}  // namespace qv::pdf
