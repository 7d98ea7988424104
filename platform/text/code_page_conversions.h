// Text to and from the bytes of a Windows code page or font character set: the fixed
// system code pages, conversions by code page or character set, OEM to ANSI bytes and the
// locale of a character set's language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/strings.h"

namespace qv::platform::text {

// The fixed system code pages: ANSI, OEM and Macintosh.
inline constexpr uint32_t kAnsiCodePage = 1252;
inline constexpr uint32_t kOemCodePage = 437;
inline constexpr uint32_t kMacCodePage = 10000;

// Bytes of a code page (0: that of the character set) to text; empty when the code page
// is unknown or the bytes give nothing.
core::String AnsiToWideString(std::string_view bytes, uint8_t charset, uint32_t codePage);
// The reverse; characters the code page lacks become '?'.
std::string WideStringToAnsi(core::StringView text, uint8_t charset, uint32_t codePage);
// Code page 0 is the system ANSI code page.
std::string StrToAnsiCP(core::StringView text, uint32_t codePage);
core::String AnsiCPToStr(std::string_view bytes, uint32_t codePage);
// The code page of a font character set: the default character set gives the ANSI code
// page, the OEM character set the OEM code page, every other one its code page as
// code_pages.h maps it (the Macintosh character set the Macintosh code page). Raises
// core::ArgumentException for a character set without one.
uint32_t CharsetToCodePage(uint8_t charset);
// OEM bytes to ANSI bytes of the same length ('?' where ANSI has no such character).
std::string OemToAnsi(std::string_view bytes);
// The Windows locale identifier of a character set's language; the user's for others.
uint32_t LocaleByCharset(uint8_t charset);

}  // namespace qv::platform::text
