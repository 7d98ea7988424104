// The cube file at scale: a cube of 1,000,000 records and 10 fields (texts of 1,000,
// 100,000 and 1,000,000 values, three integers, two doubles, a date and a date-time)
// built in memory, saved and loaded with and without compression (records and MiB per
// second, peak resident memory), a 100,000-record file appended to it, and a save through
// a filter that passes half the records. A short run takes a hundredth of every size (the
// compressed saves alone would take seconds at a tenth).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/field_filters.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/file/cube_file_reader.h"
#include "platform/storage/xml_items.h"

namespace {
namespace olap = qv::olap;
using qv::core::String;

// On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB. It is the high-water mark of the
// whole process and never falls, so a reading also covers what earlier benchmarks allocated.
double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Returns a malloc'd copy that nothing here frees; each one is handed straight to AddNewValue.
void* CopyBytes(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

// The order of the fields matters: BuildCube addresses them by index from 0 (region) to 9 (stamp),
// and BM_SaveThroughAFilter takes index 3 as quantity.
const char* const kTenFields =
    "<?xml version=\"1.0\"?><CubeFields><Fields>"
    "<Field CubeFieldName=\"region\" DataType=\"oldt_WideString\"/>"
    "<Field CubeFieldName=\"customer\" DataType=\"oldt_WideString\"/>"
    "<Field CubeFieldName=\"ordername\" DataType=\"oldt_WideString\"/>"
    "<Field CubeFieldName=\"quantity\" DataType=\"oldt_Integer\"/>"
    "<Field CubeFieldName=\"store\" DataType=\"oldt_Integer\"/>"
    "<Field CubeFieldName=\"id\" DataType=\"oldt_Integer\"/>"
    "<Field CubeFieldName=\"price\" DataType=\"oldt_Double\"/>"
    "<Field CubeFieldName=\"weight\" DataType=\"oldt_Double\"/>"
    "<Field CubeFieldName=\"day\" DataType=\"oldt_Date\"/>"
    "<Field CubeFieldName=\"stamp\" DataType=\"oldt_DateTime\"/>"
    "</Fields></CubeFields>";

// Rows first .. first + count - 1 of the facts, built through the loading protocol.
std::unique_ptr<olap::Cube> BuildCube(int32_t first, int32_t count) {
  olap::EnsureCubeFileRegistered();
  auto cube = std::make_unique<olap::Cube>();
  qv::platform::storage::XMLDocument doc;
  doc.SetAsText(qv::core::U16(kTenFields));
  olap::LoadFieldsFromXML(cube->GetFields(), doc.Root());
  cube->NewSourceHolder();
  // The cast is unchecked, so every field in the XML must be one that is built as a CommonUVField.
  auto values = [&cube](int32_t f) {
    return static_cast<olap::CommonUVField*>(cube->GetFields().GetItem(f))->UniqueValues();
  };
  // Loading mode goes on for all ten fields before the first record and comes off only after the
  // values are sorted and indexed.
  for (int32_t f = 0; f < 10; ++f) values(f)->SetLoading(true);
  // The seed depends on first, so the same arguments rebuild the same rows, while the appended
  // block, which starts at Records(), gets a different sequence.
  std::mt19937 random(static_cast<unsigned>(first + 1));
  auto text = [](const char16_t* prefix, uint32_t n) {
    // The size counts the terminator and two bytes per UTF-16 unit: "Region 7" is 8 units, so 18
    // bytes are copied.
    const String s = String(prefix) + qv::core::IntToStr(static_cast<int32_t>(n));
    return CopyBytes(s.c_str(), (s.size() + 1) * 2);
  };
  for (int32_t r = first; r < first + count; ++r) {
    olap::CommonUV** row = cube->SourceHolder().AddRecord();
    values(0)->AddNewValue(text(u"Region ", random() % 1000), row[0]);
    values(1)->AddNewValue(text(u"Customer ", random() % 100000), row[1]);
    // The row number makes this text, like the id below, distinct in every row. Appended rows
    // continue the numbering, so they bring only new order names and ids.
    values(2)->AddNewValue(text(u"Order ", static_cast<uint32_t>(r)), row[2]);
    // A braced list is evaluated left to right, so the draws from random keep a fixed order and
    // the data stays reproducible.
    const int32_t ints[3] = {static_cast<int32_t>(random() % 100),
                             static_cast<int32_t>(random() % 10000), r};
    for (int32_t k = 0; k < 3; ++k) values(3 + k)->AddNewValue(CopyBytes(&ints[k], 4), row[3 + k]);
    // Prices have at most 100,000 values, 0 to 999.99 (a draw of 12345 gives 123.45). Weights
    // divide a full 32-bit draw, so they rarely repeat.
    const double doubles[2] = {static_cast<double>(random() % 100000) / 100.0,
                               static_cast<double>(random()) / 7.0};
    for (int32_t k = 0; k < 2; ++k)
      values(6 + k)->AddNewValue(CopyBytes(&doubles[k], 8), row[6 + k]);
    // A four-byte integer from 730000 to 733649, so at most 3,650 distinct days.
    const int32_t day = 730000 + static_cast<int32_t>(random() % 3650);
    values(8)->AddNewValue(CopyBytes(&day, 4), row[8]);
    // Runs from 40000.0 to 43649.999 in steps of 0.001, so most stamps in a million rows differ.
    const double stamp = 40000.0 + static_cast<double>(random() % 3650000) / 1000.0;
    values(9)->AddNewValue(CopyBytes(&stamp, 8), row[9]);
  }
  for (int32_t f = 0; f < 10; ++f) {
    values(f)->Sort(true);
    values(f)->SetIndex();
    values(f)->SetLoading(false);
  }
  cube->SetCubeState(olap::CubeState::olst_Active);
  return cube;
}

int32_t Records() {
  return qv::bench::Scaled32(1000000, 100);
}

olap::Cube& SharedCube() {
  // Built on the first call and kept until exit. Callers fetch it before their timed loop so that
  // the build is not measured.
  static const std::unique_ptr<olap::Cube> cube = BuildCube(0, Records());
  return *cube;
}

olap::CompressionLevel LevelOf(int64_t arg) {
  return arg == 0 ? olap::CompressionLevel::clNone : olap::CompressionLevel::clMax;
}

// The saved cube at a level, kept for the load benchmarks.
const qv::core::MemoryStream& SavedCube(olap::CompressionLevel level) {
  // Slot 0 holds clNone and slot 1 any other level, so pass only the two levels LevelOf returns: a
  // third one would share the slot of clMax and get whichever was saved first.
  static std::unique_ptr<qv::core::MemoryStream> saved[2];
  auto& s = saved[level == olap::CompressionLevel::clNone ? 0 : 1];
  if (!s) {
    s = std::make_unique<qv::core::MemoryStream>();
    SharedCube().SaveToStream(*s, level);
  }
  return *s;
}

void BM_SaveToStream(benchmark::State& state) {
  const olap::CompressionLevel level = LevelOf(state.range(0));
  olap::Cube& cube = SharedCube();
  int64_t bytes = 0;
  for (auto _ : state) {
    qv::core::MemoryStream out;
    cube.SaveToStream(out, level);
    bytes = out.Size();
  }
  // kIsRate divides the total by the elapsed time, hence the multiplication by iterations: one
  // pass over 1,000,000 records in 4 seconds reports 250,000.
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(Records()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // Counts bytes of output, so at level 1 this is the rate of compressed data and is not
  // comparable with the uncompressed run.
  state.counters["MiB_per_s"] = benchmark::Counter(
      static_cast<double>(bytes) / (1024.0 * 1024.0) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["file_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveToStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer of the compressed save: python3's zlib packs the same body at level 9.
void BM_PythonZlibLevel9(benchmark::State& state) {
  const std::string python = qv::bench::PeerProgram(state, "python3", "python3's zlib");
  if (python.empty()) return;
  const std::vector<uint8_t>& saved = SavedCube(olap::CompressionLevel::clNone).Data();
  // mkstemp overwrites the six X's in place, so this must be a writable array; afterwards it holds
  // the real path used by the command and by remove.
  char pattern[] = "/tmp/olap_cube_file_bench_XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  // The FILE takes over the descriptor, so fclose closes both. It must come before the command
  // runs, or buffered bytes could be absent from the file python3 reads.
  FILE* f = fdopen(fd, "wb");
  std::fwrite(saved.data() + 4, 1, saved.size() - 4, f);  // the body, after "MDC2"
  std::fclose(f);
  const std::string command = python +
                              " -c \"import sys,zlib;zlib.compress(open(sys.argv[1],"
                              "'rb').read(),9)\" " +
                              pattern;
  // The time includes starting the interpreter and reading the file, not only the packing.
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("python3 failed");
  std::remove(pattern);
  state.counters["body_MiB"] = static_cast<double>(saved.size()) / (1024.0 * 1024.0);
}
// Real time is needed because the work happens in a child process, whose CPU time is not counted
// as this process's own.
BENCHMARK(BM_PythonZlibLevel9)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_LoadCubeStream(benchmark::State& state) {
  const olap::CompressionLevel level = LevelOf(state.range(0));
  const qv::core::MemoryStream& saved = SavedCube(level);
  for (auto _ : state) {
    // A fresh reader over the cached bytes starts each iteration at the beginning and leaves the
    // cached stream untouched.
    qv::core::ReadOnlyMemoryStream in(std::span<const uint8_t>(saved.Data()));
    olap::Cube cube;
    if (!cube.LoadFromStream(in) || cube.SourceHolder().RecordsCount() != Records())
      state.SkipWithError("the cube did not load");
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(Records()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["MiB_per_s"] =
      benchmark::Counter(static_cast<double>(saved.Data().size()) / (1024.0 * 1024.0) *
                             static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_LoadCubeStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file of 100,000 further records appended to a loaded copy of the cube.
void BM_AppendCubeStream(benchmark::State& state) {
  const int32_t appended = qv::bench::Scaled32(100000, 100);
  qv::core::MemoryStream file;
  // Numbering starts at Records(), right after the last row of the shared cube. The temporary cube
  // is gone once this statement ends; only its file stays.
  BuildCube(Records(), appended)->SaveToStream(file, olap::CompressionLevel::clMax);
  const qv::core::MemoryStream& base = SavedCube(olap::CompressionLevel::clNone);
  for (auto _ : state) {
    // Appending changes the cube, so each iteration loads a new copy, with the clock stopped to
    // leave only the append and the cube's destruction timed.
    state.PauseTiming();
    qv::core::ReadOnlyMemoryStream in(std::span<const uint8_t>(base.Data()));
    olap::Cube cube;
    cube.LoadFromStream(in);
    // The stream is shared by all iterations and was last written or read to some other position,
    // so it is rewound before each append.
    file.SetPosition(0);
    state.ResumeTiming();
    if (!cube.AppendFromStream(file) || cube.SourceHolder().RecordsCount() != Records() + appended)
      state.SkipWithError("the append failed");
  }
  state.SetItemsProcessed(state.iterations() * appended);
}
BENCHMARK(BM_AppendCubeStream)->Unit(benchmark::kMillisecond)->Iterations(1);

// Half the records pass (quantities below 50).
void BM_SaveThroughAFilter(benchmark::State& state) {
  olap::Cube& cube = SharedCube();
  olap::FilterManager filter;
  filter.SetOnlyAvailableSupport(false);
  filter.SetCube(&cube);
  // Index 3 is quantity in kTenFields.
  olap::CubeFieldFilter& quantity = *filter.UVFilter()->GetCubeFieldFilters().GetItem(3);
  // Here i is a position among the unique values, not a quantity. The two agree when all 100
  // values, 0 to 99, occur and are in ascending order; then 50 to 99 are switched off.
  for (int32_t i = 0; i < quantity.UVCount(); ++i)
    if (i >= 50) quantity.SetFilter(i, false);
  for (auto _ : state) {
    qv::core::MemoryStream out;
    cube.SaveToStream(out, olap::CompressionLevel::clFastest, &filter);
  }
  // Read after the loop, so it reflects the last save; about 500,000 is expected at full size.
  state.counters["records_written"] = filter.GoodRecCount();
}
BENCHMARK(BM_SaveThroughAFilter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
