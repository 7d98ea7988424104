// Bounds-checked reading and writing of metafile record values.
#include "platform/graphics/metafile_records.h"
#include "core/byte_order.h"

#include <string>

namespace qv::platform::graphics {

// Record values travel through a bounds-checked cursor on the way in and a growing byte vector on
// the way out. Fixed-width reads all go through Bytes, which compares the count with what remains
// before it moves the position, so a read that does not fit throws and leaves the position alone.
// Points, sizes and rectangles are runs of 32-bit values, read and written in the same field
// order.
double UnitsPerInch(MapMode mode) {
  switch (mode) {
    case MapMode::LoMetric:
      return 254;
    case MapMode::HiMetric:
      return 2540;
    case MapMode::LoEnglish:
      return 100;
    case MapMode::HiEnglish:
      return 1000;
    case MapMode::Twips:
      return 1440;
    default:
      return 0;
  }
}

void ByteReader::Fail(std::string_view problem) const {
  throw MetafileException(std::string(what_) + " " + std::string(problem));
}

void ByteReader::Seek(size_t pos) {
  // The end itself is a valid position. Refusing anything beyond it keeps pos_ within the data, so
  // the subtraction in Remaining cannot wrap.
  if (pos > data_.size()) Fail("points past its end");
  pos_ = pos;
}

std::span<const uint8_t> ByteReader::Bytes(size_t count) {
  if (count > Remaining()) Fail("is truncated");
  const auto s = data_.subspan(pos_, count);
  pos_ += count;
  return s;
}

uint8_t ByteReader::U8() {
  return Bytes(1)[0];
}

uint16_t ByteReader::U16() {
  return core::LoadLe16(Bytes(2).data());
}

uint32_t ByteReader::U32() {
  return core::LoadLe32(Bytes(4).data());
}

PointL ByteReader::Point32() {
  PointL p;
  p.X = I32();
  p.Y = I32();
  return p;
}

SizeL ByteReader::Size32() {
  SizeL s;
  s.Cx = I32();
  s.Cy = I32();
  return s;
}

RectL ByteReader::Rect32() {
  RectL r;
  r.Left = I32();
  r.Top = I32();
  r.Right = I32();
  r.Bottom = I32();
  return r;
}

void ByteWriter::U16(uint16_t v) {
  // Low byte first on any host: 0x1234 is stored as 34 12.
  const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  out_.insert(out_.end(), bytes, bytes + 2);
}

void ByteWriter::U32(uint32_t v) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  out_.insert(out_.end(), bytes, bytes + 4);
}

void ByteWriter::Point32(PointL p) {
  I32(p.X);
  I32(p.Y);
}

void ByteWriter::Size32(SizeL s) {
  I32(s.Cx);
  I32(s.Cy);
}

void ByteWriter::Rect32(const RectL& r) {
  I32(r.Left);
  I32(r.Top);
  I32(r.Right);
  I32(r.Bottom);
}

// Counts from the start of the whole vector, not from where this writer began; `alignment` must
// not be zero.
void ByteWriter::PadTo(size_t alignment) {
  while (out_.size() % alignment != 0) out_.push_back(0);
}

}  // namespace qv::platform::graphics
