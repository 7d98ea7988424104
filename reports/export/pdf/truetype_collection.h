// A TrueType or OpenType font file, or a font collection, held in memory with its faces:
// the table directory of each face and the names that tell which face serves a font, the
// character map, glyph locations, widths and composites, and the subset program that
// keeps the outlines of the used glyphs under their own indices.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::report {

class TrueTypeFontException : public core::Exception {
 public:
  using core::Exception::Exception;
};

enum class ChecksumFaultAction {
  ChecksumFaultAction_IgnoreChecksum,
  ChecksumFaultAction_ThrowException,
  ChecksumFaultAction_Warn
};

// The sum of the big-endian 32-bit words, a last partial word padded with zeros.
uint32_t TableChecksum(std::span<const uint8_t> bytes);

// Family names whose table checksums are never checked (case-insensitive): fonts known to
// ship with wrong sums.
bool IsChecksumExempt(const core::String& family);
// The names by which a font file knows a font that reports name otherwise (the Japanese
// names of the MS fonts); AddNameMapping replaces the value of a name already mapped.
void AddNameMapping(const core::String& name, const core::String& value);
// The mapped name, empty when the name has none.
core::String MappedFontName(const core::String& name);

// One face of a font file. Its data stays with the collection.
class TrueTypeFont {
 public:
  TrueTypeFont(std::span<const uint8_t> file, uint32_t offset);
  ~TrueTypeFont();

  // Reads the table directory without the tables named in `skip`, and the names.
  void Prepare(const std::vector<std::string>& skip);
  bool Prepared() const { return prepared_; }
  // A table's bytes (empty when the face has no such table or it was skipped).
  std::span<const uint8_t> Table(const std::string& tag) const;
  bool HasTable(const std::string& tag) const { return tables_.count(tag) != 0; }
  // Name-table entries 4 and 1.
  const core::String& FullName() const { return fullName_; }
  const core::String& FamilyName() const { return familyName_; }
  // The first Windows Unicode (3, 1) or Unicode-platform record of a name ID; empty
  // when there is none.
  core::String NameRecord(uint16_t id) const;
  core::String PostScriptName() const { return NameRecord(6); }
  // Every Windows Unicode (3, 1) and Unicode-platform record of a name ID.
  std::vector<core::String> NameRecords(uint16_t id) const;
  // Set when the face was taken for a font the file does not name: the requested name,
  // " - " and the face's full name.
  const core::String& SubstitutionName() const { return substitutionName_; }
  void SetSubstitutionName(const core::String& name) { substitutionName_ = name; }
  uint32_t Offset() const { return offset_; }

  // The tables the subset reads ("head", "hhea", "hmtx", "maxp", "loca", "glyf", the (3, 1)
  // format-4 "cmap", "OS/2"), read once on first use; every offset and count is checked
  // against the file and raises TrueTypeFontException otherwise.
  void LoadCoreTables();
  // Compares every table's checksum unless the family is exempt; a mismatch raises under
  // ThrowException, Warn goes on with the next table.
  void CheckTablesChecksum(ChecksumFaultAction action);
  // The glyph of a character through the (3, 1) map; 0 when none.
  uint16_t GetGlyphIndex(uint32_t character);
  int32_t UnitsPerEm();
  uint16_t NumGlyphs();
  // The direct components of a composite glyph (none for a simple or empty one).
  std::vector<uint16_t> GlyphComponents(uint16_t glyph);

  void AddCharacterToKeepList(uint32_t value);
  // A value above 65535 raises "Format error".
  void SetKeepList(const std::vector<uint32_t>& values);
  const std::vector<uint16_t>& ListOfUsedGlyphs() const { return usedGlyphs_; }
  // The glyphs of the sorted keep list (glyph indices, or characters mapped through the
  // cmap) with their components, and their widths in thousandths of the em.
  void BuildGlyphIndexList(bool glyphIds);
  const std::vector<uint16_t>& Indices() const { return indices_; }
  const std::vector<int32_t>& GlyphWidths() const { return glyphWidths_; }
  // The width of the first entry for the glyph, 0 when it is not listed.
  int32_t GetGlyphWidth(uint16_t glyph) const;
  // A stand-alone program of the kept tables in which the kept glyphs (and their
  // components) keep their outlines and every other glyph is empty, indices unchanged.
  std::vector<uint8_t> PackFont(bool glyphIds = true);

 private:
  struct Core;
  void ReadNames();
  void ResetCoreTables();
  std::span<const uint8_t> file_;
  uint32_t offset_;
  bool prepared_ = false;
  std::map<std::string, std::span<const uint8_t>> tables_;
  // The kept tables in directory order, with their stored checksums.
  std::vector<std::pair<std::string, uint32_t>> order_;
  core::String fullName_, familyName_, substitutionName_;
  std::shared_ptr<Core> core_;  // shared only so that the type can stay incomplete here
  std::vector<uint16_t> usedGlyphs_;
  std::vector<uint16_t> indices_;
  std::vector<int32_t> glyphWidths_;
};

class TrueTypeCollection {
 public:
  TrueTypeCollection() = default;
  // Takes a copy of the file. A single font starts with 00 01 00 00; "OTTO" (outlines the
  // subset cannot keep) is accepted with no face; a collection starts with "ttcf" and
  // version 0x10000 or 0x20000 ("Unknown font collection version"), one face per TrueType
  // entry. Anything else raises "TrueType font format error".
  void Initialize(const uint8_t* data, size_t size);
  int32_t Count() const { return static_cast<int32_t>(faces_.size()); }
  TrueTypeFont& Face(int32_t index) const { return *faces_.at(static_cast<size_t>(index)); }
  // The face whose full or family name is the font's name or its mapped name (a name
  // without a mapping gets " Bold" and " Italic" for its style; an at-sign name is also
  // tried without the sign), prepared without the bitmap, device-metric and signature
  // tables. Without such a face: the first face of the plain family, else the first face,
  // with the substitution name set. Null without faces; the collection keeps the face.
  TrueTypeFont* LoadFont(const core::String& name, bool bold = false, bool italic = false);
  // Adds the glyph indices to the face's keep list and returns its subset program.
  std::vector<uint8_t> PackFont(TrueTypeFont& face, const std::vector<uint16_t>& glyphs);

 private:
  std::vector<uint8_t> data_;
  std::vector<std::unique_ptr<TrueTypeFont>> faces_;
};

}  // namespace qv::report
