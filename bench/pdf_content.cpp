// PDF content at scale, the function part: 1,000,000 evaluations each of a type 4
// calculator function, a two-input sampled function and a stitching function.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/functions.h"

namespace qv::pdf {
namespace {

// A document whose object 3 is the function (objects 4 and on its sub-functions).
struct BenchFunction {
  PDFDocument document;
  Ref<PDFCustomFunction> function;

  explicit BenchFunction(const std::map<int, std::string>& objects) {
    std::map<int, std::string> all = objects;
    all[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    all[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    std::string pdf = "%PDF-1.7\n";
    std::map<int, size_t> offsets;
    for (const auto& [number, body] : all) {
      offsets[number] = pdf.size();
      pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const int size = all.rbegin()->first + 1;
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
      char line[32];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
      pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    core::MemoryStream stream(pdf.data(), pdf.size());
    document.LoadFromStream(stream);
    function = PDFCustomFunction::Parse(&document.Repository(), document.Repository().GetObject(3));
  }
};

std::string StreamBody(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

void Evaluate(benchmark::State& state, const PDFCustomFunction& function, size_t inputs) {
  const int64_t count = bench::Scaled(1000000);
  std::vector<double> point(inputs);
  for (auto _ : state) {
    double sum = 0;
    for (int64_t k = 0; k < count; ++k) {
      for (size_t i = 0; i < inputs; ++i) point[i] = static_cast<double>((k >> i) % 1000) / 999;
      sum += function.CreateTransformedComponents(point)[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_CalculatorFunctionMillion(benchmark::State& state) {
  const BenchFunction f({{3, StreamBody("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]",
                                        "{ dup 0.5 gt { 1 exch sub } if dup 0.3 mul exch dup "
                                        "0.6 mul exch 2 exp }")}});
  Evaluate(state, *f.function, 1);
}
BENCHMARK(BM_CalculatorFunctionMillion)->Unit(benchmark::kMillisecond);

void BM_SampledTwoInputFunctionMillion(benchmark::State& state) {
  std::string samples;
  for (int i = 0; i < 64 * 64 * 3; ++i) samples.push_back(static_cast<char>(i * 7));
  const BenchFunction f({{3, StreamBody("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] "
                                        "/Size [64 64] /BitsPerSample 8",
                                        samples)}});
  Evaluate(state, *f.function, 2);
}
BENCHMARK(BM_SampledTwoInputFunctionMillion)->Unit(benchmark::kMillisecond);

void BM_StitchingFunctionMillion(benchmark::State& state) {
  const BenchFunction f(
      {{3,
        "<< /FunctionType 3 /Domain [0 1] /Functions [4 0 R 5 0 R 4 0 R] /Bounds [0.3 0.6] "
        "/Encode [0 1 1 0 0 1] >>"},
       {4, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0.25] /N 1 >>"},
       {5, "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] /N 2.2 >>"}});
  Evaluate(state, *f.function, 1);
}
BENCHMARK(BM_StitchingFunctionMillion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
