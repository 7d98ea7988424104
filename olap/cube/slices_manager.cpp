// The slices manager: counting and reaching the slices, saving and restoring their states.
#include "olap/cube/slices_manager.h"

#include "core/stream.h"
#include "olap/cube/component.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/stream_routines.h"

namespace qv::olap {

// Treats the slices of a cube as one numbered list, though they are listeners of filter managers
// that are themselves listeners of the cube. Saving writes the count and then one block per slice
// in that numbering. Restoring takes two steps: SetCubeStream parks the saved data, and
// RestoreSlices later consumes it and hands each state to the slice with the same number.
SlicesManager::SlicesManager(Cube* cube) : cube_(cube) {}

SlicesManager::~SlicesManager() = default;

int32_t SlicesManager::Count() const {
  if (!cube_) return 0;
  olap::ListnersManager& listeners = cube_->ListnersManager();
  int32_t count = 0;
  for (int32_t m = 0;; ++m) {
    FilterManager* manager = listeners.GetListnerByClass<FilterManager>(m);
    if (!manager) break;
    count += manager->ListnersManager().GetListnerByClassCount<AbstractSlice>();
  }
  return count;
}

// Numbers run through the managers in turn. With 2 and 3 slices, index 3 becomes 1 in the second
// manager.
AbstractSlice* SlicesManager::GetSlice(int32_t index) const {
  if (!cube_ || index < 0) return nullptr;
  olap::ListnersManager& listeners = cube_->ListnersManager();
  for (int32_t m = 0;; ++m) {
    FilterManager* manager = listeners.GetListnerByClass<FilterManager>(m);
    if (!manager) return nullptr;
    const int32_t here = manager->ListnersManager().GetListnerByClassCount<AbstractSlice>();
    if (index < here) return manager->ListnersManager().GetListnerByClass<AbstractSlice>(index);
    index -= here;
  }
}

void SlicesManager::NeedSlice(int32_t count) {
  if (OnNeedSlice) OnNeedSlice(*this, count);
}

void SlicesManager::SaveSlices(core::Stream& stream, ItemsForStoreWithSlice extras) const {
  const int32_t count = Count();
  WriteInteger(stream, count);
  for (int32_t i = 0; i < count; ++i) {
    core::MemoryStream block;
    // A slice that cannot be reached still gets an empty block, so the number of blocks matches
    // the count.
    if (AbstractSlice* slice = GetSlice(i)) slice->SaveToStream(block, extras);
    WriteMemoryBlock(stream, block);
  }
}

void SlicesManager::SetCubeStream(std::unique_ptr<core::MemoryStream> stream, bool currentVersion,
                                  int32_t majorVersion, int32_t minorVersion) {
  stream_ = std::move(stream);
  currentVersion_ = currentVersion;
  majorVersion_ = majorVersion;
  minorVersion_ = minorVersion;
}

void SlicesManager::SetOldSelection(int32_t measure, int32_t col, int32_t row) {
  oldSelectedMeasure_ = measure;
  oldSelectedCol_ = col;
  oldSelectedRow_ = row;
}

// The count is checked against the bytes left before any slices are asked for, in 64 bits so the
// product cannot overflow. NeedSlice receives the total wanted, not the shortfall. A false result
// means there are still too few slices, and the callers then restore none.
bool SlicesManager::ReadCountAndAsk(core::Stream& stream, int64_t bytesPerSlice, int32_t& count) {
  count = ReadInteger(stream);
  const int64_t left = stream.Size() - stream.Position();
  if (count < 0 || static_cast<int64_t>(count) * bytesPerSlice > left)
    RaiseCubeStreamError(u"SCubeStreamCount");
  if (Count() < count) NeedSlice(count);
  return Count() >= count;
}

void SlicesManager::RestoreCurrent(core::MemoryStream& stream) {
  int32_t count = 0;
  if (!ReadCountAndAsk(stream, 4, count)) return;
  for (int32_t i = 0; i < count; ++i) {
    core::MemoryStream block;
    // Each slice reads from its own block, so one that leaves data unread does not shift the next.
    ReadMemoryBlock(stream, block);
    if (AbstractSlice* slice = GetSlice(i)) slice->LoadFromStream(block);
  }
}

void SlicesManager::RestoreOld(core::MemoryStream& stream) {
  // Before major version 2 the stream has no count, just the state of one slice, and the selection
  // comes from SetOldSelection.
  if (majorVersion_ < 2) {
    if (Count() == 0) NeedSlice(1);
    if (Count() == 0) return;
    AbstractSlice* slice = GetSlice(0);
    slice->InternalSetSelected(oldSelectedMeasure_, oldSelectedCol_, oldSelectedRow_, -1, -1);
    slice->LoadFromStream(stream);
    return;
  }
  // Version 2 stores the states back to back, so each slice must read exactly its own part. From 3
  // on they are in blocks.
  const bool blocks = majorVersion_ >= 3;
  int32_t count = 0;
  if (!ReadCountAndAsk(stream, blocks ? 4 : 1, count)) return;
  for (int32_t i = 0; i < count; ++i) {
    AbstractSlice* slice = GetSlice(i);
    if (!blocks) {
      if (slice) slice->LoadFromStream(stream);
      continue;
    }
    core::MemoryStream block;
    ReadMemoryBlock(stream, block);
    if (slice) slice->LoadFromStream(block);
  }
}

// Works once per SetCubeStream. A nested call from an OnNeedSlice handler finds stream_ already
// empty and returns.
void SlicesManager::RestoreSlices() {
  if (!stream_) return;
  // The stream goes however the restore ends.
  const std::unique_ptr<core::MemoryStream> stream = std::move(stream_);
  if (currentVersion_)
    RestoreCurrent(*stream);
  else
    RestoreOld(*stream);
}

}  // namespace qv::olap
