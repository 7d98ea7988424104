// Protection verifiers and options.
#include "spreadsheet/model/protection.h"

#include <algorithm>

#include "core/base64.h"
#include "platform/crypto/random.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {

namespace crypto = platform::crypto;

// Holds two kinds of password verifier and the protection switches for sheets and workbooks.
// CheckPassword hands the text to the verifier's own Check, which derives a key or hash from it
// and compares that with the stored one; the text is kept as the password after a match. The text
// forms of key, hash and salt convert to and from the same stored fields that Check reads. The
// options classes hold a shared pointer to a verifier plus their flags, and report changes through
// one optional callback.
bool SpreadSheetCustomProtectionInfo::CheckPassword(StringView text) {
  if (!Check(text)) return false;
  password_ = String(text);
  return true;
}

SpreadSheetStandardProtectionInfo::SpreadSheetStandardProtectionInfo(StringView password) {
  password_ = String(password);
  // Check derives its key through the same two calls; if they differed, the right password would
  // no longer match.
  keyWord_ = crypto::PasswordHashCodeCalculator::CalculateKeyLowWord(
      crypto::PasswordHashCodeCalculator::CalculatePasswordBytes(password));
}

bool SpreadSheetStandardProtectionInfo::Check(StringView text) {
  return crypto::PasswordHashCodeCalculator::CalculateKeyLowWord(
             crypto::PasswordHashCodeCalculator::CalculatePasswordBytes(text)) == keyWord_;
}

String SpreadSheetStandardProtectionInfo::KeyWordAsString() const {
  static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
  String s;
  // Takes four bits at a time from the top, so leading zeros are kept: 0x0A3F gives 0, A, 3, F and
  // the text "0A3F".
  for (int shift = 12; shift >= 0; shift -= 4) s.push_back(kHexDigits[(keyWord_ >> shift) & 15]);
  return s;
}

void SpreadSheetStandardProtectionInfo::SetKeyWordAsString(StringView text) {
  String padded(text);
  // A short text is read as a number without its leading zeros: "3F" becomes "003F". The padding
  // also guarantees that the loop below can index four characters, even for an empty text.
  if (padded.size() < 4) padded.insert(0, 4 - padded.size(), u'0');
  uint16_t key = 0;
  for (size_t i = 0; i < 4; ++i) {
    const char16_t c = padded[i];
    int digit = 0;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    // Each digit moves the earlier ones up four bits: "1a2B" goes through 0x1, 0x1A and 0x1A2 to
    // 0x1A2B. A character that is no hexadecimal digit leaves digit at 0 but still takes its
    // place.
    key = static_cast<uint16_t>((key << 4) | digit);
  }
  keyWord_ = key;
}

SpreadSheetStrongProtectionInfo::SpreadSheetStrongProtectionInfo(StringView password) {
  password_ = String(password);
  spinCount_ = 10000;
  hashAlgorithm_ = crypto::HashAlgorithmType::SHA256;
  saltValue_.resize(64);
  crypto::RandomBytes(saltValue_);
  // Salt bytes run from 1 to 255.
  for (uint8_t& b : saltValue_)
    while (b == 0) {
      // Only the zero byte is drawn again, until it is non-zero; the other salt bytes stay as they
      // are.
      crypto::RandomBytes(std::span<uint8_t>(&b, 1));
    }
  // Has to come last, because the hash depends on the salt, spin count and algorithm set above.
  hashValue_ = crypto::PasswordHashCodeCalculator::CalculatePasswordHash(
      password, saltValue_, spinCount_, hashAlgorithm_);
}

bool SpreadSheetStrongProtectionInfo::Check(StringView text) {
  // Tested before any hashing, because the work grows with the spin count. A count equal to the
  // limit is still accepted.
  if (spinCount_ > kMaxSpinCount)
    throw SpreadSheetError(
        core::Format(u"The password cannot be checked: its spin count %d is above the limit of %d.",
                     {core::IntToStr(spinCount_), core::IntToStr(kMaxSpinCount)}));
  if (hashAlgorithm_ == crypto::HashAlgorithmType::None)
    throw SpreadSheetError(
        u"The password cannot be checked: the protection names no hash algorithm.");
  std::vector<uint8_t> hash;
  try {
    hash = crypto::PasswordHashCodeCalculator::CalculatePasswordHash(text, saltValue_, spinCount_,
                                                                     hashAlgorithm_);
  } catch (const SpreadSheetError&) {
    // Passed on unchanged; the next handler turns other core exceptions into SpreadSheetError with
    // the same message, so callers can handle one type.
    throw;
  } catch (const core::Exception& e) {
    throw SpreadSheetError(e.Message());
  }
  return hash == hashValue_;
}

namespace {
String BytesToBase64(const std::vector<uint8_t>& bytes) {
  return core::U16(core::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}
// The decoded bytes travel in a std::string, which keeps its length separately, so zero bytes
// survive.
std::vector<uint8_t> Base64ToBytes(StringView text) {
  const std::string bytes = core::Base64Decode(core::U8(text));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
}  // namespace

String SpreadSheetStrongProtectionInfo::HashValueAsString() const {
  return BytesToBase64(hashValue_);
}
void SpreadSheetStrongProtectionInfo::SetHashValueAsString(StringView text) {
  hashValue_ = Base64ToBytes(text);
}
String SpreadSheetStrongProtectionInfo::SaltValueAsString() const {
  return BytesToBase64(saltValue_);
}
// Replaces the salt without recomputing hashValue_. Check can match only when salt, spin count,
// algorithm and hash all come from the same verifier, so set them together.
void SpreadSheetStrongProtectionInfo::SetSaltValueAsString(StringView text) {
  saltValue_ = Base64ToBytes(text);
}

// ---- Options --------------------------------------------------------------------------

void SpreadSheetCustomProtectionOptions::SetProtected(bool v) {
  if (v == protected_) return;
  protected_ = v;
  Changed();
}

void SpreadSheetCustomProtectionOptions::Changed() {
  // Calling an empty std::function would throw, and the constructor's default callback is empty.
  if (onChange_) onChange_();
}

void SpreadSheetCustomProtectionOptions::Assign(const SpreadSheetCustomProtectionOptions& source) {
  // Both options objects now point to the same verifier, so a password accepted through one is
  // also seen through the other. It is set before SetProtected so that the callback already finds
  // the new verifier.
  protectionInfo_ = source.protectionInfo_;
  SetProtected(source.protected_);
}

// Keeps the rule that locked-cell selection is never granted without unlocked-cell selection.
// Starting with both off, granting the locked one turns both on; withdrawing the unlocked one then
// turns both off. The callback runs once for the pair, and not at all if nothing changed.
void SpreadSheetSheetProtectionOptions::SetPermission(SpreadSheetSheetPermission p, bool value) {
  const auto i = static_cast<size_t>(p);
  bool changed = permissions_[i] != value;
  permissions_[i] = value;
  const auto locked = static_cast<size_t>(SpreadSheetSheetPermission::AllowSelectLockedCells);
  const auto unlocked = static_cast<size_t>(SpreadSheetSheetPermission::AllowSelectUnlockedCells);
  if (p == SpreadSheetSheetPermission::AllowSelectLockedCells && value && !permissions_[unlocked]) {
    permissions_[unlocked] = true;
    changed = true;
  }
  if (p == SpreadSheetSheetPermission::AllowSelectUnlockedCells && !value && permissions_[locked]) {
    permissions_[locked] = false;
    changed = true;
  }
  if (changed) Changed();
}

void SpreadSheetSheetProtectionOptions::Assign(const SpreadSheetCustomProtectionOptions& source) {
  SpreadSheetCustomProtectionOptions::Assign(source);
  // A source of another options type supplies only the verifier and the flag; the permissions here
  // stay.
  if (const auto* s = dynamic_cast<const SpreadSheetSheetProtectionOptions*>(&source)) {
    permissions_ = s->permissions_;
    // The base Assign may already have reported the flag before the permissions were copied, so
    // this second report lets listeners see the final state.
    Changed();
  }
}

void SpreadSheetWorkbookProtectionOptions::Assign(
    const SpreadSheetCustomProtectionOptions& source) {
  SpreadSheetCustomProtectionOptions::Assign(source);
  if (const auto* s = dynamic_cast<const SpreadSheetWorkbookProtectionOptions*>(&source))
    allowChangeStructure_ = s->allowChangeStructure_;
}

}  // namespace qv::sheet
