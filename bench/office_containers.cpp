// Office package containers at scale: the Standard key derivation of one password try, an
// Agile password check with SHA-512 and 100,000 spins, Standard encryption and decryption of
// a 50 MB package, a 50 MB compound file written and read, a ZIP directory of 100,000
// entries listed, 100 MB inflated from one entry, and 100 MB of XML pull-read. A run with a
// minimum time below 0.1 s (the smoke run) takes a tenth of every size; each benchmark's
// label gives the size it ran with.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/bench_main.h"
#include "bench/support/short_run.h"
#include "core/base64.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/xml_reader.h"
#include "platform/storage/zip_archive.h"

namespace {

namespace crypto = qv::platform::crypto;
namespace storage = qv::platform::storage;
using qv::core::MemoryStream;

// 1, or 10 for a smoke run (set by main before any benchmark runs).
size_t gSizeDivisor = 1;

// The division rounds down: in a smoke run 50 MiB (52,428,800) becomes 5,242,880 and 100,000
// entries become 10,000. The divisor is read at the call, so a size taken before the setup hook
// has run would be the full one.
size_t Scaled(size_t size) {
  return size / gSizeDivisor;
}

// The shift drops the remainder below 1 MiB: 52,428,800 bytes read "50 MB" and 5,242,880 read "5
// MB".
std::string Megabytes(size_t bytes) {
  return std::to_string(bytes >> 20) + " MB";
}

// The first call builds the buffer and later calls return the same one, so its size is fixed by
// the divisor in force at that first call.
const std::vector<uint8_t>& PackageBytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(Scaled(50u << 20));
    // Because 31 is odd, i * 31 runs through 256 different byte values before repeating, and i >>
    // 12 moves the pattern on by one every 4,096 bytes: byte 0 is 0, byte 1 is 31, byte 4,096 is
    // 1.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    return b;
  }();
  return bytes;
}

// The plain package encrypted once and kept for the process. The password must stay the one that
// BM_StandardDecryptPackage passes to Decrypt.
const std::vector<uint8_t>& StandardContainer() {
  static const std::vector<uint8_t> file = [] {
    MemoryStream source(PackageBytes());
    MemoryStream target;
    crypto::OLECryptoContainer::Encrypt(source, target, u"benchmark",
                                        crypto::OLECryptoContainerEncryptorStandard::Class());
    // The lambda returns by value, so the bytes outlive the local stream.
    return target.Data();
  }();
  return file;
}

// Initialization happens once outside the loop; an iteration is then a single check of a password
// other than the one the encryptor was set up with.
void BM_StandardPasswordTry(benchmark::State& state) {
  crypto::OLECryptoContainerEncryptorStandard encryptor;
  encryptor.InitializeForEncryption(u"benchmark");
  for (auto _ : state) benchmark::DoNotOptimize(encryptor.CheckPassword(u"wrong"));
}
BENCHMARK(BM_StandardPasswordTry)->Unit(benchmark::kMillisecond)->Iterations(10);

// The encryption info is put together by hand instead of by encrypting a package. Its verifier
// fields are filler, which is enough here because the result of the check is discarded and just
// its cost is measured.
void BM_AgileCheckSha512Spin100000(benchmark::State& state) {
  // 64 bytes match the hashSize of 64 declared below; the same text fills the three encrypted
  // fields.
  const std::string b64 = qv::core::Base64Encode(std::string(64, 'k'));
  // These attributes go into both keyData and encryptedKey, so the two descriptions agree. The
  // leading space separates them from whatever precedes them, and the 16 salt bytes must match
  // saltSize.
  const std::string key =
      " saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" "
      "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" "
      "hashAlgorithm=\"SHA512\" saltValue=\"" +
      qv::core::Base64Encode(std::string(16, 's')) + "\"";
  // The p prefix is declared on the root because encryptedKey uses it. The spin count stands on
  // encryptedKey alone, and it is what sets the cost of the check.
  const std::string xml = "<encryption xmlns:p=\"urn:p\"><keyData" + key +
                          "/><keyEncryptors><keyEncryptor>"
                          "<p:encryptedKey spinCount=\"100000\"" +
                          key + " encryptedVerifierHashInput=\"" + b64 +
                          "\" encryptedVerifierHashValue=\"" + b64 + "\" encryptedKeyValue=\"" +
                          b64 + "\"/></keyEncryptor></keyEncryptors></encryption>";
  // Four bytes stand before the XML in the stream given to LoadInfo; the XML follows directly,
  // with no terminator.
  std::vector<uint8_t> info = {0x40, 0, 0, 0};
  info.insert(info.end(), xml.begin(), xml.end());
  crypto::OLECryptoContainerEncryptorAgile agile;
  MemoryStream stream(info);
  agile.LoadInfo(stream);
  for (auto _ : state) benchmark::DoNotOptimize(agile.CheckPassword(u"wrong"));
}
BENCHMARK(BM_AgileCheckSha512Spin100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StandardEncryptPackage(benchmark::State& state) {
  for (auto _ : state) {
    qv::core::ReadOnlyMemoryStream source(PackageBytes());
    MemoryStream target;
    // Room for the package plus 1 MiB is reserved up front, to spare the target repeated growth
    // and copying while it is written.
    target.Data().reserve(PackageBytes().size() + (1 << 20));
    crypto::OLECryptoContainer::Encrypt(source, target, u"benchmark",
                                        crypto::OLECryptoContainerEncryptorStandard::Class());
    benchmark::DoNotOptimize(target.Size());
  }
  state.SetLabel(Megabytes(PackageBytes().size()));
}
BENCHMARK(BM_StandardEncryptPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StandardDecryptPackage(benchmark::State& state) {
  // Fetched before the loop, so that making the container is not timed.
  const std::vector<uint8_t>& file = StandardContainer();
  for (auto _ : state) {
    qv::core::ReadOnlyMemoryStream source(file);
    // Decrypt hands the plain package back through this pointer, which starts empty in each pass.
    std::unique_ptr<MemoryStream> target;
    crypto::OLECryptoContainer::Decrypt(source, u"benchmark", target);
    benchmark::DoNotOptimize(target->Size());
  }
  state.SetLabel(Megabytes(PackageBytes().size()));
}
BENCHMARK(BM_StandardDecryptPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompoundFileWriteRead(benchmark::State& state) {
  for (auto _ : state) {
    storage::CompoundFileWriter writer;
    writer.AddStream(writer.Root(), u"EncryptedPackage", PackageBytes());
    // A stream of 248 bytes goes beside the large one. The compound file format keeps streams
    // below 4,096 bytes in its mini stream, so the file has both kinds.
    writer.AddStream(writer.Root(), u"EncryptionInfo", std::vector<uint8_t>(248, 1));
    MemoryStream out;
    writer.Save(out);
    // The bytes can be moved out because the stream is not used again in this pass.
    const storage::CompoundFileReader reader(std::move(out.Data()));
    benchmark::DoNotOptimize(
        reader.ReadStream(reader.FindChild(reader.Root(), u"EncryptedPackage")).size());
  }
  state.SetLabel(Megabytes(PackageBytes().size()));
}
BENCHMARK(BM_CompoundFileWriteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZipListEntries(benchmark::State& state) {
  MemoryStream out;
  {
    storage::ZipArchiveWriter writer(out);
    const std::vector<uint8_t> text = {'<', 'x', '/', '>'};
    uint32_t crc = 0;
    // The four bytes are compressed once, and that result and its checksum are reused for the
    // whole archive, so setup costs little more than writing headers.
    const std::vector<uint8_t> deflated = storage::ZipDeflate(text, crc);
    const auto entries = static_cast<int>(Scaled(100000));
    state.SetLabel(std::to_string(entries) + " entries");
    for (int i = 0; i < entries; ++i)
      writer.AddDeflatedEntry(u"word/part" + qv::core::IntToStr(i) + u".xml", deflated, crc,
                              text.size());
    // Closing completes the archive with its central directory, so it has to come before the
    // reader opens the bytes.
    writer.Close();
  }
  for (auto _ : state) {
    // The reader is built inside the loop, so opening the archive is part of the time.
    const storage::ZipArchiveReader reader(out.Data());
    benchmark::DoNotOptimize(reader.Entries().size());
  }
}
BENCHMARK(BM_ZipListEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZipInflateEntry(benchmark::State& state) {
  // A block of numbered paragraphs repeated, so that the untimed deflate stays quick.
  std::string block;
  for (int i = 0; i < 100; ++i)
    block += "<w:p><w:r><w:t>Paragraph " + std::to_string(i) + " of the document</w:t></w:r></w:p>";
  std::string text;
  // The loop below may pass the target by less than one block, hence the extra block of room.
  text.reserve(Scaled(100u << 20) + block.size());
  while (text.size() < Scaled(100u << 20)) text += block;
  state.SetLabel(Megabytes(text.size()));
  MemoryStream out;
  {
    storage::ZipArchiveWriter writer(out);
    writer.AddEntry(u"word/document.xml",
                    std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    writer.Close();
  }
  for (auto _ : state) {
    storage::ZipArchiveReader reader(out.Data());
    benchmark::DoNotOptimize(reader.Extract(0).size());
  }
  // The rate counts inflated bytes, not the compressed size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ZipInflateEntry)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_XmlPullRead(benchmark::State& state) {
  std::string xml = "<w:document xmlns:w=\"urn:w\"><w:body>";
  // The 200 spare bytes hold the last paragraph, which may cross the target, and the closing tags.
  xml.reserve(Scaled(100u << 20) + 200);
  for (int i = 0; xml.size() < Scaled(100u << 20); ++i)
    xml += "<w:p w:rsidR=\"00A1\"><w:r><w:t xml:space=\"preserve\">Paragraph " + std::to_string(i) +
           " </w:t></w:r></w:p>\n";
  xml += "</w:body></w:document>";
  state.SetLabel(Megabytes(xml.size()));
  for (auto _ : state) {
    // The reader is given a span over the string, so xml must stay unchanged while it reads. A
    // pull reader runs forward once, hence a new one per pass.
    storage::XmlReader reader(std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()),
                              u"document.xml");
    size_t elements = 0;
    // Comparing local names makes the loop look at each element as a consumer would; the w prefix
    // is left out of the comparison.
    while (reader.Read())
      if (reader.NodeType() == storage::XmlNodeType::Element && reader.LocalNameUtf8() == "p")
        ++elements;
    benchmark::DoNotOptimize(elements);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_XmlPullRead)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

namespace {
// The variable exists so that its initializer registers the hooks before main starts; the divisor
// itself changes later, when Setup runs.
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup =
        [] {
          if (qv::bench::ShortRun()) gSizeDivisor = 10;
        },
    .Teardown = nullptr,
});
}  // namespace
