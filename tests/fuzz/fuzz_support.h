// Shared pieces of the fuzz targets: the libFuzzer entry's declaration and a reader that
// splits one input into the parts a target needs (a few option bytes, then the payload).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qv::fuzz {

// Inputs larger than this are skipped by most targets: the readers' behaviour on large
// files is the benchmarks' concern, and small inputs keep thousands of runs a second.
inline constexpr size_t kMaxInputSize = 1 << 20;

// Takes values from the front of the input; past its end every value is 0 and every byte
// run empty, so a target never reads out of bounds whatever it asks for.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Left() const { return size_ - pos_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  uint32_t U32() { return static_cast<uint32_t>(U16() | static_cast<uint32_t>(U16()) << 16); }
  // `count` bytes or as many as are left.
  std::span<const uint8_t> Bytes(size_t count) {
    count = std::min(count, Left());
    std::span<const uint8_t> part(data_ + pos_, count);
    pos_ += count;
    return part;
  }
  std::span<const uint8_t> Rest() { return Bytes(Left()); }
  // The bytes up to the next `separator` (which is consumed), or the rest.
  std::span<const uint8_t> Until(uint8_t separator) {
    const uint8_t* begin = data_ + pos_;
    const uint8_t* end = std::find(begin, data_ + size_, separator);
    std::span<const uint8_t> part(begin, static_cast<size_t>(end - begin));
    pos_ += part.size() + (end != data_ + size_ ? 1 : 0);
    return part;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

inline std::string AsString(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}
inline std::vector<uint8_t> AsVector(std::span<const uint8_t> bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace qv::fuzz
