// The export writer's TrueType reader and subsetter.
#include "pdf/writers/export/truetype_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/fonts/glyph_subset.h"
#include "pdf/fonts/sfnt_directory.h"
#include "platform/fonts/font.h"
#include "platform/fonts/installed_font_file.h"

namespace qv::pdf {

namespace {

// Reads a TrueType font into section objects, answers questions about glyph indexes and widths,
// cuts the font down to the glyphs in use and writes it out again. Sections are read in the order
// the PSTTFFile constructor adds them, because later ones ask the owner for values that earlier
// ones hold, such as glyph count and location format. For subsetting, a font is loaded, the
// characters used are gathered in a PSTTFCharCacheList, Rebuild drops the other glyphs, and
// SaveToStream writes the sections still marked as existing. Malformed tables raise
// PSTTFFileException, which LoadFontCMap turns into a null result.
constexpr uint32_t MakeSectionTag(const char (&t)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24);
}

[[noreturn]] void ThrowBadFont(const char* message) {
  throw PSTTFFileException(std::string_view(message));
}

// The tag as stored in the file (first character first), in the section's byte order.
uint32_t RawTagToSectionTag(const uint8_t raw[4]) {
  // The first character lands in the lowest byte, so "head" becomes 0x64616568. MakeSectionTag
  // packs its literals the same way, which lets the two be compared as plain integers;
  // SaveToStream unpacks from the low byte up.
  return static_cast<uint32_t>(raw[0]) | (static_cast<uint32_t>(raw[1]) << 8) |
         (static_cast<uint32_t>(raw[2]) << 16) | (static_cast<uint32_t>(raw[3]) << 24);
}

}  // namespace

// The stream.

uint8_t PSTTFStream::ReadByte() {
  uint8_t b;
  ReadRaw(&b, 1);
  return b;
}

uint16_t PSTTFStream::ReadWord() {
  uint8_t b[2];
  ReadRaw(b, 2);
  // Font files are big-endian, so the value is put together from bytes and does not depend on the
  // machine's byte order: 0x01 0x02 gives 0x0102.
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t PSTTFStream::ReadLong() {
  uint8_t b[4];
  ReadRaw(b, 4);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | b[3];
}

uint64_t PSTTFStream::ReadDate() {
  // The high half must be read in a statement of its own. With both reads in one expression the
  // order of the two calls would not be fixed.
  uint64_t hi = ReadLong();
  return (hi << 32) | ReadLong();
}

void PSTTFStream::ReadRaw(void* buffer, int64_t count) {
  stream_.ReadBuffer(buffer, count);
}

void PSTTFStream::WriteByte(uint8_t v) {
  WriteRaw(&v, 1);
}

void PSTTFStream::WriteWord(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  WriteRaw(b, 2);
}

void PSTTFStream::WriteLong(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  WriteRaw(b, 4);
}

void PSTTFStream::WriteDate(uint64_t v) {
  WriteLong(static_cast<uint32_t>(v >> 32));
  WriteLong(static_cast<uint32_t>(v));
}

void PSTTFStream::WriteRaw(const void* buffer, int64_t count) {
  // Empty tables arrive here with a count of zero and possibly a null pointer, so the stream is
  // not called for them.
  if (count > 0) stream_.WriteBuffer(buffer, count);
}

void PSTTFStream::WritePadding() {
  static const uint8_t zeros[4] = {};
  WriteRaw(zeros, 4 - Position() % 4);
}

int64_t PSTTFStream::Seek(int64_t offset, bool fromStart) {
  return stream_.Seek(offset, fromStart ? core::SeekOrigin::Begin : core::SeekOrigin::Current);
}

int64_t PSTTFStream::Position() {
  return stream_.Position();
}
int64_t PSTTFStream::Size() {
  return stream_.Size();
}

uint32_t PSTTFStream::CalculateCheckSum(int64_t start, int64_t length) {
  // The caller's position is kept and restored, so a sum can be taken in the middle of other
  // reading.
  int64_t keep = Position();
  Seek(start, true);
  uint32_t sum = 0;
  for (int64_t i = 0; i < (length + 3) / 4; ++i) sum += ReadLong();
  Seek(keep, true);
  return sum;
}

// Sections.

void PSTTFAbstractSection::Read(PSTTFStream& stream) {
  // A negative offset marks a record that was not found in a directory; the section then stays as
  // it is and is not marked as existing.
  if (entry_.Offset < 0) return;
  exists_ = true;
  // The sum is made in 64 bits, so a large offset plus a large length cannot wrap round and pass
  // the test.
  if (entry_.Offset + static_cast<int64_t>(entry_.Length) > stream.Size())
    ThrowBadFont("A table lies outside the font file");
  stream.Seek(entry_.Offset, true);
  ReadData(stream);
}

void PSTTFAbstractSection::Write(PSTTFStream& stream) {
  stream.WritePadding();
  WriteData(stream);
}

void PSTTFAbstractSection::Reset() {
  entry_ = {};
  exists_ = false;
}

// A table kept as its bytes, read within its record's length and written padded with
// zeros to a fixed size (0 = as long as read).
class PSTTFRawSection : public PSTTFAbstractSection {
 public:
  // A fixed size of 0 keeps the table's own length. Any other value makes the kept bytes exactly
  // that long after a read, cut or filled up with zeros.
  PSTTFRawSection(PSTTFFile& owner, uint32_t tag, uint32_t fixedSize)
      : PSTTFAbstractSection(owner), tag_(tag), fixedSize_(fixedSize) {}
  uint32_t GetDataSize() const override {
    return fixedSize_ ? fixedSize_ : static_cast<uint32_t>(data_.size());
  }
  void ReadData(PSTTFStream& stream) override {
    uint32_t n = entry_.Length;
    // A longer table is cut here and a shorter one is filled up below. A "maxp" table of 6 bytes,
    // for example, is read as 6 and then grown to 32 with zeros.
    if (fixedSize_) n = std::min(n, fixedSize_);
    data_.assign(n, 0);
    if (n) stream.ReadRaw(data_.data(), n);
    if (fixedSize_) data_.resize(fixedSize_, 0);
  }
  void Reset() override {
    PSTTFAbstractSection::Reset();
    data_.clear();
  }
  void WriteData(PSTTFStream& stream) override {
    stream.WriteRaw(data_.data(), static_cast<int64_t>(data_.size()));
  }
  uint32_t Tag() const override { return tag_; }
  // Reads a big-endian word at a byte offset of the kept table. Past the end it gives 0, so the
  // header getters built on it also give 0 before the table is loaded, and callers must allow for
  // that, as the width calculation does for the em size.
  uint16_t Word(size_t at) const {
    return at + 1 < data_.size() ? static_cast<uint16_t>((data_[at] << 8) | data_[at + 1]) : 0;
  }

 protected:
  uint32_t tag_;
  uint32_t fixedSize_;
  std::vector<uint8_t> data_;
};

class PSTTFHeadSection : public PSTTFRawSection {
 public:
  // The 54 bytes cover both fields taken from this table: the em size at offset 18 and the
  // location format at offset 50.
  explicit PSTTFHeadSection(PSTTFFile& owner)
      : PSTTFRawSection(owner, MakeSectionTag("head"), 54) {}
  void WriteData(PSTTFStream& stream) override {
    stream.WriteRaw(data_.data(), static_cast<int64_t>(data_.size()));
  }
  uint16_t UnitsPerEm() const { return Word(18); }
  int16_t IndexToLocFormat() const { return static_cast<int16_t>(Word(50)); }
};

class PSTTFHheaSection : public PSTTFRawSection {
 public:
  explicit PSTTFHheaSection(PSTTFFile& owner)
      : PSTTFRawSection(owner, MakeSectionTag("hhea"), 36) {}
  uint16_t NumberOfHMetrics() const { return Word(34); }
};

class PSTTFMaxPSection : public PSTTFRawSection {
 public:
  explicit PSTTFMaxPSection(PSTTFFile& owner)
      : PSTTFRawSection(owner, MakeSectionTag("maxp"), 32) {}
  uint16_t NumGlyphs() const { return Word(4); }
};

class PSTTFOS2Section : public PSTTFRawSection {
 public:
  explicit PSTTFOS2Section(PSTTFFile& owner) : PSTTFRawSection(owner, MakeSectionTag("OS/2"), 0) {}
  // sFamilyClass is at offset 30, its class byte first.
  int32_t FamilyClass() const { return data_.size() > 30 ? data_[30] : 0; }
};

class PSTTFHmtxSection : public PSTTFAbstractSection {
 public:
  using PSTTFAbstractSection::PSTTFAbstractSection;
  uint32_t GetDataSize() const override { return static_cast<uint32_t>(entries_.size() * 4); }
  void ReadData(PSTTFStream& stream) override {
    // The number of pairs stands in "hhea", not in this table, so that section has to be read
    // first; otherwise the count is 0 and no widths are known.
    size_t n = owner_.NumberOfHMetrics();
    // Tested before the resize, against what is left of the stream from here. The stream is the
    // whole font when called through Read, and the single table when called from LoadTables.
    if (static_cast<int64_t>(n) * 4 > stream.Size() - stream.Position())
      ThrowBadFont("The horizontal metrics lie outside the font file");
    entries_.resize(n);
    for (auto& e : entries_) {
      e.first = stream.ReadWord();
      e.second = static_cast<int16_t>(stream.ReadWord());
    }
  }
  void Reset() override {
    PSTTFAbstractSection::Reset();
    entries_.clear();
  }
  void WriteData(PSTTFStream& stream) override {
    for (const auto& e : entries_) {
      stream.WriteWord(e.first);
      stream.WriteWord(static_cast<uint16_t>(e.second));
    }
  }
  uint32_t Tag() const override { return MakeSectionTag("hmtx"); }
  // The pair of the glyph; glyphs past the last pair share its advance.
  const std::pair<uint16_t, int16_t>* GetEntry(size_t index) const {
    // Null means no metrics were read. Otherwise the index is clamped: with 3 pairs, glyph 10 gets
    // pair 2. The second number of that pair belongs to glyph 2, so only the advance is meaningful
    // for such a glyph.
    if (entries_.empty()) return nullptr;
    return &entries_[std::min(index, entries_.size() - 1)];
  }

 private:
  std::vector<std::pair<uint16_t, int16_t>> entries_;
};

class PSTTFLocaSection : public PSTTFAbstractSection {
 public:
  using PSTTFAbstractSection::PSTTFAbstractSection;
  uint32_t GetDataSize() const override {
    // Takes 4 bytes an offset in the long format (1) and 2 in the short one. The format comes from
    // "head", which is written back unchanged, so the table keeps the width it was read with.
    return static_cast<uint32_t>(offsets_.size() * (owner_.IndexToLocFormat() == 1 ? 4 : 2));
  }
  void ReadData(PSTTFStream& stream) override {
    // There is one more offset than glyphs, since a glyph's length is the distance to the next
    // offset and the last glyph needs an end as well.
    size_t n = static_cast<size_t>(owner_.NumGlyphs()) + 1;
    bool longFormat = owner_.IndexToLocFormat() == 1;
    if (static_cast<int64_t>(n) * (longFormat ? 4 : 2) > stream.Size() - stream.Position())
      ThrowBadFont("The glyph locations lie outside the font file");
    std::vector<uint8_t> table(n * (longFormat ? 4 : 2));
    stream.ReadRaw(table.data(), static_cast<int64_t>(table.size()));
    // The offsets are held in bytes whatever the format in the file, and the glyph section adds
    // them directly to its table's start.
    offsets_ = ReadGlyphOffsets(table, !longFormat);
  }
  void Reset() override {
    PSTTFAbstractSection::Reset();
    offsets_.clear();
  }
  void WriteData(PSTTFStream& stream) override {
    const std::vector<uint8_t> table = GlyphOffsetsTable(offsets_, owner_.IndexToLocFormat() != 1);
    stream.WriteRaw(table.data(), static_cast<int64_t>(table.size()));
  }
  uint32_t Tag() const override { return MakeSectionTag("loca"); }
  // The index is not checked; callers stay below Count().
  uint32_t GetOffset(size_t i) const { return offsets_[i]; }
  size_t Count() const { return offsets_.size(); }
  std::vector<uint32_t>& Offsets() { return offsets_; }

 private:
  std::vector<uint32_t> offsets_;
};

class PSTTFGlyfSection : public PSTTFAbstractSection {
 public:
  using PSTTFAbstractSection::PSTTFAbstractSection;
  uint32_t GetDataSize() const override {
    uint64_t n = 0;
    for (const auto& g : glyphs_) n += g->DataSize();
    return static_cast<uint32_t>(n);
  }
  void ReadData(PSTTFStream& stream) override {
    glyphs_.clear();
    const PSTTFLocaSection& loca = *owner_.loca_;
    // The loop looks at offset i + 1, so it may run to one less than the number of offsets. The
    // test for zero keeps the unsigned subtraction from wrapping when no locations were read.
    size_t n = std::min<size_t>(owner_.NumGlyphs(), loca.Count() ? loca.Count() - 1 : 0);
    int64_t base = entry_.Offset, size = stream.Size();
    for (size_t i = 0; i < n; ++i) {
      uint32_t at = loca.GetOffset(i), next = loca.GetOffset(i + 1);
      // Equal offsets mean a glyph without an outline, such as a space, and descending ones cannot
      // be used. Neither gets an entry, so a position in the glyph list is not a glyph index; use
      // Index() for that.
      if (next <= at) continue;
      if (base + static_cast<int64_t>(next) > size)
        ThrowBadFont("A glyph lies outside the font file");
      auto g = std::make_unique<PSTTFGlyphInfo>(static_cast<uint16_t>(i), next - at);
      stream.Seek(base + at, true);
      g->ReadData(stream);
      glyphs_.push_back(std::move(g));
    }
  }
  void Reset() override {
    PSTTFAbstractSection::Reset();
    glyphs_.clear();
  }
  void WriteData(PSTTFStream& stream) override {
    // Glyphs are written back to back in list order. The locations made in Rebuild come from the
    // same list in the same order and must stay in step with it.
    for (const auto& g : glyphs_) stream.WriteRaw(g->Data().data(), g->DataSize());
  }
  uint32_t Tag() const override { return MakeSectionTag("glyf"); }
  std::vector<std::unique_ptr<PSTTFGlyphInfo>>& Glyphs() { return glyphs_; }

 private:
  std::vector<std::unique_ptr<PSTTFGlyphInfo>> glyphs_;
};

// Glyphs.

void PSTTFGlyphInfo::ReadData(PSTTFStream& stream) {
  if (data_.empty()) return;
  stream.ReadRaw(data_.data(), static_cast<int64_t>(data_.size()));
  // The components are taken from the outline data once, here, and Rebuild later follows them to
  // keep the parts of composite glyphs.
  componentGlyphs_ = GlyphComponents(data_);
}

// The character list.

PSTTFCharCacheList::PSTTFCharCacheList() : positions_(65536, 0), glyphs_(65536, false) {
  items_.reserve(255);
}

void PSTTFCharCacheList::Add(uint16_t charCode, uint16_t glyphIndex) {
  // The first glyph given for a code stays; later calls with the same code change nothing. Two
  // codes that share a glyph still get an item each.
  if (positions_[charCode]) return;
  items_.push_back({charCode, glyphIndex});
  positions_[charCode] = static_cast<int32_t>(items_.size());
  glyphs_[glyphIndex] = true;
}

void PSTTFCharCacheList::AddGlyph(uint16_t glyphIndex) {
  if (glyphs_[glyphIndex]) return;
  // The item has no character code of its own. Its code field is 0 and the false flag keeps
  // SortByGlyphIndex from taking it for character 0.
  items_.push_back({0, glyphIndex, false});
  glyphs_[glyphIndex] = true;
}

int32_t PSTTFCharCacheList::IndexOf(uint16_t charCode) const {
  // Gives -1 for a code that was never added, because its stored position is 0.
  return positions_[charCode] - 1;
}

void PSTTFCharCacheList::SortByGlyphIndex() {
  std::sort(items_.begin(), items_.end(),
            [](const Item& a, const Item& b) { return a.GlyphIndex < b.GlyphIndex; });
  // Sorting moves the items, so the positions are set anew. Indexes that a caller got from IndexOf
  // before the sort no longer hold; Rebuild sorts the list too.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].HasCharCode) positions_[items_[i].CharCode] = static_cast<int32_t>(i + 1);
}

// The cmap.

uint32_t PSTTFCMapSection::Tag() const {
  return MakeSectionTag("cmap");
}

void PSTTFCMapSection::Reset() {
  PSTTFAbstractSection::Reset();
  map_.clear();
  reverse_.clear();
  raw_.clear();
  encodingID_ = 1;
}

void PSTTFCMapSection::WriteData(PSTTFStream& stream) {
  // The table goes out as the bytes that were read; the decoded maps are for lookups and are not
  // turned back into a table.
  stream.WriteRaw(raw_.data(), static_cast<int64_t>(raw_.size()));
}

void PSTTFCMapSection::ReadData(PSTTFStream& stream) {
  int64_t start = stream.Position();
  int64_t avail = stream.Size() - start;
  // A record without a length takes everything up to the end of the stream.
  uint32_t length =
      entry_.Length ? entry_.Length : static_cast<uint32_t>(std::max<int64_t>(avail, 0));
  if (length > avail) ThrowBadFont("The CMap lies outside the font file");
  raw_.resize(length);
  if (length) stream.ReadRaw(raw_.data(), length);
  const uint8_t* d = raw_.data();
  // Offsets count from the start of the table. Reads through this helper are checked, so a bad
  // subtable offset or segment count ends in an exception and not in a read outside the buffer.
  auto word = [&](size_t at) -> uint16_t {
    if (at + 2 > raw_.size()) ThrowBadFont("The CMap font section is truncated");
    return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
  };
  auto dword = [&](size_t at) -> uint32_t {
    return (static_cast<uint32_t>(word(at)) << 16) | word(at + 2);
  };
  uint16_t numTables = word(2);
  int64_t subtable = -1;
  for (uint16_t i = 0; i < numTables; ++i) {
    size_t rec = 4 + 8 * static_cast<size_t>(i);
    uint16_t platform = word(rec), encoding = word(rec + 2);
    // The first record that matches wins, and its encoding is remembered because GetMap treats
    // encoding 0 differently.
    if (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 3)) {
      encodingID_ = encoding;
      subtable = dword(rec + 4);
      break;
    }
  }
  if (subtable < 0) ThrowBadFont("The unicode CMap doesn't exist in the font file");
  size_t s = static_cast<size_t>(subtable);
  if (word(s) != 4) ThrowBadFont("Invalid table format in the CMap font section");
  // The file stores twice the segment count.
  size_t segCount = word(s + 6) / 2;
  // Four parallel arrays of words follow the 14-byte header, with one spare word after the end
  // codes. For s = 20 and 3 segments, the ends start at 34, the starts at 42, the deltas at 48 and
  // the range offsets at 54.
  size_t ends = s + 14, starts = ends + 2 * segCount + 2, deltas = starts + 2 * segCount,
         ranges = deltas + 2 * segCount;
  if (ranges + 2 * segCount > raw_.size()) ThrowBadFont("The CMap font section is truncated");
  map_.assign(65536, 0);
  // Overlapping segments could repeat codes without end; a real map visits each code once.
  uint64_t budget = 4 * 65536;
  for (size_t i = 0; i < segCount; ++i) {
    uint32_t endCode = word(ends + 2 * i), startCode = word(starts + 2 * i);
    uint16_t delta = word(deltas + 2 * i);
    size_t rangeAt = ranges + 2 * i;
    uint16_t rangeOffset = word(rangeAt);
    // The counter is wider than 16 bits on purpose: with an end code of 0xFFFF a 16-bit counter
    // would wrap to 0 and the loop would not end.
    for (uint32_t c = startCode; c <= endCode; ++c) {
      if (budget-- == 0) ThrowBadFont("Invalid table format in the CMap font section");
      uint32_t g;
      // Without a range offset the glyph is the code plus the delta. Code 0xFFFF is treated this
      // way whatever its offset, so the usual closing segment with delta 1 gives 0, no glyph.
      if (rangeOffset == 0 || c == 0xFFFF) {
        g = c;
      } else {
        // A range offset counts from the place where it is stored itself. If it stands at 100 and
        // holds 20, the fourth code of the segment has its glyph at 100 + 20 + 6 = 126. An entry
        // beyond the table counts as unmapped.
        size_t at = rangeAt + rangeOffset + 2 * (c - startCode);
        g = at + 2 <= raw_.size() ? word(at) : 0;
      }
      // The sum is cut to 16 bits, which is how a delta can lower the value: code 0x41 with delta
      // 0xFFE3 gives glyph 0x24. A 0 from the glyph array means no glyph and must not have the
      // delta added.
      if (g != 0) map_[c] = static_cast<uint16_t>(g + delta);
    }
  }
  reverse_.assign(65536, 0);
  firstUnmapped_ = 0;
  bool sawUnmapped = false;
  for (uint32_t c = 0; c < 65536; ++c) {
    uint16_t g = map_[c];
    if (g == 0) {
      if (!sawUnmapped) firstUnmapped_ = static_cast<uint16_t>(c);
      sawUnmapped = true;
    } else if (reverse_[g] == 0) {
      // The lowest code of a glyph wins, as the codes are walked upwards. It is stored plus one so
      // that 0 can mean none; code 0xFFFF would not fit and is left at 0.
      reverse_[g] = static_cast<uint16_t>(c + 1 > 0xFFFF ? 0 : c + 1);
    }
  }
}

uint16_t PSTTFCMapSection::GetMap(uint16_t code) const {
  if (map_.empty()) return 0;
  // Symbol fonts keep their characters at 0xF000 and up, so code 0x41 is looked up as 0xF041.
  // Codes that already lie there are not changed.
  if (encodingID_ == 0) code |= 0xF000;
  return map_[code];
}

uint16_t PSTTFCMapSection::CharCodeOf(uint16_t glyph) const {
  if (map_.empty()) return 0;
  // Many codes may have no glyph; the lowest of them stands for glyph 0.
  if (glyph == 0) return firstUnmapped_;
  // Code 0xFFFF cannot be stored as "code + 1"; it is found by the last entry check.
  if (reverse_[glyph]) return static_cast<uint16_t>(reverse_[glyph] - 1);
  return map_[0xFFFF] == glyph ? 0xFFFF : 0;
}

// The file.

PSTTFFile::PSTTFFile() {
  // Hands the section to the list, which owns it, and returns a plain pointer of the concrete
  // type. These pointers stay good as the list grows, since the sections themselves do not move.
  auto add = [&](auto section) {
    auto* p = section.get();
    sections_.push_back(std::move(section));
    return p;
  };
  // The order is part of the loading logic. "hmtx" needs "hhea", "loca" needs "head" and "maxp",
  // and "glyf" needs "loca". The "cmap" section must also stay second, since LoadFontCMap fetches
  // it by index 1.
  head_ = add(std::make_unique<PSTTFHeadSection>(*this));
  cmap_ = add(std::make_unique<PSTTFCMapSection>(*this));
  hhea_ = add(std::make_unique<PSTTFHheaSection>(*this));
  maxp_ = add(std::make_unique<PSTTFMaxPSection>(*this));
  hmtx_ = add(std::make_unique<PSTTFHmtxSection>(*this));
  loca_ = add(std::make_unique<PSTTFLocaSection>(*this));
  glyf_ = add(std::make_unique<PSTTFGlyfSection>(*this));
  add(std::make_unique<PSTTFRawSection>(*this, MakeSectionTag("prep"), 0));
  add(std::make_unique<PSTTFRawSection>(*this, MakeSectionTag("cvt "), 0));
  add(std::make_unique<PSTTFRawSection>(*this, MakeSectionTag("fpgm"), 0));
  os2_ = add(std::make_unique<PSTTFOS2Section>(*this));
}

PSTTFFile::PSTTFFile(const platform::fonts::Font& font) : PSTTFFile() {
  LoadFromFont(font);
}

PSTTFFile::~PSTTFFile() = default;

void PSTTFFile::ResetDirectory() {
  for (auto& s : sections_) s->Reset();
  version_ = 0;
}

uint16_t PSTTFFile::NumGlyphs() const {
  return maxp_->NumGlyphs();
}
uint16_t PSTTFFile::UnitsPerEm() const {
  return head_->UnitsPerEm();
}
int16_t PSTTFFile::IndexToLocFormat() const {
  return head_->IndexToLocFormat();
}
uint16_t PSTTFFile::NumberOfHMetrics() const {
  return hhea_->NumberOfHMetrics();
}
int32_t PSTTFFile::FamilyClass() const {
  // Rebuild clears the flag of "OS/2", after which this gives 0, so the family class has to be
  // asked for before subsetting.
  return os2_->Exists() ? os2_->FamilyClass() : 0;
}
const std::vector<uint32_t>& PSTTFFile::LocaOffsets() const {
  return loca_->Offsets();
}

int32_t PSTTFFile::ExistsSectionsCount() const {
  return static_cast<int32_t>(
      std::count_if(sections_.begin(), sections_.end(), [](const auto& s) { return s->Exists(); }));
}

std::vector<uint16_t> PSTTFFile::GlyphIndexes() const {
  std::vector<uint16_t> r;
  for (const auto& g : glyf_->Glyphs()) r.push_back(g->Index());
  return r;
}

void PSTTFFile::LoadFromStream(core::Stream& stream) {
  stream.SetPosition(0);
  LoadFromBytes(stream.ReadToEnd());
}

void PSTTFFile::LoadFromBytes(std::span<const uint8_t> data) {
  const SfntDirectory directory = ReadSfntDirectory(data);
  if (!directory.Complete || data.size() < 12)
    ThrowBadFont("The table directory lies outside the font file");
  version_ = directory.Version;
  core::ReadOnlyMemoryStream m(data);
  PSTTFStream s(m);
  // The outer loop runs over the sections and not over the directory, so the reading order does
  // not depend on the order of the records in the file. The first record with the tag is used, and
  // a section without one is left reset.
  for (auto& section : sections_) {
    section->Reset();
    for (const SfntTableRecord& r : directory.Records) {
      const uint32_t tag = RawTagToSectionTag(reinterpret_cast<const uint8_t*>(r.Tag.data()));
      if (tag != section->Tag()) continue;
      section->TableEntryData() = {r.Checksum, r.Length, r.Offset, tag};
      section->Read(s);
      break;
    }
  }
}

void PSTTFFile::LoadFromFile(const core::String& fileName) {
  core::FileStream f(fileName, core::FileMode::OpenRead);
  LoadFromStream(f);
}

void PSTTFFile::LoadTables(std::span<const uint8_t> program) {
  // An earlier load may have stopped halfway, so whatever it left in the sections is dropped
  // before anything is read.
  ResetDirectory();
  // The tables as the program's directory places them, each handed over alone.
  const SfntDirectory directory = ReadSfntDirectory(program);
  auto find = [&](uint32_t tag, std::span<const uint8_t>& table) {
    for (const SfntTableRecord& r : directory.Records) {
      if (RawTagToSectionTag(reinterpret_cast<const uint8_t*>(r.Tag.data())) != tag) continue;
      // A table that does not fit in the program counts as absent here, where LoadFromBytes would
      // reject the whole font.
      if (!r.Fits(program.size())) return false;
      table = program.subspan(r.Offset, r.Length);
      return true;
    }
    return false;
  };
  for (auto& section : sections_) {
    std::span<const uint8_t> table;
    bool found = find(section->Tag(), table);
    section->SetExists(found);
    if (!found) continue;
    section->TableEntryData().Length = static_cast<uint32_t>(table.size());
    core::ReadOnlyMemoryStream m(table);
    PSTTFStream s(m);
    // ReadData is called directly, without the offset handling of Read, because this stream holds
    // one table and already stands at its start.
    section->ReadData(s);
  }
}

void PSTTFFile::LoadFromFont(const platform::fonts::Font& font) {
  std::vector<uint8_t> program;
  if (!ReadFontProgram(font, program))
    throw PSTTFFileException(u"The font program of \"" + font.Name() + u"\" cannot be read");
  try {
    LoadFromBytes(program);
  } catch (const std::exception&) {
    // A second, more lenient attempt for programs whose directory or tables fail the strict load.
    // What it throws is not caught here and reaches the caller, also out of the constructor that
    // takes a font.
    LoadTables(program);
  }
}

void PSTTFFile::SaveToStream(core::Stream& stream) {
  // Each table's bytes, laid out as every sfnt the PDF engine writes.
  std::vector<std::unique_ptr<core::MemoryStream>> bytes;
  // The entries hold views into the memory streams above, not copies. The streams are held by
  // pointer so that they stay in place when the vector grows, and they must live until the file
  // has been put together.
  std::vector<SfntTableData> tables;
  for (auto& section : sections_) {
    if (!section->Exists()) continue;
    bytes.push_back(std::make_unique<core::MemoryStream>());
    PSTTFStream s(*bytes.back());
    section->WriteData(s);
    const uint32_t tag = section->Tag();
    tables.push_back({std::string{char(tag), char(tag >> 8), char(tag >> 16), char(tag >> 24)},
                      std::span<const uint8_t>(bytes.back()->Data())});
  }
  const std::vector<uint8_t> out = WriteSfntFile(kSfntTrueTypeVersion, std::move(tables));
  stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void PSTTFFile::SaveToFile(const core::String& fileName) {
  core::MemoryStream m;
  SaveToStream(m);
  // The font is built in memory first, so an error while writing the tables leaves an existing
  // file of that name untouched.
  core::WriteFileAtomic(fileName, std::span<const uint8_t>(m.Data()));
}

void PSTTFFile::Rebuild(PSTTFCharCacheList& charList) {
  // The two tables are left out when saving, but the decoded character map stays in memory and
  // GetGlyphIndex still answers afterwards.
  cmap_->SetExists(false);
  os2_->SetExists(false);
  auto& glyphs = glyf_->Glyphs();
  // Glyph index -> its info, so the closure stays linear in the glyphs used.
  std::vector<PSTTFGlyphInfo*> byIndex(65536, nullptr);
  // These pointers belong to the glyph list. They are used for the closure and must not be touched
  // after the erase below, which destroys the dropped glyphs.
  for (auto& g : glyphs) byIndex[g->Index()] = g.get();
  // Glyph 0 always stays, with its components.
  std::vector<uint16_t> roots{0};
  for (size_t i = 0; i < charList.Count(); ++i)
    roots.push_back(charList.GetCacheItem(i).GlyphIndex);
  std::vector<bool> kept(65536, false);
  for (uint16_t index :
       GlyphSubsetClosure(roots, [&](uint16_t index, std::vector<uint16_t>&components) {
         const PSTTFGlyphInfo* g = byIndex[index];
         if (!g) return false;
         for (size_t i = 0; i < g->ComponentCount(); ++i)
           components.push_back(g->GetComponentGlyph(i));
         return true;
       }))
    kept[index] = true;
  // Removal keeps the order of the remaining glyphs, ascending by index as they were read. Glyphs
  // are not renumbered, so the horizontal metrics and the component references still match.
  glyphs.erase(std::remove_if(glyphs.begin(), glyphs.end(),
                              [&](const auto& g) { return !kept[g->Index()]; }),
               glyphs.end());
  charList.SortByGlyphIndex();
  std::vector<SubsetGlyphSize> sizes;
  sizes.reserve(glyphs.size());
  for (const auto& g : glyphs) sizes.push_back({g->Index(), g->DataSize()});
  std::vector<uint32_t>& offsets = loca_->Offsets();
  // The former glyph count is passed on, because dropped glyphs keep their index and merely lose
  // their outline. Without locations there is nothing to recompute, and the test also avoids 0 -
  // 1.
  if (!offsets.empty()) offsets = SubsetGlyphOffsets(sizes, offsets.size() - 1, 1);
}

uint16_t PSTTFFile::GetGlyphIndex(uint16_t charCode) const {
  return cmap_->GetMap(charCode);
}

uint16_t PSTTFFile::GetCharCodeByGlyphIndex(uint16_t glyphIndex) const {
  return cmap_->CharCodeOf(glyphIndex);
}

int32_t PSTTFFile::GetCharWidthByGlyphIndex(uint16_t glyphIndex) const {
  const auto* e = hmtx_->GetEntry(glyphIndex);
  uint16_t upem = UnitsPerEm();
  if (!e || upem == 0) return 0;
  // Widths are given in thousandths of the em, as PDF font widths are. An advance of 1229 in a
  // font of 2048 units gives 600.1, rounded to 600.
  float s = 1000.0f / static_cast<float>(upem);
  return static_cast<int32_t>(std::nearbyint(static_cast<float>(e->first) * s));
}

int32_t PSTTFFile::GetCharWidthByCode(uint16_t charCode) const {
  return GetCharWidthByGlyphIndex(GetGlyphIndex(charCode));
}

bool ReadFontProgram(const platform::fonts::Font& font, std::vector<uint8_t>& data) {
  // A font is made, measured and embedded from one program; the last few read are kept so
  // that the program is read from its file once (a collection's face is copied out anew
  // each time otherwise).
  struct CachedProgram {
    core::String Name;
    bool Bold, Italic;
    std::shared_ptr<const std::vector<uint8_t>> Data;
  };
  static std::mutex lock;
  static std::vector<CachedProgram> cache;
  const bool bold = font.Style().Has(platform::fonts::FontStyle::Bold);
  const bool italic = font.Style().Has(platform::fonts::FontStyle::Italic);
  {
    // The lock covers the search and the copy, but not the file read below, so a slow read does
    // not hold up other threads. Two threads may therefore read the same font and both store it; a
    // search takes the first entry.
    std::lock_guard<std::mutex> guard(lock);
    for (const CachedProgram& c : cache)
      if (c.Bold == bold && c.Italic == italic && c.Name == font.Name()) {
        data = *c.Data;
        return true;
      }
  }
  platform::fonts::InstalledFontFile file;
  if (!platform::fonts::ReadInstalledFontFile(font.Name(), bold, italic, file) || file.Data.empty())
    return false;
  auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(file.Data));
  data = *shared;
  std::lock_guard<std::mutex> guard(lock);
  constexpr size_t kKept = 8;
  // When 8 programs are held, the one stored longest ago goes, however recently it was used.
  // Failed reads are not stored and are tried again on the next call.
  if (cache.size() == kKept) cache.erase(cache.begin());
  cache.push_back({font.Name(), bold, italic, std::move(shared)});
  return true;
}

std::unique_ptr<PSTTFFile> LoadFontCMap(std::span<const uint8_t> cmapTable) {
  if (cmapTable.empty()) return nullptr;
  auto file = std::make_unique<PSTTFFile>();
  try {
    PSTTFAbstractSection& cmap = file->GetSection(1);
    // The span is the bare table, so the record is made up by hand: offset 0 and the span's
    // length, which Read checks before it decodes.
    cmap.TableEntryData() = {0, static_cast<uint32_t>(cmapTable.size()), 0, cmap.Tag()};
    core::ReadOnlyMemoryStream m(cmapTable);
    PSTTFStream s(m);
    cmap.Read(s);
    // Just the character map is filled in this file. Code and glyph lookups work, while the widths
    // come out as 0 because no metrics were read.
    return file;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace qv::pdf
