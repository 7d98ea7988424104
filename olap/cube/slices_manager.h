// The cube's access to the slices that listen to it through its filter managers. There
// are no filter managers yet, so it finds no slice.
#pragma once

#include <cstdint>

#include "olap/cube/cube_types.h"

namespace qv::core {
class MemoryStream;
}

namespace qv::olap {

class AbstractSlice;
class Cube;

class SlicesManager {
 public:
  explicit SlicesManager(Cube* cube) : cube_(cube) {}
  Cube* GetCube() const { return cube_; }
  int32_t SliceCount() const { return 0; }
  AbstractSlice* Slice(int32_t) const { return nullptr; }
  // The slices' states, kept across a refresh or an append (nothing to keep yet).
  void SaveSlices(core::MemoryStream&, ItemsForStoreWithSlice) const {}
  void RestoreSlices(core::MemoryStream&, bool) {}

 private:
  Cube* cube_;
};

}  // namespace qv::olap
