// The Web Browser's address rules.
#include "apps/webbrowser/web_addresses.h"

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/text_file.h"
#include "platform/net/uri.h"

namespace qv::apps::webbrowser {

namespace web_addresses_detail {

constexpr int64_t kMaxShortcutBytes = 64 * 1024;

bool IsAsciiAlpha(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Length of the scheme at the start of `s` (RFC 3986: a letter, then letters, digits,
// '+', '-' and '.'), when a colon follows it; 0 otherwise.
size_t SchemeLength(StringView s) {
  if (s.empty() || !IsAsciiAlpha(s[0])) return 0;
  size_t i = 1;
  while (i < s.size() && (IsAsciiAlpha(s[i]) || (s[i] >= u'0' && s[i] <= u'9') || s[i] == u'+' ||
                          s[i] == u'-' || s[i] == u'.'))
    ++i;
  // "localhost:8080" gives 9, since the test sees a colon and not a port; "example.com/a:b" stops
  // at the slash and gives 0.
  return i < s.size() && s[i] == u':' ? i : 0;
}

}  // namespace web_addresses_detail

String SchemeOf(StringView address) {
  return core::AsciiLower(address.substr(0, web_addresses_detail::SchemeLength(address)));
}

String AddressForGo(StringView typed) {
  const String text = core::Trim(typed);
  const size_t scheme = web_addresses_detail::SchemeLength(text);
  if (scheme && StringView(text).substr(scheme).starts_with(u"://")) return text;
  const String name = SchemeOf(text);
  if (name == u"about" || name == u"data") return text;
  // An absolute path names a local file, not a host.
  if (!text.empty() && text.front() == u'/') return BrowserAddressOf(text);
  return u"http://" + text;
}

std::string HostOf(StringView address) {
  const platform::net::Uri uri = platform::net::ParseUri(address);
  std::string host = uri.Authority;
  // The user part goes first because it may hold a colon of its own, which the port cut below
  // would take for the port's.
  if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  if (!host.empty() && host.front() == '[') {
    // A bracketed IPv6 host has colons inside, so the cut comes after the bracket: "[::1]:8080"
    // becomes "[::1]". Without a closing bracket nothing is cut.
    host.erase(host.find(']') == std::string::npos ? host.size() : host.find(']') + 1);
  } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
    host.erase(colon);
  }
  // "example.com." names the same host as "example.com".
  if (!host.empty() && host.back() == '.') host.pop_back();
  return host;
}

bool IsBlockedHost(StringView address, std::span<const String> domains) {
  const std::string host = HostOf(address);
  if (host.empty()) return false;
  for (const String& domain : domains) {
    const std::string d = core::U8(domain);
    if (!d.empty() && host.ends_with(d)) return true;
  }
  return false;
}

bool IsShortcutAddressAllowed(StringView address) {
  const String scheme = SchemeOf(address);
  return scheme == u"http" || scheme == u"https" || scheme == u"file" || scheme == u"about";
}

String GetUrlFromShortcutFile(const String& fileName) {
  const auto bytes = core::ReadRegularFile(fileName, web_addresses_detail::kMaxShortcutBytes);
  if (!bytes) return String();
  core::IniFile ini(u"");
  ini.SetText(core::DecodeUtf8Text(*bytes));
  return ini.ReadString(u"InternetShortcut", u"URL", u"");
}

String BrowserAddressOf(StringView address) {
  if (address.empty() || address.front() != u'/') return String(address);
  try {
    return core::U16(platform::net::FileUriFromPath(address));
  } catch (const platform::net::UriException&) {
    return String(address);
  }
}

}  // namespace qv::apps::webbrowser
