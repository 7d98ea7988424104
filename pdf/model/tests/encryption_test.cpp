/*
 * Checks protected documents in round trips: a document is written or re-saved with RC4, loaded
 * again here with a typed password, and read by qpdf and pdftotext for a second opinion.
 * SaveProtected builds the simple RC4 files in memory, and qpdf makes the peer files, including
 * the AES ones that cannot be written here. Objects are also cloned straight into an encrypted
 * repository, without a file between. Peer programs need a file on disk, so whatever they read
 * first goes into a temporary directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writing_context.h"
#include "pdf/model/security_options.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// The identifier the test writer puts in the trailer.
const PDFDocumentID kWriterID = {PDFBytesArray{0x01, 0x23, 0x45, 0x67},
                                 PDFBytesArray{0x89, 0xAB, 0xCD, 0xEF}};

// Gives the bytes of the whole file. User and owner passwords differ, so a test that opens the
// result with one of them knows which one did it.
std::string SaveProtected(test::TestDocument& document, PDFEncryptionAlgorithmType algorithm) {
  PDFSecurityOptions options;
  options.Enabled = true;
  options.Algorithm = algorithm;
  options.UserPassword = u"user";
  options.OwnerPassword = u"owner";
  core::MemoryStream stream;
  {
    // The key of an RC4 file is derived from the first identifier string among other things, so
    // the encryption info has to be made from the same identifier the trailer carries; with
    // another one the right password would fail. The block ends the writer's life before the
    // stream's bytes are taken.
    test::TestDocumentWriter writer(&stream, document, CreateEncryptionInfo(options, kWriterID));
    writer.Write();
  }
  return std::string(stream.Data().begin(), stream.Data().end());
}

TEST(ProtectedSaves, Rc4DocumentsOpenInPeersAndHereWithTheirPasswords) {
  for (auto algorithm :
       {PDFEncryptionAlgorithmType::RC40Bit, PDFEncryptionAlgorithmType::RC128Bit}) {
    test::TestDocument document;
    document.AddPage("Protected text");
    document.info->title = u"Secret title";
    const std::string pdf = SaveProtected(document, algorithm);
    // Compression alone would hide the text as well, so the "/Encrypt" check that follows is
    // needed to tell the two apart.
    EXPECT_EQ(pdf.find("Protected text"), std::string::npos);
    EXPECT_NE(pdf.find("/Encrypt "), std::string::npos);

    PDFDocument reader;
    test::LoadBytes(reader, pdf, "user");
    EXPECT_EQ(reader.PageCount(), 1);
    ASSERT_TRUE(reader.EncryptionInfo());
    EXPECT_EQ(reader.EncryptionInfo()->GetType(), algorithm);
    ASSERT_TRUE(reader.Information());
    // Strings are encrypted one by one, apart from the streams, so the title tests a path the
    // page's contents do not cover.
    EXPECT_EQ(reader.Information()->GetTextString(u"Title"), u"Secret title");

    // Without the peers the loop goes on instead of ending the test: the second key length and the
    // AES refusal below need no program.
    if (!test::HaveQpdf() || qv::test::FindProgram("pdftotext").empty()) continue;
    qv::test::TempDir dir;
    const std::string path = core::U8(dir.Write(u"protected.pdf", pdf));
    std::string output;
    // qpdf ends with 0 only when it has neither errors nor warnings to report.
    EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", "--password=user", path}, output), 0)
        << output;
    EXPECT_NE(output.find("No syntax or stream encoding errors"), std::string::npos) << output;
    EXPECT_EQ(qv::test::RunProgram({"pdftotext", "-upw", "user", path, "-"}, output), 0) << output;
    EXPECT_NE(output.find("Protected text"), std::string::npos) << output;
  }
  // Saving with AES is refused before anything is written.
  PDFSecurityOptions aes;
  aes.Enabled = true;
  aes.Algorithm = PDFEncryptionAlgorithmType::AES;
  EXPECT_THROW(CreateEncryptionInfo(aes, kWriterID), PDFEncryptionException);
  // Options left at their defaults ask for no protection, which gives a null info and not an
  // exception.
  EXPECT_EQ(CreateEncryptionInfo(PDFSecurityOptions(), kWriterID), nullptr);
}

// qpdf encodes a typed password in PDFDocEncoding, our own writer in code page 1252; they
// differ in signs such as the euro, and either file opens with the password as typed.
TEST(ProtectedSaves, PasswordsWithSignsOpenInBothEncodings) {
  test::TestDocument document;
  document.AddPage("Protected text");
  PDFSecurityOptions options;
  options.Enabled = true;
  options.Algorithm = PDFEncryptionAlgorithmType::RC128Bit;
  // The euro, the en dash and the curly quotes are 80, 96, 93 and 94 (hex) in code page 1252, but
  // A0, 85, 8D and 8E in PDFDocEncoding. The two encodings thus give different password bytes and
  // different keys.
  options.UserPassword = u"\u20ACuro \u2013 \u201Cok\u201D";
  options.OwnerPassword = u"owner";
  core::MemoryStream stream;
  {
    test::TestDocumentWriter writer(&stream, document, CreateEncryptionInfo(options, kWriterID));
    writer.Write();
  }
  const std::string ours(stream.Data().begin(), stream.Data().end());
  const std::string typed = core::U8(options.UserPassword);
  PDFDocument reader;
  test::LoadBytes(reader, ours, typed);
  EXPECT_EQ(reader.PageCount(), 1);

  // Stands after the part that needs no peer, so our own file is still tested where qpdf is
  // absent.
  if (!test::HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  for (const char* bits : {"40", "128"}) {
    std::vector<std::string> arguments = {"--allow-weak-crypto", "--encrypt", typed, "owner", bits};
    // qpdf takes this option only with 128 bits, so the 40-bit run must go without it; "--" then
    // closes the list of encryption options.
    if (std::string(bits) == "128") arguments.push_back("--use-aes=n");
    arguments.push_back("--");
    const std::string peer = test::QpdfVariant(dir, std::string("peer") + bits + ".pdf", arguments);
    ASSERT_FALSE(peer.empty()) << bits;
    PDFDocument opened;
    test::LoadBytes(opened, peer, typed);
    EXPECT_GT(opened.PageCount(), 0) << bits;
    PDFDocument owner;
    test::LoadBytes(owner, peer, "owner");
    EXPECT_GT(owner.PageCount(), 0) << bits;
    // A wrong password is asked again; the second question is declined.
    PDFDocument wrong;
    int asked = 0;
    // The answer is just the beginning of the real password. The first call returns true and
    // raises the count to 1; the second returns false and raises it to 2, which ends the questions
    // and makes the load throw.
    wrong.OnGetPassword = [&asked](const void*, core::String& answer) {
      answer = u"\u20ACuro";
      return asked++ == 0;
    };
    core::MemoryStream bytes(peer.data(), peer.size());
    EXPECT_ANY_THROW(wrong.LoadFromStream(bytes)) << bits;
    EXPECT_EQ(asked, 2) << bits;
  }
}

TEST(ProtectedSaves, CopiesIntoPlainAndEncryptedTargetsReadBack) {
  for (bool encrypted : {false, true}) {
    test::TestDocument source;
    test::TestPage& page = source.AddPage("Copied text");
    page.extra.emplace_back(u"Label", MakeRef<PDFString>(u"A label"));
    auto target = MakeRef<PDFDocumentRepository>();
    // The encryption is set before anything is cloned, so the copies are made in a repository that
    // is already encrypted. Both passwords are empty.
    if (encrypted)
      target->SetEncryptionInfo(
          std::make_shared<PDFEncryptionInfo>(kWriterID, PDFEncryptionAlgorithmType::RC128Bit, u"",
                                              u"", PDFDocumentPermissions::All()));
    PDFCloningContext context(*target);
    PDFDictionary* copy = nullptr;
    // The clone arrives through the callback. Anything but a dictionary leaves the pointer null,
    // which the assertion below catches.
    context.CloneTo(&page, [&](PDFBase* object) { copy = dynamic_cast<PDFDictionary*>(object); });
    ASSERT_TRUE(copy) << encrypted;
    EXPECT_EQ(copy->GetTextString(u"Label"), u"A label") << encrypted;
    // The page's contents, copied with it, decrypt and decode to the content stream.
    const PDFBase* reference = copy->GetValue(u"Contents");
    // The entry is a reference, and its number has to be looked up in the target: the copy has its
    // numbering there, not in the source.
    ASSERT_TRUE(reference) << encrypted;
    PDFStream* contents = target->GetStream(reference->Number());
    ASSERT_TRUE(contents) << encrypted;
    const PDFBytesArray data = contents->UncompressedData();
    const std::string text(data.begin(), data.end());
    EXPECT_NE(text.find("(Copied text) Tj"), std::string::npos) << encrypted << " " << text;
  }
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// AES files (128 and 256 bits, one opened with its user password, one that opens without
// a password but restricts printing) saved with RC4 and the password they were opened
// with, and without encryption: each opens in qpdf and here, with its text.
TEST(ProtectedSaves, AesFilesAreSavedWithRc4OrWithoutAPassword) {
  for (const char* tool : {"qpdf", "pdftotext"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  qv::test::TempDir dir;
  // "encrypt" holds qpdf's arguments in its fixed order: user password, owner password, key
  // length, then options up to "--". "password" is the one the file is opened with.
  struct Case {
    const char* name;
    std::vector<std::string> encrypt;
    std::string password;
  };
  const Case cases[] = {
      {"aes128.pdf", {"--encrypt", "user", "owner", "128", "--use-aes=y", "--"}, "user"},
      {"aes256.pdf", {"--encrypt", "user", "owner", "256", "--"}, "user"},
      {"aes256-open.pdf", {"--encrypt", "", "owner", "256", "--print=none", "--"}, ""},
  };
  // The text of the unencrypted fixture is what both saved copies must give back exactly.
  std::string plainText;
  const std::string plain = core::U8(dir.Write(u"plain.pdf", test::LibreOfficeFixture()));
  ASSERT_EQ(qv::test::RunProgram({"pdftotext", plain, "-"}, plainText), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string aes = test::QpdfVariant(dir, c.name, c.encrypt);
    ASSERT_FALSE(aes.empty());
    for (const bool keep : {true, false}) {
      SCOPED_TRACE(keep ? "password kept" : "no password");
      PDFDocument document;
      test::LoadBytes(document, aes, c.password);
      ASSERT_FALSE(document.CanWriteItsEncryption());
      const std::string saved = core::U8(dir.File(keep ? u"kept.pdf" : u"open.pdf"));
      // The cases share one directory and two file names. Without this, "kept.pdf" of the first
      // case would still be there in the second and fail the check that a refused save leaves no
      // file.
      core::DeleteFileAt(core::U16(saved));
      // As read, the file cannot be written: the save says so and writes nothing.
      EXPECT_THROW(document.SaveToFile(core::U16(saved)), PDFEncryptionException);
      EXPECT_FALSE(core::FileExists(core::U16(saved)));
      // The same document that has just refused to save can be saved after this call, so the
      // failed attempt must not have spoiled it.
      document.ReplaceUnwritableEncryption(keep);
      ASSERT_TRUE(document.CanWriteItsEncryption());
      document.SaveToFile(core::U16(saved));
      std::string log, encryption, text;
      const std::string password = "--password=" + c.password;
      EXPECT_EQ(qv::test::RunProgram({"qpdf", password, "--check", saved}, log), 0) << log;
      // The exit code is left unchecked here; the printed text is what the checks below read.
      qv::test::RunProgram({"qpdf", password, "--show-encryption", saved}, encryption);
      ASSERT_EQ(qv::test::RunProgram({"pdftotext", "-upw", c.password, saved, "-"}, text), 0);
      EXPECT_EQ(text, plainText);
      PDFDocument again;
      test::LoadBytes(again, qv::test::ReadFile(core::U16(saved)), c.password);
      EXPECT_EQ(again.PageCount(), document.PageCount());
      if (!keep) {
        EXPECT_NE(encryption.find("File is not encrypted"), std::string::npos) << encryption;
        continue;
      }
      // Revision 3 is the standard handler's 128-bit RC4; AES files carry a higher revision.
      EXPECT_NE(encryption.find("R = 3"), std::string::npos) << encryption;
      EXPECT_TRUE(again.SecurityOptions().Enabled);
      if (!c.password.empty()) {
        // Without the password the copy does not open.
        EXPECT_NE(qv::test::RunProgram({"qpdf", "--check", saved}, log), 0);
      } else {
        // It opens as before, and still may not be printed: the permissions have a random
        // owner password of their own.
        EXPECT_NE(encryption.find("print low resolution: not allowed"), std::string::npos)
            << encryption;
        // Asked of the document that was saved, not of the one read back: a file does not hold the
        // owner password in readable form.
        EXPECT_FALSE(document.SecurityOptions().OwnerPassword.empty());
      }
    }
  }
}

}  // namespace
}  // namespace qv::pdf
