// Glyph-run fonts of the export writer.
#include "pdf/writers/export/glyph_run_font.h"

#include <algorithm>
#include <cstring>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/objects/syntax.h"
#include "pdf/writers/export/pdf_writer.h"
#include "pdf/writers/export/truetype_file.h"
#include "pdf/writers/export/value_format.h"
#include "platform/fonts/font.h"
#include "platform/fonts/installed_font_file.h"

namespace qv::pdf {

namespace {

// Reads four bytes as a big-endian number, the byte order of sfnt files. A position outside the
// data reads as 0, so callers may probe short or missing tables without a check of their own.
uint32_t GlyphRunBig32(std::span<const uint8_t> p, size_t at) {
  if (at + 4 > p.size()) return 0;
  return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) |
         p[at + 3];
}

// Reads two big-endian bytes, or 0 outside the data. The bytes FF 38 give 65336 unsigned and -200
// signed; the metrics that may lie below the baseline need the signed form.
int32_t GlyphRunWord(std::span<const uint8_t> t, size_t at, bool isSigned) {
  if (at + 2 > t.size()) return 0;
  const uint16_t v = static_cast<uint16_t>((t[at] << 8) | t[at + 1]);
  return isSigned ? static_cast<int16_t>(v) : v;
}

// A table of an sfnt program by tag; empty when absent or outside the data.
std::span<const uint8_t> GlyphRunTable(std::span<const uint8_t> p, const char (&tag)[5]) {
  // The table count sits at byte 4. The directory starts at byte 12 with 16 bytes to a record:
  // tag, checksum, offset, length. The loop also stops at the first record that would run past the
  // data, whatever the count claims.
  const size_t n = static_cast<size_t>(GlyphRunWord(p, 4, false));
  for (size_t i = 0; i < n && 12 + 16 * i + 16 <= p.size(); ++i) {
    const uint8_t* r = p.data() + 12 + 16 * i;
    if (std::memcmp(r, tag, 4) != 0) continue;
    // Offset and length are held in 64 bits so that their sum cannot wrap: FFFFFFF0 plus 20 (hex)
    // would come out as 10 in 32 bits and pass the check below.
    const uint64_t off = GlyphRunBig32(p, 12 + 16 * i + 8);
    const uint64_t len = GlyphRunBig32(p, 12 + 16 * i + 12);
    if (off + len > p.size()) return {};
    return p.subspan(off, len);
  }
  return {};
}

// The PostScript name (name 6) of the program, Windows or Macintosh record, with only the
// characters a PDF name takes plainly.
std::string GlyphRunPostScriptName(std::span<const uint8_t> program) {
  // The name table holds its record count at byte 2, the start of its string storage at byte 4 and
  // 12-byte records from byte 6. A missing table is an empty span, so the count reads 0 and the
  // fallback name is returned.
  const std::span<const uint8_t> name = GlyphRunTable(program, "name");
  const size_t count = static_cast<size_t>(GlyphRunWord(name, 2, false));
  const size_t strings = static_cast<size_t>(GlyphRunWord(name, 4, false));
  std::string found;
  for (size_t i = 0; i < count && found.empty(); ++i) {
    const size_t r = 6 + 12 * i;
    const int32_t platform = GlyphRunWord(name, r, false);
    // Within a record the platform is at 0, the name number at 6, the string length at 8 and its
    // offset, relative to the string storage, at 10.
    if (GlyphRunWord(name, r + 6, false) != 6 || (platform != 1 && platform != 3)) continue;
    const size_t length = static_cast<size_t>(GlyphRunWord(name, r + 8, false));
    const size_t offset = strings + static_cast<size_t>(GlyphRunWord(name, r + 10, false));
    if (offset + length > name.size()) continue;
    const bool wide = platform == 3;
    // Windows strings are big-endian UTF-16, so the loop starts at the second byte and steps by
    // two, taking low bytes: 00 41 00 72 gives "Ar". Macintosh strings are read byte by byte.
    for (size_t k = wide ? 1 : 0; k < length; k += wide ? 2 : 1) {
      const char c = static_cast<char>(name[offset + k]);
      if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c)) found += c;
    }
  }
  // A record whose characters were all dropped leaves the name empty and the loop tries the next
  // one; "Font" stands in when none gave a name.
  return found.empty() ? std::string("Font") : found.substr(0, 100);
}

// Writes one 16-bit value as four hex digits, 65 as 0041. Both the glyph codes on the page and the
// ToUnicode entries come through here, so the two match.
std::string GlyphRunHex4(uint16_t v) {
  std::string hex;
  const char16_t unit = v;
  syntax::AppendHexText(hex, std::u16string_view(&unit, 1));
  return hex;
}

// The descendant CIDFontType2 font: glyph indices as CIDs, the widths of the glyphs used.
class PSPDFGlyphRunCIDFont final : public PSPDFGlyphRunFontPart {
 public:
  // The descriptor is held by reference and linked to when the font is written, so it must live as
  // long as this part; the owning font keeps both.
  PSPDFGlyphRunCIDFont(PSPDFGlyphRunFont& font, PSPDFCustomObject& descriptor)
      : PSPDFGlyphRunFontPart(font), descriptor_(descriptor) {}
  std::string GetType() const override { return "/Font"; }
  std::string GetSubType() const override { return "/CIDFontType2"; }
  void WriteParams(PSPDFWriter& writer) override {
    PSPDFObject::WriteParams(writer);
    PSPDFDictionary& params = writer.Params();
    params.AddNameEntry(u"BaseFont", font_.BaseFontName());
    auto info = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Spaced);
    info->AddEntry(u"Registry", PSPDFWriter::MakeString(u"Adobe", false));
    info->AddEntry(u"Ordering", PSPDFWriter::MakeString(u"Identity", false));
    info->AddIntegerEntry(u"Supplement", 0);
    params.AddEntry(u"CIDSystemInfo", info);
    params.AddEntry(u"FontDescriptor", PSPDFWriter::MakeLinkToObject(descriptor_));
    // The codes on the page are glyph indices and the subset keeps the glyph numbers of the face,
    // so no mapping stream is needed. A subset that renumbered glyphs would have to change this
    // entry.
    params.AddNameEntry(u"CIDToGIDMap", "Identity");
    // Runs of consecutive glyphs share one array.
    const std::vector<uint16_t>& used = font_.UsedGlyphs();
    auto widths = MakeRef<PSPDFArray>(PSPDFArrayStyle::JoinedPairs);
    // Relies on the used glyphs being ascending and without duplicates. Glyphs 3, 4, 5 and 9 give
    // 3 [w3 w4 w5] 9 [w9].
    for (size_t i = 0; i < used.size();) {
      // The sum used[j - 1] + 1 is computed as int, so it does not wrap to 0 after glyph 65535.
      size_t j = i + 1;
      while (j < used.size() && used[j] == used[j - 1] + 1) ++j;
      widths->AddIntegerElement(used[i]);
      auto run = MakeRef<PSPDFArray>();
      for (size_t k = i; k < j; ++k) run->AddIntegerElement(font_.GlyphWidth(used[k]));
      widths->Add(run.get());
      i = j;
    }
    params.AddEntry(u"W", widths);
  }

 private:
  PSPDFCustomObject& descriptor_;
};

// The subset program as "/FontFile2".
class PSPDFGlyphRunFontFile final : public PSPDFGlyphRunFontPart {
 public:
  using PSPDFGlyphRunFontPart::PSPDFGlyphRunFontPart;
  PSPDFStreamType GetStreamType() const override { return PSPDFStreamType::pstText; }
  void WriteParams(PSPDFWriter& writer) override {
    PSPDFObject::WriteParams(writer);
    // Length1 is the size of the font program before any stream filter. Asking for it here builds
    // the subset, so the glyphs used must be final by now.
    writer.Params().AddIntegerEntry(u"Length1", static_cast<int64_t>(font_.SubsetProgram().size()));
  }
  void WriteStreamContent(PSPDFWriter& writer) override {
    const std::vector<uint8_t>& program = font_.SubsetProgram();
    writer.WriteBytes(program.data(), program.size());
  }
};

// The metrics of the face in thousandths of an em.
class PSPDFGlyphRunFontDescriptor final : public PSPDFGlyphRunFontPart {
 public:
  PSPDFGlyphRunFontDescriptor(PSPDFGlyphRunFont& font, PSPDFCustomObject& fontFile)
      : PSPDFGlyphRunFontPart(font), fontFile_(fontFile) {}
  std::string GetType() const override { return "/FontDescriptor"; }
  void WriteParams(PSPDFWriter& writer) override {
    PSPDFObject::WriteParams(writer);
    const std::vector<uint8_t> head = font_.Table("head"), hhea = font_.Table("hhea");
    const std::vector<uint8_t> os2 = font_.Table("OS/2"), post = font_.Table("post");
    // Units per em, at byte 18 of head. The floor of 16 keeps the division below from meeting zero
    // when the table is missing or short.
    const int32_t upem = std::max(GlyphRunWord(head, 18, false), 16);
    // With 2048 units per em, 1490 becomes 727 and -431 becomes -210: the division truncates
    // toward zero.
    auto scaled = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * 1000 / upem); };
    int32_t ascent = GlyphRunWord(hhea, 4, true), descent = GlyphRunWord(hhea, 6, true);
    // The typographic ascender and descender of OS/2 replace those of hhea when the table is long
    // enough to hold both, the second ending at byte 72.
    if (os2.size() >= 72) {
      ascent = GlyphRunWord(os2, 68, true);
      descent = GlyphRunWord(os2, 70, true);
    }
    // The capital height ends at byte 90 and is absent from older, shorter OS/2 tables; the
    // ascender then stands in for it.
    const int32_t capHeight = os2.size() >= 90 ? GlyphRunWord(os2, 88, true) : ascent;
    // The angle is a 16.16 fixed-point number and just its upper word is read, which rounds down:
    // -12.5 degrees gives -13.
    const int32_t italicAngle = GlyphRunWord(post, 4, true);
    const bool fixedPitch = GlyphRunBig32(post, 12) != 0;
    const int32_t weight = os2.size() >= 6 ? GlyphRunWord(os2, 4, false) : 400;
    // Descriptor flags of the PDF format: 32 marks a nonsymbolic font, 1 fixed pitch, 64 italic.
    int32_t flags = 32;
    if (fixedPitch) flags |= 1;
    if (italicAngle != 0) flags |= 64;
    PSPDFDictionary& params = writer.Params();
    params.AddNameEntry(u"FontName", font_.BaseFontName());
    params.AddIntegerEntry(u"Flags", flags);
    auto box = MakeRef<PSPDFArray>();
    // The box corners xMin, yMin, xMax and yMax are adjacent signed words of head, already in the
    // order FontBBox wants.
    for (size_t at : {36, 38, 40, 42}) box->AddIntegerElement(scaled(GlyphRunWord(head, at, true)));
    params.AddEntry(u"FontBBox", box);
    params.AddIntegerEntry(u"ItalicAngle", italicAngle);
    params.AddIntegerEntry(u"Ascent", scaled(ascent));
    params.AddIntegerEntry(u"Descent", scaled(descent));
    params.AddIntegerEntry(u"CapHeight", scaled(capHeight));
    // TrueType holds no stem width, so it is estimated from the weight class in integer
    // arithmetic: 400 gives 50 + 37 = 87, 700 gives 50 + 115 = 165.
    params.AddIntegerEntry(u"StemV", 50 + weight * weight / 4225);
    params.AddEntry(u"FontFile2", PSPDFWriter::MakeLinkToObject(fontFile_));
  }

 private:
  PSPDFCustomObject& fontFile_;
};

// The ToUnicode map: each used glyph that showed text to that text.
class PSPDFGlyphRunToUnicode final : public PSPDFGlyphRunFontPart {
 public:
  using PSPDFGlyphRunFontPart::PSPDFGlyphRunFontPart;
  PSPDFStreamType GetStreamType() const override { return PSPDFStreamType::pstText; }
  void WriteStreamContent(PSPDFWriter& writer) override {
    std::vector<std::string> lines;
    for (uint16_t glyph : font_.UsedGlyphs()) {
      const core::String& text = font_.GlyphText(glyph);
      // A glyph that was drawn without text gets no entry, so a reader extracts nothing for it.
      if (text.empty()) continue;
      // A glyph may stand for several characters: glyph 5 showing "fi" becomes <0005> <00660069>.
      std::string line = "<" + GlyphRunHex4(glyph) + "> <";
      for (char16_t c : text) line += GlyphRunHex4(c);
      lines.push_back(line + ">");
    }
    std::string s =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most 100 entries to a block.
    for (size_t i = 0; i < lines.size(); i += 100) {
      // 250 entries make blocks of 100, 100 and 50, each headed by its own count.
      const size_t end = std::min(lines.size(), i + 100);
      s += std::to_string(end - i) + " beginbfchar\n";
      for (size_t k = i; k < end; ++k) s += lines[k] + "\n";
      s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
    writer.WriteRaw(s, false);
  }
};

}  // namespace

PSPDFGlyphRunFont::PSPDFGlyphRunFont(PSPDFFontList& owner, const std::string& file, int32_t index)
    : PSPDFCustomFont(owner, platform::fonts::Font(), false), file_(file), index_(index) {
  try {
    std::vector<uint8_t> bytes = core::ReadFileBytes(core::U16(file));
    // A collection is reduced to the one face first, because the table lookups below expect a
    // single sfnt directory at the start of the bytes.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "ttcf", 4) == 0)
      bytes = platform::fonts::ExtractCollectionFace(bytes, index);
    // TrueType outlines only: the subset is a glyf program.
    if (GlyphRunTable(bytes, "glyf").empty() || GlyphRunTable(bytes, "loca").empty()) return;
    // The parsed face stays in a local until its checks pass. Each early return therefore leaves
    // ttf_ null, which is what Usable and the guards in the other methods test.
    auto ttf = std::make_unique<PSTTFFile>();
    ttf->LoadFromBytes(bytes);
    if (ttf->NumGlyphs() == 0 || ttf->UnitsPerEm() == 0) return;
    // The name is read before the bytes are moved into program_ on the way out of this block.
    postScriptName_ = GlyphRunPostScriptName(bytes);
    familyName_ = core::U16(postScriptName_);
    program_ = std::move(bytes);
    ttf_ = std::move(ttf);
  } catch (const std::exception&) {
    ttf_.reset();
    return;
  }
  // Both lists are indexed by glyph. The face has at least one glyph here, so glyph 0, the
  // fallback of EncodeGlyph, is a valid index.
  texts_.resize(ttf_->NumGlyphs());
  used_.assign(ttf_->NumGlyphs(), false);
  // Each part takes a reference to the one made before it: the descriptor to the font file, the
  // CID font to the descriptor. The order cannot be swapped.
  fontFile_ = std::make_unique<PSPDFGlyphRunFontFile>(*this);
  descriptor_ = std::make_unique<PSPDFGlyphRunFontDescriptor>(*this, *fontFile_);
  cidFont_ = std::make_unique<PSPDFGlyphRunCIDFont>(*this, *descriptor_);
  toUnicode_ = std::make_unique<PSPDFGlyphRunToUnicode>(*this);
}

// Defined here because PSTTFFile is an incomplete type in the header, and the unique_ptr needs the
// full type to delete it.
PSPDFGlyphRunFont::~PSPDFGlyphRunFont() = default;

uint32_t PSPDFGlyphRunFont::GlyphCount() const {
  return ttf_ ? ttf_->NumGlyphs() : 0;
}

// A glyph beyond the face falls back to glyph 0, the missing-glyph shape. The first non-empty text
// shown by a glyph stays, cut to 32 UTF-16 units; later texts are ignored. Encoding must be
// finished before the font is written: a glyph first used after SubsetProgram has run is not in
// the embedded program.
std::string PSPDFGlyphRunFont::EncodeGlyph(uint16_t glyph, core::StringView text) {
  if (glyph >= GlyphCount()) glyph = 0;
  if (!used_.empty() && !used_[glyph]) {
    used_[glyph] = true;
    usedListValid_ = false;
  }
  if (!texts_.empty() && texts_[glyph].empty() && !text.empty())
    texts_[glyph] = core::String(text.substr(0, 32));
  return GlyphRunHex4(glyph);
}

int32_t PSPDFGlyphRunFont::GlyphWidth(uint16_t glyph) const {
  return ttf_ ? ttf_->GetCharWidthByGlyphIndex(glyph) : 0;
}

// Index 0 is the missing glyph, so a character mapped to it counts as not encodable.
bool PSPDFGlyphRunFont::CanEncodeText(char16_t c) {
  return ttf_ && ttf_->GetGlyphIndex(c) != 0;
}

// Encodes through EncodeGlyph, so plain text also marks its glyphs as used and records the
// character for ToUnicode.
std::string PSPDFGlyphRunFont::EncodeText(core::StringView text) {
  std::string s = "<";
  for (char16_t c : text) s += EncodeGlyph(ttf_ ? ttf_->GetGlyphIndex(c) : 0, {&c, 1});
  return s + ">";
}

double PSPDFGlyphRunFont::TextWidth(core::StringView text) {
  double w = 0;
  for (char16_t c : text) w += ttf_ ? ttf_->GetCharWidthByCode(c) : 0;
  return w;
}

// The result changes with each newly used glyph. The CID font and the descriptor each call this
// and have to write the same name, so it belongs to the writing phase, when the glyphs are final.
std::string PSPDFGlyphRunFont::BaseFontName() const {
  // The tag: a hash of the face and the glyphs used, in six capitals.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (char c : file_) mix(static_cast<uint8_t>(c));
  mix(static_cast<uint64_t>(index_));
  for (uint16_t g : UsedGlyphs()) mix(g);
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    // The remainder picks a letter, 0 for A up to 25 for Z, and the division moves on to the next
    // one.
    tag += static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag + "+" + postScriptName_;
}

// Rebuilds the list from the flags when EncodeGlyph has marked a new glyph since the last call.
// Walking the flags by index yields the ascending order the width runs depend on. The reference is
// to the cached list, so its contents change at the next rebuild.
const std::vector<uint16_t>& PSPDFGlyphRunFont::UsedGlyphs() const {
  if (!usedListValid_) {
    usedList_.clear();
    for (size_t g = 0; g < used_.size(); ++g)
      if (used_[g]) usedList_.push_back(static_cast<uint16_t>(g));
    usedListValid_ = true;
  }
  return usedList_;
}

const core::String& PSPDFGlyphRunFont::GlyphText(uint16_t glyph) const {
  // An empty string with static lifetime, so that a reference can be returned for a glyph out of
  // range.
  static const core::String kNone;
  return glyph < texts_.size() ? texts_[glyph] : kNone;
}

const std::vector<uint8_t>& PSPDFGlyphRunFont::SubsetProgram() {
  // The flag is set before building, so the subset is made once even if glyphs are added later. An
  // unusable font returns the empty vector.
  if (subsetBuilt_ || !ttf_) return subset_;
  subsetBuilt_ = true;
  // Each glyph listed once under a code of its own; the subset keeps glyph numbers.
  PSTTFCharCacheList list;
  for (uint16_t g : UsedGlyphs()) list.Add(g, g);
  ttf_->Rebuild(list);
  core::MemoryStream out;
  ttf_->SaveToStream(out);
  subset_.assign(out.Data().begin(), out.Data().end());
  return subset_;
}

std::vector<uint8_t> PSPDFGlyphRunFont::Table(const char (&tag)[5]) const {
  // Reads the original program, not the subset, so the metrics do not depend on which tables the
  // subset keeps. An absent table gives an empty vector, which the readers above turn into zeros.
  const std::span<const uint8_t> t = GlyphRunTable(program_, tag);
  return {t.begin(), t.end()};
}

void PSPDFGlyphRunFont::PopulateExportList(PSPDFObjectList& list) {
  PSPDFCustomObject::PopulateExportList(list);
  // The four parts exist just when the face was read; without it their pointers are null.
  if (!ttf_) return;
  cidFont_->PopulateExportList(list);
  descriptor_->PopulateExportList(list);
  fontFile_->PopulateExportList(list);
  toUnicode_->PopulateExportList(list);
}

void PSPDFGlyphRunFont::WriteParams(PSPDFWriter& writer) {
  PSPDFCustomFont::WriteParams(writer);
  // A face that could not be read has no descendant to list.
  AddCompositeEntries(writer, ttf_ ? cidFont_.get() : nullptr, toUnicode_.get());
}

}  // namespace qv::pdf
