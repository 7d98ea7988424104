// The reader and writer of the engine's native binary records (workbook files, clipboard
// content, undo data) over a core stream: little-endian primitives, length-prefixed
// UTF-16 strings, 10-byte extended floats, variants, and the stream version that decides
// which fields a record holds. The reader checks every count against the bytes left and
// every enumeration against its range, raising SpreadSheetFormatError.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "core/variant.h"

namespace qv::core {
class Stream;
}

namespace qv::sheet {

// The version every writer writes.
inline constexpr int32_t kNativeStreamVersion = 17;
// The block marker, the bytes "BFS ".
inline constexpr uint32_t kNativeStreamMarker = 0x20534642;

class Reader {
 public:
  explicit Reader(core::Stream& stream, int32_t version = kNativeStreamVersion);

  int32_t Version() const { return version_; }
  void SetVersion(int32_t version) { version_ = version; }
  core::Stream& Stream() { return stream_; }
  // The bytes between the position and the end.
  int64_t BytesLeft();

  uint8_t ReadByte();
  // Any non-zero byte is true.
  bool ReadBoolean();
  uint16_t ReadWord();
  int32_t ReadInteger();
  uint32_t ReadCardinal();
  int64_t ReadInt64();
  float ReadSingle();
  double ReadDouble();
  // The 10-byte x87 extended form.
  long double ReadExtended();
  String ReadWideString();
  core::Point ReadPoint();
  // Left, top, right, bottom.
  core::Rect ReadRect();
  // Raises the format error unless the marker follows.
  void ReadMarker();
  core::Variant ReadVariant();
  std::vector<uint8_t> ReadBytes(int64_t count);
  void Skip(int64_t count);

  // A count of items that take at least `minItemBytes` each: negative counts and counts
  // the bytes left cannot hold raise the format error.
  int32_t ReadCount(int64_t minItemBytes);
  // A byte that must be below `valueCount` (an enumeration's ordinal).
  template <typename E>
  E ReadEnum(uint8_t valueCount) {
    return static_cast<E>(ReadOrdinal(valueCount));
  }
  uint8_t ReadOrdinal(uint8_t valueCount);

 private:
  void Need(int64_t count);
  core::Stream& stream_;
  int32_t version_;
};

class Writer {
 public:
  explicit Writer(core::Stream& stream, int32_t version = kNativeStreamVersion);

  int32_t Version() const { return version_; }
  core::Stream& Stream() { return stream_; }

  void WriteByte(uint8_t value);
  void WriteBoolean(bool value);
  void WriteWord(uint16_t value);
  void WriteInteger(int32_t value);
  void WriteCardinal(uint32_t value);
  void WriteInt64(int64_t value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  void WriteExtended(long double value);
  void WriteWideString(StringView value);
  void WritePoint(const core::Point& value);
  void WriteRect(const core::Rect& value);
  void WriteMarker() { WriteCardinal(kNativeStreamMarker); }
  void WriteVariant(const core::Variant& value);
  void WriteBytes(const void* data, int64_t count);

 private:
  core::Stream& stream_;
  int32_t version_;
};

// The 10-byte x87 extended encoding of a value and back (portable, not the host's type).
void EncodeExtended(long double value, uint8_t out[10]);
long double DecodeExtended(const uint8_t in[10]);

}  // namespace qv::sheet
