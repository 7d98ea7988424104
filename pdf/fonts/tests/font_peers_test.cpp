// Fonts of PDFs that LibreOffice and Ghostscript make: what pdffonts says of each font (subtype,
// encoding, embedded program, ToUnicode) matches what we read, the Unicode text of the pages'
// show operators, through each font's encoding and ToUnicode map, is what pdftotext finds, and
// each embedded program's facade maps codes to the glyphs FreeType finds.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_factory.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/tests/facade_peers.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/parser.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// The pdffonts row of a font: name, type, encoding, embedded, subset, ToUnicode, by object
// number.
struct PopplerFont {
  std::string Name;
  bool Subset = false;
  std::string Type;
  std::string Encoding;
  bool Embedded = false;
  bool Unicode = false;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::map<int32_t, PopplerFont> PdfFonts(const std::string& file) {
  std::string output;
  std::map<int32_t, PopplerFont> fonts;
  if (::qv::test::RunProgram({"pdffonts", file}, output) != 0) return fonts;
  std::istringstream lines(output);
  std::string line;
  for (int row = 0; std::getline(lines, line); ++row) {
    if (row < 2 || line.size() < 90) continue;
    PopplerFont font;
    // A name longer than its column pushes the others right.
    const size_t nameEnd = line.find(' ');
    const size_t shift = nameEnd != std::string::npos && nameEnd > 36 ? nameEnd - 36 : 0;
    font.Name = Trimmed(line.substr(0, 36 + shift));
    font.Type = Trimmed(line.substr(37 + shift, 17));
    font.Encoding = Trimmed(line.substr(55 + shift, 16));
    font.Embedded = line.substr(72 + shift, 3) == "yes";
    font.Subset = line.substr(76 + shift, 3) == "yes";
    font.Unicode = line.substr(80 + shift, 3) == "yes";
    fonts[std::stoi(line.substr(84 + shift, 6))] = font;
  }
  return fonts;
}

std::string OurType(const PDFCustomFont& font) {
  if (dynamic_cast<const PDFCIDType2Font*>(&font)) return "CID TrueType";
  if (dynamic_cast<const PDFCIDType0Font*>(&font)) return "CID Type 0C";
  if (dynamic_cast<const PDFType3Font*>(&font)) return "Type 3";
  if (const auto* type1 = dynamic_cast<const PDFType1Font*>(&font)) {
    const auto* descriptor = dynamic_cast<const PDFType1FontDescriptor*>(type1->FontDescriptor());
    return descriptor && !descriptor->CompactFontFileData.empty() ? "Type 1C" : "Type 1";
  }
  return "TrueType";
}

std::string OurEncoding(const PDFCustomFont& font) {
  const PDFCustomEncoding* encoding = font.GetEncoding();
  if (!encoding) return {};
  if (dynamic_cast<const PDFCompositeFontEncoding*>(encoding))
    return core::U8(encoding->BaseEncodingName());
  // poppler calls a table with "Differences" custom, whatever its base.
  if (const auto* simple = dynamic_cast<const PDFSimpleFontEncoding*>(encoding);
      simple && !simple->Differences().empty())
    return "Custom";
  const core::String name = encoding->GetTypeName();
  if (name == u"WinAnsiEncoding") return "WinAnsi";
  if (name == u"MacRomanEncoding") return "MacRoman";
  return "Standard";
}

bool OurEmbedded(const PDFCustomFont& font) {
  // A Type 3 font's glyphs are its own procedures.
  if (dynamic_cast<const PDFType3Font*>(&font)) return true;
  const PDFCustomFontDescriptor* d = font.FontDescriptor();
  if (const auto* t = dynamic_cast<const PDFTrueTypeFontDescriptor*>(d))
    return !t->FontFileData.empty() || !t->CompactFontFileData.empty() ||
           !t->OpenTypeFontFileData.empty();
  if (const auto* c = dynamic_cast<const PDFCIDType2FontDescriptor*>(d))
    return !c->FontFileData.empty() || !c->CompactFontFileData.empty();
  if (const auto* c = dynamic_cast<const PDFCIDType0FontDescriptor*>(d))
    return !c->FontFileData.IsNull() || !c->CompactFontFileData.empty();
  return false;
}

// The Unicode text of a shown string in the font: each code through ToUnicode, else its
// glyph name (simple fonts).
void AppendText(const PDFCustomFont& font, const PDFString& string, core::String& text) {
  const PDFBytesArray bytes = string.Bytes();
  const PDFStringCommandData codes = font.GetEncoding()->GetStringData(bytes, {});
  for (size_t i = 0; i < codes.CharCodes.size(); ++i) {
    const PDFCharacterMapping* cmap = font.GetCMap();
    core::String unicode = cmap ? cmap->MapCode(codes.CharCodes[i]) : core::String();
    if (unicode.empty())
      if (const auto* simple = dynamic_cast<const PDFSimpleFont*>(&font))
        if (simple->Encoding())
          unicode.push_back(static_cast<char16_t>(
              PDFUnicodeConverter::GetGlyphCode(*simple->Encoding(), codes.Str[i])));
    text += unicode;
  }
}

// Walks a page's content: "Tf" selects a font of the page's resources, the show operators
// add their strings' text.
void PageText(PDFDocumentRepository& repository, PDFDictionary& page, core::String& text,
              std::map<PDFDictionary*, Ref<PDFCustomFont>>& fonts) {
  PDFDictionary* resources = page.GetDictionary(u"Resources");
  PDFDictionary* fontResources = resources ? resources->GetDictionary(u"Font") : nullptr;
  std::vector<uint8_t> content;
  PDFStream* stream = nullptr;
  if (page.TryGetStream(u"Contents", stream) && stream) content = stream->UncompressedData();
  // The CMap parser hands bare keywords back as strings: operators arrive that way.
  PDFCMapStreamParser parser;
  parser.SetData(content);
  std::vector<Ref<PDFBase>> operands;
  PDFCustomFont* font = nullptr;
  while (parser.SkipSpaces(true)) {
    const int64_t start = parser.CurrentPosition();
    Ref<PDFBase> object = parser.DoReadObject(false);
    if (parser.CurrentPosition() == start && !parser.ReadNext()) break;
    if (!object) continue;
    if (object->ObjectType() != PDFBaseType::String ||
        static_cast<PDFString*>(object.get())->IsText()) {
      operands.push_back(object);
      continue;
    }
    // Bare keywords come back as strings read from bytes; literal strings too, so tell
    // them apart by what follows the operands.
    const core::String keyword = static_cast<PDFString*>(object.get())->Value();
    const bool isOperator =
        content[static_cast<size_t>(start)] != '(' && content[static_cast<size_t>(start)] != '<';
    if (!isOperator) {
      operands.push_back(object);
      continue;
    }
    if (keyword == u"Tf" && operands.size() >= 2 && fontResources) {
      const core::String name =
          static_cast<PDFString*>(operands[operands.size() - 2].get())->Value();
      if (PDFDictionary* dictionary = fontResources->GetDictionary(name)) {
        Ref<PDFCustomFont>& read = fonts[dictionary];
        if (!read) read = PDFFontFactory::Instance().CreateFont(repository.Parent(), *dictionary);
        font = read.get();
      }
    } else if (font && (keyword == u"Tj" || keyword == u"'" || keyword == u"\"") &&
               !operands.empty() && operands.back()->ObjectType() == PDFBaseType::String) {
      AppendText(*font, *static_cast<PDFString*>(operands.back().get()), text);
    } else if (font && keyword == u"TJ" && !operands.empty() &&
               operands.back()->ObjectType() == PDFBaseType::Array) {
      for (const Ref<PDFBase>& element : *static_cast<PDFArray*>(operands.back().get()))
        if (element && element->ObjectType() == PDFBaseType::String)
          AppendText(*font, *static_cast<PDFString*>(element.get()), text);
    }
    operands.clear();
  }
}

void CollectPages(PDFDictionary& node, std::vector<PDFDictionary*>& pages, int depth) {
  if (depth > 32) return;
  PDFArray* kids = node.GetArray(u"Kids");
  if (!kids) {
    pages.push_back(&node);
    return;
  }
  for (int32_t i = 0; i < kids->Count(); ++i) {
    PDFBase* kid = kids->Elements(i);
    if (kid && kid->ObjectType() == PDFBaseType::IndirectReference)
      kid = node.Repository() ? node.Repository()->GetObject(kid->Number()) : nullptr;
    if (auto* dictionary = dynamic_cast<PDFDictionary*>(kid))
      CollectPages(*dictionary, pages, depth + 1);
  }
}

core::String WithoutSpaces(core::StringView text) {
  core::String out;
  // pdftotext spells the Latin ligatures out.
  static constexpr std::u16string_view kLigatures[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl"};
  for (const char16_t c : text)
    if (c >= 0xFB00 && c <= 0xFB04)
      out += kLigatures[c - 0xFB00];
    else if (c > u' ' && c != 0xA0)
      out.push_back(c);
  return out;
}

// Each font pdffonts lists in the file reads as what poppler says of it, and the pages' text
// through the fonts is pdftotext's.
void CompareWithPoppler(const std::string& file) {
  const std::string bytes = ::qv::test::ReadFile(core::U16(file));
  ASSERT_FALSE(bytes.empty());
  const std::map<int32_t, PopplerFont> poppler = PdfFonts(file);
  ASSERT_FALSE(poppler.empty());

  PDFDocument document;
  core::MemoryStream stream(bytes.data(), bytes.size());
  document.LoadFromStream(stream);
  PDFDocumentRepository& repository = document.Repository();
  for (const auto& [number, expected] : poppler) {
    SCOPED_TRACE(number);
    auto* dictionary = dynamic_cast<PDFDictionary*>(repository.GetObject(number));
    ASSERT_NE(dictionary, nullptr);
    const Ref<PDFCustomFont> font =
        PDFFontFactory::Instance().CreateFont(repository.Parent(), *dictionary);
    EXPECT_EQ(font->BaseFont().empty() ? "[none]" : core::U8(font->BaseFont()), expected.Name);
    EXPECT_EQ(!font->SubsetName().empty(), expected.Subset);
    EXPECT_EQ(OurType(*font), expected.Type);
    // Without "Encoding" a simple font has the standard encoding; poppler names its own
    // choice for such fonts (WinAnsi for TrueType), so only named encodings are compared.
    if (dictionary->Contains(u"Encoding")) {
      EXPECT_EQ(OurEncoding(*font), expected.Encoding);
    } else {
      EXPECT_EQ(OurEncoding(*font), "Standard");
    }
    EXPECT_EQ(OurEmbedded(*font), expected.Embedded);
    EXPECT_EQ(font->GetCMap() != nullptr, expected.Unicode);
  }

  std::vector<PDFDictionary*> pages;
  ASSERT_NE(document.CatalogDictionary(), nullptr);
  PDFDictionary* tree = document.CatalogDictionary()->GetDictionary(u"Pages");
  ASSERT_NE(tree, nullptr);
  CollectPages(*tree, pages, 0);
  ASSERT_FALSE(pages.empty());
  core::String ours;
  std::map<PDFDictionary*, Ref<PDFCustomFont>> fonts;
  for (PDFDictionary* page : pages) PageText(repository, *page, ours, fonts);
  std::string theirs;
  ASSERT_EQ(::qv::test::RunProgram({"pdftotext", "-raw", "-enc", "UTF-8", file, "-"}, theirs), 0);
  EXPECT_EQ(core::U8(WithoutSpaces(ours)), core::U8(WithoutSpaces(core::U16(theirs))));
  // Each embedded program's facade reaches the glyphs FreeType finds.
  EXPECT_GT(CheckFacadesOfFile(file), 0);
}

TEST(FontPeers, LibreOfficeFontsAndText) {
  if (::qv::test::FindProgram("soffice").empty() || ::qv::test::FindProgram("pdffonts").empty() ||
      ::qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "LibreOffice or poppler-utils not installed";
  const ::qv::test::TempDir dir;
  dir.Write(u"fonts.html",
            "<html><body><p style=\"font-family:'Liberation Serif'\">Serif fi fl caf\xc3\xa9</p>"
            "<p style=\"font-family:'Liberation Sans'\"><b>Bold sans</b> and <i>italic</i> "
            "\xe2\x80\x9cquotes\xe2\x80\x9d</p>"
            "<p style=\"font-family:'DejaVu Sans'\">\xce\x91\xce\xbb\xcf\x86\xce\xac "
            "\xd0\x9a\xd0\xb8\xd1\x80 \xe2\x88\x91\xe2\x88\xab \xc5\x81\xc5\x83</p>"
            "<p style=\"font-family:'Carlito'\">Carlito 0123456789</p></body></html>");
  std::string log;
  ASSERT_EQ(::qv::test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                 "--headless", "--convert-to", "pdf:writer_pdf_Export", "--outdir",
                 core::U8(dir.Path()), core::U8(dir.File(u"fonts.html"))},
                log),
            0)
      << log;
  CompareWithPoppler(core::U8(dir.File(u"fonts.pdf")));
  // Cairo writes the same pages again with its own fonts, the wide ones as composite
  // TrueType fonts with Identity-H.
  if (::qv::test::FindProgram("pdftocairo").empty()) return;
  ASSERT_EQ(::qv::test::RunProgram({"pdftocairo", "-pdf", core::U8(dir.File(u"fonts.pdf")),
                                    core::U8(dir.File(u"cairo.pdf"))},
                                   log),
            0)
      << log;
  CompareWithPoppler(core::U8(dir.File(u"cairo.pdf")));
}

// Ghostscript's fonts: a standard 14 font not embedded, a Type 1 font re-encoded through
// "Differences" (written as an embedded CFF subset), and a Type 3 font.
TEST(FontPeers, GhostscriptFontsAndText) {
  if (::qv::test::FindProgram("ps2pdf").empty() || ::qv::test::FindProgram("pdffonts").empty() ||
      ::qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "Ghostscript or poppler-utils not installed";
  const ::qv::test::TempDir dir;
  dir.Write(u"fonts.ps",
            "%!PS\n"
            "/Times-Roman findfont dup length dict begin\n"
            "{ 1 index /FID ne { def } { pop pop } ifelse } forall\n"
            "/Encoding 256 array 0 1 255 { 1 index exch /.notdef put } for\n"
            "dup 65 /Aring put dup 66 /eacute put dup 67 /fi put def\n"
            "currentdict end /TimesCustom exch definefont pop\n"
            "/TimesCustom findfont 24 scalefont setfont 72 700 moveto (ABC) show\n"
            "/Helvetica findfont 24 scalefont setfont 72 650 moveto (Plain \\(Helvetica\\)) show\n"
            "8 dict begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def\n"
            "/FontBBox [0 0 1000 1000] def /Encoding 256 array def\n"
            "0 1 255 { Encoding exch /.notdef put } for Encoding 97 /bullet put\n"
            "/BuildChar { 1000 0 0 0 1000 1000 setcachedevice pop 0 0 moveto 1000 0 lineto\n"
            "1000 1000 lineto 0 1000 lineto closepath fill } def\n"
            "currentdict end /Squares exch definefont pop\n"
            "/Squares findfont 24 scalefont setfont 72 600 moveto (aaa) show\n"
            "showpage\n");
  std::string log;
  ASSERT_EQ(::qv::test::RunProgram(
                {"ps2pdf", core::U8(dir.File(u"fonts.ps")), core::U8(dir.File(u"fonts.pdf"))}, log),
            0)
      << log;
  CompareWithPoppler(core::U8(dir.File(u"fonts.pdf")));
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// A composite font we write, its ToUnicode CMap of 300 glyphs with ligatures and one empty
// text, inside a whole document: qpdf checks the file, and the font reads back equal.
TEST(FontPeers, WrittenFontWithToUnicodeReadsBack) {
  std::map<int32_t, core::String> glyphs;
  for (int32_t i = 1; i <= 300; ++i)
    glyphs[i] =
        i % 7 == 0 ? core::String(u"ffi") : core::String(1, static_cast<char16_t>(0x400 + i));
  glyphs[301] = u"";
  test::TestDocument document;
  auto font = MakeRef<PDFCIDType2Font>(document.repository->Parent());
  font->SetBaseFont(u"QVTest");
  font->CIDBaseFont = u"QVTest";
  font->Widths = {1000, 500, 500, 1000, 700};
  font->CIDToGIDMap = {0, 3, 40000};
  font->SetToUnicode(
      MakeRef<PDFToUnicodeMap>(PDFCharacterMapping::CreateCharacterMappingData(glyphs, u"RIROZI"))
          .get());
  font->SetFontFileData({});
  document.catalog->pages->pages.push_back(MakeRef<test::TestPage>(
      document.catalog->pages.get(), font.get(), "BT /F1 24 Tf 72 700 Td <00070008012D> Tj ET"));
  core::MemoryStream stream;
  test::TestDocumentWriter writer(&stream, document);
  writer.Write();
  const std::vector<uint8_t>& bytes = stream.Data();

  if (!::qv::test::FindProgram("qpdf").empty()) {
    const ::qv::test::TempDir dir;
    const core::String file = dir.Write(
        u"font.pdf", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::string log;
    EXPECT_EQ(::qv::test::RunProgram({"qpdf", "--check", core::U8(file)}, log), 0) << log;
  }

  PDFDocument reread;
  core::MemoryStream input(bytes.data(), bytes.size());
  reread.LoadFromStream(input);
  PDFDocumentRepository& repository = reread.Repository();
  Ref<PDFCustomFont> read;
  for (int32_t n = 1; n <= repository.MaxObjectNumber() && !read; ++n)
    if (auto* dictionary = dynamic_cast<PDFDictionary*>(repository.GetObject(n));
        dictionary && dictionary->GetString(u"Subtype") == u"Type0")
      read = PDFFontFactory::Instance().CreateFont(repository.Parent(), *dictionary);
  ASSERT_TRUE(read);
  auto* type2 = dynamic_cast<PDFCIDType2Font*>(read.get());
  ASSERT_NE(type2, nullptr);
  EXPECT_EQ(type2->Widths, font->Widths);
  EXPECT_EQ(type2->CIDToGIDMap, font->CIDToGIDMap);
  EXPECT_EQ(type2->CIDBaseFont, u"QVTest");
  EXPECT_EQ(type2->GetEncoding()->GetTypeName(), u"Identity-H");
  ASSERT_NE(type2->GetCMap(), nullptr);
  for (const auto& [index, text] : glyphs) {
    if (text.empty()) continue;
    EXPECT_EQ(type2->GetCMap()->MapCode(std::vector<uint8_t>{static_cast<uint8_t>(index >> 8),
                                                             static_cast<uint8_t>(index)}),
              text)
        << index;
  }
}

}  // namespace
}  // namespace qv::pdf
