// The OLAP engine's value work at scale: comparing and hashing values of a kind, sorting
// unique-value records, the sorted pointer list, formatting doubles and compressing. A short
// run takes a tenth of every size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "olap/cube/formats.h"
#include "olap/cube/lists.h"
#include "olap/cube/sort_routines.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/zlib_streams.h"

namespace {
namespace olap = qv::olap;
using qv::core::Variant;

// Sizes both the build loop in KindData and the loops that index its arrays, so it has to return
// the same number throughout a run.
int ValueCount() {
  return qv::bench::Scaled32(1000000);
}

int ListCount() {
  return qv::bench::Scaled32(100000);
}

// Records and value buffers of one kind, made once.
struct KindData {
  // Makes two equal blocks for each value: `buffer` stays raw for hashing, while `copy` goes to
  // NewUValue and becomes a record for comparing. Nothing here frees `copy` after that call.
  explicit KindData(olap::DataType type) : values(type, true) {
    const int valueCount = ValueCount();
    std::mt19937 random(11);
    const olap::DataTypeProcessor& p = values.GetDataTypeProcessor();
    buffers.reserve(valueCount);
    records.reserve(valueCount);
    for (int i = 0; i < valueCount; ++i) {
      void* buffer = nullptr;
      void* copy = nullptr;
      // Every kind but these two falls to the other branch, which stores the eight bytes of a
      // double. A kind with another layout needs a branch of its own.
      if (type == olap::DataType::oldt_String || type == olap::DataType::oldt_WideString) {
        // 20 letters of mixed case.
        char16_t text[21];
        // The first part picks the case and the second the letter: with 'A' chosen, a draw of 27
        // gives 27 % 26 = 1, so 'B'.
        for (int k = 0; k < 20; ++k)
          text[k] = static_cast<char16_t>((random() % 2 ? u'a' : u'A') + random() % 26);
        text[20] = 0;
        const bool wide = type == olap::DataType::oldt_WideString;
        // Both sizes include the terminator: 21 units of two bytes make 42 for wide text, and 21
        // single bytes do for narrow text.
        const size_t bytes = wide ? sizeof text : 21;
        buffer = std::malloc(bytes);
        if (wide) {
          std::memcpy(buffer, text, bytes);
        } else {
          // Narrowing loses nothing because the text holds ASCII letters only. Running k to 20
          // inclusive copies the terminating zero too.
          for (int k = 0; k < 21; ++k) static_cast<char*>(buffer)[k] = static_cast<char>(text[k]);
        }
        copy = std::malloc(bytes);
        std::memcpy(copy, buffer, bytes);
      } else {
        // There are only 100,000 possible values, from 0 to about 14,285.57, so a full run of a
        // million draws must contain many equal ones, and comparing and sorting meet ties.
        const double v = static_cast<double>(random() % 100000) / 7.0;
        buffer = std::malloc(8);
        copy = std::malloc(8);
        std::memcpy(buffer, &v, 8);
        std::memcpy(copy, &v, 8);
      }
      buffers.push_back(buffer);
      records.push_back(p.NewUValue(copy));
    }
  }
  ~KindData() {
    // Records go back through the processor that made them, which is reached through `values`. The
    // members are destroyed only after this body, so the processor still exists here.
    for (auto* r : records) values.GetDataTypeProcessor().FreeUValue(r);
    for (void* b : buffers) std::free(b);
  }
  olap::BaseUniqueValues values;
  // Entry i here and entry i of `buffers` hold the same value in separate memory.
  std::vector<olap::CommonUV*> records;
  std::vector<void*> buffers;
};

// Builds the data of a kind on first request and keeps it until the process ends, so later
// benchmarks of that kind reuse it. The slot is filled without a lock, so calls must not overlap.
KindData& DataOf(olap::DataType type) {
  static KindData* cache[olap::kDataTypeCount] = {};
  auto*& slot = cache[static_cast<int>(type)];
  if (!slot) slot = new KindData(type);
  return *slot;
}

void BM_CompareAndHash(benchmark::State& state) {
  const auto type = static_cast<olap::DataType>(state.range(0));
  // Fetched before the timed loop, so building a million records doesn't count towards the result.
  KindData& data = DataOf(type);
  const olap::DataTypeProcessor& p = data.values.GetDataTypeProcessor();
  const int valueCount = ValueCount();
  for (auto _ : state) {
    int64_t sum = 0;
    // Starts at 1 because each record is compared with the one before it.
    for (int i = 1; i < valueCount; ++i) {
      sum +=
          p.Compare(data.records[static_cast<size_t>(i - 1)], data.records[static_cast<size_t>(i)]);
      sum += p.Hash(data.buffers[static_cast<size_t>(i)]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * valueCount);
  state.SetLabel(qv::core::U8(olap::DataTypeNames[state.range(0)]));
}
BENCHMARK(BM_CompareAndHash)
    ->Arg(static_cast<int>(olap::DataType::oldt_Double))
    ->Arg(static_cast<int>(olap::DataType::oldt_String))
    ->Arg(static_cast<int>(olap::DataType::oldt_WideString))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SortUValues(benchmark::State& state) {
  KindData& data = DataOf(olap::DataType::oldt_Double);
  const olap::DataTypeProcessor& p = data.values.GetDataTypeProcessor();
  const olap::UVCompare compare = [&p](const olap::CommonUV* a, const olap::CommonUV* b) {
    return p.Compare(a, b);
  };
  const int companions = static_cast<int>(state.range(0));
  const int valueCount = ValueCount();
  for (auto _ : state) {
    // Sorting reorders its input, so each pass needs fresh arrays, copied with the clock stopped.
    // Only pointers are copied: the records still belong to the cache, whose own order must stay
    // as it was for other benchmarks.
    state.PauseTiming();
    std::vector<olap::CommonUV*> main = data.records;
    std::vector<olap::CommonUV*> c1 = data.records, c2 = data.records;
    // Holds two arrays, so the benchmark argument may not exceed 2. With 0, a null table is passed
    // instead.
    olap::CommonUV** arrays[] = {c1.data(), c2.data()};
    state.ResumeTiming();
    olap::SortUValues(0, valueCount - 1, main.data(), -1, companions, companions ? arrays : nullptr,
                      nullptr, compare);
    benchmark::DoNotOptimize(main.data());
  }
  state.SetItemsProcessed(state.iterations() * valueCount);
}
BENCHMARK(BM_SortUValues)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OrderListAutoSortedAdds(benchmark::State& state) {
  std::mt19937 random(3);
  const int count = ListCount();
  std::vector<intptr_t> keys(static_cast<size_t>(count));
  for (auto& k : keys) k = static_cast<intptr_t>(random() % 1000000);
  for (auto _ : state) {
    olap::OrderList list(true);
    // The comparer receives positions, not the stored pointers, and reads the keys back from the
    // list. It holds the list by reference, so the list must outlive it. It is set before the
    // first Add so that the adds have an order to follow.
    list.SetCompare([&list](int32_t a, int32_t b) {
      const intptr_t x = reinterpret_cast<intptr_t>(list.Get(a));
      const intptr_t y = reinterpret_cast<intptr_t>(list.Get(b));
      return x < y ? -1 : x > y ? 1 : 0;
    });
    // The pointers are plain integers in disguise and must never be dereferenced. A key of 0 is
    // stored as a null pointer.
    for (intptr_t k : keys) list.Add(reinterpret_cast<void*>(k));
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OrderListAutoSortedAdds)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OrderListReIndex(benchmark::State& state) {
  std::mt19937 random(5);
  const int count = ListCount();
  olap::OrderList list;
  for (int i = 0; i < count; ++i)
    list.Add(reinterpret_cast<void*>(static_cast<intptr_t>(random() % 1000000)));
  // Set after the list is filled, unlike in the auto-sorted benchmark, so the ordering work falls
  // to ReIndex in the timed loop.
  list.SetCompare([&list](int32_t a, int32_t b) {
    const intptr_t x = reinterpret_cast<intptr_t>(list.Get(a));
    const intptr_t y = reinterpret_cast<intptr_t>(list.Get(b));
    return x < y ? -1 : x > y ? 1 : 0;
  });
  for (auto _ : state) {
    list.ReIndex();
    benchmark::DoNotOptimize(list.GetIndexAtOrder(0));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OrderListReIndex)->Unit(benchmark::kMillisecond);

void BM_FormatData(benchmark::State& state) {
  olap::Format format;
  format.GetTypeFormat().SetKind(olap::FormatKind::fkNumeric);
  format.GetTypeFormat().SetFormatStr(u"%2.2n");
  const int valueCount = ValueCount();
  for (auto _ : state) {
    // Adding up the lengths gives every formatted string a use, so the formatting can't be
    // optimised away.
    size_t total = 0;
    for (int i = 0; i < valueCount; ++i)
      total += format.FormatData(Variant(i * 1.25), nullptr).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * valueCount);
}
BENCHMARK(BM_FormatData)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ZCompressStream(benchmark::State& state) {
  // Text of words drawn from a vocabulary of 4,096, as an exported table holds.
  static const std::vector<uint8_t> data = [] {
    // Runs once, as the initialiser of a static, so both benchmark arguments compress the same
    // 67,108,864 bytes in a full run.
    const auto size = static_cast<size_t>(qv::bench::Scaled(64 << 20));
    std::vector<std::string> words(4096);
    uint32_t x = 1;
    // A linear congruential generator modulo 2^32. Its low bits repeat after short periods, which
    // is why the callers shift them away before taking a remainder.
    auto next = [&x] { return x = x * 1103515245u + 12345u; };
    // The top four bits modulo 8 give word lengths from 3 to 10: 13 % 8 = 5 makes a word of 8
    // letters.
    for (auto& w : words)
      for (uint32_t n = 3 + (next() >> 28) % 8; n > 0; --n)
        w.push_back(static_cast<char>('a' + (next() >> 16) % 26));
    std::vector<uint8_t> bytes;
    // The last word may start at size - 1 and add ten letters and a separator, ending at size + 10
    // at most. The spare 16 bytes thus prevent a reallocation, and the resize below trims the
    // excess.
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
      const std::string& w = words[(next() >> 12) % 4096];
      bytes.insert(bytes.end(), w.begin(), w.end());
      bytes.push_back((next() >> 20) % 10 == 0 ? '\n' : ' ');
    }
    bytes.resize(size);
    return bytes;
  }();
  for (auto _ : state) {
    // Both streams are made anew in each pass, so reading starts at the first byte and the output
    // starts empty.
    qv::core::ReadOnlyMemoryStream source(data);
    qv::core::MemoryStream dest;
    qv::platform::storage::ZCompressStream(source, dest, static_cast<int>(state.range(0)));
    state.counters["bytes_out"] = static_cast<double>(dest.Size());
  }
  // Throughput is counted in input bytes; the compressed size is reported apart as bytes_out.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ZCompressStream)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
