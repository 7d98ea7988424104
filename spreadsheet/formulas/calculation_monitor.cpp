// The watch over a long calculation.
#include "spreadsheet/formulas/calculation_monitor.h"

#include <algorithm>

namespace qv::sheet {

namespace {
// Each thread has its own slot, so a watch set on one thread does not affect calculations on
// another.
thread_local SpreadSheetCalculationMonitor* tCalculationMonitor = nullptr;
}  // namespace

// With 1 of 4 formulas done and 50 of 200 elements computed, the share is (1 + 0.25) / 4 = 0.3125.
// The counters are read one by one while they may change, so the result is clamped.
double SpreadSheetCalculationMonitor::Done() const {
  const int64_t total = formulasTotal_.load(std::memory_order_relaxed);
  if (total <= 0) return 0;
  double done = static_cast<double>(formulasDone_.load(std::memory_order_relaxed));
  const int64_t elements = elementsTotal_.load(std::memory_order_relaxed);
  if (elements > 0)
    done += std::min(1.0, static_cast<double>(elementsDone_.load(std::memory_order_relaxed)) /
                              static_cast<double>(elements));
  return std::clamp(done / static_cast<double>(total), 0.0, 1.0);
}

SpreadSheetCalculationWatch::SpreadSheetCalculationWatch(SpreadSheetCalculationMonitor* monitor)
    : previous_(tCalculationMonitor) {
  tCalculationMonitor = monitor;
}

SpreadSheetCalculationWatch::~SpreadSheetCalculationWatch() {
  // Brings back the monitor of the enclosing scope, so scopes must end in reverse order.
  tCalculationMonitor = previous_;
}

SpreadSheetCalculationMonitor* CurrentCalculationMonitor() {
  return tCalculationMonitor;
}

void SpreadSheetCalculationFormulaCheckpoint(SpreadSheetCalculationMonitor* monitor) {
  if (!monitor) return;
  // Counted before the stop is checked, so the finished formula is included even when this throws.
  monitor->FormulaDone();
  if (monitor->StopRequested()) throw SpreadSheetCalculationStopped{};
}

void SpreadSheetCalculationElementsCheckpoint(SpreadSheetCalculationMonitor* monitor,
                                              int64_t elements) {
  if (!monitor) return;
  monitor->ElementsDone(elements);
  if (monitor->StopRequested()) throw SpreadSheetCalculationStopped{};
}

}  // namespace qv::sheet
