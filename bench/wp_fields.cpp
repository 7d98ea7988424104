// Field result formatting at scale: numeric pictures, date-time pictures and \* keywords,
// each with a new formatter per value as the fields use them.
#include <benchmark/benchmark.h>

#include "core/variant.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/fields/date_time_field_formatter.h"
#include "wordprocessor/model/fields/general_field_formatter.h"
#include "wordprocessor/model/fields/numeric_field_formatter.h"

namespace {

using namespace qv;

// 1,000,000 values through "#,##0.00;(#,##0.00)".
void BM_NumericPictures(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  for (auto _ : state) {
    size_t length = 0;
    for (int i = 0; i < 1'000'000; ++i) {
      wp::NumericFieldFormatter formatter;
      length += formatter.Format(u"#,##0.00;(#,##0.00)", true, (i - 500'000) * 12.345).size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_NumericPictures)->Unit(benchmark::kMillisecond);

// 100,000 date-times through "dddd, MMMM d, yyyy h:mm am/pm".
void BM_DateTimePictures(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  for (auto _ : state) {
    size_t length = 0;
    for (int i = 0; i < 100'000; ++i) {
      wp::DateTimeFieldFormatter formatter;
      length += formatter.Format(u"dddd, MMMM d, yyyy h:mm am/pm", true, 40000 + i * 0.37).size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_DateTimePictures)->Unit(benchmark::kMillisecond);

// 100,000 numbers through ROMAN and cardtext.
void BM_NumberKeywords(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  for (auto _ : state) {
    size_t length = 0;
    for (int i = 0; i < 100'000; ++i) {
      wp::GeneralFieldFormatter formatter;
      const core::Variant value(i % 4000 + 1);
      length += formatter.Format(value, u"", u"ROMAN").size();
      length += formatter.Format(value, u"", u"cardtext").size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * 200'000);
}
BENCHMARK(BM_NumberKeywords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
