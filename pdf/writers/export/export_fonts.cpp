// Font embedding of the export writer.
#include "pdf/writers/export/export_fonts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "pdf/fonts/glyph_names.h"
#include "pdf/objects/syntax.h"
#include "pdf/writers/export/truetype_file.h"
#include "pdf/writers/export/value_format.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_families.h"
#include "platform/fonts/font_metrics.h"
#include "platform/text/case_mapping.h"
#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"

namespace qv::pdf {

namespace {

// Applies to the whole process, not to one export. It is atomic so that it can be read on one
// thread while another sets it.
std::atomic<bool> fontFallbackEnabled{true};

// A table of a font program by tag, empty when absent or outside the data.
std::span<const uint8_t> FindProgramTable(std::span<const uint8_t> p, const char (&tag)[5]) {
  // The directory starts after a 12-byte header and has 16 bytes per table. Entry 2, for example,
  // starts at 12 + 32 = 44 and needs 60 bytes of data, so a truncated directory ends the loop
  // instead of reading past the end.
  if (p.size() < 12) return {};
  size_t n = static_cast<size_t>((p[4] << 8) | p[5]);
  for (size_t i = 0; i < n && 12 + 16 * i + 16 <= p.size(); ++i) {
    const uint8_t* r = p.data() + 12 + 16 * i;
    if (std::memcmp(r, tag, 4) != 0) continue;
    // Offset and length are kept in 64 bits so that their sum cannot wrap. Two values near 4 GB
    // would otherwise add up to a small number and pass the range check below.
    uint64_t off = (uint32_t(r[8]) << 24) | (uint32_t(r[9]) << 16) | (uint32_t(r[10]) << 8) | r[11];
    uint64_t len =
        (uint32_t(r[12]) << 24) | (uint32_t(r[13]) << 16) | (uint32_t(r[14]) << 8) | r[15];
    if (off + len > p.size()) return {};
    return p.subspan(off, len);
  }
  return {};
}

// A word past the end reads as 0, so an absent table yields zero metrics and callers need no check
// of their own. The bytes FF 38 give -200 when signed and 65336 when not.
int32_t TableWord(std::span<const uint8_t> t, size_t at, bool isSigned) {
  if (at + 2 > t.size()) return 0;
  uint16_t v = static_cast<uint16_t>((t[at] << 8) | t[at + 1]);
  return isSigned ? static_cast<int16_t>(v) : v;
}

bool IsSymbolCharset(int32_t charset) {
  return charset == platform::fonts::kSymbolCharset;
}

// Adobe Glyph List names by character: the shortest name of each, then the first in order.
const std::unordered_map<char16_t, std::string>& GlyphNamesByCharacter() {
  // Built once, on first use, and then shared by every encoding object.
  static const std::unordered_map<char16_t, std::string> names = [] {
    std::unordered_map<char16_t, std::string> m;
    for (const auto& [name, code] : qeFontFileUnicodeConverter().GlyphCodes()) {
      std::string n = core::U8(name);
      auto it = m.find(code);
      // Length first and then string order makes the choice independent of the order in which the
      // glyph codes are listed, so the same font always gets the same names.
      if (it == m.end() || n.size() < it->second.size() ||
          (n.size() == it->second.size() && n < it->second))
        m[code] = n;
    }
    return m;
  }();
  return names;
}

std::string EscapeSimpleFontBytes(std::string_view bytes) {
  return "(" + syntax::EscapeLiteral(bytes, true) + ")";
}

// Views the 16-bit value as a one-character string, so glyph numbers and character codes share one
// hexadecimal form.
std::string Hex4(uint16_t v) {
  return PSPDFHexText(core::StringView(reinterpret_cast<const char16_t*>(&v), 1));
}

}  // namespace

int32_t PSPDFCharsetCodePage(int32_t charset) {
  // The symbol and Macintosh charsets are written in the ANSI code page, and Johab as the
  // Korean Wansung page, which the encoders know.
  switch (charset) {
    case 2:
    case 77:
      return platform::text::SystemAnsiCodePage();
    case 130:
      return 949;
    default:
      return platform::text::CodePageFromCharset(charset);
  }
}

// Symbol fonts are refused before anything is read, so they are neither embedded nor made
// composite. The data argument may be null when only the answer matters, and it is left untouched
// on failure.
bool PSPDFFontProgramAvailable(const platform::fonts::Font& font, std::vector<uint8_t>* data) {
  if (IsSymbolCharset(font.Charset())) return false;
  std::vector<uint8_t> program;
  if (!ReadFontProgram(font, program)) return false;
  if (data) *data = std::move(program);
  return true;
}

// A program that starts with OTTO holds PostScript outlines, which the TrueType subsetting and the
// FontFile2 entry used here cannot take. The whole program is read for this answer, so the call is
// not cheap.
bool PSPDFCompositeFontPossible(const platform::fonts::Font& font) {
  std::vector<uint8_t> program;
  if (!PSPDFFontProgramAvailable(font, &program)) return false;
  return !(program.size() >= 4 && std::memcmp(program.data(), "OTTO", 4) == 0);
}

// The font list's choice of font class.

PSPDFCustomFont* PSPDFFontList::Add(const platform::fonts::Font& font, bool compositeAllowed,
                                    bool embed) {
  // A font already in the list is returned as it is. The two flags therefore count only when a
  // font is first added, and a later call cannot turn a simple font into a composite one.
  if (PSPDFCustomFont* f = FindFont(font)) return f;
  if (compositeAllowed && PSPDFCompositeFontPossible(font))
    return Append(std::make_unique<PSPDFCIDFont>(*this, font, embed));
  return Append(std::make_unique<PSPDFTrueTypeFont>(*this, font, embed));
}

PSPDFCustomFont* PSPDFFile::AddFont(const platform::fonts::Font& font) {
  return FontList().Add(font, useCIDFonts_, embedFonts_);
}

// Font files.

void PSPDFFontFile::BuildFontData() {
  // The font is created afresh from the owner. When its program cannot be had, nothing is written
  // to the data and Length1 is taken from what is there.
  std::vector<uint8_t> program;
  std::unique_ptr<platform::fonts::Font> f = owner_.CreateFont();
  if (PSPDFFontProgramAvailable(*f, &program))
    fontData_.WriteBuffer(program.data(), static_cast<int64_t>(program.size()));
}

void PSPDFFontFile::WriteParams(PSPDFWriter& writer) {
  // The data is built only when the object is written, because a subset depends on the glyphs
  // collected while the pages were encoded. The flag keeps a second call from appending the
  // program again. WriteStreamContent builds nothing itself, so this method must run first.
  if (!built_) {
    built_ = true;
    BuildFontData();
  }
  PSPDFObject::WriteParams(writer);
  writer.Params().AddIntegerEntry(u"Length1", fontData_.Size());
}

void PSPDFFontFile::WriteStreamContent(PSPDFWriter& writer) {
  writer.WriteBytes(fontData_.Data().data(), fontData_.Data().size());
}

void PSPDFCIDFontFile::BuildFontData() {
  auto& font = static_cast<PSPDFCIDFont&>(owner_);
  // Family class 5 keeps its whole program, and everything else is cut down to the glyphs in the
  // character cache. PSPDFCIDFont::BaseFontName makes the same test to decide on a subset tag, so
  // the two must change together.
  if (font.TTFFile().FamilyClass() == 5) {
    PSPDFFontFile::BuildFontData();
    return;
  }
  font.TTFFile().Rebuild(font.CharCache());
  font.TTFFile().SaveToStream(fontData_);
}

// Descriptors.

void PSPDFFontDescriptor::FetchMetrics() {
  // The flag is set before any work, so a font whose program cannot be read is tried once and then
  // keeps its initial metrics. The accessors and WriteParams all come through here, so no caller
  // has to prepare the descriptor.
  if (metricValid_) return;
  metricValid_ = true;
  std::unique_ptr<platform::fonts::Font> font = owner_.CreateFont();
  std::vector<uint8_t> program;
  platform::fonts::FontDescription desc =
      platform::fonts::DescribeFont(owner_.FamilyName(), owner_.Style(), 750);
  // Set before the first early return, so that the code range holds even for a font without a
  // readable program.
  firstChar_ = 32;
  lastChar_ = 255;
  if (!ReadFontProgram(*font, program)) return;
  auto head = FindProgramTable(program, "head"), hhea = FindProgramTable(program, "hhea");
  auto os2 = FindProgramTable(program, "OS/2"), post = FindProgramTable(program, "post");
  // The em size divides every metric below, so a missing head table, which reads as 0, has to stop
  // here.
  int32_t upem = TableWord(head, 18, false);
  if (upem <= 0) return;
  double s = 1000.0 / upem;
  // Converts font units to thousandths of the em. With 2048 units per em, 1491 becomes 728.
  auto scaled = [&](int32_t v) { return static_cast<int32_t>(std::lround(v * s)); };
  int32_t typoAscender = TableWord(os2, 68, true), typoDescender = TableWord(os2, 70, true);
  int32_t winAscent = TableWord(os2, 74, false), winDescent = TableWord(os2, 76, false);
  // Without an OS/2 table the hhea values stand in. The descender there is negative while the win
  // descent counts downward as a positive number, hence the change of sign: -400 becomes 400.
  if (os2.empty()) {
    typoAscender = winAscent = TableWord(hhea, 4, true);
    typoDescender = TableWord(hhea, 6, true);
    winDescent = -typoDescender;
  }
  ascent_ = scaled(typoAscender);
  descent_ = scaled(typoDescender);
  capHeight_ = scaled(winAscent + winDescent);
  // The part of the scaled height above the 1000-unit em: 1120 gives 120, and 950 gives 0.
  leading_ = std::max(capHeight_ - 1000, 0);
  aveCharWidth_ = scaled(TableWord(os2, 2, true));
  maxCharWidth_ = scaled(TableWord(hhea, 10, false));
  // Stored as left, top, right, bottom, which is not the order of the head table. WriteParams
  // rearranges the values for the PDF.
  fontBox_ = {scaled(TableWord(head, 36, true)), scaled(TableWord(head, 42, true)),
              scaled(TableWord(head, 40, true)), scaled(TableWord(head, 38, true))};
  // The angle is a 16.16 fixed-point number and only its upper word is read, so the fraction is
  // dropped downward: -12.0 gives -12 and -9.5 gives -10.
  italicAngle_ = TableWord(post, 4, true);
  double weight = os2.empty() ? 400 : TableWord(os2, 4, false);
  // The stem width is estimated from the weight: 400 gives 50 + 37.9, rounded to 88, and 700 gives
  // 166.
  stemVertical_ = static_cast<int32_t>(std::nearbyint(50 + (weight / 65) * (weight / 65)));
  // The descriptor flags start as nonsymbolic (32). The PANOSE bytes, which end at offset 42 of
  // the OS/2 table, then add fixed pitch (1), serif (2) and script (8). Serif styles 11 to 13 are
  // the sans serif ones.
  fontFlags_ = 32;
  if (os2.size() >= 42) {
    const uint8_t* panose = os2.data() + 32;
    if (panose[3] == 9) fontFlags_ += 1;
    if (panose[1] != 11 && panose[1] != 12 && panose[1] != 13) fontFlags_ += 2;
    if (panose[0] == 3) fontFlags_ += 8;
  }
  // The fixed-pitch field of the post table is a 32-bit value, and anything but zero means fixed.
  // Every code then gets the width of the first one, the space.
  bool fixedPitch = post.size() >= 16 && (post[12] | post[13] | post[14] | post[15]) != 0;
  // The characters of the codes, measured at an em of 1000 pixels.
  core::String chars;
  int32_t codePage = owner_.CodePage();
  const auto& enc = platform::text::Encoding::GetEncoding(
      static_cast<uint32_t>(IsSymbolCharset(owner_.Charset()) ? 1252 : codePage));
  for (int32_t code = firstChar_; code <= lastChar_; ++code) {
    if (IsSymbolCharset(owner_.Charset())) {
      chars += static_cast<char16_t>(code);
      continue;
    }
    uint8_t b = static_cast<uint8_t>(code);
    core::String c = enc.GetString(std::span<const uint8_t>(&b, 1));
    // Exactly one character is added per code, with a space for a byte that does not decode to a
    // single character, such as a lead byte of a double-byte page. The widths are looked up by
    // code minus firstChar_, so a skipped byte would shift all the later ones.
    chars += c.size() == 1 ? c[0] : u' ';
  }
  std::vector<int32_t> advances(chars.size());
  // At an em of 1000 pixels the advances are already in the thousandths that PDF widths use, so
  // they need no scaling.
  platform::fonts::GetCharAdvances(desc, 1000, chars, advances);
  for (int32_t code = firstChar_; code <= lastChar_; ++code)
    charWidths_[static_cast<size_t>(code)] =
        fixedPitch ? advances[0] : advances[static_cast<size_t>(code - firstChar_)];
}

// The width is in thousandths of the em. Only the codes from FirstChar to LastChar are filled in.
int32_t PSPDFFontDescriptor::GetCharWidth(uint8_t code) {
  FetchMetrics();
  return charWidths_[code];
}

uint8_t PSPDFFontDescriptor::FirstChar() {
  FetchMetrics();
  return firstChar_;
}

uint8_t PSPDFFontDescriptor::LastChar() {
  FetchMetrics();
  return lastChar_;
}

int32_t PSPDFFontDescriptor::Flags() {
  FetchMetrics();
  return fontFlags_;
}

std::unique_ptr<PSPDFFontFile> PSPDFFontDescriptor::CreateFontFile() {
  return std::make_unique<PSPDFFontFile>(owner_);
}

// Makes the descriptor of a composite font embed a subset rather than the whole program.
std::unique_ptr<PSPDFFontFile> PSPDFCIDFontDescriptor::CreateFontFile() {
  return std::make_unique<PSPDFCIDFontFile>(owner_);
}

void PSPDFFontDescriptor::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  // The file object is made here, and only once however often the list is populated. This must
  // come before WriteParams, which writes the FontFile2 link only when the object exists.
  if (owner_.Embed() && !fontFile_) fontFile_ = CreateFontFile();
  if (fontFile_) fontFile_->PopulateExportList(list);
}

void PSPDFFontDescriptor::WriteParams(PSPDFWriter& writer) {
  FetchMetrics();
  PSPDFObject::WriteParams(writer);
  PSPDFDictionary& params = writer.Params();
  // For a composite font this name contains a hash of the glyphs used, so the descriptor may be
  // written only after all text has been encoded. Otherwise it would differ from the BaseFont
  // entry.
  params.AddNameEntry(u"FontName", owner_.BaseFontName(), true);
  const std::pair<const char16_t*, int32_t> entries[] = {{u"Flags", fontFlags_},
                                                         {u"ItalicAngle", italicAngle_},
                                                         {u"Ascent", ascent_},
                                                         {u"Descent", descent_},
                                                         {u"CapHeight", capHeight_},
                                                         {u"StemV", stemVertical_},
                                                         {u"AvgWidth", aveCharWidth_},
                                                         {u"MaxWidth", maxCharWidth_},
                                                         {u"MissingWidth", aveCharWidth_},
                                                         {u"Leading", leading_}};
  for (const auto& [key, value] : entries) params.AddIntegerEntry(key, value);
  auto box = MakeRef<PSPDFArray>();
  // Turns the stored left, top, right, bottom into the left, bottom, right, top that a PDF
  // rectangle expects.
  for (size_t i : {0, 3, 2, 1}) box->AddIntegerElement(fontBox_[i]);
  params.AddEntry(u"FontBBox", box);
  if (fontFile_) params.AddEntry(u"FontFile2", PSPDFWriter::MakeLinkToObject(*fontFile_));
}

// Simple fonts.

void PSPDFTrueTypeFontEncoding::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  int32_t cs = owner_.Charset();
  writer.Params().AddNameEntry(u"BaseEncoding",
                               IsSymbolCharset(cs) ? "MacRomanEncoding" : "WinAnsiEncoding", true);
  // The Windows charsets whose upper 128 codes are remapped: Greek, Turkish, Vietnamese, Hebrew,
  // Arabic, Baltic, Cyrillic, Thai and Eastern European. For the others the base encoding alone is
  // written.
  static constexpr int32_t kWithDifferences[] = {161, 162, 163, 177, 178, 186, 204, 222, 238};
  if (std::find(std::begin(kWithDifferences), std::end(kWithDifferences), cs) ==
      std::end(kWithDifferences))
    return;
  const auto& enc =
      platform::text::Encoding::GetEncoding(static_cast<uint32_t>(PSPDFCharsetCodePage(cs)));
  const auto& names = GlyphNamesByCharacter();
  auto differences = MakeRef<PSPDFArray>();
  // The number gives the code of the first name, and each following name takes the next code. All
  // 128 codes must therefore produce a name, which is why undefined ones are written as a space
  // instead of being left out.
  differences->AddIntegerElement(128);
  for (int32_t code = 128; code <= 255; ++code) {
    uint8_t b = static_cast<uint8_t>(code);
    core::String c = enc.GetString(std::span<const uint8_t>(&b, 1));
    std::string name = "space";
    // Undefined codes decode to the replacement character or to C1 controls.
    if (c.size() == 1 && c[0] != 0xFFFD && c[0] != 0x1A && (c[0] < 0x80 || c[0] > 0x9F)) {
      auto it = names.find(c[0]);
      // A character without a listed name is named by its code, so U+0410 would become uni0410.
      name = it != names.end() ? it->second : "uni" + Hex4(c[0]);
    }
    differences->AddNameElement(name);
  }
  writer.Params().AddEntry(u"Differences", differences, PSPDFEntryEnd::None);
}

// The request to embed is dropped when the program cannot be read or the font is a symbol font,
// too. The descriptor then creates no font file, and the font is written with its metrics and
// widths only.
PSPDFTrueTypeFont::PSPDFTrueTypeFont(PSPDFFontList& owner, const platform::fonts::Font& font,
                                     bool embed)
    : PSPDFCustomFont(owner, font, embed),
      encoding_(std::make_unique<PSPDFTrueTypeFontEncoding>(*this)),
      descriptor_(std::make_unique<PSPDFFontDescriptor>(*this)) {
  // An OpenType program with PostScript outlines is no TrueType program.
  if (embed_) embed_ = PSPDFCompositeFontPossible(font);
}

PSPDFTrueTypeFont::~PSPDFTrueTypeFont() = default;

std::string PSPDFTrueTypeFont::EncodeBytes(core::StringView text) const {
  if (IsSymbolCharset(charset_)) {
    std::string s;
    // Only the low byte is kept, so a symbol character in the private use area reaches its code:
    // U+F0B7 becomes B7.
    for (char16_t c : text) s += static_cast<char>(c & 0xFF);
    return s;
  }
  int32_t cp = CodePage();
  if (cp == 1252) return PSPDFToAnsi(text);
  // In a double-byte code page such as 949 one character can become two bytes, so the result may
  // be longer than the text.
  std::vector<uint8_t> b =
      platform::text::Encoding::GetEncoding(static_cast<uint32_t>(cp)).GetBytes(text);
  return std::string(b.begin(), b.end());
}

std::string PSPDFTrueTypeFont::EncodeText(core::StringView text) {
  return EscapeSimpleFontBytes(EncodeBytes(text));
}

// Adds up the widths of the same bytes that EncodeText writes, in thousandths of the em and
// without kerning, so measuring and drawing agree.
double PSPDFTrueTypeFont::TextWidth(core::StringView text) {
  double w = 0;
  for (char b : EncodeBytes(text)) w += descriptor_->GetCharWidth(static_cast<uint8_t>(b));
  return w;
}

void PSPDFTrueTypeFont::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  // The encoding and the descriptor are listed along with the font because WriteParams refers to
  // both by link.
  encoding_->PopulateExportList(list);
  descriptor_->PopulateExportList(list);
}

void PSPDFTrueTypeFont::WriteParams(PSPDFWriter& writer) {
  PSPDFCustomFont::WriteParams(writer);
  PSPDFDictionary& params = writer.Params();
  params.AddEntry(u"Encoding", PSPDFWriter::MakeLinkToObject(*encoding_));
  params.AddEntry(u"FontDescriptor", PSPDFWriter::MakeLinkToObject(*descriptor_));
  uint8_t first = descriptor_->FirstChar(), last = descriptor_->LastChar();
  params.AddIntegerEntry(u"FirstChar", first);
  params.AddIntegerEntry(u"LastChar", last);
  auto widths = MakeRef<PSPDFArray>(PSPDFArrayStyle::Trailing);
  // The counter is wider than a byte because the last code is 255: a uint8_t would wrap to 0 and
  // the loop would never end. Codes 32 to 255 give 224 widths.
  for (int32_t c = first; c <= last; ++c)
    widths->AddIntegerElement(descriptor_->GetCharWidth(static_cast<uint8_t>(c)));
  params.AddEntry(u"Widths", widths, PSPDFEntryEnd::LineEnd, true);
}

// Composite fonts.

void PSPDFCIDSystemInfo::AddTo(PSPDFDictionary& params) const {
  auto info = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
  info->AddEntry(u"Registry", PSPDFWriter::MakeString(core::U16(Registry), false));
  info->AddEntry(u"Ordering", PSPDFWriter::MakeString(core::U16(Ordering), false));
  info->AddIntegerEntry(u"Supplement", Supplement);
  params.AddEntry(u"CIDSystemInfo", info);
}

// The same three values as AddTo, but as plain text, because the character map is a PostScript
// stream and not a PDF dictionary.
std::string PSPDFCIDSystemInfo::Write() const {
  return "/CIDSystemInfo\r\n<<\r\n/Registry (" + Registry + ")\r\n/Ordering (" + Ordering +
         ")\r\n/Supplement " + std::to_string(Supplement) + "\r\n>>";
}

PSPDFCIDFontInfo::PSPDFCIDFontInfo(PSPDFCIDFont& owner)
    : PSPDFFontInfo(owner),
      cidOwner_(owner),
      descriptor_(std::make_unique<PSPDFCIDFontDescriptor>(owner)) {
  // The codes in the page text are glyph numbers themselves, so no named character collection
  // applies.
  systemInfo_.Ordering = "Identity";
}

PSPDFCIDFontInfo::~PSPDFCIDFontInfo() = default;

int32_t PSPDFCIDFontInfo::GetGlyphIndexWidth(uint16_t glyph) const {
  return cidOwner_.TTFFile().GetCharWidthByGlyphIndex(glyph);
}

void PSPDFCIDFontInfo::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  descriptor_->PopulateExportList(list);
}

void PSPDFCIDFontInfo::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  PSPDFDictionary& params = writer.Params();
  params.AddIntegerEntry(u"WinCharSet", owner_.Charset());
  params.AddNameEntry(u"BaseFont", owner_.BaseFontName());
  params.AddEntry(u"FontDescriptor", PSPDFWriter::MakeLinkToObject(*descriptor_));
  systemInfo_.AddTo(params);
  auto widths = MakeRef<PSPDFArray>(PSPDFArrayStyle::Pairs);
  PSTTFCharCacheList& cache = cidOwner_.CharCache();
  // Runs are found by comparing neighbours, so the cache must be in glyph order first. This
  // reorders the cache that the font and its other parts share.
  cache.SortByGlyphIndex();
  // The first run starts out holding glyph 0, so the width of the missing-character glyph is
  // written even when no text uses it.
  uint32_t start = 0, count = 1, previous = 0;
  auto group = [&] {
    if (count == 0) return;
    widths->AddIntegerElement(start);
    auto run = MakeRef<PSPDFArray>();
    for (uint32_t i = 0; i < count; ++i)
      run->AddIntegerElement(GetGlyphIndexWidth(static_cast<uint16_t>(start + i)));
    widths->Add(run.get());
  };
  for (size_t i = 0; i < cache.Count(); ++i) {
    uint32_t g = cache.GetCacheItem(i).GlyphIndex;
    // A gap closes the current run. For glyphs 1, 2 and 5 the first run grows to 0, 1, 2 and is
    // written as 0 followed by three widths; then 5 starts a run of its own, which the call after
    // the loop writes.
    if (g != previous + 1) {
      group();
      start = g;
      count = 0;
    }
    ++count;
    previous = g;
  }
  group();
  params.AddEntry(u"W", widths);
}

PSPDFCIDFontConversionTable::PSPDFCIDFontConversionTable(PSPDFCIDFont& owner)
    : PSPDFFontInfo(owner), cidOwner_(owner) {}

uint16_t PSPDFCIDFontConversionTable::GetGlyphIndex(uint16_t c) const {
  return cidOwner_.TTFFile().GetGlyphIndex(c);
}

// Writes the map from glyph numbers back to characters, which lets a viewer search and copy text
// whose codes are glyph numbers. It reads the character cache, so all text must have been encoded
// by then.
void PSPDFCIDFontConversionTable::WriteStreamContent(PSPDFWriter& writer) {
  PSPDFCIDSystemInfo info;
  std::string name = "QV+" + owner_.Name();
  info.Ordering = name;
  PSTTFCharCacheList& cache = cidOwner_.CharCache();
  // Glyphs without a character of their own stay out of the map.
  std::string entries;
  // The number of entries stands before the entries in the map, so they are gathered and counted
  // first.
  size_t count = 0;
  for (size_t i = 0; i < cache.Count(); ++i) {
    const auto& item = cache.GetCacheItem(i);
    if (!item.HasCharCode) continue;
    entries += "<" + Hex4(item.GlyphIndex) + "> <" + Hex4(item.CharCode) + ">\r\n";
    ++count;
  }
  std::string s = "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n" +
                  info.Write() + "\r\ndef\r\n/CMapName /" + name +
                  " def\r\n/CMapType 2 def\r\n1 begincodespacerange\r\n<0000> <FFFF>\r\n"
                  "endcodespacerange\r\n" +
                  std::to_string(count) + " beginbfchar\r\n" + entries;
  s += "endbfchar\r\nendcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend";
  writer.WriteRaw(s, false);
}

// The embed argument is ignored and the base class is given true: the text holds glyph numbers,
// which mean something only together with this very program.
PSPDFCIDFont::PSPDFCIDFont(PSPDFFontList& owner, const platform::fonts::Font& font, bool)
    : PSPDFCustomFont(owner, font, true),
      ttfFile_(std::make_unique<PSTTFFile>(font)),
      charCache_(std::make_unique<PSTTFCharCacheList>()),
      fontInfo_(std::make_unique<PSPDFCIDFontInfo>(*this)),
      conversionTable_(std::make_unique<PSPDFCIDFontConversionTable>(*this)) {}

PSPDFCIDFont::~PSPDFCIDFont() = default;

bool PSPDFCIDFont::CanEncodeText(char16_t c) {
  // Glyph 0 is the one shown for missing characters, so it counts as not encodable.
  return ttfFile_->GetGlyphIndex(c) != 0;
}

// The result changes as more glyphs are used. It is final only once all text has been encoded, and
// each call computes it anew from the cache.
std::string PSPDFCIDFont::BaseFontName() const {
  const std::string base = PSPDFCustomFont::BaseFontName();
  // The whole program is embedded for this family class: no subset, no tag.
  if (ttfFile_->FamilyClass() == 5) return base;
  std::string name;
  syntax::AppendNameEscaped(name, base);
  // A subset's tag: six capitals from a hash of the name and the glyphs used, so the same
  // input gives the same file and another subset of the face another tag.
  std::vector<uint16_t> glyphs;
  glyphs.reserve(charCache_->Count());
  for (size_t i = 0; i < charCache_->Count(); ++i)
    glyphs.push_back(charCache_->GetCacheItem(i).GlyphIndex);
  // The hash depends on the order of its input, so the glyphs are sorted and repeats removed. The
  // order in which the text used them then leaves the tag unchanged.
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (char c : name) mix(static_cast<uint8_t>(c));
  for (uint16_t g : glyphs) mix(g);
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    // The letters are base-26 digits, lowest first. A hash of 28 would give C, then B, then four
    // times A.
    tag += static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag + "+" + base;
}

// Encoding also records each character with its glyph in the cache, from which the subset, the
// widths and the character map are later built. Text written by another route would lack its
// glyphs in the file. Each character takes four hexadecimal digits, hence the reserved size.
std::string PSPDFCIDFont::EncodeText(core::StringView text) {
  std::string s = "<";
  s.reserve(text.size() * 4 + 2);
  for (char16_t c : text) {
    uint16_t g = ttfFile_->GetGlyphIndex(c);
    charCache_->Add(c, g);
    s += Hex4(g);
  }
  return s + ">";
}

std::string PSPDFCIDFont::EncodeGlyph(uint16_t glyph) {
  // A glyph without a character (a ligature's) is listed by itself, so that it stays in the
  // subset and the widths however many such glyphs a run shows.
  const uint16_t c = ttfFile_->GetCharCodeByGlyphIndex(glyph);
  // The character counts only if it leads back to this same glyph. If it maps to another one, such
  // as the plain form of a variant, recording the pair would contradict what EncodeText stores for
  // that character.
  if (c != 0 && ttfFile_->GetGlyphIndex(c) == glyph)
    charCache_->Add(c, glyph);
  else
    charCache_->AddGlyph(glyph);
  return "<" + Hex4(glyph) + ">";
}

// Only measures: unlike EncodeText it leaves the cache alone, so text that is measured but never
// drawn does not enlarge the subset.
double PSPDFCIDFont::TextWidth(core::StringView text) {
  double w = 0;
  for (char16_t c : text) w += ttfFile_->GetCharWidthByCode(c);
  return w;
}

void PSPDFCIDFont::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  fontInfo_->PopulateExportList(list);
  conversionTable_->PopulateExportList(list);
}

void PSPDFCIDFont::WriteParams(PSPDFWriter& writer) {
  PSPDFCustomFont::WriteParams(writer);
  AddCompositeEntries(writer, fontInfo_.get(), conversionTable_.get());
}

// The fallback search.

PSPDFFontGlyphsInfo::PSPDFFontGlyphsInfo(const platform::fonts::Font& font)
    : fontName_(font.Name()) {
  // Only the face's cmap is read, not its whole program. A face with PostScript outlines
  // cannot become a composite font and could show the character only through a one-byte
  // code page: it offers no glyphs.
  platform::fonts::FontFaceLocation location;
  // Every early return leaves the list of bands empty, so HasGlyph answers false for such a face.
  // The entry still goes into the cache of the fonts manager, which keeps the family from being
  // opened again.
  if (IsSymbolCharset(font.Charset()) ||
      !platform::fonts::ResolveInstalledFace(font.Name(), false, false, location))
    return;
  std::shared_ptr<const platform::fonts::FontFace> face = platform::fonts::FontFace::Open(location);
  if (!face || face->HasTable(platform::fonts::MakeTableTag('C', 'F', 'F', ' ')) ||
      !face->HasTable(platform::fonts::MakeTableTag('g', 'l', 'y', 'f')))
    return;
  std::unique_ptr<PSTTFFile> cmap = LoadFontCMap(face->GetTable(platform::fonts::kCmapTag));
  if (!cmap) return;
  // Collects the mapped characters into inclusive bands: with only 41 to 43 and 61 (hexadecimal)
  // mapped, the result is 41-43 and 61-61. The counter has 32 bits so that it can reach 65536 and
  // end the loop.
  uint32_t c = 0;
  while (c < 65536) {
    if (cmap->CMap().GetMap(static_cast<uint16_t>(c)) == 0) {
      ++c;
      continue;
    }
    uint32_t first = c;
    while (c + 1 < 65536 && cmap->CMap().GetMap(static_cast<uint16_t>(c + 1)) != 0) ++c;
    glyphsBands_.emplace_back(static_cast<uint16_t>(first), static_cast<uint16_t>(c));
    ++c;
  }
}

bool PSPDFFontGlyphsInfo::HasGlyph(char16_t c) const {
  for (const auto& [first, last] : glyphsBands_)
    if (c >= first && c <= last) return true;
  return false;
}

PSPDFFontsManager::PSPDFFontsManager() : cachedFont_(std::make_unique<platform::fonts::Font>()) {}
PSPDFFontsManager::~PSPDFFontsManager() = default;

bool PSPDFFontsManager::Exists(core::StringView familyName) const {
  // The mutex is recursive because GetFontInfoForSymbol calls this method while it already holds
  // the lock.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const auto& info : cachedInfo_)
    if (platform::text::EqualsIgnoreCase(info->FontName(), familyName)) return true;
  return false;
}

size_t PSPDFFontsManager::CachedCount() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return cachedInfo_.size();
}

// The index must be below CachedCount, as it is not checked. The entries are held by pointer, so
// the reference stays valid when the cache grows.
const PSPDFFontGlyphsInfo& PSPDFFontsManager::GetCachedInfo(size_t index) const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return *cachedInfo_[index];
}

// The fonts are examined only as far as needed. Cached families are asked first, and the installed
// ones are then opened one by one until one has the character. On failure info is left unchanged.
bool PSPDFFontsManager::GetFontInfoForSymbol(char16_t c, const PSPDFFontGlyphsInfo*& info) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto lookUp = [&] {
    for (const auto& i : cachedInfo_)
      if (i->HasGlyph(c)) {
        info = i.get();
        return true;
      }
    return false;
  };
  if (lookUp()) return true;
  if (allFontsProcessed_) return false;
  symbol_ = c;
  bool stopped = false;
  for (const core::String& family : platform::fonts::InstalledFontFamilies()) {
    // An earlier search may have stopped partway, and this skips the families it already covered,
    // including those found to have no glyphs.
    if (Exists(family)) continue;
    cachedFont_->SetName(family);
    cachedInfo_.push_back(std::make_unique<PSPDFFontGlyphsInfo>(*cachedFont_));
    if (cachedInfo_.back()->HasGlyph(c)) {
      stopped = true;
      break;
    }
  }
  // Set only when the loop has run through all families without a hit. From then on a character
  // not in the cache fails at once, and families installed later are not noticed.
  if (!stopped) allFontsProcessed_ = true;
  // Looks again so that info is set from the entry just added.
  return lookUp();
}

PSPDFCustomFont* PSPDFFontsManager::GetFontForSymbol(char16_t c, PSPDFCustomFont& currentFont) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const PSPDFFontGlyphsInfo* info = nullptr;
  // With no suitable family the current font is returned, so the caller always gets a font to draw
  // with.
  if (!GetFontInfoForSymbol(c, info)) return &currentFont;
  cachedFont_->SetName(info->FontName());
  // The fallback font joins the list that holds the current font, which also owns it. It asks for
  // a composite, embedded font whatever the file's own options say, since a one-byte code page
  // might not contain the character.
  return currentFont.Owner().Add(*cachedFont_, true, true);
}

PSPDFFontsManager& PSPDFGetFontsManager() {
  // One manager serves the whole process, so the costly search through installed fonts is shared
  // by all exports.
  static PSPDFFontsManager manager;
  return manager;
}

bool PSPDFFontFallbackEnabled() {
  return fontFallbackEnabled.load();
}
void SetPSPDFFontFallbackEnabled(bool on) {
  fontFallbackEnabled.store(on);
}

PSPDFCustomFont* PSPDFGetFontForSymbol(char16_t c, PSPDFCustomFont& currentFont) {
  // The switch is tested before the manager is touched, so no installed font is opened while
  // fallback is off.
  if (!PSPDFFontFallbackEnabled()) return &currentFont;
  return PSPDFGetFontsManager().GetFontForSymbol(c, currentFont);
}

}  // namespace qv::pdf
