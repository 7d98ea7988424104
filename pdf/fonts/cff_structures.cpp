// CFF INDEX structures, strings, charsets, encodings and FDSelect.
#include "pdf/fonts/cff_structures.h"

#include <algorithm>

#include "pdf/fonts/font_tables_data.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace {

// Raised by the string index when a text has no SID, when the 16-bit SIDs run out, or when a
// string operator has other than one operand.
const char16_t kCffInvalidDocument[] = u"The document format is not recognized as valid PDF.";

// Widens a table name one byte per code unit. The cast to unsigned char keeps bytes above 127 from
// being sign-extended into other characters.
core::String CffAscii(const char* text) {
  core::String result;
  while (*text) result.push_back(static_cast<unsigned char>(*text++));
  return result;
}

// The 391 predefined strings in both directions: Strings gives the text of a SID by position,
// Mapping the SID of a text. Font strings are numbered from 391 on, so this count is the base of
// the SID arithmetic in CompactFontFormatStringIndex.
struct CffStandardStrings {
  std::vector<core::String> Strings;
  std::unordered_map<core::String, uint16_t, PDFKeyHash, std::equal_to<>> Mapping;
  CffStandardStrings() {
    for (uint16_t sid = 0; sid < 391; ++sid) {
      Strings.push_back(CffAscii(font_tables::kCFFStandardStrings[sid]));
      // emplace leaves an existing key alone, so a name occurring twice would keep its lower SID.
      Mapping.emplace(Strings.back(), sid);
    }
  }
};

// Built once, thread-safely, on first use.
const CffStandardStrings& CffStandard() {
  static const CffStandardStrings instance;
  return instance;
}

// CFF numbers are big-endian: 0x0187 goes out as 01 87.
void CffWriteUInt16(PDFCustomStream& stream, uint16_t value) {
  stream.WriteByte(static_cast<uint8_t>(value >> 8));
  stream.WriteByte(static_cast<uint8_t>(value));
}

}  // namespace

// --- Stream ---------------------------------------------------------------------------

void FontFileStream::SetReadPosition(int64_t position) {
  // A position equal to the data size is valid and means the end; the next read of a byte or more
  // then aborts in Require.
  if (position < 0 || position > DataSize()) PDFUtils::Abort();
  readPosition_ = position;
}

// Aborts unless count more bytes can be read. Comparing with the bytes left, rather than adding
// count to the position, cannot overflow for a huge count; it relies on the position never passing
// the data size.
void FontFileStream::Require(int64_t count) {
  if (count < 0 || count > DataSize() - readPosition_) PDFUtils::Abort();
}

uint8_t FontFileStream::ReadByte() {
  Require(1);
  return Data()[static_cast<size_t>(readPosition_++)];
}

uint16_t FontFileStream::ReadUInt16() {
  Require(2);
  const auto& data = Data();
  const auto p = static_cast<size_t>(readPosition_);
  readPosition_ += 2;
  return static_cast<uint16_t>(data[p] << 8 | data[p + 1]);
}

// Reads a big-endian number of size bytes; with size 3 the bytes 00 01 2C give 300. The result
// holds 32 bits, so sizes up to 4 fit.
uint32_t FontFileStream::ReadOffset(int32_t size) {
  Require(size);
  const auto& data = Data();
  uint32_t value = 0;
  for (int32_t i = 0; i < size; ++i)
    value = value << 8 | data[static_cast<size_t>(readPosition_++)];
  return value;
}

// The span points into the stream's own data and is not a copy. It must not outlive the stream or
// a change of its buffer; callers that keep the bytes copy them.
std::span<const uint8_t> FontFileStream::ReadBytes(int64_t count) {
  Require(count);
  const std::span<const uint8_t> bytes(Data().data() + readPosition_, static_cast<size_t>(count));
  readPosition_ += count;
  return bytes;
}

// --- INDEX ----------------------------------------------------------------------------

std::vector<std::span<const uint8_t>> CompactFontFormatReadIndex(FontFileStream& stream) {
  // Each span views one object inside the stream's data. On return the read position is just past
  // the INDEX, so structures that follow it can be read in turn.
  std::vector<std::span<const uint8_t>> objects;
  const uint16_t count = stream.ReadUInt16();
  // An empty INDEX is the two count bytes alone, with no offset size and no offsets.
  if (count == 0) return objects;
  int32_t offSize = stream.ReadByte();
  if (offSize < 1 || offSize > 4) offSize = 1;
  // There is one offset more than objects, the last marking the end. Checking their size first
  // means a false count aborts before the array is allocated.
  stream.Require(static_cast<int64_t>(count + 1) * offSize);
  std::vector<uint32_t> offsets(static_cast<size_t>(count) + 1);
  for (uint32_t& offset : offsets) offset = stream.ReadOffset(offSize);
  // The objects follow the offsets; decreasing offsets, or objects past the data, abort.
  int64_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    // Lengths are differences of unsigned offsets, so a decreasing pair would wrap to a huge
    // length. Offsets 1, 4, 4, 9 give lengths 3, 0 and 5, total 8; equal neighbours are an empty
    // object.
    if (offsets[i + 1] < offsets[i]) PDFUtils::Abort();
    total += offsets[i + 1] - offsets[i];
  }
  stream.Require(total);
  objects.reserve(count);
  // Objects are taken one after another from the read position, which stands right after the
  // offsets. The offsets supply the lengths and not the positions.
  for (size_t i = 0; i < count; ++i)
    objects.push_back(stream.ReadBytes(offsets[i + 1] - offsets[i]));
  return objects;
}

// Must match the bytes the INDEX writers produce: 2 for the count, 1 for the offset size and 4 for
// each of count + 1 offsets, hence 4 * count + 7. Two objects with 10 bytes in all take 8 + 7 + 10
// = 25.
int64_t CompactFontFormatIndexLength(size_t count, int64_t dataLength) {
  return count == 0 ? 2 : static_cast<int64_t>(count) * 4 + 7 + dataLength;
}

void CompactFontFormatWriteIndex(PDFCustomStream& stream,
                                 const std::vector<std::span<const uint8_t>>& objects) {
  CffWriteUInt16(stream, static_cast<uint16_t>(objects.size()));
  if (objects.empty()) return;
  stream.WriteByte(4);
  // Offsets count from the byte before the object data, so the first is 1. Objects of 3 and 5
  // bytes give the offsets 1, 4 and 9.
  uint32_t offset = 1;
  stream.WriteInt(static_cast<int32_t>(offset));
  for (const auto& object : objects) {
    offset += static_cast<uint32_t>(object.size());
    stream.WriteInt(static_cast<int32_t>(offset));
  }
  for (const auto& object : objects) stream.WriteArray(object);
}

// The full size of the INDEX as written, with count and offsets, not just the sum of its objects.
int64_t CompactFontFormatIndex::DataLength() const {
  int64_t data = 0;
  for (int32_t i = 0; i < ObjectCount(); ++i) data += ObjectLength(i);
  return CompactFontFormatIndexLength(static_cast<size_t>(ObjectCount()), data);
}

// Same layout as CompactFontFormatWriteIndex, but the objects come from the subclass. The offsets
// are written from ObjectLength before any object is, so WriteObject must emit exactly that many
// bytes or later objects are misplaced.
void CompactFontFormatIndex::Write(PDFCustomStream& stream) const {
  const int32_t count = ObjectCount();
  CffWriteUInt16(stream, static_cast<uint16_t>(count));
  if (count == 0) return;
  stream.WriteByte(4);
  int64_t offset = 1;
  stream.WriteInt(1);
  for (int32_t i = 0; i < count; ++i) {
    offset += ObjectLength(i);
    stream.WriteInt(static_cast<int32_t>(offset));
  }
  for (int32_t i = 0; i < count; ++i) WriteObject(stream, i);
}

// Copies the objects, so the index does not depend on the stream's data afterwards.
CompactFontFormatBinaryIndex::CompactFontFormatBinaryIndex(FontFileStream& stream) {
  for (const auto& object : CompactFontFormatReadIndex(stream))
    data_.emplace_back(object.begin(), object.end());
}

std::unique_ptr<CompactFontFormatBinaryIndex> CompactFontFormatBinaryIndex::CreateEx(
    const PDFBytesList& list) {
  auto index = std::make_unique<CompactFontFormatBinaryIndex>();
  index->data_ = list;
  return index;
}

void CompactFontFormatBinaryIndex::WriteObject(PDFCustomStream& stream, int32_t index) const {
  stream.WriteArray(data_[static_cast<size_t>(index)]);
}

CompactFontFormatNameIndex::CompactFontFormatNameIndex(FontFileStream& stream) {
  for (const auto& object : CompactFontFormatReadIndex(stream)) {
    // An object that is empty or starts with a zero byte becomes an empty string instead of being
    // dropped. It keeps its place because a string's position determines its SID.
    if (object.empty() || object[0] == 0)
      strings_.emplace_back();
    else
      strings_.push_back(
          core::U16(std::string_view(reinterpret_cast<const char*>(object.data()), object.size())));
  }
}

// The length is that of the encoded text, not its count of code units. It uses the same conversion
// as WriteObject so that the offsets agree with the bytes.
int64_t CompactFontFormatNameIndex::ObjectLength(int32_t index) const {
  return static_cast<int64_t>(core::U8(strings_[static_cast<size_t>(index)]).size());
}

void CompactFontFormatNameIndex::WriteObject(PDFCustomStream& stream, int32_t index) const {
  stream.WriteString(std::string_view(core::U8(strings_[static_cast<size_t>(index)])));
}

CompactFontFormatStringIndex::CompactFontFormatStringIndex() = default;

CompactFontFormatStringIndex::CompactFontFormatStringIndex(FontFileStream& stream)
    : CompactFontFormatNameIndex(stream) {
  BuildMapping();
}

void CompactFontFormatStringIndex::BuildMapping() {
  sidMapping_.clear();
  // A repeated text takes the later SID.
  for (size_t i = 0; i < strings_.size() && i + 391 <= 0xFFFF; ++i)
    sidMapping_[strings_[i]] = static_cast<uint16_t>(391 + i);
}

// Standard strings are searched first, so a font string repeating a standard text is found under
// the standard SID. The result 0 means not found; since 0 is also the SID of .notdef, callers that
// must tell them apart test for that name beforehand.
uint16_t CompactFontFormatStringIndex::TryGetSID(core::StringView text) const {
  const auto& standard = CffStandard().Mapping;
  const auto s = standard.find(text);
  if (s != standard.end()) return s->second;
  const auto c = sidMapping_.find(text);
  return c == sidMapping_.end() ? 0 : c->second;
}

uint16_t CompactFontFormatStringIndex::GetSID(core::StringView text) const {
  if (text == u".notdef") return 0;
  const uint16_t sid = TryGetSID(text);
  if (sid == 0) PDFUtils::RaiseException(kCffInvalidDocument);
  return sid;
}

// Returns the existing SID of a known text and appends otherwise, so adding a text twice gives one
// entry. Appending leaves the SIDs already given out unchanged.
uint16_t CompactFontFormatStringIndex::AddSID(core::StringView text) {
  if (text == u".notdef") return 0;
  if (const uint16_t sid = TryGetSID(text)) return sid;
  // The new SID would be 391 plus the current count. With 65144 strings it is 65535, the last that
  // fits; one more raises.
  if (strings_.size() + 391 > 0xFFFF) PDFUtils::RaiseException(kCffInvalidDocument);
  strings_.emplace_back(text);
  // The size already includes the new string, hence 390: the first font string gets 390 + 1 = 391.
  const auto sid = static_cast<uint16_t>(390 + strings_.size());
  sidMapping_[strings_.back()] = sid;
  return sid;
}

// Inverse of the SID numbering: SID 400 is font string 9. A SID past the last string gives an
// empty text rather than an error.
core::String CompactFontFormatStringIndex::GetItem(uint16_t sid) const {
  if (sid < 391) return CffStandard().Strings[sid];
  const size_t index = sid - 391u;
  return index < strings_.size() ? strings_[index] : core::String();
}

core::String CompactFontFormatStringIndex::GetString(std::span<const double> operands) const {
  if (operands.size() != 1) PDFUtils::RaiseException(kCffInvalidDocument);
  const double value = operands[0];
  // Written as a negated range test so that NaN fails it too; converting such a value to uint16_t
  // would be undefined. Fractions are cut off.
  if (!(value >= 0 && value <= 65535)) return {};
  return GetItem(static_cast<uint16_t>(value));
}

CompactFontFormatTopDictIndex::CompactFontFormatTopDictIndex(FontFileStream& stream) {
  const auto objects = CompactFontFormatReadIndex(stream);
  // A top DICT INDEX must hold exactly one DICT here; none or several abort. Its bytes are copied
  // so they can be parsed after the stream is gone.
  if (objects.size() != 1) PDFUtils::Abort();
  objectData_.assign(objects[0].begin(), objects[0].end());
}

// --- Charsets -------------------------------------------------------------------------

std::unique_ptr<Type1FontCustomCharset> Type1FontCustomCharset::Parse(FontFileStream& stream,
                                                                      int32_t glyphCountMinusOne) {
  // Glyph 0 is .notdef and is not stored in a charset, so the data describes one glyph fewer than
  // the font has. Negative counts are treated as none.
  const int32_t glyphs = std::max(glyphCountMinusOne, 0);
  const uint8_t format = stream.ReadByte();
  if (format == 0) {
    stream.Require(2 * static_cast<int64_t>(glyphs));
    std::vector<uint16_t> sids(static_cast<size_t>(glyphs));
    for (uint16_t& sid : sids) sid = stream.ReadUInt16();
    return std::make_unique<Type1FontArrayCharset>(std::move(sids));
  }
  // An unknown format returns null instead of aborting, so the caller has to handle a missing
  // charset.
  if (format != 1 && format != 2) return nullptr;
  std::vector<Type1FontCharsetRange> ranges;
  int64_t remaining = glyphs;
  while (remaining > 0) {
    Type1FontCharsetRange range;
    range.SID = stream.ReadUInt16();
    // The stored number is the glyphs after the first, in one byte for format 1 and two for format
    // 2. With 5 glyphs remaining, a stored 10 is cut to 4, which covers those 5 and ends the loop.
    int64_t left = format == 1 ? stream.ReadByte() : stream.ReadUInt16();
    // A range that would cover more glyphs than remain is cut.
    if (left > remaining - 1) left = remaining - 1;
    range.Remain = static_cast<uint16_t>(left);
    ranges.push_back(range);
    remaining -= left + 1;
  }
  return std::make_unique<Type1FontCustomRangeCharset>(format == 2, std::move(ranges));
}

// The map is built on the first call and then reused, so charsets that are just copied to output
// never pay for it.
const CFFSIDToGIDMapping& Type1FontCustomCharset::SIDToGIDMapping() const {
  if (!mappingBuilt_) {
    BuildMapping(mapping_);
    mappingBuilt_ = true;
  }
  return mapping_;
}

// The first listed SID belongs to glyph 1, hence i + 1. Glyph 0 gets no entry, and the bound keeps
// the GID within 16 bits.
void Type1FontCustomCharset::BuildMapping(CFFSIDToGIDMapping& mapping) const {
  const std::vector<uint16_t> sids = GlyphSIDs();
  mapping.reserve(sids.size());
  // A later equal SID overwrites.
  for (size_t i = 0; i < sids.size() && i < 0xFFFF; ++i)
    mapping[sids[i]] = static_cast<uint16_t>(i + 1);
}

void Type1FontArrayCharset::Write(PDFCustomStream& stream) const {
  stream.WriteByte(0);
  for (uint16_t sid : charset_) CffWriteUInt16(stream, sid);
}

std::vector<uint16_t> Type1FontCustomRangeCharset::GlyphSIDs() const {
  std::vector<uint16_t> sids;
  // A range holds Remain + 1 glyphs: SID 10 with Remain 2 gives 10, 11, 12. The counter is wider
  // than Remain so that the loop ends even at 65535.
  for (const auto& range : ranges_)
    for (uint32_t k = 0; k <= range.Remain; ++k)
      sids.push_back(static_cast<uint16_t>(range.SID + k));
  return sids;
}

void Type1FontCustomRangeCharset::Write(PDFCustomStream& stream) const {
  stream.WriteByte(static_cast<uint8_t>(GetID()));
  for (const auto& range : ranges_) {
    CffWriteUInt16(stream, range.SID);
    // The count is as wide as the format requires, matching what Parse reads back.
    if (wordRanges_)
      CffWriteUInt16(stream, range.Remain);
    else
      stream.WriteByte(static_cast<uint8_t>(range.Remain));
  }
}

std::vector<uint16_t> Type1FontPredefinedCharset::GlyphSIDs() const {
  switch (id_) {
    case Type1FontPredefinedCharsetID::pcISOAdobe: {
      std::vector<uint16_t> sids;
      // Here the glyphs carry consecutive SIDs from 1, so each GID equals its SID.
      for (uint16_t sid = 1; sid <= 228; ++sid) sids.push_back(sid);
      return sids;
    }
    case Type1FontPredefinedCharsetID::pcExpert:
      return {std::begin(font_tables::kExpertCharset), std::end(font_tables::kExpertCharset)};
    default:
      return {std::begin(font_tables::kExpertSubsetCharset),
              std::end(font_tables::kExpertSubsetCharset)};
  }
}

// --- Encodings ------------------------------------------------------------------------

std::unique_ptr<Type1FontEncoding> Type1FontEncoding::Parse(FontFileStream& stream) {
  const uint8_t format = stream.ReadByte();
  std::vector<uint8_t> codes;
  std::vector<Type1FontEncodingRange> ranges;
  // The low seven bits select the layout and the top bit announces supplements after it: 0x81
  // means ranges followed by supplements.
  if ((format & 0x7F) == 0) {
    const uint8_t count = stream.ReadByte();
    const auto bytes = stream.ReadBytes(count);
    codes.assign(bytes.begin(), bytes.end());
  } else if ((format & 0x7F) == 1) {
    const uint8_t count = stream.ReadByte();
    for (uint8_t i = 0; i < count; ++i) {
      Type1FontEncodingRange range;
      range.Start = stream.ReadByte();
      range.Remain = stream.ReadByte();
      ranges.push_back(range);
    }
  } else {
    return nullptr;
  }
  std::vector<Type1SupplementDataEntry> supplements;
  if (format & 0x80) {
    const uint8_t count = stream.ReadByte();
    for (uint8_t i = 0; i < count; ++i) {
      Type1SupplementDataEntry entry;
      entry.Code = stream.ReadByte();
      entry.GID = stream.ReadUInt16();
      supplements.push_back(entry);
    }
  }
  return std::make_unique<Type1FontCustomEncoding>(std::move(codes), std::move(ranges),
                                                   (format & 0x7F) == 1, std::move(supplements));
}

// Goes from code to glyph name, to SID, to GID. Codes without a name, and names the charset lacks,
// stay 0, which is .notdef; without a charset the whole table is 0.
CFFCodeToGIDMapping Type1FontPredefinedEncoding::GetCodeToGIDMapping(
    const Type1FontCustomCharset* charset, const CompactFontFormatStringIndex& strings) const {
  CFFCodeToGIDMapping table{};
  if (!charset) return table;
  const auto& mapping = charset->SIDToGIDMapping();
  const bool expert = id_ == Type1FontPredefinedEncodingID::peExpertEncoding;
  for (int code = 0; code < 256; ++code) {
    const char* name =
        expert ? font_tables::kExpertEncoding[code] : font_tables::kStandardEncoding[code];
    if (!*name) continue;
    const auto it = mapping.find(strings.GetSID(CffAscii(name)));
    if (it != mapping.end()) table[static_cast<size_t>(code)] = it->second;
  }
  return table;
}

CFFCodeToGIDMapping Type1FontCustomEncoding::GetCodeToGIDMapping(
    const Type1FontCustomCharset* charset, const CompactFontFormatStringIndex&) const {
  CFFCodeToGIDMapping table{};
  // An entry once set keeps its GID.
  auto set = [&table](uint8_t code, uint16_t gid) {
    // Zero doubles as the unset mark, which works because the glyphs assigned here start at 1.
    if (table[code] == 0) table[code] = gid;
  };
  if (!rangeFormat_) {
    // The array lists the code of each glyph from glyph 1 on, so position 0 is GID 1.
    for (size_t i = 0; i < array_.size() && i < 256; ++i)
      set(array_[i], static_cast<uint16_t>(i + 1));
  } else {
    uint16_t gid = 1;
    // The GID advances for every code, even one already set, because ranges number the glyphs
    // consecutively. Start 65 with Remain 2 gives codes 65 to 67 the GIDs 1 to 3, and the next
    // range begins at 4.
    for (const auto& range : ranges_)
      for (int k = 0; k <= range.Remain; ++k) set(static_cast<uint8_t>(range.Start + k), gid++);
  }
  // Supplements give additional codes to glyphs. The entry's GID field is looked up as a SID, so
  // the charset is needed to reach the glyph; without one they are ignored.
  if (charset) {
    const auto& mapping = charset->SIDToGIDMapping();
    for (const auto& entry : supplementData_) {
      const auto it = mapping.find(entry.GID);
      if (it != mapping.end()) set(entry.Code, it->second);
    }
  }
  return table;
}

// Must equal what Write emits: format and count bytes, then one byte per code or two per range,
// plus a count and three bytes per supplement. Three ranges and two supplements take 2 + 6 + 1 + 6
// = 15.
int64_t Type1FontCustomEncoding::GetDataLength() const {
  int64_t length = rangeFormat_ ? 2 + 2 * static_cast<int64_t>(ranges_.size())
                                : 2 + static_cast<int64_t>(array_.size());
  if (!supplementData_.empty()) length += 1 + 3 * static_cast<int64_t>(supplementData_.size());
  return length;
}

void Type1FontCustomEncoding::Write(PDFCustomStream& stream) const {
  stream.WriteByte(
      static_cast<uint8_t>((rangeFormat_ ? 1 : 0) | (supplementData_.empty() ? 0 : 0x80)));
  if (rangeFormat_) {
    stream.WriteByte(static_cast<uint8_t>(ranges_.size()));
    for (const auto& range : ranges_) {
      stream.WriteByte(range.Start);
      stream.WriteByte(range.Remain);
    }
  } else {
    stream.WriteByte(static_cast<uint8_t>(array_.size()));
    stream.WriteArray(array_);
  }
  if (!supplementData_.empty()) {
    stream.WriteByte(static_cast<uint8_t>(supplementData_.size()));
    for (const auto& entry : supplementData_) {
      stream.WriteByte(entry.Code);
      CffWriteUInt16(stream, entry.GID);
    }
  }
}

// --- FDSelect -------------------------------------------------------------------------

std::unique_ptr<Type1FontCIDGlyphGroupSelector> Type1FontCIDGlyphGroupSelector::Parse(
    FontFileStream& stream, int32_t glyphCount) {
  const uint8_t format = stream.ReadByte();
  // Format 0 stores one font dictionary index per glyph, glyph 0 included, so its length comes
  // from the glyph count and not from the data.
  if (format == 0) {
    const auto bytes = stream.ReadBytes(std::max(glyphCount, 0));
    return std::make_unique<Type1FontCIDGlyphGroupArraySelector>(
        std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  if (format != 3) return nullptr;
  const uint16_t count = stream.ReadUInt16();
  // Covers the three-byte ranges and the two-byte sentinel at once, before the vector is
  // allocated.
  stream.Require(3 * static_cast<int64_t>(count) + 2);
  std::vector<Type1FontGlyphGroupRange> ranges(count);
  for (auto& range : ranges) {
    range.First = stream.ReadUInt16();
    range.GlyphGroupIndex = stream.ReadByte();
  }
  const uint16_t sentinel = stream.ReadUInt16();
  return std::make_unique<Type1FontCIDGlyphGroupRangeSelector>(std::move(ranges), sentinel,
                                                               glyphCount);
}

void Type1FontCIDGlyphGroupArraySelector::Write(PDFCustomStream& stream) const {
  stream.WriteByte(0);
  stream.WriteArray(indexes_);
}

// Expands the ranges to one index per glyph. A range ends where the next begins, the last at the
// sentinel. With 10 glyphs, ranges starting at 0 (index 1) and 4 (index 2) and sentinel 10, glyphs
// 0 to 3 get 1 and 4 to 9 get 2. Glyphs outside the ranges keep 0.
std::vector<uint8_t> Type1FontCIDGlyphGroupRangeSelector::GlyphGroupIndexes() const {
  std::vector<uint8_t> indexes(static_cast<size_t>(std::max(glyphCount_, 0)), 0);
  for (size_t i = 0; i < ranges_.size(); ++i) {
    const size_t first = ranges_[i].First;
    // Clipping to the vector's size guards the write below; a range starting at or past its end
    // assigns nothing.
    const size_t end =
        std::min<size_t>(i + 1 < ranges_.size() ? ranges_[i + 1].First : sentinel_, indexes.size());
    for (size_t g = first; g < end; ++g) indexes[g] = ranges_[i].GlyphGroupIndex;
  }
  return indexes;
}

void Type1FontCIDGlyphGroupRangeSelector::Write(PDFCustomStream& stream) const {
  stream.WriteByte(3);
  CffWriteUInt16(stream, static_cast<uint16_t>(ranges_.size()));
  for (const auto& range : ranges_) {
    CffWriteUInt16(stream, range.First);
    stream.WriteByte(range.GlyphGroupIndex);
  }
  // The sentinel closes the last range, which has no successor to mark its end.
  CffWriteUInt16(stream, sentinel_);
}

}  // namespace qv::pdf
