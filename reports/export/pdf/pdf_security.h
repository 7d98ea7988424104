// Password protection of the report PDF export: the standard security handler of
// revision 3 (RC4 with a 128-bit key), its permission value, owner and user values and
// the file key, computed by the published algorithms of the PDF standard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/components/enum_set.h"

namespace qv::report {

enum class PDFEncBit : uint8_t { ePrint, eModify, eCopy, eAnnot };
using PDFEncBits = platform::components::EnumSet<PDFEncBit>;

// P: bits 3 to 6 from the flags (print, modify, copy, annotations), bits 1 and 2 clear and
// every bit from 7 up set: -4 for all four flags, -64 for none.
int32_t PDFPermissionValue(PDFEncBits bits);
// Cut or padded with the handler's padding string to 32 bytes.
std::string PadPDFPassword(std::string_view password);
// O (32 bytes) from the owner password (the user password when it is empty).
std::string PDFOwnerValue(std::string_view ownerPassword, std::string_view userPassword);
// The 16-byte file key from the user password, O, P and the 16 bytes of the first
// document identifier.
std::string PDFFileKey(std::string_view userPassword, std::string_view ownerValue, int32_t p,
                       std::string_view fileId);
// U (32 bytes: 16 result bytes and 16 zero bytes) from the file key and the identifier.
std::string PDFUserValue(std::string_view fileKey, std::string_view fileId);

}  // namespace qv::report
