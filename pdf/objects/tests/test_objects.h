// Helpers of the object-layer tests: an object that counts its destruction, a
// reversible test cipher and the bytes an object writes.
#pragma once

#include <atomic>
#include <string>

#include "pdf/objects/objects.h"
#include "pdf/objects/writer.h"

namespace qv::pdf::test {

// Adds one to the counter when destroyed.
class TrackedObject : public PDFBase {
 public:
  explicit TrackedObject(std::atomic<int>& destroyed) : destroyed_(destroyed) {}

 protected:
  ~TrackedObject() override { ++destroyed_; }

 private:
  std::atomic<int>& destroyed_;
};

// XORs every byte with a key derived from the object number, so encrypting twice
// gives the input back; counts its calls.
class XorEncryption : public IPDFEncryptionInfo {
 public:
  PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number, int32_t) override {
    ++decryptCalls;
    return Apply(data, number);
  }
  PDFBytesArray DecryptString(std::span<const uint8_t> data, int32_t number, int32_t) override {
    ++decryptCalls;
    return Apply(data, number);
  }
  PDFBytesArray Encrypt(std::span<const uint8_t> data, int32_t number, int32_t) override {
    ++encryptCalls;
    return Apply(data, number);
  }
  bool EncryptMetadata() const override { return true; }
  static PDFBytesArray Apply(std::span<const uint8_t> data, int32_t number) {
    PDFBytesArray out(data.begin(), data.end());
    for (uint8_t& b : out) b ^= static_cast<uint8_t>(0x5A ^ (number & 0xFF));
    return out;
  }
  int decryptCalls = 0;
  int encryptCalls = 0;
};

// The bytes an object writes through a writer (with the encryption, when given, and
// the object number current).
inline std::string Serialize(PDFBase* object, PDFEncryptionInfoPtr encryption = nullptr,
                             int32_t number = kNotSetValue) {
  PDFMemoryStream stream;
  {
    PDFWriter writer(&stream, false, std::move(encryption));
    writer.SetCurrentObjectNumber(number);
    object->Write(writer);
  }
  const auto& data = stream.Data();
  return std::string(data.begin(), data.end());
}

inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

}  // namespace qv::pdf::test
