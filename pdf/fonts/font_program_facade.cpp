// The font program facades of PDF fonts.
#include "pdf/fonts/font_program_facade.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <unordered_map>

#include "pdf/fonts/cff_program.h"
#include "pdf/fonts/cff_writer.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_glyf.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/type1_program.h"

namespace qv::pdf {

PDFFontProgramFacade::PDFFontProgramFacade(const PDFRectangle& fontBBox,
                                           Ref<PDFCodePointMapping> mapping, double bottom,
                                           double top, PDFFontCharset charset)
    : fontBBox_(fontBBox),
      mapping_(std::move(mapping)),
      bottom_(bottom),
      top_(top),
      charset_(charset) {}

bool PDFFontProgramFacade::UpdateCodePoints(std::vector<int16_t>& codes,
                                            bool useEmbeddedFontEncoding) {
  return mapping_ && mapping_->UpdateCodePoints(codes, useEmbeddedFontEncoding);
}

std::vector<uint16_t> PDFFontProgramFacade::GetUnicodeMapping(
    const PDFSimpleFontEncoding* encoding) {
  std::vector<uint16_t> mapping(256);
  for (int32_t code = 0; code < 256; ++code) {
    // The code itself is the value when there is no encoding; with an encoding, a glyph name that
    // leads to no Unicode value gives 32, a space.
    uint16_t value = static_cast<uint16_t>(code);
    if (encoding && !PDFUnicodeConverter::TryGetGlyphCode(encoding->GetGlyphName(code), value))
      value = 32;
    mapping[static_cast<size_t>(code)] = value;
  }
  return mapping;
}

Ref<PDFFontProgramFacade> PDFNonEmbeddedFontProgramFacade::CreateForSimpleFont(
    const PDFSimpleFont& font) {
  const PDFSimpleFontEncoding* encoding = font.Encoding();
  // An empty encoding of a TrueType font means the font's own cmap: no Unicode values.
  if (dynamic_cast<const PDFTrueTypeFont*>(&font) && encoding && encoding->IsEmpty())
    encoding = nullptr;
  // There is no font program to index into, so the glyph list is empty and just the Unicode values
  // are filled. With the encoding set to null above, those are the codes 0 to 255 unchanged.
  auto mapping =
      MakeRef<PDFSimpleFontCodePointMapping>(std::vector<uint16_t>{}, GetUnicodeMapping(encoding));
  return MakeRef<PDFNonEmbeddedFontProgramFacade>(PDFRectangle::Null(), mapping);
}

Ref<PDFFontProgramFacade> PDFNonEmbeddedFontProgramFacade::CreateForType0Font(
    const PDFType0Font& font) {
  auto mapping = MakeRef<PDFCompositeFontCodePointMapping>(font.AppliedCIDToGIDMap(), nullptr);
  return MakeRef<PDFNonEmbeddedFontProgramFacade>(PDFRectangle::Null(), mapping);
}

// --- Font file helper --------------------------------------------------------------------

namespace {

// Data under four bytes fails before the comparison, which keeps std::equal inside the data as
// long as callers pass at most four bytes.
bool FacadeStartsWith(std::span<const uint8_t> data, std::initializer_list<uint8_t> bytes) {
  return data.size() >= 4 && std::equal(bytes.begin(), bytes.end(), data.begin());
}

// Glyph names of the post table, each at its first position: as written, and by their
// lower-case form for names that match no entry exactly.
struct FacadePostNames {
  std::unordered_map<std::string, int32_t> Exact;
  std::unordered_map<std::string, int32_t> Folded;
  bool Empty() const { return Exact.empty(); }
  // The exact spelling wins. The lower-case form is a second chance and cannot tell "Aacute" from
  // "aacute": a request for "AACUTE" gets whichever stands first in the table. Null means neither
  // map has the name.
  const int32_t* Find(const std::string& name) const {
    if (const auto it = Exact.find(name); it != Exact.end()) return &it->second;
    const auto it = Folded.find(Fold(name));
    return it != Folded.end() ? &it->second : nullptr;
  }
  static std::string Fold(std::string key) {
    // std::tolower is undefined for negative values, which a plain char above 127 can be, hence
    // the cast.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
  }
};

FacadePostNames FacadePostPositions(const FontFile& file) {
  FacadePostNames positions;
  if (const FontFilePostTable* post = file.PostTable()) {
    const std::vector<std::string>& names = post->GlyphNames();
    for (size_t i = 0; i < names.size(); ++i) {
      // The position in the post table is the glyph index. emplace ignores a name that is already
      // there, so a duplicate keeps its lowest glyph.
      positions.Exact.emplace(names[i], static_cast<int32_t>(i));
      positions.Folded.emplace(FacadePostNames::Fold(names[i]), static_cast<int32_t>(i));
    }
  }
  return positions;
}

// The glyph indexes of a simple font's codes when the font has no "Widths" (so that the
// program's advances are wanted); empty otherwise.
const std::vector<uint16_t>* FacadeGlyphsWantingWidths(const PDFCustomFont& font,
                                                       const PDFCodePointMapping* mapping) {
  // The result points into the mapping, so the mapping must outlive its use. Null comes back for
  // composite fonts, fonts with Widths of their own, and mappings without glyph indices.
  const auto* simple = dynamic_cast<const PDFSimpleFont*>(&font);
  const auto* glyphs = dynamic_cast<const PDFSimpleFontCodePointMapping*>(mapping);
  if (!simple || !simple->Widths.empty() || !glyphs || glyphs->GlyphIndicesMapping().empty())
    return nullptr;
  return &glyphs->GlyphIndicesMapping();
}

// The advances of the codes' glyphs scaled to thousandths of the em; glyph 0 and glyphs
// without one give -1.
template <typename WidthFunction>
std::vector<double> FacadeProgramWidths(const std::vector<uint16_t>& glyphs, double scale,
                                        WidthFunction&& widthOf) {
  std::vector<double> widths(glyphs.size(), -1);
  for (size_t code = 0; code < glyphs.size(); ++code)
    if (glyphs[code] != 0)
      if (const double w = widthOf(glyphs[code]); w >= 0 && std::isfinite(w * scale))
        widths[code] = w * scale;
  return widths;
}

// Drops the fraction towards zero, then limits to 16 bits: -3.9 gives -3 and 40000.7 gives 32767.
// A plain cast of an out-of-range value would be undefined.
int16_t FacadeClampShort(double value) {
  return static_cast<int16_t>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

}  // namespace

bool FontFileHelper::IsTrueType(std::span<const uint8_t> data) {
  return FacadeStartsWith(data, {0, 1, 0, 0});
}

bool FontFileHelper::IsOpenType(std::span<const uint8_t> data) {
  return FacadeStartsWith(data, {'O', 'T', 'T', 'O'});
}

std::vector<uint8_t> FontFileHelper::GetCFFData(std::span<const uint8_t> data) {
  return FontFile::GetCFFData(data);
}

std::vector<uint8_t> FontFileHelper::GetValidCFFData(std::span<const uint8_t> data) {
  // A bare CFF program starts with its major version 1 and is returned as it is. Other data is
  // treated as a font file that may contain a CFF table; if none is found, the bytes come back
  // unchanged, so the result is empty just for empty input.
  if (data.empty() || data[0] == 1) return {data.begin(), data.end()};
  std::vector<uint8_t> table = FontFile::GetCFFData(data);
  return table.empty() ? std::vector<uint8_t>(data.begin(), data.end()) : table;
}

// Builds two tables of 256 entries, code to glyph and code to Unicode, trying cmap subtables first
// and post names second. Glyph 0 stands for "not found" throughout. The file must still have its
// original cmap, so callers run this before replacing it.
Ref<PDFCodePointMapping> FontFileHelper::GetSimpleMapping(FontFile& file,
                                                          const PDFSimpleFontEncoding* encoding,
                                                          bool symbolic) {
  // The first subtable of each kind counts; a Unicode subtable of platform 0 stands in
  // for a missing (3,1).
  const FontFileCMapCustomFormatRecord* first = nullptr;
  const FontFileCMapCustomFormatRecord* symbol = nullptr;
  const FontFileCMapCustomFormatRecord* unicode = nullptr;
  const FontFileCMapCustomFormatRecord* appleUnicode = nullptr;
  const FontFileCMapCustomFormatRecord* macRoman = nullptr;
  if (const FontFileCMapTable* cmap = file.CMapTable())
    for (const auto& record : cmap->CMapTables()) {
      if (!first) first = record.get();
      const FontFilePlatformID platform = record->PlatformId();
      // A reference to one of the pointers, not a copy, so the assignment below fills the variable
      // the subtable belongs to. Kinds without a variable of their own fall to first, which is
      // already set by then and stays.
      const FontFileCMapCustomFormatRecord*& kind =
          platform == FontFilePlatformID::Microsoft && record->EncodingId() == 0   ? symbol
          : platform == FontFilePlatformID::Microsoft && record->EncodingId() == 1 ? unicode
          : platform == FontFilePlatformID::AppleUnicode                           ? appleUnicode
          : platform == FontFilePlatformID::Macintosh && record->EncodingId() == 0 ? macRoman
                                                                                   : first;
      if (!kind) kind = record.get();
    }
  if (!unicode) unicode = appleUnicode;
  const FacadePostNames post = FacadePostPositions(file);
  const FontFileUnicodeConverter& converter = qeFontFileUnicodeConverter();
  const PDFWordDictionary& macCodes = qeFontFileMacRomanReversedEncoding().ReversedDictionary();
  std::vector<uint16_t> glyphs(256, 0);
  std::vector<uint16_t> unicodes(256, 0);
  // Becomes true once a lookup finds no subtable to use, and stays true for the codes that follow.
  bool noSubtable = false;
  // A symbolic font whose program has no (3,0) subtable but a Unicode one is read through
  // its glyph names as readers do (producers flag Latin fonts symbolic), its codes taken as
  // they are where a name leads nowhere.
  const bool byName = !symbolic || (!symbol && unicode);
  for (int32_t code = 0; code < 256; ++code) {
    const core::String name = encoding ? encoding->GetGlyphName(code) : core::String();
    int32_t glyph = 0;
    if (!byName) {
      // Tried in this order until one gives a glyph other than 0, so a code missing from the
      // symbol subtable can still be found in the Mac Roman one.
      const FontFileCMapCustomFormatRecord* records[] = {symbol, macRoman, first};
      if (!symbol && !macRoman && !first) noSubtable = true;
      for (const FontFileCMapCustomFormatRecord* record : records)
        if (record && (glyph = record->MapCode(static_cast<uint32_t>(code))) != 0) break;
      unicodes[static_cast<size_t>(code)] = static_cast<uint16_t>(code);
    } else {
      uint16_t value = 0;
      bool found = converter.FindCode(name, value);
      // With no post names a glyph name cannot be looked up later, so the code itself serves as
      // the character. If post does have names, value is not used, the Unicode entry stays 0 and
      // the post search below is what can still find a glyph.
      if (!found && post.Empty()) {
        value = static_cast<uint16_t>(code);
        found = true;
      }
      if (found) {
        unicodes[static_cast<size_t>(code)] = value;
        if (unicode) {
          glyph = unicode->MapCode(value);
        } else if (macRoman) {
          // The Mac Roman subtable wants Mac codes, so the name goes through the reversed
          // encoding; "Adieresis" is asked for as 128, not as its Unicode value 196. A name
          // outside that encoding falls back to the Unicode value.
          const auto mac = macCodes.find(name);
          glyph = macRoman->MapCode(mac != macCodes.end() ? mac->second : value);
        } else if (first) {
          // A subtable of unknown kind has no known relation to Unicode, so it gets the raw code.
          glyph = first->MapCode(static_cast<uint32_t>(code));
        } else {
          noSubtable = true;
        }
      }
      // Second attempt for symbolic fonts that took the way through names: the code is looked up
      // directly, first in the Mac Roman subtable and then in the Unicode one.
      if (symbolic && glyph == 0) {
        const FontFileCMapCustomFormatRecord* records[] = {macRoman, unicode};
        for (const FontFileCMapCustomFormatRecord* record : records)
          if (record && (glyph = record->MapCode(static_cast<uint32_t>(code))) != 0) break;
      }
    }
    // A nonsymbolic code named .notdef is meant to have no glyph, so it is not searched for and
    // keeps 0.
    if (glyph == 0 && (symbolic || name != u".notdef")) {
      const int32_t* position = post.Find(core::U8(name));
      // A position in post wins. Otherwise the code is taken as the glyph index if there was no
      // subtable to ask: in a symbolic font without subtables, code 65 gives glyph 65. Where a
      // subtable existed, the glyph stays 0.
      glyph = position ? *position : noSubtable ? code : 0;
    }
    glyphs[static_cast<size_t>(code)] = static_cast<uint16_t>(glyph);
  }
  return MakeRef<PDFSimpleFontCodePointMapping>(std::move(glyphs), std::move(unicodes));
}

void FontFileHelper::ValidateOS2Table(FontFile& file, const PDFCustomFontDescriptor* descriptor) {
  FontFileOS2Table* os2 = file.OS2Table();
  if (!os2) return;
  // Raises the Windows ascent and descent and does not lower them. The stored values are unsigned
  // but compared as signed 16-bit numbers, so a stored 0xFFFF counts as -1 and gives way to an
  // ascent of 0 or more.
  const auto raise = [os2](int32_t ascent, int32_t descent) {
    const int16_t a = FacadeClampShort(ascent);
    const int16_t d = FacadeClampShort(descent);
    if (a > static_cast<int16_t>(os2->WinAscent())) os2->SetWinAscent(static_cast<uint16_t>(a));
    if (d > static_cast<int16_t>(os2->WinDescent())) os2->SetWinDescent(static_cast<uint16_t>(d));
  };
  if (const FontFileHheaTable* hhea = file.HheaTable())
    raise(hhea->Ascender(), -int32_t{hhea->Descender()});
  const FontFileHeadTable* head = file.HeadTable();
  if (!head || !descriptor || descriptor->FontBBox.IsNull()) return;
  // A box of zero height gives no scale: the values stay.
  const double height = double{descriptor->FontBBox.Top} - descriptor->FontBBox.Bottom;
  if (height == 0) return;
  // Scales the box so that its height equals one em. With 2048 units and a box from -200 to 824
  // the height is 1024 and k is 2, so the top asks for 1648 and the bottom for 400.
  const double k = head->UnitsPerEm() / height;
  raise(FacadeClampShort(k * descriptor->FontBBox.Top),
        FacadeClampShort(-k * descriptor->FontBBox.Bottom));
}

// Repairs a parsed copy of the font and returns its new bytes with what was learned on the way.
// The order matters: cmap is settled first because the name records are made from its subtables,
// and the bytes are taken last, after the other tables have been changed.
FontFileInfo FontFileHelper::GetFontFileInfo(const PDFCustomFont& font,
                                             std::span<const uint8_t> data) {
  FontFileInfo info;
  FontFile file(data);
  const bool symbolic = font.Symbolic();
  FontFileCMapSegmentMappingRecord* record = nullptr;
  if (FontFileCMapTable* cmap = file.CMapTable()) {
    record = cmap->Validate(dynamic_cast<const PDFType0Font*>(&font) != nullptr, symbolic);
  } else {
    auto created = std::make_unique<FontFileCMapTable>(
        FontFileCMapSegmentMappingRecord::CreateDefault(symbolic ? 0 : 1));
    // The pointer is taken before the table is moved into the file. Moving a unique_ptr hands over
    // the table without relocating it, so the record is still where it was.
    record = static_cast<FontFileCMapSegmentMappingRecord*>(created->CMapTables()[0].get());
    file.AddTable(std::move(created));
  }
  // One exists on both paths by now, so the pointer can be dereferenced.
  FontFileCMapTable& cmap = *file.CMapTable();
  if (FontFileNameTable* name = file.NameTable())
    name->AddName(cmap, font.UniqueName());
  else
    file.AddTable(FontFileNameTable::Create(cmap, font.UniqueName()));
  if (FontFileHheaTable* hhea = file.HheaTable()) hhea->Validate();
  if (font.FontDescriptor() && file.OS2Table() && file.HeadTable())
    ValidateOS2Table(file, font.FontDescriptor());
  if (FontFileHeadTable* head = file.HeadTable())
    if (const FontFileGlyphTable* glyf = file.GlyphTable()) head->Validate(glyf->Glyphs());
  // Validate may give no record; the glyph ranges then stay empty.
  if (record) info.GlyphRanges = record->GlyphRanges();
  const auto* simple = dynamic_cast<const PDFSimpleFont*>(&font);
  const auto* standard =
      simple ? dynamic_cast<const PDFStandardEncoding*>(simple->Encoding()) : nullptr;
  // An empty standard encoding on a TrueType font means the PDF chose none, so the code table is
  // filled from the font's own cmap.
  if (dynamic_cast<const PDFTrueTypeFont*>(&font) && standard && standard->IsEmpty()) {
    FontFileSimpleEncoding encoding{};
    cmap.PopulateEncoding(encoding);
    info.Encoding.assign(encoding.begin(), encoding.end());
  }
  // The names are handed out when the cmap is due to be rewritten, so glyphs can be found by name
  // instead. This is asked before GetData, which applies the pending changes.
  if (const FontFilePostTable* post = file.PostTable(); post && cmap.NeedWrite()) {
    PDFWordDictionary mapping;
    const std::vector<std::string>& names = post->GlyphNames();
    // The limit keeps the position within the 16-bit value stored for it.
    for (size_t i = 0; i < names.size() && i <= 0xFFFF; ++i)
      mapping.emplace(core::U16(names[i]), static_cast<uint16_t>(i));
    info.GlyphMapping = std::move(mapping);
  }
  info.Data = file.GetData();
  return info;
}

// --- Embedded program facades ------------------------------------------------------------

namespace {

// Prepares a TrueType program for registration; the mapping is made from the program as
// given, before anything changes.
template <typename MappingFunction>
Ref<PDFFontProgramFacade> FacadePrepareTrueType(const PDFCustomFont& font,
                                                std::span<const uint8_t> data,
                                                MappingFunction&& makeMapping) {
  FontFile file(data);
  // Has to precede the replacement of cmap below: a simple font's mapping is looked up in the
  // original subtables, which are gone afterwards.
  Ref<PDFCodePointMapping> mapping = makeMapping(file);
  std::vector<double> widths;
  // The widths are copied out here, while the mapping is still held locally; it is moved into the
  // facade further down. The scale of 1 takes the advances as GetCharacterWidth returns them.
  if (const std::vector<uint16_t>* glyphs = FacadeGlyphsWantingWidths(font, mapping.get()))
    widths = FacadeProgramWidths(*glyphs, 1,
                                 [&file](uint16_t glyph) { return file.GetCharacterWidth(glyph); });
  // Glyphs are addressed by index, so the registered program needs no character map.
  file.RemoveTable("cmap");
  auto created = std::make_unique<FontFileCMapTable>(
      FontFileCMapSegmentMappingRecord::CreateDefault(font.Symbolic() ? 0 : 1));
  // Bound before the unique_ptr is moved, so that the name table can be made from the new
  // subtables without another lookup.
  const FontFileCMapTable& cmap = *created;
  file.AddTable(std::move(created));
  if (FontFileNameTable* name = file.NameTable())
    name->AddName(cmap, font.UniqueName());
  else
    file.AddTable(FontFileNameTable::Create(cmap, font.UniqueName()));
  if (FontFileHheaTable* hhea = file.HheaTable()) hhea->Validate();
  if (file.OS2Table()) FontFileHelper::ValidateOS2Table(file, font.FontDescriptor());
  PDFRectangle box;
  double bottom = kNotSetValue;
  double top = kNotSetValue;
  if (FontFileHeadTable* head = file.HeadTable()) {
    if (const FontFileGlyphTable* glyf = file.GlyphTable()) head->Validate(glyf->Glyphs());
    // An em of 0 units gives no scale: the box stays null and the extent unset.
    if (const double units = head->UnitsPerEm(); units > 0) {
      // Converts font units to thousandths of the em: at 2048 units per em, a YMax of 1024 becomes
      // 500.
      const double s = 1000 / units;
      box =
          PDFRectangle(static_cast<float>(head->XMin() * s), static_cast<float>(head->YMin() * s),
                       static_cast<float>(head->XMax() * s), static_cast<float>(head->YMax() * s));
      const FontFileOS2Table* os2 = file.OS2Table();
      // A box more than two ems high is a poor measure of a text line, so the extent comes from
      // the OS/2 typographic values instead. With 1000 units, 1800 down to -600 is 2.4 ems and
      // switches; 900 to -300 is 1.2 and leaves both values unset.
      if ((static_cast<double>(head->YMax()) - head->YMin()) / units > 2 && os2) {
        top = (static_cast<double>(os2->TypoAscender()) + os2->TypoLineGap()) * s;
        bottom = os2->TypoDescender() * s;
      }
    }
  }
  // The last change to the tables, as GetData below turns them into bytes.
  if (FontFileHmtxTable* hmtx = file.HmtxTable()) hmtx->Validate(file);
  auto facade =
      MakeRef<PDFTrueTypeFontProgramFacade>(box, file.GetData(), std::move(mapping), bottom, top);
  facade->SetProgramWidths(std::move(widths));
  return facade;
}

}  // namespace

PDFTrueTypeFontProgramFacade::PDFTrueTypeFontProgramFacade(const PDFRectangle& fontBBox,
                                                           std::vector<uint8_t> fontFileData,
                                                           Ref<PDFCodePointMapping> mapping,
                                                           double bottom, double top)
    : PDFFontProgramFacade(fontBBox, std::move(mapping), bottom, top),
      fontFileData_(std::move(fontFileData)) {}

Ref<PDFFontProgramFacade> PDFTrueTypeFontProgramFacade::CreateForSimpleFont(
    const PDFSimpleFont& font, std::span<const uint8_t> data) {
  return FacadePrepareTrueType(font, data, [&font](FontFile& file) {
    return FontFileHelper::GetSimpleMapping(file, font.Encoding(), font.Symbolic());
  });
}

Ref<PDFFontProgramFacade> PDFTrueTypeFontProgramFacade::CreateForType0Font(
    const PDFType0Font& font, std::span<const uint8_t> data) {
  // The file is ignored here: a composite font goes from CID to glyph through the PDF's own map,
  // not through cmap.
  return FacadePrepareTrueType(font, data, [&font](FontFile&) -> Ref<PDFCodePointMapping> {
    return MakeRef<PDFCompositeFontCodePointMapping>(font.AppliedCIDToGIDMap(), nullptr);
  });
}

// Exactly one of simple and type0 must be given: type0 is dereferenced whenever simple is null.
// The two public functions below see to that.
Ref<PDFFontProgramFacade> PDFType1FontProgramFacade::Create(const PDFCustomFont& font,
                                                            const PDFType1FontFileData& data,
                                                            const PDFSimpleFont* simple,
                                                            const PDFType0Font* type0) {
  const Ref<PDFType1FontClassicFontProgram> program =
      PDFType1FontClassicFontProgram::Parse(font.BaseFont(), data);
  // A program that does not parse still yields a facade, with the data as given, a null box and no
  // mapping, so UpdateCodePoints returns false for it.
  if (!program) {
    auto facade = MakeRef<PDFType1FontProgramFacade>(PDFRectangle::Null(), nullptr);
    facade->fontFile_ = data;
    return facade;
  }
  // Comes before ToPostScript so that the header text contains whatever validation changed.
  program->Validate(font);
  // The clear-text header written again, then the embedded eexec part and trailer.
  const std::string header = core::U8(program->ToPostScript());
  const std::span<const uint8_t> bytes = data.Bytes();
  // The stated lengths come from the PDF and may exceed the data, so both are limited. With 5000
  // bytes, a plain part of 1200 and 3400 + 532 stated after it, the length 3932 is cut to the 3800
  // that remain.
  const size_t start = std::min<size_t>(static_cast<size_t>(data.PlainTextLength), bytes.size());
  const size_t length = std::min<size_t>(
      static_cast<size_t>(data.CipherTextLength) + static_cast<size_t>(data.NullSegmentLength),
      bytes.size() - start);
  std::vector<uint8_t> rebuilt(header.begin(), header.end());
  rebuilt.insert(rebuilt.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                 bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
  const core::RectF& box = program->FontBBox();
  Ref<PDFCodePointMapping> mapping =
      simple ? program->GetSimpleMapping(simple->Encoding())
             : program->GetCompositeMapping(type0->AppliedCIDToGIDMap());
  auto facade = MakeRef<PDFType1FontProgramFacade>(
      PDFRectangle(box.Left, box.Bottom, box.Right, box.Top), std::move(mapping));
  // The new header can differ in length from the old one, so the plain-text length is taken from
  // the text itself; the other two lengths are passed on as given.
  facade->fontFile_ =
      PDFType1FontFileData::Create(std::move(rebuilt), static_cast<int32_t>(header.size()),
                                   data.CipherTextLength, data.NullSegmentLength);
  facade->builtInGlyphNames_ = program->Encoding();
  // Character codes are one byte, so names past 256 could not be reached.
  if (facade->builtInGlyphNames_.size() > 256) facade->builtInGlyphNames_.resize(256);
  // Asks the facade for the mapping, since the local one was moved into it.
  if (const std::vector<uint16_t>* glyphs = FacadeGlyphsWantingWidths(font, facade->Mapping())) {
    // Turns the map from name to number around, so that a glyph index leads to its name in one
    // step. The pointers refer to keys held by the program, which lives until the function
    // returns; unused numbers stay null and give -1.
    std::vector<const core::String*> names;
    for (const auto& [name, number] : program->GlyphNumbers()) {
      if (number >= names.size()) names.resize(number + 1u, nullptr);
      names[number] = &name;
    }
    // The horizontal scale of the outlines: 0.0005 gives a factor of 0.5, so an advance of 1200
    // becomes 600. A value of 0 or 1 is not treated as a scale, and the advances are taken as they
    // are.
    const float a = program->FontMatrix()[0];
    facade->programWidths_ =
        FacadeProgramWidths(*glyphs, a != 0 && a != 1 ? a * 1000.0 : 1.0, [&](uint16_t glyph) {
          return glyph < names.size() && names[glyph] ? program->GlyphWidth(*names[glyph]) : -1.0;
        });
  }
  return facade;
}

Ref<PDFFontProgramFacade> PDFType1FontProgramFacade::CreateForSimpleFont(
    const PDFSimpleFont& font, const PDFType1FontFileData& data) {
  return Create(font, data, &font, nullptr);
}

Ref<PDFFontProgramFacade> PDFType1FontProgramFacade::CreateForType0Font(
    const PDFType0Font& font, const PDFType1FontFileData& data) {
  return Create(font, data, nullptr, &font);
}

// Unlike the Type 1 version, this returns null for empty data or a program that does not parse, so
// callers have to check the result. As there, type0 must be given whenever simple is null.
Ref<PDFFontProgramFacade> PDFCFFFontProgramFacade::Create(std::span<const uint8_t> data,
                                                          const PDFSimpleFont* simple,
                                                          const PDFType0Font* type0) {
  if (data.empty()) return nullptr;
  const Ref<Type1FontCompactFontProgram> program = Type1FontCompactFontProgram::Parse(data);
  if (!program) return nullptr;
  std::vector<uint8_t> original(data.begin(), data.end());
  // The em of the outlines: a matrix of 1/2048 means 2048 units. A CID-keyed program's
  // font dictionary holds it (after the Top DICT's, where that is no plain scale of
  // 1/1000); the rewrite below sets the dictionaries' matrices to the default.
  const auto scaleOf = [](const Type1FontMatrix& matrix) {
    // The vertical scale is used, or the other entry of that column where it is 0, as in a matrix
    // that turns the outlines by 90 degrees. The sign of a mirrored matrix is dropped.
    return std::fabs(matrix[3] != 0 ? matrix[3] : matrix[2]);
  };
  double scale = program->FontInfo() ? scaleOf(program->FontInfo()->FontMatrix) : 0.001;
  if (const auto* cid = dynamic_cast<const Type1FontCompactCIDFontProgram*>(program.get()))
    if (!cid->GlyphGroupData.empty() && cid->GlyphGroupData[0]) {
      const double own = scaleOf(cid->GlyphGroupData[0]->FontMatrix);
      // A matrix of 0.001 is the default and adds nothing. Otherwise it multiplies a top matrix
      // that is itself not the default, or stands alone: a top of 1 with 0.0005 here gives 0.0005,
      // that is 2000 units.
      if (std::fabs(own - 0.001) > 1e-7)
        scale = std::fabs(scale - 0.001) > 1e-7 ? scale * own : own;
    }
  // A scale of 0 has no inverse; 0 units then fails the range check below and the facade keeps its
  // default em.
  const double units = scale > 0 ? 1 / scale : 0;
  // The program is written anew if Validate returns true; otherwise the given bytes are used
  // untouched. The em was worked out above, before this call, for the reason given there.
  std::vector<uint8_t> used =
      program->Validate() ? CompactFontFormatTopDictIndexWriter::Write(*program) : original;
  // The default box of CFF means the program gives none.
  const core::RectF& box = program->FontBBox();
  const core::RectF defaultBox = Type1FontCompactFontProgram::DefaultFontBBox();
  // Compared with a tolerance, because the numbers may have been through a decimal form and need
  // not match to the last bit.
  const bool isDefault = std::fabs(box.Left - defaultBox.Left) <= 0.001 &&
                         std::fabs(box.Bottom - defaultBox.Bottom) <= 0.001 &&
                         std::fabs(box.Right - defaultBox.Right) <= 0.001 &&
                         std::fabs(box.Top - defaultBox.Top) <= 0.001;
  Ref<PDFCodePointMapping> mapping =
      simple ? program->GetSimpleMapping(simple->Encoding())
             : program->GetCompositeMapping(type0->AppliedCIDToGIDMap());
  auto facade = MakeRef<PDFCFFFontProgramFacade>(
      isDefault ? PDFRectangle::Null() : PDFRectangle(box.Left, box.Bottom, box.Right, box.Top),
      std::move(mapping));
  // A program without a charset leaves the facade's own map empty.
  if (const Type1FontCustomCharset* charset = program->Charset())
    for (const auto& [sid, gid] : charset->SIDToGIDMapping())
      facade->charset_.emplace(static_cast<int16_t>(sid), static_cast<int16_t>(gid));
  facade->fontFileData_ = std::move(used);
  // Both forms are kept: the bytes to use, possibly rewritten, and the bytes exactly as they came
  // from the PDF.
  facade->originalFontData_ = std::move(original);
  // A scale far from any em leaves the default.
  if (units >= 16 && units <= 16384) facade->unitsPerEm_ = static_cast<int32_t>(std::lround(units));
  // Composite fonts get no program widths here, as simple is null for them.
  if (const std::vector<uint16_t>* glyphs =
          simple ? FacadeGlyphsWantingWidths(*simple, facade->Mapping()) : nullptr) {
    const double a = program->FontInfo() ? program->FontInfo()->FontMatrix[0] : 0.001;
    facade->programWidths_ =
        FacadeProgramWidths(*glyphs, a != 0 ? a * 1000.0 : 1.0,
                            [&](uint16_t glyph) { return program->GlyphWidth(glyph); });
  }
  return facade;
}

Ref<PDFFontProgramFacade> PDFCFFFontProgramFacade::CreateForSimpleFont(
    const PDFSimpleFont& font, std::span<const uint8_t> data) {
  return Create(data, &font, nullptr);
}

Ref<PDFFontProgramFacade> PDFCFFFontProgramFacade::CreateForType0Font(
    const PDFType0Font& font, std::span<const uint8_t> data) {
  return Create(data, nullptr, &font);
}

}  // namespace qv::pdf
