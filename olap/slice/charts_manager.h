// The charts that listen to a slice, as the slice knows them: their count, the event by
// which the manager asks its owner for more charts while a schema is read, and the
// schema's "charts" section.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qv::platform::storage {
class XMLItem;
}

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
  // Null when the index is not below Count.
  IChart* Chart(int32_t index) const {
    return index >= 0 && index < Count() ? charts_[static_cast<size_t>(index)] : nullptr;
  }
  void Add(IChart* chart) { charts_.push_back(chart); }
  void Remove(IChart* chart);
  // (manager, the number of charts wanted)
  std::function<void(ChartsManager& sender, int32_t count)> OnNeedChart;
  void NeedChart(int32_t count) {
    if (OnNeedChart) OnNeedChart(*this, count);
  }

  // "charts", version 2, one child per chart.
  void SaveToXML(platform::storage::XMLItem& item) const;
  // False unless the element is "charts"; asks for the charts the element holds.
  bool LoadFromXML(const platform::storage::XMLItem& item);

 private:
  Slice* slice_;
  std::vector<IChart*> charts_;
};

}  // namespace qv::olap
