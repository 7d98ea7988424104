// The parts of XLS files read on their own: the summary information's property sets, the
// hyperlink object of HLINK, and both
// FILEPASS loaders (RC4 and RC4 through CryptoAPI) with a password check and then a
// decryption across block boundaries (with the key of that password, right or not). The
// first byte modulo 7 picks the part: 6 property sets, 5 a hyperlink object, 0 to 4 the FILEPASS
// major version 1 to 5 (5 refused); the rest is the part's data (for FILEPASS then bytes to
// decrypt).
#include <vector>

#include "core/exception.h"
#include "platform/storage/property_set.h"
#include "spreadsheet/formats/xls/xls_encryption.h"
#include "spreadsheet/formats/xls/xls_hyperlinks.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > qv::fuzz::kMaxInputSize) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] % 7 == 6) {
    try {
      qv::platform::storage::ReadPropertySets(std::vector<uint8_t>(rest.begin(), rest.end()));
    } catch (const qv::core::Exception&) {
    }
    return 0;
  }
  if (data[0] % 7 == 5) {
    try {
      qv::sheet::BIFFHyperlinkHelper::Read(rest);
    } catch (const qv::core::Exception&) {
    }
    return 0;
  }
  const uint16_t major = uint16_t(1 + data[0] % 7);
  try {
    auto encryptor = qv::sheet::XLSEncryptors::CreateEncryptor(major);
    encryptor->Load(rest);
    encryptor->CheckPassword(u"VelvetSweatshop");
    {
      std::vector<uint8_t> bytes(rest.begin(), rest.end());
      if (bytes.size() > 3000) bytes.resize(3000);
      // Records after a header each, positions increasing and crossing blocks.
      for (size_t at = 0; at + 4 < bytes.size(); at += 700)
        encryptor->Decrypt(bytes.data() + at + 4, int64_t(at + 4),
                           std::min<size_t>(600, bytes.size() - at - 4));
    }
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
