// The desktop keyring: without a session bus nothing is stored or found (and GLib is not
// made to start a bus); a replacement keyring takes the calls and is removed again.
#include <gtest/gtest.h>

#include "platform/crypto/keyring.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::crypto {
namespace {

TEST(KeyringTest, NoSessionBusStoresNothing) {
  test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "");
  Keyring& keyring = DesktopKeyring();
  const KeyringAttributes entry = {{"application", "keyring test"}, {"server", "h"}};
  EXPECT_FALSE(keyring.Available());
  EXPECT_FALSE(keyring.Store("test", entry, u"secret"));
  EXPECT_FALSE(keyring.Lookup(entry).has_value());
  EXPECT_FALSE(keyring.Clear(entry));

  class Answering : public Keyring {
   public:
    bool Available() override { return true; }
    bool Store(const std::string&, const KeyringAttributes&, const core::String&) override {
      return true;
    }
    std::optional<core::String> Lookup(const KeyringAttributes&) override { return u"kept"; }
    bool Clear(const KeyringAttributes&) override { return true; }
  };
  EXPECT_EQ(SetDesktopKeyring(std::make_unique<Answering>()), nullptr);
  EXPECT_EQ(DesktopKeyring().Lookup(entry), core::String(u"kept"));
  EXPECT_NE(SetDesktopKeyring(nullptr), nullptr);
  EXPECT_FALSE(DesktopKeyring().Lookup(entry).has_value());
}

}  // namespace
}  // namespace qv::platform::crypto
