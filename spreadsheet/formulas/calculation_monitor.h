// The watch over a long calculation: the calculating thread reports how far it got (formulas
// calculated, elements of the array being computed) at its checkpoints and stops at the next
// one when asked; another thread reads the share done and asks for the stop.
#pragma once

#include <atomic>
#include <cstdint>

namespace qv::sheet {

class SpreadSheetCalculationMonitor {
 public:
  // ---- the calculating thread ----
  void BeginFormulas(int64_t count) {
    formulasTotal_.store(count, std::memory_order_relaxed);
    formulasDone_.store(0, std::memory_order_relaxed);
  }
  void FormulaDone() {
    formulasDone_.fetch_add(1, std::memory_order_relaxed);
    elementsTotal_.store(0, std::memory_order_relaxed);
  }
  void BeginElements(int64_t count) {
    elementsTotal_.store(count, std::memory_order_relaxed);
    elementsDone_.store(0, std::memory_order_relaxed);
  }
  void ElementsDone(int64_t count) { elementsDone_.fetch_add(count, std::memory_order_relaxed); }

  // ---- any thread ----
  // The share done, 0 to 1: the formulas calculated, the one in hand by the elements of
  // its array computed so far.
  double Done() const;
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
  bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int64_t> formulasTotal_{0}, formulasDone_{0};
  std::atomic<int64_t> elementsTotal_{0}, elementsDone_{0};
  std::atomic<bool> stop_{false};
};

// Raised at a checkpoint of the calculating thread once a stop was asked for. It is no
// std::exception, so that no formula takes it for a fault of its own: it ends the
// calculation.
struct SpreadSheetCalculationStopped {};

// Watches the calculations run on this thread for its lifetime (scopes nest).
class SpreadSheetCalculationWatch {
 public:
  explicit SpreadSheetCalculationWatch(SpreadSheetCalculationMonitor* monitor);
  ~SpreadSheetCalculationWatch();
  SpreadSheetCalculationWatch(const SpreadSheetCalculationWatch&) = delete;
  SpreadSheetCalculationWatch& operator=(const SpreadSheetCalculationWatch&) = delete;

 private:
  SpreadSheetCalculationMonitor* previous_;
};

// The monitor watching this thread's calculation; null when none does.
SpreadSheetCalculationMonitor* CurrentCalculationMonitor();

// Checkpoints: each throws SpreadSheetCalculationStopped when a stop was asked for.
void SpreadSheetCalculationFormulaCheckpoint(SpreadSheetCalculationMonitor* monitor);
void SpreadSheetCalculationElementsCheckpoint(SpreadSheetCalculationMonitor* monitor,
                                              int64_t elements);

}  // namespace qv::sheet
