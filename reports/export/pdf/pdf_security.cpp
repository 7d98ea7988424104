// The standard security handler's values for revision 3.
#include "reports/export/pdf/pdf_security.h"

#include "pdf/objects/standard_security.h"

namespace qv::report {

namespace {

namespace sts = pdf::standard_security;

// Views the characters as bytes without copying them, so the text must outlive the returned span.
std::span<const uint8_t> BytesOf(std::string_view text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string TextOf(const sts::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// Each flag sets one bit of a small number, which the factor 4 moves above the two low bits, while
// -64 supplies the set bits from 7 up. Print and copy give 1 + 4 = 5, so the result is -64 + 20 =
// -44.
int32_t PDFPermissionValue(PDFEncBits bits) {
  int32_t flags = 0;
  if (bits.Has(PDFEncBit::ePrint)) flags |= 1;
  if (bits.Has(PDFEncBit::eModify)) flags |= 2;
  if (bits.Has(PDFEncBit::eCopy)) flags |= 4;
  if (bits.Has(PDFEncBit::eAnnot)) flags |= 8;
  return -64 + 4 * flags;
}

std::string PadPDFPassword(std::string_view password) {
  return TextOf(sts::PadPassword(BytesOf(password)));
}

std::string PDFOwnerValue(std::string_view ownerPassword, std::string_view userPassword) {
  // The padded strings are temporaries that live until the whole expression ends, so the spans
  // over them stay valid during the call.
  return TextOf(
      sts::OwnerValue(BytesOf(PadPDFPassword(ownerPassword.empty() ? userPassword : ownerPassword)),
                      BytesOf(PadPDFPassword(userPassword)), 3, 16));
}

std::string PDFFileKey(std::string_view userPassword, std::string_view ownerValue, int32_t p,
                       std::string_view fileId) {
  return TextOf(sts::FileKey(BytesOf(PadPDFPassword(userPassword)), BytesOf(ownerValue), p,
                             BytesOf(fileId), 3, 16));
}

std::string PDFUserValue(std::string_view fileKey, std::string_view fileId) {
  // The 16 result bytes, then zeros for the arbitrary tail.
  std::string u = TextOf(sts::UserValue(BytesOf(fileKey), BytesOf(fileId), 3)).substr(0, 16);
  u.append(16, '\0');
  return u;
}

}  // namespace qv::report
