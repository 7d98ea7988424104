// CMap streams: the parser of their mapping operators, the lookup of codes (the encoding
// of a composite font, the ToUnicode map of any font), the split of show-text operands
// into codes, and the ToUnicode CMaps the engine writes for the glyphs it used.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

enum class PDFCMapValueType { AsString, AsInteger };

// One mapping as read: the source code (most significant byte first) and its destination,
// a text or the decimal digits of a CID.
struct PDFCMapRecord {
  std::vector<uint8_t> Code;
  core::String Value;
  PDFCMapValueType ValueType = PDFCMapValueType::AsString;
};
using PDFCMapRecordList = std::vector<PDFCMapRecord>;

struct PDFCharacterMappingSearchResult {
  // The bytes matched: a whole code, or the bytes that led towards longer codes (then
  // Value is empty); 0 when the first byte starts no code.
  int32_t CodeLength = 0;
  core::String Value;
  PDFCMapValueType ValueType = PDFCMapValueType::AsString;
};

// Codes to destinations, kept as intervals per code length, so a range costs one entry
// however many codes it spans. Codes are added in stream order: a code mapped twice keeps
// its first destination unless that was a single space; a code whose leading bytes are
// already a code merges into that one; a code that is the leading bytes of a code already
// stored rejects the CMap (PDFAbortException). `Data` keeps the stream's bytes, so an
// embedded encoding is written back unchanged.
class PDFCharacterMapping : public PDFReferencedObject {
 public:
  // Codes longer than this are passed over.
  static constexpr int32_t kMaxCodeLength = 8;

  PDFCharacterMapping() = default;
  explicit PDFCharacterMapping(const PDFCMapRecordList& records);

  // One code.
  void Add(const PDFCMapRecord& record);
  // The codes low to high of `length` bytes (a low code above the high one wraps past the
  // largest code): code k from the low one gets `base` with its last unit increased by k.
  void AddRange(int32_t length, uint64_t low, uint64_t high, core::String base);

  PDFCharacterMappingSearchResult FindCode(std::span<const uint8_t> code, size_t position) const;
  // The text of one whole code; an unmapped code of whole UTF-16BE units that does not
  // start with 0 is read as such text, less its first unit.
  core::String MapCode(std::span<const uint8_t> code) const;
  // The codes of a show-text operand: each mapped code with its CID or first text unit;
  // bytes that match no whole code, or whose text is empty, one code of value 32 each.
  // Offsets are read at each code's first byte; one trailing 0.
  PDFStringCommandData GetStringData(std::span<const uint8_t> data,
                                     std::span<const double> glyphOffsets) const;
  // The bytes of a ToUnicode CMap for glyph index to text, named `fontName`; empty texts
  // are left out, and each block holds at most 100 entries.
  static std::vector<uint8_t> CreateCharacterMappingData(
      const std::map<int32_t, core::String>& charMap, core::StringView fontName);

  const std::vector<uint8_t>& Data() const { return data_; }
  void SetData(std::vector<uint8_t> data) { data_ = std::move(data); }
  // The number of intervals stored.
  size_t EntryCount() const;

 private:
  struct Destination {
    core::String Text;
    PDFCMapValueType Type = PDFCMapValueType::AsString;
    // Code c of a range gets Text with its last unit increased by c − Origin.
    bool Increments = false;
    uint64_t Origin = 0;
  };
  struct Interval {
    uint64_t High = 0;
    uint32_t Destination = 0;
  };
  // Low code to interval, per code length (index 0 is length 1).
  using Level = std::map<uint64_t, Interval>;

  void AddInterval(int32_t length, uint64_t low, uint64_t high, uint32_t destination);
  void InsertAtLevel(int32_t length, uint64_t low, uint64_t high, uint32_t destination);
  core::String TextAt(uint32_t destination, uint64_t code, int32_t length) const;
  bool IsSpaceAt(uint32_t destination, uint64_t code, int32_t length) const;
  // The next code at or after `from` (up to `to`) whose text is a single space.
  bool NextSpaceCode(uint32_t destination, int32_t length, uint64_t from, uint64_t to,
                     uint64_t& code) const;
  void ReplaceCode(int32_t length, uint64_t code, uint32_t destination);
  bool Overlaps(int32_t length, uint64_t low, uint64_t high) const;
  const Interval* Find(int32_t length, uint64_t code, uint64_t* low) const;
  // The whole code at the position: its length, destination and value; 0 when the bytes
  // match no whole code (partial paths included).
  int32_t MatchCode(std::span<const uint8_t> code, size_t position, uint32_t& destination,
                    uint64_t& value, int32_t& partialLength) const;

  std::vector<Level> levels_ = std::vector<Level>(kMaxCodeLength);
  std::vector<Destination> destinations_;
  int32_t maxLength_ = 0;
  size_t spaceReplacements_ = 0;
  std::vector<uint8_t> data_;
};

// The raw bytes of a font's ToUnicode stream, parsed on first use.
class PDFToUnicodeMap : public PDFReferencedObject {
 public:
  explicit PDFToUnicodeMap(std::vector<uint8_t> data) : data_(std::move(data)) {}
  const std::vector<uint8_t>& Data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

// Reads the mapping operators of a CMap stream (bfchar, cidchar, bfrange, cidrange);
// code space ranges, notdef ranges and usecmap are not interpreted. Read throws on a
// malformed stream; Parse answers null instead.
class PDFCMapStreamParser : public PDFStructureParser {
 public:
  PDFCMapStreamParser() : PDFStructureParser(nullptr) {}

  Ref<PDFCharacterMapping> Read(std::span<const uint8_t> data);
  static Ref<PDFCharacterMapping> Parse(std::span<const uint8_t> data);

  bool IsRegularChar() const override;
  Ref<PDFBase> ReadOtherObject(bool panose) override;
  Ref<PDFBase> ReadHexadecimalString(bool panose) override;

 private:
  // A source code: its length in bytes (0 for none) and value.
  int32_t ReadSourceCode(uint64_t& value);
  void ReadCharEntry(PDFCharacterMapping& mapping);
  void ReadRangeEntry(PDFCharacterMapping& mapping);
  static core::String ToText(const PDFBytesArray& bytes);
};

}  // namespace qv::pdf
