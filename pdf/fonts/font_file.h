// The model of one TrueType or OpenType font program (the sfnt container): the table
// directory, the table base and the tables head, hhea, hmtx, maxp, kern, post, name, OS/2
// and the CFF holder, with the font metrics record.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/strings.h"

namespace qv::pdf {

class FontFile;
class FontFileCMapTable;
class FontFileGlyphDescription;
class FontFileGlyphTable;
class FontFileLocaTable;

// Big-endian values from a table's bytes. A byte past the end reads as 0xFF, so a
// truncated table yields all-ones values instead of failing.
class FontTableReader {
 public:
  explicit FontTableReader(std::span<const uint8_t> data, size_t position = 0)
      : data_(data), position_(position) {}
  uint8_t Byte() { return position_ < data_.size() ? data_[position_++] : (++position_, 0xFF); }
  uint16_t UShort() { return static_cast<uint16_t>(Byte() << 8 | Byte()); }
  int16_t Short() { return static_cast<int16_t>(UShort()); }
  uint32_t UInt24() {
    const uint32_t high = UShort();
    return high << 8 | Byte();
  }
  uint32_t ULong() {
    const uint32_t high = UShort();
    return high << 16 | UShort();
  }
  int32_t Long() { return static_cast<int32_t>(ULong()); }
  uint64_t ULongLong() {
    const uint64_t high = ULong();
    return high << 32 | ULong();
  }
  void Skip(size_t count) { position_ += count; }
  size_t Position() const { return position_; }
  void SetPosition(size_t position) { position_ = position; }
  // The bytes that remain before the end of the data.
  size_t Remaining() const { return position_ < data_.size() ? data_.size() - position_ : 0; }
  std::span<const uint8_t> Data() const { return data_; }

 private:
  std::span<const uint8_t> data_;
  size_t position_;
};

// Appends big-endian values to a byte vector.
class FontTableWriter {
 public:
  explicit FontTableWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Byte(uint8_t value) { out_.push_back(value); }
  void UShort(uint32_t value) {
    Byte(static_cast<uint8_t>(value >> 8));
    Byte(static_cast<uint8_t>(value));
  }
  void Short(int32_t value) { UShort(static_cast<uint16_t>(value)); }
  void UInt24(uint32_t value) {
    Byte(static_cast<uint8_t>(value >> 16));
    UShort(value & 0xFFFF);
  }
  void ULong(uint32_t value) {
    UShort(value >> 16);
    UShort(value & 0xFFFF);
  }
  void ULongLong(uint64_t value) {
    ULong(static_cast<uint32_t>(value >> 32));
    ULong(static_cast<uint32_t>(value));
  }
  void Bytes(std::span<const uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  size_t Size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

enum class FontFileIndexToLocFormat : uint8_t { Short, Long };
enum class FontFilePlatformID : uint8_t { AppleUnicode, Macintosh, ISO, Microsoft };
enum class FontFileNameID : uint8_t {
  CopyrightNotice,
  FontFamily,
  FontSubfamily,
  UniqueFontId,
  FullFontName,
  Version,
  PostscriptName,
  Trademark
};
// The OS/2 version numbers 0 to 4 in order (version 5 reads as its number).
enum class FontFileVersion : uint8_t {
  TrueType_1_5,
  TrueType_1_66,
  OpenType_1_2,
  OpenType_1_4,
  OpenType_1_5
};
enum class FontFileOS2WidthClass : uint8_t {
  wcUltraCondensed = 1,
  wcExtraCondensed,
  wcCondensed,
  wcSemiCondensed,
  wcMedium,
  wcSemiExpanded,
  wcExpanded,
  wcExtraExpanded,
  wcUltraExpanded
};
enum class FontFileStretch : uint8_t {
  fsUltraCondensed,
  fsExtraCondensed,
  fsCondensed,
  fsSemiCondensed,
  fsNormal,
  fsSemiExpanded,
  fsExpanded,
  fsExtraExpanded,
  fsUltraExpanded
};
enum class FontFileSubsetType : uint8_t { stEmpty, stTrueType, stCFF };

// The PANOSE classification of the OS/2 table; each byte holds the member of its
// PANOSE enumeration (family kind 2 is Latin text, 5 Latin symbol, ...).
struct FontFilePanose {
  uint8_t ArmStyle = 0;
  uint8_t Contrast = 0;
  uint8_t FamilyKind = 0;
  uint8_t LetterForm = 0;
  uint8_t Midline = 0;
  uint8_t Proportion = 0;
  uint8_t SerifStyle = 0;
  uint8_t StrokeVariation = 0;
  uint8_t Weight = 0;
  uint8_t XHeight = 0;

  // The ten bytes in file order: family kind, serif style, weight, proportion, contrast,
  // stroke variation, arm style, letter form, midline, x-height.
  static FontFilePanose Create(FontTableReader& reader);
  void Write(FontTableWriter& writer) const;
  bool IsDefault() const;
};

// One table: its bytes, the tag it is stored and written under, and whether the parsed
// model differs from the bytes (they are then regenerated before output). Owned by its
// file.
class FontFileBinaryTable {
 public:
  explicit FontFileBinaryTable(std::vector<uint8_t> data = {});
  virtual ~FontFileBinaryTable();
  FontFileBinaryTable(const FontFileBinaryTable&) = delete;
  FontFileBinaryTable& operator=(const FontFileBinaryTable&) = delete;

  // The tag of the class; the base answers an empty one.
  static std::string_view Tag() { return {}; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::vector<uint8_t>& Data() const { return data_; }
  size_t DataSize() const { return data_.size(); }
  bool NeedWrite() const { return needWrite_; }
  void SetNeedWrite(bool value) { needWrite_ = value; }
  // Regenerates the bytes from the model when it changed.
  virtual void ApplyChanges();
  // The bytes padded with zeros to a multiple of four.
  std::vector<uint8_t> AlignedTableData() const;
  void ClearData() { data_.clear(); }
  // The 32-bit sum of the padded bytes; head's counts its checkSumAdjustment as 0.
  uint32_t CalculateCheckSum() const;
  // Regenerates the bytes where the model changed and writes the table's directory record
  // for data at the offset; answers the length the data take with their padding (a table
  // without data is written as four zero bytes).
  uint32_t WriteTableEntry(FontTableWriter& writer, uint32_t offset);
  // The table's directory index and data offset in the file it was read from; -1 for a
  // table built here.
  int32_t ReadIndex() const { return readIndex_; }
  int64_t ReadOffset() const { return readOffset_; }
  void SetReadPlace(int32_t index, int64_t offset) {
    readIndex_ = index;
    readOffset_ = offset;
  }

 protected:
  // Writes the model into the emptied bytes.
  virtual void DoApplyChanges() {}

  std::vector<uint8_t> data_;
  std::string name_;
  bool needWrite_ = false;
  int32_t readIndex_ = -1;
  int64_t readOffset_ = -1;
};

class FontFileHeadTable : public FontFileBinaryTable {
 public:
  explicit FontFileHeadTable(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "head"; }

  uint32_t Version() const { return version_; }
  uint32_t FontRevision() const { return fontRevision_; }
  uint32_t CheckSumAdjustment() const { return checkSumAdjustment_; }
  uint32_t MagicNumber() const { return magicNumber_; }
  uint16_t Flags() const { return flags_; }
  int16_t UnitsPerEm() const { return unitsPerEm_; }
  uint64_t Created() const { return created_; }
  uint64_t Modified() const { return modified_; }
  int16_t XMin() const { return xMin_; }
  int16_t YMin() const { return yMin_; }
  int16_t XMax() const { return xMax_; }
  int16_t YMax() const { return yMax_; }
  uint16_t MacStyle() const { return macStyle_; }
  int16_t LowestRecPPEM() const { return lowestRecPPEM_; }
  FontFileIndexToLocFormat IndexToLocFormat() const { return indexToLocFormat_; }
  void SetIndexToLocFormat(FontFileIndexToLocFormat format);
  int16_t GlyphDataFormat() const { return glyphDataFormat_; }
  void SetCheckSumAdjustment(uint32_t value) { checkSumAdjustment_ = value; }
  // Widens the bounding box to the boxes of the glyphs.
  void Validate(const std::map<int32_t, std::shared_ptr<const FontFileGlyphDescription>>& glyphs);

 protected:
  void DoApplyChanges() override;

 private:
  uint32_t version_ = 0;
  uint32_t fontRevision_ = 0;
  uint32_t checkSumAdjustment_ = 0;
  uint32_t magicNumber_ = 0;
  uint16_t flags_ = 0;
  int16_t unitsPerEm_ = 0;
  uint64_t created_ = 0;
  uint64_t modified_ = 0;
  int16_t xMin_ = 0;
  int16_t yMin_ = 0;
  int16_t xMax_ = 0;
  int16_t yMax_ = 0;
  uint16_t macStyle_ = 0;
  int16_t lowestRecPPEM_ = 0;
  int16_t fontDirectionHint_ = 0;
  FontFileIndexToLocFormat indexToLocFormat_ = FontFileIndexToLocFormat::Short;
  int16_t glyphDataFormat_ = 0;
};

class FontFileHheaTable : public FontFileBinaryTable {
 public:
  explicit FontFileHheaTable(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "hhea"; }

  uint32_t Version() const { return version_; }
  int16_t Ascender() const { return ascender_; }
  int16_t Descender() const { return descender_; }
  int16_t LineGap() const { return lineGap_; }
  int16_t AdvanceWidthMax() const { return advanceWidthMax_; }
  int16_t MinLeftSideBearing() const { return minLeftSideBearing_; }
  int16_t MinRightSideBearing() const { return minRightSideBearing_; }
  int16_t XMaxExtent() const { return xMaxExtent_; }
  int16_t CaretSlopeRise() const { return caretSlopeRise_; }
  int16_t CaretSlopeRun() const { return caretSlopeRun_; }
  int16_t MetricDataFormat() const { return metricDataFormat_; }
  int32_t NumberOfHMetrics() const { return numberOfHMetrics_; }
  // Ascender and descender both 0 become 1 and -1.
  void Validate();

 protected:
  void DoApplyChanges() override;

 private:
  uint32_t version_ = 0;
  int16_t ascender_ = 0;
  int16_t descender_ = 0;
  int16_t lineGap_ = 0;
  int16_t advanceWidthMax_ = 0;
  int16_t minLeftSideBearing_ = 0;
  int16_t minRightSideBearing_ = 0;
  int16_t xMaxExtent_ = 0;
  int16_t caretSlopeRise_ = 0;
  int16_t caretSlopeRun_ = 0;
  int16_t metricDataFormat_ = 0;
  int32_t numberOfHMetrics_ = 0;
};

class FontFileHmtxTable : public FontFileBinaryTable {
 public:
  explicit FontFileHmtxTable(std::vector<uint8_t> data = {});
  // A table of `glyphCount` zero metrics, for a font built from nothing.
  static std::unique_ptr<FontFileHmtxTable> Create(int32_t glyphCount);
  static std::string_view Tag() { return "hmtx"; }

  const std::vector<int16_t>& AdvanceWidths() const { return advanceWidths_; }
  // The advances of max(metrics, glyphs) glyphs: the long metrics' advances, the last
  // one repeated; all 0 when the table is shorter than its metrics (or has none).
  const std::vector<int16_t>& FillAdvanceWidths(int32_t metricCount, int32_t glyphCount);
  // The size the file's hhea and maxp ask for; a shorter table is written padded.
  void Validate(FontFile& file);
  int32_t ExpectedDataSize() const { return expectedDataSize_; }
  void ApplyChanges() override;

 private:
  std::vector<int16_t> advanceWidths_;
  int32_t expectedDataSize_ = 0;
};

// Its bytes are the table; the glyph count is read and written in place.
class FontFileMaxpTable : public FontFileBinaryTable {
 public:
  explicit FontFileMaxpTable(std::vector<uint8_t> data = {});
  // The six-byte version 0.5 table used with CFF outlines.
  static std::unique_ptr<FontFileMaxpTable> Create(int32_t glyphCount);
  static std::string_view Tag() { return "maxp"; }
  int32_t NumGlyphs() const;
  void SetNumGlyphs(int32_t count);
};

class FontFileKernTable : public FontFileBinaryTable {
 public:
  explicit FontFileKernTable(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "kern"; }
  int16_t GetKerning(int32_t glyphIndex1, int32_t glyphIndex2) const;
  const std::unordered_map<uint32_t, int16_t>& Kerning() const { return kerning_; }

 private:
  std::unordered_map<uint32_t, int16_t> kerning_;
};

class FontFilePostTable : public FontFileBinaryTable {
 public:
  explicit FontFilePostTable(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "post"; }

  uint32_t Version() const { return version_; }
  float ItalicAngle() const { return italicAngle_; }
  int16_t UnderlinePosition() const { return underlinePosition_; }
  int16_t UnderlineThickness() const { return underlineThickness_; }
  bool IsFixedPitch() const { return isFixedPitch_; }
  // Indexed by glyph id.
  const std::vector<std::string>& GlyphNames() const { return glyphNames_; }

 private:
  uint32_t version_ = 0;
  float italicAngle_ = 0;
  int16_t underlinePosition_ = 0;
  int16_t underlineThickness_ = 0;
  bool isFixedPitch_ = false;
  uint32_t minMemType42_ = 0;
  uint32_t maxMemType42_ = 0;
  uint32_t minMemType1_ = 0;
  uint32_t maxMemType1_ = 0;
  std::vector<std::string> glyphNames_;
};

struct FontFileNameRecord {
  FontFilePlatformID PlatformID = FontFilePlatformID::AppleUnicode;
  uint8_t EncodingID = 0;
  uint16_t LanguageID = 0;
  // The name id as read (ids beyond Trademark included).
  uint16_t NameID = 0;
  core::String Name;
  std::vector<uint8_t> NameBytes;
};

class FontFileNameTable : public FontFileBinaryTable {
 public:
  explicit FontFileNameTable(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "name"; }

  const std::vector<FontFileNameRecord>& NamingTable() const { return namingTable_; }
  // The name of the first record matching all four, or "".
  core::String FindName(int32_t platformId, int32_t encodingId, int32_t nameId,
                        int32_t languageId) const;
  // Looked up on the first request and remembered; an empty one is looked up again.
  const core::String& FamilyName();
  const core::String& MacFamilyName();
  const core::String& PostScriptName();
  // A table of the font name only, for each record of the cmap (see AddName).
  static std::unique_ptr<FontFileNameTable> Create(const FontFileCMapTable& cmap,
                                                   core::StringView fontName);
  // Replaces every record by six per cmap record: family, unique id, full and PostScript
  // name the font name (its first 31 characters), subfamily "Regular", version "0.0";
  // UTF-16BE for platforms 0 and 3, Mac Roman for platform 1.
  void AddName(const FontFileCMapTable& cmap, core::StringView fontName);

 protected:
  void DoApplyChanges() override;
  std::vector<FontFileNameRecord> namingTable_;

 private:
  core::String familyName_;
  core::String macFamilyName_;
  core::String postScriptName_;
};

class FontFileOS2Table : public FontFileBinaryTable {
 public:
  explicit FontFileOS2Table(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "OS/2"; }

  uint16_t Version() const { return version_; }
  int16_t AvgCharWidth() const { return avgCharWidth_; }
  int16_t WeightClass() const { return weightClass_; }
  uint16_t WidthClass() const { return widthClass_; }
  uint16_t EmbeddingType() const { return embeddingType_; }
  int16_t FamilyClass() const { return familyClass_; }
  const FontFilePanose& Panose() const { return panose_; }
  uint32_t UnicodeRange(int32_t index) const { return unicodeRange_[static_cast<size_t>(index)]; }
  const std::string& Vendor() const { return vendor_; }
  uint16_t Selection() const { return selection_; }
  uint32_t FirstCharIndex() const { return firstCharIndex_; }
  uint32_t LastCharIndex() const { return lastCharIndex_; }
  int16_t TypoAscender() const { return typoAscender_; }
  int16_t TypoDescender() const { return typoDescender_; }
  int16_t TypoLineGap() const { return typoLineGap_; }
  uint16_t WinAscent() const { return winAscent_; }
  uint16_t WinDescent() const { return winDescent_; }
  void SetWinAscent(uint16_t value);
  void SetWinDescent(uint16_t value);
  uint32_t CodePageRange1() const { return codePageRange1_; }
  uint32_t CodePageRange2() const { return codePageRange2_; }
  int16_t XHeight() const { return xHeight_; }
  int16_t CapHeight() const { return capHeight_; }
  uint16_t DefaultChar() const { return defaultChar_; }
  uint16_t BreakChar() const { return breakChar_; }
  uint16_t MaxContext() const { return maxContext_; }
  int16_t SubscriptXSize() const { return subscriptXSize_; }
  int16_t SuperscriptYOffset() const { return superscriptYOffset_; }
  int16_t StrikeoutSize() const { return strikeoutSize_; }
  int16_t StrikeoutPosition() const { return strikeoutPosition_; }
  // Any of code page bits 0 to 30 set.
  bool IsSymbolic() const { return (codePageRange1_ & 0x7FFFFFFF) != 0; }
  bool UseTypoMetrics() const { return (selection_ & 0x80) != 0; }

 protected:
  void DoApplyChanges() override;

 private:
  uint16_t version_ = 0;
  int16_t avgCharWidth_ = 0;
  int16_t weightClass_ = 0;
  uint16_t widthClass_ = 0;
  uint16_t embeddingType_ = 0;
  int16_t subscriptXSize_ = 0;
  int16_t subscriptYSize_ = 0;
  int16_t subscriptXOffset_ = 0;
  int16_t subscriptYOffset_ = 0;
  int16_t superscriptXSize_ = 0;
  int16_t superscriptYSize_ = 0;
  int16_t superscriptXOffset_ = 0;
  int16_t superscriptYOffset_ = 0;
  int16_t strikeoutSize_ = 0;
  int16_t strikeoutPosition_ = 0;
  int16_t familyClass_ = 0;
  FontFilePanose panose_;
  std::array<uint32_t, 4> unicodeRange_{};
  std::string vendor_;
  uint16_t selection_ = 0;
  uint32_t firstCharIndex_ = 0;
  uint32_t lastCharIndex_ = 0;
  int16_t typoAscender_ = 0;
  int16_t typoDescender_ = 0;
  int16_t typoLineGap_ = 0;
  uint16_t winAscent_ = 0;
  uint16_t winDescent_ = 0;
  uint32_t codePageRange1_ = 0;
  uint32_t codePageRange2_ = 0;
  int16_t xHeight_ = 0;
  int16_t capHeight_ = 0;
  uint16_t defaultChar_ = 0;
  uint16_t breakChar_ = 0;
  uint16_t maxContext_ = 0;
  // Version 5's optical sizes, kept so that a regenerated table keeps them.
  uint16_t lowerOpticalPointSize_ = 0;
  uint16_t upperOpticalPointSize_ = 0;
};

// The "CFF " table: the program as read (parsed only when a subset is made).
class FontFileCFFTable : public FontFileBinaryTable {
 public:
  explicit FontFileCFFTable(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "CFF "; }
  const std::vector<uint8_t>& OriginalTableData() const { return originalTableData_; }
  const std::vector<uint8_t>& SubsetData() const { return subsetData_; }
  // Every charstring of a glyph not asked for becomes "endchar"; charset, subroutines and
  // dictionaries stay whole. A program that does not parse is kept as it is.
  void CreateSubset(const std::set<int32_t>& glyphs);

 protected:
  void DoApplyChanges() override { data_ = subsetData_; }

 private:
  std::vector<uint8_t> originalTableData_;
  std::vector<uint8_t> subsetData_;
};

// Ascent, descent and line spacing in em units; the em box in thousandths of the em.
struct FontFileFontMetrics {
  double Ascent = 0;
  double Descent = 0;
  double LineSpacing = 0;
  struct Box {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
  } EmBBox;

  FontFileFontMetrics() = default;
  explicit FontFileFontMetrics(FontFile& file);
  FontFileFontMetrics(double ascent, double descent, double lineSpacing, double unitsPerEm);
  double GetAscent(double fontSize) const { return Ascent * fontSize; }
  double GetDescent(double fontSize) const { return Descent * fontSize; }
  double GetLineSpacing(double fontSize) const { return LineSpacing * fontSize; }
};

// One font program: its tables by tag (owned). Tables are read tolerantly: a table that
// cannot be read is passed over or read with 0xFF for its missing bytes, never fatal,
// because the data come out of arbitrary PDF files. Used by one thread at a time.
class FontFile {
 public:
  // Reads the tables of the data (none for empty data); the version written in front of
  // the directory is "OTTO" for an OpenType file, 1.0 otherwise.
  explicit FontFile(std::span<const uint8_t> data = {}, bool isOpenType = false);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // Stores the table under its name; a name already present fails.
  void AddTable(std::unique_ptr<FontFileBinaryTable> table);
  FontFileBinaryTable* FindTable(std::string_view tag) const;
  // Removes the table of the tag; nothing when there is none.
  void RemoveTable(std::string_view tag);
  const std::map<std::string, std::unique_ptr<FontFileBinaryTable>>& Tables() const {
    return tables_;
  }

  FontFileCFFTable* CFFTable() const;
  FontFileCMapTable* CMapTable() const;
  FontFileGlyphTable* GlyphTable() const;
  FontFileLocaTable* LocaTable() const;
  FontFileHeadTable* HeadTable() const;
  FontFileHheaTable* HheaTable() const;
  FontFileHmtxTable* HmtxTable() const;
  FontFileKernTable* KernTable() const;
  FontFileMaxpTable* MaxpTable() const;
  FontFileNameTable* NameTable() const;
  FontFileOS2Table* OS2Table() const;
  FontFilePostTable* PostTable() const;

  // The advance in thousandths of the em; 0 outside the widths.
  float GetCharacterWidth(int32_t glyphIndex);
  bool IsTrueTypeFont() const { return FindTable("glyf") != nullptr; }
  // Both files read from data of the same size (the contents are not compared).
  static bool IsEqual(const FontFile* file1, const FontFile* file2);
  // The bytes of the "CFF " table of an OpenType program; empty for anything else.
  static std::vector<uint8_t> GetCFFData(std::span<const uint8_t> data);
  int64_t InitialFontSize() const { return initialFontSize_; }
  float TTFToFontFileFactor() const { return ttfToFontFileFactor_; }
  const std::array<uint8_t, 4>& Version() const { return version_; }

  // The whole file as sfnt bytes, each table regenerated where its model changed.
  std::vector<uint8_t> GetData();
  // The sfnt bytes of the listed tables the file holds, in tag order without regard to
  // case; checkSumAdjustment is recomputed when a table changed. A file read and written
  // whole and unchanged keeps its directory order and the order of its table data, so it
  // comes back byte for byte.
  std::vector<uint8_t> WriteFontData(std::vector<std::string> tags);
  struct Subset {
    std::vector<uint8_t> Data;
    FontFileSubsetType DataType = FontFileSubsetType::stEmpty;
  };
  // A program of the glyphs (and, for glyf, the glyphs their composites use); glyph ids
  // keep their numbers. glyf, loca or the CFF table keep the subset layout afterwards.
  Subset CreateSubset(const std::set<int32_t>& glyphs);

 private:
  void ReadTables(std::span<const uint8_t> data);
  template <typename T>
  T* Get() const {
    return dynamic_cast<T*>(FindTable(T::Tag()));
  }

  std::map<std::string, std::unique_ptr<FontFileBinaryTable>> tables_;
  int64_t initialFontSize_ = 0;
  float ttfToFontFileFactor_ = 0;
  std::array<uint8_t, 4> version_{};
};

}  // namespace qv::pdf
