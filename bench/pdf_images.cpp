// PDF images at scale: a 10-megapixel Separation image through a type 4 tint transform,
// and a 20,000 × 20,000 one-bit image reduced to 1,000 × 1,000, each decoded from its
// samples and every row pulled; beside pdftoppm -r 96 of a one-page PDF showing the
// Separation image, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/objects/image_scanline.h"
#include "tests/support/run_program.h"

namespace qv::pdf {
namespace {

const char kTintProgram[] = "{ dup 0.3 mul exch dup 0.9 mul exch 1 exch sub }";

// A document whose object 3 is the space (object 4 its tint transform).
struct BenchSpaceDocument {
  PDFDocument document;
  Ref<PDFCustomColorSpace> space;

  BenchSpaceDocument() {
    const std::string program = kTintProgram;
    const std::map<int, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
        {3, "[/Separation /Spot /DeviceRGB 4 0 R]"},
        {4, "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] /Length " +
                std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream"}};
    std::string pdf = "%PDF-1.7\n";
    std::map<int, size_t> offsets;
    for (const auto& [number, body] : objects) {
      offsets[number] = pdf.size();
      pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (int n = 1; n < 5; ++n) {
      char line[32];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
      pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    core::MemoryStream stream(pdf.data(), pdf.size());
    document.LoadFromStream(stream);
    space = CreateColorSpace(&document.Repository(), document.Repository().GetObject(3), nullptr);
  }
};

int32_t SeparationSide() {
  return bench::Scaled32(3163, 3);  // 3,163² ≈ 10 MP; a short run takes a ninth
}

PDFBytesArray SeparationSamples(int32_t side) {
  PDFBytesArray samples(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint8_t>((i * 7 + i / 3163) % 256);
  return samples;
}

void PullAll(const PDFScanlineTransformationResult& result, int32_t width, int32_t height) {
  std::vector<uint8_t> row(static_cast<size_t>(width) *
                           static_cast<size_t>(result.ScanlineSource->ComponentCount()));
  for (int32_t y = 0; y < height; ++y) result.ScanlineSource->GetNextScanline(row);
  benchmark::DoNotOptimize(row.data());
}

void BM_SeparationImageType4TenMegapixels(benchmark::State& state) {
  BenchSpaceDocument holder;
  if (!holder.space) return state.SkipWithError("the space did not read");
  const int32_t side = SeparationSide();
  const PDFBytesArray samples = SeparationSamples(side);
  for (auto _ : state) {
    PDFImageRowsInfo info;
    info.ImageSize = info.Size = {side, side};
    const PDFScanlineTransformationResult result = holder.space->TransformImage(
        std::make_shared<PDFCommonImageScanlineSource>(samples, side, 1, 8), info);
    PullAll(result, side, side);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_SeparationImageType4TenMegapixels)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneBitImageReducedToThousand(benchmark::State& state) {
  const int32_t side = bench::Scaled32(20000, 10);
  const int32_t target = std::max(side / 20, 1);
  PDFBytesArray samples(static_cast<size_t>((side + 7) / 8) * static_cast<size_t>(side));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37);
  const Ref<PDFCustomColorSpace> gray = MakeRef<PDFGrayDeviceColorSpace>();
  for (auto _ : state) {
    PDFImageRowsInfo info;
    info.BitsPerComponent = 1;
    info.ImageSize = {side, side};
    info.Size = {target, target};
    const PDFScanlineTransformationResult result = gray->TransformImage(
        std::make_shared<PDFCommonImageScanlineSource>(samples, side, 1, 1), info);
    PullAll(result, target, target);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_OneBitImageReducedToThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: pdftoppm -r 96 of a page the Separation image fills.
void BM_PdftoppmOfTheSeparationImage(benchmark::State& state) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm of the image");
  if (pdftoppm.empty()) return;
  const int32_t side = SeparationSide();
  const PDFBytesArray samples = SeparationSamples(side);
  const std::string program = kTintProgram;
  const std::string file =
      bench::BenchDataFolder() + "/separation_" + std::to_string(side) + ".pdf";
  {
    const std::string content =
        "q " + std::to_string(side) + " 0 0 " + std::to_string(side) + " 0 0 cm /Im Do Q";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(side) + " " +
            std::to_string(side) + "] /Contents 4 0 R /Resources << /XObject << /Im 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
            std::to_string(side) +
            " /BitsPerComponent 8 /ColorSpace [/Separation /Spot /DeviceRGB 6 0 R] /Length " +
            std::to_string(samples.size()) + " >>\nstream\n" +
            std::string(samples.begin(), samples.end()) + "\nendstream",
        "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] /Length " +
            std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream"};
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
      offsets.push_back(pdf.size());
      pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 7\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
      char line[32];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      pdf += line;
    }
    pdf += "trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(file, std::ios::binary) << pdf;
  }
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdftoppm, "-r", "96", "-singlefile", file, file + "-out"}, log);
  }
}
BENCHMARK(BM_PdftoppmOfTheSeparationImage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::pdf
