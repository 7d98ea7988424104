#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/security_handler.h"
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
