// The sfnt writer: the table directory with its order, padding and checksums, subsets of
// glyf and CFF fonts, and the name table rewritten with a new font name.
#include <algorithm>
#include <unordered_map>

#include "core/exception.h"
#include "pdf/fonts/cff_program.h"
#include "pdf/fonts/cff_writer.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/font_file_glyf.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/sfnt_directory.h"

namespace qv::pdf {

namespace font_file_writer_detail {

// Unicode to Mac Roman, from the Macintosh encoding's glyph names.
const std::unordered_map<char16_t, uint8_t>& MacRomanCodes() {
  // Built once, on the first call, and shared from then on; the reference stays valid for the rest
  // of the program.
  static const std::unordered_map<char16_t, uint8_t> codes = [] {
    std::unordered_map<char16_t, uint8_t> map;
    for (int code = 0; code < 128; ++code)
      map.emplace(static_cast<char16_t>(code), static_cast<uint8_t>(code));
    // The upper half goes from code to glyph name to Unicode. A code without a name or a Unicode
    // value is left out, and emplace keeps the earlier entry, so a character already reached by a
    // lower code keeps that code.
    for (int code = 128; code < 256; ++code) {
      const core::String* name = qeFontFileMacRomanEncoding().Find(static_cast<uint8_t>(code));
      uint16_t unicode = 0;
      if (name && qeFontFileUnicodeConverter().FindCode(*name, unicode))
        map.emplace(static_cast<char16_t>(unicode), static_cast<uint8_t>(code));
    }
    return map;
  }();
  return codes;
}

// Negative, zero or positive like strcmp, with a prefix before the longer string. Ignoring case
// puts "cmap" before "OS/2", which a byte comparison would reverse.
int CompareTagsIgnoringCase(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace font_file_writer_detail

namespace ffw = font_file_writer_detail;

// --- Table base --------------------------------------------------------------------------

uint32_t FontFileBinaryTable::CalculateCheckSum() const {
  uint32_t sum = SfntChecksum(data_);
  // Bytes 8 to 11 of head hold the checksum adjustment, which depends on the whole file. They form
  // one aligned word of the sum, so subtracting that word counts it as zero; unsigned arithmetic
  // wraps as the checksum does.
  if (name_ == "head" && data_.size() >= 12)
    sum -=
        uint32_t{data_[8]} << 24 | uint32_t{data_[9]} << 16 | uint32_t{data_[10]} << 8 | data_[11];
  return sum;
}

uint32_t FontFileBinaryTable::WriteTableEntry(FontTableWriter& writer, uint32_t offset) {
  // Pending changes go into the bytes first, because the checksum and length below are taken from
  // them.
  ApplyChanges();
  for (size_t k = 0; k < 4; ++k)
    writer.Byte(k < name_.size() ? static_cast<uint8_t>(name_[k]) : ' ');
  writer.ULong(CalculateCheckSum());
  writer.ULong(offset);
  // The directory gets the length without padding, while the return value is the space taken: 10
  // bytes are entered as 10 and advance the offset by 12. An empty table counts as 4 bytes in
  // both, matching the four zero bytes WriteFontData puts out for it.
  writer.ULong(data_.empty() ? 4 : static_cast<uint32_t>(data_.size()));
  return data_.empty() ? 4 : static_cast<uint32_t>((data_.size() + 3) / 4 * 4);
}

// --- name --------------------------------------------------------------------------------

std::unique_ptr<FontFileNameTable> FontFileNameTable::Create(const FontFileCMapTable& cmap,
                                                             core::StringView fontName) {
  auto table = std::make_unique<FontFileNameTable>();
  table->AddName(cmap, fontName);
  return table;
}

void FontFileNameTable::AddName(const FontFileCMapTable& cmap, core::StringView fontName) {
  // Names of 32 characters or more are cut to 31; a name of 31 stays whole.
  const core::String name(fontName.substr(
      0, std::min<size_t>(fontName.size(), fontName.size() >= 32 ? 31 : fontName.size())));
  // The numbers are the standard name IDs: family, subfamily, unique identifier, full name,
  // version and PostScript name.
  const std::pair<uint16_t, core::String> names[] = {{1, name}, {2, u"Regular"}, {3, name},
                                                     {4, name}, {5, u"0.0"},     {6, name}};
  // The old records are discarded, not merged. Six new ones are made for each cmap subtable, with
  // its platform and encoding, so cmap must have its final subtables by now; a cmap without
  // subtables gives an empty name table.
  namingTable_.clear();
  for (const auto& record : cmap.CMapTables()) {
    for (const auto& [id, text] : names) {
      FontFileNameRecord entry;
      entry.PlatformID = record->PlatformId();
      entry.EncodingID = record->EncodingId();
      // 1033 is US English in the Microsoft language numbering; 0 is English in the Macintosh one.
      entry.LanguageID = record->PlatformId() == FontFilePlatformID::Microsoft ? 1033 : 0;
      entry.NameID = id;
      entry.Name = text;
      // Macintosh records hold Mac Roman; the others UTF-16BE.
      if (record->PlatformId() == FontFilePlatformID::Macintosh) {
        const auto& codes = ffw::MacRomanCodes();
        for (const char16_t c : text) {
          const auto it = codes.find(c);
          // A character outside Mac Roman becomes a question mark, so the record keeps one byte
          // per character.
          entry.NameBytes.push_back(it == codes.end() ? '?' : it->second);
        }
      } else {
        for (const char16_t c : text) {
          entry.NameBytes.push_back(static_cast<uint8_t>(c >> 8));
          entry.NameBytes.push_back(static_cast<uint8_t>(c));
        }
      }
      namingTable_.push_back(std::move(entry));
    }
  }
  needWrite_ = true;
}

void FontFileNameTable::DoApplyChanges() {
  FontTableWriter w(data_);
  const size_t count = std::min<size_t>(namingTable_.size(), 0x7FFF);
  w.UShort(0);
  w.UShort(static_cast<uint32_t>(count));
  // The strings start after a 6-byte header and 12 bytes per record: six records put them at 78.
  w.UShort(static_cast<uint32_t>(count * 12 + 6));
  uint32_t offset = 0;
  for (size_t i = 0; i < count; ++i) {
    const FontFileNameRecord& record = namingTable_[i];
    w.UShort(static_cast<uint32_t>(record.PlatformID));
    w.UShort(record.EncodingID);
    w.UShort(record.LanguageID);
    w.UShort(record.NameID);
    w.UShort(static_cast<uint32_t>(record.NameBytes.size()));
    // String offsets count from the start of the string area, not of the table, and are a running
    // total of the lengths before.
    w.UShort(offset & 0xFFFF);
    offset += static_cast<uint32_t>(record.NameBytes.size());
  }
  // The strings must follow in record order, since the offsets above were summed in that order.
  for (size_t i = 0; i < count; ++i) w.Bytes(namingTable_[i].NameBytes);
}

// --- CFF ---------------------------------------------------------------------------------

void FontFileCFFTable::CreateSubset(const std::set<int32_t>& glyphs) {
  // Starts from the whole table, so a parse that yields no program also leaves a complete font.
  subsetData_ = originalTableData_;
  try {
    const Ref<Type1FontCompactFontProgram> program =
        Type1FontCompactFontProgram::Parse(originalTableData_);
    if (program) {
      PDFBytesList charStrings = program->CharStrings();
      // Glyphs outside the set are emptied, not removed: their charstring becomes the single
      // operator 14, endchar. Glyph indices, and with them charset and widths, keep their places.
      for (size_t i = 0; i < charStrings.size(); ++i)
        if (!glyphs.contains(static_cast<int32_t>(i))) charStrings[i] = {14};
      program->SetCharStrings(std::move(charStrings));
      subsetData_ = CompactFontFormatTopDictIndexWriter::Write(*program);
    }
  } catch (const core::Exception&) {
    subsetData_ = originalTableData_;  // a program that does not parse is kept whole
  }
  needWrite_ = true;
}

// --- File --------------------------------------------------------------------------------

std::vector<uint8_t> FontFile::GetData() {
  std::vector<std::string> tags;
  for (const auto& [tag, table] : tables_) tags.push_back(tag);
  return WriteFontData(std::move(tags));
}

// Writes the tables named by the tags; a tag the font lacks is skipped and a repeated one counts
// once. Change flags are collected first, as they decide whether the original layout can be kept.
std::vector<uint8_t> FontFile::WriteFontData(std::vector<std::string> tags) {
  std::vector<FontFileBinaryTable*> present;
  bool changed = false;
  for (const std::string& tag : tags)
    if (FontFileBinaryTable* table = FindTable(tag);
        table && std::find(present.begin(), present.end(), table) == present.end()) {
      changed = changed || table->NeedWrite();
      present.push_back(table);
    }
  // A subset leaves tables out: the file's checksum changes too.
  changed = changed || present.size() != tables_.size();
  // A whole file written unchanged keeps the layout it was read with; any other output
  // lists its tables by tag without regard to case, data in the same order.
  const bool asRead =
      !changed && std::all_of(present.begin(), present.end(),
                              [](const FontFileBinaryTable* t) { return t->ReadIndex() >= 0; });
  if (asRead)
    std::sort(present.begin(), present.end(),
              [](const FontFileBinaryTable* a, const FontFileBinaryTable* b) {
                return a->ReadIndex() < b->ReadIndex();
              });
  else
    std::stable_sort(present.begin(), present.end(),
                     [](const FontFileBinaryTable* a, const FontFileBinaryTable* b) {
                       return ffw::CompareTagsIgnoringCase(a->Name(), b->Name()) < 0;
                     });
  // The directory order and the order of the data can differ in a file as it was read. In a
  // rewritten file they are the same, so the copy stays unsorted there.
  std::vector<FontFileBinaryTable*> dataOrder = present;
  if (asRead)
    std::stable_sort(dataOrder.begin(), dataOrder.end(),
                     [](const FontFileBinaryTable* a, const FontFileBinaryTable* b) {
                       return a->ReadOffset() < b->ReadOffset();
                     });

  const auto count = static_cast<uint32_t>(present.size());
  const SfntSearchFields search = SfntSearchFieldsOf(static_cast<uint16_t>(count));
  std::vector<uint8_t> out(version_.begin(), version_.end());
  out.reserve(12 + 16 * size_t{count});
  FontTableWriter w(out);
  w.UShort(count);
  w.UShort(search.SearchRange);
  w.UShort(search.EntrySelector);
  w.UShort(search.RangeShift);
  // Four bytes of version and four 16-bit fields make 12, and each directory entry takes 16: ten
  // tables put the first data at 172.
  const uint32_t dataStart = 12 + 16 * count;
  if (asRead) {
    // Directory entries come in a different order from the data, so the offsets are worked out in
    // data order before the first entry is written. The sizes are final already, because no table
    // has pending changes on this path.
    std::unordered_map<const FontFileBinaryTable*, uint32_t> offsets;
    uint32_t offset = dataStart;
    for (const FontFileBinaryTable* table : dataOrder) {
      offsets.emplace(table, offset);
      offset += table->DataSize() == 0 ? 4 : static_cast<uint32_t>((table->DataSize() + 3) / 4 * 4);
    }
    for (FontFileBinaryTable* table : present) table->WriteTableEntry(w, offsets[table]);
  } else {
    uint32_t offset = dataStart;
    // WriteTableEntry applies a table's changes before it returns the size, so the running offset
    // uses the size after the change. Asking for DataSize beforehand could give the old one.
    for (FontFileBinaryTable* table : present) offset += table->WriteTableEntry(w, offset);
  }
  size_t headAdjustment = 0;
  for (const FontFileBinaryTable* table : dataOrder) {
    if (changed && table->Name() == "head" && table->DataSize() >= 12)
      headAdjustment = out.size() + 8;
    if (table->DataSize() == 0)
      w.Bytes(std::vector<uint8_t>(4, 0));
    else
      w.Bytes(table->AlignedTableData());
  }
  if (headAdjustment != 0) {
    // The field counts as 0 in the file's sum; the sum of the finished file is then
    // 0xB1B0AFBA.
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(headAdjustment), 4, 0);
    // Has to wait until the tables are all in place. Filling in the field does not upset the
    // directory entry of head, whose checksum leaves the field out; the subtraction wraps modulo
    // 2^32.
    const uint32_t adjustment = 0xB1B0AFBAu - SfntChecksum(out);
    // Stored high byte first, with shifts of 24, 16, 8 and 0: 0x12345678 becomes 12 34 56 78.
    for (int k = 0; k < 4; ++k)
      out[headAdjustment + static_cast<size_t>(k)] =
          static_cast<uint8_t>(adjustment >> (24 - 8 * k));
    // Keeps the head table in memory in step with the bytes just returned.
    if (FontFileHeadTable* head = HeadTable()) head->SetCheckSumAdjustment(adjustment);
  }
  return out;
}

FontFile::Subset FontFile::CreateSubset(const std::set<int32_t>& glyphs) {
  Subset subset;
  // The tags are a wish list: WriteFontData passes over those the font lacks. Tables not named
  // here, such as cmap, name and OS/2, stay out of the subset.
  std::vector<std::string> tags = {"head", "hhea", "maxp", "hmtx"};
  if (FontFileGlyphTable* glyf = GlyphTable()) {
    // Must come before WriteFontData, since it also gives loca its new offsets. The full glyph map
    // is left intact, so a later call can pick a different set.
    glyf->CreateSubset(*this, glyphs);
    subset.DataType = FontFileSubsetType::stTrueType;
    tags.insert(tags.end(), {"glyf", "loca"});
  } else if (FontFileCFFTable* cff = CFFTable()) {
    cff->CreateSubset(glyphs);
    subset.DataType = FontFileSubsetType::stCFF;
    tags.push_back("CFF ");
  }
  // These hold the values and programs that TrueType glyph instructions refer to, so they go along
  // unchanged with the glyphs.
  tags.insert(tags.end(), {"cvt ", "fpgm", "prep"});
  subset.Data = WriteFontData(std::move(tags));
  return subset;
}

}  // namespace qv::pdf
