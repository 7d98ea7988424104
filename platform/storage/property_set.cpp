// Property-set streams.
#include "platform/storage/property_set.h"

#include <cmath>
#include <cstring>

#include "core/exception.h"

namespace qv::platform::storage {

// Both identifiers go into the stream byte for byte as listed, so their order here is the stream's
// order.
const PropertySetFormatId kSummaryInformationFormatId = {
    0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
const PropertySetFormatId kDocumentSummaryInformationFormatId = {
    0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10, 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

namespace {

// Lowest byte first; bits above `bytes` bytes are dropped. `bytes` may be 8 at most, or the shift
// would exceed the value's width.
void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Aligns to the start of `out` itself, so the result is aligned in the set only if `out` is placed
// at a multiple of 4 there.
void PadTo4(std::vector<uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

}  // namespace

void PropertySet::AddInt32(uint32_t id, int32_t value) {
  Prop p{id, VT_I4, {}};
  PutLE(p.Value, static_cast<uint32_t>(value), 4);
  props_.push_back(std::move(p));
}

void PropertySet::AddAnsi(uint32_t id, const std::string& text) {
  if (text.empty()) return;
  // The count with the terminator, the text, the terminator, zeros up to 4 bytes.
  const size_t count = text.size() + 1;
  // The stored count is the unpadded one: "abcd" has count 5, its text area is rounded up to 8,
  // and the value takes 12 bytes.
  Prop p{id, VT_LPSTR, std::vector<uint8_t>(4 + ((count + 3) & ~size_t{3}), 0)};
  for (int i = 0; i < 4; ++i)
    p.Value[static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
  std::memcpy(p.Value.data() + 4, text.data(), text.size());
  props_.push_back(std::move(p));
}

void PropertySet::AddInt16(uint32_t id, int16_t value) {
  Prop p{id, VT_I2, {}};
  PutLE(p.Value, static_cast<uint16_t>(value), 2);
  PadTo4(p.Value);
  props_.push_back(std::move(p));
}

// An empty text with `evenEmpty` becomes count 1, a two-byte terminator and two bytes of padding,
// 8 bytes in all.
void PropertySet::AddUnicode(uint32_t id, const core::String& text, bool evenEmpty) {
  if (text.empty() && !evenEmpty) return;
  // The count is of characters, the terminator included (MS-OLEPS UnicodeString).
  Prop p{id, VT_LPWSTR, {}};
  PutLE(p.Value, text.size() + 1, 4);
  for (const char16_t c : text) PutLE(p.Value, c, 2);
  PutLE(p.Value, 0, 2);
  PadTo4(p.Value);
  props_.push_back(std::move(p));
}

void PropertySet::AddFileTime(uint32_t id, uint64_t value) {
  Prop p{id, VT_FILETIME, {}};
  PutLE(p.Value, value, 8);
  props_.push_back(std::move(p));
}

// The values are laid out first because the offset table before them needs their positions.
// Offsets count from the start of the set, not of the stream. Two VT_I4 properties give a head of
// 24, offsets 24 and 32, and a set size of 40.
std::vector<uint8_t> PropertySet::Bytes() const {
  std::vector<uint8_t> values;
  std::vector<uint32_t> offsets;
  const size_t head = 8 + 8 * props_.size();
  for (const Prop& p : props_) {
    PadTo4(values);
    offsets.push_back(static_cast<uint32_t>(head + values.size()));
    PutLE(values, p.Type, 2);
    // Fills the type up to 4 bytes, which is why the reader looks for the value at 4 bytes past
    // the property's offset.
    PutLE(values, 0, 2);
    values.insert(values.end(), p.Value.begin(), p.Value.end());
  }
  std::vector<uint8_t> out;
  PutLE(out, head + values.size(), 4);
  PutLE(out, props_.size(), 4);
  for (size_t i = 0; i < props_.size(); ++i) {
    PutLE(out, props_[i].Id, 4);
    PutLE(out, offsets[i], 4);
  }
  out.insert(out.end(), values.begin(), values.end());
  return out;
}

// The reference stays valid while more sets are added: the vector may move its pointers, but not
// the sets they own.
PropertySet& PropertySetStream::Add(const PropertySetFormatId& formatId) {
  sets_.push_back(std::make_unique<PropertySet>(formatId));
  return *sets_.back();
}

std::vector<uint8_t> PropertySetStream::Bytes() const {
  std::vector<uint8_t> out;
  PutLE(out, 0xFFFE, 2);
  PutLE(out, 0, 2);
  PutLE(out, 0x00020001, 4);
  out.insert(out.end(), 16, 0);
  PutLE(out, sets_.size(), 4);
  std::vector<std::vector<uint8_t>> sets;
  for (const auto& s : sets_) sets.push_back(s->Bytes());
  // The header takes 2 + 2 + 4 + 16 + 4 = 28 bytes and each set's entry 20 (identifier and
  // offset), so with two sets the first begins at 68. These offsets count from the start of the
  // stream.
  size_t at = 28 + 20 * sets_.size();
  for (size_t i = 0; i < sets_.size(); ++i) {
    out.insert(out.end(), sets_[i]->FormatId().begin(), sets_[i]->FormatId().end());
    PutLE(out, at, 4);
    at += sets[i].size();
  }
  for (const auto& s : sets) out.insert(out.end(), s.begin(), s.end());
  return out;
}

namespace {

// Bounds-checked little-endian reads over a property-set stream.
class PropertySetBytes {
 public:
  explicit PropertySetBytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint64_t Get(size_t at, int size) const {
    // `at` is compared first so that the subtraction cannot wrap; adding `at` and `size` instead
    // could overflow for a huge offset.
    if (at > bytes_.size() || size_t(size) > bytes_.size() - at)
      throw core::IOException(u"The property set ends before its data.");
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= uint64_t(bytes_[at + size_t(i)]) << (8 * i);
    return v;
  }
  size_t Size() const { return bytes_.size(); }
  const uint8_t* Data() const { return bytes_.data(); }

 private:
  // A reference and not a copy: the vector must outlive this reader.
  const std::vector<uint8_t>& bytes_;
};

}  // namespace

std::vector<PropertySetRead> ReadPropertySets(const std::vector<uint8_t>& bytes) {
  const PropertySetBytes b(bytes);
  if (b.Get(0, 2) != 0xFFFE) throw core::IOException(u"The property set has no byte-order mark.");
  const uint64_t setCount = b.Get(24, 4);
  // Subtracting 28 cannot wrap, because reading the count at 24 has already thrown for anything
  // shorter. A stream of 68 bytes may claim two sets at most.
  if (setCount > (b.Size() - 28) / 20)
    throw core::IOException(u"The property set counts more sets than it holds.");
  std::vector<PropertySetRead> sets;
  for (uint64_t s = 0; s < setCount; ++s) {
    PropertySetRead set;
    const size_t entry = 28 + size_t(s) * 20;
    for (size_t i = 0; i < 16; ++i) set.FormatId[i] = uint8_t(b.Get(entry + i, 1));
    const size_t start = size_t(b.Get(entry + 16, 4));
    const uint64_t size = b.Get(start, 4);
    // 8 bytes are the least a set can have, its size and count. Reading the size has shown that
    // `start` lies within the stream, so the subtraction holds.
    if (size < 8 || size > b.Size() - start)
      throw core::IOException(u"A property set lies outside the stream.");
    const uint64_t count = b.Get(start + 4, 4);
    // Dividing the room by the 8 bytes of a table entry bounds the loop below: a set of 24 bytes
    // can list two properties.
    if (count > (size - 8) / 8)
      throw core::IOException(u"A property set counts more than it holds.");
    for (uint64_t i = 0; i < count; ++i) {
      PropertyRead p;
      p.Id = uint32_t(b.Get(start + 8 + size_t(i) * 8, 4));
      const uint64_t offset = b.Get(start + 12 + size_t(i) * 8, 4);
      // Both sides are 64 bits wide, so a 32-bit offset near its limit cannot wrap past this
      // check.
      if (offset + 4 > size) throw core::IOException(u"A property lies outside its set.");
      const size_t at = start + size_t(offset);
      const size_t end = start + size_t(size);
      p.Type = uint16_t(b.Get(at, 2));
      switch (p.Type) {
        case PropertySet::VT_I2:
          // The cast brings the sign back, so a code page of 65001 stored in 16 bits reads as
          // -535.
          p.Integer = int16_t(b.Get(at + 4, 2));
          break;
        case PropertySet::VT_I4:
          p.Integer = int32_t(b.Get(at + 4, 4));
          break;
        case PropertySet::VT_FILETIME:
          p.FileTime = b.Get(at + 4, 8);
          break;
        case PropertySet::VT_LPSTR:
        case PropertySet::VT_LPWSTR: {
          // Must come before the length check, whose subtraction would wrap if the count field
          // reached past the set.
          if (at + 8 > end) throw core::IOException(u"A property's text lies outside its set.");
          const uint64_t n = b.Get(at + 4, 4);
          const uint64_t unit = p.Type == PropertySet::VT_LPWSTR ? 2 : 1;
          if (n * unit > end - (at + 8))
            throw core::IOException(u"A property's text lies outside its set.");
          const uint8_t* text = b.Data() + at + 8;
          if (unit == 1) {
            // The count includes the terminator, so zeros at the end are taken off, here and for
            // VT_LPWSTR; a zero inside the text stays.
            p.Ansi.assign(reinterpret_cast<const char*>(text), size_t(n));
            while (!p.Ansi.empty() && p.Ansi.back() == '\0') p.Ansi.pop_back();
          } else {
            for (uint64_t c = 0; c < n; ++c)
              p.Text.push_back(char16_t(text[2 * c] | (text[2 * c + 1] << 8)));
            while (!p.Text.empty() && p.Text.back() == 0) p.Text.pop_back();
          }
          break;
        }
        default:
          break;
      }
      set.Properties.push_back(std::move(p));
    }
    sets.push_back(std::move(set));
  }
  return sets;
}

uint64_t DateTimeToFileTime(double value) {
  // 1 January 1601 is 109,205 days before 30 December 1899.
  const double days = std::floor(value);
  // The part of the day in whole milliseconds: 0.5 gives 43,200,000.
  const double ms = std::round((value - days) * 86400000.0);
  const double since1601 = (days + 109205.0) * 86400000.0 + ms;
  // A time at or before the start of 1601 gives 0. The step to 100-nanosecond units is done in
  // integers, since present-day results exceed what a double holds exactly.
  return since1601 <= 0 ? 0 : static_cast<uint64_t>(since1601) * 10000u;
}

}  // namespace qv::platform::storage
