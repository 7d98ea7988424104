/*
 * Checks two kinds of password verifier, a salted hash with a spin count and a 16-bit key word,
 * and the protection options that carry them. Verifiers are made from a password or from values
 * set one by one, and CheckPassword works with the values held at that moment. The options keep
 * stored permissions apart from actual ones, which also depend on whether protection is on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"

namespace qv::sheet {
namespace {

using platform::crypto::HashAlgorithmType;

TEST(StrongProtection, NewVerifiers) {
  // Two verifiers of one password get different salts and so different hashes, which is why hashes
  // cannot be compared to tell whether passwords match.
  SpreadSheetStrongProtectionInfo a(u"pass"), b(u"pass");
  EXPECT_EQ(a.SpinCount(), 10000);
  EXPECT_EQ(a.HashAlgorithm(), HashAlgorithmType::SHA256);
  ASSERT_EQ(a.SaltValue().size(), 64u);
  EXPECT_TRUE(
      std::none_of(a.SaltValue().begin(), a.SaltValue().end(), [](uint8_t x) { return x == 0; }));
  EXPECT_EQ(a.HashValue().size(), 32u);
  EXPECT_NE(a.SaltValue(), b.SaltValue());
  EXPECT_NE(a.HashValue(), b.HashValue());
  EXPECT_FALSE(a.CheckPassword(u"Pass"));
  EXPECT_TRUE(a.CheckPassword(u"pass"));
  EXPECT_EQ(a.Password(), u"pass");
}

TEST(StrongProtection, KnownHashEqualsPythonHashlib) {
  const char* script = std::getenv("QV_PROTECTION_HASH_SCRIPT");
  if (!script || test::FindProgram("python3").empty())
    QV_PEER_MISSING() << "python3 is not installed";
  SpreadSheetStrongProtectionInfo info;
  info.SetSaltValueAsString(u"AAECAwQFBgcICQoLDA0ODw==");  // bytes 0 to 15
  info.SetSpinCount(10000);
  std::string output;
  ASSERT_EQ(
      test::RunProgram({"python3", script, "Kennwort \u00FC", "AAECAwQFBgcICQoLDA0ODw==", "10000"},
                       output),
      0)
      << output;
  // The script's line end must not become part of the hash text. Output of line ends alone is
  // emptied, since npos + 1 wraps to 0.
  output.erase(output.find_last_not_of("\r\n") + 1);
  info.SetHashValueAsString(core::U16(output));
  EXPECT_EQ(info.HashValue().size(), 32u);
  EXPECT_TRUE(info.CheckPassword(u"Kennwort \u00FC"));
  EXPECT_FALSE(info.CheckPassword(u"Kennwort u"));
}

TEST(StrongProtection, ValuesFromFilesAreCheckedSafely) {
  SpreadSheetStrongProtectionInfo hostile;
  hostile.SetSaltValueAsString(u"AAEC");
  hostile.SetHashValueAsString(u"AAEC");
  hostile.SetSpinCount(2000000000);
  EXPECT_THROW(hostile.CheckPassword(u"x"), SpreadSheetError);
  EXPECT_EQ(hostile.SpinCount(), 2000000000);  // kept, so a save writes it back
  // A small count takes the spin limit out of play, so the next two throws come from the
  // algorithm.
  hostile.SetSpinCount(10);
  hostile.SetHashAlgorithm(HashAlgorithmType::None);
  EXPECT_THROW(hostile.CheckPassword(u"x"), SpreadSheetError);
  hostile.SetHashAlgorithm(HashAlgorithmType::MAC);
  EXPECT_THROW(hostile.CheckPassword(u"x"), SpreadSheetError);
  // Another algorithm works with the values given.
  hostile.SetHashAlgorithm(HashAlgorithmType::SHA512);
  // AAEC decodes to three bytes, which cannot equal a 64-byte SHA-512 digest, so the check answers
  // false instead of throwing.
  EXPECT_FALSE(hostile.CheckPassword(u"x"));
}

TEST(StandardProtection, KeyWordAndItsText) {
  SpreadSheetStandardProtectionInfo info(u"password");
  EXPECT_EQ(info.KeyWord(), 0x83AF);
  EXPECT_EQ(info.KeyWordAsString(), u"83AF");
  EXPECT_TRUE(info.CheckPassword(u"password"));
  EXPECT_FALSE(info.CheckPassword(u"Password"));
  // The text is padded to four digits, so 0x0A1 gives 00A1. Reading accepts short and lower-case
  // text and takes the first four digits of a longer one: CBEB99 gives 0xCBEB, which matches the
  // password test.
  info.SetKeyWord(0x0A1);
  EXPECT_EQ(info.KeyWordAsString(), u"00A1");
  info.SetKeyWordAsString(u"7f");
  EXPECT_EQ(info.KeyWord(), 0x7F);
  info.SetKeyWordAsString(u"CBEB99");
  EXPECT_EQ(info.KeyWord(), 0xCBEB);
  EXPECT_TRUE(info.CheckPassword(u"test"));
}

TEST(ProtectionOptions, PermissionsAndCouplings) {
  int changes = 0;
  SpreadSheetSheetProtectionOptions options([&] { ++changes; });
  using P = SpreadSheetSheetPermission;
  EXPECT_TRUE(options.Permission(P::AllowEditContainers));
  EXPECT_FALSE(options.Permission(P::AllowSort));
  for (int i = 0; i < kSheetPermissionCount; ++i)
    EXPECT_TRUE(options.ActualPermission(static_cast<P>(i)));  // protection off
  options.SetProtected(true);
  EXPECT_FALSE(options.ActualPermission(P::AllowSort));
  // Denying unlocked cells also denies locked ones, and allowing locked cells allows unlocked ones
  // again. With SetProtected that makes three callbacks, one per call, the coupled change
  // included.
  options.SetPermission(P::AllowSelectUnlockedCells, false);
  EXPECT_FALSE(options.Permission(P::AllowSelectLockedCells));
  options.SetPermission(P::AllowSelectLockedCells, true);
  EXPECT_TRUE(options.Permission(P::AllowSelectUnlockedCells));
  EXPECT_EQ(changes, 3);
  options.SetProtected(true);
  EXPECT_EQ(changes, 3);

  SpreadSheetSheetProtectionOptions copy;
  options.SetProtectionInfo(std::make_shared<SpreadSheetStandardProtectionInfo>(u"a"));
  copy.Assign(options);
  EXPECT_EQ(copy.ProtectionInfo(), options.ProtectionInfo());  // shared
  EXPECT_TRUE(copy.Protected());

  CustomSpreadSheet book;
  // Protecting the book through its behavior options withdraws the stored permission to change the
  // structure as well as the actual one.
  book.OptionsBehavior().SetProtected(true);
  EXPECT_FALSE(book.OptionsProtection().AllowChangeStructure());
  EXPECT_TRUE(book.OptionsBehavior().Protected());
  EXPECT_FALSE(book.OptionsProtection().ActualAllowChangeStructure());
}

}  // namespace
}  // namespace qv::sheet
