// MD5 against the test vectors of RFC 1321, whole and in pieces.
#include "platform/crypto/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qv::platform::crypto {
namespace {

std::string Hex(const Md5Digest& d) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) {
    s.push_back(digits[b >> 4]);
    s.push_back(digits[b & 15]);
  }
  return s;
}

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Md5, Rfc1321VectorsWholeAndInPieces) {
  struct Case {
    std::string_view input, digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  Md5 md5;
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Md5::Of(Bytes(c.input))), c.digest) << c.input;
    // Fed one byte at a time into a reused object.
    for (char ch : c.input) md5.Update(&ch, 1);
    EXPECT_EQ(Hex(md5.Final()), c.digest) << c.input;
  }
}

}  // namespace
}  // namespace qv::platform::crypto
