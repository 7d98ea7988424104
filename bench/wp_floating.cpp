// Z-order normalisation of 10,000 floating objects: on plain values (the manager's own
// cost) and on floating object properties, where every write is an undoable change.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/z_order_manager.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace {

using namespace qv::wp;

constexpr int32_t kObjects = 10000;

// Scattered z-orders with duplicates, a tenth behind the text and a few negative.
int32_t ScatteredZOrder(int32_t k) {
  return static_cast<int32_t>((static_cast<int64_t>(k) * 7919) % 5003) - 50;
}

struct PlainObject : IZOrderedObject {
  bool IsBehindDoc() const override { return behind; }
  void SetIsBehindDoc(bool value) override { behind = value; }
  int32_t ZOrder() const override { return z; }
  void SetZOrder(int32_t value) override { z = value; }
  int32_t z = 0;
  bool behind = false;
};

void BM_NormalizePlain(benchmark::State& state) {
  std::vector<PlainObject> objects(kObjects);
  ZOrderManager::ObjectList list;
  for (PlainObject& object : objects) list.push_back(&object);
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t k = 0; k < kObjects; ++k) {
      objects[static_cast<size_t>(k)].z = ScatteredZOrder(k);
      objects[static_cast<size_t>(k)].behind = k % 10 == 0;
    }
    state.ResumeTiming();
    ZOrderManager().Normalize(list);
  }
}
BENCHMARK(BM_NormalizePlain)->Unit(benchmark::kMillisecond);

class BenchFloatingObject : public IFloatingObjectPropertiesContainer,
                            public IObtainAffectedRangeListener {
 public:
  explicit BenchFloatingObject(CustomPieceTable* pieceTable)
      : pieceTable_(pieceTable), properties_(this) {}
  FloatingObjectProperties& Properties() { return properties_; }
  CustomPieceTable* GetPieceTable() const override { return pieceTable_; }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateFloatingObjectPropertiesChangedHistoryItem()
      override {
    return std::make_unique<IndexChangedHistoryItem>(pieceTable_, &properties_);
  }
  void OnFloatingObjectChanged() override {}
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    args.SetStart(0);
    args.SetEnd(0);
  }

 private:
  CustomPieceTable* pieceTable_;
  FloatingObjectProperties properties_;
};

void BM_NormalizeProperties(benchmark::State& state) {
  test::FullModel model;
  std::vector<std::unique_ptr<BenchFloatingObject>> objects;
  ZOrderManager::ObjectList list;
  for (int32_t k = 0; k < kObjects; ++k) {
    objects.push_back(std::make_unique<BenchFloatingObject>(model.MainPieceTable()));
    list.push_back(&objects.back()->Properties());
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t k = 0; k < kObjects; ++k) {
      FloatingObjectProperties& p = objects[static_cast<size_t>(k)]->Properties();
      p.SetDisableHistory(true);
      p.SetZOrder(ScatteredZOrder(k));
      p.SetIsBehindDoc(k % 10 == 0);
      p.SetDisableHistory(false);
    }
    state.ResumeTiming();
    ZOrderManager().Normalize(list);
  }
}
BENCHMARK(BM_NormalizeProperties)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
