// The cube's access to the slices that listen to it through its filter managers, and the
// slices' saved states carried through a cube file, an append and a refresh.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "olap/cube/cube_types.h"

namespace qv::core {
class MemoryStream;
class Stream;
}  // namespace qv::core

namespace qv::olap {

class AbstractSlice;
class Cube;
class SlicesManager;

// Asked for slices: the host makes them (the argument is the number wanted).
using SlicesManagerOnNeedSlice = std::function<void(SlicesManager& sender, int32_t count)>;

// The slices are not owned; neither is the cube. The stream from the cube is owned
// between a load (or the start of an append or refresh) and RestoreSlices.
class SlicesManager {
 public:
  explicit SlicesManager(Cube* cube);
  ~SlicesManager();
  SlicesManager(const SlicesManager&) = delete;
  SlicesManager& operator=(const SlicesManager&) = delete;

  Cube* GetCube() const { return cube_; }
  // Over the cube's filter managers in listener order, each one's slices.
  int32_t Count() const;
  AbstractSlice* GetSlice(int32_t index) const;
  void NeedSlice(int32_t count);
  SlicesManagerOnNeedSlice OnNeedSlice;

  // The slice count, then one block per slice with what it wrote.
  void SaveSlices(core::Stream& stream, ItemsForStoreWithSlice extras) const;
  // The stream RestoreSlices reads: what SaveSlices wrote or the slices section of a
  // current cube file (`currentVersion`), or the tail of an old-format file of that
  // version.
  void SetCubeStream(std::unique_ptr<core::MemoryStream> stream, bool currentVersion,
                     int32_t majorVersion = 0, int32_t minorVersion = 0);
  bool HasCubeStream() const { return stream_ != nullptr; }
  // The selection an old-format file stored for its one slice.
  void SetOldSelection(int32_t measure, int32_t col, int32_t row);
  // Hands each slice its state; the stream is freed in every case. Raises Error before
  // asking for slices when the stored count is negative or more than the bytes left hold.
  void RestoreSlices();

 private:
  void RestoreCurrent(core::MemoryStream& stream);
  void RestoreOld(core::MemoryStream& stream);
  // The stored count, checked against the bytes left (at least `bytesPerSlice` each);
  // then enough slices asked for. False when there are still too few.
  bool ReadCountAndAsk(core::Stream& stream, int64_t bytesPerSlice, int32_t& count);

  Cube* cube_;
  std::unique_ptr<core::MemoryStream> stream_;
  bool currentVersion_ = true;
  int32_t majorVersion_ = 0;
  int32_t minorVersion_ = 0;
  int32_t oldSelectedMeasure_ = -1;
  int32_t oldSelectedCol_ = -1;
  int32_t oldSelectedRow_ = -1;
};

}  // namespace qv::olap
