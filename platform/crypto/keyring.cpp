// The Secret Service keyring through libsecret's synchronous password calls, under one
// schema of this suite whose attributes are all strings.
#include "platform/crypto/keyring.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "core/environment.h"

namespace qv::platform::crypto {

namespace {

// Stores, finds and removes passwords in the desktop's Secret Service. Store, Lookup and Clear
// each ask Available first, then build a temporary attribute table, make one blocking libsecret
// call with the shared schema, and release the table and any GLib error. Errors are dropped: the
// caller sees only false or no value. DesktopKeyring hands out this implementation unless
// SetDesktopKeyring has put another in the one static slot that both use.
constexpr char kKeyringSchemaName[] = "org.qvoffice.Password";

// The attribute table libsecret takes: every attribute a string.
GHashTable* KeyringAttributeTable(const KeyringAttributes& attributes) {
  // The table owns the copies made with g_strdup and frees them on its last unref. A name given
  // twice keeps the later value.
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  for (const auto& [name, value] : attributes)
    g_hash_table_insert(table, g_strdup(name.c_str()), g_strdup(value.c_str()));
  return table;
}

// The schema of this suite's passwords: the attribute names KeyringAttributes may use.
const SecretSchema* KeyringSchema() {
  // Zeroed first, so the entry after the third has a null name, which ends the list for libsecret.
  // Static, because its address is handed out.
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = kKeyringSchemaName;
    s.flags = SECRET_SCHEMA_NONE;
    const char* names[] = {"application", "server", "account"};
    for (size_t i = 0; i < std::size(names); ++i)
      s.attributes[i] = {names[i], SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

class SecretServiceKeyring : public Keyring {
 public:
  bool Available() override {
    // Without a session bus, GLib would try to start one: there is no service then.
    const std::optional<std::string> bus = core::EnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || bus->empty()) return false;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) g_error_free(error);
    if (!service) return false;
    g_object_unref(service);
    return true;
  }
  bool Store(const std::string& label, const KeyringAttributes& attributes,
             const core::String& password) override {
    if (!Available()) return false;
    GHashTable* table = KeyringAttributeTable(attributes);
    const std::string secret = core::U8(password);
    GError* error = nullptr;
    const gboolean stored =
        secret_password_storev_sync(KeyringSchema(), table, SECRET_COLLECTION_DEFAULT,
                                    label.c_str(), secret.c_str(), nullptr, &error);
    g_hash_table_unref(table);
    if (error) g_error_free(error);
    return stored != FALSE;
  }
  std::optional<core::String> Lookup(const KeyringAttributes& attributes) override {
    if (!Available()) return std::nullopt;
    GHashTable* table = KeyringAttributeTable(attributes);
    GError* error = nullptr;
    gchar* secret = secret_password_lookupv_sync(KeyringSchema(), table, nullptr, &error);
    g_hash_table_unref(table);
    if (error) g_error_free(error);
    // Null means no match as well as a failed call.
    if (!secret) return std::nullopt;
    core::String password = core::U16(secret);
    // The text belongs to libsecret and must go back through its own function, once it has been
    // converted.
    secret_password_free(secret);
    return password;
  }
  bool Clear(const KeyringAttributes& attributes) override {
    if (!Available()) return false;
    GHashTable* table = KeyringAttributeTable(attributes);
    GError* error = nullptr;
    const gboolean cleared = secret_password_clearv_sync(KeyringSchema(), table, nullptr, &error);
    g_hash_table_unref(table);
    if (error) g_error_free(error);
    return cleared != FALSE;
  }
};

std::unique_ptr<Keyring>& ReplacedKeyring() {
  static std::unique_ptr<Keyring> keyring;
  return keyring;
}

}  // namespace

Keyring& DesktopKeyring() {
  // The slot is looked at on every call, so a reference kept from before a replacement does not
  // follow it.
  if (ReplacedKeyring()) return *ReplacedKeyring();
  static SecretServiceKeyring service;
  return service;
}

std::unique_ptr<Keyring> SetDesktopKeyring(std::unique_ptr<Keyring> keyring) {
  // Moving out leaves the slot null, and the caller now owns the old keyring; the result is null
  // if the Secret Service was in use.
  std::unique_ptr<Keyring> previous = std::move(ReplacedKeyring());
  ReplacedKeyring() = std::move(keyring);
  return previous;
}

}  // namespace qv::platform::crypto
