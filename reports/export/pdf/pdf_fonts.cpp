/*
 * Turns the fonts used by exported text into PDF font objects. Page code asks for a font through
 * GetObjFont, which finds or adds a register entry, reserves its object number and lists it for
 * the page; the encoders then turn glyph indexes into the hex strings of text operators. The used
 * glyphs, their characters and their widths lie in parallel arrays on PDFFont, matched by
 * position. WritePDFFontObjects runs last: it packs the program if embedding is on, then writes
 * each dependent object before the Type 0 font that was numbered at first use. A table of font
 * names supplies the exceptions, such as styles that are imitated rather than named in the font.
 */
#include "reports/export/pdf/pdf_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "core/stream.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/export/pdf/truetype_collection.h"

namespace qv::report {

namespace {

using platform::fonts::FontStyle;
using platform::fonts::FontStyles;

// Folds a to z and leaves other characters as they are, so "Arial" becomes "ARIAL" while Japanese
// names pass through unchanged. The table's keys and its lookups both go through here, which makes
// matching ignore ASCII case.
core::String UpperName(core::StringView name) {
  core::String s(name);
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return s;
}

// The process-wide feature table, filled on first use.
std::map<core::String, FontFeatures>& FeatureTable() {
  // A function-local static is initialised once even when threads race to the first call;
  // afterwards the table is just read here.
  static std::map<core::String, FontFeatures> table = [] {
    std::map<core::String, FontFeatures> t;
    auto set = [&t](std::initializer_list<const char16_t*> names, auto apply) {
      // Indexing creates the entry on first mention and reuses it later, so a name in several
      // groups collects their settings: "Arial Black" gets both its style set and the single
      // character width flag.
      for (const char16_t* n : names) apply(t[UpperName(n)]);
    };
    set({u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF",
         u"\uFF2D\uFF33 \u660E\u671D", u"\uFF2D\uFF33 \uFF30\u660E\u671D", u"MS UI Gothic",
         u"Arial Black"},
        [](FontFeatures& f) {
          // The styles listed here are those that IsBoldSimulated and IsItalicSimulated report as
          // imitated when a font asks for them.
          f.FontStyles = {FontStyle::Bold, FontStyle::Italic};
        });
    set({u"Tahoma"}, [](FontFeatures& f) { f.FontStyles = {FontStyle::Italic}; });
    set({u"Arial", u"Arial Black", u"Arial CYR", u"Calibri", u"Calibri Light", u"Cambria",
         u"Cambria Math", u"Gotham", u"Meiryo", u"Segoe UI", u"Segoe UI Light",
         u"Segoe UI Semibold", u"Segoe UI Semilight", u"TheSans alinma", u"Times New Roman",
         u"Times New Roman CYR"},
        [](FontFeatures& f) { f.IsSingleCharacterWidth = true; });
    set({u"Cambria Math"},
        [](FontFeatures& f) { f.IsVerticalShift = true, f.VerticalShift = 2.25; });
    set({u"Segoe UI Symbol"},
        [](FontFeatures& f) { f.IsVerticalShift = true, f.VerticalShift = 2.5; });
    set({u"Cascadia Code"}, [](FontFeatures& f) { f.EUDCXScale = 1.51; });
    set({u"Consolas"}, [](FontFeatures& f) { f.EUDCXScale = 1.41; });
    set({u"Courier New", u"JetBrains Mono", u"Lucida Console", u"Source Code Pro"},
        [](FontFeatures& f) { f.EUDCXScale = 1.54; });
    set({u"MS Gothic"}, [](FontFeatures& f) { f.EUDCXScale = 1.29; });
    set({u"MS PGothic", u"PMingLiU-ExtB"}, [](FontFeatures& f) { f.IsReduceOnly = true; });
    return t;
  }();
  return table;
}

// Writes the low 16 bits as four upper-case digits, filled from the right: 0x1F gives "001F".
// Higher bits are dropped.
std::string Hex4(uint32_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 0xF];
  return s;
}

// Reads big-endian with no bounds check, so the caller must make sure that at + 3 lies inside the
// span.
uint32_t ReadBe32(std::span<const uint8_t> d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

}  // namespace

// Keeps the array ascending and free of duplicates: adding 4 to {3, 5} gives {3, 4, 5}, and adding
// 5 changes nothing.
void SortedWordArray::Add(uint16_t value) {
  const auto it = std::lower_bound(values_.begin(), values_.end(), value);
  if (it == values_.end() || *it != value) values_.insert(it, value);
}

// Unlisted names share one default entry. The reference points into static storage, so callers may
// hold on to it.
const FontFeatures& FeaturesOf(const core::String& name) {
  static const FontFeatures none;
  const auto& table = FeatureTable();
  const auto it = table.find(UpperName(name));
  return it == table.end() ? none : it->second;
}

// True when the font asks for bold and the table lists bold for its name; a regular font of the
// same name gives false.
bool IsBoldSimulated(const platform::fonts::Font& font) {
  return font.Style().Has(FontStyle::Bold) &&
         FeaturesOf(font.Name()).FontStyles.Has(FontStyle::Bold);
}

bool IsItalicSimulated(const platform::fonts::Font& font) {
  return font.Style().Has(FontStyle::Italic) &&
         FeaturesOf(font.Name()).FontStyles.Has(FontStyle::Italic);
}

// Despite its name, the result is the requested style minus the imitated ones. Tahoma lists italic
// alone, so bold italic Tahoma yields bold.
FontStyles SimulatedStyles(const platform::fonts::Font& font) {
  FontStyles s = font.Style();
  if (IsBoldSimulated(font)) s.Exclude(FontStyle::Bold);
  if (IsItalicSimulated(font)) s.Exclude(FontStyle::Italic);
  return s;
}

bool IsSingleCharWidthFont(const core::String& name) {
  return FeaturesOf(name).IsSingleCharacterWidth;
}
bool IsReduceOnlyFont(const core::String& name) {
  return FeaturesOf(name).IsReduceOnly;
}
double EUDCXScaleOf(const core::String& name) {
  return FeaturesOf(name).EUDCXScale;
}
// The value is left untouched when the result is false, so a caller must initialise it or test the
// result first.
bool VerticalShiftOf(const core::String& name, double& value) {
  const FontFeatures& f = FeaturesOf(name);
  if (f.IsVerticalShift) value = f.VerticalShift;
  return f.IsVerticalShift;
}

// ---------------------------------------------------------------- the font

PDFFont::PDFFont(const platform::fonts::Font& font) : ExportFont(font) {
  SetIsSingleCharacterWidth(IsSingleCharWidthFont(font.Name()));
}

// Works on UTF-16 units, so a character outside the Basic Multilingual Plane is recorded as its
// two surrogates. Nothing is collected unless Partial was set beforehand, which the register
// functions do when they add the entry.
void PDFFont::RegisterText(core::StringView text) {
  if (!Partial) return;
  for (char16_t c : text) UsedChars.Add(static_cast<uint16_t>(c));
}

// Saved tells later callers that a number has been reserved; it does not mean that the object has
// been written. Without it, each use would take another number.
void PDFFont::Save(int32_t n) {
  Reference = n;
  Saved = true;
}

// The metric is checked first, so a font without one is rejected before its data is loaded.
// IsTrueTypeData is asked after loading because it judges the loaded data.
bool PDFFont::IsTrueType() {
  if (!TextMetric()) return false;
  LoadFontData();
  return IsTrueTypeData();
}

// Name and style stay as they are because lookups in the register identify an entry by them.
void PDFFont::Update(const platform::fonts::Font& font) {
  Size = font.Size();
  Color = font.Color() == 0x1FFFFFFF ? 0 : font.Color();
}

// Builds the name in three steps: choose the source name, escape PDF delimiters, then add the
// style after a comma. Bold "Times New Roman" becomes "Times#20New#20Roman,Bold".
std::string PDFFont::GetFontName() {
  const platform::fonts::Font& font = SourceFont();
  const core::String& source = font.Name();
  std::string name;
  const bool ascii = std::all_of(source.begin(), source.end(), [](char16_t c) { return c < 128; });
  if (ascii)
    name = core::U8(source);
  else if (ttf)
    name = core::U8(ttf->PostScriptName());
  // A face taken in place of a font the file does not name is called by its own family.
  if (ttf && !ttf->SubstitutionName().empty()) {
    const core::String& family = ttf->FamilyName();
    if (!family.empty() && family.find(u'?') == core::String::npos) name = core::U8(family);
  }
  // Without a parsed font a name beyond ASCII stays the font's own, its bytes escaped below.
  if (name.empty()) name = core::U8(source);
  static const char* kEscaped = " ()%<>[]{}/";
  std::string escaped;
  for (char c : name) {
    // strchr also matches the terminating zero of its string, so a zero character needs the extra
    // test to keep it from counting as a delimiter.
    if (std::strchr(kEscaped, c) && c != 0) {
      static const char* digits = "0123456789ABCDEF";
      escaped += '#';
      escaped += digits[(unsigned char)c >> 4];
      escaped += digits[c & 0xF];
    } else {
      escaped += c;
    }
  }
  std::string suffix;
  // An imitated style stays out of the name. FindObjFont has already removed such styles, but
  // GetAcroFont registers fonts with their full style, so the test is needed here.
  if (font.Style().Has(FontStyle::Bold) && !IsBoldSimulated(font)) suffix += "Bold";
  if (font.Style().Has(FontStyle::Italic) && !IsItalicSimulated(font)) suffix += "Italic";
  if (!suffix.empty()) escaped += "," + suffix;
  std::string out;
  // The second pass escapes the UTF-8 bytes above 127, which the first pass copied unchanged: byte
  // 0xE9 becomes "#E9".
  for (unsigned char c : escaped) {
    if (c > 127) {
      static const char* digits = "0123456789ABCDEF";
      out += '#';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Replaces FontData with a program packed for the used glyphs, and refreshes the widths from the
// parsed font. It has no effect unless a parsed font, PackFont and TrueTypeTables are all present.
void PDFFont::PackTTFFont() {
  LoadFontData();
  if (!ttf || !PackFont || !TrueTypeTables) return;
  std::vector<uint16_t> glyphs;
  for (int32_t g : UsedAlphabet)
    if (g >= 0 && g <= 0xFFFF) glyphs.push_back(static_cast<uint16_t>(g));
  FontData = TrueTypeTables->PackFont(*ttf, glyphs);
  for (size_t i = 0; i < UsedAlphabet.size() && i < Widths.size(); ++i) {
    const core::StringView c = i < UsedAlphabetUnicode.size()
                                   ? core::StringView(UsedAlphabetUnicode[i])
                                   : core::StringView();
    // Spaces and no-break spaces keep the width they had, and -1 must survive as a marker because
    // the width array later writes it as 0.
    if (c == u" " || c == u"\u00A0" || Widths[i] == -1) continue;
    Widths[i] = ttf->GetGlyphWidth(static_cast<uint16_t>(UsedAlphabet[i]));
  }
}

bool PDFFont::IsCreatePartial(const std::string& localeName) {
  // Without a system subsetter only the table reduction applies, for the fonts and
  // locales that ask for it.
  if (!(localeName.rfind("ar-", 0) == 0 || IsReduceOnlyFont(SourceFont().Name()))) return false;
  std::vector<uint8_t> reduced = ReduceFontTables(FontData);
  // The reducer returns an unchanged copy when it cannot work, so an equal size means there was no
  // gain. FontDataPartial is then left alone and the caller embeds FontData.
  if (reduced.size() >= FontData.size()) return false;
  FontDataPartial = std::move(reduced);
  return true;
}

// ---------------------------------------------------------------- the register

int32_t PDFGlobalFonts::AddFont(const platform::fonts::Font& font) {
  // Entries are held by unique_ptr, so references and pointers to a PDFFont stay valid when the
  // vector grows; the AcroForm and box lists depend on this.
  auto f = std::make_unique<PDFFont>(font);
  f->TextMetric();
  const int32_t index = Count();
  // The resource name comes from the position in the register, starting at "/F0".
  f->FName = "/F" + std::to_string(index);
  fonts_.push_back(std::move(f));
  return index;
}

// Returns the first entry with this name and exactly this style set, or -1. The style must already
// be reduced if the caller wants an entry made by FindObjFont.
int32_t PDFGlobalFonts::IndexOfFont(const core::String& name, FontStyles style) const {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    platform::fonts::Font& f = fonts_[i]->SourceFont();
    if (f.Name() == name && f.Style() == style) return int32_t(i);
  }
  return -1;
}

int32_t PDFGlobalFonts::IndexByReference(int32_t n) const {
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->Reference == n) return int32_t(i);
  return -1;
}

PDFFont& FindObjFont(PDFObjectsHelper& poh, PDFGlobalFonts& fonts,
                     const platform::fonts::Font& font, bool partialEmbedding) {
  // Looking up by the reduced style lets a font with an imitated style share the entry of its
  // plain form: bold and regular "Arial Black" use one PDF font.
  const FontStyles style = SimulatedStyles(font);
  int32_t index = fonts.IndexOfFont(font.Name(), style);
  if (index < 0) {
    platform::fonts::Font reduced;
    reduced.Assign(font);
    reduced.SetStyle(style);
    index = fonts.AddFont(reduced);
    PDFFont& added = fonts.Get(index);
    // Decided once, when the entry is created; a later call with another partialEmbedding value
    // does not change it. IsTrueType stands last because it loads the font data, which the cheaper
    // tests can avoid.
    added.Partial = poh.EmbeddedFonts() && partialEmbedding && added.IsTrueType();
  }
  return fonts.Get(index);
}

// Returns the font for page text. While a box is open it also registers the matching form-field
// font, which may be a different entry because it keeps imitated styles.
PDFFont& GetObjFont(PDFObjectsHelper& poh, PDFGlobalFonts& fonts, const platform::fonts::Font& font,
                    bool partialEmbedding) {
  PDFFont& f = FindObjFont(poh, fonts, font, partialEmbedding);
  // The number must exist before the next line puts it in the page's list.
  if (!f.Saved) f.Save(poh.UpdateXRef());
  if (ReferenceArray* page = poh.PageFonts()) page->Add(f.Reference);
  if (poh.BBoxOpen()) {
    PDFFont& field = GetAcroFont(poh, fonts, font, partialEmbedding);
    std::vector<PDFFont*>& box = poh.BBoxFonts();
    // Size and colour are taken when the field font first enters this box; further uses in the
    // same box leave them as they were.
    if (std::find(box.begin(), box.end(), &field) == box.end()) {
      field.Update(font);
      box.push_back(&field);
      if (!field.Saved) field.Save(poh.UpdateXRef());
    }
  }
  return f;
}

// Searches the form's own list first, then the shared register, and adds a new entry last. With no
// imitated style, the entry found can be the one that page text already uses.
PDFFont& GetAcroFont(PDFObjectsHelper& poh, PDFGlobalFonts& fonts,
                     const platform::fonts::Font& font, bool partialEmbedding) {
  for (PDFFont* f : poh.AcroFonts())
    if (f->SourceFont().Name() == font.Name() && f->SourceFont().Style() == font.Style()) return *f;
  int32_t index = fonts.IndexOfFont(font.Name(), font.Style());
  if (index < 0) {
    index = fonts.AddFont(font);
    PDFFont& added = fonts.Get(index);
    added.Partial = poh.EmbeddedFonts() && partialEmbedding && added.IsTrueType();
  }
  PDFFont& f = fonts.Get(index);
  // An entry shared with page text already has its number and must keep it, since pages may refer
  // to it.
  if (!f.Saved) f.Save(poh.UpdateXRef());
  poh.AcroFonts().push_back(&f);
  return f;
}

std::string BoldSimulation(PDFObjectsHelper& poh, const platform::fonts::Font& font) {
  // Text mode 2 fills and then strokes the outlines, so the stroke thickens the glyphs. The line
  // grows with the font: size 14 gives a width of 0.4. The stroke takes the font's colour so that
  // the outline blends with the fill.
  return "2 Tr\n" + core::U8(FormatPDFNumber(3, font.Size() / 35.0L)) + " w\n" +
         poh.Color2Stroke(font.Color() == 0x1FFFFFFF ? 0 : font.Color());
}

// ---------------------------------------------------------------- encoders

std::string HexGlyphString(std::span<const uint16_t> glyphs) {
  std::string s = "<";
  for (uint16_t g : glyphs) s += Hex4(g);
  return s + ">";
}

// Produces the inside of a TJ array, closing and reopening the hex string around each non-zero
// adjustment. Missing adjustments count as 0.
std::string HexGlyphsWithAdjustments(std::span<const uint16_t> glyphs,
                                     std::span<const double> adjustments) {
  std::string s = "<";
  double carried = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    s += Hex4(glyphs[i]);
    const double a = i < adjustments.size() ? adjustments[i] : 0;
    long long whole = static_cast<long long>(std::trunc(a));
    // Numbers are written whole and the remainder is carried on, so rounding errors do not add up
    // along the line. Adjustments of 0.4, 0.4, 0.4 write nothing, then 1, then nothing, while the
    // remainder goes 0.4, -0.2, 0.2.
    carried += a - double(whole);
    if (carried > 0.5) {
      ++whole;
      carried -= 1;
    } else if (carried < -0.5) {
      --whole;
      carried += 1;
    }
    // An adjustment after the last glyph is left out, as no glyph follows for it to move.
    if (i + 1 < glyphs.size() && whole != 0) s += ">" + std::to_string(whole) + "<";
  }
  return s + ">";
}

// Adds the same adjustment after each glyph with index 3 and spreads its fraction over them. With
// -2.4, the first three get -2, -2 and -3, leaving about -0.2 to carry.
std::string SpacedGlyphsTJ(std::span<const uint16_t> glyphs, double perSpace) {
  const long long whole = static_cast<long long>(std::trunc(perSpace));
  const double fraction = perSpace - double(whole);
  std::string s = "<";
  double carried = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    s += Hex4(glyphs[i]);
    if (glyphs[i] != 3) continue;
    long long value = whole;
    carried += fraction;
    if (std::fabs(carried) >= 1) {
      const long long unit = static_cast<long long>(std::trunc(carried));
      value += unit;
      carried -= double(unit);
    }
    if (value != 0) s += ">" + std::to_string(value) + "<";
  }
  return s + ">";
}

// ---------------------------------------------------------------- programs

std::vector<uint8_t> ReduceFontTables(std::span<const uint8_t> source) {
  // Each early exit returns this unchanged copy, so the caller gets a complete program even when
  // reduction is impossible.
  const std::vector<uint8_t> copy(source.begin(), source.end());
  if (source.size() < 13) return copy;
  static const char* kKept[] = {"head", "cvt ", "fpgm", "prep", "hhea",
                                "maxp", "hmtx", "cmap", "loca", "glyf"};
  const size_t count = size_t(source[4]) << 8 | source[5];
  // The whole table directory must fit: 17 tables need 12 + 16 * 17 = 284 bytes. This check also
  // covers the directory reads below.
  if (12 + 16 * count > source.size()) return copy;
  struct Entry {
    std::string Tag;
    uint32_t Checksum, Offset, Length;
  };
  std::vector<Entry> kept;
  for (size_t i = 0; i < count; ++i) {
    const size_t r = 12 + 16 * i;
    const std::string tag(reinterpret_cast<const char*>(source.data() + r), 4);
    if (std::none_of(std::begin(kKept), std::end(kKept), [&](const char* k) { return tag == k; }))
      continue;
    // The sum is taken in 64 bits because a large offset plus length could wrap in 32 bits and
    // pass the test.
    const uint32_t at = ReadBe32(source, r + 8), length = ReadBe32(source, r + 12);
    // A table outside the program leaves it as it is.
    if (uint64_t(at) + length > source.size()) return copy;
    kept.push_back({tag, ReadBe32(source, r + 4), at, length});
  }
  // With fewer than eight of the ten wanted tables present, the program is left whole.
  if (kept.size() <= 7) return copy;
  const size_t n = kept.size();
  std::vector<uint8_t> out(12 + 16 * n, 0);
  auto put16 = [&](size_t at, uint16_t v) { out[at] = uint8_t(v >> 8), out[at + 1] = uint8_t(v); };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  };
  std::copy(source.begin(), source.begin() + 4, out.begin());
  // The search fields of the number of tables written.
  uint16_t selector = 0;
  while ((2u << selector) <= n) ++selector;
  // For 10 tables the selector is 3, as 8 is the largest power of two that fits. The range is then
  // 16 * 8 = 128 and the shift 160 - 128 = 32.
  put16(4, uint16_t(n));
  put16(6, uint16_t(16u << selector));
  put16(8, selector);
  put16(10, uint16_t(n * 16 - (16u << selector)));
  size_t headAt = 0;
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = kept[i];
    const size_t r = 12 + 16 * i;
    std::copy(e.Tag.begin(), e.Tag.end(), out.begin() + long(r));
    put32(r + 4, e.Checksum);
    // The offset is the current end of the output, so it must be recorded before the table's bytes
    // are appended. It is a multiple of 4 because the directory is one and each table is padded;
    // the recorded length leaves the padding out.
    put32(r + 8, uint32_t(out.size()));
    put32(r + 12, e.Length);
    if (e.Tag == "head") headAt = out.size();
    out.insert(out.end(), source.begin() + e.Offset, source.begin() + e.Offset + e.Length);
    while (out.size() % 4) out.push_back(0);
  }
  // Dropping tables changes the checksum of the whole file, so the adjustment in "head" is
  // computed again.
  if (headAt != 0 && out.size() >= headAt + 12) {
    uint32_t sum = 0;
    for (size_t i = 0; i < 12 + 16 * n; i += 4) sum += ReadBe32(out, i);
    // A table's recorded checksum stands for its bytes, so only the new directory has to be summed
    // word by word. The one for "head" is defined with the adjustment field taken as zero, and the
    // unsigned sums wrap as the format expects.
    for (const Entry& e : kept) sum += e.Checksum;
    put32(headAt + 8, 0xB1B0AFBAu - sum);
  }
  return out;
}

// ---------------------------------------------------------------- objects

void WritePDFFontObjects(PDFFont& font, PDFObjectsHelper& poh, core::Stream& out,
                         const PDFFontWriteOptions& options) {
  const std::string name = font.GetFontName();
  int32_t programNo = 0;
  const bool embedded = options.Embedded || font.ForceEmbedded;
  // Packing has to come before the signature test, the program stream and the width array, since
  // it replaces FontData and Widths.
  if (embedded) font.PackTTFFont();
  const bool trueType = font.FontData.size() >= 4 && font.FontData[0] == 0 &&
                        font.FontData[1] == 1 && font.FontData[2] == 0 && font.FontData[3] == 0;
  // Only a TrueType program can be a FontFile2: a font of other outlines (or a collection
  // without a TrueType face) is named but not embedded.
  if (embedded && trueType) {
    const bool partial =
        options.PartialEmbedding && trueType && font.IsCreatePartial(options.LocaleName);
    const std::vector<uint8_t>& program = partial ? font.FontDataPartial : font.FontData;
    programNo = poh.UpdateXRef();
    auto data = std::make_unique<core::MemoryStream>();
    data->WriteBuffer(program.data(), int64_t(program.size()));
    auto stream = pdf::MakeRef<PDFReportDictionary>();
    poh.WriteStreamObject(out, programNo, *stream, std::move(data), options.Compressed);
  }
  // The name as GetFontName escaped it.
  const auto fontName = [&name] { return PDFReportEscapedName(name); };

  // A font without a metric is described with the default values of ExportTextMetric instead of
  // being skipped.
  const ExportTextMetric* m = font.TextMetric();
  const ExportTextMetric none;
  const ExportTextMetric& tm = m ? *m : none;
  const int32_t descriptorNo = poh.UpdateXRef();
  // Estimates the stem thickness from the weight: 400 / 65 squared is about 37.9, which rounds to
  // 38 and gives 88; a weight of 700 gives 166.
  const long double stem = std::nearbyint(std::pow(tm.Weight / 65.0L, 2)) + 50;
  auto descriptor = pdf::MakeRef<PDFReportDictionary>();
  descriptor->AddName(u"Type", "FontDescriptor");
  descriptor->Add(u"FontName", fontName());
  descriptor->Add(u"Flags", 32);
  auto box = pdf::MakeRef<PDFReportArray>(PDFElementLayout::TrailingSpace);
  for (const int32_t v : {tm.FontBoxLeft, tm.FontBoxBottom, tm.FontBoxRight, tm.FontBoxTop})
    box->Add(v);
  descriptor->Add(u"FontBBox", box);
  // The metric holds tenths of a degree; the key takes degrees.
  descriptor->AddNumber(u"ItalicAngle", core::U8(FormatPDFNumber(1, tm.ItalicAngle / 10.0L)));
  descriptor->Add(u"Ascent", tm.Ascent);
  // PDF measures descent as a negative number below the baseline, so the sign is forced whichever
  // way the metric holds it.
  descriptor->Add(u"Descent", -std::abs(tm.Descent));
  descriptor->Add(u"Leading", tm.InternalLeading);
  descriptor->Add(u"CapHeight", tm.Height);
  descriptor->AddNumber(u"StemV", core::U8(FormatPDFNumber(0, stem)));
  descriptor->Add(u"AvgWidth", tm.AveCharWidth);
  descriptor->Add(u"MaxWidth", tm.MaxCharWidth);
  descriptor->Add(u"MissingWidth", tm.AveCharWidth);
  // Zero means that no program was written, so the descriptor then has no program entry and a
  // viewer must find the font by name.
  if (programNo) descriptor->AddReference(u"FontFile2", programNo);
  poh.WriteObject(out, descriptorNo, *descriptor);

  const int32_t unicodeNo = poh.UpdateXRef();
  std::string cmapName = name;
  // The style separator is changed for the CMap's name, so "Arial,Bold" becomes "Arial+Bold".
  std::replace(cmapName.begin(), cmapName.end(), ',', '+');
  std::string cmap;
  auto line = [&cmap](const std::string& l) { cmap += l + "\r\n"; };
  line("/CIDInit /ProcSet findresource begin");
  line("12 dict begin");
  line("begincmap");
  line("/CIDSystemInfo");
  line("<< /Registry (Adobe)");
  line("/Ordering (UCS)");
  line("/Supplement 0");
  line(">> def");
  line("/CMapName /" + cmapName + " def");
  line("/CMapType 2 def");
  line("1 begincodespacerange");
  line("<0000> <FFFF>");
  line("endcodespacerange");
  // Each glyph to the characters it showed, in UTF-16 (a ligature to several, a character
  // outside the Basic Multilingual Plane to its surrogate pair); a glyph that showed none
  // stays out. A block holds at most 100 entries, as the CMap format allows.
  constexpr size_t kEntriesPerBlock = 100;
  std::string entries;
  size_t count = 0;
  const auto flush = [&] {
    // Keeps an empty block from being written when no glyph has text or when the last block was
    // exactly full: 100 entries give one block, 101 give two.
    if (count == 0) return;
    line(std::to_string(count) + " beginbfchar");
    cmap += entries;
    line("endbfchar");
    entries.clear();
    count = 0;
  };
  for (size_t i = 0; i < font.UsedAlphabet.size() && i < font.UsedAlphabetUnicode.size(); ++i) {
    const core::String& shown = font.UsedAlphabetUnicode[i];
    if (shown.empty()) continue;
    // The code is the glyph index itself, so glyph 36 shown for "A" gives "<0024> <0041>". This is
    // what lets a viewer copy or search the text.
    entries += "<" + Hex4(uint32_t(font.UsedAlphabet[i])) + "> <";
    for (char16_t unit : shown) entries += Hex4(unit);
    entries += ">\r\n";
    if (++count == kEntriesPerBlock) flush();
  }
  flush();
  line("endcmap");
  line("CMapName currentdict /CMap defineresource pop");
  line("end");
  line("end");
  auto cmapStream = std::make_unique<core::MemoryStream>();
  cmapStream->WriteBuffer(cmap.data(), int64_t(cmap.size()));
  auto unicode = pdf::MakeRef<PDFReportDictionary>();
  poh.WriteStreamObject(out, unicodeNo, *unicode, std::move(cmapStream), options.Compressed);

  const int32_t systemNo = poh.UpdateXRef();
  auto system = pdf::MakeRef<PDFReportDictionary>();
  system->Add(u"Registry", PDFReportHexString("Adobe"));
  system->Add(u"Ordering", PDFReportHexString("Identity"));
  system->Add(u"Supplement", 0);
  poh.WriteObject(out, systemNo, *system);

  const int32_t descendantNo = poh.UpdateXRef();
  auto descendant = pdf::MakeRef<PDFReportDictionary>();
  descendant->AddName(u"Type", "Font");
  descendant->AddName(u"Subtype", "CIDFontType2");
  descendant->Add(u"BaseFont", fontName());
  // Codes are used directly as glyph indexes. Together with Identity-H below, this makes the
  // four-digit groups from the encoders select glyphs without another mapping.
  descendant->AddName(u"CIDToGIDMap", "Identity");
  descendant->AddReference(u"CIDSystemInfo", systemNo);
  descendant->AddReference(u"FontDescriptor", descriptorNo);
  // Each code with its width alone in an array ("c [w]"); a width of -1 is written as 0.
  auto widths = pdf::MakeRef<PDFReportArray>(PDFElementLayout::Padded);
  for (size_t i = 0; i < font.UsedAlphabet.size(); ++i) {
    // A used glyph beyond the end of Widths gets 0, so each code still has its width array.
    const int32_t w = i < font.Widths.size() ? font.Widths[i] : 0;
    widths->Add(static_cast<int32_t>(font.UsedAlphabet[i]));
    auto width = pdf::MakeRef<PDFReportArray>();
    width->Add(w == -1 ? 0 : w);
    widths->Add(width.get());
  }
  descendant->Add(u"W", widths);
  poh.WriteObject(out, descendantNo, *descendant);

  // The number was reserved when the font was first used, long before this position was known. The
  // offset must be set directly before the object is written, with no output in between, or the
  // cross-reference entry would point elsewhere.
  poh.CRS().SetOffset(font.Reference, out.Position());
  auto type0 = pdf::MakeRef<PDFReportDictionary>();
  type0->AddName(u"Type", "Font");
  type0->AddName(u"Subtype", "Type0");
  type0->Add(u"BaseFont", fontName());
  type0->AddName(u"Encoding", "Identity-H");
  auto descendants = pdf::MakeRef<PDFReportArray>();
  descendants->AddReference(descendantNo);
  type0->Add(u"DescendantFonts", descendants);
  type0->AddReference(u"ToUnicode", unicodeNo);
  poh.WriteObject(out, font.Reference, *type0);
}

}  // namespace qv::report
