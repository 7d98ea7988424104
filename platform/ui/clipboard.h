// The application's clipboard for data of private formats: each format travels under a
// MIME type of its own, named after the format, that other programs do not read.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::platform::ui {

// "application/x-qvoffice-" and the format name in lower case, other characters than
// letters, digits, '.' and '-' as '-'.
core::String ClipboardMimeType(core::StringView format);
// Whether the clipboard holds data of the format.
bool ClipboardHasFormat(core::StringView format);
// The data of the format; false when the clipboard holds none.
bool GetClipboardData(core::StringView format, std::vector<uint8_t>& data);
// Replaces the clipboard's content with the data of the format; false when there is no
// clipboard (no application object).
bool SetClipboardData(core::StringView format, const std::vector<uint8_t>& data);
// Empties the clipboard (when the data put there goes away); nothing without an
// application object.
void ClearClipboard();

}  // namespace qv::platform::ui
