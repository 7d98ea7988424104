// A TrueType or OpenType font file, or a font collection, held in memory with its faces:
// the table directory of each face and the names that tell which face serves a font.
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

// One face of a font file. Its data stays with the collection.
class TrueTypeFont {
 public:
  TrueTypeFont(std::span<const uint8_t> file, uint32_t offset);

  // Reads the table directory without the tables named in `skip`, and the names.
  void Prepare(const std::vector<std::string>& skip);
  bool Prepared() const { return prepared_; }
  // A table's bytes (empty when the face has no such table or it was skipped).
  std::span<const uint8_t> Table(const std::string& tag) const;
  bool HasTable(const std::string& tag) const { return tables_.count(tag) != 0; }
  // Name-table entries 4 and 1.
  const core::String& FullName() const { return fullName_; }
  const core::String& FamilyName() const { return familyName_; }
  uint32_t Offset() const { return offset_; }

 private:
  void ReadNames();
  std::span<const uint8_t> file_;
  uint32_t offset_;
  bool prepared_ = false;
  std::map<std::string, std::span<const uint8_t>> tables_;
  core::String fullName_, familyName_;
};

class TrueTypeCollection {
 public:
  TrueTypeCollection() = default;
  // Takes a copy of the file. A single font starts with 00 01 00 00 or "OTTO"
  // ("TrueType font format error" otherwise); a collection with "ttcf" and version
  // 0x10000 or 0x20000 ("Unknown font collection version"), one face per entry.
  void Initialize(const uint8_t* data, size_t size);
  int32_t Count() const { return static_cast<int32_t>(faces_.size()); }
  TrueTypeFont& Face(int32_t index) const { return *faces_.at(static_cast<size_t>(index)); }
  // The face whose full or family name is the font's name (with " Bold" and " Italic" for
  // its style), prepared without the bitmap, device-metric and signature tables; the
  // first face when none matches; null without faces. The collection keeps it.
  TrueTypeFont* LoadFont(const core::String& name, bool bold = false, bool italic = false);

 private:
  std::vector<uint8_t> data_;
  std::vector<std::unique_ptr<TrueTypeFont>> faces_;
};

}  // namespace qv::report
