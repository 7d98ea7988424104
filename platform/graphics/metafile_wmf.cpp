// Reading and writing WMF bits and the placeable header.
#include "platform/graphics/metafile_wmf.h"
#include "core/byte_order.h"

#include <algorithm>

namespace qv::platform::graphics {
namespace {

// Turns WMF bytes into a header, an optional placeable header and a list of records, and back
// again. Reading takes the placeable part if its key is present, then the standard header, then
// records up to the end record, which is checked for but not stored. Writing works out the sizes,
// the largest record and the checksum again from the stored records and appends its own end
// record. The file counts sizes in 16-bit words while the code works in bytes, hence the doubling
// and halving. The window and mapping-mode queries scan the stored records without playing them.
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;
constexpr size_t kRecordPrefix = 6;

WmfHeader ReadHeader(ByteReader& r) {
  WmfHeader h;
  h.Type = r.U16();
  const uint16_t headerWords = r.U16();
  h.Version = r.U16();
  h.SizeInWords = r.U32();
  h.NumberOfObjects = r.U16();
  h.MaxRecord = r.U32();
  h.NumberOfMembers = r.U16();
  // The fields are checked only after all of them are read, so a short header is reported as
  // truncated first.
  if (h.Type != 1 && h.Type != 2) r.Fail("has an unknown type");
  if (headerWords != 9) r.Fail("has a header of the wrong size");
  if (h.Version != 0x0100 && h.Version != 0x0300) r.Fail("has an unknown version");
  return h;
}

// Slots in use while the records run, to count the object table the header announces.
uint16_t CountObjects(const std::vector<WmfRecord>& records) {
  // Replays creations and deletions so that freed slots are used again: create, create, delete 0,
  // create takes slots 0, 1 and 0, not a third one.
  WmfObjectTable table;
  for (const auto& rec : records) {
    if (wmf::CreatesObject(rec.Function))
      table.Add();
    else if (rec.Function == wmf::kDeleteObject && rec.Params.size() >= 2)
      table.Remove(core::LoadLe16(rec.Params.data()));
  }
  // The header field has 16 bits; without the cap, 65536 slots would be written as 0.
  return static_cast<uint16_t>(std::min<uint32_t>(table.Size(), 0xFFFF));
}

std::optional<PointL> FirstPair(const std::vector<WmfRecord>& records, uint16_t function) {
  for (const auto& rec : records) {
    // Records too short to hold a pair are passed over and the search goes on.
    if (rec.Function != function || rec.Params.size() < 4) continue;
    // The parameters come in reverse order: y, then x.
    const auto y = static_cast<int16_t>(core::LoadLe16(rec.Params.data()));
    // Both values are signed: the bytes FE FF 05 00 give y = -2 and x = 5.
    const auto x = static_cast<int16_t>(core::LoadLe16(rec.Params.data() + 2));
    return PointL{x, y};
  }
  return std::nullopt;
}

}  // namespace

bool wmf::CreatesObject(uint16_t function) {
  switch (function) {
    case kCreatePalette:
    case kCreatePatternBrush:
    case kCreatePenIndirect:
    case kCreateFontIndirect:
    case kCreateBrushIndirect:
    case kCreateRegion:
    case kDibCreatePatternBrush:
      return true;
    default:
      return false;
  }
}

uint32_t WmfObjectTable::Add() {
  if (!free_.empty()) {
    const uint32_t index = free_.top();
    free_.pop();
    used_[index] = true;
    return index;
  }
  used_.push_back(true);
  return static_cast<uint32_t>(used_.size() - 1);
}

bool WmfObjectTable::Remove(uint32_t index) {
  // Refusing a slot that is not in use keeps an index from entering free_ twice, which would later
  // hand one slot to two objects.
  if (!InUse(index)) return false;
  used_[index] = false;
  free_.push(index);
  return true;
}

// XORs the ten words that precede the checksum in the file. The casts keep the low 16 bits of each
// coordinate, the same bits Write stores, so -1 counts as 0xFFFF.
uint16_t WmfPlaceableHeader::ComputeChecksum() const {
  const uint16_t words[10] = {static_cast<uint16_t>(wmf::kPlaceableKey & 0xFFFF),
                              static_cast<uint16_t>(wmf::kPlaceableKey >> 16),
                              Hwmf,
                              static_cast<uint16_t>(BoundingBox.Left),
                              static_cast<uint16_t>(BoundingBox.Top),
                              static_cast<uint16_t>(BoundingBox.Right),
                              static_cast<uint16_t>(BoundingBox.Bottom),
                              Inch,
                              static_cast<uint16_t>(Reserved & 0xFFFF),
                              static_cast<uint16_t>(Reserved >> 16)};
  uint16_t sum = 0;
  for (const uint16_t w : words) sum ^= w;
  return sum;
}

bool WmfMetafile::HasWmfSignature(std::span<const uint8_t> data) {
  // The key alone decides here, so a true result does not mean that Read will accept the data.
  if (data.size() >= 4 && core::LoadLe32(data.data()) == wmf::kPlaceableKey) return true;
  if (data.size() < kHeaderSize) return false;
  const uint16_t type = core::LoadLe16(data.data());
  const uint16_t words = core::LoadLe16(data.data() + 2);
  const uint16_t version = core::LoadLe16(data.data() + 4);
  return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

WmfMetafile WmfMetafile::ReadBits(std::span<const uint8_t> data) {
  if (data.size() >= 4 && core::LoadLe32(data.data()) == wmf::kPlaceableKey)
    throw MetafileException("The metafile bits begin with a placeable header");
  return Read(data);
}

WmfMetafile WmfMetafile::Read(std::span<const uint8_t> data) {
  WmfMetafile m;
  size_t start = 0;
  if (data.size() >= 4 && core::LoadLe32(data.data()) == wmf::kPlaceableKey) {
    ByteReader r(data, "The placeable metafile header");
    r.Skip(4);
    WmfPlaceableHeader p;
    p.Hwmf = r.U16();
    p.BoundingBox.Left = r.I16();
    p.BoundingBox.Top = r.I16();
    p.BoundingBox.Right = r.I16();
    p.BoundingBox.Bottom = r.I16();
    p.Inch = r.U16();
    p.Reserved = r.U32();
    p.Checksum = r.U16();
    if (p.Inch == 0) r.Fail("gives no units per inch");
    m.placeable_ = p;
    start = kPlaceableSize;
  }
  const auto bits = data.subspan(start);
  ByteReader hr(bits, "The metafile header");
  m.header_ = ReadHeader(hr);
  // Doubled in 64 bits, because 0x80000000 words would wrap to 0 in 32.
  const uint64_t declared = uint64_t{m.header_.SizeInWords} * 2;
  // The least possible is 24 bytes: the 18-byte header and a 6-byte end record.
  if (declared < kHeaderSize + kRecordPrefix)
    throw MetafileException("The metafile header declares a size too small for its records");
  if (declared > bits.size())
    throw MetafileException("The metafile is truncated: its header declares " +
                            std::to_string(declared) + " bytes, " + std::to_string(bits.size()) +
                            " are there");
  // Bytes after the declared size are ignored.
  const auto body = bits.first(static_cast<size_t>(declared));

  size_t pos = kHeaderSize;
  bool ended = false;
  while (pos + kRecordPrefix <= body.size()) {
    const uint64_t words = core::LoadLe32(body.data() + pos);
    const uint16_t function = core::LoadLe16(body.data() + pos + 4);
    const uint64_t bytes = words * 2;
    // The minimum of three words covers the size and function fields, and also makes the loop
    // advance: a size of 0 would leave pos where it is forever.
    if (words < 3 || bytes > body.size() - pos)
      throw MetafileException("A metafile record at byte " + std::to_string(pos + start) +
                              " has a size outside the file");
    if (function == wmf::kEof) {
      ended = true;
      break;
    }
    WmfRecord rec;
    rec.Function = function;
    rec.Params.assign(body.begin() + static_cast<std::ptrdiff_t>(pos + kRecordPrefix),
                      body.begin() + static_cast<std::ptrdiff_t>(pos + bytes));
    m.records_.push_back(std::move(rec));
    pos += static_cast<size_t>(bytes);
  }
  // Also reached when fewer than six bytes are left for another record.
  if (!ended) throw MetafileException("The metafile has no end record");
  return m;
}

void WmfMetafile::AddRecord(uint16_t function, std::vector<uint8_t> params) {
  if (params.size() % 2 != 0) params.push_back(0);
  records_.push_back(WmfRecord{function, std::move(params)});
}

std::vector<uint8_t> WmfMetafile::WriteBits() const {
  uint64_t total = kHeaderSize + kRecordPrefix;  // header and end record
  // Starts at the end record's three words, the largest record when there are no others.
  uint64_t maxRecord = 3;
  for (const auto& rec : records_) {
    // An odd parameter length counts its padding byte: 5 bytes make 6 + 5 + 1 = 12, or 6 words.
    // The writing loop below must use the same sum, or the sizes would not match the bytes.
    const uint64_t bytes = kRecordPrefix + rec.Params.size() + rec.Params.size() % 2;
    total += bytes;
    maxRecord = std::max(maxRecord, bytes / 2);
  }
  if (total / 2 > 0xFFFFFFFFull) throw MetafileException("The metafile is too large to write");
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  ByteWriter w(out);
  w.U16(header_.Type == 2 ? 2 : 1);
  w.U16(9);
  w.U16(header_.Version == 0x0100 ? 0x0100 : 0x0300);
  w.U32(static_cast<uint32_t>(total / 2));
  // A larger count already in the header is kept; a smaller one is raised to what the records
  // need.
  w.U16(std::max(header_.NumberOfObjects, CountObjects(records_)));
  w.U32(static_cast<uint32_t>(maxRecord));
  w.U16(0);
  for (const auto& rec : records_) {
    const uint64_t bytes = kRecordPrefix + rec.Params.size() + rec.Params.size() % 2;
    w.U32(static_cast<uint32_t>(bytes / 2));
    w.U16(rec.Function);
    w.Bytes(rec.Params);
    // The vector began empty and everything before is of even length, so this adds a byte only
    // after odd parameters.
    w.PadTo(2);
  }
  w.U32(3);
  w.U16(wmf::kEof);
  return out;
}

std::vector<uint8_t> WmfMetafile::Write() const {
  std::vector<uint8_t> bits = WriteBits();
  if (!placeable_) return bits;
  std::vector<uint8_t> out;
  out.reserve(kPlaceableSize + bits.size());
  ByteWriter w(out);
  const WmfPlaceableHeader& p = *placeable_;
  w.U32(wmf::kPlaceableKey);
  w.U16(p.Hwmf);
  w.I16(static_cast<int16_t>(p.BoundingBox.Left));
  w.I16(static_cast<int16_t>(p.BoundingBox.Top));
  w.I16(static_cast<int16_t>(p.BoundingBox.Right));
  w.I16(static_cast<int16_t>(p.BoundingBox.Bottom));
  w.U16(p.Inch);
  w.U32(p.Reserved);
  // Computed afresh, so the checksum that was read is not carried over.
  w.U16(p.ComputeChecksum());
  w.Bytes(bits);
  return out;
}

std::optional<PointL> WmfMetafile::WindowOrigin() const {
  return FirstPair(records_, wmf::kSetWindowOrg);
}

std::optional<SizeL> WmfMetafile::WindowExtent() const {
  const auto p = FirstPair(records_, wmf::kSetWindowExt);
  if (!p) return std::nullopt;
  return SizeL{p->X, p->Y};
}

std::optional<MapMode> WmfMetafile::FirstMapMode() const {
  for (const auto& rec : records_) {
    if (rec.Function != wmf::kSetMapMode || rec.Params.size() < 2) continue;
    const uint16_t mode = core::LoadLe16(rec.Params.data());
    // The first record long enough to hold a mode settles the answer; a value outside 1 to 8 gives
    // none instead of trying later records.
    if (mode >= 1 && mode <= 8) return static_cast<MapMode>(mode);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qv::platform::graphics
