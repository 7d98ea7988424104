// The story text buffer at scale: appending 100 million UTF-16 units in pieces of
// several sizes, joining buffers, and random reads of ranges and single characters.
#include <benchmark/benchmark.h>

#include <random>

#include "wordprocessor/model/units/chunked_string_builder.h"

namespace {

using qv::wp::ChunkedStringBuilder;

constexpr int64_t kUnits = 100'000'000;

qv::core::String Piece(size_t n) {
  qv::core::String s(n, u'\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(u'a' + i % 26);
  return s;
}

// 100 million units appended in pieces of range(0) units (1 = one character at a time).
void BM_Append100MillionUnits(benchmark::State& state) {
  const auto pieceSize = static_cast<size_t>(state.range(0));
  const qv::core::String piece = Piece(pieceSize);
  for (auto _ : state) {
    ChunkedStringBuilder b;
    if (pieceSize == 1) {
      for (int64_t i = 0; i < kUnits; ++i) b.Append(static_cast<char16_t>(u'a' + i % 26));
    } else {
      for (int64_t done = 0; done < kUnits; done += static_cast<int64_t>(pieceSize))
        b.Append(piece);
    }
    benchmark::DoNotOptimize(b.Length());
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
  state.SetBytesProcessed(state.iterations() * kUnits * 2);
}
BENCHMARK(BM_Append100MillionUnits)
    ->Arg(1)
    ->Arg(64)
    ->Arg(4096)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

const ChunkedStringBuilder& Buffer100M() {
  static const ChunkedStringBuilder buffer = [] {
    ChunkedStringBuilder b;
    const qv::core::String piece = Piece(4096);
    for (int64_t done = 0; done < kUnits; done += 4096) b.Append(piece);
    return b;
  }();
  return buffer;
}

// Random ToString(start, range(0)) over a 100-million-unit buffer.
void BM_RandomRangedReads(benchmark::State& state) {
  const ChunkedStringBuilder& b = Buffer100M();
  const auto length = static_cast<int32_t>(state.range(0));
  std::mt19937 rng(42);
  std::uniform_int_distribution<int32_t> start(0, b.Length() - length);
  for (auto _ : state) benchmark::DoNotOptimize(b.ToString(start(rng), length));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * length * 2);
}
BENCHMARK(BM_RandomRangedReads)->Arg(16)->Arg(1024)->Arg(65536)->Arg(1 << 20);

void BM_RandomGetChar(benchmark::State& state) {
  const ChunkedStringBuilder& b = Buffer100M();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> index(0, b.Length() - 1);
  for (auto _ : state) benchmark::DoNotOptimize(b.GetChar(index(rng)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomGetChar);

// The whole 100-million-unit text as one string.
void BM_WholeText(benchmark::State& state) {
  const ChunkedStringBuilder& b = Buffer100M();
  for (auto _ : state) benchmark::DoNotOptimize(b.ToString());
  state.SetBytesProcessed(state.iterations() * b.Length() * 2);
}
BENCHMARK(BM_WholeText)->Unit(benchmark::kMillisecond);

// Joining a 10-million-unit buffer behind a full chunk (moved) or a part-filled one
// (copied).
void BM_JoinBuffers(benchmark::State& state) {
  const bool aligned = state.range(0) != 0;
  const qv::core::String head = Piece(aligned ? ChunkedStringBuilder::kDefaultMaxChunkSize : 100);
  const qv::core::String piece = Piece(4096);
  for (auto _ : state) {
    state.PauseTiming();
    ChunkedStringBuilder mine(head);
    ChunkedStringBuilder other;
    for (int i = 0; i < 2442; ++i) other.Append(piece);
    state.ResumeTiming();
    mine.AppendExistingBuffersUnsafe(&other);
    benchmark::DoNotOptimize(mine.Length());
  }
}
BENCHMARK(BM_JoinBuffers)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
