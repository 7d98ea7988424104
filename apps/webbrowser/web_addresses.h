// The Web Browser's address rules: what Go makes of typed text, which hosts are blocked,
// which shortcut addresses may be opened, and reading internet shortcuts (".url").
#pragma once

#include <span>

#include "core/strings.h"

namespace qv::apps::webbrowser {

using core::String;
using core::StringView;

// The scheme of an address ("http" for "HTTP://x"), lower-cased; empty when the text
// does not begin with a scheme and a colon.
String SchemeOf(StringView address);

// The address Go opens for the text typed in the address box (trimmed): text that begins
// with a scheme and "://", or with "about:" or "data:", stays as it is; an absolute path
// becomes its file address; anything else is taken as a web address without its scheme
// and gets "http://".
String AddressForGo(StringView typed);

// The lower-cased host of an address without user, port and one trailing dot; empty
// when the address has none.
std::string HostOf(StringView address);

// True when the host of `address` ends with one of `domains` (lower case; empty entries
// block nothing).
bool IsBlockedHost(StringView address, std::span<const String> domains);

// Shortcut addresses that are opened: http, https, file and about. Anything else (script,
// data and unknown schemes) is refused, since a downloaded shortcut must not run code.
bool IsShortcutAddressAllowed(StringView address);

// The "URL" key of section "InternetShortcut" of a shortcut file; empty when it is
// missing or the file cannot be read (or is larger than a shortcut can reasonably be).
String GetUrlFromShortcutFile(const String& fileName);

// A local path as a file address ("file:///..."); any other address unchanged.
String BrowserAddressOf(StringView address);

}  // namespace qv::apps::webbrowser
