// What the EMF and WMF record models share: the reader's exception, the geometry types
// of the records, GDI mapping modes, and bounds-checked little-endian reading and writing
// of record parameters.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/exception.h"

namespace qv::platform::graphics {

// Rounds to the nearest 32-bit integer, saturating at the ends of the range (NaN gives 0).
inline int32_t RoundToInt32(double v) {
  if (!(v == v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(std::round(v));
}

// A metafile that is malformed, truncated or asks for more than its bytes hold.
class MetafileException : public core::Exception {
 public:
  using core::Exception::Exception;
};

struct PointL {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const PointL&) const = default;
};

struct SizeL {
  int32_t Cx = 0;
  int32_t Cy = 0;
  bool operator==(const SizeL&) const = default;
};

struct SizeF {
  double Width = 0;
  double Height = 0;
  bool operator==(const SizeF&) const = default;
};

struct RectL {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const RectL&) const = default;
};

// GDI mapping modes, with their GDI values.
enum class MapMode : int32_t {
  Text = 1,
  LoMetric = 2,
  HiMetric = 3,
  LoEnglish = 4,
  HiEnglish = 5,
  Twips = 6,
  Isotropic = 7,
  Anisotropic = 8
};

// Logical units per inch of a fixed-scale mapping mode; 0 for Text, Isotropic and
// Anisotropic, whose scale the device or the viewport decides.
double UnitsPerInch(MapMode mode);

// Reads little-endian values from a record's bytes; reading past the end throws
// MetafileException naming `what`.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data, const char* what = "A metafile record")
      : data_(data), what_(what) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }
  size_t Size() const { return data_.size(); }
  void Seek(size_t pos);
  void Skip(size_t count) { Bytes(count); }

  uint8_t U8();
  uint16_t U16();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  std::span<const uint8_t> Bytes(size_t count);
  PointL Point32();
  SizeL Size32();
  RectL Rect32();

  [[noreturn]] void Fail(std::string_view problem) const;

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  const char* what_;
};

// Appends little-endian values to a byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v);
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(std::span<const uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void Point32(PointL p);
  void Size32(SizeL s);
  void Rect32(const RectL& r);
  // Zero bytes up to the next multiple of `alignment`.
  void PadTo(size_t alignment);
  size_t Size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace qv::platform::graphics
