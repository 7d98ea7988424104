// The report engine's names for the code-page, temporary-file and string helpers of
// platform/storage.
#pragma once

#include "platform/storage/text_functions.h"

namespace qv::report::foundation {

using core::String;
using core::StringView;
using platform::components::Object;
using platform::components::Persistent;

using platform::storage::AnsiCPToStr;
using platform::storage::AnsiToWideString;
using platform::storage::CharsetToCodePage;
using platform::storage::DefaultTempFileName;
using platform::storage::GetTempFileName;
using platform::storage::GetTempPath;
using platform::storage::IsYes;
using platform::storage::kAnsiCodePage;
using platform::storage::kMacCodePage;
using platform::storage::kOemCodePage;
using platform::storage::LocaleByCharset;
using platform::storage::OemToAnsi;
using platform::storage::SplitString;
using platform::storage::StreamSeek;
using platform::storage::StrToAnsiCP;
using platform::storage::WideStrings;
using platform::storage::WideStringToAnsi;
using platform::storage::ZeroMemory;

}  // namespace qv::report::foundation
