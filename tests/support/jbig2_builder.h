// A JBIG2 embedded stream built by hand: a page holding one immediate generic region
// coded with MMR (the Group 4 data libtiff makes), for the decoding tests.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::test {

inline void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// One segment header (one-byte page association, no referred segments) and its data.
inline void AppendJbig2Segment(std::vector<uint8_t>& out, uint32_t number, uint8_t type,
                               const std::vector<uint8_t>& data) {
  AppendBigEndian32(out, number);
  out.push_back(type);
  out.push_back(0);  // no referred-to segments
  out.push_back(1);  // page 1
  AppendBigEndian32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// Page information, an immediate lossless generic region of the MMR data covering the
// page, and the end of the page.
inline std::vector<uint8_t> BuildJbig2Page(uint32_t width, uint32_t height,
                                           const std::vector<uint8_t>& mmr) {
  std::vector<uint8_t> page;
  AppendBigEndian32(page, width);
  AppendBigEndian32(page, height);
  AppendBigEndian32(page, 0);
  AppendBigEndian32(page, 0);
  page.push_back(0);
  page.push_back(0);
  page.push_back(0);
  std::vector<uint8_t> region;
  AppendBigEndian32(region, width);
  AppendBigEndian32(region, height);
  AppendBigEndian32(region, 0);
  AppendBigEndian32(region, 0);
  region.push_back(0);     // combination operator OR
  region.push_back(0x01);  // MMR
  region.insert(region.end(), mmr.begin(), mmr.end());
  std::vector<uint8_t> out;
  AppendJbig2Segment(out, 0, 48, page);
  AppendJbig2Segment(out, 1, 39, region);
  AppendJbig2Segment(out, 2, 49, {});
  return out;
}

}  // namespace qv::test
