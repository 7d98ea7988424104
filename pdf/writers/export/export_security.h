// Password security options of the export writer and the encryption object a save asks
// for. Encryption itself is not available yet: the object leaves every byte unchanged and
// a save with security enabled fails instead of writing an unprotected file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/strings.h"

namespace qv::core {
class MemoryStream;
}

namespace qv::pdf {

class PSPDFObjectList;

enum class PSPDFEncryptKeyLength { pekl40, pekl128 };
enum class PSPDFDocumentAction : uint8_t {
  pdaPrint,
  pdaContentCopy,
  pdaContentEdit,
  pdaComment,
  pdaPrintHighResolution,
  pdaDocumentAssemble
};

class PSPDFSecurityOptions {
 public:
  static constexpr uint8_t kAllActions = 0x3F;
  bool Enabled = false;
  PSPDFEncryptKeyLength KeyLength = PSPDFEncryptKeyLength::pekl128;
  uint8_t AllowActions = kAllActions;  // bit n = action n
  core::String OwnerPassword;
  core::String UserPassword;
  void Assign(const PSPDFSecurityOptions& source) { *this = source; }
};

// The encryption object of one save.
class PSPDFEncryptCustomHelper {
 public:
  // Throws PSPDFException when the options ask for encryption.
  explicit PSPDFEncryptCustomHelper(const PSPDFSecurityOptions& options);
  virtual ~PSPDFEncryptCustomHelper() = default;
  bool Enabled() const { return enabled_; }
  // Encrypts in place for the object number.
  virtual void EncryptBuffer(uint8_t* buffer, size_t size, int32_t objectNumber);
  void EncryptStream(core::MemoryStream& stream, int32_t objectNumber);
  // Adds the encryption dictionary when enabled.
  virtual void PopulateExportList(PSPDFObjectList& list);
  const std::string& FileID() const { return fileID_; }

 protected:
  bool enabled_ = false;
  std::string fileID_;
};

}  // namespace qv::pdf
