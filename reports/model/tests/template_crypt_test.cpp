// Template encryption: the "rij" form and its lengths, keys from passwords, templates that
// pass through unencrypted, the password asked for an empty key, the registered crypter
// class, and openssl as the peer that decrypts our files and makes files we read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/template_crypt.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Keeps the length, zero bytes included, because it copies by iterators and not through a C
// string.
std::vector<uint8_t> CryptBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Writes the high half of a byte first, so 's' (0x73) gives "73" and a 16-byte key gives the 32
// digits openssl takes after -K. The loop variable is unsigned so that bytes above 127 index the
// table with 8 to 15 and not with a negative number.
std::string CryptHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(TemplateCryptTest, LengthsKeysAndRoundTrip) {
  const std::string key = CryptKey(u"secret");
  // Six characters are filled up with ten zero bytes to the 16 an AES-128 key needs. The next
  // check goes the other way: both passwords share their first 16 characters, and what follows is
  // cut off.
  EXPECT_EQ(key, std::string("secret") + std::string(10, '\0'));
  EXPECT_EQ(CryptKey(u"0123456789abcdefXYZ"), CryptKey(u"0123456789abcdef-other"));
  struct Case {
    size_t Plain, Encrypted;
  };
  // The size is three bytes for "rij" plus the text rounded up to blocks of 16: 33 becomes 48 and
  // gives 51, while 1 and 16 both give 19. An exact multiple gets no extra block.
  for (const Case& c : {Case{32, 35}, Case{33, 51}, Case{1, 19}, Case{16, 19}}) {
    const std::vector<uint8_t> plain(c.Plain, 'x');
    const std::vector<uint8_t> encrypted = EncryptTemplate(plain, key);
    EXPECT_EQ(encrypted.size(), c.Encrypted) << c.Plain;
    std::vector<uint8_t> back = DecryptTemplate(encrypted, key);
    // The plain length is not stored, so decryption returns whole blocks and the filler stays: 33
    // bytes come back as 48, the last 15 being spaces.
    ASSERT_EQ(back.size(), (c.Plain + 15) / 16 * 16);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin()));
    EXPECT_TRUE(
        std::all_of(back.begin() + c.Plain, back.end(), [](uint8_t b) { return b == ' '; }));
  }
  struct Bad {
    std::vector<uint8_t> Data;
    const char16_t* Message;
  };
  // The body after the three tag bytes must be a positive multiple of 16. The first case has no
  // body and the second has 17 bytes.
  for (const Bad& b : {Bad{CryptBytes("rij"), u"Wrong message length."},
                       Bad{CryptBytes("rij0123456789abcdefX"), u"Wrong message length."}}) {
    try {
      DecryptTemplate(b.Data, key);
      ADD_FAILURE() << "no exception";
    } catch (const CryptError& e) {
      EXPECT_EQ(e.Message(), b.Message);
    }
  }
}

TEST(TemplateCryptTest, CrypterStreamsAndPasswordQuestion) {
  Crypter crypter;
  // Making the local crypter has registered its class. The registered value is a factory, and
  // calling it yields a new object.
  ASSERT_TRUE(CrypterClass());
  EXPECT_NE(dynamic_cast<Crypter*>(CrypterClass()().get()), nullptr);

  const std::string xml = "<?xml version=\"1.0\"?><TrpReport/>";
  core::MemoryStream plainSource(CryptBytes(xml));
  EXPECT_FALSE(crypter.Decrypt(plainSource, ""));  // not encrypted: passes, nothing asked
  // The stream is back at its start, so the caller can read the same XML from it.
  EXPECT_EQ(plainSource.Position(), 0);

  crypter.Stream().WriteBuffer(xml.data(), static_cast<int64_t>(xml.size()));
  core::MemoryStream encrypted;
  crypter.Crypt(encrypted, "pw");
  // The XML is 33 characters long, which fills three blocks.
  EXPECT_EQ(encrypted.Size(), 3 + 48);

  Crypter reader;
  test::MessageDialogRecorder presenter;
  presenter.Result = 0;
  // This is the answer the recorder gives to the password question, so it must be the key used
  // above.
  presenter.InputDefault = u"pw";
  encrypted.SetPosition(0);
  ASSERT_TRUE(reader.Decrypt(encrypted, ""));  // empty key: the password is asked
  EXPECT_EQ(presenter.Inputs.size(), 1u);
  // The stream still ends in 15 filler spaces, so just the first 33 bytes are compared.
  const std::vector<uint8_t> back = reader.Stream().ReadToEnd();
  EXPECT_EQ(std::string(back.begin(), back.begin() + xml.size()), xml);
  // The first decryption has read the stream, so it is rewound. The count of questions staying at
  // one shows that a given key is used without asking.
  encrypted.SetPosition(0);
  ASSERT_TRUE(reader.Decrypt(encrypted, "pw"));
  EXPECT_EQ(presenter.Inputs.size(), 1u);
}

// A compressor that stores its input unchanged.
class StoreCompressor : public CustomCompressor {
 public:
  StoreCompressor()
      : CustomCompressor(nullptr, [] { return std::make_unique<StoreCompressor>(); }) {}
  bool Decompress(core::Stream&) override { return false; }
  void Compress(core::Stream&) override {}
};

TEST(TemplateCryptTest, CompressorRegistrationAndStream) {
  // Registration follows the lifetime of the objects: the end of the inner one must not clear what
  // the outer one set, and the end of the outer one leaves nothing registered.
  EXPECT_FALSE(CompressorClass());
  {
    StoreCompressor outer;
    ASSERT_TRUE(CompressorClass());
    {
      StoreCompressor inner;
      EXPECT_TRUE(CompressorClass());
    }
    EXPECT_TRUE(CompressorClass());  // the outer one's class again
    outer.SetIsTemplateFile(true);
    EXPECT_EQ(outer.Filter().DefaultExt(), u".zrt");
    outer.Stream().WriteBuffer("x", 1);
    EXPECT_NE(dynamic_cast<core::MemoryStream*>(&outer.Stream()), nullptr);
  }
  EXPECT_FALSE(CompressorClass());
}

TEST(TemplateCryptTest, OpensslIsThePeer) {
  std::string version;
  if (test::RunProgram({"openssl", "version"}, version) != 0) QV_PEER_MISSING() << "no openssl";
  test::TempDir dir;
  const std::string key = CryptKey(u"Report password");
  const std::string text(40, 'a');
  const std::vector<uint8_t> ours = EncryptTemplate(CryptBytes(text), key);
  // openssl knows nothing of the "rij" tag, so the file starts at the fourth byte.
  core::WriteFileAtomic(
      dir.Path() + u"/ours.bin",
      std::string_view(reinterpret_cast<const char*>(ours.data()) + 3, ours.size() - 3));
  std::string output;
  // The filler is spaces and not openssl's own padding, so without -nopad openssl would reject the
  // last block. The 40 characters fill three blocks, hence the eight spaces expected below.
  ASSERT_EQ(test::RunProgram({"openssl", "enc", "-d", "-aes-128-cbc", "-nopad", "-K", CryptHex(key),
                              "-iv", "0", "-in", core::U8(dir.Path() + u"/ours.bin"), "-out",
                              core::U8(dir.Path() + u"/plain.txt")},
                             output),
            0)
      << output;
  const std::vector<uint8_t> plain = core::ReadFileBytes(dir.Path() + u"/plain.txt");
  EXPECT_EQ(std::string(plain.begin(), plain.end()), text + std::string(8, ' '));

  // With -nopad openssl accepts whole blocks alone, so the text is exactly two of them.
  core::WriteFileAtomic(dir.Path() + u"/theirs.txt", std::string_view(std::string(32, 'b')));
  ASSERT_EQ(test::RunProgram({"openssl", "enc", "-aes-128-cbc", "-nopad", "-K", CryptHex(key),
                              "-iv", "0", "-in", core::U8(dir.Path() + u"/theirs.txt"), "-out",
                              core::U8(dir.Path() + u"/theirs.bin")},
                             output),
            0)
      << output;
  // The tag is put in front by hand, since openssl's output is the bare cipher text.
  std::vector<uint8_t> theirs = CryptBytes("rij");
  const std::vector<uint8_t> body = core::ReadFileBytes(dir.Path() + u"/theirs.bin");
  theirs.insert(theirs.end(), body.begin(), body.end());
  const std::vector<uint8_t> read = DecryptTemplate(theirs, key);
  EXPECT_EQ(std::string(read.begin(), read.end()), std::string(32, 'b'));
}

}  // namespace
}  // namespace qv::report
