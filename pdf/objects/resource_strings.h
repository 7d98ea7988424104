// The PDF engine's localisable texts, registered with their defaults in the engine's
// repository on first use and read through it whenever they are shown or raised.
#pragma once

#include "core/resource_strings.h"
#include "core/strings.h"

namespace qv::pdf {

inline constexpr char16_t sqePDFDocumentIncorrectPassword[] = u"sqePDFDocumentIncorrectPassword";
inline constexpr char16_t sqePDFDocumentInvalidFormatMessage[] =
    u"sqePDFDocumentInvalidFormatMessage";
inline constexpr char16_t sqePDFEncryptionUnsupportedHandler[] =
    u"sqePDFEncryptionUnsupportedHandler";
inline constexpr char16_t sqePDFEncryptionAESNotSupported[] = u"sqePDFEncryptionAESNotSupported";
inline constexpr char16_t sqePDFStreamDecodeLimitExceeded[] = u"sqePDFStreamDecodeLimitExceeded";
inline constexpr char16_t sqePDFUnsupportedBitsPerComponent[] =
    u"sqePDFUnsupportedBitsPerComponent";
// SVG pictures the PDF export left out: their pages (sqePDFExportOnePage or
// sqePDFExportPages) and why.
inline constexpr char16_t sqePDFExportSVGPictureLeftOut[] = u"sqePDFExportSVGPictureLeftOut";
// Other pictures the PDF export could not convert: their pages and why.
inline constexpr char16_t sqePDFExportPictureLeftOut[] = u"sqePDFExportPictureLeftOut";
// A page's number, or a list of page numbers and ranges ("1, 3-5").
inline constexpr char16_t sqePDFExportOnePage[] = u"sqePDFExportOnePage";
inline constexpr char16_t sqePDFExportPages[] = u"sqePDFExportPages";
// Above the warnings of a written PDF file, when they are shown together.
inline constexpr char16_t sqePDFExportWarningsHeading[] = u"sqePDFExportWarningsHeading";
// The units of file sizes.
inline constexpr char16_t sqePDFFileSizeBytes[] = u"sqePDFFileSizeBytes";
inline constexpr char16_t sqePDFFileSizeKB[] = u"sqePDFFileSizeKB";
inline constexpr char16_t sqePDFFileSizeMB[] = u"sqePDFFileSizeMB";
inline constexpr char16_t sqePDFFileSizeGB[] = u"sqePDFFileSizeGB";

core::ResourceStringRepository& ResourceStrings();
// The current text of a name (its replacement, else its default).
core::String ResourceString(core::StringView name);

}  // namespace qv::pdf
