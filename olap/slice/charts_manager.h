// The charts that listen to a slice, as the slice knows them: their count and the event by
// which the manager asks its owner for more charts while a schema is read.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qv::olap {

class IChart;
class Slice;

class ChartsManager {
 public:
  explicit ChartsManager(Slice* slice) : slice_(slice) {}
  ChartsManager(const ChartsManager&) = delete;
  ChartsManager& operator=(const ChartsManager&) = delete;

  Slice* GetSlice() const { return slice_; }
  // The charts (not owned).
  int32_t Count() const { return static_cast<int32_t>(charts_.size()); }
  IChart* Chart(int32_t index) const { return charts_[static_cast<size_t>(index)]; }
  void Add(IChart* chart) { charts_.push_back(chart); }
  void Remove(IChart* chart);
  // (manager, the number of charts wanted)
  std::function<void(ChartsManager& sender, int32_t count)> OnNeedChart;

 private:
  Slice* slice_;
  std::vector<IChart*> charts_;
};

}  // namespace qv::olap
