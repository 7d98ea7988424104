// Options at scale: 10,000 option updates inside one batch (a document capabilities object
// with owned options, and the behaviour options), a model's layout options changed in a
// batch, and font-size stepping over the whole range.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "wordprocessor/model/formatting/predefined_font_sizes.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/tests/numbering_fixtures.h"

namespace {

using namespace qv::wp;

constexpr int kUpdates = 10'000;
// Four different values, so that stepping through them by index gives an option a new value each
// time.
constexpr DocumentCapability kCycle[] = {DocumentCapability::Disabled, DocumentCapability::Hidden,
                                         DocumentCapability::Enabled, DocumentCapability::Default};

void BM_CapabilityUpdatesInOneBatch(benchmark::State& state) {
  DocumentCapabilitiesOptions options;
  int64_t reports = 0;
  // Counts the change reports; the counter below gives them per batch.
  options.Changed.Add([&](void*, RichTextNotificationOptionsChangedArgs&) { ++reports; });
  for (auto _ : state) {
    options.BeginUpdate();
    for (int i = 0; i < kUpdates; ++i) {
      // 4 and 5 share no factor, so every setter meets all four values within 20 steps. SetTables
      // runs at i = 0, 5, 10 and 15 and gets Disabled, Hidden, Enabled and Default. With a switch
      // on i % 4 each setter would get one fixed value.
      const DocumentCapability value = kCycle[i % 4];
      switch (i % 5) {
        case 0:
          options.SetTables(value);
          break;
        case 1:
          options.SetHyperlinks(value);
          break;
        case 2:
          options.Numbering().SetBulleted(value);
          break;  // through the owner
        case 3:
          options.CharacterFormattingDetailed().SetFontBold(value);
          break;
        default:
          options.SetUndo(value);
          break;
      }
    }
    options.EndUpdate();
  }
  // Divided by the iterations, this is the number of reports one batch of 10,000 updates gives.
  state.counters["reports"] =
      static_cast<double>(reports) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_CapabilityUpdatesInOneBatch);

void BM_BehaviorUpdatesInOneBatch(benchmark::State& state) {
  RichTextBehaviorOptions options;
  int64_t reports = 0;
  options.Changed.Add([&](void*, RichTextNotificationOptionsChangedArgs&) { ++reports; });
  for (auto _ : state) {
    options.BeginUpdate();
    for (int i = 0; i < kUpdates; ++i) {
      switch (i % 4) {
        case 0:
          // Runs from 1.0 to 4.0 in steps of 0.5: i = 0 gives 1.0, i = 4 gives 3.0 and i = 8 gives
          // 1.5.
          options.SetMaxZoomFactor(1.0f + static_cast<float>(i % 7) * 0.5f);
          break;
        case 1:
          // Runs from about 0.1 to 0.5, so the minimum set here stays below every maximum set
          // above.
          options.SetMinZoomFactor(0.1f + static_cast<float>(i % 5) * 0.1f);
          break;
        case 2:
          // Only i % 4 == 2 comes here, so i % 8 is 2 or 6 and the marker alternates between a tab
          // and two spaces.
          options.SetTabMarker(i % 8 == 2 ? u"\t" : u"  ");
          break;
        default:
          // In this branch i % 4 is always 3, which would pick the same value every time. With i %
          // 3 the values change: i = 3 gives Disabled, i = 7 Hidden and i = 11 Enabled.
          options.SetPaste(kCycle[i % 3]);
          break;
      }
    }
    options.EndUpdate();
  }
  state.counters["reports"] =
      static_cast<double>(reports) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_BehaviorUpdatesInOneBatch);

// The model relays the whole document out once per batch of its layout options.
void BM_ModelLayoutOptionUpdatesInOneBatch(benchmark::State& state) {
  test::NumberingModel model;
  RichTextLayoutOptions& layout = model.LayoutOptions();
  for (auto _ : state) {
    layout.BeginUpdate();
    // The flag flips with every step and ends true at i = 9,999, so the next batch, which starts
    // with false, changes it from its first call on.
    for (int i = 0; i < kUpdates; ++i)
      layout.DraftView().SetAllowTablesToExtendIntoMargins((i & 1) != 0);
    layout.EndUpdate();
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_ModelLayoutOptionUpdatesInOneBatch);

// Up from the smallest double font size to the largest and back down.
void BM_FontSizeSteppingOverTheRange(benchmark::State& state) {
  const PredefinedFontSizeCollection sizes;
  int64_t steps = 0;
  for (auto _ : state) {
    int32_t size = PredefinedFontSizeCollection::kMinDoubleFontSize;
    // Ends only if every step gives a larger size; a size that maps to itself would loop forever.
    while (size < PredefinedFontSizeCollection::kMaxDoubleFontSize) {
      size = sizes.CalculateNextDoubleFontSize(size);
      ++steps;
    }
    // Starts from the size where the climb ended and needs every step to give a smaller one.
    while (size > PredefinedFontSizeCollection::kMinDoubleFontSize) {
      size = sizes.CalculatePreviousDoubleFontSize(size);
      ++steps;
    }
    benchmark::DoNotOptimize(size);
  }
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  // The items are the single steps up and down, not the passes over the range.
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_FontSizeSteppingOverTheRange);

// Every double font size of the range, and far outside it, validated.
void BM_ValidateFontSize(benchmark::State& state) {
  for (auto _ : state) {
    float sum = 0;
    // Half points from -4000 to 7999 are the sizes -2000 to 3999.5, 12,000 values in all. The cast
    // comes before the division, so -3 gives -1.5 and not -1.
    for (int32_t half = -4000; half < 8000; ++half)
      sum += PredefinedFontSizeCollection::ValidateFontSize(static_cast<float>(half) / 2);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 12000);
}
BENCHMARK(BM_ValidateFontSize);

}  // namespace
