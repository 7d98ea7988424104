#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/security_handler.h"
#include "pdf/objects/standard_security.h"
#include "pdf/objects/tests/test_objects.h"

namespace qv::pdf {
namespace {

const PDFDocumentID kTestID = {PDFBytesArray{1, 2, 3, 4, 5, 6, 7, 8}, PDFBytesArray{9, 10, 11, 12}};

// The "Encrypt" dictionary a writing handler saves, as a reader parses it back.
Ref<PDFDictionary> SavedDictionary(const PDFEncryptionInfo& handler, std::string extra = {}) {
  auto dictionary = MakeRef<PDFDictionary>();
  handler.SaveToDictionary(*dictionary);
  std::string text = test::Serialize(dictionary.get());
  text.insert(text.rfind(">>"), extra);
  PDFStructureParser parser(nullptr);
  Ref<PDFBase> parsed =
      parser.ReadObject(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
  return Ref<PDFDictionary>(dynamic_cast<PDFDictionary*>(parsed.get()));
}

// An event that answers the passwords in turn and counts its calls.
struct PasswordAnswers {
  std::vector<core::String> answers;
  int calls = 0;
  PDFGetPasswordEvent Event() {
    return [this](const void*, core::String& password) {
      EXPECT_TRUE(password.empty());
      if (calls >= static_cast<int>(answers.size())) return false;
      password = answers[static_cast<size_t>(calls++)];
      return true;
    };
  }
};

std::string HexOf(std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

std::span<const uint8_t> BytesOf(std::string_view text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The values every writer computes, against answers worked out by hand from the published
// algorithms: user "user", owner "owner", identifier 00 01 .. 0F; the object key of object 7.
TEST(SecurityHandler, StandardValuesMatchKnownAnswers) {
  namespace sts = standard_security;
  const struct {
    int32_t revision;
    size_t keyLength;
    int32_t p;
    const char *owner, *fileKey, *user, *objectKey;
  } cases[] = {
      {2, 5, -64, "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f", "4af232675c",
       "e27c6f3f9756c9e7e75c5cf703f477d9793fcc113f979355a879ed8c0dc17f0b", "da9fb8aa0648b8181de4"},
      {3, 16, -3904, "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
       "ebc53cf170c71152a5ba9925bd0fefc3", "b8d04c0b647956d75df3b1f5a437ef97",
       "a92b9a572bde3762112f40846bbf7f70"},
  };
  PDFBytesArray id(16);
  for (size_t i = 0; i < id.size(); ++i) id[i] = static_cast<uint8_t>(i);
  const PDFBytesArray user = sts::PadPassword(BytesOf("user"));
  const PDFBytesArray owner = sts::PadPassword(BytesOf("owner"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    const PDFBytesArray o = sts::OwnerValue(owner, user, c.revision, c.keyLength);
    EXPECT_EQ(HexOf(o), c.owner);
    const PDFBytesArray key = sts::FileKey(user, o, c.p, id, c.revision, c.keyLength);
    EXPECT_EQ(HexOf(key), c.fileKey);
    const PDFBytesArray u = sts::UserValue(key, id, c.revision);
    ASSERT_EQ(u.size(), 32u);
    EXPECT_EQ(HexOf(std::span(u).first(sts::UserValueCheckedBytes(c.revision))), c.user);
    EXPECT_EQ(HexOf(sts::ObjectKey(key, 7, 0, false)), c.objectKey);
    // The owner password recovers the padded user password.
    EXPECT_EQ(sts::UserPasswordFromOwnerValue(sts::OwnerKey(owner, c.revision, c.keyLength), o,
                                              c.revision),
              user);
  }
  // Passwords are cut to 32 bytes; an empty one is the padding itself.
  EXPECT_EQ(sts::PadPassword(BytesOf(std::string(40, 'x'))), PDFBytesArray(32, 'x'));
  const std::span<const uint8_t> padding = sts::PasswordPadding();
  EXPECT_EQ(sts::PadPassword({}), PDFBytesArray(padding.begin(), padding.end()));
}

TEST(SecurityHandler, PermissionFlagsByRevision) {
  const PDFDocumentPermissions all = PDFDocumentPermissions::All();
  for (auto type : {PDFEncryptionAlgorithmType::RC40Bit, PDFEncryptionAlgorithmType::RC128Bit}) {
    PDFEncryptionInfo handler(kTestID, type, u"", u"", all);
    EXPECT_EQ(handler.Algorithm().EncryptionFlags(), -4);
    EXPECT_EQ(handler.Algorithm().CalculatePermissions(-4), all);
  }
  PDFEncryptionInfo r2(kTestID, PDFEncryptionAlgorithmType::RC40Bit, u"", u"", {});
  EXPECT_EQ(r2.Algorithm().EncryptionFlags(), -64);
  PDFEncryptionInfo r3(kTestID, PDFEncryptionAlgorithmType::RC128Bit, u"", u"", {});
  EXPECT_EQ(r3.Algorithm().EncryptionFlags(), -3904);
  // Printing: revision 2 has one bit for both kinds, revision 3 a bit of its own for high
  // resolution.
  const PDFDocumentPermissions printR2 = r2.Algorithm().CalculatePermissions(0x4);
  EXPECT_TRUE(printR2.Contains(PDFDocumentPermission::AllowPrintHighResolution));
  const PDFDocumentPermissions printR3 = r3.Algorithm().CalculatePermissions(0x4);
  EXPECT_TRUE(printR3.Contains(PDFDocumentPermission::AllowPrint));
  EXPECT_FALSE(printR3.Contains(PDFDocumentPermission::AllowPrintHighResolution));
}

TEST(SecurityHandler, WrittenHandlersOpenWithUserAndOwnerPasswords) {
  PDFDocumentPermissions noPrinting;
  noPrinting.Include(PDFDocumentPermission::AllowCopyContent);
  for (auto type : {PDFEncryptionAlgorithmType::RC40Bit, PDFEncryptionAlgorithmType::RC128Bit}) {
    PDFEncryptionInfo writer(kTestID, type, u"user", u"owner", noPrinting);
    const Ref<PDFDictionary> saved = SavedDictionary(writer);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetInteger(u"V", 0), type == PDFEncryptionAlgorithmType::RC40Bit ? 1 : 2);

    PasswordAnswers user{{u"wrong", u"user"}};
    PDFEncryptionInfo byUser(kTestID, *saved);
    EXPECT_TRUE(byUser.CheckPassword(3, user.Event()));
    EXPECT_EQ(user.calls, 2);
    EXPECT_FALSE(byUser.Algorithm().IsOwnerKey());
    EXPECT_FALSE(byUser.AllowPrinting());
    EXPECT_TRUE(byUser.AllowContentExtraction());
    EXPECT_EQ(byUser.Algorithm().FileKey(), writer.Algorithm().FileKey());

    // The owner password lifts every permission.
    PasswordAnswers owner{{u"owner"}};
    PDFEncryptionInfo byOwner(kTestID, *saved);
    EXPECT_TRUE(byOwner.CheckPassword(3, owner.Event()));
    EXPECT_TRUE(byOwner.Algorithm().IsOwnerKey());
    EXPECT_TRUE(byOwner.AllowPrinting());

    // Data encrypted by the writer decrypt with the reader's key, by number and
    // generation.
    const PDFBytesArray plain = {'s', 'e', 'c', 'r', 'e', 't'};
    const PDFBytesArray cipher = writer.Encrypt(plain, 7, 0);
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(byUser.Decrypt(cipher, 7, 0), plain);
    EXPECT_EQ(byUser.DecryptString(cipher, 7, 0), plain);
    EXPECT_NE(byUser.Decrypt(cipher, 7, 1), plain);
    EXPECT_NE(byUser.Decrypt(cipher, 8, 0), plain);
  }
}

TEST(SecurityHandler, PasswordAttempts) {
  PDFEncryptionInfo writer(kTestID, PDFEncryptionAlgorithmType::RC128Bit, u"user", u"owner",
                           PDFDocumentPermissions::All());
  const Ref<PDFDictionary> saved = SavedDictionary(writer);
  PasswordAnswers wrong{{u"a", u"b", u"c", u"d", u"e"}};
  PDFEncryptionInfo limited(kTestID, *saved);
  EXPECT_FALSE(limited.CheckPassword(3, wrong.Event()));
  EXPECT_EQ(wrong.calls, 3);
  PDFEncryptionInfo noEvent(kTestID, *saved);
  EXPECT_FALSE(noEvent.CheckPassword(3, nullptr));
  PasswordAnswers none{{u"user"}};
  PDFEncryptionInfo negative(kTestID, *saved);
  EXPECT_FALSE(negative.CheckPassword(-1, none.Event()));
  EXPECT_EQ(none.calls, 0);
  // Passwords of revisions 2 to 4 are Windows-1252 text.
  PDFEncryptionInfo accented(kTestID, PDFEncryptionAlgorithmType::RC40Bit, u"\u010d\u00e9", u"",
                             PDFDocumentPermissions::All());
  EXPECT_EQ(accented.Algorithm().EncodePassword(u"\u00e9")[0], 0xE9);

  // An empty user password opens without asking; an empty owner password takes the
  // user password, which then opens as owner.
  PDFEncryptionInfo open(kTestID, PDFEncryptionAlgorithmType::RC40Bit, u"", u"o",
                         PDFDocumentPermissions());
  PDFEncryptionInfo openReader(kTestID, *SavedDictionary(open));
  EXPECT_TRUE(openReader.CheckPassword(3, nullptr));
  EXPECT_FALSE(openReader.AllowPrinting());
  PDFEncryptionInfo sameOwner(kTestID, PDFEncryptionAlgorithmType::RC128Bit, u"pw", u"",
                              PDFDocumentPermissions());
  PasswordAnswers pw{{u"pw"}};
  PDFEncryptionInfo sameOwnerReader(kTestID, *SavedDictionary(sameOwner));
  EXPECT_TRUE(sameOwnerReader.CheckPassword(3, pw.Event()));
  EXPECT_TRUE(sameOwnerReader.Algorithm().IsOwnerKey());
}

TEST(SecurityHandler, CryptFiltersKeyLengthsAndUnsupportedHandlers) {
  PDFEncryptionInfo writer(kTestID, PDFEncryptionAlgorithmType::RC128Bit, u"", u"",
                           PDFDocumentPermissions::All());
  // Revision 4 with the same key: streams under "Identity" stay clear, strings under
  // AES-128; AES data shorter than a block give nothing.
  std::string v4 = test::Serialize(SavedDictionary(writer).get());
  for (const char* from : {"/V 2", "/R 3"}) {
    const size_t at = v4.find(from);
    ASSERT_NE(at, std::string::npos);
    v4[at + 3] = '4';
  }
  v4.insert(v4.rfind(">>"),
            "/CF <</StdCF <</CFM /AESV2 /Length 16>>>> /StmF /Identity /StrF /StdCF");
  PDFStructureParser parser(nullptr);
  const Ref<PDFBase> dictionary =
      parser.ReadObject(std::span(reinterpret_cast<const uint8_t*>(v4.data()), v4.size()), 0);
  ASSERT_TRUE(dictionary);
  PDFEncryptionInfo mixed(kTestID, *static_cast<PDFDictionary*>(dictionary.get()));
  ASSERT_TRUE(mixed.CheckPassword(0, nullptr));
  const PDFBytesArray data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_EQ(mixed.Decrypt(data, 3, 0), data);
  EXPECT_TRUE(mixed.DecryptString(data, 3, 0).empty());
  EXPECT_EQ(mixed.Algorithm().CryptMethodVersion(), PDFCryptMethodVersion::AESV2);

  // A "Length" beyond 128 bits gives a 128-bit key; a key of no bits aborts.
  EXPECT_EQ(
      PDFEncryptionInfo(kTestID, *SavedDictionary(writer, "/Length 4096")).Algorithm().KeyLength(),
      16);
  EXPECT_THROW(PDFEncryptionInfo(kTestID, *SavedDictionary(writer, "/Length 0")),
               PDFAbortException);
  // A "V" or a filter this handler does not know, and writing with AES: a clear error.
  for (const char* extra : {"/V 3", "/Filter /Adobe.PubSec"})
    EXPECT_THROW(PDFEncryptionInfo(kTestID, *SavedDictionary(writer, extra)),
                 PDFEncryptionException)
        << extra;
  EXPECT_THROW(PDFEncryptionInfo(kTestID, PDFEncryptionAlgorithmType::AES, u"", u"",
                                 PDFDocumentPermissions::All()),
               PDFEncryptionException);
  // "O" and "U" of revisions 2 to 4 must be 32 bytes.
  EXPECT_THROW(PDFEncryptionInfo(kTestID, *SavedDictionary(writer, "/O <0102>")),
               PDFAbortException);
}

}  // namespace
}  // namespace qv::pdf
