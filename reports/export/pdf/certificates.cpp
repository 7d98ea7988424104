/*
 * Finds, filters and describes signing certificates, taken from the personal store's folder or
 * from one PKCS#12 file. CertificateList::FillFrom opens the source that a CertificateData names,
 * wraps each context in a Certificate and keeps those that pass the criteria. ExtractByIndex then
 * hands one over with the store kind, file and password, and GetUniqueCertificate runs that whole
 * path for a caller who wants a single result. A source that cannot be opened is reported through
 * Status, so an empty list alone does not tell a failure from no match. A Certificate may have no
 * context; its readers then give empty strings or 0.
 */
#include "reports/export/pdf/certificates.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/crypto/certificate.h"
#include "platform/crypto/secure_erase.h"
#include "platform/text/date_format.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/foundation/resources.h"

namespace qv::report {

namespace {

// Only the low byte picks the simple format, so the CR LF flag has no effect on it. 0x08000003 has
// low byte 3 and the flag set, which gives X500Lines; plain 3 gives X500.
platform::crypto::X509Certificate::NameFormat FormatOf(int32_t strType) {
  if ((strType & 0xFF) == kCertSimpleName)
    return platform::crypto::X509Certificate::NameFormat::Simple;
  return (strType & kCertNameCRLF) ? platform::crypto::X509Certificate::NameFormat::X500Lines
                                   : platform::crypto::X509Certificate::NameFormat::X500;
}

// The value of the first "CN=" line.
core::String CommonNameOf(const core::String& lines) {
  size_t pos = 0;
  while (pos <= lines.size()) {
    size_t end = lines.find(u"\r\n", pos);
    if (end == core::String::npos) end = lines.size();
    const core::String line = lines.substr(pos, end - pos);
    if (line.rfind(u"CN=", 0) == 0) return line.substr(3);
    // When no CR LF is left, end is the size, so this moves pos past it and ends the loop.
    // "C=RU\r\nCN=Test" breaks at 4, goes on at 6 and returns "Test".
    pos = end + 2;
  }
  return {};
}

// 25569 is the day number of the Unix epoch, so 129600 seconds (a day and a half) become 25570.5.
// Zero stays 0 and stands for "no date" instead of the epoch.
double ToDateTime(int64_t unixSeconds) {
  return unixSeconds == 0 ? 0 : static_cast<double>(unixSeconds) / 86400.0 + 25569.0;
}

// Letters outside a-z keep their case, so a Cyrillic filter has to match exactly even when case is
// ignored.
core::String AsciiUpper(core::String s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

// An empty filter accepts any name, including the empty name of a certificate without a context.
bool Contains(const core::String& name, const core::String& filter, bool ignoreCase) {
  if (filter.empty()) return true;
  if (ignoreCase && AsciiUpper(name).find(AsciiUpper(filter)) != core::String::npos) return true;
  return name.find(filter) != core::String::npos;
}

core::String Text(const char16_t* name) {
  RegisterSignatureTexts();
  return foundation::ReportMessages().Get(name);
}

}  // namespace

// The key algorithm decides the hash, and the digest length follows the key: the 256-bit key takes
// the 256-bit hash. IsGOST relies on the empty OID returned for other algorithms.
OIDandName GOSTHashOf(const std::string& publicKeyAlgorithm) {
  if (publicKeyAlgorithm == "1.2.643.2.2.19") return {"1.2.643.2.2.9", u"ГОСТ Р 34.11-94"};
  if (publicKeyAlgorithm == "1.2.643.7.1.1.1.1")
    return {"1.2.643.7.1.1.2.2", u"ГОСТ Р 34.11-2012 256 бит"};
  if (publicKeyAlgorithm == "1.2.643.7.1.1.1.2")
    return {"1.2.643.7.1.1.2.3", u"ГОСТ Р 34.11-2012 512 бит"};
  return {};
}

// Cloning leaves the caller free to drop its context, as FillFrom does when its local store goes
// out of scope.
Certificate::Certificate(const platform::crypto::X509Certificate* context)
    : context_(context ? context->Clone() : nullptr) {}

Certificate::~Certificate() {
  platform::crypto::SecureErase(password_.data(), password_.size());
}

void Certificate::SetPassword(const std::string& password) {
  // Erased before the assignment, because a shorter password would leave the tail of the old one
  // in the buffer, and a reallocation would release the old buffer with its contents.
  platform::crypto::SecureErase(password_.data(), password_.size());
  password_ = password;
}

// The file is neither opened nor checked here. The result has no context, so its names are empty
// and CertificateDescription shows the file name instead.
std::unique_ptr<Certificate> Certificate::CreatePFX(const core::String& pfxFile,
                                                    const std::string& password) {
  auto c = std::make_unique<Certificate>();
  c->storeKind_ = CertificateStoreKind::csPFXFile;
  c->pfxFile_ = pfxFile;
  c->SetPassword(password);
  return c;
}

std::unique_ptr<Certificate> Certificate::Copy() const {
  // The constructor clones the context only; the store kind, file and password have to be carried
  // over one by one.
  auto c = std::make_unique<Certificate>(context_.get());
  c->storeKind_ = storeKind_;
  c->pfxFile_ = pfxFile_;
  c->SetPassword(password_);
  return c;
}

core::String Certificate::Subject(int32_t strType) const {
  return context_ ? context_->Subject(FormatOf(strType)) : core::String();
}

core::String Certificate::Issuer(int32_t strType) const {
  return context_ ? context_->Issuer(FormatOf(strType)) : core::String();
}

core::String Certificate::SubjectCommonName() const {
  // CommonNameOf splits at CR LF, so the name must be requested with one attribute a line; in the
  // single-line form it would find CN only at the very start.
  return CommonNameOf(Subject(kCertX500Name | kCertNameCRLF));
}

core::String Certificate::IssuerCommonName() const {
  return CommonNameOf(Issuer(kCertX500Name | kCertNameCRLF));
}

double Certificate::NotBefore() const {
  return context_ ? ToDateTime(context_->NotBefore()) : 0;
}

double Certificate::NotAfter() const {
  return context_ ? ToDateTime(context_->NotAfter()) : 0;
}

bool Certificate::IsExpired() const {
  // Without this return the 0 bounds would make a certificate without a context count as expired.
  if (!context_) return false;
  const double now = ToDateTime(static_cast<int64_t>(std::time(nullptr)));
  // True before the validity period starts as well as after it ends; both bounds themselves are
  // still valid. All three values are UTC.
  return now < NotBefore() || now > NotAfter();
}

std::string Certificate::HashOID() const {
  return context_ ? GOSTHashOf(context_->PublicKeyAlgorithmOid()).OID : std::string();
}

core::String Certificate::HashOIDName() const {
  return context_ ? GOSTHashOf(context_->PublicKeyAlgorithmOid()).Name : core::String();
}

// Judged by the public key's algorithm, through the mapping in GOSTHashOf, not by the algorithm
// the issuer signed with.
bool Certificate::IsGOST() const {
  return context_ && !HashOID().empty();
}

// Both filters must match, and each is looked for anywhere in the simple form of its name.
bool Certificate::IsNamesSuiable(const core::String& subjectContain,
                                 const core::String& issuerContain, bool ignoreCase) const {
  return Contains(Subject(kCertSimpleName), subjectContain, ignoreCase) &&
         Contains(Issuer(kCertSimpleName), issuerContain, ignoreCase);
}

core::String Certificate::SerialNumber() const {
  if (!context_) return {};
  const std::vector<uint8_t> serial = context_->SerialNumber();
  return core::U16(BytesToHex(serial.data(), serial.size(), false));
}

SignatureSatus Certificate::ToStream(std::unique_ptr<core::MemoryStream>& stream,
                                     std::string& password) const {
  // Cleared to agree with the empty password given to ToPkcs12 below. This happens even on
  // failure, whereas stream is replaced only once there are bytes to write.
  password.clear();
  if (!context_) return SignatureSatus::ssCantCreateTemporaryStore;
  const std::vector<uint8_t> bytes = context_->ToPkcs12("");
  if (bytes.empty()) return SignatureSatus::ssPFXExportCertStoreExFailed;
  stream = std::make_unique<core::MemoryStream>();
  stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end; the reader needs it at the first byte.
  stream->SetPosition(0);
  return SignatureSatus::ssOK;
}

// The log is held as a plain pointer and not freed here, so it must outlive the list.
CertificateList::CertificateList(LogList* debugLog) : debugLog_(debugLog) {}
CertificateList::~CertificateList() = default;

// Returns the condition itself, so a caller can record a failure and leave in one statement. A
// false condition leaves the earlier status in place.
bool CertificateList::IsError(bool condition, SignatureSatus status, bool useLastError) {
  if (!condition) return false;
  status_ = status;
  LogList::SafeAdd(debugLog_, StatusText(status));
  if (useLastError && errno != 0)
    LogList::SafeAdd(debugLog_, core::U16(std::to_string(errno) + ": " + std::strerror(errno)));
  return true;
}

void CertificateList::FillFrom(const CertificateData& data) {
  certificateData_ = data;
  // The kept criteria stay without a password until the end of the fill, so the early returns
  // below leave none behind.
  certificateData_.Password.clear();
  list_.clear();
  status_ = SignatureSatus::ssOK;
  std::vector<std::unique_ptr<platform::crypto::X509Certificate>> store;
  bool opened = false;
  if (data.StoreKind == CertificateStoreKind::csWindowsMy) {
    std::vector<std::string> skipped;
    store = platform::crypto::OpenPersonalStore(
        storeFolder_.empty() ? platform::crypto::PersonalStoreFolder() : storeFolder_, &skipped);
    for (const std::string& file : skipped)
      LogList::SafeAdd(debugLog_,
                       u"Passed over (not readable without a password): " + core::U16(file));
    // Skipped files are only logged: a personal store with nothing readable ends as ssOK with an
    // empty list.
    opened = true;
  } else {
    if (IsError(data.PFXFile.empty(), SignatureSatus::ssCertificateFileNotSpecified, false)) return;
    const std::string path = core::U8(data.PFXFile);
    std::error_code ec;
    // With the error_code overload a failed file query gives false instead of throwing, and is
    // reported as a file not found.
    if (IsError(!std::filesystem::is_regular_file(path, ec),
                SignatureSatus::ssCertificateFileNotFound, false))
      return;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // A failed open sets the fail bit, so this is false, opened stays false and the status becomes
    // ssStoreHandleWasNotGot. A CertificateException while decoding ends the same way, with its
    // message logged.
    if (in.good() || in.eof()) {
      try {
        store.push_back(
            platform::crypto::X509Certificate::FromPkcs12(bytes, core::U16(data.Password)));
        opened = true;
      } catch (const platform::crypto::CertificateException& e) {
        LogList::SafeAdd(debugLog_, e.Message());
      }
    }
  }
  if (IsError(!opened, SignatureSatus::ssStoreHandleWasNotGot, false)) return;
  for (auto& context : store) {
    auto cert = std::make_unique<Certificate>(context.get());
    if ((!data.AllowExpired && cert->IsExpired()) || (data.OnlyGOST && !cert->IsGOST()) ||
        !cert->IsNamesSuiable(data.SubjectContain, data.IssuerContain, data.IgnoreCase))
      continue;
    list_.push_back(std::move(cert));
    if (data.Fill == CertificateFillType::ftFirst) break;
    // The second match settles the question, so the scan stops there; both matches stay in the
    // list beside ssNotUnique.
    if (data.Fill == CertificateFillType::ftUnique && list_.size() > 1) {
      IsError(true, SignatureSatus::ssNotUnique, false);
      break;
    }
  }
  // Kept for ExtractByIndex, which passes it on to the certificate it hands over.
  if (data.StoreKind == CertificateStoreKind::csPFXFile) {
    certificateData_.Password = data.Password;
  }
}

Certificate* CertificateList::GetCertificate(int32_t index) const {
  return index >= 0 && index < Count() ? list_[static_cast<size_t>(index)].get() : nullptr;
}

std::unique_ptr<Certificate> CertificateList::ExtractByIndex(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  std::unique_ptr<Certificate> c = std::move(list_[static_cast<size_t>(index)]);
  // Later certificates move down by one: after index 0 is taken, the former index 1 is the new 0.
  list_.erase(list_.begin() + index);
  // FillFrom sets none of these on the listed certificates, so one reached through GetCertificate
  // still has the default kind and no file or password.
  c->SetStoreKind(certificateData_.StoreKind);
  c->SetPFXFile(certificateData_.PFXFile);
  c->SetPassword(certificateData_.Password);
  return c;
}

void CertificateList::GetStrings(platform::components::StringList& strings) const {
  for (const auto& c : list_) strings.Add(c->Subject(kCertSimpleName));
}

SignatureSatus GetUniqueCertificate(const CertificateData& data,
                                    std::unique_ptr<Certificate>& certificate,
                                    const std::string& storeFolder) {
  CertificateList list;
  list.SetStoreFolder(storeFolder);
  list.FillFrom(data);
  if (list.Status() != SignatureSatus::ssOK) return list.Status();
  if (list.Count() == 0) return SignatureSatus::ssCertificateNotFound;
  // Only ftAll needs this count. With two matches ftFirst has stopped at one and succeeds, and
  // ftUnique has already returned ssNotUnique through the status. The output certificate is
  // assigned only on success.
  if (list.Count() > 1 && data.Fill == CertificateFillType::ftAll)
    return SignatureSatus::ssNotUnique;
  certificate = list.ExtractByIndex(0);
  return SignatureSatus::ssOK;
}

// Overwrites every criterion, so nothing from an earlier use of data remains. The issuer filter
// comes before the subject filter; both have the same type, so the compiler will not notice a
// swap.
void SetCertificateData(CertificateStoreKind storeKind, const core::String& pfxFile,
                        const std::string& password, CertificateData& data,
                        CertificateFillType fillType, bool onlyGOST, bool allowExpired,
                        const core::String& issuerContain, const core::String& subjectContain,
                        bool ignoreCase) {
  data.StoreKind = storeKind;
  data.PFXFile = pfxFile;
  data.Password = password;
  data.Fill = fillType;
  data.OnlyGOST = onlyGOST;
  data.AllowExpired = allowExpired;
  data.IssuerContain = issuerContain;
  data.SubjectContain = subjectContain;
  data.IgnoreCase = ignoreCase;
}

// Accepts whatever certificate the file holds: no name filters, no GOST demand, expired ones
// allowed.
void SetPFXCertificateData(const core::String& pfxFile, const std::string& password,
                           CertificateData& data) {
  SetCertificateData(CertificateStoreKind::csPFXFile, pfxFile, password, data,
                     CertificateFillType::ftFirst, false, true, core::String(), core::String(),
                     true);
}

core::String CertificateDescription(const Certificate* certificate) {
  if (certificate && certificate->Context()) {
    core::String text = Text(u"8755") + u": " + certificate->SubjectCommonName() + u"\r\n";
    text += Text(u"8756") + u": ";
    // Equal simple names count as self-signed; the signature is not examined.
    text += certificate->Issuer(kCertSimpleName) == certificate->Subject(kCertSimpleName)
                ? Text(u"cdSelfSigned")
                : certificate->IssuerCommonName();
    text += u"\r\n" + Text(u"cdValidity") + u": " +
            platform::text::FormatDateTime(u"ddddd", certificate->NotBefore()) + u" - " +
            platform::text::FormatDateTime(u"ddddd", certificate->NotAfter());
    if (certificate->IsGOST()) text += u"\r\n" + certificate->HashOIDName();
    return text;
  }
  // Reached without a context, as after CreatePFX, where the file name is all there is to show.
  if (certificate && !certificate->PFXFile().empty())
    return Text(u"8752") + u": " + certificate->PFXFile();
  return Text(u"cdCertificateNotAssigned");
}

}  // namespace qv::report
