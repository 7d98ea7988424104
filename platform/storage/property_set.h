// Property-set streams (MS-OLEPS) of simple typed values, as the summary information
// streams of a compound file hold them: a header, the sets' format identifiers and
// offsets, then each set's property offsets and values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"

namespace qv::platform::storage {

using PropertySetFormatId = std::array<uint8_t, 16>;

// The summary information's and the document summary information's format identifiers.
extern const PropertySetFormatId kSummaryInformationFormatId;
extern const PropertySetFormatId kDocumentSummaryInformationFormatId;

class PropertySet {
 public:
  static constexpr uint16_t VT_I2 = 2, VT_I4 = 3, VT_LPSTR = 30, VT_LPWSTR = 31, VT_FILETIME = 64;

  explicit PropertySet(const PropertySetFormatId& formatId) : formatId_(formatId) {}
  const PropertySetFormatId& FormatId() const { return formatId_; }
  void AddInt32(uint32_t id, int32_t value);
  // A 16-bit integer (the code page property's type).
  void AddInt16(uint32_t id, int16_t value);
  // An 8-bit string in the caller's code page; nothing for an empty one.
  void AddAnsi(uint32_t id, const std::string& text);
  // A UTF-16 string (VT_LPWSTR); nothing for an empty one unless `evenEmpty`.
  void AddUnicode(uint32_t id, const core::String& text, bool evenEmpty = false);
  // 100-nanosecond units since 1 January 1601.
  void AddFileTime(uint32_t id, uint64_t value);
  int32_t Count() const { return static_cast<int32_t>(props_.size()); }
  // The set's bytes: size, count, offsets, values.
  std::vector<uint8_t> Bytes() const;

 private:
  struct Prop {
    uint32_t Id = 0;
    uint16_t Type = 0;
    std::vector<uint8_t> Value;
  };
  PropertySetFormatId formatId_;
  std::vector<Prop> props_;
};

class PropertySetStream {
 public:
  PropertySet& Add(const PropertySetFormatId& formatId);
  std::vector<uint8_t> Bytes() const;

 private:
  std::vector<std::unique_ptr<PropertySet>> sets_;
};

// A property read back: its id and type, and its value by type (an integer for VT_I2 and
// VT_I4, the bytes of a VT_LPSTR without its terminator, the text of a VT_LPWSTR, the
// count of a VT_FILETIME); a type of another kind keeps only id and type.
struct PropertyRead {
  uint32_t Id = 0;
  uint16_t Type = 0;
  int64_t Integer = 0;
  std::string Ansi;
  core::String Text;
  uint64_t FileTime = 0;
};

struct PropertySetRead {
  PropertySetFormatId FormatId{};
  std::vector<PropertyRead> Properties;
};

// Reads a property-set stream; core::IOException for a header, offset, count or value
// that lies outside the bytes.
std::vector<PropertySetRead> ReadPropertySets(const std::vector<uint8_t>& bytes);

// A local date-time value (days since 30 December 1899) as 100-nanosecond units since
// 1 January 1601, without a time-zone change.
uint64_t DateTimeToFileTime(double value);

}  // namespace qv::platform::storage
