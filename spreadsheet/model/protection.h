// Sheet and workbook protection: whether it is on, what a user may still do, and the
// password verifier (the legacy 16-bit key of XLS and older XLSX files, or the salted,
// iterated hash of current XLSX files).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/crypto/password_hash.h"

namespace qv::sheet {

using core::String;
using core::StringView;

class ISpreadSheetProtectionInfo {
 public:
  virtual ~ISpreadSheetProtectionInfo() = default;
  // True when the text is the password.
  virtual bool CheckPassword(StringView text) = 0;
};
using SpreadSheetProtectionInfoPtr = std::shared_ptr<ISpreadSheetProtectionInfo>;

class SpreadSheetCustomProtectionInfo : public ISpreadSheetProtectionInfo {
 public:
  // On success the text becomes the stored password.
  bool CheckPassword(StringView text) override;
  // The password given at creation or at the last successful check.
  const String& Password() const { return password_; }

 protected:
  virtual bool Check(StringView text) = 0;
  String password_;
};

// The legacy 16-bit password key.
class SpreadSheetStandardProtectionInfo final : public SpreadSheetCustomProtectionInfo {
 public:
  SpreadSheetStandardProtectionInfo() = default;
  explicit SpreadSheetStandardProtectionInfo(StringView password);

  uint16_t KeyWord() const { return keyWord_; }
  void SetKeyWord(uint16_t v) { keyWord_ = v; }
  // Four upper-case hexadecimal digits; writing pads to 4 with "0" on the left and reads
  // the first four hexadecimal digits.
  String KeyWordAsString() const;
  void SetKeyWordAsString(StringView text);

 protected:
  bool Check(StringView text) override;

 private:
  uint16_t keyWord_ = 0;
};

// The salted, iterated hash (SHA-256 and 10,000 rounds for a new password).
class SpreadSheetStrongProtectionInfo final : public SpreadSheetCustomProtectionInfo {
 public:
  // Checking refuses spin counts above this, so a file cannot make a check hang.
  static constexpr int32_t kMaxSpinCount = 10000000;

  SpreadSheetStrongProtectionInfo() = default;
  // A new verifier: 64 random salt bytes from 1 to 255, SHA-256, 10,000 rounds.
  explicit SpreadSheetStrongProtectionInfo(StringView password);

  platform::crypto::HashAlgorithmType HashAlgorithm() const { return hashAlgorithm_; }
  void SetHashAlgorithm(platform::crypto::HashAlgorithmType v) { hashAlgorithm_ = v; }
  const std::vector<uint8_t>& HashValue() const { return hashValue_; }
  void SetHashValue(std::vector<uint8_t> v) { hashValue_ = std::move(v); }
  const std::vector<uint8_t>& SaltValue() const { return saltValue_; }
  void SetSaltValue(std::vector<uint8_t> v) { saltValue_ = std::move(v); }
  int32_t SpinCount() const { return spinCount_; }
  void SetSpinCount(int32_t v) { spinCount_ = v; }
  // Base64 (RFC 4648).
  String HashValueAsString() const;
  void SetHashValueAsString(StringView text);
  String SaltValueAsString() const;
  void SetSaltValueAsString(StringView text);

 protected:
  // Raises SpreadSheetError for a spin count above the limit or an algorithm without a
  // digest (None among them); the values stay as read.
  bool Check(StringView text) override;

 private:
  platform::crypto::HashAlgorithmType hashAlgorithm_ = platform::crypto::HashAlgorithmType::SHA256;
  std::vector<uint8_t> hashValue_;
  std::vector<uint8_t> saltValue_;
  int32_t spinCount_ = 10000;
};

class SpreadSheetCustomProtectionOptions {
 public:
  explicit SpreadSheetCustomProtectionOptions(std::function<void()> onChange = nullptr)
      : onChange_(std::move(onChange)) {}
  virtual ~SpreadSheetCustomProtectionOptions() = default;
  SpreadSheetCustomProtectionOptions(const SpreadSheetCustomProtectionOptions&) = delete;
  SpreadSheetCustomProtectionOptions& operator=(const SpreadSheetCustomProtectionOptions&) = delete;

  bool Protected() const { return protected_; }
  void SetProtected(bool v);
  const SpreadSheetProtectionInfoPtr& ProtectionInfo() const { return protectionInfo_; }
  void SetProtectionInfo(SpreadSheetProtectionInfoPtr v) { protectionInfo_ = std::move(v); }
  // The protection info (shared) and the flag.
  virtual void Assign(const SpreadSheetCustomProtectionOptions& source);

 protected:
  virtual void Changed();

 private:
  bool protected_ = false;
  SpreadSheetProtectionInfoPtr protectionInfo_;
  std::function<void()> onChange_;
};

enum class SpreadSheetSheetPermission : uint8_t {
  AllowDeleteColumns,
  AllowDeleteRows,
  AllowEditContainers,
  AllowEditHyperlinks,
  AllowFormatCells,
  AllowInsertColumns,
  AllowInsertRows,
  AllowResizeColumns,
  AllowResizeRows,
  AllowSelectLockedCells,
  AllowSelectUnlockedCells,
  AllowSort,
};
inline constexpr int kSheetPermissionCount = 12;

class SpreadSheetSheetProtectionOptions final : public SpreadSheetCustomProtectionOptions {
 public:
  using SpreadSheetCustomProtectionOptions::SpreadSheetCustomProtectionOptions;

  bool Permission(SpreadSheetSheetPermission p) const {
    return permissions_[static_cast<size_t>(p)];
  }
  // Granting locked-cell selection grants unlocked-cell selection; withdrawing
  // unlocked-cell selection withdraws locked-cell selection.
  void SetPermission(SpreadSheetSheetPermission p, bool value);
  // True when protection is off or the permission is granted.
  bool ActualPermission(SpreadSheetSheetPermission p) const {
    return !Protected() || Permission(p);
  }
  void Assign(const SpreadSheetCustomProtectionOptions& source) override;

 private:
  std::array<bool, kSheetPermissionCount> permissions_ = {false, false, true,  false, false, false,
                                                          false, false, false, true,  true,  false};
};

class SpreadSheetWorkbookProtectionOptions final : public SpreadSheetCustomProtectionOptions {
 public:
  using SpreadSheetCustomProtectionOptions::SpreadSheetCustomProtectionOptions;
  bool AllowChangeStructure() const { return allowChangeStructure_; }
  void SetAllowChangeStructure(bool v) { allowChangeStructure_ = v; }
  bool ActualAllowChangeStructure() const { return !Protected() || allowChangeStructure_; }
  void Assign(const SpreadSheetCustomProtectionOptions& source) override;

 private:
  bool allowChangeStructure_ = true;
};

}  // namespace qv::sheet
