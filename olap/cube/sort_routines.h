// Sorting a range of unique-value records by a comparison, optionally moving companion
// arrays in step or ordering by the records of one companion array.
#pragma once

#include <cstdint>
#include <functional>

namespace qv::olap {

struct CommonUV;
// Negative, 0 or positive.
using UVCompare = std::function<int32_t(const CommonUV* a, const CommonUV* b)>;

// Sorts array[low .. high]. A given null record found in the range is moved to `low` and
// kept out of the sort. With companion arrays (each as long as `array`) every move is made
// in all of them; with `keyIndex` in 0 .. companionCount-1 the order is that of the Index
// of the records in that companion array (and `compare` is not used). Not stable.
void SortUValues(int32_t low, int32_t high, CommonUV** array, int32_t keyIndex,
                 int32_t companionCount, CommonUV*** companions, const CommonUV* nullRecord,
                 const UVCompare& compare);

}  // namespace qv::olap
