// The standard security handler's values for revision 3.
#include "reports/export/pdf/pdf_security.h"

#include <array>

#include "reports/export/pdf/crypto_hashes.h"

namespace qv::report {

namespace {

constexpr uint8_t kPasswordPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string MD5Of(std::string_view data) {
  std::string digest(16, '\0');
  CryptoHash::Hash("MD5", reinterpret_cast<uint8_t*>(digest.data()), digest.size(), data);
  return digest;
}

// The digest hashed again 50 times, as revision 3 asks.
std::string Rehash50(std::string digest) {
  for (int i = 0; i < 50; ++i) digest = MD5Of(digest);
  return digest;
}

std::string RC4With(std::string_view key, std::string data) {
  RC4 rc4;
  rc4.Start(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  auto* bytes = reinterpret_cast<uint8_t*>(data.data());
  rc4.Crypt(bytes, bytes, data.size());
  return data;
}

// Encrypted with the key, then 19 more times with the key's bytes XORed with 1 to 19.
std::string RC4Twenty(std::string_view key, std::string data) {
  data = RC4With(key, std::move(data));
  std::string k(key);
  for (int i = 1; i <= 19; ++i) {
    for (size_t j = 0; j < k.size(); ++j) k[j] = static_cast<char>(key[j] ^ i);
    data = RC4With(k, std::move(data));
  }
  return data;
}

}  // namespace

int32_t PDFPermissionValue(PDFEncBits bits) {
  int32_t flags = 0;
  if (bits.Has(PDFEncBit::ePrint)) flags |= 1;
  if (bits.Has(PDFEncBit::eModify)) flags |= 2;
  if (bits.Has(PDFEncBit::eCopy)) flags |= 4;
  if (bits.Has(PDFEncBit::eAnnot)) flags |= 8;
  return -64 + 4 * flags;
}

std::string PadPDFPassword(std::string_view password) {
  std::string padded(password.substr(0, 32));
  padded.append(reinterpret_cast<const char*>(kPasswordPadding), 32 - padded.size());
  return padded;
}

std::string PDFOwnerValue(std::string_view ownerPassword, std::string_view userPassword) {
  const std::string owner = PadPDFPassword(ownerPassword.empty() ? userPassword : ownerPassword);
  const std::string key = Rehash50(MD5Of(owner));
  return RC4Twenty(key, PadPDFPassword(userPassword));
}

std::string PDFFileKey(std::string_view userPassword, std::string_view ownerValue, int32_t p,
                       std::string_view fileId) {
  std::string material = PadPDFPassword(userPassword);
  material += ownerValue;
  const auto bits = static_cast<uint32_t>(p);
  for (int i = 0; i < 4; ++i) material += static_cast<char>((bits >> (8 * i)) & 0xFF);
  material += fileId;
  return Rehash50(MD5Of(material));
}

std::string PDFUserValue(std::string_view fileKey, std::string_view fileId) {
  std::string material(reinterpret_cast<const char*>(kPasswordPadding), 32);
  material += fileId;
  std::string u = RC4Twenty(fileKey, MD5Of(material));
  u.append(16, '\0');
  return u;
}

}  // namespace qv::report
