// The report export's TrueType subset program: DejaVu Sans reduced to 2,000 glyphs, and
// the same glyphs kept by pyftsubset (python3-fonttools) in the same run when installed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "reports/export/pdf/truetype_collection.h"
#include "tests/support/run_program.h"

namespace {

constexpr const char* kSubsetFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font that cannot be opened gives an empty vector instead of an exception, and BM_SubsetGlyphs
// relies on that to skip itself.
std::vector<uint8_t> SubsetSource() {
  std::ifstream in(kSubsetFont, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

void BM_SubsetGlyphs(benchmark::State& state) {
  const std::vector<uint8_t> file = SubsetSource();
  if (file.empty()) {
    state.SkipWithError("fonts-dejavu is not installed");
    return;
  }
  const int32_t glyphs = qv::bench::Scaled32(2000);
  std::vector<uint16_t> keep;
  // Glyph 0 is left out of the list, which then holds 1 to the count inclusive, the same range the
  // pyftsubset run passes as --gids. The cast loses nothing while the count stays within 65,535.
  for (int32_t g = 1; g <= glyphs; ++g) keep.push_back(static_cast<uint16_t>(g));
  size_t bytes = 0;
  for (auto _ : state) {
    // The subset consumes the face's layout, so each round starts from the file.
    qv::report::TrueTypeCollection collection;
    // Reading the file is not timed, but initialising the collection and loading the face are,
    // along with the packing.
    collection.Initialize(file.data(), file.size());
    qv::report::TrueTypeFont* face = collection.LoadFont(u"DejaVu Sans");
    // Holds the size from the latest round, which is reported after the loop.
    bytes = collection.PackFont(*face, keep).size();
  }
  state.counters["glyphs"] = glyphs;
  state.counters["KB"] = static_cast<double>(bytes) / 1e3;
}
BENCHMARK(BM_SubsetGlyphs)->Unit(benchmark::kMillisecond);

void BM_SubsetGlyphsPyftsubset(benchmark::State& state) {
  // An empty path ends the benchmark before anything is run.
  const std::string tool = qv::bench::PeerProgram(state, "pyftsubset", "pyftsubset");
  if (tool.empty()) return;
  if (!std::filesystem::exists(kSubsetFont)) {
    state.SkipWithError("fonts-dejavu is not installed");
    return;
  }
  const int32_t glyphs = qv::bench::Scaled32(2000);
  // One fixed name in the temporary folder, written again by each run of the tool and removed
  // after its size is taken.
  const std::string out = (std::filesystem::temp_directory_path() / "qv-bench-subset.ttf").string();
  for (auto _ : state) {
    std::string log;
    // --retain-gids makes the tool keep the original glyph numbers instead of renumbering the kept
    // glyphs from the start.
    qv::test::RunProgram({tool, kSubsetFont, "--gids=1-" + std::to_string(glyphs), "--retain-gids",
                          "--output-file=" + out},
                         log);
  }
  std::error_code ignored;
  state.counters["KB"] = static_cast<double>(std::filesystem::file_size(out, ignored)) / 1e3;
  std::filesystem::remove(out, ignored);
}
BENCHMARK(BM_SubsetGlyphsPyftsubset)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
