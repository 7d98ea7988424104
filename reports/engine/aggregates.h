// The aggregate functions of a run (SUM, MIN, MAX, AVG, COUNT): one item per call found in
// the footers of a page, fed row by row and reset when the band that shows it printed.
#pragma once

#include <memory>
#include <vector>

#include "core/variant.h"
#include "reports/model/tree/aggregate_list.h"

namespace qv::report {

class Report;
class View;

enum class AggregateFunction : uint8_t { agSum, agAvg, agMin, agMax, agCount };

// One aggregate call: what it sums up, the data band that feeds it and the band that
// shows it. Per-vertical-column values grow with the highest column used.
class AggregateItem {
 public:
  explicit AggregateItem(report::Report* report) : report_(report) {}

  void Calc(const core::Variant& value);
  core::Variant Value() const;
  void Reset();
  void DeleteValue();
  void SaveValue();
  void RestoreValue();
  void StartKeep();
  void EndKeep();

  AggregateFunction Function = AggregateFunction::agCount;
  Component* DataRow = nullptr;
  bool CountInvisibleBands = false;
  bool DontReset = false;
  core::String Expression;
  bool IsPageFooter = false;
  core::String MemoName;
  core::String OriginalName;
  Component* ParentContainer = nullptr;
  int32_t VColumn = 0;

 private:
  // Accumulates `v` into `into` by the item's function.
  void Merge(core::Variant& into, const core::Variant& v) const;
  void EnsureColumn(int32_t column);

  report::Report* report_;
  core::Variant value_ = core::Variant::Null();
  int32_t count_ = 0;
  std::vector<core::Variant> columnValues_;
  std::vector<int32_t> columnCounts_;
  bool keeping_ = false;
  core::Variant tempValue_ = core::Variant::Null();
  int32_t tempCount_ = 0;
  core::Variant lastValue_ = core::Variant::Null();
  int32_t lastCount_ = 0;
  core::Variant savedValue_ = core::Variant::Null();
  int32_t savedCount_ = 0;
};

// The items of a run, owned here; the engine owns the list.
class AggregateList : public CustomAggregateList {
 public:
  explicit AggregateList(report::Report* report) : report_(report) {}
  ~AggregateList() override;

  void Clear() override { list_.clear(); }
  void ClearValues() override;
  void AddItems(ReportPage* page) override;
  void AddValue(Component* dataRow, int32_t vColumn) override;
  bool AddCalculatedValue(Component* dataRow, const core::Variant& value, int32_t vColumn) override;
  bool AddAggregatedItem(IAggregateObject* object, Component* container,
                         std::vector<Component*>& list) override;
  void DeleteValue(Component* dataRow) override;
  void SaveValue(Component* dataRow) override;
  void RestoreValue(Component* dataRow) override;
  void EndKeep() override;
  void Reset(Component* parentContainer) override;
  void StartKeep() override;
  core::Variant GetValue(Component* parentContainer, const core::String& complexName,
                         int32_t vColumn) override;
  core::Variant GetValue(Component* parentContainer, int32_t vColumn,
                         AggregateLookupOptions options, Component* dataRow,
                         const core::String& expression, const core::String& functionName) override;

  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  AggregateItem& Item(int32_t index) const { return *list_[static_cast<size_t>(index)]; }

 private:
  void ScanBand(Component* band, Component* dataBand);
  void ScanText(View* object, Component* dataBand);
  void ScanExpression(const core::String& expression, View* object, Component* dataBand,
                      int32_t depth);
  void AddAggregateItem(const core::String& call, Component* object, Component* container,
                        Component* dataBand);

  report::Report* report_;
  std::vector<std::unique_ptr<AggregateItem>> list_;
};

}  // namespace qv::report
