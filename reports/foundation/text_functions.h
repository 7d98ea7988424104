// The report engine's names for the code-page, temporary-file, string-list and erasing
// helpers of core and platform/, and its small stream and text helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/stream.h"
#include "core/temp_files.h"
#include "platform/components/wide_strings.h"
#include "platform/crypto/secure_erase.h"
#include "platform/text/code_page_conversions.h"

namespace qv::report::foundation {

using core::String;
using core::StringView;
using platform::components::Object;
using platform::components::Persistent;

using core::DefaultTempFileName;
using core::GetTempFileName;
using core::GetTempPath;
using platform::components::SplitString;
using platform::components::WideStrings;
using platform::text::AnsiCPToStr;
using platform::text::AnsiToWideString;
using platform::text::CharsetToCodePage;
using platform::text::kAnsiCodePage;
using platform::text::kMacCodePage;
using platform::text::kOemCodePage;
using platform::text::LocaleByCharset;
using platform::text::OemToAnsi;
using platform::text::StrToAnsiCP;
using platform::text::WideStringToAnsi;

// The stream's seek with a 32-bit offset.
inline int64_t StreamSeek(core::Stream& stream, int32_t offset, core::SeekOrigin origin) {
  return stream.Seek(int64_t{offset}, origin);
}
// True for exactly "yes".
inline bool IsYes(StringView text) {
  return text == u"yes";
}
// Zeros the memory so that the compiler keeps the writes (nothing for null or no bytes).
inline void ZeroMemory(void* address, size_t length) {
  platform::crypto::SecureErase(address, length);
}

}  // namespace qv::report::foundation
