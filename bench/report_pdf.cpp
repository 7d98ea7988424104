// The report PDF writer's digests and cipher in MB/s: MD5 (keying images), RC4 (every
// protected string and stream) and Whirlpool, over 64 MB.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/short_run.h"
#include "reports/export/pdf/crypto_hashes.h"

namespace {

namespace rp = qv::report;

std::vector<uint8_t> Data() {
  std::vector<uint8_t> data(static_cast<size_t>(qv::bench::Scaled32(64 << 20)));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  return data;
}

void Digest(benchmark::State& state, const char* name) {
  const std::vector<uint8_t> data = Data();
  for (auto _ : state) {
    std::unique_ptr<rp::CryptoHash> hash = rp::CryptoHash::Create(name);
    std::vector<uint8_t> digest(hash->DigestSize());
    hash->Push(data.data(), data.size());
    hash->GetDigest(digest.data(), digest.size());
    benchmark::DoNotOptimize(digest.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Md5(benchmark::State& state) {
  Digest(state, "MD5");
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);
void BM_Whirlpool(benchmark::State& state) {
  Digest(state, "Whirlpool");
}
BENCHMARK(BM_Whirlpool)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Rc4(benchmark::State& state) {
  const std::vector<uint8_t> data = Data();
  std::vector<uint8_t> out(data.size());
  const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (auto _ : state) {
    rp::RC4 rc4;
    rc4.Start(key, 16);
    rc4.Crypt(data.data(), out.data(), data.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Rc4)->Unit(benchmark::kMillisecond);

}  // namespace
