// Passwords kept in the desktop keyring (a Secret Service such as GNOME Keyring or KWallet,
// reached through libsecret), never in a settings file. Each password is found again by
// its attributes (say, the server and the account). Without a session bus or a service
// that answers nothing is stored, and the caller asks for the password next time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"

namespace qv::platform::crypto {

// Attribute names and values; the names are "application", "server" and "account".
using KeyringAttributes = std::vector<std::pair<std::string, std::string>>;

class Keyring {
 public:
  virtual ~Keyring() = default;
  // Whether a service answers.
  virtual bool Available() = 0;
  // Stores (or replaces) the password under the attributes, shown to the user with the
  // label; false when nothing was stored.
  virtual bool Store(const std::string& label, const KeyringAttributes& attributes,
                     const core::String& password) = 0;
  // The password stored under the attributes, or none.
  virtual std::optional<core::String> Lookup(const KeyringAttributes& attributes) = 0;
  // Removes it; false when there was none or no service answers.
  virtual bool Clear(const KeyringAttributes& attributes) = 0;
};

// The keyring of this session (the Secret Service, unless replaced).
Keyring& DesktopKeyring();
// Replaces the keyring (tests record what is stored); empty restores the Secret Service.
// Returns the previous replacement.
std::unique_ptr<Keyring> SetDesktopKeyring(std::unique_ptr<Keyring> keyring);

}  // namespace qv::platform::crypto
