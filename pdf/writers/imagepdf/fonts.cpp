// Standard and TrueType fonts of the image-to-PDF writer, their companions and their
// completion at save.
#include "pdf/writers/imagepdf/fonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>

#include "pdf/fonts/font_tables_data.h"
#include "pdf/fonts/glyph_subset.h"
#include "pdf/fonts/sfnt_directory.h"
#include "pdf/fonts/standard_fonts_data.h"
#include "pdf/objects/syntax.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_tables.h"
#include "platform/fonts/installed_font_file.h"
#include "platform/storage/zlib_streams.h"

namespace qv::pdf {

namespace {

// The font's table by tag, empty when missing.
std::vector<uint8_t> ImagePdfFaceTable(const platform::fonts::FontFace& face, const char* tag) {
  // Reads exactly four characters of the tag, so a shorter string must be padded with spaces by
  // the caller.
  return face.GetTable(platform::fonts::MakeTableTag(tag[0], tag[1], tag[2], tag[3]));
}

// The cast reads the 16 bits as two's complement: 0xFF38 becomes -200, as descents and box corners
// need.
int16_t ImagePdfS16(std::span<const uint8_t> t, uint64_t at) {
  return int16_t(SfntU16(t, at));
}

// Design units to 1/1000 em.
int32_t ImagePdfPerMille(int32_t v, uint32_t unitsPerEm) {
  // A font without an em size would divide by zero, so its values pass through unscaled. Otherwise
  // 1491 units of a 2048-unit em become 728.
  if (unitsPerEm == 0) return v;
  return int32_t(std::lround(double(v) * 1000.0 / unitsPerEm));
}

std::string ImagePdfHex4(uint32_t v) {
  // The cast to one UTF-16 unit keeps the low 16 bits, enough for glyph numbers and for the
  // characters the font maps.
  std::string s;
  const char16_t unit = char16_t(v);
  syntax::AppendHexText(s, std::u16string_view(&unit, 1));
  return s;
}

// The 224 widths (codes 32 to 255) of a standard font, from the metrics of its glyphs.
std::array<uint16_t, 224> ImagePdfStandardWidths(int32_t tableIndex) {
  // The table index is used unchecked, so the caller must pass a valid one. Widths are looked up
  // by glyph name with a binary search, which relies on each table being sorted in strcmp order.
  std::array<uint16_t, 224> widths{};
  const auto& table = standard_fonts::kStandardFontTables[tableIndex];
  auto widthOf = [&](const char* name) -> int32_t {
    // -1 marks a missing name, which keeps it distinct from a glyph whose width is 0.
    if (!name) return -1;
    size_t lo = 0, hi = table.Count;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      const int c = std::strcmp(table.Widths[mid].Name, name);
      if (c == 0) return table.Widths[mid].Width;
      if (c < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return -1;
  };
  // Clamped to 0 because a -1 stored in the unsigned array would turn into 65535.
  const int32_t space = std::max(0, widthOf("space"));
  for (int code = 32; code < 256; ++code) {
    // Codes the encoding leaves empty draw as a bullet in readers.
    int32_t w = widthOf(font_tables::kWinAnsiEncoding[code]);
    // Code 0xA0, the no-break space, takes the width of the space; the other codes without a glyph
    // take that of the bullet.
    if (w < 0) w = code == 0xA0 ? space : std::max(0, widthOf("bullet"));
    widths[size_t(code - 32)] = uint16_t(w);
  }
  return widths;
}

}  // namespace

// The order matters: PdfFontType1 takes its ascent and descent from entry 0 or 1 by position. The
// metrics of entry 2 are the same numbers that constructor sets for a negative index.
const PdfStandardFontFamily kPdfStandardFonts[3] = {
    {{"Times", "Times New Roman"},
     {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
     891,
     -216,
     true},
    {{"Helvetica", "Arial"},
     {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
     905,
     -212,
     true},
    {{"Courier", "Courier New"},
     {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
     833,
     -300,
     false},
};

// ---- PdfFont ----

PdfFont::PdfFont(PdfXref& xref, std::string name) : name_(std::move(name)) {
  // The dictionary joins the cross-reference table before the derived constructors fill it, so
  // every font is an indirect object from the start.
  auto dict = MakeRef<PdfDictionary>(&xref);
  xref.AddObject(dict);
  SetData(dict);
}

// The base class knows no widths and measures everything as 0; PdfFontWinAnsi overrides this with
// its table.
int32_t PdfFont::GetAnsiCharWidth(std::string_view, size_t) const {
  return 0;
}

int32_t PdfFontWinAnsi::GetAnsiCharWidth(std::string_view text, size_t pos) const {
  // The position counts from 1, so position 1 reads text[0]. Position 0 or one past the text gives
  // the default width instead of reading out of bounds.
  if (pos == 0 || pos > text.size()) return defaultWidth_;
  const uint8_t c = uint8_t(text[pos - 1]);
  if (c < 32 || !winAnsiWidth_) return defaultWidth_;
  // The table starts at code 32: "A", code 65, is at index 33. The test above keeps control codes
  // from wrapping to a negative index.
  return (*winAnsiWidth_)[c - 32];
}

PdfFontType1::PdfFontType1(PdfXref& xref, std::string name, int32_t standardIndex)
    : PdfFontWinAnsi(xref, name) {
  PdfDictionary& d = Data();
  d.AddItem("Type", std::string_view("Font"));
  d.AddItem("Subtype", std::string_view("Type1"));
  d.AddItem("Encoding", std::string_view("WinAnsiEncoding"));
  d.AddItem("FirstChar", 32);
  d.AddItem("LastChar", 255);
  d.AddItem("BaseFont", std::string_view(name_));
  winAnsiWidth_ = std::make_unique<std::array<uint16_t, 224>>();
  if (standardIndex >= 0) {
    // Indexes 0 to 7 take ascent 905 and descent -212 from entry 1; from 8 on they take 891 and
    // -216 from entry 0.
    const int32_t family = standardIndex < 8 ? 1 : 0;
    ascent_ = kPdfStandardFonts[family].Ascent;
    descent_ = kPdfStandardFonts[family].Descent;
    *winAnsiWidth_ = ImagePdfStandardWidths(standardIndex);
    // Element 0 belongs to code 32, so control codes and bad positions measure as wide as a space.
    defaultWidth_ = (*winAnsiWidth_)[0];
    // The widths serve measuring; readers know the standard fonts' own.
    d.AddItem("Widths",
              MakeRef<PdfArray>(&xref,
                                std::vector<int32_t>(winAnsiWidth_->begin(), winAnsiWidth_->end())),
              true);
  } else {
    // A negative index means a font with one width: all 224 codes measure 600, and no "Widths"
    // array goes into the dictionary.
    defaultWidth_ = 600;
    ascent_ = 833;
    descent_ = -300;
    winAnsiWidth_->fill(600);
  }
}

// ---- PdfTTF ----

PdfTTF::PdfTTF(std::span<const uint8_t> cmap, std::span<const uint8_t> head,
               std::span<const uint8_t> hhea, std::span<const uint8_t> hmtx, bool fixedWidth)
    : hmtx_(hmtx.begin(), hmtx.end()), fixedWidth_(fixedWidth) {
  // The Windows subtable: Unicode (3/1), else symbol (3/0).
  uint32_t subtable = 0;
  // Kept apart from the offset so that the parser can tell a missing Windows subtable from an
  // offset that was read.
  bool found = false;
  const uint16_t count = SfntU16(cmap, 2);
  for (uint32_t i = 0; i < count; ++i) {
    // The directory has a 4-byte header and 8-byte records: platform, encoding and a 32-bit
    // subtable offset. A record that runs past the table ends the scan.
    const uint64_t rec = 4 + 8 * uint64_t(i);
    if (rec + 8 > cmap.size()) break;
    if (SfntU16(cmap, rec) != 3) continue;
    const uint16_t encoding = SfntU16(cmap, rec + 2);
    // A symbol subtable is noted but the scan goes on, so a Unicode one listed later replaces it
    // and clears the flag.
    if (encoding == 0) {
      symbol_ = true;
      subtable = SfntU32(cmap, rec + 4);
      found = true;
    } else if (encoding == 1) {
      symbol_ = false;
      subtable = SfntU32(cmap, rec + 4);
      found = true;
      break;
    }
  }
  // The metric count and the shift must be set before the segment loop, because GlyphWidth reads
  // both for each entry added there.
  numberOfHMetrics_ = SfntU16(hhea, 34);
  const uint16_t unitsPerEm = SfntU16(head, 18);
  for (int bit = 14; bit >= 4; --bit)
    if (unitsPerEm & (1u << bit)) {
      shift_ = bit;
      break;
    }
  // An odd offset, a subtable too short for its header or a format other than 4 leaves the
  // character list empty. The symbol flag and the metrics are already set, so GlyphWidth still
  // works.
  if (!found || (subtable & 1) || uint64_t(subtable) + 14 > cmap.size() ||
      SfntU16(cmap, subtable) != 4)
    return;
  const auto t = cmap.subspan(subtable);
  // Format 4 stores twice the segment count, hence the halving.
  const uint32_t segCount = SfntU16(t, 6) / 2;
  // Four parallel arrays of 16-bit values follow the header, with two padding bytes after the end
  // codes. Three segments give offsets 14, 22, 28 and 34.
  const uint64_t endAt = 14, startAt = endAt + 2 * uint64_t(segCount) + 2,
                 deltaAt = startAt + 2 * uint64_t(segCount),
                 rangeAt = deltaAt + 2 * uint64_t(segCount);
  // This one check covers every read of the four arrays in the loop; glyph numbers beyond them are
  // checked one by one.
  if (rangeAt + 2 * uint64_t(segCount) > t.size()) return;
  for (uint32_t s = 0; s < segCount; ++s) {
    const uint16_t end = SfntU16(t, endAt + 2 * s), start = SfntU16(t, startAt + 2 * s);
    const uint16_t delta = SfntU16(t, deltaAt + 2 * s), range = SfntU16(t, rangeAt + 2 * s);
    if (start > end) continue;
    // The counter is 32 bits wide so that a segment ending at 0xFFFF terminates; a 16-bit one
    // would wrap to 0 and loop forever.
    for (uint32_t code = start; code <= end; ++code) {
      uint16_t glyph;
      if (range == 0) {
        // The sum is taken modulo 65536, which lets a delta act as a negative number: code 0x41
        // with delta 0xFFE3 gives glyph 0x24.
        glyph = uint16_t(code + delta);
      } else {
        // A nonzero range is a byte distance counted from its own slot in the range array, so the
        // slot's address is part of the sum.
        const uint64_t at = rangeAt + 2 * uint64_t(s) + range + 2 * uint64_t(code - start);
        if (at + 2 > t.size()) continue;
        glyph = SfntU16(t, at);
        // Glyph 0 means "missing" and must stay 0; adding the delta would turn it into some
        // unrelated glyph.
        if (glyph != 0) glyph = uint16_t(glyph + delta);
      }
      // 0xFFFF is the code of the closing segment that format 4 requires, not a character.
      if (code == 0xFFFF) continue;
      entries_.push_back({char16_t(code), glyph, GlyphWidth(glyph)});
    }
  }
  // FindOrAddUsedWideChar searches this list by bisection, so it has to be in character order with
  // each character once, even when segments overlap.
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.Char < b.Char; });
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.Char == b.Char; }),
                 entries_.end());
}

uint16_t PdfTTF::GlyphWidth(uint16_t glyph) const {
  // Width 0 stands for an unusable scale, an absent metric table or the missing glyph.
  if (shift_ < 0 || numberOfHMetrics_ == 0 || glyph == 0) return 0;
  // Glyphs past the last metric record share its advance: with 3 records, glyph 10 reads record 2
  // at byte 8. A fixed-pitch font takes record 0 for all glyphs.
  const uint32_t metric = fixedWidth_ ? 0 : std::min<uint32_t>(glyph, numberOfHMetrics_ - 1u);
  const uint32_t advance = SfntU16(hmtx_, 4 * uint64_t(metric));
  // The shift divides by the em size: at shift 11 an advance of 1229 gives 600. The cap keeps an
  // extreme advance from wrapping in 16 bits.
  return uint16_t(std::min<uint32_t>((advance * 1000u) >> shift_, 0xFFFF));
}

// ---- base font names, subsets ----

std::string BuildBaseFontName(std::string_view family, std::span<const uint8_t> nameTable,
                              PdfFontStyles style) {
  // An ASCII family name is used as it is; any other is replaced by the PostScript name from the
  // font's name table.
  const bool ascii = std::all_of(family.begin(), family.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string source;
  if (ascii) {
    source = std::string(family);
  } else {
    const uint16_t count = SfntU16(nameTable, 2), strings = SfntU16(nameTable, 4);
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t rec = 6 + 12 * uint64_t(i);
      if (rec + 12 > nameTable.size()) break;
      // Accepts a Windows record (3) in Unicode (1), US English (1033), holding name 6, the
      // PostScript name. The first match ends the search.
      if (SfntU16(nameTable, rec) != 3 || SfntU16(nameTable, rec + 2) != 1 ||
          SfntU16(nameTable, rec + 4) != 1033 || SfntU16(nameTable, rec + 6) != 6)
        continue;
      const uint16_t length = SfntU16(nameTable, rec + 8), offset = SfntU16(nameTable, rec + 10);
      // The string is big-endian UTF-16, and an odd last byte is ignored.
      for (uint32_t k = 0; k + 1 < length; k += 2) {
        const uint16_t u = SfntU16(nameTable, uint64_t(strings) + offset + k);
        // A non-ASCII unit becomes the byte 0x80, which the cleaning loop below drops.
        source.push_back(u < 0x80 ? char(u) : '\x80');
      }
      break;
    }
  }
  std::string name;
  bool cleanedNonAscii = false;
  for (char c : source) {
    const auto u = static_cast<unsigned char>(c);
    // Drops spaces and control characters along with non-ASCII bytes: "Times New Roman" becomes
    // "TimesNewRoman".
    if (u >= 33 && u <= 126)
      name.push_back(c);
    else if (u >= 0x80)
      cleanedNonAscii = true;
  }
  if (!ascii || cleanedNonAscii) {
    // The checksum covers the cleaned name and is added before the style, so the style suffix
    // stays at the end.
    const uint32_t crc = platform::storage::Crc32(
        std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFu));
    name += hex;
  }
  const bool bold = style & uint8_t(PdfFontStyle::pfsBold),
             italic = style & uint8_t(PdfFontStyle::pfsItalic);
  // Both styles together must be tested first, or a bold italic font would get a single-style
  // suffix.
  if (bold && italic)
    name += ",BoldItalic";
  else if (italic)
    name += ",Italic";
  else if (bold)
    name += ",Bold";
  return name;
}

// ---- PdfFontTrueType ----

PdfFontTrueType::PdfFontTrueType(PdfDocument& doc, int32_t fontIndex, PdfFontStyles style,
                                 const PdfLogFont& logFont, PdfFontTrueType* winAnsiFont)
    : PdfFontWinAnsi(doc.Xref(), std::string()), doc_(doc), style_(style), logFont_(logFont) {
  // Stored counting from 1; UnicodeFont and EmbedProgram subtract 1 before using it as an index
  // into the font table.
  trueTypeFontsIndex_ = fontIndex + 1;
  PdfDictionary& d = Data();
  d.AddItem("Type", std::string_view("Font"));
  if (winAnsiFont) {
    // The Identity-H companion: the same face and name, every character it maps.
    winAnsiFont_ = winAnsiFont;
    unicodeFont_ = this;
    unicode_ = true;
    face_ = winAnsiFont->face_;
    name_ = winAnsiFont->name_;
    fixedWidth_ = winAnsiFont->fixedWidth_;
    defaultWidth_ = winAnsiFont->defaultWidth_;
    ascent_ = winAnsiFont->ascent_;
    descent_ = winAnsiFont->descent_;
    // The descriptor is shared, not rebuilt, so a font program or a new name that EmbedProgram
    // puts into it also reaches the companion.
    fontDescriptor_ = winAnsiFont->fontDescriptor_;
    d.AddItem("Subtype", std::string_view("Type0"));
    d.AddItem("Encoding", std::string_view("Identity-H"));
    d.AddItem("BaseFont", std::string_view(name_));
    ttf_ = std::make_unique<PdfTTF>(
        ImagePdfFaceTable(*face_, "cmap"), ImagePdfFaceTable(*face_, "head"),
        ImagePdfFaceTable(*face_, "hhea"), ImagePdfFaceTable(*face_, "hmtx"), fixedWidth_);
    isSymbolFont_ = ttf_->IsSymbol();
    // Whether the face is a symbol font is learned here, when the character map is parsed, and
    // handed back because FindOrAddUsedWideChar tests the flag on the simple font.
    winAnsiFont->isSymbolFont_ = isSymbolFont_;
    return;
  }
  // A simple font points to itself, so methods can start from winAnsiFont_ whichever of the pair
  // they are called on.
  winAnsiFont_ = this;
  const std::vector<std::string>& table = doc.TrueTypeFonts();
  if (fontIndex < 0 || size_t(fontIndex) >= table.size()) throw PdfInvalidValue("TPdfFontTrueType");
  const std::string& family = table[size_t(fontIndex)];
  const bool bold = style & uint8_t(PdfFontStyle::pfsBold),
             italic = style & uint8_t(PdfFontStyle::pfsItalic);
  platform::fonts::FontFaceLocation location;
  if (platform::fonts::ResolveInstalledFace(core::U16(family), bold, italic, location))
    face_ = platform::fonts::FontFace::Open(location);
  // Covers both a family that could not be resolved and a file that could not be opened.
  if (!face_) throw PdfInvalidValue("TPdfFontTrueType");
  name_ = BuildBaseFontName(family, ImagePdfFaceTable(*face_, "name"), style);
  d.AddItem("BaseFont", std::string_view(name_));
  d.AddItem("Subtype", std::string_view("TrueType"));
  d.AddItem("Encoding", std::string_view("WinAnsiEncoding"));

  const auto head = ImagePdfFaceTable(*face_, "head");
  const auto hhea = ImagePdfFaceTable(*face_, "hhea");
  const auto post = ImagePdfFaceTable(*face_, "post");
  const auto os2 = ImagePdfFaceTable(*face_, "OS/2");
  const uint32_t upem = face_->UnitsPerEm();
  platform::fonts::PostTable postTable;
  platform::fonts::ReadPostTable(post, postTable);
  fixedWidth_ = postTable.IsFixedPitch;
  // The low bit has an inverted sense in Windows font metrics: set means variable pitch, clear
  // means fixed.
  logFont_.PitchAndFamily = uint8_t((logFont_.PitchAndFamily & ~1u) | (fixedWidth_ ? 0u : 1u));
  platform::fonts::Os2Table os2Table;
  // The "hhea" values are the fallback; the Windows metrics of "OS/2" replace both when their
  // ascent is not 0. WinDescent counts downwards as a positive number, hence the sign change.
  int32_t ascent = ImagePdfS16(hhea, 4), descent = ImagePdfS16(hhea, 6);
  if (platform::fonts::ReadOs2Table(os2, os2Table) && os2Table.WinAscent != 0) {
    ascent = os2Table.WinAscent;
    descent = -int32_t(os2Table.WinDescent);
  }
  ascent_ = ImagePdfPerMille(ascent, upem);
  descent_ = ImagePdfPerMille(descent, upem);

  winAnsiWidth_ = std::make_unique<std::array<uint16_t, 224>>();
  defaultWidth_ = uint16_t(std::lround(face_->CharacterAdvance(U' ', 1000)));
  for (int code = 32; code < 256; ++code) {
    // A code that Windows-1252 leaves undefined maps to 0 and gets the default width, as does
    // every code of a fixed-pitch font.
    const char16_t u = Windows1252ToUnicode(uint8_t(code));
    (*winAnsiWidth_)[size_t(code - 32)] =
        fixedWidth_ || u == 0 ? defaultWidth_
                              : uint16_t(std::lround(face_->CharacterAdvance(u, 1000)));
  }

  fontDescriptor_ = MakeRef<PdfDictionary>(&doc.Xref());
  doc.Xref().AddObject(fontDescriptor_);
  // EmbedProgram still changes the name and adds the font file at save time, so a page flush must
  // not write the descriptor earlier.
  fontDescriptor_->SetSaveAtTheEnd(true);
  PdfDictionary& fd = *fontDescriptor_;
  fd.AddItem("Type", std::string_view("FontDescriptor"));
  fd.AddItem("FontName", std::string_view(name_));
  fd.AddItem("Ascent", ascent_);
  fd.AddItem("CapHeight", 666);
  fd.AddItem("Descent", descent_);
  // The angle is a signed 16.16 fixed-point number at byte 4 of "post": 0xFFF40000 gives -12
  // degrees.
  const double italicAngle = double(int32_t(SfntU32(post, 4))) / 65536.0;
  fd.AddItem("ItalicAngle", int32_t(std::lround(italicAngle)));
  fd.AddItem("StemV", 87);
  // Character set 2 is the Windows symbol set: 4 flags a symbolic font, 32 a nonsymbolic one.
  fd.AddItem("Flags", logFont_.CharSet == 2 ? 4 : 32);
  fd.AddItem("FontBBox",
             MakeRef<PdfArray>(
                 &doc.Xref(), std::vector<int32_t>{ImagePdfPerMille(ImagePdfS16(head, 36), upem),
                                                   ImagePdfPerMille(ImagePdfS16(head, 38), upem),
                                                   ImagePdfPerMille(ImagePdfS16(head, 40), upem),
                                                   ImagePdfPerMille(ImagePdfS16(head, 42), upem)}));
  d.AddItem("FontDescriptor", fontDescriptor_);
}

PdfFontTrueType::~PdfFontTrueType() = default;

// The companion is made on first need, so a font used with simple codes alone does not add a
// second one to the document.
PdfFontTrueType* PdfFontTrueType::UnicodeFont() {
  PdfFontTrueType* w = winAnsiFont_;
  if (!w->unicodeFont_) {
    auto companion =
        std::make_unique<PdfFontTrueType>(doc_, trueTypeFontsIndex_ - 1, style_, logFont_, w);
    // The pointer is taken before the move hands ownership to the document; afterwards the local
    // pointer would be empty.
    w->unicodeFont_ = companion.get();
    doc_.AddFont(std::move(companion));
  }
  return w->unicodeFont_;
}

// Returns the index shared by usedWideChar_ and usedWide_, two parallel arrays in character order
// kept on the simple font. A later insertion can shift it, so it should be used at once.
int32_t PdfFontTrueType::FindOrAddUsedWideChar(char16_t c) {
  PdfFontTrueType* w = winAnsiFont_;
  if (w != this) return w->FindOrAddUsedWideChar(c);
  const auto it = std::lower_bound(usedWideChar_.begin(), usedWideChar_.end(), c);
  const size_t index = size_t(it - usedWideChar_.begin());
  if (it != usedWideChar_.end() && *it == c) return int32_t(index);
  // This must come before the symbol test below, since making the companion is what sets
  // isSymbolFont_.
  PdfFontTrueType* companion = UnicodeFont();
  const auto& entries = companion->ttf_->Entries();
  auto find = [&](char16_t ch) -> const PdfTTF::Entry* {
    const auto e = std::lower_bound(entries.begin(), entries.end(), ch,
                                    [](const PdfTTF::Entry& a, char16_t b) { return a.Char < b; });
    return e != entries.end() && e->Char == ch ? &*e : nullptr;
  };
  const PdfTTF::Entry* e = find(c);
  // Symbol fonts map their codes from 0xF000 up, so "A" is looked up a second time as 0xF041.
  if (!e && isSymbolFont_) {
    const int32_t code = UnicodeToWindows1252(c);
    if (code >= 0) e = find(char16_t(0xF000 + code));
  }
  if (usedWide_.capacity() == usedWide_.size()) usedWide_.reserve(usedWide_.size() + 100);
  // Both arrays get their element at the same position, or widths and glyphs would belong to the
  // wrong characters. A character the font lacks is recorded too, with zeros, so the next lookup
  // finds it.
  usedWideChar_.insert(it, c);
  usedWide_.insert(usedWide_.begin() + ptrdiff_t(index),
                   e ? PdfUsedWide{e->Width, e->Glyph} : PdfUsedWide{});
  return int32_t(index);
}

// Characters of Windows-1252 are measured from the simple font's table. Measuring any other
// character also records it as used, so it counts for the widths and the subset at save.
int32_t PdfFontTrueType::GetWideCharWidth(char16_t c) {
  const int32_t code = UnicodeToWindows1252(c);
  PdfFontTrueType* w = winAnsiFont_;
  if (code >= 0) return code < 32 ? w->defaultWidth_ : (*w->winAnsiWidth_)[size_t(code - 32)];
  return w->usedWide_[size_t(FindOrAddUsedWideChar(c))].Width;
}

// Makes sure a shaped glyph is recorded and returns it unchanged. Glyph 0 is not recorded.
uint16_t PdfFontTrueType::FindUsedGlyph(uint16_t glyph, char16_t source) {
  PdfFontTrueType* w = winAnsiFont_;
  if (w != this) return w->FindUsedGlyph(glyph, source);
  if (glyph == 0) return 0;
  for (const PdfUsedWide& u : usedWide_)
    if (u.Glyph == glyph) return glyph;
  for (const PdfShapedGlyph& s : shapedGlyphs_)
    if (s.Glyph == glyph) return glyph;
  // Recording the source may already bring in the glyph. If its usual glyph is 50 but shaping
  // chose 120, 50 is kept with the character and 120 goes to the shaped list. A source of 0 skips
  // this step.
  const int32_t index = source ? FindOrAddUsedWideChar(source) : -1;
  if (index >= 0 && usedWide_[size_t(index)].Glyph == glyph) return glyph;
  // A contextual form or ligature: it stands for the character it was shaped from.
  shapedGlyphs_.push_back({glyph, UnicodeFont()->ttf_->GlyphWidth(glyph), source});
  return glyph;
}

void PdfFontTrueType::CompleteFontForSave() {
  if (unicode_)
    CompleteCompanion();
  else
    CompleteWinAnsi();
}

void PdfFontTrueType::CompleteCompanion() {
  // Use is recorded on the simple font, so the companion's rows are built from there.
  const PdfFontTrueType& w = *winAnsiFont_;
  struct Row {
    uint16_t Glyph, Width;
    char16_t Char;
  };
  std::vector<Row> rows;
  for (size_t i = 0; i < w.usedWideChar_.size(); ++i) {
    const PdfUsedWide& u = w.usedWide_[i];
    // Characters the font lacks have zeros for both values and get no row.
    if (u.Glyph != 0 || u.Width != 0) rows.push_back({u.Glyph, u.Width, w.usedWideChar_[i]});
  }
  for (const PdfShapedGlyph& s : w.shapedGlyphs_) rows.push_back({s.Glyph, s.Width, s.Char});
  // The stable sort and the removal keep the first row of each glyph: a character's own glyph
  // before a shaped one, and the lowest character among several. If U+0394 and U+2206 share a
  // glyph, text extraction yields U+0394.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.Glyph < b.Glyph; });
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return a.Glyph == b.Glyph; }),
             rows.end());
  // Copied again because subsetting adds a tag to the simple font's name; that font has to be
  // completed first for the tag to appear here.
  name_ = w.name_;
  PdfDictionary& d = Data();
  d.AddItem("BaseFont", std::string_view(name_));
  const uint16_t first = rows.empty() ? 0 : rows.front().Glyph,
                 last = rows.empty() ? 0 : rows.back().Glyph;
  d.AddItem("FirstChar", int32_t(first));
  d.AddItem("LastChar", int32_t(last));

  auto cid = MakeRef<PdfDictionary>(&doc_.Xref());
  doc_.Xref().AddObject(cid);
  cid->SetSaveAtTheEnd(true);
  cid->AddItem("Type", std::string_view("Font"));
  cid->AddItem("Subtype", std::string_view("CIDFontType2"));
  cid->AddItem("BaseFont", std::string_view(name_));
  cid->AddItem("CIDToGIDMap", std::string_view("Identity"));
  auto info = MakeRef<PdfDictionary>(&doc_.Xref());
  info->AddItem("Supplement", 0);
  info->AddItemText("Ordering", "Identity");
  info->AddItemText("Registry", "Adobe");
  cid->AddItem("CIDSystemInfo", info);
  cid->AddItem("DW", int32_t(defaultWidth_));
  // A fixed-pitch font needs no list, as the default width "DW" holds for every glyph. Otherwise
  // each row adds its glyph and width, as in [36[667]37[722]].
  if (!fixedWidth_) {
    std::string widths = "[";
    for (const Row& r : rows)
      widths += std::to_string(r.Glyph) + "[" + std::to_string(r.Width) + "]";
    widths += "]";
    cid->AddItem("W", MakeRef<PdfRawText>(widths));
  }
  if (fontDescriptor_) cid->AddItem("FontDescriptor", fontDescriptor_);
  auto descendants = MakeRef<PdfArray>(&doc_.Xref());
  descendants->AddItem(cid);
  d.AddItem("DescendantFonts", descendants);

  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<< "
      "/Registry (" +
      shortCut_ + "+0)\n/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /" + shortCut_ +
      "+0 def\n/CMapType 2 def\n1 begincodespacerange\n<" + ImagePdfHex4(first) + "> <" +
      ImagePdfHex4(last) + ">\nendcodespacerange\n";
  // A CMap block may hold at most 100 entries, so the rows are split into blocks of up to 99: 250
  // rows give 99, 99 and 52.
  for (size_t at = 0; at < rows.size(); at += 99) {
    const size_t n = std::min<size_t>(99, rows.size() - at);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (size_t i = at; i < at + n; ++i)
      cmap += "<" + ImagePdfHex4(rows[i].Glyph) + "> <" + ImagePdfHex4(rows[i].Char) + ">\n";
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  auto toUnicode = PdfStream::Create(&doc_);
  toUnicode->Writer().Add(std::string_view(cmap));
  d.AddItem("ToUnicode", toUnicode);
}

void PdfFontTrueType::CompleteWinAnsi() {
  PdfDictionary& d = Data();
  int first = -1, last = -1;
  // Finds the lowest and highest used codes; both stay -1 when no simple code was drawn.
  for (int c = 32; c < 256; ++c)
    if (winAnsiUsed_.test(size_t(c))) {
      if (first < 0) first = c;
      last = c;
    }
  if (first >= 0) {
    d.AddItem("FirstChar", first);
    d.AddItem("LastChar", last);
    // Widths are found by their distance from "FirstChar", so unused codes in between need a 0 to
    // hold their place: with 65 and 67 used, the array has three elements.
    std::string widths = "[";
    for (int c = first; c <= last; ++c)
      widths += winAnsiUsed_.test(size_t(c))
                    ? std::to_string((*winAnsiWidth_)[size_t(c - 32)]) + " "
                    : std::string("0 ");
    widths += "]";
    d.AddItem("Widths", MakeRef<PdfRawText>(widths));
  }
  // Wide and shaped characters count as use too, because the companion relies on the program
  // embedded through the shared descriptor.
  if (first < 0 && usedWideChar_.empty() && shapedGlyphs_.empty()) return;
  // PDF/A embeds the font whatever the settings say; otherwise embedding must be on and the face
  // not in the ignore list.
  if (doc_.PDFA() != PdfALevel::pdfaNone ||
      (doc_.EmbeddedTTF() && !doc_.IsEmbeddingIgnored(logFont_.FaceName)))
    EmbedProgram();
}

void PdfFontTrueType::EmbedProgram() {
  const bool bold = style_ & uint8_t(PdfFontStyle::pfsBold),
             italic = style_ & uint8_t(PdfFontStyle::pfsItalic);
  const std::string& family = doc_.TrueTypeFonts()[size_t(trueTypeFontsIndex_ - 1)];
  platform::fonts::InstalledFontFile file;
  // A file that cannot be read is no error: the font stays unembedded under its untagged name.
  if (!platform::fonts::ReadInstalledFontFile(core::U16(family), bold, italic, file)) return;
  // Only TrueType outlines go into a "FontFile2" stream.
  if (!ReadSfntDirectory(file.Data).Find("glyf")) return;
  std::vector<uint8_t> data = std::move(file.Data);
  if (!doc_.EmbeddedWholeTTF()) {
    // Characters and glyph numbers are collected apart, since shaped glyphs may have no character
    // that maps to them.
    std::vector<uint32_t> unicodes, glyphs;
    for (int c = 32; c < 256; ++c)
      if (winAnsiUsed_.test(size_t(c))) unicodes.push_back(Windows1252ToUnicode(uint8_t(c)));
    for (size_t i = 0; i < usedWideChar_.size(); ++i) {
      unicodes.push_back(usedWideChar_[i]);
      if (usedWide_[i].Glyph) glyphs.push_back(usedWide_[i].Glyph);
    }
    for (const PdfShapedGlyph& s : shapedGlyphs_) glyphs.push_back(s.Glyph);
    std::sort(unicodes.begin(), unicodes.end());
    unicodes.erase(std::unique(unicodes.begin(), unicodes.end()), unicodes.end());
    // The subset keeps the characters' nominal glyphs (those the character map gives the
    // simple font's codes, in a symbol font at 0xF000 above the code) beside the glyphs
    // named by number.
    std::vector<uint16_t> kept;
    std::vector<SubsetCharacter> characters;
    // The bisection below relies on this list being in character order.
    const std::vector<std::pair<char16_t, uint16_t>>& mapped = face_->CharacterGlyphs();
    auto keepNominal = [&](uint32_t u) {
      const auto it = std::lower_bound(
          mapped.begin(), mapped.end(), u,
          [](const std::pair<char16_t, uint16_t>& m, uint32_t c) { return m.first < c; });
      // A character the face does not map adds nothing, so the 0xF000 pass further down is
      // harmless for fonts without such entries.
      if (it == mapped.end() || it->first != u) return;
      kept.push_back(it->second);
      characters.push_back({it->first, it->second});
    };
    for (uint32_t u : unicodes) keepNominal(u);
    for (int c = 32; c < 256; ++c)
      if (winAnsiUsed_.test(size_t(c))) keepNominal(0xF000u + uint32_t(c));
    for (uint32_t g : glyphs) kept.push_back(uint16_t(std::min<uint32_t>(g, 0xFFFF)));
    // An empty result means no subset was made; the whole program is then embedded and the name
    // stays untagged.
    if (std::vector<uint8_t> out = SubsetTrueTypeProgram(data, kept, characters); !out.empty()) {
      data = std::move(out);
      // A subset's name carries a tag of six capitals made from what it keeps.
      uint32_t crc = 0;
      // Each call continues from the previous checksum, so the tag depends on all characters and
      // glyphs in order, and the same use gives the same tag.
      for (uint32_t u : unicodes)
        crc = platform::storage::Crc32(std::span(reinterpret_cast<const uint8_t*>(&u), 4), crc);
      for (uint32_t g : glyphs)
        crc = platform::storage::Crc32(std::span(reinterpret_cast<const uint8_t*>(&g), 4), crc);
      std::string tag(6, 'A');
      for (char& ch : tag) {
        // Takes base-26 digits, lowest first: a checksum of 27 gives "BBAAAA".
        ch = char('A' + crc % 26);
        crc /= 26;
      }
      // The tagged name goes into both the font and its descriptor, which must agree, and stays in
      // name_ for the companion to copy.
      name_ = tag + "+" + name_;
      Data().AddItem("BaseFont", std::string_view(name_));
      fontDescriptor_->AddItem("FontName", std::string_view(name_));
    }
  }
  auto stream = PdfStream::Create(&doc_);
  stream->Writer().Add(data.data(), data.size());
  // "Length1" is the size of the font program before any compression of the stream.
  stream->Attributes().AddItem("Length1", int32_t(data.size()));
  fontDescriptor_->AddItem("FontFile2", stream);
}

}  // namespace qv::pdf
