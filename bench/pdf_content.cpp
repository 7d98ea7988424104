// PDF content at scale: every page of a 3,500-page document LibreOffice writes from text
// parsed into operators and written back; a 50 MB stream of path operators parsed,
// beside qpdf --check of a file holding it; 1,000,000 evaluations each of a type 4
// calculator function, a two-input sampled function and a stitching function; and
// 1,000,000 transforms each through Separation, Lab and DeviceCMYK spaces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/functions.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/writing_context.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// A document whose object 3 is the function (objects 4 and on its sub-functions).
struct BenchFunction {
  PDFDocument document;
  // Declared after `document`, so it is destroyed first, while the repository it was parsed from
  // still exists.
  Ref<PDFCustomFunction> function;

  // Writes a complete PDF file into a string (header, objects, cross-reference table, trailer),
  // loads it as a document and parses object 3. Callers supply objects from 3 upwards, numbered
  // without gaps, because the table below has an entry for each number up to the highest.
  explicit BenchFunction(const std::map<int, std::string>& objects) {
    std::map<int, std::string> all = objects;
    // Set after the copy, so the catalog and the empty page tree replace whatever a caller put
    // under 1 and 2.
    all[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    all[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    std::string pdf = "%PDF-1.7\n";
    std::map<int, size_t> offsets;
    for (const auto& [number, body] : all) {
      // The offset is taken before the object is appended, so it points at the object's number.
      // The header is 9 bytes long, which puts object 1 at offset 9.
      offsets[number] = pdf.size();
      pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    // The size counts object 0 as well, so with objects 1 to 4 it is 5. The map is ordered, which
    // makes its last key the highest number.
    const int size = all.rbegin()->first + 1;
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
      char line[32];
      // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits, a
      // space, the letter, then a space and a newline. Readers find entries by multiplying, so a
      // change of width breaks the lookup.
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

// Builds the text of a stream object. /Length counts the data alone, not the newline before
// endstream: "/N 4" with "profile" gives << /N 4 /Length 7 >>. The data may hold zero bytes, since
// its size comes from the string.
std::string StreamBody(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// Times `count` calls in each iteration and reports the rate per call. `inputs` has to equal the
// number of pairs in the function's /Domain.
void Evaluate(benchmark::State& state, const PDFCustomFunction& function, size_t inputs) {
  const int64_t count = bench::Scaled(1000000);
  std::vector<double> point(inputs);
  for (auto _ : state) {
    double sum = 0;
    for (int64_t k = 0; k < count; ++k) {
      // Each input runs over 0 to 1 with both ends included, and input i changes half as fast as
      // the one before it. For k = 1000 the first input is 0 and the second is 500/999, about
      // 0.5005.
      for (size_t i = 0; i < inputs; ++i) point[i] = static_cast<double>((k >> i) % 1000) / 999;
      // One component is added up, though the call produces the whole result; the sum gives the
      // loop an outcome the compiler cannot drop.
      sum += function.CreateTransformedComponents(point)[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_CalculatorFunctionMillion(benchmark::State& state) {
  // The `if` folds the upper half of the domain onto the lower: 0.8 becomes 0.2, while 0.2 passes
  // unchanged. Of every 1,000 inputs, 500 lie above 0.5, so half the evaluations run the inner
  // block.
  const BenchFunction f({{3, StreamBody("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]",
                                        "{ dup 0.5 gt { 1 exch sub } if dup 0.3 mul exch dup "
                                        "0.6 mul exch 2 exp }")}});
  Evaluate(state, *f.function, 1);
}
BENCHMARK(BM_CalculatorFunctionMillion)->Unit(benchmark::kMillisecond);

void BM_SampledTwoInputFunctionMillion(benchmark::State& state) {
  std::string samples;
  // One byte for each of three outputs at each of the 64 × 64 grid points, 12,288 in all, which
  // has to agree with /Size, /BitsPerSample and /Range below. The values wrap at 256, so sample 37
  // is 259 - 256 = 3.
  for (int i = 0; i < 64 * 64 * 3; ++i) samples.push_back(static_cast<char>(i * 7));
  const BenchFunction f({{3, StreamBody("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] "
                                        "/Size [64 64] /BitsPerSample 8",
                                        samples)}});
  Evaluate(state, *f.function, 2);
}
BENCHMARK(BM_SampledTwoInputFunctionMillion)->Unit(benchmark::kMillisecond);

void BM_StitchingFunctionMillion(benchmark::State& state) {
  // The bounds cut the domain into three parts, and /Encode runs the middle one backwards: an
  // input of 0.36 is a fifth of the way from 0.3 to 0.6 and reaches object 5 as 0.8. Object 4
  // serves both outer parts, so the inputs exercise the choice of part as well as the
  // sub-functions.
  const BenchFunction f(
      {{3,
        "<< /FunctionType 3 /Domain [0 1] /Functions [4 0 R 5 0 R 4 0 R] /Bounds [0.3 0.6] "
        "/Encode [0 1 1 0 0 1] >>"},
       {4, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0.25] /N 1 >>"},
       {5, "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] /N 2.2 >>"}});
  Evaluate(state, *f.function, 1);
}
BENCHMARK(BM_StitchingFunctionMillion)->Unit(benchmark::kMillisecond);

const std::string& TextDocumentPath() {
  // The path is asked for once, on the first call, and later calls return the same string; an
  // empty one means there is no file to measure.
  static const std::string path = bench::LibreOfficeDocumentPath(3500);
  return path;
}

void BM_ParseAndWriteAllPages(benchmark::State& state) {
  if (TextDocumentPath().empty()) return state.SkipWithError("LibreOffice could not make the file");
  const std::string bytes = test::ReadFile(core::U16(TextDocumentPath()));
  PDFDocument document;
  core::MemoryStream stream(bytes.data(), bytes.size());
  document.LoadFromStream(stream);
  // The document is loaded once, before the loop, so the loop times the pages' content and not the
  // opening of the file.
  const int32_t pages = bench::Scaled32(document.PageCount());
  for (auto _ : state) {
    int64_t commands = 0, written = 0;
    for (int32_t i = 0; i < pages; ++i) {
      PDFPage* page = document.Pages().GetPage(i);
      const PDFCommandList& list = page->GetPageData()->Commands();
      commands += list.GetCommandCount();
      written += static_cast<int64_t>(
          list.ToByteArray(&PDFWritingContext::GetDefault(), page->GetResources()).size());
      // Comes after the list has been counted and written, as `list` is a reference obtained
      // through the page's data and nothing reads it later.
      page->PackData();
    }
    // Assigned, not added up, so the counters show the totals of one pass however many iterations
    // run.
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["written bytes"] = static_cast<double>(written);
  }
}
BENCHMARK(BM_ParseAndWriteAllPages)->Unit(benchmark::kMillisecond)->Iterations(3);

// About 50 MB of path construction and painting operators.
const std::string& PathContent() {
  // Built on the first call and kept, so the parse and the qpdf check work on identical bytes and
  // the building can stay out of both timings.
  static const std::string content = [] {
    const int64_t target = bench::Scaled(50'000'000);
    std::string text;
    text.reserve(static_cast<size_t>(target) + 100);
    char line[160];
    for (int64_t k = 0; static_cast<int64_t>(text.size()) < target; ++k) {
      // x goes from 0 to 624.875 and y from 0 to 699. Their cycles of 5,000 and 700 lines meet
      // again after 35,000 lines, so neighbouring lines differ.
      const double x = static_cast<double>(k % 5000) * 0.125, y = static_cast<double>(k % 700);
      // Each line holds six operators: m, l, c, re, w and f. The longest is 106 characters, which
      // fits the buffer, so no line is cut in the middle of an operator.
      std::snprintf(line, sizeof line,
                    "%.3f %.2f m %.3f %.2f l %.2f %.2f %.2f %.2f %.2f %.2f c %.1f %.1f 12 8 re "
                    "0.5 w f\n",
                    x, y, x + 10, y + 3.5, x + 1, y + 2, x + 3, y + 4, x + 5, y + 6, x, y);
      text += line;
    }
    return text;
  }();
  return content;
}

void BM_ParsePathStream50MB(benchmark::State& state) {
  const std::string& content = PathContent();
  for (auto _ : state) {
    // A new list for each iteration, so parsing starts from empty; freeing the list is part of the
    // measured time.
    PDFCommandList list;
    list.Parse({reinterpret_cast<const uint8_t*>(content.data()), content.size()}, nullptr,
               nullptr);
    state.counters["commands"] = list.Count();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
}
BENCHMARK(BM_ParsePathStream50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer of the parse: qpdf --check of a one-page file whose content is that stream.
void BM_QpdfCheckOfPathStream(benchmark::State& state) {
  const std::string qpdf = bench::PeerProgram(state, "qpdf", "qpdf --check of the path stream");
  if (qpdf.empty()) return;
  const std::string& content = PathContent();
  const std::string file =
      bench::BenchDataFolder() + "/path_stream_" + std::to_string(content.size()) + ".pdf";
  {
    // Holds the whole content a second time; the enclosing block releases it before the timed
    // loop.
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    // Appends the next object, numbered by the count of offsets so far, so the first call writes
    // object 1. The order of the calls must match the references 2 0 R, 3 0 R and 4 0 R in the
    // bodies.
    const auto object = [&](const std::string& body) {
      offsets.push_back(pdf.size());
      pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    const size_t xref = pdf.size();
    // Five entries are object 0 and the four objects above; another object means changing this
    // count and /Size in the trailer.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
      char line[32];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before qpdf opens it.
    std::ofstream(file, std::ios::binary) << pdf;
  }
  for (auto _ : state) {
    std::string log;
    // The time includes starting the process and collecting its output.
    test::RunProgram({qpdf, "--check", file}, log);
  }
}
BENCHMARK(BM_QpdfCheckOfPathStream)->Unit(benchmark::kMillisecond)->Iterations(3);

// A space of the document's object 3 and a million colours through it.
void TransformMillion(benchmark::State& state, const std::map<int, std::string>& objects,
                      size_t components, double scale) {
  // Used here for its in-memory document: object 3 is a colour space array, and `holder.function`
  // is not read.
  const BenchFunction holder(objects);
  PDFDocumentRepository& repository = holder.document.Repository();
  const Ref<PDFCustomColorSpace> space =
      CreateColorSpace(&repository, repository.GetObject(3), nullptr);
  // Checked before the loop, which calls through `space` without looking again.
  if (!space) return state.SkipWithError("the space did not read");
  const int64_t count = bench::Scaled(1000000);
  std::vector<double> color(components);
  for (auto _ : state) {
    double sum = 0;
    for (int64_t k = 0; k < count; ++k) {
      // Each component is shifted three bits further than the last, so they change at different
      // speeds. For k = 255 and a scale of 100 the three values are 100, about 12.2 and about 1.2.
      for (size_t i = 0; i < components; ++i)
        color[i] = static_cast<double>((k >> (i * 3)) % 256) / 255 * scale;
      sum += space->Transform(color)[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_SeparationTransformsMillion(benchmark::State& state) {
  // One tint goes through the type 2 function to four CMYK components. The exponent 1 makes it
  // linear: a tint of 0.5 gives 0.05, 0.45, 0.15 and 0.025.
  TransformMillion(state,
                   {{3, "[/Separation /Spot /DeviceCMYK 4 0 R]"},
                    {4,
                     "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0.1 0.9 0.3 0.05] "
                     "/N 1 >>"}},
                   1, 1);
}
BENCHMARK(BM_SeparationTransformsMillion)->Unit(benchmark::kMillisecond);

void BM_LabTransformsMillion(benchmark::State& state) {
  // The scale of 100 covers the full 0 to 100 of L*. With no /Range the other two run from -100 to
  // 100, of which these inputs take the half from 0 up.
  TransformMillion(state, {{3, "[/Lab << /WhitePoint [0.9505 1 1.089] >>]"}}, 3, 100);
}
BENCHMARK(BM_LabTransformsMillion)->Unit(benchmark::kMillisecond);

void BM_CMYKTransformsMillion(benchmark::State& state) {
  // The stream holds the seven bytes of the word, not an ICC profile. With no /Alternate, /N 4
  // makes DeviceCMYK the space the PDF standard falls back to.
  TransformMillion(state, {{3, "[/ICCBased 4 0 R]"}, {4, StreamBody("/N 4", "profile")}}, 4, 1);
}
BENCHMARK(BM_CMYKTransformsMillion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
