// Facades of the fonts of a PDF file (the peer tests' files, and the fuzz seed with
// TrueType, Type 1, Type 1C, OpenType and CID CFF programs): every code of a font's
// encoding maps to the glyph FreeType finds for its name (or, for TrueType, its character)
// in the program, and every prepared program loads in FreeType.
#include <freetype/freetype.h>
#include <freetype/ftcid.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/fonts/font_factory.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/tests/facade_peers.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/dictionary.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

struct FacadePeerFace {
  FT_Face face = nullptr;
  std::vector<uint8_t> bytes;
  FacadePeerFace(FT_Library library, std::span<const uint8_t> data)
      : bytes(data.begin(), data.end()) {
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face))
      face = nullptr;
  }
  ~FacadePeerFace() {
    if (face) FT_Done_Face(face);
  }
};

// The glyph FreeType gives a code of a simple TrueType font: through the Unicode charmap
// by the glyph name's character, else (symbolic fonts) through the symbol or Macintosh
// charmap by the code.
FT_UInt FacadePeerTrueTypeGlyph(FT_Face face, const core::String& name, int32_t code,
                                bool symbolic) {
  if (!symbolic) {
    uint16_t unicode = 0;
    if (PDFUnicodeConverter::TryGetGlyphCode(name, unicode) &&
        !FT_Select_Charmap(face, FT_ENCODING_UNICODE))
      return FT_Get_Char_Index(face, unicode);
  }
  for (const FT_Encoding encoding : {FT_ENCODING_MS_SYMBOL, FT_ENCODING_APPLE_ROMAN})
    if (!FT_Select_Charmap(face, encoding))
      for (const FT_ULong c : {FT_ULong(code), FT_ULong(0xF000 + code)})
        if (const FT_UInt glyph = FT_Get_Char_Index(face, c)) return glyph;
  return 0;
}

struct FacadePeerLibrary {
  FT_Library library = nullptr;
  FacadePeerLibrary() { FT_Init_FreeType(&library); }
  ~FacadePeerLibrary() { FT_Done_FreeType(library); }
};

}  // namespace

int32_t CheckFacadesOfFile(const std::string& path) {
  const FacadePeerLibrary freeType;
  FT_Library library = freeType.library;
  const std::string bytes = ::qv::test::ReadFile(core::U16(path));
  EXPECT_FALSE(bytes.empty()) << path;
  PDFDocument document;
  core::MemoryStream stream(bytes.data(), bytes.size());
  document.LoadFromStream(stream);
  PDFDocumentRepository& repository = document.Repository();
  int32_t embedded = 0;
  for (int32_t n = 1; n <= repository.MaxObjectNumber(); ++n) {
    auto* dictionary = dynamic_cast<PDFDictionary*>(repository.GetObject(n));
    if (!dictionary || dictionary->GetString(u"Type") != u"Font" ||
        dictionary->GetString(u"Subtype") == u"CIDFontType0" ||
        dictionary->GetString(u"Subtype") == u"CIDFontType2")
      continue;
    SCOPED_TRACE(path + " object " + std::to_string(n));
    const Ref<PDFCustomFont> font =
        PDFFontFactory::Instance().CreateFont(repository.Parent(), *dictionary);
    PDFFontProgramFacade* facade = font->FontProgramFacade();
    if (!facade || dynamic_cast<PDFNonEmbeddedFontProgramFacade*>(facade)) continue;
    ++embedded;
    std::span<const uint8_t> prepared;
    std::span<const uint8_t> original;
    if (auto* t = dynamic_cast<PDFTrueTypeFontProgramFacade*>(facade)) {
      prepared = t->FontFileData();
      if (const auto* d = dynamic_cast<const PDFTrueTypeFontDescriptor*>(font->FontDescriptor()))
        original = d->FontFileData;
      if (const auto* d = dynamic_cast<const PDFCIDType2FontDescriptor*>(font->FontDescriptor()))
        original = d->FontFileData.empty() ? d->OpenTypeFontFileData : d->FontFileData;
    } else if (auto* c = dynamic_cast<PDFCFFFontProgramFacade*>(facade)) {
      prepared = c->FontFileData();
    } else if (auto* t1 = dynamic_cast<PDFType1FontProgramFacade*>(facade)) {
      prepared = t1->FontFile().Bytes();
    }
    FacadePeerFace face(library, prepared);
    EXPECT_TRUE(face.face);
    if (!face.face) continue;
    if (auto* type0 = dynamic_cast<PDFType0Font*>(font.get())) {
      // CID-keyed CFF: each glyph's CID maps back to it.
      FT_Bool cidKeyed = 0;
      if (!FT_Get_CID_Is_Internally_CID_Keyed(face.face, &cidKeyed) && cidKeyed)
        for (FT_Long gid = 0; gid < face.face->num_glyphs; ++gid) {
          FT_UInt cid = 0;
          if (FT_Get_CID_From_Glyph_Index(face.face, static_cast<FT_UInt>(gid), &cid)) continue;
          std::vector<int16_t> codes = {static_cast<int16_t>(cid)};
          facade->UpdateCodePoints(codes, true);
          EXPECT_EQ(codes[0], gid) << "CID " << cid;
        }
      (void)type0;
      continue;
    }
    auto* simple = dynamic_cast<PDFSimpleFont*>(font.get());
    if (!simple) {
      ADD_FAILURE() << "neither a simple nor a composite font";
      continue;
    }
    const PDFSimpleFontEncoding* encoding = simple->Encoding();
    FacadePeerFace source(library, original);
    for (int32_t code = 0; code < 256; ++code) {
      const core::String name = encoding ? encoding->GetGlyphName(code) : core::String();
      if (name.empty() || name == u".notdef") continue;
      std::vector<int16_t> codes = {static_cast<int16_t>(code)};
      facade->UpdateCodePoints(codes, true);
      FT_UInt expected = 0;
      if (dynamic_cast<PDFTrueTypeFontProgramFacade*>(facade)) {
        if (!source.face) continue;
        expected = FacadePeerTrueTypeGlyph(source.face, name, code, font->Symbolic());
        // Names the program's cmap does not reach may be found among its post names.
        if (expected == 0) continue;
      } else {
        expected = FT_Get_Name_Index(face.face, core::U8(name).c_str());
      }
      EXPECT_EQ(static_cast<FT_UInt>(static_cast<uint16_t>(codes[0])), expected)
          << "code " << code << " " << core::U8(name);
    }
  }
  return embedded;
}

namespace {

TEST(FacadePeers, SeedFontsOfEveryKind) {
  const char* data = std::getenv("QV_TEST_DATA");
  if (!data) GTEST_SKIP() << "QV_TEST_DATA not set";
  EXPECT_EQ(CheckFacadesOfFile(std::string(data) + "/../fuzz/corpus/pdf_font_facades/fonts.pdf"),
            5);
}

}  // namespace
}  // namespace qv::pdf
