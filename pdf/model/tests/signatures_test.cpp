// Signature dictionaries read from files, signing on save (checked with pdfsig and the
// openssl tool), the certificate checks and the reserved space a signature must fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/catalog.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/forms/signatures.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/exceptions.h"
#include "platform/crypto/certificate.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace qv::pdf {
namespace {

// A one-page file whose form holds one signature field with the dictionary as its value
// (object 6).
std::string SignedFieldFile(const std::string& signature) {
  // Object 5 is field and widget in one, listed under both /Fields and /Annots, and object 4 is
  // not used. The argument becomes the whole body of object 6, so it must be a complete dictionary
  // with its << and >>.
  return test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /SigFlags 3 >> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R] >>"},
       {5,
        "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /V 6 0 R /Rect [0 0 0 0] /P 3 0 R "
        ">>"},
       {6, signature}});
}

// Null stands both for a first field of another type and for a field without a signature, so
// callers assert on the result before using it. The form must hold at least one field. The pointer
// is reached through the document, and the tests use it only while that document lives.
PDFSignature* FieldSignature(PDFDocument& document) {
  auto* field =
      dynamic_cast<PDFInteractiveFormSignatureField*>(document.Catalog()->Form().Fields().Items(0));
  return field ? field->Signature() : nullptr;
}

// The arguments are where the gap starts, where it ends and the file size. The fourth number is
// size minus end: 10000 - 7098 = 2902 in the first row.
TEST(SignatureTest, ByteRangeTextKeepsOffsetsPastFourGigabytes) {
  const struct {
    int64_t start, end, size;
    const char* text;
  } cases[] = {
      {3000, 7098, 10000, "[ 0 3000 7098 2902]"},
      {5000000000, 5000004098, 6000000000, "[ 0 5000000000 5000004098 999995902]"},
      {INT64_MAX - 2, INT64_MAX - 1, INT64_MAX, "[ 0 9223372036854775805 9223372036854775806 1]"},
  };
  for (const auto& c : cases) {
    const std::string text = PDFSignature::ByteRangeText(c.start, c.end, c.size);
    EXPECT_EQ(text, c.text);
    // The text goes into a space of fixed length in a file already written, so even the longest
    // offsets must fit. The last row has two 19-digit numbers and comes to 46 characters.
    EXPECT_LE(text.size(), static_cast<size_t>(PDFSignature::kByteRangeLength));
  }
}

TEST(SignatureTest, ByteRangesAndChangesAsRead) {
  const struct {
    const char* entries;
    std::vector<PDFSignatureByteRange> ranges;
    // In the order of the /Changes array: pages altered, fields altered, fields filled in.
    int32_t pages, fields, filled;
  } cases[] = {
      {"/ByteRange [0 100 200 50] /Changes [1 2 3]", {{0, 100}, {200, 50}}, 1, 2, 3},
      {"/ByteRange [0 100 200] /Changes [1 2]", {}, 0, 0, 0},
      {"/ByteRange [0 -1 200 50]", {}, 0, 0, 0},
      {"/ByteRange [0 100]", {}, 0, 0, 0},
      {"/ByteRange [0 10 (x) 5]", {}, 0, 0, 0},
      // Offsets of a file past 2 GB.
      {"/ByteRange [0 3000000000 3000000100 10]", {{0, 3000000000}, {3000000100, 10}}, 0, 0, 0},
  };
  // One bad element voids the whole array, not just its own pair: [0 100 200] yields no ranges,
  // not {0, 100}. A negative length, a string and a single pair end the same way, and a /Changes
  // with two numbers leaves the three counts at zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    PDFDocument document;
    // Each row gets its own document, so nothing read for one row can show up in the next.
    test::LoadBytes(document, SignedFieldFile(std::string("<< /Type /Sig ") + c.entries + " >>"));
    PDFSignature* signature = FieldSignature(document);
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->ByteRanges(), c.ranges);
    EXPECT_EQ(signature->AlteredPageCount(), c.pages);
    EXPECT_EQ(signature->AlteredInteractiveFormFieldCount(), c.fields);
    EXPECT_EQ(signature->FilledInInteractiveFormFieldCount(), c.filled);
  }
}

// An adbe.pkcs7.sha1 signature of another program reads back as the file has it.
TEST(SignatureTest, ReadSignatureKeepsItsEntries) {
  PDFDocument document;
  test::LoadBytes(document,
                  SignedFieldFile("<< /Type /Sig /Filter /Adobe.PPKMS /SubFilter /adbe.pkcs7.sha1 "
                                  "/Name (Signer) /Location (Riga) /Reason (approval) "
                                  "/ContactInfo (me@example.org) /M (D:20240102030405Z) "
                                  "/Contents <30820102AB00> /ByteRange [0 10 20 30] >>"));
  PDFSignature* signature = FieldSignature(document);
  ASSERT_NE(signature, nullptr);
  EXPECT_EQ(signature->Filter(), u"Adobe.PPKMS");
  EXPECT_EQ(signature->SubFilter(), u"adbe.pkcs7.sha1");
  EXPECT_EQ(signature->Name(), u"Signer");
  EXPECT_EQ(signature->Location(), u"Riga");
  EXPECT_EQ(signature->Reason(), u"approval");
  EXPECT_EQ(signature->ContactInfo(), u"me@example.org");
  // All six bytes come back as the file has them, the closing zero byte included.
  EXPECT_EQ(signature->Content(), (PDFBytesArray{0x30, 0x82, 0x01, 0x02, 0xAB, 0x00}));
  // Counted in days from 30 December 1899, 2 January 2024 is day 45293. The lower bound is loose
  // enough that a time-zone shift cannot fail the test.
  EXPECT_GT(signature->SignTime(), 45000.0);
  // The reserved length is a setting for signing. It stays 0 here and is not taken from the six
  // bytes read.
  EXPECT_EQ(signature->ContentsLength(), 0);
  // A save that drops the signature writes the rest without it; nothing is made up.
  core::MemoryStream stream;
  document.SaveToStream(stream, true);
  // Built from both iterators because a saved file may hold zero bytes, at which a plain C string
  // would end.
  const std::string saved(stream.Data().begin(), stream.Data().end());
  EXPECT_EQ(saved.find("adbe.pkcs7"), std::string::npos);
}

TEST(SignatureTest, ReferencesAndTransformMethods) {
  PDFDocument document;
  test::LoadBytes(
      document,
      SignedFieldFile(
          "<< /Type /Sig /Reference [ 7 0 R"
          " << /TransformMethod /DocMDP /TransformParams << /P 1 >> /Data 1 0 R >>"
          " << /TransformMethod /UR /DigestMethod /SHA256 /TransformParams << /Annots [/Create "
          "/Foo] /Form [/FillIn (Export) /Other] /EF [/Modify] /Document [/FullSave] /Signature "
          "[/Modify /Modify] /Msg (rights) /P true >> >>"
          " << /TransformMethod /FieldMDP /TransformParams << /Action /Include /Fields [(a) (b)] "
          ">> >>"
          " << /TransformMethod /DocMDP /Data << /Type /Catalog >> >>"
          " << /TransformMethod /Unknown >> 42 ] >>") +
          "");
  // Object 7 is missing from the file: the first element resolves to nothing and is
  // skipped like the number.
  PDFSignature* signature = FieldSignature(document);
  ASSERT_NE(signature, nullptr);
  const auto& references = signature->References();
  // Seven elements less the unresolved reference and the number leave five. An element with an
  // unknown method still counts: it keeps its place and only its TransformMethod() is null, so the
  // indexes below follow the file's order.
  ASSERT_EQ(references.size(), 5u);
  // The first reference has no /DigestMethod, so this is the default; the second names SHA256 and
  // keeps it.
  EXPECT_EQ(references[0]->DigestMethod(), u"MD5");
  // /Data names object 1, the document's own catalog, which is why this method is built while the
  // one in references[3] is not.
  auto* docMdp =
      dynamic_cast<PDFDocumentMDPSignatureTransformMethod*>(references[0]->TransformMethod());
  ASSERT_NE(docMdp, nullptr);
  EXPECT_EQ(docMdp->Permission(), PDFDocumentAccessPermission::dapNoChanges);
  // The parameters carry no version entry, so this is the default for this method. Usage rights
  // have a default of their own, 2.2, checked below.
  EXPECT_EQ(docMdp->Version(), u"1.2");

  EXPECT_EQ(references[1]->DigestMethod(), u"SHA256");
  auto* ur =
      dynamic_cast<PDFUsageRightsSignatureTransformMethod*>(references[1]->TransformMethod());
  ASSERT_NE(ur, nullptr);
  PDFPermissionSet<PDFAnnotationPermission> annotations;
  annotations.Include(PDFAnnotationPermission::apCreate);
  // The array reads [/Create /Foo]. /Create accounts for apCreate; apSummaryView is in the set
  // although the array does not name it.
  annotations.Include(PDFAnnotationPermission::apSummaryView);
  EXPECT_EQ(ur->AnnotationUsagePermissions(), annotations);
  PDFPermissionSet<PDFInteractiveFormFieldPermission> fields;
  fields.Include(PDFInteractiveFormFieldPermission::ifpFillIn);
  // Export stands in the array as a string, (Export), and counts just as the name /Export would.
  fields.Include(PDFInteractiveFormFieldPermission::ifpExport);
  fields.Include(PDFInteractiveFormFieldPermission::ifpOnline);
  EXPECT_EQ(ur->InteractiveFormFieldUsagePermissions(), fields);
  EXPECT_TRUE(ur->EmbeddedFileUsagePermissions().Contains(PDFEmbeddedFilePermission::fupModify));
  // /EF lists only /Modify, so a permission it does not list stays out of the set.
  EXPECT_FALSE(ur->EmbeddedFileUsagePermissions().Contains(PDFEmbeddedFilePermission::fupImport));
  EXPECT_TRUE(ur->AllowFullSave());
  EXPECT_FALSE(ur->AllowModifySignature());  // two elements
  EXPECT_EQ(ur->MessageText(), u"rights");
  EXPECT_TRUE(ur->RestrictOtherPermissions());
  EXPECT_EQ(ur->Version(), u"2.2");

  auto* fieldMdp =
      dynamic_cast<PDFFieldMDPSignatureTransformMethod*>(references[2]->TransformMethod());
  ASSERT_NE(fieldMdp, nullptr);
  ASSERT_NE(fieldMdp->Lock(), nullptr);
  EXPECT_EQ(fieldMdp->Lock()->Range(), PDFSignatureFieldLockRange::lrInclude);
  // The names keep the order of the /Fields array.
  EXPECT_EQ(fieldMdp->Lock()->FieldNames(), (std::vector<core::String>{u"a", u"b"}));
  // "Data" naming another dictionary than the catalog, and an unknown method: none.
  EXPECT_EQ(references[3]->TransformMethod(), nullptr);
  EXPECT_EQ(references[4]->TransformMethod(), nullptr);

  PDFDocument plain;
  // This signature has neither /Type nor /TransformParams and is still read. Without /P the
  // permission falls back to form filling and signatures, unlike the explicit 1 above, which
  // allows no changes.
  test::LoadBytes(plain, SignedFieldFile("<< /Reference [<< /TransformMethod /DocMDP >>] >>"));
  auto* noP = dynamic_cast<PDFDocumentMDPSignatureTransformMethod*>(
      FieldSignature(plain)->References().at(0)->TransformMethod());
  ASSERT_NE(noP, nullptr);
  EXPECT_EQ(noP->Permission(), PDFDocumentAccessPermission::dapFormFillingAndSignatures);
}

// --- Signing ---------------------------------------------------------------------------------

struct SigningCertificate {
  // The bytes open with the password given to MakeSigningCertificate. The flag below tells whether
  // the requested key usage is really in the certificate; a test that depends on the usage has to
  // look at it first.
  std::vector<uint8_t> pkcs12;
  bool fromOpenssl = false;
};

// A certificate with its key made by `openssl req` and `openssl pkcs12` with the key
// usage given; without the tool, the test certificate (no key-usage extension).
SigningCertificate MakeSigningCertificate(const qv::test::TempDir& dir, const std::string& usage,
                                          const std::string& password) {
  // The usage is ignored on this path, hence the false: a certificate without the extension
  // restricts nothing.
  if (qv::test::FindProgram("openssl").empty())
    return {qv::test::MakeTestPkcs12(password, "QV Signer", 2048), false};
  // The usage doubles as the file name, so certificates for different usages can share one
  // directory without overwriting each other. It must therefore be usable in a path.
  const std::string base = core::U8(dir.Path()) + "/" + usage;
  std::string log;
  // -nodes leaves the key file unencrypted, so the export below can read it without asking for a
  // password and only the .p12 file is protected.
  const int made =
      qv::test::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                            base + ".key", "-out", base + ".crt", "-days", "30", "-subj",
                            "/CN=QV Signer/O=QV Office", "-addext", "keyUsage=critical," + usage},
                           log);
  // The ASSERT macros work only in functions returning void, so a failed tool is reported by
  // throwing its output, which fails the test with the reason.
  if (made != 0) throw std::runtime_error(log);
  if (qv::test::RunProgram({"openssl", "pkcs12", "-export", "-in", base + ".crt", "-inkey",
                            base + ".key", "-out", base + ".p12", "-passout", "pass:" + password},
                           log) != 0)
    throw std::runtime_error(log);
  const std::vector<uint8_t> bytes = core::ReadFileBytes(core::U16(base + ".p12"));
  return {bytes, true};
}

std::string OnePageFile() {
  // The catalog has no /AcroForm and the page no /Annots. Field and annotation counts therefore
  // start at zero, and the tests can check for zero again after a save. The 200 by 100 page size
  // is what the image test's coordinates rest on.
  return test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R >> >> >>"},
       {4, test::StreamBody("", "BT /F1 12 Tf 10 50 Td (signed page) Tj ET")},
       {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}});
}

void EnableSigning(PDFDocument& document, const std::vector<uint8_t>& pkcs12,
                   const char16_t* password) {
  // A reference into the document: the settings made here stay for its next save, and tests change
  // them further through the same accessor.
  PDFSignatureOptions& options = document.SignatureOptions();
  options.Enabled = true;
  options.Signature.LoadCertificate(pkcs12, password);
  options.Signature.Reason = u"approval";
  options.Signature.Location = u"Riga";
  options.Signature.ContactInfo = u"signer@example.org";
}

// The signed ranges of a file through its "ByteRange" text.
std::vector<int64_t> ByteRangeOf(const std::string& file) {
  // Searches the raw bytes, which works for an encrypted file too, as PDF encryption covers
  // strings and streams but not names and numbers. The first match is taken, so the file should
  // hold one signature. An empty result means there is none.
  const size_t at = file.find("/ByteRange");
  std::vector<int64_t> numbers;
  if (at == std::string::npos) return numbers;
  const size_t open = file.find('[', at), close = file.find(']', at);
  std::string text = file.substr(open + 1, close - open - 1);
  size_t pos = 0;
  // stoll skips leading blanks and counts them in `used`. In " 0 3000 7098 2902" the first call
  // uses 2 characters and the second 5. Stopping at four numbers matters when the text is padded:
  // stoll throws on a rest made up of blanks alone.
  while (numbers.size() < 4 && pos < text.size()) {
    size_t used = 0;
    numbers.push_back(std::stoll(text.substr(pos), &used));
    pos += used;
  }
  return numbers;
}

// Signed on save, plain and encrypted: pdfsig finds the signature valid (its
// certificate untrusted), the openssl tool verifies "Contents" over the byte ranges with a
// SHA-256 digest, the signature is shorter than its space, and the document keeps no
// signing field after the save.
TEST(SignatureTest, SignedSavesVerifyInPeers) {
  qv::test::TempDir dir;
  // Made once before the loop, so both saves sign with the same key and differ only in the
  // encryption.
  const SigningCertificate certificate = MakeSigningCertificate(dir, "digitalSignature", "pw");
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    PDFDocument document;
    test::LoadBytes(document, OnePageFile());
    EnableSigning(document, certificate.pkcs12, u"pw");
    // As for a file read with object streams: the signed save writes none, since the
    // signature's ranges and contents are filled in the file afterwards.
    document.SetUsesObjectStreams(true);
    if (encrypted) {
      PDFSecurityOptions security;
      security.Enabled = true;
      // Only an owner password is set. The steps below open the file without a password, as a
      // reader with no owner rights would.
      security.OwnerPassword = u"owner";
      document.SetSecurityOptions(security);
    }
    const core::String target = dir.File(encrypted ? u"encrypted.pdf" : u"signed.pdf");
    document.SaveToFile(target);
    EXPECT_EQ(document.Catalog()->Form().Fields().Count(), 0);
    // The widget must go from the page as well as the field from the form, or the document would
    // keep an annotation without its field.
    EXPECT_EQ(document.Pages().GetPage(0)->GetPageData()->Annotations().size(), 0u);
    const std::string file = qv::test::ReadFile(target);
    EXPECT_EQ(file.find("/ObjStm"), std::string::npos);

    const std::vector<int64_t> range = ByteRangeOf(file);
    ASSERT_EQ(range.size(), 4u);
    EXPECT_EQ(range[0], 0);
    // The second range runs to the last byte, so the two ranges cover everything but the gap
    // between them.
    EXPECT_EQ(range[2] + range[3], static_cast<int64_t>(file.size()));
    // The gap is the hex string of /Contents with both its brackets. A gap from 3000 to 7098 is
    // 4098 characters: two brackets and 4096 digits, room for 2048 bytes.
    EXPECT_EQ(file[static_cast<size_t>(range[1])], '<');
    EXPECT_EQ(file[static_cast<size_t>(range[2] - 1)], '>');
    EXPECT_EQ(file.substr(static_cast<size_t>(range[2] - 6), 6), "00000>");  // room to spare
    EXPECT_NE(file.find("/SubFilter /adbe.pkcs7.detached"), std::string::npos);

    // The reloaded signature reads its ranges and content.
    PDFDocument reloaded;
    test::LoadBytes(reloaded, file);
    PDFSignature* read = FieldSignature(reloaded);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->ByteRanges().size(), 2u);
    EXPECT_EQ(read->ByteRanges()[1].Start, range[2]);
    // In the encrypted pass this string has to come back decrypted, while the content must still
    // begin with 0x30, the tag that opens a DER sequence.
    EXPECT_EQ(read->Reason(), u"approval");
    EXPECT_EQ(read->Content().front(), 0x30);

    if (!qv::test::FindProgram("openssl").empty()) {
      // What was signed is the file with the gap cut out and the two parts joined in order. For
      // 3000, 7098 and 10000 that is 3000 + 2902 = 5902 bytes.
      const std::string signedBytes = file.substr(0, static_cast<size_t>(range[1])) +
                                      file.substr(static_cast<size_t>(range[2]));
      const std::string der(read->Content().begin(), read->Content().end());
      const std::string dataPath = core::U8(dir.File(u"ranges.bin"));
      const std::string sigPath = core::U8(dir.File(u"contents.der"));
      core::WriteFileAtomic(core::U16(dataPath), signedBytes);
      core::WriteFileAtomic(core::U16(sigPath), der);
      std::string log;
      // -noverify leaves out only the check of the certificate chain, which a self-signed
      // certificate cannot pass; the signature over the content is still verified. -binary keeps
      // openssl from converting line ends, which would change the digest.
      EXPECT_EQ(
          qv::test::RunProgram({"openssl", "cms", "-verify", "-noverify", "-binary", "-inform",
                                "DER", "-in", sigPath, "-content", dataPath, "-out", "/dev/null"},
                               log),
          0)
          << log;
      ASSERT_EQ(qv::test::RunProgram(
                    {"openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", sigPath}, log),
                0);
      EXPECT_NE(log.find("algorithm: sha256"), std::string::npos) << log;
    }
    if (!qv::test::FindProgram("pdfsig").empty()) {
      std::string log;
      // The exit status is not looked at, only the printed report. An unknown issuer is the
      // expected answer for a self-signed certificate.
      qv::test::RunProgram({"pdfsig", core::U8(target)}, log);
      EXPECT_NE(log.find("Signature Validation: Signature is Valid."), std::string::npos) << log;
      EXPECT_NE(log.find("Signature Type: adbe.pkcs7.detached"), std::string::npos) << log;
      EXPECT_NE(log.find("Certificate issuer is unknown"), std::string::npos) << log;
      EXPECT_NE(log.find("- Total document signed"), std::string::npos) << log;
    }
    if (test::HaveQpdf()) {
      std::string log;
      const int status =
          qv::test::RunProgram({"qpdf", "--check", "--password=", core::U8(target)}, log);
      // qpdf exits with 3 when it has warnings but no errors, so that status passes too.
      EXPECT_TRUE(status == 0 || status == 3) << log;
    }
  }
}

// A signature that does not fit its reserved space fails the save and keeps the old
// file; the document is left as it was and saves once the space suffices.
TEST(SignatureTest, SignatureLongerThanItsSpaceFailsTheSave) {
  qv::test::TempDir dir;
  const std::vector<uint8_t> pkcs12 = qv::test::MakeTestPkcs12("", "Short", 1024);
  // The target exists beforehand with other content, so the test can tell an untouched file from a
  // rewritten one.
  const core::String target = dir.Write(u"old.pdf", "old bytes");
  PDFDocument document;
  test::LoadBytes(document, OnePageFile());
  EnableSigning(document, pkcs12, u"");
  // The value of a 1024-bit RSA signature alone takes 128 bytes, and the certificate comes on top,
  // so 200 cannot be enough.
  document.SignatureOptions().ContentsLength = 200;
  // A plain try block instead of EXPECT_THROW, because the message is checked as well. ADD_FAILURE
  // covers the case that nothing is thrown.
  try {
    document.SaveToFile(target);
    ADD_FAILURE() << "saved";
  } catch (const PDFException& e) {
    EXPECT_EQ(e.Message(),
              u"Cannot sign the document. The signature is longer than the space reserved for "
              u"it.");
  }
  EXPECT_EQ(qv::test::ReadFile(target), "old bytes");
  // Counts the directory's entries: only old.pdf may be there, so a failed save must leave no
  // temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(core::U8(dir.Path())),
                          std::filesystem::directory_iterator()),
            1);
  // The field added for signing has to be taken out on failure too; otherwise the second save
  // would start from a form that already holds one.
  EXPECT_EQ(document.Catalog()->Form().Fields().Count(), 0);
  // Zero lifts the fixed size. Signing stays enabled and the certificate loaded, so the same
  // document can be saved again without further setup.
  document.SignatureOptions().ContentsLength = 0;
  document.SaveToFile(target);
  EXPECT_NE(qv::test::ReadFile(target).find("/adbe.pkcs7.detached"), std::string::npos);
}

// Only a certificate with its private key whose key usage allows digital signatures
// signs; wrong passwords and missing files raise.
TEST(SignatureTest, CertificateChecks) {
  qv::test::TempDir dir;
  PDFSignatureFieldInfo info;
  const std::vector<uint8_t> good = qv::test::MakeTestPkcs12("pw", "Good", 1024);
  info.LoadCertificate(good, u"pw");
  ASSERT_NE(info.Certificate, nullptr);
  EXPECT_TRUE(info.Certificate->HasPrivateKey());
  // The two failures differ in type: bad certificate data raises the certificate exception, while
  // an unreadable file is only promised to raise some core::Exception.
  EXPECT_THROW(info.LoadCertificate(good, u"wrong"), platform::crypto::CertificateException);
  EXPECT_THROW(info.LoadCertificate(dir.File(u"missing.p12"), u"pw"), core::Exception);
  const core::String path = dir.File(u"good.p12");
  core::WriteFileAtomic(path,
                        std::string_view(reinterpret_cast<const char*>(good.data()), good.size()));
  // The overload taking a path, on the same object after two failed loads: a failure must not keep
  // a later load from working.
  info.LoadCertificate(path, u"pw");
  EXPECT_NE(info.Certificate, nullptr);

  // The DER form holds the certificate without its private key. It has to be taken now, since the
  // refused call below clears info.Certificate.
  const auto keyless = platform::crypto::X509Certificate::FromDer(info.Certificate->Der());
  try {
    info.SetCertificate(keyless.get());
    ADD_FAILURE() << "accepted";
  } catch (const platform::crypto::CertificateException& e) {
    EXPECT_EQ(core::U8(e.Message()), "The certificate cannot be used for the digital signature");
  }
  // A refused certificate does not leave the earlier one in place: the field ends up empty, so
  // nothing can be signed with a certificate the caller meant to replace.
  EXPECT_EQ(info.Certificate, nullptr);
  // Null is accepted without an exception and means no certificate.
  info.SetCertificate(nullptr);
  EXPECT_EQ(info.Certificate, nullptr);

  const SigningCertificate encipherOnly = MakeSigningCertificate(dir, "keyEncipherment", "");
  // The fallback certificate carries no key usage and would be accepted, so the refusal can be
  // tested only with one made by openssl.
  if (encipherOnly.fromOpenssl)
    EXPECT_THROW(info.LoadCertificate(encipherOnly.pkcs12, u""),
                 platform::crypto::CertificateException);
}

TEST(SignatureTest, RotationMatricesBringTheTurnedBoxBack) {
  // For a box 100 wide and 40 high, a quarter turn maps content 40 wide and 100 high onto it. At
  // 90, (x, y) goes to (100 - y, x): (0, 0) lands on (100, 0) and (40, 100) on (0, 40), so the
  // result fills 0..100 by 0..40. -90 and 270 are the same turn, and an angle such as 45 gives the
  // identity.
  const struct {
    int32_t angle;
    PDFTransformationMatrix m;
  } cases[] = {{0, PDFTransformationMatrix()},
               {90, PDFTransformationMatrix(0, 1, -1, 0, 100, 0)},
               {-90, PDFTransformationMatrix(0, -1, 1, 0, 0, 40)},
               {270, PDFTransformationMatrix(0, -1, 1, 0, 0, 40)},
               {180, PDFTransformationMatrix(-1, 0, 0, -1, 100, 40)},
               {45, PDFTransformationMatrix()}};
  for (const auto& c : cases) {
    const PDFTransformationMatrix m = PDFImageSignatureAppearance::RotationMatrix(c.angle, 100, 40);
    EXPECT_EQ(m, c.m) << c.angle;
  }
}

// A signature with an image sits on the given page in the given rectangle with the image
// as its appearance, turned; the signed file validates and the image is drawn.
TEST(SignatureTest, ImageAppearanceOnTheGivenPage) {
  qv::test::TempDir dir;
  PDFDocument document;
  test::LoadBytes(document, OnePageFile());
  EnableSigning(document, qv::test::MakeTestPkcs12("", "Visible", 1024), u"");
  auto image = std::make_shared<platform::graphics::Image>();
  image->SetBitmap(platform::imaging::Bitmap(8, 4, platform::imaging::MakeArgb(200, 0, 0)));
  PDFSignatureFieldInfo& info = document.SignatureOptions().Signature;
  info.Image = image;
  info.PageIndex = 0;
  info.Bounds = core::RectF{20, 10, 120, 50};  // from the top of the 100-unit page
  info.RotationAngle = 90;
  PDFInteractiveForm& form = document.Catalog()->Form();
  // The field is added by hand only to inspect what signing would build. It is deleted again
  // before the save, which adds its own; otherwise the file would hold two.
  Ref<PDFInteractiveFormSignatureField> field = form.AddSignatureField(info);
  auto* widget = static_cast<PDFWidgetAnnotation*>(field->Widget());
  // Bounds count down from the page's top, PDF coordinates up from its bottom: top 10 becomes 100
  // - 10 = 90 and bottom 50 becomes 100 - 50 = 50. Left and right stay as they are.
  EXPECT_TRUE(PDFRectangle::Equals(widget->Rect(), PDFRectangle(20, 50, 120, 90)))
      << widget->Rect().Left << " " << widget->Rect().Bottom << " " << widget->Rect().Right << " "
      << widget->Rect().Top;
  // The form's box has the size of the rectangle, 120 - 20 by 90 - 50, moved to the origin. The
  // quarter turn does not swap its sides.
  EXPECT_TRUE(PDFRectangle::Equals(
      widget->GetAppearanceForm(PDFAnnotationAppearanceState::asNormal)->BBox(),
      PDFRectangle(0, 0, 100, 40)));
  EXPECT_EQ(widget->AppearanceCharacteristics()->RotationAngle(), 90);
  ASSERT_NE(field->Signature()->Appearance(), nullptr);
  EXPECT_EQ(field->Signature()->Appearance()->PageIndex(), 0);
  PDFXForm* appearance = widget->GetAppearanceForm(PDFAnnotationAppearanceState::asNormal);
  ASSERT_NE(appearance, nullptr);
  EXPECT_GT(appearance->Commands().Count(), 0);
  form.Delete(field.get(), false);

  const core::String target = dir.File(u"visible.pdf");
  document.SaveToFile(target);
  const std::string file = qv::test::ReadFile(target);
  EXPECT_NE(file.find("/Subtype /Image"), std::string::npos);
  if (!qv::test::FindProgram("pdfsig").empty()) {
    std::string log;
    qv::test::RunProgram({"pdfsig", core::U8(target)}, log);
    EXPECT_NE(log.find("Signature is Valid."), std::string::npos) << log;
  }
  if (!qv::test::FindProgram("pdftoppm").empty()) {
    // The page at 72 dpi: the rectangle's centre is red.
    std::string log;
    const std::string prefix = core::U8(dir.File(u"page"));
    // At 72 dpi one point is one pixel, so the picture is 200 by 100. -singlefile keeps the page
    // number out of the name, which makes it the prefix plus .ppm.
    ASSERT_EQ(qv::test::RunProgram(
                  {"pdftoppm", "-r", "72", "-singlefile", core::U8(target), prefix}, log),
              0)
        << log;
    const std::string ppm = qv::test::ReadFile(core::U16(prefix + ".ppm"));
    // "P6\n200 100\n255\n", then rows of RGB.
    const size_t header = ppm.find("255\n") + 4;
    // The centre of the rectangle is x = (20 + 120) / 2 = 70 and, from the top, y = (10 + 50) / 2
    // = 30. PPM rows also start at the top, so the offset is (30 * 200 + 70) * 3 = 18210 bytes
    // past the header.
    const size_t at = header + (30 * 200 + 70) * 3;
    ASSERT_LT(at + 2, ppm.size());
    // char may be signed, and a red of 200 would then read as -56, hence the cast. The limits are
    // wide of 200 and 0 to allow for small differences in rendering.
    EXPECT_GT(static_cast<uint8_t>(ppm[at]), 150);
    EXPECT_LT(static_cast<uint8_t>(ppm[at + 1]), 80);
  }
}

}  // namespace
}  // namespace qv::pdf
