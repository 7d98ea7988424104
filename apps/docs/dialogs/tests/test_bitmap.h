// A grey 24-bit BMP of the size at 96 dots per inch, for the picture dialogs' tests.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::apps::docs {

inline std::vector<uint8_t> GreyTestBitmap(int32_t width, int32_t height) {
  const int32_t row = (width * 3 + 3) / 4 * 4;
  const int32_t size = 54 + row * height;
  std::vector<uint8_t> bytes(static_cast<size_t>(size), 0x80);
  auto put = [&](size_t at, uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, static_cast<uint32_t>(size), 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(30, 0, 4);
  put(34, static_cast<uint32_t>(row * height), 4);
  put(38, 3780, 4);
  put(42, 3780, 4);
  put(46, 0, 4);
  put(50, 0, 4);
  return bytes;
}

}  // namespace qv::apps::docs
