// The default texts of the PDF engine.
#include "pdf/objects/resource_strings.h"

#include <iterator>

namespace qv::pdf {

namespace {

// Pairs names with default texts, which one repository, built on the first call, hands out; a "%s"
// stays in the text as a placeholder, one for a page list and two where a reason follows.
constexpr core::ResourceStringEntry kPdfResourceStrings[] = {
    {sqePDFDocumentIncorrectPassword, u"The password you supplied is not correct."},
    {sqePDFDocumentInvalidFormatMessage, u"The document format is not recognized as valid PDF."},
    {sqePDFEncryptionUnsupportedHandler,
     u"The document is protected by a security handler that is not supported."},
    {sqePDFEncryptionAESNotSupported, u"The AES algorithm is not supported for file encryption"},
    {sqePDFStreamDecodeLimitExceeded,
     u"The decoded data of a stream exceed the size the stream filters allow."},
    {sqePDFUnsupportedBitsPerComponent,
     u"The number of bits per component of the stream data is not supported."},
    {sqePDFExportSVGPictureLeftOut, u"SVG pictures on %s were left out of the PDF file: %s."},
    {sqePDFExportPictureLeftOut, u"Pictures on %s were left out of the PDF file: %s."},
    {sqePDFExportOnePage, u"page %s"},
    {sqePDFExportPages, u"pages %s"},
    {sqePDFExportWarningsHeading,
     u"The PDF file was written without some of the document's content:"},
    {sqePDFFileSizeBytes, u"bytes"},
    {sqePDFFileSizeKB, u"KB"},
    {sqePDFFileSizeMB, u"MB"},
    {sqePDFFileSizeGB, u"GB"},
};

}  // namespace

core::ResourceStringRepository& ResourceStrings() {
  // Registering inside the constructor ties the defaults to the creation of the repository, so no
  // caller can get one that lacks them.
  struct Registered {
    core::ResourceStringRepository Repository;
    Registered() { Repository.Register(kPdfResourceStrings, std::size(kPdfResourceStrings)); }
  };
  // A function-local static is initialised once, even when several threads make the first call
  // together; later calls return the same repository.
  static Registered registered;
  return registered.Repository;
}

// Looks the name up afresh on each call, so keep the name rather than the text where a replacement
// should still show.
core::String ResourceString(core::StringView name) {
  return ResourceStrings().Get(name);
}

}  // namespace qv::pdf
