// The cmap table of the font-file model: every subtable format (0, 2, 4, 6, 8, 10, 12, 13,
// 14) read and written, code lookups, the 256 codes of a simple font, the repair to one
// Windows format 4 subtable, and the format 4 builders.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "pdf/fonts/font_file.h"

namespace qv::pdf {

using FontFileSimpleEncoding = std::array<uint16_t, 256>;

// One subtable. A record is symbolic when its platform is 3 (Microsoft) and its encoding
// id 0.
class FontFileCMapCustomFormatRecord {
 public:
  FontFileCMapCustomFormatRecord(FontFilePlatformID platform, uint8_t encoding)
      : platformId_(platform), encodingId_(encoding) {}
  virtual ~FontFileCMapCustomFormatRecord() = default;
  FontFileCMapCustomFormatRecord(const FontFileCMapCustomFormatRecord&) = delete;
  FontFileCMapCustomFormatRecord& operator=(const FontFileCMapCustomFormatRecord&) = delete;

  // Reads the subtable at `offset` of the table's bytes; null for a format the model does
  // not know. Counts read from the data are bounded by the bytes that remain.
  static std::unique_ptr<FontFileCMapCustomFormatRecord> Read(FontFilePlatformID platform,
                                                              uint8_t encoding,
                                                              std::span<const uint8_t> table,
                                                              size_t offset);

  virtual int32_t GetFormat() const = 0;
  // The byte length of the subtable as written.
  virtual int64_t Size() const = 0;
  // Enters the glyphs of codes 0 to 255 where the entry is still 0.
  virtual void FillEncoding(FontFileSimpleEncoding& encoding) const { (void)encoding; }
  virtual void Write(FontTableWriter& writer) const;
  // The glyph of a code, 0 for none.
  virtual int32_t MapCode(uint32_t code) const = 0;

  FontFilePlatformID PlatformId() const { return platformId_; }
  uint8_t EncodingId() const { return encodingId_; }
  uint32_t Language() const { return language_; }
  bool IsSymbolic() const {
    return platformId_ == FontFilePlatformID::Microsoft && encodingId_ == 0;
  }

 protected:
  FontFilePlatformID platformId_;
  uint8_t encodingId_;
  uint32_t language_ = 0;
};

// Formats 0, 2, 4 and 6: a 16-bit length and language.
class FontFileCMapShortFormatRecord : public FontFileCMapCustomFormatRecord {
 public:
  using FontFileCMapCustomFormatRecord::FontFileCMapCustomFormatRecord;
  int64_t Size() const override { return BodyLength() + 6; }
  void Write(FontTableWriter& writer) const override;

 protected:
  void ReadHeader(FontTableReader& reader);
  virtual int64_t BodyLength() const = 0;
  int64_t bodyLength_ = 0;
};

class FontFileCMapByteEncodingRecord : public FontFileCMapShortFormatRecord {
 public:
  FontFileCMapByteEncodingRecord(FontFilePlatformID platform, uint8_t encoding,
                                 FontTableReader& reader);
  FontFileCMapByteEncodingRecord(FontFilePlatformID platform, uint8_t encoding,
                                 std::vector<uint8_t> glyphIds);
  int32_t GetFormat() const override { return 0; }
  void FillEncoding(FontFileSimpleEncoding& encoding) const override;
  void Write(FontTableWriter& writer) const override;
  int32_t MapCode(uint32_t code) const override;
  const std::vector<uint8_t>& GlyphIdArray() const { return glyphIdArray_; }

 protected:
  int64_t BodyLength() const override { return static_cast<int64_t>(glyphIdArray_.size()); }

 private:
  std::vector<uint8_t> glyphIdArray_;
};

struct FontFileCMapHighByteMappingThroughSubHeader {
  int16_t FirstCode = 0;
  int16_t EntryCount = 0;
  int16_t IdDelta = 0;
  int16_t IdRangeOffset = 0;
  // Index in the glyph index array of the entry for FirstCode.
  int32_t GlyphOffset = 0;
};

class FontFileCMapHighByteMappingThroughRecord : public FontFileCMapShortFormatRecord {
 public:
  FontFileCMapHighByteMappingThroughRecord(FontFilePlatformID platform, uint8_t encoding,
                                           FontTableReader& reader);
  int32_t GetFormat() const override { return 2; }
  int64_t Size() const override;
  void FillEncoding(FontFileSimpleEncoding& encoding) const override;
  void Write(FontTableWriter& writer) const override;
  int32_t MapCode(uint32_t code) const override;
  const std::array<int16_t, 256>& SubHeaderKeys() const { return subHeaderKeys_; }
  const std::vector<FontFileCMapHighByteMappingThroughSubHeader>& SubHeaders() const {
    return subHeaders_;
  }
  const std::vector<int16_t>& GlyphIndexArray() const { return glyphIndexArray_; }

 protected:
  int64_t BodyLength() const override { return Size() - 6; }

 private:
  std::array<int16_t, 256> subHeaderKeys_{};
  std::vector<FontFileCMapHighByteMappingThroughSubHeader> subHeaders_;
  std::vector<int16_t> glyphIndexArray_;
};

struct FontFileCMapGlyphRange {
  uint16_t StartValue = 0;
  uint16_t EndValue = 0;
};

class FontFileCMapTrimmedMappingRecord;

// A run of codes and the glyph of its first code (formats 8, 12 and 13; a run of format 4
// when its glyphs follow each other).
struct FontFileCMapGroup {
  uint32_t StartCharCode = 0;
  uint32_t EndCharCode = 0;
  uint32_t GlyphID = 0;
};

// Format 4.
class FontFileCMapSegmentMappingRecord : public FontFileCMapShortFormatRecord {
 public:
  FontFileCMapSegmentMappingRecord(FontFilePlatformID platform, uint8_t encoding,
                                   FontTableReader& reader);
  // A record built in memory (platform, encoding, language 0) without segments.
  FontFileCMapSegmentMappingRecord(FontFilePlatformID platform, uint8_t encoding);

  // Builders: platform 3 with the encoding id, language 0, a terminator segment last.
  static std::unique_ptr<FontFileCMapSegmentMappingRecord> CreateDefault(uint8_t encoding);
  static std::unique_ptr<FontFileCMapSegmentMappingRecord> CreateFromByteEncoding(
      uint8_t encoding, const FontFileCMapByteEncodingRecord& record);
  static std::unique_ptr<FontFileCMapSegmentMappingRecord> CreateFromTrimmedMapping(
      uint8_t encoding, const FontFileCMapTrimmedMappingRecord& record);
  static std::unique_ptr<FontFileCMapSegmentMappingRecord> CreateFromSegmentMapping(
      uint8_t encoding, const FontFileCMapSegmentMappingRecord& record);
  // Encoding 1: the Unicode characters of the standard strings the charset (SID to glyph)
  // holds.
  static std::unique_ptr<FontFileCMapSegmentMappingRecord> CreateFromCharset(
      const std::unordered_map<uint16_t, uint16_t>& charset);
  // One segment per run (codes 0 to 0xFFFE, ascending, each a glyph per code from the
  // run's glyph on), then the terminator.
  static std::unique_ptr<FontFileCMapSegmentMappingRecord> CreateFromGroups(
      FontFilePlatformID platform, uint8_t encoding, const std::vector<FontFileCMapGroup>& groups);

  int32_t GetFormat() const override { return 4; }
  int64_t Size() const override;
  void FillEncoding(FontFileSimpleEncoding& encoding) const override;
  void Write(FontTableWriter& writer) const override;
  int32_t MapCode(uint32_t code) const override;
  // Puts the segments before the terminator in ascending order of their end codes (each
  // idRangeOffset moved by twice the distance its segment moved, so that segments keep
  // their glyphs); true when they were out of order.
  bool Validate();
  // One (start, end) range per segment up to the first ending at 0xFFFF.
  const std::vector<FontFileCMapGlyphRange>& GlyphRanges() const;
  // Glyph name to code, each code taken once, in the first segment covering it (as
  // MapCode answers); nothing when a glyph has no name.
  std::optional<std::unordered_map<std::string, uint16_t>> CreateGlyphMapping(
      const std::vector<std::string>& glyphNames) const;

  int32_t SegCount() const { return static_cast<int32_t>(endCode_.size()); }
  const std::vector<uint16_t>& EndCode() const { return endCode_; }
  const std::vector<uint16_t>& StartCode() const { return startCode_; }
  const std::vector<uint16_t>& IdDelta() const { return idDelta_; }
  const std::vector<uint16_t>& IdRangeOffset() const { return idRangeOffset_; }
  const std::vector<uint16_t>& GlyphIdArray() const { return glyphIdArray_; }

 protected:
  int64_t BodyLength() const override { return Size() - 6; }

 private:
  void AddSegment(uint16_t start, uint16_t end, uint16_t delta, uint16_t rangeOffset);
  void AddTerminator() { AddSegment(0xFFFF, 0xFFFF, 1, 0); }
  // The glyph of `code` (as the segment sees it) in segment `index`; `original`, the code
  // asked for, maps to 0 when it is 0 and the segment adds its delta.
  int32_t SegmentGlyph(size_t index, uint32_t code, uint32_t original) const;
  void UpdateSorted();

  std::vector<uint16_t> endCode_;
  std::vector<uint16_t> startCode_;
  std::vector<uint16_t> idDelta_;
  std::vector<uint16_t> idRangeOffset_;
  std::vector<uint16_t> glyphIdArray_;
  // End codes ascending (terminator included): lookups search them.
  bool sorted_ = false;
  mutable std::vector<FontFileCMapGlyphRange> glyphRanges_;
  mutable bool glyphRangesBuilt_ = false;
};

// Format 6.
class FontFileCMapTrimmedMappingRecord : public FontFileCMapShortFormatRecord {
 public:
  FontFileCMapTrimmedMappingRecord(FontFilePlatformID platform, uint8_t encoding,
                                   FontTableReader& reader);
  int32_t GetFormat() const override { return 6; }
  int64_t Size() const override { return 10 + 2 * static_cast<int64_t>(glyphIdArray_.size()); }
  void FillEncoding(FontFileSimpleEncoding& encoding) const override;
  void Write(FontTableWriter& writer) const override;
  int32_t MapCode(uint32_t code) const override;
  int16_t FirstCode() const { return firstCode_; }
  int16_t EntryCount() const { return entryCount_; }
  const std::vector<uint16_t>& GlyphIdArray() const { return glyphIdArray_; }

 protected:
  int64_t BodyLength() const override { return Size() - 6; }

 private:
  int16_t firstCode_ = 0;
  int16_t entryCount_ = 0;
  std::vector<uint16_t> glyphIdArray_;
};

// Formats 8, 10, 12 and 13: a 32-bit length and language.
class FontFileCMapLongRecord : public FontFileCMapCustomFormatRecord {
 public:
  using FontFileCMapCustomFormatRecord::FontFileCMapCustomFormatRecord;
  void Write(FontTableWriter& writer) const override;

 protected:
  void ReadHeader(FontTableReader& reader);
  static std::vector<FontFileCMapGroup> ReadGroups(FontTableReader& reader);
  static void WriteGroups(FontTableWriter& writer, const std::vector<FontFileCMapGroup>& groups);
  // The group holding the code (groups searched in order of their start codes).
  static const FontFileCMapGroup* FindGroup(const std::vector<FontFileCMapGroup>& groups,
                                            uint32_t code);
};

class FontFileCMapMixedCoverageRecord : public FontFileCMapLongRecord {
 public:
  FontFileCMapMixedCoverageRecord(FontFilePlatformID platform, uint8_t encoding,
                                  FontTableReader& reader);
  int32_t GetFormat() const override { return 8; }
  int64_t Size() const override { return 8208 + 12 * static_cast<int64_t>(groups_.size()); }
  void Write(FontTableWriter& writer) const override;
  int32_t MapCode(uint32_t code) const override;
  const std::vector<FontFileCMapGroup>& Groups() const { return groups_; }

 private:
  std::vector<uint8_t> is32_;
  std::vector<FontFileCMapGroup> groups_;
};

class FontFileCMapTrimmedArrayRecord : public FontFileCMapLongRecord {
 public:
  FontFileCMapTrimmedArrayRecord(FontFilePlatformID platform, uint8_t encoding,
                                 FontTableReader& reader);
  int32_t GetFormat() const override { return 10; }
  int64_t Size() const override { return 20 + 2 * static_cast<int64_t>(glyphs_.size()); }
  void Write(FontTableWriter& writer) const override;
  int32_t MapCode(uint32_t code) const override;
  uint32_t StartCharacterCode() const { return startCharacterCode_; }
  const std::vector<uint16_t>& Glyphs() const { return glyphs_; }

 private:
  uint32_t startCharacterCode_ = 0;
  std::vector<uint16_t> glyphs_;
};

// Formats 12 and 13.
class FontFileCMapRangeMappingRecord : public FontFileCMapLongRecord {
 public:
  FontFileCMapRangeMappingRecord(FontFilePlatformID platform, uint8_t encoding,
                                 FontTableReader& reader);
  // A record built in memory (language 0) of the groups, ascending.
  FontFileCMapRangeMappingRecord(FontFilePlatformID platform, uint8_t encoding,
                                 std::vector<FontFileCMapGroup> groups)
      : FontFileCMapLongRecord(platform, encoding), groups_(std::move(groups)) {}
  int64_t Size() const override { return 16 + 12 * static_cast<int64_t>(groups_.size()); }
  void Write(FontTableWriter& writer) const override;
  const std::vector<FontFileCMapGroup>& Groups() const { return groups_; }

 protected:
  std::vector<FontFileCMapGroup> groups_;
};

class FontFileCMapSegmentedCoverageRecord : public FontFileCMapRangeMappingRecord {
 public:
  using FontFileCMapRangeMappingRecord::FontFileCMapRangeMappingRecord;
  int32_t GetFormat() const override { return 12; }
  int32_t MapCode(uint32_t code) const override;
};

class FontFileCMapManyToOneRangeMappingRecord : public FontFileCMapRangeMappingRecord {
 public:
  using FontFileCMapRangeMappingRecord::FontFileCMapRangeMappingRecord;
  int32_t GetFormat() const override { return 13; }
  int32_t MapCode(uint32_t code) const override;
};

struct DefaultUVSTable {
  uint32_t StartUnicodeValue = 0;
  uint8_t AdditionalCount = 0;
};

struct NonDefaultUVSTable {
  uint32_t UnicodeValue = 0;
  uint16_t GlyphId = 0;
};

struct FontFileCMapUnicodeVariationSelectorRecord {
  uint32_t VarSelector = 0;
  std::vector<DefaultUVSTable> DefaultUVSTables;
  std::vector<NonDefaultUVSTable> NonDefaultUVSTables;
  // Writes the selector record with its tables' offsets counted from `offset`; the offset
  // that follows its tables.
  uint32_t Write(FontTableWriter& writer, uint32_t offset) const;
};

// Format 14: variation sequences. It maps no code (a glyph id of 0), so that no code is
// taken for a glyph id.
class FontFileCMapUnicodeVariationSequenciesRecord : public FontFileCMapCustomFormatRecord {
 public:
  static constexpr int32_t kHeaderLength = 10;
  static constexpr int32_t kVariationSelectorRecordSize = 11;
  static constexpr int32_t kDefaultUVSTableSize = 4;
  static constexpr int32_t kNonDefaultUVSTableSize = 5;

  // The reader stands just after the format field.
  FontFileCMapUnicodeVariationSequenciesRecord(FontFilePlatformID platform, uint8_t encoding,
                                               FontTableReader& reader);
  FontFileCMapUnicodeVariationSequenciesRecord(
      FontFilePlatformID platform, uint8_t encoding,
      std::vector<FontFileCMapUnicodeVariationSelectorRecord> records)
      : FontFileCMapCustomFormatRecord(platform, encoding),
        variationSelectorRecords_(std::move(records)) {}
  int32_t GetFormat() const override { return 14; }
  int64_t Size() const override;
  void Write(FontTableWriter& writer) const override;
  int32_t MapCode(uint32_t) const override { return 0; }
  const std::vector<FontFileCMapUnicodeVariationSelectorRecord>& VariationSelectorRecords() const {
    return variationSelectorRecords_;
  }

 private:
  std::vector<FontFileCMapUnicodeVariationSelectorRecord> variationSelectorRecords_;
};

// The "cmap" table: its subtables in the order of the file's encoding records.
class FontFileCMapTable : public FontFileBinaryTable {
 public:
  explicit FontFileCMapTable(std::vector<uint8_t> data = {});
  // A table built in memory around one format 4 record (version 0, to be written).
  explicit FontFileCMapTable(std::unique_ptr<FontFileCMapSegmentMappingRecord> record);
  static std::unique_ptr<FontFileCMapTable> CreateFromCharset(
      const std::unordered_map<uint16_t, uint16_t>& charset);
  static std::string_view Tag() { return "cmap"; }

  const std::vector<std::unique_ptr<FontFileCMapCustomFormatRecord>>& CMapTables() const {
    return cmapTables_;
  }
  int16_t Version() const { return version_; }
  // The Windows format 4 record the table relies on: the first of encoding 0 (symbolic)
  // or 1 (any with `skipEncodingValidation`), sorted when needed; else one built from the
  // last format 6, format 0 or other format 4 record (or a default) replaces all records.
  FontFileCMapSegmentMappingRecord* Validate(bool skipEncodingValidation, bool isSymbolic);
  // The glyphs of codes 0 to 255 from the records of encoding 0, format 4 first.
  void PopulateEncoding(FontFileSimpleEncoding& encoding) const;
  // The first answer other than 0 of the records in order; cached per code.
  int32_t MapCode(uint32_t code);
  std::vector<int32_t> MapCodes(core::StringView text);

 protected:
  void DoApplyChanges() override;

 private:
  std::vector<std::unique_ptr<FontFileCMapCustomFormatRecord>> cmapTables_;
  int16_t version_ = 0;
  // Code to glyph for the 65,536 16-bit codes, made on first use; -1 where not asked yet.
  std::vector<int32_t> mappedGlyphCache_;
};

}  // namespace qv::pdf
