// Template encryption and the compression layer: pluggable components whose class, once
// an instance exists, the report uses for each load and save. The crypter stores a
// template as "rij" followed by AES-128-CBC blocks.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/exception.h"
#include "platform/components/component.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

using core::String;
class Report;
class SaveToCompressedFilter;

// A failure of the cipher layer ("Key error.", "EnCrypt error.", "Wrong message length.",
// "DeCrypt error.").
class CryptError : public core::Exception {
 public:
  using core::Exception::Exception;
};

class CustomCrypter;
class CustomCompressor;
using CrypterFactory = std::function<std::unique_ptr<CustomCrypter>()>;
using CompressorFactory = std::function<std::unique_ptr<CustomCompressor>()>;

// Holds the plain template in its own stream. Creating one makes its class the program's
// crypter class (destroying it does not undo that).
class CustomCrypter : public platform::components::Component {
 public:
  ~CustomCrypter() override;
  // Reads an encrypted template from `source` into Stream(); false (and nothing read)
  // when the source is not encrypted. Stream() is rewound in every case. `key` is the
  // password as 8-bit (UTF-8) text.
  virtual bool Decrypt(core::Stream& source, const std::string& key) = 0;
  // Writes Stream() encrypted into `destination`.
  virtual void Crypt(core::Stream& destination, const std::string& key) = 0;
  // The working stream (a memory stream, made on first use).
  core::Stream& Stream();
  void CreateStream();
  // Whether an empty key may be asked for (off for thread-safe loads).
  bool AskForPassword = true;

 protected:
  CustomCrypter(platform::components::Component* owner, CrypterFactory ownClass);

 private:
  std::unique_ptr<core::Stream> stream_;
};

// The base of a compression layer; the program has no compressor of its own. Creating
// one registers its class, destroying it restores the one registered before.
class CustomCompressor : public platform::components::Component {
 public:
  ~CustomCompressor() override;
  // True when the source was compressed and Stream() now holds the plain content.
  virtual bool Decompress(core::Stream& source) = 0;
  virtual void Compress(core::Stream& destination) = 0;
  core::Stream& Stream();
  // A memory stream for templates or without the engine's file cache, else a
  // temporary file in the engine's temporary folder (the system's when none is set).
  void CreateStream();

  bool IsTemplateFile() const { return isTemplateFile_; }
  void SetIsTemplateFile(bool on);
  report::Report* Report() const { return report_; }
  void SetReport(report::Report* report) { report_ = report; }
  SaveToCompressedFilter& Filter() const { return *filter_; }

 protected:
  CustomCompressor(platform::components::Component* owner, CompressorFactory ownClass);

 private:
  bool isTemplateFile_ = false;
  CompressorFactory oldCompressor_;
  report::Report* report_ = nullptr;
  std::unique_ptr<core::Stream> stream_;
  String tempFile_;
  std::unique_ptr<SaveToCompressedFilter> filter_;
};

// The program's crypter class: "rij", then the template padded with blanks to whole
// blocks, AES-128-CBC with a zero initialization vector. The key is the password's
// first 16 UTF-8 bytes, filled with zeros.
class Crypter : public CustomCrypter {
 public:
  explicit Crypter(platform::components::Component* owner = nullptr);
  String ClassName() const override { return u"TrpCrypt"; }
  // Asks for the password when the key is empty, the source is encrypted and asking is
  // allowed.
  bool Decrypt(core::Stream& source, const std::string& key) override;
  void Crypt(core::Stream& destination, const std::string& key) override;
};

// The registered classes; empty until an instance of one was made.
CrypterFactory CrypterClass();
CompressorFactory CompressorClass();

// The key of a password: its first 16 UTF-8 bytes (or 16 bytes of 8-bit text),
// zero-filled.
std::string CryptKey(const String& password);
std::string CryptKeyOfBytes(const std::string& password);
// The cipher layer: "rij" and the blocks of `plain` (padded with blanks), and back.
std::vector<uint8_t> EncryptTemplate(std::span<const uint8_t> plain, const std::string& key);
std::vector<uint8_t> DecryptTemplate(std::span<const uint8_t> encrypted, const std::string& key);

}  // namespace qv::report
