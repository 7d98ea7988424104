// Bilevel pictures coded as CCITT fax data by libtiff, for the decoding tests.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::test {

enum class FaxCoding { Group3OneDimensional, Group3TwoDimensional, Group4 };

// The coded data of one strip holding all rows (1 bit per pixel, most significant bit
// first, rows of ceil(width / 8) bytes, a set bit black). Group 3 rows start with an
// end-of-line code, as libtiff writes them; two-dimensional Group 3 codes every fourth
// row one-dimensionally when `highResolution`, else every second.
std::vector<uint8_t> EncodeFax(const std::vector<uint8_t>& rows, int width, int height,
                               FaxCoding coding, bool highResolution = true);

}  // namespace qv::test
