// Signing a report PDF with the built-in engine: unlocking a PKCS#12 file through
// platform/crypto (SHA-1 MAC and key derivation with 2,048 iterations, Triple DES and RC2
// bags), and
// signing the byte ranges of a 20 MB file with a 2,048-bit key, in MB/s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/crypto/certificate.h"
#include "reports/export/pdf/certificates.h"
#include "reports/export/pdf/signature.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace {

namespace rp = qv::report;

const std::vector<uint8_t>& KeyFile() {
  static const std::vector<uint8_t> bytes = [] {
    qv::test::LegacyPkcs12Options options;
    options.RsaBits = 2048;
    options.ChainLength = 2;
    return qv::test::MakeLegacyPkcs12("secret", options);
  }();
  return bytes;
}

void BM_Pkcs12Unlock(benchmark::State& state) {
  KeyFile();  // made once, outside the measurement
  for (auto _ : state) {
    namespace crypto = qv::platform::crypto;
    if (crypto::CheckPkcs12Password(KeyFile(), u"secret") != crypto::Pkcs12PasswordCheck::Correct)
      state.SkipWithError("password");
    const auto certificate = crypto::X509Certificate::FromPkcs12(KeyFile(), u"secret");
    benchmark::DoNotOptimize(certificate.get());
  }
}
BENCHMARK(BM_Pkcs12Unlock)->Unit(benchmark::kMillisecond);

void BM_SignPdfBytes(benchmark::State& state) {
  qv::test::TempDir dir;
  const qv::core::String path = dir.Path() + u"/signer.pfx";
  qv::core::WriteFileAtomic(
      path, std::string_view(reinterpret_cast<const char*>(KeyFile().data()), KeyFile().size()));
  const auto certificate = rp::Certificate::CreatePFX(path, "secret");
  rp::PDFSignature signature(rp::SignatureData{}, certificate.get());
  const int64_t size = qv::bench::Scaled32(20 << 20);
  std::vector<uint8_t> file(static_cast<size_t>(size));
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  qv::core::MemoryStream stream;
  stream.Write(file.data(), size);
  for (auto _ : state) {
    const std::string hex = signature.CalcPDFSign(stream, size / 2, size / 2 + 16386);
    if (hex.empty()) state.SkipWithError("signing failed");
    benchmark::DoNotOptimize(hex.data());
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SignPdfBytes)->Unit(benchmark::kMillisecond);

}  // namespace
