// Compound files and the encrypted Office container: the whole directory walked and every
// stream read, out and where the file holds it, both EncryptionInfo readers, one password
// check and a full decrypt try.
#include <cstdlib>
#include <span>
#include <vector>

#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/storage/compound_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace crypto = qv::platform::crypto;
namespace storage = qv::platform::storage;

// A stream taken where the file holds it is the stream read out, or fails as that does.
void CheckInPlace(const storage::CompoundFileReader& inPlace, int32_t id,
                  const std::vector<uint8_t>* read) {
  std::vector<std::span<const uint8_t>> runs;
  bool taken = false;
  try {
    taken = inPlace.StreamInPlace(id, runs);
  } catch (const storage::CompoundFileError&) {
    if (read) std::abort();
    return;
  }
  if (!read) {
    if (taken) std::abort();
    return;
  }
  if (!taken) return;
  std::vector<uint8_t> joined;
  for (const std::span<const uint8_t> run : runs)
    joined.insert(joined.end(), run.begin(), run.end());
  if (joined != *read) std::abort();
}

// Walks every storage; answers the root's "EncryptionInfo" stream when there is one.
std::vector<uint8_t> WalkCompoundFile(const std::vector<uint8_t>& bytes) {
  const storage::CompoundFileReader reader(bytes);
  const auto inPlace = storage::CompoundFileReader::OpenInPlace(bytes);
  std::vector<int32_t> storages{reader.Root()};
  std::vector<bool> seen(static_cast<size_t>(reader.EntryCount()));
  std::vector<uint8_t> info;
  while (!storages.empty()) {
    const int32_t storage = storages.back();
    storages.pop_back();
    for (int32_t id : reader.Children(storage)) {
      if (seen[static_cast<size_t>(id)]) continue;  // an entry under two storages
      seen[static_cast<size_t>(id)] = true;
      const storage::CompoundFileEntry& entry = reader.Entry(id);
      reader.FindChild(storage, entry.Name);
      if (entry.Type == storage::CompoundFileEntryType::Storage) {
        storages.push_back(id);
      } else if (entry.Type == storage::CompoundFileEntryType::Stream) {
        try {
          std::vector<uint8_t> content = reader.ReadStream(id);
          CheckInPlace(*inPlace, id, &content);
          if (storage == reader.Root() && entry.Name == u"EncryptionInfo")
            info = std::move(content);
        } catch (const storage::CompoundFileError&) {
          CheckInPlace(*inPlace, id, nullptr);
        }
      }
    }
  }
  return info;
}

// Whether a decrypt try stays quick: a Standard check costs 50,000 digests, so only some
// inputs pay for it, and an Agile one as many as its spin count.
bool CheapToDecrypt(const std::vector<uint8_t>& info, bool standardToo) {
  if (info.size() < 4) return true;
  const uint32_t version =
      info[0] | info[1] << 8 | info[2] << 16 | static_cast<uint32_t>(info[3]) << 24;
  if (version == crypto::OLECryptoContainerEncryptorStandard::kID) return standardToo;
  if (version != crypto::OLECryptoContainerEncryptorAgile::kID) return true;
  crypto::OLECryptoContainerEncryptorAgile agile;
  qv::core::MemoryStream stream(info);
  stream.SetPosition(4);
  try {
    agile.LoadInfo(stream);
  } catch (const qv::core::Exception&) {
    return true;
  }
  return agile.SpinCount() <= 1000;
}

template <typename Encryptor>
void LoadAndCheck(const std::vector<uint8_t>& info, bool check) {
  Encryptor encryptor;
  qv::core::MemoryStream stream(info);
  try {
    encryptor.LoadInfo(stream);
    if (check) encryptor.CheckPassword(u"password");
  } catch (const qv::core::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  const std::vector<uint8_t> bytes(data, data + size);
  std::vector<uint8_t> containerInfo;
  try {
    containerInfo = WalkCompoundFile(bytes);
  } catch (const storage::CompoundFileError&) {
  }
  const bool standardCheck = size % 16 == 1;
  // The input after a version field as either method's description.
  const std::vector<uint8_t> info(bytes.begin() + static_cast<std::ptrdiff_t>(size < 4 ? size : 4),
                                  bytes.end());
  LoadAndCheck<crypto::OLECryptoContainerEncryptorStandard>(info, standardCheck);
  {
    crypto::OLECryptoContainerEncryptorAgile agile;
    qv::core::MemoryStream stream(info);
    try {
      agile.LoadInfo(stream);
      if (agile.SpinCount() <= 1000) agile.CheckPassword(u"password");
    } catch (const qv::core::Exception&) {
    }
  }
  if (!CheapToDecrypt(containerInfo, standardCheck)) return 0;
  qv::core::MemoryStream source(bytes);
  std::unique_ptr<qv::core::MemoryStream> target;
  try {
    crypto::OLECryptoContainer::Decrypt(source, u"password", target);
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
