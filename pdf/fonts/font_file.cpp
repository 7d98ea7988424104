// Reading the table directory and the tables of a font program, and writing the tables
// whose model changed.
#include "pdf/fonts/font_file.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "core/exception.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/font_file_glyf.h"
#include "pdf/fonts/font_tables_data.h"
#include "pdf/fonts/sfnt_directory.h"

namespace qv::pdf {

namespace font_file_detail {

using TableCreator = std::unique_ptr<FontFileBinaryTable> (*)(std::vector<uint8_t>);

// Gives each table class's constructor one common function type, so that the classes can sit side
// by side in a map of pointers. The constructors do the parsing, so a table that comes back has
// already read what it can from its own bytes.
template <typename T>
std::unique_ptr<FontFileBinaryTable> CreateTableOf(std::vector<uint8_t> data) {
  return std::make_unique<T>(std::move(data));
}

// The table classes by tag; every other tag keeps its bytes in a plain table.
TableCreator FindTableCreator(std::string_view tag) {
  // Built once, on the first call. The keys are views, so each Tag() must return text that lives
  // as long as the program, as a string literal does.
  static const std::unordered_map<std::string_view, TableCreator> creators = {
      {FontFileCFFTable::Tag(), CreateTableOf<FontFileCFFTable>},
      {FontFileCMapTable::Tag(), CreateTableOf<FontFileCMapTable>},
      {FontFileGlyphTable::Tag(), CreateTableOf<FontFileGlyphTable>},
      {FontFileLocaTable::Tag(), CreateTableOf<FontFileLocaTable>},
      {FontFileHeadTable::Tag(), CreateTableOf<FontFileHeadTable>},
      {FontFileHheaTable::Tag(), CreateTableOf<FontFileHheaTable>},
      {FontFileHmtxTable::Tag(), CreateTableOf<FontFileHmtxTable>},
      {FontFileKernTable::Tag(), CreateTableOf<FontFileKernTable>},
      {FontFileMaxpTable::Tag(), CreateTableOf<FontFileMaxpTable>},
      {FontFileNameTable::Tag(), CreateTableOf<FontFileNameTable>},
      {FontFileOS2Table::Tag(), CreateTableOf<FontFileOS2Table>},
      {FontFilePostTable::Tag(), CreateTableOf<FontFilePostTable>},
  };
  // Null is the answer for an unlisted tag; ReadTables then makes a plain FontFileBinaryTable,
  // whose bytes are carried along unparsed.
  const auto it = creators.find(tag);
  return it == creators.end() ? nullptr : it->second;
}

}  // namespace font_file_detail

namespace ffd = font_file_detail;

// --- PANOSE ------------------------------------------------------------------------------

FontFilePanose FontFilePanose::Create(FontTableReader& reader) {
  // The struct declares its members in alphabetical order, not in file order, so the bytes are
  // assigned by name and cannot be copied in as a block. The caller's reader moves on by ten
  // bytes.
  FontFilePanose panose;
  panose.FamilyKind = reader.Byte();
  panose.SerifStyle = reader.Byte();
  panose.Weight = reader.Byte();
  panose.Proportion = reader.Byte();
  panose.Contrast = reader.Byte();
  panose.StrokeVariation = reader.Byte();
  panose.ArmStyle = reader.Byte();
  panose.LetterForm = reader.Byte();
  panose.Midline = reader.Byte();
  panose.XHeight = reader.Byte();
  return panose;
}

// The order here has to match Create, or a table that is read and regenerated would come back with
// its classification bytes swapped.
void FontFilePanose::Write(FontTableWriter& writer) const {
  for (const uint8_t value : {FamilyKind, SerifStyle, Weight, Proportion, Contrast, StrokeVariation,
                              ArmStyle, LetterForm, Midline, XHeight})
    writer.Byte(value);
}

// The OR of the ten bytes is 0 only when every one of them is 0.
bool FontFilePanose::IsDefault() const {
  return (FamilyKind | SerifStyle | Weight | Proportion | Contrast | StrokeVariation | ArmStyle |
          LetterForm | Midline | XHeight) == 0;
}

// --- Table base --------------------------------------------------------------------------

FontFileBinaryTable::FontFileBinaryTable(std::vector<uint8_t> data) : data_(std::move(data)) {}

FontFileBinaryTable::~FontFileBinaryTable() = default;

// The bytes are cleared first because FontTableWriter appends. A class that sets needWrite_ must
// therefore override DoApplyChanges or this method: the base DoApplyChanges writes nothing, and
// the table would end up empty. The flag stays set, so a second call writes the model again.
void FontFileBinaryTable::ApplyChanges() {
  if (!needWrite_) return;
  data_.clear();
  DoApplyChanges();
}

// Works on a copy, so DataSize() keeps giving the unpadded length. Five bytes become (5 + 3) / 4 *
// 4 = 8; eight stay eight.
std::vector<uint8_t> FontFileBinaryTable::AlignedTableData() const {
  std::vector<uint8_t> aligned = data_;
  aligned.resize((aligned.size() + 3) / 4 * 4, 0);
  return aligned;
}

// --- head --------------------------------------------------------------------------------

FontFileHeadTable::FontFileHeadTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
  // A table built without data keeps its zero defaults. Reading on would fill the fields with the
  // reader's 0xFF bytes, a unitsPerEm of -1 for instance. The name is set before this, so an empty
  // table can still be stored under its tag.
  if (data_.empty()) return;
  FontTableReader r(data_);
  // The reads follow the file layout, 54 bytes in all, and each one moves the reader on.
  // DoApplyChanges repeats the same order and widths, so a field changed here must change there
  // too.
  version_ = r.ULong();
  fontRevision_ = r.ULong();
  checkSumAdjustment_ = r.ULong();
  magicNumber_ = r.ULong();
  flags_ = r.UShort();
  unitsPerEm_ = r.Short();
  created_ = r.ULongLong();
  modified_ = r.ULongLong();
  xMin_ = r.Short();
  yMin_ = r.Short();
  xMax_ = r.Short();
  yMax_ = r.Short();
  macStyle_ = r.UShort();
  lowestRecPPEM_ = r.Short();
  fontDirectionHint_ = r.Short();
  // Any value but 0 counts as Long, also the all-ones value of a truncated table. It is written
  // back as 1.
  indexToLocFormat_ =
      r.Short() == 0 ? FontFileIndexToLocFormat::Short : FontFileIndexToLocFormat::Long;
  glyphDataFormat_ = r.Short();
}

// Setting the format already in use returns early, so an untouched table keeps its original bytes
// instead of being regenerated.
void FontFileHeadTable::SetIndexToLocFormat(FontFileIndexToLocFormat format) {
  if (indexToLocFormat_ == format) return;
  indexToLocFormat_ = format;
  needWrite_ = true;
}

// The box only grows: with xMin at -50, a glyph reaching -80 moves it to -80, while one at -20
// leaves it alone. An empty map changes nothing. Each entry must point to a glyph, as the pointers
// are used without a check.
void FontFileHeadTable::Validate(
    const std::map<int32_t, std::shared_ptr<const FontFileGlyphDescription>>& glyphs) {
  bool changed = false;
  // Takes the bound by reference, so one helper serves all four edges; `lower` picks whether a
  // smaller or a larger value moves it.
  const auto widen = [&](int16_t& bound, int16_t value, bool lower) {
    if (lower ? value < bound : value > bound) {
      bound = value;
      changed = true;
    }
  };
  for (const auto& [index, glyph] : glyphs) {
    widen(xMin_, glyph->XMin(), true);
    widen(yMin_, glyph->YMin(), true);
    widen(xMax_, glyph->XMax(), false);
    widen(yMax_, glyph->YMax(), false);
  }
  // The flag is raised but never lowered here, so a change still waiting from SetIndexToLocFormat
  // is not lost.
  if (changed) needWrite_ = true;
}

// Runs with data_ already emptied by ApplyChanges. The fields go out in the order in which the
// constructor reads them.
void FontFileHeadTable::DoApplyChanges() {
  FontTableWriter w(data_);
  w.ULong(version_);
  w.ULong(fontRevision_);
  w.ULong(checkSumAdjustment_);
  w.ULong(magicNumber_);
  w.UShort(flags_);
  w.Short(unitsPerEm_);
  w.ULongLong(created_);
  w.ULongLong(modified_);
  w.Short(xMin_);
  w.Short(yMin_);
  w.Short(xMax_);
  w.Short(yMax_);
  w.UShort(macStyle_);
  w.Short(lowestRecPPEM_);
  w.Short(fontDirectionHint_);
  w.Short(indexToLocFormat_ == FontFileIndexToLocFormat::Short ? 0 : 1);
  w.Short(glyphDataFormat_);
}

// --- hhea --------------------------------------------------------------------------------

FontFileHheaTable::FontFileHheaTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
  // Without data the metric count stays 0. Reading on would make it 65535 out of missing bytes.
  if (data_.empty()) return;
  FontTableReader r(data_);
  version_ = r.ULong();
  ascender_ = r.Short();
  descender_ = r.Short();
  lineGap_ = r.Short();
  advanceWidthMax_ = r.Short();
  minLeftSideBearing_ = r.Short();
  minRightSideBearing_ = r.Short();
  xMaxExtent_ = r.Short();
  caretSlopeRise_ = r.Short();
  caretSlopeRun_ = r.Short();
  r.Skip(10);  // caret offset and four reserved values
  metricDataFormat_ = r.Short();
  numberOfHMetrics_ = r.UShort();
}

// One nonzero value of the two is enough to leave the table as it is. In a font without OS/2,
// FontFileFontMetrics takes its ascent and descent from here, and two zeros would leave a line
// with no height beyond the line gap.
void FontFileHheaTable::Validate() {
  if (ascender_ != 0 || descender_ != 0) return;
  ascender_ = 1;
  descender_ = -1;
  needWrite_ = true;
}

void FontFileHheaTable::DoApplyChanges() {
  FontTableWriter w(data_);
  w.ULong(version_);
  // The five zeros take the place of the ten bytes the constructor skips. They keep the metric
  // data format at offset 32 and the metric count at offset 34.
  for (const int16_t value :
       {ascender_, descender_, lineGap_, advanceWidthMax_, minLeftSideBearing_,
        minRightSideBearing_, xMaxExtent_, caretSlopeRise_, caretSlopeRun_, int16_t{0}, int16_t{0},
        int16_t{0}, int16_t{0}, int16_t{0}, metricDataFormat_})
    w.Short(value);
  w.UShort(static_cast<uint32_t>(numberOfHMetrics_) & 0xFFFF);
}

// --- hmtx --------------------------------------------------------------------------------

FontFileHmtxTable::FontFileHmtxTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  // Nothing is parsed yet: how many long metrics the bytes hold is known only from hhea, which may
  // come later in the directory. FillAdvanceWidths reads the advances once that count is at hand.
  name_ = Tag();
}

// Each glyph gets a full four-byte metric, two for the advance and two for the left side bearing.
// A negative count gives an empty table.
std::unique_ptr<FontFileHmtxTable> FontFileHmtxTable::Create(int32_t glyphCount) {
  return std::make_unique<FontFileHmtxTable>(
      std::vector<uint8_t>(static_cast<size_t>(std::max(glyphCount, 0)) * 4, 0));
}

// With 3 metrics of 500, 600 and 700 and 5 glyphs, the result is 500, 600, 700, 700, 700. This is
// how a monospaced font can store a single advance for all its glyphs. Negative counts are taken
// as 0.
const std::vector<int16_t>& FontFileHmtxTable::FillAdvanceWidths(int32_t metricCount,
                                                                 int32_t glyphCount) {
  metricCount = std::max(metricCount, 0);
  const size_t count = static_cast<size_t>(std::max(metricCount, std::max(glyphCount, 0)));
  advanceWidths_.assign(count, 0);
  // Without metrics there is no advance to repeat: every width stays 0.
  if (metricCount == 0 || data_.size() < static_cast<size_t>(metricCount) * 4)
    return advanceWidths_;
  FontTableReader r(data_);
  for (int32_t i = 0; i < metricCount; ++i) {
    advanceWidths_[static_cast<size_t>(i)] = r.Short();
    // Passes over the left side bearing that follows each advance.
    r.Skip(2);
  }
  // metricCount is at least 1 here, so the index of the last metric is valid. With as many metrics
  // as glyphs, or more, the range is empty and nothing is repeated.
  std::fill(advanceWidths_.begin() + metricCount, advanceWidths_.end(),
            advanceWidths_[static_cast<size_t>(metricCount - 1)]);
  return advanceWidths_;
}

// Only records the size and raises the flag; the padding happens in ApplyChanges, so this has to
// run first. Four bytes are counted for every glyph: 10 metrics and 12 glyphs ask for 48. A
// missing hhea or maxp counts as 0.
void FontFileHmtxTable::Validate(FontFile& file) {
  const FontFileHheaTable* hhea = file.HheaTable();
  const FontFileMaxpTable* maxp = file.MaxpTable();
  expectedDataSize_ =
      4 * std::max(hhea ? hhea->NumberOfHMetrics() : 0, maxp ? maxp->NumGlyphs() : 0);
  if (data_.size() < static_cast<size_t>(expectedDataSize_)) needWrite_ = true;
}

// Replaces the base version, which would clear the bytes with no model to rebuild them from.
// Existing metrics stay in place, zeros are added at the end, and a longer table is never cut.
void FontFileHmtxTable::ApplyChanges() {
  if (!needWrite_) return;
  if (data_.size() < static_cast<size_t>(expectedDataSize_))
    data_.resize(static_cast<size_t>(expectedDataSize_), 0);
}

// --- maxp --------------------------------------------------------------------------------

FontFileMaxpTable::FontFileMaxpTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
}

std::unique_ptr<FontFileMaxpTable> FontFileMaxpTable::Create(int32_t glyphCount) {
  std::vector<uint8_t> data;
  FontTableWriter w(data);
  // Version 0.5 as a 16.16 number, followed by the glyph count, of which the low 16 bits are kept.
  w.ULong(0x00005000);
  w.UShort(static_cast<uint32_t>(glyphCount) & 0xFFFF);
  return std::make_unique<FontFileMaxpTable>(std::move(data));
}

// Read from the bytes on each call, behind the four-byte version, so a count set by SetNumGlyphs
// shows at once. A table of four bytes or fewer answers 65535, as missing bytes read as 0xFF.
int32_t FontFileMaxpTable::NumGlyphs() const {
  FontTableReader r(data_, 4);
  return r.UShort();
}

// Stores the count high byte first: 300 is 0x012C and becomes 0x01, 0x2C. The bytes themselves are
// the model, so needWrite_ is left alone; raising it would make the base ApplyChanges empty the
// table.
void FontFileMaxpTable::SetNumGlyphs(int32_t count) {
  if (data_.size() < 6) data_.resize(6, 0);
  data_[4] = static_cast<uint8_t>(count >> 8);
  data_[5] = static_cast<uint8_t>(count);
}

// --- kern --------------------------------------------------------------------------------

FontFileKernTable::FontFileKernTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
  // No check for empty data is needed: the count would read as 65535, but the loop ends at once
  // because start 4 lies past the end.
  FontTableReader r(data_);
  r.Skip(2);
  const uint32_t tableCount = r.UShort();
  size_t start = 4;
  for (uint32_t t = 0; t < tableCount && start < data_.size(); ++t) {
    FontTableReader sub(data_, start);
    sub.Skip(2);
    const uint32_t length = sub.UShort();
    const uint32_t coverage = sub.UShort();
    // Accepts format 0 subtables with plain horizontal kerning and ignores the override bit:
    // 0x0001 and 0x0009 pass, while 0x0003 (minimum values) and 0x0101 (another format) are passed
    // over.
    if ((coverage & ~0x0008u) == 1) {
      // Each pair takes six bytes: no more pairs are read than the table holds.
      const size_t declared = sub.UShort();
      // Skips the three binary search fields; the pairs go into a hash map, which has no use for
      // them.
      sub.Skip(6);
      const size_t pairs = std::min(declared, sub.Remaining() / 6);
      for (size_t i = 0; i < pairs; ++i) {
        // The two glyph ids are read as one number, the left glyph in the high half, which is the
        // key GetKerning builds. It is read in its own statement, before the value, because the
        // order of a call's arguments is not fixed.
        const uint32_t key = sub.ULong();
        // emplace keeps the first value of a pair, so a repeat in this or a later subtable has no
        // effect.
        kerning_.emplace(key, sub.Short());
      }
    }
    // A length of 0 would leave start where it is, and the same subtable would be read again for
    // each remaining count.
    if (length == 0) break;
    start += length;
  }
}

// Glyphs 3 and 5 give the key 3 * 65536 + 5 = 196613. The second index must stay below 65536, or
// it would spill into the first one's half. A pair that is not listed has a kerning of 0.
int16_t FontFileKernTable::GetKerning(int32_t glyphIndex1, int32_t glyphIndex2) const {
  const auto it = kerning_.find(static_cast<uint32_t>(glyphIndex1) * 65536u +
                                static_cast<uint32_t>(glyphIndex2));
  return it == kerning_.end() ? 0 : it->second;
}

// --- post --------------------------------------------------------------------------------

FontFilePostTable::FontFilePostTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
  if (data_.empty()) return;
  FontTableReader r(data_);
  version_ = r.ULong();
  // A 16.16 fixed-point number: 0xFFF40000 is -786432, and divided by 65536 that is -12 degrees.
  italicAngle_ = static_cast<float>(r.Long() / 65536.0);
  underlinePosition_ = r.Short();
  underlineThickness_ = r.Short();
  isFixedPitch_ = r.ULong() != 0;
  minMemType42_ = r.ULong();
  maxMemType42_ = r.ULong();
  minMemType1_ = r.ULong();
  maxMemType1_ = r.ULong();
  // Version 1.0 means the standard Macintosh glyph order, with no names stored. Version 2.0 has
  // indexes and strings behind the 32-byte header. For any other version glyphNames_ stays empty.
  if (version_ == 0x00010000) {
    glyphNames_.assign(std::begin(font_tables::kMacintoshGlyphNames),
                       std::end(font_tables::kMacintoshGlyphNames));
  } else if (version_ == 0x00020000 && data_.size() > 32) {
    // Each index takes two bytes: a count beyond the table reads no more than it holds.
    // (The count is read first: the order of a call's arguments is the compiler's.)
    const size_t declaredCount = r.UShort();
    const size_t glyphCount = std::min<size_t>(declaredCount, r.Remaining() / 2);
    std::vector<int16_t> indexes(glyphCount);
    for (int16_t& index : indexes) index = r.Short();
    std::vector<std::string> strings;
    // The rest of the table is a run of strings, each behind its length byte. The length is
    // clipped to what remains, so a truncated last string is kept in part.
    while (r.Remaining() > 0) {
      const size_t declared = r.Byte();  // read before Remaining() is asked
      const size_t length = std::min<size_t>(declared, r.Remaining());
      const auto bytes = data_.begin() + static_cast<std::ptrdiff_t>(r.Position());
      strings.emplace_back(bytes, bytes + static_cast<std::ptrdiff_t>(length));
      r.Skip(length);
    }
    glyphNames_.reserve(glyphCount);
    // Adds exactly one name per index, so that the list stays indexed by glyph id. Index 36 is
    // taken from the standard names, 260 is the third stored string (260 - 258 = 2), and an index
    // with no name behind it gets ".notdef" to hold its place.
    for (const int16_t index : indexes) {
      if (index >= 0 && index < 258)
        glyphNames_.emplace_back(font_tables::kMacintoshGlyphNames[index]);
      else if (index >= 258 && static_cast<size_t>(index - 258) < strings.size())
        glyphNames_.push_back(strings[static_cast<size_t>(index - 258)]);
      else
        glyphNames_.emplace_back(".notdef");
    }
  }
}

// --- name --------------------------------------------------------------------------------

FontFileNameTable::FontFileNameTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
  // The header alone takes six bytes, so a table no longer than that has no records. The reader
  // then starts at 2, behind the format field.
  if (data_.size() <= 6) return;
  FontTableReader r(data_, 2);
  // Each record takes twelve bytes: no more are read than the table holds.
  const int16_t count = r.Short();
  const int32_t stringOffset = r.Short();
  // The count is read as a signed number; a negative one is taken as 0 records.
  const size_t records =
      std::min<size_t>(count > 0 ? static_cast<size_t>(count) : 0, r.Remaining() / 12);
  namingTable_.reserve(records);
  for (size_t i = 0; i < records; ++i) {
    FontFileNameRecord record;
    record.PlatformID = static_cast<FontFilePlatformID>(r.UShort() & 0xFF);
    record.EncodingID = static_cast<uint8_t>(r.UShort());
    record.LanguageID = r.UShort();
    record.NameID = r.UShort();
    const int64_t length = r.UShort();
    // A record's offset counts from the string storage, not from the table, so both are added. In
    // 64 bits neither this sum nor the end of the string can overflow, and a negative storage
    // offset is caught by the test below.
    const int64_t start = int64_t{stringOffset} + r.UShort();
    if (start >= 0 && start + length <= static_cast<int64_t>(data_.size())) {
      const auto from = data_.begin() + start;
      record.NameBytes.assign(from, from + length);
      // Microsoft strings are UTF-16 with the high byte first: 0x00 0x41 becomes "A". An odd last
      // byte is left out of Name but stays in NameBytes.
      if (record.PlatformID == FontFilePlatformID::Microsoft) {
        for (size_t k = 0; k + 1 < record.NameBytes.size(); k += 2)
          record.Name.push_back(
              static_cast<char16_t>(record.NameBytes[k] << 8 | record.NameBytes[k + 1]));
      } else {
        for (const uint8_t b : record.NameBytes) record.Name.push_back(b);
      }
    }
    // A record whose string lies outside the table is still added, with its ids and an empty name.
    namingTable_.push_back(std::move(record));
  }
}

core::String FontFileNameTable::FindName(int32_t platformId, int32_t encodingId, int32_t nameId,
                                         int32_t languageId) const {
  for (const FontFileNameRecord& record : namingTable_)
    if (static_cast<int32_t>(record.PlatformID) == platformId && record.EncodingID == encodingId &&
        record.NameID == nameId && record.LanguageID == languageId)
      return record.Name;
  // An empty result therefore has two meanings: no record matched, or the first match had an empty
  // name.
  return {};
}

const core::String& FontFileNameTable::FamilyName() {
  // Microsoft platform, Unicode encoding, family name, US English.
  if (familyName_.empty()) familyName_ = FindName(3, 1, 1, 1033);
  return familyName_;
}

const core::String& FontFileNameTable::MacFamilyName() {
  // Macintosh platform, Roman encoding, family name, English.
  if (macFamilyName_.empty()) macFamilyName_ = FindName(1, 0, 1, 0);
  return macFamilyName_;
}

const core::String& FontFileNameTable::PostScriptName() {
  // Name id 6 is the PostScript name; only the Macintosh Roman English record is asked, so a font
  // that has it for Microsoft alone answers "".
  if (postScriptName_.empty()) postScriptName_ = FindName(1, 0, 6, 0);
  return postScriptName_;
}

// --- OS/2 --------------------------------------------------------------------------------

FontFileOS2Table::FontFileOS2Table(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
  if (data_.empty()) return;
  FontTableReader r(data_);
  // The version comes first because it decides how long the table is: 78 bytes for version 0, 86
  // for 1, 96 for 2 to 4 and 100 from 5 on.
  version_ = r.UShort();
  avgCharWidth_ = r.Short();
  weightClass_ = r.Short();
  widthClass_ = r.UShort();
  embeddingType_ = r.UShort();
  subscriptXSize_ = r.Short();
  subscriptYSize_ = r.Short();
  subscriptXOffset_ = r.Short();
  subscriptYOffset_ = r.Short();
  superscriptXSize_ = r.Short();
  superscriptYSize_ = r.Short();
  superscriptXOffset_ = r.Short();
  superscriptYOffset_ = r.Short();
  strikeoutSize_ = r.Short();
  strikeoutPosition_ = r.Short();
  familyClass_ = r.Short();
  // Shares this reader, which then stands just behind the ten PANOSE bytes, at the Unicode ranges.
  panose_ = FontFilePanose::Create(r);
  for (uint32_t& range : unicodeRange_) range = r.ULong();
  for (int i = 0; i < 4; ++i) vendor_.push_back(static_cast<char>(r.Byte()));
  selection_ = r.UShort();
  firstCharIndex_ = r.UShort();
  lastCharIndex_ = r.UShort();
  typoAscender_ = r.Short();
  typoDescender_ = r.Short();
  typoLineGap_ = r.Short();
  winAscent_ = r.UShort();
  winDescent_ = r.UShort();
  // Fields that a version lacks stay 0 instead of picking up missing bytes as 0xFF. For version 0
  // this also makes IsSymbolic() false.
  if (version_ != 0) {
    codePageRange1_ = r.ULong();
    codePageRange2_ = r.ULong();
  }
  if (version_ >= 2) {
    xHeight_ = r.Short();
    capHeight_ = r.Short();
    defaultChar_ = r.UShort();
    breakChar_ = r.UShort();
    maxContext_ = r.UShort();
  }
  if (version_ >= 5) {
    lowerOpticalPointSize_ = r.UShort();
    upperOpticalPointSize_ = r.UShort();
  }
}

// Marks the table for regeneration even when the value is the same as before.
void FontFileOS2Table::SetWinAscent(uint16_t value) {
  winAscent_ = value;
  needWrite_ = true;
}

void FontFileOS2Table::SetWinDescent(uint16_t value) {
  winDescent_ = value;
  needWrite_ = true;
}

// Mirrors the constructor, including its version tests. If the two drifted apart, a regenerated
// table would have a length or layout that does not fit its version number.
void FontFileOS2Table::DoApplyChanges() {
  FontTableWriter w(data_);
  w.UShort(version_);
  // The casts to a signed type only let the values share one list; the two bytes written are the
  // same.
  for (const int16_t value :
       {avgCharWidth_, weightClass_, static_cast<int16_t>(widthClass_),
        static_cast<int16_t>(embeddingType_), subscriptXSize_, subscriptYSize_, subscriptXOffset_,
        subscriptYOffset_, superscriptXSize_, superscriptYSize_, superscriptXOffset_,
        superscriptYOffset_, strikeoutSize_, strikeoutPosition_, familyClass_})
    w.Short(value);
  panose_.Write(w);
  for (const uint32_t range : unicodeRange_) w.ULong(range);
  // The vendor id always takes four bytes. A table built without data has an empty vendor_ and
  // gets four spaces, which keeps the later fields at their offsets.
  for (size_t i = 0; i < 4; ++i)
    w.Byte(i < vendor_.size() ? static_cast<uint8_t>(vendor_[i]) : ' ');
  w.UShort(selection_);
  w.UShort(firstCharIndex_ & 0xFFFF);
  w.UShort(lastCharIndex_ & 0xFFFF);
  w.Short(typoAscender_);
  w.Short(typoDescender_);
  w.Short(typoLineGap_);
  w.UShort(winAscent_);
  w.UShort(winDescent_);
  if (version_ != 0) {
    w.ULong(codePageRange1_);
    w.ULong(codePageRange2_);
  }
  if (version_ >= 2) {
    w.Short(xHeight_);
    w.Short(capHeight_);
    w.UShort(defaultChar_);
    w.UShort(breakChar_);
    w.UShort(maxContext_);
  }
  if (version_ >= 5) {
    w.UShort(lowerOpticalPointSize_);
    w.UShort(upperOpticalPointSize_);
  }
}

// --- CFF ---------------------------------------------------------------------------------

FontFileCFFTable::FontFileCFFTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)), originalTableData_(data_) {
  // The parameter was moved into the base, so the original is copied from data_, which is already
  // filled by then. Being a copy, it survives DoApplyChanges, which puts the subset into data_.
  name_ = Tag();
}

// --- Metrics -----------------------------------------------------------------------------

FontFileFontMetrics::FontFileFontMetrics(double ascent, double descent, double lineSpacing,
                                         double unitsPerEm)
    : Ascent(ascent / unitsPerEm),
      Descent(descent / unitsPerEm),
      LineSpacing(lineSpacing / unitsPerEm) {}

// Takes the line metrics from the Windows values of OS/2, from its typographic values when the
// font's selection flag asks for them, or from hhea when there is no OS/2. With neither table they
// stay 0, and without head the box does too.
FontFileFontMetrics::FontFileFontMetrics(FontFile& file) {
  const FontFileHeadTable* head = file.HeadTable();
  // A unitsPerEm of 0 is taken as the common 2048, so no metric divides by zero.
  const double upem = head && head->UnitsPerEm() != 0 ? head->UnitsPerEm() : 2048.0;
  if (head) {
    // Converts font units to thousandths of the em, rounded to whole numbers: 1536 of 2048 units
    // is 750. Top receives yMin and Bottom yMax.
    const auto scaled = [&](int16_t value) {
      return static_cast<float>(std::nearbyint(value * 1000.0 / upem));
    };
    EmBBox = {scaled(head->XMin()), scaled(head->YMin()), scaled(head->XMax()),
              scaled(head->YMax())};
  }
  const FontFileOS2Table* os2 = file.OS2Table();
  const FontFileHheaTable* hhea = file.HheaTable();
  if (os2 && !os2->UseTypoMetrics()) {
    Ascent = os2->WinAscent() / upem;
    // winDescent is already positive below the baseline, so it keeps its sign; the typographic and
    // hhea descenders below are normally negative and are negated.
    Descent = os2->WinDescent() / upem;
    LineSpacing = Ascent + Descent;
    // Adds the part of the hhea line height that the Windows values do not cover. With 1000 units,
    // hhea 900, -200 and gap 100, and Windows 950 and 210, that is 1200 - 1160 = 40 units, or 0.04
    // em. A negative difference adds nothing.
    if (hhea)
      LineSpacing += std::max(0.0, (hhea->LineGap() + hhea->Ascender() - hhea->Descender() -
                                    os2->WinAscent() - os2->WinDescent()) /
                                       upem);
  } else if (os2) {
    Ascent = os2->TypoAscender() / upem;
    Descent = -os2->TypoDescender() / upem;
    LineSpacing = Ascent + Descent + os2->TypoLineGap() / upem;
  } else if (hhea) {
    Ascent = hhea->Ascender() / upem;
    Descent = -hhea->Descender() / upem;
    LineSpacing = Ascent + Descent + hhea->LineGap() / upem;
  }
}

// --- File --------------------------------------------------------------------------------

FontFile::FontFile(std::span<const uint8_t> data, bool isOpenType) {
  // The version follows the caller's flag, not the data. Empty data leave a font without tables,
  // to be filled through AddTable.
  version_ = isOpenType ? std::array<uint8_t, 4>{'O', 'T', 'T', 'O'}
                        : std::array<uint8_t, 4>{0x00, 0x01, 0x00, 0x00};
  if (!data.empty()) ReadTables(data);
}

FontFile::~FontFile() = default;

void FontFile::ReadTables(std::span<const uint8_t> data) {
  // The size of the whole input, a collection's other faces included. IsEqual compares this
  // number.
  initialFontSize_ = static_cast<int64_t>(data.size());
  // The records that lie inside the data; the checksums are never verified. Of a
  // collection, its first face (whose offsets count from the collection's start).
  uint32_t face = 0;
  if (SfntCollection collection;
      ReadSfntCollection(data, collection) && !collection.FaceOffsets.empty())
    face = collection.FaceOffsets.front();
  const SfntDirectory directory = ReadSfntDirectory(data, face);
  // Only a face found at a nonzero offset in a collection sets the version from its own directory;
  // otherwise the isOpenType flag of the constructor decides.
  if (face != 0 && directory.Version == kSfntOpenTypeVersion) version_ = {'O', 'T', 'T', 'O'};
  for (int32_t i = 0; i < static_cast<int32_t>(directory.Records.size()); ++i) {
    const SfntTableRecord& record = directory.Records[static_cast<size_t>(i)];
    const std::string& tag = record.Tag;
    const int64_t offset = record.Offset;
    int64_t length = record.Length;
    // A glyf record of length 0 is taken to run to the end of the data, so the outlines are not
    // dropped by the length test below.
    if (tag == "glyf" && length == 0) length = static_cast<int64_t>(data.size()) - offset;
    if (offset <= 0 || length <= 0 || offset + length > static_cast<int64_t>(data.size()) ||
        tag == "EBLC")
      continue;
    // Each table gets its own copy of its bytes, so the caller's data need not outlive the
    // constructor.
    std::vector<uint8_t> bytes(data.begin() + offset, data.begin() + offset + length);
    const ffd::TableCreator creator = ffd::FindTableCreator(tag);
    std::unique_ptr<FontFileBinaryTable> table =
        creator ? creator(std::move(bytes))
                : std::make_unique<FontFileBinaryTable>(std::move(bytes));
    // AddTable files the table under its name, and a plain table has none of its own, so this has
    // to come first.
    table->SetName(tag);
    table->SetReadPlace(i, offset);
    AddTable(std::move(table));
  }
  // Turns font units into thousandths of the em: 1000 / 2048 = 0.48828125. With a unitsPerEm of 0
  // the factor is 0, and so is every character width.
  if (const FontFileHeadTable* head = HeadTable())
    ttfToFontFileFactor_ = head->UnitsPerEm() == 0 ? 0.0f : 1000.0f / head->UnitsPerEm();
  // Done after the loop because these two depend on other tables, which may stand anywhere in the
  // directory. The offsets of loca are read before the glyphs; without loca, ReadGlyphs is not
  // called.
  if (FontFileLocaTable* loca = LocaTable()) {
    loca->ReadOffsets(*this);
    if (FontFileGlyphTable* glyf = GlyphTable()) glyf->ReadGlyphs(*this);
  }
}

void FontFile::AddTable(std::unique_ptr<FontFileBinaryTable> table) {
  // Copied before the move, after which the table can no longer be asked for its name. If the name
  // is taken, the table already stored stays and the new one is destroyed.
  const std::string name = table->Name();
  if (!tables_.emplace(name, std::move(table)).second)
    throw core::Exception(
        std::string_view("The font file holds the table \"" + name + "\" twice."));
}

// Destroys the table, so pointers to it from FindTable or the typed accessors must not be used
// afterwards.
void FontFile::RemoveTable(std::string_view tag) {
  tables_.erase(std::string(tag));
}

FontFileBinaryTable* FontFile::FindTable(std::string_view tag) const {
  const auto it = tables_.find(std::string(tag));
  return it == tables_.end() ? nullptr : it->second.get();
}

// This and the following accessors look the table up by its class's tag and cast it with
// dynamic_cast. They answer null when the table is absent or when an object of another class is
// stored under the tag. The file keeps ownership.
FontFileCFFTable* FontFile::CFFTable() const {
  return Get<FontFileCFFTable>();
}
FontFileGlyphTable* FontFile::GlyphTable() const {
  return Get<FontFileGlyphTable>();
}
FontFileLocaTable* FontFile::LocaTable() const {
  return Get<FontFileLocaTable>();
}
FontFileCMapTable* FontFile::CMapTable() const {
  return Get<FontFileCMapTable>();
}
FontFileHeadTable* FontFile::HeadTable() const {
  return Get<FontFileHeadTable>();
}
FontFileHheaTable* FontFile::HheaTable() const {
  return Get<FontFileHheaTable>();
}
FontFileHmtxTable* FontFile::HmtxTable() const {
  return Get<FontFileHmtxTable>();
}
FontFileKernTable* FontFile::KernTable() const {
  return Get<FontFileKernTable>();
}
FontFileMaxpTable* FontFile::MaxpTable() const {
  return Get<FontFileMaxpTable>();
}
FontFileNameTable* FontFile::NameTable() const {
  return Get<FontFileNameTable>();
}
FontFileOS2Table* FontFile::OS2Table() const {
  return Get<FontFileOS2Table>();
}
FontFilePostTable* FontFile::PostTable() const {
  return Get<FontFilePostTable>();
}

// The widths are filled on the first call, when hhea and maxp are both loaded, and reused
// afterwards. An advance of 1024 in a font of 2048 units per em gives 500.
float FontFile::GetCharacterWidth(int32_t glyphIndex) {
  FontFileHmtxTable* hmtx = HmtxTable();
  if (!hmtx) return 0;
  if (hmtx->AdvanceWidths().empty()) {
    const FontFileHheaTable* hhea = HheaTable();
    if (!hhea) return 0;
    const FontFileMaxpTable* maxp = MaxpTable();
    hmtx->FillAdvanceWidths(hhea->NumberOfHMetrics(), maxp ? maxp->NumGlyphs() : 0);
  }
  const std::vector<int16_t>& widths = hmtx->AdvanceWidths();
  if (glyphIndex < 0 || static_cast<size_t>(glyphIndex) >= widths.size()) return 0;
  return widths[static_cast<size_t>(glyphIndex)] * ttfToFontFileFactor_;
}

// A null on either side gives false, even when both are null.
bool FontFile::IsEqual(const FontFile* file1, const FontFile* file2) {
  return file1 && file2 && file1->initialFontSize_ == file2->initialFontSize_;
}

std::vector<uint8_t> FontFile::GetCFFData(std::span<const uint8_t> data) {
  // The signature is tested here because the constructor does not check it. TrueType programs and
  // collections start with other bytes and give an empty result.
  if (data.size() < 4 || data[0] != 'O' || data[1] != 'T' || data[2] != 'T' || data[3] != 'O')
    return {};
  const FontFile file(data, true);
  const FontFileCFFTable* cff = file.CFFTable();
  // Returns a copy, since the tables are destroyed together with the local file.
  return cff ? cff->Data() : std::vector<uint8_t>{};
}

}  // namespace qv::pdf
