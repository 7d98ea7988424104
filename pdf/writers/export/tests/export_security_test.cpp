// Password security of exported files: the permission values of both key lengths and
// protected files as qpdf and poppler open them with each password.
#include <gtest/gtest.h>

#include <regex>

#include "core/file_utils.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/export_security.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/tests/export_test_link.h"
#include "platform/graphics/graphic.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Checks password protection from the inside and from the outside. The first tests ask
// PSPDFEncryptCustomHelper for its permission value, key, file identifier and padded passwords,
// and see that an export with a password it cannot encode is refused. The later ones write whole
// files, either through ExportToPDFFile with a link that draws the pages or through PSPDFFile, and
// let outside programs open or decrypt them. Security options must be set before the file is
// written. Bit turns an action into its place in the AllowActions mask.
uint8_t Bit(PSPDFDocumentAction a) {
  return static_cast<uint8_t>(1u << static_cast<int>(a));
}

TEST(PSPDFSecurityTest, PermissionsAndDictionary) {
  const struct {
    PSPDFEncryptKeyLength length;
    uint8_t actions;
    // The /P value as a signed 32-bit number. With 40 bits, -64 has the four permission bits 4, 8,
    // 16 and 32 clear, and adding all of them gives -4. With 128 bits the base is -3904: printing
    // adds 4 and gives -3900, copying adds 16 and gives -3888. All actions there add 4, 8, 16, 32,
    // 1024 and 2048, which makes -772.
    int32_t p;
  } cases[] = {
      {PSPDFEncryptKeyLength::pekl40, PSPDFSecurityOptions::kAllActions, -4},
      {PSPDFEncryptKeyLength::pekl40, 0, -64},
      // High-resolution printing and assembly have no bit in revision 2.
      {PSPDFEncryptKeyLength::pekl40,
       static_cast<uint8_t>(Bit(PSPDFDocumentAction::pdaPrintHighResolution) |
                            Bit(PSPDFDocumentAction::pdaDocumentAssemble)),
       -64},
      {PSPDFEncryptKeyLength::pekl128, PSPDFSecurityOptions::kAllActions, -772},
      {PSPDFEncryptKeyLength::pekl128, Bit(PSPDFDocumentAction::pdaPrint), -3900},
      {PSPDFEncryptKeyLength::pekl128, Bit(PSPDFDocumentAction::pdaContentCopy), -3888},
  };
  for (const auto& c : cases) {
    PSPDFSecurityOptions options;
    options.Enabled = true;
    options.KeyLength = c.length;
    options.AllowActions = c.actions;
    auto helper = PSPDFEncryptCustomHelper::Make(options);
    EXPECT_EQ(helper->EncryptionFlags(), c.p) << int(c.actions);
    // The key length in bytes: 40 / 8 = 5 and 128 / 8 = 16.
    EXPECT_EQ(helper->Key().size(), c.length == PSPDFEncryptKeyLength::pekl40 ? 5u : 16u);
    EXPECT_EQ(helper->FileID().size(), 32u);
  }
  // Every save gets its own identifier and key.
  PSPDFSecurityOptions options;
  options.Enabled = true;
  // Both come from the same options, so a difference can only be made within Make.
  auto a = PSPDFEncryptCustomHelper::Make(options), b = PSPDFEncryptCustomHelper::Make(options);
  EXPECT_NE(a->FileID(), b->FileID());
  EXPECT_NE(a->Key(), b->Key());
  // Off: bytes stay as they are.
  options.Enabled = false;
  auto off = PSPDFEncryptCustomHelper::Make(options);
  uint8_t bytes[3] = {1, 2, 3};
  off->EncryptBuffer(bytes, 3, 5);
  EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], 6);
  // Only the first 32 bytes of a password count.
  EXPECT_EQ(PSPDFEncryptCustomHelper::PadPassword(u"0123456789012345678901234567890123456789"),
            PSPDFEncryptCustomHelper::PadPassword(u"01234567890123456789012345678901"));
}

TEST(PSPDFSecurityTest, PasswordsInDocumentEncoding) {
  const struct {
    const char16_t* password;
    // One byte a character, so "Grüße" takes 5 bytes, not the 7 of its UTF-8 form.
    std::vector<uint8_t> bytes;  // before the padding
  } cases[] = {
      {u"€uro", {0xA0, 'u', 'r', 'o'}},
      {u"Grüße", {'G', 'r', 0xFC, 0xDF, 'e'}},
      {u"\u2018q\u2019•", {0x8F, 'q', 0x90, 0x80}},
  };
  for (const auto& c : cases) {
    const auto padded = PSPDFEncryptCustomHelper::PadPassword(c.password);
    // Compares just the password's own part; the padded form is longer than these bytes.
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), padded.begin())) << core::U8(c.password);
    // The first padding byte comes right after the password, at index 4 for the four characters of
    // the first case.
    EXPECT_EQ(padded[c.bytes.size()], 0x28) << core::U8(c.password);  // the padding follows
  }
  // A character the encoding lacks is refused with a message naming it, before the pages
  // are built, and the export keeps the file there was.
  qv::test::TempDir dir;
  const core::String path = dir.File(u"kept.pdf");
  // A known content, so that a file replaced or cut short by the refused export shows.
  core::WriteFileAtomic(path, std::string_view("old"));
  const struct {
    const char16_t* password;
    // The first character that cannot be encoded, in quotes. In the second password the plain a is
    // passed over, and the other character, two UTF-16 units long, must be shown whole and not as
    // half a pair.
    const char* shown;
  } refused[] = {{u"Жук", "\"Ж\""}, {u"a\U0001F600", "\"\U0001F600\""}};
  for (const auto& c : refused) {
    bool rendered = false;
    // A link with one page, whose callback does nothing but record that drawing was reached.
    test::CallbackReportLink link(1, [&](PSPDFReportRenderCanvas&, int32_t) { rendered = true; });
    link.PDFExportOptions().SecurityOptions.Enabled = true;
    link.PDFExportOptions().SecurityOptions.OwnerPassword = c.password;
    try {
      ExportToPDFFile(path, link, false, nullptr);
      // Reached when the export did not throw; the password must not be dropped or altered in
      // silence.
      ADD_FAILURE() << c.shown;
    } catch (const PSPDFException& e) {
      EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << e.what();
    }
    EXPECT_EQ(core::ReadFileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(rendered) << "refused only after the pages were built";
  }
}

TEST(PSPDFSecurityTest, ProtectedFilesOpenInQpdfAndPoppler) {
  if (qv::test::FindProgram("qpdf").empty() || qv::test::FindProgram("pdftotext").empty() ||
      qv::test::FindProgram("pdfinfo").empty()) {
    QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  }
  qv::test::TempDir dir;
  // 36 bytes, all ASCII, so cutting it at 32 bytes cannot split a character. It is a named string
  // because the table keeps a pointer into it.
  const std::string longUser = "user-password-of-more-than-32-bytes!";
  const struct {
    PSPDFEncryptKeyLength length;
    const char* user;
    const char* owner;
    // As qpdf prints it: 40-bit keys give revision 2 and 128-bit keys revision 3.
    const char* revision;
  } cases[] = {
      {PSPDFEncryptKeyLength::pekl40, "user", "owner", "R = 2"},
      {PSPDFEncryptKeyLength::pekl128, "user", "owner", "R = 3"},
      {PSPDFEncryptKeyLength::pekl128, "", "", "R = 3"},
      {PSPDFEncryptKeyLength::pekl128, longUser.c_str(), "", "R = 3"},
      {PSPDFEncryptKeyLength::pekl128, "€uro", "Eigentümer", "R = 3"},
      {PSPDFEncryptKeyLength::pekl40, "€uro", "", "R = 2"},
  };
  int index = 0;
  for (const auto& c : cases) {
    const core::String path = dir.File(u"protected" + core::IntToStr(index++) + u".pdf");
    // Pages are numbered from 0 here. The two texts differ so that both pages can be looked for in
    // the extracted text.
    test::CallbackReportLink link(2, [&](PSPDFReportRenderCanvas& canvas, int32_t page) {
      canvas.DrawText({96, 96, 720, 130}, page == 0 ? u"Protected text" : u"Second page",
                      {u"DejaVu Sans", 14}, 0, 0x202020, 0, 1);
    });
    PSPDFReportExportOptions& options = link.PDFExportOptions();
    options.SecurityOptions.Enabled = true;
    options.SecurityOptions.KeyLength = c.length;
    options.SecurityOptions.UserPassword = core::U16(c.user);
    options.SecurityOptions.OwnerPassword = core::U16(c.owner);
    // Takes one action away from the default set. The complement is computed as an int, hence the
    // cast back to the mask's type. The permissions printed below must show copying refused and
    // printing still allowed.
    options.SecurityOptions.AllowActions &=
        static_cast<uint8_t>(~Bit(PSPDFDocumentAction::pdaContentCopy));
    // Without the file the program runs below would say nothing about encryption.
    ASSERT_TRUE(ExportToPDFFile(path, link, false, nullptr));
    const std::string pdf = core::U8(path);
    const std::string user = c.user;
    std::string shown;
    EXPECT_EQ(qv::test::RunProgram({"qpdf", "--show-encryption", "--password=" + user, pdf}, shown),
              0)
        << shown;
    EXPECT_NE(shown.find(c.revision), std::string::npos) << shown;
    EXPECT_NE(shown.find("extract for any purpose: not allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("print low resolution: allowed"), std::string::npos) << shown;
    // Both passwords open the file; the user password truncated to 32 bytes too.
    std::vector<std::string> passwords = {user};
    // An empty owner password is not tried as one of its own.
    if (*c.owner) passwords.push_back(c.owner);
    // Only 32 bytes of a password count, so the shortened one must open the file as well.
    if (user.size() > 32) passwords.push_back(user.substr(0, 32));
    for (const std::string& password : passwords) {
      std::string check, text;
      EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", "--password=" + password, pdf}, check), 0)
          << password << "\n"
          << check;
      // Poppler takes a password's bytes as they stand: the document-encoded ones here,
      // where qpdf above encodes the typed (UTF-8) form itself.
      const core::String typed = core::U16(password);
      const auto key = PSPDFEncryptCustomHelper::PadPassword(typed);
      // Cuts the padding off again. The encoding has one byte for each UTF-16 unit of these
      // passwords, so "€uro" gives 4 bytes although its UTF-8 form has 6, and a long password
      // stops at 32.
      const std::string bytes(key.begin(), key.begin() + std::min<size_t>(32, typed.size()));
      // The final "-" sends the text to standard output. The exit status is not looked at; the
      // words found below decide.
      qv::test::RunProgram({"pdftotext", password == c.owner ? "-opw" : "-upw", bytes, pdf, "-"},
                           text);
      EXPECT_NE(text.find("Protected text"), std::string::npos) << password << "\n" << text;
      EXPECT_NE(text.find("Second page"), std::string::npos) << text;
    }
    std::string info;
    const int status = qv::test::RunProgram({"pdfinfo", pdf}, info);
    // With an empty user password the file opens without asking, and pdfinfo was given none, so it
    // must still report the encryption.
    if (user.empty()) {
      EXPECT_NE(info.find("Encrypted:"), std::string::npos) << info;
      EXPECT_NE(info.find("yes"), std::string::npos) << info;
    } else {
      // No password, or a wrong one, opens nothing.
      EXPECT_NE(status, 0) << info;
      std::string wrong;
      EXPECT_NE(qv::test::RunProgram({"qpdf", "--check", "--password=wrong", pdf}, wrong), 0);
    }
  }
}

// An indexed image's palette is a string of the image's object: it is encrypted with the
// object, so that a reader decrypts the picture's own colours.
TEST(PSPDFSecurityTest, AnIndexedImagesPaletteIsEncryptedWithItsObject) {
  if (qv::test::FindProgram("qpdf").empty()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  // The plain file sets the standard: the protected one must give the same palette once decrypted.
  for (bool protect : {false, true}) {
    PSPDFFile file;
    platform::graphics::PngImage png;
    png.CreateBlank(3, 8, 4, 2);  // a palette picture of one colour, black
    file.AddPage()->Content().DrawGraphic(std::make_unique<PSPDFGraphicInfo>(png));
    if (protect) {
      PSPDFSecurityOptions security;
      security.Enabled = true;
      // Set before SaveToFile. The passwords stay at their defaults, and qpdf below is given none.
      file.SetSecurityOptions(security);
    }
    const core::String path = dir.File(protect ? u"protected.pdf" : u"plain.pdf");
    file.SaveToFile(path);
    const std::string clear = core::U8(dir.File(u"clear.pdf"));
    std::string out;
    // Takes the encryption off and writes the objects uncompressed and outside object streams, so
    // the palette can be found as text.
    ASSERT_EQ(
        qv::test::RunProgram(
            {"qpdf", "--qdf", "--object-streams=disable", "--decrypt", core::U8(path), clear}, out),
        0)
        << out;
    const std::vector<uint8_t> bytes = core::ReadFileBytes(dir.File(u"clear.pdf"));
    const std::string pdf(bytes.begin(), bytes.end());
    // One palette entry: the highest index is 0 and its three bytes are black. A palette written
    // without encryption in the protected file would be changed by the decryption and come out as
    // other bytes. The pattern allows for spacing and for either case of the hex digits.
    EXPECT_TRUE(std::regex_search(
        pdf, std::regex(R"(/Indexed\s*/DeviceRGB\s*0\s*<000000>)", std::regex::icase)))
        << (protect ? "protected" : "plain") << "\n"
        << pdf.substr(0, 3000);
  }
}

}  // namespace
}  // namespace qv::pdf
