// Report templates at scale: loading and saving a 10,000-object template with and
// without a password, 1,000,000 bracketed expressions through Calc and the cache (10
// distinct texts, then 10,000), and preparing the script of a 10,000-object report.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_crypt.h"
#include "reports/model/views/view.h"
#include "reports/model/views/memo_view.h"
#include "reports/script/library/sys_functions.h"

namespace {

namespace rp = qv::report;
using qv::core::String;

// The initialiser runs once during static initialisation, so the script library is registered
// before the benchmarks of this file run scripts or expressions.
const bool kTemplatesLibrary = [] {
  qv::script::library::RegisterScriptLibrary();
  return true;
}();

// Ten pages of 1,000 text objects each.
void FillTemplatesReport(rp::Report& report) {
  // Memo numbers continue across pages, which keeps all 10,000 names distinct: p = 2 and i = 5
  // give Memo2006 on Page3. The tops are 20 units apart at a height of 18, so neighbours on a page
  // do not overlap.
  for (int p = 0; p < 10; ++p) {
    auto* page = new rp::ReportPage(&report);
    page->SetName(u"Page" + qv::core::IntToStr(p + 1));
    for (int i = 0; i < 1000; ++i) {
      auto* memo = new rp::MemoView(page);
      memo->SetName(u"Memo" + qv::core::IntToStr(p * 1000 + i + 1));
      memo->SetBounds(10, i * 20, 200, 18);
      memo->SetText(u"Line [" + qv::core::IntToStr(i) + u"]");
    }
  }
}

// The password has to be in the options before SaveToStream, since the saved bytes are what the
// load benchmark reads back. The report itself is gone when this returns.
std::vector<uint8_t> TemplatesBytes(bool password) {
  rp::Report report;
  FillTemplatesReport(report);
  if (password) report.GetReportOptions().Password = u"secret";
  qv::core::MemoryStream stream;
  report.SaveToStream(stream);
  return stream.Data();
}

// Made once: from then on a password encrypts.
rp::Crypter& TemplatesCrypter() {
  // Constructed on the first call and kept until the program ends. Callers that drop the result
  // want only that construction.
  static rp::Crypter crypter;
  return crypter;
}

void BM_TemplateLoad10k(benchmark::State& state) {
  const bool password = state.range(0) != 0;
  // Must come before TemplatesBytes, which already saves with the password when the argument is 1.
  TemplatesCrypter();
  const std::vector<uint8_t> bytes = TemplatesBytes(password);
  for (auto _ : state) {
    rp::Report report;
    // Set before loading and in both variants, so the two runs differ only in the bytes they read.
    // It matches the password used for saving.
    report.GetReportOptions().HiddenPassword = u"secret";
    qv::core::MemoryStream stream(bytes);
    report.LoadFromStream(stream);
    benchmark::DoNotOptimize(report.ObjectCount());
  }
  // The rate refers to the saved size of the variant being run.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TemplateLoad10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TemplateSave10k(benchmark::State& state) {
  TemplatesCrypter();
  rp::Report report;
  FillTemplatesReport(report);
  // Chosen once for the whole run: the same filled report is saved in each round, into a new
  // stream.
  if (state.range(0) != 0) report.GetReportOptions().Password = u"secret";
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    report.SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Size());
  }
}
BENCHMARK(BM_TemplateSave10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The argument is the number of distinct texts. With 10, each text is evaluated 100,000 times per
// round; with 10,000, only 100 times. The report is created inside the loop, so a round does not
// profit from expressions evaluated in an earlier one.
void BM_Calc1M(benchmark::State& state) {
  const int distinct = static_cast<int>(state.range(0));
  std::vector<String> texts;
  for (int i = 0; i < distinct; ++i) texts.push_back(qv::core::IntToStr(i) + u" * 2 + 1");
  for (auto _ : state) {
    rp::Report report;
    int64_t sum = 0;
    // Text 7 is "7 * 2 + 1" and adds 15. With 10,000 texts the sum reaches 10,000,000,000, hence
    // the 64-bit total.
    for (int i = 0; i < 1000000; ++i) sum += report.Calc(texts[i % distinct]).AsInteger();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Calc1M)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The report is filled once and the same one is prepared again in each round, so building the
// objects is not timed.
void BM_PrepareScript10k(benchmark::State& state) {
  rp::Report report;
  FillTemplatesReport(report);
  for (auto _ : state) benchmark::DoNotOptimize(report.PrepareScript());
}
BENCHMARK(BM_PrepareScript10k)->Unit(benchmark::kMillisecond);

}  // namespace
