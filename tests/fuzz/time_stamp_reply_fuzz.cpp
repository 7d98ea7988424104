// A time-stamp authority's reply as the signing code reads it, against a fixed query, and
// the same bytes as a CMS signature whose first signer is read and given an attribute.
#include <vector>

#include "platform/crypto/time_stamp.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv::platform::crypto;
  if (size > 256 * 1024) return 0;
  const std::span<const uint8_t> bytes(data, size);
  static const TimeStampQuery query = CreateTimeStampQuery(std::vector<uint8_t>{1, 2, 3});
  std::string error;
  const std::vector<uint8_t> token = ReadTimeStampReply(bytes, query, &error);
  if (token.empty() == error.empty()) __builtin_trap();  // a refusal always says why
  CmsSignerSignatureValue(bytes);
  static const std::vector<uint8_t> value = {0x30, 0x03, 0x02, 0x01, 0x07};
  AddCmsUnsignedAttribute(bytes, kTimeStampTokenAttributeOid, value);
  return 0;
}
