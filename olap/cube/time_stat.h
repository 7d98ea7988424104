// The timings of a cube load, in milliseconds of the engine's tick count.
#pragma once

#include <cstdint>

namespace qv::olap {

// The cube keeps two: the sums and the start ticks of the measurements running.
struct CubeTimeStat {
  uint32_t FullTime = 0;
  uint32_t DBOpenTime = 0;
  uint32_t DBCloseTime = 0;
  uint32_t OpenTime = 0;
  uint32_t DBMoveTime = 0;
  uint32_t DBGetDataTime = 0;
  uint32_t ConvertTime = 0;
  uint32_t SortTime = 0;
  void Clear() { *this = CubeTimeStat(); }
};

}  // namespace qv::olap
