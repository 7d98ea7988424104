// Text encodings found by name: any spelling ICU knows ("UTF-8", "utf8", "windows-1251",
// "ISO-8859-2", "CP866") or a Windows code page number as text ("1252").
#pragma once

#include "core/strings.h"
#include "platform/text/encoding.h"

namespace qv::platform::text {

// Null for a name ICU does not know. The instances live as long as the process.
const Encoding* FindEncodingByName(core::StringView name);

}  // namespace qv::platform::text
