// The export writer's TrueType engine: reads the tables of an installed TrueType program
// that it needs, answers character-to-glyph and width questions, and writes the program
// reduced to the glyphs a document used (and the glyphs those are built from).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::fonts {
class Font;
}

namespace qv::pdf {

// A font program this reader cannot use.
class PSTTFFileException : public core::Exception {
 public:
  using core::Exception::Exception;
};

class PSTTFFile;

// Big-endian reads and writes over a stream it does not own.
class PSTTFStream {
 public:
  explicit PSTTFStream(core::Stream& stream) : stream_(stream) {}
  virtual ~PSTTFStream() = default;
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadLong();
  uint64_t ReadDate();
  virtual void ReadRaw(void* buffer, int64_t count);
  void WriteByte(uint8_t v);
  void WriteWord(uint16_t v);
  void WriteLong(uint32_t v);
  void WriteDate(uint64_t v);
  virtual void WriteRaw(const void* buffer, int64_t count);
  // 4 - (position mod 4) zero bytes: 4 when the position is already aligned.
  virtual void WritePadding();
  int64_t Seek(int64_t offset, bool fromStart);
  int64_t Position();
  int64_t Size();
  // The wrapping sum of the big-endian words over length rounded up to 4; keeps the position.
  uint32_t CalculateCheckSum(int64_t start, int64_t length);

 private:
  core::Stream& stream_;
};

struct PSTTFTableEntry {
  uint32_t CheckSum = 0;
  uint32_t Length = 0;
  int64_t Offset = 0;
  uint32_t Tag = 0;
};

// One table of the program.
class PSTTFAbstractSection {
 public:
  explicit PSTTFAbstractSection(PSTTFFile& owner) : owner_(owner) {}
  virtual ~PSTTFAbstractSection() = default;
  void Read(PSTTFStream& stream);
  void Write(PSTTFStream& stream);
  virtual uint32_t GetDataSize() const = 0;
  virtual void ReadData(PSTTFStream& stream) = 0;
  virtual void Reset();
  virtual void WriteData(PSTTFStream& stream) = 0;
  // The tag with its first character in the lowest byte.
  virtual uint32_t Tag() const = 0;

  bool Exists() const { return exists_; }
  void SetExists(bool v) { exists_ = v; }
  PSTTFTableEntry& TableEntryData() { return entry_; }

 protected:
  PSTTFFile& owner_;
  bool exists_ = false;
  PSTTFTableEntry entry_;
};

// The bytes of one glyph, and the glyphs a composite glyph is built from.
class PSTTFGlyphInfo {
 public:
  explicit PSTTFGlyphInfo(uint16_t index, uint32_t dataSize) : index_(index), data_(dataSize) {}
  void ReadData(PSTTFStream& stream);
  uint16_t Index() const { return index_; }
  uint32_t DataSize() const { return static_cast<uint32_t>(data_.size()); }
  const std::vector<uint8_t>& Data() const { return data_; }
  size_t ComponentCount() const { return componentGlyphs_.size(); }
  uint16_t GetComponentGlyph(size_t i) const { return componentGlyphs_[i]; }

 private:
  uint16_t index_;
  std::vector<uint8_t> data_;
  std::vector<uint16_t> componentGlyphs_;
};

// The characters a document used with a font, each once, and the glyphs it showed that have
// no character of their own (a ligature's glyph), each once.
class PSTTFCharCacheList {
 public:
  struct Item {
    uint16_t CharCode = 0;
    uint16_t GlyphIndex = 0;
    bool HasCharCode = true;
  };
  PSTTFCharCacheList();
  // Appends unless the character is already there (whatever its glyph).
  void Add(uint16_t charCode, uint16_t glyphIndex);
  // Appends a glyph without a character unless the glyph is already listed.
  void AddGlyph(uint16_t glyphIndex);
  int32_t IndexOf(uint16_t charCode) const;
  const Item& GetCacheItem(size_t i) const { return items_[i]; }
  size_t Count() const { return items_.size(); }
  void SortByGlyphIndex();

 private:
  std::vector<Item> items_;
  std::vector<int32_t> positions_;  // character code -> position + 1, 0 when absent
  std::vector<bool> glyphs_;        // glyph index -> listed
};

class PSTTFCMapSection;
class PSTTFOS2Section;

// The font program.
class PSTTFFile {
 public:
  PSTTFFile();
  // Loads the program of the installed face of the platform font.
  explicit PSTTFFile(const platform::fonts::Font& font);
  ~PSTTFFile();
  PSTTFFile(const PSTTFFile&) = delete;
  PSTTFFile& operator=(const PSTTFFile&) = delete;

  void LoadFromFont(const platform::fonts::Font& font);
  void LoadFromStream(core::Stream& stream);
  void LoadFromBytes(std::span<const uint8_t> data);
  void LoadFromFile(const core::String& fileName);
  // Loads the tables one by one, each parsed from a stream of its own bytes.
  void LoadTables(std::span<const uint8_t> program);
  void SaveToStream(core::Stream& stream);
  void SaveToFile(const core::String& fileName);
  // Reduces the program to the glyphs of the characters in the list and their components.
  void Rebuild(PSTTFCharCacheList& charList);

  uint16_t GetGlyphIndex(uint16_t charCode) const;
  // The lowest character code that maps to the glyph (0 when none).
  uint16_t GetCharCodeByGlyphIndex(uint16_t glyphIndex) const;
  // The advance in thousandths of an em.
  int32_t GetCharWidthByGlyphIndex(uint16_t glyphIndex) const;
  int32_t GetCharWidthByCode(uint16_t charCode) const;

  size_t SectionCount() const { return sections_.size(); }
  PSTTFAbstractSection& GetSection(size_t i) const { return *sections_[i]; }
  int32_t ExistsSectionsCount() const;
  const PSTTFCMapSection& CMap() const { return *cmap_; }
  // The OS/2 family class (the high byte of sFamilyClass); 0 without OS/2.
  int32_t FamilyClass() const;
  uint16_t NumGlyphs() const;
  uint16_t UnitsPerEm() const;
  int16_t IndexToLocFormat() const;
  uint16_t NumberOfHMetrics() const;
  // The kept glyphs, ascending.
  std::vector<uint16_t> GlyphIndexes() const;
  const std::vector<uint32_t>& LocaOffsets() const;

 private:
  friend class PSTTFLocaSection;
  friend class PSTTFGlyfSection;
  friend class PSTTFHmtxSection;
  void ResetDirectory();

  std::vector<std::unique_ptr<PSTTFAbstractSection>> sections_;
  class PSTTFHeadSection* head_;
  PSTTFCMapSection* cmap_;
  class PSTTFHheaSection* hhea_;
  class PSTTFMaxPSection* maxp_;
  class PSTTFHmtxSection* hmtx_;
  class PSTTFLocaSection* loca_;
  class PSTTFGlyfSection* glyf_;
  PSTTFOS2Section* os2_;
  uint32_t version_ = 0;
};

// The format 4 Unicode or Symbol subtable of platform 3 as a flat character map, with
// the reverse index (glyph to its lowest character).
class PSTTFCMapSection : public PSTTFAbstractSection {
 public:
  using PSTTFAbstractSection::PSTTFAbstractSection;
  uint32_t GetDataSize() const override { return static_cast<uint32_t>(raw_.size()); }
  void ReadData(PSTTFStream& stream) override;
  void Reset() override;
  void WriteData(PSTTFStream& stream) override;
  uint32_t Tag() const override;
  uint16_t GetMap(uint16_t code) const;
  uint16_t CharCodeOf(uint16_t glyph) const;
  uint16_t EncodingID() const { return encodingID_; }
  bool Loaded() const { return !map_.empty(); }

 private:
  std::vector<uint16_t> map_;
  std::vector<uint16_t> reverse_;  // glyph -> lowest code + 1, 0 when none
  uint16_t firstUnmapped_ = 0;
  uint16_t encodingID_ = 1;
  std::vector<uint8_t> raw_;
};

// The program of the platform font's installed face (a face of a collection taken out as
// a program of its own); false when the family is not installed or cannot be read.
bool ReadFontProgram(const platform::fonts::Font& font, std::vector<uint8_t>& data);

// A file with only a cmap read from the bytes of that table (the fallback search's glyph
// test); null when the table is not usable.
std::unique_ptr<PSTTFFile> LoadFontCMap(std::span<const uint8_t> cmapTable);

}  // namespace qv::pdf
