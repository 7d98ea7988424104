// The building blocks of Compact Font Format programs other than DICT data: INDEX
// structures, the string index with the standard strings, charsets, encodings and the
// FDSelect of CID-keyed fonts. Each reads itself from a font-file stream, answers the
// mappings glyph lookup needs and writes itself back. Glyph indexes, string ids and counts
// are unsigned 16-bit; counts, offsets and sizes beyond the data abort the read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/custom_stream.h"
#include "pdf/objects/object_table.h"

namespace qv::pdf {

// The font-file model's stream: a memory stream of big-endian values, with a read cursor
// over its bytes for the CFF and font-table readers. Reads past the end abort.
class FontFileStream : public PDFMemoryStream {
 public:
  FontFileStream() = default;
  explicit FontFileStream(std::vector<uint8_t> data) : PDFMemoryStream(std::move(data)) {}

  int64_t ReadPosition() const { return readPosition_; }
  void SetReadPosition(int64_t position);
  int64_t DataSize() { return static_cast<int64_t>(Data().size()); }
  bool AtEnd() { return readPosition_ >= DataSize(); }
  uint8_t ReadByte();
  uint16_t ReadUInt16();
  // A big-endian number of 1 to 4 bytes.
  uint32_t ReadOffset(int32_t size);
  std::span<const uint8_t> ReadBytes(int64_t count);
  // Aborts unless `count` more bytes follow the read position.
  void Require(int64_t count);

 private:
  int64_t readPosition_ = 0;
};

using CFFSIDToGIDMapping = std::unordered_map<uint16_t, uint16_t>;

// --- INDEX structures -------------------------------------------------------------------

// The objects of the INDEX at the read position (which ends after the INDEX).
std::vector<std::span<const uint8_t>> CompactFontFormatReadIndex(FontFileStream& stream);
// Writes an INDEX of the objects (offSize 4); its length is CompactFontFormatIndexLength.
void CompactFontFormatWriteIndex(PDFCustomStream& stream,
                                 const std::vector<std::span<const uint8_t>>& objects);
int64_t CompactFontFormatIndexLength(size_t count, int64_t dataLength);

class CompactFontFormatIndex {
 public:
  virtual ~CompactFontFormatIndex() = default;
  virtual int32_t ObjectCount() const = 0;
  virtual int64_t ObjectLength(int32_t index) const = 0;
  virtual void WriteObject(PDFCustomStream& stream, int32_t index) const = 0;
  int64_t DataLength() const;
  void Write(PDFCustomStream& stream) const;
};

class CompactFontFormatBinaryIndex : public CompactFontFormatIndex {
 public:
  CompactFontFormatBinaryIndex() = default;
  explicit CompactFontFormatBinaryIndex(FontFileStream& stream);
  // Over a copy of the list.
  static std::unique_ptr<CompactFontFormatBinaryIndex> CreateEx(const PDFBytesList& list);
  const PDFBytesList& Data() const { return data_; }
  PDFBytesList& Data() { return data_; }
  int32_t ObjectCount() const override { return static_cast<int32_t>(data_.size()); }
  int64_t ObjectLength(int32_t index) const override {
    return static_cast<int64_t>(data_[static_cast<size_t>(index)].size());
  }
  void WriteObject(PDFCustomStream& stream, int32_t index) const override;

 private:
  PDFBytesList data_;
};

// Names as UTF-8; an empty object or one starting with a zero byte is an empty name.
class CompactFontFormatNameIndex : public CompactFontFormatIndex {
 public:
  CompactFontFormatNameIndex() = default;
  explicit CompactFontFormatNameIndex(FontFileStream& stream);
  const std::vector<core::String>& Strings() const { return strings_; }
  void AddString(core::String text) { strings_.push_back(std::move(text)); }
  int32_t ObjectCount() const override { return static_cast<int32_t>(strings_.size()); }
  int64_t ObjectLength(int32_t index) const override;
  void WriteObject(PDFCustomStream& stream, int32_t index) const override;

 protected:
  std::vector<core::String> strings_;
};

// The String INDEX with the 391 standard strings: SID 391 + i is custom string i.
class CompactFontFormatStringIndex : public CompactFontFormatNameIndex {
 public:
  CompactFontFormatStringIndex();
  explicit CompactFontFormatStringIndex(FontFileStream& stream);
  // The SID of a text (standard strings first); PDFException when unknown.
  uint16_t GetSID(core::StringView text) const;
  // 0 when unknown.
  uint16_t TryGetSID(core::StringView text) const;
  // The SID of a text, added as a custom string when unknown.
  uint16_t AddSID(core::StringView text);
  // The text of a SID; empty beyond the custom strings.
  core::String GetItem(uint16_t sid) const;
  // The text of a DICT operator's one operand; PDFException with another count.
  core::String GetString(std::span<const double> operands) const;

 private:
  void BuildMapping();
  std::unordered_map<core::String, uint16_t, PDFKeyHash, std::equal_to<>> sidMapping_;
};

// The single Top DICT; reading aborts unless the INDEX holds exactly one object.
class CompactFontFormatTopDictIndex : public CompactFontFormatIndex {
 public:
  explicit CompactFontFormatTopDictIndex(std::vector<uint8_t> data)
      : objectData_(std::move(data)) {}
  explicit CompactFontFormatTopDictIndex(FontFileStream& stream);
  const std::vector<uint8_t>& ObjectData() const { return objectData_; }
  int32_t ObjectCount() const override { return 1; }
  int64_t ObjectLength(int32_t) const override { return static_cast<int64_t>(objectData_.size()); }
  void WriteObject(PDFCustomStream& stream, int32_t) const override {
    stream.WriteArray(objectData_);
  }

 private:
  std::vector<uint8_t> objectData_;
};

// --- Charsets -------------------------------------------------------------------------

enum class Type1FontPredefinedCharsetID : uint8_t { pcISOAdobe, pcExpert, pcExpertSubset };

class Type1FontCustomCharset {
 public:
  virtual ~Type1FontCustomCharset() = default;
  // Reads the charset at the read position for `glyphCountMinusOne` glyphs after
  // ".notdef"; null for an unknown format.
  static std::unique_ptr<Type1FontCustomCharset> Parse(FontFileStream& stream,
                                                       int32_t glyphCountMinusOne);

  virtual int64_t DataLength() const = 0;
  virtual int32_t Offset() const { return 0; }
  // SID (or CID) to GID, built on first request.
  const CFFSIDToGIDMapping& SIDToGIDMapping() const;
  virtual bool IsDefault() const { return false; }
  virtual void Write(PDFCustomStream& stream) const = 0;
  virtual int32_t GetID() const { return -1; }
  // The SID of each glyph after ".notdef".
  virtual std::vector<uint16_t> GlyphSIDs() const = 0;

 protected:
  virtual void BuildMapping(CFFSIDToGIDMapping& mapping) const;
  mutable CFFSIDToGIDMapping mapping_;
  mutable bool mappingBuilt_ = false;
};

class Type1FontArrayCharset : public Type1FontCustomCharset {
 public:
  explicit Type1FontArrayCharset(std::vector<uint16_t> sids) : charset_(std::move(sids)) {}
  int64_t DataLength() const override { return 2 * static_cast<int64_t>(charset_.size()) + 1; }
  void Write(PDFCustomStream& stream) const override;
  int32_t GetID() const override { return 0; }
  std::vector<uint16_t> GlyphSIDs() const override { return charset_; }

 private:
  std::vector<uint16_t> charset_;
};

struct Type1FontCharsetRange {
  uint16_t SID = 0;
  uint16_t Remain = 0;
};

// Formats 1 (byte counts) and 2 (16-bit counts).
class Type1FontCustomRangeCharset : public Type1FontCustomCharset {
 public:
  Type1FontCustomRangeCharset(bool wordRanges, std::vector<Type1FontCharsetRange> ranges)
      : wordRanges_(wordRanges), ranges_(std::move(ranges)) {}
  int64_t DataLength() const override {
    return static_cast<int64_t>(ranges_.size()) * (wordRanges_ ? 4 : 3) + 1;
  }
  void Write(PDFCustomStream& stream) const override;
  int32_t GetID() const override { return wordRanges_ ? 2 : 1; }
  std::vector<uint16_t> GlyphSIDs() const override;
  const std::vector<Type1FontCharsetRange>& Ranges() const { return ranges_; }

 private:
  bool wordRanges_;
  std::vector<Type1FontCharsetRange> ranges_;
};

class Type1FontPredefinedCharset : public Type1FontCustomCharset {
 public:
  explicit Type1FontPredefinedCharset(Type1FontPredefinedCharsetID id) : id_(id) {}
  Type1FontPredefinedCharsetID ID() const { return id_; }
  int64_t DataLength() const override { return 0; }
  int32_t Offset() const override { return static_cast<int32_t>(id_); }
  bool IsDefault() const override { return id_ == Type1FontPredefinedCharsetID::pcISOAdobe; }
  void Write(PDFCustomStream&) const override {}
  std::vector<uint16_t> GlyphSIDs() const override;

 private:
  Type1FontPredefinedCharsetID id_;
};

// --- Encodings ------------------------------------------------------------------------

using CFFCodeToGIDMapping = std::array<uint16_t, 256>;

class Type1FontEncoding {
 public:
  virtual ~Type1FontEncoding() = default;
  // Null for an unknown format.
  static std::unique_ptr<Type1FontEncoding> Parse(FontFileStream& stream);
  virtual CFFCodeToGIDMapping GetCodeToGIDMapping(
      const Type1FontCustomCharset* charset, const CompactFontFormatStringIndex& strings) const = 0;
  virtual int64_t GetDataLength() const = 0;
  virtual int32_t GetOffset() const { return 0; }
  virtual bool IsDefault() const { return false; }
  virtual void Write(PDFCustomStream&) const {}
  virtual bool IsStored() const { return false; }
};

enum class Type1FontPredefinedEncodingID : uint8_t { peStandardEncoding, peExpertEncoding };

class Type1FontPredefinedEncoding : public Type1FontEncoding {
 public:
  explicit Type1FontPredefinedEncoding(Type1FontPredefinedEncodingID id) : id_(id) {}
  Type1FontPredefinedEncodingID ID() const { return id_; }
  CFFCodeToGIDMapping GetCodeToGIDMapping(
      const Type1FontCustomCharset* charset,
      const CompactFontFormatStringIndex& strings) const override;
  int64_t GetDataLength() const override { return 0; }
  int32_t GetOffset() const override {
    return id_ == Type1FontPredefinedEncodingID::peExpertEncoding ? 1 : 0;
  }
  bool IsDefault() const override {
    return id_ == Type1FontPredefinedEncodingID::peStandardEncoding;
  }

 private:
  Type1FontPredefinedEncodingID id_;
};

struct Type1SupplementDataEntry {
  uint8_t Code = 0;
  uint16_t GID = 0;  // the supplement's glyph SID, as stored
};

struct Type1FontEncodingRange {
  uint8_t Start = 0;
  uint8_t Remain = 0;
};

// Formats 0 (codes in GID order) and 1 (ranges), with supplements.
class Type1FontCustomEncoding : public Type1FontEncoding {
 public:
  Type1FontCustomEncoding(std::vector<uint8_t> codes, std::vector<Type1FontEncodingRange> ranges,
                          bool rangeFormat, std::vector<Type1SupplementDataEntry> supplements)
      : array_(std::move(codes)),
        ranges_(std::move(ranges)),
        rangeFormat_(rangeFormat),
        supplementData_(std::move(supplements)) {}
  CFFCodeToGIDMapping GetCodeToGIDMapping(
      const Type1FontCustomCharset* charset,
      const CompactFontFormatStringIndex& strings) const override;
  int64_t GetDataLength() const override;
  void Write(PDFCustomStream& stream) const override;
  bool IsStored() const override { return true; }
  int32_t Format() const { return rangeFormat_ ? 1 : 0; }
  const std::vector<Type1SupplementDataEntry>& SupplementData() const { return supplementData_; }

 private:
  std::vector<uint8_t> array_;
  std::vector<Type1FontEncodingRange> ranges_;
  bool rangeFormat_;
  std::vector<Type1SupplementDataEntry> supplementData_;
};

// --- FDSelect -------------------------------------------------------------------------

class Type1FontCIDGlyphGroupSelector {
 public:
  virtual ~Type1FontCIDGlyphGroupSelector() = default;
  // Null for an unknown format.
  static std::unique_ptr<Type1FontCIDGlyphGroupSelector> Parse(FontFileStream& stream,
                                                               int32_t glyphCount);
  // The FD index of every glyph.
  virtual std::vector<uint8_t> GlyphGroupIndexes() const = 0;
  virtual int64_t DataLength() const = 0;
  virtual void Write(PDFCustomStream& stream) const = 0;
};

class Type1FontCIDGlyphGroupArraySelector : public Type1FontCIDGlyphGroupSelector {
 public:
  explicit Type1FontCIDGlyphGroupArraySelector(std::vector<uint8_t> indexes)
      : indexes_(std::move(indexes)) {}
  std::vector<uint8_t> GlyphGroupIndexes() const override { return indexes_; }
  int64_t DataLength() const override { return static_cast<int64_t>(indexes_.size()) + 1; }
  void Write(PDFCustomStream& stream) const override;

 private:
  std::vector<uint8_t> indexes_;
};

struct Type1FontGlyphGroupRange {
  uint16_t First = 0;
  uint8_t GlyphGroupIndex = 0;
};

class Type1FontCIDGlyphGroupRangeSelector : public Type1FontCIDGlyphGroupSelector {
 public:
  Type1FontCIDGlyphGroupRangeSelector(std::vector<Type1FontGlyphGroupRange> ranges,
                                      uint16_t sentinel, int32_t glyphCount)
      : ranges_(std::move(ranges)), sentinel_(sentinel), glyphCount_(glyphCount) {}
  // Ranges fill only the glyphs that exist.
  std::vector<uint8_t> GlyphGroupIndexes() const override;
  int64_t DataLength() const override { return 3 * static_cast<int64_t>(ranges_.size()) + 5; }
  void Write(PDFCustomStream& stream) const override;

 private:
  std::vector<Type1FontGlyphGroupRange> ranges_;
  uint16_t sentinel_;
  int32_t glyphCount_;
};

}  // namespace qv::pdf
