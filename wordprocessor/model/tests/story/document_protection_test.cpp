// Document protection: enforcing with and without a password, the stored hashes against an
// independent computation, checking and lifting, and which ranges and sections may be
// edited under protection.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/crypto/password_hash.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/range_editable_checker.h"

namespace qv::wp {
namespace document_protection_test {

using Bytes = std::vector<uint8_t>;
using Calc = platform::crypto::PasswordHashCodeCalculator;

// Computed with Python's hashlib: the word-processor hash of "Secret1" (legacy key as 8
// upper-case hex digits in UTF-16LE, SHA-1 of salt 1..16 and that text, then 100,000 rounds
// of SHA-1 over the digest and the round number), and SHA-1 of "Secret1" in UTF-16LE.
const Bytes kSecretRichTextHash = {0x99, 0xC6, 0xFF, 0x14, 0xE6, 0x22, 0x5A, 0x9D, 0xA9, 0x83,
                                   0x3A, 0xB4, 0xC3, 0xBC, 0xFF, 0x9F, 0xDA, 0xBB, 0xD8, 0xCD};
const Bytes kSecretOpenOfficeHash = {0x05, 0x27, 0x3C, 0xEC, 0x84, 0x02, 0x56, 0xBE, 0x72, 0xAC,
                                     0x43, 0x69, 0xD4, 0xDB, 0x98, 0x59, 0xE6, 0x09, 0xD4, 0x5B};

PieceTable* MainOf(const DocumentModel& model) { return static_cast<PieceTable*>(model.MainPart()); }

// "0123456789" then "abcdefghij" in a second paragraph (positions 11 to 21).
std::unique_ptr<DocumentModel> TwoParagraphs() {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainOf(*model);
  story->InsertText(0, u"0123456789");
  story->InsertParagraph(10);
  story->InsertText(11, u"abcdefghij");
  return model;
}

RangePermission* AddPermission(PieceTable* story, int32_t start, int32_t end,
                               const String& user, const String& group = {}) {
  auto permission = std::make_unique<RangePermission>(story, start, end);
  permission->SetUserName(user);
  permission->SetGroup(group);
  RangePermission* result = permission.get();
  story->AddRangePermissionCore(std::move(permission));
  return result;
}

TEST(DocumentProtectionTest, EnforceCheckAndRemove) {
  auto model = TwoParagraphs();
  DocumentProtectionProperties& p = model->ProtectionProperties();
  EXPECT_FALSE(model->IsDocumentProtectionEnabled());
  EXPECT_TRUE(MainOf(*model)->CanEditRange(0, 5));

  // Without a password: protected, nothing stored, any password lifts it.
  model->EnforceDocumentProtection(u"");
  EXPECT_TRUE(model->IsDocumentProtectionEnabled());
  EXPECT_EQ(p.HashAlgorithmType(), HashAlgorithmType::None);
  EXPECT_EQ(p.HashIterationCount(), 0);
  for (const ProtectionBytes* bytes : {&p.PasswordPrefix(), &p.PasswordHash(),
                                       &p.Word2003PasswordHash(), &p.OpenOfficePasswordHash()})
    EXPECT_TRUE(ProtectionBytesOf(*bytes).empty());
  EXPECT_FALSE(MainOf(*model)->CanEditRange(0, 5));
  EXPECT_TRUE(model->RemoveDocumentProtection(u"anything"));
  EXPECT_FALSE(model->IsDocumentProtectionEnabled());

  model->EnforceDocumentProtection(u"Secret1");
  const Bytes salt = ProtectionBytesOf(p.PasswordPrefix());
  ASSERT_EQ(salt.size(), 16u);
  for (uint8_t byte : salt) EXPECT_NE(byte, 0);
  EXPECT_EQ(p.HashAlgorithmType(), HashAlgorithmType::SHA1);
  EXPECT_EQ(p.HashIterationCount(), 100000);
  EXPECT_EQ(ProtectionBytesOf(p.PasswordHash()),
            Calc::CalculateRichTextPasswordHash(u"Secret1", salt, 100000, HashAlgorithmType::SHA1));
  EXPECT_EQ(ProtectionBytesOf(p.Word2003PasswordHash()), Calc::CalculateLegacyPasswordHash(u"Secret1"));
  EXPECT_EQ(ProtectionBytesOf(p.OpenOfficePasswordHash()), kSecretOpenOfficeHash);
  // The stored hash matches the independent computation once the salt is the known one.
  p.SetPasswordPrefix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_EQ(Calc::CalculateRichTextPasswordHash(u"Secret1", ProtectionBytesOf(p.PasswordPrefix()),
                                                100000, HashAlgorithmType::SHA1),
            kSecretRichTextHash);
  p.SetPasswordPrefix(salt);

  // Every format checks its preferred hash.
  for (RichTextDocumentFormat format :
       {RichTextDocumentFormat::OpenXml, RichTextDocumentFormat::Rtf,
        RichTextDocumentFormat::Undefined}) {
    model->GetDocumentSaveOptions().SetCurrentFormat(format);
    EXPECT_FALSE(model->CheckDocumentProtectionPassword(u"secret1"));
    EXPECT_TRUE(model->CheckDocumentProtectionPassword(u"Secret1"));
  }
  const Bytes firstHash = ProtectionBytesOf(p.PasswordHash());
  model->EnforceDocumentProtection(u"Secret1");
  EXPECT_NE(ProtectionBytesOf(p.PasswordPrefix()), salt);
  EXPECT_NE(ProtectionBytesOf(p.PasswordHash()), firstHash);

  EXPECT_FALSE(model->RemoveDocumentProtection(u"wrong"));
  EXPECT_TRUE(model->IsDocumentProtectionEnabled());
  EXPECT_TRUE(model->RemoveDocumentProtection(u"Secret1"));
  EXPECT_FALSE(model->IsDocumentProtectionEnabled());
  EXPECT_EQ(p.ProtectionType(), DocumentProtectionType::ReadOnly);
  EXPECT_FALSE(ProtectionBytesOf(p.PasswordHash()).empty());

  // Enforced with protection type None is no protection.
  p.SetEnforceProtection(true);
  p.SetProtectionType(DocumentProtectionType::None);
  EXPECT_FALSE(model->IsDocumentProtectionEnabled());
}

// A document that stores only one of the hashes (as other programs write them) is checked
// against that hash in every format; an empty preferred hash lets no password through.
TEST(DocumentProtectionTest, OnlyOneHashStored) {
  struct Case {
    bool Legacy;  // else the OpenDocument hash
    RichTextDocumentFormat Format;
  };
  const Case cases[] = {{true, RichTextDocumentFormat::Rtf},
                        {true, RichTextDocumentFormat::OpenXml},
                        {true, RichTextDocumentFormat::Undefined},
                        {false, RichTextDocumentFormat::Rtf},
                        {false, RichTextDocumentFormat::OpenXml},
                        {false, RichTextDocumentFormat::PlainText}};
  for (const Case& c : cases) {
    auto model = TwoParagraphs();
    DocumentProtectionProperties& p = model->ProtectionProperties();
    model->GetDocumentSaveOptions().SetCurrentFormat(c.Format);
    p.SetEnforceProtection(true);
    p.SetProtectionType(DocumentProtectionType::ReadOnly);
    if (c.Legacy)
      p.SetWord2003PasswordHash(Calc::CalculateLegacyPasswordHash(u"pw"));
    else
      p.SetOpenOfficePasswordHash(Calc::CalculateOpenOfficePasswordHash(u"pw"));
    const int format = static_cast<int>(c.Format);
    EXPECT_FALSE(model->RemoveDocumentProtection(u"other")) << c.Legacy << format;
    EXPECT_TRUE(model->IsDocumentProtectionEnabled()) << c.Legacy << format;
    EXPECT_TRUE(model->RemoveDocumentProtection(u"pw")) << c.Legacy << format;
  }
  auto model = TwoParagraphs();
  EXPECT_FALSE(model->CheckPasswordHash({}, {}));
  EXPECT_FALSE(model->CheckPasswordHash({1, 2}, {1, 2, 3}));
  EXPECT_TRUE(model->CheckPasswordHash({1, 2, 3}, {1, 2, 3}));
}

TEST(DocumentProtectionTest, EditableRangesUnderProtection) {
  struct Case {
    const char16_t* User;
    const char16_t* EMail;
    const char16_t* PermissionUser;
    const char16_t* PermissionGroup;
    int32_t Start, End;
    bool Granted, Editable;
  };
  // The permission covers 2 to 8 of the first paragraph unless the user is "tail" (11 to
  // the end of the story).
  const Case cases[] = {
      {u"ann", u"", u"ANN", u"", 3, 6, true, true},                        // user, any case
      {u"bob", u"ann@example.com", u"ann@example.com", u"", 2, 8, true, true},  // e-mail
      {u"", u"", u"", u"Everyone", 4, 5, true, true},                      // everyone
      {u"bob", u"", u"ann", u"", 3, 6, false, false},                      // not granted
      {u"ann", u"", u"ann", u"", 1, 6, true, false},                       // only overlaps
      {u"ann", u"", u"ann", u"", 6, 9, true, false},                       // overlaps the end
      {u"tail", u"", u"tail", u"", 12, 40, true, true},                    // past the end
  };
  for (const Case& c : cases) {
    auto model = TwoParagraphs();
    PieceTable* story = MainOf(*model);
    const bool tail = String(c.User) == u"tail";
    RangePermission* permission = AddPermission(story, tail ? 11 : 2,
                                                tail ? story->DocumentEndLogPosition() : 8,
                                                c.PermissionUser, c.PermissionGroup);
    model->GetAuthenticationOptions().SetUserName(c.User);
    model->GetAuthenticationOptions().SetEMail(c.EMail);
    EXPECT_TRUE(story->CanEditRange(c.Start, c.End));
    model->EnforceDocumentProtection(u"");
    EXPECT_EQ(story->CanEditRange(c.Start, c.End), c.Editable) << core::U8(c.User) << c.Start;
    // The looser test takes any touch.
    EXPECT_EQ(story->GetRangeEditableChecker().CheckIntersectsWithPermission(*permission, 1, 3),
              !tail && c.Granted);
  }

  // A section inside one granted permission may be edited, another one not.
  auto model = TwoParagraphs();
  PieceTable* story = MainOf(*model);
  auto* first = static_cast<Section*>(model->Sections()->Items(0));
  first->SetLastParagraphIndex(0);
  std::unique_ptr<CustomSection> next = model->CreateSection();
  next->SetFirstParagraphIndex(1);
  next->SetLastParagraphIndex(1);
  auto* second = static_cast<Section*>(next.get());
  model->Sections()->Add(std::move(next));
  AddPermission(story, 11, story->DocumentEndLogPosition(), u"", u"Everyone");
  model->EnforceDocumentProtection(u"");
  EXPECT_FALSE(model->CanEditSection(*first));
  EXPECT_TRUE(model->CanEditSection(*second));
}

}  // namespace document_protection_test
}  // namespace qv::wp
