// Time stamps of signatures (RFC 3161): the query for a time-stamp authority, the check of
// its reply, and the token put into a CMS signature as the signer's unsigned attribute, as
// CAdES-T asks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform::crypto {

// The attribute type of a signature's time-stamp token.
inline constexpr std::string_view kTimeStampTokenAttributeOid = "1.2.840.113549.1.9.16.2.14";

// A time-stamp query over the SHA-256 digest of some data: its DER encoding, which the
// authority is sent as "application/timestamp-query", and the nonce it holds.
struct TimeStampQuery {
  std::vector<uint8_t> Der;
  std::vector<uint8_t> Imprint;  // the SHA-256 digest stamped
  uint64_t Nonce = 0;
};

// The query over `data` (hashed with SHA-256 whatever the signature's digest), asking for
// the authority's certificate in the token and holding a fresh random nonce.
TimeStampQuery CreateTimeStampQuery(std::span<const uint8_t> data);

// The token of the authority's reply (DER of its signed data) when the reply grants the
// query, answers its digest and nonce and the token's signature is intact over its content;
// otherwise empty, with the reason in `error`. Whether the authority's certificate is
// trusted is left to whoever verifies the signature.
std::vector<uint8_t> ReadTimeStampReply(std::span<const uint8_t> reply, const TimeStampQuery& query,
                                        std::string* error = nullptr);

// The signature value (the encrypted digest) of the first signer of a DER CMS signed-data;
// empty when it cannot be read.
std::vector<uint8_t> CmsSignerSignatureValue(std::span<const uint8_t> cms);

// The CMS signed-data with an unsigned attribute of type `oid` added to its first signer,
// the value the DER of one ASN.1 structure; empty when the message or the value cannot be
// read.
std::vector<uint8_t> AddCmsUnsignedAttribute(std::span<const uint8_t> cms, std::string_view oid,
                                             std::span<const uint8_t> valueDer);

}  // namespace qv::platform::crypto
