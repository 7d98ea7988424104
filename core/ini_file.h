// INI files held in memory: read whole, changed, and written back whole.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/strings.h"

namespace qv::core {

// An INI file in UTF-8 (a byte-order mark is read and written) with CR LF line ends.
// Section and key names compare without regard to ASCII case. Lines that are neither a
// section header nor a key (comments, stray text) are kept, so writing back preserves
// everything other programs put in the file. Integers are decimal; Booleans are written
// 1 and 0 and read true for any integer other than 0.
class IniFile {
 public:
  // Reads the file when it exists; a missing or unreadable file gives an empty set.
  explicit IniFile(String path);

  const String& FileName() const { return path_; }

  String ReadString(StringView section, StringView key, StringView def) const;
  int32_t ReadInteger(StringView section, StringView key, int32_t def) const;
  bool ReadBool(StringView section, StringView key, bool def) const;
  bool ValueExists(StringView section, StringView key) const;
  bool SectionExists(StringView section) const;
  std::vector<String> ReadSection(StringView section) const;  // key names
  std::vector<String> ReadSections() const;
  // The key=value pairs of a section in order (empty when there is none).
  std::vector<std::pair<String, String>> ReadSectionPairs(StringView section) const;

  void WriteString(StringView section, StringView key, StringView value);
  void WriteInteger(StringView section, StringView key, int32_t value);
  void WriteBool(StringView section, StringView key, bool value);
  // Many values into one section at once, in time linear in the section: a key already
  // there takes its new value in place, the others are appended in order.
  void WriteStrings(StringView section, std::span<const std::pair<String, String>> values);
  void DeleteKey(StringView section, StringView key);
  void EraseSection(StringView section);

  // Writes the whole file atomically; throws IOException, keeping the old file.
  void UpdateFile() const;

  // The text UpdateFile writes (without the byte-order mark).
  String ToText() const;
  void SetText(StringView text);

 private:
  struct Line {
    String key;    // empty for a raw line
    String value;  // the value, or the raw text
    bool raw = false;
  };
  struct Section {
    String name;
    std::vector<Line> lines;
  };
  const Section* FindSection(StringView name) const;
  Section& EnsureSection(StringView name);
  const Line* FindKey(const Section& s, StringView key) const;

  String path_;
  std::vector<String> preamble_;  // raw lines before the first section
  std::vector<Section> sections_;
};

}  // namespace qv::core
