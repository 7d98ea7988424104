// Office package containers at scale: the Standard key derivation of one password try, an
// Agile password check with SHA-512 and 100,000 spins, Standard encryption and decryption of
// a 50 MB package, a 50 MB compound file written and read, a ZIP directory of 100,000
// entries listed, 100 MB inflated from one entry, and 100 MB of XML pull-read.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

const std::vector<uint8_t>& Package50MB() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(50u << 20);
    uint32_t x = 12345;
    for (auto& byte : b) {
      x = x * 1103515245 + 12345;
      byte = static_cast<uint8_t>(x >> 16);
    }
    return b;
  }();
  return bytes;
}

const std::vector<uint8_t>& StandardContainer() {
  static const std::vector<uint8_t> file = [] {
    MemoryStream source(Package50MB());
    MemoryStream target;
    crypto::OLECryptoContainer::Encrypt(source, target, u"benchmark",
                                        crypto::OLECryptoContainerEncryptorStandard::Class());
    return target.Data();
  }();
  return file;
}

void BM_StandardPasswordTry(benchmark::State& state) {
  crypto::OLECryptoContainerEncryptorStandard encryptor;
  encryptor.InitializeForEncryption(u"benchmark");
  for (auto _ : state) benchmark::DoNotOptimize(encryptor.CheckPassword(u"wrong"));
}
BENCHMARK(BM_StandardPasswordTry)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AgileCheckSha512Spin100000(benchmark::State& state) {
  const std::string b64 = qv::core::Base64Encode(std::string(64, 'k'));
  const std::string key =
      " saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" "
      "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" "
      "hashAlgorithm=\"SHA512\" saltValue=\"" +
      qv::core::Base64Encode(std::string(16, 's')) + "\"";
  const std::string xml = "<encryption xmlns:p=\"urn:p\"><keyData" + key +
                          "/><keyEncryptors><keyEncryptor>"
                          "<p:encryptedKey spinCount=\"100000\"" +
                          key + " encryptedVerifierHashInput=\"" + b64 +
                          "\" encryptedVerifierHashValue=\"" + b64 + "\" encryptedKeyValue=\"" +
                          b64 + "\"/></keyEncryptor></keyEncryptors></encryption>";
  std::vector<uint8_t> info = {0x40, 0, 0, 0};
  info.insert(info.end(), xml.begin(), xml.end());
  crypto::OLECryptoContainerEncryptorAgile agile;
  MemoryStream stream(info);
  agile.LoadInfo(stream);
  for (auto _ : state) benchmark::DoNotOptimize(agile.CheckPassword(u"wrong"));
}
BENCHMARK(BM_AgileCheckSha512Spin100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StandardEncrypt50MB(benchmark::State& state) {
  for (auto _ : state) {
    qv::core::ReadOnlyMemoryStream source(Package50MB());
    MemoryStream target;
    target.Data().reserve(Package50MB().size() + (1 << 20));
    crypto::OLECryptoContainer::Encrypt(source, target, u"benchmark",
                                        crypto::OLECryptoContainerEncryptorStandard::Class());
    benchmark::DoNotOptimize(target.Size());
  }
}
BENCHMARK(BM_StandardEncrypt50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StandardDecrypt50MB(benchmark::State& state) {
  const std::vector<uint8_t>& file = StandardContainer();
  for (auto _ : state) {
    qv::core::ReadOnlyMemoryStream source(file);
    std::unique_ptr<MemoryStream> target;
    crypto::OLECryptoContainer::Decrypt(source, u"benchmark", target);
    benchmark::DoNotOptimize(target->Size());
  }
}
BENCHMARK(BM_StandardDecrypt50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompoundFileWriteRead50MB(benchmark::State& state) {
  for (auto _ : state) {
    storage::CompoundFileWriter writer;
    writer.AddStream(writer.Root(), u"EncryptedPackage", Package50MB());
    writer.AddStream(writer.Root(), u"EncryptionInfo", std::vector<uint8_t>(248, 1));
    MemoryStream out;
    writer.Save(out);
    const storage::CompoundFileReader reader(std::move(out.Data()));
    benchmark::DoNotOptimize(
        reader.ReadStream(reader.FindChild(reader.Root(), u"EncryptedPackage")).size());
  }
}
BENCHMARK(BM_CompoundFileWriteRead50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZipList100000Entries(benchmark::State& state) {
  MemoryStream out;
  {
    storage::ZipArchiveWriter writer(out);
    const std::vector<uint8_t> text = {'<', 'x', '/', '>'};
    uint32_t crc = 0;
    const std::vector<uint8_t> deflated = storage::ZipDeflate(text, crc);
    for (int i = 0; i < 100000; ++i)
      writer.AddDeflatedEntry(u"word/part" + qv::core::IntToStr(i) + u".xml", deflated, crc,
                              text.size());
    writer.Close();
  }
  for (auto _ : state) {
    const storage::ZipArchiveReader reader(out.Data());
    benchmark::DoNotOptimize(reader.Entries().size());
  }
}
BENCHMARK(BM_ZipList100000Entries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZipInflate100MB(benchmark::State& state) {
  std::string text;
  text.reserve(100u << 20);
  for (int i = 0; text.size() < (100u << 20); ++i)
    text += "<w:p><w:r><w:t>Paragraph " + std::to_string(i) + " of the document</w:t></w:r></w:p>";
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
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ZipInflate100MB)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_XmlPullRead100MB(benchmark::State& state) {
  std::string xml = "<w:document xmlns:w=\"urn:w\"><w:body>";
  xml.reserve(100u << 20);
  for (int i = 0; xml.size() < (100u << 20); ++i)
    xml += "<w:p w:rsidR=\"00A1\"><w:r><w:t xml:space=\"preserve\">Paragraph " + std::to_string(i) +
           " </w:t></w:r></w:p>\n";
  xml += "</w:body></w:document>";
  for (auto _ : state) {
    storage::XmlReader reader(std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()),
                              u"document.xml");
    size_t elements = 0;
    while (reader.Read())
      if (reader.NodeType() == storage::XmlNodeType::Element && reader.LocalNameUtf8() == "p")
        ++elements;
    benchmark::DoNotOptimize(elements);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_XmlPullRead100MB)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
