// Certificates, the signature engines and the PDF signature container: what each engine
// refuses and why, and signatures that common CMS verifiers accept.
#include "reports/export/pdf/signature.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "reports/export/pdf/certificates.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace qv::report {
namespace {

// The length is passed explicitly because DER data may contain zero bytes.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  core::WriteFileAtomic(
      core::U16(path), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Turns each pair of digits into a byte, so "0AFF" gives 10 and 255. A last odd digit is dropped
// silently, which is why the signing test also compares the sizes.
std::vector<uint8_t> Unhex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Matches a whole line exactly; text that only contains the wanted line does not count.
bool HasLine(const LogList& log, const core::String& line) {
  for (int32_t i = 0; i < log.Count(); ++i)
    if (log.Strings(i) == line) return true;
  return false;
}

// Every test runs on a new fixture object, with its own temporary folder and a signer.pfx that
// holds a chain of three under the password "secret".
class SignatureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = core::U8(dir_.Path());
    test::LegacyPkcs12Options options;
    options.ChainLength = 3;
    options.CommonName = "Ivan";
    pfx_ = folder_ + "/signer.pfx";
    WriteBytes(pfx_, test::MakeLegacyPkcs12("secret", options));
  }
  // Verifies a detached CMS signature over the content with the openssl tool.
  void ExpectVerifies(const std::vector<uint8_t>& cms, const std::vector<uint8_t>& content) {
    // Without the tool the signature goes unverified and the test rests on its other checks.
    if (test::FindProgram("openssl").empty()) return;
    WriteBytes(folder_ + "/sig.der", cms);
    WriteBytes(folder_ + "/content", content);
    std::string out;
    // The -noverify option skips only the trust check of the certificates, which no installed root
    // would vouch for; the signature and digest are still checked. The -binary option keeps line
    // endings from being converted, which would change the digest.
    EXPECT_EQ(test::RunProgram({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                                folder_ + "/sig.der", "-content", folder_ + "/content", "-noverify",
                                "-out", "/dev/null"},
                               out),
              0)
        << out;
  }
  // Declared first, so the folder exists before the paths are built from it and is removed after
  // they are gone.
  test::TempDir dir_;
  std::string folder_, pfx_;
};

TEST_F(SignatureFiles, BuiltInEngineSignsTheByteRangesWithTheChain) {
  const auto cert = Certificate::CreatePFX(core::U16(pfx_), "secret");
  // Default signature data selects the built-in engine. The signature gets a plain pointer, so the
  // certificate is kept alive beside it.
  PDFSignature signature(SignatureData{}, cert.get());
  ASSERT_EQ(signature.Status(), SignatureSatus::ssOK);
  EXPECT_EQ(signature.CertificateCommonName(), u"Ivan");
  EXPECT_EQ(signature.CertificateDistinguishedName(), u"C=RU, O=Org, CN=Ivan");

  std::vector<uint8_t> file(1000);
  // The values wrap at 256 (20 * 13 = 260 gives 4) and repeat only after 256 bytes, so a range
  // that is off by a few bytes changes the digest.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 13);
  core::MemoryStream stream;
  stream.Write(file.data(), 1000);
  // Signs bytes 0 to 99 and 200 to 999. The gap between is the room a PDF leaves for the signature
  // itself, which cannot be part of what it signs.
  const std::string hex = signature.CalcPDFSign(stream, 100, 200);
  ASSERT_EQ(signature.Status(), SignatureSatus::ssOK);
  // Plain uppercase digits only, without the angle brackets of a PDF hex string.
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  const std::vector<uint8_t> der = Unhex(hex);
  EXPECT_EQ(hex.size(), 2 * der.size());

  // Three certificates, the signer first (as the openssl tool lists them).
  if (!test::FindProgram("openssl").empty()) {
    WriteBytes(folder_ + "/chain.der", der);
    std::string listed;
    ASSERT_EQ(test::RunProgram({"openssl", "pkcs7", "-inform", "DER", "-in", folder_ + "/chain.der",
                                "-print_certs", "-noout"},
                               listed),
              0)
        << listed;
    std::vector<std::string> subjects;
    // Collects one entry for each "subject=" up to its line end, in the order listed, so the
    // position of the signer can be checked.
    for (size_t at = listed.find("subject="); at != std::string::npos;
         at = listed.find("subject=", at + 1))
      subjects.push_back(listed.substr(at, listed.find('\n', at) - at));
    ASSERT_EQ(subjects.size(), 3u) << listed;
    EXPECT_NE(subjects[0].find("CN = Ivan"), std::string::npos) << listed;
  }

  // Builds the signed content independently of the engine: 100 bytes before the gap and 800 after
  // it make 900.
  std::vector<uint8_t> signedBytes(file.begin(), file.begin() + 100);
  signedBytes.insert(signedBytes.end(), file.begin() + 200, file.end());
  ASSERT_EQ(signedBytes.size(), 900u);
  ExpectVerifies(der, signedBytes);
}

TEST_F(SignatureFiles, EnginesRefuseWithTheirStatus) {
  WriteBytes(folder_ + "/junk.pfx", {'n', 'o', 't', ' ', 'a', 's', 'n'});
  CertificateData storeData;
  storeData.StoreKind = CertificateStoreKind::csWindowsMy;
  const auto storeCert = std::make_unique<Certificate>();
  const auto good = Certificate::CreatePFX(core::U16(pfx_), "secret");
  // CreatePFX neither opens the file nor checks the password in a way that fails here. A wrong
  // password, junk or a missing file shows up only when a signature is made from the certificate.
  const auto wrong = Certificate::CreatePFX(core::U16(pfx_), "nope");
  const auto junk = Certificate::CreatePFX(core::U16(folder_ + "/junk.pfx"), "");
  const auto missing = Certificate::CreatePFX(core::U16(folder_ + "/none.pfx"), "");
  const auto unnamed = Certificate::CreatePFX(u"", "");
  SignatureData besT;
  besT.Format = SignatureFormat::sfCADES_T;
  SignatureData xlong;
  SetSignatureData(SignatureFormat::sfCADES_X_LONG_TYPE_1, SigningMethod::simCryptoAPI, u"", xlong,
                   false, true);
  SignatureData pro;
  pro.Signing = SigningMethod::simCryptoPRO;
  // The rows hold plain pointers, so the certificates above have to live until the loop is done.
  const struct {
    const Certificate* cert;
    SignatureData sd;
    SignatureSatus status;
  } cases[] = {
      {nullptr, SignatureData{}, SignatureSatus::ssCertificateNotAssigned},
      {storeCert.get(), SignatureData{}, SignatureSatus::ssRavaVodaviEngineRequireCertInPFX},
      {good.get(), besT, SignatureSatus::ssRavaVodaviEngineRequireCADES_BES},
      {wrong.get(), SignatureData{}, SignatureSatus::ssWrongPassword},
      {junk.get(), SignatureData{}, SignatureSatus::ssInvalidASN1File},
      {missing.get(), SignatureData{}, SignatureSatus::ssPFXFileNotFound},
      {unnamed.get(), SignatureData{}, SignatureSatus::ssPFXFileNotSpecified},
      {good.get(), xlong, SignatureSatus::ssCryptoAPICADES_X_LONG_TYPE_1},
  };
  for (const auto& c : cases) {
    // Construction alone sets the status of these cases; nothing is signed.
    PDFSignature signature(c.sd, c.cert);
    EXPECT_EQ(signature.Status(), c.status) << core::U8(StatusText(c.status));
    // The refusal must also reach the log as a line of its own, not only the status.
    EXPECT_TRUE(HasLine(signature.DebugLog(), StatusText(c.status)));
  }
  // The system engine checks at signing: a PFX-only certificate has no context; with a
  // store certificate a time stamp needs its address, and the CAdES library is absent.
  std::unique_ptr<Certificate> fromFile;
  CertificateData fileData;
  SetPFXCertificateData(core::U16(pfx_), "secret", fileData);
  // Unlike the CreatePFX certificate, this one gets the system engine past the missing context, so
  // the rows below can reach the later refusals.
  ASSERT_EQ(GetUniqueCertificate(fileData, fromFile), SignatureSatus::ssOK);
  SignatureData apiT;
  // The same engine already refuses the X Long format at construction, while this time stamp
  // format is accepted there and fails only at signing.
  SetSignatureData(SignatureFormat::sfCADES_T, SigningMethod::simCryptoAPI, u"", apiT, false, true);
  const struct {
    const Certificate* cert;
    SignatureData sd;
    SignatureSatus status;
  } atSign[] = {
      {good.get(),
       SignatureData{SignatureFormat::sfCADES_BES, SigningMethod::simCryptoAPI, u"", true, false},
       SignatureSatus::ssCertificateNotFound},
      {fromFile.get(), apiT, SignatureSatus::ssWrongTSAURL},
      {fromFile.get(), pro, SignatureSatus::ssCryptoProSDKNotFound},
  };
  for (const auto& c : atSign) {
    PDFSignature signature(c.sd, c.cert);
    // Status OK after construction does not promise a signature, so callers have to read the
    // status again after signing.
    ASSERT_EQ(signature.Status(), SignatureSatus::ssOK);
    core::MemoryStream stream;
    stream.Write("0123456789", 10);
    // The range 2 to 4 lies inside the ten bytes, so the empty result comes from the engine's
    // refusal and not from a bad range.
    EXPECT_TRUE(signature.CalcPDFSign(stream, 2, 4).empty());
    EXPECT_EQ(signature.Status(), c.status) << core::U8(StatusText(c.status));
  }
}

TEST_F(SignatureFiles, SystemEngineSignsWithAStoreCertificate) {
  const std::string store = folder_ + "/my";
  std::filesystem::create_directories(store);
  WriteBytes(store + "/ivan.pfx", test::MakeTestPkcs12("", "Ivan Petrov", 1024));
  WriteBytes(store + "/other.pfx", test::MakeTestPkcs12("", "IVANOVA", 1024));
  CertificateData data;
  // The filter "iva" without regard to case matches both "Ivan Petrov" and "IVANOVA", so asking
  // for a unique certificate has to fail.
  SetCertificateData(CertificateStoreKind::csWindowsMy, u"", "", data, CertificateFillType::ftAll,
                     false, false, u"", u"iva", true);
  std::unique_ptr<Certificate> cert;
  EXPECT_EQ(GetUniqueCertificate(data, cert, store), SignatureSatus::ssNotUnique);
  // With the same two matches, taking the first one turns the ambiguity into success.
  data.Fill = CertificateFillType::ftFirst;
  ASSERT_EQ(GetUniqueCertificate(data, cert, store), SignatureSatus::ssOK);
  EXPECT_EQ(cert->SubjectCommonName(), u"Ivan Petrov");

  SignatureData sd;
  SetSignatureData(SignatureFormat::sfCADES_BES, SigningMethod::simCryptoAPI, u"", sd, true, false);
  PDFSignature signature(sd, cert.get());
  ASSERT_EQ(signature.Status(), SignatureSatus::ssOK);
  EXPECT_EQ(signature.CertificateCommonName(), u"Ivan Petrov");
  const std::vector<uint8_t> content = {'%', 'P', 'D', 'F', '<', '0', '0', '>', '\n'};
  core::MemoryStream stream;
  stream.Write(content.data(), static_cast<int64_t>(content.size()));
  // Offsets 4 to 7 hold "<00>". Cutting them leaves "%PDF" and the line feed, the content the
  // check below is given.
  const std::string hex = signature.CalcPDFSign(stream, 4, 8);
  ASSERT_EQ(signature.Status(), SignatureSatus::ssOK);
  ExpectVerifies(Unhex(hex), {'%', 'P', 'D', 'F', '\n'});
}

TEST_F(SignatureFiles, CertificateListsFiltersAndTexts) {
  const std::string store = folder_ + "/my";
  std::filesystem::create_directories(store);
  WriteBytes(store + "/a.pfx", test::MakeTestPkcs12("", "IVAN", 1024));
  WriteBytes(store + "/b.pfx", test::MakeTestPkcs12("", "Ivan", 1024));
  // The list keeps the log's address, so the log is declared first and outlives it.
  LogList log;
  CertificateList list(&log);
  list.SetStoreFolder(store);
  CertificateData data;
  SetCertificateData(CertificateStoreKind::csWindowsMy, u"", "", data,
                     CertificateFillType::ftUnique, false, true, u"", u"Iva", false);
  list.FillFrom(data);
  EXPECT_EQ(list.Count(), 1);  // only "Ivan" contains "Iva" with case
  data.IgnoreCase = true;
  list.FillFrom(data);
  // Both names match now. The count is 2 and not 3, so filling replaces the earlier result and
  // does not add to it.
  EXPECT_EQ(list.Count(), 2);
  // The matches stay in the list although the status says they are not unique, so a user can still
  // be offered the choice.
  EXPECT_EQ(list.Status(), SignatureSatus::ssNotUnique);
  platform::components::StringList names;
  list.GetStrings(names);
  EXPECT_EQ(names.Strings(0), u"QV Office, IVAN");
  // The valid indexes are 0 and 1; one past the end gives null, which callers have to check.
  EXPECT_EQ(list.GetCertificate(2), nullptr);

  // A borrowed pointer into the list. The test is done with it before the list is filled again.
  const Certificate* first = list.GetCertificate(0);
  EXPECT_EQ(first->SerialNumber(), u"01");
  EXPECT_FALSE(first->IsGOST());
  EXPECT_TRUE(first->HashOID().empty());
  EXPECT_FALSE(first->IsExpired());
  const core::String description = CertificateDescription(first);
  // Lines are separated by CR LF, so the text up to the first pair is the subject line. The
  // validity dates further on are not compared.
  EXPECT_EQ(description.substr(0, description.find(u"\r\n")), u"Subject: IVAN");
  EXPECT_NE(description.find(u"\r\nIssuer: Self-signed\r\nValidity: "), core::String::npos);
  EXPECT_EQ(CertificateDescription(nullptr), u"<Certificate not assigned>");
  // The temporary certificate lives until the end of the whole expression, long enough for the
  // plain pointer. The description needs just the path.
  EXPECT_EQ(CertificateDescription(Certificate::CreatePFX(u"/x.pfx", "").get()),
            u"PFX file: /x.pfx");
  EXPECT_EQ(GOSTHashOf("1.2.643.7.1.1.1.1").Name, u"ГОСТ Р 34.11-2012 256 бит");

  // The same data object is reused, so the subject filter and the case setting from above still
  // apply until they are changed.
  data.StoreKind = CertificateStoreKind::csPFXFile;
  data.PFXFile = core::U16(folder_ + "/none.pfx");
  list.FillFrom(data);
  EXPECT_EQ(list.Status(), SignatureSatus::ssCertificateFileNotFound);
  EXPECT_TRUE(HasLine(log, u"Certificate file not found"));
  data.PFXFile = core::U16(pfx_);
  data.Password = "wrong";
  list.FillFrom(data);
  // A file that exists but does not open with the password has a different status from a missing
  // one.
  EXPECT_EQ(list.Status(), SignatureSatus::ssStoreHandleWasNotGot);
  data.Password = "secret";
  data.SubjectContain.clear();
  list.FillFrom(data);
  // The file holds a chain of three, but only one certificate is listed; the issuer checked below
  // shows it is the signer, not a chain member above it.
  ASSERT_EQ(list.Count(), 1);
  const auto extracted = list.ExtractByIndex(0);
  EXPECT_EQ(extracted->StoreKind(), CertificateStoreKind::csPFXFile);
  // The password travels with the extracted certificate.
  EXPECT_EQ(extracted->Password(), "secret");
  EXPECT_EQ(extracted->Issuer(kCertSimpleName), u"Test Intermediate, Org, RU");

  EXPECT_EQ(StatusText(SignatureSatus::ssWrongPassword), u"Wrong password");
  // Success has no text of its own and falls into the generic error wording, so a caller should
  // test for ssOK before showing a status text.
  EXPECT_EQ(StatusText(SignatureSatus::ssOK), u"Unknown Signature Error: ssOK");
  SignatureData sd;
  SetSignatureData(SignatureFormat::sfCADES_T, SigningMethod::simCryptoAPI, u"http://tsa.test", sd,
                   true, true);
  // The two flags appear as words after the method, separated by commas, and the address takes the
  // last line.
  EXPECT_EQ(SignatureDataDescription(sd),
            u"Format: CAdES-T\r\nMethod: CryptoAPI, Detached, Certificate chain\r\n"
            u"TSA URL: http://tsa.test");
  EXPECT_EQ(SignatureEngine::SignatureTypeByFormat(SignatureFormat::sfCADES_X_LONG_TYPE_1), 93);
  EXPECT_EQ(SignatureEngine::FormatBySignatureType(7), SignatureFormat::sfCADES_BES);
}

}  // namespace
}  // namespace qv::report
