// The signature field, its dictionary and the filling of its gaps after the save.
#include "pdf/writers/export/export_signature.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/stream.h"
#include "pdf/objects/syntax.h"
#include "pdf/writers/export/pdf_writer.h"
#include "pdf/writers/export/value_format.h"
#include "platform/crypto/certificate.h"
#include "platform/crypto/hash.h"
#include "platform/crypto/random.h"
#include "platform/text/time_zone.h"

namespace qv::pdf {

namespace crypto = platform::crypto;

namespace {

// SHA-1 with RSA: the hash the "adbe.pkcs7.sha1" kind names.
constexpr std::string_view kSignatureHashOid = "1.2.840.113549.1.1.5";
// The brackets, the leading 0 and the spaces take 7 of these bytes, which leaves 29 digits for the
// other three numbers. Write throws if they need more.
constexpr int64_t kByteRangeRoom = 36;

// A new GUID as text without braces: 8-4-4-4-12 upper-case hexadecimal digits.
core::String NewGuidText() {
  std::array<uint8_t, 16> b{};
  crypto::RandomBytes(b);
  // The top half of byte 6 becomes 4, the version of a random GUID, and the top two bits of byte 8
  // become 10, its variant. A random 0x3F in byte 6 turns into 0x4F, and the first digit of byte 8
  // is 8, 9, A or B.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  static const char* digits = "0123456789ABCDEF";
  core::String text;
  for (size_t i = 0; i < b.size(); ++i) {
    // The indexes count bytes, not digits: a hyphen before bytes 4, 6, 8 and 10 gives groups of 8,
    // 4, 4, 4 and 12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += u'-';
    text += static_cast<char16_t>(digits[b[i] >> 4]);
    text += static_cast<char16_t>(digits[b[i] & 15]);
  }
  return text;
}

// Feeds the bytes from..to of the stream into the hash.
void HashRange(core::Stream& stream, int64_t from, int64_t to, crypto::Hash& hash) {
  // The range is read in pieces of at most 1 MiB, so memory use does not grow with the file. The
  // upper bound is not included, and an empty range adds nothing to the hash.
  std::vector<uint8_t> buffer(1 << 20);
  stream.SetPosition(from);
  while (from < to) {
    const int64_t n = std::min<int64_t>(to - from, static_cast<int64_t>(buffer.size()));
    stream.ReadBuffer(buffer.data(), n);
    hash.Update(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)));
    from += n;
  }
}

PSPDFException SigningError(const crypto::X509Certificate& certificate, std::string_view reason) {
  return PSPDFException(u"The document cannot be signed with the certificate \"" +
                        certificate.SubjectName() + u"\": " + core::U16(reason));
}

}  // namespace

PSPDFSignatureOptions::PSPDFSignatureOptions() = default;
PSPDFSignatureOptions::~PSPDFSignatureOptions() = default;

PSPDFSignatureOptions::PSPDFSignatureOptions(const PSPDFSignatureOptions& other) {
  Enabled = other.Enabled;
  Reason = other.Reason;
  Location = other.Location;
  ContactInfo = other.ContactInfo;
  // The certificate is cloned through SetCertificate, so each options object owns its own and
  // neither depends on the life of the other.
  SetCertificate(other.Certificate());
}

PSPDFSignatureOptions& PSPDFSignatureOptions::operator=(const PSPDFSignatureOptions& other) {
  if (this == &other) return *this;
  Enabled = other.Enabled;
  Reason = other.Reason;
  Location = other.Location;
  ContactInfo = other.ContactInfo;
  SetCertificate(other.Certificate());
  return *this;
}

void PSPDFSignatureOptions::SetCertificate(const platform::crypto::X509Certificate* certificate) {
  // This check is needed for more than speed: the caller may pass back the pointer obtained from
  // Certificate(), which would otherwise be replaced by a clone and left dangling. Null clears the
  // certificate.
  if (certificate == certificate_.get()) return;
  certificate_ = certificate ? certificate->Clone() : nullptr;
}

void PSPDFSignatureOptions::Assign(const PSPDFSignatureOptions& source) {
  if (this == &source) return;
  Enabled = source.Enabled;
  Location = source.Location;
  Reason = source.Reason;
  ContactInfo = source.ContactInfo;
  // Unlike operator=, Assign keeps the certificate already held when the source has none. The
  // other settings are taken over in either case.
  if (source.HasCertificate()) SetCertificate(source.Certificate());
}

void PSPDFSignatureOptions::CheckSigner() const {
  // With signing off or no certificate there is nothing to check, and the call returns without an
  // error.
  if (!Enabled || !HasCertificate()) return;
  if (!certificate_->HasPrivateKey())
    throw SigningError(*certificate_, "the certificate has no private key");
  // A trial signature: a key that cannot make one is refused before anything is written.
  std::string error;
  // The trial message is 20 bytes because that is the length of a SHA-1 digest, which is what
  // Write later signs. An empty result counts as failure, with the reason in error.
  if (crypto::SignMessage(*certificate_, std::vector<uint8_t>(20, 0), kSignatureHashOid, &error)
          .empty())
    throw SigningError(*certificate_, error);
}

bool PSPDFSignature::CheckCertificate() const {
  // The signature is made with the certificate's key, whatever algorithm its issuer signed
  // the certificate with (a certificate naming none the library knows still signs): a
  // signed save is either signed or fails, never silently unsigned.
  return options_.HasCertificate();
}

std::vector<uint8_t> PSPDFSignature::Sign(const std::vector<uint8_t>& bytes) const {
  // An empty result means only that there is no certificate. A failure to sign throws, so callers
  // need not test for it.
  if (!options_.HasCertificate()) return {};
  std::string error;
  std::vector<uint8_t> signature =
      crypto::SignMessage(*options_.Certificate(), bytes, kSignatureHashOid, &error);
  if (signature.empty()) throw SigningError(*options_.Certificate(), error);
  return signature;
}

void PSPDFSignature::WriteParams(PSPDFWriter& writer) {
  PSPDFDictionary& params = writer.Params();
  params.AddNameEntry(u"Type", "Sig");
  params.AddNameEntry(u"Filter", "Adobe.PPKMS");
  params.AddNameEntry(u"SubFilter", "adbe.pkcs7.sha1");
  // The gaps are zero bytes, which are white space: the dictionary stays valid unfilled.
  // Write records where they went.
  const size_t trial = Sign(std::vector<uint8_t>(20, 0)).size();
  // The positions of an earlier save are dropped here, so that Write cannot fill places that
  // belong to another file.
  content_ = {};
  byteRange_ = {};
  // Each signature byte takes two hex digits, and the two extra bytes are for "<" and ">": a trial
  // of 1500 bytes reserves 3002.
  contentGap_ = new PDFPlaceHolder(static_cast<int32_t>(2 * trial + 2));
  byteRangeGap_ = new PDFPlaceHolder(static_cast<int32_t>(kByteRangeRoom));
  // Both gaps are joined to their key and have no entry end, because their zero bytes already
  // separate the tokens while unfilled. Once filled, the brackets do that.
  params.AddEntry(u"Contents", contentGap_, PSPDFEntryEnd::None, true);
  params.AddEntry(u"ByteRange", byteRangeGap_, PSPDFEntryEnd::None, true);
  if (!options_.Location.empty())
    params.AddEntry(u"Location", PSPDFWriter::MakeString(options_.Location, true));
  if (!options_.Reason.empty())
    params.AddEntry(u"Reason", PSPDFWriter::MakeString(options_.Reason, true));
  if (!options_.ContactInfo.empty())
    params.AddEntry(u"ContactInfo", PSPDFWriter::MakeString(options_.ContactInfo, true));
  const double now = core::DateTimeNow();
  // Dates count in days, so the offset in minutes is divided by the minutes of a day before it is
  // taken from local time.
  const double utc = now - platform::text::LocalUtcOffsetMinutes(now) / core::kMinutesPerDay;
  const std::string date = PSPDFDateToString(utc, true);
  params.AddEntry(u"M", PSPDFWriter::MakeString(core::String(date.begin(), date.end()), false));
}

// Call this once the complete file is in the stream: the range runs to the present end, and a byte
// changed outside the gap afterwards makes the signature invalid. The stream must also allow
// reading back and moving its position.
void PSPDFSignature::Write(PSPDFWriter& writer) {
  if (contentGap_ && contentGap_->IsValid())
    content_ = {contentGap_->Offset(), contentGap_->Size()};
  if (byteRangeGap_ && byteRangeGap_->IsValid())
    byteRange_ = {byteRangeGap_->Offset(), byteRangeGap_->Size()};
  // Both positions are needed. If either gap was not recorded, the stream is left untouched.
  if (!content_.IsSet() || !byteRange_.IsSet()) return;
  core::Stream& out = writer.OutputStream();
  const int64_t restore = out.Position();
  const int64_t size = out.Size();
  // The signed data is everything but the gap c..e, whose "<" and ">" are left out with it. With c
  // = 1000, a gap of 3002 and a file of 9000 bytes, e is 4002 and the range reads "[ 0 1000 4002
  // 4998]".
  const int64_t c = content_.Offset, e = c + content_.Length;
  const std::string range =
      "[ 0 " + std::to_string(c) + " " + std::to_string(e) + " " + std::to_string(size - e) + "]";
  if (static_cast<int64_t>(range.size()) > byteRange_.Length)
    throw PSPDFException(std::string_view("The signature's byte range does not fit its room"));
  // The range has to be written before hashing, since it lies outside the contents gap and so
  // belongs to the signed bytes. A text of 19 characters leaves 17 zero bytes of its room, which
  // read as white space.
  out.SetPosition(byteRange_.Offset);
  out.WriteBuffer(range.data(), static_cast<int64_t>(range.size()));

  crypto::Hash sha1(crypto::HashAlgorithm::SHA1);
  HashRange(out, 0, c, sha1);
  HashRange(out, e, size, sha1);
  const std::vector<uint8_t> signature = Sign(sha1.Final());
  // The real signature may differ in length from the trial. A shorter one is padded below, while a
  // longer one must fail here, as it would overwrite the bytes that follow the gap.
  if (static_cast<int64_t>(2 * signature.size() + 2) > content_.Length)
    throw PSPDFException(std::string_view("The signature does not fit the room reserved for it"));
  // The hexadecimal string, the rest of its gap left zero bytes before its ">".
  std::string hex;
  syntax::AppendHexBytes(
      hex, std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
  std::string contents(static_cast<size_t>(content_.Length), '\0');
  contents.front() = '<';
  // The replaced part is as long as the hex text, so the total stays equal to the gap. The check
  // above ensures the text ends before the last byte, which is kept for ">".
  contents.replace(1, hex.size(), hex);
  contents.back() = '>';
  out.SetPosition(c);
  out.WriteBuffer(contents.data(), static_cast<int64_t>(contents.size()));
  // The position goes back to where the caller had it, so that later writing does not land inside
  // the signed file.
  out.SetPosition(restore);
}

// Each field gets a fresh GUID text, so two fields made from the same options still differ.
PSPDFSignatureField::PSPDFSignatureField(const PSPDFSignatureOptions& options)
    : PSPDFCustomField(NewGuidText()), signature_(std::make_unique<PSPDFSignature>(options)) {}

}  // namespace qv::pdf
